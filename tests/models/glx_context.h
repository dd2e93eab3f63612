// A GL context for model library tests: one small unmapped window on the
// test's own X server (DISPLAY) with a GLX context, made once per test
// program and made current by the fixture before every test.
#ifndef KOV_TESTS_MODELS_GLX_CONTEXT_H
#define KOV_TESTS_MODELS_GLX_CONTEXT_H

#include <GL/gl.h>
#include <GL/glx.h>
#include <X11/Xlib.h>
#include <gtest/gtest.h>

namespace kovtest {

constexpr int GLX_TEST_WINDOW_SIDE = 64;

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
        int attrs[] = {GLX_RGBA, GLX_RED_SIZE, 1, GLX_GREEN_SIZE, 1, GLX_BLUE_SIZE, 1,
                       GLX_DEPTH_SIZE, 1, None};
        XVisualInfo *vi = glXChooseVisual(r.dpy, DefaultScreen(r.dpy), attrs);
        if (!vi) return r;
        const Window root = RootWindow(r.dpy, vi->screen);
        XSetWindowAttributes swa{};
        swa.colormap = XCreateColormap(r.dpy, root, vi->visual, AllocNone);
        r.win = XCreateWindow(r.dpy, root, 0, 0, GLX_TEST_WINDOW_SIDE, GLX_TEST_WINDOW_SIDE, 0,
                              vi->depth, InputOutput, vi->visual, CWColormap, &swa);
        r.ctx = glXCreateContext(r.dpy, vi, nullptr, True);
        XFree(vi);
        return r;
    }();
    return c;
}

// Fixture: every test starts with the context current and no GL error pending.
class GlxTest : public ::testing::Test {
  protected:
    void SetUp() override {
        GlxTestContext &c = GlxContext();
        ASSERT_NE(c.dpy, nullptr) << "no X display (DISPLAY unset?)";
        ASSERT_NE(c.ctx, nullptr) << "no GLX context";
        ASSERT_TRUE(glXMakeCurrent(c.dpy, c.win, c.ctx));
        while (glGetError() != GL_NO_ERROR) {}
    }
    void TearDown() override { EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR)); }
};

}  // namespace kovtest

#endif
