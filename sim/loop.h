// Per-pass object loop: every object slot in list order runs its flight
// model (with the flight-model coupling, the player's controls and the
// realm's three force steps), its passive and powered motion, its crash and
// hoist contact tests and its life-span test. Also the life-span test itself
// and the removal of the effects attached to an object. Calls the flight
// dynamics (timing and force steps) and the world model (object list).
#ifndef KOV_SIM_LOOP_H
#define KOV_SIM_LOOP_H

struct KOVCore;
struct KOVScene;
struct KOVObject;

// KOVSimDeleteEffects options: smoke trails die out instead of being deleted.
constexpr unsigned int KOVSimDeleteEffectsDieOut = 0x4;

// One pass of every object of the core's list. -1 without a scene (or
// core), else 0. Objects created during the pass in later slots are visited
// in the same pass; a step that deletes objects never leaves a stale pointer.
int KOVSimUpdateSceneObjects(KOVCore *core, KOVScene *scene);
// Deletes the object when its life span (an absolute program-clock time, 0
// for ever) has come; 1 when it did, else 0 (also for a missing object).
int KOVSimDoMortality(KOVCore *core, KOVObject *obj);
// The same for the object in slot obj_num, without searching the list.
int KOVSimDoMortalityNum(KOVCore *core, int obj_num);
// Deletes the fires, explosions, splashes and smoke trails following object
// obj_num (below 0: following any object); with KOVSimDeleteEffectsDieOut
// smoke trails are told to die out instead and are not counted. The number
// of effects deleted; 0 without scene or list.
int KOVSimDeleteEffects(KOVCore *core, KOVScene *scene, KOVObject ***objects, int *total_objects,
                        int obj_num, unsigned int options);

#endif
