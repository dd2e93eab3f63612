// The model walk as recorded GL call sequences: groups, normals and the
// zero-normal fill, texture selection and orientation planes, matrices,
// colours, materials and blending, heightfields, and the callback.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "models/moxgl.h"
#include "tests/support/gl_recorder.h"
#include "tests/models/mox_text.h"

namespace {

using kovtest::GLRecording;
using kovtest::ModelBlock;
using kovtest::MoxText;
using Calls = std::vector<std::string>;

// Options with the given fields set (bit and value pairs).
struct Opt {
  // Value-initialised, so a plain Opt() carries no flag bits and a null base directory. Passing it
  // to the walk therefore exercises the defaults.
  MOXGLInterprite o{};
  // Writes the value and raises its flag bit together, because the bit is what marks the value as
  // given. Unitize(0) and a plain Opt() both hold 0 in unitize_normals, yet the normal tests
  // expect (0, 0, -2) from the first and the unitized (0, 0, -1) from the second. Returning *this
  // lets calls be chained.
  Opt &Set(uint32_t bit, int32_t MOXGLInterprite::*field, int32_t v) {
    o.flags |= bit;
    o.*field = v;
    return *this;
  }
  Opt &Axis(int v) {
    return Set(MOXGLInterpriteFlagCoordinateAxis, &MOXGLInterprite::coordinate_axis, v);
  }
  Opt &Flip(int v) {
    return Set(MOXGLInterpriteFlagFlipWinding, &MOXGLInterprite::flip_winding, v);
  }
  Opt &Normals(int v) { return Set(MOXGLInterpriteFlagNormals, &MOXGLInterprite::normals, v); }
  Opt &Unitize(int v) {
    return Set(MOXGLInterpriteFlagUnitizeNormals, &MOXGLInterprite::unitize_normals, v);
  }
  Opt &TexCoords(int v) {
    return Set(MOXGLInterpriteFlagTexCoords, &MOXGLInterprite::texcoords, v);
  }
  Opt &CaseSensitive(int v) {
    return Set(MOXGLInterpriteFlagTextureNameCaseSensitive,
               &MOXGLInterprite::texture_name_case_sensitive, v);
  }
  Opt &Material(int v) {
    return Set(MOXGLInterpriteFlagMaterialProperties, &MOXGLInterprite::material_properties, v);
  }
  Opt &Faces(int v) { return Set(MOXGLInterpriteFlagFaces, &MOXGLInterprite::faces, v); }
  Opt &Blend(int v) { return Set(MOXGLInterpriteFlagBlend, &MOXGLInterprite::blend, v); }
  Opt &BlendFunc(int v) {
    return Set(MOXGLInterpriteFlagBlendFunction, &MOXGLInterprite::blend_function, v);
  }
  Opt &Translations(int v) {
    return Set(MOXGLInterpriteFlagTranslations, &MOXGLInterprite::translations, v);
  }
  Opt &Rotations(int v) {
    return Set(MOXGLInterpriteFlagRotations, &MOXGLInterprite::rotations, v);
  }
  // Keeps only the pointer, so the string must outlive every walk that uses these options. The
  // const_cast is there because the field is a plain char pointer.
  Opt &HFBase(const char *dir) {
    o.flags |= MOXGLInterpriteFlagHeightfieldBaseDir;
    o.heightfield_base_dir = const_cast<char *>(dir);
    return *this;
  }
};

// The options the menus' aircraft viewer uses for its models.
Opt ViewerOptions() {
  // The chained setters return a reference to the temporary Opt, and the return by value copies it
  // before the temporary ends.
  return Opt().Normals(0).Unitize(0).Axis(0).Flip(1);
}

// Textures known to the walk by name only (no GL objects).
class Textures {
 public:
  // Each name becomes one array slot in the given order. A null pointer gives a null slot, an
  // empty string gives a texture whose name is null, and any other string is duplicated. The
  // selection test needs all three kinds to show which entries are passed over.
  explicit Textures(const std::vector<const char *> &names) {
    for (const char *n : names) {
      if (n == nullptr) {
        list_.push_back(nullptr);
        continue;
      }
      // calloc leaves the fields not set here at zero or null. It also decides the release: the
      // destructor has to use free for the texture and for the strdup'd name.
      auto *t = static_cast<MOXTexture *>(calloc(1, sizeof(MOXTexture)));
      t->name = *n ? strdup(n) : nullptr;
      t->frame_count = 1;
      list_.push_back(t);
    }
  }
  // The object owns its textures and their names, so it has to outlive any walk given Array().
  // Null slots are skipped before t->name is read; a null name needs no check, since free accepts
  // null.
  ~Textures() {
    for (MOXTexture *t : list_) {
      if (!t) continue;
      free(t->name);
      free(t);
    }
  }
  MOXTexture **Array() { return list_.data(); }
  int Count() const { return int(list_.size()); }

 private:
  std::vector<MOXTexture *> list_;
};

// Parses the body as one model, walks it with no callback and returns the recorded calls. The
// recorder is created after the parsing and before the walk, so it is in place for the first call.
// The options pointer is never null here, even for a default Opt(); the two group tests that pass
// null options call MOXGLProcessModelStandard themselves.
Calls Walk(const std::vector<std::string> &body, const Opt &opt = Opt(), Textures *tex = nullptr) {
  MoxText text(ModelBlock(body));
  GLRecording rec;
  MOXGLProcessModelStandard(tex ? tex->Array() : nullptr, tex ? tex->Count() : 0, &opt.o,
                            text.Standard(), nullptr, nullptr);
  return rec.Calls();
}

// ---------------------------------------------------------------- groups

TEST(MoxglWalkGroups, EqualFixedPrimitivesShareOneGroupUntilAnotherTypeComes) {
  MoxText text(ModelBlock({"begin_triangles", "0 1 2", "0 3 4", "0 5 6", "1 1 2", "1 3 4", "1 5 6",
                           "2 1 2", "2 3 4", "2 5 6", "end_triangles", "color 1 0 0 1",
                           "begin_triangles", "3 1 2", "3 3 4", "3 5 6", "end_triangles"}));
  MOXModel *m = text.Standard();
  // Every three vertex lines form one triangle primitive: three triangles, the colour and the last
  // triangle make five. Checking this first ensures that index 1, deleted next, is the middle
  // triangle, whose vertices have x = 1.
  ASSERT_EQ(m->total_primitives, 5);
  // A none slot inside the group does not split it.
  MOXMPListDelete(&m->primitive, &m->total_primitives, 1);
  GLRecording rec;
  MOXGLProcessModelStandard(nullptr, 0, nullptr, m, nullptr, nullptr);
  // With default options a model point (x, y, z) is emitted as (x, z, -y), so the line "0 1 2"
  // becomes Vertex3d(0, 2, -1). No vertex with x = 1 appears, and triangles 0 and 2 still share
  // one Begin/End pair. The colour forces a second pair, although the type after it is again
  // triangles.
  const Calls want = {"Begin(GL_TRIANGLES)", "Vertex3d(0, 2, -1)",
                      "Vertex3d(0, 4, -3)",  "Vertex3d(0, 6, -5)",
                      "Vertex3d(2, 2, -1)",  "Vertex3d(2, 4, -3)",
                      "Vertex3d(2, 6, -5)",  "End()",
                      "Color4d(1, 0, 0, 1)", "Begin(GL_TRIANGLES)",
                      "Vertex3d(3, 2, -1)",  "Vertex3d(3, 4, -3)",
                      "Vertex3d(3, 6, -5)",  "End()"};
  EXPECT_EQ(rec.Calls(), want);
}

TEST(MoxglWalkGroups, VariablePrimitivesEachGetTheirOwnGroup) {
  MoxText text(
      ModelBlock({"begin_polygon", "1 1 1", "2 2 2", "3 3 3", "end_polygon", "begin_polygon",
                  "end_polygon", "begin_quad_strip", "4 4 4", "end_quad_strip"}));
  MOXModel *m = text.Standard();
  ASSERT_EQ(m->total_primitives, 3);
  // A missing vertex entry emits nothing for its slot.
  MOXMPVariable &poly = m->primitive[0]->variable;
  // The middle vertex is freed before its slot is cleared, since the slot is the pointer used to
  // reach it. Leaving the freed pointer in place would make the walk read released memory.
  free(poly.v[1]);
  poly.v[1] = nullptr;
  GLRecording rec;
  MOXGLProcessModelStandard(nullptr, 0, nullptr, m, nullptr, nullptr);
  // Two polygons in a row are not merged as triangles are: joined in one group, their vertices
  // would make a single polygon. The second has no vertices but still yields an empty Begin/End
  // pair.
  const Calls want = {"Begin(GL_POLYGON)",
                      "Vertex3d(1, 1, -1)",
                      "Vertex3d(3, 3, -3)",
                      "End()",
                      "Begin(GL_POLYGON)",
                      "End()",
                      "Begin(GL_QUAD_STRIP)",
                      "Vertex3d(4, 4, -4)",
                      "End()"};
  EXPECT_EQ(rec.Calls(), want);
}

TEST(MoxglWalkGroups, EveryVertexTypeOpensItsOwnMode) {
  struct Case {
    const char *block;
    int vertices;
    const char *mode;
  };
  // Each row holds just enough vertices for one primitive of its type, so exactly one group is
  // expected. Only x varies, counting up from 1, which makes a lost or reordered vertex show up in
  // the comparison.
  const Case cases[] = {
      {"points", 1, "GL_POINTS"},
      {"lines", 2, "GL_LINES"},
      {"line_strip", 2, "GL_LINE_STRIP"},
      {"line_loop", 2, "GL_LINE_LOOP"},
      {"triangles", 3, "GL_TRIANGLES"},
      {"triangle_strip", 3, "GL_TRIANGLE_STRIP"},
      {"triangle_fan", 3, "GL_TRIANGLE_FAN"},
      {"quads", 4, "GL_QUADS"},
      {"quad_strip", 4, "GL_QUAD_STRIP"},
      {"polygon", 3, "GL_POLYGON"},
  };
  for (const Case &c : cases) {
    std::vector<std::string> body = {std::string("begin_") + c.block};
    Calls want = {std::string("Begin(") + c.mode + ")"};
    for (int i = 1; i <= c.vertices; i++) {
      body.push_back(std::to_string(i) + " 1 1");
      want.push_back("Vertex3d(" + std::to_string(i) + ", 1, -1)");
    }
    body.push_back(std::string("end_") + c.block);
    want.push_back("End()");
    EXPECT_EQ(Walk(body), want) << c.block;
  }
}

TEST(MoxglWalkGroups, AnyOtherPrimitiveClosesTheOpenGroup) {
  // The End() has to come before PushMatrix(), because GL rejects matrix calls between glBegin and
  // glEnd. The body leaves out the last end_triangles and the untranslate, so the final End() and
  // PopMatrix() also show that the walk closes what is still open when the model runs out.
  const Calls want = {"Begin(GL_TRIANGLES)",
                      "Vertex3d(1, 1, -1)",
                      "Vertex3d(2, 1, -1)",
                      "Vertex3d(3, 1, -1)",
                      "End()",
                      "PushMatrix()",
                      "Translated(1, 3, -2)",
                      "Begin(GL_TRIANGLES)",
                      "Vertex3d(1, 1, -1)",
                      "Vertex3d(2, 1, -1)",
                      "Vertex3d(3, 1, -1)",
                      "End()",
                      "PopMatrix()"};
  EXPECT_EQ(Walk({"begin_triangles", "1 1 1", "2 1 1", "3 1 1", "end_triangles", "translate 1 2 3",
                  "begin_triangles", "1 1 1", "2 1 1", "3 1 1"}),
            want);
}

// ---------------------------------------------------------------- normals

// The triangle of normals (0, 0, 0), (0, 0, 1), (0, 2, 0).
const std::vector<std::string> kMixedNormals = {"begin_triangles", "normal 0 0 0", "1 1 1",
                                                "normal 0 0 1",    "2 2 2",        "normal 0 2 0",
                                                "3 3 3",           "end_triangles"};

TEST(MoxglWalkNormals, ZeroNormalFillAndEmissionRules) {
  struct Case {
    const char *name;
    Opt opt;
    Calls want;
  };
  // On axis 0 the stored normals (0, 0, 1) and (0, 2, 0) come out as (0, 1, -0) and (0, 0, -2);
  // the -0 is a negated zero. When the first normal to be emitted is zero, the primitive's last
  // non-zero normal is sent ahead of it, so the vertex does not inherit a normal from earlier
  // drawing. Flipping emits vertex 3 first, so no fill is needed, and vertex 1 at the end keeps
  // the current normal of vertex 2.
  const std::vector<Case> cases = {
      {"viewer options, flipped: first emitted normal is non-zero, so no fill",
       ViewerOptions(),
       {"Begin(GL_TRIANGLES)", "Normal3d(0, 0, -2)", "Vertex3d(3, 3, -3)", "Normal3d(0, 1, -0)",
        "Vertex3d(2, 2, -2)", "Vertex3d(1, 1, -1)", "End()"}},
      {"viewer options without flip: the last non-zero normal fills vertex 0",
       Opt().Normals(0).Unitize(0).Axis(0),
       {"Begin(GL_TRIANGLES)", "Normal3d(0, 0, -2)", "Vertex3d(1, 1, -1)", "Normal3d(0, 1, -0)",
        "Vertex3d(2, 2, -2)", "Normal3d(0, 0, -2)", "Vertex3d(3, 3, -3)", "End()"}},
      {"defaults unitize the normals, fill included",
       Opt(),
       {"Begin(GL_TRIANGLES)", "Normal3d(0, 0, -1)", "Vertex3d(1, 1, -1)", "Normal3d(0, 1, -0)",
        "Vertex3d(2, 2, -2)", "Normal3d(0, 0, -1)", "Vertex3d(3, 3, -3)", "End()"}},
      {"normals option 1 emits the zero normal after the fill",
       Opt().Normals(1),
       {"Begin(GL_TRIANGLES)", "Normal3d(0, 0, -1)", "Normal3d(0, 0, -0)", "Vertex3d(1, 1, -1)",
        "Normal3d(0, 1, -0)", "Vertex3d(2, 2, -2)", "Normal3d(0, 0, -1)", "Vertex3d(3, 3, -3)",
        "End()"}},
      {"normals option 2 emits none",
       Opt().Normals(2),
       {"Begin(GL_TRIANGLES)", "Vertex3d(1, 1, -1)", "Vertex3d(2, 2, -2)", "Vertex3d(3, 3, -3)",
        "End()"}},
      {"axis 1 emits as stored",
       Opt().Axis(1).Unitize(0),
       {"Begin(GL_TRIANGLES)", "Normal3d(0, 2, 0)", "Vertex3d(1, 1, 1)", "Normal3d(0, 0, 1)",
        "Vertex3d(2, 2, 2)", "Normal3d(0, 2, 0)", "Vertex3d(3, 3, 3)", "End()"}},
      {"any other axis emits no normals and no vertices",
       Opt().Axis(5),
       {"Begin(GL_TRIANGLES)", "End()"}},
  };
  for (const Case &c : cases) EXPECT_EQ(Walk(kMixedNormals, c.opt), c.want) << c.name;
}

TEST(MoxglWalkNormals, APrimitiveWithoutNonZeroNormalsGetsNoFill) {
  // The vertices have no normal lines, so there is no non-zero normal to fill from, and under the
  // default options nothing is sent in its place. The current GL normal stays as it was.
  EXPECT_EQ(Walk({"begin_lines", "1 1 1", "2 2 2", "end_lines"}),
            (Calls{"Begin(GL_LINES)", "Vertex3d(1, 1, -1)", "Vertex3d(2, 2, -2)", "End()"}));
}

TEST(MoxglWalkNormals, SetNormalUnitizesOnlyNonZeroNormals) {
  const MOXMPVertex n{0, 3, 4, 0};
  const MOXMPVertex zero{0, 0, 0, 0};
  GLRecording rec;
  // Null options mean the defaults, so the normal is unitized: (0, 3, 4) has length 5 and becomes
  // (0, 0.6, 0.8), emitted on axis 0 as (0, 0.8, -0.6). The zero normal, which has no length to
  // divide by, and the null pointer both produce no call, leaving one call in total.
  MOXGLSetNormal(nullptr, &n);
  MOXGLSetNormal(nullptr, &zero);
  MOXGLSetNormal(nullptr, nullptr);
  EXPECT_EQ(rec.Calls(), (Calls{"Normal3d(0, 0.8, -0.6)"}));
}

// ---------------------------------------------------------------- textures

// A quad with texture coordinates (0, 0), (1, 0), (1, 1), (0, 1) over
// (0..2, 0..2) at height 1.
const std::vector<std::string> kTexturedQuad = {
    "begin_quads",  "texcoord 0 0", "0 0 1",        "texcoord 1 0", "2 0 1",
    "texcoord 1 1", "2 2 1",        "texcoord 0 1", "0 2 1",        "end_quads"};

// Joins the parts in order, so that a test can mix single directive lines with the shared quad in
// one list.
std::vector<std::string> Cat(std::vector<std::vector<std::string>> parts) {
  std::vector<std::string> r;
  for (auto &p : parts) r.insert(r.end(), p.begin(), p.end());
  return r;
}

// The corners of kTexturedQuad after the axis 0 mapping, for example "2 2 1" as (2, 1, -2). It is
// the expected output wherever texture coordinates are suppressed, and has no normals because the
// quad defines none.
const Calls kQuadNoTexCoords = {"Begin(GL_QUADS)",    "Vertex3d(0, 1, -0)", "Vertex3d(2, 1, -0)",
                                "Vertex3d(2, 1, -2)", "Vertex3d(0, 1, -2)", "End()"};

TEST(MoxglWalkTextures, SelectionMatchesNamesIgnoringCaseUnlessAskedNotTo) {
  // The last two names differ only in case, which separates the two rules: ignoring case, the
  // earlier "runway" wins even for other spellings, while an exact match for "RUNWAY" has to go
  // past it. "Runway" equals neither exactly and serves as the failed lookup.
  Textures tex({nullptr, "", "runway", "RUNWAY"});
  // First texture by array order, skipping none entries and unnamed ones.
  EXPECT_EQ(Walk({"texture_select Runway"}, Opt(), &tex),
            (Calls{"TextureSelect(runway)", "TextureSelect(null)"}));
  EXPECT_EQ(Walk({"texture_select RUNWAY"}, Opt().CaseSensitive(1), &tex),
            (Calls{"TextureSelect(RUNWAY)", "TextureSelect(null)"}));
  // No match acts as texture off: unbound, nothing left to unbind at the end.
  EXPECT_EQ(Walk({"texture_select Runway"}, Opt().CaseSensitive(1), &tex),
            (Calls{"TextureSelect(null)"}));
}

TEST(MoxglWalkTextures, TexCoordsOnlyWhileATextureIsSelectedAndOrientationOnlyAfterSelection) {
  Textures tex({"pad"});
  // The same quad is drawn four times, in turn with no texture, with a texture, with a texture and
  // a plane, and after texture_off. Only the texture state changes between the draws, so any
  // difference in the output comes from it.
  const auto body = Cat({{"texture_orient_xy 0 0 4 4"},
                         kTexturedQuad,
                         {"texture_select pad"},
                         kTexturedQuad,
                         {"texture_orient_xy 0 0 4 4"},
                         kTexturedQuad,
                         {"texture_off"},
                         kTexturedQuad});
  Calls want = kQuadNoTexCoords;  // orientation before a selection is ignored
  want.push_back("TextureSelect(pad)");
  // Stored coordinates, t flipped for axis 0.
  want.insert(want.end(),
              {"Begin(GL_QUADS)", "TexCoord2d(0, 1)", "Vertex3d(0, 1, -0)", "TexCoord2d(1, 1)",
               "Vertex3d(2, 1, -0)", "TexCoord2d(1, 0)", "Vertex3d(2, 1, -2)", "TexCoord2d(0, 0)",
               "Vertex3d(0, 1, -2)", "End()"});
  // Coordinates from the XY plane: s = x / 4, t = 1 - y / 4.
  want.insert(want.end(),
              {"Begin(GL_QUADS)", "TexCoord2d(0, 1)", "Vertex3d(0, 1, -0)", "TexCoord2d(0.5, 1)",
               "Vertex3d(2, 1, -0)", "TexCoord2d(0.5, 0.5)", "Vertex3d(2, 1, -2)",
               "TexCoord2d(0, 0.5)", "Vertex3d(0, 1, -2)", "End()"});
  // This unbinding comes from texture_off. Nothing is bound when the walk ends, so no second
  // TextureSelect(null) follows the last quad.
  want.push_back("TextureSelect(null)");
  want.insert(want.end(), kQuadNoTexCoords.begin(), kQuadNoTexCoords.end());
  EXPECT_EQ(Walk(body, Opt(), &tex), want);
}

TEST(MoxglWalkTextures, TexCoordOptionAlwaysOrNever) {
  Textures tex({"pad"});
  const Calls always = {"Begin(GL_QUADS)",    "TexCoord2d(0, 1)",
                        "Vertex3d(0, 1, -0)", "TexCoord2d(1, 1)",
                        "Vertex3d(2, 1, -0)", "TexCoord2d(1, 0)",
                        "Vertex3d(2, 1, -2)", "TexCoord2d(0, 0)",
                        "Vertex3d(0, 1, -2)", "End()"};
  // Option 1 sends coordinates although no texture is selected, or even passed to the walk. The t
  // values are still flipped on axis 0, so the stored (0, 0) is emitted as (0, 1).
  EXPECT_EQ(Walk(kTexturedQuad, Opt().TexCoords(1)), always);
  Calls never = {"TextureSelect(pad)"};
  never.insert(never.end(), kQuadNoTexCoords.begin(), kQuadNoTexCoords.end());
  never.push_back("TextureSelect(null)");
  // Option 2 drops only the coordinates. The texture is still selected, and still unbound at the
  // end.
  EXPECT_EQ(Walk(Cat({{"texture_select pad"}, kTexturedQuad}), Opt().TexCoords(2), &tex), never);
  // Axis 1 keeps t as stored.
  EXPECT_EQ(Walk({"begin_points", "texcoord 0.25 0.75", "1 2 3"}, Opt().TexCoords(1).Axis(1)),
            (Calls{"Begin(GL_POINTS)", "TexCoord2d(0.25, 0.75)", "Vertex3d(1, 2, 3)", "End()"}));
}

TEST(MoxglWalkTextures, OrientationPlanesComputeCoordinatesFromTheModelVertex) {
  struct Case {
    const char *name;
    int type;
    double i, j, di, dj;
    const char *want;
  };
  const MOXMPVertex v{3, 5, 7, 0};
  const MOXMPVertex tc{0.9, 0.9, 0, 0};  // ignored by every plane
  // With the vertex (3, 5, 7), s is (first coordinate - i) / di and t is 1 - (second coordinate -
  // j) / dj. XY gives s = (3 - 1) / 4 = 0.5 and t = 1 - (5 - 1) / 8 = 0.5. YZ gives s = -(5 - 1) /
  // 8 = -0.5 and t = 1 - (7 - 3) / 8 = 0.5. XZ gives t = 1 - (7 - 3) / 16 = 0.75. The last row has
  // a zero and a negative extent, where each quotient is taken as 0 instead of being divided out.
  const Case cases[] = {
      {"XY", MOXMPTypeTextureOrientXY, 1, 1, 4, 8, "TexCoord2d(0.5, 0.5)"},
      {"YZ negates s", MOXMPTypeTextureOrientYZ, 1, 3, 8, 8, "TexCoord2d(-0.5, 0.5)"},
      {"XZ", MOXMPTypeTextureOrientXZ, 1, 3, 4, 16, "TexCoord2d(0.5, 0.75)"},
      {"extent 0 or less gives s 0 and t 1", MOXMPTypeTextureOrientXY, 1, 1, 0, -2,
       "TexCoord2d(0, 1)"},
  };
  for (const Case &c : cases) {
    MOXMPTextureOrient o{c.type, c.i, c.j, c.di, c.dj};
    GLRecording rec;
    // The axis option does not apply to computed coordinates.
    MOXGLInterprite opt{};
    // Axis 7 is neither of the two axes the other tests expect output for. An unknown axis stops
    // vertices and normals, so getting a coordinate here shows that the plane's result does not
    // pass through the axis handling.
    opt.flags = MOXGLInterpriteFlagCoordinateAxis;
    opt.coordinate_axis = 7;
    MOXGLSetTexCoord(&opt, &tc, &v, 1, &o);
    EXPECT_EQ(rec.Calls(), Calls{c.want}) << c.name;
  }
}

// ---------------------------------------------------------------- matrices

TEST(MoxglWalkMatrices, TranslationsAndRotationsByAxis) {
  struct Case {
    const char *name;
    Opt opt;
    Calls want;
  };
  // The two pairs are nested, so the pops have to come in the reverse order of the pushes. All the
  // numbers differ, which makes a swapped component or angle visible.
  const std::vector<std::string> body = {"translate 1 2 3", "rotate 90 10 20", "unrotate",
                                         "untranslate"};
  // Each rotate line becomes three rotations with negated angles, the first about the up axis: y
  // on axis 0, z on axis 1. Their order matters, because GL multiplies each one onto the current
  // matrix. An unknown axis drops the transforms but keeps the pushes, so its pops still match.
  // Switching translations or rotations off removes the push and the pop together, which keeps the
  // stack balanced too.
  const std::vector<Case> cases = {
      {"axis 0",
       Opt(),
       {"PushMatrix()", "Translated(1, 3, -2)", "PushMatrix()", "Rotated(-90, 0, 1, 0)",
        "Rotated(-10, 1, 0, 0)", "Rotated(-20, 0, 0, 1)", "PopMatrix()", "PopMatrix()"}},
      {"axis 1",
       Opt().Axis(1),
       {"PushMatrix()", "Translated(1, 2, 3)", "PushMatrix()", "Rotated(-90, 0, 0, 1)",
        "Rotated(-10, 1, 0, 0)", "Rotated(-20, 0, 1, 0)", "PopMatrix()", "PopMatrix()"}},
      {"other axis pushes only",
       Opt().Axis(3),
       {"PushMatrix()", "PushMatrix()", "PopMatrix()", "PopMatrix()"}},
      {"translations off",
       Opt().Translations(0),
       {"PushMatrix()", "Rotated(-90, 0, 1, 0)", "Rotated(-10, 1, 0, 0)", "Rotated(-20, 0, 0, 1)",
        "PopMatrix()"}},
      {"rotations off",
       Opt().Rotations(0),
       {"PushMatrix()", "Translated(1, 3, -2)", "PopMatrix()"}},
  };
  for (const Case &c : cases) EXPECT_EQ(Walk(body, c.opt), c.want) << c.name;
}

TEST(MoxglWalkMatrices, UnmatchedPushesArePoppedAtTheEnd) {
  EXPECT_EQ(Walk({"translate 1 2 3"}),
            (Calls{"PushMatrix()", "Translated(1, 3, -2)", "PopMatrix()"}));
  EXPECT_EQ(Walk({"translate 1 2 3", "rotate 0 0 90"}).back(), "PopMatrix()");
  // Eight calls: a push and the translation, a push and three rotations, then two pops. The
  // rotations by 0 degrees are emitted as well and are part of the count.
  EXPECT_EQ(Walk({"translate 1 2 3", "rotate 0 0 90"}).size(), 8u);
}

// A model with more pops than pushes must not pop its caller's matrices.
TEST(MoxglWalkMatrices, PopsOnlyWhatTheWalkItselfPushed) {
  EXPECT_EQ(Walk({"untranslate", "unrotate"}), Calls{});
  // The first untranslate uses up the only push. The second and the unrotate find nothing pushed
  // by the walk and are dropped.
  EXPECT_EQ(Walk({"translate 1 2 3", "untranslate", "untranslate", "unrotate"}),
            (Calls{"PushMatrix()", "Translated(1, 3, -2)", "PopMatrix()"}));
  // Five calls: the push, three rotations and one pop. The unrotate before any push and the
  // surplus one at the end add nothing, and the early one does not cancel the later push.
  EXPECT_EQ(Walk({"unrotate", "rotate 90 0 0", "unrotate", "unrotate"}).size(), 5u);
}

// ---------------------------------------------------------------- colour

TEST(MoxglWalkColor, BlendingFollowsAlphaAndIsRestoredAtTheEnd) {
  struct Case {
    const char *name;
    Opt opt;
    std::vector<std::string> body;
    Calls want;
  };
  // Blending and the alpha test are switched as a pair, one on while the other is off. In the
  // first row the opaque colour has already restored both, so nothing follows it; in the second
  // the walk ends while still blending and has to restore them itself. In the third row Blend is
  // not set, so the blend function is sent for the translucent colour alone and no state is
  // switched.
  const std::vector<Case> cases = {
      {"translucent then opaque",
       Opt().Blend(1).BlendFunc(1),
       {"color 1 1 1 0.5", "color 1 1 1 1"},
       {"Enable(GL_BLEND)", "Disable(GL_ALPHA_TEST)",
        "BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA)", "Color4d(1, 1, 1, 0.5)",
        "Disable(GL_BLEND)", "Enable(GL_ALPHA_TEST)", "Color4d(1, 1, 1, 1)"}},
      {"blending switched on once, function set each time, switched off at the end",
       Opt().Blend(1).BlendFunc(1),
       {"color 1 1 1 0.5", "color 0 0 0 0.25"},
       {"Enable(GL_BLEND)", "Disable(GL_ALPHA_TEST)",
        "BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA)", "Color4d(1, 1, 1, 0.5)",
        "BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA)", "Color4d(0, 0, 0, 0.25)",
        "Disable(GL_BLEND)", "Enable(GL_ALPHA_TEST)"}},
      {"blend function without blending",
       Opt().BlendFunc(1),
       {"color 1 1 1 0.5", "color 1 1 1 1"},
       {"BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA)", "Color4d(1, 1, 1, 0.5)",
        "Color4d(1, 1, 1, 1)"}},
      {"defaults: colour only", Opt(), {"color 1 1 1 0.5"}, {"Color4d(1, 1, 1, 0.5)"}},
  };
  for (const Case &c : cases) EXPECT_EQ(Walk(c.body, c.opt), c.want) << c.name;
}

TEST(MoxglWalkColor, MaterialModesAndFaces) {
  // After the four colour components come the ambient, diffuse, specular, shininess and emission
  // values.
  const std::vector<std::string> body = {"color 0.5 0.25 1 1 0.2 0.4 0.6 0.5 0.8"};
  // Each material colour is the base colour times its factor: ambient is 0.2 * (0.5, 0.25, 1) =
  // (0.1, 0.05, 0.2) and emission is 0.8 times the same colour. Shininess 0.5 is scaled to GL's
  // range of 0 to 128, giving 64. Only the face name changes between the expectations.
  const auto materials = [](const std::string &face) {
    return Calls{"Materialfv(" + face + ", GL_AMBIENT, 0.1, 0.05, 0.2, 1)",
                 "Materialfv(" + face + ", GL_DIFFUSE, 0.2, 0.1, 0.4, 1)",
                 "Materialfv(" + face + ", GL_SPECULAR, 0.3, 0.15, 0.6, 1)",
                 "Materialf(" + face + ", GL_SHININESS, 64)",
                 "Materialfv(" + face + ", GL_EMISSION, 0.4, 0.2, 0.8, 1)"};
  };
  Calls both = {"Color4d(0.5, 0.25, 1, 1)"};
  const Calls front = materials("GL_FRONT");
  both.insert(both.end(), front.begin(), front.end());
  // Mode 2 sends the plain colour first and the material after it, while mode 1 sends the material
  // alone. Faces 0 selects the front and 1 the back; without the option both faces are set.
  EXPECT_EQ(Walk(body, Opt().Material(2).Faces(0)), both);
  EXPECT_EQ(Walk(body, Opt().Material(1)), materials("GL_FRONT_AND_BACK"));
  EXPECT_EQ(Walk(body, Opt().Material(1).Faces(1)), materials("GL_BACK"));
}

// ---------------------------------------------------------------- heightfields

TEST(MoxglWalkHeightfields, PlacedTurnedAndDrawnWithTheWalksOptions) {
  const char *dir = "/data/hf";
  struct Case {
    const char *name;
    Opt opt;
    std::string line;
    std::string path;
    const char *options;
  };
  // In each line the path is followed by three sizes, a position and three angles. The position
  // and angles become the same matrix calls that translate and rotate give, so only the path and
  // the drawing options differ between the rows. Without a flip the winding is 1, and Flip(1)
  // turns it to 0.
  const std::vector<Case> cases = {
      {"relative path joined to the base directory", Opt().HFBase(dir),
       "heightfield_load ground.tga 100 200 10 1 2 3 90 10 20", "/data/hf/ground.tga",
       "flags 7, winding 1, normals 1, texcoords 1"},
      {"absolute path as it stands", Opt().HFBase(dir),
       "heightfield_load /abs/ground.tga 100 200 10 1 2 3 90 10 20", "/abs/ground.tga",
       "flags 7, winding 1, normals 1, texcoords 1"},
      {"no base directory", Opt(), "heightfield_load ground.tga 100 200 10 1 2 3 90 10 20",
       "ground.tga", "flags 7, winding 1, normals 1, texcoords 1"},
      {"flip reverses the winding; options 2 turn normals and coordinates off",
       Opt().Flip(1).Normals(2).TexCoords(2),
       "heightfield_load ground.tga 100 200 10 1 2 3 90 10 20", "ground.tga",
       "flags 7, winding 0, normals 0, texcoords 0"},
  };
  for (const Case &c : cases) {
    // The load has to follow the placement, since it draws straight away under the current matrix.
    // The push and pop around it keep the placement from affecting whatever comes next.
    const Calls want = {
        "PushMatrix()",
        "Translated(1, 3, -2)",
        "Rotated(-90, 0, 1, 0)",
        "Rotated(-10, 1, 0, 0)",
        "Rotated(-20, 0, 0, 1)",
        "HFLoadFromFile(" + c.path + ", 100, 200, 10, heights none, draw 1, " + c.options + ")",
        "PopMatrix()"};
    EXPECT_EQ(Walk({c.line}, c.opt), want) << c.name;
  }
  // A line without a path is dropped before the matrix push, so no empty push and pop pair is left
  // behind.
  EXPECT_EQ(Walk({"heightfield_load"}), Calls{}) << "no path";
  // Axis 1 places as stored.
  EXPECT_EQ(Walk({"heightfield_load g.tga 1 1 1 1 2 3 0 0 0"}, Opt().Axis(1))[1],
            "Translated(1, 2, 3)");
}

TEST(MoxglWalkHeightfields, LongPathsAreCut) {
  const std::string path = "/" + std::string(5000, 'h');
  const Calls calls = Walk({"heightfield_load " + path + " 1 1 1 0 0 0 0 0 0"});
  // The count includes three rotations by 0 degrees. Checking it first keeps the index 5 below in
  // range: push, translation and three rotations come before the load.
  ASSERT_EQ(calls.size(), 7u);
  const std::string &hf = calls[5];
  const std::string prefix = "HFLoadFromFile(";
  // The text after the path starts at the found position, so subtracting the prefix length gives
  // the length of the path passed on: 4351 of the original 5001 characters.
  EXPECT_EQ(hf.find(", 1, 1, 1,") - prefix.size(), 4351u);
}

// ---------------------------------------------------------------- callback and entry points

struct Seen {
  std::vector<std::string> lines;
  MOXModel *model = nullptr;
};

// The data pointer is the Seen object that the test handed to MOXGLProcessModelExtra. Each line is
// copied into a std::string, so the record does not depend on how long the walk's text lives.
int Remember(MOXModel *model, const char *line, void *data) {
  auto *seen = static_cast<Seen *>(data);
  seen->lines.push_back(line);
  seen->model = model;
  return 0;
}

TEST(MoxglEntryPoints, CommentAndOtherDataLinesGoToTheCallback) {
  MoxText text({"mass 12", "begin_model m", "# first", "begin_points", "1 1 1", "end_points",
                "# second", "end_model m"});
  MOXGLResource *res = MOXGLResourceNew();
  ASSERT_NE(res, nullptr);
  // The line ahead of begin_model forms a model of its own, so model[0] holds "mass 12" and
  // model[1] holds the named block.
  ASSERT_EQ(text.total_models, 2);
  Seen seen;
  GLRecording rec;
  MOXGLProcessModelExtra(res, text.model[0], &seen, Remember);
  EXPECT_EQ(seen.lines, std::vector<std::string>{"mass 12"});
  EXPECT_EQ(seen.model, text.model[0]);
  EXPECT_TRUE(rec.Calls().empty());
  // Cleared so that the second walk's lines are compared alone. The recorder needs no clearing
  // yet, as the first walk made no GL calls.
  seen.lines.clear();
  MOXGLProcessModelExtra(res, text.model[1], &seen, Remember);
  EXPECT_EQ(seen.lines, (std::vector<std::string>{"# first", "# second"}));
  EXPECT_EQ(rec.Calls(), (Calls{"Begin(GL_POINTS)", "Vertex3d(1, 1, -1)", "End()"}));
  // Without a callback comments are silent; without a resource or model nothing happens.
  rec.Clear();
  // The three calls are checked together: a model with only a data line, a null resource and a
  // null model must all leave the recording empty. The walk after them shows that the same
  // resource and model do draw when both are given.
  MOXGLProcessModel(res, text.model[0]);
  MOXGLProcessModel(nullptr, text.model[1]);
  MOXGLProcessModel(res, nullptr);
  EXPECT_TRUE(rec.Calls().empty());
  MOXGLProcessModel(res, text.model[1]);
  EXPECT_EQ(rec.Calls().size(), 3u);
  MOXGLResourceDelete(res);
}

TEST(MoxglEntryPoints, TheResourceOptionsDriveTheWalk) {
  MoxText text(ModelBlock(kMixedNormals));
  MOXGLInterprite opt = ViewerOptions().o;
  MOXGLResource *res = MOXGLResourceNewFromModelData(&opt, nullptr, 0, nullptr, 0);
  ASSERT_NE(res, nullptr);
  GLRecording rec;
  MOXGLProcessModel(res, text.Standard());
  // Both values depend on the options stored in the resource. With the defaults the second call
  // would be the unitized Normal3d(0, 0, -1) and the third would be vertex 1; here the length 2 is
  // kept and the flip brings vertex 3 first.
  EXPECT_EQ(rec.Calls().at(1), "Normal3d(0, 0, -2)");
  EXPECT_EQ(rec.Calls().at(2), "Vertex3d(3, 3, -3)");
  MOXGLResourceDelete(res);
}

}  // namespace
