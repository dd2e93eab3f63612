// The text prompt: editing keys, the five-entry history, the callback on
// Enter and Escape, and the pointer placing the cursor.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "menu/textinput.h"
#include "menu_test_util.h"

namespace {

// What the completion callback received, in order (nullopt for none).
std::vector<std::optional<std::string>> answers;

// Null and "" are recorded as different answers, and the text is copied, so the record does not
// depend on the prompt's buffer.
void OnAnswer(const char *value, void *) {
  answers.push_back(value != nullptr ? std::optional<std::string>(value) : std::nullopt);
}

class Prompt : public ::testing::Test {
 protected:
  void SetUp() override {
    display = menutest::Display();
    ASSERT_NE(display, nullptr);
    // Shift is state of the display, not of the prompt, so it is cleared on both sides of a test.
    display->shift_key_state = 0;
    prompt = KOVTextInputNew(display, gw_font_message_7x14);
    // The list is a global and would otherwise still hold the previous test's answers.
    answers.clear();
  }
  void TearDown() override {
    display->shift_key_state = 0;
    KOVTextInputDelete(prompt);
  }
  void Show(const char *value = nullptr) {
    KOVTextInputMap(prompt, "Command", value, OnAnswer, nullptr);
  }
  void Press(GWKeyCode key) {
    KOVTextInputHandleKey(prompt, key, 1);
    KOVTextInputHandleKey(prompt, key, 0);
  }
  void Type(const char *text) {
    for (const char *p = text; *p != '\0'; p++) Press(*p);
  }
  // Runs one full round through the prompt. It relies on Enter hiding the prompt, so that the next
  // call can show it again with no value.
  void Enter(const char *text) {
    Show();
    Type(text);
    Press('\n');
  }
  int Advance() const {
    int advance = 0;
    GWGetFontSize(prompt->font, nullptr, nullptr, &advance, nullptr);
    return advance;
  }
  std::string Value() const { return prompt->value != nullptr ? prompt->value : "(none)"; }

  GWDisplay *display = nullptr;
  KOVTextInput *prompt = nullptr;
};

// All rows share one prompt. The cursor starts after the given text: "ac" starts at 2, Left moves
// to 1, and typing b there gives "abc" with the cursor at 2.
TEST_F(Prompt, EditingKeys) {
  const struct {
    const char *name;
    const char *start;
    std::vector<GWKeyCode> keys;
    bool shift;
    const char *value;
    int cursor;
  } cases[] = {
      {"TypingInsertsAtTheEnd", "", {'a', 'b'}, false, "ab", 2},
      {"LeftThenTypeInsertsBeforeTheCursor", "ac", {GWKeyLeft, 'b'}, false, "abc", 2},
      {"HomeAndEnd", "abc", {GWKeyHome}, false, "abc", 0},
      {"LeftStopsAtZero", "a", {GWKeyLeft, GWKeyLeft, GWKeyLeft}, false, "a", 0},
      {"RightStopsAtTheEnd", "a", {GWKeyHome, GWKeyRight, GWKeyRight}, false, "a", 1},
      {"BackSpaceRemovesBeforeTheCursor", "abc", {GWKeyLeft, GWKeyBackSpace}, false, "ac", 1},
      {"DeleteRemovesAtTheCursor", "abc", {GWKeyHome, GWKeyDelete}, false, "bc", 0},
      {"ShiftDeleteDeletesBackwards", "abc", {GWKeyDelete}, true, "ab", 2},
      {"ShiftGivesUpperCase", "", {'a'}, true, "A", 1},
      {"FunctionAndPagingKeysChangeNothing",
       "x",
       {GWKeyF1, GWKeyPageUp, GWKeyInsert},
       false,
       "x",
       1},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    Show(c.start);
    display->shift_key_state = c.shift ? 1 : 0;
    for (GWKeyCode k : c.keys) Press(k);
    display->shift_key_state = 0;
    EXPECT_EQ(Value(), c.value);
    EXPECT_EQ(prompt->cursor_pos, c.cursor);
    EXPECT_EQ(prompt->value_len, static_cast<int>(strlen(c.value)));
    // Hides the prompt without Enter, so a row's text is not entered before the next row is shown.
    KOVTextInputUnmap(prompt);
  }
}

// Six lines go in and "one" drops out. The sixth Up has no older entry to reach, so "two" is
// expected twice.
TEST_F(Prompt, TheHistoryKeepsTheLastFiveNewestFirst) {
  for (const char *line : {"one", "two", "three", "four", "five", "six"}) Enter(line);
  ASSERT_EQ(prompt->total_history, 5);
  Show();
  const char *want[] = {"six", "five", "four", "three", "two", "two"};
  for (const char *w : want) {
    Press(GWKeyUp);
    EXPECT_EQ(Value(), w);
  }
}

// Position 0 is the newest entry. The second Down is pressed there and stays on "new" instead of
// going back to the empty line.
TEST_F(Prompt, DownReturnsToNewerEntriesButNotToTheTypedLine) {
  Enter("old");
  Enter("new");
  Show();
  const struct {
    GWKeyCode key;
    const char *value;
    int pos;
  } steps[] = {
      {GWKeyUp, "new", 0}, {GWKeyUp, "old", 1}, {GWKeyDown, "new", 0}, {GWKeyDown, "new", 0}};
  for (const auto &s : steps) {
    Press(s.key);
    EXPECT_EQ(Value(), s.value);
    EXPECT_EQ(prompt->history_pos, s.pos);
  }
}

TEST_F(Prompt, EnterAndEscapeHideFirstThenCallBack) {
  Show();
  Press('\n');
  Show();
  // Typing and erasing leaves an empty value rather than a null one, which is what sets this round
  // apart from the first.
  Type("x");
  Press(GWKeyBackSpace);
  Press('\n');
  Show("kept?");
  // 27 is the ASCII code of Escape.
  Press(27);
  ASSERT_EQ(answers.size(), 3u);
  EXPECT_EQ(answers[0], std::nullopt) << "nothing given or typed: none, no history entry";
  EXPECT_EQ(answers[1], std::optional<std::string>("")) << "an emptied line is entered";
  EXPECT_EQ(answers[2], std::nullopt) << "Escape cancels";
  // Of the three rounds only the emptied line reaches the history.
  ASSERT_EQ(prompt->total_history, 1);
  EXPECT_STREQ(prompt->history[0], "");
  EXPECT_FALSE(KOVTextInputIsMapped(prompt));
}

TEST_F(Prompt, AHiddenPromptIgnoresKeys) {
  Press('a');
  EXPECT_EQ(prompt->value, nullptr);
  EXPECT_TRUE(answers.empty());
}

TEST_F(Prompt, AClickOnTheValueRowPlacesTheCursor) {
  Show("abcdefgh");
  // The prompt is not drawn in this test, so the value's position is set by hand.
  prompt->value_x = 100;
  prompt->value_y = 50;
  // With an advance of 7, the click below lands 7 * 7 / 2 = 24 pixels in, inside column 3, which
  // covers pixels 21 to 27.
  const int advance = Advance();
  // 3.5 characters right of the value.
  KOVTextInputHandlePointer(prompt, 100 + advance * 7 / 2, 55, GWEventTypeButtonPress, 1);
  EXPECT_EQ(prompt->cursor_pos, 3);
  KOVTextInputHandlePointer(prompt, 100, 30, GWEventTypeButtonPress, 1);
  EXPECT_EQ(prompt->cursor_pos, 3) << "above the row";
  // A release places the cursor as well; 400 pixels right of the value is held to the length, 8.
  KOVTextInputHandlePointer(prompt, 500, 55, GWEventTypeButtonRelease, 1);
  EXPECT_EQ(prompt->cursor_pos, 8) << "past the end";
  // This click is on the first character, so the cursor would move to 0 if button 3 counted.
  KOVTextInputHandlePointer(prompt, 100, 55, GWEventTypeButtonPress, 3);
  EXPECT_EQ(prompt->cursor_pos, 8) << "another button";
}

// The value and the spare columns take 85 advances, 595 pixels at an advance of 7. In a window
// narrower than that value_x is negative, and the start of the text is cut off rather than its
// end.
TEST_F(Prompt, ALongValueKeepsItsEndInTheWindow) {
  Show(std::string(80, 'w').c_str());
  gl.Viewport(0, 0, menutest::kWinW, menutest::kWinH);
  GWOrtho2D(display);
  KOVTextInputDraw(prompt);
  // The label, ": ", the value and 5 more columns end at the window's right edge.
  const int advance = Advance();
  EXPECT_EQ(prompt->value_x + advance * 80 + advance * 5, menutest::kWinW);
  EXPECT_EQ(prompt->value_y, menutest::kWinH / 2);
}

}  // namespace
