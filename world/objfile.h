// Object definition files: MOX model files whose top-level lines are object
// keywords and whose model blocks are the object's visual models, chosen by
// name. KOVObjLoadFromFile reads one into an object that already exists.
#ifndef KOV_WORLD_OBJFILE_H
#define KOV_WORLD_OBJFILE_H

struct KOVCore;

// Program version an object file's "version" line is compared with.
constexpr int KOVObjFileVersionMajor = 2;
constexpr int KOVObjFileVersionMinor = 3;
constexpr int KOVObjFileVersionRelease = 3;

// Loads the object definition file at path into object obj_num of the core's
// object list: keywords, visual models compiled into shared display lists,
// and for an aircraft its flight model in the scene's realm. 0 on success;
// -1 for a null or empty path, a core without display or scene, an object
// number that is not allocated, a file that cannot be found, opened or read;
// -2 when the path cannot be completed or names a directory.
int KOVObjLoadFromFile(KOVCore *core, int obj_num, const char *path);

// A new heap string: an absolute path unchanged; a relative one joined to the
// per-user data directory when that file exists there, else to the global
// data directory (DataFilePath). Null for a null path or when memory runs
// out.
char *COMPLETE_PATH(const char *path);

// Value readers of keyword lines. Each takes the text position and the value
// and gives the position after the word(s) and the blanks that follow
// (NEXT_ARG). At the end of the text (or for a null text) the value is left
// unchanged and the end position (or null) is given back.

// Skips to the next blank or tab, then past all blanks and tabs.
const char *NEXT_ARG(const char *s);
// A word, or a double-quoted text that may hold blanks (a backslash makes the
// next character part of the text and is kept itself). On success the old
// *v is freed and replaced by a new heap string; an empty quoted text leaves
// *v unchanged.
const char *GET_ARG_S(const char *s, char **v);
// An integer as strtol reads it (decimal; after an opening quote too).
const char *GET_ARG_I(const char *s, int *v);
// A real as strtod reads it (after an opening quote too).
const char *GET_ARG_F(const char *s, float *v);
// Yes/no: no for a word beginning with "0", n or N, or o or O not followed by
// n or N; yes otherwise. *v becomes 1 or 0.
const char *GET_ARG_B(const char *s, int *v);
// Three reals x, y, z (metres).
const char *GET_ARG_POS(const char *s, float *v);
// Three reals heading, pitch, bank in degrees, stored in radians; a missing
// later value repeats the one before it; with no words the values stay.
const char *GET_ARG_DIR(const char *s, float *v);
// A colour r, g, b, a: a quoted "#AARRGGBB" text (bytes / 255) or four reals.
const char *GET_ARG_RGBA(const char *s, float *v);

#endif
