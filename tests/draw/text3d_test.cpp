// Text3D as recorded GL calls: glyph placement, upper-casing, advances and
// widths, and the display list form.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "draw/text3d.h"
#include "tests/support/gl_recorder.h"

namespace {

using kovtest::GLRecording;
using Calls = std::vector<std::string>;

// Each call has a recorder of its own that ends with the call, so two outputs compared in one test
// never mix. The width pointer is passed on as it is, null included.
Calls Output(float w, float h, float s, const char *text, float *width) {
  GLRecording rec;
  Text3DStringOutput(w, h, s, text, width);
  return rec.Calls();
}

TEST(Text3D, AGlyphIsScaledPlacedFlatAndFacesUp) {
  // No text has width -1, so the check below fails if nothing is stored.
  float width = -1;
  // "." is the quad (0.15, 0.15), (0, 0.15), (0, 0), (0.15, 0); at pen x 0
  // with width 2 and height 4 its points are (gx * 2, gy * 4, 0), which GL
  // gets as (x, 0, -y).
  const Calls want = {"Normal3f(0, 1, -0)",
                      "Begin(GL_QUADS)",
                      "Vertex3f(0.3, 0, -0.6)",
                      "Vertex3f(0, 0, -0.6)",
                      "Vertex3f(0, 0, -0)",
                      "Vertex3f(0.3, 0, -0)",
                      "End()"};
  EXPECT_EQ(Output(2, 4, 0.5, ".", &width), want);
  EXPECT_FLOAT_EQ(width, 2);
}

TEST(Text3D, ThePenAdvancesWidthPlusSpacingPerCharacter) {
  float width = 0;
  const Calls calls = Output(2, 4, 0.5, "-.-", &width);
  // Three characters have two gaps, so no spacing follows the last one: 6 + 1 = 7, which is also
  // the right edge of the last glyph (5 + 2).
  EXPECT_FLOAT_EQ(width, 3 * 2 + 2 * 0.5);
  // The second "-" starts two advances (2 x 2.5) along.
  const Calls last(calls.end() - 6, calls.end());
  const Calls want = {"Begin(GL_QUADS)",       "Vertex3f(7, 0, -2.28)", "Vertex3f(5, 0, -2.28)",
                      "Vertex3f(5, 0, -1.68)", "Vertex3f(7, 0, -1.68)", "End()"};
  EXPECT_EQ(last, want);
}

TEST(Text3D, LowerCaseDrawsTheUpperCaseGlyphs) {
  float lower_w = 0, upper_w = 0;
  const Calls lower = Output(1, 1.5, 0.1, "runway 09l", &lower_w);
  const Calls upper = Output(1, 1.5, 0.1, "RUNWAY 09L", &upper_w);
  // Two empty recordings would be equal as well, so the output must hold something.
  EXPECT_FALSE(lower.empty());
  EXPECT_EQ(lower, upper);
  EXPECT_FLOAT_EQ(lower_w, upper_w);
}

TEST(Text3D, CharactersWithoutGlyphsOnlyAdvance) {
  struct Case {
    const char *text;
    const char *same_as;  // draws like this text
    float width;          // with width 1, spacing 0.5
  };
  // Three spaces match the empty string, so not even the normal is sent when no glyph is drawn.
  // "\xe9" is one byte above 127, negative where char is signed, and must still advance the pen
  // once.
  const Case cases[] = {
      {"   ", "", 3 * 1 + 2 * 0.5f},
      {"A#B", "A B", 3 * 1 + 2 * 0.5f},
      {"A/B", "A B", 3 * 1 + 2 * 0.5f},
      {"\xe9", "", 1},
  };
  for (const Case &c : cases) {
    float width = 0, unused = 0;
    EXPECT_EQ(Output(1, 2, 0.5, c.text, &width), Output(1, 2, 0.5, c.same_as, &unused)) << c.text;
    EXPECT_FLOAT_EQ(width, c.width) << c.text;
  }
}

TEST(Text3D, MissingOrEmptyTextDrawsNothingAndHasWidthZero) {
  // A non-zero start shows that 0 is really written.
  float width = 5;
  EXPECT_TRUE(Output(1, 1, 1, nullptr, &width).empty());
  EXPECT_EQ(width, 0);
  width = 5;
  EXPECT_TRUE(Output(1, 1, 1, "", &width).empty());
  EXPECT_EQ(width, 0);
  EXPECT_FALSE(Output(1, 1, 1, "X", nullptr).empty());  // no width wanted
}

TEST(Text3D, StringListCompilesTheTextIntoANewDisplayList) {
  float width = 0;
  // Recorded before rec exists, so these calls stay out of the recording of the list.
  Calls inner = Output(1, 1, 0.25, "1", nullptr);
  GLRecording rec;
  EXPECT_EQ(Text3DStringList(1, 1, 0.25, "1", &width), kovtest::RECORDED_FIRST_LIST);
  Calls want = {"GenLists(1)", "NewList(7, GL_COMPILE)"};
  want.insert(want.end(), inner.begin(), inner.end());
  want.push_back("EndList()");
  EXPECT_EQ(rec.Calls(), want);
  EXPECT_FLOAT_EQ(width, 1);

  // Clear drops the calls but not the list numbering, hence 8 after 7. Empty text still gives a
  // list with a non-zero name.
  rec.Clear();
  width = 3;
  EXPECT_NE(Text3DStringList(1, 1, 0.25, "", &width), 0u);
  EXPECT_EQ(rec.Calls(), (Calls{"GenLists(1)", "NewList(8, GL_COMPILE)", "EndList()"}));
  EXPECT_EQ(width, 0);
}

}  // namespace
