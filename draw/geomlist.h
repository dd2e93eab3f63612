// Display lists of drawer geometry: the begin/end groups a drawer builds from
// a few sizes, compiled once per GL context and set of sizes and replayed
// (the software GL replays a list far faster than the same immediate calls).
// Only geometry goes into a list (vertices, normals, texture coordinates and
// colours); state changes stay with the drawer, through the state cache.
// Calls: gw (GL dispatch, display).
#ifndef KOV_DRAW_GEOMLIST_H
#define KOV_DRAW_GEOMLIST_H

#include <initializer_list>

struct GWDisplay;

// Emits the geometry for the sizes p.
using KOVDrawGeomEmit = void (*)(const float *p);

constexpr int KOVDrawGeomMaxSizes = 8;

// Draws what emit(p) emits for the part kind (a number the caller keeps
// apart per emitter) and the sizes p[0 .. n): from a display list compiled the
// first time in the current GL context, or directly without a GL context or
// when n is out of 1 .. KOVDrawGeomMaxSizes. Not for use while a list is
// being compiled.
void KOVDrawGeomList(GWDisplay *display, int kind, const float *p, int n, KOVDrawGeomEmit emit);

// The same with the sizes listed (at most KOVDrawGeomMaxSizes are kept).
void KOVDrawGeomList(GWDisplay *display, int kind, std::initializer_list<float> sizes,
                     KOVDrawGeomEmit emit);

// Opens (1) or closes (0) a pass of drawing in which the current GL context
// does not change: the context is asked for once, at the opening, instead of
// at every list.
void KOVDrawGeomListsPass(int open);

// True (1) while an emitter's geometry is being compiled into a list: groups
// of points may then share one begin/end (the same points, replayed as one
// primitive), where sent directly they go one by one.
int KOVDrawGeomCompiling();

// Geometry lists on (the default) or off, for comparing the two.
void KOVDrawSetGeomLists(int on);
int KOVDrawGeomLists();

#endif  // KOV_DRAW_GEOMLIST_H
