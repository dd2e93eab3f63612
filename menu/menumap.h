// The map widget of the menus: a background image of a scene, scrolled and
// zoomed by dragging, with icon and line markings placed in world metres, a
// title and the selected marking's description. Calls gw (window, text,
// pointer cursor, state cache), models (background texture) and menudraw.
#ifndef KOV_MENU_MENUMAP_H
#define KOV_MENU_MENUMAP_H

#include "menu/menu.h"

constexpr float kMenuMapZoomMin = 0.002f;
constexpr float kMenuMapZoomMax = 0.05f;
// How far from the world origin a map's points and background reach on
// either axis (m): far past any scenery, and near enough that every pixel
// position the map works out at its greatest zoom fits an int.
constexpr float kMenuMapReach = 1.0e7f;

// Pixel layout of a map in a window of W x H pixels: size, centre (y down),
// left and right edges, top edge (y down) and, in GL terms (y up), the top,
// bottom and centre heights.
struct KOVMenuMapGeometry {
  int mw, mh;
  int cx, cy;
  int x0, x1;
  int t;
  int yt, yb, gc;
};

KOVMenuMapGeometry KOVMenuMapGetGeometry(const KOVMenuMap *map, int win_w, int win_h);
// Where a world point (metres) is drawn, in GL window coordinates.
void KOVMenuMapWorldToScreen(const KOVMenuMap *map, const KOVMenuMapGeometry &g, float mx, float my,
                             int *sx, int *sy);
// The zoom after a zoom drag of dy pixels (down zooms in), held to its bounds.
float KOVMenuMapZoomDrag(float zoom, int dy);
// Applies a zoom drag: new zoom, scroll scaled so that the view keeps its centre.
void KOVMenuMapApplyZoomDrag(KOVMenuMap *map, int dy);

int KOVMenuMapNew(KOVMenu *menu, float x, float y, float w, float h, GWFont *font,
                  const KOVMenuColor *color, KOVImage **frame_images, float centre_x,
                  float centre_y, float zoom, int marking_sel_mode);
int KOVMenuMapAppendMarking(KOVMenuMap *map, int type, const KOVMenuColor *color, float x, float y,
                            float x2, float y2, KOVImage *icon, const char *description);
KOVMenuMapMarking *KOVMenuMapGetMarkingPtr(KOVMenuMap *map, int n);
void KOVMenuMapMarkingSelectNext(KOVMenuMap *map, int wrap);
void KOVMenuMapMarkingSelectPrev(KOVMenuMap *map, int wrap);
int KOVMenuMapManagePointer(GWDisplay *display, KOVMenu *menu, KOVMenuMap *map, int n, int x, int y,
                            GWEventType type, int btn_num);

#endif
