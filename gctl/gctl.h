// ---- Game controller (gctl/) --------------------------------------------------------------------
// Keyboard, pointer and up to two SDL joysticks turned into the normalised control values the
// simulation reads every pass, with configurable axis roles and button maps.
// Modules: gctl (this file), joyreader (the SDL joystick calls, replaceable by tests).
// Calls: gw (key auto-repeat).
// -------------------------------------------------------------------------------------------------
// Game controller: the keyboard and up to two SDL 1.2 joysticks turned into one
// record of normalised control values that the simulation reads every pass.
//
// Keys arrive through GCtlHandleKey, joysticks are polled in GCtlUpdate, and
// time (milliseconds of the program's clock) comes from the callers. Every
// operation ignores a null GCtl.
#ifndef KOV_GCTL_GCTL_H
#define KOV_GCTL_GCTL_H

struct GWDisplay;
struct _SDL_Joystick;
typedef struct _SDL_Joystick SDL_Joystick;

// Controller kinds (bits of GCtl.controllers).
enum GCtlType : int {
  GCtlTypeKeyboard = 0x1,  // keys are handled; unheld keyboard values fall back
  GCtlTypePointer = 0x2,   // accepted; pointer events change nothing
  GCtlTypeJoystick = 0x4   // SDL joysticks are polled
};

enum GCtlJoystickPriority : int {
  GCtlJoystickPriorityBackground = 0,
  GCtlJoystickPriorityForeground = 1,
  GCtlJoystickPriorityPreempt = 2
};

enum GCtlJoystickConnection : int {
  GCtlJoystickConnectionStandard = 0,
  GCtlJoystickConnectionUSB = 1
};

// Bits of the axis-role byte of a joystick's set-up.
enum GCtlAxisRole : int {
  GCtlAxisRolePitch = 0x1,
  GCtlAxisRoleBank = 0x2,
  GCtlAxisRoleHeading = 0x4,
  GCtlAxisRoleThrottle = 0x8,
  GCtlAxisRoleHat = 0x10,
  GCtlAxisRoleThrottleRudder = 0x40,
  GCtlAxisRoleNoAxes = 0x80
};

// Index of a button number in the button arrays.
enum GCtlButtonRole : int {
  GCtlButtonRoleRotate = 0,  // "Rotate Modifier": counts as Ctrl while held
  GCtlButtonRoleAirBrakes = 1,
  GCtlButtonRoleWheelBrakes = 2,
  GCtlButtonRoleZoomIn = 3,
  GCtlButtonRoleZoomOut = 4,
  GCtlButtonRoleHoistUp = 5,
  GCtlButtonRoleHoistDown = 6
};
constexpr int GCtlTotalButtonRoles = 7;

enum GCtlWheelBrakes : int {
  GCtlWheelBrakesOff = 0,
  GCtlWheelBrakesOn = 1,
  GCtlWheelBrakesParking = 2
};

// Slots of GCtl.axis_key_state and GCtl.axis_key_ms.
enum GCtlAxisKey : int {
  GCtlAxisKeyHeading = 0,
  GCtlAxisKeyPitch = 1,
  GCtlAxisKeyBank = 2,
  GCtlAxisKeyThrottle = 3,  // never set
  GCtlAxisKeyHatX = 4,
  GCtlAxisKeyHatY = 5
};
constexpr int GCtlTotalAxisKeys = 6;

// One joystick's set-up entry.
struct GCtlJoystickValues {
  char *device;                       // not read here
  int priority;                       // GCtlJoystickPriority; not read here
  int connection;                     // GCtlJoystickConnection; not read here
  long window;                        // not read here
  int axis_roles;                     // only the low byte (GCtlAxisRole bits) is read
  int buttons[GCtlTotalButtonRoles];  // in GCtlButtonRole order; -1 none
};

// The set-up record given to GCtlNew (built and released by the caller).
struct GCtlValues {
  int controllers;               // GCtlType mask
  int options;                   // copied, never read
  GCtlJoystickValues *joystick;  // array of total_joysticks entries
  int total_joysticks;
};

// One configured joystick; entry i reads SDL joystick i.
struct GCtlJoystick {
  char reserved[8];
  // Axis numbers, -1 none. The hat numbers only mark that hat 0 is read.
  int axis_heading, axis_bank, axis_pitch, axis_throttle, axis_hat_x, axis_hat_y;
  int buttons[GCtlTotalButtonRoles];  // in GCtlButtonRole order; -1 none
  int air_brakes_held;                // the air-brake button was down at the last poll
};

// The controller record. Values are -1..1 (throttle and coefficients 0..1).
struct GCtl {
  int controllers;  // GCtlType mask
  int options;      // never read
  long last_updated;

  float heading;  // rudder, positive right
  float pitch;    // stick, positive forward (nose down)
  float bank;     // stick, positive right
  float throttle;
  float hat_x, hat_y;  // positive right and up

  int zoom_in_state, zoom_out_state;
  long zoom_in_ms, zoom_out_ms;
  float zoom_in_coeff, zoom_out_coeff;

  int hoist_up_state, hoist_down_state;
  long hoist_up_ms, hoist_down_ms;
  float hoist_up_coeff, hoist_down_coeff;

  int alt_state, ctrl_state, shift_state;

  int air_brakes_state;    // 0 or 1
  int wheel_brakes_state;  // GCtlWheelBrakes
  long air_brakes_ms, wheel_brakes_ms;
  float air_brakes_coeff, wheel_brakes_coeff;

  int axis_key_state[GCtlTotalAxisKeys];  // GCtlAxisKey order
  long axis_key_ms[GCtlTotalAxisKeys];
  int axis_kb_state;    // the keyboard drives the axes; joystick axes are not read
  int button_kb_state;  // the keyboard drives the buttons; joystick buttons are not read

  // Configured joysticks and their SDL handles (parallel; a handle may be
  // null). Both spellings name the same arrays.
  union {
    GCtlJoystick *joystick;
    GCtlJoystick *joysticks;
  };
  int total_joysticks;
  union {
    SDL_Joystick **sdl_joystick;
    SDL_Joystick **sdl_joysticks;
  };
};

// A new controller, or null with GCtlGetError() telling why.
GCtl *GCtlNew(const GCtlValues *v);
// The error text of the last GCtlNew ("" after success), or null.
const char *GCtlGetError();
// Polls the joysticks and lets unheld keyboard values fall back. The three
// flight-physics flags and lapsed_ms are accepted and not used.
void GCtlUpdate(GCtl *gc, int not_realistic, int easy, int easy2, long cur_ms, long lapsed_ms,
                float time_compensation);
// Applies one key event (GWKeyCode k, state non-zero for a press).
void GCtlHandleKey(GWDisplay *display, GCtl *gc, int k, int state, int alt, int ctrl, int shift,
                   long t, long lapsed_ms);
// Pointer events change nothing.
void GCtlHandlePointer(GWDisplay *display, GCtl *gc, int type, int button, int x, int y, long t,
                       long lapsed_ms);
// Air brakes off.
void GCtlResetValues(GCtl *gc);
// Zeroes every time stamp.
void GCtlResetTimmers(GCtl *gc);
// Releases the record; the joysticks stay open for the process.
void GCtlDelete(GCtl *gc);

#endif
