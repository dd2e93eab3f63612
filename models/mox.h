// ---- Model library (models/) --------------------------------------------------------------------
// 3-D models: the MOX text model format with its reader and writer, models interpreted into GL
// calls, heightfields from Targa images, the program's one texture object and the X3D command lists
// compiled into the program.
// Modules: mox (this file: records, reader, writer), moxgl, heightfield, texture, x3d.
// Calls: util; and core for the data directories relative model and texture files are looked up in.
// -------------------------------------------------------------------------------------------------
// MOX models: records of a parsed MOX text model file, their lists, the text
// reader MOXLoadModel and the writer MOXSaveModel.
//
// A file holds header items (MOXMHItem), and models (MOXModel): a standard
// model is a list of primitives (MOXMPItem), an "other data" model a run of
// text lines kept verbatim. Every record starts with its int type code and is
// allocated zero-filled; texts are malloc'ed copies owned by the record.
//
// Lists are arrays of record pointers with a separate int count, owned by the
// caller and passed by address. They grow one slot per insertion; deleting a
// record leaves its slot null (indices stay valid); only DeleteAll shrinks.
#ifndef KOV_MODELS_MOX_H
#define KOV_MODELS_MOX_H

#include <cstdio>

// ---------------------------------------------------------------- vertices

// Carries vertices, normals (x, y, z) and texture coordinates (x s, y t, z r).
// m is zero and never read. Model space is right-handed, z up.
struct MOXMPVertex {
  double x, y, z, m;
};

// ---------------------------------------------------------------- models

enum MOXModelType {
  MOXModelTypeStandard = 1,   // a model of primitives
  MOXModelTypeOtherData = 2,  // a run of text lines kept verbatim
};

#define MOXModelFlagHide (1 << 1)

union MOXMPItem;
union MOXMHItem;

struct MOXModel {
  int type;               // MOXModelType
  unsigned int flags;     // MOXModelFlag*
  char *name;             // may be null
  MOXMPItem **primitive;  // standard models; slots may be null
  int total_primitives;
  char **other_data_line;  // other-data models; slots may be null
  int total_other_data_lines;
};

// ---------------------------------------------------------------- header items

enum MOXMHType {
  MOXMHTypeComment = 1,
  MOXMHTypeVersion = 10,
  MOXMHTypeCreator = 11,
  MOXMHTypeAuthor = 12,
  MOXMHTypeHeightfieldBaseDir = 20,
  MOXMHTypeTextureBaseDir = 21,
  MOXMHTypeTextureLoad = 22,
  MOXMHTypeColor = 30,
};

struct MOXMHComment {
  int type;
  char **line;
  int total_lines;
};
struct MOXMHVersion {
  int type;
  int major, minor;
};
struct MOXMHCreator {
  int type;
  char *creator;
};
struct MOXMHAuthor {
  int type;
  char *author;
};
struct MOXMHHeightfieldBaseDir {
  int type;
  char *path;
};
struct MOXMHTextureBaseDir {
  int type;
  char *path;
};
struct MOXMHTextureLoad {
  int type;
  char *name;
  char *path;
  double priority;  // clamped to 0..1 only when applied to a texture
};
struct MOXMHColor {
  int type;
  char *name;
  double a, r, g, b;
  double ambient, diffuse, specular, shininess, emission;
};

// A header item; read `type` first, then the member of that type. Allocated at
// the size of its own member only.
union MOXMHItem {
  int type;
  MOXMHComment comment;
  MOXMHVersion version;
  MOXMHCreator creator;
  MOXMHAuthor author;
  MOXMHHeightfieldBaseDir heightfield_base_dir;
  MOXMHTextureBaseDir texture_base_dir;
  MOXMHTextureLoad texture_load;
  MOXMHColor color;
};

// ---------------------------------------------------------------- primitives

enum MOXMPType {
  MOXMPTypeComment = 1,
  MOXMPTypeTranslate = 10,
  MOXMPTypeUntranslate = 11,
  MOXMPTypeRotate = 12,
  MOXMPTypeUnrotate = 13,
  MOXMPTypePoint = 20,
  MOXMPTypeLine = 21,
  MOXMPTypeLineStrip = 22,
  MOXMPTypeLineLoop = 23,
  MOXMPTypeTriangle = 24,
  MOXMPTypeTriangleStrip = 25,
  MOXMPTypeTriangleFan = 26,
  MOXMPTypeQuad = 27,
  MOXMPTypeQuadStrip = 28,
  MOXMPTypePolygon = 29,
  MOXMPTypeColor = 50,
  MOXMPTypeTextureSelect = 51,
  MOXMPTypeTextureOrientXY = 52,
  MOXMPTypeTextureOrientYZ = 53,
  MOXMPTypeTextureOrientXZ = 54,
  MOXMPTypeTextureOff = 55,
  MOXMPTypeHeightfieldLoad = 56,
};

struct MOXMPComment {
  int type;
  char **line;  // slots may be null
  int total_lines;
};
struct MOXMPTranslate {
  int type;
  double x, y, z;
};
struct MOXMPUntranslate {
  int type;
};
struct MOXMPRotate {
  int type;
  double heading, bank, pitch;  // radians; note the order (files give heading, pitch, bank)
};
struct MOXMPUnrotate {
  int type;
};

// Fixed primitives hold their vertices in place: v vertices, n normals, tc
// texture coordinates.
struct MOXMPPoint {
  int type;
  MOXMPVertex v[1], n[1], tc[1];
};
struct MOXMPLine {
  int type;
  MOXMPVertex v[2], n[2], tc[2];
};
struct MOXMPTriangle {
  int type;
  MOXMPVertex v[3], n[3], tc[3];
};
struct MOXMPQuad {
  int type;
  MOXMPVertex v[4], n[4], tc[4];
};

// Variable primitives (strips, loops, fans, polygons): three parallel arrays
// of separately allocated vertices owned by the primitive; entries may be null.
struct MOXMPVariable {
  int type;
  MOXMPVertex **v, **n, **tc;
  int total;
};
typedef MOXMPVariable MOXMPLineStrip;
typedef MOXMPVariable MOXMPLineLoop;
typedef MOXMPVariable MOXMPTriangleStrip;
typedef MOXMPVariable MOXMPTriangleFan;
typedef MOXMPVariable MOXMPQuadStrip;
typedef MOXMPVariable MOXMPPolygon;

struct MOXMPColor {
  int type;
  double a, r, g, b;  // each 0..1
  double ambient, diffuse, specular, shininess, emission;
};
struct MOXMPTextureSelect {
  int type;
  char *name;
  void *reserved;  // null after creation and duplication; never read
};
// i, j: origin of the texture on the plane's first and second axis; di, dj:
// the extent one texture repeat covers on each.
struct MOXMPTextureOrient {
  int type;
  double i, j, di, dj;
};
typedef MOXMPTextureOrient MOXMPTextureOrientXY;
typedef MOXMPTextureOrient MOXMPTextureOrientYZ;
typedef MOXMPTextureOrient MOXMPTextureOrientXZ;
struct MOXMPTextureOff {
  int type;
};
struct MOXMPHeightfieldLoad {
  int type;
  char *path;
  int reserved1;                        // never read
  unsigned int gl_list;                 // GL display list, 0 for none; deleted with the primitive
  double *data;                         // heights, owned, may be null
  int reserved2, reserved3;             // never read
  int total_data;                       // doubles in data
  double x_length, y_length, z_length;  // metres
  double x, y, z;
  double heading, pitch, bank;  // radians
};

// A primitive; read `type` first, then the member of that type. Allocated at
// the size of its own member only, so never copy the whole union.
union MOXMPItem {
  int type;
  MOXMPComment comment;
  MOXMPTranslate translate;
  MOXMPUntranslate untranslate;
  MOXMPRotate rotate;
  MOXMPUnrotate unrotate;
  MOXMPPoint point;
  MOXMPLine line;
  MOXMPTriangle triangle;
  MOXMPQuad quad;
  MOXMPVariable variable;  // any of the six variable types
  MOXMPLineStrip line_strip;
  MOXMPLineLoop line_loop;
  MOXMPTriangleStrip triangle_strip;
  MOXMPTriangleFan triangle_fan;
  MOXMPQuadStrip quad_strip;
  MOXMPPolygon polygon;
  MOXMPColor color;
  MOXMPTextureSelect texture_select;
  MOXMPTextureOrient texture_orient;  // any of the three orientations
  MOXMPTextureOff texture_off;
  MOXMPHeightfieldLoad heightfield_load;
};

// ---------------------------------------------------------------- operations

// Models.
MOXModel *MOXModelCreate(int type, const char *name);
MOXModel *MOXModelDup(const MOXModel *m);
void MOXModelDestroy(MOXModel *m);
int MOXModelGetType(const MOXModel *m);
MOXModel *MOXModelListGetPtr(MOXModel **list, int total, int i);
MOXModel *MOXModelListInsert(MOXModel ***list, int *total, int i, int type, const char *name);
void MOXModelListDelete(MOXModel ***list, int *total, int i);
void MOXModelListDeleteAll(MOXModel ***list, int *total);

// Header items.
MOXMHItem *MOXMHCreate(int type);
void MOXMHDestroy(MOXMHItem *item);
MOXMHItem *MOXMHListGetPtr(MOXMHItem **list, int total, int i);
MOXMHItem *MOXMHListInsert(MOXMHItem ***list, int *total, int i, int type);
void MOXMHListDelete(MOXMHItem ***list, int *total, int i);
void MOXMHListDeleteAll(MOXMHItem ***list, int *total);
// Set replaces the path of every base directory item of its kind and returns
// the index of the last one; with none, inserts one at the front and returns
// 0; -1 for missing addresses or when the list cannot grow.
int MOXMHTextureBaseDirectorySet(MOXMHItem ***list, int *total, const char *path);
const char *MOXMHTextureBaseDirectoryGet(MOXMHItem **list, int total);
int MOXMHHeightfieldBaseDirectorySet(MOXMHItem ***list, int *total, const char *path);
const char *MOXMHHeightfieldBaseDirectoryGet(MOXMHItem **list, int total);

// Primitives.
MOXMPItem *MOXMPCreate(int type);
MOXMPItem *MOXMPDup(const MOXMPItem *p);
// Destroying a heightfield primitive that owns a display list needs the GL
// context that made the list to be current.
void MOXMPDestroy(MOXMPItem *p);
void *MOXMPMemDup(const void *src, int len);
MOXMPItem *MOXMPListGetPtr(MOXMPItem **list, int total, int i);
MOXMPItem *MOXMPListInsert(MOXMPItem ***list, int *total, int i, int type);
void MOXMPListDelete(MOXMPItem ***list, int *total, int i);
void MOXMPListDeleteAll(MOXMPItem ***list, int *total);
// Inserts a zeroed vertex, normal and texture coordinate at index i of a
// variable primitive (i < 0 or past the end appends). Returns the index used;
// -1 for a null primitive or no memory, -2 for a type that cannot grow.
int MOXMPInsertVertex(MOXMPItem *p, int i, MOXMPVertex **v, MOXMPVertex **n, MOXMPVertex **tc);
// Pointers to the i-th normal, texture coordinate and vertex (null past the
// end) and the vertex count. 0, or -1 for a null primitive or negative index.
int MOXMPGetAttributes(MOXMPItem *p, int i, MOXMPVertex **n, MOXMPVertex **tc, MOXMPVertex **v,
                       int *nvertices);
MOXMPVertex *MOXMPGetNormal(MOXMPItem *p, int i);
MOXMPVertex *MOXMPGetTexCoord(MOXMPItem *p, int i);
MOXMPVertex *MOXMPGetVertex(MOXMPItem *p, int i);
int MOXMPGetTotal(MOXMPItem *p);
int MOXMPUnitlizeNormal(MOXMPItem *p);
int MOXMPFlipWinding(MOXMPItem *p, int flip_normals, int flip_texcoords);

// ---------------------------------------------------------------- reader and writer

// Progress report: (client data, position, total); the result is ignored.
typedef int (*MOXProgressFunc)(void *client_data, int pos, int total);

// Reads MOX text from either an array of lines ended by a null entry (lines
// without their line ends) or a seekable stream open for reading, appending
// header items and models to the caller's lists. Never fails on content.
// Returns 0, or -1 when both or neither source is given or a list address is
// missing.
int MOXLoadModel(const char *const *lines, FILE *fp, MOXMHItem ***mh_item, int *total_mh_items,
                 MOXModel ***model, int *total_models, void *client_data,
                 MOXProgressFunc progress_cb);

// Writes header items and models as MOX text either to a stream or to a new
// null-ended array of heap strings stored at *lines (exactly one of the two).
// style > 0: compact (equal fixed primitives share a block, zero normals
// left out, texture coordinates only while a texture is selected); 0: every
// normal and texture coordinate; < 0: every normal, texture coordinates only
// while a texture is selected. Returns the number of lines written, or -1.
int MOXSaveModel(char ***lines, FILE *fp, MOXMHItem **mh_item, int total_mh_items, MOXModel **model,
                 int total_models, int style, int unused, void *client_data,
                 MOXProgressFunc progress_cb);

// A new heap copy of text with a backslash before every line feed and
// carriage return, so the reader's raw line reading restores them.
char *MOXLoadEscapeNewLines(const char *text);

// Reader internals, shared by the reader's files and the tests.

// Longest word the reader keeps; longer words are cut.
#define MOX_WORD_MAX 79
// Reads one word from the stream into the module's stream word buffer (blanks
// and tabs skipped first; a blank or tab ending the word is consumed, a line
// end is left unread) and returns that buffer.
const char *MOXLoadGetParmF(FILE *fp);
// Copies one word of text into the module's line word buffer (blanks and tabs
// skipped first) and returns the position where the word ended; the word is
// MOXLoadGetParmDWord() until the next call.
const char *MOXLoadGetParmD(const char *text);
const char *MOXLoadGetParmDWord();
// 1 when line is a "#$model_flags" line (applying its flags to model when one
// is given), otherwise 0.
int MOXHandleComment(const char *line, MOXModel *model);
// Appends a heap copy of text to a growable array of text pointers. Returns
// the new line's index, or -1 (the array is then emptied).
int MOXAddLine(char ***list, int *total, const char *text);

#endif
