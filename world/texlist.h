// The global texture list (textures every scene shares) and the sky horizon
// gradient textures.
#ifndef KOV_WORLD_TEXLIST_H
#define KOV_WORLD_TEXLIST_H

struct MOXTexture;

// One entry of the global texture list, read from "textures.ini".
struct KOVTextureListEntry {
  char *name;       // texture name scenes and objects look it up by (owned)
  char *file_name;  // Targa file as the list file gives it (owned)
  double priority;  // residency priority 0..1
};

// Empties the list, then reads the file. 0, or -1.
int KOVTextureListLoadFromFile(const char *path, KOVTextureListEntry ***list, int *total);
// Frees every entry and the array; the array becomes null and the count 0.
void KOVTextureListDeleteAll(KOVTextureListEntry ***list, int *total);
// A one-dimensional gradient of n texels from colour a to colour b (r, g, b
// each) with midpoint coefficient k; null for a missing colour or n <= 0.
MOXTexture *KOVCreateHorizonTexture(const char *name, const float *color_a, const float *color_b,
                                    int n, float k);

#endif
