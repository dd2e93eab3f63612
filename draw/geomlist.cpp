// Display lists of drawer geometry, compiled once per context and size set.
#include "draw/geomlist.h"

#include <GL/glx.h>

#include <cstring>
#include <unordered_map>

#include "gw/gldispatch.h"
#include "gw/gw.h"

namespace {

// Lists kept at most; past it the geometry is sent directly.
constexpr size_t kMaxLists = 8192;

struct Key {
  int kind, n;
  float p[KOVDrawGeomMaxSizes];
  bool operator==(const Key &o) const {
    return kind == o.kind && n == o.n && std::memcmp(p, o.p, sizeof(float) * size_t(n)) == 0;
  }
};

struct KeyHash {
  size_t operator()(const Key &k) const {
    size_t h = std::hash<int>()(k.kind) ^ (std::hash<int>()(k.n) << 1);
    for (int i = 0; i < k.n; i++) {
      std::uint32_t bits;
      std::memcpy(&bits, &k.p[i], sizeof(bits));
      h = h * 1099511628211u ^ bits;
    }
    return h;
  }
};

struct Lists {
  GLXContext context = nullptr;
  std::unordered_map<Key, GLuint, KeyHash> lists;
};

bool g_enabled = true;
bool g_compiling = false;
// The context taken once for a pass (asking the GL for it per list costs more
// than replaying a small list); null outside a pass.
GLXContext g_pass_context = nullptr;

Lists &TheLists() {
  static Lists l;
  return l;
}

bool HasContext(const GWDisplay *d) {
  return d != nullptr && d->context_count > 0 && d->glx_contexts != nullptr;
}

}  // namespace

void KOVDrawGeomList(GWDisplay *display, int kind, const float *p, int n, KOVDrawGeomEmit emit) {
  if (emit == nullptr) return;
  if (!g_enabled || !HasContext(display) || n < 1 || n > KOVDrawGeomMaxSizes) {
    emit(p);
    return;
  }
  const GLXContext context = g_pass_context != nullptr ? g_pass_context : glXGetCurrentContext();
  if (context == nullptr) {
    emit(p);
    return;
  }
  Lists &l = TheLists();
  // Lists of another context are not this one's: forget them.
  if (l.context != context) {
    l.lists.clear();
    l.context = context;
  }
  Key key{};
  key.kind = kind;
  key.n = n;
  std::memcpy(key.p, p, sizeof(float) * size_t(n));
  auto it = l.lists.find(key);
  if (it != l.lists.end()) {
    gl.CallList(it->second);
    return;
  }
  const GLuint list = l.lists.size() < kMaxLists ? gl.GenLists(1) : 0;
  if (list == 0) {
    emit(p);
    return;
  }
  gl.NewList(list, GL_COMPILE);
  g_compiling = true;
  emit(p);
  g_compiling = false;
  gl.EndList();
  l.lists.emplace(key, list);
  gl.CallList(list);
}

void KOVDrawGeomList(GWDisplay *display, int kind, std::initializer_list<float> sizes,
                     KOVDrawGeomEmit emit) {
  float p[KOVDrawGeomMaxSizes] = {};
  int n = 0;
  for (float v : sizes)
    if (n < KOVDrawGeomMaxSizes) p[n++] = v;
  KOVDrawGeomList(display, kind, p, n, emit);
}

void KOVDrawSetGeomLists(int on) {
  g_enabled = on != 0;
}

int KOVDrawGeomCompiling() {
  return g_compiling ? 1 : 0;
}

int KOVDrawGeomLists() {
  return g_enabled ? 1 : 0;
}

void KOVDrawGeomListsPass(int open) {
  g_pass_context = open ? glXGetCurrentContext() : nullptr;
}
