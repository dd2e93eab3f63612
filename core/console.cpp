// Console commands typed at the in-flight command prompt.
#include "core/console.h"
#include "util/mathconst.h"

#include <GL/gl.h>
#include <strings.h>

#include <cctype>
#include <cfloat>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/clock.h"
#include "core/core.h"
#include "core/message.h"
#include "models/texture.h"
#include "sfm/sfm.h"
#include "sim/effects.h"
#include "sim/sim.h"
#include "sound/source.h"
#include "util/strings.h"
#include "world/aircraft.h"
#include "world/object.h"
#include "world/scene.h"
#include "world/visual.h"

// Runs the commands typed at the in-flight prompt. KOVCmdTextInputCB cuts a line into a command
// word and its arguments, looks the word up in this table and calls the handler with the verbose
// flag set. Handlers act directly on the scene, object list and options of the core they are given
// and answer through Say, which stays silent without that flag or a scene. Numeric values for
// fire, smoke, option and set pass TypedNumber before they are stored, to keep nan and infinity
// out. The row with the empty word has to stay last because it ends the search.
const KOVCommandEntry KOVCmdTable[] = {
    {"clean", KOVCmdClean, nullptr, nullptr},   {"fire", KOVCmdFire, nullptr, nullptr},
    {"memory", KOVCmdMemory, nullptr, nullptr}, {"mem", KOVCmdMemory, nullptr, nullptr},
    {"option", KOVCmdOption, nullptr, nullptr}, {"opt", KOVCmdOption, nullptr, nullptr},
    {"set", KOVCmdSet, nullptr, nullptr},       {"smoke", KOVCmdSmoke, nullptr, nullptr},
    {"time", KOVCmdTime, nullptr, nullptr},     {"", nullptr, nullptr, nullptr},
};

namespace {

// Longest command word looked up.
constexpr size_t kCommandWordMax = 79;

// ---- Helpers -------------------------------------------------------------------------

std::string Format(const char *format, va_list ap) {
  va_list copy;
  // vsnprintf uses up its argument list, so the measuring pass works on a copy and ap stays whole
  // for the pass that writes.
  va_copy(copy, ap);
  const int len = vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  if (len <= 0) return std::string();
  std::string s(static_cast<size_t>(len) + 1, '\0');
  vsnprintf(&s[0], s.size(), format, ap);
  s.resize(static_cast<size_t>(len));
  return s;
}

// A reply in the scene's message lines, only when the verbose flag is set
// and a scene exists.
void Say(KOVCore *core, int flags, const char *format, ...) __attribute__((format(printf, 3, 4)));
void Say(KOVCore *core, int flags, const char *format, ...) {
  // Callers here pass a literal format and give typed text as an argument, so a percent sign in a
  // typed word prints as it is.
  if (!(flags & KOVCmdFlagVerbose) || core == nullptr || core->scene == nullptr) return;
  va_list ap;
  va_start(ap, format);
  const std::string text = Format(format, ap);
  va_end(ap);
  KOVMessageAdd(core->scene, text.c_str());
}

std::string Trimmed(const char *s) {
  std::string t = s != nullptr ? s : "";
  // strstrip shortens the text in the string's own buffer without changing its size(). Building
  // the result from c_str() stops at the new end, so the returned string has the right length. A
  // null s gives an empty string.
  strstrip(&t[0]);
  return t.c_str();
}

// A string list from strexp or strchrexp, freed at the end of scope.
struct Fields {
  char **list = nullptr;
  int count = 0;
  Fields(char **l, int n) : list(l), count(l != nullptr ? n : 0) {}
  ~Fields() { strlistfree(list, count); }
  // Two owners would free the list twice, so copying is off. Words and Split can still return a
  // Fields by value because C++17 builds the result in place.
  Fields(const Fields &) = delete;
  Fields &operator=(const Fields &) = delete;
  // Null past the end, so a caller may ask for a field that was not typed; the constructor's count
  // of 0 covers a null list as well.
  const char *operator[](int i) const { return i < count ? list[i] : nullptr; }
};

Fields Words(const char *s) {
  int n = 0;
  char **l = strexp(s, &n);
  return Fields(l, n);
}

Fields Split(const char *s, char c) {
  int n = 0;
  char **l = strchrexp(s, c, &n);
  return Fields(l, n);
}

const char *Plural(long n) {
  return n == 1 ? "" : "s";
}

long Len(const char *s) {
  return s != nullptr ? static_cast<long>(strlen(s)) : 0;
}

// A number typed as a command's value, times scale, as a float: false when
// it is not a finite number within the float range (nan, inf, 1e39), which
// the commands refuse. Text that is not a number reads as 0.
bool TypedNumber(const char *v, double scale, float *out) {
  const double d = atof(v) * scale;
  // The test is made on the double because converting a number beyond FLT_MAX to float is
  // undefined. The scale is already in it, and *out is left alone on failure.
  if (!std::isfinite(d) || std::fabs(d) > FLT_MAX) return false;
  *out = static_cast<float>(d);
  return true;
}

// "name=value" split at "=": both parts present (possibly empty), trimmed.
// false when there are fewer than two fields.
bool NameValue(const char *args, std::string *name, std::string *value) {
  Fields f = Split(args, '=');
  if (f.count < 2) return false;
  *name = Trimmed(f[0]);
  *value = Trimmed(f[1]);
  return true;
}

}  // namespace

// ---- Dispatcher --------------------------------------------------------------------------

void KOVCmdTextInputCB(const char *text, void *data) {
  auto *core = static_cast<KOVCore *>(data);
  if (text == nullptr || core == nullptr) return;

  // The command word: at most 79 characters, up to the first blank, or up
  // to the first tab when there is no blank.
  std::string word(text, strnlen(text, kCommandWordMax));
  const size_t blank = word.find(' ');
  // With neither blank nor tab, find gives npos and substr keeps the whole word. "set #3=x:10"
  // gives the word "set", and below the arguments "#3=x:10".
  word = word.substr(0, blank != std::string::npos ? blank : word.find('\t'));

  // The arguments: after the first blank of the line, blanks and tabs skipped.
  const char *args = strchr(text, ' ');
  if (args != nullptr) {
    args = strskipblanks(args);
  } else {
    args = "";
  }

  for (const KOVCommandEntry *e = KOVCmdTable;
       e->command != nullptr && *e->command != '\0' && e->func != nullptr; e++) {
    if (strcasecmp(e->command, word.c_str()) == 0) {
      e->func(core, args, KOVCmdFlagVerbose);
      return;
    }
  }
  Say(core, KOVCmdFlagVerbose, "%s: No such command.", word.c_str());
}

// ---- clean ---------------------------------------------------------------------------------

void KOVCmdClean(KOVCore *core, const char *args, int flags) {
  if (core == nullptr || core->scene == nullptr) return;
  KOVScene *scene = core->scene;
  int deleted = 0;
  if (args != nullptr && strcasecmp(args, "all") == 0) {
    deleted = KOVSimDeleteEffects(core, scene, &core->objects, &core->total_objects, -1, 0);
  } else if (scene->player_obj_num >= 0) {
    // Without a player's aircraft there is nothing of its own to clean: -1
    // would mean every object's effects.
    deleted = KOVSimDeleteEffects(core, scene, &core->objects, &core->total_objects,
                                  scene->player_obj_num, 0);
  }
  Say(core, flags, "%i object%s deleted.", deleted, Plural(deleted));
}

// ---- fire and smoke -------------------------------------------------------------------------

namespace {

// The five words x y z a b of fire and smoke, with their values as numbers;
// false (after the usage or error message) when the arguments are not five
// words or one of them is not a finite number.
bool FiveWords(KOVCore *core, const char *args, int flags, const char *usage,
               std::vector<std::string> *words, float values[5]) {
  if (args == nullptr || *args == '\0') {
    Say(core, flags, "%s", usage);
    return false;
  }
  Fields w = Words(args);
  bool valid = w.count == 5;
  // Stops at the first bad word, and the count of 5 is checked before, so w[i] is not null here.
  // On failure values may be partly filled, so callers have to return on false.
  for (int i = 0; valid && i < 5; i++) valid = TypedNumber(w[i], 1.0, &values[i]);
  if (!valid) {
    Say(core, flags, "%s: Invalid value.", args);
    return false;
  }
  // Copied because w frees its list when this function returns.
  for (int i = 0; i < 5; i++) words->push_back(w[i]);
  return true;
}

float AtLeastOne(float v) {
  return v > 1.0f ? v : 1.0f;
}

}  // namespace

void KOVCmdFire(KOVCore *core, const char *args, int flags) {
  if (core == nullptr) return;
  std::vector<std::string> w;
  float v[5];
  if (!FiveWords(core, args, flags, "Usage: fire <x> <y> <z> <radius> <height>", &w, v)) return;
  const float pos[3] = {v[0], v[1], v[2]};
  const int n = FireCreate(core, core->scene, &core->objects, &core->total_objects, pos,
                           AtLeastOne(v[3]), AtLeastOne(v[4]), -1, "kov_fire", "kov_fire_ir");
  Say(core, flags, "Created fire object #%i.", n);
}

void KOVCmdSmoke(KOVCore *core, const char *args, int flags) {
  if (core == nullptr) return;
  std::vector<std::string> w;
  float v[5];
  if (!FiveWords(core, args, flags, "Usage: smoke <x> <y> <z> <type> <size>", &w, v)) return;
  const float pos[3] = {v[0], v[1], v[2]};
  const char *tex;
  // The type is read as a whole number from the word itself: 1 is medium, 2 is dark, and other
  // numbers give the light texture instead of an error.
  switch (atoi(w[3].c_str())) {
    case 1: tex = "kov_smoke_medium"; break;
    case 2: tex = "kov_smoke_dark"; break;
    default: tex = "kov_smoke_light"; break;
  }
  // A size of 8 passes radii of 2 and 8; a size of 0.5 is first raised to 1 and passes 0.25 and 1.
  const float size = AtLeastOne(v[4]);
  constexpr float kStartRadiusCoeff = 0.25f;
  constexpr float kDerivedGrowth = -1.0f;
  constexpr int kPuffs = 5;
  constexpr long kRespawnMs = 1000;
  const int n = SmokeCreate(core->scene, &core->objects, &core->total_objects, KOVSmokeTypeTrail,
                            pos, nullptr, size * kStartRadiusCoeff, size, kDerivedGrowth, 1, kPuffs,
                            kRespawnMs, tex, -1, 0);
  Say(core, flags, "Created smoke object #%i.", n);
}

// ---- time ------------------------------------------------------------------------------------

namespace {

struct NamedTime {
  const char *word;
  float seconds;
};

// Seconds since midnight: 43200 is 12:00, 23400 is 6.5 hours or 6:30, and 63000 is 17.5 hours or
// 17:30.
constexpr NamedTime kNamedTimes[] = {
    {"day", 43200.0f},  {"noon", 43200.0f},    {"dawn", 23400.0f}, {"morning", 23400.0f},
    {"dusk", 63000.0f}, {"evening", 63000.0f}, {"night", 0.0f},    {"midnight", 0.0f},
};

}  // namespace

void KOVCmdTime(KOVCore *core, const char *args, int flags) {
  if (core == nullptr) return;
  if (args == nullptr || *args == '\0') {
    Say(core, flags, "Usage: time <h:m:s|day|dawn|dusk|night>");
    return;
  }
  KOVScene *scene = core->scene;
  if (scene == nullptr) return;

  // The first character decides between a clock time and a word. The cast matters because isdigit
  // is undefined for a negative char, which a typed non-ASCII letter can be.
  if (isdigit(static_cast<unsigned char>(*args))) {
    int h = 0, m = 0, s = 0;
    KOVParseTimeOfDay(args, &h, &m, &s);
    // "7:30:15" gives 7 x 3600 + 30 x 60 + 15 = 27015.
    scene->time_of_day = static_cast<float>(h * 3600 + m * 60 + s);
  } else {
    const NamedTime *found = nullptr;
    for (const NamedTime &t : kNamedTimes) {
      if (strcasecmp(t.word, args) == 0) found = &t;
    }
    if (found == nullptr) {
      Say(core, flags, "%s: Invalid value.", args);
      return;
    }
    scene->time_of_day = found->seconds;
  }
  Say(core, flags, "Time set to \"%s\".", args);
}

// ---- memory ------------------------------------------------------------------------------------

long KOVMemoryStatTexture(const MOXTexture *t) {
  // An estimate, not a measured size. A two-dimensional 64 by 64 texture with one frame and names
  // of 4 and 8 characters counts 4 + 8 + 8 + 48 = 68, plus 4 + 4096, or 4168 bytes. The width is
  // widened to long before the product so that a large texture does not overflow an int.
  if (t == nullptr) return 0;
  const long frames = t->frame_count;
  long bytes = Len(t->name) + Len(t->filename) + 8 * frames + 48;
  if (t->dimensions == 1)
    bytes += frames * static_cast<long>(t->width) * 4;
  else if (t->dimensions == 2)
    bytes += frames * 4 + static_cast<long>(t->width) * t->height;
  return bytes;
}

long KOVMemoryStatSoundSource(const KOVSoundSource *s) {
  if (s == nullptr) return 0;
  return 64 + Len(s->name) + Len(s->sample_file) + Len(s->sample_file_far);
}

namespace {

long SoundSourcesBytes(KOVSoundSource **list, int total) {
  long bytes = 0;
  // The 8 stands for the pointer in the list, counted for a null entry too. Testing the list
  // inside the condition makes a null list with a leftover total count as nothing.
  for (int i = 0; i < total && list != nullptr; i++) bytes += KOVMemoryStatSoundSource(list[i]) + 8;
  return bytes;
}

long TextLinesBytes(char **lines, int total) {
  long bytes = 0;
  for (int i = 0; i < total && lines != nullptr; i++) bytes += Len(lines[i]) + 8;
  return bytes;
}

long SceneBytes(const KOVScene *scene) {
  // Visual models and textures count here with 8 bytes per list entry. Their contents go to the
  // model and texture sums in KOVMemoryStat, so the total does not count them twice.
  long bytes = 1000 + Len(scene->title) +
               8L * (scene->total_horizon_textures + scene->total_rescue_humans +
                     scene->total_visual_models + scene->total_ground_objects);
  for (int i = 0; i < scene->total_cloud_layers && scene->cloud_layers != nullptr; i++) {
    const KOVCloudLayer *layer = scene->cloud_layers[i];
    if (layer != nullptr) bytes += Len(layer->tex_name) + 8;
    bytes += 8;
  }
  for (int i = 0; i < scene->total_cloud_bbs && scene->cloud_bbs != nullptr; i++) {
    const KOVCloudBB *bb = scene->cloud_bbs[i];
    if (bb != nullptr) bytes += Len(bb->tex_name) + 8;
    bytes += 8;
  }
  bytes += 8L * scene->total_textures;
  bytes += SoundSourcesBytes(scene->scene_sounds, scene->total_scene_sounds);
  bytes += TextLinesBytes(scene->message_lines, scene->total_message_lines);
  bytes += TextLinesBytes(scene->banner_lines, scene->total_banner_lines);
  bytes += Len(scene->camera_title);
  return bytes + 8;
}

long AircraftBytes(const KOVObjAircraft *a) {
  long bytes = 440;
  if (a->fdm != nullptr) bytes += 536;
  bytes += 120L * a->total_parts + 72L * a->total_fuel_tanks + 112L * a->total_rotors +
           48L * a->total_intercepts;
  if (a->hoist != nullptr) bytes += 248 + 4L * a->hoist->total_occupants;
  return bytes;
}

long ObjectBytes(const KOVObject *obj) {
  long bytes = 208 + Len(obj->obj_name) + 120L * obj->total_obj_lights;
  if (obj->obj_contact_bounds != nullptr) bytes += 64;
  bytes += SoundSourcesBytes(obj->obj_sounds, obj->total_obj_sounds);
  // obj_data is read as an aircraft just for the aircraft type; for other types the cast would
  // assume the wrong layout, so their data is left out of the sum.
  if (obj->obj_type == KOVObjTypeAircraft && obj->obj_data != nullptr)
    bytes += AircraftBytes(static_cast<const KOVObjAircraft *>(obj->obj_data));
  return bytes;
}

}  // namespace

void KOVMemoryStat(KOVCore *core, KOVScene *scene, KOVObject **objects, int total_objects,
                   KOVMemoryStats *stats) {
  // core is tested but takes no further part: the sums come from the scene and the list passed in.
  // With a null scene the model, texture and scene figures stay 0.
  if (core == nullptr || stats == nullptr) return;
  *stats = KOVMemoryStats{};

  if (scene != nullptr) {
    for (int i = 0; i < scene->total_visual_models && scene->visual_models != nullptr; i++) {
      const KOVVisualModel *m = scene->visual_models[i];
      if (m == nullptr) continue;
      stats->model += Len(m->file_name) + Len(m->model_name) + static_cast<long>(m->mem_used) + 48;
    }
    stats->models = scene->total_visual_models;

    for (int i = 0; i < scene->total_horizon_textures && scene->horizon_textures != nullptr; i++)
      stats->texture += KOVMemoryStatTexture(scene->horizon_textures[i]);
    for (int i = 0; i < scene->total_textures && scene->textures != nullptr; i++)
      stats->texture += KOVMemoryStatTexture(scene->textures[i]);
    stats->textures = scene->total_horizon_textures + scene->total_textures;

    stats->scene = SceneBytes(scene);
  }

  for (int i = 0; i < total_objects && objects != nullptr; i++) {
    stats->object += 8;
    if (objects[i] != nullptr) stats->object += ObjectBytes(objects[i]);
  }
  stats->objects = total_objects > 0 ? total_objects : 0;

  stats->total = stats->model + stats->scene + stats->texture + stats->object;
}

void KOVCmdMemory(KOVCore *core, const char *args, int flags) {
  if (core == nullptr) return;
  if (args == nullptr || *args == '\0') {
    KOVMemoryStats st{};
    KOVMemoryStat(core, core->scene, core->objects, core->total_objects, &st);
    Say(core, flags, "T: %ld  Scn: %ld  Obj: %ld  Tex: %ld  Mdl: %ld", st.total, st.scene,
        st.object, st.texture, st.model);
    Say(core, flags, "Objs: %i  Texs: %i  Mdls: %i", st.objects, st.textures, st.models);
    return;
  }
  std::string name, value;
  if (!NameValue(args, &name, &value)) {
    Say(core, flags, "Usage: mem <parameter>=<value>");
    return;
  }
  // The command has no parameters.
  Say(core, flags, "%s: No such parameter.", name.c_str());
}

// ---- option -------------------------------------------------------------------------------------

namespace {

// Visibility steps: miles = 3 + 3 x step.
constexpr float kVisibilityMilesPerStep = 3.0f;

std::string FloatReply(float v) {
  char buf[64];
  snprintf(buf, sizeof(buf), "%f", static_cast<double>(v));
  return buf;
}

float ClampTo(float v, double lo, double hi) {
  return v < lo ? static_cast<float>(lo) : (v > hi ? static_cast<float>(hi) : v);
}

// Stores the value of the first row whose word equals v (or of the last row)
// and gives its reply.
const char *Choose(const KOVOptionWord *choices, const char *v, int *value) {
  // The list has to end with a row whose word is null, or the search would run past it. That row
  // is also the fallback, so an unknown word is not refused here.
  const KOVOptionWord *c = choices;
  while (c->word != nullptr && strcasecmp(c->word, v) != 0) c++;
  *value = c->value;
  return c->reply;
}

void SceneSoundsFollow(KOVCore *core) {
  if (core->scene == nullptr) return;
  const KOVOptions &o = core->options;
  KOVSceneSoundUpdate(core, o.engine_sounds, o.event_sounds, o.voice_sounds, o.music);
}

std::string VisibilityReply(const KOVOptionField &row, KOVOptions &o, const char *v) {
  // Within the row's limits, 12 miles gives step 3. 14 gives about 3.67, which is cut to 3 and
  // answered as 3 x (1 + 3) = 12, so the reply shows the stored visibility, not the typed one.
  const float step =
      (static_cast<float>(atof(v)) - kVisibilityMilesPerStep) / kVisibilityMilesPerStep;
  const int hi = static_cast<int>(row.hi);
  int value;
  // The limits are tested on the float before it is converted, because a float outside the int
  // range has no defined conversion. Written as !(step > lo), the test would send a nan to the low
  // end too.
  if (!(step > row.lo))
    value = static_cast<int>(row.lo);
  else if (step >= hi)
    value = hi;
  else
    value = static_cast<int>(step);
  o.*row.int_field = value;
  char buf[64];
  snprintf(buf, sizeof(buf), "%i %s", static_cast<int>(kVisibilityMilesPerStep) * (1 + value),
           row.unit);
  return buf;
}

// Whether the option's value is read as a number.
bool TakesNumber(KOVOptionConsoleRule rule) {
  // Has to list the rules that ApplyOption reads with atof or atol. A rule left out would skip the
  // check in KOVCmdOption and could store a nan or infinity.
  switch (rule) {
    case KOVOptionConsoleRule::Number:
    case KOVOptionConsoleRule::Clamp:
    case KOVOptionConsoleRule::Visibility:
    case KOVOptionConsoleRule::Milliseconds: return true;
    default: return false;
  }
}

// Stores the value into the option and gives the reply text.
std::string ApplyOption(KOVCore *core, const KOVOptionField &row, const char *v) {
  KOVOptions &o = core->options;
  std::string reply;
  // A row must fill the member pointer that its rule uses: int_field for Switch, Choice and
  // Visibility, float_field for Number and Clamp, long_field for Milliseconds. Numbers are read
  // without a check here, as KOVCmdOption has refused non-finite ones before the call.
  switch (row.console_rule) {
    case KOVOptionConsoleRule::None: return reply;
    case KOVOptionConsoleRule::Switch:
      o.*row.int_field = StringIsYes(v);
      reply = o.*row.int_field ? "On" : "Off";
      break;
    case KOVOptionConsoleRule::Choice: reply = Choose(row.words, v, &(o.*row.int_field)); break;
    case KOVOptionConsoleRule::Number:
      o.*row.float_field = static_cast<float>(atof(v));
      reply = FloatReply(o.*row.float_field);
      break;
    case KOVOptionConsoleRule::Clamp:
      o.*row.float_field = ClampTo(static_cast<float>(atof(v)), row.lo, row.hi);
      reply = FloatReply(o.*row.float_field);
      break;
    case KOVOptionConsoleRule::Visibility: reply = VisibilityReply(row, o, v); break;
    case KOVOptionConsoleRule::Milliseconds: {
      const long ms = atol(v);
      o.*row.long_field = ms < 1 ? 0 : ms;
      char buf[64];
      snprintf(buf, sizeof(buf), "%ld %s", o.*row.long_field, row.unit);
      reply = buf;
      break;
    }
  }
  if (row.sounds) SceneSoundsFollow(core);
  return reply;
}

}  // namespace

void KOVCmdOption(KOVCore *core, const char *args, int flags) {
  if (core == nullptr) return;
  std::string name, value;
  if (args == nullptr || *args == '\0' || !NameValue(args, &name, &value)) {
    Say(core, flags, "Usage: option <parameter>=<value>");
    return;
  }
  const KOVOptionField *row = KOVOptionFindByName(name.c_str());
  // A row without a console rule is reported like an unknown name, and nothing of it is stored.
  if (row == nullptr || row->console_rule == KOVOptionConsoleRule::None) {
    Say(core, flags, "%s: No such option.", name.c_str());
    return;
  }
  float number = 0.0f;
  // The number is just a test; ApplyOption reads the text again by its own rule, which may limit
  // or cut it.
  if (TakesNumber(row->console_rule) && !TypedNumber(value.c_str(), 1.0, &number)) {
    Say(core, flags, "%s: Invalid value.", value.c_str());
    return;
  }
  const std::string reply = ApplyOption(core, *row, value.c_str());
  Say(core, flags, "Option \"%s\" set to \"%s\".", name.c_str(), reply.c_str());
}

// ---- set ------------------------------------------------------------------------------------------

namespace {

constexpr const char *kSetUsage = "Usage: set <object>=<parameter>:<value>";

// A value that is not negative: above 0 is taken, anything else gives 0.
float NotBelowZero(float v) {
  return v > 0.0f ? v : 0.0f;
}

// The new value of a position or angle: "++n" adds n, "--n" subtracts n,
// anything else sets. false when the number or the new value is not finite.
bool RelativeValue(float current, const char *v, float scale, float *out) {
  // For "++5" both signs are skipped and 5 is added. For "--5" one is skipped, so -5 is read and
  // the same addition subtracts. A single sign is no step: "-5" sets -5. The scale is applied to
  // the typed number, not to the current value, which is already in stored units: "++10" on a
  // heading adds about 0.1745 radians.
  const bool relative = strpfx(v, "++") || strpfx(v, "--");
  float n = 0.0f;
  if (!TypedNumber(relative ? v + (v[0] == '+' ? 2 : 1) : v, 1.0, &n)) return false;
  const float value = relative ? current + n * scale : n * scale;
  // Two finite numbers can still overflow when added, such as 3e38 and 3e38.
  if (!std::isfinite(value)) return false;
  *out = value;
  return true;
}

// The result steers KOVCmdSet: NoSuchParameter lets it try the aircraft parameters next, Done
// brings the confirming reply, and Refused ends the command because the message has been shown.
enum class SetResult { Done, NoSuchParameter, Refused };

// A value that is not a finite number: the error message, and nothing set.
SetResult Refuse(KOVCore *core, int flags, const char *v) {
  Say(core, flags, "%s: Invalid value.", v);
  return SetResult::Refused;
}

// Parameters any object takes; Refused (after the message) for a value that
// is not a finite number.
SetResult SetObjectParm(KOVCore *core, KOVObject *obj, const std::string &parm, const char *v,
                        int flags) {
  KOVScene *scene = core->scene;
  static const char *const kAxes[3] = {"x", "y", "z"};
  static const char *const kAngles[3] = {"heading", "pitch", "bank"};
  const char *p = parm.c_str();
  if (strcasecmp(p, "name") == 0) {
    // The object owns its name as heap memory, so the old one is freed and the new one is a copy.
    // An empty value leaves null, and replies then use the object number.
    free(obj->obj_name);
    obj->obj_name = *v != '\0' ? strdup(v) : nullptr;
    return SetResult::Done;
  }
  for (int i = 0; i < 3; i++) {
    // The two name lists share the index: 0 is x or heading, 1 is y or pitch, 2 is z or bank, in
    // the order of obj_pos and obj_dir.
    const bool axis = strcasecmp(p, kAxes[i]) == 0, angle = strcasecmp(p, kAngles[i]) == 0;
    if (!axis && !angle) continue;
    float *field = axis ? &obj->obj_pos[i] : &obj->obj_dir[i];
    float value = 0.0f;
    if (!RelativeValue(*field, v, axis ? 1.0f : static_cast<float>(kDegToRad), &value)) {
      return Refuse(core, flags, v);
    }
    if (axis) {
      *field = value;
      // The field is changed first, then the whole position is handed to the warp, with null for
      // the direction that does not change. The angle branch does the reverse, after bringing the
      // angle through SFMSanitizeRadians.
      KOVSimWarpObject(scene, obj, obj->obj_pos, nullptr);
    } else {
      *field = static_cast<float>(SFMSanitizeRadians(value));
      KOVSimWarpObject(scene, obj, nullptr, obj->obj_dir);
    }
    return SetResult::Done;
  }
  // An unknown name has to return NoSuchParameter before its value is read, or a value such as
  // 1e39 would be refused here under a name this function does not know.
  const bool number_parm = strcasecmp(p, "range") == 0 || strcasecmp(p, "range_far") == 0 ||
                           strcasecmp(p, "hit_points") == 0 ||
                           strcasecmp(p, "hit_points_max") == 0;
  if (!number_parm) return SetResult::NoSuchParameter;
  float f = 0.0f;
  if (!TypedNumber(v, 1.0, &f)) {
    return Refuse(core, flags, v);
  }
  if (strcasecmp(p, "range") == 0) {
    obj->obj_range = NotBelowZero(f);
  } else if (strcasecmp(p, "range_far") == 0) {
    obj->obj_range_far = NotBelowZero(f);
  } else if (strcasecmp(p, "hit_points") == 0) {
    const float hp = NotBelowZero(f);
    // Capped at the maximum: with a maximum of 100, 150 stores 100. To go higher, hit_points_max
    // has to be set first.
    obj->obj_hit_points = hp < obj->obj_hit_points_max ? hp : obj->obj_hit_points_max;
  } else {
    obj->obj_hit_points_max = NotBelowZero(f);
  }
  return SetResult::Done;
}

// Aircraft fields set from a number.
enum class AcUnit { NotBelowZero, Any, Degrees };
struct AcField {
  const char *name;
  float KOVObjAircraft::*field;
  AcUnit unit;
};

// Rows marked Degrees are typed in degrees and stored in radians. fuel has no row because its cap
// depends on fuel_max of the same aircraft.
const AcField kAircraftFields[] = {
    {"speed", &KOVObjAircraft::speed, AcUnit::NotBelowZero},
    {"speed_stall", &KOVObjAircraft::speed_stall, AcUnit::NotBelowZero},
    {"speed_max", &KOVObjAircraft::speed_max, AcUnit::NotBelowZero},
    {"overspeed_expected", &KOVObjAircraft::overspeed_expected, AcUnit::NotBelowZero},
    {"overspeed", &KOVObjAircraft::overspeed, AcUnit::NotBelowZero},
    {"min_drag", &KOVObjAircraft::min_drag, AcUnit::NotBelowZero},
    {"stall_coeff", &KOVObjAircraft::stall_coeff, AcUnit::Any},
    {"pitch_leveling", &KOVObjAircraft::pitch_leveling, AcUnit::Degrees},
    {"bank_leveling", &KOVObjAircraft::bank_leveling, AcUnit::Degrees},
    {"ground_pitch_offset", &KOVObjAircraft::ground_pitch_offset, AcUnit::Degrees},
    {"belly_height", &KOVObjAircraft::belly_height, AcUnit::Any},
    {"gear_height", &KOVObjAircraft::gear_height, AcUnit::Any},
    {"dry_mass", &KOVObjAircraft::dry_mass, AcUnit::NotBelowZero},
    {"fuel_rate", &KOVObjAircraft::fuel_rate, AcUnit::NotBelowZero},
    {"fuel_max", &KOVObjAircraft::fuel_max, AcUnit::NotBelowZero},
    {"service_ceiling", &KOVObjAircraft::service_ceiling, AcUnit::NotBelowZero},
};

// Air-worthiness words; NOT_FLYABLE before FLYABLE, which it contains.
struct AirworthyWord {
  const char *word;
  int state;
};
constexpr AirworthyWord kAirworthyWords[] = {
    {"NOT_FLYABLE", KOVAirworthyStateNotFlyable},
    {"OUT_OF_CONTROL", KOVAirworthyStateOutOfControl},
    {"FLYABLE", KOVAirworthyStateFlyable},
};

SetResult SetAircraftParm(KOVCore *core, KOVObjAircraft *a, const std::string &parm, const char *v,
                          int flags) {
  const char *p = parm.c_str();
  const AcField *field = nullptr;
  for (const AcField &e : kAircraftFields)
    if (strcasecmp(p, e.name) == 0) field = &e;
  const bool is_fuel = strcasecmp(p, "fuel") == 0;
  float f = 0.0f;
  // One parse serves the table rows and fuel. For a Degrees row the scale turns 10 into about
  // 0.1745, and the range check sees the scaled number.
  if ((field != nullptr || is_fuel) &&
      !TypedNumber(v, field != nullptr && field->unit == AcUnit::Degrees ? kDegToRad : 1.0, &f)) {
    return Refuse(core, flags, v);
  }
  if (field != nullptr) {
    a->*field->field = field->unit == AcUnit::NotBelowZero ? NotBelowZero(f) : f;
    return SetResult::Done;
  }
  if (is_fuel) {
    const float fuel = NotBelowZero(f);
    a->fuel = fuel < a->fuel_max ? fuel : a->fuel_max;
    return SetResult::Done;
  }
  if (strcasecmp(p, "air_worthy_state") == 0) {
    for (const AirworthyWord &w : kAirworthyWords) {
      if (strcasestr(v, w.word) != nullptr) {
        a->air_worthy_state = w.state;
        return SetResult::Done;
      }
    }
    Say(core, flags, "%s must be NOT_FLYABLE | OUT_OF_CONTROL | FLYABLE", v);
    return SetResult::Refused;
  }
  return SetResult::NoSuchParameter;
}

// The object named by the first field of set: "#n" by number, else by name.
KOVObject *SetTarget(KOVCore *core, const char *field, int *obj_num) {
  *obj_num = -1;
  field = strskipblanks(field);
  if (*field == '#') {
    const int n = atoi(field + 1);
    // The typed number has to pass this test before it indexes the list; when it does not,
    // *obj_num stays -1.
    if (!KOVObjIsAllocated(core->objects, core->total_objects, n)) return nullptr;
    *obj_num = n;
    return core->objects[n];
  }
  const std::string name = Trimmed(field);
  return KOVObjMatchPointerByName(core->scene, core->objects, core->total_objects, name.c_str(),
                                  obj_num);
}

}  // namespace

void KOVCmdSet(KOVCore *core, const char *args, int flags) {
  if (core == nullptr) return;
  if (args == nullptr || *args == '\0') {
    Say(core, flags, "%s", kSetUsage);
    return;
  }
  // "#3=y:++50" splits at "=" into "#3" and "y:++50", then at ":" into "y" and "++50".
  Fields f = Split(args, '=');
  if (f.count < 1) {
    Say(core, flags, "%s", kSetUsage);
    return;
  }

  int obj_num = -1;
  KOVObject *obj = SetTarget(core, f[0], &obj_num);
  if (obj == nullptr) {
    Say(core, flags, "%s: %s.", Trimmed(f[0]).c_str(), "No such object");
    return;
  }

  // An empty Fields stands in when there is no second part, so one count test covers a missing
  // parameter and a missing value.
  Fields pv = f.count >= 2 ? Split(f[1], ':') : Fields(nullptr, 0);
  if (pv.count < 2) {
    Say(core, flags, "%s", kSetUsage);
    return;
  }
  const std::string parm = Trimmed(pv[0]);
  const std::string value = Trimmed(pv[1]);

  SetResult result = SetObjectParm(core, obj, parm, value.c_str(), flags);
  // The common parameters are tried first, so an aircraft parameter of the same name would not be
  // reached. A refused value does not come in here, which keeps its message the last word.
  if (result == SetResult::NoSuchParameter && obj->obj_type == KOVObjTypeAircraft &&
      obj->obj_data != nullptr) {
    result = SetAircraftParm(core, static_cast<KOVObjAircraft *>(obj->obj_data), parm,
                             value.c_str(), flags);
  }

  if (result == SetResult::NoSuchParameter) {
    if (obj->obj_name != nullptr)
      Say(core, flags, "%s: No such parameter on object \"%s\".", parm.c_str(), obj->obj_name);
    else
      Say(core, flags, "%s: No such parameter on object #%i.", parm.c_str(), obj_num);
    return;
  }
  if (result == SetResult::Refused) return;

  // The name is read again after the change: setting "name" answers with the new name, and
  // clearing it answers with the number.
  if (obj->obj_name != nullptr)
    Say(core, flags, "Set object \"%s\" parameter \"%s\" to \"%s\".", obj->obj_name, parm.c_str(),
        value.c_str());
  else
    Say(core, flags, "Set object #%i parameter \"%s\" to \"%s\".", obj_num, parm.c_str(),
        value.c_str());
}
