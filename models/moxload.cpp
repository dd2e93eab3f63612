// MOXLoadModel: the MOX text model reader.
//
// Reads from a seekable stream (through util/fio) or from an array of lines.
// The reader never fails on content: unknown model statements are kept as
// comment lines, unknown header statements are skipped, missing numbers are 0.
#include "models/mox.h"
#include "models/moxlist.h"

#include "util/fio.h"
#include "util/numconv.h"
#include "util/strings.h"

#include <sys/stat.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <stdio.h>
#include <strings.h>

namespace {

constexpr int MOX_VERSION_VALUES = 2;
constexpr int MOX_VECTOR_VALUES = 3;
constexpr int MOX_ORIENT_VALUES = 4;
constexpr int MOX_COLOR_VALUES = 9;
constexpr double MOX_DEFAULT_TEXTURE_PRIORITY = 0.5;

bool IsBlank(int c) {
  return c == ' ' || c == '\t';
}
bool IsLineEnd(int c) {
  return c == '\n' || c == '\r';
}

double DegToRad(double d) {
  return d * MOX_PI / 180.0;
}

// ------------------------------------------------------------------ stream text

// A stream is read through util/fio's block reader (FText), with its character
// rules; the reader always reads to the end of the stream, so reading ahead
// takes nothing a caller would read. The word reader also serves
// MOXLoadGetParmF, which reads the plain stream: both go through these two.
struct BlockChars {
  FText *t;
  int Get() { return FTextGet(t); }
  void Unget(int c) { FTextUnread(t, c); }
  void SkipBlanks() { FTextSeekPastSpaces(t); }
};
struct FileChars {
  FILE *fp;
  int Get() { return getc_unlocked(fp); }
  void Unget(int c) {
    if (c != EOF) ungetc(c, fp);
  }
  void SkipBlanks() { FSeekPastSpaces(fp); }
};

// ------------------------------------------------------------------ input

// Where text comes from: a stream, or an array of lines with a position in
// the current line.
struct Source {
  FText *in;                 // stream mode; null in line mode
  const char *const *lines;  // line mode: the current entry
  const char *pos;           // line mode: position in *lines
  long long size;            // stream mode: bytes, for progress
};

bool LineMode(const Source &src) {
  return src.in == nullptr;
}

void NextEntry(Source &src) {
  if (*src.lines) src.lines++;
  src.pos = *src.lines;
}

bool AtEnd(Source &src) {
  if (LineMode(src)) return *src.lines == nullptr;
  int c = FTextGet(src.in);
  if (c == EOF) return true;
  FTextUnread(src.in, c);
  return false;
}

// A whole top-level line (heap); null at end of input.
char *ReadLine(Source &src) {
  if (!LineMode(src)) return FTextGetStringLined(src.in);
  if (!*src.lines) return nullptr;
  char *line = strdup(*src.lines);
  NextEntry(src);
  return line;
}

char stream_word[MOX_WORD_MAX + 1];
char line_word[MOX_WORD_MAX + 1];

template <typename In>
const char *ReadStreamWord(In in);

// The keyword starting here. In line mode the position moves past it and the
// blanks after it.
const char *ReadKeyword(Source &src) {
  if (!LineMode(src)) return ReadStreamWord(BlockChars{src.in});
  src.pos = strskipblanks(MOXLoadGetParmD(src.pos));
  return MOXLoadGetParmDWord();
}

// Up to n blank-separated reals from a line; the rest are 0.
void ScanValues(const char *s, double *v, int n) {
  int k = 0;
  for (; k < n; k++) {
    char *end;
    double d = StringToDouble(s, &end);
    if (end == s) break;
    v[k] = d;
    s = end;
  }
  for (; k < n; k++) v[k] = 0.0;
}

// n numbers from the rest of the line, which is consumed.
void ReadValues(Source &src, double *v, int n) {
  if (!LineMode(src)) {
    FTextGetValuesF(src.in, v, n);
    return;
  }
  ScanValues(src.pos, v, n);
  NextEntry(src);
}

// The rest of the line (heap), which is consumed; null at end of input.
char *ReadRest(Source &src) {
  if (!LineMode(src)) return FTextGetStringLined(src.in);
  char *rest = strdup(src.pos);
  NextEntry(src);
  return rest;
}

void SkipLine(Source &src) {
  if (!LineMode(src))
    FTextSeekNextLine(src.in);
  else
    NextEntry(src);
}

// The first character of a model line after blanks: EOF at end of input, '\n'
// for an empty line (consumed), else the character (left unread).
int ReadModelLineStart(Source &src) {
  if (LineMode(src)) {
    if (!*src.lines) return EOF;
    src.pos = strskipblanks(src.pos);
    if (*src.pos == '\0') {
      NextEntry(src);
      return '\n';
    }
    return static_cast<unsigned char>(*src.pos);
  }
  FText *in = src.in;
  FTextSeekPastSpaces(in);
  int c = FTextGet(in);
  if (c == EOF) return EOF;
  if (IsLineEnd(c)) return '\n';
  FTextUnread(in, c);
  return c;
}

// Progress in the stream's bytes, scaled down to fit 32-bit integers.
void ReportProgress(Source &src, void *client_data, MOXProgressFunc progress_cb) {
  if (!progress_cb) return;
  if (LineMode(src)) {
    progress_cb(client_data, 0, 0);
    return;
  }
  long long pos = FTextStreamTell(src.in);
  long long total = src.size;
  if (pos < 0) pos = 0;
  while (total > INT_MAX) {
    total >>= 1;
    pos >>= 1;
  }
  if (pos > total) pos = total;
  progress_cb(client_data, static_cast<int>(pos), static_cast<int>(total));
}

int ScaledStreamSize(const Source &src) {
  long long total = src.size;
  while (total > INT_MAX) total >>= 1;
  return static_cast<int>(total);
}

long long StreamSize(FILE *fp) {
  struct stat st;
  int fd = fileno(fp);
  if (fd < 0 || fstat(fd, &st) != 0) return 0;
  return static_cast<long long>(st.st_size);
}

// The rest of the line split into words (strexp rules); the rest of the line
// is consumed.
struct WordList {
  char **w = nullptr;
  int n = 0;
  ~WordList() { strlistfree(w, n); }
  const char *Get(int i) const { return i < n && w ? w[i] : nullptr; }
  double Number(int i, double missing) const {
    const char *s = Get(i);
    return i < n ? (s ? StringToDouble(s, nullptr) : 0.0) : missing;
  }
};

void ReadWords(Source &src, WordList &words) {
  char *rest = ReadRest(src);
  if (rest) {
    words.w = strexp(rest, &words.n);
    if (!words.w) words.n = 0;
  }
  free(rest);
}

// ------------------------------------------------------------------ state

enum class Context { Top, Header, Model };

struct ReaderState {
  Source src;
  MOXMHItem ***mh;
  int *total_mh;
  MOXModel ***models;
  int *total_models;
  int first_new_model;  // models from here on were appended by this call

  Context context = Context::Top;
  MOXModel *model = nullptr;  // current standard model
  MOXModel *other = nullptr;  // current "other" model
  MOXMPItem *run = nullptr;   // current comment run
  MOXMPItem *open = nullptr;  // open block primitive
  int next_vertex = 0;        // next-vertex index of the open block
  // Entries allocated for the current standard model's primitive array and
  // the "other" model's line array, which grow by doubling while read.
  long long primitive_room = 0;
  long long other_line_room = 0;
};

// Room for one more entry in a pointer array of total entries and *room
// allocated, doubling it when full; false when it cannot grow (the array is
// left as it was).
template <class T>
bool MakeRoom(T ***array, int total, long long *room) {
  if (*array != nullptr && total < *room) return true;
  if (total >= INT_MAX) return false;
  constexpr long long kFirstRoom = 16;
  const long long want = total < kFirstRoom ? kFirstRoom : 2LL * total;
  void *grown = realloc(*array, sizeof(T *) * static_cast<size_t>(want));
  if (!grown) return false;
  *array = static_cast<T **>(grown);
  *room = want;
  return true;
}

// A model list that could not grow was emptied: nothing read so far survives.
void CheckModelList(ReaderState &st) {
  if (!*st.models) {
    st.first_new_model = 0;
    st.model = st.other = nullptr;
    st.run = st.open = nullptr;
  }
}

// Appends a primitive to the current model, as MOXMPListInsert appends; null
// when it cannot be made.
MOXMPItem *AppendPrimitive(ReaderState &st, int type) {
  MOXModel *m = st.model;
  const int total = m->primitive && m->total_primitives > 0 ? m->total_primitives : 0;
  if (!MakeRoom(&m->primitive, total, &st.primitive_room)) {
    // The list could not grow and is emptied.
    MOXMPListDeleteAll(&m->primitive, &m->total_primitives);
    st.primitive_room = 0;
    st.run = st.open = nullptr;
    return nullptr;
  }
  MOXMPItem *p = MOXMPCreate(type);  // stored even when null
  m->primitive[total] = p;
  m->total_primitives = total + 1;
  return p;
}

void AddCommentLine(ReaderState &st, const char *text) {
  if (!st.run) {
    st.run = AppendPrimitive(st, MOXMPTypeComment);
    if (!st.run) return;
  }
  MOXAddLine(&st.run->comment.line, &st.run->comment.total_lines, text);
}

// ------------------------------------------------------------------ top level

// Appends a copy of a line to the "other" model as MOXAddLine does (an array
// that cannot grow is emptied).
void AddOtherLine(ReaderState &st, const char *line) {
  MOXModel *m = st.other;
  const int total =
      m->other_data_line && m->total_other_data_lines > 0 ? m->total_other_data_lines : 0;
  if (!MakeRoom(&m->other_data_line, total, &st.other_line_room)) {
    MOXLinesFree(m->other_data_line, total);
    m->other_data_line = nullptr;
    m->total_other_data_lines = 0;
    st.other_line_room = 0;
    return;
  }
  m->other_data_line[total] = MOXDupText(line);
  m->total_other_data_lines = total + 1;
}

void ReadTopLevelLine(ReaderState &st) {
  char *line = ReadLine(st.src);
  if (!line) return;
  const char *p = strskipblanks(line);
  if (strcasepfx(p, "begin_header")) {
    st.context = Context::Header;
    st.other = nullptr;
  } else if (strcasepfx(p, "begin_model")) {
    while (*p && !IsBlank(*p) && !IsLineEnd(*p)) p++;
    p = strskipblanks(p);
    st.other = nullptr;
    MOXModel *m = MOXModelListInsert(st.models, st.total_models, -1, MOXModelTypeStandard, p);
    CheckModelList(st);
    if (m) {
      st.model = m;
      st.primitive_room = 0;
      st.context = Context::Model;
      st.run = st.open = nullptr;
      st.next_vertex = 0;
    }
  } else {
    if (!st.other) {
      st.other = MOXModelListInsert(st.models, st.total_models, -1, MOXModelTypeOtherData, "other");
      st.other_line_room = 0;
      CheckModelList(st);
    }
    if (st.other) AddOtherLine(st, line);
  }
  free(line);
}

// ------------------------------------------------------------------ header block

void ReadHeaderStatement(ReaderState &st) {
  Source &src = st.src;
  if (AtEnd(src)) return;
  const char *kw = ReadKeyword(src);
  auto insert = [&](int type) { return MOXMHListInsert(st.mh, st.total_mh, -1, type); };

  if (strcasecmp(kw, "version") == 0) {
    MOXMHItem *item = insert(MOXMHTypeVersion);
    double v[MOX_VERSION_VALUES];
    ReadValues(src, v, MOX_VERSION_VALUES);
    if (item) {
      item->version.major = WholeOf(v[0]);
      item->version.minor = WholeOf(v[1]);
    }
  } else if (strcasecmp(kw, "creator") == 0 || strcasecmp(kw, "author") == 0) {
    bool creator = strcasecmp(kw, "creator") == 0;
    MOXMHItem *item = insert(creator ? MOXMHTypeCreator : MOXMHTypeAuthor);
    char *text = ReadRest(src);
    if (item)
      (creator ? item->creator.creator : item->author.author) = text;
    else
      free(text);
  } else if (strcasecmp(kw, "heightfield_base_directory") == 0 ||
             strcasecmp(kw, "heightfield_base_dir") == 0 ||
             strcasecmp(kw, "texture_base_directory") == 0 ||
             strcasecmp(kw, "texture_base_dir") == 0) {
    bool texture = strcasepfx(kw, "texture");
    MOXMHItem *item = insert(texture ? MOXMHTypeTextureBaseDir : MOXMHTypeHeightfieldBaseDir);
    WordList words;
    ReadWords(src, words);
    if (item)
      (texture ? item->texture_base_dir.path : item->heightfield_base_dir.path) =
          MOXDupText(words.Get(0));
  } else if (strcasecmp(kw, "texture_load") == 0) {
    MOXMHItem *item = insert(MOXMHTypeTextureLoad);
    WordList words;
    ReadWords(src, words);
    if (item) {
      item->texture_load.name = MOXDupText(words.Get(0));
      item->texture_load.path = MOXDupText(words.Get(1));
      item->texture_load.priority = words.Number(2, MOX_DEFAULT_TEXTURE_PRIORITY);
    }
  } else if (strcasecmp(kw, "color") == 0) {
    MOXMHItem *item = insert(MOXMHTypeColor);
    WordList words;
    ReadWords(src, words);
    if (item) {
      MOXMHColor &c = item->color;
      c.name = MOXDupText(words.Get(0));
      c.r = words.Number(1, 1.0);
      c.g = words.Number(2, 1.0);
      c.b = words.Number(3, 1.0);
      c.a = words.Number(4, 1.0);
      c.ambient = words.Number(5, 0.0);
      c.diffuse = words.Number(6, 0.0);
      c.specular = words.Number(7, 0.0);
      c.shininess = words.Number(8, 0.0);
      c.emission = words.Number(9, 0.0);
    }
  } else if (strcasecmp(kw, "end_header") == 0) {
    SkipLine(src);
    st.context = Context::Top;
  } else {
    SkipLine(src);
  }
}

// ------------------------------------------------------------------ model block

enum class Action {
  EndModel,
  Translate,
  Untranslate,
  Rotate,
  Unrotate,
  Begin,
  End,
  Normal,
  TexCoord,
  Color,
  TextureSelect,
  TextureOrient,
  TextureOff,
  Heightfield,
  Unknown,
};

struct ModelKeyword {
  const char *word;
  Action action;
  int type;  // primitive made, 0 for none
};

// Ordered so that the statements of large models are found first.
const ModelKeyword model_keywords[] = {
    {"normal", Action::Normal, 0},
    {"texcoord", Action::TexCoord, 0},
    {"tex_coord", Action::TexCoord, 0},
    {"texture", Action::TexCoord, 0},
    {"begin_points", Action::Begin, MOXMPTypePoint},
    {"begin_lines", Action::Begin, MOXMPTypeLine},
    {"begin_line_strip", Action::Begin, MOXMPTypeLineStrip},
    {"begin_line_loop", Action::Begin, MOXMPTypeLineLoop},
    {"begin_triangles", Action::Begin, MOXMPTypeTriangle},
    {"begin_triangle_strip", Action::Begin, MOXMPTypeTriangleStrip},
    {"begin_triangle_fan", Action::Begin, MOXMPTypeTriangleFan},
    {"begin_quads", Action::Begin, MOXMPTypeQuad},
    {"begin_quad_strip", Action::Begin, MOXMPTypeQuadStrip},
    {"begin_polygon", Action::Begin, MOXMPTypePolygon},
    {"end_points", Action::End, 0},
    {"end_lines", Action::End, 0},
    {"end_line_strip", Action::End, 0},
    {"end_line_loop", Action::End, 0},
    {"end_triangles", Action::End, 0},
    {"end_triangle_strip", Action::End, 0},
    {"end_triangle_fan", Action::End, 0},
    {"end_quads", Action::End, 0},
    {"end_quad_strip", Action::End, 0},
    {"end_polygon", Action::End, 0},
    {"color", Action::Color, MOXMPTypeColor},
    {"translate", Action::Translate, MOXMPTypeTranslate},
    {"untranslate", Action::Untranslate, MOXMPTypeUntranslate},
    {"rotate", Action::Rotate, MOXMPTypeRotate},
    {"unrotate", Action::Unrotate, MOXMPTypeUnrotate},
    {"texture_select", Action::TextureSelect, MOXMPTypeTextureSelect},
    {"texture_orient_xy", Action::TextureOrient, MOXMPTypeTextureOrientXY},
    {"texture_orient_yz", Action::TextureOrient, MOXMPTypeTextureOrientYZ},
    {"texture_orient_xz", Action::TextureOrient, MOXMPTypeTextureOrientXZ},
    {"texture_off", Action::TextureOff, MOXMPTypeTextureOff},
    {"texture_unselect", Action::TextureOff, MOXMPTypeTextureOff},
    {"heightfield_load", Action::Heightfield, MOXMPTypeHeightfieldLoad},
    {"end_model", Action::EndModel, 0},
};

// Longer than every keyword of the table.
constexpr size_t kModelKeywordMax = 32;

// The table entry whose word equals word (case ignored), or null. The word is
// lowered once and compared only with the entries of its length, in table
// order, so the statements of large models are found at the first tries.
const ModelKeyword *FindModelKeyword(const char *word) {
  static const struct Lengths {
    size_t of[sizeof model_keywords / sizeof model_keywords[0]];
    Lengths() {
      for (size_t i = 0; i < sizeof of / sizeof of[0]; i++) of[i] = strlen(model_keywords[i].word);
    }
  } lengths;
  char low[kModelKeywordMax];
  size_t n = 0;
  for (; word[n] != '\0'; n++) {
    if (n >= kModelKeywordMax) return nullptr;
    const char c = word[n];
    low[n] = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;  // as strcasecmp
  }
  for (size_t i = 0; i < sizeof lengths.of / sizeof lengths.of[0]; i++) {
    if (lengths.of[i] == n && memcmp(model_keywords[i].word, low, n) == 0) {
      return &model_keywords[i];
    }
  }
  return nullptr;
}

// Vertices a fixed primitive holds; 0 for variable types.
int FixedCapacity(int type) {
  switch (type) {
    case MOXMPTypePoint: return 1;
    case MOXMPTypeLine: return 2;
    case MOXMPTypeTriangle: return 3;
    case MOXMPTypeQuad: return 4;
    default: return 0;
  }
}

MOXMPVertex *FixedSlot(MOXMPItem *p, int which, int k) {
  MOXMPVertex *n = nullptr, *tc = nullptr, *v = nullptr;
  MOXMPGetAttributes(p, k, &n, &tc, &v, nullptr);
  return which == 0 ? v : which == 1 ? n : tc;
}

void SetVertex(MOXMPVertex *dst, const double *v) {
  if (dst) {
    dst->x = v[0];
    dst->y = v[1];
    dst->z = v[2];
  }
}

// The open fixed primitive is full: the next vertex starts a new primitive of
// the same type. False when it cannot be made.
bool StartNextFixed(ReaderState &st) {
  int cap = FixedCapacity(st.open->type);
  if (st.next_vertex < cap) return true;
  MOXMPItem *p = AppendPrimitive(st, st.open->type);
  if (!p) return false;
  st.open = p;
  st.next_vertex = 0;
  return true;
}

void PlaceVertex(ReaderState &st, const double *v) {
  if (!st.open) return;
  if (FixedCapacity(st.open->type) > 0) {
    if (!StartNextFixed(st)) return;
    SetVertex(FixedSlot(st.open, 0, st.next_vertex), v);
    st.next_vertex++;
    return;
  }
  MOXMPVariable &var = st.open->variable;
  MOXMPVertex *slot = nullptr;
  if (var.total == st.next_vertex + 1 && var.v) {
    slot = var.v[st.next_vertex];
  } else if (MOXMPInsertVertex(st.open, -1, &slot, nullptr, nullptr) < 0) {
    slot = nullptr;
  }
  SetVertex(slot, v);
  st.next_vertex = var.total;
}

// A normal (which 1) or texture coordinate (which 2) for the next vertex.
void PlaceAttribute(ReaderState &st, int which, const double *v) {
  if (!st.open) return;
  if (FixedCapacity(st.open->type) > 0) {
    if (!StartNextFixed(st)) return;
    SetVertex(FixedSlot(st.open, which, st.next_vertex), v);
    return;
  }
  MOXMPVariable &var = st.open->variable;
  if (st.next_vertex >= var.total || !var.n || !var.tc) {
    MOXMPVertex *n = nullptr, *tc = nullptr;
    int idx = MOXMPInsertVertex(st.open, -1, nullptr, &n, &tc);
    if (idx < 0) return;
    st.next_vertex = idx;
    SetVertex(which == 1 ? n : tc, v);
    return;
  }
  SetVertex(which == 1 ? var.n[st.next_vertex] : var.tc[st.next_vertex], v);
}

double ClampColor(double c) {
  if (!(c > 0.0)) return 0.0;  // 0 or less, or not a number
  return c >= 1.0 ? 1.0 : c;
}

// A keyword statement inside a model.
void ReadModelStatement(ReaderState &st) {
  Source &src = st.src;
  const char *word = ReadKeyword(src);
  const ModelKeyword *kw = FindModelKeyword(word);
  if (!kw) {
    // Kept as it stands: the keyword, one blank and the rest of the line. A
    // backslash ending the file gives neither, which is nothing to keep (and
    // could not be written back).
    char *keyword = strdup(word);
    char *rest = ReadRest(src);
    size_t kl = keyword ? strlen(keyword) : 0, rl = rest ? strlen(rest) : 0;
    char *line = kl + rl > 0 ? static_cast<char *>(malloc(kl + 1 + rl + 1)) : nullptr;
    if (line && keyword) {
      memcpy(line, keyword, kl);
      line[kl] = ' ';
      if (rest) memcpy(line + kl + 1, rest, rl);
      line[kl + 1 + rl] = '\0';
      AddCommentLine(st, line);
    }
    free(line);
    free(rest);
    free(keyword);
    return;
  }

  double v[MOX_COLOR_VALUES];
  switch (kw->action) {
    case Action::Normal:
    case Action::TexCoord:
      ReadValues(src, v, MOX_VECTOR_VALUES);
      PlaceAttribute(st, kw->action == Action::Normal ? 1 : 2, v);
      return;  // the comment run goes on
    case Action::Color: {
      ReadValues(src, v, MOX_COLOR_VALUES);
      st.run = nullptr;
      MOXMPItem *p = AppendPrimitive(st, MOXMPTypeColor);
      if (p) {
        MOXMPColor &c = p->color;
        c.r = ClampColor(v[0]);
        c.g = ClampColor(v[1]);
        c.b = ClampColor(v[2]);
        c.a = ClampColor(v[3]);
        c.ambient = ClampColor(v[4]);
        c.diffuse = ClampColor(v[5]);
        c.specular = ClampColor(v[6]);
        c.shininess = ClampColor(v[7]);
        c.emission = ClampColor(v[8]);
      }
      return;  // the open block stays open
    }
    case Action::Begin:
      SkipLine(src);
      st.run = nullptr;
      st.open = AppendPrimitive(st, kw->type);
      st.next_vertex = 0;
      return;
    default: break;
  }

  // Every other statement closes the open block and ends the comment run.
  st.open = nullptr;
  st.run = nullptr;
  switch (kw->action) {
    case Action::EndModel:
      SkipLine(src);
      st.context = Context::Top;
      st.model = nullptr;
      break;
    case Action::End: SkipLine(src); break;
    case Action::Untranslate:
    case Action::Unrotate:
    case Action::TextureOff:
      SkipLine(src);
      AppendPrimitive(st, kw->type);
      break;
    case Action::Translate: {
      ReadValues(src, v, MOX_VECTOR_VALUES);
      MOXMPItem *p = AppendPrimitive(st, kw->type);
      if (p) {
        p->translate.x = v[0];
        p->translate.y = v[1];
        p->translate.z = v[2];
      }
      break;
    }
    case Action::Rotate: {
      ReadValues(src, v, MOX_VECTOR_VALUES);  // heading, pitch, bank in degrees
      MOXMPItem *p = AppendPrimitive(st, kw->type);
      if (p) {
        p->rotate.heading = DegToRad(v[0]);
        p->rotate.pitch = DegToRad(v[1]);
        p->rotate.bank = DegToRad(v[2]);
      }
      break;
    }
    case Action::TextureSelect: {
      char *name = ReadRest(src);
      MOXMPItem *p = AppendPrimitive(st, kw->type);
      if (p)
        p->texture_select.name = name;
      else
        free(name);
      break;
    }
    case Action::TextureOrient: {
      ReadValues(src, v, MOX_ORIENT_VALUES);
      MOXMPItem *p = AppendPrimitive(st, kw->type);
      if (p) {
        p->texture_orient.i = v[0];
        p->texture_orient.j = v[1];
        p->texture_orient.di = v[2];
        p->texture_orient.dj = v[3];
      }
      break;
    }
    case Action::Heightfield: {
      WordList words;
      ReadWords(src, words);
      MOXMPItem *p = AppendPrimitive(st, kw->type);
      if (p) {
        MOXMPHeightfieldLoad &h = p->heightfield_load;
        h.path = MOXDupText(words.Get(0));
        h.x_length = words.Number(1, 0.0);
        h.y_length = words.Number(2, 0.0);
        h.z_length = words.Number(3, 0.0);
        h.x = words.Number(4, 0.0);
        h.y = words.Number(5, 0.0);
        h.z = words.Number(6, 0.0);
        h.heading = DegToRad(words.Number(7, 0.0));
        h.pitch = DegToRad(words.Number(8, 0.0));
        h.bank = DegToRad(words.Number(9, 0.0));
      }
      break;
    }
    default: break;
  }
}

// One line of a model block; false at end of input.
bool ReadModelLine(ReaderState &st) {
  Source &src = st.src;
  int c = ReadModelLineStart(src);
  if (c == EOF) return false;
  if (c == '\n') {
    if (!st.open) AddCommentLine(st, "");
  } else if (c == '#') {
    char *line = ReadRest(src);
    if (line) AddCommentLine(st, line);
    free(line);
  } else if ((c >= '0' && c <= '9') || c == '+' || c == '-') {
    double v[MOX_VECTOR_VALUES];
    ReadValues(src, v, MOX_VECTOR_VALUES);
    PlaceVertex(st, v);
  } else {
    ReadModelStatement(st);
  }
  return true;
}

// ------------------------------------------------------------------ flags pass

// Removes entry i of a text array, shrinking it (freed when empty).
void RemoveLine(char ***lines, int *total, int i) {
  free((*lines)[i]);
  memmove(&(*lines)[i], &(*lines)[i + 1], sizeof(char *) * static_cast<size_t>(*total - i - 1));
  (*total)--;
  if (*total == 0) {
    free(*lines);
    *lines = nullptr;
  }
}

void RemoveFlagLines(char ***lines, int *total, MOXModel *m) {
  for (int i = 0; *lines && i < *total;) {
    if ((*lines)[i] && MOXHandleComment((*lines)[i], m))
      RemoveLine(lines, total, i);
    else
      i++;
  }
}

void RemovePrimitive(MOXModel *m, int i) {
  MOXMPDestroy(m->primitive[i]);
  memmove(&m->primitive[i], &m->primitive[i + 1],
          sizeof(MOXMPItem *) * static_cast<size_t>(m->total_primitives - i - 1));
  m->total_primitives--;
  if (m->total_primitives == 0) {
    free(m->primitive);
    m->primitive = nullptr;
    return;
  }
  void *shrunk =
      realloc(m->primitive, sizeof(MOXMPItem *) * static_cast<size_t>(m->total_primitives));
  if (shrunk) m->primitive = static_cast<MOXMPItem **>(shrunk);
}

// Takes the "#$model_flags" lines out of a model, applying their flags.
void ApplyModelFlags(MOXModel *m) {
  for (int i = 0; m->primitive && i < m->total_primitives;) {
    MOXMPItem *p = m->primitive[i];
    if (!p || p->type != MOXMPTypeComment) {
      i++;
      continue;
    }
    RemoveFlagLines(&p->comment.line, &p->comment.total_lines, m);
    if (p->comment.total_lines <= 0 || !p->comment.line)
      RemovePrimitive(m, i);
    else
      i++;
  }
  RemoveFlagLines(&m->other_data_line, &m->total_other_data_lines, m);
}

}  // namespace

// ------------------------------------------------------------------ word readers

namespace {

// A blank taken through an escape ends a keyword like any blank (it is the
// blank after the keyword), except as its first character: a statement kept
// unknown is stored as its keyword, a blank and the rest, so a keyword holding
// a blank could not be told from its rest when written back.
bool EndsKeyword(int c, size_t len) {
  return c == ' ' && len > 0;
}

// One word from a stream into the stream-mode word buffer.
template <typename In>
const char *ReadStreamWord(In in) {
  size_t len = 0;
  in.SkipBlanks();
  for (;;) {
    int c = in.Get();
    if (c == EOF) break;
    if (IsBlank(c)) break;
    if (IsLineEnd(c)) {
      in.Unget(c);
      break;
    }
    if (len >= MOX_WORD_MAX) {
      in.Unget(c);  // cut: the rest starts what follows
      break;
    }
    if (c == '\\') {
      c = in.Get();
      if (c == EOF) break;
      if (c != '\\') {
        c = in.Get();  // the escaped character is dropped, the next one taken as is
        if (c == EOF) break;
      }
      if (EndsKeyword(c, len)) break;
    }
    stream_word[len++] = static_cast<char>(c);
  }
  stream_word[len] = '\0';
  return stream_word;
}

}  // namespace

const char *MOXLoadGetParmF(FILE *fp) {
  stream_word[0] = '\0';
  if (!fp) return stream_word;
  return ReadStreamWord(FileChars{fp});
}

const char *MOXLoadGetParmD(const char *s) {
  size_t len = 0;
  line_word[0] = '\0';
  if (!s) return s;
  s = strskipblanks(s);
  while (*s && !IsBlank(*s) && !IsLineEnd(*s) && len < MOX_WORD_MAX) {
    char c = *s++;
    if (c == '\\') {
      if (!*s) break;
      if (*s != '\\') {
        s++;  // the escaped character is dropped, the next one taken as is
        if (!*s) break;
      }
      c = *s++;
      if (EndsKeyword(c, len)) break;
    }
    line_word[len++] = c;
  }
  line_word[len] = '\0';
  return s;
}

const char *MOXLoadGetParmDWord() {
  return line_word;
}

int MOXHandleComment(const char *line, MOXModel *model) {
  if (!line) return 0;
  const char *s = strskipblanks(line);
  if (*s != '#') return 0;
  s = strskipblanks(s + 1);
  if (*s != '$') return 0;
  s++;
  if (!strcasepfx(s, "model_flags")) return 0;
  if (!model) return 1;
  while (*s && !IsBlank(*s)) s++;
  s = strskipblanks(s);
  int n = 0;
  char **flags = strexp(s, &n);
  for (int i = 0; flags && i < n; i++) {
    if (flags[i] && strcasecmp(flags[i], "hide") == 0) model->flags |= MOXModelFlagHide;
  }
  strlistfree(flags, flags ? n : 0);
  return 1;
}

int MOXAddLine(char ***list, int *total, const char *text) {
  if (!list || !total) return -1;
  int n = (*total < 0 || !*list) ? 0 : *total;
  char **grown = static_cast<char **>(realloc(*list, sizeof(char *) * static_cast<size_t>(n + 1)));
  if (!grown) {
    MOXLinesFree(*list, n);
    *list = nullptr;
    *total = 0;
    return -1;
  }
  grown[n] = MOXDupText(text);
  *list = grown;
  *total = n + 1;
  return n;
}

int MOXLoadModel(const char *const *lines, FILE *fp, MOXMHItem ***mh_item, int *total_mh_items,
                 MOXModel ***model, int *total_models, void *client_data,
                 MOXProgressFunc progress_cb) {
  if (lines && fp) {
    fprintf(stderr, "MOXLoadModel(): Internal error, both fp and buf not NULL.\n");
    return -1;
  }
  if ((!lines && !fp) || !mh_item || !total_mh_items || !model || !total_models) return -1;

  FText stream;
  FTextInit(&stream, fp);
  ReaderState st;
  st.src.in = fp ? &stream : nullptr;
  st.src.lines = lines;
  st.src.pos = lines ? *lines : nullptr;
  st.src.size = fp ? StreamSize(fp) : 0;
  st.mh = mh_item;
  st.total_mh = total_mh_items;
  st.models = model;
  st.total_models = total_models;
  if (*st.total_models < 0 || !*st.models)
    st.first_new_model = 0;
  else
    st.first_new_model = *st.total_models;

  for (;;) {
    ReportProgress(st.src, client_data, progress_cb);
    if (st.context == Context::Top) {
      if (AtEnd(st.src)) break;
      ReadTopLevelLine(st);
    } else if (st.context == Context::Header) {
      if (AtEnd(st.src)) break;
      ReadHeaderStatement(st);
    } else if (!ReadModelLine(st)) {
      break;
    }
  }

  for (int i = st.first_new_model; *st.models && i < *st.total_models; i++) {
    if ((*st.models)[i]) ApplyModelFlags((*st.models)[i]);
  }

  if (progress_cb) {
    int total = LineMode(st.src) ? 0 : ScaledStreamSize(st.src);
    progress_cb(client_data, total, total);
  }
  return 0;
}
