// The mission file loader: a mission file names the mission, loads its scene,
// places the player's aircraft, declares the objectives and adds the
// mission's own objects and way points. Also the description read for the
// briefing and the position of a named object of a scene file for the
// briefing map.
// Calls: world (parameter reader, scene loader, object creators), util (data
// file paths), core (clock, data directories, options) and the mission record.
#ifndef KOV_SIM_MISSIONLOAD_H
#define KOV_SIM_MISSIONLOAD_H

#include <string>

#include "world/scene.h"

struct KOVCore;
struct KOVMission;
struct KOVParm;

// Loads the mission file at path into the core's scene record (which must
// exist) and returns the new mission, or null when the core has no scene, the
// path is missing, the file cannot be read or its scene cannot be loaded (the
// scene is then emptied). The progress data and callback go to the scene
// loader only. When the file cannot be read or its scene not loaded, problem
// (may be null) gets a sentence saying so, for the player.
KOVMission *KOVMissionLoadFromFile(KOVCore *core, const char *path, void *progress_data,
                                   KOVSceneProgressFunc progress_func,
                                   std::string *problem = nullptr);

// A heap copy of the last description of the mission file (the caller frees
// it), or null for a missing or empty path, a read error or no description.
char *KOVMissionLoadDescription(const char *path);

// The file a mission or its log names: an absolute path as it is, else under
// the per-user data directory when there, else under the global one. Empty
// when no path can be built: no name, or a joined path longer than a path may
// be.
std::string KOVMissionDataPath(const char *name);

// Fills the x, y, z of a mission_add_intercept record with the position of the
// object of that name in the scene file (the first translate of finite
// coordinates after each matching object_name; the last such object wins) and
// its radius with 40 m.
// 0 once the file has been read, found or not; -1 for a missing or empty path
// or name, a record of another type or a read error.
int KOVMissionGetInterceptNameFromScene(const char *scene_path, const char *name,
                                        KOVParm *intercept);

#endif
