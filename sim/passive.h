// Passive object motion, the first step of an object's pass after its flight
// model: helipads ride on their reference objects, people fall to the
// ground, smoke puffs drift and grow, fires and explosions step their frames
// and expire, dropped fuel tanks fall and land.
// Calls: sim (placing objects, effects, smoke puffs), draw (the ground query
// "over water?"), sound (scene sounds), world (objects, textures).
#ifndef KOV_SIM_PASSIVE_H
#define KOV_SIM_PASSIVE_H

struct KOVCore;
struct KOVObject;

// Moves the object for one pass; 0, or -1 without a scene or object.
int KOVSimApplyNaturalForce(KOVCore *core, KOVObject *obj);

#endif
