// MOXSaveModel: records written back as MOX text in its three styles, and
// read -> write -> read round trips.
#include "mox_dump.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Each row is one whole trip through the code: input is read into records, the records are written
// in the row's style, and the text must equal output byte for byte. Style 1 is the compact form, 0
// writes a normal and a texcoord for each vertex, and -1 writes a normal for each vertex but
// texcoords only under a selected texture.
struct SaveCase {
  const char *name;
  const char *input;  // read in stream mode
  int style;
  const char *output;
};

// Only the first of the six vertices is given a normal and a texcoord; the other five hold zeros,
// which the expected texts for styles 0 and -1 spell out. No texture is selected, so the one
// texcoord shows up in style 0 and in neither of the others.
const char *const two_triangles =
    "begin_model m\nbegin_triangles\nnormal 0 0 1\ntexcoord 0.5 0 0\n1 0 0\n0 1 0\n0 0 1\n"
    "2 0 0\n0 2 0\n0 0 2\nend_triangles\nend_model\n";

// Five points, each with its own texcoord, whose first number equals the point's coordinates so
// that a lost one is easy to name. The state before them goes: none, selected, orient, selected,
// off. In style 1 just points 2 and 4 keep their texcoord line, which shows that a
// texture_orient_xy ends a selection as texture_off does.
const char *const texcoords_and_texture_state =
    "begin_model m\n"
    "begin_points\ntexcoord 1 0 0\n1 1 1\nend_points\n"
    "texture_select t\n"
    "begin_points\ntexcoord 2 0 0\n2 2 2\nend_points\n"
    "texture_orient_xy 0 0 1 1\n"
    "begin_points\ntexcoord 3 0 0\n3 3 3\nend_points\n"
    "texture_select t\n"
    "begin_points\ntexcoord 4 0 0\n4 4 4\nend_points\n"
    "texture_off\n"
    "begin_points\ntexcoord 5 0 0\n5 5 5\nend_points\n"
    "end_model\n";

// The expected texts also fix what the writer adds or normalises: a flags line in each standard
// model even when no flag is set, the model's name repeated after end_model, six decimals for
// ordinary numbers, and the long keywords such as texture_base_directory for texture_base_dir. In
// style 1, neighbours of the same fixed type share a block until another statement, such as a
// color, comes between them; polygons and line strips do not, since joining them would change
// their shape.
const SaveCase save_cases[] = {
    {"EmptyModelGivesThreeLines", "begin_model m\nend_model\n", 1,
     "begin_model m\n"
     "#$model_flags \n"
     "end_model m\n"},
    {"HiddenModelWritesItsFlagsLine", "begin_model m\n#$model_flags hide\nend_model\n", 1,
     "begin_model m\n"
     "#$model_flags hide\n"
     "end_model m\n"},
    {"CompactStyleMergesEqualFixedPrimitivesAndDropsZeroNormals", two_triangles, 1,
     "begin_model m\n"
     "#$model_flags \n"
     "begin_triangles\n"
     " normal 0.000000 0.000000 1.000000\n"
     " 1.000000 0.000000 0.000000\n"
     " 0.000000 1.000000 0.000000\n"
     " 0.000000 0.000000 1.000000\n"
     " 2.000000 0.000000 0.000000\n"
     " 0.000000 2.000000 0.000000\n"
     " 0.000000 0.000000 2.000000\n"
     "end_triangles\n"
     "end_model m\n"},
    {"StyleZeroWritesEveryNormalAndTexcoordInABlockPerPrimitive", two_triangles, 0,
     "begin_model m\n"
     "#$model_flags \n"
     "begin_triangles\n"
     " normal 0.000000 0.000000 1.000000\n"
     " texcoord 0.500000 0.000000 0.000000\n"
     " 1.000000 0.000000 0.000000\n"
     " normal 0.000000 0.000000 0.000000\n"
     " texcoord 0.000000 0.000000 0.000000\n"
     " 0.000000 1.000000 0.000000\n"
     " normal 0.000000 0.000000 0.000000\n"
     " texcoord 0.000000 0.000000 0.000000\n"
     " 0.000000 0.000000 1.000000\n"
     "end_triangles\n"
     "begin_triangles\n"
     " normal 0.000000 0.000000 0.000000\n"
     " texcoord 0.000000 0.000000 0.000000\n"
     " 2.000000 0.000000 0.000000\n"
     " normal 0.000000 0.000000 0.000000\n"
     " texcoord 0.000000 0.000000 0.000000\n"
     " 0.000000 2.000000 0.000000\n"
     " normal 0.000000 0.000000 0.000000\n"
     " texcoord 0.000000 0.000000 0.000000\n"
     " 0.000000 0.000000 2.000000\n"
     "end_triangles\n"
     "end_model m\n"},
    {"NegativeStyleWritesEveryNormalButTexcoordsOnlyWhenSelected", two_triangles, -1,
     "begin_model m\n"
     "#$model_flags \n"
     "begin_triangles\n"
     " normal 0.000000 0.000000 1.000000\n"
     " 1.000000 0.000000 0.000000\n"
     " normal 0.000000 0.000000 0.000000\n"
     " 0.000000 1.000000 0.000000\n"
     " normal 0.000000 0.000000 0.000000\n"
     " 0.000000 0.000000 1.000000\n"
     "end_triangles\n"
     "begin_triangles\n"
     " normal 0.000000 0.000000 0.000000\n"
     " 2.000000 0.000000 0.000000\n"
     " normal 0.000000 0.000000 0.000000\n"
     " 0.000000 2.000000 0.000000\n"
     " normal 0.000000 0.000000 0.000000\n"
     " 0.000000 0.000000 2.000000\n"
     "end_triangles\n"
     "end_model m\n"},
    {"VariablePrimitivesAlwaysGetABlockOfTheirOwn",
     "begin_model m\nbegin_polygon\n1 0 0\nend_polygon\nbegin_polygon\n2 0 0\nend_polygon\n"
     "begin_line_strip\nend_line_strip\nend_model\n",
     1,
     "begin_model m\n"
     "#$model_flags \n"
     "begin_polygon\n"
     " 1.000000 0.000000 0.000000\n"
     "end_polygon\n"
     "begin_polygon\n"
     " 2.000000 0.000000 0.000000\n"
     "end_polygon\n"
     "begin_line_strip\n"
     "end_line_strip\n"
     "end_model m\n"},
    {"OnlyTheSameFixedTypeSharesABlock",
     "begin_model m\nbegin_points\n1 0 0\nend_points\nbegin_lines\n2 0 0\n3 0 0\nend_lines\n"
     "begin_lines\n4 0 0\n5 0 0\nend_lines\ncolor 1 1 1 1\nbegin_lines\n6 0 0\n7 0 0\nend_lines\n"
     "end_model\n",
     1,
     "begin_model m\n"
     "#$model_flags \n"
     "begin_points\n"
     " 1.000000 0.000000 0.000000\n"
     "end_points\n"
     "begin_lines\n"
     " 2.000000 0.000000 0.000000\n"
     " 3.000000 0.000000 0.000000\n"
     " 4.000000 0.000000 0.000000\n"
     " 5.000000 0.000000 0.000000\n"
     "end_lines\n"
     "color 1.000000 1.000000 1.000000 1.000000 0.000000 0.000000 0.000000 0.000000 0.000000\n"
     "begin_lines\n"
     " 6.000000 0.000000 0.000000\n"
     " 7.000000 0.000000 0.000000\n"
     "end_lines\n"
     "end_model m\n"},
    {"TexcoordsFollowTheTextureStateInCompactStyle", texcoords_and_texture_state, 1,
     "begin_model m\n"
     "#$model_flags \n"
     "begin_points\n"
     " 1.000000 1.000000 1.000000\n"
     "end_points\n"
     "texture_select t\n"
     "begin_points\n"
     " texcoord 2.000000 0.000000 0.000000\n"
     " 2.000000 2.000000 2.000000\n"
     "end_points\n"
     "texture_orient_xy 0.000000 0.000000 1.000000 1.000000\n"
     "begin_points\n"
     " 3.000000 3.000000 3.000000\n"
     "end_points\n"
     "texture_select t\n"
     "begin_points\n"
     " texcoord 4.000000 0.000000 0.000000\n"
     " 4.000000 4.000000 4.000000\n"
     "end_points\n"
     "texture_off\n"
     "begin_points\n"
     " 5.000000 5.000000 5.000000\n"
     "end_points\n"
     "end_model m\n"},
    {"StatementsOtherThanBlocksOneLineEach",
     "begin_model m\n# a remark\n\ntranslate 1 2 3\nrotate 90 0 0\nrotate 0 10 "
     "20\nunrotate\nuntranslate\n"
     "color 0.5 0.25 1 1 0.1 0.2 0.3 0.4 0.5\ntexture_orient_yz 1 2 3 4\ntexture_orient_xz 5 6 7 "
     "8\n"
     "texture_off\nheightfield_load hf.tga 100 200 10 1 2 3 90 45 180\nmystery words\nend_model\n",
     1,
     "begin_model m\n"
     "#$model_flags \n"
     "# a remark\n"
     "\n"
     "translate 1.000000 2.000000 3.000000\n"
     "rotate 90.000000 0.000000 0.000000\n"
     "rotate 0.000000 10.000000 20.000000\n"
     "unrotate\n"
     "untranslate\n"
     "color 0.500000 0.250000 1.000000 1.000000 0.100000 0.200000 0.300000 0.400000 0.500000\n"
     "texture_orient_yz 1.000000 2.000000 3.000000 4.000000\n"
     "texture_orient_xz 5.000000 6.000000 7.000000 8.000000\n"
     "texture_off\n"
     "heightfield_load hf.tga 100.000000 200.000000 10.000000 1.000000 2.000000 3.000000 90.000000 "
     "45.000000 180.000000\n"
     "mystery words\n"
     "end_model m\n"},
    {"HeaderItemsInListOrder",
     "begin_header\nversion 2 5\ncreator the creator\nauthor the author\nheightfield_base_dir hf\n"
     "texture_base_dir tex\ntexture_load wood wood.tga 0.75\ncolor hull 0.1 0.2 0.3 1 0.4 0.5 0.6 "
     "0.7 0.8\n"
     "end_header\n",
     1,
     "begin_header\n"
     "version 2 5\n"
     "creator the creator\n"
     "author the author\n"
     "heightfield_base_directory hf\n"
     "texture_base_directory tex\n"
     "texture_load wood wood.tga 0.750000\n"
     "color hull 0.100000 0.200000 0.300000 1.000000 0.400000 0.500000 0.600000 0.700000 0.800000\n"
     "end_header\n"},
    {"HeaderItemsWithoutTheirTextAreLeftOut",
     "begin_header\ntexture_load "
     "only_a_name\ntexture_load\ncolor\nheightfield_base_dir\ntexture_base_dir\n"
     "end_header\n",
     1,
     "begin_header\n"
     "end_header\n"},
    {"HeaderItemsWithAnEmptyWordAreLeftOut",
     "begin_header\ntexture_load name \ntexture_load  \ntexture_base_dir  \n"
     "heightfield_base_dir \t\ncolor  \nend_header\n",
     1,
     "begin_header\n"
     "end_header\n"},
    {"BackslashEndingTheFileKeepsNoStatement", "begin_model m\n\\", 1,
     "begin_model m\n"
     "#$model_flags \n"
     "end_model m\n"},
    {"EscapedBlankEndsAKeyword", "begin_model m\nbegin_polygon\\x mn\nend_model\n", 1,
     "begin_model m\n"
     "#$model_flags \n"
     "begin_polygon\n"
     "end_polygon\n"
     "end_model m\n"},
    {"NumberTooLongForTheReaderIsWrittenWithAnExponent",
     "begin_model m\nbegin_points\n1e80 -1e300 3\nend_points\nend_model\n", 1,
     "begin_model m\n"
     "#$model_flags \n"
     "begin_points\n"
     " 1e+80 -1.0000000000000001e+300 3.000000\n"
     "end_points\n"
     "end_model m\n"},
    {"HeightfieldWithAnEmptyPathIsItsKeywordAndTwoBlanks",
     "begin_model m\nheightfield_load  \nend_model\n", 1,
     "begin_model m\n"
     "#$model_flags \n"
     "heightfield_load  \n"
     "end_model m\n"},
    {"OtherDataLinesAreWrittenEscaped", "ident x\none\\\ntwo\n", 1,
     "ident x\n"
     "one\\\ntwo\n"},
};

// The last line gets its line end too, so the result can be compared directly with text written to
// a stream. No lines give an empty string.
std::string Join(const std::vector<std::string> &lines) {
  std::string s;
  for (const std::string &l : lines) s += l + "\n";
  return s;
}

class MoxSaveTable : public testing::TestWithParam<SaveCase> {};

TEST_P(MoxSaveTable, WritesText) {
  const SaveCase &c = GetParam();
  MoxRead r;
  MoxReadText(c.input, MoxMode::Stream, &r);
  // The start value is neither a line count nor the -1 of an error, so a result that was left
  // unset cannot pass for a real one.
  int result = -2;
  std::string text = MoxWriteText(r, c.style, &result);
  EXPECT_EQ(text, c.output);

  // Line mode gives the same lines, and both count them.
  int line_result = -2;
  // The same records are written a second time, so this also shows that the first write left them
  // as they were.
  std::vector<std::string> lines = MoxWriteLines(r, c.style, &line_result);
  EXPECT_EQ(Join(lines), c.output);
  EXPECT_EQ(line_result, static_cast<int>(lines.size()));
  // The line count was just checked against the lines themselves, so this pins the stream's count
  // as well: EmptyModelGivesThreeLines has to report 3 in both modes.
  EXPECT_EQ(result, line_result);
}

// The row's name becomes part of the test's name. GoogleTest accepts only letters, digits and
// underscores there and wants no name twice, so new rows must keep to that.
INSTANTIATE_TEST_SUITE_P(Cases, MoxSaveTable, testing::ValuesIn(save_cases),
                         [](const testing::TestParamInfo<SaveCase> &i) { return i.param.name; });

// ---------------------------------------------------------------- round trips

struct RoundTripCase {
  const char *name;
  int style;
  // One mode serves both reads and the writes of a case, so a fault in line mode is not hidden by
  // reading the text back as a stream.
  MoxMode mode;
};

// Both tests on this fixture run for all six rows of round_trip_cases, so a new row adds two
// tests.
class MoxRoundTrip : public testing::TestWithParam<RoundTripCase> {};

// The records written in the case's style, as a stream or as lines joined.
std::string WriteInMode(const MoxRead &r, const RoundTripCase &c) {
  // Lines are joined into one text because MoxReadText takes a single string in either mode.
  return c.mode == MoxMode::Stream ? MoxWriteText(r, c.style) : Join(MoxWriteLines(r, c.style));
}

// read -> write -> read keeps every record (the fixture selects a texture
// wherever it gives texture coordinates), and writing is then stable.
TEST_P(MoxRoundTrip, KeepsTheRecords) {
  const RoundTripCase &c = GetParam();
  const std::string text = MoxReadFile(KOV_TEST_DIR "/fixtures/mox/full.mox");
  // Without this stop, a missing or unreadable fixture would give empty records on both sides, and
  // the comparisons below would pass without testing a thing.
  ASSERT_FALSE(text.empty());
  MoxRead first;
  MoxReadText(text, c.mode, &first);

  std::string written = WriteInMode(first, c);
  MoxRead second;
  MoxReadText(written, c.mode, &second);
  // The comparison is between records, not with the fixture's own text: the writer normalises
  // keywords, number formats and block borders, so the first written text may differ from the
  // file.
  EXPECT_EQ(second.Dump(17), first.Dump(17));

  // Once the text has the writer's own form, another trip must not change a byte of it. This
  // catches a drift that the dumps could miss, such as blocks being split or merged differently on
  // the second write.
  std::string rewritten = WriteInMode(second, c);
  EXPECT_EQ(rewritten, written);
}

// The three styles crossed with the two modes, so a failure's name tells at once which writer path
// is at fault.
const RoundTripCase round_trip_cases[] = {
    {"CompactStream", 1, MoxMode::Stream},  {"FullStream", 0, MoxMode::Stream},
    {"NormalsStream", -1, MoxMode::Stream}, {"CompactLines", 1, MoxMode::Lines},
    {"FullLines", 0, MoxMode::Lines},       {"NormalsLines", -1, MoxMode::Lines},
};

INSTANTIATE_TEST_SUITE_P(Styles, MoxRoundTrip, testing::ValuesIn(round_trip_cases),
                         [](const testing::TestParamInfo<RoundTripCase> &i) {
                           return i.param.name;
                         });

// Numbers beyond a double read as infinities (or NaN when written so); the
// writer puts them where the reader takes them back: a vertex line must start
// with a digit or a sign, so "inf" and "nan" go out as "+inf" and "+nan".
TEST_P(MoxRoundTrip, KeepsValuesBeyondADouble) {
  const RoundTripCase &c = GetParam();
  // The largest double is about 1.8e308, so 1e999 overflows to infinity. The first four vertices
  // have the special value at the start of the line, where the sign matters; the last has it after
  // a digit, in the middle of the line.
  const std::string text =
      "begin_model m\nbegin_lines\n1e999 0 0\n-1e999 2 0\n+nan 0 1\n-nan 1 1\n"
      "0 1e999 0\nend_lines\nend_model\n";
  MoxRead first;
  MoxReadText(text, c.mode, &first);
  std::string written = WriteInMode(first, c);
  MoxRead second;
  MoxReadText(written, c.mode, &second);
  // Dumps are compared as text because a NaN is unequal even to itself, so comparing the numbers
  // would fail on a correct trip.
  EXPECT_EQ(second.Dump(17), first.Dump(17)) << written;
  // Equal dumps would also come from two reads that both dropped these vertices; finding "inf"
  // proves that the infinities got into the records.
  EXPECT_NE(first.Dump(17).find("inf"), std::string::npos);
}

// Records that the writer once wrote in a form that read back as something
// else. Each is read from a stream, written in every style and read back: it
// must read back as given and write the same text again.
struct RoundTripText {
  const char *name;
  const char *text;
  const char *read_back;  // the dump of what is read back, in every style
};

// The last row is the counterpart of the tiny normals: 0.000001 is written as 0.000001 and
// survives, while -0.0000001 would be written as -0.000000 and is lost. In the row with the marks,
// the string literal is split after \xBF on purpose: a hex escape takes as many hex digits as
// follow, so the b and e of "begin" would be drawn into it.
const RoundTripText round_trip_texts[] = {
    // Blanks after the keyword give an empty path and no placement; written as
    // the keyword and the number text, the first number became the path.
    {"HeightfieldWithAnEmptyPathKeepsItsEmptyPath",
     "begin_model m\nbegin_points\n1 2 3\nend_points\nheightfield_load  \nend_model\n",
     "M standard \"m\"\n"
     "  point v(1 2 3)\n"
     "  heightfield_load \"\" len(0 0 0) pos(0 0 0) heading=0 pitch=0 bank=0\n"},
    // A normal is written with six decimals like every number; one too small
    // for them reads back as no normal, so the compact style leaves it out as
    // it does a zero normal, and every style reads back the same.
    {"NormalTooSmallForSixDecimalsReadsBackAsNone",
     "begin_model m\nbegin_line_strip\nnormal 0 x 0.00000000000008\n1 2 3\n"
     "normal -0.0000001 0 0\n4 5 6\nend_line_strip\nend_model\n",
     "M standard \"m\"\n"
     "  line_strip 2: v(1 2 3) v(4 5 6)\n"},
    // A byte order mark is skipped only at the start of a file: a second one
    // stays in the first line, which must not be written where it reads back
    // as the skipped mark. The fuzzer's smallest such file.
    {"MarkAfterTheSkippedMarkStaysInTheFirstLine",
     "\xEF\xBB\xBF\xEF\xBB\xBF"
     "begin_mobdebegin_mo",
     "M other \"other\"\n"
     "  | \"\xEF\xBB\xBF"
     "begin_mobdebegin_mo\"\n"},
    {"NormalOfAMillionthIsKept",
     "begin_model m\nbegin_line_strip\nnormal 0 0.000001 0\n1 2 3\nend_line_strip\nend_model\n",
     "M standard \"m\"\n"
     "  line_strip 1: v(1 2 3)n(0 1e-06 0)\n"},
};

class MoxRoundTripText : public testing::TestWithParam<RoundTripText> {};

TEST_P(MoxRoundTripText, ReadsBackAsWrittenAndWritesTheSameAgain) {
  const RoundTripText &c = GetParam();
  MoxRead first;
  // The records are read once and then written in all three styles, so a write that changed them
  // would show in the styles after it.
  MoxReadText(c.text, MoxMode::Stream, &first);
  for (int style : {1, 0, -1}) {
    const std::string written = MoxWriteText(first, style);
    MoxRead second;
    MoxReadText(written, MoxMode::Stream, &second);
    // The expected dump is spelled out rather than taken from first, because a value too small for
    // six decimals can be in first and be gone after one write.
    EXPECT_EQ(second.Dump(), c.read_back) << "style " << style << ", written:\n" << written;
    // The comparison uses second, the records as they came back, so it shows that whatever a write
    // rounds away is lost in the first trip and nothing more in the next.
    EXPECT_EQ(MoxWriteText(second, style), written) << "style " << style;
  }
}

INSTANTIATE_TEST_SUITE_P(Texts, MoxRoundTripText, testing::ValuesIn(round_trip_texts),
                         [](const testing::TestParamInfo<RoundTripText> &i) {
                           return i.param.name;
                         });

// Texture coordinates outside a texture selection are not written by the
// compact styles, so only style 0 keeps them.
TEST(MoxSave, OnlyStyleZeroKeepsTexcoordsOutsideASelection) {
  MoxRead r;
  MoxReadText("begin_model m\nbegin_points\ntexcoord 1 2 3\n4 5 6\nend_points\nend_model\n",
              MoxMode::Stream, &r);
  for (int style : {1, 0, -1}) {
    MoxRead back;
    MoxReadText(MoxWriteText(r, style), MoxMode::Stream, &back);
    // Style -1 writes a zero normal for this vertex where style 1 writes none, yet both dumps are
    // the same, because a zero normal reads back as no normal.
    EXPECT_EQ(back.Dump(), style == 0 ? "M standard \"m\"\n  point v(4 5 6)t(1 2 3)\n"
                                      : "M standard \"m\"\n  point v(4 5 6)\n")
        << "style " << style;
  }
}

// The header is written before every model, so other-data runs that only a
// header block kept apart come back as one run, with their lines in order.
TEST(MoxSave, OtherRunsSeparatedOnlyByTheHeaderJoin) {
  MoxRead r;
  MoxReadText("one\nbegin_header\nversion 1 0\nend_header\ntwo\n", MoxMode::Stream, &r);
  // The header block splits the input into two runs, "one" and "two". If the reader already joined
  // them, the check below would say nothing about the writer.
  ASSERT_EQ(r.total_models, 2);
  // With the header moved to the front, nothing is left between the two runs, so a reader sees one
  // and two as neighbouring lines of a single run.
  EXPECT_EQ(MoxWriteText(r, 1), "begin_header\nversion 1 0\nend_header\none\ntwo\n");
}

// Only a stream written from its start is read back with a leading byte order
// mark skipped; the writer puts a mark before a first line that starts with
// one there, and nowhere else.
TEST(MoxSave, FirstLineStartingWithAMarkGetsAMarkOfItsOwnOnlyAtAFileStart) {
  const std::string mark = "\xEF\xBB\xBF";
  MoxRead r;
  // The reader skips the first mark, so the record's first line is the second mark followed by
  // "text".
  MoxReadText(mark + mark + "text\nmore\n", MoxMode::Stream, &r);
  // The writer adds one mark that the next read will skip, which restores the input exactly.
  // Without it the line's own mark would be taken for the skipped one and lost.
  EXPECT_EQ(MoxWriteText(r, 1), mark + mark + "text\nmore\n");
  // Lines get no extra mark, so the first line still has just the one that belongs to it.
  EXPECT_EQ(Join(MoxWriteLines(r, 1)), mark + "text\nmore\n");

  char *buf = nullptr;
  size_t len = 0;
  FILE *fp = open_memstream(&buf, &len);
  ASSERT_NE(fp, nullptr);
  // Some text ahead of the save moves the stream away from its start, so the writer must not add a
  // mark here although the first line begins with one.
  fputs("before\n", fp);
  MOXSaveModel(nullptr, fp, r.mh, r.total_mh, r.models, r.total_models, 1, 0, nullptr, nullptr);
  // A memory stream's buffer and length are valid only after a flush or close, so the close has to
  // come before buf is read. The buffer then belongs to the caller and is freed below.
  fclose(fp);
  EXPECT_EQ(std::string(buf, len), "before\n" + mark + "text\nmore\n");
  free(buf);

  MoxRead plain;
  MoxReadText("text\n", MoxMode::Stream, &plain);
  // A first line without a mark gets none, even at the start of a stream.
  EXPECT_EQ(MoxWriteText(plain, 1), "text\n");
}

// ---------------------------------------------------------------- free text

// Free text read with embedded line ends (a backslash before the line end in
// the file) must come back whole: the writer escapes it.
TEST(MoxSave, FreeTextWithLineEndsSurvivesARoundTrip) {
  // A backslash before a line end makes that line end part of the text. The author line has two
  // such pairs, one for the carriage return and one for the line feed, since the two are escaped
  // separately. The header gives six items, and the model and the line after it give two models.
  const char *text =
      "begin_header\n"
      "creator first\\\nsecond\n"
      "author a\\\r\\\nb\n"
      "texture_base_dir tex\\\ndir\n"
      "heightfield_base_dir hf\\\ndir\n"
      "texture_load na\\\nme pa\\\nth 0.5\n"
      "color re\\\nd 1 0 0 1\n"
      "end_header\n"
      "begin_model mo\\\ndel\n"
      "texture_select brick\\\nwall\n"
      "heightfield_load h\\\nf.tga 1 2 3 0 0 0 0 0 0\n"
      "# comment\\\ncontinued\n"
      "end_model\n"
      "other\\\ndata\n";
  MoxRead r;
  MoxReadText(text, MoxMode::Stream, &r);
  ASSERT_EQ(r.total_mh, 6);
  // These checks make sure the line ends really are in the records. If the reader dropped them,
  // the round trip below would succeed with nothing to escape.
  ASSERT_STREQ(r.mh[0]->creator.creator, "first\nsecond");
  ASSERT_STREQ(r.mh[1]->author.author, "a\r\nb");
  ASSERT_EQ(r.total_models, 2);
  ASSERT_STREQ(r.models[0]->name, "mo\ndel");

  for (int style : {1, 0, -1}) {
    std::string written = MoxWriteText(r, style);
    EXPECT_NE(written.find("creator first\\\nsecond\n"), std::string::npos) << written;
    EXPECT_NE(written.find("begin_model mo\\\ndel\n"), std::string::npos) << written;
    // The input's end_model has no name, but the writer repeats it there, so the name has to be
    // escaped in a second place.
    EXPECT_NE(written.find("end_model mo\\\ndel\n"), std::string::npos) << written;
    EXPECT_NE(written.find("texture_select brick\\\nwall\n"), std::string::npos) << written;
    MoxRead back;
    MoxReadText(written, MoxMode::Stream, &back);
    EXPECT_EQ(back.Dump(17), r.Dump(17)) << "style " << style;
  }
}

// Records made by a program, not read from a file, get the same protection.
TEST(MoxSave, LineEndsInProgramMadeNamesAreEscaped) {
  MoxRead r;
  MOXMHItem *c = MOXMHListInsert(&r.mh, &r.total_mh, -1, MOXMHTypeCreator);
  // The text ends in a carriage return, right where the writer puts the line's own end. The
  // expected output has backslash, carriage return, line feed: the backslash covers the carriage
  // return alone, and the line feed still ends the line.
  c->creator.creator = strdup("line one\nline two\r");
  MOXModel *m = MOXModelListInsert(&r.models, &r.total_models, -1, MOXModelTypeStandard, "a\nb");
  MOXMPItem *sel = MOXMPListInsert(&m->primitive, &m->total_primitives, -1, MOXMPTypeTextureSelect);
  sel->texture_select.name = strdup("x\ny");

  std::string written = MoxWriteText(r, 1);
  EXPECT_EQ(written,
            "begin_header\n"
            "creator line one\\\nline two\\\r\n"
            "end_header\n"
            "begin_model a\\\nb\n"
            "#$model_flags \n"
            "texture_select x\\\ny\n"
            "end_model a\\\nb\n");
  MoxRead back;
  MoxReadText(written, MoxMode::Stream, &back);
  EXPECT_EQ(back.Dump(), r.Dump());
}

TEST(MoxSave, EscapeNewLines) {
  struct {
    const char *in, *out;
  } cases[] = {
      {"", ""}, {"plain", "plain"}, {"a\nb", "a\\\nb"}, {"\r\n", "\\\r\\\n"}, {"a\\b", "a\\b"}};
  for (const auto &c : cases) {
    // The result is a new string that the caller has to free, including the one for empty input.
    char *e = MOXLoadEscapeNewLines(c.in);
    ASSERT_NE(e, nullptr);
    EXPECT_STREQ(e, c.out);
    free(e);
  }
  EXPECT_EQ(MOXLoadEscapeNewLines(nullptr), nullptr);
}

// Text cut to its room never ends in the backslash of a split escape, which
// would join the next line onto it.
TEST(MoxSave, CutTextNeverLeavesAHalfEscape) {
  MoxRead r;
  MOXMHItem *c = MOXMHListInsert(&r.mh, &r.total_mh, -1, MOXMHTypeCreator);
  // Only these 1967 letters come back, without the line end and "rest". So the cut falls at the
  // escape, and its backslash must be dropped with it; if it stayed, the author line would be read
  // as part of the creator.
  std::string creator(1967, 'a');
  c->creator.creator = strdup((creator + "\nrest").c_str());
  MOXMHItem *a = MOXMHListInsert(&r.mh, &r.total_mh, -1, MOXMHTypeAuthor);
  a->author.author = strdup("next");
  MOXModel *m = MOXModelListInsert(&r.models, &r.total_models, -1, MOXModelTypeOtherData, "other");
  // A written line holds 2047 characters: 2046 letters and the escape's backslash fill it exactly,
  // and the line end itself no longer fits. That is the worst place for the cut.
  std::string line(2046, 'b');
  MOXAddLine(&m->other_data_line, &m->total_other_data_lines, (line + "\nc").c_str());
  MOXAddLine(&m->other_data_line, &m->total_other_data_lines, "after");

  MoxRead back;
  MoxReadText(MoxWriteText(r, 1), MoxMode::Stream, &back);
  ASSERT_EQ(back.total_mh, 2);
  EXPECT_EQ(back.mh[0]->creator.creator, creator);
  EXPECT_STREQ(back.mh[1]->author.author, "next");
  ASSERT_EQ(back.total_models, 1);
  // Two lines are the point of the test: a backslash left at the end of the first would join
  // "after" onto it and leave one.
  ASSERT_EQ(back.models[0]->total_other_data_lines, 2);
  EXPECT_EQ(back.models[0]->other_data_line[0], line);
  EXPECT_STREQ(back.models[0]->other_data_line[1], "after");
}

TEST(MoxSave, LinesAreCutAt2047Characters) {
  MoxRead r;
  MOXModel *m = MOXModelListInsert(&r.models, &r.total_models, -1, MOXModelTypeStandard,
                                   std::string(3000, 'n').c_str());
  MOXMPItem *sel = MOXMPListInsert(&m->primitive, &m->total_primitives, -1, MOXMPTypeTextureSelect);
  sel->texture_select.name = strdup(std::string(300, 't').c_str());
  MOXMPItem *hf =
      MOXMPListInsert(&m->primitive, &m->total_primitives, -1, MOXMPTypeHeightfieldLoad);
  hf->heightfield_load.path = strdup(std::string(1900, 'p').c_str());
  // "%f" of each is 78 characters: with the path, more than the line takes.
  MOXMPHeightfieldLoad &h = hf->heightfield_load;
  // Each number has 71 digits, a point and six decimals. Six of them with five blanks between need
  // 473 characters, while keyword, cut path and blank take 17 + 1792 + 1 = 1810 and leave 237 of
  // the line's 2047.
  h.x_length = h.y_length = h.z_length = h.x = h.y = h.z = 1e70;

  std::vector<std::string> lines = MoxWriteLines(r, 1);
  // The lines are begin_model, the flags, texture_select, heightfield_load and end_model; text
  // that is too long is cut and does not run on into a further line.
  ASSERT_EQ(lines.size(), 5u);
  // The limit is for the whole line, so the name gets what the keyword leaves: 2047 - 12 = 2035
  // letters here, and 2037 after the shorter "end_model ". The two names therefore differ in
  // length.
  EXPECT_EQ(lines[0], "begin_model " + std::string(2047 - 12, 'n'));
  // This name has a limit of its own, 256 characters, reached long before the line is full. The
  // path below is likewise cut to 1792 of its 1900.
  EXPECT_EQ(lines[2], "texture_select " + std::string(256, 't'));
  EXPECT_EQ(lines[3].size(), 2047u);
  EXPECT_EQ(lines[3].compare(0, 17 + 1792 + 1, "heightfield_load " + std::string(1792, 'p') + " "),
            0);
  EXPECT_EQ(lines[4], "end_model " + std::string(2047 - 10, 'n'));
}

// ---------------------------------------------------------------- arguments

TEST(MoxSave, NothingToWrite) {
  // A start value that is not null and points to no array: the writer must replace it, not read it
  // or grow it.
  char **lines = reinterpret_cast<char **>(0x1);
  EXPECT_EQ(MOXSaveModel(&lines, nullptr, nullptr, 0, nullptr, 0, 1, 0, nullptr, nullptr), 0);
  ASSERT_NE(lines, nullptr);
  // An empty save still gives an array, holding just the null that ends it, so callers can loop
  // over it and free it without a special case.
  EXPECT_EQ(lines[0], nullptr);
  free(lines);

  MoxRead none;
  int result = -2;
  EXPECT_EQ(MoxWriteText(none, 1, &result), "");
  EXPECT_EQ(result, 0);
}

// Counts how often progress is reported; data must point to an int.
int CountCalls(void *data, int, int) {
  ++*static_cast<int *>(data);
  return 0;
}

TEST(MoxSave, ArgumentErrors) {
  char **lines = nullptr;
  int calls = 0;
  // A capture ends when its text is fetched, so each call that should be checked needs a new one
  // started before it.
  testing::internal::CaptureStderr();
  EXPECT_EQ(MOXSaveModel(&lines, stdout, nullptr, 0, nullptr, 0, 1, 0, &calls, CountCalls), -1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "MOXSaveModel(): Internal error, both fp and buf not NULL.\n");
  testing::internal::CaptureStderr();
  // With neither a line list nor a stream the save also fails with -1, but without a message.
  EXPECT_EQ(MOXSaveModel(nullptr, nullptr, nullptr, 0, nullptr, 0, 1, 0, &calls, CountCalls), -1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  // Both refusals come before any progress report.
  EXPECT_EQ(calls, 0);
}

TEST(MoxSave, UnknownModelTypesAreReportedAndSkipped) {
  MoxRead r;
  // 7 is no model type the writer knows. It is reported and passed over, and the save goes on with
  // the next model.
  MOXModelListInsert(&r.models, &r.total_models, -1, 7, "odd");
  MOXModelListInsert(&r.models, &r.total_models, -1, MOXModelTypeStandard, nullptr);
  MOXModelListInsert(&r.models, &r.total_models, -1, MOXModelTypeStandard, "gap");
  // The third model is taken out again; neither its name nor an error message about it may appear
  // in what follows.
  MOXModelListDelete(&r.models, &r.total_models, 2);
  testing::internal::CaptureStderr();
  std::string text = MoxWriteText(r, 1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "MOXSaveModel(): Cannot save model of unknown type `7'\n");
  // A model without a name is written as "untitled" in both its first and its last line, so the
  // block still reads back with a name.
  EXPECT_EQ(text, "begin_model untitled\n#$model_flags \nend_model untitled\n");
}

struct ProgressLog {
  // Position and total of each report, in the order they arrived.
  std::vector<std::pair<int, int>> calls;
};

int RecordProgress(void *data, int pos, int total) {
  static_cast<ProgressLog *>(data)->calls.emplace_back(pos, total);
  return 0;
}

TEST(MoxSave, ProgressReports) {
  MoxRead r;
  MoxReadText(
      "begin_header\nversion 1 0\nauthor a\nend_header\nx\nbegin_model a\nend_model\n"
      "begin_model b\nend_model\ny\n",
      MoxMode::Stream, &r);
  ASSERT_EQ(r.total_mh, 2);
  ASSERT_EQ(r.total_models, 4);
  char **lines = nullptr;
  ProgressLog log;
  int n = MOXSaveModel(&lines, nullptr, r.mh, r.total_mh, r.models, r.total_models, 1, 0, &log,
                       RecordProgress);
  // The terms follow the output: four header lines (begin, version, author, end), one for x, three
  // for each of the two empty models and one for y, 12 in all.
  EXPECT_EQ(n, 4 + 1 + 3 + 3 + 1);
  // The list ends with a null, and each line is an allocation of its own, so the lines are freed
  // first and the array after them.
  for (int i = 0; lines && lines[i]; i++) free(lines[i]);
  free(lines);
  // The total changes between reports, so a receiver has to use both numbers. As fractions they
  // are 0, 0.125, 0.25, 0.25, 0.5, 0.75 and 1: progress may stand still but does not go back, and
  // it ends at exactly 1.
  std::vector<std::pair<int, int>> expect = {{0, 8}, {1, 8}, {1, 4}, {1, 4},
                                             {2, 4}, {3, 4}, {1, 1}};
  EXPECT_EQ(log.calls, expect);
}

}  // namespace
