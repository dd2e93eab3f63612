// Human presets ("human.ini") and human objects.
#include "world/human.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

#include <cstring>
#include <string>

#include "tests/support/world_fixture.h"
#include "tests/support/child_run.h"

namespace {

using objtest::TempFile;
using objtest::WithPath;
using objtest::World;

// Ties a preset list to a scope: the destructor shuts it down even when an ASSERT macro returns
// early from the test. Hand the raw p to the functions under test; a copy of this holder would
// shut the same list down a second time.
struct Presets {
  Presets() : p(KOVHumanPresetsInit(nullptr)) {}
  ~Presets() { KOVHumanPresetsShutdown(p); }
  KOVHumanPresets *p;
};

// Loads text; the captured standard error with the path written as %P.
std::string Load(KOVHumanPresets *p, const std::string &text, int *result = nullptr) {
  // f lives until the function returns, so its path is still valid when the text is searched for
  // it below.
  TempFile f(text);
  // Capturing starts after the temporary file is written and stops right after the load, so err
  // holds only what the loader prints. GoogleTest allows one capture of standard error at a time,
  // so a caller must not already be capturing.
  testing::internal::CaptureStderr();
  const int r = KOVHumanLoadFromFile(p, f.path());
  std::string err = testing::internal::GetCapturedStderr();
  if (result != nullptr) *result = r;
  // Repeats until no copy of the path is left, since one load may print several warnings that each
  // begin with it. A message like "/tmp/x: Unsupported parameter" becomes "%P: Unsupported
  // parameter", which lets the table hold fixed texts.
  for (size_t at; (at = err.find(f.path())) != std::string::npos;)
    err.replace(at, strlen(f.path()), "%P");
  return err;
}

// One file and what its first preset holds.
struct FileCase {
  // Goes into the failure trace, so that a failed check inside the loop tells which row it came
  // from.
  const char *name;
  const char *text;
  // How many presets the whole text makes, although the values below describe only the first one.
  int entries;
  float mass, height;
  int assisting;
  // An empty {} in a row means four zeros, so it is a real check: the colour must have been left
  // unset.
  float face[4];            // standard palette
  float hair[4];            // standard palette
  float assisting_hair[4];  // assisting-human palette
  // The complete expected output, not a part of it. An empty text means that the load must print
  // nothing.
  const char *err;
};

// clang-format off
const FileCase kFileCases[] = {
    {"values are stored as given",
     "PresetAdd = a\nMass = 80\nHeight = 1.8\nAssistingHumans = 3\n",
     1, 80, 1.8f, 3, {}, {}, {}, ""},
    {"negative and zero values are clamped to 0",
     "PresetAdd = a\nMass = -5\nHeight = 0\nAssistingHumans = -2\n",
     1, 0, 0, 0, {}, {}, {}, ""},
    {"assisting humans are truncated to a whole number",
     "PresetAdd = a\nAssistingHumans = 2.7\n",
     1, 0, 0, 2, {}, {}, {}, ""},
    {"a huge assisting count is held to the bound, each being drawn every frame",
     "PresetAdd = a\nAssistingHumans = 1e30\n",
     1, 0, 0, 100, {}, {}, {},
     "%P: AssistingHumans: Warning: assisting humans `1e+30' is more than 100 (each is drawn "
     "every frame); using 100.\n"},
    {"an endless assisting count is held to the bound",
     "PresetAdd = a\nAssistingHumans = inf\n",
     1, 0, 0, 100, {}, {}, {},
     "%P: AssistingHumans: Warning: assisting humans `inf' is more than 100 (each is drawn "
     "every frame); using 100.\n"},
    {"the bound itself is kept without a word",
     "PresetAdd = a\nAssistingHumans = 100.9\n",
     1, 0, 0, 100, {}, {}, {}, ""},
    {"an assisting count that is not a number is 0",
     "PresetAdd = a\nAssistingHumans = nan\n",
     1, 0, 0, 0, {}, {}, {}, ""},
    {"a colour before any palette is selected is dropped",
     "PresetAdd = a\nColorFace = 1 0 0 1\n",
     1, 0, 0, 0, {}, {}, {}, ""},
    {"the standard palette takes the part's colour",
     "PresetAdd = a\nColorPaletteSelect = STANDARD\nColorFace = 0.5 0.25 0.125 1\n",
     1, 0, 0, 0, {0.5f, 0.25f, 0.125f, 1}, {}, {}, ""},
    {"assisting_human selects the assisting palette only",
     "PresetAdd = a\ncolorpaletteselect = assisting_human\nColorHair = 0.1 0.2 0.3 0.4\n",
     1, 0, 0, 0, {}, {}, {0.1f, 0.2f, 0.3f, 0.4f}, ""},
    {"AssistingHuman is the other spelling",
     "PresetAdd = a\nColorPaletteSelect = AssistingHuman\nColorHair = 1,1,1,1\n",
     1, 0, 0, 0, {}, {}, {1, 1, 1, 1}, ""},
    {"an unknown palette warns and keeps the selection",
     "PresetAdd = a\nColorPaletteSelect = Standard\nColorPaletteSelect = Fancy\n"
     "ColorHair = 1 1 1 1\n",
     1, 0, 0, 0, {}, {1, 1, 1, 1}, {},
     "%P: ColorPaletteSelect: Warning: Unsupported palette \"Fancy\".\n"},
    {"a new preset clears the palette selection",
     "PresetAdd = a\nColorPaletteSelect = Standard\nPresetAdd = b\nColorHair = 1 1 1 1\n",
     2, 0, 0, 0, {}, {}, {}, ""},
    {"missing numbers read as 0",
     "PresetAdd = a\nColorPaletteSelect = Standard\nColorFace = 0.5\n",
     1, 0, 0, 0, {0.5f, 0, 0, 0}, {}, {}, ""},
    {"keys before any preset are dropped",
     "Mass = 90\nPresetAdd = a\n",
     1, 0, 0, 0, {}, {}, {}, ""},
    {"unknown keys warn and skip their line",
     "Version = 2 3\nPresetAdd = a\nWeight = 10\nMass = 60\n",
     1, 60, 0, 0, {}, {}, {}, "%P: Unsupported parameter \"Weight\".\n"},
    {"comments and blank lines are skipped",
     "# people\n\n  PresetAdd = a\n# Mass = 5\nMass = 7\n",
     1, 7, 0, 0, {}, {}, {}, ""},
};
// clang-format on

void ExpectColor(const float *got, const float *want, const char *what) {
  for (int i = 0; i < 4; i++) EXPECT_FLOAT_EQ(got[i], want[i]) << what << " " << i;
}

// Runs each row of the table through Load and compares the output, the result and the first
// preset. Rows that warn must still return 0, because a bad key or value drops or limits one
// setting and does not fail the file.
TEST(HumanPresetsFile, KeysClampsAndWarnings) {
  for (const FileCase &c : kFileCases) {
    SCOPED_TRACE(c.name);
    // A new list for each row keeps the presets of one row from being found by the next.
    Presets p;
    // Starts at -1 so that the 0 checked below can only come from the load.
    int result = -1;
    EXPECT_EQ(Load(p.p, c.text, &result), c.err);
    EXPECT_EQ(result, 0);
    // Must stop the test on a mismatch, because entries[0] is read next and would not exist in an
    // empty list.
    ASSERT_EQ(p.p->total_entries, c.entries);
    const KOVHumanEntry *e = p.p->entries[0];
    EXPECT_STREQ(e->name, "a");
    EXPECT_FLOAT_EQ(e->mass, c.mass);
    EXPECT_FLOAT_EQ(e->height, c.height);
    EXPECT_EQ(e->assisting_humans, c.assisting);
    // Hair is checked in both palettes to show where a colour went. With assisting_human selected,
    // 0.1 0.2 0.3 0.4 must appear in the assisting palette while the standard hair stays at four
    // zeros.
    ExpectColor(e->palette[KOVHumanColorFace], c.face, "face");
    ExpectColor(e->palette[KOVHumanColorHair], c.hair, "hair");
    ExpectColor(e->assisting_palette[KOVHumanColorHair], c.assisting_hair, "assisting hair");
    // Reached only by the row with two presets. Its ColorHair follows "PresetAdd = b" with no new
    // palette selection, so the second preset must have zeros as well. A further row with two
    // presets would have both held to the same hair colour.
    if (c.entries > 1) {
      ExpectColor(p.p->entries[1]->palette[KOVHumanColorHair], c.hair, "second preset hair");
    }
  }
}

// Loads a good file first so that there is a preset to lose; otherwise the zero count after each
// failed load would prove nothing.
TEST(HumanPresetsFile, BadPathsFailWithTheirMessages) {
  Presets p;
  TempFile f("PresetAdd = a\n");
  ASSERT_EQ(KOVHumanLoadFromFile(p.p, f.path()), 0);
  ASSERT_EQ(p.p->total_entries, 1);

  // Both paths come from the temporary file's folder: a name in it that does not exist, and the
  // folder itself, which exists but is no file.
  struct Case {
    std::string path, err;
  } cases[] = {{f.dir() + "/missing.ini", "%P: No such file or directory.\n"},
               {f.dir(), "%P: Is a directory.\n"}};
  for (const Case &c : cases) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(KOVHumanLoadFromFile(p.p, c.path.c_str()), -1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), WithPath(c.err, c.path));
    // The old presets are gone all the same.
    EXPECT_EQ(p.p->total_entries, 0);
  }
  // An empty path, a null path and a null list are each refused with -1. Only the result is
  // checked here, not any message.
  EXPECT_EQ(KOVHumanLoadFromFile(p.p, ""), -1);
  EXPECT_EQ(KOVHumanLoadFromFile(p.p, nullptr), -1);
  EXPECT_EQ(KOVHumanLoadFromFile(nullptr, f.path()), -1);
}

TEST(HumanPresetsFile, UnreadableFileSaysSo) {
  TempFile f("PresetAdd = a\n");
  chmod(f.path(), 0);
  // As "nobody" when the tests run as root, who reads every file; the folder
  // stays open to it, so only the file itself is locked.
  chmod(std::filesystem::path(f.path()).parent_path().c_str(), 0755);
  kovtest::ChildSetup nobody;
  nobody.as_nobody = true;
  // The load runs in a child, so its outcome has to come back as one string: the result, a blank,
  // then the captured message, as in "-1 ...: Unable to open".
  const kovtest::ChildResult r = kovtest::RunInChild(nobody, [&] {
    Presets p;
    testing::internal::CaptureStderr();
    // Kept in a variable so that the load is finished before the captured text is collected in the
    // next statement.
    const int loaded = KOVHumanLoadFromFile(p.p, f.path());
    return std::to_string(loaded) + " " + testing::internal::GetCapturedStderr();
  });
  // Being unable to set up the child is a limit of the machine and skips the test, while a child
  // that was started and died is a failure. The skip therefore has to be decided first.
  if (!r.cannot.empty()) GTEST_SKIP() << r.cannot;
  ASSERT_TRUE(r.ran) << r.died;
  EXPECT_EQ(r.answer,
            "-1 " + WithPath("%P: Unable to open the Human Presets file for reading.\n", f.path()));
}

TEST(HumanPresets, LookupIgnoresCaseAndFindsTheFirst) {
  Presets p;
  // The first two names differ only in case and the third is empty, which gives the lookup of ""
  // below an entry it might wrongly match.
  Load(p.p, "PresetAdd = Diver\nMass = 1\nPresetAdd = DIVER\nMass = 2\nPresetAdd =\nMass = 3\n");
  ASSERT_EQ(p.p->total_entries, 3);
  // Compares pointers, not names, since entries 0 and 1 both match "diver" and only the first is
  // right.
  EXPECT_EQ(KOVHumanMatchEntryByName(p.p, "diver"), p.p->entries[0]);
  EXPECT_EQ(KOVHumanMatchEntryByName(p.p, "nobody"), nullptr);
  EXPECT_EQ(KOVHumanMatchEntryByName(p.p, ""), nullptr);
  EXPECT_EQ(KOVHumanMatchEntryByName(p.p, nullptr), nullptr);
  EXPECT_EQ(KOVHumanMatchEntryByName(nullptr, "diver"), nullptr);
}

// Guards the shipped data: a key in it that the loader does not know would print a warning and
// fail here. The two names looked up are those whose palettes a hoist uses.
TEST(HumanPresets, BundledFileLoadsWithoutWarnings) {
  Presets p;
  const std::string path = std::string(KOV_SOURCE_DIR) + "/data/human.ini";
  testing::internal::CaptureStderr();
  EXPECT_EQ(KOVHumanLoadFromFile(p.p, path.c_str()), 0);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_NE(KOVHumanMatchEntryByName(p.p, "standard"), nullptr);
  EXPECT_NE(KOVHumanMatchEntryByName(p.p, "diver"), nullptr);
}

// ---------------------------------------------------------------------------
// Human objects.

TEST(HumanCreate, WithoutPresetsTheObjectHasTheCreationDefaults) {
  // A null preset list is allowed even with a name given; the object is then made with nothing
  // copied into it, so mass and colours stay 0.
  World w;
  const int n = KOVHumanCreate(nullptr, w.scene, &w.core->objects, &w.core->total_objects,
                               KOVHumanFlagNeedRescue | KOVHumanFlagInWater, "standard");
  ASSERT_GE(n, 0);
  KOVObject *o = w.Obj(n);
  EXPECT_EQ(o->obj_type, KOVObjTypeHuman);
  EXPECT_FLOAT_EQ(o->obj_range, 1200.0f);
  EXPECT_FLOAT_EQ(o->obj_temperature, 1.0f);
  const KOVContactBounds *cb = o->obj_contact_bounds;
  ASSERT_NE(cb, nullptr);
  EXPECT_EQ(cb->contact_shape, KOVContactShapeCylendrical);
  EXPECT_EQ(cb->crash_flags, 0u);
  EXPECT_EQ(cb->crash_type, 0);
  EXPECT_FLOAT_EQ(cb->contact_radius, 1.2f);
  EXPECT_FLOAT_EQ(cb->contact_h_min, 0.0f);
  EXPECT_FLOAT_EQ(cb->contact_h_max, 1.8f);

  const auto *h = w.Data<KOVObjHuman>(n);
  EXPECT_EQ(h->flags, uint32_t(KOVHumanFlagNeedRescue | KOVHumanFlagInWater));
  EXPECT_EQ(h->anim_rate, 50000);
  EXPECT_EQ(h->target_obj, -1);
  EXPECT_EQ(h->water_ripple_tex_num, -1);  // the scene has no "kov_water_ripple"
  EXPECT_EQ(h->assisting_humans, 0);
  EXPECT_FLOAT_EQ(h->mass, 0.0f);
  for (int i = 0; i < KOVHumanPaletteColors; i++) EXPECT_FLOAT_EQ(h->palette[i][3], 0.0f);
  EXPECT_EQ(h->mesg_enter, nullptr);

  // Unlike the presets, the scene, the object list and its count are required, and leaving out any
  // one of them gives -1.
  EXPECT_EQ(KOVHumanCreate(nullptr, nullptr, &w.core->objects, &w.core->total_objects, 0, nullptr),
            -1);
  EXPECT_EQ(KOVHumanCreate(nullptr, w.scene, nullptr, &w.core->total_objects, 0, nullptr), -1);
  EXPECT_EQ(KOVHumanCreate(nullptr, w.scene, &w.core->objects, nullptr, 0, nullptr), -1);
}

TEST(HumanCreate, PresetValuesAreCopiedAndUnknownNamesLeaveZeros) {
  World w;
  // The comma operator adds another texture first and keeps the number of the second. The ripple
  // is thus not the first texture, and its upper-case name also shows that the search ignores
  // case.
  const int ripple = (w.AddTexture("kov_sun"), w.AddTexture("KOV_WATER_RIPPLE"));
  Presets p;
  Load(p.p,
       "PresetAdd = Hiker\nMass = 70\nHeight = 1.7\nAssistingHumans = 2\n"
       "ColorPaletteSelect = Standard\nColorTorso = 1 0 0 1\n"
       "ColorPaletteSelect = AssistingHuman\nColorHands = 0 0 1 1\n");

  const int n = KOVHumanCreate(p.p, w.scene, &w.core->objects, &w.core->total_objects,
                               KOVHumanFlagLying, "hiker");
  const auto *h = w.Data<KOVObjHuman>(n);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(h->water_ripple_tex_num, ripple);
  EXPECT_FLOAT_EQ(h->mass, 70);
  EXPECT_FLOAT_EQ(h->height, 1.7f);
  EXPECT_EQ(h->assisting_humans, 2);
  EXPECT_FLOAT_EQ(h->palette[KOVHumanColorTorso][0], 1);
  EXPECT_FLOAT_EQ(h->assisting_palette[KOVHumanColorHands][2], 1);

  // A later change of the preset does not reach the object.
  p.p->entries[0]->mass = 99;
  EXPECT_FLOAT_EQ(h->mass, 70);

  // An unknown name does not stop the creation. This human with mass 0 is the one the preset is
  // applied to further down.
  const int u = KOVHumanCreate(p.p, w.scene, &w.core->objects, &w.core->total_objects, 0, "nobody");
  EXPECT_FLOAT_EQ(w.Data<KOVObjHuman>(u)->mass, 0);

  // Applying a preset later: only to humans, never with missing arguments.
  KOVHumanSetObjectPreset(p.p, w.Obj(u), "HIKER");
  // 99 and not 70, because the preset is read when it is applied, after the change made above.
  EXPECT_FLOAT_EQ(w.Data<KOVObjHuman>(u)->mass, 99);
  // A static object has no human record to fill. This call and the three after it have no result
  // to check; they need only return without touching what is missing.
  const int s = w.New(KOVObjTypeStatic);
  KOVHumanSetObjectPreset(p.p, w.Obj(s), "hiker");
  KOVHumanSetObjectPreset(nullptr, w.Obj(u), "hiker");
  KOVHumanSetObjectPreset(p.p, nullptr, "hiker");
  KOVHumanSetObjectPreset(p.p, w.Obj(u), nullptr);
}

}  // namespace
