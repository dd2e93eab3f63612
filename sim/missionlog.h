// The mission log: a header naming the mission, then one line per event of the
// flight (take-off, crashes, pick-ups, drop-offs, the result). The file is a
// parameter file of the mission-log kind, so the log map reads it back with the
// parameter reader. Calls: world (parameter writer), util (file opening), core
// (the scene's time of day).
#ifndef KOV_SIM_MISSIONLOG_H
#define KOV_SIM_MISSIONLOG_H

struct KOVCore;
struct KOVMission;

// The first number of an event line.
enum KOVMissionLogEventType : int {
  KOVMissionLogEventTypeNote = 0,   // read only, shown by the log map
  KOVMissionLogEventTypeTrack = 1,  // read only, joined into a track by the log map
  KOVMissionLogEventTypeTakeOff = 10,
  KOVMissionLogEventTypeMissionEnd = 11,
  KOVMissionLogEventTypeCrash = 12,
  KOVMissionLogEventTypePickUp = 13,
  KOVMissionLogEventTypeDropOff = 14
};

// The name an event text gives a pilot, an aircraft or a place: the name
// itself, or "unknown" for none or an empty one.
const char *KOVMissionLogName(const char *name);

// Starts a new log at path (the file is created or truncated) holding the
// header block of the mission. Nothing without a mission or with an empty path.
void KOVMissionLogReset(KOVCore *core, KOVMission *mission, const char *path);

// Appends one event line: code, time of day in seconds (negative: the scene's
// time of day), position x, y, z in metres (null: 0, 0, 0), extra values (may
// be null with extra_count 0) and text (may be null). Nothing without a scene
// in the core, without a mission or with an empty path; a file that cannot be
// opened is skipped.
void KOVMissionLogEvent(KOVCore *core, KOVMission *mission, int code, float time,
                        const float *position, const float *extra, int extra_count,
                        const char *text, const char *path);

#endif
