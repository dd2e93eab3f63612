// Writing a whole file safely: the new contents go to a file beside the old
// one, which is renamed over it only once they are completely on disk, so a
// failed save never leaves a cut or empty file. Used for every file of the
// user's that the program writes back (options, pilots).
// Calls the path helpers of util/path.h and the C library.
#ifndef KOV_UTIL_SAVEFILE_H
#define KOV_UTIL_SAVEFILE_H

#include <cstddef>
#include <string>

// The file a save of path replaces: symbolic links are followed (also a link
// to a file not made yet), so a link stays a link and its target gets the new
// contents.
std::string SaveFileTarget(const char *path);

// Writes size bytes of data as the file at path, mode 0600 (a failure to set
// it prints "<path>: Warning: Unable to set permissions.\n"). The file is
// written beside its target and renamed over it. Only when the folder refuses
// a new file (no write permission, a read-only file system, a name too long
// for the temporary suffix) is the target itself written over, and then the
// growth is written first, so a disk without room for the new text leaves
// the old one whole. Any other failure (a full disk) leaves the target as it
// was. Returns 0, or -1 with *err (when given) set to the reason, an errno
// value.
int SaveFileAside(const char *path, const char *data, size_t size, int *err);

#endif
