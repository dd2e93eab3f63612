// Camera placement: turns the scene's camera reference into the model-view
// transform of a frame, records the eye in the draw context and gives the
// sound layer the listener's position and orientation (the scene's ear
// matrices).
// Calls: gw (GL dispatch table), util (rotation matrices), world (scene,
//   objects, aircraft and hoist).
#ifndef KOV_DRAW_CAMERA_H
#define KOV_DRAW_CAMERA_H

struct KOVDrawContext;

// Places the camera of the frame. Expects the projection set and an identity
// model-view matrix current.
void KOVSetCamera(KOVDrawContext *dc);

// Orbit around an anchor (world point): reference heading ht, orbit heading
// hs, pitch ps (positive looks down) and distance d. Gives the eye (world
// point, at least 1 m high) and the GL up vector.
void KOVCameraOrbit(const float *anchor, float ht, float hs, float ps, float d, float *eye_rtn,
                    float *up_rtn);

#endif
