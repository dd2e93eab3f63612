// X3D command list interpreter and texture reference lists.
#include "models/x3d.h"

#include <strings.h>

#include <cstdlib>
#include <cstring>

#include "gw/gldispatch.h"
#include "util/strings.h"

namespace {

// Lines 0 to 3 of every list are its header.
constexpr int HEADER_LINES = 4;
// Longest command word kept; a longer word is cut.
constexpr int WORD_MAX = 79;

// Only space and tab separate words; a newline or carriage return left in a line would count as
// part of the word before it.
bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

// What a command word does.
enum class Op {
  Begin,
  End,
  Normal,
  TexCoord1,
  TexCoord2,
  TexCoord3,
  Vertex3,
  Vertex4,
  Color3,
  Color4,
  BindTexture,
  Nothing
};

struct Command {
  const char *word;
  Op op;
  GLenum arg;  // primitive mode or texture target
};

// Compared in this order, ignoring case.
const Command COMMANDS[] = {
    {"begin_points", Op::Begin, GL_POINTS},
    {"begin_lines", Op::Begin, GL_LINES},
    {"begin_line_strip", Op::Begin, GL_LINE_STRIP},
    {"begin_line_loop", Op::Begin, GL_LINE_LOOP},
    {"begin_triangles", Op::Begin, GL_TRIANGLES},
    {"begin_triangle_strip", Op::Begin, GL_TRIANGLE_STRIP},
    {"begin_triangle_fan", Op::Begin, GL_TRIANGLE_FAN},
    {"begin_quads", Op::Begin, GL_QUADS},
    {"begin_quad_strip", Op::Begin, GL_QUAD_STRIP},
    {"begin_polygon", Op::Begin, GL_POLYGON},
    {"end_points", Op::End, 0},
    {"end_lines", Op::End, 0},
    {"end_line_strip", Op::End, 0},
    {"end_line_loop", Op::End, 0},
    {"end_triangles", Op::End, 0},
    {"end_triangle_strip", Op::End, 0},
    {"end_triangle_fan", Op::End, 0},
    {"end_quads", Op::End, 0},
    {"end_quad_strip", Op::End, 0},
    {"end_polygon", Op::End, 0},
    {"normal", Op::Normal, 0},
    {"normal3", Op::Normal, 0},
    {"normal3f", Op::Normal, 0},
    {"texcoord1", Op::TexCoord1, 0},
    {"texcoord1f", Op::TexCoord1, 0},
    {"texcoord", Op::TexCoord2, 0},
    {"texcoord2", Op::TexCoord2, 0},
    {"texcoord2f", Op::TexCoord2, 0},
    {"texcoord3", Op::TexCoord3, 0},
    {"texcoord3f", Op::TexCoord3, 0},
    {"vertex", Op::Vertex3, 0},
    {"vertex3", Op::Vertex3, 0},
    {"vertex3f", Op::Vertex3, 0},
    {"vertex4", Op::Vertex4, 0},
    {"vertex4f", Op::Vertex4, 0},
    {"color", Op::Color3, 0},
    {"color3", Op::Color3, 0},
    {"color3f", Op::Color3, 0},
    {"color4", Op::Color4, 0},
    {"color4f", Op::Color4, 0},
    {"bind_texture_1d", Op::BindTexture, GL_TEXTURE_1D},
    {"bind_texture", Op::BindTexture, GL_TEXTURE_2D},
    {"bind_texture_2d", Op::BindTexture, GL_TEXTURE_2D},
    {"bind_texture_3d", Op::BindTexture, GL_TEXTURE_3D},
    {"enable", Op::Nothing, 0},
    {"disable", Op::Nothing, 0},
};

// The interpretation values with every default filled in.
struct Values {
  uint64_t flags;
  // True only when the axis flag is set and coordinate_axis is 1; without the flag the field is
  // ignored and the axes are swapped.
  bool axis_as_given;
  float sx, sy, sz;
  float ox, oy, oz;
};

// Starts from the defaults and copies only the groups whose flag is set, so a null v or an unset
// flag leaves scale 1 and offset 0. The emitters can then scale and offset without testing those
// flags.
Values ResolveValues(const X3DInterpValues *v) {
  Values r{0, false, 1.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f};
  if (!v) return r;
  r.flags = v->flags;
  if (v->flags & X3DInterpFlagCoordinateAxis) r.axis_as_given = v->coordinate_axis == 1;
  if (v->flags & X3DInterpFlagScale) {
    r.sx = v->scale_x;
    r.sy = v->scale_y;
    r.sz = v->scale_z;
  }
  if (v->flags & X3DInterpFlagOffset) {
    r.ox = v->offset_x;
    r.oy = v->offset_y;
    r.oz = v->offset_z;
  }
  return r;
}

// Reads n values (see X3DGetValues3f).
const char *GetValues(const char *arg, float *v, int n) {
  const char *p = strskipblanks(arg ? arg : "");
  for (int i = 0; i < n; i++) {
    // A word that is no number reads as 0, and so does each value past the end of the text, so v
    // always gets n values. The pointer moves on by whole words, not by what strtod consumed: "1x
    // 2" gives 1, then 2.
    v[i] = static_cast<float>(strtod(p, nullptr));
    while (*p != '\0' && !IsBlank(*p)) p++;
    p = strskipblanks(p);
  }
  return *p != '\0' ? p : nullptr;
}

// The whole word must match, so "vertex3" is found by its own table row and not through "vertex".
// Null means the line is skipped.
const Command *FindCommand(const char *word) {
  for (const Command &c : COMMANDS)
    if (strcasecmp(word, c.word) == 0) return &c;
  return nullptr;
}

// Scale and offset act in the list's own axes, before the swap to GL axes. With scale 2 on each
// axis and a z offset of 1, the point (1, 2, 3) becomes (2, 4, 7) and is sent as (2, 7, -4). The
// fourth coordinate is neither scaled nor moved.
void EmitVertex(const Values &o, const char *arg, bool four) {
  if (o.flags & X3DInterpFlagSkipVertex) return;
  float v[4];
  // Reads four values even for a three-coordinate vertex, whose v[3] is then unused. A
  // four-coordinate command that gives only three numbers gets a w of 0, not 1.
  GetValues(arg, v, 4);
  const float x = v[0] * o.sx + o.ox;
  const float y = v[1] * o.sy + o.oy;
  const float z = v[2] * o.sz + o.oz;
  if (four) {
    if (o.axis_as_given)
      gl.Vertex4f(x, y, z, v[3]);
    else
      gl.Vertex4f(x, z, -y, v[3]);
  } else if (o.axis_as_given) {
    gl.Vertex3f(x, y, z);
  } else {
    gl.Vertex3f(x, z, -y);
  }
}

void EmitTexCoord(const Values &o, const char *arg, Op op) {
  if (o.flags & X3DInterpFlagSkipTexCoord) return;
  float v[3];
  GetValues(arg, v, 3);
  // Flips t unless the axes are kept: 0.25 becomes 0.75, and a missing t, read as 0, becomes 1.
  const float t = o.axis_as_given ? v[1] : 1.0f - v[1];
  if (op == Op::TexCoord1)
    gl.TexCoord1f(v[0]);
  else if (op == Op::TexCoord2)
    gl.TexCoord2f(v[0], t);
  else
    gl.TexCoord3f(v[0], t, v[2]);
}

void Execute(const Command &c, const char *arg, const Values &o, X3DTextureRef **ref,
             int total_refs) {
  float v[4];
  switch (c.op) {
    case Op::Begin: gl.Begin(c.arg); break;
    case Op::End: gl.End(); break;
    case Op::Normal:
      if (o.flags & X3DInterpFlagSkipNormal) break;
      GetValues(arg, v, 3);
      // Normals get the same axis swap as vertices but no scale or offset: (0, 0, 1) goes out as
      // (0, 1, 0).
      if (o.axis_as_given)
        gl.Normal3f(v[0], v[1], v[2]);
      else
        gl.Normal3f(v[0], v[2], -v[1]);
      break;
    case Op::TexCoord1:
    case Op::TexCoord2:
    case Op::TexCoord3: EmitTexCoord(o, arg, c.op); break;
    case Op::Vertex3:
    case Op::Vertex4: EmitVertex(o, arg, c.op == Op::Vertex4); break;
    case Op::Color3:
      if (o.flags & X3DInterpFlagSkipColor) break;
      GetValues(arg, v, 3);
      gl.Color3f(v[0], v[1], v[2]);
      break;
    case Op::Color4:
      if (o.flags & X3DInterpFlagSkipColor) break;
      GetValues(arg, v, 4);
      gl.Color4f(v[0], v[1], v[2], v[3]);
      break;
    // The whole rest of the line is the name, so names may contain blanks, and trailing ones count
    // in the comparison. An unmatched name gives 0, which binds GL's default texture to the
    // target.
    case Op::BindTexture: gl.BindTexture(c.arg, X3DMatchTexture(ref, total_refs, arg)); break;
    case Op::Nothing: break;
  }
}

// Splits one line into its command word and argument text and carries it out.
void InterpretLine(const char *line, const Values &o, X3DTextureRef **ref, int total_refs) {
  char word[WORD_MAX + 1];
  int len = 0;
  const char *p = line;
  while (*p != '\0' && !IsBlank(*p) && len < WORD_MAX) word[len++] = *p++;
  word[len] = '\0';
  const Command *c = FindCommand(word);
  // Unknown words are skipped silently. An empty line or one that starts with a blank yields an
  // empty word, which matches no command.
  if (c) Execute(*c, strskipblanks(p), o, ref, total_refs);
}

}  // namespace

const char *X3DGetValues3f(const char *arg, float *v) {
  return GetValues(arg, v, 3);
}

const char *X3DGetValues4f(const char *arg, float *v) {
  return GetValues(arg, v, 4);
}

void X3DOpenDataGLOutput(const char *const *data, const X3DInterpValues *values,
                         X3DTextureRef **ref, int total_refs) {
  if (!data || !data[0]) return;
  for (int i = 1; i < HEADER_LINES; i++)
    if (!data[i]) return;
  const Values o = ResolveValues(values);
  for (int i = HEADER_LINES; data[i]; i++) InterpretLine(data[i], o, ref, total_refs);
}

// Texture names are looked up while compiling, so later changes to ref do not alter the finished
// list. A null or too short data still returns a valid, empty list. The caller deletes the list.
GLuint X3DOpenDataGLList(const char *const *data, const X3DInterpValues *values,
                         X3DTextureRef **ref, int total_refs) {
  const GLuint list = gl.GenLists(1);
  if (list == 0) return 0;
  gl.NewList(list, GL_COMPILE);
  X3DOpenDataGLOutput(data, values, ref, total_refs);
  gl.EndList();
  return list;
}

X3DTextureRef *X3DTextureRefAppend(X3DTextureRef ***ref, int *total_refs, const char *name,
                                   GLuint tex_id) {
  if (!ref || !total_refs) return nullptr;
  // A null array counts as empty whatever the count says, so no stale count is carried over.
  const int old_total = (*ref && *total_refs > 0) ? *total_refs : 0;
  auto grown = static_cast<X3DTextureRef **>(
      realloc(*ref, sizeof(X3DTextureRef *) * static_cast<size_t>(old_total + 1)));
  if (!grown) {
    // A failed realloc leaves the old array allocated, so its entries can still be reached and
    // freed here.
    X3DTextureDeleteAll(ref, total_refs);
    return nullptr;
  }
  *ref = grown;
  *total_refs = old_total + 1;
  auto entry = static_cast<X3DTextureRef *>(calloc(1, sizeof(X3DTextureRef)));
  if (entry && name) {
    entry->name = strdup(name);
    if (!entry->name) {
      free(entry);
      entry = nullptr;
    }
  }
  if (entry) entry->tex_id = tex_id;
  // Stored even when null: the count already includes this slot, which realloc left uninitialised.
  // Matching and deleting both skip null slots.
  grown[old_total] = entry;
  return entry;
}

void X3DTextureDeleteAll(X3DTextureRef ***ref, int *total_refs) {
  if (!ref || !total_refs) return;
  if (*ref) {
    for (int i = 0; i < *total_refs; i++) {
      X3DTextureRef *entry = (*ref)[i];
      if (!entry) continue;
      free(entry->name);
      free(entry);
    }
    free(*ref);
  }
  *ref = nullptr;
  *total_refs = 0;
}

// With duplicate names the earliest entry wins. A result of 0 can also come from a matching entry
// whose tex_id is 0.
GLuint X3DMatchTexture(X3DTextureRef **ref, int total_refs, const char *name) {
  if (!ref || !name) return 0;
  for (int i = 0; i < total_refs; i++) {
    const X3DTextureRef *entry = ref[i];
    if (entry && entry->name && strcasecmp(entry->name, name) == 0) return entry->tex_id;
  }
  return 0;
}
