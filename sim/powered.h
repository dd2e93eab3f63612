// Powered object updates: the ground under aircraft, humans and dropped
// tanks; an aircraft's engine, fuel, rotors, moving parts and rescue hoist
// rope; humans walking to a landed aircraft's rescue door and boarding; and
// the blinking of every object's lights.
// Calls: sfm (angles, distances), util (rotations), world (parts, hoist,
// humans), core (messages, clock), the ground search and the object
// operations.
#ifndef KOV_SIM_POWERED_H
#define KOV_SIM_POWERED_H

// Rotor spin and blur steps per second at full throttle.
constexpr float KOVRotorSpinRate = 91749.0f;
constexpr float KOVRotorBlurRate = 32767.5f;

#endif
