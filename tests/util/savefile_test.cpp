// Whole-file saves: written aside and renamed, links followed so they stay
// links, and written in place when nothing can be made beside the file.
#include "util/savefile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "tests/support/temp_dir.h"

namespace {

using kovtest::ReadFile;
using kovtest::TempDir;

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

TEST(SaveFileAside, WritesInPlaceWhenNothingCanBeMadeBesideTheFile) {
  if (geteuid() == 0) GTEST_SKIP() << "a folder without write permission is writable to root";
  TempDir dir;
  const std::string path = dir.Write("ro/kov2.ini", "old contents that are longer\n");
  ASSERT_EQ(chmod((dir / "ro").c_str(), 0555), 0);
  EXPECT_EQ(Save(path, "new\n"), 0);
  int err = 0;
  EXPECT_EQ(Save(dir / "ro/absent.ini", "new\n", &err), -1);
  EXPECT_EQ(err, EACCES);
  chmod((dir / "ro").c_str(), 0755);
  EXPECT_EQ(ReadFile(path), "new\n");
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
