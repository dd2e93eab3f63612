// The program's command line: the words it takes, the usage and version
// texts, and the argument list handed on to the window layer.
#ifndef KOV_CORE_CMDLINE_H
#define KOV_CORE_CMDLINE_H

#include <string>

#include "core/options.h"

// Longest --geometry value kept.
constexpr int KOVGeometryMax = 255;

enum KOVStartMode : int {
  KOVStartModeDefault = 0,  // as the options file last recorded
  KOVStartModeFullScreen = 1,
  KOVStartModeWindow = 2
};

// What the command line chose besides the options record. Texts point into
// the argument vector.
struct KOVCmdLine {
  int software_rendering;
  int start_mode;  // KOVStartMode
  int no_keyrepeat;
  int no_sound;
  const char *display_address;
  const char *font_name;
  const char *recorder_address;
  int has_geometry;
  char geometry[KOVGeometryMax + 1];
  float aspect_offset;
};

// Results of KOVParseCommandLine.
enum KOVCmdLineResult : int {
  KOVCmdLineGoOn = 0,
  KOVCmdLineServed = 1  // --help or --version was printed; the program ends
};

// Parses argv[1..] into the options record, options_file (--config, relative
// to cwd) and *cl.
int KOVParseCommandLine(int argc, char **argv, const char *cwd, KOVOptions *opt, KOVCmdLine *cl);

// The window icon: the installed one, else the copy beside the program; empty
// when neither can be read.
std::string KOVWindowIconPath();

// The argument list for GWInit (heap strings, free with strlistfree), with
// --icon_path only for an icon found, or when debugging so that a missing one
// is reported; may set the options' last_full_screen. A --geometry beyond any
// screen is held to KOVWindowSideMax. Null when memory runs out.
char **KOVBuildGWArgs(const KOVCmdLine *cl, KOVOptions *opt, int *argc);

void KOVPrintUsage();
void KOVPrintVersion();

#endif
