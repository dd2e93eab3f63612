// Scene parameters applied to the current object and the scene, the loader's
// failures and warnings, the progress callback and the location list.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "core/lookup.h"
#include "menu/menu.h"
#include "models/texture.h"
#include "sound/source.h"
#include "world/aircraft.h"
#include "world/human.h"
#include "world/scene.h"
#include "world/visual.h"
#include "tests/support/scene_test_util.h"

namespace scenetest {
namespace {

// A fatal assertion in SetUp keeps the test body from running, so without a display a test ends
// with this one message and no scene is loaded.
class SceneParms : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_NE(Display(), nullptr) << "no X display"; }
};

// One row of the parameter table, filled by position, so the order of the fields matters. The
// check runs after a load that returned 0, which means a warning and a correct end state are
// tested together.
struct ParmCase {
  const char *what;
  const char *lines;  // scene file body
  std::function<void(const World &)> check;
  // Null is a demand for silence, not a lack of interest: RunCase then requires the filtered
  // output to be empty. A text only has to occur in exactly one line, so other messages beside it
  // do not fail the row.
  const char *stderr_has;  // a line the loader must print, or null for none
};

// Runs one scene body and checks it; the loader must succeed.
void RunCase(const ParmCase &c) {
  SCOPED_TRACE(c.what);
  // Each row gets a fresh World, so object numbers in the checks count from 0 in the order of that
  // row's own create lines.
  World w;
  const std::string path = WriteTemp("case.scn", c.lines);
  testing::internal::CaptureStderr();
  ASSERT_EQ(w.Load(path), 0);
  // The filter must come before the comparison below, since rows without an expected warning
  // compare the whole remaining output with an empty string.
  const std::string err = WithoutMissingTexture(testing::internal::GetCapturedStderr());
  if (c.stderr_has != nullptr) {
    EXPECT_EQ(CountLines(err, c.stderr_has), 1) << err;
  } else {
    EXPECT_EQ(err, "") << err;
  }
  // An ASSERT inside the check leaves only the check function, so the rows after it still run.
  c.check(w);
}

// Typed view of the data of object n, counted from 0 in creation order. The result can be null, as
// the data of an object of another type is, so the first row asserts on it before reading the
// fuel.
KOVObjAircraft *Aircraft(const World &w, int n) {
  return w.Data<KOVObjAircraft>(w.Obj(n));
}

TEST_F(SceneParms, ParametersActOnTheCurrentObject) {
  // The bodies rely on a current object that the loader carries from line to line. A create line
  // sets it, later lines act on it, and a line that does not fit its type changes nothing.
  // Reordering the lines of a body therefore changes what is tested.
  const ParmCase cases[] = {
      {"fuel above its maximum is lowered to it", "create_object 4\nfuel 100 50\n",
       [](const World &w) {
         ASSERT_NE(Aircraft(w, 0), nullptr);
         EXPECT_FLOAT_EQ(Aircraft(w, 0)->fuel, 50.0f);
         EXPECT_FLOAT_EQ(Aircraft(w, 0)->fuel_max, 50.0f);
       },
       "fuel `100.000000' is greater than fuel_max `50.000000'"},
      {"a fuel maximum of -1 keeps the earlier maximum",
       "create_object 4\nfuel 40 50\nfuel 80 -1\n",
       [](const World &w) {
         // The first line stores 40 of 50 without a warning. The second keeps the maximum of 50
         // because of the -1 and lowers 80 to 50. The message still shows the -1 as written in the
         // file, not the 50 that was used for the limit.
         EXPECT_FLOAT_EQ(Aircraft(w, 0)->fuel, 50.0f);
         EXPECT_FLOAT_EQ(Aircraft(w, 0)->fuel_max, 50.0f);
       },
       "fuel `80.000000' is greater than fuel_max `-1.000000'"},
      {"fuel on an object that is no aircraft does nothing",
       "create_object 999\nfuel 100 200\nrange 500\n",
       [](const World &w) {
         ASSERT_NE(w.Obj(0), nullptr);
         EXPECT_EQ(w.Obj(0)->obj_type, 999);
         EXPECT_EQ(w.Obj(0)->obj_data, nullptr);
         EXPECT_FLOAT_EQ(w.Obj(0)->obj_range, 500.0f);  // still the current object
       },
       nullptr},
      {"engine state goes to the aircraft", "create_object 4\nengine_state 1\n",
       [](const World &w) { EXPECT_EQ(Aircraft(w, 0)->engine_state, 1); }, nullptr},
      {"ground elevation on a ground object is set in metres",
       "create_object 6\nground_elevation 100\n",
       [](const World &w) {
         auto *g = w.Data<KOVObjGround>(w.Obj(0));
         ASSERT_NE(g, nullptr);
         // The file value is in feet: 100 * 0.3048 = 30.48 m. The tolerance allows for float
         // rounding in the conversion.
         EXPECT_NEAR(g->elevation, 30.48f, 1e-3);
         // Creating the object also enters it in the scene's own list of ground objects. That list
         // holds the same pointer as the core's object list, so whoever frees the object must not
         // leave the entry behind.
         ASSERT_EQ(w.scene->total_ground_objects, 1);
         EXPECT_EQ(w.scene->ground_objects[0], w.Obj(0));
       },
       nullptr},
      {"ground elevation on a static object warns naming type 6",
       "create_object 1\nground_elevation 100\n", [](const World &) {},
       "Warning: Unable to set ground elevation for object not of type \"6\"."},
      {"ground elevation without any object warns", "ground_elevation 100\n", [](const World &) {},
       "Warning: Unable to set ground elevation for object not of type \"6\"."},
      {"a negative range becomes 0, a positive far range is kept",
       "create_object 1\nrange -3\nrange_far 700\n",
       [](const World &w) {
         // The two radii are handled apart: -3 is reported and stored as 0, while the 700 of the
         // next line goes to the far range and leaves the near one at 0.
         EXPECT_FLOAT_EQ(w.Obj(0)->obj_range, 0.0f);
         EXPECT_FLOAT_EQ(w.Obj(0)->obj_range_far, 700.0f);
       },
       "range: Warning: radius `-3' is negative."},
      {"hit points are held to their maximum; -1 keeps the maximum",
       "create_object 1\nhitpoints 50 40\nhitpoints 30 -1\n",
       [](const World &w) {
         // After the first line both values are 40, as 50 is lowered to the maximum. The second
         // line sets 30 and its -1 leaves the 40 in place. Only the message about 50 and 40 is
         // counted, so a further message about the second line would not fail the row.
         EXPECT_FLOAT_EQ(w.Obj(0)->obj_hit_points, 30.0f);
         EXPECT_FLOAT_EQ(w.Obj(0)->obj_hit_points_max, 40.0f);
       },
       "hitpoints `50.000000' is greater than hitpoints_max `40.000000'"},
      {"drawing flags accumulate",
       "create_object 1\nno_depth_test\npolygon_offset reverse write_depth\n",
       [](const World &w) { EXPECT_EQ(w.Obj(0)->obj_flags & 0x1c02u, 0x1802u); }, nullptr},
      {"contact bounds keep the crash flags and type they had",
       "create_object 1\ncontact_rectangular 5 -5 -2 2 0 3\ncontact_spherical 4\n",
       [](const World &w) {
         const KOVContactBounds *cb = w.Obj(0)->obj_contact_bounds;
         ASSERT_NE(cb, nullptr);
         // Both contact lines work on one bounds record. The spherical line changes the shape and
         // radius but does not clear the box, so the leftover x_min of -5 must not be taken as
         // valid without looking at contact_shape. The first line gave x_min as 5 and x_max as -5;
         // it is reported, and x_min ends at the lower value.
         EXPECT_EQ(cb->contact_shape, KOVContactShapeSpherical);
         EXPECT_FLOAT_EQ(cb->contact_radius, 4.0f);
         EXPECT_FLOAT_EQ(cb->contact_x_min, -5.0f);  // box values stay
         EXPECT_EQ(cb->crash_flags, 0u);
       },
       "x_min `5.000000' is greater than x_max `-5.000000'"},
      {"a cylinder on a premodeled building keeps its crash flags",
       "create_premodeled building\ncontact_cylendrical 3 10 0\n",
       [](const World &w) {
         const KOVContactBounds *cb = w.Obj(0)->obj_contact_bounds;
         ASSERT_NE(cb, nullptr);
         EXPECT_EQ(cb->contact_shape, KOVContactShapeCylendrical);
         // These two values come from create_premodeled, since the contact line has no field for
         // them. A contact line that built a new record from zero would lose them.
         EXPECT_EQ(cb->crash_flags, 0x6u);
         EXPECT_EQ(cb->crash_type, 3);
         // The line gives the heights as 10 and 0, the wrong way round. Besides the warning the
         // two are exchanged, so the range 0 to 10 survives instead of shrinking to nothing.
         EXPECT_FLOAT_EQ(cb->contact_h_min, 0.0f);
         EXPECT_FLOAT_EQ(cb->contact_h_max, 10.0f);
       },
       "height_min `10.000000' is greater than height_max `0.000000'"},
      {"object names are replaced; a creation that fails leaves no current object",
       "create_object 1\nobject_name First\nobject_name Second\ncreate_object 0\n"
       "object_name Lost\n",
       [](const World &w) {
         // create_object 0 adds nothing, but the load still returns 0. The name after it must be
         // dropped: if the loader fell back to the previous object, that object would now be
         // called Lost.
         EXPECT_EQ(w.core->total_objects, 1);
         EXPECT_STREQ(w.Obj(0)->obj_name, "Second");
       },
       nullptr},
      {"rotate turns the current object", "create_object 1\nrotate 90 10 0\n",
       [](const World &w) {
         // Angles are degrees in the file and radians in the object: 90 becomes about 1.5708 and
         // 10 about 0.1745. The first number goes to index 0 and the second to index 1.
         EXPECT_NEAR(w.Obj(0)->obj_dir[0], M_PI / 2, 1e-5);
         EXPECT_NEAR(w.Obj(0)->obj_dir[1], 10 * M_PI / 180, 1e-5);
       },
       nullptr},
      {"translate without any object does nothing", "translate 1 2 3\ncreate_object 1\n",
       [](const World &w) { EXPECT_FLOAT_EQ(w.Obj(0)->obj_pos[0], 0.0f); }, nullptr},
      {"a runway's approach lighting needs runway data",
       "create_object 7\nrunway_approach_lighting_north end\n"
       "create_runway 5000 800 20 0 0 0 09 27 0 0\nrunway_approach_lighting_south align\n",
       [](const World &w) {
         // create_object makes runway data but not current runway data.
         ASSERT_NE(w.Data<KOVObjRunway>(w.Obj(0)), nullptr);
         // The north line came while object 0 was current and is ignored, although that object has
         // runway data. Only create_runway makes the data that the lighting lines act on, as the
         // south line for object 1 shows.
         EXPECT_EQ(w.Data<KOVObjRunway>(w.Obj(0))->north_approach_lighting, 0u);
         auto *rw = w.Data<KOVObjRunway>(w.Obj(1));
         ASSERT_NE(rw, nullptr);
         EXPECT_EQ(rw->south_approach_lighting, 0x4u);
         EXPECT_EQ(rw->north_approach_lighting, 0u);
       },
       nullptr},
      {"a human refers to an object by name and runs away from it",
       "create_object 1\nobject_name Boat\ncreate_human standard\nhuman_reference boat run_away\n"
       "create_human standard\nhuman_reference Nobody run_to\n",
       [](const World &w) {
         auto *h1 = w.Data<KOVObjHuman>(w.Obj(1));
         auto *h2 = w.Data<KOVObjHuman>(w.Obj(2));
         ASSERT_NE(h1, nullptr);
         ASSERT_NE(h2, nullptr);
         // The file says boat and the object is named Boat, so the name is matched without regard
         // to case. The reference is stored as an index into the object list, here 0, and not as a
         // pointer.
         EXPECT_EQ(h1->target_obj, 0);
         // The mask picks the two run bits, and exactly one may be set: 0x1000 for run_away here,
         // 0x800 for run_to below.
         EXPECT_EQ(h1->flags & 0x1800u, 0x1000u);
         // An unknown name gives -1 and no message, while the run_to bit is set all the same. Code
         // that follows the reference has to test the index and cannot go by the flag alone.
         EXPECT_EQ(h2->target_obj, -1);
         EXPECT_EQ(h2->flags & 0x1800u, 0x800u);
       },
       nullptr},
      {"human lines after another object do nothing",
       "create_human standard\ncreate_object 1\nset_human_message_enter Hello\n",
       [](const World &w) { EXPECT_EQ(w.Data<KOVObjHuman>(w.Obj(0))->mesg_enter, nullptr); },
       nullptr},
      {"the welcome message is replaced", "set_welcome_message One\nset_welcome_message Two\n",
       [](const World &w) { EXPECT_STREQ(w.scene->welcome_message, "Two"); }, nullptr},
      {"a texture is loaded once under its name",
       "texture_load extra textures/checker.tga 0.5\ntexture_load extra textures/hf.tga 0.5\n",
       [](const World &w) {
         // The texture list supplies ten entries, so the extra one is number 11 at index 10. The
         // second line uses the same name with another file and adds no slot.
         EXPECT_EQ(w.scene->total_textures, 11);
         EXPECT_STREQ(w.scene->textures[10]->name, "extra");
       },
       nullptr},
  };
  for (const ParmCase &c : cases) RunCase(c);
}

TEST_F(SceneParms, FileVersionsNewerThanTheProgramWarn) {
  // The three numbers are compared from left to right with 2.3.3, and the first that differs
  // decides. 2 4 0 is newer although 0 is below 3, and 1 9 9 is older although both 9s are above
  // 3. An equal version stays silent. The table and the message below both depend on the program
  // version and must change with it.
  const struct {
    const char *version;
    bool warns;
  } cases[] = {{"2 3 4", true},  {"2 4 0", true},  {"3 0 0", true},
               {"2 3 3", false}, {"1 9 9", false}, {"2 2 9", false}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.version);
    World w;
    const std::string path = WriteTemp("v.scn", std::string("version ") + c.version + "\n");
    testing::internal::CaptureStderr();
    ASSERT_EQ(w.Load(path), 0);
    const std::string err = WithoutMissingTexture(testing::internal::GetCapturedStderr());
    std::string v = c.version;
    // The file separates the numbers with blanks and the message with dots, so 2 3 4 has to become
    // 2.3.4 for the comparison.
    for (char &ch : v) ch = ch == ' ' ? '.' : ch;
    const std::string want =
        path + ": Warning: File format version " + v + " is newer than program version 2.3.3.\n";
    EXPECT_EQ(err, c.warns ? want : "");
  }
}

TEST_F(SceneParms, ASecondGroundTileKeepsTheFirstPlanes) {
  World w;
  const std::string path = WriteTemp("g.scn",
                                     "scene_ground_tile 0 -5 0 0.1 0.2 0.3 1 ground_grass\n"
                                     "scene_ground_tile 300 200 900 0.5 0.5 0.5 1 ground_grass\n");
  testing::internal::CaptureStderr();
  ASSERT_EQ(w.Load(path), 0);
  const std::string err = WithoutMissingTexture(testing::internal::GetCapturedStderr());
  // The whole text is compared, so the far model has to be reported before the near one, and the
  // first line must not warn at all.
  EXPECT_EQ(err, path + ": Warning: Ground base simple/far visual model is already defined.\n" +
                     path +
                     ": Warning: Ground base detailed/near visual model is already defined.\n");
  // The sizes and colour follow the second line, the planes stay the first.
  EXPECT_EQ(w.scene->ground_tile_width, 300);
  EXPECT_EQ(w.scene->ground_tile_height, 200);
  EXPECT_FLOAT_EQ(w.scene->ground_tile_close_range, 900.0f);
  EXPECT_FLOAT_EQ(w.scene->ground_tile_color[0], 0.5f);
  ASSERT_NE(w.scene->ground_near_model, nullptr);
  // One reference means that the refused second definition did not take another one on the
  // existing model. A surplus reference would keep the model alive when the scene lets go of it.
  EXPECT_EQ(KOVVisualModelGetRefCount(w.scene->ground_near_model), 1);
  int models = 0;
  // The model array may hold null slots, so its total is not the number of models. The loop counts
  // the used slots, which must be just the far and the near model.
  for (int i = 0; i < w.scene->total_visual_models; i++)
    models += w.scene->visual_models[i] != nullptr;
  EXPECT_EQ(models, 2);

  // The first line's sizes below 1 and close range 0 took the defaults.
  World w2;
  // A second World is needed because the second tile line above has already replaced the sizes.
  // Here the width 0 and the height -5 both become 400, and the close range 0 becomes 1600.
  const std::string p2 = WriteTemp("g2.scn", "scene_ground_tile 0 -5 0 0.1 0.2 0.3 1 none\n");
  testing::internal::CaptureStderr();
  ASSERT_EQ(w2.Load(p2), 0);
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(w2.scene->ground_tile_width, 400);
  EXPECT_EQ(w2.scene->ground_tile_height, 400);
  EXPECT_FLOAT_EQ(w2.scene->ground_tile_close_range, 1600.0f);
}

TEST_F(SceneParms, ANearGroundOfTooManyTilesIsHeldWithAWarning) {
  // The limit is 128 times the smaller side of the tile. For 10 by 20 it is 1280: a range of
  // exactly 1280 passes, and 2000 is cut. Measured by the larger side the limit would be 2560 and
  // 2000 would wrongly pass. An infinite range is held in the same way, to 128 for tiles of 1 m.
  struct Case {
    const char *name;
    const char *line;
    float range;
    const char *warning;  // after the path; empty for none
  } cases[] = {
      {"a range of 128 tiles is kept", "scene_ground_tile 10 20 1280 0.1 0.2 0.3 1 none\n", 1280,
       ""},
      {"the smaller tile side counts",
       "scene_ground_tile 10 20 2000 0.1 0.2 0.3 1 none\n", 1280,
       ": Warning: Ground tile close range `2000' is more than 128 tiles of 10 m from the centre "
       "(the near ground is drawn every frame); using 1280.\n"},
      {"an endless range", "scene_ground_tile 1 1 inf 0.1 0.2 0.3 1 none\n", 128,
       ": Warning: Ground tile close range `inf' is more than 128 tiles of 1 m from the centre "
       "(the near ground is drawn every frame); using 128.\n"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    World w;
    const std::string path = WriteTemp("g.scn", c.line);
    testing::internal::CaptureStderr();
    ASSERT_EQ(w.Load(path), 0);
    const std::string err = WithoutMissingTexture(testing::internal::GetCapturedStderr());
    EXPECT_EQ(err, *c.warning != '\0' ? path + c.warning : "");
    EXPECT_FLOAT_EQ(w.scene->ground_tile_close_range, c.range);
  }
}

TEST_F(SceneParms, AMissingOrUnreadableSceneLeavesThePreviousSceneAlone) {
  World w;
  testing::internal::CaptureStderr();
  ASSERT_EQ(w.Load("scenery/valley.scn", "Overcast"), 0);
  testing::internal::GetCapturedStderr();
  // Addresses are kept, not copies, because the scene must stay in place. A loader that cleared
  // the old scene before it knew the new file was readable would change these pointers or the
  // totals.
  KOVObject **objects = w.core->objects;
  const int total = w.core->total_objects;
  KOVObject *first = w.Obj(0);
  SFMRealm *realm = w.scene->realm;
  MOXTexture **textures = w.scene->textures;

  const std::string missing = ScratchDir() + "/nothing.scn";
  const std::string dir = ScratchDir();
  // The two paths fail differently. One does not exist and gets the system's error text, the other
  // exists but is a directory and gets the loader's general message. Both return -1.
  const struct {
    std::string path;
    std::string message;
  } cases[] = {
      {missing, missing + ": No such file or directory.\n"},
      {dir, dir + ": Error loading scene.\n"},
  };
  for (const auto &c : cases) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(w.Load(c.path), -1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.message);
    EXPECT_EQ(w.core->objects, objects);
    EXPECT_EQ(w.core->total_objects, total);
    EXPECT_EQ(w.Obj(0), first);
    // Reading the name through the saved pointer checks the object's contents as well as its
    // address.
    EXPECT_STREQ(first->obj_name, "Valley floor");
    EXPECT_EQ(w.scene->realm, realm);
    EXPECT_EQ(w.scene->textures, textures);
    EXPECT_STREQ(w.scene->welcome_message, "Welcome to the fixture valley.");
  }

  // Each call leaves out one of the three required arguments and must return -1. The last three
  // arguments may be null, as they are here.
  EXPECT_EQ(KOVSceneLoadFromFile(nullptr, w.scene, missing.c_str(), nullptr, nullptr, nullptr), -1);
  EXPECT_EQ(KOVSceneLoadFromFile(w.core, nullptr, missing.c_str(), nullptr, nullptr, nullptr), -1);
  EXPECT_EQ(KOVSceneLoadFromFile(w.core, w.scene, nullptr, nullptr, nullptr, nullptr), -1);
  EXPECT_EQ(w.core->total_objects, total);
}

TEST_F(SceneParms, MissingSoundAndTextureFilesWarnAndTheSceneStillLoads) {
  World w;
  // An empty data directory: nothing of the texture list or the sounds is there.
  const std::string empty = ScratchDir();
  // The loader builds its file paths from this global buffer, so it must be set before Load.
  // snprintf keeps the text within the buffer and terminated.
  snprintf(global_data_dir, sizeof(global_data_dir), "%s", empty.c_str());
  const std::string path = WriteTemp("s.scn", "create_object 1\n");
  testing::internal::CaptureStderr();
  ASSERT_EQ(w.Load(path), 0);
  const std::string err = testing::internal::GetCapturedStderr();

  // Near and far file are looked for separately.
  EXPECT_EQ(CountLines(err, "KOVSceneLoadFromFile(): Warning: Unable to find sound file \""), 22);
  EXPECT_EQ(CountLines(err, "Unable to find sound file \"sounds/land_belly.wav\""), 2);
  // A missing file does not remove the sound: the entry stays and records the path in the global
  // directory. The indices of later sounds therefore do not shift.
  ASSERT_EQ(w.scene->total_scene_sounds, 11);
  EXPECT_EQ(std::string(w.scene->scene_sounds[0]->sample_file),
            empty + "/sounds/land_wheel_skid.wav");
  // Every texture of the list keeps an empty slot.
  ASSERT_EQ(w.scene->total_textures, 10);
  // Slots stay in step with the texture list even when nothing could be loaded, so a texture
  // number may lead to a null pointer. A texture looked up by name and not found, like the sun
  // below, is -1 instead.
  for (int i = 0; i < 10; i++) EXPECT_EQ(w.scene->textures[i], nullptr);
  EXPECT_EQ(w.scene->sun_texture, -1);
  EXPECT_EQ(w.core->total_objects, 1);
}

TEST_F(SceneParms, PerUserFilesComeBeforeTheGlobalOnes) {
  // The per-user directory holds its own land_belly sound and sun texture.
  const std::string local = ScratchDir();
  mkdir((local + "/sounds").c_str(), 0700);
  mkdir((local + "/textures").c_str(), 0700);
  const std::string copy = "cp " + Fixture("sounds/land_belly.wav") + " " + local +
                           "/sounds/ && cp " + Fixture("textures/checker.tga") + " " + local +
                           "/textures/";
  ASSERT_EQ(system(copy.c_str()), 0);
  World w;
  // Only two files exist in the per-user directory, so each other lookup has to fall through to
  // the fixtures. This must be set before Load, which resolves the paths.
  UseFixtureDataDirs(local);
  testing::internal::CaptureStderr();
  ASSERT_EQ(w.Load("scenery/empty.scn"), 0);
  testing::internal::GetCapturedStderr();
  // Sound 3 exists in both directories and the per-user copy wins. Sound 4 exists only among the
  // fixtures, which shows that the choice is made file by file and not once for the whole
  // directory.
  EXPECT_EQ(std::string(w.scene->scene_sounds[3]->sample_file), local + "/sounds/land_belly.wav");
  EXPECT_EQ(std::string(w.scene->scene_sounds[4]->sample_file), Fixture("sounds/thud_light.wav"));
  ASSERT_NE(w.scene->textures[0], nullptr);
  EXPECT_EQ(std::string(w.scene->textures[0]->filename), local + "/textures/checker.tga");
}

// Progress callback record: the calls it received and when to stop.
struct Progress {
  std::vector<std::pair<long, long>> calls;
  // Calls count from 1, so -1 never matches and the load runs to its end.
  long stop_at = -1;
};

// The loader hands back its data argument unchanged and stops when the result is not 0. The call
// is recorded before the decision, so the stopping call is in the list too.
int ProgressCB(void *data, long done, long total) {
  auto *p = static_cast<Progress *>(data);
  p->calls.emplace_back(done, total);
  return done == p->stop_at ? 1 : 0;
}

TEST_F(SceneParms, ProgressIsReportedBeforeEachParameterAndCanStopTheLoad) {
  const std::string path =
      WriteTemp("p.scn", "version 2 3 3\ncreate_object 1\ncreate_object 1\ncreate_object 1\n");
  {
    World w;
    Progress p;
    testing::internal::CaptureStderr();
    ASSERT_EQ(KOVSceneLoadFromFile(w.core, w.scene, path.c_str(), nullptr, &p, ProgressCB), 0);
    testing::internal::GetCapturedStderr();
    const std::vector<std::pair<long, long>> want = {{1, 4}, {2, 4}, {3, 4}, {4, 4}};
    EXPECT_EQ(p.calls, want);
    EXPECT_EQ(w.core->total_objects, 3);
  }
  {
    // Stopping before the third parameter keeps the first two applied.
    World w;
    Progress p;
    p.stop_at = 3;
    testing::internal::CaptureStderr();
    // A stop by the callback is no failure: the result is still 0. Call 3 comes before the third
    // parameter is applied, so only the version and the first create_object took effect, which
    // leaves three calls but one object.
    ASSERT_EQ(KOVSceneLoadFromFile(w.core, w.scene, path.c_str(), nullptr, &p, ProgressCB), 0);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(p.calls.size(), 3u);
    EXPECT_EQ(w.core->total_objects, 1);
  }
}

// The progress callback is outside code: an object it empties by setting its
// type to 0 is reused by the next creation of the load.
TEST_F(SceneParms, ObjectEmptiedByTheProgressCallbackIsReused) {
  const std::string path =
      WriteTemp("e.scn", "version 2 3 3\ncreate_object 1\ncreate_object 2\ncreate_object 3\n");
  World w;
  // The callback has to convert to a plain function pointer, which a lambda can do only without
  // captures. A static variable can be used inside it without being captured.
  static KOVCore *core;
  core = w.core;
  auto empty_first = [](void *, long done, long) {
    // Call 4 comes just before create_object 3, when slots 0 and 1 are filled.
    if (done == 4) core->objects[0]->obj_type = KOVObjTypeFree;
    return 0;
  };
  testing::internal::CaptureStderr();
  ASSERT_EQ(KOVSceneLoadFromFile(w.core, w.scene, path.c_str(), nullptr, nullptr, empty_first), 0);
  testing::internal::GetCapturedStderr();
  // The new object takes slot 0 and the list does not grow to 3. Object 2 keeps its slot, so
  // indices stored by others stay valid.
  ASSERT_EQ(w.core->total_objects, 2);
  EXPECT_EQ(w.core->objects[0]->obj_type, 3);
  EXPECT_EQ(w.core->objects[1]->obj_type, 2);
}

TEST_F(SceneParms, LocationsFillTheListInFileOrder) {
  // Items of an earlier fill whose client data must be released first.
  auto *old_data = static_cast<KOVMenuListItemData *>(calloc(1, sizeof(KOVMenuListItemData)));
  old_data->name = strdup("Old place");
  auto *old_item = static_cast<KOVMenuListItem *>(calloc(1, sizeof(KOVMenuListItem)));
  old_item->client_data = old_data;
  KOVMenuListItem *items[] = {old_item};
  KOVMenuList list{};
  list.type = KOVMenuObjectTypeList;
  list.items = items;
  list.total_items = 1;

  // The menu toolkit is not built yet: its append refuses every item, so
  // each location is reported and its client data released.
  testing::internal::CaptureStderr();
  KOVSceneLoadLocationsToList(nullptr, nullptr, &list, 0, Fixture("scenery/valley.scn").c_str());
  const std::string err = testing::internal::GetCapturedStderr();
  // The pointer must be cleared along with the release, or the item would still point to freed
  // memory.
  EXPECT_EQ(old_item->client_data, nullptr);
  EXPECT_EQ(err,
            "Error appending list item for starting location `Base pad'\n"
            "Error appending list item for starting location `Runway 09'\n"
            "Error appending list item for starting location `Above the hiker'\n");
  free(old_item);

  // No list: nothing happens; a missing file: the list is only emptied.
  KOVSceneLoadLocationsToList(nullptr, nullptr, nullptr, 0, Fixture("scenery/valley.scn").c_str());
  KOVMenuList empty{};
  // The message for the missing file is caught only to keep the test output quiet; its text is not
  // compared. The call just has to return.
  testing::internal::CaptureStderr();
  KOVSceneLoadLocationsToList(nullptr, nullptr, &empty, 0, "/nonexistent.scn");
  testing::internal::GetCapturedStderr();
}

}  // namespace
}  // namespace scenetest
