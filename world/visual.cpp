// Shared visual models, the tile plane, cloud layers and cloud billboard sets.
#include "world/visual.h"

#include <GL/gl.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "gw/gldispatch.h"
#include "models/texture.h"
#include "world/compile.h"
#include "world/object.h"
#include "world/terrain.h"
#include "world/ptrlist.h"
#include "world/scene.h"

// Most tiles laid along one half-axis of a tile plane; bounds a plane whose
// range is absurdly large against its tiles.
constexpr int kTilePlaneMaxTilesPerHalfAxis = 512;

static const char *NameOrNull(const char *s) {
  return s != nullptr ? s : "(null)";
}

// ---------------------------------------------------------------------------
// Visual models.

static char *CopyName(const char *s, bool *failed) {
  // A null name is a valid result, not a failure. The flag is set and never cleared here, so one
  // flag can cover both name copies of a model.
  if (s == nullptr) return nullptr;
  char *c = strdup(s);
  if (c == nullptr) *failed = true;
  return c;
}

KOVVisualModel *KOVVisualModelNew(KOVScene *scene, const char *file_name, const char *model_name) {
  if (scene == nullptr) return nullptr;

  // Sharing needs both names. With either one missing the search is skipped and a fresh model is
  // made, which is how each cloud layer gets a tile plane of its own.
  if (file_name != nullptr && model_name != nullptr) {
    for (int i = 0; i < scene->total_visual_models && scene->visual_models != nullptr; i++) {
      KOVVisualModel *vm = scene->visual_models[i];
      if (vm == nullptr || vm->file_name == nullptr || vm->model_name == nullptr) continue;
      if (strcmp(vm->file_name, file_name) == 0 && strcmp(vm->model_name, model_name) == 0) {
        // The caller now owes one KOVVisualModelUnref for this reference. The raised count also
        // makes KOVVisualModelBeginCompile refuse, so the list already in use is not compiled
        // over.
        vm->ref_count++;
        return vm;
      }
    }
  }

  // The zeroed record matters: a gl_list of 0 and a null terrain tell the list and delete
  // functions below that there is nothing to release.
  auto *vm = static_cast<KOVVisualModel *>(calloc(1, sizeof(KOVVisualModel)));
  if (vm == nullptr) return nullptr;
  bool failed = false;
  vm->load_state = KOVVisualModelLoadStateNew;
  vm->ref_count = 1;
  vm->file_name = CopyName(file_name, &failed);
  vm->model_name = CopyName(model_name, &failed);
  // The scene learns of the model only once it is complete, so on failure nothing points to the
  // record and it can be freed directly. Freeing a name that was never copied is harmless, as it
  // is null.
  if (failed || KOVPtrListInsert(&scene->visual_models, &scene->total_visual_models, vm) < 0) {
    free(vm->file_name);
    free(vm->model_name);
    free(vm);
    return nullptr;
  }
  return vm;
}

std::uint64_t KOVVisualModelNewList(KOVVisualModel *vmodel) {
  if (vmodel == nullptr) return 0;
  if (vmodel->gl_list != 0) {
    gl.DeleteLists(static_cast<GLuint>(vmodel->gl_list), 1);
    vmodel->gl_list = 0;
  }
  // The split form goes together with the old list, because a terrain model's list does nothing
  // but call the split's parts.
  KOVTerrainSplitDelete(vmodel->terrain);
  vmodel->terrain = nullptr;
  vmodel->gl_list = gl.GenLists(1);
  return vmodel->gl_list;
}

bool KOVVisualModelBeginCompile(KOVVisualModel *vmodel) {
  // The count must be exactly 1: a null model gives -1 and a shared one 2 or more, and both are
  // refused before its list is touched.
  if (KOVVisualModelGetRefCount(vmodel) != 1) return false;
  const std::uint64_t list = KOVVisualModelNewList(vmodel);
  if (list == 0) return false;
  vmodel->load_state = KOVVisualModelLoadStateCompiling;
  // GL_COMPILE records the commands without executing them, so nothing is drawn until the list is
  // called. No second list may be opened before KOVVisualModelEndCompile.
  gl.NewList(static_cast<GLuint>(list), GL_COMPILE);
  return true;
}

void KOVVisualModelEndCompile(KOVVisualModel *vmodel) {
  // The list is closed even for a null model, since GL would otherwise go on recording every later
  // command into it.
  gl.EndList();
  if (vmodel != nullptr) vmodel->load_state = KOVVisualModelLoadStateReady;
}

int KOVVisualModelGetRefCount(const KOVVisualModel *vmodel) {
  return vmodel != nullptr ? vmodel->ref_count : -1;
}

KOVVisualModel *KOVVisualModelRef(KOVVisualModel *vmodel) {
  if (vmodel != nullptr) vmodel->ref_count++;
  return vmodel;
}

void KOVVisualModelUnref(KOVScene *scene, KOVVisualModel *vmodel) {
  if (vmodel == nullptr) return;
  if (vmodel->ref_count <= 0) {
    fprintf(stderr,
            "KOVVisualModelUnref(): Warning: Visual model \"%s\" has less than 1 reference "
            "count.\n",
            NameOrNull(vmodel->model_name));
  }
  vmodel->ref_count--;
  if (vmodel->ref_count < 0) vmodel->ref_count = 0;
  // A count of 3 becomes 2 and stops here; a count of 1 becomes 0 and goes on to deletion.
  if (vmodel->ref_count > 0) return;

  // The scene's slots are emptied before the record goes, so no slot ever
  // holds a freed model.
  if (scene != nullptr) {
    // The array keeps its length and only the matching slots become null. The loops over the list
    // therefore test each slot, and KOVVisualModelNew can fill the gap later.
    KOVPtrListClear(scene->visual_models, scene->total_visual_models, vmodel);
  }
  KOVVisualModelDelete(vmodel);
}

void KOVVisualModelCallList(const KOVVisualModel *vmodel) {
  if (vmodel == nullptr || vmodel->gl_list == 0) return;
  gl.CallList(static_cast<GLuint>(vmodel->gl_list));
}

void KOVVisualModelDelete(KOVVisualModel *vmodel) {
  if (vmodel == nullptr) return;
  // KOVVisualModelUnref arrives here with a count of 0 and stays silent. The warning appears when
  // a model is deleted directly, as KOVVisualModelDeleteAll does, while someone still holds it.
  if (vmodel->ref_count > 0) {
    fprintf(stderr,
            "KOVVisualModelDelete(): Warning: Visual model `%s' still has %i reference "
            "counts.\n",
            NameOrNull(vmodel->model_name), vmodel->ref_count);
  }
  free(vmodel->file_name);
  free(vmodel->model_name);
  if (vmodel->gl_list != 0) gl.DeleteLists(static_cast<GLuint>(vmodel->gl_list), 1);
  KOVTerrainSplitDelete(vmodel->terrain);
  free(vmodel);
}

void KOVVisualModelDeleteAll(KOVScene *scene) {
  if (scene == nullptr) return;
  for (int i = 0; i < scene->total_visual_models && scene->visual_models != nullptr; i++) {
    // Reference counts do not stop this deletion. Holders such as cloud layers must be deleted
    // first, because their later KOVVisualModelUnref would read freed memory.
    KOVVisualModelDelete(scene->visual_models[i]);
    scene->visual_models[i] = nullptr;
  }
  free(scene->visual_models);
  scene->visual_models = nullptr;
  scene->total_visual_models = 0;
}

// ---------------------------------------------------------------------------
// Tile plane.

// One tile from (x0, y0) to (x1, y1) in model coordinates, x0 < x1 and
// y0 < y1, issued counter-clockwise seen from above as GL (x, 0, -y).
static void TileQuad(double x0, double y0, double x1, double y1) {
  // One normal serves all four corners, as GL keeps it current. Model y runs towards -z, so a tile
  // from (0, 0) to (100, 100) goes out as (0,0,0), (100,0,0), (100,0,-100), (0,0,-100), with the
  // texture's t falling from 1 to 0 as y grows.
  gl.Normal3f(0.0f, 1.0f, 0.0f);
  gl.TexCoord2f(0.0f, 1.0f);
  gl.Vertex3d(x0, 0.0, -y0);
  gl.TexCoord2f(1.0f, 1.0f);
  gl.Vertex3d(x1, 0.0, -y0);
  gl.TexCoord2f(1.0f, 0.0f);
  gl.Vertex3d(x1, 0.0, -y1);
  gl.TexCoord2f(0.0f, 0.0f);
  gl.Vertex3d(x0, 0.0, -y1);
}

// Number of tiles of size step laid from the origin until the edge nearer the
// origin no longer lies strictly inside bound (bound > 0).
static int TilesTo(double bound, double step) {
  // With step 100, a bound of 250 gives 3 tiles, the last reaching out to 300, while a bound of
  // 200 gives exactly 2. The cap of 512 ends the loop for extreme ratios.
  int n = 0;
  while (n < kTilePlaneMaxTilesPerHalfAxis && n * step < bound) n++;
  return n;
}

// Covers one quadrant; sx and sy (+1 or -1) give its direction.
static void TileQuadrant(int sx, int sy, double bound_x, double bound_y, double tw, double th) {
  const int rows = TilesTo(bound_y, th);
  const int cols = TilesTo(bound_x, tw);
  for (int j = 0; j < rows; j++) {
    const double ya = sy * j * th, yb = sy * (j + 1) * th;
    for (int i = 0; i < cols; i++) {
      const double xa = sx * i * tw, xb = sx * (i + 1) * tw;
      // The corners are sorted because a negative direction counts downwards: sx = -1, i = 0, tw =
      // 100 gives xa = 0 and xb = -100. Unsorted, the mixed quadrants would be wound clockwise and
      // the texture would be mirrored.
      TileQuad(xa < xb ? xa : xb, ya < yb ? ya : yb, xa < xb ? xb : xa, ya < yb ? yb : ya);
    }
  }
}

// Visits the quadrants of a tile plane in the order they are laid: the
// direction (sx, sy) and the bounds along x and y of each. Tiles of no size
// would never reach the bound: nothing is visited.
template <typename Visit>
static void TilePlaneQuadrants(float min, float max, float tile_width, float tile_height,
                               Visit visit) {
  // Written as a negated test so that a size that is not a number is refused too.
  if (!(tile_width > 0.0f) || !(tile_height > 0.0f)) return;
  const bool pos = max > 0.0f, neg = min < 0.0f;
  const double lo = -static_cast<double>(min), hi = max;
  // The two diagonal quadrants need one sign each, the mixed ones both. A plane from 0 to 500 is a
  // single quadrant; one from -500 to 500 has all four.
  if (pos) visit(1, 1, hi, hi);
  if (neg) visit(-1, -1, lo, lo);
  if (pos && neg) {
    visit(1, -1, hi, lo);
    visit(-1, 1, lo, hi);
  }
}

void KOVObjGenerateTilePlane(float min, float max, float tile_width, float tile_height) {
  // TilePlaneQuadrants makes the same test, but returning here also keeps an empty glBegin and
  // glEnd pair out of the list.
  if (!(tile_width > 0.0f) || !(tile_height > 0.0f)) return;
  const double tw = tile_width, th = tile_height;
  gl.Begin(GL_QUADS);
  TilePlaneQuadrants(min, max, tile_width, tile_height,
                     [tw, th](int sx, int sy, double bound_x, double bound_y) {
                       TileQuadrant(sx, sy, bound_x, bound_y, tw, th);
                     });
  gl.End();
}

long long KOVObjTilePlaneTileCount(float min, float max, float tile_width, float tile_height) {
  long long n = 0;
  TilePlaneQuadrants(min, max, tile_width, tile_height,
                     [&n, tile_width, tile_height](int, int, double bound_x, double bound_y) {
                       // Counting goes through the same visitor and the same TilesTo as the
                       // drawing, so the two must stay in step. From -250 to 250 with tiles of 100
                       // by 100 it gives 3 * 3 in each of 4 quadrants, 36 in all.
                       n += static_cast<long long>(TilesTo(bound_x, tile_width)) *
                            TilesTo(bound_y, tile_height);
                     });
  return n;
}

// ---------------------------------------------------------------------------
// Cloud layers and billboard sets.

KOVCloudLayer *KOVCloudLayerNew(KOVScene *scene, int tile_width, int tile_height, float range,
                                float altitude, const char *tex_name) {
  auto *layer = static_cast<KOVCloudLayer *>(calloc(1, sizeof(KOVCloudLayer)));
  if (layer == nullptr) return nullptr;
  layer->tile_width = tile_width;
  layer->tile_height = tile_height;

  const float larger_tile = static_cast<float>(tile_width > tile_height ? tile_width : tile_height);
  // The layer reaches at least one whole tile from its centre: tiles of 3000 by 2000 with a range
  // of 1000 get a range of 3000. BoundCloudLayerRange in weather.cpp repeats this rule and must
  // change with it.
  layer->range = range > larger_tile ? range : larger_tile;
  layer->z = altitude;

  const MOXTexture *tex = KOVGetTextureRefByName(scene, tex_name);

  KOVVisualModel *vm = KOVVisualModelNew(scene, nullptr, nullptr);
  layer->tile_model = vm;
  // When this is false no list is open, so the closing call belongs inside the branch. The layer
  // is still returned, only without a compiled plane. The texture is selected after opening so
  // that its GL calls are recorded ahead of the quads.
  if (KOVVisualModelBeginCompile(vm)) {
    MOXTextureSelect(tex);
    KOVObjGenerateTilePlane(-layer->range, layer->range, static_cast<float>(tile_width),
                            static_cast<float>(tile_height));
    KOVVisualModelEndCompile(vm);
  }
  return layer;
}

void KOVCloudLayerDelete(KOVScene *scene, KOVCloudLayer *layer) {
  if (layer == nullptr) return;
  // A preset's definition has no tile model, so it may be deleted with a null scene. A layer made
  // for a scene needs that scene here, or its list would keep a pointer to the freed model.
  KOVVisualModelUnref(scene, layer->tile_model);
  free(layer->tex_name);
  free(layer);
}

KOVCloudBB *KOVCloudBBNew(KOVScene *scene, int tile_width, int tile_height, const float *offset,
                          float width, float height, const char *tex_name, long lightning_min_int,
                          long lightning_max_int) {
  auto *bb = static_cast<KOVCloudBB *>(calloc(1, sizeof(KOVCloudBB)));
  if (bb == nullptr) return nullptr;
  bb->tile_width = tile_width;
  bb->tile_height = tile_height;
  if (tex_name != nullptr) {
    bb->tex_name = strdup(tex_name);
    if (bb->tex_name == nullptr) {
      free(bb);
      return nullptr;
    }
  }
  // The name is resolved once, here. A texture has to be in the scene before the set is made for
  // its number to be found.
  bb->tex_num = KOVGetTextureRefNumberByName(scene, tex_name);
  if (offset != nullptr) {
    bb->x = offset[0];
    bb->y = offset[1];
    bb->z = offset[2];
  }
  bb->width = width;
  bb->height = height;
  // Only the interval limits are stored; the strike times and points keep the zeros from calloc.
  bb->lightning_min_int = lightning_min_int;
  bb->lightning_max_int = lightning_max_int;
  return bb;
}

void KOVCloudBBDelete(KOVCloudBB *bb) {
  if (bb == nullptr) return;
  free(bb->tex_name);
  free(bb);
}
