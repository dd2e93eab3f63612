// The in-flight keys on a fixed scene: each key's change of the scene, the
// player's aircraft or the options, and the message it shows. The ground
// below the aircraft is answered from a table (tests/sim/sim_fakes.h); the
// key repeat switch, the game controller and the sound calls are recorded
// (tests/sim/keys_fakes.h). No display is needed.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "core/clock.h"
#include "core/console.h"
#include "core/core.h"
#include "core/message.h"
#include "core/pass.h"
#include "gw/gw.h"
#include "menu/menu.h"
#include "menu/textinput.h"
#include "sim/control.h"
#include "sim/keys.h"
#include "sim/mission.h"
#include "sim/sim.h"
#include "tests/sim/keys_fakes.h"
#include "tests/sim/sim_fakes.h"
#include "tests/sim/sim_fixture.h"
#include "world/aircraft.h"
#include "world/object.h"
#include "world/scene.h"
#include "world/weather.h"

namespace {

// The number of message slots the scene is given. Message() reads the last of them, index 5, as
// the newest line, so the size of the array, total_message_lines and that index all depend on this
// constant.
constexpr int kMessageSlots = 6;
// The ASCII code of Escape. KOVKey takes character codes and the named GWKey constants through the
// same parameter, so a plain number serves here.
constexpr int kEscape = 27;

// The scene every case starts from: the player's helicopter "Rescue 1"
// (slot 0, landed at 100, 200, engine off, no gear, rope in), a helipad
// (slot 1, not a camera target), a static object "Hangar" (slot 2), a smoke
// effect (slot 3, not a target) and an unnamed human (slot 4); free flight
// over the scenery "Kovrane Bay" at 10:00, camera in the cockpit.
class KeyScene {
 public:
  // The order of creation fixes the slot numbers: player 0, helipad 1, hangar 2, smoke 3, human 4.
  // Many cases use these as literals, such as camera_target = 2 or the title "Object #4", so a new
  // object belongs after the human. The display is made before the text input, which is built on
  // it.
  KeyScene() {
    KOVCore *core = f.core;
    // Zeroed memory means that no modifier key is held until a case sets one. The destructor
    // releases it with free, so it has to come from the malloc family.
    display = static_cast<GWDisplay *>(calloc(1, sizeof(GWDisplay)));
    core->display = display;
    core->text_input = KOVTextInputNew(display, nullptr);
    KOVScene *scene = f.scene;
    // Every slot starts as null, which Message() turns into "". A case can therefore expect "" to
    // show that its key posted no message.
    scene->message_lines = static_cast<char **>(calloc(kMessageSlots, sizeof(char *)));
    scene->total_message_lines = kMessageSlots;
    // A heap copy rather than the literal itself, since the destructor passes the title to free.
    // The object names below are copied too, and one camera case frees the player's name itself.
    scene->title = strdup("Kovrane Bay");
    scene->time_of_day = 36000.0f;
    scene->camera_ref = KOVCameraRefCockpit;

    player = f.NewAircraft(100.0f, 200.0f, 0.0f, false);
    f.Obj(player)->obj_name = strdup("Rescue 1");
    // The scene knows its player twice, by slot number and by pointer. Cases that remove or swap
    // the player may change the pointer alone or both, so check which one a case touches before
    // copying it.
    scene->player_obj_num = player;
    scene->player_obj = f.Obj(player);
    helipad = f.New(KOVObjTypeHelipad);
    hangar = f.New(KOVObjTypeStatic);
    f.Obj(hangar)->obj_name = strdup("Hangar");
    smoke = f.New(KOVObjTypeSmoke);
    human = f.New(KOVObjTypeHuman);
  }
  // The body runs before the members are destroyed, so the core and scene owned by f are still
  // there. It releases what the constructor and the Add helpers hung on them and nulls each
  // pointer, so that f's own teardown finds none that is already freed.
  ~KeyScene() {
    KOVCore *core = f.core;
    // The text input goes before the display it was created with, which is freed three lines
    // further down.
    KOVTextInputDelete(core->text_input);
    core->text_input = nullptr;
    core->display = nullptr;
    free(display);
    if (core->mission != nullptr) KOVMissionDelete(core->mission);
    core->mission = nullptr;
    KOVWeatherPresetsShutdown(core->weather_presets);
    core->weather_presets = nullptr;
    // Runs zero times unless a test has put a menu on the core, as the weather preset test does.
    // The menus go first and then the array that holds them, which that test allocates with
    // calloc.
    for (int i = 0; i < core->total_menus; i++) KOVMenuDelete(core->menus[i]);
    free(core->menus);
    core->menus = nullptr;
    core->total_menus = 0;
    // The lines are cleared while the slot array still exists. Freeing the array first would lose
    // the message strings its slots point to, and setting the count to 0 afterwards keeps later
    // code from indexing it.
    KOVMessageClearAll(f.scene);
    free(f.scene->message_lines);
    f.scene->message_lines = nullptr;
    f.scene->total_message_lines = 0;
    KOVCameraRefTitleSet(f.scene, nullptr);
    KOVBannerMessageAppend(f.scene, nullptr);
    free(f.scene->title);
    f.scene->title = nullptr;
  }

  // A press and a release with the modifiers held.
  void Press(GWKeyCode key, int ctrl = 0, int shift = 0) {
    // KOVKey has no modifier parameters and finds them on the display, so they are set there
    // before the call. Alt is left alone: a test that wants it held sets alt_key_state itself, and
    // it stays set across calls of Press.
    display->ctrl_key_state = ctrl;
    display->shift_key_state = shift;
    // Both events see the same modifiers. One Press therefore leaves two records in gctl_keys for
    // a key that is passed on, and the pair 0, 1 in auto_repeat for a key that switches the
    // repeat. Tests that must look between the two events call KOVKey directly.
    KOVKey(f.core, key, 1, 1000);
    KOVKey(f.core, key, 0, 1100);
    // Released again so that the next Press, or a direct KOVKey call in the same test, does not
    // inherit Ctrl or Shift.
    display->ctrl_key_state = display->shift_key_state = 0;
  }

  // The newest message line, "" for none.
  std::string Message() const {
    // Null becomes "", so a missing line and an empty one look the same to a case.
    const char *m = f.scene->message_lines[kMessageSlots - 1];
    return m != nullptr ? m : "";
  }
  std::string Title() const {
    return f.scene->camera_title != nullptr ? f.scene->camera_title : "";
  }

  // Looked up by the slot saved at construction and not through scene->player_obj, so it still
  // reaches the helicopter after a case has nulled or redirected that pointer.
  KOVObject *Player() { return f.Obj(player); }
  KOVObjAircraft *Ac() { return f.Aircraft(player); }
  // The cast holds because this slot was created as KOVObjTypeHelipad; obj_data has another type
  // behind it for other kinds of object.
  KOVObjHelipad *Pad() { return static_cast<KOVObjHelipad *>(f.Obj(helipad)->obj_data); }
  // Returns the fixture's own scene and not core->scene. Tests that set core->scene to null can
  // still inspect the scene through this, and use it to put the pointer back at the end.
  KOVScene *S() { return f.scene; }
  KOVCore *C() { return f.core; }
  KOVOptions &O() { return f.core->options; }

  // `deployments` is a bit mask of what the hoist offers and `cur` is the one selected, with 0 for
  // none. 0x7 offers basket, diver and hook; 0x5 lacks the diver, so a step from the basket lands
  // on the hook. The zeroed block leaves rope_cur at 0, meaning rope in; callers set it through
  // the returned pointer to put the rope out. The aircraft holds the hoist from here on.
  KOVObjHoist *AddHoist(std::uint32_t deployments, int cur) {
    auto *h = static_cast<KOVObjHoist *>(calloc(1, sizeof(KOVObjHoist)));
    h->deployments = deployments;
    h->cur_deployment = cur;
    Ac()->hoist = h;
    return h;
  }
  // Appends to the aircraft's parts. The scene starts with none that the cases rely on, so they
  // find the first door they add at parts[0].
  KOVObjPart *AddDoor() { return KOVObjDoorRescueNew(S(), &Ac()->parts, &Ac()->total_parts); }
  void AddLight(std::uint64_t flags) {
    // The flags are assigned, not added, so the light has exactly the kind asked for: 0 for an
    // ordinary light, the strobe flag or the spot flag for the others.
    KOVObjLight *l = KOVObjLightNew(S(), &Player()->obj_lights, &Player()->total_obj_lights);
    l->flags = flags;
  }
  void AddTank(float fuel, float fuel_max, bool mounted) {
    // Unlike the door and light constructors, this one returns an index. The tank is fetched from
    // the array after the call, because the call is given the array's address and may replace it.
    const int n = KOVObjExternalFuelTankNew(S(), &Ac()->fuel_tanks, &Ac()->total_fuel_tanks);
    KOVObjExternalFuelTank *t = Ac()->fuel_tanks[n];
    t->fuel = fuel;
    t->fuel_max = fuel_max;
    t->flags = mounted ? KOVExternalFuelTankFlagMounted : 0;
  }
  void AddWayPoints(int n) {
    // All the way points are alike, because the way point key is judged by the index it selects
    // and by how many there are, not by where they lie.
    for (int i = 0; i < n; i++)
      KOVObjInterceptNew(S(), &Ac()->intercepts, &Ac()->total_intercepts, 0, 0, 0, 0, 10, 1,
                         nullptr);
  }
  void AddWeather(const std::vector<const char *> &names) {
    // The list is filled by hand after the initialisation, so a case decides the exact names. A
    // null name stays null, for the preset without a name, and an empty vector gives a list that
    // exists but has no entries. That differs from having no list at all, and the edge cases cover
    // both.
    C()->weather_presets = KOVWeatherPresetsInit(C());
    KOVWeatherPresets *p = C()->weather_presets;
    p->entries = static_cast<KOVWeatherEntry **>(calloc(names.size(), sizeof(KOVWeatherEntry *)));
    p->total_entries = static_cast<int>(names.size());
    for (size_t i = 0; i < names.size(); i++) {
      p->entries[i] = static_cast<KOVWeatherEntry *>(calloc(1, sizeof(KOVWeatherEntry)));
      p->entries[i]->name = names[i] != nullptr ? strdup(names[i]) : nullptr;
    }
  }
  void AddMission(int state, const char *title) {
    C()->mission = KOVMissionNew();
    // The state is a plain int, so a case can set a value that is none of the known ones. The
    // title is copied because the mission is later deleted with its contents; null leaves the
    // mission untitled.
    C()->mission->state = state;
    C()->mission->title = title != nullptr ? strdup(title) : nullptr;
  }
  // The player sits on the helipad with these flags, as the view below shows.
  void OnHelipad(std::uint32_t flags) {
    // Two things are needed before the helipad keys find a pad: the flags say what it offers, and
    // the table says that it lies under the player. Neither object is moved, since the answer
    // comes from the table and not from their positions.
    Pad()->flags = flags;
    simfakes::ground_view.hits[player] = {helipad};
  }

  // Declared first, so it is built before the constructor body needs the core and scene, and
  // destroyed after the scopes below. Members go in reverse order: recording ends, then the ground
  // table, then the flight.
  simtest::Flight f;
  GWDisplay *display;
  int player, helipad, hangar, smoke, human;
  simfakes::Scope ground;
  // Holds recording on for the life of the scene and starts it with an empty record, which is the
  // global keyfakes::calls and not this member. As the record is shared, two KeyScenes must not be
  // alive at once: the second would wipe the first one's calls and switch recording off when it
  // ended.
  keyfakes::KeyScope calls;
};

// One row: a fixed scene changed by `setup`, one key with modifiers, what
// `check` expects of the state, and the newest message afterwards (null:
// `check` looks at the message itself).
struct KeyCase {
  const char *name;
  // May be empty, as may `check`; RunCases tests both before calling them. They are std::function
  // so that rows can capture helper lambdas of their test by reference.
  std::function<void(KeyScene &)> setup;
  GWKeyCode key;
  int ctrl, shift;
  std::function<void(KeyScene &)> check;
  // An empty string demands that no message was shown, while null skips the comparison. The
  // pointer is not copied, so a row using c_str() needs its std::string to live until RunCases
  // returns.
  const char *message;
};

void RunCases(const std::vector<KeyCase> &cases) {
  for (const KeyCase &c : cases) {
    SCOPED_TRACE(c.name);
    // A new scene for each row, so rows can be added or reordered freely. This covers the scene,
    // the core and the call record, but not plain globals such as time_compression, which the
    // tests using them put back themselves.
    KeyScene k;
    if (c.setup) c.setup(k);
    // The release has been handled too by the time `check` runs, so a row sees the state after the
    // whole keystroke.
    k.Press(c.key, c.ctrl, c.shift);
    if (c.check) c.check(k);
    if (c.message != nullptr) {
      EXPECT_EQ(k.Message(), c.message);
    }
  }
}

// Marks a row that uses the scene as built. An empty std::function would do the same; this reads
// better in the tables.
const auto kNothing = [](KeyScene &) {};

// F3 outside the spot view switches to it with the player as target; pressed again in the spot
// view it steps to the next object, and with Shift to the previous. Helipad and smoke are passed
// over, so the forward cycle over the slots is 0, 2, 4 and back to 0.
TEST(InFlightKeys, CameraKeysSetModeTargetAndTitle) {
  RunCases({
      {"F2 from the spot view titles the cockpit",
       [](KeyScene &k) {
         // Starting on the hangar in another view shows that F2 resets the target as well as the
         // mode. A start in the cockpit could not, as the next row, which expects no title, makes
         // clear.
         k.S()->camera_ref = KOVCameraRefSpot;
         k.S()->camera_target = 2;
       },
       GWKeyF2, 0, 0,
       [](KeyScene &k) {
         EXPECT_EQ(k.S()->camera_ref, KOVCameraRefCockpit);
         EXPECT_EQ(k.S()->camera_target, k.player);
         EXPECT_EQ(k.Title(), "Cockpit");
       },
       ""},
      {"F2 in the cockpit already sets no title", kNothing, GWKeyF2, 0, 0,
       [](KeyScene &k) { EXPECT_EQ(k.Title(), ""); }, ""},
      {"F3 first press: spot on the player, titled by its name", kNothing, GWKeyF3, 0, 0,
       [](KeyScene &k) {
         EXPECT_EQ(k.S()->camera_ref, KOVCameraRefSpot);
         EXPECT_EQ(k.S()->camera_target, k.player);
         EXPECT_EQ(k.Title(), "Rescue 1");
       },
       ""},
      {"F3 first press on an unnamed player: Object #n",
       [](KeyScene &k) {
         // The constructor's copy has to be freed before the pointer is dropped. Without a name
         // the title falls back to "Object #" and the slot number, here 0.
         free(k.Player()->obj_name);
         k.Player()->obj_name = nullptr;
       },
       GWKeyF3, 0, 0, [](KeyScene &k) { EXPECT_EQ(k.Title(), "Object #0"); }, ""},
      {"F3 again skips the helipad to the hangar",
       [](KeyScene &k) {
         // The view is already the spot view, so F3 steps on instead of starting at the player.
         // From slot 0 the next is the helipad in slot 1, which is no target, so the search goes
         // on to slot 2.
         k.S()->camera_ref = KOVCameraRefSpot;
         k.S()->camera_target = 0;
       },
       GWKeyF3, 0, 0,
       [](KeyScene &k) {
         EXPECT_EQ(k.S()->camera_target, k.hangar);
         EXPECT_EQ(k.Title(), "Hangar");
       },
       ""},
      {"F3 again skips the smoke to the unnamed human",
       [](KeyScene &k) {
         k.S()->camera_ref = KOVCameraRefSpot;
         k.S()->camera_target = 2;
       },
       GWKeyF3, 0, 0,
       [](KeyScene &k) {
         EXPECT_EQ(k.S()->camera_target, k.human);
         EXPECT_EQ(k.Title(), "Object #4");
       },
       ""},
      {"F3 past the last target wraps to the player",
       [](KeyScene &k) {
         k.S()->camera_ref = KOVCameraRefSpot;
         // Slot 4 is the last object, so the forward search starts again at slot 0.
         k.S()->camera_target = 4;
       },
       GWKeyF3, 0, 0,
       [](KeyScene &k) {
         EXPECT_EQ(k.S()->camera_target, k.player);
         EXPECT_EQ(k.Title(), "Rescue 1");
       },
       ""},
      {"Shift+F3 from the player wraps back to the last target",
       [](KeyScene &k) {
         // The same wrap in the other direction: the slot before 0 is taken to be the last one, 4,
         // which is a valid target at once.
         k.S()->camera_ref = KOVCameraRefSpot;
         k.S()->camera_target = 0;
       },
       GWKeyF3, 0, 1, [](KeyScene &k) { EXPECT_EQ(k.S()->camera_target, k.human); }, ""},
      {"F4: tower on the player, titled", [](KeyScene &k) { k.S()->camera_target = 2; }, GWKeyF4, 0,
       0,
       [](KeyScene &k) {
         EXPECT_EQ(k.S()->camera_ref, KOVCameraRefTower);
         EXPECT_EQ(k.S()->camera_target, k.player);
         EXPECT_EQ(k.Title(), "Tower");
       },
       ""},
      {"F5: hoist view, titled", kNothing, GWKeyF5, 0, 0,
       [](KeyScene &k) {
         EXPECT_EQ(k.S()->camera_ref, KOVCameraRefHoist);
         EXPECT_EQ(k.Title(), "Hoist");
       },
       ""},
      {"m: map centred on the player, raised to 1000 m, titled by the scenery", kNothing, 'm', 0, 0,
       [](KeyScene &k) {
         EXPECT_EQ(k.S()->camera_ref, KOVCameraRefMap);
         // The map looks at a place and not at an object, hence -1. The place is copied from the
         // player's position, 100 and 200, while the height has a floor of 1000 m.
         EXPECT_EQ(k.S()->camera_target, -1);
         EXPECT_FLOAT_EQ(k.S()->map_view_pos[0], 100.0f);
         EXPECT_FLOAT_EQ(k.S()->map_view_pos[1], 200.0f);
         EXPECT_FLOAT_EQ(k.S()->map_view_pos[2], 1000.0f);
         EXPECT_EQ(k.Title(), "Kovrane Bay");
       },
       ""},
      {"M keeps a higher map view and takes the mission's title",
       [](KeyScene &k) {
         // Above the floor of 1000 m, so the key has to leave it as it is. With a mission present
         // its title takes the place of the scenery's; the row after this shows that an empty
         // mission title does not fall back to the scenery name.
         k.S()->map_view_pos[2] = 3000.0f;
         k.AddMission(KOVMissionStateInProgress, "Ferry Run");
       },
       'M', 0, 1,
       [](KeyScene &k) {
         EXPECT_FLOAT_EQ(k.S()->map_view_pos[2], 3000.0f);
         EXPECT_EQ(k.Title(), "Ferry Run");
       },
       ""},
      {"m with an empty mission title sets no title",
       [](KeyScene &k) { k.AddMission(KOVMissionStateInProgress, ""); }, 'm', 0, 0,
       [](KeyScene &k) { EXPECT_EQ(k.Title(), ""); }, ""},
      {"BackSpace in the cockpit looks ahead again",
       [](KeyScene &k) {
         k.S()->cockpit_view_dir[0] = 1.0f;
         k.S()->cockpit_view_dir[1] = 0.3f;
       },
       GWKeyBackSpace, 0, 0,
       [](KeyScene &k) {
         EXPECT_EQ(k.S()->cockpit_view_dir[0], 0.0f);
         EXPECT_EQ(k.S()->cockpit_view_dir[1], 0.0f);
       },
       ""},
      {"BackSpace in the spot view: 10 m behind and above",
       [](KeyScene &k) {
         k.S()->camera_ref = KOVCameraRefSpot;
         k.S()->spot_view_dist = 80.0f;
       },
       GWKeyBackSpace, 0, 0,
       [](KeyScene &k) {
         EXPECT_FLOAT_EQ(k.S()->spot_view_dist, 10.0f);
         EXPECT_FLOAT_EQ(k.S()->spot_view_dir[0], 3.1415927f);
         // In radians, 9 degrees short of a full turn: 351 * pi / 180 = 6.1261. The value above it
         // is pi, half a turn, which puts the camera behind the aircraft.
         EXPECT_FLOAT_EQ(k.S()->spot_view_dir[1], 6.1261058f);
         EXPECT_FLOAT_EQ(k.S()->spot_view_dir[2], 0.0f);
       },
       ""},
      {"BackSpace in the hoist view: as the spot view",
       [](KeyScene &k) { k.S()->camera_ref = KOVCameraRefHoist; }, GWKeyBackSpace, 0, 0,
       [](KeyScene &k) {
         EXPECT_FLOAT_EQ(k.S()->hoist_view_dist, 10.0f);
         EXPECT_FLOAT_EQ(k.S()->hoist_view_dir[1], 6.1261058f);
       },
       ""},
  });
}

TEST(InFlightKeys, SpotCycleWithOnlyThePlayerComesBackToIt) {
  KeyScene k;
  // Leaves the player as the one object to cycle through, which makes its own slot both the start
  // and the sole match of the search.
  for (int n : {k.helipad, k.hangar, k.smoke, k.human}) k.f.Delete(n);
  k.S()->camera_ref = KOVCameraRefSpot;
  k.S()->camera_target = k.player;
  // Forward, back and forward again: each search has to go round, come back to its starting slot
  // and stop there, with the title set anew each time.
  for (int shift : {0, 1, 0}) {
    k.Press(GWKeyF3, 0, shift);
    EXPECT_EQ(k.S()->camera_target, k.player);
    EXPECT_EQ(k.Title(), "Rescue 1");
  }
}

TEST(InFlightKeys, SpotCycleFindingNothingLeavesTheTargetMeaningThePlayer) {
  KeyScene k;
  // What remains is the helipad, which is no camera target. The player's pointer and number are
  // cleared along with its object, so that the key does not follow a pointer to something deleted.
  for (int n : {k.player, k.hangar, k.smoke, k.human}) k.f.Delete(n);
  k.S()->player_obj = nullptr;
  k.S()->player_obj_num = -1;
  k.S()->camera_ref = KOVCameraRefSpot;
  k.S()->camera_target = k.helipad;
  k.Press(GWKeyF3);
  // A fruitless forward search leaves -1, and the backward one below leaves total_objects. Both
  // lie outside the range of valid slots, so neither picks out an object by accident.
  EXPECT_EQ(k.S()->camera_target, -1);
  // Put back on an existing object, since the search before it moved the target out of range and
  // the backward search is meant to start from the same place.
  k.S()->camera_target = k.helipad;
  k.Press(GWKeyF3, 0, 1);
  EXPECT_EQ(k.S()->camera_target, k.C()->total_objects);
  EXPECT_EQ(k.Title(), "");
}

// Escape undoes one thing per press, in a fixed order: the help page, then the messages, then the
// camera title, and with none of these left it opens the question about quitting. The rows set up
// two layers where they can and check that the lower one survives.
TEST(InFlightKeys, PromptsHelpAndEscape) {
  RunCases({
      {"' asks for a message", kNothing, '\'', 0, 0,
       [](KeyScene &k) {
         KOVTextInput *p = k.C()->text_input;
         EXPECT_STREQ(p->label, "Message");
         EXPECT_EQ(p->value, nullptr);
         EXPECT_EQ(p->func, &KOVTextInputCBSendMessage);
         EXPECT_EQ(p->client_data, k.C());
       },
       ""},
      {"/ asks for a command", kNothing, '/', 0, 0,
       [](KeyScene &k) {
         EXPECT_STREQ(k.C()->text_input->label, "Command");
         EXPECT_EQ(k.C()->text_input->func, &KOVCmdTextInputCB);
       },
       ""},
      {"Escape first closes the help page",
       [](KeyScene &k) {
         // The help page and a message are both present, so the row shows which of them goes
         // first: the page closes and "kept" stays.
         k.C()->help_page = 2;
         KOVMessageAdd(k.S(), "kept");
         k.S()->message_until = 5;
       },
       kEscape, 0, 0,
       [](KeyScene &k) {
         EXPECT_EQ(k.C()->help_page, 0);
         // No callback means that no prompt was opened, so the key did not fall through to the
         // question about quitting.
         EXPECT_EQ(k.C()->text_input->func, nullptr);
       },
       "kept"},
      {"Escape then clears the messages",
       [](KeyScene &k) {
         KOVMessageAdd(k.S(), "gone");
         k.S()->message_until = 5;
         KOVCameraRefTitleSet(k.S(), "Tower");
       },
       kEscape, 0, 0,
       [](KeyScene &k) {
         EXPECT_EQ(k.S()->message_until, 0u);
         // The title was set along with the message and has to outlast this press; the next row
         // clears it with a press of its own.
         EXPECT_EQ(k.Title(), "Tower");
       },
       ""},
      {"Escape then clears the camera title",
       [](KeyScene &k) { KOVCameraRefTitleSet(k.S(), "Tower"); }, kEscape, 0, 0,
       [](KeyScene &k) {
         EXPECT_EQ(k.S()->camera_title_until, 0u);
         EXPECT_EQ(k.Title(), "");
         EXPECT_EQ(k.C()->text_input->func, nullptr);
       },
       ""},
      {"Escape at last asks to quit a free flight", kNothing, kEscape, 0, 0,
       [](KeyScene &k) {
         EXPECT_STREQ(k.C()->text_input->label, "Are you sure you want to quit simulation?");
         EXPECT_EQ(k.C()->text_input->func, &KOVTextInputCBQuitSimulation);
       },
       ""},
      {"Escape at last asks to abort a mission",
       [](KeyScene &k) { k.AddMission(KOVMissionStateInProgress, "Ferry Run"); }, kEscape, 0, 0,
       [](KeyScene &k) {
         EXPECT_STREQ(k.C()->text_input->label, "Are you sure you want to abort the mission?");
       },
       ""},
      {"F1 turns to the next help page", [](KeyScene &k) { k.C()->help_page = 1; }, GWKeyF1, 0, 0,
       [](KeyScene &k) { EXPECT_EQ(k.C()->help_page, 2); }, ""},
      {"Shift+F1 turns back", [](KeyScene &k) { k.C()->help_page = 2; }, GWKeyF1, 0, 1,
       [](KeyScene &k) { EXPECT_EQ(k.C()->help_page, 1); }, ""},
      {"Shift+F1 stops at no page", kNothing, GWKeyF1, 0, 1,
       [](KeyScene &k) { EXPECT_EQ(k.C()->help_page, 0); }, ""},
  });
}

TEST(InFlightKeys, PromptAndHelpKeysNeedNoScene) {
  KeyScene k;
  // Takes the scene away from the core only. The fixture still owns it and hands it back in the
  // last line, so that teardown meets the core in its usual state.
  k.C()->scene = nullptr;
  k.Press(GWKeyF1);
  EXPECT_EQ(k.C()->help_page, 1);
  // The page is 1 after F1, so this press goes to closing it. The second Escape finds no page and
  // no scene whose messages or title it could clear, and goes straight to the prompt, worded for a
  // free flight as there is no mission.
  k.Press(kEscape);
  EXPECT_EQ(k.C()->help_page, 0);
  k.Press(kEscape);
  EXPECT_STREQ(k.C()->text_input->label, "Are you sure you want to quit simulation?");
  k.Press('/');
  EXPECT_STREQ(k.C()->text_input->label, "Command");
  // Keys needing a scene do nothing and are not passed on.
  k.Press('t');
  k.Press('e');
  k.Press(GWKeyF2);
  // Without a scene these keys are swallowed: they neither act nor fall through to the game
  // controller as unclaimed keys do.
  EXPECT_TRUE(keyfakes::calls.gctl_keys.empty());
  k.C()->scene = k.S();
}

// A quarter of an hour is 900 s. From 85800 s, which is 23:50, the stored time becomes 86700 and
// is not wrapped by the key, while the message takes off the 86400 s of a day and shows 0:05.
// Backwards, 36000 - 900 = 35100 s, or 9:45.
TEST(InFlightKeys, TimeOfDayStepsAQuarterHourAndShowsTheWrappedTime) {
  RunCases({
      {"t at 23:50 shows 0:05", [](KeyScene &k) { k.S()->time_of_day = 85800.0f; }, 't', 0, 0,
       [](KeyScene &k) { EXPECT_FLOAT_EQ(k.S()->time_of_day, 86700.0f); }, "Time of day 0:05"},
      {"Shift+T goes back", kNothing, 'T', 0, 1,
       [](KeyScene &k) { EXPECT_FLOAT_EQ(k.S()->time_of_day, 35100.0f); }, "Time of day 9:45"},
  });
}

TEST(InFlightKeys, TimeCompressionSteps) {
  // `after` lists the value after each press in turn, so a row can show both the step size and
  // what happens once a limit is reached, where the last value repeats.
  struct Row {
    const char *name;
    float from;
    int ctrl, shift;
    std::vector<float> after;  // after each of successive presses
  };
  // Going slower from 1 takes steps of 0.25 and going faster takes steps of 1. The step that would
  // cross 1 stops there: 1.5 goes to 1 and only the next press reaches 0.75, and 0.9 goes to 1
  // before 2. Normal speed is thus not jumped over.
  const Row rows[] = {
      {"slower from 1 by quarters, held at 0.25", 1.0f, 0, 0, {0.75f, 0.5f, 0.25f, 0.25f}},
      {"faster from 1 by ones, held at 8", 1.0f, 0, 1, {2, 3, 4, 5, 6, 7, 8, 8}},
      {"slower from 1.5 stops at 1", 1.5f, 0, 0, {1.0f, 0.75f}},
      {"faster from 0.9 stops at 1", 0.9f, 0, 1, {1.0f, 2.0f}},
      {"Ctrl resets to 1", 6.0f, 1, 0, {1.0f}},
      {"Ctrl wins over Shift", 0.25f, 1, 1, {1.0f}},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.name);
    KeyScene k;
    // This is a global and not part of the scene, so it is set for each row and put back to 1
    // after the loop. Otherwise a later test would start at the speed of the last row.
    time_compression = r.from;
    for (float want : r.after) {
      k.Press('z', r.ctrl, r.shift);
      EXPECT_FLOAT_EQ(time_compression, want);
    }
    EXPECT_EQ(k.Message(), "");
  }
  time_compression = 1.0f;
}

TEST(InFlightKeys, EngineGearAndLights) {
  RunCases({
      {"e starts an engine that is off", kNothing, 'e', 0, 0,
       [](KeyScene &k) { EXPECT_EQ(k.Ac()->engine_state, KOVEngineStateStarting); }, ""},
      {"Shift+E with the engine off does nothing", kNothing, 'E', 0, 1,
       [](KeyScene &k) { EXPECT_EQ(k.Ac()->engine_state, KOVEngineStateOff); }, ""},
      {"e on a running engine changes nothing",
       [](KeyScene &k) {
         // The engine is already on, and 77 is a marker: if the key began a new start, the state
         // or the time would change. Both have to come through untouched.
         k.Ac()->engine_state = KOVEngineStateOn;
         k.Ac()->engine_on_time = 77;
       },
       'e', 0, 0,
       [](KeyScene &k) {
         EXPECT_EQ(k.Ac()->engine_state, KOVEngineStateOn);
         EXPECT_EQ(k.Ac()->engine_on_time, 77u);
       },
       ""},
      {"Shift+E stops a starting engine",
       [](KeyScene &k) { k.Ac()->engine_state = KOVEngineStateStarting; }, 'E', 0, 1,
       [](KeyScene &k) { EXPECT_EQ(k.Ac()->engine_state, KOVEngineStateOff); }, ""},
      {"g without gear does nothing", kNothing, 'g', 0, 0,
       [](KeyScene &k) { EXPECT_EQ(k.Ac()->landing_gear_state, KOVLandingGearStateNone); }, ""},
      {"g on fixed gear does nothing",
       [](KeyScene &k) { k.Ac()->landing_gear_state = KOVLandingGearStateFixed; }, 'g', 0, 0,
       [](KeyScene &k) { EXPECT_EQ(k.Ac()->landing_gear_state, KOVLandingGearStateFixed); }, ""},
      {"g lowers raised gear in flight",
       [](KeyScene &k) {
         // The scene's helicopter starts landed. Clearing the flag puts it in flight as far as the
         // key is concerned, without moving it.
         k.Ac()->landed = 0;
         k.Ac()->landing_gear_state = KOVLandingGearStateUp;
       },
       'g', 0, 0,
       [](KeyScene &k) { EXPECT_EQ(k.Ac()->landing_gear_state, KOVLandingGearStateDown); }, ""},
      {"G raises lowered gear in flight",
       [](KeyScene &k) {
         k.Ac()->landed = 0;
         k.Ac()->landing_gear_state = KOVLandingGearStateDown;
       },
       'G', 0, 1, [](KeyScene &k) { EXPECT_EQ(k.Ac()->landing_gear_state, KOVLandingGearStateUp); },
       ""},
      {"o switches the strobes on", [](KeyScene &k) { k.AddLight(KOVObjLightFlagStrobe); }, 'o', 0,
       0, [](KeyScene &k) { EXPECT_EQ(KOVSimGetStrobesState(k.Player()), 1); }, ""},
      {"o on a wreck does nothing",
       [](KeyScene &k) {
         // The strobe is fitted so that the expected 0 comes from the wrecked state; without a
         // strobe it would prove nothing.
         k.AddLight(KOVObjLightFlagStrobe);
         k.Ac()->air_worthy_state = KOVAirworthyStateNotFlyable;
       },
       'o', 0, 0, [](KeyScene &k) { EXPECT_EQ(KOVSimGetStrobesState(k.Player()), 0); }, ""},
      {"l switches the lights and the searchlight together",
       [](KeyScene &k) {
         // One ordinary light and one searchlight, so that each of the two getters has something
         // to report. The same pair in the Shift+L row shows the ordinary light staying off while
         // the searchlight comes on.
         k.AddLight(0);
         k.AddLight(KOVObjLightFlagSpot);
       },
       'l', 0, 0,
       [](KeyScene &k) {
         EXPECT_EQ(KOVSimGetLightsState(k.Player()), 1);
         EXPECT_EQ(KOVSimGetAttenuateState(k.Player()), 1);
       },
       ""},
      {"Shift+L switches the searchlight alone",
       [](KeyScene &k) {
         k.AddLight(0);
         k.AddLight(KOVObjLightFlagSpot);
       },
       'L', 0, 1,
       [](KeyScene &k) {
         EXPECT_EQ(KOVSimGetLightsState(k.Player()), 0);
         EXPECT_EQ(KOVSimGetAttenuateState(k.Player()), 1);
       },
       ""},
      {"Ctrl+l points the searchlight 60 degrees down",
       [](KeyScene &k) {
         // Turned away from the resting direction in two axes, so the row shows that the key sets
         // the whole direction and does not merely add to it.
         k.Ac()->spotlight_dir[0] = 1.0f;
         k.Ac()->spotlight_dir[1] = 0.2f;
       },
       'l', 1, 0,
       [](KeyScene &k) {
         EXPECT_FLOAT_EQ(k.Ac()->spotlight_dir[0], 0.0f);
         EXPECT_NEAR(k.Ac()->spotlight_dir[1], 60.0 * M_PI / 180.0, 1e-6);
         EXPECT_FLOAT_EQ(k.Ac()->spotlight_dir[2], 0.0f);
       },
       ""},
  });
}

TEST(InFlightKeys, RescueDoorAndHoistDeployment) {
  // Sets the extended flag directly instead of pressing d, so the rows start from an open door
  // without depending on the opening they also test. It lacks the stay-open flag that a door
  // opened by the key receives.
  const auto open_door = [](KeyScene &k) { k.AddDoor()->flags |= KOVObjPartFlagStateExtended; };
  RunCases({
      {"d opens a closed door as the pilot's", [](KeyScene &k) { k.AddDoor(); }, 'd', 0, 0,
       [](KeyScene &k) {
         const KOVObjPart *door = k.Ac()->parts[0];
         EXPECT_NE(door->flags & KOVObjPartFlagStateExtended, 0u);
         EXPECT_NE(door->flags & KOVObjPartFlagDoorStayOpen, 0u);
       },
       ""},
      {"d closes an open door and stops people leaving",
       [&](KeyScene &k) {
         open_door(k);
         // People are still set to leave. Closing the door has to cancel that, so the count drops
         // to 0 with it.
         k.Ac()->passengers_leave = 3;
       },
       'd', 0, 0,
       [](KeyScene &k) {
         EXPECT_EQ(k.Ac()->parts[0]->flags & KOVObjPartFlagStateExtended, 0u);
         EXPECT_EQ(k.Ac()->passengers_leave, 0);
       },
       ""},
      {"d with the rope out opens a closed door",
       [](KeyScene &k) {
         k.AddDoor();
         // A positive rope_cur means the rope is out. That blocks closing the door and not opening
         // it, which is why this row succeeds and the next one, with the door open, is refused
         // with a message.
         k.AddHoist(KOVHoistDeploymentBasket, KOVHoistDeploymentBasket)->rope_cur = 5.0f;
       },
       'd', 0, 0,
       [](KeyScene &k) { EXPECT_NE(k.Ac()->parts[0]->flags & KOVObjPartFlagStateExtended, 0u); },
       ""},
      {"d with the rope out refuses to close an open door",
       [&](KeyScene &k) {
         open_door(k);
         k.AddHoist(KOVHoistDeploymentBasket, KOVHoistDeploymentBasket)->rope_cur = 5.0f;
       },
       'd', 0, 0,
       [](KeyScene &k) { EXPECT_NE(k.Ac()->parts[0]->flags & KOVObjPartFlagStateExtended, 0u); },
       "Unable to close door, the hoist is still deployed"},
      {"d without a door does nothing", kNothing, 'd', 0, 0, nullptr, ""},
      {"p steps basket to diver", [](KeyScene &k) { k.AddHoist(0x7, KOVHoistDeploymentBasket); },
       'p', 0, 0,
       [](KeyScene &k) { EXPECT_EQ(k.Ac()->hoist->cur_deployment, KOVHoistDeploymentDiver); },
       "Hoist Deployment: Diver"},
      {"p steps diver to hook", [](KeyScene &k) { k.AddHoist(0x7, KOVHoistDeploymentDiver); }, 'p',
       0, 0, nullptr, "Hoist Deployment: Hook"},
      {"p steps hook to basket", [](KeyScene &k) { k.AddHoist(0x7, KOVHoistDeploymentHook); }, 'p',
       0, 0, nullptr, "Hoist Deploymeny: Basket"},
      {"p skips what the hoist lacks: basket to hook",
       [](KeyScene &k) { k.AddHoist(0x5, KOVHoistDeploymentBasket); }, 'p', 0, 0, nullptr,
       "Hoist Deployment: Hook"},
      {"p on a basket-only hoist stays on the basket",
       [](KeyScene &k) { k.AddHoist(KOVHoistDeploymentBasket, KOVHoistDeploymentBasket); }, 'P', 0,
       1, nullptr, "Hoist Deploymeny: Basket"},
      {"p with the rope out changes nothing",
       [](KeyScene &k) { k.AddHoist(0x7, KOVHoistDeploymentHook)->rope_cur = 1.0f; }, 'p', 0, 0,
       [](KeyScene &k) { EXPECT_EQ(k.Ac()->hoist->cur_deployment, KOVHoistDeploymentHook); },
       "Hoist rope is currently deployed"},
      {"p with no deployment current shows nothing", [](KeyScene &k) { k.AddHoist(0x7, 0); }, 'p',
       0, 0, nullptr, ""},
      {"p without a hoist does nothing", kNothing, 'p', 0, 0, nullptr, ""},
  });
}

TEST(InFlightKeys, AutopilotSlewTiltAndTrim) {
  RunCases({
      {"a engages the autopilot at the present height",
       [](KeyScene &k) { k.Player()->obj_pos[2] = 321.0f; }, 'a', 0, 0,
       [](KeyScene &k) {
         // The height to hold is read from the aircraft at the moment of the press, hence the odd
         // 321 in the setup, which no default would match by chance.
         EXPECT_EQ(k.Ac()->autopilot, 1);
         EXPECT_FLOAT_EQ(k.Ac()->autopilot_altitude, 321.0f);
       },
       ""},
      {"A disengages it", [](KeyScene &k) { k.Ac()->autopilot = 1; }, 'A', 0, 1,
       [](KeyScene &k) { EXPECT_EQ(k.Ac()->autopilot, 0); }, ""},
      {"Ctrl+a starts slewing a flyable aircraft", kNothing, 'a', 1, 0,
       [](KeyScene &k) {
         // Slewing is a flight model of its own. The second check makes sure that Ctrl+a was not
         // also taken as plain a, which would have engaged the autopilot.
         EXPECT_EQ(k.Ac()->flight_model_type, KOVFlightModelTypeSlew);
         EXPECT_EQ(k.Ac()->autopilot, 0);
       },
       ""},
      {"Ctrl+a stops slewing", [](KeyScene &k) { KOVSimSetSlew(k.Player(), 1); }, 'a', 1, 0,
       [](KeyScene &k) { EXPECT_EQ(k.Ac()->flight_model_type, KOVFlightModelTypeHelicopter); }, ""},
      {"Ctrl+a does not slew an aircraft out of control",
       [](KeyScene &k) { k.Ac()->air_worthy_state = KOVAirworthyStateOutOfControl; }, 'a', 1, 0,
       [](KeyScene &k) { EXPECT_EQ(k.Ac()->flight_model_type, KOVFlightModelTypeHelicopter); }, ""},
      {"y tilts the rotors of a tilt-rotor forward",
       [](KeyScene &k) {
         // Rotors that can tilt and an aircraft in the air. The last y row is airborne too but
         // cannot tilt, so there the missing ability alone is what stops the key.
         k.Ac()->engine_can_pitch = 1;
         k.Ac()->landed = 0;
       },
       'y', 0, 0,
       [](KeyScene &k) { EXPECT_EQ(k.Ac()->flight_model_type, KOVFlightModelTypeAirplane); }, ""},
      {"y on a slewing tilt-rotor flies it as an airplane",
       [](KeyScene &k) {
         k.Ac()->engine_can_pitch = 1;
         k.Ac()->landed = 0;
         // Slewing occupies the same flight_model_type field, so tilting the rotors from here ends
         // the slew and goes to the airplane model, not back to the helicopter.
         KOVSimSetSlew(k.Player(), 1);
       },
       'y', 0, 0,
       [](KeyScene &k) { EXPECT_EQ(k.Ac()->flight_model_type, KOVFlightModelTypeAirplane); }, ""},
      {"y raises the rotors of a tilt-rotor flying as an airplane",
       [](KeyScene &k) {
         k.Ac()->engine_can_pitch = 1;
         k.Ac()->landed = 0;
         k.Ac()->flight_model_type = KOVFlightModelTypeAirplane;
       },
       'y', 0, 0,
       [](KeyScene &k) { EXPECT_EQ(k.Ac()->flight_model_type, KOVFlightModelTypeHelicopter); }, ""},
      {"y without tilting rotors does nothing", [](KeyScene &k) { k.Ac()->landed = 0; }, 'y', 0, 0,
       [](KeyScene &k) { EXPECT_EQ(k.Ac()->flight_model_type, KOVFlightModelTypeHelicopter); }, ""},
      {"Home trims nose-up a notch", kNothing, GWKeyHome, 0, 0,
       [](KeyScene &k) { EXPECT_FLOAT_EQ(k.Ac()->elevator_trim, 0.025f); }, ""},
      {"Shift+End trims down a big notch, held at -1",
       [](KeyScene &k) { k.Ac()->elevator_trim = -0.95f; }, GWKeyEnd, 0, 1,
       [](KeyScene &k) { EXPECT_FLOAT_EQ(k.Ac()->elevator_trim, -1.0f); }, ""},
      {"Ctrl+Home centres the trim", [](KeyScene &k) { k.Ac()->elevator_trim = 0.4f; }, GWKeyHome,
       1, 0, [](KeyScene &k) { EXPECT_EQ(k.Ac()->elevator_trim, 0.0f); }, ""},
      {"Home while slewing climbs 25 ft",
       [](KeyScene &k) {
         // While slewing, Home and End move the aircraft instead of trimming it. A step is 25 ft,
         // 25 * 0.3048 = 7.62 m, and Shift makes it ten times as large, 76.2 m.
         KOVSimSetSlew(k.Player(), 1);
         k.Player()->obj_pos[2] = 100.0f;
       },
       GWKeyHome, 0, 0,
       [](KeyScene &k) {
         EXPECT_NEAR(k.Player()->obj_pos[2], 100.0 + 7.62, 1e-3);
         // The flight model keeps a height of its own next to the object's, and both have to move
         // together or the two would disagree about where the aircraft is.
         EXPECT_NEAR(k.Ac()->fdm->z, 100.0 + 7.62, 1e-3);
         EXPECT_EQ(k.Ac()->elevator_trim, 0.0f);
       },
       ""},
      {"Shift+End while slewing sinks 250 ft",
       [](KeyScene &k) {
         KOVSimSetSlew(k.Player(), 1);
         k.Player()->obj_pos[2] = 100.0f;
       },
       GWKeyEnd, 0, 1, [](KeyScene &k) { EXPECT_NEAR(k.Player()->obj_pos[2], 100.0 - 76.2, 1e-3); },
       ""},
  });
}

TEST(InFlightKeys, RefuelAndRepairAtAHelipad) {
  // Low on fuel and out of control, so refuelling and repairing each leave a visible mark and the
  // rows can tell which took place. Out of control can be repaired; a wreck, NotFlyable, cannot,
  // as the last row shows.
  const auto damaged = [](KeyScene &k) {
    k.Ac()->fuel = 10.0f;
    k.Ac()->fuel_max = 400.0f;
    k.Ac()->air_worthy_state = KOVAirworthyStateOutOfControl;
  };
  // Fuel and repairs depend on separate pad flags, and the message names what was done. The
  // location counts only for an aircraft that is landed, no wreck, and has a helipad beneath it;
  // each of the later rows breaks one of these. The number total_objects in the table is one past
  // the last object and stands for the ground base, so it must not be looked up as an object.
  RunCases({
      {"fuel and repairs",
       [&](KeyScene &k) {
         damaged(k);
         k.OnHelipad(KOVHelipadFlagFuel | KOVHelipadFlagRepair);
       },
       'r', 0, 0,
       [](KeyScene &k) {
         EXPECT_FLOAT_EQ(k.Ac()->fuel, 400.0f);
         EXPECT_EQ(k.Ac()->air_worthy_state, KOVAirworthyStateFlyable);
       },
       "Refueling and repairs complete"},
      {"fuel only",
       [&](KeyScene &k) {
         damaged(k);
         k.OnHelipad(KOVHelipadFlagFuel);
       },
       'r', 0, 0,
       [](KeyScene &k) {
         EXPECT_FLOAT_EQ(k.Ac()->fuel, 400.0f);
         EXPECT_EQ(k.Ac()->air_worthy_state, KOVAirworthyStateOutOfControl);
       },
       "Refueling complete"},
      {"repairs only",
       [&](KeyScene &k) {
         damaged(k);
         k.OnHelipad(KOVHelipadFlagRepair);
       },
       'R', 0, 1,
       [](KeyScene &k) {
         EXPECT_FLOAT_EQ(k.Ac()->fuel, 10.0f);
         EXPECT_EQ(k.Ac()->air_worthy_state, KOVAirworthyStateFlyable);
       },
       "Repairs complete"},
      {"a bare helipad", [](KeyScene &k) { k.OnHelipad(0); }, 'r', 0, 0, nullptr,
       "There are no facilities at this location"},
      {"landed on something that is no helipad",
       [](KeyScene &k) { simfakes::ground_view.hits[k.player] = {k.hangar}; }, 'r', 0, 0, nullptr,
       "You must be landed at a helipad to obtain fuel and repairs"},
      {"the ground base alone below",
       [](KeyScene &k) { simfakes::ground_view.hits[k.player] = {k.C()->total_objects}; }, 'r', 0,
       0, nullptr, "You must be landed at a helipad to obtain fuel and repairs"},
      {"nothing below", kNothing, 'r', 0, 0, nullptr,
       "You must be landed at a helipad to obtain fuel and repairs"},
      {"airborne over a helipad",
       [&](KeyScene &k) {
         damaged(k);
         k.OnHelipad(KOVHelipadFlagFuel);
         // OnHelipad has put a pad with fuel below the player, so being airborne is the one reason
         // left to refuse.
         k.Ac()->landed = 0;
       },
       'r', 0, 0, [](KeyScene &k) { EXPECT_FLOAT_EQ(k.Ac()->fuel, 10.0f); },
       "You must be landed at a helipad to obtain fuel and repairs"},
      {"a wreck on a helipad",
       [](KeyScene &k) {
         k.OnHelipad(KOVHelipadFlagRepair);
         k.Ac()->air_worthy_state = KOVAirworthyStateNotFlyable;
       },
       'r', 0, 0,
       [](KeyScene &k) { EXPECT_EQ(k.Ac()->air_worthy_state, KOVAirworthyStateNotFlyable); },
       "You must be landed at a helipad to obtain fuel and repairs"},
  });
}

// A pad that does not accept passengers is passed over silently, while having no pad below, or not
// being landed on one, gives a message. With nobody aboard the key is silent as well.
TEST(InFlightKeys, DropOffPassengers) {
  const auto aboard = [](KeyScene &k) {
    // The head count and its mass are separate fields. Dropping people off has to clear both, or
    // the helicopter would go on carrying the 240 kg of people who have left.
    k.Ac()->passengers = 3;
    k.Ac()->passengers_mass = 240.0f;
  };
  RunCases({
      {"at a helipad that takes them",
       [&](KeyScene &k) {
         aboard(k);
         k.OnHelipad(KOVHelipadFlagDropOff);
       },
       'r', 1, 0,
       [](KeyScene &k) {
         EXPECT_EQ(k.Ac()->passengers, 0);
         EXPECT_EQ(k.Ac()->passengers_mass, 0.0f);
       },
       "Dropped off 3 passengers"},
      {"nobody aboard: no message", [](KeyScene &k) { k.OnHelipad(KOVHelipadFlagDropOff); }, 'r', 1,
       0, nullptr, ""},
      {"a helipad that does not take them: nothing",
       [&](KeyScene &k) {
         aboard(k);
         k.OnHelipad(KOVHelipadFlagFuel);
       },
       'r', 1, 0, [](KeyScene &k) { EXPECT_EQ(k.Ac()->passengers, 3); }, ""},
      {"no helipad below",
       [&](KeyScene &k) {
         aboard(k);
         simfakes::ground_view.hits[k.player] = {k.hangar};
       },
       'r', 1, 0, [](KeyScene &k) { EXPECT_EQ(k.Ac()->passengers, 3); },
       "You cannot drop off passengers in this location"},
      {"airborne",
       [&](KeyScene &k) {
         aboard(k);
         k.OnHelipad(KOVHelipadFlagDropOff);
         k.Ac()->landed = 0;
       },
       'r', 1, 0, [](KeyScene &k) { EXPECT_EQ(k.Ac()->passengers, 3); },
       "You cannot drop off passengers in this location"},
      {"a player that is no aircraft",
       [](KeyScene &k) {
         // Pointer and number are changed together here, so whichever of them the key reads, it
         // finds the hangar, which has no passengers to drop.
         k.S()->player_obj_num = k.hangar;
         k.S()->player_obj = k.f.Obj(k.hangar);
       },
       'r', 1, 0, nullptr, "You cannot drop off passengers in this location"},
  });
}

TEST(InFlightKeys, FuelReportTransferAndDrop) {
  // 300 kg inside of 400 at full throttle burning 0.1 kg/s (helicopter with
  // the collective up): 3000 s, or 4000 s with 100 kg in a mounted tank.
  const auto burning = [](KeyScene &k) {
    k.Ac()->fuel = 300.0f;
    k.Ac()->fuel_max = 400.0f;
    k.Ac()->fuel_rate = 0.1f;
    k.Ac()->throttle = 1.0f;
    k.Ac()->collective = 1.0f;
    k.Ac()->collective_range = 1.0f;
  };
  // Obtained from the simulation with the same throttle, collective and range that `burning` sets,
  // so the expected endurance follows the real curve instead of a number written here.
  const float coeff = KOVSimThrottleOutputCoeff(KOVFlightModelTypeHelicopter, 1, 1, 1);
  // The endurance is the fuel divided by the rate times the coefficient, cut to whole seconds.
  // Each time string is joined into a std::string at once, so the expected texts do not depend on
  // what later calls do with the returned one.
  const std::string inside_only =
      std::string("Int: 300(400) kg  Endur: ") +
      KOVDeltaTimeString(nullptr, static_cast<long>(300.0 / (0.1f * coeff)));
  const std::string with_tank =
      std::string("Int: 300(400) kg  Ext: 100(150) kg  Endur: ") +
      KOVDeltaTimeString(nullptr, static_cast<long>(400.0 / (0.1f * coeff)));
  // The amounts are converted and rounded to the nearest pound: 300 kg is 661.4 and shows as 661,
  // 400 kg is 881.8 and shows as 882. The endurance is worked out in kg and so does not change
  // with the units.
  const std::string lbs = std::string("Int: 661(882) lbs  Endur: ") +
                          KOVDeltaTimeString(nullptr, static_cast<long>(300.0 / (0.1f * coeff)));
  RunCases({
      {"report in kg",
       [&](KeyScene &k) {
         burning(k);
         k.O().units = KOVUnitsMetric;
       },
       'f', 0, 0, nullptr, inside_only.c_str()},
      {"report in kg with altitude in feet, counting only mounted tanks",
       [&](KeyScene &k) {
         burning(k);
         k.O().units = KOVUnitsMetricAltFeet;
         // The mounted tank adds its 100 kg to the 300 inside, which gives the endurance for 400
         // kg. The second tank is not mounted, so neither its fuel nor its capacity may appear in
         // the report.
         k.AddTank(100.0f, 150.0f, true);
         k.AddTank(90.0f, 90.0f, false);
       },
       'f', 0, 0, nullptr, with_tank.c_str()},
      {"report in pounds",
       [&](KeyScene &k) {
         burning(k);
         k.O().units = KOVUnitsEnglish;
       },
       'f', 0, 0, nullptr, lbs.c_str()},
      {"report with the engine idle: no endurance",
       [&](KeyScene &k) {
         burning(k);
         k.O().units = KOVUnitsMetric;
         // With throttle and collective both at 0 nothing is burned, so there is no rate to divide
         // by and the report says "none".
         k.Ac()->throttle = 0.0f;
         k.Ac()->collective = 0.0f;
       },
       'f', 0, 0, nullptr, "Int: 300(400) kg  Endur: none"},
      {"a tiny consumption gives a long endurance, not an overflow",
       [&](KeyScene &k) {
         burning(k);
         k.O().units = KOVUnitsMetric;
         // 300 kg at this rate lasts around 1e32 s or more, far beyond what a long can hold. The
         // row compares just the start of the message, through rfind at position 0, since the
         // exact time text is not the point; that is why its message field is null.
         k.Ac()->fuel_rate = 1e-30f;
       },
       'f', 0, 0,
       [](KeyScene &k) { EXPECT_EQ(k.Message().rfind("Int: 300(400) kg  Endur: ", 0), 0u); },
       nullptr},
      {"Shift+F moves external fuel in",
       [&](KeyScene &k) {
         burning(k);
         k.O().units = KOVUnitsMetric;
         // All 60 kg fit, as the inner tank holds 300 of 400, so it ends at 360 and the outer one
         // at 0.
         k.AddTank(60.0f, 150.0f, true);
       },
       'F', 0, 1,
       [](KeyScene &k) {
         EXPECT_FLOAT_EQ(k.Ac()->fuel, 360.0f);
         EXPECT_FLOAT_EQ(k.Ac()->fuel_tanks[0]->fuel, 0.0f);
       },
       "Transfered 60 kg of fuel"},
      {"Shift+F in pounds",
       [&](KeyScene &k) {
         burning(k);
         k.O().units = KOVUnitsEnglish;
         k.AddTank(100.0f, 150.0f, true);
       },
       'F', 0, 1, nullptr, "Transfered 220 lbs of fuel"},
      {"Shift+F without external fuel", [&](KeyScene &k) { burning(k); }, 'F', 0, 1, nullptr,
       "No reserved fuel to transfer"},
      {"Ctrl+f drops the mounted tank",
       [&](KeyScene &k) {
         burning(k);
         k.Ac()->landed = 0;
         k.AddTank(100.0f, 150.0f, true);
       },
       'f', 1, 0,
       [](KeyScene &k) {
         // Dropping clears the mounted flag and leaves the tank in the array, so code that walks
         // fuel_tanks has to test the flag and not rely on the count.
         EXPECT_EQ(k.Ac()->fuel_tanks[0]->flags & KOVExternalFuelTankFlagMounted, 0u);
       },
       ""},
  });
}

// The index counts from 0 and the message from 1: index 1 is "waypoint 2". The end of the list is
// marked "(last)", and stepping wraps both ways, from index 2 to 0 and with Shift from 0 to 2.
TEST(InFlightKeys, WayPoints) {
  RunCases({
      {"no way points", kNothing, 'w', 0, 0,
       [](KeyScene &k) { EXPECT_EQ(k.Ac()->intercept_current, 0); }, "No waypoints set"},
      {"next of three", [](KeyScene &k) { k.AddWayPoints(3); }, 'w', 0, 0,
       [](KeyScene &k) { EXPECT_EQ(k.Ac()->intercept_current, 1); }, "Selected waypoint 2"},
      {"to the last of three",
       [](KeyScene &k) {
         k.AddWayPoints(3);
         k.Ac()->intercept_current = 1;
       },
       'w', 0, 0, nullptr, "Selected waypoint 3 (last)"},
      {"past the last wraps to the first",
       [](KeyScene &k) {
         k.AddWayPoints(3);
         k.Ac()->intercept_current = 2;
       },
       'w', 0, 0, nullptr, "Selected waypoint 1"},
      {"Shift+W before the first wraps to the last", [](KeyScene &k) { k.AddWayPoints(3); }, 'W', 0,
       1, [](KeyScene &k) { EXPECT_EQ(k.Ac()->intercept_current, 2); },
       "Selected waypoint 3 (last)"},
      {"a player that is no aircraft: nothing",
       [](KeyScene &k) { k.S()->player_obj = k.f.Obj(k.hangar); }, 'w', 0, 0, nullptr, ""},
  });
}

TEST(InFlightKeys, WeatherPresetsCycleAndTheMenuSpinFollows) {
  KeyScene k;
  k.AddWeather({"Clear", "Overcast", "Storm"});
  k.O().last_selected_ffweather = 0;
  // The free flight menu shows the same preset in a spin box, so the key has to move that as well
  // as the option. The menu is built here by hand with that one spin.
  KOVMenu *menu = KOVMenuNew(0, "free flight weather", nullptr);
  const KOVMenuColor white = {1, 1, 1, 1};
  const int slot =
      KOVMenuSpinNew(menu, 0.5f, 0.5f, 0.3f, 0.1f, &white, &white, nullptr, nullptr, "Weather",
                     nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, k.C(), 80, nullptr);
  // Stops the test if the spin was not created, since the slot is used to fetch the object below.
  ASSERT_GE(slot, 0);
  // From here the core holds the menu and the array, and the destructor of KeyScene releases both.
  // The array comes from calloc to match the free there.
  k.C()->menus = static_cast<KOVMenu **>(calloc(1, sizeof(KOVMenu *)));
  k.C()->menus[0] = menu;
  k.C()->total_menus = 1;
  auto *spin = static_cast<KOVMenuSpin *>(KOVMenuGetObject(menu, slot));

  const struct {
    int shift;
    int index;
    const char *message;
  } steps[] = {
      {0, 1, "Weather: Overcast"},
      {0, 2, "Weather: Storm"},
      {0, 0, "Weather: Clear"},
      {1, 2, "Weather: Storm"},
  };
  for (const auto &s : steps) {
    k.Press('w', 1, s.shift);
    EXPECT_EQ(k.O().last_selected_ffweather, s.index);
    EXPECT_EQ(spin->cur_value, s.index);
    EXPECT_EQ(k.Message(), s.message);
  }
}

TEST(InFlightKeys, WeatherKeyEdgeCases) {
  {
    SCOPED_TRACE("no preset list: nothing");
    KeyScene k;
    // A value the key would not produce by itself, so finding it unchanged shows that nothing was
    // written when there is no list.
    k.O().last_selected_ffweather = 4;
    k.Press('w', 1, 0);
    EXPECT_EQ(k.O().last_selected_ffweather, 4);
    EXPECT_EQ(k.Message(), "");
  }
  {
    SCOPED_TRACE("an empty list: index 0, nothing applied");
    KeyScene k;
    k.AddWeather({});
    // Out of range for a list without entries. The key brings it to 0, but there is no preset at 0
    // to apply, hence no message.
    k.O().last_selected_ffweather = 4;
    k.Press('w', 1, 1);
    EXPECT_EQ(k.O().last_selected_ffweather, 0);
    EXPECT_EQ(k.Message(), "");
  }
  {
    SCOPED_TRACE("a preset without a name is selected but not applied");
    KeyScene k;
    // The step still moves the index from 0 to 1; it is the applying, and with it the message,
    // that a null name prevents.
    k.AddWeather({"Clear", nullptr});
    k.O().last_selected_ffweather = 0;
    k.Press('w', 1, 0);
    EXPECT_EQ(k.O().last_selected_ffweather, 1);
    EXPECT_EQ(k.Message(), "");
  }
  {
    SCOPED_TRACE("a long name is cut to 256 characters");
    KeyScene k;
    const std::string name(300, 'x');
    // A single preset, so the step from 0 comes back to 0 and the message shows this name: 9
    // characters of "Weather: " and the first 256 of the 300.
    k.AddWeather({name.c_str()});
    k.O().last_selected_ffweather = 0;
    k.Press('w', 1, 0);
    EXPECT_EQ(k.Message(), "Weather: " + std::string(256, 'x'));
  }
}

TEST(InFlightKeys, SpaceEndsRestartsOrPassesOn) {
  // The expected number of calls to each recorded function, and whether the key went on to the
  // controller. A press that ends or restarts the flight is used up; the others are handed on.
  struct Row {
    const char *name;
    std::function<void(KeyScene &)> setup;
    int end_calls, restart_calls, resets;
    bool passed_on;
  };
  const Row rows[] = {
      {"a failed mission ends", [](KeyScene &k) { k.AddMission(KOVMissionStateFailed, "m"); }, 1, 0,
       0, false},
      {"an accomplished mission ends",
       [](KeyScene &k) { k.AddMission(KOVMissionStateAccomplished, "m"); }, 1, 0, 0, false},
      {"a mission in progress goes on",
       [](KeyScene &k) { k.AddMission(KOVMissionStateInProgress, "m"); }, 0, 0, 0, true},
      {"an unknown mission state is passed on", [](KeyScene &k) { k.AddMission(7, "m"); }, 0, 0, 0,
       true},
      {"a wrecked free flight restarts", [](KeyScene &k) { k.S()->player_flight_ended = 1; }, 0, 1,
       1, false},
      {"a wrecked free flight without a player is passed on",
       [](KeyScene &k) {
         // The flight has ended but there is no player to restart. The controller is still reset
         // once, no restart is made, and the key is passed on, so the reset does not depend on
         // there being a player.
         k.S()->player_flight_ended = 1;
         k.S()->player_obj = nullptr;
       },
       0, 0, 1, true},
      {"a free flight under way is passed on", kNothing, 0, 0, 0, true},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.name);
    KeyScene k;
    r.setup(k);
    // A banner is shown in every row, because Space clears it whatever else it does.
    KOVBannerMessageAppend(k.S(), "CRASH");
    testing::internal::CaptureStderr();
    // A press alone. Press() would add the release, which is passed on to the controller and would
    // spoil the count of passed keys.
    KOVKey(k.C(), ' ', 1, 5);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(k.S()->total_banner_lines, 0);
    const auto &c = keyfakes::calls;
    EXPECT_EQ(c.sim_end_calls, r.end_calls);
    EXPECT_EQ(c.restart_calls, r.restart_calls);
    if (r.restart_calls > 0) {
      EXPECT_EQ(c.restart_obj_num, k.player);
    }
    EXPECT_EQ(c.gctl_resets, r.resets);
    EXPECT_EQ(c.gctl_keys.size(), r.passed_on ? 1u : 0u);
    // State 7 is the one row that may write to stderr, and it must; the other rows have to stay
    // silent.
    EXPECT_EQ(err.empty(), k.C()->mission == nullptr || k.C()->mission->state != 7);
    if (k.C()->mission != nullptr && k.C()->mission->state == 7) {
      EXPECT_EQ(err, "KOVKeyRestart(): Unsupported mission state `7'\n");
    }
  }
}

TEST(InFlightKeys, SpaceAfterACrashInFreeFlightRestartsAtAHelipad) {
  KeyScene k;
  KOVObject *pad = k.f.Obj(k.helipad);
  // Marks the pad as a place to restart at, and the position given to it below is what the player
  // should take over. The helicopter starts at 100, 200, so the move is visible.
  k.Pad()->flags = KOVHelipadFlagRestartPoint;
  pad->obj_pos[0] = 500.0f;
  pad->obj_pos[1] = 600.0f;
  k.Ac()->air_worthy_state = KOVAirworthyStateNotFlyable;
  k.S()->player_flight_ended = 1;
  k.S()->camera_ref = KOVCameraRefSpot;
  // Restarting also returns the clock to normal speed, so this has to be back at 1 by the end.
  time_compression = 4.0f;
  k.Press(' ');
  EXPECT_EQ(k.S()->player_flight_ended, 0);
  EXPECT_EQ(k.Ac()->air_worthy_state, KOVAirworthyStateFlyable);
  EXPECT_FLOAT_EQ(k.Player()->obj_pos[0], 500.0f);
  EXPECT_FLOAT_EQ(k.Player()->obj_pos[1], 600.0f);
  EXPECT_EQ(time_compression, 1.0f);
  // The press restarted; only the release went on to the controller.
  ASSERT_EQ(keyfakes::calls.gctl_keys.size(), 1u);
  EXPECT_EQ(keyfakes::calls.gctl_keys[0].state, 0);
}

TEST(InFlightKeys, SpaceReleaseClearsTheBannerAndIsPassedOn) {
  KeyScene k;
  k.AddMission(KOVMissionStateFailed, "m");
  KOVBannerMessageAppend(k.S(), "MISSION FAILED");
  // A release on its own. The mission has failed, so a press would end it; the release clears the
  // banner and goes on to the controller without ending anything.
  KOVKey(k.C(), ' ', 0, 5);
  EXPECT_EQ(k.S()->total_banner_lines, 0);
  EXPECT_EQ(keyfakes::calls.sim_end_calls, 0);
  ASSERT_EQ(keyfakes::calls.gctl_keys.size(), 1u);
  EXPECT_EQ(keyfakes::calls.gctl_keys[0].state, 0);
  // Without a scene a press goes on too.
  k.C()->scene = nullptr;
  KOVKey(k.C(), ' ', 1, 6);
  // One from the release above and one from this press. With no scene there is no flight to end or
  // restart, so Space is handed on.
  EXPECT_EQ(keyfakes::calls.gctl_keys.size(), 2u);
  k.C()->scene = k.S();
}

TEST(InFlightKeys, MissionStatisticsKey) {
  KeyScene k;
  // Keeps whatever the key prints out of the test's output; it is dropped, since the count of
  // recorded calls is what matters.
  testing::internal::CaptureStdout();
  k.Press('s');
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(keyfakes::calls.print_stats_calls, 1);
  // Without a player there is nobody to report on, so the count stays at 1 after the second press.
  k.S()->player_obj = nullptr;
  k.Press('s');
  EXPECT_EQ(keyfakes::calls.print_stats_calls, 1);
}

// ---- Option keys ----------------------------------------------------------------------------------

TEST(InFlightOptionKeys, DisplaySwitchesToggleWithMessages) {
  const struct {
    GWKeyCode key;
    int shift;
    // A pointer to member, so one loop can read, set and restore whichever option a row names.
    int KOVOptions::*option;
    const char *label;
  } rows[] = {
      {GWKeyF9, 0, &KOVOptions::textured_ground, "Ground Texture"},
      {GWKeyF9, 1, &KOVOptions::dual_pass_depth, "Dual Pass Depth"},
      {GWKeyF10, 0, &KOVOptions::atmosphere, "Atmosphere"},
      {GWKeyF10, 1, &KOVOptions::celestial_objects, "Celestial Objects"},
      {GWKeyF11, 0, &KOVOptions::textured_objects, "Object Texture"},
      {GWKeyF11, 1, &KOVOptions::smoke_trails, "Smoke Trails"},
      {GWKeyF12, 0, &KOVOptions::textured_clouds, "Textured Clouds"},
      {GWKeyF12, 1, &KOVOptions::prop_wash, "Prop Wash"},
  };
  for (const auto &r : rows) {
    SCOPED_TRACE(r.label);
    KeyScene k;
    KOVOptions before = k.O();
    // Any value other than 0 counts as on, so 5 has to turn into 0 at the first press and into 1,
    // not 5, at the second.
    k.O().*r.option = 5;
    k.Press(r.key, 0, r.shift);
    EXPECT_EQ(k.O().*r.option, 0);
    EXPECT_EQ(k.Message(), std::string(r.label) + ": Off");
    k.Press(r.key, 0, r.shift);
    EXPECT_EQ(k.O().*r.option, 1);
    EXPECT_EQ(k.Message(), std::string(r.label) + ": On");
    // The tested option gets its old value back so that the whole struct can be compared with the
    // copy; any difference left is an option the key should not have touched.
    k.O().*r.option = before.*r.option;
    EXPECT_EQ(memcmp(&before, &k.O(), sizeof(KOVOptions)), 0) << "another option changed";
  }
}

// The units go round through English, metric and metric with feet. Values outside the known set
// are left alone, silently for the units and with a message for the flight physics. The hoist
// contact moves to fixed values by range, not by exact match: 4 gives 2, 3 gives 1 and 0.5 gives
// 4.
TEST(InFlightOptionKeys, CyclingOptions) {
  RunCases({
      {"v at 0 wraps to 21 miles",
       [](KeyScene &k) {
         // The option is an index from 0 to 6, where 0 shows as 3 miles and 6 as 21. Plain v steps
         // down and so wraps to the top here. In km these are 4.8 and 33.8, at 1.609 km to the
         // mile.
         k.O().visibility_max = 0;
         k.O().units = KOVUnitsEnglish;
       },
       'v', 0, 0, [](KeyScene &k) { EXPECT_EQ(k.O().visibility_max, 6); },
       "Visibility Max: 21 Miles"},
      {"v at 0 in metric shows km",
       [](KeyScene &k) {
         k.O().visibility_max = 0;
         k.O().units = KOVUnitsMetric;
       },
       'v', 0, 0, nullptr, "Visibility Max: 33.8 km"},
      {"Shift+V at 6 wraps to 3 miles, shown in km with altitude in feet",
       [](KeyScene &k) {
         k.O().visibility_max = 6;
         k.O().units = KOVUnitsMetricAltFeet;
       },
       'V', 0, 1, [](KeyScene &k) { EXPECT_EQ(k.O().visibility_max, 0); },
       "Visibility Max: 4.8 km"},
      {"Ctrl+u English to metric", [](KeyScene &k) { k.O().units = KOVUnitsEnglish; }, 'u', 1, 0,
       [](KeyScene &k) { EXPECT_EQ(k.O().units, KOVUnitsMetric); }, "Units: Metric"},
      {"Ctrl+u metric to altitude in feet", [](KeyScene &k) { k.O().units = KOVUnitsMetric; }, 'u',
       1, 0, nullptr, "Units: Metric (Altitude In Feet)"},
      {"Ctrl+u back to English", [](KeyScene &k) { k.O().units = KOVUnitsMetricAltFeet; }, 'u', 1,
       0, [](KeyScene &k) { EXPECT_EQ(k.O().units, KOVUnitsEnglish); }, "Units: English"},
      {"Ctrl+u leaves an unknown value", [](KeyScene &k) { k.O().units = 9; }, 'u', 1, 0,
       [](KeyScene &k) { EXPECT_EQ(k.O().units, 9); }, ""},
      {"Ctrl+d easy to moderate", [](KeyScene &k) { k.O().flight_physics = 0; }, 'd', 1, 0,
       [](KeyScene &k) { EXPECT_EQ(k.O().flight_physics, 1); }, "Flight Physics: Moderate"},
      {"Ctrl+d moderate to realistic", [](KeyScene &k) { k.O().flight_physics = 1; }, 'd', 1, 0,
       nullptr, "Flight Physics: Realistic"},
      {"Ctrl+d realistic to easy", [](KeyScene &k) { k.O().flight_physics = 2; }, 'd', 1, 0,
       [](KeyScene &k) { EXPECT_EQ(k.O().flight_physics, 0); }, "Flight Physics: Easy"},
      {"Ctrl+d refuses an unknown mode", [](KeyScene &k) { k.O().flight_physics = 5; }, 'd', 1, 0,
       [](KeyScene &k) { EXPECT_EQ(k.O().flight_physics, 5); }, "Unsupported flight physics mode"},
      {"Ctrl+d leaves the door alone",
       [](KeyScene &k) {
         // A closed door is present, so if Ctrl+d were also taken as plain d the door would open
         // and the check would see it.
         k.AddDoor();
         k.O().flight_physics = 0;
       },
       'd', 1, 0,
       [](KeyScene &k) { EXPECT_EQ(k.Ac()->parts[0]->flags & KOVObjPartFlagStateExtended, 0u); },
       "Flight Physics: Moderate"},
      {"Ctrl+h 4 to 2", [](KeyScene &k) { k.O().hoist_contact_expansion_coeff = 4.0f; }, 'h', 1, 0,
       [](KeyScene &k) { EXPECT_EQ(k.O().hoist_contact_expansion_coeff, 2.0f); },
       "Hoist Contact: Moderate"},
      {"Ctrl+h 3 to 1", [](KeyScene &k) { k.O().hoist_contact_expansion_coeff = 3.0f; }, 'h', 1, 0,
       [](KeyScene &k) { EXPECT_EQ(k.O().hoist_contact_expansion_coeff, 1.0f); },
       "Hoist Contact: Authentic"},
      {"Ctrl+h 0.5 to 4", [](KeyScene &k) { k.O().hoist_contact_expansion_coeff = 0.5f; }, 'H', 1,
       1, [](KeyScene &k) { EXPECT_EQ(k.O().hoist_contact_expansion_coeff, 4.0f); },
       "Hoist Contact: Easy"},
      {"h brightens the text, held at 1", [](KeyScene &k) { k.O().message_color[0] = 0.95f; }, 'h',
       0, 0, [](KeyScene &k) { EXPECT_FLOAT_EQ(k.O().message_color[0], 1.0f); }, ""},
      {"Shift+H dims the text, held at 0", [](KeyScene &k) { k.O().message_color[0] = 0.05f; }, 'H',
       0, 1, [](KeyScene &k) { EXPECT_FLOAT_EQ(k.O().message_color[0], 0.0f); }, ""},
  });
}

TEST(InFlightOptionKeys, SoundLevelsAndMusic) {
  struct Row {
    const char *name;
    int engine, event, voice;
    int engine_after, event_after, voice_after;
    const char *message;
  };
  // The key climbs one level at a time, events, then engine, then voice, and then switches all
  // three off. Combinations that are not one of these levels, such as voice alone, go to off as
  // well.
  const Row rows[] = {
      {"off to events", 0, 0, 0, 0, 1, 0, "Sound: Events"},
      {"events to events and engine", 0, 1, 0, 1, 1, 0, "Sound: Events and Engine"},
      {"events and engine to all", 1, 1, 0, 1, 1, 1, "Sound: Events, Engine, and Voice"},
      {"all to off", 1, 1, 1, 0, 0, 0, "Sound: Off"},
      {"engine and voice without events to off", 1, 0, 1, 0, 0, 0, "Sound: Off"},
      {"voice alone to off", 0, 0, 1, 0, 0, 0, "Sound: Off"},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.name);
    KeyScene k;
    k.O().engine_sounds = r.engine;
    k.O().event_sounds = r.event;
    k.O().voice_sounds = r.voice;
    // Music is not part of the levels, so it has to reach the sound call unchanged as 1.
    k.O().music = 1;
    k.Press('s', 1, 0);
    EXPECT_EQ(k.O().engine_sounds, r.engine_after);
    EXPECT_EQ(k.O().event_sounds, r.event_after);
    EXPECT_EQ(k.O().voice_sounds, r.voice_after);
    EXPECT_EQ(k.Message(), r.message);
    // One update for a press and its release together. The check is an ASSERT because the next
    // line takes the first element.
    ASSERT_EQ(keyfakes::calls.sound_updates.size(), 1u);
    const auto &u = keyfakes::calls.sound_updates[0];
    EXPECT_EQ(u.engine, r.engine_after);
    EXPECT_EQ(u.event, r.event_after);
    EXPECT_EQ(u.voice, r.voice_after);
    EXPECT_EQ(u.music, 1);
    // s without Ctrl is the statistics key, so no call here shows that the two are kept apart.
    EXPECT_EQ(keyfakes::calls.print_stats_calls, 0);
  }
  KeyScene k;
  k.O().music = 0;
  k.Press('m', 1, 0);
  EXPECT_EQ(k.O().music, 1);
  EXPECT_EQ(k.Message(), "Music: On");
  EXPECT_EQ(k.S()->camera_ref, KOVCameraRefCockpit) << "Ctrl+m is not the map key";
  k.Press('M', 1, 1);
  EXPECT_EQ(k.O().music, 0);
  EXPECT_EQ(k.Message(), "Music: Off");
  ASSERT_EQ(keyfakes::calls.sound_updates.size(), 2u);
  EXPECT_EQ(keyfakes::calls.sound_updates[1].music, 0);
}

TEST(InFlightOptionKeys, InfraredViewTogglesAndPlaysItsSound) {
  KeyScene k;
  int fake_layer = 0;
  // Only has to be non-null, to say that there is a sound layer. The address is that of a local
  // int, which works because the sound calls are faked and nothing looks behind it. It is cleared
  // further down, before the local goes out of scope.
  k.C()->recorder = reinterpret_cast<SoundRecorder *>(&fake_layer);
  k.O().event_sounds = 1;
  // The sound paths are built from this global directory, so it is set to a known value and
  // emptied at the end for the tests that follow.
  snprintf(global_data_dir, sizeof(global_data_dir), "%s", "/opt/kov2");
  k.Press('i');
  EXPECT_EQ(k.C()->flir, 1);
  k.Press('I', 0, 1);
  EXPECT_EQ(k.C()->flir, 0);
  EXPECT_EQ(keyfakes::calls.played, (std::vector<std::string>{"/opt/kov2/sounds/flir_on.wav",
                                                              "/opt/kov2/sounds/flir_off.wav"}));
  EXPECT_EQ(k.Message(), "");
  // No event sounds, no sound layer, or no scene: the view still toggles.
  k.O().event_sounds = 0;
  // Two more switches, on here and off at the press below, under conditions where no sound may be
  // played; the record stays at the two paths from before.
  k.Press('i');
  k.O().event_sounds = 1;
  k.C()->recorder = nullptr;
  k.C()->scene = nullptr;
  k.Press('i');
  k.C()->scene = k.S();
  EXPECT_EQ(k.C()->flir, 0);
  EXPECT_EQ(keyfakes::calls.played.size(), 2u);
  global_data_dir[0] = '\0';
}

TEST(InFlightOptionKeys, DebugKeys) {
  KeyScene k;
  debug_value = 1.0f;
  // The value is reported on stderr as well as changed. From 1 it goes down by 0.25 and then up
  // twice, to 1.25.
  testing::internal::CaptureStderr();
  k.Press('x');
  k.Press('X', 0, 1);
  k.Press('X', 0, 1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Debug value set to 0.75\nDebug value set to 1.00\nDebug value set to 1.25\n");
  debug_value = 0.0f;

  // 9:05:30. The line shows hours and minutes only, the minutes padded with a blank, so it begins
  // with "9: 5".
  k.S()->time_of_day = 9 * 3600 + 5 * 60 + 30;
  // A quarter turn in radians, printed as 90 degrees. The height of 10 m is printed in feet as
  // well, 10 / 0.3048 = 32.81.
  k.Player()->obj_dir[0] = static_cast<float>(M_PI / 2);
  k.Player()->obj_pos[2] = 10.0f;
  testing::internal::CaptureStdout();
  k.Press('S', 0, 1);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "9: 5 Player: (hpb) 90 0 0  (xyz) 100.00 200.00 10.00(32.81 feet)\n");
  EXPECT_EQ(keyfakes::calls.print_stats_calls, 0);
}

// ---- Dispatch ---------------------------------------------------------------------------------------

TEST(InFlightKeys, KeyRepeatIsOffWhileAHandledKeyIsHeld) {
  struct Row {
    const char *name;
    GWKeyCode key;
    int ctrl, shift;
    // True for keys that switch the repeat off on the press and on again on the release. Keys that
    // are useful held down, such as t, v and Home, leave the switch alone and go on repeating.
    bool handles_repeat;
  };
  const Row rows[] = {
      {"F2", GWKeyF2, 0, 0, true},     {"F9", GWKeyF9, 0, 0, true},
      {"e", 'e', 0, 0, true},          {"Shift+E", 'E', 0, 1, true},
      {"c", 'c', 0, 0, true},          {"u", 'u', 0, 0, true},
      {"Escape", kEscape, 0, 0, true}, {"i", 'i', 0, 0, true},
      {"Ctrl+h", 'h', 1, 0, true},     {"Ctrl+s", 's', 1, 0, true},
      {"Shift+S", 'S', 0, 1, true},    {"s", 's', 0, 0, true},
      {"Ctrl+d", 'd', 1, 0, true},     {"f", 'f', 0, 0, true},
      {"w", 'w', 0, 0, true},          {"z", 'z', 0, 0, true},
      {"t", 't', 0, 0, false},         {"v", 'v', 0, 0, false},
      {"x", 'x', 0, 0, false},         {"Home", GWKeyHome, 0, 0, false},
      {"End", GWKeyEnd, 0, 0, false},  {"Space", ' ', 0, 0, false},
      {"h", 'h', 0, 0, false},         {"Ctrl+u", 'u', 1, 0, false},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.name);
    KeyScene k;
    // Some of these keys print, for instance both forms of s and x, so both streams are captured
    // to keep the test's output readable.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    k.display->ctrl_key_state = r.ctrl;
    k.display->shift_key_state = r.shift;
    KOVKey(k.C(), r.key, 1, 0);
    // A copy, taken between the two events, which is why Press() cannot be used here. A reference
    // would already include the release.
    const std::vector<int> after_press = keyfakes::calls.auto_repeat;
    KOVKey(k.C(), r.key, 0, 0);
    testing::internal::GetCapturedStdout();
    testing::internal::GetCapturedStderr();
    if (r.handles_repeat) {
      EXPECT_EQ(after_press, std::vector<int>{0});
      // Off and then on again: a missing second call would leave the keyboard without repeat after
      // the key is let go.
      EXPECT_EQ(keyfakes::calls.auto_repeat, (std::vector<int>{0, 1}));
    } else {
      EXPECT_TRUE(keyfakes::calls.auto_repeat.empty());
    }
  }
}

TEST(InFlightKeys, ReleasesNeverAct) {
  KeyScene k;
  // Gives p something to step; without a hoist it would do nothing on a press either, and the
  // check below would mean little.
  k.AddHoist(0x7, KOVHoistDeploymentBasket);
  const GWKeyCode keys[] = {GWKeyF2, GWKeyF3, 'm', 't', 'z', 'e',     'p',     'a', GWKeyHome,
                            'v',     GWKeyF9, 'i', 'h', 'w', GWKeyF1, kEscape, '\''};
  // Releases with no press before them. The checks that follow go through what each of these keys
  // would have changed on a press, and the last one makes sure that such releases are not handed
  // to the controller either.
  for (GWKeyCode key : keys) KOVKey(k.C(), key, 0, 0);
  EXPECT_EQ(k.S()->camera_ref, KOVCameraRefCockpit);
  EXPECT_EQ(k.Title(), "");
  EXPECT_EQ(k.Message(), "");
  EXPECT_FLOAT_EQ(k.S()->time_of_day, 36000.0f);
  EXPECT_EQ(time_compression, 1.0f);
  EXPECT_EQ(k.Ac()->engine_state, KOVEngineStateOff);
  EXPECT_EQ(k.Ac()->hoist->cur_deployment, KOVHoistDeploymentBasket);
  EXPECT_EQ(k.Ac()->autopilot, 0);
  EXPECT_EQ(k.Ac()->elevator_trim, 0.0f);
  EXPECT_EQ(k.C()->flir, 0);
  EXPECT_EQ(k.C()->help_page, 0);
  EXPECT_EQ(k.C()->text_input->func, nullptr);
  EXPECT_TRUE(keyfakes::calls.gctl_keys.empty());
}

TEST(InFlightKeys, UnusedKeysGoToTheGameControllerWithTheirModifiers) {
  struct Row {
    const char *name;
    GWKeyCode key;
    int ctrl, shift;
    bool passed;
  };
  const Row rows[] = {
      {"b", 'b', 0, 0, true},
      {"a digit", '5', 0, 0, true},
      {"plus", '+', 0, 0, true},
      {"Delete", GWKeyDelete, 0, 0, true},
      {"the up arrow", GWKeyUp, 0, 0, true},
      {"page down", GWKeyPageDown, 0, 0, true},
      {"F6", GWKeyF6, 0, 0, true},
      {"Shift+U", 'U', 0, 1, true},
      {"Ctrl+Shift+U is no option key", 'U', 1, 1, true},
      {"u is kept", 'u', 0, 0, false},
      {"c is kept", 'c', 0, 0, false},
      {"e is kept", 'e', 0, 0, false},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.name);
    KeyScene k;
    // Press() handles Ctrl and Shift only, so Alt is held by hand. It stays set through both
    // events and must arrive at the controller.
    k.display->alt_key_state = 1;
    k.Press(r.key, r.ctrl, r.shift);
    const auto &keys = keyfakes::calls.gctl_keys;
    if (!r.passed) {
      // u, c and e are claimed by the key handler, so neither their press nor their release may
      // reach the controller.
      EXPECT_TRUE(keys.empty());
      continue;
    }
    // The press and the release, in that order. The test stops here if either is missing, since
    // both are read by index below.
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[0].key, r.key);
    EXPECT_EQ(keys[0].state, 1);
    EXPECT_EQ(keys[1].state, 0);
    EXPECT_EQ(keys[0].alt, 1);
    EXPECT_EQ(keys[0].ctrl, r.ctrl);
    EXPECT_EQ(keys[0].shift, r.shift);
    // A key that is passed on leaves the repeat switch as it is.
    EXPECT_TRUE(keyfakes::calls.auto_repeat.empty());
  }
}

}  // namespace
