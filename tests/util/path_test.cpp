// Paths and directories.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"
#include "util/path.h"
#include "util/strings.h"

namespace {

using kovtest::TempDir;


// The fatal assertion needs a void function, and it leaves only this helper: the calling test goes
// on after a failed open.
void WriteFile(const std::string &path, const std::string &text) {
  FILE *fp = fopen(path.c_str(), "wb");
  ASSERT_NE(fp, nullptr) << path;
  // Writes by length, so text with embedded zero bytes arrives whole.
  fwrite(text.data(), 1, text.size(), fp);
  fclose(fp);
}

std::string ReadFile(const std::string &path) {
  std::string out;
  FILE *fp = fopen(path.c_str(), "rb");
  // The marker keeps a file that can't be opened distinct from an empty one, which reads as "".
  if (fp == nullptr) return "<none>";
  // c is an int so that EOF stays distinct from a data byte of 0xFF.
  for (int c; (c = fgetc(fp)) != EOF;) out += static_cast<char>(c);
  fclose(fp);
  return out;
}

// stat follows symbolic links, so a link to a directory counts as one.
bool IsDir(const std::string &path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Sets or unsets an environment variable for the life of the object.
class ScopedEnv {
 public:
  // The old value is copied before the change, because setenv or unsetenv may invalidate the
  // pointer getenv returned. The name is kept only as a pointer and must outlive the object; the
  // tests pass literals.
  ScopedEnv(const char *name, const char *value) : name_(name) {
    const char *old = getenv(name);
    // Tells an unset variable from one set to an empty string, so that the destructor restores the
    // right state.
    had_ = old != nullptr;
    if (had_) old_ = old;
    if (value != nullptr) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  ~ScopedEnv() {
    if (had_) {
      setenv(name_, old_.c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  const char *name_;
  bool had_;
  std::string old_;
};

// Changes the working directory for the life of the object.
class ScopedCwd {
 public:
  // Declared after the TempDir in each test, so it is destroyed first and the process has left the
  // directory by the time the TempDir goes. A failed chdir is only printed, and the test continues
  // in the old directory.
  explicit ScopedCwd(const std::string &dir) {
    char buf[4096];
    if (getcwd(buf, sizeof(buf)) != nullptr) old_ = buf;
    if (chdir(dir.c_str()) != 0) perror("chdir");
  }
  ~ScopedCwd() {
    // old_ is empty when getcwd failed in the constructor, and then there is nowhere to return to.
    if (!old_.empty() && chdir(old_.c_str()) != 0) perror("chdir");
  }

 private:
  std::string old_;
};

// ------------------------------------------------------------------ Joining

TEST(Path, IsPathAbsolute) {
  EXPECT_EQ(ISPATHABSOLUTE("/usr"), 1);
  // Leading blanks are skipped here, unlike in PrefixPaths, where a child of " /x" counts as
  // relative.
  EXPECT_EQ(ISPATHABSOLUTE(" \t/usr"), 1);
  EXPECT_EQ(ISPATHABSOLUTE("usr/"), 0);
  EXPECT_EQ(ISPATHABSOLUTE("~/x"), 0);
  EXPECT_EQ(ISPATHABSOLUTE(""), 0);
  EXPECT_EQ(ISPATHABSOLUTE(nullptr), 0);
}

TEST(Path, PrefixPaths) {
  struct Case {
    const char *what, *parent, *child, *expect;
  };
  // An absolute child replaces the parent, and a null on either side gives "/" instead of null, so
  // callers get a usable string. An empty child still gets the joining slash, as in "/home/".
  const Case cases[] = {
      {"JoinsWithOneSlash", "/usr/share/kov2", "weather.ini", "/usr/share/kov2/weather.ini"},
      {"ParentEndingInSlash", "/usr/share/kov2/", "weather.ini", "/usr/share/kov2/weather.ini"},
      {"AbsoluteChildAlone", "/usr/share/kov2", "/etc/kov2.ini", "/etc/kov2.ini"},
      {"BlankBeforeSlashIsRelative", "/home", " /x", "/home/ /x"},
      {"EmptyChildKeepsAddedSlash", "/home", "", "/home/"},
      {"EmptyParentGivesChild", "", "rel/file", "rel/file"},
      {"BothEmptyGiveRoot", "", "", "/"},
      {"RelativeParent", "data", "images", "data/images"},
      {"NoneParent", nullptr, "x", "/"},
      {"NoneChild", "/x", nullptr, "/"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    const char *r = PrefixPaths(c.parent, c.child);
    ASSERT_NE(r, nullptr);  // never none
    EXPECT_STREQ(r, c.expect);
  }
  // Passing one pointer as both arguments gives "/", although an absolute child would otherwise
  // come back alone as "/same".
  const char *same = "/same";
  EXPECT_STREQ(PrefixPaths(same, same), "/");
}

// The returned pointer goes straight back in, first as parent and then as child. The test fails if
// the new result is written over an argument that is still being read.
TEST(Path, PrefixPathsTakesItsOwnResultAsArgument) {
  char *first = PrefixPaths("/usr", "share");
  EXPECT_STREQ(PrefixPaths(first, "kov2"), "/usr/share/kov2");
  EXPECT_STREQ(PrefixPaths("/opt", PrefixPaths("a", "b")), "/opt/a/b");
}

TEST(Path, StaticResultsAreCutAt4095) {
  std::string parent = "/" + std::string(3000, 'p');
  std::string child(3000, 'c');
  const char *joined = PrefixPaths(parent.c_str(), child.c_str());
  // The parent takes 3001 characters and the slash one more, leaving room for 1093 of the 3000 in
  // the child. With the terminating zero the result fills 4096 bytes.
  ASSERT_EQ(strlen(joined), 4095u);
  EXPECT_EQ(std::string(joined), (parent + "/" + child).substr(0, 4095));

  ScopedEnv home("HOME", "/home/pilot");
  std::string tilde = "~/" + std::string(5000, 't');
  // Home adds 11 characters in place of the tilde, so the full path would be 5012 long.
  EXPECT_EQ(strlen(PathSubHome(tilde.c_str())), 4095u);
  EXPECT_EQ(strlen(GetParentDir((std::string(5000, 'd') + "/x").c_str())), 4095u);
}

TEST(Path, PathSubHome) {
  {
    ScopedEnv home("HOME", "/home/pilot");
    EXPECT_STREQ(PathSubHome("~/.config/kov2/kov2.ini"), "/home/pilot/.config/kov2/kov2.ini");
    EXPECT_STREQ(PathSubHome("~"), "/home/pilot");
    // Only the tilde character itself is replaced, so the text after it follows the home directory
    // directly.
    EXPECT_STREQ(PathSubHome("~other/x"), "/home/pilotother/x");  // no user lookup
    EXPECT_STREQ(PathSubHome("rel/~x"), "rel/~x");
    EXPECT_STREQ(PathSubHome("/abs"), "/abs");
    // Empty input gives null, not an empty string, so a caller must check before using the result.
    EXPECT_EQ(PathSubHome(""), nullptr);
    EXPECT_EQ(PathSubHome(nullptr), nullptr);
  }
  {
    ScopedEnv home("HOME", nullptr);
    // With HOME unset the tilde becomes "/", and the slash already in the path makes the second
    // one.
    EXPECT_STREQ(PathSubHome("~/name"), "//name");
  }
}

// ---------------------------------------------------------- Creating dirs

TEST(Path, RmkdirCreatesMissingParents) {
  TempDir tmp;
  std::string deep = tmp / "a/b/c";
  EXPECT_EQ(rmkdir(deep.c_str(), 0700), 0);
  EXPECT_TRUE(IsDir(deep));
  struct stat st;
  ASSERT_EQ(stat((tmp / "a").c_str(), &st), 0);
  // The exact comparison holds under the usual umasks, which clear group and other bits that 0700
  // doesn't have.
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  // Everything exists: success, nothing changes.
  EXPECT_EQ(rmkdir(deep.c_str(), 0755), 0);
  // A trailing or doubled slash must not be taken for a directory without a name.
  EXPECT_EQ(rmkdir((deep + "/").c_str(), 0700), 0);
  EXPECT_EQ(rmkdir((tmp / "x//y").c_str(), 0700), 0);
  EXPECT_TRUE(IsDir(tmp / "x/y"));
}

TEST(Path, RmkdirOfRelativePathUsesWorkingDirectory) {
  TempDir tmp;
  ScopedCwd cwd(tmp.path());
  EXPECT_EQ(rmkdir("rel/sub", 0700), 0);
  EXPECT_TRUE(IsDir(tmp / "rel/sub"));
}

TEST(Path, RmkdirFailures) {
  TempDir tmp;
  WriteFile(tmp / "file", "x");
  // The final path exists but is not a directory.
  EXPECT_EQ(rmkdir((tmp / "file").c_str(), 0700), -1);
  // A parent is a file.
  EXPECT_EQ(rmkdir((tmp / "file/sub").c_str(), 0700), -1);
  EXPECT_EQ(rmkdir("", 0700), -1);
  EXPECT_EQ(rmkdir(nullptr, 0700), -1);
}

TEST(Path, RmkdirRefusesARelativePathThatWouldBeCut) {
  TempDir tmp;
  ScopedCwd cwd(tmp.path());
  // 200 + 1 + 4000 characters exceed a 4096-byte path even before the working directory is put in
  // front. The first part alone is a valid name, so work done before the length check would leave
  // a directory behind.
  std::string rel = std::string(200, 'a') + "/" + std::string(4000, 'b');
  EXPECT_EQ(rmkdir(rel.c_str(), 0700), -1);
  EXPECT_EQ(NUMDIRCONTENTS(tmp.path().c_str()), 0);  // no shortened directory was made
}

// -------------------------------------------------------------- Listing

std::vector<std::string> TakeEnded(char **list) {
  std::vector<std::string> out;
  // A failed listing becomes an empty vector, so the caller's comparison fails instead of the loop
  // reading through null.
  if (list == nullptr) return out;
  int i = 0;
  // strlistfree needs the number of entries, so this walk to the closing null counts them while
  // copying. The copies must be made before the list is freed.
  for (; list[i] != nullptr; i++) out.push_back(list[i]);
  strlistfree(list, i);
  return out;
}

TEST(Path, GetDirEntNamesOfEmptyDirectory) {
  TempDir tmp;
  std::vector<std::string> names = TakeEnded(GetDirEntNames(tmp.path().c_str()));
  // Directory order is unspecified, so the names are sorted before comparing.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{".", ".."}));
}

TEST(Path, GetDirEntNames2Counts) {
  TempDir tmp;
  WriteFile(tmp / "one", "");
  WriteFile(tmp / "two", "");
  // Starts at a value no listing can give, which shows that the function wrote the count. It is
  // reset below to show that a failure writes 0 too.
  int n = -1;
  char **list = GetDirEntNames2(tmp.path().c_str(), &n);
  ASSERT_NE(list, nullptr);
  // The two files plus "." and "..". The closing null sits at index 4 and isn't counted.
  EXPECT_EQ(n, 4);
  EXPECT_EQ(list[4], nullptr);
  std::vector<std::string> names = TakeEnded(list);
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{".", "..", "one", "two"}));

  n = -1;
  EXPECT_EQ(GetDirEntNames2((tmp / "missing").c_str(), &n), nullptr);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(GetDirEntNames(nullptr), nullptr);
}

TEST(Path, DirectoryQueries) {
  TempDir tmp;
  // Holds LF, CR and LF, which FileCountLines counts as 3; the last "c" has no line end and adds
  // nothing.
  WriteFile(tmp / "plain.txt", "a\nb\r\nc");
  WriteFile(tmp / "tool", "");
  // Sets the execute bits that a file made by fopen lacks, so tool and plain.txt differ for
  // ISPATHEXECUTABLE.
  chmod((tmp / "tool").c_str(), 0750);
  ASSERT_EQ(mkdir((tmp / "sub").c_str(), 0700), 0);
  ASSERT_EQ(symlink((tmp / "sub").c_str(), (tmp / "link").c_str()), 0);

  EXPECT_EQ(ISPATHDIR((tmp / "sub").c_str()), 1);
  EXPECT_EQ(ISPATHDIR((tmp / "link").c_str()), 1);
  // Looks at the link itself, where ISPATHDIR follows it to the directory.
  EXPECT_EQ(ISLPATHDIR((tmp / "link").c_str()), 0);
  EXPECT_EQ(ISPATHDIR((tmp / "plain.txt").c_str()), 0);
  EXPECT_EQ(ISPATHDIR(""), 0);
  EXPECT_EQ(ISPATHEXECUTABLE((tmp / "tool").c_str()), 1);
  EXPECT_EQ(ISPATHEXECUTABLE((tmp / "plain.txt").c_str()), 0);
  // plain.txt, tool, sub and link; "." and ".." are left out here, though GetDirEntNames returns
  // them.
  EXPECT_EQ(NUMDIRCONTENTS(tmp.path().c_str()), 4);
  EXPECT_EQ(NUMDIRCONTENTS((tmp / "missing").c_str()), 0);
  EXPECT_EQ(DirHasSubDirs(tmp.path().c_str()), 1);
  EXPECT_EQ(DirHasSubDirs((tmp / "sub").c_str()), 0);
  EXPECT_EQ(FileCountLines((tmp / "plain.txt").c_str()), 3);  // CR LF counts twice
  EXPECT_EQ(FileCountLines((tmp / "missing").c_str()), 0);

  // The caller owns the returned string and frees it. A path that isn't a link gives null.
  char *dest = GetAllocLinkDest((tmp / "link").c_str());
  ASSERT_NE(dest, nullptr);
  EXPECT_EQ(std::string(dest), tmp / "sub");
  free(dest);
  EXPECT_EQ(GetAllocLinkDest((tmp / "sub").c_str()), nullptr);
}

TEST(Path, PathExistsFollowsLinks) {
  TempDir tmp;
  WriteFile(tmp / "file", "");
  // The link itself exists but its target doesn't, so the answer depends on whether the link is
  // followed.
  ASSERT_EQ(symlink((tmp / "gone").c_str(), (tmp / "dangling").c_str()), 0);
  EXPECT_TRUE(PathExists((tmp / "file").c_str()));
  EXPECT_TRUE(PathExists(tmp.path().c_str()));
  EXPECT_FALSE(PathExists((tmp / "dangling").c_str()));
  EXPECT_FALSE(PathExists((tmp / "missing").c_str()));
  EXPECT_FALSE(PathExists(""));
  EXPECT_FALSE(PathExists(nullptr));
}

TEST(Path, GetWorkingDir) {
  TempDir tmp;
  ScopedCwd cwd(tmp.path());
  // Compared with getcwd rather than tmp.path(), because getcwd resolves any symbolic links in the
  // temporary directory's path.
  char real[4096];
  ASSERT_NE(getcwd(real, sizeof(real)), nullptr);
  EXPECT_EQ(GetWorkingDir("/"), real);
}

TEST(Path, DataFilePathPrefersThePerUserFile) {
  TempDir local, global;
  WriteFile(local / "mine.txt", "");
  WriteFile(local / "both.txt", "");
  WriteFile(global / "both.txt", "");
  WriteFile(global / "theirs.txt", "");
  // The lookup falls back from per-user to global, but the global path comes back even if no file
  // is there, so a result doesn't prove that the file exists. An absolute name skips both
  // directories.
  const struct {
    const char *what, *name;
    std::string expect;
  } cases[] = {
      {"only per-user", "mine.txt", local / "mine.txt"},
      {"in both: the per-user one", "both.txt", local / "both.txt"},
      {"only global", "theirs.txt", global / "theirs.txt"},
      {"nowhere: the global one unchecked", "none.txt", global / "none.txt"},
      {"absolute as it is", "/no/such/file", "/no/such/file"},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(DataFilePath(local.path().c_str(), global.path().c_str(), c.name), c.expect)
        << c.what;
  }
  EXPECT_EQ(DataFilePath(local.path().c_str(), global.path().c_str(), nullptr), "");
}

TEST(Path, FileHasExtension) {
  EXPECT_EQ(FILEHASEXTENSION("a.tga"), 1);
  // A dot at the start marks a hidden file, not an extension; ".hidden.ini" counts because of its
  // second dot.
  EXPECT_EQ(FILEHASEXTENSION(".hidden"), 0);
  EXPECT_EQ(FILEHASEXTENSION(".hidden.ini"), 1);
  EXPECT_EQ(FILEHASEXTENSION("plain"), 0);
  EXPECT_EQ(FILEHASEXTENSION(""), 0);
  EXPECT_EQ(FILEHASEXTENSION(nullptr), 0);
}

// ------------------------------------------------------- Path operations

TEST(Path, GetParentDir) {
  // A trailing slash doesn't count as a level, so "/usr/share/kov2/" and "/usr/share/kov2" have
  // the same parent. A name without a slash comes back unchanged, not as "." or "".
  const struct {
    const char *in, *expect;
  } cases[] = {
      {"/usr/share/kov2", "/usr/share"},
      {"/usr/share/kov2/", "/usr/share"},
      {"/usr", "/"},
      {"/", "/"},
      {"file", "file"},
      {"a/b", "a"},
  };
  for (const auto &c : cases) EXPECT_STREQ(GetParentDir(c.in), c.expect) << c.in;
  EXPECT_EQ(GetParentDir(nullptr), nullptr);
}

TEST(Path, SimplifyPath) {
  // In "/a/b/../../.." the first two ".." remove b and a, and the third has nothing left to
  // remove, so "/" remains. A relative path can shrink to an empty string, and a doubled slash
  // inside a path is kept.
  const struct {
    const char *in, *expect;
  } cases[] = {
      {"/a/./b/", "/a/b"}, {"/a/b/../c", "/a/c"}, {"/../a", "/a"},
      {"/a/..", "/"},      {"a//b/../c", "a//c"}, {"./x/.", "x"},
      {"a/..", ""},        {"///", "/"},          {"/a/b/../../..", "/"},
  };
  for (const auto &c : cases) {
    char buf[64];
    // SimplifyPath edits its argument in place, so each literal is copied to a writable buffer
    // first. A new case must fit in 64 bytes with its terminating zero.
    strcpy(buf, c.in);
    SimplifyPath(buf);
    EXPECT_STREQ(buf, c.expect) << c.in;
  }
}

TEST(Path, StripFunctions) {
  // StripAbsolutePath keeps what follows the last separating slash and leaves a trailing one,
  // giving "lib/", while relative paths pass unchanged. StripPath only removes trailing slashes
  // and never reduces "/" to nothing.
  const struct {
    const char *in, *abs_expect, *strip_expect;
  } cases[] = {
      {"/usr/lib", "lib", "/usr/lib"},
      {"/usr/lib/", "lib/", "/usr/lib"},
      {"/", "/", "/"},
      {"rel/x//", "rel/x//", "rel/x"},
  };
  for (const auto &c : cases) {
    char buf[64];
    strcpy(buf, c.in);
    StripAbsolutePath(buf);
    EXPECT_STREQ(buf, c.abs_expect) << c.in;
    // The first call changed the buffer, so it is filled again before the second.
    strcpy(buf, c.in);
    StripPath(buf);
    EXPECT_STREQ(buf, c.strip_expect) << c.in;
  }
}

TEST(Path, ParentPaths) {
  EXPECT_EQ(COMPARE_PARENT_PATHS("/usr/share", "/usr/"), 1);
  EXPECT_EQ(COMPARE_PARENT_PATHS("/usrlocal", "/usr"), 1);  // a plain prefix test
  EXPECT_EQ(COMPARE_PARENT_PATHS("/etc", "/"), 1);
  EXPECT_EQ(COMPARE_PARENT_PATHS("/etc", "/usr"), 0);
  // A relative path never matches, even where the prefix does.
  EXPECT_EQ(COMPARE_PARENT_PATHS("usr/x", "usr"), 0);

  // Only a path strictly below the parent is shortened, and the slash after the parent goes too. A
  // path equal to the parent stays whole instead of becoming empty.
  const struct {
    const char *path, *parent, *expect;
  } cases[] = {
      {"/usr/share/kov2", "/usr/share", "kov2"},
      {"/usr/share", "/usr/share", "/usr/share"},
      {"/etc/x", "/usr", "/etc/x"},
      {"///", "////", "///"},  // the parent is cut to the buffer's length
  };
  for (const auto &c : cases) {
    char buf[64];
    strcpy(buf, c.path);
    StripParentPath(buf, c.parent);
    EXPECT_STREQ(buf, c.expect) << c.path << " " << c.parent;
  }
}

TEST(Path, ChangeDirRel) {
  TempDir tmp;
  ScopedCwd cwd(tmp.path());
  char real[4096];
  ASSERT_NE(getcwd(real, sizeof(real)), nullptr);

  // The next part is joined to the current one and simplified, so "kov2/../images" loses its first
  // two parts. If the current directory is relative or null, the real working directory comes back
  // and "x" is ignored.
  const struct {
    const char *cur, *next;
    std::string expect;
  } cases[] = {
      {"/usr/share", "kov2/../images", "/usr/share/images"},
      {"/usr/share", "/etc", "/etc"},
      {"/usr/share", ".", "/usr/share"},
      {"/usr/share", nullptr, "/usr/share"},
      {"relative", "x", real},
      {nullptr, "x", real},
  };
  for (const auto &c : cases) {
    char *r = ChangeDirRel(c.cur, c.next);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(std::string(r), c.expect);
    free(r);
  }
}

TEST(Path, CompletePath) {
  TempDir tmp;
  WriteFile(tmp / "alpha_one", "");
  WriteFile(tmp / "alpha_two", "");
  ASSERT_EQ(mkdir((tmp / "beta").c_str(), 0700), 0);
  WriteFile(tmp / "beta/only", "");

  // Status 0 means a single match was filled in, with a slash added for a directory. -3 means
  // several matches let the text grow to their common start, as "al" grows to "alpha_"; -2 means
  // several matches but nothing to add, and -1 no match.
  const struct {
    std::string typed;
    int status;
    std::string expect;
  } cases[] = {
      {tmp / "b", 0, tmp / "beta/"},         {tmp / "al", -3, tmp / "alpha_"},
      {tmp / "alpha_", -2, tmp / "alpha_"},  {tmp / "zz", -1, tmp / "zz"},
      {tmp / "beta/", 0, tmp / "beta/only"}, {tmp.path() + "/", -2, tmp.path() + "/"},
  };
  for (const auto &c : cases) {
    int status = 99;
    // The copy is handed over: afterwards only the returned pointer is freed, and the one passed
    // in must not be used again.
    char *r = CompletePath(strdup(c.typed.c_str()), &status);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(status, c.status) << c.typed;
    EXPECT_EQ(std::string(r), c.expect);
    free(r);
  }
  int status = 99;
  // Kept in a variable because a relative path gives null and leaves the string with the caller,
  // who still has to free it.
  char *rel = strdup("relative");
  EXPECT_EQ(CompletePath(rel, &status), nullptr);
  EXPECT_EQ(status, -1);
  free(rel);
}

// Answers for the overwrite callback: 0 makes CopyObject return -3 and keep the existing target,
// while 1 lets it be replaced.
int Refuse(const char *, const char *) {
  return 0;
}
int Accept(const char *, const char *) {
  return 1;
}

TEST(Path, CopyObject) {
  TempDir tmp;
  std::string src = tmp / "src", dst = tmp / "dst";
  // The length is given because a string built from the literal alone would end at the zero byte,
  // after 6 of the 12 bytes. It shows that the copy is binary.
  WriteFile(src, std::string("binary\0data\n", 12));
  EXPECT_EQ(CopyObject(dst.c_str(), src.c_str(), nullptr), 0);
  EXPECT_EQ(ReadFile(dst), std::string("binary\0data\n", 12));

  WriteFile(dst, "old");
  EXPECT_EQ(CopyObject(dst.c_str(), src.c_str(), Refuse), -3);
  EXPECT_EQ(ReadFile(dst), "old");
  EXPECT_EQ(CopyObject(dst.c_str(), src.c_str(), Accept), 0);
  EXPECT_EQ(ReadFile(dst), std::string("binary\0data\n", 12));

  // A missing source leaves the target untouched.
  WriteFile(dst, "keep");
  // The source has to be opened before the target is truncated, or the old content would be lost
  // here.
  EXPECT_EQ(CopyObject(dst.c_str(), (tmp / "missing").c_str(), nullptr), -1);
  EXPECT_EQ(ReadFile(dst), "keep");
  // Copying a file onto itself must not empty it.
  EXPECT_EQ(CopyObject(src.c_str(), src.c_str(), Accept), -1);
  EXPECT_EQ(ReadFile(src), std::string("binary\0data\n", 12));
  EXPECT_EQ(CopyObject(nullptr, src.c_str(), nullptr), -1);
}

}  // namespace
