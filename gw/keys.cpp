// Translation of X key codes to the layer's key codes through the keysym
// names of a fixed table.
#include "gw/gw.h"
#include "gw/internal.h"

#include <X11/keysym.h>

#include <cstring>

namespace {

// Turns an X key code into a layer key code in three steps: key code to keysym, keysym to its X
// name, and name to code by a search of a fixed table. GWGetCharacterFromKeyCode runs the whole
// path and picks the plain or shifted keysym by the shift state kept in the display record. The
// result 0 stands alike for a missing display, an X error, an unlisted name and a few listed keys.
// X errors are seen through the shared gw_x_error flag, which is cleared before each lookup.
struct GWKeyRow {
  const char *keysym_name;
  // Either a character value or a GWKey constant; a row with 0 answers just like a name that is
  // not listed.
  GWKeyCode code;
};

// Searched from the first row; the first exact (case-sensitive) match wins.
// "less" and "grave" give 0 and "quoteright"/"quoteleft" give the double
// quote on purpose: the screens that read keys were laid out with them so.
const GWKeyRow kKeyTable[] = {
    {"Alt_L", GWKeyAlt},
    {"Alt_R", GWKeyAlt},
    {"Control_L", GWKeyCtrl},
    {"Control_R", GWKeyCtrl},
    {"Shift_L", GWKeyShift},
    {"Shift_R", GWKeyShift},
    {"BackSpace", GWKeyBackSpace},
    {"Tab", '\t'},
    {"ISO_Left_Tab", '\t'},
    {"Linefeed", 12},
    {"Clear", 0},
    {"Return", 10},
    {"Pause", GWKeyPause},
    {"Scroll_Lock", GWKeyScrollLock},
    {"Sys_Req", GWKeySysReq},
    {"Escape", 27},
    {"Delete", GWKeyDelete},
    {"Home", GWKeyHome},
    {"Left", GWKeyLeft},
    {"Up", GWKeyUp},
    {"Right", GWKeyRight},
    {"Down", GWKeyDown},
    {"Prior", GWKeyPageUp},
    {"Page_Up", GWKeyPageUp},
    {"Next", GWKeyPageDown},
    {"Page_Down", GWKeyPageDown},
    {"End", GWKeyEnd},
    {"Begin", GWKeyHome},
    {"KP_0", '0'},
    {"KP_1", '1'},
    {"KP_2", '2'},
    {"KP_3", '3'},
    {"KP_4", '4'},
    {"KP_5", '5'},
    {"KP_6", '6'},
    {"KP_7", '7'},
    {"KP_8", '8'},
    {"KP_9", '9'},
    {"KP_Space", ' '},
    {"KP_Tab", '\t'},
    {"KP_Enter", 10},
    {"KP_F1", GWKeyF1},
    {"KP_F2", GWKeyF2},
    {"KP_F3", GWKeyF3},
    {"KP_F4", GWKeyF4},
    {"KP_Home", GWKeyHome},
    {"KP_Left", GWKeyLeft},
    {"KP_Up", GWKeyUp},
    {"KP_Right", GWKeyRight},
    {"KP_Down", GWKeyDown},
    {"KP_Prior", GWKeyPageUp},
    {"KP_Page_Up", GWKeyPageUp},
    {"KP_Next", GWKeyPageDown},
    {"KP_Page_Down", GWKeyPageDown},
    {"KP_End", GWKeyEnd},
    {"KP_Begin", GWKeyHome},
    {"KP_Insert", GWKeyInsert},
    {"KP_Delete", GWKeyDelete},
    {"KP_Equal", '='},
    {"KP_Multiply", '*'},
    {"KP_Add", '+'},
    {"KP_Separator", 0},
    {"KP_Subtract", '-'},
    {"KP_Decimal", '.'},
    {"KP_Divide", '/'},
    {"F1", GWKeyF1},
    {"F2", GWKeyF2},
    {"F3", GWKeyF3},
    {"F4", GWKeyF4},
    {"F5", GWKeyF5},
    {"F6", GWKeyF6},
    {"F7", GWKeyF7},
    {"F8", GWKeyF8},
    {"F9", GWKeyF9},
    {"F10", GWKeyF10},
    {"F11", GWKeyF11},
    {"F12", GWKeyF12},
    {"F13", GWKeyF13},
    {"F14", GWKeyF14},
    {"F15", GWKeyF15},
    {"F16", GWKeyF16},
    {"F17", GWKeyF17},
    {"F18", GWKeyF18},
    {"F19", GWKeyF19},
    {"F20", GWKeyF20},
    {"space", ' '},
    {"exclam", '!'},
    {"quotedbl", '"'},
    {"numbersign", '#'},
    {"dollar", '$'},
    {"percent", '%'},
    {"ampersand", '&'},
    {"apostrophe", '\''},
    {"quoteright", '"'},
    {"parenleft", '('},
    {"parenright", ')'},
    {"asterisk", '*'},
    {"plus", '+'},
    {"comma", ','},
    {"minus", '-'},
    {"period", '.'},
    {"slash", '/'},
    {"0", '0'},
    {"1", '1'},
    {"2", '2'},
    {"3", '3'},
    {"4", '4'},
    {"5", '5'},
    {"6", '6'},
    {"7", '7'},
    {"8", '8'},
    {"9", '9'},
    {"colon", ':'},
    {"semicolon", ';'},
    {"less", 0},
    {"equal", '='},
    {"greater", '>'},
    {"question", '?'},
    {"at", '@'},
    {"A", 'A'},
    {"B", 'B'},
    {"C", 'C'},
    {"D", 'D'},
    {"E", 'E'},
    {"F", 'F'},
    {"G", 'G'},
    {"H", 'H'},
    {"I", 'I'},
    {"J", 'J'},
    {"K", 'K'},
    {"L", 'L'},
    {"M", 'M'},
    {"N", 'N'},
    {"O", 'O'},
    {"P", 'P'},
    {"Q", 'Q'},
    {"R", 'R'},
    {"S", 'S'},
    {"T", 'T'},
    {"U", 'U'},
    {"V", 'V'},
    {"W", 'W'},
    {"X", 'X'},
    {"Y", 'Y'},
    {"Z", 'Z'},
    {"bracketleft", '['},
    {"backslash", '\\'},
    {"bracketright", ']'},
    {"asciicircum", '^'},
    {"underscore", '_'},
    {"grave", 0},
    {"quoteleft", '"'},
    {"a", 'a'},
    {"b", 'b'},
    {"c", 'c'},
    {"d", 'd'},
    {"e", 'e'},
    {"f", 'f'},
    {"g", 'g'},
    {"h", 'h'},
    {"i", 'i'},
    {"j", 'j'},
    {"k", 'k'},
    {"l", 'l'},
    {"m", 'm'},
    {"n", 'n'},
    {"o", 'o'},
    {"p", 'p'},
    {"q", 'q'},
    {"r", 'r'},
    {"s", 's'},
    {"t", 't'},
    {"u", 'u'},
    {"v", 'v'},
    {"w", 'w'},
    {"x", 'x'},
    {"y", 'y'},
    {"z", 'z'},
    {"braceleft", '{'},
    {"bar", '|'},
    {"braceright", '}'},
    {"asciitilde", '~'},
};

}  // namespace

// Taken from the array itself, so it follows when rows are added or removed.
const int gw_key_table_rows = sizeof(kKeyTable) / sizeof(kKeyTable[0]);

// A linear search, so a miss compares every row. For example "a" gives 97 and "A" gives 65, while
// "Return" and "KP_Enter" both give 10.
GWKeyCode GWKeyCodeFromKeysymName(const char *name) {
  // strcmp must not be given null, so null is answered like an unknown name.
  if (name == nullptr) return 0;
  for (const GWKeyRow &row : kKeyTable)
    if (strcmp(row.keysym_name, name) == 0) return row.code;
  return 0;
}

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
// Keysym at index (0 plain, 1 shifted) of the key code, or NoSymbol on an X error.
static KeySym GWKeysymOf(Display *dpy, KeyCode keycode, int index) {
  // Drops an error left by an earlier X call, which would otherwise turn a good keysym into
  // NoSymbol below.
  GWXErrorClear();
  KeySym ks = XKeycodeToKeysym(dpy, keycode, index);
  return gw_x_error ? NoSymbol : ks;
}
#pragma GCC diagnostic pop

// With the shift state off, a key whose plain keysym is "a" gives 'a'; with it on, its shifted
// keysym "A" gives 'A'.
GWKeyCode GWGetCharacterFromKeyCode(GWDisplay *d, KeyCode keycode) {
  if (d == nullptr || d->x_display == nullptr) return 0;
  Display *dpy = d->x_display;
  // The plain keysym is fetched first even while Shift is held, because it tells whether the key
  // is itself a Shift key.
  KeySym ks = GWKeysymOf(dpy, keycode, 0);
  if (ks == NoSymbol) return 0;
  // Shift keys keep their plain keysym, so they give GWKeyShift whatever their shifted column
  // holds.
  if (ks != XK_Shift_L && ks != XK_Shift_R && d->shift_key_state) {
    ks = GWKeysymOf(dpy, keycode, 1);
    // There is no return to the plain keysym: a key without a shifted one gives 0 while Shift is
    // held.
    if (ks == NoSymbol) return 0;
  }
  GWXErrorClear();
  // The string belongs to Xlib and must not be changed or freed; null means that the keysym has no
  // name.
  const char *name = XKeysymToString(ks);
  if (name == nullptr || gw_x_error) return 0;
  return GWKeyCodeFromKeysymName(name);
}
