// The split form of terrain models: the model's walk compiled once into a
// before-list, chunk lists of its heightfield and an after-list, and the
// model's own list calling them.
#include "world/terrain.h"

#include <algorithm>
#include <cfloat>
#include <cstdlib>
#include <vector>

#include "gw/gldispatch.h"
#include "models/moxgl.h"
#include "world/object.h"
#include "world/visual.h"

namespace {

// Added to every side of a chunk's box, metres: rounding in the plane tests.
constexpr float kChunkBoxMargin = 0.5f;

struct Build {
  bool active = false;
  bool done = false;    // the heightfield has been split
  bool failed = false;  // a chunk got no list: the parts are called, not culled
  GLuint model_list = 0;
  GLuint before = 0, after = 0;
  std::vector<KOVTerrainChunk> chunks;
  bool has_normal = false, has_texcoord = false;
  float normal[3] = {0, 0, 0}, texcoord[2] = {0, 0};
  GLDispatch saved{};
};

Build &TheBuild() {
  static Build b;
  return b;
}

// While a chunk is compiled its vertices, normals and texture coordinates
// are watched on their way into the list.
void WatchVertex3f(GLfloat x, GLfloat y, GLfloat z) {
  Build &b = TheBuild();
  if (!b.chunks.empty()) {
    KOVTerrainChunk &c = b.chunks.back();
    const float v[3] = {x, y, z};
    for (int k = 0; k < 3; k++) {
      c.min[k] = std::min(c.min[k], v[k]);
      c.max[k] = std::max(c.max[k], v[k]);
    }
  }
  b.saved.Vertex3f(x, y, z);
}

void WatchNormal3f(GLfloat x, GLfloat y, GLfloat z) {
  Build &b = TheBuild();
  b.has_normal = true;
  b.normal[0] = x;
  b.normal[1] = y;
  b.normal[2] = z;
  b.saved.Normal3f(x, y, z);
}

void WatchTexCoord2f(GLfloat s, GLfloat t) {
  Build &b = TheBuild();
  b.has_texcoord = true;
  b.texcoord[0] = s;
  b.texcoord[1] = t;
  b.saved.TexCoord2f(s, t);
}

// A chunk with no list of its own is compiled into the list of the chunk
// before it (or the before-list), so the model's list still draws it.
void OnChunk(void *, int, int begin) {
  Build &b = TheBuild();
  if (begin) {
    const GLuint list = b.saved.GenLists(1);
    if (list == 0) {
      b.failed = true;
      return;
    }
    b.saved.EndList();
    KOVTerrainChunk c{list, {FLT_MAX, FLT_MAX, FLT_MAX}, {-FLT_MAX, -FLT_MAX, -FLT_MAX}};
    b.chunks.push_back(c);
    b.saved.NewList(list, GL_COMPILE);
  }
}

bool HasHeightField(MOXMPItem **primitive, int total) {
  for (int i = 0; i < total && primitive != nullptr; i++)
    if (primitive[i] != nullptr && primitive[i]->type == MOXMPTypeHeightfieldLoad) return true;
  return false;
}

// The list being compiled, 0 when none is.
GLuint ListBeingCompiled() {
  GLint list = 0, mode = 0;
  gl.GetIntegerv(GL_LIST_INDEX, &list);
  gl.GetIntegerv(GL_LIST_MODE, &mode);
  return list > 0 && mode == GL_COMPILE ? GLuint(list) : 0;
}

}  // namespace

bool KOVTerrainSplitBegin(KOVObject *obj, KOVVisualModel *vmodel, MOXMPItem **primitive,
                          int total_primitives, int ir) {
  Build &b = TheBuild();
  if (b.active || ir || obj == nullptr || obj->obj_type != KOVObjTypeGround) return false;
  if (vmodel == nullptr || vmodel->gl_list == 0 || vmodel != obj->obj_models[KOVObjModelStandard])
    return false;
  if (!HasHeightField(primitive, total_primitives)) return false;
  if (moxgl_hooks.HFLoadFromFile != MOXHFLoadFromFile) return false;
  if (ListBeingCompiled() != GLuint(vmodel->gl_list)) return false;
  const GLuint before = gl.GenLists(1);
  if (before == 0) return false;
  KOVTerrainSplitDelete(vmodel->terrain);
  vmodel->terrain = nullptr;
  b = Build{};
  b.active = true;
  b.model_list = GLuint(vmodel->gl_list);
  b.before = before;
  gl.EndList();
  gl.NewList(before, GL_COMPILE);
  return true;
}

bool KOVTerrainSplitPending() {
  const Build &b = TheBuild();
  return b.active && !b.done;
}

bool KOVTerrainSplitHeightField(const char *path, double x_length, double y_length, double z_length,
                                const MOXHFOptions *options) {
  Build &b = TheBuild();
  if (!b.active || b.done) return false;
  b.done = true;
  const GLuint after = gl.GenLists(1);
  if (after == 0) {
    b.failed = true;
    return false;  // drawn into the before-list as usual
  }
  b.after = after;
  b.saved = gl;
  gl.Vertex3f = WatchVertex3f;
  gl.Normal3f = WatchNormal3f;
  gl.TexCoord2f = WatchTexCoord2f;
  const int status = MOXHFDrawChunks(path, x_length, y_length, z_length, options,
                                     kKOVTerrainChunksPerSide, OnChunk, nullptr);
  gl = b.saved;
  if (status != 0) b.failed = true;
  // The after-list ends the last chunk's list (or the before-list).
  gl.EndList();
  gl.NewList(b.after, GL_COMPILE);
  for (KOVTerrainChunk &c : b.chunks) {
    for (int k = 0; k < 3; k++) {
      c.min[k] -= kChunkBoxMargin;
      c.max[k] += kChunkBoxMargin;
    }
  }
  return true;
}

void KOVTerrainSplitEnd(KOVVisualModel *vmodel) {
  Build &b = TheBuild();
  if (!b.active) return;
  gl.EndList();
  gl.NewList(b.model_list, GL_COMPILE);
  gl.CallList(b.before);
  for (const KOVTerrainChunk &c : b.chunks) gl.CallList(c.list);
  if (b.after != 0) gl.CallList(b.after);
  // The caller closes the model's list.
  auto *split = static_cast<KOVTerrainSplit *>(calloc(1, sizeof(KOVTerrainSplit)));
  KOVTerrainChunk *chunks =
      b.chunks.empty()
          ? nullptr
          : static_cast<KOVTerrainChunk *>(calloc(b.chunks.size(), sizeof(KOVTerrainChunk)));
  if (split == nullptr || (chunks == nullptr && !b.chunks.empty())) {
    free(split);
    free(chunks);
    // The lists stay alive for the model's list; nothing frees them but GL.
    b = Build{};
    return;
  }
  std::copy(b.chunks.begin(), b.chunks.end(), chunks);
  split->before = b.before;
  split->after = b.after;
  split->total_chunks = int(b.chunks.size());
  split->chunks = chunks;
  split->has_normal = b.has_normal;
  split->has_texcoord = b.has_texcoord;
  std::copy(b.normal, b.normal + 3, split->normal);
  std::copy(b.texcoord, b.texcoord + 2, split->texcoord);
  split->cullable = b.done && !b.failed && b.after != 0 ? 1 : 0;
  vmodel->terrain = split;
  b = Build{};
}

void KOVTerrainSplitDelete(KOVTerrainSplit *split) {
  if (split == nullptr) return;
  if (split->before != 0) gl.DeleteLists(split->before, 1);
  if (split->after != 0) gl.DeleteLists(split->after, 1);
  for (int i = 0; i < split->total_chunks && split->chunks != nullptr; i++)
    if (split->chunks[i].list != 0) gl.DeleteLists(split->chunks[i].list, 1);
  free(split->chunks);
  free(split);
}
