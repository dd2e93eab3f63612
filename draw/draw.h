// ---- Rendering (draw/) --------------------------------------------------------------------------
// Everything seen in flight: the frame with its camera, sky, ground, clouds, objects, shadows and
// lights, the head-up display and outside read-out, the map view and its ground queries, text
// overlays, object drawers and Text3D.
// Modules: frame (KOVDraw and the draw context), camera, sky (ground, horizon, clouds, sun and
//   moon), objects (the object pass and effect objects), shadows (shadows, rotor wash, parts,
//   lights), aircraft (aircraft, hoist, rotors, searchlight), human, premodeled, runway,
//   helipad, map (map view and ground queries), hud (head-up display), readout (outside
//   read-out), overlays (text overlays and help), layout2d (2-D layouts), util (drawing
//   utilities), text3d.
// Calls: util, gw, models, sfm, sound, world, sim; and, both ways, menu (the text prompt drawn over
//   a frame) and core (clock, message lines).
// -------------------------------------------------------------------------------------------------
// What the rest of the program calls: in-flight frames, the map view and its object list.
#ifndef KOV_DRAW_DRAW_H
#define KOV_DRAW_DRAW_H

struct KOVCore;

// Draws one in-flight frame and swaps the buffers (draw/frame.cpp).
void KOVDraw(KOVCore *core);
// The map view's frame, or its selection or stencil pass looking down from
// object obj_num (any other number: the player).
void KOVDrawMap(KOVCore *core, int select, int stencil, int obj_num);

// One entry of the map view's object list held in the core.
struct KOVDrawMapObjName {
  int obj_num;
  char *name;  // owned, may be null
};

// Frees every entry and the array; the array becomes null and the count 0.
void KOVDrawMapObjNameListDelete(KOVDrawMapObjName ***list, int *total);

#endif
