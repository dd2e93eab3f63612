// Parameter records: making, appending and freeing.
#include "world/parm.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "util/strings.h"

namespace {

constexpr int kParmTypes[] = {
    KOVParmTypeVersion,
    KOVParmTypeName,
    KOVParmTypeDescription,
    KOVParmTypePlayerModelFile,
    KOVParmTypeWeather,
    KOVParmTypeTimeOfDay,
    KOVParmTypeRegisterLocation,
    KOVParmTypeSceneGPS,
    KOVParmTypeSceneMap,
    KOVParmTypeSceneElevation,
    KOVParmTypeSceneCant,
    KOVParmTypeSceneGroundFlags,
    KOVParmTypeSceneGroundTile,
    KOVParmTypeTextureBaseDirectory,
    KOVParmTypeTextureLoad,
    KOVParmTypeMissionSceneFile,
    KOVParmTypeMissionObjectiveNew,
    KOVParmTypeMissionObjectiveTimeLeft,
    KOVParmTypeMissionBeginAt,
    KOVParmTypeMissionBeginAtPos,
    KOVParmTypeMissionObjectiveArriveAt,
    KOVParmTypeMissionObjectiveMessageSuccess,
    KOVParmTypeMissionObjectiveMessageFail,
    KOVParmTypeMissionObjectiveHumansTally,
    KOVParmTypeMissionAddIntercept,
    KOVParmTypeMissionLogHeader,
    KOVParmTypeMissionLogEvent,
    KOVParmTypeCreateObject,
    KOVParmTypeCreateHelipad,
    KOVParmTypeCreateRunway,
    KOVParmTypeCreateHuman,
    KOVParmTypeCreateFire,
    KOVParmTypeCreateSmoke,
    KOVParmTypeCreatePremodeled,
    KOVParmTypeSelectObjectByName,
    KOVParmTypeModelFile,
    KOVParmTypeRange,
    KOVParmTypeRangeFar,
    KOVParmTypeTranslate,
    KOVParmTypeTranslateRandom,
    KOVParmTypeRotate,
    KOVParmTypeNoDepthTest,
    KOVParmTypePolygonOffset,
    KOVParmTypeContactSpherical,
    KOVParmTypeContactCylendrical,
    KOVParmTypeContactRectangular,
    KOVParmTypeGroundElevation,
    KOVParmTypeObjectName,
    KOVParmTypeObjectMapDescription,
    KOVParmTypeFuel,
    KOVParmTypeHitpoints,
    KOVParmTypeEngineState,
    KOVParmTypePassengers,
    KOVParmTypeRunwayApproachLightingNorth,
    KOVParmTypeRunwayApproachLightingSouth,
    KOVParmTypeSetHumanMessageEnter,
    KOVParmTypeHumanReference,
    KOVParmTypeSetWelcomeMessage,
};

// Type numbers are small: tables indexed by them answer without a scan of
// the type list (a reader asks once per record).
constexpr int kTypeNumberLimit = 256;
static_assert([] {
  for (int t : kParmTypes)
    if (t < 0 || t >= kTypeNumberLimit) return false;
  return true;
}());

// Frees the record's text fields (those of its type only: the union members
// overlap).
void FreeTexts(KOVParm *p) {
  switch (p->type) {
    case KOVParmTypeVersion: free(p->version.text); break;
    case KOVParmTypeName: free(p->name.name); break;
    case KOVParmTypeDescription: free(p->description.description); break;
    case KOVParmTypePlayerModelFile: free(p->player_model_file.file); break;
    case KOVParmTypeWeather: free(p->weather.preset_name); break;
    case KOVParmTypeRegisterLocation: free(p->register_location.name); break;
    case KOVParmTypeSceneMap: free(p->scene_map.file); break;
    case KOVParmTypeSceneGroundTile: free(p->scene_ground_tile.texture); break;
    case KOVParmTypeTextureBaseDirectory: free(p->texture_base_directory.directory); break;
    case KOVParmTypeTextureLoad:
      free(p->texture_load.name);
      free(p->texture_load.file);
      break;
    case KOVParmTypeMissionSceneFile: free(p->mission_scene_file.file); break;
    case KOVParmTypeMissionBeginAt: free(p->mission_begin_at.name); break;
    case KOVParmTypeMissionObjectiveArriveAt: free(p->mission_objective_arrive_at.name); break;
    case KOVParmTypeMissionObjectiveMessageSuccess:
      free(p->mission_objective_message_success.message);
      break;
    case KOVParmTypeMissionObjectiveMessageFail:
      free(p->mission_objective_message_fail.message);
      break;
    case KOVParmTypeMissionAddIntercept: free(p->mission_add_intercept.name); break;
    case KOVParmTypeMissionLogHeader:
      free(p->mission_log_header.title);
      free(p->mission_log_header.scene_file);
      free(p->mission_log_header.player_stats_file);
      break;
    case KOVParmTypeMissionLogEvent: free(p->mission_log_event.text); break;
    case KOVParmTypeCreateHelipad:
      free(p->create_helipad.style);
      free(p->create_helipad.label);
      free(p->create_helipad.ref_object);
      break;
    case KOVParmTypeCreateRunway:
      free(p->create_runway.label1);
      free(p->create_runway.label2);
      break;
    case KOVParmTypeCreateHuman: free(p->create_human.preset_name); break;
    case KOVParmTypeCreatePremodeled:
      free(p->create_premodeled.style);
      strlistfree(p->create_premodeled.args, p->create_premodeled.arg_count);
      break;
    case KOVParmTypeSelectObjectByName: free(p->select_object_by_name.name); break;
    case KOVParmTypeModelFile: free(p->model_file.file); break;
    case KOVParmTypeObjectName: free(p->object_name.name); break;
    case KOVParmTypeObjectMapDescription: free(p->object_map_description.description); break;
    case KOVParmTypeSetHumanMessageEnter: free(p->set_human_message_enter.message); break;
    case KOVParmTypeHumanReference: free(p->human_reference.ref_name); break;
    case KOVParmTypeSetWelcomeMessage: free(p->set_welcome_message.message); break;
    default: break;
  }
}

// The bytes a record of the type uses: its type number and the union member
// named after the type, rounded up to the record's alignment so that records
// can follow one another. Most scene lines need a fraction of the union's
// size, which its largest member sets.
#define KOV_PARM_END(member) (offsetof(KOVParm, member) + sizeof(KOVParm::member))
constexpr size_t RecordBytes(int type) {
  size_t end = sizeof(int);  // no_depth_test has no values
  switch (type) {
    case KOVParmTypeVersion: end = KOV_PARM_END(version); break;
    case KOVParmTypeName: end = KOV_PARM_END(name); break;
    case KOVParmTypeDescription: end = KOV_PARM_END(description); break;
    case KOVParmTypePlayerModelFile: end = KOV_PARM_END(player_model_file); break;
    case KOVParmTypeWeather: end = KOV_PARM_END(weather); break;
    case KOVParmTypeTimeOfDay: end = KOV_PARM_END(time_of_day); break;
    case KOVParmTypeRegisterLocation: end = KOV_PARM_END(register_location); break;
    case KOVParmTypeSceneGPS: end = KOV_PARM_END(scene_gps); break;
    case KOVParmTypeSceneMap: end = KOV_PARM_END(scene_map); break;
    case KOVParmTypeSceneElevation: end = KOV_PARM_END(scene_elevation); break;
    case KOVParmTypeSceneCant: end = KOV_PARM_END(scene_cant); break;
    case KOVParmTypeSceneGroundFlags: end = KOV_PARM_END(scene_ground_flags); break;
    case KOVParmTypeSceneGroundTile: end = KOV_PARM_END(scene_ground_tile); break;
    case KOVParmTypeTextureBaseDirectory: end = KOV_PARM_END(texture_base_directory); break;
    case KOVParmTypeTextureLoad: end = KOV_PARM_END(texture_load); break;
    case KOVParmTypeMissionSceneFile: end = KOV_PARM_END(mission_scene_file); break;
    case KOVParmTypeMissionObjectiveNew: end = KOV_PARM_END(mission_objective_new); break;
    case KOVParmTypeMissionObjectiveTimeLeft:
      end = KOV_PARM_END(mission_objective_time_left);
      break;
    case KOVParmTypeMissionBeginAt: end = KOV_PARM_END(mission_begin_at); break;
    case KOVParmTypeMissionBeginAtPos: end = KOV_PARM_END(mission_begin_at_pos); break;
    case KOVParmTypeMissionObjectiveArriveAt:
      end = KOV_PARM_END(mission_objective_arrive_at);
      break;
    case KOVParmTypeMissionObjectiveMessageSuccess:
      end = KOV_PARM_END(mission_objective_message_success);
      break;
    case KOVParmTypeMissionObjectiveMessageFail:
      end = KOV_PARM_END(mission_objective_message_fail);
      break;
    case KOVParmTypeMissionObjectiveHumansTally:
      end = KOV_PARM_END(mission_objective_humans_tally);
      break;
    case KOVParmTypeMissionAddIntercept: end = KOV_PARM_END(mission_add_intercept); break;
    case KOVParmTypeMissionLogHeader: end = KOV_PARM_END(mission_log_header); break;
    case KOVParmTypeMissionLogEvent: end = KOV_PARM_END(mission_log_event); break;
    case KOVParmTypeCreateObject: end = KOV_PARM_END(create_object); break;
    case KOVParmTypeCreateHelipad: end = KOV_PARM_END(create_helipad); break;
    case KOVParmTypeCreateRunway: end = KOV_PARM_END(create_runway); break;
    case KOVParmTypeCreateHuman: end = KOV_PARM_END(create_human); break;
    case KOVParmTypeCreateFire: end = KOV_PARM_END(create_fire); break;
    case KOVParmTypeCreateSmoke: end = KOV_PARM_END(create_smoke); break;
    case KOVParmTypeCreatePremodeled: end = KOV_PARM_END(create_premodeled); break;
    case KOVParmTypeSelectObjectByName: end = KOV_PARM_END(select_object_by_name); break;
    case KOVParmTypeModelFile: end = KOV_PARM_END(model_file); break;
    case KOVParmTypeRange: end = KOV_PARM_END(range); break;
    case KOVParmTypeRangeFar: end = KOV_PARM_END(range_far); break;
    case KOVParmTypeTranslate: end = KOV_PARM_END(translate); break;
    case KOVParmTypeTranslateRandom: end = KOV_PARM_END(translate_random); break;
    case KOVParmTypeRotate: end = KOV_PARM_END(rotate); break;
    case KOVParmTypePolygonOffset: end = KOV_PARM_END(polygon_offset); break;
    case KOVParmTypeContactSpherical: end = KOV_PARM_END(contact_spherical); break;
    case KOVParmTypeContactCylendrical: end = KOV_PARM_END(contact_cylendrical); break;
    case KOVParmTypeContactRectangular: end = KOV_PARM_END(contact_rectangular); break;
    case KOVParmTypeGroundElevation: end = KOV_PARM_END(ground_elevation); break;
    case KOVParmTypeObjectName: end = KOV_PARM_END(object_name); break;
    case KOVParmTypeObjectMapDescription: end = KOV_PARM_END(object_map_description); break;
    case KOVParmTypeFuel: end = KOV_PARM_END(fuel); break;
    case KOVParmTypeHitpoints: end = KOV_PARM_END(hitpoints); break;
    case KOVParmTypeEngineState: end = KOV_PARM_END(engine_state); break;
    case KOVParmTypePassengers: end = KOV_PARM_END(passengers); break;
    case KOVParmTypeRunwayApproachLightingNorth:
    case KOVParmTypeRunwayApproachLightingSouth:
      end = KOV_PARM_END(runway_approach_lighting);
      break;
    case KOVParmTypeSetHumanMessageEnter: end = KOV_PARM_END(set_human_message_enter); break;
    case KOVParmTypeHumanReference: end = KOV_PARM_END(human_reference); break;
    case KOVParmTypeSetWelcomeMessage: end = KOV_PARM_END(set_welcome_message); break;
    default: break;
  }
  constexpr size_t kAlign = alignof(KOVParm);
  return (end + kAlign - 1) / kAlign * kAlign;
}
#undef KOV_PARM_END

// Every type with values has a case above (a missed one would get the bytes of
// the type number alone), and no record is larger than the union.
static_assert([] {
  for (int t : kParmTypes) {
    if (t != KOVParmTypeNoDepthTest && RecordBytes(t) <= alignof(KOVParm)) return false;
    if (RecordBytes(t) > sizeof(KOVParm)) return false;
  }
  return true;
}());

// Records are carved from blocks of slots: one heap allocation per block in
// place of one per record, which was most of the cost of reading a long file.
// A block holds records of one size (a size class, in units of the record's
// alignment), so a short record takes only the bytes of its own type. A slot
// knows its block while its record lives; a block chains its free slots and
// goes back to the heap when its last record is deleted, so memory follows
// the live records whatever order they are deleted in. Each size class
// chains its blocks with a free slot; new records come from the first.
//
// Under AddressSanitizer every block holds one record, so that a leaked or
// deleted record, or an access past its type's own values, is seen as with a
// heap allocation of its own.
#if defined(__SANITIZE_ADDRESS__)
constexpr int kBlockRecords = 1;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr int kBlockRecords = 1;
#else
constexpr int kBlockRecords = 64;
#endif
#else
constexpr int kBlockRecords = 64;
#endif

constexpr size_t kSizeUnit = alignof(KOVParm);
constexpr int kSizeClasses = sizeof(KOVParm) / kSizeUnit + 1;

struct RecordBlock;
// A slot's head; the record follows it.
struct RecordSlot {
  union {
    RecordBlock *block;     // while the record lives
    RecordSlot *next_free;  // while the slot is free
  };
};
static_assert(sizeof(RecordSlot) % kSizeUnit == 0);

// A block's head; its slots follow it.
struct RecordBlock {
  RecordBlock *prev, *next;  // in its class's chain of blocks with a free slot
  RecordSlot *free_slots;    // deleted records' slots
  int used;                  // slots handed out so far; the rest follow them unused
  int live;                  // records alive
  int size_class;            // the records' size in kSizeUnit
};
static_assert(sizeof(RecordBlock) % kSizeUnit == 0);

// Each type's size class, by type number.
constexpr std::array<uint8_t, kTypeNumberLimit> kSizeClassOfType = [] {
  std::array<uint8_t, kTypeNumberLimit> classes{};
  for (int t : kParmTypes) classes[static_cast<size_t>(t)] = uint8_t(RecordBytes(t) / kSizeUnit);
  return classes;
}();

RecordBlock *open_blocks[kSizeClasses] = {};  // per size class, the blocks with a free slot

size_t SlotBytes(int size_class) {
  return sizeof(RecordSlot) + static_cast<size_t>(size_class) * kSizeUnit;
}

RecordSlot *SlotAt(RecordBlock *b, int i) {
  return reinterpret_cast<RecordSlot *>(reinterpret_cast<char *>(b + 1) +
                                        static_cast<size_t>(i) * SlotBytes(b->size_class));
}

KOVParm *RecordOf(RecordSlot *slot) {
  return reinterpret_cast<KOVParm *>(slot + 1);
}

RecordSlot *SlotOf(KOVParm *p) {
  return reinterpret_cast<RecordSlot *>(p) - 1;
}

void LinkOpen(RecordBlock *b) {
  RecordBlock *&head = open_blocks[b->size_class];
  b->prev = nullptr;
  b->next = head;
  if (head) head->prev = b;
  head = b;
}

void UnlinkOpen(RecordBlock *b) {
  if (b->prev)
    b->prev->next = b->next;
  else
    open_blocks[b->size_class] = b->next;
  if (b->next) b->next->prev = b->prev;
}

// A zeroed record of the type's size (a valid type), or null when memory runs
// out. Blocks come zeroed from calloc, which need not clear memory fresh from
// the system, so only a deleted record's slot is cleared again.
KOVParm *NewRecord(int type) {
  const int size_class = kSizeClassOfType[static_cast<size_t>(type)];
  RecordBlock *b = open_blocks[size_class];
  if (!b) {
    b = static_cast<RecordBlock *>(
        calloc(1, sizeof(RecordBlock) + kBlockRecords * SlotBytes(size_class)));
    if (!b) return nullptr;
    b->size_class = size_class;
    LinkOpen(b);
  }
  RecordSlot *slot = b->free_slots;
  KOVParm *p;
  if (slot) {
    b->free_slots = slot->next_free;
    p = RecordOf(slot);
    memset(p, 0, static_cast<size_t>(size_class) * kSizeUnit);
  } else {
    slot = SlotAt(b, b->used++);
    p = RecordOf(slot);
  }
  slot->block = b;
  if (++b->live == kBlockRecords) UnlinkOpen(b);  // full
  return p;
}

void DeleteRecord(KOVParm *p) {
  RecordSlot *slot = SlotOf(p);
  RecordBlock *b = slot->block;
  if (b->live == kBlockRecords) LinkOpen(b);  // full until now
  slot->next_free = b->free_slots;
  b->free_slots = slot;
  if (--b->live == 0) {
    UnlinkOpen(b);
    free(b);
  }
}

}  // namespace

int KOVParmTypeIsValid(int type) {
  static const std::array<bool, kTypeNumberLimit> valid = [] {
    std::array<bool, kTypeNumberLimit> v{};
    for (int t : kParmTypes) v[static_cast<size_t>(t)] = true;
    return v;
  }();
  return type >= 0 && type < kTypeNumberLimit && valid[static_cast<size_t>(type)] ? 1 : 0;
}

KOVParm *KOVParmNew(int type) {
  if (!KOVParmTypeIsValid(type)) {
    fprintf(stderr, "KOVParmNew(): Unsupported object type `%i'.\n", type);
    return nullptr;
  }
  KOVParm *p = NewRecord(type);
  if (p) p->type = type;
  return p;
}

KOVParm *KOVParmNewAppend(int type, KOVParm ***list, int *total) {
  if (!list || !total) return nullptr;

  const int n = (*total < 0) ? 1 : *total + 1;
  *total = n;
  KOVParm **grown =
      static_cast<KOVParm **>(realloc(*list, sizeof(KOVParm *) * static_cast<size_t>(n)));
  if (!grown) {
    // The list cannot grow: it becomes empty. The old array is still
    // ours, so free it with its records instead of losing them.
    int old = n - 1;
    KOVParmDeleteAll(list, &old);
    *list = nullptr;
    *total = 0;
    return nullptr;
  }
  *list = grown;
  grown[n - 1] = KOVParmNew(type);
  return grown[n - 1];
}

void KOVParmDelete(KOVParm *p) {
  if (!p) return;
  FreeTexts(p);
  DeleteRecord(p);
}

void KOVParmDeleteAll(KOVParm ***list, int *total) {
  if (!list || !total) return;
  for (int i = 0; i < *total; i++)
    if (*list) KOVParmDelete((*list)[i]);
  free(*list);
  *list = nullptr;
  *total = 0;
}
