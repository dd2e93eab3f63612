// The map view and the ground queries: the scene seen straight down with the
// latitude and longitude grid, object markers, the player's route and the
// overlays; and the same drawing, off screen below an object, in GL selection
// mode (which objects lie below) or with the stencil test (anything below).
// Calls: gw (window size, state cache, dispatch table, swap), sfm (angles,
//   degrees), world (scene, objects, visual models), sound (engine mute and
//   warnings), models (texture unbinding), sim (stall speed), menu (text
//   prompt), core (viewport, GL error report), and the camera, sky, object
//   drawers, read-out and overlays beside it.
#ifndef KOV_DRAW_MAP_H
#define KOV_DRAW_MAP_H

#include <GL/gl.h>

#include "draw/draw.h"
#include "draw/groundquery.h"

struct KOVCore;

// Appends an entry (number, copy of name or null) to a name list: its index;
// -2 for a missing pointer, -3 when the list cannot grow (count then 0) or
// the entry cannot be made.
int KOVDrawMapObjNameListAppend(KOVDrawMapObjName ***list, int *total, int obj_num,
                                const char *name);
// Appends every name of every selection record in buf (hits records) to the
// core's name list.
void KOVDrawMapProcessHits(KOVCore *core, GLint hits, const GLuint *buf);

#endif
