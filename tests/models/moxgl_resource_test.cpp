// MOXGL resources: the options record, option copying, and the header's
// textures looked up in the per-user and then the global data directory.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/core.h"
#include "models/moxgl.h"
#include "tests/support/glx_context.h"
#include "tests/models/mox_text.h"
#include "tests/models/tga_file.h"

namespace {

using kovtest::MoxText;

TEST(MoxglOptions, NewRecordsStartEmptyAndDeleteFreesTheirTexts) {
  MOXGLInterprite *o = MOXGLInterpriteNew();
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(o->flags, 0u);
  o->flags = MOXGLInterpriteFlagHeightfieldBaseDir | MOXGLInterpriteFlagTextureBaseDir;
  // The texts must come from malloc or strdup, because deleting the record frees them; a string
  // literal here would crash.
  o->heightfield_base_dir = strdup("hf");
  o->texture_base_dir = strdup("tex");
  MOXGLInterpriteDelete(o);  // the sanitizer build reports a leak otherwise
  MOXGLInterpriteDelete(nullptr);
}

TEST(MoxglOptions, SetInterpritationCopiesOnlyFieldsWhoseBitsAreSet) {
  MOXGLResource *res = MOXGLResourceNew();
  ASSERT_NE(res, nullptr);
  ASSERT_NE(res->options, nullptr);
  EXPECT_EQ(res->options->flags, 0u);
  EXPECT_EQ(MOXGLResourceGetInterpritation(res), res->options);

  MOXGLInterprite a{};
  // The bits in flags say which fields of the record count. Fields without their bit are ignored,
  // whatever they hold.
  a.flags = MOXGLInterpriteFlagNormals | MOXGLInterpriteFlagHeightfieldBaseDir;
  a.normals = 2;
  a.faces = 1;  // bit not set: not copied
  // Casting away const on a literal works here because the setter takes its own copy, and this
  // record lives on the stack and is not given to MOXGLInterpriteDelete.
  a.heightfield_base_dir = const_cast<char *>("/terrain");
  ASSERT_EQ(MOXGLResourceSetInterpritation(res, &a), 0);
  EXPECT_EQ(res->options->flags, a.flags);
  EXPECT_EQ(res->options->normals, 2);
  EXPECT_EQ(res->options->faces, 0);
  ASSERT_NE(res->options->heightfield_base_dir, nullptr);
  EXPECT_NE(res->options->heightfield_base_dir, a.heightfield_base_dir);  // a copy
  EXPECT_STREQ(res->options->heightfield_base_dir, "/terrain");

  // Bits accumulate; a text is replaced (the old copy freed).
  MOXGLInterprite b{};
  b.flags = MOXGLInterpriteFlagFaces | MOXGLInterpriteFlagHeightfieldBaseDir |
            MOXGLInterpriteFlagTextureBaseDir;
  b.faces = 1;
  b.heightfield_base_dir = const_cast<char *>("/other");
  b.texture_base_dir = const_cast<char *>("/tex");
  ASSERT_EQ(MOXGLResourceSetInterpritation(res, &b), 0);
  // The second call adds its bits to those already set, so normals keeps the 2 from the first call
  // although b leaves it at zero.
  EXPECT_EQ(res->options->flags, a.flags | b.flags);
  EXPECT_EQ(res->options->normals, 2);
  EXPECT_EQ(res->options->faces, 1);
  EXPECT_STREQ(res->options->heightfield_base_dir, "/other");
  EXPECT_STREQ(res->options->texture_base_dir, "/tex");

  // Applying the resource's own options to itself keeps its texts.
  ASSERT_EQ(MOXGLResourceSetInterpritation(res, res->options), 0);
  EXPECT_STREQ(res->options->heightfield_base_dir, "/other");

  EXPECT_EQ(MOXGLResourceSetInterpritation(nullptr, &a), -1);
  EXPECT_EQ(MOXGLResourceSetInterpritation(res, nullptr), -1);
  EXPECT_EQ(MOXGLResourceGetInterpritation(nullptr), nullptr);
  MOXGLResourceDelete(res);
  MOXGLResourceDelete(nullptr);
}

// ---------------------------------------------------------------- header textures

// Per-user and global data directories of their own for each test.
class HeaderTextures : public kovtest::GlxTest {
 protected:
  // The data directories are global arrays shared by the whole process. They are saved as string
  // copies because the arrays themselves are overwritten right after.
  void SetUp() override {
    GlxTest::SetUp();
    saved_local_ = local_data_dir;
    saved_global_ = global_data_dir;
    snprintf(local_data_dir, sizeof(local_data_dir), "%s/local", root_.c_str());
    snprintf(global_data_dir, sizeof(global_data_dir), "%s/global", root_.c_str());
  }
  // Puts the directories back before the base class is torn down, the reverse of SetUp, so later
  // tests see the paths they started with.
  void TearDown() override {
    snprintf(local_data_dir, sizeof(local_data_dir), "%s", saved_local_.c_str());
    snprintf(global_data_dir, sizeof(global_data_dir), "%s", saved_global_.c_str());
    GlxTest::TearDown();
  }
  std::string Local(const std::string &p) const { return root_ + "/local/" + p; }
  std::string Global(const std::string &p) const { return root_ + "/global/" + p; }

  // Loads the header lines into a new resource.
  MOXGLResource *Resource(const std::vector<std::string> &header) {
    std::vector<std::string> lines = {"begin_header"};
    lines.insert(lines.end(), header.begin(), header.end());
    lines.push_back("end_header");
    MoxText text(lines);
    return MOXGLResourceNewFromModelData(nullptr, text.mh, text.total_mh, text.model,
                                         text.total_models);
  }

  // Must stay declared before root_: members are initialised in the order of declaration, and
  // root_ refers to this object's path.
  kovtest::TempDir tmp_{"moxgl_textures"};
  const std::string &root_ = tmp_.path;
  std::string saved_local_, saved_global_;
};

TEST_F(HeaderTextures, RelativePathsArePerUserFirstThenGlobal) {
  // The same relative path exists in both directories, so the file name found for it shows which
  // one is searched first. The next two files exist in one directory each.
  kovtest::WriteSolidTga(Local("tex/both.tga"), 4, 4, {255, 0, 0});
  kovtest::WriteSolidTga(Global("tex/both.tga"), 4, 4, {0, 255, 0});
  kovtest::WriteSolidTga(Global("tex/global.tga"), 4, 4, {0, 0, 255});
  kovtest::WriteSolidTga(Local("tex/local.tga"), 4, 4, {0, 0, 255});
  kovtest::WriteSolidTga(root_ + "/abs.tga", 4, 4, {9, 9, 9});
  MOXGLResource *res = Resource({
      "texture_load both tex/both.tga",
      "texture_load missing tex/missing.tga",  // skipped; the loader reports it
      "texture_load global tex/global.tga 0.9", "texture_load local tex/local.tga 1.5",
      "texture_load absolute " + root_ + "/abs.tga 0", "texture_load nopath",
      "texture_base_directory /nowhere",  // plays no part in the lookup
  });
  ASSERT_NE(res, nullptr);
  // Of the six texture_load lines, the one with a missing file and the one without a path give no
  // texture, which leaves four.
  ASSERT_EQ(res->total_textures, 4);
  struct Want {
    const char *name;
    std::string file;
    float priority;
  };
  // An entry without a priority gets 0.5, and 1.5 is brought down to 1.0. The absolute path's
  // explicit 0 stays 0 and is not mistaken for a missing value.
  const Want want[] = {{"both", Local("tex/both.tga"), 0.5f},
                       {"global", Global("tex/global.tga"), 0.9f},
                       {"local", Local("tex/local.tga"), 1.0f},
                       {"absolute", root_ + "/abs.tga", 0.0f}};
  // Textures keep the header's order, and the skipped entries leave no gaps between them.
  for (int i = 0; i < 4; i++) {
    const MOXTexture *t = res->texture[i];
    ASSERT_NE(t, nullptr);
    EXPECT_STREQ(t->name, want[i].name);
    EXPECT_EQ(std::string(t->filename), want[i].file) << want[i].name;
    EXPECT_FLOAT_EQ(t->priority, want[i].priority) << want[i].name;
    // OpenGL does not hand out 0 as a texture name, so any other value shows that a texture was
    // really created.
    EXPECT_NE(t->frames[0], 0u);
  }
  MOXGLResourceDelete(res);
}

TEST_F(HeaderTextures, AResourceWithoutHeaderTexturesStillTakesTheOptions) {
  MOXGLInterprite o{};
  o.flags = MOXGLInterpriteFlagBlend;
  o.blend = 1;
  // No header and no models at all: null lists with counts of zero are valid input, and the
  // options are still applied.
  MOXGLResource *res = MOXGLResourceNewFromModelData(&o, nullptr, 0, nullptr, 0);
  ASSERT_NE(res, nullptr);
  EXPECT_EQ(res->total_textures, 0);
  // The flags must equal this one bit exactly, so a new resource brings no bits of its own.
  EXPECT_EQ(res->options->flags, MOXGLInterpriteFlagBlend);
  EXPECT_EQ(res->options->blend, 1);
  MOXGLResourceDelete(res);
}

}  // namespace
