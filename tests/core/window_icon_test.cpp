// Where the running program finds its window icon: installed, or beside the
// program as the build leaves it; and that a missing icon is reported only
// when debugging.
#include <gtest/gtest.h>

// After the test framework: Xlib's None and Bool macros would break it.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <filesystem>

#include "tests/support/kov_process.h"
#include "tests/support/x_windows.h"

using kovtest::KovProcess;
using kovtest::PathExists;
using kovtest::RunResult;
using kovtest::RunSetup;
using kovtest::TempDir;

namespace {

using Clock = std::chrono::steady_clock;
const char *const kInstalledIcon = "/usr/share/pixmaps/kov2.xpm";
const char *const kMissingIconLine = "/usr/share/pixmaps/kov2.xpm: Unable to load.";

bool HasIcon(Display *dpy, Window w) {
  XWMHints *hints = XGetWMHints(dpy, w);
  if (hints == nullptr) return false;
  const bool icon = (hints->flags & IconPixmapHint) && hints->icon_pixmap != None;
  XFree(hints);
  return icon;
}

struct IconCase {
  const char *name;
  bool copy_alone;  // run a copy of the program in a folder without the icon
  std::vector<std::string> words;
  bool icon;          // the window gets an icon
  bool missing_line;  // the missing icon is reported
};

const IconCase kIconCases[] = {
    {"BuiltProgramFindsTheIconBesideIt", false, {}, true, false},
    {"ProgramWithoutAnIconSaysNothing", true, {}, false, false},
    {"ProgramWithoutAnIconReportsItWhenDebugging", true, {"--runtime_debug"}, false, true},
};

class WindowIcon : public ::testing::TestWithParam<IconCase> {};

TEST_P(WindowIcon, FoundWithoutInstallAndMissingOnlyReportedWhenDebugging) {
  const IconCase &c = GetParam();
  if (c.copy_alone && PathExists(kInstalledIcon))
    GTEST_SKIP() << "an installed icon is there, so no program can be without one";
  TempDir home, bin;
  std::string program = KOV_BINARY;
  if (c.copy_alone) {
    program = bin / "kov2";
    std::filesystem::copy_file(KOV_BINARY, program);
  }
  RunSetup setup = kovtest::KovSetup(home, c.words, true);
  setup.program = program;

  Display *dpy = XOpenDisplay(nullptr);
  ASSERT_NE(dpy, nullptr);
  KovProcess prog(setup);
  Window w = None;
  const auto until = Clock::now() + std::chrono::seconds(30);
  while (w == None && Clock::now() < until) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    w = kovtest::FindViewableWindow(dpy, "Kovrane II");
  }
  ASSERT_NE(w, None) << prog.Output();
  EXPECT_EQ(HasIcon(dpy, w), c.icon);
  ASSERT_TRUE(prog.WaitForHandlers({SIGINT}));
  prog.Signal(SIGINT);
  RunResult r = prog.Wait();
  EXPECT_TRUE(r.exited && r.status == 0) << r.out << r.err;
  EXPECT_EQ((r.out + r.err).find(kMissingIconLine) != std::string::npos, c.missing_line)
      << r.out << r.err;
  XCloseDisplay(dpy);
}

INSTANTIATE_TEST_SUITE_P(Cases, WindowIcon, ::testing::ValuesIn(kIconCases),
                         [](const auto &info) { return std::string(info.param.name); });

}  // namespace
