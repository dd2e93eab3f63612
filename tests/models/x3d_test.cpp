// The X3D command list interpreter as recorded GL calls, its value reader and
// the texture reference list.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "models/x3d.h"
#include "tests/support/gl_recorder.h"

namespace {

using kovtest::GLRecording;
using Calls = std::vector<std::string>;

// A command list of the standard header and the given commands.
class List {
 public:
  // The four header lines always come first, so the first command stands at index 4, where the
  // interpreter starts reading.
  explicit List(std::vector<std::string> commands)
      : lines_{"X3D Model File", "", "camera 0 0 1 0 0 -1 0.698132 0.01 1000000", ""} {
    lines_.insert(lines_.end(), commands.begin(), commands.end());
    // Pointers are taken only once lines_ is complete, because an insert that reallocates moves
    // the strings and would leave earlier pointers dangling. For the same reason a List must not
    // be copied: the copy's pointers would still lead into the original's strings.
    for (const std::string &l : lines_) ptrs_.push_back(l.c_str());
    // The interpreter gets no length; this null entry ends the list.
    ptrs_.push_back(nullptr);
  }
  // The pointers stay valid only while this List lives, so callers keep it in a named variable for
  // the whole interpreter call.
  const char *const *Data() const { return ptrs_.data(); }

 private:
  std::vector<std::string> lines_;
  std::vector<const char *> ptrs_;
};

// Runs the commands behind a standard header under a fresh recording, so the result holds the GL
// calls of this one run. The defaults mean no interpretation values and an empty texture list, in
// which case a bind falls back to texture 0.
Calls Interpret(const std::vector<std::string> &commands, const X3DInterpValues *v = nullptr,
                X3DTextureRef **ref = nullptr, int total = 0) {
  List list(commands);
  GLRecording rec;
  X3DOpenDataGLOutput(list.Data(), v, ref, total);
  return rec.Calls();
}

// The neutral defaults, scale 1 and offset 0, let a test set a flag without changing any
// coordinates. The braces fill X3DInterpValues by position, so the order here must follow its
// members.
X3DInterpValues Values(uint64_t flags, int axis = 0, float sx = 1, float sy = 1, float sz = 1,
                       float ox = 0, float oy = 0, float oz = 0) {
  return X3DInterpValues{flags, axis, sx, sy, sz, ox, oy, oz};
}

TEST(X3DInterpreter, CommandsBecomeGLCalls) {
  struct Case {
    const char *line;
    X3DInterpValues v;
    // An empty list means the line must issue no GL call at all.
    Calls want;
  };
  // Without flag 0x1 a file point (x, y, z) reaches GL as (x, z, -y), so 1 2 3 becomes 1, 3, -2.
  // The second texture coordinate is flipped as well: 0.25 becomes 0.75, and a missing one, read
  // as 0, becomes 1.
  const X3DInterpValues none = Values(0);
  // Flag 0x1 makes the axis member count; axis 1 passes coordinates through unswapped and texture
  // coordinates unflipped.
  const X3DInterpValues axis1 = Values(0x1, 1);
  // Scale and offset work on the file's axes before the swap: 1 2 3 doubles to 2 4 6, the offset
  // makes z 16, and the swap gives 2, 16, -4. A fourth vertex component is left as it is.
  const X3DInterpValues scaled = Values(0x2 | 0x4, 0, 2, 2, 2, 0, 0, 10);
  const X3DInterpValues scaled1 = Values(0x1 | 0x2 | 0x4, 1, 2, 2, 2, 0, 0, 10);
  const Case cases[] = {
      {"vertex3f 1 2 3", none, {"Vertex3f(1, 3, -2)"}},
      {"vertex3f 1 2 3", scaled, {"Vertex3f(2, 16, -4)"}},
      {"vertex3f 1 2 3", scaled1, {"Vertex3f(2, 4, 16)"}},
      {"vertex 1 2", none, {"Vertex3f(1, 0, -2)"}},
      {"VERTEX3F 1 2 3", none, {"Vertex3f(1, 3, -2)"}},
      {"vertex3fx 1 2 3", none, {}},
      {"vertex4f 1 2 3 4", scaled, {"Vertex4f(2, 16, -4, 4)"}},
      {"vertex4 1 2 3 4", axis1, {"Vertex4f(1, 2, 3, 4)"}},
      {"normal3f 0 0 1", none, {"Normal3f(0, 1, -0)"}},
      {"normal3 1 2 3", scaled, {"Normal3f(1, 3, -2)"}},  // neither scaled nor unitised
      {"normal 1 2 3", axis1, {"Normal3f(1, 2, 3)"}},
      {"texcoord2f 0.25", none, {"TexCoord2f(0.25, 1)"}},
      {"texcoord2f 0.25", axis1, {"TexCoord2f(0.25, 0)"}},
      {"texcoord 0.5 0.25", none, {"TexCoord2f(0.5, 0.75)"}},
      {"texcoord1f 0.5", none, {"TexCoord1f(0.5)"}},
      {"texcoord3f 0.5 0.25 2", none, {"TexCoord3f(0.5, 0.75, 2)"}},
      {"texcoord3 0.5 0.25 2", axis1, {"TexCoord3f(0.5, 0.25, 2)"}},
      {"color3f 0.1 0.2 0.3", none, {"Color3f(0.1, 0.2, 0.3)"}},
      {"color 1", none, {"Color3f(1, 0, 0)"}},
      {"color4f 0.1 0.2 0.3 0.4", none, {"Color4f(0.1, 0.2, 0.3, 0.4)"}},
      {"begin_points", none, {"Begin(GL_POINTS)"}},
      {"begin_line_loop", none, {"Begin(GL_LINE_LOOP)"}},
      {"begin_triangle_fan", none, {"Begin(GL_TRIANGLE_FAN)"}},
      {"begin_quad_strip", none, {"Begin(GL_QUAD_STRIP)"}},
      {"begin_polygon", none, {"Begin(GL_POLYGON)"}},
      {"end_polygon", none, {"End()"}},
      {"end_points", none, {"End()"}},
      {"bind_texture any", none, {"BindTexture(GL_TEXTURE_2D, 0)"}},
      {"bind_texture_1d any", none, {"BindTexture(GL_TEXTURE_1D, 0)"}},
      {"bind_texture_3d any", none, {"BindTexture(GL_TEXTURE_3D, 0)"}},
      {"enable lighting", none, {}},
      {"disable lighting", none, {}},
      {"unknown 1 2 3", none, {}},
      {"", none, {}},
      {" vertex3f 1 2 3", none, {}},  // the word starts at the first character
      {"vertex3f\t1\t2  3", none, {"Vertex3f(1, 3, -2)"}},
  };
  for (const Case &c : cases) EXPECT_EQ(Interpret({c.line}, &c.v), c.want) << c.line;
}

TEST(X3DInterpreter, FlagsSuppressCommandKinds) {
  // Each line must yield exactly one GL call; the size check below relies on it.
  const std::vector<std::string> all = {"color3f 1 1 1",    "color4f 1 1 1 1", "normal3f 0 0 1",
                                        "texcoord2f 0 0",   "texcoord1f 0",    "vertex3f 1 1 1",
                                        "vertex4f 1 1 1 1", "bind_texture t"};
  struct Case {
    uint64_t flags;
    std::vector<std::string> gone;
  };
  const Case cases[] = {
      {0x8, {"Color3f", "Color4f"}},
      {0x20, {"Normal3f"}},
      {0x40, {"TexCoord2f", "TexCoord1f"}},
      {0x80, {"Vertex3f", "Vertex4f"}},
      {0x8 | 0x20 | 0x40 | 0x80 | 0x100 | 0x200,
       {"Color3f", "Color4f", "Normal3f", "TexCoord2f", "TexCoord1f", "Vertex3f", "Vertex4f"}},
  };
  // The baseline runs without values, while the cases pass neutral ones, so the comparison also
  // proves that null values and zeroed flags agree.
  const Calls full = Interpret(all);
  ASSERT_EQ(full.size(), all.size());
  for (const Case &c : cases) {
    const X3DInterpValues v = Values(c.flags);
    Calls want;
    for (const std::string &call : full) {
      bool gone = false;
      // The added parenthesis makes the whole function name match, and rfind from position 0
      // accepts it only at the start of the call.
      for (const std::string &g : c.gone) gone |= call.rfind(g + "(", 0) == 0;
      if (!gone) want.push_back(call);
    }
    EXPECT_EQ(Interpret(all, &v), want) << c.flags;  // texture binds are never suppressed
  }
}

TEST(X3DInterpreter, ListsWithoutCommandsOrWithAShortHeaderIssueNothing) {
  EXPECT_EQ(Interpret({}), Calls{});
  GLRecording rec;
  X3DOpenDataGLOutput(nullptr, nullptr, nullptr, 0);
  const char *const empty_first[] = {nullptr, "", "", "", "vertex3f 1 1 1", nullptr};
  X3DOpenDataGLOutput(empty_first, nullptr, nullptr, 0);
  // The null third entry ends the list inside the header, so the vertex behind it must not be
  // reached.
  const char *const short_header[] = {"X3D Model File", "", nullptr, "", "vertex3f 1 1 1", nullptr};
  X3DOpenDataGLOutput(short_header, nullptr, nullptr, 0);
  EXPECT_TRUE(rec.Calls().empty());
  // The header lines are never interpreted.
  const char *const header_commands[] = {"vertex3f 1 1 1", "vertex3f 1 1 1", "vertex3f 1 1 1",
                                         "vertex3f 1 1 1", nullptr};
  X3DOpenDataGLOutput(header_commands, nullptr, nullptr, 0);
  EXPECT_TRUE(rec.Calls().empty());
}

// Begin and end commands are not paired or checked: end_triangles closes begin_quads, and
// end_lines still issues End() with nothing open.
TEST(X3DInterpreter, BeginAndEndReachGLAsWritten) {
  EXPECT_EQ(Interpret({"begin_quads", "end_triangles", "end_lines"}),
            (Calls{"Begin(GL_QUADS)", "End()", "End()"}));
}

TEST(X3DInterpreter, CompilingIntoADisplayList) {
  List list({"vertex3f 1 2 3"});
  GLRecording rec;
  // The name returned must be the one GenLists handed out, which the recorder shows as 7 in
  // NewList. The commands run between NewList and EndList.
  const GLuint name = X3DOpenDataGLList(list.Data(), nullptr, nullptr, 0);
  EXPECT_EQ(name, kovtest::RECORDED_FIRST_LIST);
  EXPECT_EQ(rec.Calls(),
            (Calls{"GenLists(1)", "NewList(7, GL_COMPILE)", "Vertex3f(1, 3, -2)", "EndList()"}));
}

// Append updates both the array pointer and the count through its arguments, and a lookup returns
// the stored GL name, or 0 when nothing matches.
TEST(X3DTextureRefs, AppendMatchIgnoringCaseAndDeleteAll) {
  X3DTextureRef **ref = nullptr;
  int total = 0;
  X3DTextureRef *a = X3DTextureRefAppend(&ref, &total, "Asphalt", 11);
  X3DTextureRef *b = X3DTextureRefAppend(&ref, &total, "Grass", 22);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(total, 2);
  EXPECT_EQ(ref[1], b);
  EXPECT_STREQ(b->name, "Grass");
  EXPECT_EQ(X3DMatchTexture(ref, total, "gRASS"), 22u);
  EXPECT_EQ(X3DMatchTexture(ref, total, "asphalt"), 11u);
  EXPECT_EQ(X3DMatchTexture(ref, total, "snow"), 0u);
  EXPECT_EQ(X3DMatchTexture(ref, 0, "grass"), 0u);
  EXPECT_EQ(X3DMatchTexture(ref, total, nullptr), 0u);
  // A null name still adds an entry, so the lookup that follows runs on a list with an unnamed
  // member.
  EXPECT_NE(X3DTextureRefAppend(&ref, &total, nullptr, 33), nullptr);  // unnamed entry
  EXPECT_EQ(X3DMatchTexture(ref, total, "grass"), 22u);

  // bind_texture names a texture by the rest of its line.
  EXPECT_EQ(Interpret({"bind_texture GRASS", "bind_texture_2d asphalt", "bind_texture other"},
                      nullptr, ref, total),
            (Calls{"BindTexture(GL_TEXTURE_2D, 22)", "BindTexture(GL_TEXTURE_2D, 11)",
                   "BindTexture(GL_TEXTURE_2D, 0)"}));

  X3DTextureDeleteAll(&ref, &total);
  EXPECT_EQ(ref, nullptr);
  EXPECT_EQ(total, 0);
  // Without a place for the array or for the count nothing can be appended, and the result is
  // null.
  EXPECT_EQ(X3DTextureRefAppend(nullptr, &total, "x", 1), nullptr);
  EXPECT_EQ(X3DTextureRefAppend(&ref, nullptr, "x", 1), nullptr);
  X3DTextureDeleteAll(nullptr, nullptr);
}

TEST(X3DValues, ReadNumbersSeparatedByBlanks) {
  struct Case {
    const char *text;
    float want[4];
    const char *rest;  // null: nothing follows
  };
  const Case cases[] = {
      {"1 2 3", {1, 2, 3, 0}, nullptr},       {"  4\t5", {4, 5, 0, 0}, nullptr},
      {"1 2 3 4 tail", {1, 2, 3, 4}, "tail"}, {"1 2 3 4   ", {1, 2, 3, 4}, nullptr},
      {"1,2 3", {1, 3, 0, 0}, nullptr},  // a number runs to the next blank
      {"x 2 -0.5e1", {0, 2, -5, 0}, nullptr}, {"", {0, 0, 0, 0}, nullptr},
  };
  for (const Case &c : cases) {
    // The preset 9s prove that values missing from the text are written as 0 rather than left
    // alone.
    float v4[4] = {9, 9, 9, 9};
    // The result points at the text after the fourth value with the blanks skipped, so trailing
    // blanks alone give null. A word that is no number, such as x, counts as a value of 0.
    const char *rest = X3DGetValues4f(c.text, v4);
    for (int i = 0; i < 4; i++) EXPECT_FLOAT_EQ(v4[i], c.want[i]) << c.text << " #" << i;
    if (c.rest == nullptr)
      EXPECT_EQ(rest, nullptr) << c.text;
    else
      EXPECT_STREQ(rest, c.rest) << c.text;
  }
  float v3[3];
  EXPECT_STREQ(X3DGetValues3f("7 8 9 10", v3), "10");
  EXPECT_FLOAT_EQ(v3[2], 9);
}

}  // namespace
