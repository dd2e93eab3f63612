// The real program with the user's files in the states real desktops leave
// them in: started under the test's X server with the prepared files, ended
// with a signal once its window (or the warning about a file) shows, the
// files compared afterwards.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <thread>

#include "tests/support/kov_process.h"

namespace {

using kovtest::KovProcess;
using kovtest::ReadFile;
using kovtest::RunResult;
using kovtest::TempDir;
using kovtest::WriteFile;

// The UTF-8 byte order mark. Cases put it in front of the first line to see that the line behind
// it is still understood.
const std::string kBom = "\xEF\xBB\xBF";
// One pilot spelled exactly as the program writes it, tab and spaces included, because cases look
// for this same text both in an untouched file and in one the program has saved.
const std::string kVeteran = "PilotNew = Veteran\n\tScore = 12345\n";

// lstat examines the link itself; stat would follow it and report the target, so a link to a plain
// file would look like a plain file. A path that is not there gives false.
bool IsLink(const std::string &path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

// The search resumes one character after the last match, so overlapping matches count too: "aa" is
// found twice in "aaa".
size_t Count(const std::string &text, const std::string &part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) n++;
  return n;
}

// True once a window of that title is on the test's display.
bool WindowShows(const std::string &title, int timeout_ms) {
  // The anchors demand the whole title, so a longer title that merely begins the same does not
  // count. The title is pasted into a shell string and a regular expression, so it must hold no
  // single quote, and pattern characters in it act as a pattern.
  const std::string cmd = "xdotool search --name '^" + title + "$' >/dev/null 2>&1";
  // Only the sleeps are counted, not the time xdotool takes, so the real wait can be longer than
  // timeout_ms. With 30000 there are at most 300 tries.
  for (int waited = 0; waited < timeout_ms; waited += 100) {
    if (system(cmd.c_str()) == 0) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return false;
}

// Gives the tree under path to the user (the program then runs as that user).
void GiveTo(const std::string &path, uid_t uid, gid_t gid) {
  // The iterator below does not yield path itself, hence this separate call. lchown changes a link
  // rather than what it points to, so nothing outside the tree changes owner through a link.
  ASSERT_EQ(lchown(path.c_str(), uid, gid), 0) << path;
  for (const auto &e : std::filesystem::recursive_directory_iterator(path))
    ASSERT_EQ(lchown(e.path().c_str(), uid, gid), 0) << e.path();
}

// A disk of its own for the per-user folder: a tmpfs of 16 kB mounted on it
// in the private mount namespace of a holder process. The test reaches the
// files through the holder's /proc root, and the program runs in the
// holder's namespace.
class SmallDisk {
 public:
  // This only starts the holder; the mount follows a little later in that process. Mounted() has
  // to return an empty string before Seen() is used, or files would land in the plain folder that
  // the mount then covers.
  explicit SmallDisk(const std::string &at) : at_(at), holder_(HolderSetup(at)) {}

  // Empty once the disk is mounted, else why it cannot be.
  std::string Mounted() {
    // The mount exists only in the holder's namespace, so the holder's own mount table is read,
    // not the test's. The spaces around the path in the search make it match a whole field, not
    // the beginning of a longer path.
    const std::string mounts = "/proc/" + std::to_string(holder_.pid()) + "/mountinfo";
    for (int waited = 0; waited < 10000; waited += 20) {
      if (ReadFile(mounts).find(" " + at_ + " ") != std::string::npos) return "";
      // The holder ends early when unshare or mount fails, so there is no point in waiting out the
      // ten seconds, and its output says what went wrong.
      if (!Alive()) return "no tmpfs can be mounted: " + holder_.Output();
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return "the tmpfs did not show";
  }

  // The path of a file on the disk as the test reaches it.
  std::string Seen(const std::string &path) const {
    // /proc/PID/root leads into the mount namespace of that process. The path is appended as it is
    // and so must be absolute: for pid 812, "/tmp/h/a" becomes "/proc/812/root/tmp/h/a".
    return "/proc/" + std::to_string(holder_.pid()) + "/root" + path;
  }

  // Takes every block and inode that is left.
  void Fill() const {
    // Blocks go first and inodes second. Afterwards a file can neither grow into a new block nor
    // be created beside the old one, so a save fails whether it writes in place or through a new
    // file.
    const std::string kb(1024, 'f');
    const int fd = open(Seen(at_ + "/filler").c_str(), O_WRONLY | O_CREAT, 0600);
    while (write(fd, kb.data(), kb.size()) > 0) {
    }
    // Single bytes go on where a whole kB is refused, until not even one more is taken.
    while (write(fd, kb.data(), 1) > 0) {
    }
    close(fd);
    // Empty files use an inode but no data block, so they can still be made on a disk without
    // space. The mount allows 16 inodes, some already taken by the folder and the files in it, so
    // the loop ends before i reaches 16.
    for (int i = 0;; i++) {
      const int e = open(Seen(at_ + "/empty" + std::to_string(i)).c_str(), O_WRONLY | O_CREAT, 0600);
      if (e < 0) break;
      close(e);
    }
  }

  // The program started in the disk's namespace, in the same process.
  void Enter(kovtest::RunSetup *setup) const {
    // The old program becomes an argument here, so this has to run before setup->program is
    // replaced. "kov2 --nosound" turns into "nsenter --mount=... --wd=... -- kov2 --nosound".
    // nsenter replaces itself with the program, so the pid that gets the signal is the program's.
    setup->args.insert(setup->args.begin(),
                       {"--mount=/proc/" + std::to_string(holder_.pid()) + "/ns/mnt",
                        "--wd=" + setup->cwd, "--", setup->program});
    setup->program = "/usr/bin/nsenter";
  }

 private:
  // A child that has ended but was not waited for keeps its /proc entry in state Z, so the entry
  // alone proves nothing. The state follows the command name in parentheses, and the last ')' is
  // sought as the name may hold one itself: in "812 (sh) Z 1" it is two characters further on.
  bool Alive() const {
    const std::string stat = ReadFile("/proc/" + std::to_string(holder_.pid()) + "/stat");
    const size_t end = stat.rfind(')');
    return end != std::string::npos && stat.size() > end + 2 && stat[end + 2] != 'Z';
  }

  // Private propagation keeps the mount out of the test's own namespace. The folder arrives as $0,
  // so the script needs no quoting of its own for it. unshare and the shell each exec the next
  // program, so one pid serves throughout, and a failed mount ends the process instead of reaching
  // sleep.
  static kovtest::RunSetup HolderSetup(const std::string &at) {
    kovtest::RunSetup s;
    s.program = "/usr/bin/unshare";
    s.args = {"--mount", "--propagation", "private", "/bin/sh", "-c",
              "mount -t tmpfs -o size=16k,nr_inodes=16 tmpfs \"$0\" && exec sleep 600", at};
    return s;
  }

  std::string at_;
  KovProcess holder_;  // killed at the end of the test
};

// One row of the table below. prepare lays out the files before the program starts and check looks
// at them after it has ended. Both get conf as the test reaches it, which for a full disk is not
// the path the program knows.
struct RunCase {
  const char *name;
  int signal;
  const char *shown;  // the window on screen before the signal
  bool as_nobody;     // run as an unprivileged user, for whom mode 000 is unreadable
  std::function<void(const TempDir &home, const std::string &conf)> prepare;
  std::function<void(const TempDir &home, const std::string &conf, const RunResult &r)> check;
  bool full_disk = false;  // the per-user folder on a disk filled up after prepare
};

class UserFilesRun : public testing::TestWithParam<RunCase> {};

TEST_P(UserFilesRun, FilesAfterTheSignal) {
  const RunCase &c = GetParam();
  if (getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X server";
  TempDir home;
  std::string conf = home / ".config/kov2";
  std::filesystem::create_directories(conf);
  std::filesystem::create_directories(home / "dots");
  // Declared after home and so destroyed before it: the holder of the mount is gone by the time
  // the folder it was mounted on is removed.
  std::optional<SmallDisk> disk;
  if (c.full_disk) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to mount a small disk";
    disk.emplace(conf);
    const std::string why = disk->Mounted();
    if (!why.empty()) GTEST_SKIP() << why;
    // From here on conf leads through the holder's /proc entry, while the program still opens
    // .config/kov2 under home. Messages that name a file on the disk must therefore be compared
    // with the home path.
    conf = disk->Seen(conf);
  }
  // Written before prepare so that a case can replace or remove it, and after the mount so that it
  // lands on the small disk.
  WriteFile(conf + "/kov2.ini", "Units = 1\n");
  c.prepare(home, conf);
  if (disk) disk->Fill();

  kovtest::RunSetup setup = kovtest::KovSetup(home, {"--nosound"}, true);
  if (disk) disk->Enter(&setup);
  if (c.as_nobody) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to run the program as another user";
    const passwd *pw = getpwnam("nobody");
    ASSERT_NE(pw, nullptr);
    ASSERT_EQ(chmod(home.path().c_str(), 0755), 0);
    // Done after prepare, so the files it made change hands too. The new user must own the folder
    // to save there, while a file of mode 000 stays closed even to its owner.
    GiveTo(home.path(), pw->pw_uid, pw->pw_gid);
    // setpriv runs the program in its own process, so the signal reaches it.
    setup.args.insert(setup.args.begin(), {"--reuid=" + std::to_string(pw->pw_uid),
                                           "--regid=" + std::to_string(pw->pw_gid),
                                           "--clear-groups", "--", KOV_BINARY});
    setup.program = "/usr/bin/setpriv";
  }
  KovProcess p(setup);
  // A signal that came before its handler was installed would kill the program by default, and no
  // file would be saved.
  ASSERT_TRUE(p.WaitForHandlers({c.signal})) << p.Output();
  // Not fatal, so that the program is still ended in order and its files are checked when the
  // window fails to show.
  EXPECT_TRUE(WindowShows(c.shown, 30000)) << p.Output();
  p.Signal(c.signal);
  RunResult r = p.Wait();
  ASSERT_FALSE(r.timed_out);
  ASSERT_TRUE(r.exited) << "ended by signal " << r.signal;
  EXPECT_EQ(r.status, 0);
  c.check(home, conf, r);
}

// The first line of a saved pilots file. The prepared files lack it, so finding it at position 0
// proves that the program wrote the file anew.
const std::string kPilotsHeader = "# Kovrane II - Pilots List\n";

// Pilots written tersely: the program writes them back at more than a page
// of the disk.
std::string ManyPilots() {
  // Ten lines of 19 bytes and thirty of 20 make 790 bytes, which fit in a single 4 kB page before
  // the program starts.
  std::string t;
  for (int i = 0; i < 40; i++) t += "PilotNew = Pilot " + std::to_string(i) + "\n";
  return t;
}
const std::string kOptionsHeader = "# Kovrane II - Options\n";

INSTANTIATE_TEST_SUITE_P(
    Program, UserFilesRun,
    testing::Values(
        RunCase{"UnreadablePilotsFileIsKeptAndSaidOnScreen", SIGINT, "File Kept Unchanged", true,
                [](const TempDir &, const std::string &conf) {
                  WriteFile(conf + "/pilots.ini", kVeteran);
                  ASSERT_EQ(chmod((conf + "/pilots.ini").c_str(), 0), 0);
                },
                [](const TempDir &, const std::string &conf, const RunResult &r) {
                  EXPECT_EQ(ReadFile(conf + "/pilots.ini"), kVeteran);
                  // Exactly one match is wanted: silence fails the case, and so does a second
                  // warning when the program ends.
                  EXPECT_EQ(Count(r.err, conf + "/pilots.ini: Warning: Unable to read the file, "
                                                "permission denied; it is kept as it is.\n"),
                            1u)
                      << r.err;
                  EXPECT_EQ(ReadFile(conf + "/kov2.ini").rfind(kOptionsHeader, 0), 0u)
                      << "the options file was read, and is saved";
                }},
        RunCase{"PilotsFolderIsKeptAndSaidOnScreen", SIGINT, "File Kept Unchanged", false,
                [](const TempDir &, const std::string &conf) {
                  std::filesystem::create_directories(conf + "/pilots.ini");
                  // A file inside shows afterwards that the folder was neither emptied nor
                  // replaced.
                  WriteFile(conf + "/pilots.ini/notes.txt", kVeteran);
                },
                [](const TempDir &, const std::string &conf, const RunResult &r) {
                  EXPECT_EQ(ReadFile(conf + "/pilots.ini/notes.txt"), kVeteran);
                  EXPECT_EQ(Count(r.err, conf + "/pilots.ini: Warning: Unable to read the file, "
                                                "is a directory; it is kept as it is.\n"),
                            1u)
                      << r.err;
                }},
        RunCase{"TerminateSavesThroughTheLinksOfADotfileManager", SIGTERM, "Kovrane II", false,
                [](const TempDir &home, const std::string &conf) {
                  WriteFile(home / "dots/pilots.ini", kVeteran);
                  WriteFile(home / "dots/kov2.ini", "Units = 1\n");
                  // symlink fails on a name that exists, so the file written by the test body has
                  // to go first. One link is relative and the other absolute, to cover both kinds.
                  std::filesystem::remove(conf + "/kov2.ini");
                  ASSERT_EQ(symlink("../../dots/pilots.ini", (conf + "/pilots.ini").c_str()), 0);
                  ASSERT_EQ(symlink((home / "dots/kov2.ini").c_str(), (conf + "/kov2.ini").c_str()),
                            0);
                },
                [](const TempDir &home, const std::string &conf, const RunResult &) {
                  // A save that renamed a new file over the link would leave a plain file here and
                  // the old text in dots.
                  EXPECT_TRUE(IsLink(conf + "/pilots.ini"));
                  EXPECT_TRUE(IsLink(conf + "/kov2.ini"));
                  const std::string pilots = ReadFile(home / "dots/pilots.ini");
                  EXPECT_EQ(pilots.rfind(kPilotsHeader, 0), 0u) << pilots;
                  EXPECT_NE(pilots.find(kVeteran), std::string::npos) << pilots;
                  const std::string options = ReadFile(home / "dots/kov2.ini");
                  EXPECT_EQ(options.rfind(kOptionsHeader, 0), 0u) << options;
                  // The leading newline makes sure the setting begins a line and is not the tail
                  // of a longer name.
                  EXPECT_NE(options.find("\nUnits = 1\n"), std::string::npos) << options;
                }},
        RunCase{"HangupSavesAPilotsFileWithAByteOrderMarkWhole", SIGHUP, "Kovrane II", false,
                [](const TempDir &, const std::string &conf) {
                  // The mark touches the first PilotNew. Read as part of that word, it would make
                  // the parameter unknown and lose the pilot.
                  WriteFile(conf + "/pilots.ini", kBom + kVeteran + "PilotNew = Rookie\n");
                },
                [](const TempDir &, const std::string &conf, const RunResult &r) {
                  const std::string pilots = ReadFile(conf + "/pilots.ini");
                  EXPECT_EQ(pilots.rfind(kPilotsHeader, 0), 0u) << pilots;
                  EXPECT_NE(pilots.find(kVeteran), std::string::npos) << pilots;
                  EXPECT_NE(pilots.find("PilotNew = Rookie\n"), std::string::npos) << pilots;
                  EXPECT_EQ(r.err.find("Unsupported parameter"), std::string::npos) << r.err;
                }},
        RunCase{"OptionsLinkLoopIsKeptAndSaidOnScreen", SIGINT, "File Kept Unchanged", false,
                [](const TempDir &, const std::string &conf) {
                  std::filesystem::remove(conf + "/kov2.ini");
                  // The link names itself, so opening it fails with ELOOP although the name
                  // exists.
                  ASSERT_EQ(symlink("kov2.ini", (conf + "/kov2.ini").c_str()), 0);
                },
                [](const TempDir &, const std::string &conf, const RunResult &r) {
                  std::error_code ec;
                  EXPECT_EQ(std::filesystem::read_symlink(conf + "/kov2.ini", ec), "kov2.ini");
                  EXPECT_EQ(Count(r.err, conf + "/kov2.ini: Warning: Unable to read the file, "
                                                "too many levels of symbolic links; it is kept "
                                                "as it is.\n"),
                            1u)
                      << r.err;
                  EXPECT_NE(r.err.find(conf + "/kov2.ini: Cannot open.\n"), std::string::npos)
                      << r.err;
                  EXPECT_EQ(r.err.find("installation"), std::string::npos) << r.err;
                  EXPECT_EQ(r.err.find("saving options"), std::string::npos) << r.err;
                }},
        RunCase{"OptionsOfOnlyAByteOrderMarkAndCommentsAreSaved", SIGINT, "Kovrane II", false,
                [](const TempDir &, const std::string &conf) {
                  // No setting at all, only the mark and a comment: this must still pass as an
                  // options file and be saved over.
                  WriteFile(conf + "/kov2.ini", kBom + "# mine\n");
                },
                [](const TempDir &, const std::string &conf, const RunResult &r) {
                  const std::string options = ReadFile(conf + "/kov2.ini");
                  EXPECT_EQ(options.rfind(kOptionsHeader, 0), 0u) << options;
                  EXPECT_EQ(r.err.find("saving options"), std::string::npos) << r.err;
                }},
        RunCase{"AFullDiskKeepsThePilotsAndOptionsWhole", SIGINT, "Kovrane II", false,
                [](const TempDir &, const std::string &conf) {
                  WriteFile(conf + "/pilots.ini", ManyPilots());
                },
                [](const TempDir &home, const std::string &conf, const RunResult &r) {
                  const std::string pilots = ReadFile(conf + "/pilots.ini");
                  // Compared with == so that a failure prints the size and the first 40
                  // characters, not both whole texts.
                  EXPECT_TRUE(pilots == ManyPilots())
                      << pilots.size() << " bytes beginning " << pilots.substr(0, 40);
                  // Still the prepared text, without the header, so the failed save has not
                  // truncated it.
                  EXPECT_EQ(ReadFile(conf + "/kov2.ini"), "Units = 1\n");
                  for (const char *file : {"/pilots.ini", "/kov2.ini"})
                    EXPECT_EQ(Count(r.err, home / ".config/kov2" + file +
                                               ": Unable to write file, no space left on device.\n"),
                              1u)
                        << r.err;
                },
                true}),
    [](const testing::TestParamInfo<RunCase> &info) { return std::string(info.param.name); });

}  // namespace
