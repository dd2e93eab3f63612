// Text3D: labels as rows of built-in glyph command lists.
#include "draw/text3d.h"

#include <cctype>

#include "gw/gldispatch.h"
#include "models/x3d.h"

namespace {

// Axis conversion, scale and offset applied; colours and texture
// coordinates left out; normals and vertices kept.
constexpr uint64_t TEXT3D_INTERP_FLAGS = 0x35f;

}  // namespace

void Text3DStringOutput(float width, float height, float spacing, const char *text,
                        float *width_rtn) {
  if (width_rtn) *width_rtn = 0.0f;
  if (!text || *text == '\0') return;

  X3DInterpValues v{};
  v.flags = TEXT3D_INTERP_FLAGS;
  v.coordinate_axis = 0;
  v.scale_x = width;
  v.scale_y = height;
  v.scale_z = 1.0f;

  const float advance = width + spacing;
  float pen = 0.0f;
  for (const char *c = text; *c != '\0'; c++) {
    const char *const *glyph = X3DGlyph(toupper(static_cast<unsigned char>(*c)));
    if (glyph) {
      v.offset_x = pen;
      X3DOpenDataGLOutput(glyph, &v, nullptr, 0);
    }
    pen += advance;
  }
  if (width_rtn) *width_rtn = pen - spacing;
}

GLuint Text3DStringList(float width, float height, float spacing, const char *text,
                        float *width_rtn) {
  if (width_rtn) *width_rtn = 0.0f;
  const GLuint list = gl.GenLists(1);
  if (list == 0) return 0;
  gl.NewList(list, GL_COMPILE);
  Text3DStringOutput(width, height, spacing, text, width_rtn);
  gl.EndList();
  return list;
}
