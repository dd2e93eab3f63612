// Fakes of the sound layer's calls, reached through the linker's --wrap:
// __wrap_<symbol> takes every call of <symbol> from another object file and
// __real_<symbol> is the layer's function. The symbols are the functions'
// C++ names; tests/CMakeLists.txt reads the list from the __wrap_ labels.
#include "tests/menu/sound_fakes.h"

#include "sound/sound.h"

// Counts the starts and shutdowns of the sound layer and can swap its mixer for a map, all through
// one global record. Each call is declared twice under a fixed assembler name, once for the
// layer's function and once for the replacement that callers reach. Nothing here clears the
// record, so counts and channel values carry over until a test resets them.
#define KOV_WRAP(name) __asm__("__wrap_" name)
#define KOV_REAL(name) __asm__("__real_" name)

SoundCallRecord sound_calls;

SoundRecorder *RealSoundInit(void *, int, const char *, int, long)
    KOV_REAL("_Z9SoundInitPviPKcil");
// The label sits on a separate declaration because GCC does not accept one on a function
// definition.
SoundRecorder *FakeSoundInit(void *, int, const char *, int, long)
    KOV_WRAP("_Z9SoundInitPviPKcil");
SoundRecorder *FakeSoundInit(void *client_data, int type, const char *address, int reserved,
                             long window) {
  // Counted before the call goes through, so a start that fails is counted too.
  sound_calls.inits++;
  return RealSoundInit(client_data, type, address, reserved, window);
}

void RealSoundShutdown(SoundRecorder *) KOV_REAL("_Z13SoundShutdownP13SoundRecorder");
void FakeSoundShutdown(SoundRecorder *) KOV_WRAP("_Z13SoundShutdownP13SoundRecorder");
void FakeSoundShutdown(SoundRecorder *recorder) {
  sound_calls.shutdowns++;
  RealSoundShutdown(recorder);
}

void RealSoundMixerSet(SoundRecorder *, const char *, float, float)
    KOV_REAL("_Z13SoundMixerSetP13SoundRecorderPKcff");
void FakeSoundMixerSet(SoundRecorder *, const char *, float, float)
    KOV_WRAP("_Z13SoundMixerSetP13SoundRecorderPKcff");
void FakeSoundMixerSet(SoundRecorder *recorder, const char *channel, float left, float right) {
  if (!sound_calls.mixer_on) return RealSoundMixerSet(recorder, channel, left, right);
  // Only the left volume is kept: setting 0.3 and 0.7 reads back as 0.3 on both sides.
  if (recorder != nullptr && channel != nullptr) sound_calls.mixer[channel] = left;
}

void RealSoundMixerGet(SoundRecorder *, const char *, float *, float *)
    KOV_REAL("_Z13SoundMixerGetP13SoundRecorderPKcPfS3_");
void FakeSoundMixerGet(SoundRecorder *, const char *, float *, float *)
    KOV_WRAP("_Z13SoundMixerGetP13SoundRecorderPKcPfS3_");
void FakeSoundMixerGet(SoundRecorder *recorder, const char *channel, float *left, float *right) {
  if (!sound_calls.mixer_on) return RealSoundMixerGet(recorder, channel, left, right);
  // A null channel goes straight to end(), since building the std::string key from null is
  // undefined.
  const auto it = channel != nullptr ? sound_calls.mixer.find(channel) : sound_calls.mixer.end();
  const float v = it != sound_calls.mixer.end() ? it->second : 0.0f;
  if (left != nullptr) *left = v;
  if (right != nullptr) *right = v;
}
