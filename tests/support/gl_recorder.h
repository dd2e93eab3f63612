// Records the GL calls of the model walk, the X3D interpreter and Text3D as
// readable lines ("Vertex3d(1, 2, 3)") by redirecting their call tables for
// the life of a GLRecording. Texture binds made by the walk show the
// texture's name; heightfield loads show their arguments and options.
#ifndef KOV_TESTS_MODELGL_GL_RECORDER_H
#define KOV_TESTS_MODELGL_GL_RECORDER_H

#include <GL/gl.h>

#include <cstdio>
#include <string>
#include <vector>

#include "models/moxgl.h"
#include "models/x3d.h"

namespace kovtest {

// Captureless lambdas placed in the global tables moxgl_calls and x3d_calls turn each redirected
// call into text, which Log appends to one process-wide vector, so calls through both tables stand
// in the order they were made. The GLRecording constructor empties that vector and installs the
// lambdas; its destructor puts the default tables back. Log, tables and list counter are all
// shared, so only one recording can be alive at a time: a second would empty the first one's log,
// and whichever ended first would stop the recording for both.
inline std::vector<std::string> &GLLog() {
  static std::vector<std::string> log;
  return log;
}

// %g keeps six significant digits and drops trailing zeros, so 1.0 gives "1", 0.5 gives "0.5" and
// 1234567 gives "1.23457e+06". Expected lines in tests must use the same form, for integers too.
inline std::string Num(double v) {
  char buf[64];
  snprintf(buf, sizeof(buf), "%g", v);
  return buf;
}

// One switch serves modes, capabilities, blend factors and material names, so every case value
// must be distinct. GL_ZERO and GL_ONE equal GL_POINTS and GL_LINES: they cannot get cases of
// their own and are logged under those names.
inline std::string EnumName(GLenum e) {
  switch (e) {
    case GL_POINTS: return "GL_POINTS";
    case GL_LINES: return "GL_LINES";
    case GL_LINE_STRIP: return "GL_LINE_STRIP";
    case GL_LINE_LOOP: return "GL_LINE_LOOP";
    case GL_TRIANGLES: return "GL_TRIANGLES";
    case GL_TRIANGLE_STRIP: return "GL_TRIANGLE_STRIP";
    case GL_TRIANGLE_FAN: return "GL_TRIANGLE_FAN";
    case GL_QUADS: return "GL_QUADS";
    case GL_QUAD_STRIP: return "GL_QUAD_STRIP";
    case GL_POLYGON: return "GL_POLYGON";
    case GL_BLEND: return "GL_BLEND";
    case GL_ALPHA_TEST: return "GL_ALPHA_TEST";
    case GL_SRC_ALPHA: return "GL_SRC_ALPHA";
    case GL_ONE_MINUS_SRC_ALPHA: return "GL_ONE_MINUS_SRC_ALPHA";
    case GL_FRONT: return "GL_FRONT";
    case GL_BACK: return "GL_BACK";
    case GL_FRONT_AND_BACK: return "GL_FRONT_AND_BACK";
    case GL_AMBIENT: return "GL_AMBIENT";
    case GL_DIFFUSE: return "GL_DIFFUSE";
    case GL_SPECULAR: return "GL_SPECULAR";
    case GL_SHININESS: return "GL_SHININESS";
    case GL_EMISSION: return "GL_EMISSION";
    case GL_TEXTURE_1D: return "GL_TEXTURE_1D";
    case GL_TEXTURE_2D: return "GL_TEXTURE_2D";
    case GL_TEXTURE_3D: return "GL_TEXTURE_3D";
    case GL_COMPILE: return "GL_COMPILE";
    default: return "0x" + std::to_string(e);
  }
}

// Needs at least one argument, since a range-for over empty braces does not compile. Widening a
// float to double does not show in the text: 0.1f still prints as "0.1".
template <typename... T>
std::string Args(T... v) {
  std::string s;
  for (const std::string &a : {Num(double(v))...}) s += (s.empty() ? "" : ", ") + a;
  return s;
}

inline void Log(const std::string &s) {
  GLLog().push_back(s);
}

// Display list names handed out by the recorded GenLists.
constexpr GLuint RECORDED_FIRST_LIST = 7;

// Redirects the call tables while alive; the log starts empty.
class GLRecording {
 public:
  GLRecording() {
    GLLog().clear();
    // Restarting the counter gives the same list numbers in each recording, whatever ran earlier
    // in the process.
    next_list_ = RECORDED_FIRST_LIST;
    // A reference to the global table itself, so entries not assigned below keep the function they
    // already had.
    MOXGLCalls &m = moxgl_calls;
    m.Begin = [](GLenum mode) { Log("Begin(" + EnumName(mode) + ")"); };
    m.End = [] { Log("End()"); };
    m.Normal3d = [](GLdouble x, GLdouble y, GLdouble z) { Log("Normal3d(" + Args(x, y, z) + ")"); };
    m.TexCoord2d = [](GLdouble s, GLdouble t) { Log("TexCoord2d(" + Args(s, t) + ")"); };
    m.Vertex3d = [](GLdouble x, GLdouble y, GLdouble z) { Log("Vertex3d(" + Args(x, y, z) + ")"); };
    m.PushMatrix = [] { Log("PushMatrix()"); };
    m.PopMatrix = [] { Log("PopMatrix()"); };
    m.Translated = [](GLdouble x, GLdouble y, GLdouble z) {
      Log("Translated(" + Args(x, y, z) + ")");
    };
    m.Rotated = [](GLdouble a, GLdouble x, GLdouble y, GLdouble z) {
      Log("Rotated(" + Args(a, x, y, z) + ")");
    };
    m.Color4d = [](GLdouble r, GLdouble g, GLdouble b, GLdouble a) {
      Log("Color4d(" + Args(r, g, b, a) + ")");
    };
    // Reads four floats whatever pname is, so v must point to at least four.
    m.Materialfv = [](GLenum face, GLenum pname, const GLfloat *v) {
      Log("Materialfv(" + EnumName(face) + ", " + EnumName(pname) + ", " +
          Args(v[0], v[1], v[2], v[3]) + ")");
    };
    m.Materialf = [](GLenum face, GLenum pname, GLfloat v) {
      Log("Materialf(" + EnumName(face) + ", " + EnumName(pname) + ", " + Num(v) + ")");
    };
    m.Enable = [](GLenum cap) { Log("Enable(" + EnumName(cap) + ")"); };
    m.Disable = [](GLenum cap) { Log("Disable(" + EnumName(cap) + ")"); };
    m.BlendFunc = [](GLenum s, GLenum d) {
      Log("BlendFunc(" + EnumName(s) + ", " + EnumName(d) + ")");
    };
    m.TextureSelect = [](const MOXTexture *t) {
      Log(std::string("TextureSelect(") + (t ? (t->name ? t->name : "<unnamed>") : "null") + ")");
    };
    // Opens no file and leaves the output pointers unwritten, so the caller's variables keep their
    // earlier values although 0 is returned. Both path and o are read and must not be null.
    m.HFLoadFromFile = [](const char *path, double xl, double yl, double zl, int *, int *, double *,
                          double *, double **heights, int draw, const MOXHFOptions *o) {
      Log(std::string("HFLoadFromFile(") + path + ", " + Args(xl, yl, zl) + ", heights " +
          (heights ? "kept" : "none") + ", draw " + Num(draw) + ", flags " + Num(o->flags) +
          ", winding " + Num(o->winding) + ", normals " + Num(o->set_normal) + ", texcoords " +
          Num(o->set_texcoord) + ")");
      return 0;
    };

    X3DCalls &x = x3d_calls;
    x.Begin = [](GLenum mode) { Log("Begin(" + EnumName(mode) + ")"); };
    x.End = [] { Log("End()"); };
    x.Normal3f = [](GLfloat a, GLfloat b, GLfloat c) { Log("Normal3f(" + Args(a, b, c) + ")"); };
    x.TexCoord1f = [](GLfloat s) { Log("TexCoord1f(" + Args(s) + ")"); };
    x.TexCoord2f = [](GLfloat s, GLfloat t) { Log("TexCoord2f(" + Args(s, t) + ")"); };
    x.TexCoord3f = [](GLfloat s, GLfloat t, GLfloat r) {
      Log("TexCoord3f(" + Args(s, t, r) + ")");
    };
    x.Vertex3f = [](GLfloat a, GLfloat b, GLfloat c) { Log("Vertex3f(" + Args(a, b, c) + ")"); };
    x.Vertex4f = [](GLfloat a, GLfloat b, GLfloat c, GLfloat d) {
      Log("Vertex4f(" + Args(a, b, c, d) + ")");
    };
    x.Color3f = [](GLfloat r, GLfloat g, GLfloat b) { Log("Color3f(" + Args(r, g, b) + ")"); };
    x.Color4f = [](GLfloat r, GLfloat g, GLfloat b, GLfloat a) {
      Log("Color4f(" + Args(r, g, b, a) + ")");
    };
    x.BindTexture = [](GLenum target, GLuint tex) {
      Log("BindTexture(" + EnumName(target) + ", " + Num(tex) + ")");
    };
    // Hands out consecutive names without calling GL: after a reset, GenLists(1) gives 7,
    // GenLists(3) gives 8 for the lists 8 to 10, and the next call gives 11.
    x.GenLists = [](GLsizei range) {
      Log("GenLists(" + Num(range) + ")");
      const GLuint first = next_list_;
      next_list_ += GLuint(range);
      return first;
    };
    x.NewList = [](GLuint list, GLenum mode) {
      Log("NewList(" + Num(list) + ", " + EnumName(mode) + ")");
    };
    x.EndList = [] { Log("EndList()"); };
  }
  // Restores the defaults, not whatever the tables held before the recording. The log keeps its
  // lines until the next recording starts.
  ~GLRecording() {
    moxgl_calls = MOXGLDefaultCalls();
    x3d_calls = X3DDefaultCalls();
  }
  // A copy's destructor would end the redirection while the original was still alive.
  GLRecording(const GLRecording &) = delete;
  GLRecording &operator=(const GLRecording &) = delete;

  // Refers to the live log, so later calls show up in it; copy it to compare two stages.
  const std::vector<std::string> &Calls() const { return GLLog(); }
  // Leaves next_list_ alone, so list numbers go on counting after a clear.
  void Clear() { GLLog().clear(); }

 private:
  // Static so that the GenLists lambda can reach it without a capture.
  static inline GLuint next_list_ = RECORDED_FIRST_LIST;
};

}  // namespace kovtest

#endif
