// Runways as the pilot sees them: the surface, painted markings and labels,
// and runway, approach, glide-slope and tracer lights chosen by distance and
// by where the camera stands; and the runway's marker on the overhead map.
// Calls: gw (GL dispatch, state cache), models (textures), util (rotations),
//   sfm (miles), world (runway records, visual models), core (clocks).
#ifndef KOV_DRAW_RUNWAY_H
#define KOV_DRAW_RUNWAY_H

struct KOVDrawContext;
struct KOVObject;
struct KOVObjRunway;

void KOVDrawRunway(KOVDrawContext *dc, KOVObject *obj, KOVObjRunway *rw, float distance);
void KOVDrawRunwayMap(KOVDrawContext *dc, KOVObject *obj, KOVObjRunway *rw, float marker_size);

// Spacing of the edge lights at a distance: 100 m near, then powers of two.
float KOVDrawRunwayEdgeLightStep(float distance);

#endif
