// Keyword lines of object definition files (internal to the object file
// loader).
#ifndef KOV_WORLD_OBJFILEKEYS_H
#define KOV_WORLD_OBJFILEKEYS_H

struct KOVCore;
struct KOVScene;
struct KOVObject;

// What every keyword line acts on.
struct KOVObjFileContext {
  KOVCore *core;
  KOVScene *scene;
  int obj_num;
  KOVObject *obj;
  const char *path;  // the completed file path, for messages
};

// Applies one keyword line; line_num is its position among its model's
// keyword lines, from 0. Blank and "#" lines are ignored.
void KOVObjFileKeywordLine(const KOVObjFileContext *ctx, const char *line, int line_num);

#endif
