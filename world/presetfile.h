// Opening of the name = value preset files of the world model ("weather.ini",
// "human.ini"), with the loaders' shared messages.
#ifndef KOV_WORLD_PRESETFILE_H
#define KOV_WORLD_PRESETFILE_H

#include <cstdio>

// Opens path for reading. A path that cannot be examined prints "%s: %s.\n"
// with the system's error text (first letter in upper case), a directory
// "%s: Is a directory.\n", and a file that cannot be opened "%s: Unable to
// open the %s file for reading.\n" with what (e.g. "Weather Presets"); null
// in each case.
FILE *KOVPresetFileOpen(const char *path, const char *what);

#endif
