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

void KOVReportGLError(KOVCore *core, int error_code);
int KOVGetGLVersion(int *major, int *minor, int *release);
char *KOVGetGLVendorName();
char *KOVGetGLRendererName();
char **KOVGelGLExtensionNames(int *total);

#endif
