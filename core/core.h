// ---- Program core (core/) -----------------------------------------------------------------------
// The program itself: main() and the per-pass loop, start-up and shut-down, the window callbacks,
// the core record that holds every other subsystem's state, the options and the options file, the
// data directories, the console commands, the clock, message lines, images and screenshots.
// Modules: core (record, globals, start-up), pass (per-pass manager, window callbacks), options,
//   cmdline, console, clock, message, image, lookup, splash.
// Calls: util, gw, sfm, sound, gctl, world, sim, draw and menu: it sits on top. Its globals (clock,
//   data directories) and small services (message lines, random numbers, parsers, the current menu)
//   are read back by models, sound, world, sim, draw and menu.
// -------------------------------------------------------------------------------------------------
// The core record, the process-wide globals, start-up, shut-down, the signal
// handler, the per-user data installation and the splash screen.
#ifndef KOV_CORE_CORE_H
#define KOV_CORE_CORE_H

#include <csignal>
#include <cstdint>

#include "core/options.h"

struct GWDisplay;
struct SoundRecorder;
struct GCtl;
struct KOVMusicRef;
struct KOVHumanPresets;
struct KOVWeatherPresets;
struct KOVScene;
struct KOVMission;
struct KOVObject;
struct KOVMenu;
struct KOVImage;
struct KOVTextureListEntry;
struct KOVPlayerStat;
struct KOVDrawMapObjName;
struct KOVTextInput;

// Program name and version.
constexpr const char *KOVProgramName = "Kovrane II";
constexpr int KOVVersionMajor = 2;
constexpr int KOVVersionMinor = 3;
constexpr int KOVVersionRelease = 3;

// Shared menu images held by the core.
constexpr int KOVListFrameImages = 9;  // "images/list%i.tga", 0 to 8
constexpr int KOVMenuImages = 31;      // slots of KOVMenuImageSlot (menu/menutree.h)
constexpr int KOVMapIcons = 6;         // helipad, intercept, helicopter, victim, vessel, crash

// The keys that can be window hot keys ("[", "]", "c", F11, SysReq).
constexpr int KOVHotKeyKeys = 5;
// How the latest press of such a key was taken, kept until its release.
enum KOVHotKeyPress : int {
  KOVHotKeyPressUnseen = 0,    // no press seen: the release goes by Ctrl as it is then
  KOVHotKeyPressHot = 1,       // pressed as a hot key
  KOVHotKeyPressOrdinary = 2,  // pressed as an ordinary key
};

// Buffer sizes of the data directories (at most 4095 characters) and of the
// data file paths (at most 4350 characters).
constexpr int KOVDataDirBufSize = 4096;
constexpr int KOVDataFileBufSize = 4351;

// The core record: one per process, made by KOVInit and freed by
// KOVShutdown; it owns everything reachable from it.
struct KOVCore {
  char *prog_name;
  char *prog_path;
  GWDisplay *display;
  char *recorder_address;
  SoundRecorder *recorder;  // null without sound
  char *audio_mode_name;
  GCtl *gctl;
  int cur_music_id;  // -1 none
  KOVMusicRef **music_refs;
  int total_music_refs;
  KOVHumanPresets *human_presets;
  KOVWeatherPresets *weather_presets;
  KOVScene *scene;      // the flight under way, null in the menus
  KOVMission *mission;  // null in free flight
  KOVObject **objects;  // indexed by object number; slots may be null
  int total_objects;
  KOVMenu **menus;
  int total_menus;
  int cur_menu;                  // -1 while a flight runs
  KOVImage **list_frame_images;  // malloc'ed array of KOVListFrameImages
  KOVImage *menu_images[KOVMenuImages];
  KOVImage *map_icons[KOVMapIcons];
  KOVTextureListEntry **texture_list;
  int total_texture_list;
  KOVPlayerStat **player_stats;
  int total_player_stats;
  char *mission_file;
  char *aircraft_file;
  char *ff_scene_file;
  int help_page;  // 0 none
  int flir;
  KOVDrawMapObjName **map_obj_names;
  int total_map_obj_names;
  float ghc_over_water;
  KOVTextInput *text_input;
  KOVOptions options;
  // KOVHotKeyPress of each hot-key key: its release acts as its press was
  // taken, so letting go of Ctrl first does not lose the hot key.
  int hot_key_presses[KOVHotKeyKeys];
};

// Run level: 2 while the program runs, 1 asks the main loop to end (0 before
// start-up has finished).
extern volatile std::sig_atomic_t runlevel;
// Frame clock: ms since midnight at the current pass, seconds since the epoch,
// ms since the previous pass, seconds of the latest pass, factor on simulated
// time.
extern std::int64_t cur_millitime;
extern std::int64_t cur_systime;
extern std::int64_t lapsed_millitime;
extern float time_compensation;
extern float time_compression;
extern float debug_value;
// Kept by the visibility callback; in-flight frames are drawn only while set.
extern int window_visible;

// Per-user and global data directories.
extern char local_data_dir[KOVDataDirBufSize];
extern char global_data_dir[KOVDataDirBufSize];
// Data files: options, pilots and mission log in the per-user directory; the
// presets, music list and texture list in the global one.
extern char options_file[KOVDataFileBufSize];
extern char human_file[KOVDataFileBufSize];
extern char music_file[KOVDataFileBufSize];
extern char textures_file[KOVDataFileBufSize];
extern char pilots_file[KOVDataFileBufSize];
extern char weather_file[KOVDataFileBufSize];
extern char mission_log_file[KOVDataFileBufSize];

// Start-up; null when start-up failed or --help / --version was served.
KOVCore *KOVInit(int argc, char **argv);
// Saves the options and pilots files and releases everything; null ignored.
void KOVShutdown(KOVCore *core);

// Points the core display's window callbacks (draw, keyboard, pointer,
// resize, visibility, save-yourself, close, timeout) at the KOV*CB handlers
// and KOVManage, each with the core as data, and has a waiting confirmation
// answered Cancel once the run level asks the program to end.
void KOVRegisterCallbacks(KOVCore *core);

// Exit status of an end forced by a second end signal, before the signal's
// number is added (the shell's way of telling a death by signal).
constexpr int KOVForcedEndStatusBase = 128;
// Handler of SIGINT, SIGTERM and SIGHUP (the first of them ends the main loop
// after the current pass, so the shut-down saves the files; the next one ends
// the process at once with status KOVForcedEndStatusBase + its number, saving
// nothing) and SIGSEGV (message, status 1).
void KOVHandleSignal(int s);
// Between these two a forced end waits: the user's files being written are
// finished first, and the release then ends the process as the signal asked.
void KOVForcedEndHold();
void KOVForcedEndRelease();
// Installs KOVHandleSignal for SIGINT, SIGTERM, SIGHUP and SIGSEGV; SIGHUP
// stays ignored when it was ignored at start (as under nohup).
void KOVInstallSignalHandlers();

// 1 when data_dir is not empty and names an existing directory.
int KOVIsInstalledGlobal(const char *data_dir, const char *options_path);
// 1 when local_dir and options_path are not empty, local_dir is a directory
// and options_path a regular file.
int KOVIsInstalledLocal(const char *local_dir, const char *options_path);
// Creates local_dir (mode 0700, with missing parents) and writes the options
// file. 0, or -1.
int KOVDoInstallLocal(const char *local_dir, const char *options_path, const KOVOptions *opt);

// Pause of the main loop between two passes, in microseconds:
// (1 - graphics acceleration) x 8000 held to 0..1000.
unsigned int KOVMainLoopPause(float graphics_acceleration);

// Draws the splash screen once; nothing without a display.
void KOVSplash(KOVCore *core);

#endif
