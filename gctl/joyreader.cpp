// The SDL 1.2 joystick reader.
#include "gctl/joyreader.h"

#include <SDL.h>

namespace {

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

const GCtlJoystickReader kSdlReader = {SdlInit,   SdlError, SdlCount, SdlOpen,
                                       SdlUpdate, SdlAxis,  SdlHat,   SdlButton};

const GCtlJoystickReader *reader_in_use = &kSdlReader;

}  // namespace

const GCtlJoystickReader *GCtlGetJoystickReader() {
  return reader_in_use;
}

void GCtlSetJoystickReader(const GCtlJoystickReader *reader) {
  reader_in_use = reader != nullptr ? reader : &kSdlReader;
}
