// Stand-ins of the mission notifications from the hoist and from people
// walking aboard: no mission hears of them yet.
#include "sim/sim.h"

void KOVMissionHoistInNotify(KOVCore *, KOVObject *, int) {}

void KOVMissionPassengersEnterNotify(KOVCore *, KOVObject *, int) {}
