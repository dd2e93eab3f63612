// The splash screen drawn once at start-up.
#include <GL/gl.h>

#include <cstdio>
#include <cstring>

#include "core/core.h"
#include "gw/gldispatch.h"
#include "gw/gw.h"
#include "gw/stategl.h"

namespace {

constexpr float kBandColor[3] = {0.16f, 0.41f, 0.55f};
constexpr int kBandGap = 5;      // pixels between the image and the band
constexpr int kBandPadding = 4;  // pixels the band is taller than a text line
constexpr int kTextGap = 7;      // pixels from the image's bottom to the text's top

}  // namespace

void KOVSplash(KOVCore *core) {
  if (core == nullptr || core->display == nullptr) return;
  GWDisplay *display = core->display;
  StateGLState *state = &display->state_gl;

  int w = 0, h = 0;
  GWContextGet(display, GWContextCurrent(display), nullptr, nullptr, nullptr, nullptr, &w, &h);
  gl.Viewport(0, 0, w, h);
  GWOrtho2D(display);
  StateGLDisable(state, GL_DEPTH_TEST);
  StateGLDisable(state, GL_LIGHTING);
  StateGLDisable(state, GL_TEXTURE_2D);
  StateGLDisable(state, GL_BLEND);

  gl.ClearColor(1.0f, 1.0f, 1.0f, 0.0f);
  gl.Clear(GL_COLOR_BUFFER_BIT);

  int img_w = 0, img_h = 0;
  GWImageLoadHeaderFromData(display, &img_w, &img_h, nullptr, nullptr, gw_image_splash);
  int img_x = w / 2 - img_w / 2;
  int img_y = h / 2 - img_h / 2;  // from the top
  GWImageDrawFromDataRGB(display, gw_image_splash, img_x, img_y, img_w, img_h);

  char text[80];
  snprintf(text, sizeof(text), "Version %i.%i", display->gl_version_major,
           display->gl_version_minor);

  GWFont *font = gw_font_splash_8x16;
  int advance = 0, line_height = 0;
  GWGetFontSize(font, nullptr, nullptr, &advance, &line_height);

  // The band under the image, in y-up window coordinates.
  int band_top = h - h / 2 - img_h / 2 - kBandGap;
  int band_bottom = band_top - (line_height + kBandPadding);
  gl.Color3f(kBandColor[0], kBandColor[1], kBandColor[2]);
  gl.Begin(GL_QUADS);
  gl.Vertex2i(img_x, band_bottom);
  gl.Vertex2i(img_x + img_w, band_bottom);
  gl.Vertex2i(img_x + img_w, band_top);
  gl.Vertex2i(img_x, band_top);
  gl.End();

  gl.Color3f(1.0f, 1.0f, 1.0f);
  GWSetFont(display, font);
  int text_w = advance * static_cast<int>(strlen(text));
  GWDrawString(display, w / 2 - text_w / 2, img_h / 2 + h / 2 + kTextGap, text);

  GWSwapBuffer(display);
  GWFlush(display);
}
