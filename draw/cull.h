// Culling for the object pass: the view frustum of the current projection
// and model-view, bounding spheres of objects (their models, shadows, lights
// and the geometry their drawers build), and the quiet run that stands in for
// drawing an object that cannot touch the window.
//
// A quiet run calls the object's drawer as usual with the geometry calls of
// the GL dispatch table (begin/end, vertices, matrix steps, list calls)
// turned into nothing, while the current values a drawer leaves behind
// (colour, normal, texture coordinates, texture bindings) are recorded and
// set for real before the next object that draws; state calls go through as
// usual. So the GL state after the pass and the pixels of every frame are the
// same as with every object drawn. What a model's display list leaves behind
// and how far its geometry reaches are learned once per list through GL
// feedback.
// Calls: gw (GL dispatch), world (objects, visual models).
#ifndef KOV_DRAW_CULL_H
#define KOV_DRAW_CULL_H

struct KOVDrawContext;
struct KOVObject;
struct KOVVisualModel;

// Six planes (a, b, c, d), inside where a x + b y + c z + d >= 0, in the
// coordinates of the current model-view matrix.
struct KOVDrawFrustum {
  double plane[6][4];
  int valid;
};

// The frustum of the current projection and model-view matrices and the
// viewport, its sides moved out by a guard band of pixels.
void KOVDrawFrustumFromGL(KOVDrawFrustum *f);
// The frustum of a projection and model-view matrix (column-major, as GL);
// the left/right and bottom/top planes are moved out by the fractions gx and
// gy of the half window (0 for the exact frustum).
void KOVDrawFrustumFromMatrices(KOVDrawFrustum *f, const double *projection,
                                const double *modelview, double gx, double gy);
// The exact frustum of the current matrices and viewport: what lies wholly
// inside it is not clipped.
void KOVDrawFrustumExactFromGL(KOVDrawFrustum *f);
// The view of an object pass, read from GL once when the pass opens (the
// projection, the camera's model-view and the viewport in force then): its
// exact frustum, in the camera's coordinates, is what the drawers of the pass
// test their geometry against without reading GL again. Open also fills the
// culling frustum (with its guard band) from the same reading when one is
// given. KOVDrawPassView is null while no pass is open or the view has no
// area.
void KOVDrawPassViewOpen(KOVDrawFrustum *culling);
void KOVDrawPassViewClose();
const KOVDrawFrustum *KOVDrawPassView();
// True (1) when the sphere lies wholly outside one of the planes.
int KOVDrawFrustumSphereOutside(const KOVDrawFrustum *f, double x, double y, double z, double r);
// True (1) when the sphere lies wholly inside every plane; 0 for an invalid
// frustum.
int KOVDrawFrustumSphereInside(const KOVDrawFrustum *f, double x, double y, double z, double r);

// The radius about the model's origin that holds all its geometry; 0 (false)
// when it cannot be told or the list leaves current values that depend on
// those in force before it. A null model or one without a list reaches 0 m.
int KOVDrawModelRadius(const KOVVisualModel *model, float *radius);

// The bounding radius about the object's position of everything the object
// pass draws for it (model set or drawer geometry, shadow, lights); 0 (false)
// for objects that are never culled (aircraft, effects) or whose models are
// not known.
int KOVDrawObjCullRadius(const KOVDrawContext *dc, const KOVObject *obj, float *radius);

// True (1) when nothing the object pass draws for the object can touch the
// window: its bounding sphere, or for a runway its placed box, lies outside
// the frustum; 0 for objects that are never culled.
int KOVDrawObjOutsideFrustum(const KOVDrawContext *dc, const KOVDrawFrustum *f,
                             const KOVObject *obj);

// Quiet run of one object's drawing; Flush sets the recorded current values.
void KOVDrawQuietBegin();
void KOVDrawQuietEnd();
void KOVDrawQuietFlush();

// Object culling on (the default) or off, for comparing the two.
void KOVDrawSetObjectCulling(int on);
int KOVDrawObjectCulling();

#endif  // KOV_DRAW_CULL_H
