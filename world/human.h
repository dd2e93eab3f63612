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
enum KOVHumanPaletteColor : int {
  KOVHumanColorFace = 0,
  KOVHumanColorHair = 1,
  KOVHumanColorTorso = 2,
  KOVHumanColorHips = 3,
  KOVHumanColorLegs = 4,
  KOVHumanColorFeet = 5,
  KOVHumanColorArms = 6,
  KOVHumanColorHands = 7
};

// Bits of KOVObjHuman.flags set by scene and mission files; the other bits are
// states the simulation keeps in the same word.
constexpr std::uint32_t KOVHumanFlagNeedRescue = 0x2;
constexpr std::uint32_t KOVHumanFlagSitting = 0x4;
constexpr std::uint32_t KOVHumanFlagSittingDown = 0x8;
constexpr std::uint32_t KOVHumanFlagSittingUp = 0x10;
constexpr std::uint32_t KOVHumanFlagLying = 0x20;
constexpr std::uint32_t KOVHumanFlagAlert = 0x40;
constexpr std::uint32_t KOVHumanFlagAware = 0x80;
constexpr std::uint32_t KOVHumanFlagInWater = 0x100;
constexpr std::uint32_t KOVHumanFlagOnStreatcher = 0x200;
constexpr std::uint32_t KOVHumanFlagRunTowards = 0x800;
constexpr std::uint32_t KOVHumanFlagRunAway = 0x1000;

// Type data of a human object (type 9).
struct KOVObjHuman {
  std::uint32_t flags;  // KOVHumanFlag bits
  float mass;           // kg, from the preset
  float height;         // metres, from the preset
  std::uint16_t anim_pos;
  std::uint16_t anim_rate;  // 50000 at creation
  float palette[KOVHumanPaletteColors][4];
  int water_ripple_tex_num;  // scene texture "kov_water_ripple", -1 none
  int target_obj;            // KOVObjNum: -1 none, -2 the player's aircraft
  float target_h_dist;       // horizontal distance to the target (simulation)
  float target_dist;         // distance to the target (simulation)
  int assisting_humans;
  float assisting_palette[KOVHumanPaletteColors][4];
  char *mesg_enter;  // owned, shown when the human boards; may be null
};

// One human preset.
struct KOVHumanEntry {
  char *name;  // may be null
  float mass;
  float height;
  float palette[KOVHumanPaletteColors][4];  // r, g, b, a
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
// Empties the list and reads the file; 0, or -1.
int KOVHumanLoadFromFile(KOVHumanPresets *presets, const char *path);
KOVHumanEntry *KOVHumanMatchEntryByName(KOVHumanPresets *presets, const char *name);
void KOVHumanSetObjectPreset(KOVHumanPresets *presets, KOVObject *obj, const char *name);
// A human object (range 1200 m, cylinder contact 1.2 m by 1.8 m, temperature
// 1.0) with the flags and, when given, the preset's values; its number or -1.
int KOVHumanCreate(KOVHumanPresets *presets, KOVScene *scene, KOVObject ***objects,
                   int *total_objects, std::uint32_t flags, const char *preset_name);
void KOVHumanEntryDelete(KOVHumanPresets *presets, KOVHumanEntry *entry);
// Points a human at the object a "human_reference" names ("player" for the
// player, -1 when no object has the name) and sets its run towards or away
// flag; nothing without a human or a name. Scene and mission files share it.
void KOVHumanSetReference(KOVObjHuman *human, KOVScene *scene, KOVObject **objects, int total,
                          std::uint64_t flags, const char *ref_name);
void KOVHumanPresetsShutdown(KOVHumanPresets *presets);

#endif
