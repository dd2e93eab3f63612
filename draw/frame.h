// The frame renderer: the per-frame draw context and KOVDraw, which draws one
// in-flight frame in its fixed order (projection and camera, sky and fog,
// ground, horizon and clouds, sun and moon, billboards, scene light, objects,
// cockpit, overlays) and swaps it. Also the pure rules of the frame: the far
// clip from the visibility option and the sky, fog and clear table.
// Calls: gw (window size, state cache, swap), sfm (miles), world (scene and
//   objects), menu (text prompt), core (viewport, GL error report), and the
//   camera and sky modules beside it.
#ifndef KOV_DRAW_FRAME_H
#define KOV_DRAW_FRAME_H

struct KOVCore;
struct KOVOptions;
struct KOVScene;
struct KOVObject;
struct KOVCloudLayer;
struct GWDisplay;
struct GCtl;
struct StateGLState;

// The scene's camera reference modes; anything above 4 is the cockpit.
enum KOVCameraRef : int {
  KOVCameraRefCockpit = 0,
  KOVCameraRefSpot = 1,
  KOVCameraRefTower = 2,
  KOVCameraRefMap = 3,
  KOVCameraRefHoist = 4
};

// The record every drawing routine of one frame receives; built on the
// caller's stack, cleared first, owns nothing.
struct KOVDrawContext {
  KOVCore *core;
  KOVOptions *options;
  KOVScene *scene;
  KOVObject **objects;
  int total_objects;
  GWDisplay *display;
  GCtl *gctl;
  int width, height;  // pixels of the current GL context's window
  float visibility;   // far clip, metres
  float aspect;       // width / height plus the display's aspect offset
  float fov_coeff;    // 2 tan(fov / 2)
  int in_cockpit;     // the camera sits in the player's cockpit
  int ear_inside;     // same as in_cockpit, for the player's sounds
  int flir;           // infrared view
  int camera_mode;    // KOVCameraRef of the frame
  float camera_pos[3];
  float camera_dir[3];                     // heading, pitch, bank; 0 in flight frames
  float ground_extent_w, ground_extent_h;  // map view only
  float sun_pos[3];
  float sky_color[3];
  float fog_color[3];
  float light_color[3];
  KOVCloudLayer *cloud_layer_lowest;   // first of the scene's layers
  KOVCloudLayer *cloud_layer_highest;  // last of the scene's layers
  KOVObject *cockpit_obj;              // the player's aircraft while it is the camera
  int flight_model_type;               // the player's; -1 until the object pass fills it
  int wheel_brakes;
  int air_brakes;
  int autopilot;
  int stall;
  int overspeed;
};

// The window's GL state cache, through which every drawer sets state.
StateGLState *KOVDrawStateGL(KOVDrawContext *dc);
// Clears the context and fills it from the core (step 1 of a frame).
void KOVDrawContextFromCore(KOVDrawContext *dc, KOVCore *core);

// Far clip of the frame in metres: 3 x (option + 1) miles, at least 100 m.
float KOVDrawVisibility(int visibility_max);

// The sky of a frame: colour, fog and what the clear does.
struct KOVDrawSky {
  float sky[3];
  int fog_on;
  float fog[4];    // fog colour (0 with the atmosphere off)
  float clear[4];  // clear colour
  int clear_color_buffer;
  int above_clouds;  // a highest layer exists and the camera is at or above it
  int below_clouds;  // a highest layer exists and the camera is lower
};

// Works out the sky from the nominal sky colour, the light colour, the camera
// height against the highest cloud layer (has_layer 0: no layer), the
// atmosphere and textured-clouds options and the infrared view.
KOVDrawSky KOVDrawSkyFor(const float *sky_nominal, const float *light, int has_layer,
                         float camera_z, float highest_z, int atmosphere, int textured_clouds,
                         int flir);

// Draws and swaps one in-flight frame; nothing without a display or scene or
// when the current window has no size.
void KOVDraw(KOVCore *core);

#endif
