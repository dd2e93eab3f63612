// Fuzzes the console command lines typed at the in-flight prompt: every input
// line goes through the dispatcher on a scene with a few objects, the player's
// aircraft among them. Everything the commands may make is released after
// each input (the scene, its objects and their sounds), so a leak report is
// always the program's. The sound layer is started once for the run, since
// starting it takes tens of milliseconds; when it could not be started, an
// `opt` command that switches sound on starts it, and it is shut down after
// that input.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/console.h"
#include "core/core.h"
#include "core/options.h"
#include "sound/sound.h"
#include "world/object.h"
#include "world/scene.h"

namespace {

constexpr int kMessageSlots = 6;

SoundRecorder *g_recorder;  // shared by every input, null without sound
int g_recorder_client;

void AddNamed(KOVCore *core, int type, const char *name) {
  const int n = KOVObjNew(core->scene, &core->objects, &core->total_objects, type);
  if (n >= 0 && name != nullptr) core->objects[n]->obj_name = strdup(name);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  g_recorder = SoundInit(&g_recorder_client, SoundServerTypeOpenAL, nullptr, 0, 0);
  atexit([] { SoundShutdown(g_recorder); });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  KOVCore core{};
  KOVOptionsSetDefaults(&core.options);
  core.recorder = g_recorder;
  KOVScene scene{};
  scene.message_lines = static_cast<char **>(calloc(kMessageSlots, sizeof(char *)));
  scene.total_message_lines = kMessageSlots;
  scene.player_obj_num = -1;
  core.scene = &scene;

  AddNamed(&core, KOVObjTypeAircraft, "player");
  AddNamed(&core, KOVObjTypeStatic, nullptr);
  AddNamed(&core, KOVObjTypeStatic, "Hangar");
  scene.player_obj_num = 0;
  scene.player_obj = core.objects != nullptr ? core.objects[0] : nullptr;

  // One command per line; a NUL ends the line early, as the prompt's text would.
  const std::string input(reinterpret_cast<const char *>(data), size);
  size_t start = 0;
  while (start <= input.size()) {
    size_t end = input.find('\n', start);
    if (end == std::string::npos) end = input.size();
    const std::string line = input.substr(start, end - start);
    KOVCmdTextInputCB(line.c_str(), &core);
    start = end + 1;
  }

  // Objects stop their sounds on the recorder, so the sound layer goes last.
  KOVSceneDestroy(&core, &scene, &core.objects, &core.total_objects);
  if (core.recorder != g_recorder) SoundShutdown(core.recorder);
  return 0;
}
