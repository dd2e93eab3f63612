// Pointer and key handling: synthetic event sequences against menus in the
// test's 320 x 240 window, checked by the objects' states and callbacks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "menu/menu.h"
#include "menu/menuinput.h"
#include "menu_test_util.h"

namespace {

using menutest::seen;

// Feeds made-up pointer and key events to a freshly built menu and compares the outcome with what
// each kind of object should do. MenuInput supplies the display, an empty menu and the Send and
// Key shortcuts; derived fixtures add a list, a spin, a slider or a row of focusable objects.
// Tests place events by pixel positions worked out from the 320 x 240 window, then read the
// object's fields, the handler's return value (1 when the event was used, 0 when not) and the
// counters filled by callbacks. Key tests set selected_object first, because keys go to the
// focused object.
const KOVMenuColor kGrey{1.0f, 0.9f, 0.9f, 0.9f};
GWFont *const kFont = gw_font_menu_8x16;

// Asks the font itself, so that expected positions follow its real metrics; null is passed for the
// measurements not wanted.
int LineHeight() {
  int lh = 0;
  GWGetFontSize(kFont, nullptr, nullptr, nullptr, &lh);
  return lh;
}
int Advance() {
  int cw = 0;
  GWGetFontSize(kFont, nullptr, nullptr, &cw, nullptr);
  return cw;
}

// One pointer event in window pixels. The field order matters because the tables fill it by
// position, and motion events carry button 0.
struct Ev {
  GWEventType type;
  int x, y;
  int btn;
};

constexpr GWEventType kPress = GWEventTypeButtonPress;
constexpr GWEventType kRelease = GWEventTypeButtonRelease;
constexpr GWEventType kMotion = GWEventTypePointerMotion;

class MenuInput : public ::testing::Test {
 protected:
  // Builds the state each test starts from. The recorded callbacks are cleared after the menu is
  // made, and the shift state is zeroed because Tab reads it to choose its direction.
  void SetUp() override {
    display = menutest::FreshDisplay();
    ASSERT_NE(display, nullptr);
    menu = KOVMenuNew(0, "Input", nullptr);
    seen = {};
    display->shift_key_state = 0;
  }
  // Shift is cleared here as well, since the display is not deleted with the menu and a test may
  // have left the key down.
  void TearDown() override {
    display->shift_key_state = 0;
    KOVMenuDelete(menu);
  }
  // Argument order differs from the event's: the handler takes the position first, then the type
  // and the button.
  int Send(const Ev &e) { return KOVMenuManagePointer(display, menu, e.x, e.y, e.type, e.btn); }
  int Key(GWKeyCode key, int state) { return KOVMenuManageKey(display, menu, key, state); }
  // A press followed by a release. The sum is 2 when both halves were used, which tells objects
  // that act on release from those that ignore it.
  int Stroke(GWKeyCode key) { return Key(key, 1) + Key(key, 0); }

  GWDisplay *display = nullptr;
  KOVMenu *menu = nullptr;
};

// ---- Buttons ----

int a_calls = 0, b_calls = 0;
// The callbacks are plain functions, so they count in globals; tests that check the counts zero
// them first.
void OnA(void *, int, void *) {
  a_calls++;
}
void OnB(void *, int, void *) {
  b_calls++;
}

// Buttons of 80 x 40 pixels: A centred on (80, 120), B on (240, 120).
constexpr int kAx = 80, kBx = 240, kY = 120, kOffX = 160;

// An event sequence with the callback counts and the final state of both buttons. Among the
// expected states, 2 belongs to a button the pointer is left resting on, and 0 to one that is
// neither armed nor highlighted.
struct ButtonCase {
  const char *name;
  std::vector<Ev> events;
  int a_calls, b_calls;
  int a_state, b_state;
};

class ButtonSequences : public MenuInput, public ::testing::WithParamInterface<ButtonCase> {};

// Both buttons are made for every case, so a sequence on one also shows that the other is left
// alone. With 80 pixels of width, A covers about x 40 to 120 and B 200 to 280, which puts x 160 in
// the gap between them.
TEST_P(ButtonSequences, EndInTheStatesAndCallbacksExpected) {
  const ButtonCase &c = GetParam();
  const int a = KOVMenuButtonNew(menu, 0.25f, 0.5f, 80, 40, "A", &kGrey, kFont, nullptr, nullptr,
                                 nullptr, nullptr, 1, OnA);
  const int b = KOVMenuButtonNew(menu, 0.75f, 0.5f, 80, 40, "B", &kGrey, kFont, nullptr, nullptr,
                                 nullptr, nullptr, 2, OnB);
  a_calls = b_calls = 0;
  for (const Ev &e : c.events) Send(e);
  EXPECT_EQ(a_calls, c.a_calls);
  EXPECT_EQ(b_calls, c.b_calls);
  EXPECT_EQ(static_cast<KOVMenuButton *>(KOVMenuGetObject(menu, a))->state, c.a_state);
  EXPECT_EQ(static_cast<KOVMenuButton *>(KOVMenuGetObject(menu, b))->state, c.b_state);
}

// A click needs press and release on the same button without leaving it in between. Dragging from
// A to B ends with B highlighted (0, 2) but fires nothing, and without the motion event B is not
// even highlighted (0, 0). Going off A and back disarms it, so the later release only leaves the
// highlight. Each name becomes part of the test's name, so it must be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Pointer, ButtonSequences,
    ::testing::Values(
        ButtonCase{"PressAndReleaseOnAFiresAOnce",
                   {{kPress, kAx, kY, 1}, {kRelease, kAx, kY, 1}},
                   1,
                   0,
                   2,
                   0},
        ButtonCase{"PressOnAReleaseOnBFiresNothing",
                   {{kPress, kAx, kY, 1}, {kMotion, kBx, kY, 0}, {kRelease, kBx, kY, 1}},
                   0,
                   0,
                   0,
                   2},
        ButtonCase{"PressOnAReleaseOnBWithoutMotionFiresNothing",
                   {{kPress, kAx, kY, 1}, {kRelease, kBx, kY, 1}},
                   0,
                   0,
                   0,
                   0},
        ButtonCase{"OffAndBackOnDisarms",
                   {{kPress, kAx, kY, 1},
                    {kMotion, kOffX, kY, 0},
                    {kMotion, kAx, kY, 0},
                    {kRelease, kAx, kY, 1}},
                   0,
                   0,
                   2,
                   0},
        ButtonCase{"MotionHighlightsAndLeavingClears",
                   {{kMotion, kAx, kY, 0}, {kMotion, kOffX, kY, 0}},
                   0,
                   0,
                   0,
                   0},
        ButtonCase{
            "RightButtonDoesNotArm", {{kPress, kAx, kY, 3}, {kRelease, kAx, kY, 3}}, 0, 0, 0, 0}),
    [](const ::testing::TestParamInfo<ButtonCase> &info) { return std::string(info.param.name); });

// Enter works in two halves: the press arms the button and the release fires the callback. A
// release on a button that is not armed is still reported as used, but must not fire again, while
// an unrelated key returns 0 so that the caller can handle it.
TEST_F(MenuInput, EnterArmsAFocusedButtonAndItsReleaseFiresOnce) {
  const int a = KOVMenuButtonNew(menu, 0.25f, 0.5f, 80, 40, "A", &kGrey, kFont, nullptr, nullptr,
                                 nullptr, nullptr, 1, OnA);
  a_calls = 0;
  menu->selected_object = a;
  auto *button = static_cast<KOVMenuButton *>(KOVMenuGetObject(menu, a));
  EXPECT_EQ(Key('\n', 1), 1);
  EXPECT_EQ(button->state, KOVMenuButtonStateArmed);
  EXPECT_EQ(a_calls, 0);
  EXPECT_EQ(Key('\n', 0), 1);
  EXPECT_EQ(a_calls, 1);
  EXPECT_EQ(Key('\n', 0), 1);  // a second release finds it no longer armed
  EXPECT_EQ(a_calls, 1);
  EXPECT_EQ(Key('x', 1), 0);
}

// The last two checks use a real menu with no objects in it: a press hits nothing, and Tab must
// end its search and report the key as unused.
TEST_F(MenuInput, NothingTakesEventsWithoutDisplayMenuOrObjects) {
  EXPECT_EQ(KOVMenuManagePointer(nullptr, menu, 10, 10, kPress, 1), 0);
  EXPECT_EQ(KOVMenuManagePointer(display, nullptr, 10, 10, kPress, 1), 0);
  EXPECT_EQ(Send({kPress, 10, 10, 1}), 0);
  EXPECT_EQ(Key('\t', 1), 0);
}

// ---- Tab ----

TEST_F(MenuInput, TabVisitsSensitiveObjectsAndShiftTabWrapsBackward) {
  KOVMenuLabelNew(menu, 0.5f, 0.1f, 0, 0, "Title", &kGrey, kFont, nullptr);
  const int first = KOVMenuButtonNew(menu, 0.2f, 0.3f, 40, 20, "1", &kGrey, kFont, nullptr, nullptr,
                                     nullptr, nullptr, 1, nullptr);
  const int off = KOVMenuButtonNew(menu, 0.4f, 0.3f, 40, 20, "2", &kGrey, kFont, nullptr, nullptr,
                                   nullptr, nullptr, 2, nullptr);
  KOVMenuObjectSetSensitive(display, menu, off, 0, 0);
  const int last = KOVMenuSwitchNew(menu, 0.6f, 0.6f, 0, 0, &kGrey, kFont, "S", nullptr, nullptr,
                                    nullptr, 0, nullptr, 3, nullptr);
  KOVMenuProgressNew(menu, 0.5f, 0.9f, 100, 10, nullptr, &kGrey, kFont, nullptr, nullptr, 0.0f);
  menu->selected_object = first;
  auto *b = static_cast<KOVMenuButton *>(KOVMenuGetObject(menu, first));

  EXPECT_EQ(Key('\t', 1), 1);
  EXPECT_EQ(menu->selected_object, last);  // the insensitive button is passed over
  EXPECT_EQ(b->state, KOVMenuButtonStateUnarmed);
  // The release of Tab is used but moves nothing; otherwise one stroke would advance the focus
  // twice.
  EXPECT_EQ(Key('\t', 0), 1);
  EXPECT_EQ(menu->selected_object, last);
  EXPECT_EQ(Key('\t', 1), 1);
  EXPECT_EQ(menu->selected_object, first);  // wraps past progress bar and label
  EXPECT_EQ(b->state, KOVMenuButtonStateHighlighted);

  // Backward from the first button the search passes the label, wraps to the progress bar and
  // lands on the switch. The next step passes the insensitive button and returns to the first.
  display->shift_key_state = 1;
  EXPECT_EQ(Key('\t', 1), 1);
  EXPECT_EQ(menu->selected_object, last);
  EXPECT_EQ(Key('\t', 1), 1);
  EXPECT_EQ(menu->selected_object, first);
}

// Three focusable objects (a button, a switch, a button) among a label, an
// insensitive button and a progress bar: Tab walks forward, Shift+Tab
// backward, both wrapping; the button that loses the focus is reset and the
// one that gains it is highlighted.
class TabWalk : public MenuInput {
 protected:
  // C is made after the switch although it sits higher in the window, so the walk shows that Tab
  // follows creation order and not screen position.
  void SetUp() override {
    MenuInput::SetUp();
    KOVMenuLabelNew(menu, 0.5f, 0.1f, 0, 0, "Title", &kGrey, kFont, nullptr);
    a = KOVMenuButtonNew(menu, 0.2f, 0.3f, 40, 20, "A", &kGrey, kFont, nullptr, nullptr, nullptr,
                         nullptr, 1, OnA);
    const int off = KOVMenuButtonNew(menu, 0.4f, 0.3f, 40, 20, "off", &kGrey, kFont, nullptr,
                                     nullptr, nullptr, nullptr, 2, nullptr);
    KOVMenuObjectSetSensitive(display, menu, off, 0, 0);
    s = KOVMenuSwitchNew(menu, 0.6f, 0.6f, 0, 0, &kGrey, kFont, "S", nullptr, nullptr, nullptr, 0,
                         nullptr, 3, nullptr);
    c = KOVMenuButtonNew(menu, 0.8f, 0.3f, 40, 20, "C", &kGrey, kFont, nullptr, nullptr, nullptr,
                         nullptr, 4, OnB);
    KOVMenuProgressNew(menu, 0.5f, 0.9f, 100, 10, nullptr, &kGrey, kFont, nullptr, nullptr, 0.0f);
  }
  KOVMenuButton *Button(int n) { return static_cast<KOVMenuButton *>(KOVMenuGetObject(menu, n)); }
  int a = -1, s = -1, c = -1;
};

TEST_F(TabWalk, TabGoesForwardShiftTabBackwardBothWrapping) {
  // The table lives inside the test because a, s and c get their values in SetUp. Each row sets
  // its own focus and shift state, so a failed row does not upset the next.
  const struct {
    const char *name;
    int from, shift, to;
  } cases[] = {
      {"button to switch", a, 0, s},
      {"switch to button", s, 0, c},
      {"last wraps to first", c, 0, a},
      {"back from the last", c, 1, s},
      {"back from the switch", s, 1, a},
      {"back from the first wraps to the last", a, 1, c},
  };
  for (const auto &k : cases) {
    menu->selected_object = k.from;
    display->shift_key_state = k.shift;
    EXPECT_EQ(Key('\t', 1), 1) << k.name;
    EXPECT_EQ(menu->selected_object, k.to) << k.name;
  }
}

// Moving the focus away while Enter is held must cancel the arming. The walk goes A, C, switch, C,
// and the release then arrives at a highlighted C; a callback there would mean that the press on A
// had carried over to another button.
TEST_F(TabWalk, TheButtonLeftIsResetAndTheButtonReachedHighlighted) {
  a_calls = b_calls = 0;
  menu->selected_object = a;
  Key('\n', 1);
  ASSERT_EQ(Button(a)->state, KOVMenuButtonStateArmed);
  display->shift_key_state = 1;
  Key('\t', 1);  // back to C
  EXPECT_EQ(menu->selected_object, c);
  EXPECT_EQ(Button(a)->state, KOVMenuButtonStateUnarmed) << "no longer armed";
  EXPECT_EQ(Button(c)->state, KOVMenuButtonStateHighlighted);
  Key('\t', 1);  // back to the switch
  EXPECT_EQ(Button(c)->state, KOVMenuButtonStateUnarmed);
  display->shift_key_state = 0;
  Key('\t', 1);  // forward to C again
  Key('\n', 0);  // the Enter held on A comes up on C, which it never armed
  EXPECT_EQ(a_calls + b_calls, 0);
}

// ---- Lists ----

// A list of 20 items whose box is 256 x 168 pixels at left 32, top 36: six rows.
class ListInput : public MenuInput {
 protected:
  // The items are appended before any event is sent, and the line height is asserted because the
  // row offsets in these tests are fixed pixel numbers that hold only for 18-pixel lines.
  void SetUp() override {
    MenuInput::SetUp();
    n = KOVMenuListNew(menu, 0.5f, 0.5f, 0.8f, 0.7f, &kGrey, kFont, "Items", nullptr, nullptr, 4,
                       menutest::OnList, OnActivate);
    for (int i = 0; i < 20; i++)
      KOVMenuListAppendItem(menu, n, ("item " + std::to_string(i)).c_str(), nullptr, nullptr);
    list = static_cast<KOVMenuList *>(KOVMenuGetObject(menu, n));
    activated = -1;
    ASSERT_EQ(LineHeight(), 18);  // the geometry below assumes the menu font
  }
  // Records the item of a double press. It is static so that it can serve as a plain callback,
  // which is why activated is static too and has to be reset in SetUp.
  static void OnActivate(void *, int, void *, int item, KOVMenuListItem *, void *) {
    activated = item;
  }
  static inline int activated = -1;
  // Derived from the fractions given to the list: 0.8 x 320 = 256 wide and 0.7 x 240 = 168 high,
  // centred on (160, 120), so left is 160 - 128 = 32 and top is 120 - 84 = 36. kRowX lies well
  // inside the rows.
  static constexpr int kLeft = 32, kTop = 36, kW = 256, kH = 168, kRowX = 100;
  // 32 + 256 - 20 = 268, in the strip at the right where presses scroll instead of selecting.
  static constexpr int kArrowX = kLeft + kW - 20;

  int n = -1;
  KOVMenuList *list = nullptr;
};

// A press y_below_top pixels under the list's top edge, with scrolled as the first shown item;
// selected is the expected item, or -1 for none.
struct RowCase {
  const char *name;
  int y_below_top;
  int scrolled;
  int selected;
};

class ListRows : public ListInput, public ::testing::WithParamInterface<RowCase> {};

// The scroll position is written straight into the list, so the selected item must be the scroll
// offset plus the row under the pointer. The callback is expected once when a row is selected and
// not at all when none is, although the press itself is used either way.
TEST_P(ListRows, PressSelectsTheRowUnderThePointer) {
  const RowCase &c = GetParam();
  list->scrolled_item = c.scrolled;
  EXPECT_EQ(Send({kPress, kRowX, kTop + c.y_below_top, 1}), 1);
  EXPECT_EQ(list->selected_item, c.selected);
  EXPECT_EQ(seen.calls, c.selected >= 0 ? 1 : 0);
  if (c.selected >= 0) {
    EXPECT_EQ(seen.item, c.selected);
  }
}

// Rows are 18 pixels high: offset 40 is in the first row and 60 in the second, so with 5 items
// scrolled off it gives 5 + 1 = 6. Offset 140 is at least five rows down, which from item 18 would
// be past the end, so the result is held at 19.
INSTANTIATE_TEST_SUITE_P(Pointer, ListRows,
                         ::testing::Values(RowCase{"AboveTheFirstRowSelectsNone", 10, 0, -1},
                                           RowCase{"TitleLineSelectsTheFirstShownRow", 25, 0, 0},
                                           RowCase{"FirstRow", 40, 0, 0},
                                           RowCase{"SecondRowOfAScrolledList", 60, 5, 6},
                                           RowCase{"BelowTheLastItemSelectsTheLast", 140, 18, 19}),
                         [](const ::testing::TestParamInfo<RowCase> &info) {
                           return std::string(info.param.name);
                         });

// The callback reports changes of selection, not presses: the second press on row 1 is silent, and
// moving to row 0 brings the count to 2.
TEST_F(ListInput, APressOnTheSelectedRowCallsNoCallbackAndOnAnotherRowCallsOne) {
  EXPECT_EQ(Send({kPress, kRowX, kTop + 60, 1}), 1);
  EXPECT_EQ(list->selected_item, 1);
  EXPECT_EQ(seen.calls, 1);
  Send({kPress, kRowX, kTop + 60, 1});
  EXPECT_EQ(list->selected_item, 1);
  EXPECT_EQ(seen.calls, 1) << "the row did not change";
  Send({kPress, kRowX, kTop + 40, 1});
  EXPECT_EQ(list->selected_item, 0);
  EXPECT_EQ(seen.calls, 2);
  EXPECT_EQ(seen.item, 0);
}

// A page is one row less than the six shown, so one row stays in view: 0, 5, 10, then 15, which
// the redraw pulls back to 20 - 6 = 14. Upward it runs 14, 9, 4, 0 and stays there. Scrolling
// leaves the selection alone, hence no callbacks.
TEST_F(ListInput, DownArrowScrollsByAPageButNeverPastTheEnd) {
  EXPECT_EQ(Send({kPress, kArrowX, kTop + kH - 10, 1}), 1);
  EXPECT_EQ(list->items_visible, 6);
  EXPECT_EQ(list->scrolled_item, 5);
  // Never past 20 - 6 / 2; the redraw then keeps the last page full.
  for (int i = 0; i < 6; i++) {
    Send({kPress, kArrowX, kTop + kH - 10, 1});
    EXPECT_LE(list->scrolled_item, 17);
  }
  EXPECT_EQ(list->scrolled_item, 14);
  Send({kPress, kArrowX, kTop + 10, 1});
  EXPECT_EQ(list->scrolled_item, 9);
  for (int i = 0; i < 3; i++) Send({kPress, kArrowX, kTop + 10, 1});
  EXPECT_EQ(list->scrolled_item, 0);
  EXPECT_EQ(seen.calls, 0);
}

// The double press comes after an ordinary press that has already selected row 1, and it is that
// selection which is activated.
TEST_F(ListInput, DoublePressActivatesTheSelectedItem) {
  Send({kPress, kRowX, kTop + 60, 1});
  EXPECT_EQ(Send({GWEventType2ButtonPress, kRowX, kTop + 60, 1}), 1);
  EXPECT_EQ(activated, 1);
}

TEST_F(ListInput, KeysMoveTheSelectionAndKeepItShown) {
  menu->selected_object = n;
  EXPECT_EQ(Key(GWKeyEnd, 1), 1);
  EXPECT_EQ(list->selected_item, 19);
  EXPECT_EQ(list->scrolled_item, 14);  // the last page, kept full by the redraw
  EXPECT_EQ(Key(GWKeyPageDown, 1), 1);
  EXPECT_EQ(list->scrolled_item, 14);  // already at the end
  EXPECT_EQ(Key(GWKeyHome, 1), 1);
  EXPECT_EQ(list->selected_item, 0);
  EXPECT_EQ(list->scrolled_item, 0);
  // Forty presses are twice the number of items, so the selection must stop at 19 instead of
  // wrapping or running off the end.
  for (int i = 0; i < 40; i++) Key(GWKeyDown, 1);
  EXPECT_EQ(list->selected_item, 19);
  EXPECT_LE(list->scrolled_item, 17);  // arrows never scroll past the end
  EXPECT_GE(19, list->scrolled_item);

  // Puts the selection on the first shown row, so that one Up takes it out of view and forces a
  // scroll.
  list->scrolled_item = 10;
  list->selected_item = 10;
  Key(GWKeyUp, 1);
  EXPECT_EQ(list->selected_item, 9);
  // The new selection stays among the shown rows.
  EXPECT_LE(list->scrolled_item, 9);
  EXPECT_GT(list->scrolled_item + 6, 9);
  EXPECT_EQ(Key(GWKeyUp, 0), 0);  // releases are not used
  EXPECT_EQ(Key('x', 1), 0);
}

// Up moves the selection one row; when it leaves the shown rows at the top,
// the list scrolls up a page so that the selection is the last shown row.
TEST_F(ListInput, UpKeyScrollsUpAPageKeepingTheSelectionOnTheLastShownRow) {
  const struct {
    const char *name;
    int scrolled, selected;
    int want_selected, want_scrolled;
  } cases[] = {
      {"still shown: no scroll", 10, 12, 11, 10},
      {"above the first shown row", 10, 10, 9, 4},
      {"a page up stops at the top", 3, 3, 2, 0},
      {"first item stays", 0, 0, 0, 0},
  };
  menu->selected_object = n;
  for (const auto &c : cases) {
    list->scrolled_item = c.scrolled;
    list->selected_item = c.selected;
    EXPECT_EQ(Key(GWKeyUp, 1), 1) << c.name;
    EXPECT_EQ(list->selected_item, c.want_selected) << c.name;
    EXPECT_EQ(list->scrolled_item, c.want_scrolled) << c.name;
    EXPECT_EQ(list->items_visible, 6) << c.name;
  }
}

// ---- Message box ----

TEST_F(MenuInput, MessageBoxScrollsUntilHalfItsLinesAreEmpty) {
  std::string text;
  for (int i = 0; i < 30; i++) text += "line " + std::to_string(i) + "\n";
  const int n = KOVMenuMessageBoxNew(menu, 0.5f, 0.5f, 0.8f, 0.5f, &kGrey, kFont, nullptr, nullptr,
                                     3, text.c_str());
  auto *box = static_cast<KOVMenuMessageBox *>(KOVMenuGetObject(menu, n));
  // The box is 0.5 x 240 = 120 pixels high, less 40 that hold no text. With 18-pixel lines, 80 /
  // 18 gives 4 whole lines.
  const int visible = (120 - 40) / LineHeight();
  // The line count depends on wrapping, so it is taken from the menu's own counter with the
  // columns that fit in 256 - 66 pixels. Taking off half the visible lines, 4 / 2 = 2, leaves the
  // last two text lines in view above two empty ones.
  const int last = KOVMenuMessageBoxTotalLines(text.c_str(), (256 - 66) / Advance()) - visible / 2;
  ASSERT_GT(last, 0);
  // Each press moves one line, and the box is centred on y 120, so 150 scrolls down and 100 up.
  // The presses outnumber the lines to scroll, which tests the stop at the end.
  for (int i = 0; i < 100; i++) Send({kPress, 160, 150, 1});  // below the centre: down
  EXPECT_EQ(box->scrolled_line, last);
  Send({kPress, 160, 100, 1});  // above the centre: up
  EXPECT_EQ(box->scrolled_line, last - 1);
  menu->selected_object = n;
  Key(GWKeyHome, 1);
  EXPECT_EQ(box->scrolled_line, 0);
  Key(GWKeyEnd, 1);
  EXPECT_EQ(box->scrolled_line, last);
  Key(' ', 1);
  EXPECT_EQ(box->scrolled_line, last);
}

// ---- Spin and slider ----

// A spin 256 x 36 pixels at left 32, top 102: increase arrow at x 252..287.
class SpinInput : public MenuInput {
 protected:
  // Four values give the indexes 0 to 3. dec_x lies just past the label: the left edge 32, four
  // characters of "Spin", a gap of 10, and 5 more to land inside the decrease arrow.
  void SetUp() override {
    MenuInput::SetUp();
    n = KOVMenuSpinNew(menu, 0.5f, 0.5f, 0.8f, 0.1f, &kGrey, &kGrey, kFont, kFont, "Spin", nullptr,
                       nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 7, menutest::OnSpin);
    for (const char *v : {"a", "b", "c", "d"}) KOVMenuSpinAddValue(menu, n, v);
    spin = static_cast<KOVMenuSpin *>(KOVMenuGetObject(menu, n));
    dec_x = 32 + Advance() * 4 + 10 + 5;
  }
  int n = -1;
  KOVMenuSpin *spin = nullptr;
  int dec_x = 0;
  static constexpr int kIncX = 270, kY = 120;
};

// The press only marks the arrow as pressed, and the value changes on the release. Button 1 moves
// one step, from 0 to 1; button 3 goes straight to the last value, 3 ("d"), or back to 0. The
// closing motion at y 10 is above the spin, which must leave neither arrow pressed.
TEST_F(SpinInput, ArrowsStepAndTheRightButtonJumpsToTheEnds) {
  Send({kPress, kIncX, kY, 1});
  EXPECT_EQ(spin->inc_state, KOVMenuSpinArrowStatePressed);
  EXPECT_EQ(Send({kRelease, kIncX, kY, 1}), 1);
  EXPECT_EQ(spin->cur_value, 1);
  Send({kPress, kIncX, kY, 3});
  Send({kRelease, kIncX, kY, 3});
  EXPECT_EQ(spin->cur_value, 3);
  EXPECT_EQ(seen.text, "d");
  Send({kPress, dec_x, kY, 3});
  Send({kRelease, dec_x, kY, 3});
  EXPECT_EQ(spin->cur_value, 0);
  Send({kMotion, 160, 10, 0});  // leaving lets both arrows go
  EXPECT_EQ(spin->inc_state, KOVMenuSpinArrowStateIdle);
  EXPECT_EQ(spin->dec_state, KOVMenuSpinArrowStateIdle);
}

// Down moves on through the values and Up moves back, the reverse of the slider. A stroke counts 2
// because the spin uses both the press and the release.
TEST_F(SpinInput, DownKeyIncreasesAndUpKeyDecreases) {
  menu->selected_object = n;
  EXPECT_EQ(Stroke(GWKeyDown), 2);
  EXPECT_EQ(spin->cur_value, 1);
  Stroke(GWKeyUp);
  EXPECT_EQ(spin->cur_value, 0);
  Stroke(GWKeyEnd);
  EXPECT_EQ(spin->cur_value, 3);
  Stroke(GWKeyHome);
  EXPECT_EQ(spin->cur_value, 0);
  EXPECT_EQ(Key(GWKeyDown, 1), 1);
  EXPECT_EQ(spin->cur_value, 0);  // a press only arms; the release steps
  EXPECT_EQ(Key('x', 1), 0);
}

// A slider 256 x 36 pixels, trough from x0 = 32 + 6 advances + 25 to x1 = 283.
class SliderInput : public MenuInput {
 protected:
  // The bounds are set before any event, so a fraction of the trough maps to ten times that value.
  // x0 depends on the label: six characters of "Slider" plus fixed margins.
  void SetUp() override {
    MenuInput::SetUp();
    n = KOVMenuSliderNew(menu, 0.5f, 0.5f, 0.8f, 0.1f, &kGrey, kFont, "Slider", nullptr, nullptr,
                         nullptr, nullptr, 8, menutest::OnSlider);
    KOVMenuSliderSetValueBounds(display, menu, n, 0.0f, 10.0f, 0);
    slider = static_cast<KOVMenuSlider *>(KOVMenuGetObject(menu, n));
    x0 = 32 + Advance() * 6 + 25;
  }
  // Pixel for a fraction of the trough, 0 at x0 and 1 at kX1. The cut to whole pixels is why the
  // pointer tests compare values with a tolerance.
  int X(float fraction) const {
    return x0 + static_cast<int>(fraction * static_cast<float>(kX1 - x0));
  }
  int n = -1, x0 = 0;
  KOVMenuSlider *slider = nullptr;
  static constexpr int kX1 = 283, kY = 120;
};

// On the range 0 to 10 an arrow key moves 1 and Page Up 2.5. The second Down starts from 0 and
// must stay there. Keys act on the press, so a release returns 0.
TEST_F(SliderInput, UpKeyIncreasesAndDownKeyDecreases) {
  menu->selected_object = n;
  EXPECT_EQ(Key(GWKeyUp, 1), 1);
  EXPECT_FLOAT_EQ(slider->value, 1.0f);
  Key(GWKeyDown, 1);
  Key(GWKeyDown, 1);
  EXPECT_FLOAT_EQ(slider->value, 0.0f);
  Key(GWKeyPageUp, 1);
  EXPECT_FLOAT_EQ(slider->value, 2.5f);
  Key(GWKeyEnd, 1);
  EXPECT_FLOAT_EQ(slider->value, 10.0f);
  EXPECT_EQ(Key(GWKeyUp, 0), 0);
}

// Motion events carry no button, so the slider remembers the drag in drag_button. The release has
// to end the drag even at y 10, far above the slider; otherwise the later motion to 0.75 would
// still pull the value from 2.5 to 7.5.
TEST_F(SliderInput, PressAndDragFollowThePointerUntilAnyRelease) {
  Send({kPress, X(0.5f), kY, 1});
  EXPECT_NEAR(slider->value, 5.0f, 0.1f);
  EXPECT_EQ(Send({kMotion, X(0.25f), kY, 0}), 1);
  EXPECT_NEAR(slider->value, 2.5f, 0.1f);
  // The button comes up outside the trough; later plain motion over it does nothing.
  Send({kRelease, X(0.25f), 10, 1});
  EXPECT_EQ(slider->drag_button, 0);
  EXPECT_EQ(Send({kMotion, X(0.75f), kY, 0}), 0);
  EXPECT_NEAR(slider->value, 2.5f, 0.1f);
}

// ---- Switch ----

TEST_F(MenuInput, SwitchTogglesOnAReleaseOnItsFaceAndOnKeys) {
  const int n = KOVMenuSwitchNew(menu, 0.5f, 0.5f, 0, 0, &kGrey, kFont, nullptr, nullptr, nullptr,
                                 nullptr, 0, nullptr, 6, menutest::OnSwitch);
  Send({kPress, 160, 120, 1});
  EXPECT_EQ(seen.calls, 0);
  Send({kRelease, 160, 120, 1});
  EXPECT_EQ(seen.calls, 1);
  EXPECT_EQ(seen.state, 1);
  Send({kRelease, 160, 120, 3});  // other buttons do not toggle
  EXPECT_EQ(seen.calls, 1);
  menu->selected_object = n;
  EXPECT_EQ(Key(GWKeyLeft, 1), 1);
  EXPECT_EQ(seen.state, 0);
  EXPECT_EQ(Key(GWKeyLeft, 0), 0);
}

}  // namespace
