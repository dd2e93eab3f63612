// A flight world for object file tests: the program's one display, a core
// holding a scene with a flight-dynamics realm and the object list, private
// per-user and global data directories, object files written into them, and
// recorders of the compiler's GL calls.
#ifndef KOV_TESTS_OBJFILES_FIXTURE_H
#define KOV_TESTS_OBJFILES_FIXTURE_H

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "core/core.h"
#include "gw/gw.h"
#include "world/object.h"
#include "world/scene.h"

namespace objfiles {

// The test program's display (GWInit once, shut down after the last test);
// its GL context is current.
GWDisplay *Display();

// A directory removed with everything in it.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir &) = delete;
  TempDir &operator=(const TempDir &) = delete;
  const std::string &path() const { return path_; }
  // Writes text to name (subdirectories made) and gives the full path.
  std::string Write(const std::string &name, const std::string &text) const;

 private:
  std::string path_;
};

// Core, scene with realm, object list and data directories.
class World {
 public:
  World();
  ~World();
  World(const World &) = delete;
  World &operator=(const World &) = delete;

  int New(int type) { return KOVObjNew(scene, &core->objects, &core->total_objects, type); }
  KOVObject *Obj(int n) { return KOVObjGetPtr(core->objects, core->total_objects, n); }
  template <typename T>
  T *Data(int n) {
    KOVObject *o = Obj(n);
    return o != nullptr ? static_cast<T *>(o->obj_data) : nullptr;
  }
  // A scene texture of that name made from a 2 x 2 image; its number.
  int AddTexture(const char *name);
  // Writes an object file into the global data directory; its full path.
  std::string WriteObjFile(const std::string &name, const std::string &text) {
    return global.Write(name, text);
  }
  // Creates an object of type, loads text as its object file and gives
  // the object number; *status and *err (may be null) receive the load
  // result and what it wrote to standard error.
  int Load(int type, const std::string &text, int *status = nullptr, std::string *err = nullptr);

  KOVCore *core;
  KOVScene *scene;
  TempDir local, global;
};

// Runs f with standard error captured; gives what was written.
template <typename F>
std::string CaptureStderr(F f) {
  ::testing::internal::CaptureStderr();
  f();
  return ::testing::internal::GetCapturedStderr();
}

// Number of times needle occurs in hay.
int Count(const std::string &hay, const std::string &needle);

// Records the compiler's GL calls and the GL state cache's switches as text
// ("Begin TRIANGLES", "Vertex 1 3 -2", "Enable BLEND" ...) while it lives.
class GLRecorder {
 public:
  GLRecorder();
  ~GLRecorder();
  GLRecorder(const GLRecorder &) = delete;
  GLRecorder &operator=(const GLRecorder &) = delete;
  const std::vector<std::string> &calls() const;
  // The recorded calls whose text begins with prefix.
  std::vector<std::string> Only(const std::string &prefix) const;
  void Clear();
  // What the faked heightfield loader gives: grid size and status, until
  // the next recorder ends (may be set before it starts).
  static void FakeHeightfield(int width, int height, int status);
};

}  // namespace objfiles

#endif
