// Opening of the name = value preset files of the world model ("weather.ini",
// "human.ini", "textures.ini", "music.ini"), with the file readers' shared
// messages.
#ifndef KOV_WORLD_PRESETFILE_H
#define KOV_WORLD_PRESETFILE_H

#include <cstdio>
#include <string>

// The system's error text for err with its first letter in upper case ("No
// such file" when there is none), as the world's file readers report it.
std::string KOVSystemErrorText(int err);

// Opens path for reading. A path that cannot be examined prints "%s: %s.\n"
// with the system's error text (first letter in upper case), a directory
// "%s: Is a directory.\n", and a file that cannot be opened "%s: Unable to
// open the %s file for reading.\n" with what (e.g. "Weather Presets"); null
// in each case.
// A null path gives null without a message.
FILE *KOVPresetFileOpen(const char *path, const char *what);

#endif
