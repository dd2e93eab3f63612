// Fuzzes the texture list ("textures.ini") and music list ("music.ini")
// readers with arbitrary file contents; the first byte chooses the reader.
// Checks what they promise: priorities within 0..1, flags only of the known
// bits, and a list that deletes cleanly.
#include <cstdint>
#include <string>

#include "fuzz_util.h"
#include "sound/music.h"
#include "world/texlist.h"

using fuzz::Check;

namespace {

// The input, as a file the readers open by path.
const fuzz::MemFile g_in("datalists");

void FuzzTextureList() {
  KOVTextureListEntry **list = nullptr;
  int total = 0;
  Check(KOVTextureListLoadFromFile(g_in.c_str(), &list, &total) == 0);
  for (int i = 0; i < total; i++) {
    Check(list[i] != nullptr);
    Check(list[i]->priority >= 0.0 && list[i]->priority <= 1.0);
  }
  KOVTextureListDeleteAll(&list, &total);
  Check(list == nullptr && total == 0);
}

void FuzzMusicList() {
  KOVMusicRef **list = nullptr;
  int total = 0;
  Check(KOVMusicListLoadFromFile(g_in.c_str(), &list, &total) == 0);
  const std::uint32_t known = KOVMusicFlagRepeating | KOVMusicFlagFadeIn | KOVMusicFlagFadeOut;
  for (int i = 0; i < total; i++) {
    Check(list[i] != nullptr);
    Check((list[i]->flags & ~known) == 0);
    int index = -1;
    if (list[i]->id >= 0) Check(KOVMusicMatchPtr(list, total, list[i]->id, &index) != nullptr);
  }
  KOVMusicListDeleteAll(&list, &total);
  Check(list == nullptr && total == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size == 0) return 0;
  if (!g_in.Set(data + 1, size - 1)) return 0;
  // The readers' warnings would flood the log.
  fuzz::QuietStderr quiet;
  if (data[0] & 1) {
    FuzzMusicList();
  } else {
    FuzzTextureList();
  }
  return 0;
}
