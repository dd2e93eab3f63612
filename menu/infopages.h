// The graphics and sound information pages: reports of the running system in
// the pages' message boxes, and saving a page as plain text without its tags.
// Calls: the menu toolkit, core (GL strings), gw (display, video modes,
// dialogs), sound, util.
#ifndef KOV_MENU_INFOPAGES_H
#define KOV_MENU_INFOPAGES_H

#include "menu/menuoptions.h"  // declares the two page refreshers

struct KOVCore;

// Message box IDs of the two pages.
constexpr int kKOVGraphicsInfoBoxID = 122;
constexpr int kKOVSoundInfoBoxID = 132;

// Text-prompt completions of the two "Save" buttons: file name (null after
// Escape), the core.
void KOVMenuOptionsSaveGraphicsInfoCB(const char *value, void *data);
void KOVMenuOptionsSaveSoundInfoCB(const char *value, void *data);
// Writes text without its tags to path, asking before overwriting; an error
// dialog tells when the file cannot be written. 0 written, -1 not.
int KOVMenuOptionsSaveMessageBox(KOVCore *core, const char *text, const char *path);

#endif
