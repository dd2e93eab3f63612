// MOXMHItem header item records and the header item list.
#include "models/mox.h"
#include "models/moxlist.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

// Creates, destroys and lists the header item records of a model, and sets or looks up the two
// base directory paths kept among them. A record is allocated at the size of its own type, so only
// the member matching its type field may be touched. Records own their texts, and the list owns
// its records. Deleting one record leaves a null slot, which the searches skip, so the other
// indexes stay valid.
static size_t HeaderItemSize(int type) {
  switch (type) {
    case MOXMHTypeComment: return sizeof(MOXMHComment);
    case MOXMHTypeVersion: return sizeof(MOXMHVersion);
    case MOXMHTypeCreator: return sizeof(MOXMHCreator);
    case MOXMHTypeAuthor: return sizeof(MOXMHAuthor);
    case MOXMHTypeHeightfieldBaseDir: return sizeof(MOXMHHeightfieldBaseDir);
    case MOXMHTypeTextureBaseDir: return sizeof(MOXMHTextureBaseDir);
    case MOXMHTypeTextureLoad: return sizeof(MOXMHTextureLoad);
    case MOXMHTypeColor: return sizeof(MOXMHColor);
    default: return 0;
  }
}

MOXMHItem *MOXMHCreate(int type) {
  size_t size = HeaderItemSize(type);
  if (size == 0) {
    fprintf(stderr, "MOXMHCreate(): Unsupported primitive type %i\n", type);
    return nullptr;
  }
  // Zeroed memory leaves the text pointers null, so MOXMHDestroy can free a record that was never
  // filled in.
  MOXMHItem *item = static_cast<MOXMHItem *>(calloc(1, size));
  if (item) item->type = type;
  return item;
}

void MOXMHDestroy(MOXMHItem *item) {
  if (!item) return;
  switch (item->type) {
    case MOXMHTypeComment: MOXLinesFree(item->comment.line, item->comment.total_lines); break;
    case MOXMHTypeCreator: free(item->creator.creator); break;
    case MOXMHTypeAuthor: free(item->author.author); break;
    case MOXMHTypeHeightfieldBaseDir: free(item->heightfield_base_dir.path); break;
    case MOXMHTypeTextureBaseDir: free(item->texture_base_dir.path); break;
    case MOXMHTypeTextureLoad:
      free(item->texture_load.name);
      free(item->texture_load.path);
      break;
    case MOXMHTypeColor: free(item->color.name); break;
    default: break;
  }
  free(item);
}

MOXMHItem *MOXMHListGetPtr(MOXMHItem **list, int total, int i) {
  return MOXListGetPtr(list, total, i);
}

// A null result does not prove the list unchanged: an unsupported type still adds a null slot,
// while a failed array growth empties the list.
MOXMHItem *MOXMHListInsert(MOXMHItem ***list, int *total, int i, int type) {
  return MOXListInsert(
      list, total, i, [type] { return MOXMHCreate(type); }, MOXMHDestroy);
}

void MOXMHListDelete(MOXMHItem ***list, int *total, int i) {
  MOXListDelete(list, total, i, MOXMHDestroy);
}

void MOXMHListDeleteAll(MOXMHItem ***list, int *total) {
  MOXListDeleteAll(list, total, MOXMHDestroy);
}

// Base directory items of both kinds keep their path at the same place.
static char **BaseDirPath(MOXMHItem *item, int type) {
  if (!item || item->type != type) return nullptr;
  return type == MOXMHTypeTextureBaseDir ? &item->texture_base_dir.path
                                         : &item->heightfield_base_dir.path;
}

// Updates every item of the type and returns the last one's index, or puts a new item first and
// returns 0. With matches at 1 and 3 the result is 3. A null path clears the stored text.
static int BaseDirectorySet(MOXMHItem ***list, int *total, const char *path, int type) {
  if (!list || !total) return -1;
  int last = -1;
  for (int i = 0; *list && i < *total; i++) {
    char **p = BaseDirPath((*list)[i], type);
    if (!p) continue;
    // Copied before the old text is freed, so a failed copy leaves this item's path intact, though
    // earlier matches are already changed.
    char *copy = MOXDupText(path);
    if (path && !copy) return -1;
    free(*p);
    *p = copy;
    last = i;
  }
  if (last >= 0) return last;

  MOXMHItem *item = MOXMHCreate(type);
  if (!item) return -1;
  char **p = BaseDirPath(item, type);
  if (path && !(*p = strdup(path))) {
    MOXMHDestroy(item);
    return -1;
  }
  // The lambda hands over the finished item. If the array cannot grow it is never called, so the
  // item still belongs to this function and is destroyed below.
  if (!MOXListInsert(
          list, total, 0, [item] { return item; }, MOXMHDestroy)) {
    MOXMHDestroy(item);
    return -1;
  }
  return 0;
}

static const char *BaseDirectoryGet(MOXMHItem **list, int total, int type) {
  if (!list || total <= 0) return nullptr;
  for (int i = 0; i < total; i++) {
    char **p = BaseDirPath(list[i], type);
    // The first match decides, even when its path is null. The text stays owned by the item.
    if (p) return *p;
  }
  return nullptr;
}

int MOXMHTextureBaseDirectorySet(MOXMHItem ***list, int *total, const char *path) {
  return BaseDirectorySet(list, total, path, MOXMHTypeTextureBaseDir);
}

const char *MOXMHTextureBaseDirectoryGet(MOXMHItem **list, int total) {
  return BaseDirectoryGet(list, total, MOXMHTypeTextureBaseDir);
}

int MOXMHHeightfieldBaseDirectorySet(MOXMHItem ***list, int *total, const char *path) {
  return BaseDirectorySet(list, total, path, MOXMHTypeHeightfieldBaseDir);
}

const char *MOXMHHeightfieldBaseDirectoryGet(MOXMHItem **list, int total) {
  return BaseDirectoryGet(list, total, MOXMHTypeHeightfieldBaseDir);
}
