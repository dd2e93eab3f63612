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

// The situation the music follows, as KOVMusicUpdate sees it each pass.
struct KOVMusicSituation {
  const char *menu_name;  // name of the current menu; null in flight
  int in_menu;            // a menu is current
  int in_flight;          // the core holds a scene
  int hoist_rope_out;     // the player's hoist rope is out
  int player_aircraft;    // the player's object is an aircraft with aircraft data
  int landed;             // that aircraft is landed
  int day_phase;          // KOVDayPhase of the scene
};

// The music id the situation asks for, or -1 when the music is left alone
// (no menu and no scene).
int KOVMusicWantedId(const KOVMusicSituation *situation);
// The id a track continues with once it has ended: 100, 110, 120 and 150 for
// the follow-on ids 101, 111, 121 and 151, else the same id.
int KOVMusicFollowOnId(int id);

// Empties the list, then reads the music list file. 0, or -1.
int KOVMusicListLoadFromFile(const char *path, KOVMusicRef ***list, int *total);
// Frees every entry and the array; the array becomes null and the count 0.
void KOVMusicListDeleteAll(KOVMusicRef ***list, int *total);
// The first entry of that id (its index in *index, -1 when none), or null.
KOVMusicRef *KOVMusicMatchPtr(KOVMusicRef **list, int total, int id, int *index);
// Once per pass: plays the music of the current situation, restarting a
// track that has ended; a track that cannot be played turns music off.
void KOVMusicUpdate(KOVCore *core);

#endif
