// The bundled object definition files, scenes and missions: each reads cleanly
// with the program's own readers, uses only known keywords and model names,
// and every file, texture, preset and object it names is there.
#include <dirent.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "data_util.h"
#include "models/mox.h"
#include "sim/campaign.h"
#include "world/object.h"
#include "world/parm.h"

namespace {

using datatest::DataFiles;
using datatest::DataPath;
using datatest::IsFile;
using datatest::Lower;

// Splits at white space and knows no quotes, so a name written with a blank becomes two words. The
// first word stays in the result, so the sizes tested further down count the keyword too:
// "dry_mass 1200" gives 2. A blank line gives an empty vector.
std::vector<std::string> Words(const std::string &line) {
  std::istringstream in(line);
  std::vector<std::string> w;
  for (std::string s; in >> s;) w.push_back(s);
  return w;
}

// An object definition file as the object loader sees it: its keyword lines
// (first word and the words after it) and its standard models by name.
struct ObjectFile {
  // Word 0 is the keyword in the file's own spelling, so lookups lower it first. Comment lines and
  // blank lines are left out, and a keyword that occurs several times keeps one entry per line.
  std::vector<std::vector<std::string>> keywords;
  std::vector<std::string> model_names;   // lower case, file order
  // Kept in the file's own case and compared exactly with texture_selects, unlike the model names,
  // which are lowered.
  std::set<std::string> header_textures;  // names loaded by the header
  std::vector<std::string> header_texture_files;
  std::vector<std::string> texture_selects;  // texture_select names of all models
  std::vector<std::string> heightfields;     // heightfield_load image paths
};

// Reads one object file and sorts its contents into *of. Results are appended, not replaced, so
// each call needs a fresh ObjectFile, or the counts of models and rotors would add up over files.
// False means the file could not be opened or the model reader reported an error; *of is then
// still untouched.
bool LoadObjectFile(const std::string &rel, ObjectFile *of) {
  FILE *fp = FOpen(DataPath(rel).c_str(), "rb");
  if (!fp) return false;
  MOXMHItem **mh = nullptr;
  int total_mh = 0;
  MOXModel **models = nullptr;
  int total_models = 0;
  const int rc =
      MOXLoadModel(nullptr, fp, &mh, &total_mh, &models, &total_models, nullptr, nullptr);
  FClose(fp);
  if (rc != 0) return false;
  for (int i = 0; i < total_mh; i++) {
    if (mh[i] && mh[i]->type == MOXMHTypeTextureLoad) {
      // Name and path are tested separately, so a load entry that has just one of them still hands
      // that one to the tests.
      if (mh[i]->texture_load.name) of->header_textures.insert(mh[i]->texture_load.name);
      if (mh[i]->texture_load.path) of->header_texture_files.push_back(mh[i]->texture_load.path);
    }
  }
  for (int m = 0; m < total_models; m++) {
    const MOXModel *model = models[m];
    if (!model) continue;
    // The keyword lines arrive as raw text inside models of this type. They are split here, and
    // the continue below keeps such a model out of model_names, where its name would be tested
    // against the list of known models.
    if (model->type == MOXModelTypeOtherData) {
      for (int l = 0; l < model->total_other_data_lines; l++) {
        const char *line = model->other_data_line[l];
        if (!line) continue;
        const auto w = Words(line);
        // The empty test has to come first because w[0] does not exist for a blank line. A word
        // read by the stream has at least one character, so w[0][0] is then valid.
        if (w.empty() || w[0][0] == '#') continue;
        of->keywords.push_back(w);
      }
      continue;
    }
    // A model without a name is recorded as an empty string. ModelNames() has no such entry, so
    // the test reports the nameless model instead of passing over it.
    of->model_names.push_back(Lower(model->name ? model->name : ""));
    for (int p = 0; p < model->total_primitives; p++) {
      const MOXMPItem *prim = model->primitive[p];
      if (!prim) continue;
      if (prim->type == MOXMPTypeTextureSelect && prim->texture_select.name)
        of->texture_selects.push_back(prim->texture_select.name);
      if (prim->type == MOXMPTypeHeightfieldLoad && prim->heightfield_load.path)
        of->heightfields.push_back(prim->heightfield_load.path);
    }
  }
  // The results above are std::string copies, so the reader's lists can be released here while *of
  // lives on.
  MOXMHListDeleteAll(&mh, &total_mh);
  MOXModelListDeleteAll(&models, &total_models);
  return true;
}

// Every keyword the object definition loader knows.
const std::set<std::string> &ObjectKeywords() {
  // Entries are in lower case because the test lowers a file's keyword before looking it up.
  // Spellings such as "contact_cylendrical", "propellar_new" and "cannard_new" are the words
  // matched against the data files; respelling one here would make files that use it fail.
  static const std::set<std::string> k = {"texture_base_directory",
                                          "texture_base_dir",
                                          "texture_load",
                                          "desc",
                                          "description",
                                          "type",
                                          "version",
                                          "name",
                                          "range",
                                          "range_far",
                                          "no_depth_test",
                                          "shade_model_smooth",
                                          "shade_model_flat",
                                          "offset_polygons",
                                          "show_night_model_at_dawn",
                                          "show_night_model_at_dusk",
                                          "show_far_day_only",
                                          "crash_flags",
                                          "contact_spherical",
                                          "contact_cylendrical",
                                          "contact_rectangular",
                                          "temperature",
                                          "speed",
                                          "air_brakes",
                                          "helicopter_accelresp",
                                          "helicopter_acceleration_responsiveness",
                                          "airplane_accelresp",
                                          "airplane_acceleration_responsiveness",
                                          "cockpit_offset",
                                          "control_panel",
                                          "belly_height",
                                          "gear_height",
                                          "ground_turning",
                                          "dry_mass",
                                          "fuel",
                                          "crew",
                                          "engine",
                                          "service_ceiling",
                                          "attitude_change_rate",
                                          "attitude_leveling",
                                          "ground_pitch_offset",
                                          "light_new",
                                          "sound_source_new",
                                          "rotor_new",
                                          "propellar_new",
                                          "rotor_blur_color",
                                          "propellar_blur_color",
                                          "rotor_blade_blur_texture",
                                          "air_brake_new",
                                          "landing_gear_new",
                                          "aileron_left_new",
                                          "aileron_right_new",
                                          "rudder_top_new",
                                          "rudder_bottom_new",
                                          "elevator_new",
                                          "cannard_new",
                                          "aileron_elevator_left_new",
                                          "aileron_elevator_right_new",
                                          "flap_new",
                                          "fueltank_new",
                                          "fuel_tank_new",
                                          "rescue_door_new",
                                          "hoist",
                                          "ground_elevation"};
  return k;
}

const std::set<std::string> &ModelNames() {
  // Compared with model_names, which LoadObjectFile has already lowered, so a new entry must be in
  // lower case to match at all.
  static const std::set<std::string> k = {"standard",
                                          "standard_far",
                                          "standard_dawn",
                                          "standard_dusk",
                                          "standard_night",
                                          "shadow",
                                          "cockpit",
                                          "rotor",
                                          "propellar",
                                          "aileron_left",
                                          "aileron_right",
                                          "rudder_top",
                                          "rudder_bottom",
                                          "elevator",
                                          "cannard",
                                          "aileron_elevator_left",
                                          "aileron_elevator_right",
                                          "flap",
                                          "air_brake",
                                          "landing_gear",
                                          "door",
                                          "fueltank",
                                          "fuel_tank"};
  return k;
}

// Gathers the files for the checks that hold for any kind of object. The two scenery directories
// are named one by one, so the objects of a further scene directory beside them are checked once
// it is added here.
std::vector<std::string> AllObjectFiles() {
  std::vector<std::string> files = DataFiles("aircrafts", ".3d");
  for (const auto &f : DataFiles("vessels", ".3d")) files.push_back(f);
  for (const char *dir : {"scenery/los_angeles", "scenery/mountain_valley"})
    for (const auto &f : DataFiles(dir, ".3d")) files.push_back(f);
  return files;
}

// Gives the first line with this keyword, the keyword itself at index 0, so the third value of a
// "fuel" line is at [3]. The keyword must be passed in lower case. Without such a line the result
// is empty, which callers see as size 0. The reference points into of, or to the static empty
// vector, so it must not outlive of. Keywords that repeat, such as sound_source_new, need a loop
// over of.keywords instead.
const std::vector<std::string> &Values(const ObjectFile &of, const std::string &keyword) {
  static const std::vector<std::string> none;
  for (const auto &w : of.keywords)
    if (Lower(w[0]) == keyword) return w;
  return none;
}

// The names are written out here rather than taken from the campaign code, so a craft added to the
// campaign has to be added to this list too.
TEST(ObjectFiles, EveryCampaignObjectFileExists) {
  for (const char *f : {"aircrafts/hh60.3d", "aircrafts/hh65.3d", "aircrafts/ka27.3d",
                        "aircrafts/v22.3d", "aircrafts/as350.3d", "aircrafts/b47.3d",
                        "aircrafts/s64.3d", "aircrafts/uh1d.3d", "vessels/uscg378.3d"})
    EXPECT_TRUE(IsFile(DataPath(f))) << f;
}

// Known keywords and model names only, a standard model, and every texture,
// sound and heightfield the file names present.
TEST(ObjectFiles, ReadCleanlyAndNameOnlyFilesThatExist) {
  // A texture_select may name a texture of the shared list or one the object's own header loads;
  // the check below accepts either, with exact case.
  const std::set<std::string> global_textures = datatest::TextureNames();
  const auto files = AllObjectFiles();
  // Without a lower bound, an empty directory listing would skip the loop and the test would pass
  // with nothing checked.
  ASSERT_GE(files.size(), 12u);
  for (const auto &rel : files) {
    SCOPED_TRACE(rel);
    ObjectFile of;
    ASSERT_TRUE(LoadObjectFile(rel, &of));
    for (const auto &w : of.keywords) EXPECT_TRUE(ObjectKeywords().count(Lower(w[0]))) << w[0];
    for (const auto &m : of.model_names) EXPECT_TRUE(ModelNames().count(m)) << m;
    // Counts rather than looks for the name, so a second "standard" model fails just as a missing
    // one does.
    EXPECT_EQ(std::count(of.model_names.begin(), of.model_names.end(), "standard"), 1);
    for (const auto &t : of.texture_selects)
      EXPECT_TRUE(global_textures.count(t) || of.header_textures.count(t)) << t;
    for (const auto &f : of.header_texture_files) EXPECT_TRUE(IsFile(DataPath(f))) << f;
    for (const auto &f : of.heightfields) EXPECT_TRUE(IsFile(DataPath(f))) << f;
    for (const auto &w : of.keywords) {
      if (Lower(w[0]) != "sound_source_new") continue;
      // name, range, far range, offset x y z, cutoff, direction h p b, rate, near file, far file
      ASSERT_EQ(w.size(), 14u) << w[1];
      // Counting the keyword as 0, the name is at 1, the offset at 4 to 6, the direction at 8 to
      // 10 and the rate at 11, which puts the two files at 12 and 13. The size check before this
      // ends the test on a shorter line, so neither index runs past the end.
      EXPECT_TRUE(IsFile(DataPath(w[12]))) << w[12];
      EXPECT_TRUE(IsFile(DataPath(w[13]))) << w[13];
    }
  }
}

// A helicopter must be able to lift its full load: engine power above the
// weight of dry mass, full fuel and a full cabin of 80 kg passengers.
TEST(Aircraft, HaveEveryModelSoundsAndPowerToClimb) {
  const auto files = DataFiles("aircrafts", ".3d");
  // An exact count, so adding or removing an aircraft file means changing this number as well.
  ASSERT_EQ(files.size(), 8u);
  for (const auto &rel : files) {
    SCOPED_TRACE(rel);
    ObjectFile of;
    ASSERT_TRUE(LoadObjectFile(rel, &of));
    for (const char *m : {"standard", "standard_far", "shadow", "cockpit", "landing_gear"})
      EXPECT_TRUE(std::count(of.model_names.begin(), of.model_names.end(), m)) << m;
    // Counts lines so that the number of models can be compared, not just their presence: two
    // rotor_new lines are satisfied by two "rotor" models or by one "rotor" and one "propellar".
    // Lines of propellar_new are not counted here.
    const auto rotors =
        std::count_if(of.keywords.begin(), of.keywords.end(),
                      [](const std::vector<std::string> &w) { return Lower(w[0]) == "rotor_new"; });
    // Each rotor has its model, under either of the two names a rotor takes.
    EXPECT_EQ(rotors, std::count(of.model_names.begin(), of.model_names.end(), "rotor") +
                          std::count(of.model_names.begin(), of.model_names.end(), "propellar"));
    // Holds the names of the sound sources in exact case. Repeated names merge, and names beyond
    // the eight asked for below are allowed.
    std::set<std::string> sounds;
    for (const auto &w : of.keywords)
      if (Lower(w[0]) == "sound_source_new") sounds.insert(w[1]);
    for (const char *s : {"engine_inside", "engine_outside", "stall", "overspeed", "engine_start",
                          "engine_shutdown", "gear_up", "gear_down"})
      EXPECT_TRUE(sounds.count(s)) << s;
    // A missing keyword comes back as an empty vector, so the four size assertions below also
    // prove that the lines exist before any value is indexed.
    const auto &dry = Values(of, "dry_mass");
    const auto &fuel = Values(of, "fuel");
    const auto &crew = Values(of, "crew");
    const auto &engine = Values(of, "engine");
    ASSERT_EQ(dry.size(), 2u);
    ASSERT_EQ(fuel.size(), 4u);
    ASSERT_EQ(crew.size(), 4u);
    ASSERT_EQ(engine.size(), 5u);
    // The last values of the fuel and crew lines stand for the full tank and the full cabin. With
    // a dry mass of 1000, a fuel value of 500 and a crew value of 4, the load is 1000 + 500 + 320
    // = 1820, and the engine value must be above 9.8 * 1820 = 17836. An engine value that is no
    // number reads as 0 and fails.
    const double load = atof(dry[1].c_str()) + atof(fuel[3].c_str()) + 80.0 * atof(crew[3].c_str());
    EXPECT_GT(atof(engine[3].c_str()), 9.8 * load);
    EXPECT_FALSE(Values(of, "contact_cylendrical").empty());
    EXPECT_FALSE(Values(of, "landing_gear_new").empty());
  }
}

TEST(Aircraft, CockpitPanelDirectoriesHoldTheirFiles) {
  // The panel is optional, so aircraft without one are skipped below. The count makes sure at the
  // end that at least one was really looked at.
  int panels = 0;
  for (const auto &rel : DataFiles("aircrafts", ".3d")) {
    ObjectFile of;
    ASSERT_TRUE(LoadObjectFile(rel, &of));
    const auto &w = Values(of, "control_panel");
    if (w.empty()) continue;
    panels++;
    // The keyword and nine values, of which the last is the panel's directory, relative to the
    // data directory.
    ASSERT_EQ(w.size(), 10u) << rel;
    const std::string dir = w[9];
    EXPECT_TRUE(IsFile(DataPath(dir + "/instruments.ini"))) << dir;
    EXPECT_TRUE(IsFile(DataPath(dir + "/control_panel.tex"))) << dir;
    FILE *fp = FOpen(DataPath(dir + "/instruments.ini").c_str(), "rb");
    ASSERT_NE(fp, nullptr);
    char *buf = nullptr;
    // Each call gets the previous buf back and returns the next key, or null at the end of the
    // file, which ends the loop. This code frees the values it reads, not buf.
    while ((buf = FSeekNextParm(fp, buf, '#', '=')) != nullptr) {
      const std::string n = Lower(buf);
      EXPECT_TRUE(n == "version" || n == "instrumentnew" || n == "position" || n == "size" ||
                  n == "configurationfile")
          << n;
      // Read for each key, even where just the key is checked, because reading the value also
      // moves the file past it; otherwise the next search would start in the middle of the line.
      char *v = FGetString(fp);
      if (n == "configurationfile") {
        // Configuration files are named relative to the panel's directory, not to the data
        // directory.
        EXPECT_TRUE(IsFile(DataPath(dir + "/" + v))) << v;
      }
      free(v);
    }
    FClose(fp);
  }
  EXPECT_GE(panels, 1);
}

// A scene or mission file read by the parameter reader with its warnings
// captured.
struct ParmFile {
  // Owned by this struct and released by its destructor. A copy would release the same list twice,
  // so a ParmFile is handed on by pointer or reference.
  KOVParm **list = nullptr;
  int total = 0;
  std::string warnings;
  ~ParmFile() { KOVParmDeleteAll(&list, &total); }
};

// Returns void because ASSERT_EQ needs that. A failed assertion leaves just this function, and the
// calling test goes on with whatever the list holds.
void LoadParms(const std::string &rel, int format, ParmFile *pf) {
  testing::internal::CaptureStderr();
  const int rc = KOVParmLoadFromFile(DataPath(rel).c_str(), format, &pf->list, &pf->total, -1,
                                     nullptr, nullptr);
  // The capture is closed before the result is asserted, since a failing assertion returns at once
  // and would leave standard error captured for the tests that follow.
  pf->warnings = testing::internal::GetCapturedStderr();
  ASSERT_EQ(rc, 0);
}

// Collects the values of the "presetadd" keys in lower case, so callers must lower a name before
// looking it up.
std::set<std::string> PresetNames(const char *file) {
  std::set<std::string> names;
  FILE *fp = FOpen(DataPath(file).c_str(), "rb");
  char *buf = nullptr;
  while ((buf = FSeekNextParm(fp, buf, '#', '=')) != nullptr) {
    if (Lower(buf) == "presetadd") {
      char *v = FGetString(fp);
      names.insert(Lower(v ? v : ""));
      free(v);
    } else {
      // Drops the unwanted value with the rest of its line, so that the search does not take part
      // of it for a key.
      FSeekNextLine(fp);
    }
  }
  FClose(fp);
  return names;
}

// A helipad a scene or mission makes: its flags, object name and map
// description.
struct Pad {
  // Bits of the KOVHelipadFlag kind, tested with a mask.
  std::uint64_t flags = 0;
  std::string name, description;
};

// What a scene or mission names: object names, model files, texture names,
// and its helipads.
struct Named {
  // Copies of the strings, so a Named stays valid after its ParmFile is gone. Equal object names
  // merge in the set; the vectors keep repeats.
  std::set<std::string> objects;
  std::vector<std::string> files;
  std::vector<std::string> textures;
  std::vector<std::string> humans;
  std::vector<Pad> pads;
  int locations = 0;
};

// Walks the parameters in file order, because a name or description line belongs to the object
// created last before it. For a helipad, a name "Ocean Pier", a human and a name "Ann Lee", the
// pad keeps "Ocean Pier", while both names go into objects.
Named Collect(const ParmFile &pf) {
  Named n;
  bool at_pad = false;  // the latest object made is the last of n.pads
  for (int i = 0; i < pf.total; i++) {
    const KOVParm *p = pf.list[i];
    if (!p) continue;
    // Relies on the create types lying between these two in the enumeration. A create type outside
    // the range would leave at_pad set, and the next object's name would overwrite the pad's. This
    // must run before the switch: at_pad then turns true in the same pass that appends the pad, so
    // pads.back() exists wherever it is used.
    if (p->type >= KOVParmTypeCreateObject && p->type <= KOVParmTypeCreatePremodeled)
      at_pad = p->type == KOVParmTypeCreateHelipad;
    switch (p->type) {
      case KOVParmTypeCreateHelipad: n.pads.push_back({p->create_helipad.flags, "", ""}); break;
      case KOVParmTypeObjectMapDescription:
        if (at_pad) n.pads.back().description = p->object_map_description.description;
        break;
      case KOVParmTypeObjectName:
        n.objects.insert(p->object_name.name);
        if (at_pad) n.pads.back().name = p->object_name.name;
        break;
      case KOVParmTypeModelFile: n.files.push_back(p->model_file.file); break;
      case KOVParmTypeSceneGroundTile: n.textures.push_back(p->scene_ground_tile.texture); break;
      case KOVParmTypeCreateHuman: n.humans.push_back(p->create_human.preset_name); break;
      case KOVParmTypeRegisterLocation: n.locations++; break;
      case KOVParmTypeCreatePremodeled: {
        // With six arguments, args[4] and args[5] are taken as textures; with four or fewer, none
        // is.
        const std::string style = Lower(p->create_premodeled.style);
        // Texture words follow the four sizes of buildings and control towers.
        if (style == "building" || style == "control_tower")
          for (int a = 4; a < p->create_premodeled.arg_count; a++)
            n.textures.push_back(p->create_premodeled.args[a]);
        break;
      }
      default: break;
    }
  }
  return n;
}

TEST(Scenes, ReadWithoutWarningsAndNameOnlyWhatExists) {
  const auto scenes = DataFiles("scenery", ".scn");
  ASSERT_GE(scenes.size(), 2u);
  const std::set<std::string> textures = datatest::TextureNames();
  const std::set<std::string> humans = PresetNames("human.ini");
  for (const auto &rel : scenes) {
    SCOPED_TRACE(rel);
    ParmFile pf;
    LoadParms(rel, KOVParmFormatScene, &pf);
    EXPECT_EQ(pf.warnings, "");
    const Named n = Collect(pf);
    EXPECT_GE(n.locations, 3);
    for (const auto &f : n.files) EXPECT_TRUE(IsFile(DataPath(f))) << f;
    for (const auto &t : n.textures) EXPECT_TRUE(textures.count(t)) << t;
    for (const auto &h : n.humans) EXPECT_TRUE(humans.count(Lower(h))) << h;
  }
}

TEST(Scenes, LosAngelesHoldsTheCampaignHelipads) {
  ParmFile pf;
  LoadParms("scenery/los_angeles.scn", KOVParmFormatScene, &pf);
  const Named n = Collect(pf);
  // Stops short of kCampaignShip, so the ship is not looked for among the objects of the scene
  // file.
  for (int location = 1; location < kCampaignShip; location++) {
    char *pad = Get_Location_Symbol(location);
    // Checked before use because the set lookup builds a std::string from the pointer, which must
    // not be null. The caller owns the string and frees it.
    ASSERT_NE(pad, nullptr);
    EXPECT_TRUE(n.objects.count(pad)) << pad;
    free(pad);
  }
}

// A crashed aircraft starts again at the nearest restart point: every scene
// has some, at its airports and hospitals.
TEST(Scenes, AirportAndHospitalPadsAreRestartPoints) {
  for (const auto &rel : DataFiles("scenery", ".scn")) {
    SCOPED_TRACE(rel);
    ParmFile pf;
    LoadParms(rel, KOVParmFormatScene, &pf);
    int restart_points = 0;
    // The loop refers to a member of the returned temporary, which keeps the whole Named alive
    // until the loop ends.
    for (const Pad &pad : Collect(pf).pads) {
      const bool restarts = (pad.flags & KOVHelipadFlagRestartPoint) != 0;
      restart_points += restarts ? 1 : 0;
      const bool serviced = pad.description.find("Airport") != std::string::npos ||
                            pad.description.find("Hospital") != std::string::npos;
      // Works in both directions: an airport or hospital pad without the flag fails, and so does a
      // flagged pad whose description has neither word. The words are matched with their capital
      // letter.
      EXPECT_EQ(restarts, serviced) << pad.description;
    }
    EXPECT_GE(restart_points, 1);
  }
}

// Names the player reads: the begin and arrive-at places of missions (the
// log's "took off at", the messages' "enroute to") and the helipads that can
// be such places, in the files and in the campaign generator.
bool Readable(const std::string &name) {
  // "Ocean Pier" passes; "ocean pier", "Ocean_Pier" and "Pier" do not. The empty test guards
  // name[0], and the cast is needed because isupper is undefined for negative char values.
  return !name.empty() && isupper(static_cast<unsigned char>(name[0])) &&
         name.find('_') == std::string::npos && name.find(' ') != std::string::npos;
}

TEST(Names, PlacesThePlayerReadsAreWrittenForThePlayer) {
  std::vector<std::string> files = DataFiles("scenery", ".scn");
  for (const auto &rel : DataFiles("missions", ".mis")) files.push_back(rel);
  for (const auto &rel : files) {
    SCOPED_TRACE(rel);
    // True when the path starts with "scenery/". The list mixes both kinds of file, and the reader
    // has to be told which format to expect.
    const bool scene = rel.rfind("scenery/", 0) == 0;
    ParmFile pf;
    LoadParms(rel, scene ? KOVParmFormatScene : KOVParmFormatMission, &pf);
    for (const Pad &pad : Collect(pf).pads) EXPECT_TRUE(Readable(pad.name)) << pad.name;
    for (int i = 0; i < pf.total; i++) {
      const KOVParm *p = pf.list[i];
      if (p != nullptr && p->type == KOVParmTypeMissionBeginAt)
        EXPECT_TRUE(Readable(p->mission_begin_at.name)) << p->mission_begin_at.name;
      if (p != nullptr && p->type == KOVParmTypeMissionObjectiveArriveAt)
        EXPECT_TRUE(Readable(p->mission_objective_arrive_at.name))
            << p->mission_objective_arrive_at.name;
    }
  }
  // Includes kCampaignShip, unlike the helipad test of the scene, because the player reads the
  // ship's name as well.
  for (int location = 1; location <= kCampaignShip; location++) {
    char *pad = Get_Location_Symbol(location);
    ASSERT_NE(pad, nullptr);
    EXPECT_TRUE(Readable(pad)) << pad;
    free(pad);
  }
}

TEST(Missions, NameScenesAircraftWeatherAndPlacesThatExist) {
  const auto missions = DataFiles("missions", ".mis");
  ASSERT_GE(missions.size(), 1u);
  const std::set<std::string> weather = PresetNames("weather.ini");
  const std::set<std::string> humans = PresetNames("human.ini");
  for (const auto &rel : missions) {
    SCOPED_TRACE(rel);
    ParmFile pf;
    LoadParms(rel, KOVParmFormatMission, &pf);
    EXPECT_EQ(pf.warnings, "");
    std::string scene;
    // Gathered first and checked after the loop, since the scene they may belong to is known for
    // certain only when the whole mission has been read.
    std::vector<std::string> places;
    int objectives = 0;
    for (int i = 0; i < pf.total; i++) {
      const KOVParm *p = pf.list[i];
      if (!p) continue;
      if (p->type == KOVParmTypeMissionSceneFile) scene = p->mission_scene_file.file;
      if (p->type == KOVParmTypePlayerModelFile) {
        EXPECT_TRUE(IsFile(DataPath(p->player_model_file.file)));
      }
      if (p->type == KOVParmTypeWeather) {
        EXPECT_TRUE(weather.count(Lower(p->weather.preset_name)));
      }
      if (p->type == KOVParmTypeCreateHuman) {
        EXPECT_TRUE(humans.count(Lower(p->create_human.preset_name)));
      }
      if (p->type == KOVParmTypeMissionBeginAt) places.push_back(p->mission_begin_at.name);
      if (p->type == KOVParmTypeMissionObjectiveArriveAt)
        places.push_back(p->mission_objective_arrive_at.name);
      if (p->type == KOVParmTypeMissionObjectiveNew) {
        objectives++;
        EXPECT_GT(p->mission_objective_new.objective_type, 0);
      }
    }
    EXPECT_GE(objectives, 1);
    ASSERT_TRUE(IsFile(DataPath(scene))) << scene;
    ParmFile sf;
    LoadParms(scene, KOVParmFormatScene, &sf);
    const Named n = Collect(sf);
    // A place is an object of the scene or one the mission makes itself.
    const Named own = Collect(pf);
    // Compared in exact case, so a place that differs from its object's name just in capitals
    // fails here.
    for (const auto &place : places)
      EXPECT_TRUE(n.objects.count(place) || own.objects.count(place)) << place;
  }
}

}  // namespace
