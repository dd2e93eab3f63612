// Targa image library: reads uncompressed Targa images of 8 (grey), 24 and 32
// bits per pixel in either row order and writes type 2 images, top row first.
//
// Pixel buffers always hold the top row first, rows of width pixels without
// padding. Buffer formats by depth:
//   32: one 32-bit value 0xAARRGGBB in host byte order per pixel
//   16: one 16-bit value, red 15..11, green 10..5, blue 4..0
//   15: one 16-bit value, red 14..10, green 9..5, blue 4..0
//    8: one byte, red 7..5, green 4..2, blue 1..0 (ordered dithering)
// In the 16, 15 and 8-bit buffers 0 means pure black only.
//
// Buffers handed out by the library (TgaData.data, the result of
// TgaReadFromFileFastRGBA) are malloc'ed; whoever takes one frees it with free().
// Problems are reported on standard error by the library itself.
#ifndef KOV_UTIL_TGA_H
#define KOV_UTIL_TGA_H

#include <cstddef>
#include <cstdint>
#include <cstdio>

// Result codes of the readers and the writer.
enum TgaResult {
  TgaSuccess = 0,
  TgaNoBuffers = 1,   // missing argument or memory exhausted
  TgaBadHeader = 2,   // file shorter than a header, or a failed seek
  TgaBadValue = 3,    // unsupported depth, zero width/height, bad argument
  TgaNoAccess = 4,    // the file's size cannot be read
  TgaNoFile = 5,      // the file cannot be opened or created
  TgaWriteError = -1  // the writer could not write or close the file
};

// Report levels of TgaReportError.
enum TgaErrorLevel {
  TgaErrorLevelWarning = 0,
  TgaErrorLevelMinor = 1,
  TgaErrorLevelModerate = 2,
  TgaErrorLevelCritical = 3
};

// Size of the file header in bytes.
constexpr int TgaHeaderLen = 18;
// Size of the optional footer at the end of the file.
constexpr int TgaFooterLen = 26;
// Image descriptor bit: the first row in the file is the top row.
constexpr int TgaDescTopFirst = 0x20;
// The largest pixel buffer (in bytes) the readers will allocate; a bigger
// image is refused as memory exhaustion.
constexpr uint64_t TgaMaxBufferBytes = uint64_t(1) << 30;

// One image. Declare it zeroed; the readers clear and fill it; TgaDestroyData
// releases what it holds. A caller may take over data (set it to null) first.
struct TgaData {
  int32_t has_footer;        // 1 when the "TRUEVISION-XFILE" footer was found
  FILE *fp;                  // kept open between segment reads, else null
  uint8_t id_len;            // header byte 0; the writer stores what it wrote
  int32_t cmap_type;         // header byte 1
  int32_t img_type;          // header byte 2
  int16_t cmap_first_entry;  // header
  uint16_t cmap_len;         // header: colour map entries
  uint8_t cmap_entry_size;   // header: bits per colour map entry
  int32_t x_origin;          // header, sign-extended
  int32_t y_origin;          // header, sign-extended
  int32_t width;             // pixels
  int32_t height;            // pixels
  int32_t depth;             // header byte 16 as read
  int32_t img_desc;          // header byte 17
  int64_t file_size;         // bytes
  int64_t cmap_size;         // colour map bytes
  int64_t data_size;         // pixel bytes present in the file
  uint8_t bits_per_pixel;    // depth, or 24 when depth is not 1, 8, 16, 24, 32
  int32_t cur_load_pixel;    // next pixel of segment reading; -1 after destroy
  uint8_t *header_data;      // copy of the raw header (TgaHeaderLen bytes)
  uint8_t *data;             // pixel buffer
  uint8_t data_depth;        // buffer format: 8, 15, 16 or 32 (writer: also 24)
  char *id;                  // id text, terminated
};

// Reads the header and id of a file into the (cleared) record; the file is
// closed again. Result code.
int TgaReadHeaderFromFile(const char *path, TgaData *td);
// Reads a whole image into a new buffer of dest_depth (8, 15, 16, 24 or 32; 24
// is taken as 32). Files of 8, 24 and 32 bits only. Result code.
int TgaReadFromFile(const char *path, TgaData *td, int dest_depth);
// Reads a whole image as RGBA bytes (red, green, blue, alpha; top row first).
// width and height may be null. reserved is not read (pass 0). Returns a
// malloc'ed buffer, or null on any failure.
uint8_t *TgaReadFromFileFastRGBA(const char *path, int *width, int *height, uint32_t reserved);
// Writes the record's buffer (data_depth 8, 15, 16, 24 or 32) as a type 2
// file of file_depth 8, 24 or 32 bits, top row first. 0 written; 3 bad
// argument; 5 the file cannot be created; -1 a write or the close failed.
int TgaWriteToFile(const char *path, TgaData *td, int file_depth);
// Closes the open file and frees everything the record holds, clears it and
// sets cur_load_pixel to -1. Null is ignored.
void TgaDestroyData(TgaData *td);
// Prints a report: level line, "   Filename: ..." when filename is given,
// "   Reason: ...".
void TgaReportError(const char *filename, const char *reason, int level);

// Ordered dithering of one component value v (0..255) at column x, row y of
// the output buffer. 0 stays 0; the result is clamped to 0..255.
uint8_t TgaDitherRedPixel8(int v, int x, int y);
uint8_t TgaDitherGreenPixel8(int v, int x, int y);
uint8_t TgaDitherBluePixel8(int v, int x, int y);

// Images held in memory (a whole Targa file: header, id, colour map, pixels).
// size is the number of bytes available at data; TgaSizeUnknown trusts the
// memory to hold everything the header describes. Reports name "Tga data".
constexpr size_t TgaSizeUnknown = SIZE_MAX;
int TgaReadHeaderFromData(const void *data, TgaData *td, size_t size = TgaSizeUnknown);
// 24 and 32-bit images only. Result code (1 for a missing argument).
int TgaReadFromData(const void *data, TgaData *td, int dest_depth, size_t size = TgaSizeUnknown);

// Segment reading of 24 and 32-bit files: the start reads the header, keeps
// the file open in the record and makes a zeroed buffer for the whole image;
// each further call reads the next run of pixels (at least two rows' worth).
int TgaStartReadPartialFromFile(const char *path, TgaData *td, int dest_depth);
int TgaReadPartialFromFile(TgaData *td, int dest_depth, int pixels);

// The result code of reading the header (0 for a readable Targa file).
int TgaTestFile(const char *path);
// Library version 1.5; either pointer may be null. Returns 0.
int TgaQueryVersion(int *major, int *minor);

#endif
