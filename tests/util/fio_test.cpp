// Reading of name = value text data files.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "util/fio.h"

namespace {

// A regular temporary file holding text, positioned at its start.
FILE *StreamOf(const std::string &text) {
  // tmpfile opens in binary update mode, so CR and LF bytes reach the readers as written, and the
  // file vanishes when it is closed.
  FILE *fp = tmpfile();
  if (fp == nullptr) return nullptr;
  fwrite(text.data(), 1, text.size(), fp);
  // A stream open for update needs a reposition between writing and reading; this one also puts
  // the reader at the first byte.
  rewind(fp);
  return fp;
}

// Takes ownership of a heap string from a reader.
std::string Take(char *s) {
  std::string out = s != nullptr ? s : "<none>";
  free(s);
  return out;
}

// The rest of the stream, read raw.
std::string Rest(FILE *fp) {
  std::string out;
  // c is an int so that a byte 0xFF is not mistaken for EOF.
  for (int c; (c = fgetc(fp)) != EOF;) out += static_cast<char>(c);
  return out;
}

// Runs the usual loader loop with '#' and the given delimiter, reading every
// value with FGetString; yields name -> value pairs in file order.
std::vector<std::pair<std::string, std::string>> ParmLoop(FILE *fp, char delim) {
  std::vector<std::pair<std::string, std::string>> out;
  char *name = nullptr;
  // The name goes back in on each round, so its storage is reused or freed by FSeekNextParm and
  // nothing is left to free once it returns null. Reading the value moves past the line; otherwise
  // the next search would start inside the value.
  while ((name = FSeekNextParm(fp, name, '#', delim)) != nullptr) {
    out.emplace_back(name, Take(FGetString(fp)));
  }
  return out;
}

using Pairs = std::vector<std::pair<std::string, std::string>>;

// ---------------------------------------------------------------- FSeekNextParm

struct ParmCase {
  // Used as the test's name, so it may hold letters, digits and underscores only.
  const char *what;
  std::string text;
  // The character between name and value, or '\0' when the name simply ends at a blank.
  char delim;
  Pairs expect;
};

class SeekNextParm : public testing::TestWithParam<ParmCase> {};

TEST_P(SeekNextParm, FindsNamesAndValues) {
  const ParmCase &c = GetParam();
  FILE *fp = StreamOf(c.text);
  ASSERT_NE(fp, nullptr);
  // Comparing the whole list of pairs also catches a name found twice, out of order or not
  // expected at all.
  EXPECT_EQ(ParmLoop(fp, c.delim), c.expect);
  fclose(fp);
}

// The less obvious rows: in "name other = 1 2" the first word is the name and the rest up to the
// delimiter is dropped. A last "last =" is still found, with no value, while a last "last" without
// delimiter or line end is lost. A "#" after a value belongs to the value. With '\0' as delimiter
// "name = 3" gives the value "= 3", because the equals sign is then ordinary text.
INSTANTIATE_TEST_SUITE_P(
    Fio, SeekNextParm,
    testing::Values(
        ParmCase{"CommentsAndBlankLinesOnly", "# one\n\n   \n\t# two\n", '=', {}},
        ParmCase{"EmptyFile", "", '=', {}},
        ParmCase{"PlainLines", "a = 1\nb=2\n", '=', {{"a", "1"}, {"b", "2"}}},
        ParmCase{"IndentedNameAndTabs", "  \tname\t=\tvalue\n", '=', {{"name", "value"}}},
        ParmCase{"LastBareNameWithoutLineEndIsLost", "a = 1\nlast", '=', {{"a", "1"}}},
        ParmCase{"LastNameEndingInDelimiterIsKept",
                 "a = 1\nlast =",
                 '=',
                 {{"a", "1"}, {"last", "<none>"}}},
        ParmCase{"WordsBeforeDelimiterAreSkipped", "name other = 1 2\n", '=', {{"name", "1 2"}}},
        ParmCase{
            "NameOnlyLineHasEmptyValue", "alone\nnext = x\n", '=', {{"alone", ""}, {"next", "x"}}},
        ParmCase{"NameAndWordWithoutDelimiterHasEmptyValue",
                 "name value\nnext = 1\n",
                 '=',
                 {{"name", ""}, {"next", "1"}}},
        ParmCase{"NameAndWordRunningIntoEndOfFileAreLost", "a = 1\nname value", '=', {{"a", "1"}}},
        ParmCase{"LineBeginningWithDelimiterGivesEmptyName", "= 5\n", '=', {{"", "5"}}},
        ParmCase{
            "BackslashAndCommentCharAreNameCharacters", "a\\b#c = 1\n", '=', {{"a\\b#c", "1"}}},
        ParmCase{"NoTrailingComments", "a = 1 # remark\n", '=', {{"a", "1 # remark"}}},
        ParmCase{"CommentLineContinuedByBackslashHidesNextLine",
                 "# remark \\\nhidden = 1\nshown = 2\n",
                 '=',
                 {{"shown", "2"}}},
        ParmCase{"CrLfLineEndsGiveEmptyLinesThatAreSkipped",
                 "a = 1\r\nb = 2\r\n",
                 '=',
                 {{"a", "1"}, {"b", "2"}}},
        ParmCase{"CarriageReturnsOnly", "a = 1\rb = 2\r", '=', {{"a", "1"}, {"b", "2"}}},
        ParmCase{"NoDelimiterNameEndsAtBlank",
                 "name some value\nother\n",
                 '\0',
                 {{"name", "some value"}, {"other", ""}}},
        ParmCase{"NoDelimiterKeepsEqualsInValue", "name = 3\n", '\0', {{"name", "= 3"}}}),
    [](const testing::TestParamInfo<ParmCase> &i) { return i.param.what; });

TEST(Fio, SeekNextParmReusesAndFreesTheNameStorage) {
  FILE *fp = StreamOf("first = 1\nsecond_much_longer_name = 2\nx = 3\n");
  ASSERT_NE(fp, nullptr);
  // The name passed in has to be heap storage, since the function may resize or free it.
  char *name = strdup("previous");
  name = FSeekNextParm(fp, name, '#', '=');
  ASSERT_NE(name, nullptr);
  EXPECT_STREQ(name, "first");
  // Skips the unread value. Without this the next search would start at "1" and take it for a name
  // on a line of its own.
  FSeekNextLine(fp);
  // This name is longer than "first", so the storage has to grow; the following "x" shows that
  // nothing of the long name remains after a shorter one.
  name = FSeekNextParm(fp, name, '#', '=');
  ASSERT_NE(name, nullptr);
  EXPECT_STREQ(name, "second_much_longer_name");
  FSeekNextLine(fp);
  name = FSeekNextParm(fp, name, '#', '=');
  ASSERT_NE(name, nullptr);
  EXPECT_STREQ(name, "x");
  FSeekNextLine(fp);
  // At the end of the file the storage is freed (the leak checker watches).
  EXPECT_EQ(FSeekNextParm(fp, name, '#', '='), nullptr);
  fclose(fp);
}

TEST(Fio, SeekNextParmWithoutStreamFreesTheName) {
  // The name is freed even when there is no stream, so a caller never has to free it after a null
  // result. A null name is accepted too.
  EXPECT_EQ(FSeekNextParm(nullptr, strdup("name"), '#', '='), nullptr);
  EXPECT_EQ(FSeekNextParm(nullptr, nullptr, '#', '='), nullptr);
}

TEST(Fio, SeekNextParmReadsAHundredKilobyteName) {
  // 102400 characters, so the name storage has to grow well beyond any usual length without losing
  // or cutting anything.
  std::string big(100 * 1024, 'n');
  FILE *fp = StreamOf(big + " = 7\n");
  ASSERT_NE(fp, nullptr);
  char *name = FSeekNextParm(fp, nullptr, '#', '=');
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(std::string(name), big);
  double v = 0;
  EXPECT_EQ(FGetValuesF(fp, &v, 1), 0);
  EXPECT_EQ(v, 7.0);
  // FGetValuesF has consumed the line, so the search meets the end of the file, returns null and
  // frees the large name.
  EXPECT_EQ(FSeekNextParm(fp, name, '#', '='), nullptr);
  fclose(fp);
}

// ------------------------------------------------------------------ FGetValues

struct ValuesCase {
  // Becomes the test's name, as in ParmCase.
  const char *what;
  std::string line;  // the value part of "k = <line>"
  // Its length is also the number of values asked for: {1, 2, 0} asks "1 2" for three, and the
  // absent third must come back as zero.
  std::vector<double> expect;
};

class GetValuesF : public testing::TestWithParam<ValuesCase> {};

// Reads the values of "k", then shows the rest of the line was consumed by
// finding the next parameter.
TEST_P(GetValuesF, ReadsValuesAndMovesPastTheLine) {
  const ValuesCase &c = GetParam();
  FILE *fp = StreamOf("k = " + c.line + "\nnext = 9\n");
  ASSERT_NE(fp, nullptr);
  char *name = FSeekNextParm(fp, nullptr, '#', '=');
  ASSERT_NE(name, nullptr);
  ASSERT_STREQ(name, "k");
  // Filled with -1 so that an element the reader leaves unwritten is not mistaken for a zero it
  // stored.
  std::vector<double> got(c.expect.size(), -1.0);
  EXPECT_EQ(FGetValuesF(fp, got.data(), static_cast<int>(got.size())), 0);
  EXPECT_EQ(got, c.expect);
  name = FSeekNextParm(fp, name, '#', '=');
  ASSERT_NE(name, nullptr);
  EXPECT_STREQ(name, "next");
  free(name);
  fclose(fp);
}

// In "1 , 2" the blank ends the first token and the comma then ends an empty one, giving 1, 0, 2,
// whereas "1, 2" gives 1 and 2. A backslash pair in front of a comma vanishes whole, so 1\,5 reads
// as 15. The long row has 79 zeros and then "97": the token stops after the zeros, the 9 is lost,
// and 7 is read as the next value.
INSTANTIATE_TEST_SUITE_P(
    Fio, GetValuesF,
    testing::Values(ValuesCase{"MissingValuesAreZero", "1 2", {1, 2, 0}},
                    ValuesCase{"ExtraValuesAreSkipped", "1 2 3 4", {1, 2}},
                    ValuesCase{"BlankBeforeCommaGivesEmptyValue", "1 , 2", {1, 0, 2}},
                    ValuesCase{"CommaSeparated", "1,2", {1, 2}},
                    ValuesCase{"CommaAndBlankSeparated", "1, 2", {1, 2}},
                    ValuesCase{"TabsSeparate", "1\t\t2", {1, 2}},
                    ValuesCase{"RealsAndExponents", "-1.5 2e3 .25", {-1.5, 2000, 0.25}},
                    ValuesCase{"TrailingLettersIgnored", "12abc 3", {12, 3}},
                    ValuesCase{"GarbageReadsAsZero", "abc 3", {0, 3}},
                    ValuesCase{"CommentCharReadsAsZero", "1 # remark", {1, 0}},
                    ValuesCase{"TrailingBlanks", "1 2   ", {1, 2, 0}},
                    ValuesCase{"EscapedLineEndJoinsNextLine", "1 \\\n2", {1, 2}},
                    ValuesCase{"EscapedCharacterIsDroppedWithTheBackslash", "1\\,5 7", {15, 7}},
                    ValuesCase{"EscapedBackslashStaysInToken", "\\\\5 6", {0, 6}},
                    ValuesCase{
                        "LongTokenIsCutAt79Characters", std::string(79, '0') + "97 3", {0, 7, 3}}),
    [](const testing::TestParamInfo<ValuesCase> &i) { return i.param.what; });

TEST(Fio, GetValuesOnANameOnlyLineGivesZeros) {
  FILE *fp = StreamOf("k\nnext = 1\n");
  ASSERT_NE(fp, nullptr);
  char *name = FSeekNextParm(fp, nullptr, '#', '=');
  // Starts at 5 so that the zeros checked below must have been written by the call.
  double v[3] = {5, 5, 5};
  EXPECT_EQ(FGetValuesF(fp, v, 3), 0);
  EXPECT_EQ(v[0], 0.0);
  EXPECT_EQ(v[1], 0.0);
  EXPECT_EQ(v[2], 0.0);
  // The name-only line was fully used up by the call above, and the line after it was not touched.
  name = FSeekNextParm(fp, name, '#', '=');
  EXPECT_STREQ(name, "next");
  free(name);
  fclose(fp);
}

TEST(Fio, GetValuesAtEndOfFileWithoutLineEnd) {
  FILE *fp = StreamOf("k = 1 2");
  ASSERT_NE(fp, nullptr);
  char *name = FSeekNextParm(fp, nullptr, '#', '=');
  double v[3];
  // Running into the end of the file is no error: the result is 0, "2" is still read although no
  // line end follows it, and the third value becomes zero.
  EXPECT_EQ(FGetValuesF(fp, v, 3), 0);
  EXPECT_EQ(v[0], 1.0);
  EXPECT_EQ(v[1], 2.0);
  EXPECT_EQ(v[2], 0.0);
  // Returns null at the end of the file and frees name, so no free follows here.
  EXPECT_EQ(FSeekNextParm(fp, name, '#', '='), nullptr);
  fclose(fp);
}

TEST(Fio, GetValuesWithCrLfLineEnds) {
  FILE *fp = StreamOf("k = 1 2\r\nnext = 3\r\n");
  ASSERT_NE(fp, nullptr);
  char *name = FSeekNextParm(fp, nullptr, '#', '=');
  double v[2];
  EXPECT_EQ(FGetValuesF(fp, v, 2), 0);
  EXPECT_EQ(v[0], 1.0);
  EXPECT_EQ(v[1], 2.0);
  // The LF left over from a CR LF pair must not hide the next name or turn up as an empty one.
  name = FSeekNextParm(fp, name, '#', '=');
  ASSERT_NE(name, nullptr);
  EXPECT_STREQ(name, "next");
  EXPECT_EQ(FGetValuesF(fp, v, 1), 0);
  EXPECT_EQ(v[0], 3.0);
  free(name);
  fclose(fp);
}

TEST(Fio, GetValuesSkipsAHundredKilobyteLine) {
  // The third token is 102400 digits long and one more value follows it; both the cut digits and
  // that value must be skipped to reach "next".
  FILE *fp = StreamOf("k = 1 2 " + std::string(100 * 1024, '7') + " 8\nnext = 3\n");
  ASSERT_NE(fp, nullptr);
  char *name = FSeekNextParm(fp, nullptr, '#', '=');
  double v[3];
  EXPECT_EQ(FGetValuesF(fp, v, 3), 0);
  EXPECT_EQ(v[0], 1.0);
  EXPECT_EQ(v[1], 2.0);
  // The uncut number would overflow to infinity, so this comparison also shows that the cut took
  // place.
  EXPECT_EQ(v[2], strtod(std::string(79, '7').c_str(), nullptr));  // the token is cut
  name = FSeekNextParm(fp, name, '#', '=');
  EXPECT_STREQ(name, "next");
  free(name);
  fclose(fp);
}

TEST(Fio, GetValuesWithNoCountSkipsTheLine) {
  FILE *fp = StreamOf("1 2 3\nrest");
  ASSERT_NE(fp, nullptr);
  // With a count of 0 nothing is stored, so a null array is accepted, yet the line is still
  // skipped.
  EXPECT_EQ(FGetValuesF(fp, nullptr, 0), 0);
  EXPECT_EQ(Rest(fp), "rest");
  fclose(fp);
}

TEST(Fio, GetValuesIntegers) {
  // Each line serves one reader: the int call stops after the first line end, leaving the second
  // line for the long call.
  FILE *fp = StreamOf("3.9 -2 +17 x\n9000000000 -9000000000\n");
  ASSERT_NE(fp, nullptr);
  int i[4];
  EXPECT_EQ(FGetValuesI(fp, i, 4), 0);
  // Fractions are cut toward zero, and text that is no number reads as 0.
  EXPECT_EQ(i[0], 3);
  EXPECT_EQ(i[1], -2);
  EXPECT_EQ(i[2], 17);
  EXPECT_EQ(i[3], 0);
  long l[2];
  EXPECT_EQ(FGetValuesL(fp, l, 2), 0);
  // The value does not fit 32 bits, so it would come out wrong if it passed through an int on the
  // way.
  EXPECT_EQ(l[0], 9000000000L);
  EXPECT_EQ(l[1], -9000000000L);
  fclose(fp);
}

TEST(Fio, NullStreamIsAccepted) {
  double d[1];
  int i[1];
  long l[1];
  // Without a stream the value readers give -1, unlike the 0 they give at the end of a file; the
  // string readers give null, and the seekers simply return.
  EXPECT_EQ(FGetValuesF(nullptr, d, 1), -1);
  EXPECT_EQ(FGetValuesI(nullptr, i, 1), -1);
  EXPECT_EQ(FGetValuesL(nullptr, l, 1), -1);
  EXPECT_EQ(FGetString(nullptr), nullptr);
  EXPECT_EQ(FGetStringLined(nullptr), nullptr);
  EXPECT_EQ(FGetStringLiteral(nullptr), nullptr);
  EXPECT_EQ(FReadNextLineAlloc(nullptr, '#'), nullptr);
  EXPECT_EQ(FSeekToParm(nullptr, "a", '#', 0), -1);
  FSeekNextLine(nullptr);
  FSeekPastSpaces(nullptr);
  FSeekPastChar(nullptr, 'x');
  EXPECT_EQ(FClose(nullptr), 0);
}

// ------------------------------------------------------------------- FGetString

struct StringCase {
  // Also the test's name. The same record serves the FGetString and FGetStringLined suites, each
  // with its own rows.
  const char *what;
  std::string text;    // read from its start
  std::string expect;  // "<none>" for none
  std::string rest;    // what is left unread afterwards
};

class GetString : public testing::TestWithParam<StringCase> {};

TEST_P(GetString, ResolvesEscapesToTheLineEnd) {
  const StringCase &c = GetParam();
  FILE *fp = StreamOf(c.text);
  ASSERT_NE(fp, nullptr);
  EXPECT_EQ(Take(FGetString(fp)), c.expect);
  // Checking what is left unread catches a reader that returns the right text but stops too early
  // or eats into the next line.
  EXPECT_EQ(Rest(fp), c.rest);
  fclose(fp);
}

// The same reads into a buffer reused from an earlier, longer value: nothing
// of the earlier value shows through, and at end of file the buffer is kept.
TEST_P(GetString, ReadsTheSameIntoAReusedBuffer) {
  const StringCase &c = GetParam();
  // The first line has more than 200 characters, so the buffer is already large when the case's
  // own text is read into it.
  FILE *fp = StreamOf("an earlier value longer than any case's text, " + std::string(200, 'x') +
                      "\n" + c.text);
  ASSERT_NE(fp, nullptr);
  char *buf = nullptr;
  size_t cap = 0;
  // A null buffer with capacity 0 is a valid start; the call allocates the storage and records its
  // size.
  ASSERT_NE(FGetStringBuf(fp, &buf, &cap), nullptr);
  const char *got = FGetStringBuf(fp, &buf, &cap);
  EXPECT_EQ(got != nullptr ? std::string(got) : "<none>", c.expect);
  EXPECT_EQ(Rest(fp), c.rest);
  EXPECT_NE(buf, nullptr);
  // The capacity does not shrink for a shorter value or at the end of the file.
  EXPECT_GE(cap, 200u);
  free(buf);
  fclose(fp);
}

// One trailing blank or tab is removed, so two blanks leave one. In the zero escape row the text
// ends at "ab", but reading goes on through "cd", the escaped line end and "ef", leaving "next". A
// CR alone ends a line, so "val\r\nnext" leaves "\nnext". For the same reason an escaped CR joins
// just the empty line before the LF, and "b" is not pulled into the value.
INSTANTIATE_TEST_SUITE_P(
    Fio, GetString,
    testing::Values(
        StringCase{"LeadingBlanksSkipped", "  \thello world\nnext", "hello world", "next"},
        StringCase{"OneOfTwoTrailingBlanksKept", "two  \n", "two ", ""},
        StringCase{"TrailingTabRemoved", "tab\t\n", "tab", ""},
        StringCase{"TabEscape", "a\\tb\n", "a\tb", ""},
        StringCase{"OtherEscapes", "\\b\\n\\r|\n", "\b\n\r|", ""},
        StringCase{"EscapedBackslash", "a\\\\b\n", "a\\b", ""},
        StringCase{"UnknownEscapeStandsForItself", "a\\qb\\=\n", "aqb=", ""},
        StringCase{"ZeroEscapeEndsTextButConsumesLine", "ab\\0cd\\\nef\nnext", "ab", "next"},
        StringCase{"ContinuationKeepsLeadingBlanks", "abc\\\n   def\nnext", "abc   def", "next"},
        StringCase{"EmptyValueIsEmptyString", "\nnext", "", "next"},
        StringCase{"EndOfFileIsNone", "   ", "<none>", ""},
        StringCase{"MissingFinalLineEnd", "last", "last", ""},
        StringCase{"BackslashAtEndOfFile", "ab\\", "ab", ""},
        StringCase{"CrLfLeavesAnEmptyLine", "val\r\nnext", "val", "\nnext"},
        StringCase{"ContinuationOverCrLfJoinsTheEmptyLine", "a \\\r\nb\n", "a", "b\n"}),
    [](const testing::TestParamInfo<StringCase> &i) { return i.param.what; });

TEST(Fio, GetStringBufGrowsFromNothingAndAcceptsNoStream) {
  // Reading "short" first means the second call has to enlarge a buffer already in use, not just
  // allocate one.
  std::string big(100 * 1024, 'v');
  FILE *fp = StreamOf("short\n" + big + "\nnext");
  ASSERT_NE(fp, nullptr);
  char *buf = nullptr;
  size_t cap = 0;
  EXPECT_STREQ(FGetStringBuf(fp, &buf, &cap), "short");
  EXPECT_EQ(std::string(FGetStringBuf(fp, &buf, &cap)), big);
  // Strictly greater, because the terminating null needs room as well.
  EXPECT_GT(cap, big.size());
  EXPECT_EQ(Rest(fp), "next");
  // A null stream leaves the buffer with the caller, who still frees it below.
  EXPECT_EQ(FGetStringBuf(nullptr, &buf, &cap), nullptr);
  free(buf);
  fclose(fp);
}

TEST(Fio, GetStringReadsAHundredKilobyteValue) {
  std::string big(100 * 1024, 'v');
  FILE *fp = StreamOf(big + "\nnext");
  ASSERT_NE(fp, nullptr);
  EXPECT_EQ(Take(FGetString(fp)), big);
  // The long value must stop exactly at its line end and leave the next line unread.
  EXPECT_EQ(Rest(fp), "next");
  fclose(fp);
}

class GetStringLined : public testing::TestWithParam<StringCase> {};

TEST_P(GetStringLined, KeepsTheLineRaw) {
  const StringCase &c = GetParam();
  FILE *fp = StreamOf(c.text);
  ASSERT_NE(fp, nullptr);
  // Unlike FGetString, this reader trims no blanks and leaves escapes such as \t as two
  // characters.
  EXPECT_EQ(Take(FGetStringLined(fp)), c.expect);
  EXPECT_EQ(Rest(fp), c.rest);
  fclose(fp);
}

// Backslashes count in pairs only directly before a line end. Two of them give one backslash and
// the line ends there. Three give one backslash, and the third escapes the line end, so the text
// is "a\", a line feed and "b". Inside a line a run stays as written, and a single backslash at
// the end of the file is kept, where FGetString drops it.
INSTANTIATE_TEST_SUITE_P(
    Fio, GetStringLined,
    testing::Values(
        StringCase{"BlanksAndEscapesKept", "  raw \\t text  \nnext", "  raw \\t text  ", "next"},
        StringCase{"EscapedLineEndStaysInText", "a\\\nb\nnext", "a\nb", "next"},
        StringCase{"PairBeforeLineEndIsOneBackslashAndEndsTheText", "a\\\\\nb\nnext", "a\\",
                   "b\nnext"},
        StringCase{"OddRunBeforeLineEndKeepsHalfAndEscapesTheLineEnd", "a\\\\\\\nb\nnext", "a\\\nb",
                   "next"},
        StringCase{"RunInsideTheLineStandsAsItIs", "\\\\srv\\d x\nnext", "\\\\srv\\d x", "next"},
        StringCase{"BackslashAtEndOfFileKept", "a\\", "a\\", ""},
        StringCase{"EmptyLine", "\nnext", "", "next"},
        StringCase{"EndOfFileIsNone", "", "<none>", ""}),
    [](const testing::TestParamInfo<StringCase> &i) { return i.param.what; });

TEST(Fio, GetStringLiteralHasNoEscapes) {
  // The first line ends in a single backslash; here it must not join the next line, and the double
  // backslash must stay double.
  FILE *fp = StreamOf("  a\\\\ b\\\nnext\r\n");
  ASSERT_NE(fp, nullptr);
  EXPECT_EQ(Take(FGetStringLiteral(fp)), "  a\\\\ b\\");
  EXPECT_EQ(Take(FGetStringLiteral(fp)), "next");
  // The CR ended "next", so the LF after it reads as an empty line; the end of the file is
  // reported only by the following null.
  EXPECT_EQ(Take(FGetStringLiteral(fp)), "");
  EXPECT_EQ(FGetStringLiteral(fp), nullptr);
  fclose(fp);
}

// ---------------------------------------------------------- FReadNextLineAlloc

TEST(Fio, ReadNextLineSkipsCommentsAndCountsLines) {
  FILE *fp = StreamOf("\n# comment \\\nstill comment\n  x \\\ny\\\\z\\q\nlast");
  ASSERT_NE(fp, nullptr);
  int lines = 0;
  // The empty line, the two comment lines and the two lines joined by a backslash make five. The
  // leading blanks go, the double backslash becomes one and \q becomes q, which gives "x y\zq".
  EXPECT_EQ(Take(FReadNextLineAllocCount(fp, '#', &lines)), "x y\\zq\n");
  EXPECT_EQ(lines, 5);
  // The last line has no line end: one is added to the text, but the count stays at 5 because none
  // was read.
  EXPECT_EQ(Take(FReadNextLineAllocCount(fp, '#', &lines)), "last\n");
  EXPECT_EQ(lines, 5);
  EXPECT_EQ(FReadNextLineAllocCount(fp, '#', &lines), nullptr);
  fclose(fp);
}

TEST(Fio, ReadNextLineWithoutCommentCharTakesEveryLine) {
  // The length 30 is needed because the text holds a null character, at which the plain
  // constructor would stop.
  FILE *fp = StreamOf(std::string("\n  # kept\nends at nul\0ignored\n", 30));
  ASSERT_NE(fp, nullptr);
  // With '\0' as comment character, empty lines are returned, leading blanks are kept and "#" is
  // ordinary text.
  EXPECT_EQ(Take(FReadNextLineAlloc(fp, '\0')), "\n");
  EXPECT_EQ(Take(FReadNextLineAlloc(fp, '\0')), "  # kept\n");
  // The text after the null character is dropped, though the line end is still added.
  EXPECT_EQ(Take(FReadNextLineAlloc(fp, '\0')), "ends at nul\n");
  fclose(fp);
}

TEST(Fio, ReadNextLineCommentRunningIntoEndOfFileIsNone) {
  FILE *fp = StreamOf("\n# only a comment");
  ASSERT_NE(fp, nullptr);
  // The comment is cut off by the end of the file, which must give null and not an empty line.
  EXPECT_EQ(FReadNextLineAlloc(fp, '#'), nullptr);
  fclose(fp);
}

// ------------------------------------------------------------------ FSeekToParm

struct SeekToCase {
  const char *what;
  std::string text;
  const char *name;
  // '\0' stops right after the matched name; otherwise the search goes on past this character.
  char delim;
  // 0 when the name was found, -1 when not.
  int result;
  std::string value;  // FGetString after a successful search
};

class SeekToParm : public testing::TestWithParam<SeekToCase> {};

TEST_P(SeekToParm, StopsAtTheValue) {
  const SeekToCase &c = GetParam();
  FILE *fp = StreamOf(c.text);
  ASSERT_NE(fp, nullptr);
  EXPECT_EQ(FSeekToParm(fp, c.name, '#', c.delim), c.result);
  // The value is read only after a hit, since a failed search leaves no value to stand on.
  if (c.result == 0) {
    EXPECT_EQ(Take(FGetString(fp)), c.value);
  }
  fclose(fp);
}

// The name is compared from the first column and need match only as a prefix, so "names 2" leaves
// "s 2", while with '=' the rest of the word is skipped and the value is 3. In the backslash row
// "nam\" fails at the backslash, which then does not escape the line end, so "name 1" on the next
// line is still found.
INSTANTIATE_TEST_SUITE_P(
    Fio, SeekToParm,
    testing::Values(
        SeekToCase{"FirstLineFailsAtItsLineEnd", "na\nname value\n", "name", '\0', 0, "value"},
        SeekToCase{"NameIsAPrefix", "other 1\nnames 2\n", "name", '\0', 0, "s 2"},
        SeekToCase{"DelimiterSkipsToValue", "names = 3\n", "name", '=', 0, "3"},
        SeekToCase{"IndentedLinesNeverMatch", "  name 5\nname 6\n", "name", '\0', 0, "6"},
        SeekToCase{"CommentLinesSkipped", "#name 1\nname 2\n", "name", '\0', 0, "2"},
        SeekToCase{"MismatchingBackslashEscapesNothing", "nam\\\nname 1\nname 2\n", "name", '\0', 0,
                   "1"},
        SeekToCase{"CrLfFile", "x 1\r\nname 2\r\n", "name", '\0', 0, "2"},
        SeekToCase{"NotFound", "a 1\nb 2\n", "name", '\0', -1, ""},
        SeekToCase{"RunsIntoEndOfFile", "nam", "name", '\0', -1, ""},
        SeekToCase{"EmptyName", "name 1\n", "", '\0', -1, ""}),
    [](const testing::TestParamInfo<SeekToCase> &i) { return i.param.what; });

TEST(Fio, SeekToParmNullName) {
  FILE *fp = StreamOf("name 1\n");
  ASSERT_NE(fp, nullptr);
  // A null name fails like an empty one, even with a stream that holds lines.
  EXPECT_EQ(FSeekToParm(fp, nullptr, '#', 0), -1);
  fclose(fp);
}

// ----------------------------------------------------------------- Seekers

TEST(Fio, SeekNextLineFollowsEscapes) {
  // The first backslash escapes its line end and joins the lines. The two after "b" are an escaped
  // backslash, so the line end behind them counts and the skip stops there.
  FILE *fp = StreamOf("a \\\nb \\\\\nc\\xd\ne");
  ASSERT_NE(fp, nullptr);
  FSeekNextLine(fp);  // "a \<lf>b \\<lf>" is one line
  EXPECT_EQ(Rest(fp), "c\\xd\ne");
  fclose(fp);
}

TEST(Fio, SeekPastSpacesAndPastChar) {
  FILE *fp = StreamOf(" \t x;y;z");
  ASSERT_NE(fp, nullptr);
  FSeekPastSpaces(fp);
  // Both the blank and the tab were skipped, and the first other character was left in the stream.
  EXPECT_EQ(fgetc(fp), 'x');
  FSeekPastChar(fp, ';');
  // The search stops behind the first ';' and uses it up, so the second one is still in the rest.
  EXPECT_EQ(Rest(fp), "y;z");
  FSeekPastChar(fp, ';');  // at end of file: nothing happens
  fclose(fp);
}

TEST(Fio, OpenRejectsMissingArguments) {
  EXPECT_EQ(FOpen(nullptr, "r"), nullptr);
  EXPECT_EQ(FOpen("", "r"), nullptr);
  EXPECT_EQ(FOpen(KOV_TEST_DIR "/fixtures/crlf_options.ini", nullptr), nullptr);
  EXPECT_EQ(FOpen(KOV_TEST_DIR "/fixtures/crlf_options.ini", ""), nullptr);
  EXPECT_EQ(FOpen(KOV_TEST_DIR "/fixtures/no_such_file.ini", "rb"), nullptr);
  // Opening the fixture with good arguments shows that the refusals above came from the missing
  // mode and not from a missing file.
  FILE *fp = FOpen(KOV_TEST_DIR "/fixtures/crlf_options.ini", "rb");
  ASSERT_NE(fp, nullptr);
  EXPECT_EQ(FClose(fp), 0);
}

// A file written on another system: CRLF line ends, an unknown key, garbage
// numbers, a continued comment and no final line end, read by a loader loop.
TEST(Fio, LoaderLoopOverAForeignFile) {
  FILE *fp = FOpen(KOV_TEST_DIR "/fixtures/crlf_options.ini", "rb");
  ASSERT_NE(fp, nullptr);
  std::map<std::string, std::vector<double>> numbers;
  std::map<std::string, std::string> texts;
  std::vector<std::string> unknown;
  char *name = nullptr;
  while ((name = FSeekNextParm(fp, name, '#', '=')) != nullptr) {
    // Copied because the next FSeekNextParm call reuses or frees the storage behind name.
    std::string key = name;
    if (key == "PilotName") {
      texts[key] = Take(FGetString(fp));
    } else if (key == "Version" || key == "Visibility" || key == "HudColor" || key == "MenuFont" ||
               key == "LastKey" || key == "Hidden") {
      std::vector<double> v(3);
      // Three values are asked for whatever the line holds, so shorter lines end in zeros in the
      // expectations below.
      FGetValuesF(fp, v.data(), 3);
      numbers[key] = v;
    } else {
      unknown.push_back(key);
      // An unknown key's value has to be skipped here; left unread, it would be taken for the next
      // name.
      FSeekNextLine(fp);
    }
  }
  FClose(fp);

  EXPECT_EQ(numbers["Version"], (std::vector<double>{1, 2, 3}));
  EXPECT_EQ(numbers["Visibility"], (std::vector<double>{12.5, 3, 0}));
  EXPECT_EQ(numbers["HudColor"], (std::vector<double>{0.5, 0, 0.25}));
  EXPECT_EQ(numbers["MenuFont"], (std::vector<double>{7, 8, 0}));
  EXPECT_EQ(numbers["LastKey"], (std::vector<double>{42, 0, 0}));
  // With CRLF line ends an escaped carriage return continues onto the empty
  // line of the pair, so neither the comment nor the string swallows the
  // following line.
  EXPECT_EQ(numbers["Hidden"], (std::vector<double>{99, 0, 0}));
  EXPECT_EQ(texts["PilotName"], "Kay");
  // Kept in file order, so this also shows that the search picked up again after each skipped
  // line.
  EXPECT_EQ(unknown, (std::vector<std::string>{"UnknownKey", "Second"}));
}

// ---------------------------------------------------------------- FText

// One step of a reader loop over either source, logged with the position
// after it: "s" skips blanks, "l" skips the line, "v" reads a string value,
// "r" reads a raw line, "n" reads three numbers, "g" reads one character and
// "u" reads one and leaves it unread.
template <typename Read>
std::string Numbers(Read read) {
  // Reads through the callable it is given, so the stream and the text reader share one way of
  // showing numbers. %a prints the exact binary value, which makes equal strings mean equal
  // doubles; %f could hide a small difference, and a NaN would not compare equal as a double.
  double v[3];
  read(v, 3);
  char out[128];
  snprintf(out, sizeof out, "%a %a %a", v[0], v[1], v[2]);
  return out;
}

std::string Raw(char *v) {
  std::string got = v != nullptr ? v : "<none>";
  free(v);
  return got;
}

// Runs one step on the stream and returns its result, "@" and the position: reading "a" at the
// start with 'g' gives "97@1". Steps without a result give the position alone. buf and cap belong
// to the caller and are reused over the steps.
std::string StepStream(FILE *fp, char step, char **buf, size_t *cap) {
  std::string got;
  switch (step) {
    case 's': FSeekPastSpaces(fp); break;
    case 'l': FSeekNextLine(fp); break;
    case 'v': {
      const char *v = FGetStringBuf(fp, buf, cap);
      got = v != nullptr ? v : "<none>";
      break;
    }
    case 'r': got = Raw(FGetStringLined(fp)); break;
    case 'n': got = Numbers([fp](double *v, int n) { FGetValuesF(fp, v, n); }); break;
    case 'g': got = std::to_string(getc(fp)); break;
    default: {
      const int c = getc(fp);
      // Puts the character back so that the position is unchanged; at the end of the file there is
      // nothing to put back.
      if (c != EOF) ungetc(c, fp);
      got = std::to_string(c);
    }
  }
  return got + "@" + std::to_string(ftell(fp));
}

// Mirrors StepStream letter by letter, so a step letter added to one must be added to the other in
// the same form or the comparison fails.
std::string StepText(FText *t, char step, char **buf, size_t *cap) {
  std::string got;
  switch (step) {
    case 's': FTextSeekPastSpaces(t); break;
    case 'l': FTextSeekNextLine(t); break;
    case 'v': {
      const char *v = FTextGetStringBuf(t, buf, cap);
      got = v != nullptr ? v : "<none>";
      break;
    }
    case 'r': got = Raw(FTextGetStringLined(t)); break;
    case 'n': got = Numbers([t](double *v, int n) { FTextGetValuesF(t, v, n); }); break;
    case 'g': got = std::to_string(FTextGet(t)); break;
    default: {
      const int c = FTextGet(t);
      // Called even when c is EOF, so FTextUnread has to accept that and leave the position as it
      // was.
      FTextUnread(t, c);
      got = std::to_string(c);
    }
  }
  return got + "@" + std::to_string(FTextTell(t));
}

struct TextCase {
  const char *what;
  std::string text;
  // Step letters run in this order, again and again, until the text is used up.
  const char *steps;
};

class TextReadsAsStream : public testing::TestWithParam<TextCase> {};

TEST_P(TextReadsAsStream, SameResultsAndPositions) {
  const TextCase &tc = GetParam();
  FILE *fp = StreamOf(tc.text);
  // The text gets a stream of its own, because FText reads ahead in blocks and would move the
  // position the other side relies on.
  FILE *fp2 = StreamOf(tc.text);
  ASSERT_NE(fp, nullptr);
  ASSERT_NE(fp2, nullptr);
  auto text = std::make_unique<FText>();
  FTextInit(text.get(), fp2);
  char *buf = nullptr, *buf2 = nullptr;
  size_t cap = 0, cap2 = 0;
  // The steps repeat until both sources are at their end.
  for (int round = 0; round < 10000; round++) {
    for (const char *s = tc.steps; *s != '\0'; s++) {
      // Stops at the first difference, since after one wrong position the later steps would differ
      // too. The message gives the round and the step's index.
      ASSERT_EQ(StepText(text.get(), *s, &buf2, &cap2), StepStream(fp, *s, &buf, &cap))
          << tc.what << ", round " << round << ", step " << (s - tc.steps);
    }
    // The feof test comes first, so the extra FTextGet, which uses up a character, runs only once
    // the stream is at its end. If the text still had characters then, the next round would show
    // the difference.
    if (feof(fp) && FTextGet(text.get()) == EOF) break;
  }
  free(buf);
  free(buf2);
  fclose(fp);
  fclose(fp2);
}

// s written n times.
std::string Repeat(const std::string &s, int n) {
  std::string out;
  for (int i = 0; i < n; i++) out += s;
  return out;
}

struct LineEndCase {
  const char *what;
  std::string text;
  int line_ends;  // those the first value holds
};

class TextValueLineEnds : public testing::TestWithParam<LineEndCase> {};

TEST_P(TextValueLineEnds, CountsTheLineEndsTheValueHolds) {
  const LineEndCase &c = GetParam();
  FILE *fp = StreamOf(c.text);
  ASSERT_NE(fp, nullptr);
  auto text = std::make_unique<FText>();
  FTextInit(text.get(), fp);
  char *buf = nullptr;
  size_t cap = 0;
  int line_ends = 0;
  // The optional last argument receives the number of line ends in the returned text.
  const char *v = FTextGetStringBuf(text.get(), &buf, &cap, &line_ends);
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(line_ends, c.line_ends);
  // Counting in the returned text as well checks the reported number against the value and not
  // just against the table.
  int held = 0;
  for (const char *s = v; *s != '\0'; s++) held += *s == '\n' || *s == '\r';
  EXPECT_EQ(held, c.line_ends);
  free(buf);
  fclose(fp);
}

// Line ends that merely join lines are gone from the value and do not count. The two cut rows hold
// a second \n behind the cut, which must not count either, so 1 is expected. The row with a null
// character gives its length, 8, to keep the bytes after it.
INSTANTIATE_TEST_SUITE_P(
    Fio, TextValueLineEnds,
    testing::Values(LineEndCase{"plain value", "a b c\nnext\n", 0},
                    LineEndCase{"escaped line feed and return", "a\\nb\\r\\nc\n", 3},
                    LineEndCase{"joined lines hold none", "a \\\n b \\\r\n c\n", 0},
                    LineEndCase{"cut after an escaped line feed", "a\\n\\0b\\n\n", 1},
                    LineEndCase{"none after a null character", std::string("a\\n\0b\\n\n", 8), 1},
                    LineEndCase{"many escapes across read blocks", Repeat("\\n", 40000) + "\n",
                                40000}),
    [](const testing::TestParamInfo<LineEndCase> &info) {
      std::string name;
      // These descriptions contain blanks, which GoogleTest does not allow in test names, so
      // "plain value" becomes plain_value. The cast matters because isalnum is undefined for
      // negative values.
      for (const char *p = info.param.what; *p; p++)
        name += isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
      return name;
    });

std::string Long(size_t n, char c) {
  // Mostly used with FText::kBlockSize to push the next characters to a chosen place around a
  // block boundary.
  return std::string(n, c);
}

// The lengths place the critical bytes. "k " and kBlockSize - 3 letters fill kBlockSize - 1 bytes,
// so the backslash is the last byte of the first block and its "n" opens the second. After
// kBlockSize - 2 "#" characters the two backslashes end the block and their line end begins the
// next. Changing a prefix shifts the split and makes the row test something else.
INSTANTIATE_TEST_SUITE_P(
    Fio, TextReadsAsStream,
    testing::Values(
        TextCase{"empty file", "", "gsvlu"},
        TextCase{"values with escapes and joined lines",
                 "a  b\\tc  \n\\\n  joined\\\n next\\0 cut\nend\\", "usgvv"},
        TextCase{"blanks, comments and escaped line ends", "  # c\\\nhidden\n\t x \r\n y", "sglu"},
        TextCase{"a value across a block boundary",
                 "k " + Long(FText::kBlockSize - 3, 'x') + "\\n" + Long(40000, 'y') + "\nz 1\n",
                 "gsvu"},
        TextCase{"an escape split by the block boundary",
                 Long(FText::kBlockSize - 1, ' ') + "\\t" + Long(FText::kBlockSize, 'q') + "\\\n",
                 "svuv"},
        TextCase{"line skips across blocks",
                 Long(FText::kBlockSize + 7, 'a') + "\\\n" + Long(2 * FText::kBlockSize, 'b'),
                 "lug"},
        TextCase{"raw lines with backslash runs", "a\\\\\\\nb\\\\\nc \\t d\\\\\r\n\nlast\\", "rgr"},
        TextCase{"numbers with separators, escapes and cut tokens",
                 " 1.5,\t-2e3 ,, 0x10 junk\n+.5 1\\\n2 nan\n" + Long(90, '7') + " 3\n\\", "n"},
        TextCase{"raw lines and numbers across block boundaries",
                 Long(FText::kBlockSize - 2, '#') + "\\\\\n1.25 " + Long(FText::kBlockSize, ' ') +
                     "4e-1\n",
                 "rnu"}),
    [](const testing::TestParamInfo<TextCase> &info) {
      std::string name;
      // Builds the test name as the line end suite does; two descriptions differing only in
      // punctuation would give the same name.
      for (const char *p = info.param.what; *p; p++)
        name += isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
      return name;
    });

// Positions count from the stream's own position where reading began; a
// stream without positions (a pipe) has none to give.
TEST(Fio, TextStreamTellIsFtellsAnswer) {
  FILE *fp = StreamOf("skipped\nab\n");
  ASSERT_NE(fp, nullptr);
  // "skipped" and its line end are 8 bytes, so reading begins at "ab" and positions count on from
  // 8; the 3 bytes of "ab\n" then give 11.
  fseek(fp, 8, SEEK_SET);
  auto text = std::make_unique<FText>();
  FTextInit(text.get(), fp);
  EXPECT_EQ(FTextStreamTell(text.get()), 8);
  FTextSeekNextLine(text.get());
  EXPECT_EQ(FTextStreamTell(text.get()), 11);
  fclose(fp);

  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  ASSERT_EQ(write(fds[1], "ab\n", 3), 3);
  // With the writing end closed, a reader that asks for more than the 3 bytes meets the end of the
  // file instead of waiting.
  close(fds[1]);
  FILE *pp = fdopen(fds[0], "r");
  ASSERT_NE(pp, nullptr);
  // The same FText is set up again for another stream, so nothing of the earlier position may
  // remain.
  FTextInit(text.get(), pp);
  FTextSeekNextLine(text.get());
  EXPECT_EQ(FTextStreamTell(text.get()), -1);
  // FTextTell counts the bytes read by itself and still answers 3 where the stream can give no
  // position.
  EXPECT_EQ(FTextTell(text.get()), 3);
  fclose(pp);
}

// ---------------------------------------------------------------- Byte order mark

// Some editors begin a text file with a UTF-8 byte order mark: it is no part
// of the first name, and only a whole mark at the very start is skipped.
TEST(Fio, ByteOrderMarkAtTheStartIsSkipped) {
  // Joined to the other texts at run time. Written in one literal, the B of "B = 2" would be taken
  // as another digit of the \xBF escape.
  const std::string bom = "\xEF\xBB\xBF";
  struct Case {
    const char *what;
    std::string text;
    Pairs expect;
    // An int holding the byte as an unsigned value, so 0xEF is 239 and cannot be confused with
    // EOF.
    int first_text_byte;  // what FText reads first
  } cases[] = {
      {"a mark before the first name",
       bom + "PilotNew = Ann\nScore = 5\n",
       {{"PilotNew", "Ann"}, {"Score", "5"}},
       'P'},
      {"a mark before a comment", bom + "# c\nUnits = 1\n", {{"Units", "1"}}, '#'},
      {"a mark alone", bom, {}, EOF},
      {"part of a mark stays", "\xEF\xBBX = 1\n", {{"\xEF\xBBX", "1"}}, 0xEF},
      {"a mark after the start stays",
       "A = 1\n" + bom + "B = 2\n",
       {{"A", "1"}, {bom + "B", "2"}},
       'A'},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    FILE *fp = StreamOf(c.text);
    ASSERT_NE(fp, nullptr);
    EXPECT_EQ(ParmLoop(fp, '='), c.expect);
    // ParmLoop has read to the end; going back to the first byte, which also clears the
    // end-of-file state, lets FText meet the mark for itself.
    rewind(fp);
    auto text = std::make_unique<FText>();
    FTextInit(text.get(), fp);
    EXPECT_EQ(FTextGet(text.get()), c.first_text_byte);
    fclose(fp);
  }
}

}  // namespace
