// Beginning and ending a flight: a mission flight from a mission file, a free
// flight over a chosen scenery with a chosen aircraft, and the end of either,
// which counts a mission's result for the current pilot, fills the mission
// log map and returns to the menus.
// Calls: world (scene record, loader and destroyer, the player's aircraft),
// the mission loader, the mission record and log, the log map, menu
// (switching, the pilot list, GL state), core (clock, timers, loading
// progress, message lines, text colours, the current pilot), sound (music and
// the scene's sounds), gctl (controller reset) and gw (cursor, dialogs, key
// auto-repeat).
#ifndef KOV_SIM_FLIGHT_H
#define KOV_SIM_FLIGHT_H

struct KOVCore;

// Begins a mission flight from the mission file at path: 0 when the flight
// has begun, -1 otherwise. A mission is begun only when its file reads, its
// scene and its player's aircraft load and it has an objective; otherwise a
// warning names the file and what is wrong, and the program stays on the
// menu it was on, without a scene, a mission or a log written.
int KOVSimBeginMission(KOVCore *core, const char *path);
// Begins a free flight over the scenery with the aircraft, starting at pos
// (x, y, z metres) facing dir (heading, pitch, bank radians), either may be
// null (zero); weather_preset null takes the first preset; with system_time
// set the time of day is the local time now. 0, or -1. A free flight is
// begun only when its scenery and its aircraft load and the start is a place
// of finite numbers; otherwise it is refused as a mission is, the warning
// naming the scenery file and what is wrong.
int KOVSimBeginFreeFlight(KOVCore *core, const char *scene_path, const char *aircraft_path,
                          const float *pos, const float *dir, const char *weather_preset,
                          int system_time);
// Ends the flight under way and returns to "Mission Log Map" after a mission
// or to "Free Flight". Nothing without a core.
void KOVSimEnd(KOVCore *core);

// Brightness of the in-flight texts at a time of day (seconds since
// midnight): rises from 0 at midnight to 1 at noon and falls back, never
// below 0.4.
float KOVSimTextBrightness(float time_of_day);
// The state a mission's end is counted by (a mission flight ended by the
// player while in progress counts as aborted) and the text logged for it.
const char *KOVSimMissionResultText(int mission_state);

#endif
