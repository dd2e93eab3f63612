// The briefing map and the mission log map: parameter files turned into map
// markings placed in world metres.
#include "sim/briefmap.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/core.h"
#include "menu/menu.h"
#include "menu/menumap.h"
#include "menu/menutree.h"
#include "models/texture.h"
#include "sim/missionload.h"
#include "sim/missionlog.h"
#include "util/numconv.h"
#include "util/path.h"
#include "world/parm.h"

namespace {

constexpr float kMinBackgroundSize = 10.0f;  // m
constexpr const char *kBackgroundName = "mission_map_tex";
constexpr float kBackgroundPriority = 0.95f;
constexpr float kMapZoom = 0.002f;  // pixels per metre

// Every marking is opaque green; the way-point icons carry no colour.
constexpr KOVMenuColor kMarkingColor = {1.0f, 0.0f, 1.0f, 0.0f};
constexpr KOVMenuColor kNoColor = {0.0f, 0.0f, 0.0f, 0.0f};

// Way-point codes that stand at the begin-at or the arrive-at object.
constexpr int kInterceptAtBeginAt = 2;
constexpr int kInterceptAtArriveAt = 3;

bool Empty(const char *s) {
  return s == nullptr || *s == '\0';
}

char *CopyOrNull(const char *s) {
  return s != nullptr ? strdup(s) : nullptr;
}

// A coordinate read from a file as the map holds it: false for one that is
// not a finite number, which drops its line; the rest are held within the
// map's reach.
bool MapCoordinate(float v, float *out) {
  if (!std::isfinite(v)) return false;
  *out = std::clamp(v, -kMenuMapReach, kMenuMapReach);
  return true;
}

// A point read from a file, both coordinates as above; false leaves x and y
// as they were.
bool MapPoint(float px, float py, float *x, float *y) {
  float mx = 0.0f, my = 0.0f;
  if (!MapCoordinate(px, &mx) || !MapCoordinate(py, &my)) return false;
  *x = mx;
  *y = my;
  return true;
}

// A background size read from a file: at least 10 m and at most the map's
// whole reach across; one that is not a finite number leaves the size as it
// was.
void SetBackgroundSize(float *size, float v) {
  if (std::isfinite(v)) *size = std::clamp(v, kMinBackgroundSize, 2.0f * kMenuMapReach);
}

// A parameter list read from a file, freed with its holder.
struct ParmList {
  KOVParm **parms = nullptr;
  int total = 0;
  ~ParmList() { KOVParmDeleteAll(&parms, &total); }
  bool Load(const char *path, int format) {
    return !Empty(path) &&
           KOVParmLoadFromFile(path, format, &parms, &total, -1, nullptr, nullptr) == 0;
  }
};

// The first map of the menu with its markings gone, or null.
KOVMenuMap *ClearedMap(KOVMenu *menu) {
  if (menu == nullptr || menu->objects == nullptr) return nullptr;
  for (int i = 0; i < menu->total_objects; i++) {
    auto *obj = static_cast<KOVMenuObject *>(menu->objects[i]);
    if (obj == nullptr || obj->type != KOVMenuObjectTypeMap) continue;
    auto *map = reinterpret_cast<KOVMenuMap *>(obj);
    KOVMenuMapDeleteAllMarkings(map);
    return map;
  }
  return nullptr;
}

KOVImage *Icon(KOVCore *core, int slot) {
  return core != nullptr ? core->map_icons[slot] : nullptr;
}

void CentreOn(KOVMenuMap *map, float x, float y) {
  map->scroll_x = WholeDrawn(-x * map->zoom);
  map->scroll_y = WholeDrawn(-y * map->zoom);
}

void ReplaceTitle(KOVMenuMap *map, const char *title) {
  free(map->title);
  map->title = CopyOrNull(title);
}

void LoadBackground(KOVMenuMap *map, const char *file) {
  const std::string path = KOVMissionDataPath(file);
  MOXTextureDestroy(map->bg_tex);
  map->bg_tex = nullptr;
  if (path.empty()) return;
  map->bg_tex = MOXTextureLoadFromFile2DPreempt(path.c_str(), kBackgroundName, MOXTextureFormatRGB);
  MOXTexturePriority(map->bg_tex, kBackgroundPriority);
}

// The scene file's title, map size and map image, and its version warning.
void ApplySceneMapSettings(KOVMenuMap *map, const char *scene_path) {
  ParmList scene;
  if (!scene.Load(scene_path, KOVParmFormatScene)) return;
  for (int i = 0; i < scene.total; i++) {
    const KOVParm *p = scene.parms[i];
    if (p == nullptr) continue;
    switch (p->type) {
      case KOVParmTypeName: ReplaceTitle(map, p->name.name); break;
      case KOVParmTypeSceneMap:
        SetBackgroundSize(&map->bg_width, p->scene_map.width);
        SetBackgroundSize(&map->bg_height, p->scene_map.height);
        if (!Empty(p->scene_map.file)) LoadBackground(map, p->scene_map.file);
        break;
      case KOVParmTypeVersion: KOVSceneWarnIfNewer(scene_path, p->version); break;
      default: break;
    }
  }
}

// ---- Briefing map ---------------------------------------------------------------

int AppendIcon(KOVMenuMap *map, const KOVMenuColor &color, float x, float y, KOVImage *icon,
               const char *description) {
  return KOVMenuMapAppendMarking(map, KOVMenuMapMarkingTypeIcon, &color, x, y, 0.0f, 0.0f, icon,
                                 description);
}

// A line from (x, y) whose end is set later.
int AppendOpenLine(KOVMenuMap *map, float x, float y, float x2, float y2) {
  return KOVMenuMapAppendMarking(map, KOVMenuMapMarkingTypeLine, &kMarkingColor, x, y, x2, y2,
                                 nullptr, nullptr);
}

// Helipad icons of a parameter list: each placed at its first translate and
// described by its first map description, until another object begins.
void AddHelipads(KOVCore *core, KOVMenuMap *map, const ParmList &list) {
  KOVMenuMapMarking *pad = nullptr;
  bool placed = false, described = false;
  for (int i = 0; i < list.total; i++) {
    const KOVParm *p = list.parms[i];
    if (p == nullptr) continue;
    switch (p->type) {
      case KOVParmTypeCreateHelipad:
        pad = KOVMenuMapGetMarkingPtr(map, AppendIcon(map, kMarkingColor, 0.0f, 0.0f,
                                                      Icon(core, KOVMapIconHelipad), nullptr));
        placed = described = false;
        break;
      case KOVParmTypeCreateObject:
      case KOVParmTypeCreateRunway:
      case KOVParmTypeCreateHuman:
      case KOVParmTypeCreatePremodeled: pad = nullptr; break;
      case KOVParmTypeTranslate:
        if (pad == nullptr || placed) break;
        placed = MapPoint(p->translate.x, p->translate.y, &pad->x, &pad->y);
        break;
      case KOVParmTypeObjectMapDescription:
        if (pad == nullptr || described) break;
        pad->description = CopyOrNull(p->object_map_description.description);
        described = true;
        break;
      default: break;
    }
  }
}

// What the briefing walk keeps from line to line.
struct Briefing {
  KOVCore *core;
  KOVMenuMap *map;
  const char *path;  // the mission file
  std::string scene_path;
  const char *begin_at = nullptr;
  const char *arrive_at = nullptr;
  int route = -1;  // the open route line, -1 none
  bool begin_placed = false;
};

// Where a named object of the scene file stands; 0, 0 when it is not there.
void ScenePosition(const Briefing &b, const char *name, float *x, float *y) {
  KOVParm at{};
  at.type = KOVParmTypeMissionAddIntercept;
  KOVMissionGetInterceptNameFromScene(b.scene_path.c_str(), name, &at);
  *x = *y = 0.0f;
  MapPoint(at.mission_add_intercept.x, at.mission_add_intercept.y, x, y);
}

void PlaceBegin(Briefing *b, float x, float y) {
  if (b->begin_placed) return;
  b->route = AppendOpenLine(b->map, x, y, 0.0f, 0.0f);
  b->map->zoom = kMapZoom;
  CentreOn(b->map, x, y);
  b->map->selected_marking = -1;
  b->begin_placed = true;
}

void AddWayPoint(Briefing *b, const KOVParmMissionAddIntercept &ic) {
  float x = 0.0f, y = 0.0f;
  if (ic.code == kInterceptAtBeginAt || ic.code == kInterceptAtArriveAt) {
    const char *name = ic.code == kInterceptAtBeginAt ? b->begin_at : b->arrive_at;
    ScenePosition(*b, name, &x, &y);
  } else if (!MapPoint(ic.x, ic.y, &x, &y)) {
    return;
  }
  KOVMenuMapMarking *open = KOVMenuMapGetMarkingPtr(b->map, b->route);
  if (open == nullptr) return;
  open->x2 = x;
  open->y2 = y;
  b->route = AppendOpenLine(b->map, x, y, 0.0f, 0.0f);
  AppendIcon(b->map, kNoColor, x, y, Icon(b->core, KOVMapIconIntercept), nullptr);
}

void ApplyBriefingParm(Briefing *b, const ParmList &mission, const KOVParm *p) {
  switch (p->type) {
    case KOVParmTypeVersion: KOVSceneWarnIfNewer(b->path, p->version); break;
    case KOVParmTypeMissionSceneFile: {
      b->scene_path = KOVMissionDataPath(p->mission_scene_file.file);
      ApplySceneMapSettings(b->map, b->scene_path.c_str());
      ParmList scene;
      if (scene.Load(b->scene_path.c_str(), KOVParmFormatScene))
        AddHelipads(b->core, b->map, scene);
      AddHelipads(b->core, b->map, mission);
      break;
    }
    case KOVParmTypeMissionBeginAt: {
      if (p->mission_begin_at.name == nullptr) break;
      b->begin_at = p->mission_begin_at.name;
      float x = 0.0f, y = 0.0f;
      if (!b->scene_path.empty()) ScenePosition(*b, b->begin_at, &x, &y);
      PlaceBegin(b, x, y);
      break;
    }
    case KOVParmTypeMissionBeginAtPos: {
      float x = 0.0f, y = 0.0f;
      if (MapPoint(p->mission_begin_at_pos.x, p->mission_begin_at_pos.y, &x, &y))
        PlaceBegin(b, x, y);
      break;
    }
    case KOVParmTypeMissionObjectiveArriveAt:
      if (p->mission_objective_arrive_at.name != nullptr)
        b->arrive_at = p->mission_objective_arrive_at.name;
      break;
    case KOVParmTypeMissionAddIntercept: AddWayPoint(b, p->mission_add_intercept); break;
    default: break;
  }
}

// A route line still open at the end leads nowhere: its slot is emptied.
void DropOpenRoute(Briefing *b) {
  KOVMenuMapMarking *open = KOVMenuMapGetMarkingPtr(b->map, b->route);
  if (open == nullptr) return;
  free(open->description);
  free(open);
  b->map->marking[b->route] = nullptr;
  b->route = -1;
}

// ---- Mission log map ---------------------------------------------------------------

struct LogWalk {
  KOVCore *core;
  KOVMenuMap *map;
  bool header_seen = false;
  bool event_seen = false;
  int track = -1;  // the open track line, -1 none
};

void ApplyLogHeader(LogWalk *w, const KOVParmMissionLogHeader &h) {
  if (w->header_seen) return;
  w->header_seen = true;
  if (!Empty(h.scene_file)) ApplySceneMapSettings(w->map, KOVMissionDataPath(h.scene_file).c_str());
  w->map->scroll_x = 0;
  w->map->scroll_y = 0;
  w->map->selected_marking = -1;
  w->map->zoom = kMapZoom;
  ReplaceTitle(w->map, h.title);
}

// The icon of an event code, or -1 for a note (no icon), or -2 for codes
// that add no icon.
int EventIconSlot(int code) {
  switch (code) {
    case KOVMissionLogEventTypeNote: return -1;
    case KOVMissionLogEventTypeTakeOff:
    case KOVMissionLogEventTypeMissionEnd:
    case KOVMissionLogEventTypeDropOff: return KOVMapIconHelicopter;
    case KOVMissionLogEventTypeCrash: return KOVMapIconCrash;
    case KOVMissionLogEventTypePickUp: return KOVMapIconVictim;
    default: return -2;
  }
}

void ApplyLogEvent(LogWalk *w, const KOVParmMissionLogEvent &e) {
  float x = 0.0f, y = 0.0f;
  if (!MapPoint(e.values[1], e.values[2], &x, &y)) return;
  if (e.event_type == KOVMissionLogEventTypeTrack) {
    KOVMenuMapMarking *open = KOVMenuMapGetMarkingPtr(w->map, w->track);
    if (open != nullptr) {
      open->x2 = x;
      open->y2 = y;
    }
    w->track = AppendOpenLine(w->map, x, y, x, y);
  } else {
    const int slot = EventIconSlot(e.event_type);
    if (slot >= -1) {
      KOVImage *icon = slot >= 0 ? Icon(w->core, slot) : nullptr;
      AppendIcon(w->map, kMarkingColor, x, y, icon, e.text);
    }
  }
  if (!w->event_seen) {
    w->event_seen = true;
    CentreOn(w->map, x, y);
    w->map->selected_marking = 0;
  }
}

}  // namespace

void KOVMissionLoadSceneToMenuMap(KOVCore *core, KOVMenu *menu, const char *path) {
  KOVMenuMap *map = ClearedMap(menu);
  if (map == nullptr) return;
  ParmList mission;
  if (!mission.Load(path, KOVParmFormatMission)) return;
  Briefing b{core, map, path, std::string()};
  for (int i = 0; i < mission.total; i++) {
    if (mission.parms[i] != nullptr) ApplyBriefingParm(&b, mission, mission.parms[i]);
  }
  DropOpenRoute(&b);
}

void KOVMissionLoadMissionLogToMenuMap(KOVCore *core, KOVMenu *menu, const char *path) {
  KOVMenuMap *map = ClearedMap(menu);
  if (map == nullptr) return;
  ParmList log;
  if (!log.Load(path, KOVParmFormatMissionLog)) return;
  LogWalk w{core, map};
  for (int i = 0; i < log.total; i++) {
    const KOVParm *p = log.parms[i];
    if (p == nullptr) continue;
    switch (p->type) {
      case KOVParmTypeMissionLogHeader: ApplyLogHeader(&w, p->mission_log_header); break;
      case KOVParmTypeVersion: KOVSceneWarnIfNewer(path, p->version); break;
      case KOVParmTypeMissionLogEvent: ApplyLogEvent(&w, p->mission_log_event); break;
      default: break;
    }
  }
}
