// Named sound sources of objects and scenes, engine loops and the stall and
// overspeed warnings.
#ifndef KOV_SOUND_SOURCE_H
#define KOV_SOUND_SOURCE_H

struct KOVCore;
struct SoundRecorder;
struct SoundPlay;

struct KOVSoundSource {
  char *name;             // matched exactly
  char *sample_file;      // near sample, the one played
  char *sample_file_far;  // kept, not played
  float range;            // metres; <= 0 full volume everywhere
  float range_far;
  float position_offset[3];
  float cutoff;
  float direction[3];     // heading, pitch, bank
  int sample_rate_limit;  // engine pitch factor
};

// A new source with copies of the texts (each may be null); offset and
// direction may be null (0, 0, 0); the sample rate limit is truncated to a
// whole number. Null when memory runs out.
KOVSoundSource *KOVSoundSourceNew(const char *name, const char *sample_file,
                                  const char *sample_file_far, float range, float range_far,
                                  const float *position_offset, float cutoff,
                                  const float *direction, double sample_rate_limit);
void KOVSoundSourceDelete(KOVSoundSource *source);
// Index of the first non-empty entry named exactly name, or -1.
int KOVSoundSourceMatchFromList(KOVSoundSource **list, int total, const char *name);
// Plays the named source once in a one-shot slot, its offset turned by the
// owner's direction, at 1 - distance / range from the listener (nothing at or
// beyond the range; full volume for a range of 0 or less or no listener).
void KOVSoundSourcePlayFromList(SoundRecorder *recorder, KOVSoundSource **list, int total,
                                const char *name, const float *owner_pos, const float *owner_dir,
                                const float *listener_pos);
// Starts the named source looping at volume 0; the play belongs to the caller.
// *index gets the source's index, -1 when nothing was started.
SoundPlay *KOVSoundSourcePlayFromListRepeating(SoundRecorder *recorder, KOVSoundSource **list,
                                               int total, const char *name, int *index);
// Volume and pitch of an aircraft's engine loops for one drawn frame: pitch
// the source's sample rate limit x throttle, volume 1 - sqrt(distance /
// range) on the inside play in the cockpit, else on the outside play; a
// pitch of 0 mutes both.
void KOVSoundEngineUpdate(SoundRecorder *recorder, KOVSoundSource **list, int total,
                          SoundPlay *inside_play, int inside_index, SoundPlay *outside_play,
                          int outside_index, int inside, int engine_state, float throttle,
                          float distance);
// Sets both engine plays' volumes to 0, pitch untouched.
void KOVSoundEngineMute(SoundRecorder *recorder, SoundPlay *inside_play, SoundPlay *outside_play);
// Starts (once) or stops the stall warning loop in *play; 1 while an airborne
// airplane (type 1) flies below 0.78 of its stall speed, else 0.
int KOVSoundStallUpdate(SoundRecorder *recorder, KOVSoundSource **list, int total, SoundPlay **play,
                        int index, int inside, int flight_model_type, int landed, float speed,
                        float speed_stall);
// Starts (once) or stops the overspeed warning loop in *play with the flag.
void KOVSoundOverSpeedUpdate(SoundRecorder *recorder, KOVSoundSource **list, int total,
                             SoundPlay **play, int index, int inside, int overspeed);
// Applies the four sound options to the flight: starts the sound layer on
// demand, starts or stops every aircraft's engine loops, finds its warning
// sources, and stops its warnings while event sounds are off.
void KOVSceneSoundUpdate(KOVCore *core, int engine_sounds, int event_sounds, int voice_sounds,
                         int music);

#endif
