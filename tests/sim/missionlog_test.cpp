// The mission log: its header block and event lines as written, and the file
// read back through the parameter reader as the log map reads it.
#include "sim/missionlog.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "sim/sim.h"
#include "tests/support/temp_dir.h"
#include "tests/support/world_fixture.h"
#include "world/parm.h"

namespace {

// A mission record owning copies of its texts.
struct Mission {
  // A null text leaves the field as KOVMissionNew made it, which the cases without a Title or
  // SceneFile line depend on. Texts are copied with strdup, so a string literal from a case table
  // is never handed to KOVMissionDelete.
  explicit Mission(const char *title = nullptr, const char *scene = nullptr) {
    m = KOVMissionNew();
    if (title != nullptr) m->title = strdup(title);
    if (scene != nullptr) m->scene_file = strdup(scene);
  }
  ~Mission() { KOVMissionDelete(m); }
  KOVMission *m;
};

struct LogWorld : objtest::World {
  // The path is built from dir, so dir must stay declared above path: members are initialized in
  // declaration order. The time of day set here is the value an event with a negative time is
  // expected to log, 43200.000000.
  LogWorld() : path(dir / "mission.log") { scene->time_of_day = 43200.0f; }
  kovtest::TempDir dir{"kov-missionlog"};
  std::string path;
};

TEST(MissionLogReset, WritesTheHeaderBlock) {
  struct Case {
    const char *name;
    const char *title;
    const char *scene_file;
    const char *expected;
  };
  // Each expected text is the whole file, so an extra line fails as surely as a missing one. Every
  // \r and \n turns into a blank of its own: "a\r\nb.scn" gets two blanks, and the title's closing
  // line end leaves one blank at the end of its line.
  const Case cases[] = {
      {"title and scene", "Harbour Rescue", "scenery/los_angeles.scn",
       "BeginHeader\n    Version 2 3 3\n    Title Harbour Rescue\n"
       "    SceneFile scenery/los_angeles.scn\nEndHeader\n"},
      {"no title writes no Title line", nullptr, "scenery/x.scn",
       "BeginHeader\n    Version 2 3 3\n    SceneFile scenery/x.scn\nEndHeader\n"},
      {"neither", nullptr, nullptr, "BeginHeader\n    Version 2 3 3\nEndHeader\n"},
      {"line ends in the texts become blanks, so the header keeps its lines", "Harbour\nRescue\n",
       "scenery/a\r\nb.scn",
       "BeginHeader\n    Version 2 3 3\n    Title Harbour Rescue \n"
       "    SceneFile scenery/a  b.scn\nEndHeader\n"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    LogWorld w;
    Mission mission(c.title, c.scene_file);
    KOVMissionLogReset(w.core, mission.m, w.path.c_str());
    EXPECT_EQ(kovtest::ReadFile(w.path), c.expected);
  }
}

TEST(MissionLogName, NamesThatAreMissingOrEmptyAreLoggedAsUnknown) {
  EXPECT_STREQ(KOVMissionLogName("Ann"), "Ann");
  EXPECT_STREQ(KOVMissionLogName(""), "unknown");
  // Null in still gives text out, so a caller can put the result straight into a sentence.
  EXPECT_STREQ(KOVMissionLogName(nullptr), "unknown");
}

TEST(MissionLogEvent, LineLayout) {
  // Halves and quarters are exact in a float, so the six printed decimals can be compared as text,
  // as in -5430.500000.
  const float pos[3] = {-5430.5f, 35750.25f, 12.0f};
  const float extras[2] = {1.0f, 2.0f};
  struct Case {
    const char *name;
    float time;
    const float *position;
    const float *extra;
    int extra_count;
    const char *text;
    const char *expected;
  };
  // A line is the event code, the time, three coordinates, the extra values if there are some, a
  // colon and the text. In the last case the line end becomes a blank; kept as it was, "10 0 0 0
  // 0:forged" would read back as an event of its own.
  const Case cases[] = {
      {"take-off", 100.5f, pos, nullptr, 0, "Ann took off at helipad_lax",
       "10 100.500000 -5430.500000 35750.250000 12.000000:Ann took off at helipad_lax\n"},
      {"no text ends in the colon", 1.0f, pos, nullptr, 0, nullptr,
       "10 1.000000 -5430.500000 35750.250000 12.000000:\n"},
      {"two extra values before the colon", 1.0f, pos, extras, 2, "x",
       "10 1.000000 -5430.500000 35750.250000 12.000000 1.000000 2.000000:x\n"},
      {"negative time is the scene's time of day, no position the origin", -1.0f, nullptr, nullptr,
       0, "t", "10 43200.000000 0.000000 0.000000 0.000000:t\n"},
      {"a line end in the text stays on the event's line", 1.0f, nullptr, nullptr, 0,
       "Bob\n10 0 0 0 0:forged", "10 1.000000 0.000000 0.000000 0.000000:Bob 10 0 0 0 0:forged\n"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    LogWorld w;
    Mission mission;
    // No reset comes before this call, so the event has to create the file itself, and the
    // comparison shows that it adds no header.
    KOVMissionLogEvent(w.core, mission.m, KOVMissionLogEventTypeTakeOff, c.time, c.position,
                       c.extra, c.extra_count, c.text, w.path.c_str());
    EXPECT_EQ(kovtest::ReadFile(w.path), c.expected);
  }
}

TEST(MissionLogEvent, NothingWithoutSceneMissionOrPath) {
  LogWorld w;
  Mission mission;
  struct Case {
    const char *name;
    bool scene;
    bool with_mission;
    const char *path;
  };
  // The case table keeps pointers into this string, and the check in the loop compares c.path with
  // it by address. It must therefore stay unchanged and outlive the table.
  const std::string file = w.path;
  const Case cases[] = {
      {"no scene", false, true, file.c_str()},
      {"no mission", true, false, file.c_str()},
      {"no path", true, true, nullptr},
      {"empty path", true, true, ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    w.core->scene = c.scene ? w.scene : nullptr;
    KOVMissionLogEvent(w.core, c.with_mission ? mission.m : nullptr, 12, 1.0f, nullptr, nullptr, 0,
                       "x", c.path);
    // The header needs no scene: a log starts before the flight's scene is set.
    if (!c.with_mission || c.path != file.c_str())
      KOVMissionLogReset(w.core, c.with_mission ? mission.m : nullptr, c.path);
    // The cases share one world and one file, so text written by one case is still there for the
    // next and can make later cases fail as well.
    EXPECT_EQ(kovtest::ReadFile(file), "");
  }
  // With the scene back in place, the path is the only thing left that can stop the last call.
  w.core->scene = w.scene;
  // A path that cannot be opened is skipped quietly.
  KOVMissionLogEvent(w.core, mission.m, 12, 1.0f, nullptr, nullptr, 0, "x",
                     (w.dir / "missing/mission.log").c_str());
}

TEST(MissionLogReset, ASecondMissionReplacesTheFirstLog) {
  LogWorld w;
  Mission first("First"), second("Second");
  KOVMissionLogReset(w.core, first.m, w.path.c_str());
  // The event makes the first log clearly longer than the second header. Were the file overwritten
  // without being cut short, the rest of this line would show in the comparison.
  KOVMissionLogEvent(w.core, first.m, 12, 5.0f, nullptr, nullptr, 0, "Ann crashed", w.path.c_str());
  KOVMissionLogReset(w.core, second.m, w.path.c_str());
  EXPECT_EQ(kovtest::ReadFile(w.path),
            "BeginHeader\n    Version 2 3 3\n    Title Second\nEndHeader\n");
}

// What the log map gets back from the file: the header and every event.
TEST(MissionLogRoundTrip, ReadBackAsAMissionLog) {
  LogWorld w;
  Mission mission("Harbour Rescue", "scenery/harbour.scn");
  KOVMissionLogReset(w.core, mission.m, w.path.c_str());

  struct Event {
    int code;
    float time, x, y, z;
    const char *text;
  };
  // The crash text has a colon of its own, so the reader must end the numbers at the first colon
  // and keep later ones in the text.
  const Event events[] = {
      {KOVMissionLogEventTypeTakeOff, 43200.0f, -5430.0f, 35750.0f, 3.5f,
       "Ann took off at helipad_lax"},
      {KOVMissionLogEventTypePickUp, 43500.25f, -5000.0f, 36000.0f, 0.0f,
       "Ann picked up 1 passenger"},
      {KOVMissionLogEventTypeCrash, 43600.0f, 1.0f, -2.0f, 0.0f, "Ann: crashed (again)"},
      {KOVMissionLogEventTypeDropOff, 43700.0f, -4920.0f, 44800.0f, 10.0f,
       "Ann dropped off 2 passengers"},
      {KOVMissionLogEventTypeMissionEnd, 43701.0f, -4920.0f, 44800.0f, 10.0f,
       "*** MISSION ACCOMPLISHED ***"},
  };
  const float extras[2] = {7.0f, 8.0f};
  for (const Event &e : events) {
    const float pos[3] = {e.x, e.y, e.z};
    // Extra values stand between the position and the colon. Reading back must neither shift the
    // first four values nor let the extras run into the text.
    KOVMissionLogEvent(w.core, mission.m, e.code, e.time, pos, e.code == 12 ? extras : nullptr,
                       e.code == 12 ? 2 : 0, e.text, w.path.c_str());
  }

  KOVParm **list = nullptr;
  int total = 0;
  ASSERT_EQ(KOVParmLoadFromFile(w.path.c_str(), KOVParmFormatMissionLog, &list, &total, -1, nullptr,
                                nullptr),
            0);
  // One header and five events make 6 entries. The count is asserted because the loop below uses
  // it to index events.
  ASSERT_EQ(total, 1 + static_cast<int>(sizeof(events) / sizeof(events[0])));
  ASSERT_EQ(list[0]->type, KOVParmTypeMissionLogHeader);
  const KOVParmMissionLogHeader &h = list[0]->mission_log_header;
  EXPECT_EQ(h.major, 2);
  EXPECT_EQ(h.minor, 3);
  EXPECT_EQ(h.release, 3);
  EXPECT_STREQ(h.title, "Harbour Rescue");
  EXPECT_STREQ(h.scene_file, "scenery/harbour.scn");
  EXPECT_EQ(h.player_stats_file, nullptr);
  // The header takes entry 0, so entry i belongs to events[i - 1]; this also checks that the
  // reader keeps the file's order.
  for (int i = 1; i < total; i++) {
    const Event &e = events[i - 1];
    SCOPED_TRACE(e.text);
    ASSERT_EQ(list[i]->type, KOVParmTypeMissionLogEvent);
    const KOVParmMissionLogEvent &r = list[i]->mission_log_event;
    EXPECT_EQ(r.event_type, e.code);
    EXPECT_FLOAT_EQ(r.values[0], e.time);
    EXPECT_FLOAT_EQ(r.values[1], e.x);
    EXPECT_FLOAT_EQ(r.values[2], e.y);
    EXPECT_FLOAT_EQ(r.values[3], e.z);
    EXPECT_STREQ(r.text, e.text);
  }
  // The references h and r point into these entries, so the list may go only after the last check.
  KOVParmDeleteAll(&list, &total);
}

}  // namespace
