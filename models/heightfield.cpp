// Heightfields: terrain from the blue channel of a Targa image.
#include "models/heightfield.h"

#include <GL/gl.h>
#include <sys/stat.h>

#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "gw/gldispatch.h"
#include "util/tga.h"

namespace {

// Largest value of an 8-bit channel.
constexpr double CHANNEL_MAX = 255.0;

// Drawing options with every default filled in (single precision, as drawn).
struct DrawOptions {
  // 1 sends each triangle counter-clockwise as seen from above; another value swaps its last two
  // vertices.
  int winding;
  bool normals;
  bool texcoords;
  float offset_x, offset_y;
  float span_x, span_y;
};

// Takes a field of o only when its flag bit is set, so callers may leave the others unfilled. The
// spans are rounded to float here, before LoadImage tests them: a span of 1e-50 becomes 0 and is
// refused there.
DrawOptions ResolveOptions(const MOXHFOptions *o, double x_length, double y_length) {
  DrawOptions d{1, true, true, 0.0f, 0.0f, float(x_length), float(y_length)};
  if (!o) return d;
  if (o->flags & MOXHFOptFlagWinding) d.winding = o->winding;
  if (o->flags & MOXHFOptFlagSetNormal) d.normals = o->set_normal != 0;
  if (o->flags & MOXHFOptFlagSetTexCoord) d.texcoords = o->set_texcoord != 0;
  if (o->flags & MOXHFOptFlagTexOffset) {
    d.offset_x = float(o->tex_offset_x);
    d.offset_y = float(o->tex_offset_y);
  }
  if (o->flags & MOXHFOptFlagTexSpan) {
    d.span_x = float(o->tex_span_x);
    d.span_y = float(o->tex_span_y);
  }
  return d;
}

// Blue channel of a host-order 0xAARRGGBB pixel.
unsigned BlueOf(const uint8_t *px, size_t index) {
  uint32_t v;
  memcpy(&v, px + index * 4, sizeof(v));
  return v & 0xFFu;
}

// Corner heights of cell (i, j), the last row and column continued flat from
// the edge points. at(i, j) gives the height of point (i, j).
template <typename T, typename At>
void CellCorners(int i, int j, int w, int h, At at, T *h00, T *h01, T *h10, T *h11) {
  // w by h points are drawn as w by h cells, so the last row and column lack their outer points.
  // h11 is filled last because it may reuse h01 or h10. In the last column h01 = h00 and h11 =
  // h10: flat along the row, yet still sloping from row to row.
  const bool last_col = (j + 1 >= w), last_row = (i + 1 >= h);
  *h00 = at(i, j);
  *h01 = last_col ? *h00 : at(i, j + 1);
  *h10 = last_row ? *h00 : at(i + 1, j);
  if (last_col && last_row)
    *h11 = *h00;
  else if (last_col)
    *h11 = *h10;
  else if (last_row)
    *h11 = *h01;
  else
    *h11 = at(i + 1, j + 1);
}

// The geometry of the drawing, in single precision.
struct Grid {
  float dx, dy;
  float half_x, half_y;
};

// Columns run along +x and rows along +z with the height as y, shifted by half the lengths to
// centre the grid on the origin. The texture coordinate goes first because glVertex takes the
// current one with it. With dx 25 and span 100, column 4 gets s = 1 before the offset.
void EmitVertex(const Grid &g, const DrawOptions &o, int row, int col, float height) {
  if (o.texcoords)
    gl.TexCoord2f((float(col) * g.dx) / o.span_x - o.offset_x,
                  (float(row) * g.dy) / o.span_y + o.offset_y);
  gl.Vertex3f(float(col) * g.dx - g.half_x, height, float(row) * g.dy - g.half_y);
}

// Draws the cells of rows row0..row1-1 and columns col0..col1-1, row by row,
// each as two triangles split along the diagonal P00-P11.
void DrawCells(const uint8_t *px, int w, int h, float z_length, const Grid &g, const DrawOptions &o,
               int row0, int row1, int col0, int col1) {
  auto at = [&](int i, int j) {
    return float(BlueOf(px, size_t(i) * size_t(w) + size_t(j))) / float(CHANNEL_MAX) * z_length;
  };
  gl.Begin(GL_TRIANGLES);
  for (int i = row0; i < row1; i++) {
    for (int j = col0; j < col1; j++) {
      float h00, h01, h10, h11;
      // The lookup gets the whole image's w and h, not the range being drawn, so only the image's
      // edge is continued flat and neighbouring ranges meet without a step.
      CellCorners(i, j, w, h, at, &h00, &h01, &h10, &h11);
      // The triangle with P01, then the one with P10, in the chosen winding.
      if (o.normals) MOXHFNormalByCrossGridVectors(g.dx, h01 - h00, g.dy, h01 - h11);
      EmitVertex(g, o, i, j, h00);
      if (o.winding == 1) {
        EmitVertex(g, o, i + 1, j + 1, h11);
        EmitVertex(g, o, i, j + 1, h01);
      } else {
        EmitVertex(g, o, i, j + 1, h01);
        EmitVertex(g, o, i + 1, j + 1, h11);
      }
      // Edges P10 to P11 and P10 to P00. As with the first triangle, the y part is dx * dy, so the
      // normal points up in either winding.
      if (o.normals) MOXHFNormalByCrossGridVectors(g.dx, h11 - h10, g.dy, h00 - h10);
      EmitVertex(g, o, i, j, h00);
      if (o.winding == 1) {
        EmitVertex(g, o, i + 1, j, h10);
        EmitVertex(g, o, i + 1, j + 1, h11);
      } else {
        EmitVertex(g, o, i + 1, j + 1, h11);
        EmitVertex(g, o, i + 1, j, h10);
      }
    }
  }
  gl.End();
}

// Reads the image and checks the sizes as the loader does; the pixels are in
// td (the caller destroys it) on success.
int LoadImage(const char *path, double x_length, double y_length, double z_length,
              const DrawOptions &opt, TgaData *td) {
  // The lengths are tested before the file, so a bad length gives -3 even when the path does not
  // exist.
  if (!path) return -1;
  if (!(x_length > 0.0) || !(y_length > 0.0) || !(z_length > 0.0)) {
    fprintf(stderr, "MOXHFLoadFromFile(): Error: Heightfield span is not positive.\n");
    return -3;
  }
  if (!(opt.span_x > 0.0f) || !(opt.span_y > 0.0f)) {
    fprintf(stderr, "MOXHFLoadFromFile(): Error: Heightfield texture span is not positive.\n");
    return -3;
  }
  struct stat st;
  if (stat(path, &st) != 0) {
    fprintf(stderr, "%s: No such file.\n", path);
    return -1;
  }
  if (S_ISDIR(st.st_mode)) {
    fprintf(stderr, "%s: Is a directory.\n", path);
    return -1;
  }
  // BlueOf steps four bytes per pixel, hence the 32-bit request. On failure td is destroyed here,
  // so callers must destroy it only after a 0 return.
  if (TgaReadFromFile(path, td, 32) != TgaSuccess) {
    TgaDestroyData(td);
    return -1;
  }
  return 0;
}

// The height array of w x h points, or null (with the message) when the point
// count overflows or memory is exhausted.
double *MakeHeights(const char *path, const uint8_t *px, int w, int h, double z_length) {
  const size_t points = size_t(w) * size_t(h);
  double *heights = nullptr;
  // The division tests the byte count before it is multiplied out; a count too large skips malloc
  // and takes the same null path as exhausted memory.
  if (points <= SIZE_MAX / sizeof(double))
    heights = static_cast<double *>(malloc(points * sizeof(double)));
  if (!heights) {
    fprintf(stderr,
            "MOXHFLoadFromFile(): Cannot allocate memory to load `%s' which has %zu "
            "heightfield points.\n",
            path, points);
    return nullptr;
  }
  for (size_t k = 0; k < points; k++) heights[k] = double(BlueOf(px, k)) / CHANNEL_MAX * z_length;
  return heights;
}

}  // namespace

void MOXHFNormalByCrossGridVectors(float a, float b, float c, float d) {
  // The cross product is (-b*c, a*c, a*d). Flat ground with a = c = 25 and b = d = 0 gives (0,
  // 625, 0), sent as (0, 1, 0).
  const float x = -b * c, y = a * c, z = a * d;
  const float len = hypotf(hypotf(x, y), z);
  if (len > 0.0f) gl.Normal3f(x / len, y / len, z / len);
}

int MOXHFLoadFromFile(const char *path, double x_length, double y_length, double z_length,
                      int *width_rtn, int *height_rtn, double *dx_rtn, double *dy_rtn,
                      double **heights_rtn, int draw, const MOXHFOptions *options) {
  if (width_rtn) *width_rtn = 0;
  if (height_rtn) *height_rtn = 0;
  if (heights_rtn) *heights_rtn = nullptr;
  if (dx_rtn) *dx_rtn = 0.0;
  if (dy_rtn) *dy_rtn = 0.0;

  const DrawOptions opt = ResolveOptions(options, x_length, y_length);
  TgaData td{};
  const int status = LoadImage(path, x_length, y_length, z_length, opt, &td);
  if (status != 0) return status;
  const int w = td.width, h = td.height;
  // A single column or row only draws a warning: CellCorners then treats every cell as an edge
  // cell and continues it flat.
  if (w < 2) fprintf(stderr, "%s: Warning: Heightfield image size is too small in width.\n", path);
  if (h < 2) fprintf(stderr, "%s: Warning: Heightfield image size is too small in height.\n", path);
  if (width_rtn) *width_rtn = w;
  if (height_rtn) *height_rtn = h;
  if (!td.data) {
    TgaDestroyData(&td);
    return -1;
  }
  if (w < 1 || h < 1) {
    TgaDestroyData(&td);
    return 0;
  }

  // A failed allocation leaves the pointer null while the function still returns 0 and can still
  // draw, so callers test the pointer itself.
  if (heights_rtn) *heights_rtn = MakeHeights(path, td.data, w, h, z_length);

  if (draw) {
    const double dx = x_length / w, dy = y_length / h;
    if (dx_rtn) *dx_rtn = dx;
    if (dy_rtn) *dy_rtn = dy;
    const Grid g{float(dx), float(dy), float(x_length) / 2.0f, float(y_length) / 2.0f};
    DrawCells(td.data, w, h, float(z_length), g, opt, 0, h, 0, w);
  }
  TgaDestroyData(&td);
  return 0;
}

int MOXHFDrawChunks(const char *path, double x_length, double y_length, double z_length,
                    const MOXHFOptions *options, int chunks_per_side,
                    void (*chunk)(void *ctx, int index, int begin), void *ctx) {
  const DrawOptions opt = ResolveOptions(options, x_length, y_length);
  TgaData td{};
  const int status = LoadImage(path, x_length, y_length, z_length, opt, &td);
  if (status != 0) return status;
  const int w = td.width, h = td.height;
  if (!td.data || w < 1 || h < 1 || chunks_per_side < 1) {
    TgaDestroyData(&td);
    return -1;
  }
  const double dx = x_length / w, dy = y_length / h;
  const Grid g{float(dx), float(dy), float(x_length) / 2.0f, float(y_length) / 2.0f};
  const int n = chunks_per_side;
  int index = 0;
  for (int a = 0; a < n; a++) {
    // Multiplying before dividing makes the bands adjoin and cover the grid: 10 rows in 4 bands
    // give 0-2, 2-5, 5-7 and 7-10. The 64-bit product keeps h * a from overflowing int.
    const int row0 = int(int64_t(h) * a / n), row1 = int(int64_t(h) * (a + 1) / n);
    for (int b = 0; b < n; b++) {
      const int col0 = int(int64_t(w) * b / n), col1 = int(int64_t(w) * (b + 1) / n);
      // More bands than rows leave some empty: 2 rows in 4 bands give 0-0, 0-1, 1-1, 1-2. Those
      // get no callback and use up no index, so the indices stay consecutive.
      if (row0 == row1 || col0 == col1) continue;
      if (chunk) chunk(ctx, index, 1);
      DrawCells(td.data, w, h, float(z_length), g, opt, row0, row1, col0, col1);
      if (chunk) chunk(ctx, index, 0);
      index++;
    }
  }
  TgaDestroyData(&td);
  return 0;
}

double MOXHFGetHeightFromWorldPosition(double x, double y, double hf_x, double hf_y, double hf_z,
                                       double hf_heading, double x_length, double y_length,
                                       double z_length, int width, int height,
                                       const double *heights) {
  (void)z_length;
  if (!(x_length > 0.0) || !(y_length > 0.0) || width <= 0 || height <= 0) return 0.0;
  const double dx = x_length / width, dy = y_length / height;
  if (!(dx > 0.0) || !(dy > 0.0)) return 0.0;

  // Undo the placement: translate to the position, turn by the heading.
  const double c = cos(hf_heading), s = sin(-hf_heading);
  // ey grows southwards, as the image rows do. Heading 0, lengths 100 on a 4 by 4 grid and a point
  // 10 east and 10 north of the centre give u = 60 and v = 40, so column 2 and row 1.
  const double ex = x - hf_x, ey = hf_y - y;
  const double u = ex * c - ey * s + x_length / 2.0;
  const double v = ex * s + ey * c + y_length / 2.0;

  // Truncation toward zero, range-checked before converting to int.
  const double col_d = trunc(u / dx), row_d = trunc(v / dy);
  if (!(col_d >= 0.0 && col_d <= double(width - 1))) return 0.0;
  if (!(row_d >= 0.0 && row_d <= double(height - 1))) return 0.0;
  if (!heights) return hf_z;
  const int col = int(col_d), row = int(row_d);

  // Position inside the cell; the point above has fx = 0.4 and fy = 0.6.
  const double fx = (u - col * dx) / dx, fy = (v - row * dy) / dy;
  auto at = [&](int i, int j) { return heights[size_t(i) * size_t(width) + size_t(j)]; };
  double h00, h01, h10, h11;
  CellCorners(row, col, width, height, at, &h00, &h01, &h10, &h11);
  // fx <= fy is the triangle with P10, otherwise the one with P01, matching the diagonal DrawCells
  // splits along. On the diagonal both formulas reduce to h00 + fx * (h11 - h00), so the ground
  // has no step there.
  const double ground = (fx <= fy) ? h10 + fx * (h11 - h10) + (1.0 - fy) * (h00 - h10)
                                   : h01 + (1.0 - fx) * (h00 - h01) + fy * (h11 - h01);
  return ground + hf_z;
}
