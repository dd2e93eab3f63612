// Human presets read from "human.ini", and the creation of human objects.
#ifndef KOV_WORLD_HUMAN_H
#define KOV_WORLD_HUMAN_H

#include <cstdint>

struct KOVCore;
struct KOVScene;
struct KOVObject;

// Number of colours of a human's palette: face, hair, torso, hips, legs, feet,
// arms, hands.
constexpr int KOVHumanPaletteColors = 8;

// One human preset.
struct KOVHumanEntry {
  char *name;  // may be null
  float mass;
  float height;
  float palette[KOVHumanPaletteColors][4];            // r, g, b, a
  int assisting_humans;
  float assisting_palette[KOVHumanPaletteColors][4];  // r, g, b, a
};

// The preset list held by the core.
struct KOVHumanPresets {
  KOVCore *core;
  KOVHumanEntry **entries;
  int total_entries;
};

KOVHumanPresets *KOVHumanPresetsInit(KOVCore *core);
int KOVHumanLoadFromFile(KOVHumanPresets *presets, const char *path);
KOVHumanEntry *KOVHumanMatchEntryByName(KOVHumanPresets *presets, const char *name);
void KOVHumanSetObjectPreset(KOVHumanPresets *presets, KOVObject *obj, const char *name);
int KOVHumanCreate(KOVHumanPresets *presets, KOVScene *scene, KOVObject ***objects,
                   int *total_objects, std::uint32_t flags, const char *preset_name);
void KOVHumanEntryDelete(KOVHumanPresets *presets, KOVHumanEntry *entry);
void KOVHumanPresetsShutdown(KOVHumanPresets *presets);

#endif
