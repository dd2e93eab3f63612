// Forked children in a state of their own.
#include "tests/support/child_run.h"

#include <grp.h>
#include <pwd.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace kovtest {

namespace {

// Runs a piece of work in a forked child and brings its text back through a pipe. The child first
// takes the asked-for state, then writes one tag character and its text; the parent reads to the
// end, waits, and sorts the outcome into ran, cannot or died. Since the tag is sent even with an
// empty answer, no text at all means that the child ended early.
constexpr char kRan = 'R';
constexpr char kCannot = 'S';

// A pipe may take only part of the text at a time, hence the loop.
void WriteAll(int fd, const std::string &text) {
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    done += static_cast<size_t>(n);
  }
}

std::string ReadAll(int fd) {
  std::string text;
  char buf[4096];
  for (;;) {
    const ssize_t n = read(fd, buf, sizeof(buf));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    text.append(buf, static_cast<size_t>(n));
  }
  return text;
}

// Takes the asked-for state: empty, or why it cannot be had.
std::string TakeState(const ChildSetup &setup, bool drop, unsigned uid, unsigned gid) {
  // Mounting comes before the change of user, since "nobody" may not mount.
  if (!setup.tmpfs_at.empty()) {
    if (unshare(CLONE_NEWNS) != 0) return std::string("no mount namespace: ") + strerror(errno);
    // Without this, a shared root would pass the new mount on to the parent's namespace.
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
      return std::string("mounts cannot be made private: ") + strerror(errno);
    if (mount("tmpfs", setup.tmpfs_at.c_str(), "tmpfs", 0, setup.tmpfs_options.c_str()) != 0)
      return std::string("no tmpfs can be mounted: ") + strerror(errno);
  }
  if (drop) {
    // The user id goes last: after giving up root, the groups could no longer be changed.
    if (setgroups(0, nullptr) != 0 || setgid(gid) != 0 || setuid(uid) != 0)
      return std::string("cannot become nobody: ") + strerror(errno);
  }
  return "";
}

}  // namespace

bool NobodyIds(unsigned *uid, unsigned *gid) {
  const passwd *pw = getpwnam("nobody");
  if (pw == nullptr) return false;
  *uid = pw->pw_uid;
  *gid = pw->pw_gid;
  return true;
}

ChildResult RunInChild(const ChildSetup &setup, const std::function<std::string()> &work) {
  ChildResult r;
  // Looked up before the fork: the child makes no name service calls.
  unsigned uid = 0, gid = 0;
  // A test not run as root keeps its own user.
  const bool drop = setup.as_nobody && geteuid() == 0;
  if (drop && !NobodyIds(&uid, &gid)) {
    r.cannot = "there is no user nobody";
    return r;
  }
  int fds[2];
  if (pipe(fds) != 0) {
    r.died = std::string("no pipe: ") + strerror(errno);
    return r;
  }
  const pid_t pid = fork();
  if (pid < 0) {
    r.died = std::string("no child: ") + strerror(errno);
    close(fds[0]);
    close(fds[1]);
    return r;
  }
  if (pid == 0) {
    close(fds[0]);
    const std::string cannot = TakeState(setup, drop, uid, gid);
    WriteAll(fds[1], cannot.empty() ? kRan + work() : kCannot + cannot);
    close(fds[1]);
    // Skips the exit handlers and buffered output copied from the parent.
    _exit(0);
  }
  // While this end stays open, ReadAll never sees the end of the text.
  close(fds[1]);
  // Read before waiting, or a long answer would fill the pipe and block both processes.
  const std::string text = ReadAll(fds[0]);
  close(fds[0]);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFSIGNALED(status)) {
    r.died = std::string("the child was killed by ") + strsignal(WTERMSIG(status));
    return r;
  }
  if (text.empty()) {
    r.died = "the child ended without an answer";
    return r;
  }
  r.ran = text[0] == kRan;
  (r.ran ? r.answer : r.cannot) = text.substr(1);
  return r;
}

}  // namespace kovtest
