// In-flight message lines, banner lines and camera title kept in the scene,
// the global text colours, and GL diagnostics.
#include "core/message.h"

#include <GL/gl.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/core.h"
#include "gw/gldispatch.h"
#include "util/strings.h"
#include "world/scene.h"

namespace {

// How long message lines and the camera title stay up after they were set.
constexpr std::int64_t kTextShowMs = 8000;

char *CopyOrNull(const char *text) {
  return text != nullptr ? strdup(text) : nullptr;
}

}  // namespace

// ---- Message lines, banner and camera title --------------------------------

char *KOVMessageAdd(KOVScene *scene, const char *text) {
  if (scene == nullptr || scene->message_lines == nullptr || scene->total_message_lines <= 0)
    return nullptr;
  char **lines = scene->message_lines;
  const int last = scene->total_message_lines - 1;

  // The oldest line scrolls out of the first slot.
  free(lines[0]);
  // Only pointers move: A, B, C becomes B, C, C, and the last slot is then overwritten, not freed,
  // because its old text now belongs to the slot before it. With a single slot the loop does
  // nothing and the freed pointer is replaced directly.
  for (int i = 0; i < last; i++) lines[i] = lines[i + 1];
  lines[last] = CopyOrNull(text);

  // One deadline serves all the lines, so a new message also prolongs the older ones still held.
  // Added at clock 10000, it keeps them up until 18000.
  scene->message_until = static_cast<std::uint64_t>(cur_millitime + kTextShowMs);
  // The scene keeps ownership: the pointer is good only until the line scrolls out or is cleared,
  // and the caller must not free it. It is null when text was null or could not be copied, though
  // the lines have scrolled all the same.
  return lines[last];
}

void KOVMessageClearAll(KOVScene *scene) {
  if (scene == nullptr) return;
  // Only the texts are freed. The array and its slot count stay, so KOVMessageAdd can go on using
  // them.
  for (int i = 0; i < scene->total_message_lines && scene->message_lines != nullptr; i++) {
    free(scene->message_lines[i]);
    scene->message_lines[i] = nullptr;
  }
  scene->message_until = 0;
}

void KOVBannerMessageAppend(KOVScene *scene, const char *text) {
  if (scene == nullptr) return;
  // A null text is the request to empty the banner, not a blank line.
  if (text == nullptr) {
    strlistfree(scene->banner_lines, scene->total_banner_lines);
    scene->banner_lines = nullptr;
    scene->total_banner_lines = 0;
    return;
  }

  // A negative count is taken as 0, so the new array has room for at least one pointer and the
  // index n is valid.
  const int n = scene->total_banner_lines < 0 ? 0 : scene->total_banner_lines;
  auto *lines = static_cast<char **>(
      realloc(scene->banner_lines, sizeof(char *) * static_cast<size_t>(n + 1)));
  // A failed realloc leaves the old block allocated, so its lines can and must still be freed
  // through the scene's pointer.
  if (lines == nullptr) {
    // The banner cannot grow: it is emptied (the old lines freed).
    strlistfree(scene->banner_lines, n);
    scene->banner_lines = nullptr;
    scene->total_banner_lines = 0;
    return;
  }
  lines[n] = strdup(text);
  // realloc may have moved the block, so the scene's old pointer must be replaced before anyone
  // reads the banner again.
  scene->banner_lines = lines;
  scene->total_banner_lines = n + 1;
}

void KOVCameraRefTitleSet(KOVScene *scene, const char *title) {
  if (scene == nullptr) return;
  // The old title goes before the new one is copied, so title must not point into the scene's own
  // camera_title.
  free(scene->camera_title);
  scene->camera_title = nullptr;
  if (title == nullptr) {
    scene->camera_title_until = 0;
    return;
  }
  scene->camera_title = strdup(title);
  // The cast keeps bytes above 127 from reaching toupper as negative values, for which it is
  // undefined. An empty title is left as it is, since its terminator has no upper case.
  if (scene->camera_title != nullptr)
    scene->camera_title[0] =
        static_cast<char>(toupper(static_cast<unsigned char>(scene->camera_title[0])));
  scene->camera_title_until = static_cast<std::uint64_t>(cur_millitime + kTextShowMs);
}

// ---- Text colours ------------------------------------------------------------

void KOVSetGlobalTextColorBrightness(KOVCore *core, float brightness) {
  if (core == nullptr) return;
  const float b = brightness;
  float *msg = core->options.message_color;
  msg[0] = b;
  msg[1] = b;
  msg[2] = b;
  msg[3] = 1.0f;

  // Green up to half brightness, whitening above it.
  float *hud = core->options.hud_color;
  if (b > 0.5f) {
    // Above half, green stays full while red and blue rise together: 0.75 gives 0.5, 1, 0.5 and 1
    // gives white. At exactly 0.5 the other branch gives 0, 1, 0, so the two meet without a jump.
    const float w = (b - 0.5f) * 2.0f;
    hud[0] = w;
    hud[1] = 1.0f;
    hud[2] = w;
  } else {
    hud[0] = 0.0f;
    // Doubling spreads the lower half over the full range of green: 0.25 gives 0.5.
    hud[1] = 2.0f * b;
    hud[2] = 0.0f;
  }
  hud[3] = 1.0f;
}

// ---- GL diagnostics ------------------------------------------------------------

namespace {

struct GLErrorName {
  int code;
  const char *name;
  const char *meaning;
};

constexpr GLErrorName kGLErrors[] = {
    {0x500, "GL_INVALID_ENUM", "Invalid GLenum argument (possibly out of range)"},
    {0x501, "GL_INVALID_VALUE", "Numeric argument out of range"},
    {0x502, "GL_INVALID_OPERATION", "Operation illegal in current state"},
    {0x503, "GL_STACK_OVERFLOW", "Command would cause stack overflow"},
    {0x504, "GL_STACK_UNDERFLOW", "Command would cause a stack underflow"},
    {0x505, "GL_OUT_OF_MEMORY", "Not enough memory left to execute command"},
};
constexpr GLErrorName kGLErrorUnknown = {0, "*UNKNOWN*", "Undefined GL error"};

const char *GLString(GLenum what) {
  return reinterpret_cast<const char *>(gl.GetString(what));
}

char *GLStringCopy(GLenum what) {
  // The text returned by GL belongs to GL, so callers get a heap copy of their own to free, or
  // null when GL gives none.
  return CopyOrNull(GLString(what));
}

}  // namespace

void KOVReportGLError(KOVCore *, int error_code) {
  // This entry stands unless the table holds the code, so an unlisted code is still printed with
  // its number.
  const GLErrorName *e = &kGLErrorUnknown;
  for (const GLErrorName &known : kGLErrors) {
    if (known.code == error_code) e = &known;
  }
  fprintf(stderr, "GL Error code %i: %s: %s\n", error_code, e->name, e->meaning);
}

int KOVParseGLVersionString(const char *version, int *major, int *minor, int *release) {
  // The outputs are zeroed before anything can fail, so the caller never reads unset numbers. Each
  // pointer may be null when that part is not wanted.
  if (major != nullptr) *major = 0;
  if (minor != nullptr) *minor = 0;
  if (release != nullptr) *release = 0;
  if (version == nullptr) return 0;

  // The version number is the first word; vendor text may follow after a
  // blank and may hold dotted numbers of its own ("4.5 (...) Mesa 22.3.6").
  const size_t len = strcspn(version, " \t");
  char *number = strndup(version, len);
  if (number == nullptr) return 0;
  int total = 0;
  char **parts = strchrexp(number, '.', &total);
  free(number);

  int *outs[] = {major, minor, release};
  // Missing parts keep their 0 and parts past the third are ignored: "4.5" gives 4, 5, 0. atoi
  // stops at the first character that is not a digit, so a suffix on a part does no harm.
  for (int i = 0; i < 3 && i < total; i++) {
    if (outs[i] != nullptr) *outs[i] = atoi(parts[i]);
  }
  strlistfree(parts, total);
  // 1 means that the text was processed, not that it held a number: a word without digits leaves
  // zeros.
  return 1;
}

int KOVGetGLVersion(int *major, int *minor, int *release) {
  // Cleared here as well, because the return for a missing version string comes before the parser
  // is reached.
  if (major != nullptr) *major = 0;
  if (minor != nullptr) *minor = 0;
  if (release != nullptr) *release = 0;
  const char *version = GLString(GL_VERSION);
  if (version == nullptr) return 0;
  return KOVParseGLVersionString(version, major, minor, release);
}

char *KOVGetGLVendorName() {
  return GLStringCopy(GL_VENDOR);
}

char *KOVGetGLRendererName() {
  return GLStringCopy(GL_RENDERER);
}

char **KOVGelGLExtensionNames(int *total) {
  if (total != nullptr) *total = 0;
  const char *names = GLString(GL_EXTENSIONS);
  // GL returns null without a current context, and also in a core profile, where this
  // single-string query no longer exists.
  if (names == nullptr) return nullptr;
  // Drivers end the string with a blank, which would split off an empty
  // last name.
  char *trimmed = strdup(names);
  if (trimmed == nullptr) return nullptr;
  // The tail is stripped in place, which is why a copy is needed: GL's own string must not be
  // written to.
  strstriptail(trimmed);
  int n = 0;
  // A string of nothing but blanks is empty by now and yields null with a total of 0.
  char **list = *trimmed != '\0' ? strexp(trimmed, &n) : nullptr;
  free(trimmed);
  if (total != nullptr) *total = n;
  return list;
}
