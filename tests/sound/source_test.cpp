// Sound sources against OpenAL Soft's null output: one-shot plays with
// distance fall-off, engine loops, stall and overspeed warnings and the sound
// options applied to a flight. Volumes and pitches are read back from the
// OpenAL sources.
#include <AL/al.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "sound/sound.h"
#include "sound/source.h"
#include "world/aircraft.h"
#include "world/object.h"
#include "tests/support/scene_test_util.h"

namespace scenetest {
namespace {

// Checks the KOVSound calls in two settings. The SoundSources tests pass a bare recorder and a
// hand-built list to single calls, while the SceneSound tests load a scene and go through
// KOVSceneSoundUpdate, which fills the aircraft's engine_sound_slots. A one-shot is found again
// through the recorder's next_slot, a loop through its SoundPlay pointer, and both lead to the
// OpenAL source that the small helpers query. Those queries need a current OpenAL context, so the
// recorder has to be started first. Source ids are copied out before a loop is stopped, so that
// alIsSource can be asked about them afterwards.
constexpr double kPi = 3.14159265358979323846;

// Starts from -1, which is no valid OpenAL gain, so a query that fails and writes nothing cannot
// pass for a silent source.
float Gain(ALuint source) {
  float g = -1.0f;
  alGetSourcef(source, AL_GAIN, &g);
  return g;
}

float Pitch(ALuint source) {
  float p = -1.0f;
  alGetSourcef(source, AL_PITCH, &p);
  return p;
}

int Looping(ALuint source) {
  ALint l = -1;
  alGetSourcei(source, AL_LOOPING, &l);
  return l;
}

// A source list owned by the test.
class Sources {
 public:
  // The list may hold null entries, as in the matching test; KOVSoundSourceDelete accepts them.
  ~Sources() {
    for (KOVSoundSource *s : list) KOVSoundSourceDelete(s);
  }
  // One file serves as both the near and the far sample, and one range is passed for both range
  // arguments. A null file gives a source that has a name but nothing to play.
  void Add(const char *name, const char *file, float range, double rate_limit = 1.0,
           const float *offset = nullptr) {
    // This string ends with the call, so the source has to keep its own copy of the path.
    const std::string path = file != nullptr ? Fixture(file) : std::string();
    list.push_back(KOVSoundSourceNew(name, file != nullptr ? path.c_str() : nullptr,
                                     file != nullptr ? path.c_str() : nullptr, range, range, offset,
                                     0.0f, nullptr, rate_limit));
  }
  KOVSoundSource **data() { return list.data(); }
  int size() const { return static_cast<int>(list.size()); }
  std::vector<KOVSoundSource *> list;
};

class SoundSources : public ::testing::Test {
 protected:
  // A failed ASSERT here skips the test body, but TearDown still runs.
  void SetUp() override {
    recorder = SoundInit(&client, SoundServerTypeOpenAL, nullptr, 0, 0);
    ASSERT_NE(recorder, nullptr);
  }
  void TearDown() override { SoundShutdown(recorder); }

  // The gain of the one-shot play that the call started, or -1 when it
  // started none.
  template <typename F>
  float OneShotGain(F play) {
    // The slot number is taken before the call because a play that starts uses this slot and moves
    // next_slot on. An unchanged next_slot therefore means that nothing was started.
    const int slot = recorder->next_slot;
    testing::internal::CaptureStdout();
    play();
    testing::internal::GetCapturedStdout();
    if (recorder->next_slot == slot) return -1.0f;
    return Gain(recorder->slot[slot]->source);
  }

  // Only the address is used, as the client pointer SoundInit asks for.
  int client = 0;
  SoundRecorder *recorder = nullptr;
};

// Needs no recorder: creating and deleting a source does not touch the sound layer.
TEST(SoundSource, NewCopiesTextsAndTruncatesTheRateLimit) {
  const float offset[3] = {1, 2, 3};
  const float dir[3] = {0.1f, 0.2f, 0.3f};
  const struct {
    double rate;
    // The limit is cut to a whole number, not rounded: 22049 / 11025 is about 1.9999 and gives 1,
    // and 8000 / 11025 is about 0.73 and gives 0.
    int want;
  } rates[] = {{22050.0 / 11025.0, 2}, {1.0, 1}, {22049.0 / 11025.0, 1}, {8000.0 / 11025.0, 0}};
  for (const auto &r : rates) {
    KOVSoundSource *s =
        KOVSoundSourceNew("n", "near.wav", "far.wav", 10, 20, offset, 0.5f, dir, r.rate);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->sample_rate_limit, r.want) << r.rate;
    EXPECT_STREQ(s->sample_file, "near.wav");
    EXPECT_STREQ(s->sample_file_far, "far.wav");
    EXPECT_FLOAT_EQ(s->position_offset[1], 2.0f);
    EXPECT_FLOAT_EQ(s->direction[2], 0.3f);
    EXPECT_FLOAT_EQ(s->cutoff, 0.5f);
    KOVSoundSourceDelete(s);
  }
  // With everything null the name stays null, but the offset reads as zeros, so the position code
  // can use it without a check.
  KOVSoundSource *bare = KOVSoundSourceNew(nullptr, nullptr, nullptr, 0, 0, nullptr, 0, nullptr, 0);
  ASSERT_NE(bare, nullptr);
  EXPECT_EQ(bare->name, nullptr);
  EXPECT_FLOAT_EQ(bare->position_offset[0], 0.0f);
  KOVSoundSourceDelete(bare);
  KOVSoundSourceDelete(nullptr);
}

TEST(SoundSource, MatchIsExactAndSkipsEmptySlots) {
  Sources s;
  s.Add("engine", "sounds/engine_inside.wav", 10);
  // The empty slot still counts as a position, which is why the first "stall" is expected at index
  // 2.
  s.list.push_back(nullptr);
  s.Add("stall", "sounds/stall.wav", 10);
  s.Add("stall", "sounds/overspeed.wav", 10);
  // Two sources carry this name, at 2 and 3; the lower index wins.
  EXPECT_EQ(KOVSoundSourceMatchFromList(s.data(), s.size(), "stall"), 2);
  EXPECT_EQ(KOVSoundSourceMatchFromList(s.data(), s.size(), "Stall"), -1);
  EXPECT_EQ(KOVSoundSourceMatchFromList(s.data(), s.size(), nullptr), -1);
  EXPECT_EQ(KOVSoundSourceMatchFromList(s.data(), 0, "engine"), -1);
  // A null list gives -1 even when the count claims three entries.
  EXPECT_EQ(KOVSoundSourceMatchFromList(nullptr, 3, "engine"), -1);
}

// The gain falls in a straight line, 1 - distance / range. With range 100, a listener at (60, 0,
// 0) gets 1 - 0.6 = 0.4, and one at (0, 30, 40) is 50 away and gets 0.5. At exactly 100 the play
// is dropped altogether instead of being started with gain 0. Range 0 switches the fall-off off,
// and so does a missing listener.
TEST_F(SoundSources, OneShotVolumeFallsOffWithDistance) {
  Sources s;
  s.Add("near", "sounds/thud_light.wav", 100);
  s.Add("everywhere", "sounds/thud_light.wav", 0);
  const float owner[3] = {0, 0, 0};
  const struct {
    const char *name;
    float listener[3];
    bool has_listener;
    float want;  // -1: nothing is played
  } cases[] = {
      {"near", {60, 0, 0}, true, 0.4f},   {"near", {0, 30, 40}, true, 0.5f},
      {"near", {100, 0, 0}, true, -1.0f}, {"near", {250, 0, 0}, true, -1.0f},
      {"near", {0, 0, 0}, false, 1.0f},   {"everywhere", {5000, 0, 0}, true, 1.0f},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(c.listener[0]));
    const float g = OneShotGain([&] {
      KOVSoundSourcePlayFromList(recorder, s.data(), s.size(), c.name, owner, nullptr,
                                 c.has_listener ? c.listener : nullptr);
    });
    EXPECT_NEAR(g, c.want, 1e-5);
  }
}

TEST_F(SoundSources, OneShotOffsetTurnsWithTheOwner) {
  // Offset 2 m ahead of an owner heading east (pi/2): the sound is 2 m east.
  const float offset[3] = {0, 2, 0};
  Sources s;
  s.Add("door", "sounds/thud_light.wav", 100, 1.0, offset);
  const float owner[3] = {10, 10, 0};
  const float dir[3] = {static_cast<float>(kPi / 2), 0, 0};
  // The turned offset puts the sound at (10 + 2, 10) = (12, 10), right at this listener, so the
  // distance is 0 and the gain 1.
  const float east[3] = {12, 10, 0};
  const float west[3] = {8, 10, 0};
  EXPECT_NEAR(OneShotGain([&] {
                KOVSoundSourcePlayFromList(recorder, s.data(), s.size(), "door", owner, dir, east);
              }),
              1.0f, 1e-4);
  // From (12, 10) to (8, 10) is 4 m, so the gain is 1 - 4 / 100 = 0.96. An offset turned the wrong
  // way would swap the two results.
  EXPECT_NEAR(OneShotGain([&] {
                KOVSoundSourcePlayFromList(recorder, s.data(), s.size(), "door", owner, dir, west);
              }),
              0.96f, 1e-4);
  // Without a direction the offset is not used.
  EXPECT_NEAR(OneShotGain([&] {
                // The sound now sits at the owner, 2 m from the listener: 1 - 2 / 100 = 0.98.
                KOVSoundSourcePlayFromList(recorder, s.data(), s.size(), "door", owner, nullptr,
                                           east);
              }),
              0.98f, 1e-4);
}

TEST_F(SoundSources, OneShotNeedsANamedSourceWithAFile) {
  Sources s;
  s.Add("silent", nullptr, 100);
  const float listener[3] = {0, 0, 0};
  for (const char *name : {"silent", "unknown"}) {
    EXPECT_EQ(OneShotGain([&] {
                KOVSoundSourcePlayFromList(recorder, s.data(), s.size(), name, nullptr, nullptr,
                                           listener);
              }),
              -1.0f)
        << name;
  }
  // With a null recorder the call has only to return; there is no slot to inspect.
  KOVSoundSourcePlayFromList(nullptr, s.data(), s.size(), "silent", nullptr, nullptr, nullptr);
}

TEST_F(SoundSources, EngineLoopStartsSilentAndFollowsThrottleAndDistance) {
  Sources s;
  s.Add("engine_inside", "sounds/engine_inside.wav", 2000, 2.0);
  s.Add("engine_outside", "sounds/engine_outside.wav", 2000, 2.0);
  // -5 is neither a valid index nor the -1 for "not found", so the checks below prove that both
  // indices were written.
  int in_idx = -5, out_idx = -5;
  SoundPlay *in =
      KOVSoundSourcePlayFromListRepeating(recorder, s.data(), s.size(), "engine_inside", &in_idx);
  SoundPlay *out =
      KOVSoundSourcePlayFromListRepeating(recorder, s.data(), s.size(), "engine_outside", &out_idx);
  ASSERT_NE(in, nullptr);
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(in_idx, 0);
  EXPECT_EQ(out_idx, 1);
  // A new loop is silent until the first KOVSoundEngineUpdate gives it a gain, so it cannot be
  // heard at full volume before throttle and distance are known.
  EXPECT_FLOAT_EQ(Gain(in->source), 0.0f);
  EXPECT_EQ(Looping(in->source), AL_TRUE);

  // The rows run in order on the same two loops, and the last one depends on it: its pitch of 2.0
  // is what the row before left behind. Pitch is throttle x rate limit, here 0.5 x 2 = 1.0 in the
  // first row. The engine's fall-off is not the one-shots' straight line: 500 m of a 2000 m range
  // leaves 0.5, not 0.75.
  const struct {
    const char *what;
    int inside;
    float throttle, distance;
    float in_gain, out_gain, pitch;
  } cases[] = {
      {"outside at 500 m, half throttle", 0, 0.5f, 500.0f, 0.0f, 0.5f, 1.0f},
      {"in the cockpit, full throttle", 1, 1.0f, 0.0f, 1.0f, 0.0f, 2.0f},
      {"beyond the range", 0, 1.0f, 4000.0f, 0.0f, 0.0f, 2.0f},
      // Throttle 0 mutes both and keeps the pitch.
      {"throttle 0", 0, 0.0f, 10.0f, 0.0f, 0.0f, 2.0f},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    // Both loops keep running and get the same pitch; the inside flag only decides which of them
    // is audible. Changing the view therefore needs no restart.
    KOVSoundEngineUpdate(recorder, s.data(), s.size(), in, in_idx, out, out_idx, c.inside, 2,
                         c.throttle, c.distance);
    EXPECT_NEAR(Gain(in->source), c.in_gain, 1e-5);
    EXPECT_NEAR(Gain(out->source), c.out_gain, 1e-5);
    EXPECT_NEAR(Pitch(in->source), c.pitch, 1e-5);
    EXPECT_NEAR(Pitch(out->source), c.pitch, 1e-5);
  }

  // Muting leaves the pitch alone.
  KOVSoundEngineUpdate(recorder, s.data(), s.size(), in, in_idx, out, out_idx, 0, 2, 0.25f, 0.0f);
  EXPECT_NEAR(Gain(out->source), 1.0f, 1e-5);
  // The pitch checked after this is 0.25 x 2 = 0.5 from the update just before.
  KOVSoundEngineMute(recorder, in, out);
  EXPECT_FLOAT_EQ(Gain(out->source), 0.0f);
  EXPECT_NEAR(Pitch(out->source), 0.5f, 1e-5);

  SoundStopPlay(recorder, in);
  SoundStopPlay(recorder, out);
}

// Also shows that the inside loop may be null: only the outside one is updated then.
TEST_F(SoundSources, EngineWithoutSourcesUsesTheDefaultPitchAndRange) {
  Sources s;
  s.Add("engine_outside", "sounds/engine_outside.wav", 2000, 1.0);
  int idx = -1;
  SoundPlay *out =
      KOVSoundSourcePlayFromListRepeating(recorder, s.data(), s.size(), "engine_outside", &idx);
  ASSERT_NE(out, nullptr);
  // No source list: pitch 1.0 x throttle, range 2000 m.
  KOVSoundEngineUpdate(recorder, nullptr, 0, nullptr, -1, out, -1, 0, 2, 0.75f, 500.0f);
  EXPECT_NEAR(Pitch(out->source), 0.75f, 1e-5);
  EXPECT_NEAR(Gain(out->source), 0.5f, 1e-5);
  SoundStopPlay(recorder, out);

  // A source sampled below 11025 has rate limit 0: its engine stays muted.
  Sources slow;
  slow.Add("engine_outside", "sounds/engine_outside.wav", 2000, 8000.0 / 11025.0);
  out = KOVSoundSourcePlayFromListRepeating(recorder, slow.data(), slow.size(), "engine_outside",
                                            &idx);
  ASSERT_NE(out, nullptr);
  // Full throttle at distance 0 would give gain 1 with a usable limit. With limit 0 the pitch is
  // left at 1.0 instead of being set to 1.0 x 0.
  KOVSoundEngineUpdate(recorder, slow.data(), slow.size(), nullptr, -1, out, idx, 0, 2, 1.0f, 0.0f);
  EXPECT_FLOAT_EQ(Gain(out->source), 0.0f);
  EXPECT_FLOAT_EQ(Pitch(out->source), 1.0f);
  SoundStopPlay(recorder, out);

  // No source of that name: nothing starts and the index is -1.
  idx = 7;
  EXPECT_EQ(
      KOVSoundSourcePlayFromListRepeating(recorder, s.data(), s.size(), "engine_inside", &idx),
      nullptr);
  EXPECT_EQ(idx, -1);
}

TEST_F(SoundSources, StallWarningSoundsOnlyForAnAirborneSlowAirplane) {
  Sources s;
  s.Add("stall", "sounds/stall.wav", 100);
  // The warning does not begin at the stall speed itself: with 40 it sounds at 30 but no longer at
  // 32, which is 0.8 x 40. Type 1 is the airplane and 0 the helicopter.
  const struct {
    const char *what;
    int type, landed;
    float speed;
    int want;
  } cases[] = {
      {"airplane at 30 with stall speed 40", 1, 0, 30.0f, 1},
      {"airplane at 32", 1, 0, 32.0f, 0},
      {"landed airplane at 10", 1, 1, 10.0f, 0},
      {"helicopter at 10", 0, 0, 10.0f, 0},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    SoundPlay *play = nullptr;
    // The return value reports the condition, while the loop comes back through the play pointer.
    // Each row starts with a null pointer, so no row inherits a running warning.
    EXPECT_EQ(KOVSoundStallUpdate(recorder, s.data(), s.size(), &play, 0, 0, c.type, c.landed,
                                  c.speed, 40.0f),
              c.want);
    EXPECT_EQ(play != nullptr, c.want == 1);
    if (play != nullptr) {
      EXPECT_FLOAT_EQ(Gain(play->source), 1.0f);
      EXPECT_EQ(Looping(play->source), AL_TRUE);
      SoundStopPlay(recorder, play);
    }
  }

  // The warning starts once and stops when the speed picks up.
  SoundPlay *play = nullptr;
  KOVSoundStallUpdate(recorder, s.data(), s.size(), &play, 0, 0, 1, 0, 30.0f, 40.0f);
  SoundPlay *first = play;
  ASSERT_NE(first, nullptr);
  // Kept because play is null once the warning has stopped.
  const ALuint source = first->source;
  // Still too slow, so the running loop is kept; starting another would leave the first without a
  // pointer to stop it by.
  EXPECT_EQ(KOVSoundStallUpdate(recorder, s.data(), s.size(), &play, 0, 0, 1, 0, 20.0f, 40.0f), 1);
  EXPECT_EQ(play, first);
  EXPECT_EQ(KOVSoundStallUpdate(recorder, s.data(), s.size(), &play, 0, 0, 1, 0, 35.0f, 40.0f), 0);
  EXPECT_EQ(play, nullptr);
  EXPECT_FALSE(alIsSource(source));

  // Without a stall source the condition is still reported.
  EXPECT_EQ(KOVSoundStallUpdate(recorder, s.data(), s.size(), &play, -1, 0, 1, 0, 30.0f, 40.0f), 1);
  EXPECT_EQ(play, nullptr);
  // A missing recorder or play pointer returns 0 although 30 is slow enough, unlike the missing
  // source above, which still returns 1.
  EXPECT_EQ(KOVSoundStallUpdate(nullptr, s.data(), s.size(), &play, 0, 0, 1, 0, 30.0f, 40.0f), 0);
  EXPECT_EQ(KOVSoundStallUpdate(recorder, s.data(), s.size(), nullptr, 0, 0, 1, 0, 30.0f, 40.0f),
            0);
}

// The last argument is the flag: 1 starts the loop or keeps the running one, 0 stops it and clears
// the pointer.
TEST_F(SoundSources, OverspeedWarningFollowsItsFlag) {
  Sources s;
  s.Add("overspeed", "sounds/overspeed.wav", 100);
  SoundPlay *play = nullptr;
  KOVSoundOverSpeedUpdate(recorder, s.data(), s.size(), &play, 0, 0, 1);
  ASSERT_NE(play, nullptr);
  SoundPlay *first = play;
  KOVSoundOverSpeedUpdate(recorder, s.data(), s.size(), &play, 0, 0, 1);
  EXPECT_EQ(play, first);
  const ALuint source = play->source;
  KOVSoundOverSpeedUpdate(recorder, s.data(), s.size(), &play, 0, 0, 0);
  EXPECT_EQ(play, nullptr);
  EXPECT_FALSE(alIsSource(source));
  KOVSoundOverSpeedUpdate(recorder, s.data(), s.size(), &play, 5, 0, 1);  // index out of range
  EXPECT_EQ(play, nullptr);
}

// The flight's sound options applied to its aircraft.
class SceneSound : public ::testing::Test {
 protected:
  // Without a display these tests fail; they are not skipped.
  void SetUp() override { ASSERT_NE(Display(), nullptr) << "no X display"; }
};

KOVObjAircraft *Heli(const World &w) {
  return w.Data<KOVObjAircraft>(w.Named("Parked helicopter"));
}

TEST_F(SceneSound, EngineLoopsStartOnceAndStopWhenSwitchedOff) {
  World w(true);
  testing::internal::CaptureStderr();
  ASSERT_EQ(w.Load("scenery/valley.scn"), 0);
  testing::internal::GetCapturedStderr();
  KOVObjAircraft *ac = Heli(w);
  ASSERT_NE(ac, nullptr);
  // Clears the indices so that the values checked below must come from the update's own lookup by
  // name.
  for (KOVSoundSlot &slot : ac->engine_sound_slots) slot.source_index = -1;

  KOVSceneSoundUpdate(w.core, 1, 1, 0, 0);
  KOVSoundSlot *slots = ac->engine_sound_slots;
  SoundPlay *in = slots[KOVEngineSoundInside].play;
  SoundPlay *out = slots[KOVEngineSoundOutside].play;
  ASSERT_NE(in, nullptr);
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(slots[KOVEngineSoundInside].source_index, 0);
  EXPECT_EQ(slots[KOVEngineSoundOutside].source_index, 1);
  EXPECT_EQ(slots[KOVEngineSoundStall].source_index, 2);
  EXPECT_EQ(slots[KOVEngineSoundOverspeed].source_index, 3);
  // The update only looks up the index of a warning. The loop itself is started by
  // KOVSoundStallUpdate, once the speed calls for it.
  EXPECT_EQ(slots[KOVEngineSoundStall].play, nullptr);

  // Again: the running loops and their indices are kept.
  KOVSceneSoundUpdate(w.core, 1, 1, 0, 0);
  EXPECT_EQ(slots[KOVEngineSoundInside].play, in);
  EXPECT_EQ(slots[KOVEngineSoundOutside].play, out);
  EXPECT_EQ(slots[KOVEngineSoundInside].source_index, 0);

  const ALuint in_source = in->source;
  // Only the engine option goes to 0; event sounds stay on, so this alone must end both loops.
  KOVSceneSoundUpdate(w.core, 0, 1, 0, 0);
  EXPECT_EQ(slots[KOVEngineSoundInside].play, nullptr);
  EXPECT_EQ(slots[KOVEngineSoundOutside].play, nullptr);
  EXPECT_FALSE(alIsSource(in_source));
}

TEST_F(SceneSound, WarningsStopWhenEventSoundsAreSwitchedOff) {
  World w(true);
  testing::internal::CaptureStderr();
  ASSERT_EQ(w.Load("scenery/valley.scn"), 0);
  testing::internal::GetCapturedStderr();
  KOVObject *obj = w.Named("Parked helicopter");
  KOVObjAircraft *ac = Heli(w);
  ASSERT_NE(ac, nullptr);
  KOVSceneSoundUpdate(w.core, 1, 1, 0, 0);

  // The renderer keeps the warnings while event sounds are on.
  KOVSoundSlot *slots = ac->engine_sound_slots;
  KOVSoundSlot &stall = slots[KOVEngineSoundStall];
  KOVSoundSlot &over = slots[KOVEngineSoundOverspeed];
  // Type 1, not landed and speed 10 against 40 are passed by hand, because a parked helicopter
  // would not set off this warning.
  KOVSoundStallUpdate(w.core->recorder, obj->obj_sounds, obj->total_obj_sounds, &stall.play,
                      stall.source_index, 0, 1, 0, 10.0f, 40.0f);
  KOVSoundOverSpeedUpdate(w.core->recorder, obj->obj_sounds, obj->total_obj_sounds, &over.play,
                          over.source_index, 0, 1);
  ASSERT_NE(stall.play, nullptr);
  ASSERT_NE(over.play, nullptr);
  const ALuint stall_source = stall.play->source;
  const ALuint over_source = over.play->source;

  // Switching event sounds off stops both; the renderer no longer would.
  KOVSceneSoundUpdate(w.core, 1, 0, 0, 0);
  EXPECT_EQ(stall.play, nullptr);
  EXPECT_EQ(over.play, nullptr);
  EXPECT_FALSE(alIsSource(stall_source));
  EXPECT_FALSE(alIsSource(over_source));
  // The engine loops go on.
  EXPECT_NE(slots[KOVEngineSoundInside].play, nullptr);
}

TEST_F(SceneSound, SoundLayerIsStartedOnDemand) {
  World w;  // no sound layer
  testing::internal::CaptureStderr();
  ASSERT_EQ(w.Load("scenery/valley.scn"), 0);
  testing::internal::GetCapturedStderr();
  ASSERT_EQ(w.core->recorder, nullptr);

  // All options off: nothing connects and nothing starts.
  KOVSceneSoundUpdate(w.core, 0, 0, 0, 0);
  EXPECT_EQ(w.core->recorder, nullptr);
  KOVSceneSoundUpdate(w.core, 0, 0, 0, 1);  // music alone connects too
  ASSERT_NE(w.core->recorder, nullptr);
  // Connecting for music must not start the engine loops, whose option is still off.
  EXPECT_EQ(Heli(w)->engine_sound_slots[KOVEngineSoundInside].play, nullptr);
  // Uses the connection made by the music call, and now the engine option starts the loop.
  KOVSceneSoundUpdate(w.core, 1, 0, 0, 0);
  EXPECT_NE(Heli(w)->engine_sound_slots[KOVEngineSoundInside].play, nullptr);

  // Without a scene only the connection is made.
  KOVSceneSoundUpdate(nullptr, 1, 1, 1, 1);
}

}  // namespace
}  // namespace scenetest
