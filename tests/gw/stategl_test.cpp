// The GL state cache, observed through a recording stand-in for GL: which
// calls reach GL, and with which values.
#include "gw/stategl.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "gw/gldispatch.h"
#include "tests/support/gl_dispatch_guard.h"

#ifndef GL_TEXTURE_3D
// OpenGL 1.2 introduced this value, so a gl.h limited to 1.1 does not define it.
#define GL_TEXTURE_3D 0x806F
#endif

namespace {

// Global because GL entry points are plain functions with no user pointer through which a recorder
// could find its test. SetUp empties it before each fixture test.
std::vector<std::string> g_calls;

// "Name(arg,arg,...)": how a call is recorded and how tests spell one.
template <typename... A>
std::string Call(const char *name, A... args) {
  // Recorders and expectations both build their text here, so they match only if their arguments
  // stream alike. Call("Scissor", 1, 2, 30, 40) gives "Scissor(1,2,30,40)", 1.0f prints as 1, and
  // GL constants appear as decimal numbers.
  std::ostringstream os;
  os << name << "(";
  const char *sep = "";
  ((os << sep << args, sep = ","), ...);
  os << ")";
  return os.str();
}

template <typename... A>
void Record(const char *name, A... args) {
  g_calls.push_back(Call(name, args...));
}

// Each recorder has the signature of the gl entry it replaces and calls nothing in the GL library,
// so the fixture's tests need no context.
void RecEnable(GLenum c) {
  Record("Enable", c);
}
void RecDisable(GLenum c) {
  Record("Disable", c);
}
void RecAlphaFunc(GLenum f, GLclampf r) {
  Record("AlphaFunc", f, r);
}
void RecBlendFunc(GLenum s, GLenum d) {
  Record("BlendFunc", s, d);
}
void RecColorMaterial(GLenum f, GLenum m) {
  Record("ColorMaterial", f, m);
}
void RecDepthFunc(GLenum f) {
  Record("DepthFunc", f);
}
// GLboolean is an unsigned char, which a stream would write as a raw character. As an int, GL_TRUE
// becomes 1, the form the reset test expects.
void RecDepthMask(GLboolean f) {
  Record("DepthMask", static_cast<int>(f));
}
void RecFrontFace(GLenum m) {
  Record("FrontFace", m);
}
void RecLineWidth(GLfloat w) {
  Record("LineWidth", w);
}
void RecPointSize(GLfloat s) {
  Record("PointSize", s);
}
void RecPolygonOffset(GLfloat f, GLfloat u) {
  Record("PolygonOffset", f, u);
}
void RecScissor(GLint x, GLint y, GLsizei w, GLsizei h) {
  Record("Scissor", x, y, w, h);
}
void RecShadeModel(GLenum m) {
  Record("ShadeModel", m);
}
// The mask stays unsigned, so all bits set is recorded as 4294967295 and not as -1.
void RecStencilFunc(GLenum f, GLint r, GLuint m) {
  Record("StencilFunc", f, r, m);
}
void RecStencilOp(GLenum a, GLenum b, GLenum c) {
  Record("StencilOp", a, b, c);
}
void RecTexEnvi(GLenum t, GLenum p, GLint v) {
  Record("TexEnvi", t, p, v);
}

// Tests drive the cache with s_ and read the effect from g_calls. guard_ is a member so that it
// exists before SetUp overwrites the entries of gl and is destroyed even after a failed test.
class StateGLTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gl.Enable = RecEnable;
    gl.Disable = RecDisable;
    gl.AlphaFunc = RecAlphaFunc;
    gl.BlendFunc = RecBlendFunc;
    gl.ColorMaterial = RecColorMaterial;
    gl.DepthFunc = RecDepthFunc;
    gl.DepthMask = RecDepthMask;
    gl.FrontFace = RecFrontFace;
    gl.LineWidth = RecLineWidth;
    gl.PointSize = RecPointSize;
    gl.PolygonOffset = RecPolygonOffset;
    gl.Scissor = RecScissor;
    gl.ShadeModel = RecShadeModel;
    gl.StencilFunc = RecStencilFunc;
    gl.StencilOp = RecStencilOp;
    gl.TexEnvi = RecTexEnvi;
    s_ = StateGLState{};
    g_calls.clear();
  }

  kovtest::GLDispatchGuard guard_;  // puts the real functions back after each test
  StateGLState s_;
};

// The 26 cached capabilities in the order of the record.
const GLenum kCaps[] = {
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

// Four calls must leave two records: the first enable changes the flag, the second is skipped, and
// the disables go the same way. s_ carries over between passes, each of which ends with its
// capability off.
TEST_F(StateGLTest, EveryCachedCapabilitySkipsRedundantEnablesAndDisables) {
  for (GLenum cap : kCaps) {
    SCOPED_TRACE(cap);
    g_calls.clear();
    StateGLEnable(&s_, cap);
    StateGLEnable(&s_, cap);
    StateGLDisable(&s_, cap);
    StateGLDisable(&s_, cap);
    EXPECT_EQ(g_calls, (std::vector<std::string>{Call("Enable", cap), Call("Disable", cap)}));
  }
}

// Would catch flags that share storage or are mixed up: with light3 set, light2 and light4 on
// either side must stay 0, and enabling light2 afterwards must still reach GL.
TEST_F(StateGLTest, CapabilityFlagsAreSeparate) {
  StateGLEnable(&s_, GL_BLEND);
  StateGLEnable(&s_, GL_LIGHT3);
  EXPECT_EQ(s_.blend, 1);
  EXPECT_EQ(s_.light3, 1);
  EXPECT_EQ(s_.light2, 0);
  EXPECT_EQ(s_.light4, 0);
  EXPECT_EQ(s_.alpha_test, 0);
  g_calls.clear();
  StateGLEnable(&s_, GL_LIGHT2);  // a neighbour is not already on
  EXPECT_EQ(g_calls, std::vector<std::string>{Call("Enable", GL_LIGHT2)});
}

// Six calls leave four records. The unforced enable is skipped because the forced ones before it
// updated the cache as well, and the unforced disable likewise.
TEST_F(StateGLTest, ForcingFormsAlwaysCallGL) {
  StateGLEnableF(&s_, GL_BLEND, GL_TRUE);
  StateGLEnableF(&s_, GL_BLEND, GL_TRUE);
  StateGLEnableF(&s_, GL_BLEND, GL_FALSE);  // not forced: already on
  StateGLDisableF(&s_, GL_BLEND, GL_TRUE);
  StateGLDisableF(&s_, GL_BLEND, GL_TRUE);
  StateGLDisableF(&s_, GL_BLEND, GL_FALSE);
  EXPECT_EQ(g_calls,
            (std::vector<std::string>{Call("Enable", GL_BLEND), Call("Enable", GL_BLEND),
                                      Call("Disable", GL_BLEND), Call("Disable", GL_BLEND)}));
  EXPECT_EQ(s_.blend, 0);
}

// Forcing does not get an unknown capability through: the disable passes GL_TRUE and is still only
// reported on standard error.
TEST_F(StateGLTest, UncachedCapabilityIsReportedAndNotPassedOn) {
  testing::internal::CaptureStderr();
  StateGLEnable(&s_, GL_NORMALIZE);
  StateGLDisableF(&s_, GL_NORMALIZE, GL_TRUE);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_TRUE(g_calls.empty());
  char expected[160];
  snprintf(expected, sizeof(expected),
           "Cannot glEnable() unsupported cap %i.\nCannot glDisable() unsupported cap %i.\n",
           GL_NORMALIZE, GL_NORMALIZE);
  EXPECT_EQ(err, expected);
}

// Without a cache these calls do nothing, unlike the value setters, which then call GL each time.
// A null reset therefore must not fall through to those setters.
TEST_F(StateGLTest, NullCacheIgnoredByEnableAndDisable) {
  StateGLEnable(nullptr, GL_BLEND);
  StateGLDisableF(nullptr, GL_BLEND, GL_TRUE);
  StateGLResetAll(nullptr);
  EXPECT_TRUE(g_calls.empty());
}

// Each value setter: a call with new values reaches GL once, a repeat with the
// same values does not, a change in any one argument does, and with no cache
// every call does.
struct SetterCase {
  // Must be the name the recorder writes, since the test checks it as a prefix: TexEnvi, although
  // the setter is StateGLTexEnvI.
  const char *name;
  void (*set_a)(StateGLState *);  // the first values
  void (*set_b)(StateGLState *);  // the same but one argument changed
  int calls_without_cache;        // set_a twice with no cache
};

// A new row needs first values that differ from a fresh cache, or the first call could be skipped
// as redundant and the counts would be off; DepthMask, for one, starts with GL_TRUE.
const SetterCase kSetterCases[] = {
    {"AlphaFunc", [](StateGLState *s) { StateGLAlphaFunc(s, GL_GREATER, 0.5f); },
     [](StateGLState *s) { StateGLAlphaFunc(s, GL_GREATER, 0.25f); }, 2},
    {"BlendFunc",
     [](StateGLState *s) { StateGLBlendFunc(s, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA); },
     [](StateGLState *s) { StateGLBlendFunc(s, GL_SRC_ALPHA, GL_ONE); }, 2},
    {"ColorMaterial", [](StateGLState *s) { StateGLColorMaterial(s, GL_FRONT, GL_DIFFUSE); },
     [](StateGLState *s) { StateGLColorMaterial(s, GL_BACK, GL_DIFFUSE); }, 2},
    {"DepthFunc", [](StateGLState *s) { StateGLDepthFunc(s, GL_LEQUAL); },
     [](StateGLState *s) { StateGLDepthFunc(s, GL_GEQUAL); }, 2},
    {"DepthMask", [](StateGLState *s) { StateGLDepthMask(s, GL_TRUE); },
     [](StateGLState *s) { StateGLDepthMask(s, GL_FALSE); }, 2},
    {"FrontFace", [](StateGLState *s) { StateGLFrontFace(s, GL_CW); },
     [](StateGLState *s) { StateGLFrontFace(s, GL_CCW); }, 2},
    {"LineWidth", [](StateGLState *s) { StateGLLineWidth(s, 2.0f); },
     [](StateGLState *s) { StateGLLineWidth(s, 2.5f); }, 2},
    {"PointSize", [](StateGLState *s) { StateGLPointSize(s, 3.0f); },
     [](StateGLState *s) { StateGLPointSize(s, 4.0f); }, 2},
    {"PolygonOffset", [](StateGLState *s) { StateGLPolygonOffset(s, 1.0f, 2.0f); },
     [](StateGLState *s) { StateGLPolygonOffset(s, 1.0f, 3.0f); }, 2},
    {"Scissor", [](StateGLState *s) { StateGLScissor(s, 1, 2, 30, 40); },
     [](StateGLState *s) { StateGLScissor(s, 1, 2, 30, 41); }, 2},
    {"ShadeModel", [](StateGLState *s) { StateGLShadeModel(s, GL_FLAT); },
     [](StateGLState *s) { StateGLShadeModel(s, GL_SMOOTH); }, 2},
    {"StencilFunc", [](StateGLState *s) { StateGLStencilFunc(s, GL_EQUAL, 1, 0xff); },
     [](StateGLState *s) { StateGLStencilFunc(s, GL_EQUAL, 1, 0x0f); }, 2},
    {"StencilOp", [](StateGLState *s) { StateGLStencilOp(s, GL_KEEP, GL_INCR, GL_REPLACE); },
     [](StateGLState *s) { StateGLStencilOp(s, GL_ZERO, GL_INCR, GL_REPLACE); }, 2},
    {"TexEnvi",
     [](StateGLState *s) { StateGLTexEnvI(s, GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_DECAL); },
     [](StateGLState *s) { StateGLTexEnvI(s, GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE); },
     2},
};

TEST_F(StateGLTest, ValueSettersCallGLOnlyOnChange) {
  for (const SetterCase &c : kSetterCases) {
    SCOPED_TRACE(c.name);
    s_ = StateGLState{};
    g_calls.clear();
    c.set_a(&s_);
    c.set_a(&s_);
    EXPECT_EQ(g_calls.size(), 1u) << "first values once, repeat skipped";
    c.set_b(&s_);
    c.set_b(&s_);
    EXPECT_EQ(g_calls.size(), 2u) << "one changed argument makes one call";
    // Going back to the first values must call again: the cache holds the latest values, not every
    // value seen.
    c.set_a(&s_);
    EXPECT_EQ(g_calls.size(), 3u);
    for (const std::string &call : g_calls) EXPECT_EQ(call.rfind(c.name, 0), 0u) << call;

    g_calls.clear();
    c.set_a(nullptr);
    c.set_a(nullptr);
    EXPECT_EQ(static_cast<int>(g_calls.size()), c.calls_without_cache) << "no cache: every call";
  }
}

// Checks both ends, the arguments as GL receives them and as the cache stores them. A setter that
// stored something other than what it passed on would misjudge later calls as redundant or new.
TEST_F(StateGLTest, ValueSettersPassTheirArguments) {
  StateGLAlphaFunc(&s_, GL_GREATER, 0.5f);
  StateGLScissor(&s_, 1, 2, 30, 40);
  StateGLStencilFunc(&s_, GL_EQUAL, 3, 0xf0);
  EXPECT_EQ(g_calls, (std::vector<std::string>{Call("AlphaFunc", GL_GREATER, 0.5f),
                                               Call("Scissor", 1, 2, 30, 40),
                                               Call("StencilFunc", GL_EQUAL, 3, 0xf0u)}));
  EXPECT_EQ(s_.alpha_func, static_cast<GLenum>(GL_GREATER));
  EXPECT_EQ(s_.alpha_ref, 0.5f);
  EXPECT_EQ(s_.scissor_height, 40);
  EXPECT_EQ(s_.stencil_mask, 0xf0u);
}

// The cache holds one target, name and value for this call. Alternating two names makes each call
// differ from the one before, so all 3 x 2 = 6 reach GL, though the same pairs recur.
TEST_F(StateGLTest, TexEnvRemembersOnlyTheLastCall) {
  for (int i = 0; i < 3; i++) {
    StateGLTexEnvI(&s_, GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    StateGLTexEnvI(&s_, GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_MODULATE);
  }
  EXPECT_EQ(g_calls.size(), 6u);
}

TEST_F(StateGLTest, ResetAllForcesEveryStateInOrder) {
  // Start from a cache that already claims the reset values: the reset must
  // still make every call.
  StateGLResetAll(&s_);
  g_calls.clear();
  StateGLResetAll(&s_);

  // The order is part of the check: 26 disables in the order of kCaps, then 14 value calls, 40 in
  // all. GL_DITHER is among the disables, though OpenGL starts with it on.
  std::vector<std::string> expected;
  for (GLenum cap : kCaps) expected.push_back(Call("Disable", cap));
  expected.push_back(Call("AlphaFunc", GL_ALWAYS, 0.0f));
  expected.push_back(Call("BlendFunc", GL_ONE, GL_ZERO));
  expected.push_back(Call("ColorMaterial", GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE));
  expected.push_back(Call("DepthFunc", GL_LESS));
  expected.push_back(Call("FrontFace", GL_CCW));
  expected.push_back(Call("DepthMask", 1));
  expected.push_back(Call("LineWidth", 1.0f));
  expected.push_back(Call("PointSize", 1.0f));
  expected.push_back(Call("PolygonOffset", 0.0f, 0.0f));
  expected.push_back(Call("Scissor", 0, 0, 0, 0));
  expected.push_back(Call("ShadeModel", GL_SMOOTH));
  expected.push_back(Call("StencilFunc", GL_ALWAYS, 0, 0xffffffffu));
  expected.push_back(Call("StencilOp", GL_KEEP, GL_KEEP, GL_KEEP));
  expected.push_back(Call("TexEnvi", GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE));
  EXPECT_EQ(g_calls, expected);
}

// Fog and the depth mask are first moved off their reset values, so the reset must write the cache
// as well as call GL. The calls after it are then skipped, and only the final enable of fog gets
// through.
TEST_F(StateGLTest, AfterResetTheResetValuesAreRedundant) {
  StateGLEnable(&s_, GL_FOG);
  StateGLDepthMask(&s_, GL_FALSE);
  StateGLResetAll(&s_);
  EXPECT_EQ(s_.fog, 0);
  g_calls.clear();
  StateGLDepthMask(&s_, GL_TRUE);
  StateGLShadeModel(&s_, GL_SMOOTH);
  StateGLStencilFunc(&s_, GL_ALWAYS, 0, ~0u);
  StateGLTexEnvI(&s_, GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  StateGLDisable(&s_, GL_FOG);
  EXPECT_TRUE(g_calls.empty());
  StateGLEnable(&s_, GL_FOG);
  EXPECT_EQ(g_calls, std::vector<std::string>{Call("Enable", GL_FOG)});
}

// A plain TEST, since the fixture would have put recorders in place. It also relies on guard_
// having restored gl after earlier tests in the same process. Three entries are sampled.
TEST(StateGLProduction, CallsPointAtLibGL) {
  EXPECT_EQ(gl.Enable, &glEnable);
  EXPECT_EQ(gl.TexEnvi, &glTexEnvi);
  EXPECT_EQ(gl.StencilOp, &glStencilOp);
}

}  // namespace
