// End to end: the real program opens its window on the test's X server, runs
// its main loop through GWManage, and ends in order when the window manager
// asks to close the window (sent from a second X client) or on SIGINT.
#include <gtest/gtest.h>

// After the test framework: Xlib's None and Bool macros would break it.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char **environ;

namespace {

using Clock = std::chrono::steady_clock;
const auto kStartTimeout = std::chrono::seconds(60);
const auto kExitTimeout = std::chrono::seconds(60);

std::string ReadFile(const std::string &path) {
  std::ifstream in(path);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Runs the program with extra words; its HOME is a fresh directory and its
// global data the repository's data/.
struct Program {
  pid_t pid = -1;
  std::string home;

  bool Start(const std::vector<std::string> &words) {
    char tmpl[] = "/tmp/kov2-home-XXXXXX";
    if (mkdtemp(tmpl) == nullptr) return false;
    home = tmpl;

    std::vector<std::string> env_strings;
    for (char **e = environ; *e != nullptr; e++) {
      if (strncmp(*e, "HOME=", 5) == 0 || strncmp(*e, "KOV2_DATA=", 10) == 0) continue;
      env_strings.push_back(*e);
    }
    env_strings.push_back("HOME=" + home);
    env_strings.push_back(std::string("KOV2_DATA=") + KOV_SOURCE_DIR + "/data");
    env_strings.push_back("ALSOFT_DRIVERS=null");

    std::vector<std::string> argv_strings = {KOV_BINARY};
    argv_strings.insert(argv_strings.end(), words.begin(), words.end());
    std::vector<char *> argv, envp;
    for (std::string &s : argv_strings) argv.push_back(&s[0]);
    argv.push_back(nullptr);
    for (std::string &s : env_strings) envp.push_back(&s[0]);
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, (home + "/stdout.txt").c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, (home + "/stderr.txt").c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int rc = posix_spawn(&pid, KOV_BINARY, &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0;
  }

  // Exit status, or -1 when the program did not end in time (it is then killed).
  int Wait() {
    const auto end = Clock::now() + kExitTimeout;
    int status = 0;
    while (Clock::now() < end) {
      pid_t r = waitpid(pid, &status, WNOHANG);
      if (r == pid) {
        pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    pid = -1;
    return -1;
  }

  std::string Output() { return ReadFile(home + "/stdout.txt") + ReadFile(home + "/stderr.txt"); }

  ~Program() {
    if (pid > 0) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
    if (!home.empty()) std::system(("rm -rf '" + home + "'").c_str());
  }
};

// The program's mapped top-level window, found by its title.
Window FindWindow(Display *dpy, const char *title) {
  Window root = DefaultRootWindow(dpy), parent, *children = nullptr;
  unsigned int n = 0;
  Window found = None;
  if (!XQueryTree(dpy, root, &root, &parent, &children, &n)) return None;
  for (unsigned int i = 0; i < n && found == None; i++) {
    char *name = nullptr;
    if (XFetchName(dpy, children[i], &name) && name != nullptr) {
      XWindowAttributes a;
      if (strcmp(name, title) == 0 && XGetWindowAttributes(dpy, children[i], &a) &&
          a.map_state == IsViewable)
        found = children[i];
      XFree(name);
    }
  }
  if (children) XFree(children);
  return found;
}

Window WaitForWindow(Display *dpy, const char *title) {
  const auto end = Clock::now() + kStartTimeout;
  while (Clock::now() < end) {
    Window w = FindWindow(dpy, title);
    if (w != None) return w;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return None;
}

// Pings the window the way a window manager does and waits for the answer on
// the root window: once it comes, the program's main loop is running.
bool AnswersPing(Display *wm, Window w) {
  Window root = DefaultRootWindow(wm);
  XSelectInput(wm, root, SubstructureNotifyMask);
  const Atom ping = XInternAtom(wm, "_NET_WM_PING", False);
  XEvent ev{};
  ev.type = ClientMessage;
  ev.xclient.window = w;
  ev.xclient.message_type = XInternAtom(wm, "WM_PROTOCOLS", False);
  ev.xclient.format = 32;
  ev.xclient.data.l[0] = static_cast<long>(ping);
  ev.xclient.data.l[1] = 777;
  ev.xclient.data.l[2] = static_cast<long>(w);
  XSendEvent(wm, w, False, NoEventMask, &ev);
  XFlush(wm);
  bool answered = false;
  const auto end = Clock::now() + kStartTimeout;
  while (!answered && Clock::now() < end) {
    while (!answered && XPending(wm) > 0) {
      XEvent reply;
      XNextEvent(wm, &reply);
      answered = reply.type == ClientMessage && reply.xclient.window == root &&
                 static_cast<Atom>(reply.xclient.data.l[0]) == ping &&
                 reply.xclient.data.l[1] == 777 &&
                 static_cast<Window>(reply.xclient.data.l[2]) == w;
    }
    if (!answered) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  XSelectInput(wm, root, NoEventMask);
  return answered;
}

bool AutoRepeatOn(Display *dpy) {
  XKeyboardState ks;
  XGetKeyboardControl(dpy, &ks);
  return ks.global_auto_repeat == AutoRepeatModeOn;
}

bool ProgramRuns() {
  std::string cmd = std::string(KOV_BINARY) + " --help 2>/dev/null";
  FILE *p = popen(cmd.c_str(), "r");
  if (p == nullptr) return false;
  char buf[64] = {};
  size_t n = fread(buf, 1, sizeof(buf) - 1, p);
  pclose(p);
  return n > 0 && strncmp(buf, "Usage: kov2", 11) == 0;
}

enum class Ending { DeleteWindow, NetCloseWindow, Interrupt };

struct RunCase {
  const char *name;
  std::vector<std::string> words;
  Ending ending;
};

const RunCase kRunCases[] = {
    {"WindowManagerDeleteWindow", {}, Ending::DeleteWindow},
    {"WindowManagerNetCloseWindow", {}, Ending::NetCloseWindow},
    {"Interrupt", {}, Ending::Interrupt},
    {"NoKeyRepeatLeavesAutoRepeatOnAfterExit", {"--no-keyrepeat"}, Ending::DeleteWindow},
};

class Kov2Run : public ::testing::TestWithParam<RunCase> {};

TEST_P(Kov2Run, OpensItsWindowAndEndsInOrder) {
  if (!ProgramRuns()) GTEST_SKIP() << "kov2 does not run yet";
  const RunCase &c = GetParam();
  Display *wm = XOpenDisplay(nullptr);  // plays the window manager
  ASSERT_NE(wm, nullptr);

  Program prog;
  ASSERT_TRUE(prog.Start(c.words));
  Window w = WaitForWindow(wm, "Kovrane II");
  ASSERT_NE(w, None) << prog.Output();

  // The window layer announced the close protocol the window manager uses.
  Atom *protocols = nullptr;
  int count = 0;
  bool has_delete = false;
  const Atom wm_delete = XInternAtom(wm, "WM_DELETE_WINDOW", False);
  if (XGetWMProtocols(wm, w, &protocols, &count)) {
    for (int i = 0; i < count; i++) has_delete = has_delete || protocols[i] == wm_delete;
    XFree(protocols);
  }
  EXPECT_TRUE(has_delete);
  ASSERT_TRUE(AnswersPing(wm, w)) << prog.Output();
  if (std::find(c.words.begin(), c.words.end(), "--no-keyrepeat") != c.words.end()) {
    EXPECT_FALSE(AutoRepeatOn(wm)) << "the program runs with auto-repeat off";
  }

  if (c.ending == Ending::Interrupt) {
    kill(prog.pid, SIGINT);
  } else {
    XEvent ev{};
    ev.type = ClientMessage;
    ev.xclient.window = w;
    ev.xclient.format = 32;
    if (c.ending == Ending::DeleteWindow) {
      ev.xclient.message_type = XInternAtom(wm, "WM_PROTOCOLS", False);
      ev.xclient.data.l[0] = static_cast<long>(wm_delete);
    } else {
      ev.xclient.message_type = XInternAtom(wm, "_NET_CLOSE_WINDOW", False);
      ev.xclient.data.l[0] = CurrentTime;
    }
    ev.xclient.data.l[1] = CurrentTime;
    XSendEvent(wm, w, False, NoEventMask, &ev);
    XSync(wm, False);
  }

  EXPECT_EQ(prog.Wait(), 0) << prog.Output();

  // Shut-down saved the options file and took the window away.
  const std::string options = prog.home + "/.config/kov2/kov2.ini";
  struct stat st {};
  ASSERT_EQ(stat(options.c_str(), &st), 0) << prog.Output();
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(ReadFile(options).rfind("# Kovrane II - Options\n", 0), 0u);
  XSync(wm, False);
  EXPECT_EQ(FindWindow(wm, "Kovrane II"), None);
  EXPECT_TRUE(AutoRepeatOn(wm)) << "auto-repeat is a server setting and is left on";
  XCloseDisplay(wm);
}

INSTANTIATE_TEST_SUITE_P(Endings, Kov2Run, ::testing::ValuesIn(kRunCases),
                         [](const auto &info) { return std::string(info.param.name); });

}  // namespace
