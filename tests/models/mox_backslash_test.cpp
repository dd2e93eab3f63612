// Texts that end in backslashes survive a write and a read: the writer never
// leaves a lone backslash before a line end, so nothing after such a text is
// swallowed by the reader's line continuation.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "mox_dump.h"

namespace {

// Each value picks the one place that Build fills with a case's text. The values up to ColorName
// are header items and the rest are parts of a model, so Build switches on the same value twice,
// once for each list.
enum class Field {
  Creator,
  Author,
  HeightfieldBaseDir,
  TextureBaseDir,
  TextureLoadName,
  TextureLoadPath,
  ColorName,
  ModelName,
  TextureSelect,
  HeightfieldPath,
  ModelComment,
  OtherData,
};

// Records holding text in the field, with a header item and a model after
// it that a swallowed line end would lose.
void Build(Field f, const char *text, MoxRead *r) {
  // Index -1 adds the item at the end of the header list. The new item is returned, so each case
  // can fill it in the same expression.
  auto header = [&](int type) { return MOXMHListInsert(&r->mh, &r->total_mh, -1, type); };
  switch (f) {
    case Field::Creator: header(MOXMHTypeCreator)->creator.creator = strdup(text); break;
    case Field::Author: header(MOXMHTypeAuthor)->author.author = strdup(text); break;
    case Field::HeightfieldBaseDir:
      header(MOXMHTypeHeightfieldBaseDir)->heightfield_base_dir.path = strdup(text);
      break;
    case Field::TextureBaseDir:
      header(MOXMHTypeTextureBaseDir)->texture_base_dir.path = strdup(text);
      break;
    case Field::TextureLoadName:
    case Field::TextureLoadPath: {
      MOXMHTextureLoad &t = header(MOXMHTypeTextureLoad)->texture_load;
      // Only one of the two strings gets the text and the other stays a plain word, so a failing
      // case points at a single field.
      t.name = strdup(f == Field::TextureLoadName ? text : "name");
      t.path = strdup(f == Field::TextureLoadPath ? text : "path");
      t.priority = 0.5;
      break;
    }
    case Field::ColorName: {
      MOXMHColor &c = header(MOXMHTypeColor)->color;
      c.name = strdup(text);
      c.r = c.a = 1;
      break;
    }
    default: break;
  }
  // This item follows the text's own item. If the line end after the text were swallowed, the
  // version line would become part of that text and "H version 3 0" would be absent from the dump.
  header(MOXMHTypeVersion)->version.major = 3;

  MOXModel *m = nullptr;
  // The kept line goes into a model of its own, inserted before "first", so the start of a
  // standard model is what a swallowed line end would lose.
  if (f == Field::OtherData) {
    m = MOXModelListInsert(&r->models, &r->total_models, -1, MOXModelTypeOtherData, "other");
    MOXAddLine(&m->other_data_line, &m->total_other_data_lines, text);
  }
  m = MOXModelListInsert(&r->models, &r->total_models, -1, MOXModelTypeStandard,
                         f == Field::ModelName ? text : "first");
  MOXMPItem *p = nullptr;
  switch (f) {
    case Field::TextureSelect:
      p = MOXMPListInsert(&m->primitive, &m->total_primitives, -1, MOXMPTypeTextureSelect);
      p->texture_select.name = strdup(text);
      break;
    case Field::HeightfieldPath:
      p = MOXMPListInsert(&m->primitive, &m->total_primitives, -1, MOXMPTypeHeightfieldLoad);
      p->heightfield_load.path = strdup(text);
      // A length other than zero gives the dump something to compare after the path: len(100 0 0).
      p->heightfield_load.x_length = 100;
      break;
    case Field::ModelComment:
      p = MOXMPListInsert(&m->primitive, &m->total_primitives, -1, MOXMPTypeComment);
      MOXAddLine(&p->comment.line, &p->comment.total_lines, text);
      break;
    default: break;
  }
  // The translate follows the primitive that holds the text, and the model "second" follows the
  // whole model. One shows a loss inside the model, the other a loss past its end.
  p = MOXMPListInsert(&m->primitive, &m->total_primitives, -1, MOXMPTypeTranslate);
  p->translate.x = 1;
  MOXModelListInsert(&r->models, &r->total_models, -1, MOXModelTypeStandard, "second");
}

// The name becomes the last part of the test's name, so it must be unique and hold only letters,
// digits and underscores. The text is a C string and ends at its first zero byte.
struct Case {
  const char *name;
  Field field;
  const char *text;
};

// Each backslash of a text is written twice in the source: "C:\\Models\\" ends in one backslash,
// "C:\\Models\\\\" in two, and "\\" is a text of length one.
const Case kCases[] = {
    {"CreatorEndingInBackslash", Field::Creator, "C:\\Models\\"},
    {"CreatorEndingInTwoBackslashes", Field::Creator, "C:\\Models\\\\"},
    {"CreatorOfOneBackslash", Field::Creator, "\\"},
    {"CreatorWithBackslashBeforeLineEnd", Field::Creator, "one\\\ntwo\\\\\r\\"},
    {"AuthorEndingInBackslash", Field::Author, "me\\"},
    {"HeightfieldBaseDirEndingInBackslash", Field::HeightfieldBaseDir, "C:\\hf\\"},
    {"TextureBaseDirEndingInBackslash", Field::TextureBaseDir, "C:\\tex\\"},
    {"TextureLoadNameEndingInBackslash", Field::TextureLoadName, "tex\\"},
    {"TextureLoadPathEndingInBackslash", Field::TextureLoadPath, "C:\\tex\\"},
    {"ColorNameEndingInBackslash", Field::ColorName, "red\\"},
    {"ModelNameEndingInBackslash", Field::ModelName, "C:\\Models\\"},
    {"ModelNameWithBackslashBeforeLineEnd", Field::ModelName, "a\\\nb"},
    {"TextureSelectEndingInBackslash", Field::TextureSelect, "tex\\\\"},
    {"HeightfieldPathEndingInBackslash", Field::HeightfieldPath, "C:\\hf\\"},
    {"ModelCommentEndingInBackslash", Field::ModelComment, "# dir C:\\\\"},
    {"OtherDataLineEndingInBackslash", Field::OtherData, "kept line \\"},
    // A statement the reader did not know is kept with its keyword as read.
    {"KeptStatementWithBackslashInKeyword", Field::ModelComment, "trans\\late 1 2 3"},
    {"KeptStatementKeywordStartingWithDigit", Field::ModelComment, "5abc rest"},
    {"KeptStatementKeywordEndingInBackslash", Field::ModelComment, "abc\\ "},
};

class MoxBackslash : public testing::TestWithParam<Case> {};

TEST_P(MoxBackslash, WriteThenReadGivesTheSameRecords) {
  const Case &c = GetParam();
  MoxRead r;
  Build(c.field, c.text, &r);
  for (int style : {1, 0}) {
    // Both styles are written from the same records, which were built once. The records read back
    // are new in each round, because reading appends to the lists it is given.
    const std::string text = MoxWriteText(r, style);
    MoxRead back;
    MoxReadText(text, MoxMode::Stream, &back);
    EXPECT_EQ(back.Dump(), r.Dump()) << "style " << style << ", written:\n" << text;
  }
}

INSTANTIATE_TEST_SUITE_P(Texts, MoxBackslash, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case> &i) { return i.param.name; });

// A cut text never leaves an odd run of backslashes at the line end.
TEST(MoxBackslashCut, TextCutAtTheLineLimitKeepsTheNextLine) {
  MoxRead r;
  MOXMHItem *c = MOXMHListInsert(&r.mh, &r.total_mh, -1, MOXMHTypeCreator);
  // strdup copies the characters before the temporary string is destroyed at the end of the
  // statement. The copy is then freed with the records.
  c->creator.creator = strdup(std::string(3000, '\\').c_str());
  MOXMHListInsert(&r.mh, &r.total_mh, -1, MOXMHTypeAuthor)->author.author = strdup("next");
  MOXModelListInsert(&r.models, &r.total_models, -1, MOXModelTypeStandard, "m");
  MoxRead back;
  MoxReadText(MoxWriteText(r, 1), MoxMode::Stream, &back);
  ASSERT_EQ(back.total_mh, 2);
  const std::string creator = back.mh[0]->creator.creator;
  // Finding no other character shows that neither a line end nor the author line slipped into the
  // creator text. The exact length after the cut is left open; it only has to exceed 900 of the
  // 3000 characters.
  EXPECT_EQ(creator.find_first_not_of('\\'), std::string::npos);
  EXPECT_GT(creator.size(), 900u);
  EXPECT_STREQ(back.mh[1]->author.author, "next");
  EXPECT_EQ(back.total_models, 1);
}

// What the reader's raw line reading gives back from escaped text.
TEST(MoxBackslashEscape, EscapedLinesReadBackWhole) {
  for (const char *text : {"a\\", "a\\\\", "a\\\nb", "\\\r\\", "a\\b"}) {
    char *e = MOXLoadEscapeNewLines(text);
    ASSERT_NE(e, nullptr);
    MoxRead back;
    // The escaped text stands alone on a line outside any block, so it is kept as other data. The
    // model after it shows whether its line end survived.
    MoxReadText(std::string(e) + "\nbegin_model m\nend_model\n", MoxMode::Stream, &back);
    // The escaped string is the test's to free, which can happen here because std::string(e) has
    // already copied it.
    free(e);
    ASSERT_EQ(back.total_models, 2) << text;
    // One line is expected even for "a\\\nb": its inner line end is escaped and joins both halves,
    // while the line end added after the text still ends the line.
    ASSERT_EQ(back.models[0]->total_other_data_lines, 1) << text;
    EXPECT_STREQ(back.models[0]->other_data_line[0], text);
  }
}

}  // namespace
