// The mission maps of the menus: the briefing map of a mission before it is
// flown (the scene's map image, its helipads and the route from the begin
// point through the way points) and the map of the mission log after a flight
// (take-off, crashes, pick-ups, drop-offs, the end).
// Calls: world (parameter reader), the mission loader (named objects of a
// scene file), menu (the map widget and its markings, the map icons), models
// (the background texture), util (data file paths) and core (data
// directories).
#ifndef KOV_SIM_BRIEFMAP_H
#define KOV_SIM_BRIEFMAP_H

struct KOVCore;
struct KOVMenu;

// Fills the first map of the menu from the mission file at path. Nothing
// without a menu or a map in it; a missing path or unreadable file leaves the
// map without markings. A line whose coordinates are not finite numbers is
// passed over; the rest are held within the map's reach (kMenuMapReach).
void KOVMissionLoadSceneToMenuMap(KOVCore *core, KOVMenu *menu, const char *path);
// Fills the first map of the menu from the mission log at path, the same way.
void KOVMissionLoadMissionLogToMenuMap(KOVCore *core, KOVMenu *menu, const char *path);

#endif
