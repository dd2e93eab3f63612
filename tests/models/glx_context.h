// A real GL context for tests: one small mapped double-buffered GLX window on
// the test's own X server (DISPLAY), made once per test program and made
// current by the fixture before every test. Tests may draw into the back
// buffer and read it back with Pixel().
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

struct GlxTestContext {
    Display *dpy = nullptr;
    Window win = 0;
    GLXContext ctx = nullptr;
};

// The process's context, made on first use; null members when no X server or
// GLX is available.
inline GlxTestContext &GlxContext() {
    static GlxTestContext c = [] {
        GlxTestContext r;
        r.dpy = XOpenDisplay(nullptr);
        if (!r.dpy) return r;
        int attrs[] = {GLX_RGBA, GLX_DOUBLEBUFFER, GLX_RED_SIZE, 8, GLX_GREEN_SIZE, 8,
                       GLX_BLUE_SIZE, 8, GLX_DEPTH_SIZE, 16, None};
        XVisualInfo *vi = glXChooseVisual(r.dpy, DefaultScreen(r.dpy), attrs);
        if (!vi) return r;
        const Window root = RootWindow(r.dpy, vi->screen);
        XSetWindowAttributes swa{};
        swa.colormap = XCreateColormap(r.dpy, root, vi->visual, AllocNone);
        swa.event_mask = StructureNotifyMask;
        r.win = XCreateWindow(r.dpy, root, 0, 0, GLX_TEST_WINDOW_SIDE, GLX_TEST_WINDOW_SIDE, 0,
                              vi->depth, InputOutput, vi->visual, CWColormap | CWEventMask, &swa);
        XMapWindow(r.dpy, r.win);
        XEvent ev;
        do XNextEvent(r.dpy, &ev);
        while (ev.type != MapNotify);
        r.ctx = glXCreateContext(r.dpy, vi, nullptr, True);
        XFree(vi);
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
        ASSERT_TRUE(glXMakeCurrent(c.dpy, c.win, c.ctx));
        glViewport(0, 0, GLX_TEST_WINDOW_SIDE, GLX_TEST_WINDOW_SIDE);
        while (glGetError() != GL_NO_ERROR) {}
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
