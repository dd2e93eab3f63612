// Fuzzes the texture list ("textures.ini") and music list ("music.ini")
// readers with arbitrary file contents; the first byte chooses the reader.
// Checks what they promise: priorities within 0..1, flags only of the known
// bits, and a list that deletes cleanly.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "sound/music.h"
#include "world/texlist.h"

namespace {

std::string g_path;

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

void FuzzTextureList() {
  KOVTextureListEntry **list = nullptr;
  int total = 0;
  Check(KOVTextureListLoadFromFile(g_path.c_str(), &list, &total) == 0);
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
  Check(KOVMusicListLoadFromFile(g_path.c_str(), &list, &total) == 0);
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

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  char tmpl[] = "/tmp/kov-fuzz-datalists-XXXXXX";
  int fd = mkstemp(tmpl);
  if (fd < 0) abort();
  close(fd);
  g_path = tmpl;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size == 0) return 0;
  FILE *fp = fopen(g_path.c_str(), "wb");
  if (fp == nullptr) return 0;
  fwrite(data + 1, 1, size - 1, fp);
  fclose(fp);
  if (data[0] & 1) {
    FuzzMusicList();
  } else {
    FuzzTextureList();
  }
  return 0;
}
