// Weather presets ("weather.ini") and their application to a scene.
#include "world/weather.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <string>

#include "sfm/sfm.h"
#include "sim/update.h"
#include "tests/support/glx_context.h"
#include "tests/support/world_fixture.h"

namespace {

using objtest::TempFile;
using objtest::WithPath;
using objtest::World;

// Owns one preset list for the length of a test and shuts it down even when a failed ASSERT
// returns early. Use it in place and don't copy it, since both copies would shut the same list
// down.
struct Presets {
  Presets() : p(KOVWeatherPresetsInit(nullptr)) {}
  ~Presets() { KOVWeatherPresetsShutdown(p); }
  KOVWeatherPresets *p;
};

// Loads text; the captured standard error with the path written as %P.
std::string Load(KOVWeatherPresets *p, const std::string &text, int *result = nullptr) {
  // The file must outlive the loop below, which still needs its path.
  TempFile f(text);
  testing::internal::CaptureStderr();
  const int r = KOVWeatherLoadFromFile(p, f.path());
  std::string err = testing::internal::GetCapturedStderr();
  if (result != nullptr) *result = r;
  // Each pass replaces one occurrence. The loop ends because %P does not itself contain the path,
  // and expected messages can then be written without knowing the temporary name.
  for (size_t at; (at = err.find(f.path())) != std::string::npos;) {
    err.replace(at, strlen(f.path()), "%P");
  }
  return err;
}

// Compares as many numbers as want holds, so got must have at least that many.
void ExpectColor(const float *got, std::initializer_list<float> want, const char *what) {
  int i = 0;
  for (float v : want) EXPECT_FLOAT_EQ(got[i++], v) << what;
}

TEST(WeatherPresetsFile, KeysBeforeAnyPresetAreDropped) {
  Presets p;
  // Starts at -1 so that the 0 checked below can only come from the load.
  int result = -1;
  // Known keys with no preset to hold them are dropped without a warning, and the load still
  // succeeds.
  EXPECT_EQ(Load(p.p, "Version = 2 3\nColorSun = 1 0 0 1\nCloudLayerAdd\nCloudBBAdd\n", &result),
            "");
  EXPECT_EQ(result, 0);
  EXPECT_EQ(p.p->total_entries, 0);
}

TEST(WeatherPresetsFile, ColoursAndCoefficients) {
  Presets p;
  // The lines also vary the spelling the reader accepts: a key in lower case, commas between
  // numbers, and both Coeff and Coefficient. ColorSun comes before ColorSunHigh because it sets
  // both the low and high colour, and the later line then replaces only the high one.
  EXPECT_EQ(Load(p.p,
                 "PresetAdd = Storm Front\n"
                 "ColorSkyNominal = 0.1 0.2 0.3 0.4\n"
                 "colorskybrighten = 0.5, 0.5, 0.5, 1\n"
                 "ColorSkyDarken = 0.25\n"
                 "ColorStar = 0.9 0.8 0.7 0.6\n"
                 "ColorSun = 1 1 0 1\n"
                 "ColorSunHigh = 1 1 1 1\n"
                 "ColorMoonLow = 0.3 0.3 0.3 1\n"
                 "ColorMoonHigh = 0.6 0.6 0.6 1\n"
                 "AtmosphereDistanceCoeff = 0.7\n"
                 "AtmosphereDensityCoefficient = 0.45\n"
                 "RainDensityCoeff = 0.8\n"),
            "");
  ASSERT_EQ(p.p->total_entries, 1);
  const KOVWeatherEntry *e = p.p->entries[0];
  EXPECT_STREQ(e->name, "Storm Front");
  ExpectColor(e->sky_nominal, {0.1f, 0.2f, 0.3f, 0.4f}, "sky nominal");
  ExpectColor(e->sky_brighten, {0.5f, 0.5f, 0.5f, 1}, "sky brighten");
  ExpectColor(e->sky_darken, {0.25f, 0, 0, 0}, "sky darken (missing numbers read 0)");
  ExpectColor(e->star_low, {0.9f, 0.8f, 0.7f, 0.6f}, "ColorStar sets star low");
  ExpectColor(e->star_high, {0.9f, 0.8f, 0.7f, 0.6f}, "ColorStar sets star high");
  ExpectColor(e->sun_low, {1, 1, 0, 1}, "sun low");
  ExpectColor(e->sun_high, {1, 1, 1, 1}, "a later ColorSunHigh replaces sun high");
  ExpectColor(e->moon_low, {0.3f, 0.3f, 0.3f, 1}, "moon low");
  ExpectColor(e->moon_high, {0.6f, 0.6f, 0.6f, 1}, "moon high");
  EXPECT_FLOAT_EQ(e->atmosphere_dist_coeff, 0.7f);
  EXPECT_FLOAT_EQ(e->atmosphere_dens_coeff, 0.45f);
  EXPECT_FLOAT_EQ(e->rain_dens_coeff, 0.8f);
}

// What the first layer and billboard set of a preset hold.
struct CloudValues {
  int layer_w, layer_h;
  // Both are in metres, although the file gives the altitude in feet.
  float range, altitude;
  const char *layer_tex;
  int bb_w, bb_h;
  float bb_width, bb_height;
  // Shortest and longest wait between strikes, in milliseconds.
  long lmin, lmax;
};

void ExpectCloud(const KOVCloudLayer *l, const KOVCloudBB *b, const CloudValues &v) {
  EXPECT_EQ(l->tile_width, v.layer_w);
  EXPECT_EQ(l->tile_height, v.layer_h);
  EXPECT_FLOAT_EQ(l->range, v.range);
  // The altitude has gone through a conversion from feet, so it is compared within a millimetre
  // rather than to the last float digits.
  EXPECT_NEAR(l->z, v.altitude, 1e-3);
  if (v.layer_tex == nullptr) {
    EXPECT_EQ(l->tex_name, nullptr);
  } else {
    EXPECT_STREQ(l->tex_name, v.layer_tex);
  }
  // A preset only describes its layers. Tile models are made when the preset is applied to a
  // scene, so reading a file needs no GL context.
  EXPECT_EQ(l->tile_model, nullptr);
  EXPECT_EQ(b->tile_width, v.bb_w);
  EXPECT_EQ(b->tile_height, v.bb_h);
  EXPECT_FLOAT_EQ(b->width, v.bb_width);
  EXPECT_FLOAT_EQ(b->height, v.bb_height);
  EXPECT_EQ(b->lightning_min_int, v.lmin);
  EXPECT_EQ(b->lightning_max_int, v.lmax);
}

// One cloud definition file and the first layer / billboard set it makes.
struct CloudCase {
  const char *name;
  const char *text;
  // Values the lines don't set are expected to be 0, which shows that the minimum of 100 is
  // applied to a line that is read and not to a layer left alone. A size of 1e30 ends at INT_MAX
  // and one of -1e30 at 100, while 10000 feet become 3048.0059 m.
  CloudValues v;
};

// clang-format off
const CloudCase kCloudCases[] = {
    // name, lines,
    //   layer width, height, range, altitude, texture,
    //   billboard width, height, real width, height, lightning min, max
    {"sizes below 100 become 100", "CloudLayerSize = 50 2000\nCloudBBSize = 1 2 3 4\n",
     100, 2000, 0, 0, nullptr,
     100, 100, 100, 100, 0, 0},
    {"a range of 100 stays 100", "CloudLayerRange = 100\n",
     0, 0, 100, 0, nullptr,
     0, 0, 0, 0, 0, 0},
    {"a range of 150 stays 150", "CloudLayerRange = 150\n",
     0, 0, 150, 0, nullptr,
     0, 0, 0, 0, 0, 0},
    {"a range below 100 becomes 100", "CloudLayerRange = -5\n",
     0, 0, 100, 0, nullptr,
     0, 0, 0, 0, 0, 0},
    {"sizes are truncated to whole numbers",
     "CloudLayerSize = 250.9 399.5\nCloudBBSize = 150.7 250.2 300.5 400.25\n",
     250, 399, 0, 0, nullptr,
     150, 250, 300.5f, 400.25f, 0, 0},
    {"huge sizes are held to the int range", "CloudLayerSize = 1e30 -1e30\n",
     INT_MAX, 100, 0, 0, nullptr,
     0, 0, 0, 0, 0, 0},
    {"the altitude is read in feet", "CloudLayerAltitude = 10000\n",
     0, 0, 0, 3048.0059f, nullptr,
     0, 0, 0, 0, 0, 0},
    {"a later texture replaces an earlier one",
     "CloudLayerTexture = cloud_a\nCloudLayerTexture = cloud_b\n",
     0, 0, 0, 0, "cloud_b",
     0, 0, 0, 0, 0, 0},
    {"lightning intervals are whole milliseconds", "CloudBBLighteningInterval = 1500.7 3000\n",
     0, 0, 0, 0, nullptr,
     0, 0, 0, 0, 1500, 3000},
    {"the short lightning key", "CloudBBLighteningInt = 10 20\n",
     0, 0, 0, 0, nullptr,
     0, 0, 0, 0, 10, 20},
};
// clang-format on

// Loads text holding one preset with one cloud layer and one billboard set;
// the warnings. The layer and the set are null unless the file made exactly
// those.
std::string LoadOneCloud(KOVWeatherPresets *p, const std::string &text, const KOVCloudLayer **l,
                         const KOVCloudBB **b) {
  const std::string err = Load(p, text);
  *l = nullptr;
  *b = nullptr;
  // Both pointers are still null here, so callers must check them before use. They point into p
  // and last only as long as it does.
  if (p->total_entries != 1) return err;
  const KOVWeatherEntry *e = p->entries[0];
  if (e->total_cloud_layers == 1) *l = e->cloud_layers[0];
  if (e->total_cloud_bbs == 1) *b = e->cloud_bbs[0];
  return err;
}

TEST(WeatherPresetsFile, CloudDefinitionsClampAndConvert) {
  for (const CloudCase &c : kCloudCases) {
    SCOPED_TRACE(c.name);
    Presets p;
    const KOVCloudLayer *l;
    const KOVCloudBB *b;
    // The layer and the set are added ahead of the case's lines, because size, range and interval
    // lines act on the ones added last.
    EXPECT_EQ(LoadOneCloud(p.p, std::string("PresetAdd = a\nCloudLayerAdd\nCloudBBAdd\n") + c.text,
                           &l, &b),
              "");
    // ASSERT and not EXPECT, as ExpectCloud reads through both pointers.
    ASSERT_NE(l, nullptr);
    ASSERT_NE(b, nullptr);
    ExpectCloud(l, b, c.v);
  }
}

// Every case starts from this layer and billboard set.
const char *const kSquall =
    "PresetAdd = Squall\nCloudLayerAdd\nCloudLayerSize = 300 400\nCloudLayerRange = 5000\n"
    "CloudLayerAltitude = 1000\nCloudBBAdd\nCloudBBSize = 500 500 200 200\n"
    "CloudBBLighteningInterval = 1000 2000\n";

// 1000 feet in metres, at the same ratio that makes 10000 feet 3048.0059 m.
constexpr float kSquallAltitude = 304.8006f;
// clang-format off
constexpr CloudValues kSquallAsWritten = {300, 400, 5000, kSquallAltitude, nullptr,
                                          500, 500, 200, 200, 1000, 2000};
// clang-format on

// Loads kSquall and the case's lines; the warnings, and the values checked.
void ExpectSquall(const std::string &lines, const std::string &err, const CloudValues &v) {
  Presets p;
  const KOVCloudLayer *l;
  const KOVCloudBB *b;
  // The case's lines follow kSquall, so an accepted line replaces a value set there, and a refused
  // one leaves that value to be found by ExpectCloud.
  EXPECT_EQ(LoadOneCloud(p.p, kSquall + lines, &l, &b), err);
  ASSERT_NE(l, nullptr);
  ASSERT_NE(b, nullptr);
  ExpectCloud(l, b, v);
}

// A value that is not a number, or too large for the float it is kept in,
// cannot be drawn or timed: its line is refused with a warning naming the key,
// and the layer and the set keep what they had.
TEST(WeatherPresetsFile, NonFiniteCloudValuesAreRefused) {
  const struct {
    // The shown text is the number as the warning prints it, so 1e300 in the file appears as
    // 1e+300.
    const char *name, *key, *values, *shown;
  } cases[] = {
      {"a tile size of inf", "CloudLayerSize", "inf 200", "inf"},
      {"a tile size of nan", "CloudLayerSize", "200 nan", "nan"},
      {"a range of inf", "CloudLayerRange", "inf", "inf"},
      {"a range of -inf", "CloudLayerRange", "-inf", "-inf"},
      {"an altitude of nan", "CloudLayerAltitude", "nan", "nan"},
      {"a billboard size of inf", "CloudBBSize", "900 900 inf 100", "inf"},
      {"a lightning minimum of inf", "CloudBBLighteningInterval", "inf 30000", "inf"},
      {"a range no float holds", "CloudLayerRange", "1e300", "1e+300"},
      {"an altitude no float holds", "CloudLayerAltitude", "-1e300", "-1e+300"},
      {"a billboard height no float holds", "CloudBBSize", "900 900 100 1e39", "1e+39"},
      {"a billboard offset no float holds", "CloudBBOffset", "0 0 1e300", "1e+300"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    // One bad number refuses its whole line: in "900 900 inf 100" the good tile sizes of 900 are
    // dropped too, and the set keeps 500. Values such as 1e39 are finite as a double but exceed
    // the largest float, about 3.4e38, so they are refused in the same way.
    ExpectSquall(std::string(c.key) + " = " + c.values + "\n",
                 std::string("%P: ") + c.key + ": Warning: value `" + c.shown +
                     "' is not a finite number of at most 3.40282e+38; the line is ignored.\n",
                 kSquallAsWritten);
  }
}

// The farthest a frame is drawn: 21 miles.
constexpr float kFarthestVisibility = 33796.289f;

// A layer reaching past what the farthest visibility shows, or a lightning
// wait longer than the clock runs, is held to that bound with a warning
// saying which and why; values within the bounds stay as written.
TEST(WeatherPresetsFile, CloudRangesAndLightningIntervalsAreBounded) {
  // The range limit is the farthest visibility plus the larger tile side, so 33796 + 100 = 33896
  // for tiles of 100. That takes 339 tiles each way, and 678 * 678 = 459684. The size may come
  // after the range, as in the third case, so the limit has to be worked out from the final tile
  // size and not when the range line is read.
  const struct {
    const char *name, *lines, *err;  // %P: the file's path
    // A range past the limit still stays if it lays no more tiles than the limit would. With tiles
    // of 100000 the limit is 133796, but 150000 also needs 2 tiles each way, so nothing would be
    // saved. Lightning values are held to 24 * 60 * 60 * 1000 = 86400000 ms in both directions,
    // each on its own, so a maximum below the minimum is kept.
    CloudValues v;
  } cases[] = {
      {"a range of 51.2 km of 100 m tiles is held to the farthest visibility and a tile",
       "CloudLayerSize = 100 100\nCloudLayerRange = 51200\n",
       "%P: CloudLayerRange: Warning: range `51200' of cloud layer 1 of preset \"Squall\" lays "
       "1048576 tiles, more than the layer shows within the farthest visibility (33796 m); using "
       "33896 (459684 tiles).\n",
       {100, 100, kFarthestVisibility + 100, kSquallAltitude, nullptr, 500, 500, 200, 200, 1000,
        2000}},
      {"a range of 1e30 is held whatever the tiles",
       "CloudLayerRange = 1e30\n",
       "%P: CloudLayerRange: Warning: range `1e+30' of cloud layer 1 of preset \"Squall\" lays "
       "1048576 tiles, more than the layer shows within the farthest visibility (33796 m); using "
       "34196 (39216 tiles).\n",
       {300, 400, kFarthestVisibility + 400, kSquallAltitude, nullptr, 500, 500, 200, 200, 1000,
        2000}},
      {"the bound takes the tile size given after the range",
       "CloudLayerRange = 1e30\nCloudLayerSize = 2000 2000\n",
       "%P: CloudLayerRange: Warning: range `1e+30' of cloud layer 1 of preset \"Squall\" lays "
       "1048576 tiles, more than the layer shows within the farthest visibility (33796 m); using "
       "35796 (1296 tiles).\n",
       {2000, 2000, kFarthestVisibility + 2000, kSquallAltitude, nullptr, 500, 500, 200, 200, 1000,
        2000}},
      {"a range within the farthest visibility and a tile stays",
       "CloudLayerSize = 1500 1500\nCloudLayerRange = 35000\n",
       "",
       {1500, 1500, 35000, kSquallAltitude, nullptr, 500, 500, 200, 200, 1000, 2000}},
      {"a range short of the tiles that reach past the bound stays",
       "CloudLayerSize = 100000 100000\nCloudLayerRange = 150000\n",
       "",
       {100000, 100000, 150000, kSquallAltitude, nullptr, 500, 500, 200, 200, 1000, 2000}},
      {"a lightning interval of 1e30 is held to a day",
       "CloudBBLighteningInterval = 1e30 30000\n",
       "%P: CloudBBLighteningInterval: Warning: lightning interval `1e+30' ms is more than "
       "86400000 ms either way (the program's clock starts again every midnight); using "
       "86400000.\n",
       {300, 400, 5000, kSquallAltitude, nullptr, 500, 500, 200, 200, 86400000, 30000}},
      {"a lightning maximum of -1e30 is held to minus a day",
       "CloudBBLighteningInterval = 9000 -1e30\n",
       "%P: CloudBBLighteningInterval: Warning: lightning interval `-1e+30' ms is more than "
       "86400000 ms either way (the program's clock starts again every midnight); using "
       "-86400000.\n",
       {300, 400, 5000, kSquallAltitude, nullptr, 500, 500, 200, 200, 9000, -86400000}},
      {"a day either way stays",
       "CloudBBLighteningInterval = 86400000 -86400000\n",
       "",
       {300, 400, 5000, kSquallAltitude, nullptr, 500, 500, 200, 200, 86400000, -86400000}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    // An empty err means that the load must print nothing at all, so these cases also catch a
    // warning about a value that was within its bounds.
    ExpectSquall(c.lines, c.err, c.v);
  }
}

TEST(WeatherPresetsFile, APresetHoldsAtMostFourCloudLayers) {
  Presets p;
  std::string text = "PresetAdd = Layers\n";
  // Six layers at 1000 to 6000 feet, two more than a preset holds.
  for (int i = 1; i <= 6; i++) {
    text += "CloudLayerAdd\nCloudLayerAltitude = " + std::to_string(i * 1000) + "\n";
  }
  // A second preset with a layer shows that the limit counts per preset and that reading goes on
  // after a refusal.
  text += "PresetAdd = Next\nCloudLayerAdd\n";
  const std::string refused =
      "%P: CloudLayerAdd: Warning: preset \"Layers\" already has 4 cloud layers, the most a "
      "preset holds (each layer's tiles are compiled into the scene); the layer is ignored.\n";
  // One warning for each refused layer, the fifth and the sixth.
  EXPECT_EQ(Load(p.p, text), refused + refused);
  ASSERT_EQ(p.p->total_entries, 2);
  const KOVWeatherEntry *e = p.p->entries[0];
  ASSERT_EQ(e->total_cloud_layers, 4);
  // The refused layers' lines change no layer that was kept.
  for (int i = 0; i < 4; i++) {
    // The fourth layer must still be at 4000 feet. If the altitude lines of the refused layers
    // went to the last one kept, it would be at 6000.
    EXPECT_NEAR(e->cloud_layers[i]->z, SFMFeetToMeters((i + 1) * 1000.0), 1e-3) << i;
  }
  EXPECT_EQ(p.p->entries[1]->total_cloud_layers, 1);
}

// A strike is scheduled from the clock with the preset's intervals; however
// wild the file's values, the next strike lies within a day of the clock.
TEST(WeatherPresetsFile, LightningFromAnyIntervalStrikesWithinADayOfTheClock) {
  // These pairs include a maximum below the minimum and a negative one, since the reader bounds
  // the size of the values but not their order.
  const char *const intervals[] = {"1e30 30000", "9000 -1e30", "1e30 1e30", "86400000 -86400000"};
  // The clock counts milliseconds from midnight, so noon is 12 * 60 * 60 * 1000. Noon leaves room
  // to see a strike that falls before the clock as well as one after it.
  constexpr std::int64_t kNoon = 43200000, kDay = 86400000;
  for (const char *interval : intervals) {
    SCOPED_TRACE(interval);
    Presets p;
    // The warnings for the bounded values are captured by Load and left unchecked here, as the
    // bounds have their own test.
    Load(p.p, std::string("PresetAdd = Storm\nCloudBBAdd\nCloudBBLighteningInterval = ") +
                  interval + "\n");
    World w;
    // This preset has no cloud layer and so no display list to compile, which is why a plain TEST
    // without a GL context is enough.
    KOVWeatherSetScenePreset(p.p, w.scene, "Storm");
    ASSERT_EQ(w.scene->total_cloud_bbs, 1);
    // Strikes are scheduled on the scene's billboard sets, so the preset has to be applied before
    // the update can set a time.
    KOVSimUpdateLightning(w.core, w.scene, kNoon);
    const std::int64_t next = w.scene->cloud_bbs[0]->lightning_next_on;
    // A negative interval may put the strike before the clock, so the lower bound is a day back
    // and not the clock itself.
    EXPECT_GE(next, kNoon - kDay);
    EXPECT_LE(next, kNoon + kDay);
  }
}

TEST(WeatherPresetsFile, CloudDefinitionsBelongToTheirPreset) {
  Presets p;
  // The two spellings CloudBillBoardAdd and CloudBillboardAdd both start a set, like CloudBBAdd in
  // the other tests.
  EXPECT_EQ(Load(p.p,
                 "PresetAdd = one\n"
                 "CloudLayerSize = 900 900\n"  // no layer started yet: dropped
                 "CloudLayerAdd\n"
                 "CloudLayerSize = 200 300\n"
                 "CloudBillBoardAdd\n"
                 "CloudBBOffset = -10 20 1500\n"
                 "CloudBBTexture = cloud_cumulus\n"
                 "PresetAdd = two\n"
                 // The current layer and billboard set are kept across PresetAdd.
                 "CloudLayerSize = 400 500\n"
                 "CloudBBOffset = 1 2 3\n"
                 "CloudLayerAdd\n"
                 "CloudLayerAdd\n"
                 "CloudBillboardAdd\n"),
            "");
  ASSERT_EQ(p.p->total_entries, 2);
  const KOVWeatherEntry *one = p.p->entries[0], *two = p.p->entries[1];
  ASSERT_EQ(one->total_cloud_layers, 1);
  // The size written under "two" reaches the layer of "one", because PresetAdd does not end the
  // current layer. The first 200 by 300 is replaced, and the 900 by 900 from before any layer is
  // gone.
  EXPECT_EQ(one->cloud_layers[0]->tile_width, 400);
  EXPECT_EQ(one->cloud_layers[0]->tile_height, 500);
  ASSERT_EQ(one->total_cloud_bbs, 1);
  EXPECT_FLOAT_EQ(one->cloud_bbs[0]->x, 1);
  EXPECT_FLOAT_EQ(one->cloud_bbs[0]->z, 3);
  // The later offset line changes only the offset; the texture given earlier stays.
  EXPECT_STREQ(one->cloud_bbs[0]->tex_name, "cloud_cumulus");
  EXPECT_EQ(two->total_cloud_layers, 2);
  EXPECT_EQ(two->total_cloud_bbs, 1);
}

TEST(WeatherPresetsFile, UnknownKeysWarnAndReadingGoesOn) {
  Presets p;
  EXPECT_EQ(Load(p.p, "PresetAdd = a\nColorGround = 1 1 1 1\nRainDensityCoefficient = 0.5\n"),
            "%P: Unsupported parameter \"ColorGround\".\n");
  ASSERT_EQ(p.p->total_entries, 1);
  // This key stands after the unknown one, so its value shows that reading did not stop at the
  // warning.
  EXPECT_FLOAT_EQ(p.p->entries[0]->rain_dens_coeff, 0.5f);
}

TEST(WeatherPresetsFile, BadPathsFailWithTheirMessagesAndEmptyTheList) {
  TempFile f("PresetAdd = a\n");
  struct Case {
    // The path is put in place of %P in err before the comparison.
    std::string path, err;
  } cases[] = {{f.dir() + "/none.ini", "%P: No such file or directory.\n"},
               {f.dir(), "%P: Is a directory.\n"},
               // An empty path is examined like any other and cannot be.
               {"", "%P: No such file or directory.\n"}};
  for (const Case &c : cases) {
    Presets p;
    // A good file is loaded first, so that the 0 entries checked below show a list emptied by the
    // failed load and not one that was never filled.
    ASSERT_EQ(KOVWeatherLoadFromFile(p.p, f.path()), 0);
    testing::internal::CaptureStderr();
    EXPECT_EQ(KOVWeatherLoadFromFile(p.p, c.path.c_str()), -1);
    // WithPath does the reverse of Load: it puts the real path into the expected text.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), WithPath(c.err, c.path));
    EXPECT_EQ(p.p->total_entries, 0);
  }
  Presets p;
  // A null path or a null preset list fails with the same -1.
  EXPECT_EQ(KOVWeatherLoadFromFile(p.p, nullptr), -1);
  EXPECT_EQ(KOVWeatherLoadFromFile(nullptr, f.path()), -1);
}

// Every bound of the reader warns, so the bundled presets, read without a
// word, keep every value as written and draw as they always did.
TEST(WeatherPresetsFile, BundledFileLoadsWithoutWarnings) {
  Presets p;
  // Reads the data file in the source tree, so an edit to it that goes past one of the reader's
  // bounds fails here.
  const std::string path = std::string(KOV_SOURCE_DIR) + "/data/weather.ini";
  testing::internal::CaptureStderr();
  EXPECT_EQ(KOVWeatherLoadFromFile(p.p, path.c_str()), 0);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  // A file with no presets would load silently too, so the count shows that something was read.
  EXPECT_GT(p.p->total_entries, 1);
}

// ---------------------------------------------------------------------------
// Applying presets (cloud layers compile display lists: a GL context).

class WeatherApply : public kovtest::GlxTest {};

// Clear comes first and so is the one taken when a name is not found; it has no clouds. Overcast
// has one layer and one billboard set, and its range of 500 is smaller than its tiles, to show the
// range growing when the preset is applied.
const char *const kTwoPresets =
    "PresetAdd = Clear\n"
    "ColorSkyNominal = 0.5 0.6 0.7 1\n"
    "AtmosphereDistanceCoefficient = 0.8\n"
    "PresetAdd = Overcast\n"
    "ColorMoon = 0.2 0.2 0.2 1\n"
    "RainDensityCoefficient = 0.6\n"
    "CloudLayerAdd\n"
    "CloudLayerSize = 800 1000\n"
    "CloudLayerRange = 500\n"
    "CloudLayerAltitude = 5000\n"
    "CloudLayerTexture = cloud_grey\n"
    "CloudBBAdd\n"
    "CloudBBSize = 3500 4200 900 600\n"
    "CloudBBOffset = 5 6 1500\n"
    "CloudBBTexture = cloud_cumulus\n"
    "CloudBBLighteningInterval = 2000 9000\n";

TEST_F(WeatherApply, ANameDifferingInCaseChoosesThatPreset) {
  World w;
  // The texture is registered in capitals while the preset asks for it in lower case, and another
  // one is added first so that the match is not at the front.
  const int cumulus = (w.AddTexture("cloud_grey"), w.AddTexture("CLOUD_CUMULUS"));
  Presets p;
  Load(p.p, kTwoPresets);
  // A value other than -1, so that the reset checked below is seen to come from applying the
  // preset.
  w.scene->horizon_slot = 7;
  testing::internal::CaptureStderr();
  KOVWeatherSetScenePreset(p.p, w.scene, "OVERCAST");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

  // Only what the preset sets: the other colours are 0, not the defaults.
  ExpectColor(w.scene->sky_colors[0], {0, 0, 0, 0}, "sky nominal");
  // Entries 7 and 8 are the moon's low and high colours, and the single ColorMoon line fills both.
  ExpectColor(w.scene->sky_colors[7], {0.2f, 0.2f, 0.2f, 1}, "moon low");
  ExpectColor(w.scene->sky_colors[8], {0.2f, 0.2f, 0.2f, 1}, "moon high");
  EXPECT_FLOAT_EQ(w.scene->rain_dens_coeff, 0.6f);
  // Overcast gives no distance coefficient, so the scene gets 0 and not the 0.9 it has when there
  // are no presets.
  EXPECT_FLOAT_EQ(w.scene->atmosphere_dist_coeff, 0.0f);
  EXPECT_EQ(w.scene->horizon_slot, -1);

  ASSERT_EQ(w.scene->total_cloud_layers, 1);
  const KOVCloudLayer *l = w.scene->cloud_layers[0];
  EXPECT_EQ(l->tile_width, 800);
  EXPECT_EQ(l->tile_height, 1000);
  EXPECT_FLOAT_EQ(l->range, 1000);  // the larger tile size
  // 5000 feet in metres.
  EXPECT_NEAR(l->z, 1524.003, 1e-3);
  EXPECT_EQ(l->tex_name, nullptr);
  ASSERT_NE(l->tile_model, nullptr);
  EXPECT_EQ(l->tile_model->load_state, KOVVisualModelLoadStateReady);
  EXPECT_TRUE(glIsList(GLuint(l->tile_model->gl_list)));

  ASSERT_EQ(w.scene->total_cloud_bbs, 1);
  const KOVCloudBB *b = w.scene->cloud_bbs[0];
  EXPECT_EQ(b->tex_num, cumulus);
  EXPECT_STREQ(b->tex_name, "cloud_cumulus");
  // Compares the pointers, not the text: the scene needs a copy of its own. Here p is declared
  // after w and so destroyed before it, and a shared string would leave the scene pointing at
  // freed memory.
  EXPECT_NE(b->tex_name, p.p->entries[1]->cloud_bbs[0]->tex_name);
  EXPECT_EQ(b->tile_width, 3500);
  EXPECT_FLOAT_EQ(b->height, 600);
  EXPECT_FLOAT_EQ(b->x, 5);
  EXPECT_FLOAT_EQ(b->z, 1500);
  EXPECT_EQ(b->lightning_min_int, 2000);
  EXPECT_EQ(b->lightning_max_int, 9000);
  // A set fresh from a preset has no strike scheduled and its lightning points are 0.
  EXPECT_EQ(b->lightning_next_on, 0);
  EXPECT_FLOAT_EQ(b->lightning_point[5][2], 0);

  // The preset's own definitions never get display lists.
  EXPECT_EQ(p.p->entries[1]->cloud_layers[0]->tile_model, nullptr);
}

TEST_F(WeatherApply, AnotherPresetReplacesEveryCloudAndReleasesItsList) {
  World w;
  Presets p;
  Load(p.p, kTwoPresets);
  KOVWeatherSetScenePreset(p.p, w.scene, "Overcast");
  ASSERT_EQ(w.scene->total_cloud_layers, 1);
  // The name is kept in a local because the layer and its model are freed by the next call.
  const GLuint list = GLuint(w.scene->cloud_layers[0]->tile_model->gl_list);
  ASSERT_TRUE(glIsList(list));

  // Clear has no clouds, so whatever is left in the scene after this would come from Overcast. The
  // name is in lower case and must still be found.
  KOVWeatherSetScenePreset(p.p, w.scene, "clear");
  EXPECT_EQ(w.scene->total_cloud_layers, 0);
  EXPECT_EQ(w.scene->cloud_layers, nullptr);
  EXPECT_EQ(w.scene->total_cloud_bbs, 0);
  EXPECT_FALSE(glIsList(list));
  // The layer's tile model has to leave the scene's models as well, or each change of weather
  // would keep one more of them.
  for (int i = 0; i < w.scene->total_visual_models; i++) {
    EXPECT_EQ(w.scene->visual_models[i], nullptr);
  }
  ExpectColor(w.scene->sky_colors[0], {0.5f, 0.6f, 0.7f, 1}, "sky nominal");
  EXPECT_FLOAT_EQ(w.scene->atmosphere_dist_coeff, 0.8f);
}

TEST_F(WeatherApply, UnknownNamesFallBackToTheFirstPreset) {
  World w;
  Presets p;
  Load(p.p, kTwoPresets);
  testing::internal::CaptureStderr();
  // Neither preset has this name, so the first one, Clear, is applied after the message.
  KOVWeatherSetScenePreset(p.p, w.scene, "Blizzard");
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "KOVWeatherSetScenePreset(): No such weather preset named `Blizzard', using "
            "default.\n");
  EXPECT_FLOAT_EQ(w.scene->sky_colors[0][0], 0.5f);

  // Without a name the first preset is taken silently.
  w.scene->sky_colors[0][0] = 9;
  testing::internal::CaptureStderr();
  // The colour was just set to 9, so the 0.5 checked below can only come from this call and not
  // from the one before.
  KOVWeatherSetScenePreset(p.p, w.scene, nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_FLOAT_EQ(w.scene->sky_colors[0][0], 0.5f);
}

TEST_F(WeatherApply, WithoutPresetsTheSceneKeepsTheDefaultsAndNoClouds) {
  struct Case {
    // With a name a message is expected, since that name was not found; with null nothing was
    // asked for, so nothing is printed.
    const char *name;    // preset asked for
    bool first_is_none;  // the list holds one empty slot
    const char *err;
  } cases[] = {
      {"Clear", false,
       "KOVWeatherSetScenePreset(): No such weather preset named `Clear' and no default "
       "available.\n"},
      {nullptr, false, ""},
      {"Clear", true,
       "KOVWeatherSetScenePreset(): No such weather preset named `Clear' and no default "
       "available.\n"},
      {nullptr, true, ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name != nullptr ? c.name : "(none)");
    World w;
    Presets overcast;
    Load(overcast.p, kTwoPresets);
    // Overcast goes in first, so the scene holds its colours, its layer and its billboard set. The
    // checks below then show that the defaults are written over them and the clouds removed, not
    // merely that a new scene starts that way.
    KOVWeatherSetScenePreset(overcast.p, w.scene, "Overcast");
    ASSERT_EQ(w.scene->total_cloud_layers, 1);

    Presets p;
    if (c.first_is_none) {
      // calloc leaves the single slot null, so the list counts one entry but has no preset in it.
      // The fallback must check the first entry itself and not only total_entries.
      p.p->entries = static_cast<KOVWeatherEntry **>(calloc(1, sizeof(KOVWeatherEntry *)));
      p.p->total_entries = 1;
    }
    testing::internal::CaptureStderr();
    KOVWeatherSetScenePreset(p.p, w.scene, c.name);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.err);
    // These are the built-in defaults, which apply only when no preset can be found at all.
    ExpectColor(w.scene->sky_colors[0], {0.54f, 0.71f, 0.96f, 1}, "sky nominal");
    ExpectColor(w.scene->sky_colors[1], {1, 0.95f, 0.6f, 1}, "sky brighten");
    ExpectColor(w.scene->sky_colors[2], {0.96f, 0.6f, 0.6f, 0.96f}, "sky darken");
    // The first three entries are the sky's own colours; from 3 on come those of the stars, the
    // sun and the moon, which default to white.
    for (int i = 3; i < KOVSceneSkyColors; i++)
      ExpectColor(w.scene->sky_colors[i], {1, 1, 1, 1}, "lights");
    EXPECT_FLOAT_EQ(w.scene->atmosphere_dist_coeff, 0.9f);
    EXPECT_FLOAT_EQ(w.scene->atmosphere_dens_coeff, 0.3f);
    EXPECT_FLOAT_EQ(w.scene->rain_dens_coeff, 0.0f);
    EXPECT_EQ(w.scene->total_cloud_layers, 0);
    EXPECT_EQ(w.scene->total_cloud_bbs, 0);
  }
  World w;
  Presets p;
  // A null preset list or a null scene must be accepted without a crash; there is no result to
  // check.
  KOVWeatherSetScenePreset(nullptr, w.scene, "x");
  KOVWeatherSetScenePreset(p.p, nullptr, "x");
}

}  // namespace
