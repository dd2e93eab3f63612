// The campaign generator: random legs between five fixed locations of the Los
// Angeles scenery, written as a mission file in the campaign directory, which
// is made when missing.
#include "sim/campaign.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "util/path.h"

namespace {

constexpr const char *kCampaignDirName = ".Kovrane";
constexpr const char *kCampaignFileName = "campaign.mis";
constexpr mode_t kCampaignDirMode = S_IRWXU;  // 0700
constexpr int kBeginLocations = 4;  // the ship is never the start
constexpr int kLocations = 5;
constexpr int kLegCountMin = 3;
constexpr int kLegCountSpread = 3;  // 3 to 5 legs
constexpr int kHumanSpread = 1000;
constexpr int kHumanOffset = 500;
constexpr int kCatalina = 4;
constexpr int kFireOffsetX = 200;
constexpr int kFireOffsetY = -100;

// The helipads' object names: the player reads them in messages and the
// mission log, so the scenery names its pads for the player.
const char *const kLocationSymbols[kLocations] = {
    "Los Angeles Airport helipad", "Santa Monica Airport helipad", "UCLA Hospital rooftop helipad",
    "Catalina Airport helipad", "US Coast Guard ship helipad"};
const char *const kLocationNames[kCampaignPickUp] = {"Los Angeles Airport", "Santa Monica Airport",
                                                     "UCLA Hospital",       "Catalina Airport",
                                                     "US Coast Guard ship", "a nearby victim"};
// Five x values, then five y values (metres).
const float kCoordinates[2 * kLocations] = {-5430.0f, -7300.0f, -4920.0f, -4931.0f,  -23758.0f,
                                            35750.0f, 42580.0f, 44800.0f, -25183.0f, 34647.0f};

const char *const kWeatherLines[] = {
    "weather Clear",    "weather Hazy",  "weather Scattered",     "weather Cloudy",
    "weather Overcast", "weather Foggy", "weather Stormy Sparse", "weather Stormy Dense"};
constexpr int kWeatherCount = sizeof(kWeatherLines) / sizeof(kWeatherLines[0]);

// The first kRescueAircraft carry a hoist for pick-ups.
const char *const kAircraftFiles[] = {"hh60.3d",  "hh65.3d", "ka27.3d", "v22.3d",
                                      "as350.3d", "b47.3d",  "s64.3d",  "uh1d.3d"};
constexpr int kAircraftCount = sizeof(kAircraftFiles) / sizeof(kAircraftFiles[0]);
constexpr int kRescueAircraft = 4;

constexpr const char *kShipText =
    "create_object 3\n"
    "model_file vessels/uscg378.3d\n"
    "translation -23758.0 34647.0 0.0\n"
    "rotate 300 0 0\n"
    "object_name uscg378_01\n"
    "create_helipad vehicle 29.0 18.0 3.2 USCG y y y y y uscg378_01 0.0 -58.5 36.0  0.0 0.0 0.0\n"
    "object_name US Coast Guard ship helipad\n"
    "object_map_description Coast Guard helipad\n"
    "range 2200\n";

// Random modulo n: the remainder of one fresh rand() result.
int RandomMod(int n) {
  return rand() % n;
}

char *Copy(const std::string &s) {
  return strdup(s.c_str());
}

// The display name of a location as text ("" for none).
std::string NameOf(int number) {
  char *name = Get_Location_Name(number);
  std::string s = name != nullptr ? name : "";
  free(name);
  return s;
}

std::string SymbolOf(int number) {
  char *symbol = Get_Location_Symbol(number);
  std::string s = symbol != nullptr ? symbol : "";
  free(symbol);
  return s;
}

std::string Position(int x, int y) {
  return std::to_string(x) + " " + std::to_string(y) + " 0.0";
}

// One person to pick up near location at (x, y), and a fire beside people near
// Catalina Airport.
std::string PlaceHuman(int location) {
  float fx = 0.0f, fy = 0.0f;
  Get_Coordinates(location, &fx, &fy);
  const int u = rand();
  const int v = rand();
  const int x = static_cast<int>(fx) + u % kHumanSpread - kHumanOffset;
  const int y = static_cast<int>(fy) + (v & kHumanSpread) - kHumanOffset;

  std::string s = "create_human default need_rescue alert aware";
  if (location == kCampaignShip) s += " in_water";
  s += "\ntranslation " + Position(x, y) + "\nset_human_mesg_enter Thank you for the lift.\n";
  if (location == kCatalina)
    s +=
        "create_fire 10.0 15.0\ntranslation " + Position(x + kFireOffsetX, y + kFireOffsetY) + "\n";
  return s;
}

// Draws the legs: every leg but the last is a pick-up on an odd draw; landings
// never repeat the begin location (first leg) or the landing just before.
void DrawLegs(int begin, int count, int *legs) {
  for (int k = 0; k < count; k++) {
    if (k < count - 1 && rand() % 2 == 1) {
      legs[k] = kCampaignPickUp;
      continue;
    }
    const int previous = k == 0 ? begin : legs[k - 1];
    do {
      legs[k] = RandomMod(kLocations) + 1;
    } while (legs[k] == previous);
  }
}

// Writes a text followed by a line end and frees it; a text that could not be
// made is left out.
void PutText(FILE *fp, char *text) {
  if (text == nullptr) return;
  fprintf(fp, "%s\n", text);
  free(text);
}

}  // namespace

char *Get_Campaign_Directory() {
  const char *home = getenv("HOME");
  if (home == nullptr) return nullptr;
  return Copy(std::string(home) + "/" + kCampaignDirName);
}

char *Get_Campaign_Filename() {
  const char *home = getenv("HOME");
  if (home == nullptr) return nullptr;
  return Copy(std::string(home) + "/" + kCampaignDirName + "/" + kCampaignFileName);
}

FILE *Create_Campaign_File() {
  char *path = Get_Campaign_Filename();
  if (path == nullptr) return nullptr;
  // A fresh install has no campaign directory yet: make it, private to the
  // user. When that fails the open below fails and says so.
  char *dir = Get_Campaign_Directory();
  if (dir != nullptr && !PathExists(dir)) rmkdir(dir, kCampaignDirMode);
  free(dir);
  FILE *fp = fopen(path, "w");
  if (fp == nullptr) printf("Unable to open file %s\n", path);
  free(path);
  return fp;
}

char *Get_Location_Symbol(int number) {
  if (number <= kCampaignNoLeg) return nullptr;
  return strdup(number <= kLocations ? kLocationSymbols[number - 1] : "");
}

char *Get_Location_Name(int number) {
  if (number <= kCampaignNoLeg) return nullptr;
  return strdup(number <= kCampaignPickUp ? kLocationNames[number - 1] : "");
}

int Get_Coordinates(int number, float *x, float *y) {
  if (number < 1 || number > kLocations) return 0;
  if (x != nullptr) *x = kCoordinates[number - 1];
  if (y != nullptr) *y = kCoordinates[kLocations + number - 1];
  return 1;
}

int Create_Campaign_Start_Point() {
  return RandomMod(kBeginLocations) + 1;
}

char *Create_Campaign_Description(int first_leg) {
  std::string s = "name Mission: Patrol\ndescription ";
  if (first_leg == kCampaignPickUp)
    s += "Search the local area for an accident victim.\n";
  else
    s += "Fly to " + NameOf(first_leg) + ".\n";
  return Copy(s);
}

char *Create_Campaign_Weather() {
  return strdup(kWeatherLines[RandomMod(kWeatherCount)]);
}

char *Create_Campaign_Scenery() {
  return strdup("mission_scene_file scenery/los_angeles.scn");
}

char *Place_Campaign_Ship() {
  return strdup(kShipText);
}

char *Create_Campaign_Arrive_Objective(int destination, int next_leg) {
  std::string s =
      "mission_objective_new arrive\n"
      "mission_objective_time_left 0.0\n"
      "mission_objective_arrive_at " +
      SymbolOf(destination) + "\nmission_objective_message_success Welcome!";
  if (next_leg > kCampaignNoLeg) s += " Next head for " + NameOf(next_leg);
  s += "\nmission_objective_message_fail You did not arrive safely.\n";
  return Copy(s);
}

char *Create_Campaign_Pickup_Objective(int next_leg) {
  return Copy(
      "mission_objective_new pick_up\n"
      "mission_objective_time_left 0.0\n"
      "mission_objective_humans_tally 1 1\n"
      "mission_objective_message_success Pick up complete. Head for " +
      NameOf(next_leg) + "\nmission_objective_message_fail You were unable to complete pick-up.\n");
}

char *Place_Campaign_Humans(int begin_location, const int *legs) {
  std::string s = "# Place humans\n";
  int current = begin_location;
  for (int k = 0; legs != nullptr && k < kCampaignLegsMax; k++) {
    if (legs[k] >= 1 && legs[k] <= kLocations)
      current = legs[k];
    else if (legs[k] == kCampaignPickUp)
      s += PlaceHuman(current);
  }
  return Copy(s);
}

char *Create_Campaign_Aircraft(int landings_only) {
  const int n = landings_only ? kAircraftCount : kRescueAircraft;
  return Copy(std::string("player_model_file aircrafts/") + kAircraftFiles[RandomMod(n)]);
}

int Create_Campaign() {
  FILE *fp = Create_Campaign_File();
  if (fp == nullptr) return 0;

  const int begin = RandomMod(kBeginLocations) + 1;
  const int count = RandomMod(kLegCountSpread) + kLegCountMin;
  // One entry past the last leg stays 0: the last leg's "next leg".
  int legs[kCampaignLegsMax + 1] = {};
  DrawLegs(begin, count, legs);

  PutText(fp, Create_Campaign_Description(legs[0]));
  PutText(fp, Create_Campaign_Weather());
  PutText(fp, Create_Campaign_Scenery());
  PutText(fp, Place_Campaign_Ship());
  fprintf(fp, "mission_begin_at %s\n", SymbolOf(begin).c_str());
  bool landings_only = true;
  for (int k = 0; k < count; k++) {
    if (legs[k] == kCampaignPickUp) {
      landings_only = false;
      PutText(fp, Create_Campaign_Pickup_Objective(legs[k + 1]));
    } else {
      PutText(fp, Create_Campaign_Arrive_Objective(legs[k], legs[k + 1]));
    }
  }
  PutText(fp, Place_Campaign_Humans(begin, legs));
  PutText(fp, Create_Campaign_Aircraft(landings_only ? 1 : 0));

  // A file cut short by a failed write is removed and reported, never briefed
  // or flown as a mission.
  const bool written = ferror(fp) == 0;
  if (fclose(fp) == 0 && written) return 1;
  char *path = Get_Campaign_Filename();
  if (path != nullptr) unlink(path);
  free(path);
  return 0;
}
