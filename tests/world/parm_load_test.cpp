// Reading scene files, mission files and mission logs into parameter lists.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/pass.h"
#include "parm_fields.h"
#include "util/fio.h"
#include "world/parm.h"

namespace {

using parmtest::Fields;
using parmtest::Fixture;
using parmtest::Loaded;
using parmtest::LoadPath;
using parmtest::TempDir;
using parmtest::WriteFile;

// Reads text as a file of the given format.
void LoadText(Loaded &out, const std::string &text, int format = KOVParmFormatScene,
              int filter = -1) {
  // The directory has to last until LoadPath returns and may go after that, since what is checked
  // later is in out.
  TempDir dir;
  const std::string path = (dir / "in.txt");
  WriteFile(path, text);
  LoadPath(out, path, format, filter);
}

// One line of a keyword file and the single record it makes.
struct LineCase {
  const char *name;
  const char *text;
  // Written as a plain number, so the tables also hold the numeric values of the types in place.
  int type;
  Fields fields;
  const char *err;  // with %P for the path
};

// Precise enough for the relative 1e-5 with which reals are compared.
const double PI = 3.14159265;

// Heights in feet are multiplied by 0.3048006, so 1000 becomes 304.8006. The time 14:30:15 is 14 x
// 3600 + 30 x 60 + 15 = 52215 seconds, and 45'30S is -(45 + 30 / 60) = -45.5. In the helipad row
// the style alone gives 0xc2; yes, Y and on add 0x34, no and 0 add nothing, which makes 0xf6. In
// the bogus row need_rescue gives 0x2 and lie still gives 0x20, although the warning quotes the
// line from the unknown word on.
const LineCase LINE_CASES[] = {
    {"version in capitals with two numbers", "VERSION 2 3\n", 10, {2, 3, 0, ""}, ""},
    {"version keeps the rest of the line as text",
     "version 1 2 3  beta build\n",
     10,
     {1, 2, 3, "beta build"},
     ""},
    {"name is the whole value, one trailing blank dropped",
     "name   Harbour  Rescue \n",
     11,
     {"Harbour  Rescue"},
     ""},
    {"desc is the short keyword of description", "desc A long flight\n", 12, {"A long flight"}, ""},
    {"player_model_file takes the first word",
     "player_model_file aircrafts/heli.obj extra\n",
     13,
     {"aircrafts/heli.obj"},
     ""},
    {"weather is the whole value", "weather Light Rain\n", 14, {"Light Rain"}, ""},
    {"time_of_day in hours, minutes and seconds", "time_of_day 14:30:15\n", 15, {52215.0}, ""},
    {"time_of_day in the afternoon", "time_of_day 2:30pm\n", 15, {52200.0}, ""},
    {"register_location converts z from feet and angles from degrees",
     "register_location 100 200 1000 90 0 0 Main Pad\n",
     20,
     {"Main Pad", 100.0, 200.0, 304.8006, 1.5707963, 0.0, 0.0},
     ""},
    {"register_location with missing values reads zeros and an empty name",
     "reg_loc 5\n",
     20,
     {"", 5.0, 0.0, 0.0, 0.0, 0.0, 0.0},
     ""},
    {"scene_gps reads west and south as negative",
     "scene_gps 120W 45'30S 6371000\n",
     21,
     {-120.0, -45.5, 6371000.0},
     ""},
    {"scene_global_position reads decimal degrees",
     "scene_global_position -8.5 52.25 1000\n",
     21,
     {-8.5, 52.25, 1000.0},
     ""},
    {"scene_map gives width, height and the third word",
     "scene_map 5000 4000 maps/h.tga x\n",
     22,
     {"maps/h.tga", 5000.0, 4000.0},
     ""},
    {"scene_elevation is in feet", "scene_elevation 100\n", 23, {30.48006}, ""},
    {"scene_cant is in degrees", "scene_cant 180\n", 24, {PI}, ""},
    {"scene_ground_flags takes words beginning with is_water or iswater",
     "scene_ground_flags deep IsWaterDeep\n",
     25,
     {0x2ul},
     ""},
    {"scene_ground_flags ignores other words", "scene_ground_flags land\n", 25, {0x0ul}, ""},
    {"scene_ground_tile reads two integers, five reals and the eighth word",
     "scene_ground_tile 100 200 5000 0.1 0.2 0.3 1.0 grass tail\n",
     26,
     {100, 200, 5000.0, 0.1, 0.2, 0.3, 1.0, "grass"},
     ""},
    {"texture_base_directory takes the first word",
     "texture_base_directory textures x\n",
     30,
     {"textures"},
     ""},
    {"texture_load reads name, file and priority",
     "texture_load grass t/grass.tga 0.5\n",
     31,
     {"grass", "t/grass.tga", 0.5},
     ""},
    {"mission_scene_file is the whole value",
     "mission_scene_file scenery/a b.scn\n",
     40,
     {"scenery/a b.scn"},
     ""},
    {"objective arrive", "mission_objective_new Arrive\n", 41, {1}, ""},
    {"objective pick_up_arrive", "mission_objective_new pick_up_arrive\n", 41, {3}, ""},
    {"objective compared as a prefix", "mission_objective_new pick_upx\n", 41, {2}, ""},
    {"objective unknown",
     "mission_objective_new land now\n",
     41,
     {-1},
     "%P: 1: mission_objective_new: Warning: Unsupported objective type `land now'.\n"},
    {"objective time left", "mission_objective_time_left 600.5\n", 42, {600.5}, ""},
    {"begin at", "mission_begin_at Main Pad\n", 43, {"Main Pad"}, ""},
    {"begin at position converts z and angles",
     "mission_begin_at_pos 10 20 100 180 0 -90\n",
     44,
     {10.0, 20.0, 30.48006, PI, 0.0, -PI / 2},
     ""},
    {"arrive at", "mission_objective_arrive_at Hospital\n", 45, {"Hospital"}, ""},
    {"success message", "mission_objective_message_success Well done\n", 46, {"Well done"}, ""},
    {"fail message", "mission_objective_message_fail Too late\n", 47, {"Too late"}, ""},
    {"humans tally", "mission_objective_humans_tally 3 2\n", 48, {3, 2}, ""},
    {"humans tally below the total",
     "mission_objective_humans_tally 1 3\n",
     48,
     {1, 3},
     "%P: 1: mission_objective_humans_tally: Warning: humans_need_rescue `1' is less than "
     "total_humans `3'.\n"},
    {"intercept at a position keeps z in metres",
     "mission_add_intercept 0 100 200 50 30 1.5 Point A\n",
     49,
     {0, 100.0, 200.0, 50.0, 30.0, 1.5, "Point A"},
     ""},
    {"intercept at the begin-at object",
     "mission_add_intercept 2 40 0.5 Pad\n",
     49,
     {2, 0.0, 0.0, 0.0, 40.0, 0.5, "Pad"},
     ""},
    {"intercept at the arrive-at object without name",
     "mission_add_intercept 3 40 0.5\n",
     49,
     {3, 0.0, 0.0, 0.0, 40.0, 0.5, ""},
     ""},
    {"intercept code unknown",
     "mission_add_intercept 1 40 0.5\n",
     49,
     {1, 0.0, 0.0, 0.0, 0.0, 0.0, "40 0.5"},
     "%P: 1: mission_add_intercept: Warning: Unsupported intercept code `1 40 0.5'.\n"},
    {"create object", "add_object 3\n", 100, {3}, ""},
    {"helipad with every value",
     "create_helipad default 20 25 10 H yes no Y on 0 Ship 5 -5 10 90 0 180\n",
     101,
     {0xf6ul, "default", 20.0, 25.0, 3.048006, "H", "Ship", 5.0, -5.0, 3.048006, PI / 2, 0.0, PI},
     ""},
    {"helipad with only a style still sets the label and reference bits",
     "new_helipad default\n",
     101,
     {0xc2ul, "default", 0.0, 0.0, 0.0, "", "", 0.0, 0.0, 0.0, 0.0, 0.0, 0.0},
     ""},
    {"runway with every flag word and alias",
     "new_runway 5000 1000 30 7 12 60 09 27 100 200 thresholds tdmarkers northgs SOUTH_GS "
     "midwaymarkers borders\n",
     102,
     {0x3ful, 5000.0, 1000.0, 30.0, 7, "09", "27", 12, 100.0, 200.0, 60.0},
     ""},
    {"human flags in table order",
     "new_human victim sit_up sitting lie inwater alert aware onstreatcher\n",
     103,
     {"victim", 0x3f4ul},
     ""},
    {"human sit and sit_down", "new_human victim sit_down sit\n", 103, {"victim", 0xcul}, ""},
    {"human with an unknown flag warns once and keeps going",
     "new_human victim need_rescue bogus lie\n",
     103,
     {"victim", 0x22ul},
     "%P: 1: new_human: Warning: Unsupported flag(s) `bogus lie'\n"},
    {"fire radius and height below zero become zero",
     "create_fire -5 10\n",
     104,
     {0.0, 3.048006},
     ""},
    {"fire height below zero becomes zero", "create_fire 5 -10\n", 104, {5.0, 0.0}, ""},
    {"smoke",
     "new_smoke 1 2 3 0.5 4 0.8 1 250 12 2\n",
     105,
     {1.0, 2.0, 3.0, 0.5, 4.0, 0.8, 1, 250L, 12, 2},
     ""},
    {"premodeled splits the words after the style",
     "new_premodeled tower 10 20 red\n",
     106,
     {"tower", 3, "10", "20", "red"},
     ""},
    {"premodeled without words", "new_premodeled crate\n", 106, {"crate", 0}, ""},
    {"select object by name", "select_object_by_name Tower One\n", 107, {"Tower One"}, ""},
    {"model file takes the first word",
     "model_file objects/tower.obj x\n",
     108,
     {"objects/tower.obj"},
     ""},
    {"range", "range 1000\n", 109, {1000.0}, ""},
    {"negative range is kept",
     "range -5\n",
     109,
     {-5.0},
     "%P: 1: range: Warning: radius `-5' is negative.\n"},
    {"range far", "range_far 2500.5\n", 110, {2500.5}, ""},
    {"translate converts z", "translation 10 20 100\n", 111, {10.0, 20.0, 30.48006}, ""},
    {"a number ends where its word ends, letters after it included",
     "translation 10m 20.5x 100ft\n",
     111,
     {10.0, 20.5, 30.48006},
     ""},
    {"white space the number reader skips does not end the word before it",
     "translation \v 7 20 100\n",
     111,
     {7.0, 7.0, 6.096012},
     ""},
    {"translate random keeps metres", "translation_random 50 10\n", 112, {50.0, 10.0}, ""},
    {"rotate converts degrees without wrapping",
     "rotate 90 -45 360\n",
     113,
     {PI / 2, -PI / 4, 2 * PI},
     ""},
    {"no depth test", "no_depth_test\n", 114, {}, ""},
    {"polygon offset alone", "polygon_offset\n", 115, {0x400ul}, ""},
    {"polygon offset rev writedepth", "polygon_offset rev writedepth\n", 115, {0x1800ul}, ""},
    {"polygon offset write_depth", "polygon_offset write_depth\n", 115, {0x1400ul}, ""},
    {"contact spherical", "contact_spherical 5\n", 116, {5.0}, ""},
    {"contact cylendrical", "contact_cylendrical 3 -1 12\n", 117, {3.0, -1.0, 12.0}, ""},
    {"contact rectangular",
     "contact_rectangular -1 1 -2 2 -3 3\n",
     118,
     {-1.0, 1.0, -2.0, 2.0, -3.0, 3.0},
     ""},
    {"ground elevation in feet", "ground_elevation 50\n", 119, {15.24003}, ""},
    {"obj_name", "obj_name Tower One\n", 130, {"Tower One"}, ""},
    {"obj_map_desc", "obj_map_desc Radio tower\n", 131, {"Radio tower"}, ""},
    {"fuel", "fuel 100 200\n", 132, {100.0, 200.0}, ""},
    {"hitpoints", "hitpoints 50 100\n", 133, {50.0, 100.0}, ""},
    {"engine state", "engine_state 2\n", 134, {2}, ""},
    {"passengers", "passengers 1 4\n", 135, {1, 4}, ""},
    {"passengers with a negative maximum do not warn", "passengers 4 -1\n", 135, {4, -1}, ""},
    {"approach lighting north",
     "runway_approach_lighting_north end tracer align ils_glide\n",
     150,
     {0xful},
     ""},
    {"approach lighting south", "runway_approach_lighting_south Tracer\n", 151, {0x2ul}, ""},
    {"human message", "set_human_mesg_enter Help me!\n", 180, {"Help me!"}, ""},
    {"human reference towards", "human_ref player run_to\n", 181, {0x800ul, "player"}, ""},
    {"human reference away", "human_reference Boat run_away\n", 181, {0x1000ul, "Boat"}, ""},
    {"welcome message resolves escapes",
     "set_welcome_message Welcome\\nto C:\\\\kov\n",
     182,
     {"Welcome\nto C:\\kov"},
     ""},
    {"keyword escape drops the escaped character", "na\\xme 1\n", 11, {"1"}, ""},
    {"indented keyword with tabs", " \t name\tTab  value\n", 11, {"Tab  value"}, ""},
    {"value continued on the next line", "name First \\\n  second\n", 11, {"First   second"}, ""},
};

TEST(ParmLoad, EachLineMakesItsRecord) {
  // The vertical tab row goes like this: words are split at blanks, so the tab is the first word,
  // but the number reader skips it and the blank and reads 7. The second word is that same 7, and
  // the third is 20 feet, or 6.096012 m.
  for (const LineCase &c : LINE_CASES) {
    SCOPED_TRACE(c.name);
    Loaded got;
    // The scene format is used for every row, mission keywords included, so the table also shows
    // that they are accepted there.
    LoadText(got, c.text);
    EXPECT_EQ(got.result, 0);
    // The whole of standard error is compared, so an empty expectation demands silence.
    EXPECT_EQ(got.err, c.err);
    ASSERT_EQ(got.total, 1);
    ASSERT_NE(got.list[0], nullptr);
    // Checked apart from the fields, because records without data give the same empty list
    // whatever their type.
    EXPECT_EQ(got.list[0]->type, c.type);
    EXPECT_EQ(parmtest::ParmFields(got.list[0]), c.fields);
  }
}

// Texts that make no record, or several.
struct DocCase {
  const char *name;
  const char *text;
  // The types of the records in file order. Empty means that the text makes none, which is still a
  // successful load.
  std::vector<int> types;
  const char *err;
};

// Blank and comment lines count towards the line number, which puts bad at 4 after two comments
// and a blank. A line end taken in by a keyword escape does not count: in the last row bad is
// reported at 2, since the two pieces of name are one line to the reader. A trailing backslash
// joins comment lines too, so the name behind one makes no record and only the range remains.
const DocCase DOC_CASES[] = {
    {"two backslashes in a keyword give one",
     "na\\\\me x\n",
     {},
     "%P: 1: Warning: Unsupported parameter `na\\me'.\n"},
    {"a keyword of 85 characters is cut at 80, the warning showing its first 64",
     "abcdefghijabcdefghijabcdefghijabcdefghijabcdefghijabcdefghijabcdefghijabcdefghijVWXYZ 1\n",
     {},
     "%P: 1: Warning: Unsupported parameter "
     "`abcdefghijabcdefghijabcdefghijabcdefghijabcdefghijabcdefghijabcd...'.\n"},
    {"the last line without a line end and without a value is lost",
     "name A\nno_depth_test",
     {11},
     ""},
    {"the last line without a line end keeps its value", "name A\nrange 5", {11, 109}, ""},
    {"carriage returns end lines", "name A\r\nrange 5\r\n\r\n", {11, 109}, ""},
    {"comment and blank lines only", "# nothing\n\n   \n\t# still nothing\n", {}, ""},
    {"comment continued by a backslash hides the next line",
     "# note \\\nname A\nrange 1\n",
     {109},
     ""},
    {"two comments and a blank line put the fourth line at 4",
     "# a\n# b\n\nbad 1\n",
     {},
     "%P: 4: Warning: Unsupported parameter `bad'.\n"},
    {"a keyword escape across the line end continues the keyword",
     "na\\\nme A\nbad\n",
     {11},
     "%P: 2: Warning: Unsupported parameter `bad'.\n"},
};

TEST(ParmLoad, DocumentsGiveTheirRecordsAndWarnings) {
  for (const DocCase &c : DOC_CASES) {
    SCOPED_TRACE(c.name);
    Loaded got;
    LoadText(got, c.text);
    EXPECT_EQ(got.result, 0);
    // Comparing the whole list also catches extra records, not only missing ones.
    EXPECT_EQ(got.Types(), c.types);
    EXPECT_EQ(got.err, c.err);
  }
}

TEST(ParmLoad, AKeywordAcrossTheEndOfAReadBlockIsReadWhole) {
  // The reader takes the file in blocks of FText::kBlockSize bytes; the
  // keyword begins a few bytes before the first block ends.
  for (size_t before_end = 1; before_end <= 12; before_end++) {
    SCOPED_TRACE(before_end);
    const size_t pad = FText::kBlockSize - before_end;  // "#...\n" filling up to the keyword
    // "#", pad - 2 times x and the line end make exactly pad bytes, so the keyword starts at
    // offset pad. The filler is a comment and makes no record, which leaves one in the list. The
    // mixed case of the keyword must survive the block change too.
    const std::string text = "#" + std::string(pad - 2, 'x') + "\nOBJECT_Name Tower\n";
    Loaded got;
    LoadText(got, text);
    ASSERT_EQ(got.total, 1);
    EXPECT_EQ(got.list[0]->type, KOVParmTypeObjectName);
    EXPECT_EQ(parmtest::ParmFields(got.list[0]), Fields({"Tower"}));
    EXPECT_EQ(got.err, "");
  }
}

TEST(ParmLoad, AKeywordEndsAsTextAtANullCharacter) {
  Loaded got;
  // The length is given because a string built from the literal alone would stop at the first null
  // character. Each line has one inside its keyword: 10 + 8 = 18 bytes. The first keyword reads as
  // range and is known, the second reads as na and is not, and in both cases the characters behind
  // the null do not join the keyword.
  LoadText(got, std::string("range\0x 5\nna\0me 1\n", 18));
  EXPECT_EQ(got.Types(), (std::vector<int>{KOVParmTypeRange}));
  EXPECT_EQ(got.err, "%P: 2: Warning: Unsupported parameter `na'.\n");
}

TEST(ParmLoad, EveryKeywordAndAliasIsKnown) {
  Loaded got;
  LoadPath(got, Fixture("aliases.scn"), KOVParmFormatScene);
  EXPECT_EQ(got.result, 0);
  EXPECT_EQ(got.err, "");
  // One entry for each record of the fixture, in file order; a number that repeats belongs to a
  // keyword with aliases or to a further spelling. A new line in the fixture needs its entry here,
  // and it also changes the total of 85 in the progress callback test and maybe the filter cases.
  const std::vector<int> want = {
      10,  11,  12,  12,  13,  14,  15,  20,  20,  20,  21,  21,  22,  23,  24,  25,  26,
      30,  31,  40,  41,  42,  43,  44,  45,  46,  47,  48,  49,  100, 100, 100, 101, 101,
      101, 102, 102, 102, 103, 103, 103, 104, 104, 104, 105, 105, 105, 106, 106, 106, 107,
      108, 109, 110, 111, 111, 112, 112, 113, 114, 115, 116, 117, 118, 119, 130, 130, 131,
      131, 131, 131, 132, 133, 134, 135, 150, 151, 180, 180, 181, 181, 182, 10,  100, 131};
  EXPECT_EQ(got.Types(), want);
}

TEST(ParmLoad, WarningsQuoteFileLineAndKeyword) {
  Loaded got;
  LoadPath(got, Fixture("warnings.scn"), KOVParmFormatMission);
  EXPECT_EQ(got.result, 0);
  // The expected text is kept beside the fixture and has %P where the path stood. Line numbers are
  // part of it, so moving a line in the fixture means changing both files.
  EXPECT_EQ(got.err, parmtest::ReadFile(Fixture("warnings.stderr")));
  // Records with questionable values are still made, values as read.
  EXPECT_EQ(got.total, 18);
}

// Text of the file a warning repeats reaches standard error with its bytes
// that are not printable written as \xNN, so a hostile file cannot send
// control sequences to the terminal.
TEST(ParmLoad, WarningsShowTheFilesBytesEscaped) {
  // Printable characters around an escaped byte stay as they are: of the sequence in the first
  // case only the escape byte is rewritten, and [2J follows as plain text. The literal for the
  // bell byte is split in two because b and e are hex digits and would otherwise be read as part
  // of the escape.
  struct Case {
    const char *what;
    std::string line;
    std::string err;
  } const cases[] = {
      {"an unknown keyword", "\x1b[2Jwipe 1\n",
       "%P: 1: Warning: Unsupported parameter `\\x1B[2Jwipe'.\n"},
      {"high bytes of a keyword", "caf\xc3\xa9 1\n",
       "%P: 1: Warning: Unsupported parameter `caf\\xC3\\xA9'.\n"},
      {"an objective type", "mission_objective_new \x07" "bell\n",
       "%P: 1: mission_objective_new: Warning: Unsupported objective type `\\x07bell'.\n"},
      {"an intercept code", "mission_add_intercept 9 \x1b]0;title\x07\n",
       "%P: 1: mission_add_intercept: Warning: Unsupported intercept code "
       "`9 \\x1B]0;title\\x07'.\n"},
      {"runway flags", "new_runway 1 2 3 4 5 6 A B 0 0 \x1b[5mblink\n",
       "%P: 1: new_runway: Warning: Unsupported flag(s) `\\x1B[5mblink'\n"},
      {"a negative radius", "range -5 \x1b[1m\n",
       "%P: 1: range: Warning: radius `-5 \\x1B[1m' is negative.\n"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    Loaded got;
    // Keywords of scenes and of missions are mixed in the cases, and the mission format reads
    // both.
    LoadText(got, c.line, KOVParmFormatMission);
    EXPECT_EQ(got.err, c.err);
  }
}

TEST(ParmLoad, FilterReadsOneTypeSilently) {
  struct Case {
    const char *name;
    const char *file;
    // The type to keep, where -1 elsewhere keeps everything. 80 belongs to the header of a mission
    // log, which no keyword produces, so that pass finds nothing.
    int filter;
    std::vector<int> types;
  } cases[] = {
      {"register_location only", "aliases.scn", 20, {20, 20, 20}},
      {"description and its alias", "aliases.scn", 12, {12, 12}},
      {"unknown keywords and other warnings stay silent", "warnings.scn", 20, {}},
      {"a type with no keyword reads nothing", "aliases.scn", 80, {}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Loaded got;
    LoadPath(got, Fixture(c.file), KOVParmFormatScene, c.filter);
    EXPECT_EQ(got.result, 0);
    EXPECT_EQ(got.Types(), c.types);
    // With a filter, lines of other types are passed over without a word, so this holds even for
    // the fixture made of lines that warn.
    EXPECT_EQ(got.err, "");
  }
}

// Collects what the loader reports. Each call appends its position, while total keeps the last
// size given, and a total still at -1 means that no call came.
struct Progress {
  std::vector<long> done;
  long total = -1;
  size_t stop_after = 0;  // 0: never stop
};

int ProgressCB(void *data, long done, long total) {
  auto *p = static_cast<Progress *>(data);
  p->done.push_back(done);
  p->total = total;
  // Any result other than 0 asks the loader to stop. The current position has already been stored
  // by then, so with stop_after = 3 the third call is recorded and ends the load.
  return (p->stop_after && p->done.size() >= p->stop_after) ? 1 : 0;
}

TEST(ParmLoad, ProgressReportsPositionAndSizeAndCanStop) {
  TempDir dir;
  const std::string path = (dir / "p.scn");
  // The lines start at offsets 0, 7, 8 and 16, and the blank one counts as a line. One character
  // is read before each call, which gives the positions 1, 8, 9 and 17 expected below. The end of
  // the file brings no further call.
  const std::string text = "name A\n\nrange 5\nrange 6\n";
  WriteFile(path, text);

  Progress all;
  Loaded got;
  LoadPath(got, path, KOVParmFormatScene, -1, &all, ProgressCB);
  EXPECT_EQ(got.Types(), (std::vector<int>{11, 109, 109}));
  // The size is that of the whole file in bytes, 24 here, and not of the part read so far.
  EXPECT_EQ(all.total, static_cast<long>(text.size()));
  // Called once per line start, after its first character was read.
  EXPECT_EQ(all.done, (std::vector<long>{1, 8, 9, 17}));

  Progress stop;
  // The third call comes at the first character of "range 5", before that line has become a
  // record, so the name alone is kept. Stopping is not a failure: the result stays 0 and the
  // records read up to then remain in the list.
  stop.stop_after = 3;
  Loaded part;
  LoadPath(part, path, KOVParmFormatScene, -1, &stop, ProgressCB);
  EXPECT_EQ(part.result, 0);
  EXPECT_EQ(part.Types(), (std::vector<int>{11}));
}

TEST(ParmLoad, TakesTheLoadingProgressCallback) {
  // The flight start passes the menus' progress callback; without a core it
  // does nothing and never stops the load.
  KOVParmProgressCB cb = KOVLoadProgressCB;
  // The braces zero the members, so the callback finds no core in it.
  KOVProgressCBData data{};
  Loaded got;
  // Passing it through a variable of type KOVParmProgressCB makes the compiler check that the two
  // signatures agree.
  LoadPath(got, Fixture("aliases.scn"), KOVParmFormatScene, -1, &data, cb);
  // The same total as the list of all aliases, so the file was read to its end.
  EXPECT_EQ(got.total, 85);
}

TEST(ParmLoad, FailuresGiveMinusOneAndAnEmptyList) {
  TempDir dir;
  const std::string good = (dir / "good.scn");
  WriteFile(good, "name A\n");
  // An empty last part names the directory itself. The string needs a name of its own because the
  // table below keeps only its characters, which must outlive the loop.
  const std::string directory = (dir / "");
  struct Case {
    const char *name;
    const char *path;
    int format;
  } cases[] = {
      {"no path", nullptr, KOVParmFormatScene},
      {"missing file", "/nonexistent/dir/x.scn", KOVParmFormatScene},
      {"a directory is no file to read", directory.c_str(), KOVParmFormatScene},
      {"a directory read as a mission log", directory.c_str(), KOVParmFormatMissionLog},
      {"format 3", good.c_str(), 3},
      {"format 0", good.c_str(), 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // The outputs start with leftovers, a list that is not null and a total of 7, so that the test
    // can see them being reset. The array lives on the stack, and a loader that tried to free it
    // would break the run.
    KOVParm *stale[1] = {nullptr};
    KOVParm **list = stale;  // set empty without being freed
    int total = 7;
    testing::internal::CaptureStderr();
    EXPECT_EQ(KOVParmLoadFromFile(c.path, c.format, &list, &total, -1, nullptr, nullptr), -1);
    // A failed open or an unknown format is reported by the result alone, and nothing is printed.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(list, nullptr);
    EXPECT_EQ(total, 0);
  }
}

TEST(ParmLoadLog, HeaderAndEventLines) {
  Loaded got;
  LoadPath(got, Fixture("sample.log"), KOVParmFormatMissionLog);
  EXPECT_EQ(got.result, 0);
  EXPECT_EQ(got.err, "");
  // The header record comes first, then one record for each event line.
  ASSERT_EQ(got.Types(), (std::vector<int>{80, 81, 81, 81, 81, 81}));
  // An event row holds its type, four values and the text. Numbers missing from a line are
  // expected as 0, and null stands for an event without text, which is not the same as an empty
  // one.
  const std::vector<Fields> want = {
      {2, 3, 3, "Harbour Rescue", "/usr/share/kov2/scenery/harbour.scn",
       "/home/pilot/.config/kov2/pilots.ini"},
      {1, 3600.0, 10.0, 20.0, 30.0, "Took off"},
      {12, 3600.0, 10.0, 20.0, 30.0, "Hoisted Jane Doe"},
      {3, 7200.0, 1.0, 2.0, 3.0, nullptr},
      {5, 100.0, 0.0, 0.0, 0.0, nullptr},
      {7, 0.0, 0.0, 0.0, 0.0, nullptr},
  };
  // Indexing by want stays inside the list, because the exact sequence of types was asserted
  // above.
  for (size_t i = 0; i < want.size(); i++) {
    SCOPED_TRACE(i);
    EXPECT_EQ(parmtest::ParmFields(got.list[i]), want[i]);
  }
}

struct LogCase {
  const char *name;
  const char *text;
  int filter;
  // The type has to be added because ParmFields leaves it out; without it the header and event
  // rows would differ by their fields alone.
  std::vector<Fields> records;  // with the type as first field
};

// A header record is made even for an empty log, unless filter 81 leaves it out. Its lines count
// only between BeginHeader and EndHeader, so the early Title is lost. Events begin after
// EndHeader, which works without a BeginHeader. Their numbers end at the first colon: "2 10:20 30
// 40" gives type 2 and the value 10, and the rest is text. 0x10 is read as 16 and 1.5e3 as 1500.
const LogCase LOG_CASES[] = {
    {"header lines before BeginHeader leave the header zeroed",
     "Version 2 3 3\nTitle Early\nBeginHeader\nEndHeader\n1 2 3 4 5:x\n",
     -1,
     {{80, 0, 0, 0, nullptr, nullptr, nullptr}, {81, 1, 2.0, 3.0, 4.0, 5.0, "x"}}},
    {"keys are prefixes compared without case after blanks",
     "beginheader\n\t  VERSIONS 1 2\n  titles Long title  \nEndHeaderX\n",
     -1,
     {{80, 1, 2, 0, "Long title  ", nullptr, nullptr}}},
    {"a log without EndHeader has no events",
     "BeginHeader\nTitle T\n4 1 2 3 4\n",
     -1,
     {{80, 0, 0, 0, "T", nullptr, nullptr}}},
    {"an empty log still gives the header", "", -1, {{80, 0, 0, 0, nullptr, nullptr, nullptr}}},
    {"filter 81 reads events only",
     "BeginHeader\nTitle T\nEndHeader\n9 1:a\n",
     81,
     {{81, 9, 1.0, 0.0, 0.0, 0.0, "a"}}},
    {"filter 80 reads the header only",
     "BeginHeader\nTitle T\nEndHeader\n9 1:a\n",
     80,
     {{80, 0, 0, 0, "T", nullptr, nullptr}}},
    {"event numbers are read before the first colon only",
     "EndHeader\n2 10:20 30 40\n0x10 1.5e3\n",
     -1,
     {{80, 0, 0, 0, nullptr, nullptr, nullptr},
      {81, 2, 10.0, 0.0, 0.0, 0.0, "20 30 40"},
      {81, 16, 1500.0, 0.0, 0.0, 0.0, nullptr}}},
    {"a colon with only blanks after it gives no text",
     "EndHeader\n8 1 2 3 4:  \t\n",
     -1,
     {{80, 0, 0, 0, nullptr, nullptr, nullptr}, {81, 8, 1.0, 2.0, 3.0, 4.0, nullptr}}},
};

TEST(ParmLoadLog, Cases) {
  for (const LogCase &c : LOG_CASES) {
    SCOPED_TRACE(c.name);
    Loaded got;
    LoadText(got, c.text, KOVParmFormatMissionLog, c.filter);
    EXPECT_EQ(got.result, 0);
    EXPECT_EQ(got.err, "");
    // Asserted before the loop, which uses the expected count to index the list.
    ASSERT_EQ(static_cast<size_t>(got.total), c.records.size());
    for (size_t i = 0; i < c.records.size(); i++) {
      SCOPED_TRACE(i);
      ASSERT_NE(got.list[i], nullptr);
      Fields f = parmtest::ParmFields(got.list[i]);
      // Puts the type in front to match the way the expected rows are written.
      f.insert(f.begin(), got.list[i]->type);
      EXPECT_EQ(f, c.records[i]);
    }
  }
}

TEST(ParmLoadLog, LongEventLineIsParsedFromItsFirst1023Characters) {
  // The numbers come from a copy cut at 1023 characters; the text is taken
  // from the whole line.
  const std::string pad(1100, ' ');
  // "6 1 2" and 1100 blanks put the 3 at position 1105 of the event line, behind the cut. The last
  // two values therefore stay 0, while the text after the colon is still found. The EndHeader line
  // is needed for the next line to count as an event.
  const std::string text = "EndHeader\n6 1 2" + pad + "3 4:tail\n";
  Loaded got;
  LoadText(got, text, KOVParmFormatMissionLog);
  // The header record takes the first place even though this log has no header lines, so the event
  // is at index 1.
  ASSERT_EQ(got.total, 2);
  EXPECT_EQ(parmtest::ParmFields(got.list[1]), (Fields{6, 1.0, 2.0, 0.0, 0.0, "tail"}));
}

TEST(ParmLoadLog, ProgressCallbackIsNotUsed) {
  Progress p;
  Loaded got;
  LoadPath(got, Fixture("sample.log"), KOVParmFormatMissionLog, -1, &p, ProgressCB);
  EXPECT_EQ(got.total, 6);
  // The callback was passed in and yet not called once, so a mission log can be neither followed
  // nor stopped through it.
  EXPECT_TRUE(p.done.empty());
}

}  // namespace
