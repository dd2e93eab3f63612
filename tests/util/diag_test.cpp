// Line diagnostics: the exact bytes written to standard error.
#include <gtest/gtest.h>

#include <string>

#include "util/diag.h"

namespace {

TEST(DiagLine, WarningAndErrorPrefixThePathAndLineNumber) {
  // Standard error is captured around one call at a time, so each comparison covers one message,
  // its line end included. %f prints six decimals, hence -1.500000 for -1.5.
  testing::internal::CaptureStderr();
  DiagLineWarning("data/a.obj", 12, "Value for %s argument %s=%f should not be negative.\n",
                  "range", "range", -1.5);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "data/a.obj: Line 12: Warning: Value for range argument range=-1.500000 should not be "
            "negative.\n");

  testing::internal::CaptureStderr();
  DiagLineError("b.obj", 3, "Unable to create %s (check object type).\n", "rescue door");
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "b.obj: Line 3: Error: Unable to create rescue door (check object type).\n");
}

TEST(DiagLine, ALongMessageIsWrittenWhole) {
  // With 5000 characters the message would be cut by a small fixed buffer; the expected text holds
  // the whole word and the closing quote after it.
  const std::string word(5000, 'x');
  testing::internal::CaptureStderr();
  DiagLineWarning("c.obj", 1, "Unsupported parameter \"%s\".\n", word.c_str());
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "c.obj: Line 1: Warning: Unsupported parameter \"" + word + "\".\n");
}

}  // namespace

// Warnings about bad data show it readably: a garbage file must not write
// raw binary to the terminal, nor a whole line of it.
TEST(DiagPrintable, EscapesWhatIsNotPrintableAndCutsLongTexts) {
  // Each unprintable byte becomes four characters, so 0x01 is shown as \x01, while the "[2J" after
  // the escape byte is printable and stays. The last two rows pin the limit: DiagPrintableMax
  // characters pass unchanged, longer text gets that many plus "...". The row of 100 characters
  // needs the limit to be below 100.
  struct Case {
    const char *what;
    std::string text;
    std::string shown;
  } cases[] = {
      {"plain text stays", "Colour", "Colour"},
      {"control bytes and high bytes escaped", std::string("a\x01\x1B[2J\x7F\xFF"),
       "a\\x01\\x1B[2J\\x7F\\xFF"},
      {"a long text is cut", std::string(100, 'x'), std::string(DiagPrintableMax, 'x') + "..."},
      {"a text of the largest length stays whole", std::string(DiagPrintableMax, 'y'),
       std::string(DiagPrintableMax, 'y')},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(DiagPrintable(c.text.c_str()), c.shown);
  }
  // A null text is shown as an empty one.
  EXPECT_EQ(DiagPrintable(nullptr), "");
}

TEST(DiagPrintable, APathIsShownWholeButEscaped) {
  // The 200 letters are past the default limit, so this fails if DiagPrintableWhole does not lift
  // it; the escape byte must still be escaped.
  const std::string path = "/missions/" + std::string(200, 'p') + "\x1B[2J.scn";
  EXPECT_EQ(DiagPrintable(path.c_str(), DiagPrintableWhole),
            "/missions/" + std::string(200, 'p') + "\\x1B[2J.scn");
}
