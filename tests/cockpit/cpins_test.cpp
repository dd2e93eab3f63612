// Instruments: their faces drawn into textures, the face projection, the
// function slots and the messages of the base record.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "cockpit/cp.h"
#include "cockpit/cpins.h"
#include "cockpit/cpinskinds.h"
#include "cockpit_test_util.h"

namespace {

using cockpittest::Bytes;
using cockpittest::DisplayTest;
using cockpittest::Fixture;
using cockpittest::Near;
using cockpittest::RGB;

constexpr float PI = 3.14159265f;

// Face texel (x, texture row) and the colour expected there.
struct TexelCheck {
  // Row 0 is the bottom edge of the horizon's face: its cases below want ground at row 2 and sky
  // at row 61.
  int x, row;
  RGB want;
};

struct FaceCase {
  const char *name;
  std::function<CPIns *(CP *)> make;
  CPValues values;
  std::vector<TexelCheck> checks;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case name in a
// failure, where it would otherwise dump the bytes of the struct.
void PrintTo(const FaceCase &c, std::ostream *os) {
  *os << c.name;
}

CPValues Values(int lighting, float heading, float pitch, float bank) {
  // Value-initialised, so members of the record that are not set here are zero in each case.
  CPValues v{};
  v.lighting = lighting;
  v.heading = heading;
  v.pitch = pitch;
  v.bank = bank;
  return v;
}

// Both images are set before the instrument joins the panel. The path strings are temporaries that
// end with their statement, so the pointers passed here are good for the length of the call.
CPIns *Altimeter(CP *cp) {
  CPIns *ins = CPInsAltimeterNew(cp);
  CPInsSetTextureBG(ins, Fixture("paths/images/bg.tga").c_str());
  CPInsSetTextureFG(ins, Fixture("paths/images/fg.tga").c_str());
  return ins;
}

CPIns *Bearing(CP *cp) {
  CPIns *ins = CPInsBearingNew(cp);
  CPInsSetTextureBG(ins, Fixture("faces/card.tga").c_str());
  return ins;
}

// Corners of a 64 x 64 horizon face away from every line: the lower ones
// show the ground (background colour), the upper ones the sky (foreground).
std::vector<TexelCheck> HorizonCorners(RGB ground, RGB sky) {
  return {{2, 2, ground}, {61, 2, ground}, {2, 61, sky}, {61, 61, sky}};
}

const RGB kBlack{0, 0, 0};
const RGB kRed{255, 0, 0};
const RGB kGreen{0, 255, 0};
const RGB kBlue{0, 0, 255};

// The colours above must stay ahead of this table, because objects in one source file are
// initialised in order of definition. The pitch case passes 360 - 60 = 300 degrees, and its four
// corners want the ground colour. A heading of a quarter turn carries the red mark of the bearing
// card from (32, 5) to (5, 32) and the blue one from (32, 58) to (58, 32).
const FaceCase kFaceCases[] = {
    {"HorizonTakesTheLightingSetOfTheValues", CPInsHorizonNew, Values(2, 0, 0, 0),
     HorizonCorners(Bytes(0, 0, 0), Bytes(0.1f, 0.1f, 0.1f))},
    {"HorizonLightingBelowTheRangeIsNormal", CPInsHorizonNew, Values(-1, 0, 0, 0),
     HorizonCorners(Bytes(0.3f, 0.3f, 0.3f), Bytes(0.8f, 0.8f, 0.8f))},
    {"HorizonLightingAboveTheRangeIsLighted", CPInsHorizonNew, Values(7, 0, 0, 0),
     HorizonCorners(Bytes(0.3f, 0.05f, 0), Bytes(0.8f, 0.3f, 0))},
    {"HorizonNoseUpPastItsRangeShowsNoSky", CPInsHorizonNew,
     Values(0, 0, 2.0f * PI - 60.0f * PI / 180.0f, 0),
     HorizonCorners(Bytes(0.3f, 0.3f, 0.3f), Bytes(0.3f, 0.3f, 0.3f))},
    {"AltimeterLaysItsForegroundOverItsBackground",
     Altimeter,
     Values(0, 0, 0, 0),
     {{8, 32, kGreen}, {56, 32, kBlue}}},
    {"BearingCardUnturnedAtHeadingZero",
     Bearing,
     Values(0, 0, 0, 0),
     {{32, 5, kRed}, {32, 58, kBlue}}},
    {"BearingCardTurnsWithTheHeading",
     Bearing,
     Values(0, PI / 2.0f, 0, 0),
     {{5, 32, kRed}, {58, 32, kBlue}}},
};

// WithParamInterface adds just the parameter. TestWithParam would bring in a second testing::Test
// base beside the one that DisplayTest supplies.
class InstrumentFace : public DisplayTest, public ::testing::WithParamInterface<FaceCase> {};

TEST_P(InstrumentFace, IsDrawnIntoTheFaceTexture) {
  const FaceCase &c = GetParam();
  CP *cp = CPNew(d_);
  CPIns *ins = c.make(cp);
  ASSERT_NE(ins, nullptr);
  ASSERT_EQ(CPAppendIns(cp, ins), 0);

  // Setting the resolution it already has makes no face; drawing does.
  CPInsSetResolution(ins, CPInsDefaultResolution, CPInsDefaultResolution);
  // The face is made late, at the first drawing, so an instrument that has not been drawn has a
  // null face and readers of the field must allow for that.
  EXPECT_EQ(ins->face_texture, nullptr);
  // Magenta is wanted by none of the cases, so pixels of the window that got into the face without
  // being drawn over would fail the comparison.
  glClearColor(1.0f, 0.0f, 1.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  CPChangeValues(cp, &c.values);
  // Fatal checks, because the reads that follow go through this pointer and index the texels by
  // the default resolution.
  ASSERT_NE(ins->face_texture, nullptr);
  ASSERT_EQ(ins->face_texture->width, CPInsDefaultResolution);
  ASSERT_EQ(ins->face_texture->height, CPInsDefaultResolution);

  const std::vector<uint8_t> px = cockpittest::ReadTexels(ins->face_texture);
  for (const TexelCheck &t : c.checks)
    EXPECT_TRUE(Near(cockpittest::TexelAt(px, CPInsDefaultResolution, t.x, t.row), t.want))
        << "texel " << t.x << ", " << t.row;
  CPDelete(cp);
}

// The case name becomes part of the test name, so it must be unique and hold nothing but letters
// and digits.
INSTANTIATE_TEST_SUITE_P(Kinds, InstrumentFace, ::testing::ValuesIn(kFaceCases),
                         [](const auto &info) { return std::string(info.param.name); });

// A values_changed slot that counts its calls in its client data.
void CountValuesChanged(CPIns *, const CPValues *, void *data) {
  // The data pointer is the one handed to CPInsSetFunction, so it has to outlive the instrument's
  // last use of the slot.
  ++*static_cast<int *>(data);
}

// The face projection: x across the face, y upward, the top edge at
// height - 1 (1 for faces of 1 or 2 rows); a face 1 pixel wide is not drawn.
struct ProjectionCase {
  // Undrawn cases leave top at 0, which is not read for them.
  int width, height;
  bool drawn;
  float top;
};

void PrintTo(const ProjectionCase &c, std::ostream *os) {
  *os << c.width << "x" << c.height;
}

class FaceProjection : public DisplayTest, public ::testing::WithParamInterface<ProjectionCase> {};

TEST_P(FaceProjection, SpansTheFace) {
  const ProjectionCase &c = GetParam();
  CP *cp = CPNew(d_);
  // A plain base record is enough here: the projection is set up by the code shared between kinds,
  // and the slot installed below shows whether the drawing step was reached.
  CPIns *ins = CPInsNew(int(sizeof(CPIns)), cp, CPInsTypeInstrument, "probe");
  CPAppendIns(cp, ins);
  int calls = 0;
  // The cast only stores the pointer. The instrument has to call it with the signature of the
  // values_changed slot, which CountValuesChanged matches.
  CPInsSetFunction(ins, "Values_Changed", reinterpret_cast<CPInsFunction>(CountValuesChanged),
                   &calls);
  CPInsSetResolution(ins, c.width, c.height);
  const CPValues v{};
  CPInsChangeValues(ins, &v);
  EXPECT_EQ(calls, c.drawn ? 1 : 0);
  if (c.drawn) {
    GLfloat m[16];
    glGetFloatv(GL_PROJECTION_MATRIX, m);
    // GL matrices are stored by column, so m[0] scales x and m[5] scales y. A span of 0 to 63 maps
    // to the 2 units of clip space with 2 / 63. A width of 1 would divide by zero here, as would a
    // height of 1 without its top of 1.
    EXPECT_FLOAT_EQ(m[0], 2.0f / float(c.width - 1));
    EXPECT_FLOAT_EQ(m[5], 2.0f / c.top);
    GLint vp[4];
    glGetIntegerv(GL_VIEWPORT, vp);
    // The viewport takes the full pixel size, not the size less one that the projection uses.
    EXPECT_EQ(vp[2], c.width);
    EXPECT_EQ(vp[3], c.height);
  }
  CPDelete(cp);
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, FaceProjection,
    ::testing::Values(ProjectionCase{64, 64, true, 63.0f}, ProjectionCase{64, 3, true, 2.0f},
                      ProjectionCase{64, 2, true, 1.0f}, ProjectionCase{64, 1, true, 1.0f},
                      ProjectionCase{1, 64, false, 0.0f}, ProjectionCase{2, 0, false, 0.0f}));

// What deleting an instrument reports, by kind and delete slot.
struct DeleteCase {
  const char *name;
  std::function<CPIns *()> make;
  const char *stderr_text;
};

void PrintTo(const DeleteCase &c, std::ostream *os) {
  *os << c.name;
}

// The warning case builds an altimeter-typed record with the base constructor, which leaves the
// delete slot empty; CPInsAltimeterNew fills that slot, so the same type then goes quietly.
const DeleteCase kDeleteCases[] = {
    {"GenericWithoutDeleteSlotIsQuiet",
     [] { return CPInsNew(int(sizeof(CPIns)), nullptr, CPInsTypeInstrument, "Instrument"); }, ""},
    {"OtherTypeWithoutDeleteSlotWarns",
     [] { return CPInsNew(int(sizeof(CPInsAltimeter)), nullptr, CPInsTypeAltimeter, "Alti"); },
     "CPInsDelete(): Warning: Instrument \"Alti\": \"delete\" function not set.\n"},
    {"KindWithItsDeleteSlotIsQuiet", [] { return CPInsAltimeterNew(nullptr); }, ""},
};

class InstrumentDelete : public ::testing::TestWithParam<DeleteCase> {};

TEST_P(InstrumentDelete, Reports) {
  CPIns *ins = GetParam().make();
  ASSERT_NE(ins, nullptr);
  ::testing::internal::CaptureStderr();
  // Capture starts after the record is made, so the text compared is what the deletion wrote.
  CPInsDelete(ins);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), GetParam().stderr_text);
}

INSTANTIATE_TEST_SUITE_P(Kinds, InstrumentDelete, ::testing::ValuesIn(kDeleteCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(InstrumentRecord, NewRefusesARecordSmallerThanTheBase) {
  ::testing::internal::CaptureStderr();
  // One byte short of the base record is the closest size that must be refused; the other tests
  // pass exactly sizeof(CPIns) and succeed.
  EXPECT_EQ(CPInsNew(int(sizeof(CPIns)) - 1, nullptr, CPInsTypeInstrument, "Tiny"), nullptr);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "CPInsNew(): Error: Instrument \"Tiny\" size " + std::to_string(sizeof(CPIns) - 1) +
                " is less than required size " + std::to_string(sizeof(CPIns)) + ".\n");
}

// The manage and reset_timmers slots share this signature, so one function serves both and the
// data pointer tells them apart.
void RecordTime(CPIns *, uint64_t time, void *data) {
  *static_cast<uint64_t *>(data) = time;
}

TEST(InstrumentRecord, SlotsAreNamedInAnyCaseAndRunWithTheirData) {
  CPIns *ins = CPInsNew(int(sizeof(CPIns)), nullptr, CPInsTypeInstrument, "Clock");
  uint64_t managed = 0, reset = 0;
  CPInsSetFunction(ins, "MANAGE", reinterpret_cast<CPInsFunction>(RecordTime), &managed);
  CPInsSetFunction(ins, "reset_timmers", reinterpret_cast<CPInsFunction>(RecordTime), &reset);
  ::testing::internal::CaptureStderr();
  CPInsSetFunction(ins, "draw", reinterpret_cast<CPInsFunction>(RecordTime), &reset);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "CPInsSetFunction(): Warning: Instrument \"Clock\": Unsupported function \"draw\".");

  CPInsManage(ins, 0);
  EXPECT_EQ(managed, 0u) << "time 0 manages nothing";
  CPInsManage(ins, 25);
  EXPECT_EQ(managed, 25u);
  // The time goes two ways: into the record's own reset_time and on to the slot, so both must read
  // 40.
  CPInsResetTimmers(ins, 40);
  EXPECT_EQ(ins->reset_time, 40u);
  EXPECT_EQ(reset, 40u);
  CPInsDelete(ins);
}

}  // namespace
