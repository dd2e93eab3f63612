// The options record's defaults and the options file "kov2.ini".
#include "core/options.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <strings.h>

#include "core/core.h"
#include "util/fio.h"

namespace {

// Defaults that the loader also suggests in its range warnings.
constexpr long kDefaultExplosionFrameInt = 200;
constexpr long kDefaultSplashFrameInt = 150;
constexpr long kDefaultCrashExplosionLifeSpan = 60000;
constexpr long kDefaultFuelTankLifeSpan = 30000;
constexpr int kDefaultButtonMappings[KOVJoystickButtonMappings] = {3, 6, 0, 2, 1, 5, 4};

// Most numbers any key of the file reads.
constexpr int kMaxValues = 7;

// ---------------------------------------------------------------------------
// Conversions of the numbers read from the file. The file is outside data:
// a value that is not a number reads as 0 and values beyond the range of the
// field are held at its limit, so no conversion is ever out of range.

int IntPart(double v) {
  if (std::isnan(v)) return 0;
  if (v >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (v <= static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<int>(v);  // truncates toward zero
}

long LongPart(double v) {
  // LONG_MAX is not exact as a double; 2^63 and above do not fit.
  constexpr double kLongLimit = 9223372036854775808.0;
  if (std::isnan(v)) return 0;
  if (v >= kLongLimit) return LONG_MAX;
  if (v < -kLongLimit) return LONG_MIN;
  return static_cast<long>(v);
}

float ToFloat(double v) {
  if (std::isnan(v)) return 0.0f;
  if (v > FLT_MAX) return FLT_MAX;
  if (v < -FLT_MAX) return -FLT_MAX;
  return static_cast<float>(v);
}

int Switch(double v) {
  return IntPart(v) != 0 ? 1 : 0;
}

float Clamp01(double v) {
  if (!(v > 0.0)) return 0.0f;  // also NaN
  if (v > 1.0) return 1.0f;
  return static_cast<float>(v);
}

// Coefficients of at least 1.
float AtLeastOne(double v) {
  return v > 1.0 ? ToFloat(v) : 1.0f;
}

// Intervals and life spans in ms: 0 or less is out of range, warned about and
// replaced by 1.
long PositiveMs(double v, const char *path, const char *key, long suggest) {
  long ms = LongPart(v);
  if (ms > 0) return ms;
  fprintf(stderr, "%s: %s: warning: Value out of range, suggest %ld.\n", path, key, suggest);
  return 1;
}

// Colours are written and read as alpha, red, green, blue.
void SetColorARGB(float *rgba, const double *v) {
  rgba[3] = Clamp01(v[0]);
  rgba[0] = Clamp01(v[1]);
  rgba[1] = Clamp01(v[2]);
  rgba[2] = Clamp01(v[3]);
}

void SetButtons(int *buttons, const double *v) {
  for (int i = 0; i < KOVJoystickButtonMappings; i++) buttons[i] = IntPart(v[i]);
}

// ---------------------------------------------------------------------------
// The keys of the options file.

using ApplyFunc = void (*)(KOVOptions *opt, const double *v, const char *path);

struct OptionKey {
  const char *name;
  int values;  // numbers read from the line
  ApplyFunc apply;
};

const OptionKey kOptionKeys[] = {
    {"Version", 3, [](KOVOptions *, const double *, const char *) {}},
    // Written, but the command line's choice stands.
    {"MenuBackgrounds", 1, [](KOVOptions *, const double *, const char *) {}},
    {"Units", 1, [](KOVOptions *o, const double *v, const char *) { o->units = IntPart(v[0]); }},
    {"TexturedGround", 1,
     [](KOVOptions *o, const double *v, const char *) { o->textured_ground = Switch(v[0]); }},
    {"TexturedObjects", 1,
     [](KOVOptions *o, const double *v, const char *) { o->textured_objects = Switch(v[0]); }},
    {"TexturedClouds", 1,
     [](KOVOptions *o, const double *v, const char *) { o->textured_clouds = Switch(v[0]); }},
    {"Atmosphere", 1,
     [](KOVOptions *o, const double *v, const char *) { o->atmosphere = Switch(v[0]); }},
    {"DualPassDepth", 1,
     [](KOVOptions *o, const double *v, const char *) { o->dual_pass_depth = Switch(v[0]); }},
    {"PropWash", 1,
     [](KOVOptions *o, const double *v, const char *) { o->prop_wash = Switch(v[0]); }},
    {"SmokeTrails", 1,
     [](KOVOptions *o, const double *v, const char *) { o->smoke_trails = Switch(v[0]); }},
    {"GLPolygonOffsetFactor", 1,
     [](KOVOptions *o, const double *v, const char *) {
       o->gl_polygon_offset_factor = ToFloat(v[0]);
     }},
    {"VisibilityMax", 1,
     [](KOVOptions *o, const double *v, const char *) { o->visibility_max = IntPart(v[0]); }},
    {"RotorBlurStyle", 1,
     [](KOVOptions *o, const double *v, const char *) { o->rotor_blur_style = IntPart(v[0]); }},
    {"GraphicsAcceleration", 1,
     [](KOVOptions *o, const double *v, const char *) {
       o->graphics_acceleration = ToFloat(v[0]);
     }},
    {"EngineSounds", 1,
     [](KOVOptions *o, const double *v, const char *) { o->engine_sounds = Switch(v[0]); }},
    {"EventSounds", 1,
     [](KOVOptions *o, const double *v, const char *) { o->event_sounds = Switch(v[0]); }},
    {"VoiceSounds", 1,
     [](KOVOptions *o, const double *v, const char *) { o->voice_sounds = Switch(v[0]); }},
    {"Music", 1, [](KOVOptions *o, const double *v, const char *) { o->music = Switch(v[0]); }},
    {"SoundPriority", 1,
     [](KOVOptions *o, const double *v, const char *) { o->sound_priority = IntPart(v[0]); }},
    {"SystemTimeFreeFlight", 1,
     [](KOVOptions *o, const double *v, const char *) {
       o->system_time_free_flight = Switch(v[0]);
     }},
    {"HUDColor", 4,
     [](KOVOptions *o, const double *v, const char *) { SetColorARGB(o->hud_color, v); }},
    {"MessageColor", 4,
     [](KOVOptions *o, const double *v, const char *) { SetColorARGB(o->message_color, v); }},
    {"SmokeSpawnInterval", 1, [](KOVOptions *, const double *, const char *) {}},
    {"ExplosionFrameInterval", 1,
     [](KOVOptions *o, const double *v, const char *path) {
       o->explosion_frame_int =
           PositiveMs(v[0], path, "ExplosionFrameInterval", kDefaultExplosionFrameInt);
     }},
    {"SplashFrameInterval", 1,
     [](KOVOptions *o, const double *v, const char *path) {
       o->splash_frame_int =
           PositiveMs(v[0], path, "SplashFrameInterval", kDefaultSplashFrameInt);
     }},
    {"SmokeLifeSpan", 1, [](KOVOptions *, const double *, const char *) {}},
    {"CrashExplosionLifeSpan", 1,
     [](KOVOptions *o, const double *v, const char *path) {
       o->crash_explosion_life_span =
           PositiveMs(v[0], path, "CrashExplosionLifeSpan", kDefaultCrashExplosionLifeSpan);
     }},
    {"FuelTankLifeSpan", 1,
     [](KOVOptions *o, const double *v, const char *path) {
       o->fuel_tank_life_span =
           PositiveMs(v[0], path, "FuelTankLifeSpan", kDefaultFuelTankLifeSpan);
     }},
    {"RotorWashVisCoeff", 1,
     [](KOVOptions *o, const double *v, const char *) {
       o->rotor_wash_vis_coeff = Clamp01(v[0]);
     }},
    {"GameControllers", 1,
     [](KOVOptions *o, const double *v, const char *) { o->game_controllers = IntPart(v[0]); }},
    {"GameControllerType", 1,
     [](KOVOptions *o, const double *v, const char *) { o->game_controllers = IntPart(v[0]); }},
    {"JoystickPriority", 1,
     [](KOVOptions *o, const double *v, const char *) { o->joystick_priority = IntPart(v[0]); }},
    {"Joystick0Connection", 1,
     [](KOVOptions *o, const double *v, const char *) { o->js0_connection = IntPart(v[0]); }},
    {"JoystickConnection", 1,
     [](KOVOptions *o, const double *v, const char *) { o->js0_connection = IntPart(v[0]); }},
    {"Joystick1Connection", 1,
     [](KOVOptions *o, const double *v, const char *) { o->js1_connection = IntPart(v[0]); }},
    {"Joystick0ButtonMappings", KOVJoystickButtonMappings,
     [](KOVOptions *o, const double *v, const char *) { SetButtons(o->js0_button_mappings, v); }},
    {"JoystickButtonMappings", KOVJoystickButtonMappings,
     [](KOVOptions *o, const double *v, const char *) { SetButtons(o->js0_button_mappings, v); }},
    {"Joystick1ButtonMappings", KOVJoystickButtonMappings,
     [](KOVOptions *o, const double *v, const char *) { SetButtons(o->js1_button_mappings, v); }},
    {"Joystick0AxisRoles", 1,
     [](KOVOptions *o, const double *v, const char *) { o->js0_axis_roles = IntPart(v[0]); }},
    {"Joystick1AxisRoles", 1,
     [](KOVOptions *o, const double *v, const char *) { o->js1_axis_roles = IntPart(v[0]); }},
    {"GameControllerOptions", 1,
     [](KOVOptions *o, const double *v, const char *) {
       o->game_controller_options = IntPart(v[0]);
     }},
    {"HoistContactExpansionCoefficient", 1,
     [](KOVOptions *o, const double *v, const char *) {
       o->hoist_contact_expansion_coeff = AtLeastOne(v[0]);
     }},
    {"DamageResistanceCoefficient", 1,
     [](KOVOptions *o, const double *v, const char *) {
       o->damage_resistance_coeff = AtLeastOne(v[0]);
     }},
    {"FlightPhysics", 1,
     [](KOVOptions *o, const double *v, const char *) { o->flight_physics = IntPart(v[0]); }},
    {"LastSelectedPlayer", 1,
     [](KOVOptions *o, const double *v, const char *) {
       o->last_selected_player = IntPart(v[0]);
     }},
    {"LastSelectedMission", 1,
     [](KOVOptions *o, const double *v, const char *) {
       o->last_selected_mission = IntPart(v[0]);
     }},
    {"LastSelectedFFScene", 1,
     [](KOVOptions *o, const double *v, const char *) {
       o->last_selected_ffscene = IntPart(v[0]);
     }},
    {"LastSelectedFFAircraft", 1,
     [](KOVOptions *o, const double *v, const char *) {
       o->last_selected_ffaircraft = IntPart(v[0]);
     }},
    {"LastSelectedFFWeather", 1,
     [](KOVOptions *o, const double *v, const char *) {
       o->last_selected_ffweather = IntPart(v[0]);
     }},
    {"LastToplevelPosition", 4,
     [](KOVOptions *o, const double *v, const char *) {
       o->last_x = IntPart(v[0]);
       o->last_y = IntPart(v[1]);
       o->last_width = IntPart(v[2]);
       o->last_height = IntPart(v[3]);
     }},
    {"LastFullScreen", 1,
     [](KOVOptions *o, const double *v, const char *) { o->last_full_screen = IntPart(v[0]); }},
};

const OptionKey *FindOptionKey(const char *name) {
  for (const OptionKey &key : kOptionKeys) {
    if (strcasecmp(key.name, name) == 0) return &key;
  }
  return nullptr;
}

// ---------------------------------------------------------------------------
// Writing.

// printf-style line writer that remembers the first failed write.
struct LineWriter {
  FILE *fp;
  bool ok;

  __attribute__((format(printf, 2, 3))) void Line(const char *fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    if (vfprintf(fp, fmt, ap) < 0 || fputc('\n', fp) == EOF) ok = false;
    va_end(ap);
  }
};

int Bit(int v) {
  return v ? 1 : 0;
}

void WriteOptions(LineWriter *w, const KOVOptions *o) {
  w->Line("# %s - Options", KOVProgramName);
  w->Line("#");
  w->Line("#       This file is automatically generated, you should only modify");
  w->Line("#       these values from the Options menu.");
  w->Line("#");
  w->Line("%s", "");
  w->Line("Version = %i %i %i", KOVVersionMajor, KOVVersionMinor, KOVVersionRelease);
  w->Line("MenuBackgrounds = %i", Bit(o->menu_backgrounds));
  w->Line("Units = %i", o->units);
  w->Line("TexturedGround = %i", Bit(o->textured_ground));
  w->Line("TexturedObjects = %i", Bit(o->textured_objects));
  w->Line("TexturedClouds = %i", Bit(o->textured_clouds));
  w->Line("Atmosphere = %i", Bit(o->atmosphere));
  w->Line("DualPassDepth = %i", Bit(o->dual_pass_depth));
  w->Line("PropWash = %i", Bit(o->prop_wash));
  w->Line("SmokeTrails = %i", Bit(o->smoke_trails));
  w->Line("GLPolygonOffsetFactor = %f", o->gl_polygon_offset_factor);
  w->Line("# Maximum visibility is computed: miles = 3 + (visibility_max * 3)");
  w->Line("VisibilityMax = %i", o->visibility_max);
  w->Line("RotorBlurStyle = %i", o->rotor_blur_style);
  w->Line("# Graphics acceleration (1.0 = max  0.0 = none/min)");
  w->Line("GraphicsAcceleration = %f", o->graphics_acceleration);
  w->Line("%s", "");
  w->Line("EngineSounds = %i", Bit(o->engine_sounds));
  w->Line("EventSounds = %i", Bit(o->event_sounds));
  w->Line("VoiceSounds = %i", Bit(o->voice_sounds));
  w->Line("Music = %i", Bit(o->music));
  w->Line("SoundPriority = %i", o->sound_priority);
  w->Line("%s", "");
  w->Line("SystemTimeFreeFlight = %i", Bit(o->system_time_free_flight));
  w->Line("%s", "");
  w->Line("HUDColor = %f %f %f %f", o->hud_color[3], o->hud_color[0], o->hud_color[1],
          o->hud_color[2]);
  w->Line("MessageColor = %f %f %f %f", o->message_color[3], o->message_color[0],
          o->message_color[1], o->message_color[2]);
  w->Line("%s", "");
  w->Line("ExplosionFrameInterval = %ld", o->explosion_frame_int);
  w->Line("SplashFrameInterval = %ld", o->splash_frame_int);
  w->Line("%s", "");
  w->Line("CrashExplosionLifeSpan = %ld", o->crash_explosion_life_span);
  w->Line("FuelTankLifeSpan = %ld", o->fuel_tank_life_span);
  w->Line("%s", "");
  w->Line("RotorWashVisCoeff = %f", o->rotor_wash_vis_coeff);
  w->Line("# Mask of game controllers; (1 << 0) = keyboard, (1 << 1) = pointer,");
  w->Line("# (1 << 2) = joystick");
  w->Line("GameControllers = %i", o->game_controllers);
  w->Line("# Joystick priority: 0 = Background, 1 = Foreground, 2 = Preempt");
  w->Line("JoystickPriority = %i", o->joystick_priority);
  w->Line("# Joystick connection type: 0 = Standard, 1 = USB");
  w->Line("Joystick0Connection = %i", o->js0_connection);
  w->Line("Joystick1Connection = %i", o->js1_connection);
  w->Line("# Joystick button mappings: <rot> <air_brk> <whl_brk> <zm_in> <zm_out>");
  w->Line("#                           <hoist_up> <hoist_dn>");
  const int *b0 = o->js0_button_mappings;
  const int *b1 = o->js1_button_mappings;
  w->Line("Joystick0ButtonMappings = %i %i %i %i %i %i %i", b0[0], b0[1], b0[2], b0[3], b0[4],
          b0[5], b0[6]);
  w->Line("Joystick1ButtonMappings = %i %i %i %i %i %i %i", b1[0], b1[1], b1[2], b1[3], b1[4],
          b1[5], b1[6]);
  w->Line("Joystick0AxisRoles = %i", o->js0_axis_roles);
  w->Line("Joystick1AxisRoles = %i", o->js1_axis_roles);
  w->Line("GameControllerOptions = %i", o->game_controller_options);
  w->Line("%s", "");
  w->Line("HoistContactExpansionCoefficient = %f", o->hoist_contact_expansion_coeff);
  w->Line("DamageResistanceCoefficient = %f", o->damage_resistance_coeff);
  w->Line("FlightPhysics = %i", o->flight_physics);
  w->Line("%s", "");
  w->Line("LastSelectedPlayer = %i", o->last_selected_player);
  w->Line("LastSelectedMission = %i", o->last_selected_mission);
  w->Line("LastSelectedFFScene = %i", o->last_selected_ffscene);
  w->Line("LastSelectedFFAircraft = %i", o->last_selected_ffaircraft);
  w->Line("LastSelectedFFWeather = %i", o->last_selected_ffweather);
  w->Line("LastToplevelPosition = %i %i %i %i", o->last_x, o->last_y, o->last_width,
          o->last_height);
  w->Line("LastFullScreen = %i", o->last_full_screen);
}

// The file a save replaces: a symbolic link is followed, so the link stays
// and its target gets the new contents.
std::string SaveTarget(const char *path) {
  struct stat st;
  if (lstat(path, &st) == 0 && S_ISLNK(st.st_mode)) {
    char *real = realpath(path, nullptr);
    if (real != nullptr) {
      std::string target = real;
      free(real);
      return target;
    }
  }
  return path;
}

}  // namespace

void KOVOptionsSetDefaults(KOVOptions *opt) {
  if (opt == nullptr) return;
  *opt = KOVOptions{};
  opt->menu_backgrounds = 1;
  opt->menu_change_affects = 1;
  opt->units = KOVUnitsEnglish;
  opt->textured_ground = 1;
  opt->textured_objects = 1;
  opt->textured_clouds = 1;
  opt->atmosphere = 1;
  opt->dual_pass_depth = 1;
  opt->prop_wash = 1;
  opt->smoke_trails = 1;
  opt->celestial_objects = 1;
  opt->gl_polygon_offset_factor = -1.9f;
  opt->gl_shade_model = GL_SMOOTH;
  opt->visibility_max = 4;
  opt->rotor_blur_style = 1;
  opt->graphics_acceleration = 0.0f;
  opt->sound_priority = KOVSoundPriorityBackground;
  for (int i = 0; i < 4; i++) {
    opt->hud_color[i] = 1.0f;
    opt->message_color[i] = 1.0f;
  }
  opt->show_hud_text = 1;
  opt->show_outside_text = 1;
  opt->explosion_frame_int = kDefaultExplosionFrameInt;
  opt->splash_frame_int = kDefaultSplashFrameInt;
  opt->crash_explosion_life_span = kDefaultCrashExplosionLifeSpan;
  opt->fuel_tank_life_span = kDefaultFuelTankLifeSpan;
  opt->rotor_wash_vis_coeff = 0.5f;
  opt->game_controllers = 3;  // keyboard and pointer
  for (int i = 0; i < KOVJoystickButtonMappings; i++) {
    opt->js0_button_mappings[i] = kDefaultButtonMappings[i];
    opt->js1_button_mappings[i] = kDefaultButtonMappings[i];
  }
  opt->hoist_contact_expansion_coeff = 1.0f;
  opt->damage_resistance_coeff = 1.0f;
  opt->flight_physics = KOVFlightPhysicsRealistic;
  opt->last_width = 640;
  opt->last_height = 480;
}

int KOVOptionsLoadFromFile(KOVOptions *opt, const char *path) {
  if (opt == nullptr || path == nullptr || *path == '\0') return -1;

  struct stat st;
  if (stat(path, &st) != 0) {
    fprintf(stderr, "%s: No such file.\n", path);
    return -1;
  }
  if (!S_ISREG(st.st_mode)) {
    fprintf(stderr, "%s: Not a file.\n", path);
    return -1;
  }
  FILE *fp = FOpen(path, "rb");
  if (fp == nullptr) {
    fprintf(stderr, "%s: Cannot open.\n", path);
    return -1;
  }

  char *parm = nullptr;
  while ((parm = FSeekNextParm(fp, parm, '#', '=')) != nullptr) {
    const OptionKey *key = FindOptionKey(parm);
    if (key == nullptr) {
      fprintf(stderr, "%s: Unsupported parameter \"%s\".\n", path, parm);
      FSeekNextLine(fp);
      continue;
    }
    double v[kMaxValues] = {};
    FGetValuesF(fp, v, key->values);
    key->apply(opt, v, path);
  }
  FClose(fp);
  return 0;
}

int KOVOptionsSaveToFile(const KOVOptions *opt, const char *path) {
  if (opt == nullptr || path == nullptr || *path == '\0') return -1;

  struct stat st;
  if (stat(path, &st) == 0 && S_ISDIR(st.st_mode)) {
    fprintf(stderr, "%s: Unable to write file, object exists as a directory.\n", path);
    return -1;
  }

  // Write a temporary file beside the old one and put it in place only once
  // it is complete, so a failed save never leaves a cut or empty file.
  std::string target = SaveTarget(path);
  std::string tmp = target + ".XXXXXX";
  int fd = mkstemp(tmp.data());
  if (fd < 0) return -1;
  if (fchmod(fd, S_IRUSR | S_IWUSR) != 0) {
    fprintf(stderr, "%s: Warning: Unable to set permissions.\n", path);
  }
  FILE *fp = fdopen(fd, "wb");
  if (fp == nullptr) {
    close(fd);
    unlink(tmp.c_str());
    return -1;
  }

  LineWriter w{fp, true};
  WriteOptions(&w, opt);
  if (fflush(fp) != 0 || fsync(fileno(fp)) != 0) w.ok = false;
  if (fclose(fp) != 0) w.ok = false;
  if (!w.ok || rename(tmp.c_str(), target.c_str()) != 0) {
    unlink(tmp.c_str());
    return -1;
  }
  return 0;
}
