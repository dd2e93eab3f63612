// X3D command lists: flat shapes compiled into the program (the runway
// markings and the glyphs of the 3-D text) as arrays of text lines, one
// drawing command per line, ended by a null entry. Lines 0 to 3 are a header
// that is never interpreted; commands start at line 4.
//
// X3DOpenDataGLOutput interprets a list into immediate-mode GL calls,
// optionally scaling, offsetting and re-orienting the coordinates and leaving
// out colours, normals, texture coordinates or vertices. It assumes the
// caller's GL context is current and reports nothing.
#ifndef KOV_MODELS_X3D_H
#define KOV_MODELS_X3D_H

#include <GL/gl.h>

#include <cstdint>

// Flag bits of X3DInterpValues.
constexpr uint64_t X3DInterpFlagCoordinateAxis = 0x1;  // use coordinate_axis
constexpr uint64_t X3DInterpFlagScale = 0x2;           // use scale_*
constexpr uint64_t X3DInterpFlagOffset = 0x4;          // use offset_*
constexpr uint64_t X3DInterpFlagSkipColor = 0x8;       // no colour commands
constexpr uint64_t X3DInterpFlagSkipNormal = 0x20;     // no normal commands
constexpr uint64_t X3DInterpFlagSkipTexCoord = 0x40;   // no texture coordinate commands
constexpr uint64_t X3DInterpFlagSkipVertex = 0x80;     // no vertex commands

// Caller-owned interpretation values; a field counts only when its flag is
// set. Other flag bits are ignored.
struct X3DInterpValues {
  uint64_t flags;
  // 1: coordinates as given; any other value (default 0): a point (x, y, z)
  // goes to GL as (x, z, -y) and a texture t as 1 - t.
  int32_t coordinate_axis;
  float scale_x, scale_y, scale_z;     // default 1
  float offset_x, offset_y, offset_z;  // default 0
};

// One entry of a texture reference list (an array of entry pointers with an
// int count, passed by address), letting bind_texture commands name textures.
struct X3DTextureRef {
  char *name;     // owned
  GLuint tex_id;  // GL texture name
};

// Issues the GL calls of a command list. values may be null (all defaults);
// ref and total_refs may be null and 0. Nothing for a null list or a list
// whose line 0 is null.
void X3DOpenDataGLOutput(const char *const *data, const X3DInterpValues *values,
                         X3DTextureRef **ref, int total_refs);
// Compiles the list into a new display list (glGenLists(1), GL_COMPILE) and
// returns its name; 0 when GL gives no list name.
GLuint X3DOpenDataGLList(const char *const *data, const X3DInterpValues *values,
                         X3DTextureRef **ref, int total_refs);

// Appends a new entry (a copy of name, may be null, and tex_id) and returns
// it; null for a missing address or no memory (a list that cannot grow is
// left empty with count 0; an entry that cannot be made leaves a null slot).
X3DTextureRef *X3DTextureRefAppend(X3DTextureRef ***ref, int *total_refs, const char *name,
                                   GLuint tex_id);
// Frees every entry, its name and the array; the list becomes null and 0.
void X3DTextureDeleteAll(X3DTextureRef ***ref, int *total_refs);
// GL name of the first entry whose name equals name ignoring case; 0 when
// none matches.
GLuint X3DMatchTexture(X3DTextureRef **ref, int total_refs, const char *name);

// Read 3 or 4 numbers from arg (strtod each; missing ones are 0). Returns the
// text after the last value and its following blanks, or null when nothing
// follows.
const char *X3DGetValues3f(const char *arg, float *v);
const char *X3DGetValues4f(const char *arg, float *v);

// ---------------------------------------------------------------- built-in lists

// Runway markings in a unit frame where x runs across the runway and y along
// it; flat (z 0), normal (0, 0, 1), counter-clockwise seen from above.
// Scale when compiled: thresholds (width, 50, 1), touchdown markers
// (width, 30, 1), midway markers (width, length x 0.05, 1), displaced
// threshold (width, threshold length, 1).
extern const char *const x3d_runway_thresholds[];           // eight stripes, y 0..1
extern const char *const x3d_runway_touchdown_markers[];    // six stripes, y -0.5..0.5
extern const char *const x3d_runway_midway_markers[];       // two stripes, y -0.5..0.5
extern const char *const x3d_runway_displaced_threshold[];  // bar and arrow heads, y 0..1

// Glyph of character c exactly as given (no case folding), lying in the unit
// square with its baseline at y 0; null when c has none. Glyphs exist for
// ! + , - . 0-9 : ; and A-Z.
const char *const *X3DGlyph(int c);

// Every built-in list: the four runway markings, then the glyphs in
// character order. glyph is the glyph's character, 0 for the markings.
struct X3DBuiltinList {
  const char *name;
  char glyph;
  const char *const *lines;
};
extern const X3DBuiltinList x3d_builtin_lists[];
extern const int x3d_builtin_list_count;

#endif
