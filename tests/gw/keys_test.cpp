// Key codes: the key table row by row, both by name and through real X key
// events on the program's window.
#include "gw/gw.h"
#include "gw/internal.h"
#include "gw_test_util.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Names are compared as whole strings, so two rows may name one keysym, as Prior and Page_Up do,
// and may even hold different codes for it: apostrophe has 39 and quoteright 34.
struct KeyRow {
  const char *keysym_name;
  int code;
};

// The documented key table, in its order.
const KeyRow kKeyTable[] = {
    {"Alt_L", 0x100},
    {"Alt_R", 0x100},
    {"Control_L", 0x101},
    {"Control_R", 0x101},
    {"Shift_L", 0x102},
    {"Shift_R", 0x102},
    {"BackSpace", 0x400},
    {"Tab", 9},
    {"ISO_Left_Tab", 9},
    {"Linefeed", 12},
    {"Clear", 0},
    {"Return", 10},
    {"Pause", 0x500},
    {"Scroll_Lock", 0x501},
    {"Sys_Req", 0x502},
    {"Escape", 27},
    {"Delete", 0x401},
    {"Home", 0x305},
    {"Left", 0x302},
    {"Up", 0x300},
    {"Right", 0x303},
    {"Down", 0x301},
    {"Prior", 0x307},
    {"Page_Up", 0x307},
    {"Next", 0x308},
    {"Page_Down", 0x308},
    {"End", 0x306},
    {"Begin", 0x305},
    {"KP_0", 48},
    {"KP_1", 49},
    {"KP_2", 50},
    {"KP_3", 51},
    {"KP_4", 52},
    {"KP_5", 53},
    {"KP_6", 54},
    {"KP_7", 55},
    {"KP_8", 56},
    {"KP_9", 57},
    {"KP_Space", 32},
    {"KP_Tab", 9},
    {"KP_Enter", 10},
    {"KP_F1", 0x200},
    {"KP_F2", 0x201},
    {"KP_F3", 0x202},
    {"KP_F4", 0x203},
    {"KP_Home", 0x305},
    {"KP_Left", 0x302},
    {"KP_Up", 0x300},
    {"KP_Right", 0x303},
    {"KP_Down", 0x301},
    {"KP_Prior", 0x307},
    {"KP_Page_Up", 0x307},
    {"KP_Next", 0x308},
    {"KP_Page_Down", 0x308},
    {"KP_End", 0x306},
    {"KP_Begin", 0x305},
    {"KP_Insert", 0x402},
    {"KP_Delete", 0x401},
    {"KP_Equal", 61},
    {"KP_Multiply", 42},
    {"KP_Add", 43},
    {"KP_Separator", 0},
    {"KP_Subtract", 45},
    {"KP_Decimal", 46},
    {"KP_Divide", 47},
    {"F1", 0x200},
    {"F2", 0x201},
    {"F3", 0x202},
    {"F4", 0x203},
    {"F5", 0x204},
    {"F6", 0x205},
    {"F7", 0x206},
    {"F8", 0x207},
    {"F9", 0x208},
    {"F10", 0x209},
    {"F11", 0x20a},
    {"F12", 0x20b},
    {"F13", 0x20c},
    {"F14", 0x20d},
    {"F15", 0x20e},
    {"F16", 0x20f},
    {"F17", 0x210},
    {"F18", 0x211},
    {"F19", 0x212},
    {"F20", 0x213},
    {"space", 32},
    {"exclam", 33},
    {"quotedbl", 34},
    {"numbersign", 35},
    {"dollar", 36},
    {"percent", 37},
    {"ampersand", 38},
    {"apostrophe", 39},
    {"quoteright", 34},
    {"parenleft", 40},
    {"parenright", 41},
    {"asterisk", 42},
    {"plus", 43},
    {"comma", 44},
    {"minus", 45},
    {"period", 46},
    {"slash", 47},
    {"0", 48},
    {"1", 49},
    {"2", 50},
    {"3", 51},
    {"4", 52},
    {"5", 53},
    {"6", 54},
    {"7", 55},
    {"8", 56},
    {"9", 57},
    {"colon", 58},
    {"semicolon", 59},
    {"less", 0},
    {"equal", 61},
    {"greater", 62},
    {"question", 63},
    {"at", 64},
    {"A", 65},
    {"B", 66},
    {"C", 67},
    {"D", 68},
    {"E", 69},
    {"F", 70},
    {"G", 71},
    {"H", 72},
    {"I", 73},
    {"J", 74},
    {"K", 75},
    {"L", 76},
    {"M", 77},
    {"N", 78},
    {"O", 79},
    {"P", 80},
    {"Q", 81},
    {"R", 82},
    {"S", 83},
    {"T", 84},
    {"U", 85},
    {"V", 86},
    {"W", 87},
    {"X", 88},
    {"Y", 89},
    {"Z", 90},
    {"bracketleft", 91},
    {"backslash", 92},
    {"bracketright", 93},
    {"asciicircum", 94},
    {"underscore", 95},
    {"grave", 0},
    {"quoteleft", 34},
    {"a", 97},
    {"b", 98},
    {"c", 99},
    {"d", 100},
    {"e", 101},
    {"f", 102},
    {"g", 103},
    {"h", 104},
    {"i", 105},
    {"j", 106},
    {"k", 107},
    {"l", 108},
    {"m", 109},
    {"n", 110},
    {"o", 111},
    {"p", 112},
    {"q", 113},
    {"r", 114},
    {"s", 115},
    {"t", 116},
    {"u", 117},
    {"v", 118},
    {"w", 119},
    {"x", 120},
    {"y", 121},
    {"z", 122},
    {"braceleft", 123},
    {"bar", 124},
    {"braceright", 125},
    {"asciitilde", 126},
};

// Returns the first matching row's code. Zero means either a row that holds 0, such as Clear, or
// no row, and the caller cannot tell which.
int DocumentedCode(const char *name) {
  for (const KeyRow &row : kKeyTable)
    if (strcmp(row.keysym_name, name) == 0) return row.code;
  return 0;
}

// The literal 182 pins this table and gw_key_table_rows separately, so a row added to or dropped
// from either one fails here.
TEST(GWKeyTable, EveryRowGivesItsCode) {
  ASSERT_EQ(sizeof(kKeyTable) / sizeof(kKeyTable[0]), 182u);
  EXPECT_EQ(gw_key_table_rows, 182);
  for (const KeyRow &row : kKeyTable)
    EXPECT_EQ(GWKeyCodeFromKeysymName(row.keysym_name), row.code) << row.keysym_name;
}

// The lookup is exact: "return", "ESCAPE" and "f1" differ from real rows only in case and "Alt_L "
// only by its trailing space, yet all must give 0.
TEST(GWKeyTable, NamesOutsideTheTableGiveZero) {
  for (const char *name : {"Insert", "Caps_Lock", "Num_Lock", "Meta_L", "Super_L", "Menu", "Print",
                           "return", "ESCAPE", "f1", "", "Alt_L "})
    EXPECT_EQ(GWKeyCodeFromKeysymName(name), 0) << '"' << name << '"';
  EXPECT_EQ(GWKeyCodeFromKeysymName(nullptr), 0);
}

struct KeyEvent {
  int code, state;
  bool operator==(const KeyEvent &o) const { return code == o.code && state == o.state; }
};

// data is the address of the fixture's keys_, as registered in SetUp, so the cast must name that
// same vector type.
void RecordKey(void *data, int key, int state, uint64_t) {
  static_cast<std::vector<KeyEvent> *>(data)->push_back({key, state});
}

// Each test gets its own display. Tests send keys first and then call GWManage, which delivers
// them through RecordKey into keys_.
class GWKeyEvents : public ::testing::Test {
 protected:
  void SetUp() override {
    d_ = GWInitWords({});
    ASSERT_NE(d_, nullptr);
    // Drained before the callback is set, so that events left from opening the window do not enter
    // keys_.
    GWTestDrain(d_);
    GWSetKeyboardCB(d_, RecordKey, &keys_);
  }
  void TearDown() override {
    // The keymap belongs to the X server and outlives this client, so the borrowed key code is
    // emptied again for later tests, while the connection is still open.
    if (spare_ != 0) MapKeycode(spare_, NoSymbol);
    GWShutdown(d_);
  }

  // A key code without symbols that tests may bind to keysyms the
  // server's keymap lacks.
  KeyCode SpareKeycode() {
    // The choice is kept because a bound key code no longer looks empty: a new search would take
    // another, and TearDown clears only one.
    if (spare_ != 0) return spare_;
    int min = 0, max = 0, per = 0;
    XDisplayKeycodes(d_->x_display, &min, &max);
    KeySym *map =
        XGetKeyboardMapping(d_->x_display, static_cast<KeyCode>(min), max - min + 1, &per);
    // The map holds per keysyms for each key code, starting at min: with min 8 and per 7, key code
    // 10 owns entries 14 to 20. The scan stops at the first code with only NoSymbol. X key codes
    // start at 8, so 0 can mean none found.
    for (int k = max; k >= min && spare_ == 0; k--) {
      bool empty = true;
      for (int j = 0; j < per; j++) empty = empty && map[(k - min) * per + j] == NoSymbol;
      if (empty) spare_ = static_cast<KeyCode>(k);
    }
    XFree(map);
    return spare_;
  }

  void MapKeycode(KeyCode kc, KeySym ks) {
    XChangeKeyboardMapping(d_->x_display, kc, 1, &ks, 1);
    XSync(d_->x_display, False);
    // Xlib keeps its own copy of the keymap. This hand-made event makes XRefreshKeyboardMapping
    // drop that copy at once; otherwise later lookups could still use the old binding.
    XMappingEvent me{};
    me.type = MappingNotify;
    me.display = d_->x_display;
    me.request = MappingKeyboard;
    me.first_keycode = kc;
    me.count = 1;
    XRefreshKeyboardMapping(&me);
    GWTestDrain(d_);
  }

  // Presses and releases kc (with Shift held when shifted), returning the
  // code of the press; the release must match it.
  int PressAndRelease(KeyCode kc, bool shifted) {
    KeyCode shift = GWTestKeycode(d_, "Shift_L");
    if (shifted) GWTestSendKey(d_, shift, true);
    GWTestSendKey(d_, kc, true);
    GWTestSendKey(d_, kc, false);
    if (shifted) GWTestSendKey(d_, shift, false);
    keys_.clear();
    GWManage(d_);
    // With Shift the list is Shift down, key down, key up, Shift up: four entries with the key's
    // press at index 1. Without it there are two, starting at index 0.
    size_t first = shifted ? 1 : 0;
    // A wrong count ends here, before any indexing. No table row has the code -1, so the caller's
    // comparison fails even where it expects 0.
    if (keys_.size() != first + 2 + (shifted ? 1 : 0)) return -1;
    EXPECT_EQ(keys_[first].state, 1);
    EXPECT_EQ(keys_[first + 1].state, 0);
    EXPECT_EQ(keys_[first + 1].code, keys_[first].code) << "release gives the press's code";
    return keys_[first].code;
  }

  GWDisplay *d_ = nullptr;
  std::vector<KeyEvent> keys_;
  KeyCode spare_ = 0;
};

// Every row through a real key: the key code that carries the row's keysym is
// looked up in the server's keymap (bound to a spare key code when the keymap
// lacks it) and pressed, with Shift held when the keysym is the key's shifted
// symbol. Keysyms with two names ("quoteright" is "apostrophe", "quoteleft"
// is "grave") arrive under the name X gives them.
TEST_F(GWKeyEvents, EveryRowArrivesThroughItsKey) {
  Display *dpy = d_->x_display;
  for (const KeyRow &row : kKeyTable) {
    SCOPED_TRACE(row.keysym_name);
    KeySym ks = XStringToKeysym(row.keysym_name);
    ASSERT_NE(ks, static_cast<KeySym>(NoSymbol));
    KeyCode kc = XKeysymToKeycode(dpy, ks);
    bool shifted = false;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    // Column 0 is the plain symbol and column 1 the shifted one. On a usual layout A is in column
    // 1 of the key for a. A keysym found only in a further column goes to the spare key.
    if (kc != 0 && XKeycodeToKeysym(dpy, kc, 0) == ks)
      shifted = false;
    else if (kc != 0 && XKeycodeToKeysym(dpy, kc, 1) == ks)
      shifted = true;
    else {
      kc = SpareKeycode();
      ASSERT_NE(kc, 0);
      MapKeycode(kc, ks);
      ASSERT_EQ(XKeycodeToKeysym(dpy, kc, 0), ks);
    }
#pragma GCC diagnostic pop
    // The expectation follows X's name and not row.code: for quoteright X answers apostrophe, so
    // the event must bring 39 although the row says 34.
    const char *x_name = XKeysymToString(ks);
    EXPECT_EQ(PressAndRelease(kc, shifted), DocumentedCode(x_name)) << "as " << x_name;
  }
}

// The digit is pressed before, during and after Shift and must give '1', '!' and '1', so the
// symbol follows the Shift state at each press. Only Shift is released, hence the single entry
// with state 0.
TEST_F(GWKeyEvents, ShiftChoosesTheShiftedSymbol) {
  KeyCode one = GWTestKeycode(d_, "1");
  KeyCode shift = GWTestKeycode(d_, "Shift_R");
  GWTestSendKey(d_, one, true);
  GWTestSendKey(d_, shift, true);
  GWTestSendKey(d_, one, true);
  GWTestSendKey(d_, GWTestKeycode(d_, "a"), true);
  GWTestSendKey(d_, shift, false);
  GWTestSendKey(d_, one, true);
  GWManage(d_);
  EXPECT_EQ(keys_, (std::vector<KeyEvent>{
                       {'1', 1}, {GWKeyShift, 1}, {'!', 1}, {'A', 1}, {GWKeyShift, 0}, {'1', 1}}));
  EXPECT_EQ(d_->shift_key_state, 0);
}

// An unknown key is still delivered, with code 0; were it dropped, PressAndRelease would return
// -1. The less and grave rows hold 0, while Caps_Lock has no row.
TEST_F(GWKeyEvents, LessAndGraveArriveAsUnknownKeys) {
  EXPECT_EQ(PressAndRelease(GWTestKeycode(d_, "less"), false), 0);
  EXPECT_EQ(PressAndRelease(GWTestKeycode(d_, "grave"), false), 0);
  EXPECT_EQ(PressAndRelease(GWTestKeycode(d_, "Caps_Lock"), false), 0) << "no row";
}

TEST_F(GWKeyEvents, KeypadKeysGiveTheMainKeyboardCodes) {
  EXPECT_EQ(PressAndRelease(GWTestKeycode(d_, "KP_Enter"), false), 10);
  EXPECT_EQ(PressAndRelease(GWTestKeycode(d_, "KP_Up"), false), GWKeyUp);
  EXPECT_EQ(PressAndRelease(GWTestKeycode(d_, "KP_Left"), false), GWKeyLeft);
  EXPECT_EQ(PressAndRelease(GWTestKeycode(d_, "KP_Insert"), false), GWKeyInsert);
  EXPECT_EQ(PressAndRelease(GWTestKeycode(d_, "Return"), false), 10);
}

// The first check proves that the key code translates, so the zeros after it come from the missing
// display or connection.
TEST_F(GWKeyEvents, TranslationNeedsAConnection) {
  KeyCode a = GWTestKeycode(d_, "a");
  EXPECT_EQ(GWGetCharacterFromKeyCode(d_, a), 'a');
  EXPECT_EQ(GWGetCharacterFromKeyCode(nullptr, a), 0);
  GWDisplay unconnected{};
  EXPECT_EQ(GWGetCharacterFromKeyCode(&unconnected, a), 0);
}

}  // namespace
