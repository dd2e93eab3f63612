// Start-up, shut-down, the signal handler and the per-user data installation.
#include "core/core.h"

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "core/cmdline.h"
#include "core/image.h"
#include "core/lookup.h"
#include "core/pass.h"
#include "core/userfiles.h"
#include "draw/draw.h"
#include "gctl/gctl.h"
#include "gw/gw.h"
#include "gw/gldispatch.h"
#include "gw/gwx.h"
#include "menu/menu.h"
#include "menu/textinput.h"
#include "sim/sim.h"
#include "sound/music.h"
#include "sound/sound.h"
#include "util/path.h"
#include "util/strings.h"
#include "world/human.h"
#include "world/scene.h"
#include "world/texlist.h"
#include "world/weather.h"

volatile std::sig_atomic_t runlevel = 0;
std::int64_t cur_millitime = 0;
std::int64_t cur_systime = 0;
std::int64_t lapsed_millitime = 0;
float time_compensation = 1.0f;
float time_compression = 1.0f;
float debug_value = 0.0f;
int window_visible = 0;

char local_data_dir[KOVDataDirBufSize];
char global_data_dir[KOVDataDirBufSize];
char options_file[KOVDataFileBufSize];
char human_file[KOVDataFileBufSize];
char music_file[KOVDataFileBufSize];
char textures_file[KOVDataFileBufSize];
char pilots_file[KOVDataFileBufSize];
char weather_file[KOVDataFileBufSize];
char mission_log_file[KOVDataFileBufSize];

namespace {

constexpr const char *kDataEnvVar = "KOV2_DATA";
constexpr const char *kDefaultGlobalDataDir = "/usr/share/kov2";
constexpr const char *kLocalDataSubdir = ".config/kov2";
constexpr const char *kAudioModeName = "PlayStereo11025";
constexpr mode_t kLocalDirMode = S_IRWXU;  // 0700
constexpr int kDialogMessageMax = 1023;

const char kSegvMessage[] = "Kovrane II triggered a segmentation fault.\n";

// Signals that ask the program to end: the first ends the main loop, the
// next one ends the process at once.
constexpr int kEndSignals[] = {SIGINT, SIGTERM, SIGHUP};
// The handler may run on any thread of the process (the GL driver and the
// sound library start their own), so its state is atomic; lock-free atomics
// are safe in a signal handler.
static_assert(std::atomic<int>::is_always_lock_free, "signal state must be lock-free");
// End signals received so far.
std::atomic<int> end_signals{0};
// Set while the user's files are written; a forced end meanwhile notes its
// signal number here and waits for the writing to finish.
std::atomic<int> forced_end_held{0};
std::atomic<int> forced_end_signal{0};

// The pending end, as the window layer's confirmation asks for it.
int KOVEndPending() {
  return runlevel == 1 ? 1 : 0;
}

enum class LocalInstall { Present, Done, Failed };

void CopyCut(char *dst, const char *src, size_t size) {
  snprintf(dst, size, "%s", src != nullptr ? src : "");
}

void ResetFrameClock() {
  cur_millitime = 0;
  lapsed_millitime = 0;
  time_compensation = 1.0f;
  time_compression = 1.0f;
}

void SetDataDirectories(const std::string &cwd) {
  const char *home = getenv("HOME");
  std::string base = home != nullptr ? home : cwd;
  CopyCut(local_data_dir, PrefixPaths(base.c_str(), kLocalDataSubdir), sizeof(local_data_dir));

  const char *global = getenv(kDataEnvVar);
  if (global == nullptr) {
    global = kDefaultGlobalDataDir;
  } else {
    if (!ISPATHABSOLUTE(global)) {
      fprintf(stderr,
              "Warning: Environment variable \"%s\" value \"%s\" must be an absolute path.\n",
              kDataEnvVar, global);
    }
    if (!PathExists(global)) {
      fprintf(stderr,
              "Warning: Environment variable \"%s\" value \"%s\" reffers to a non-existant "
              "object.\n",
              kDataEnvVar, global);
    }
  }
  CopyCut(global_data_dir, global, sizeof(global_data_dir));
}

void SetDataFile(char *dst, const char *dir, const char *name) {
  CopyCut(dst, PrefixPaths(dir, name), KOVDataFileBufSize);
}

void SetDataFiles() {
  SetDataFile(options_file, local_data_dir, "kov2.ini");
  SetDataFile(human_file, global_data_dir, "human.ini");
  SetDataFile(music_file, global_data_dir, "music.ini");
  SetDataFile(textures_file, global_data_dir, "textures.ini");
  SetDataFile(pilots_file, local_data_dir, "pilots.ini");
  SetDataFile(weather_file, global_data_dir, "weather.ini");
  SetDataFile(mission_log_file, local_data_dir, "mission.log");
}

void ReportMissingGlobalData() {
  fprintf(stderr, "Kovrane II was unable to find the data files in:\n\n    %s\n", global_data_dir);
  fprintf(stderr,
          "\nPlease verify that you have installed the program properly. If you have installed "
          "the global data files in a non-standard location, then you should set the environment "
          "variable \"%s\" to refer to that non-standard location (with an absolute path).\n",
          kDataEnvVar);
}

LocalInstall CheckLocalInstall(const KOVOptions *opt) {
  if (KOVIsInstalledLocal(local_data_dir, options_file)) return LocalInstall::Present;
  if (KOVDoInstallLocal(local_data_dir, options_file, opt) != 0) {
    fprintf(
        stderr,
        "Kovrane II was unable to complete the installation of local data files in:\n\n    %s\n",
        local_data_dir);
    return LocalInstall::Failed;
  }
  return LocalInstall::Done;
}

void SetProgramName(KOVCore *core, int argc, char **argv) {
  if (argc < 1 || argv == nullptr || argv[0] == nullptr) return;
  core->prog_path = strdup(argv[0]);
  const char *slash = strrchr(argv[0], '/');
  core->prog_name = strdup(slash != nullptr ? slash + 1 : argv[0]);
}

GWDisplay *OpenDisplay(const KOVCmdLine *cl, KOVOptions *opt) {
  int gw_argc = 0;
  char **gw_argv = KOVBuildGWArgs(cl, opt, &gw_argc);
  GWDisplay *display = GWInit(gw_argc, gw_argv);
  strlistfree(gw_argv, gw_argc);
  return display;
}

// True when GWInit made the program's window (it gives a display without
// one when the window cannot be created).
bool HasWindow(GWDisplay *display) {
  return GWContextCurrent(display) >= 0;
}

// The largest window the screen and GL take: the root window, the viewport
// and the texture size limits.
void LargestWindow(const GWDisplay *display, int *width, int *height) {
  GLint viewport[2] = {0, 0};
  GLint texture = 0;
  gl.GetIntegerv(GL_MAX_VIEWPORT_DIMS, viewport);
  gl.GetIntegerv(GL_MAX_TEXTURE_SIZE, &texture);
  *width = display->root_width;
  *height = display->root_height;
  for (int limit : {static_cast<int>(viewport[0]), static_cast<int>(texture)})
    if (limit > 0 && limit < *width) *width = limit;
  for (int limit : {static_cast<int>(viewport[1]), static_cast<int>(texture)})
    if (limit > 0 && limit < *height) *height = limit;
}

// Shrinks and moves the new window to fit the screen before anything is
// drawn into it: GL drivers fail on windows larger than they can render.
void FitWindowToScreen(KOVCore *core) {
  GWDisplay *display = core->display;
  int max_width = 0, max_height = 0;
  LargestWindow(display, &max_width, &max_height);
  KOVOptionsLimitWindow(&core->options, max_width, max_height);
  if (GWContextIsFullScreen(display)) return;

  KOVOptions fit{};
  GWContextGet(display, GWContextCurrent(display), nullptr, nullptr, &fit.last_x, &fit.last_y,
               &fit.last_width, &fit.last_height);
  const KOVOptions was = fit;
  KOVOptionsLimitWindow(&fit, max_width, max_height);
  if (fit.last_width != was.last_width || fit.last_height != was.last_height)
    GWContextSize(display, fit.last_width, fit.last_height);
  if (fit.last_x != was.last_x || fit.last_y != was.last_y)
    GWContextPosition(display, fit.last_x, fit.last_y);
}

void WarnDisplayCapabilities(const GWDisplay *display) {
  if (display->gl_version_major < 1 ||
      (display->gl_version_major == 1 && display->gl_version_minor <= 0)) {
    fprintf(stderr,
            "Kovrane II requires OpenGL version 1.1 or newer, the current version that was "
            "detected is OpenGL version %i.%i.\n",
            display->gl_version_major, display->gl_version_minor);
  }
  if (display->alpha_channel_bits <= 0) {
    fprintf(stderr,
            "Kovrane II requires an alpha channel, the current alpha channel that was detected "
            "is 0 bits in size.\n");
  }
}

void SetFonts(KOVOptions *opt) {
  opt->hud_font = gw_font_hud_6x10;
  opt->message_font = gw_font_message_7x14;
  opt->menu_font = gw_font_menu_8x16;
  opt->banner_font = gw_font_banner_18x21;
}

long CurrentWindowId(GWDisplay *display) {
  Window w = 0;
  GWContextGet(display, GWContextCurrent(display), &w, nullptr, nullptr, nullptr, nullptr, nullptr);
  return static_cast<long>(w);
}

void SoundOff(KOVOptions *opt) {
  opt->engine_sounds = 0;
  opt->event_sounds = 0;
  opt->voice_sounds = 0;
  opt->music = 0;
}

void StartSound(KOVCore *core, const KOVCmdLine *cl) {
  if (cl->no_sound) {
    core->recorder = nullptr;
    SoundOff(&core->options);
    return;
  }
  core->recorder = SoundInit(core, SoundServerTypeOpenAL, cl->recorder_address, 0,
                             CurrentWindowId(core->display));
  if (core->recorder == nullptr) {
    fprintf(stderr,
            "Kovrane II could not connect to the Sound Server, please check if the Sound Server "
            "is currently running.\n");
    SoundOff(&core->options);
  }
}

void LoadDataLists(KOVCore *core) {
  KOVTextureListLoadFromFile(textures_file, &core->texture_list, &core->total_texture_list);

  core->human_presets = KOVHumanPresetsInit(core);
  if (core->human_presets == nullptr) fprintf(stderr, "Error initializing human presets data.\n");
  KOVHumanLoadFromFile(core->human_presets, human_file);

  core->cur_music_id = -1;
  KOVMusicListLoadFromFile(music_file, &core->music_refs, &core->total_music_refs);

  core->weather_presets = KOVWeatherPresetsInit(core);
  if (core->weather_presets == nullptr) {
    fprintf(stderr, "Error initializing weather presets data.\n");
  }
  KOVWeatherLoadFromFile(core->weather_presets, weather_file);

  KOVPlayerStatsLoadFromFile(&core->player_stats, &core->total_player_stats, pilots_file);
}

void ReportLocalInstall(KOVCore *core, LocalInstall install) {
  if (install == LocalInstall::Failed) {
    std::string message = std::string("Cannot install local data files to:\n") + local_data_dir;
    GWOutputMessage(core->display, GWOutputMessageTypeError, "Installation Error",
                    message.substr(0, kDialogMessageMax).c_str(),
                    "There was a problem installing local data files, make sure that\n"
                    "global data for this program has been installed properly and that\n"
                    "your home directory exists and has has write permission for this program");
  } else if (install == LocalInstall::Done) {
    std::string message =
        std::string("Local data files for this program have been\ninstalled in:\n\n") +
        local_data_dir;
    GWOutputMessage(core->display, GWOutputMessageTypeGeneral, "Local Data Files Installed",
                    message.substr(0, kDialogMessageMax).c_str(),
                    "The data files needed by this program have been installed, this\n"
                    "occured because the program needs them and they were not detected\n"
                    "to exist before.");
  }
}

void FreeString(char **s) {
  free(*s);
  *s = nullptr;
}

void DeleteMenus(KOVCore *core) {
  for (int i = 0; i < core->total_menus; i++) {
    KOVMenu *menu = core->menus[i];
    if (menu == nullptr) continue;
    for (int j = 0; j < menu->total_objects; j++) {
      void *obj = menu->objects != nullptr ? menu->objects[j] : nullptr;
      if (obj == nullptr || static_cast<KOVMenuObject *>(obj)->type != KOVMenuObjectTypeList)
        continue;
      auto *list = static_cast<KOVMenuList *>(obj);
      if (list->items == nullptr) continue;
      for (int k = 0; k < list->total_items; k++) KOVDeleteListItemData(list->items[k]);
    }
    KOVMenuDelete(menu);
    core->menus[i] = nullptr;
  }
  free(core->menus);
  core->menus = nullptr;
  core->total_menus = 0;
  core->cur_menu = -1;
}

void DeleteImages(KOVCore *core) {
  if (core->list_frame_images != nullptr) {
    for (int i = 0; i < KOVListFrameImages; i++) KOVImageDelete(core->list_frame_images[i]);
    free(core->list_frame_images);
    core->list_frame_images = nullptr;
  }
  for (KOVImage *&image : core->menu_images) {
    KOVImageDelete(image);
    image = nullptr;
  }
  for (KOVImage *&image : core->map_icons) {
    KOVImageDelete(image);
    image = nullptr;
  }
}

void DeletePilots(KOVCore *core) {
  for (int i = 0; i < core->total_player_stats; i++) {
    if (core->player_stats[i] != nullptr) KOVPlayerStatDelete(core->player_stats[i]);
  }
  free(core->player_stats);
  core->player_stats = nullptr;
  core->total_player_stats = 0;
}

// The shut-down sequence; the pilots file is written only when its list was
// read.
void ReleaseCore(KOVCore *core, bool save_pilots) {
  // The recorded window must fit the screen, or the next start would make
  // a window the GL driver cannot draw into.
  if (core->display != nullptr) {
    KOVOptionsLimitWindow(&core->options, core->display->root_width, core->display->root_height);
  }
  KOVForcedEndHold();
  // A file that could not be read is kept as it is (told when it was read).
  if (options_file[0] != '\0' && KOVUserFileMayWrite(options_file) &&
      KOVOptionsSaveToFile(&core->options, options_file) != 0) {
    fprintf(stderr, "%s: Warning: Error occured while saving options.\n", options_file);
  }
  if (save_pilots && pilots_file[0] != '\0' && KOVUserFileMayWrite(pilots_file) &&
      KOVPlayerStatsSaveToFile(core->player_stats, core->total_player_stats, pilots_file) != 0) {
    fprintf(stderr, "%s: Warning: Error occured while saving pilots list.\n", pilots_file);
  }
  KOVForcedEndRelease();

  KOVTextInputDelete(core->text_input);
  core->text_input = nullptr;
  KOVTextureListDeleteAll(&core->texture_list, &core->total_texture_list);
  FreeString(&core->mission_file);
  FreeString(&core->aircraft_file);
  FreeString(&core->ff_scene_file);
  DeleteMenus(core);
  DeleteImages(core);
  KOVMissionDelete(core->mission);
  core->mission = nullptr;
  KOVSceneDestroy(core, core->scene, &core->objects, &core->total_objects);
  free(core->scene);
  core->scene = nullptr;
  KOVDrawMapObjNameListDelete(&core->map_obj_names, &core->total_map_obj_names);
  DeletePilots(core);

  KOVHumanPresetsShutdown(core->human_presets);
  core->human_presets = nullptr;
  KOVWeatherPresetsShutdown(core->weather_presets);
  core->weather_presets = nullptr;
  if (core->gctl != nullptr) GCtlDelete(core->gctl);
  core->gctl = nullptr;
  KOVMusicListDeleteAll(&core->music_refs, &core->total_music_refs);
  if (core->recorder != nullptr) SoundShutdown(core->recorder);
  core->recorder = nullptr;

  FreeString(&core->audio_mode_name);
  FreeString(&core->recorder_address);
  if (core->display != nullptr) GWShutdown(core->display);
  core->display = nullptr;
  FreeString(&core->prog_path);
  FreeString(&core->prog_name);
  free(core);
}

}  // namespace

void KOVRegisterCallbacks(KOVCore *core) {
  GWDisplay *d = core->display;
  GWSetDrawCB(d, KOVDrawCB, core);
  GWSetKeyboardCB(d, KOVKeyBoardCB, core);
  GWSetPointerCB(d, KOVPointerCB, core);
  GWSetResizeCB(d, KOVReshapeCB, core);
  GWSetVisibilityCB(d, KOVVisibilityCB, core);
  GWSetSaveYourselfCB(d, KOVSaveYourselfCB, core);
  GWSetCloseCB(d, KOVCloseCB, core);
  GWSetTimeoutCB(d, KOVManage, core);
  // A confirmation open when the program is asked to end gives way to it.
  GWConfirmationSetEndPending(KOVEndPending);
}

void KOVInstallSignalHandlers() {
  struct sigaction sa {};
  sa.sa_handler = KOVHandleSignal;
  sigemptyset(&sa.sa_mask);
  // The end signals do not interrupt each other's handler, so two arriving
  // together are counted as two.
  for (int s : kEndSignals) sigaddset(&sa.sa_mask, s);
  // A read the signal comes in the middle of goes on: a load is never cut
  // short by an end asked for meanwhile.
  sa.sa_flags = SA_RESTART;
  sigaction(SIGINT, &sa, nullptr);
  sigaction(SIGTERM, &sa, nullptr);
  // Started with hangups ignored (nohup): they stay ignored.
  struct sigaction hup {};
  if (sigaction(SIGHUP, nullptr, &hup) != 0 || hup.sa_handler != SIG_IGN)
    sigaction(SIGHUP, &sa, nullptr);
  sigaction(SIGSEGV, &sa, nullptr);
}

void KOVHandleSignal(int s) {
  // Only async-signal-safe work here: store the run level, or leave at once
  // without running exit handlers or touching stdio. An end asked for by the
  // user or the session (a logout, a shutdown, a plain kill) ends the loop so
  // that the orderly shut-down saves the options and the pilots; asked for a
  // second time, it does not wait for that: the files stay as they are on
  // disk, and a file the shut-down is writing is finished first.
  switch (s) {
    case SIGINT:
    case SIGTERM:
    case SIGHUP:
      if (end_signals.fetch_add(1) == 0) {
        runlevel = 1;
        break;
      }
      // A file half written would be a file lost: that one finishes first.
      if (forced_end_held.load() != 0) {
        forced_end_signal.store(s);
        break;
      }
      _exit(KOVForcedEndStatusBase + s);
    case SIGSEGV: {
      ssize_t r = write(STDERR_FILENO, kSegvMessage, sizeof(kSegvMessage) - 1);
      (void)r;
      _exit(1);
    }
    default: break;
  }
}

void KOVForcedEndHold() {
  forced_end_held.store(1);
}

void KOVForcedEndRelease() {
  forced_end_held.store(0);
  const int s = forced_end_signal.load();
  if (s != 0) _exit(KOVForcedEndStatusBase + s);
}

int KOVIsInstalledGlobal(const char *data_dir, const char *options_path) {
  if (data_dir == nullptr || options_path == nullptr || *data_dir == '\0') return 0;
  return ISPATHDIR(data_dir);
}

namespace {

// An options file is there when it is a regular file, and also when it
// cannot be looked at for any reason but its absence (a link loop, a folder
// without search permission): such a file is kept, and reading it warns.
bool OptionsFileThere(const char *options_path) {
  struct stat st;
  if (stat(options_path, &st) == 0) return S_ISREG(st.st_mode);
  return errno != ENOENT && errno != ENOTDIR;
}

}  // namespace

int KOVIsInstalledLocal(const char *local_dir, const char *options_path) {
  if (local_dir == nullptr || options_path == nullptr) return 0;
  if (*local_dir == '\0' || *options_path == '\0') return 0;
  if (!ISPATHDIR(local_dir)) return 0;
  return OptionsFileThere(options_path) ? 1 : 0;
}

int KOVDoInstallLocal(const char *local_dir, const char *options_path, const KOVOptions *opt) {
  if (local_dir == nullptr || options_path == nullptr || opt == nullptr) return -1;
  if (!PathExists(local_dir) && rmkdir(local_dir, kLocalDirMode) != 0) return -1;
  // A file named by --config that is there is read, not replaced by defaults.
  if (OptionsFileThere(options_path)) return 0;
  return KOVOptionsSaveToFile(opt, options_path) != 0 ? -1 : 0;
}

unsigned int KOVMainLoopPause(float graphics_acceleration) {
  constexpr double kPauseScale = 8000.0;
  constexpr unsigned int kPauseMax = 1000;
  double s = (1.0 - static_cast<double>(graphics_acceleration)) * kPauseScale;
  if (!(s > 0.0)) return 0;  // also a value that is not a number
  if (s >= kPauseMax) return kPauseMax;
  return static_cast<unsigned int>(s);
}

KOVCore *KOVInit(int argc, char **argv) {
  KOVInstallSignalHandlers();
  srand(static_cast<unsigned int>(time(nullptr)));
  std::string cwd = GetWorkingDir("/");
  ResetFrameClock();

  auto *core = static_cast<KOVCore *>(calloc(1, sizeof(KOVCore)));
  if (core == nullptr) return nullptr;
  core->cur_music_id = -1;
  core->cur_menu = -1;
  KOVOptionsSetDefaults(&core->options);

  SetDataDirectories(cwd);
  SetDataFiles();

  KOVCmdLine cl{};
  if (KOVParseCommandLine(argc, argv, cwd.c_str(), &core->options, &cl) == KOVCmdLineServed) {
    free(core);
    return nullptr;
  }

  if (!KOVIsInstalledGlobal(global_data_dir, options_file)) {
    ReportMissingGlobalData();
    free(core);
    return nullptr;
  }
  LocalInstall install = CheckLocalInstall(&core->options);

  if (KOVOptionsLoadFromFile(&core->options, options_file) != 0) {
    fprintf(stderr, "%s: Warning: Error occured while loading configuration.\n", options_file);
  }
  SetProgramName(core, argc, argv);

  core->display = OpenDisplay(&cl, &core->options);
  if (core->display != nullptr && !HasWindow(core->display)) {
    fprintf(stderr, "Kovrane II was unable to create its window.\n");
    ReleaseCore(core, false);
    return nullptr;
  }
  if (core->display == nullptr) {
    ReleaseCore(core, false);
    return nullptr;
  }
  FitWindowToScreen(core);
  WarnDisplayCapabilities(core->display);
  SetFonts(&core->options);
  KOVRegisterCallbacks(core);
  KOVSplash(core);

  core->audio_mode_name = strdup(kAudioModeName);
  StartSound(core, &cl);
  KOVInitGCTL(core);
  LoadDataLists(core);

  KOVMenuGLStateReset(core->display);
  KOVBuildMenus(core);
  core->cur_menu = -1;
  KOVMenuSwitchToMenu(core, "Main");
  core->text_input = KOVTextInputNew(core->display, core->options.message_font);

  ReportLocalInstall(core, install);
  return core;
}

void KOVShutdown(KOVCore *core) {
  if (core == nullptr) return;
  ReleaseCore(core, true);
}
