// Terrain drawn by chunks: a visual model with a split form (a heightfield
// ground model) is drawn as its before-list, the heightfield chunks whose
// boxes can touch the window, and its after-list. The pixels and the GL
// state left behind are those of calling the model's own list: a left-out
// chunk draws nothing on the window, and when the last chunk is left out the
// normal and texture coordinate it would have left are set.
// Calls: gw (GL dispatch), world (visual models, split forms), draw (frustum).
#ifndef KOV_DRAW_TERRAIN_H
#define KOV_DRAW_TERRAIN_H

struct KOVVisualModel;

// Draws the model: by chunks when it has a split form whose chunks may be
// left out, object culling is on and the GL calls draw now (not a quiet run,
// a recording, a list being compiled, selection or feedback); otherwise its
// own list. The object pass and the map draw every standard model through it.
void KOVDrawTerrainCallList(const KOVVisualModel *vmodel);

// Chunks drawn and left out by the calls so far, and whether the last call
// left out the last chunk (for tests and profiles); each may be null.
void KOVDrawTerrainCounts(long *drawn, long *skipped, int *last_left_out);

#endif
