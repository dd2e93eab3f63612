// Controller application: each pass the game controller's values become the
// player aircraft's controls (by its state), the helicopter and airplane
// autopilots, the throttle's run towards its target, brakes, rotor controls
// and the rescue hoist winch; then the hat and zoom steer the current camera
// view or the searchlight.
// Calls: gctl (controller values), sfm (angles, units), world (parts,
// hoist), core (messages, clock) and the object operations.
#ifndef KOV_SIM_CONTROL_H
#define KOV_SIM_CONTROL_H

// Camera reference modes kept in KOVScene.camera_ref; above 4 acts as the
// cockpit.
enum KOVCameraRef : int {
  KOVCameraRefCockpit = 0,
  KOVCameraRefSpot = 1,
  KOVCameraRefTower = 2,
  KOVCameraRefMap = 3,
  KOVCameraRefHoist = 4
};

// Controls decided from the controller's axes and the aircraft's state.
struct KOVControlLaw {
  float heading, pitch, bank, trim;
  float collective;
  float throttle_target;
};

// The control law: landed and air-worthiness, engine running, the flight
// model kind, the four axes (heading, pitch, bank, throttle), the elevator
// trim and the collective the autopilot holds (autopilot non-zero).
KOVControlLaw KOVSimControlLaw(int landed, int air_worthy_state, int engine_running, int kind,
                               float heading_axis, float pitch_axis, float bank_axis,
                               float throttle_axis, float trim, int autopilot, float collective);

// Throttle movement per second of simulated time for a flight physics
// setting; 0 for an unknown setting.
float KOVSimThrottleRate(int flight_physics);

#endif
