// Drawing utilities shared by the frame, the sky and the object drawers: the
// direction from one point to another, GL colours from RGBA records and the
// infrared temperature scale, and boxes with corner normals.
// Calls: gw (GL dispatch table), sfm (angle helpers).
#ifndef KOV_DRAW_UTIL_H
#define KOV_DRAW_UTIL_H

// Heading, pitch (positive nose-down) and bank 0 that look from `from` to
// `to` (world points, z up). Nothing when a pointer is missing.
void KOVDrawGetDirFromPos(const float *from, const float *to, float *dir_rtn);
// glColor4f of an r, g, b, a record; a missing record is ignored.
void KOVDrawSetColor(const float *rgba);
// The infrared colour of a temperature 0..1: black at 0, pure green at 0.5,
// white at 1 (values outside clamp).
void KOVDrawSetColorFLIRTemperature(float t);
// Emits the normals and vertices of a box standing on its base (GL y from 0
// to height) inside the caller's GL_QUADS batch; the bottom face only when
// with_bottom is non-zero.
void KOVDrawBoxBaseNS(float width, float length, float height, int with_bottom);
// One vertex of a box: its corner normal and its position (GL axes).
struct KOVDrawBoxVertex {
  float n[3], v[3];
};
constexpr int KOVDrawBoxMaxVertices = 24;
// The vertices KOVDrawBoxBaseNS emits, in its order (four for each face's
// quad), into out (room for KOVDrawBoxMaxVertices); their count.
int KOVDrawBoxBaseNSVertices(float width, float length, float height, int with_bottom,
                             KOVDrawBoxVertex *out);
// The same box centred on the origin, all six faces.
void KOVDrawBoxNS(float width, float length, float height);
// A textured square lying flat in the object's frame (GL y up), half_side
// from its centre to each edge, the texture's top edge to the south.
void KOVDrawFlatSquare(float half_side);

#endif
