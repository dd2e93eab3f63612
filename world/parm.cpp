// Parameter records: making, appending and freeing.
#include "world/parm.h"

#include <array>
#include <cstddef>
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

// Records are carved from blocks of slots: one heap allocation per block in
// place of one per record, which was most of the cost of reading a long file.
// A slot knows its block while its record lives; a block chains its free
// slots and goes back to the heap when its last record is deleted, so memory
// follows the live records whatever order they are deleted in. Blocks with a
// free slot are chained; new records come from the first of them.
//
// Under AddressSanitizer every block holds one record, so that a leaked or
// deleted record is seen as such, as with a heap allocation of its own.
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

struct RecordBlock;
struct RecordSlot {
  union {
    RecordBlock *block;     // while the record lives
    RecordSlot *next_free;  // while the slot is free
  };
  KOVParm record;
};

struct RecordBlock {
  RecordBlock *prev, *next;  // in the chain of blocks with a free slot
  RecordSlot *free_slots;    // deleted records' slots
  int used;                  // slots handed out so far; the rest follow them unused
  int live;                  // records alive
  RecordSlot slots[kBlockRecords];
};

RecordBlock *open_blocks = nullptr;  // the blocks with a free slot

void LinkOpen(RecordBlock *b) {
  b->prev = nullptr;
  b->next = open_blocks;
  if (open_blocks) open_blocks->prev = b;
  open_blocks = b;
}

void UnlinkOpen(RecordBlock *b) {
  if (b->prev)
    b->prev->next = b->next;
  else
    open_blocks = b->next;
  if (b->next) b->next->prev = b->prev;
}

// A zeroed record, or null when memory runs out.
KOVParm *NewRecord() {
  RecordBlock *b = open_blocks;
  if (!b) {
    b = static_cast<RecordBlock *>(malloc(sizeof(RecordBlock)));
    if (!b) return nullptr;
    b->free_slots = nullptr;
    b->used = b->live = 0;
    LinkOpen(b);
  }
  RecordSlot *slot = b->free_slots;
  if (slot)
    b->free_slots = slot->next_free;
  else
    slot = &b->slots[b->used++];
  slot->block = b;
  memset(&slot->record, 0, sizeof(KOVParm));
  if (++b->live == kBlockRecords) UnlinkOpen(b);  // full
  return &slot->record;
}

void DeleteRecord(KOVParm *p) {
  RecordSlot *slot =
      reinterpret_cast<RecordSlot *>(reinterpret_cast<char *>(p) - offsetof(RecordSlot, record));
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

// Type numbers are small: one flag per number up to the largest, built once,
// answers without a scan of the type list (a reader asks once per record).
constexpr int kTypeNumberLimit = 256;
static_assert([] {
  for (int t : kParmTypes)
    if (t < 0 || t >= kTypeNumberLimit) return false;
  return true;
}());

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
  KOVParm *p = NewRecord();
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
