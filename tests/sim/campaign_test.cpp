// The campaign generator: the texts of the mission file, the structure of
// generated missions as the mission reader sees them, the campaign directory
// made on a fresh install, and the failure when it cannot be made.
#include "sim/campaign.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"
#include "world/object.h"
#include "world/parm.h"

namespace {

// Takes a newly allocated text and gives it as a string ("<none>" for null).
std::string Take(char *s) {
  // The text is copied before it is freed, so a case can hold the result without owning anything.
  // Calling free on null does nothing, so the null result needs no branch of its own.
  std::string out = s != nullptr ? s : "<none>";
  free(s);
  return out;
}

// HOME set to a directory for the life of the record.
class Home {
 public:
  // A null argument removes HOME instead of setting it, which is how a test runs with no home
  // directory at all.
  explicit Home(const char *home) {
    const char *old = getenv("HOME");
    had_ = old != nullptr;
    // getenv points into the environment itself, and the setenv or unsetenv below may invalidate
    // that text, so the old value has to be copied first.
    if (had_) saved_ = old;
    if (home != nullptr)
      setenv("HOME", home, 1);
    else
      unsetenv("HOME");
  }
  // Puts back the state found by the constructor, including a HOME that was not set, so that later
  // tests in the same process do not inherit this one's directory.
  ~Home() {
    if (had_)
      setenv("HOME", saved_.c_str(), 1);
    else
      unsetenv("HOME");
  }

 private:
  // Tells a HOME that was unset from one that was set to an empty text; saved_ is empty in both
  // cases.
  bool had_;
  std::string saved_;
};

// Legs are passed as numbers: 1 to 5 name helipads, 6 is a pick-up and 0 means no leg. A builder
// with two arguments takes the leg itself and the one after it, so (3, 6) arrives at UCLA and
// sends the player on to a victim, while (5, 0) ends with a bare "Welcome!".
TEST(CampaignTexts, Builders) {
  struct Case {
    const char *name;
    std::string got;
    const char *expected;
  };
  const Case cases[] = {
      {"description of a first landing", Take(Create_Campaign_Description(2)),
       "name Mission: Patrol\ndescription Fly to Santa Monica Airport.\n"},
      {"description of a first pick-up", Take(Create_Campaign_Description(6)),
       "name Mission: Patrol\ndescription Search the local area for an accident victim.\n"},
      {"arrive with a next leg", Take(Create_Campaign_Arrive_Objective(3, 6)),
       "mission_objective_new arrive\nmission_objective_time_left 0.0\n"
       "mission_objective_arrive_at UCLA Hospital rooftop helipad\n"
       "mission_objective_message_success Welcome! Next head for a nearby victim\n"
       "mission_objective_message_fail You did not arrive safely.\n"},
      {"arrive as the last leg", Take(Create_Campaign_Arrive_Objective(5, 0)),
       "mission_objective_new arrive\nmission_objective_time_left 0.0\n"
       "mission_objective_arrive_at US Coast Guard ship helipad\n"
       "mission_objective_message_success Welcome!\n"
       "mission_objective_message_fail You did not arrive safely.\n"},
      {"pick-up", Take(Create_Campaign_Pickup_Objective(4)),
       "mission_objective_new pick_up\nmission_objective_time_left 0.0\n"
       "mission_objective_humans_tally 1 1\n"
       "mission_objective_message_success Pick up complete. Head for Catalina Airport\n"
       "mission_objective_message_fail You were unable to complete pick-up.\n"},
      {"scenery", Take(Create_Campaign_Scenery()), "mission_scene_file scenery/los_angeles.scn"},
      {"symbol of no leg", Take(Get_Location_Symbol(0)), "<none>"},
      {"symbol of the ship", Take(Get_Location_Symbol(5)), "US Coast Guard ship helipad"},
      {"symbol of a pick-up", Take(Get_Location_Symbol(6)), ""},
      {"name of no leg", Take(Get_Location_Name(0)), "<none>"},
      {"name of a pick-up", Take(Get_Location_Name(6)), "a nearby victim"},
      {"name past the table", Take(Get_Location_Name(7)), ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.got, c.expected);
  }
  // The ship's text is searched for the helipad's two lines instead of being compared whole, so
  // what stands around them is left open. The object name has to match the symbol of location 5
  // above, because an arrive objective refers to the helipad by that name.
  const std::string ship = Take(Place_Campaign_Ship());
  EXPECT_NE(ship.find("create_helipad vehicle 29.0 18.0 3.2 USCG y y y y y uscg378_01 0.0 -58.5 "
                      "36.0  0.0 0.0 0.0\nobject_name US Coast Guard ship helipad\n"),
            std::string::npos);
}

// The result is 1 when the number has coordinates and 0 when it has none; 0 and 6 lie just outside
// the range 1 to 5. Exact comparison of floats is right here, since whole numbers of this size are
// held without rounding.
TEST(CampaignTexts, CoordinatesOfTheFiveLocations) {
  float x = 0, y = 0;
  ASSERT_EQ(Get_Coordinates(1, &x, &y), 1);
  EXPECT_EQ(x, -5430.0f);
  EXPECT_EQ(y, 35750.0f);
  ASSERT_EQ(Get_Coordinates(4, &x, &y), 1);
  EXPECT_EQ(x, -4931.0f);
  EXPECT_EQ(y, -25183.0f);
  EXPECT_EQ(Get_Coordinates(0, &x, &y), 0);
  EXPECT_EQ(Get_Coordinates(6, &x, &y), 0);
  // The start is drawn at random, so one call would prove little. The upper bound of 4 keeps the
  // ship, number 5, from being a starting point; the loop checks the range only, not that each
  // start comes up.
  for (int i = 0; i < 100; i++) {
    const int start = Create_Campaign_Start_Point();
    EXPECT_GE(start, 1);
    EXPECT_LE(start, 4);
  }
}

// The people placed by a mission, parsed from its humans text.
struct Placed {
  bool in_water;
  int x, y;
};

// Reads the text line by line and relies on the translation line coming directly after the create
// line it belongs to. The fire's position is written only when a fire is found, and with several
// fires the last one wins, which is why the count is returned as well.
std::vector<Placed> ParseHumans(const std::string &text, int *fires, int *fire_x, int *fire_y) {
  std::vector<Placed> out;
  std::istringstream in(text);
  std::string line;
  *fires = 0;
  while (std::getline(in, line)) {
    // rfind with position 0 is a test for a prefix, so further flags such as in_water may follow
    // on the same line.
    if (line.rfind("create_human default need_rescue alert aware", 0) == 0) {
      // The position starts at 0, 0 and stays there if the next line is not a translation, which
      // the range checks of the test would then catch.
      Placed p{line.find(" in_water") != std::string::npos, 0, 0};
      std::getline(in, line);
      sscanf(line.c_str(), "translation %d %d", &p.x, &p.y);
      out.push_back(p);
    } else if (line == "create_fire 10.0 15.0") {
      std::getline(in, line);
      sscanf(line.c_str(), "translation %d %d", fire_x, fire_y);
      ++*fires;
    }
  }
  return out;
}

// A person to be picked up is placed around the location visited just before the pick-up leg, or
// around the begin helipad when the pick-up comes first.
TEST(CampaignHumans, PlacedNearThePreviousLocation) {
  struct Case {
    const char *name;
    int begin;
    // Location numbers in flying order, filled up with 0 after the last leg. In {5, 6, 1, 0, 0}
    // the pick-up follows the ship, so the person belongs near the ship and the begin location 2
    // plays no part.
    int legs[5];
    // The centre expected for the person: the coordinates of the location before the pick-up.
    float at_x, at_y;
    bool in_water;
    bool fire;
  };
  const Case cases[] = {
      {"first leg a pick-up near the begin helipad",
       1,
       {6, 2, 3, 0, 0},
       -5430,
       35750,
       false,
       false},
      {"near the ship the person is in the water", 2, {5, 6, 1, 0, 0}, -23758, 34647, true, false},
      {"near Catalina Airport a fire burns beside the person",
       1,
       {4, 6, 2, 0, 0},
       -4931,
       -25183,
       false,
       true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // The offset from the centre is random, so the limits are tried with 50 seeds; a fixed seed
    // for each round makes a failure repeatable.
    for (int seed = 1; seed <= 50; seed++) {
      srand(seed);
      int fires = 0, fire_x = 0, fire_y = 0;
      const std::string text = Take(Place_Campaign_Humans(c.begin, c.legs));
      ASSERT_EQ(text.rfind("# Place humans\n", 0), 0u);
      const std::vector<Placed> placed = ParseHumans(text, &fires, &fire_x, &fire_y);
      // This must stop the test when it fails, because the lines below read placed[0].
      ASSERT_EQ(placed.size(), 1u);
      EXPECT_EQ(placed[0].in_water, c.in_water);
      // The offset runs up to 500 m either way on each axis. Near Catalina Airport this allows x
      // from -5431 to -4432 and y from -25683 to -24683; the upper end is left out for x and
      // included for y.
      EXPECT_GE(placed[0].x, c.at_x - 500);
      EXPECT_LT(placed[0].x, c.at_x + 500);
      EXPECT_GE(placed[0].y, c.at_y - 500);
      EXPECT_LE(placed[0].y, c.at_y + 500);
      EXPECT_EQ(fires, c.fire ? 1 : 0);
      if (c.fire) {
        // The fire is tied to the person and not to the airport, so its offset of 200 and -100 is
        // exact whatever the random position was.
        EXPECT_EQ(fire_x, placed[0].x + 200);
        EXPECT_EQ(fire_y, placed[0].y - 100);
      }
    }
  }
}

// An object a generated mission creates: what kind, from which file, under
// which name, and for a helipad the object it stands on.
struct MissionObject {
  int type;  // create_object's type; -1 for a helipad
  // Filled in by lines that follow the create line; ref_object is set for helipads only.
  std::string model, name, ref_object;
};

// One generated mission as the mission reader gives it back.
struct Generated {
  std::string text;
  std::string weather;
  std::vector<MissionObject> objects;
  std::string begin_at;
  // 1 is an arrival and 2 a pick-up. The entries run parallel to arrive_at, so one index serves
  // both.
  std::vector<int> objective_types;
  std::vector<std::string> arrive_at;  // per objective, "" for a pick-up
  std::vector<std::uint64_t> human_flags;
  std::string aircraft;
  std::string description;
};

// HOME must already point at the given directory, since the mission is written below HOME and read
// back from this path. Seeding comes directly before the campaign is made, so a seed always stands
// for the same mission. The checks are EXPECT because ASSERT cannot be used in a function that
// returns a value.
Generated Generate(const kovtest::TempDir &home, unsigned seed) {
  Generated g;
  srand(seed);
  EXPECT_EQ(Create_Campaign(), 1);
  const std::string path = home / ".Kovrane/campaign.mis";
  g.text = kovtest::ReadFile(path);

  KOVParm **list = nullptr;
  int total = 0;
  EXPECT_EQ(
      KOVParmLoadFromFile(path.c_str(), KOVParmFormatMission, &list, &total, -1, nullptr, nullptr),
      0);
  // The order of the list matters: a model, a name or a destination belongs to the object or
  // objective created last before it.
  for (int i = 0; i < total; i++) {
    const KOVParm *p = list[i];
    if (p == nullptr) continue;
    switch (p->type) {
      case KOVParmTypeMissionBeginAt: g.begin_at = p->mission_begin_at.name; break;
      case KOVParmTypeMissionObjectiveNew:
        g.objective_types.push_back(p->mission_objective_new.objective_type);
        // An empty destination is added for each objective at once, so a pick-up keeps its place
        // and the two vectors stay equally long.
        g.arrive_at.emplace_back();
        break;
      case KOVParmTypeMissionObjectiveArriveAt:
        // Relies on an objective line having come first, because it fills the entry added there.
        g.arrive_at.back() = p->mission_objective_arrive_at.name;
        break;
      case KOVParmTypeCreateHuman: g.human_flags.push_back(p->create_human.flags); break;
      case KOVParmTypePlayerModelFile: g.aircraft = p->player_model_file.file; break;
      case KOVParmTypeDescription: g.description = p->description.description; break;
      case KOVParmTypeWeather: g.weather = p->weather.preset_name; break;
      case KOVParmTypeCreateObject:
        g.objects.push_back({p->create_object.object_type, "", "", ""});
        break;
      case KOVParmTypeCreateHelipad:
        g.objects.push_back({-1, "", "", p->create_helipad.ref_object});
        break;
      case KOVParmTypeModelFile:
        // A model line before the first object has nothing to belong to and is passed over.
        if (!g.objects.empty()) g.objects.back().model = p->model_file.file;
        break;
      case KOVParmTypeObjectName:
        if (!g.objects.empty()) g.objects.back().name = p->object_name.name;
        break;
      default: break;
    }
  }
  // The fields of g are strings holding their own copies, so the list can go before g is returned.
  KOVParmDeleteAll(&list, &total);
  return g;
}

// Rules that hold for a single mission are checked inside the loop; what must come up sooner or
// later is gathered in sets and checked after it.
TEST(CampaignMission, StructureOverManySeeds) {
  kovtest::TempDir home("kov-campaign");
  std::filesystem::create_directory(home / ".Kovrane");
  Home set(home.path().c_str());

  // The ship's helipad is not among these, as a mission does not begin there.
  const std::set<std::string> begin_pads = {
      "Los Angeles Airport helipad", "Santa Monica Airport helipad",
      "UCLA Hospital rooftop helipad", "Catalina Airport helipad"};
  const std::set<std::string> rescue_aircraft = {"aircrafts/hh60.3d", "aircrafts/hh65.3d",
                                                 "aircrafts/ka27.3d", "aircrafts/v22.3d"};
  const std::set<std::string> presets = {"Clear",    "Hazy",  "Scattered",     "Cloudy",
                                         "Overcast", "Foggy", "Stormy Sparse", "Stormy Dense"};
  std::set<std::string> weathers;
  std::set<size_t> counts;
  std::set<std::string> landings_only_aircraft;
  bool saw_first_pickup = false;
  for (unsigned seed = 1; seed <= 300; seed++) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    const Generated g = Generate(home, seed);
    EXPECT_EQ(presets.count(g.weather), 1u) << "weather \"" << g.weather << "\"";
    weathers.insert(g.weather);
    // The coast guard ship, with the helipad on its deck that location 5 names.
    int ships = 0;
    // The helipad has to be the very next object after the ship, and has to refer to it by the
    // ship's own object name.
    for (size_t k = 0; k < g.objects.size(); k++) {
      const MissionObject &o = g.objects[k];
      if (o.type != KOVObjTypeVessel) continue;
      ships++;
      EXPECT_EQ(o.model, "vessels/uscg378.3d");
      EXPECT_EQ(o.name, "uscg378_01");
      // Guards the reads of entry k + 1 when the ship is the last object.
      ASSERT_LT(k + 1, g.objects.size());
      EXPECT_EQ(g.objects[k + 1].type, -1);
      EXPECT_EQ(g.objects[k + 1].ref_object, "uscg378_01");
      EXPECT_EQ(g.objects[k + 1].name, "US Coast Guard ship helipad");
    }
    EXPECT_EQ(ships, 1);
    EXPECT_EQ(begin_pads.count(g.begin_at), 1u) << g.begin_at;
    const size_t n = g.objective_types.size();
    // Needed before back() and the index 0 below, which an empty list would not allow.
    ASSERT_GE(n, 3u);
    ASSERT_LE(n, 5u);
    counts.insert(n);
    EXPECT_EQ(g.objective_types.back(), 1) << "the last objective is an arrival";
    // When the first objective is a pick-up its destination is empty, so this holds without saying
    // anything.
    EXPECT_NE(g.arrive_at[0], g.begin_at) << "the first leg leaves the begin helipad";
    size_t pickups = 0;
    for (size_t k = 0; k < n; k++) {
      if (g.objective_types[k] == 2) {
        pickups++;
        continue;
      }
      ASSERT_EQ(g.objective_types[k], 1);
      EXPECT_FALSE(g.arrive_at[k].empty());
      // Only two arrivals in a row are compared. With a pick-up between them, flying back to the
      // same helipad is allowed.
      if (k > 0 && g.objective_types[k - 1] == 1) {
        EXPECT_NE(g.arrive_at[k], g.arrive_at[k - 1]) << "no repeated consecutive destination";
      }
    }
    EXPECT_EQ(g.human_flags.size(), pickups) << "one person per pick-up";
    // A single pick-up is enough to limit the choice to the rescue aircraft.
    if (pickups > 0) {
      EXPECT_EQ(rescue_aircraft.count(g.aircraft), 1u) << g.aircraft;
    } else {
      landings_only_aircraft.insert(g.aircraft);
    }
    if (g.objective_types[0] == 2) {
      saw_first_pickup = true;
      EXPECT_EQ(g.description, "Search the local area for an accident victim.");
    } else {
      EXPECT_EQ(g.description.rfind("Fly to ", 0), 0u);
    }
  }
  EXPECT_EQ(counts, (std::set<size_t>{3, 4, 5}));
  EXPECT_EQ(weathers, presets) << "every preset comes up";
  EXPECT_TRUE(saw_first_pickup);
  // Five or more different models cannot all come from the four rescue aircraft, so the limit does
  // not apply to these missions.
  EXPECT_GT(landings_only_aircraft.size(), 4u) << "landings only may use all eight aircraft";
}

// Replays the random numbers: the test seeds, makes the two draws itself, and Generate then seeds
// again with the same value. A draw added to the generator before these two, or a change of their
// order, shifts the results and fails here.
TEST(CampaignMission, FirstDrawsAreTheBeginAndTheLegCount) {
  kovtest::TempDir home("kov-campaign");
  std::filesystem::create_directory(home / ".Kovrane");
  Home set(home.path().c_str());
  const char *pads[] = {"Los Angeles Airport helipad", "Santa Monica Airport helipad",
                        "UCLA Hospital rooftop helipad", "Catalina Airport helipad"};
  for (unsigned seed : {7u, 42u, 1234u}) {
    srand(seed);
    // Gives 0 to 3 as an index into pads, in the order of locations 1 to 4; a draw of 3 is
    // Catalina Airport.
    const int begin = rand() % 4;
    // The remainder is 0 to 2, so a mission has 3 to 5 legs.
    const size_t legs = rand() % 3 + 3;
    const Generated g = Generate(home, seed);
    EXPECT_EQ(g.begin_at, pads[begin]);
    EXPECT_EQ(g.objective_types.size(), legs);
    EXPECT_EQ(g.text.rfind("name Mission: Patrol\ndescription ", 0), 0u);
  }
}

// A fresh install has no campaign directory: the first campaign makes it,
// readable by the user alone.
TEST(CampaignMission, MakesAMissingCampaignDirectoryPrivate) {
  kovtest::TempDir home("kov-campaign");
  Home set(home.path().c_str());
  // Making the directory is part of a normal run, so it must not print anything.
  testing::internal::CaptureStdout();
  EXPECT_EQ(Create_Campaign(), 1);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  struct stat st = {};
  ASSERT_EQ(stat((home / ".Kovrane").c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  // The mask drops the bits for the file type and leaves the permissions: all for the owner, none
  // for the group and others.
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_FALSE(kovtest::ReadFile(home / ".Kovrane/campaign.mis").empty());
}

TEST(CampaignMission, FailsClearlyWhenTheCampaignDirectoryCannotBeMade) {
  kovtest::TempDir home("kov-campaign");
  Home set(home.path().c_str());
  // The stream is a temporary that closes at the end of this statement, so the file is on disk
  // before the campaign starts. A plain file in the way stops the directory from being made even
  // for root, which permissions would not.
  std::ofstream(home / ".Kovrane") << "a file where the directory should be\n";
  const std::string file = home / ".Kovrane/campaign.mis";
  testing::internal::CaptureStdout();
  EXPECT_EQ(Create_Campaign(), 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Unable to open file " + file + "\n");
  // The paths are built from HOME alone, so they are given even though the directory could not be
  // made.
  EXPECT_EQ(Take(Get_Campaign_Directory()), home / ".Kovrane");
  EXPECT_EQ(Take(Get_Campaign_Filename()), file);
}

// Without HOME there is no path to name in a message, so the failure shows only in the result 0
// and in the null paths.
TEST(CampaignMission, FailsQuietlyWithoutHome) {
  Home unset(nullptr);
  testing::internal::CaptureStdout();
  EXPECT_EQ(Create_Campaign(), 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(Get_Campaign_Filename(), nullptr);
  EXPECT_EQ(Get_Campaign_Directory(), nullptr);
}

}  // namespace
