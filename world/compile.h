// Compiling the models of object definition files into display lists, and
// loading their heightfield primitives (which also fills a ground object's
// elevation grid). The compiler issues immediate-mode GL calls into the list
// the caller has opened with glNewList(GL_COMPILE) and closes it.
#ifndef KOV_WORLD_COMPILE_H
#define KOV_WORLD_COMPILE_H

#include <GL/gl.h>

#include "models/heightfield.h"
#include "models/mox.h"
#include "models/texture.h"

struct KOVCore;
struct KOVObject;
struct KOVVisualModel;

// Emits the GL calls of one model's primitives into the display list being
// compiled, closes the list (glEndList) and sets the visual model's load
// state to 2. With ir non-zero (the infrared twin) colours and textures are
// left out. path is the object file's path, used in warnings.
void KOVObjLoadProcessVisualModel(KOVCore *core, int obj_num, KOVObject *obj,
                                  KOVVisualModel *vmodel, MOXMPItem **primitive,
                                  int total_primitives, int ir, const char *path);

// Loads the heightfield image of a heightfield_load primitive, drawing it at
// the primitive's position when draw is non-zero; a ground object with type
// data keeps the height grid. 0, -1 (no image path or the image cannot be
// loaded) or -2 (a length not above 0). obj_num and path are not read.
int KOVObjLoadHeightField(KOVCore *core, int obj_num, KOVObject *obj, KOVVisualModel *vmodel,
                          const MOXMPHeightfieldLoad *hf, const char *path, int draw);

// Statistics added to a visual model per compiled GL call (bytes).
constexpr int KOVCompileBytesBegin = 8;
constexpr int KOVCompileBytesEnd = 4;
constexpr int KOVCompileBytesNormal = 16;
constexpr int KOVCompileBytesTexCoord = 12;
constexpr int KOVCompileBytesVertex = 16;
constexpr int KOVCompileBytesColor = 16;
constexpr int KOVCompileBytesTextureBind = 8;
constexpr int KOVCompileBytesBlendOff = 8;
constexpr int KOVCompileBytesBlendOn = 20;
// Per heightfield grid point: bytes, statements and primitives.
constexpr int KOVCompileHFBytesPerPoint = 204;
constexpr int KOVCompileHFStatementsPerPoint = 8;
constexpr int KOVCompileHFStatementsExtra = 2;
constexpr int KOVCompileHFPrimitivesPerPoint = 2;

#endif
