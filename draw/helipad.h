// Helipads in their four styles (paved, bare ground, on a building, on a
// vehicle) with their label and edge lights, and the helipad's marker on the
// overhead map.
// Calls: gw (GL dispatch, state cache), models (textures), world (helipad
//   records, visual models), core (options).
#ifndef KOV_DRAW_HELIPAD_H
#define KOV_DRAW_HELIPAD_H

struct KOVDrawContext;
struct KOVObject;
struct KOVObjHelipad;
struct GWDisplay;

void KOVDrawHelipad(KOVDrawContext *dc, KOVObject *obj, KOVObjHelipad *hp, float distance);
// Four white points at the corners of the rectangle.
void KOVDrawHelipadEdgeLighting(float x_from, float x_to, float y_from, float y_to,
                                GWDisplay *display);
void KOVDrawHelipadMap(KOVDrawContext *dc, KOVObject *obj, KOVObjHelipad *hp, float marker_size);

#endif
