// People as jointed figures of boxes in their posture (standing, waving,
// running, lying, seated, swimming, hanging on the hoist), with a ground
// shadow, stretcher and water ripple, and the people assisting them.
// Calls: gw (GL dispatch, state cache), models (textures), sfm (angles),
//   world (human records, textures), and the drawing utilities beside it.
#ifndef KOV_DRAW_HUMAN_H
#define KOV_DRAW_HUMAN_H

#include <cstdint>

struct KOVDrawContext;
struct KOVObject;
struct KOVObjHuman;

// Human flag bits the drawer reads besides those of the object files.
constexpr std::uint32_t KOVHumanFlagRunning = 0x400;
constexpr std::uint32_t KOVHumanFlagHangingOnHoist = 0x8000;

enum KOVHumanPosture : int {
  KOVHumanPostureLying = 0,
  KOVHumanPostureSeated,
  KOVHumanPostureSeatedLegsStraight,
  KOVHumanPostureSeatedRaised,
  KOVHumanPostureHanging,
  KOVHumanPostureRunning,
  KOVHumanPostureSwimming,
  KOVHumanPostureWaving,
  KOVHumanPostureStanding
};

// The posture the flags give, by precedence.
int KOVHumanPostureFromFlags(std::uint32_t flags);
// The flags an assisting human copies from the one it assists.
std::uint32_t KOVHumanAssistingFlags(std::uint32_t flags);

// A human object with its assisting humans, placed by the object pass. A
// figure wholly inside the pass's view (KOVDrawPassView) replays its boxes
// from display lists; one that may be clipped sends them one by one.
void KOVDrawHuman(KOVDrawContext *dc, KOVObject *obj, KOVObjHuman *human);
// One figure under the caller's own transforms, its boxes sent one by one;
// object, human, height and mass are accepted and not used.
void KOVDrawHumanIterate(KOVDrawContext *dc, KOVObject *obj, KOVObjHuman *human,
                         std::uint32_t flags, const float (*palette)[4], int ripple_tex_num,
                         std::uint16_t anim_pos, float height, float mass);

#endif
