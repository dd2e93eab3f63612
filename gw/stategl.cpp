// GL state cache: skips enables, disables and state calls whose values GL
// already holds (as far as the cache has seen).
#include "gw/stategl.h"

#include <cstdio>

#include "gw/gldispatch.h"

#ifndef GL_TEXTURE_3D
// Keeps a copy of GL's switches and function values in a StateGLState and calls GL only when a
// request differs from that copy. Enables and disables find their flag through one lookup and can
// be forced past the comparison; the value setters compare, store and then call GL.
// StateGLResetAll writes every field and sends it to GL without comparing, so it must run, with a
// GL context current, before the comparisons can be relied on.
#define GL_TEXTURE_3D 0x806F
#endif

// The flag of a cached capability, or null for a capability the cache does
// not hold.
static GLboolean *StateGLFlag(StateGLState *s, GLenum cap) {
  // The pointer lets the caller both test and update the flag. A capability added here also needs
  // an entry in kStateGLCaps, or StateGLResetAll will leave it untouched.
  switch (cap) {
    case GL_ALPHA_TEST: return &s->alpha_test;
    case GL_BLEND: return &s->blend;
    case GL_COLOR_MATERIAL: return &s->color_material;
    case GL_CULL_FACE: return &s->cull_face;
    case GL_DEPTH_TEST: return &s->depth_test;
    case GL_DITHER: return &s->dither;
    case GL_FOG: return &s->fog;
    case GL_LIGHTING: return &s->lighting;
    case GL_LIGHT0: return &s->light0;
    case GL_LIGHT1: return &s->light1;
    case GL_LIGHT2: return &s->light2;
    case GL_LIGHT3: return &s->light3;
    case GL_LIGHT4: return &s->light4;
    case GL_LIGHT5: return &s->light5;
    case GL_LIGHT6: return &s->light6;
    case GL_LIGHT7: return &s->light7;
    case GL_LINE_SMOOTH: return &s->line_smooth;
    case GL_POINT_SMOOTH: return &s->point_smooth;
    case GL_POLYGON_OFFSET_FILL: return &s->polygon_offset_fill;
    case GL_POLYGON_OFFSET_LINE: return &s->polygon_offset_line;
    case GL_POLYGON_OFFSET_POINT: return &s->polygon_offset_point;
    case GL_SCISSOR_TEST: return &s->scissor_test;
    case GL_STENCIL_TEST: return &s->stencil_test;
    case GL_TEXTURE_1D: return &s->texture_1d;
    case GL_TEXTURE_2D: return &s->texture_2d;
    case GL_TEXTURE_3D: return &s->texture_3d;
    default: return nullptr;
  }
}

void StateGLEnableF(StateGLState *s, GLenum cap, GLboolean force) {
  // Unlike the value setters, which still call GL without a cache, this leaves GL untouched.
  if (s == nullptr) return;
  GLboolean *flag = StateGLFlag(s, cap);
  // A capability without a flag is refused even when forced, and GL is not called. The message
  // shows the number in decimal: 0x806F would appear as 32879.
  if (flag == nullptr) {
    fprintf(stderr, "Cannot glEnable() unsupported cap %i.\n", static_cast<int>(cap));
    return;
  }
  // With the flag at 0 GL is called; with it at 1 the call is skipped unless force is set, which
  // repairs a flag that GL calls made elsewhere have put out of date.
  if (!*flag || force) {
    gl.Enable(cap);
    *flag = GL_TRUE;
  }
}

void StateGLEnable(StateGLState *s, GLenum cap) {
  StateGLEnableF(s, cap, GL_FALSE);
}

void StateGLDisableF(StateGLState *s, GLenum cap, GLboolean force) {
  if (s == nullptr) return;
  GLboolean *flag = StateGLFlag(s, cap);
  if (flag == nullptr) {
    fprintf(stderr, "Cannot glDisable() unsupported cap %i.\n", static_cast<int>(cap));
    return;
  }
  // The mirror of the enable test: a flag already 0 skips the call unless forced.
  if (*flag || force) {
    gl.Disable(cap);
    *flag = GL_FALSE;
  }
}

void StateGLDisable(StateGLState *s, GLenum cap) {
  StateGLDisableF(s, cap, GL_FALSE);
}

// The cache keeps ref as requested, while GL clamps it to 0..1. A request for 2.0 followed by one
// for 1.0 therefore calls GL twice, although GL holds the same value.
void StateGLAlphaFunc(StateGLState *s, GLenum func, GLclampf ref) {
  if (s != nullptr) {
    if (s->alpha_func == func && s->alpha_ref == ref) return;
    s->alpha_func = func;
    s->alpha_ref = ref;
  }
  gl.AlphaFunc(func, ref);
}

void StateGLBlendFunc(StateGLState *s, GLenum sfactor, GLenum dfactor) {
  if (s != nullptr) {
    // Both factors must match, since GL takes them as a pair; one changed factor sends both.
    if (s->blend_src == sfactor && s->blend_dst == dfactor) return;
    s->blend_src = sfactor;
    s->blend_dst = dfactor;
  }
  gl.BlendFunc(sfactor, dfactor);
}

void StateGLColorMaterial(StateGLState *s, GLenum face, GLenum mode) {
  if (s != nullptr) {
    if (s->color_material_face == face && s->color_material_mode == mode) return;
    s->color_material_face = face;
    s->color_material_mode = mode;
  }
  gl.ColorMaterial(face, mode);
}

void StateGLDepthFunc(StateGLState *s, GLenum func) {
  if (s != nullptr) {
    if (s->depth_func == func) return;
    s->depth_func = func;
  }
  gl.DepthFunc(func);
}

// GL's depth mask also governs depth clears: while it is GL_FALSE, glClear leaves the depth buffer
// as it is.
void StateGLDepthMask(StateGLState *s, GLboolean flag) {
  if (s != nullptr) {
    if (s->depth_mask == flag) return;
    s->depth_mask = flag;
  }
  gl.DepthMask(flag);
}

void StateGLFrontFace(StateGLState *s, GLenum mode) {
  if (s != nullptr) {
    if (s->front_face == mode) return;
    s->front_face = mode;
  }
  gl.FrontFace(mode);
}

// The width must be above zero: GL rejects other values and keeps its old width, and the cache
// stores the request without asking GL.
void StateGLLineWidth(StateGLState *s, GLfloat width) {
  if (s != nullptr) {
    if (s->line_width == width) return;
    s->line_width = width;
  }
  gl.LineWidth(width);
}

void StateGLPointSize(StateGLState *s, GLfloat size) {
  if (s != nullptr) {
    if (s->point_size == size) return;
    s->point_size = size;
  }
  gl.PointSize(size);
}

void StateGLPolygonOffset(StateGLState *s, GLfloat factor, GLfloat units) {
  if (s != nullptr) {
    if (s->polygon_offset_factor == factor && s->polygon_offset_units == units) return;
    s->polygon_offset_factor = factor;
    s->polygon_offset_units = units;
  }
  gl.PolygonOffset(factor, units);
}

// GL measures the box from the lower left corner of the window, and it has an effect only while
// GL_SCISSOR_TEST is on.
void StateGLScissor(StateGLState *s, GLint x, GLint y, GLsizei width, GLsizei height) {
  if (s != nullptr) {
    if (s->scissor_x == x && s->scissor_y == y && s->scissor_width == width &&
        s->scissor_height == height)
      return;
    s->scissor_x = x;
    s->scissor_y = y;
    s->scissor_width = width;
    s->scissor_height = height;
  }
  gl.Scissor(x, y, width, height);
}

void StateGLShadeModel(StateGLState *s, GLenum mode) {
  if (s != nullptr) {
    if (s->shade_model == mode) return;
    s->shade_model = mode;
  }
  gl.ShadeModel(mode);
}

// The mask is applied to both ref and the stored stencil value in the comparison; it does not
// limit which stencil bits are written.
void StateGLStencilFunc(StateGLState *s, GLenum func, GLint ref, GLuint mask) {
  if (s != nullptr) {
    if (s->stencil_func == func && s->stencil_ref == ref && s->stencil_mask == mask) return;
    s->stencil_func = func;
    s->stencil_ref = ref;
    s->stencil_mask = mask;
  }
  gl.StencilFunc(func, ref, mask);
}

void StateGLStencilOp(StateGLState *s, GLenum fail, GLenum zfail, GLenum zpass) {
  if (s != nullptr) {
    if (s->stencil_fail == fail && s->stencil_zfail == zfail && s->stencil_zpass == zpass) return;
    s->stencil_fail = fail;
    s->stencil_zfail = zfail;
    s->stencil_zpass = zpass;
  }
  gl.StencilOp(fail, zfail, zpass);
}

// Only the last target, name and value are remembered. Setting name A, then name B, then A again
// with its first value calls GL three times.
void StateGLTexEnvI(StateGLState *s, GLenum target, GLenum pname, GLint param) {
  if (s != nullptr) {
    if (s->tex_env_target == target && s->tex_env_pname == pname && s->tex_env_param == param)
      return;
    s->tex_env_target = target;
    s->tex_env_pname = pname;
    s->tex_env_param = param;
  }
  gl.TexEnvi(target, pname, param);
}

// Every cached capability in the order of the record's flags.
static const GLenum kStateGLCaps[] = {
    GL_ALPHA_TEST,
    GL_BLEND,
    GL_COLOR_MATERIAL,
    GL_CULL_FACE,
    GL_DEPTH_TEST,
    GL_DITHER,
    GL_FOG,
    GL_LIGHTING,
    GL_LIGHT0,
    GL_LIGHT1,
    GL_LIGHT2,
    GL_LIGHT3,
    GL_LIGHT4,
    GL_LIGHT5,
    GL_LIGHT6,
    GL_LIGHT7,
    GL_LINE_SMOOTH,
    GL_POINT_SMOOTH,
    GL_POLYGON_OFFSET_FILL,
    GL_POLYGON_OFFSET_LINE,
    GL_POLYGON_OFFSET_POINT,
    GL_SCISSOR_TEST,
    GL_STENCIL_TEST,
    GL_TEXTURE_1D,
    GL_TEXTURE_2D,
    GL_TEXTURE_3D,
};

// Reads none of the old contents, so it also serves to fill a record that was never set.
void StateGLResetAll(StateGLState *s) {
  if (s == nullptr) return;
  // Forced because a flag may say off while GL is on. GL_DITHER is on in a new GL context, so that
  // one is really switched off here.
  for (GLenum cap : kStateGLCaps) StateGLDisableF(s, cap, GL_TRUE);

  s->alpha_func = GL_ALWAYS;
  s->alpha_ref = 0.0f;
  gl.AlphaFunc(s->alpha_func, s->alpha_ref);
  // One and zero replace the destination with the source, so turning on GL_BLEND alone changes
  // nothing visible until other factors are set.
  s->blend_src = GL_ONE;
  s->blend_dst = GL_ZERO;
  gl.BlendFunc(s->blend_src, s->blend_dst);
  s->color_material_face = GL_FRONT_AND_BACK;
  s->color_material_mode = GL_AMBIENT_AND_DIFFUSE;
  // GL_COLOR_MATERIAL is already off here, so this call does not make the material take the
  // current color.
  gl.ColorMaterial(s->color_material_face, s->color_material_mode);
  s->depth_func = GL_LESS;
  gl.DepthFunc(s->depth_func);
  s->front_face = GL_CCW;
  gl.FrontFace(s->front_face);
  s->depth_mask = GL_TRUE;
  gl.DepthMask(s->depth_mask);
  s->line_width = 1.0f;
  gl.LineWidth(s->line_width);
  s->point_size = 1.0f;
  gl.PointSize(s->point_size);
  s->polygon_offset_factor = 0.0f;
  s->polygon_offset_units = 0.0f;
  gl.PolygonOffset(s->polygon_offset_factor, s->polygon_offset_units);
  // An empty box lets no pixel through once GL_SCISSOR_TEST is on, so drawing code has to set its
  // own box as well as enable the test.
  s->scissor_x = 0;
  s->scissor_y = 0;
  s->scissor_width = 0;
  s->scissor_height = 0;
  gl.Scissor(s->scissor_x, s->scissor_y, s->scissor_width, s->scissor_height);
  s->shade_model = GL_SMOOTH;
  gl.ShadeModel(s->shade_model);
  s->stencil_func = GL_ALWAYS;
  s->stencil_ref = 0;
  // All bits set, so the whole stencil value takes part in comparisons.
  s->stencil_mask = ~0u;
  gl.StencilFunc(s->stencil_func, s->stencil_ref, s->stencil_mask);
  s->stencil_fail = GL_KEEP;
  s->stencil_zfail = GL_KEEP;
  s->stencil_zpass = GL_KEEP;
  gl.StencilOp(s->stencil_fail, s->stencil_zfail, s->stencil_zpass);
  // Fills the remembered triple too, so a first request for GL_MODULATE after a reset is skipped.
  s->tex_env_target = GL_TEXTURE_ENV;
  s->tex_env_pname = GL_TEXTURE_ENV_MODE;
  s->tex_env_param = GL_MODULATE;
  gl.TexEnvi(s->tex_env_target, s->tex_env_pname, s->tex_env_param);
}
