// Model interpretation into GL: resources (header textures and options) and
// the model walk.
#include "models/moxgl.h"

#include <strings.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/core.h"
#include "gw/gldispatch.h"
#include "util/mathconst.h"
#include "util/path.h"

// The walk binds textures and draws heightfields through these pointers, so replacing one
// redirects every such call it makes. Loading header textures does not go through them.
MOXGLHooks moxgl_hooks = {MOXTextureSelect, MOXHFLoadFromFile};

// -1 marks a type that draws no vertices. GL_POINTS is 0, so callers must test for >= 0, not for
// non-zero.
int MOXGLPrimitiveMode(int type) {
  switch (type) {
    case MOXMPTypePoint: return GL_POINTS;
    case MOXMPTypeLine: return GL_LINES;
    case MOXMPTypeLineStrip: return GL_LINE_STRIP;
    case MOXMPTypeLineLoop: return GL_LINE_LOOP;
    case MOXMPTypeTriangle: return GL_TRIANGLES;
    case MOXMPTypeTriangleStrip: return GL_TRIANGLE_STRIP;
    case MOXMPTypeTriangleFan: return GL_TRIANGLE_FAN;
    case MOXMPTypeQuad: return GL_QUADS;
    case MOXMPTypeQuadStrip: return GL_QUAD_STRIP;
    case MOXMPTypePolygon: return GL_POLYGON;
    default: return -1;
  }
}

namespace {

// Header texture paths are cut to this many characters.
constexpr size_t TEXTURE_PATH_MAX = 4350;
// Heightfield image paths are cut to this many characters.
constexpr size_t HEIGHTFIELD_PATH_MAX = 4351;
// GL shininess runs 0..128 for the model's 0..1.
constexpr double SHININESS_SCALE = 128.0;

// Options with every default filled in.
struct Options {
  // 0 turns model (x, y, z) into GL (x, z, -y), 1 passes it unchanged; with another value no
  // vertex, normal or transform is sent.
  int axis = 0;
  bool translations = true;
  bool rotations = true;
  bool flip_winding = false;
  // 0 leaves out zero normals, 1 sends them as well, 2 sends none.
  int normals = 0;
  bool unitize = true;
  // 0 sends coordinates only while a texture is selected, 1 at all times, 2 not at all.
  int texcoords = 0;
  bool case_sensitive = false;
  // 0 sets the GL colour alone, 1 the material alone, another value both.
  int material = 0;
  // 1 is the back, 2 both sides, another value the front.
  int faces = 2;
  bool blend = false;
  bool blend_function = false;
  // Borrowed from the caller's options record, which must outlive the walk.
  const char *hf_base_dir = nullptr;
};

// Null options or a clear flag bit keep the default, so a zero-filled record behaves like no
// record. A value stored without its bit has no effect.
Options Resolve(const MOXGLInterprite *o) {
  Options r;
  if (!o) return r;
  const uint32_t f = o->flags;
  if (f & MOXGLInterpriteFlagCoordinateAxis) r.axis = o->coordinate_axis;
  if (f & MOXGLInterpriteFlagTranslations) r.translations = o->translations != 0;
  if (f & MOXGLInterpriteFlagRotations) r.rotations = o->rotations != 0;
  if (f & MOXGLInterpriteFlagFlipWinding) r.flip_winding = o->flip_winding != 0;
  if (f & MOXGLInterpriteFlagNormals) r.normals = o->normals;
  if (f & MOXGLInterpriteFlagUnitizeNormals) r.unitize = o->unitize_normals != 0;
  if (f & MOXGLInterpriteFlagTexCoords) r.texcoords = o->texcoords;
  if (f & MOXGLInterpriteFlagTextureNameCaseSensitive)
    r.case_sensitive = o->texture_name_case_sensitive != 0;
  if (f & MOXGLInterpriteFlagMaterialProperties) r.material = o->material_properties;
  if (f & MOXGLInterpriteFlagFaces) r.faces = o->faces;
  if (f & MOXGLInterpriteFlagBlend) r.blend = o->blend != 0;
  if (f & MOXGLInterpriteFlagBlendFunction) r.blend_function = o->blend_function != 0;
  if (f & MOXGLInterpriteFlagHeightfieldBaseDir) r.hf_base_dir = o->heightfield_base_dir;
  return r;
}

// The integer fields of the options record with their bits.
struct IntField {
  uint32_t bit;
  int32_t MOXGLInterprite::*field;
};
// MOXGLResourceSetInterpritation copies integer options by this table but merges the flag bits as
// a whole. An option missing here would get its bit set while its value stayed at the old one. To
// take effect in a walk it also needs a line in Resolve.
const IntField INT_FIELDS[] = {
    {MOXGLInterpriteFlagCoordinateAxis, &MOXGLInterprite::coordinate_axis},
    {MOXGLInterpriteFlagReserved, &MOXGLInterprite::reserved},
    {MOXGLInterpriteFlagTranslations, &MOXGLInterprite::translations},
    {MOXGLInterpriteFlagRotations, &MOXGLInterprite::rotations},
    {MOXGLInterpriteFlagFlipWinding, &MOXGLInterprite::flip_winding},
    {MOXGLInterpriteFlagNormals, &MOXGLInterprite::normals},
    {MOXGLInterpriteFlagUnitizeNormals, &MOXGLInterprite::unitize_normals},
    {MOXGLInterpriteFlagTexCoords, &MOXGLInterprite::texcoords},
    {MOXGLInterpriteFlagTextureNameCaseSensitive, &MOXGLInterprite::texture_name_case_sensitive},
    {MOXGLInterpriteFlagMaterialProperties, &MOXGLInterprite::material_properties},
    {MOXGLInterpriteFlagFaces, &MOXGLInterprite::faces},
    {MOXGLInterpriteFlagBlend, &MOXGLInterprite::blend},
    {MOXGLInterpriteFlagBlendFunction, &MOXGLInterprite::blend_function},
};

// Replaces *dst with a copy of src (may be null), freeing the old text.
void ReplaceText(char **dst, const char *src) {
  // The copy is made before the free, so src may be the very text *dst holds.
  char *copy = src ? strdup(src) : nullptr;
  free(*dst);
  *dst = copy;
}

// ---------------------------------------------------------------- emission

bool IsZero(const MOXMPVertex &n) {
  return n.x == 0.0 && n.y == 0.0 && n.z == 0.0;
}

// A skipped zero normal leaves GL's current normal in force, which EmitVertices relies on for its
// fill. Model normal (0, 0, 2) is unitized to (0, 0, 1) and goes out as (0, 1, 0) on axis 0.
void SetNormal(const Options &o, const MOXMPVertex *n) {
  if (!n || o.normals == 2) return;
  double x = n->x, y = n->y, z = n->z;
  if (IsZero(*n)) {
    if (o.normals != 1) return;
  } else if (o.unitize) {
    const double len2 = x * x + y * y + z * z;
    if (len2 > 0.0) {
      const double len = std::sqrt(len2);
      if (len > 0.0) {
        x /= len;
        y /= len;
        z /= len;
      }
    }
  }
  if (o.axis == 0)
    gl.Normal3d(x, z, -y);
  else if (o.axis == 1)
    gl.Normal3d(x, y, z);
}

// Texture coordinates of model vertex v on an orientation plane.
void OrientedTexCoord(const MOXMPTextureOrient &r, const MOXMPVertex &v, double *s, double *t) {
  double a, b;  // the vertex on the plane's first and second axis
  double sign = 1.0;
  // XY with i = 10, di = 20 and x = 15 gives s = 0.25; the same numbers on YZ give -0.25. t counts
  // down from 1: b a quarter of dj past j gives 0.75. An extent that is not positive yields s = 0
  // or t = 1 instead of a division by 0.
  switch (r.type) {
    case MOXMPTypeTextureOrientYZ:
      a = v.y;
      b = v.z;
      sign = -1.0;
      break;
    case MOXMPTypeTextureOrientXZ:
      a = v.x;
      b = v.z;
      break;
    default:  // XY
      a = v.x;
      b = v.y;
      break;
  }
  *s = r.di > 0.0 ? sign * (a - r.i) / r.di : 0.0;
  *t = r.dj > 0.0 ? 1.0 - (b - r.j) / r.dj : 1.0;
}

// With an orientation in force the coordinates are computed from the vertex and the stored ones
// are ignored, though tc must still be present. Stored ones have t flipped on axis 0: 0.25 becomes
// 0.75.
void SetTexCoord(const Options &o, const MOXMPVertex *tc, const MOXMPVertex *v, bool selected,
                 const MOXMPTextureOrient *orient) {
  if (!tc || o.texcoords == 2) return;
  if (o.texcoords != 1 && !selected) return;
  if (orient && v) {
    double s, t;
    OrientedTexCoord(*orient, *v, &s, &t);
    gl.TexCoord2d(s, t);
  } else if (o.axis == 0) {
    gl.TexCoord2d(tc->x, 1.0 - tc->y);
  } else if (o.axis == 1) {
    gl.TexCoord2d(tc->x, tc->y);
  }
}

// Model (1, 2, 3) becomes (1, 3, -2) on axis 0. This is a rotation, not a mirroring, so the
// winding of a face is kept.
void SetVertex(const Options &o, const MOXMPVertex *v) {
  if (!v) return;
  if (o.axis == 0)
    gl.Vertex3d(v->x, v->z, -v->y);
  else if (o.axis == 1)
    gl.Vertex3d(v->x, v->y, v->z);
}

// ---------------------------------------------------------------- the walk

struct Walk {
  Options o;
  MOXTexture **texture;
  int total_textures;
  MOXModel *model;
  void *client_data;
  MOXGLExtraDataCB extra_cb;

  int open_group = 0;  // primitive type of the open begin/end group, 0 none
  int room = 0;        // matrices the stack had room for when the walk began
  int depth = 0;       // matrices this walk has pushed and not yet popped
  int unpushed = 0;    // levels opened on a full stack and not yet closed
  bool texture_selected = false;
  const MOXMPTextureOrient *orient = nullptr;
  bool blend_on = false;  // this walk switched blending on
};

// These types consist of independent points, lines or faces, so several can share one begin/end
// pair. Strips and the like would be joined to each other.
bool IsFixed(int type) {
  return type == MOXMPTypePoint || type == MOXMPTypeLine || type == MOXMPTypeTriangle ||
         type == MOXMPTypeQuad;
}

void CloseGroup(Walk &w) {
  if (w.open_group == 0) return;
  gl.End();
  w.open_group = 0;
}

// Turns by heading, pitch and bank (radians) in the axis's form.
void Rotate(const Options &o, double heading, double pitch, double bank) {
  // GL applies the last call to the vertices first, so bank acts first, then pitch, then heading;
  // another order would give another attitude. A heading of pi/2 becomes a turn of -90 degrees.
  if (o.axis == 0) {
    gl.Rotated(-heading * kRadToDeg, 0.0, 1.0, 0.0);
    gl.Rotated(-pitch * kRadToDeg, 1.0, 0.0, 0.0);
    gl.Rotated(-bank * kRadToDeg, 0.0, 0.0, 1.0);
  } else if (o.axis == 1) {
    gl.Rotated(-heading * kRadToDeg, 0.0, 0.0, 1.0);
    gl.Rotated(-pitch * kRadToDeg, 1.0, 0.0, 0.0);
    gl.Rotated(-bank * kRadToDeg, 0.0, 1.0, 0.0);
  }
}

void Translate(const Options &o, double x, double y, double z) {
  if (o.axis == 0)
    gl.Translated(x, z, -y);
  else if (o.axis == 1)
    gl.Translated(x, y, z);
}

// Opens one matrix level: pushes when the stack has room and says so; on a
// full stack the level is only counted, and the caller leaves its transform
// out (made without a push it would stay on the caller's matrix).
bool Push(Walk &w) {
  // With room for 2, a third nested level only sets unpushed to 1; the first close takes it back
  // to 0 and the second pops a matrix.
  if (w.depth >= w.room) {
    w.unpushed++;
    return false;
  }
  gl.PushMatrix();
  w.depth++;
  return true;
}

// Closes the innermost open level: a level opened on a full stack pops
// nothing; otherwise one matrix of this walk's own is popped. A pop with
// nothing of ours left on the stack would take the caller's matrix and is not
// made.
void Pop(Walk &w) {
  if (w.unpushed > 0) {
    w.unpushed--;
    return;
  }
  if (w.depth <= 0) return;
  gl.PopMatrix();
  w.depth--;
}

void DoComment(Walk &w, const MOXMPComment &c) {
  if (!w.extra_cb || !c.line) return;
  for (int i = 0; i < c.total_lines; i++)
    if (c.line[i]) w.extra_cb(w.model, c.line[i], w.client_data);
}

// The vertices of one vertex primitive: zero-normal fill, then normal,
// texture coordinate and vertex of each in emission order.
void EmitVertices(Walk &w, MOXMPItem *p) {
  int count = 0;
  MOXMPGetAttributes(p, 0, nullptr, nullptr, nullptr, &count);
  if (count <= 0) return;
  const bool flip = w.o.flip_winding;
  if (w.o.normals != 2) {
    // fill ends as the last non-zero normal in the list. If the first vertex to go out has a zero
    // normal, fill is sent ahead, so that vertices with skipped normals do not inherit one from an
    // earlier primitive. Quad normals 0, 0, N, 0 all shade with N in the default mode.
    const MOXMPVertex *fill = nullptr;
    for (int i = 0; i < count; i++) {
      const MOXMPVertex *n = MOXMPGetNormal(p, i);
      if (n && !IsZero(*n)) fill = n;
    }
    const MOXMPVertex *first = MOXMPGetNormal(p, flip ? count - 1 : 0);
    if (first && IsZero(*first) && fill) SetNormal(w.o, fill);
  }
  // Flipping reverses the whole vertex order, 3, 2, 1, 0 for a quad, with each normal and texture
  // coordinate staying with its vertex. The vertex goes last because glVertex takes the current
  // normal and texture coordinate with it.
  for (int k = 0; k < count; k++) {
    const int i = flip ? count - 1 - k : k;
    MOXMPVertex *n = nullptr, *tc = nullptr, *v = nullptr;
    MOXMPGetAttributes(p, i, &n, &tc, &v, nullptr);
    SetNormal(w.o, n);
    SetTexCoord(w.o, tc, v, w.texture_selected, w.orient);
    SetVertex(w.o, v);
  }
}

// A fixed primitive leaves its group open for the next one of the same type: a run of 100
// triangles makes one begin/end pair. The walk's loop or FinishWalk ends the group later. Other
// types get a pair of their own.
void DoVertexPrimitive(Walk &w, MOXMPItem *p) {
  const GLenum mode = static_cast<GLenum>(MOXGLPrimitiveMode(p->type));
  if (IsFixed(p->type)) {
    if (w.open_group != p->type) {
      gl.Begin(mode);
      w.open_group = p->type;
    }
    EmitVertices(w, p);
  } else {
    gl.Begin(mode);
    EmitVertices(w, p);
    gl.End();
  }
}

void DoBlend(Walk &w, double alpha) {
  // A translucent colour trades the alpha test for blending. blend_on keeps an opaque colour from
  // touching either switch unless this walk changed them. The blend function has its own option
  // and is set even when switching is off.
  if (alpha < 1.0) {
    if (w.o.blend && !w.blend_on) {
      gl.Enable(GL_BLEND);
      gl.Disable(GL_ALPHA_TEST);
      w.blend_on = true;
    }
    if (w.o.blend_function) gl.BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  } else if (w.o.blend && w.blend_on) {
    gl.Disable(GL_BLEND);
    gl.Enable(GL_ALPHA_TEST);
    w.blend_on = false;
  }
}

void SetMaterial(GLenum face, GLenum pname, double factor, const MOXMPColor &c) {
  // The factor scales red, green and blue but not alpha: ambient 0.2 with red 0.5 gives 0.1.
  const GLfloat v[4] = {static_cast<GLfloat>(factor * c.r), static_cast<GLfloat>(factor * c.g),
                        static_cast<GLfloat>(factor * c.b), static_cast<GLfloat>(c.a)};
  gl.Materialfv(face, pname, v);
}

void DoColor(Walk &w, const MOXMPColor &c) {
  DoBlend(w, c.a);
  if (w.o.material != 1) gl.Color4d(c.r, c.g, c.b, c.a);
  if (w.o.material == 0) return;
  const GLenum face = w.o.faces == 1 ? GL_BACK : w.o.faces == 2 ? GL_FRONT_AND_BACK : GL_FRONT;
  SetMaterial(face, GL_AMBIENT, c.ambient, c);
  SetMaterial(face, GL_DIFFUSE, c.diffuse, c);
  SetMaterial(face, GL_SPECULAR, c.specular, c);
  gl.Materialf(face, GL_SHININESS, static_cast<GLfloat>(c.shininess * SHININESS_SCALE));
  SetMaterial(face, GL_EMISSION, c.emission, c);
}

void DoTextureOff(Walk &w) {
  moxgl_hooks.TextureSelect(nullptr);
  w.texture_selected = false;
  w.orient = nullptr;
}

// The first match in list order wins when names repeat. name must not be null; DoTextureSelect
// checks that.
const MOXTexture *FindTexture(const Walk &w, const char *name) {
  for (int i = 0; i < w.total_textures; i++) {
    const MOXTexture *t = w.texture ? w.texture[i] : nullptr;
    if (!t || !t->name) continue;
    const int diff = w.o.case_sensitive ? strcmp(t->name, name) : strcasecmp(t->name, name);
    if (diff == 0) return t;
  }
  return nullptr;
}

// An unknown name turns texturing off, so the surface does not keep the previous texture. A select
// clears the orientation, so an orientation item has to follow its select to count. A null name
// changes nothing.
void DoTextureSelect(Walk &w, const MOXMPTextureSelect &s) {
  if (!s.name) return;
  const MOXTexture *t = FindTexture(w, s.name);
  if (!t) {
    DoTextureOff(w);
    return;
  }
  moxgl_hooks.TextureSelect(t);
  w.texture_selected = true;
  w.orient = nullptr;
}

void DoHeightfield(Walk &w, const MOXMPHeightfieldLoad &h) {
  if (!h.path) return;
  std::string path = h.path;
  if (!ISPATHABSOLUTE(h.path) && w.o.hf_base_dir) path = PrefixPaths(w.o.hf_base_dir, h.path);
  if (path.size() > HEIGHTFIELD_PATH_MAX) path.resize(HEIGHTFIELD_PATH_MAX);

  // The placement gets a level of its own so that later primitives are not moved by it. The Pop
  // below runs either way, because a level refused by a full stack was counted and must be
  // uncounted.
  if (Push(w)) {
    Translate(w.o, h.x, h.y, h.z);
    Rotate(w.o, h.heading, h.pitch, h.bank);
  }
  // The texture offset and span bits stay clear, so one repeat covers the whole terrain. Unlike
  // vertex primitives, the terrain gets texture coordinates in mode 0 even with no texture
  // selected.
  MOXHFOptions hf{};
  hf.flags = MOXHFOptFlagWinding | MOXHFOptFlagSetNormal | MOXHFOptFlagSetTexCoord;
  hf.winding = w.o.flip_winding ? 0 : 1;
  hf.set_normal = w.o.normals != 2;
  hf.set_texcoord = w.o.texcoords != 2;
  // The result is ignored: with the default hook an unreadable image leaves the terrain out and
  // the walk goes on.
  moxgl_hooks.HFLoadFromFile(path.c_str(), h.x_length, h.y_length, h.z_length, nullptr, nullptr,
                             nullptr, nullptr, nullptr, 1, &hf);
  Pop(w);
}

// Closing items pop the innermost level whatever opened it: after translate and rotate, an
// untranslate undoes the rotation. With translations or rotations off, both the opening and the
// closing item are skipped, so the pairs stay balanced.
void DoPrimitive(Walk &w, MOXMPItem *p) {
  switch (p->type) {
    case MOXMPTypeComment: DoComment(w, p->comment); break;
    case MOXMPTypeTranslate:
      if (!w.o.translations) break;
      if (Push(w)) Translate(w.o, p->translate.x, p->translate.y, p->translate.z);
      break;
    case MOXMPTypeUntranslate:
      if (w.o.translations) Pop(w);
      break;
    case MOXMPTypeRotate:
      if (!w.o.rotations) break;
      if (Push(w)) Rotate(w.o, p->rotate.heading, p->rotate.pitch, p->rotate.bank);
      break;
    case MOXMPTypeUnrotate:
      if (w.o.rotations) Pop(w);
      break;
    case MOXMPTypeColor: DoColor(w, p->color); break;
    case MOXMPTypeTextureSelect: DoTextureSelect(w, p->texture_select); break;
    case MOXMPTypeTextureOrientXY:
    case MOXMPTypeTextureOrientYZ:
    case MOXMPTypeTextureOrientXZ:
      // Without a selected texture the orientation is dropped, not remembered for a later select.
      if (w.texture_selected) w.orient = &p->texture_orient;
      break;
    case MOXMPTypeTextureOff: DoTextureOff(w); break;
    case MOXMPTypeHeightfieldLoad: DoHeightfield(w, p->heightfield_load); break;
    default:
      if (MOXGLPrimitiveMode(p->type) >= 0) DoVertexPrimitive(w, p);
      break;
  }
}

void FinishWalk(Walk &w) {
  // The group ends first because glPopMatrix is an error inside begin/end. Counted levels have no
  // matrix behind them, so they are dropped, and the loop pops just what this walk pushed and the
  // model left open.
  CloseGroup(w);
  w.unpushed = 0;
  while (w.depth > 0) Pop(w);
  if (w.texture_selected) {
    moxgl_hooks.TextureSelect(nullptr);
    w.texture_selected = false;
  }
  if (w.blend_on) {
    gl.Disable(GL_BLEND);
    gl.Enable(GL_ALPHA_TEST);
    w.blend_on = false;
  }
}

// ---------------------------------------------------------------- header textures

// The file a header texture path names: absolute paths as they stand,
// relative ones in the per-user data directory when the file is there, else
// in the global one.
std::string HeaderTexturePath(const char *path) {
  std::string full = DataFilePath(local_data_dir, global_data_dir, path);
  if (full.size() > TEXTURE_PATH_MAX) full.resize(TEXTURE_PATH_MAX);
  return full;
}

void DestroyTextures(MOXGLResource *res) {
  for (int i = 0; i < res->total_textures; i++)
    MOXTextureDestroy(res->texture ? res->texture[i] : nullptr);
  free(res->texture);
  res->texture = nullptr;
  res->total_textures = 0;
}

// Loads one texture_load item into the resource. false when the texture
// array cannot grow: the resource then holds no textures and loading stops.
bool LoadHeaderTexture(MOXGLResource *res, const MOXMHTextureLoad &item) {
  const std::string path = HeaderTexturePath(item.path);
  MOXTexture *t =
      MOXTextureLoadFromFile2D(path.c_str(), item.name, MOXTextureFormatRGBA, nullptr, nullptr);
  // A texture that fails to load is skipped; later items still get their turn.
  if (!t) return true;
  MOXTexturePriority(t, static_cast<float>(item.priority));
  const int n = res->total_textures + 1;
  auto grown = static_cast<MOXTexture **>(
      realloc(res->texture, sizeof(MOXTexture *) * static_cast<size_t>(n)));
  // A failed realloc leaves the old array intact, so DestroyTextures can still go through it. t is
  // not in the array yet and is released by itself.
  if (!grown) {
    MOXTextureDestroy(t);
    DestroyTextures(res);
    return false;
  }
  grown[n - 1] = t;
  res->texture = grown;
  res->total_textures = n;
  return true;
}

}  // namespace

// ---------------------------------------------------------------- interface

MOXGLInterprite *MOXGLInterpriteNew() {
  return static_cast<MOXGLInterprite *>(calloc(1, sizeof(MOXGLInterprite)));
}

void MOXGLInterpriteDelete(MOXGLInterprite *opt) {
  if (!opt) return;
  // A directory is freed when its bit is set, so a record with that bit must own the text as
  // malloc'ed memory.
  if (opt->flags & MOXGLInterpriteFlagHeightfieldBaseDir) free(opt->heightfield_base_dir);
  if (opt->flags & MOXGLInterpriteFlagTextureBaseDir) free(opt->texture_base_dir);
  free(opt);
}

MOXGLResource *MOXGLResourceNew() {
  auto res = static_cast<MOXGLResource *>(calloc(1, sizeof(MOXGLResource)));
  if (!res) return nullptr;
  res->options = MOXGLInterpriteNew();
  if (!res->options) {
    free(res);
    return nullptr;
  }
  return res;
}

// Merges rather than replaces: fields whose bit is clear in opt keep their value, and bits once
// set stay set. Directory texts are copied, so opt can be released afterwards.
int MOXGLResourceSetInterpritation(MOXGLResource *res, const MOXGLInterprite *opt) {
  if (!res || !opt || !res->options) return -1;
  MOXGLInterprite *d = res->options;
  const uint32_t f = opt->flags;
  for (const IntField &field : INT_FIELDS)
    if (f & field.bit) d->*field.field = opt->*field.field;
  if (f & MOXGLInterpriteFlagHeightfieldBaseDir)
    ReplaceText(&d->heightfield_base_dir, opt->heightfield_base_dir);
  if (f & MOXGLInterpriteFlagTextureBaseDir)
    ReplaceText(&d->texture_base_dir, opt->texture_base_dir);
  d->flags |= f;
  return 0;
}

MOXGLInterprite *MOXGLResourceGetInterpritation(MOXGLResource *res) {
  return res ? res->options : nullptr;
}

MOXGLResource *MOXGLResourceNewFromModelData(const MOXGLInterprite *opt, MOXMHItem **mh_item,
                                             int total_mh_items, MOXModel ** /*model*/,
                                             int /*total_models*/) {
  MOXGLResource *res = MOXGLResourceNew();
  if (!res) return nullptr;
  for (int i = 0; mh_item && i < total_mh_items; i++) {
    const MOXMHItem *item = mh_item[i];
    if (!item || item->type != MOXMHTypeTextureLoad || !item->texture_load.path) continue;
    // Running out of memory for the array ends the loading, but the resource is still returned,
    // empty of textures.
    if (!LoadHeaderTexture(res, item->texture_load)) break;
  }
  if (opt) MOXGLResourceSetInterpritation(res, opt);
  return res;
}

void MOXGLResourceDelete(MOXGLResource *res) {
  if (!res) return;
  DestroyTextures(res);
  MOXGLInterpriteDelete(res->options);
  free(res);
}

void MOXGLProcessModelStandard(MOXTexture **texture, int total_textures, const MOXGLInterprite *opt,
                               MOXModel *model, void *client_data, MOXGLExtraDataCB extra_cb) {
  if (!model) return;
  Walk w{Resolve(opt), texture, total_textures, model, client_data, extra_cb};
  // Measured before the first push, because depth counts from here.
  w.room = MOXGLMatrixStackRoom();
  for (int i = 0; model->primitive && i < model->total_primitives; i++) {
    MOXMPItem *p = model->primitive[i];
    if (!p) continue;
    // Triangle, triangle, colour, triangle gives one group of two triangles, its end, the colour,
    // then a new group. Without this check matrix and enable calls would fall inside begin/end,
    // where GL refuses them.
    if (w.open_group != 0 && p->type != w.open_group) CloseGroup(w);
    DoPrimitive(w, p);
  }
  FinishWalk(w);
}

// glPushMatrix works on the stack of the current matrix mode, so that stack's limits are read. A
// maximum of 32 at depth 3 leaves room for 29.
int MOXGLMatrixStackRoom() {
  GLint mode = GL_MODELVIEW;
  gl.GetIntegerv(GL_MATRIX_MODE, &mode);
  GLenum depth_name = GL_MODELVIEW_STACK_DEPTH, max_name = GL_MAX_MODELVIEW_STACK_DEPTH;
  if (mode == GL_PROJECTION) {
    depth_name = GL_PROJECTION_STACK_DEPTH;
    max_name = GL_MAX_PROJECTION_STACK_DEPTH;
  } else if (mode == GL_TEXTURE) {
    depth_name = GL_TEXTURE_STACK_DEPTH;
    max_name = GL_MAX_TEXTURE_STACK_DEPTH;
  }
  GLint depth = 0, max = 0;
  gl.GetIntegerv(depth_name, &depth);
  gl.GetIntegerv(max_name, &max);
  return max > depth ? max - depth : 0;
}

// A standard model is walked with the resource's textures and options; an other-data model only
// hands its lines to the callback and, without one, does nothing.
void MOXGLProcessModelExtra(MOXGLResource *res, MOXModel *model, void *client_data,
                            MOXGLExtraDataCB extra_cb) {
  if (!model || !res || !res->options) return;
  if (model->type == MOXModelTypeStandard) {
    MOXGLProcessModelStandard(res->texture, res->total_textures, res->options, model, client_data,
                              extra_cb);
  } else if (model->type == MOXModelTypeOtherData && extra_cb && model->other_data_line) {
    for (int i = 0; i < model->total_other_data_lines; i++)
      if (model->other_data_line[i]) extra_cb(model, model->other_data_line[i], client_data);
  }
}

void MOXGLProcessModel(MOXGLResource *res, MOXModel *model) {
  MOXGLProcessModelExtra(res, model, nullptr, nullptr);
}

// Resolves the options anew on each call and then takes the walk's own path, so a normal sent this
// way matches one from a walked model. opt may be null.
void MOXGLSetNormal(const MOXGLInterprite *opt, const MOXMPVertex *n) {
  SetNormal(Resolve(opt), n);
}

void MOXGLSetTexCoord(const MOXGLInterprite *opt, const MOXMPVertex *tc, const MOXMPVertex *v,
                      int texture_selected, const MOXMPTextureOrient *orient) {
  SetTexCoord(Resolve(opt), tc, v, texture_selected != 0, orient);
}

void MOXGLSetVertex(const MOXGLInterprite *opt, const MOXMPVertex *v) {
  SetVertex(Resolve(opt), v);
}
