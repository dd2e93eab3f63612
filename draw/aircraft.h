// Aircraft in the object pass: models, rescue hoist, moving parts, mounted
// fuel tanks, lights and rotors with their blur; on the way the engine sound
// of every aircraft and, for the player, the stall and overspeed warnings,
// the indicator flags of the frame and the searchlight's GL light. Also the
// searchlight's spot on the ground, drawn after the object pass.
// Calls: gw (GL dispatch, state cache), models (textures), util (rotations),
//   sfm (distances), sound (engine and warning loops), world (records), sim
//   (stall speed, ground search), core (options, sound layer), and the
//   object pass, shadows and human drawers beside it.
#ifndef KOV_DRAW_AIRCRAFT_H
#define KOV_DRAW_AIRCRAFT_H

struct KOVDrawContext;
struct KOVObject;

// One aircraft object of the object pass.
void KOVDrawAircraft(KOVDrawContext *dc, KOVObject *obj);
// The player's searchlight spot on the ground.
void KOVDrawSearchlightSpot(KOVDrawContext *dc);

// Whether a rotor is drawn blurred, from its flags and the throttle.
int KOVDrawRotorBlurred(unsigned rotor_flags, float throttle);
// Scene brightness b the searchlight decides by: mean light colour plus the
// lightning flash, at most 1.
float KOVDrawSearchlightBrightness(const float *light_color, float lightning_flash);

#endif
