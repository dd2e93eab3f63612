// Drawers of the frame not built yet. Runways and helipads lay a bare
// rectangle of their size so that what lies below an object can be seen.
#include "draw/standins.h"

#include "gw/gldispatch.h"
#include "world/object.h"

namespace {

// A flat rectangle length along -GL z (north) and width along GL x.
void Footprint(float length, float width) {
  const float hl = length / 2.0f, hw = width / 2.0f;
  gl.Begin(GL_QUADS);
  gl.Normal3f(0.0f, 1.0f, 0.0f);
  gl.Vertex3f(-hw, 0.0f, hl);
  gl.Vertex3f(hw, 0.0f, hl);
  gl.Vertex3f(hw, 0.0f, -hl);
  gl.Vertex3f(-hw, 0.0f, -hl);
  gl.End();
}

}  // namespace

void KOVDrawObjects(KOVDrawContext *) {}
void KOVDrawSearchlightSpot(KOVDrawContext *) {}
void KOVDrawPremodeled(KOVDrawContext *, KOVObject *, KOVObjPremodeled *, float) {}

void KOVDrawHelipad(KOVDrawContext *, KOVObject *, KOVObjHelipad *data, float) {
  if (data != nullptr) Footprint(data->length, data->width);
}

void KOVDrawHelipadMap(KOVDrawContext *, KOVObject *, KOVObjHelipad *data, float marker) {
  if (data != nullptr) Footprint(marker, marker);
}

void KOVDrawRunway(KOVDrawContext *, KOVObject *, KOVObjRunway *data, float) {
  if (data != nullptr) Footprint(data->length, data->width);
}

void KOVDrawRunwayMap(KOVDrawContext *, KOVObject *, KOVObjRunway *data, float marker) {
  if (data == nullptr) return;
  Footprint(data->length > marker / 2 ? data->length : marker / 2,
            data->width > marker / 4 ? data->width : marker / 4);
}
