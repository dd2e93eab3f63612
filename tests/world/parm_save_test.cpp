// Writing parameter lists, and reading back what was written.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "parm_fields.h"
#include "util/strings.h"
#include "world/parm.h"

namespace {

using parmtest::Fields;
using parmtest::Fixture;
using parmtest::Loaded;
using parmtest::LoadPath;
using parmtest::ReadFile;
using parmtest::TempDir;
using parmtest::WriteFile;

// Writes one record and returns the file's text.
std::string Written(KOVParm *p) {
  // The directory lives until the function returns, and the text has been read into the result by
  // then.
  TempDir dir;
  const std::string path = (dir / "out.txt");
  // The list is a plain array on the stack: saving only reads the records, and the caller still
  // owns and deletes p.
  KOVParm *list[] = {p};
  // EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and cannot be
  // used in a function that returns a string.
  EXPECT_EQ(KOVParmSaveToFile(path.c_str(), KOVParmFormatScene, list, 1, nullptr, nullptr), 0);
  return ReadFile(path);
}

// One record and the exact file text it must give. The record comes zeroed from KOVParmNew, so
// fill sets only what the case is about. Strings must be heap copies, since deleting the record
// frees them.
struct WriteCase {
  const char *name;
  int type;
  void (*fill)(KOVParm *);
  const char *text;
};

// Times of day are brought into one day and cut to whole seconds: 27015.75 is 7 h (25200) plus 30
// min (1800) plus 15.75 s, written 7:30:15; -3600 becomes 82800, or 23:00:00; 90000 becomes 3600,
// or 1:00:00. Hours have no leading zero. Some types without their text write nothing at all,
// others just the bare keyword, so the cases pin down which does what.
const WriteCase WRITE_CASES[] = {
    {"version with text", 10,
     [](KOVParm *p) {
       p->version = {2, 3, 3, strdup("rc 1")};
     },
     "version 2 3 3 rc 1\n"},
    {"version without text ends after the release", 10,
     [](KOVParm *p) {
       // With no text the line must end right after the release number, without a trailing blank.
       p->version = {2, 3, 3, nullptr};
     },
     "version 2 3 3\n"},
    {"name without text writes nothing", 11, [](KOVParm *) {}, ""},
    {"description", 12, [](KOVParm *p) { p->description.description = strdup("Fly."); },
     "description Fly.\n"},
    {"noon is written as a time of day", 15, [](KOVParm *p) { p->time_of_day.seconds = 43200; },
     "time_of_day 12:00:00\n"},
    {"time of day with minutes and seconds", 15,
     [](KOVParm *p) { p->time_of_day.seconds = 27015.75f; }, "time_of_day 7:30:15\n"},
    {"time of day before midnight wraps into the day", 15,
     [](KOVParm *p) { p->time_of_day.seconds = -3600; }, "time_of_day 23:00:00\n"},
    {"time of day past a day wraps into the day", 15,
     [](KOVParm *p) { p->time_of_day.seconds = 90000; }, "time_of_day 1:00:00\n"},
    {"scene_gps in degrees", 21,
     [](KOVParm *p) {
       // 6371000 is a whole number below 2^24, so single precision holds it exactly and the six
       // decimals come out as zeros.
       p->scene_gps = {-120.0f, 45.5f, 6371000.0f};
     },
     "scene_gps -120.000000 45.500000 6371000.000000\n"},
    {"scene_map without file", 22,
     [](KOVParm *p) {
       // The missing file name leaves no placeholder; the line simply ends after the second
       // number.
       p->scene_map = {nullptr, 10, 20};
     },
     "scene_map 10.000000 20.000000\n"},
    {"water ground", 25, [](KOVParm *p) { p->scene_ground_flags.flags = 0x2 | 0x1; },
     "scene_ground_flags is_water\n"},
    {"ground tile colours with two decimals", 26,
     [](KOVParm *p) {
       // 0.125 lies exactly halfway between two-decimal values, and printf rounds such a tie to
       // the even digit, giving 0.12. The range before the colours keeps six decimals.
       p->scene_ground_tile = {100, 200, 5000, 0.25f, 0.5f, 0.125f, 1, strdup("grass")};
     },
     "scene_ground_tile 100 200 5000.000000 0.25 0.50 0.12 1.00 grass\n"},
    {"texture base directory without text is the bare keyword", 30, [](KOVParm *) {},
     "texture_base_directory\n"},
    {"objective pick up and arrive", 41,
     [](KOVParm *p) { p->mission_objective_new.objective_type = 3; },
     "mission_objective_new pick_up_arrive\n"},
    {"objective of another value is the bare keyword", 41,
     [](KOVParm *p) { p->mission_objective_new.objective_type = -1; }, "mission_objective_new\n"},
    {"intercept at a position, name after the numbers", 49,
     [](KOVParm *p) { p->mission_add_intercept = {0, 1, 2, 3, 4, 5, strdup("Point A")}; },
     "mission_add_intercept 0 1.000000 2.000000 3.000000 4.000000 5.000000 Point A\n"},
    {"intercept at an object", 49,
     [](KOVParm *p) { p->mission_add_intercept = {3, 1, 2, 3, 4, 5, nullptr}; },
     "mission_add_intercept 3 4.000000 5.000000\n"},
    {"log header leaves out the missing scene file", 80,
     [](KOVParm *p) {
       // Values go in member order: three version numbers, title, scene file, player stats file.
       // The null scene file drops its whole line from the block instead of leaving an empty one.
       p->mission_log_header = {
           2, 3, 3, strdup("Harbour Rescue"), nullptr, strdup("/p/pilots.ini")};
     },
     "BeginHeader\n    Version 2 3 3\n    Title Harbour Rescue\n"
     "    PlayerStatsFile /p/pilots.ini\nEndHeader\n"},
    {"log event with text", 81,
     [](KOVParm *p) {
       // The inner braces hold the time and the three position values. The text follows a colon
       // with no blank around it.
       p->mission_log_event = {12, {3600, 10, 20, 30}, strdup("Hoisted")};
     },
     "12 3600.000000 10.000000 20.000000 30.000000:Hoisted\n"},
    {"log event without text", 81,
     [](KOVParm *p) {
       // Without text the colon is left out as well.
       p->mission_log_event = {3, {1, 2, 3, 4}, nullptr};
     },
     "3 1.000000 2.000000 3.000000 4.000000\n"},
    {"object", 100, [](KOVParm *p) { p->create_object.object_type = 3; }, "new_object 3\n"},
    {"helipad without reference object has ten values", 101,
     [](KOVParm *p) {
       auto &r = p->create_helipad;
       // These three bits give the first, fourth and fifth of the five y/n letters; the other two
       // stay n. The label is not set and is written as _, which keeps the letters in their
       // columns.
       r.flags = 0x4 | 0x20 | 0x100;
       r.style = strdup("default");
       r.length = 20;
       r.width = 25;
     },
     "new_helipad default 20.000000 25.000000 0.000000 _ y n n y y\n"},
    {"helipad with reference object", 101,
     [](KOVParm *p) {
       auto &r = p->create_helipad;
       // The opposite choice of bits to the case above, so the letters come out reversed as n y y
       // n n.
       r.flags = 0x8 | 0x10;
       r.style = strdup("paved");
       r.label = strdup("H");
       // Setting a reference object adds its name and six more numbers to the line: three offsets
       // and three further values, here 5, -5 and four zeros.
       r.ref_object = strdup("Ship");
       r.offset_x = 5;
       r.offset_y = -5;
     },
     "new_helipad paved 0.000000 0.000000 0.000000 H n y y n n Ship 5.000000 -5.000000 0.000000 "
     "0.000000 0.000000 0.000000\n"},
    {"runway labels that are none are written as _", 102,
     [](KOVParm *p) {
       auto &r = p->create_runway;
       // The six lowest bits, one for each of the six words at the end of the line.
       r.flags = 0x3f;
       r.range = 5000;
       r.value = 7;
       r.dashes = 12;
       // Only the second label is set. The first is written as _, without which "27" would be read
       // back as the first label.
       r.label2 = strdup("27");
     },
     "new_runway 5000.000000 0.000000 0.000000 7 12 0.000000 _ 27 0.000000 0.000000 thresholds "
     "borders td_markers midway_markers north_gs south_gs\n"},
    {"human flags in the writer's order", 103,
     [](KOVParm *p) {
       p->create_human.preset_name = strdup("victim");
       // Bits 1 to 9 are set and bit 0 is not, which gives nine words. They follow the writer's
       // fixed order, and the spelling of each word is part of the file format.
       p->create_human.flags = 0x3fe;
     },
     "new_human victim need_rescue sit sit_up sit_down lying alert aware in_water on_streatcher\n"},
    {"fire height in feet", 104,
     [](KOVParm *p) {
       // The radius 5 is written unchanged, while the height 1 is multiplied by 3.280833 to give
       // feet.
       p->create_fire = {5, 1};
     },
     "new_fire 5.000000 3.280833\n"},
    {"smoke", 105, [](KOVParm *p) { p->create_smoke = {1, 2, 3, 0.5f, 4, 0.75f, 1, 250, 12, 2}; },
     "new_smoke 1.000000 2.000000 3.000000 0.500000 4.000000 0.750000 1 250 12 2\n"},
    {"premodeled words", 106,
     [](KOVParm *p) {
       p->create_premodeled.style = strdup("tower");
       // strexp sets arg_count to 2, and the writer joins the words with single blanks after the
       // style.
       p->create_premodeled.args = strexp("10 red", &p->create_premodeled.arg_count);
     },
     "new_premodeled tower 10 red\n"},
    {"model file without text writes nothing", 108, [](KOVParm *) {}, ""},
    {"no depth test", 114, [](KOVParm *) {}, "no_depth_test\n"},
    {"polygon offset of 0x400 only is the bare keyword", 115,
     [](KOVParm *p) { p->polygon_offset.flags = 0x400; }, "polygon_offset\n"},
    {"polygon offset reverse and write depth", 115,
     [](KOVParm *p) { p->polygon_offset.flags = 0x1800; }, "polygon_offset reverse write_depth\n"},
    {"approach lighting south", 151, [](KOVParm *p) { p->runway_approach_lighting.flags = 0xa; },
     "runway_approach_lighting_south tracer ils_glide\n"},
    {"human reference without name writes nothing", 181,
     [](KOVParm *p) { p->human_reference.flags = 0x800; }, ""},
    {"human reference", 181,
     [](KOVParm *p) {
       // The flags come first in the record but last on the line: the name is written before the
       // two words for 0x800 and 0x1000.
       p->human_reference = {0x1800, strdup("player")};
     },
     "human_reference player run_towards run_away\n"},
    {"welcome message without text writes nothing", 182, [](KOVParm *) {}, ""},
    {"texts escape backslashes and line ends", 182,
     [](KOVParm *p) { p->set_welcome_message.message = strdup("Hi\nC:\\kov\r"); },
     "set_welcome_message Hi\\nC:\\\\kov\\r\n"},
};

TEST(ParmSave, EachTypeHasItsLine) {
  for (const WriteCase &c : WRITE_CASES) {
    SCOPED_TRACE(c.name);
    KOVParm *p = KOVParmNew(c.type);
    ASSERT_NE(p, nullptr);
    c.fill(p);
    EXPECT_EQ(Written(p), c.text);
    // Also frees the strings that fill put into the record.
    KOVParmDelete(p);
  }
}

// Reads text, writes the list and returns what was written.
std::string ReadAndWrite(const std::string &text, int format = KOVParmFormatScene) {
  TempDir dir;
  WriteFile((dir / "in"), text);
  Loaded got;
  LoadPath(got, (dir / "in"), format);
  // Reading and writing use the same format, so a difference in the text comes from the values and
  // not from a change of format.
  EXPECT_EQ(KOVParmSaveToFile((dir / "out").c_str(), format, got.list, got.total, nullptr, nullptr),
            0);
  return ReadFile((dir / "out"));
}

// The expected text shows what the record holds after reading, not the input. 1000 feet is
// converted on reading, kept in single precision and converted back, giving 999.999961; 90 degrees
// becomes 90.000003 the same way. A fire height of -1 reads as 0.
TEST(ParmSave, ReadValuesPassThroughSinglePrecision) {
  struct Case {
    const char *name;
    const char *in;
    const char *out;
  } cases[] = {
      {"feet and degrees both ways", "register_location 100 200 1000 90 0 0 Main Pad\n",
       "register_location 100.000000 200.000000 999.999961 90.000003 0.000000 0.000000 Main Pad\n"},
      {"labels read as _ are written as _", "new_helipad default 20 20 0 _ y y y y y\n",
       "new_helipad default 20.000000 20.000000 0.000000 _ y y y y y\n"},
      {"an empty label keeps the words after it in place", "new_runway 1 2 3 4 5 6\n",
       "new_runway 1.000000 2.000000 3.000000 4 5 6.000000 _ _ 0.000000 0.000000\n"},
      {"aliases are written with their new_ keyword", "add_object 3\ncreate_fire 1 -1\n",
       "new_object 3\nnew_fire 1.000000 0.000000\n"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ReadAndWrite(c.in), c.out);
  }
}

// Passed as the callback's data pointer: it logs each progress report and says at which call to
// stop.
struct Calls {
  std::vector<std::pair<long, long>> seen;
  size_t stop_at = 0;  // 0: never stop
};

int SaveCB(void *data, long done, long total) {
  auto *c = static_cast<Calls *>(data);
  // Logged before the stop test, so size() already counts the current call: with stop_at 2 the
  // second call is the one that returns 1.
  c->seen.emplace_back(done, total);
  // A nonzero result asks the writer to stop.
  return (c->stop_at && c->seen.size() >= c->stop_at) ? 1 : 0;
}

TEST(ParmSave, ProgressSkipsEmptySlotsAndCanStop) {
  TempDir dir;
  const std::string path = (dir / "out");
  KOVParm *a = KOVParmNew(KOVParmTypeNoDepthTest);
  KOVParm *b = KOVParmNew(KOVParmTypeCreateObject);
  KOVParm *list[] = {a, nullptr, b};

  Calls all;
  EXPECT_EQ(KOVParmSaveToFile(path.c_str(), KOVParmFormatScene, list, 3, &all, SaveCB), 0);
  // The first number is the position in the list, not a count of records written: the null slot at
  // position 2 gets no call, so the reports go from 1 to 3 of 3.
  EXPECT_EQ(all.seen, (std::vector<std::pair<long, long>>{{1, 3}, {3, 3}}));
  EXPECT_EQ(ReadFile(path), "no_depth_test\nnew_object 0\n");

  Calls stop;
  stop.stop_at = 2;
  // Stopping early still counts as success, so the result is 0 and not -1.
  EXPECT_EQ(KOVParmSaveToFile(path.c_str(), KOVParmFormatScene, list, 3, &stop, SaveCB), 0);
  // The callback runs before its record is written: the second call stops the save, and new_object
  // never reaches the file.
  EXPECT_EQ(ReadFile(path), "no_depth_test\n");

  // The records are deleted one by one because the list is a stack array, which KOVParmDeleteAll
  // could not free.
  KOVParmDelete(a);
  KOVParmDelete(b);
}

TEST(ParmSave, EmptyListCreatesAnEmptyFile) {
  TempDir dir;
  const std::string path = (dir / "out");
  // Old contents are put there first, so the test also proves that saving zero records truncates
  // an existing file.
  WriteFile(path, "old contents\n");
  EXPECT_EQ(KOVParmSaveToFile(path.c_str(), KOVParmFormatMissionLog, nullptr, 0, nullptr, nullptr),
            0);
  struct stat st;
  // stat tells an empty file from a missing one, which reading the text might not.
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_size, 0);
}

// Each failure must come back as -1 with nothing printed. On /dev/full opening succeeds and the
// write fails; as output is buffered, the error may not appear until the flush or close, so those
// results count as well.
TEST(ParmSave, FailuresGiveMinusOne) {
  TempDir dir;
  KOVParm *p = KOVParmNew(KOVParmTypeNoDepthTest);
  KOVParm *list[] = {p};
  struct Case {
    const char *name;
    const char *path;
  } cases[] = {
      {"no path", nullptr},
      {"a directory", "/tmp"},
      {"a missing directory", "/nonexistent/dir/out.scn"},
      {"a full device: the failed write is reported", "/dev/full"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // Skips the /dev/full case on systems without that device. The missing directory must not be
    // skipped, hence the check of the prefix, and the null path is tested first because access and
    // strncmp cannot take it.
    if (c.path && access(c.path, F_OK) != 0 && strncmp(c.path, "/dev/", 5) == 0) continue;
    testing::internal::CaptureStderr();
    EXPECT_EQ(KOVParmSaveToFile(c.path, KOVParmFormatScene, list, 1, nullptr, nullptr), -1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  }
  KOVParmDelete(p);
}

// Reads a file, writes it, reads the result: every record comes back equal.
void ExpectRoundTrip(const std::string &fixture, int format, std::set<int> &types_seen) {
  TempDir dir;
  Loaded first;
  LoadPath(first, Fixture(fixture), format);
  // A failed ASSERT leaves only this helper; the calling test goes on with the next fixture.
  ASSERT_EQ(first.result, 0);
  ASSERT_GT(first.total, 0);

  const std::string out1 = (dir / "1");
  ASSERT_EQ(KOVParmSaveToFile(out1.c_str(), format, first.list, first.total, nullptr, nullptr), 0);
  Loaded second;
  LoadPath(second, out1, format);
  // Equal type lists also mean equal lengths, so the loop below can index both lists with the same
  // i.
  ASSERT_EQ(second.Types(), first.Types());
  for (int i = 0; i < first.total; i++) {
    SCOPED_TRACE("record " + std::to_string(i) + " of type " + std::to_string(first.list[i]->type));
    // The set is shared by the caller's successive calls and gathers the types of all fixtures.
    types_seen.insert(first.list[i]->type);
    EXPECT_EQ(parmtest::ParmFields(second.list[i]), parmtest::ParmFields(first.list[i]));
  }

  // Writing what was read back gives the same text again.
  const std::string out2 = (dir / "2");
  ASSERT_EQ(KOVParmSaveToFile(out2.c_str(), format, second.list, second.total, nullptr, nullptr),
            0);
  // The comparison starts from the first written text and not from the fixture, whose aliases and
  // number forms may differ from what the writer produces.
  EXPECT_EQ(ReadFile(out2), ReadFile(out1));
}

TEST(ParmRoundTrip, EveryTypeReadsBackAsWritten) {
  std::set<int> seen;
  ExpectRoundTrip("roundtrip.scn", KOVParmFormatScene, seen);
  ExpectRoundTrip("roundtrip.log", KOVParmFormatMissionLog, seen);
  ExpectRoundTrip("aliases.scn", KOVParmFormatMission, seen);
  // The three fixtures together must hold every valid type. A new type needs a line in one of
  // them.
  EXPECT_EQ(seen.size(), 58u);
  for (int t = 0; t < 200; t++)
    if (KOVParmTypeIsValid(t)) {
      // The count alone would not say what is missing, so this loop names each uncovered type.
      EXPECT_TRUE(seen.count(t)) << "type " << t << " not covered";
    }
}

// Lines the reader takes in an unusual form: what is read, written and read
// again gives the same records.
TEST(ParmRoundTrip, UnusualLinesReadBackAsRead) {
  struct Case {
    const char *name;
    int format;
    const char *text;
  } cases[] = {
      {"intercept of an unknown code keeps its text as the name", KOVParmFormatScene,
       "mission_add_intercept 7 1 2 3 Far away\n"},
      {"a text ending in blanks keeps them", KOVParmFormatScene, "description Fly.   \n"},
      {"blanks after the last premodeled argument keep an empty one", KOVParmFormatScene,
       "create_premodeled tower 12  \n"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    WriteFile((dir / "in"), c.text);
    Loaded first;
    LoadPath(first, (dir / "in"), c.format);
    ASSERT_EQ(KOVParmSaveToFile((dir / "out").c_str(), c.format, first.list, first.total, nullptr,
                                nullptr),
              0);
    Loaded second;
    LoadPath(second, (dir / "out"), c.format);
    // Must hold before the loop, which indexes the second list by the first one's length.
    ASSERT_EQ(second.Types(), first.Types());
    for (int i = 0; i < first.total; i++)
      EXPECT_EQ(parmtest::ParmFields(second.list[i]), parmtest::ParmFields(first.list[i]))
          << "written:\n"
          << ReadFile((dir / "out"));
  }
}

TEST(ParmRoundTrip, WrittenNoonReadsBackAsNoon) {
  TempDir dir;
  KOVParm *p = KOVParmNew(KOVParmTypeTimeOfDay);
  // 43200 is 12 times 3600, written as 12:00:00.
  p->time_of_day.seconds = 43200;
  KOVParm *list[] = {p};
  ASSERT_EQ(KOVParmSaveToFile((dir / "t").c_str(), KOVParmFormatScene, list, 1, nullptr, nullptr),
            0);
  Loaded back;
  LoadPath(back, (dir / "t"), KOVParmFormatScene);
  ASSERT_EQ(back.total, 1);
  // Exact comparison is fine here: 43200 is a whole number that a float holds without rounding.
  EXPECT_EQ(back.list[0]->time_of_day.seconds, 43200.0f);
  KOVParmDelete(p);
}

TEST(ParmRoundTrip, MissionLogHeaderBlockReadsBack) {
  TempDir dir;
  KOVParm **list = nullptr;
  int total = 0;
  KOVParm *h = KOVParmNewAppend(KOVParmTypeMissionLogHeader, &list, &total);
  // h points into the list, which owns the record and these strings. It stays valid for the
  // comparison further down and is freed with the list at the end.
  h->mission_log_header = {2, 3, 3, strdup("Harbour Rescue"), nullptr, strdup("/p/pilots.ini")};
  ASSERT_EQ(KOVParmSaveToFile((dir / "log").c_str(), KOVParmFormatMissionLog, list, total, nullptr,
                              nullptr),
            0);
  // The mission log appends its event lines after the header.
  FILE *fp = fopen((dir / "log").c_str(), "ab");
  ASSERT_NE(fp, nullptr);
  fputs("12 3600.000000 1.000000 2.000000 3.000000:Hoisted\n", fp);
  // Closing flushes the added line to the file before it is read back.
  fclose(fp);

  Loaded back;
  LoadPath(back, (dir / "log"), KOVParmFormatMissionLog);
  // The whole header block reads as one record of type 80, whatever number of lines it has, and
  // the appended line as one of type 81.
  ASSERT_EQ(back.Types(), (std::vector<int>{80, 81}));
  // Also shows that the scene file left out of the block reads back as unset.
  EXPECT_EQ(parmtest::ParmFields(back.list[0]), parmtest::ParmFields(h));
  EXPECT_EQ(parmtest::ParmFields(back.list[1]), (Fields{12, 3600.0, 1.0, 2.0, 3.0, "Hoisted"}));
  KOVParmDeleteAll(&list, &total);
}

}  // namespace
