// Cache of the OpenGL fixed-function state the drawing code changes most.
//
// Every drawing module enables, disables and sets these states through the
// cache so that a capability already on is not enabled again and a function
// that already holds its values is not called again. The cache never reads GL
// state back: GL calls made around it leave it wrong until the next forced call
// or StateGLResetAll. One cache lives inside the display record (state_gl).
#ifndef KOV_GW_STATEGL_H
#define KOV_GW_STATEGL_H

#include <GL/gl.h>

struct StateGLState {
  // Capability flags, 0 or 1.
  GLboolean alpha_test, blend, color_material, cull_face, depth_test, dither, fog, lighting;
  GLboolean light0, light1, light2, light3, light4, light5, light6, light7;
  GLboolean line_smooth, point_smooth;
  GLboolean polygon_offset_fill, polygon_offset_line, polygon_offset_point;
  GLboolean scissor_test, stencil_test;
  GLboolean texture_1d, texture_2d, texture_3d;

  GLenum alpha_func;
  GLfloat alpha_ref;
  GLenum blend_src, blend_dst;
  GLenum color_material_face, color_material_mode;
  GLenum depth_func;
  GLboolean depth_mask;
  GLenum front_face;
  GLfloat line_width, point_size;
  GLfloat polygon_offset_factor, polygon_offset_units;
  GLint scissor_x, scissor_y, scissor_width, scissor_height;
  GLenum shade_model;
  GLenum stencil_func;
  GLint stencil_ref;
  GLuint stencil_mask;
  GLenum stencil_fail, stencil_zfail, stencil_zpass;
  GLenum tex_env_target, tex_env_pname;
  GLint tex_env_param;
};

// Enable/disable a cached capability; the F forms call GL even when the
// cache already agrees if force is non-zero. A null cache does nothing.
void StateGLEnable(StateGLState *s, GLenum cap);
void StateGLEnableF(StateGLState *s, GLenum cap, GLboolean force);
void StateGLDisable(StateGLState *s, GLenum cap);
void StateGLDisableF(StateGLState *s, GLenum cap, GLboolean force);

// Value setters: no GL call when every argument equals the cached value. A
// null cache makes the GL call every time.
void StateGLAlphaFunc(StateGLState *s, GLenum func, GLclampf ref);
void StateGLBlendFunc(StateGLState *s, GLenum sfactor, GLenum dfactor);
void StateGLColorMaterial(StateGLState *s, GLenum face, GLenum mode);
void StateGLDepthFunc(StateGLState *s, GLenum func);
void StateGLDepthMask(StateGLState *s, GLboolean flag);
void StateGLFrontFace(StateGLState *s, GLenum mode);
void StateGLLineWidth(StateGLState *s, GLfloat width);
void StateGLPointSize(StateGLState *s, GLfloat size);
void StateGLPolygonOffset(StateGLState *s, GLfloat factor, GLfloat units);
void StateGLScissor(StateGLState *s, GLint x, GLint y, GLsizei width, GLsizei height);
void StateGLShadeModel(StateGLState *s, GLenum mode);
void StateGLStencilFunc(StateGLState *s, GLenum func, GLint ref, GLuint mask);
void StateGLStencilOp(StateGLState *s, GLenum fail, GLenum zfail, GLenum zpass);
void StateGLTexEnvI(StateGLState *s, GLenum target, GLenum pname, GLint param);

// Forces GL and the cache to the reset values (every capability off, GL's
// initial function values).
void StateGLResetAll(StateGLState *s);

#endif
