// Drawers of the frame that are not built yet, with the signatures the frame
// calls them by: the map view (declared in draw/draw.h), the
// head-up display, the outside read-out and the text overlays. Their bodies
// (draw/standins.cpp) draw nothing.
// Calls: nothing.
#ifndef KOV_DRAW_STANDINS_H
#define KOV_DRAW_STANDINS_H

struct KOVObject;
struct KOVDrawContext;

void KOVDrawHUD(KOVDrawContext *dc, KOVObject *obj);
void KOVDrawOutsideAttitude(KOVDrawContext *dc, KOVObject *obj);
void KOVDrawControlMessages(KOVDrawContext *dc);
void KOVDrawCameraRefTitle(KOVDrawContext *dc);
void KOVDrawBanner(KOVDrawContext *dc);
void KOVDrawMessages(KOVDrawContext *dc);
void KOVDrawHelp(KOVDrawContext *dc);

#endif
