// The text prompt over a menu, through the core's keyboard and pointer
// callbacks: every key shows the menu with one half-black band and the
// current text on it, however many keys came before; after Enter the menu is
// shown alone. The swap keeps the back buffer's pixels, so the back buffer
// holds the frame shown last.
#include <GL/gl.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "gw/gldispatch.h"
#include "menu/menu.h"
#include "menu/textinput.h"
#include "tests/core/pass_test_util.h"
#include "tests/support/back_buffer.h"

namespace {

using Pixels = std::vector<unsigned char>;

constexpr int kChannels = 3;
constexpr int kHalfBlackOnWhite = 128;  // the band's 50 % black over the white menu
constexpr int kTolerance = 2;

int answers = 0;
void OnAnswer(const char *, void *) {
  answers++;
}

// A core with one real menu current (no objects, no background: drawn on
// white) and the prompt in the message font, drawn for real.
class PromptOverMenu : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(p.core->display, nullptr);
    fake_calls_on = false;
    display = p.core->display;
    display->shift_key_state = 0;
    GWContextGet(display, GWContextCurrent(display), nullptr, nullptr, nullptr, nullptr, &w, &h);
    gl.Viewport(0, 0, w, h);
    KOVMenuGLStateReset(display);
    p.core->text_input->font = gw_font_message_7x14;
    slot = p.AddMenu({});
    std::free(p.core->menus[slot]->objects);
    std::free(p.core->menus[slot]);
    p.core->menus[slot] = KOVMenuNew(0, "Pilots", nullptr);
    p.ShowMenu(slot);
    answers = 0;
  }
  void TearDown() override {
    KOVMenuDelete(p.core->menus[slot]);
    p.core->menus[slot] = nullptr;
  }

  // Shows the prompt as the menus do: drawn over the menu, then swapped.
  void ShowPrompt() {
    KOVTextInputMap(p.core->text_input, "Name", "New Pilot", OnAnswer, nullptr);
    KOVDrawCB(0, p.core);
  }
  void Stroke(GWKeyCode key) {
    KOVKeyBoardCB(p.core, key, 1, 0);
    KOVKeyBoardCB(p.core, key, 0, 0);
  }
  Pixels Shown() { return kovtest::ReadBackBuffer(w, h, GL_RGB); }
  // The menu and the prompt as they are now, drawn afresh into the back buffer.
  Pixels Fresh() {
    KOVMenuDrawAll(display, p.core->menus[slot]);
    KOVTextInputDraw(p.core->text_input);
    return kovtest::ReadBackBuffer(w, h, GL_RGB);
  }
  // Pixels of a window row (y down from the top) that are neither about the
  // given grey nor white.
  int OthersInRow(const Pixels &px, int y, int grey) {
    int others = 0;
    for (int x = 0; x < w; x++) {
      const unsigned char *c = kovtest::TopDownPixel(px, w, h, x, y, kChannels);
      bool is_grey = true, is_white = true;
      for (int i = 0; i < kChannels; i++) {
        is_grey = is_grey && std::abs(c[i] - grey) <= kTolerance;
        is_white = is_white && c[i] == 255;
      }
      if (!is_grey && !is_white) others++;
    }
    return others;
  }
  // A row inside the band: one above the middle line, above the text.
  int BandRow() const { return h / 2 - 1; }

  PassCore p;
  GWDisplay *display = nullptr;
  int w = 0, h = 0;
  int slot = -1;
};

TEST_F(PromptOverMenu, EachKeyShowsTheMenuWithOneBandAndTheCurrentText) {
  ShowPrompt();
  for (GWKeyCode key : {GWKeyCode('a'), GWKeyCode('b'), GWKeyCode('c'), GWKeyCode(GWKeyBackSpace),
                        GWKeyCode(GWKeyBackSpace), GWKeyCode(GWKeyLeft)})
    Stroke(key);
  KOVPointerCB(0, p.core, 0, h / 2, GWEventTypeButtonPress, 1, 0);
  const Pixels shown = Shown();
  EXPECT_EQ(OthersInRow(shown, BandRow(), kHalfBlackOnWhite), 0) << "a band of 50 % black";
  EXPECT_TRUE(shown == Fresh()) << "the menu, the band and the text as they are now, no ghosts";
}

TEST_F(PromptOverMenu, EnterShowsTheMenuAlone) {
  ShowPrompt();
  Stroke('x');
  Stroke('\n');
  EXPECT_EQ(answers, 1);
  const Pixels shown = Shown();
  EXPECT_EQ(OthersInRow(shown, BandRow(), 255), 0) << "no band left";
  EXPECT_TRUE(shown == Fresh()) << "the menu alone";
}

}  // namespace
