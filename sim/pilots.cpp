// The pilots file "pilots.ini": reading into the pilot list and writing it
// back safely.
#include "sim/pilots.h"

#include <strings.h>
#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

#include "core/lookup.h"
#include "core/userfiles.h"
#include "util/diag.h"
#include "util/fio.h"
#include "util/savefile.h"
#include "util/strings.h"

namespace {

constexpr const char *kProgramTitle = "Kovrane II";
constexpr int kVersionMajor = 2;
constexpr int kVersionMinor = 3;
constexpr int kVersionRelease = 3;
constexpr char kComment = '#';
constexpr char kDelim = '=';

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

// A number of the file as a count: truncated toward zero, negatives and
// non-numbers 0, and no more than the type holds.
template <typename T>
T Count(double v) {
  if (!(v > 0.0)) return 0;
  if (v >= static_cast<double>(std::numeric_limits<T>::max())) return std::numeric_limits<T>::max();
  return static_cast<T>(std::trunc(v));
}

double ReadOne(FILE *fp) {
  double v = 0.0;
  FGetValuesF(fp, &v, 1);
  return v;
}

// Grows the list by one slot holding a new pilot of that name. The list stays
// as it was when memory runs out; the new pilot (or null) is returned.
KOVPlayerStat *AppendPilot(KOVPlayerStat ***list, int *total, const char *name) {
  if (*total < 0) *total = 0;
  if (*total >= INT_MAX) return nullptr;
  const size_t n = static_cast<size_t>(*total) + 1;
  auto *grown = static_cast<KOVPlayerStat **>(realloc(*list, n * sizeof(KOVPlayerStat *)));
  if (grown == nullptr) return nullptr;
  *list = grown;
  KOVPlayerStat *ps = KOVPlayerStatNew(name, 0);
  grown[*total] = ps;
  *total = static_cast<int>(n);
  return ps;
}

// Stores one number of the latest pilot; false for a key that is none of them.
bool ReadNumber(FILE *fp, const char *key, KOVPlayerStat *ps) {
  struct IntKey {
    const char *name;
    int KOVPlayerStat::*field;
  };
  struct LongKey {
    const char *name;
    long KOVPlayerStat::*field;
  };
  static const IntKey kIntKeys[] = {{"Score", &KOVPlayerStat::score},
                                    {"Crashes", &KOVPlayerStat::crashes},
                                    {"Rescues", &KOVPlayerStat::rescues},
                                    {"MissionsSucceeded", &KOVPlayerStat::missions_succeeded},
                                    {"MissionsFailed", &KOVPlayerStat::missions_failed}};
  static const LongKey kLongKeys[] = {{"TimeAloft", &KOVPlayerStat::time_aloft},
                                      {"LastMission", &KOVPlayerStat::last_mission},
                                      {"LastFreeFlight", &KOVPlayerStat::last_free_flight}};
  for (const IntKey &k : kIntKeys) {
    if (strcasecmp(key, k.name) != 0) continue;
    const int v = Count<int>(ReadOne(fp));
    if (ps != nullptr) ps->*k.field = v;
    return true;
  }
  for (const LongKey &k : kLongKeys) {
    if (strcasecmp(key, k.name) != 0) continue;
    const long v = Count<long>(ReadOne(fp));
    if (ps != nullptr) ps->*k.field = v;
    return true;
  }
  return false;
}

// Reads the pilots into the list; the number of lines that could not be
// taken (unknown keys, numbers without a pilot, pilots without a name or
// without room in the list).
int ReadPilots(FILE *fp, const char *path, KOVPlayerStat ***list, int *total) {
  KOVPlayerStat *latest = nullptr;
  int not_taken = 0;
  char *key = nullptr;
  while ((key = FSeekNextParm(fp, key, kComment, kDelim)) != nullptr) {
    if (strcasecmp(key, "Version") == 0) {
      double version[3];
      FGetValuesF(fp, version, 3);
    } else if (strcasecmp(key, "PilotNew") == 0) {
      char *name = FGetString(fp);
      if (name == nullptr || *name == '\0') {
        // A blank row in the list that could not be picked or renamed.
        fprintf(stderr, "%s: Warning: A pilot without a name is skipped.\n", path);
        latest = nullptr;
      } else {
        latest = AppendPilot(list, total, name);
      }
      if (latest == nullptr) not_taken++;
      free(name);
    } else if (ReadNumber(fp, key, latest)) {
      if (latest == nullptr) not_taken++;
    } else {
      fprintf(stderr, "%s: Unsupported parameter \"%s\".\n", path, DiagPrintable(key).c_str());
      FSeekNextLine(fp);
      not_taken++;
    }
  }
  return not_taken;
}

bool IsDirectory(const char *path) {
  struct stat st;
  return stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

// A pilot's name as the file writes it after "PilotNew = ": backslashes, line
// ends and the blanks the reader would drop are escaped so the name reads back
// as it is.
std::string NameEscape(const char *name) {
  std::string out;
  if (name == nullptr) return out;
  for (const char *s = name; *s != '\0'; s++) {
    switch (*s) {
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case ' ':
        // The reader skips the blanks before a value.
        out += s == name ? "\\ " : " ";
        break;
      default: out += *s; break;
    }
  }
  // The reader drops one blank at the end of the value: give it one to drop.
  if (IsBlank(name[0] != '\0' ? name[std::strlen(name) - 1] : 'x')) out += "\\ ";
  return out;
}

// The whole file's text.
std::string PilotsText(KOVPlayerStat **list, int total) {
  std::string t;
  t += StringFormat(
      "# %s - Pilots List\n#\n"
      "#       This file is automatically generated, you should only modify\n"
      "#       these values from the Options menu.\n#\n\n",
      kProgramTitle);
  t += StringFormat("Version = %i %i %i\n", kVersionMajor, kVersionMinor, kVersionRelease);
  for (int i = 0; list != nullptr && i < total; i++) {
    const KOVPlayerStat *ps = list[i];
    if (ps == nullptr) continue;
    t += "PilotNew = " + NameEscape(ps->name) + "\n";
    t += StringFormat("\tScore = %i\n", ps->score);
    t += StringFormat("\tCrashes = %i\n", ps->crashes);
    t += StringFormat("\tRescues = %i\n", ps->rescues);
    t += StringFormat("\tMissionsSucceeded = %i\n", ps->missions_succeeded);
    t += StringFormat("\tMissionsFailed = %i\n", ps->missions_failed);
    t += StringFormat("\tTimeAloft = %ld\n", ps->time_aloft);
    t += StringFormat("\tLastMission = %ld\n", ps->last_mission);
    t += StringFormat("\tLastFreeFlight = %ld\n", ps->last_free_flight);
    t += "\n";
  }
  return t;
}

}  // namespace

int KOVPlayerStatsLoadFromFile(KOVPlayerStat ***list, int *total, const char *path) {
  if (list == nullptr || total == nullptr || path == nullptr || *path == '\0') return -1;
  // A file that is there but cannot be read whole is never written over:
  // the next save would drop the pilots it holds.
  struct stat st;
  if (stat(path, &st) != 0) {
    KOVUserFileReadFailed(path, errno);
    return -1;
  }
  if (S_ISDIR(st.st_mode)) {
    fprintf(stderr, "%s: Is a directory.\n", path);
    KOVUserFileReadFailed(path, EISDIR);
    return -1;
  }
  FILE *fp = FOpen(path, "rb");
  if (fp == nullptr) {
    const int err = errno;
    fprintf(stderr, "%s: Unable to open the Player Stats file for reading.\n", path);
    KOVUserFileReadFailed(path, err);
    return -1;
  }
  const int not_taken = ReadPilots(fp, path, list, total);
  const bool failed = ferror(fp) != 0;
  FClose(fp);
  if (failed) {
    KOVUserFileReadFailed(path, EIO);
  } else if (not_taken > 0) {
    KOVUserFileReadFailed(path, KOVUserFileUnreadLines);
  }
  return 0;
}

int KOVPlayerStatsSaveToFile(KOVPlayerStat **list, int total, const char *path) {
  if (path == nullptr || *path == '\0') return -1;
  if (!KOVUserFileMayWrite(path)) return -1;
  if (IsDirectory(path)) {
    fprintf(stderr, "%s: Is a directory.\n", path);
    return -1;
  }
  const std::string text = PilotsText(list, total);
  int err = 0;
  if (SaveFileAside(path, text.data(), text.size(), &err) != 0) {
    KOVUserFileSaveFailed(path, err);
    return -1;
  }
  return 0;
}
