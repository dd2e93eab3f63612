// The scene tests' display, data directories, core record and temporary files.
#include "tests/support/scene_test_util.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "sound/music.h"
#include "sound/sound.h"
#include "tests/support/shared_display.h"
#include "world/human.h"
#include "world/texlist.h"
#include "world/weather.h"

namespace scenetest {

namespace {

// Holds the paths that TempDir() really made. The "/tmp" it returns when mkdtemp fails is not
// entered, so the teardown below can never delete /tmp itself.
std::vector<std::string> temp_dirs;

// GoogleTest runs TearDown once after the last test and owns the registered object, so nothing
// here deletes it.
class Environment : public ::testing::Environment {
 public:
  void TearDown() override {
    for (const std::string &d : temp_dirs) std::filesystem::remove_all(d);
  }
};

::testing::Environment *const kEnvironment = ::testing::AddGlobalTestEnvironment(new Environment);

}  // namespace

GWDisplay *Display() {
  // The name becomes argv[0] if this call is the one that makes the display; later calls give back
  // the same pointer, null included.
  return kovtest::SharedDisplay("test_scene");
}

std::string FixtureDir() {
  return std::string(KOV_SOURCE_DIR) + "/tests/support/fixtures/scene_data";
}

std::string Fixture(const std::string &rel) {
  return FixtureDir() + "/" + rel;
}

std::string TempDir() {
  char tmpl[] = "/tmp/kov-scene-XXXXXX";
  // mkdtemp writes the final name over the X characters, so the template has to be a writable
  // array and not a string literal.
  if (mkdtemp(tmpl) == nullptr) return "/tmp";
  temp_dirs.push_back(tmpl);
  return tmpl;
}

std::string WriteTemp(const std::string &name, const std::string &text) {
  // Each call gets a directory of its own, so two files of the same name do not overwrite each
  // other.
  const std::string path = TempDir() + "/" + name;
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before its path is handed out.
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

void UseFixtureDataDirs(const std::string &local) {
  const std::string l = local.empty() ? TempDir() : local;
  snprintf(local_data_dir, sizeof(local_data_dir), "%s", l.c_str());
  snprintf(global_data_dir, sizeof(global_data_dir), "%s", FixtureDir().c_str());
}

std::string WithoutMissingTexture(const std::string &text) {
  // The text must match with the full fixture path and the line end, so that erasing it leaves no
  // empty line behind. One occurrence is erased; after two loads the second line would remain.
  const std::string line = Fixture("textures/missing.tga") + ": No such file.\n";
  std::string out = text;
  const size_t at = out.find(line);
  if (at != std::string::npos) out.erase(at, line.size());
  return out;
}

std::vector<std::string> Lines(const std::string &text) {
  std::vector<std::string> out;
  // A final line end adds no empty entry, but empty lines inside the text are kept: "a\n\nb\n"
  // gives "a", "" and "b".
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

int CountLines(const std::string &text, const std::string &needle) {
  int n = 0;
  // A line counts once however often needle occurs in it.
  for (const std::string &line : Lines(text)) n += line.find(needle) != std::string::npos;
  return n;
}

// The data directories are set before any loader runs. calloc starts the lists, counts and options
// at zero, and without sound core->recorder stays null, which the destructor still passes to
// SoundShutdown.
World::World(bool with_sound) {
  UseFixtureDataDirs();
  core = static_cast<KOVCore *>(calloc(1, sizeof(KOVCore)));
  core->display = Display();
  core->cur_music_id = -1;
  core->cur_menu = -1;
  // Copied to the heap because the destructor frees it.
  core->audio_mode_name = strdup("PlayStereo11025");
  core->weather_presets = KOVWeatherPresetsInit(core);
  KOVWeatherLoadFromFile(core->weather_presets, Fixture("weather.ini").c_str());
  core->human_presets = KOVHumanPresetsInit(core);
  KOVHumanLoadFromFile(core->human_presets, Fixture("human.ini").c_str());
  KOVTextureListLoadFromFile(Fixture("textures.ini").c_str(), &core->texture_list,
                             &core->total_texture_list);
  KOVMusicListLoadFromFile(Fixture("music.ini").c_str(), &core->music_refs,
                           &core->total_music_refs);
  if (with_sound) {
    core->recorder = SoundInit(core, SoundServerTypeOpenAL, nullptr, 0, 0);
    core->options.engine_sounds = core->options.event_sounds = core->options.music = 1;
  }
  scene = static_cast<KOVScene *>(calloc(1, sizeof(KOVScene)));
  core->scene = scene;
}

// The scene and its objects go first, while the presets, lists and recorder they were loaded with
// still exist. The core goes last, since every call before it reads its fields.
World::~World() {
  KOVSceneDestroy(core, scene, &core->objects, &core->total_objects);
  free(scene);
  core->scene = nullptr;
  KOVWeatherPresetsShutdown(core->weather_presets);
  KOVHumanPresetsShutdown(core->human_presets);
  KOVTextureListDeleteAll(&core->texture_list, &core->total_texture_list);
  KOVMusicListDeleteAll(&core->music_refs, &core->total_music_refs);
  SoundShutdown(core->recorder);
  free(core->audio_mode_name);
  free(core);
}

int World::Load(const std::string &file, const char *weather) {
  // An empty or absolute path is passed on unchanged; the empty check comes first so that file[0]
  // is looked at only when there is a character.
  const std::string path = file.empty() || file[0] == '/' ? file : Fixture(file);
  return KOVSceneLoadFromFile(core, scene, path.c_str(), weather, nullptr, nullptr);
}

KOVObject *World::Named(const char *name) const {
  return KOVObjMatchPointerByName(scene, core->objects, core->total_objects, name, nullptr);
}

int World::LiveObjects() const {
  int n = 0;
  // Slots in the array may be null, so total_objects is an upper bound: slots holding A, null, B
  // count as 2.
  for (int i = 0; i < core->total_objects; i++) n += core->objects[i] != nullptr;
  return n;
}

}  // namespace scenetest
