// Option values and option callbacks: copies KOVOptions into the option pages'
// widgets and writes every change back at once, restarting the sound layer,
// rebuilding the game controller and resizing the window where a change asks
// for it. The value mappings are plain functions so they can be checked alone.
// Calls: the menu toolkit, the text prompt, core (options, controller, window),
// sound, gctl, gw, util.
#ifndef KOV_MENU_MENUOPTCB_H
#define KOV_MENU_MENUOPTCB_H

#include "menu/menu.h"
#include "menu/menuoptions.h"

struct KOVCore;

// Widget IDs of the option pages.
enum : int {
  kOptUnits = 510,
  kOptHoistContact = 511,
  kOptDamageResistance = 512,
  kOptFlightPhysics = 513,
  kOptJs0Connection = 520,
  kOptJs1Connection = 521,
  kOptJs0Axes = 522,
  kOptJs1Axes = 523,
  kOptJoystickPriority = 524,
  kOptJs0Action = 530,
  kOptJs0Button = 531,
  kOptJs1Action = 532,
  kOptJs1Button = 533,
  kOptJoystickRefresh = 534,
  kOptJoystickTest = 535,
  kOptGroundTexture = 550,
  kOptObjectTexture = 551,
  kOptCelestial = 557,
  kOptVisibility = 558,
  kOptGraphicsAccel = 559,
  kOptResolution = 560,
  kOptFullScreen = 561,
  kOptSaveGraphicsInfo = 570,
  kOptSoundLevel = 580,
  kOptSoundPriority = 581,
  kOptMusic = 582,
  kOptMasterVolume = 585,
  kOptSoundVolume = 586,
  kOptMusicVolume = 587,
  kOptSoundTest = 590,
  kOptSaveSoundInfo = 591
};

// Address of the sound server when none was given.
extern const char *const kKOVDefaultRecorderAddress;

// ---- Value mappings --------------------------------------------------------------------------

// "Axises" spin index (0..9) to the axis-role bit set and back.
int KOVOptAxisRolesFromIndex(int index);
int KOVOptAxisIndexFromRoles(int roles);
// Hoist contact and damage resistance coefficients to spin indices and back.
int KOVOptHoistIndexFromCoeff(float coeff);
float KOVOptHoistCoeffFromIndex(int index);
int KOVOptDamageIndexFromCoeff(float coeff);
float KOVOptDamageCoeffFromIndex(int index);
// "Resolution" spin index from the window width (uncapped) and the size of an index.
int KOVOptResolutionIndexFromWidth(int width);
void KOVOptResolutionFromIndex(int index, int *width, int *height);
// "Sound Level" index from the three sound switches (0 without a sound layer).
int KOVOptSoundLevelIndex(int have_recorder, int engine, int event, int voice);

// ---- Option callbacks and helpers ------------------------------------------------------------

void KOVMenuOptionsSoundTest(KOVCore *core);
void KOVMenuOptionsJoystickReinit(KOVCore *core);
void KOVMenuOptionsJoystickButtonsRemap(KOVCore *core);
int KOVGetJSButtonFromButtonRoleSpin(KOVCore *core, KOVMenuSpin *spin, int id);
KOVMenuSpin *KOVMenuOptionsGetSpinByID(KOVMenu *menu, int id, int *n);
KOVMenuSwitch *KOVMenuOptionsGetSwitchByID(KOVMenu *menu, int id);
// Index of the next sound "Test" plays (0..6).
int KOVMenuOptionsSoundTestIndex();

#endif
