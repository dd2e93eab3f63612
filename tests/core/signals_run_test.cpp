// End to end: the real program asked to end by signals while it waits for the
// player and while it loads, as a logout, a shutdown or an impatient user
// does. A pending end closes an open confirmation and saves the files; a load
// is never cut, and the end follows it; a second signal ends the program at
// once with the files left as they were; a hangup ignored by whoever started
// the program (nohup) stays ignored.
#include <gtest/gtest.h>

#include "tests/support/kov_process.h"
#include "tests/support/menu_clicks.h"
#include "tests/support/x_windows.h"

// After the test framework: Xlib's None and Bool macros would break it.
#include <X11/Xlib.h>

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "core/core.h"

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;
using std::chrono::seconds;
using kovtest::KovProcess;
using kovtest::ReadFile;
using kovtest::RunResult;

constexpr const char *kTitle = "Kovrane II";
// Away from the corner where the test program's own window may stand.
constexpr const char *kGeometry = "640x480+600+500";
const milliseconds kStartTimeout = seconds(60);
// Time for the menus to take a click and draw the next page.
const milliseconds kClickSettle(400);

// As the player left them: no header, so a save shows as the header.
const std::string kPilots = "PilotNew = Veteran\n\tScore = 12345\nPilotNew = Rookie\n";
const std::string kOptions = "Units = 1\n";
const std::string kPilotsHeader = "# Kovrane II - Pilots List\n";
const std::string kOptionsHeader = "# Kovrane II - Options\n";

// A scenery whose one object's model file is a pipe the test feeds: its load
// goes on for as long as the test keeps the pipe open.
std::string SlowScenery(const std::string &model_path) {
  return "version 2 3 3\n"
         "name Slow Valley\n"
         "description One model that comes down a pipe.\n"
         "scene_elevation 0\n"
         "scene_ground_tile 1500 1500 8000 0.35 0.45 0.25 1.0 ground_grass\n"
         "register_location 0 0 100 0 0 0 Start\n"
         "create_object 6\n"
         "model_file " +
         model_path +
         "\n"
         "object_name Slow model\n"
         "translate 0 0 0\n";
}

// Whether the process is still there (not yet reaped, not a zombie).
bool Running(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return false;
  const size_t paren = line.rfind(')');
  return paren != std::string::npos && paren + 2 < line.size() && line[paren + 2] != 'Z';
}

// Whether the process ignores the signal, by its /proc status mask.
bool Ignores(pid_t pid, int s) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("SigIgn:", 0) == 0)
      return (std::stoull(line.substr(7), nullptr, 16) & (1ULL << (s - 1))) != 0;
  }
  return false;
}

class SignalsRun : public testing::Test {
 protected:
  void SetUp() override {
    if (getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X server";
    if (system("command -v xdotool >/dev/null 2>&1") != 0) GTEST_SKIP() << "no xdotool";
    dpy_ = XOpenDisplay(nullptr);
    ASSERT_NE(dpy_, nullptr);
    options_ = home_.Write(".config/kov2/kov2.ini", kOptions);
    pilots_ = home_.Write(".config/kov2/pilots.ini", kPilots);
  }
  void TearDown() override {
    if (feed_ >= 0) close(feed_);
    if (dpy_ != nullptr) XCloseDisplay(dpy_);
  }

  kovtest::RunSetup Setup() const {
    kovtest::RunSetup setup = kovtest::KovSetup(home_, {"--nosound", "--geometry", kGeometry}, true);
    setup.timeout_ms = 60000;
    return setup;
  }

  // The program's window once its main loop runs; None when it never does.
  Window MainLoopWindow() {
    const Window win = kovtest::WaitForViewableWindow(dpy_, kTitle, kStartTimeout);
    if (win == None || !kovtest::AnswersPing(dpy_, win, kStartTimeout)) return None;
    return win;
  }

  void Click(Window win, const kovtest::StdButton &btn) {
    ASSERT_TRUE(kovtest::ClickStdButton(dpy_, win, btn));
    std::this_thread::sleep_for(kClickSettle);
  }

  // Starts the program with the slow scenery, begins a free flight in it
  // from the main menu and waits until the load has opened the model pipe;
  // feed_ is then the pipe's writing end.
  void StartSlowLoad() {
    const std::string pipe = home_ / "slow.3d";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    home_.Write(".config/kov2/scenery/slow.scn", SlowScenery(pipe));
    kov_ = std::make_unique<KovProcess>(Setup());
    const Window win = MainLoopWindow();
    ASSERT_NE(win, None) << kov_->Output();
    Click(win, kovtest::kMainFreeFlight);
    Click(win, kovtest::kRightBottom);  // "Aircraft"
    Click(win, kovtest::kRightBottom);  // "Begin"
    // Opening the writing end fails until the program has the pipe open.
    for (auto end = Clock::now() + seconds(30); feed_ < 0 && Clock::now() < end;) {
      feed_ = open(pipe.c_str(), O_WRONLY | O_NONBLOCK);
      if (feed_ >= 0) break;
      ASSERT_EQ(errno, ENXIO);
      std::this_thread::sleep_for(milliseconds(20));
    }
    ASSERT_GE(feed_, 0) << "the load never opened the model " << kov_->Output();
  }

  void ExpectSaved() {
    const std::string pilots = ReadFile(pilots_);
    EXPECT_EQ(pilots.rfind(kPilotsHeader, 0), 0u) << pilots;
    EXPECT_NE(pilots.find("PilotNew = Veteran\n"), std::string::npos) << pilots;
    EXPECT_NE(pilots.find("PilotNew = Rookie\n"), std::string::npos) << pilots;
    EXPECT_EQ(ReadFile(options_).rfind(kOptionsHeader, 0), 0u);
  }

  ::Display *dpy_ = nullptr;
  kovtest::TempDir home_{"kov-signals"};
  std::string options_, pilots_;
  std::unique_ptr<KovProcess> kov_;
  int feed_ = -1;
};

// A logout while the player looks at "Remove pilot": nobody is left to
// answer, so the question goes as if closed, no pilot is removed and the
// shut-down saves them all.
TEST_F(SignalsRun, TerminateWithRemovePilotAskedClosesTheQuestionAndSavesThePilots) {
  KovProcess kov(Setup());
  const Window win = MainLoopWindow();
  ASSERT_NE(win, None) << kov.Output();
  Click(win, kovtest::kMainMission);
  Click(win, kovtest::kLeftMiddle);  // "Pilots..."
  Click(win, kovtest::kPilotRemove);
  ASSERT_NE(kovtest::WaitForViewableWindow(dpy_, "Confirm Remove Pilot", seconds(20)), None)
      << kov.Output();

  const auto signalled = Clock::now();
  kov.Signal(SIGTERM);
  const RunResult r = kov.Wait();
  const auto took = Clock::now() - signalled;
  ASSERT_TRUE(r.exited) << "ended by signal " << r.signal;
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_LT(took, seconds(2));
  ExpectSaved();
}

// One signal while a load waits for its data: the load is not cut, and the
// program ends in order, saving, as soon as the flight it began is up.
TEST_F(SignalsRun, TerminateDuringALoadEndsOnceTheLoadIsDoneAndSaves) {
  ASSERT_NO_FATAL_FAILURE(StartSlowLoad());
  kov_->Signal(SIGTERM);
  std::this_thread::sleep_for(seconds(1));
  EXPECT_TRUE(Running(kov_->pid())) << "the load was cut short by the signal";
  const std::string model = "# The rest of the model.\n";
  EXPECT_EQ(write(feed_, model.data(), model.size()), static_cast<ssize_t>(model.size()));
  close(feed_);
  feed_ = -1;

  const RunResult r = kov_->Wait();
  ASSERT_FALSE(r.timed_out);
  ASSERT_TRUE(r.exited) << "ended by signal " << r.signal;
  EXPECT_EQ(r.status, 0) << r.err;
  ExpectSaved();
}

// Asked twice, the program does not wait for the load: it ends on the
// second signal, saving nothing, so the files are as they were on disk.
TEST_F(SignalsRun, ASecondTerminateDuringALoadEndsAtOnceLeavingTheFiles) {
  ASSERT_NO_FATAL_FAILURE(StartSlowLoad());
  kov_->Signal(SIGTERM);
  std::this_thread::sleep_for(milliseconds(300));
  ASSERT_TRUE(Running(kov_->pid())) << "the first signal ended the program";
  const auto signalled = Clock::now();
  kov_->Signal(SIGTERM);
  const RunResult r = kov_->Wait();
  const auto took = Clock::now() - signalled;
  ASSERT_TRUE(r.exited) << "ended by signal " << r.signal;
  EXPECT_EQ(r.status, KOVForcedEndStatusBase + SIGTERM) << r.err;
  EXPECT_LT(took, milliseconds(500));
  EXPECT_EQ(ReadFile(pilots_), kPilots);
  EXPECT_EQ(ReadFile(options_), kOptions);
}

// Started under nohup, the program leaves hangups ignored; a terminate still
// ends it in order.
TEST_F(SignalsRun, AHangupIgnoredAtStartStaysIgnored) {
  kovtest::RunSetup setup = Setup();
  setup.args.insert(setup.args.begin(), setup.program);
  setup.program = "/usr/bin/nohup";
  KovProcess kov(setup);
  const Window win = MainLoopWindow();
  ASSERT_NE(win, None) << kov.Output();

  EXPECT_TRUE(Ignores(kov.pid(), SIGHUP));
  kov.Signal(SIGHUP);
  std::this_thread::sleep_for(milliseconds(500));
  EXPECT_TRUE(Running(kov.pid())) << "a hangup ended the program";
  kov.Signal(SIGTERM);
  const RunResult r = kov.Wait();
  ASSERT_TRUE(r.exited) << "ended by signal " << r.signal;
  EXPECT_EQ(r.status, 0) << r.err;
  ExpectSaved();
}

}  // namespace
