// ---- Rendering (draw/) --------------------------------------------------------------------------
// Everything seen in flight: the frame with its camera, sky, ground, clouds, objects, shadows and
// lights, the head-up display and outside read-out, the map view and its ground queries, text
// overlays, object drawers and Text3D.
// Modules: draw (this file: frame and map view), text3d.
// Calls: util, gw, models, sfm, sound, world, sim; and, both ways, menu (the text prompt drawn over
//   a frame) and core (clock, message lines).
// -------------------------------------------------------------------------------------------------
// The frame renderer: in-flight frames, the map view and its object list.
#ifndef KOV_DRAW_DRAW_H
#define KOV_DRAW_DRAW_H

struct KOVCore;

// Draws one in-flight frame and swaps the buffers.
void KOVDraw(KOVCore *core);
// Draws the map view's frame.
void KOVDrawMap(KOVCore *core);

// One entry of the map view's object list held in the core.
struct KOVDrawMapObjName {
  int obj_num;
  char *name;  // owned, may be null
};

// Frees every entry and the array; the array becomes null and the count 0.
void KOVDrawMapObjNameListDelete(KOVDrawMapObjName ***list, int *total);

#endif
