// Fuzzes the panel directory reader: the input is cut at its first two NUL
// bytes into "instruments.ini", "a.ini" and "b.ini" of a private panel
// directory, and the limits the reader promises on what it stores are
// checked. Inputs holding '/' or '\' are skipped so that every path the files
// name stays inside the panel directory (no devices or large system files).
// No GL context is current: texture loads make nothing, and the GL queries
// made on the way are answered below.
#include <GL/gl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "cockpit/cp.h"
#include "cockpit/cpins.h"
#include "cockpit/cpinskinds.h"
#include "fuzz_util.h"

using fuzz::Check;

namespace {

std::string g_dir;

bool InColorRange(const CPColor *set) {
  for (int i = 0; i < CPLightingSlots; i++)
    for (float v : {set[i].r, set[i].g, set[i].b})
      if (!(v >= 0.0f && v <= 1.0f)) return false;
  return true;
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
  char tmpl[] = "/tmp/kov-fuzz-cpload-XXXXXX";
  if (mkdtemp(tmpl) == nullptr) abort();
  g_dir = tmpl;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (memchr(data, '/', size) != nullptr || memchr(data, '\\', size) != nullptr) return 0;
  const char *names[] = {"instruments.ini", "a.ini", "b.ini"};
  size_t start = 0;
  for (int i = 0; i < 3; i++) {
    const void *nul = i < 2 ? memchr(data + start, '\0', size - start) : nullptr;
    const size_t end = nul ? size_t(static_cast<const uint8_t *>(nul) - data) : size;
    if (!fuzz::WriteInput(g_dir + "/" + names[i], data + start, end - start)) return 0;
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
