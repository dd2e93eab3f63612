// Ground queries: what lies under an object, answered by drawing the map
// view off screen looking straight down from it. The simulation asks through
// these two functions only, so its tests can answer them without rendering.
#ifndef KOV_DRAW_GROUNDQUERY_H
#define KOV_DRAW_GROUNDQUERY_H

struct KOVCore;
struct KOVScene;
struct KOVObject;

// The numbers of the objects seen below object obj_num (itself left out), a
// new array the caller frees, its length in *total_hits (0 first); null when
// nothing was seen or an argument is missing. The array may hold the object
// count itself, standing for the ground base: keep only allocated numbers.
int *KOVGetGCCHitList(KOVCore *core, KOVScene *scene, KOVObject ***objects, int *total, int obj_num,
                      int *total_hits);
// Whether anything lies straight below object obj_num (*over_something 1),
// else whether the ground base there is water (*over_water 1). Both outs are
// 0 first and may be null. 0, or -1 for a missing argument.
int KOVGetGHCOverWater(KOVCore *core, KOVScene *scene, KOVObject ***objects, int *total,
                       int obj_num, int *over_something, int *over_water);

#endif
