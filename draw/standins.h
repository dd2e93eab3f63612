// Drawers of the frame that are not built yet, with the signatures the frame
// and the map view call them by: the object pass and the searchlight spot, and
// the object drawers of premodeled objects, runways and helipads. Their bodies
// (draw/standins.cpp) draw nothing, except that runways and helipads lay
// their bare footprint so the map view and the ground queries see them.
// Calls: gw (GL dispatch table).
#ifndef KOV_DRAW_STANDINS_H
#define KOV_DRAW_STANDINS_H

struct KOVObject;
struct KOVDrawContext;
struct KOVObjPremodeled;
struct KOVObjHelipad;
struct KOVObjRunway;

// Every object of the flight, by type in object-number order.
void KOVDrawObjects(KOVDrawContext *dc);
// The player's searchlight spot on the ground.
void KOVDrawSearchlightSpot(KOVDrawContext *dc);
// Object drawers, in the object's own frame (GL y up); distance or marker
// size in metres.
void KOVDrawPremodeled(KOVDrawContext *dc, KOVObject *obj, KOVObjPremodeled *data, float distance);
void KOVDrawHelipad(KOVDrawContext *dc, KOVObject *obj, KOVObjHelipad *data, float distance);
void KOVDrawHelipadMap(KOVDrawContext *dc, KOVObject *obj, KOVObjHelipad *data, float marker);
void KOVDrawRunway(KOVDrawContext *dc, KOVObject *obj, KOVObjRunway *data, float distance);
void KOVDrawRunwayMap(KOVDrawContext *dc, KOVObject *obj, KOVObjRunway *data, float marker);

#endif
