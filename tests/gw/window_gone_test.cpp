// A window of the program destroyed by another X client (not closed through
// the window manager): the layer forgets it, runs the close callback for a
// context's window, draws no more into it and shuts down without touching it;
// a dialog's window is forgotten without any callback.
#include "gw/gw.h"
#include "gw_test_util.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int kMaxPasses = 20;  // passes allowed for a destruction to be noticed

struct Record {
  std::vector<std::pair<int, Window>> closes;
  std::vector<int> draws;
  // Destroyed from the timeout callback once, when set.
  Window destroy_on_timeout = None;
  int timeouts = 0;
};

Record *Rec(void *data) {
  return static_cast<Record *>(data);
}

// Destroys w from a second connection, as another program does.
void DestroyFromAnotherClient(Window w) {
  Display *other = XOpenDisplay(nullptr);
  ASSERT_NE(other, nullptr);
  XDestroyWindow(other, w);
  XSync(other, False);
  XCloseDisplay(other);
}

void CloseCB(int ctx, void *data, Window w) {
  Rec(data)->closes.emplace_back(ctx, w);
}
void DrawCB(int ctx, void *data) {
  Rec(data)->draws.push_back(ctx);
}
void TimeoutCB(void *data) {
  Record *r = Rec(data);
  r->timeouts++;
  if (r->destroy_on_timeout != None) {
    const Window w = r->destroy_on_timeout;
    r->destroy_on_timeout = None;
    DestroyFromAnotherClient(w);
  }
  // A wait that never ends would hang the test program.
  const int kGiveUp = 5000;
  if (r->timeouts > kGiveUp) {
    fprintf(stderr, "the layer never noticed the destroyed window\n");
    abort();
  }
}

class WindowGone : public ::testing::Test {
 protected:
  void SetUp() override {
    d_ = GWInitWords({});
    ASSERT_NE(d_, nullptr);
    GWTestDrain(d_);
    GWSetCloseCB(d_, CloseCB, &rec_);
    GWSetDrawCB(d_, DrawCB, &rec_);
    GWSetTimeoutCB(d_, TimeoutCB, &rec_);
  }
  void TearDown() override { GWShutdown(d_); }

  // Passes until a close callback ran (or the passes allowed are used up).
  void PumpUntilClosed() {
    XSync(d_->x_display, False);
    for (int i = 0; i < kMaxPasses && rec_.closes.empty(); i++) GWManage(d_);
    for (int i = 0; i < 3; i++) GWManage(d_);  // nothing more may come of it
  }

  // Shuts the display down; what it printed on standard error.
  std::string ShutDownCapturingErrors() {
    ::testing::internal::CaptureStderr();
    GWShutdown(d_);
    d_ = nullptr;
    return ::testing::internal::GetCapturedStderr();
  }

  GWDisplay *d_ = nullptr;
  Record rec_;
};

// How the layer learns that the window is gone.
enum class Notice {
  kDestroyNotify,             // the server's notice of the destruction
  kErrorOnly,                 // no notice selected: a request on the window fails
  kErrorBeforeDestroyNotify,  // both, the failed request read first
};

struct GoneCase {
  const char *name;
  Notice notice;
};

const GoneCase kGoneCases[] = {
    {"NoticedByItsDestroyNotify", Notice::kDestroyNotify},
    {"NoticedByAnErrorOnIt", Notice::kErrorOnly},
    {"NoticedByAnErrorAndItsDestroyNotify", Notice::kErrorBeforeDestroyNotify},
};

class MainWindowGone : public WindowGone, public ::testing::WithParamInterface<GoneCase> {};

TEST_P(MainWindowGone, RunsTheCloseCallbackOnceAndNeverUsesTheWindowAgain) {
  const Notice notice = GetParam().notice;
  const Window w = GWTestWindow(d_);
  ASSERT_NE(w, None);
  ASSERT_EQ(GWContextCurrent(d_), 0);
  ASSERT_NE(glXGetCurrentContext(), nullptr);
  if (notice == Notice::kErrorOnly)
    XSelectInput(d_->x_display, w, ExposureMask | KeyPressMask | KeyReleaseMask);

  DestroyFromAnotherClient(w);
  if (notice != Notice::kDestroyNotify) {
    ::testing::internal::CaptureStderr();  // the failed request is reported
    XMapRaised(d_->x_display, w);
    XSync(d_->x_display, False);
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("BadWindow"), std::string::npos);
  }
  PumpUntilClosed();

  ASSERT_EQ(rec_.closes.size(), 1u);
  EXPECT_EQ(rec_.closes[0].first, 0);
  EXPECT_EQ(rec_.closes[0].second, w);
  // Forgotten: no valid context, none current, so GL calls reach no drawable.
  EXPECT_EQ(GWContextGet(d_, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), -1);
  EXPECT_EQ(GWContextCurrent(d_), -1);
  EXPECT_EQ(glXGetCurrentContext(), nullptr);

  // The operations on the current window and shut-down leave it alone.
  ::testing::internal::CaptureStderr();
  GWSwapBuffer(d_);
  GWContextSize(d_, 200, 150);
  GWContextPosition(d_, 30, 40);
  GWPostRedraw(d_);
  GWShowCursor(d_);
  GWFlush(d_);
  GWSync(d_);
  GWManage(d_);
  std::string errors = ::testing::internal::GetCapturedStderr();
  EXPECT_TRUE(rec_.draws.empty());
  errors += ShutDownCapturingErrors();
  EXPECT_EQ(errors.find("X Server error"), std::string::npos) << errors;
}

INSTANTIATE_TEST_SUITE_P(Cases, MainWindowGone, ::testing::ValuesIn(kGoneCases),
                         [](const auto &info) { return std::string(info.param.name); });

// A second context's window destroyed: that context is forgotten and its
// close callback runs; the first stays valid and current.
TEST_F(WindowGone, SecondContextGoesAndTheFirstStays) {
  const int second = GWContextNew(d_, 20, 20, 64, 48, "Second", nullptr, nullptr, 0);
  ASSERT_EQ(second, 1);
  Window w = None;
  ASSERT_EQ(GWContextGet(d_, second, &w, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
  GWTestDrain(d_);
  rec_.closes.clear();

  DestroyFromAnotherClient(w);
  PumpUntilClosed();

  ASSERT_EQ(rec_.closes.size(), 1u);
  EXPECT_EQ(rec_.closes[0].first, second);
  EXPECT_EQ(GWContextGet(d_, second, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), -1);
  EXPECT_EQ(GWContextGet(d_, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(GWContextCurrent(d_), 0);
  EXPECT_NE(glXGetCurrentContext(), nullptr);
  const std::string errors = ShutDownCapturingErrors();
  EXPECT_EQ(errors.find("X Server error"), std::string::npos) << errors;
}

// The message dialog's window destroyed: forgotten without a close callback;
// showing a message afterwards shows nothing and makes no failing request.
TEST_F(WindowGone, MessageDialogIsForgottenWithoutClosing) {
  ASSERT_EQ(GWOutputMessage(d_, GWOutputMessageTypeWarning, "Subject", "Text", nullptr), 0);
  const Window dialog = d_->message_dialog.window;
  ASSERT_NE(dialog, None);
  GWTestDrain(d_);

  DestroyFromAnotherClient(dialog);
  XSync(d_->x_display, False);
  for (int i = 0; i < 3; i++) GWManage(d_);

  EXPECT_TRUE(rec_.closes.empty());
  EXPECT_EQ(d_->message_dialog.window, None);
  EXPECT_EQ(d_->message_dialog.ok_btn.window, None);
  EXPECT_EQ(GWContextCurrent(d_), 0);
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(GWOutputMessage(d_, GWOutputMessageTypeGeneral, "Again", "Text", nullptr), -1);
  GWManage(d_);
  std::string errors = ::testing::internal::GetCapturedStderr();
  errors += ShutDownCapturingErrors();
  EXPECT_EQ(errors.find("X Server error"), std::string::npos) << errors;
}

// The confirmation dialog destroyed while the program waits for its answer:
// the wait ends with the answer its close button gives, instead of never.
TEST_F(WindowGone, ConfirmationDestroyedWhileWaitingIsCancelled) {
  rec_.destroy_on_timeout = d_->confirmation_dialog.window;
  ASSERT_NE(rec_.destroy_on_timeout, None);
  EXPECT_EQ(GWConfirmation(d_, GWOutputMessageTypeQuestion, "Subject", "Sure?", nullptr,
                           GWConfirmationYes),
            GWConfirmationCancel);
  EXPECT_EQ(d_->confirmation_dialog.window, None);
  EXPECT_TRUE(rec_.closes.empty());
  // Nothing left to ask with.
  EXPECT_EQ(GWConfirmationSimple(d_, "Again?"), -1);
}

}  // namespace
