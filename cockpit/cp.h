// The cockpit control panel of the player's aircraft.
#ifndef KOV_COCKPIT_CP_H
#define KOV_COCKPIT_CP_H

struct GWDisplay;
struct MOXTexture;
struct CPIns;

struct CP {
  GWDisplay *display;
  float x, y, z;        // position
  float heading, pitch, bank;
  float width, height;  // size
  MOXTexture *texture;  // panel texture, owned
  CPIns **ins;          // instruments, owned
  int total_ins;
};

CP *CPNew(GWDisplay *display);
void CPDelete(CP *cp);
int CPLoadFromFile(CP *cp, const char *path);
void CPSetPosition(CP *cp, float x, float y, float z);
void CPSetDirection(CP *cp, float heading, float pitch, float bank);
void CPSetSize(CP *cp, float width, float height);

#endif
