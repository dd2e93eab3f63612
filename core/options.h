// The options record (user settings held in the core) and the options file
// "kov2.ini".
#ifndef KOV_CORE_OPTIONS_H
#define KOV_CORE_OPTIONS_H

#include "gw/gw.h"

// Buttons of a joystick's button map: rotate, air brakes, wheel brakes, zoom
// in, zoom out, hoist up, hoist down.
constexpr int KOVJoystickButtonMappings = 7;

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

// Puts the start-up defaults into the record (fonts null; start-up sets them
// once the window exists).
void KOVOptionsSetDefaults(KOVOptions *opt);

// Reads the options file over the record: keys met overwrite their fields,
// others stay. 0, or -1 for a missing argument or a file that cannot be read.
int KOVOptionsLoadFromFile(KOVOptions *opt, const char *path);

// Writes the record whole. The file is replaced only once the new contents
// are completely on disk, so a failed save leaves the old file as it was.
// 0, or -1.
int KOVOptionsSaveToFile(const KOVOptions *opt, const char *path);

#endif
