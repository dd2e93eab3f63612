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

bool WriteAll(int fd, const char *data, size_t size) {
  size_t done = 0;
  while (done < size) {
    const ssize_t n = write(fd, data + done, size - done);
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

// 1 when no file could be made beside the target, else 0 or -1 as the save.
int WriteAside(const char *path, const std::string &target, const char *data, size_t size) {
  std::string tmp = target + ".XXXXXX";
  const int fd = mkstemp(tmp.data());
  if (fd < 0) return 1;
  SetMode(fd, path);
  bool ok = Finish(fd, WriteAll(fd, data, size));
  if (ok) ok = rename(tmp.c_str(), target.c_str()) == 0;
  if (ok) return 0;
  const int err = errno;
  unlink(tmp.c_str());
  errno = err;
  return -1;
}

// The old contents are overwritten first and cut only at the end, so a full
// disk fails before the file shrinks.
int WriteInPlace(const char *path, const std::string &target, const char *data, size_t size) {
  const int fd = open(target.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, kUserFileMode);
  if (fd < 0) return -1;
  SetMode(fd, path);
  const bool ok = WriteAll(fd, data, size) && ftruncate(fd, static_cast<off_t>(size)) == 0;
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
