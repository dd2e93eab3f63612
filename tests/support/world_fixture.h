// A bare flight world for object tests: a core record holding a zeroed scene
// and the object array, scene textures made by name (no GL textures), and
// a teardown that deletes what the objects and the scene hold.
#ifndef KOV_TESTS_OBJECTS_WORLD_FIXTURE_H
#define KOV_TESTS_OBJECTS_WORLD_FIXTURE_H

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "core/core.h"
#include "models/texture.h"
#include "sfm/sfm.h"
#include "world/object.h"
#include "world/scene.h"
#include "world/visual.h"

namespace objtest {

class World {
 public:
  World() {
    core = static_cast<KOVCore *>(calloc(1, sizeof(KOVCore)));
    scene = static_cast<KOVScene *>(calloc(1, sizeof(KOVScene)));
    core->scene = scene;
    scene->player_obj_num = -1;
    scene->camera_target = -1;
  }
  ~World() {
    for (int i = core->total_objects - 1; i >= 0; i--) {
      KOVObjDelete(core, &core->objects, &core->total_objects, i);
    }
    free(core->objects);
    for (int i = 0; i < scene->total_cloud_layers; i++) {
      KOVCloudLayerDelete(scene, scene->cloud_layers[i]);
    }
    free(scene->cloud_layers);
    for (int i = 0; i < scene->total_cloud_bbs; i++) KOVCloudBBDelete(scene->cloud_bbs[i]);
    free(scene->cloud_bbs);
    free(scene->ground_objects);
    free(scene->rescue_humans);
    KOVVisualModelDeleteAll(scene);
    for (int i = 0; i < scene->total_textures; i++) {
      if (scene->textures[i] == nullptr) continue;
      free(scene->textures[i]->name);
      free(scene->textures[i]);
    }
    free(scene->textures);
    SFMShutdown(scene->realm);
    free(scene);
    free(core);
  }
  World(const World &) = delete;
  World &operator=(const World &) = delete;

  // Appends a scene texture record with that name (no GL texture); its number.
  int AddTexture(const char *name) {
    auto *t = static_cast<MOXTexture *>(calloc(1, sizeof(MOXTexture)));
    t->name = name != nullptr ? strdup(name) : nullptr;
    scene->textures = static_cast<MOXTexture **>(
        realloc(scene->textures, (scene->total_textures + 1) * sizeof(MOXTexture *)));
    scene->textures[scene->total_textures] = t;
    return scene->total_textures++;
  }

  int New(int type) { return KOVObjNew(scene, &core->objects, &core->total_objects, type); }
  void Delete(int n) { KOVObjDelete(core, &core->objects, &core->total_objects, n); }
  KOVObject *Obj(int n) { return KOVObjGetPtr(core->objects, core->total_objects, n); }
  template <typename T>
  T *Data(int n) {
    KOVObject *o = Obj(n);
    return o != nullptr ? static_cast<T *>(o->obj_data) : nullptr;
  }

  KOVCore *core;
  KOVScene *scene;
};

// A file in a private temporary directory, removed with the object.
class TempFile {
 public:
  explicit TempFile(const std::string &text, const char *name = "presets.ini") {
    char tmpl[] = "/tmp/kov-objects-XXXXXX";
    dir_ = mkdtemp(tmpl);
    path_ = dir_ + "/" + name;
    std::ofstream(path_, std::ios::binary) << text;
  }
  ~TempFile() {
    unlink(path_.c_str());
    rmdir(dir_.c_str());
  }
  const char *path() const { return path_.c_str(); }
  const std::string &dir() const { return dir_; }

 private:
  std::string dir_, path_;
};

// Replaces every "%P" in text by path.
inline std::string WithPath(std::string text, const std::string &path) {
  for (size_t at; (at = text.find("%P")) != std::string::npos;) text.replace(at, 2, path);
  return text;
}

}  // namespace objtest

#endif
