// The object pass of the frame: every object of the flight drawn by its type
// in object-number order, with its culling (range, clouds), placement, model
// choice by day phase and infrared view, lights, and the effect objects
// (smoke puffs, sparks, fire and explosion billboards). Also the pure rules
// the pass decides by, and the placement steps the aircraft drawer shares.
// Calls: gw (GL dispatch, state cache), models (textures), sfm (distances),
//   world (objects, visual models), sim (effect records), and the drawers
//   beside it (shadows, aircraft, human, premodeled, runway, helipad).
#ifndef KOV_DRAW_OBJECTS_H
#define KOV_DRAW_OBJECTS_H

#include <cstdint>

struct KOVDrawContext;
struct KOVObject;
struct StateGLState;

// Which models of an object's model set draw (KOVDrawModelMask bits).
constexpr unsigned KOVDrawModelStandard = 0x1;
constexpr unsigned KOVDrawModelStandardIR = 0x2;
constexpr unsigned KOVDrawModelDawn = 0x8;
constexpr unsigned KOVDrawModelDusk = 0x10;
constexpr unsigned KOVDrawModelNight = 0x20;

// In range: the 2-D camera distance is at most the object's range.
int KOVDrawObjInRange(float d2, float range);
// Hidden by clouds: a lowest layer exists, the camera is above it and the
// object below it.
int KOVDrawObjHiddenByClouds(int has_layer, float layer_z, float camera_z, float obj_z);
// The distance beyond which the far model draws: the far range with a far
// model, else the range.
float KOVDrawObjFarLimit(const KOVObject *obj);
// The models of the model set that draw for the object flags, day phase and
// infrared view; has_ir / has_night tell whether those models exist. The dawn
// and dusk bits also mean the lighting switch around them.
unsigned KOVDrawModelMask(std::uint64_t flags, int day_phase, int flir, int has_ir, int has_night);

// 2-D and 3-D camera distances of an object.
float KOVDrawObjDistance2(const KOVDrawContext *dc, const KOVObject *obj);
float KOVDrawObjDistance3(const KOVDrawContext *dc, const KOVObject *obj);
int KOVDrawObjIsHiddenByClouds(const KOVDrawContext *dc, const KOVObject *obj);

// Placement: push, move to the object and turn it by its heading (then the
// shadow when asked), pitch and bank.
void KOVDrawObjPlace(KOVDrawContext *dc, KOVObject *obj, int with_shadow);
// Depth mask and polygon offset by the object's polygon offset flags.
void KOVDrawObjPolygonOffset(KOVDrawContext *dc, const KOVObject *obj);
// Closing: undoes the polygon offset when asked, forces alpha test on and
// blending off, point size 1, pops the placement.
void KOVDrawObjClose(KOVDrawContext *dc, const KOVObject *obj, int with_polygon_offset);

// Depth test, depth writes and shade model from the object's flags.
void KOVDrawObjDepthAndShade(StateGLState *s, const KOVObject *obj);
// Texturing of the object pass: alpha test and 2-D textures modulated when
// objects are textured, else textures off.
void KOVDrawObjTexturing(KOVDrawContext *dc);
// The model set for the scene's day phase and the infrared view.
void KOVDrawObjModelSet(KOVDrawContext *dc, KOVObject *obj);
// Far path: placement without shadow, polygon offset, far model (unless it
// is for the day only and it is not day), lights, closing.
void KOVDrawObjFar(KOVDrawContext *dc, KOVObject *obj);
// Near path: placement with shadow, polygon offset, model set, lights,
// closing.
void KOVDrawObjNear(KOVDrawContext *dc, KOVObject *obj);

// Every object of the flight, by type in object-number order.
void KOVDrawObjects(KOVDrawContext *dc);

#endif
