// Effect creators when memory runs out: an effect whose type data (or a smoke
// trail's puffs) cannot be allocated is deleted again and the creator gives
// -1, leaving no half-made object behind.
//
// This test program is linked with calloc wrapped (see tests/CMakeLists.txt),
// so a test can make the next allocation of a given size fail.
#include <gtest/gtest.h>

#include <cstddef>

#include "sim/effects.h"
#include "tests/support/world_fixture.h"

extern "C" void *__real_calloc(size_t n, size_t size);

namespace {

// Bytes of the next calloc to fail; 0 none.
size_t fail_bytes = 0;

}  // namespace

extern "C" void *__wrap_calloc(size_t n, size_t size) {
  if (fail_bytes != 0 && n * size == fail_bytes) {
    fail_bytes = 0;
    return nullptr;
  }
  return __real_calloc(n, size);
}

namespace {

using objtest::World;

const float kPos[3] = {1, 2, 3};

enum class Kind { Explosion, Splash, Fire, Smoke, Sparks };

int Create(World &w, Kind kind) {
  KOVObject ***objs = &w.core->objects;
  int *total = &w.core->total_objects;
  switch (kind) {
    case Kind::Explosion:
      return ExplosionCreate(w.core, w.scene, objs, total, kPos, 5, -1, nullptr, nullptr);
    case Kind::Splash:
      return SplashCreate(w.core, w.scene, objs, total, kPos, 5, -1, nullptr, nullptr);
    case Kind::Fire:
      return FireCreate(w.core, w.scene, objs, total, kPos, 5, 5, -1, nullptr, nullptr);
    case Kind::Smoke:
      return SmokeCreate(w.scene, objs, total, 0, kPos, nullptr, 1, 10, 1, 0, 7, 1000, nullptr, -1,
                         0);
    case Kind::Sparks:
      return SmokeCreateSparks(w.scene, objs, total, kPos, nullptr, nullptr, -1, 0, 3);
  }
  return -1;
}

struct Case {
  const char *name;
  Kind kind;
  size_t fail_bytes;  // the allocation made to fail
};

const Case kCases[] = {
    {"ExplosionData", Kind::Explosion, sizeof(KOVObjExplosion)},
    {"SplashData", Kind::Splash, sizeof(KOVObjExplosion)},
    {"FireData", Kind::Fire, sizeof(KOVObjFire)},
    {"SmokeData", Kind::Smoke, sizeof(KOVObjSmoke)},
    {"SmokePuffs", Kind::Smoke, 7 * sizeof(KOVSmokeUnit)},
    {"SparksData", Kind::Sparks, sizeof(KOVObjSmoke)},
    {"SparksPuffs", Kind::Sparks, 20 * sizeof(KOVSmokeUnit)},
};

class EffectAllocation : public testing::TestWithParam<Case> {};

TEST_P(EffectAllocation, FailureLeavesNoObjectAndTheSlotIsTakenAgain) {
  const Case &c = GetParam();
  World w;
  const int before = w.New(KOVObjTypeStatic);
  ASSERT_EQ(before, 0);

  fail_bytes = c.fail_bytes;
  EXPECT_EQ(Create(w, c.kind), -1);
  EXPECT_EQ(fail_bytes, 0u) << "the allocation was not made";
  fail_bytes = 0;
  for (int i = 1; i < w.core->total_objects; i++)
    EXPECT_EQ(w.Obj(i), nullptr) << "object " << i << " left behind";

  // The freed slot is taken by the next effect, which is whole.
  const int n = Create(w, c.kind);
  ASSERT_EQ(n, 1);
  ASSERT_NE(w.Obj(n), nullptr);
  EXPECT_NE(w.Obj(n)->obj_data, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Effects, EffectAllocation, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case> &i) { return i.param.name; });

}  // namespace
