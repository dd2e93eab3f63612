// Options that must survive hostile files, folders and window sizes: saving
// without a writable folder, files that are kept because they are read-only
// or not options files, and window geometry held to what a screen takes,
// from the options file, the command line and the running program.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <climits>
#include <csignal>
#include <cstring>
#include <regex>

#include "core/cmdline.h"
#include "core/core.h"
#include "core/options.h"
#include "tests/support/child_run.h"
#include "tests/support/kov_process.h"
#include "util/strings.h"

using kovtest::Fixture;
using kovtest::KovProcess;
using kovtest::KovSetup;
using kovtest::ListDir;
using kovtest::ModeOf;
using kovtest::OptionsPath;
using kovtest::ReadFile;
using kovtest::RunResult;
using kovtest::RunSetup;
using kovtest::TempDir;
using kovtest::WriteFile;

namespace {

KOVOptions Defaults() {
  KOVOptions o;
  KOVOptionsSetDefaults(&o);
  return o;
}

struct SaveResult {
  int status;
  std::string err;
};

// Saves and returns what was written to standard error along with the status. The capture ends
// before the return, because only one can be active at a time and the callers do their checks
// afterwards.
SaveResult Save(const KOVOptions &o, const std::string &path) {
  testing::internal::CaptureStderr();
  SaveResult r;
  r.status = KOVOptionsSaveToFile(&o, path.c_str());
  r.err = testing::internal::GetCapturedStderr();
  return r;
}

// A file name so long that no temporary name can be made beside it (the
// temporary file adds seven characters and names stop at 255): the folder
// then takes no new file, even for root.
std::string NameWithoutRoomBeside(const TempDir &dir) {
  // With 250 characters the name itself is allowed, but seven more make 257, which is over the
  // limit of 255, so creating the temporary file fails whoever runs the test.
  return dir / std::string(250, 'k');
}

}  // namespace

// ---------------------------------------------------------------------------
// Saving where no temporary file can be made.

TEST(OptionsSaveInPlace, WithoutRoomForATemporaryFileTheFileIsWrittenInPlace) {
  TempDir dir;
  const std::string path = NameWithoutRoomBeside(dir);
  // The old file is over 8000 bytes long, so a save that wrote over its start without truncating
  // it would leave a tail of '#' behind.
  WriteFile(path, "# old options, longer than the new ones will be\nUnits = 2\n" +
                      std::string(8000, '#') + "\n");
  // Mode 0644 is set so that the check for 0600 below proves that saving in place also narrows the
  // permissions of a file that already exists.
  ASSERT_EQ(chmod(path.c_str(), 0644), 0);
  SaveResult r = Save(Defaults(), path);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(ReadFile(path), Fixture("options-defaults.ini")) << "the old tail is cut off";
  EXPECT_EQ(ModeOf(path), 0600);
  EXPECT_EQ(ListDir(dir.path()).size(), 1u);
}

// Nothing exists at the path beforehand, so the fallback has to create the file as well as rewrite
// one, again with mode 0600.
TEST(OptionsSaveInPlace, WithoutRoomForATemporaryFileANewFileIsCreated) {
  TempDir dir;
  const std::string path = NameWithoutRoomBeside(dir);
  SaveResult r = Save(Defaults(), path);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(ReadFile(path), Fixture("options-defaults.ini"));
  EXPECT_EQ(ModeOf(path), 0600);
}

// Saved as "nobody" when the tests run as root, whom folder permissions do
// not stop.
TEST(OptionsSaveInPlace, FolderWithoutWritePermissionStillSaves) {
  TempDir dir;
  // The child may run as another user, who needs search permission on the outer folder to reach
  // the file inside.
  ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
  const std::string folder = dir / "locked";
  ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
  const std::string path = folder + "/kov2.ini";
  WriteFile(path, "Units = 2\n");
  unsigned uid = 0, gid = 0;
  if (geteuid() == 0 && kovtest::NobodyIds(&uid, &gid)) {
    // The file must belong to the user who saves it. The locked folder then refuses new entries,
    // but the existing file can still be opened for writing.
    ASSERT_EQ(chown(path.c_str(), uid, gid), 0);
  }
  // The folder is locked only now, because the file had to be created in it first. Mode 0555 still
  // allows listing and searching but no creating, renaming or deleting.
  ASSERT_EQ(chmod(folder.c_str(), 0555), 0);
  kovtest::ChildSetup nobody;
  nobody.as_nobody = true;
  // The child answers with the status followed by its error text, so the answer "0" means both
  // that the save succeeded and that it printed nothing.
  const kovtest::ChildResult r = kovtest::RunInChild(nobody, [&] {
    SaveResult saved = Save(Defaults(), path);
    return std::to_string(saved.status) + saved.err;
  });
  // Write permission is given back before any check can leave the test, since the folder's
  // contents cannot be deleted without it.
  chmod(folder.c_str(), 0700);
  if (!r.cannot.empty()) GTEST_SKIP() << r.cannot;
  ASSERT_TRUE(r.ran) << r.died;
  EXPECT_EQ(r.answer, "0");
  EXPECT_EQ(ReadFile(path), Fixture("options-defaults.ini"));
  EXPECT_EQ(ListDir(folder), std::vector<std::string>{"kov2.ini"});
}

// Saves in place under a file size limit; 0 when the save failed and said
// why. Standard error goes to a pipe: a file would fall under the limit too.
int SaveInPlaceUnderSizeLimit(const std::string &path) {
  int fds[2];
  // Status 2 means that the pipe could not be set up, which keeps it apart from 1, a save that
  // behaved wrongly.
  if (pipe(fds) != 0 || dup2(fds[1], STDERR_FILENO) < 0) return 2;
  // Going over the limit raises SIGXFSZ, which kills the process by default. When it is ignored,
  // the write fails with an error instead, and that error path is what the test is after.
  signal(SIGXFSZ, SIG_IGN);
  struct rlimit lim;
  lim.rlim_cur = 200;
  lim.rlim_max = 200;
  setrlimit(RLIMIT_FSIZE, &lim);
  KOVOptions o = Defaults();
  const int r = KOVOptionsSaveToFile(&o, path.c_str());
  // Both write ends of the pipe have to be closed before reading. Otherwise a save that printed
  // nothing would leave the read waiting for ever instead of seeing the end of the data.
  close(STDERR_FILENO);
  close(fds[1]);
  char buf[4096] = {};
  const ssize_t n = read(fds[0], buf, sizeof(buf) - 1);
  const std::string err(buf, n > 0 ? static_cast<size_t>(n) : 0);
  return r == -1 && err == path + ": Unable to write file, file too large.\n" ? 0 : 1;
}

TEST(OptionsSaveInPlace, AFailedWriteIsReportedWithItsReasonAndKeepsTheOldFile) {
  TempDir dir;
  const std::string path = NameWithoutRoomBeside(dir);
  WriteFile(path, "Units = 2\n");
  // The save runs in a child process, so the size limit, the ignored signal and the redirected
  // standard error do not carry over to other tests. The message is checked inside the child,
  // hence the empty pattern here.
  EXPECT_EXIT(_exit(SaveInPlaceUnderSizeLimit(path)), testing::ExitedWithCode(0), "");
  EXPECT_EQ(ReadFile(path), "Units = 2\n") << "the old options are whole";
}

// ---------------------------------------------------------------------------
// Files that are kept as they are.

TEST(OptionsSaveKeeps, AReadOnlyFileIsReportedAndLeftAsItIs) {
  TempDir dir;
  const std::string path = dir / "kov2.ini";
  const std::string old_text = "# mine\nUnits = 2\n";
  WriteFile(path, old_text);
  // Root could still write to a file of mode 0444, and the test makes no exception for root, so
  // the save has to look at the mode rather than wait for an open to fail.
  ASSERT_EQ(chmod(path.c_str(), 0444), 0);
  SaveResult r = Save(Defaults(), path);
  EXPECT_EQ(r.status, -1);
  EXPECT_EQ(r.err, path + ": Unable to write file, it is read-only.\n");
  EXPECT_EQ(ReadFile(path), old_text);
  EXPECT_EQ(ModeOf(path), 0444) << "not replaced by a writable file";
  EXPECT_EQ(ListDir(dir.path()).size(), 1u);
}

TEST(OptionsSaveKeeps, SomethingOtherThanAFileIsNotReplaced) {
  TempDir dir;
  const std::string path = dir / "kov2.ini";
  // A plain open of a FIFO for writing waits until someone reads from it, so the save has to find
  // out what the path is before opening it that way.
  ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
  SaveResult r = Save(Defaults(), path);
  EXPECT_EQ(r.status, -1);
  EXPECT_EQ(r.err, path + ": Unable to write file, object exists and is not a file.\n");
  struct stat st;
  ASSERT_EQ(lstat(path.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

struct ForeignCase {
  const char *name;
  std::string text;
  bool replaced;  // saving over it is allowed
};

class OptionsSaveForeignFile : public testing::TestWithParam<ForeignCase> {};

// A file may be overwritten if it has at least one known key, or if it holds nothing but blanks,
// comments and a byte order mark. Otherwise it is kept byte for byte and a warning is printed.
TEST_P(OptionsSaveForeignFile, OnlyOptionsFilesAreOverwritten) {
  const ForeignCase &c = GetParam();
  TempDir dir;
  const std::string path = dir / "notes.txt";
  WriteFile(path, c.text);
  SaveResult r = Save(Defaults(), path);
  if (c.replaced) {
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(ReadFile(path), Fixture("options-defaults.ini"));
  } else {
    EXPECT_EQ(r.status, -1);
    EXPECT_EQ(r.err, path + ": Warning: Not an options file, kept as it is.\n");
    EXPECT_EQ(ReadFile(path), c.text);
  }
}

// The lower-case "units" counts as a known key. Some literals are split because a hex escape takes
// in every hex digit after it, as the D of "Dear" would be, and the binary text gives its length
// because it contains zero bytes.
INSTANTIATE_TEST_SUITE_P(
    Files, OptionsSaveForeignFile,
    testing::Values(ForeignCase{"ProseIsKept", "Dear diary,\ntoday I flew a helicopter.\n", false},
                    ForeignCase{"UnknownKeysOnlyAreKept", "colour = blue\nsize = 3\n", false},
                    ForeignCase{"CommentsOnlyAreReplaced", "# my notes\n  # more notes\n\n", true},
                    ForeignCase{"AByteOrderMarkOnlyIsReplaced", "\xEF\xBB\xBF", true},
                    ForeignCase{"AByteOrderMarkAndCommentsAreReplaced",
                                "\xEF\xBB\xBF# Kovrane II - Options\r\n#\r\n", true},
                    ForeignCase{"AByteOrderMarkAndProseAreKept", "\xEF\xBB\xBF"
                                "Dear diary,\n",
                                false},
                    ForeignCase{"ALineWithoutALineEndIsKept", "# list\nmilk", false},
                    ForeignCase{"ACommentThenProseIsKept", "# my notes\nDear diary,\n", false},
                    ForeignCase{"BinaryIsKept",
                                std::string("\x7f"
                                            "ELF\x02\x01\x01\0\0\0=\x01\xff",
                                            14),
                                false},
                    ForeignCase{"EmptyFileIsReplaced", "", true},
                    ForeignCase{"BlankFileIsReplaced", " \n\n\t\n", true},
                    ForeignCase{"OneKnownKeyAmongUnknownOnesIsReplaced",
                                "Foo = 1\nunits = 2\nBar = 3\n", true}),
    [](const testing::TestParamInfo<ForeignCase> &info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// Window geometry.

struct WindowCase {
  const char *name;
  int in[4];      // x, y, width, height
  int screen[2];  // 0 0: not known
  int want[4];
};

class OptionsLimitWindow : public testing::TestWithParam<WindowCase> {};

// The size is limited first and the position then has to fit into what is left, between 0 and the
// screen side less the window side.
TEST_P(OptionsLimitWindow, HoldsTheGeometry) {
  const WindowCase &c = GetParam();
  KOVOptions o = Defaults();
  o.last_x = c.in[0];
  o.last_y = c.in[1];
  o.last_width = c.in[2];
  o.last_height = c.in[3];
  KOVOptionsLimitWindow(&o, c.screen[0], c.screen[1]);
  EXPECT_EQ(o.last_x, c.want[0]);
  EXPECT_EQ(o.last_y, c.want[1]);
  EXPECT_EQ(o.last_width, c.want[2]);
  EXPECT_EQ(o.last_height, c.want[3]);
}

// A 640x480 window at 5000,5000 on a 1280x1024 screen moves to 640,544. With no known screen the
// largest window side is the limit, so INT_MAX as y becomes 16384 - 480 = 15904. The two extreme
// integers also show that the sums do not overflow.
INSTANTIATE_TEST_SUITE_P(
    Cases, OptionsLimitWindow,
    testing::Values(
        WindowCase{"OrdinaryWindowIsKept", {15, 30, 1024, 768}, {0, 0}, {15, 30, 1024, 768}},
        WindowCase{"PartlyOffTheLeftAndTopIsBroughtOn", {-15, -30, 1024, 768}, {0, 0},
                   {0, 0, 1024, 768}},
        WindowCase{"HugeSizeIsHeldToTheLargestWindow",
                   {0, 0, 99999, 32767},
                   {0, 0},
                   {0, 0, KOVWindowSideMax, KOVWindowSideMax}},
        WindowCase{"NegativeSizeIsZero", {0, 0, -5, -1}, {0, 0}, {0, 0, 0, 0}},
        WindowCase{"FarPositionIsBroughtOntoTheLargestScreen",
                   {INT_MIN, INT_MAX, 640, 480},
                   {0, 0},
                   {0, KOVWindowSideMax - 480, 640, 480}},
        WindowCase{"KnownScreenHoldsTheSize", {0, 0, 4000, 3000}, {1280, 1024}, {0, 0, 1280, 1024}},
        WindowCase{"OffTheRightAndBottomTheWholeWindowIsBroughtOn",
                   {5000, 5000, 640, 480},
                   {1280, 1024},
                   {1280 - 640, 1024 - 480, 640, 480}},
        WindowCase{"OffTheLeftAndTopTheWholeWindowIsBroughtOn",
                   {-5000, -50, 640, 480},
                   {1280, 1024},
                   {0, 0, 640, 480}},
        WindowCase{"FarOffAsOnceSavedIsBroughtOn",
                   {-50000, -50000, 800, 600},
                   {1280, 1024},
                   {0, 0, 800, 600}},
        WindowCase{"AWindowAsLargeAsTheScreenSitsAtItsCorner",
                   {300, 200, 1280, 1024},
                   {1280, 1024},
                   {0, 0, 1280, 1024}}),
    [](const testing::TestParamInfo<WindowCase> &info) { return std::string(info.param.name); });

TEST(OptionsWindowFile, AHugeRecordedWindowIsHeldWhenReadAndWhenSaved) {
  TempDir dir;
  const std::string path = dir / "kov2.ini";
  // Both sides exceed 16384 and are cut to it. That leaves no room to move, so the positions 99999
  // and -99999 both become 0.
  WriteFile(path, "LastToplevelPosition = 99999 -99999 65536 32767\n");
  KOVOptions o = Defaults();
  ASSERT_EQ(KOVOptionsLoadFromFile(&o, path.c_str()), 0);
  EXPECT_EQ(o.last_x, 0) << "as large as the largest screen: at its corner";
  EXPECT_EQ(o.last_y, 0);
  EXPECT_EQ(o.last_width, KOVWindowSideMax);
  EXPECT_EQ(o.last_height, KOVWindowSideMax);

  // A size recorded while running (a resize event) is held before saving.
  o.last_width = 40000;
  ASSERT_EQ(KOVOptionsSaveToFile(&o, path.c_str()), 0);
  // The line break at the front of the searched text ties the key to the start of a line, and the
  // one at the end rules out further digits.
  EXPECT_NE(ReadFile(path).find("\nLastToplevelPosition = 0 0 16384 16384\n"),
            std::string::npos)
      << ReadFile(path);
}

namespace {

// The --geometry word handed on to the window layer.
std::string GeometryArg(const std::vector<std::string> &words) {
  // Takes the words through the same two steps as a start of the program, parsing and then
  // building the window layer's arguments. The result is empty if no geometry is passed on.
  std::vector<std::string> args = {"kov2"};
  args.insert(args.end(), words.begin(), words.end());
  std::vector<char *> argv;
  // The pointers are taken only once args is complete, as adding strings could move the earlier
  // ones. They point at writable characters, which a char ** argument list calls for.
  for (std::string &a : args) argv.push_back(a.data());
  KOVOptions opt = Defaults();
  KOVCmdLine cl{};
  char saved[KOVDataFileBufSize];
  // options_file is a global that parsing may change, so its contents are put back right after the
  // call to keep one test from affecting the next.
  memcpy(saved, options_file, sizeof(saved));
  KOVParseCommandLine(static_cast<int>(argv.size()), argv.data(), "/", &opt, &cl);
  memcpy(options_file, saved, sizeof(saved));
  int n = 0;
  char **list = KOVBuildGWArgs(&cl, &opt, &n);
  std::string geometry;
  // The value is the word after the option, so the loop stops one short of the end to keep i + 1
  // inside the list. The text is copied before the list is freed.
  for (int i = 0; i + 1 < n; i++) {
    if (strcmp(list[i], "--geometry") == 0) geometry = list[i + 1];
  }
  strlistfree(list, n);
  return geometry;
}

}  // namespace

// An 800 wide window can start at 16384 - 800 = 15584 at most, so +16000 becomes +15584. A
// position without a size has no width to subtract and is held to 16384 itself.
TEST(CommandLineGeometry, IsHeldToTheLargestWindowWhenPassedOn) {
  EXPECT_EQ(GeometryArg({"--geometry", "99999x99999"}), "16384x16384");
  EXPECT_EQ(GeometryArg({"--geometry", "65536x480+70000-70000"}), "16384x480+0+0");
  EXPECT_EQ(GeometryArg({"--geometry", "800x600+10+20"}), "800x600+10+20") << "kept as given";
  EXPECT_EQ(GeometryArg({"--geometry", "800x600-50000-50000"}), "800x600+0+0")
      << "brought onto the screen";
  EXPECT_EQ(GeometryArg({"--geometry", "800x600+16000+5"}), "800x600+15584+5")
      << "the whole window on the largest screen";
  EXPECT_EQ(GeometryArg({"--geometry", "+99999+5"}), "+16384+5");
}

// ---------------------------------------------------------------------------
// The program itself under the test's X server.

namespace {

// mkdir does not create parent folders, so the two levels are made in order. A failed assertion
// ends only this helper, and the calling test goes on.
void InstallOptions(const TempDir &home, const std::string &text) {
  ASSERT_EQ(mkdir((home / ".config").c_str(), 0700), 0);
  ASSERT_EQ(mkdir((home / ".config/kov2").c_str(), 0700), 0);
  WriteFile(OptionsPath(home), text);
}

// Runs kov2 until it has started, interrupts it and gives the result.
RunResult StartAndInterrupt(const RunSetup &setup) {
  KovProcess p(setup);
  // SIGINT would kill the program outright if it came before the handlers are installed, and no
  // options would be saved. If they never appear, no signal is sent and Wait still tells what
  // happened.
  if (p.WaitForHandlers({SIGINT, SIGTERM, SIGSEGV})) p.Signal(SIGINT);
  return p.Wait();
}

// x, y, width and height of the saved LastToplevelPosition line.
std::vector<int> SavedWindow(const std::string &text) {
  std::smatch m;
  // Only the positions may be negative. A line with a negative size does not match and gives an
  // empty vector, which the caller's size check reports.
  static const std::regex kLine("\nLastToplevelPosition = (-?\\d+) (-?\\d+) (\\d+) (\\d+)\n");
  if (!std::regex_search(text, m, kLine)) return {};
  return {std::stoi(m[1]), std::stoi(m[2]), std::stoi(m[3]), std::stoi(m[4])};
}

}  // namespace

struct HostileWindowCase {
  const char *name;
  const char *options;
  std::vector<std::string> args;
};

class ProgramHostileWindow : public testing::TestWithParam<HostileWindowCase> {};

TEST_P(ProgramHostileWindow, StartsAndSavesAWindowThatFitsTheScreen) {
  if (getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X server";
  const HostileWindowCase &c = GetParam();
  TempDir home;
  InstallOptions(home, c.options);
  std::vector<std::string> args = {"--nosound"};
  args.insert(args.end(), c.args.begin(), c.args.end());
  // The second start reads the options that the first one saved, so the corrected window has to
  // load and save again without leaving the screen.
  for (int start = 1; start <= 2; start++) {
    RunResult r = StartAndInterrupt(KovSetup(home, args, true));
    // A hang, a death by signal and a bad exit status are checked one after the other, so that a
    // failure tells which of them it was.
    ASSERT_FALSE(r.timed_out);
    ASSERT_TRUE(r.exited) << "start " << start << " killed by signal " << r.signal;
    EXPECT_EQ(r.status, 0) << "start " << start << ": " << r.err;
    EXPECT_EQ(r.err.find("triggered a segmentation fault"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("requires OpenGL"), std::string::npos) << r.err;
    const std::vector<int> w = SavedWindow(ReadFile(OptionsPath(home)));
    ASSERT_EQ(w.size(), 4u) << ReadFile(OptionsPath(home));
    // The test's X server has a 1280x1024 screen.
    EXPECT_LE(w[2], 1280) << "start " << start;
    EXPECT_LE(w[3], 1024) << "start " << start;
    // Sizes alone are not enough: the left and top edges must not be negative, and position plus
    // size must stay within the screen, so that no part of the window is cut off.
    EXPECT_GE(w[0], 0) << "the whole window on the screen";
    EXPECT_LE(w[0] + w[2], 1280);
    EXPECT_GE(w[1], 0);
    EXPECT_LE(w[1] + w[3], 1024);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, ProgramHostileWindow,
    testing::Values(
        HostileWindowCase{"RecordedSizeOf32767", "LastToplevelPosition = 0 0 32767 32767\n", {}},
        HostileWindowCase{"RecordedSizeOf65536", "LastToplevelPosition = 0 0 65536 65536\n", {}},
        HostileWindowCase{
            "RecordedFarOffScreen", "LastToplevelPosition = -9000 70000 800 600\n", {}},
        HostileWindowCase{
            "RecordedFarOffTheTopLeft", "LastToplevelPosition = -50000 -50000 800 600\n", {}},
        HostileWindowCase{
            "GeometryWord", "Units = 1\n", {"--geometry", "99999x99999+99999+99999"}}),
    [](const testing::TestParamInfo<HostileWindowCase> &info) {
      return std::string(info.param.name);
    });

// "milk = 2" has the form of an option, so this text tests the keys and not just the syntax.
// Loading reports the unknown key, and the save on exit then refuses to overwrite the file.
TEST(ProgramConfigFileKept, ATextFileNamedByConfigIsNotOverwritten) {
  for (const char *word : {"--config", "-f"}) {
    TempDir home;
    const std::string notes = home / "notes.txt";
    const std::string text = "Shopping list\nmilk = 2\neggs = 12\n";
    WriteFile(notes, text);
    RunResult r = kovtest::RunKov(KovSetup(home, {word, notes}, false));
    ASSERT_TRUE(r.exited) << word;
    EXPECT_EQ(ReadFile(notes), text) << word;
    EXPECT_NE(r.err.find(notes + ": Unsupported parameter \"milk\".\n"), std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find(notes + ": Warning: Not an options file, kept as it is.\n"),
              std::string::npos)
        << r.err;
  }
}

// The counterpart to the test above: a single known key, Units, is enough for the file to be saved
// in spite of the unknown Foo, and its value has to survive the rewrite.
TEST(ProgramConfigFileKept, AnOptionsFileNamedByConfigIsStillSaved) {
  TempDir home;
  const std::string path = home / "mine.ini";
  WriteFile(path, "Units = 1\nFoo = 2\n");
  RunResult r = kovtest::RunKov(KovSetup(home, {"--config", path}, false));
  ASSERT_TRUE(r.exited);
  const std::string saved = ReadFile(path);
  // Searching backwards from position 0 can only match at the very start, so this checks that the
  // saved file begins with the header line.
  EXPECT_EQ(saved.rfind("# Kovrane II - Options\n", 0), 0u) << saved;
  EXPECT_NE(saved.find("\nUnits = 1\n"), std::string::npos);
}
