// Realm: timing, time compression, callbacks and the model list.
#include "sfm/sfm.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <unordered_set>

struct SFMRealmIndex {
  std::unordered_set<const SFMModel *> models;
};

namespace {

constexpr double kGravity = 9.8;
constexpr double kMsPerSecond = 1000.0;

// The start of the allocation holding the model list.
SFMModel **ModelAllocation(const SFMRealm *realm) {
  return realm->models ? realm->models - realm->models_offset : nullptr;
}

// Releases the model array; the list is then empty.
void ReleaseModelList(SFMRealm *realm) {
  std::free(ModelAllocation(realm));
  realm->models = nullptr;
  realm->models_offset = 0;
}

// Resize the model array to n slots. On failure the old array stays as it is
// (still valid) and false is returned; n == 0 releases the array.
bool ResizeModelList(SFMRealm *realm, int n) {
  if (n <= 0) {
    ReleaseModelList(realm);
    return true;
  }
  const size_t slots = static_cast<size_t>(realm->models_offset) + static_cast<size_t>(n);
  void *p = std::realloc(ModelAllocation(realm), sizeof(SFMModel *) * slots);
  if (!p) return false;
  realm->models = static_cast<SFMModel **>(p) + realm->models_offset;
  return true;
}

// Remove slot i, moving the later entries down and shortening the list.
void RemoveSlot(SFMRealm *realm, int i) {
  if (realm->index) realm->index->models.erase(realm->models[i]);
  for (int j = i; j < realm->total_models - 1; j++) realm->models[j] = realm->models[j + 1];
  realm->total_models--;
  realm->removals++;
  // Shrinking cannot lose entries: a failed shrink keeps the larger array.
  ResizeModelList(realm, realm->total_models);
  if (realm->total_models <= 0) realm->total_models = 0;
}

// Remove the first slot. The list seen from outside is the same as after
// RemoveSlot(realm, 0), but its start moves on instead of every entry moving
// down, so emptying a list from the front costs one step per model.
void RemoveFirstSlot(SFMRealm *realm) {
  if (realm->total_models <= 1) {
    RemoveSlot(realm, 0);
    return;
  }
  if (realm->index) realm->index->models.erase(realm->models[0]);
  realm->models++;
  realm->models_offset++;
  realm->total_models--;
  realm->removals++;
  // Once the spare slots outnumber the entries, the entries move to the
  // start and the array shrinks: each entry moves at most once for every
  // entry removed before it, so the cost per removal stays constant.
  if (realm->models_offset > realm->total_models) {
    SFMModel **base = ModelAllocation(realm);
    std::memmove(base, realm->models,
                 sizeof(SFMModel *) * static_cast<size_t>(realm->total_models));
    realm->models = base;
    realm->models_offset = 0;
    ResizeModelList(realm, realm->total_models);
  }
}

// Releases a model whose address the destroy callback still gets as a key.
[[gnu::noinline]] void ReleaseModel(SFMModel *model) {
  delete model;
}

double Clamp(double v, double lo, double hi) {
  if (!(v > lo)) return lo;
  if (!(v < hi)) return hi;
  return v;
}

double PositiveOrZero(double v) {
  return v > 0.0 ? v : 0.0;
}

}  // namespace

SFMRealm *SFMInit() {
  SFMRealm *realm = new (std::nothrow) SFMRealm();
  if (!realm) return nullptr;
  realm->index = new (std::nothrow) SFMRealmIndex();
  realm->lapsed_ms = 0;
  realm->time_compensation = 1.0;
  realm->time_compression = 1.0;
  realm->gravity = kGravity;
  return realm;
}

void SFMShutdown(SFMRealm *realm) {
  if (!realm) return;
  // Delete the first model until none is left; the destroy callback runs
  // once per model, after the model has left the list. Empty slots (never
  // made by this library) are dropped. A model always stands in the list
  // once, so the first slot is where SFMModelDelete would find it.
  while (realm->total_models > 0 && realm->models) {
    SFMModel *m = realm->models[0];
    RemoveFirstSlot(realm);
    if (!m) continue;
    ReleaseModel(m);
    // The address is only a key from here on.
    if (realm->destroy_model_cb) realm->destroy_model_cb(realm, m, realm->destroy_model_cb_data);
  }
  ReleaseModelList(realm);
  delete realm->index;
  delete realm;
}

SFMRealm *SFMSetTiming(SFMRealm *realm, std::int64_t lapsed_ms) {
  if (!realm) return nullptr;
  if (lapsed_ms < 0) lapsed_ms = 0;
  realm->lapsed_ms = lapsed_ms;
  realm->time_compensation = static_cast<double>(lapsed_ms) / kMsPerSecond;
  return realm;
}

SFMRealm *SFMUpdateRealm(SFMRealm *realm, std::int64_t lapsed_ms) {
  return SFMSetTiming(realm, lapsed_ms);
}

SFMRealm *SFMSetTimeCompression(SFMRealm *realm, double factor) {
  if (!realm) return nullptr;
  if (factor < 0.0) factor = 0.0;
  realm->time_compression = factor;
  return realm;
}

SFMModel *SFMModelAllocate() {
  return new (std::nothrow) SFMModel();
}

int SFMModelAdd(SFMRealm *realm, SFMModel *model) {
  if (!realm || !model) return -1;
  if (realm->total_models < 0) realm->total_models = 0;

  // A model already in the list keeps its slot: holding it twice would leave
  // a dangling entry once it is deleted. Otherwise it takes the first empty
  // slot. One pass looks for both; the set of listed models spares the pass
  // when the model is new and no slot is empty (the list holds no empty
  // slots when it holds as many entries as the set).
  SFMRealmIndex *set = realm->index;
  const bool may_be_listed = !set || set->models.count(model) != 0;
  const bool may_have_empty = !set || set->models.size() < static_cast<size_t>(realm->total_models);
  int index = -1;
  if (may_be_listed || may_have_empty) {
    for (int i = 0; i < realm->total_models && realm->models; i++) {
      if (realm->models[i] == model) return i;
      if (!realm->models[i] && index < 0) index = i;
    }
  }
  if (index < 0) {
    if (!ResizeModelList(realm, realm->total_models + 1)) return -1;
    index = realm->total_models++;
  }
  if (set) {
    try {
      set->models.insert(model);
    } catch (const std::bad_alloc &) {
      delete set;  // out of memory: from here on the list is searched
      realm->index = nullptr;
    }
  }
  realm->models[index] = model;

  if (realm->init_model_cb) realm->init_model_cb(realm, model, realm->init_model_cb_data);
  return index;
}

void SFMModelDelete(SFMRealm *realm, SFMModel *model) {
  if (!realm || !model) return;
  const int i = SFMModelInRealm(realm, model);
  if (i >= 0) {
    delete model;
    RemoveSlot(realm, i);
  }
  // The address is only a key from here on.
  if (realm->destroy_model_cb) realm->destroy_model_cb(realm, model, realm->destroy_model_cb_data);
}

int SFMModelInRealm(const SFMRealm *realm, const SFMModel *model) {
  if (!realm || !model || !realm->models) return -1;
  // The set answers whether it is listed at all; a listed model stands in
  // one slot only (adding it again keeps its slot), so the search may run
  // from the end, where the game deletes first when it deletes everything.
  if (realm->index && realm->index->models.count(model) == 0) return -1;
  for (int i = realm->total_models - 1; i >= 0; i--)
    if (realm->models[i] == model) return i;
  return -1;
}

int SFMModelChangeValues(SFMRealm *realm, SFMModel *m, const SFMModel *s) {
  if (!realm || !m || !s) return 0;
  const SFMFlag f = s->flags;

  if (f & SFMFlagFlightModelType) m->type = s->type;
  if (f & SFMFlagPosition) {
    m->x = s->x;
    m->y = s->y;
    m->z = s->z;
  }
  if (f & SFMFlagDirection) {
    m->heading = s->heading;
    m->pitch = s->pitch;
    m->bank = s->bank;
    m->sin_heading = std::sin(m->heading);
    m->cos_heading = std::cos(m->heading);
    m->neg_sin_pitch = -std::sin(m->pitch);
  }
  if (f & SFMFlagVelocityVector) {
    m->vel_i = s->vel_i;
    m->vel_j = s->vel_j;
    m->vel_k = s->vel_k;
  }
  if (f & SFMFlagSpeed) m->speed = s->speed;
  if (f & SFMFlagSpeedStall) m->speed_stall = s->speed_stall;
  if (f & SFMFlagDragMin) m->min_drag = s->min_drag;
  if (f & SFMFlagSpeedMax) m->speed_max = s->speed_max;
  if (f & SFMFlagAccelResponsiveness) {
    m->accel_resp_i = s->accel_resp_i;
    m->accel_resp_j = s->accel_resp_j;
    m->accel_resp_k = s->accel_resp_k;
  }
  if (f & SFMFlagGroundElevation) m->ground_elevation = s->ground_elevation;
  if (f & SFMFlagServiceCeiling) m->service_ceiling = s->service_ceiling;
  if (f & SFMFlagBellyHeight) m->belly_height = s->belly_height;
  if (f & SFMFlagLandingGearState) m->gear_down = s->gear_down;
  if (f & SFMFlagLandingGearType) m->gear_type = s->gear_type;
  if (f & SFMFlagGearHeight) m->gear_height = s->gear_height;
  if (f & SFMFlagWheelBrakesState) m->wheel_brakes = s->wheel_brakes;
  if (f & SFMFlagGroundTurnSpeed) m->ground_turn_speed = s->ground_turn_speed;
  if (f & SFMFlagGroundTurnSpeedMax) m->ground_turn_speed_max = s->ground_turn_speed_max;
  if (f & SFMFlagReserved18) m->reserved_18 = s->reserved_18;
  if (f & SFMFlagLanded) m->landed = s->landed;
  if (f & SFMFlagReserved20) m->reserved_20 = s->reserved_20;
  if (f & SFMFlagHeadingControl) m->heading_control = Clamp(s->heading_control, -1.0, 1.0);
  if (f & SFMFlagBankControl) m->bank_control = Clamp(s->bank_control, -1.0, 1.0);
  if (f & SFMFlagPitchControl) m->pitch_control = Clamp(s->pitch_control, -1.0, 1.0);
  if (f & SFMFlagThrottle) m->throttle = Clamp(s->throttle, 0.0, 1.0);
  if (f & SFMFlagThrustBoost) m->thrust_boost = s->thrust_boost;
  if (f & SFMFlagThrustBoostCoeff) m->thrust_boost_coeff = PositiveOrZero(s->thrust_boost_coeff);
  if (f & SFMFlagEnginePower) m->engine_power = PositiveOrZero(s->engine_power);
  if (f & SFMFlagTotalMass) m->total_mass = PositiveOrZero(s->total_mass);
  if (f & SFMFlagAttitudeChangeRate) {
    m->change_rate_heading = s->change_rate_heading;
    m->change_rate_pitch = s->change_rate_pitch;
    m->change_rate_bank = s->change_rate_bank;
    for (int i = 0; i < 3; i++) m->change_rate_reserved[i] = s->change_rate_reserved[i];
  }
  if (f & SFMFlagAttitudeLeveling) {
    m->leveling_heading = s->leveling_heading;
    m->leveling_pitch = s->leveling_pitch;
    m->leveling_bank = s->leveling_bank;
    for (int i = 0; i < 3; i++) m->leveling_reserved[i] = s->leveling_reserved[i];
  }
  if (f & SFMFlagAirBrakesState) m->air_brakes = s->air_brakes;
  if (f & SFMFlagAirBrakesRate) m->air_brakes_rate = s->air_brakes_rate;
  if (f & SFMFlagReserved33) m->reserved_33 = s->reserved_33;
  if (f & SFMFlagReserved34) m->reserved_34 = s->reserved_34;
  if (f & SFMFlagContactShape) m->contact_shape = s->contact_shape;
  if (f & SFMFlagContactRadius) m->contact_radius = s->contact_radius;
  if (f & SFMFlagContactZMin) m->contact_z_min = s->contact_z_min;
  if (f & SFMFlagContactZMax) m->contact_z_max = s->contact_z_max;
  if (f & SFMFlagImpactTolerance) m->impact_tolerance = s->impact_tolerance;
  if (f & SFMFlagReserved40) m->reserved_40 = s->reserved_40;

  m->flags |= f;
  return 1;
}

void SFMModelUndefineValue(SFMRealm *realm, SFMModel *model, SFMFlag bits) {
  if (!realm || !model) return;
  model->flags &= ~bits;
}
