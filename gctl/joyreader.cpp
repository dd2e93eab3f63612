// The SDL 1.2 joystick reader.
#include "gctl/joyreader.h"

#include <SDL.h>

namespace {

// Gives each reader entry a plain function around one SDL call, and holds the single pointer that
// selects the table in use. GCtlSetJoystickReader changes that pointer for the whole process, and
// the two count functions look through it on each call, so a replacement takes effect at once.
int SdlInit() {
  return SDL_InitSubSystem(SDL_INIT_JOYSTICK);
}
const char *SdlError() {
  return SDL_GetError();
}
int SdlCount() {
  return SDL_NumJoysticks();
}
SDL_Joystick *SdlOpen(int index) {
  return SDL_JoystickOpen(index);
}
void SdlUpdate() {
  SDL_JoystickUpdate();
}
int SdlAxis(SDL_Joystick *joystick, int axis) {
  return SDL_JoystickGetAxis(joystick, axis);
}
int SdlHat(SDL_Joystick *joystick, int hat) {
  return SDL_JoystickGetHat(joystick, hat);
}
int SdlButton(SDL_Joystick *joystick, int button) {
  return SDL_JoystickGetButton(joystick, button);
}

int SdlNumAxes(SDL_Joystick *joystick) {
  return SDL_JoystickNumAxes(joystick);
}
int SdlNumButtons(SDL_Joystick *joystick) {
  return SDL_JoystickNumButtons(joystick);
}

// Filled by position, so the order must follow the struct's fields. Axis, hat and button share one
// signature, so swapping them would still compile.
const GCtlJoystickReader kSdlReader = {SdlInit, SdlError, SdlCount,  SdlOpen,    SdlUpdate,
                                       SdlAxis, SdlHat,   SdlButton, SdlNumAxes, SdlNumButtons};

const GCtlJoystickReader *reader_in_use = &kSdlReader;

}  // namespace

const GCtlJoystickReader *GCtlGetJoystickReader() {
  return reader_in_use;
}

void GCtlSetJoystickReader(const GCtlJoystickReader *reader) {
  reader_in_use = reader != nullptr ? reader : &kSdlReader;
}

int GCtlJoystickNumAxes(SDL_Joystick *joystick) {
  // The count entries are optional, so they are tested before the call.
  if (joystick == nullptr || reader_in_use->num_axes == nullptr) return 0;
  return reader_in_use->num_axes(joystick);
}

int GCtlJoystickNumButtons(SDL_Joystick *joystick) {
  if (joystick == nullptr || reader_in_use->num_buttons == nullptr) return 0;
  return reader_in_use->num_buttons(joystick);
}
