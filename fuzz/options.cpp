// Fuzzes the options file reader with arbitrary file contents and checks the
// limits it promises on what it stores.
#include <cstdint>
#include <string>

#include "core/options.h"
#include "fuzz_util.h"

using fuzz::Check;

namespace {

// The input, as a file the readers open by path.
const fuzz::MemFile g_in("options");

bool In01(float v) {
  return v >= 0.0f && v <= 1.0f;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (!g_in.Set(data, size)) return 0;

  KOVOptions opt;
  KOVOptionsSetDefaults(&opt);
  int r;
  {
    // The reader's warnings would flood the log.
    fuzz::QuietStderr quiet;
    r = KOVOptionsLoadFromFile(&opt, g_in.c_str());
  }

  Check(r == 0);
  for (int i = 0; i < 4; i++) Check(In01(opt.hud_color[i]) && In01(opt.message_color[i]));
  Check(In01(opt.rotor_wash_vis_coeff));
  Check(opt.hoist_contact_expansion_coeff >= 1.0f && opt.damage_resistance_coeff >= 1.0f);
  Check(opt.explosion_frame_int >= 1 && opt.splash_frame_int >= 1);
  Check(opt.crash_explosion_life_span >= 1 && opt.fuel_tank_life_span >= 1);
  Check(opt.menu_backgrounds == 1);
  Check(opt.textured_ground == 0 || opt.textured_ground == 1);
  // The recorded window never exceeds what any screen takes.
  Check(opt.last_width >= 0 && opt.last_width <= KOVWindowSideMax);
  Check(opt.last_height >= 0 && opt.last_height <= KOVWindowSideMax);
  Check(opt.last_x >= -KOVWindowSideMax && opt.last_x <= KOVWindowSideMax);
  Check(opt.last_y >= -KOVWindowSideMax && opt.last_y <= KOVWindowSideMax);
  return 0;
}
