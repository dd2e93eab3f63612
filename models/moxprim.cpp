// MOXMPItem primitive records, the primitive list and vertex access.
#include "gw/gldispatch.h"
#include "models/mox.h"
#include "models/moxlist.h"

#include <GL/gl.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

// Creates, copies, frees and edits primitive records, each allocated at the size of its own type's
// struct. Points, lines, triangles and quads hold vertices inside the record; strips, loops, fans
// and polygons hold three parallel arrays of separately allocated vertices, grown by
// MOXMPInsertVertex. MOXMPGetAttributes hides that difference from the getters that call it. A new
// type needs an entry in PrimitiveSize before it can be created or copied, and if it owns memory,
// handling in MOXMPDestroy and MOXMPDup too.
static size_t PrimitiveSize(int type) {
  switch (type) {
    case MOXMPTypeComment: return sizeof(MOXMPComment);
    case MOXMPTypeTranslate: return sizeof(MOXMPTranslate);
    case MOXMPTypeUntranslate: return sizeof(MOXMPUntranslate);
    case MOXMPTypeRotate: return sizeof(MOXMPRotate);
    case MOXMPTypeUnrotate: return sizeof(MOXMPUnrotate);
    case MOXMPTypePoint: return sizeof(MOXMPPoint);
    case MOXMPTypeLine: return sizeof(MOXMPLine);
    case MOXMPTypeTriangle: return sizeof(MOXMPTriangle);
    case MOXMPTypeQuad: return sizeof(MOXMPQuad);
    case MOXMPTypeLineStrip:
    case MOXMPTypeLineLoop:
    case MOXMPTypeTriangleStrip:
    case MOXMPTypeTriangleFan:
    case MOXMPTypeQuadStrip:
    case MOXMPTypePolygon: return sizeof(MOXMPVariable);
    case MOXMPTypeColor: return sizeof(MOXMPColor);
    case MOXMPTypeTextureSelect: return sizeof(MOXMPTextureSelect);
    case MOXMPTypeTextureOrientXY:
    case MOXMPTypeTextureOrientYZ:
    case MOXMPTypeTextureOrientXZ: return sizeof(MOXMPTextureOrient);
    case MOXMPTypeTextureOff: return sizeof(MOXMPTextureOff);
    case MOXMPTypeHeightfieldLoad: return sizeof(MOXMPHeightfieldLoad);
    default: return 0;
  }
}

static bool IsVariableType(int type) {
  switch (type) {
    case MOXMPTypeLineStrip:
    case MOXMPTypeLineLoop:
    case MOXMPTypeTriangleStrip:
    case MOXMPTypeTriangleFan:
    case MOXMPTypeQuadStrip:
    case MOXMPTypePolygon: return true;
    default: return false;
  }
}

// The in-place vertex, normal and texture coordinate arrays of a point, line,
// triangle or quad.
struct FixedSlots {
  MOXMPVertex *v, *n, *tc;
  int count;
};

// On false, *s is left unset, so callers may read it only after a true result.
static bool GetFixedSlots(MOXMPItem *p, FixedSlots *s) {
  switch (p->type) {
    case MOXMPTypePoint: *s = {p->point.v, p->point.n, p->point.tc, 1}; return true;
    case MOXMPTypeLine: *s = {p->line.v, p->line.n, p->line.tc, 2}; return true;
    case MOXMPTypeTriangle: *s = {p->triangle.v, p->triangle.n, p->triangle.tc, 3}; return true;
    case MOXMPTypeQuad: *s = {p->quad.v, p->quad.n, p->quad.tc, 4}; return true;
    default: return false;
  }
}

static void *MemDup(const void *src, size_t len) {
  if (!src || len == 0) return nullptr;
  void *d = malloc(len);
  if (d) memcpy(d, src, len);
  return d;
}

void *MOXMPMemDup(const void *src, int len) {
  if (len <= 0) return nullptr;
  return MemDup(src, static_cast<size_t>(len));
}

MOXMPItem *MOXMPCreate(int type) {
  size_t size = PrimitiveSize(type);
  if (size == 0) {
    fprintf(stderr, "MOXMPCreate(): Unsupported primitive type %i\n", type);
    return nullptr;
  }
  // Memory covers just this type's struct, so a record must not be switched in place to a larger
  // type. Zeroing also gives a variable primitive null arrays and a total of 0, the state
  // MOXMPInsertVertex grows from.
  MOXMPItem *p = static_cast<MOXMPItem *>(calloc(1, size));
  if (p) p->type = type;
  return p;
}

static void FreeVertexArray(MOXMPVertex **a, int n) {
  if (!a) return;
  for (int i = 0; i < n; i++) free(a[i]);
  free(a);
}

// Frees the three arrays of a variable primitive and leaves it empty.
static void VariableClear(MOXMPVariable *var) {
  int n = var->total < 0 ? 0 : var->total;
  FreeVertexArray(var->v, n);
  FreeVertexArray(var->n, n);
  FreeVertexArray(var->tc, n);
  var->v = var->n = var->tc = nullptr;
  var->total = 0;
}

void MOXMPDestroy(MOXMPItem *p) {
  if (!p) return;
  if (IsVariableType(p->type)) {
    VariableClear(&p->variable);
  } else {
    switch (p->type) {
      case MOXMPTypeComment: MOXLinesFree(p->comment.line, p->comment.total_lines); break;
      case MOXMPTypeTextureSelect: free(p->texture_select.name); break;
      case MOXMPTypeHeightfieldLoad:
        free(p->heightfield_load.path);
        // Zero means there is no list. Deleting one needs its OpenGL context to be current.
        if (p->heightfield_load.gl_list != 0) gl.DeleteLists(p->heightfield_load.gl_list, 1);
        free(p->heightfield_load.data);
        break;
      default: break;
    }
  }
  free(p);
}

static MOXMPVertex **DupVertexArray(MOXMPVertex *const *src, int n) {
  MOXMPVertex **a =
      static_cast<MOXMPVertex **>(calloc(static_cast<size_t>(n), sizeof(MOXMPVertex *)));
  // A null source array still yields n null entries, since a variable primitive with a positive
  // total needs all three arrays.
  if (!a || !src) return a;
  for (int i = 0; i < n; i++)
    a[i] = static_cast<MOXMPVertex *>(MemDup(src[i], src[i] ? sizeof(MOXMPVertex) : 0));
  return a;
}

static void DupVariable(MOXMPVariable *d, const MOXMPVariable *s) {
  // The byte copy left these pointing at the source's arrays. Clearing them before the early
  // return keeps a later destroy of the copy from freeing the source's vertices.
  d->v = d->n = d->tc = nullptr;
  d->total = 0;
  if (s->total <= 0) return;
  d->total = s->total;
  d->v = DupVertexArray(s->v, s->total);
  d->n = DupVertexArray(s->n, s->total);
  d->tc = DupVertexArray(s->tc, s->total);
  if (!d->v || !d->n || !d->tc) VariableClear(d);
}

static void DupHeightfield(MOXMPHeightfieldLoad *d, const MOXMPHeightfieldLoad *s) {
  d->path = MOXDupText(s->path);
  d->reserved1 = 0;
  d->gl_list = 0;  // a copy never shares a display list
  d->data = nullptr;
  if (s->data && s->total_data > 0)
    d->data =
        static_cast<double *>(MemDup(s->data, sizeof(double) * static_cast<size_t>(s->total_data)));
}

MOXMPItem *MOXMPDup(const MOXMPItem *p) {
  if (!p) return nullptr;
  size_t size = PrimitiveSize(p->type);
  if (size == 0) {
    fprintf(stderr, "MOXMPDup(): Unsupported primitive type %i\n", p->type);
    return nullptr;
  }
  // The byte copy carries plain values over but also shares the source's owned pointers, so types
  // that own memory must replace them below before the copy can be destroyed.
  MOXMPItem *d = static_cast<MOXMPItem *>(MemDup(p, size));
  if (!d) return nullptr;
  if (IsVariableType(p->type)) {
    DupVariable(&d->variable, &p->variable);
    return d;
  }
  switch (p->type) {
    case MOXMPTypeComment:
      MOXLinesDup(p->comment.line, p->comment.total_lines, &d->comment.line,
                  &d->comment.total_lines);
      break;
    case MOXMPTypeTextureSelect:
      d->texture_select.name = MOXDupText(p->texture_select.name);
      d->texture_select.reserved = nullptr;
      break;
    case MOXMPTypeHeightfieldLoad:
      DupHeightfield(&d->heightfield_load, &p->heightfield_load);
      break;
    default: break;
  }
  return d;
}

MOXMPItem *MOXMPListGetPtr(MOXMPItem **list, int total, int i) {
  return MOXListGetPtr(list, total, i);
}

MOXMPItem *MOXMPListInsert(MOXMPItem ***list, int *total, int i, int type) {
  return MOXListInsert(
      list, total, i, [type] { return MOXMPCreate(type); }, MOXMPDestroy);
}

void MOXMPListDelete(MOXMPItem ***list, int *total, int i) {
  MOXListDelete(list, total, i, MOXMPDestroy);
}

void MOXMPListDeleteAll(MOXMPItem ***list, int *total) {
  MOXListDeleteAll(list, total, MOXMPDestroy);
}

// Grows one array of a variable primitive from old_n to old_n + 1 entries.
static bool GrowVertexArray(MOXMPVertex ***a, int old_n) {
  MOXMPVertex **g = static_cast<MOXMPVertex **>(
      realloc(*a, sizeof(MOXMPVertex *) * static_cast<size_t>(old_n + 1)));
  // When realloc fails, the old array is still valid and still held by *a, so the caller can free
  // it.
  if (!g) return false;
  g[old_n] = nullptr;
  *a = g;
  return true;
}

// Returns the index where the vertex went, -1 for a null item or failed allocation, or -2 for a
// type without growable arrays. The new entries start as zeros for the caller to fill through the
// out pointers, which stay null unless the insert succeeds.
int MOXMPInsertVertex(MOXMPItem *p, int i, MOXMPVertex **v, MOXMPVertex **n, MOXMPVertex **tc) {
  if (v) *v = nullptr;
  if (n) *n = nullptr;
  if (tc) *tc = nullptr;
  if (!p) return -1;
  if (!IsVariableType(p->type)) return -2;
  MOXMPVariable *var = &p->variable;
  if (var->total < 0) var->total = 0;
  if (var->total > 0 && (!var->v || !var->n || !var->tc))
    VariableClear(var);  // arrays out of step with the count: start over
  int old_n = var->total;
  // An index outside 0 to old_n means append: with 3 vertices, -1 and 7 both become 3.
  if (i < 0 || i > old_n) i = old_n;

  if (!GrowVertexArray(&var->v, old_n) || !GrowVertexArray(&var->n, old_n) ||
      !GrowVertexArray(&var->tc, old_n)) {
    // The count is still old_n here, so clearing visits just the entries that all three arrays
    // have, whichever of them failed to grow.
    VariableClear(var);
    return -1;
  }
  var->total = old_n + 1;
  // Inserting at 1 among 3 moves two pointers, from slots 1 and 2 to slots 2 and 3. The vertices
  // themselves stay put, so pointers to them remain valid.
  size_t tail = sizeof(MOXMPVertex *) * static_cast<size_t>(old_n - i);
  memmove(&var->v[i + 1], &var->v[i], tail);
  memmove(&var->n[i + 1], &var->n[i], tail);
  memmove(&var->tc[i + 1], &var->tc[i], tail);
  // After the move, slot i may still hold the same pointer as slot i + 1. Overwriting it, even
  // with null from a failed calloc, keeps one vertex from being freed twice.
  var->v[i] = static_cast<MOXMPVertex *>(calloc(1, sizeof(MOXMPVertex)));
  var->n[i] = static_cast<MOXMPVertex *>(calloc(1, sizeof(MOXMPVertex)));
  var->tc[i] = static_cast<MOXMPVertex *>(calloc(1, sizeof(MOXMPVertex)));
  if (!var->v[i] || !var->n[i] || !var->tc[i]) return -1;
  if (v) *v = var->v[i];
  if (n) *n = var->n[i];
  if (tc) *tc = var->tc[i];
  return i;
}

// Hands out pointers to the stored vertices, not copies, so writes through them change the
// primitive. An index past the end, or a type without vertices, still returns 0 but gives null
// pointers, so check those too.
int MOXMPGetAttributes(MOXMPItem *p, int i, MOXMPVertex **n, MOXMPVertex **tc, MOXMPVertex **v,
                       int *nvertices) {
  // This exit comes before the outputs are cleared, which is why the getters below set their own
  // variables to null first.
  if (!p || i < 0) return -1;
  if (n) *n = nullptr;
  if (tc) *tc = nullptr;
  if (v) *v = nullptr;
  if (nvertices) *nvertices = 0;

  FixedSlots s;
  if (GetFixedSlots(p, &s)) {
    if (nvertices) *nvertices = s.count;
    if (i < s.count) {
      if (n) *n = &s.n[i];
      if (tc) *tc = &s.tc[i];
      if (v) *v = &s.v[i];
    }
    return 0;
  }
  if (!IsVariableType(p->type)) return 0;
  const MOXMPVariable *var = &p->variable;
  if (nvertices) *nvertices = var->total;
  if (i < var->total) {
    if (n && var->n) *n = var->n[i];
    if (tc && var->tc) *tc = var->tc[i];
    if (v && var->v) *v = var->v[i];
  }
  return 0;
}

MOXMPVertex *MOXMPGetNormal(MOXMPItem *p, int i) {
  MOXMPVertex *n = nullptr;
  MOXMPGetAttributes(p, i, &n, nullptr, nullptr, nullptr);
  return n;
}

MOXMPVertex *MOXMPGetTexCoord(MOXMPItem *p, int i) {
  MOXMPVertex *tc = nullptr;
  MOXMPGetAttributes(p, i, nullptr, &tc, nullptr, nullptr);
  return tc;
}

MOXMPVertex *MOXMPGetVertex(MOXMPItem *p, int i) {
  MOXMPVertex *v = nullptr;
  MOXMPGetAttributes(p, i, nullptr, nullptr, &v, nullptr);
  return v;
}

int MOXMPGetTotal(MOXMPItem *p) {
  int total = 0;
  if (MOXMPGetAttributes(p, 0, nullptr, nullptr, nullptr, &total) != 0) return 0;
  return total;
}

static void UnitlizeVector(MOXMPVertex *n) {
  if (!n) return;
  double len2 = n->x * n->x + n->y * n->y + n->z * n->z;
  // A zero vector has no direction and is left alone, which avoids dividing by zero. For example,
  // (3, 0, 4) gives len2 25 and len 5, and becomes (0.6, 0, 0.8).
  if (len2 > 0.0) {
    double len = sqrt(len2);
    if (len > 0.0) {
      n->x /= len;
      n->y /= len;
      n->z /= len;
    }
  }
}

int MOXMPUnitlizeNormal(MOXMPItem *p) {
  if (!p) return -1;
  FixedSlots s;
  if (GetFixedSlots(p, &s)) {
    if (p->type == MOXMPTypePoint) return 0;
    for (int k = 0; k < s.count; k++) UnitlizeVector(&s.n[k]);
    return 0;
  }
  if (!IsVariableType(p->type)) return 0;
  MOXMPVariable *var = &p->variable;
  if (!var->n || var->total < 2) return 0;
  for (int k = 0; k < var->total; k++) UnitlizeVector(var->n[k]);
  return 0;
}

// Reverses the vertex order in place. Normals and texture coordinates move with their vertices
// only when their flag is set; otherwise they stay at their old index. Flipping normals reorders
// them and doesn't negate their direction.
int MOXMPFlipWinding(MOXMPItem *p, int flip_normals, int flip_texcoords) {
  if (!p) return -1;
  FixedSlots s;
  if (GetFixedSlots(p, &s)) {
    if (p->type == MOXMPTypePoint) return 0;
    // The middle vertex of an odd count has no partner and stays: a triangle swaps 0 with 2, while
    // a quad swaps 0 with 3 and 1 with 2.
    for (int k = 0; k < s.count / 2; k++) {
      int o = s.count - 1 - k;
      std::swap(s.v[k], s.v[o]);
      if (flip_normals) std::swap(s.n[k], s.n[o]);
      if (flip_texcoords) std::swap(s.tc[k], s.tc[o]);
    }
    return 0;
  }
  if (!IsVariableType(p->type)) return 0;
  MOXMPVariable *var = &p->variable;
  if (!var->v || !var->n || !var->tc || var->total <= 1) return 0;
  auto swap_present = [](MOXMPVertex *a, MOXMPVertex *b) {
    // Swaps contents rather than pointers, so a pointer obtained from MOXMPGetVertex keeps its
    // index. If either entry is null, neither changes.
    if (a && b) std::swap(*a, *b);
  };
  for (int k = 0; k < var->total / 2; k++) {
    int o = var->total - 1 - k;
    swap_present(var->v[k], var->v[o]);
    if (flip_normals) swap_present(var->n[k], var->n[o]);
    if (flip_texcoords) swap_present(var->tc[k], var->tc[o]);
  }
  return 0;
}
