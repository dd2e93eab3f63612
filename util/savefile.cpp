// Whole-file saves written aside and renamed into place.
#include "util/savefile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "util/path.h"

namespace {

constexpr mode_t kUserFileMode = S_IRUSR | S_IWUSR;  // 0600
constexpr int kMaxLinks = 40;                        // as the kernel's own limit

// Writes size bytes of data at offset, retrying short writes.
bool WriteAllAt(int fd, const char *data, size_t size, off_t offset) {
  size_t done = 0;
  while (done < size) {
    const ssize_t n = pwrite(fd, data + done, size - done, offset + static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = EIO;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

void SetMode(int fd, const char *path) {
  if (fchmod(fd, kUserFileMode) != 0)
    fprintf(stderr, "%s: Warning: Unable to set permissions.\n", path);
}

// Ends a write on fd: synced and closed. False (errno set) when either fails.
bool Finish(int fd, bool ok) {
  ok = ok && fsync(fd) == 0;
  const int err = errno;
  if (close(fd) != 0 && ok) return false;
  errno = err;
  return ok;
}

// The folder refuses a new file (no write permission, a read-only file
// system, a name with no room for the temporary suffix): only then is the
// file written over in place. Any other failure (a full disk, a quota) fails
// the save and leaves the file alone.
bool FolderRefusesNewFile(int err) {
  return err == EACCES || err == EPERM || err == EROFS || err == ENAMETOOLONG;
}

// 1 when the folder refuses a file beside the target, else 0 or -1 as the
// save.
int WriteAside(const char *path, const std::string &target, const char *data, size_t size) {
  std::string tmp = target + ".XXXXXX";
  const int fd = mkstemp(tmp.data());
  if (fd < 0) return FolderRefusesNewFile(errno) ? 1 : -1;
  SetMode(fd, path);
  bool ok = Finish(fd, WriteAllAt(fd, data, size, 0));
  if (ok) ok = rename(tmp.c_str(), target.c_str()) == 0;
  if (ok) return 0;
  const int err = errno;
  unlink(tmp.c_str());
  errno = err;
  return -1;
}

// Opens the target for writing in place; *made tells that it did not exist.
// Never waits on a pipe in the way.
int OpenInPlace(const std::string &target, bool *made) {
  *made = false;
  int fd = open(target.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0 && errno == ENOENT) {
    fd = open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kUserFileMode);
    *made = fd >= 0;
  }
  return fd;
}

// The target written over in place, never left cut: what goes beyond the old
// length is written first, and when there is no room for it the file is cut
// back to its old length with the old text untouched. The rest then only
// overwrites what the file already holds, and the file is cut to the new
// length last.
int WriteInPlace(const char *path, const std::string &target, const char *data, size_t size) {
  bool made = false;
  const int fd = OpenInPlace(target, &made);
  if (fd < 0) return -1;
  struct stat st;
  bool ok = fstat(fd, &st) == 0;
  if (ok && !S_ISREG(st.st_mode)) {
    errno = EINVAL;
    ok = false;
  }
  const size_t old_size = ok ? static_cast<size_t>(st.st_size) : 0;
  if (ok && size > old_size &&
      !WriteAllAt(fd, data + old_size, size - old_size, static_cast<off_t>(old_size))) {
    const int err = errno;
    // Back to the old length; the old text itself was never touched.
    const int cut = ftruncate(fd, static_cast<off_t>(old_size));
    (void)cut;
    close(fd);
    if (made) unlink(target.c_str());
    errno = err;
    return -1;
  }
  if (ok) SetMode(fd, path);
  ok = ok && WriteAllAt(fd, data, size < old_size ? size : old_size, 0) &&
       ftruncate(fd, static_cast<off_t>(size)) == 0;
  return Finish(fd, ok) ? 0 : -1;
}

}  // namespace

std::string SaveFileTarget(const char *path) {
  std::string target = path != nullptr ? path : "";
  for (int i = 0; i < kMaxLinks; i++) {
    char *link = GetAllocLinkDest(target.c_str());
    if (link == nullptr) break;
    // A relative link is taken from the folder the link is in.
    target = target.find('/') == std::string::npos
                 ? std::string(link)
                 : std::string(PrefixPaths(GetParentDir(target.c_str()), link));
    free(link);
  }
  return target;
}

int SaveFileAside(const char *path, const char *data, size_t size, int *err) {
  if (path == nullptr || *path == '\0' || (data == nullptr && size > 0)) {
    if (err != nullptr) *err = EINVAL;
    return -1;
  }
  const std::string target = SaveFileTarget(path);
  int r = WriteAside(path, target, data, size);
  if (r == 1) r = WriteInPlace(path, target, data, size);
  if (r != 0 && err != nullptr) *err = errno != 0 ? errno : EIO;
  return r == 0 ? 0 : -1;
}
