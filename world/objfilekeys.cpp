// Keyword lines of object definition files: drawing options, ranges, contact
// shape and temperature of any object; flight values, parts, rotors, gear,
// lights, sounds, tanks, hoist and cockpit panel of aircraft.
#include "world/objfilekeys.h"

#include <sys/stat.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>

#include "cockpit/cp.h"
#include "core/core.h"
#include "sfm/sfm.h"
#include "sound/source.h"
#include "util/diag.h"
#include "util/mathconst.h"
#include "util/strings.h"
#include "world/aircraft.h"
#include "world/human.h"
#include "world/object.h"
#include "world/objfile.h"
#include "world/presetfile.h"
#include "world/ptrlist.h"
#include "world/scene.h"

namespace {

// Longest keyword kept.
constexpr size_t kKeywordMax = 255;
// Sample rate a sound source's pitch factor is relative to.
constexpr double kSoundBaseSampleRate = 11025.0;
// Stands in for values left out, so a bare "temperature" line gives 0.6.
constexpr float kTemperatureDefault = 0.6f;
// Full travel of a part, the largest value 16 bits hold (65535). Parts are created at this end or
// at 0.
constexpr std::uint16_t kAnimPosMax = 0xffff;
// The hoist line carries no rate of its own, so this one is used for each hoist.
constexpr std::uint16_t kHoistAnimRate = 50000;

// One keyword line being applied.
struct Line {
  const KOVObjFileContext *ctx;
  // Points into the string held by KOVObjFileKeywordLine and is valid until that call returns.
  const char *kw;  // as written
  int n;           // line number
};

// The type is checked before the cast because obj_data holds a different structure for other
// types, such as KOVObjGround for ground. The result is also null when an aircraft has no type
// data, so callers test it before storing anything.
KOVObjAircraft *Aircraft(KOVObject *obj) {
  if (obj == nullptr || obj->obj_type != KOVObjTypeAircraft) return nullptr;
  return static_cast<KOVObjAircraft *>(obj->obj_data);
}

// ---------------------------------------------------------------------------
// Warnings.

void WarnNegative(const Line &l, const char *arg, double v) {
  // Reports the value as read and changes nothing. A keyword that must not store a negative value
  // clamps it separately with NotNegative.
  if (v < 0.0) {
    DiagLineWarning(l.ctx->path, l.n, "Value for %s argument %s=%f should not be negative.\n", l.kw,
                    arg, v);
  }
}

// Separate from WarnNegative so that the message prints a whole number.
void WarnNegativeI(const Line &l, const char *arg, int v) {
  if (v < 0) {
    DiagLineWarning(l.ctx->path, l.n, "Value for %s argument %s=%i should not be negative.\n", l.kw,
                    arg, v);
  }
}

void WarnGreater(const Line &l, const char *a, double va, const char *b, double vb) {
  // Equal values pass, so a range of zero size gives no warning.
  if (va > vb) {
    DiagLineWarning(l.ctx->path, l.n, "Value for %s argument %s=%f is greater than %s=%f.\n", l.kw,
                    a, va, b, vb);
  }
}

void WarnNotPositive(const Line &l, const char *arg, double v) {
  // Zero is reported too. As the callers start their values at 0, this also catches a value left
  // out of the line.
  if (v <= 0.0) {
    DiagLineWarning(l.ctx->path, l.n, "Value for %s argument %s=%f is not positive.\n", l.kw, arg,
                    v);
  }
}

// Reached when the object is not an aircraft and also when the new item could not be made.
void ErrorCreate(const Line &l, const char *what) {
  DiagLineError(l.ctx->path, l.n, "Unable to create %s (check object type).\n", what);
}

// Serves unknown words and also a control_panel line on an object that is not the player's.
void WarnUnsupported(const Line &l) {
  DiagLineWarning(l.ctx->path, l.n, "Unsupported parameter \"%s\".\n", l.kw);
}

// flag when on, else 0.
std::uint64_t Bit(int on, std::uint64_t flag) {
  // Works in 64 bits, the width of the object flags; fields of narrower types need a cast, as the
  // hoist's deployments do.
  return on ? flag : 0;
}

float NotNegative(float v) {
  return v < 0.0f ? 0.0f : v;
}
// For example 1.4 becomes 1 and -0.2 becomes 0, while values inside the range pass unchanged.
float Clamp01(float v) {
  return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
}

// ---------------------------------------------------------------------------
// Any object.

void KwNone(const Line &, const char *) {}

void KwVersion(const Line &l, const char *v) {
  // Parts left out count as 0, so "version 2" is read as 2.0.0.
  int major = 0, minor = 0, release = 0;
  v = GET_ARG_I(v, &major);
  v = GET_ARG_I(v, &minor);
  GET_ARG_I(v, &release);
  // The release number is printed but not compared. Against 2.3.3, a file marked 2.4.0 or 3.0.0
  // warns, while 2.3.9 and 1.9.0 do not. The rest of the file is applied either way.
  if (major > KOVObjFileVersionMajor ||
      (major == KOVObjFileVersionMajor && minor > KOVObjFileVersionMinor)) {
    DiagLineWarning(l.ctx->path, l.n,
                    "File format version %i.%i.%i is newer than program version "
                    "%i.%i.%i.\n",
                    major, minor, release, KOVObjFileVersionMajor, KOVObjFileVersionMinor,
                    KOVObjFileVersionRelease);
  }
}

void KwName(const Line &l, const char *v) {
  KOVObject *obj = l.ctx->obj;
  free(obj->obj_name);
  // GET_ARG_S frees the old string when it stores a new one, so the pointer must be null by now or
  // the name would be freed twice. With no name on the line it stays null.
  obj->obj_name = nullptr;
  GET_ARG_S(v, &obj->obj_name);
}

// A distance of the object, at least 0.
void SetRange(const Line &l, const char *v, const char *arg, float KOVObject::*field) {
  // The member pointer lets both range keywords share this code. A line without a value stores 0,
  // and "range -5" warns and then also stores 0.
  float r = 0.0f;
  GET_ARG_F(v, &r);
  WarnNegative(l, arg, r);
  l.ctx->obj->*field = NotNegative(r);
}
void KwRange(const Line &l, const char *v) {
  SetRange(l, v, "range", &KOVObject::obj_range);
}
void KwRangeFar(const Line &l, const char *v) {
  SetRange(l, v, "range_far", &KOVObject::obj_range_far);
}

void SetFlag(const Line &l, std::uint64_t flag) {
  // Bits are added to those already there, so the phase flags set by LoadFile and the flags of
  // earlier lines survive.
  l.ctx->obj->obj_flags |= flag;
}
void KwNoDepthTest(const Line &l, const char *) {
  SetFlag(l, KOVObjFlagNoDepthTest);
}
void KwShadeSmooth(const Line &l, const char *) {
  SetFlag(l, KOVObjFlagShadeModelSmooth);
}
void KwShadeFlat(const Line &l, const char *) {
  // The flag is widened before it is inverted. Inverting a 32-bit unsigned value and widening it
  // afterwards would give a mask with zero upper bits, clearing unrelated flags.
  l.ctx->obj->obj_flags &= ~static_cast<std::uint64_t>(KOVObjFlagShadeModelSmooth);
}
void KwOffsetPolygons(const Line &l, const char *) {
  SetFlag(l, KOVObjFlagPolygonOffset);
}
void KwNightAtDawn(const Line &l, const char *) {
  SetFlag(l, KOVObjFlagNightAtDawn);
}
void KwNightAtDusk(const Line &l, const char *) {
  SetFlag(l, KOVObjFlagNightAtDusk);
}
void KwFarDayOnly(const Line &l, const char *) {
  SetFlag(l, KOVObjFlagFarDayOnly);
}

void KwCrashFlags(const Line &l, const char *v) {
  // Values missing from the line stay 0, so "crash_flags yes" sets the first flag alone and a
  // crash type of 0.
  int can_crash = 0, crashable = 0, support = 0, crash_type = 0;
  v = GET_ARG_B(v, &can_crash);
  v = GET_ARG_B(v, &crashable);
  v = GET_ARG_B(v, &support);
  GET_ARG_I(v, &crash_type);
  KOVObject *obj = l.ctx->obj;
  // The line may come before or after the contact shape. Coming first, it makes a zeroed record
  // that holds the flags until a contact line reads them through CurrentCrash; coming later, it
  // changes the flags and type and leaves the shape as it was.
  if (obj->obj_contact_bounds == nullptr) {
    obj->obj_contact_bounds = static_cast<KOVContactBounds *>(calloc(1, sizeof(KOVContactBounds)));
    if (obj->obj_contact_bounds == nullptr) return;
  }
  KOVContactBounds *cb = obj->obj_contact_bounds;
  // Assigned, not added, so a second crash_flags line fully replaces the first.
  cb->crash_flags = Bit(can_crash, KOVCrashFlagCanCrash) | Bit(crashable, KOVCrashFlagCrashable) |
                    Bit(support, KOVCrashFlagSupportSurface);
  cb->crash_type = crash_type;
}

// Carries the two values by copy, so they do not depend on the contact bounds record once the
// shape is being set.
struct Crash {
  std::uint64_t flags;
  int type;
};

// Crash flags and type of the object's contact bounds, 0 and 0 without.
Crash CurrentCrash(const KOVObject *obj) {
  const KOVContactBounds *cb = obj->obj_contact_bounds;
  if (cb == nullptr) return {0, 0};
  return {cb->crash_flags, cb->crash_type};
}

void KwContactSpherical(const Line &l, const char *v) {
  float radius = 0.0f;
  GET_ARG_F(v, &radius);
  WarnNegative(l, "radius", radius);
  // Read before the shape is set, so that flags from an earlier crash_flags line are passed on to
  // the new contact bounds. The other two contact keywords do the same.
  const Crash c = CurrentCrash(l.ctx->obj);
  KOVObjAddContactBoundsSpherical(l.ctx->obj, c.flags, c.type, radius);
}

void KwContactCylendrical(const Line &l, const char *v) {
  float radius = 0.0f, h_min = 0.0f, h_max = 0.0f;
  v = GET_ARG_F(v, &radius);
  v = GET_ARG_F(v, &h_min);
  GET_ARG_F(v, &h_max);
  WarnNegative(l, "radius", radius);
  // Swapped heights are reported but handed on in the order written.
  WarnGreater(l, "height_min", h_min, "height_max", h_max);
  const Crash c = CurrentCrash(l.ctx->obj);
  KOVObjAddContactBoundsCylendrical(l.ctx->obj, c.flags, c.type, radius, h_min, h_max);
}

void KwContactRectangular(const Line &l, const char *v) {
  float b[6] = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
  // Read as pairs, low then high, for x, y and z. "-5 5 -8 8 0 3" spans 10 along x, 16 along y and
  // 3 along z. Values left out stay 0.
  for (float &x : b) v = GET_ARG_F(v, &x);
  WarnGreater(l, "x_min", b[0], "x_max", b[1]);
  WarnGreater(l, "y_min", b[2], "y_max", b[3]);
  WarnGreater(l, "z_min", b[4], "z_max", b[5]);
  const Crash c = CurrentCrash(l.ctx->obj);
  KOVObjAddContactBoundsRectangular(l.ctx->obj, c.flags, c.type, b[0], b[1], b[2], b[3], b[4],
                                    b[5]);
}

void KwTemperature(const Line &l, const char *v) {
  float t[3] = {kTemperatureDefault, kTemperatureDefault, kTemperatureDefault};
  static const char *const kNames[3] = {"temperature_day", "temperature_dusk", "temperature_night"};
  for (int i = 0; i < 3; i++) {
    // A missing value keeps its default of 0.6 and so passes the range check, whereas one that is
    // present but outside 0 to 1 warns under its own name.
    v = GET_ARG_F(v, &t[i]);
    if (t[i] < 0.0f || t[i] > 1.0f) {
      DiagLineWarning(l.ctx->path, l.n,
                      "Value for %s argument %s=%f is out of range (0.0 to "
                      "1.0).\n",
                      l.kw, kNames[i], t[i]);
    }
  }
  // With "temperature 1.4" the warning shows 1.4 and the object gets 1. Parts and fuel tanks take
  // their own temperature from this field when they are made, so this line should precede theirs.
  l.ctx->obj->obj_temperature = Clamp01(t[0]);
}

void KwGroundElevation(const Line &l, const char *v) {
  float ft = 0.0f;
  GET_ARG_F(v, &ft);
  WarnNegative(l, "altitude", ft);
  KOVObject *obj = l.ctx->obj;
  // The type must match before obj_data is treated as ground data; for other objects the line has
  // no effect beyond the warning.
  if (obj->obj_type == KOVObjTypeGround && obj->obj_data != nullptr) {
    // The file gives feet and the object keeps metres: 100 becomes about 30.48.
    static_cast<KOVObjGround *>(obj->obj_data)->elevation = static_cast<float>(SFMFeetToMeters(ft));
  } else {
    DiagLineWarning(l.ctx->path, l.n, "Unable to set %s for object type %i (must be type %i).\n",
                    l.kw, obj->obj_type, static_cast<int>(KOVObjTypeGround));
  }
}

void KwLightNew(const Line &l, const char *v) {
  float pos[3] = {0.0f, 0.0f, 0.0f};
  float color[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  int radius = 0, on = 0, type = 0, int_on = 0, int_off = 0, int_on_delay = 0;
  // Every reader returns the position of the next value, so these calls must keep the order of the
  // file format. Once the text runs out, the remaining values keep their starting zeros.
  v = GET_ARG_POS(v, pos);
  v = GET_ARG_RGBA(v, color);
  v = GET_ARG_I(v, &radius);
  v = GET_ARG_B(v, &on);
  v = GET_ARG_I(v, &type);
  v = GET_ARG_I(v, &int_on);
  v = GET_ARG_I(v, &int_off);
  GET_ARG_I(v, &int_on_delay);

  const char *path = l.ctx->path;
  if (radius < 0) {
    DiagLineWarning(path, l.n,
                    "Value for %s argument radius=%i should not be negative (use "
                    "0 for default).\n",
                    l.kw, radius);
  }
  // Gathers the three intervals with their names so that one loop can check them and word the
  // warning.
  const struct {
    const char *name;
    int value;
  } intervals[3] = {{"int_on", int_on}, {"int_off", int_off}, {"int_on_delay", int_on_delay}};
  for (const auto &iv : intervals) {
    if (iv.value < 0) {
      DiagLineWarning(path, l.n,
                      "Value for %s argument %s=%i should not be negative (use 0 "
                      "for none).\n",
                      l.kw, iv.name, iv.value);
    }
  }

  KOVObject *obj = l.ctx->obj;
  // The light joins the object's list before its type is examined, so an unsupported type still
  // leaves a light, just without the strobe or spot flag.
  KOVObjLight *light = KOVObjLightNew(l.ctx->scene, &obj->obj_lights, &obj->total_obj_lights);
  if (light == nullptr) return;
  light->x = pos[0];
  light->y = pos[1];
  light->z = pos[2];
  light->r = color[0];
  light->g = color[1];
  light->b = color[2];
  light->a = color[3];
  // A negative radius becomes 0, the value the warning above describes as asking for the default.
  light->radius = radius < 0 ? 0 : radius;
  // Assigned first, because the type bits below are added to it.
  light->flags = Bit(on, KOVObjLightFlagOn);
  if (type == 1) {
    light->flags |= KOVObjLightFlagStrobe;
  } else if (type == 2) {
    light->flags |= KOVObjLightFlagSpot;
  } else if (type != 0) {
    DiagLineWarning(path, l.n, "Value for %s argument type=%i is not supported [0 | 1 | 2].\n",
                    l.kw, type);
  }
  light->on_int = int_on;
  light->off_int = int_off;
  light->on_delay = int_on_delay;
}

// Warns when a completed sound file cannot be found.
void CheckSoundFile(const Line &l, const char *source, const char *arg, const char *file) {
  // A file that was not given is not checked. The far sound may be left out without a warning, and
  // the caller reports a missing main file itself.
  if (file == nullptr) return;
  struct stat st;
  if (stat(file, &st) == 0) return;
  // errno has to be read before another call can change it.
  const std::string err = KOVSystemErrorText(errno);
  DiagLineWarning(l.ctx->path, l.n, "Sound source \"%s\" %s \"%s\": %s.\n",
                  source != nullptr ? source : "", arg, file, err.c_str());
}

void KwSoundSourceNew(const Line &l, const char *v) {
  if (v == nullptr || *v == '\0') return;
  // These start as null because GET_ARG_S frees the old value when it stores a new one, and
  // because null afterwards tells that the argument was missing.
  char *name = nullptr, *file = nullptr, *file_far = nullptr;
  float range = 0.0f, range_far = 0.0f, cutoff = 0.0f;
  float offset[3] = {0.0f, 0.0f, 0.0f}, dir[3] = {0.0f, 0.0f, 0.0f};
  int sample_rate = 0;
  v = GET_ARG_S(v, &name);
  v = GET_ARG_F(v, &range);
  v = GET_ARG_F(v, &range_far);
  v = GET_ARG_POS(v, offset);
  v = GET_ARG_F(v, &cutoff);
  v = GET_ARG_DIR(v, dir);
  v = GET_ARG_I(v, &sample_rate);
  v = GET_ARG_S(v, &file);
  GET_ARG_S(v, &file_far);

  // This only warns. The source is still created, with a null file path.
  if (file == nullptr) {
    DiagLineWarning(l.ctx->path, l.n,
                    "Value for sound_source_new argument sndobj_filename was not "
                    "given.\n");
  }
  // COMPLETE_PATH gives null for null, so files left out need no test of their own here.
  char *full = COMPLETE_PATH(file);
  char *full_far = COMPLETE_PATH(file_far);
  CheckSoundFile(l, name, "sndobj_filename", full);
  CheckSoundFile(l, name, "sndobj_filename_far", full_far);

  // The cone angle is converted from degrees to radians, while GET_ARG_DIR has already converted
  // dir. The last argument is a ratio: a sample rate of 22050 gives 2.0, 11025 gives 1.0, and a
  // missing rate gives 0.
  KOVSoundSource *src = KOVSoundSourceNew(name, full, full_far, range, range_far, offset,
                                          static_cast<float>(cutoff * kDegToRad), dir,
                                          static_cast<double>(sample_rate) / kSoundBaseSampleRate);
  if (src != nullptr) {
    KOVObject *obj = l.ctx->obj;
    // Once appended, the source belongs to the object's list. If the list cannot take it nothing
    // else refers to it, so it is deleted here.
    if (KOVPtrListAppend(&obj->obj_sounds, &obj->total_obj_sounds, src) < 0) {
      KOVSoundSourceDelete(src);
    }
  }
  // The three words and the two completed paths are separate heap strings owned by this function.
  // Those never filled are null, which free accepts.
  free(name);
  free(file);
  free(file_far);
  free(full);
  free(full_far);
}

// ---------------------------------------------------------------------------
// Aircraft flight values.

void KwSpeed(const Line &l, const char *v) {
  // In file order: stall, maximum, minimum drag, expected overspeed and overspeed.
  float s[5] = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
  for (float &x : s) v = GET_ARG_F(v, &x);
  WarnNegative(l, "speed_max", s[1]);
  WarnNegative(l, "min_drag", s[2]);
  // Written out instead of using WarnGreater because the message has its own wording. Equal values
  // give no warning.
  if (s[3] > s[4]) {
    DiagLineWarning(l.ctx->path, l.n,
                    "Value for %s argument overspeed_expected=%f should not be "
                    "greater than the value for speed argument overspeed=%f.\n",
                    l.kw, s[3], s[4]);
  }
  // Looked up after the checks, so a line on another type of object still has its values checked
  // but stores nothing.
  KOVObjAircraft *a = Aircraft(l.ctx->obj);
  if (a == nullptr) return;
  a->speed_stall = static_cast<float>(SFMMPHToMPC(s[0]));
  a->speed_max = static_cast<float>(SFMMPHToMPC(s[1]));
  a->min_drag = static_cast<float>(SFMMPHToMPC(s[2]));
  a->overspeed_expected = static_cast<float>(SFMMPHToMPC(s[3]));
  a->overspeed = static_cast<float>(SFMMPHToMPC(s[4]));
}

void KwAirBrakes(const Line &l, const char *v) {
  float mph = 0.0f;
  GET_ARG_F(v, &mph);
  KOVObjAircraft *a = Aircraft(l.ctx->obj);
  if (a == nullptr) return;
  a->air_brakes_value = static_cast<float>(SFMMPHToMPC(mph));
  // Derived from the speed just stored: zero or less, including a line without a value, gives
  // state -1, and a positive speed gives 0.
  a->air_brakes_state = a->air_brakes_value <= 0.0f ? -1 : 0;
}

// The row selects the flight model the three factors are for, which lets the helicopter and
// airplane keywords share this code. Both rows can be filled for one aircraft.
void AccelResp(const Line &l, const char *v, int row) {
  float r[3] = {0.0f, 0.0f, 0.0f};
  static const char *const kNames[3] = {"i", "j", "k"};
  for (int i = 0; i < 3; i++) {
    v = GET_ARG_F(v, &r[i]);
    // A factor that is not positive is reported under its axis name and then stored as it is.
    WarnNotPositive(l, kNames[i], r[i]);
  }
  KOVObjAircraft *a = Aircraft(l.ctx->obj);
  if (a == nullptr) return;
  for (int i = 0; i < 3; i++) a->accel_responsiveness[row][i] = r[i];
}
void KwHelicopterAccelResp(const Line &l, const char *v) {
  AccelResp(l, v, KOVAccelRespHelicopter);
}
void KwAirplaneAccelResp(const Line &l, const char *v) {
  AccelResp(l, v, KOVAccelRespAirplane);
}

void KwCockpitOffset(const Line &l, const char *v) {
  // Read into a local first, so a line with fewer than three values stores 0 for the rest and does
  // not keep old ones.
  float pos[3] = {0.0f, 0.0f, 0.0f};
  GET_ARG_POS(v, pos);
  KOVObjAircraft *a = Aircraft(l.ctx->obj);
  if (a != nullptr) memcpy(a->cockpit_offset, pos, sizeof(pos));
}

void KwControlPanel(const Line &l, const char *v) {
  KOVScene *scene = l.ctx->scene;
  // The scene holds a single panel, so only the player's object may set it. The scene must already
  // name this object as its player when the file is loaded; otherwise the line is reported as
  // unsupported.
  if (scene == nullptr || scene->player_obj != l.ctx->obj) {
    WarnUnsupported(l);
    return;
  }
  float pos[3] = {0.0f, 0.0f, 0.0f}, dir[3] = {0.0f, 0.0f, 0.0f};
  float width = 0.0f, height = 0.0f;
  char *dir_path = nullptr;
  v = GET_ARG_POS(v, pos);
  v = GET_ARG_DIR(v, dir);
  v = GET_ARG_F(v, &width);
  v = GET_ARG_F(v, &height);
  GET_ARG_S(v, &dir_path);
  // Checked before the present panel is touched, so a line without a path leaves that panel in
  // place.
  if (dir_path == nullptr || *dir_path == '\0') {
    DiagLineWarning(l.ctx->path, l.n, "Value for %s argument path is not given.\n", l.kw);
    free(dir_path);
    return;
  }
  CP *cp = CPNew(l.ctx->core->display);
  // The old panel goes even if the new one could not be made; the scene's pointer then becomes
  // null and does not refer to a deleted panel.
  CPDelete(scene->control_panel);
  scene->control_panel = cp;
  if (cp != nullptr) {
    // Completed like every other file an object file names, so that the
    // panel is found whatever the working directory.
    char *full = COMPLETE_PATH(dir_path);
    // Falls back to the path as written when the completed one could not be made.
    CPLoadFromFile(cp, full != nullptr ? full : dir_path);
    free(full);
    CPSetPosition(cp, pos[0], pos[1], pos[2]);
    CPSetDirection(cp, dir[0], dir[1], dir[2]);
    CPSetSize(cp, width, height);
  }
  free(dir_path);
}

// Passed as the conversion by keywords whose value is stored in the unit of the file, so
// SetAircraftValue need not test for a missing function.
double AsGiven(double v) {
  return v;
}

// A keyword of one value of the aircraft: warns when it is negative (when
// negative_arg names it) and stores it converted.
void SetAircraftValue(const Line &l, const char *v, float KOVObjAircraft::*field,
                      const char *negative_arg, double (*convert)(double)) {
  // A line without a value stores the conversion of 0. A negative value is still stored, with or
  // without a warning.
  float x = 0.0f;
  GET_ARG_F(v, &x);
  if (negative_arg != nullptr) WarnNegative(l, negative_arg, x);
  KOVObjAircraft *a = Aircraft(l.ctx->obj);
  if (a != nullptr) a->*field = static_cast<float>(convert(x));
}

void KwBellyHeight(const Line &l, const char *v) {
  // A null name turns the negative check off, so a belly height below zero is accepted silently.
  SetAircraftValue(l, v, &KOVObjAircraft::belly_height, nullptr, AsGiven);
}

void KwGearHeight(const Line &l, const char *v) {
  SetAircraftValue(l, v, &KOVObjAircraft::gear_height, "height", AsGiven);
}

void KwGroundTurning(const Line &l, const char *v) {
  float t[3] = {0.0f, 0.0f, 0.0f};
  for (float &x : t) v = GET_ARG_F(v, &x);
  KOVObjAircraft *a = Aircraft(l.ctx->obj);
  if (a == nullptr) return;
  // The first value is kept as given, and the other two go through the same speed conversion as
  // the speed keyword.
  a->ground_turning[0] = t[0];
  a->ground_turning[1] = static_cast<float>(SFMMPHToMPC(t[1]));
  a->ground_turning[2] = static_cast<float>(SFMMPHToMPC(t[2]));
}

void KwDryMass(const Line &l, const char *v) {
  SetAircraftValue(l, v, &KOVObjAircraft::dry_mass, "mass", AsGiven);
}

void KwFuel(const Line &l, const char *v) {
  float rate = 0.0f, initial = 0.0f, max = 0.0f;
  v = GET_ARG_F(v, &rate);
  v = GET_ARG_F(v, &initial);
  GET_ARG_F(v, &max);
  WarnNegative(l, "consumption_rate", rate);
  WarnNegative(l, "initial", initial);
  WarnNegative(l, "max", max);
  KOVObjAircraft *a = Aircraft(l.ctx->obj);
  if (a == nullptr) return;
  // Each amount is held to at least 0 separately: "fuel 2 -10 500" warns about the initial amount
  // and stores 2, 0 and 500.
  a->fuel_rate = NotNegative(rate);
  a->fuel = NotNegative(initial);
  a->fuel_max = NotNegative(max);
}

void KwCrew(const Line &l, const char *v) {
  int crew = 0, passengers = 0, passengers_max = 0;
  v = GET_ARG_I(v, &crew);
  v = GET_ARG_I(v, &passengers);
  GET_ARG_I(v, &passengers_max);
  // The three counts are checked one by one and then stored as written.
  WarnNegativeI(l, "crew", crew);
  WarnNegativeI(l, "passengers", passengers);
  WarnNegativeI(l, "passengers_max", passengers_max);
  KOVObjAircraft *a = Aircraft(l.ctx->obj);
  if (a == nullptr) return;
  a->crew = crew;
  a->passengers = passengers;
  a->passengers_max = passengers_max;
}

void KwEngine(const Line &l, const char *v) {
  int can_pitch = 0, init_pitch = 0;
  float power = 0.0f, collective_range = 0.0f;
  v = GET_ARG_B(v, &can_pitch);
  v = GET_ARG_I(v, &init_pitch);
  v = GET_ARG_F(v, &power);
  GET_ARG_F(v, &collective_range);
  WarnNegative(l, "power", power);
  // The warning shows the value from the file, and Clamp01 limits it below: 1.5 is reported and
  // stored as 1.
  if (collective_range < 0.0f || collective_range > 1.0f) {
    DiagLineWarning(l.ctx->path, l.n,
                    "Value for %s argument collective_range=%f is out of range "
                    "[0.0, 1.0].\n",
                    l.kw, collective_range);
  }
  KOVObjAircraft *a = Aircraft(l.ctx->obj);
  if (a == nullptr) return;
  a->engine_can_pitch = static_cast<std::uint8_t>(can_pitch);
  // An unsupported number warns and leaves the flight model type that was set before this line.
  if (init_pitch == KOVFlightModelTypeHelicopter || init_pitch == KOVFlightModelTypeAirplane) {
    a->flight_model_type = init_pitch;
  } else {
    DiagLineWarning(l.ctx->path, l.n, "Value for %s argument init_pitch=%i is not supported.\n",
                    l.kw, init_pitch);
  }
  // Both fields are made equal so that the previous type agrees with the current one at the start,
  // including when the number on the line was refused.
  a->flight_model_type_prev = a->flight_model_type;
  a->engine_power = NotNegative(power);
  a->collective_range = Clamp01(collective_range);
}

void KwServiceCeiling(const Line &l, const char *v) {
  // The conversion function is passed along, so 10000 feet on the line is stored as about 3048
  // metres.
  SetAircraftValue(l, v, &KOVObjAircraft::service_ceiling, nullptr, SFMFeetToMeters);
}

void KwAttitudeChangeRate(const Line &l, const char *v) {
  float d[3] = {0.0f, 0.0f, 0.0f};
  // Degrees become radians, and a missing value repeats the one before it. A line with just 90
  // therefore stores about 1.571 for all three axes.
  GET_ARG_DIR(v, d);
  KOVObjAircraft *a = Aircraft(l.ctx->obj);
  if (a != nullptr) memcpy(a->attitude_change_rate, d, sizeof(d));
}

void KwAttitudeLeveling(const Line &l, const char *v) {
  float d[3] = {0.0f, 0.0f, 0.0f};
  GET_ARG_DIR(v, d);
  KOVObjAircraft *a = Aircraft(l.ctx->obj);
  if (a == nullptr) return;
  // The line has the form of a full direction, but the heading value is not used. "0 10 20" gives
  // about 0.175 for pitch and 0.349 for bank.
  a->pitch_leveling = d[1];
  a->bank_leveling = d[2];
}

void KwGroundPitchOffset(const Line &l, const char *v) {
  SetAircraftValue(l, v, &KOVObjAircraft::ground_pitch_offset, nullptr, SFMDegreesToRadians);
}

// ---------------------------------------------------------------------------
// Rotors.

// The newest rotor of the aircraft, or null.
KOVObjRotor *NewestRotor(KOVObject *obj) {
  KOVObjAircraft *a = Aircraft(obj);
  if (a == nullptr || a->rotors == nullptr) return nullptr;
  // Searches from the end and steps over empty entries. The blur keywords use the result, so they
  // apply to the latest rotor_new line above them and have to follow it.
  for (int i = a->total_rotors - 1; i >= 0; i--) {
    if (a->rotors[i] != nullptr) return a->rotors[i];
  }
  return nullptr;
}

void KwRotorNew(const Line &l, const char *v) {
  int blades = 0, wash = 0, follow = 0, blur = 0, can_pitch = 0, no_pitch_landed = 0, spins = 0;
  float pos[3] = {0.0f, 0.0f, 0.0f}, dir[3] = {0.0f, 0.0f, 0.0f};
  float radius = 0.0f, blur_height = 0.0f;
  // Follows the argument order of the format; a new argument can go safely only at the end, where
  // older files leave it at its default.
  v = GET_ARG_I(v, &blades);
  v = GET_ARG_POS(v, pos);
  v = GET_ARG_DIR(v, dir);
  v = GET_ARG_F(v, &radius);
  v = GET_ARG_B(v, &wash);
  v = GET_ARG_B(v, &follow);
  v = GET_ARG_I(v, &blur);
  v = GET_ARG_B(v, &can_pitch);
  v = GET_ARG_B(v, &no_pitch_landed);
  v = GET_ARG_B(v, &spins);
  GET_ARG_F(v, &blur_height);
  WarnNegative(l, "radius", radius);
  // An unsupported number sets neither blur flag below, which has the same effect as 0.
  if (blur != 0 && blur != 1 && blur != 2) {
    DiagLineWarning(l.ctx->path, l.n,
                    "Value for %s argument blur_criteria=%i is not supported [0 | "
                    "1 | 2].\n",
                    l.kw, blur);
  }

  KOVObjAircraft *a = Aircraft(l.ctx->obj);
  // KOVObjRotorNew returns the index of the new rotor or a negative number. The index is tested
  // before the array is read, and -1 stands for an object that is not an aircraft.
  const int n = a != nullptr ? KOVObjRotorNew(l.ctx->scene, &a->rotors, &a->total_rotors) : -1;
  KOVObjRotor *r = n >= 0 ? a->rotors[n] : nullptr;
  if (r == nullptr) {
    ErrorCreate(l, "rotor");
    return;
  }
  std::uint32_t flags = 0;
  if (!spins) flags |= KOVObjRotorFlagSpins;
  if (can_pitch) flags |= KOVObjRotorFlagCanPitch;
  if (no_pitch_landed) flags |= KOVObjRotorFlagNoPitchLanded;
  if (follow) flags |= KOVObjRotorFlagFollowControls;
  // At most one of the two blur flags is set. KwRotorBlurColor refuses a colour when neither is.
  if (blur == 1) flags |= KOVObjRotorFlagBlurWhenPowered;
  if (blur == 2) flags |= KOVObjRotorFlagBlurAlways;
  r->flags = flags;
  r->x = pos[0];
  r->y = pos[1];
  r->z = pos[2];
  r->heading = dir[0];
  r->pitch = dir[1];
  r->bank = dir[2];
  r->radius = NotNegative(radius);
  r->blur_height = blur_height;
  r->blades = blades;
  // Texture number -1 means no wash. The blade blur texture below is a default that a later
  // rotor_blade_blur_texture line can replace.
  r->wash_tex_num = wash ? KOVGetTextureRefNumberByName(l.ctx->scene, "kov_rotor_wash") : -1;
  r->blade_blur_tex_num = KOVGetTextureRefNumberByName(l.ctx->scene, "kov_rotor_blade_blur");
}

void KwRotorBlurColor(const Line &l, const char *v) {
  float c[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  GET_ARG_RGBA(v, c);
  KOVObjRotor *r = NewestRotor(l.ctx->obj);
  if (r == nullptr) return;
  // The flags come from the rotor_new line, so its blur argument decides whether a colour is
  // accepted. A refused colour leaves the one the rotor had.
  if ((r->flags & (KOVObjRotorFlagBlurWhenPowered | KOVObjRotorFlagBlurAlways)) == 0) {
    DiagLineWarning(l.ctx->path, l.n,
                    "Rotor blur_criteria is set to never blur (rotor_blur_color "
                    "ignored).\n");
    return;
  }
  memcpy(r->blur_color, c, sizeof(c));
}

void KwRotorBladeBlurTexture(const Line &l, const char *v) {
  char *name = nullptr;
  GET_ARG_S(v, &name);
  KOVObjRotor *r = NewestRotor(l.ctx->obj);
  // The name is looked up now, not when drawing, so the texture should be loaded already. LoadFile
  // loads the header's textures before it applies these lines.
  if (r != nullptr) r->blade_blur_tex_num = KOVGetTextureRefNumberByName(l.ctx->scene, name);
  free(name);
}

// ---------------------------------------------------------------------------
// Parts.

// A new part of the aircraft with the temperature of parts, or null.
KOVObjPart *NewPart(const Line &l, int type) {
  // Null here also stands for an object that is not an aircraft, so callers need a single test to
  // cover both that and a failed creation.
  KOVObjAircraft *a = Aircraft(l.ctx->obj);
  if (a == nullptr) return nullptr;
  KOVObjPart *p = KOVObjPartNew(l.ctx->scene, &a->parts, &a->total_parts, type);
  // Half the object's temperature at this moment: 0.6 gives 0.3. A temperature line further down
  // does not change parts that already exist.
  if (p != nullptr) p->temperature = l.ctx->obj->obj_temperature * 0.5f;
  return p;
}

// NewPart, reporting when there is none.
KOVObjPart *NewPartOrError(const Line &l, int type, const char *what) {
  KOVObjPart *p = NewPart(l, type);
  // The message is given here, so callers simply return on null. Control surfaces use NewPart
  // directly because their message names a type number.
  if (p == nullptr) ErrorCreate(l, what);
  return p;
}

void Copy3(float *dst, const float *src) {
  memcpy(dst, src, 3 * sizeof(float));
}

// A part that stays at one position through its motion.
void SetFixedPosition(KOVObjPart *p, const float *pos) {
  // With all three positions equal, moving between the ends of the animation turns the part
  // without shifting it.
  Copy3(p->pos_min, pos);
  Copy3(p->pos_base, pos);
  Copy3(p->pos_max, pos);
}

void KwAirBrakeNew(const Line &l, const char *v) {
  float pos[3] = {0.0f, 0.0f, 0.0f}, retracted[3] = {0.0f, 0.0f, 0.0f};
  float extended_dir[3] = {0.0f, 0.0f, 0.0f};
  int extended = 0, rate = 0, shown_retracted = 0;
  v = GET_ARG_POS(v, pos);
  v = GET_ARG_DIR(v, retracted);
  v = GET_ARG_DIR(v, extended_dir);
  v = GET_ARG_B(v, &extended);
  v = GET_ARG_I(v, &rate);
  GET_ARG_B(v, &shown_retracted);
  KOVObjPart *p = NewPartOrError(l, KOVObjPartTypeAirBrake, "air brake");
  if (p == nullptr) return;
  SetFixedPosition(p, pos);
  Copy3(p->dir_min, retracted);
  // The base direction equals the retracted one, so position 0 is retracted and full travel is
  // extended.
  Copy3(p->dir_base, retracted);
  Copy3(p->dir_max, extended_dir);
  p->anim_rate = static_cast<std::uint16_t>(rate);
  // Position and state flag come from the same argument and must agree: extended means full travel
  // with the flag set, retracted means 0 without it.
  p->anim_pos = extended ? kAnimPosMax : 0;
  p->flags = Bit(extended, KOVObjPartFlagStateExtended);
  // Applies when the last argument is no or left out, so the brake is hidden while retracted
  // unless the line asks otherwise.
  if (!shown_retracted) p->flags |= KOVObjPartFlagHideStateMin;
}

void KwLandingGearNew(const Line &l, const char *v) {
  float pos[3] = {0.0f, 0.0f, 0.0f}, dir[3] = {0.0f, 0.0f, 0.0f};
  int rate = 0, up = 0, fixed = 0, skis = 0, floats = 0;
  v = GET_ARG_POS(v, pos);
  v = GET_ARG_DIR(v, dir);
  v = GET_ARG_I(v, &rate);
  v = GET_ARG_B(v, &up);
  v = GET_ARG_B(v, &fixed);
  v = GET_ARG_B(v, &skis);
  GET_ARG_B(v, &floats);
  KOVObjPart *p = NewPartOrError(l, KOVObjPartTypeLandingGear, "landing gear");
  if (p == nullptr) return;
  KOVObjAircraft *a = Aircraft(l.ctx->obj);
  SetFixedPosition(p, pos);
  // For gear, full travel is the raised end, the reverse of the air brake: dir holds the raised
  // direction and position 0 is gear down.
  Copy3(p->dir_max, dir);
  p->anim_rate = static_cast<std::uint16_t>(rate);
  // Hides the gear at full travel, that is when it is raised. This assignment has to come first,
  // as later lines add to the flags.
  p->flags = KOVObjPartFlagHideStateMax;
  if (up) {
    p->anim_pos = kAnimPosMax;
  } else {
    p->anim_pos = 0;
    p->flags |= KOVObjPartFlagStateExtended;
  }
  // Comes after the up test because it overrides it: fixed gear is extended at position 0 even if
  // the line also says up.
  if (fixed) {
    p->flags |= KOVObjPartFlagStateExtended | KOVObjPartFlagStateFixed;
    p->anim_pos = 0;
  }
  if (skis) p->flags |= KOVObjPartFlagLandingGearSkis;
  if (floats) p->flags |= KOVObjPartFlagLandingGearFloats;
  a->landing_gear_state = fixed ? KOVLandingGearStateFixed : KOVLandingGearStateDown;
  // Any gear without skis makes the wheel brakes state 0; gear with skis leaves the state alone.
  if (!skis) a->wheel_brakes_state = 0;
}

void ControlSurfaceNew(const Line &l, const char *v, int type) {
  float pos[3] = {0.0f, 0.0f, 0.0f}, dir[3] = {0.0f, 0.0f, 0.0f};
  float min_deg = 0.0f, max_deg = 0.0f;
  v = GET_ARG_POS(v, pos);
  v = GET_ARG_DIR(v, dir);
  v = GET_ARG_F(v, &min_deg);
  GET_ARG_F(v, &max_deg);
  // The type comes from the keyword table, so all nine control surface keywords share this
  // function and its argument order.
  KOVObjPart *p = NewPart(l, type);
  if (p == nullptr) {
    DiagLineError(l.ctx->path, l.n, "Unable to create part type %i (check object type).\n", type);
    return;
  }
  Copy3(p->pos_base, pos);
  Copy3(p->dir_base, dir);
  // Rudders swing in heading, every other surface in pitch.
  const int axis = type == KOVObjPartTypeRudderTop || type == KOVObjPartTypeRudderBottom ? 0 : 1;
  // The limits are added on one axis, in radians. An elevator with limits -20 and 15 gets about
  // -0.349 and 0.262 in pitch, while a rudder with the same limits gets them in heading.
  p->dir_min[axis] += static_cast<float>(min_deg * kDegToRad);
  p->dir_max[axis] += static_cast<float>(max_deg * kDegToRad);
}

void KwFuelTankNew(const Line &l, const char *v) {
  float pos[3] = {0.0f, 0.0f, 0.0f};
  float radius = 0.0f, belly = 0.0f, dry_mass = 0.0f, fuel = 0.0f, fuel_max = 0.0f;
  int fixed = 0;
  v = GET_ARG_POS(v, pos);
  v = GET_ARG_F(v, &radius);
  v = GET_ARG_F(v, &belly);
  v = GET_ARG_F(v, &dry_mass);
  v = GET_ARG_F(v, &fuel);
  v = GET_ARG_F(v, &fuel_max);
  GET_ARG_B(v, &fixed);
  WarnNegative(l, "radius", radius);
  WarnNegative(l, "dry_mass", dry_mass);
  WarnNegative(l, "fuel", fuel);
  WarnNegative(l, "fuel_max", fuel_max);
  WarnGreater(l, "fuel", fuel, "fuel_max", fuel_max);

  KOVObjAircraft *a = Aircraft(l.ctx->obj);
  // Same pattern as for rotors: a negative index covers both an object that is not an aircraft and
  // a failed creation.
  const int n = a != nullptr
                    ? KOVObjExternalFuelTankNew(l.ctx->scene, &a->fuel_tanks, &a->total_fuel_tanks)
                    : -1;
  KOVObjExternalFuelTank *t = n >= 0 ? a->fuel_tanks[n] : nullptr;
  if (t == nullptr) {
    ErrorCreate(l, "fuel tank");
    return;
  }
  t->x = pos[0];
  t->y = pos[1];
  t->z = pos[2];
  t->radius = NotNegative(radius);
  t->belly_to_center_height = belly;
  t->dry_mass = NotNegative(dry_mass);
  t->fuel_max = NotNegative(fuel_max);
  // Must follow the line that stores fuel_max, since it is limited by the stored value. Fuel 500
  // with a maximum of 300 gives 300, and a negative maximum, stored as 0, gives an empty tank.
  t->fuel = fuel < 0.0f ? 0.0f : (fuel > t->fuel_max ? t->fuel_max : fuel);
  // A new tank starts mounted, and the fixed flag is added when the line asks for it.
  t->flags = KOVExternalFuelTankFlagMounted | Bit(fixed, KOVExternalFuelTankFlagFixed);
  t->temperature = l.ctx->obj->obj_temperature * 0.5f;
}

void KwRescueDoorNew(const Line &l, const char *v) {
  float closed[3] = {0.0f, 0.0f, 0.0f}, open_pos[3] = {0.0f, 0.0f, 0.0f};
  float dir[3] = {0.0f, 0.0f, 0.0f}, base[3] = {0.0f, 0.0f, 0.0f};
  int rate = 0, open = 0;
  v = GET_ARG_POS(v, closed);
  v = GET_ARG_POS(v, open_pos);
  v = GET_ARG_DIR(v, dir);
  v = GET_ARG_POS(v, base);
  v = GET_ARG_I(v, &rate);
  GET_ARG_B(v, &open);
  KOVObjPart *p = NewPartOrError(l, KOVObjPartTypeDoorRescue, "rescue door");
  if (p == nullptr) return;
  // Replaces the half temperature given by NewPart: a door has the full temperature of the object.
  p->temperature = l.ctx->obj->obj_temperature;
  Copy3(p->pos_min, closed);
  Copy3(p->pos_max, open_pos);
  // Unlike gear and air brakes, a door slides: closed and open positions differ, and the base
  // position is a third value from the line.
  Copy3(p->pos_base, base);
  Copy3(p->dir_max, dir);
  p->anim_rate = static_cast<std::uint16_t>(rate);
  p->anim_pos = open ? kAnimPosMax : 0;
  // One argument sets both flags, so a door that starts open is also marked to stay open, and its
  // position above starts at full travel.
  p->flags = Bit(open, KOVObjPartFlagStateExtended | KOVObjPartFlagDoorStayOpen);
}

void KwHoist(const Line &l, const char *v) {
  float offset[3] = {0.0f, 0.0f, 0.0f};
  float rope_max = 0.0f, rope_rate = 0.0f, capacity = 0.0f, radius = 0.0f;
  float z_min = 0.0f, z_max = 0.0f;
  int basket = 0, diver = 0, hook = 0;
  v = GET_ARG_POS(v, offset);
  v = GET_ARG_F(v, &rope_max);
  v = GET_ARG_F(v, &rope_rate);
  v = GET_ARG_F(v, &capacity);
  v = GET_ARG_F(v, &radius);
  v = GET_ARG_F(v, &z_min);
  v = GET_ARG_F(v, &z_max);
  v = GET_ARG_B(v, &basket);
  v = GET_ARG_B(v, &diver);
  GET_ARG_B(v, &hook);
  WarnNegative(l, "rope_max", rope_max);
  WarnNegative(l, "rope_rate", rope_rate);
  WarnNegative(l, "capacity", capacity);
  WarnNegative(l, "radius", radius);
  WarnGreater(l, "z_min", z_min, "z_max", z_max);

  KOVObjAircraft *a = Aircraft(l.ctx->obj);
  // An aircraft has one hoist. A second hoist line reuses the record and overwrites its values, so
  // nothing is allocated twice. calloc leaves fields not set here at zero.
  if (a != nullptr && a->hoist == nullptr) {
    a->hoist = static_cast<KOVObjHoist *>(calloc(1, sizeof(KOVObjHoist)));
  }
  KOVObjHoist *h = a != nullptr ? a->hoist : nullptr;
  if (h == nullptr) {
    ErrorCreate(l, "hoist");
    return;
  }
  KOVScene *scene = l.ctx->scene;
  Copy3(h->offset, offset);
  h->rope_max = rope_max;
  h->rope_rate = rope_rate;
  h->capacity = capacity;
  h->contact_radius = radius;
  h->contact_z_min = z_min;
  h->contact_z_max = z_max;
  // Each deployment is one bit, so the lowest set bit can be picked as the current one by masking
  // with the negated value: 6 & (~6 + 1) is 2. With no deployments the mask and the current one
  // are both 0.
  h->deployments = static_cast<std::uint32_t>(Bit(basket, KOVHoistDeploymentBasket) |
                                              Bit(diver, KOVHoistDeploymentDiver) |
                                              Bit(hook, KOVHoistDeploymentHook));
  // The first available of basket, diver and hook.
  h->cur_deployment = static_cast<int>(h->deployments & (~h->deployments + 1));
  h->side_tex_num = KOVGetTextureRefNumberByName(scene, "kov_basket_side");
  h->end_tex_num = KOVGetTextureRefNumberByName(scene, "kov_basket_end");
  h->bottom_tex_num = KOVGetTextureRefNumberByName(scene, "kov_basket_bottom");
  h->water_ripple_tex_num = KOVGetTextureRefNumberByName(scene, "kov_water_ripple");
  KOVHumanPresets *presets = l.ctx->core->human_presets;
  KOVHumanEntry *e = KOVHumanMatchEntryByName(presets, "diver");
  // Used when the presets have no "diver" entry. If this one is missing as well, the palette stays
  // as it was, which is all zeros for a new hoist.
  if (e == nullptr) e = KOVHumanMatchEntryByName(presets, "standard");
  // Copies the size of the hoist's own palette, so the palette of a preset entry must be at least
  // as large.
  if (e != nullptr) memcpy(h->diver_palette, e->palette, sizeof(h->diver_palette));
  h->anim_pos = 0;
  h->anim_rate = kHoistAnimRate;
}

// ---------------------------------------------------------------------------
// Dispatch.

typedef void (*KeywordFunc)(const Line &l, const char *values);

struct Keyword {
  const char *name;
  // Null marks a control surface, which KOVObjFileKeywordLine hands to ControlSurfaceNew with
  // part_type.
  KeywordFunc func;
  int part_type;  // control surfaces only, else -1
};

// Names must be in lower case, since FindKeyword lowers the word from the file but not these.
// Alternative spellings are rows with the same function. The rows with KwNone are accepted without
// a warning and do nothing here.
const Keyword kKeywords[] = {
    {"texture_base_directory", KwNone, -1},
    {"texture_base_dir", KwNone, -1},
    {"texture_load", KwNone, -1},
    {"desc", KwNone, -1},
    {"description", KwNone, -1},
    {"type", KwNone, -1},
    {"version", KwVersion, -1},
    {"name", KwName, -1},
    {"range", KwRange, -1},
    {"range_far", KwRangeFar, -1},
    {"no_depth_test", KwNoDepthTest, -1},
    {"shade_model_smooth", KwShadeSmooth, -1},
    {"shade_model_flat", KwShadeFlat, -1},
    {"offset_polygons", KwOffsetPolygons, -1},
    {"show_night_model_at_dawn", KwNightAtDawn, -1},
    {"show_night_model_at_dusk", KwNightAtDusk, -1},
    {"show_far_day_only", KwFarDayOnly, -1},
    {"crash_flags", KwCrashFlags, -1},
    {"contact_spherical", KwContactSpherical, -1},
    {"contact_cylendrical", KwContactCylendrical, -1},
    {"contact_rectangular", KwContactRectangular, -1},
    {"temperature", KwTemperature, -1},
    {"speed", KwSpeed, -1},
    {"air_brakes", KwAirBrakes, -1},
    {"helicopter_accelresp", KwHelicopterAccelResp, -1},
    {"helicopter_acceleration_responsiveness", KwHelicopterAccelResp, -1},
    {"airplane_accelresp", KwAirplaneAccelResp, -1},
    {"airplane_acceleration_responsiveness", KwAirplaneAccelResp, -1},
    {"cockpit_offset", KwCockpitOffset, -1},
    {"control_panel", KwControlPanel, -1},
    {"belly_height", KwBellyHeight, -1},
    {"gear_height", KwGearHeight, -1},
    {"ground_turning", KwGroundTurning, -1},
    {"dry_mass", KwDryMass, -1},
    {"fuel", KwFuel, -1},
    {"crew", KwCrew, -1},
    {"engine", KwEngine, -1},
    {"service_ceiling", KwServiceCeiling, -1},
    {"attitude_change_rate", KwAttitudeChangeRate, -1},
    {"attitude_leveling", KwAttitudeLeveling, -1},
    {"ground_pitch_offset", KwGroundPitchOffset, -1},
    {"light_new", KwLightNew, -1},
    {"sound_source_new", KwSoundSourceNew, -1},
    {"rotor_new", KwRotorNew, -1},
    {"propellar_new", KwRotorNew, -1},
    {"rotor_blur_color", KwRotorBlurColor, -1},
    {"propellar_blur_color", KwRotorBlurColor, -1},
    {"rotor_blade_blur_texture", KwRotorBladeBlurTexture, -1},
    {"air_brake_new", KwAirBrakeNew, -1},
    {"landing_gear_new", KwLandingGearNew, -1},
    {"aileron_left_new", nullptr, KOVObjPartTypeAileronLeft},
    {"aileron_right_new", nullptr, KOVObjPartTypeAileronRight},
    {"rudder_top_new", nullptr, KOVObjPartTypeRudderTop},
    {"rudder_bottom_new", nullptr, KOVObjPartTypeRudderBottom},
    {"elevator_new", nullptr, KOVObjPartTypeElevator},
    {"cannard_new", nullptr, KOVObjPartTypeCannard},
    {"aileron_elevator_left_new", nullptr, KOVObjPartTypeAileronElevatorLeft},
    {"aileron_elevator_right_new", nullptr, KOVObjPartTypeAileronElevatorRight},
    {"flap_new", nullptr, KOVObjPartTypeFlap},
    {"fueltank_new", KwFuelTankNew, -1},
    {"fuel_tank_new", KwFuelTankNew, -1},
    {"rescue_door_new", KwRescueDoorNew, -1},
    {"hoist", KwHoist, -1},
    {"ground_elevation", KwGroundElevation, -1},
};

// The table entry of a keyword (case ignored), or null. Looked up lowered in
// an index built once from the table; the first entry of a name wins.
const Keyword *FindKeyword(const std::string &kw) {
  static const std::unordered_map<std::string_view, const Keyword *> index = [] {
    std::unordered_map<std::string_view, const Keyword *> m;
    // The index keeps views of the names and pointers to the rows, which is valid because the
    // table and its string literals last as long as the program. emplace does not replace an
    // existing name.
    for (const Keyword &k : kKeywords) m.emplace(k.name, &k);
    return m;
  }();
  // Lowered in a copy, because the original spelling is still needed for warnings.
  std::string low(kw);
  for (char &c : low)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');  // as strcasecmp
  const auto it = index.find(low);
  return it == index.end() ? nullptr : it->second;
}

}  // namespace

void KOVObjFileKeywordLine(const KOVObjFileContext *ctx, const char *line, int line_num) {
  if (ctx == nullptr || ctx->obj == nullptr || line == nullptr) return;
  line = strskipblanks(line);
  // Blank lines and lines starting with # are ignored. Leading blanks are gone by now, so an
  // indented # counts too.
  if (*line == '\0' || *line == '#') return;

  const char *end = line;
  while (*end != '\0' && *end != ' ' && *end != '\t') end++;
  // A longer word is cut to 255 characters. No name in the table is that long, so it ends as an
  // unsupported keyword and the cut merely shortens the message.
  std::string kw(line, std::min(static_cast<size_t>(end - line), kKeywordMax));
  // Points at the first value, or at the end of the text when there is none, which the value
  // readers accept.
  const char *values = strskipblanks(end);

  // Holds a pointer into kw, so kw must stay alive and unchanged until the keyword function
  // returns.
  const Line l{ctx, kw.c_str(), line_num};
  const Keyword *k = FindKeyword(kw);
  if (k == nullptr) {
    WarnUnsupported(l);
  } else if (k->func != nullptr) {
    k->func(l, values);
  } else {
    ControlSurfaceNew(l, values, k->part_type);
  }
}
