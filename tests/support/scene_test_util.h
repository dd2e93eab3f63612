// Support of the scene tests: the test program's one display, the fixture
// data directory as the global data directory (with an empty per-user
// directory), a core record with its presets, texture list, sound layer and
// music list read from the fixtures, and small temporary files.
#ifndef KOV_TESTS_SCENE_SCENE_TEST_UTIL_H
#define KOV_TESTS_SCENE_SCENE_TEST_UTIL_H

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/core.h"
#include "gw/gw.h"
#include "world/object.h"
#include "world/scene.h"

namespace scenetest {

// The window layer's display with its GL context current; null without X.
GWDisplay *Display();

// The fixture data directory (tests/scene/fixtures/data).
std::string FixtureDir();
// A fixture file by its path relative to the fixture data directory.
std::string Fixture(const std::string &rel);

// A fresh temporary directory, removed when the test program ends.
std::string TempDir();
// Writes text to a new file in a temporary directory; its path.
std::string WriteTemp(const std::string &name, const std::string &text);

// Points the data directories at the fixtures: global = fixture data,
// local = an empty temporary directory (or the given one).
void UseFixtureDataDirs(const std::string &local = "");

// Captured loader output without the texture loader's line for the texture
// list's entry whose file is missing (every load with the fixture list has it).
std::string WithoutMissingTexture(const std::string &text);

// Splits captured output into lines (without their line ends).
std::vector<std::string> Lines(const std::string &text);
// How many lines of text contain needle.
int CountLines(const std::string &text, const std::string &needle);

// A core record as start-up leaves it, reading its presets, texture list
// and music list from the fixture data directory; with_sound starts the
// sound layer. The scene record is allocated and held by the core, as the
// flight start does. Everything is released on destruction.
class World {
 public:
  explicit World(bool with_sound = false);
  ~World();
  World(const World &) = delete;
  World &operator=(const World &) = delete;

  // Loads a scene file (relative paths are fixture files) with the given
  // weather preset; the loader's result.
  int Load(const std::string &scene, const char *weather = nullptr);
  KOVObject *Obj(int n) const { return KOVObjGetPtr(core->objects, core->total_objects, n); }
  // The first object of that name, or null.
  KOVObject *Named(const char *name) const;
  template <typename T>
  T *Data(const KOVObject *obj) const {
    return obj != nullptr ? static_cast<T *>(obj->obj_data) : nullptr;
  }
  int LiveObjects() const;

  KOVCore *core = nullptr;
  KOVScene *scene = nullptr;
};

}  // namespace scenetest

#endif
