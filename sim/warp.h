// Placing objects: moving an object to a position and direction (with its
// flight model), or relative to another object; and the flat contact radius
// the ground search and the fly-by camera use.
#ifndef KOV_SIM_WARP_H
#define KOV_SIM_WARP_H

struct KOVScene;
struct KOVObject;

// Copies the given position (x, y, z metres) and direction (heading, pitch,
// bank radians) into the object (null keeps them) and into an aircraft's
// flight model; refreshes the cached cosine and sine of minus the heading of
// a ground object and of box contact bounds. Nothing without scene or object.
void KOVSimWarpObject(KOVScene *scene, KOVObject *obj, const float *pos, const float *dir);
// Moves the object to the offset (in the reference's frame; null is 0) from
// object ref_obj_num, with the reference's direction plus dir_offset (null:
// the reference's direction). Nothing for an unallocated reference.
void KOVSimWarpObjectRelative(KOVScene *scene, KOVObject *obj, KOVObject **objects,
                              int total_objects, int ref_obj_num, const float *offset,
                              const float *dir_offset);
// Radius of the object's contact bounds seen from above: a sphere's or
// cylinder's radius, the larger extent of a box; 0 without bounds.
float KOVSimGetFlatContactRadius(const KOVObject *obj);

#endif
