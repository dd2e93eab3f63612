// Text3D: a short text as flat 3-D geometry, a row of block letters lying in
// the model's horizontal plane (GL quads and triangles), for the labels
// painted on runways and helipads. Glyphs exist for ! + , - . 0-9 : ; and
// A-Z; text is upper-cased first and every other character only advances.
#ifndef KOV_DRAW_TEXT3D_H
#define KOV_DRAW_TEXT3D_H

#include <GL/gl.h>

// Issues the text's geometry into the display list being compiled: a glyph
// vertex (gx, gy) of the unit cell becomes the model point
// (gx x width + pen, gy x height, 0), converted to GL as (x, z, -y), with the
// pen advancing width + spacing per character. *width_rtn (may be null) is
// set to 0 first, then to characters x (width + spacing) - spacing. A null
// or empty text draws nothing.
void Text3DStringOutput(float width, float height, float spacing, const char *text,
                        float *width_rtn);
// Compiles Text3DStringOutput of the text into a new display list and
// returns its name (an empty list for a null or empty text; 0 when GL gives
// no list name).
GLuint Text3DStringList(float width, float height, float spacing, const char *text,
                        float *width_rtn);

#endif
