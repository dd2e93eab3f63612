// The music list ("music.ini") and the choice of music by situation.
#include "sound/music.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/core.h"
#include "core/lookup.h"
#include "menu/menu.h"
#include "sound/sound.h"
#include "util/fio.h"
#include "util/path.h"
#include "util/strings.h"
#include "world/aircraft.h"
#include "world/object.h"
#include "world/presetfile.h"
#include "world/ptrlist.h"
#include "world/scene.h"

namespace {

// The menu whose music is the loading music.
constexpr const char *kLoadingMenuName = "Loading Simulation";
// Longest music file path handed to the sound layer.
constexpr size_t kMusicPathMax = 4351;

// Words of a MusicFlags line, matched as prefixes without regard to case.
struct MusicFlagWord {
  const char *prefix;
  std::uint32_t flag;
};
// Both spellings of each fade word are listed because matching is by prefix, and "fadein" does not
// begin with "fade_in".
constexpr MusicFlagWord kMusicFlagWords[] = {
    {"repeating", KOVMusicFlagRepeating}, {"fade_in", KOVMusicFlagFadeIn},
    {"fadein", KOVMusicFlagFadeIn},       {"fade_out", KOVMusicFlagFadeOut},
    {"fadeout", KOVMusicFlagFadeOut},
};

// The flags of all recognised words are combined, and unknown words add nothing. The words
// "repeating" and "FadeIn" give 0x2 | 0x4 = 0x6. A null value gives 0.
std::uint32_t MusicFlagsFromWords(const char *value) {
  std::uint32_t flags = 0;
  if (value == nullptr) return flags;
  int n = 0;
  char **words = strexp(value, &n);
  for (int i = 0; i < n; ++i) {
    for (const MusicFlagWord &fw : kMusicFlagWords) {
      if (words[i][0] != '\0' && strcasepfx(words[i], fw.prefix)) {
        flags |= fw.flag;
        // One word sets at most one flag: the first prefix in table order that matches.
        break;
      }
    }
  }
  strlistfree(words, n);
  return flags;
}

// The music file under the per-user data directory when it is there, else
// under the global one when it is there, else empty.
std::string MusicFilePath(const char *file) {
  if (file == nullptr) return std::string();
  std::string path = DataFilePath(local_data_dir, global_data_dir, file);
  if (!PathExists(path.c_str())) path.clear();
  if (path.size() > kMusicPathMax) path.resize(kMusicPathMax);
  return path;
}

// Starts the music of id; a missing entry leaves everything as it is, a
// track that cannot be played turns music off.
void MusicPlay(KOVCore *core, int id) {
  KOVMusicRef *ref = KOVMusicMatchPtr(core->music_refs, core->total_music_refs, id, nullptr);
  if (ref == nullptr) return;
  const std::string path = MusicFilePath(ref->file);
  const int repeats = (ref->flags & KOVMusicFlagRepeating) ? -1 : 1;
  if (SoundMusicStartPlay(core->recorder, path.c_str(), repeats) != 0) {
    fprintf(stderr, "%s: Unable to play music, turning music off.\n",
            ref->file != nullptr ? ref->file : "");
    // Clearing the option stops KOVMusicUpdate from retrying the failing file on every pass. The
    // id -1 matches no wanted id, so once music is turned on again the track is started afresh.
    core->options.music = 0;
    core->cur_music_id = -1;
    return;
  }
  core->cur_music_id = id;
}

// What the core's state says about the situation.
KOVMusicSituation SituationOfCore(KOVCore *core) {
  KOVMusicSituation s = {};
  KOVMenu *menu = KOVGetCurrentMenuPtr(core);
  if (menu != nullptr) {
    s.in_menu = 1;
    s.menu_name = menu->name;
    // A menu takes precedence over the scene: returning here leaves in_flight and the other flight
    // fields at 0 even when the core holds a scene.
    return s;
  }
  KOVScene *scene = core->scene;
  if (scene == nullptr) return s;
  s.in_flight = 1;
  s.day_phase = scene->day_phase;
  KOVObject *player = scene->player_obj;
  const KOVObjHoist *hoist = KOVObjGetHoistPtr(player, 0, nullptr);
  s.hoist_rope_out = hoist != nullptr && hoist->rope_cur > 0.0f;
  // The type is checked before the cast because obj_data is an untyped pointer whose content
  // depends on obj_type.
  if (player != nullptr && player->obj_type == KOVObjTypeAircraft && player->obj_data != nullptr) {
    s.player_aircraft = 1;
    s.landed = static_cast<const KOVObjAircraft *>(player->obj_data)->landed != 0;
  }
  return s;
}

}  // namespace

// The tests run from strongest to weakest: menu, no scene, hoist rope, landed, then day phase. An
// aircraft on the ground with its rope out therefore gets the hoist music (150), not the landed
// music (100).
int KOVMusicWantedId(const KOVMusicSituation *s) {
  if (s == nullptr) return -1;
  if (s->in_menu) {
    return s->menu_name != nullptr && strcasecmp(s->menu_name, kLoadingMenuName) == 0
               ? KOVMusicIdLoading
               : KOVMusicIdMenus;
  }
  if (!s->in_flight) return -1;
  if (s->hoist_rope_out) return KOVMusicIdHoist;
  // A player object that is missing or is no aircraft counts as landed.
  if (!s->player_aircraft || s->landed) return KOVMusicIdLanded;
  switch (s->day_phase) {
    case KOVDayPhaseNight: return KOVMusicIdFlyingNight;
    // Phase 0 plays the day music, so a scene whose phase is still zero counts as day; a value
    // outside the listed ones falls back to the landed music.
    case 0:
    case KOVDayPhaseDay:
    case KOVDayPhaseDawn:
    case KOVDayPhaseDusk: return KOVMusicIdFlyingDay;
    default: return KOVMusicIdLanded;
  }
}

// The ids KOVMusicWantedId returns pass through unchanged, so an ended track is followed by
// itself.
int KOVMusicFollowOnId(int id) {
  switch (id) {
    case KOVMusicIdLanded + 1: return KOVMusicIdLanded;
    case KOVMusicIdFlyingDay + 1: return KOVMusicIdFlyingDay;
    case KOVMusicIdFlyingNight + 1: return KOVMusicIdFlyingNight;
    case KOVMusicIdHoist + 1: return KOVMusicIdHoist;
    default: return id;
  }
}

// The old list is emptied before the file is opened, so a failed open leaves an empty list, not
// the previous one. Each MusicAdd begins an entry, and the MusicFileName and MusicFlags lines
// after it fill in that entry until the next MusicAdd.
int KOVMusicListLoadFromFile(const char *path, KOVMusicRef ***list, int *total) {
  if (path == nullptr || *path == '\0' || list == nullptr || total == nullptr) return -1;
  KOVMusicListDeleteAll(list, total);

  FILE *fp = KOVPresetFileOpen(path, "Music List");
  if (fp == nullptr) return -1;

  KOVMusicRef *cur = nullptr;  // the entry made by the latest MusicAdd
  char *parm = nullptr;
  while ((parm = FSeekNextParm(fp, parm, '#', '=')) != nullptr) {
    if (strcasecmp(parm, "Version") == 0) {
      double v[3];
      // The version numbers are not used, but they must be read to move the file position past
      // them.
      FGetValuesF(fp, v, 3);
    } else if (strcasecmp(parm, "MusicAdd") == 0) {
      int id[1];
      FGetValuesI(fp, id, 1);
      cur = static_cast<KOVMusicRef *>(calloc(1, sizeof(KOVMusicRef)));
      if (cur == nullptr || KOVPtrListAppend(list, total, cur) < 0) {
        free(cur);
        *total = 0;
        free(parm);
        break;
      }
      // The entry is already in the list here; calloc left its file null and its flags 0, so it
      // stays valid even if no further line describes it.
      cur->id = id[0];
    } else if (strcasecmp(parm, "MusicFileName") == 0) {
      char *file = FGetString(fp);
      if (cur != nullptr) {
        // A second MusicFileName for the same entry replaces the first, whose string must be
        // freed. A name that comes before any MusicAdd has no owner and is dropped.
        free(cur->file);
        cur->file = file;
      } else {
        free(file);
      }
    } else if (strcasecmp(parm, "MusicFlags") == 0) {
      char *words = FGetString(fp);
      // Several MusicFlags lines add up; a later one cannot clear a flag set earlier.
      if (cur != nullptr) cur->flags |= MusicFlagsFromWords(words);
      free(words);
    } else {
      fprintf(stderr, "%s: Unsupported parameter \"%s\".\n", path, parm);
      // The rest of the line is skipped so that the values of an unknown parameter are not taken
      // for parameter names.
      FSeekNextLine(fp);
    }
  }
  FClose(fp);
  return 0;
}

// Pointers to entries obtained from KOVMusicMatchPtr are invalid after this. An already empty list
// is accepted, so it can be called repeatedly.
void KOVMusicListDeleteAll(KOVMusicRef ***list, int *total) {
  if (list == nullptr || total == nullptr) return;
  for (int i = 0; i < *total && *list != nullptr; i++) {
    KOVMusicRef *ref = (*list)[i];
    if (ref == nullptr) continue;
    free(ref->file);
    free(ref);
  }
  free(*list);
  *list = nullptr;
  *total = 0;
}

// When ids are duplicated, the earlier entry wins. Negative ids are rejected before the search, so
// -1 can serve as "no music" without ever matching an entry. The index is set to -1 first so that
// the early returns report it too.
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

void KOVMusicUpdate(KOVCore *core) {
  if (core == nullptr || core->recorder == nullptr) return;
  SoundRecorder *recorder = core->recorder;
  const bool debug = core->options.runtime_debug != 0;

  if (!core->options.music) {
    // The current id is kept. When music is turned on again in the same situation, the check for
    // an ended track further down restarts it.
    if (SoundMusicIsPlaying(recorder)) SoundMusicStopPlay(recorder);
    return;
  }

  const KOVMusicSituation situation = SituationOfCore(core);
  const int wanted = KOVMusicWantedId(&situation);
  // With neither menu nor scene, a track that is already playing is left to run.
  if (wanted < 0) return;

  // A change of situation interrupts the old track at once, provided the list has an entry for the
  // new id. The return keeps the ended-track check below from acting on the same pass.
  if (wanted != core->cur_music_id) {
    if (debug) {
      printf("KOVMusicUpdate(): Changing to music id %i from id %i\n", wanted, core->cur_music_id);
    }
    MusicPlay(core, wanted);
    return;
  }

  if (SoundMusicIsPlaying(recorder)) return;
  if (debug) printf("KOVMusicUpdate(): Music id %i has stopped playing.\n", wanted);
  const int next = KOVMusicFollowOnId(wanted);
  if (debug) {
    printf("KOVMusicUpdate(): Previous music id %i stopped, playing new music id %i.\n", wanted,
           next);
  }
  MusicPlay(core, next);
}
