// Human presets: the "human.ini" reader, preset lookup and the creation of
// human objects.
#include "world/human.h"

#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "util/fio.h"
#include "world/object.h"
#include "world/parm.h"
#include "world/presetfile.h"
#include "world/ptrlist.h"
#include "world/scene.h"

// A new human object.
constexpr float kHumanRange = 1200.0f;       // metres
constexpr float kHumanContactRadius = 1.2f;  // metres
constexpr float kHumanContactHeight = 1.8f;  // metres
constexpr float kHumanTemperature = 1.0f;
constexpr std::uint16_t kHumanAnimRate = 50000;
// Compared without regard to case by KOVHumanSetReference, which then skips the object search.
constexpr const char *kHumanPlayerName = "player";

// ---------------------------------------------------------------------------
// Presets list.

KOVHumanPresets *KOVHumanPresetsInit(KOVCore *core) {
  // Zeroed memory gives a null entries array and a count of 0, the empty list that lookup and
  // loading both start from.
  auto *presets = static_cast<KOVHumanPresets *>(calloc(1, sizeof(KOVHumanPresets)));
  if (presets != nullptr) presets->core = core;
  return presets;
}

// The entry owns its name, so both are freed together; the list slot that pointed to it is not
// touched here.
void KOVHumanEntryDelete(KOVHumanPresets *, KOVHumanEntry *entry) {
  if (entry == nullptr) return;
  free(entry->name);
  free(entry);
}

static void PresetsDeleteEntries(KOVHumanPresets *presets) {
  KOVPtrListDeleteAll(&presets->entries, &presets->total_entries,
                      [presets](KOVHumanEntry *e) { KOVHumanEntryDelete(presets, e); });
}

// Run-towards wins when both bits are passed in flags. The bits are only added to the human, and
// with neither of them its flags stay as they were while the target is still set.
void KOVHumanSetReference(KOVObjHuman *human, KOVScene *scene, KOVObject **objects, int total,
                          std::uint64_t flags, const char *ref_name) {
  if (human == nullptr || ref_name == nullptr) return;
  if (flags & KOVHumanFlagRunTowards) {
    human->flags |= KOVHumanFlagRunTowards;
  } else if (flags & KOVHumanFlagRunAway) {
    human->flags |= KOVHumanFlagRunAway;
  }
  // Tested before the search, so this name gives the player's object number whatever the objects
  // in the list are called.
  if (strcasecmp(ref_name, kHumanPlayerName) == 0) {
    human->target_obj = KOVObjNumPlayer;
    return;
  }
  // Starts at -1, the same no-target value that KOVHumanCreate gives a new human.
  int n = -1;
  KOVObjMatchPointerByName(scene, objects, total, ref_name, &n);
  human->target_obj = n;
}

void KOVHumanPresetsShutdown(KOVHumanPresets *presets) {
  if (presets == nullptr) return;
  PresetsDeleteEntries(presets);
  free(presets);
}

// Searches in list order without regard to case, so the first of several presets with the same
// name is the one found. The list keeps ownership of the result, which is valid only until the
// next load or shutdown.
KOVHumanEntry *KOVHumanMatchEntryByName(KOVHumanPresets *presets, const char *name) {
  if (presets == nullptr || name == nullptr || *name == '\0' || presets->entries == nullptr) {
    return nullptr;
  }
  for (int i = 0; i < presets->total_entries; i++) {
    KOVHumanEntry *e = presets->entries[i];
    if (e != nullptr && e->name != nullptr && strcasecmp(e->name, name) == 0) return e;
  }
  return nullptr;
}

// ---------------------------------------------------------------------------
// Reader.

namespace {

enum class Palette { None, Standard, Assisting };

struct HumanReader {
  const char *path;
  FILE *fp;
  KOVHumanPresets *presets;
  KOVHumanEntry *entry;  // current preset, none before the first PresetAdd
  Palette palette;       // selected palette of the current preset
};

double ReadValue(HumanReader &r) {
  double v = 0.0;
  FGetValuesF(r.fp, &v, 1);
  return v;
}

// False when the entry array cannot grow (reading then stops).
bool PresetAdd(HumanReader &r) {
  char *name = FGetString(r.fp);
  // Cleared before anything can fail: if the new preset cannot be made, the values that follow are
  // read and dropped instead of overwriting the previous preset.
  r.entry = nullptr;
  r.palette = Palette::None;
  const int n = KOVPtrListGrow(&r.presets->entries, &r.presets->total_entries);
  if (n < 0) {
    free(name);
    return false;
  }
  auto *entry = static_cast<KOVHumanEntry *>(calloc(1, sizeof(KOVHumanEntry)));
  if (entry == nullptr) {
    free(name);
    // Reading goes on without a current entry, so later presets in the file still get their
    // chance.
    return true;
  }
  entry->name = name;
  r.presets->entries[n] = entry;
  r.entry = entry;
  return true;
}

// The selection holds for the colour lines that follow, until another selection or the next
// PresetAdd, which resets it to none. An unsupported name only warns and leaves the earlier
// selection in force.
void ColorPaletteSelect(HumanReader &r) {
  char *s = FGetString(r.fp);
  const char *text = s != nullptr ? s : "";
  if (strcasecmp(text, "Standard") == 0) {
    r.palette = Palette::Standard;
  } else if (strcasecmp(text, "AssistingHuman") == 0 || strcasecmp(text, "assisting_human") == 0) {
    r.palette = Palette::Assisting;
  } else {
    fprintf(stderr, "%s: ColorPaletteSelect: Warning: Unsupported palette \"%s\".\n", r.path, text);
  }
  free(s);
}

void Color(HumanReader &r, int part) {
  double v[4] = {};
  // The values are read before this test so that the file position moves past them even when the
  // colour is dropped.
  FGetValuesF(r.fp, v, 4);
  if (r.entry == nullptr || r.palette == Palette::None) return;
  float *c =
      r.palette == Palette::Standard ? r.entry->palette[part] : r.entry->assisting_palette[part];
  for (int i = 0; i < 4; i++) c[i] = static_cast<float>(v[i]);
}

const struct {
  const char *key;
  int part;
} kColorKeys[] = {{"ColorFace", KOVHumanColorFace},   {"ColorHair", KOVHumanColorHair},
                  {"ColorTorso", KOVHumanColorTorso}, {"ColorHips", KOVHumanColorHips},
                  {"ColorLegs", KOVHumanColorLegs},   {"ColorFeet", KOVHumanColorFeet},
                  {"ColorArms", KOVHumanColorArms},   {"ColorHands", KOVHumanColorHands}};

// The number of assisting humans from a value: whole, at least 0, and held
// to KOVParmCountMax with a warning (each is drawn beside the human every
// frame).
int AssistingHumans(const HumanReader &r, double v) {
  // Written as a negated comparison so that a NaN also gives 0.
  if (!(v > 0.0)) return 0;
  // Compared as a double before the cast, so a huge value cannot overflow the int. The extra 1.0
  // allows for truncation: with a limit of 10, 10.9 becomes 10 silently, while 11 is held to 10
  // with the warning.
  if (v < KOVParmCountMax + 1.0) return static_cast<int>(v);
  fprintf(stderr,
          "%s: AssistingHumans: Warning: assisting humans `%g' is more than %i (each is drawn "
          "every frame); using %i.\n",
          r.path, v, KOVParmCountMax, KOVParmCountMax);
  return KOVParmCountMax;
}

// Handles one parameter. *known is false for a name the format does not
// know; the result is false when reading must stop.
bool HandleKey(HumanReader &r, const char *key, bool *known) {
  auto is = [key](const char *name) { return strcasecmp(key, name) == 0; };
  *known = true;
  if (is("Version")) {
    // Read only to get past the two values; they are not kept.
    double v[2] = {};
    FGetValuesF(r.fp, v, 2);
  } else if (is("PresetAdd")) {
    return PresetAdd(r);
  } else if (is("Mass")) {
    const double v = ReadValue(r);
    // Negative values and NaN are stored as 0.
    if (r.entry != nullptr) r.entry->mass = v > 0.0 ? static_cast<float>(v) : 0.0f;
  } else if (is("Height")) {
    const double v = ReadValue(r);
    if (r.entry != nullptr) r.entry->height = v > 0.0 ? static_cast<float>(v) : 0.0f;
  } else if (is("AssistingHumans")) {
    const double v = ReadValue(r);
    if (r.entry != nullptr) r.entry->assisting_humans = AssistingHumans(r, v);
  } else if (is("ColorPaletteSelect")) {
    ColorPaletteSelect(r);
  } else {
    for (const auto &k : kColorKeys) {
      if (is(k.key)) {
        Color(r, k.part);
        return true;
      }
    }
    *known = false;
  }
  return true;
}

}  // namespace

int KOVHumanLoadFromFile(KOVHumanPresets *presets, const char *path) {
  if (presets == nullptr || path == nullptr || *path == '\0') return -1;
  // The old presets go before the file is opened, so a file that cannot be opened leaves the list
  // empty. A null or empty path returns earlier and keeps them.
  PresetsDeleteEntries(presets);

  FILE *fp = KOVPresetFileOpen(path, "Human Presets");
  if (fp == nullptr) return -1;

  HumanReader r{path, fp, presets, nullptr, Palette::None};
  char *parm = nullptr;
  while ((parm = FSeekNextParm(fp, parm, '#', '=')) != nullptr) {
    bool known = true;
    const bool go_on = HandleKey(r, parm, &known);
    if (!known) {
      fprintf(stderr, "%s: Unsupported parameter \"%s\".\n", path, parm);
      // Skips the rest of the line so that the unknown parameter's value is not taken for a
      // parameter name.
      FSeekNextLine(fp);
    }
    if (!go_on) {
      // The name is normally handed back to FSeekNextParm on the next pass; leaving the loop early
      // means it has to be freed here. The presets read so far stay, and the result is still 0.
      free(parm);
      break;
    }
  }
  FClose(fp);
  return 0;
}

// ---------------------------------------------------------------------------
// Human objects.

// Copies a preset's values into the human data of a type-9 object.
static void ApplyPreset(KOVHumanPresets *presets, KOVObject *obj, const char *name) {
  if (name == nullptr || *name == '\0') return;
  const KOVHumanEntry *e = KOVHumanMatchEntryByName(presets, name);
  if (e == nullptr || obj->obj_type != KOVObjTypeHuman || obj->obj_data == nullptr) return;
  auto *h = static_cast<KOVObjHuman *>(obj->obj_data);
  // Everything is copied by value, so the human does not depend on the entry after a reload frees
  // it.
  h->mass = e->mass;
  h->height = e->height;
  memcpy(h->palette, e->palette, sizeof(h->palette));
  h->assisting_humans = e->assisting_humans;
  memcpy(h->assisting_palette, e->assisting_palette, sizeof(h->assisting_palette));
}

void KOVHumanSetObjectPreset(KOVHumanPresets *presets, KOVObject *obj, const char *name) {
  if (presets == nullptr || obj == nullptr || name == nullptr) return;
  ApplyPreset(presets, obj, name);
}

int KOVHumanCreate(KOVHumanPresets *presets, KOVScene *scene, KOVObject ***objects,
                   int *total_objects, std::uint32_t flags, const char *preset_name) {
  if (scene == nullptr || objects == nullptr || total_objects == nullptr) return -1;

  const int n = KOVObjNew(scene, objects, total_objects, KOVObjTypeHuman);
  // Looked up through *objects after the creation call, since adding an object can change the
  // array and its count.
  KOVObject *obj = KOVObjGetPtr(*objects, *total_objects, n);
  if (n < 0 || obj == nullptr) return -1;
  if (obj->obj_type != KOVObjTypeHuman || obj->obj_data == nullptr) return n;

  obj->obj_range = kHumanRange;
  KOVObjAddContactBoundsCylendrical(obj, 0, KOVCrashTypeObstruction, kHumanContactRadius, 0.0f,
                                    kHumanContactHeight);
  obj->obj_temperature = kHumanTemperature;

  auto *h = static_cast<KOVObjHuman *>(obj->obj_data);
  h->anim_rate = kHumanAnimRate;
  h->flags = flags;
  h->water_ripple_tex_num = KOVGetTextureRefNumberByName(scene, "kov_water_ripple");
  h->target_obj = -1;
  h->target_h_dist = 0.0f;
  h->target_dist = 0.0f;
  h->assisting_humans = 0;

  // Applied last so that the preset's values replace the defaults above, such as the 0 assisting
  // humans. An unknown preset name leaves those defaults, and the object's index is still
  // returned.
  if (presets != nullptr && preset_name != nullptr) ApplyPreset(presets, obj, preset_name);
  return n;
}
