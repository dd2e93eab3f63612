// Fuzzes the panel directory reader: the input is cut at its first two NUL
// bytes into "instruments.ini", "a.ini" and "b.ini" of a private panel
// directory (in memory), and the limits the reader promises on what it stores are
// checked. Inputs holding '/' or '\' are skipped so that every path the files
// name stays inside the panel directory (no devices or large system files).
// Any of the files may be named as a texture: inputs whose part is a Targa
// image too large to read quickly are skipped, unless the reader refuses it
// before allocating. No GL context is current: texture loads make nothing, and the GL queries
// made on the way are answered below.
#include <GL/gl.h>
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "cockpit/cp.h"
#include "cockpit/cpins.h"
#include "cockpit/cpinskinds.h"
#include "fuzz_util.h"
#include "util/tga.h"

using fuzz::Check;

namespace {

std::string g_dir;
// The panel's files, each taking one part of the input.
const char *const kFileNames[] = {"instruments.ini", "a.ini", "b.ini"};

bool InColorRange(const CPColor *set) {
  for (int i = 0; i < CPLightingSlots; i++)
    for (float v : {set[i].r, set[i].g, set[i].b})
      if (!(v >= 0.0f && v <= 1.0f)) return false;
  return true;
}

// Side of the square a texture of w x h pixels is scaled to before use: 0
// when it is used as it is (a power-of-two width, a height that is a multiple
// of it), else the next power of two above its larger side.
uint64_t ScaledSide(uint64_t w, uint64_t h) {
  if (w > 0 && (w & (w - 1)) == 0 && h % w == 0) return 0;
  uint64_t side = 1;
  while (side <= (w > h ? w : h)) side <<= 1;
  return side;
}

// A part the texture loader would allocate, clear and scale a large image
// for. Sizes the readers refuse before allocating (the Targa reader's buffer
// bound, and a scaled copy GLU cannot take) still go through.
bool LargeImage(const uint8_t *data, size_t size) {
  const uint64_t pixels = fuzz::TgaReadPixels(data, size);
  if (pixels > fuzz::kFullPassMaxPixels) return pixels <= TgaMaxBufferBytes / 4;
  if (pixels == 0) return false;
  const uint64_t side = ScaledSide(data[12] | (data[13] << 8), data[14] | (data[15] << 8));
  const uint64_t scaled_bytes = side * side * 4;
  return side * side > fuzz::kFullPassMaxPixels && scaled_bytes * 2 <= uint64_t(INT_MAX);
}

void CheckInstrument(const CPIns *ins) {
  Check(InColorRange(ins->color_bg) && InColorRange(ins->color_fg) &&
        InColorRange(ins->color_text));
  // Without a GL context the largest texture side taken is 64, the default.
  Check(ins->texture_width >= 2 && ins->texture_width <= CPInsDefaultResolution);
  Check(ins->texture_height >= 2 && ins->texture_height <= CPInsDefaultResolution);
  if (ins->type == CPInsTypeArtificialHorizon)
    Check(reinterpret_cast<const CPInsHorizon *>(ins)->degrees_visible >= 1);
  if (ins->type == CPInsTypeBearing)
    Check(reinterpret_cast<const CPInsBearing *>(ins)->mag_vel_decel >= 0.017f);
}

}  // namespace

// Without a current context GL leaves query results unwritten, and GLU's
// image scaling would run on garbage pixel store modes. This definition takes
// the place of GL's for the whole program and gives GL's initial values; the
// largest texture size is left unknown (0).
extern "C" void glGetIntegerv(GLenum pname, GLint *params) {
  if (params == nullptr) return;
  *params = (pname == GL_PACK_ALIGNMENT || pname == GL_UNPACK_ALIGNMENT) ? 4 : 0;
}

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  g_dir = fuzz::MakeTempDir("cpload");
  atexit([] {
    for (const char *name : kFileNames) unlink((g_dir + "/" + name).c_str());
    rmdir(g_dir.c_str());
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (memchr(data, '/', size) != nullptr || memchr(data, '\\', size) != nullptr) return 0;
  size_t start = 0;
  for (int i = 0; i < 3; i++) {
    const void *nul = i < 2 ? memchr(data + start, '\0', size - start) : nullptr;
    const size_t end = nul ? size_t(static_cast<const uint8_t *>(nul) - data) : size;
    if (LargeImage(data + start, end - start)) return 0;
    if (!fuzz::WriteInput(g_dir + "/" + kFileNames[i], data + start, end - start)) return 0;
    start = nul ? end + 1 : size;
  }

  CP *cp = CPNew(nullptr);
  if (cp == nullptr) return 0;
  int r;
  {
    // The reader's messages would flood the log.
    fuzz::QuietStderr quiet;
    r = CPLoadFromFile(cp, g_dir.c_str());
  }

  Check(r == 0);
  for (int i = 0; i < cp->instrument_count; i++) CheckInstrument(cp->instruments[i]);
  CPDelete(cp);
  return 0;
}
