// The kov2 program from the outside: --help and --version, the data
// directory checks, the first start that installs the per-user directory,
// the command line's effect on the options file, and the signals.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/support/kov_process.h"

using kovtest::Fixture;
using kovtest::KovProcess;
using kovtest::ListDir;
using kovtest::ModeOf;
using kovtest::OptionsPath;
using kovtest::PathExists;
using kovtest::ReadFile;
using kovtest::RunKov;
using kovtest::RunResult;
using kovtest::RunSetup;
using kovtest::TempDir;
using kovtest::WriteFile;

namespace {

const std::string kDataDir = kovtest::KovDataDir();

// kov2 in a fresh HOME with, unless asked for, no display.
RunSetup Spec(const TempDir &home, std::vector<std::string> args, bool with_display = false) {
  return kovtest::KovSetup(home, std::move(args), with_display);
}

bool HasLine(const std::string &text, const std::string &line) {
  // The added line breaks make only whole lines match: "Units = 1" is not found in "Units = 10",
  // and the first line of the text can match too. A last line without its line break does not
  // count.
  return ("\n" + text).find("\n" + line + "\n") != std::string::npos;
}

}  // namespace

// A display is offered on purpose, so that the program could open a window if it got that far.
// HOME is fresh for each word, and finding it empty afterwards shows that the usage is printed
// before the per-user directory is installed.
TEST(ProgramHelp, PrintsTheUsageAndEndsWithStatusOneWritingNothing) {
  for (const char *word : {"--help", "-h", "/?", "?", "-HELP"}) {
    TempDir home;
    // The debug word first: a window layer started would print its debug lines.
    RunResult r = RunKov(Spec(home, {"--runtime_debug", word}, true));
    ASSERT_TRUE(r.exited) << word;
    EXPECT_EQ(r.status, 1) << word;
    EXPECT_EQ(r.out, Fixture("usage.txt")) << word;
    EXPECT_EQ(r.err, "") << word;
    EXPECT_TRUE(ListDir(home.path()).empty()) << word << " wrote into HOME";
  }
}

// The six line breaks are the version line and the five lines of the notice. A search with rfind
// from position 0 can match only at the start of the text, so the version has to come first.
TEST(ProgramVersion, PrintsTheVersionAndAFiveLineNotice) {
  TempDir home;
  RunResult r = RunKov(Spec(home, {"--runtime_debug", "-Version"}, true));
  ASSERT_TRUE(r.exited);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out.rfind("Kovrane II Version 2.3.3\n", 0), 0u) << r.out;
  EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 6) << r.out;
  EXPECT_EQ(r.out.find("GW Debug"), std::string::npos);
  EXPECT_TRUE(ListDir(home.path()).empty());
}

// The named directory is never created. The whole error output is compared, which fixes the order
// of the messages: first the warning about the variable, then the report that the data was not
// found. HOME stays empty because the data check ends the program before anything is installed.
TEST(ProgramDataDirectory, MissingGlobalDataEndsWithBothMessagesWritingNothing) {
  TempDir home;
  RunSetup setup = Spec(home, {});
  setup.env["KOV2_DATA"] = home / "no-data";
  RunResult r = RunKov(setup);
  ASSERT_TRUE(r.exited);
  EXPECT_EQ(r.status, 1);
  std::string dir = home / "no-data";
  EXPECT_EQ(r.err,
            "Warning: Environment variable \"KOV2_DATA\" value \"" + dir +
                "\" reffers to a non-existant object.\n"
                "Kovrane II was unable to find the data files in:\n\n    " +
                dir +
                "\n\nPlease verify that you have installed the program properly. If you have "
                "installed the global data files in a non-standard location, then you should set "
                "the environment variable \"KOV2_DATA\" to refer to that non-standard location "
                "(with an absolute path).\n");
  EXPECT_TRUE(ListDir(home.path()).empty());
}

TEST(ProgramDataDirectory, RelativeDataPathIsWarnedAboutAndStillUsed) {
  TempDir home;
  // The name "data" can be resolved only through this link, from the program's working directory,
  // which is the temporary home here.
  ASSERT_EQ(symlink(kDataDir.c_str(), (home / "data").c_str()), 0);
  RunSetup setup = Spec(home, {});
  setup.env["KOV2_DATA"] = std::string("data");
  RunResult r = RunKov(setup);
  EXPECT_NE(r.err.find("Warning: Environment variable \"KOV2_DATA\" value \"data\" must be an "
                       "absolute path.\n"),
            std::string::npos)
      << r.err;
  EXPECT_EQ(r.err.find("unable to find the data files"), std::string::npos) << r.err;
  // The options file exists only if start-up went on past the data check, so it shows that the
  // relative path was accepted.
  EXPECT_TRUE(PathExists(OptionsPath(home)));
}

// The options are saved before the window is opened, so a run without a display is enough to see
// the installed files and what the command line did to them. The later tests without a display
// rest on the same order.
TEST(ProgramFirstStart, InstallsThePerUserDirectoryWithDefaultsAndCommandLineValues) {
  TempDir home;
  RunResult r = RunKov(Spec(home, {"--control", "joystick", "--nomenubg"}));
  // No display: start-up stops after the options were saved.
  ASSERT_TRUE(r.exited);
  EXPECT_EQ(r.status, 1);
  // The per-user directory and the options file are for their owner alone, and the modes are
  // compared exactly.
  EXPECT_EQ(ModeOf(home / ".config/kov2"), 0700);
  EXPECT_EQ(ModeOf(OptionsPath(home)), 0600);
  EXPECT_EQ(ReadFile(OptionsPath(home)), Fixture("first-start-joystick-nomenubg.ini"));
  EXPECT_EQ(ListDir(home / ".config/kov2"), std::vector<std::string>{"kov2.ini"})
      << "no pilots file is written when the window cannot be opened";
}

TEST(ProgramFirstStart, WithoutHomeTheWorkingDirectoryHoldsThePerUserDirectory) {
  TempDir home;
  RunSetup setup = Spec(home, {});
  // An empty optional takes HOME out of the program's environment, which is not the same as
  // setting it to an empty text. The files are then expected below the working directory, which is
  // still the temporary one.
  setup.env["HOME"] = std::nullopt;
  RunResult r = RunKov(setup);
  ASSERT_TRUE(r.exited);
  EXPECT_EQ(ReadFile(home / ".config/kov2/kov2.ini"), Fixture("options-defaults.ini"));
}

TEST(ProgramFirstStart, UninstallablePerUserDirectoryIsReported) {
  TempDir home;
  // With a regular file named .config in the way, no directory can be made below it, whatever
  // rights the test runs with.
  WriteFile(home / ".config", "a file where a directory belongs\n");
  RunResult r = RunKov(Spec(home, {}));
  ASSERT_TRUE(r.exited);
  EXPECT_NE(r.err.find("Kovrane II was unable to complete the installation of local data files "
                       "in:\n\n    " +
                       home.path() + "/.config/kov2\n"),
            std::string::npos)
      << r.err;
}

// One command line and its effect. The line must match a whole line of the saved file, while err
// need only occur somewhere in the error output. A case with no err text makes no claim about that
// output.
struct CommandLineCase {
  const char *name;
  std::vector<std::string> args;
  const char *line;  // expected in the saved options file
  const char *err;   // expected within standard error, or ""
};

class ProgramCommandLine : public testing::TestWithParam<CommandLineCase> {};

// The program ends for want of a display, but only after saving its options, so the effect of the
// words is read from the file and the exit status is not looked at.
TEST_P(ProgramCommandLine, SetsTheSavedOption) {
  const CommandLineCase &c = GetParam();
  TempDir home;
  RunResult r = RunKov(Spec(home, c.args));
  ASSERT_TRUE(r.exited);
  std::string saved = ReadFile(OptionsPath(home));
  EXPECT_TRUE(HasLine(saved, c.line)) << saved;
  if (*c.err != '\0') {
    EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
  }
}

// The cases also pin down that option words and their arguments match in any letter case, and that
// a message repeats the word as it was typed, as in -CONTROL. In the --config case the word before
// the faulty one must still take effect.
INSTANTIATE_TEST_SUITE_P(
    Words, ProgramCommandLine,
    testing::Values(
        CommandLineCase{"ControlJoyGivesSeven", {"--control", "joy"}, "GameControllers = 7", ""},
        CommandLineCase{"ControlKeyInCapitalsGivesThree", {"-c", "KEY"}, "GameControllers = 3", ""},
        CommandLineCase{"ControlMouseIsRefusedAndKeepsThree",
                        {"-CONTROL", "mouse"},
                        "GameControllers = 3",
                        "-CONTROL: Unsupported argument `mouse'\n"},
        CommandLineCase{"ConfigAsLastWordRequiresAnArgument",
                        {"--nomenubg", "--config"},
                        "MenuBackgrounds = 0",
                        "--config: Requires argument.\n"},
        CommandLineCase{
            "WindowWordClearsTheRecordedFullScreen", {"--window"}, "LastFullScreen = 0", ""},
        CommandLineCase{"UnknownWordsAreIgnored",
                        {"--bogus", "--nomenubackgrounds"},
                        "MenuBackgrounds = 0",
                        ""}),
    [](const testing::TestParamInfo<CommandLineCase> &info) {
      // The name becomes part of the test's name, so it must be unique within the list and hold
      // only letters, digits and underscores.
      return std::string(info.param.name);
    });

// A plain TEST may share the name ProgramCommandLine with the fixture because the parameterised
// cases run in the suite Words/ProgramCommandLine. GoogleTest rejects two fixture classes within
// one suite.
TEST(ProgramCommandLine, RequiresArgumentStopsParsing) {
  TempDir home;
  RunResult r = RunKov(Spec(home, {"-f"}));
  EXPECT_NE(r.err.find("-f: Requires argument.\n"), std::string::npos) << r.err;
}

// The working directory and HOME are different directories here, so the place of the written file
// tells which of them the name was resolved against. The usual options file must not appear beside
// it.
TEST(ProgramConfigFile, RelativeNameIsTakenFromTheWorkingDirectory) {
  TempDir home;
  TempDir work;
  RunSetup setup = Spec(home, {"--config", "my.ini"});
  setup.cwd = work.path();
  RunResult r = RunKov(setup);
  ASSERT_TRUE(r.exited);
  EXPECT_EQ(ReadFile(work / "my.ini"), Fixture("options-defaults.ini"));
  EXPECT_FALSE(PathExists(OptionsPath(home)));
}

// The file must land in HOME under its plain name, with the contents that a first start gives the
// usual options file.
TEST(ProgramConfigFile, LeadingTildeIsTheHomeDirectory) {
  TempDir home;
  RunResult r = RunKov(Spec(home, {"-rcfile", "~/other.ini"}));
  ASSERT_TRUE(r.exited);
  EXPECT_EQ(ReadFile(home / "other.ini"), Fixture("options-defaults.ini"));
}

TEST(ProgramConfigFile, TheFileIsReadAfterTheCommandLine) {
  // The file's GameControllers wins over --control; MenuBackgrounds in the
  // file is not read, so --nomenubg stands; unknown keys are reported and
  // dropped when the file is written back.
  TempDir home;
  // mkdir makes one level at a time, so both are needed before the options file can be written.
  // The program then finds an existing per-user directory instead of installing one.
  ASSERT_EQ(mkdir((home / ".config").c_str(), 0700), 0);
  ASSERT_EQ(mkdir((home / ".config/kov2").c_str(), 0700), 0);
  WriteFile(OptionsPath(home), "GameControllers = 3\nMenuBackgrounds = 1\nUnits = 1\nFoo = 2\n");
  RunResult r = RunKov(Spec(home, {"--control", "joystick", "--nomenubg"}));
  ASSERT_TRUE(r.exited);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find(OptionsPath(home) + ": Unsupported parameter \"Foo\".\n"), std::string::npos)
      << r.err;
  std::string saved = ReadFile(OptionsPath(home));
  EXPECT_TRUE(HasLine(saved, "GameControllers = 3"));
  EXPECT_TRUE(HasLine(saved, "MenuBackgrounds = 0"));
  EXPECT_TRUE(HasLine(saved, "Units = 1"));
  EXPECT_FALSE(HasLine(saved, "Foo = 2"));
}

// A directory stands where the options file is expected, so reading must fail. The three messages
// are searched for as one text, which fixes their order and allows nothing between them.
TEST(ProgramConfigFile, UnreadableOptionsFileIsWarnedAboutAndKeptAsItIs) {
  TempDir home;
  ASSERT_EQ(mkdir((home / "cfg").c_str(), 0700), 0);
  RunResult r = RunKov(Spec(home, {"--config", home / "cfg"}));
  ASSERT_TRUE(r.exited);
  std::string path = home / "cfg";
  EXPECT_NE(r.err.find(path + ": Not a file.\n" + path +
                       ": Warning: Unable to read the file, is a directory; it is kept as it "
                       "is.\n" +
                       path + ": Warning: Error occured while loading configuration.\n"),
            std::string::npos)
      << r.err;
  // The program must not try to save over what it could not read: there is no complaint about
  // saving, and the directory is still there.
  EXPECT_EQ(r.err.find("Error occured while saving options"), std::string::npos) << r.err;
  EXPECT_TRUE(std::filesystem::is_directory(path));
}

// ---------------------------------------------------------------------------
// Running with a display (the test runs under its own X server).

class ProgramRunning : public testing::Test {
 protected:
  // Without a display the skip also keeps the test body from running. The options file is written
  // beforehand so that the program starts from known contents, not from a first installation.
  void SetUp() override {
    if (getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X server";
    ASSERT_EQ(mkdir((home_ / ".config").c_str(), 0700), 0);
    ASSERT_EQ(mkdir((home_ / ".config/kov2").c_str(), 0700), 0);
    WriteFile(OptionsPath(home_), kOldOptions);
  }

  // The comment line and the unknown key Foo are both lost when the program writes the file, while
  // Units = 1 is carried over. A test can therefore tell a saved file from an untouched one.
  static constexpr const char *kOldOptions = "# kept until saved\nUnits = 1\nFoo = 1\n";
  TempDir home_;
};

TEST_F(ProgramRunning, InterruptEndsTheLoopAndSavesTheOptions) {
  KovProcess p(Spec(home_, {"--nosound"}, true));
  // Until its handlers are installed, a signal would simply kill the program by default. Waiting
  // for them makes sure that the program itself deals with the signal, which may still arrive
  // during start-up.
  ASSERT_TRUE(p.WaitForHandlers({SIGINT, SIGTERM, SIGSEGV}));
  p.Signal(SIGINT);
  RunResult r = p.Wait();
  ASSERT_FALSE(r.timed_out) << "the program did not end after SIGINT";
  ASSERT_TRUE(r.exited) << "killed by signal " << r.signal;
  EXPECT_EQ(r.status, 0);
  std::string saved = ReadFile(OptionsPath(home_));
  EXPECT_EQ(saved.rfind("# Kovrane II - Options\n", 0), 0u) << saved;
  EXPECT_TRUE(HasLine(saved, "Units = 1"));
  EXPECT_FALSE(HasLine(saved, "Foo = 1"));
}

TEST_F(ProgramRunning, InterruptWhileRunningEndsAfterThePass) {
  KovProcess p(Spec(home_, {"--nosound"}, true));
  ASSERT_TRUE(p.WaitForHandlers({SIGINT}));
  // The pause gives the program time to get from installing its handlers into its main loop, so
  // that the signal interrupts a running pass and not the start-up.
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  p.Signal(SIGINT);
  RunResult r = p.Wait();
  ASSERT_TRUE(r.exited) << "killed by signal " << r.signal;
  EXPECT_EQ(r.status, 0);
  std::string saved = ReadFile(OptionsPath(home_));
  EXPECT_EQ(saved.rfind("# Kovrane II - Options\n", 0), 0u) << saved;
}

// SIGTERM must lead to the same orderly end as SIGINT: status 0, the file rewritten with its new
// heading, and the known option kept.
TEST_F(ProgramRunning, TerminateEndsTheLoopAndSavesTheOptions) {
  KovProcess p(Spec(home_, {"--nosound"}, true));
  ASSERT_TRUE(p.WaitForHandlers({SIGINT, SIGTERM, SIGHUP, SIGSEGV}));
  p.Signal(SIGTERM);
  RunResult r = p.Wait();
  ASSERT_TRUE(r.exited) << "killed by signal " << r.signal;
  EXPECT_EQ(r.status, 0);
  std::string saved = ReadFile(OptionsPath(home_));
  EXPECT_EQ(saved.rfind("# Kovrane II - Options\n", 0), 0u) << saved;
  EXPECT_TRUE(HasLine(saved, "Units = 1"));
}

// The signal is sent from outside, so no memory is really damaged. The handler must print its
// message and exit with status 1; death by the signal would leave exited false.
TEST_F(ProgramRunning, SegmentationFaultReportsAndLeavesWithStatusOne) {
  KovProcess p(Spec(home_, {"--nosound"}, true));
  ASSERT_TRUE(p.WaitForHandlers({SIGINT, SIGTERM, SIGSEGV}));
  p.Signal(SIGSEGV);
  RunResult r = p.Wait();
  ASSERT_TRUE(r.exited) << "killed by signal " << r.signal;
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("Kovrane II triggered a segmentation fault.\n"), std::string::npos) << r.err;
  // After a fault the options in memory cannot be relied on, so the file must still be what SetUp
  // wrote, byte for byte.
  EXPECT_EQ(ReadFile(OptionsPath(home_)), kOldOptions);
}
