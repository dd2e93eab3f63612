// The user's files: a file that could not be read is never written over in
// that session, and failures are told once per file, on standard error at
// once and on screen in one dialog at the next pass.
#include "core/userfiles.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <string>
#include <vector>

#include "core/core.h"
#include "core/options.h"
#include "core/pass.h"
#include "menu/menucb.h"
#include "tests/support/kov_process.h"

namespace {

// Holds copies of the texts, so they can be compared after the callback has returned.
struct Shown {
  std::string subject, message;
};
// Global because the callback is a plain function and has no argument through which a fixture
// could be handed to it.
std::vector<Shown> g_shown;

// Takes the place of the message dialog: it notes the text and returns at once, so the tests need
// no display and nobody to press a button.
int SeeMessage(GWDisplay *, int, const char *subject, const char *message, const char *) {
  g_shown.push_back({subject, message});
  return 0;
}

class UserFiles : public testing::Test {
 protected:
  void SetUp() override {
    // Which files were told about, and which must not be written, is remembered outside the
    // fixture. Without the reset, a path reported in one test could stay silent or refused in the
    // next.
    KOVUserFilesReset();
    g_shown.clear();
    KOVMenuCBSetDialogs(nullptr, SeeMessage);
  }
  void TearDown() override {
    KOVMenuCBSetDialogs(nullptr, nullptr);
    KOVUserFilesReset();
  }
  KOVCore core{};
};

TEST_F(UserFiles, FailuresAreToldOnceAndShownTogetherAtTheNextPass) {
  testing::internal::CaptureStderr();
  // The failures are handed in as error numbers, so none of these files has to exist. Six calls
  // follow, and only three of them may produce a line.
  KOVUserFileReadFailed("/home/p/pilots.ini", EISDIR);
  // Another error for the same path adds nothing: the path decides what counts as told, and the
  // first reason stands.
  KOVUserFileReadFailed("/home/p/pilots.ini", EIO);      // told already
  KOVUserFileReadFailed("/home/p/mission.log", ENOENT);  // not there: no failure
  KOVUserFileSaveFailed("/home/p/kov2.ini", EROFS);
  KOVUserFileSaveFailed("/home/p/kov2.ini", EROFS);  // told already
  // A reason that is not an errno value, with wording of its own for a file that opened but was
  // not understood.
  KOVUserFileReadFailed("/home/p/x.ini", KOVUserFileUnreadLines);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "/home/p/pilots.ini: Warning: Unable to read the file, is a directory; it is kept as "
            "it is.\n"
            "/home/p/kov2.ini: Unable to write file, read-only file system.\n"
            "/home/p/x.ini: Warning: Unable to read the file, it holds lines this program could "
            "not read; it is kept as it is.\n");

  KOVShowUserFileNotices(&core);
  KOVShowUserFileNotices(&core);  // nothing new
  ASSERT_EQ(g_shown.size(), 1u);
  // The dialog mixes reads and a save, and the unread files decide the subject. With failed saves
  // alone it is "Save Failed", as a later test shows.
  EXPECT_EQ(g_shown[0].subject, "File Kept Unchanged");
  const std::string kept =
      "\n\nThe file is kept as it is: nothing is saved to it\nuntil the program is started again.";
  // The parts come in the order of the reports. Only those about reading end with the note that
  // nothing will be saved, since a failed save does not block the file.
  EXPECT_EQ(g_shown[0].message,
            "Unable to read the file:\n\n    /home/p/pilots.ini\n\nIs a directory." + kept +
                "\n\nUnable to save the file:\n\n    /home/p/kov2.ini\n\nRead-only file system"
                "\n\nUnable to read the file:\n\n    /home/p/x.ini\n\nIt holds lines this "
                "program could not read." +
                kept);

  EXPECT_EQ(KOVUserFileMayWrite("/home/p/pilots.ini"), 0);
  EXPECT_EQ(KOVUserFileMayWrite("/home/p/x.ini"), 0);
  EXPECT_EQ(KOVUserFileMayWrite("/home/p/mission.log"), 1);
  EXPECT_EQ(KOVUserFileMayWrite("/home/p/kov2.ini"), 1) << "a failed save may be tried again";
}

TEST_F(UserFiles, AnOptionsFileNotReadIsNotWrittenOver) {
  kovtest::TempDir dir;
  const std::string path = dir / "kov2.ini";
  ASSERT_EQ(mkdir(path.c_str(), 0700), 0);
  KOVOptions o;
  KOVOptionsSetDefaults(&o);
  testing::internal::CaptureStderr();
  EXPECT_EQ(KOVOptionsLoadFromFile(&o, path.c_str()), -1);
  // With the folder removed nothing on the disk stands in the way of a save, so the -1 below can
  // only come from the remembered read failure.
  ASSERT_EQ(rmdir(path.c_str()), 0);  // gone now, but it was not read
  EXPECT_EQ(KOVOptionsSaveToFile(&o, path.c_str()), -1);
  // Ends the capture without comparing the text; the framework allows only one capture of standard
  // error at a time.
  testing::internal::GetCapturedStderr();
  EXPECT_FALSE(kovtest::PathExists(path));
}

// An options save that keeps the file as it is says so once per file, on
// standard error (the options are saved at shut-down) and in the dialog of
// the next pass.
TEST_F(UserFiles, RefusedOptionsSavesAreToldOnceAndShownAtTheNextPass) {
  // Each row makes a different obstacle at the path, and gives both wordings of the refusal, as
  // the dialog's differs from the one on standard error.
  struct Case {
    const char *name;
    std::function<void(const std::string &path)> make;
    const char *line;    // on standard error, after the path
    const char *reason;  // in the dialog
  } cases[] = {
      {"a folder", [](const std::string &p) { ASSERT_EQ(mkdir(p.c_str(), 0700), 0); },
       ": Unable to write file, object exists as a directory.\n", "Is a directory"},
      {"a pipe", [](const std::string &p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); },
       ": Unable to write file, object exists and is not a file.\n", "It is not a file"},
      {"a read-only file",
       [](const std::string &p) {
         kovtest::WriteFile(p, "Units = 1\n");
         // Root may write to a file of mode 0444, so when the tests run as root the refusal has to
         // come from looking at the mode, not from a failed open.
         ASSERT_EQ(chmod(p.c_str(), 0444), 0);
       },
       ": Unable to write file, it is read-only.\n", "It is read-only"},
      {"not an options file", [](const std::string &p) { kovtest::WriteFile(p, "Dear diary,\n"); },
       ": Warning: Not an options file, kept as it is.\n",
       "It is not an options file, so it is kept as it is"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // SetUp runs once for the whole test, so each round clears the state itself. Otherwise the
    // dialogs would add up and the size check would fail from the second round on.
    KOVUserFilesReset();
    g_shown.clear();
    kovtest::TempDir dir;
    const std::string path = dir / "kov2.ini";
    c.make(path);
    KOVOptions o;
    KOVOptionsSetDefaults(&o);
    testing::internal::CaptureStderr();
    EXPECT_EQ(KOVOptionsSaveToFile(&o, path.c_str()), -1);
    // The second save has to fail as well but add no text: the comparison below allows a single
    // line for both.
    EXPECT_EQ(KOVOptionsSaveToFile(&o, path.c_str()), -1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), path + c.line);
    KOVShowUserFileNotices(&core);
    ASSERT_EQ(g_shown.size(), 1u);
    EXPECT_EQ(g_shown[0].subject, "Save Failed");
    EXPECT_EQ(g_shown[0].message,
              "Unable to save the file:\n\n    " + path + "\n\n" + c.reason);
    struct stat st;
    ASSERT_EQ(lstat(path.c_str(), &st), 0);
    if (S_ISREG(st.st_mode)) {  // (reading a pipe would wait for a writer)
      // Saved options begin with this header and none of the prepared files does, so its absence
      // shows that the file was not written over.
      EXPECT_NE(kovtest::ReadFile(path).rfind("# Kovrane II", 0), 0u) << "kept as it is";
    }
  }
}

TEST_F(UserFiles, ReadabilityOfAFileWrittenBeforeItIsRead) {
  kovtest::TempDir dir;
  testing::internal::CaptureStderr();
  // A file that is not there counts as readable: creating it cannot destroy anything.
  EXPECT_EQ(KOVUserFileCheckReadable((dir / "absent.log").c_str()), 1);
  EXPECT_EQ(KOVUserFileCheckReadable(dir.Write("mission.log", "x").c_str()), 1);
  ASSERT_EQ(mkdir((dir / "folder.log").c_str(), 0700), 0);
  EXPECT_EQ(KOVUserFileCheckReadable((dir / "folder.log").c_str()), 0);
  // The check does more than answer: having found the folder unreadable, it also bars later writes
  // to that path.
  EXPECT_EQ(KOVUserFileMayWrite((dir / "folder.log").c_str()), 0);
  testing::internal::GetCapturedStderr();
}

}  // namespace
