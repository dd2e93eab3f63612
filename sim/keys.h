// In-flight keys: turns key presses during a flight into camera, prompt,
// help, time, aircraft, way point, weather and mission commands; the option
// keys are in sim/optionkeys.h. Keys it does not use go on to the game
// controller.
// Calls: gw (key repeat), gctl (control keys), core (messages, camera title,
// clock strings, prompt callbacks, menu lookup), menu (text prompt, weather
// spin), world (objects, parts, hoist, weather presets), sfm (units), draw
// (ground queries below the aircraft), the object operations, the restart,
// the end of a flight and the mission statistics.
#ifndef KOV_SIM_KEYS_H
#define KOV_SIM_KEYS_H

#include <cstdint>

#include "gw/gw.h"

struct KOVCore;
struct KOVScene;

// The key handler itself, KOVKey(core, key, pressed, event_ms), is declared
// in sim/sim.h.

// "w": Ctrl steps the weather preset, otherwise the aircraft's way point
// (Shift steps back).
void KOVKeyInterceptWayPoint(KOVCore *core, GWDisplay *display, KOVScene *scene, int pressed);
// Ctrl+"r": unloads the passengers at a helipad that accepts them.
void KOVKeyDropPassengers(KOVCore *core, KOVScene *scene, int pressed);
// "f": Ctrl drops an external tank, Shift moves external fuel inside, plain
// reports the fuel. ctrl_state and shift_state point at the display's
// modifier fields (null counts as released).
void KOVKeyFuel(KOVCore *core, const int *ctrl_state, const int *shift_state, KOVScene *scene,
                int pressed);

// The limits of the "z" key's time compression.
constexpr float KOVTimeCompressionMin = 0.25f;
constexpr float KOVTimeCompressionMax = 8.0f;

#endif
