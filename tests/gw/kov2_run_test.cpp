// End to end: the real program opens its window on the test's X server, runs
// its main loop through GWManage, and ends in order when the window manager
// asks to close the window (sent from a second X client), when another
// program destroys the window (xdotool) or on SIGINT.
#include <gtest/gtest.h>

#include "tests/support/kov_process.h"
#include "tests/support/x_windows.h"

// After the test framework: Xlib's None and Bool macros would break it.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
const auto kStartTimeout = std::chrono::seconds(60);
constexpr int kExitTimeoutMs = 60000;
// A destroyed window leaves nothing to wait for: the program ends at once.
const auto kExitAfterDestroyLimit = std::chrono::seconds(5);

// Runs the program with extra words; its HOME is the given directory and its
// global data the repository's data/.
kovtest::RunSetup ProgramSetup(const kovtest::TempDir &home,
                               const std::vector<std::string> &words) {
  kovtest::RunSetup setup;
  setup.args = words;
  setup.env["HOME"] = home.path();
  setup.env["KOV2_DATA"] = std::string(KOV_SOURCE_DIR) + "/data";
  setup.env["ALSOFT_DRIVERS"] = "null";
  setup.timeout_ms = kExitTimeoutMs;
  return setup;
}

Window WaitForWindow(Display *dpy, const char *title) {
  const auto end = Clock::now() + kStartTimeout;
  while (Clock::now() < end) {
    Window w = kovtest::FindViewableWindow(dpy, title);
    if (w != None) return w;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return None;
}

bool AutoRepeatOn(Display *dpy) {
  XKeyboardState ks;
  XGetKeyboardControl(dpy, &ks);
  return ks.global_auto_repeat == AutoRepeatModeOn;
}

bool ProgramRuns() {
  kovtest::RunSetup setup;
  setup.args = {"--help"};
  return kovtest::RunKov(setup).out.rfind("Usage: kov2", 0) == 0;
}

enum class Ending { DeleteWindow, NetCloseWindow, Interrupt, WindowDestroyed };

struct RunCase {
  const char *name;
  std::vector<std::string> words;
  Ending ending;
};

const RunCase kRunCases[] = {
    {"WindowManagerDeleteWindow", {}, Ending::DeleteWindow},
    {"WindowManagerNetCloseWindow", {}, Ending::NetCloseWindow},
    {"Interrupt", {}, Ending::Interrupt},
    {"WindowDestroyedByAnotherProgram", {}, Ending::WindowDestroyed},
    {"NoKeyRepeatLeavesAutoRepeatOnAfterExit", {"--no-keyrepeat"}, Ending::DeleteWindow},
};

class Kov2Run : public ::testing::TestWithParam<RunCase> {};

TEST_P(Kov2Run, OpensItsWindowAndEndsInOrder) {
  if (!ProgramRuns()) GTEST_SKIP() << "kov2 does not run yet";
  const RunCase &c = GetParam();
  Display *wm = XOpenDisplay(nullptr);  // plays the window manager
  ASSERT_NE(wm, nullptr);

  kovtest::TempDir home("kov2-home");
  kovtest::KovProcess prog(ProgramSetup(home, c.words));
  Window w = WaitForWindow(wm, "Kovrane II");
  ASSERT_NE(w, None) << prog.Output();

  // The window layer announced the close protocol the window manager uses.
  Atom *protocols = nullptr;
  int count = 0;
  bool has_delete = false;
  const Atom wm_delete = XInternAtom(wm, "WM_DELETE_WINDOW", False);
  if (XGetWMProtocols(wm, w, &protocols, &count)) {
    for (int i = 0; i < count; i++) has_delete = has_delete || protocols[i] == wm_delete;
    XFree(protocols);
  }
  EXPECT_TRUE(has_delete);
  ASSERT_TRUE(kovtest::AnswersPing(wm, w, kStartTimeout)) << prog.Output();
  if (std::find(c.words.begin(), c.words.end(), "--no-keyrepeat") != c.words.end()) {
    EXPECT_FALSE(AutoRepeatOn(wm)) << "the program runs with auto-repeat off";
  }

  const auto ending_at = Clock::now();
  if (c.ending == Ending::Interrupt) {
    prog.Signal(SIGINT);
  } else if (c.ending == Ending::WindowDestroyed) {
    const std::string cmd = "xdotool windowclose " + std::to_string(w);
    ASSERT_EQ(system(cmd.c_str()), 0) << cmd;
  } else {
    XEvent ev{};
    ev.type = ClientMessage;
    ev.xclient.window = w;
    ev.xclient.format = 32;
    if (c.ending == Ending::DeleteWindow) {
      ev.xclient.message_type = XInternAtom(wm, "WM_PROTOCOLS", False);
      ev.xclient.data.l[0] = static_cast<long>(wm_delete);
    } else {
      ev.xclient.message_type = XInternAtom(wm, "_NET_CLOSE_WINDOW", False);
      ev.xclient.data.l[0] = CurrentTime;
    }
    ev.xclient.data.l[1] = CurrentTime;
    XSendEvent(wm, w, False, NoEventMask, &ev);
    XSync(wm, False);
  }

  const kovtest::RunResult r = prog.Wait();
  EXPECT_TRUE(r.exited && r.status == 0) << r.out << r.err;
  if (c.ending == Ending::WindowDestroyed) {
    EXPECT_LT(Clock::now() - ending_at, kExitAfterDestroyLimit);
    // Shut-down asked nothing of the dead window. (A frame drawn in the
    // moment between the destruction and its notice may still fail, as a
    // BadDrawable, which no program can prevent.)
    EXPECT_EQ(r.err.find("type: BadWindow"), std::string::npos) << r.err;
  }

  // Shut-down saved the options file and took the window away.
  const std::string options = home / ".config/kov2/kov2.ini";
  struct stat st {};
  ASSERT_EQ(stat(options.c_str(), &st), 0) << r.out << r.err;
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(kovtest::ReadFile(options).rfind("# Kovrane II - Options\n", 0), 0u);
  XSync(wm, False);
  EXPECT_EQ(kovtest::FindViewableWindow(wm, "Kovrane II"), None);
  EXPECT_TRUE(AutoRepeatOn(wm)) << "auto-repeat is a server setting and is left on";
  XCloseDisplay(wm);
}

INSTANTIATE_TEST_SUITE_P(Endings, Kov2Run, ::testing::ValuesIn(kRunCases),
                         [](const auto &info) { return std::string(info.param.name); });

}  // namespace
