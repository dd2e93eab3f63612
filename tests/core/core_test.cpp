// The signal handler, the data installation checks, the main loop's pause,
// the command line parser and the window layer's argument list.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "core/cmdline.h"
#include "core/core.h"
#include "tests/support/kov_process.h"
#include "util/strings.h"

using kovtest::ModeOf;
using kovtest::ReadFile;
using kovtest::TempDir;
using kovtest::WriteFile;

// ---------------------------------------------------------------------------
// Signals.

namespace {

std::string g_marker;

// Exit handlers must not run when a signal ends the program.
void WriteMarker() {
  WriteFile(g_marker, "exit handlers ran\n");
}

void RaiseWithExitHandler(const std::string &marker, int s) {
  g_marker = marker;
  atexit(WriteMarker);
  KOVHandleSignal(s);
  exit(77);  // not reached
}

}  // namespace

// The children leave with _exit where they end by themselves: the leak
// checker of the sanitizer build would otherwise speak at exit about the
// threads the fork left behind.
// Said by a child that is still running after the first end signal.
const char kGoesOn[] = "still running after the first signal\n";
const char kGoesOnPattern[] = "^still running after the first signal\n$";
// Exit statuses of a child that found the handler acting otherwise.
constexpr int kRunLevelUntouched = 4;
constexpr int kSecondSignalIgnored = 5;

// The first end signal only asks the loop to end; the second ends the process
// on the spot. Runs in a child of the test.
void EndSignalTwice(const std::string &marker, int first, int second) {
  g_marker = marker;
  atexit(WriteMarker);
  runlevel = 2;
  KOVHandleSignal(first);
  if (runlevel != 1) exit(kRunLevelUntouched);
  fputs(kGoesOn, stderr);
  KOVHandleSignal(second);
  exit(kSecondSignalIgnored);
}

TEST(SignalHandler, TheFirstEndSignalAsksTheLoopToEndAndTheSecondEndsAtOnce) {
  const struct Case {
    const char *name;
    int first, second;
  } cases[] = {
      {"interrupt twice", SIGINT, SIGINT},
      {"terminate twice", SIGTERM, SIGTERM},
      {"hangup twice", SIGHUP, SIGHUP},
      {"a terminate after an interrupt", SIGINT, SIGTERM},
      {"an interrupt after a hangup", SIGHUP, SIGINT},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string marker = dir / "marker";
    EXPECT_EXIT(EndSignalTwice(marker, c.first, c.second),
                testing::ExitedWithCode(KOVForcedEndStatusBase + c.second), kGoesOnPattern);
    EXPECT_FALSE(kovtest::PathExists(marker)) << "exit handlers ran";
  }
}

// A forced end while the user's files are written waits for the writing, so
// no file is left cut; then it ends the process as the signal asked.
void ForcedEndWhileWriting() {
  KOVHandleSignal(SIGTERM);
  KOVForcedEndHold();
  KOVHandleSignal(SIGINT);
  fputs("the file is written whole\n", stderr);
  KOVForcedEndRelease();
  _exit(kSecondSignalIgnored);
}

TEST(SignalHandler, AForcedEndWaitsForTheFileBeingWritten) {
  EXPECT_EXIT(ForcedEndWhileWriting(), testing::ExitedWithCode(KOVForcedEndStatusBase + SIGINT),
              "^the file is written whole\n$");
}

// An end the program asked for itself (Exit in the menus, the window
// closed) is not a signal: the first signal during the shut-down still only
// asks, and the shut-down goes on to save the files.
TEST(SignalHandler, AnEndAskedForByTheProgramIsNotTheFirstSignal) {
  EXPECT_EXIT(
      {
        runlevel = 1;
        KOVHandleSignal(SIGTERM);
        _exit(runlevel == 1 ? 0 : kRunLevelUntouched);
      },
      testing::ExitedWithCode(0), "^$");
}

TEST(SignalHandler, OtherSignalNumbersDoNothing) {
  runlevel = 2;
  KOVHandleSignal(SIGUSR1);
  EXPECT_EQ(runlevel, 2);
  runlevel = 0;
}

// The handlers installed at start-up, reached by real signals; a hangup
// ignored by whoever started the program (nohup) stays ignored. Runs in a
// child of the test.
void InstallAndRaise(bool hangup_ignored, int first, int second) {
  if (hangup_ignored) signal(SIGHUP, SIG_IGN);
  runlevel = 2;
  KOVInstallSignalHandlers();
  raise(first);
  if (runlevel != 1) _exit(hangup_ignored && first == SIGHUP ? 0 : kRunLevelUntouched);
  fputs(kGoesOn, stderr);
  raise(second);
  _exit(kSecondSignalIgnored);
}

TEST(SignalHandler, InstalledHandlersAndAHangupIgnoredAtStart) {
  const struct Case {
    const char *name;
    bool hangup_ignored;
    int first, second;
    int status;
  } cases[] = {
      {"terminate then hangup ends at once", false, SIGTERM, SIGHUP,
       KOVForcedEndStatusBase + SIGHUP},
      {"hangup then interrupt ends at once", false, SIGHUP, SIGINT,
       KOVForcedEndStatusBase + SIGINT},
      {"an ignored hangup stays ignored", true, SIGHUP, SIGHUP, 0},
      {"an ignored hangup does not count as a second signal", true, SIGINT, SIGHUP,
       kSecondSignalIgnored},
      {"with hangups ignored, terminate still ends at once the second time", true, SIGINT,
       SIGTERM, KOVForcedEndStatusBase + SIGTERM},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EXIT(InstallAndRaise(c.hangup_ignored, c.first, c.second),
                testing::ExitedWithCode(c.status), c.status == 0 ? "^$" : kGoesOnPattern);
  }
}

// A load reading a slow file when the end is asked for goes on reading: the
// read is not cut short. Runs in a child of the test; a grandchild sends the
// signal while the read waits, then the data.
void ReadThroughAnEndSignal() {
  KOVInstallSignalHandlers();
  int fds[2];
  if (pipe(fds) != 0) _exit(kRunLevelUntouched);
  const pid_t reader = getpid();
  if (fork() == 0) {
    close(fds[0]);
    usleep(200000);
    kill(reader, SIGTERM);
    usleep(200000);
    const char line[] = "the rest of the file\n";
    ssize_t r = write(fds[1], line, sizeof(line) - 1);
    _exit(r > 0 ? 0 : 1);
  }
  close(fds[1]);
  FILE *fp = fdopen(fds[0], "r");
  char buf[64] = "";
  const bool whole = fp != nullptr && fgets(buf, sizeof(buf), fp) != nullptr;
  wait(nullptr);
  fputs(whole ? buf : "the read was cut\n", stderr);
  _exit(runlevel == 1 ? 0 : kRunLevelUntouched);
}

TEST(SignalHandler, AReadGoesOnThroughTheFirstEndSignal) {
  EXPECT_EXIT(ReadThroughAnEndSignal(), testing::ExitedWithCode(0), "^the rest of the file\n$");
}

TEST(SignalHandler, SegmentationFaultReportsAndLeavesWithStatusOne) {
  TempDir dir;
  std::string marker = dir / "marker";
  EXPECT_EXIT(RaiseWithExitHandler(marker, SIGSEGV), testing::ExitedWithCode(1),
              "^Kovrane II triggered a segmentation fault\\.\n$");
  EXPECT_FALSE(kovtest::PathExists(marker));
}

// ---------------------------------------------------------------------------
// Data installation.

TEST(InstallChecks, GlobalDataMustBeAnExistingDirectory) {
  TempDir dir;
  WriteFile(dir / "file", "x");
  struct Case {
    const char *name;
    std::string data_dir;
    const char *options;
    int want;
  } cases[] = {
      {"existing directory", dir.path(), "kov2.ini", 1},
      {"empty name", "", "kov2.ini", 0},
      {"missing directory", dir / "none", "kov2.ini", 0},
      {"regular file", dir / "file", "kov2.ini", 0},
      {"no options path", dir.path(), nullptr, 0},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(KOVIsInstalledGlobal(c.data_dir.c_str(), c.options), c.want) << c.name;
  }
  EXPECT_EQ(KOVIsInstalledGlobal(nullptr, "kov2.ini"), 0);
}

TEST(InstallChecks, LocalDataNeedsTheDirectoryAndARegularOptionsFile) {
  TempDir dir;
  std::string ini = dir / "kov2.ini";
  WriteFile(ini, "");
  ASSERT_EQ(mkdir((dir / "sub").c_str(), 0700), 0);
  ASSERT_EQ(symlink("loop.ini", (dir / "loop.ini").c_str()), 0);
  struct Case {
    const char *name;
    std::string local, options;
    int want;
  } cases[] = {
      {"directory and file", dir.path(), ini, 1},
      {"options path is a directory", dir.path(), dir / "sub", 0},
      {"options file missing", dir.path(), dir / "none.ini", 0},
      {"options path under a file", dir.path(), ini + "/kov2.ini", 0},
      {"options file a link loop: there, though unreadable", dir.path(), dir / "loop.ini", 1},
      {"directory missing", dir / "none", ini, 0},
      {"empty directory name", "", ini, 0},
      {"empty options name", dir.path(), "", 0},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(KOVIsInstalledLocal(c.local.c_str(), c.options.c_str()), c.want) << c.name;
  }
  EXPECT_EQ(KOVIsInstalledLocal(nullptr, ini.c_str()), 0);
  EXPECT_EQ(KOVIsInstalledLocal(dir.path().c_str(), nullptr), 0);
}

TEST(InstallLocal, CreatesMissingParentsWithMode0700AndWritesTheOptions) {
  TempDir dir;
  std::string local = dir / "a/b/kov2";
  std::string ini = local + "/kov2.ini";
  KOVOptions o;
  KOVOptionsSetDefaults(&o);
  ASSERT_EQ(KOVDoInstallLocal(local.c_str(), ini.c_str(), &o), 0);
  EXPECT_EQ(ModeOf(local), 0700);
  EXPECT_EQ(ModeOf(ini), 0600);
  EXPECT_EQ(ReadFile(ini), kovtest::Fixture("options-defaults.ini"));
  EXPECT_EQ(KOVIsInstalledLocal(local.c_str(), ini.c_str()), 1);
}

TEST(InstallLocal, AnOptionsFileThatCannotBeLookedAtIsNotWrittenOver) {
  TempDir dir;
  const std::string ini = dir / "kov2.ini";
  ASSERT_EQ(symlink("kov2.ini", ini.c_str()), 0);
  KOVOptions o;
  KOVOptionsSetDefaults(&o);
  EXPECT_EQ(KOVDoInstallLocal(dir.path().c_str(), ini.c_str(), &o), 0);
  char link[64] = {};
  EXPECT_EQ(readlink(ini.c_str(), link, sizeof(link) - 1), 8) << "the link is still there";
  EXPECT_STREQ(link, "kov2.ini");
}

TEST(InstallLocal, FailsWhenTheDirectoryOrFileCannotBeMade) {
  TempDir dir;
  WriteFile(dir / "file", "x");
  KOVOptions o;
  KOVOptionsSetDefaults(&o);
  std::string under_file = dir / "file/kov2";
  EXPECT_EQ(KOVDoInstallLocal(under_file.c_str(), (under_file + "/kov2.ini").c_str(), &o), -1);
  // The options path names a directory.
  testing::internal::CaptureStderr();
  EXPECT_EQ(KOVDoInstallLocal(dir.path().c_str(), dir.path().c_str(), &o), -1);
  testing::internal::GetCapturedStderr();
}

// ---------------------------------------------------------------------------
// Main loop pause.

TEST(MainLoopPause, FollowsTheGraphicsAccelerationHeldToOneMillisecond) {
  struct Case {
    float acceleration;
    unsigned int want;
  } cases[] = {
      {0.0f, 1000}, {0.5f, 1000}, {0.875f, 1000}, {0.9375f, 500}, {0.96875f, 250},
      {1.0f, 0},    {2.0f, 0},    {-1.0f, 1000},  {NAN, 0},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(KOVMainLoopPause(c.acceleration), c.want) << c.acceleration;
  }
}

// ---------------------------------------------------------------------------
// Command line and window layer arguments.

namespace {

struct Parsed {
  // The parsed texts point into the arguments, so they live with the result.
  std::shared_ptr<std::vector<std::string>> args;
  int result;
  KOVOptions opt;
  KOVCmdLine cl;
  std::string out, err;
};

Parsed Parse(std::vector<std::string> words, const char *cwd = "/work") {
  Parsed p;
  p.args = std::make_shared<std::vector<std::string>>();
  p.args->push_back("kov2");
  p.args->insert(p.args->end(), words.begin(), words.end());
  std::vector<char *> argv;
  for (auto &a : *p.args) argv.push_back(a.data());
  KOVOptionsSetDefaults(&p.opt);
  p.cl = KOVCmdLine{};
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  p.result = KOVParseCommandLine(static_cast<int>(argv.size()), argv.data(), cwd, &p.opt, &p.cl);
  p.out = testing::internal::GetCapturedStdout();
  p.err = testing::internal::GetCapturedStderr();
  return p;
}

std::vector<std::string> GWArgs(const KOVCmdLine &cl, KOVOptions *opt) {
  int n = 0;
  char **list = KOVBuildGWArgs(&cl, opt, &n);
  std::vector<std::string> words(list, list + n);
  strlistfree(list, n);
  return words;
}

// The icon words name the icon found (the window icon tests show where it is
// found); without one they appear only when debugging, naming the installed
// icon so that the window layer reports it missing.
std::vector<std::string> HeadWords(bool debug = false) {
  std::vector<std::string> head = {"--geometry", "640x480+0+0", "--title", "Kovrane II"};
  const std::string icon = KOVWindowIconPath();
  if (!icon.empty())
    head.insert(head.end(), {"--icon_path", icon});
  else if (debug)
    head.insert(head.end(), {"--icon_path", "/usr/share/pixmaps/kov2.xpm"});
  head.insert(head.end(), {"--icon_name", "Kovrane II"});
  return head;
}
const std::vector<std::string> kHead = HeadWords();

std::vector<std::string> Join(std::vector<std::string> a, const std::vector<std::string> &b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

}  // namespace

TEST(CommandLine, WordsIgnoreCaseAndValueWordsTakeTheNextArgument) {
  Parsed p = Parse({"--RUNTIME-DEBUG", "--Full_Menu_Redraw", "-NoMenuBg", "--recorder", "--help",
                    "-dpy", ":7", "-fn", "fixed", "--nosound", "--Software", "--no-autorepeat"});
  EXPECT_EQ(p.result, KOVCmdLineGoOn);
  EXPECT_EQ(p.out, "") << "--help was the recorder's value, not a word";
  EXPECT_EQ(p.opt.runtime_debug, 1);
  EXPECT_EQ(p.opt.full_menu_redraw, 1);
  EXPECT_EQ(p.opt.menu_backgrounds, 0);
  EXPECT_STREQ(p.cl.recorder_address, "--help");
  EXPECT_STREQ(p.cl.display_address, ":7");
  EXPECT_STREQ(p.cl.font_name, "fixed");
  EXPECT_EQ(p.cl.no_sound, 1);
  EXPECT_EQ(p.cl.software_rendering, 1);
  EXPECT_EQ(p.cl.no_keyrepeat, 1);
}

TEST(CommandLine, HelpAndVersionEndTheProgram) {
  Parsed help = Parse({"-?"});
  EXPECT_EQ(help.result, KOVCmdLineServed);
  EXPECT_EQ(help.out, kovtest::Fixture("usage.txt"));
  Parsed version = Parse({"--runtime_debug", "-version", "--help"});
  EXPECT_EQ(version.result, KOVCmdLineServed);
  EXPECT_EQ(version.out.rfind("Kovrane II Version 2.3.3\n", 0), 0u);
  EXPECT_EQ(version.out.find("Usage"), std::string::npos) << "parsing stops at --version";
}

TEST(CommandLine, MissingValueStopsParsing) {
  Parsed p = Parse({"--geometry"});
  EXPECT_EQ(p.result, KOVCmdLineGoOn);
  EXPECT_EQ(p.err, "--geometry: Requires argument.\n");
  EXPECT_EQ(p.cl.has_geometry, 0);
  Parsed stop = Parse({"-display", "--nosound"});  // the word takes --nosound as its value
  EXPECT_EQ(stop.cl.no_sound, 0);
}

TEST(CommandLine, ConfigNamesTheOptionsFile) {
  char saved[KOVDataFileBufSize];
  memcpy(saved, options_file, sizeof(saved));
  std::string home = getenv("HOME") != nullptr ? getenv("HOME") : "/";
  struct Case {
    std::string value, want;
  } cases[] = {
      {"/etc/kov.ini", "/etc/kov.ini"},
      {"rel/kov.ini", "/work/rel/kov.ini"},
      {"~/kov.ini", home + "/kov.ini"},
  };
  for (const Case &c : cases) {
    Parse({"--config", c.value});
    EXPECT_EQ(std::string(options_file), c.want) << c.value;
  }
  memcpy(options_file, saved, sizeof(saved));
}

TEST(CommandLine, GeometryIsCutAt255Characters) {
  std::string long_geometry(300, '9');
  Parsed p = Parse({"-geometry", long_geometry});
  EXPECT_EQ(p.cl.has_geometry, 1);
  EXPECT_EQ(std::string(p.cl.geometry), long_geometry.substr(0, 255));
}

TEST(WindowLayerArguments, DefaultsGiveTheRecordedGeometryAndWindowMode) {
  Parsed p = Parse({});
  EXPECT_EQ(GWArgs(p.cl, &p.opt), Join(Join({"--hardware_rendering"}, kHead), {"--windowed"}));
}

TEST(WindowLayerArguments, EveryChoiceInItsPlace) {
  Parsed p = Parse({"--software_rendering", "--fullscreen", "--no-keyrepeat", "--display", ":3",
                    "--aspect_offset", "0.25", "--runtime_debug", "--font", "9x15", "--geometry",
                    "800x600+10+20"});
  std::vector<std::string> head = HeadWords(true);
  head[1] = "800x600+10+20";
  EXPECT_EQ(GWArgs(p.cl, &p.opt),
            Join(Join({"--software_rendering"}, head),
                 {"--full_screen", "--no-keyrepeat", "--display", ":3", "--aspect_offset",
                  "0.250000", "--gw_debug", "--font", "9x15"}));
}

TEST(WindowLayerArguments, ScreenModeFollowsTheCommandLineThenTheOptions) {
  struct Case {
    const char *name;
    std::vector<std::string> words;
    int last_full_screen;
    const char *mode;
    int last_full_screen_after;
  } cases[] = {
      {"recorded window", {}, 0, "--windowed", 0},
      {"recorded full screen", {}, 1, "--fullscreen", 1},
      {"window word", {"--window"}, 1, "--window", 0},
      {"full screen word", {"-full_screen"}, 0, "--full_screen", 0},
  };
  for (const Case &c : cases) {
    Parsed p = Parse(c.words);
    p.opt.last_full_screen = c.last_full_screen;
    std::vector<std::string> args = GWArgs(p.cl, &p.opt);
    ASSERT_EQ(args.size(), kHead.size() + 2) << c.name;
    EXPECT_EQ(args.back(), c.mode) << c.name;
    EXPECT_EQ(p.opt.last_full_screen, c.last_full_screen_after) << c.name;
  }
}

TEST(WindowLayerArguments, GeometryFromTheOptionsCarriesSigns) {
  Parsed p = Parse({});
  p.opt.last_x = -20;
  p.opt.last_y = 15;
  p.opt.last_width = 1024;
  p.opt.last_height = 768;
  EXPECT_EQ(GWArgs(p.cl, &p.opt)[2], "1024x768-20+15");
  Parsed zero_offset = Parse({"--aspect_offset", "0"});
  EXPECT_EQ(GWArgs(zero_offset.cl, &zero_offset.opt).size(), kHead.size() + 2)
      << "no offset word for 0";
}
