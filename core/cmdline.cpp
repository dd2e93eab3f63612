// The program's command line, the usage and version texts, and the argument
// list handed on to the window layer.
#include "core/cmdline.h"

#include <strings.h>
#include <unistd.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/core.h"
#include "util/path.h"
#include "util/strings.h"

namespace {

// Reads the words of argv into settings, then turns those settings into the argument list for the
// window layer. KOVParseCommandLine walks the words and hands them to ApplyValueWord or
// ApplyFlagWord, which write to three places: the options record, the global options_file and the
// KOVCmdLine. KOVBuildGWArgs then reads the record and the KOVCmdLine, so it has to run after
// parsing, and it can itself clear last_full_screen in the record. Where two words set the same
// thing, the later one wins.
const char *const kUsageText =
    "Usage: kov2 [options] [GUI_options]\n"
    "\n"
    "    [options] can be any of the following:\n"
    "\n"
    "        --config <file>         Load configuration from <file>.\n"
    "        --rcfile                Same as --config.\n"
    "        -f                      Same as --config.\n"
    "        --control <type>        Use specified controller <type> at startup.\n"
    "                                Where <type> can be one of the following:\n"
    "                                    keyboard\n"
    "                                    joystick\n"
    "        -c                      Same as --control.\n"
    "        --hardware_rendering    Use direct hardware rendering (default).\n"
    "        --software_rendering    Use software rendering instead of direct\n"
    "                                hardware rendering.\n"
    "        --full_menu_redraw      Always perform full (not partial) menu\n"
    "                                redraws (slow but required for certain\n"
    "                                accelerated video cards).\n"
    "        --fullscreen            Use full screen mode at startup.\n"
    "        --window                Start game in windowed mode.\n"
    "        --no-keyrepeat          Prevent keys from sticking.\n"
    "        --recorder <address>    Specifies recorder address.\n"
    "        --nosound               Do not connect to sound server at startup.\n"
    "        --nomenubg              Do not display menu background images.\n"
    "        --console_quiet         Do not print routine messages to stdout.\n"
    "        --runtime_debug         Print runtime detection messages to stdout.\n"
    "        --internal_debug        Print internal (terse) messages to stdout.\n"
    "        --help                  Prints (this) help screen and exits.\n"
    "        --version               Prints version information and exits.\n"
    "\n"
    "    [GUI_options] can be any of the following:\n"
    "\n"
    "        --display <address>     Specifies the display address.\n"
    "        --geometry <WxH+X+Y>    Specifies the geometry of the window.\n";

// Notice printed under the version line by --version.
const char *const kVersionNotice =
    "Copyright (C) the Kovrane II developers.\n"
    "This program may be used and passed on free of charge.\n"
    "It comes with no warranty of any kind, to the extent permitted by law.\n"
    "Its maps and flight data are for play only, never for real navigation.\n"
    "See the documentation that came with the program for details.\n";

constexpr const char *kWindowTitle = "Kovrane II";
constexpr const char *kIconPath = "/usr/share/pixmaps/kov2.xpm";
// The build puts a copy of the icon beside the program under this name, so a
// program run where it was built has its icon without an install.
constexpr const char *kIconBesideProgram = "kov2.xpm";

// Command line words; each list ends with null.
const char *const kRuntimeDebugWords[] = {"--runtime-debug", "-runtime-debug", "--runtime_debug",
                                          "-runtime_debug", nullptr};
const char *const kHelpWords[] = {"--help", "-help", "-h", "-?", "/h", "/?", "?", nullptr};
const char *const kVersionWords[] = {"--version", "-version", nullptr};
const char *const kConfigWords[] = {"--config", "-config", "--rcfile", "-rcfile", "-f", nullptr};
const char *const kControlWords[] = {"--control", "-control", "-c", nullptr};
const char *const kSoftwareWords[] = {
    "--software_rendering", "-software_rendering", "--software-rendering",
    "-software-rendering",  "--softwarerendering", "-softwarerendering",
    "--software",           "-software",           nullptr};
const char *const kFullMenuRedrawWords[] = {"--full_menu_redraw", "--full-menu-redraw",
                                            "-full_menu_redraw", "-full-menu-redraw", nullptr};
const char *const kDisplayWords[] = {"--display", "-display", "--dpy", "-dpy", nullptr};
const char *const kFullScreenWords[] = {"--full_screen", "-full_screen", "--fullscreen",
                                        "-fullscreen", nullptr};
const char *const kWindowWords[] = {"--window", "-window", nullptr};
const char *const kNoKeyRepeatWords[] = {"--no-keyrepeat", "--no-autorepeat", nullptr};
const char *const kFontWords[] = {"--font", "-font", "--fn", "-fn", nullptr};
const char *const kGeometryWords[] = {"--geometry", "-geometry", nullptr};
const char *const kAspectOffsetWords[] = {
    "--aspect_offset", "-aspect_offset", "--aspect-offset", "-aspect-offset", "--aspectoffset",
    "-aspectoffset",   nullptr};
const char *const kRecorderWords[] = {"--recorder", "-recorder", nullptr};
const char *const kNoSoundWords[] = {"--no_sound", "--nosound", "-no_sound", "-nosound", nullptr};
const char *const kNoMenuBgWords[] = {
    "--nomenubackgrounds", "--nomenubackground", "--nomenubkg", "--nomenubg", "-nomenubackgrounds",
    "-nomenubackground",   "-nomenubkg",         "-nomenubg",   nullptr};

// Compares the whole word and ignores case, so "-F" works as "-f" but "--config=my.ini" matches
// nothing: a value has to be a separate argument.
bool IsWord(const char *arg, const char *const *words) {
  for (; *words != nullptr; words++) {
    if (strcasecmp(arg, *words) == 0) return true;
  }
  return false;
}

// Copies src into a buffer of size bytes, cutting it to fit.
void CopyCut(char *dst, const char *src, size_t size) {
  snprintf(dst, size, "%s", src != nullptr ? src : "");
}

// The name goes through PathSubHome first, and its result decides whether the path is absolute. A
// relative name is joined to the caller's cwd rather than stored bare, where it would follow the
// working directory of the process.
void SetOptionsFile(const char *value, const char *cwd) {
  const char *expanded = PathSubHome(value);
  if (expanded == nullptr) return;  // an empty name keeps the default file
  if (ISPATHABSOLUTE(expanded)) {
    CopyCut(options_file, expanded, sizeof(options_file));
  } else {
    std::string relative = expanded;  // PrefixPaths may reuse the buffer
    CopyCut(options_file, PrefixPaths(cwd, relative.c_str()), sizeof(options_file));
  }
}

// Looks at the first letter only, in either case, so "joystick" and "J" both give 7, which is the
// 3 of keyboard and pointer plus 4 for the joystick. Another letter or an empty value prints the
// message and leaves game_controllers as it was; parsing goes on.
void SetController(const char *word, const char *value, KOVOptions *opt) {
  if (*value == 'j' || *value == 'J') {
    opt->game_controllers = 7;  // keyboard, pointer, joystick
  } else if (*value == 'k' || *value == 'K') {
    opt->game_controllers = 3;  // keyboard, pointer
  } else {
    fprintf(stderr, "%s: Unsupported argument `%s'\n", word, value);
  }
}

// The --geometry value with its size and position held to what any screen
// takes (KOVOptionsLimitWindow). A value within the limits, or one the window
// layer cannot parse, is passed on as it is; otherwise only the parts given
// are written back.
std::string LimitedGeometry(const char *value) {
  int x = 0, y = 0;
  unsigned int w = 0, h = 0;
  // The result is a bit mask of the parts found in the text. Parts not found leave their variable
  // at the 0 set above, so the mask, not the number, tells whether a part was given.
  const int given = XParseGeometry(value, &x, &y, &w, &h);
  KOVOptions o{};
  o.last_x = x;
  o.last_y = y;
  // An unsigned size above INT_MAX does not fit an int and would in practice turn negative. Pinned
  // to INT_MAX first, it reaches the limit below as a huge size instead.
  o.last_width = w > static_cast<unsigned int>(INT_MAX) ? INT_MAX : static_cast<int>(w);
  o.last_height = h > static_cast<unsigned int>(INT_MAX) ? INT_MAX : static_cast<int>(h);
  const KOVOptions asked = o;
  KOVOptionsLimitWindow(&o, 0, 0);
  if (o.last_x == asked.last_x && o.last_y == asked.last_y && o.last_width == asked.last_width &&
      o.last_height == asked.last_height)
    return value;
  // Parts absent from the text stay absent here: a value with just a size is written back without
  // a position, so the placement is not forced to +0+0.
  std::string g;
  if (given & WidthValue) g += std::to_string(o.last_width);
  if (given & HeightValue) g += "x" + std::to_string(o.last_height);
  char pos[32];
  if (given & XValue) {
    snprintf(pos, sizeof(pos), "%+d", o.last_x);
    g += pos;
  }
  if (given & YValue) {
    snprintf(pos, sizeof(pos), "%+d", o.last_y);
    g += pos;
  }
  return g;
}

float ParseAspectOffset(const char *value) {
  // Text that is not a number reads as 0. The range is checked on the double, before narrowing to
  // float, so 1e300 or "nan" gives 0, and 0 makes KOVBuildGWArgs leave --aspect_offset out.
  double v = strtod(value, nullptr);
  if (!std::isfinite(v) || std::fabs(v) > 1e6) return 0.0f;
  return static_cast<float>(v);
}

// Has to name the same lists as ApplyValueWord. A list handled there but missing here would send
// its word to ApplyFlagWord, which ignores it, and the value would then be read as a word of its
// own.
bool TakesValue(const char *arg) {
  return IsWord(arg, kConfigWords) || IsWord(arg, kControlWords) || IsWord(arg, kDisplayWords) ||
         IsWord(arg, kFontWords) || IsWord(arg, kGeometryWords) ||
         IsWord(arg, kAspectOffsetWords) || IsWord(arg, kRecorderWords);
}

// Applies a word that takes a value.
void ApplyValueWord(const char *arg, const char *value, const char *cwd, KOVOptions *opt,
                    KOVCmdLine *cl) {
  if (IsWord(arg, kConfigWords)) {
    SetOptionsFile(value, cwd);
  } else if (IsWord(arg, kControlWords)) {
    SetController(arg, value, opt);
  } else if (IsWord(arg, kDisplayWords)) {
    // The pointer into argv is kept, as for the font and recorder, so argv has to stay unchanged
    // while cl is in use; the geometry is copied into cl instead.
    cl->display_address = value;
  } else if (IsWord(arg, kFontWords)) {
    cl->font_name = value;
  } else if (IsWord(arg, kGeometryWords)) {
    cl->has_geometry = 1;
    CopyCut(cl->geometry, value, sizeof(cl->geometry));
  } else if (IsWord(arg, kAspectOffsetWords)) {
    cl->aspect_offset = ParseAspectOffset(value);
  } else if (IsWord(arg, kRecorderWords)) {
    cl->recorder_address = value;
  }
}

// Applies a word without a value; false when the program is to end.
bool ApplyFlagWord(const char *arg, KOVOptions *opt, KOVCmdLine *cl) {
  // A word found in none of these lists falls through to true and is skipped without a message.
  // That is also the path of --hardware_rendering: it has no list, as hardware rendering is what
  // KOVBuildGWArgs asks for while software_rendering is 0.
  if (IsWord(arg, kRuntimeDebugWords)) {
    opt->runtime_debug = 1;
  } else if (IsWord(arg, kHelpWords)) {
    KOVPrintUsage();
    return false;
  } else if (IsWord(arg, kVersionWords)) {
    KOVPrintVersion();
    return false;
  } else if (IsWord(arg, kSoftwareWords)) {
    cl->software_rendering = 1;
  } else if (IsWord(arg, kFullMenuRedrawWords)) {
    opt->full_menu_redraw = 1;
  } else if (IsWord(arg, kFullScreenWords)) {
    cl->start_mode = KOVStartModeFullScreen;
  } else if (IsWord(arg, kWindowWords)) {
    cl->start_mode = KOVStartModeWindow;
  } else if (IsWord(arg, kNoKeyRepeatWords)) {
    cl->no_keyrepeat = 1;
  } else if (IsWord(arg, kNoSoundWords)) {
    cl->no_sound = 1;
  } else if (IsWord(arg, kNoMenuBgWords)) {
    opt->menu_backgrounds = 0;
  }
  return true;
}

std::string DefaultGeometry(const KOVOptions *opt) {
  char buf[128];
  // %i brings its own minus sign, so a plus is added just for values from 0 up: 800 by 600 at 10,
  // -5 gives "800x600+10-5".
  snprintf(buf, sizeof(buf), "%ix%i%s%i%s%i", opt->last_width, opt->last_height,
           opt->last_x >= 0 ? "+" : "", opt->last_x, opt->last_y >= 0 ? "+" : "", opt->last_y);
  return buf;
}

}  // namespace

void KOVPrintUsage() {
  printf("%s\n", kUsageText);
}

void KOVPrintVersion() {
  printf("%s Version %i.%i.%i\n%s", KOVProgramName, KOVVersionMajor, KOVVersionMinor,
         KOVVersionRelease, kVersionNotice);
}

int KOVParseCommandLine(int argc, char **argv, const char *cwd, KOVOptions *opt, KOVCmdLine *cl) {
  // Starts at 1 to pass over the program name. Neither opt nor cl is reset here: a field whose
  // word does not occur keeps what the caller put in it, so cl must come in zeroed or otherwise
  // filled.
  for (int i = 1; i < argc; i++) {
    const char *arg = argv[i];
    if (arg == nullptr) continue;
    if (TakesValue(arg)) {
      // A value word at the end of the line is reported and ends the loop, but the result is still
      // KOVCmdLineGoOn, with the earlier words applied.
      if (i + 1 >= argc || argv[i + 1] == nullptr) {
        fprintf(stderr, "%s: Requires argument.\n", arg);
        break;
      }
      // The step past the value keeps it from being read as a word: in "--font --help" the second
      // word is the font name and no help is printed.
      ApplyValueWord(arg, argv[++i], cwd, opt, cl);
    } else if (!ApplyFlagWord(arg, opt, cl)) {
      return KOVCmdLineServed;
    }
  }
  return KOVCmdLineGoOn;
}

std::string KOVWindowIconPath() {
  if (access(kIconPath, R_OK) == 0) return kIconPath;
  // On Linux this link leads to the running program whatever the working directory or argv[0]. The
  // result is heap memory, released below after beside has taken its own copy of the path.
  char *program = GetAllocLinkDest("/proc/self/exe");
  std::string beside;
  if (program != nullptr) {
    char *dir = GetParentDir(program);
    if (dir != nullptr) beside = PrefixPaths(dir, kIconBesideProgram);
    free(program);
  }
  if (!beside.empty() && access(beside.c_str(), R_OK) == 0) return beside;
  return "";
}

char **KOVBuildGWArgs(const KOVCmdLine *cl, KOVOptions *opt, int *argc) {
  std::vector<std::string> args;
  args.push_back(cl->software_rendering ? "--software_rendering" : "--hardware_rendering");
  args.push_back("--geometry");
  args.push_back(cl->has_geometry ? LimitedGeometry(cl->geometry) : DefaultGeometry(opt));
  args.push_back("--title");
  args.push_back(kWindowTitle);
  // A missing icon is only worth the window layer's report when debugging.
  const std::string icon = KOVWindowIconPath();
  if (!icon.empty() || opt->runtime_debug) {
    args.push_back("--icon_path");
    args.push_back(icon.empty() ? kIconPath : icon);
  }
  args.push_back("--icon_name");
  args.push_back(kWindowTitle);
  if (cl->start_mode == KOVStartModeFullScreen) {
    args.push_back("--full_screen");
  } else if (cl->start_mode == KOVStartModeWindow) {
    args.push_back("--window");
    // An explicit --window also clears the recorded flag, the one the default branch below reads;
    // --fullscreen leaves the record as it is.
    opt->last_full_screen = 0;
  } else {
    args.push_back(opt->last_full_screen ? "--fullscreen" : "--windowed");
  }
  if (cl->no_keyrepeat) args.push_back("--no-keyrepeat");
  if (cl->display_address != nullptr && *cl->display_address != '\0') {
    args.push_back("--display");
    args.push_back(cl->display_address);
  }
  if (cl->aspect_offset != 0.0f) {
    char buf[64];
    snprintf(buf, sizeof(buf), "%f", cl->aspect_offset);
    args.push_back("--aspect_offset");
    args.push_back(buf);
  }
  if (opt->runtime_debug) args.push_back("--gw_debug");
  if (cl->font_name != nullptr) {
    args.push_back("--font");
    args.push_back(cl->font_name);
  }

  char **list = nullptr;
  int n = 0;
  for (const std::string &a : args) {
    // The list can move as it grows, so the returned pointer has to replace the old one.
    list = strlistappend(list, &n, a.c_str());  // frees the list when it fails
    if (list == nullptr) {
      *argc = 0;
      return nullptr;
    }
  }
  *argc = n;
  return list;
}
