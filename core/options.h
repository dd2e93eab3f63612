// The options record (user settings held in the core), the options table
// that describes its fields, and the options file "kov2.ini". Calls the text
// data file reader (util) and names the window layer's fonts (gw).
#ifndef KOV_CORE_OPTIONS_H
#define KOV_CORE_OPTIONS_H

#include "gw/gw.h"

// Buttons of a joystick's button map: rotate, air brakes, wheel brakes, zoom
// in, zoom out, hoist up, hoist down.
constexpr int KOVJoystickButtonMappings = 7;

// The highest visibility option the menus, the keys and the console give:
// 3 + 3 x 6 = 21 miles, the farthest a frame is drawn.
constexpr int KOVVisibilityMaxTop = 6;

enum KOVUnits : int { KOVUnitsEnglish = 0, KOVUnitsMetric = 1, KOVUnitsMetricAltFeet = 2 };
enum KOVSoundPriority : int {
  KOVSoundPriorityBackground = 0,
  KOVSoundPriorityForeground = 1,
  KOVSoundPriorityPreempt = 2
};
enum KOVFlightPhysics : int {
  KOVFlightPhysicsEasy = 0,
  KOVFlightPhysicsModerate = 1,
  KOVFlightPhysicsRealistic = 2
};

struct KOVOptions {
  int menu_backgrounds;
  int menu_change_affects;
  int full_menu_redraw;
  int console_quiet;
  int internal_debug;
  int runtime_debug;
  int prioritize_memory;
  int units;  // KOVUnits
  int textured_ground;
  int textured_objects;
  int textured_clouds;
  int atmosphere;
  int dual_pass_depth;
  int prop_wash;
  int smoke_trails;
  int celestial_objects;
  float gl_polygon_offset_factor;
  int gl_shade_model;  // GL_SMOOTH or GL_FLAT
  int visibility_max;  // miles = 3 + 3 * value
  int rotor_blur_style;
  float graphics_acceleration;  // 0..1
  int engine_sounds;
  int event_sounds;
  int voice_sounds;
  int music;
  int sound_priority;  // KOVSoundPriority
  int system_time_free_flight;
  float hud_color[4];  // r, g, b, a
  GWFont *hud_font;
  float message_color[4];  // r, g, b, a
  GWFont *message_font;
  GWFont *menu_font;
  int show_hud_text;
  int show_outside_text;
  GWFont *banner_font;
  long explosion_frame_int;        // ms
  long splash_frame_int;           // ms
  long crash_explosion_life_span;  // ms
  long fuel_tank_life_span;        // ms
  float rotor_wash_vis_coeff;      // 0..1
  int game_controllers;            // GCtlType mask: 1 keyboard, 2 pointer, 4 joystick
  int game_controller_options;
  int joystick_priority;
  int js0_connection;
  int js1_connection;
  int js0_button_mappings[KOVJoystickButtonMappings];
  int js1_button_mappings[KOVJoystickButtonMappings];
  int js0_axis_roles;
  int js1_axis_roles;
  float hoist_contact_expansion_coeff;  // at least 1
  float damage_resistance_coeff;        // at least 1
  int flight_physics;                   // KOVFlightPhysics
  int last_selected_player;
  int last_selected_mission;
  int last_selected_ffscene;
  int last_selected_ffaircraft;
  int last_selected_ffweather;
  int last_x, last_y, last_width, last_height;
  int last_full_screen;
};

// ---------------------------------------------------------------------------
// The options table: one row per field of the record (and per key the file
// still accepts) with its file key, console name, type, default, range and
// unit. The defaults, the file reader and writer and the console's option
// command all work from it, so adding an option is one row in options.cpp.

// How a row's field is stored and written.
enum class KOVOptionType : int {
  Int,      // int, "%i"
  Switch,   // int; written as 0 or 1, read as 1 when the integer part is not 0
  Long,     // long, "%ld"
  Float,    // float, "%f"
  Color,    // float[4] r, g, b, a; the file holds a, r, g, b
  Buttons,  // int[KOVJoystickButtonMappings]
  Window,   // last_x, last_y, last_width, last_height
  Font,     // GWFont *, set once the window exists; never in the file
  Version,  // the file's version line; no field
  Ignored,  // a key old files may hold; read and dropped
};

// What the file reader does with a value outside the row's range.
enum class KOVOptionFileRule : int {
  Any,      // stored as read (held only at the limits of the type)
  Clamp,    // held to lo..hi (a value that is not a number gives lo)
  Warn,     // below lo: a warning suggesting the default, then lo is stored
  NotRead,  // written, but the value read is dropped
};

// How the console's option command takes a value.
enum class KOVOptionConsoleRule : int {
  None,          // not a console option
  Switch,        // yes / no words, reply On / Off
  Choice,        // one of the row's words
  Number,        // decimal number, unchecked, reply "%f"
  Clamp,         // decimal number held to lo..hi, reply "%f"
  Visibility,    // miles, stored as steps lo..hi of 3 miles above 3
  Milliseconds,  // integer; below 1 gives 0; reply with the unit
};

// One word of a console choice: what it stores and replies. The row without
// a word ends the list and takes any other value.
struct KOVOptionWord {
  const char *word;  // compared ignoring case
  int value;
  const char *reply;
};

struct KOVOptionField {
  const char *key;   // options file key; null: not in the file
  const char *name;  // console option name; null: not a console option
  KOVOptionType type;
  // The field, by the member pointer that fits the type.
  int KOVOptions::*int_field;
  long KOVOptions::*long_field;
  float KOVOptions::*float_field;
  float (KOVOptions::*color_field)[4];
  int (KOVOptions::*buttons_field)[KOVJoystickButtonMappings];
  GWFont *KOVOptions::*font_field;
  double def;  // default (each channel of a colour)
  double lo, hi;
  const char *unit;  // console reply unit
  KOVOptionFileRule file_rule;
  KOVOptionConsoleRule console_rule;
  const KOVOptionWord *words;  // Choice
  bool sounds;                 // the console makes the scene's sounds follow
  bool alias;                  // another name for a field with its own row
  const char *comment;         // lines written before the key (each ending in "\n")
  bool gap;                    // an empty line written after the key
};

// The rows, in the order the options file is written.
extern const KOVOptionField KOVOptionTable[];
extern const int KOVOptionTableSize;

// The row of a console option name (ignoring case), or null.
const KOVOptionField *KOVOptionFindByName(const char *name);

// Largest window width or height the program makes, on any screen: GL
// drivers commonly render no more than this, and X takes no more than 32767.
constexpr int KOVWindowSideMax = 16384;

// Holds the recorded window (last_x, last_y, last_width, last_height) to
// what a screen of max_width x max_height takes: sizes 0..max, and a
// position that puts the whole window on the screen when it fits, else its
// top-left corner. With no screen known (0 or less) the screen is taken as
// the largest one, KOVWindowSideMax on each side.
void KOVOptionsLimitWindow(KOVOptions *opt, int max_width, int max_height);

// Puts the start-up defaults into the record (fonts null; start-up sets them
// once the window exists).
void KOVOptionsSetDefaults(KOVOptions *opt);

// Reads the options file over the record: keys met overwrite their fields,
// others stay. 0, or -1 for a missing argument or a file that cannot be read.
int KOVOptionsLoadFromFile(KOVOptions *opt, const char *path);

// Writes the record whole. The file is replaced only once the new contents
// are completely on disk, so a failed save leaves the old file as it was;
// when no file can be made beside it (a folder without write permission)
// the file is written in place, checking every write. An existing file that
// is read-only, not a regular file, or holds text but no options key is kept
// as it is and reported. 0, or -1.
int KOVOptionsSaveToFile(const KOVOptions *opt, const char *path);

#endif
