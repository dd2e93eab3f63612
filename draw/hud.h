// The head-up display of the cockpit view: heading tape with the way point
// caret and range, pitch ladder clipped to a box, reference symbol, flight
// path marker, speed, altitude, G load, trim gauge, engine output, fuel and
// the brake and gear notes, all fixed to the aircraft's nose.
// Calls: gw (fonts, strings, state cache), sfm (angles and units), world
//   (objects, landing gear), sim (engine output), and the 2-D layouts beside it.
#ifndef KOV_DRAW_HUD_H
#define KOV_DRAW_HUD_H

#include "draw/layout2d.h"

struct KOVDrawContext;
struct KOVObject;

// Works out the display for the context's window and scene, the object being
// the player's; time_comp is the length of the latest pass in seconds. An
// empty layout (visible 0) when the view is turned away or the projection is
// empty.
KOVDrawLayout2D KOVDrawHUDLayout(const KOVDrawContext *dc, KOVObject *obj, float time_comp);
// Draws the display over the finished frame (pixel projection already set).
void KOVDrawHUD(KOVDrawContext *dc, KOVObject *obj);
// The elevator trim gauge centred at GL (x, y) in the current colour; trim
// -1..1, 1 pointing at the bottom of the bracket.
void KOVDrawHUDElevatorTrim(float x, float y, float trim);

// Shared with the outside read-out: the aircraft values both show.
struct KOVDrawAircraftValues {
  int is_aircraft;  // an aircraft with type data
  float speed;      // m/s
  float velocity[3];
  float z_accel;
  float cockpit_z;
  float fuel;
  int engine_state;
  float engine_output;  // percent
  float elevator_trim;
  int gear_state;
  int waypoint;  // a current way point exists
  float waypoint_pos[2];
};
KOVDrawAircraftValues KOVDrawAircraftValuesOf(KOVObject *obj);
// "Eng(O): %.0f%%", "Eng(S): %.0f%%" or "Thr: %.0f%%" by the engine state.
const char *KOVDrawEngineFormat(int engine_state);
// G load from the change of vertical velocity over a pass of time_comp s.
float KOVDrawGLoad(float z_accel, float time_comp);

#endif
