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

KOVSoundSource *KOVSoundSourceNew(const char *name, const char *sample_file,
                                  const char *sample_file_far, float range, float range_far,
                                  const float *position_offset, float cutoff,
                                  const float *direction, double sample_rate_limit);
void KOVSoundSourceDelete(KOVSoundSource *source);
int KOVSoundSourceMatchFromList(KOVSoundSource **list, int total, const char *name);
void KOVSoundSourcePlayFromList(SoundRecorder *recorder, KOVSoundSource **list, int total,
                                const char *name, const float *owner_pos,
                                const float *owner_dir, const float *listener_pos);
SoundPlay *KOVSoundSourcePlayFromListRepeating(SoundRecorder *recorder, KOVSoundSource **list,
                                               int total, const char *name, int *index);
void KOVSoundEngineUpdate(SoundRecorder *recorder, KOVSoundSource **list, int total,
                          SoundPlay *inside_play, int inside_index, SoundPlay *outside_play,
                          int outside_index, int inside, int engine_state, float throttle,
                          float distance);
void KOVSoundEngineMute(SoundRecorder *recorder, SoundPlay *inside_play, SoundPlay *outside_play);
int KOVSoundStallUpdate(SoundRecorder *recorder, KOVSoundSource **list, int total,
                        SoundPlay **play, int index, int inside, int flight_model_type,
                        int landed, float speed, float speed_stall);
void KOVSoundOverSpeedUpdate(SoundRecorder *recorder, KOVSoundSource **list, int total,
                             SoundPlay **play, int index, int inside, int overspeed);
void KOVSceneSoundUpdate(KOVCore *core, int engine_sounds, int event_sounds, int voice_sounds,
                         int music);

#endif
