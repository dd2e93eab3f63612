/*
 * Turns MOX records into a canonical text and carries MOX text into and out of the library, so
 * that tests can compare records as strings. MoxDump sends the header list and then the model list
 * through one Printer, whose methods append to a shared stream. The read and write helpers go
 * through a temporary file for stream mode, or through an array of C strings for line mode, and
 * hand on the library's return value. Reading appends to the lists of a MoxRead, which owns the
 * records and frees them in its destructor.
 */
#include "mox_dump.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include <unistd.h>

namespace {

// A null pointer prints as none without quotes, which keeps it apart from an empty string and from
// the text "none". The backslash is escaped too, so a line feed prints as \n while a backslash
// followed by the letter n prints as \\n.
std::string Quote(const char *s) {
  if (!s) return "none";
  std::string r = "\"";
  for (; *s; s++) {
    switch (*s) {
      case '\n': r += "\\n"; break;
      case '\r': r += "\\r"; break;
      case '\t': r += "\\t"; break;
      case '"': r += "\\\""; break;
      case '\\': r += "\\\\"; break;
      default: r += *s;
    }
  }
  return r + "\"";
}

// The precision has no initial value and must be set before anything is printed, as MoxDump does.
struct Printer {
  std::ostringstream os;
  int precision;

  std::string Num(double d) {
    char b[64];
    // At 6 digits 1.5707963 prints as 1.5708, which hides small rounding differences. 17 digits
    // tell any two different doubles apart, and the longest such number still fits the buffer.
    snprintf(b, sizeof b, "%.*g", precision, d);
    return b;
  }
  std::string Vec(const char *tag, const MOXMPVertex &v) {
    return std::string(tag) + "(" + Num(v.x) + " " + Num(v.y) + " " + Num(v.z) + ")";
  }
  // Negative zero compares equal to zero, so it counts as zero here. A NaN does not, so a vector
  // holding one is printed.
  static bool Zero(const MOXMPVertex &v) { return v.x == 0 && v.y == 0 && v.z == 0; }

  // Ends the output line itself, so callers return at once instead of reaching their own line
  // feed. A null array prints as an empty list, whatever the count.
  void Lines(char **lines, int n) {
    os << " [";
    for (int i = 0; lines && i < n; i++) os << (i ? ", " : "") << Quote(lines[i]);
    os << "]\n";
  }

  // Keeps three states apart for the normal and the texture coordinate: a null pointer prints n-
  // or t-, a zero vector prints nothing, and other values print in full. So "v(1 0 0)" alone means
  // that both exist and are zero.
  void Slot(const MOXMPVertex *v, const MOXMPVertex *n, const MOXMPVertex *tc) {
    os << " ";
    if (!v) {
      os << "v-";
    } else {
      os << Vec("v", *v);
    }
    if (n && !Zero(*n)) os << Vec("n", *n);
    if (!n) os << "n-";
    if (tc && !Zero(*tc)) os << Vec("t", *tc);
    if (!tc) os << "t-";
  }

  static const char *PrimName(int type) {
    switch (type) {
      case MOXMPTypeComment: return "comment";
      case MOXMPTypeTranslate: return "translate";
      case MOXMPTypeUntranslate: return "untranslate";
      case MOXMPTypeRotate: return "rotate";
      case MOXMPTypeUnrotate: return "unrotate";
      case MOXMPTypePoint: return "point";
      case MOXMPTypeLine: return "line";
      case MOXMPTypeLineStrip: return "line_strip";
      case MOXMPTypeLineLoop: return "line_loop";
      case MOXMPTypeTriangle: return "triangle";
      case MOXMPTypeTriangleStrip: return "triangle_strip";
      case MOXMPTypeTriangleFan: return "triangle_fan";
      case MOXMPTypeQuad: return "quad";
      case MOXMPTypeQuadStrip: return "quad_strip";
      case MOXMPTypePolygon: return "polygon";
      case MOXMPTypeColor: return "color";
      case MOXMPTypeTextureSelect: return "texture_select";
      case MOXMPTypeTextureOrientXY: return "texture_orient_xy";
      case MOXMPTypeTextureOrientYZ: return "texture_orient_yz";
      case MOXMPTypeTextureOrientXZ: return "texture_orient_xz";
      case MOXMPTypeTextureOff: return "texture_off";
      case MOXMPTypeHeightfieldLoad: return "heightfield_load";
      default: return nullptr;
    }
  }

  void Primitive(MOXMPItem *p) {
    if (!p) {
      os << "  (none)\n";
      return;
    }
    const char *name = PrimName(p->type);
    // An unnamed type still gets a line with its number, so the count and order of primitives stay
    // visible in the dump.
    if (!name) {
      os << "  type " << p->type << "\n";
      return;
    }
    os << "  " << name;
    switch (p->type) {
      case MOXMPTypeComment: Lines(p->comment.line, p->comment.total_lines); return;
      case MOXMPTypeTranslate:
        os << " " << Num(p->translate.x) << " " << Num(p->translate.y) << " "
           << Num(p->translate.z);
        break;
      case MOXMPTypeRotate:
        // Bank comes before pitch here, while the heightfield line below prints pitch before bank.
        // Expected texts in the tests depend on both orders.
        os << " heading=" << Num(p->rotate.heading) << " bank=" << Num(p->rotate.bank)
           << " pitch=" << Num(p->rotate.pitch);
        break;
      case MOXMPTypeColor: {
        const MOXMPColor &c = p->color;
        os << " a=" << Num(c.a) << " r=" << Num(c.r) << " g=" << Num(c.g) << " b=" << Num(c.b)
           << " amb=" << Num(c.ambient) << " dif=" << Num(c.diffuse) << " spe=" << Num(c.specular)
           << " shi=" << Num(c.shininess) << " emi=" << Num(c.emission);
        break;
      }
      case MOXMPTypeTextureSelect: os << " " << Quote(p->texture_select.name); break;
      case MOXMPTypeTextureOrientXY:
      case MOXMPTypeTextureOrientYZ:
      case MOXMPTypeTextureOrientXZ: {
        const MOXMPTextureOrient &o = p->texture_orient;
        os << " " << Num(o.i) << " " << Num(o.j) << " " << Num(o.di) << " " << Num(o.dj);
        break;
      }
      case MOXMPTypeHeightfieldLoad: {
        const MOXMPHeightfieldLoad &h = p->heightfield_load;
        os << " " << Quote(h.path) << " len(" << Num(h.x_length) << " " << Num(h.y_length) << " "
           << Num(h.z_length) << ") pos(" << Num(h.x) << " " << Num(h.y) << " " << Num(h.z)
           << ") heading=" << Num(h.heading) << " pitch=" << Num(h.pitch)
           << " bank=" << Num(h.bank);
        break;
      }
      default:
        // Named types without data of their own, such as untranslate and texture_off, also arrive
        // here and print only their name. The test relies on the vertex types being numbered
        // without a gap for others between point and polygon.
        if (p->type >= MOXMPTypePoint && p->type <= MOXMPTypePolygon) {
          int total = 0;
          // The first call asks only for the number of vertices; the null pointers leave out the
          // rest.
          MOXMPGetAttributes(p, 0, nullptr, nullptr, nullptr, &total);
          // Types with a fixed number of vertices print no count. The others do, so an empty strip
          // reads "line_strip 0:" and stays visible.
          bool variable = p->type != MOXMPTypePoint && p->type != MOXMPTypeLine &&
                          p->type != MOXMPTypeTriangle && p->type != MOXMPTypeQuad;
          if (variable) os << " " << total << ":";
          for (int i = 0; i < total; i++) {
            MOXMPVertex *n, *tc, *v;
            // The library hands back normal, texture coordinate, vertex, in that order, while Slot
            // takes the vertex first. All three have the same type, so the compiler would not
            // notice a swap.
            MOXMPGetAttributes(p, i, &n, &tc, &v, nullptr);
            Slot(v, n, tc);
          }
        }
        break;
    }
    os << "\n";
  }

  void Header(MOXMHItem *h) {
    if (!h) {
      os << "H (none)\n";
      return;
    }
    switch (h->type) {
      case MOXMHTypeComment:
        os << "H comment";
        Lines(h->comment.line, h->comment.total_lines);
        return;
      case MOXMHTypeVersion:
        os << "H version " << h->version.major << " " << h->version.minor;
        break;
      case MOXMHTypeCreator: os << "H creator " << Quote(h->creator.creator); break;
      case MOXMHTypeAuthor: os << "H author " << Quote(h->author.author); break;
      case MOXMHTypeHeightfieldBaseDir:
        os << "H heightfield_dir " << Quote(h->heightfield_base_dir.path);
        break;
      case MOXMHTypeTextureBaseDir:
        os << "H texture_dir " << Quote(h->texture_base_dir.path);
        break;
      case MOXMHTypeTextureLoad:
        os << "H texture_load " << Quote(h->texture_load.name) << " " << Quote(h->texture_load.path)
           << " " << Num(h->texture_load.priority);
        break;
      case MOXMHTypeColor: {
        const MOXMHColor &c = h->color;
        os << "H color " << Quote(c.name) << " a=" << Num(c.a) << " r=" << Num(c.r)
           << " g=" << Num(c.g) << " b=" << Num(c.b) << " amb=" << Num(c.ambient)
           << " dif=" << Num(c.diffuse) << " spe=" << Num(c.specular) << " shi=" << Num(c.shininess)
           << " emi=" << Num(c.emission);
        break;
      }
      default: os << "H type " << h->type; break;
    }
    os << "\n";
  }

  void Model(MOXModel *m) {
    if (!m) {
      os << "M (none)\n";
      return;
    }
    os << "M "
       << (m->type == MOXModelTypeStandard    ? "standard"
           : m->type == MOXModelTypeOtherData ? "other"
                                              : "?")
       << " " << Quote(m->name);
    if (m->flags & MOXModelFlagHide) os << " hide";
    // The whole flags value is printed when a bit other than hide is set, so a model with both
    // shows " hide" and a number that includes the hide bit.
    if (m->flags & ~static_cast<unsigned>(MOXModelFlagHide)) os << " flags=" << m->flags;
    os << "\n";
    for (int i = 0; m->other_data_line && i < m->total_other_data_lines; i++)
      os << "  | " << Quote(m->other_data_line[i]) << "\n";
    for (int i = 0; m->primitive && i < m->total_primitives; i++) Primitive(m->primitive[i]);
  }
};

std::string TempPath() {
  // mkstemp writes the final name into this array, so it must be writable. It also creates the
  // file, which reserves the name; the descriptor is closed because callers open the file again by
  // name, and they remove it when done.
  char tmpl[] = "/tmp/mox_test_XXXXXX";
  int fd = mkstemp(tmpl);
  if (fd >= 0) close(fd);
  return tmpl;
}

}  // namespace

std::string MoxDump(MOXMHItem **mh, int total_mh, MOXModel **models, int total_models,
                    int precision) {
  Printer p;
  p.precision = precision;
  for (int i = 0; mh && i < total_mh; i++) p.Header(mh[i]);
  for (int i = 0; models && i < total_models; i++) p.Model(models[i]);
  return p.os.str();
}

MoxRead::~MoxRead() {
  MOXMHListDeleteAll(&mh, &total_mh);
  MOXModelListDeleteAll(&models, &total_models);
}

std::string MoxRead::Dump(int precision) const {
  return MoxDump(mh, total_mh, models, total_models, precision);
}

// A line feed ends a line rather than separating two: "a\n\nb\n" gives "a", "" and "b", and an
// empty text gives no lines. Carriage returns stay in the line.
std::vector<std::string> MoxSplitLines(const std::string &text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

void MoxReadText(const std::string &text, MoxMode mode, MoxRead *out) {
  if (mode == MoxMode::Lines) {
    std::vector<std::string> lines = MoxSplitLines(text);
    std::vector<const char *> ptrs;
    // The pointers refer to strings held in lines, which is complete by now and must outlive the
    // load call. The null pointer added after them marks the end of the array.
    for (const std::string &l : lines) ptrs.push_back(l.c_str());
    ptrs.push_back(nullptr);
    out->result = MOXLoadModel(ptrs.data(), nullptr, &out->mh, &out->total_mh, &out->models,
                               &out->total_models, nullptr, nullptr);
    return;
  }
  std::string path = TempPath();
  {
    // The inner scope closes the file, and so flushes it, before it is opened for reading. Binary
    // mode keeps carriage returns as given.
    std::ofstream f(path, std::ios::binary);
    f << text;
  }
  FILE *fp = fopen(path.c_str(), "rb");
  // If the file could not be opened, the library gets neither a stream nor lines and returns -1,
  // which ends up in result.
  out->result = MOXLoadModel(nullptr, fp, &out->mh, &out->total_mh, &out->models,
                             &out->total_models, nullptr, nullptr);
  if (fp) fclose(fp);
  remove(path.c_str());
}

std::string MoxReadFile(const std::string &path) {
  std::ifstream f(path, std::ios::binary);
  std::ostringstream ss;
  // A file that cannot be opened gives an empty string, so callers that need its content check for
  // that.
  ss << f.rdbuf();
  return ss.str();
}

std::string MoxWriteText(const MoxRead &r, int style, int *result) {
  std::string path = TempPath();
  FILE *fp = fopen(path.c_str(), "wb");
  int n = MOXSaveModel(nullptr, fp, r.mh, r.total_mh, r.models, r.total_models, style, 0, nullptr,
                       nullptr);
  // Closing comes before reading the file back, since the last part of the output may still be in
  // the stream's buffer.
  if (fp) fclose(fp);
  if (result) *result = n;
  std::string text = MoxReadFile(path);
  remove(path.c_str());
  return text;
}

std::vector<std::string> MoxWriteLines(const MoxRead &r, int style, int *result) {
  char **lines = nullptr;
  int n = MOXSaveModel(&lines, nullptr, r.mh, r.total_mh, r.models, r.total_models, style, 0,
                       nullptr, nullptr);
  if (result) *result = n;
  std::vector<std::string> out;
  // The array ends at a null entry. Each string is copied before it is freed, and the array itself
  // is freed last.
  for (int i = 0; lines && lines[i]; i++) {
    out.push_back(lines[i]);
    free(lines[i]);
  }
  free(lines);
  return out;
}
