// Shared visual models (compiled GL display lists counted by reference), cloud
// layers, cloud billboard sets and the tile plane.
//
// Compiling a visual model follows one pattern in every maker: get the model
// with KOVVisualModelNew; when KOVVisualModelBeginCompile opens a list (the
// model was just made and GL gave a list name), emit the GL calls and close
// with KOVVisualModelEndCompile. A shared model (count above 1) is not
// compiled again.
#ifndef KOV_WORLD_VISUAL_H
#define KOV_WORLD_VISUAL_H

#include <cstdint>

struct KOVScene;
struct KOVTerrainSplit;

enum KOVVisualModelLoadState : int {
  KOVVisualModelLoadStateNew = 0,
  KOVVisualModelLoadStateCompiling = 1,
  KOVVisualModelLoadStateReady = 2
};

// A model compiled into a GL display list, shared by reference count.
struct KOVVisualModel {
  int load_state;  // KOVVisualModelLoadState
  int ref_count;
  char *file_name;         // owned, may be null
  char *model_name;        // owned, may be null
  std::uint64_t gl_list;   // GL display list name; 0 none
  std::uint64_t mem_used;  // estimated bytes compiled into the list
  int statements;
  int primitives;
  KOVTerrainSplit *terrain;  // owned split form of a terrain model, may be null
};

// A square layer of cloud tiles.
struct KOVCloudLayer {
  int tile_width, tile_height;  // metres
  float range;                  // metres, half the side of the layer
  char *tex_name;               // owned; set in preset definitions only
  KOVVisualModel *tile_model;   // reference, may be null
  float z;                      // altitude, metres
};

// A set of cloud billboards with lightning.
struct KOVCloudBB {
  int tile_width, tile_height;                // the first two size values
  char *tex_name;                             // owned, may be null
  int tex_num;                                // scene texture number, -1 none
  float x, y, z;                              // offset, metres
  float width, height;                        // the last two size values
  long lightning_min_int, lightning_max_int;  // ms
  long lightning_next_on;                     // program-clock ms of the next strike
  long lightning_ended;                       // program-clock ms the strike ends
  long lightning_started;                     // program-clock ms the strike began
  float lightning_point[6][3];
};

// With both names given, the first model of the scene's list with byte-equal
// names gets one more reference; otherwise a new model (one reference, no
// list) goes into the first null slot or an appended one. Null for no scene or
// when memory runs out.
KOVVisualModel *KOVVisualModelNew(KOVScene *scene, const char *file_name, const char *model_name);
// Replaces the model's display list by a new list name; 0 for none.
std::uint64_t KOVVisualModelNewList(KOVVisualModel *vmodel);
// The reference count, -1 for none.
int KOVVisualModelGetRefCount(const KOVVisualModel *vmodel);
KOVVisualModel *KOVVisualModelRef(KOVVisualModel *vmodel);
// Drops one reference; the last one deletes the model and empties every slot
// of the scene's list that held it (the scene may be null).
void KOVVisualModelUnref(KOVScene *scene, KOVVisualModel *vmodel);
// Calls the model's list (a terrain model's list calls its parts in order).
void KOVVisualModelCallList(const KOVVisualModel *vmodel);
// Starts compiling a model that was just made (reference count 1): gives it
// a display list, sets load_state to 1 and opens the list in GL_COMPILE mode.
// False, with nothing opened, for a shared or missing model or when GL gives
// no list.
bool KOVVisualModelBeginCompile(KOVVisualModel *vmodel);
// Closes the list being compiled and sets load_state to 2 (a null model only
// closes the list).
void KOVVisualModelEndCompile(KOVVisualModel *vmodel);
// Frees the model and its display list (warning when references remain); the
// scene's list is not touched.
void KOVVisualModelDelete(KOVVisualModel *vmodel);
// Deletes every model of the scene's list and empties the list.
void KOVVisualModelDeleteAll(KOVScene *scene);

// Emits, between the caller's glNewList and glEndList, the quads of a flat
// textured square from min to max in model x and y, tiles of
// tile_width along x and tile_height along y, counter-clockwise seen from
// above, each tile showing the whole texture once.
void KOVObjGenerateTilePlane(float min, float max, float tile_width, float tile_height);
// The number of tiles KOVObjGenerateTilePlane emits for the same arguments.
long long KOVObjTilePlaneTileCount(float min, float max, float tile_width, float tile_height);

// A new cloud layer whose tile plane is compiled into an unshared visual
// model; null when memory runs out.
KOVCloudLayer *KOVCloudLayerNew(KOVScene *scene, int tile_width, int tile_height, float range,
                                float altitude, const char *tex_name);
void KOVCloudLayerDelete(KOVScene *scene, KOVCloudLayer *layer);
// A new billboard set (offset may be null: 0, 0, 0); null when memory runs out.
KOVCloudBB *KOVCloudBBNew(KOVScene *scene, int tile_width, int tile_height, const float *offset,
                          float width, float height, const char *tex_name, long lightning_min_int,
                          long lightning_max_int);
void KOVCloudBBDelete(KOVCloudBB *bb);

#endif
