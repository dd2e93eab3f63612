// Growable record-pointer lists shared by the three MOX record families, and
// the text helpers of the MOX record, reader and writer files. Internal to
// models/.
#ifndef KOV_MODELS_MOXLIST_H
#define KOV_MODELS_MOXLIST_H

#include <cstdlib>
#include <cstring>

// Degrees and radians are converted with this value, as model files always were.
constexpr double MOX_PI = 3.14159265359;

// A heap copy of s; null for null.
inline char *MOXDupText(const char *s) {
  return s ? strdup(s) : nullptr;
}

// Frees every line of a text array and the array.
inline void MOXLinesFree(char **lines, int total) {
  if (!lines) return;
  for (int i = 0; i < total; i++) free(lines[i]);
  free(lines);
}

// Copies a text array (null lines stay null). The copy has no array and count
// 0 when the source is empty or the array cannot be allocated.
inline void MOXLinesDup(char *const *src, int total, char ***dst, int *dst_total) {
  *dst = nullptr;
  *dst_total = 0;
  if (!src || total <= 0) return;
  char **lines = static_cast<char **>(calloc(static_cast<size_t>(total), sizeof(char *)));
  if (!lines) return;
  for (int i = 0; i < total; i++) lines[i] = MOXDupText(src[i]);
  *dst = lines;
  *dst_total = total;
}

// Drops every record of a list whose array cannot grow: the list owns them.
template <class T, class Destroy>
void MOXListEmpty(T ***list, int *total, int old_total, Destroy destroy) {
  if (*list) {
    for (int k = 0; k < old_total; k++) destroy((*list)[k]);
    free(*list);
  }
  *list = nullptr;
  *total = 0;
}

// Inserts create() at index i (i < 0 or past the end appends). The slot is
// stored even when create() gave null. Returns the stored record; null when
// an address is missing or the array cannot grow (the list is then emptied).
template <class T, class Create, class Destroy>
T *MOXListInsert(T ***list, int *total, int i, Create create, Destroy destroy) {
  if (!list || !total) return nullptr;
  int old_total = *total < 0 ? 0 : *total;
  if (!*list) old_total = 0;
  int n = old_total + 1;
  T **grown = static_cast<T **>(realloc(*list, sizeof(T *) * static_cast<size_t>(n)));
  if (!grown) {
    MOXListEmpty(list, total, old_total, destroy);
    return nullptr;
  }
  *list = grown;
  *total = n;
  if (i < 0 || i >= n) {
    i = n - 1;
  } else {
    memmove(&grown[i + 1], &grown[i], sizeof(T *) * static_cast<size_t>(old_total - i));
  }
  T *rec = create();
  grown[i] = rec;
  return rec;
}

template <class T, class Destroy>
void MOXListDelete(T ***list, int *total, int i, Destroy destroy) {
  if (!list || !total || !*list || i < 0 || i >= *total) return;
  if ((*list)[i]) {
    destroy((*list)[i]);
    (*list)[i] = nullptr;
  }
}

template <class T, class Destroy>
void MOXListDeleteAll(T ***list, int *total, Destroy destroy) {
  if (!list || !total) return;
  if (*list) {
    for (int k = 0; k < *total; k++) {
      if ((*list)[k]) destroy((*list)[k]);
    }
    free(*list);
  }
  *list = nullptr;
  *total = 0;
}

template <class T>
T *MOXListGetPtr(T **list, int total, int i) {
  if (!list || i < 0 || i >= total) return nullptr;
  return list[i];
}

#endif
