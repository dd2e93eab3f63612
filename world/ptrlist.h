// Pointer lists of the world model: an array of record pointers with an int
// count, grown by one slot at a time. Lists whose records are deleted in place
// leave null slots that the next insertion reuses, so indices stay stable
// while a record lives.
#ifndef KOV_WORLD_PTRLIST_H
#define KOV_WORLD_PTRLIST_H

#include <cstdlib>

// Appends one null slot and gives its index. A negative count counts as 0.
// When the array cannot grow the count becomes 0 (the array is kept) and the
// result is -1.
template <typename T>
int KOVPtrListGrow(T ***list, int *total) {
  if (list == nullptr || total == nullptr) return -1;
  if (*total < 0) *total = 0;
  const int n = *total;
  auto *grown = static_cast<T **>(realloc(*list, (static_cast<size_t>(n) + 1) * sizeof(T *)));
  if (grown == nullptr) {
    *total = 0;
    return -1;
  }
  grown[n] = nullptr;
  *list = grown;
  *total = n + 1;
  return n;
}

// Index of the first null slot, else of a newly appended one; -1 when the
// array cannot grow (the count is then 0).
template <typename T>
int KOVPtrListFreeSlot(T ***list, int *total) {
  if (list == nullptr || total == nullptr) return -1;
  for (int i = 0; i < *total && *list != nullptr; i++) {
    if ((*list)[i] == nullptr) return i;
  }
  return KOVPtrListGrow(list, total);
}

// Stores item in the first null slot or an appended one; its index, or -1.
template <typename T>
int KOVPtrListInsert(T ***list, int *total, T *item) {
  const int i = KOVPtrListFreeSlot(list, total);
  if (i >= 0) (*list)[i] = item;
  return i;
}

// Appends item; its index, or -1.
template <typename T>
int KOVPtrListAppend(T ***list, int *total, T *item) {
  const int i = KOVPtrListGrow(list, total);
  if (i >= 0) (*list)[i] = item;
  return i;
}

// Deletes every record with delete_one (null slots skipped) and frees the
// array; the array becomes null and the count 0.
template <typename T, typename F>
void KOVPtrListDeleteAll(T ***list, int *total, F delete_one) {
  if (list == nullptr || total == nullptr) return;
  for (int i = 0; i < *total && *list != nullptr; i++) {
    if ((*list)[i] != nullptr) delete_one((*list)[i]);
    (*list)[i] = nullptr;
  }
  free(*list);
  *list = nullptr;
  *total = 0;
}

// Sets every slot holding item to null; nothing is compacted.
template <typename T>
void KOVPtrListClear(T **list, int total, const T *item) {
  if (list == nullptr || item == nullptr) return;
  for (int i = 0; i < total; i++) {
    if (list[i] == item) list[i] = nullptr;
  }
}

#endif
