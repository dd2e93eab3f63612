// Paths and directories. "/" is the only separator. PrefixPaths, PathSubHome
// and GetParentDir return a static buffer (cut at 4095 characters) that the
// next call of the same function overwrites.
#ifndef KOV_UTIL_PATH_H
#define KOV_UTIL_PATH_H

#include <sys/types.h>

#include <string>

// Longest path held in the static result buffers (the buffers hold one more byte).
constexpr int KOVPathMax = 4095;

int ISPATHABSOLUTE(const char *path);
char *PrefixPaths(const char *parent, const char *child);
char *PathSubHome(const char *path);
int rmkdir(const char *path, mode_t m);
char **GetDirEntNames(const char *parent);

char **GetDirEntNames2(const char *parent, int *total);
int ISPATHDIR(const char *path);
int ISLPATHDIR(const char *path);
int ISPATHEXECUTABLE(const char *path);
int FILEHASEXTENSION(const char *filename);
int NUMDIRCONTENTS(const char *path);
int DirHasSubDirs(const char *path);
int FileCountLines(const char *filename);
int COMPARE_PARENT_PATHS(const char *path, const char *parent);
void StripParentPath(char *path, const char *parent);
void StripAbsolutePath(char *path);
void StripPath(char *path);
char *GetParentDir(const char *path);
void SimplifyPath(char *path);
char *ChangeDirRel(const char *cpath, const char *npath);
char *GetAllocLinkDest(const char *path);
char *CompletePath(char *path, int *status);

// Whether anything (following symbolic links) carries the name path; false
// for null.
bool PathExists(const char *path);
// The working directory, or fallback when it cannot be read.
std::string GetWorkingDir(const char *fallback);
// The file a data file name stands for: an absolute name as it is, else the
// name under local_dir when something is there, else the name under
// global_dir whether or not it is there (joined as PrefixPaths joins). A null
// name gives "". The two directories are the caller's (the per-user and the
// global data directory).
std::string DataFilePath(const char *local_dir, const char *global_dir, const char *name);
int CopyObject(const char *target, const char *source,
               int (*comferm_func)(const char *, const char *));

#endif
