// Ground search: the height of the ground under a position, from the tops of
// support surfaces and from heightfield ground objects, over the whole object
// list or over an index of it filed by place (for the many searches of a load).
#ifndef KOV_SIM_GROUND_H
#define KOV_SIM_GROUND_H

#include <cstdint>
#include <unordered_map>
#include <vector>

struct KOVScene;
struct KOVObject;
struct KOVContactBounds;

// How far a support surface top may lie above the point and still count (m).
constexpr float KOVSimSupportSurfaceTolerance = 0.05f;

// The ground height (metres, never below 0) under pos (x, y, z); 0 without a
// scene or position.
float KOVSimFindGround(KOVScene *scene, KOVObject **objects, int total_objects, const float *pos);
// The support surfaces of an object list filed by the grid cells their
// footprints cover, and its ground objects, for many ground searches while the
// list only grows (a scene being loaded). An object is filed as it is when
// first seen unless it is the one still changing, which every search tests as
// it is then; a filed object must not change afterwards. Searches test the
// objects filed in the cell of the point, the ones filed everywhere and the
// changing one: the same objects that could count in a search of the whole list.
struct KOVSimGroundIndex {
  std::unordered_map<std::uint64_t, std::vector<int>> cells;  // object numbers by cell
  std::vector<int> everywhere;  // ground objects, and surfaces too wide or odd to place
  int seen = 0;                 // object numbers below this are filed or were no candidates
  int changing = -1;            // seen but not filed: tested as it is at each search
};

// Files the objects not yet seen, and the one that was changing if it no
// longer is; changing (-1 none) is left out and tested as it is by searches.
void KOVSimGroundIndexUpdate(KOVSimGroundIndex *index, KOVObject **objects, int total_objects,
                             int changing);
// KOVSimFindGround over the objects of the index (which must be up to date
// with KOVSimGroundIndexUpdate); the whole list without an index.
float KOVSimFindGroundIndexed(KOVScene *scene, const KOVSimGroundIndex *index, KOVObject **objects,
                              int total_objects, const float *pos);
// The top of the object's support surface when pos lies within its shape and
// at most tolerance below that top; else 0.
float KOVSimSupportSurfaceHeight(const KOVObject *obj, const KOVContactBounds *cb, const float *pos,
                                 float tolerance);
// The height of a ground object's flat base and heightfield under pos; 0 for
// other objects.
float KOVSimHFGetGroundHeight(const KOVObject *obj, const float *pos);

#endif
