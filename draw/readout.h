// The outside attitude read-out along the bottom of the window for every view
// but the cockpit: mini pitch ladder, compass card, speed and way point range,
// engine output, height above ground, vertical speed and G, heading, the air
// brakes note, the trim gauge, and in the map view the camera's position line.
// Calls: gw (fonts), sfm (angles, units, longitude and latitude), world
//   (objects, landing gear), and the head-up display's shared values beside it.
#ifndef KOV_DRAW_READOUT_H
#define KOV_DRAW_READOUT_H

#include "draw/layout2d.h"

struct KOVDrawContext;
struct KOVObject;

// Works out the read-out for the context's window; advance is the message
// font's character advance, time_comp the latest pass in seconds.
KOVDrawLayout2D KOVDrawOutsideAttitudeLayout(const KOVDrawContext *dc, KOVObject *obj, int advance,
                                             float time_comp);
// Draws it in the current colour; nothing without an object.
void KOVDrawOutsideAttitude(KOVDrawContext *dc, KOVObject *obj);

#endif
