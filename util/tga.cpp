// Targa image library: uncompressed images of 8, 24 and 32 bits per pixel.
#include "util/tga.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr int kTgaVersionMajor = 1;
constexpr int kTgaVersionMinor = 5;

// Reasons built from a format are cut to these lengths.
constexpr size_t kReasonMax = 255;
constexpr size_t kSizeReasonMax = 1023;

// Name used in reports about images held in memory.
constexpr const char *kDataSourceName = "Tga data";

constexpr const char kFooterSignature[] = "TRUEVISION-XFILE";
constexpr int kFooterSignatureOffset = 8;
constexpr int kFooterSignatureLen = 16;

// Largest width or height a header can hold.
constexpr int kTgaMaxSide = 65535;

// Smallest non-black values of the 16, 15 and 8-bit buffers.
constexpr uint16_t kMinNonBlack16 = 0x0821;
constexpr uint16_t kMinNonBlack15 = 0x0421;
constexpr uint8_t kMinNonBlack8 = 0x49;

// File pixels are read through a buffer of this many bytes (a multiple of 1, 3
// and 4, so it always holds whole pixels).
constexpr size_t kReadChunkBytes = 12 * 16384;

// Ordered dither offsets: [table][row % 2][column % 16].
constexpr int16_t kDitherTable[3][2][16] = {
    {{-16, 4, -1, 11, -14, 6, -3, 9, -15, 5, -2, 10, -13, 7, -4, 8},
     {15, -5, 0, -12, 13, -7, 2, -10, 14, -6, 1, -11, 12, -8, 3, -9}},
    {{11, -15, 7, -3, 8, -14, 4, -2, 10, -16, 6, -4, 9, -13, 5, -1},
     {-12, 14, -8, 2, -9, 13, -5, 1, -11, 15, -7, 3, -10, 12, -6, 0}},
    {{-3, 9, -13, 7, -1, 11, -15, 5, -4, 8, -14, 6, -2, 10, -16, 4},
     {2, -10, 12, -8, 0, -12, 14, -6, 3, -9, 13, -7, 1, -11, 15, -5}}};

uint16_t LE16(const uint8_t *p) {
  return uint16_t(p[0] | (p[1] << 8));
}

// Prints a report whose reason is built from a format, cut to max_len.
void ReportF(const char *filename, int level, size_t max_len, const char *fmt, ...)
    __attribute__((format(printf, 4, 5)));
void ReportF(const char *filename, int level, size_t max_len, const char *fmt, ...) {
  char reason[kSizeReasonMax + 1];
  va_list ap;
  va_start(ap, fmt);
  vsnprintf(reason, std::min(max_len + 1, sizeof(reason)), fmt, ap);
  va_end(ap);
  TgaReportError(filename, reason, level);
}

// Depths the whole-image readers accept in a file.
bool IsReadableFileDepth(int depth) {
  return depth == 8 || depth == 24 || depth == 32;
}
// Depths a header may carry without a warning.
bool IsKnownHeaderDepth(int depth) {
  return depth == 1 || depth == 8 || depth == 16 || depth == 24 || depth == 32;
}

// Buffer depth for a requested destination depth (24 is held as 32); 0 when
// the request is not supported.
int BufferDepthFor(int dest_depth) {
  switch (dest_depth) {
    case 8:
    case 15:
    case 16:
    case 32: return dest_depth;
    case 24: return 32;
    default: return 0;
  }
}

int BufferBytesPerPixel(int buffer_depth) {
  switch (buffer_depth) {
    case 8: return 1;
    case 15:
    case 16: return 2;
    default: return 4;
  }
}

// Colour map bytes per entry of the given bit size.
int ColourMapEntryBytes(int entry_size) {
  switch (entry_size) {
    case 15:
    case 16: return 2;
    case 24: return 3;
    case 32: return 4;
    default: return 1;
  }
}

// Bytes of a width x height x bytes_per_pixel buffer, computed in 64 bits; 0
// for an empty or oversized image.
uint64_t PixelBytes(int64_t width, int64_t height, int64_t bytes_per_pixel) {
  if (width < 1 || height < 1 || bytes_per_pixel < 1) return 0;
  const uint64_t pixels = uint64_t(width) * uint64_t(height);
  if (pixels > TgaMaxBufferBytes / uint64_t(bytes_per_pixel)) return 0;
  return pixels * uint64_t(bytes_per_pixel);
}

// A zeroed buffer of width x height x bytes_per_pixel bytes; null for an empty
// or oversized image or exhausted memory.
uint8_t *AllocPixels(int64_t width, int64_t height, int64_t bytes_per_pixel) {
  const uint64_t bytes = PixelBytes(width, height, bytes_per_pixel);
  return bytes ? static_cast<uint8_t *>(calloc(bytes, 1)) : nullptr;
}

// As AllocPixels, unzeroed: for a caller that writes every byte itself.
uint8_t *AllocPixelsUnset(int64_t width, int64_t height, int64_t bytes_per_pixel) {
  const uint64_t bytes = PixelBytes(width, height, bytes_per_pixel);
  return bytes ? static_cast<uint8_t *>(malloc(bytes)) : nullptr;
}

// Offset of the pixel data in the file.
int64_t PixelDataOffset(const TgaData *td) {
  return TgaHeaderLen + int64_t(td->id_len) + td->cmap_size;
}

void ClearRecord(TgaData *td) {
  memset(td, 0, sizeof(*td));
}

// Takes the header fields from the raw header copy.
void ParseHeader(TgaData *td) {
  const uint8_t *h = td->header_data;
  td->id_len = h[0];
  td->cmap_type = h[1];
  td->img_type = h[2];
  td->cmap_first_entry = int16_t(LE16(h + 3));
  td->cmap_len = LE16(h + 5);
  td->cmap_entry_size = h[7];
  td->x_origin = int16_t(LE16(h + 8));
  td->y_origin = int16_t(LE16(h + 10));
  td->width = LE16(h + 12);
  td->height = LE16(h + 14);
  td->depth = h[16];
  td->img_desc = h[17];
  td->cmap_size =
      (td->cmap_type == 1) ? int64_t(td->cmap_len) * ColourMapEntryBytes(td->cmap_entry_size) : 0;
}

bool IsFooterSignature(const uint8_t *footer) {
  return memcmp(footer + kFooterSignatureOffset, kFooterSignature, kFooterSignatureLen) == 0;
}

// The pixel depth a header stands for: its depth, or 24 for an unknown one.
int PixelDepthOf(int header_depth) {
  return IsKnownHeaderDepth(header_depth) ? header_depth : 24;
}

// Image types whose data is not plain pixels: colour-mapped (1) and
// run-length encoded (9 colour-mapped, 10 true-colour, 11 grey). Read as
// pixels they would give a wrong picture, so they are refused.
bool IsUnsupportedImageType(int img_type) {
  return img_type == 1 || img_type == 9 || img_type == 10 || img_type == 11;
}

// Last steps of reading a header: type, sizes, depth and data size checks.
int FinishHeader(TgaData *td, const char *name) {
  if (IsUnsupportedImageType(td->img_type)) {
    ReportF(name, TgaErrorLevelCritical, kReasonMax,
            "Image type %i (colour-mapped or run-length encoded) is not supported.", td->img_type);
    return TgaBadValue;
  }
  if (td->width < 1) {
    TgaReportError(name, "Width of image is less than 1 pixel.", TgaErrorLevelModerate);
    return TgaBadValue;
  }
  if (td->height < 1) {
    TgaReportError(name, "Height of image is less than 1 pixel.", TgaErrorLevelModerate);
    return TgaBadValue;
  }
  if (!IsKnownHeaderDepth(td->depth))
    TgaReportError(name, "Invalid bit depth.", TgaErrorLevelWarning);
  td->bits_per_pixel = uint8_t(PixelDepthOf(td->depth));

  td->data_size = td->file_size - PixelDataOffset(td);
  const int64_t bpp = std::max(1, td->bits_per_pixel / 8);
  const int64_t need = int64_t(td->width) * td->height * bpp;
  if (td->data_size < need)
    ReportF(name, TgaErrorLevelWarning, kSizeReasonMax,
            "Image data size %ld less than header indicated size %ld.\n", long(td->data_size),
            long(need));
  return TgaSuccess;
}

// ---- pixel conversion -------------------------------------------------------

// Components of one file pixel; grey files give red, green and blue alike.
struct FilePixel {
  uint8_t r, g, b, a;
};

template <int SrcBytes>
inline FilePixel LoadFilePixel(const uint8_t *s) {
  if constexpr (SrcBytes == 1)
    return {s[0], s[0], s[0], 0xFF};
  else if constexpr (SrcBytes == 3)
    return {s[2], s[1], s[0], 0xFF};
  else
    return {s[2], s[1], s[0], s[3]};
}

template <int SrcBytes>
inline void StorePixel32(uint8_t *dst, const uint8_t *s) {
  const FilePixel p = LoadFilePixel<SrcBytes>(s);
  const uint32_t v = (uint32_t(p.a) << 24) | (uint32_t(p.r) << 16) | (uint32_t(p.g) << 8) | p.b;
  memcpy(dst, &v, sizeof(v));
}

template <int SrcBytes>
inline void StorePixel16(uint8_t *dst, const uint8_t *s) {
  const FilePixel p = LoadFilePixel<SrcBytes>(s);
  uint16_t v = uint16_t(((p.r >> 3) << 11) | ((p.g >> 2) << 5) | (p.b >> 3));
  if (v == 0 && (p.r | p.g | p.b) != 0) v = kMinNonBlack16;
  memcpy(dst, &v, sizeof(v));
}

template <int SrcBytes>
inline void StorePixel15(uint8_t *dst, const uint8_t *s) {
  const FilePixel p = LoadFilePixel<SrcBytes>(s);
  uint16_t v = uint16_t(((p.r >> 3) << 10) | ((p.g >> 3) << 5) | (p.b >> 3));
  if (v == 0 && (p.r | p.g | p.b) != 0) v = kMinNonBlack15;
  memcpy(dst, &v, sizeof(v));
}

uint8_t Pack332(uint8_t r, uint8_t g, uint8_t b) {
  const uint8_t v = uint8_t((r & 0xE0) | ((g & 0xE0) >> 3) | (b >> 6));
  return (v == 0 && (r | g | b) != 0) ? kMinNonBlack8 : v;
}

template <int SrcBytes>
inline void StorePixel8(uint8_t *dst, const uint8_t *s, int col, int row) {
  if constexpr (SrcBytes == 1) {
    *dst = Pack332(s[0], s[0], s[0]);  // grey levels are not dithered
  } else {
    // File byte order is blue, green, red; each goes through its table.
    const uint8_t b = TgaDitherRedPixel8(s[0], col, row);
    const uint8_t g = TgaDitherGreenPixel8(s[1], col, row);
    const uint8_t r = TgaDitherBluePixel8(s[2], col, row);
    *dst = Pack332(r, g, b);
  }
}

// Converts count file pixels of one buffer row, starting at column col.
template <int SrcBytes>
void ConvertRowRun(uint8_t *buffer, int buffer_depth, int width, int row, int col,
                   const uint8_t *src, int64_t count) {
  const int dbpp = BufferBytesPerPixel(buffer_depth);
  uint8_t *dst = buffer + (int64_t(row) * width + col) * dbpp;
  switch (buffer_depth) {
    case 32:
      for (int64_t k = 0; k < count; k++, src += SrcBytes, dst += 4)
        StorePixel32<SrcBytes>(dst, src);
      break;
    case 16:
      for (int64_t k = 0; k < count; k++, src += SrcBytes, dst += 2)
        StorePixel16<SrcBytes>(dst, src);
      break;
    case 15:
      for (int64_t k = 0; k < count; k++, src += SrcBytes, dst += 2)
        StorePixel15<SrcBytes>(dst, src);
      break;
    case 8:
      for (int64_t k = 0; k < count; k++, src += SrcBytes, dst++)
        StorePixel8<SrcBytes>(dst, src, col + int(k), row);
      break;
    default: break;
  }
}

// Converts count whole file pixels (file order, starting at pixel first) into
// the record's buffer, placing rows so that the buffer holds the top row first.
void ConvertPixels(TgaData *td, const uint8_t *src, int64_t first, int64_t count) {
  const int w = td->width, h = td->height;
  const int src_bytes = td->depth / 8;
  const bool top_first = (td->img_desc & TgaDescTopFirst) != 0;
  int64_t p = first;
  while (count > 0) {
    const int64_t file_row = p / w;
    const int col = int(p % w);
    const int64_t run = std::min<int64_t>(count, w - col);
    const int row = top_first ? int(file_row) : int(h - 1 - file_row);
    switch (src_bytes) {
      case 1: ConvertRowRun<1>(td->data, td->data_depth, w, row, col, src, run); break;
      case 3: ConvertRowRun<3>(td->data, td->data_depth, w, row, col, src, run); break;
      case 4: ConvertRowRun<4>(td->data, td->data_depth, w, row, col, src, run); break;
      default: return;
    }
    src += run * src_bytes;
    p += run;
    count -= run;
  }
}

// Reads up to count pixels from the stream (positioned at pixel first) in
// chunks, handing each run of whole pixels to sink(bytes, first pixel, count).
// Stops at the end of the file; a trailing partial pixel is handed on only
// with keep_partial, its missing bytes 0. Returns the whole pixels read.
template <typename Sink>
int64_t ReadFilePixels(FILE *fp, int src_bytes, int64_t first, int64_t count, bool keep_partial,
                       Sink sink) {
  const int64_t chunk_pixels = std::min(int64_t(kReadChunkBytes) / src_bytes, count);
  if (chunk_pixels <= 0) return 0;
  // Only the bytes fread filled (and the zeroed rest of a partial pixel) are
  // handed on, so the chunk needs no zeroing.
  std::unique_ptr<uint8_t[]> chunk(new uint8_t[size_t(chunk_pixels * src_bytes)]);
  int64_t done = 0;
  while (done < count) {
    const int64_t want = std::min(count - done, chunk_pixels);
    const size_t got = fread(chunk.get(), 1, size_t(want * src_bytes), fp);
    int64_t whole = int64_t(got) / src_bytes;
    const size_t partial = got % size_t(src_bytes);
    if (keep_partial && partial) {
      memset(chunk.get() + got, 0, size_t(src_bytes) - partial);
      whole++;
    }
    sink(chunk.get(), first + done, whole);
    done += whole;
    if (int64_t(got) < want * src_bytes) break;
  }
  return done;
}

// Reads up to count pixels from the stream (positioned at pixel first) into
// the record's buffer; a trailing partial pixel counts as missing.
int64_t ReadPixelsFromStream(FILE *fp, TgaData *td, int64_t first, int64_t count) {
  return ReadFilePixels(
      fp, td->depth / 8, first, count, false,
      [td](const uint8_t *src, int64_t p, int64_t n) { ConvertPixels(td, src, p, n); });
}

// First steps of reading a file into a buffer of dest_depth: checks the
// requested depth, reads the header, checks the file's depth (8-bit grey only
// with accept_grey), opens the file, makes a zeroed buffer and seeks to the
// pixel data. On success *fp is the open file; on failure it is null.
int BeginFileRead(const char *path, TgaData *td, int dest_depth, bool accept_grey, FILE **fp) {
  *fp = nullptr;
  if (!path || !td) return TgaBadValue;
  const int buffer_depth = BufferDepthFor(dest_depth);
  if (!buffer_depth) {
    ReportF(path, TgaErrorLevelCritical, kReasonMax,
            "Requested destination buffer depth %i is not supported.", dest_depth);
    return TgaBadValue;
  }
  const int status = TgaReadHeaderFromFile(path, td);
  if (status != TgaSuccess) return status;
  if (!IsReadableFileDepth(td->depth) || (td->depth == 8 && !accept_grey)) {
    ReportF(path, TgaErrorLevelCritical, kReasonMax, "Image file depth %i is not supported.",
            td->depth);
    return TgaBadValue;
  }
  FILE *f = fopen(path, "rb");
  if (!f) return TgaNoFile;
  td->data_depth = uint8_t(buffer_depth);
  td->data = AllocPixels(td->width, td->height, BufferBytesPerPixel(buffer_depth));
  if (!td->data) {
    fclose(f);
    return TgaNoBuffers;
  }
  if (fseeko(f, off_t(PixelDataOffset(td)), SEEK_SET) != 0) {
    fclose(f);
    return TgaBadHeader;
  }
  *fp = f;
  return TgaSuccess;
}

// Grey levels to RGBA, black transparent. Whole blocks go through local
// copies of fixed size, a loop the compiler turns into vector shuffles even at
// -O2; the last few pixels one by one.
constexpr int kGreyBlock = 16;

inline void GreyPixelToRGBA(uint8_t g, uint8_t *d) {
  d[0] = g;
  d[1] = g;
  d[2] = g;
  d[3] = g ? 0xFF : 0x00;
}

inline void GreyBlockToRGBA(const uint8_t *src, uint8_t *dst) {
  uint8_t s[kGreyBlock];
  uint8_t d[kGreyBlock * 4];
  memcpy(s, src, sizeof(s));
  for (int i = 0; i < kGreyBlock; i++) GreyPixelToRGBA(s[i], d + 4 * i);
  memcpy(dst, d, sizeof(d));
}

void GreyToRGBA(const uint8_t *s, uint8_t *d, int64_t n) {
  int64_t k = 0;
  for (; k + kGreyBlock <= n; k += kGreyBlock) GreyBlockToRGBA(s + k, d + 4 * k);
  for (; k < n; k++) GreyPixelToRGBA(s[k], d + 4 * k);
}

// Zeroes the RGBA pixels that file pixels first .. first + count - 1 would
// fill, in FileToRGBA's order: those a short file lacks.
void ZeroRGBA(const TgaData &td, uint8_t *rgba, int64_t first, int64_t count) {
  const int w = td.width, h = td.height;
  const bool top_first = (td.img_desc & TgaDescTopFirst) != 0;
  for (int64_t p = first; count > 0;) {
    const int64_t file_row = p / w;
    const int col = int(p % w);
    const int64_t run = std::min<int64_t>(count, w - col);
    const int64_t row = top_first ? file_row : h - 1 - file_row;
    memset(rgba + (row * w + col) * 4, 0, size_t(run) * 4);
    p += run;
    count -= run;
  }
}

// Converts count file pixels (file order, from pixel first) into RGBA bytes,
// top row first: 32-bit files keep their alpha; in 8 and 24-bit files a pure
// black pixel gets alpha 0 and every other pixel 255.
void FileToRGBA(const TgaData &td, uint8_t *rgba, const uint8_t *s, int64_t first, int64_t count) {
  const int w = td.width, h = td.height, sb = td.depth / 8;
  const bool top_first = (td.img_desc & TgaDescTopFirst) != 0;
  int64_t p = first;
  while (count > 0) {
    const int64_t file_row = p / w;
    const int col = int(p % w);
    const int64_t run = std::min<int64_t>(count, w - col);
    const int64_t row = top_first ? file_row : h - 1 - file_row;
    uint8_t *d = rgba + (row * w + col) * 4;
    if (sb == 4) {
      for (int64_t k = 0; k < run; k++, s += 4, d += 4) {
        d[0] = s[2];
        d[1] = s[1];
        d[2] = s[0];
        d[3] = s[3];
      }
    } else if (sb == 3) {
      for (int64_t k = 0; k < run; k++, s += 3, d += 4) {
        d[0] = s[2];
        d[1] = s[1];
        d[2] = s[0];
        d[3] = (s[0] | s[1] | s[2]) ? 0xFF : 0x00;
      }
    } else {
      GreyToRGBA(s, d, run);
      s += run;
    }
    p += run;
    count -= run;
  }
}

// ---- writing ----------------------------------------------------------------

// Components of one buffer pixel as the writer sees them.
struct BufferPixel {
  uint8_t r, g, b, a, grey;
};

BufferPixel LoadBufferPixel(const uint8_t *p, int buffer_depth) {
  BufferPixel o{};
  if (buffer_depth == 8) {
    const uint8_t v = *p;
    o.b = uint8_t((v << 6) & 0xC0);
    o.g = uint8_t((v << 3) & 0xE0);
    o.r = uint8_t(v & 0xE0);
    o.a = 0;
    o.grey = v;
  } else if (buffer_depth == 15 || buffer_depth == 16) {
    uint16_t v;
    memcpy(&v, p, sizeof(v));
    if (buffer_depth == 15) {
      o.r = uint8_t((v >> 7) & 0xF8);
      o.g = uint8_t((v >> 2) & 0xF8);
      o.a = uint8_t((v >> 15) & 1);
    } else {
      o.r = uint8_t((v >> 8) & 0xF8);
      o.g = uint8_t((v >> 3) & 0xFC);
      o.a = 0;
    }
    o.b = uint8_t((v << 3) & 0xF8);
    o.grey = o.r;
  } else {
    uint32_t v;
    memcpy(&v, p, sizeof(v));
    o.r = uint8_t(v >> 16);
    o.g = uint8_t(v >> 8);
    o.b = uint8_t(v);
    o.a = (buffer_depth == 32) ? uint8_t(v >> 24) : 0;
    o.grey = uint8_t((unsigned(o.r) + o.g + o.b) / 3);
  }
  return o;
}

// Bytes per pixel of a buffer the writer accepts; 0 for any other depth.
int WritableBufferBytes(int buffer_depth) {
  switch (buffer_depth) {
    case 8: return 1;
    case 15:
    case 16: return 2;
    case 24:
    case 32: return 4;
    default: return 0;
  }
}

}  // namespace

// ---- reports and dithering --------------------------------------------------

void TgaReportError(const char *filename, const char *reason, int level) {
  const char *line;
  switch (level) {
    case TgaErrorLevelMinor: line = "Targa Library Minor error:\n"; break;
    case TgaErrorLevelModerate: line = "Targa Library Moderate error:\n"; break;
    case TgaErrorLevelCritical: line = "Targa Library Critical error:\n"; break;
    default: line = "Targa Library Warning:\n"; break;
  }
  fputs(line, stderr);
  if (filename) fprintf(stderr, "   Filename: %s\n", filename);
  fprintf(stderr, "   Reason: %s\n", reason ? reason : "");
}

namespace {
uint8_t Dither(int table, int scale, int v, int x, int y) {
  if (v == 0) return 0;
  const int sum = v + scale * kDitherTable[table][y & 1][x & 15];
  return uint8_t(std::clamp(sum, 0, 255));
}
}  // namespace

uint8_t TgaDitherRedPixel8(int v, int x, int y) {
  return Dither(0, 1, v, x, y);
}
uint8_t TgaDitherGreenPixel8(int v, int x, int y) {
  return Dither(1, 1, v, x, y);
}
uint8_t TgaDitherBluePixel8(int v, int x, int y) {
  return Dither(2, 2, v, x, y);
}

// ---- reading files ----------------------------------------------------------

int TgaReadHeaderFromFile(const char *path, TgaData *td) {
  if (!path || !td) return TgaNoBuffers;
  ClearRecord(td);

  struct stat st;
  if (stat(path, &st) != 0) return TgaNoAccess;
  td->file_size = int64_t(st.st_size);
  if (td->file_size < TgaHeaderLen) return TgaBadHeader;
  FILE *fp = fopen(path, "rb");
  if (!fp) return TgaNoFile;

  if (td->file_size >= TgaFooterLen && fseeko(fp, -TgaFooterLen, SEEK_END) == 0) {
    uint8_t footer[TgaFooterLen];
    if (fread(footer, 1, sizeof(footer), fp) == sizeof(footer) && IsFooterSignature(footer))
      td->has_footer = 1;
  }
  rewind(fp);

  td->header_data = static_cast<uint8_t *>(malloc(TgaHeaderLen));
  if (!td->header_data) {
    fclose(fp);
    return TgaNoBuffers;
  }
  if (fread(td->header_data, 1, TgaHeaderLen, fp) != size_t(TgaHeaderLen)) {
    fclose(fp);
    return TgaBadHeader;
  }
  ParseHeader(td);
  if (td->id_len != 0) {
    td->id = static_cast<char *>(calloc(size_t(td->id_len) + 1, 1));
    if (!td->id) {
      fclose(fp);
      return TgaNoBuffers;
    }
    if (fread(td->id, 1, td->id_len, fp) != td->id_len) { /* short id: keep what was read */
    }
  }
  fclose(fp);
  return FinishHeader(td, path);
}

int TgaReadFromFile(const char *path, TgaData *td, int dest_depth) {
  FILE *fp;
  const int status = BeginFileRead(path, td, dest_depth, true, &fp);
  if (status != TgaSuccess) return status;
  ReadPixelsFromStream(fp, td, 0, int64_t(td->width) * td->height);
  fclose(fp);
  return TgaSuccess;
}

uint8_t *TgaReadFromFileFastRGBA(const char *path, int *width, int *height, uint32_t reserved) {
  (void)reserved;
  if (width) *width = 0;
  if (height) *height = 0;
  if (!path) return nullptr;

  TgaData td{};
  if (TgaReadHeaderFromFile(path, &td) != TgaSuccess) {
    TgaDestroyData(&td);
    return nullptr;
  }
  if (!IsReadableFileDepth(td.depth)) {
    ReportF(path, TgaErrorLevelCritical, kReasonMax, "Image file depth %i is not supported.",
            td.depth);
    TgaDestroyData(&td);
    return nullptr;
  }
  // Every pixel is written below: by the file, or as zero where a short file
  // lacks it. So the buffer is not zeroed first, which would write it twice.
  const int64_t pixels = int64_t(td.width) * td.height;
  uint8_t *rgba = AllocPixelsUnset(td.width, td.height, 4);
  int64_t got = 0;
  if (rgba) {
    FILE *fp = fopen(path, "rb");
    if (fp) {
      if (fseeko(fp, off_t(PixelDataOffset(&td)), SEEK_SET) == 0)
        got = ReadFilePixels(fp, td.depth / 8, 0, pixels, true,
                             [&td, rgba](const uint8_t *src, int64_t p, int64_t n) {
                               FileToRGBA(td, rgba, src, p, n);
                             });
      fclose(fp);
    }
  }
  if (got > 0) {
    ZeroRGBA(td, rgba, got, pixels - got);
    if (width) *width = td.width;
    if (height) *height = td.height;
  } else {
    free(rgba);
    rgba = nullptr;
  }
  TgaDestroyData(&td);
  return rgba;
}

// ---- reading memory ---------------------------------------------------------

int TgaReadHeaderFromData(const void *data, TgaData *td, size_t size) {
  if (!data || !td) return TgaNoBuffers;
  ClearRecord(td);
  const bool sized = (size != TgaSizeUnknown);
  if (sized && size < size_t(TgaHeaderLen)) return TgaBadHeader;
  const uint8_t *bytes = static_cast<const uint8_t *>(data);

  td->header_data = static_cast<uint8_t *>(malloc(TgaHeaderLen));
  if (!td->header_data) return TgaNoBuffers;
  memcpy(td->header_data, bytes, TgaHeaderLen);
  ParseHeader(td);
  if (td->id_len != 0) {
    td->id = static_cast<char *>(calloc(size_t(td->id_len) + 1, 1));
    if (!td->id) return TgaNoBuffers;
    size_t n = td->id_len;
    if (sized) n = std::min(n, size - size_t(TgaHeaderLen));
    memcpy(td->id, bytes + TgaHeaderLen, n);
  }
  if (sized) {
    td->file_size = int64_t(size);
    if (size >= size_t(TgaFooterLen) && IsFooterSignature(bytes + size - TgaFooterLen))
      td->has_footer = 1;
  } else {
    const int64_t bpp = std::max(1, PixelDepthOf(td->depth) / 8);
    td->file_size = PixelDataOffset(td) + int64_t(td->width) * td->height * bpp;
  }
  return FinishHeader(td, kDataSourceName);
}

int TgaReadFromData(const void *data, TgaData *td, int dest_depth, size_t size) {
  if (!data || !td) return TgaNoBuffers;
  const int buffer_depth = BufferDepthFor(dest_depth);
  if (!buffer_depth) {
    ReportF(kDataSourceName, TgaErrorLevelCritical, kReasonMax,
            "Requested destination buffer bit depth %i not supported.", dest_depth);
    return TgaBadValue;
  }
  const int status = TgaReadHeaderFromData(data, td, size);
  if (status != TgaSuccess) return status;
  if (td->depth != 24 && td->depth != 32) {
    ReportF(kDataSourceName, TgaErrorLevelCritical, kReasonMax,
            "Requested source file bit depth %i not supported.", td->depth);
    return TgaBadValue;
  }
  td->data_depth = uint8_t(buffer_depth);
  td->data = AllocPixels(td->width, td->height, BufferBytesPerPixel(buffer_depth));
  if (!td->data) return TgaNoBuffers;

  const int src_bytes = td->depth / 8;
  const int64_t pixels = int64_t(td->width) * td->height;
  const int64_t offset = PixelDataOffset(td);
  int64_t present = pixels;
  if (size != TgaSizeUnknown)
    present = std::min(pixels, std::max<int64_t>(0, int64_t(size) - offset) / src_bytes);
  ConvertPixels(td, static_cast<const uint8_t *>(data) + offset, 0, present);
  return TgaSuccess;
}

// ---- segment reading --------------------------------------------------------

int TgaStartReadPartialFromFile(const char *path, TgaData *td, int dest_depth) {
  if (!path || !td) return TgaBadValue;
  const int status = BeginFileRead(path, td, dest_depth, false, &td->fp);
  if (status != TgaSuccess) return status;
  td->cur_load_pixel = 0;
  return TgaSuccess;
}

int TgaReadPartialFromFile(TgaData *td, int dest_depth, int pixels) {
  if (!td || !td->data || !td->fp) return TgaNoBuffers;
  const int buffer_depth = BufferDepthFor(dest_depth);
  if (!buffer_depth || buffer_depth != td->data_depth || !IsReadableFileDepth(td->depth))
    return TgaBadValue;
  const int64_t total = int64_t(td->width) * td->height;
  const int64_t pos = td->cur_load_pixel;
  if (pos < 0 || pos >= total) return TgaSuccess;

  int64_t count = std::max<int64_t>(pixels, 2 * int64_t(td->width));
  count = std::min(count, total - pos);
  const int64_t src_bytes = td->depth / 8;
  if (fseeko(td->fp, off_t(PixelDataOffset(td) + pos * src_bytes), SEEK_SET) != 0)
    return TgaBadValue;
  ReadPixelsFromStream(td->fp, td, pos, count);
  // Pixels past the end of the file stay 0; the position moves on regardless.
  td->cur_load_pixel = int32_t(pos + count);
  return TgaSuccess;
}

// ---- the rest ---------------------------------------------------------------

int TgaTestFile(const char *path) {
  TgaData td{};
  const int status = TgaReadHeaderFromFile(path, &td);
  TgaDestroyData(&td);
  return status;
}

int TgaQueryVersion(int *major, int *minor) {
  if (major) *major = kTgaVersionMajor;
  if (minor) *minor = kTgaVersionMinor;
  return 0;
}

void TgaDestroyData(TgaData *td) {
  if (!td) return;
  if (td->fp) fclose(td->fp);
  free(td->header_data);
  free(td->data);
  free(td->id);
  ClearRecord(td);
  td->cur_load_pixel = -1;
}

int TgaWriteToFile(const char *path, TgaData *td, int file_depth) {
  if (!path || !*path || !td || !td->data) return TgaBadValue;
  if (file_depth != 8 && file_depth != 24 && file_depth != 32) return TgaBadValue;
  // A header holds 16-bit sizes; a buffer format we cannot read would give a
  // file whose header promises pixels it does not have.
  if (td->width < 1 || td->width > kTgaMaxSide || td->height < 1 || td->height > kTgaMaxSide)
    return TgaBadValue;
  const int src_bytes = WritableBufferBytes(td->data_depth);
  if (!src_bytes) return TgaBadValue;

  FILE *fp = fopen(path, "wb");
  if (!fp) return TgaNoFile;

  const size_t id_len = td->id ? std::min<size_t>(strlen(td->id), 255) : 0;
  td->id_len = uint8_t(id_len);
  uint8_t header[TgaHeaderLen] = {};
  header[0] = uint8_t(id_len);
  header[2] = 2;
  header[12] = uint8_t(td->width & 0xFF);
  header[13] = uint8_t(td->width >> 8);
  header[14] = uint8_t(td->height & 0xFF);
  header[15] = uint8_t(td->height >> 8);
  header[16] = uint8_t(file_depth);
  header[17] = TgaDescTopFirst;
  bool ok = fwrite(header, 1, sizeof(header), fp) == sizeof(header);
  if (ok && id_len) ok = fwrite(td->id, 1, id_len, fp) == id_len;

  const int out_bytes = file_depth / 8;
  std::vector<uint8_t> row(size_t(td->width) * out_bytes);
  const uint8_t *src = td->data;
  for (int y = 0; ok && y < td->height; y++) {
    uint8_t *d = row.data();
    for (int x = 0; x < td->width; x++, src += src_bytes, d += out_bytes) {
      const BufferPixel p = LoadBufferPixel(src, td->data_depth);
      if (file_depth == 8) {
        d[0] = p.grey;
      } else {
        d[0] = p.b;
        d[1] = p.g;
        d[2] = p.r;
        if (file_depth == 32) d[3] = p.a;
      }
    }
    ok = fwrite(row.data(), 1, row.size(), fp) == row.size();
  }
  if (fclose(fp) != 0) ok = false;
  return ok ? TgaSuccess : TgaWriteError;
}
