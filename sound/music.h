// The music list ("music.ini") and the choice of music by situation.
#ifndef KOV_SOUND_MUSIC_H
#define KOV_SOUND_MUSIC_H

#include <cstdint>

struct KOVCore;

enum KOVMusicId : int {
  KOVMusicIdMenus = 10,
  KOVMusicIdLoading = 50,
  KOVMusicIdLanded = 100,
  KOVMusicIdFlyingDay = 110,
  KOVMusicIdFlyingNight = 120,
  KOVMusicIdHoist = 150
};

constexpr std::uint32_t KOVMusicFlagRepeating = 0x2;
constexpr std::uint32_t KOVMusicFlagFadeIn = 0x4;
constexpr std::uint32_t KOVMusicFlagFadeOut = 0x8;

struct KOVMusicRef {
  int id;               // KOVMusicId
  char *file;           // owned; relative to a data directory, or absolute
  std::uint32_t flags;  // KOVMusicFlag bits
};

int KOVMusicListLoadFromFile(const char *path, KOVMusicRef ***list, int *total);
void KOVMusicListDeleteAll(KOVMusicRef ***list, int *total);
KOVMusicRef *KOVMusicMatchPtr(KOVMusicRef **list, int total, int id, int *index);
void KOVMusicUpdate(KOVCore *core);

#endif
