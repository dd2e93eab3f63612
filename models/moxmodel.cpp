// MOXModel records and the model list.
#include "models/mox.h"
#include "models/moxlist.h"

#include <cstdlib>
#include <cstring>

// Creates, copies and frees model records, and supplies the create and destroy steps for lists of
// them. A model owns its name, its array of primitive pointers and its extra data lines, so
// copying duplicates all three and destroying releases them before the record. New records are
// zeroed, which stands for no primitives and no lines.
MOXModel *MOXModelCreate(int type, const char *name) {
  MOXModel *m = static_cast<MOXModel *>(calloc(1, sizeof(MOXModel)));
  if (!m) return nullptr;
  m->type = type;
  m->name = MOXDupText(name);
  return m;
}

static void DupPrimitives(MOXModel *dst, const MOXModel *src) {
  dst->primitive = nullptr;
  dst->total_primitives = 0;
  if (!src->primitive || src->total_primitives <= 0) return;
  int n = src->total_primitives;
  dst->primitive = static_cast<MOXMPItem **>(calloc(static_cast<size_t>(n), sizeof(MOXMPItem *)));
  if (!dst->primitive) return;
  dst->total_primitives = n;
  // A primitive that can't be copied leaves a null entry, so the others keep the index they had in
  // the source.
  for (int i = 0; i < n; i++) dst->primitive[i] = MOXMPDup(src->primitive[i]);
}

MOXModel *MOXModelDup(const MOXModel *m) {
  if (!m) return nullptr;
  MOXModel *d = MOXModelCreate(m->type, m->name);
  if (!d) return nullptr;
  d->flags = m->flags;
  DupPrimitives(d, m);
  MOXLinesDup(m->other_data_line, m->total_other_data_lines, &d->other_data_line,
              &d->total_other_data_lines);
  return d;
}

void MOXModelDestroy(MOXModel *m) {
  if (!m) return;
  free(m->name);
  MOXMPListDeleteAll(&m->primitive, &m->total_primitives);
  MOXLinesFree(m->other_data_line, m->total_other_data_lines);
  free(m);
}

int MOXModelGetType(const MOXModel *m) {
  return m ? m->type : -1;
}

MOXModel *MOXModelListGetPtr(MOXModel **list, int total, int i) {
  return MOXListGetPtr(list, total, i);
}

MOXModel *MOXModelListInsert(MOXModel ***list, int *total, int i, int type, const char *name) {
  // The lambda reads type and name by reference, so it may run only while this call is active.
  return MOXListInsert(
      list, total, i, [&] { return MOXModelCreate(type, name); }, MOXModelDestroy);
}

void MOXModelListDelete(MOXModel ***list, int *total, int i) {
  MOXListDelete(list, total, i, MOXModelDestroy);
}

void MOXModelListDeleteAll(MOXModel ***list, int *total) {
  MOXListDeleteAll(list, total, MOXModelDestroy);
}
