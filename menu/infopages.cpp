// The graphics and sound information pages and saving them as plain text.
#include "menu/infopages.h"

#include <GL/glx.h>
#include <X11/Xlib.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/core.h"
#include "core/lookup.h"
#include "core/message.h"
#include "gw/gwx.h"
#include "menu/menu.h"
#include "menu/menucb.h"
#include "sound/sound.h"
#include "util/fio.h"
#include "util/strings.h"

namespace {

// Builds tagged text reports about graphics and sound, shows them in menu message boxes and saves
// them as plain text. Each refresher grows a heap string piece by piece, hands it to the first
// message box of its menu and frees it. Saving goes the other way: a prompt callback finds the box
// by ID in the current menu, and its text is written to the file with the tags removed. The box
// that is filled and the box that is saved must therefore be the same one.
constexpr int kPieceBufSize = 1024;
const char *const kLoopbackHost = "localhost";

// Appends one formatted piece (at most 1023 characters) to the report.
__attribute__((format(printf, 2, 3))) void Add(char **report, const char *format, ...) {
  char piece[kPieceBufSize];
  va_list args;
  va_start(args, format);
  vsnprintf(piece, sizeof(piece), format, args);
  va_end(args);
  // *report may be null on the first piece. If null comes back the old pointer is kept, and the
  // report goes on without this piece.
  char *grown = strcatalloc(*report, piece);
  if (grown != nullptr) *report = grown;
}

// Puts the report into the first message box of the named menu.
void SetReport(KOVCore *core, const char *menu_name, const char *report) {
  KOVMenu *menu = KOVMatchMenuByNamePtr(core, menu_name);
  // Without such a menu the report is silently dropped; the caller still owns and frees it.
  if (menu == nullptr) return;
  for (int n = 0; n < menu->total_objects; n++) {
    auto *obj = static_cast<KOVMenuObject *>(KOVMenuGetObject(menu, n));
    if (obj == nullptr || obj->type != KOVMenuObjectTypeMessageBox) continue;
    KOVMenuMessageBoxSet(core->display, menu, n, report, KOVGetCurrentMenuPtr(core) == menu);
    return;
  }
}

// The flag tells the caller whether to print the colormap size beside the name. The names are
// literals and must not be freed.
const char *VisualClassName(int c_class, bool *with_colormap) {
  *with_colormap = false;
  switch (c_class) {
    case StaticGray: *with_colormap = true; return "StaticGray";
    case StaticColor: *with_colormap = true; return "StaticColor";
    case PseudoColor: *with_colormap = true; return "PseudoColor";
    case GrayScale: return "GrayScale";
    case TrueColor: return "TrueColor";
    case DirectColor: return "DirectColor";
    default: return "Unknown";
  }
}

void AddWindowSystem(char **report, GWDisplay *display) {
  Display *dpy = display->x_display;
  GLXContext glx = nullptr;
  int width = 0, height = 0;
  GWContextGet(display, GWContextCurrent(display), nullptr, &glx, nullptr, nullptr, &width,
               &height);
  // glXIsDirect is reached only with both a display and a context; if either is missing the report
  // says "Software".
  const bool direct = dpy != nullptr && glx != nullptr && glXIsDirect(dpy, glx);
  Add(report, "Rendering Method: <bold>%s<default>\n", direct ? "Hardware" : "Software");
  if (dpy != nullptr) {
    Add(report, "Window System: <bold>X Window Systems Version %i.%i (GLX %i.%i)<default>\n",
        ProtocolVersion(dpy), ProtocolRevision(dpy), display->glx_version_major,
        display->glx_version_minor);
    Add(report, "Window System Vendor: <bold>%s (Release %i)<default>\n", ServerVendor(dpy),
        VendorRelease(dpy));
    // The name is sought in order: the connection's own string, the DISPLAY variable, then
    // "localhost", so that %s never gets null.
    const char *name = DisplayString(dpy);
    if (name == nullptr || *name == '\0') name = getenv("DISPLAY");
    if (name == nullptr) name = kLoopbackHost;
    Add(report, "Display Address: <bold>%s (Connection #%i)<default>\n", name,
        ConnectionNumber(dpy));
  }
  if (const XVisualInfo *vi = display->visual_info) {
    bool with_colormap = false;
    const char *name = VisualClassName(vi->c_class, &with_colormap);
    if (with_colormap && vi->colormap_size > 0)
      Add(report, "Visual Class: <bold>%s (%i Colormap Entries)<default>\n", name,
          vi->colormap_size);
    else
      Add(report, "Visual Class: <bold>%s<default>\n", name);
  }
  // For example a 1024 by 768 window with alpha bits, depth 24 and a double buffer reads "1024x768
  // RGBA 24bits Double".
  Add(report, "Frame Buffer: <bold>%ix%i RGB%s %ibits %s<default>\n", width, height,
      display->alpha_channel_bits > 0 ? "A" : "", display->visual_depth,
      display->has_double_buffer ? "Double" : "Single");
  if (display->root_width > 0 && display->root_height > 0)
    Add(report, "Root Window: <bold>%ix%i<default>\n", display->root_width, display->root_height);
  Add(report, "XF86 Video Mode Extension: <bold>%s<default>\n",
      display->has_vidmode_ext ? "Available" : "Not Available");
  int total = 0;
  if (GWVidMode *modes = GWVidModesGet(display, &total)) {
    Add(report, "Video Modes: ");
    // The space goes between modes only: with two modes, i = 0 adds one and i = 1 adds none.
    for (int i = 0; i < total; i++)
      Add(report, "<bold>%ix%i<default>%s", modes[i].width, modes[i].height,
          i + 1 < total ? " " : "");
    Add(report, "\n");
    // The list is released with the same count it was returned with, after its last use.
    GWVidModesFree(modes, total);
  }
}

void AddExtensions(char **report) {
  int total = 0;
  char **names = KOVGelGLExtensionNames(&total);
  if (names == nullptr) return;
  Add(report, "Extensions: ");
  // One piece per name keeps a long list clear of the length limit of a single Add, which would
  // cut it off.
  for (int i = 0; i < total; i++)
    Add(report, "<bold>%s<default>%s", names[i] != nullptr ? names[i] : "",
        i + 1 < total ? " " : "");
  Add(report, "\n");
  strlistfree(names, total);
}

// The text of the message box with that ID in the current menu, or null.
const char *CurrentBoxText(KOVCore *core, int id) {
  // The result points into the box and is not a copy, so callers must not free it. An empty box
  // gives "" and can still be saved as an empty file, while null means no such box and saves
  // nothing.
  KOVMenu *menu = KOVGetCurrentMenuPtr(core);
  if (menu == nullptr) return nullptr;
  for (int n = 0; n < menu->total_objects; n++) {
    auto *box = static_cast<KOVMenuMessageBox *>(KOVMenuGetObject(menu, n));
    // The type is tested before the ID and message are used, because the cast itself checks
    // nothing.
    if (box != nullptr && box->type == KOVMenuObjectTypeMessageBox && box->id == id)
      return box->message != nullptr ? box->message : "";
  }
  return nullptr;
}

void SaveBox(const char *value, KOVCore *core, int id) {
  if (core == nullptr) return;
  KOVMenu *menu = KOVGetCurrentMenuPtr(core);
  // The menu is redrawn before the value is looked at, so this happens after a cancelled prompt
  // too, and before a confirmation or error dialog can open.
  if (menu != nullptr && core->display != nullptr) {
    KOVMenuDrawAll(core->display, menu);
    GWSwapBuffer(core->display);
  }
  if (value == nullptr) return;
  const char *text = CurrentBoxText(core, id);
  if (text != nullptr) KOVMenuOptionsSaveMessageBox(core, text, value);
}

}  // namespace

void KOVMenuOptionsGraphicsInfoRefresh(KOVCore *core) {
  if (core == nullptr || core->display == nullptr) return;
  // Checked first so that GL is not queried and no report is built when there is no page to show
  // it.
  if (KOVMatchMenuByNamePtr(core, "Options Graphics Info") == nullptr) return;
  char *report = nullptr;
  int major = 0, minor = 0, release = 0;
  if (!KOVGetGLVersion(&major, &minor, &release)) {
    Add(&report, "Unable to obtain graphics information\n");
  } else {
    Add(&report, "Graphics Output: <bold>OpenGL Version %i.%i.%i<default>\n", major, minor,
        release);
    // Both strings are owned here. Add formats them into the report, so they can be freed right
    // after.
    char *vendor = KOVGetGLVendorName();
    char *renderer = KOVGetGLRendererName();
    Add(&report, "Vendor: <bold>%s<default>\n", vendor != nullptr ? vendor : "");
    Add(&report, "Renderer: <bold>%s<default>\n", renderer != nullptr ? renderer : "");
    free(vendor);
    free(renderer);
    AddWindowSystem(&report, core->display);
    AddExtensions(&report);
  }
  // The report is still null if no piece could be added; the box then gets an empty text.
  SetReport(core, "Options Graphics Info", report != nullptr ? report : "");
  free(report);
}

void KOVMenuOptionsSoundInfoRefresh(KOVCore *core) {
  if (core == nullptr || core->display == nullptr) return;
  if (KOVMatchMenuByNamePtr(core, "Options Sound Info") == nullptr) return;
  char *report = nullptr;
  // A null recorder means that sound is off, and the page then says so instead of listing details.
  if (SoundRecorder *recorder = core->recorder) {
    if (core->recorder_address != nullptr)
      Add(&report, "Recorder Address: <bold>%s<default>\n", core->recorder_address);
    Add(&report, "Sound Output: <bold>%s<default>\n",
        recorder->type == SoundServerTypeOpenAL ? "OpenAL" : "");
    if (core->audio_mode_name != nullptr)
      Add(&report, "Audio Mode: <bold>%s<default>\n", core->audio_mode_name);
  } else {
    Add(&report, "Sound Output: <bold>*Off*<default>\n");
  }
  Add(&report, "<default>\n");
  SetReport(core, "Options Sound Info", report != nullptr ? report : "");
  free(report);
}

// data must be the KOVCore pointer. The box is looked up in the current menu, so the graphics page
// has to be current when the prompt ends.
void KOVMenuOptionsSaveGraphicsInfoCB(const char *value, void *data) {
  SaveBox(value, static_cast<KOVCore *>(data), kKOVGraphicsInfoBoxID);
}

void KOVMenuOptionsSaveSoundInfoCB(const char *value, void *data) {
  SaveBox(value, static_cast<KOVCore *>(data), kKOVSoundInfoBoxID);
}

int KOVMenuOptionsSaveMessageBox(KOVCore *core, const char *text, const char *path) {
  if (core == nullptr || text == nullptr || path == nullptr) return -1;
  struct stat st;
  // Success means that something already has this path. Any failure of stat goes on to the open
  // below, which reports paths that cannot be written.
  if (stat(path, &st) == 0) {
    char message[KOVDataFileBufSize + 64];
    snprintf(message, sizeof(message), "Overwrite existing file:\n\n    %s", path);
    // Only an explicit yes goes on; every other answer returns -1 with the file untouched. This
    // must come before the open, since "wb" empties an existing file.
    if (KOVMenuCBConfirm(core->display, GWOutputMessageTypeWarning, "Confirm Overwrite", message,
                         nullptr, GWConfirmationNo) != GWConfirmationYes)
      return -1;
  }
  FILE *fp = FOpen(path, "wb");
  if (fp == nullptr) {
    // Tell the player instead of leaving a save that did nothing.
    char message[KOVDataFileBufSize + 128];
    // errno is read before another call can replace the reason for the failed open.
    snprintf(message, sizeof(message), "Unable to open the file for writing:\n\n    %s\n\n%s", path,
             strerror(errno));
    KOVMenuCBMessage(core->display, GWOutputMessageTypeError, "Save Failed", message, nullptr);
    return -1;
  }
  // Drops everything from '<' through the next '>': "Audio Mode: <bold>x<default>" is written as
  // "Audio Mode: x". A '>' outside a tag is kept, and a '<' that is never closed drops the rest of
  // the text.
  bool in_tag = false;
  for (const char *s = text; *s != '\0'; s++) {
    if (in_tag) {
      if (*s == '>') in_tag = false;
    } else if (*s == '<') {
      in_tag = true;
    } else {
      fputc(*s, fp);
    }
  }
  FClose(fp);
  return 0;
}
