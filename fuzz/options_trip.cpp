// Round trip of the options file: the input is read as an options file over
// the defaults, what was read is saved, and the saved file is read again over
// the defaults. The two readings must be equal: every whole number exactly,
// every real number as far as the writer's six decimals show it.
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/options.h"
#include "fuzz_util.h"

namespace {

std::string g_dir, g_out;
// The input, as a file the readers open by path.
const fuzz::MemFile g_in("options_trip_in");

void RemoveFiles() {
  unlink(g_out.c_str());
  rmdir(g_dir.c_str());
}

// Real numbers are written with six decimals: a reading back may differ by
// half the last decimal, and by the rounding to float of a larger value.
bool SameReal(float a, float b) {
  if (a == b) return true;
  const double d = std::fabs(static_cast<double>(a) - b);
  return d <= 5e-7 + 1e-6 * std::fabs(static_cast<double>(a));
}

struct Differences {
  std::string text;
  void Int(const char *name, long a, long b) {
    if (a != b)
      text += std::string(name) + ": " + std::to_string(a) + " / " + std::to_string(b) + "\n";
  }
  void Real(const char *name, float a, float b) {
    if (!SameReal(a, b))
      text += std::string(name) + ": " + std::to_string(a) + " / " + std::to_string(b) + "\n";
  }
};

std::string Compare(const KOVOptions &a, const KOVOptions &b) {
  Differences d;
#define KOV_INT(f) d.Int(#f, a.f, b.f)
#define KOV_REAL(f) d.Real(#f, a.f, b.f)
  KOV_INT(menu_backgrounds);
  KOV_INT(menu_change_affects);
  KOV_INT(full_menu_redraw);
  KOV_INT(console_quiet);
  KOV_INT(internal_debug);
  KOV_INT(runtime_debug);
  KOV_INT(prioritize_memory);
  KOV_INT(units);
  KOV_INT(textured_ground);
  KOV_INT(textured_objects);
  KOV_INT(textured_clouds);
  KOV_INT(atmosphere);
  KOV_INT(dual_pass_depth);
  KOV_INT(prop_wash);
  KOV_INT(smoke_trails);
  KOV_INT(celestial_objects);
  KOV_REAL(gl_polygon_offset_factor);
  KOV_INT(gl_shade_model);
  KOV_INT(visibility_max);
  KOV_INT(rotor_blur_style);
  KOV_REAL(graphics_acceleration);
  KOV_INT(engine_sounds);
  KOV_INT(event_sounds);
  KOV_INT(voice_sounds);
  KOV_INT(music);
  KOV_INT(sound_priority);
  KOV_INT(system_time_free_flight);
  for (int i = 0; i < 4; i++) {
    KOV_REAL(hud_color[i]);
    KOV_REAL(message_color[i]);
  }
  KOV_INT(show_hud_text);
  KOV_INT(show_outside_text);
  KOV_INT(explosion_frame_int);
  KOV_INT(splash_frame_int);
  KOV_INT(crash_explosion_life_span);
  KOV_INT(fuel_tank_life_span);
  KOV_REAL(rotor_wash_vis_coeff);
  KOV_INT(game_controllers);
  KOV_INT(game_controller_options);
  KOV_INT(joystick_priority);
  KOV_INT(js0_connection);
  KOV_INT(js1_connection);
  for (int i = 0; i < KOVJoystickButtonMappings; i++) {
    KOV_INT(js0_button_mappings[i]);
    KOV_INT(js1_button_mappings[i]);
  }
  KOV_INT(js0_axis_roles);
  KOV_INT(js1_axis_roles);
  KOV_REAL(hoist_contact_expansion_coeff);
  KOV_REAL(damage_resistance_coeff);
  KOV_INT(flight_physics);
  KOV_INT(last_selected_player);
  KOV_INT(last_selected_mission);
  KOV_INT(last_selected_ffscene);
  KOV_INT(last_selected_ffaircraft);
  KOV_INT(last_selected_ffweather);
  KOV_INT(last_x);
  KOV_INT(last_y);
  KOV_INT(last_width);
  KOV_INT(last_height);
  KOV_INT(last_full_screen);
#undef KOV_INT
#undef KOV_REAL
  return d.text;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  g_dir = fuzz::MakeTempDir("options_trip");
  g_out = g_dir + "/out.ini";
  atexit(RemoveFiles);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (!g_in.Set(data, size)) abort();
  KOVOptions first, second;
  KOVOptionsSetDefaults(&first);
  KOVOptionsSetDefaults(&second);
  {
    // The reader's warnings would flood the log.
    fuzz::QuietStderr quiet;
    if (KOVOptionsLoadFromFile(&first, g_in.c_str()) != 0) abort();
    if (KOVOptionsSaveToFile(&first, g_out.c_str()) != 0) abort();
    if (KOVOptionsLoadFromFile(&second, g_out.c_str()) != 0) abort();
  }
  const std::string diff = Compare(first, second);
  if (!diff.empty()) {
    fprintf(stderr, "Options changed on a save and a read (read / read back):\n%s", diff.c_str());
    abort();
  }
  return 0;
}
