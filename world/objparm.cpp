// Objects made and placed by the parameters of scene and mission files, and
// the unshared visual models of runway markings and 3-D text labels.
#include "world/objparm.h"

#include <strings.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/clock.h"
#include "core/core.h"
#include "draw/text3d.h"
#include "models/texture.h"
#include "models/x3d.h"
#include "sfm/sfm.h"
#include "sim/effects.h"
#include "sim/ground.h"
#include "sim/warp.h"
#include "util/mathconst.h"
#include "world/human.h"
#include "world/object.h"
#include "world/objfile.h"
#include "world/parm.h"
#include "world/ptrlist.h"
#include "world/scene.h"
#include "world/visual.h"

namespace {

// Turns parsed parameter records into scene objects and places them. Each entry point first checks
// the record's type tag, since its values sit in a union, and rejects a mismatch with -1. Creators
// add an object to the core's list, look it up by its number, fill in its type-specific data and
// return the number. Helipads and runways also build label and marking models through one shared
// compile helper, and take textures from the scene's list by name, so those textures have to be
// loaded first. Placing works on an object that already exists and ends in a warp.
constexpr float kHelipadRange = 5000.0f;
constexpr float kHelipadMinSize = 1.0f;
// Label height is this share of the pad's shorter side divided by the number of characters, so
// longer labels get smaller letters.
constexpr float kHelipadLabelHeightCoeff = 0.7f;
constexpr float kHelipadLabelSpacingCoeff = 0.05f;
// Divides the pad's length: a pad 20 long gets a light spacing of 2.
constexpr float kHelipadLightSpacingDiv = 10.0f;
constexpr float kRunwayLabelHeightCoeff = 0.8f;
constexpr float kRunwayLabelSpacingCoeff = 0.15f;
constexpr float kLabelCharWidthCoeff = 0.8f;
constexpr int kRunwayDashesDefault = 10;
// Used only when the parameter gives no positive spacing: a runway 2000 long then gets 2000 / 50 =
// 40.
constexpr float kRunwayEdgeLightSpacingDiv = 50.0f;
constexpr std::uint16_t kRunwayTracerAnimRate = 0x7fff;
constexpr float kThresholdsLength = 50.0f;
constexpr float kTouchDownMarkersLength = 30.0f;
constexpr float kMidwayMarkersCoeff = 0.05f;

// Ties a style name from a scene file to the style number kept in the helipad and to the name of
// the scene texture it is drawn with.
struct HelipadStyleName {
  const char *name;
  int style;
  const char *texture;
};
// Several names may share one style. The search ignores case and stops at the first match; a name
// not listed here falls back to the paved style with a warning.
const HelipadStyleName kHelipadStyles[] = {
    {"ground_paved", KOVHelipadStylePaved, "kov_helipad_paved"},
    {"standard", KOVHelipadStylePaved, "kov_helipad_paved"},
    {"default", KOVHelipadStylePaved, "kov_helipad_paved"},
    {"ground_bare", KOVHelipadStyleBare, "kov_helipad_bare"},
    {"building", KOVHelipadStyleBuilding, "kov_helipad_building"},
    {"vehicle", KOVHelipadStyleVehicle, "kov_helipad_vehicle"},
};

// Indexed directly by the smoke parameter's color, so the order matters, and the range test in
// KOVObjLoadSmoke has to change with the number of entries.
const char *const kSmokeTextures[] = {"kov_smoke_light", "kov_smoke_medium", "kov_smoke_dark"};

// Objects keep their own copies of label texts because KOVParmDelete frees the record's strings. A
// failed strdup gives null, which the callers treat as no label.
char *CopyOrNull(const char *s) {
  return s != nullptr ? strdup(s) : nullptr;
}

// Number of characters of a label, at least 1.
float LabelChars(const char *s) {
  // The floor of 1 keeps the label height divisions from dividing by zero. Bytes are counted, so a
  // multibyte character counts more than once.
  return static_cast<float>(std::max<size_t>(strlen(s), 1));
}

}  // namespace

// ---------------------------------------------------------------------------
// Placing.

int KOVObjLoadTranslate(KOVCore *core, KOVScene *scene, KOVObject *obj, const KOVParm *p) {
  // A null index makes the ground search go over the whole object list.
  return KOVObjLoadTranslateIndexed(core, scene, obj, p, nullptr);
}

int KOVObjLoadTranslateIndexed(KOVCore *core, KOVScene *scene, KOVObject *obj, const KOVParm *p,
                               const KOVSimGroundIndex *ground) {
  if (core == nullptr || scene == nullptr || obj == nullptr || p == nullptr ||
      p->type != KOVParmTypeTranslate) {
    return -1;
  }
  // A local copy, so the human lift below does not change the parameter, which can be applied
  // again.
  float pos[3] = {p->translate.x, p->translate.y, p->translate.z};
  // The lift comes before the ground search, so the search starts from the raised point: a human
  // placed at z = 10 is searched for and warped at 16.
  if (obj->obj_type == KOVObjTypeHuman) pos[2] += KOVObjTranslateHumanLift;
  switch (obj->obj_type) {
    case KOVObjTypeAircraft:
    case KOVObjTypeHuman:
    case KOVObjTypeFire:
    case KOVObjTypeFuelTank:
      // Only these types get a ground elevation here; other types keep the value they had. The
      // search uses the target position, not the object's present one, so it does not depend on
      // the warp below.
      obj->obj_ground_elevation =
          KOVSimFindGroundIndexed(scene, ground, core->objects, core->total_objects, pos);
      break;
    default: break;
  }
  KOVSimWarpObject(scene, obj, pos, nullptr);
  return 0;
}

// Unlike translate, this is relative to where the object already is, so it belongs after any
// translate for the same object, and applying it twice adds both shifts.
int KOVObjLoadTranslateRandom(KOVCore *core, KOVScene *scene, KOVObject *obj, const KOVParm *p) {
  if (core == nullptr || scene == nullptr || obj == nullptr || p == nullptr ||
      p->type != KOVParmTypeTranslateRandom) {
    return -1;
  }
  // One coefficient sets the direction, the distance and the height.
  const float c = KOVRandomCoeff();
  // With c = 0.25 the angle is a quarter turn, so the object moves 0.25 * radius along x,
  // practically nothing along y, and up by 0.25 * height. Direction and distance are therefore
  // tied together: the possible spots lie on a spiral, not spread over the whole disc.
  const float angle = static_cast<float>(SFMSanitizeRadians(c * static_cast<float>(kTwoPi)));
  const float radius = p->translate_random.radius, height = p->translate_random.height;
  const float pos[3] = {obj->obj_pos[0] + std::sin(angle) * c * radius,
                        obj->obj_pos[1] + std::cos(angle) * c * radius,
                        obj->obj_pos[2] + c * height};
  KOVSimWarpObject(scene, obj, pos, nullptr);
  return 0;
}

// ---------------------------------------------------------------------------
// Textures.

int KOVObjLoadTextureFile(KOVScene *scene, const char *name, const char *file, float priority) {
  if (scene == nullptr || file == nullptr || *file == '\0') return -1;
  // A name already in the list succeeds before the file is touched, and the present texture keeps
  // its priority. Without a name there is nothing to compare, so such a texture is loaded on each
  // call.
  if (name != nullptr && *name != '\0' && KOVGetTextureRefByName(scene, name) != nullptr) {
    return 0;
  }
  // The completed path is a heap string owned here. If it is null the load is skipped, free does
  // nothing, and the null texture gives -1.
  char *full = COMPLETE_PATH(file);
  MOXTexture *t =
      full != nullptr ? MOXTextureLoadFromFile2DPreempt(full, name, MOXTextureFormatRGBA) : nullptr;
  free(full);
  if (t == nullptr) return -1;
  // On success the scene's list holds the texture and this function no longer owns it.
  if (KOVPtrListAppend(&scene->textures, &scene->total_textures, t) < 0) {
    // The list could not grow: it is left empty, its textures released.
    MOXTextureDestroy(t);
    for (int i = 0; i < scene->total_textures && scene->textures != nullptr; i++) {
      MOXTextureDestroy(scene->textures[i]);
    }
    free(scene->textures);
    // Pointer and count are cleared together so that later lookups see an empty list and do not
    // reach the freed array.
    scene->textures = nullptr;
    scene->total_textures = 0;
    return -3;
  }
  MOXTexturePriority(t, priority);
  return 0;
}

// Takes the core only to match the other parameter loaders; the scene alone is changed.
int KOVObjLoadTexture(KOVCore *, KOVScene *scene, const KOVParm *p) {
  if (scene == nullptr || p == nullptr || p->type != KOVParmTypeTextureLoad) return -1;
  return KOVObjLoadTextureFile(scene, p->texture_load.name, p->texture_load.file,
                               p->texture_load.priority);
}

// ---------------------------------------------------------------------------
// Unshared visual models.

// A new unshared visual model; when it gets a display list, emit compiles
// into it. Null for no scene.
template <typename Emit>
static KOVVisualModel *CompileUnshared(KOVScene *scene, Emit emit) {
  // The model is returned even when no display list could be begun. In that case emit is not run,
  // so the model is empty but not null.
  KOVVisualModel *vm = KOVVisualModelNew(scene, nullptr, nullptr);
  // Emit runs at once, between begin and end, so what it draws goes into the list, and lambdas may
  // capture the caller's locals by reference.
  if (KOVVisualModelBeginCompile(vm)) {
    emit();
    KOVVisualModelEndCompile(vm);
  }
  return vm;
}

KOVVisualModel *KOVObjLoadX3DDataVisualModel(KOVCore *, KOVScene *scene, const char *const *data,
                                             const float *scale) {
  if (scene == nullptr || data == nullptr) return nullptr;
  X3DInterpValues v{};
  v.flags = X3DInterpFlagCoordinateAxis;
  v.coordinate_axis = 0;
  // Without a scale the flag stays off and the zeroed scale fields are not announced to the
  // interpreter as values to apply.
  if (scale != nullptr) {
    v.flags |= X3DInterpFlagScale;
    v.scale_x = scale[0];
    v.scale_y = scale[1];
    v.scale_z = scale[2];
  }
  return CompileUnshared(scene, [&] { X3DOpenDataGLOutput(data, &v, nullptr, 0); });
}

KOVVisualModel *KOVObjLoadTextVisualModel(KOVCore *, KOVScene *scene, const char *text,
                                          float *width, float char_width, float char_height,
                                          float spacing) {
  // Cleared before the checks, so the width is 0 for an empty text and also stays 0 when no
  // display list is begun and the text is never output.
  if (width != nullptr) *width = 0.0f;
  if (scene == nullptr || text == nullptr || *text == '\0') return nullptr;
  return CompileUnshared(
      scene, [&] { Text3DStringOutput(char_width, char_height, spacing, text, width); });
}

// ---------------------------------------------------------------------------
// Helipads and runways.

int KOVObjLoadHelipad(KOVCore *core, KOVScene *scene, const KOVParm *p) {
  if (core == nullptr || scene == nullptr || p == nullptr || p->type != KOVParmTypeCreateHelipad) {
    return -1;
  }
  const KOVParmCreateHelipad &hp = p->create_helipad;
  // The object list is passed by address and may be replaced as it grows, so the object's pointer
  // is fetched from the list only after this call.
  const int n = KOVObjNew(scene, &core->objects, &core->total_objects, KOVObjTypeHelipad);
  KOVObject *obj = KOVObjGetPtr(core->objects, core->total_objects, n);
  if (obj == nullptr) return -1;
  obj->obj_range = kHelipadRange;
  auto *h = static_cast<KOVObjHelipad *>(obj->obj_data);
  // The object exists by now, so its number is returned even though there is no helipad data to
  // fill in.
  if (h == nullptr) return n;

  h->flags = static_cast<std::uint32_t>(hp.flags);

  // Style and texture.
  h->style = KOVHelipadStylePaved;
  // These paved defaults stand when the style is missing, empty or unknown.
  const char *tex_name = "kov_helipad_paved";
  if (hp.style != nullptr && *hp.style != '\0') {
    bool found = false;
    for (const HelipadStyleName &s : kHelipadStyles) {
      if (strcasecmp(hp.style, s.name) != 0) continue;
      h->style = s.style;
      tex_name = s.texture;
      found = true;
      break;
    }
    if (!found) {
      fprintf(stderr, "Object #%i: Warning: Unsupported helipad style \"%s\".\n", n, hp.style);
    }
  }

  // The minimum size keeps the label height and light spacing positive: a length of 0 becomes 1,
  // giving a light spacing of 0.1. This has to come before the bounds, label and lights, which all
  // read the clamped values.
  h->length = std::max(hp.length, kHelipadMinSize);
  h->width = std::max(hp.width, kHelipadMinSize);
  h->recession = std::max(hp.recession, 0.0f);
  // The landing surface is a flat rectangle centred on the object: a pad 20 wide and 30 long
  // covers -10 to 10 across and -15 to 15 along, with no thickness.
  KOVObjAddContactBoundsRectangular(obj, KOVCrashFlagSupportSurface, KOVCrashTypeObstruction,
                                    -h->width / 2.0f, h->width / 2.0f, -h->length / 2.0f,
                                    h->length / 2.0f, 0.0f, 0.0f);

  // Label.
  h->label = CopyOrNull(hp.label);
  h->label_model = nullptr;
  h->label_width = 0.0f;
  if (h->label != nullptr && *h->label != '\0') {
    // A pad 20 by 30 with a four-letter label gives 20 * 0.7 / 4 = 3.5 for the height, 2.8 for the
    // letter width and 0.14 for the spacing.
    const float ch =
        std::min(h->length, h->width) * kHelipadLabelHeightCoeff / LabelChars(h->label);
    const float cw = ch * kLabelCharWidthCoeff;
    h->label_model = KOVObjLoadTextVisualModel(core, scene, h->label, &h->label_width, cw, ch,
                                               cw * kHelipadLabelSpacingCoeff);
  }

  h->light_spacing = h->length / kHelipadLightSpacingDiv;
  h->texture_num = KOVGetTextureRefNumberByName(scene, tex_name);

  // Reference object.
  h->ref_obj_num = -1;
  // The new pad is already in the object list, so the name can match the pad itself.
  if (hp.ref_object != nullptr && *hp.ref_object != '\0') {
    int ref = -1;
    if (KOVObjMatchPointerByName(scene, core->objects, core->total_objects, hp.ref_object, &ref) !=
        nullptr) {
      if (ref == n) {
        // A pad cannot be placed relative to itself. Clearing both flags makes the relative test
        // below fail, so no warp is done and the reference number stays -1.
        h->flags &=
            ~static_cast<std::uint32_t>(KOVHelipadFlagRefObject | KOVHelipadFlagFollowRefObject);
      } else {
        h->ref_obj_num = ref;
      }
    } else {
      fprintf(stderr, "Object #%i: Warning: Unable to match reference object \"%s\" for helipad.\n",
              n, hp.ref_object);
    }
  }
  h->ref_offset[0] = hp.offset_x;
  h->ref_offset[1] = hp.offset_y;
  h->ref_offset[2] = hp.offset_z;
  h->ref_dir[0] = hp.heading;
  h->ref_dir[1] = hp.pitch;
  h->ref_dir[2] = hp.bank;

  const std::uint32_t relative = KOVHelipadFlagRefObject | KOVHelipadFlagFollowRefObject;
  // Both flags are required. With either one missing, the offset and direction are only stored and
  // the pad is not moved here.
  if ((h->flags & relative) == relative) {
    KOVSimWarpObjectRelative(scene, obj, core->objects, core->total_objects, h->ref_obj_num,
                             h->ref_offset, h->ref_dir);
  }
  return n;
}

// A runway label's model and width (null and 0 for an empty label).
static KOVVisualModel *RunwayLabel(KOVCore *core, KOVScene *scene, const char *label,
                                   float runway_width, float *width) {
  *width = 0.0f;
  if (label == nullptr || *label == '\0') return nullptr;
  // A runway 50 wide with the label "27" gives 50 * 0.8 / 2 = 20 for the height, 16 for the letter
  // width and 2.4 for the spacing.
  const float ch = runway_width * kRunwayLabelHeightCoeff / LabelChars(label);
  const float cw = ch * kLabelCharWidthCoeff;
  return KOVObjLoadTextVisualModel(core, scene, label, width, cw, ch,
                                   cw * kRunwayLabelSpacingCoeff);
}

int KOVObjLoadRunway(KOVCore *core, KOVScene *scene, const KOVParm *p) {
  if (core == nullptr || scene == nullptr || p == nullptr || p->type != KOVParmTypeCreateRunway) {
    return -1;
  }
  const KOVParmCreateRunway &rp = p->create_runway;
  const int n = KOVObjNew(scene, &core->objects, &core->total_objects, KOVObjTypeRunway);
  KOVObject *obj = KOVObjGetPtr(core->objects, core->total_objects, n);
  if (obj == nullptr) return -1;
  auto *r = static_cast<KOVObjRunway *>(obj->obj_data);
  if (r == nullptr) return n;

  // The parameter's flags are added to those the new object already has, where the helipad loader
  // replaces them.
  r->flags |= static_cast<std::uint32_t>(rp.flags);
  obj->obj_range = rp.range;
  r->length = rp.length;
  r->width = rp.width;
  r->surface = rp.value;
  KOVObjAddContactBoundsRectangular(obj, KOVCrashFlagSupportSurface, KOVCrashTypeObstruction,
                                    -r->width / 2.0f, r->width / 2.0f, -r->length / 2.0f,
                                    r->length / 2.0f, 0.0f, 0.0f);

  r->north_label = CopyOrNull(rp.label1);
  r->south_label = CopyOrNull(rp.label2);
  // Labels are sized from the runway width, so the width has to be set before this. Each end gets
  // its own model and measured width.
  r->north_label_model = RunwayLabel(core, scene, r->north_label, r->width, &r->north_label_width);
  r->south_label_model = RunwayLabel(core, scene, r->south_label, r->width, &r->south_label_width);

  // Zero or a negative count means the default of 10 dashes.
  r->dashes = rp.dashes > 0 ? rp.dashes : kRunwayDashesDefault;
  r->north_displaced_threshold = rp.displaced_threshold1;
  r->south_displaced_threshold = rp.displaced_threshold2;
  r->edge_light_spacing =
      rp.edge_light_spacing > 0.0f ? rp.edge_light_spacing : r->length / kRunwayEdgeLightSpacingDiv;
  r->north_approach_lighting = 0;
  r->south_approach_lighting = 0;
  r->tracer_anim_rate = kRunwayTracerAnimRate;
  r->texture_num = KOVGetTextureRefNumberByName(scene, "kov_runway");

  // Marking models are built per runway, not shared, because each is scaled to this runway's
  // width. Thresholds and touchdown markers have a fixed length, while the midway markers follow
  // the runway length.
  if (r->flags & KOVRunwayFlagThresholds) {
    const float scale[3] = {r->width, kThresholdsLength, 1.0f};
    r->threshold_model = KOVObjLoadX3DDataVisualModel(core, scene, x3d_runway_thresholds, scale);
  }
  if (r->flags & KOVRunwayFlagTouchDownMarkers) {
    const float scale[3] = {r->width, kTouchDownMarkersLength, 1.0f};
    r->td_markers_model =
        KOVObjLoadX3DDataVisualModel(core, scene, x3d_runway_touchdown_markers, scale);
  }
  if (r->flags & KOVRunwayFlagMidwayMarkers) {
    // A runway 2000 long gets midway markers scaled to 2000 * 0.05 = 100 along its length.
    const float scale[3] = {r->width, r->length * kMidwayMarkersCoeff, 1.0f};
    r->midway_markers_model =
        KOVObjLoadX3DDataVisualModel(core, scene, x3d_runway_midway_markers, scale);
  }
  // Only a positive displacement gets a model, stretched to exactly that distance. Both ends use
  // the same command list but have separate models, since their distances may differ.
  if (r->north_displaced_threshold > 0.0f) {
    const float scale[3] = {r->width, r->north_displaced_threshold, 1.0f};
    r->north_displaced_threshold_model =
        KOVObjLoadX3DDataVisualModel(core, scene, x3d_runway_displaced_threshold, scale);
  }
  if (r->south_displaced_threshold > 0.0f) {
    const float scale[3] = {r->width, r->south_displaced_threshold, 1.0f};
    r->south_displaced_threshold_model =
        KOVObjLoadX3DDataVisualModel(core, scene, x3d_runway_displaced_threshold, scale);
  }
  return n;
}

// ---------------------------------------------------------------------------
// People and effects.

int KOVObjLoadHuman(KOVCore *core, KOVScene *scene, const KOVParm *p) {
  if (core == nullptr || scene == nullptr || p == nullptr || p->type != KOVParmTypeCreateHuman) {
    return -1;
  }
  // The preset named in the parameter is looked for among the core's human presets, so these have
  // to be loaded before people are created.
  return KOVHumanCreate(core->human_presets, scene, &core->objects, &core->total_objects,
                        static_cast<std::uint32_t>(p->create_human.flags),
                        p->create_human.preset_name);
}

int KOVObjLoadFire(KOVCore *core, KOVScene *scene, const KOVParm *p) {
  if (core == nullptr || scene == nullptr || p == nullptr || p->type != KOVParmTypeCreateFire) {
    return -1;
  }
  // The fire starts at the origin; a translate parameter applied to it afterwards sets its real
  // position and ground elevation.
  const float pos[3] = {0.0f, 0.0f, 0.0f};
  const int n =
      FireCreate(core, scene, &core->objects, &core->total_objects, pos, p->create_fire.radius,
                 p->create_fire.height, -1, "kov_fire", "kov_fire_ir");
  KOVObject *obj = KOVObjGetPtr(core->objects, core->total_objects, n);
  // The type and data are checked before the cast, so a failed creation skips this step and its
  // result is returned unchanged.
  if (obj != nullptr && obj->obj_type == KOVObjTypeFire && obj->obj_data != nullptr) {
    // Burns for ever.
    static_cast<KOVObjFire *>(obj->obj_data)->total_frame_repeats = -1;
    obj->obj_life_span = 0;
  }
  return n;
}

int KOVObjLoadSmoke(KOVCore *core, KOVScene *scene, const KOVParm *p) {
  if (core == nullptr || scene == nullptr || p == nullptr || p->type != KOVParmTypeCreateSmoke) {
    return -1;
  }
  const KOVParmCreateSmoke &sp = p->create_smoke;
  const float pos[3] = {0.0f, 0.0f, 0.0f};
  const float offset[3] = {sp.offset_x, sp.offset_y, sp.offset_z};
  // Colors 0, 1 and 2 pick light, medium and dark; a value such as -1 or 3 passes a null texture
  // name instead of reading outside the table.
  const char *tex = sp.color >= 0 && sp.color < 3 ? kSmokeTextures[sp.color] : nullptr;
  // The trail is made at the origin, with the parameter's offset passed separately from the
  // position, so moving the object later leaves the offset as given.
  return SmokeCreate(scene, &core->objects, &core->total_objects, KOVSmokeTypeTrail, pos, offset,
                     sp.radius_start, sp.radius_max, sp.growth, sp.hide_at_max, sp.puff_count,
                     sp.respawn_interval, tex, -1, 0);
}
