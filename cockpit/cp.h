// ---- Cockpit panel (cockpit/) -------------------------------------------------------------------
// The player aircraft's instrument panel: the control panel CP, its instruments CPIns (altimeter,
// bearing, artificial horizon) and the panel directory reader.
// Modules: cp (this file: the panel), cpins (instruments), cpinskinds (instrument kinds), cpload
//   (panel directory).
// Calls: util, gw, models.
// -------------------------------------------------------------------------------------------------
// CP: a cockpit control panel, a textured rectangle placed in the cockpit of
// the player's aircraft carrying a list of instruments (cockpit/cpins.h) whose
// faces are textures redrawn from a block of flight values.
//
// Drawing functions issue GL calls directly (through the display's GL state
// cache where a state is cached) and need the display's context current.
#ifndef KOV_COCKPIT_CP_H
#define KOV_COCKPIT_CP_H

#include <cstdint>

struct GWDisplay;
struct MOXTexture;
struct CPIns;

// Lighting slots of CPValues.lighting; they pick the instruments' colour sets.
enum CPLighting {
  CPLightingNormal = 0,
  CPLightingDim = 1,
  CPLightingDark = 2,
  CPLightingLighted = 3
};
// Number of lighting slots (colour sets per instrument colour).
constexpr int CPLightingSlots = 4;

// The block of flight values handed to a panel and its instruments; copied
// as one unit.
struct CPValues {
  uint64_t time;               // milliseconds of the program's clock
  int32_t reserved_a[3];       // not read by any instrument
  uint8_t full_screen;         // non-zero draws the panel across the window
  int32_t lighting;            // CPLighting; other values are clamped to 0..3
  int32_t reserved_b[4];       // not read by any instrument
  float heading, pitch, bank;  // radians
  int32_t reserved_c[4];       // not read by any instrument
};

// A rectangle in window pixels (y downward from the top edge).
struct CPRect {
  float x, y, width, height;
};

struct CP {
  GWDisplay *display;   // window layer display the panel draws with
  float position[3];    // x, y, z of the panel's corner in the cockpit frame
  float direction[3];   // heading, pitch, bank in radians
  float width, height;  // panel size; position and size are divided by 100 when drawn
  MOXTexture *texture;  // panel image, owned; may be null
  CPIns **instruments;  // owned, in order of appending
  int instrument_count;
  CPValues values;  // copy of the last values block
};

// A new panel (width 100, height 10, nothing else set) or null.
CP *CPNew(GWDisplay *display);
// Deletes every instrument, the panel texture and the panel. Null is ignored.
void CPDelete(CP *cp);

// Appends an instrument; the panel owns it from then on. Returns its index,
// or -1 when either is missing or the list cannot grow (the list is then
// emptied and its instruments deleted).
int CPAppendIns(CP *cp, CPIns *ins);
// The instrument at index, or null for a missing panel or a bad index.
CPIns *CPGetInsByNumber(const CP *cp, int i);

// Store the floats; a null panel is ignored.
void CPSetPosition(CP *cp, float x, float y, float z);
void CPSetDirection(CP *cp, float heading, float pitch, float bank);
void CPSetSize(CP *cp, float width, float height);
// Replaces the panel texture with the RGBA Targa image at path (null or empty:
// no texture). A failed load leaves no texture.
void CPSetTexture(CP *cp, const char *path);

// Stores time as the values' time and resets every instrument's timers.
void CPResetTimmers(CP *cp, uint64_t time);
// Copies the values block and hands it to every instrument, which redraws its
// face. Needs a panel with a display; a null block does nothing.
void CPChangeValues(CP *cp, const CPValues *values);
// The values' time; 0 for no panel.
uint64_t CPCurrentTime(const CP *cp);
// Runs every instrument's manage function; nothing when time is 0.
void CPManage(CP *cp, uint64_t time);
// Draws the panel and its instruments in the cockpit frame, or across the
// bottom of the window when the values say full screen.
void CPDraw(CP *cp);

// The GL set-up shared by panel and face drawing: pixel alignment 1, no
// lighting, blending, fog, depth test, culling or colour material; depth
// function always, alpha test greater than 0.5, flat shading, 2-D texturing
// modulated. Nothing is restored afterwards.
void CPGLSetUp(GWDisplay *display);

// Fills the panel from a panel directory: "instruments.ini", the
// configuration files it names and "control_panel.tex". Returns 0, or -1 when
// the panel or path is missing, the directory does not exist or
// "instruments.ini" is missing or cannot be opened.
int CPLoadFromFile(CP *cp, const char *path);

#endif
