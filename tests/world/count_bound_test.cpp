// Counts and sizes from scene files are bounded: a tower's lights and a smoke
// trail's puffs are held to KOVParmCountMax and a runway's sizes to
// KOVParmRunwaySizeMax with a warning naming the bound, and a runway size
// that is not a finite number is taken as 0, so one line can no longer make
// the loader or a frame run for minutes or exhaust memory.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "parm_fields.h"
#include "sim/effects.h"
#include "tests/support/objfiles_fixture.h"
#include "world/object.h"
#include "world/parm.h"
#include "world/premodeled.h"

namespace {

using parmtest::Loaded;
using parmtest::LoadPath;
using kovtest::TempDir;
using parmtest::WriteFile;

void LoadScene(Loaded &out, const std::string &text) {
  TempDir dir;
  const std::string path = dir / "bound.scn";
  WriteFile(path, text);
  LoadPath(out, path, KOVParmFormatScene);
}

TEST(CountBound, TowerLightCountFromAFileIsHeldToTheBound) {
  struct Case {
    const char *name;
    const char *line;
    const char *lights;  // the record's third word
    const char *err;
  } cases[] = {
      {"far too many lights", "create_premodeled tower 1000 100 2000000000\n", "100",
       "%P: 1: create_premodeled: Warning: light count `2000000000' is more than 100 (each is "
       "moved or drawn every frame); using 100.\n"},
      {"one above the bound", "new_premodeled Radio_Tower 1000 100 101\n", "100",
       "%P: 1: new_premodeled: Warning: light count `101' is more than 100 (each is moved or "
       "drawn every frame); using 100.\n"},
      {"the bound itself", "create_premodeled power_transmission_tower 1000 100 100\n", "100", ""},
      {"a building's third word is not a light count", "create_premodeled building 1 2 5000\n",
       "5000", ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Loaded l;
    LoadScene(l, c.line);
    ASSERT_EQ(l.total, 1);
    const KOVParmCreatePremodeled &p = l.list[0]->create_premodeled;
    ASSERT_EQ(p.arg_count, 3);
    EXPECT_STREQ(p.args[2], c.lights);
    EXPECT_EQ(l.err, c.err);
  }
}

TEST(CountBound, SmokePuffCountFromAFileIsHeldToTheBound) {
  Loaded l;
  LoadScene(l,
            "create_smoke 0 0 0 1 10 1 0 1000 5000000 2\n"
            "create_smoke 0 0 0 1 10 1 0 1000 100 2\n");
  ASSERT_EQ(l.total, 2);
  EXPECT_EQ(l.list[0]->create_smoke.puff_count, KOVParmCountMax);
  EXPECT_EQ(l.list[1]->create_smoke.puff_count, 100);
  EXPECT_EQ(l.err,
            "%P: 1: create_smoke: Warning: puff count `5000000' is more than 100 (each is moved "
            "or drawn every frame); using 100.\n");
}

TEST(CountBound, RunwaySizesFromAFileAreFiniteAndHeldToTheBound) {
  struct Case {
    const char *name;
    const char *line;
    float length, width, threshold1, threshold2;
    const char *err;
  } cases[] = {
      {"sizes as given", "create_runway 12000 2700 46 0 18 0 06L 24R 100 -50\n", 2700, 46, 100,
       -50, ""},
      {"the bound itself", "create_runway 12000 10000 10000 0 18 0 a b -10000 10000\n", 10000,
       10000, -10000, 10000, ""},
      {"an infinite width is taken as 0", "create_runway 12000 2700 inf 0 18 0 06L 24R 0 0\n",
       2700, 0, 0, 0,
       "%P: 1: create_runway: Warning: width `inf' is not a finite number; using 0.\n"},
      {"a length beyond single precision is infinite, taken as 0",
       "new_runway 12000 1e39 46 0 18 0 06L 24R 0 0\n", 0, 46, 0, 0,
       "%P: 1: new_runway: Warning: length `inf' is not a finite number; using 0.\n"},
      {"a width that is not a number is taken as 0",
       "create_runway 12000 2700 nan 0 18 0 06L 24R 0 0\n", 2700, 0, 0, 0,
       "%P: 1: create_runway: Warning: width `nan' is not a finite number; using 0.\n"},
      {"huge sizes of either sign are held to the bound",
       "create_runway 12000 5e6 46 0 18 0 06L 24R -1e30 20000.5\n", 10000, 46, -10000, 10000,
       "%P: 1: create_runway: Warning: length `5e+06' is beyond 10000 metres (its dashes and "
       "lights are drawn every frame); using 10000.\n"
       "%P: 1: create_runway: Warning: displaced threshold `-1e+30' is beyond 10000 metres (its "
       "dashes and lights are drawn every frame); using -10000.\n"
       "%P: 1: create_runway: Warning: displaced threshold `20000.5' is beyond 10000 metres (its "
       "dashes and lights are drawn every frame); using 10000.\n"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Loaded l;
    LoadScene(l, c.line);
    ASSERT_EQ(l.total, 1);
    const KOVParmCreateRunway &r = l.list[0]->create_runway;
    EXPECT_FLOAT_EQ(r.length, c.length);
    EXPECT_FLOAT_EQ(r.width, c.width);
    EXPECT_FLOAT_EQ(r.displaced_threshold1, c.threshold1);
    EXPECT_FLOAT_EQ(r.displaced_threshold2, c.threshold2);
    EXPECT_EQ(l.err, c.err);
  }
}

// Callers other than the file loaders are held to the bound too.
TEST(CountBound, TowersAndSmokeMadeDirectlyStayWithinTheBound) {
  objfiles::World w;
  const char *words[] = {"1000", "100", "5000"};
  const int n = KOVObjPremodeledNew(w.core, w.scene, "tower", 3, words);
  ASSERT_GE(n, 0);
  KOVObject *tower = w.Obj(n);
  ASSERT_EQ(tower->total_obj_lights, KOVParmCountMax);
  // Still one light per step from the top down.
  EXPECT_NEAR(tower->obj_lights[0]->z, 30.48f, 1e-3);
  EXPECT_NEAR(tower->obj_lights[99]->z, 30.48f / 100, 1e-3);

  const float pos[3] = {0, 0, 0};
  const int s = SmokeCreate(w.scene, &w.core->objects, &w.core->total_objects, 0, pos, nullptr, 1,
                            10, -1, 0, 5000, 1000, nullptr, -1, 0);
  ASSERT_GE(s, 0);
  auto *smoke = static_cast<KOVObjSmoke *>(w.Obj(s)->obj_data);
  EXPECT_EQ(smoke->total_units, KOVParmCountMax);
  // The derived growth rate is that of the puffs really made.
  EXPECT_FLOAT_EQ(smoke->radius_rate, 9.0f / 100.0f);
}

// Lights appended in one block come after the ones already there; nothing
// is added when the count is not positive.
TEST(CountBound, LightsAppendAfterExistingOnes) {
  KOVObjLight **list = nullptr;
  int total = 0;
  ASSERT_NE(KOVObjLightNew(nullptr, &list, &total), nullptr);
  EXPECT_EQ(KOVObjLightsAppend(nullptr, &list, &total, 3), 1);
  EXPECT_EQ(total, 4);
  for (int i = 0; i < total; i++) EXPECT_NE(list[i], nullptr) << i;
  EXPECT_EQ(KOVObjLightsAppend(nullptr, &list, &total, 0), -1);
  EXPECT_EQ(KOVObjLightsAppend(nullptr, &list, &total, -2), -1);
  EXPECT_EQ(total, 4);
  KOVObjDeleteLights(nullptr, &list, &total);
  EXPECT_EQ(list, nullptr);
}

}  // namespace
