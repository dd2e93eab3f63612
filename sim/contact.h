// Crash and hoist contact tests: whether an object that can crash touches
// one that can be crashed into (the first one found gets the collision
// reaction), and whether the end of an aircraft's rescue hoist reaches a
// human who needs rescue (the first one the hoist takes is picked up).
// Calls: sfm (distances), world (contact bounds, hoist, humans), the
// collision reaction and the hoist pick-up.
#ifndef KOV_SIM_CONTACT_H
#define KOV_SIM_CONTACT_H

struct KOVObject;

// Whether the contact bounds of obj and of the candidate overlap.
bool KOVSimContactOverlap(const KOVObject *obj, const KOVObject *candidate);

#endif
