// The bundled images through the program's own GL loaders: every listed
// texture becomes a texture without warnings, the scene heightfields load
// with their grids, and the cockpit panel directory fills a panel.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/glx_context.h"
#include "cockpit/cp.h"
#include "data_util.h"
#include "models/heightfield.h"
#include "models/texture.h"
#include "util/tga.h"

namespace {

using datatest::DataPath;

class DataGl : public kovtest::GlxTest {};

TEST_F(DataGl, EveryListedTextureLoadsWithoutWarnings) {
  std::vector<std::string> unknown;
  for (const auto &t : datatest::ReadTextureList(&unknown)) {
    SCOPED_TRACE(t.name);
    testing::internal::CaptureStderr();
    MOXTexture *tex = MOXTextureLoadFromFile2DPreempt(DataPath(t.file).c_str(), t.name.c_str(),
                                                      MOXTextureFormatRGBA);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    ASSERT_NE(tex, nullptr);
    // Square frames stacked from the top load unscaled, one GL texture each.
    TgaData td = {};
    ASSERT_EQ(TgaReadHeaderFromFile(DataPath(t.file).c_str(), &td), TgaSuccess);
    EXPECT_EQ(tex->width, td.width);
    EXPECT_EQ(tex->frame_count, td.height / td.width);
    TgaDestroyData(&td);
    MOXTextureDestroy(tex);
  }
}

// The grids the scenes' ground objects stand on, with their image sizes.
TEST_F(DataGl, SceneHeightfieldsLoadTheirGrids) {
  struct Case {
    const char *file;
    double x, y, z;
    int w, h;
  };
  const Case cases[] = {
      {"scenery/los_angeles/mainland_hf.tga", 20000, 24000, 600, 128, 128},
      {"scenery/los_angeles/catalina_hf.tga", 26000, 9000, 700, 128, 48},
      {"scenery/mountain_valley/valley_hf.tga", 24000, 24000, 3000, 128, 128},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.file);
    int w = 0, h = 0;
    double *heights = nullptr;
    ASSERT_EQ(MOXHFLoadFromFile(DataPath(c.file).c_str(), c.x, c.y, c.z, &w, &h, nullptr, nullptr,
                                &heights, 0, nullptr),
              0);
    EXPECT_EQ(w, c.w);
    EXPECT_EQ(h, c.h);
    ASSERT_NE(heights, nullptr);
    double top = 0;
    for (int i = 0; i < w * h; i++) top = std::max(top, heights[i]);
    EXPECT_GT(top, 100.0);  // hills, not a flat plate
    free(heights);
  }
}

TEST_F(DataGl, CockpitPanelDirectoryFillsAPanelWithoutWarnings) {
  CP *cp = CPNew(nullptr);
  ASSERT_NE(cp, nullptr);
  testing::internal::CaptureStderr();
  const int rc = CPLoadFromFile(cp, DataPath("aircrafts/hh60_panel").c_str());
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(rc, 0);
  EXPECT_EQ(cp->instrument_count, 3);
  EXPECT_NE(cp->texture, nullptr);
  CPDelete(cp);
}

}  // namespace
