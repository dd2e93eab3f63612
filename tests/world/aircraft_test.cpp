// Aircraft type data: sub-record lists, their lookups and the defaults an
// object file starts an aircraft with.
#include "world/aircraft.h"

#include <gtest/gtest.h>

#include "sfm/sfm.h"
#include "tests/support/world_fixture.h"

namespace {

using objtest::World;

// Flaps and air brakes are created in turn, so the six slots hold flap, brake, flap, brake, flap,
// brake. That makes the index within a type differ from the slot number, which the lookups below
// depend on.
TEST(AircraftParts, NewPartsFillNullSlotsAndAreFoundByTypeAndIndex) {
  World w;
  const int n = w.New(KOVObjTypeAircraft);
  KOVObject *obj = w.Obj(n);
  auto *a = w.Data<KOVObjAircraft>(n);

  KOVObjPart *flaps[3];
  for (KOVObjPart *&f : flaps) {
    f = KOVObjPartNew(w.scene, &a->parts, &a->total_parts, KOVObjPartTypeFlap);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->type, KOVObjPartTypeFlap);
    EXPECT_EQ(f->flags, 0u);
    EXPECT_FLOAT_EQ(f->temperature, 0.6f);
    KOVObjAirBrakeNew(w.scene, &a->parts, &a->total_parts);
  }
  // The index counts parts of the requested type: flap 2 sits in slot 4. Flap 3 does not exist and
  // gives null, as do a negative index and a type with no parts.
  EXPECT_EQ(KOVObjGetPartPtr(obj, KOVObjPartTypeFlap, 0), flaps[0]);
  EXPECT_EQ(KOVObjGetPartPtr(obj, KOVObjPartTypeFlap, 2), flaps[2]);
  EXPECT_EQ(KOVObjGetPartPtr(obj, KOVObjPartTypeFlap, 3), nullptr);
  EXPECT_EQ(KOVObjGetPartPtr(obj, KOVObjPartTypeFlap, -1), nullptr);
  EXPECT_EQ(KOVObjGetPartPtr(obj, KOVObjPartTypeAirBrake, 2)->type, KOVObjPartTypeAirBrake);
  EXPECT_EQ(KOVObjGetPartPtr(obj, KOVObjPartTypeLandingGear, 0), nullptr);

  // A null slot in the middle takes the next part; lookups skip null slots.
  ASSERT_EQ(a->total_parts, 6);
  // Slot 2 held flaps[1], which dangles from here on and is not used again. With the slot null,
  // flap 1 is now the part in slot 4, flaps[2].
  free(a->parts[2]);
  a->parts[2] = nullptr;
  EXPECT_EQ(KOVObjGetPartPtr(obj, KOVObjPartTypeFlap, 1), flaps[2]);
  // The new gear goes into the freed slot, so the array does not grow and the total stays 6.
  KOVObjPart *gear = KOVObjLandingGearNew(w.scene, &a->parts, &a->total_parts);
  EXPECT_EQ(a->parts[2], gear);
  EXPECT_EQ(gear->type, KOVObjPartTypeLandingGear);
  EXPECT_EQ(a->total_parts, 6);
  EXPECT_EQ(KOVObjDoorRescueNew(w.scene, &a->parts, &a->total_parts)->type,
            KOVObjPartTypeDoorRescue);

  // Both the list and its count are needed. With either one null no part is made and the result is
  // null.
  EXPECT_EQ(KOVObjPartNew(w.scene, nullptr, &a->total_parts, 0), nullptr);
  EXPECT_EQ(KOVObjPartNew(w.scene, &a->parts, nullptr, 0), nullptr);
  // Not an aircraft.
  const int s = w.New(KOVObjTypeStatic);
  EXPECT_EQ(KOVObjGetPartPtr(w.Obj(s), KOVObjPartTypeFlap, 0), nullptr);
  EXPECT_EQ(KOVObjGetPartPtr(nullptr, KOVObjPartTypeFlap, 0), nullptr);
}

// Models are shared by reference count. The test follows two models through a rotor, a fuel tank
// and a part, to show that each delete function gives back the references its records held.
TEST(AircraftParts, DeletingPartsRotorsAndTanksDropsTheirModels) {
  World w;
  const int n = w.New(KOVObjTypeAircraft);
  auto *a = w.Data<KOVObjAircraft>(n);
  // The test holds one reference to each model from its creation. The rotor and the tank add two
  // to vm, and the rotor and the part add two to vm_ir, so both stand at 3 before the deletes.
  KOVVisualModel *vm = KOVVisualModelNew(w.scene, "heli.obj", "rotor0");
  KOVVisualModel *vm_ir = KOVVisualModelNew(w.scene, "heli.obj", "rotor0_ir");

  // Rotors and tanks are returned as an index into their list, with -1 for failure, whereas
  // KOVObjPartNew returns a pointer.
  const int r = KOVObjRotorNew(w.scene, &a->rotors, &a->total_rotors);
  ASSERT_EQ(r, 0);
  a->rotors[r]->visual_model = KOVVisualModelRef(vm);
  a->rotors[r]->visual_model_ir = KOVVisualModelRef(vm_ir);
  const int t = KOVObjExternalFuelTankNew(w.scene, &a->fuel_tanks, &a->total_fuel_tanks);
  ASSERT_EQ(t, 0);
  a->fuel_tanks[t]->visual_model = KOVVisualModelRef(vm);
  KOVObjPart *p = KOVObjPartNew(w.scene, &a->parts, &a->total_parts, KOVObjPartTypeRudderTop);
  p->visual_model_ir = KOVVisualModelRef(vm_ir);
  EXPECT_EQ(KOVVisualModelGetRefCount(vm), 3);
  EXPECT_EQ(KOVVisualModelGetRefCount(vm_ir), 3);

  KOVObjDeleteRotors(w.scene, &a->rotors, &a->total_rotors);
  KOVObjDeleteExternalFuelTanks(w.scene, &a->fuel_tanks, &a->total_fuel_tanks);
  KOVObjDeleteParts(w.scene, &a->parts, &a->total_parts);
  EXPECT_EQ(a->rotors, nullptr);
  EXPECT_EQ(a->total_rotors, 0);
  EXPECT_EQ(a->fuel_tanks, nullptr);
  EXPECT_EQ(a->parts, nullptr);
  // Back at 1, the models are held by the test alone. A count above 1 would mean a delete function
  // leaked a reference, and a lower one that it released too many.
  EXPECT_EQ(KOVVisualModelGetRefCount(vm), 1);
  EXPECT_EQ(KOVVisualModelGetRefCount(vm_ir), 1);
  // The test's own references go last, because the counts above are read through these same
  // pointers.
  KOVVisualModelUnref(w.scene, vm);
  KOVVisualModelUnref(w.scene, vm_ir);
}

TEST(AircraftRotors, NewRotorsAndTanksStartWithTheirDefaults) {
  World w;
  const int n = w.New(KOVObjTypeAircraft);
  KOVObject *obj = w.Obj(n);
  auto *a = w.Data<KOVObjAircraft>(n);
  EXPECT_EQ(KOVObjRotorNew(w.scene, &a->rotors, &a->total_rotors), 0);
  EXPECT_EQ(KOVObjRotorNew(w.scene, &a->rotors, &a->total_rotors), 1);
  KOVObjRotor *r = a->rotors[1];
  EXPECT_EQ(r->flags, 0u);
  EXPECT_FLOAT_EQ(r->heading, float(SFMPi / 2));
  EXPECT_EQ(r->blade_blur_tex_num, -1);
  EXPECT_EQ(r->wash_tex_num, -1);
  EXPECT_EQ(KOVObjRotorNew(w.scene, nullptr, &a->total_rotors), -1);

  EXPECT_EQ(KOVObjExternalFuelTankNew(w.scene, &a->fuel_tanks, &a->total_fuel_tanks), 0);
  EXPECT_EQ(a->fuel_tanks[0]->flags, 0u);

  // The starting value -5 cannot be a real count, so the 2 read back proves that the lookup wrote
  // it.
  int count = -5;
  EXPECT_EQ(KOVObjGetRotorPtr(obj, 1, &count), r);
  EXPECT_EQ(count, 2);
  // An index equal to the count is already out of range. The next line also shows that the count
  // pointer may be null.
  EXPECT_EQ(KOVObjGetRotorPtr(obj, 2, &count), nullptr);
  EXPECT_EQ(KOVObjGetRotorPtr(obj, -1, nullptr), nullptr);
  EXPECT_EQ(KOVObjGetFuelTankPtr(obj, 0, &count), a->fuel_tanks[0]);
  EXPECT_EQ(count, 1);
  const int s = w.New(KOVObjTypeHelipad);
  EXPECT_EQ(KOVObjGetRotorPtr(w.Obj(s), 0, &count), nullptr);
  // For an object that is not an aircraft the count is set to 0, not left at the 1 of the previous
  // lookup, so a caller can loop on it without checking the type first.
  EXPECT_EQ(count, 0);
  EXPECT_EQ(KOVObjGetFuelTankPtr(nullptr, 0, &count), nullptr);
  EXPECT_EQ(count, 0);
}

TEST(AircraftIntercepts, WayPointsClampRadiusAndUrgencyAndCopyTheName) {
  World w;
  KOVObjIntercept **list = nullptr;
  int total = 0;
  struct Case {
    float radius, urgency;
    const char *name;
    float want_radius, want_urgency;
  } cases[] = {
      {-3, 0.5f, "alpha", 0, 0.5f}, {10, 1.5f, nullptr, 10, 1.0f}, {0, -0.2f, "", 0, 0.0f}};
  // A negative radius becomes 0 and urgency is held to the range 0 to 1: -3 gives 0, 1.5 gives 1
  // and -0.2 gives 0. Values already in range pass unchanged.
  for (const Case &c : cases) {
    const int i =
        KOVObjInterceptNew(w.scene, &list, &total, 0x5, 1, 2, 3, c.radius, c.urgency, c.name);
    ASSERT_EQ(i, total - 1);
    KOVObjIntercept *p = list[i];
    EXPECT_EQ(p->flags, 0x5u);
    EXPECT_FLOAT_EQ(p->z, 3);
    EXPECT_FLOAT_EQ(p->radius, c.want_radius);
    EXPECT_FLOAT_EQ(p->urgency, c.want_urgency);
    // A null name stays null, while an empty one becomes an empty string. The differing addresses
    // show that the way point keeps its own copy, so the caller's text need not outlive it.
    if (c.name == nullptr) {
      EXPECT_EQ(p->name, nullptr);
    } else {
      EXPECT_STREQ(p->name, c.name);
      EXPECT_NE(p->name, c.name);
    }
  }
  // Way points always append, even after a null slot.
  free(list[0]->name);
  // The name is a separate allocation and is freed first, since it is reached through the record.
  free(list[0]);
  list[0] = nullptr;
  // Three way points exist, so the new one gets index 3 even though slot 0 is null. Part lists
  // behave differently and refill such a slot.
  EXPECT_EQ(KOVObjInterceptNew(w.scene, &list, &total, 0, 0, 0, 0, 1, 1, "z"), 3);
  EXPECT_EQ(KOVObjInterceptNew(w.scene, nullptr, &total, 0, 0, 0, 0, 1, 1, "z"), -1);
  // The list still has its null slot here, so the delete has to step over it before it resets the
  // pointer and the total.
  KOVObjDeleteIntercepts(w.scene, &list, &total);
  EXPECT_EQ(list, nullptr);
  EXPECT_EQ(total, 0);
}

TEST(AircraftLookups, HoistOnBoardAndLandingGearByObjectType) {
  World w;
  const int air = w.New(KOVObjTypeAircraft);
  auto *a = w.Data<KOVObjAircraft>(air);
  a->landing_gear_state = KOVLandingGearStateFixed;

  int count = -1;
  EXPECT_EQ(KOVObjGetHoistPtr(w.Obj(air), 0, &count), nullptr);  // no hoist line
  // An aircraft counts as having one hoist position even when its hoist is null, so callers must
  // test the pointer and not rely on the count.
  EXPECT_EQ(count, 1);
  a->hoist = static_cast<KOVObjHoist *>(calloc(1, sizeof(KOVObjHoist)));
  EXPECT_EQ(KOVObjGetHoistPtr(w.Obj(air), 0, &count), a->hoist);
  EXPECT_EQ(KOVObjGetHoistPtr(w.Obj(air), 1, &count), nullptr);
  EXPECT_EQ(KOVObjLandingGearState(w.Obj(air)), KOVLandingGearStateFixed);

  int *crew, *pass, *pmax, *leave, *leave2;
  float *mass;
  ASSERT_EQ(KOVObjGetOnBoardPtr(w.Obj(air), &crew, &pass, &pmax, &mass, &leave, &leave2), 0);
  // The results point at the aircraft's own fields, so writing through them changes the aircraft.
  EXPECT_EQ(crew, &a->crew);
  EXPECT_EQ(pass, &a->passengers);
  EXPECT_EQ(pmax, &a->passengers_max);
  EXPECT_EQ(mass, &a->passengers_mass);
  EXPECT_EQ(leave, &a->passengers_leave);
  EXPECT_EQ(leave2, &a->passengers_leave2);
  // Each out pointer is optional, and passing none still reports success for an aircraft.
  EXPECT_EQ(KOVObjGetOnBoardPtr(w.Obj(air), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr),
            0);

  // Other types: -2 for the known ones, -1 for the rest, every out null.
  struct Case {
    int type;
    int want;
  } cases[] = {{KOVObjTypeStatic, -2},
               {KOVObjTypeVessel, -2},
               {5, -1},
               {KOVObjTypeHelipad, -2},
               {13, -2},
               {KOVObjTypeFuelTank, -2},
               {15, -1},
               {19, -1},
               {KOVObjTypePremodeled, -2},
               {21, -1}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.type);
    const int n = w.New(c.type);
    // All outs start non-null, so finding them null afterwards proves they were cleared. The cast
    // for mass merely supplies a non-null pointer and is not read through.
    crew = pass = pmax = leave = leave2 = &count;
    mass = reinterpret_cast<float *>(&count);
    EXPECT_EQ(KOVObjGetOnBoardPtr(w.Obj(n), &crew, &pass, &pmax, &mass, &leave, &leave2), c.want);
    EXPECT_EQ(crew, nullptr);
    EXPECT_EQ(pass, nullptr);
    EXPECT_EQ(pmax, nullptr);
    EXPECT_EQ(mass, nullptr);
    EXPECT_EQ(leave, nullptr);
    EXPECT_EQ(leave2, nullptr);
    EXPECT_EQ(KOVObjLandingGearState(w.Obj(n)), -1);
    EXPECT_EQ(KOVObjGetHoistPtr(w.Obj(n), 0, &count), nullptr);
    EXPECT_EQ(count, 0);
  }
  EXPECT_EQ(KOVObjGetOnBoardPtr(nullptr, &crew, nullptr, nullptr, nullptr, nullptr, nullptr), -1);
  // An aircraft without its data.
  const int bare = w.New(KOVObjTypeStatic);
  w.Obj(bare)->obj_type = KOVObjTypeAircraft;
  EXPECT_EQ(KOVObjGetOnBoardPtr(w.Obj(bare), &crew, nullptr, nullptr, nullptr, nullptr, nullptr),
            -1);
  EXPECT_EQ(KOVObjLandingGearState(w.Obj(bare)), -1);
}

TEST(AircraftDefaults, AnObjectFileStartsAnAircraftFlyableLandedWithoutGear) {
  World w;
  const int n = w.New(KOVObjTypeAircraft);
  auto *a = w.Data<KOVObjAircraft>(n);
  // Engine and airworthiness start at the opposite of their defaults, so the checks below fail if
  // the function leaves them alone.
  a->engine_state = KOVEngineStateOn;
  a->air_worthy_state = KOVAirworthyStateNotFlyable;
  KOVObjAircraftSetDefaults(w.Obj(n));
  EXPECT_EQ(a->air_worthy_state, KOVAirworthyStateFlyable);
  EXPECT_EQ(a->engine_state, KOVEngineStateOff);
  EXPECT_EQ(a->landed, 1);
  EXPECT_EQ(a->landing_gear_state, -1);
  EXPECT_EQ(a->air_brakes_state, -1);
  EXPECT_EQ(a->wheel_brakes_state, -1);
  EXPECT_FLOAT_EQ(a->spotlight_dir[0], 0.0f);
  // The second spotlight angle is pi / 3 radians, or 60 degrees.
  EXPECT_NEAR(a->spotlight_dir[1], 1.0471976, 1e-6);
  EXPECT_FLOAT_EQ(w.Obj(n)->obj_temperature, 0.7f);

  const int s = w.New(KOVObjTypeStatic);
  KOVObjAircraftSetDefaults(w.Obj(s));
  // An object of another type ends at 0.6 and does not take the aircraft temperature of 0.7. The
  // null call after it only has to return.
  EXPECT_FLOAT_EQ(w.Obj(s)->obj_temperature, 0.6f);
  KOVObjAircraftSetDefaults(nullptr);
}

}  // namespace
