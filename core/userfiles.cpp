// The read-failure guard of the user's files and the warnings about them.
#include "core/userfiles.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// One entry per path. The two flags are independent, so a file can give one read notice and one
// save notice; only read_failed bars writing.
struct UserFile {
  std::string path;
  bool read_failed = false;
  bool save_told = false;
};

struct Notice {
  std::string subject;
  std::string message;
};

std::vector<UserFile> g_files;
std::vector<Notice> g_notices;

// Paths are compared as text, so two spellings of one file are two entries. The pointer holds only
// until g_files next grows or is cleared.
UserFile *Find(const char *path) {
  for (UserFile &f : g_files)
    if (f.path == path) return &f;
  return nullptr;
}

UserFile &Get(const char *path) {
  if (UserFile *f = Find(path)) return *f;
  g_files.push_back(UserFile{path});
  return g_files.back();
}

// The reason as a sentence of its own.
std::string ReasonText(int err) {
  switch (err) {
    case KOVUserFileUnreadLines: return "It holds lines this program could not read";
    case KOVUserFileNotAFile: return "It is not a file";
    case KOVUserFileReadOnly: return "It is read-only";
    case KOVUserFileNotOptions: return "It is not an options file, so it is kept as it is";
    default: return strerror(err);
  }
}

// The reason to follow a comma: its first letter in lower case.
std::string ReasonInline(int err) {
  std::string r = ReasonText(err);
  // Only A to Z is changed: "It is read-only" becomes "it is read-only".
  if (!r.empty() && r[0] >= 'A' && r[0] <= 'Z') r[0] = static_cast<char>(r[0] - 'A' + 'a');
  return r;
}

}  // namespace

void KOVUserFileReadFailed(const char *path, int err) {
  if (path == nullptr || *path == '\0' || err == ENOENT) return;
  UserFile &f = Get(path);
  if (f.read_failed) return;
  // This flag both silences repeats and is the bar on writing that KOVUserFileMayWrite reads.
  f.read_failed = true;
  fprintf(stderr, "%s: Warning: Unable to read the file, %s; it is kept as it is.\n", path,
          ReasonInline(err).c_str());
  g_notices.push_back(Notice{
      "File Kept Unchanged",
      std::string("Unable to read the file:\n\n    ") + path + "\n\n" + ReasonText(err) +
          ".\n\nThe file is kept as it is: nothing is saved to it\nuntil the program is started "
          "again."});
}

int KOVUserFileMayWrite(const char *path) {
  if (path == nullptr) return 0;
  const UserFile *f = Find(path);
  // A path with no entry may be written, and so may one whose save failed, so a save can be tried
  // again.
  return f == nullptr || !f->read_failed ? 1 : 0;
}

int KOVUserFileCheckReadable(const char *path) {
  if (!KOVUserFileMayWrite(path)) return 0;
  struct stat st;
  if (stat(path, &st) != 0) {
    // errno is copied first, since the calls made while noting the failure can change it.
    const int err = errno;
    KOVUserFileReadFailed(path, err);
    return err == ENOENT ? 1 : 0;
  }
  // This comes before fopen because opening a pipe could block, and a folder can be opened for
  // reading on some systems.
  if (!S_ISREG(st.st_mode)) {
    KOVUserFileReadFailed(path, S_ISDIR(st.st_mode) ? EISDIR : KOVUserFileNotAFile);
    return 0;
  }
  FILE *fp = fopen(path, "rb");
  if (fp == nullptr) {
    const int err = errno;
    KOVUserFileReadFailed(path, err);
    // The file can vanish between stat and fopen; its absence then still allows writing.
    return err == ENOENT ? 1 : 0;
  }
  fclose(fp);
  return 1;
}

void KOVUserFileSaveRefused(const char *path, int err, const char *line) {
  if (path == nullptr || *path == '\0') return;
  UserFile &f = Get(path);
  if (f.save_told) return;
  f.save_told = true;
  fputs(line, stderr);
  g_notices.push_back(Notice{"Save Failed", std::string("Unable to save the file:\n\n    ") + path +
                                                "\n\n" + ReasonText(err)});
}

void KOVUserFileSaveFailed(const char *path, int err) {
  // The test must come before the line is built: making a std::string from a null pointer is
  // undefined.
  if (path == nullptr || *path == '\0') return;
  const std::string line = std::string(path) + ": Unable to write file, " + ReasonInline(err) + ".\n";
  KOVUserFileSaveRefused(path, err, line.c_str());
}

int KOVUserFilesTakeNotices(std::string *subject, std::string *message) {
  // With a null output nothing is taken, so the notices wait for the next call.
  if (g_notices.empty() || subject == nullptr || message == nullptr) return 0;
  // One dialog shows one text at a time: every notice goes into it.
  message->clear();
  // The texts are joined by a blank line. The subject is that of the oldest notice, even when
  // later ones are of the other kind.
  for (const Notice &n : g_notices) {
    if (!message->empty()) *message += "\n\n";
    *message += n.message;
  }
  *subject = g_notices.front().subject;
  g_notices.clear();
  return 1;
}

void KOVUserFilesReset() {
  // Dropping the entries also lifts the bar on writing files whose reading failed.
  g_files.clear();
  g_notices.clear();
}
