// Objects made and placed by the parameters of scene and mission files:
// translate, translate_random, texture_load, create_helipad, create_runway,
// create_human, create_fire and create_smoke, with the two makers of unshared
// visual models they use (built-in X3D command lists and 3-D text labels).
#ifndef KOV_WORLD_OBJPARM_H
#define KOV_WORLD_OBJPARM_H

struct KOVCore;
struct KOVScene;
struct KOVObject;
struct KOVParm;
struct KOVVisualModel;
struct KOVSimGroundIndex;

// Height added to a human placed by translate (metres).
constexpr float KOVObjTranslateHumanLift = 6.0f;

// Moves obj to the translate parameter's position; humans start 6 m up, and
// aircraft, humans, fires and dropped tanks take the ground height there as
// their ground elevation. 0, or -1 for a missing object or parameter.
int KOVObjLoadTranslate(KOVCore *core, KOVScene *scene, KOVObject *obj, const KOVParm *p);
// KOVObjLoadTranslate with the ground searched over an index of the core's
// objects kept up to date by the caller (the whole list without one).
int KOVObjLoadTranslateIndexed(KOVCore *core, KOVScene *scene, KOVObject *obj, const KOVParm *p,
                               const KOVSimGroundIndex *ground);
// Moves obj by a random amount within the translate_random radius and height.
// 0, or -1 for a missing object or parameter.
int KOVObjLoadTranslateRandom(KOVCore *core, KOVScene *scene, KOVObject *obj, const KOVParm *p);
// Loads a texture_load parameter's texture into the scene's texture list
// unless one of that name is there. 0 (loaded or already present), -1 (no
// file name or the load failed), -3 (the texture list cannot grow).
int KOVObjLoadTexture(KOVCore *core, KOVScene *scene, const KOVParm *p);
// The same for a texture name, file (completed against the data directories)
// and priority; also used for the texture_load items of object files.
int KOVObjLoadTextureFile(KOVScene *scene, const char *name, const char *file, float priority);

// Creators: the new object number, or -1.
int KOVObjLoadHelipad(KOVCore *core, KOVScene *scene, const KOVParm *p);
int KOVObjLoadRunway(KOVCore *core, KOVScene *scene, const KOVParm *p);
int KOVObjLoadHuman(KOVCore *core, KOVScene *scene, const KOVParm *p);
int KOVObjLoadFire(KOVCore *core, KOVScene *scene, const KOVParm *p);
int KOVObjLoadSmoke(KOVCore *core, KOVScene *scene, const KOVParm *p);

// A new unshared visual model compiled from an X3D command list (null-ended
// text lines) with the model-to-GL coordinate conversion and, when given, the
// scale (x, y, z). Null for a missing scene or list.
KOVVisualModel *KOVObjLoadX3DDataVisualModel(KOVCore *core, KOVScene *scene,
                                             const char *const *data, const float *scale);
// A new unshared visual model of the text in 3-D letters; *width (may be
// null) receives the text's total width (0 first). Null for a missing scene
// or an empty text.
KOVVisualModel *KOVObjLoadTextVisualModel(KOVCore *core, KOVScene *scene, const char *text,
                                          float *width, float char_width, float char_height,
                                          float spacing);

#endif
