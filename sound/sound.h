// ---- Sound and music (sound/) -------------------------------------------------------------------
// Sound effects and music over OpenAL, ALUT and Ogg Vorbis: the sound layer, the named sound
// sources of scenes and objects with engine, stall and overspeed sounds, the music list and the
// choice of music by situation.
// Modules: sound (this file: the sound layer), source, music.
// Calls: util, gw, sfm; and, both ways, world (the objects sources follow, the presets file reader)
//   and core (data directories, the current menu).
// -------------------------------------------------------------------------------------------------
// The sound layer over OpenAL, ALUT and libvorbisfile: sample files played once
// or looping with a volume and a pitch factor, five recycled slots for
// fire-and-forget sounds and one piece of music decoded whole into memory.
//
// Every operation accepts a null recorder or play and then does nothing (or
// returns its failure value).
#ifndef KOV_SOUND_SOUND_H
#define KOV_SOUND_SOUND_H

#include <cstdint>

enum SoundServerType : int {
  SoundServerTypeOpenAL = 1  // the only kind supported
};

enum SoundPlayOptions : int {
  SoundPlayOptionMuted = 0x1,     // the play's gain is held at 0
  SoundPlayOptionRepeating = 0x2  // the play loops
};

constexpr int SoundTotalSlots = 5;

// One playing sound.
struct SoundPlay {
  int reserved;
  float left, right;     // volumes 0..1; the source's gain is their mean
  float rate_factor;     // pitch multiplier, 1.0 = as recorded
  int options;           // SoundPlayOptions
  std::uint32_t buffer;  // OpenAL buffer name
  std::uint32_t source;  // OpenAL source name
};

// The sound layer; no record means sound is off.
struct SoundRecorder {
  int type;  // SoundServerType
  char reserved[8];
  float default_rate_factor;         // 1.0
  int reserved_mode;                 // 2, never read
  SoundPlay *music;                  // the current music, owned; null when none
  SoundPlay *slot[SoundTotalSlots];  // one-shot slots
  int next_slot;                     // 0..4
};

// A new recorder, or null (no client data, unsupported type, or the audio
// library could not be started). The address and window are not read.
SoundRecorder *SoundInit(void *client_data, int type, const char *recorder_address, int reserved,
                         long window);
// 0 while the recorder is of the supported type; otherwise releases it and
// returns -1 (also -1 for null).
int SoundManageEvents(SoundRecorder *recorder);
// 0, or -1 for no recorder; changes nothing.
int SoundChangeMode(SoundRecorder *recorder, const char *mode);

// A new play owned by the caller (end it with SoundStopPlay), or null.
SoundPlay *SoundStartPlay(SoundRecorder *recorder, const char *path, float left, float right,
                          float rate_factor, int options);
// Plays the file in the next one-shot slot (rate_factor is not used).
void SoundStartPlayVoid(SoundRecorder *recorder, const char *path, float left, float right,
                        float rate_factor, int options);
void SoundChangePlayVolume(SoundRecorder *recorder, SoundPlay *play, float left, float right);
void SoundPlayMute(SoundRecorder *recorder, SoundPlay *play, int mute);
void SoundChangePlaySampleRate(SoundRecorder *recorder, SoundPlay *play, float rate_factor);
// Stops and releases the play; the caller clears its pointer.
void SoundStopPlay(SoundRecorder *recorder, SoundPlay *play);
void MusicStopPlay(SoundRecorder *recorder, SoundPlay *play);
// Stops everything, shuts the audio library down and releases the recorder.
void SoundShutdown(SoundRecorder *recorder);

// Decodes an Ogg Vorbis file whole and plays it once; 0, or -1. The repeat
// count is not used.
int SoundMusicStartPlay(SoundRecorder *recorder, const char *path, int repeats);
// 1 while the current music is still sounding, else 0.
int SoundMusicIsPlaying(SoundRecorder *recorder);
void SoundMusicStopPlay(SoundRecorder *recorder);

// Mixer channels ("volume", "wav", "midi") are not supported: Get writes 0
// into each given address, Set does nothing.
void SoundMixerGet(SoundRecorder *recorder, const char *channel, float *left, float *right);
void SoundMixerSet(SoundRecorder *recorder, const char *channel, float left, float right);

#endif
