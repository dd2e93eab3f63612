// Compiling object models into display lists: the object files' own walk over
// a model's primitives, issuing immediate-mode GL calls into the list being
// compiled, and the loader of heightfield primitives.
#include "world/compile.h"

#include <GL/gl.h>

#include <climits>
#include <cstdio>
#include <cstdlib>

#include "core/core.h"
#include "gw/gldispatch.h"
#include "gw/gw.h"
#include "gw/stategl.h"
#include "models/moxgl.h"
#include "world/object.h"
#include "world/objfile.h"
#include "world/terrain.h"
#include "world/visual.h"

namespace {

enum TexOrient { kOrientNone = 0, kOrientXY, kOrientYZ, kOrientXZ };

// State of the list being compiled, cleared at the start of each model.
struct CompileState {
  KOVCore *core;
  int obj_num;
  KOVObject *obj;
  KOVVisualModel *vmodel;
  const char *path;
  StateGLState *state_gl;  // the window's GL state cache, may be null
  bool texturing;
  int orient;
  double oi, oj, odi, odj;
  int open_type;  // MOX primitive type of the open glBegin, 0 none
  bool blending;
  float last_s, last_t;  // last texture coordinate issued from a list
  bool normal_issued;    // last_n holds the last normal issued
  double last_n[3];
  bool begun;  // last_mode holds the mode of the last glBegin
  GLenum last_mode;
};

// Adds one compiled GL call (or a group of calls) to the statistics.
void Count(CompileState *cs, int bytes, int statements) {
  if (cs->vmodel == nullptr) return;
  cs->vmodel->mem_used += static_cast<std::uint64_t>(bytes);
  cs->vmodel->statements += statements;
}

// GL_POLYGON for the polygon and any type that is not a vertex primitive.
GLenum BeginMode(int type) {
  const int mode = MOXGLPrimitiveMode(type);
  return mode >= 0 ? static_cast<GLenum>(mode) : GL_POLYGON;
}

bool IsFixedType(int type) {
  return type == MOXMPTypePoint || type == MOXMPTypeLine || type == MOXMPTypeTriangle ||
         type == MOXMPTypeQuad;
}

bool IsVariableType(int type) {
  return type == MOXMPTypeLineStrip || type == MOXMPTypeLineLoop ||
         type == MOXMPTypeTriangleStrip || type == MOXMPTypeTriangleFan ||
         type == MOXMPTypeQuadStrip || type == MOXMPTypePolygon;
}

// Before a primitive of another mode than the one before it the last normal
// is issued once more. That leaves the current normal as it was, but keeps
// the software GL from merging primitives of different modes in the list: a
// merge of three or more of them crashes it when the list is called in
// selection mode (quads, a polygon, then anything).
void SeparateMode(CompileState *cs, GLenum mode) {
  const bool other = cs->begun && mode != cs->last_mode;
  cs->begun = true;
  cs->last_mode = mode;
  if (!other || !cs->normal_issued) return;
  gl.Normal3d(cs->last_n[0], cs->last_n[1], cs->last_n[2]);
  Count(cs, KOVCompileBytesNormal, 1);
}

void Begin(CompileState *cs, int type) {
  const GLenum mode = BeginMode(type);
  SeparateMode(cs, mode);
  gl.Begin(mode);
  Count(cs, KOVCompileBytesBegin, 1);
}

void End(CompileState *cs) {
  gl.End();
  Count(cs, KOVCompileBytesEnd, 1);
}

void IssueNormal(CompileState *cs, double x, double y, double z) {
  gl.Normal3d(x, y, z);
  cs->normal_issued = true;
  cs->last_n[0] = x;
  cs->last_n[1] = y;
  cs->last_n[2] = z;
}

void TextureBind(CompileState *cs, const MOXTexture *t) {
  moxgl_hooks.TextureSelect(t);
  Count(cs, KOVCompileBytesTextureBind, 1);
}

// The calls inside a compiling list are recorded, not executed, so the cache
// cannot know the state in force when the list runs: always force them.
void BlendOn(CompileState *cs) {
  StateGLEnableF(cs->state_gl, GL_BLEND, GL_TRUE);
  gl.BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  StateGLDisableF(cs->state_gl, GL_ALPHA_TEST, GL_TRUE);
  Count(cs, KOVCompileBytesBlendOn, 3);
  cs->blending = true;
}

void BlendOff(CompileState *cs) {
  StateGLDisableF(cs->state_gl, GL_BLEND, GL_TRUE);
  StateGLEnableF(cs->state_gl, GL_ALPHA_TEST, GL_TRUE);
  Count(cs, KOVCompileBytesBlendOff, 2);
  cs->blending = false;
}

bool IsZero(const MOXMPVertex *n) {
  return n == nullptr || (n->x == 0.0 && n->y == 0.0 && n->z == 0.0);
}

// s or t of an oriented texture: (value - origin) / extent, 0 for an extent
// not above 0.
double OrientCoord(double value, double origin, double extent) {
  return extent > 0.0 ? (value - origin) / extent : 0.0;
}

void IssueTexCoord(CompileState *cs, float s, float t) {
  gl.TexCoord2f(s, t);
  Count(cs, KOVCompileBytesTexCoord, 1);
}

// One vertex: normal, texture coordinate while texturing, position.
// n and first_n are null when the primitive has no normal list; tc is null
// for a missing entry; has_tc_list tells whether the primitive has one.
void IssueVertex(CompileState *cs, const MOXMPVertex *v, const MOXMPVertex *n,
                 const MOXMPVertex *first_n, bool has_n_list, const MOXMPVertex *tc,
                 bool has_tc_list) {
  if (has_n_list) {
    const MOXMPVertex *use = !IsZero(n) ? n : first_n;
    if (use != nullptr) {
      IssueNormal(cs, use->x, use->z, -use->y);
    } else {
      IssueNormal(cs, 0.0, 0.0, 0.0);
    }
    Count(cs, KOVCompileBytesNormal, 1);
  }

  if (cs->texturing) {
    if (cs->orient == kOrientNone) {
      if (!has_tc_list) {
        IssueTexCoord(cs, 0.0f, 0.0f);
      } else {
        if (tc != nullptr) {
          cs->last_s = static_cast<float>(tc->x);
          cs->last_t = static_cast<float>(1.0 - tc->y);
        }
        IssueTexCoord(cs, cs->last_s, cs->last_t);
      }
    } else {
      double s = 0.0, t = 0.0;
      switch (cs->orient) {
        case kOrientXY:
          s = OrientCoord(v->x, cs->oi, cs->odi);
          t = OrientCoord(v->y, cs->oj, cs->odj);
          break;
        case kOrientYZ:
          s = cs->odi > 0.0 ? -(v->y - cs->oi) / cs->odi : 0.0;
          t = OrientCoord(v->z, cs->oj, cs->odj);
          break;
        default:  // XZ
          s = OrientCoord(v->x, cs->oi, cs->odi);
          t = OrientCoord(v->z, cs->oj, cs->odj);
          break;
      }
      IssueTexCoord(cs, static_cast<float>(s), static_cast<float>(1.0 - t));
    }
  }

  gl.Vertex3d(v->x, v->z, -v->y);
  Count(cs, KOVCompileBytesVertex, 1);
}

// Vertices of a fixed primitive (count n), last to first.
void IssueFixed(CompileState *cs, const MOXMPVertex *v, const MOXMPVertex *n, const MOXMPVertex *tc,
                int count) {
  for (int k = count - 1; k >= 0; k--) {
    IssueVertex(cs, &v[k], &n[k], &n[0], true, &tc[k], true);
  }
}

void IssueVariable(CompileState *cs, const MOXMPVariable *p) {
  const bool has_n = p->n != nullptr;
  const bool has_tc = p->tc != nullptr;
  const MOXMPVertex *first_n = has_n && p->total > 0 ? p->n[0] : nullptr;
  for (int k = p->total - 1; k >= 0; k--) {
    const MOXMPVertex *v = p->v != nullptr ? p->v[k] : nullptr;
    if (v == nullptr) continue;
    IssueVertex(cs, v, has_n ? p->n[k] : nullptr, first_n, has_n, has_tc ? p->tc[k] : nullptr,
                has_tc);
  }
}

void DoGeometry(CompileState *cs, MOXMPItem *p) {
  const int type = p->type;
  if (cs->vmodel != nullptr) cs->vmodel->primitives++;
  if (IsFixedType(type)) {
    if (cs->open_type != type) {
      Begin(cs, type);
      cs->open_type = type;
    }
    switch (type) {
      case MOXMPTypePoint: IssueFixed(cs, p->point.v, p->point.n, p->point.tc, 1); break;
      case MOXMPTypeLine: IssueFixed(cs, p->line.v, p->line.n, p->line.tc, 2); break;
      case MOXMPTypeTriangle:
        IssueFixed(cs, p->triangle.v, p->triangle.n, p->triangle.tc, 3);
        break;
      default: IssueFixed(cs, p->quad.v, p->quad.n, p->quad.tc, 4); break;
    }
  } else {
    Begin(cs, type);
    IssueVariable(cs, &p->variable);
    End(cs);
  }
}

void DoColor(CompileState *cs, const MOXMPColor *c) {
  gl.Color4f(static_cast<float>(c->r), static_cast<float>(c->g), static_cast<float>(c->b),
             static_cast<float>(c->a));
  Count(cs, KOVCompileBytesColor, 1);
  if (c->a < 1.0 && !cs->blending) {
    BlendOn(cs);
  } else if (c->a >= 1.0 && cs->blending) {
    BlendOff(cs);
  }
}

KOVScene *SceneOf(const CompileState *cs) {
  return cs->core != nullptr ? cs->core->scene : nullptr;
}

void DoTextureSelect(CompileState *cs, const MOXMPTextureSelect *ts) {
  const char *name = ts->name;
  if (name == nullptr || *name == '\0') {
    TextureBind(cs, nullptr);
    cs->texturing = false;
    cs->orient = kOrientNone;
    return;
  }
  MOXTexture *t = KOVGetTextureRefByName(SceneOf(cs), name);
  if (t != nullptr) {
    TextureBind(cs, t);
    cs->texturing = true;
    return;
  }
  fprintf(stderr, "%s: Warning: Texture \"%s\" not defined (on the model or globally).\n",
          cs->path != nullptr ? cs->path : "", name);
  cs->texturing = false;
  cs->orient = kOrientNone;
}

void DoTextureOrient(CompileState *cs, int type, const MOXMPTextureOrient *o) {
  cs->orient = type == MOXMPTypeTextureOrientXY   ? kOrientXY
               : type == MOXMPTypeTextureOrientYZ ? kOrientYZ
                                                  : kOrientXZ;
  cs->oi = o->i;
  cs->oj = o->j;
  cs->odi = o->di;
  cs->odj = o->dj;
}

}  // namespace

void KOVObjLoadProcessVisualModel(KOVCore *core, int obj_num, KOVObject *obj,
                                  KOVVisualModel *vmodel, MOXMPItem **primitive,
                                  int total_primitives, int ir, const char *path) {
  CompileState cs{};
  cs.core = core;
  cs.obj_num = obj_num;
  cs.obj = obj;
  cs.vmodel = vmodel;
  cs.path = path;
  cs.state_gl = core != nullptr && core->display != nullptr ? &core->display->state_gl : nullptr;

  // Terrain is compiled in parts the drawing can leave out chunks of; the
  // model's own list calls them.
  const bool split = KOVTerrainSplitBegin(obj, vmodel, primitive, total_primitives, ir);

  // 1. Start unbound with a clear state.
  TextureBind(&cs, nullptr);

  // 2. Every primitive in order.
  for (int i = 0; i < total_primitives && primitive != nullptr; i++) {
    MOXMPItem *p = primitive[i];
    if (p == nullptr) continue;
    const int type = p->type;
    if (cs.open_type != 0 && type != cs.open_type) {
      End(&cs);
      cs.open_type = 0;
    }
    if (IsFixedType(type) || IsVariableType(type)) {
      DoGeometry(&cs, p);
      continue;
    }
    switch (type) {
      case MOXMPTypeColor:
        if (!ir) DoColor(&cs, &p->color);
        break;
      case MOXMPTypeTextureSelect:
        if (!ir) DoTextureSelect(&cs, &p->texture_select);
        break;
      case MOXMPTypeTextureOrientXY:
      case MOXMPTypeTextureOrientYZ:
      case MOXMPTypeTextureOrientXZ:
        if (!ir) DoTextureOrient(&cs, type, &p->texture_orient);
        break;
      case MOXMPTypeTextureOff:
        if (!ir) {
          TextureBind(&cs, nullptr);
          cs.texturing = false;
          cs.orient = kOrientNone;
        }
        break;
      case MOXMPTypeHeightfieldLoad:
        KOVObjLoadHeightField(core, obj_num, obj, vmodel, &p->heightfield_load, path, 1);
        break;
      default:  // translations, rotations, comments
        break;
    }
  }

  // 4. Close what is open and the list.
  if (cs.open_type != 0) End(&cs);
  if (cs.blending) BlendOff(&cs);
  if (split) KOVTerrainSplitEnd(vmodel);
  KOVVisualModelEndCompile(vmodel);
}

// count + add, held at the largest int.
static int AddCount(int count, std::int64_t add) {
  const std::int64_t sum = static_cast<std::int64_t>(count) + add;
  return sum > INT_MAX ? INT_MAX : static_cast<int>(sum);
}

int KOVObjLoadHeightField(KOVCore *, int, KOVObject *obj, KOVVisualModel *vmodel,
                          const MOXMPHeightfieldLoad *hf, const char *, int draw) {
  if (hf == nullptr || hf->path == nullptr || hf->path[0] == '\0') return -1;
  char *path = COMPLETE_PATH(hf->path);
  if (path == nullptr) return -1;
  if (!(hf->x_length > 0.0 && hf->y_length > 0.0 && hf->z_length > 0.0)) {
    free(path);
    return -2;
  }

  MOXHFOptions opt{};
  opt.flags = MOXHFOptFlagWinding | MOXHFOptFlagSetNormal | MOXHFOptFlagSetTexCoord;
  opt.winding = 1;
  opt.set_normal = 2;
  opt.set_texcoord = 1;

  int width = 0, height = 0;
  double dx = 0.0, dy = 0.0;
  double *heights = nullptr;
  // Placed on a matrix of its own when the stack has room for one; on a full
  // stack a push would fail and the pop would take the caller's matrix.
  const bool pushed = MOXGLMatrixStackRoom() > 0;
  if (pushed) {
    gl.PushMatrix();
    gl.Translated(hf->x, hf->z, -hf->y);
  }
  // A terrain model being split gets its heightfield drawn by chunks: the
  // loader only reads the heights then.
  const bool by_chunks = draw && KOVTerrainSplitPending();
  int status = moxgl_hooks.HFLoadFromFile(path, hf->x_length, hf->y_length, hf->z_length, &width,
                                          &height, &dx, &dy, &heights, by_chunks ? 0 : draw, &opt);
  if (by_chunks && status == 0 && width > 0 && height > 0) {
    dx = hf->x_length / width;
    dy = hf->y_length / height;
    if (!KOVTerrainSplitHeightField(path, hf->x_length, hf->y_length, hf->z_length, &opt)) {
      free(heights);
      heights = nullptr;
      status = moxgl_hooks.HFLoadFromFile(path, hf->x_length, hf->y_length, hf->z_length, &width,
                                          &height, &dx, &dy, &heights, draw, &opt);
    }
  }
  if (pushed) gl.PopMatrix();
  free(path);
  if (status != 0) {
    free(heights);
    return -1;
  }

  const std::int64_t n = static_cast<std::int64_t>(width) * height;
  if (vmodel != nullptr && draw) {
    vmodel->mem_used += static_cast<std::uint64_t>(n * KOVCompileHFBytesPerPoint);
    vmodel->statements = AddCount(vmodel->statements,
                                  n * KOVCompileHFStatementsPerPoint + KOVCompileHFStatementsExtra);
    vmodel->primitives = AddCount(vmodel->primitives, n * KOVCompileHFPrimitivesPerPoint);
  }

  if (obj != nullptr && obj->obj_type == KOVObjTypeGround && obj->obj_data != nullptr) {
    auto *ground = static_cast<KOVObjGround *>(obj->obj_data);
    ground->x = static_cast<float>(hf->x);
    ground->y = static_cast<float>(hf->y);
    ground->z = static_cast<float>(hf->z);
    ground->x_len = static_cast<float>(hf->x_length);
    ground->y_len = static_cast<float>(hf->y_length);
    ground->z_len = static_cast<float>(hf->z_length);
    ground->grid_points_x = width;
    ground->grid_points_y = height;
    ground->grid_points_total = AddCount(0, n);
    ground->grid_x_spacing = static_cast<float>(dx);
    ground->grid_y_spacing = static_cast<float>(dy);
    free(ground->z_point_value);
    ground->z_point_value = heights;
  } else {
    free(heights);
  }
  return 0;
}
