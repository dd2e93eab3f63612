// MOXSaveModel: writes header items and models back as MOX text.
//
// Free text (names, paths, creator, author, kept lines) is written with its
// line ends escaped, so the reader's raw line reading gives it back whole.
//
// Reading a stream from its start skips a byte order mark there, so a file
// whose first line starts with one gets a mark of its own before it.
#include "models/mox.h"
#include "models/moxlist.h"
#include "util/fio.h"

#include <cmath>
#include <cstdarg>
#include <initializer_list>
#include <cstdlib>
#include <cstring>

namespace {

// Each output line is assembled in a buffer of this size.
constexpr size_t LINE_SIZE = 2048;
constexpr size_t LINE_MAX_CHARS = LINE_SIZE - 1;
// Room given to text fields inside a line.
constexpr size_t COLOR_NAME_MAX = 1920;
constexpr size_t TEXTURE_LOAD_TEXT_MAX = 896;
constexpr size_t HEADER_TEXT_MAX = 1968;  // base directories, creator, author
constexpr size_t TEXTURE_NAME_MAX = 256;
constexpr size_t HEIGHTFIELD_PATH_MAX = 1792;

// The stream reader takes a number of at most this many characters; longer
// ones are written in exponent form.
constexpr size_t kNumberTextMax = 79;
constexpr size_t kNumberSize = 512;  // "%f" of the largest double fits

double RadToDeg(double r) {
  return r * 180.0 / MOX_PI;
}

// The written form of a number: "%f", or for a number too long for the
// reader to take whole, its shortest exact form. A positive infinity or NaN
// gets its sign written, because the reader takes a line as a vertex only
// when it starts with a digit or a sign.
void FormatNumber(double v, char (&num)[kNumberSize]) {
  const char *fmt = !std::isfinite(v) && !std::signbit(v) ? "%+f" : "%f";
  int n = snprintf(num, sizeof(num), fmt, v);
  if (n < 0 || static_cast<size_t>(n) > kNumberTextMax) snprintf(num, sizeof(num), "%.17g", v);
}

// Whether the number reads back as zero once written (six decimals of zeros,
// with or without a minus sign).
bool WrittenAsZero(double v) {
  if (v == 0.0) return true;
  if (!(std::fabs(v) < 1e-6)) return false;  // a millionth or more (or NaN) shows
  char num[kNumberSize];
  FormatNumber(v, num);
  return strtod(num, nullptr) == 0.0;
}

bool NeedsEscape(char c) {
  return c == '\n' || c == '\r';
}

// Backslashes at the end of buf[0, len).
size_t TrailingBackslashes(const char *buf, size_t len) {
  size_t run = 0;
  while (run < len && buf[len - 1 - run] == '\\') run++;
  return run;
}

// One output line under construction; never longer than LINE_MAX_CHARS.
//
// The reader takes each pair of backslashes before a line end as one, and a
// single one as escaping the line end. So the run of backslashes before every
// line end written (escaped or final) is doubled, and text can end in a
// backslash without joining the next line.
struct Line {
  char buf[LINE_SIZE];
  size_t len = 0;

  Line() { buf[0] = '\0'; }

  void Append(const char *s) {
    while (*s && len < LINE_MAX_CHARS) buf[len++] = *s++;
    buf[len] = '\0';
  }

  // Appends text with its line ends escaped, using at most limit
  // characters; an escape is never split from the line end it protects.
  void AppendEscaped(const char *s, size_t limit = LINE_MAX_CHARS) {
    size_t used = 0;
    for (; *s; s++) {
      // Before a line end: the doubled run, the escaping backslash, the line end.
      const size_t run = NeedsEscape(*s) ? TrailingBackslashes(buf, len) : 0;
      const size_t unit = NeedsEscape(*s) ? run + 2 : 1;
      if (used + unit > limit || len + unit > LINE_MAX_CHARS) break;
      for (size_t i = 0; i + 1 < unit; i++) buf[len++] = '\\';
      buf[len++] = *s;
      used += unit;
    }
    buf[len] = '\0';
  }

  // Doubles the backslashes that end the line, dropping some when there is
  // no room, so the line end is never escaped.
  void Finish() {
    size_t run = TrailingBackslashes(buf, len);
    const size_t room = LINE_MAX_CHARS - len;
    if (run > room) {
      const size_t keep = (run + room) / 2;  // keep * 2 fits where run stood
      len -= run - keep;
      run = keep;
    }
    for (size_t i = 0; i < run; i++) buf[len++] = '\\';
    buf[len] = '\0';
  }

  // Appends a blank and the written form of each value.
  void AppendNumbers(std::initializer_list<double> values) {
    for (double v : values) {
      char num[kNumberSize];
      FormatNumber(v, num);
      Append(" ");
      Append(num);
    }
  }

  __attribute__((format(printf, 2, 3))) void AppendF(const char *fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    int n = vsnprintf(buf + len, LINE_SIZE - len, fmt, ap);
    va_end(ap);
    if (n > 0) len += static_cast<size_t>(n);
    if (len > LINE_MAX_CHARS) len = LINE_MAX_CHARS;
    buf[len] = '\0';
  }
};

bool StartsWithByteOrderMark(const char *text) {
  return strncmp(text, reinterpret_cast<const char *>(kByteOrderMark), sizeof(kByteOrderMark)) == 0;
}

// Where lines go: a stream, or a growing null-ended array of heap strings.
struct Output {
  FILE *fp = nullptr;
  bool at_file_start = false;  // the stream is written from its first byte
  char **array = nullptr;
  size_t capacity = 0;
  int written = 0;
  bool failed = false;  // line mode ran out of memory

  void Put(Line &line) {
    line.Finish();
    Put(line.buf);
  }

  void Put(const char *text) {
    if (failed) return;
    if (fp) {
      // A mark the first line starts with would be skipped as the file's own.
      if (written == 0 && at_file_start && StartsWithByteOrderMark(text))
        fwrite(kByteOrderMark, 1, sizeof(kByteOrderMark), fp);
      fputs(text, fp);
      fputc('\n', fp);
      written++;
      return;
    }
    // Keep room for the entry that ends the array.
    if (static_cast<size_t>(written) + 2 > capacity) {
      size_t cap = capacity ? capacity * 2 : 64;
      char **grown = static_cast<char **>(realloc(array, sizeof(char *) * cap));
      if (!grown) {
        failed = true;
        return;
      }
      array = grown;
      capacity = cap;
    }
    char *copy = strdup(text);
    if (!copy) {
      failed = true;
      return;
    }
    array[written++] = copy;
    array[written] = nullptr;
  }

  void FreeArray() {
    for (int i = 0; array && i < written; i++) free(array[i]);
    free(array);
    array = nullptr;
  }
};

void PutEscapedLines(Output &out, char *const *lines, int total) {
  for (int i = 0; lines && i < total; i++) {
    if (!lines[i]) continue;
    Line l;
    l.AppendEscaped(lines[i]);
    out.Put(l);
  }
}

// Whether the keyword reader would not give c back where it stands in a
// keyword (first tells the first character, which also picks the kind of
// line: a number starts a vertex, '#' a comment).
bool KeywordNeedsEscape(char c, bool first) {
  if (c == '\\' || c == '\t' || NeedsEscape(c)) return true;
  return first && ((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '#' || c == ' ');
}

// The lines of a comment primitive. An empty line or one starting with '#'
// was a comment. Any other is a statement the reader did not know, kept as
// its keyword (as the keyword reader gave it), a blank and the rest of the
// line: that first word is escaped so the keyword reader gives it back the
// same (a backslash as two, any other character c as backslash, c, c); the
// rest is raw text.
void PutCommentLines(Output &out, char *const *lines, int total) {
  for (int i = 0; lines && i < total; i++) {
    const char *s = lines[i];
    if (!s) continue;
    Line l;
    if (*s != '\0' && *s != '#') {
      char word[4 * MOX_WORD_MAX + 1];
      size_t n = 0;
      for (const char *k = s; *k && (*k != ' ' || k == lines[i]) && n + 5 <= sizeof(word);
           k++, s++) {
        if (KeywordNeedsEscape(*k, k == lines[i])) {
          word[n++] = '\\';
          if (*k != '\\') word[n++] = *k;
        }
        word[n++] = *k;
      }
      // The reader puts a blank after the keyword; with it, a keyword ending
      // in a backslash never ends the line.
      if (*s == '\0' && n > 0 && word[n - 1] == '\\') word[n++] = ' ';
      word[n] = '\0';
      l.Append(word);
    }
    l.AppendEscaped(s);
    out.Put(l);
  }
}

// ------------------------------------------------------------------ header

void PutKeywordText(Output &out, const char *keyword, const char *text, size_t limit) {
  if (!text) return;
  Line l;
  l.Append(keyword);
  l.AppendEscaped(text, limit);
  out.Put(l);
}

// Whether a word of a header item can be written: the reader splits these
// lines at blanks, and an empty word (which it gives for blanks at the line
// end) has no written form, so an item missing one is left out like one
// without it.
bool IsWord(const char *s) {
  return s && *s;
}

void PutHeaderItem(Output &out, const MOXMHItem *item) {
  switch (item->type) {
    case MOXMHTypeComment:
      PutEscapedLines(out, item->comment.line, item->comment.total_lines);
      break;
    case MOXMHTypeVersion: {
      Line l;
      l.AppendF("version %i %i", item->version.major, item->version.minor);
      out.Put(l);
      break;
    }
    case MOXMHTypeCreator:
      PutKeywordText(out, "creator ", item->creator.creator, HEADER_TEXT_MAX);
      break;
    case MOXMHTypeAuthor:
      PutKeywordText(out, "author ", item->author.author, HEADER_TEXT_MAX);
      break;
    case MOXMHTypeHeightfieldBaseDir:
      if (!IsWord(item->heightfield_base_dir.path)) break;
      PutKeywordText(out, "heightfield_base_directory ", item->heightfield_base_dir.path,
                     HEADER_TEXT_MAX);
      break;
    case MOXMHTypeTextureBaseDir:
      if (!IsWord(item->texture_base_dir.path)) break;
      PutKeywordText(out, "texture_base_directory ", item->texture_base_dir.path, HEADER_TEXT_MAX);
      break;
    case MOXMHTypeTextureLoad: {
      const MOXMHTextureLoad &t = item->texture_load;
      if (!IsWord(t.name) || !IsWord(t.path)) break;
      Line l;
      l.Append("texture_load ");
      l.AppendEscaped(t.name, TEXTURE_LOAD_TEXT_MAX);
      l.Append(" ");
      l.AppendEscaped(t.path, TEXTURE_LOAD_TEXT_MAX);
      l.AppendNumbers({t.priority});
      out.Put(l);
      break;
    }
    case MOXMHTypeColor: {
      const MOXMHColor &c = item->color;
      if (!IsWord(c.name)) break;
      Line l;
      l.Append("color ");
      l.AppendEscaped(c.name, COLOR_NAME_MAX);
      l.AppendNumbers(
          {c.r, c.g, c.b, c.a, c.ambient, c.diffuse, c.specular, c.shininess, c.emission});
      out.Put(l);
      break;
    }
    default: break;
  }
}

// ------------------------------------------------------------------ primitives

// The word after "begin_" and "end_" of a block type; null for other types.
const char *BlockName(int type) {
  switch (type) {
    case MOXMPTypePoint: return "points";
    case MOXMPTypeLine: return "lines";
    case MOXMPTypeLineStrip: return "line_strip";
    case MOXMPTypeLineLoop: return "line_loop";
    case MOXMPTypeTriangle: return "triangles";
    case MOXMPTypeTriangleStrip: return "triangle_strip";
    case MOXMPTypeTriangleFan: return "triangle_fan";
    case MOXMPTypeQuad: return "quads";
    case MOXMPTypeQuadStrip: return "quad_strip";
    case MOXMPTypePolygon: return "polygon";
    default: return nullptr;
  }
}

bool IsFixedType(int type) {
  return type == MOXMPTypePoint || type == MOXMPTypeLine || type == MOXMPTypeTriangle ||
         type == MOXMPTypeQuad;
}

enum class TextureState { None, Selected, Oriented };

struct ModelWriter {
  Output &out;
  int style;
  TextureState texture = TextureState::None;
  int open_block = 0;  // type of the block left open, 0 for none

  void Close() {
    if (!open_block) return;
    Line l;
    l.AppendF("end_%s", BlockName(open_block));
    out.Put(l);
    open_block = 0;
  }

  void Open(int type) {
    Line l;
    l.AppendF("begin_%s", BlockName(type));
    out.Put(l);
    open_block = type;
  }

  void PutVertexGroup(const MOXMPVertex *n, const MOXMPVertex *tc, const MOXMPVertex *v) {
    // The compact style leaves out a normal that reads back as zero, judged by
    // its written form: one too small for six decimals would otherwise be
    // written as zeros, read back as none and left out the next time.
    if (n && (style <= 0 || !WrittenAsZero(n->x) || !WrittenAsZero(n->y) || !WrittenAsZero(n->z))) {
      Line l;
      l.Append(" normal");
      l.AppendNumbers({n->x, n->y, n->z});
      out.Put(l);
    }
    if (tc && (texture == TextureState::Selected || style == 0)) {
      Line l;
      l.Append(" texcoord");
      l.AppendNumbers({tc->x, tc->y, tc->z});
      out.Put(l);
    }
    if (v) {
      Line l;
      l.AppendNumbers({v->x, v->y, v->z});
      out.Put(l);
    }
  }

  void PutBlockPrimitive(MOXMPItem *p) {
    bool merge = style > 0 && IsFixedType(p->type) && open_block == p->type;
    if (!merge) {
      Close();
      Open(p->type);
    }
    int total = 0;
    MOXMPGetAttributes(p, 0, nullptr, nullptr, nullptr, &total);
    for (int i = 0; i < total; i++) {
      MOXMPVertex *n, *tc, *v;
      MOXMPGetAttributes(p, i, &n, &tc, &v, nullptr);
      PutVertexGroup(n, tc, v);
    }
  }

  void PutOther(const MOXMPItem *p) {
    Line l;
    switch (p->type) {
      case MOXMPTypeComment: PutCommentLines(out, p->comment.line, p->comment.total_lines); return;
      case MOXMPTypeTranslate:
        l.Append("translate");
        l.AppendNumbers({p->translate.x, p->translate.y, p->translate.z});
        break;
      case MOXMPTypeUntranslate: l.Append("untranslate"); break;
      case MOXMPTypeUnrotate: l.Append("unrotate"); break;
      case MOXMPTypeTextureOff:
        l.Append("texture_off");
        texture = TextureState::None;
        break;
      case MOXMPTypeRotate:
        l.Append("rotate");
        l.AppendNumbers(
            {RadToDeg(p->rotate.heading), RadToDeg(p->rotate.pitch), RadToDeg(p->rotate.bank)});
        break;
      case MOXMPTypeColor: {
        const MOXMPColor &c = p->color;
        l.Append("color");
        l.AppendNumbers(
            {c.r, c.g, c.b, c.a, c.ambient, c.diffuse, c.specular, c.shininess, c.emission});
        break;
      }
      case MOXMPTypeTextureSelect:
        if (!p->texture_select.name) return;
        l.Append("texture_select ");
        l.AppendEscaped(p->texture_select.name, TEXTURE_NAME_MAX);
        texture = TextureState::Selected;
        break;
      case MOXMPTypeTextureOrientXY:
      case MOXMPTypeTextureOrientYZ:
      case MOXMPTypeTextureOrientXZ: {
        const char *plane = p->type == MOXMPTypeTextureOrientXY   ? "xy"
                            : p->type == MOXMPTypeTextureOrientYZ ? "yz"
                                                                  : "xz";
        const MOXMPTextureOrient &o = p->texture_orient;
        l.AppendF("texture_orient_%s", plane);
        l.AppendNumbers({o.i, o.j, o.di, o.dj});
        texture = TextureState::Oriented;
        break;
      }
      case MOXMPTypeHeightfieldLoad: {
        const MOXMPHeightfieldLoad &h = p->heightfield_load;
        if (!h.path) return;
        if (!*h.path) {
          // The reader splits this line at blanks, so an empty path reads
          // back only as the empty word that blanks ending the line give, and
          // then without numbers: the keyword and two blanks (the first ends
          // the keyword). Numbers after it would be taken for the path.
          l.Append("heightfield_load  ");
          break;
        }
        l.Append("heightfield_load ");
        l.AppendEscaped(h.path, HEIGHTFIELD_PATH_MAX);
        l.AppendNumbers({h.x_length, h.y_length, h.z_length, h.x, h.y, h.z, RadToDeg(h.heading),
                         RadToDeg(h.pitch), RadToDeg(h.bank)});
        break;
      }
      default: return;
    }
    out.Put(l);
  }

  void PutPrimitives(MOXModel *m) {
    for (int i = 0; m->primitive && i < m->total_primitives; i++) {
      MOXMPItem *p = m->primitive[i];
      if (!p) continue;
      if (BlockName(p->type)) {
        PutBlockPrimitive(p);
      } else {
        Close();
        PutOther(p);
      }
    }
    Close();
  }
};

void PutModelLine(Output &out, const char *keyword, const char *name) {
  Line l;
  l.Append(keyword);
  l.AppendEscaped(name ? name : "untitled");
  out.Put(l);
}

void PutStandardModel(Output &out, MOXModel *m, int style) {
  PutModelLine(out, "begin_model ", m->name);
  Line flags;
  flags.AppendF("#$model_flags %s", (m->flags & MOXModelFlagHide) ? "hide" : "");
  out.Put(flags);
  ModelWriter w{out, style};
  w.PutPrimitives(m);
  PutModelLine(out, "end_model ", m->name);
}

}  // namespace

char *MOXLoadEscapeNewLines(const char *text) {
  if (!text) return nullptr;
  // Each run of backslashes before a line end or the end is doubled (the
  // reader takes pairs there as one), and each line end gets its backslash.
  size_t n = 0, run = 0;
  for (const char *s = text; *s; s++) {
    n += NeedsEscape(*s) ? run + 2 : 1;
    run = *s == '\\' ? run + 1 : 0;
  }
  n += run;
  char *r = static_cast<char *>(malloc(n + 1));
  if (!r) return nullptr;
  char *d = r;
  for (const char *s = text; *s; s++) {
    if (NeedsEscape(*s)) {
      const size_t before = TrailingBackslashes(r, static_cast<size_t>(d - r));
      for (size_t i = 0; i <= before; i++) *d++ = '\\';
    }
    *d++ = *s;
  }
  for (size_t i = TrailingBackslashes(r, static_cast<size_t>(d - r)); i > 0; i--) *d++ = '\\';
  *d = '\0';
  return r;
}

int MOXSaveModel(char ***lines, FILE *fp, MOXMHItem **mh_item, int total_mh_items, MOXModel **model,
                 int total_models, int style, int /*unused*/, void *client_data,
                 MOXProgressFunc progress_cb) {
  if (lines && fp) {
    fprintf(stderr, "MOXSaveModel(): Internal error, both fp and buf not NULL.\n");
    return -1;
  }
  if (!lines && !fp) return -1;

  Output out;
  out.fp = fp;
  out.at_file_start = fp && ftell(fp) == 0;
  if (lines) *lines = nullptr;

  if (total_mh_items > 0) {
    out.Put("begin_header");
    for (int i = 0; mh_item && i < total_mh_items; i++) {
      if (!mh_item[i]) continue;
      if (progress_cb) progress_cb(client_data, i, 4 * total_mh_items);
      PutHeaderItem(out, mh_item[i]);
    }
    out.Put("end_header");
  }

  for (int i = 0; model && i < total_models; i++) {
    MOXModel *m = model[i];
    if (!m) continue;
    if (progress_cb)
      progress_cb(client_data, static_cast<int>(i * 0.75 + total_models * 0.25), total_models);
    if (m->type == MOXModelTypeOtherData) {
      PutEscapedLines(out, m->other_data_line, m->total_other_data_lines);
    } else if (m->type == MOXModelTypeStandard) {
      PutStandardModel(out, m, style);
    } else {
      fprintf(stderr, "MOXSaveModel(): Cannot save model of unknown type `%i'\n", m->type);
    }
  }

  if (lines) {
    if (!out.failed && !out.array) {
      // No lines: an array holding only the end entry.
      out.array = static_cast<char **>(calloc(1, sizeof(char *)));
      out.failed = out.array == nullptr;
    }
    if (out.failed) {
      out.FreeArray();
      return -1;
    }
    *lines = out.array;
  }

  if (progress_cb) progress_cb(client_data, 1, 1);
  return out.written;
}
