// Terrain drawn by chunks, each left out when its box lies outside the frustum.
#include "draw/terrain.h"

#include <GL/gl.h>

#include "draw/cull.h"
#include "gw/gldispatch.h"
#include "world/terrain.h"
#include "world/visual.h"

namespace {

long g_drawn = 0, g_skipped = 0;
bool g_last_left_out = false;

// True when the GL calls reach the window as drawing: not swapped for a
// quiet run or a recording (the caller expects the model's own list there),
// not compiled into a list (the culling would be fixed in it), and not
// selection or feedback.
bool CallsDrawNow() {
  static const GLDispatch real = GLDispatchDefault();
  if (gl.CallList != real.CallList || gl.Normal3f != real.Normal3f ||
      gl.TexCoord2f != real.TexCoord2f)
    return false;
  GLint list = 0, mode = GL_RENDER;
  gl.GetIntegerv(GL_LIST_INDEX, &list);
  gl.GetIntegerv(GL_RENDER_MODE, &mode);
  return list == 0 && mode == GL_RENDER;
}

// True when the box lies wholly outside one plane.
bool BoxOutside(const KOVDrawFrustum &f, const KOVTerrainChunk &c) {
  for (const auto &pl : f.plane) {
    // The corner farthest along the plane's normal.
    const double x = pl[0] >= 0.0 ? c.max[0] : c.min[0];
    const double y = pl[1] >= 0.0 ? c.max[1] : c.min[1];
    const double z = pl[2] >= 0.0 ? c.max[2] : c.min[2];
    if (pl[0] * x + pl[1] * y + pl[2] * z + pl[3] < 0.0) return true;
  }
  return false;
}

}  // namespace

void KOVDrawTerrainCallList(const KOVVisualModel *vmodel) {
  const KOVTerrainSplit *t = vmodel != nullptr ? vmodel->terrain : nullptr;
  if (vmodel == nullptr || vmodel->gl_list == 0) return;
  if (t == nullptr || !t->cullable || !KOVDrawObjectCulling() || !CallsDrawNow()) {
    gl.CallList(GLuint(vmodel->gl_list));
    return;
  }
  gl.CallList(t->before);
  // The before-list leaves the matrix the chunks are drawn with.
  KOVDrawFrustum f{};
  KOVDrawFrustumFromGL(&f);
  bool last_drawn = false;
  for (int i = 0; i < t->total_chunks; i++) {
    const KOVTerrainChunk &c = t->chunks[i];
    const bool drawn = !f.valid || !BoxOutside(f, c);
    if (drawn) {
      gl.CallList(c.list);
      g_drawn++;
    } else {
      g_skipped++;
    }
    last_drawn = drawn;
  }
  g_last_left_out = !last_drawn;
  if (!last_drawn) {
    if (t->has_normal) gl.Normal3f(t->normal[0], t->normal[1], t->normal[2]);
    if (t->has_texcoord) gl.TexCoord2f(t->texcoord[0], t->texcoord[1]);
  }
  gl.CallList(t->after);
}

void KOVDrawTerrainCounts(long *drawn, long *skipped, int *last_left_out) {
  if (drawn != nullptr) *drawn = g_drawn;
  if (skipped != nullptr) *skipped = g_skipped;
  if (last_left_out != nullptr) *last_left_out = g_last_left_out ? 1 : 0;
}
