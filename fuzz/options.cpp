// Fuzzes the options file reader with arbitrary file contents and checks the
// limits it promises on what it stores.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/options.h"

namespace {

std::string g_path;
FILE *g_null;

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

bool In01(float v) { return v >= 0.0f && v <= 1.0f; }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  char tmpl[] = "/tmp/kov-fuzz-options-XXXXXX";
  int fd = mkstemp(tmpl);
  if (fd < 0) abort();
  close(fd);
  g_path = tmpl;
  g_null = fopen("/dev/null", "w");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  FILE *fp = fopen(g_path.c_str(), "wb");
  if (fp == nullptr) return 0;
  fwrite(data, 1, size, fp);
  fclose(fp);

  KOVOptions opt;
  KOVOptionsSetDefaults(&opt);
  // The reader's warnings would flood the log; sanitizer reports go to the
  // descriptor directly and still show.
  FILE *saved_stderr = stderr;
  stderr = g_null;
  int r = KOVOptionsLoadFromFile(&opt, g_path.c_str());
  stderr = saved_stderr;

  Check(r == 0);
  for (int i = 0; i < 4; i++) Check(In01(opt.hud_color[i]) && In01(opt.message_color[i]));
  Check(In01(opt.rotor_wash_vis_coeff));
  Check(opt.hoist_contact_expansion_coeff >= 1.0f && opt.damage_resistance_coeff >= 1.0f);
  Check(opt.explosion_frame_int >= 1 && opt.splash_frame_int >= 1);
  Check(opt.crash_explosion_life_span >= 1 && opt.fuel_tank_life_span >= 1);
  Check(opt.menu_backgrounds == 1);
  Check(opt.textured_ground == 0 || opt.textured_ground == 1);
  return 0;
}
