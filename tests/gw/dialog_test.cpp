// The message and confirmation dialogs driven headless: synthetic X events
// sent from the timeout callback while GWConfirmation waits (focus, keys,
// pointer presses and crossings, window-manager close), nesting, the text
// layout and the placement of the dialogs.
#include "gw/gw.h"
#include "gw/icons.h"
#include "gwtext_fixture.h"

#include <X11/Xutil.h>
#include <X11/xpm.h>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

using gwtext::SendButton;
using gwtext::SendCrossing;
using gwtext::SendFocus;
using gwtext::SendKey;
using gwtext::SendKeyStroke;
using gwtext::SendWMClose;

enum class Do {
  GetFocus,
  LoseFocus,
  Press,        // key press
  Release,      // key release
  Stroke,       // key press and release
  ShiftStroke,  // the key pressed and released with Shift held
  Down,         // pointer button press on a button
  Up,           // pointer button release on a button
  Enter,        // pointer enters a button
  Leave,        // pointer leaves a button
  Close,        // window manager close request
  Idle,         // nothing this pass
};

// Names a button independently of the dialog's fields; ButtonWindow() turns it into the window
// that pointer events are sent to.
enum Btn { kYes, kNo, kCancel, kOK };

struct Act {
  Do what;
  KeySym key;
  Btn button;
};

// For acts on the dialog's own window. The kYes is only a filler, since Perform() reads the button
// for pointer acts alone.
Act A(Do what, KeySym key = 0) {
  return {what, key, kYes};
}
Act B(Do what, Btn button) {
  return {what, 0, button};
}

// GWConfirmation blocks until it has an answer, so a test can't act after calling it. Ask()
// therefore queues the steps in steps_ and installs Timeout(), which the wait calls back once per
// pass to run the next one. The message dialog doesn't block; TellMessage() sends to it directly
// and drains the events itself.
class GWDialogTest : public gwtext::GWTextTest {
 protected:
  // A dialog holds fields for all four buttons but doesn't create each of them; the window of one
  // it lacks is None, so an act must name a button the dialog really has.
  Window ButtonWindow(GWXDialog *dlg, Btn b) {
    switch (b) {
      case kYes: return dlg->yes_btn.window;
      case kNo: return dlg->no_btn.window;
      case kCancel: return dlg->cancel_btn.window;
      case kOK: return dlg->ok_btn.window;
    }
    return None;
  }

  // Focus, keys and the close request go to the dialog's window, pointer acts to the button's own
  // window. Nothing is handled here: the events wait in the queue until the confirmation's next
  // pass or a Drain().
  void Perform(GWXDialog *dlg, const Act &a) {
    const Window w = dlg->window;
    switch (a.what) {
      case Do::GetFocus: SendFocus(d_, w, true); break;
      case Do::LoseFocus: SendFocus(d_, w, false); break;
      case Do::Press: SendKey(d_, w, a.key, true); break;
      case Do::Release: SendKey(d_, w, a.key, false); break;
      case Do::Stroke: SendKeyStroke(d_, w, a.key); break;
      // The Shift press and release are sent as events of their own around the stroke, all three
      // in one step, so the dialog meets them in this order within its queue.
      case Do::ShiftStroke:
        SendKey(d_, w, XK_Shift_L, true);
        SendKeyStroke(d_, w, a.key);
        SendKey(d_, w, XK_Shift_L, false);
        break;
      case Do::Down: SendButton(d_, ButtonWindow(dlg, a.button), true); break;
      case Do::Up: SendButton(d_, ButtonWindow(dlg, a.button), false); break;
      case Do::Enter: SendCrossing(d_, ButtonWindow(dlg, a.button), true); break;
      case Do::Leave: SendCrossing(d_, ButtonWindow(dlg, a.button), false); break;
      case Do::Close: SendWMClose(d_, w); break;
      case Do::Idle: break;
    }
  }

  // One step per pass of the confirmation's wait; the events a step sends
  // are handled in the next pass.
  static void Timeout(void *data) {
    // A static member because the callback is a plain function pointer; Ask() passes the fixture
    // as the user data.
    auto *t = static_cast<GWDialogTest *>(data);
    t->passes_++;
    // The index is advanced before the step runs, so next_ already counts a step while it
    // executes. Once the steps are used up the passes do nothing, and a dialog that still has no
    // answer goes on waiting.
    if (t->next_ < t->steps_.size()) t->steps_[t->next_++]();
  }

  // Runs one confirmation to its end and returns its answer: 1 for Yes, 0 for No, 2 for Cancel, -1
  // if it could not be asked. next_ keeps the number of steps that ran, which callers compare with
  // what they expected.
  int Ask(int default_response, const std::vector<std::function<void()>> &steps) {
    steps_ = steps;
    next_ = 0;
    GWSetTimeoutCB(d_, Timeout, this);
    const int answer = GWConfirmation(d_, GWOutputMessageTypeQuestion, "Overwrite",
                                      "The file exists.\nOverwrite it?", nullptr, default_response);
    // The callback holds a pointer to this fixture and must not stay installed once the steps are
    // done.
    GWSetTimeoutCB(d_, nullptr, nullptr);
    return answer;
  }

  int AskActs(int default_response, const std::vector<Act> &acts) {
    std::vector<std::function<void()>> steps;
    // The act is captured by value, so the queued step doesn't depend on the caller's list, which
    // is often a temporary.
    for (const Act &a : acts) steps.push_back([this, a] { Perform(&d_->confirmation_dialog, a); });
    return Ask(default_response, steps);
  }

  // Sends the acts to the message dialog, handling the events after each.
  void TellMessage(const std::vector<Act> &acts) {
    for (const Act &a : acts) {
      Perform(&d_->message_dialog, a);
      Drain();
    }
  }

  std::vector<std::function<void()>> steps_;
  // Index of the next step to run, and after Ask() the count of steps run.
  size_t next_ = 0;
  int passes_ = 0;
};

// ---- Confirmation answers ------------------------------------------------

struct AnswerCase {
  const char *name;
  // As the cases show, 1 makes Yes the default button, 0 and 2 both make No the default, and
  // another value such as 5 makes it Cancel.
  int default_response;
  std::vector<Act> acts;
  int answer;
};

const KeySym kRet = XK_Return, kEsc = XK_Escape, kTab = XK_Tab;

// A button answers at the release matching its press, by the same key or pointer, so many cases
// send a wrong release and then Do::Idle. The idle step gives a wrong early answer a pass to show
// itself. For Press y, Release n, Idle, Release y, an answer to the n release would end the wait
// with 4 of 5 steps run; without the idle step the count would be full and the answer the same.
const std::vector<AnswerCase> &AnswerCases() {
  static const std::vector<AnswerCase> cases = {
      {"Escape answers Cancel", 1, {A(Do::GetFocus), A(Do::Stroke, kEsc)}, 2},
      {"n answers No", 1, {A(Do::GetFocus), A(Do::Stroke, XK_n)}, 0},
      {"y answers Yes", 0, {A(Do::GetFocus), A(Do::Stroke, XK_y)}, 1},
      {"c answers Cancel", 1, {A(Do::GetFocus), A(Do::Stroke, XK_c)}, 2},
      {"Return answers the default Yes", 1, {A(Do::GetFocus), A(Do::Stroke, kRet)}, 1},
      {"space answers the default No", 0, {A(Do::GetFocus), A(Do::Stroke, XK_space)}, 0},
      {"default 2 makes No the default", 2, {A(Do::GetFocus), A(Do::Stroke, kRet)}, 0},
      {"any other default makes Cancel the default", 5, {A(Do::GetFocus), A(Do::Stroke, kRet)}, 2},
      {"Tab then Return answers No",
       1,
       {A(Do::GetFocus), A(Do::Stroke, kTab), A(Do::Stroke, kRet)},
       0},
      {"Tab twice then Return answers Cancel",
       1,
       {A(Do::GetFocus), A(Do::Stroke, kTab), A(Do::Stroke, kTab), A(Do::Stroke, kRet)},
       2},
      {"Tab three times comes back to Yes",
       1,
       {A(Do::GetFocus), A(Do::Stroke, kTab), A(Do::Stroke, kTab), A(Do::Stroke, kTab),
        A(Do::Stroke, kRet)},
       1},
      {"Shift+Tab from Yes then Return answers Cancel",
       1,
       {A(Do::GetFocus), A(Do::ShiftStroke, kTab), A(Do::Stroke, kRet)},
       2},
      {"Shift+Tab twice from Yes then Return answers No",
       1,
       {A(Do::GetFocus), A(Do::ShiftStroke, kTab), A(Do::ShiftStroke, kTab), A(Do::Stroke, kRet)},
       0},
      {"keys before the dialog has the focus are not taken",
       1,
       {A(Do::Stroke, XK_y), A(Do::Stroke, kRet), A(Do::GetFocus), A(Do::Stroke, kEsc)},
       2},
      {"keys after the dialog lost the focus are not taken",
       1,
       {A(Do::GetFocus), A(Do::LoseFocus), A(Do::Stroke, XK_y), A(Do::GetFocus),
        A(Do::Stroke, kEsc)},
       2},
      {"the release of a Return pressed elsewhere does not answer",
       1,
       {A(Do::GetFocus), A(Do::Release, kRet), A(Do::Idle), A(Do::Stroke, kEsc)},
       2},
      {"the release of an accelerator pressed elsewhere does not answer",
       1,
       {A(Do::GetFocus), A(Do::Release, XK_y), A(Do::Release, XK_space), A(Do::Idle),
        A(Do::Stroke, kEsc)},
       2},
      {"a button answers at the release of the key that pressed it",
       0,
       {A(Do::GetFocus), A(Do::Press, XK_y), A(Do::Release, XK_n), A(Do::Idle),
        A(Do::Release, XK_y)},
       1},
      {"a space release does not answer for a Return press",
       1,
       {A(Do::GetFocus), A(Do::Press, kRet), A(Do::Release, XK_space), A(Do::Idle),
        A(Do::Release, kRet)},
       1},
      {"a Return release does not answer for a pointer press",
       1,
       {A(Do::GetFocus), B(Do::Down, kYes), A(Do::Release, kRet), A(Do::Idle), B(Do::Up, kYes)},
       1},
      {"Return held while Tab moves the default answers nothing",
       1,
       {A(Do::GetFocus), A(Do::Press, kRet), A(Do::Stroke, kTab), A(Do::Release, kRet), A(Do::Idle),
        A(Do::Stroke, kEsc)},
       2},
      {"pressing and releasing the pointer on Yes answers Yes",
       0,
       {B(Do::Enter, kYes), B(Do::Down, kYes), B(Do::Up, kYes)},
       1},
      {"pressing and releasing the pointer on No answers No",
       1,
       {B(Do::Down, kNo), B(Do::Up, kNo)},
       0},
      {"pressing and releasing the pointer on Cancel answers Cancel",
       1,
       {B(Do::Down, kCancel), B(Do::Up, kCancel)},
       2},
      {"a press that leaves the button answers nothing at the release",
       1,
       {A(Do::GetFocus), B(Do::Down, kYes), B(Do::Leave, kYes), B(Do::Up, kYes), A(Do::Idle),
        A(Do::Stroke, kEsc)},
       2},
      {"a press that leaves and comes back answers nothing at the release",
       1,
       {A(Do::GetFocus), B(Do::Down, kYes), B(Do::Leave, kYes), B(Do::Enter, kYes), B(Do::Up, kYes),
        A(Do::Idle), A(Do::Stroke, kEsc)},
       2},
      {"a release without a press answers nothing",
       1,
       {A(Do::GetFocus), B(Do::Up, kYes), A(Do::Idle), A(Do::Stroke, kEsc)},
       2},
      {"a window manager close answers Cancel", 1, {A(Do::Close)}, 2},
  };
  return cases;
}

TEST_F(GWDialogTest, ConfirmationAnswers) {
  for (const AnswerCase &c : AnswerCases()) {
    SCOPED_TRACE(c.name);
    // All cases use the same dialog one after another, so focus, a pressed button or a moved
    // default left over from one case would spoil the next.
    const int answer = AskActs(c.default_response, c.acts);
    EXPECT_EQ(answer, c.answer);
    // The answer came from the last step, not from an earlier one.
    EXPECT_EQ(next_, c.acts.size());
    // The window must be gone on the server and the dialog's own mapped flag cleared; the two are
    // kept separately and could disagree.
    EXPECT_FALSE(gwtext::Viewable(d_, d_->confirmation_dialog.window));
    EXPECT_EQ(d_->confirmation_dialog.flags & GWX_MAPPED, 0u);
    // Takes the events still queued from this case, such as those of the unmapping, so that the
    // next confirmation doesn't start with them.
    Drain();
  }
}

TEST_F(GWDialogTest, ConfirmationIsShownWhileItWaits) {
  bool shown = false;
  std::string title;
  // The step may capture the locals by reference because Ask() returns only after the wait is
  // over, while they still exist.
  const int answer = Ask(
      1, {[&] {
        shown = gwtext::Viewable(d_, d_->confirmation_dialog.window);
        char *name = nullptr;
        if (XFetchName(d_->x_display, d_->confirmation_dialog.window, &name) && name != nullptr) {
          title = name;
          XFree(name);
        }
        // The step has to end the wait itself; being the only one, nothing after it would answer.
        SendWMClose(d_, d_->confirmation_dialog.window);
      }});
  EXPECT_EQ(answer, 2);
  EXPECT_TRUE(shown);
  EXPECT_EQ(title, "Overwrite");
}

TEST_F(GWDialogTest, NestedConfirmationGetsMinusOneAtOnce) {
  // 99 is no answer the dialog gives, so a step that never ran can't pass for the expected -1.
  int nested = 99;
  const int answer = Ask(1, {[&] {
                               // This call is made from inside the outer confirmation's wait. It
                               // must return at once without touching the outer question, which
                               // then still takes the focus and the n key and answers 0.
                               nested = GWConfirmation(d_, GWOutputMessageTypeGeneral, "Again",
                                                       "Nested?", nullptr, 1);
                               SendFocus(d_, d_->confirmation_dialog.window, true);
                             },
                             [&] { SendKeyStroke(d_, d_->confirmation_dialog.window, XK_n); }});
  EXPECT_EQ(nested, -1);
  EXPECT_EQ(answer, 0);
  // Once answered, the next confirmation is free to wait again.
  EXPECT_EQ(AskActs(1, {A(Do::GetFocus), A(Do::Stroke, XK_y)}), 1);
}

TEST_F(GWDialogTest, ConfirmationWithoutItsWindowAnswersMinusOneAtOnce) {
  EXPECT_EQ(GWConfirmation(nullptr, 0, "s", "m", nullptr, 1), -1);
  GWXDialogDestroy(d_, &d_->confirmation_dialog);
  // Counts the passes of a wait. Staying at 0 proves that the call returned before waiting at all,
  // not merely that it returned -1 in the end.
  int timeouts = 0;
  GWSetTimeoutCB(
      d_, [](void *data) { ++*static_cast<int *>(data); }, &timeouts);
  EXPECT_EQ(GWConfirmationSimple(d_, "Nobody can answer this."), -1);  // alarm() guards a hang
  EXPECT_EQ(timeouts, 0);
  // The callback's data points at a local variable, so it is removed before that goes out of
  // scope.
  GWSetTimeoutCB(d_, nullptr, nullptr);
}

// ---- A pending end of the program ------------------------------------------

// What the program's run level tells the confirmation in these tests.
int g_end_pending = 0;
// The hook takes no argument, so the state it reports has to live in a global that the steps can
// set.
int EndPending() {
  return g_end_pending;
}

struct EndCase {
  const char *name;
  bool pending_at_start;
  std::vector<Do> steps;  // Do::Close stands for the end being asked for
  int answer;
  // How many steps ran before the confirmation returned; it tells an immediate answer from one
  // given after waiting.
  size_t steps_taken;
};

// The three cases fix the order of the checks. A flag set before the call gives 2 with no step
// run. Set by the first step, it ends the wait with that step as the last. In the third case the y
// stroke sent in pass 2 is handled in pass 3, the same pass that sets the flag, and its answer 1
// wins over the pending end.
TEST_F(GWDialogTest, APendingEndAnswersTheConfirmationAsClosed) {
  const EndCase cases[] = {
      {"an end asked for while it waits answers Cancel before any key",
       false,
       {Do::Close, Do::GetFocus, Do::Stroke},
       2,
       1},
      {"an end pending when it is asked answers Cancel without waiting",
       true,
       {Do::GetFocus, Do::Stroke},
       2,
       0},
      {"an answer taken in the pass the end comes in stands",
       false,
       {Do::GetFocus, Do::Stroke, Do::Close},
       1,
       3},
  };
  GWConfirmationSetEndPending(EndPending);
  for (const EndCase &c : cases) {
    SCOPED_TRACE(c.name);
    g_end_pending = c.pending_at_start ? 1 : 0;
    std::vector<std::function<void()>> steps;
    for (Do what : c.steps) {
      // Unlike in Perform(), no close request is sent to the window: the step only raises the
      // flag, so the answer can come from nothing but the hook.
      if (what == Do::Close)
        steps.push_back([] { g_end_pending = 1; });
      else
        steps.push_back([this, what] { Perform(&d_->confirmation_dialog, A(what, XK_y)); });
    }
    EXPECT_EQ(Ask(1, steps), c.answer);
    EXPECT_EQ(next_, c.steps_taken);
    EXPECT_FALSE(gwtext::Viewable(d_, d_->confirmation_dialog.window));
    Drain();
    // With no end pending the next confirmation waits for its answer again.
    g_end_pending = 0;
    // The idle pass would let a leftover end finish the wait early with 2. The n gives 0, which is
    // neither that nor the default Yes.
    EXPECT_EQ(AskActs(1, {A(Do::GetFocus), A(Do::Idle), A(Do::Stroke, XK_n)}), 0);
    Drain();
  }
  // The hook is set without a display, so it would outlast this fixture if it were not taken out.
  GWConfirmationSetEndPending(nullptr);
}

// ---- The message dialog --------------------------------------------------

struct CloseCase {
  const char *name;
  std::vector<Act> acts;
};

// GWOutputMessage returns with the dialog still up, so each way of closing it is sent afterwards.
// Reopening the same dialog for each case also shows that closing leaves it fit for use.
TEST_F(GWDialogTest, MessageDialogStaysUpUntilClosed) {
  const std::vector<CloseCase> cases = {
      {"Escape", {A(Do::GetFocus), A(Do::Stroke, kEsc)}},
      {"o", {A(Do::GetFocus), A(Do::Stroke, XK_o)}},
      {"Return on the default OK", {A(Do::GetFocus), A(Do::Stroke, kRet)}},
      {"space on the default OK", {A(Do::GetFocus), A(Do::Stroke, XK_space)}},
      {"a click on OK", {B(Do::Down, kOK), B(Do::Up, kOK)}},
      {"a window manager close", {A(Do::Close)}},
  };
  GWXDialog *md = &d_->message_dialog;
  EXPECT_FALSE(gwtext::Viewable(d_, md->window));  // unmapped at start
  for (const CloseCase &c : cases) {
    SCOPED_TRACE(c.name);
    GWOutputMessage(d_, GWOutputMessageTypeWarning, "Warning", "Something happened.", nullptr);
    Drain();
    ASSERT_TRUE(gwtext::Viewable(d_, md->window));
    EXPECT_TRUE(md->ok_btn.flags & GWX_HAS_DEFAULT);
    TellMessage(c.acts);
    EXPECT_FALSE(gwtext::Viewable(d_, md->window));
    EXPECT_EQ(md->flags & GWX_MAPPED, 0u);
  }
}

TEST_F(GWDialogTest, MessageDialogIgnoresAReleaseWithoutItsPress) {
  GWXDialog *md = &d_->message_dialog;
  GWOutputMessage(d_, GWOutputMessageTypeError, "Error", "Cannot do that.", nullptr);
  Drain();
  // Neither key was pressed in this dialog, as when a key that closed another window is let go
  // here. The full Escape stroke below then closes it, which shows that the dialog had the focus
  // and was taking keys all along.
  TellMessage({A(Do::GetFocus), A(Do::Release, kRet), A(Do::Release, kEsc)});
  EXPECT_TRUE(gwtext::Viewable(d_, md->window));
  TellMessage({A(Do::Stroke, kEsc)});
  EXPECT_FALSE(gwtext::Viewable(d_, md->window));
}

TEST_F(GWDialogTest, SecondMessageReplacesTheText) {
  GWXDialog *md = &d_->message_dialog;
  GWOutputMessage(d_, GWOutputMessageTypeGeneral, "One", "first", nullptr);
  // Sent without closing or draining in between, so the second message meets a dialog that is
  // already up; its text and title must take the place of the first.
  GWOutputMessage(d_, GWOutputMessageTypeGeneral, "Two", "second\nmessage", "help");
  Drain();
  // An assertion rather than an expectation because the next lines index lines[0] and lines[1].
  ASSERT_EQ(md->total_lines, 2);
  EXPECT_STREQ(md->lines[0], "second");
  EXPECT_STREQ(md->lines[1], "message");
  char *name = nullptr;
  ASSERT_TRUE(XFetchName(d_->x_display, md->window, &name));
  EXPECT_STREQ(name, "Two");
  XFree(name);
}

TEST_F(GWDialogTest, DialogsDrawWithoutXErrors) {
  testing::internal::CaptureStderr();
  for (int type = 0; type <= 4; type++) {
    GWOutputMessage(d_, type, "Subject", "Line one\nLine two is longer\n", nullptr);
    Drain();
  }
  // The idle step keeps the confirmation up for a further pass before the close, so that its
  // events can be handled while it is shown.
  AskActs(0, {A(Do::Idle), A(Do::Close)});
  Drain();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(gw_x_error, 0);
}

// The drawn dialog, read back from the X server: grey background, the icon
// in its place and the buttons' faces.
TEST_F(GWDialogTest, MessageDialogPixels) {
  GWXDialog *md = &d_->message_dialog;
  GWOutputMessage(d_, GWOutputMessageTypeError, "Error", "Cannot do that.", nullptr);
  Drain();
  // XGetImage on a window needs it to be viewable and the area to lie on the screen, hence the
  // Drain() before it.
  XImage *img =
      XGetImage(d_->x_display, md->window, 0, 0, md->width, md->height, AllPlanes, ZPixmap);
  ASSERT_NE(img, nullptr);
  // Splits a pixel into red, green and blue, taking eight bits for each with red highest: 0xd7d7d7
  // gives 215, 215, 215. It holds only for visuals laid out that way.
  auto grey = [&](int x, int y) {
    const unsigned long p = XGetPixel(img, x, y);
    return std::vector<int>{static_cast<int>((p >> 16) & 0xff), static_cast<int>((p >> 8) & 0xff),
                            static_cast<int>(p & 0xff)};
  };
  EXPECT_EQ(grey(1, 1), (std::vector<int>{215, 215, 215}));
  // The icon is 32 pixels wide and starts at the margin, so this is its middle column, five rows
  // below its top; with a margin of 10 that is the point (26, 15).
  const std::vector<int> disc = grey(md->margin + 16, md->margin + 5);
  // Asks only that red clearly exceeds blue, which leaves room for a server that gives a near
  // colour instead of the exact one.
  EXPECT_GT(disc[0], disc[2] + 60);  // the red error disc above its white cross
  const GWXButton &ok = md->ok_btn;
  EXPECT_EQ(grey(ok.x + 10, ok.y + ok.height / 2), (std::vector<int>{215, 215, 215}));
  XDestroyImage(img);
}

// ---- Text and layout -----------------------------------------------------

struct LinesCase {
  const char *name;
  const char *message;
  std::vector<std::string> lines;
};

// If the text has a line feed, lines end at line feeds, and a carriage return splits only the
// piece after the last one. "a\rb\nc" thus gives two lines, the first still holding its carriage
// return, while "x\ny\rz" gives three. A separator at the very end adds an empty line.
TEST_F(GWDialogTest, MessageTextIsSplitIntoLines) {
  const std::vector<LinesCase> cases = {
      {"two words and a final line feed give three lines", "two\nwords\n", {"two", "words", ""}},
      {"carriage returns alone split", "a\rbb\rccc", {"a", "bb", "ccc"}},
      {"with both, line feeds split and carriage returns stay", "a\rb\nc", {"a\rb", "c"}},
      {"carriage returns after the last line feed split", "x\ny\rz", {"x", "y", "z"}},
      {"an empty message is one empty line", "", {""}},
  };
  GWXDialog *md = &d_->message_dialog;
  ASSERT_NE(md->font, nullptr) << "the dialog font (or its fallback) must load";
  // A line is as tall as the font's tallest glyph over its deepest one.
  const int lh = md->font->max_bounds.ascent + md->font->max_bounds.descent;
  for (const LinesCase &c : cases) {
    SCOPED_TRACE(c.name);
    GWXDialogSetMesg(d_, md, "Title", c.message);
    ASSERT_EQ(md->total_lines, static_cast<int>(c.lines.size()));
    // The right side is a std::string, so this compares the characters and not the pointers.
    for (size_t i = 0; i < c.lines.size(); i++) EXPECT_EQ(md->lines[i], c.lines[i]);
    EXPECT_EQ(md->line_height, lh);
    EXPECT_EQ(md->lines_height, lh * static_cast<int>(c.lines.size()));
  }
}

TEST_F(GWDialogTest, CarriageReturnEndsTheMeasuredWidthOfALine) {
  GWXDialog *md = &d_->message_dialog;
  ASSERT_NE(md->font, nullptr);
  GWXDialogSetMesg(d_, md, nullptr, "ab\rcdefgh\nxy");
  // The two measures differ on purpose: the count takes the whole line, a, b, the carriage return
  // and c to h, which makes 9, while the width stops at the carriage return and so covers "ab"
  // alone.
  EXPECT_EQ(md->longest_line, 9);
  EXPECT_EQ(md->longest_line_width, std::max(GWXGetFontStringLength(md->font, "ab"),
                                             GWXGetFontStringLength(md->font, "xy")));
  EXPECT_EQ(GWXGetFontStringLength(md->font, "ab\rcdefgh"), GWXGetFontStringLength(md->font, "ab"));
  // A missing font or string measures 0 instead of being an error.
  EXPECT_EQ(GWXGetFontStringLength(nullptr, "ab"), 0);
  EXPECT_EQ(GWXGetFontStringLength(md->font, nullptr), 0);
}

TEST_F(GWDialogTest, DialogSizeAndButtonRow) {
  GWXDialog *cd = &d_->confirmation_dialog;
  ASSERT_NE(cd->font, nullptr);
  const int m = cd->margin;
  GWXDialogLoadIcon(d_, cd, 4);
  ASSERT_NE(cd->icon_window, None);
  EXPECT_EQ(cd->icon_width, 32);
  EXPECT_EQ(cd->icon_height, 32);
  GWXDialogSetMesg(d_, cd, "Q", "Short\nquestion\ntext\nof\nsix\nlines");
  Drain();
  const int text_w = cd->longest_line_width;
  // Three buttons 80 wide with a margin between them: 260 for a margin of 10.
  const int row_w = 80 + m + 80 + m + 80;
  const gwtext::Rect r = gwtext::ScreenRect(d_, cd->window);
  // The width is the icon, the wider of text and button row, and three margins. With a margin of
  // 10 and text narrower than the row it is 30 + 260 + 32 = 322, which puts the buttons at 31, 121
  // and 211.
  EXPECT_EQ(r.w, 3 * m + std::max(text_w, row_w) + 32);
  // Four margins, the button height and the taller of text and icon.
  EXPECT_EQ(r.h, 4 * m + 25 + std::max(cd->lines_height, 32));
  // Buttons side by side along the bottom, the row centred.
  const int first = r.w / 2 - row_w / 2;
  EXPECT_EQ(cd->yes_btn.x, first);
  EXPECT_EQ(cd->no_btn.x, first + 80 + m);
  EXPECT_EQ(cd->cancel_btn.x, first + 2 * (80 + m));
  for (const GWXButton *b : {&cd->yes_btn, &cd->no_btn, &cd->cancel_btn}) {
    EXPECT_EQ(b->y, r.h - m - 25);
    EXPECT_EQ(b->width, 80);
    EXPECT_EQ(b->height, 25);
  }
  // The icon beside taller text is centred on it.
  const gwtext::Rect icon = gwtext::ScreenRect(d_, cd->icon_window);
  EXPECT_EQ(icon.x - r.x, m);
  // 16 is half the icon's height. The formula holds because six lines are taller than the icon;
  // for shorter text it would place the icon above the margin.
  EXPECT_EQ(icon.y - r.y, m + cd->lines_height / 2 - 16);
}

// Icon codes and message types are numbered differently: the codes run from 1 to 4, the types from
// 0 to 3, so type 3 shows the icon of code 4. In both, an unknown number falls back to the
// information icon.
TEST_F(GWDialogTest, EveryIconLoadsAt32x32WithItsTransparencyMask) {
  GWXDialog *md = &d_->message_dialog;
  struct {
    int code;
    const char *const *data;
  } const cases[] = {{1, gw_dialog_icon_info},  {2, gw_dialog_icon_warning},
                     {3, gw_dialog_icon_error}, {4, gw_dialog_icon_question},
                     {0, gw_dialog_icon_info},  {9, gw_dialog_icon_info}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.code);
    // Compares addresses, so the very same table must be returned, not an equal one.
    EXPECT_EQ(GWDialogIconData(c.code), c.data);
    GWXDialogLoadIcon(d_, md, c.code);
    EXPECT_NE(md->icon_window, None);
    EXPECT_NE(md->icon_pixmap, None);
    EXPECT_NE(md->icon_mask, None);
    EXPECT_EQ(md->icon_width, 32);
    EXPECT_EQ(md->icon_height, 32);
  }
  // Each message type shows its own icon.
  const std::pair<int, const char *const *> by_type[] = {{0, gw_dialog_icon_info},
                                                         {1, gw_dialog_icon_warning},
                                                         {2, gw_dialog_icon_error},
                                                         {3, gw_dialog_icon_question},
                                                         {7, gw_dialog_icon_info}};
  for (const auto &t : by_type) {
    GWOutputMessage(d_, t.first, "Icon", "Which icon?", nullptr);
    Drain();
    // Reads what is really on the screen in the icon's window, so a correct pixmap that was never
    // drawn would not pass.
    XImage *shown = XGetImage(d_->x_display, md->icon_window, 0, 0, 32, 32, AllPlanes, ZPixmap);
    ASSERT_NE(shown, nullptr);
    // Compare with the icon drawn from its own data.
    Pixmap want = None, mask = None;
    XpmAttributes attr;
    memset(&attr, 0, sizeof(attr));
    // Xpm reads only the attribute fields named in this mask; a field set below without its bit
    // here would be ignored.
    attr.valuemask = XpmVisual | XpmColormap | XpmDepth | XpmCloseness;
    attr.visual = d_->root_visual;
    attr.colormap = d_->colormap;
    attr.depth = static_cast<unsigned int>(d_->visual_depth);
    // Lets Xpm take a near colour when the exact one can't be allocated, instead of failing.
    attr.closeness = 40000;
    // The Xpm call takes a non-const table, which is why the constness is cast away.
    ASSERT_EQ(XpmCreatePixmapFromData(d_->x_display, md->window, const_cast<char **>(t.second),
                                      &want, &mask, &attr),
              XpmSuccess);
    XImage *expected = XGetImage(d_->x_display, want, 0, 0, 32, 32, AllPlanes, ZPixmap);
    // The mask has a depth of one, so a single plane is read. Only pixels set in it are compared
    // below, as the others are not part of the icon.
    XImage *shape = XGetImage(d_->x_display, mask, 0, 0, 32, 32, 1, XYPixmap);
    int wrong = 0;
    for (int y = 0; y < 32; y++)
      for (int x = 0; x < 32; x++)
        if (XGetPixel(shape, x, y) && XGetPixel(shown, x, y) != XGetPixel(expected, x, y)) wrong++;
    EXPECT_EQ(wrong, 0) << "message type " << t.first;
    XDestroyImage(shown);
    XDestroyImage(expected);
    XDestroyImage(shape);
    // Destroying the images frees only client memory; the pixmaps live on the server and need
    // their own calls.
    XFreePixmap(d_->x_display, want);
    XFreePixmap(d_->x_display, mask);
    XpmFreeAttributes(&attr);
  }
}

TEST_F(GWDialogTest, DialogIsCentredOverTheWindowAndKeptOnTheScreen) {
  GWXDialog *md = &d_->message_dialog;
  GWOutputMessage(d_, GWOutputMessageTypeGeneral, "Info", "Centred.", nullptr);
  Drain();
  gwtext::Rect r = gwtext::ScreenRect(d_, md->window);
  // Each half is rounded down by itself, as in 101 / 2 = 50, so the terms can't be merged into one
  // division. A dialog larger than the window would start at a negative place and is held at 0.
  EXPECT_EQ(r.x, std::max(0, gwtext::kWinW / 2 - r.w / 2));
  EXPECT_EQ(r.y, std::max(0, gwtext::kWinH / 2 - r.h / 2));
  // Closes the dialog so that the next message has to map and place it afresh.
  TellMessage({A(Do::Close)});

  // The program's window near the right edge of the screen.
  GWContextPosition(d_, d_->root_width - 100, 300);
  GWOutputMessage(d_, GWOutputMessageTypeGeneral, "Info", "Moved left.", nullptr);
  Drain();
  r = gwtext::ScreenRect(d_, md->window);
  // Centring would push the dialog past the right edge, so it is moved left until its edge meets
  // the screen's. Only x is corrected; y still follows the window's centre.
  EXPECT_EQ(r.x + r.w, d_->root_width);
  EXPECT_EQ(r.y, 300 + gwtext::kWinH / 2 - r.h / 2);
}

TEST_F(GWDialogTest, DialogsAreTransientForTheProgramsWindow) {
  Window main = None;
  GWContextGet(d_, 0, &main, nullptr, nullptr, nullptr, nullptr, nullptr);
  // Both dialogs must name the program's window as the one they belong to, the hint by which a
  // window manager keeps them with it.
  for (GWXDialog *dlg : {&d_->message_dialog, &d_->confirmation_dialog}) {
    Window for_window = None;
    ASSERT_TRUE(XGetTransientForHint(d_->x_display, dlg->window, &for_window));
    EXPECT_EQ(for_window, main);
    EXPECT_EQ(dlg->margin, 10);
  }
  // Type 0 has the OK button and no Yes button, type 2 has no OK button; the absent ones are None,
  // so code must check the window before using a button.
  EXPECT_EQ(d_->message_dialog.type, 0);
  EXPECT_NE(d_->message_dialog.ok_btn.window, None);
  EXPECT_EQ(d_->message_dialog.yes_btn.window, None);
  EXPECT_EQ(d_->confirmation_dialog.type, 2);
  EXPECT_EQ(d_->confirmation_dialog.ok_btn.window, None);
}

}  // namespace
