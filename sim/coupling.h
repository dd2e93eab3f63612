// Flight-model coupling: each pass an aircraft's parameters are pushed into
// its flight model before the force steps, and the model's motion is read
// back into the object afterwards. Position and attitude live in the model
// between passes. Calls the flight dynamics' model record and the world
// model's aircraft parts and hoist.
#ifndef KOV_SIM_COUPLING_H
#define KOV_SIM_COUPLING_H

struct KOVCore;
struct KOVScene;
struct KOVObject;

// Impact tolerance of every aircraft before the damage resistance option.
constexpr float KOVSimImpactTolerance = 7.0f;

// Writes the aircraft's values into its flight model: every value group, the
// attitude levelling only for a flyable aircraft, zero controls. Nothing
// unless scene and object exist and the object is an aircraft with a model.
void KOVSimSetSFMValues(KOVCore *core, KOVScene *scene, KOVObject *obj);
// Copies position, attitude, velocities, speed, ground distance and the
// landed flag from the model into the aircraft; a crashed aircraft on water
// stays at its ground elevation. Same conditions.
void KOVSimGetSFMValues(KOVScene *scene, KOVObject *obj);

#endif
