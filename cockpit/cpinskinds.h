// The instrument kinds of a control panel: artificial horizon, altimeter and
// bearing (compass card). Each record begins with the base CPIns record; the
// constructors fill the kind's function slots.
#ifndef KOV_COCKPIT_CPINSKINDS_H
#define KOV_COCKPIT_CPINSKINDS_H

#include "cockpit/cpins.h"

struct CPInsHorizon {
  CPIns ins;
  int degrees_visible;      // pitch range shown on the face
  float bank_notch_radius;  // fraction of half the face height
};

struct CPInsAltimeter {
  CPIns ins;
};

struct CPInsBearing {
  CPIns ins;
  float heading;         // last heading drawn, radians
  float mag_vel_decel;   // radians; stored only
  float heading_offset;  // radians added to the heading drawn
};

// New instruments of the kinds, or null.
CPIns *CPInsHorizonNew(CP *cp);
CPIns *CPInsAltimeterNew(CP *cp);
CPIns *CPInsBearingNew(CP *cp);

// The kinds' face drawings (values_changed slots).
void CPInsHorizonValuesChanged(CPIns *ins, const CPValues *values, void *data);
void CPInsAltimeterValuesChanged(CPIns *ins, const CPValues *values, void *data);
void CPInsBearingValuesChanged(CPIns *ins, const CPValues *values, void *data);

#endif
