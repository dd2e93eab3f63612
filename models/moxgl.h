// MOXGL: interpretation of loaded MOX models into immediate-mode OpenGL.
//
// A MOXGLResource is made once per loaded model file: it loads the textures
// the file's header asks for and keeps a copy of the caller's interpretation
// options (MOXGLInterprite). MOXGLProcessModel then walks one model's
// primitives and issues begin/end groups, vertices, normals, texture
// coordinates, matrix pushes with translations and rotations, colours and
// materials, texture binds and placed heightfields; callers normally do this
// inside glNewList(..., GL_COMPILE). Every call needs the caller's GL context.
//
// Model space is right-handed with z up; with the default coordinate axis a
// point (x, y, z) goes to GL as (x, z, -y).
#ifndef KOV_MODELS_MOXGL_H
#define KOV_MODELS_MOXGL_H

#include <GL/gl.h>

#include <cstdint>

#include "models/heightfield.h"
#include "models/mox.h"
#include "models/texture.h"

// Flag bits of MOXGLInterprite: a field counts only when its bit is set.
constexpr uint32_t MOXGLInterpriteFlagCoordinateAxis = 0x1;
constexpr uint32_t MOXGLInterpriteFlagReserved = 0x2;
constexpr uint32_t MOXGLInterpriteFlagTranslations = 0x4;
constexpr uint32_t MOXGLInterpriteFlagRotations = 0x8;
constexpr uint32_t MOXGLInterpriteFlagFlipWinding = 0x10;
constexpr uint32_t MOXGLInterpriteFlagNormals = 0x20;
constexpr uint32_t MOXGLInterpriteFlagUnitizeNormals = 0x40;
constexpr uint32_t MOXGLInterpriteFlagTexCoords = 0x80;
constexpr uint32_t MOXGLInterpriteFlagTextureNameCaseSensitive = 0x100;
constexpr uint32_t MOXGLInterpriteFlagMaterialProperties = 0x200;
constexpr uint32_t MOXGLInterpriteFlagFaces = 0x400;
constexpr uint32_t MOXGLInterpriteFlagBlend = 0x800;
constexpr uint32_t MOXGLInterpriteFlagBlendFunction = 0x1000;
constexpr uint32_t MOXGLInterpriteFlagHeightfieldBaseDir = 0x2000;
constexpr uint32_t MOXGLInterpriteFlagTextureBaseDir = 0x4000;

// Interpretation options. Defaults apply to every field whose bit is clear.
struct MOXGLInterprite {
  uint32_t flags;
  // 0 (default): points and normals (x, y, z) go to GL as (x, z, -y) and
  // explicit texture coordinates (s, t) as (s, 1 - t); 1: as stored; other:
  // no vertices, normals or explicit texture coordinates, and translations
  // and rotations push a matrix only.
  int32_t coordinate_axis;
  int32_t reserved;      // never read
  int32_t translations;  // 0: translate/untranslate skipped; default on
  int32_t rotations;     // 0: rotate/unrotate skipped; default on
  int32_t flip_winding;  // non-zero: vertices emitted last to first; default 0
  // 0 (default): only non-zero normals; 1: all, zero ones as (0, 0, 0); 2: none.
  int32_t normals;
  int32_t unitize_normals;  // non-zero (default): normals scaled to unit length
  // 0 (default): texture coordinates only while a texture is selected;
  // 1: always; 2: never.
  int32_t texcoords;
  int32_t texture_name_case_sensitive;  // non-zero: exact names; default 0
  // 0 (default): colour primitives set the colour only; 1: material only;
  // 2: colour and material.
  int32_t material_properties;
  int32_t faces;               // 1 back, 2 (default) front and back, other front
  int32_t blend;               // non-zero: alpha below 1 turns blending on; default 0
  int32_t blend_function;      // non-zero: alpha below 1 sets the blend function
  char *heightfield_base_dir;  // owned; relative heightfield paths join it
  char *texture_base_dir;      // owned; nothing looks textures up with it
};

struct MOXGLResource {
  MOXGLInterprite *options;  // owned, always present
  MOXTexture **texture;      // textures loaded from the model header, owned
  int total_textures;
};

// Called with (model, text line, client data) for every comment line of a
// standard model and every line of an other-data model; the result is unused.
typedef int (*MOXGLExtraDataCB)(MOXModel *model, const char *line, void *client_data);

// A new options record with no flags set; null when memory runs out.
MOXGLInterprite *MOXGLInterpriteNew();
// Frees the base directories whose bits are set, then the record. Null is
// ignored.
void MOXGLInterpriteDelete(MOXGLInterprite *opt);

// A new resource with empty options and no textures; null when memory runs out.
MOXGLResource *MOXGLResourceNew();
// Copies every field whose bit is set in opt into the resource's options
// (texts as new copies) and ORs the bits in. 0, or -1 for missing arguments.
int MOXGLResourceSetInterpritation(MOXGLResource *res, const MOXGLInterprite *opt);
MOXGLInterprite *MOXGLResourceGetInterpritation(MOXGLResource *res);
// A new resource holding the textures the header's texture_load items name
// (relative paths are looked up in the per-user, then the global data
// directory), with opt (may be null) applied. The models are not read.
// Null only when the resource cannot be made.
MOXGLResource *MOXGLResourceNewFromModelData(const MOXGLInterprite *opt, MOXMHItem **mh_item,
                                             int total_mh_items, MOXModel **model,
                                             int total_models);
// Destroys the textures, the options and the record. Null is ignored.
void MOXGLResourceDelete(MOXGLResource *res);

// Walks a standard model with the resource's textures and options, or hands
// the lines of an other-data model to extra_cb (may be null).
void MOXGLProcessModelExtra(MOXGLResource *res, MOXModel *model, void *client_data,
                            MOXGLExtraDataCB extra_cb);
void MOXGLProcessModel(MOXGLResource *res, MOXModel *model);

// ---------------------------------------------------------------- walk internals

// The model walk. The walk leaves the matrix stack as it found it: it pops
// only the matrices it pushed itself, so a model with more pops than pushes
// cannot pop its caller's matrices, and it pushes only while the stack has
// room (asked once, at the start): a level opened on a full stack is drawn
// without its translation or rotation, and its close pops nothing. A display
// list compiled by the walk counts on being called at the depth it was
// compiled at or shallower.
void MOXGLProcessModelStandard(MOXTexture **texture, int total_textures, const MOXGLInterprite *opt,
                               MOXModel *model, void *client_data, MOXGLExtraDataCB extra_cb);

// Emission of one normal, texture coordinate or vertex under opt (may be
// null: all defaults). orient is the current texture orientation primitive
// (MOXMPTypeTextureOrientXY, YZ or XZ) or null.
void MOXGLSetNormal(const MOXGLInterprite *opt, const MOXMPVertex *n);
void MOXGLSetTexCoord(const MOXGLInterprite *opt, const MOXMPVertex *tc, const MOXMPVertex *v,
                      int texture_selected, const MOXMPTextureOrient *orient);
void MOXGLSetVertex(const MOXGLInterprite *opt, const MOXMPVertex *v);

// How many more matrices the current matrix mode's stack holds (its maximum
// depth less its depth now); 0 when GL cannot say (no current context).
int MOXGLMatrixStackRoom();

// GL primitive mode (GL_POINTS ... GL_POLYGON) of a vertex primitive type;
// -1 for other types.
int MOXGLPrimitiveMode(int type);

// ---------------------------------------------------------------- hooks

// The two calls besides GL that the model walks (this one and the object
// compiler's) make: selecting a texture and loading a heightfield. GL itself
// goes through the GL dispatch table (gw/gldispatch.h). They point at
// MOXTextureSelect and MOXHFLoadFromFile; tests may redirect them and must put
// the saved values back.
struct MOXGLHooks {
  void (*TextureSelect)(const MOXTexture *t);
  int (*HFLoadFromFile)(const char *path, double x_length, double y_length, double z_length,
                        int *width_rtn, int *height_rtn, double *dx_rtn, double *dy_rtn,
                        double **heights_rtn, int draw, const MOXHFOptions *options);
};
extern MOXGLHooks moxgl_hooks;

#endif
