// The background of a flight frame: the ground planes under the camera, the
// horizon band, the cloud layers, the sun and moon discs and the cloud
// billboard sets with their lightning bolts; plus the pure rules they use
// (tile snapping, the lightning curve and the placement of a disc).
// Calls: gw (GL dispatch table, state cache), models (textures), sfm (angle
//   helpers), world (scene, visual models, clouds), core (program clock).
#ifndef KOV_DRAW_SKY_H
#define KOV_DRAW_SKY_H

#include <cstdint>

struct KOVDrawContext;
struct KOVCloudLayer;

// v truncated to whole metres, less its remainder by the tile size (the
// remainder takes v's sign). A tile size of 0 or less leaves v truncated. Any
// finite v has its snap, however far away; one that is not finite gives 0.
float KOVDrawSnap(float v, int tile);

// Brightness of a lightning strike at time now: rises to 1 over the first 30%
// of the strike, then falls to 0 at its end. 0 outside a strike with a
// positive end and length.
float KOVDrawLightningBrightness(std::int64_t now, std::int64_t start, std::int64_t end);

// Where a sun or moon disc of direction u and size factor f stands.
struct KOVDrawDisc {
  int visible;    // 0: wholly below the ground
  float x, y, z;  // world position of the disc's lower middle
  float s;        // half width
  float hv;       // visible height
  float t;        // fraction of the texture shown
};
KOVDrawDisc KOVDrawDiscFor(const float *u, float f, float visibility, float fov_coeff,
                           const float *camera_pos);

// The ground tiles snapped to the camera.
void KOVDrawSceneFoundations(KOVDrawContext *dc);
// The same ground for a stencil buffer the caller has just cleared to 0: the
// far ground is then left out where the near ground hides it (the pixels are
// the same); the stencil buffer keeps marks where the near ground drew.
void KOVDrawSceneFoundationsOverClearStencil(KOVDrawContext *dc);
// One cloud layer around the camera; flipped: seen from below.
void KOVDrawCloudLayer(KOVDrawContext *dc, KOVCloudLayer *layer, int flipped);
// The twelve horizon band segments around the camera.
void KOVDrawSceneHorizon(KOVDrawContext *dc);
// The sun and the moon discs (depth test off).
void KOVDrawSunMoon(KOVDrawContext *dc);
// Every cloud billboard set of the scene, nine tiles each, with lightning.
void KOVDrawCloudBBs(KOVDrawContext *dc);
// One upright billboard at pos (world) of half width w and height h, with the
// lightning bolt at brightness l above 0.
void KOVDrawCloudBBIterate(KOVDrawContext *dc, const float *pos, const float *color, int tex_num,
                           const float (*bolt)[3], float w, float h, float l);

#endif
