// The compiler of object models: GL calls recorded through the GL dispatch
// table (compiler and GL state cache alike), statistics, heightfield primitives, and
// one list compiled for real and read back through GL feedback.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "gw/stategl.h"
#include "models/mox.h"
#include "tests/support/objfiles_fixture.h"
#include "world/compile.h"
#include "world/object.h"
#include "world/visual.h"

namespace {

using objfiles::GLRecorder;
using objfiles::World;

// Models read from MOX text.
class Models {
 public:
  explicit Models(const std::string &text) {
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines_.push_back(line);
    std::vector<const char *> ptrs;
    // The pointers are taken once all lines are stored, because growing the vector may move the
    // strings and leave earlier pointers dangling.
    for (const std::string &l : lines_) ptrs.push_back(l.c_str());
    // No line count is passed, so the null entry marks the end of the text.
    ptrs.push_back(nullptr);
    MOXLoadModel(ptrs.data(), nullptr, &items_, &total_items_, &models_, &total_models_, nullptr,
                 nullptr);
  }
  // The loader filled these lists for this object, which must free both. Do not copy a Models, as
  // the copy would free the same lists again.
  ~Models() {
    MOXMHListDeleteAll(&items_, &total_items_);
    MOXModelListDeleteAll(&models_, &total_models_);
  }
  // The result is null when the text held no model. Compile reads through it at once, so its text
  // must contain at least one.
  MOXModel *first() { return total_models_ > 0 ? models_[0] : nullptr; }

 private:
  std::vector<std::string> lines_;
  MOXMHItem **items_ = nullptr;
  MOXModel **models_ = nullptr;
  int total_items_ = 0, total_models_ = 0;
};

// Compiles the first model of text with the recorder on; the calls.
struct Compiled {
  std::vector<std::string> calls;
  std::string err;
  KOVVisualModel vm{};
};

// The model is parsed before the recorder starts and is freed on return, so the result keeps only
// the calls, the error text and the visual model's figures. A nonzero ir asks for the infrared
// pass, and obj is the object that a heightfield belongs to.
Compiled Compile(World &w, const std::string &text, int ir = 0, KOVObject *obj = nullptr) {
  Models m(text);
  Compiled c;
  GLRecorder rec;
  c.err = objfiles::CaptureStderr([&] {
    KOVObjLoadProcessVisualModel(w.core, 0, obj, &c.vm, m.first()->primitive,
                                 m.first()->total_primitives, ir, "/data/heli.obj");
  });
  c.calls = rec.calls();
  return c;
}

// Turns literals into strings so that a whole call sequence can be compared at once. The
// parentheses of the call also keep the commas of the list from splitting the arguments of the
// test macro.
std::vector<std::string> V(std::initializer_list<const char *> l) {
  return {l.begin(), l.end()};
}

TEST(Compile, FixedPrimitivesOfOneKindShareABeginAndVerticesGoLastToFirst) {
  World w;
  const Compiled c = Compile(w,
                             "begin_model standard\n"
                             "begin_triangles\n"
                             "1 2 3\n4 5 6\n7 8 9\n"  // P, Q, R
                             "0 0 0\n1 0 0\n0 1 0\n"
                             "end_triangles\n"
                             "begin_triangle_strip\n0 0 1\n0 0 2\n0 0 3\nend_triangle_strip\n"
                             "end_model\n");
  // A point (x, y, z) is issued as (x, z, -y), so 7 8 9 becomes 7 9 -8, and a zero y shows up as
  // -0. The two triangles share one Begin, each with its vertices reversed.
  EXPECT_EQ(c.calls, V({"Texture none", "Begin TRIANGLES",
                        // no normals given: the first normal (0, 0, 0) is issued
                        "Normal 0 0 -0", "Vertex 7 9 -8", "Normal 0 0 -0", "Vertex 4 6 -5",
                        "Normal 0 0 -0", "Vertex 1 3 -2", "Normal 0 0 -0", "Vertex 0 0 -1",
                        "Normal 0 0 -0", "Vertex 1 0 -0", "Normal 0 0 -0", "Vertex 0 0 -0", "End",
                        // the last normal again before another mode
                        "Normal 0 0 -0", "Begin TRIANGLE_STRIP", "Normal 0 0 -0", "Vertex 0 3 -0",
                        "Normal 0 0 -0", "Vertex 0 2 -0", "Normal 0 0 -0", "Vertex 0 1 -0", "End",
                        "EndList"}));
  EXPECT_EQ(c.err, "");
  EXPECT_EQ(c.vm.load_state, KOVVisualModelLoadStateReady);
  // Two triangles and one strip: triangles count singly even when they share a Begin.
  EXPECT_EQ(c.vm.primitives, 3);
}

// Primitives of different modes are kept apart in the list by issuing the
// last normal again before the mode changes; the same mode again needs none.
TEST(Compile, TheLastNormalIsIssuedAgainOnlyWhenTheModeChanges) {
  World w;
  const Compiled c = Compile(w,
                             "begin_model standard\n"
                             "begin_polygon\nnormal 0 0 1\n0 0 0\n1 0 0\n1 1 0\nend_polygon\n"
                             "begin_polygon\nnormal 0 0 1\n0 0 0\n1 0 0\n1 1 0\nend_polygon\n"
                             "begin_quads\nnormal 1 0 0\n0 0 0\n0 1 0\n0 1 1\n0 0 1\nend_quads\n"
                             "end_model\n");
  std::vector<std::string> between;  // calls outside glBegin / glEnd
  bool inside = false;
  // The flag is set before the push and cleared after it, so neither Begin nor End is collected.
  // The two polygons add nothing here, and the change to quads adds the polygon's normal (0, 0,
  // 1), turned to 0 1 -0.
  for (const std::string &call : c.calls) {
    if (call.rfind("Begin", 0) == 0) inside = true;
    if (!inside) between.push_back(call);
    if (call == "End") inside = false;
  }
  EXPECT_EQ(between, V({"Texture none", "Normal 0 1 -0", "EndList"}));
}

TEST(Compile, AColourBetweenTrianglesClosesTheGroupAndOpensAnother) {
  World w;
  const Compiled c = Compile(w,
                             "begin_model standard\n"
                             "begin_triangles\n0 0 0\n1 0 0\n0 1 0\nend_triangles\n"
                             "color 1 0 0 1\n"
                             "begin_triangles\n0 0 0\n1 0 0\n0 1 0\nend_triangles\n"
                             "end_model\n");
  std::vector<std::string> shape;
  // Normals and vertices are left out, so the comparison shows just where groups open and close
  // around the colour.
  for (const std::string &s : c.calls) {
    if (s.rfind("Begin", 0) == 0 || s == "End" || s.rfind("Color", 0) == 0) shape.push_back(s);
  }
  EXPECT_EQ(shape, V({"Begin TRIANGLES", "End", "Color 1 0 0 1", "Begin TRIANGLES", "End"}));
}

TEST(Compile, NormalsFallBackToTheFirstAndAreTurnedIntoGLAxes) {
  World w;
  const Compiled c = Compile(w,
                             "begin_model standard\n"
                             "begin_triangles\n"
                             "normal 0 0 1\n0 0 0\n"
                             "normal 0 0 0\n1 0 0\n"
                             "normal 1 2 3\n0 1 0\n"
                             "end_triangles\nend_model\n");
  std::vector<std::string> normals;
  for (const std::string &s : c.calls) {
    if (s.rfind("Normal", 0) == 0) normals.push_back(s);
  }
  // Last to first: (1, 2, 3) as (1, 3, -2); the zero one takes the first.
  EXPECT_EQ(normals, V({"Normal 1 3 -2", "Normal 0 1 -0", "Normal 0 1 -0"}));
}

TEST(Compile, BlendingFollowsAlphaThroughTheForcedStateCache) {
  World w;
  // The cache already believes blending is on: inside a list the forced
  // forms must still emit every switch.
  w.core->display->state_gl.blend = GL_TRUE;
  const Compiled c = Compile(w,
                             "begin_model standard\n"
                             "color 1 1 1 0.5\ncolor 1 1 1 1\ncolor 0 0 0 0.25\n"
                             "end_model\n");
  // Alpha below 1 turns blending on and the alpha test off, and alpha 1 reverses both. The first
  // Enable BLEND is the call that an unforced cache would have swallowed, leaving the list
  // dependent on the state at compile time.
  EXPECT_EQ(c.calls,
            V({"Texture none", "Color 1 1 1 0.5", "Enable BLEND",
               "BlendFunc SRC_ALPHA ONE_MINUS_SRC_ALPHA", "Disable ALPHA_TEST", "Color 1 1 1 1",
               "Disable BLEND", "Enable ALPHA_TEST", "Color 0 0 0 0.25", "Enable BLEND",
               "BlendFunc SRC_ALPHA ONE_MINUS_SRC_ALPHA", "Disable ALPHA_TEST",
               // the model ends with blending on: switched off at the end
               "Disable BLEND", "Enable ALPHA_TEST", "EndList"}));
}

TEST(Compile, TexturesBindAndIssueCoordinatesOnlyWhileSelected) {
  World w;
  w.AddTexture("roof");
  const Compiled c = Compile(w,
                             "begin_model standard\n"
                             "begin_points\ntexcoord 0.25 0.75\n1 1 1\nend_points\n"
                             "texture_select roof\n"
                             "begin_points\ntexcoord 0.25 0.75\n1 1 1\nend_points\n"
                             "texture_select nowhere\n"
                             "begin_points\ntexcoord 0.25 0.75\n1 1 1\nend_points\n"
                             "texture_select roof\ntexture_off\n"
                             "begin_points\n1 1 1\nend_points\n"
                             "end_model\n");
  // The prefix matches both bindings and coordinates. Of the points, only those drawn while roof
  // is selected issue a coordinate, with the second value flipped: 0.75 becomes 1 - 0.75 = 0.25.
  std::vector<std::string> tex;
  for (const std::string &s : c.calls) {
    if (s.rfind("Tex", 0) == 0) tex.push_back(s);
  }
  // The unknown name binds nothing (roof stays bound) but stops texturing.
  EXPECT_EQ(tex, V({"Texture none", "Texture roof", "TexCoord 0.25 0.25", "Texture roof",
                    "Texture none"}));
  EXPECT_EQ(c.err,
            "/data/heli.obj: Warning: Texture \"nowhere\" not defined (on the model or "
            "globally).\n");
}

TEST(Compile, OrientedTexturesTakeCoordinatesFromThePosition) {
  World w;
  w.AddTexture("grass");
  const struct {
    const char *orient;
    const char *vertex;
    const char *expected;
  } cases[] = {
      {"texture_orient_xy 10 0 20 10", "30 5 0", "TexCoord 1 0.5"},
      {"texture_orient_yz 0 0 10 10", "0 5 2", "TexCoord -0.5 0.8"},
      {"texture_orient_xz 0 0 4 8", "2 9 4", "TexCoord 0.5 0.5"},
      {"texture_orient_xy 10 0 0 -1", "30 5 0", "TexCoord 0 1"},  // extents not above 0
  };
  // The four numbers are an origin and an extent on the named plane. For xy, (30 - 10) / 20 = 1
  // and 1 - 5 / 10 = 0.5. For yz the first value is negated: -5 / 10 = -0.5, with 1 - 2 / 10 =
  // 0.8. An extent that is not above 0 counts as coordinate 0 before the flip, giving 0 and 1.
  for (const auto &k : cases) {
    const Compiled c = Compile(w, std::string("begin_model standard\n") + k.orient +
                                      "\ntexture_select grass\nbegin_points\n" + k.vertex +
                                      "\nend_points\nend_model\n");
    std::vector<std::string> tc;
    for (const std::string &s : c.calls) {
      if (s.rfind("TexCoord", 0) == 0) tc.push_back(s);
    }
    EXPECT_EQ(tc, V({k.expected})) << k.orient;
  }
}

TEST(Compile, TheInfraredPassLeavesOutColoursAndTexturesSilently) {
  World w;
  const Compiled c = Compile(w,
                             "begin_model standard\n"
                             "color 1 0 0 0.5\ntexture_select nowhere\ntexture_orient_xy 0 0 1 1\n"
                             "begin_points\n1 1 1\nend_points\ntexture_off\n"
                             "end_model\n",
                             1);
  // The colour has alpha 0.5, yet no blend switch appears, and the unknown texture name causes no
  // warning. Geometry and normals are still compiled.
  EXPECT_EQ(c.calls, V({"Texture none", "Begin POINTS", "Normal 0 0 -0", "Vertex 1 1 -1", "End",
                        "EndList"}));
  EXPECT_EQ(c.err, "");
}

TEST(Compile, StatisticsCountEveryCompiledCall) {
  World w;
  w.AddTexture("roof");
  const Compiled c = Compile(w,
                             "begin_model standard\n"
                             "texture_select roof\n"
                             "color 1 1 1 0.5\n"
                             "begin_triangles\n0 0 0\n1 0 0\n0 1 0\nend_triangles\n"
                             "end_model\n");
  // unbind 8, bind 8, colour 16, blend on 20, begin 8, 3 x (normal 16,
  // texcoord 12, vertex 16), end 4, blend off 8.
  EXPECT_EQ(c.vm.mem_used, 8u + 8 + 16 + 20 + 8 + 3 * 44 + 4 + 8);
  // In order: unbind, bind, colour, three calls to switch blending on, Begin, three calls for each
  // of three vertices, End, and two calls to switch blending off, 19 in all.
  EXPECT_EQ(c.vm.statements, 1 + 1 + 1 + 3 + 1 + 9 + 1 + 2);
  EXPECT_EQ(c.vm.primitives, 1);
}

TEST(HeightField, IsPlacedLoadedAndCountedIntoTheList) {
  World w;
  const int g = w.New(KOVObjTypeGround);
  // Sets the grid size and the result that the replaced loader will report, so it must come before
  // the compile. No real image file is needed.
  GLRecorder::FakeHeightfield(128, 128, 0);
  const Compiled c = Compile(w,
                             "begin_model standard\n"
                             "heightfield_load /tmp/hf.tga 1000 2000 300 10 20 30\n"
                             "end_model\n",
                             0, w.Obj(g));
  // The position 10 20 30 is turned into GL axes like a vertex, giving 10 30 -20. The push and pop
  // keep that move from reaching whatever is drawn after the list.
  EXPECT_EQ(c.calls, V({"Texture none", "PushMatrix", "Translate 10 30 -20",
                        "HFLoad /tmp/hf.tga draw 1 winding 1 normals 2 texcoords 1", "PopMatrix",
                        "EndList"}));
  // With 16384 points, the 204 bytes and 8 statements for each come to 3342344 bytes and 131075
  // statements in total. Two primitives for each point make 32768.
  const long n = 128 * 128;
  EXPECT_EQ(c.vm.mem_used, 8u + n * 204);
  EXPECT_EQ(c.vm.statements, 1 + n * 8 + 2);
  EXPECT_EQ(c.vm.primitives, n * 2);
  const KOVObjGround *gr = w.Data<KOVObjGround>(g);
  EXPECT_EQ(gr->grid_points_x, 128);
  EXPECT_EQ(gr->grid_points_total, n);
  EXPECT_FLOAT_EQ(gr->x, 10.0f);
  EXPECT_FLOAT_EQ(gr->y_len, 2000.0f);
  EXPECT_FLOAT_EQ(gr->z_len, 300.0f);
  // The ground object keeps the height values as well as the sizes, so they remain available after
  // the model itself has been freed.
  EXPECT_NE(gr->z_point_value, nullptr);
}

// On a full modelview stack a push would fail and the pop would take the
// caller's matrix: the heightfield is loaded without either.
TEST(HeightField, OnAFullMatrixStackItIsLoadedWithoutAPushOrPop) {
  World w;
  const int g = w.New(KOVObjTypeGround);
  GLRecorder::FakeHeightfield(2, 2, 0);
  glMatrixMode(GL_MODELVIEW);
  GLint depth = 0, max = 0;
  glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depth);
  glGetIntegerv(GL_MAX_MODELVIEW_STACK_DEPTH, &max);
  ASSERT_GT(max, depth);
  // Fills the stack to its limit. These pushes happen before Compile starts its recorder and the
  // matching pops after it has ended, so neither shows up in the recorded calls.
  for (GLint i = depth; i < max; i++) glPushMatrix();
  const Compiled c = Compile(w,
                             "begin_model standard\n"
                             "heightfield_load /tmp/hf.tga 10 10 3 1 2 3\n"
                             "end_model\n",
                             0, w.Obj(g));
  for (GLint i = depth; i < max; i++) glPopMatrix();
  // The Translate is missing as well as the push and pop: without a saved matrix to return to, the
  // move would stay in the caller's matrix.
  EXPECT_EQ(c.calls, V({"Texture none", "HFLoad /tmp/hf.tga draw 1 winding 1 normals 2 texcoords 1",
                        "EndList"}));
  // A push on the full stack would have left a stack overflow error here.
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST(HeightField, FailuresLeaveTheGridAndReportTheirCodes) {
  World w;
  const int g = w.New(KOVObjTypeGround);
  // Zeroing the record leaves the path null for the first check. The lengths are valid from the
  // start, so the path alone causes the first two failures.
  MOXMPHeightfieldLoad hf{};
  hf.type = MOXMPTypeHeightfieldLoad;
  hf.x_length = hf.y_length = hf.z_length = 10.0;
  GLRecorder rec;
  EXPECT_EQ(KOVObjLoadHeightField(w.core, g, w.Obj(g), nullptr, &hf, nullptr, 1), -1);
  char empty[] = "";
  hf.path = empty;
  EXPECT_EQ(KOVObjLoadHeightField(w.core, g, w.Obj(g), nullptr, &hf, nullptr, 1), -1);
  char path[] = "/tmp/hf.tga";
  hf.path = path;
  // One length at a time is set to 0 and then put back to 10, so each is shown to be enough for -2
  // by itself.
  for (double *len : {&hf.x_length, &hf.y_length, &hf.z_length}) {
    *len = 0.0;
    EXPECT_EQ(KOVObjLoadHeightField(w.core, g, w.Obj(g), nullptr, &hf, nullptr, 1), -2);
    *len = 10.0;
  }
  // Bad arguments are refused before any GL call, so a list being compiled is left as it was.
  EXPECT_TRUE(rec.calls().empty());
  // Now the arguments are valid and the loader itself fails. By then the matrix has been pushed,
  // so the pop must still happen, and the reported 4 x 4 grid must not be stored.
  GLRecorder::FakeHeightfield(4, 4, -1);
  EXPECT_EQ(KOVObjLoadHeightField(w.core, g, w.Obj(g), nullptr, &hf, nullptr, 1), -1);
  EXPECT_EQ(rec.Only("PopMatrix").size(), 1u);  // popped after the failure too
  EXPECT_EQ(w.Data<KOVObjGround>(g)->z_point_value, nullptr);
}

TEST(HeightField, AnotherGridReplacesTheOldAndOtherObjectsKeepNone) {
  World w;
  const int g = w.New(KOVObjTypeGround), s = w.New(KOVObjTypeStatic);
  MOXMPHeightfieldLoad hf{};
  char path[] = "/tmp/hf.tga";
  hf.type = MOXMPTypeHeightfieldLoad;
  hf.path = path;
  hf.x_length = hf.y_length = hf.z_length = 10.0;
  GLRecorder rec;
  // The first grid has 2 x 3 = 6 points and the second 5 x 5 = 25, so a total of 25 shows that the
  // second load replaced the first.
  GLRecorder::FakeHeightfield(2, 3, 0);
  EXPECT_EQ(KOVObjLoadHeightField(w.core, g, w.Obj(g), nullptr, &hf, nullptr, 0), 0);
  GLRecorder::FakeHeightfield(5, 5, 0);
  EXPECT_EQ(KOVObjLoadHeightField(w.core, g, w.Obj(g), nullptr, &hf, nullptr, 0), 0);
  EXPECT_EQ(w.Data<KOVObjGround>(g)->grid_points_total, 25);
  // An object that is not ground has nowhere to keep a grid, but the load still succeeds and
  // returns 0.
  EXPECT_EQ(KOVObjLoadHeightField(w.core, s, w.Obj(s), nullptr, &hf, nullptr, 0), 0);
}

TEST(CompileForReal, TheListDrawsTheModelsTriangles) {
  World w;
  // Both triangles have y = 0, which puts them in the GL x-y plane facing the viewer. Seen edge-on
  // they would have no area to check.
  Models m(
      "begin_model standard\n"
      "begin_triangles\n0 0 0\n0.5 0 0\n0 0 0.5\n"
      "0 0 0\n-0.5 0 0\n0 0 -0.5\nend_triangles\n"
      "end_model\n");
  KOVVisualModel vm{};
  ASSERT_NE(KOVVisualModelNewList(&vm), 0u);
  // The caller opens the list and the compile function closes it, as the EndList at the end of the
  // recorded sequences shows. There must be no glEndList here.
  glNewList(GLuint(vm.gl_list), GL_COMPILE);
  KOVObjLoadProcessVisualModel(w.core, 0, nullptr, &vm, m.first()->primitive,
                               m.first()->total_primitives, 0, "x");
  ASSERT_EQ(glGetError(), GLenum(GL_NO_ERROR));

  glMatrixMode(GL_PROJECTION);
  // With identity matrices the coordinates go straight to clip space. None exceeds 0.5 in size, so
  // nothing is clipped and each triangle keeps its three vertices.
  glLoadIdentity();
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  // Culling would drop a triangle that faces away, and feedback would then return fewer values.
  glDisable(GL_CULL_FACE);
  GLfloat buf[256];
  // GL requires the buffer to be set before feedback mode is entered.
  glFeedbackBuffer(256, GL_3D, buf);
  glRenderMode(GL_FEEDBACK);
  KOVVisualModelCallList(&vm);
  // Leaving feedback mode returns the number of values written. Each triangle gives a token, a
  // vertex count and three vertices of three coordinates, 11 values, so two give 22 and the second
  // token is at index 11.
  const GLint n = glRenderMode(GL_RENDER);
  // Two polygon tokens of three vertices each.
  ASSERT_EQ(n, 2 * (2 + 3 * 3));
  EXPECT_EQ(buf[0], GLfloat(GL_POLYGON_TOKEN));
  EXPECT_EQ(buf[1], 3.0f);
  EXPECT_EQ(buf[11], GLfloat(GL_POLYGON_TOKEN));
  glDeleteLists(GLuint(vm.gl_list), 1);
}

}  // namespace
