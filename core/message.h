// In-flight message lines, banner lines and camera title kept in the scene,
// the global text colours, and GL diagnostics.
#ifndef KOV_CORE_MESSAGE_H
#define KOV_CORE_MESSAGE_H

struct KOVCore;
struct KOVScene;

// Scrolls the message lines up and stores a copy of the text (may be null)
// last; returns the copy.
char *KOVMessageAdd(KOVScene *scene, const char *text);
void KOVMessageClearAll(KOVScene *scene);
// Appends a copy of the text to the banner; null clears the banner.
void KOVBannerMessageAppend(KOVScene *scene, const char *text);
void KOVCameraRefTitleSet(KOVScene *scene, const char *title);
void KOVSetGlobalTextColorBrightness(KOVCore *core, float brightness);

// Prints "GL Error code <n>: <name>: <meaning>" on standard error.
void KOVReportGLError(KOVCore *core, int error_code);
// Reads the major, minor and release numbers (each may be null; 0 when
// absent) from the first word of a GL version string such as "1.4.1 Vendor"
// or "4.5 (Compatibility Profile) Mesa 22.3.6". 1, or 0 for a null string.
int KOVParseGLVersionString(const char *version, int *major, int *minor, int *release);
// The following need a current GL context.
// The current context's GL version; 1 when it could be read, else 0.
int KOVGetGLVersion(int *major, int *minor, int *release);
// Heap copies of the GL vendor and renderer strings, or null.
char *KOVGetGLVendorName();
char *KOVGetGLRendererName();
// The GL extension names (free with strlistfree), or null.
char **KOVGelGLExtensionNames(int *total);

#endif
