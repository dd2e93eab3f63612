// Strings and string lists.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "util/strings.h"

namespace {

// Converts a string list to a vector and frees it; "<none>" marks a null entry.
std::vector<std::string> TakeList(char **list, int n) {
  // The words are copied before the list is freed, so the result outlives it. With n still at -1,
  // because the splitter never wrote a count, the loop reads nothing and the comparison fails on
  // an empty vector instead of reading past the list.
  std::vector<std::string> out;
  for (int i = 0; i < n; i++) out.push_back(list[i] != nullptr ? list[i] : "<none>");
  strlistfree(list, n);
  return out;
}

using Words = std::vector<std::string>;

// ---------------------------------------------------------------- Splitting

struct SplitCase {
  // Becomes the last part of the generated test's name, so it may hold only letters, digits and
  // underscores and must be unique within its suite.
  const char *what;
  const char *text;
  Words expect;
};

// Empty on purpose: it only binds the table below to the test body. Strchrexp has its own class,
// so the two splitters can share SplitCase and still run separate tables.
class Strexp : public testing::TestWithParam<SplitCase> {};

TEST_P(Strexp, SplitsAtRunsOfBlanks) {
  int n = -1;
  char **list = strexp(GetParam().text, &n);
  // TakeList frees the list, so neither the list nor its entries may be used after this line.
  EXPECT_EQ(TakeList(list, n), GetParam().expect);
}

// The two ends are treated differently. Leading blanks are skipped, but a blank after the last
// word starts one more, empty word: "one two " gives "one", "two" and "". A run such as " \t "
// between words counts as one separator.
INSTANTIATE_TEST_SUITE_P(
    Strings, Strexp,
    testing::Values(SplitCase{"Words", "one two\tthree", {"one", "two", "three"}},
                    SplitCase{"LeadingAndRepeatedBlanksGiveNoWord", "  one \t two", {"one", "two"}},
                    SplitCase{"TrailingBlankGivesEmptyLastWord", "one two ", {"one", "two", ""}},
                    SplitCase{"BlanksOnlyGiveOneEmptyWord", " \t ", {""}},
                    SplitCase{"SingleWord", "one", {"one"}}),
    [](const testing::TestParamInfo<SplitCase> &i) { return i.param.what; });

TEST(Strings, StrexpOfEmptyAndNone) {
  int n = -1;
  EXPECT_EQ(strexp("", &n), nullptr);
  EXPECT_EQ(n, 0);
  // Set back to -1 because the call above wrote 0; otherwise an untouched count could not be told
  // from a written one.
  n = -1;
  EXPECT_EQ(strexp(nullptr, &n), nullptr);
  EXPECT_EQ(n, -1);  // left unwritten
}

class Strchrexp : public testing::TestWithParam<SplitCase> {};

TEST_P(Strchrexp, SplitsAtEachDelimiter) {
  int n = -1;
  char **list = strchrexp(GetParam().text, ',', &n);
  EXPECT_EQ(TakeList(list, n), GetParam().expect);
}

// Here a delimiter ends a field, so "a," is one finished field and "," is one empty field, while
// ",a" is an empty field followed by "a". This is the reverse of strexp, where a separator at the
// end adds an empty word. Neighbouring delimiters are not merged either: "a,,b" keeps its empty
// middle field.
INSTANTIATE_TEST_SUITE_P(
    Strings, Strchrexp,
    testing::Values(SplitCase{"TwoDelimitersGiveEmptyMiddleField", "a,,b", {"a", "", "b"}},
                    SplitCase{"LeadingDelimiterGivesEmptyField", ",a", {"", "a"}},
                    SplitCase{"TrailingDelimiterGivesNoField", "a,", {"a"}},
                    SplitCase{"DelimiterAloneGivesOneEmptyField", ",", {""}},
                    SplitCase{"BlanksAreKept", " a , b", {" a ", " b"}},
                    SplitCase{"NoDelimiter", "abc", {"abc"}}),
    [](const testing::TestParamInfo<SplitCase> &i) { return i.param.what; });

TEST(Strings, StrchrexpOfEmptyAndNone) {
  int n = -1;
  EXPECT_EQ(strchrexp("", ',', &n), nullptr);
  EXPECT_EQ(n, 0);
  n = -1;
  EXPECT_EQ(strchrexp(nullptr, ',', &n), nullptr);
  EXPECT_EQ(n, -1);
}

// ------------------------------------------------------- Measuring and testing

TEST(Strings, LineMeasures) {
  struct Case {
    const char *text;
    // linelen covers the first line only and longest is the maximum over the lines. For "ab\ncdef"
    // they are 2 and 4.
    int linelen, longest, lines;
  };
  // CR and LF each end a line by themselves. "ab\r\ncde" is therefore "ab", an empty line and
  // "cde", which makes 3 lines, and "\rxy" begins with an empty line, so its first length is 0
  // while its longest is 2.
  const Case cases[] = {
      {nullptr, 0, 0, 0},     {"", 0, 0, 0},      {"abc", 3, 3, 1},
      {"ab\ncdef", 2, 4, 2},  {"abc\n", 3, 3, 2},  // a final line end adds a line
      {"ab\r\ncde", 2, 3, 3},                      // a CR LF pair counts twice
      {"\rxy", 0, 2, 2},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text != nullptr ? c.text : "<none>");
    EXPECT_EQ(strlinelen(c.text), c.linelen);
    EXPECT_EQ(strlongestline(c.text), c.longest);
    EXPECT_EQ(strlines(c.text), c.lines);
  }
}

TEST(Strings, Prefixes) {
  struct Case {
    const char *s, *pfx;
    int exact, nocase;
  };
  // An empty prefix does not match, unlike the usual "starts with" rule, so callers cannot use ""
  // to mean "anything". Equal strings do match, and a text shorter than the prefix does not.
  const Case cases[] = {
      {"Visibility", "Vis", 1, 1}, {"Visibility", "VIS", 0, 1}, {"Visibility", "", 0, 0},
      {"Vi", "Visibility", 0, 0},  {nullptr, "a", 0, 0},        {"a", nullptr, 0, 0},
      {"same", "same", 1, 1},
  };
  for (const Case &c : cases) {
    // A std::string must not be built from a null pointer, so the null cases are given a printable
    // name first.
    SCOPED_TRACE(std::string(c.s ? c.s : "<none>") + " / " + (c.pfx ? c.pfx : "<none>"));
    EXPECT_EQ(strpfx(c.s, c.pfx), c.exact);
    EXPECT_EQ(strcasepfx(c.s, c.pfx), c.nocase);
  }
}

TEST(Strings, StringIsYes) {
  struct Case {
    const char *s;
    int yes;
  };
  // Words are matched by how they begin, in either case and after leading blanks, so "ONward"
  // counts as yes. A lone "o" is not enough, since it could begin "on" or "off". "0.5" counts as
  // no although it is not zero, and so does "true".
  const Case cases[] = {
      {"yes", 1}, {"Y", 1},   {"  on", 1},  {"ONward", 1}, {"1", 1},    {"7", 1},
      {"no", 0},  {"off", 0}, {"0", 0},     {"0.5", 0},    {"true", 0}, {"o", 0},
      {"", 0},    {"  ", 0},  {nullptr, 0}, {"\tyes", 1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.s != nullptr ? c.s : "<none>");
    EXPECT_EQ(StringIsYes(c.s), c.yes);
  }
}

TEST(Strings, StringIsComment) {
  EXPECT_EQ(StringIsComment("  # x", '#'), 1);
  EXPECT_EQ(StringIsComment("a # x", '#'), 0);
  EXPECT_EQ(StringIsComment("", '#'), 0);
  // After the blanks the scan stands on the terminator, which equals the comment character given
  // here. The end of the text must still not count as a comment.
  EXPECT_EQ(StringIsComment("   ", '\0'), 0);
  EXPECT_EQ(StringIsComment(nullptr, '#'), 0);
}

// ------------------------------------------------------------- Heap strings

TEST(Strings, StrcatallocBuildsAHeapString) {
  // A null first argument starts a new string. Each result replaces s, because the old pointer may
  // no longer be valid once the string has grown. Appending null or "" keeps the text.
  char *s = strcatalloc(nullptr, "ab");
  s = strcatalloc(s, "cd");
  s = strcatalloc(s, nullptr);
  s = strcatalloc(s, "");
  ASSERT_NE(s, nullptr);
  EXPECT_STREQ(s, "abcd");
  free(s);
}

TEST(Strings, InsertAndDelete) {
  struct Case {
    const char *what;
    int pos;
    const char *expect;
  };
  // The text goes in before the character at pos, so pos 1 turns "abc" into "a" + "XY" + "bc". A
  // position outside the string, on either side, appends instead of failing.
  const Case inserts[] = {
      {"AtStart", 0, "XYabc"},          {"Inside", 1, "aXYbc"},
      {"AtEndAppends", 3, "abcXY"},     {"PastEndAppends", 9, "abcXY"},
      {"NegativeAppends", -1, "abcXY"},
  };
  for (const Case &c : inserts) {
    SCOPED_TRACE(c.what);
    // The string must come from the heap, hence strdup, and the returned pointer is the one to
    // free.
    char *s = strinsstr(strdup("abc"), c.pos, "XY");
    EXPECT_STREQ(s, c.expect);
    free(s);
  }
  // This string is carried on through the rest of the test: it stays "abc" here and loses its
  // first character in the strdelchr check at the end.
  char *s = strinschr(strdup("ac"), 1, 'b');
  EXPECT_STREQ(s, "abc");
  s = strinsstr(s, 0, "");
  EXPECT_STREQ(s, "abc");
  // Inserting into null gives null, whereas strcatalloc makes a new string from it.
  EXPECT_EQ(strinsstr(nullptr, 0, "x"), nullptr);

  // A count that runs past the end is cut to what is there: from position 4 of "abcdef" only 2
  // characters remain, so asking for 10 leaves "abcd". A position of -1, or of 6, which is the
  // length, deletes nothing.
  const struct {
    int pos, count;
    const char *expect;
  } deletes[] = {
      {1, 2, "adef"}, {4, 10, "abcd"}, {0, 0, "abcdef"}, {-1, 1, "abcdef"}, {6, 1, "abcdef"},
  };
  for (const auto &d : deletes) {
    char *t = strdelchrs(strdup("abcdef"), d.pos, d.count);
    EXPECT_STREQ(t, d.expect) << d.pos << "," << d.count;
    free(t);
  }
  s = strdelchr(s, 0);
  EXPECT_STREQ(s, "bc");
  free(s);
}

// ----------------------------------------------------------------- In place

TEST(Strings, Strip) {
  struct Case {
    // The expected text after stripping both ends, only the front and only the back. strskipblanks
    // is held to the same result as stripping the front.
    const char *in, *both, *lead, *tail;
  };
  const Case cases[] = {
      {" \t a b \t ", "a b", "a b \t ", " \t a b"},
      {"", "", "", ""},
      {"   ", "", "", ""},
      {"x", "x", "x", "x"},
      {"\na\n", "\na\n", "\na\n", "\na\n"},  // line ends are not blanks
  };
  for (const Case &c : cases) {
    char buf[32];
    // The strip functions edit the buffer itself, so it is filled again before each of them.
    strcpy(buf, c.in);
    strstrip(buf);
    EXPECT_STREQ(buf, c.both);
    strcpy(buf, c.in);
    strstriplead(buf);
    EXPECT_STREQ(buf, c.lead);
    EXPECT_STREQ(strskipblanks(c.in), c.lead);
    strcpy(buf, c.in);
    strstriptail(buf);
    EXPECT_STREQ(buf, c.tail);
  }
  // Nothing is compared here; the check is that a null argument returns without a crash.
  strstrip(nullptr);
}

TEST(Strings, CaseConversion) {
  char buf[] = "MiXed 12";
  strtoupper(buf);
  EXPECT_STREQ(buf, "MIXED 12");
  strtolower(buf);
  EXPECT_STREQ(buf, "mixed 12");
}

TEST(Strings, Substr) {
  struct Case {
    const char *in, *token, *val, *expect;
  };
  // A null value removes the token, just as "" does. In the "aaa" case each "a" becomes "aa" and
  // the search resumes behind the new text, which gives six characters; searching the replacement
  // again would never end.
  const Case
      cases[] =
          {
              {"/a/b/a/c", "/a", "", "/b/c"},
              {"aaa", "a", "aa", "aaaaaa"},  // searching goes on after each replacement
              {"x.y.z", ".", nullptr, "xyz"},
              {"same", "m", "m", "same"},
              {"keep", "", "x", "keep"},
              {"keep", nullptr, "x", "keep"},
          };
  for (const Case &c : cases) {
    // substr is not told the buffer's size, so the caller must leave room for the text to grow.
    char buf[64];
    strcpy(buf, c.in);
    substr(buf, c.token, c.val);
    EXPECT_STREQ(buf, c.expect) << c.in;
  }
}

TEST(Strings, SetAndPad) {
  char buf[16] = "xxxxxxxx";
  // The terminator is written right after the count, which is why the remaining x characters
  // disappear. As no size is passed, the buffer must hold the count plus one byte.
  strset(buf, '-', 3);
  EXPECT_STREQ(buf, "---");
  strpad(buf, 5);
  EXPECT_STREQ(buf, "     ");
  strset(buf, '-', 0);
  EXPECT_STREQ(buf, "");
}

TEST(Strings, Straddflag) {
  struct Case {
    const char *what, *in, *word;
    // The whole buffer size, terminator included. With 10, "fast | " takes 7 of the 9 usable
    // characters and leaves 2 for "slowest", hence "sl". With 7 there are 6 usable characters: the
    // three-character separator and a word no longer fit, so the word is joined on directly.
    int n;
    const char *expect;
  };
  const Case cases[] = {
      {"FirstWordHasNoSeparator", "", "fast", 16, "fast"},
      {"LaterWordsAreSeparated", "fast", "slow", 16, "fast | slow"},
      {"WordIsCut", "fast", "slowest", 10, "fast | sl"},
      {"NoRoomForSeparator", "fast", "x", 7, "fastx"},
      {"FullBufferStaysTerminated", "fast", "x", 5, "fast"},
      {"EmptyWordDoesNothing", "fast", "", 16, "fast"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    char buf[32];
    // The filling makes a stray write visible. Each n is at least 5 and the longest starting text
    // uses bytes 0 to 4, so the byte at n still holds '#' unless straddflag overwrites it.
    memset(buf, '#', sizeof(buf));
    strcpy(buf, c.in);
    straddflag(buf, c.word, '|', c.n);
    EXPECT_STREQ(buf, c.expect);
    EXPECT_EQ(buf[c.n], '#');  // nothing written past the given size
  }
}

TEST(Strings, TailSpacesAndShortenFL) {
  char buf[16];
  strcpy(buf, "abcdef");
  // The given width is exact in both directions: a longer text is cut to it and a shorter one is
  // filled up with blanks.
  StringTailSpaces(buf, 3);
  EXPECT_STREQ(buf, "abc");
  StringTailSpaces(buf, 6);
  EXPECT_STREQ(buf, "abc   ");

  // The end of the text is kept, as it tells paths apart. For 8 characters, three dots and the
  // last five, "/kov2", make ".../kov2". At width 3 the dots take all the room; below that they
  // are dropped and only the tail stays, so width 2 gives "ef". A negative width gives an empty
  // text. The longest input here is 15 characters and fills the 16-byte buffer exactly.
  const struct {
    const char *in;
    int n;
    const char *expect;
  } cases[] = {
      {"/usr/share/kov2", 8, ".../kov2"},
      {"abcdef", 2, "ef"},
      {"abc", 3, "abc"},
      {"abc", 5, "abc"},
      {"abc", -1, ""},
      {"abcdef", 3, "..."},
  };
  for (const auto &c : cases) {
    strcpy(buf, c.in);
    StringShortenFL(buf, c.n);
    EXPECT_STREQ(buf, c.expect) << c.in << " " << c.n;
  }
}

// ------------------------------------------------------------- String lists

TEST(Strings, ListInsertDeleteCopy) {
  int n = 0;
  char **list = nullptr;
  // The list pointer and its count change together, so both must be taken from each call. The list
  // grows as "b"; "a", "b"; "a", null, "b"; and index 99, past the end, appends "z". A null entry
  // is allowed and counted.
  list = strlistappend(list, &n, "b");
  list = strlistinsert(list, &n, "a", 0);
  list = strlistinsert(list, &n, nullptr, 1);
  list = strlistinsert(list, &n, "z", 99);
  ASSERT_EQ(n, 4);

  char **copy = strlistcopy(list, n);
  // This frees the copy while the original is still used below, so the copy must own its strings
  // and not share them.
  EXPECT_EQ(TakeList(copy, n), (Words{"a", "<none>", "b", "z"}));

  // Index 1 is the null entry, which leaves "a", "b" and "z".
  list = strlistdelete(list, &n, 1);
  list = strlistdelete(list, &n, 7);  // out of range: unchanged
  ASSERT_EQ(n, 3);
  EXPECT_STREQ(list[0], "a");
  EXPECT_STREQ(list[2], "z");
  // Removing the last entry also gives up the list itself and returns null, so no strlistfree
  // follows.
  list = strlistdelete(list, &n, 0);
  list = strlistdelete(list, &n, 0);
  list = strlistdelete(list, &n, 0);
  EXPECT_EQ(list, nullptr);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(strlistcopy(nullptr, 3), nullptr);
  strlistfree(nullptr, 5);
}

TEST(Strings, StringQSortIsByteOrder) {
  int n = 0;
  char **list = nullptr;
  // The order separates the possible rules: by byte value the capitals come before the small
  // letters, so "Zulu" precedes "al", and a word precedes longer words that it begins, as "al"
  // does "alpha".
  for (const char *s : {"beta", "alpha", "Zulu", "Alpha", "al"}) list = strlistappend(list, &n, s);
  // The list is sorted in place and the same pointer comes back, so it is freed only once, by
  // TakeList.
  EXPECT_EQ(StringQSort(list, n), list);
  EXPECT_EQ(TakeList(list, n), (Words{"Alpha", "Zulu", "al", "alpha", "beta"}));
  EXPECT_EQ(StringQSort(nullptr, 3), nullptr);
}

// --------------------------------------------------- Parsing and formatting

TEST(Strings, CfgParseParmAndValue) {
  struct Case {
    const char *line;
    const char *parm;  // nullptr for none
    const char *value;
  };
  // A backslash before a line end joins the two lines, and both characters vanish: "Long \" and
  // "Name" give "Long Name". Only the first '=' separates, so the value of "a = b = c" keeps its
  // own. A comment or blank line has a null name but an empty value, so only the name shows that
  // there was no setting.
  const Case cases[] = {
      {"  Name = some value  \n", "Name", "some value"},
      {"Name=", "Name", ""},
      {"Long \\\nName = a \\\nb", "Long Name", "a b"},
      {"# Name = 1", nullptr, ""},
      {"   ", nullptr, ""},
      {"NoDelimiter", "NoDelimiter", ""},
      {"a = b = c", "a", "b = c"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.line);
    const char *parm = StringCfgParseParm(c.line);
    if (c.parm == nullptr) {
      EXPECT_EQ(parm, nullptr);
    } else {
      EXPECT_STREQ(parm, c.parm);
    }
    EXPECT_STREQ(StringCfgParseValue(c.line), c.value);
  }
  EXPECT_EQ(StringCfgParseParm(nullptr), nullptr);
  EXPECT_STREQ(StringCfgParseValue(nullptr), "");
}

TEST(Strings, CfgParseResultsAreCut) {
  std::string name(400, 'n');
  std::string value(2000, 'v');
  std::string line = name + "=" + value;
  EXPECT_EQ(strlen(StringCfgParseParm(line.c_str())), 255u);
  // The value is found although the name before it exceeds its own limit, so cutting the name must
  // not move the place where the value starts.
  EXPECT_EQ(strlen(StringCfgParseValue(line.c_str())), 1023u);
}

TEST(Strings, ParseStdColor) {
  struct Case {
    const char *s;
    int result;
    unsigned char r, g, b;
  };
  // The '#' is optional and missing pairs count as 0, so "1020" gives 0x10, 0x20 and 0. An empty
  // text and a null one fail with different codes.
  const Case cases[] = {
      {"#ff8000", 0, 0xff, 0x80, 0x00}, {"  #A0b0C0", 0, 0xa0, 0xb0, 0xc0},
      {"1020", 0, 0x10, 0x20, 0},       {"", -2, 7, 7, 7},
      {nullptr, -1, 7, 7, 7},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.s != nullptr ? c.s : "<none>");
    // The 7s show that a failed parse leaves the outputs as they were.
    unsigned char r = 7, g = 7, b = 7;
    EXPECT_EQ(StringParseStdColor(c.s, &r, &g, &b), c.result);
    EXPECT_EQ(r, c.r);
    EXPECT_EQ(g, c.g);
    EXPECT_EQ(b, c.b);
  }
  // An output may be null when the caller does not want that part, and the parse still succeeds.
  EXPECT_EQ(StringParseStdColor("#010203", nullptr, nullptr, nullptr), 0);
}

TEST(Strings, ParseIP) {
  unsigned char a = 0, b = 0, c = 0, d = 0;
  EXPECT_EQ(StringParseIP("  192.168.0.17", &a, &b, &c, &d), 0);
  EXPECT_EQ(a, 192);
  EXPECT_EQ(b, 168);
  EXPECT_EQ(c, 0);
  EXPECT_EQ(d, 17);
  // Too few parts is an error too. The outputs are not compared after the failing calls, so
  // nothing is promised about their contents then.
  EXPECT_EQ(StringParseIP("10.0.1", &a, &b, &c, &d), -2);
  EXPECT_EQ(StringParseIP("1000.0.0.1", &a, &b, &c, &d),
            -2);  // a part has at most three characters
  EXPECT_EQ(StringParseIP("", &a, &b, &c, &d), -2);
  EXPECT_EQ(StringParseIP(nullptr, &a, &b, &c, &d), -1);
}

TEST(Strings, NetCommandAndArgument) {
  EXPECT_EQ(StringGetNetCommand("42 hello there"), 42);
  // A text without a number gives 0, the same as a real command 0; only null is reported as -1.
  EXPECT_EQ(StringGetNetCommand("x"), 0);
  EXPECT_EQ(StringGetNetCommand(nullptr), -1);
  // Blanks are removed around the argument but kept inside it.
  EXPECT_STREQ(StringGetNetArgument("42   hello there  "), "hello there");
  EXPECT_STREQ(StringGetNetArgument("42"), "");
  EXPECT_STREQ(StringGetNetArgument(nullptr), "");
  std::string longarg = "1 " + std::string(600, 'a');
  EXPECT_EQ(strlen(StringGetNetArgument(longarg.c_str())), 255u);
}

TEST(Strings, TimeFormats) {
  const char *old_tz = getenv("TZ");
  // Copied because setenv may invalidate the text that getenv returned. Later old_tz is only
  // compared with null, to tell a variable that was unset from one that was empty.
  std::string saved = old_tz != nullptr ? old_tz : "";
  setenv("TZ", "UTC", 1);
  tzset();
  // 86400 is one full day, and 3661 is 3600 + 60 + 1, so each time field reads 01. This holds only
  // in UTC, hence the setting above.
  EXPECT_STREQ(StringTimeFormat("%Y-%m-%d %H:%M:%S", 86400 + 3661), "1970-01-02 01:01:01");
  EXPECT_STREQ(StringTimeFormat("", 0), "");
  EXPECT_STREQ(StringTimeFormat(nullptr, 0), "");
  std::string wide(300, 'x');
  EXPECT_EQ(strlen(StringTimeFormat(wide.c_str(), 0)), 255u);
  EXPECT_EQ(strlen(StringCurrentTimeFormat("%Y")), 4u);
  EXPECT_STREQ(StringCurrentTimeFormat(nullptr), "");
  if (old_tz != nullptr) {
    setenv("TZ", saved.c_str(), 1);
  } else {
    unsetenv("TZ");
  }
  // Makes the C library read the restored zone, so later tests in this process do not run in UTC.
  tzset();
}

TEST(Strings, FormatTimePeriod) {
  const struct {
    long s;
    const char *text;
  } cases[] = {
      {-5, "-5 sec"},     {0, "0 sec"},        {1, "1 sec"},     {2, "2 secs"},
      {59, "59 secs"},    {60, "1 min"},       {90, "1 min"},    {119, "1 min"},
      {120, "2 mins"},    {3599, "59 mins"},   {3600, "1 hour"}, {7199, "1 hour"},
      {7200, "2 hours"},  {86399, "23 hours"}, {86400, "1 day"}, {172799, "1 day"},
      {172800, "2 days"},
  };
  for (const auto &c : cases) EXPECT_STREQ(StringFormatTimePeriod(c.s), c.text) << c.s;
}

}  // namespace

// StringToDouble must agree with strtod bit for bit, end position included.
static void ExpectSameAsStrtod(const std::string &text) {
  char *want_end = nullptr;
  char *got_end = nullptr;
  const double want = strtod(text.c_str(), &want_end);
  const double got = StringToDouble(text.c_str(), &got_end);
  // The bits are compared because == would accept 0 for -0 and would reject a NaN that matches.
  uint64_t want_bits = 0, got_bits = 0;
  memcpy(&want_bits, &want, sizeof want);
  memcpy(&got_bits, &got, sizeof got);
  EXPECT_EQ(got_bits, want_bits) << "\"" << text << "\": " << got << " vs " << want;
  EXPECT_EQ(got_end - text.c_str(), want_end - text.c_str()) << "\"" << text << "\"";
}

TEST(Strings, StringToDoubleAgreesWithStrtodOnTrickyTexts) {
  // The end position matters as much as the value: "1e+" must stop after the "1". Some numbers lie
  // exactly between two doubles: 9007199254740993 is 2^53 + 1 and goes to the even neighbour
  // 9007199254740992. The long 1.000... texts sit at 1 + 2^-53, just below it and just above it,
  // so their last digit decides the rounding.
  const char *const cases[] = {
      // plain forms
      "0",
      "-0",
      "7",
      "-12.5",
      "3.14159265",
      "1.",
      ".5",
      "-.5",
      "007",
      "1e3",
      "1E3",
      "2.5e-3",
      "1.5e+3",
      "1.5e+3x",
      "12abc",
      "1,5",
      "1.2.3",
      "5 6",
      // no number or not a plain one: strtod decides
      "",
      " ",
      "-",
      "+",
      ".",
      "-.",
      "e5",
      "+5",
      " 5",
      "\t-2",
      "0x10",
      "0X1p4",
      "-0x1.8p1",
      "00x5",
      "inf",
      "-inf",
      "INF",
      "infinity",
      "nan",
      "NaN",
      "nan(123)",
      "-nan",
      "abc",
      // an exponent that is not one
      "1e",
      "1e+",
      "1e-",
      "1ex",
      "1.e",
      "-1.5E",
      // subnormals, limits and out of range
      "4.9406564584124654e-324",
      "2.4703282292062327e-324",
      "2.4703282292062328e-324",
      "2.2250738585072011e-308",
      "2.2250738585072014e-308",
      "1e-320",
      "-1e-310",
      "1.7976931348623157e308",
      "1.7976931348623158e308",
      "1.7976931348623159e308",
      "1e308",
      "1e309",
      "-1e309",
      "1e-400",
      "-1e-400",
      "1e99999999999999999999",
      "1e-99999999999999999999",
      "0e99999",
      "0.0e-99999",
      // the edges of exact digits and exact powers of ten
      "9007199254740992",
      "9007199254740993",
      "-9007199254740991",
      "900719925474099.3",
      "1e22",
      "1e23",
      "-1e-22",
      "1e-23",
      "123456789e22",
      "123456789e-22",
      "4503599627370497.5",
      "0.000000000000000000001",
      "12345678901234567890e-5",
      // 17 and more digits, halfway cases
      "0.1",
      "0.30000000000000004",
      "123456789012345678",
      "9007199254740993",
      "9007199254740992.5",
      "1.00000000000000011102230246251565404236316680908203125",
      "1.00000000000000011102230246251565404236316680908203124",
      "1.00000000000000011102230246251565404236316680908203126",
      "3.1415926535897932384626433832795028841971693993751058209749445923",
      "0.000000000000000000000000000000000000000000000000000000000000000000000001",
  };
  for (const char *c : cases) ExpectSameAsStrtod(c);
  // Many digits, beyond any fixed buffer.
  ExpectSameAsStrtod(std::string(800, '9') + "e-800");
  // The exponent cancels the zeros: 1e-401 times 1e400 is 0.1. Judging the range by the digits or
  // the exponent alone would give zero or infinity.
  ExpectSameAsStrtod("0." + std::string(400, '0') + "1e400");
}

TEST(Strings, StringToDoubleAgreesWithStrtodOnGeneratedNumbers) {
  // A fixed pseudo-random walk over digit counts, decimal points and
  // exponents, so a fault shows the same way every run.
  uint64_t state = 0x9e3779b97f4a7c15ull;
  // The state wraps at 64 bits by the rules of unsigned arithmetic. Its upper 31 bits are used
  // because the low bits of such a generator repeat after short periods. n must not be 0. An added
  // or moved call changes every number after it.
  auto next = [&state](unsigned n) {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<unsigned>((state >> 33) % n);
  };
  for (int i = 0; i < 20000; i++) {
    std::string t;
    if (next(4) == 0) t += '-';
    // Each part has 0 to 19 digits, so texts with no digits, such as "-", "." or "e5", also occur
    // and check the case where nothing is converted.
    for (unsigned d = next(20); d > 0; d--) t += static_cast<char>('0' + next(10));
    if (next(2) == 0) {
      t += '.';
      for (unsigned d = next(20); d > 0; d--) t += static_cast<char>('0' + next(10));
    }
    if (next(3) == 0) {
      t += next(2) == 0 ? 'e' : 'E';
      if (next(2) == 0) t += next(2) == 0 ? '+' : '-';
      // Exponents run from 0 to 699, well past the limits of a double, so overflow to infinity and
      // underflow to zero are covered as well.
      t += std::to_string(next(700));
    }
    ExpectSameAsStrtod(t);
  }
}
