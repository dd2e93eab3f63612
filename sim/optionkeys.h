// In-flight option keys: display switches, visibility, units, flight
// physics, hoist contact, sound levels and music, text brightness, the
// infrared view and two debug keys, taken by the in-flight key handler
// before its own keys.
// Calls: core (options, messages, text brightness, data directory), sound
// (sound layer update, one-shot sounds), util (paths), sfm (units, angles).
#ifndef KOV_SIM_OPTIONKEYS_H
#define KOV_SIM_OPTIONKEYS_H

#include "gw/gw.h"

struct KOVCore;

// Takes the key when it is an option key with these modifiers (letters in
// lower case, Shift given apart): 1 when taken (acted on a press, key repeat
// handled as the key asks), 0 when it is not an option key.
int KOVKeyOption(KOVCore *core, GWKeyCode key, int pressed, int ctrl, int shift);

#endif
