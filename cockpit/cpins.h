// CPIns: one instrument of a control panel (cockpit/cp.h). Its face is a
// texture the instrument redraws itself whenever the panel hands it new
// flight values; a kind (cockpit/cpinskinds.h) gives it its behaviour through
// four function slots. A generic instrument has no slots and only shows its
// face texture.
#ifndef KOV_COCKPIT_CPINS_H
#define KOV_COCKPIT_CPINS_H

#include <cstdint>

#include "cockpit/cp.h"

struct MOXTexture;

// Instrument kinds.
enum CPInsType {
  CPInsTypeInstrument = 1,  // generic
  CPInsTypeArtificialHorizon = 12,
  CPInsTypeAltimeter = 13,
  CPInsTypeBearing = 15
};

// Default face resolution in pixels.
constexpr int CPInsDefaultResolution = 64;

struct CPColor {
  float r, g, b;
};

// Function slot signatures; the slot's client data comes last.
typedef void (*CPInsValuesChangedFunc)(CPIns *ins, const CPValues *values, void *data);
typedef void (*CPInsManageFunc)(CPIns *ins, uint64_t time, void *data);
typedef void (*CPInsResetTimmersFunc)(CPIns *ins, uint64_t time, void *data);
typedef void (*CPInsDeleteFunc)(CPIns *ins, void *data);
// The type CPInsSetFunction takes; the slot's own type is restored inside.
typedef void (*CPInsFunction)(void);

struct CPInsValuesChangedSlot {
  void *data;
  CPInsValuesChangedFunc func;
};
struct CPInsManageSlot {
  void *data;
  CPInsManageFunc func;
};
struct CPInsResetTimmersSlot {
  void *data;
  CPInsResetTimmersFunc func;
};
struct CPInsDeleteSlot {
  void *data;
  CPInsDeleteFunc func;
};

// The base record; every kind's record begins with one.
struct CPIns {
  int type;                           // CPInsType
  CP *owner;                          // panel the instrument belongs to
  char *name;                         // owned
  float x, y;                         // place as fractions of the panel's width and height
  float width, height;                // size as fractions of the panel's width and height
  int texture_width, texture_height;  // face resolution in pixels
  MOXTexture *face_texture;           // render target, owned; may be null
  uint64_t reset_time;
  uint64_t update_interval;             // stored only
  MOXTexture *bg_texture, *fg_texture;  // owned; may be null
  CPColor color_bg[CPLightingSlots];
  CPColor color_fg[CPLightingSlots];
  CPColor color_text[CPLightingSlots];
  CPInsValuesChangedSlot values_changed;  // draws the face
  CPInsManageSlot manage;
  CPInsResetTimmersSlot reset_timmers;
  CPInsDeleteSlot delete_;  // "delete"; runs before the record is freed
};

// A zeroed record of size bytes (at least sizeof(CPIns)) with type, owner, a
// copy of name, the default resolution and colours set; no face yet. Null on
// failure or for a size below the base record's (with a message).
CPIns *CPInsNew(int size, CP *cp, int type, const char *name);
// Runs the delete slot, destroys the textures and frees the record. Null is
// ignored.
void CPInsDelete(CPIns *ins);

void CPInsSetName(CPIns *ins, const char *name);
void CPInsSetPosition(CPIns *ins, float x, float y);
void CPInsSetSize(CPIns *ins, float width, float height);
// Replace the background or foreground image with the RGBA Targa image at
// path (null or empty: none).
void CPInsSetTextureBG(CPIns *ins, const char *path);
void CPInsSetTextureFG(CPIns *ins, const char *path);
// Stores a new face resolution and remakes the face texture (none when a
// side is 0 or less). Nothing happens when the resolution is unchanged.
void CPInsSetResolution(CPIns *ins, int width, int height);
void CPInsSetUpdateInt(CPIns *ins, uint64_t interval);
// Sets the slot named "values_changed", "manage", "reset_timmers" or "delete"
// (any case); func must have that slot's signature.
void CPInsSetFunction(CPIns *ins, const char *slot, CPInsFunction func, void *data);

void CPInsResetTimmers(CPIns *ins, uint64_t time);
void CPInsManage(CPIns *ins, uint64_t time);
// Sets up a face-sized viewport and projection and lets the values_changed
// slot redraw the face, which ends by copying it into the face texture.
void CPInsChangeValues(CPIns *ins, const CPValues *values);
// Copies the drawn face from the window into the face texture (made first
// when missing); only when the texture's size equals the resolution.
void CPInsRealizeTexture(CPIns *ins);
// Draws a w x h textured quad in the panel plane from the origin (x to the
// right, z up, normal +y; texture corners on the quad corners).
void CPInsDrawQuad(float w, float h);
// Draws the face in the panel's frame set up by CPDraw.
void CPInsDraw(CPIns *ins);
// Draws the face inside the full-screen panel rectangle.
void CPInsDrawFullScreen(CPIns *ins, const CPRect *panel_rect);

// The lighting slot of a values block, clamped to 0..3.
int CPInsLightingSlot(const CPValues *values);
// Draws an image over the whole face (white, textured, one quad).
void CPInsDrawImageOverFace(CPIns *ins, const MOXTexture *image);

#endif
