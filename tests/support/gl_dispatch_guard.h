// Saves the whole GL dispatch table and the model walks' hooks when made and
// puts them back when it ends, so a test can point single members at
// recorders without leaking them into the next test.
#ifndef KOV_TESTS_SUPPORT_GL_DISPATCH_GUARD_H
#define KOV_TESTS_SUPPORT_GL_DISPATCH_GUARD_H

#include "gw/gldispatch.h"
#include "models/moxgl.h"

namespace kovtest {

class GLDispatchGuard {
 public:
  GLDispatchGuard() : saved_gl_(gl), saved_hooks_(moxgl_hooks) {}
  ~GLDispatchGuard() {
    gl = saved_gl_;
    moxgl_hooks = saved_hooks_;
  }
  GLDispatchGuard(const GLDispatchGuard &) = delete;
  GLDispatchGuard &operator=(const GLDispatchGuard &) = delete;

 private:
  GLDispatch saved_gl_;
  MOXGLHooks saved_hooks_;
};

}  // namespace kovtest

#endif
