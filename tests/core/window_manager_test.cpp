// The real kov2 under a real window manager (openbox, driven with wmctrl):
// closing through the manager ends the program in order and saves the
// options, a size set by the manager is saved, the window comes back at the
// same place start after start, and the manager's ping is answered.
#include <gtest/gtest.h>

// After the test framework: Xlib's None and Bool macros would break it.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <spawn.h>

#include <cstdio>
#include <memory>
#include <sstream>

#include "tests/support/kov_process.h"

using kovtest::KovProcess;
using kovtest::ReadFile;
using kovtest::RunResult;
using kovtest::RunSetup;
using kovtest::TempDir;

namespace {

using Clock = std::chrono::steady_clock;
const auto kWindowTimeout = std::chrono::seconds(30);
const auto kSettleTime = std::chrono::milliseconds(700);  // no move for this long: placed
const char *const kTitle = "Kovrane II";

// Runs a program found on PATH with the test's environment plus extra
// variables; its exit status, or -1 when it could not be started.
int RunTool(const std::vector<std::string> &words, const std::vector<std::string> &env_extra = {},
            const std::string &log = "/dev/null", pid_t *background = nullptr) {
  std::vector<std::string> envs = env_extra;
  for (char **e = environ; *e != nullptr; e++) {
    const std::string kv = *e;
    const std::string key = kv.substr(0, kv.find('=') + 1);
    bool replaced = false;
    for (const std::string &extra : env_extra) replaced = replaced || extra.rfind(key, 0) == 0;
    if (!replaced) envs.push_back(kv);
  }
  std::vector<std::string> args = words;
  std::vector<char *> argv, envp;
  for (auto &a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  for (auto &e : envs) envp.push_back(e.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  pid_t pid = -1;
  int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return -1;
  if (background != nullptr) {
    *background = pid;
    return 0;
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// openbox on the test's X server with a private configuration home, ended
// with the test.
class WindowManager {
 public:
  explicit WindowManager(Display *dpy) : dpy_(dpy) {
    RunTool({"openbox", "--sm-disable"},
            {"HOME=" + home_.path(), "XDG_CONFIG_HOME=" + (home_ / ".config")},
            home_ / "openbox.log", &pid_);
    const Atom wm_s0 = XInternAtom(dpy_, "WM_S0", False);
    const auto until = Clock::now() + std::chrono::seconds(15);
    while (pid_ > 0 && Clock::now() < until) {
      if (XGetSelectionOwner(dpy_, wm_s0) != None) {
        running_ = true;
        break;
      }
      if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
        pid_ = -1;
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  }
  ~WindowManager() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  bool running() const { return running_; }
  std::string Log() const { return ReadFile(home_ / "openbox.log"); }

 private:
  Display *dpy_;
  TempDir home_;
  pid_t pid_ = -1;
  bool running_ = false;
};

// The managed client window titled kTitle, from the manager's client list.
Window FindClient(Display *dpy) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char *data = nullptr;
  const Atom list = XInternAtom(dpy, "_NET_CLIENT_LIST", False);
  Window found = None;
  if (XGetWindowProperty(dpy, DefaultRootWindow(dpy), list, 0, 1024, False, XA_WINDOW, &type,
                         &format, &count, &after, &data) == Success &&
      data != nullptr) {
    const Window *windows = reinterpret_cast<const Window *>(data);
    for (unsigned long i = 0; i < count && found == None; i++) {
      char *name = nullptr;
      if (XFetchName(dpy, windows[i], &name) && name != nullptr) {
        if (strcmp(name, kTitle) == 0) found = windows[i];
        XFree(name);
      }
    }
  }
  if (data != nullptr) XFree(data);
  return found;
}

struct Placement {
  int x = 0, y = 0, width = 0, height = 0;  // the client window on the screen
  bool operator==(const Placement &o) const {
    return x == o.x && y == o.y && width == o.width && height == o.height;
  }
};

std::ostream &operator<<(std::ostream &os, const Placement &p) {
  return os << p.width << "x" << p.height << "+" << p.x << "+" << p.y;
}

Placement PlacementOf(Display *dpy, Window w) {
  Placement p;
  Window root = None, child = None;
  int x = 0, y = 0;
  unsigned int width = 0, height = 0, border = 0, depth = 0;
  XGetGeometry(dpy, w, &root, &x, &y, &width, &height, &border, &depth);
  XTranslateCoordinates(dpy, w, root, 0, 0, &p.x, &p.y, &child);
  p.width = static_cast<int>(width);
  p.height = static_cast<int>(height);
  return p;
}

// The client's placement once it has stopped moving.
Placement SettledPlacement(Display *dpy, Window w) {
  Placement last = PlacementOf(dpy, w);
  auto still_since = Clock::now();
  const auto until = Clock::now() + kWindowTimeout;
  while (Clock::now() < until && Clock::now() - still_since < kSettleTime) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    Placement now = PlacementOf(dpy, w);
    if (!(now == last)) {
      last = now;
      still_since = Clock::now();
    }
  }
  return last;
}

// The four numbers of the options file's LastToplevelPosition line.
std::string SavedPosition(const std::string &options) {
  std::istringstream in(options);
  std::string line;
  const std::string key = "LastToplevelPosition = ";
  while (std::getline(in, line))
    if (line.rfind(key, 0) == 0) return line.substr(key.size());
  return "";
}

std::string WindowId(Window w) {
  char id[32];
  snprintf(id, sizeof(id), "0x%lx", static_cast<unsigned long>(w));
  return id;
}

// Waits for the answer to a _NET_WM_PING of window w on the root window,
// where the manager listens for it.
bool PongSeen(Display *dpy, Window w, Clock::time_point until) {
  const Atom ping = XInternAtom(dpy, "_NET_WM_PING", False);
  while (Clock::now() < until) {
    while (XPending(dpy) > 0) {
      XEvent ev;
      XNextEvent(dpy, &ev);
      if (ev.type == ClientMessage && ev.xclient.window == DefaultRootWindow(dpy) &&
          static_cast<Atom>(ev.xclient.data.l[0]) == ping &&
          static_cast<Window>(ev.xclient.data.l[2]) == w)
        return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

enum class Do {
  Start,   // start kov2; its window appears at the place of the first start, at the saved size
  Resize,  // the manager resizes the window to kResized
  Close,   // the manager closes it: status 0, options saved with the place kept, ping answered
};

struct Step {
  const char *name;
  Do action;
};

const Placement kResized = {0, 0, 900, 700};

const Step kSteps[] = {
    {"first start", Do::Start},
    {"resize through the manager", Do::Resize},
    {"close through the manager", Do::Close},
    {"second start", Do::Start},
    {"close after the second start", Do::Close},
    {"third start", Do::Start},
    {"close after the third start", Do::Close},
    {"fourth start", Do::Start},
    {"close after the fourth start", Do::Close},
};

}  // namespace

TEST(WindowManager, StartsAndClosesKeepThePlaceAndTheSizeTheManagerGave) {
  Display *dpy = XOpenDisplay(nullptr);
  ASSERT_NE(dpy, nullptr);
  WindowManager wm(dpy);
  if (!wm.running()) {
    XCloseDisplay(dpy);
    GTEST_SKIP() << "no window manager could be started (openbox missing or failed): " << wm.Log();
  }
  XSelectInput(dpy, DefaultRootWindow(dpy), SubstructureNotifyMask);

  TempDir home;
  const RunSetup setup = kovtest::KovSetup(home, {}, true);
  const std::string options = kovtest::OptionsPath(home);

  std::unique_ptr<KovProcess> prog;
  Window w = None;
  bool placed = false;
  Placement first;                // where the first start put the window
  int width = 640, height = 480;  // the size the program should come back with
  std::string saved;              // LastToplevelPosition after the first close

  for (const Step &step : kSteps) {
    SCOPED_TRACE(step.name);
    switch (step.action) {
      case Do::Start: {
        prog = std::make_unique<KovProcess>(setup);
        const auto until = Clock::now() + kWindowTimeout;
        w = None;
        while (w == None && Clock::now() < until) {
          std::this_thread::sleep_for(std::chrono::milliseconds(100));
          w = FindClient(dpy);
        }
        ASSERT_NE(w, None) << prog->Output();
        const Placement p = SettledPlacement(dpy, w);
        if (!placed) {
          first = p;
          placed = true;
        }
        EXPECT_EQ(p.x, first.x) << "the window moved from " << first << " to " << p;
        EXPECT_EQ(p.y, first.y) << "the window moved from " << first << " to " << p;
        EXPECT_EQ(p.width, width);
        EXPECT_EQ(p.height, height);
        break;
      }
      case Do::Resize: {
        ASSERT_EQ(RunTool({"wmctrl", "-i", "-r", WindowId(w), "-e",
                           "0,-1,-1," + std::to_string(kResized.width) + "," +
                               std::to_string(kResized.height)}),
                  0);
        const Placement p = SettledPlacement(dpy, w);
        EXPECT_EQ(p.width, kResized.width);
        EXPECT_EQ(p.height, kResized.height);
        width = p.width;
        height = p.height;
        break;
      }
      case Do::Close: {
        XSync(dpy, False);
        while (XPending(dpy) > 0) {  // only answers to this close count
          XEvent ev;
          XNextEvent(dpy, &ev);
        }
        ASSERT_EQ(RunTool({"wmctrl", "-i", "-c", WindowId(w)}), 0);
        EXPECT_TRUE(PongSeen(dpy, w, Clock::now() + kWindowTimeout))
            << "the manager's ping went unanswered";
        RunResult r = prog->Wait();
        EXPECT_TRUE(r.exited && r.status == 0) << r.out << r.err;
        const std::string position = SavedPosition(ReadFile(options));
        ASSERT_NE(position, "") << "no options saved";
        std::istringstream numbers(position);
        int sx = 0, sy = 0, sw = 0, sh = 0;
        numbers >> sx >> sy >> sw >> sh;
        EXPECT_EQ(sw, width) << position;
        EXPECT_EQ(sh, height) << position;
        if (saved.empty()) saved = position;
        EXPECT_EQ(position, saved) << "the saved place changed";
        prog.reset();
        break;
      }
    }
    if (HasFatalFailure()) break;
  }
  XCloseDisplay(dpy);
}
