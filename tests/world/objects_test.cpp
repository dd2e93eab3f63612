// The object list: numbers and slot reuse, deletion with every reference to the
// deleted number, lookups, contact bounds, lights and the scene's lists.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "sim/effects.h"
#include "sim/sim.h"
#include "sound/sound.h"
#include "sound/source.h"
#include "world/aircraft.h"
#include "world/human.h"
#include "tests/support/world_fixture.h"

namespace {

using objtest::World;

// Tests here build a fresh World, create and delete objects through the object API, then read the
// core's array, the scene and the realm directly to see what changed. An object's number is its
// index in the array: deletion empties the slot without shrinking the total, and a later creation
// may fill it again. RefWorld adds a web of objects that name each other by number, shared by the
// test of all deletion orders and the whole-list test. State outside the World is set by the tests
// that depend on it, and a core->scene set to null is put back before the World goes away.
TEST(ObjNew, RefusesMissingArgumentsAndTypesNotAboveZero) {
  World w;
  EXPECT_EQ(KOVObjNew(nullptr, &w.core->objects, &w.core->total_objects, 1), -1);
  EXPECT_EQ(KOVObjNew(w.scene, nullptr, &w.core->total_objects, 1), -1);
  EXPECT_EQ(KOVObjNew(w.scene, &w.core->objects, nullptr, 1), -1);
  EXPECT_EQ(w.New(0), -1);
  EXPECT_EQ(w.New(-4), -1);
  EXPECT_EQ(w.core->total_objects, 0);
}

TEST(ObjNew, SetsTypeBirthTemperatureAndTypeData) {
  World w;
  // The clocks are globals that creation copies into the new object, so fixed values let the birth
  // fields be compared exactly.
  cur_millitime = 123456;
  cur_systime = 1700000000;
  struct Case {
    int type;
    bool has_data;
  } cases[] = {{KOVObjTypeStatic, false},
               {KOVObjTypeAircraft, true},
               {5, false},
               {KOVObjTypeGround, true},
               {KOVObjTypeRunway, true},
               {KOVObjTypeHelipad, true},
               {KOVObjTypeHuman, true},
               {KOVObjTypeSmoke, true},
               {KOVObjTypeFire, true},
               {KOVObjTypeExplosion, true},
               {13, false},
               {KOVObjTypeFuelTank, true},
               {KOVObjTypePremodeled, true},
               {999, false}};
  // The objects pile up in one world, so the types also get created next to each other. Just one
  // row is a ground object, which is why the scene's ground list must hold a single entry after
  // the loop.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.type);
    const int n = w.New(c.type);
    ASSERT_GE(n, 0);
    KOVObject *o = w.Obj(n);
    EXPECT_EQ(o->obj_type, c.type);
    EXPECT_EQ(o->obj_birth_time_ms, 123456u);
    EXPECT_EQ(o->obj_birth_time_s, 1700000000u);
    EXPECT_FLOAT_EQ(o->obj_temperature, 0.6f);
    // Only whether a type data block exists is compared. Types with no block of their own, among
    // them the unknown 999, are still created and leave obj_data null.
    EXPECT_EQ(o->obj_data != nullptr, c.has_data);
  }
  // The ground object joined the scene's ground list.
  ASSERT_EQ(w.scene->total_ground_objects, 1);
  EXPECT_EQ(w.scene->ground_objects[0]->obj_type, KOVObjTypeGround);
}

TEST(ObjNew, DeletedSlotIsReusedAndOtherNumbersStay) {
  World w;
  std::vector<KOVObject *> before;
  for (int i = 0; i < 5; i++) {
    ASSERT_EQ(w.New(KOVObjTypeStatic), i);
    // The addresses are kept because the array holds pointers: neither its growth nor the reuse of
    // a slot may move an object that is still alive.
    before.push_back(w.Obj(i));
  }
  w.Delete(3);
  EXPECT_FALSE(KOVObjIsAllocated(w.core->objects, w.core->total_objects, 3));
  // Slot 3 is the only hole among five, so it must be taken before the array grows; the total
  // stays 5. The type differs from the deleted object's, so slots are not tied to a type.
  EXPECT_EQ(w.New(KOVObjTypeVehicle), 3);
  EXPECT_EQ(w.core->total_objects, 5);
  for (int i : {0, 1, 2, 4}) EXPECT_EQ(w.Obj(i), before[i]) << i;
  EXPECT_EQ(w.Obj(3)->obj_type, KOVObjTypeVehicle);
}

TEST(ObjNew, TakesASlotHoldingATypeZeroObjectAsItIs) {
  World w;
  ASSERT_EQ(w.New(KOVObjTypeStatic), 0);
  ASSERT_EQ(w.New(KOVObjTypeStatic), 1);
  KOVObject *old = w.Obj(0);
  old->obj_type = KOVObjTypeFree;
  // 77 is a marker. Finding it after the creation shows that the existing record was taken over
  // without being reallocated or cleared, unlike a null slot, which needs a new object.
  old->obj_range = 77.0f;
  EXPECT_EQ(w.New(KOVObjTypeAircraft), 0);
  EXPECT_EQ(w.Obj(0), old);
  EXPECT_FLOAT_EQ(old->obj_range, 77.0f);
  EXPECT_NE(old->obj_data, nullptr);
  // A type-0 object counts as allocated.
  old->obj_type = KOVObjTypeFree;
  EXPECT_TRUE(KOVObjIsAllocated(w.core->objects, w.core->total_objects, 0));
  // The type goes back to aircraft so that it agrees with the aircraft data still attached to the
  // object.
  old->obj_type = KOVObjTypeAircraft;
}

// Within a stretch in which only the object code changes the array, creation
// starts its search at the first slot that can be free; deletions inside the
// stretch are seen, and a type-0 object made from outside is found again once
// the stretch ends (the scene loader ends one around outside code).
TEST(ObjNew, SlotHintFollowsDeletionsAndEndsForOutsideWrites) {
  World w;
  for (int i = 0; i < 4; i++) ASSERT_EQ(w.New(KOVObjTypeStatic), i);

  KOVObjSlotHintBegin(&w.core->objects);
  // All four slots are in use, so the search finds nothing and the array grows to hold number 4.
  EXPECT_EQ(w.New(KOVObjTypeStatic), 4);
  w.Delete(1);
  EXPECT_EQ(w.New(KOVObjTypeVehicle), 1);  // the deletion lowered the hint
  w.Delete(3);
  w.Delete(0);
  // Slots 3 and 0 are both empty, deleted in that order. The lowest one wins whatever the deletion
  // order: 0 is taken, then 3, and with no hole left the next creation appends 5.
  EXPECT_EQ(w.New(KOVObjTypeStatic), 0);
  EXPECT_EQ(w.New(KOVObjTypeStatic), 3);
  EXPECT_EQ(w.New(KOVObjTypeStatic), 5);
  KOVObjSlotHintEnd();

  // Emptied from outside between stretches: the next stretch finds it.
  w.Obj(2)->obj_type = KOVObjTypeFree;
  // The hint is tied to the address of the array variable. Writing a type from outside gives it no
  // notice, so the write has to fall between an End and the next Begin to be found.
  KOVObjSlotHintBegin(&w.core->objects);
  EXPECT_EQ(w.New(KOVObjTypeVessel), 2);
  KOVObjSlotHintEnd();

  // A stretch over another array leaves this one's search whole.
  KOVObject **other = nullptr;
  int total_other = 0;
  // With the stretch open on other, a creation there starts at 0, while a creation in the core's
  // array must ignore that hint and still find the type-0 object in slot 4.
  KOVObjSlotHintBegin(&other);
  EXPECT_EQ(KOVObjNew(w.scene, &other, &total_other, KOVObjTypeStatic), 0);
  w.Obj(4)->obj_type = KOVObjTypeFree;
  EXPECT_EQ(w.New(KOVObjTypeStatic), 4);
  KOVObjSlotHintEnd();
  // This array is separate from the core's, so the test releases it by hand. A static object has
  // no type data, which leaves just the object and the array to free.
  free(other[0]);
  free(other);
  // Numbers 0 to 5 were handed out and later creations reused holes, so the total is 6. The object
  // in the other array counted in total_other instead.
  EXPECT_EQ(w.core->total_objects, 6);
}

TEST(ObjDelete, OutOfRangeNumbersAndEmptySlotsChangeNothing) {
  World w;
  for (int i = 0; i < 3; i++) w.New(KOVObjTypeStatic);
  w.Delete(1);
  // The list covers negative numbers, the first number past the end (3), one far past it, and 1,
  // whose slot is already empty. Deleting a number twice is therefore harmless and leaves the
  // total at 3.
  for (int n : {-1, -2, 3, 1000, 1}) {
    w.Delete(n);
    EXPECT_EQ(w.core->total_objects, 3);
    EXPECT_NE(w.Obj(0), nullptr);
    EXPECT_NE(w.Obj(2), nullptr);
  }
  KOVObjDelete(w.core, nullptr, &w.core->total_objects, 0);
  KOVObjDelete(w.core, &w.core->objects, nullptr, 0);
  EXPECT_NE(w.Obj(0), nullptr);
}

TEST(ObjDelete, WithoutASceneReportsAndKeepsTheObject) {
  World w;
  w.New(KOVObjTypeStatic);
  KOVScene *scene = w.scene;
  w.core->scene = nullptr;
  testing::internal::CaptureStderr();
  // Here the core exists but has no scene; the next call has no core at all. Both give the same
  // message, so the captured text holds it twice.
  w.Delete(0);
  KOVObjDelete(nullptr, &w.core->objects, &w.core->total_objects, 0);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "KOVObjDelete(): Error: Scene is NULL.\nKOVObjDelete(): Error: Scene is NULL.\n");
  // The scene returns before the World is torn down, since a deletion without one is refused.
  w.core->scene = scene;
  EXPECT_NE(w.Obj(0), nullptr);
}

// A world whose objects refer to each other: deleting any of them, in any
// order, must reset exactly the references to it.
struct RefWorld {
  // The enumerators double as object numbers. This holds because the constructor creates the
  // objects in this order in an empty world, and it checks the returned numbers.
  enum : int {
    Aircraft,
    Helipad,    // refers to the aircraft
    Human,      // targets the helipad; on the rescue list
    Smoke,      // follows the human
    Fire,       // follows the smoke
    Explosion,  // follows the fire; the camera target
    FuelTank,   // came from the aircraft
    Ground,     // on the ground list
    Count
  };
  // Entry i is the number object i refers to, or -1 if it refers to none. A change here must go
  // together with the constructor and Ref(). The links form a chain from Explosion through Fire,
  // Smoke, Human and Helipad to Aircraft, with FuelTank as a second reference to Aircraft.
  static constexpr int kRefOf[Count] = {-1, Aircraft, Helipad, Human, Smoke, Fire, Aircraft, -1};

  World w;
  KOVVisualModel *shared = nullptr;  // the standard model of every object

  RefWorld() {
    const int types[Count] = {KOVObjTypeAircraft, KOVObjTypeHelipad, KOVObjTypeHuman,
                              KOVObjTypeSmoke,    KOVObjTypeFire,    KOVObjTypeExplosion,
                              KOVObjTypeFuelTank, KOVObjTypeGround};
    for (int i = 0; i < Count; i++) {
      EXPECT_EQ(w.New(types[i]), i);
      KOVObject *o = w.Obj(i);
      o->obj_name = strdup(("obj" + std::to_string(i)).c_str());
      // The same path and name give back the one model with its reference count raised, so eight
      // calls make eight holds on a single list entry.
      o->obj_models[KOVObjModelStandard] =
          KOVVisualModelNew(w.scene, "objects/shared.obj", "standard");
      KOVObjAddContactBoundsSpherical(o, KOVCrashFlagCrashable, 0, 2.0f);
      KOVObjLightNew(w.scene, &o->obj_lights, &o->total_obj_lights);
    }
    shared = w.Obj(0)->obj_models[KOVObjModelStandard];

    auto *a = w.Data<KOVObjAircraft>(Aircraft);
    a->fdm = SFMModelAllocate();
    w.scene->realm = SFMInit();
    SFMModelAdd(w.scene->realm, a->fdm);
    KOVObjPart *gear = KOVObjLandingGearNew(w.scene, &a->parts, &a->total_parts);
    // The same file under another name is a separate model. The scene's list thus has two entries:
    // the shared model and this one, held by the gear alone.
    gear->visual_model = KOVVisualModelNew(w.scene, "objects/shared.obj", "landing_gear0");
    KOVObjRotorNew(w.scene, &a->rotors, &a->total_rotors);
    KOVObjExternalFuelTankNew(w.scene, &a->fuel_tanks, &a->total_fuel_tanks);
    a->hoist = static_cast<KOVObjHoist *>(calloc(1, sizeof(KOVObjHoist)));
    a->hoist->occupants = static_cast<int *>(calloc(2, sizeof(int)));
    a->hoist->total_occupants = 2;
    KOVObjInterceptNew(w.scene, &a->intercepts, &a->total_intercepts, 0, 1, 2, 3, 4, 0.5f, "wp");
    // A second hold by the aircraft brings the shared model's count to nine for eight objects.
    a->cockpit_model = KOVVisualModelRef(shared);
    // Running engine and warning loops and a sound source: the deletion
    // stops (frees) the loops and deletes the source, which the leak
    // checker of the sanitizer build sees.
    for (KOVSoundSlot &slot : a->engine_sound_slots) {
      slot.play = static_cast<SoundPlay *>(calloc(1, sizeof(SoundPlay)));
    }
    KOVObject *air = w.Obj(Aircraft);
    air->obj_sounds = static_cast<KOVSoundSource **>(calloc(1, sizeof(KOVSoundSource *)));
    air->obj_sounds[0] = KOVSoundSourceNew("engine", "sounds/engine.wav", nullptr, 100, 200,
                                           nullptr, 0, nullptr, 1.0);
    air->total_obj_sounds = 1;

    auto *h = w.Data<KOVObjHelipad>(Helipad);
    h->ref_obj_num = Aircraft;
    h->label = strdup("H1");
    auto *hu = w.Data<KOVObjHuman>(Human);
    hu->target_obj = Helipad;
    hu->mesg_enter = strdup("aboard");
    auto *sm = w.Data<KOVObjSmoke>(Smoke);
    sm->ref_obj_num = Human;
    sm->units = static_cast<KOVSmokeUnit *>(calloc(4, sizeof(KOVSmokeUnit)));
    sm->total_units = 4;
    w.Data<KOVObjFire>(Fire)->ref_obj_num = Smoke;
    w.Data<KOVObjExplosion>(Explosion)->ref_obj_num = Fire;
    w.Data<KOVObjFuelTank>(FuelTank)->ref_obj_num = Aircraft;
    auto *g = w.Data<KOVObjGround>(Ground);
    g->z_point_value = static_cast<double *>(calloc(9, sizeof(double)));
    g->grid_points_x = g->grid_points_y = 3;
    g->grid_points_total = 9;

    w.scene->player_obj_num = Aircraft;
    // The player is stored both as a number and as a pointer, and deletion has to reset the two
    // together.
    w.scene->player_obj = w.Obj(Aircraft);
    w.scene->camera_target = Explosion;
    // A human is put on the rescue list by this call, whereas the ground object was listed by its
    // creation.
    KOVObjAddToHumanRescueList(w.scene, w.Obj(Human));
  }

  // The reference field of object i.
  int Ref(int i) {
    switch (i) {
      case Helipad: return w.Data<KOVObjHelipad>(i)->ref_obj_num;
      case Human: return w.Data<KOVObjHuman>(i)->target_obj;
      case Smoke: return w.Data<KOVObjSmoke>(i)->ref_obj_num;
      case Fire: return w.Data<KOVObjFire>(i)->ref_obj_num;
      case Explosion: return w.Data<KOVObjExplosion>(i)->ref_obj_num;
      case FuelTank: return w.Data<KOVObjFuelTank>(i)->ref_obj_num;
      default: return -1;
    }
  }

  bool Alive(int i) { return KOVObjIsAllocated(w.core->objects, w.core->total_objects, i); }

  // Every reference names its object while it lives and -1 after.
  void ExpectReferences() {
    int alive = 0;
    for (int i = 0; i < Count; i++) {
      // A deleted object has no fields to read. It still matters as a target: a live object that
      // referred to it must now show -1.
      if (!Alive(i)) continue;
      alive++;
      if (kRefOf[i] >= 0) {
        EXPECT_EQ(Ref(i), Alive(kRefOf[i]) ? kRefOf[i] : -1) << i;
      }
    }
    KOVScene *s = w.scene;
    EXPECT_EQ(s->player_obj_num, Alive(Aircraft) ? int(Aircraft) : -1);
    EXPECT_EQ(s->player_obj, Alive(Aircraft) ? w.Obj(Aircraft) : nullptr);
    EXPECT_EQ(s->camera_target, Alive(Explosion) ? int(Explosion) : -1);
    // The lists keep an emptied entry as null and do not close up, so index 0 stays the right
    // place to look after the deletion.
    EXPECT_EQ(s->ground_objects[0], Alive(Ground) ? w.Obj(Ground) : nullptr);
    EXPECT_EQ(s->rescue_humans[0], Alive(Human) ? w.Obj(Human) : nullptr);
    EXPECT_EQ(s->realm->total_models, Alive(Aircraft) ? 1 : 0);
    // The shared model is held once by every live object, twice by the
    // aircraft (its cockpit); with the last holder it leaves the list.
    const int holders = alive + (Alive(Aircraft) ? 1 : 0);
    const bool listed =
        std::count(s->visual_models, s->visual_models + s->total_visual_models, shared) == 1;
    EXPECT_EQ(listed, holders > 0);
    // The count is read only while someone holds the model; after that just its address is
    // compared. With everything alive the count is 8 + 1 = 9, and deleting the aircraft first
    // drops it by two, to 7.
    if (holders > 0) {
      EXPECT_EQ(KOVVisualModelGetRefCount(shared), holders);
    }
    // The aircraft's gear model went with the aircraft.
    int gear_models = 0;
    for (int i = 0; i < s->total_visual_models; i++) {
      // Released models leave null entries behind, so those are skipped. Whatever remains besides
      // the shared model must be the gear's.
      gear_models += s->visual_models[i] != nullptr && s->visual_models[i] != shared;
    }
    EXPECT_EQ(gear_models, Alive(Aircraft) ? 1 : 0);
  }
};

TEST(ObjDelete, EveryDeletionOrderResetsExactlyTheReferencesToTheDeletedNumber) {
  std::vector<int> order(RefWorld::Count);
  // next_permutation ends after the last order in sorted sequence, so the start must be ascending
  // for all 8! = 40320 orders to be visited.
  for (int i = 0; i < RefWorld::Count; i++) order[i] = i;
  int orders = 0;
  do {
    // Each order starts from a newly built world, because the previous run deleted everything.
    RefWorld rw;
    for (int k = 0; k < RefWorld::Count; k++) {
      rw.w.Delete(order[k]);
      rw.ExpectReferences();
      // A new object takes the lowest free number, then goes again.
      if (k == RefWorld::Count / 2) {
        // Five of the eight objects are gone at this point. For the order 7 6 5 4 3 the lowest
        // free number is 3; for 0 1 2 3 4 it is 0.
        int lowest = 0;
        while (rw.Alive(lowest)) lowest++;
        ASSERT_EQ(rw.w.New(KOVObjTypeStatic), lowest);
        // The static object has to go before the next check, as Alive() would take it for the
        // object that first had this number.
        rw.w.Delete(lowest);
      }
      // EXPECT failures do not stop a test, so this ends the run at the first bad order and prints
      // the deletions up to that point, enough to reproduce it.
      if (HasFailure()) {
        std::string seq;
        for (int i = 0; i <= k; i++) seq += std::to_string(order[i]) + " ";
        FAIL() << "deletion order " << seq;
      }
    }
    // Both models are released by now, yet the list keeps its length of two with null entries.
    EXPECT_EQ(rw.w.scene->total_visual_models, 2);
    EXPECT_EQ(rw.w.scene->visual_models[0], nullptr);
    EXPECT_EQ(rw.w.scene->visual_models[1], nullptr);
    orders++;
  } while (std::next_permutation(order.begin(), order.end()));
  EXPECT_EQ(orders, 40320);
}

// Deleting the whole list at once leaves what deleting every object one by
// one leaves: empty slots, no scene references, no models, an empty realm.
TEST(ObjDeleteAll, LeavesWhatDeletingEachObjectLeaves) {
  RefWorld rw;
  KOVObjDeleteAll(rw.w.core, &rw.w.core->objects, &rw.w.core->total_objects);
  // The total keeps its value, as with single deletions: the slots are emptied and the array is
  // not shortened.
  EXPECT_EQ(rw.w.core->total_objects, RefWorld::Count);
  for (int i = 0; i < RefWorld::Count; i++) EXPECT_FALSE(rw.Alive(i)) << i;
  EXPECT_EQ(rw.w.scene->player_obj_num, -1);
  EXPECT_EQ(rw.w.scene->player_obj, nullptr);
  EXPECT_EQ(rw.w.scene->camera_target, -1);
  for (int i = 0; i < rw.w.scene->total_ground_objects; i++)
    EXPECT_EQ(rw.w.scene->ground_objects[i], nullptr);
  for (int i = 0; i < rw.w.scene->total_rescue_humans; i++)
    EXPECT_EQ(rw.w.scene->rescue_humans[i], nullptr);
  EXPECT_EQ(rw.w.scene->visual_models[0], nullptr);
  EXPECT_EQ(rw.w.scene->visual_models[1], nullptr);
  EXPECT_EQ(rw.w.scene->realm->total_models, 0);
}

// Deleting the whole list, the game's destroy callback clears every other
// aircraft holding the released model, as its search of the array would: an
// aircraft sharing a model with one deleted before it asks the realm nothing.
TEST(ObjDeleteAll, DestroyCallbackClearsEveryAircraftHoldingTheModel) {
  World w;
  w.scene->realm = SFMInit();
  // The callback is a plain function pointer, so its lambda cannot capture and the record must be
  // static. It is cleared first because a static outlives one run of the test.
  static std::vector<SFMModel *> destroyed;
  destroyed.clear();
  // The callback gets this pointer as its last argument, and KOVSimDestroyModelCB needs the core
  // to reach the aircraft.
  w.scene->realm->destroy_model_cb_data = w.core;
  w.scene->realm->destroy_model_cb = [](SFMRealm *realm, SFMModel *m, void *core) {
    destroyed.push_back(m);
    // The model is recorded before being passed to the game's own callback, so the test sees the
    // order of destruction while the real clearing still takes place.
    KOVSimDestroyModelCB(realm, m, core);
  };
  SFMModel *shared = SFMModelAllocate();
  SFMModel *own = SFMModelAllocate();
  SFMModelAdd(w.scene->realm, shared);
  SFMModelAdd(w.scene->realm, own);
  for (int i = 0; i < 4; i++) ASSERT_EQ(w.New(i == 1 ? KOVObjTypeStatic : KOVObjTypeAircraft), i);
  w.Data<KOVObjAircraft>(0)->fdm = shared;
  w.Data<KOVObjAircraft>(2)->fdm = shared;
  w.Data<KOVObjAircraft>(3)->fdm = own;

  KOVObjDeleteAll(w.core, &w.core->objects, &w.core->total_objects);
  // Aircraft 3 holds own and comes first, so it is deleted before 0 and 2. Shared appears once
  // although two aircraft held it: the first deletion clears the other's fdm, leaving that one
  // nothing to release.
  EXPECT_EQ(destroyed, (std::vector<SFMModel *>{own, shared}));
  EXPECT_EQ(w.scene->realm->total_models, 0);
  // The owner record serves the whole-list deletion and must be gone when it ends.
  EXPECT_EQ(w.scene->fdm_owners, nullptr);

  // One by one, with the callback searching the array, the same happens.
  destroyed.clear();
  shared = SFMModelAllocate();
  SFMModelAdd(w.scene->realm, shared);
  for (int i = 0; i < 2; i++) {
    // The emptied slots are filled from 0 again, so the new aircraft are numbers 0 and 1.
    ASSERT_EQ(w.New(KOVObjTypeAircraft), i);
    w.Data<KOVObjAircraft>(i)->fdm = shared;
  }
  w.Delete(1);
  // Deleting aircraft 1 destroyed the shared model, and the callback took it away from aircraft 0.
  // Deleting 0 then adds no second entry to destroyed.
  EXPECT_EQ(w.Data<KOVObjAircraft>(0)->fdm, nullptr);
  w.Delete(0);
  EXPECT_EQ(destroyed, (std::vector<SFMModel *>{shared}));
}

TEST(ObjDeleteAll, WithoutASceneReportsForEveryObjectAndKeepsThem) {
  World w;
  w.New(KOVObjTypeStatic);
  w.New(KOVObjTypeStatic);
  KOVScene *scene = w.scene;
  w.core->scene = nullptr;
  testing::internal::CaptureStderr();
  KOVObjDeleteAll(w.core, &w.core->objects, &w.core->total_objects);
  // The message comes once per object, so two objects give two lines, and both objects stay in the
  // array.
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "KOVObjDelete(): Error: Scene is NULL.\nKOVObjDelete(): Error: Scene is NULL.\n");
  w.core->scene = scene;
  EXPECT_NE(w.Obj(0), nullptr);
  EXPECT_NE(w.Obj(1), nullptr);
}

TEST(ObjDelete, AircraftLeavesTheRealmThroughItsDestroyCallback) {
  World w;
  w.scene->realm = SFMInit();
  // Static for the same reason as any state used by a lambda without captures; the count is reset
  // on each run.
  static int destroyed;
  static SFMModel *destroyed_addr;
  destroyed = 0;
  w.scene->realm->destroy_model_cb = [](SFMRealm *, SFMModel *m, void *) {
    destroyed++;
    destroyed_addr = m;
  };
  const int n = w.New(KOVObjTypeAircraft);
  auto *a = w.Data<KOVObjAircraft>(n);
  SFMModel *fdm = SFMModelAllocate();
  a->fdm = fdm;
  SFMModelAdd(w.scene->realm, fdm);
  w.Delete(n);
  EXPECT_EQ(destroyed, 1);
  // Only the address is compared, since the model itself is gone from the realm after the
  // deletion.
  EXPECT_EQ(destroyed_addr, fdm);
  EXPECT_EQ(w.scene->realm->total_models, 0);
}

// ---------------------------------------------------------------------------
// Lookups.

TEST(ObjLookup, NumbersPointersAndNames) {
  World w;
  for (int i = 0; i < 4; i++) w.New(KOVObjTypeStatic);
  w.Obj(1)->obj_name = strdup("player");
  w.Obj(2)->obj_name = strdup("Tower");
  w.Obj(3)->obj_name = strdup("tower");
  // The empty slot 0 makes the searches below pass over a null entry before they reach a match.
  w.Delete(0);
  KOVObject **objs = w.core->objects;
  const int total = w.core->total_objects;

  EXPECT_FALSE(KOVObjIsAllocated(nullptr, total, 1));
  EXPECT_FALSE(KOVObjIsAllocated(objs, total, 0));
  EXPECT_TRUE(KOVObjIsAllocated(objs, total, 3));
  EXPECT_FALSE(KOVObjIsAllocated(objs, total, 4));
  EXPECT_EQ(KOVObjGetPtr(objs, total, -1), nullptr);
  EXPECT_EQ(KOVObjGetPtr(objs, total, 4), nullptr);

  EXPECT_EQ(KOVGetObjectNumberFromPointer(nullptr, objs, total, w.Obj(2)), 2);
  EXPECT_EQ(KOVGetObjectNumberFromPointer(nullptr, objs, total, nullptr), -1);
  EXPECT_EQ(KOVGetObjectNumberFromPointer(nullptr, objs, 0, w.Obj(2)), -1);

  struct Case {
    const char *name;
    int num;
  } cases[] = {{"PLAYER", 1}, {"player", 1}, {"TOWER", 2}, {"tower", 2}, {"tow", -1}, {"", -1}};
  for (const Case &c : cases) {
    // 99 is no valid result here, so reading -1 afterwards proves that a failed search writes the
    // number too.
    int n = 99;
    KOVObject *o = KOVObjMatchPointerByName(nullptr, objs, total, c.name, &n);
    EXPECT_EQ(n, c.num) << c.name;
    EXPECT_EQ(o, c.num >= 0 ? w.Obj(c.num) : nullptr) << c.name;
  }
  int n = 99;
  EXPECT_EQ(KOVObjMatchPointerByName(nullptr, objs, total, nullptr, &n), nullptr);
  EXPECT_EQ(n, -1);
}

TEST(ObjLookup, SceneTexturesByNameAndNumber) {
  World w;
  // Asked before a texture is added, so this covers a search in a list without entries.
  EXPECT_EQ(KOVGetTextureRefNumberByName(w.scene, "kov_fire"), -1);
  w.AddTexture("kov_sun");
  w.AddTexture(nullptr);
  const int fire = w.AddTexture("Kov_Fire");
  EXPECT_EQ(KOVGetTextureRefNumberByName(w.scene, "KOV_FIRE"), fire);
  EXPECT_EQ(KOVGetTextureRefByName(w.scene, "kov_fire"), w.scene->textures[fire]);
  EXPECT_EQ(KOVGetTextureRefByName(w.scene, w.scene->textures[0]->name), w.scene->textures[0]);
  EXPECT_EQ(KOVGetTextureRefNumberByName(w.scene, ""), -1);
  EXPECT_EQ(KOVGetTextureRefNumberByName(w.scene, nullptr), -1);
  EXPECT_EQ(KOVGetTextureRefNumberByName(nullptr, "kov_sun"), -1);
  EXPECT_EQ(KOVGetTextureRefByName(w.scene, "kov_moon"), nullptr);
  EXPECT_TRUE(KOVIsTextureAllocated(w.scene, 0));
  EXPECT_TRUE(KOVIsTextureAllocated(w.scene, fire));
  EXPECT_FALSE(KOVIsTextureAllocated(w.scene, fire + 1));
  EXPECT_FALSE(KOVIsTextureAllocated(w.scene, -1));
  EXPECT_FALSE(KOVIsTextureAllocated(nullptr, 0));
}

// ---------------------------------------------------------------------------
// Contact bounds, lights, scene lists.

TEST(ContactBounds, ShapesClampAndOrderTheirValues) {
  World w;
  KOVObject *o = w.Obj(w.New(KOVObjTypeStatic));
  // The heading is set before the bounds are added because its cosine and sine are stored in the
  // record at that moment, for the negated angle.
  o->obj_dir[0] = 0.5f;

  // The x and y limits come in reversed: 5, -5 must be stored as minimum -5 and maximum 5. The z
  // pair is already in order and stays so.
  ASSERT_EQ(KOVObjAddContactBoundsRectangular(o, 0x6, KOVCrashTypeBuilding, 5, -5, 3, -3, 0, 10),
            0);
  KOVContactBounds *cb = o->obj_contact_bounds;
  ASSERT_NE(cb, nullptr);
  EXPECT_EQ(cb->contact_shape, KOVContactShapeRectangular);
  EXPECT_EQ(cb->crash_flags, 0x6u);
  EXPECT_EQ(cb->crash_type, KOVCrashTypeBuilding);
  EXPECT_FLOAT_EQ(cb->contact_x_min, -5);
  EXPECT_FLOAT_EQ(cb->contact_x_max, 5);
  EXPECT_FLOAT_EQ(cb->contact_y_min, -3);
  EXPECT_FLOAT_EQ(cb->contact_y_max, 3);
  EXPECT_FLOAT_EQ(cb->contact_z_min, 0);
  EXPECT_FLOAT_EQ(cb->contact_z_max, 10);
  EXPECT_FLOAT_EQ(cb->cos_heading, std::cos(-0.5f));
  EXPECT_FLOAT_EQ(cb->sin_heading, std::sin(-0.5f));

  // The same record is overwritten; the sphere keeps the box fields.
  ASSERT_EQ(KOVObjAddContactBoundsSpherical(o, 0x1, KOVCrashTypeAircraft, -2), 0);
  EXPECT_EQ(o->obj_contact_bounds, cb);
  EXPECT_EQ(cb->contact_shape, KOVContactShapeSpherical);
  EXPECT_FLOAT_EQ(cb->contact_radius, 0);
  EXPECT_FLOAT_EQ(cb->contact_x_min, -5);

  // The height limits 9 and 1 are swapped into 1 and 9, while the radius of 4 is kept as given.
  ASSERT_EQ(KOVObjAddContactBoundsCylendrical(o, 0x2, 0, 4, 9, 1), 0);
  EXPECT_EQ(cb->contact_shape, KOVContactShapeCylendrical);
  EXPECT_FLOAT_EQ(cb->contact_radius, 4);
  EXPECT_FLOAT_EQ(cb->contact_h_min, 1);
  EXPECT_FLOAT_EQ(cb->contact_h_max, 9);

  // The box keeps the radius.
  ASSERT_EQ(KOVObjAddContactBoundsRectangular(o, 0, 0, 0, 1, 0, 1, 0, 1), 0);
  EXPECT_FLOAT_EQ(cb->contact_radius, 4);

  EXPECT_EQ(KOVObjAddContactBoundsSpherical(nullptr, 0, 0, 1), -1);
  EXPECT_EQ(KOVObjAddContactBoundsCylendrical(nullptr, 0, 0, 1, 0, 1), -1);
  EXPECT_EQ(KOVObjAddContactBoundsRectangular(nullptr, 0, 0, 0, 1, 0, 1, 0, 1), -1);
}

TEST(ObjLights, NewLightsFillNullSlotsFirst) {
  World w;
  KOVObjLight **list = nullptr;
  int total = 0;
  KOVObjLight *a = KOVObjLightNew(w.scene, &list, &total);
  KOVObjLight *b = KOVObjLightNew(w.scene, &list, &total);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(a->flags, 0u);
  EXPECT_EQ(total, 2);
  free(list[0]);
  // Clearing the entry by hand makes the hole; the next light must go there, so the total stays 2.
  list[0] = nullptr;
  KOVObjLight *c = KOVObjLightNew(w.scene, &list, &total);
  EXPECT_EQ(list[0], c);
  EXPECT_EQ(total, 2);
  EXPECT_EQ(KOVObjLightNew(w.scene, nullptr, &total), nullptr);
  EXPECT_EQ(KOVObjLightNew(w.scene, &list, nullptr), nullptr);
  KOVObjDeleteLights(w.scene, &list, &total);
  EXPECT_EQ(list, nullptr);
  EXPECT_EQ(total, 0);
}

TEST(SceneLists, GroundAndRescueListsKeepOneEntryPerObject) {
  World w;
  const int g = w.New(KOVObjTypeGround);  // listed by KOVObjNew
  KOVObject *ground = w.Obj(g);
  // The results tell the cases apart: 0 for added, -2 for an object already listed, -1 for a
  // missing scene or object.
  EXPECT_EQ(KOVObjAddToGroundList(w.scene, ground), -2);
  EXPECT_EQ(w.scene->total_ground_objects, 1);
  EXPECT_EQ(KOVObjAddToGroundList(nullptr, ground), -1);
  EXPECT_EQ(KOVObjAddToGroundList(w.scene, nullptr), -1);

  KOVObject *other = w.Obj(w.New(KOVObjTypeStatic));
  // The list does not ask for the ground type: a static object is accepted and becomes the second
  // entry.
  EXPECT_EQ(KOVObjAddToGroundList(w.scene, other), 0);
  // Removal empties the entry and leaves the total at 2, so the other object keeps its index.
  KOVObjRemoveFromGroundList(w.scene, ground);
  EXPECT_EQ(w.scene->ground_objects[0], nullptr);
  EXPECT_EQ(w.scene->total_ground_objects, 2);
  // The emptied entry is reused.
  EXPECT_EQ(KOVObjAddToGroundList(w.scene, ground), 0);
  EXPECT_EQ(w.scene->ground_objects[0], ground);
  EXPECT_EQ(w.scene->total_ground_objects, 2);

  // The rescue list follows the same rules: no check for the human type, -2 for a duplicate, and a
  // null entry that still counts after removal.
  EXPECT_EQ(KOVObjAddToHumanRescueList(w.scene, other), 0);
  EXPECT_EQ(KOVObjAddToHumanRescueList(w.scene, other), -2);
  KOVObjRemoveFromHumanRescueList(w.scene, other);
  EXPECT_EQ(w.scene->rescue_humans[0], nullptr);
  EXPECT_EQ(w.scene->total_rescue_humans, 1);
}

}  // namespace
