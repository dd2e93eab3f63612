// Loading the fixture valley end to end, adding the player's aircraft, and
// destroying everything again.
#include <AL/al.h>
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "cockpit/cp.h"
#include "models/texture.h"
#include "sfm/sfm.h"
#include "sim/effects.h"
#include "sim/sim.h"
#include "sound/source.h"
#include "sound/sound.h"
#include "world/aircraft.h"
#include "world/human.h"
#include "world/scene.h"
#include "world/visual.h"
#include "tests/support/scene_test_util.h"

namespace scenetest {
namespace {

// Loads fixture scenes through World::Load and compares the scene record, the objects and the
// simulation realm with the values the scene files should give. Further tests add the player's
// aircraft, load a second scene over the first, and destroy a scene while asking GL and OpenAL
// whether the names it held are gone. Objects refer to textures by their position in the scene's
// list, so the numbers checked on objects depend on the list order checked on the scene. Stderr is
// captured around the loads because the loader reports missing files there. The constant turns
// heights given in feet into the metres the records hold.
constexpr float kFeet = 0.3048f;

class SceneLoad : public ::testing::Test {
 protected:
  // A fatal failure in SetUp makes gtest skip the test body, so no test goes on to make GL calls
  // without a display.
  void SetUp() override { ASSERT_NE(Display(), nullptr) << "no X display"; }
};

TEST_F(SceneLoad, FixtureValleyGivesEveryObjectInFileOrder) {
  World w;
  testing::internal::CaptureStderr();
  ASSERT_EQ(w.Load("scenery/valley.scn", "Overcast"), 0);
  const std::string err = testing::internal::GetCapturedStderr();

  struct Want {
    const char *name;
    int type;
    // Whether obj_data, the record particular to the object's type, must be present.
    bool has_data;
  };
  const Want want[] = {
      {"Valley floor", KOVObjTypeGround, true}, {"Base pad", KOVObjTypeHelipad, true},
      {"Runway 09", KOVObjTypeRunway, true},    {"Hiker", KOVObjTypeHuman, true},
      {"Brush fire", KOVObjTypeFire, true},     {"Smoke", KOVObjTypeSmoke, true},
      {"Hangar", KOVObjTypePremodeled, true},   {"Parked helicopter", KOVObjTypeAircraft, true},
  };
  // Fatal, because the loop below indexes want by object number. The captured messages are printed
  // on a mismatch to show what the loader complained about.
  ASSERT_EQ(w.core->total_objects, static_cast<int>(std::size(want))) << err;
  for (int i = 0; i < w.core->total_objects; i++) {
    const KOVObject *o = w.Obj(i);
    ASSERT_NE(o, nullptr) << i;
    EXPECT_STREQ(o->obj_name, want[i].name) << i;
    EXPECT_EQ(o->obj_type, want[i].type) << want[i].name;
    EXPECT_EQ(o->obj_data != nullptr, want[i].has_data) << want[i].name;
  }

  // The only message is the texture loader's, for the texture list entry
  // whose file is missing.
  EXPECT_EQ(err, Fixture("textures/missing.tga") + ": No such file.\n");
}

TEST_F(SceneLoad, FixtureValleySetsTheSceneRecord) {
  World w;
  testing::internal::CaptureStderr();
  ASSERT_EQ(w.Load("scenery/valley.scn", "Overcast"), 0);
  testing::internal::GetCapturedStderr();
  const KOVScene *s = w.scene;

  // Defaults of every load.
  EXPECT_FLOAT_EQ(s->time_of_day, 43200.0f);
  // The time of day is in seconds: 43200 / 3600 = 12, so a scene starts at noon, in the day phase.
  EXPECT_EQ(s->day_phase, KOVDayPhaseDay);
  // Loading a scene makes no player; the number stays -1 and the pointer null until
  // KOVSceneAddPlayerObject sets both.
  EXPECT_EQ(s->player_obj_num, -1);
  EXPECT_EQ(s->player_obj, nullptr);
  EXPECT_EQ(s->camera_ref, 0);
  EXPECT_NEAR(s->camera_fov, 40.0 * M_PI / 180.0, 1e-6);
  // View directions are in radians: 3.9269907 is 225 degrees, and the hoist view's 2.3561945 is
  // 135.
  EXPECT_FLOAT_EQ(s->spot_view_dir[0], 3.9269907f);
  EXPECT_FLOAT_EQ(s->spot_view_dir[1], 6.031858f);
  EXPECT_FLOAT_EQ(s->hoist_view_dir[0], 2.3561945f);
  EXPECT_FLOAT_EQ(s->spot_view_dist, 20.0f);
  EXPECT_FLOAT_EQ(s->hoist_view_dist, 20.0f);
  EXPECT_EQ(s->camera_target, -1);
  EXPECT_FLOAT_EQ(s->unused[0], -2.0f);
  EXPECT_FLOAT_EQ(s->unused[1], -2.0f);
  EXPECT_EQ(s->horizon_slot, -1);
  EXPECT_EQ(s->total_horizon_textures, 0);
  // The array of six lines exists after a load, but its entries are null until there is a message
  // to show.
  ASSERT_EQ(s->total_message_lines, 6);
  for (int i = 0; i < 6; i++) EXPECT_EQ(s->message_lines[i], nullptr);

  // Scene parameters.
  EXPECT_NEAR(s->gps_longitude, 10.0 + 50.0 / 60.0, 1e-4);
  // Coordinates are held in decimal degrees: the longitude's 10 degrees 50 minutes becomes 10 + 50
  // / 60 = 10.8333.
  EXPECT_NEAR(s->gps_latitude, 46.5, 1e-4);
  EXPECT_FLOAT_EQ(s->planet_radius, 6371000.0f);
  // 100 ft is 30.48 m. The heightfield object must carry the same elevation, which the object test
  // below checks.
  EXPECT_NEAR(s->elevation, 100 * kFeet, 1e-3);
  EXPECT_NEAR(s->cant, 5 * M_PI / 180.0, 1e-6);
  EXPECT_EQ(s->ground_flags, 0x2u);
  EXPECT_EQ(s->ground_tile_width, 500);
  EXPECT_EQ(s->ground_tile_height, 400);
  EXPECT_FLOAT_EQ(s->ground_tile_close_range, 3000.0f);
  EXPECT_FLOAT_EQ(s->ground_tile_color[1], 0.5f);
  // Both models are read through just below, so a null one has to end the test here.
  ASSERT_NE(s->ground_far_model, nullptr);
  ASSERT_NE(s->ground_near_model, nullptr);
  EXPECT_EQ(s->ground_far_model->load_state, KOVVisualModelLoadStateReady);
  EXPECT_EQ(s->ground_near_model->load_state, KOVVisualModelLoadStateReady);
  // Asks GL itself, so a number in the record is not enough: the display list must exist in the
  // current context.
  EXPECT_TRUE(glIsList(static_cast<GLuint>(s->ground_near_model->gl_list)));
  EXPECT_STREQ(s->welcome_message, "Welcome to the fixture valley.");
  EXPECT_STREQ(s->title, "Fixture Valley");

  // The weather preset.
  EXPECT_FLOAT_EQ(s->sky_colors[0][0], 0.6f);
  // These values belong to the "Overcast" preset named in the load; with "Clear", as in the reload
  // test, there are no cloud layers.
  EXPECT_FLOAT_EQ(s->rain_dens_coeff, 0.4f);
  EXPECT_EQ(s->total_cloud_layers, 1);

  // Textures: the global list in order (the missing file keeps its slot
  // empty), then the scene's own texture_load.
  ASSERT_EQ(s->total_textures, 11);
  // Ten entries from the global list, then one of the scene's own. The null at index 9 matters: if
  // the missing file's slot were closed up, hangar_wall would move from 10 to 9 and the number
  // stored in the hangar would no longer fit.
  const char *names[] = {"kov_sun",  "kov_moon",    "kov_helipad_paved", "kov_runway",
                         "kov_fire", "kov_fire_ir", "kov_smoke_dark",    "ground_grass",
                         "cloud",    nullptr,       "hangar_wall"};
  for (int i = 0; i < 11; i++) {
    if (names[i] == nullptr) {
      EXPECT_EQ(s->textures[i], nullptr) << i;
      continue;
    }
    ASSERT_NE(s->textures[i], nullptr) << i;
    EXPECT_STREQ(s->textures[i]->name, names[i]);
  }
  EXPECT_FLOAT_EQ(s->textures[0]->priority, 0.9f);
  EXPECT_FLOAT_EQ(s->textures[1]->priority, 0.0f);
  // These are indices into the list above, where kov_sun is 0 and kov_moon is 1. The value is -1
  // when the list has no such texture.
  EXPECT_EQ(s->sun_texture, 0);
  EXPECT_EQ(s->moon_texture, 1);
  EXPECT_EQ(s->spotlightcast_texture, -1);

  // The eleven event sounds, from the fixture directory.
  const char *sounds[] = {"land_wheel_skid", "land_ski_skid",   "land_ski",    "land_belly",
                          "thud_light",      "thud_medium",     "thud_heavy",  "crash_obstruction",
                          "crash_ground",    "splash_aircraft", "splash_human"};
  ASSERT_EQ(s->total_scene_sounds, 11);
  for (int i = 0; i < 11; i++) {
    const KOVSoundSource *src = s->scene_sounds[i];
    ASSERT_NE(src, nullptr);
    EXPECT_STREQ(src->name, sounds[i]);
    EXPECT_EQ(std::string(src->sample_file), Fixture(std::string("sounds/") + sounds[i] + ".wav"));
    // The near and far samples are the same file here; what differs is the range at which each
    // applies, as the next checks show.
    EXPECT_STREQ(src->sample_file, src->sample_file_far);
    EXPECT_EQ(src->sample_rate_limit, 1);
    EXPECT_FLOAT_EQ(src->cutoff, 0.0f);
  }
  // The indices follow the names above: 3 is land_belly, 7 is crash_obstruction and 9 is
  // splash_aircraft.
  EXPECT_FLOAT_EQ(s->scene_sounds[3]->range, 1200.0f);
  EXPECT_FLOAT_EQ(s->scene_sounds[3]->range_far, 900.0f);
  EXPECT_FLOAT_EQ(s->scene_sounds[7]->range, 3300.0f);
  EXPECT_FLOAT_EQ(s->scene_sounds[9]->range_far, 2000.0f);

  // The realm with the simulation's six handlers, each with the core.
  const SFMRealm *r = s->realm;
  ASSERT_NE(r, nullptr);
  EXPECT_DOUBLE_EQ(r->gravity, 9.8);
  EXPECT_DOUBLE_EQ(r->time_compression, 1.0);
  EXPECT_DOUBLE_EQ(r->time_compensation, 1.0);
  EXPECT_EQ(r->init_model_cb, &KOVSimInitModelCB);
  EXPECT_EQ(r->destroy_model_cb, &KOVSimDestroyModelCB);
  EXPECT_EQ(r->airborne_cb, &KOVSimAirborneCB);
  EXPECT_EQ(r->touch_down_cb, &KOVSimTouchDownCB);
  EXPECT_EQ(r->overspeed_cb, &KOVSimOverspeedCB);
  EXPECT_EQ(r->collision_cb, &KOVSimCollisionCB);
  // Each handler has its own data pointer, so all six are compared; one left unset would reach its
  // handler as null instead of the core.
  for (void *d : {r->init_model_cb_data, r->destroy_model_cb_data, r->airborne_cb_data,
                  r->touch_down_cb_data, r->overspeed_cb_data, r->collision_cb_data}) {
    EXPECT_EQ(d, w.core);
  }
  // The parked helicopter's flight model is in it.
  EXPECT_EQ(r->total_models, 1);
}

TEST_F(SceneLoad, FixtureValleyObjectsCarryTheirParameters) {
  World w;
  testing::internal::CaptureStderr();
  ASSERT_EQ(w.Load("scenery/valley.scn"), 0);
  testing::internal::GetCapturedStderr();

  // Heightfield ground: elevation from the scene line, grid from the image.
  KOVObject *ground = w.Named("Valley floor");
  // Data gives the type's own record as the requested type, so the type asked for has to match the
  // object's obj_type.
  auto *g = w.Data<KOVObjGround>(ground);
  ASSERT_NE(g, nullptr);
  EXPECT_NEAR(g->elevation, 100 * kFeet, 1e-3);
  EXPECT_EQ(g->grid_points_x, 8);
  EXPECT_EQ(g->grid_points_y, 8);
  EXPECT_NE(g->z_point_value, nullptr);
  ASSERT_GE(w.scene->total_ground_objects, 1);
  // The scene's ground list points at the same object as the core's list; it does not hold a copy.
  EXPECT_EQ(w.scene->ground_objects[0], ground);

  auto *pad = w.Data<KOVObjHelipad>(w.Named("Base pad"));
  ASSERT_NE(pad, nullptr);
  EXPECT_FLOAT_EQ(pad->length, 20.0f);
  EXPECT_FLOAT_EQ(pad->width, 25.0f);
  // Position of the texture in the scene's list, as are the runway's 3, the smoke's 6 and the
  // hangar's 10 below.
  EXPECT_EQ(pad->texture_num, 2);  // kov_helipad_paved
  EXPECT_FLOAT_EQ(w.Named("Base pad")->obj_range, 3000.0f);

  KOVObject *runway = w.Named("Runway 09");
  auto *rw = w.Data<KOVObjRunway>(runway);
  ASSERT_NE(rw, nullptr);
  EXPECT_FLOAT_EQ(rw->length, 1000.0f);
  EXPECT_EQ(rw->north_approach_lighting, 0x3u);
  EXPECT_EQ(rw->south_approach_lighting, 0u);
  EXPECT_EQ(rw->texture_num, 3);
  EXPECT_FLOAT_EQ(runway->obj_pos[0], 500.0f);
  // Headings are stored in radians: 90 degrees becomes pi / 2, and the hangar's 45 becomes pi / 4.
  EXPECT_NEAR(runway->obj_dir[0], M_PI / 2, 1e-5);

  KOVObject *hiker = w.Named("Hiker");
  auto *h = w.Data<KOVObjHuman>(hiker);
  ASSERT_NE(h, nullptr);
  // Masked to the three flags of interest, so other bits may be set without failing the test.
  EXPECT_EQ(h->flags & (KOVHumanFlagNeedRescue | KOVHumanFlagLying | KOVHumanFlagRunTowards),
            KOVHumanFlagNeedRescue | KOVHumanFlagLying | KOVHumanFlagRunTowards);
  // The target is a constant that stands for the player, not an object number, so the hiker can
  // refer to a player who has not been added yet.
  EXPECT_EQ(h->target_obj, KOVObjNumPlayer);
  EXPECT_STREQ(h->mesg_enter, "Thank you!");
  EXPECT_FLOAT_EQ(hiker->obj_pos[2], 6.0f);  // humans start 6 m up

  auto *fire = w.Data<KOVObjFire>(w.Named("Brush fire"));
  ASSERT_NE(fire, nullptr);
  EXPECT_EQ(fire->total_frame_repeats, -1);
  EXPECT_EQ(w.Named("Brush fire")->obj_life_span, 0u);

  auto *smoke = w.Data<KOVObjSmoke>(w.Named("Smoke"));
  ASSERT_NE(smoke, nullptr);
  EXPECT_EQ(smoke->tex_num, 6);  // kov_smoke_dark

  KOVObject *hangar = w.Named("Hangar");
  auto *pm = w.Data<KOVObjPremodeled>(hangar);
  ASSERT_NE(pm, nullptr);
  EXPECT_EQ(pm->kind, KOVObjPremodeledBuilding);
  EXPECT_FLOAT_EQ(pm->width, 40.0f);
  // The first slot after the ten global entries, so the hangar found a texture that came from the
  // scene file itself.
  EXPECT_EQ(pm->texture_num[0], 10);  // the scene's own hangar_wall
  EXPECT_NEAR(hangar->obj_dir[0], M_PI / 4, 1e-5);
  ASSERT_NE(hangar->obj_contact_bounds, nullptr);
  EXPECT_EQ(hangar->obj_contact_bounds->contact_shape, KOVContactShapeRectangular);

  KOVObject *heli = w.Named("Parked helicopter");
  auto *ac = w.Data<KOVObjAircraft>(heli);
  ASSERT_NE(ac, nullptr);
  EXPECT_EQ(ac->engine_state, 2);
  // This flight model is the one counted as the realm's single model in the scene record test.
  EXPECT_NE(ac->fdm, nullptr);
  // Current and maximum hit points are separate values: this helicopter starts at 80 of 100.
  EXPECT_FLOAT_EQ(heli->obj_hit_points, 80.0f);
  EXPECT_FLOAT_EQ(heli->obj_hit_points_max, 100.0f);
  EXPECT_EQ(heli->total_obj_sounds, 4);
  EXPECT_NE(heli->obj_models[KOVObjModelStandard], nullptr);
}

TEST_F(SceneLoad, PlayerAircraftStandsOnItsGearAtTheStart) {
  World w;
  testing::internal::CaptureStderr();
  ASSERT_EQ(w.Load("scenery/valley.scn"), 0);
  const float pos[3] = {100.0f, 200.0f, 30.0f};
  const float dir[3] = {1.0f, 0.0f, 0.0f};
  ASSERT_EQ(KOVSceneAddPlayerObject(w.core, w.scene, Fixture("objects/heli.3d").c_str(), pos, dir),
            0);
  const std::string err = testing::internal::GetCapturedStderr();

  const int n = w.scene->player_obj_num;
  // The valley's eight objects take numbers 0 to 7, so the player is appended as 8.
  ASSERT_EQ(n, 8);
  KOVObject *player = w.Obj(n);
  EXPECT_EQ(w.scene->player_obj, player);
  EXPECT_STREQ(player->obj_name, "player");
  // The z of the given position is taken as the height of the ground, not of the aircraft. The
  // aircraft is then raised by 1.5 + 0.8 so that its gear rests there: 30 + 2.3 = 32.3.
  EXPECT_FLOAT_EQ(player->obj_ground_elevation, 30.0f);
  EXPECT_FLOAT_EQ(player->obj_pos[0], 100.0f);
  EXPECT_FLOAT_EQ(player->obj_pos[1], 200.0f);
  EXPECT_FLOAT_EQ(player->obj_pos[2], 30.0f + 1.5f + 0.8f);
  EXPECT_FLOAT_EQ(player->obj_dir[0], 1.0f);
  // The hiker's reference to the player is found by name as well.
  EXPECT_EQ(w.Named("PLAYER"), player);
  // The parked helicopter's flight model and the player's.
  EXPECT_EQ(w.scene->realm->total_models, 2);
  EXPECT_EQ(CountLines(err, "Warning"), 0) << err;

  // Without a position or direction the aircraft starts at the origin.
  World w2;
  testing::internal::CaptureStderr();
  ASSERT_EQ(w2.Load("scenery/empty.scn"), 0);
  ASSERT_EQ(KOVSceneAddPlayerObject(w2.core, w2.scene, Fixture("objects/heli.3d").c_str(), nullptr,
                                    nullptr),
            0);
  testing::internal::GetCapturedStderr();
  KOVObject *p2 = w2.scene->player_obj;
  ASSERT_NE(p2, nullptr);
  EXPECT_FLOAT_EQ(p2->obj_ground_elevation, 0.0f);
  // With no position the ground height is 0, which leaves just the 2.3 of the gear.
  EXPECT_FLOAT_EQ(p2->obj_pos[2], 2.3f);
}

TEST_F(SceneLoad, PlayerAircraftArgumentsAreChecked) {
  World w;
  const std::string heli = Fixture("objects/heli.3d");
  // The core, scene and file name are required, and lacking any of them returns -1 before an
  // object is made. The position and direction may be null.
  EXPECT_EQ(KOVSceneAddPlayerObject(nullptr, w.scene, heli.c_str(), nullptr, nullptr), -1);
  EXPECT_EQ(KOVSceneAddPlayerObject(w.core, nullptr, heli.c_str(), nullptr, nullptr), -1);
  EXPECT_EQ(KOVSceneAddPlayerObject(w.core, w.scene, nullptr, nullptr, nullptr), -1);
  EXPECT_EQ(w.core->total_objects, 0);

  // An object file that does not exist still gives a (bare) player object.
  testing::internal::CaptureStderr();
  EXPECT_EQ(KOVSceneAddPlayerObject(w.core, w.scene, "/nonexistent/heli.3d", nullptr, nullptr), 0);
  testing::internal::GetCapturedStderr();
  ASSERT_NE(w.scene->player_obj, nullptr);
  EXPECT_STREQ(w.scene->player_obj->obj_name, "player");
  // With no model loaded there is no gear to stand on, so z stays at 0 instead of the 2.3 that
  // heli.3d gives.
  EXPECT_FLOAT_EQ(w.scene->player_obj->obj_pos[2], 0.0f);
}

TEST_F(SceneLoad, LoadingAgainReplacesTheWholeScene) {
  World w;
  testing::internal::CaptureStderr();
  ASSERT_EQ(w.Load("scenery/valley.scn", "Overcast"), 0);
  // Adding a player first gives the second load a player number, a pointer and a second flight
  // model to clear away.
  ASSERT_EQ(KOVSceneAddPlayerObject(w.core, w.scene, Fixture("objects/heli.3d").c_str(), nullptr,
                                    nullptr),
            0);
  // Loaded straight over the valley, with no KOVSceneDestroy between, so the loader has to discard
  // the old scene itself.
  ASSERT_EQ(w.Load("scenery/empty.scn", "Clear"), 0);
  testing::internal::GetCapturedStderr();

  EXPECT_EQ(w.core->total_objects, 0);
  EXPECT_EQ(w.core->objects, nullptr);
  EXPECT_EQ(w.scene->player_obj, nullptr);
  EXPECT_EQ(w.scene->player_obj_num, -1);
  EXPECT_EQ(w.scene->ground_far_model, nullptr);
  EXPECT_EQ(w.scene->total_cloud_layers, 0);
  EXPECT_EQ(w.scene->welcome_message, nullptr);
  EXPECT_EQ(w.scene->title, nullptr);
  // Ten slots including the empty one of the missing file; the valley's own hangar_wall is gone.
  EXPECT_EQ(w.scene->total_textures, 10);  // the global list only
  EXPECT_EQ(w.scene->total_scene_sounds, 11);
  ASSERT_NE(w.scene->realm, nullptr);
  // The realm is there again but empty, so neither helicopter's flight model has survived.
  EXPECT_EQ(w.scene->realm->total_models, 0);
}

// What a scene leaves in GL and OpenAL, to check that its destruction
// releases all of it.
struct Held {
  // Plain GL and OpenAL names, copied out because the records that hold them are gone after
  // destruction while the names can still be queried.
  std::vector<GLuint> textures;
  std::vector<GLuint> lists;
  std::vector<ALuint> sources;
};

Held Collect(const World &w) {
  Held h;
  const KOVScene *s = w.scene;
  for (int i = 0; i < s->total_textures; i++) {
    // A texture whose file was missing has a null slot. One name per texture is taken, that of its
    // first frame.
    if (s->textures[i] != nullptr)
      h.textures.push_back(static_cast<GLuint>(s->textures[i]->frames[0]));
  }
  for (int i = 0; i < s->total_visual_models; i++) {
    // GL does not use 0 as a display list name, so 0 marks a model without a list.
    if (s->visual_models[i] != nullptr && s->visual_models[i]->gl_list != 0) {
      h.lists.push_back(static_cast<GLuint>(s->visual_models[i]->gl_list));
    }
  }
  for (int i = 0; i < w.core->total_objects; i++) {
    const KOVObject *o = w.Obj(i);
    // The type is tested before the cast below, since obj_data is a KOVObjAircraft only for
    // aircraft.
    if (o == nullptr || o->obj_type != KOVObjTypeAircraft || o->obj_data == nullptr) continue;
    for (const KOVSoundSlot &slot : w.Data<KOVObjAircraft>(o)->engine_sound_slots) {
      // A slot without a play record has no OpenAL source to follow.
      if (slot.play != nullptr) h.sources.push_back(slot.play->source);
    }
  }
  return h;
}

TEST_F(SceneLoad, DestroyReleasesObjectsListsTexturesAndSounds) {
  // Made with a recorder, unlike the other worlds here, so the scene is also destroyed with one
  // present.
  World w(true);
  ASSERT_NE(w.core->recorder, nullptr);
  testing::internal::CaptureStderr();
  ASSERT_EQ(w.Load("scenery/valley.scn", "Overcast"), 0);
  ASSERT_EQ(KOVSceneAddPlayerObject(w.core, w.scene, Fixture("objects/heli.3d").c_str(), nullptr,
                                    nullptr),
            0);
  testing::internal::GetCapturedStderr();
  // Has to come before Collect, which takes sources from the engine sound slots that have a play
  // record.
  KOVSceneSoundUpdate(w.core, 1, 1, 0, 0);

  const Held held = Collect(w);
  // Eleven slots less the empty one of the missing file.
  EXPECT_EQ(held.textures.size(), 10u);
  EXPECT_GE(held.lists.size(), 4u);    // two ground planes, a cloud layer, object models
  EXPECT_EQ(held.sources.size(), 4u);  // two aircraft, inside and outside engine loops
  // The names must be valid before the destruction; otherwise the checks for false afterwards
  // would pass for names that had never existed.
  for (GLuint t : held.textures) EXPECT_TRUE(glIsTexture(t));
  for (GLuint l : held.lists) EXPECT_TRUE(glIsList(l));
  for (ALuint s : held.sources) EXPECT_TRUE(alIsSource(s));

  // With this option on, the destruction reports its start and end on stdout. It is switched off
  // again so that later calls in this test stay quiet.
  w.core->options.runtime_debug = 1;
  testing::internal::CaptureStdout();
  // Takes the addresses of the object list and its count so that it can reset both in the core, as
  // checked below.
  KOVSceneDestroy(w.core, w.scene, &w.core->objects, &w.core->total_objects);
  const std::string out = testing::internal::GetCapturedStdout();
  w.core->options.runtime_debug = 0;
  EXPECT_EQ(out,
            "KOVSceneDestroy(): Destroying scene...\n"
            "KOVSceneDestroy(): Scene destroyed.\n");

  EXPECT_EQ(w.core->objects, nullptr);
  EXPECT_EQ(w.core->total_objects, 0);
  const KOVScene zero{};
  EXPECT_EQ(memcmp(w.scene, &zero, sizeof(KOVScene)), 0) << "the record is all zero";
  for (GLuint t : held.textures) EXPECT_FALSE(glIsTexture(t)) << t;
  for (GLuint l : held.lists) EXPECT_FALSE(glIsList(l)) << l;
  for (ALuint s : held.sources) EXPECT_FALSE(alIsSource(s)) << s;
  // GL keeps an error until it is read, so this also covers the GL calls made during the
  // destruction.
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(SceneLoad, DestroyingAnEmptyRecordChangesNothing) {
  World w;
  KOVScene s{};
  // The list and count pointers may be null when there are no objects to free.
  KOVSceneDestroy(w.core, &s, nullptr, nullptr);
  const KOVScene zero{};
  EXPECT_EQ(memcmp(&s, &zero, sizeof(KOVScene)), 0);
  // Nothing to compare here: the check is that the call returns with every argument null.
  KOVSceneDestroy(nullptr, nullptr, nullptr, nullptr);
}

}  // namespace
}  // namespace scenetest
