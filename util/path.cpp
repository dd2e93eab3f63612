// Paths and directories.
#include "util/path.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "util/fio.h"
#include "util/strings.h"

namespace {

// Static result buffers hold KOVPathMax characters and a terminator.
constexpr size_t kPathBufSize = KOVPathMax + 1;
// Size of the buffer for a symbolic link's target.
constexpr size_t kLinkBufSize = 4352;
// Bytes copied per read by CopyObject.
constexpr size_t kCopyChunk = 8192;

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

// Copies src into a static result buffer, cut at KOVPathMax characters.
char *StoreCut(char *buf, const std::string &src) {
  // A source of 5000 characters is cut to 4095, and the terminator then lands in the last of the
  // 4096 bytes.
  size_t len = src.size() < KOVPathMax ? src.size() : KOVPathMax;
  memcpy(buf, src.data(), len);
  buf[len] = '\0';
  return buf;
}

bool IsDotEntry(const char *name) {
  return strcmp(name, ".") == 0 || strcmp(name, "..") == 0;
}

// Length of path without its trailing slashes, never less than 1 for a
// non-empty path (the first character stays).
size_t LenWithoutTrailingSlashes(const char *path) {
  // "/usr//" gives 4 and "//" gives 1, so the root keeps its slash; an empty path gives 0.
  size_t len = strlen(path);
  while (len > 1 && path[len - 1] == '/') len--;
  return len;
}

// Directory entries other than "." and "..", in the directory's order.
bool ListEntries(const char *dir, std::vector<std::string> *names) {
  // False means the directory could not be opened; an empty one gives true and adds no names.
  DIR *d = opendir(dir);
  if (d == nullptr) return false;
  for (struct dirent *de; (de = readdir(d)) != nullptr;) {
    if (!IsDotEntry(de->d_name)) names->push_back(de->d_name);
  }
  closedir(d);
  return true;
}

// stat follows symbolic links, so a link to a directory counts as one.
bool StatIsDir(const std::string &path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

// Leading blanks and tabs are passed over, so "  /tmp" counts as absolute. Null gives 0.
int ISPATHABSOLUTE(const char *path) {
  if (path == nullptr) return 0;
  while (IsBlank(*path)) path++;
  return *path == '/' ? 1 : 0;
}

char *PrefixPaths(const char *parent, const char *child) {
  static char buf[kPathBufSize];
  static char root[2];
  // The parent == child test compares pointers, not text. This case answers from its own small
  // buffer, filled anew on each call because the caller gets it writable.
  if (parent == nullptr || child == nullptr || parent == child) {
    root[0] = '/';
    root[1] = '\0';
    return root;
  }
  // Build in a temporary first: the arguments may be this buffer itself.
  std::string joined;
  // A child that starts with a slash replaces the parent altogether. Otherwise one slash is put
  // between them unless the parent ends in one: "/a" and "b" give "/a/b", as do "/a/" and "b".
  if (*child == '/') {
    joined = child;
  } else {
    joined = parent;
    if (!joined.empty() && joined.back() != '/') joined += '/';
    joined += child;
  }
  if (joined.empty()) joined = "/";
  return StoreCut(buf, joined);
}

char *PathSubHome(const char *path) {
  static char buf[kPathBufSize];
  if (path == nullptr || *path == '\0') return nullptr;
  std::string result;
  // Just the first character is replaced and the rest is appended as it stands: with HOME set to
  // "/home/u", "~/x" becomes "/home/u/x".
  if (*path == '~') {
    const char *home = getenv("HOME");
    result = home != nullptr ? home : "/";
    result += path + 1;
  } else {
    result = path;
  }
  return StoreCut(buf, result);
}

// Returns 0 when a directory stands at the path in the end, -3 when the path cannot be copied and
// -1 for other failures. Directories made before a failure stay.
int rmkdir(const char *path, mode_t m) {
  if (path == nullptr || *path == '\0') return -1;

  // Only a leading "/" makes the path absolute to the file system.
  std::string full;
  if (*path == '/') {
    full = path;
  } else {
    const std::string cwd = GetWorkingDir("");
    if (cwd.empty()) return -1;
    // A joined path that would be cut must not create a shortened directory.
    if (cwd.size() + 1 + strlen(path) > KOVPathMax) return -1;
    full = PrefixPaths(cwd.c_str(), path);
  }

  char *copy = strdup(full.c_str());
  if (copy == nullptr) return -3;

  // Create every missing component in turn, the whole path last.
  size_t len = strlen(copy);
  // Each slash is turned into a terminator for a moment, so "/a/b" tries "/a" and then, at i ==
  // len, "/a/b". Starting at 1 keeps a leading slash from being cut to an empty name.
  for (size_t i = 1; i <= len; i++) {
    if (i < len && copy[i] != '/') continue;
    char saved = copy[i];
    copy[i] = '\0';
    struct stat st;
    // EEXIST is no failure, since another process may make the directory between stat and mkdir. A
    // plain file also passes here because stat finds it; the check after the loop catches one at
    // the final path.
    if (stat(copy, &st) != 0 && mkdir(copy, m) != 0 && errno != EEXIST) {
      free(copy);
      return -1;
    }
    copy[i] = saved;
  }

  // Something other than a directory at the final path is a failure.
  struct stat st;
  int result = (stat(copy, &st) == 0 && S_ISDIR(st.st_mode)) ? 0 : -1;
  free(copy);
  return result;
}

// The list ends with a null pointer, includes "." and "..", and belongs to the caller. Null means
// the directory could not be opened or memory ran out, and the total is then 0.
char **GetDirEntNames2(const char *parent, int *total) {
  if (total != nullptr) *total = 0;
  if (parent == nullptr) return nullptr;
  DIR *d = opendir(parent);
  if (d == nullptr) return nullptr;

  int count = 0;
  char **list = nullptr;
  bool failed = false;
  for (struct dirent *de; !failed && (de = readdir(d)) != nullptr;) {
    // The result goes to a second pointer so that the old list can still be freed when realloc
    // fails.
    char **grown = static_cast<char **>(realloc(list, sizeof(char *) * (count + 1)));
    if (grown == nullptr) {
      failed = true;
      break;
    }
    list = grown;
    // count rises only once the copy exists, so on failure it covers just the entries that
    // strlistfree has to free.
    if ((list[count] = strdup(de->d_name)) == nullptr)
      failed = true;
    else
      count++;
  }
  closedir(d);

  // Makes room for the closing null pointer. For a list that is still null, realloc acts as
  // malloc.
  char **ended =
      failed ? nullptr : static_cast<char **>(realloc(list, sizeof(char *) * (count + 1)));
  if (ended == nullptr) {
    strlistfree(list, count);
    return nullptr;
  }
  ended[count] = nullptr;
  if (total != nullptr) *total = count;
  return ended;
}

char **GetDirEntNames(const char *parent) {
  return GetDirEntNames2(parent, nullptr);
}

bool PathExists(const char *path) {
  struct stat st;
  return path != nullptr && stat(path, &st) == 0;
}

// The fallback is turned into a std::string, so it must not be null.
std::string GetWorkingDir(const char *fallback) {
  std::vector<char> buf(PATH_MAX + 1);
  if (getcwd(buf.data(), buf.size()) == nullptr) return fallback;
  return buf.data();
}

std::string DataFilePath(const char *local_dir, const char *global_dir, const char *name) {
  if (name == nullptr) return "";
  if (ISPATHABSOLUTE(name)) return name;
  // This points into the static buffer of PrefixPaths. Returning it copies the text into a
  // std::string, and the second PrefixPaths call is made only once this result is no longer
  // needed.
  const char *local = PrefixPaths(local_dir, name);
  if (PathExists(local)) return local;
  return PrefixPaths(global_dir, name);
}

int ISPATHDIR(const char *path) {
  if (path == nullptr || *path == '\0') return 0;
  struct stat st;
  return (stat(path, &st) == 0 && S_ISDIR(st.st_mode)) ? 1 : 0;
}

// lstat looks at the link itself, so a symbolic link to a directory gives 0 here but 1 from
// ISPATHDIR.
int ISLPATHDIR(const char *path) {
  if (path == nullptr || *path == '\0') return 0;
  struct stat st;
  return (lstat(path, &st) == 0 && S_ISDIR(st.st_mode)) ? 1 : 0;
}

// Tests whether the owner, group or others bit is set, not whether this process may run the file.
// A directory with such a bit gives 1 too.
int ISPATHEXECUTABLE(const char *path) {
  if (path == nullptr || *path == '\0') return 0;
  struct stat st;
  if (stat(path, &st) != 0) return 0;
  return (st.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)) ? 1 : 0;
}

int FILEHASEXTENSION(const char *filename) {
  if (filename == nullptr || *filename == '\0') return 0;
  // The search starts at the second character, so ".profile" gives 0 and "a.txt" gives 1.
  return strchr(filename + 1, '.') != nullptr ? 1 : 0;
}

// A directory that cannot be opened gives 0, the same as an empty one.
int NUMDIRCONTENTS(const char *path) {
  if (path == nullptr) return 0;
  std::vector<std::string> names;
  if (!ListEntries(path, &names)) return 0;
  return static_cast<int>(names.size());
}

int DirHasSubDirs(const char *path) {
  if (path == nullptr) return 0;
  std::vector<std::string> names;
  if (!ListEntries(path, &names)) return 0;
  for (const std::string &name : names) {
    if (StatIsDir(PrefixPaths(path, name.c_str()))) return 1;
  }
  return 0;
}

int FileCountLines(const char *filename) {
  FILE *fp = FOpen(filename, "rb");
  if (fp == nullptr) return 0;
  int lines = 0;
  for (int c; (c = fgetc(fp)) != EOF;) {
    // Line end characters are counted, not lines of text: "a\nb" gives 1, as the last line has no
    // end.
    if (c == '\n' || c == '\r') lines++;
  }
  FClose(fp);
  return lines;
}

// Compares text only, without asking the file system. The parent's trailing slashes are left out,
// so "/usr/" compares 4 characters, and "/" compares none and matches every absolute path.
int COMPARE_PARENT_PATHS(const char *path, const char *parent) {
  if (!ISPATHABSOLUTE(path) || !ISPATHABSOLUTE(parent)) return 0;
  size_t plen = strlen(parent);
  while (plen > 0 && parent[plen - 1] == '/') plen--;
  return strncmp(path, parent, plen) == 0 ? 1 : 0;
}

void StripParentPath(char *path, const char *parent) {
  if (!COMPARE_PARENT_PATHS(path, parent)) return;
  size_t room = strlen(path);  // the caller's buffer holds at least this much
  substr(path, parent, "");
  // Leading slashes go, so what remains is relative. memmove is needed because source and
  // destination overlap.
  size_t lead = strspn(path, "/");
  memmove(path, path + lead, strlen(path + lead) + 1);
  // Nothing is left, so the parent itself becomes the result, cut to the length path came with:
  // path "/" with parent "//" has room for 1 character and ends as "/".
  if (*path == '\0') {
    size_t len = strlen(parent);
    if (len > room) len = room;
    memcpy(path, parent, len);
    path[len] = '\0';
  }
}

void StripAbsolutePath(char *path) {
  if (!ISPATHABSOLUTE(path)) return;
  // For "/usr/lib/" end is 8 and start becomes 5, so "lib/" moves to the front, its trailing slash
  // included. A path of slashes alone brings end to 0 and becomes "/".
  size_t end = strlen(path);
  while (end > 0 && path[end - 1] == '/') end--;  // the last component ends here
  size_t start = end;
  while (start > 0 && path[start - 1] != '/') start--;
  memmove(path, path + start, strlen(path + start) + 1);
  if (end == 0 || start == end) strcpy(path, "/");
}

void StripPath(char *path) {
  if (path == nullptr || *path == '\0') return;
  path[LenWithoutTrailingSlashes(path)] = '\0';
}

char *GetParentDir(const char *path) {
  static char buf[kPathBufSize];
  if (path == nullptr) return nullptr;
  std::string p(path, *path != '\0' ? LenWithoutTrailingSlashes(path) : 0);
  size_t slash = p.rfind('/');
  if (slash != std::string::npos) {
    // Cut at the start of the slash run before the last component.
    while (slash > 0 && p[slash - 1] == '/') slash--;
    // "/a/b/" is trimmed to "/a/b" and cut to "/a"; "/a" has its slash at 0 and keeps that one
    // character. A name without a slash is returned whole.
    p.resize(slash == 0 ? 1 : slash);
  }
  return StoreCut(buf, p);
}

// Works in place on the text alone and resolves no symbolic links. "/a/./b/../c/" keeps "a/",
// skips ".", adds and drops "b/", adds "c/" and ends as "/a/c". A ".." with nothing kept before it
// vanishes, so "/../x" gives "/x".
void SimplifyPath(char *path) {
  if (path == nullptr || *path == '\0') return;
  size_t lead = strspn(path, "/");
  // Kept components, each with the slashes that follow it.
  std::vector<std::string> kept;
  const char *p = path + lead;
  while (*p != '\0') {
    size_t nlen = strcspn(p, "/");
    size_t slen = strspn(p + nlen, "/");
    std::string name(p, nlen);
    if (name == "..") {
      if (!kept.empty()) kept.pop_back();
    } else if (name != ".") {
      kept.emplace_back(p, nlen + slen);
    }
    p += nlen + slen;
  }
  std::string out(path, lead);
  for (const std::string &k : kept) out += k;
  while (out.size() > 1 && out.back() == '/') out.pop_back();
  if (out.empty() && lead > 0) out = "/";
  memcpy(path, out.c_str(), out.size() + 1);  // never longer than the input
}

// The result is a heap copy that the caller frees. A null cpath gives the working directory.
char *ChangeDirRel(const char *cpath, const char *npath) {
  if (cpath == nullptr || (!ISPATHABSOLUTE(cpath) && npath != nullptr)) {
    const std::string cwd = GetWorkingDir("");
    if (cwd.empty()) return nullptr;
    return strdup(cwd.c_str());
  }
  if (npath == nullptr || strcmp(npath, ".") == 0) return strdup(cpath);
  if (ISPATHABSOLUTE(npath)) return strdup(npath);
  // PrefixPaths returns its static buffer, so a copy is taken to be edited and handed out: "/a/b"
  // with "../c" ends as "/a/c". SimplifyPath accepts null, so a failed copy comes back as null.
  char *joined = strdup(PrefixPaths(cpath, npath));
  SimplifyPath(joined);
  return joined;
}

// The target is returned as the link stores it, a relative one unresolved, in memory the caller
// frees. Null also means that path is no link, which is how SaveFileTarget ends its loop.
char *GetAllocLinkDest(const char *path) {
  if (path == nullptr || *path == '\0') return nullptr;
  struct stat st;
  if (lstat(path, &st) != 0 || !S_ISLNK(st.st_mode)) return nullptr;
  char *buf = static_cast<char *>(malloc(kLinkBufSize));
  if (buf == nullptr) return nullptr;
  // readlink writes no terminator, so one byte is held back for it.
  ssize_t len = readlink(path, buf, kLinkBufSize - 1);
  if (len < 0) {
    free(buf);
    return nullptr;
  }
  buf[len] = '\0';
  return buf;
}

// Replaces the heap path with completed text (a directory gets a trailing
// slash); returns the new heap path, or the old one when memory runs out.
static char *ReplacePath(char *path, const std::string &dir, const std::string &name) {
  std::string full = dir + name;
  if (StatIsDir(full)) full += '/';
  char *np = strdup(full.c_str());
  if (np == nullptr) return path;
  // The old path is freed only once its replacement exists, so the caller always holds a valid
  // string.
  free(path);
  return np;
}

// path must be a heap string: it may be freed, so the caller goes on with the returned pointer.
// Null is returned only for a null or relative path, which is not freed. Status is 0 for a single
// completion, -3 for an extension shared by several matches, -2 when nothing can be added and -1
// when nothing matches or the directory cannot be read.
char *CompletePath(char *path, int *status) {
  int dummy;
  if (status == nullptr) status = &dummy;
  *status = -1;
  if (path == nullptr || !ISPATHABSOLUTE(path)) return nullptr;

  // The absolute test proves that there is a slash. "/usr/lo" splits into "/usr/" and "lo"; dir
  // keeps its slash, so names are appended directly.
  const char *slash = strrchr(path, '/');
  std::string dir(path, static_cast<size_t>(slash - path) + 1);
  std::string typed(slash + 1);

  std::vector<std::string> names;
  if (!ListEntries(dir.c_str(), &names)) return path;

  // With nothing typed after the slash, only a directory with exactly one entry can be completed.
  if (typed.empty()) {
    if (names.size() != 1) {
      *status = -2;
      return path;
    }
    *status = 0;
    return ReplacePath(path, dir, names[0]);
  }

  std::vector<std::string> matches;
  for (const std::string &n : names) {
    if (n.compare(0, typed.size(), typed) == 0) matches.push_back(n);
  }
  if (matches.empty()) return path;
  if (matches.size() == 1) {
    *status = 0;
    return ReplacePath(path, dir, matches[0]);
  }

  // Several matches: extend to their common beginning when it adds anything.
  std::string common = matches[0];
  // Each name shortens the common part: with "lo" typed, "local" and "lock" leave "loc". That is
  // longer than the 2 characters typed, so the path is extended and the status is -3.
  for (const std::string &m : matches) {
    size_t i = 0;
    while (i < common.size() && i < m.size() && common[i] == m[i]) i++;
    common.resize(i);
  }
  if (common.size() <= typed.size()) {
    *status = -2;
    return path;
  }
  char *np = strdup((dir + common).c_str());
  if (np == nullptr) {
    *status = -2;
    return path;
  }
  free(path);
  *status = -3;
  return np;
}

// Returns 0 when copied, -3 when the callback declines by returning 0 and -1 otherwise. The
// callback is asked only when the target exists.
int CopyObject(const char *target, const char *source,
               int (*comferm_func)(const char *, const char *)) {
  if (target == nullptr || *target == '\0' || source == nullptr || *source == '\0') return -1;

  struct stat tst;
  bool target_exists = stat(target, &tst) == 0;
  if (target_exists) {
    // Copying a file onto itself would truncate it before reading it.
    struct stat sst;
    // Equal device and inode numbers mean the same file, even when it is reached by two names or
    // through a link.
    if (stat(source, &sst) == 0 && sst.st_dev == tst.st_dev && sst.st_ino == tst.st_ino) return -1;
    if (comferm_func != nullptr && !comferm_func(target, source)) return -3;
  }

  // The source is opened first, so a source that cannot be opened leaves the target untouched.
  FILE *in = FOpen(source, "rb");
  if (in == nullptr) return -1;
  FILE *out = FOpen(target, "wb");
  if (out == nullptr) {
    FClose(in);
    return -1;
  }
  char chunk[kCopyChunk];
  bool ok = true;
  for (size_t n; (n = fread(chunk, 1, sizeof(chunk), in)) > 0;) {
    if (fwrite(chunk, 1, n, out) != n) {
      ok = false;
      break;
    }
  }
  // fread gives 0 both at the end and on an error; only ferror tells them apart.
  if (ferror(in)) ok = false;
  FClose(in);
  // Buffered bytes may be written only at the close, so a failure there fails the copy as well.
  if (FClose(out) != 0) ok = false;
  return ok ? 0 : -1;
}
