// End to end: the real kov2 opens on its main menu and a player walks the
// menus with pointer clicks sent by xdotool at the button positions the layout
// rules give; each menu is recognised by regions of the window's pixels (label
// text in grey where its buttons stand, green list and box frames), and Exit
// ends the program with status 0. A flight begun the same way ends with the
// program, status 0, when another program destroys the window. A broken
// mission of the player's own, begun the same way, leaves the briefing up
// with a warning.
#include <gtest/gtest.h>

#include "tests/support/kov_process.h"
#include "tests/support/menu_clicks.h"
#include "tests/support/x_windows.h"

// After the test framework: Xlib's None and Bool macros would break it.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr const char *kTitle = "Kovrane II";
// Away from the corner where the test program's own window may stand.
constexpr const char *kGeometry = "640x480+600+500";

using kovtest::kLeftBottom;
using kovtest::kLeftMiddle;
using kovtest::kMainExit;
using kovtest::kMainFreeFlight;
using kovtest::kMainMission;
using kovtest::kMainOptions;
using kovtest::kRightBottom;
using kovtest::kRightMiddle;
using kovtest::StdButton;
constexpr StdButton kOptionsSimulation{0.28f, 0.13f, 250};

// A copy of the window's pixels.
struct Shot {
  int w = 0, h = 0;
  std::vector<unsigned long> px;
  void Rgb(int x, int y, int *r, int *g, int *b) const {
    const unsigned long p = px[static_cast<size_t>(y) * w + x];
    *r = (p >> 16) & 255, *g = (p >> 8) & 255, *b = p & 255;
  }
  // Pixels of the menus' grey text (0.9 of full) inside a rectangle.
  int Grey(int x0, int y0, int x1, int y1) const {
    int count = 0;
    for (int y = std::max(0, y0); y < std::min(h, y1); y++)
      for (int x = std::max(0, x0); x < std::min(w, x1); x++) {
        int r, g, b;
        Rgb(x, y, &r, &g, &b);
        if (std::abs(r - g) < 12 && std::abs(g - b) < 12 && r > 150 && r < 245) count++;
      }
    return count;
  }
  // Whether the top third of the window is mostly a flight's bright sky (the
  // menus are dark).
  bool Sky() const {
    int count = 0;
    for (int y = 0; y < h / 3; y++)
      for (int x = 0; x < w; x++) {
        int r, g, b;
        Rgb(x, y, &r, &g, &b);
        if (b > 200 && b > r + 50) count++;
      }
    return count > w * (h / 3) / 2;
  }
  // Pixels of the menus' green anywhere in the window.
  int Green() const {
    int count = 0;
    for (int y = 0; y < h; y++)
      for (int x = 0; x < w; x++) {
        int r, g, b;
        Rgb(x, y, &r, &g, &b);
        if (g > r + 80 && g > b + 80) count++;
      }
    return count;
  }
  // Grey text on the label strip of a standard button.
  bool Label(const StdButton &btn) const {
    const int cx = static_cast<int>(btn.x * w) + 16;
    const int cy = static_cast<int>(btn.y * h);
    const int half = (btn.width - 33) / 2;
    return Grey(cx - half, cy - 10, cx + half, cy + 10) > 10;
  }
};

Shot Grab(Display *dpy, Window win) {
  Shot s;
  XWindowAttributes a;
  if (!XGetWindowAttributes(dpy, win, &a)) return s;
  XImage *img = XGetImage(dpy, win, 0, 0, a.width, a.height, AllPlanes, ZPixmap);
  if (img == nullptr) return s;
  s.w = a.width, s.h = a.height;
  s.px.resize(static_cast<size_t>(s.w) * s.h);
  for (int y = 0; y < s.h; y++)
    for (int x = 0; x < s.w; x++) s.px[static_cast<size_t>(y) * s.w + x] = XGetPixel(img, x, y);
  XDestroyImage(img);
  return s;
}

// What tells the walked menus apart.
struct Menu {
  const char *name;
  bool (*matches)(const Shot &);
};

const Menu kMain{"Main", [](const Shot &s) {
                   return s.Label(kMainMission) && s.Label(kMainExit) && !s.Label(kRightBottom) &&
                          s.Green() == 0;
                 }};
const Menu kMission{"Mission", [](const Shot &s) {
                      return s.Label(kRightMiddle) && s.Label(kRightBottom) &&
                             s.Label(kLeftBottom) && s.Green() > 0;
                    }};
const Menu kBrief{"Mission Brief", [](const Shot &s) {
                    return s.Label(kLeftMiddle) && !s.Label(kRightMiddle) &&
                           s.Label(kRightBottom) && s.Green() > 0;
                  }};
const Menu kFreeFlight{"Free Flight", [](const Shot &s) {
                         return !s.Label(kLeftMiddle) && !s.Label(kRightMiddle) &&
                                s.Label(kRightBottom) && s.Label(kLeftBottom) && s.Green() > 0;
                       }};
const Menu kAircraft{"Free Flight Aircraft", [](const Shot &s) {
                       return s.Label(kLeftMiddle) && s.Label(kRightMiddle) &&
                              s.Label(kRightBottom) && s.Green() > 0;
                     }};
const Menu kOptions{"Options", [](const Shot &s) {
                      return s.Label(kOptionsSimulation) && s.Label(kLeftBottom) &&
                             !s.Label(kMainMission) && s.Green() == 0;
                    }};
const Menu kFlight{"Flight", [](const Shot &s) { return s.Sky(); }};

class MenuWalk : public ::testing::Test {
 protected:
  void SetUp() override {
    dpy_ = XOpenDisplay(nullptr);
    ASSERT_NE(dpy_, nullptr);
    // A per-user directory that is already installed: no first-run dialog.
    home_.Write(".config/kov2/kov2.ini", "");
  }
  void TearDown() override {
    if (dpy_ != nullptr) XCloseDisplay(dpy_);
  }

  kovtest::RunSetup Setup() const {
    kovtest::RunSetup setup;
    setup.args = {"--geometry", kGeometry};
    setup.env["HOME"] = home_.path();
    setup.env["KOV2_DATA"] = std::string(KOV_SOURCE_DIR) + "/data";
    setup.env["ALSOFT_DRIVERS"] = "null";
    setup.timeout_ms = 60000;
    return setup;
  }

  Window WaitForWindow() {
    Window win = 0;
    for (auto end = Clock::now() + std::chrono::seconds(60); win == 0 && Clock::now() < end;) {
      win = kovtest::FindViewableWindow(dpy_, kTitle);
      if (win == 0) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return win;
  }

  bool WaitForMenu(Window win, const Menu &menu, int timeout_ms = 20000) {
    const auto end = Clock::now() + std::chrono::milliseconds(timeout_ms);
    while (Clock::now() < end) {
      if (menu.matches(Grab(dpy_, win))) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
  }

  void Click(Window win, const StdButton &btn) {
    ASSERT_TRUE(kovtest::ClickStdButton(dpy_, win, btn));
  }

  Display *dpy_ = nullptr;
  kovtest::TempDir home_{"kov-menu-walk"};
};

TEST_F(MenuWalk, MainMissionBriefingFreeFlightAircraftOptionsExit) {
  kovtest::KovProcess kov(Setup());
  const Window win = WaitForWindow();
  ASSERT_NE(win, 0u) << kov.Output();
  ASSERT_TRUE(WaitForMenu(win, kMain, 60000)) << "no drawn main menu";

  struct Step {
    StdButton button;
    const Menu *then;
  } const kWalk[] = {
      {kMainMission, &kMission},   {kRightBottom, &kBrief},         {kLeftBottom, &kMission},
      {kLeftBottom, &kMain},       {kMainFreeFlight, &kFreeFlight}, {kRightBottom, &kAircraft},
      {kLeftBottom, &kFreeFlight}, {kLeftBottom, &kMain},           {kMainOptions, &kOptions},
      {kLeftBottom, &kMain},
  };
  for (const Step &step : kWalk) {
    Click(win, step.button);
    ASSERT_TRUE(WaitForMenu(win, *step.then)) << "expected " << step.then->name;
  }

  Click(win, kMainExit);
  kovtest::RunResult r = kov.Wait();
  EXPECT_TRUE(r.exited) << r.err;
  EXPECT_EQ(r.status, 0) << r.err;
}

// Destroyed by another program (not closed through the window manager, which
// would ask first): the flight ends unasked and the program with it, at once
// and with the options saved as on any quit.
TEST_F(MenuWalk, WindowDestroyedInFlightEndsTheProgram) {
  kovtest::KovProcess kov(Setup());
  const Window win = WaitForWindow();
  ASSERT_NE(win, 0u) << kov.Output();
  ASSERT_TRUE(WaitForMenu(win, kMain, 60000)) << "no drawn main menu";
  Click(win, kMainFreeFlight);
  ASSERT_TRUE(WaitForMenu(win, kFreeFlight));
  Click(win, kRightBottom);
  ASSERT_TRUE(WaitForMenu(win, kAircraft));
  Click(win, kRightBottom);  // "Begin"
  ASSERT_TRUE(WaitForMenu(win, kFlight, 60000)) << "no flight shown";

  const auto closed_at = Clock::now();
  const std::string cmd = "xdotool windowclose " + std::to_string(win);
  ASSERT_EQ(system(cmd.c_str()), 0) << cmd;
  kovtest::RunResult r = kov.Wait();
  EXPECT_TRUE(r.exited) << r.err;
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_LT(Clock::now() - closed_at, std::chrono::seconds(5));
  EXPECT_EQ(kovtest::ReadFile(home_ / ".config/kov2/kov2.ini").rfind("# Kovrane II - Options\n", 0),
            0u);
}

// A mission file of random bytes in the player's own missions folder, begun
// from the menus as a new user would: a warning naming the file comes up, the
// briefing stays, no flight runs (so the mission check never complains) and
// no log is written; the program then leaves through the menus as usual.
TEST_F(MenuWalk, ABrokenMissionBegunFromTheMenusStaysOnTheBriefingWithAWarning) {
  std::string noise(4096, '\0');
  std::mt19937 bytes(46);
  for (char &c : noise) c = static_cast<char>(bytes());
  const std::string mission = home_.Write(".config/kov2/missions/broken.mis", noise);

  kovtest::KovProcess kov(Setup());
  const Window win = WaitForWindow();
  ASSERT_NE(win, 0u) << kov.Output();
  ASSERT_TRUE(WaitForMenu(win, kMain, 60000)) << "no drawn main menu";
  Click(win, kMainMission);
  ASSERT_TRUE(WaitForMenu(win, kMission));
  Click(win, kRightBottom);  // "Briefing" of the first mission, the player's own
  ASSERT_TRUE(WaitForMenu(win, kBrief));
  Click(win, kRightBottom);  // "Begin"

  Window warning = 0;
  for (auto end = Clock::now() + std::chrono::seconds(20); warning == 0 && Clock::now() < end;) {
    warning = kovtest::FindViewableWindow(dpy_, "Mission Not Begun");
    if (warning == 0) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  EXPECT_NE(warning, 0u) << kov.Output();
  std::this_thread::sleep_for(std::chrono::seconds(2));  // a few seconds of mission checks
  EXPECT_TRUE(WaitForMenu(win, kBrief, 2000)) << "the briefing stays";

  Click(win, kLeftBottom);
  ASSERT_TRUE(WaitForMenu(win, kMission));
  Click(win, kLeftBottom);
  ASSERT_TRUE(WaitForMenu(win, kMain));
  Click(win, kMainExit);
  kovtest::RunResult r = kov.Wait();
  EXPECT_TRUE(r.exited) << r.err;
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find(mission + ": Unable to begin the mission: It names no scene file."),
            std::string::npos)
      << r.err;
  EXPECT_EQ(r.err.find("Unsupported mission state"), std::string::npos) << r.err;
  EXPECT_FALSE(kovtest::PathExists(home_ / ".config/kov2/mission.log"));
}

}  // namespace
