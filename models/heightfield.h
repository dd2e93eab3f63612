// Heightfields: terrain from a Targa image. Every pixel is one grid point whose
// height is its blue channel scaled from 0..255 to 0..z length, laid over a
// rectangle of x length by y length metres centred on the heightfield's
// position. Row 0 is the top row of the image (the north edge), column 0 the
// west edge.
#ifndef KOV_MODELS_HEIGHTFIELD_H
#define KOV_MODELS_HEIGHTFIELD_H

#include <cstdint>

// Flag bits of MOXHFOptions: a field counts only when its bit is set.
constexpr uint32_t MOXHFOptFlagWinding = 0x1;
constexpr uint32_t MOXHFOptFlagSetNormal = 0x2;
constexpr uint32_t MOXHFOptFlagSetTexCoord = 0x4;
constexpr uint32_t MOXHFOptFlagTexOffset = 0x8;
constexpr uint32_t MOXHFOptFlagTexSpan = 0x10;

// Caller-owned drawing options.
struct MOXHFOptions {
  uint32_t flags;
  int32_t winding;       // 1 (default): one winding; other: the reverse
  int32_t set_normal;    // non-zero (default): a normal per triangle
  int32_t set_texcoord;  // non-zero (default): texture coordinates
  double tex_offset_x;   // default 0
  double tex_offset_y;   // default 0
  double tex_span_x;     // distance of one texture repeat; default x length
  double tex_span_y;     // default y length
};

// Loads the heightfield image at path. Outputs (each may be null) are cleared
// first: grid width and height, grid spacing dx and dy (set only when
// drawing), and the height array (w x h doubles, row-major in image order,
// malloc'ed, the caller frees it with free()). With draw non-zero the terrain
// is drawn as one GL_TRIANGLES group in the current GL frame. options may be
// null (defaults). 0 success; -1 missing path or file, a directory or an
// unreadable image; -3 a length or texture span that is not positive.
int MOXHFLoadFromFile(const char *path, double x_length, double y_length, double z_length,
                      int *width_rtn, int *height_rtn, double *dx_rtn, double *dy_rtn,
                      double **heights_rtn, int draw, const MOXHFOptions *options);

// Draws the same triangles as MOXHFLoadFromFile in chunks: the grid's rows
// and columns are each cut into chunks_per_side bands, and every non-empty
// chunk (row bands outer, column bands inner) is drawn as its own
// GL_TRIANGLES group with its cells in the loader's order, between
// chunk(ctx, index, 1) and chunk(ctx, index, 0). Returns as the loader, and -1
// for an empty image or fewer than one chunk per side.
int MOXHFDrawChunks(const char *path, double x_length, double y_length, double z_length,
                    const MOXHFOptions *options, int chunks_per_side,
                    void (*chunk)(void *ctx, int index, int begin), void *ctx);

// Ground height (metres) under world point x, y of a heightfield placed at
// hf_x, hf_y, hf_z and turned by hf_heading (radians): 0 outside the grid or
// for bad sizes, hf_z without a height array, else the height interpolated
// over the cell's drawn triangles plus hf_z. z_length is not read.
double MOXHFGetHeightFromWorldPosition(double x, double y, double hf_x, double hf_y, double hf_z,
                                       double hf_heading, double x_length, double y_length,
                                       double z_length, int width, int height,
                                       const double *heights);

// Emits (glNormal3f) the unit normal (a, b, 0) x (0, d, -c) of one triangle;
// nothing for a zero-length normal.
void MOXHFNormalByCrossGridVectors(float a, float b, float c, float d);

#endif
