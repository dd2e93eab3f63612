// Buildings and towers generated from a few sizes: box buildings with lit
// windows at night, control towers with a flared cab, and line drawings of a
// guyed tower, a radio tower with dishes and a power transmission tower.
// Calls: gw (GL dispatch, state cache), models (textures), world (premodeled
//   records, textures), and the drawing utilities beside it.
#ifndef KOV_DRAW_PREMODELED_H
#define KOV_DRAW_PREMODELED_H

struct KOVDrawContext;
struct KOVObject;
struct KOVObjPremodeled;

// Picks the drawer by kind; nothing for a missing argument or unknown kind.
void KOVDrawPremodeled(KOVDrawContext *dc, KOVObject *obj, KOVObjPremodeled *pm, float distance);
void KOVDrawPremodeledBuilding(KOVDrawContext *dc, KOVObject *obj, KOVObjPremodeled *pm,
                               float distance);
void KOVDrawPremodeledControlTower(KOVDrawContext *dc, KOVObject *obj, KOVObjPremodeled *pm,
                                   float distance);
void KOVDrawPremodeledPowerTransmissionTower(KOVDrawContext *dc, KOVObject *obj,
                                             KOVObjPremodeled *pm, float distance);
void KOVDrawPremodeledTower(KOVDrawContext *dc, KOVObject *obj, KOVObjPremodeled *pm,
                            float distance);
void KOVDrawPremodeledRadioTower(KOVDrawContext *dc, KOVObject *obj, KOVObjPremodeled *pm,
                                 float distance);

#endif
