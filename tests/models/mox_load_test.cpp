// MOXLoadModel: MOX text read into records, in stream and line-array mode.
#include "mox_dump.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Expected dump for line-array mode when it equals the stream mode's.
const char *const SAME = nullptr;

// One input text with the dump expected in each mode. A null lines pointer stands for the stream
// dump, while an empty string would mean that no records are expected.
struct LoadCase {
  const char *name;
  const char *text;
  const char *stream;  // expected dump in stream mode
  const char *lines;   // expected dump in line-array mode, or SAME
};

// Expected texts use MoxDump's notation. Header items print before models wherever their block
// stood in the input. Vertices that were never given print as v(0 0 0), so a triangles block
// closed after one vertex reads "triangle v(1 0 0) v(0 0 0) v(0 0 0)". With eight vertices in a
// quads block, the first four fill one quad and the fifth starts the next. A normal applies to the
// vertex after it, even when that vertex belongs to a new primitive.
const LoadCase load_cases[] = {
    {"EmptyFirstLineIsAnEmptyOtherDataLine", "\nbegin_model m\nend_model\n",
     "M other \"other\"\n"
     "  | \"\"\n"
     "M standard \"m\"\n",
     SAME},
    {"QuadsBlockOfFourVerticesIsOneQuad",
     "begin_model box\nbegin_quads\n0 0 0\n1 0 0\n1 1 0\n0 1 0\nend_quads\nend_model box\n",
     "M standard \"box\"\n"
     "  quad v(0 0 0) v(1 0 0) v(1 1 0) v(0 1 0)\n",
     SAME},
    {"QuadsBlockOfEightVerticesSplitsIntoTwoQuads",
     "begin_model box\nbegin_quads\n0 0 0\n1 0 0\n1 1 0\n0 1 0\n0 0 1\n1 0 1\n1 1 1\n0 1 "
     "1\nend_quads\nend_model\n",
     "M standard \"box\"\n"
     "  quad v(0 0 0) v(1 0 0) v(1 1 0) v(0 1 0)\n"
     "  quad v(0 0 1) v(1 0 1) v(1 1 1) v(0 1 1)\n",
     SAME},
    {"PointsBlockMakesOnePointPerVertexAndNormalGoesToTheNextVertexOnly",
     "begin_model p\nbegin_points\n1 0 0\nnormal 0 0 1\n2 0 0\n3 0 0\nend_points\nend_model\n",
     "M standard \"p\"\n"
     "  point v(1 0 0)\n"
     "  point v(2 0 0)n(0 0 1)\n"
     "  point v(3 0 0)\n",
     SAME},
    {"NormalAfterAFullTriangleStartsTheNextTriangle",
     "begin_model m\nbegin_triangles\n1 0 0\n0 1 0\n0 0 1\nnormal 0 0 "
     "1\nend_triangles\nend_model\n",
     "M standard \"m\"\n"
     "  triangle v(1 0 0) v(0 1 0) v(0 0 1)\n"
     "  triangle v(0 0 0)n(0 0 1) v(0 0 0) v(0 0 0)\n",
     SAME},
    {"PolygonSlotsTakeNormalAndTexcoordGivenBeforeTheirVertex",
     "begin_model p\nbegin_polygon\nnormal 0 0 1\ntexcoord 0.5 0.5 0\n1 2 3\n4 5 6\ntexcoord 1 1 "
     "0\n"
     "7 8 9\nnormal 1 0 0\nend_polygon\nend_model\n",
     "M standard \"p\"\n"
     "  polygon 4: v(1 2 3)n(0 0 1)t(0.5 0.5 0) v(4 5 6) v(7 8 9)t(1 1 0) v(0 0 0)n(1 0 0)\n",
     SAME},
    {"EveryBlockOpenerAndTexcoordSynonym",
     "begin_model m\nbegin_line_strip\nend_line_strip\nbegin_line_loop\nend_line_loop\n"
     "begin_triangle_strip\nend_triangle_strip\nbegin_triangle_fan\nend_triangle_fan\n"
     "begin_quad_strip\nend_quad_strip\nbegin_lines\ntex_coord 1 0 0\n1 1 1\ntexture 0 1 0\n2 2 2\n"
     "end_lines\nend_model\n",
     "M standard \"m\"\n"
     "  line_strip 0:\n"
     "  line_loop 0:\n"
     "  triangle_strip 0:\n"
     "  triangle_fan 0:\n"
     "  quad_strip 0:\n"
     "  line v(1 1 1)t(1 0 0) v(2 2 2)t(0 1 0)\n",
     SAME},
    {"KeywordsMatchIgnoringCase",
     "BEGIN_MODEL m\nBegin_Triangles\nNORMAL 0 0 1\n1 0 0\nEnd_Triangles\nTRANSLATE 1 2 "
     "3\nEND_MODEL\n",
     "M standard \"m\"\n"
     "  triangle v(1 0 0)n(0 0 1) v(0 0 0) v(0 0 0)\n"
     "  translate 1 2 3\n",
     SAME},
    {"RotateReadsHeadingPitchBankDegreesIntoHeadingBankPitchRadians",
     "begin_model m\nrotate 90 0 0\nunrotate\nrotate 0 10 20\nrotate\nend_model\n",
     "M standard \"m\"\n"
     "  rotate heading=1.5708 bank=0 pitch=0\n"
     "  unrotate\n"
     "  rotate heading=0 bank=0.349066 pitch=0.174533\n"
     "  rotate heading=0 bank=0 pitch=0\n",
     SAME},
    {"ModelColorIsClampedAndMissingValuesAreZero",
     "begin_model m\ncolor 2 -1 0.5\ncolor 0.25 0.5 0.75 1 0.1 0.2 0.3 0.4 0.5\ncolor nan "
     "1e9\nend_model\n",
     "M standard \"m\"\n"
     "  color a=0 r=1 g=0 b=0.5 amb=0 dif=0 spe=0 shi=0 emi=0\n"
     "  color a=1 r=0.25 g=0.5 b=0.75 amb=0.1 dif=0.2 spe=0.3 shi=0.4 emi=0.5\n"
     "  color a=0 r=0 g=1 b=0 amb=0 dif=0 spe=0 shi=0 emi=0\n",
     SAME},
    {"HeaderColorDefaultsToOpaqueWhiteWithoutMaterialAndIsNotClamped",
     "begin_header\ncolor red 1 0 0\ncolor blank_end 1 0 0 \ncolor bare\ncolor\n"
     "color full 0.1 0.2 0.3 0.4 0.5 0.6 0.7 0.8 0.9\ncolor bright 2 -1 3\nend_header\n",
     "H color \"red\" a=1 r=1 g=0 b=0 amb=0 dif=0 spe=0 shi=0 emi=0\n"
     "H color \"blank_end\" a=0 r=1 g=0 b=0 amb=0 dif=0 spe=0 shi=0 emi=0\n"
     "H color \"bare\" a=1 r=1 g=1 b=1 amb=0 dif=0 spe=0 shi=0 emi=0\n"
     "H color none a=1 r=1 g=1 b=1 amb=0 dif=0 spe=0 shi=0 emi=0\n"
     "H color \"full\" a=0.4 r=0.1 g=0.2 b=0.3 amb=0.5 dif=0.6 spe=0.7 shi=0.8 emi=0.9\n"
     "H color \"bright\" a=1 r=2 g=-1 b=3 amb=0 dif=0 spe=0 shi=0 emi=0\n",
     SAME},
    {"TextureLoadPriorityDefaultsToHalfAndIsNotClamped",
     "begin_header\ntexture_load wood wood.tga\ntexture_load metal metal.tga 0.9\ntexture_load\n"
     "texture_load glass glass.tga 7\nend_header\n",
     "H texture_load \"wood\" \"wood.tga\" 0.5\n"
     "H texture_load \"metal\" \"metal.tga\" 0.9\n"
     "H texture_load none none 0.5\n"
     "H texture_load \"glass\" \"glass.tga\" 7\n",
     SAME},
    {"VersionIsTruncatedTowardZeroAndMissingNumbersAreZero",
     "begin_header\nversion 1.9 -2.7\nversion\nversion 3\nversion 1e30 nan\nend_header\n",
     "H version 1 -2\n"
     "H version 0 0\n"
     "H version 3 0\n"
     "H version 2147483647 0\n",
     SAME},
    {"BaseDirectoriesTakeTheFirstWordOrNone",
     "begin_header\ntexture_base_dir /a /b\ntexture_base_directory "
     "tex\nheightfield_base_directory\n"
     "heightfield_base_dir hf\nend_header\n",
     "H texture_dir \"/a\"\n"
     "H texture_dir \"tex\"\n"
     "H heightfield_dir none\n"
     "H heightfield_dir \"hf\"\n",
     SAME},
    {"UnknownHeaderKeywordsAndBlankHeaderLinesAreSkipped",
     "begin_header\n\nfrobnicate 1 2 3\n  # remark\nauthor someone\nend_header trailing words\n",
     "H author \"someone\"\n", SAME},
    {"HeaderBlocksAccumulateIntoOneList",
     "begin_header\nversion 1 0\nend_header\nbegin_model m\nend_model\nbegin_header\nauthor "
     "me\nend_header\n",
     "H version 1 0\n"
     "H author \"me\"\n"
     "M standard \"m\"\n",
     SAME},
    {"HeaderWithoutEndHeaderKeepsItsItemsAtEndOfInput", "begin_header\nversion 1 0\ncreator me\n",
     "H version 1 0\n"
     "H creator \"me\"\n",
     SAME},
    {"LinesBeginningWithAPointAreNotVertexLines",
     "begin_model m\nbegin_points\n.5 1 2\n-.5 1 2\n+1 2 3\n7 8 9\nend_points\nend_model\n",
     "M standard \"m\"\n"
     "  point v(-0.5 1 2)\n"
     "  comment [\".5 1 2\"]\n"
     "  point v(1 2 3)\n"
     "  point v(7 8 9)\n",
     SAME},
    {"TopLevelLinesBecomeOtherModelsAroundStandardModels",
     "ident Bell\n  name  two blanks\nbegin_model m\nend_model m\nafter\n",
     "M other \"other\"\n"
     "  | \"ident Bell\"\n"
     "  | \"  name  two blanks\"\n"
     "M standard \"m\"\n"
     "M other \"other\"\n"
     "  | \"after\"\n",
     SAME},
    {"HeaderBlockEndsAnOtherDataRun", "one\nbegin_header\nend_header\ntwo\n",
     "M other \"other\"\n"
     "  | \"one\"\n"
     "M other \"other\"\n"
     "  | \"two\"\n",
     SAME},
    {"ModelFlagsLinesSetHideAndAreRemoved",
     "begin_model a\n#$model_flags hide\nend_model\n"
     "begin_model b\n#  $MODEL_FLAGS HIDE\nend_model\n"
     "begin_model c\n#$model_flags shiny\nend_model\n"
     "begin_model d\n#$ model_flags hide\nend_model\n"
     "begin_model e\n# keep\n#$model_flags shiny hide\n# also\nend_model\n",
     "M standard \"a\" hide\n"
     "M standard \"b\" hide\n"
     "M standard \"c\"\n"
     "M standard \"d\"\n"
     "  comment [\"#$ model_flags hide\"]\n"
     "M standard \"e\" hide\n"
     "  comment [\"# keep\", \"# also\"]\n",
     SAME},
    {"ModelFlagsLinesInOtherDataSetTheOtherModelsFlag", "#$model_flags hide\nident x\n",
     "M other \"other\" hide\n"
     "  | \"ident x\"\n",
     SAME},
    {"CommentRunContinuesOverVertexLinesAndEndsAtStatements",
     "begin_model m\n# one\n1 2 3\n4 5 6\n# two\ntranslate 1 2 3\n# three\nend_model\n",
     "M standard \"m\"\n"
     "  comment [\"# one\", \"# two\"]\n"
     "  translate 1 2 3\n"
     "  comment [\"# three\"]\n",
     SAME},
    {"CommentInsideABlockLandsAfterTheCurrentPrimitive",
     "begin_model m\nbegin_triangles\n1 0 0\n  # inside\n0 1 0\n\n0 0 1\n2 0 "
     "0\nend_triangles\nend_model\n",
     "M standard \"m\"\n"
     "  triangle v(1 0 0) v(0 1 0) v(0 0 1)\n"
     "  comment [\"# inside\"]\n"
     "  triangle v(2 0 0) v(0 0 0) v(0 0 0)\n",
     SAME},
    {"BlankLinesOutsideBlocksAreCommentsAndStrayVerticesAreIgnored",
     "begin_model m\n\nnormal 0 0 1\n1 2 3\ntexcoord 1 1 1\n   \nend_model\n",
     "M standard \"m\"\n"
     "  comment [\"\", \"\"]\n",
     SAME},
    {"BeginModelVariants",
     "begin_model\nend_model\nbegin_models box\nend_model\n  Begin_Model   spaced name  "
     "\nend_model\n",
     "M standard \"\"\n"
     "M standard \"box\"\n"
     "M standard \"spaced name  \"\n",
     SAME},
    {"BeginHeaderInCapitalsOpensTheHeader", "BEGIN_HEADER ignored\nversion 2 1\nEND_HEADER\n",
     "H version 2 1\n", SAME},
    {"BeginModelInsideAModelIsKeptAsAComment",
     "begin_model outer\nbegin_model inner\nbegin_header\nend_model\n",
     "M standard \"outer\"\n"
     "  comment [\"begin_model inner\", \"begin_header \"]\n",
     SAME},
    {"FileEndingInsideABlockKeepsThePartialPrimitive", "begin_model m\nbegin_triangles\n1 0 0\n",
     "M standard \"m\"\n"
     "  triangle v(1 0 0) v(0 0 0) v(0 0 0)\n",
     SAME},
    {"AnyEndKeywordClosesTheOpenBlock",
     "begin_model m\nbegin_quads\n1 0 0\nend_triangles\n2 0 0\nend_model\n",
     "M standard \"m\"\n"
     "  quad v(1 0 0) v(0 0 0) v(0 0 0) v(0 0 0)\n",
     SAME},
    {"BlockOpenerClosesTheOpenBlock",
     "begin_model m\nbegin_triangles\n1 0 0\nbegin_lines\n2 0 0\n3 0 0\nend_lines\nend_model\n",
     "M standard \"m\"\n"
     "  triangle v(1 0 0) v(0 0 0) v(0 0 0)\n"
     "  line v(2 0 0) v(3 0 0)\n",
     SAME},
    {"ColorInsideABlockKeepsTheBlockOpen",
     "begin_model m\nbegin_triangles\n1 0 0\n0 1 0\n0 0 1\ncolor 1 0 0 1\n2 0 0\n0 2 0\n0 0 2\n"
     "end_triangles\nend_model\n",
     "M standard \"m\"\n"
     "  triangle v(1 0 0) v(0 1 0) v(0 0 1)\n"
     "  color a=1 r=1 g=0 b=0 amb=0 dif=0 spe=0 shi=0 emi=0\n"
     "  triangle v(2 0 0) v(0 2 0) v(0 0 2)\n",
     SAME},
    {"TranslateAndTextureStatements",
     "begin_model m\ntranslate 1 2\nuntranslate extra words\ntexture_select brick\n"
     "texture_orient_xy 0 0 1 2\ntexture_orient_yz 1\ntexture_orient_xz 1 2 3 4 5\ntexture_off\n"
     "texture_unselect\nend_model\n",
     "M standard \"m\"\n"
     "  translate 1 2 0\n"
     "  untranslate\n"
     "  texture_select \"brick\"\n"
     "  texture_orient_xy 0 0 1 2\n"
     "  texture_orient_yz 1 0 0 0\n"
     "  texture_orient_xz 1 2 3 4\n"
     "  texture_off\n"
     "  texture_off\n",
     SAME},
    {"TextureSelectClosesTheOpenBlock",
     "begin_model m\nbegin_points\ntexture_select t\n1 2 3\nend_model\n",
     "M standard \"m\"\n"
     "  point v(0 0 0)\n"
     "  texture_select \"t\"\n",
     SAME},
    {"HeightfieldLoadConvertsItsAnglesOnly",
     "begin_model m\nheightfield_load hf.tga 100 200 10 1 2 3 90 0 180\nheightfield_load\n"
     "heightfield_load a.tga 5\nend_model\n",
     "M standard \"m\"\n"
     "  heightfield_load \"hf.tga\" len(100 200 10) pos(1 2 3) heading=1.5708 pitch=0 "
     "bank=3.14159\n"
     "  heightfield_load none len(0 0 0) pos(0 0 0) heading=0 pitch=0 bank=0\n"
     "  heightfield_load \"a.tga\" len(5 0 0) pos(0 0 0) heading=0 pitch=0 bank=0\n",
     SAME},
    {"WordsLongerThan79CharactersAreCut",
     "begin_model m\n"
     "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa tail\n"
     "end_model\n",
     "M standard \"m\"\n"
     "  comment [\"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa "
     "aaaaaaa tail\"]\n",
     SAME},
    {"EmptyInputGivesNothing", "", "", SAME},

    // Where the two input modes differ.
    {"UnknownStatementKeepsItsBlanksOnlyInStreamMode",
     "begin_model m\nfoo   bar  baz\nfoo\nend_model\n",
     "M standard \"m\"\n"
     "  comment [\"foo   bar  baz\", \"foo \"]\n",
     "M standard \"m\"\n"
     "  comment [\"foo bar  baz\", \"foo \"]\n"},
    {"RestOfLineKeepsFurtherLeadingBlanksOnlyInStreamMode",
     "begin_header\ncreator  Bob \nend_header\nbegin_model m\ntexture_select  brick\nend_model\n",
     "H creator \" Bob \"\n"
     "M standard \"m\"\n"
     "  texture_select \" brick\"\n",
     "H creator \"Bob \"\n"
     "M standard \"m\"\n"
     "  texture_select \"brick\"\n"},
    {"CommasSeparateNumbersOnlyInStreamMode",
     "begin_model m\nbegin_points\n1,2,3\nend_points\nend_model\n",
     "M standard \"m\"\n"
     "  point v(1 2 3)\n",
     "M standard \"m\"\n"
     "  point v(1 0 0)\n"},
    {"TextureSelectAtEndOfInputHasNoNameInStreamMode", "begin_model m\ntexture_select",
     "M standard \"m\"\n"
     "  texture_select none\n",
     "M standard \"m\"\n"
     "  texture_select \"\"\n"},
    {"BackslashBeforeALineEndJoinsRawLinesInStreamMode",
     "one\\\ntwo\nthree\nbegin_header\ncreator a\\\nb\nend_header\nbegin_model m\\\nn\n# "
     "c\\\nd\nend_model\n",
     "H creator \"a\\nb\"\n"
     "M other \"other\"\n"
     "  | \"one\\ntwo\"\n"
     "  | \"three\"\n"
     "M standard \"m\\nn\"\n"
     "  comment [\"# c\\nd\"]\n",
     "H creator \"a\\\\\"\n"
     "M other \"other\"\n"
     "  | \"one\\\\\"\n"
     "  | \"two\"\n"
     "  | \"three\"\n"
     "M standard \"m\\\\\"\n"
     "  comment [\"n \", \"# c\\\\\", \"d \"]\n"},
    {"CarriageReturnLineFeedAddsEmptyLinesAfterLines",
     "ident\r\nbegin_model m\r\ntranslate 1 2 3\r\nbegin_points\r\n1 2 "
     "3\r\nend_points\r\nend_model\r\n",
     "M other \"other\"\n"
     "  | \"ident\"\n"
     "  | \"\"\n"
     "M standard \"m\"\n"
     "  comment [\"\"]\n"
     "  translate 1 2 3\n"
     "  comment [\"\"]\n"
     "  point v(1 2 3)\n"
     "  comment [\"\"]\n"
     "M other \"other\"\n"
     "  | \"\"\n",
     // Entries split at line feeds keep their carriage returns.
     "M other \"other\"\n"
     "  | \"ident\\r\"\n"
     "M standard \"m\\r\"\n"
     "  translate 1 2 3\n"
     "  point v(1 2 3)\n"},
};

// Holds nothing itself. It ties both tests below to one list of cases, so each text is read as a
// stream and as an array of lines.
class MoxLoadTable : public testing::TestWithParam<LoadCase> {};

TEST_P(MoxLoadTable, StreamMode) {
  const LoadCase &c = GetParam();
  MoxRead r;
  MoxReadText(c.text, MoxMode::Stream, &r);
  // The result is 0 for every case, including empty input and text that ends inside a header or an
  // open block: unfinished input is not an error.
  EXPECT_EQ(r.result, 0);
  EXPECT_EQ(r.Dump(), c.stream);
}

TEST_P(MoxLoadTable, LineArrayMode) {
  const LoadCase &c = GetParam();
  MoxRead r;
  MoxReadText(c.text, MoxMode::Lines, &r);
  EXPECT_EQ(r.result, 0);
  // This compares pointers, not text: SAME is null, so only a case without a line-mode dump of its
  // own falls back to the stream one.
  EXPECT_EQ(r.Dump(), c.lines == SAME ? c.stream : c.lines);
}

// The generator uses the case's name as the test's suffix, so names must be unique and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, MoxLoadTable, testing::ValuesIn(load_cases),
                         [](const testing::TestParamInfo<LoadCase> &info) {
                           return info.param.name;
                         });

// The reader converts degrees with pi taken as 3.14159265359, exactly.
TEST(MoxLoad, DegreesUseTheFilesPiConstant) {
  MoxRead r;
  MoxReadText(
      "begin_model m\nrotate 90 45 30\nheightfield_load h.tga 1 1 1 0 0 0 90 45 30\nend_model\n",
      MoxMode::Stream, &r);
  // These assertions stop the test before the indexing below can run past a list that came out
  // shorter.
  ASSERT_EQ(r.total_models, 1);
  ASSERT_EQ(r.models[0]->total_primitives, 2);
  const MOXMPRotate &rot = r.models[0]->primitive[0]->rotate;
  const double pi = 3.14159265359;
  // The comparison is exact, so the expected value repeats the reader's arithmetic: multiply by
  // pi, then divide by 180. Another order of operations may round differently. The file gives
  // heading, pitch and bank as 90, 45 and 30, three different values, so two swapped fields would
  // fail as well.
  EXPECT_EQ(rot.heading, 90 * pi / 180);
  EXPECT_EQ(rot.pitch, 45 * pi / 180);
  EXPECT_EQ(rot.bank, 30 * pi / 180);
  EXPECT_NE(rot.heading, 1.5707963267948966);  // not the library's pi
  const MOXMPHeightfieldLoad &h = r.models[0]->primitive[1]->heightfield_load;
  EXPECT_EQ(h.heading, 90 * pi / 180);
  EXPECT_EQ(h.pitch, 45 * pi / 180);
  EXPECT_EQ(h.bank, 30 * pi / 180);
}

TEST(MoxLoad, ArgumentErrorsReadNothing) {
  // The lists start empty, so the checks at the end can tell whether a refused call added
  // anything.
  MOXMHItem **mh = nullptr;
  MOXModel **models = nullptr;
  int nmh = 0, nm = 0;
  const char *lines[] = {"begin_model m", nullptr};
  FILE *fp = tmpfile();
  ASSERT_NE(fp, nullptr);
  fputs("begin_model m\n", fp);
  // Back to the start after writing, so that position 0 at the end of the test proves that no call
  // consumed a byte.
  rewind(fp);

  // Giving both a stream and lines is the one misuse here that prints a message, and the text must
  // match exactly.
  testing::internal::CaptureStderr();
  EXPECT_EQ(MOXLoadModel(lines, fp, &mh, &nmh, &models, &nm, nullptr, nullptr), -1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "MOXLoadModel(): Internal error, both fp and buf not NULL.\n");

  // One capture spans the next five calls, so the empty string expected afterwards covers all of
  // them. The first call gives no input at all, and each of the others leaves out one of the four
  // list and count pointers.
  testing::internal::CaptureStderr();
  EXPECT_EQ(MOXLoadModel(nullptr, nullptr, &mh, &nmh, &models, &nm, nullptr, nullptr), -1);
  EXPECT_EQ(MOXLoadModel(lines, nullptr, nullptr, &nmh, &models, &nm, nullptr, nullptr), -1);
  EXPECT_EQ(MOXLoadModel(lines, nullptr, &mh, nullptr, &models, &nm, nullptr, nullptr), -1);
  EXPECT_EQ(MOXLoadModel(nullptr, fp, &mh, &nmh, nullptr, &nm, nullptr, nullptr), -1);
  EXPECT_EQ(MOXLoadModel(nullptr, fp, &mh, &nmh, &models, nullptr, nullptr, nullptr), -1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(nm, 0);
  EXPECT_EQ(models, nullptr);
  // The last two refused calls were given this stream, so a check of the arguments made only after
  // reading had begun would show here.
  EXPECT_EQ(ftell(fp), 0);  // the stream was not read
  fclose(fp);
}

// Appending keeps earlier records, and the flags pass looks only at the
// models this call appended.
TEST(MoxLoad, AppendsToListsThatAlreadyHoldRecords) {
  MoxRead r;
  // The earlier model carries the same flags line as the text read below, but as a comment already
  // in the list. If the flags pass went over the whole list, "old" would print with hide and lose
  // its comment.
  MOXModel *old = MOXModelListInsert(&r.models, &r.total_models, -1, MOXModelTypeStandard, "old");
  MOXMPItem *c = MOXMPListInsert(&old->primitive, &old->total_primitives, -1, MOXMPTypeComment);
  MOXAddLine(&c->comment.line, &c->comment.total_lines, "#$model_flags hide");
  // An item already in the header list, left without numbers, so the dump must show "H version 0
  // 0" ahead of the author that is read.
  MOXMHListInsert(&r.mh, &r.total_mh, -1, MOXMHTypeVersion);

  MoxReadText(
      "begin_header\nauthor a\nend_header\nbegin_model new\n#$model_flags hide\nend_model\n",
      MoxMode::Lines, &r);
  EXPECT_EQ(r.Dump(),
            "H version 0 0\n"
            "H author \"a\"\n"
            "M standard \"old\"\n"
            "  comment [\"#$model_flags hide\"]\n"
            "M standard \"new\" hide\n");
}

// The reader grows a model's primitives and the other data lines by more than
// one entry at a time: around and well past the first growth every entry is
// kept in order, each model gets arrays of its own, a flags line taken out in
// the middle leaves the rest, and the list functions go on growing them.
TEST(MoxLoad, LongModelsAndOtherDataKeepEveryEntryInOrder) {
  // The small counts lie on both sides of 16 and just past 32, and 1000 forces repeated growth.
  // With a count of 1 the flags line comes before the only vertex, because 1 / 2 is 0.
  for (int count : {1, 15, 16, 17, 33, 1000}) {
    std::string text;
    // Writes numbered lines such as "first 0" and "first 1". They start with no known keyword and
    // stand outside any block, so they are kept as other data, and the number shows whether one
    // was lost or moved.
    auto other = [&](const char *tag) {
      for (int k = 0; k < count; k++) text += std::string(tag) + " " + std::to_string(k) + "\n";
    };
    // Writes a points block in which each vertex becomes one primitive with its index as x. The
    // flags line goes in before vertex count / 2, so with 17 vertices it stands before vertex 8
    // and has to be taken out from between other entries.
    auto model = [&](const char *name) {
      text += std::string("begin_model ") + name + "\nbegin_points\n";
      for (int k = 0; k < count; k++) {
        if (k == count / 2) text += "#$model_flags hide\n";
        text += std::to_string(k) + " 0 0\n";
      }
      text += "end_points\nend_model\n";
    };
    other("first");
    model("a");
    other("second");
    model("b");
    for (MoxMode mode : {MoxMode::Stream, MoxMode::Lines}) {
      MoxRead r;
      MoxReadText(text, mode, &r);
      // The text alternates between other data and standard models, which gives four in this
      // order: the "first" lines, a, the "second" lines, b.
      ASSERT_EQ(r.total_models, 4) << count;
      for (int m = 0; m < 4; m++) {
        const MOXModel *model = r.models[m];
        // Even positions hold other data and odd ones hold the standard models.
        if (m % 2 == 0) {
          ASSERT_EQ(model->total_other_data_lines, count) << count << " model " << m;
          for (int k = 0; k < count; k++) {
            EXPECT_STREQ(model->other_data_line[k],
                         ((m == 0 ? "first " : "second ") + std::to_string(k)).c_str());
          }
          continue;
        }
        EXPECT_EQ(model->flags & MOXModelFlagHide, MOXModelFlagHide);
        // The count equals the number of vertices only if the comment that held the flags line is
        // gone and no point went with it.
        ASSERT_EQ(model->total_primitives, count) << count << " model " << m;
        for (int k = 0; k < count; k++) {
          ASSERT_EQ(model->primitive[k]->type, MOXMPTypePoint);
          // Small whole numbers are exact in a double, so plain equality is enough to prove the
          // order.
          EXPECT_EQ(model->primitive[k]->point.v[0].x, double(k));
        }
      }
      MOXModel *b = r.models[3];
      // The arrays were grown by the reader, and now the list function has to go on from whatever
      // size they were left at. Forty more entries take it through several sizes from each
      // starting count.
      for (int k = 0; k < 40; k++) {
        ASSERT_NE(MOXMPListInsert(&b->primitive, &b->total_primitives, -1, MOXMPTypeColor),
                  nullptr);
      }
      EXPECT_EQ(b->total_primitives, count + 40);
      // The new entries occupy positions count to count + 39, so this is the last of them.
      EXPECT_EQ(b->primitive[count + 39]->type, MOXMPTypeColor);
      MOXModel *o = r.models[0];
      // The same check for the text lines, which are grown by MOXAddLine instead of the primitive
      // list function.
      for (int k = 0; k < 40; k++) {
        MOXAddLine(&o->other_data_line, &o->total_other_data_lines, "added");
      }
      EXPECT_STREQ(o->other_data_line[count + 39], "added");
    }
  }
}

// Collects the position and total of each progress call in order, so that a test can check the
// sequence after the read is over.
struct ProgressLog {
  std::vector<std::pair<int, int>> calls;
};

// The data pointer must be the ProgressLog that was handed to MOXLoadModel along with this
// function. It returns 0 each time, and with that the tests expect the read to run to the end and
// succeed.
int RecordProgress(void *data, int pos, int total) {
  static_cast<ProgressLog *>(data)->calls.emplace_back(pos, total);
  return 0;
}

TEST(MoxLoad, ProgressReportsBytePositionsInStreamModeAndZerosInLineMode) {
  const std::string text = "begin_model m\nbegin_points\n1 2 3\nend_points\nend_model\n";
  FILE *fp = tmpfile();
  ASSERT_NE(fp, nullptr);
  fputs(text.c_str(), fp);
  // Reading starts where the stream stands, so without this the read would begin at the end of the
  // text just written.
  rewind(fp);
  MoxRead r;
  ProgressLog log;
  ASSERT_EQ(MOXLoadModel(nullptr, fp, &r.mh, &r.total_mh, &r.models, &r.total_models, &log,
                         RecordProgress),
            0);
  fclose(fp);
  const int size = static_cast<int>(text.size());
  // The lines end at bytes 14, 27, 33, 44 and 54, which together with the start at 0 makes six
  // positions. The test fixes the first two calls and the last, and between them asks only that
  // positions do not go back.
  ASSERT_GE(log.calls.size(), 6u);
  EXPECT_EQ(log.calls.front(), std::make_pair(0, size));
  EXPECT_EQ(log.calls[1], std::make_pair(14, size));  // after the begin_model line
  EXPECT_EQ(log.calls.back(), std::make_pair(size, size));
  for (size_t i = 1; i < log.calls.size(); i++)
    EXPECT_LE(log.calls[i - 1].first, log.calls[i].first);

  // An array of lines has no byte positions, so each call must report 0 of 0.
  const char *lines[] = {"begin_model m", "end_model", nullptr};
  MoxRead r2;
  ProgressLog log2;
  ASSERT_EQ(MOXLoadModel(lines, nullptr, &r2.mh, &r2.total_mh, &r2.models, &r2.total_models, &log2,
                         RecordProgress),
            0);
  // Without this check the loop below would pass even if the callback had never been called.
  ASSERT_FALSE(log2.calls.empty());
  for (const auto &call : log2.calls) EXPECT_EQ(call, std::make_pair(0, 0));
}

// Numbers in a stream are strtod's values bit for bit, whatever path the
// reader takes to them: plain decimals, forms only strtod knows (a leading
// plus, hexadecimal, inf and nan), too many digits for a quick answer, values
// out of range either way, and tokens that are no number or only part of one.
TEST(MoxLoadNumbers, StreamNumbersAreStrtodsValueBitForBit) {
  // The token is a std::string because two of the cases are built from a repeated digit.
  struct Case {
    const char *name;
    std::string token;
  };
  // Several tokens sit right at a rounding limit. 9007199254740993 is 2^53 + 1, halfway between
  // two doubles, and rounds to the even one, 9007199254740992. 2.4703282292062327e-324 is just
  // under half the smallest subnormal and becomes 0, while the same number ending in 8 becomes
  // that subnormal. Others stop early: "1e" is 1, and "00x1" is 0 because a hexadecimal prefix
  // cannot start after the first zero.
  const Case cases[] = {
      {"plain", "1.25"},
      {"negative_without_leading_zero", "-.5"},
      {"point_without_fraction", "5."},
      {"exponent_after_bare_point", "1.e5"},
      {"exponent_without_digits", "1e"},
      {"exponent_sign_without_digits", "1e+"},
      {"trailing_letters", "1.5e+3x"},
      {"only_a_point", "."},
      {"only_a_minus", "-"},
      {"minus_point", "-."},
      {"leading_plus", "+5"},
      {"hexadecimal", "0x10"},
      {"hexadecimal_capital_with_exponent", "-0X1p3"},
      {"zero_then_hex_prefix_later", "00x1"},
      {"negative_zero", "-0"},
      {"zero_with_huge_exponent", "0e999"},
      {"nan", "nan"},
      {"nan_with_payload", "nan(123)"},
      {"inf", "inf"},
      {"negative_infinity", "-infinity"},
      {"smallest_subnormal", "4.9406564584124654e-324"},
      {"below_half_the_smallest_subnormal", "2.4703282292062327e-324"},
      {"above_half_the_smallest_subnormal", "2.4703282292062328e-324"},
      {"largest_subnormal", "2.2250738585072009e-308"},
      {"smallest_normal", "2.2250738585072014e-308"},
      {"underflow_to_zero", "1e-400"},
      {"largest_double", "1.7976931348623157e308"},
      {"overflow_to_infinity", "1.7976931348623159e308"},
      {"negative_overflow", "-1e400"},
      {"exponent_with_many_digits", "1e0000000000000000000000000001"},
      {"seventeen_digits", "0.30000000000000004"},
      {"halfway_past_2_pow_53", "9007199254740993"},
      {"thirty_digits", "123456789012345678901234567890"},
      {"twenty_five_fraction_digits", "0.1234567890123456789012345"},
      {"halfway_case_with_long_tail",
       "1.00000000000000011102230246251565404236316680908203125000000001"},
      {"seventy_nine_digits", std::string(79, '7')},
      {"cut_after_seventy_nine_characters", "0." + std::string(90, '3') + "e5"},
  };
  for (const Case &c : cases) {
    MoxRead r;
    // The token is the first number of the statement and a blank ends it, so its value is found in
    // translate.x whatever becomes of the other two.
    MoxReadText("begin_model m\ntranslate " + c.token + " 0 0\nend_model\n", MoxMode::Stream, &r);
    ASSERT_EQ(r.total_models, 1) << c.name;
    ASSERT_EQ(r.models[0]->total_primitives, 1) << c.name;
    const double got = r.models[0]->primitive[0]->translate.x;
    // A token keeps at most 79 characters.
    const double want = strtod(c.token.substr(0, 79).c_str(), nullptr);
    // The bytes are compared because == would not do: it takes -0 and 0 as equal, and a NaN as
    // different from itself. The expected value comes from the first 79 characters, so "0." with
    // 90 threes and "e5" keeps 77 threes and loses its exponent, which gives about 0.333 and not
    // 33333.
    EXPECT_EQ(memcmp(&got, &want, sizeof got), 0) << c.name << ": " << got << " vs " << want;
  }
}

// The stream is read in blocks of 64 KiB. Text that behaves differently
// around them - a character read and put back, an escaped line end, a
// backslash run, a cut word, a number token - reads the same wherever a block
// ends: the body below is read after padding that moves each of its bytes in
// turn across the first block's end.
TEST(MoxLoad, StreamReadsTheSameWhereverItsBlocksEnd) {
  // The body holds no header block, and that has to stay so: MoxDump prints header items before
  // all models, and the expected text below is simply the padding's model followed by this body's
  // dump. It must also begin with begin_model, which ends the run of other data that the padding
  // opens.
  const std::string body =
      "begin_model m\\\n1\n"
      "# a comment \\\\ with an escaped line end \\\ngoing on\n"
      "begin_polygon\n"
      "  normal 0,0,\\\n1\n"
      "\t1.25\t-2.5 3e2 ignored\n"
      " -.5 1e400 0x10\n"
      "end_polygon\n"
      "texture_select skin\\\\\\\nsecond\\\\\n"
      "unknown_keyword  rest  \n"
      "a_word_longer_than_seventy_nine_characters_is_cut_there_and_the_rest_starts_the_line\n"
      "\n"
      "color 1 0.5 0.25\r\n"
      "end_model\n";
  // The body alone is far shorter than a block, so this read never meets a block end inside the
  // text. Its dump serves as the reference for the padded reads.
  MoxRead alone;
  MoxReadText(body, MoxMode::Stream, &alone);
  // With 17 digits, two numbers that differ only in their last bit print differently, which 6
  // digits would hide.
  const std::string body_dump = alone.Dump(17);
  constexpr size_t kBlock = 64 * 1024;
  // The start is the body's offset in the stream. In the first round the body ends exactly at the
  // end of the first block, and each round moves it one byte on until it starts one byte into the
  // second block. Every byte of it has then been both the last of one block and the first of the
  // next.
  for (size_t start = kBlock - body.size(); start <= kBlock + 1; start++) {
    // The padding is one shorter than the offset because its line feed takes the remaining byte.
    // The body must stay smaller than a block, or the unsigned subtraction that gives the first
    // offset would wrap around.
    const std::string pad(start - 1, 'x');  // a line of its own, with its line end
    MoxRead r;
    MoxReadText(pad + "\n" + body, MoxMode::Stream, &r);
    const std::string expect = "M other \"other\"\n  | \"" + pad + "\"\n" + body_dump;
    // An assertion ends the test at the first bad offset. Each failure prints two dumps of about
    // 64 KiB, so going on through the other offsets would bury the first one.
    ASSERT_EQ(r.Dump(17), expect) << "body starts at " << start;
  }
}

// Positions are the stream's own, across block ends and for a stream that
// was not at its start.
TEST(MoxLoad, ProgressPositionsAreTheStreamsAcrossBlocks) {
  constexpr long kBlock = 64 * 1024;
  // Blocks count from where reading starts; the lines after the first start at
  // block offsets kBlock - 1 and kBlock + 1.
  const std::string first(kBlock - 2, 'a');
  // The first line takes 65534 letters and a line feed, 65535 bytes in all. That puts "b" on the
  // last byte of the first block, so its line feed is the first byte of the second block and "c"
  // comes right after it.
  const std::string text = "skipped\n" + first + "\nb\nc\n";
  FILE *fp = tmpfile();
  ASSERT_NE(fp, nullptr);
  fputs(text.c_str(), fp);
  // "skipped" and its line feed are 8 bytes. Positions must still count from the start of the
  // file, although reading starts here.
  fseek(fp, 8, SEEK_SET);  // past "skipped"
  MoxRead r;
  ProgressLog log;
  ASSERT_EQ(MOXLoadModel(nullptr, fp, &r.mh, &r.total_mh, &r.models, &r.total_models, &log,
                         RecordProgress),
            0);
  fclose(fp);
  const int size = static_cast<int>(text.size());
  // The first three calls report where each line starts: 8, 65543 and 65545. The size is 8 + 65535
  // + 2 + 2 = 65547, and it is reported twice once the last line has been read.
  const std::vector<std::pair<int, int>> expect = {
      {8, size}, {8 + kBlock - 1, size}, {8 + kBlock + 1, size}, {size, size}, {size, size}};
  EXPECT_EQ(log.calls, expect);
  ASSERT_EQ(r.total_models, 1);
  // Three lines, not four: the text before the starting position must not be read.
  EXPECT_EQ(r.models[0]->total_other_data_lines, 3);
}

// Object definition files: keyword lines around the model blocks arrive as
// "other" models in file order.
TEST(MoxLoad, FixtureFileInBothModes) {
  // KOV_TEST_DIR has to be a string literal supplied by the build, since it is joined to the path
  // at compile time.
  const std::string text = MoxReadFile(KOV_TEST_DIR "/fixtures/mox/full.mox");
  // MoxReadFile returns an empty string for a file it cannot open, so a wrong path stops here and
  // not in the counts below.
  ASSERT_FALSE(text.empty());
  for (MoxMode mode : {MoxMode::Stream, MoxMode::Lines}) {
    MoxRead r;
    MoxReadText(text, mode, &r);
    // The same numbers are expected in both modes, so the fixture must avoid forms that the modes
    // read differently, such as commas between numbers or a backslash before a line end.
    ASSERT_EQ(r.total_mh, 8);
    ASSERT_EQ(r.total_models, 4);
    EXPECT_EQ(r.models[0]->type, MOXModelTypeOtherData);
    EXPECT_STREQ(r.models[0]->name, "other");
    ASSERT_EQ(r.models[0]->total_other_data_lines, 4);
    EXPECT_STREQ(r.models[0]->other_data_line[3], "range 1500");
    EXPECT_STREQ(r.models[1]->name, "standard");
    EXPECT_EQ(r.models[1]->flags, 0u);
    EXPECT_STREQ(r.models[2]->name, "shadow");
    // Equality, not a test of one bit: the shadow model must carry the hide flag and no other.
    EXPECT_EQ(r.models[2]->flags, static_cast<unsigned>(MOXModelFlagHide));
    EXPECT_EQ(r.models[2]->total_primitives, 1);
    EXPECT_STREQ(r.models[3]->other_data_line[0], "rotor 0 0 2.5");
    // The standard model holds every one of the 22 primitive types.
    std::vector<int> seen;
    for (int i = 0; i < r.models[1]->total_primitives; i++)
      seen.push_back(r.models[1]->primitive[i]->type);
    // These are the raw values of the type constants, so renumbering a type fails here even if
    // reader and dump still agree with each other. Each type has to occur at least once; repeats
    // and order do not matter.
    for (int t :
         {1, 10, 11, 12, 13, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 50, 51, 52, 53, 54, 55, 56})
      EXPECT_NE(std::find(seen.begin(), seen.end(), t), seen.end()) << "type " << t;
  }
}

}  // namespace
