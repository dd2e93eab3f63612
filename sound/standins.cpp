// Stand-ins of the sound sources and the music list: sources are made and
// freed, nothing plays and no music list is read yet.
#include <cstdlib>
#include <cstring>

#include "sound/music.h"
#include "sound/source.h"

// ---- Sound sources -------------------------------------------------------------

static char *CopyOrNull(const char *s) { return s != nullptr ? strdup(s) : nullptr; }

KOVSoundSource *KOVSoundSourceNew(const char *name, const char *sample_file,
                                  const char *sample_file_far, float range, float range_far,
                                  const float *position_offset, float cutoff,
                                  const float *direction, double sample_rate_limit) {
  // The zeroed record gives a null offset or direction the value 0, 0, 0 without code of its own.
  auto *src = static_cast<KOVSoundSource *>(calloc(1, sizeof(KOVSoundSource)));
  if (src == nullptr) return nullptr;
  src->name = CopyOrNull(name);
  src->sample_file = CopyOrNull(sample_file);
  src->sample_file_far = CopyOrNull(sample_file_far);
  src->range = range;
  src->range_far = range_far;
  for (int i = 0; i < 3; i++) {
    if (position_offset != nullptr) src->position_offset[i] = position_offset[i];
    if (direction != nullptr) src->direction[i] = direction[i];
  }
  src->cutoff = cutoff;
  // Negative values and NaN fail the first comparison and give 0, and values too large for an int
  // are kept from the cast. 3.7 is stored as 3.
  src->sample_rate_limit = sample_rate_limit >= 0.0 && sample_rate_limit < 2147483647.0
                               ? static_cast<int>(sample_rate_limit)
                               : 0;
  return src;
}

// A text that was missing is null here, which free accepts.
void KOVSoundSourceDelete(KOVSoundSource *source) {
  if (source == nullptr) return;
  free(source->name);
  free(source->sample_file);
  free(source->sample_file_far);
  free(source);
}

int KOVSoundSourceMatchFromList(KOVSoundSource **list, int total, const char *name) {
  if (list == nullptr || total <= 0 || name == nullptr) return -1;
  // The first match ends the search, so among duplicates the lowest index is returned; empty and
  // nameless entries are passed over.
  for (int i = 0; i < total; i++) {
    if (list[i] != nullptr && list[i]->name != nullptr && strcmp(list[i]->name, name) == 0) {
      return i;
    }
  }
  return -1;
}

void KOVSoundSourcePlayFromList(SoundRecorder *, KOVSoundSource **, int, const char *,
                                const float *, const float *, const float *) {}

SoundPlay *KOVSoundSourcePlayFromListRepeating(SoundRecorder *, KOVSoundSource **, int,
                                               const char *, int *index) {
  // Written although nothing plays, so the caller reads -1 and not what its variable held before.
  if (index != nullptr) *index = -1;
  return nullptr;
}

void KOVSoundEngineUpdate(SoundRecorder *, KOVSoundSource **, int, SoundPlay *, int, SoundPlay *,
                          int, int, int, float, float) {}

void KOVSoundEngineMute(SoundRecorder *, SoundPlay *, SoundPlay *) {}

int KOVSoundStallUpdate(SoundRecorder *, KOVSoundSource **, int, SoundPlay **, int, int, int, int,
                        float, float) {
  // 0 means no stall, and the caller's play pointer is left as it was.
  return 0;
}

void KOVSoundOverSpeedUpdate(SoundRecorder *, KOVSoundSource **, int, SoundPlay **, int, int,
                             int) {}

void KOVSceneSoundUpdate(KOVCore *, int, int, int, int) {}

// ---- Music list --------------------------------------------------------------------

int KOVMusicListLoadFromFile(const char *path, KOVMusicRef ***list, int *total) {
  // A missing argument or empty path fails before the list is touched, so the caller keeps its old
  // entries.
  if (path == nullptr || *path == '\0' || list == nullptr || total == nullptr) return -1;
  // The old entries are released and the call succeeds with a null list and a total of 0; the path
  // is not opened.
  KOVMusicListDeleteAll(list, total);
  return 0;
}

// The list owns its entries and their file texts, all released with free. The total must match the
// array, since the loop reads that many pointers. Afterwards both are reset, so a second call
// finds nothing to release.
void KOVMusicListDeleteAll(KOVMusicRef ***list, int *total) {
  if (list == nullptr || total == nullptr) return;
  for (int i = 0; i < *total; i++) {
    KOVMusicRef *ref = (*list)[i];
    if (ref == nullptr) continue;
    free(ref->file);
    free(ref);
  }
  free(*list);
  *list = nullptr;
  *total = 0;
}

// The index is set to -1 first, so each failed search leaves that value. Negative ids are refused
// before the search, even if an entry holds one.
KOVMusicRef *KOVMusicMatchPtr(KOVMusicRef **list, int total, int id, int *index) {
  if (index != nullptr) *index = -1;
  if (list == nullptr || total <= 0 || id < 0) return nullptr;
  for (int i = 0; i < total; i++) {
    if (list[i] != nullptr && list[i]->id == id) {
      if (index != nullptr) *index = i;
      return list[i];
    }
  }
  return nullptr;
}

void KOVMusicUpdate(KOVCore *) {}
