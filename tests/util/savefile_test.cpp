// Whole-file saves: written aside and renamed, links followed so they stay
// links, written in place only when the folder refuses a new file, and never
// leaving a cut file, also on a full disk.
#include "util/savefile.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/child_run.h"
#include "tests/support/temp_dir.h"

namespace {

using kovtest::ChildResult;
using kovtest::ChildSetup;
using kovtest::ReadFile;
using kovtest::RunInChild;
using kovtest::TempDir;

const std::string kOldPilots = "PilotNew = Veteran\n\tScore = 12345\n";

// Longer than a page of the file system, as a pilots list of many pilots.
std::string LongText() {
  std::string t;
  for (int i = 0; t.size() < 6000; i++) t += "PilotNew = Pilot " + std::to_string(i) + "\n";
  return t;
}

void WriteText(const std::string &path, const std::string &text) {
  FILE *fp = fopen(path.c_str(), "wb");
  if (fp == nullptr) return;
  fwrite(text.data(), 1, text.size(), fp);
  fclose(fp);
}

// What a save did, as the child that made it tells it back: the result, the
// reason, the names in the folder and the file's contents afterwards.
struct Outcome {
  int status = 0;
  std::string reason;
  std::string names;
  std::string text;
};

std::string Tell(int status, int err, const std::string &folder, const std::string &file) {
  std::vector<std::string> names;
  for (const auto &e : std::filesystem::directory_iterator(folder))
    names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  std::string joined;
  for (const std::string &n : names) joined += (joined.empty() ? "" : " ") + n;
  return std::to_string(status) + "\n" + (status == 0 ? "" : strerror(err)) + "\n" + joined +
         "\n" + ReadFile(file);
}

// A file's text shown short in a failure.
std::string Cut(const std::string &text) {
  return std::to_string(text.size()) + " bytes beginning \"" + text.substr(0, 40) + "\"";
}

Outcome Heard(const ChildResult &r) {
  Outcome o;
  const std::string &a = r.answer;
  const size_t l1 = a.find('\n'), l2 = a.find('\n', l1 + 1), l3 = a.find('\n', l2 + 1);
  if (l3 == std::string::npos) return o;
  o.status = std::stoi(a.substr(0, l1));
  o.reason = a.substr(l1 + 1, l2 - l1 - 1);
  o.names = a.substr(l2 + 1, l3 - l2 - 1);
  o.text = a.substr(l3 + 1);
  return o;
}

bool IsLink(const std::string &path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

int Save(const std::string &path, const std::string &text, int *err = nullptr) {
  return SaveFileAside(path.c_str(), text.data(), text.size(), err);
}

TEST(SaveFileAside, LinksStayLinksAndTheirTargetsGetTheText) {
  struct Case {
    const char *name;
    const char *link_to;  // the link's text, relative to the folder "conf"
    const char *target;   // the file that must get the text, under the temp dir
  } cases[] = {
      {"a link to a file in another folder", "../dots/pilots.ini", "dots/pilots.ini"},
      {"a link to a link", "second", "dots/pilots.ini"},
      {"a link to a file not made yet", "../dots/new.ini", "dots/new.ini"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    dir.Write("dots/pilots.ini", "old\n");
    dir.Write("conf/.keep", "");
    ASSERT_EQ(symlink("../dots/pilots.ini", (dir / "conf/second").c_str()), 0);
    const std::string link = dir / "conf/file.ini";
    ASSERT_EQ(symlink(c.link_to, link.c_str()), 0);

    ASSERT_EQ(Save(link, "new\n"), 0);
    EXPECT_TRUE(IsLink(link));
    EXPECT_EQ(ReadFile(dir / c.target), "new\n");
    EXPECT_EQ(ReadFile(link), "new\n");
    // Nothing is left beside the target.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir / "dots"), {}),
              std::string(c.target) == "dots/new.ini" ? 2 : 1);
  }
}

TEST(SaveFileAside, ReplacesAFileWithMode0600) {
  TempDir dir;
  const std::string path = dir.Write("kov2.ini", "old contents that are longer\n");
  ASSERT_EQ(chmod(path.c_str(), 0644), 0);
  ASSERT_EQ(Save(path, "new\n"), 0);
  EXPECT_EQ(ReadFile(path), "new\n");
  struct stat st;
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// The folder refuses a new file: the file is written over in place. Run as
// "nobody", for whom a folder without write permission refuses it, also when
// the tests run as root.
TEST(SaveFileAside, WritesInPlaceWhenTheFolderRefusesANewFile) {
  struct Case {
    const char *name;
    const char *file;   // under the folder "ro", which nobody may not write to
    const char *text;   // the new text
    int reason_absent;  // a save of a file not there yet fails for this reason
  } cases[] = {
      {"a folder without write permission, shorter text", "kov2.ini", "new\n", EACCES},
      {"a folder without write permission, longer text", "kov2.ini",
       "new contents, longer than the old contents were\n", EACCES},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string path = dir.Write(std::string("ro/") + c.file, "old contents that are long\n");
    unsigned uid = 0, gid = 0;
    if (geteuid() == 0 && kovtest::NobodyIds(&uid, &gid)) {
      ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
      ASSERT_EQ(chown(path.c_str(), uid, gid), 0);
    }
    ASSERT_EQ(chmod((dir / "ro").c_str(), 0555), 0);
    ChildSetup nobody;
    nobody.as_nobody = true;
    const ChildResult r = RunInChild(nobody, [&] {
      int err = 0;
      const int status = Save(path, c.text, &err);
      const int absent = Save(dir / "ro/absent.ini", "new\n", &err);
      return Tell(status, 0, dir / "ro", path) + "|" + std::to_string(absent) + " " +
             strerror(err);
    });
    chmod((dir / "ro").c_str(), 0755);
    if (!r.cannot.empty()) GTEST_SKIP() << r.cannot;
    ASSERT_TRUE(r.ran) << r.died;
    const size_t bar = r.answer.rfind('|');
    const Outcome o = Heard(ChildResult{true, "", "", r.answer.substr(0, bar)});
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.text, c.text);
    EXPECT_EQ(o.names, c.file) << "nothing else in the folder";
    EXPECT_EQ(r.answer.substr(bar + 1), "-1 " + std::string(strerror(c.reason_absent)));
  }
}

// A name with no room for the temporary suffix is also written in place; a
// write that fails there (here the file size limit) leaves the old file
// whole, and a file that was not there is not left behind.
TEST(SaveFileAside, AFailedWriteInPlaceLeavesTheOldFileWhole) {
  struct Case {
    const char *name;
    bool old_file;
  } cases[] = {{"an old file", true}, {"no file before", false}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string path = dir / std::string(250, 'k');
    if (c.old_file) dir.Write(std::string(250, 'k'), kOldPilots);
    const ChildResult r = RunInChild(ChildSetup{}, [&] {
      signal(SIGXFSZ, SIG_IGN);
      const rlimit lim = {200, 200};
      setrlimit(RLIMIT_FSIZE, &lim);
      int err = 0;
      const int status = Save(path, LongText(), &err);
      return Tell(status, err, dir.path(), path);
    });
    ASSERT_TRUE(r.ran) << r.died << r.cannot;
    const Outcome o = Heard(r);
    EXPECT_EQ(o.status, -1);
    EXPECT_EQ(o.reason, strerror(EFBIG));
    EXPECT_EQ(o.text, c.old_file ? kOldPilots : "") << Cut(o.text);
    EXPECT_EQ(o.names, c.old_file ? std::string(250, 'k') : "");
  }
}

// A disk that fills up: the save fails with the reason and the old file
// stays whole, whether the disk has no room for the file beside it or no
// room for its text. The disk is a tmpfs of 16 kB mounted in the child's own
// mount namespace.
TEST(SaveFileAside, AFullDiskKeepsTheOldFileWhole) {
  struct Case {
    const char *name;
    bool no_inode;  // also no free inode: no file can be made beside it
  } cases[] = {{"no free inode or block", true}, {"no free block", false}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string disk = dir / "disk";
    ASSERT_EQ(mkdir(disk.c_str(), 0700), 0);
    ChildSetup setup;
    setup.tmpfs_at = disk;
    setup.tmpfs_options = "size=16k,nr_inodes=16";
    const std::string path = disk + "/pilots.ini";
    const ChildResult r = RunInChild(setup, [&] {
      WriteText(path, kOldPilots);
      // Fill the disk: one file until no block is left, then, when asked,
      // empty files until no inode is left.
      const int fd = open((disk + "/filler").c_str(), O_WRONLY | O_CREAT, 0600);
      const std::string kb(1024, 'f');
      while (write(fd, kb.data(), kb.size()) > 0) {
      }
      while (write(fd, kb.data(), 1) > 0) {
      }
      close(fd);
      for (int i = 0; c.no_inode; i++) {
        const int e = open((disk + "/empty" + std::to_string(i)).c_str(), O_WRONLY | O_CREAT, 0600);
        if (e < 0) break;
        close(e);
      }
      int err = 0;
      const int status = Save(path, LongText(), &err);
      return Tell(status, err, disk, path);
    });
    if (!r.cannot.empty()) GTEST_SKIP() << r.cannot;
    ASSERT_TRUE(r.ran) << r.died;
    const Outcome o = Heard(r);
    EXPECT_EQ(o.status, -1);
    EXPECT_EQ(o.reason, strerror(ENOSPC));
    EXPECT_TRUE(o.text == kOldPilots) << "the old pilots are whole, not " << Cut(o.text);
    EXPECT_EQ(o.names.find("pilots.ini."), std::string::npos) << "nothing left beside: " << o.names;
  }
}

TEST(SaveFileAside, FailureGivesTheReason) {
  TempDir dir;
  int err = 0;
  EXPECT_EQ(Save(dir / "no-such-dir/pilots.ini", "x", &err), -1);
  EXPECT_EQ(err, ENOENT);
  EXPECT_EQ(SaveFileAside(nullptr, "x", 1, &err), -1);
  EXPECT_EQ(err, EINVAL);
}

}  // namespace
