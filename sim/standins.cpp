// Stand-ins of the simulation: the in-flight keys do nothing yet.
#include "sim/sim.h"

void KOVKey(KOVCore *, GWKeyCode, int, std::uint64_t) {}
