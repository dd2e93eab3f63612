// The split form of a terrain model: a ground object's visual model holding a
// heightfield is compiled as a before-list (the commands before the
// heightfield), the heightfield in square chunks (each with its bounding box)
// and an after-list (the commands after it). The model's own list only calls
// these in order, so nothing is compiled twice and calling it gives the same
// GL calls as drawing the parts in order; the drawing layer can leave out
// chunks that cannot touch the window.
// Calls: gw (GL dispatch), models (heightfields).
#ifndef KOV_WORLD_TERRAIN_H
#define KOV_WORLD_TERRAIN_H

#include <GL/gl.h>

#include "models/heightfield.h"
#include "models/mox.h"

struct KOVObject;
struct KOVVisualModel;

// Chunks per side of a split heightfield.
constexpr int kKOVTerrainChunksPerSide = 8;

// One chunk: its list and the box of its vertices in the coordinates the
// heightfield is drawn in (those left by the before-list).
struct KOVTerrainChunk {
  GLuint list;
  float min[3], max[3];
};

struct KOVTerrainSplit {
  GLuint before, after;  // after is 0 when the heightfield was not split
  int total_chunks;
  // 1 when every chunk has a list of its own with its box: only then may
  // chunks be left out (else the model's list is called whole).
  int cullable;
  KOVTerrainChunk *chunks;  // in drawing order
  // What the heightfield leaves current (the last chunk's last normal and
  // texture coordinate), for when its last chunk is left out.
  int has_normal, has_texcoord;
  float normal[3], texcoord[2];
};

// For the model compiler, at the start of a model's walk: when the model is a
// ground object's standard model with a heightfield, its own list is the one
// being compiled and the heightfield loader is not redirected, the walk is
// turned into the before-list and true returned. The list must still be empty.
bool KOVTerrainSplitBegin(KOVObject *obj, KOVVisualModel *vmodel, MOXMPItem **primitive,
                          int total_primitives, int ir);

// True while a split model is being compiled and its heightfield is still to
// be split: the next heightfield drawn goes to KOVTerrainSplitHeightField.
bool KOVTerrainSplitPending();

// For the model compiler, in place of drawing the first heightfield of a
// split model (its matrix in force): ends the before-list, compiles the
// chunks and starts the after-list. False when no split is being compiled or
// the heightfield was already split (draw it as usual then).
bool KOVTerrainSplitHeightField(const char *path, double x_length, double y_length, double z_length,
                                const MOXHFOptions *options);

// For the model compiler, at the end of the walk of a split model (before the
// model's list is closed): closes the last part, opens the model's own list
// again with calls of every part, and hangs the split form on the model when
// it is whole (every chunk has a list).
void KOVTerrainSplitEnd(KOVVisualModel *vmodel);

// Frees a split form and its lists; null is fine.
void KOVTerrainSplitDelete(KOVTerrainSplit *split);

#endif
