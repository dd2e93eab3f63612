// GLDispatch: the one table every OpenGL and GLU call of the program goes
// through (GLX calls stay direct).
//
// Each member is named after its GL function without the "gl" (or "glu")
// prefix and has that function's exact type; `gl` starts out pointing at the
// real libGL and libGLU functions, so `gl.Begin(GL_TRIANGLES)` is glBegin.
// Tests swap single members to record calls and put the whole table back
// afterwards. Calls nothing but libGL and libGLU.
#ifndef KOV_GW_GLDISPATCH_H
#define KOV_GW_GLDISPATCH_H

#include <GL/gl.h>
#include <GL/glu.h>

struct GLDispatch {
  // Immediate-mode groups: begin/end and what goes between them.
  decltype(&glBegin) Begin;
  decltype(&glEnd) End;
  decltype(&glVertex2d) Vertex2d;
  decltype(&glVertex2f) Vertex2f;
  decltype(&glVertex2i) Vertex2i;
  decltype(&glVertex3d) Vertex3d;
  decltype(&glVertex3f) Vertex3f;
  decltype(&glVertex4f) Vertex4f;
  decltype(&glNormal3d) Normal3d;
  decltype(&glNormal3f) Normal3f;
  decltype(&glTexCoord1f) TexCoord1f;
  decltype(&glTexCoord2d) TexCoord2d;
  decltype(&glTexCoord2f) TexCoord2f;
  decltype(&glTexCoord3f) TexCoord3f;

  // Colours and materials.
  decltype(&glColor3f) Color3f;
  decltype(&glColor4d) Color4d;
  decltype(&glColor4f) Color4f;
  decltype(&glMaterialf) Materialf;
  decltype(&glMaterialfv) Materialfv;

  // Matrices, viewport and projections.
  decltype(&glMatrixMode) MatrixMode;
  decltype(&glLoadIdentity) LoadIdentity;
  decltype(&glPushMatrix) PushMatrix;
  decltype(&glPopMatrix) PopMatrix;
  decltype(&glTranslated) Translated;
  decltype(&glTranslatef) Translatef;
  decltype(&glRotated) Rotated;
  decltype(&glRotatef) Rotatef;
  decltype(&glOrtho) Ortho;
  decltype(&glViewport) Viewport;
  decltype(&gluOrtho2D) Ortho2D;          // GLU
  decltype(&gluPerspective) Perspective;  // GLU
  decltype(&gluLookAt) LookAt;            // GLU

  // Capabilities and fixed-function state (normally set through the state
  // cache, gw/stategl.h).
  decltype(&glEnable) Enable;
  decltype(&glDisable) Disable;
  decltype(&glAlphaFunc) AlphaFunc;
  decltype(&glBlendFunc) BlendFunc;
  decltype(&glColorMaterial) ColorMaterial;
  decltype(&glDepthFunc) DepthFunc;
  decltype(&glDepthMask) DepthMask;
  decltype(&glFrontFace) FrontFace;
  decltype(&glLineWidth) LineWidth;
  decltype(&glPointSize) PointSize;
  decltype(&glPolygonOffset) PolygonOffset;
  decltype(&glScissor) Scissor;
  decltype(&glShadeModel) ShadeModel;
  decltype(&glStencilFunc) StencilFunc;
  decltype(&glStencilOp) StencilOp;
  decltype(&glTexEnvi) TexEnvi;
  decltype(&glHint) Hint;

  // Fog and lights.
  decltype(&glFogf) Fogf;
  decltype(&glFogi) Fogi;
  decltype(&glFogfv) Fogfv;
  decltype(&glLightf) Lightf;
  decltype(&glLightfv) Lightfv;
  decltype(&glLightModelfv) LightModelfv;
  decltype(&glPushClientAttrib) PushClientAttrib;
  decltype(&glPopClientAttrib) PopClientAttrib;

  // Frame buffer.
  decltype(&glClearColor) ClearColor;
  decltype(&glClearDepth) ClearDepth;
  decltype(&glClear) Clear;
  decltype(&glFinish) Finish;
  decltype(&glFlush) Flush;
  decltype(&glClearStencil) ClearStencil;

  // Textures.
  decltype(&glGenTextures) GenTextures;
  decltype(&glDeleteTextures) DeleteTextures;
  decltype(&glBindTexture) BindTexture;
  decltype(&glPrioritizeTextures) PrioritizeTextures;
  decltype(&glTexParameteri) TexParameteri;
  decltype(&glTexImage1D) TexImage1D;
  decltype(&glTexImage2D) TexImage2D;
  decltype(&glCopyTexSubImage2D) CopyTexSubImage2D;
  decltype(&gluBuild2DMipmaps) Build2DMipmaps;  // GLU
  decltype(&gluScaleImage) ScaleImage;          // GLU

  // Pixel transfer, raster position and bitmaps.
  decltype(&glPixelStorei) PixelStorei;
  decltype(&glPixelZoom) PixelZoom;
  decltype(&glReadBuffer) ReadBuffer;
  decltype(&glReadPixels) ReadPixels;
  decltype(&glDrawPixels) DrawPixels;
  decltype(&glRasterPos2i) RasterPos2i;
  decltype(&glRasterPos2f) RasterPos2f;
  decltype(&glBitmap) Bitmap;

  // Display lists.
  decltype(&glGenLists) GenLists;
  decltype(&glNewList) NewList;
  decltype(&glEndList) EndList;
  decltype(&glCallList) CallList;
  decltype(&glDeleteLists) DeleteLists;

  // Selection mode.
  decltype(&glSelectBuffer) SelectBuffer;
  decltype(&glRenderMode) RenderMode;
  decltype(&glInitNames) InitNames;
  decltype(&glPushName) PushName;
  decltype(&glLoadName) LoadName;

  // Feedback mode and the attribute stack.
  decltype(&glFeedbackBuffer) FeedbackBuffer;
  decltype(&glPushAttrib) PushAttrib;
  decltype(&glPopAttrib) PopAttrib;

  // Queries and errors.
  decltype(&glGetIntegerv) GetIntegerv;
  decltype(&glGetFloatv) GetFloatv;
  decltype(&glGetDoublev) GetDoublev;
  decltype(&glGetString) GetString;
  decltype(&glGetError) GetError;
  decltype(&gluErrorString) ErrorString;  // GLU
};

// The table the program calls through; starts at the real functions.
extern GLDispatch gl;

// The real functions, for putting the table back.
GLDispatch GLDispatchDefault();

#endif
