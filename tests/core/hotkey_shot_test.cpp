// End to end: Ctrl+c pressed in the running program writes the next free
// kov<n>.tga of its working directory, a 32-bit Targa file of its window.
#include <gtest/gtest.h>

// After the test framework: Xlib's None and Bool macros would break it.
#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <optional>
#include <string>
#include <thread>

#include "periphery_fixture.h"
#include "util/tga.h"
#include "tests/support/x_windows.h"

namespace periphery {
namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kWait = std::chrono::seconds(60);

// The program run in a directory of its own, with a fresh HOME; asked to
// quit (SIGINT) at the end of the test.
struct Program {
  TempDir home, cwd;
  std::optional<kovtest::KovProcess> proc;

  void Start() {
    kovtest::RunSetup setup = kovtest::KovSetup(home, {}, true);
    setup.cwd = cwd.path();
    setup.timeout_ms = static_cast<int>(std::chrono::milliseconds(kWait).count());
    proc.emplace(setup);
  }

  std::string Output() const { return proc ? proc->Output() : std::string(); }

  ~Program() {
    if (!proc) return;
    proc->Signal(SIGINT);
    proc->Wait();
  }
};

void SendKey(::Display *dpy, Window w, KeySym sym, bool press, unsigned int state) {
  XEvent ev;
  memset(&ev, 0, sizeof(ev));
  ev.xkey.type = press ? KeyPress : KeyRelease;
  ev.xkey.display = dpy;
  ev.xkey.window = w;
  ev.xkey.root = DefaultRootWindow(dpy);
  ev.xkey.time = CurrentTime;
  ev.xkey.state = state;
  ev.xkey.keycode = XKeysymToKeycode(dpy, sym);
  ev.xkey.same_screen = True;
  XSendEvent(dpy, w, False, 0, &ev);
  XFlush(dpy);
}

void PressCtrlC(::Display *dpy, Window w) {
  SendKey(dpy, w, XK_Control_L, true, 0);
  SendKey(dpy, w, XK_c, true, ControlMask);
  SendKey(dpy, w, XK_c, false, ControlMask);
  SendKey(dpy, w, XK_Control_L, false, ControlMask);
}

// Waits until the file exists and its size stops changing.
bool WaitForFile(const std::string &path) {
  const auto end = Clock::now() + kWait;
  off_t last = -1;
  while (Clock::now() < end) {
    struct stat st;
    if (stat(path.c_str(), &st) == 0 && st.st_size > 0 && st.st_size == last) return true;
    if (stat(path.c_str(), &st) == 0) last = st.st_size;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return false;
}

TEST(HotKeyScreenShot, CtrlCWritesTheNextFreeNameOfTheWorkingDirectory) {
  ::Display *dpy = XOpenDisplay(nullptr);
  ASSERT_NE(dpy, nullptr);
  Program prog;
  // A dangling link holds the first name: it is neither used nor written
  // through.
  ASSERT_EQ(symlink((prog.cwd / "gone.tga").c_str(), (prog.cwd / "kov1.tga").c_str()), 0);
  prog.Start();
  ASSERT_GT(prog.proc->pid(), 0);

  Window w = 0;
  for (auto end = Clock::now() + kWait; w == 0 && Clock::now() < end;) {
    w = kovtest::FindViewableWindow(dpy, "Kovrane II");
    if (w == 0) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  ASSERT_NE(w, 0u) << prog.Output();
  XWindowAttributes attr;
  ASSERT_TRUE(XGetWindowAttributes(dpy, w, &attr));

  PressCtrlC(dpy, w);
  ASSERT_TRUE(WaitForFile(prog.cwd / "kov2.tga")) << prog.Output();
  PressCtrlC(dpy, w);
  ASSERT_TRUE(WaitForFile(prog.cwd / "kov3.tga")) << prog.Output();

  EXPECT_FALSE(PathExists(prog.cwd / "gone.tga")) << "written through the dangling link";
  for (const char *name : {"kov2.tga", "kov3.tga"}) {
    SCOPED_TRACE(name);
    const std::string raw = ReadFile(prog.cwd / name);
    ASSERT_GE(raw.size(), 18u);
    EXPECT_EQ(raw[16], 32) << "bits per pixel";
    EXPECT_EQ(raw[17] & 0x20, 0x20) << "top row first";
    TgaData td{};
    ASSERT_EQ(TgaReadFromFile((prog.cwd / name).c_str(), &td, 32), 0);
    EXPECT_EQ(td.width, attr.width);
    EXPECT_EQ(td.height, attr.height);
    TgaDestroyData(&td);
  }
  XCloseDisplay(dpy);
}

}  // namespace
}  // namespace periphery
