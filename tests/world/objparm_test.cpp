// Objects made and placed by scene and mission parameters: translate and
// random translate, texture loads, helipads, runways with their markings and
// labels, people, fires and smoke trails.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "models/texture.h"
#include "models/x3d.h"
#include "tests/support/objfiles_fixture.h"
#include "sim/effects.h"
#include "world/human.h"
#include "world/object.h"
#include "world/objparm.h"
#include "world/parm.h"
#include "world/visual.h"

namespace {

using objfiles::CaptureStderr;
using objfiles::World;

// A parameter record that frees itself.
struct Parm {
  // Hand a Parm on by pointer or reference: a copy would hold the same p, and both destructors
  // would then delete the one record. A record whose type must be checked later can be built the
  // same way with any type number, as MissingRecordsGiveMinusOne does.
  explicit Parm(int type) : p(KOVParmNew(type)) {}
  ~Parm() { KOVParmDelete(p); }
  KOVParm *operator->() { return p; }
  KOVParm *p;
};

// Null stays null, because strdup must not be given null and the style table needs a missing word
// and an empty word as two separate cases.
char *Dup(const char *s) {
  return s != nullptr ? strdup(s) : nullptr;
}

// Builds an uncompressed 24-bit image: an 18-byte header followed by w x h x 3 grey bytes, so
// Targa(4, 4) is 18 + 48 = 66 bytes long. Only the low byte of each size is written, which limits
// w and h to 255.
std::string Targa(int w, int h) {
  std::string t(18, '\0');
  t[2] = 2;
  t[12] = char(w);
  t[14] = char(h);
  t[16] = 24;
  t[17] = 0x20;
  t += std::string(size_t(w) * h * 3, '\x7f');
  return t;
}

// ---------------------------------------------------------------------------
// Placing.

TEST(Translate, HumansStartSixMetresUpAndSomeTypesTakeTheGroundBelow) {
  World w;
  // A landing surface 12 m high around the origin.
  const int pad = w.New(KOVObjTypeStatic);
  // The cases move objects to (5, 6, 20). That point lies inside this square and 8 m above its
  // top, so a type that looks for the ground below it finds 12.
  KOVObjAddContactBoundsRectangular(w.Obj(pad), KOVCrashFlagSupportSurface, 0, -50, 50, -50, 50, 0,
                                    12);
  Parm t(KOVParmTypeTranslate);
  t->translate.x = 5;
  t->translate.y = 6;
  t->translate.z = 20;
  // A ground of 0 marks the types that keep their elevation although the pad lies below them as
  // well. The human's z is 20 + 6 = 26: the six metres go to the position and leave the ground at
  // 12.
  const struct {
    int type;
    float z;
    float ground;
  } cases[] = {
      {KOVObjTypeHuman, 26.0f, 12.0f}, {KOVObjTypeAircraft, 20.0f, 12.0f},
      {KOVObjTypeFire, 20.0f, 12.0f},  {KOVObjTypeFuelTank, 20.0f, 12.0f},
      {KOVObjTypeStatic, 20.0f, 0.0f}, {KOVObjTypeVessel, 20.0f, 0.0f},
  };
  for (const auto &c : cases) {
    const int n = w.New(c.type);
    EXPECT_EQ(KOVObjLoadTranslate(w.core, w.scene, w.Obj(n), t.p), 0);
    EXPECT_FLOAT_EQ(w.Obj(n)->obj_pos[0], 5.0f) << c.type;
    EXPECT_FLOAT_EQ(w.Obj(n)->obj_pos[2], c.z) << c.type;
    EXPECT_FLOAT_EQ(w.Obj(n)->obj_ground_elevation, c.ground) << c.type;
  }
  // A missing object and a missing record are both refused with -1.
  EXPECT_EQ(KOVObjLoadTranslate(w.core, w.scene, nullptr, t.p), -1);
  EXPECT_EQ(KOVObjLoadTranslate(w.core, w.scene, w.Obj(pad), nullptr), -1);
}

TEST(Translate, AHumanTranslatedToTheGroundStartsSixMetresUp) {
  World w;
  const int n = w.New(KOVObjTypeHuman);
  // The coordinates stay as KOVParmNew left them. The expected height needs them to be zero, 0 + 6
  // = 6, and no other object stands below to raise the ground.
  Parm t(KOVParmTypeTranslate);
  ASSERT_EQ(KOVObjLoadTranslate(w.core, w.scene, w.Obj(n), t.p), 0);
  EXPECT_FLOAT_EQ(w.Obj(n)->obj_pos[2], 6.0f);
}

// The loader does not hand back its coefficient, so the test recovers it from the height gained
// and checks the rest against it. With c = 0.25 the object rises 2.5 m and moves 25 m on a bearing
// of a quarter turn, which takes it from (1000, -500, 50) to (1025, -500, 52.5).
TEST(TranslateRandom, OneCoefficientSetsDirectionDistanceAndHeight) {
  World w;
  Parm t(KOVParmTypeTranslateRandom);
  t->translate_random.radius = 100;
  t->translate_random.height = 10;
  // Fixed seeds make the run repeatable, and four of them test the relation with more than one
  // coefficient.
  for (unsigned seed : {1u, 2u, 3u, 4u}) {
    srand(seed);
    const int n = w.New(KOVObjTypeStatic);
    KOVObject *o = w.Obj(n);
    // The start is away from the origin so that a move that replaced the position, instead of
    // adding to it, would fail.
    o->obj_pos[0] = 1000;
    o->obj_pos[1] = -500;
    o->obj_pos[2] = 50;
    ASSERT_EQ(KOVObjLoadTranslateRandom(w.core, w.scene, o, t.p), 0);
    const float c = (o->obj_pos[2] - 50) / 10;
    ASSERT_GE(c, 0.0f);
    ASSERT_LT(c, 1.0f);
    const float dx = o->obj_pos[0] - 1000, dy = o->obj_pos[1] + 500;
    // c comes from a float near 50 divided by 10, and the distance multiplies its rounding error
    // by 100, so the tolerance is wider than that of a plain float comparison.
    EXPECT_NEAR(std::hypot(dx, dy), c * 100, 1e-2);
    // The bearing of the move is c turns.
    float bearing = std::atan2(dx, dy);
    // With x as the first argument, atan2 measures clockwise from +y and returns -pi to pi. Adding
    // a turn to negative results gives 0 to 2 pi: a move due west reads -pi/2, becomes 3 pi/2 and
    // matches c = 0.75.
    if (bearing < 0) bearing += 6.2831853f;
    // A very short move has no dependable bearing, since rounding of coordinates near 1000 weighs
    // more the smaller dx and dy are.
    if (c > 0.01f) {
      EXPECT_NEAR(bearing, c * 6.2831853f, 1e-3);
    }
  }
  EXPECT_EQ(KOVObjLoadTranslateRandom(w.core, w.scene, nullptr, t.p), -1);
}

// ---------------------------------------------------------------------------
// Textures.

TEST(TextureLoad, LoadsByCompletedPathOnceByName) {
  World w;
  // The file goes into the global directory while the record holds a relative path, so the load
  // succeeds only if the loader completes the path. The full file name is checked below.
  w.global.Write("textures/road.tga", Targa(4, 4));
  Parm t(KOVParmTypeTextureLoad);
  t->texture_load.name = Dup("road");
  t->texture_load.file = Dup("textures/road.tga");
  t->texture_load.priority = 0.75f;
  ASSERT_EQ(KOVObjLoadTexture(w.core, w.scene, t.p), 0);
  ASSERT_EQ(w.scene->total_textures, 1);
  EXPECT_STREQ(w.scene->textures[0]->name, "road");
  EXPECT_FLOAT_EQ(w.scene->textures[0]->priority, 0.75f);
  EXPECT_EQ(std::string(w.scene->textures[0]->filename), w.global.path() + "/textures/road.tga");

  // The name is already there: nothing is loaded, even from a bad file.
  free(t->texture_load.file);
  // The old string was freed first because the record owns it. A result of 0 with a file that does
  // not exist shows that the name is looked up before the file is opened.
  t->texture_load.file = Dup("textures/missing.tga");
  EXPECT_EQ(KOVObjLoadTexture(w.core, w.scene, t.p), 0);
  EXPECT_EQ(w.scene->total_textures, 1);

  free(t->texture_load.name);
  // A name not yet loaded makes the loader try the missing file, and now it fails. The capture
  // keeps its message out of the test's output; the text is not checked.
  t->texture_load.name = Dup("other");
  CaptureStderr([&] { EXPECT_EQ(KOVObjLoadTexture(w.core, w.scene, t.p), -1); });
  free(t->texture_load.file);
  t->texture_load.file = nullptr;
  EXPECT_EQ(KOVObjLoadTexture(w.core, w.scene, t.p), -1);
  t->texture_load.file = Dup("");
  EXPECT_EQ(KOVObjLoadTexture(w.core, w.scene, t.p), -1);
  // The count is still 1 after three failures, so a failed load leaves no entry behind.
  EXPECT_EQ(w.scene->total_textures, 1);
}

// ---------------------------------------------------------------------------
// Helipads.

Parm *HelipadParm(const char *style, float length, float width) {
  // Allocated on the heap because a Parm deletes its record when it goes out of scope. The caller
  // owns the result; the tests put it straight into a unique_ptr.
  auto *p = new Parm(KOVParmTypeCreateHelipad);
  (*p)->create_helipad.style = Dup(style);
  (*p)->create_helipad.length = length;
  (*p)->create_helipad.width = width;
  return p;
}

TEST(Helipad, StylesPickTheirTexturesAndUnknownOnesWarn) {
  World w;
  const int paved = w.AddTexture("kov_helipad_paved");
  const int bare = w.AddTexture("kov_helipad_bare");
  // Null, empty and unknown words all end at style 0 with the paved texture, but the unknown one
  // alone warns. Case does not matter, as Ground_Paved and BUILDING show, and styles 2 and 3 take
  // no texture, which reads as -1.
  const struct {
    const char *word;
    int style;
    int texture;
    bool warns;
  } cases[] = {
      {nullptr, 0, paved, false},        {"", 0, paved, false},
      {"Ground_Paved", 0, paved, false}, {"standard", 0, paved, false},
      {"default", 0, paved, false},      {"ground_bare", 1, bare, false},
      {"BUILDING", 2, -1, false},        {"vehicle", 3, -1, false},
      {"floating", 0, paved, true},
  };
  for (const auto &c : cases) {
    std::unique_ptr<Parm> p(HelipadParm(c.word, 20, 20));
    int n = -1;
    // CaptureStderr returns the printed text, so the object number has to leave the lambda through
    // n. Starting it at -1 makes the next check fail if no object was made.
    const std::string err = CaptureStderr([&] { n = KOVObjLoadHelipad(w.core, w.scene, p->p); });
    ASSERT_GE(n, 0);
    const KOVObjHelipad *h = w.Data<KOVObjHelipad>(n);
    EXPECT_EQ(h->style, c.style) << (c.word ? c.word : "none");
    EXPECT_EQ(h->texture_num, c.texture) << (c.word ? c.word : "none");
    // The warning quotes the number of the new object, so an unknown style still yields a helipad
    // and not an error.
    EXPECT_EQ(err, c.warns ? "Object #" + std::to_string(n) +
                                 ": Warning: Unsupported helipad style \"floating\".\n"
                           : "");
  }
}

TEST(Helipad, SizesLabelAndSupportSurface) {
  World w;
  std::unique_ptr<Parm> p(HelipadParm("standard", 0.5f, 30));
  (*p)->create_helipad.recession = -2;
  (*p)->create_helipad.flags = 0x4 | 0x8;
  (*p)->create_helipad.label = Dup("H1");
  // The record asks for a length of 0.5 and a recession of -2. They come out as 1 and 0 because
  // the loader raises both to its lower limits, while the width of 30 passes unchanged.
  const int n = KOVObjLoadHelipad(w.core, w.scene, p->p);
  ASSERT_GE(n, 0);
  KOVObject *o = w.Obj(n);
  const KOVObjHelipad *h = w.Data<KOVObjHelipad>(n);
  // The record has no range field for a helipad, so this value is the loader's own.
  EXPECT_FLOAT_EQ(o->obj_range, 5000.0f);
  EXPECT_EQ(h->flags, 0xCu);
  EXPECT_FLOAT_EQ(h->length, 1.0f);
  EXPECT_FLOAT_EQ(h->width, 30.0f);
  EXPECT_FLOAT_EQ(h->recession, 0.0f);
  EXPECT_FLOAT_EQ(h->light_spacing, 0.1f);
  const KOVContactBounds *cb = o->obj_contact_bounds;
  ASSERT_NE(cb, nullptr);
  EXPECT_EQ(cb->crash_flags, 0x4u);
  EXPECT_EQ(cb->contact_shape, KOVContactShapeRectangular);
  // The bounds are centred on the helipad and use the raised length: 1 / 2 = 0.5 along y, where
  // the length as given would have made 0.25. Across it, 30 / 2 = 15.
  EXPECT_FLOAT_EQ(cb->contact_y_min, -0.5f);
  EXPECT_FLOAT_EQ(cb->contact_y_max, 0.5f);
  EXPECT_FLOAT_EQ(cb->contact_x_max, 15.0f);
  EXPECT_EQ(cb->contact_z_max, 0.0f);
  // Two characters in min(1, 30) x 0.7: height 0.35, width 0.28, spacing 0.014.
  EXPECT_STREQ(h->label, "H1");
  ASSERT_NE(h->label_model, nullptr);
  EXPECT_EQ(h->label_model->load_state, KOVVisualModelLoadStateReady);
  // The gap after the last character is taken off again: 2 x 0.294 - 0.014 = 0.574.
  EXPECT_NEAR(h->label_width, 2 * (0.28f + 0.014f) - 0.014f, 1e-5);
  EXPECT_EQ(h->ref_obj_num, -1);
}

TEST(Helipad, ReferenceObjectsPlaceItRelativeUnlessItNamesItself) {
  World w;
  const int ship = w.New(KOVObjTypeVessel);
  KOVObject *s = w.Obj(ship);
  s->obj_name = strdup("Carrier");
  s->obj_pos[0] = 100;
  s->obj_pos[1] = 200;
  s->obj_pos[2] = 10;
  // Heading 0 looks along +y, so this heading turns the helipad's 30 m ahead into +x: 100 + 30 =
  // 130, with y still 200 and z 10 + 5 = 15. The ship's name differs from the record's in case,
  // which the lookup ignores.
  s->obj_dir[0] = 3.14159265f / 2;  // facing east

  std::unique_ptr<Parm> p(HelipadParm(nullptr, 20, 20));
  (*p)->create_helipad.flags = 0x40 | 0x80;
  (*p)->create_helipad.ref_object = Dup("carrier");
  (*p)->create_helipad.offset_x = 0;
  (*p)->create_helipad.offset_y = 30;  // 30 m ahead of the ship
  (*p)->create_helipad.offset_z = 5;
  const int n = KOVObjLoadHelipad(w.core, w.scene, p->p);
  const KOVObjHelipad *h = w.Data<KOVObjHelipad>(n);
  EXPECT_EQ(h->ref_obj_num, ship);
  // The stored offset stays in the ship's own axes; the turn is applied to obj_pos alone.
  EXPECT_FLOAT_EQ(h->ref_offset[1], 30.0f);
  EXPECT_NEAR(w.Obj(n)->obj_pos[0], 130.0f, 1e-3);
  EXPECT_NEAR(w.Obj(n)->obj_pos[1], 200.0f, 1e-3);
  EXPECT_NEAR(w.Obj(n)->obj_pos[2], 15.0f, 1e-3);
  // The record's own heading is zero, so the helipad ends up with the ship's.
  EXPECT_NEAR(w.Obj(n)->obj_dir[0], 3.14159265f / 2, 1e-5);

  // Not found: warned, no reference, not moved.
  free((*p)->create_helipad.ref_object);
  (*p)->create_helipad.ref_object = Dup("Nowhere");
  int m = -1;
  // The record is used again with its offsets still filled in. A position of 0 therefore shows
  // that they are dropped when no reference is found.
  std::string err = CaptureStderr([&] { m = KOVObjLoadHelipad(w.core, w.scene, p->p); });
  EXPECT_EQ(err, "Object #" + std::to_string(m) +
                     ": Warning: Unable to match reference object \"Nowhere\" for helipad.\n");
  EXPECT_EQ(w.Data<KOVObjHelipad>(m)->ref_obj_num, -1);
  EXPECT_EQ(w.Obj(m)->obj_pos[0], 0.0f);

  // Naming itself: a freed (type 0) slot keeps its name and the helipad
  // takes it, so the lookup finds the helipad; no reference, no placing.
  const int freed = w.New(KOVObjTypeStatic);
  w.Obj(freed)->obj_name = strdup("Pad Seven");
  // A slot of this type can be given out again, and the next object created is expected to get its
  // number.
  w.Obj(freed)->obj_type = KOVObjTypeFree;
  free((*p)->create_helipad.ref_object);
  (*p)->create_helipad.ref_object = Dup("pad seven");
  int q = -1;
  err = CaptureStderr([&] { q = KOVObjLoadHelipad(w.core, w.scene, p->p); });
  // This has to hold for the rest to mean anything: in another slot the helipad would find the old
  // object and not itself.
  ASSERT_EQ(q, freed);
  EXPECT_EQ(err, "");
  EXPECT_EQ(w.Data<KOVObjHelipad>(q)->ref_obj_num, -1);
  // Both bits came in with the record, so finding them clear shows that the loader removed them
  // along with the reference.
  EXPECT_EQ(w.Data<KOVObjHelipad>(q)->flags & 0xC0u, 0u);
  EXPECT_EQ(w.Obj(q)->obj_pos[0], 0.0f);
}

// ---------------------------------------------------------------------------
// Runways.

// Records the X3D interpreter's vertices while it lives.
std::vector<float> *x3d_vertices = nullptr;
// The hook takes three coordinates and no user data, so the vector is reached through
// x3d_vertices, which must be set before the hook is installed. Each vertex adds three floats.
void RecordVertex(GLfloat x, GLfloat y, GLfloat z) {
  x3d_vertices->insert(x3d_vertices->end(), {x, y, z});
}

TEST(Runway, DefaultsLabelsAndMarkingsFromTheFlags) {
  World w;
  w.AddTexture("kov_runway");
  Parm p(KOVParmTypeCreateRunway);
  // The four bits together make the 0xF expected below. The displaced threshold models hang on
  // their lengths: end 1 has 0 and gets none, end 2 has 120 and gets one.
  p->create_runway.flags = 0x1 | 0x4 | 0x8 | 0x2;
  p->create_runway.range = 8000;
  p->create_runway.length = 1000;
  p->create_runway.width = 40;
  p->create_runway.value = 3;
  p->create_runway.label1 = Dup("");
  p->create_runway.label2 = Dup("09");
  p->create_runway.displaced_threshold1 = 0;
  p->create_runway.displaced_threshold2 = 120;

  // The markings are compiled after the labels: record from the first
  // marking on by counting the label's vertices first.
  std::vector<float> verts;
  x3d_vertices = &verts;
  x3d_calls.Vertex3f = RecordVertex;
  float label_width = 0;
  // Builds the label once on its own, with the sizes the loader is expected to use, and drops it
  // at once. This run serves to count the floats one label records.
  KOVVisualModelUnref(
      w.scene, KOVObjLoadTextVisualModel(w.core, w.scene, "09", &label_width, 12.8f, 16, 1.92f));
  const size_t label_values = verts.size();
  const int n = KOVObjLoadRunway(w.core, w.scene, p.operator->());
  // The default calls go back before verts is read, and while it still exists, so no later vertex
  // is written through the pointer.
  x3d_calls = X3DDefaultCalls();
  // The label was recorded twice, once by the counting run and once inside the runway load, so
  // both copies are cut from the front. Label 1 is empty and adds nothing. If the loader's label
  // sizes change, the call above must change with them.
  verts.erase(verts.begin(), verts.begin() + 2 * label_values);
  ASSERT_GE(n, 0);

  KOVObject *o = w.Obj(n);
  const KOVObjRunway *r = w.Data<KOVObjRunway>(n);
  EXPECT_FLOAT_EQ(o->obj_range, 8000.0f);
  EXPECT_EQ(r->flags, 0xFu);
  EXPECT_EQ(r->surface, 3);
  // The record sets neither the dashes nor the edge light spacing, so 10 and 20 are filled in by
  // the loader. The next test shows that given values are kept.
  EXPECT_EQ(r->dashes, 10);
  EXPECT_FLOAT_EQ(r->edge_light_spacing, 20.0f);
  EXPECT_EQ(r->tracer_anim_rate, 0x7fff);
  EXPECT_EQ(r->north_approach_lighting, 0u);
  EXPECT_EQ(r->texture_num, 0);
  // Half of the length, 1000 / 2, and below it half of the width, 40 / 2, since the bounds are
  // centred.
  EXPECT_FLOAT_EQ(o->obj_contact_bounds->contact_y_max, 500.0f);
  EXPECT_FLOAT_EQ(o->obj_contact_bounds->contact_x_min, -20.0f);
  EXPECT_EQ(o->obj_contact_bounds->crash_flags, 0x4u);

  // "09": height 40 x 0.8 / 2 = 16, width 12.8, spacing 1.92.
  ASSERT_NE(r->south_label_model, nullptr);
  // Two characters and the one gap between them make 25.6 + 1.92 = 27.52.
  EXPECT_NEAR(r->south_label_width, 2 * 12.8f + 1.92f, 1e-4);
  EXPECT_STREQ(r->north_label, "");
  EXPECT_EQ(r->north_label_model, nullptr);
  EXPECT_EQ(r->north_label_width, 0.0f);

  EXPECT_NE(r->threshold_model, nullptr);
  EXPECT_NE(r->td_markers_model, nullptr);
  EXPECT_NE(r->midway_markers_model, nullptr);
  EXPECT_EQ(r->north_displaced_threshold_model, nullptr);
  ASSERT_NE(r->south_displaced_threshold_model, nullptr);
  EXPECT_EQ(r->south_displaced_threshold_model->load_state, KOVVisualModelLoadStateReady);
  EXPECT_NE(r->threshold_model, r->td_markers_model);  // unshared

  // Markings are scaled to the runway and turned into GL axes: across the
  // runway at most 0.5 x width, along it (GL -z) up to the largest length.
  ASSERT_FALSE(verts.empty());
  float max_x = 0, max_along = 0;
  // Steps through the vertices as x, y, z triples. Absolute values are taken because the markings
  // lie on both sides of the centre, and y, the GL height, must be 0 for flat paint.
  for (size_t i = 0; i + 2 < verts.size(); i += 3) {
    max_x = std::max(max_x, std::fabs(verts[i]));
    max_along = std::max(max_along, std::fabs(verts[i + 2]));
    EXPECT_EQ(verts[i + 1], 0.0f);
  }
  // 0.5 x 40 = 20 across; the 120 m along is the displaced threshold, the longest of the markings.
  EXPECT_NEAR(max_x, 20.0f, 1e-3);
  EXPECT_NEAR(max_along, 120.0f, 1e-3);
}

TEST(Runway, GivenDashesAndSpacingAreKept) {
  World w;
  Parm p(KOVParmTypeCreateRunway);
  p->create_runway.length = 1000;
  p->create_runway.width = 30;
  p->create_runway.dashes = 14;
  p->create_runway.edge_light_spacing = 60;
  const int n = KOVObjLoadRunway(w.core, w.scene, p.operator->());
  const KOVObjRunway *r = w.Data<KOVObjRunway>(n);
  EXPECT_EQ(r->dashes, 14);
  EXPECT_FLOAT_EQ(r->edge_light_spacing, 60.0f);
  // No flag is set, so no markings are made, and this World has no runway texture, hence the -1
  // below.
  EXPECT_EQ(r->threshold_model, nullptr);
  EXPECT_EQ(r->north_label_model, nullptr);
  EXPECT_EQ(r->texture_num, -1);
}

// ---------------------------------------------------------------------------
// People and effects.

TEST(Effects, FiresBurnForEverAndSmokeTakesItsColoursTexture) {
  World w;
  w.AddTexture("kov_fire");
  const int medium = w.AddTexture("kov_smoke_medium");
  Parm f(KOVParmTypeCreateFire);
  f->create_fire.radius = 8;
  f->create_fire.height = 12;
  const int fire = KOVObjLoadFire(w.core, w.scene, f.operator->());
  ASSERT_GE(fire, 0);
  EXPECT_EQ(w.Obj(fire)->obj_type, KOVObjTypeFire);
  // A life span of 0 together with -1 frame repeats stands for no end.
  EXPECT_EQ(w.Obj(fire)->obj_life_span, 0u);
  EXPECT_EQ(w.Data<KOVObjFire>(fire)->total_frame_repeats, -1);
  EXPECT_EQ(w.Data<KOVObjFire>(fire)->tex_num, 0);
  EXPECT_EQ(w.Data<KOVObjFire>(fire)->ref_obj_num, -1);

  // Colour 1 finds the medium smoke texture. 5 and -1 find none, yet the smoke is made all the
  // same with texture -1.
  for (const auto &c : {std::pair<int, int>{1, medium}, {5, -1}, {-1, -1}}) {
    Parm s(KOVParmTypeCreateSmoke);
    s->create_smoke.offset_z = 3;
    s->create_smoke.radius_start = 1;
    s->create_smoke.radius_max = 6;
    s->create_smoke.growth = 0.5f;
    s->create_smoke.puff_count = 12;
    s->create_smoke.respawn_interval = 400;
    s->create_smoke.color = c.first;
    const int n = KOVObjLoadSmoke(w.core, w.scene, s.operator->());
    ASSERT_GE(n, 0);
    const KOVObjSmoke *sd = w.Data<KOVObjSmoke>(n);
    EXPECT_EQ(sd->tex_num, c.second) << c.first;
    EXPECT_EQ(sd->type, KOVSmokeTypeTrail);
    EXPECT_EQ(sd->ref_obj_num, -1);
    EXPECT_FLOAT_EQ(sd->respawn_offset[2], 3.0f);
    EXPECT_EQ(sd->total_units, 12);
    EXPECT_EQ(w.Obj(n)->obj_life_span, 0u);
  }
}

TEST(Effects, HumansComeFromThePresets) {
  World w;
  Parm h(KOVParmTypeCreateHuman);
  h->create_human.flags = 0x2 | 0x20;
  h->create_human.preset_name = Dup("standard");
  const int n = KOVObjLoadHuman(w.core, w.scene, h.operator->());
  ASSERT_GE(n, 0);
  EXPECT_EQ(w.Obj(n)->obj_type, KOVObjTypeHuman);
  // The mask looks at the two requested bits alone, so the preset may set others without breaking
  // the test.
  EXPECT_EQ(w.Data<KOVObjHuman>(n)->flags & 0x22u, 0x22u);
}

TEST(Effects, MissingRecordsGiveMinusOne) {
  World w;
  EXPECT_EQ(KOVObjLoadHelipad(w.core, w.scene, nullptr), -1);
  EXPECT_EQ(KOVObjLoadRunway(w.core, w.scene, nullptr), -1);
  EXPECT_EQ(KOVObjLoadHuman(w.core, w.scene, nullptr), -1);
  // A missing scene, and in the next call a missing core, is refused in the same way as a missing
  // record.
  EXPECT_EQ(KOVObjLoadFire(w.core, nullptr, nullptr), -1);
  EXPECT_EQ(KOVObjLoadSmoke(nullptr, w.scene, nullptr), -1);
  EXPECT_EQ(KOVObjLoadTexture(w.core, w.scene, nullptr), -1);
  // A record of another type counts as missing, because its data belongs to a different member.
  Parm wrong(KOVParmTypeCreateFire);
  EXPECT_EQ(KOVObjLoadRunway(w.core, w.scene, wrong.operator->()), -1);
  // None of the refused calls may leave an object behind.
  EXPECT_EQ(w.core->total_objects, 0);
  // Starts at 5 so that the 0 below proves the width is written even when no model is returned.
  float width = 5;
  EXPECT_EQ(KOVObjLoadTextVisualModel(w.core, w.scene, "", &width, 1, 1, 0), nullptr);
  EXPECT_EQ(width, 0.0f);
  EXPECT_EQ(KOVObjLoadX3DDataVisualModel(w.core, w.scene, nullptr, nullptr), nullptr);
}

}  // namespace
