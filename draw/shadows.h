// Drawers called inside an object's placement: the shadow on the ground with
// a helicopter's rotor wash, one moving part of an aircraft at its animated
// position, and an object's lamps and strobes as smooth points with a
// blinking halo. Each puts back the GL state it changes.
// Calls: gw (GL dispatch, state cache), models (texture frames), world
//   (objects, aircraft records), core (program clock), and the drawing
//   utilities beside it.
#ifndef KOV_DRAW_SHADOWS_H
#define KOV_DRAW_SHADOWS_H

struct KOVDrawContext;
struct KOVObject;
struct KOVObjPart;
struct KOVObjLight;
struct GWDisplay;

// After the placement's heading turn: the shadow model at the ground, and
// for aircraft near the ground the rotor wash.
void KOVDrawObjectShadow(KOVDrawContext *dc, KOVObject *obj);
// One moving part inside the aircraft's placement.
void KOVDrawPart(GWDisplay *display, const int *flir, KOVObject *obj, KOVObjPart *part);
// The lights of an object inside its placement.
void KOVDrawLights(GWDisplay *display, const int *flir, KOVObjLight **list, int total);

// Blink intensity of a light at program time now: I, and whether the core
// point draws (the halo always does).
struct KOVDrawLightLook {
  float intensity;
  int core;
};
KOVDrawLightLook KOVDrawLightIntensity(const KOVObjLight *light, long long now);

// Rotor wash alpha at ground height hg (negative above) for the visibility
// coefficient and throttle.
float KOVDrawRotorWashAlpha(float hg, float coeff, float throttle);

#endif
