// The window size steps and moves on a real window, full screen, the game
// controller set-up, and the loading progress callback with its nested pass.
#include "pass_test_util.h"

#include <X11/Xlib.h>

#include <algorithm>

#include "gctl/joyreader.h"

namespace {

using Calls = std::vector<std::string>;

// Hands every queued event to the layer, then forgets the calls it made.
void Drain(GWDisplay *d) {
  // XSync waits until the server has handled every earlier request, so the events those requests
  // cause are already queued when the loop starts. False keeps the queued events instead of
  // discarding them.
  XSync(d->x_display, False);
  while (XPending(d->x_display) > 0) GWManage(d);
  pass_calls.clear();
  // The reset below wipes the whole record, and the hook is the one field that must outlive it.
  // Any other setting in menu_calls, such as progress_looks_the_same, is lost here, so a test has
  // to set it after the last Drain.
  auto menu_hook = menu_calls.hook;
  menu_calls = {};
  menu_calls.hook = menu_hook;
}

// Position and size in pixels. Equality and printing are defined so that a failed comparison shows
// both rectangles in readable form.
struct Rect {
  int x, y, width, height;
  bool operator==(const Rect &o) const {
    return x == o.x && y == o.y && width == o.width && height == o.height;
  }
};

// Writes the usual X geometry form: {220, 140, 800, 600} prints as 800x600+220+140.
std::ostream &operator<<(std::ostream &os, const Rect &r) {
  return os << r.width << "x" << r.height << "+" << r.x << "+" << r.y;
}

// The window as the X server holds it.
Rect ServerRect(GWDisplay *d) {
  Window w = None;
  GWContextGet(d, 0, &w, nullptr, nullptr, nullptr, nullptr, nullptr);
  XSync(d->x_display, False);
  XWindowAttributes a;
  // The x and y returned are relative to the parent window. They equal screen positions as long as
  // the window is a direct child of the root, which a window manager that reparents windows would
  // change.
  XGetWindowAttributes(d->x_display, w, &a);
  return {a.x, a.y, a.width, a.height};
}

// Brings the window to a known rectangle and hands on the resulting events, so the caller starts
// with an empty queue and zeroed call counts. A failed ASSERT leaves this helper but not the test
// that called it.
void PlaceWindow(GWDisplay *d, Rect r) {
  GWContextPosition(d, r.x, r.y);
  GWContextSize(d, r.width, r.height);
  Drain(d);
  ASSERT_EQ(ServerRect(d), r);
}

// The server every test runs on has a 1280 x 1024 screen.
void ExpectTestScreen(GWDisplay *d) {
  // The expected positions below depend on this size: a window 800 x 600 held at the right and
  // bottom edges lands at 1280 - 800 = 480 and 1024 - 600 = 424.
  ASSERT_EQ(d->root_width, 1280);
  ASSERT_EQ(d->root_height, 1024);
}

// ---- Size steps by key ---------------------------------------------------------------

struct StepCase {
  const char *name;
  GWKeyCode key;
  int width, height;          // before
  int new_width, new_height;  // after
};
// The test library finds this overload by argument type and prints the case name instead of the
// raw bytes of the struct.
void PrintTo(const StepCase &c, std::ostream *os) {
  *os << c.name;
}

// The current width alone picks the step. Up takes the first listed width that is greater, so 319
// gives 320 and 320 gives 640; with none greater, as at 1366 or 1400, it wraps to 100 x 70. Down
// takes the nearest smaller width and stops at 100 x 70, which even a window 50 wide is given.
const StepCase kStepCases[] = {
    {"UpFromTheSmallest", ']', 100, 70, 320, 240},
    {"UpFromJustBelow320", ']', 319, 200, 320, 240},
    {"UpFrom320", ']', 320, 240, 640, 480},
    {"UpFrom640", ']', 640, 480, 800, 600},
    {"UpFrom800", ']', 800, 600, 1024, 768},
    {"UpFrom1024", ']', 1024, 768, 1280, 768},
    {"UpFrom1280", ']', 1280, 768, 1366, 768},
    {"UpFrom1366WrapsToTheSmallest", ']', 1366, 768, 100, 70},
    {"UpFromWiderThanTheListWraps", ']', 1400, 800, 100, 70},
    {"DownFromWiderThanTheList", '[', 1400, 800, 1366, 768},
    {"DownFrom1366", '[', 1366, 768, 1280, 768},
    {"DownFrom1280", '[', 1280, 768, 1024, 768},
    {"DownFrom1024", '[', 1024, 768, 800, 600},
    {"DownFrom800", '[', 800, 600, 640, 480},
    {"DownFrom640", '[', 640, 480, 320, 240},
    {"DownFromJustAbove320", '[', 321, 240, 320, 240},
    {"DownFrom320GoesToTheSmallest", '[', 320, 240, 100, 70},
    {"DownFromTheSmallestStays", '[', 100, 70, 100, 70},
    {"DownFromNarrowerThanTheList", '[', 50, 50, 100, 70},
};

class SizeStep : public testing::TestWithParam<StepCase> {};

// Ctrl+"[" and Ctrl+"]" change the window on their release; the resize then
// comes back through the resize callback into the options.
TEST_P(SizeStep, CtrlBracketReleaseResizesTheWindow) {
  const StepCase &c = GetParam();
  PassCore p;
  GWDisplay *d = p.core->display;
  ExpectTestScreen(d);
  PlaceWindow(d, {0, 0, c.width, c.height});
  p.ShowMenu(p.AddMenu());
  // The key callback is called directly, with no Control key event before it, so the modifier
  // state has to be set by hand.
  d->ctrl_key_state = 1;

  KOVKeyBoardCB(p.core, c.key, 1, 0);
  EXPECT_EQ(ServerRect(d).width, c.width) << "the press must not act";
  KOVKeyBoardCB(p.core, c.key, 0, 0);
  const Rect now = ServerRect(d);
  EXPECT_EQ(now.width, c.new_width);
  EXPECT_EQ(now.height, c.new_height);
  // The key is used up by the resize and must not reach the menu that is showing.
  EXPECT_EQ(menu_calls.manage_key, 0);

  // DownFromTheSmallestStays keeps its width, so there is no resize whose values could be expected
  // in the options.
  if (c.new_width != c.width) {
    Drain(d);
    EXPECT_EQ(p.core->options.last_width, c.new_width);
    EXPECT_EQ(p.core->options.last_height, c.new_height);
  }
}

// The generator puts the case name into the test name, so names within a table must be unique and
// made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Cases, SizeStep, testing::ValuesIn(kStepCases),
                         [](const testing::TestParamInfo<StepCase> &i) { return i.param.name; });

// ---- Resizing about the centre -------------------------------------------------------

struct ResizeCase {
  const char *name;
  Rect before;
  int width, height;
  Rect after;
};
void PrintTo(const ResizeCase &c, std::ostream *os) {
  *os << c.name;
}

// The new corner is the old centre less half the new size, then held inside the screen. Growing
// from {300, 200, 640, 480} has its centre at 620, 440, which gives 220, 140 for 800 x 600. From x
// = 900 the sum gives 820, past the limit of 480, so 480 is used. For a window 1366 wide that
// limit is negative, and the left edge at 0 wins.
const ResizeCase kResizeCases[] = {
    {"GrowingKeepsTheCentre", {300, 200, 640, 480}, 800, 600, {220, 140, 800, 600}},
    {"ShrinkingKeepsTheCentre", {220, 140, 800, 600}, 640, 480, {300, 200, 640, 480}},
    {"PulledBackFromTheRightEdge", {900, 100, 640, 480}, 800, 600, {480, 40, 800, 600}},
    {"PulledUpFromTheBottomEdge", {100, 700, 640, 480}, 800, 600, {20, 424, 800, 600}},
    {"HeldAtTheLeftAndTopEdges", {0, 0, 320, 240}, 640, 480, {0, 0, 640, 480}},
    {"WiderThanTheScreenStartsAtItsLeftEdge", {0, 0, 1280, 768}, 1366, 768, {0, 0, 1366, 768}},
    {"SameSizeStaysWhereItIs", {37, 41, 640, 480}, 640, 480, {37, 41, 640, 480}},
};

class Resize : public testing::TestWithParam<ResizeCase> {};

TEST_P(Resize, MovesAndSizesTheWindow) {
  const ResizeCase &c = GetParam();
  PassCore p;
  GWDisplay *d = p.core->display;
  ExpectTestScreen(d);
  PlaceWindow(d, c.before);
  KOVResolution(d, c.width, c.height);
  EXPECT_EQ(ServerRect(d), c.after);
}

INSTANTIATE_TEST_SUITE_P(Cases, Resize, testing::ValuesIn(kResizeCases),
                         [](const testing::TestParamInfo<ResizeCase> &i) { return i.param.name; });

// There is nothing to compare here: the test passes if all three calls return without touching the
// null display.
TEST(ResizeWithoutWindow, NoDisplayDoesNothing) {
  KOVResolution(nullptr, 640, 480);
  KOVResolutionIncrease(nullptr);
  KOVResolutionDecrease(nullptr);
}

// ---- Full screen -------------------------------------------------------------------------

// Whatever the server allows, the option records the mode the window is in.
TEST(FullScreen, OptionFollowsTheWindowsMode) {
  PassCore p;
  GWDisplay *d = p.core->display;
  PlaceWindow(d, {0, 0, 640, 480});
  const int r = KOVFullScreen(p.core);
  EXPECT_EQ(p.core->options.last_full_screen, GWContextIsFullScreen(d) ? 1 : 0);
  // A result of 0 means the switch was made, so a second call has to bring the window back. On any
  // other result there is no change to undo.
  if (r == 0) {
    KOVFullScreen(p.core);
    EXPECT_EQ(p.core->options.last_full_screen, 0);
    EXPECT_FALSE(GWContextIsFullScreen(d));
  }
  // Events from the mode changes are handled here, while the core they refer to still exists.
  Drain(d);
}

TEST(FullScreen, CtrlF11ReleaseTogglesAndPressDoesNot) {
  PassCore p;
  GWDisplay *d = p.core->display;
  PlaceWindow(d, {0, 0, 640, 480});
  p.ShowMenu(p.AddMenu());
  d->ctrl_key_state = 1;
  KOVKeyBoardCB(p.core, GWKeyF11, 1, 0);
  EXPECT_EQ(p.core->options.last_full_screen, 0);
  KOVKeyBoardCB(p.core, GWKeyF11, 0, 0);
  EXPECT_EQ(p.core->options.last_full_screen, GWContextIsFullScreen(d) ? 1 : 0);
  EXPECT_EQ(menu_calls.manage_key, 0);
  // The release may have left the window in full screen, so the test puts it back in windowed mode
  // before it ends.
  if (GWContextIsFullScreen(d)) KOVFullScreen(p.core);
  Drain(d);
}

// ---- Game controller set-up ----------------------------------------------------------------

// A joystick library with no devices attached.
const GCtlJoystickReader kNoJoysticks = {
    [] { return 0; },
    [] { return ""; },
    [] { return 0; },
    [](int) -> SDL_Joystick * { return nullptr; },
    [] {},
    [](SDL_Joystick *, int) { return 0; },
    [](SDL_Joystick *, int) { return 0; },
    [](SDL_Joystick *, int) { return 0; },
    nullptr,
    nullptr,
};

// The number of the device axis that feeds each control, with -1 for a control that has none.
struct AxisSet {
  int heading, bank, pitch, throttle;
};
constexpr AxisSet kNoAxes = {-1, -1, -1, -1};
constexpr AxisSet kStickAxes = {-1, 0, 1, -1};       // pitch and bank roles
constexpr AxisSet kThrottleRudder = {0, -1, -1, 1};  // throttle-rudder role

struct JoystickCase {
  const char *name;
  int js0_roles, js1_roles;
  // The length of this list is also the expected number of joysticks, and button_source must have
  // the same length.
  std::vector<AxisSet> entries;
  std::vector<int> button_source;  // per entry: 0 first map, 1 second map, -1 none
};
void PrintTo(const JoystickCase &c, std::ostream *os) {
  *os << c.name;
}

// The two maps run in opposite directions so that a mix-up of the joysticks shows. Index 3 holds 3
// in both and cannot tell them apart.
const int kMap0[KOVJoystickButtonMappings] = {0, 1, 2, 3, 4, 5, 6};
// The last value, -1, checks that a button without a number is carried over unchanged.
const int kMap1[KOVJoystickButtonMappings] = {6, 5, 4, 3, 2, 1, -1};

const JoystickCase kJoystickCases[] = {
    {"NoneSetUp", 0, 0, {}, {}},
    {"FirstOnly", GCtlAxisRolePitch | GCtlAxisRoleBank, 0, {kStickAxes}, {0}},
    {"Both",
     GCtlAxisRolePitch | GCtlAxisRoleBank,
     GCtlAxisRoleThrottleRudder,
     {kStickAxes, kThrottleRudder},
     {0, 1}},
    // The second joystick alone keeps its own device behind a blank first entry.
    {"SecondOnlyKeepsItsPlace", 0, GCtlAxisRoleThrottleRudder, {kNoAxes, kThrottleRudder}, {-1, 1}},
};

class ControllerSetUp : public testing::TestWithParam<JoystickCase> {
 protected:
  // The reader is replaced before the test body runs, so the set-up sees no devices whatever is
  // plugged into the machine. It is handed over as a pointer, so the table has to be an object
  // that outlives the test.
  void SetUp() override { GCtlSetJoystickReader(&kNoJoysticks); }
  void TearDown() override { GCtlSetJoystickReader(nullptr); }
};

TEST_P(ControllerSetUp, JoystickEntriesFollowTheOptions) {
  const JoystickCase &c = GetParam();
  PassCore p;
  KOVOptions &o = p.core->options;
  // The joystick bit is set in every case, so the axis roles alone decide how many entries appear.
  // With both roles at 0 the count is 0, though the bit stays in controllers.
  o.game_controllers = GCtlTypeKeyboard | GCtlTypePointer | GCtlTypeJoystick;
  o.js0_axis_roles = c.js0_roles;
  o.js1_axis_roles = c.js1_roles;
  std::copy(kMap0, kMap0 + KOVJoystickButtonMappings, o.js0_button_mappings);
  std::copy(kMap1, kMap1 + KOVJoystickButtonMappings, o.js1_button_mappings);

  ASSERT_EQ(KOVInitGCTL(p.core), 0);
  const GCtl *g = p.core->gctl;
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->controllers, o.game_controllers);
  // This has to stop the test on a mismatch, because the loop below uses the same index for the
  // expected lists.
  ASSERT_EQ(g->total_joysticks, static_cast<int>(c.entries.size()));
  for (int i = 0; i < g->total_joysticks; i++) {
    const GCtlJoystick &js = g->joystick[i];
    SCOPED_TRACE(i);
    EXPECT_EQ(js.axis_heading, c.entries[i].heading);
    EXPECT_EQ(js.axis_bank, c.entries[i].bank);
    EXPECT_EQ(js.axis_pitch, c.entries[i].pitch);
    EXPECT_EQ(js.axis_throttle, c.entries[i].throttle);
    // The same index reads the maps, so there must be at least as many button mappings as button
    // roles.
    for (int b = 0; b < GCtlTotalButtonRoles; b++) {
      const int source = c.button_source[i];
      const int expected = source < 0 ? -1 : (source == 0 ? kMap0[b] : kMap1[b]);
      EXPECT_EQ(js.buttons[b], expected) << "button " << b;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, ControllerSetUp, testing::ValuesIn(kJoystickCases),
                         [](const testing::TestParamInfo<JoystickCase> &i) {
                           return i.param.name;
                         });

TEST(ControllerSetUpAgain, ReplacesTheControllerWithTheNewOptions) {
  PassCore p;
  p.core->options.game_controllers = GCtlTypeKeyboard;
  ASSERT_EQ(KOVInitGCTL(p.core), 0);
  p.core->options.game_controllers = GCtlTypeKeyboard | GCtlTypePointer;
  ASSERT_EQ(KOVInitGCTL(p.core), 0);
  ASSERT_NE(p.core->gctl, nullptr);
  EXPECT_EQ(p.core->gctl->controllers, GCtlTypeKeyboard | GCtlTypePointer);
}

TEST(ControllerSetUpAgain, WithoutAWindowLeavesNoController) {
  PassCore p(false);
  GCtlValues v{};
  v.controllers = GCtlTypeKeyboard;
  // The controller is made by hand because the set-up fails without a window. Its presence shows
  // that the failing call also clears the old pointer instead of leaving it in place.
  p.core->gctl = GCtlNew(&v);
  EXPECT_EQ(KOVInitGCTL(p.core), -1);
  EXPECT_EQ(p.core->gctl, nullptr);
  EXPECT_EQ(KOVInitGCTL(nullptr), -1);
}

// ---- Loading progress ------------------------------------------------------------------------

struct Loading : testing::Test {
  PassCore p;
  int loading_menu = -1;
  KOVProgressCBData data{};

  void SetUp() override {
    // The label comes first so that the bar sits at index 1. A lookup that took the first object
    // regardless of kind would fail the tests.
    loading_menu = p.AddMenu({KOVMenuObjectTypeLabel, KOVMenuObjectTypeProgress});
    p.ShowMenu(loading_menu);
    // The bar starts at 0.2 and covers 0.5, so a finished load would leave it at 0.7.
    data = {p.core, 0.2f, 0.5f, 0};
    PassSetClock(1000);
    // This comes last so that calls and events from building the menu are not counted as part of
    // the load.
    Drain(p.core->display);
  }
};

// One nested pass runs (the menu's own upkeep included), then the bar moves
// to start + done / total x span.
TEST_F(Loading, PumpsOnePassThenMovesTheBar) {
  EXPECT_EQ(KOVLoadProgressCB(&data, 3, 4), 0);
  EXPECT_EQ(menu_calls.manage, 1);
  ASSERT_EQ(menu_calls.progress_set, 1);
  // The bar's update is the last call recorded, which proves that the nested pass had finished
  // before the bar moved.
  EXPECT_EQ(pass_calls.back(), "KOVMenuProgressSet");
  EXPECT_EQ(menu_calls.menu, p.Menu(loading_menu));
  EXPECT_EQ(menu_calls.progress_obj, 1);
  // With 3 of 4 done the value is 0.2 + 0.75 x 0.5 = 0.575.
  EXPECT_FLOAT_EQ(menu_calls.progress_value, 0.2f + 0.75f * 0.5f);
  EXPECT_EQ(menu_calls.progress_redraw, 1);
}

// A record that leaves the bar as drawn still moves its value, without a
// redraw; the nested pass runs all the same.
TEST_F(Loading, StoresAValueThatLooksTheSameWithoutRedrawing) {
  // Set here and not before SetUp, whose Drain would reset it.
  menu_calls.progress_looks_the_same = true;
  EXPECT_EQ(KOVLoadProgressCB(&data, 1, 1000), 0);
  EXPECT_EQ(menu_calls.manage, 1);
  EXPECT_EQ(menu_calls.progress_draw_changes, 1);
  ASSERT_EQ(menu_calls.progress_set, 1);
  EXPECT_FLOAT_EQ(menu_calls.progress_value, 0.2f + 0.001f * 0.5f);
  EXPECT_EQ(menu_calls.progress_redraw, 0);
}

// Any callback can run inside a load: here a close request in the loading
// menu asks the program to quit.
TEST_F(Loading, CallbacksRunInsideTheLoad) {
  GWDisplay *d = p.core->display;
  XEvent ev{};
  ev.type = ClientMessage;
  ev.xclient.display = d->x_display;
  GWContextGet(d, 0, &ev.xclient.window, nullptr, nullptr, nullptr, nullptr, nullptr);
  ev.xclient.message_type = XInternAtom(d->x_display, "WM_PROTOCOLS", False);
  // Format 32 makes the data be read as longs, and the first of them carries the atom that marks a
  // close request.
  ev.xclient.format = 32;
  ev.xclient.data.l[0] = static_cast<long>(d->atom_wm_delete_window);
  // With an empty event mask the server sends the event to the client that created the window,
  // which is this program.
  XSendEvent(d->x_display, ev.xclient.window, False, 0, &ev);
  // Without this wait the event might not be back in the queue when the nested pass looks for it.
  XSync(d->x_display, False);

  KOVLoadProgressCB(&data, 1, 2);
  EXPECT_EQ(runlevel, 1);
  // The request to quit does not cut the callback short: the bar is still moved after the pass.
  EXPECT_EQ(menu_calls.progress_set, 1);
}

struct IdleCase {
  const char *name;
  // A plain function pointer, so the lambdas in the table capture nothing and reach the fixture
  // through the argument.
  void (*arrange)(Loading &l);
  long done, total;
};
void PrintTo(const IdleCase &c, std::ostream *os) {
  *os << c.name;
}

// The first four cases leave no current menu with a bar, although the loading menu and its bar
// still exist. The others leave nothing to compute: a total of 0 would divide by zero, and a null
// core has no menu to look in.
const IdleCase kIdleCases[] = {
    {"MenuWithoutAProgressBar",
     [](Loading &l) {
       l.p.ShowMenu(l.p.AddMenu({KOVMenuObjectTypeLabel, KOVMenuObjectTypeList}));
     },
     1, 2},
    {"MenuWithoutObjects", [](Loading &l) { l.p.ShowMenu(l.p.AddMenu({})); }, 1, 2},
    {"InFlight", [](Loading &l) { l.p.BeginFlight(); }, 1, 2},
    {"CurrentMenuOutsideTheList", [](Loading &l) { l.p.ShowMenu(7); }, 1, 2},
    {"NoTotal", [](Loading &) {}, 0, 0},
    {"NegativeTotal", [](Loading &) {}, 1, -3},
    {"NoSpan", [](Loading &l) { l.data.span = 0.0f; }, 1, 2},
    {"NoCore", [](Loading &l) { l.data.core = nullptr; }, 1, 2},
};

// Loading is already a test class, so the parameter comes from WithParamInterface. TestWithParam
// would bring in a second test base.
class LoadingIdle : public Loading, public testing::WithParamInterface<IdleCase> {};

// Without a progress bar to move nothing is pumped and nothing is set.
TEST_P(LoadingIdle, NeitherPumpsNorMoves) {
  // This runs after SetUp has cleared the record, so an arrangement must not add to pass_calls
  // itself.
  GetParam().arrange(*this);
  EXPECT_EQ(KOVLoadProgressCB(&data, GetParam().done, GetParam().total), 0);
  // The message is evaluated only when the check fails, and then the list has a first element to
  // read.
  EXPECT_TRUE(pass_calls.empty()) << pass_calls.front();
  EXPECT_EQ(menu_calls.progress_set, 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, LoadingIdle, testing::ValuesIn(kIdleCases),
                         [](const testing::TestParamInfo<IdleCase> &i) { return i.param.name; });

TEST(LoadingNoData, NullDataDoesNothing) {
  EXPECT_EQ(KOVLoadProgressCB(nullptr, 1, 2), 0);
}

// The nested pass may change the current menu; the bar that moves is the one
// of the menu current after the pass, never the one looked up before it.
struct SwitchCase {
  const char *name;
  std::vector<int> new_menu_kinds;
  int progress_sets;
  int progress_obj;
};
void PrintTo(const SwitchCase &c, std::ostream *os) {
  *os << c.name;
}

// The second menu has its bar at index 0, while the loading menu has it at index 1. An index kept
// from before the pass would therefore point at the button and be noticed.
const SwitchCase kSwitchCases[] = {
    {"ToAMenuWithoutABar", {KOVMenuObjectTypeButton}, 0, -1},
    {"ToAMenuWithItsOwnBar", {KOVMenuObjectTypeProgress, KOVMenuObjectTypeButton}, 1, 0},
};

class LoadingMenuSwitch : public Loading, public testing::WithParamInterface<SwitchCase> {};

TEST_P(LoadingMenuSwitch, MovesOnlyTheBarOfTheMenuCurrentAfterThePass) {
  // The hook captures nothing, so it reaches the fixture and the new menu through statics. They
  // are assigned on each run, since a static initialiser runs once and would leave the second case
  // with the first case's fixture.
  static Loading *l;
  static int other;
  l = this;
  other = p.AddMenu(GetParam().new_menu_kinds);
  menu_calls.hook = [](const char *f) {
    // This hook replaces the one in place before, so it has to keep the record of calls itself.
    pass_calls.push_back(f);
    if (std::string(f) == "KOVMenuManage") l->p.ShowMenu(other);
  };
  KOVLoadProgressCB(&data, 1, 2);
  EXPECT_EQ(menu_calls.manage, 1);
  EXPECT_EQ(menu_calls.progress_set, GetParam().progress_sets);
  // When no bar was set, the record holds no menu or object worth comparing.
  if (GetParam().progress_sets > 0) {
    EXPECT_EQ(menu_calls.menu, p.Menu(other));
    EXPECT_EQ(menu_calls.progress_obj, GetParam().progress_obj);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, LoadingMenuSwitch, testing::ValuesIn(kSwitchCases),
                         [](const testing::TestParamInfo<SwitchCase> &i) { return i.param.name; });

}  // namespace
