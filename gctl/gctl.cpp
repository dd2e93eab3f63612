// Game controller: keyboard and SDL joysticks into normalised control values.
#include "gctl/gctl.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "gctl/joyreader.h"
#include "gw/gw.h"

namespace {

constexpr int kAxisRoleByteMask = 0xff;
// SDL axes run from -32768 to 32767, so the scaled value runs from -1 to just under 1.
constexpr float kAxisScale = 3.0517578125e-05f;  // 1 / 32768
constexpr float kAxisCentreOffset = 32768.0f;
constexpr float kAxisSpan = 65536.0f;
// The fall rates are multiplied by the pass's time compensation. At 3.0 a fully deflected stick is
// back at 0 after a third of a second; at 0.5 the wheel brakes take two seconds.
constexpr float kStickFallRate = 3.0f;  // per second
constexpr float kHatFallRate = 2.0f;
constexpr float kWheelBrakeFallRate = 0.5f;
constexpr float kZoomFallRate = 1.6f;
constexpr float kThrottleStep = 0.01f;
constexpr float kThrottleShiftStep = 0.1f;
constexpr int kFirstHat = 0;

// One error text shared by all controllers. It points at string literals, so nobody frees it, and
// it is null until GCtlNew or GCtlDelete first sets it.
const char *gctl_error = nullptr;

// SDL hat bits.
constexpr int kHatUp = 0x1, kHatRight = 0x2, kHatDown = 0x4, kHatLeft = 0x8;

// Hat position to (x, y); combinations that are not a direction give centre.
void HatToXY(int hat, float *x, float *y) {
  *x = 0.0f;
  *y = 0.0f;
  switch (hat) {
    case kHatUp: *y = 1.0f; break;
    case kHatRight: *x = 1.0f; break;
    case kHatRight | kHatUp:
      *x = 1.0f;
      *y = 1.0f;
      break;
    case kHatDown: *y = -1.0f; break;
    case kHatRight | kHatDown:
      *x = 1.0f;
      *y = -1.0f;
      break;
    case kHatLeft: *x = -1.0f; break;
    case kHatLeft | kHatUp:
      *x = -1.0f;
      *y = 1.0f;
      break;
    case kHatLeft | kHatDown:
      *x = -1.0f;
      *y = -1.0f;
      break;
    default: break;
  }
}

// Moves v toward 0 by d without crossing it.
void TowardZero(float *v, float d) {
  // A zero or negative step would leave the value alone or push it away from 0.
  if (d <= 0.0f) return;
  if (*v > 0.0f)
    *v = std::max(0.0f, *v - d);
  else if (*v < 0.0f)
    *v = std::min(0.0f, *v + d);
}

// Fraction of full deflection a key held for `held` ms leaves after a pass of
// `lapsed` ms: none once it outlasted the pass.
float TapFraction(long held, long lapsed) {
  // Held 5 ms in a pass of 20 ms gives 0.25; held 30 ms gives 0.
  if (held > lapsed) return 0.0f;
  // Reached with held at 0 as well, since callers never pass a negative held time; without this
  // test the division would be 0 / 0.
  if (lapsed == 0) return 0.0f;
  return static_cast<float>(held) / static_cast<float>(lapsed);
}

// Axis numbers of a joystick from its axis-role byte.
void SetAxesFromRoles(GCtlJoystick *js, int roles) {
  const int b = roles & kAxisRoleByteMask;
  // -1 marks an axis the joystick does not have. The zeros left by calloc would not do, because 0
  // is a real axis number.
  js->axis_heading = js->axis_bank = js->axis_pitch = -1;
  js->axis_throttle = js->axis_hat_x = js->axis_hat_y = -1;
  // This role stands for a whole layout of two axes, so it overrides the other role bits.
  if (b & GCtlAxisRoleThrottleRudder) {
    js->axis_heading = 0;
    js->axis_throttle = 1;
    return;
  }
  if (b & GCtlAxisRoleNoAxes) return;

  const bool heading = (b & GCtlAxisRoleHeading) != 0;
  const bool throttle = (b & GCtlAxisRoleThrottle) != 0;
  if (b & GCtlAxisRoleBank) js->axis_bank = 0;
  if (heading) js->axis_heading = 2;
  if (b & GCtlAxisRolePitch) js->axis_pitch = 1;
  // Throttle takes the axis after heading, or heading's own number 2 when there is no heading
  // axis.
  if (throttle) js->axis_throttle = heading ? 3 : 2;
  if (b & GCtlAxisRoleHat) {
    // The hat follows the last axis before it.
    const int first = (throttle ? 3 : 2) + (heading ? 1 : 0);
    // With heading and throttle both present the hat gets 4 and 5, with one of them 3 and 4, with
    // neither 2 and 3. ReadHat only checks that the numbers are not negative; the position itself
    // comes from the SDL hat.
    js->axis_hat_x = first;
    js->axis_hat_y = first + 1;
  }
}

// Sets up the joystick entries and opens SDL joystick i for entry i.
void InitJoysticks(GCtl *gc, const GCtlValues *v) {
  const int total = (v->joystick != nullptr) ? std::max(0, v->total_joysticks) : 0;
  gc->joystick =
      total > 0 ? static_cast<GCtlJoystick *>(std::calloc(total, sizeof(GCtlJoystick))) : nullptr;
  // The count follows the allocation: when calloc fails it is 0, so no loop over the joysticks
  // touches a null array.
  gc->total_joysticks = gc->joystick != nullptr ? total : 0;

  const GCtlJoystickReader *reader = GCtlGetJoystickReader();
  // A failure here is not fatal: the controller goes on without joysticks, and GCtlNew still
  // returns it for the keyboard.
  if (reader->init() != 0) {
    std::fprintf(stderr, "Unable to initialize SDL joysticks: %s\n", reader->error());
    std::free(gc->joystick);
    gc->joystick = nullptr;
    gc->total_joysticks = 0;
    return;
  }
  if (gc->total_joysticks == 0) return;

  gc->sdl_joystick =
      static_cast<SDL_Joystick **>(std::calloc(gc->total_joysticks, sizeof(SDL_Joystick *)));
  // Both arrays have one element per entry, so when the second cannot be had the first is dropped
  // too.
  if (gc->sdl_joystick == nullptr) {
    std::free(gc->joystick);
    gc->joystick = nullptr;
    gc->total_joysticks = 0;
    return;
  }
  const int connected = reader->count();
  for (int i = 0; i < gc->total_joysticks; i++) {
    GCtlJoystick *js = &gc->joystick[i];
    const GCtlJoystickValues *jv = &v->joystick[i];
    // Entries beyond the connected joysticks keep the null handle from calloc, and PollJoysticks
    // skips reading them.
    if (i < connected) {
      std::fprintf(stderr, "Found SDL Joystick\n");
      gc->sdl_joystick[i] = reader->open(i);
    }
    SetAxesFromRoles(js, jv->axis_roles);
    // The array is indexed by button role and holds SDL button numbers; a negative number means
    // that no button has the role.
    std::copy(jv->buttons, jv->buttons + GCtlTotalButtonRoles, js->buttons);
  }
}

// What the configured joysticks provide, so that the keyboard values they
// drive do not fall back.
struct Provided {
  bool heading = false, pitch = false, bank = false, hat_x = false, hat_y = false;
  bool wheel_brakes = false, zoom_in = false, zoom_out = false;
};

// In rotate mode the bank axis steers the heading. It needs a button assigned to the role, but
// ctrl_state is also set by GCtlHandleKey, so the Ctrl key can switch the mode on too.
bool InRotateMode(const GCtl *gc, const GCtlJoystick *js) {
  return js->buttons[GCtlButtonRoleRotate] >= 0 && gc->ctrl_state && js->axis_bank >= 0;
}

// Flags are only ever raised, so one joystick with the axis or button is enough. In rotate mode
// the bank axis counts as heading, which leaves bank free to fall back to 0.
void NoteProvided(const GCtl *gc, const GCtlJoystick *js, Provided *p) {
  const bool rotate = InRotateMode(gc, js);
  if (js->axis_heading >= 0 || (rotate && js->axis_bank >= 0)) p->heading = true;
  if (js->axis_pitch >= 0) p->pitch = true;
  if (js->axis_bank >= 0 && !rotate) p->bank = true;
  if (js->axis_hat_x >= 0) p->hat_x = true;
  if (js->axis_hat_y >= 0) p->hat_y = true;
  if (js->buttons[GCtlButtonRoleWheelBrakes] >= 0) p->wheel_brakes = true;
  if (js->buttons[GCtlButtonRoleZoomIn] >= 0) p->zoom_in = true;
  if (js->buttons[GCtlButtonRoleZoomOut] >= 0) p->zoom_out = true;
}

float AxisValue(const GCtlJoystickReader *reader, SDL_Joystick *handle, int axis) {
  return static_cast<float>(reader->axis(handle, axis));
}

// Values without an axis are left as they are, and where two joysticks drive the same value the
// later one wins. In rotate mode bank is not written and a separate heading axis is ignored.
void ReadAxes(GCtl *gc, const GCtlJoystick *js, const GCtlJoystickReader *reader,
              SDL_Joystick *handle) {
  if (InRotateMode(gc, js)) {
    gc->heading = AxisValue(reader, handle, js->axis_bank) * kAxisScale;
  } else {
    if (js->axis_heading >= 0)
      gc->heading = AxisValue(reader, handle, js->axis_heading) * kAxisScale;
    if (js->axis_bank >= 0) gc->bank = AxisValue(reader, handle, js->axis_bank) * kAxisScale;
  }
  // SDL's vertical axes are negative upward; the minus makes up positive, as the Up key does.
  if (js->axis_pitch >= 0) gc->pitch = -AxisValue(reader, handle, js->axis_pitch) * kAxisScale;
  // The axis is inverted into 0 to 1: -32768 gives full throttle, 0 gives 0.5, and 32767 gives
  // almost 0.
  if (js->axis_throttle >= 0)
    gc->throttle =
        1.0f - (AxisValue(reader, handle, js->axis_throttle) + kAxisCentreOffset) / kAxisSpan;
}

void ReadHat(GCtl *gc, const GCtlJoystick *js, const GCtlJoystickReader *reader,
             SDL_Joystick *handle) {
  if (js->axis_hat_x < 0 || js->axis_hat_y < 0) return;
  HatToXY(reader->hat(handle, kFirstHat), &gc->hat_x, &gc->hat_y);
}

// An unassigned button counts as up, without asking the reader for a negative button number.
bool ButtonDown(const GCtlJoystickReader *reader, SDL_Joystick *handle, int button) {
  return button >= 0 && reader->button(handle, button) != 0;
}

void ReadButtons(GCtl *gc, GCtlJoystick *js, const GCtlJoystickReader *reader,
                 SDL_Joystick *handle) {
  const int *b = js->buttons;
  bool down = ButtonDown(reader, handle, b[GCtlButtonRoleZoomIn]);
  gc->zoom_in_state = down;
  gc->zoom_in_coeff = down ? 1.0f : 0.0f;
  down = ButtonDown(reader, handle, b[GCtlButtonRoleZoomOut]);
  gc->zoom_out_state = down;
  gc->zoom_out_coeff = down ? 1.0f : 0.0f;

  down = ButtonDown(reader, handle, b[GCtlButtonRoleHoistUp]);
  gc->hoist_up_state = down;
  gc->hoist_up_coeff = down ? 1.0f : 0.0f;
  down = ButtonDown(reader, handle, b[GCtlButtonRoleHoistDown]);
  gc->hoist_down_state = down;
  gc->hoist_down_coeff = down ? 1.0f : 0.0f;

  // Without this test a joystick that has no rotate button would clear the Ctrl state set by the
  // keyboard.
  if (b[GCtlButtonRoleRotate] >= 0)
    gc->ctrl_state = ButtonDown(reader, handle, b[GCtlButtonRoleRotate]);

  // The air brakes toggle once per press of their button.
  down = ButtonDown(reader, handle, b[GCtlButtonRoleAirBrakes]);
  // Acts only on the change from up to down, so a button held over ten passes toggles once. The
  // held flag belongs to the joystick, so each one detects its own presses.
  if (down && !js->air_brakes_held) {
    gc->air_brakes_state = !gc->air_brakes_state;
    gc->air_brakes_coeff = gc->air_brakes_state ? 1.0f : 0.0f;
  }
  js->air_brakes_held = down;

  if (ButtonDown(reader, handle, b[GCtlButtonRoleWheelBrakes])) {
    gc->wheel_brakes_coeff = 1.0f;
    // Shift here is the state stored with the last key event in GCtlHandleKey.
    gc->wheel_brakes_state = gc->shift_state ? GCtlWheelBrakesParking : GCtlWheelBrakesOn;
  } else {
    gc->wheel_brakes_state = GCtlWheelBrakesOff;
    gc->wheel_brakes_coeff = 0.0f;
  }
}

void PollJoysticks(GCtl *gc, Provided *provided) {
  const GCtlJoystickReader *reader = GCtlGetJoystickReader();
  reader->update();
  for (int i = 0; i < gc->total_joysticks; i++) {
    GCtlJoystick *js = &gc->joystick[i];
    // Must come before ReadButtons, which may change ctrl_state: this call and ReadAxes have to
    // agree on rotate mode. A newly pressed rotate button therefore acts on this joystick's axes
    // from the next pass.
    NoteProvided(gc, js, provided);
    SDL_Joystick *handle = gc->sdl_joystick != nullptr ? gc->sdl_joystick[i] : nullptr;
    if (handle == nullptr) continue;
    // While an axis key is down the joystick's axes are not read, as they would overwrite the
    // key's deflection.
    if (!gc->axis_kb_state) ReadAxes(gc, js, reader, handle);
    ReadHat(gc, js, reader, handle);
    // ReadButtons writes the zoom and wheel brake values even for buttons that are up, so it would
    // cancel a key being held.
    if (!gc->button_kb_state) ReadButtons(gc, js, reader, handle);
  }
}

// A value falls only if its key is up and either no joystick provides it or the keyboard has
// control at the moment. With dt at 0.02 the stick loses 0.06 a pass and is centred from full in
// 17 passes. Throttle is not touched: it stays where it was set.
void KeyboardFallBack(GCtl *gc, const Provided &p, float dt) {
  const bool kb_axes = gc->axis_kb_state != 0;
  const bool kb_buttons = gc->button_kb_state != 0;
  const int *held = gc->axis_key_state;
  if ((!p.heading || kb_axes) && !held[GCtlAxisKeyHeading])
    TowardZero(&gc->heading, kStickFallRate * dt);
  if ((!p.pitch || kb_axes) && !held[GCtlAxisKeyPitch]) TowardZero(&gc->pitch, kStickFallRate * dt);
  if ((!p.bank || kb_axes) && !held[GCtlAxisKeyBank]) TowardZero(&gc->bank, kStickFallRate * dt);
  if ((!p.hat_x || kb_axes) && !held[GCtlAxisKeyHatX]) TowardZero(&gc->hat_x, kHatFallRate * dt);
  if ((!p.hat_y || kb_axes) && !held[GCtlAxisKeyHatY]) TowardZero(&gc->hat_y, kHatFallRate * dt);
  // Only released brakes fade; while on or set to parking they keep their coefficient.
  if ((!p.wheel_brakes || kb_buttons) && gc->wheel_brakes_state == GCtlWheelBrakesOff)
    TowardZero(&gc->wheel_brakes_coeff, kWheelBrakeFallRate * dt);
  if ((!p.zoom_in || kb_buttons) && !gc->zoom_in_state)
    TowardZero(&gc->zoom_in_coeff, kZoomFallRate * dt);
  if ((!p.zoom_out || kb_buttons) && !gc->zoom_out_state)
    TowardZero(&gc->zoom_out_coeff, kZoomFallRate * dt);
}

float *AxisValuePtr(GCtl *gc, int axis) {
  switch (axis) {
    case GCtlAxisKeyHeading: return &gc->heading;
    case GCtlAxisKeyPitch: return &gc->pitch;
    case GCtlAxisKeyBank: return &gc->bank;
    case GCtlAxisKeyHatX: return &gc->hat_x;
    default: return &gc->hat_y;
  }
}

// An arrow key: full deflection s while held; a tap shorter than a pass leaves
// the held fraction of it.
void HeldAxisKey(GWDisplay *display, GCtl *gc, int axis, float s, bool vertical, bool pressed,
                 long t, long lapsed_ms) {
  // Auto-repeat is off for the length of the hold. StepThrottle makes no such call, so repeated
  // events can go on stepping the throttle.
  GWKeyboardAutoRepeat(display, pressed ? 0 : 1);
  int *flag = &gc->axis_key_state[axis];
  long *ms = &gc->axis_key_ms[axis];
  // Only a change of state acts, so a repeated press does not restart the time. A tap from 1000 to
  // 1005 ms in a pass of 20 ms leaves a quarter of s, which KeyboardFallBack then takes to 0.
  if (*flag != static_cast<int>(pressed)) {
    float *value = AxisValuePtr(gc, axis);
    if (pressed) {
      *flag = 1;
      *value = s;
    } else {
      *value = s * TapFraction(std::max(0L, t - *ms), lapsed_ms);
      *flag = 0;
    }
    *ms = t;
  }
  // A release lets every axis of the key fall back, whichever modifier chose it.
  if (!pressed) {
    // If Shift goes up before the Up key, the press marked the hat but the release names pitch.
    // Clearing both keeps the hat from staying held.
    if (vertical) {
      gc->axis_key_state[GCtlAxisKeyPitch] = 0;
      gc->axis_key_state[GCtlAxisKeyHatY] = 0;
    } else {
      gc->axis_key_state[GCtlAxisKeyHeading] = 0;
      gc->axis_key_state[GCtlAxisKeyBank] = 0;
      gc->axis_key_state[GCtlAxisKeyHatX] = 0;
    }
  }
  // One flag serves the arrow and throttle keys together, so the latest event decides whether
  // PollJoysticks reads the axes.
  gc->axis_kb_state = pressed;
}

// A zoom or wheel-brake key: coefficient 1 while held, a tap's fraction after.
void HeldButtonKey(GWDisplay *display, GCtl *gc, int *state, int on_state, long *ms, float *coeff,
                   bool pressed, long t, long lapsed_ms) {
  GWKeyboardAutoRepeat(display, pressed ? 0 : 1);
  // The state is compared as zero or non-zero because on_state varies by key. It must not be 0, or
  // the release would not be seen as a change.
  if ((*state != 0) != pressed) {
    if (pressed) {
      *state = on_state;
      *coeff = 1.0f;
    } else {
      *state = 0;
      *coeff = TapFraction(std::max(0L, t - *ms), lapsed_ms);
    }
    *ms = t;
  }
  gc->button_kb_state = pressed;
}

void StepThrottle(GCtl *gc, float step, bool pressed) {
  // A release leaves the throttle alone and only gives the axes back to the joystick.
  if (pressed) gc->throttle = std::clamp(gc->throttle + step, 0.0f, 1.0f);
  gc->axis_kb_state = pressed;
}

}  // namespace

// Returns a controller to be freed with GCtlDelete, or null with the reason in GCtlGetError.
// Calloc matters: without joysticks both arrays stay null, and the keys start as released.
GCtl *GCtlNew(const GCtlValues *v) {
  gctl_error = "";
  auto *gc = static_cast<GCtl *>(std::calloc(1, sizeof(GCtl)));
  if (gc == nullptr) {
    gctl_error = "Memory allocation error";
    return nullptr;
  }
  if (v == nullptr) {
    std::free(gc);
    gctl_error = "Game Controller Values not specified";
    return nullptr;
  }
  gc->controllers = v->controllers;
  gc->options = v->options;
  if (gc->controllers & GCtlTypeJoystick) InitJoysticks(gc, v);
  return gc;
}

// Gives an empty text after a successful GCtlNew. The caller must not free the result.
const char *GCtlGetError() {
  return gctl_error;
}

void GCtlUpdate(GCtl *gc, int /*not_realistic*/, int /*easy*/, int /*easy2*/, long cur_ms,
                long /*lapsed_ms*/, float time_compensation) {
  if (gc == nullptr) return;
  // PollJoysticks has to fill this before KeyboardFallBack reads it. With no joystick it stays all
  // false, and every value not held by a key falls back.
  Provided provided;
  if ((gc->controllers & GCtlTypeJoystick) && gc->joystick != nullptr) PollJoysticks(gc, &provided);
  if (gc->controllers & GCtlTypeKeyboard) KeyboardFallBack(gc, provided, time_compensation);
  gc->last_updated = cur_ms;
}

void GCtlHandleKey(GWDisplay *display, GCtl *gc, int k, int state, int alt, int ctrl, int shift,
                   long t, long lapsed_ms) {
  if (gc == nullptr || !(gc->controllers & GCtlTypeKeyboard)) return;
  // Modifiers are stored with each key event, even for keys not handled below, since the joystick
  // code reads them between events.
  gc->alt_state = alt != 0;
  gc->ctrl_state = ctrl != 0;
  gc->shift_state = shift != 0;
  const bool pressed = state != 0;
  const bool with_shift = gc->shift_state != 0, with_ctrl = gc->ctrl_state != 0;

  if (k == '0') {
    gc->throttle = 1.0f;
  } else if (k >= '1' && k <= '9') {
    // '5' sets 0.5 and '9' sets 0.9, while '0' stands for full throttle. The joystick is not held
    // off here, so a throttle axis replaces the setting on the next pass.
    gc->throttle = static_cast<float>(k - '0') / 10.0f;
  } else {
    switch (k) {
      case GWKeyPageUp:
        StepThrottle(gc, with_shift ? kThrottleShiftStep : kThrottleStep, pressed);
        break;
      case GWKeyPageDown:
        StepThrottle(gc, -(with_shift ? kThrottleShiftStep : kThrottleStep), pressed);
        break;
      case GWKeyUp:
      case GWKeyDown:
        HeldAxisKey(display, gc, with_shift ? GCtlAxisKeyHatY : GCtlAxisKeyPitch,
                    k == GWKeyUp ? 1.0f : -1.0f, true, pressed, t, lapsed_ms);
        break;
      case GWKeyLeft:
      case GWKeyRight:
        // Ctrl goes before Shift: with both down the arrow steers the heading.
        HeldAxisKey(
            display, gc,
            with_ctrl ? GCtlAxisKeyHeading : (with_shift ? GCtlAxisKeyHatX : GCtlAxisKeyBank),
            k == GWKeyRight ? 1.0f : -1.0f, false, pressed, t, lapsed_ms);
        break;
      case '+':
      // On common layouts this is the same key as '+', so a release still matches when Shift
      // changed during the hold. The pairs '-' and '_', '.' and '>' work alike.
      case '=':
        HeldButtonKey(display, gc, &gc->zoom_in_state, 1, &gc->zoom_in_ms, &gc->zoom_in_coeff,
                      pressed, t, lapsed_ms);
        break;
      case '-':
      case '_':
        HeldButtonKey(display, gc, &gc->zoom_out_state, 1, &gc->zoom_out_ms, &gc->zoom_out_coeff,
                      pressed, t, lapsed_ms);
        break;
      case '.':
      case '>':
      case GWKeyDelete:
        HeldButtonKey(display, gc, &gc->wheel_brakes_state, GCtlWheelBrakesOn, &gc->wheel_brakes_ms,
                      &gc->wheel_brakes_coeff, pressed, t, lapsed_ms);
        break;
      case 'b':
        // Toggles on the press; the release only ends the keyboard's hold on the buttons.
        if (pressed) {
          gc->air_brakes_state = !gc->air_brakes_state;
          gc->air_brakes_coeff = gc->air_brakes_state ? 1.0f : 0.0f;
          gc->air_brakes_ms = t;
        }
        gc->button_kb_state = pressed;
        break;
      default: break;
    }
  }
}

// Pointer events change no control value.
void GCtlHandlePointer(GWDisplay * /*display*/, GCtl * /*gc*/, int /*type*/, int /*button*/,
                       int /*x*/, int /*y*/, long /*t*/, long /*lapsed_ms*/) {}

// Only the air brakes are reset; throttle, stick, hat and the other button values keep what they
// had.
void GCtlResetValues(GCtl *gc) {
  if (gc == nullptr) return;
  gc->air_brakes_state = 0;
  gc->air_brakes_ms = 0;
  gc->air_brakes_coeff = 0.0f;
}

// Clears times, not states or values. A key held across the reset is then measured from 0 when
// released, which normally exceeds the pass and leaves no deflection.
void GCtlResetTimmers(GCtl *gc) {
  if (gc == nullptr) return;
  gc->last_updated = 0;
  std::fill(gc->axis_key_ms, gc->axis_key_ms + GCtlTotalAxisKeys, 0L);
  gc->zoom_in_ms = gc->zoom_out_ms = 0;
  gc->hoist_up_ms = gc->hoist_down_ms = 0;
  gc->air_brakes_ms = gc->wheel_brakes_ms = 0;
}

void GCtlDelete(GCtl *gc) {
  if (gc == nullptr) return;
  gctl_error = "";
  // The SDL joysticks stay open for the process; only the arrays go.
  std::free(gc->joystick);
  std::free(gc->sdl_joystick);
  std::free(gc);
}
