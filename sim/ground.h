// Ground search: the height of the ground under a position, from the tops of
// support surfaces and from heightfield ground objects.
#ifndef KOV_SIM_GROUND_H
#define KOV_SIM_GROUND_H

struct KOVScene;
struct KOVObject;
struct KOVContactBounds;

// How far a support surface top may lie above the point and still count (m).
constexpr float KOVSimSupportSurfaceTolerance = 0.05f;

// The ground height (metres, never below 0) under pos (x, y, z); 0 without a
// scene or position.
float KOVSimFindGround(KOVScene *scene, KOVObject **objects, int total_objects, const float *pos);
// The top of the object's support surface when pos lies within its shape and
// at most tolerance below that top; else 0.
float KOVSimSupportSurfaceHeight(const KOVObject *obj, const KOVContactBounds *cb, const float *pos,
                                 float tolerance);
// The height of a ground object's flat base and heightfield under pos; 0 for
// other objects.
float KOVSimHFGetGroundHeight(const KOVObject *obj, const float *pos);

#endif
