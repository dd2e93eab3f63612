// The fakes of tests/sim/keys_fakes.h; see tests/sim/sim_fakes.cpp for how
// the labels below become --wrap options.
#include "tests/sim/keys_fakes.h"

#include "core/core.h"

// The label gives a function its exact linker symbol. With --wrap, calls to the named symbol from
// other object files land in __wrap_, and __real_ reaches the wrapped function. The string is the
// mangled name, so it must change whenever the parameter types of the wrapped function do.
#define KOV_WRAP(name) __asm__("__wrap_" name)
#define KOV_REAL(name) __asm__("__real_" name)

struct GWDisplay;
struct GCtl;
struct KOVCore;
struct KOVScene;
struct KOVObject;
struct KOVMission;
struct SoundRecorder;

namespace keyfakes {
// Shared by all the fakes below. They record only while calls.on is set; otherwise each one just
// forwards its arguments.
Calls calls;
}  // namespace keyfakes

using keyfakes::calls;

// A label cannot sit on a function definition, so each fake is declared with its label first and
// defined afterwards.
void RealAutoRepeat(GWDisplay *, int) KOV_REAL("_Z20GWKeyboardAutoRepeatP9GWDisplayi");
void FakeAutoRepeat(GWDisplay *, int) KOV_WRAP("_Z20GWKeyboardAutoRepeatP9GWDisplayi");
void FakeAutoRepeat(GWDisplay *d, int on) {
  if (calls.on) calls.auto_repeat.push_back(on);
  RealAutoRepeat(d, on);
}

void RealGCtlKey(GWDisplay *, GCtl *, int, int, int, int, int, long, long)
    KOV_REAL("_Z13GCtlHandleKeyP9GWDisplayP4GCtliiiiill");
void FakeGCtlKey(GWDisplay *, GCtl *, int, int, int, int, int, long, long)
    KOV_WRAP("_Z13GCtlHandleKeyP9GWDisplayP4GCtliiiiill");
void FakeGCtlKey(GWDisplay *d, GCtl *gc, int k, int state, int alt, int ctrl, int shift, long t,
                 long lapsed) {
  // While recording, the key stops here and never reaches the real handler; t and lapsed are not
  // kept.
  if (calls.on) {
    calls.gctl_keys.push_back({k, state, alt, ctrl, shift});
    return;
  }
  RealGCtlKey(d, gc, k, state, alt, ctrl, shift, t, lapsed);
}

void RealGCtlReset(GCtl *) KOV_REAL("_Z15GCtlResetValuesP4GCtl");
void FakeGCtlReset(GCtl *) KOV_WRAP("_Z15GCtlResetValuesP4GCtl");
void FakeGCtlReset(GCtl *gc) {
  // Counts the call, and the real reset still runs, so the control's values do change.
  if (calls.on) calls.gctl_resets++;
  RealGCtlReset(gc);
}

void RealSimEnd(KOVCore *) KOV_REAL("_Z9KOVSimEndP7KOVCore");
void FakeSimEnd(KOVCore *) KOV_WRAP("_Z9KOVSimEndP7KOVCore");
void FakeSimEnd(KOVCore *core) {
  // The real end of the simulation is held back while recording, so the core is left as it was.
  if (calls.on) {
    calls.sim_end_calls++;
    return;
  }
  RealSimEnd(core);
}

// In the mangled name, S4_ repeats an earlier type, here KOVObject *, so PiiS4_ reads as int *,
// int, KOVObject *.
int RealRestart(KOVCore *, KOVScene *, KOVObject ***, int *, int, KOVObject *)
    KOV_REAL("_Z13KOVSimRestartP7KOVCoreP8KOVScenePPP9KOVObjectPiiS4_");
int FakeRestart(KOVCore *, KOVScene *, KOVObject ***, int *, int, KOVObject *)
    KOV_WRAP("_Z13KOVSimRestartP7KOVCoreP8KOVScenePPP9KOVObjectPiiS4_");
int FakeRestart(KOVCore *core, KOVScene *scene, KOVObject ***objects, int *total, int obj_num,
                KOVObject *obj) {
  if (calls.on) {
    calls.restart_calls++;
    // Only the last call's number is kept. The real restart still runs and supplies the result.
    calls.restart_obj_num = obj_num;
  }
  return RealRestart(core, scene, objects, total, obj_num, obj);
}

void RealPrintStats(KOVCore *, KOVScene *, KOVMission *, KOVObject *)
    KOV_REAL("_Z20KOVMissionPrintStatsP7KOVCoreP8KOVSceneP10KOVMissionP9KOVObject");
void FakePrintStats(KOVCore *, KOVScene *, KOVMission *, KOVObject *)
    KOV_WRAP("_Z20KOVMissionPrintStatsP7KOVCoreP8KOVSceneP10KOVMissionP9KOVObject");
void FakePrintStats(KOVCore *core, KOVScene *scene, KOVMission *mission, KOVObject *obj) {
  if (calls.on) calls.print_stats_calls++;
  RealPrintStats(core, scene, mission, obj);
}

void RealSoundUpdate(KOVCore *, int, int, int, int)
    KOV_REAL("_Z19KOVSceneSoundUpdateP7KOVCoreiiii");
void FakeSoundUpdate(KOVCore *, int, int, int, int)
    KOV_WRAP("_Z19KOVSceneSoundUpdateP7KOVCoreiiii");
void FakeSoundUpdate(KOVCore *core, int engine, int event, int voice, int music) {
  if (calls.on) {
    // Kept in parameter order: engine, event, voice, music.
    calls.sound_updates.push_back({engine, event, voice, music});
    return;
  }
  RealSoundUpdate(core, engine, event, voice, music);
}

void RealPlayVoid(SoundRecorder *, const char *, float, float, float, int)
    KOV_REAL("_Z18SoundStartPlayVoidP13SoundRecorderPKcfffi");
void FakePlayVoid(SoundRecorder *, const char *, float, float, float, int)
    KOV_WRAP("_Z18SoundStartPlayVoidP13SoundRecorderPKcfffi");
void FakePlayVoid(SoundRecorder *recorder, const char *path, float left, float right, float rate,
                  int options) {
  if (calls.on) {
    // A null path is stored as an empty string, so the record cannot tell the two apart. Volumes,
    // rate and options are dropped.
    calls.played.emplace_back(path != nullptr ? path : "");
    return;
  }
  RealPlayVoid(recorder, path, left, right, rate, options);
}
