// The SDL 1.2 joystick calls the game controller makes, gathered in one table
// so that another source of raw axis, hat and button values can stand in for
// SDL (tests feed values through it; the program uses SDL).
#ifndef KOV_GCTL_JOYREADER_H
#define KOV_GCTL_JOYREADER_H

struct _SDL_Joystick;
typedef struct _SDL_Joystick SDL_Joystick;

struct GCtlJoystickReader {
  int (*init)();                                  // SDL_InitSubSystem(SDL_INIT_JOYSTICK): 0 or -1
  const char *(*error)();                         // SDL_GetError
  int (*count)();                                 // SDL_NumJoysticks
  SDL_Joystick *(*open)(int index);               // SDL_JoystickOpen
  void (*update)();                               // SDL_JoystickUpdate
  int (*axis)(SDL_Joystick *joystick, int axis);  // -32768..32767
  int (*hat)(SDL_Joystick *joystick, int hat);    // SDL hat bits
  int (*button)(SDL_Joystick *joystick, int button);  // 1 pressed, 0 not
  // Optional (a reader may leave them null, read as 0).
  int (*num_axes)(SDL_Joystick *joystick);     // SDL_JoystickNumAxes
  int (*num_buttons)(SDL_Joystick *joystick);  // SDL_JoystickNumButtons
};

// Axis and button counts of a joystick through the reader in use (0 when it cannot tell).
int GCtlJoystickNumAxes(SDL_Joystick *joystick);
int GCtlJoystickNumButtons(SDL_Joystick *joystick);

// The reader in use: the SDL one unless replaced.
const GCtlJoystickReader *GCtlGetJoystickReader();
// Replaces the reader; null restores the SDL one. The table must outlive its use.
void GCtlSetJoystickReader(const GCtlJoystickReader *reader);

#endif
