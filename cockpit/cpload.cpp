// CPLoadFromFile: fills a control panel from a panel directory. The directory
// holds "instruments.ini" (the instruments, their places on the panel and
// their configuration files), the configuration files (resolution, images,
// colours, kind values) and the panel image "control_panel.tex".
#include "cockpit/cp.h"
#include "gw/gldispatch.h"
#include "util/mathconst.h"

#include <GL/gl.h>
#include <strings.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "cockpit/cpins.h"
#include "cockpit/cpinskinds.h"
#include "util/fio.h"
#include "util/numconv.h"
#include "util/path.h"

namespace {

// Builds a panel's instruments by walking name=value files one name at a time and handing each
// name to the code that reads the rest of its line. CPLoadFromFile checks the paths and opens the
// instruments file; each InstrumentNew there makes an instrument current, and the Position, Size
// and ConfigurationFile lines after it act on that one, so line order matters. A configuration
// file runs through a similar loop, with its names looked up in two tables of setters. Unknown
// names are reported on stderr and their lines skipped, so they do not end the load.
constexpr char kCommentChar = '#';
constexpr char kDelimChar = '=';
constexpr const char *kInstrumentsFile = "instruments.ini";
constexpr const char *kPanelTextureFile = "control_panel.tex";

// Smallest face side a configuration file may ask for.
constexpr int kMinResolution = 2;
// Largest texture side every GL implementation supports; used when the GL
// cannot be asked (no current context).
constexpr int kGlGuaranteedMaxTextureSize = 64;
// Smallest bearing deceleration: one degree in radians.
constexpr float kOneDegreeRad = static_cast<float>(kDegToRad);

// What every values line may hold.
constexpr int kMaxValues = 3;

// A path named inside the panel files: absolute ones as they are, others
// taken from the panel directory.
std::string CompletePanelPath(const std::string &dir, const char *path) {
  // Relative names are resolved against the panel directory even when they stand in a
  // configuration file kept in a subdirectory.
  if (ISPATHABSOLUTE(path)) return path;
  return PrefixPaths(dir.c_str(), path);
}

int MaxTextureSize() {
  // Without a current context the query leaves this at 0, which selects the fallback on return.
  GLint max = 0;
  gl.GetIntegerv(GL_MAX_TEXTURE_SIZE, &max);
  return max > 0 ? int(max) : kGlGuaranteedMaxTextureSize;
}

// One side of a face resolution: at least 2, at most the GL's largest texture.
int ResolutionSide(double value, int max, const char *side, const char *cfg_path) {
  // Clamping happens after the conversion to int, so the messages show the whole number that was
  // rejected. With a maximum of 2048, 1 becomes 2 and 4096 becomes 2048, and loading goes on with
  // the clamped side.
  int v = WholeOf(value);
  if (v < kMinResolution) {
    fprintf(stderr, "%s: Resolution: Error: %s %i cannot be less than 2 (must be a 2^x value).\n",
            cfg_path, side, v);
    v = kMinResolution;
  }
  if (v > max) {
    fprintf(stderr,
            "%s: Resolution: Error: %s %i cannot be more than %i (the maximum texture size).\n",
            cfg_path, side, v, max);
    v = max;
  }
  return v;
}

float ClampColorComponent(double v) {
  // Written as a negated test so that NaN, which fails every comparison, also ends up as 0. For
  // example, -0.2 gives 0, 0.4 stays 0.4 and 1.7 gives 1.
  if (!(v > 0.0)) return 0.0f;
  if (v >= 1.0) return 1.0f;
  return float(v);
}

// ---- Configuration files ---------------------------------------------------

struct ConfigContext {
  // Borrowed pointers, valid for one ReadConfigFile call. The setters use ins without a null test,
  // so it must be set; cfg_path serves the messages and dir completes relative paths.
  FILE *fp;
  CPIns *ins;
  const char *cfg_path;
  const std::string *dir;
};

// The caller's array must have room for n values.
void ReadValues(const ConfigContext &c, double *v, int n) {
  FGetValuesF(c.fp, v, n);
}

// The rest of the line as a completed panel path; empty for an empty value.
std::string ReadPanelPath(const ConfigContext &c) {
  // The string is freed once its text has been copied into the path, hence the order of these
  // steps.
  char *s = FGetString(c.fp);
  std::string path = (s != nullptr && *s != '\0') ? CompletePanelPath(*c.dir, s) : "";
  free(s);
  return path;
}

void ApplyVersion(const ConfigContext &c) {
  // The two numbers are read to use up the line and then dropped; no version check depends on
  // them.
  double v[2];
  ReadValues(c, v, 2);
}

void ApplyResolution(const ConfigContext &c) {
  double v[2];
  ReadValues(c, v, 2);
  // The limit is asked for at each Resolution line, so it reflects whichever GL context is current
  // during the load.
  const int max = MaxTextureSize();
  const int w = ResolutionSide(v[0], max, "Width", c.cfg_path);
  const int h = ResolutionSide(v[1], max, "Height", c.cfg_path);
  CPInsSetResolution(c.ins, w, h);
}

void ApplyTextureBG(const ConfigContext &c) {
  // The path is a temporary that lives until this statement ends, so the pointer is valid just for
  // the duration of the call.
  CPInsSetTextureBG(c.ins, ReadPanelPath(c).c_str());
}

void ApplyTextureFG(const ConfigContext &c) {
  CPInsSetTextureFG(c.ins, ReadPanelPath(c).c_str());
}

// The cast is valid because ApplyConfigParm lets this run for horizon records alone; the same
// holds for the other kind-specific setters. Values of 1 or less, and NaN, give 1, which keeps the
// range usable as the divisor in the horizon drawing.
void ApplyDegreesVisible(const ConfigContext &c) {
  double v[1];
  ReadValues(c, v, 1);
  reinterpret_cast<CPInsHorizon *>(c.ins)->degrees_visible = v[0] > 1.0 ? WholeOf(v[0]) : 1;
}

void ApplyBankNotchRadius(const ConfigContext &c) {
  double v[1];
  ReadValues(c, v, 1);
  // Stored without a range check. The drawing multiplies it by half the face height, so 0.85 puts
  // the notch tip 85 percent of the way from the centre to the edge.
  reinterpret_cast<CPInsHorizon *>(c.ins)->bank_notch_radius = float(v[0]);
}

void ApplyBearingDecel(const ConfigContext &c) {
  double v[1];
  ReadValues(c, v, 1);
  // The file gives degrees and the record holds radians: 5 becomes about 0.0873, while 1 or less
  // becomes one degree.
  reinterpret_cast<CPInsBearing *>(c.ins)->mag_vel_decel =
      v[0] > 1.0 ? float(v[0] * kPi / 180.0) : kOneDegreeRad;
}

// A parameter of a configuration file; type 0 applies to every kind.
struct ConfigParm {
  const char *name;
  int type;
  void (*apply)(const ConfigContext &c);
};

// Long and short spellings share a setter. The search stops at the first matching name, so a name
// can have one entry only, even if two kinds were to want it.
constexpr ConfigParm CONFIG_PARMS[] = {
    {"Version", 0, ApplyVersion},
    {"Resolution", 0, ApplyResolution},
    {"TextureBackground", 0, ApplyTextureBG},
    {"TextureBG", 0, ApplyTextureBG},
    {"TextureForeground", 0, ApplyTextureFG},
    {"TextureFG", 0, ApplyTextureFG},
    {"DegreesVisible", CPInsTypeArtificialHorizon, ApplyDegreesVisible},
    {"BankNotchRadius", CPInsTypeArtificialHorizon, ApplyBankNotchRadius},
    {"BearingMagneticVelocityDecceleration", CPInsTypeBearing, ApplyBearingDecel},
    {"BearingMagneticVelocityDeccel", CPInsTypeBearing, ApplyBearingDecel},
};

// A colour parameter: which set and which lighting slot it sets.
struct ColorParm {
  const char *name;
  // Pointer to the CPIns member array to write, which lets one table and one function serve the
  // background, foreground and text colours.
  CPColor (CPIns::*set)[CPLightingSlots];
  int slot;
};

constexpr ColorParm COLOR_PARMS[] = {
    {"ColorBackgroundNormal", &CPIns::color_bg, CPLightingNormal},
    {"ColorBGNormal", &CPIns::color_bg, CPLightingNormal},
    {"ColorBackgroundDim", &CPIns::color_bg, CPLightingDim},
    {"ColorBGDim", &CPIns::color_bg, CPLightingDim},
    {"ColorBackgroundDark", &CPIns::color_bg, CPLightingDark},
    {"ColorBGDark", &CPIns::color_bg, CPLightingDark},
    {"ColorBackgroundLighted", &CPIns::color_bg, CPLightingLighted},
    {"ColorBGLighted", &CPIns::color_bg, CPLightingLighted},
    {"ColorForegroundNormal", &CPIns::color_fg, CPLightingNormal},
    {"ColorFGNormal", &CPIns::color_fg, CPLightingNormal},
    {"ColorForegroundDim", &CPIns::color_fg, CPLightingDim},
    {"ColorFGDim", &CPIns::color_fg, CPLightingDim},
    {"ColorForegroundDark", &CPIns::color_fg, CPLightingDark},
    {"ColorFGDark", &CPIns::color_fg, CPLightingDark},
    {"ColorForegroundLighted", &CPIns::color_fg, CPLightingLighted},
    {"ColorFGLighted", &CPIns::color_fg, CPLightingLighted},
    {"ColorTextNormal", &CPIns::color_text, CPLightingNormal},
    {"ColorTextDim", &CPIns::color_text, CPLightingDim},
    {"ColorTextDark", &CPIns::color_text, CPLightingDark},
    {"ColorTextLighted", &CPIns::color_text, CPLightingLighted},
};

bool ApplyColorParm(const ConfigContext &c, const char *name) {
  for (const ColorParm &p : COLOR_PARMS) {
    if (strcasecmp(name, p.name) != 0) continue;
    double v[kMaxValues];
    // Values are read only after the name has matched; on a false return the line is still unread
    // and the caller can skip it.
    ReadValues(c, v, kMaxValues);
    // Picks the array through the member pointer, then the lighting slot in it: ColorFGDim ends at
    // color_fg[CPLightingDim].
    CPColor &color = (c.ins->*p.set)[p.slot];
    color.r = ClampColorComponent(v[0]);
    color.g = ClampColorComponent(v[1]);
    color.b = ClampColorComponent(v[2]);
    return true;
  }
  return false;
}

bool ApplyConfigParm(const ConfigContext &c, const char *name) {
  for (const ConfigParm &p : CONFIG_PARMS) {
    if (strcasecmp(name, p.name) != 0) continue;
    // A known name on the wrong kind is refused before its setter runs. DegreesVisible on a
    // bearing would otherwise write through a horizon cast into a record of another layout;
    // instead the caller reports it as unsupported.
    if (p.type != 0 && p.type != c.ins->type) return false;
    p.apply(c);
    return true;
  }
  return ApplyColorParm(c, name);
}

void ReadConfigFile(FILE *fp, CPIns *ins, const char *cfg_path, const std::string &dir) {
  const ConfigContext c{fp, ins, cfg_path, &dir};
  char *parm = nullptr;
  // The previous name is passed back in on each round, so parm must not be freed or changed inside
  // the loop.
  while ((parm = FSeekNextParm(fp, parm, kCommentChar, kDelimChar)) != nullptr) {
    if (!ApplyConfigParm(c, parm)) {
      fprintf(stderr, "%s: Unsupported parameter `%s'.\n", cfg_path, parm);
      // An unknown name leaves its value unread; without this skip the search for the next name
      // would start in the middle of that value.
      FSeekNextLine(fp);
    }
  }
}

// ---- instruments.ini -------------------------------------------------------

struct PanelReader {
  // Carries state from one line of the instruments file to the next. When orphan is set by
  // InstrumentNew it equals current, so later lines can still configure that instrument although
  // the panel does not hold it.
  CP *cp;
  std::string dir;
  std::string ini_path;
  CPIns *current = nullptr;  // made by the latest InstrumentNew
  CPIns *orphan = nullptr;   // the current instrument when the panel could not take it
};

// An instrument of the kind the type word names (any case), or null.
CPIns *MakeInstrument(CP *cp, const char *word) {
  // The plain kind is named with the word as spelled in the file, while the other constructors
  // supply their own names. Its record has no fields beyond CPIns.
  if (strcasecmp(word, "Instrument") == 0)
    return CPInsNew(int(sizeof(CPIns)), cp, CPInsTypeInstrument, word);
  if (strcasecmp(word, "Altimeter") == 0) return CPInsAltimeterNew(cp);
  if (strcasecmp(word, "Bearing") == 0) return CPInsBearingNew(cp);
  if (strcasecmp(word, "ArtificialHorizon") == 0 || strcasecmp(word, "Horizon") == 0)
    return CPInsHorizonNew(cp);
  return nullptr;
}

// The panel owns every instrument it took; one it could not take is freed
// once it stops being the current one.
void DropOrphan(PanelReader &r) {
  // Clearing current first keeps it from pointing at the record about to be deleted.
  if (r.orphan == r.current) r.current = nullptr;
  CPInsDelete(r.orphan);
  r.orphan = nullptr;
}

void ReadInstrumentNew(PanelReader &r, FILE *fp) {
  char *s = FGetString(fp);
  const char *word = s != nullptr ? s : "";
  // The orphan must go before current is replaced, since no other owner would free it.
  DropOrphan(r);
  // An unknown type leaves current null, so the lines that follow cannot alter the previous
  // instrument by mistake.
  r.current = MakeInstrument(r.cp, word);
  if (r.current == nullptr) {
    fprintf(stderr, "%s: InstrumentNew: Unsupported instrument type \"%s\".\n", r.ini_path.c_str(),
            word);
  } else if (CPAppendIns(r.cp, r.current) < 0) {
    fprintf(stderr, "%s: InstrumentNew: Error appending instrument type \"%s\" to control panel.\n",
            r.ini_path.c_str(), word);
    r.orphan = r.current;
  }
  // Freed last because word points into this string and both messages print it.
  free(s);
}

void ReadPlacement(PanelReader &r, FILE *fp, void (*set)(CPIns *, float, float)) {
  double v[2];
  // The values are read even with no current instrument, so the line is used up; the placement is
  // then dropped without a message.
  FGetValuesF(fp, v, 2);
  if (r.current != nullptr) set(r.current, float(v[0]), float(v[1]));
}

void ReadConfigurationFile(PanelReader &r, FILE *fp) {
  char *s = FGetString(fp);
  const std::string path = (s != nullptr && *s != '\0') ? CompletePanelPath(r.dir, s) : "";
  free(s);
  // An empty value is passed over silently, before the test for a current instrument.
  if (path.empty()) return;
  if (r.current == nullptr) {
    fprintf(stderr, "%s: No instrument in context.\n", path.c_str());
    return;
  }
  if (!PathExists(path.c_str())) {
    fprintf(stderr, "%s: No such file.\n", path.c_str());
    return;
  }
  FILE *cfg = FOpen(path.c_str(), "rb");
  if (cfg == nullptr) {
    fprintf(stderr, "%s: Cannot open.\n", path.c_str());
    return;
  }
  // An instrument may name several configuration files; they apply in order, and a later value
  // replaces an earlier one.
  ReadConfigFile(cfg, r.current, path.c_str(), r.dir);
  FClose(cfg);
}

void ReadInstrumentsFile(PanelReader &r, FILE *fp) {
  char *parm = nullptr;
  while ((parm = FSeekNextParm(fp, parm, kCommentChar, kDelimChar)) != nullptr) {
    if (strcasecmp(parm, "InstrumentNew") == 0) {
      ReadInstrumentNew(r, fp);
    } else if (strcasecmp(parm, "Position") == 0) {
      ReadPlacement(r, fp, CPInsSetPosition);
    } else if (strcasecmp(parm, "Size") == 0) {
      ReadPlacement(r, fp, CPInsSetSize);
    } else if (strcasecmp(parm, "ConfigurationFile") == 0) {
      ReadConfigurationFile(r, fp);
    } else if (strcasecmp(parm, "Version") == 0) {
      double v[2];
      FGetValuesF(fp, v, 2);
    } else {
      fprintf(stderr, "%s: Unsupported parameter `%s'.\n", r.ini_path.c_str(), parm);
      FSeekNextLine(fp);
    }
  }
  // Frees an orphan made by the last InstrumentNew, which no further line would release.
  DropOrphan(r);
}

}  // namespace

int CPLoadFromFile(CP *cp, const char *path) {
  // The null test must come before path is copied into a std::string, which may not be built from
  // null.
  if (cp == nullptr || path == nullptr || *path == '\0') return -1;
  PanelReader r;
  r.cp = cp;
  r.dir = path;
  if (!PathExists(r.dir.c_str())) {
    fprintf(stderr, "%s: No such directory.\n", path);
    return -1;
  }

  r.ini_path = PrefixPaths(path, kInstrumentsFile);
  const std::string tex_path = PrefixPaths(path, kPanelTextureFile);
  if (!PathExists(r.ini_path.c_str())) {
    fprintf(stderr, "%s: No such file.\n", r.ini_path.c_str());
    return -1;
  }
  FILE *fp = FOpen(r.ini_path.c_str(), "rb");
  if (fp == nullptr) {
    fprintf(stderr, "%s: Cannot open.\n", r.ini_path.c_str());
    return -1;
  }

  // Reports nothing back: once the file is open, the load returns 0 even if some instruments or
  // settings were refused.
  ReadInstrumentsFile(r, fp);
  FClose(fp);
  // Reached only after the instruments file was read, so the early failures above leave the
  // panel's texture untouched.
  CPSetTexture(cp, tex_path.c_str());
  return 0;
}
