// Real GL contexts for tests on the test's own X server (DISPLAY), each made
// once per test program: one small mapped double-buffered GLX window, made
// current by the fixture before every test (tests may draw into the back
// buffer and read it back with Pixel()), and a single-buffered pbuffer for
// off-screen drawing of larger images.
#ifndef KOV_TESTS_MODELS_GLX_CONTEXT_H
#define KOV_TESTS_MODELS_GLX_CONTEXT_H

#include <GL/gl.h>
#include <GL/glx.h>
#include <X11/Xlib.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>

namespace kovtest {

constexpr int GLX_TEST_WINDOW_SIDE = 128;
// The side of the pbuffer of GlxPbufferContext().
constexpr int GLX_TEST_PBUFFER_SIDE = 512;

struct GlxTestContext {
  Display *dpy = nullptr;
  GLXDrawable drawable = 0;  // the window or the pbuffer
  GLXContext ctx = nullptr;
};

// Makes the context current on its drawable; false when it was not made.
inline bool MakeCurrent(const GlxTestContext &c) {
  return c.dpy && c.drawable && c.ctx &&
         glXMakeContextCurrent(c.dpy, c.drawable, c.drawable, c.ctx);
}

// The process's window context, made on first use; null members when no X
// server or GLX is available.
inline GlxTestContext &GlxContext() {
  static GlxTestContext c = [] {
    GlxTestContext r;
    r.dpy = XOpenDisplay(nullptr);
    if (!r.dpy) return r;
    int attrs[] = {GLX_RGBA, GLX_DOUBLEBUFFER, GLX_RED_SIZE, 8,   GLX_GREEN_SIZE, 8, GLX_BLUE_SIZE,
                   8,        GLX_DEPTH_SIZE,   16,           None};
    XVisualInfo *vi = glXChooseVisual(r.dpy, DefaultScreen(r.dpy), attrs);
    if (!vi) return r;
    const Window root = RootWindow(r.dpy, vi->screen);
    XSetWindowAttributes swa{};
    swa.colormap = XCreateColormap(r.dpy, root, vi->visual, AllocNone);
    swa.event_mask = StructureNotifyMask;
    const Window win =
        XCreateWindow(r.dpy, root, 0, 0, GLX_TEST_WINDOW_SIDE, GLX_TEST_WINDOW_SIDE, 0, vi->depth,
                      InputOutput, vi->visual, CWColormap | CWEventMask, &swa);
    XMapWindow(r.dpy, win);
    XEvent ev;
    do XNextEvent(r.dpy, &ev);
    while (ev.type != MapNotify);
    r.drawable = win;
    r.ctx = glXCreateContext(r.dpy, vi, nullptr, True);
    XFree(vi);
    return r;
  }();
  return c;
}

// The process's pbuffer context (RGB and a 24-bit depth buffer, single
// buffered), made on first use on a display of its own; null members when the
// X server has no pbuffer-capable GLX configuration.
inline GlxTestContext &GlxPbufferContext() {
  static GlxTestContext c = [] {
    GlxTestContext r;
    r.dpy = XOpenDisplay(nullptr);
    if (!r.dpy) return r;
    const int attrs[] = {GLX_DRAWABLE_TYPE,
                         GLX_PBUFFER_BIT,
                         GLX_RENDER_TYPE,
                         GLX_RGBA_BIT,
                         GLX_RED_SIZE,
                         8,
                         GLX_GREEN_SIZE,
                         8,
                         GLX_BLUE_SIZE,
                         8,
                         GLX_DEPTH_SIZE,
                         24,
                         GLX_DOUBLEBUFFER,
                         False,
                         None};
    int n = 0;
    GLXFBConfig *cfg = glXChooseFBConfig(r.dpy, DefaultScreen(r.dpy), attrs, &n);
    if (!cfg || n < 1) return r;
    const int pattrs[] = {GLX_PBUFFER_WIDTH, GLX_TEST_PBUFFER_SIDE, GLX_PBUFFER_HEIGHT,
                          GLX_TEST_PBUFFER_SIDE, None};
    r.drawable = glXCreatePbuffer(r.dpy, cfg[0], pattrs);
    r.ctx = glXCreateNewContext(r.dpy, cfg[0], GLX_RGBA_TYPE, nullptr, True);
    XFree(cfg);
    return r;
  }();
  return c;
}

// Fixture: every test starts with the context current, the viewport covering
// the window and no GL error pending; every test must leave no GL error behind.
class GlxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GlxTestContext &c = GlxContext();
    ASSERT_NE(c.dpy, nullptr) << "no X display (DISPLAY unset?)";
    ASSERT_NE(c.ctx, nullptr) << "no GLX context";
    ASSERT_TRUE(MakeCurrent(c));
    glViewport(0, 0, GLX_TEST_WINDOW_SIDE, GLX_TEST_WINDOW_SIDE);
    while (glGetError() != GL_NO_ERROR) {
    }
  }
  void TearDown() override { EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR)); }

  // Colour of one back-buffer pixel (x right, y up from the bottom).
  static std::array<int, 3> Pixel(int x, int y) {
    uint8_t px[4] = {};
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
    return {px[0], px[1], px[2]};
  }
};

}  // namespace kovtest

#endif
