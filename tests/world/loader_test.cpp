// Loading object definition files: file-level failures, path completion,
// defaults and the flight model, visual models by name with their infrared
// twins and sharing, header textures and heightfield ground.
#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "models/texture.h"
#include "tests/support/objfiles_fixture.h"
#include "sfm/sfm.h"
#include "world/aircraft.h"
#include "world/object.h"
#include "world/objfile.h"
#include "world/visual.h"
#include "tests/support/child_run.h"

namespace {

using objfiles::CaptureStderr;
using objfiles::World;

// One triangle is enough geometry for a model block to compile into a real display list. Each line
// between the begin and end keywords is one vertex.
const char *const kTriangle = "begin_triangles\n0 0 0\n1 0 0\n0 1 0\nend_triangles\n";

// The name is copied into the block unchanged, so callers can also test letter case ("FLAP",
// "Standard"). Blocks are joined in the order the loader will read them, and that order decides
// which rotor or part a model is attached to.
std::string Model(const char *name) {
  return std::string("begin_model ") + name + "\n" + kTriangle + "end_model\n";
}

// An uncompressed 24-bit Targa image, top row first, every pixel of the
// given blue value (a heightfield's height).
std::string Targa(int w, int h, unsigned char blue) {
  // The header is 18 zero bytes. Fields not set below stay zero, which means no image ID and no
  // colour map, so the pixels follow directly.
  std::string t(18, '\0');
  // Type 2 in the Targa format is uncompressed true colour.
  t[2] = 2;
  // Width and height are stored low byte first. A width of 300 would give 44 and then 1; the small
  // sizes used here leave the high byte zero.
  t[12] = char(w & 0xff);
  t[13] = char(w >> 8);
  t[14] = char(h & 0xff);
  t[15] = char(h >> 8);
  t[16] = 24;
  // Bit 5 of the descriptor says that the first row is the top one; without it Targa rows run from
  // the bottom up.
  t[17] = 0x20;
  for (int i = 0; i < w * h; i++) {
    // Targa stores pixels as blue, green, red. Green and red hold a fixed 0x40, so a reader that
    // took its height from the wrong channel would get a different value. An 8 by 6 image comes to
    // 18 + 48 * 3 = 162 bytes.
    t += char(blue);
    t += char(0x40);
    t += char(0x40);
  }
  return t;
}

// Each refusal is checked by return code and by exact stderr text. Bad arguments fail silently
// with -1, a missing file gives -1 with a message, and a directory has its own code, -2.
TEST(LoadFromFile, RefusesBadArgumentsAndFilesWithTheirCodes) {
  World w;
  // The rows that test a bad path use this valid object, so the object number cannot be what gets
  // them refused.
  const int n = w.New(KOVObjTypeStatic);
  const std::string dir = w.global.path() + "/adir";
  mkdir(dir.c_str(), 0700);
  const std::string missing = w.global.path() + "/missing.obj";
  const struct {
    const char *name;
    const char *path;
    int obj;
    int result;
    std::string err;
  } cases[] = {
      {"null path", nullptr, n, -1, ""},
      {"empty path", "", n, -1, ""},
      {"unallocated number", "x.obj", 5, -1, ""},
      {"negative number", "x.obj", -1, -1, ""},
      {"missing file", missing.c_str(), n, -1, missing + ": No such file or directory.\n"},
      {"directory", dir.c_str(), n, -2, dir + ": Is a directory.\n"},
  };
  for (const auto &c : cases) {
    // Starts at 0, which no row expects, so a refusal has to come from the call.
    int r = 0;
    const std::string err = CaptureStderr([&] { r = KOVObjLoadFromFile(w.core, c.obj, c.path); });
    EXPECT_EQ(r, c.result) << c.name;
    EXPECT_EQ(err, c.err) << c.name;
  }
  EXPECT_EQ(KOVObjLoadFromFile(nullptr, n, "x.obj"), -1);

  // The file is well formed and the object exists, so the two refusals below can only come from
  // the missing scene or display.
  const std::string file = w.WriteObjFile("ok.obj", Model("standard"));
  KOVScene *scene = w.core->scene;
  w.core->scene = nullptr;
  EXPECT_EQ(KOVObjLoadFromFile(w.core, n, file.c_str()), -1);
  // The scene goes back before the display is removed; with both missing, the second check would
  // prove nothing about the display.
  w.core->scene = scene;
  GWDisplay *display = w.core->display;
  w.core->display = nullptr;
  EXPECT_EQ(KOVObjLoadFromFile(w.core, n, file.c_str()), -1);
  w.core->display = display;
}

// The file exists but cannot be opened, which has a different message from a missing file though
// the code is again -1.
TEST(LoadFromFile, UnreadableFileCannotBeOpened) {
  World w;
  const int n = w.New(KOVObjTypeStatic);
  const std::string file = w.WriteObjFile("locked.obj", Model("standard"));
  // Mode 0 removes read permission even from the owner.
  chmod(file.c_str(), 0);
  // As "nobody" when the tests run as root, who reads every file; the folder
  // stays open to it, so only the file itself is locked. The load fails
  // before it draws anything.
  chmod(std::filesystem::path(file).parent_path().c_str(), 0755);
  kovtest::ChildSetup nobody;
  nobody.as_nobody = true;
  // The change of user is confined to a child process. The code and the stderr text come back
  // joined in one string, and the parent compares them.
  const kovtest::ChildResult child = kovtest::RunInChild(nobody, [&] {
    int r = 0;
    const std::string err =
        CaptureStderr([&] { r = KOVObjLoadFromFile(w.core, n, file.c_str()); });
    return std::to_string(r) + " " + err;
  });
  // A machine where the child cannot be set up skips the test, while a child that starts and then
  // dies fails it.
  if (!child.cannot.empty()) GTEST_SKIP() << child.cannot;
  ASSERT_TRUE(child.ran) << child.died;
  EXPECT_EQ(child.answer, "-1 " + file + ": Unable to open the MOX Model file for reading.\n");
}

// "mine.obj" exists in both directories and the per-user copy wins. "other.obj" exists in neither
// and still gets the global path, so completion does not promise that the file is there. An
// absolute path comes back unchanged.
TEST(CompletePath, PrefersThePerUserFileAndFallsBackToTheGlobalDirectory) {
  World w;
  w.local.Write("aircrafts/mine.obj", "x");
  w.global.Write("aircrafts/mine.obj", "x");
  const struct {
    const char *path;
    std::string expected;
  } cases[] = {
      {"aircrafts/mine.obj", w.local.path() + "/aircrafts/mine.obj"},
      {"aircrafts/other.obj", w.global.path() + "/aircrafts/other.obj"},
      {"/abs/file.obj", "/abs/file.obj"},
  };
  for (const auto &c : cases) {
    char *full = COMPLETE_PATH(c.path);
    ASSERT_NE(full, nullptr);
    EXPECT_EQ(std::string(full), c.expected);
    // The caller owns the returned string, even when the path was already absolute.
    free(full);
  }
  EXPECT_EQ(COMPLETE_PATH(nullptr), nullptr);

  // A relative object file path loads from the data directories.
  const int n = w.New(KOVObjTypeStatic);
  // Written only to the global directory, so the load works only if the relative path is completed
  // first.
  w.global.Write("vessels/boat.obj", "name Boat\n" + Model("standard"));
  EXPECT_EQ(KOVObjLoadFromFile(w.core, n, "vessels/boat.obj"), 0);
  EXPECT_STREQ(w.Obj(n)->obj_name, "Boat");
  // The model records the completed path, not the relative one passed in.
  EXPECT_EQ(std::string(w.Obj(n)->obj_models[KOVObjModelStandard]->file_name),
            w.global.path() + "/vessels/boat.obj");
}

// The position and heading are set on the object before the load, because the flight model takes
// its starting place from them when it is created.
TEST(Aircraft, GetsDefaultsAndAFlightModelPlacedAtTheObject) {
  World w;
  const int n = w.New(KOVObjTypeAircraft);
  KOVObject *o = w.Obj(n);
  o->obj_pos[0] = 100.0f;
  o->obj_pos[2] = 5.0f;
  o->obj_dir[0] = 1.0f;
  const std::string file =
      w.WriteObjFile("heli.obj", "range 2000\n" + Model("standard") + Model("cockpit"));
  // Starts at a value other than the expected 0, so success has to come from the call.
  int r = -9;
  const std::string err = CaptureStderr([&] { r = KOVObjLoadFromFile(w.core, n, file.c_str()); });
  EXPECT_EQ(r, 0);
  EXPECT_EQ(err, "");
  const KOVObjAircraft *a = w.Data<KOVObjAircraft>(n);
  EXPECT_EQ(a->air_worthy_state, KOVAirworthyStateFlyable);
  EXPECT_EQ(a->landed, 1);
  EXPECT_EQ(a->landing_gear_state, -1);
  EXPECT_EQ(a->air_brakes_state, -1);
  EXPECT_EQ(a->wheel_brakes_state, -1);
  // The angle is held in radians: 60 degrees is about 1.0472.
  EXPECT_NEAR(a->spotlight_dir[1], 60 * 3.14159265 / 180, 1e-5);
  EXPECT_FLOAT_EQ(o->obj_temperature, 0.7f);
  // Bits 3, 4 and 5 must all be set; masking leaves the other flags out of the check.
  EXPECT_EQ(o->obj_flags & 0x38u, 0x38u);
  ASSERT_NE(a->fdm, nullptr);
  EXPECT_GE(SFMModelInRealm(w.scene->realm, a->fdm), 0);
  EXPECT_EQ(a->fdm->landed, 1);
  // The flight model holds doubles while the object holds floats. 100, 5 and 1 are exact in both,
  // so the strict comparison works; a value such as 0.7f would widen to about 0.69999999 and fail
  // it.
  EXPECT_DOUBLE_EQ(a->fdm->x, 100.0);
  EXPECT_DOUBLE_EQ(a->fdm->z, 5.0);
  EXPECT_DOUBLE_EQ(a->fdm->heading, 1.0);
  // The cockpit hangs on the aircraft's own data, not in the object's table of model slots.
  ASSERT_NE(a->cockpit_model, nullptr);
  EXPECT_STREQ(a->cockpit_model->model_name, "cockpit");
}

// Without a realm or models the load still returns 0 and leaves an aircraft with no flight model.
// The problems are reported only on stderr.
TEST(Aircraft, WithoutRealmOrModelsWarns) {
  World w;
  // The realm is shut down while the scene still points to it; clearing the pointer first would
  // lose the only handle used here.
  SFMShutdown(w.scene->realm);
  w.scene->realm = nullptr;
  int r = -9;
  std::string err;
  w.Load(KOVObjTypeAircraft, "name x\n", &r, &err);
  EXPECT_EQ(r, 0);
  const std::string p = w.global.path() + "/object0.obj";
  // The whole text is compared, so the order of the messages is fixed too: realm, standard model,
  // flight model, cockpit.
  EXPECT_EQ(err, p + ": Warning: Unable to create SFM for NULL realm on scene\n" + p +
                     ": Warning: Visual model \"standard\" not defined.\n" + p +
                     ": Error: Flight dynamics model was not created.\n" + p +
                     ": Warning: Visual model \"cockpit\" not defined.\n");
}

TEST(ObjFileVisualModels, StandardGetsAnInfraredTwinOnlyOnTypesOneToFour) {
  const struct {
    int type;
    bool twin;
  } cases[] = {{KOVObjTypeStatic, true},
               {KOVObjTypeVehicle, true},
               {KOVObjTypeVessel, true},
               {KOVObjTypeAircraft, true},
               {KOVObjTypeGround, false}};
  for (const auto &c : cases) {
    // A fresh world for each type keeps models from being shared between cases, so each one
    // compiles its own.
    World w;
    std::string text =
        Model("standard") + Model("standard_far") + Model("shadow") + Model("standard_night");
    // An aircraft without a cockpit model draws a warning, so the block is added for that type
    // alone.
    if (c.type == KOVObjTypeAircraft) text += Model("cockpit");
    const int n = w.Load(c.type, text);
    KOVObject *o = w.Obj(n);
    KOVVisualModel *vm = o->obj_models[KOVObjModelStandard];
    ASSERT_NE(vm, nullptr) << c.type;
    EXPECT_STREQ(vm->model_name, "standard");
    EXPECT_EQ(vm->load_state, KOVVisualModelLoadStateReady);
    EXPECT_NE(vm->gl_list, 0u);
    // A non-zero number alone does not prove that a list exists, so OpenGL is asked as well.
    EXPECT_TRUE(glIsList(GLuint(vm->gl_list)));
    EXPECT_STREQ(o->obj_models[KOVObjModelFar]->model_name, "standard_far");
    EXPECT_STREQ(o->obj_models[KOVObjModelShadow]->model_name, "shadow");
    EXPECT_STREQ(o->obj_models[KOVObjModelNight]->model_name, "standard_night");
    KOVVisualModel *ir = o->obj_models[KOVObjModelStandardIR];
    if (c.twin) {
      ASSERT_NE(ir, nullptr) << c.type;
      EXPECT_STREQ(ir->model_name, "standard_ir");
      EXPECT_EQ(ir->load_state, KOVVisualModelLoadStateReady);
      // The twin has a display list of its own and does not reuse the visible model's.
      EXPECT_NE(ir->gl_list, vm->gl_list);
    } else {
      EXPECT_EQ(ir, nullptr) << c.type;
    }
  }
}

TEST(ObjFileVisualModels, ObjectsOfOneFileShareTheCompiledLists) {
  World w;
  const std::string file = w.WriteObjFile("house.obj", Model("standard"));
  const int a = w.New(KOVObjTypeStatic), b = w.New(KOVObjTypeStatic);
  ASSERT_EQ(KOVObjLoadFromFile(w.core, a, file.c_str()), 0);
  // Taken after the first load, so it already includes the twin. The second load must leave it
  // unchanged.
  const int models = w.scene->total_visual_models;
  ASSERT_EQ(KOVObjLoadFromFile(w.core, b, file.c_str()), 0);
  EXPECT_EQ(w.scene->total_visual_models, models);
  KOVVisualModel *vm = w.Obj(a)->obj_models[KOVObjModelStandard];
  EXPECT_EQ(w.Obj(b)->obj_models[KOVObjModelStandard], vm);
  // One reference for each object using the model.
  EXPECT_EQ(vm->ref_count, 2);
  EXPECT_EQ(w.Obj(b)->obj_models[KOVObjModelStandardIR],
            w.Obj(a)->obj_models[KOVObjModelStandardIR]);
}

TEST(ObjFileVisualModels, RotorModelsGoToTheNewestRotorMadeBeforeThem) {
  World w;
  const char *rotor = "rotor_new 2 0 0 2 0 0 0 5 no no 0 no no no 0\n";
  int r = 0;
  std::string err;
  // Two rotors before the model: it goes to the second as "rotor1"; a
  // rotor made after a second model block gets none.
  const int n = w.Load(
      KOVObjTypeAircraft,
      std::string(rotor) + rotor + Model("rotor") + Model("standard") + Model("cockpit"), &r, &err);
  EXPECT_EQ(err, "");
  const KOVObjAircraft *a = w.Data<KOVObjAircraft>(n);
  ASSERT_EQ(a->total_rotors, 2);
  // The first rotor stays bare: a model block serves one rotor and is not spread over those made
  // earlier.
  EXPECT_EQ(a->rotors[0]->visual_model, nullptr);
  ASSERT_NE(a->rotors[1]->visual_model, nullptr);
  EXPECT_STREQ(a->rotors[1]->visual_model->model_name, "rotor1");
  // The twin's suffix follows the number, giving "rotor1_ir".
  EXPECT_STREQ(a->rotors[1]->visual_model_ir->model_name, "rotor1_ir");

  World w2;
  const int m =
      w2.Load(KOVObjTypeAircraft, Model("propellar") + rotor + Model("standard") + Model("cockpit"),
              &r, &err);
  EXPECT_EQ(err, w2.global.path() +
                     "/object0.obj: Warning: MOX model type \"propellar\" is not "
                     "supported on this object (check object type).\n");
  // The rotor made after the block is not matched with it later, so it stays without a model.
  EXPECT_EQ(w2.Data<KOVObjAircraft>(m)->rotors[0]->visual_model, nullptr);
}

// Parts of all kinds share one array in order of creation: gear, gear, flap, door. The number in a
// model's name counts within its kind, so the flap at index 2 is "flap0". Fuel tanks have an array
// and a count of their own. "FLAP" also shows that block names match in any letter case and are
// stored in lower case.
TEST(ObjFileVisualModels, PartAndTankModelsAreNumberedByTheirCount) {
  World w;
  const int n = w.Load(KOVObjTypeAircraft,
                       "landing_gear_new\nlanding_gear_new\nflap_new\nrescue_door_new\n"
                       "fuel_tank_new\n" +
                           Model("landing_gear") + Model("FLAP") + Model("door") +
                           Model("fueltank") + Model("standard") + Model("cockpit"));
  const KOVObjAircraft *a = w.Data<KOVObjAircraft>(n);
  // Two gears existed when the gear block was read, so the model went to the newer one, index 1,
  // and this one got none.
  EXPECT_EQ(a->parts[0]->visual_model, nullptr);
  EXPECT_STREQ(a->parts[1]->visual_model->model_name, "landing_gear1");
  EXPECT_STREQ(a->parts[1]->visual_model_ir->model_name, "landing_gear1_ir");
  EXPECT_STREQ(a->parts[2]->visual_model->model_name, "flap0");
  EXPECT_STREQ(a->parts[3]->visual_model->model_name, "door0");
  EXPECT_STREQ(a->fuel_tanks[0]->visual_model->model_name, "fueltank0");
}

// "Standard" counts as a second definition of "standard" because case is ignored, yet the warning
// quotes the name as the file wrote it.
TEST(ObjFileVisualModels, UnknownNamesCockpitOnOthersAndRedefinitionsWarn) {
  World w;
  int r = 0;
  std::string err;
  const int n =
      w.Load(KOVObjTypeVehicle,
             Model("wheel") + Model("cockpit") + Model("standard") + Model("Standard"), &r, &err);
  const std::string p = w.global.path() + "/object0.obj";
  EXPECT_EQ(err, p +
                     ": Warning: MOX model type \"wheel\" is not supported on this object "
                     "(check object type).\n" +
                     p +
                     ": Warning: MOX model type \"cockpit\" is not supported on this object "
                     "(check object type).\n" +
                     p + ": Warning: MOX model type \"Standard\" redefined.\n");
  // The first definition was dropped with its twin; the second shares
  // nothing with it.
  KOVVisualModel *vm = w.Obj(n)->obj_models[KOVObjModelStandard];
  ASSERT_NE(vm, nullptr);
  EXPECT_EQ(vm->ref_count, 1);
  int standards = 0;
  for (int i = 0; i < w.scene->total_visual_models; i++) {
    // Dropped models can leave null entries within the total, so only live ones are counted. Two
    // definitions with their twins make four, and dropping the first pair leaves two.
    if (w.scene->visual_models[i] != nullptr) standards++;
  }
  EXPECT_EQ(standards, 2);  // the new model and its twin
}

TEST(HeaderTextures, LoadIntoTheSceneOnceByName) {
  World w;
  w.global.Write("textures/hull.tga", Targa(4, 4, 0x80));
  // This texture takes index 0, which is why "hull" is expected at index 1.
  w.AddTexture("present");
  const std::string header =
      "begin_header\ntexture_load hull textures/hull.tga 0.25\n"
      "texture_load present textures/hull.tga 0.9\nend_header\n";
  const int n = w.Load(KOVObjTypeStatic, header + Model("standard"));
  (void)n;
  // The total is 2 and not 3: "present" is already in the scene, so its line is skipped even
  // though it names an image file. The texture's name decides, not the path.
  ASSERT_EQ(w.scene->total_textures, 2);
  EXPECT_STREQ(w.scene->textures[1]->name, "hull");
  EXPECT_FLOAT_EQ(w.scene->textures[1]->priority, 0.25f);
  // A second object of the same file loads nothing more.
  w.Load(KOVObjTypeStatic, header + Model("standard"));
  EXPECT_EQ(w.scene->total_textures, 2);
}

// The second object shares the compiled model, yet its own grid must still be filled. Both objects
// are therefore checked for the same values.
TEST(HeightfieldGround, FillsTheGridOfEveryGroundObjectSharingTheModel) {
  World w;
  // Blue 255 is full height everywhere, so each point should reach the whole height scale given in
  // the file.
  w.global.Write("scenery/hf.tga", Targa(8, 6, 255));
  const std::string file =
      w.WriteObjFile("ground.obj",
                     "ground_elevation 100\nbegin_model standard\n"
                     "heightfield_load scenery/hf.tga 700 500 50 1 2 3\nend_model\n");
  const int a = w.New(KOVObjTypeGround), b = w.New(KOVObjTypeGround);
  ASSERT_EQ(KOVObjLoadFromFile(w.core, a, file.c_str()), 0);
  ASSERT_EQ(KOVObjLoadFromFile(w.core, b, file.c_str()), 0);
  for (int n : {a, b}) {
    const KOVObjGround *g = w.Data<KOVObjGround>(n);
    EXPECT_EQ(g->grid_points_x, 8) << n;
    EXPECT_EQ(g->grid_points_y, 6) << n;
    EXPECT_EQ(g->grid_points_total, 48) << n;
    EXPECT_FLOAT_EQ(g->x_len, 700.0f);
    // The last three numbers of the heightfield line are the offset, here z = 3. It is kept apart
    // from the grid heights, which stay at 255 / 255 * 50 = 50.
    EXPECT_FLOAT_EQ(g->z, 3.0f);
    ASSERT_NE(g->z_point_value, nullptr);
    EXPECT_NEAR(g->z_point_value[0], 50.0, 1e-6);
    // The file gives the elevation in feet and the object keeps metres: 100 * 0.3048 = 30.48.
    EXPECT_NEAR(g->elevation, 30.48f, 1e-4);
  }
  KOVVisualModel *vm = w.Obj(a)->obj_models[KOVObjModelStandard];
  EXPECT_EQ(vm->ref_count, 2);
  // The count follows grid points, two for each: 8 * 6 * 2 = 96. It does not follow the 7 * 5
  // cells between them.
  EXPECT_EQ(vm->primitives, 48 * 2);
}

}  // namespace

namespace {

// Loads one complete definition so that keywords, parts, sounds and models are tested together,
// where the tests above take them one at a time.
TEST(WholeFile, ARescueHelicopterLoadsEveryPartSilently) {
  World w;
  // Both sound files hold just four bytes, which is enough for this load to finish without a sound
  // warning.
  w.global.Write("sounds/engine.wav", "RIFF");
  w.global.Write("sounds/engine_far.wav", "RIFF");
  const int n = w.New(KOVObjTypeAircraft);
  const std::string path = std::string(KOV_TEST_DIR) + "/fixtures/rescue_heli.3d";
  int r = -9;
  const std::string err = CaptureStderr([&] { r = KOVObjLoadFromFile(w.core, n, path.c_str()); });
  EXPECT_EQ(r, 0);
  // Only the last line, after the models, is not a keyword.
  EXPECT_EQ(err, path + ": Line 3: Warning: Unsupported parameter \"end\".\n");
  KOVObject *o = w.Obj(n);
  const KOVObjAircraft *a = w.Data<KOVObjAircraft>(n);
  EXPECT_STREQ(o->obj_name, "Rescue Heli");
  EXPECT_FLOAT_EQ(o->obj_temperature, 0.8f);
  EXPECT_EQ(o->total_obj_lights, 2);
  EXPECT_EQ(o->total_obj_sounds, 1);
  EXPECT_EQ(a->total_rotors, 1);
  EXPECT_EQ(a->total_parts, 3);
  EXPECT_EQ(a->total_fuel_tanks, 1);
  ASSERT_NE(a->hoist, nullptr);
  // The fixture's gear replaces the default state of -1 that an aircraft without gear keeps.
  EXPECT_EQ(a->landing_gear_state, KOVLandingGearStateFixed);
  EXPECT_NE(a->fdm, nullptr);
  for (int slot : {KOVObjModelStandard, KOVObjModelStandardIR, KOVObjModelFar, KOVObjModelShadow}) {
    ASSERT_NE(o->obj_models[slot], nullptr) << slot;
    EXPECT_EQ(o->obj_models[slot]->load_state, KOVVisualModelLoadStateReady) << slot;
  }
  // A slot whose model the file does not define stays null and gets no substitute.
  EXPECT_EQ(o->obj_models[KOVObjModelDawn], nullptr);
  EXPECT_NE(a->cockpit_model, nullptr);
  EXPECT_STREQ(a->rotors[0]->visual_model->model_name, "rotor0");
  // The parts array again mixes kinds: the gear model went to index 1, the newer gear, and the
  // door at index 2 is the first of its kind.
  EXPECT_STREQ(a->parts[1]->visual_model->model_name, "landing_gear1");
  EXPECT_EQ(a->parts[0]->visual_model, nullptr);
  EXPECT_STREQ(a->parts[2]->visual_model->model_name, "door0");
  // The tank is made after its model block would have been: no model.
  EXPECT_EQ(a->fuel_tanks[0]->visual_model, nullptr);
  // standard and its twin, far, shadow, cockpit, and the rotor, gear and
  // door models with their twins.
  EXPECT_EQ(w.scene->total_visual_models, 2 + 1 + 1 + 1 + 2 + 2 + 2);
}

}  // namespace
