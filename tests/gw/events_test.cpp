// GWManage: X events sent to the program's own window become the right
// callbacks with the right arguments.
#include "gw/gw.h"
#include "gw/internal.h"
#include "gw_test_util.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <X11/Xatom.h>

#include <poll.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

// Every callback writes one line into the log of its client data.
struct Recorder {
  // Holds the lines in the order the callbacks ran, which is what the tests compare. Pass clears
  // it before each pass.
  std::vector<std::string> log;
  int timeouts = 0;
  GWDisplay *display = nullptr;
  // Set by a test to run inside the pointer callback once.
  void (*on_pointer)(Recorder *) = nullptr;

  // The format string is argument 2 because the hidden object pointer counts as the first. The
  // attribute makes the compiler check the values against it; lines are cut at 255 characters.
  void Add(const char *fmt, ...) __attribute__((format(printf, 2, 3))) {
    char buf[256];
    va_list ap;
    va_start(ap, fmt);
    vsnprintf(buf, sizeof(buf), fmt, ap);
    va_end(ap);
    log.push_back(buf);
  }
};

Recorder *R(void *data) {
  // Holds only if the callback was registered with a Recorder as its client data, as SetUp does.
  return static_cast<Recorder *>(data);
}

void DrawCB(int ctx, void *data) {
  R(data)->Add("draw %d", ctx);
}
void ResizeCB(int ctx, void *data, int x, int y, int w, int h) {
  R(data)->Add("resize %d %d,%d %dx%d", ctx, x, y, w, h);
}
void KeyboardCB(void *data, int key, int state, uint64_t t) {
  R(data)->Add("key 0x%x %d t=%llu", key, state, static_cast<unsigned long long>(t));
}
void PointerCB(int ctx, void *data, int x, int y, GWEventType type, int button, uint64_t t) {
  Recorder *r = R(data);
  r->Add("pointer %d %d,%d type=%d button=%d t=%llu", ctx, x, y, type, button,
         static_cast<unsigned long long>(t));
  // Cleared before the call, because the function may run a nested pass that comes back into this
  // callback. Otherwise it could start itself again without end.
  if (r->on_pointer) {
    auto f = r->on_pointer;
    r->on_pointer = nullptr;
    f(r);
  }
}
void VisibilityCB(int ctx, void *data, GWVisibility v) {
  R(data)->Add("visibility %d %d", ctx, v);
}
void SaveYourselfCB(int ctx, void *data) {
  R(data)->Add("save_yourself %d", ctx);
}
void CloseCB(int ctx, void *data, Window w) {
  Recorder *r = R(data);
  // Window ids vary between runs, so the log says only whether the window is the program's own.
  // The display must be set in the recorder before a close event arrives.
  r->Add("close %d %s", ctx, w == GWTestWindow(r->display) ? "own-window" : "other-window");
}
void TimeoutCB(void *data) {
  R(data)->timeouts++;
  R(data)->Add("timeout");
}

class GWManageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    d_ = GWInitWords({});
    ASSERT_NE(d_, nullptr);
    // Done before the callbacks are set, so the events that start-up caused do not turn up in a
    // test's log.
    GWTestDrain(d_);
    rec_.display = d_;
    GWSetDrawCB(d_, DrawCB, &rec_);
    GWSetResizeCB(d_, ResizeCB, &rec_);
    GWSetKeyboardCB(d_, KeyboardCB, &rec_);
    GWSetPointerCB(d_, PointerCB, &rec_);
    GWSetVisibilityCB(d_, VisibilityCB, &rec_);
    GWSetSaveYourselfCB(d_, SaveYourselfCB, &rec_);
    GWSetCloseCB(d_, CloseCB, &rec_);
    GWSetTimeoutCB(d_, TimeoutCB, &rec_);
  }
  void TearDown() override { GWShutdown(d_); }

  // One pass; the log of the callbacks it ran.
  std::vector<std::string> Pass() {
    rec_.log.clear();
    GWManage(d_);
    return rec_.log;
  }

  // Builds a press or release without naming a window. A test aimed at some other window fills
  // that field in itself.
  XEvent Button(int type, unsigned int button, int x, int y, Time t) {
    XEvent ev{};
    ev.type = type;
    ev.xbutton.root = d_->root_window;
    ev.xbutton.button = button;
    ev.xbutton.x = x;
    ev.xbutton.y = y;
    ev.xbutton.time = t;
    ev.xbutton.same_screen = True;
    return ev;
  }

  // Words are stored as 32-bit format data, the first of which names the protocol. Another format
  // changes only the label, not the stored words, so a test can check that the label is respected.
  XEvent Message(Atom type, Atom word0, int format = 32) {
    XEvent ev{};
    ev.type = ClientMessage;
    ev.xclient.message_type = type;
    ev.xclient.format = format;
    ev.xclient.data.l[0] = static_cast<long>(word0);
    ev.xclient.data.l[1] = CurrentTime;
    return ev;
  }

  Atom WMProtocols() { return XInternAtom(d_->x_display, "WM_PROTOCOLS", False); }

  GWDisplay *d_ = nullptr;
  Recorder rec_;
};

// ---- One event, one callback ---------------------------------------------

TEST_F(GWManageTest, KeysBecomeKeyboardCallbacksWithTheirTimes) {
  // All four events are queued before the single pass, so their order and the one closing timeout
  // are checked together. Characters arrive as their own codes, 0x61 for "a" and 0x1b for Escape,
  // while F11 gets a code above the 8-bit range.
  GWTestSendKey(d_, GWTestKeycode(d_, "a"), true, 5000);
  GWTestSendKey(d_, GWTestKeycode(d_, "a"), false, 5100);
  GWTestSendKey(d_, GWTestKeycode(d_, "F11"), true, 5200);
  GWTestSendKey(d_, GWTestKeycode(d_, "Escape"), true, 5300);
  EXPECT_THAT(Pass(), ElementsAre("key 0x61 1 t=5000", "key 0x61 0 t=5100", "key 0x20a 1 t=5200",
                                  "key 0x1b 1 t=5300", "timeout"));
}

TEST_F(GWManageTest, ModifierKeysKeepTheirStatesAndReachTheCallback) {
  struct {
    const char *keysym;
    // A pointer to member lets each row name the field it checks. Left and right keys share one
    // field and one code, so the callback cannot tell them apart.
    int GWDisplay::*state;
    const char *press, *release;
  } const cases[] = {
      {"Control_L", &GWDisplay::ctrl_key_state, "key 0x101 1 t=1000", "key 0x101 0 t=1000"},
      {"Control_R", &GWDisplay::ctrl_key_state, "key 0x101 1 t=1000", "key 0x101 0 t=1000"},
      {"Shift_L", &GWDisplay::shift_key_state, "key 0x102 1 t=1000", "key 0x102 0 t=1000"},
      {"Shift_R", &GWDisplay::shift_key_state, "key 0x102 1 t=1000", "key 0x102 0 t=1000"},
      {"Alt_L", &GWDisplay::alt_key_state, "key 0x100 1 t=1000", "key 0x100 0 t=1000"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.keysym);
    KeyCode kc = GWTestKeycode(d_, c.keysym);
    // Key code 0 means that the server's keyboard has no such key, and the events below would then
    // test nothing.
    ASSERT_NE(kc, 0);
    GWTestSendKey(d_, kc, true);
    EXPECT_THAT(Pass(), ElementsAre(c.press, "timeout"));
    EXPECT_EQ(d_->*c.state, 1);
    GWTestSendKey(d_, kc, false);
    EXPECT_THAT(Pass(), ElementsAre(c.release, "timeout"));
    EXPECT_EQ(d_->*c.state, 0);
  }
}

// Modifier state belongs to the display, not to a window, so Control on an unknown window still
// sets it. The callback is held back for both keys because the window belongs to no context.
TEST_F(GWManageTest, KeysOnOtherWindowsChangeModifiersButCallNothing) {
  Window other = GWCreateWindow(d_, None, 0, 0, 10, 10, "other");
  XEvent ev{};
  ev.type = KeyPress;
  ev.xkey.window = other;
  ev.xkey.keycode = GWTestKeycode(d_, "Control_L");
  GWTestSend(d_, ev);
  ev.xkey.keycode = GWTestKeycode(d_, "b");
  GWTestSend(d_, ev);
  EXPECT_THAT(Pass(), ElementsAre("timeout"));
  EXPECT_EQ(d_->ctrl_key_state, 1);
  XDestroyWindow(d_->x_display, other);
}

TEST_F(GWManageTest, PointerEvents) {
  // Only one row is a press, so no double click can arise between rows. Button numbers up to five
  // pass through, and six becomes 0.
  struct {
    const char *name;
    XEvent ev;
    const char *logged;
  } const cases[] = {
      {"Press", Button(ButtonPress, 1, 10, 20, 100), "pointer 0 10,20 type=1 button=1 t=100"},
      {"Release", Button(ButtonRelease, 3, 11, 21, 5000), "pointer 0 11,21 type=2 button=3 t=5000"},
      {"WheelButtonFive", Button(ButtonRelease, 5, 0, 0, 6000),
       "pointer 0 0,0 type=2 button=5 t=6000"},
      {"ButtonSixIsZero", Button(ButtonRelease, 6, 1, 2, 7000),
       "pointer 0 1,2 type=2 button=0 t=7000"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    GWTestSend(d_, c.ev);
    EXPECT_THAT(Pass(), ElementsAre(c.logged, "timeout"));
  }
  XEvent motion{};
  motion.type = MotionNotify;
  motion.xmotion.x = 33;
  motion.xmotion.y = 44;
  motion.xmotion.time = 8000;
  // A button is held during the move, yet the callback reports button 0: motion does not say which
  // buttons are down.
  motion.xmotion.state = Button1Mask;
  GWTestSend(d_, motion);
  EXPECT_THAT(Pass(), ElementsAre("pointer 0 33,44 type=3 button=0 t=8000", "timeout"));
}

TEST_F(GWManageTest, WindowEvents) {
  XEvent expose{};
  expose.type = Expose;
  expose.xexpose.count = 3;  // not looked at: every expose draws
  GWTestSend(d_, expose);
  GWTestSend(d_, expose);
  EXPECT_THAT(Pass(), ElementsAre("draw 0", "draw 0", "timeout"));

  XEvent configure{};
  configure.type = ConfigureNotify;
  configure.xconfigure.event = GWTestWindow(d_);
  configure.xconfigure.window = GWTestWindow(d_);
  configure.xconfigure.x = -5;
  configure.xconfigure.y = 6;
  configure.xconfigure.width = 70;
  configure.xconfigure.height = 80;
  GWTestSend(d_, configure);
  EXPECT_THAT(Pass(), ElementsAre("resize 0 -5,6 70x80", "timeout"));
  int x, y, w, h;
  // The stored geometry follows the event alone. The real window was never moved, so this shows
  // that the pass updates the record and does not ask the server.
  GWContextGet(d_, 0, nullptr, nullptr, &x, &y, &w, &h);
  EXPECT_EQ(x, -5);
  EXPECT_EQ(y, 6);
  EXPECT_EQ(w, 70);
  EXPECT_EQ(h, 80);

  // X defines the states 0 to 2. A value outside them, such as 7, is reported as 0, the same as
  // unobscured.
  struct {
    int state;
    const char *logged;
  } const visibility[] = {{VisibilityUnobscured, "visibility 0 0"},
                          {VisibilityPartiallyObscured, "visibility 0 1"},
                          {VisibilityFullyObscured, "visibility 0 2"},
                          {7, "visibility 0 0"}};
  for (const auto &v : visibility) {
    XEvent ev{};
    ev.type = VisibilityNotify;
    ev.xvisibility.state = v.state;
    GWTestSend(d_, ev);
    EXPECT_THAT(Pass(), ElementsAre(v.logged, "timeout"));
  }
}

TEST_F(GWManageTest, RealServerEventsAfterAResize) {
  XResizeWindow(d_->x_display, GWTestWindow(d_), 100, 90);
  // Waits until the server has carried out the resize, so its events are ready to be read by the
  // pass. The server may send others as well, such as an expose, so the log is only searched for
  // the resize.
  XSync(d_->x_display, False);
  std::vector<std::string> log = Pass();
  EXPECT_THAT(log, testing::Contains("resize 0 0,0 100x90"));
  EXPECT_EQ(log.back(), "timeout");
}

// ---- Window manager messages ---------------------------------------------

TEST_F(GWManageTest, WindowManagerMessages) {
  // Delete is recognised by the first data word whatever the message type, while the net close
  // message is recognised by its type with a word of 0. Both end in the same callback. Data that
  // is not in 32-bit format is dropped, even with the right atom in it.
  struct {
    const char *name;
    Atom type, word0;
    int format;
    std::vector<std::string> logged;
  } const cases[] = {
      {"DeleteWindowIsClose",
       WMProtocols(),
       d_->atom_wm_delete_window,
       32,
       {"close 0 own-window", "timeout"}},
      {"DeleteWindowWhateverTheType",
       XA_PRIMARY,
       d_->atom_wm_delete_window,
       32,
       {"close 0 own-window", "timeout"}},
      {"NetCloseWindowIsClose",
       d_->atom_net_close_window,
       0,
       32,
       {"close 0 own-window", "timeout"}},
      {"SaveYourself",
       WMProtocols(),
       d_->atom_wm_save_yourself,
       32,
       {"save_yourself 0", "timeout"}},
      {"TakeFocusDoesNothing", WMProtocols(), d_->atom_wm_take_focus, 32, {"timeout"}},
      {"WorkAreaDoesNothing", d_->atom_net_workarea, 0, 32, {"timeout"}},
      {"PingCallsNothing", WMProtocols(), d_->atom_net_wm_ping, 32, {"timeout"}},
      {"EightBitDataIsIgnored", WMProtocols(), d_->atom_wm_delete_window, 8, {"timeout"}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    GWTestSend(d_, Message(c.type, c.word0, c.format));
    EXPECT_EQ(Pass(), c.logged);
  }
}

TEST_F(GWManageTest, CloseRequestForAnotherWindowCallsNothing) {
  // The window exists but belongs to no context, so there is no context number to give the
  // callback and the request is dropped.
  Window other = GWCreateWindow(d_, None, 0, 0, 10, 10, "other");
  XEvent ev = Message(WMProtocols(), d_->atom_wm_delete_window);
  ev.xclient.window = other;
  GWTestSend(d_, ev);
  EXPECT_THAT(Pass(), ElementsAre("timeout"));
  XDestroyWindow(d_->x_display, other);
}

TEST_F(GWManageTest, PingIsAnsweredToTheRootWindow) {
  // A second client plays the window manager and listens on the root.
  Display *wm = XOpenDisplay(nullptr);
  ASSERT_NE(wm, nullptr);
  Window root = DefaultRootWindow(wm);
  // X lets only one client at a time select redirection on the root, so this works only on a
  // server without a window manager. The XSync makes sure the selection is in force before the
  // ping is answered.
  XSelectInput(wm, root, SubstructureNotifyMask | SubstructureRedirectMask);
  XSync(wm, False);

  XEvent ping = Message(WMProtocols(), d_->atom_net_wm_ping);
  ping.xclient.data.l[1] = 4321;  // timestamp, echoed back
  ping.xclient.data.l[2] = static_cast<long>(GWTestWindow(d_));
  GWTestSend(d_, ping);
  Pass();
  // The order matters: first the program's answer has to reach the server, then the second client
  // collects what the server has sent it.
  XSync(d_->x_display, False);
  XSync(wm, False);

  bool answered = false;
  while (XPending(wm) > 0) {
    XEvent ev;
    XNextEvent(wm, &ev);
    // Other events about the root's children can be in the queue too, so they are skipped. Atoms
    // are shared by all clients of a server, which lets this connection look up the same one.
    if (ev.type == ClientMessage &&
        static_cast<Atom>(ev.xclient.data.l[0]) == XInternAtom(wm, "_NET_WM_PING", False)) {
      answered = true;
      EXPECT_EQ(ev.xclient.window, root);
      EXPECT_EQ(ev.xclient.data.l[1], 4321);
      EXPECT_EQ(static_cast<Window>(ev.xclient.data.l[2]), GWTestWindow(d_));
      EXPECT_TRUE(ev.xclient.send_event);
    }
  }
  EXPECT_TRUE(answered);
  XSelectInput(wm, root, 0);
  XCloseDisplay(wm);
}

// ---- Multiple clicks -----------------------------------------------------

struct ClickCase {
  const char *name;
  // Press times in milliseconds, one press for each. types must have the same number of entries.
  std::vector<unsigned long> times;
  std::vector<std::string> types;  // pointer event types logged per press, in order
};

// Times are measured from the first press of a series, not from the previous one. With 10000,
// 10300, 10700 the third press comes 400 ms after the second but 700 ms after the first, so it
// starts a new series; 10800 is then 100 ms into that one and makes a double. "1 4" is a press
// followed by a double click, "1 5" by a triple. The limit of 600 ms is included.
const ClickCase kClickCases[] = {
    {"ThreePressesWithin600msMakeDoubleAndTriple", {10000, 10300, 10550}, {"1", "1 4", "1 5"}},
    {"ThirdPressTooLateRestartsTheCount", {10000, 10300, 10700}, {"1", "1 4", "1"}},
    {"AfterARestartTheNextQuickPressIsDouble",
     {10000, 10300, 10700, 10800},
     {"1", "1 4", "1", "1 4"}},
    {"FourthPressWithin600msIsPlain", {10000, 10100, 10200, 10300}, {"1", "1 4", "1 5", "1"}},
    {"ExactlyAt600msIsStillDouble", {10000, 10600}, {"1", "1 4"}},
    {"At601msIsPlain", {10000, 10601}, {"1", "1"}},
    {"AnEarlierTimeIsPlain", {10000, 9000}, {"1", "1"}},
    {"DifferentButtonsCountTogether", {10000, 10100}, {"1", "1 4"}},
};

// Takes the display and recorder from GWManageTest and adds only the parameter, so the click rows
// run with the same callbacks as the other tests.
class GWClickTest : public GWManageTest, public ::testing::WithParamInterface<ClickCase> {};

TEST_P(GWClickTest, PressesCountByTime) {
  const ClickCase &c = GetParam();
  d_->last_press_time = 0;
  d_->click_count = 0;
  for (size_t i = 0; i < c.times.size(); i++) {
    // The case's name selects the behaviour: with "Buttons" in it the presses go through buttons
    // 1, 2 and 3 in turn. Renaming such a row would quietly turn it into a single-button test.
    unsigned int button =
        (std::string(c.name).find("Buttons") != std::string::npos) ? 1 + i % 3 : 1;
    GWTestSend(d_, Button(ButtonPress, button, 5, 6, c.times[i]));
    std::string types;
    for (const std::string &line : Pass()) {
      int type = 0;
      // The starred fields are skipped and not counted, so 1 means that a pointer line was read.
      // The timeout line does not match and adds nothing.
      if (sscanf(line.c_str(), "pointer %*d %*d,%*d type=%d", &type) == 1)
        types += (types.empty() ? "" : " ") + std::to_string(type);
    }
    EXPECT_EQ(types, c.types[i]) << "press " << i << " at " << c.times[i];
  }
}

INSTANTIATE_TEST_SUITE_P(Clicks, GWClickTest, ::testing::ValuesIn(kClickCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(GWManageTest, DoubleClickReportsThePressesPlaceButtonAndTime) {
  GWTestSend(d_, Button(ButtonPress, 2, 5, 6, 20000));
  GWTestSend(d_, Button(ButtonPress, 2, 7, 8, 20200));
  // The plain press is always delivered before the double click, so a program sees both. The
  // stored time stays at 20000, and a third press would be measured from there.
  EXPECT_THAT(Pass(), ElementsAre("pointer 0 5,6 type=1 button=2 t=20000",
                                  "pointer 0 7,8 type=1 button=2 t=20200",
                                  "pointer 0 7,8 type=4 button=2 t=20200", "timeout"));
  EXPECT_EQ(d_->last_press_time, 20000u) << "a double click does not move the first press";
}

TEST_F(GWManageTest, NoClicksCountedWithoutAPointerCallback) {
  // With no pointer callback the press is dropped before the click state is touched, so a callback
  // set later does not find a half-counted click.
  GWSetPointerCB(d_, nullptr, nullptr);
  d_->last_press_time = 0;
  GWTestSend(d_, Button(ButtonPress, 1, 0, 0, 30000));
  Pass();
  EXPECT_EQ(d_->last_press_time, 0u);
}

// ---- The pass itself -----------------------------------------------------

TEST_F(GWManageTest, TimeoutRunsExactlyOncePerPass) {
  // Covers an empty queue as well as a full one: the timeout follows the whole batch, not each
  // event.
  for (int events : {0, 1, 5}) {
    SCOPED_TRACE(events);
    for (int i = 0; i < events; i++) GWTestSendKey(d_, GWTestKeycode(d_, "x"), true);
    rec_.timeouts = 0;
    GWManage(d_);
    EXPECT_EQ(rec_.timeouts, 1);
    EXPECT_EQ(rec_.log.back(), "timeout");
  }
}

TEST_F(GWManageTest, PendingRedrawDrawsAtTheEndOfThePass) {
  d_->redraw_pending[0] = 1;
  EXPECT_THAT(Pass(), ElementsAre("draw 0", "timeout"));
  // The pass clears the flag itself, so one request gives one draw and the next pass is quiet.
  EXPECT_EQ(d_->redraw_pending[0], 0);
  EXPECT_THAT(Pass(), ElementsAre("timeout"));
}

TEST_F(GWManageTest, NoCallbacksNoDisplayNoTrouble) {
  GWManage(nullptr);
  // Even without a connection or a context the pass still calls the timeout, so a program's main
  // loop keeps getting its turn.
  GWDisplay unconnected{};
  unconnected.current_context = -1;
  unconnected.callbacks.timeout = TimeoutCB;
  unconnected.callbacks.timeout_data = &rec_;
  rec_.log.clear();
  GWManage(&unconnected);
  EXPECT_THAT(rec_.log, ElementsAre("timeout"));

  GWDisplay *d = d_;
  // Each setter returns the display it was given, or null for a null display, and accepts a null
  // callback as a way to remove one.
  EXPECT_EQ(GWSetDrawCB(d, nullptr, nullptr), d);
  EXPECT_EQ(GWSetResizeCB(d, nullptr, nullptr), d);
  EXPECT_EQ(GWSetKeyboardCB(d, nullptr, nullptr), d);
  EXPECT_EQ(GWSetPointerCB(d, nullptr, nullptr), d);
  EXPECT_EQ(GWSetVisibilityCB(d, nullptr, nullptr), d);
  EXPECT_EQ(GWSetSaveYourselfCB(d, nullptr, nullptr), d);
  EXPECT_EQ(GWSetCloseCB(d, nullptr, nullptr), d);
  EXPECT_EQ(GWSetTimeoutCB(d, nullptr, nullptr), d);
  EXPECT_EQ(GWSetTimeoutCB(nullptr, TimeoutCB, nullptr), nullptr);
  GWTestSendKey(d, GWTestKeycode(d, "a"), true);
  GWTestSend(d, Button(ButtonPress, 1, 0, 0, 1));
  GWTestSend(d, Message(WMProtocols(), d->atom_wm_delete_window));
  d->redraw_pending[0] = 1;
  // The log stays empty, without even a timeout line, because that callback was removed along with
  // the rest.
  EXPECT_TRUE(Pass().empty());
}

void NestedPass(Recorder *r) {
  r->Add("nested pass begins");
  GWManage(r->display);
  r->Add("nested pass ends");
}

TEST_F(GWManageTest, ACallbackMayRunANestedPass) {
  GWTestSend(d_, Button(ButtonPress, 1, 1, 1, 40000));
  GWTestSendKey(d_, GWTestKeycode(d_, "k"), true, 40100);
  GWTestSendKey(d_, GWTestKeycode(d_, "k"), false, 40200);
  // Runs once, from inside the press callback, while both key events are still queued. The nested
  // pass takes them and ends with its own timeout; the outer pass then finds the queue empty and
  // ends with a second one.
  rec_.on_pointer = NestedPass;
  d_->last_press_time = 0;
  d_->click_count = 0;
  EXPECT_THAT(Pass(), ElementsAre("pointer 0 1,1 type=1 button=1 t=40000", "nested pass begins",
                                  "key 0x6b 1 t=40100", "key 0x6b 0 t=40200", "timeout",
                                  "nested pass ends", "timeout"));
  // The outer pass went on with its own event: the click state holds the
  // press's time, not that of the last event the nested pass took.
  EXPECT_EQ(d_->last_press_time, 40000u);
}

// Waits until the server has written something to this client.
void WaitForServer(Display *dpy) {
  // Polling only looks at the socket and reads nothing, so the data stays unread by Xlib. The
  // error may arrive ahead of the events, so a further 50 ms gives the rest time to follow the
  // first bytes.
  pollfd p{ConnectionNumber(dpy), POLLIN, 0};
  poll(&p, 1, 2000);
  usleep(50000);
}

TEST_F(GWManageTest, XErrorWhileTakingAnEventHandlesThatEventThenEndsThePass) {
  Display *dpy = d_->x_display;
  // Key codes first: the first look-up fetches the keymap from the server.
  const KeyCode one = GWTestKeycode(d_, "1"), two = GWTestKeycode(d_, "2");
  // A failing request followed by two events, all still unread by Xlib. On a
  // busy machine Xlib may already read them while flushing, which leaves
  // nothing for the pass to take; set the scene up again when that happens.
  bool unread = false;
  for (int attempt = 0; attempt < 20 && !unread; ++attempt) {
    // Queued first, so its error precedes the two key events in the stream and is met while the
    // pass takes the first of them.
    XMapWindow(dpy, 0x3fffff0);
    XEvent ev{};
    ev.type = KeyPress;
    ev.xkey.window = GWTestWindow(d_);
    ev.xkey.keycode = one;
    ev.xkey.time = 50000;
    XSendEvent(dpy, ev.xkey.window, False, 0, &ev);
    ev.xkey.keycode = two;
    ev.xkey.time = 50001;
    XSendEvent(dpy, ev.xkey.window, False, 0, &ev);
    // Flushes without waiting for an answer. XSync would read the error and the events here and
    // spoil the scene.
    XFlush(dpy);
    WaitForServer(dpy);
    // This mode counts only what Xlib has already read and does no reading of its own, so the
    // check does not disturb the unread data.
    unread = XEventsQueued(dpy, QueuedAlready) == 0;
    if (!unread) {
      testing::internal::CaptureStderr();
      // Two passes clear a failed attempt, since a pass that meets the error stops after one event
      // and leaves the other in the queue.
      Pass();
      Pass();
      testing::internal::GetCapturedStderr();
    }
  }
  ASSERT_TRUE(unread) << "Xlib kept reading the events before the pass";

  testing::internal::CaptureStderr();
  std::vector<std::string> first = Pass();
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_THAT(err, HasSubstr("type: BadWindow"));
  EXPECT_THAT(first, ElementsAre("key 0x31 1 t=50000", "timeout"))
      << "the event taken with the error is handled, the rest waits";
  // Nothing is lost: the event left behind by the early end comes out in the next pass, with its
  // own time.
  EXPECT_THAT(Pass(), ElementsAre("key 0x32 1 t=50001", "timeout"));
}

TEST_F(GWManageTest, DebugLinesNameTheEvents) {
  // Set directly and only after start-up, so the captured output is that of the pass. It is global
  // and has to be cleared again below.
  gw_debug = 1;
  testing::internal::CaptureStdout();
  GWTestSend(d_, Button(ButtonPress, 1, 3, 4, 60000));
  GWTestSend(d_, Message(WMProtocols(), d_->atom_wm_take_focus));
  Pass();
  std::string out = testing::internal::GetCapturedStdout();
  gw_debug = 0;
  char expected[200];
  // The window id is printed as eight hexadecimal digits and changes from run to run, so the
  // expected line is built from the actual window.
  snprintf(expected, sizeof(expected),
           "GW Debug: Got XEvent ButtonPress: window=0x%.8x button=1 x=3 y=4\n",
           static_cast<unsigned int>(GWTestWindow(d_)));
  EXPECT_THAT(out, HasSubstr(expected));
  EXPECT_THAT(out, HasSubstr("atom_name=\"WM_PROTOCOLS\"\n"));
}

}  // namespace
