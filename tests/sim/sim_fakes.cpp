// The fakes of tests/sim/sim_fakes.h. __wrap_<symbol> takes every call of
// <symbol> from another object file and __real_<symbol> is the library's
// function; tests/CMakeLists.txt reads the symbols from the labels below.
#include "tests/sim/sim_fakes.h"

#include <cstdlib>

#include "draw/groundquery.h"
#include "sim/sim.h"
#include "world/scene.h"

// The asm label sets the symbol a declaration has in the object file, so the functions below can
// have plain C++ names while the linker sees the __wrap_ and __real_ symbols. The argument must be
// a string literal, since it is joined to the prefix by literal concatenation.
#define KOV_WRAP(name) __asm__("__wrap_" name)
#define KOV_REAL(name) __asm__("__real_" name)

namespace simfakes {
// The one definition of each record declared extern in the header. Scope resets both at its start
// but only ground_view at its end, so the notices of a test stay readable until the next Scope.
GroundView ground_view;
MissionNotices mission_notices;
}  // namespace simfakes

using simfakes::ground_view;
using simfakes::mission_notices;

namespace {
constexpr unsigned kGroundBaseWater = 0x2;
}

// ---- Ground queries ------------------------------------------------------------------------------

int RealGHCOverWater(KOVCore *, KOVScene *, KOVObject ***, int *, int, int *, int *)
    KOV_REAL("_Z18KOVGetGHCOverWaterP7KOVCoreP8KOVScenePPP9KOVObjectPiiS7_S7_");
// Declared apart from its definition because GCC takes no asm label on a function definition. The
// mangled name encodes the parameter types, so a changed signature needs new labels on both
// declarations.
int FakeGHCOverWater(KOVCore *, KOVScene *, KOVObject ***, int *, int, int *, int *)
    KOV_WRAP("_Z18KOVGetGHCOverWaterP7KOVCoreP8KOVScenePPP9KOVObjectPiiS7_S7_");
int FakeGHCOverWater(KOVCore *core, KOVScene *scene, KOVObject ***objects, int *total, int obj_num,
                     int *over_something, int *over_water) {
  if (!ground_view.on) {
    return RealGHCOverWater(core, scene, objects, total, obj_num, over_something, over_water);
  }
  // Counted before the null checks, so a call that returns -1 is recorded too; calls passed on to
  // the renderer are not.
  ground_view.over_water_calls++;
  ground_view.last_obj_num = obj_num;
  // Both outputs are cleared first, so they read 0 on the -1 return as well. Either pointer may be
  // null.
  if (over_something != nullptr) *over_something = 0;
  if (over_water != nullptr) *over_water = 0;
  if (core == nullptr || scene == nullptr || objects == nullptr || total == nullptr) return -1;
  // find() is used because operator[] would add an entry for every object asked about.
  const auto it = ground_view.something_below.find(obj_num);
  const bool below = it != ground_view.something_below.end() && it->second;
  // Something below hides the water: with something_below[7] true, object 7 gets over_something 1
  // and over_water 0 even if the scene's water flag is set.
  if (below) {
    if (over_something != nullptr) *over_something = 1;
  } else if (over_water != nullptr) {
    *over_water = (scene->ground_flags & kGroundBaseWater) != 0 ? 1 : 0;
  }
  return 0;
}

int *RealGCCHitList(KOVCore *, KOVScene *, KOVObject ***, int *, int, int *)
    KOV_REAL("_Z16KOVGetGCCHitListP7KOVCoreP8KOVScenePPP9KOVObjectPiiS7_");
int *FakeGCCHitList(KOVCore *, KOVScene *, KOVObject ***, int *, int, int *)
    KOV_WRAP("_Z16KOVGetGCCHitListP7KOVCoreP8KOVScenePPP9KOVObjectPiiS7_");
int *FakeGCCHitList(KOVCore *core, KOVScene *scene, KOVObject ***objects, int *total, int obj_num,
                    int *total_hits) {
  if (!ground_view.on) return RealGCCHitList(core, scene, objects, total, obj_num, total_hits);
  if (total_hits != nullptr) *total_hits = 0;
  if (core == nullptr || scene == nullptr || objects == nullptr || total == nullptr) return nullptr;
  // An unlisted object, an empty list and a null total_hits all give a null result; where there is
  // a count, it stays 0.
  const auto it = ground_view.hits.find(obj_num);
  if (it == ground_view.hits.end() || it->second.empty() || total_hits == nullptr) return nullptr;
  // A fresh malloc block for each call, handed to the caller; no pointer to it is kept here. The
  // count is set only once the block exists, so a failed allocation reports 0 hits.
  int *list = static_cast<int *>(malloc(it->second.size() * sizeof(int)));
  if (list == nullptr) return nullptr;
  for (size_t i = 0; i < it->second.size(); i++) list[i] = it->second[i];
  *total_hits = static_cast<int>(it->second.size());
  return list;
}

// ---- Mission notifications -------------------------------------------------------------------------

void RealHoistInNotify(KOVCore *, KOVObject *, int)
    KOV_REAL("_Z23KOVMissionHoistInNotifyP7KOVCoreP9KOVObjecti");
void FakeHoistInNotify(KOVCore *, KOVObject *, int)
    KOV_WRAP("_Z23KOVMissionHoistInNotifyP7KOVCoreP9KOVObjecti");
// Records first and then forwards, so the mission code still runs. Unlike the ground queries, this
// does not depend on ground_view.on.
void FakeHoistInNotify(KOVCore *core, KOVObject *obj, int humans) {
  mission_notices.hoist_in_calls++;
  mission_notices.hoist_in_humans += humans;
  RealHoistInNotify(core, obj, humans);
}

void RealEnterNotify(KOVCore *, KOVObject *, int)
    KOV_REAL("_Z31KOVMissionPassengersEnterNotifyP7KOVCoreP9KOVObjecti");
void FakeEnterNotify(KOVCore *, KOVObject *, int)
    KOV_WRAP("_Z31KOVMissionPassengersEnterNotifyP7KOVCoreP9KOVObjecti");
void FakeEnterNotify(KOVCore *core, KOVObject *obj, int humans) {
  mission_notices.enter_calls++;
  mission_notices.enter_humans += humans;
  RealEnterNotify(core, obj, humans);
}

void RealDestroyNotify(KOVCore *, KOVObject *)
    KOV_REAL("_Z23KOVMissionDestroyNotifyP7KOVCoreP9KOVObject");
void FakeDestroyNotify(KOVCore *, KOVObject *)
    KOV_WRAP("_Z23KOVMissionDestroyNotifyP7KOVCoreP9KOVObject");
void FakeDestroyNotify(KOVCore *core, KOVObject *obj) {
  mission_notices.destroy_calls++;
  RealDestroyNotify(core, obj);
}

void RealLandNotify(KOVCore *, KOVObject *, const int *, int)
    KOV_REAL("_Z20KOVMissionLandNotifyP7KOVCoreP9KOVObjectPKii");
void FakeLandNotify(KOVCore *, KOVObject *, const int *, int)
    KOV_WRAP("_Z20KOVMissionLandNotifyP7KOVCoreP9KOVObjectPKii");
void FakeLandNotify(KOVCore *core, KOVObject *obj, const int *obj_nums, int total) {
  mission_notices.land_calls++;
  // assign() copies the numbers and replaces those of the previous landing, so the record outlives
  // the caller's array. A null array leaves the list empty whatever total says.
  mission_notices.land_hits.assign(obj_nums != nullptr ? obj_nums : nullptr,
                                   obj_nums != nullptr ? obj_nums + total : nullptr);
  RealLandNotify(core, obj, obj_nums, total);
}
