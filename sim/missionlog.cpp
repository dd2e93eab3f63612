// The mission log: the header block through the parameter writer, event lines
// appended one at a time.
#include "sim/missionlog.h"

#include <locale.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/core.h"
#include "core/userfiles.h"
#include "sim/sim.h"
#include "util/fio.h"
#include "world/parm.h"
#include "world/scene.h"

namespace {

constexpr int kLogVersionMajor = 2;
constexpr int kLogVersionMinor = 3;
constexpr int kLogVersionRelease = 3;

// What the log writes for a pilot, aircraft or place that has no name.
constexpr const char *kUnknownName = "unknown";

bool IsLineEnd(char c) {
  return c == '\n' || c == '\r';
}

// A heap copy of a header text that is set and not empty, else null. Its line
// ends become blanks: the header gives each text one line, and a line end
// would end the header's line early.
char *CopyHeaderText(const char *s) {
  if (s == nullptr || *s == '\0') return nullptr;
  char *copy = strdup(s);
  for (char *c = copy; c != nullptr && *c != '\0'; c++)
    if (IsLineEnd(*c)) *c = ' ';
  return copy;
}

// Numbers are written with a '.' whatever locale the program runs in, so the
// reader gets them back.
class CNumericLocale {
 public:
  CNumericLocale() : c_(newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(0))) {
    if (c_ != static_cast<locale_t>(0)) saved_ = uselocale(c_);
  }
  ~CNumericLocale() {
    if (c_ == static_cast<locale_t>(0)) return;
    uselocale(saved_);
    freelocale(c_);
  }
  CNumericLocale(const CNumericLocale &) = delete;
  CNumericLocale &operator=(const CNumericLocale &) = delete;

 private:
  locale_t c_;
  locale_t saved_ = static_cast<locale_t>(0);
};

// The event text on one line: a line end inside it would start a line the
// reader takes for another event.
void PutEventText(FILE *fp, const char *text) {
  for (const char *s = text; s != nullptr && *s != '\0'; s++) {
    const char c = IsLineEnd(*s) ? ' ' : *s;
    fputc(c, fp);
  }
}

// A log that cannot be written is told once, as the user's other files are;
// the flight goes on. The reason is the failed call's errno.
void TellNotWritten(const char *path) {
  KOVUserFileSaveFailed(path, errno != 0 ? errno : EIO);
}

}  // namespace

const char *KOVMissionLogName(const char *name) {
  return name != nullptr && *name != '\0' ? name : kUnknownName;
}

void KOVMissionLogReset(KOVCore *, KOVMission *mission, const char *path) {
  if (mission == nullptr || path == nullptr || *path == '\0') return;
  // A log that is there but cannot be read is the player's to look at: kept.
  if (!KOVUserFileCheckReadable(path)) return;

  KOVParm **list = nullptr;
  int total = 0;
  KOVParm *p = KOVParmNewAppend(KOVParmTypeMissionLogHeader, &list, &total);
  if (p != nullptr) {
    KOVParmMissionLogHeader &h = p->mission_log_header;
    h.major = kLogVersionMajor;
    h.minor = kLogVersionMinor;
    h.release = kLogVersionRelease;
    h.title = CopyHeaderText(mission->title);
    h.scene_file = CopyHeaderText(mission->scene_file);
    h.player_stats_file = CopyHeaderText(mission->pilots_file);
    errno = 0;
    if (KOVParmSaveToFile(path, KOVParmFormatMissionLog, list, total, nullptr, nullptr) != 0)
      TellNotWritten(path);
  }
  KOVParmDeleteAll(&list, &total);
}

void KOVMissionLogEvent(KOVCore *core, KOVMission *mission, int code, float time,
                        const float *position, const float *extra, int extra_count,
                        const char *text, const char *path) {
  if (core == nullptr || core->scene == nullptr || mission == nullptr || path == nullptr ||
      *path == '\0' || !KOVUserFileMayWrite(path))
    return;

  errno = 0;
  FILE *fp = FOpen(path, "ab");
  if (fp == nullptr) {
    TellNotWritten(path);
    return;
  }

  if (time < 0.0f) time = core->scene->time_of_day;
  const float origin[3] = {0.0f, 0.0f, 0.0f};
  if (position == nullptr) position = origin;

  {
    CNumericLocale c_numbers;
    fprintf(fp, "%i %f %f %f %f", code, time, position[0], position[1], position[2]);
    if (extra != nullptr && extra_count > 0) {
      for (int i = 0; i < extra_count; i++) fprintf(fp, " %f", extra[i]);
    }
  }
  fputc(':', fp);
  PutEventText(fp, text);
  fputc('\n', fp);
  const bool failed = ferror(fp) != 0;
  if (FClose(fp) != 0 || failed) TellNotWritten(path);
}
