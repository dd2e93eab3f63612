// Console commands typed at the in-flight command prompt: the dispatcher, the
// command table, the commands and the memory estimate of the "mem" command.
// Every reply goes to the scene's message lines, so nothing is shown without
// a scene.
#ifndef KOV_CORE_CONSOLE_H
#define KOV_CORE_CONSOLE_H

struct KOVCore;
struct KOVScene;
struct KOVObject;
struct MOXTexture;
struct KOVSoundSource;

// Flags of a command handler.
enum KOVCmdFlag : int {
  KOVCmdFlagVerbose = 0x1  // report usage, errors and results as messages
};

// A command handler: core, the argument text (never null), KOVCmdFlag bits.
typedef void (*KOVCmdFunc)(KOVCore *core, const char *args, int flags);

struct KOVCommandEntry {
  const char *command;  // the command word, matched ignoring case
  KOVCmdFunc func;
  void *reserved1, *reserved2;  // always null
};

// The commands in search order, ended by an entry with an empty word.
extern const KOVCommandEntry KOVCmdTable[];

// Completion callback of the command prompt (client data: the core); text is
// null when the prompt was cancelled.
void KOVCmdTextInputCB(const char *text, void *data);

void KOVCmdClean(KOVCore *core, const char *args, int flags);
void KOVCmdFire(KOVCore *core, const char *args, int flags);
void KOVCmdMemory(KOVCore *core, const char *args, int flags);
void KOVCmdOption(KOVCore *core, const char *args, int flags);
void KOVCmdSet(KOVCore *core, const char *args, int flags);
void KOVCmdSmoke(KOVCore *core, const char *args, int flags);
void KOVCmdTime(KOVCore *core, const char *args, int flags);

// Estimated memory use, in bytes, and item counts.
struct KOVMemoryStats {
  long total;
  long texture;
  long model;
  long scene;
  long object;
  int textures;
  int models;
  int objects;
};

// Fills the record (zeroed first); nothing without a core or a record.
void KOVMemoryStat(KOVCore *core, KOVScene *scene, KOVObject **objects, int total_objects,
                   KOVMemoryStats *stats);
// Byte estimates of one texture and one sound source; 0 for null.
long KOVMemoryStatTexture(const MOXTexture *texture);
long KOVMemoryStatSoundSource(const KOVSoundSource *source);

#endif
