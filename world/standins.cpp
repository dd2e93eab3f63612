// Stand-ins of the scene, presets and texture list: the records are made and
// freed, nothing is read from files yet.
#include <cstdlib>

#include "world/human.h"
#include "world/object.h"
#include "world/scene.h"
#include "world/texlist.h"
#include "world/weather.h"

// ---- Scene ------------------------------------------------------------------

int KOVSceneLoadFromFile(KOVCore *core, KOVScene *scene, const char *path, const char *,
                         void *, KOVSceneProgressFunc) {
  if (core == nullptr || scene == nullptr || path == nullptr) return -1;
  return -1;
}

// Frees the strings first and the array last, since the strings are reached through the array. The
// null pointer and zero count left behind make a second call harmless: the loop runs zero times
// and free(nullptr) does nothing.
static void FreeStrings(char ***list, int *total) {
  for (int i = 0; i < *total; i++) free((*list)[i]);
  free(*list);
  *list = nullptr;
  *total = 0;
}

void KOVSceneDestroy(KOVCore *, KOVScene *scene, KOVObject ***objects, int *total_objects) {
  // The object list goes first and does not depend on the scene, so a caller with a null scene
  // still gets its objects deleted. Both the array and its count are needed; if either is null,
  // the list is left alone.
  if (objects != nullptr && total_objects != nullptr) {
    for (int i = 0; i < *total_objects; i++) {
      KOVObject *obj = (*objects)[i];
      // Slots may be null, so the count is the length of the array and not the number of live
      // objects.
      if (obj == nullptr) continue;
      // The blocks an object holds must go before the object, as their pointers are lost with it.
      free(obj->obj_name);
      free(obj->obj_contact_bounds);
      free(obj->obj_data);
      free(obj);
    }
    free(*objects);
    *objects = nullptr;
    *total_objects = 0;
  }
  if (scene == nullptr) return;
  // The strings have to be freed before the record is overwritten below, which drops the last
  // pointers to them.
  free(scene->title);
  FreeStrings(&scene->message_lines, &scene->total_message_lines);
  FreeStrings(&scene->banner_lines, &scene->total_banner_lines);
  free(scene->camera_title);
  free(scene->welcome_message);
  *scene = KOVScene{};
}

int KOVSceneAddPlayerObject(KOVCore *, KOVScene *, const char *, const float *, const float *) {
  return -1;
}

void KOVSceneLoadLocationsToList(KOVCore *, KOVMenu *, KOVMenuList *, int, const char *) {}

// ---- Texture list -----------------------------------------------------------

int KOVTextureListLoadFromFile(const char *path, KOVTextureListEntry ***list, int *total) {
  if (list == nullptr || total == nullptr) return -1;
  // The old list is emptied before the path is looked at, so a call that returns -1 because of its
  // path has still dropped the previous entries.
  KOVTextureListDeleteAll(list, total);
  return path != nullptr && *path != '\0' ? 0 : -1;
}

void KOVTextureListDeleteAll(KOVTextureListEntry ***list, int *total) {
  if (list == nullptr || total == nullptr) return;
  for (int i = 0; i < *total; i++) {
    KOVTextureListEntry *e = (*list)[i];
    if (e == nullptr) continue;
    free(e->name);
    free(e->file_name);
    free(e);
  }
  // After this the caller's pointer is null and its count 0, so the list can be deleted again or
  // filled anew.
  free(*list);
  *list = nullptr;
  *total = 0;
}

MOXTexture *KOVCreateHorizonTexture(const char *, const float *, const float *, int, float) {
  return nullptr;
}

// ---- Weather presets ----------------------------------------------------------

KOVWeatherPresets *KOVWeatherPresetsInit(KOVCore *core) {
  // Zeroed memory gives a null entry array and a count of 0, so the presets can be shut down
  // straight after this call. The result is null when the allocation fails.
  auto *presets = static_cast<KOVWeatherPresets *>(calloc(1, sizeof(KOVWeatherPresets)));
  if (presets != nullptr) presets->core = core;
  return presets;
}

int KOVWeatherLoadFromFile(KOVWeatherPresets *presets, const char *path) {
  return presets != nullptr && path != nullptr ? 0 : -1;
}

void KOVWeatherSetScenePreset(KOVWeatherPresets *, KOVScene *, const char *) {}

// Frees the entry but does not clear its slot in the presets. Whoever deletes a single entry must
// null that slot, or KOVWeatherPresetsShutdown frees it a second time.
void KOVWeatherEntryDelete(KOVWeatherPresets *, KOVWeatherEntry *entry) {
  if (entry == nullptr) return;
  free(entry->name);
  free(entry->cloud_layers);
  free(entry->cloud_bbs);
  free(entry);
}

void KOVWeatherPresetsShutdown(KOVWeatherPresets *presets) {
  if (presets == nullptr) return;
  for (int i = 0; i < presets->total_entries; i++) {
    // Empty slots need no check here, because the delete function returns at once on null.
    KOVWeatherEntryDelete(presets, presets->entries[i]);
  }
  free(presets->entries);
  // The core pointer is only borrowed, so it is not freed with the presets.
  free(presets);
}

// ---- Human presets --------------------------------------------------------------

KOVHumanPresets *KOVHumanPresetsInit(KOVCore *core) {
  auto *presets = static_cast<KOVHumanPresets *>(calloc(1, sizeof(KOVHumanPresets)));
  if (presets != nullptr) presets->core = core;
  return presets;
}

int KOVHumanLoadFromFile(KOVHumanPresets *presets, const char *path) {
  return presets != nullptr && path != nullptr ? 0 : -1;
}

KOVHumanEntry *KOVHumanMatchEntryByName(KOVHumanPresets *, const char *) { return nullptr; }

void KOVHumanSetObjectPreset(KOVHumanPresets *, KOVObject *, const char *) {}

int KOVHumanCreate(KOVHumanPresets *, KOVScene *, KOVObject ***, int *, std::uint32_t,
                   const char *) {
  return -1;
}

// As with weather entries, the slot that held the entry keeps its old pointer, and the caller must
// null it if the presets live on.
void KOVHumanEntryDelete(KOVHumanPresets *, KOVHumanEntry *entry) {
  if (entry == nullptr) return;
  free(entry->name);
  free(entry);
}

void KOVHumanPresetsShutdown(KOVHumanPresets *presets) {
  if (presets == nullptr) return;
  for (int i = 0; i < presets->total_entries; i++) {
    KOVHumanEntryDelete(presets, presets->entries[i]);
  }
  // The array goes only after the loop has read each entry from it.
  free(presets->entries);
  free(presets);
}
