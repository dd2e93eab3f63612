// Helpers of the message, image, screenshot and console tests: one window
// for the whole test program, temporary directories, back-buffer read-back
// and a scene record with its message lines built by hand.
#ifndef KOV_TESTS_PERIPHERY_FIXTURE_H
#define KOV_TESTS_PERIPHERY_FIXTURE_H

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tests/support/back_buffer.h"
#include "tests/support/kov_process.h"
#include "core/core.h"
#include "core/options.h"
#include "gw/gw.h"
#include "util/strings.h"
#include "world/scene.h"

// The core test program's one display (a 640 x 480 window), opened on first
// use and closed when the program ends.
GWDisplay *CoreTestDisplay();

namespace periphery {

constexpr int kWinW = 640;
constexpr int kWinH = 480;

// The test program's one display.
GWDisplay *Display();

using kovtest::PathExists;
using kovtest::ReadFile;
using kovtest::TempDir;
using kovtest::WriteFile;

// Works in another directory for the life of the record.
class ChangeDir {
 public:
  explicit ChangeDir(const std::string &dir) {
    char buf[4096];
    old_ = getcwd(buf, sizeof(buf)) != nullptr ? buf : "/";
    EXPECT_EQ(chdir(dir.c_str()), 0);
  }
  ~ChangeDir() { EXPECT_EQ(chdir(old_.c_str()), 0); }

 private:
  std::string old_;
};

// A scene as the scene loader leaves it for the text functions: six empty
// message slots, no banner, no camera title. Frees what it holds at the end.
struct SceneText {
  KOVScene *scene;

  explicit SceneText(int slots = 6) {
    scene = static_cast<KOVScene *>(calloc(1, sizeof(KOVScene)));
    if (slots > 0) scene->message_lines = static_cast<char **>(calloc(slots, sizeof(char *)));
    scene->total_message_lines = slots;
  }
  ~SceneText() {
    strlistfree(scene->message_lines, scene->total_message_lines);
    strlistfree(scene->banner_lines, scene->total_banner_lines);
    free(scene->camera_title);
    free(scene);
  }
  SceneText(const SceneText &) = delete;
  SceneText &operator=(const SceneText &) = delete;

  // The message lines, oldest first; null slots as "(null)".
  std::vector<std::string> Lines() const {
    std::vector<std::string> v;
    for (int i = 0; i < scene->total_message_lines; i++)
      v.push_back(scene->message_lines[i] != nullptr ? scene->message_lines[i] : "(null)");
    return v;
  }
};

// ---- Window pixels ---------------------------------------------------------

struct Rgba {
  std::uint8_t r, g, b, a;
  bool operator==(const Rgba &o) const { return r == o.r && g == o.g && b == o.b; }
};

inline std::ostream &operator<<(std::ostream &os, const Rgba &c) {
  return os << "(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ")";
}

// The back buffer as RGBA, with At(x, y) counting y down from the top.
struct BackBuffer {
  std::vector<std::uint8_t> px;

  void Read() { px = kovtest::ReadBackBuffer(kWinW, kWinH, GL_RGBA); }
  Rgba At(int x, int y) const {
    const std::uint8_t *p = kovtest::TopDownPixel(px, kWinW, kWinH, x, y, 4);
    return {p[0], p[1], p[2], p[3]};
  }
};

// Fills the window rectangle (x, y its top-left corner, y down from the top)
// of the back buffer with a colour.
inline void FillRect(int x, int y, int w, int h, Rgba c) {
  glEnable(GL_SCISSOR_TEST);
  glScissor(x, kWinH - y - h, w, h);
  glClearColor(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  glDisable(GL_SCISSOR_TEST);
}

}  // namespace periphery

#endif
