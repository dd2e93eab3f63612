// The music list file, the choice of music by situation, and the music played
// through the sound layer (OpenAL Soft's null output).
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "menu/menu.h"
#include "sound/music.h"
#include "sound/sound.h"
#include "world/aircraft.h"
#include "world/object.h"
#include "world/scene.h"
#include "tests/support/scene_test_util.h"

namespace scenetest {
namespace {

// Checks three stages in turn: reading entries from ini text, choosing an id for a described
// situation, and the update step that joins both with real playback. List tests load short texts
// and flatten the result, so a whole list is compared with one equality. Playing tests share a
// fixture holding a loaded scene and one landed aircraft; they change scene, menu or option
// fields, call KOVMusicUpdate, then read back the current id and the recorder. An update reacts to
// what earlier ones left in the core, so the steps inside each of those tests depend on their
// order.
struct Ref {
  int id;
  std::string file;
  unsigned flags;
  bool operator==(const Ref &o) const { return id == o.id && file == o.file && flags == o.flags; }
};

std::vector<Ref> Refs(KOVMusicRef **list, int total) {
  std::vector<Ref> out;
  for (int i = 0; i < total; i++) {
    out.push_back(
        {list[i]->id, list[i]->file != nullptr ? list[i]->file : "<none>", list[i]->flags});
  }
  return out;
}

// Each text is loaded into an empty list. In the second case the flag lines accumulate to 0xe, and
// the empty MusicFlags line that follows clears none of those bits.
TEST(MusicList, FileGivesEntriesInOrder) {
  const struct {
    const char *what;
    const char *text;
    std::vector<Ref> want;
    // The message expected after the "path: " prefix; null means that stderr must stay empty.
    const char *stderr_line;
  } cases[] = {
      {"an entry with its file and flags",
       "Version = 2 3 3\nMusicAdd = 110\nMusicFileName = music/day.ogg\n"
       "MusicFlags = Repeating fade_out\n",
       {{110, "music/day.ogg", 0xa}},
       nullptr},
      {"flag words are prefixes in any case; unknown words are skipped; flags add up",
       "MusicAdd = 10\nMusicFlags = FADEIN bogus\tREPEATING_always\nMusicFlags = fadeout\n"
       "MusicFlags =\n",
       {{10, "<none>", 0xe}},
       nullptr},
      {"file and flags before the first entry change nothing",
       "MusicFlags = fadein\nMusicFileName = early.ogg\nMusicAdd = 50\n",
       {{50, "<none>", 0}},
       nullptr},
      {"a missing id gives 0; a later file replaces the earlier one",
       "MusicAdd =\nMusicFileName = a.ogg\nMusicFileName = b.ogg\nMusicAdd = 150\n",
       {{0, "b.ogg", 0}, {150, "<none>", 0}},
       nullptr},
      {"an unknown key is reported and the rest still read",
       "MusicAdd = 100\nTempo = 120\nMusicFileName = landed.ogg\n",
       {{100, "landed.ogg", 0}},
       "Unsupported parameter \"Tempo\"."},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = WriteTemp("music.ini", c.text);
    KOVMusicRef **list = nullptr;
    int total = 0;
    testing::internal::CaptureStderr();
    ASSERT_EQ(KOVMusicListLoadFromFile(path.c_str(), &list, &total), 0);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(Refs(list, total), c.want);
    // Comparing the whole text, not searching in it, also makes an unexpected message fail the
    // silent cases.
    EXPECT_EQ(err, c.stderr_line != nullptr ? path + ": " + c.stderr_line + "\n" : "");
    // Deletion takes both addresses because it resets the caller's pointer and count as well as
    // releasing the entries.
    KOVMusicListDeleteAll(&list, &total);
    EXPECT_EQ(list, nullptr);
    EXPECT_EQ(total, 0);
  }
}

// The list is deliberately not deleted between loads: the loader itself has to drop the five
// fixture entries before it adds the single new one.
TEST(MusicList, LoadingAgainOrFailingEmptiesTheOldList) {
  KOVMusicRef **list = nullptr;
  int total = 0;
  ASSERT_EQ(KOVMusicListLoadFromFile(Fixture("music.ini").c_str(), &list, &total), 0);
  ASSERT_EQ(total, 5);
  const std::string second = WriteTemp("m.ini", "MusicAdd = 150\n");
  ASSERT_EQ(KOVMusicListLoadFromFile(second.c_str(), &list, &total), 0);
  EXPECT_EQ(Refs(list, total), (std::vector<Ref>{{150, "<none>", 0}}));

  // A directory gets its own case because on Linux fopen can open one for reading and the error
  // appears only at the first read, unlike a missing file.
  const std::string dir = TempDir();
  const std::string missing = dir + "/none.ini";
  const struct {
    std::string path, message;
  } cases[] = {{missing, missing + ": No such file or directory.\n"},
               {dir, dir + ": Is a directory.\n"}};
  // The missing file meets a list that still holds id 150, so that round shows a failed load
  // emptying it. The directory round starts with the list already empty.
  for (const auto &c : cases) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(KOVMusicListLoadFromFile(c.path.c_str(), &list, &total), -1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.message);
    EXPECT_EQ(total, 0);
    EXPECT_EQ(list, nullptr);
  }
  EXPECT_EQ(KOVMusicListLoadFromFile("", &list, &total), -1);
  EXPECT_EQ(KOVMusicListLoadFromFile(nullptr, &list, &total), -1);
  // Without a place to store the list the load is refused, and deleting through a null list
  // address must simply return.
  EXPECT_EQ(KOVMusicListLoadFromFile(missing.c_str(), nullptr, &total), -1);
  KOVMusicListDeleteAll(nullptr, &total);
}

TEST(MusicList, MatchFindsTheFirstEntryOfAnId) {
  KOVMusicRef **list = nullptr;
  int total = 0;
  const std::string path = WriteTemp("m.ini", "MusicAdd = 10\nMusicAdd = 50\nMusicAdd = 50\n");
  ASSERT_EQ(KOVMusicListLoadFromFile(path.c_str(), &list, &total), 0);
  // The preset 99 is a value no lookup can give here, so a written index is told apart from an
  // untouched one.
  int index = 99;
  // Id 50 stands at positions 1 and 2; the lower position wins.
  EXPECT_EQ(KOVMusicMatchPtr(list, total, 50, &index), list[1]);
  EXPECT_EQ(index, 1);
  EXPECT_EQ(KOVMusicMatchPtr(list, total, 120, &index), nullptr);
  EXPECT_EQ(index, -1);
  // Set again because the previous miss already left -1, which would hide a lookup that writes
  // nothing.
  index = 99;
  EXPECT_EQ(KOVMusicMatchPtr(list, total, -1, &index), nullptr);
  EXPECT_EQ(index, -1);
  EXPECT_EQ(KOVMusicMatchPtr(list, 0, 10, nullptr), nullptr);
  // The count is still 3 here, so the null list must be noticed before any entry is read.
  EXPECT_EQ(KOVMusicMatchPtr(nullptr, total, 10, nullptr), nullptr);
  KOVMusicListDeleteAll(&list, &total);
}

// The rows fix the order of precedence: a menu beats every flight state, and a hoist rope that is
// out beats both landed and night. Phase 7 matches no known phase and falls back to the landed
// music, while phase 0 counts as day.
TEST(MusicChoice, SituationGivesTheWantedId) {
  const struct {
    const char *what;
    // Filled by position. Going by the rows, the values are menu name, menu shown, scene present,
    // hoist rope out, player aircraft present, landed and day phase.
    KOVMusicSituation s;
    int want;
  } cases[] = {
      {"the loading menu", {"Loading Simulation", 1, 0, 0, 0, 0, 0}, KOVMusicIdLoading},
      {"the loading menu in other case",
       {"LOADING simulation", 1, 1, 1, 1, 0, 3},
       KOVMusicIdLoading},
      {"any other menu", {"Main", 1, 0, 0, 0, 0, 0}, KOVMusicIdMenus},
      {"a menu without a name", {nullptr, 1, 0, 0, 0, 0, 0}, KOVMusicIdMenus},
      {"no menu and no scene", {nullptr, 0, 0, 0, 0, 0, 0}, -1},
      {"hoist rope out while landed", {nullptr, 0, 1, 1, 1, 1, 1}, KOVMusicIdHoist},
      {"hoist rope out while flying at night", {nullptr, 0, 1, 1, 1, 0, 3}, KOVMusicIdHoist},
      {"no player aircraft", {nullptr, 0, 1, 0, 0, 0, 1}, KOVMusicIdLanded},
      {"landed by day", {nullptr, 0, 1, 0, 1, 1, 1}, KOVMusicIdLanded},
      {"flying by day", {nullptr, 0, 1, 0, 1, 0, KOVDayPhaseDay}, KOVMusicIdFlyingDay},
      {"flying at dawn", {nullptr, 0, 1, 0, 1, 0, KOVDayPhaseDawn}, KOVMusicIdFlyingDay},
      {"flying at dusk", {nullptr, 0, 1, 0, 1, 0, KOVDayPhaseDusk}, KOVMusicIdFlyingDay},
      {"flying in phase 0", {nullptr, 0, 1, 0, 1, 0, 0}, KOVMusicIdFlyingDay},
      {"flying at night", {nullptr, 0, 1, 0, 1, 0, KOVDayPhaseNight}, KOVMusicIdFlyingNight},
      {"flying in an unknown phase", {nullptr, 0, 1, 0, 1, 0, 7}, KOVMusicIdLanded},
  };
  for (const auto &c : cases) EXPECT_EQ(KOVMusicWantedId(&c.s), c.want) << c.what;
  EXPECT_EQ(KOVMusicWantedId(nullptr), -1);

  // Pairs of an id and the id that follows it. 101, 111, 121 and 151 each lead to the id one
  // below; the others return themselves, and 52 staying 52 shows that ids are not rounded down to
  // a ten.
  const int follow[][2] = {{101, 100}, {111, 110}, {121, 120}, {151, 150},
                           {110, 110}, {10, 10},   {52, 52}};
  for (const auto &f : follow) EXPECT_EQ(KOVMusicFollowOnId(f[0]), f[1]) << f[0];
}

// A flight whose player aircraft is set up by hand, with the sound layer.
class MusicPlay : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(Display(), nullptr) << "no X display";
    w = std::make_unique<World>(true);
    ASSERT_NE(w->core->recorder, nullptr);
    // Scene loading and object creation may write to stderr; the capture keeps that out of the
    // test log and is dropped once the aircraft exists.
    testing::internal::CaptureStderr();
    ASSERT_EQ(w->Load("scenery/empty.scn"), 0);
    const int n =
        KOVObjNew(w->scene, &w->core->objects, &w->core->total_objects, KOVObjTypeAircraft);
    ASSERT_GE(n, 0);
    testing::internal::GetCapturedStderr();
    // The scene keeps the player both as an index and as a pointer, so the two are set together
    // from the same new object.
    w->scene->player_obj_num = n;
    w->scene->player_obj = w->Obj(n);
    // Landed is the starting state, so a first update without further changes picks the landed
    // music.
    Aircraft()->landed = 1;
  }
  KOVObjAircraft *Aircraft() { return w->Data<KOVObjAircraft>(w->scene->player_obj); }
  KOVCore *Core() { return w->core; }

  // gtest builds a new fixture object for each test, so no music state carries over from one test
  // to the next.
  std::unique_ptr<World> w;
};

// Waits (bounded) for the current music to end.
bool WaitForMusicEnd(SoundRecorder *recorder) {
  // At most 300 waits of 10 ms, about three seconds, so a track that does not end fails the test
  // and cannot hang it.
  for (int i = 0; i < 300 && SoundMusicIsPlaying(recorder); i++) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // Asked once more, because the loop also ends when the time has run out.
  return !SoundMusicIsPlaying(recorder);
}

TEST_F(MusicPlay, SituationChangesChangeTheMusic) {
  // Landed: id 100 (the short track).
  KOVMusicUpdate(Core());
  EXPECT_EQ(Core()->cur_music_id, KOVMusicIdLanded);
  EXPECT_TRUE(SoundMusicIsPlaying(Core()->recorder));

  // Airborne by day: 110.
  Aircraft()->landed = 0;
  KOVMusicUpdate(Core());
  EXPECT_EQ(Core()->cur_music_id, KOVMusicIdFlyingDay);
  EXPECT_TRUE(SoundMusicIsPlaying(Core()->recorder));
  // Kept to detect a restart: a new start would put another play record here, though the id would
  // look the same.
  SoundPlay *music = Core()->recorder->music;
  KOVMusicUpdate(Core());  // same situation, still playing: nothing
  EXPECT_EQ(Core()->recorder->music, music);

  // The hoist rope goes out: 150 has no entry, the day music keeps playing.
  auto *hoist = static_cast<KOVObjHoist *>(calloc(1, sizeof(KOVObjHoist)));
  hoist->rope_cur = 5.0f;
  Aircraft()->hoist = hoist;
  KOVMusicUpdate(Core());
  // The wanted id has no entry, so the current id stays at 110 and does not move on to 150.
  EXPECT_EQ(Core()->cur_music_id, KOVMusicIdFlyingDay);
  EXPECT_EQ(Core()->recorder->music, music);
  EXPECT_TRUE(SoundMusicIsPlaying(Core()->recorder));
  // The rope has to be in again before the night step, since a hoist in use outranks night and the
  // missing night file would not be tried.
  hoist->rope_cur = 0.0f;

  // Night: its file is missing; music is turned off.
  w->scene->day_phase = KOVDayPhaseNight;
  testing::internal::CaptureStderr();
  testing::internal::CaptureStdout();  // the sound layer's own line
  KOVMusicUpdate(Core());
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "music/missing.ogg: Unable to play music, turning music off.\n");
  // A failed start clears both the option and the current id, so the next update does not try the
  // same file again.
  EXPECT_EQ(Core()->options.music, 0);
  EXPECT_EQ(Core()->cur_music_id, -1);

  // With music off nothing more happens.
  KOVMusicUpdate(Core());
  EXPECT_EQ(Core()->cur_music_id, -1);
  EXPECT_FALSE(SoundMusicIsPlaying(Core()->recorder));
}

// The scene with its landed aircraft is loaded throughout, so the first two updates also show that
// a shown menu takes precedence over the flight.
TEST_F(MusicPlay, MenusChooseTheirMusicBeforeTheFlight) {
  KOVMenu loading{};
  loading.name = const_cast<char *>("Loading Simulation");
  KOVMenu main_menu{};
  main_menu.name = const_cast<char *>("Main");
  KOVMenu *menus[] = {&main_menu, &loading};
  Core()->menus = menus;
  Core()->total_menus = 2;

  Core()->cur_menu = 1;
  KOVMusicUpdate(Core());
  EXPECT_EQ(Core()->cur_music_id, KOVMusicIdLoading);
  Core()->cur_menu = 0;
  KOVMusicUpdate(Core());
  EXPECT_EQ(Core()->cur_music_id, KOVMusicIdMenus);
  // An index of -1 means that no menu is shown, so the scene decides again.
  Core()->cur_menu = -1;
  KOVMusicUpdate(Core());
  EXPECT_EQ(Core()->cur_music_id, KOVMusicIdLanded);

  // The menus live on this function's stack, so the core must let go of them before the fixture
  // tears the world down.
  Core()->menus = nullptr;
  Core()->total_menus = 0;
}

TEST_F(MusicPlay, ATrackThatEndsStartsAgain) {
  // With this option on, the update prints its decisions, and the text shows a restart that the
  // unchanged id cannot.
  Core()->options.runtime_debug = 1;
  testing::internal::CaptureStdout();
  KOVMusicUpdate(Core());
  ASSERT_EQ(Core()->cur_music_id, KOVMusicIdLanded);
  // The second update must come after the track has ended; while it still plays, the same
  // situation causes no change.
  ASSERT_TRUE(WaitForMusicEnd(Core()->recorder));
  KOVMusicUpdate(Core());
  const std::string out = testing::internal::GetCapturedStdout();
  Core()->options.runtime_debug = 0;
  EXPECT_EQ(Core()->cur_music_id, KOVMusicIdLanded);
  EXPECT_TRUE(SoundMusicIsPlaying(Core()->recorder));
  EXPECT_EQ(out,
            "KOVMusicUpdate(): Changing to music id 100 from id -1\n"
            "KOVMusicUpdate(): Music id 100 has stopped playing.\n"
            "KOVMusicUpdate(): Previous music id 100 stopped, playing new music id 100.\n");
}

TEST_F(MusicPlay, MusicSwitchedOffStopsThePlayingTrack) {
  // Flying selects the long track. The short landed track might end by itself and make the stop
  // look successful.
  Aircraft()->landed = 0;
  KOVMusicUpdate(Core());
  ASSERT_TRUE(SoundMusicIsPlaying(Core()->recorder));
  Core()->options.music = 0;
  KOVMusicUpdate(Core());
  EXPECT_FALSE(SoundMusicIsPlaying(Core()->recorder));
  EXPECT_EQ(Core()->cur_music_id, KOVMusicIdFlyingDay);  // kept
}

TEST_F(MusicPlay, PerUserFileComesFirstThenTheGlobalOne) {
  // The per-user directory holds a long.ogg that is no Ogg file; the
  // global one is fine. The per-user file is the one tried.
  const std::string local = TempDir();
  // The list names the file as music/long.ogg, so the same subfolder is needed under the per-user
  // directory.
  mkdir((local + "/music").c_str(), 0700);
  const std::string bad = local + "/music/long.ogg";
  FILE *f = fopen(bad.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  fputs("not an ogg file", f);
  fclose(f);
  // This is a global buffer that the file lookup reads, so it is set before the update.
  snprintf(local_data_dir, sizeof(local_data_dir), "%s", local.c_str());

  Aircraft()->landed = 0;
  testing::internal::CaptureStderr();
  testing::internal::CaptureStdout();
  KOVMusicUpdate(Core());
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "music/long.ogg: Unable to play music, turning music off.\n");
  EXPECT_EQ(Core()->cur_music_id, -1);

  // Without it the global file plays.
  unlink(bad.c_str());
  // The failed start switched music off; without this line the update would do nothing.
  Core()->options.music = 1;
  KOVMusicUpdate(Core());
  EXPECT_EQ(Core()->cur_music_id, KOVMusicIdFlyingDay);
  EXPECT_TRUE(SoundMusicIsPlaying(Core()->recorder));
}

TEST(MusicUpdate, NothingHappensWithoutSoundOrSituation) {
  World w;  // no sound layer
  // Music is switched on so that the absent sound layer is the one reason left for nothing to
  // happen.
  w.core->options.music = 1;
  KOVMusicUpdate(w.core);
  EXPECT_EQ(w.core->cur_music_id, -1);
  KOVMusicUpdate(nullptr);

  World ws(true);
  KOVScene *scene = ws.core->scene;
  ws.core->scene = nullptr;  // in the menus' absence and without a flight
  KOVMusicUpdate(ws.core);
  EXPECT_EQ(ws.core->cur_music_id, -1);
  EXPECT_FALSE(SoundMusicIsPlaying(ws.core->recorder));
  // Put back before ws is destroyed, so that teardown finds the core as it was built.
  ws.core->scene = scene;
}

}  // namespace
}  // namespace scenetest
