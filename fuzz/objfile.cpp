// Fuzzes the keyword lines of object definition files: every line of the
// input is applied to an aircraft and to a ground object of a bare scene (no
// display, no realm, no one is the player), and the limits the keywords
// promise on what they store are checked after each line. Inputs holding '/'
// are skipped so that the sound files the lines name stay in the private
// data directories. The scene and everything the lines made in it are
// released after each input, so a leak report is always the program's.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/core.h"
#include "fuzz_util.h"
#include "sound/sound.h"
#include "world/aircraft.h"
#include "world/object.h"
#include "world/objfilekeys.h"
#include "world/scene.h"

using fuzz::Check;

namespace {

std::string g_dir;

void CheckLimits(const KOVObject *obj) {
  Check(obj->obj_range >= 0.0f && obj->obj_range_far >= 0.0f);
  Check(!(obj->obj_temperature < 0.0f) && !(obj->obj_temperature > 1.0f));
  for (int i = 0; i < obj->total_obj_lights; i++) Check(obj->obj_lights[i]->radius >= 0);
  if (obj->obj_type != KOVObjTypeAircraft || obj->obj_data == nullptr) return;
  const auto *a = static_cast<const KOVObjAircraft *>(obj->obj_data);
  Check(a->fuel >= 0.0f && a->fuel_max >= 0.0f && a->fuel_rate >= 0.0f);
  Check(a->engine_power >= 0.0f);
  Check(a->collective_range >= 0.0f && a->collective_range <= 1.0f);
  Check(a->flight_model_type == 0 || a->flight_model_type == 1);
  for (int i = 0; i < a->total_rotors; i++) Check(a->rotors[i]->radius >= 0.0f);
  for (int i = 0; i < a->total_fuel_tanks; i++) {
    const KOVObjExternalFuelTank *t = a->fuel_tanks[i];
    Check(t->radius >= 0.0f && t->dry_mass >= 0.0f);
    Check(t->fuel >= 0.0f && t->fuel <= t->fuel_max);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv) {
  // The warnings would flood the log.
  fuzz::CloseTargetStderr(argc, argv);

  char dir[] = "/tmp/kov_fuzz_objfile_XXXXXX";
  if (!mkdtemp(dir)) abort();
  g_dir = dir;
  snprintf(local_data_dir, sizeof(local_data_dir), "%s", g_dir.c_str());
  snprintf(global_data_dir, sizeof(global_data_dir), "%s", g_dir.c_str());
  atexit([] { rmdir(g_dir.c_str()); });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const std::string text(reinterpret_cast<const char *>(data), size);
  // Warnings go to a buffered sink, not a write each to the closed stderr.
  fuzz::QuietStderr quiet;
  if (text.find('/') != std::string::npos) return 0;

  KOVCore core{};
  KOVScene scene{};
  scene.player_obj_num = -1;
  core.scene = &scene;
  const int air = KOVObjNew(&scene, &core.objects, &core.total_objects, KOVObjTypeAircraft);
  const int ground = KOVObjNew(&scene, &core.objects, &core.total_objects, KOVObjTypeGround);
  Check(air >= 0 && ground >= 0);
  KOVObjAircraftSetDefaults(core.objects[air]);

  size_t start = 0;
  for (int n = 0; start <= text.size(); n++) {
    size_t end = text.find_first_of("\n\r", start);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(start, end - start);
    for (int obj : {air, ground}) {
      const KOVObjFileContext ctx{&core, &scene, obj, core.objects[obj], "fuzz.obj"};
      KOVObjFileKeywordLine(&ctx, line.c_str(), n);
      CheckLimits(core.objects[obj]);
    }
    start = end + 1;
  }

  // Releases the objects and whatever the lines made in the scene.
  KOVSceneDestroy(&core, &scene, &core.objects, &core.total_objects);
  SoundShutdown(core.recorder);
  return 0;
}
