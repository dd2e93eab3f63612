// Console commands on a loaded scene: each typed line gives its messages and
// changes its fields; and the memory estimate of the mem command.
#include <GL/gl.h>

#include <cmath>
#include <functional>

#include "core/console.h"
#include "core/message.h"
#include "models/texture.h"
#include "periphery_fixture.h"
#include "sfm/sfm.h"
#include "sim/effects.h"
#include "sound/source.h"
#include "world/aircraft.h"
#include "world/human.h"
#include "world/object.h"
#include "world/texlist.h"
#include "world/visual.h"
#include "world/weather.h"

namespace periphery {
namespace {

using ::testing::internal::CaptureStderr;
using ::testing::internal::GetCapturedStderr;

constexpr double kPi = 3.14159265;

// The repository's mountain valley with the player's aircraft, loaded once
// for every case: a core as start-up leaves it, the scene of a flight.
class Flight : public ::testing::Test {
 protected:
  // The order matters: the data directories are set before files are read, the presets and texture
  // list exist before the scene is loaded, and the player is added to a scene that already stands.
  static void SetUpTestSuite() {
    const std::string data = std::string(KOV_SOURCE_DIR) + "/data";
    snprintf(local_data_dir, sizeof(local_data_dir), "%s", home_.path().c_str());
    snprintf(global_data_dir, sizeof(global_data_dir), "%s", data.c_str());

    // calloc leaves pointers null and counts zero, so the list loaders below start from empty
    // lists. The matching release is free(), in TearDownTestSuite.
    core_ = static_cast<KOVCore *>(calloc(1, sizeof(KOVCore)));
    KOVOptionsSetDefaults(&core_->options);
    core_->display = Display();
    core_->cur_music_id = -1;
    core_->cur_menu = -1;
    core_->weather_presets = KOVWeatherPresetsInit(core_);
    KOVWeatherLoadFromFile(core_->weather_presets, (data + "/weather.ini").c_str());
    core_->human_presets = KOVHumanPresetsInit(core_);
    KOVHumanLoadFromFile(core_->human_presets, (data + "/human.ini").c_str());
    KOVTextureListLoadFromFile((data + "/textures.ini").c_str(), &core_->texture_list,
                               &core_->total_texture_list);
    core_->scene = static_cast<KOVScene *>(calloc(1, sizeof(KOVScene)));
    // The status is kept instead of asserted here, so that SetUp can fail the individual tests
    // before they follow pointers of a half-loaded scene.
    load_status_ =
        KOVSceneLoadFromFile(core_, core_->scene, (data + "/scenery/mountain_valley.scn").c_str(),
                             nullptr, nullptr, nullptr);
    const float pos[3] = {0.0f, 0.0f, 2760.0f};
    const float dir[3] = {0.0f, 0.0f, 0.0f};
    player_status_ = KOVSceneAddPlayerObject(core_, core_->scene,
                                             (data + "/aircrafts/as350.3d").c_str(), pos, dir);
  }

  static void TearDownTestSuite() {
    // The scene is destroyed first, together with the core's object list, while the presets and
    // textures still exist. Its own record came from calloc and is freed separately.
    KOVSceneDestroy(core_, core_->scene, &core_->objects, &core_->total_objects);
    free(core_->scene);
    KOVWeatherPresetsShutdown(core_->weather_presets);
    KOVHumanPresetsShutdown(core_->human_presets);
    KOVTextureListDeleteAll(&core_->texture_list, &core_->total_texture_list);
    free(core_);
    core_ = nullptr;
  }

  void SetUp() override {
    ASSERT_EQ(load_status_, 0);
    ASSERT_EQ(player_status_, 0);
    ASSERT_NE(Player(), nullptr);
  }

  static KOVScene *Scene() { return core_->scene; }
  static KOVObject *Player() { return core_->scene->player_obj; }
  static KOVObjAircraft *PlayerAircraft() {
    // The cast relies on the player being built from an aircraft model; obj_data holds another
    // record for fires and smoke.
    return static_cast<KOVObjAircraft *>(Player()->obj_data);
  }
  static KOVObject *Named(const char *name) {
    return KOVObjMatchPointerByName(Scene(), core_->objects, core_->total_objects, name, nullptr);
  }
  static int FirstUnnamed() {
    // Slots of the object list can be null, so the pointer is tested before the name is looked at.
    for (int i = 0; i < core_->total_objects; i++)
      if (core_->objects[i] != nullptr && core_->objects[i]->obj_name == nullptr) return i;
    return -1;
  }
  static int CountOfType(int type) {
    int n = 0;
    for (int i = 0; i < core_->total_objects; i++)
      n += core_->objects[i] != nullptr && core_->objects[i]->obj_type == type;
    return n;
  }

  // Types the line at the prompt; the messages it gave, oldest first.
  static std::vector<std::string> Type(const std::string &line) {
    // Clearing first means that the lines collected afterwards come from this command alone. Empty
    // slots are skipped, so the result holds just the texts.
    KOVMessageClearAll(Scene());
    KOVCmdTextInputCB(line.c_str(), core_);
    std::vector<std::string> out;
    for (int i = 0; i < Scene()->total_message_lines; i++)
      if (Scene()->message_lines[i] != nullptr) out.push_back(Scene()->message_lines[i]);
    return out;
  }

  // The number of the object named in "Created ... object #n.".
  static int CreatedNumber(const std::string &message) {
    const size_t at = message.find('#');
    // atoi stops at the full stop after the number. Without a '#' the result is -1, which the
    // allocation checks in the callers then reject.
    return at != std::string::npos ? atoi(message.c_str() + at + 1) : -1;
  }

  // Static members, because the suite is loaded once and its tests share the state; what one test
  // changes in the scene is seen by those that run after it.
  static inline TempDir home_;
  static inline KOVCore *core_ = nullptr;
  static inline int load_status_ = -1, player_status_ = -1;
};

// ---- The command table --------------------------------------------------------------

struct CmdCase {
  const char *name;
  std::string line;                   // "{player}" and "{unnamed}" stand for those object numbers
  // An empty list has two meanings: with no check it demands silence, and with a check it leaves
  // the messages to that check.
  std::vector<std::string> messages;  // exactly these, unless check looks at them
  std::function<void()> check = nullptr;  // fields after the line
  // Runs ahead of the line, to note an old value or to set a known starting point.
  std::function<void()> before = nullptr;
};

std::string Fill(std::string line, int player, int unnamed) {
  for (auto [key, n] : {std::pair<std::string, int>{"{player}", player}, {"{unnamed}", unnamed}}) {
    // The first occurrence of a key is replaced and later ones stay, which is enough because a
    // line or message names an object by number once.
    const size_t at = line.find(key);
    if (at != std::string::npos) line.replace(at, key.size(), std::to_string(n));
  }
  return line;
}

// The cases run in order on one scene and some build on the case before: the unknown time word
// expects the midnight set just above it, and the object named Barn is later found by that name
// and has it taken away. Moving a row can therefore break its neighbours.
TEST_F(Flight, EveryLineGivesItsMessagesAndChangesItsFields) {
  KOVScene *s = Scene();
  KOVObject *p = Player();
  KOVObjAircraft *ac = PlayerAircraft();
  KOVOptions &o = core_->options;
  // Looked up once, before the fire and smoke cases add objects, so the number keeps pointing at
  // the same object of the loaded scene throughout the table.
  const int unnamed = FirstUnnamed();
  ASSERT_GE(unnamed, 0);
  KOVObject *building = core_->objects[unnamed];
  // Six characters longer than the 79 that the dispatcher keeps of a command word.
  const std::string long_word(85, 'w');

  // The lambdas in the table capture these by reference, so they are declared ahead of it and
  // carry values from one step to the next.
  float x_before = 0.0f;
  std::vector<std::string> last;  // the messages of the line, for the checks
  KOVMemoryStats mem_before{};
  const CmdCase cases[] = {
      // Dispatcher.
      {"UnknownCommand", "xyzzy 1 2", {"xyzzy: No such command."}},
      {"CommandWordCutTo79Characters",
       long_word + " 1",
       {std::string(79, 'w') + ": No such command."}},
      {"CommandWordsIgnoreCase",
       "TIME noon",
       {"Time set to \"noon\"."},
       [&] { EXPECT_FLOAT_EQ(s->time_of_day, 43200.0f); }},
      {"TabOnlyAfterTheWordPassesNoArguments",
       "time\t7:30",
       {"Usage: time <h:m:s|day|dawn|dusk|night>"}},
      // time
      {"TimeHoursAndMinutes",
       "time 7:30",
       {"Time set to \"7:30\"."},
       [&] { EXPECT_FLOAT_EQ(s->time_of_day, 27000.0f); }},
      {"TimeAfternoon",
       "time   7:30pm",
       {"Time set to \"7:30pm\"."},
       [&] { EXPECT_FLOAT_EQ(s->time_of_day, 70200.0f); }},
      {"TimeWithSeconds",
       "time 23:59:30",
       {"Time set to \"23:59:30\"."},
       [&] { EXPECT_FLOAT_EQ(s->time_of_day, 86370.0f); }},
      {"TimeDusk",
       "time Evening",
       {"Time set to \"Evening\"."},
       [&] { EXPECT_FLOAT_EQ(s->time_of_day, 63000.0f); }},
      {"TimeDawn",
       "time dawn",
       {"Time set to \"dawn\"."},
       [&] { EXPECT_FLOAT_EQ(s->time_of_day, 23400.0f); }},
      {"TimeMidnight",
       "time midnight",
       {"Time set to \"midnight\"."},
       [&] { EXPECT_FLOAT_EQ(s->time_of_day, 0.0f); }},
      {"TimeUnknownWordChangesNothing",
       "time teatime",
       {"teatime: Invalid value."},
       [&] { EXPECT_FLOAT_EQ(s->time_of_day, 0.0f); }},
      {"TimeUsage", "time", {"Usage: time <h:m:s|day|dawn|dusk|night>"}},
      // fire and smoke
      {"FireRadiusBelowOneIsOne",
       "fire 10 20 30 0.5 3",
       {},
       [&] {
         // The loop stores the messages in last before it calls the check. A failed ASSERT in here
         // leaves the lambda only, and the table goes on.
         const std::vector<std::string> &m = last;
         ASSERT_EQ(m.size(), 1u);
         // The number cannot be known beforehand, so it is read out of the message and the whole
         // text is then rebuilt from it, which checks the wording exactly.
         const int n = CreatedNumber(m[0]);
         EXPECT_EQ(m[0], "Created fire object #" + std::to_string(n) + ".");
         // The number is proved to be an allocated object before it is used as an index.
         ASSERT_TRUE(KOVObjIsAllocated(core_->objects, core_->total_objects, n)) << m[0];
         KOVObject *fire = core_->objects[n];
         EXPECT_EQ(fire->obj_type, KOVObjTypeFire);
         EXPECT_FLOAT_EQ(fire->obj_pos[0], 10.0f);
         EXPECT_FLOAT_EQ(fire->obj_pos[1], 20.0f);
         EXPECT_FLOAT_EQ(fire->obj_pos[2], 30.0f);
         auto *fd = static_cast<KOVObjFire *>(fire->obj_data);
         ASSERT_NE(fd, nullptr);
         // The line asks for 0.5, and the radius is raised to 1 while the height of 3 passes
         // through unchanged.
         EXPECT_FLOAT_EQ(fd->radius, 1.0f);
         EXPECT_FLOAT_EQ(fd->height, 3.0f);
         // -1 refers to no object, so the fire stands by itself at the given position.
         EXPECT_EQ(fd->ref_obj_num, -1);
       }},
      {"FireWithThreeWords", "fire 0 0 0", {"0 0 0: Invalid value."}},
      {"FireUsage", "fire", {"Usage: fire <x> <y> <z> <radius> <height>"}},
      {"SmokeUsage", "smoke", {"Usage: smoke <x> <y> <z> <type> <size>"}},
      {"SmokeDarkOfSizeFour",
       "smoke 5 6 7 2 4",
       {},
       [&] {
         const std::vector<std::string> &m = last;
         ASSERT_EQ(m.size(), 1u);
         const int n = CreatedNumber(m[0]);
         EXPECT_EQ(m[0], "Created smoke object #" + std::to_string(n) + ".");
         ASSERT_TRUE(KOVObjIsAllocated(core_->objects, core_->total_objects, n)) << m[0];
         KOVObject *smoke = core_->objects[n];
         EXPECT_EQ(smoke->obj_type, KOVObjTypeSmoke);
         // A life span of 0 is expected, so the command gives the smoke object no lifetime.
         EXPECT_EQ(smoke->obj_life_span, 0u);
         auto *sd = static_cast<KOVObjSmoke *>(smoke->obj_data);
         ASSERT_NE(sd, nullptr);
         EXPECT_EQ(sd->type, KOVSmokeTypeTrail);
         // The size of 4 becomes the largest radius, and the puffs start at 1, a quarter of it.
         EXPECT_FLOAT_EQ(sd->radius_start, 1.0f);
         EXPECT_FLOAT_EQ(sd->radius_max, 4.0f);
         EXPECT_GT(sd->radius_rate, 0.0f) << "derived from the respawn interval";
         EXPECT_EQ(sd->hide_at_max, 1);
         EXPECT_EQ(sd->total_units, 5);
         EXPECT_EQ(sd->respawn_int, 1000u);
         EXPECT_EQ(sd->ref_obj_num, -1);
         // The type 2 typed in the line picks the dark smoke texture. Its number depends on the
         // textures loaded, so it is looked up by name.
         EXPECT_EQ(sd->tex_num, KOVGetTextureRefNumberByName(Scene(), "kov_smoke_dark"));
       }},
      {"SmokeWithFourWords", "smoke 1 2 3 x", {"1 2 3 x: Invalid value."}},
      // option
      {"OptionVisibilityInMiles",
       "option visibility_max=20",
       {"Option \"visibility_max\" set to \"18 miles\"."},
       [&] { EXPECT_EQ(o.visibility_max, 5); }},
      {"OptionVisibilityBeyondTheLast",
       "opt visibility_max = 40",
       {"Option \"visibility_max\" set to \"21 miles\"."},
       [&] { EXPECT_EQ(o.visibility_max, 6); }},
      {"OptionVisibilityBelowTheFirst",
       "opt visibility_max=2",
       {"Option \"visibility_max\" set to \"3 miles\"."},
       [&] { EXPECT_EQ(o.visibility_max, 0); }},
      {"OptionMillisecondsZero",
       "option explosion_frame_int=0",
       {"Option \"explosion_frame_int\" set to \"0 ms\"."},
       [&] { EXPECT_EQ(o.explosion_frame_int, 0); }},
      {"OptionMillisecondsNegative",
       "option fuel_tank_life_span=-20",
       {"Option \"fuel_tank_life_span\" set to \"0 ms\"."},
       [&] { EXPECT_EQ(o.fuel_tank_life_span, 0); }},
      {"OptionMilliseconds",
       "option Splash_Frame_Int=125",
       {"Option \"Splash_Frame_Int\" set to \"125 ms\"."},
       [&] { EXPECT_EQ(o.splash_frame_int, 125); }},
      {"OptionSwitchOff",
       "option textured_ground=off",
       {"Option \"textured_ground\" set to \"Off\"."},
       [&] { EXPECT_EQ(o.textured_ground, 0); }},
      {"OptionSwitchYes",
       "option atmosphere=yes",
       {"Option \"atmosphere\" set to \"On\"."},
       [&] { EXPECT_EQ(o.atmosphere, 1); }},
      {"OptionUnitsMetric",
       "option units=Metric",
       {"Option \"units\" set to \"METRIC_ALT_FEET\"."},
       [&] { EXPECT_EQ(o.units, KOVUnitsMetricAltFeet); }},
      {"OptionUnitsOther",
       "option units=imperial",
       {"Option \"units\" set to \"ENGLISH\"."},
       [&] { EXPECT_EQ(o.units, KOVUnitsEnglish); }},
      {"OptionShadeModel",
       "option gl_shade_model=gl_smooth",
       {"Option \"gl_shade_model\" set to \"GL_SMOOTH\"."},
       [&] { EXPECT_EQ(o.gl_shade_model, GL_SMOOTH); }},
      {"OptionPolygonOffsetAlias",
       "option gl_polygon_offset=-1.5",
       {"Option \"gl_polygon_offset\" set to \"-1.500000\"."},
       [&] { EXPECT_FLOAT_EQ(o.gl_polygon_offset_factor, -1.5f); }},
      {"OptionAccelerationHeldToOne",
       "option graphics_acceleration=1.5",
       {"Option \"graphics_acceleration\" set to \"1.000000\"."},
       [&] { EXPECT_FLOAT_EQ(o.graphics_acceleration, 1.0f); }},
      {"OptionSoundSwitch",
       "option engine_sounds=0",
       {"Option \"engine_sounds\" set to \"Off\"."},
       [&] { EXPECT_EQ(o.engine_sounds, 0); }},
      {"OptionSoundPriority",
       "option sound_priority=foreground",
       {"Option \"sound_priority\" set to \"FOREGROUND\"."},
       [&] { EXPECT_EQ(o.sound_priority, KOVSoundPriorityForeground); }},
      {"OptionFlightPhysics",
       "option flight_physics=realistic",
       {"Option \"flight_physics\" set to \"REALISTIC\"."},
       [&] { EXPECT_EQ(o.flight_physics, KOVFlightPhysicsRealistic); }},
      {"OptionUnknown", "option bogus=1", {"bogus: No such option."}},
      {"OptionWithoutValue", "option visibility_max", {"Usage: option <parameter>=<value>"}},
      {"OptionWithEmptyValue", "option visibility_max=", {"Usage: option <parameter>=<value>"}},
      // set
      {"SetRelativeX",
       "set player=x:++100",
       {"Set object \"player\" parameter \"x\" to \"++100\"."},
       [&] {
         // The position is compared with the one noted just before the line ran, because earlier
         // steps may have moved the player. The next row goes down 40 from here and so expects
         // x_before + 60.
         EXPECT_FLOAT_EQ(p->obj_pos[0], x_before + 100.0f);
         // The flight model keeps its own copy of the position, so setting the object's place has
         // to update both or the two would disagree.
         ASSERT_NE(ac->fdm, nullptr);
         EXPECT_FLOAT_EQ(static_cast<float>(ac->fdm->x), p->obj_pos[0]) << "the flight model moved";
       },
       [&] { x_before = p->obj_pos[0]; }},
      {"SetRelativeXDown",
       "set PLAYER = x:--40",
       {"Set object \"player\" parameter \"x\" to \"--40\"."},
       [&] { EXPECT_FLOAT_EQ(p->obj_pos[0], x_before + 60.0f); }},
      {"SetAbsoluteZ",
       "set player=z:3000",
       {"Set object \"player\" parameter \"z\" to \"3000\"."},
       [&] { EXPECT_FLOAT_EQ(p->obj_pos[2], 3000.0f); }},
      {"SetHeadingDownWraps",
       "set #{player}=heading:--90",
       {"Set object \"player\" parameter \"heading\" to \"--90\"."},
       [&] {
         // From heading 0, turning down 90 degrees gives -90, which is stored as 270 degrees, or
         // 1.5 pi. The bank row wraps in the same way from 370 to 10 degrees.
         EXPECT_NEAR(p->obj_dir[0], 1.5 * kPi, 1e-5);
         EXPECT_NEAR(ac->fdm->heading, 1.5 * kPi, 1e-5);
       },
       [&] { p->obj_dir[0] = 0.0f; }},
      {"SetBankAbsolute",
       "set player=bank:370",
       {"Set object \"player\" parameter \"bank\" to \"370\"."},
       [&] { EXPECT_NEAR(p->obj_dir[2], 10.0 * kPi / 180.0, 1e-5); }},
      {"SetFuelAboveTheMaximum",
       "set player=fuel:999999",
       {"Set object \"player\" parameter \"fuel\" to \"999999\"."},
       [&] { EXPECT_FLOAT_EQ(ac->fuel, ac->fuel_max); }},
      {"SetFuelNegative",
       "set player=fuel:-5",
       {"Set object \"player\" parameter \"fuel\" to \"-5\"."},
       [&] { EXPECT_FLOAT_EQ(ac->fuel, 0.0f); }},
      {"SetHitPointsAboveTheMaximum",
       "set player=hit_points:1e6",
       {"Set object \"player\" parameter \"hit_points\" to \"1e6\"."},
       [&] { EXPECT_FLOAT_EQ(p->obj_hit_points, p->obj_hit_points_max); }},
      {"SetLevelingInDegrees",
       "set player=pitch_leveling:90",
       {"Set object \"player\" parameter \"pitch_leveling\" to \"90\"."},
       [&] { EXPECT_NEAR(ac->pitch_leveling, kPi / 2.0, 1e-6); }},
      {"SetSpeedNotBelowZero",
       "set player=speed_max:-3",
       {"Set object \"player\" parameter \"speed_max\" to \"-3\"."},
       [&] { EXPECT_FLOAT_EQ(ac->speed_max, 0.0f); }},
      {"SetAirworthyState",
       "set player=air_worthy_state:out_of_control",
       {"Set object \"player\" parameter \"air_worthy_state\" to \"out_of_control\"."},
       [&] { EXPECT_EQ(ac->air_worthy_state, KOVAirworthyStateOutOfControl); }},
      {"SetAirworthyNotFlyable",
       "set player=air_worthy_state:NOT_FLYABLE",
       {"Set object \"player\" parameter \"air_worthy_state\" to \"NOT_FLYABLE\"."},
       [&] { EXPECT_EQ(ac->air_worthy_state, KOVAirworthyStateNotFlyable); }},
      {"SetAirworthyUnknownWord",
       "set player=air_worthy_state:broken",
       {"broken must be NOT_FLYABLE | OUT_OF_CONTROL | FLYABLE"},
       [&] {
         // The unknown word leaves the value that the previous row set, which shows that the
         // refusal did not touch it.
         EXPECT_EQ(ac->air_worthy_state, KOVAirworthyStateNotFlyable);
         // Put back by hand, so that the rows and tests that follow work with a flyable aircraft.
         ac->air_worthy_state = KOVAirworthyStateFlyable;
       }},
      {"SetAircraftParameterOnABuilding",
       "set Valley Hospital=speed:3",
       {"speed: No such parameter on object \"Valley Hospital\"."}},
      {"SetUnknownParameter",
       "set player=colour:red",
       {"colour: No such parameter on object \"player\"."}},
      {"SetUnnamedObjectByNumber",
       "set #{unnamed}=range:-4",
       {"Set object #{unnamed} parameter \"range\" to \"-4\"."},
       [&] { EXPECT_FLOAT_EQ(building->obj_range, 0.0f); }},
      {"SetUnknownParameterOnAnUnnamedObject",
       "set #{unnamed}=fuel:1",
       {"fuel: No such parameter on object #{unnamed}."}},
      {"SetNameThenTheObjectGoesByIt",
       "set #{unnamed}=name:Barn",
       {"Set object \"Barn\" parameter \"name\" to \"Barn\"."},
       [&] { EXPECT_EQ(Named("barn"), building); }},
      {"SetEmptyNameLeavesItUnnamed",
       "set barn=name: ",
       {"Set object #{unnamed} parameter \"name\" to \"\"."},
       [&] { EXPECT_EQ(building->obj_name, nullptr); }},
      {"SetNoSuchObject", "set nobody=x:1", {"nobody: No such object."}},
      {"SetUnallocatedNumber", "set #99999=x:1", {"#99999: No such object."}},
      {"SetWithoutParameter", "set player", {"Usage: set <object>=<parameter>:<value>"}},
      {"SetWithoutValue", "set player=x", {"Usage: set <object>=<parameter>:<value>"}},
      {"SetUsage", "set", {"Usage: set <object>=<parameter>:<value>"}},
      // mem
      {"MemParameter", "mem x=1", {"x: No such parameter."}},
      {"MemoryParameterTrimmed", "memory  cache = 5 ", {"cache: No such parameter."}},
      {"MemWithoutValue", "mem x", {"Usage: mem <parameter>=<value>"}},
      {"MemStatistics",
       "mem",
       {},
       [&] {
         const KOVMemoryStats &st = mem_before;
         const std::vector<std::string> &m = last;
         // The expected lines are formatted from the statistics themselves, since the byte counts
         // depend on the data that was loaded.
         char l1[256], l2[256];
         snprintf(l1, sizeof(l1), "T: %ld  Scn: %ld  Obj: %ld  Tex: %ld  Mdl: %ld", st.total,
                  st.scene, st.object, st.texture, st.model);
         snprintf(l2, sizeof(l2), "Objs: %i  Texs: %i  Mdls: %i", st.objects, st.textures,
                  st.models);
         EXPECT_EQ(m, (std::vector<std::string>{l1, l2}));
         // The count is of list slots, so null entries are included.
         EXPECT_EQ(st.objects, core_->total_objects);
         EXPECT_GT(st.texture, 0);
         EXPECT_GT(st.model, 0);
         EXPECT_EQ(st.total, st.scene + st.object + st.texture + st.model);
       },
       [&] {
         // The estimate as the command sees it: with the message lines empty.
         KOVMessageClearAll(s);
         // Message lines are part of the scene's estimate and Type clears them before the command
         // runs. Measuring with old lines still present would give a larger figure than the
         // command prints.
         KOVMemoryStat(core_, s, core_->objects, core_->total_objects, &mem_before);
       }},
  };

  for (const CmdCase &c : cases) {
    SCOPED_TRACE(c.name);
    if (c.before) c.before();
    // Read again for each line, so the number inserted is the player's current one.
    const int player = Scene()->player_obj_num;
    const std::vector<std::string> got = Type(Fill(c.line, player, unnamed));
    // The exact comparison is skipped only for rows that give no messages but do have a check,
    // which then looks at the texts in last.
    if (!c.messages.empty() || !c.check) {
      std::vector<std::string> want;
      for (const std::string &m : c.messages) want.push_back(Fill(m, player, unnamed));
      EXPECT_EQ(got, want) << c.line;
    }
    // Has to come before the check, which would otherwise see the messages of the previous row.
    last = got;
    if (c.check) c.check();
  }
}

TEST_F(Flight, CleanReportsTheEffectsItDeleted) {
  for (const char *line : {"clean all", "clean", "CLEAN All"}) {
    SCOPED_TRACE(line);
    // The effects are counted around the command instead of being created here, so the test holds
    // however many fires and smokes earlier tests left, including none.
    const int before = CountOfType(KOVObjTypeFire) + CountOfType(KOVObjTypeSmoke) +
                       CountOfType(KOVObjTypeExplosion);
    const std::vector<std::string> m = Type(line);
    const int after = CountOfType(KOVObjTypeFire) + CountOfType(KOVObjTypeSmoke) +
                      CountOfType(KOVObjTypeExplosion);
    const int n = before - after;
    ASSERT_EQ(m.size(), 1u);
    // The singular is used for exactly 1; a count of 0 takes the plural.
    EXPECT_EQ(m[0], std::to_string(n) + (n == 1 ? " object deleted." : " objects deleted."));
  }
}

// A value that is not a finite number (or lies beyond what a float holds) is
// refused with the command's error line, and nothing changes: no object moves
// or turns, no field or option takes it, no fire or smoke is made.
TEST_F(Flight, ValuesThatAreNotFiniteAreRefusedAndChangeNothing) {
  struct Case {
    const char *line;
    const char *message;
    // This matters for the relative step of 3e38: the number itself fits in a float, but added to
    // a player already at 3e38 it gives 6e38, beyond the float limit of about 3.4e38. The sum has
    // to be checked, not just the typed number.
    float player_x = 0.0f;  // where the player stands before the line
  } const cases[] = {
      {"set player=x:nan", "nan: Invalid value."},
      {"set player=y:inf", "inf: Invalid value."},
      {"set player=z:-Infinity", "-Infinity: Invalid value."},
      {"set player=x:1e39", "1e39: Invalid value."},
      {"set player=x:++nan", "++nan: Invalid value."},
      {"set player=x:--inf", "--inf: Invalid value."},
      {"set player=x:++3e38", "++3e38: Invalid value.", 3e38f},
      {"set player=heading:nan", "nan: Invalid value."},
      {"set player=bank:++inf", "++inf: Invalid value."},
      {"set player=pitch:1e300", "1e300: Invalid value."},
      {"set player=range:nan", "nan: Invalid value."},
      {"set player=hit_points_max:inf", "inf: Invalid value."},
      {"set player=fuel:nan", "nan: Invalid value."},
      {"set player=speed_max:inf", "inf: Invalid value."},
      {"set player=stall_coeff:-inf", "-inf: Invalid value."},
      {"set player=pitch_leveling:1e41", "1e41: Invalid value."},
      {"fire nan 0 0 1 1", "nan 0 0 1 1: Invalid value."},
      {"fire 0 0 0 inf 3", "0 0 0 inf 3: Invalid value."},
      {"smoke 0 0 1e39 1 1", "0 0 1e39 1 1: Invalid value."},
      {"smoke 0 0 0 1 nan", "0 0 0 1 nan: Invalid value."},
      {"option gl_polygon_offset=nan", "nan: Invalid value."},
      {"option graphics_acceleration=inf", "inf: Invalid value."},
      {"option visibility_max=nan", "nan: Invalid value."},
      {"option explosion_frame_int=inf", "inf: Invalid value."},
      {"opt damage_resistance_coeff=-inf", "-inf: Invalid value."},
      {"time nan", "nan: Invalid value."},
  };
  KOVObject *p = Player();
  for (const Case &c : cases) {
    SCOPED_TRACE(c.line);
    // Set before the copies are taken, so the starting position is part of what must stay the
    // same.
    p->obj_pos[0] = c.player_x;
    const KOVObject object = *p;
    // A shallow copy: the pointers in the record are compared, but not what they point to, such as
    // the flight model.
    const KOVObjAircraft aircraft = *PlayerAircraft();
    const KOVOptions options = core_->options;
    const float time_of_day = Scene()->time_of_day;
    const int effects = CountOfType(KOVObjTypeFire) + CountOfType(KOVObjTypeSmoke);

    EXPECT_EQ(Type(c.line), std::vector<std::string>{c.message});

    // Comparing the whole records as bytes catches a change in any of their fields without naming
    // them, and it also works if a field holds NaN, which compares unequal to itself.
    EXPECT_EQ(memcmp(p, &object, sizeof(object)), 0) << "the player's object changed";
    EXPECT_EQ(memcmp(PlayerAircraft(), &aircraft, sizeof(aircraft)), 0)
        << "the player's aircraft changed";
    EXPECT_EQ(memcmp(&core_->options, &options, sizeof(options)), 0) << "an option changed";
    EXPECT_EQ(Scene()->time_of_day, time_of_day);
    EXPECT_EQ(CountOfType(KOVObjTypeFire) + CountOfType(KOVObjTypeSmoke), effects);
  }
  // The scene is shared by the suite, and the last rows leave the player at 0 only by the default
  // of player_x; this states it outright.
  p->obj_pos[0] = 0.0f;
}

TEST_F(Flight, CancelledPromptAndMissingCoreDoNothing) {
  KOVMessageClearAll(Scene());
  // A null text is how a cancelled prompt reaches the callback. The second call has text but no
  // core to act on.
  KOVCmdTextInputCB(nullptr, core_);
  KOVCmdTextInputCB("time noon", nullptr);
  for (int i = 0; i < Scene()->total_message_lines; i++)
    EXPECT_EQ(Scene()->message_lines[i], nullptr);
}

TEST_F(Flight, WithoutVerboseFlagCommandsActSilently) {
  KOVMessageClearAll(Scene());
  // The final argument is the verbose flag. The time still changes to 12 x 3600 = 43200 seconds,
  // and the unknown option gives no error line.
  KOVCmdTime(core_, "noon", 0);
  KOVCmdOption(core_, "bogus=1", 0);
  EXPECT_FLOAT_EQ(Scene()->time_of_day, 43200.0f);
  for (int i = 0; i < Scene()->total_message_lines; i++)
    EXPECT_EQ(Scene()->message_lines[i], nullptr);
}

// Without a flight every command does nothing visible (and changes nothing
// of a scene).
TEST(ConsoleWithoutScene, EveryCommandIsQuiet) {
  // Zero-initialised, so the scene pointer is null and the object list is empty: a core without a
  // flight.
  KOVCore core{};
  KOVOptionsSetDefaults(&core.options);
  for (const char *line : {"clean all", "fire 0 0 0 5 5", "smoke 0 0 0 1 1", "time noon", "mem",
                           "set player=x:1", "xyzzy", "option units=metric"}) {
    SCOPED_TRACE(line);
    KOVCmdTextInputCB(line, &core);
    // The fire and smoke lines would raise this count if they made objects without a scene.
    EXPECT_EQ(core.total_objects, 0);
  }
  // Options live in the core and still change.
  EXPECT_EQ(core.options.units, KOVUnitsMetricAltFeet);
}

TEST(ConsoleTable, CommandsInSearchOrderEndedByAnEmptyRow) {
  // Names are compared in table order, so a new command or alias has to be entered here at the
  // place where it stands in the table.
  const std::vector<std::string> want = {"clean", "fire", "memory", "mem", "option",
                                         "opt",   "set",  "smoke",  "time"};
  std::vector<std::string> got;
  const KOVCommandEntry *e = KOVCmdTable;
  // The end is recognised by a null or an empty name, and e stays on that row for the last check,
  // which wants it to have no function.
  for (; e->command != nullptr && *e->command != '\0'; e++) {
    got.push_back(e->command);
    EXPECT_NE(e->func, nullptr);
    EXPECT_EQ(e->reserved1, nullptr);
    EXPECT_EQ(e->reserved2, nullptr);
  }
  EXPECT_EQ(got, want);
  EXPECT_EQ(e->func, nullptr);
}

// ---- Memory estimate ----------------------------------------------------------------------

TEST(MemoryStat, ItemEstimates) {
  EXPECT_EQ(KOVMemoryStatTexture(nullptr), 0);
  EXPECT_EQ(KOVMemoryStatSoundSource(nullptr), 0);

  // Texts count by length without the terminating zero: "sky" is 3 and "sky.tga" is 7. The arrays
  // are writable because the record's fields take char pointers.
  char name[] = "sky", file[] = "sky.tga";
  MOXTexture t2{name, file, 1.0f, nullptr, 2, 64, 64, 2};
  // 3 + 7 + 8 x 2 + 48, plus 2 x 4 + 64 x 64.
  EXPECT_EQ(KOVMemoryStatTexture(&t2), 74 + 8 + 4096);
  // Null names add nothing, so what remains ahead of the pixels is one 8-byte slot and the fixed
  // 48.
  MOXTexture t1{nullptr, nullptr, 1.0f, nullptr, 1, 32, 32, 1};
  // 8 + 48, plus 1 x 32 x 4.
  EXPECT_EQ(KOVMemoryStatTexture(&t1), 56 + 128);

  char sname[] = "engine", near_file[] = "e.wav", far_file[] = "far.wav";
  KOVSoundSource src{};
  src.name = sname;
  src.sample_file = near_file;
  src.sample_file_far = far_file;
  // 64 for the record, then 6 for "engine", 5 for "e.wav" and 7 for "far.wav", 82 in total.
  EXPECT_EQ(KOVMemoryStatSoundSource(&src), 64 + 6 + 5 + 7);
}

TEST(MemoryStat, SceneObjectsModelsAndTexturesAddUp) {
  SceneText st;
  KOVScene *scene = st.scene;
  char title[] = "Test";
  // The title, model and texture lists point at local variables of this test, so they are taken
  // out of the scene again at the end.
  scene->title = title;
  // Unlike the title, this line is a heap copy and stays in the scene when the test lets go of the
  // rest.
  st.scene->message_lines[5] = strdup("hello");  // 5 + 8, the empty slots 8 each
  KOVCameraRefTitleSet(scene, "spot");           // 4

  char mfile[] = "a.3d", mname[] = "body";
  KOVVisualModel model{};
  model.file_name = mfile;
  model.model_name = mname;
  model.mem_used = 1000;
  // The empty second slot still counts: total_visual_models is 2, so the models figure is 2 and
  // the scene is charged two pointers of 8, though just one model adds its own bytes.
  KOVVisualModel *models[2] = {&model, nullptr};
  scene->visual_models = models;
  scene->total_visual_models = 2;

  MOXTexture tex{nullptr, nullptr, 1.0f, nullptr, 1, 2, 2, 2};  // 56 + 4 + 4
  MOXTexture *textures[1] = {&tex};
  scene->textures = textures;
  scene->total_textures = 1;

  KOVObjAircraft aircraft{};
  KOVObjHoist hoist{};
  hoist.total_occupants = 2;
  aircraft.hoist = &hoist;
  // The rotor count is set with no rotors behind it, as is the light count of the object below, so
  // the estimate must work from the counts and not follow those pointers.
  aircraft.total_rotors = 1;
  KOVObject heli{};
  heli.obj_type = KOVObjTypeAircraft;
  char hname[] = "heli";
  heli.obj_name = hname;
  heli.obj_data = &aircraft;
  heli.total_obj_lights = 2;
  KOVObject *objects[3] = {&heli, nullptr, nullptr};

  KOVCore core{};
  KOVMemoryStats stats{};
  // An old value is planted in the total, so the call has to replace it and not add to it.
  stats.total = -1;
  KOVMemoryStat(&core, scene, objects, 3, &stats);

  // 4 for "a.3d", 4 for "body", the 1000 that the model reports as its own use and 48 for the
  // record, 1056 in all.
  EXPECT_EQ(stats.model, 4 + 4 + 1000 + 48);
  EXPECT_EQ(stats.models, 2);
  EXPECT_EQ(stats.texture, 64);
  EXPECT_EQ(stats.textures, 1);
  // 1000 + 4 + 8 x 2 models, 8 x 1 texture, lines 5 x 8 + 13, title 4, 8.
  EXPECT_EQ(stats.scene, 1000 + 4 + 16 + 8 + 53 + 4 + 8);
  // 3 slots; heli 208 + 4 + 2 x 120; aircraft 440 + 112 + 248 + 2 x 4.
  EXPECT_EQ(stats.object, 24 + 452 + 808);
  EXPECT_EQ(stats.objects, 3);
  EXPECT_EQ(stats.total, stats.model + stats.texture + stats.scene + stats.object);

  // Taken out before the scene is torn down, which would otherwise be left holding addresses of
  // variables on this test's stack.
  scene->title = nullptr;
  scene->visual_models = nullptr;
  scene->textures = nullptr;
  KOVMemoryStat(nullptr, scene, objects, 3, &stats);  // nothing without a core
  // The statistics still hold the 3 from the first call, so a call without a core returns without
  // clearing or filling them.
  EXPECT_EQ(stats.objects, 3);
}

}  // namespace
}  // namespace periphery
