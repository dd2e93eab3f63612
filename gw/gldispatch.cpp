// The GL dispatch table, filled with the real libGL and libGLU functions.
#include "gw/gldispatch.h"

namespace {

// Constant so that `gl` is filled before any other static initialiser runs.
constexpr GLDispatch RealGL() {
  // The empty braces set every member to null, so a member added to GLDispatch but not assigned
  // below still compiles and stays null until something calls through it.
  GLDispatch d{};
  // Members are assigned by name, so their order in the struct does not matter, and a function
  // whose type differs from its member's is rejected by the compiler.
  d.Begin = glBegin;
  d.End = glEnd;
  d.Vertex2d = glVertex2d;
  d.Vertex2f = glVertex2f;
  d.Vertex2i = glVertex2i;
  d.Vertex3d = glVertex3d;
  d.Vertex3f = glVertex3f;
  d.Vertex4f = glVertex4f;
  d.Normal3d = glNormal3d;
  d.Normal3f = glNormal3f;
  d.TexCoord1f = glTexCoord1f;
  d.TexCoord2d = glTexCoord2d;
  d.TexCoord2f = glTexCoord2f;
  d.TexCoord3f = glTexCoord3f;
  d.Color3f = glColor3f;
  d.Color4d = glColor4d;
  d.Color4f = glColor4f;
  d.Materialf = glMaterialf;
  d.Materialfv = glMaterialfv;
  d.MatrixMode = glMatrixMode;
  d.LoadIdentity = glLoadIdentity;
  d.PushMatrix = glPushMatrix;
  d.PopMatrix = glPopMatrix;
  d.Translated = glTranslated;
  d.Translatef = glTranslatef;
  d.Rotated = glRotated;
  d.Rotatef = glRotatef;
  d.Ortho = glOrtho;
  d.Viewport = glViewport;
  // GLU functions reach libGL themselves, not through this table, so a replaced matrix member does
  // not see the matrix work done inside these three.
  d.Ortho2D = gluOrtho2D;
  d.Perspective = gluPerspective;
  d.LookAt = gluLookAt;
  d.Enable = glEnable;
  d.Disable = glDisable;
  d.AlphaFunc = glAlphaFunc;
  d.BlendFunc = glBlendFunc;
  d.ColorMaterial = glColorMaterial;
  d.DepthFunc = glDepthFunc;
  d.DepthMask = glDepthMask;
  d.FrontFace = glFrontFace;
  d.LineWidth = glLineWidth;
  d.PointSize = glPointSize;
  d.PolygonOffset = glPolygonOffset;
  d.Scissor = glScissor;
  d.ShadeModel = glShadeModel;
  d.StencilFunc = glStencilFunc;
  d.StencilOp = glStencilOp;
  d.TexEnvi = glTexEnvi;
  d.Hint = glHint;
  d.Fogf = glFogf;
  d.Fogi = glFogi;
  d.Fogfv = glFogfv;
  d.Lightf = glLightf;
  d.Lightfv = glLightfv;
  d.LightModelfv = glLightModelfv;
  d.PushClientAttrib = glPushClientAttrib;
  d.PopClientAttrib = glPopClientAttrib;
  d.ClearColor = glClearColor;
  d.ClearDepth = glClearDepth;
  d.Clear = glClear;
  d.Finish = glFinish;
  d.Flush = glFlush;
  d.ClearStencil = glClearStencil;
  d.SelectBuffer = glSelectBuffer;
  d.RenderMode = glRenderMode;
  d.InitNames = glInitNames;
  d.PushName = glPushName;
  d.LoadName = glLoadName;
  d.FeedbackBuffer = glFeedbackBuffer;
  d.PushAttrib = glPushAttrib;
  d.PopAttrib = glPopAttrib;
  d.GenTextures = glGenTextures;
  d.DeleteTextures = glDeleteTextures;
  d.BindTexture = glBindTexture;
  d.PrioritizeTextures = glPrioritizeTextures;
  d.TexParameteri = glTexParameteri;
  d.TexImage1D = glTexImage1D;
  d.TexImage2D = glTexImage2D;
  d.CopyTexSubImage2D = glCopyTexSubImage2D;
  // Its texture uploads happen inside GLU, so a replacement TexImage2D does not record them.
  d.Build2DMipmaps = gluBuild2DMipmaps;
  d.ScaleImage = gluScaleImage;
  d.PixelStorei = glPixelStorei;
  d.PixelZoom = glPixelZoom;
  d.ReadBuffer = glReadBuffer;
  d.ReadPixels = glReadPixels;
  d.DrawPixels = glDrawPixels;
  d.RasterPos2i = glRasterPos2i;
  d.RasterPos2f = glRasterPos2f;
  d.Bitmap = glBitmap;
  d.GenLists = glGenLists;
  d.NewList = glNewList;
  d.EndList = glEndList;
  d.CallList = glCallList;
  d.DeleteLists = glDeleteLists;
  d.GetIntegerv = glGetIntegerv;
  d.GetFloatv = glGetFloatv;
  d.GetDoublev = glGetDoublev;
  d.GetString = glGetString;
  d.GetError = glGetError;
  d.ErrorString = gluErrorString;
  return d;
}

}  // namespace

// Writable, so a swapped member takes effect for every later call through the table. If RealGL
// stopped being a constant expression, this could become run-time initialisation, whose order
// across source files is not fixed.
GLDispatch gl = RealGL();

// Builds a fresh table without reading or changing gl: after gl.Begin is replaced, the result
// still holds glBegin, and the caller must assign it to gl to undo the swap.
GLDispatch GLDispatchDefault() {
  return RealGL();
}
