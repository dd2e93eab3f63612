// Start-up, windows, contexts, icons and shut-down of the window layer,
// checked against what the X server actually holds.
#include "gw/gw.h"
#include "gw/internal.h"
#include "gw_test_util.h"

#include <X11/Xatom.h>
#include <X11/extensions/shape.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using ::testing::HasSubstr;
using ::testing::MatchesRegex;

namespace {

// Ends in a slash, so tests append bare file names to it. KOV_TEST_DIR must expand to text that
// std::string can be built from.
const std::string kFixtures = std::string(KOV_TEST_DIR) + "/fixtures/";

// A second client of the same server, to look at the program from outside.
struct OtherClient {
  // Null when the connection fails, which is why the destructor checks before closing.
  Display *dpy = XOpenDisplay(nullptr);
  ~OtherClient() {
    if (dpy) XCloseDisplay(dpy);
  }
};

// Whether window w exists on the server (asked from a second connection).
bool WindowExists(Window w) {
  // A fresh connection sees only what the server has already carried out. Requests still buffered
  // on the program's own connection do not count, so a caller must have flushed or closed that one
  // first.
  OtherClient other;
  XWindowAttributes a;
  // Xlib keeps one error handler for the whole process, so a BadWindow on this second connection
  // also reaches the layer's handler. That handler prints to stderr and sets gw_x_error; the
  // capture hides the text and the flag is read below. Xlib's default handler would end the
  // process instead.
  testing::internal::CaptureStderr();
  gw_x_error = 0;
  Status ok = XGetWindowAttributes(other.dpy, w, &a);
  XSync(other.dpy, False);
  testing::internal::GetCapturedStderr();
  // A window counts as present only if the query succeeded and no error was reported on the way.
  // The flag is then cleared so that a later check does not see an error from this probe.
  bool exists = ok != 0 && !gw_x_error;
  gw_x_error = 0;
  return exists;
}

// Atom numbers differ from one server run to the next, so tests compare names. Xlib allocates the
// name and the caller must XFree it; an atom without a name gives "".
std::string AtomName(Display *dpy, Atom a) {
  char *n = XGetAtomName(dpy, a);
  std::string s = n ? n : "";
  if (n) XFree(n);
  return s;
}

// ---- Argument words ------------------------------------------------------

struct ArgCase {
  // Becomes the last part of the test's name, so it must be unique in its table and hold only
  // letters, digits and underscores.
  const char *name;
  std::vector<std::string> words;
  // Expected both in the server's attributes and in the layer's own record.
  int x, y, width, height;
  const char *title;
  const char *stderr_text;  // expected diagnostic, "" for none
};

// Positions are limited so that ten pixels stay on a 1280x1024 screen. "50x50-100+0" asks for x =
// -100 with width 50; the lowest x allowed is 10 - 50 = -40. "+5000+5000" ends at 1280 - 10 = 1270
// and 1024 - 10 = 1014. A word with no value after it, at the end or before a null entry, is
// reported and its default kept. An ignored word still swallows its value: after "--bg", "--title"
// is data and the title stays "Untitled".
const ArgCase kArgCases[] = {
    {"NoWordsGiveTheDefaults", {}, 0, 0, 320, 240, "Untitled", ""},
    {"GeometryHeightBelowTenBecomesTen",
     {"--geometry", "100x5+20+30"},
     20,
     30,
     100,
     10,
     "Untitled",
     ""},
    {"GeometryAsLastWordKeepsDefaults",
     {"--geometry"},
     0,
     0,
     320,
     240,
     "Untitled",
     "--geometry: Requires argument.\n"},
    {"GeometryPositionOnlyKeepsDefaultSize",
     {"-geometry", "+40+50"},
     40,
     50,
     320,
     240,
     "Untitled",
     ""},
    {"WindowFarLeftKeepsTenPixelsOnScreen",
     {"--geometry", "50x50-100+0"},
     -40,
     0,
     50,
     50,
     "Untitled",
     ""},
    {"WindowBeyondTheScreenIsPulledBack",
     {"--geometry", "+5000+5000"},
     1270,
     1014,
     320,
     240,
     "Untitled",
     ""},
    {"WordsIgnoreCase", {"--TITLE", "Upper", "-GeOmEtRy", "64x48+1+2"}, 1, 2, 64, 48, "Upper", ""},
    {"TitleWord", {"-title", "Kovrane II"}, 0, 0, 320, 240, "Kovrane II", ""},
    {"UnknownWordsAreSkippedSilently",
     {"--windowed", "--fullscreen", "--window", "-foo"},
     0,
     0,
     320,
     240,
     "Untitled",
     ""},
    {"IgnoredWordsTakeTheirValue", {"--bg", "--title", "-ms", "x"}, 0, 0, 320, 240, "Untitled", ""},
    {"NullEntriesAreSkipped", {"<null>", "--title", "T", "<null>"}, 0, 0, 320, 240, "T", ""},
    {"ValueWordBeforeNullEntryComplains",
     {"--title", "<null>", "--geometry", "30x30+5+5"},
     5,
     5,
     30,
     30,
     "Untitled",
     "--title: Requires argument.\n"},
};

class GWInitArgs : public ::testing::TestWithParam<ArgCase> {};

// Each row starts the layer once and reads back everything start-up put on the server: geometry,
// names, size hints and protocols. A new start-up property is best checked here, where it is tried
// against every combination of words.
TEST_P(GWInitArgs, CreatesTheWindowTheWordsDescribe) {
  const ArgCase &c = GetParam();
  testing::internal::CaptureStderr();
  GWDisplay *d = GWInitWords(c.words);
  std::string err = testing::internal::GetCapturedStderr();
  ASSERT_NE(d, nullptr);
  // An expected diagnostic need only occur somewhere in stderr, and a row without one forbids just
  // the missing-argument message, so other start-up output does not fail the test. Not needs no
  // using-declaration, as it is found through the namespace of its argument.
  if (*c.stderr_text)
    EXPECT_THAT(err, HasSubstr(c.stderr_text));
  else
    EXPECT_THAT(err, Not(HasSubstr("Requires argument")));

  Display *dpy = d->x_display;
  Window w = GWTestWindow(d);
  ASSERT_NE(w, None);
  XSync(dpy, False);

  // Geometry on the server and in the record.
  XWindowAttributes a;
  // Window positions are relative to the parent. The comparison with the wanted position therefore
  // holds only while the window sits directly in the root, without a window manager's frame around
  // it.
  ASSERT_TRUE(XGetWindowAttributes(dpy, w, &a));
  EXPECT_EQ(a.x, c.x);
  EXPECT_EQ(a.y, c.y);
  EXPECT_EQ(a.width, c.width);
  EXPECT_EQ(a.height, c.height);
  EXPECT_EQ(a.map_state, IsViewable);
  int x, y, width, height;
  // The window and context results are passed as null, which the call accepts; only the four
  // numbers are wanted.
  EXPECT_EQ(GWContextGet(d, 0, nullptr, nullptr, &x, &y, &width, &height), 0);
  EXPECT_EQ(x, c.x);
  EXPECT_EQ(y, c.y);
  EXPECT_EQ(width, c.width);
  EXPECT_EQ(height, c.height);

  // Name and class.
  char *name = nullptr;
  ASSERT_TRUE(XFetchName(dpy, w, &name));
  EXPECT_STREQ(name, c.title);
  XFree(name);
  // XFetchName gives only the text, so the raw property is read as well to check its encoding. The
  // value is compared by its length in nitems.
  XTextProperty wm_name;
  ASSERT_TRUE(XGetWMName(dpy, w, &wm_name));
  EXPECT_EQ(wm_name.encoding, XA_STRING);
  EXPECT_EQ(std::string(reinterpret_cast<char *>(wm_name.value), wm_name.nitems), c.title);
  XFree(wm_name.value);
  XClassHint class_hint;
  // The instance name is fixed while the class follows the title, so "--title" also changes what a
  // window manager matches on. The two strings are separate allocations and need an XFree each.
  ASSERT_TRUE(XGetClassHint(dpy, w, &class_hint));
  EXPECT_STREQ(class_hint.res_name, "toplevel");
  EXPECT_STREQ(class_hint.res_class, c.title);
  XFree(class_hint.res_name);
  XFree(class_hint.res_class);

  // Size hints.
  XSizeHints hints;
  long supplied = 0;
  ASSERT_TRUE(XGetWMNormalHints(dpy, w, &hints, &supplied));
  // Compared as a whole, not bit by bit, so one more hint set by start-up fails here. The window
  // sets a minimum size of 8x0 and a base size of 0x0.
  EXPECT_EQ(hints.flags, USPosition | PSize | PMinSize | PBaseSize);
  EXPECT_EQ(hints.min_width, 8);
  EXPECT_EQ(hints.min_height, 0);
  EXPECT_EQ(hints.base_width, 0);
  EXPECT_EQ(hints.base_height, 0);

  // The six protocols in order.
  Atom *protocols = nullptr;
  int count = 0;
  // The vectors are compared element by element, so the order of the protocols in the property
  // matters as well as their presence.
  ASSERT_TRUE(XGetWMProtocols(dpy, w, &protocols, &count));
  std::vector<std::string> names;
  for (int i = 0; i < count; i++) names.push_back(AtomName(dpy, protocols[i]));
  XFree(protocols);
  EXPECT_EQ(names,
            (std::vector<std::string>{"_NET_CLOSE_WINDOW", "WM_DELETE_WINDOW", "_NET_WM_PING",
                                      "WM_SAVE_YOURSELF", "WM_TAKE_FOCUS", "_NET_WORKAREA"}));
  GWShutdown(d);
}

INSTANTIATE_TEST_SUITE_P(Words, GWInitArgs, ::testing::ValuesIn(kArgCases),
                         [](const auto &info) { return std::string(info.param.name); });

struct RecordCase {
  const char *name;
  std::vector<std::string> words;
  int direct_rendering;
  // Compared with plain equality below. That works for 0.25 because binary floating point holds it
  // exactly; a value such as 0.1 would depend on how the word is parsed.
  float aspect_offset;
  int auto_repeat_allowed;
};

// The rows show that words take one or two dashes, that "--software_rendering" and "-software"
// mean the same, and that the later of two conflicting words decides: software followed by direct
// leaves direct_rendering at 1. Both key-repeat words clear the same field.
const RecordCase kRecordCases[] = {
    {"Defaults", {}, 1, 0.0f, 1},
    {"SoftwareRendering", {"--software_rendering"}, 0, 0.0f, 1},
    {"LastRenderingWordWins", {"-software", "--direct-rendering"}, 1, 0.0f, 1},
    {"AspectOffset", {"--aspect-offset", "0.25"}, 1, 0.25f, 1},
    {"NoKeyRepeat", {"--no-keyrepeat"}, 1, 0.0f, 0},
    {"NoAutoRepeat", {"--no-autorepeat"}, 1, 0.0f, 0},
};

class GWInitRecord : public ::testing::TestWithParam<RecordCase> {};

TEST_P(GWInitRecord, StoresTheWordsInTheRecord) {
  const RecordCase &c = GetParam();
  // Start-up messages are captured and dropped, since these rows look only at the record and the
  // server's key-repeat setting.
  testing::internal::CaptureStderr();
  GWDisplay *d = GWInitWords(c.words);
  testing::internal::GetCapturedStderr();
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->direct_rendering, c.direct_rendering);
  EXPECT_EQ(d->aspect_offset, c.aspect_offset);
  EXPECT_EQ(d->auto_repeat_allowed, c.auto_repeat_allowed);
  // Start-up switches auto-repeat on unless the words forbid it.
  EXPECT_EQ(GWTestAutoRepeatOn(), c.auto_repeat_allowed == 1);
  GWShutdown(d);
}

INSTANTIATE_TEST_SUITE_P(Words, GWInitRecord, ::testing::ValuesIn(kRecordCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(GWInit, DebugWordInCapitalsTurnsDebugOutputOn) {
  // The capture has to span start-up and shut-down, because the last expected line is printed by
  // GWShutdown.
  testing::internal::CaptureStdout();
  GWDisplay *d = GWInitWords({"--GW_DEBUG"});
  GWShutdown(d);
  std::string out = testing::internal::GetCapturedStdout();
  // gw_debug is global and outlives the display record. Left on, it would make the tests that
  // follow print debug lines too.
  gw_debug = 0;
  ASSERT_NE(d, nullptr);
  // rfind with position 0 can match only at the very beginning, so this checks that the line comes
  // first in the output.
  EXPECT_EQ(out.rfind("GW Debug: Debugging enabled, messages will be sent to stdout.\n", 0), 0u);
  EXPECT_THAT(out, HasSubstr("GW Debug: Created gl context number 0.\n"));
  EXPECT_THAT(out, HasSubstr("GW Debug: Initialization done.\n"));
  EXPECT_THAT(out, HasSubstr("GW Debug: Shutdown done.\n"));
}

// A pattern that matches no font must not leave the record with a name that cannot be loaded, so
// dialog_font_name then holds the fallback pattern. A name the server knows is stored as given,
// and "-fn" works like "--font".
TEST(GWInit, DialogFontFallsBackWhenTheServerLacksIt) {
  GWDisplay *d = GWInitWords({"--font", "-no-such-font-*"});
  ASSERT_NE(d, nullptr);
  EXPECT_STREQ(d->dialog_font_name, "-*-clean-*-*-*-*-*-*-*-*-*-*-*-*");
  GWShutdown(d);

  d = GWInitWords({"-fn", "fixed"});
  ASSERT_NE(d, nullptr);
  EXPECT_STREQ(d->dialog_font_name, "fixed");
  GWShutdown(d);
}

TEST(GWInit, ChoosesADoubleBufferedVisualWithAlpha) {
  GWDisplay *d = GWInitWords({});
  ASSERT_NE(d, nullptr);
  Display *dpy = d->x_display;
  ASSERT_NE(d->visual_info, nullptr);
  int rgba = 0, dbl = 0, alpha = 0, depth = 0, stencil = 0;
  // The visual is asked directly through GLX, so the record's has_double_buffer and
  // alpha_channel_bits can be compared with an independent answer.
  glXGetConfig(dpy, d->visual_info, GLX_RGBA, &rgba);
  glXGetConfig(dpy, d->visual_info, GLX_DOUBLEBUFFER, &dbl);
  glXGetConfig(dpy, d->visual_info, GLX_ALPHA_SIZE, &alpha);
  glXGetConfig(dpy, d->visual_info, GLX_DEPTH_SIZE, &depth);
  glXGetConfig(dpy, d->visual_info, GLX_STENCIL_SIZE, &stencil);
  EXPECT_TRUE(rgba);
  EXPECT_TRUE(dbl);
  EXPECT_GE(alpha, 1);
  EXPECT_GE(depth, 1);
  EXPECT_GE(stencil, 1);
  EXPECT_EQ(d->has_double_buffer, 1);
  EXPECT_EQ(d->alpha_channel_bits, alpha);
  EXPECT_EQ(d->visual_depth, d->visual_info->depth);
  EXPECT_NE(d->colormap, None);
  // The tests need a server whose screen is 1280x1024; the pulled-back window positions in the
  // argument table rest on the same size.
  EXPECT_EQ(d->root_width, 1280);
  EXPECT_EQ(d->root_height, 1024);
  EXPECT_EQ(d->root_window, DefaultRootWindow(dpy));
  EXPECT_EQ(AtomName(dpy, d->atom_wm_delete_window), "WM_DELETE_WINDOW");
  EXPECT_EQ(AtomName(dpy, d->atom_net_wm_ping), "_NET_WM_PING");
  EXPECT_EQ(AtomName(dpy, d->atom_net_workarea), "_NET_WORKAREA");
  EXPECT_EQ(d->current_font, gw_font_8x16);
  EXPECT_EQ(d->cursor_shown, 1);
  EXPECT_NE(d->busy_cursor, None);
  EXPECT_EQ(d->standard_cursor, None);

  // The first context is current, with a direct context and the GL version read.
  EXPECT_EQ(d->current_context, 0);
  // The GL calls further down act on whichever context is current in this thread, so this must
  // hold for them to say anything about the display under test.
  EXPECT_EQ(glXGetCurrentContext(), d->glx_contexts[0]);
  EXPECT_TRUE(glXIsDirect(dpy, d->glx_contexts[0]));
  int major = 0, minor = 0;
  // The live version string goes through the layer's own parser. This proves that start-up stored
  // the result; the parser itself is checked against fixed strings in a separate test.
  GWParseGLVersion(reinterpret_cast<const char *>(glGetString(GL_VERSION)), &major, &minor);
  EXPECT_GE(d->gl_version_major, 1);
  EXPECT_EQ(d->gl_version_major, major);
  EXPECT_EQ(d->gl_version_minor, minor);
  EXPECT_GE(d->glx_version_major, 1);

  // GL state as the start-up leaves it.
  GLint pack = 0, unpack = 0;
  // GL starts with an alignment of 4, which pads each pixel row. With 1, rows are packed tightly:
  // three RGB pixels of one byte per channel take 9 bytes, not 12.
  glGetIntegerv(GL_PACK_ALIGNMENT, &pack);
  glGetIntegerv(GL_UNPACK_ALIGNMENT, &unpack);
  EXPECT_EQ(pack, 1);
  EXPECT_EQ(unpack, 1);
  // GL enables dithering by default, so this can be false only if start-up turned it off.
  EXPECT_FALSE(glIsEnabled(GL_DITHER));
  EXPECT_EQ(d->state_gl.shade_model, static_cast<GLenum>(GL_SMOOTH));
  EXPECT_EQ(d->state_gl.depth_mask, GL_TRUE);
  GWShutdown(d);
}

// Only the first two numbers count: "3.0.1" gives 3 and 0. A missing minor number becomes 0, and
// an empty string gives 0 and 0.
TEST(GWInit, GLVersionIsReadFromTheVersionString) {
  struct {
    const char *text;
    int major, minor;
  } const cases[] = {
      {"1.4 Vendor 7.2", 1, 4}, {"2", 2, 0}, {"4.5 (Compatibility Profile) Mesa", 4, 5},
      {"3.0.1", 3, 0},          {"", 0, 0},
  };
  for (const auto &c : cases) {
    // Starting at -1 shows that the parser writes both results even when the text holds no number.
    int major = -1, minor = -1;
    GWParseGLVersion(c.text, &major, &minor);
    EXPECT_EQ(major, c.major) << c.text;
    EXPECT_EQ(minor, c.minor) << c.text;
  }
}

TEST(GWInit, NoWindowsModeMakesAContextWithoutWindow) {
  testing::internal::CaptureStderr();
  GWDisplay *d = GWInitWords({"--nowindows"});
  std::string err = testing::internal::GetCapturedStderr();
  ASSERT_NE(d, nullptr);
  // The context still takes a slot in the table, but with no window it never becomes current. Code
  // that loops up to context_count must therefore expect None in windows.
  EXPECT_EQ(d->context_count, 1);
  EXPECT_EQ(d->windows[0], None);
  EXPECT_EQ(d->current_context, -1);
  EXPECT_EQ(GWContextCurrent(d), -1);
  // Context 0 is within the count and still gives -1, since it has no window to report on. A
  // number in range is not enough for this call to succeed.
  EXPECT_EQ(GWContextGet(d, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), -1);
  // GL gives no version string without a current context. Start-up reports that and carries on.
  EXPECT_THAT(err, HasSubstr("Cannot obtain OpenGL implementation version.\n"));
  GWManage(d);  // nothing to draw on, nothing breaks
  GWSwapBuffer(d);
  GWShutdown(d);
}

TEST(GWInit, ConnectionFailureNamesTheDefaultDisplay) {
  // Kept for two uses: as the value of "--display" below, and to restore the environment at the
  // end.
  std::string saved = getenv("DISPLAY");
  setenv("DISPLAY", ":4242", 1);
  testing::internal::CaptureStderr();
  GWDisplay *d = GWInitWords({"--title", "x"});
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(d, nullptr);
  // Compared byte for byte, spelling included, so a change to the message has to be made here as
  // well.
  EXPECT_EQ(err,
            "Cannot connect to X server: :4242\n\nCheck to make sure that your X server "
            "is running and that your\nenviroment variable `DISPLAY' is set properly.\n");

  // With no variable there is no name to print, and the first line of the message changes. Only
  // that opening is checked this time.
  unsetenv("DISPLAY");
  testing::internal::CaptureStderr();
  d = GWInitWords({});
  err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(d, nullptr);
  EXPECT_EQ(err.rfind("Cannot connect to X server: `DISPLAY' environment variable not set.\n\n", 0),
            0u);

  // A display named by the words is used instead of the environment's.
  testing::internal::CaptureStderr();
  // DISPLAY is still unset at this point, so a connection can come only from the word.
  d = GWInitWords({"--display", saved});
  testing::internal::GetCapturedStderr();
  EXPECT_NE(d, nullptr);
  GWShutdown(d);
  // The environment belongs to the whole process. Later tests connect through this variable, so it
  // must be back before this one ends.
  setenv("DISPLAY", saved.c_str(), 1);
}

// ---- X error handler -----------------------------------------------------

TEST(GWXErrorHandler, ReportsProtocolErrorsAndTheProgramGoesOn) {
  GWDisplay *d = GWInitWords({});
  ASSERT_NE(d, nullptr);
  Display *dpy = d->x_display;
  // An id that no window has, so requests that name it fail.
  const Window bogus = 0x3fffff0;

  gw_x_error = 0;
  testing::internal::CaptureStderr();
  // Mapping a window has no reply, so its error arrives only when something reads from the server.
  // The XSync must therefore stay inside the capture.
  XMapWindow(dpy, bogus);
  XSync(dpy, False);
  std::string err = testing::internal::GetCapturedStderr();
  // The number after # varies with the requests sent before, hence the pattern. Major code 8 is
  // MapWindow in the core protocol, and core requests have minor code 0.
  EXPECT_THAT(err, MatchesRegex("X Server error #[0-9]+:  type: BadWindow  major_op_code: 8  "
                                "minor_op_code: 0\n"));
  EXPECT_EQ(gw_x_error, 1);

  // GetImage errors are routine and stay silent.
  gw_x_error = 0;
  testing::internal::CaptureStderr();
  // XGetImage waits for its reply, so the failure is known when it returns and no XSync is needed.
  // The null image is the only sign of it: neither the text nor gw_x_error may change.
  XImage *img = XGetImage(dpy, bogus, 0, 0, 1, 1, AllPlanes, ZPixmap);
  err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(img, nullptr);
  EXPECT_EQ(err, "");
  EXPECT_EQ(gw_x_error, 0);

  // The connection still works.
  XWindowAttributes a;
  EXPECT_TRUE(XGetWindowAttributes(dpy, GWTestWindow(d), &a));
  GWShutdown(d);
}

// Calls the handler directly with made-up events, which gives a fixed serial number and codes that
// are hard to provoke on a real server. The core protocol's error codes run from 1 to 17, so 18
// and 200 come out as Unknown, and 0 is no error.
TEST(GWXErrorHandler, NamesErrorCodesAndIgnoresEmptyReports) {
  Display *dpy = XOpenDisplay(nullptr);
  ASSERT_NE(dpy, nullptr);
  XErrorEvent ev{};
  ev.serial = 77;
  ev.request_code = 12;
  ev.minor_code = 3;
  struct {
    int code;
    const char *text;
  } const cases[] = {
      {0, ""},
      {1, "X Server error #77:  type: BadRequest  major_op_code: 12  minor_op_code: 3\n"},
      {17, "X Server error #77:  type: BadImplementation  major_op_code: 12  minor_op_code: 3\n"},
      {18, "X Server error #77:  type: Unknown  major_op_code: 12  minor_op_code: 3\n"},
      {200, "X Server error #77:  type: Unknown  major_op_code: 12  minor_op_code: 3\n"}};
  for (const auto &c : cases) {
    gw_x_error = 0;
    ev.error_code = static_cast<unsigned char>(c.code);
    testing::internal::CaptureStderr();
    EXPECT_EQ(GWXErrorHandler(dpy, &ev), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.text);
    // The comparison is with 0 or 1, so the flag must be exactly 1 after a reported error and stay
    // 0 for code 0.
    EXPECT_EQ(gw_x_error, c.code != 0);
  }
  gw_x_error = 0;
  // The event still carries code 200 from the last row. Were a null display not turned away first,
  // the flag would be set and the check below would fail.
  EXPECT_EQ(GWXErrorHandler(nullptr, &ev), 0);
  EXPECT_EQ(GWXErrorHandler(dpy, nullptr), 0);
  EXPECT_EQ(gw_x_error, 0);
  XCloseDisplay(dpy);
}

// ---- Contexts ------------------------------------------------------------

class GWContextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Several tests rely on this size of 200x150 as the state that a refused change must leave
    // behind.
    d_ = GWInitWords({"--geometry", "200x150+30+40"});
    ASSERT_NE(d_, nullptr);
    GWTestDrain(d_);
  }
  // Runs even when the assertion in SetUp failed. d_ may then be null, which GWShutdown accepts.
  void TearDown() override { GWShutdown(d_); }

  // Syncs first so that requests made through the layer have taken effect, then asks the server,
  // not the record, for the window's geometry.
  XWindowAttributes ServerAttributes() {
    XSync(d_->x_display, False);
    XWindowAttributes a;
    XGetWindowAttributes(d_->x_display, GWTestWindow(d_), &a);
    return a;
  }

  GWDisplay *d_ = nullptr;
};

// A single window gives one context, so 0 is the only valid number. The last check shows that
// refused calls leave the current context alone.
TEST_F(GWContextTest, CurrentAndSet) {
  EXPECT_EQ(GWContextCurrent(d_), 0);
  EXPECT_EQ(GWContextCurrent(nullptr), -1);
  EXPECT_EQ(GWContextSet(d_, 0), 0);
  EXPECT_EQ(GWContextSet(d_, 1), -1);
  EXPECT_EQ(GWContextSet(d_, -1), -1);
  EXPECT_EQ(GWContextSet(nullptr, 0), -1);
  EXPECT_EQ(d_->current_context, 0);
}

TEST_F(GWContextTest, GetWithAnInvalidNumberZeroesEveryResult) {
  // All results start with junk values, so the zeros afterwards prove that the call wrote them.
  // Callers may thus read the results even after a -1.
  Window w = 123;
  GLXContext c = reinterpret_cast<GLXContext>(1);
  int x = 9, y = 9, width = 9, height = 9;
  EXPECT_EQ(GWContextGet(d_, 1, &w, &c, &x, &y, &width, &height), -1);
  EXPECT_EQ(w, None);
  EXPECT_EQ(c, nullptr);
  EXPECT_EQ(x + y + width + height, 0);
  x = 9;
  // A null display takes the same path: the one result asked for is zeroed and the null ones are
  // skipped.
  EXPECT_EQ(GWContextGet(nullptr, 0, nullptr, nullptr, &x, nullptr, nullptr, nullptr), -1);
  EXPECT_EQ(x, 0);

  EXPECT_EQ(GWContextGet(d_, 0, &w, &c, &x, &y, &width, &height), 0);
  EXPECT_EQ(w, d_->windows[0]);
  EXPECT_EQ(c, d_->glx_contexts[0]);
  EXPECT_EQ(width, 200);
  EXPECT_EQ(height, 150);
}

TEST_F(GWContextTest, SizeBelowEightIsIgnored) {
  // One side below eight is enough to drop the whole request; the valid 100 is not applied either.
  // Eight itself is accepted, as the second half shows.
  GWContextSize(d_, 7, 100);
  GWContextSize(d_, 100, 7);
  XWindowAttributes a = ServerAttributes();
  EXPECT_EQ(a.width, 200);
  EXPECT_EQ(a.height, 150);

  GWContextSize(d_, 8, 400);
  a = ServerAttributes();
  EXPECT_EQ(a.width, 8);
  EXPECT_EQ(a.height, 400);
  // The record changes with the call itself; no event from the server has been handled in between.
  EXPECT_EQ(d_->geometries[0].width, 8);
  EXPECT_EQ(d_->geometries[0].height, 400);
}

TEST_F(GWContextTest, PositionMovesTheWindowAndKeepsNegativePositions) {
  GWContextPosition(d_, -40, 5);
  XWindowAttributes a = ServerAttributes();
  EXPECT_EQ(a.x, -40);
  EXPECT_EQ(a.y, 5);
  int x = 0, y = 0;
  GWContextGet(d_, 0, nullptr, nullptr, &x, &y, nullptr, nullptr);
  EXPECT_EQ(x, -40);
  EXPECT_EQ(y, 5);

  // A move to the stored position sends nothing: move the window behind
  // the layer's back and see that it stays there.
  XMoveWindow(d_->x_display, GWTestWindow(d_), 100, 100);
  GWContextPosition(d_, -40, 5);
  a = ServerAttributes();
  EXPECT_EQ(a.x, 100);
}

TEST_F(GWContextTest, FullScreenAndVideoModesFindNothing) {
  EXPECT_EQ(GWContextFullScreen(d_, 1), -5);
  EXPECT_EQ(GWContextFullScreen(d_, 0), -5);
  EXPECT_EQ(GWContextIsFullScreen(d_), 0);
  EXPECT_EQ(GWContextIsFullScreen(nullptr), 0);
  // Starts non-zero so that the count written for an empty mode list can be seen.
  int n = 7;
  EXPECT_EQ(GWVidModesGet(d_, &n), nullptr);
  EXPECT_EQ(n, 0);
  GWVidModesFree(nullptr, 0);
}

void CountDraw(int ctx, void *data) {
  // The data pointer must be the vector given to GWSetDrawCB, and it has to live as long as the
  // callback can be called.
  static_cast<std::vector<int> *>(data)->push_back(ctx);
}

TEST_F(GWContextTest, PostRedrawCallsTheDrawCallbackAtOnce) {
  GWPostRedraw(d_);  // no callback: nothing
  std::vector<int> draws;
  GWSetDrawCB(d_, CountDraw, &draws);
  GWPostRedraw(d_);
  // The expected vector holds one element, context 0. It is there without any GWManage pass, so
  // the callback runs inside GWPostRedraw itself.
  EXPECT_EQ(draws, std::vector<int>{0});
  GWPostRedraw(nullptr);
}

// Reads one pixel of what the window shows on the X server, as 0xRRGGBB.
unsigned long ShownPixel(GWDisplay *d) {
  // GL commands and X requests travel separately. GL has to finish and the server has to catch up
  // before the image is read, or the pixel could be an older one.
  glFinish();
  XSync(d->x_display, False);
  XImage *img = XGetImage(d->x_display, GWTestWindow(d), 5, 5, 1, 1, AllPlanes, ZPixmap);
  // Larger than any 24-bit colour, so a failed read cannot pass for a pixel value.
  if (img == nullptr) return 0xdeadbeef;
  // Drops the byte above the colour, which may hold padding or alpha. The result reads as 0xRRGGBB
  // only on a visual with red in the top colour byte.
  unsigned long px = XGetPixel(img, 0, 0) & 0xffffff;
  XDestroyImage(img);
  return px;
}

void ClearTo(float r, float g, float b) {
  glClearColor(r, g, b, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
}

TEST_F(GWContextTest, SwapBufferShowsTheBackBuffer) {
  ClearTo(1, 0, 0);
  // Set by hand to see that a swap also settles a pending redraw; otherwise the next pass would
  // draw again.
  d_->redraw_pending[0] = 1;
  GWSwapBuffer(d_);
  EXPECT_EQ(ShownPixel(d_), 0xff0000u);
  EXPECT_EQ(d_->redraw_pending[0], 0);

  ClearTo(0, 1, 0);  // drawn but not swapped
  EXPECT_EQ(ShownPixel(d_), 0xff0000u);
  GWSwapBuffer(d_);
  EXPECT_EQ(ShownPixel(d_), 0x00ff00u);

  // A single-buffered visual only waits for GL.
  d_->has_double_buffer = 0;
  ClearTo(0, 0, 1);
  d_->redraw_pending[0] = 1;
  GWSwapBuffer(d_);
  EXPECT_EQ(ShownPixel(d_), 0x00ff00u);
  EXPECT_EQ(d_->redraw_pending[0], 0);
  // Restored so that the record matches its visual again for the rest of the test and for
  // shut-down.
  d_->has_double_buffer = 1;

  GWSwapBuffer(nullptr);
  GWFlush(nullptr);
  GWSync(nullptr);
  GWFlush(d_);
  GWSync(d_);
  EXPECT_EQ(GWEventsPending(nullptr), 0);
}

TEST_F(GWContextTest, CreateWindowAndParents) {
  Display *dpy = d_->x_display;
  EXPECT_EQ(GWCreateWindow(nullptr, None, 0, 0, 10, 10, "x"), None);
  // X refuses windows with a zero side, so such sizes give None; 1x1, tried below, is the smallest
  // accepted.
  EXPECT_EQ(GWCreateWindow(d_, None, 0, 0, 0, 10, "x"), None);
  EXPECT_EQ(GWCreateWindow(d_, None, 0, 0, 10, 0, "x"), None);

  Window top = GWCreateWindow(d_, None, 3, 4, 1, 1, "Top");
  ASSERT_NE(top, None);
  Window child = GWCreateWindow(d_, top, 0, 0, 5, 5, "Child");
  ASSERT_NE(child, None);
  // A parent of None puts the window in the root. None is also the answer for the root itself, so
  // a walk up through GWGetParent ends there.
  EXPECT_EQ(GWGetParent(d_, top), d_->root_window);
  EXPECT_EQ(GWGetParent(d_, child), top);
  EXPECT_EQ(GWGetParent(d_, d_->root_window), None);
  EXPECT_EQ(GWGetParent(d_, None), None);

  // Only top-level windows get a title and the protocols.
  Atom *protocols = nullptr;
  int count = 0;
  EXPECT_TRUE(XGetWMProtocols(dpy, top, &protocols, &count));
  EXPECT_EQ(count, 6);
  XFree(protocols);
  char *name = nullptr;
  EXPECT_TRUE(XFetchName(dpy, top, &name));
  EXPECT_STREQ(name, "Top");
  XFree(name);
  EXPECT_FALSE(XFetchName(dpy, child, &name));

  // The event mask the layer relies on.
  XWindowAttributes a;
  XGetWindowAttributes(dpy, top, &a);
  // your_event_mask holds only what this connection selected. It is compared as a whole, so an
  // event type added to or dropped from GWCreateWindow shows up here.
  EXPECT_EQ(a.your_event_mask, KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask |
                                   PointerMotionMask | ExposureMask | VisibilityChangeMask |
                                   StructureNotifyMask);
  EXPECT_EQ(a.win_gravity, CenterGravity);
  // Windows made directly are not in the context table, so the test removes this one itself. The
  // child goes with its parent.
  XDestroyWindow(dpy, top);
}

TEST(GWAccelerator, ListAddCheckDelete) {
  GWAccelerator **list = nullptr;
  int total = 0;
  // Add returns the index of the new entry and updates both the list and the count through their
  // addresses, so a null list is a valid start. Index 0 is a success; failure is -1.
  EXPECT_EQ(GWAcceleratorListAdd(&list, &total, 'y', 0), 0);
  EXPECT_EQ(GWAcceleratorListAdd(&list, &total, 27, 0), 1);
  EXPECT_EQ(total, 2);
  EXPECT_EQ(GWAcceleratorListCheck(list, total, 'y', 0), 1);
  EXPECT_EQ(GWAcceleratorListCheck(list, total, 27, 0), 1);
  EXPECT_EQ(GWAcceleratorListCheck(list, total, 'y', 1), 0) << "another modifier";
  EXPECT_EQ(GWAcceleratorListCheck(list, total, 'n', 0), 0);
  // The count says 3 but there is no list, so the check must look at the pointer before it uses
  // the count.
  EXPECT_EQ(GWAcceleratorListCheck(nullptr, 3, 'y', 0), 0);
  EXPECT_EQ(GWAcceleratorListAdd(nullptr, &total, 'y', 0), -1);
  EXPECT_EQ(GWAcceleratorListAdd(&list, nullptr, 'y', 0), -1);
  // Leaves a null list and a zero count, so the same variable can be filled again, as the next
  // step does.
  GWAcceleratorListDelete(&list, &total);
  EXPECT_EQ(list, nullptr);
  EXPECT_EQ(total, 0);

  int negative = -3;
  EXPECT_EQ(GWAcceleratorListAdd(&list, &negative, 'c', 0), 0) << "negative count taken as 0";
  EXPECT_EQ(negative, 1);
  GWAcceleratorListDelete(&list, &negative);

  GWAccelerator *a = GWAcceleratorNew(5, 6);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->key, 5);
  EXPECT_EQ(a->modifier, 6);
  GWAcceleratorDelete(a);
  GWAcceleratorDelete(nullptr);
}

// ---- Window icon ---------------------------------------------------------

TEST(GWWindowIcon, XpmFileBecomesAShapedIconWindow) {
  const std::string icon = kFixtures + "icon16.xpm";
  GWDisplay *d = GWInitWords({"--icon", icon, "--icon_name", "Kov Icon"});
  ASSERT_NE(d, nullptr);
  Display *dpy = d->x_display;
  Window w = GWTestWindow(d);

  XWMHints *hints = XGetWMHints(dpy, w);
  ASSERT_NE(hints, nullptr);
  // The flags are masked first, so further hints would not fail the test, but each of these five
  // must be set.
  EXPECT_EQ(hints->flags & (InputHint | StateHint | IconPixmapHint | IconWindowHint | IconMaskHint),
            InputHint | StateHint | IconPixmapHint | IconWindowHint | IconMaskHint);
  EXPECT_TRUE(hints->input);
  EXPECT_EQ(hints->initial_state, NormalState);
  Window icon_window = hints->icon_window;
  Pixmap pixmap = hints->icon_pixmap;
  XFree(hints);

  Window root;
  int x, y;
  unsigned int width, height, border, depth;
  ASSERT_TRUE(XGetGeometry(dpy, pixmap, &root, &x, &y, &width, &height, &border, &depth));
  EXPECT_EQ(width, 16u);
  EXPECT_EQ(height, 16u);
  ASSERT_TRUE(XGetGeometry(dpy, icon_window, &root, &x, &y, &width, &height, &border, &depth));
  EXPECT_EQ(width, 16u);
  EXPECT_EQ(height, 16u);
  Bool bounding = False, clip = False;
  int bx, by, cx, cy;
  unsigned int bw, bh, cw, ch;
  // The bounding flag is true only when a shape has been set on the window, which separates a
  // masked icon from a plain 16x16 square.
  XShapeQueryExtents(dpy, icon_window, &bounding, &bx, &by, &bw, &bh, &clip, &cx, &cy, &cw, &ch);
  EXPECT_TRUE(bounding) << "the mask shapes the icon window";

  char *icon_name = nullptr;
  ASSERT_TRUE(XGetIconName(dpy, w, &icon_name));
  EXPECT_STREQ(icon_name, "Kov Icon");
  XFree(icon_name);

  // The icon window goes with the context.
  EXPECT_TRUE(WindowExists(icon_window));
  GWShutdown(d);
  EXPECT_FALSE(WindowExists(icon_window));
  EXPECT_FALSE(WindowExists(w));
}

TEST(GWWindowIcon, UnreadableFilesAreReported) {
  // One file is absent and the other cannot be loaded. Both give the same message, start-up still
  // succeeds, and the window gets no hints at all.
  for (const std::string &path : {kFixtures + "missing.xpm", kFixtures + "broken.xpm"}) {
    testing::internal::CaptureStderr();
    GWDisplay *d = GWInitWords({"--icon_path", path});
    std::string err = testing::internal::GetCapturedStderr();
    ASSERT_NE(d, nullptr);
    EXPECT_THAT(err, HasSubstr(path + ": Unable to load.\n"));
    EXPECT_EQ(XGetWMHints(d->x_display, GWTestWindow(d)), nullptr);
    GWShutdown(d);
  }
}

TEST(GWWindowIcon, WindowManagerIconSizesAreHonoured) {
  // Plays the window manager, which announces the icon sizes it takes in a property on the root
  // window.
  OtherClient wm;
  Window root = DefaultRootWindow(wm.dpy);
  const std::string icon = kFixtures + "icon16.xpm";
  struct {
    const char *name;
    int min, max;
    bool accepted;
  } const cases[] = {{"TooSmallForTheList", 32, 64, false}, {"WithinTheList", 8, 48, true}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    XIconSize *sizes = XAllocIconSize();
    // The icon is 16x16. The range 32 to 64 leaves it out, so it is refused with a message; 8 to
    // 48 includes it. An increment of 1 lets every size between the limits through.
    sizes->min_width = sizes->min_height = c.min;
    sizes->max_width = sizes->max_height = c.max;
    sizes->width_inc = sizes->height_inc = 1;
    XSetIconSizes(wm.dpy, root, sizes, 1);
    XFree(sizes);
    // Requests on two connections have no fixed order, so the property must be on the server
    // before the program connects and reads it.
    XSync(wm.dpy, False);

    testing::internal::CaptureStderr();
    GWDisplay *d = GWInitWords({"--icon", icon});
    std::string err = testing::internal::GetCapturedStderr();
    ASSERT_NE(d, nullptr);
    XWMHints *hints = XGetWMHints(d->x_display, GWTestWindow(d));
    EXPECT_EQ(hints != nullptr, c.accepted);
    if (hints) XFree(hints);
    if (c.accepted)
      EXPECT_EQ(err.find("Invalid icon size"), std::string::npos);
    else
      EXPECT_THAT(err, HasSubstr("GWSetWindowIconFile(): Invalid icon size 16x16.\n"));
    GWShutdown(d);
  }
  // The property stays on the root after the program is gone and would decide which icons later
  // tests may set.
  XDeleteProperty(wm.dpy, root, XInternAtom(wm.dpy, "WM_ICON_SIZE", False));
  XSync(wm.dpy, False);
}

// ---- Shut-down -----------------------------------------------------------

TEST(GWShutdown, ToleratesHalfBuiltRecords) {
  GWShutdown(nullptr);

  // Nothing at all.
  GWDisplay *empty = static_cast<GWDisplay *>(calloc(1, sizeof(GWDisplay)));
  GWShutdown(empty);

  // A connection and nothing else, as when no visual could be found.
  GWDisplay *d = static_cast<GWDisplay *>(calloc(1, sizeof(GWDisplay)));
  d->x_display = XOpenDisplay(nullptr);
  ASSERT_NE(d->x_display, nullptr);
  // -1 means that no context is current. The zero from calloc would name context 0, which does not
  // exist here.
  d->current_context = -1;
  d->dialog_font_name = strdup("fixed");
  GWShutdown(d);

  // A record whose context table grew but whose context failed.
  d = static_cast<GWDisplay *>(calloc(1, sizeof(GWDisplay)));
  d->x_display = XOpenDisplay(nullptr);
  d->current_context = -1;
  testing::internal::CaptureStderr();
  // The table grows before the context is made, so the failed call returns -1 but leaves
  // context_count at 1. Shut-down then has to cope with a slot that holds neither window nor
  // context.
  EXPECT_EQ(GWContextNew(d, 0, 0, 10, 10, "t", nullptr, nullptr, 0), -1) << "no visual";
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Error creating glX software rendering context.\n"
            "Error creating toplevel window for GL context 0.\n");
  EXPECT_EQ(d->context_count, 1);
  GWShutdown(d);
}

// Key repeat is a setting of the server, not of one client. It would stay off for the user after
// the program ended if shut-down did not switch it on.
TEST(GWShutdown, SwitchesAutoRepeatBackOnEvenWhenTheWordsForbadeIt) {
  GWDisplay *d = GWInitWords({"--no-keyrepeat"});
  ASSERT_NE(d, nullptr);
  EXPECT_FALSE(GWTestAutoRepeatOn());
  GWShutdown(d);
  EXPECT_TRUE(GWTestAutoRepeatOn());
}

TEST(GWKeyboardAutoRepeat, FollowsTheWordsAndToleratesNoDisplay) {
  GWKeyboardAutoRepeat(nullptr, 1);
  GWDisplay unconnected{};
  // Repeat is allowed here, so the missing connection is the only thing that can hold the call
  // back.
  unconnected.auto_repeat_allowed = 1;
  GWKeyboardAutoRepeat(&unconnected, 1);

  GWDisplay *d = GWInitWords({});
  ASSERT_NE(d, nullptr);
  GWKeyboardAutoRepeat(d, 0);
  EXPECT_FALSE(GWTestAutoRepeatOn());
  GWKeyboardAutoRepeat(d, 1);
  EXPECT_TRUE(GWTestAutoRepeatOn());
  // Repeat is on at this point, so the check below shows that asking for it when it is forbidden
  // actively turns it off and does not merely leave it alone.
  d->auto_repeat_allowed = 0;  // as with --no-keyrepeat
  GWKeyboardAutoRepeat(d, 1);
  EXPECT_FALSE(GWTestAutoRepeatOn());
  GWShutdown(d);
}

}  // namespace
