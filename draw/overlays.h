// The text overlays of an in-flight frame: control messages with the warning
// notes, time rate and status icons, the camera title, the banner, the timed
// message lines and the key help pages.
// Calls: gw (fonts, strings, characters, state cache), sfm (angles, feet),
//   world (scene, parts), gctl (wheel-brake coefficient), core (clock,
//   message and title expiry).
#ifndef KOV_DRAW_OVERLAYS_H
#define KOV_DRAW_OVERLAYS_H

struct KOVDrawContext;

// Rows of the help table.
constexpr int KOVDrawHelpRows = 66;

// Help paging for a window of height h and a font line height: table rows per
// page (0 when not one fits) and the page count, rounded up so the last rows
// get a page of their own; 1 page (the header alone) when no row fits.
void KOVDrawHelpPaging(int h, int line, int *rows_per_page, int *pages);
// Key text and description of help table row i (0..65); null outside.
const char *KOVDrawHelpKey(int i);
const char *KOVDrawHelpDescription(int i);

void KOVDrawControlMessages(KOVDrawContext *dc);
void KOVDrawCameraRefTitle(KOVDrawContext *dc);
void KOVDrawBanner(KOVDrawContext *dc);
void KOVDrawMessages(KOVDrawContext *dc);
void KOVDrawHelp(KOVDrawContext *dc);

#endif
