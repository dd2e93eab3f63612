// Flight-model callbacks and crashes: what the realm reports of a model
// (creation, removal, touch-down, overspeed) decides landings, crashes and
// structural failures with their effects, banner, messages, camera and
// sounds; also the crash reaction to a collision between objects, the
// crashed state of an aircraft and the restart at a helipad.
// Calls: sfm (angles, units), world (objects, parts, hoist), sound (named
// sources), core (messages, banner, clock), the object operations, the
// effect creators, the ground queries and the mission notifications.
#ifndef KOV_SIM_CALLBACKS_H
#define KOV_SIM_CALLBACKS_H

struct KOVCore;
struct KOVScene;
struct KOVObject;
struct KOVObjAircraft;

// Outcome of a touch-down.
enum KOVTouchDownOutcome : int {
  KOVTouchDownLanded = 0,
  KOVTouchDownHardImpact = 1,
  KOVTouchDownRotationTooSteep = 2,
  KOVTouchDownOutOfControl = 3,
  KOVTouchDownSplash = 4,
  KOVTouchDownAlreadyCrashed = 5
};

// The outcome of a touch-down from the aircraft's air-worthiness, the impact
// coefficient, whether it is over open water, whether it has floats and its
// pitch and bank (radians, 0..2 pi).
int KOVSimTouchDownOutcome(int air_worthy_state, double impact_coeff, int over_water, int floats,
                           float pitch, float bank);

// The object has struck the other one.
void KOVSimObjectCollisionCB(KOVCore *core, KOVObject *obj, KOVObject *other);
// Releases the hoist's occupants, stops the engine and puts the wreck down
// nose-down with its lights off.
void KOVSimSetAircraftCrashed(KOVScene *scene, KOVObject ***objects, int *total, KOVObject *obj,
                              KOVObjAircraft *aircraft);
// Repairs, refuels and unloads the object and places it on the nearest
// restart helipad; that helipad's number, or -1. Without a restart point an
// aircraft is set upright and at rest on the ground where it is.
int KOVSimRestart(KOVCore *core, KOVScene *scene, KOVObject ***objects, int *total, int obj_num,
                  KOVObject *obj);

#endif
