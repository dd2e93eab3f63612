// The bundled global data directory: the four preset files parse with the
// program's reader using only known keys, and every texture, sound and music
// file the program or the presets name is there and readable.
#include <gtest/gtest.h>
#include <vorbis/vorbisfile.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "data_util.h"
#include "util/tga.h"

namespace {

using datatest::DataPath;
using datatest::Entry;
using datatest::IsFile;
using datatest::KeySet;
using datatest::Lower;

// Key spelling is checked only in this test; the later texture test also collects unknown keys but
// does not look at them.
TEST(TextureList, UsesOnlyKnownKeysAndEveryEntryHasAFile) {
  std::vector<std::string> unknown;
  const auto list = datatest::ReadTextureList(&unknown);
  // The streamed operand is evaluated only when the expectation fails, so front() is not called on
  // an empty vector.
  EXPECT_TRUE(unknown.empty()) << unknown.front();
  // An empty list would let the loop below pass without checking anything, so it ends the test
  // here.
  ASSERT_FALSE(list.empty());
  for (const auto &t : list) {
    SCOPED_TRACE(t.name);
    EXPECT_FALSE(t.file.empty());
    EXPECT_GE(t.priority, 0.0);
    EXPECT_LE(t.priority, 1.0);
  }
}

TEST(TextureList, NamesEveryTextureTheProgramLooksUp) {
  const auto names = datatest::TextureNames();
  const char *wanted[] = {"kov_sun",
                          "kov_moon",
                          "kov_spotlightcast",
                          "kov_runway",
                          "kov_helipad_paved",
                          "kov_helipad_bare",
                          "kov_helipad_building",
                          "kov_helipad_vehicle",
                          "kov_rotor_wash",
                          "kov_rotor_blade_blur",
                          "kov_basket_side",
                          "kov_basket_end",
                          "kov_basket_bottom",
                          "kov_water_ripple",
                          "kov_fire",
                          "kov_fire_ir",
                          "kov_smoke_light",
                          "kov_smoke_medium",
                          "kov_smoke_dark",
                          "kov_explosion",
                          "kov_explosion_ir",
                          "kov_splash"};
  // EXPECT rather than ASSERT, so one run reports every missing name.
  for (const char *w : wanted) EXPECT_TRUE(names.count(w)) << w;
}

// Every image loads as a texture without rescaling: a power-of-two width and a
// height that is a whole number of square frames; animated effects have frames.
TEST(TextureList, EveryFileIsAnUncompressedTargaOfSquareFrames) {
  std::vector<std::string> unknown;
  for (const auto &t : datatest::ReadTextureList(&unknown)) {
    SCOPED_TRACE(t.name + " " + t.file);
    const std::string path = DataPath(t.file);
    ASSERT_TRUE(IsFile(path));
    TgaData td = {};
    // An image that does not load ends the whole test, because the size checks below need a filled
    // td.
    ASSERT_EQ(TgaReadFromFile(path.c_str(), &td, 32), TgaSuccess);
    EXPECT_TRUE(datatest::IsPowerOfTwo(td.width));
    EXPECT_GE(td.width, 32);
    EXPECT_LE(td.width, 256);
    // A 64 by 256 image has remainder 0 and gives 4 frames; 64 by 96 leaves 32 and fails.
    EXPECT_EQ(td.height % td.width, 0);
    const int frames = td.height / td.width;
    if (t.name == "kov_fire" || t.name == "kov_explosion" || t.name == "kov_splash" ||
        t.name == "kov_water_ripple" || t.name == "kov_rotor_wash") {
      EXPECT_GT(frames, 1);
    }
    // The checks since the load are EXPECTs, which do not return on failure, so a wrong size or
    // frame count still reaches this call.
    TgaDestroyData(&td);
  }
}

// Several settings have a long and a short spelling, and both must be listed or the other one
// would be reported as unknown. Keys read below through Entry::text carry -1. The table is built
// on the first call and lives until the program ends, so the returned reference stays valid.
const KeySet &WeatherKeys() {
  static const KeySet k = {{"version", 2},
                           {"presetadd", -1},
                           {"colorskynominal", 4},
                           {"colorskybrighten", 4},
                           {"colorskydarken", 4},
                           {"colorstarlow", 4},
                           {"colorstarhigh", 4},
                           {"colorstar", 4},
                           {"colorsunlow", 4},
                           {"colorsunhigh", 4},
                           {"colorsun", 4},
                           {"colormoonlow", 4},
                           {"colormoonhigh", 4},
                           {"colormoon", 4},
                           {"atmospheredistancecoefficient", 1},
                           {"atmospheredistancecoeff", 1},
                           {"atmospheredensitycoefficient", 1},
                           {"atmospheredensitycoeff", 1},
                           {"raindensitycoefficient", 1},
                           {"raindensitycoeff", 1},
                           {"cloudlayeradd", 0},
                           {"cloudlayersize", 2},
                           {"cloudlayerrange", 1},
                           {"cloudlayeraltitude", 1},
                           {"cloudlayertexture", -1},
                           {"cloudbbadd", 0},
                           {"cloudbillboardadd", 0},
                           {"cloudbbsize", 4},
                           {"cloudbboffset", 3},
                           {"cloudbbtexture", -1},
                           {"cloudbblighteninginterval", 2},
                           {"cloudbblighteningint", 2}};
  return k;
}

// What one weather preset sets: its colours (by the nine scene slots) and how
// complete its cloud definitions are.
struct WeatherPreset {
  std::string name;
  // Holds slot names with the "color" prefix removed. Being a set, it counts a colour given twice
  // once.
  std::set<std::string> colours;
  // A count and its _complete partner are equal when each block that was opened also received its
  // full set of keys.
  int layers = 0, layers_complete = 0, billboards = 0, billboards_complete = 0;
  std::vector<std::string> textures;
};

// Walks the entries once, gathering the keys of the currently open layer and billboard in two
// sets. A block has no end marker, so it is judged when the next block of its kind, the next
// preset or the end of the file is reached.
std::vector<WeatherPreset> ReadWeather(std::vector<std::string> *unknown) {
  std::vector<WeatherPreset> out;
  std::set<std::string> layer_keys, bb_keys;
  auto close_layer = [&]() {
    // The four are size, range, altitude and texture. A block with only three adds to layers but
    // not to layers_complete, which the test sees as a mismatch.
    if (layer_keys.size() == 4) out.back().layers_complete++;
    layer_keys.clear();
  };
  auto close_bb = [&]() {
    // The four are size, offset, texture and the lightning interval, whose two spellings are
    // stored as one key.
    if (bb_keys.size() == 4) out.back().billboards_complete++;
    bb_keys.clear();
  };
  for (const Entry &e : datatest::ReadPresetFile(DataPath("weather.ini"), WeatherKeys(), unknown)) {
    const std::string n = Lower(e.name);
    if (n == "presetadd") {
      // The open blocks belong to the preset before this one, so they are closed before push_back
      // changes what out.back() refers to. Ahead of the first preset there is no element to
      // credit.
      if (!out.empty()) {
        close_layer();
        close_bb();
      }
      out.push_back({});
      out.back().name = e.text;
      continue;
    }
    // Entries ahead of the first preset, such as a leading version line, belong to no preset;
    // skipping them also keeps back() off an empty vector.
    if (out.empty()) continue;
    // Taken afresh for each entry, since push_back may move the elements and leave an older
    // reference dangling.
    WeatherPreset &p = out.back();
    if (n.rfind("color", 0) == 0) {
      const std::string slot = n.substr(5);
      // The short form sets both ends of a range: "colorsun" fills sunlow and sunhigh, just as
      // "colorsunlow" and "colorsunhigh" would together.
      if (slot == "star" || slot == "sun" || slot == "moon") {
        p.colours.insert(slot + "low");
        p.colours.insert(slot + "high");
      } else {
        p.colours.insert(slot);
      }
    } else if (n == "cloudlayeradd") {
      // Judges the previous block before the new one is counted. For the first block of a preset
      // the set is empty, so nothing is added.
      close_layer();
      p.layers++;
    } else if (n.rfind("cloudlayer", 0) == 0) {
      // The add key shares this prefix, so it has to be matched in the earlier branch or it would
      // be counted as a fifth key.
      layer_keys.insert(n);
      if (n == "cloudlayertexture") p.textures.push_back(e.text);
    } else if (n == "cloudbbadd" || n == "cloudbillboardadd") {
      close_bb();
      p.billboards++;
    } else if (n.rfind("cloudbb", 0) == 0) {
      // Both lightning spellings map to one name, so a block that uses both still has four keys,
      // not five.
      bb_keys.insert(n.rfind("cloudbblightening", 0) == 0 ? "lightning" : n);
      if (n == "cloudbbtexture") p.textures.push_back(e.text);
    }
  }
  // No further PresetAdd follows the last preset, so its open blocks are closed here.
  if (!out.empty()) {
    close_layer();
    close_bb();
  }
  return out;
}

TEST(WeatherPresets, HoldTheEightNamedPresetsWithEveryColour) {
  std::vector<std::string> unknown;
  const auto presets = ReadWeather(&unknown);
  EXPECT_TRUE(unknown.empty()) << unknown.front();
  const char *wanted[] = {"Clear",    "Hazy",  "Scattered",     "Cloudy",
                          "Overcast", "Foggy", "Stormy Sparse", "Stormy Dense"};
  // Must be an ASSERT: the loop below and the checks on presets[0] and presets[7] index without a
  // bounds check.
  ASSERT_EQ(presets.size(), 8u);
  // Position matters as well as name, because the last two checks pick Clear and Stormy Dense by
  // index.
  for (size_t i = 0; i < 8; i++) EXPECT_EQ(presets[i].name, wanted[i]);
  const std::set<std::string> textures = datatest::TextureNames();
  for (const auto &p : presets) {
    SCOPED_TRACE(p.name);
    // A preset without a colour leaves it black in the scene.
    EXPECT_EQ(p.colours.size(), 9u);
    EXPECT_EQ(p.layers, p.layers_complete);
    EXPECT_EQ(p.billboards, p.billboards_complete);
    // Cloud textures are given by name, so each must be an entry of the texture list.
    for (const auto &t : p.textures) EXPECT_TRUE(textures.count(t)) << t;
  }
  EXPECT_EQ(presets[0].layers, 0);      // Clear
  EXPECT_GT(presets[7].billboards, 0);  // Stormy Dense has thunderheads
}

const KeySet &HumanKeys() {
  static const KeySet k = {{"version", 2},   {"presetadd", -1},      {"mass", 1},
                           {"height", 1},    {"assistinghumans", 1}, {"colorpaletteselect", -1},
                           {"colorface", 4}, {"colorhair", 4},       {"colortorso", 4},
                           {"colorhips", 4}, {"colorlegs", 4},       {"colorfeet", 4},
                           {"colorarms", 4}, {"colorhands", 4}};
  return k;
}

TEST(HumanPresets, HoldTheNamedPresetsWithSizeAndBothPalettes) {
  std::vector<std::string> unknown;
  const auto entries = datatest::ReadPresetFile(DataPath("human.ini"), HumanKeys(), &unknown);
  EXPECT_TRUE(unknown.empty()) << unknown.front();
  // Mass and height start at 0, so a preset that leaves one out fails the greater-than-zero
  // checks.
  struct Preset {
    double mass = 0, height = 0;
    std::set<std::string> standard, assisting;
  };
  std::map<std::string, Preset> presets;
  Preset *cur = nullptr;
  std::set<std::string> *palette = nullptr;
  for (const Entry &e : entries) {
    const std::string n = Lower(e.name);
    if (n == "presetadd") {
      // A name that occurs again continues the same preset instead of starting a new one. Map
      // elements do not move on insertion, so cur and palette stay valid as presets are added.
      cur = &presets[e.text];
      // Each preset must select its own palette; without this reset its first colours could land
      // in the previous preset's set.
      palette = nullptr;
    } else if (!cur) {
      continue;
    } else if (n == "mass") {
      cur->mass = e.numbers[0];
    } else if (n == "height") {
      cur->height = e.numbers[0];
    } else if (n == "colorpaletteselect") {
      // This key also begins with "color", so it is handled ahead of the general colour branch.
      const std::string v = Lower(e.text);
      ASSERT_TRUE(v == "standard" || v == "assistinghuman" || v == "assisting_human") << v;
      palette = v == "standard" ? &cur->standard : &cur->assisting;
    } else if (n.rfind("color", 0) == 0) {
      ASSERT_NE(palette, nullptr) << "colour before ColorPaletteSelect";
      palette->insert(n);
    }
  }
  for (const char *name : {"standard", "diver", "default"})
    EXPECT_TRUE(presets.count(name)) << name;
  for (const auto &p : presets) {
    SCOPED_TRACE(p.first);
    EXPECT_GT(p.second.mass, 0);
    EXPECT_GT(p.second.height, 0);
    // Eight body parts: face, hair, torso, hips, legs, feet, arms and hands. This holds for every
    // preset in the file, not just the three named above.
    EXPECT_EQ(p.second.standard.size(), 8u);
    EXPECT_EQ(p.second.assisting.size(), 8u);
  }
}

// Reads the RIFF header of a WAV file: PCM format, channels, rate, bits.
struct WavInfo {
  bool ok = false;
  int format = 0, channels = 0, rate = 0, bits = 0;
  uint32_t data_bytes = 0;
};

// Walks the chunks until "data" is found and reads no samples. A file that cannot be opened, has
// the wrong header or ends before "data" returns with ok still false.
WavInfo ReadWav(const std::string &path) {
  WavInfo w;
  std::ifstream f(path, std::ios::binary);
  char riff[12];
  if (!f.read(riff, 12) || memcmp(riff, "RIFF", 4) != 0 || memcmp(riff + 8, "WAVE", 4) != 0)
    return w;
  bool fmt = false;
  char hdr[8];
  while (f.read(hdr, 8)) {
    uint32_t size;
    memcpy(&size, hdr + 4, 4);
    if (memcmp(hdr, "fmt ", 4) == 0) {
      unsigned char b[16];
      if (size < 16 || !f.read(reinterpret_cast<char *>(b), 16)) return w;
      // Fields are little-endian and put together byte by byte: a rate stored as 22 56 00 00 in
      // hex is 0x5622, or 22050.
      w.format = b[0] | b[1] << 8;
      w.channels = b[2] | b[3] << 8;
      // The top byte is widened to unsigned first, so shifting it by 24 cannot overflow a signed
      // int.
      w.rate = int(b[4] | b[5] << 8 | b[6] << 16 | uint32_t(b[7]) << 24);
      w.bits = b[14] | b[15] << 8;
      // Skips any extension after the 16 bytes already read: 2 bytes for a size of 18, none for
      // 16.
      f.seekg(size - 16, std::ios::cur);
      fmt = true;
    } else if (memcmp(hdr, "data", 4) == 0) {
      w.data_bytes = size;
      // True only if "fmt " came before "data"; otherwise the fields above are still zero.
      w.ok = fmt;
      return w;
    } else {
      f.seekg(size, std::ios::cur);
    }
  }
  return w;
}

// The sounds the program plays by file name: the scene's event sounds, the
// program's own and those of the sound test.
const char *const kProgramSounds[] = {"land_wheel_skid",
                                      "land_ski_skid",
                                      "land_ski",
                                      "land_belly",
                                      "thud_light",
                                      "thud_medium",
                                      "thud_heavy",
                                      "crash_obstruction",
                                      "crash_ground",
                                      "splash_aircraft",
                                      "splash_human",
                                      "screenshot",
                                      "error",
                                      "thunder_faint",
                                      "thunder_moderate",
                                      "thunder_loud",
                                      "flir_on",
                                      "flir_off",
                                      "gear_up",
                                      "gear_down",
                                      "helicopter_engine_start",
                                      "helicopter_engine_shutdown"};

TEST(Sounds, EveryProgramSoundIsASmallMonoPcmWav) {
  for (const char *name : kProgramSounds) {
    const std::string rel = std::string("sounds/") + name + ".wav";
    SCOPED_TRACE(rel);
    const WavInfo w = ReadWav(DataPath(rel));
    // Also catches a missing file, and ends the test at the first sound that cannot be read.
    ASSERT_TRUE(w.ok);
    EXPECT_EQ(w.format, 1);
    EXPECT_EQ(w.channels, 1);
    EXPECT_EQ(w.bits, 16);
    EXPECT_TRUE(w.rate == 11025 || w.rate == 22050) << w.rate;
    EXPECT_GT(w.data_bytes, 1000u);
    // At 22050 Hz, 16-bit mono takes 44100 bytes a second, so the limit of 524288 bytes is just
    // under 12 seconds, or about 24 at 11025 Hz.
    EXPECT_LT(w.data_bytes, 512u * 1024u);
  }
}

const KeySet &MusicKeys() {
  static const KeySet k = {
      {"version", 3}, {"musicadd", 1}, {"musicfilename", -1}, {"musicflags", -1}};
  return k;
}

// Every situation has a track, and each track decodes as Ogg Vorbis of a
// length that suits looping.
TEST(MusicList, EverySituationHasAPlayableTrack) {
  std::vector<std::string> unknown;
  const auto entries = datatest::ReadPresetFile(DataPath("music.ini"), MusicKeys(), &unknown);
  EXPECT_TRUE(unknown.empty()) << unknown.front();
  std::map<int, std::string> files;
  // Stays -1 until the first MusicAdd, so a file name ahead of it is ignored. If an id gets
  // several file names, the last one is kept.
  int id = -1;
  for (const Entry &e : entries) {
    const std::string n = Lower(e.name);
    if (n == "musicadd")
      id = int(e.numbers[0]);
    else if (n == "musicfilename" && id >= 0)
      files[id] = e.text;
  }
  // Other ids may be present too; the loop below decodes their tracks as well.
  for (int want : {10, 50, 100, 110, 120, 150}) EXPECT_TRUE(files.count(want)) << want;
  for (const auto &f : files) {
    SCOPED_TRACE(f.second);
    OggVorbis_File vf;
    // Returns 0 on success. vf is not usable after a failure, so the test ends here.
    ASSERT_EQ(ov_fopen(DataPath(f.second).c_str(), &vf), 0);
    // Passing -1 asks for the length of the whole file. An error comes back as a negative number
    // and so fails the lower bound.
    const double seconds = ov_time_total(&vf, -1);
    EXPECT_GE(seconds, 10.0);
    EXPECT_LE(seconds, 30.0);
    // Also closes the file that ov_fopen opened.
    ov_clear(&vf);
  }
}

}  // namespace
