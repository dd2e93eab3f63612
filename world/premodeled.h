// Premodeled objects: buildings, control towers and towers placed without a
// model file (type 20), made from a style name and argument words.
#ifndef KOV_WORLD_PREMODELED_H
#define KOV_WORLD_PREMODELED_H

struct KOVCore;
struct KOVScene;

// Creates a premodeled object of the style ("building", "control_tower",
// "tower", "radio_tower", "power_transmission_tower", case ignored) from the
// first argc words of argv: range, sizes, textures or tower lights. The new
// object number; -1 for a missing scene or style, or when no object can be
// made. An unknown style warns and leaves a kind-0 object of zero size.
int KOVObjPremodeledNew(KOVCore *core, KOVScene *scene, const char *style, int argc,
                        const char *const *argv);

#endif
