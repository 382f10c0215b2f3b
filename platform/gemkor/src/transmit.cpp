// Transmit and receive of bodies and assemblies through the frustrum. The stream: a header, the
// attribute definitions used, each body's identifiers, attributes, groups and facet edges, the
// parts (a body, or an assembly with its identifiers, attributes and instances, each placing a
// body of the stream or an assembly written before it, with its placing matrix), the parts a
// receive answers, all body shapes as one OCCT compound (BinTools in binary, BRepTools text in
// text), and a CRC-32 trailer checked before anything is parsed. Text streams are lines of at most 2001 characters; binary streams are
// little-endian. Receive builds everything aside and commits only a stream that checks out.
//
// Binary: "GKX1" u32(version) ... u64(shape bytes) bytes u32(crc of all before) "GKXE".
// Text:   "T GEMKOR_TRANSMIT" version (the leading "T" tells readers of the first line that the
//         stream is text; streams written before it are still read) ... "SHAPE" n, n lines each led by ' ' (last piece of a
//         line) or '+' (continued), "CRC" 8 hex digits, "END".
#include <gemkor/qw_part.h>
#include <gemkor/qw_session.h>
#include <zlib.h>

#include <BRepTools.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <BinTools.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Iterator.hxx>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <sstream>

#include "assembly_internal.h"
#include "kernel_internal.h"

namespace gemkor {
namespace {

// Version 2 adds each body's groups, version 3 the parts (assemblies), version 4 facet edges,
// nested assemblies with identifiers and attributes, and the parts answered; older streams are
// still received (before version 3 each body is a part).
constexpr uint32_t kStreamVersion = 5;
// Each of these constants is the first version that carries a section, and decode skips that
// section for lower versions. A new section needs its own constant beside a raised kStreamVersion,
// or older streams would fail where the section is looked for.
constexpr uint32_t kFirstVersionWithGroups = 2;
constexpr uint32_t kFirstVersionWithParts = 3;
constexpr uint32_t kFirstVersionWithNesting = 4;
// Version 5 adds the BLENDS section, which lists the faces with a blend radius. Streams of
// versions 1 to 4 leave every face with the radius it gets when the body is made.
constexpr uint32_t kFirstVersionWithBlends = 5;
constexpr char kBinaryMagic[] = "GKX1";
constexpr char kBinaryEnd[] = "GKXE";
constexpr char kTextMagic[] = "GEMKOR_TRANSMIT";
constexpr char kTextLead[] = "T";
// The limit applies between tokens: token() starts a new line rather than go past it, but a single
// token is not split, so one longer than this stands whole on its own line.
constexpr size_t kTextLineLimit = 200;
// With the lead character in front, a full piece makes a line of 2001 characters.
constexpr size_t kShapeLinePiece = 2000;

// Owners of attributes in the stream: a topology kind (0..6), the body, or the geometry of a
// face, edge or vertex.
enum OwnerKind { kOwnerBody = kTopolKinds, kOwnerSurf, kOwnerCurve, kOwnerPoint, kOwnerKinds };

// The length zlib takes is a 32-bit uInt while size may be larger, so the data goes in pieces of
// at most 2^30 bytes, each continuing the checksum of the one before. Empty data gives 0.
uint32_t crc_of(const char* data, size_t size) {
  uLong crc = crc32(0L, Z_NULL, 0);
  while (size > 0) {
    uInt piece = static_cast<uInt>(std::min<size_t>(size, 1u << 30));
    crc = crc32(crc, reinterpret_cast<const Bytef*>(data), piece);
    data += piece;
    size -= piece;
  }
  return static_cast<uint32_t>(crc);
}

// Builds the whole stream in memory, so that finish() can take the checksum over all of it. The
// calls are the same for both formats; In must read the same items in the same order, because
// binary streams carry no marks between them.
class Out {
 public:
  explicit Out(bool text) : text_(text) {}

  // Binary puts the lowest byte first whatever the machine: 0x01020304 is written as 04 03 02 01.
  void u32(uint32_t v) {
    if (text_) return token(std::to_string(v));
    for (int i = 0; i < 4; ++i) buf_ += static_cast<char>((v >> (8 * i)) & 0xff);
  }
  void i32(int32_t v) {
    if (text_) return token(std::to_string(v));
    // In binary a negative value travels as its two's complement pattern, so -1 becomes four bytes
    // of ff and In::i32 casts it back.
    u32(static_cast<uint32_t>(v));
  }
  void u64(uint64_t v) {
    if (text_) return token(std::to_string(v));
    for (int i = 0; i < 8; ++i) buf_ += static_cast<char>((v >> (8 * i)) & 0xff);
  }
  void f64(double v) {
    if (text_) {
      char t[40];
      // Seventeen significant digits are enough for any finite double to read back as exactly the
      // same value, so text streams lose no precision.
      std::snprintf(t, sizeof t, "%.17g", v);
      return token(t);
    }
    // The bit pattern is copied rather than converted, so binary keeps the value exactly, and u64
    // fixes the byte order.
    uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    u64(bits);
  }
  // Binary strings are a length and raw bytes. Text strings must stay one token, so bytes up to
  // the space, from 0x7f on, and the percent sign are written as % and two hex digits: "a b%"
  // becomes "=a%20b%25". The leading '=' gives an empty string a token of its own, which a reader
  // splitting at white space would otherwise miss.
  void str(const std::string& s) {
    if (!text_) {
      u32(static_cast<uint32_t>(s.size()));
      buf_ += s;
      return;
    }
    std::string t = "=";
    static const char kHex[] = "0123456789ABCDEF";
    for (unsigned char c : s) {
      if (c <= 0x20 || c >= 0x7f || c == '%') {
        t += '%';
        t += kHex[c >> 4];
        t += kHex[c & 15];
      } else {
        t += static_cast<char>(c);
      }
    }
    token(t);
  }
  // Section names exist in text alone; in binary this writes nothing, and In::word likewise reads
  // nothing.
  void word(const char* w) {
    if (text_) token(w);
  }
  void magic() {
    if (text_) {
      token(kTextLead);
      token(kTextMagic);
    } else {
      buf_ += kBinaryMagic;
    }
  }
  // Ends the current text line if it holds anything, so repeated calls leave no empty lines.
  // Binary streams have no lines.
  void end_line() {
    if (text_ && line_ > 0) {
      buf_ += '\n';
      line_ = 0;
    }
  }
  // Binary shape data is a 64-bit length and the raw bytes. Text data is split at its line feeds,
  // and long lines are split again: a line of 4500 characters becomes two '+' lines of 2000 and a
  // ' ' line of 500, while one of exactly 2000 stays a single ' ' line. Data that doesn't end in a
  // line feed reads back with one added.
  void shape(const std::string& data) {
    if (!text_) {
      u64(data.size());
      buf_ += data;
      return;
    }
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < data.size()) {
      size_t end = data.find('\n', start);
      if (end == std::string::npos) end = data.size();
      std::string_view line(data.data() + start, end - start);
      while (line.size() > kShapeLinePiece) {
        lines.push_back("+" + std::string(line.substr(0, kShapeLinePiece)));
        line.remove_prefix(kShapeLinePiece);
      }
      lines.push_back(" " + std::string(line));
      start = end + 1;
    }
    end_line();
    token("SHAPE");
    token(std::to_string(lines.size()));
    end_line();
    // The lines go straight to the buffer, not through token(), because their inner spaces and
    // breaks belong to the shape data and must not be rewrapped. The count before them was needed
    // first, hence the list.
    for (const std::string& l : lines) {
      buf_ += l;
      buf_ += '\n';
    }
  }
  // In text the open line is ended first, so that "CRC" starts a line and the line feed before it
  // falls under the checksum, as verify() expects. The buffer is moved out, so the object is spent
  // after this call.
  std::string finish() {
    if (text_) {
      end_line();
      char t[32];
      // The checksum is computed from the buffer before the trailer is appended, so it covers
      // everything up to the trailer and not the trailer itself.
      std::snprintf(t, sizeof t, "CRC %08x\nEND\n", crc_of(buf_.data(), buf_.size()));
      buf_ += t;
    } else {
      u32(crc_of(buf_.data(), buf_.size()));
      buf_ += kBinaryEnd;
    }
    return std::move(buf_);
  }

 private:
  // Puts one space between tokens of a line and breaks the line where the next token would pass
  // the limit. With 190 characters on the line, a token of 9 still fits (190 + 1 + 9 = 200), and
  // one of 10 starts a new line.
  void token(const std::string& t) {
    if (line_ > 0) {
      if (line_ + 1 + t.size() > kTextLineLimit) {
        buf_ += '\n';
        line_ = 0;
      } else {
        buf_ += ' ';
        ++line_;
      }
    }
    buf_ += t;
    line_ += t.size();
  }

  bool text_;
  std::string buf_;
  size_t line_ = 0;
};

// Reads a stream whose checksum has been verified; anything unexpected is QW_ERROR_bad_data.
class In {
 public:
  // Keeps a reference to the data, which must outlive the reader. `end` is where the checked
  // content stops, so no read can run on into the trailer.
  In(const std::string& data, size_t end, bool text) : data_(data), end_(end), text_(text) {}

  uint32_t u32() {
    // Parsed in 64 bits and then held to the 32-bit range, so a text value of 4294967296 is
    // refused instead of wrapping to 0.
    if (text_) return static_cast<uint32_t>(number<uint64_t>(0, UINT32_MAX));
    need_bytes(4);
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(static_cast<unsigned char>(data_[pos_++])) << (8 * i);
    return v;
  }
  int32_t i32() {
    if (text_) return static_cast<int32_t>(number<int64_t>(INT32_MIN, INT32_MAX));
    return static_cast<int32_t>(u32());
  }
  uint64_t u64() {
    if (text_) return number<uint64_t>(0, UINT64_MAX);
    need_bytes(8);
    uint64_t v = 0;
    for (int i = 0; i < 8; ++i) v |= static_cast<uint64_t>(static_cast<unsigned char>(data_[pos_++])) << (8 * i);
    return v;
  }
  double f64() {
    if (!text_) {
      uint64_t bits = u64();
      double v;
      std::memcpy(&v, &bits, sizeof v);
      return v;
    }
    std::string t(token());
    char* end = nullptr;
    double v = std::strtod(t.c_str(), &end);
    // The whole token must be a number: a rest such as the "x" in "1.5x" leaves end short of the
    // terminator and is refused. Infinities and NaN pass here, so callers that need finite values
    // test for them, as read_matrix does.
    if (t.empty() || *end != '\0') fail(QW_ERROR_bad_data);
    return v;
  }
  std::string str() {
    if (!text_) {
      uint32_t n = u32();
      // The length is checked before the copy, so a length reaching past the checked content fails
      // instead of giving a shortened string.
      need_bytes(n);
      std::string s = data_.substr(pos_, n);
      pos_ += n;
      return s;
    }
    std::string_view t = token();
    if (t.empty() || t[0] != '=') fail(QW_ERROR_bad_data);
    std::string s;
    for (size_t i = 1; i < t.size(); ++i) {
      if (t[i] != '%') {
        s += t[i];
        continue;
      }
      // Both hex digits must lie inside the token: in "=%41" the percent sign is at 1 and the last
      // digit at 3, below the size of 4, while "=%4" is refused.
      if (i + 2 >= t.size()) fail(QW_ERROR_bad_data);
      int hi = hex(t[i + 1]), lo = hex(t[i + 2]);
      s += static_cast<char>(hi * 16 + lo);
      i += 2;
    }
    return s;
  }
  void word(const char* w) {
    if (text_ && token() != w) fail(QW_ERROR_bad_data);
  }
  void magic() {
    if (text_) {
      std::string_view first = token();
      // The lead token is optional because older text streams begin directly with the magic word.
      if (first == kTextLead) first = token();
      if (first != kTextMagic) fail(QW_ERROR_bad_data);
      return;
    }
    need_bytes(4);
    if (data_.compare(pos_, 4, kBinaryMagic) != 0) fail(QW_ERROR_bad_data);
    pos_ += 4;
  }
  // A count of items each taking at least `min_size` bytes of what is left.
  uint32_t count(size_t min_size) {
    uint32_t n = u32();
    // Refuses a count that the rest of the stream can't hold, before a caller loops or reserves
    // memory for it: 1000 items of at least 8 bytes need 8000 bytes, so with 500 left the stream
    // is bad. The product is taken in 64 bits so that it can't wrap. Each minimum must hold for
    // both formats; a text item is at least one character and a separator per token.
    if (static_cast<uint64_t>(n) * std::max<size_t>(min_size, 1) > end_ - pos_) fail(QW_ERROR_bad_data);
    return n;
  }
  // Undoes Out::shape. In text this works on raw characters instead of tokens, since the spaces
  // within a shape line are part of the data.
  std::string shape() {
    if (!text_) {
      uint64_t n = u64();
      need_bytes(n);
      std::string s = data_.substr(pos_, n);
      pos_ += n;
      return s;
    }
    word("SHAPE");
    uint64_t lines = u64();
    // The lines begin after the line feed that ends the "SHAPE" line.
    while (pos_ < end_ && data_[pos_] != '\n') {
      // Besides the line feed, nothing but spaces and carriage returns may follow the line count;
      // anything else would otherwise be dropped unseen.
      if (data_[pos_] != ' ' && data_[pos_] != '\r') fail(QW_ERROR_bad_data);
      ++pos_;
    }
    // Steps over the line feed. If none was found, the position is now past the end, and the
    // stream is refused either by the first pass of the loop or, with no lines, by at_end().
    ++pos_;
    std::string out;
    for (uint64_t i = 0; i < lines; ++i) {
      if (pos_ >= end_) fail(QW_ERROR_bad_data);
      size_t eol = data_.find('\n', pos_);
      if (eol == std::string::npos || eol >= end_) fail(QW_ERROR_bad_data);
      char lead = data_[pos_];
      size_t stop = eol;
      if (stop > pos_ + 1 && data_[stop - 1] == '\r') --stop;
      // An empty line has its own line feed as lead and is refused here, before the length stop -
      // pos_ - 1 below could drop under zero. Even an empty line of shape data is written with its
      // lead space.
      if (lead != ' ' && lead != '+') fail(QW_ERROR_bad_data);
      out.append(data_, pos_ + 1, stop - pos_ - 1);
      // A '+' piece joins the next one directly; a ' ' piece ends a line of the data and gets its
      // line feed back.
      if (lead == ' ') out += '\n';
      pos_ = eol + 1;
    }
    return out;
  }
  // Trailing white space counts as the end in text, because the writer leaves a line feed before
  // the trailer. In binary the position must match exactly, so leftover bytes make a stream bad.
  bool at_end() {
    if (text_) {
      while (pos_ < end_ && is_space(data_[pos_])) ++pos_;
    }
    return pos_ == end_;
  }

 private:
  static bool is_space(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }
  static int hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    fail(QW_ERROR_bad_data);
  }
  void need_bytes(uint64_t n) {
    // Compared with what is left rather than by adding n to the position, since a 64-bit length
    // from the stream could make that sum wrap and pass.
    if (n > end_ - pos_) fail(QW_ERROR_bad_data);
  }
  // The next run of characters free of white space, as a view into the stream's own data, so line
  // breaks the writer put between tokens don't matter. Running out of content is an error, and the
  // token is therefore not empty.
  std::string_view token() {
    while (pos_ < end_ && is_space(data_[pos_])) ++pos_;
    size_t start = pos_;
    while (pos_ < end_ && !is_space(data_[pos_])) ++pos_;
    if (start == pos_) fail(QW_ERROR_bad_data);
    return std::string_view(data_.data() + start, pos_ - start);
  }
  template <class T>
  T number(T lo, T hi) {
    std::string_view t = token();
    T v{};
    // The conversion must use up the whole token and stay in range: "12a", a number too large for
    // T, and "-1" read as unsigned are all refused.
    auto [ptr, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    if (ec != std::errc() || ptr != t.data() + t.size() || v < lo || v > hi) fail(QW_ERROR_bad_data);
    return v;
  }

  const std::string& data_;
  size_t end_;
  bool text_;
  size_t pos_ = 0;
};

// An attribute as read, with its owner named by kind and position because tags don't survive a
// transmit. For the body itself and for an assembly the index is 0.
struct StreamAttrib {
  int owner_kind = 0;
  int index = 0;
  int attdef = 0;  // index into the stream's definitions
  std::vector<AttribField> fields;
};

// A group of a body: its identifier, member class and members as (topology kind, index).
struct StreamGroup {
  int identifier = 0;
  int member_class = 0;
  std::vector<std::pair<int, int>> members;
};

struct StreamBody {
  int identifier = 0;
  // The next identifier to give out in the body, carried along so that entities made after a
  // receive go on from where the sender stopped.
  int next_identifier = 0;
  // Identifiers by topology kind, in the order of the body's tag lists. Position is the sole link
  // to the shape: decode requires each list to be as long as the rebuilt body's list, and commit
  // assigns them one by one.
  std::array<std::vector<int>, kTopolKinds> ids;
  std::vector<StreamAttrib> attribs;
  std::vector<StreamGroup> groups;
  std::vector<int> facetted_edges;  // indices of the edges on facet geometry
  std::vector<std::pair<int, double>> blend_faces;  // indices of the faces a blend made, radius
};

// An instance in the stream: what it places (a body index, or the index of an assembly written
// before its own among the stream's parts), its identifier (0: none written) and its placing
// matrix (empty: none).
struct StreamInstance {
  bool assembly = false;
  int index = 0;
  int identifier = 0;
  std::vector<double> matrix;
};

// A part of the stream: a body (its index among the stream's bodies), or an assembly with its
// identifiers, attributes (owner index 0) and instances.
struct StreamPart {
  bool assembly = false;
  int body = 0;
  int identifier = 0;
  int next_identifier = 0;
  std::vector<StreamAttrib> attribs;
  std::vector<StreamInstance> instances;
};

// The parts to transmit: the bodies they need, each once in order of first use; every part
// written, each assembly after those it places; the tag each part was written from; the parts a
// receive answers (indices into `parts`); and whether facet edges are written.
struct PartsToWrite {
  std::vector<int> bodies;
  std::vector<StreamPart> parts;
  std::vector<int> part_tags;
  std::vector<int> answered;
  bool facets = true;
};

// The body's groups in creation order, with the members still alive in it.
std::vector<StreamGroup> groups_of(int body) {
  // Groups are found by going through the members of the body's partition, as the body record
  // isn't asked for them here. A body whose partition has no data yields none.
  const Record& b = need_body(body);
  std::vector<int> tags;
  if (const Record* p = find(b.partition); p && p->partition_data) {
    for (int t : p->partition_data->members) {
      const Record* r = find(t);
      if (r && r->kind == Kind::list && r->cls == QW_CLASS_group && r->body == body) tags.push_back(t);
    }
  }
  // Sorting by tag gives a fixed order that doesn't depend on how the partition keeps its members.
  std::sort(tags.begin(), tags.end());
  std::vector<StreamGroup> out;
  for (int t : tags) {
    const Record& g = need(t);
    // A group record keeps its member class in `owner`; commit puts it back in the same field.
    StreamGroup sg{g.identifier, g.owner, {}};
    for (int m : g.ints) {
      const Record* r = find(m);
      // Members that no longer exist, now belong to another body, or aren't topology are left out.
      // The others are written by kind and position, which is how a receive finds them again.
      if (r && r->body == body && topol_of_kind(r->kind) >= 0) {
        sg.members.emplace_back(topol_of_kind(r->kind), r->index);
      }
    }
    out.push_back(std::move(sg));
  }
  return out;
}

bool text_format(int token) {
  if (token == QW_transmit_format_text_c || token == QW_transmit_format_text_2_c) return true;
  if (token == QW_transmit_format_binary_c || token == QW_transmit_format_binary_2_c ||
      token == QW_transmit_format_neutral_2_c) {
    return false;
  }
  fail(QW_ERROR_bad_option);
}

bool checked_transmit_options(const QW_PART_transmit_o_s& o) {
  // The facet option is looked at only from option version 2 on, so its content is ignored in a
  // version 1 structure. The answer is whether the stream is text.
  if (o.o_t_version < 1 || o.o_t_version > 4) fail(QW_ERROR_bad_option);
  if (o.o_t_version >= 2 && o.transmit_facets != QW_transmit_facets_no_c &&
      o.transmit_facets != QW_transmit_facets_yes_c) {
    fail(QW_ERROR_bad_option);
  }
  return text_format(o.transmit_format);
}

bool checked_receive_options(const QW_PART_receive_o_s& o) {
  if (o.o_t_version < 1 || o.o_t_version > 10) fail(QW_ERROR_bad_option);
  return text_format(o.transmit_format);
}

// Gathers the attributes of the body, of each of its topological entities, and of the geometry
// attached to these. Each owner is packed in one int with the index in the low 24 bits: an
// attribute on the point of the vertex at position 5 has owner (kOwnerPoint << 24) | 5, which
// encode takes apart again.
std::vector<std::pair<int, int>> owned_attribs(int body) {
  // (owner kind * 2^24 + index, attrib) in owner order.
  std::vector<std::pair<int, int>> out;
  const Record& b = need_body(body);
  for (int a : b.attribs) out.emplace_back(kOwnerBody << 24, a);
  const BodyData& d = *b.body_data;
  for (int k = 0; k < kTopolKinds; ++k) {
    for (size_t i = 0; i < d.tags[k].size(); ++i) {
      const Record& t = need(d.tags[k][i]);
      for (int a : t.attribs) out.emplace_back((k << 24) | static_cast<int>(i), a);
      if (t.geometry) {
        int geometry_kind = k == kFace ? kOwnerSurf : k == kEdge ? kOwnerCurve : kOwnerPoint;
        // Geometry is written under the topology it belongs to, so its owner kind follows from the
        // kind of the entity and its index is the entity's own index. A receive reaches it again
        // through attached_geometry.
        if (const Record* g = find(t.geometry)) {
          for (int a : g->attribs) out.emplace_back((geometry_kind << 24) | static_cast<int>(i), a);
        }
      }
    }
  }
  return out;
}

// The stream holds the shapes of ordinary geometry only; foreign geometry would be written as
// something no receive can read back, so a body that has any is refused before anything is written.
void refuse_callback_geometry(const std::vector<int>& bodies) {
  for (int b : bodies) {
    const BodyData& d = *need_body(b).body_data;
    // OCCT's indexed maps count from 1, while the tag lists and the indices in the stream count
    // from 0.
    for (int i = 1; i <= d.faces.Extent(); ++i) {
      if (is_callback_geometry(BRep_Tool::Surface(TopoDS::Face(d.faces(i))))) fail(QW_ERROR_unsupported, b);
    }
    for (int i = 1; i <= d.edges.Extent(); ++i) {
      const TopoDS_Edge& edge = TopoDS::Edge(d.edges(i));
      // A degenerated edge has no 3D curve to examine, so it is passed over.
      if (BRep_Tool::Degenerated(edge)) continue;
      double first = 0, last = 0;
      if (is_callback_geometry(BRep_Tool::Curve(edge, first, last))) fail(QW_ERROR_unsupported, b);
    }
  }
}

// The counterpart of read_attrib. Each field is written with all three of its parts, integers,
// reals and text, empty ones included, so that a reader needs no field types to find its way.
void write_attrib(Out& w, uint32_t owner_kind, uint32_t index, uint32_t attdef_index, const Record& attrib) {
  w.u32(owner_kind);
  w.u32(index);
  w.u32(attdef_index);
  w.u32(static_cast<uint32_t>(attrib.fields.size()));
  for (const AttribField& f : attrib.fields) {
    w.u32(static_cast<uint32_t>(f.ints.size()));
    for (int v : f.ints) w.i32(v);
    w.u32(static_cast<uint32_t>(f.reals.size()));
    for (double v : f.reals) w.f64(v);
    w.str(f.text);
  }
  w.end_line();
}

// The indices of the body's edges that lie on facet geometry.
std::vector<int> facetted_edges(int body) {
  std::vector<int> out;
  const std::vector<int>& edges = need_body(body).body_data->tags[kEdge];
  for (size_t i = 0; i < edges.size(); ++i) {
    // The index is the position in the body's edge tags, which commit uses to set the mark on the
    // matching edge again.
    if (need(edges[i]).facetted) out.push_back(static_cast<int>(i));
  }
  return out;
}

// Builds the complete stream in memory. The refusals and the collecting of definitions come first,
// since the definitions open the stream but are known only after all attributes of the bodies and
// assemblies have been seen. The order of sections and fields here must match decode, and a change
// to it needs a new version.
std::string encode(const PartsToWrite& to_write, bool text) {
  const std::vector<int>& bodies = to_write.bodies;
  refuse_callback_geometry(bodies);
  std::vector<std::vector<int>> facets(bodies.size());
  if (to_write.facets) {
    for (size_t i = 0; i < bodies.size(); ++i) {
      facets[i] = facetted_edges(bodies[i]);
      // Facet geometry has no text form.
      if (text && !facets[i].empty()) fail(QW_ERROR_facets_as_text, bodies[i]);
    }
  }
  std::vector<std::vector<std::pair<int, int>>> attribs;
  std::vector<int> attdefs;
  std::unordered_map<int, int> attdef_index;
  // Gives each definition a number at its first use: attributes with definitions 40, 17 and 40
  // list 40 and 17 and refer to them as 0, 1 and 0. emplace leaves a known definition alone, so
  // none is listed twice.
  auto use_attdef = [&](int attrib) {
    const int def = need(attrib).attdef;
    if (attdef_index.emplace(def, static_cast<int>(attdefs.size())).second) attdefs.push_back(def);
  };
  for (int b : bodies) {
    attribs.push_back(owned_attribs(b));
    for (auto& entry : attribs.back()) use_attdef(entry.second);
  }
  for (size_t i = 0; i < to_write.parts.size(); ++i) {
    if (to_write.parts[i].assembly) {
      // Assemblies add their definitions to the same list. Without this pass, the lookup by
      // definition further down would insert a 0 for an unlisted one and so name the wrong
      // definition.
      for (int a : need(to_write.part_tags[i]).attribs) use_attdef(a);
    }
  }
  Out w(text);
  w.magic();
  w.u32(kStreamVersion);
  w.end_line();
  w.word("ATTDEFS");
  w.u32(static_cast<uint32_t>(attdefs.size()));
  w.end_line();
  for (int def : attdefs) {
    const AttdefData& d = *need(def, Kind::attdef).attdef_data;
    w.str(d.name);
    w.i32(d.attdef_class);
    w.u32(static_cast<uint32_t>(d.owner_types.size()));
    for (int t : d.owner_types) w.i32(t);
    w.u32(static_cast<uint32_t>(d.field_types.size()));
    for (int t : d.field_types) w.i32(t);
    w.end_line();
  }
  w.word("BODIES");
  w.u32(static_cast<uint32_t>(bodies.size()));
  w.end_line();
  BRep_Builder builder;
  TopoDS_Compound compound;
  builder.MakeCompound(compound);
  for (size_t i = 0; i < bodies.size(); ++i) {
    const Record& b = need_body(bodies[i]);
    const BodyData& d = *b.body_data;
    // Shapes go into the compound in the order of the bodies. Decode pairs the compound's children
    // with the body entries by that order alone, so each body must be added exactly once, in step
    // with its entry.
    builder.Add(compound, d.shape);
    w.word("BODY");
    w.i32(b.identifier);
    w.i32(b.next_identifier);
    w.end_line();
    for (int k = 0; k < kTopolKinds; ++k) {
      w.u32(static_cast<uint32_t>(d.tags[k].size()));
      for (int t : d.tags[k]) w.i32(need(t).identifier);
      w.end_line();
    }
    w.word("ATTRIBS");
    w.u32(static_cast<uint32_t>(attribs[i].size()));
    w.end_line();
    for (auto& [owner, a] : attribs[i]) {
      const Record& r = need(a);
      // Splits the packed owner into kind and index again; the mask 0xffffff keeps the low 24
      // bits.
      write_attrib(w, static_cast<uint32_t>(owner >> 24), static_cast<uint32_t>(owner & 0xffffff),
                   static_cast<uint32_t>(attdef_index[r.attdef]), r);
    }
    const std::vector<StreamGroup> groups = groups_of(bodies[i]);
    w.word("GROUPS");
    w.u32(static_cast<uint32_t>(groups.size()));
    w.end_line();
    for (const StreamGroup& g : groups) {
      w.i32(g.identifier);
      w.i32(g.member_class);
      w.u32(static_cast<uint32_t>(g.members.size()));
      for (auto [kind, index] : g.members) {
        w.u32(static_cast<uint32_t>(kind));
        w.u32(static_cast<uint32_t>(index));
      }
      w.end_line();
    }
    w.word("FACETS");
    w.u32(static_cast<uint32_t>(facets[i].size()));
    for (int edge : facets[i]) w.u32(static_cast<uint32_t>(edge));
    w.end_line();
    std::vector<std::pair<int, double>> blends;
    for (size_t f = 0; f < d.tags[kFace].size(); ++f) {
      const double radius = need(d.tags[kFace][f]).blend_radius;
      // Only faces with a positive radius are listed, which is also what decode demands of an
      // entry; a face missing from the list has no radius to restore.
      if (radius > 0.0) blends.emplace_back(static_cast<int>(f), radius);
    }
    w.word("BLENDS");
    w.u32(static_cast<uint32_t>(blends.size()));
    for (auto [face, radius] : blends) {
      w.u32(static_cast<uint32_t>(face));
      w.f64(radius);
    }
    w.end_line();
  }
  w.word("PARTS");
  w.u32(static_cast<uint32_t>(to_write.parts.size()));
  w.end_line();
  for (size_t i = 0; i < to_write.parts.size(); ++i) {
    const StreamPart& p = to_write.parts[i];
    // Starts each part with 1 for an assembly or 0 for a body. A body part is nothing more than
    // its index, as its contents stand under BODIES.
    w.u32(p.assembly ? 1 : 0);
    if (!p.assembly) {
      w.u32(static_cast<uint32_t>(p.body));
      w.end_line();
      continue;
    }
    const Record& a = need(to_write.part_tags[i]);
    w.i32(a.identifier);
    w.i32(a.next_identifier);
    w.u32(static_cast<uint32_t>(a.attribs.size()));
    w.end_line();
    for (int attrib : a.attribs) {
      const Record& r = need(attrib);
      // The assembly is its attributes' only possible owner here, so kOwnerBody with index 0
      // stands for the part itself, and read_part accepts nothing else.
      write_attrib(w, kOwnerBody, 0, static_cast<uint32_t>(attdef_index[r.attdef]), r);
    }
    w.u32(static_cast<uint32_t>(p.instances.size()));
    w.end_line();
    for (const StreamInstance& instance : p.instances) {
      w.u32(instance.assembly ? 1 : 0);
      w.u32(static_cast<uint32_t>(instance.index));
      w.i32(instance.identifier);
      // A flag says whether sixteen matrix values follow, so an instance without a matrix stays
      // without one instead of getting an identity matrix.
      w.u32(instance.matrix.empty() ? 0 : 1);
      for (double v : instance.matrix) w.f64(v);
      w.end_line();
    }
  }
  w.word("ANSWERED");
  w.u32(static_cast<uint32_t>(to_write.answered.size()));
  for (int index : to_write.answered) w.u32(static_cast<uint32_t>(index));
  w.end_line();
  std::ostringstream shape_stream;
  if (text) {
    // The two false arguments leave out triangulations and their normals, so a received body has
    // its exact geometry but no mesh. The same holds for the binary writer below.
    BRepTools::Write(compound, shape_stream, false, false, TopTools_FormatVersion_CURRENT);
  } else {
    BinTools::Write(compound, shape_stream, false, false, BinTools_FormatVersion_CURRENT);
  }
  w.shape(shape_stream.str());
  return w.finish();
}

// Checks the trailer and answers where the checked content ends.
size_t verify(const std::string& data, bool text) {
  if (!text) {
    if (data.size() < 16 || data.compare(data.size() - 4, 4, kBinaryEnd) != 0) fail(QW_ERROR_bad_data);
    // The binary trailer is 8 bytes, a 4-byte checksum and the 4-byte end mark. The size check
    // above keeps this subtraction from going below zero.
    size_t end = data.size() - 8;
    uint32_t stored = 0;
    for (int i = 0; i < 4; ++i) stored |= static_cast<uint32_t>(static_cast<unsigned char>(data[end + i])) << (8 * i);
    if (stored != crc_of(data.data(), end)) fail(QW_ERROR_bad_data);
    return end;
  }
  // Searched from the back, so the last line that starts with CRC is taken as the trailer. Shape
  // lines can't be mistaken for it, as each begins with a space or a plus sign.
  size_t trailer = data.rfind("\nCRC ");
  if (trailer == std::string::npos) fail(QW_ERROR_bad_data);
  // The line feed before "CRC" belongs to the checked content, matching finish(), which ends the
  // line before it takes the checksum.
  size_t end = trailer + 1;
  unsigned stored = 0;
  char tail[8] = {0};
  if (std::sscanf(data.c_str() + end, "CRC %8x\n%3s", &stored, tail) != 2 || std::strcmp(tail, "END") != 0) {
    fail(QW_ERROR_bad_data);
  }
  // After "END" only line ends may follow. Anything else means that the data goes on past the
  // trailer, and the stream is refused.
  size_t rest = data.find("END", end) + 3;
  while (rest < data.size() && (data[rest] == '\n' || data[rest] == '\r')) ++rest;
  if (rest != data.size()) fail(QW_ERROR_bad_data);
  if (stored != crc_of(data.data(), end)) fail(QW_ERROR_bad_data);
  return end;
}

// The stream fully read and checked but not yet part of the session: plain values, indices and
// shape data without tags. `bodies` and `data` run in parallel.
struct Decoded {
  std::vector<AttdefData> attdefs;
  std::vector<StreamBody> bodies;
  std::vector<StreamPart> parts;
  std::vector<int> answered;  // indices into parts
  std::vector<std::shared_ptr<BodyData>> data;
};

StreamAttrib read_attrib(In& in, const std::vector<AttdefData>& attdefs) {
  StreamAttrib a;
  a.owner_kind = static_cast<int>(in.u32());
  a.index = static_cast<int>(in.u32());
  uint32_t def = in.u32();
  if (a.owner_kind >= kOwnerKinds || def >= attdefs.size()) fail(QW_ERROR_bad_data);
  a.attdef = static_cast<int>(def);
  // A field takes at least its two counts and its string, so the count is tested against three
  // bytes per field.
  uint32_t n_fields = in.count(3);
  // The field count must equal the definition's, which lets check_fields look up a type for each
  // field by position without testing the range.
  if (n_fields != attdefs[def].field_types.size()) fail(QW_ERROR_bad_data);
  for (uint32_t f = 0; f < n_fields; ++f) {
    AttribField field;
    uint32_t n_ints = in.count(2);
    for (uint32_t v = 0; v < n_ints; ++v) field.ints.push_back(in.i32());
    uint32_t n_reals = in.count(2);
    for (uint32_t v = 0; v < n_reals; ++v) field.reals.push_back(in.f64());
    field.text = in.str();
    a.fields.push_back(std::move(field));
  }
  return a;
}

std::vector<double> read_matrix(In& in) {
  std::vector<double> matrix;
  for (int v = 0; v < 16; ++v) {
    matrix.push_back(in.f64());
    if (!std::isfinite(matrix.back())) fail(QW_ERROR_bad_data);
  }
  // The last row must be 0, 0, 0 and a nonzero value, that is, a placing without perspective. The
  // last value needn't be 1, but a zero there can't be divided by.
  if (matrix[12] != 0.0 || matrix[13] != 0.0 || matrix[14] != 0.0 || matrix[15] == 0.0) fail(QW_ERROR_bad_data);
  return matrix;
}

// A part of the stream; `earlier` holds the parts read before it. Version 3 streams have
// assemblies placing bodies only, without identifiers or attributes.
StreamPart read_part(In& in, uint32_t version, uint32_t n_bodies, const std::vector<StreamPart>& earlier,
                     const std::vector<AttdefData>& attdefs) {
  StreamPart p;
  const uint32_t kind = in.u32();
  if (kind > 1) fail(QW_ERROR_bad_data);
  p.assembly = kind == 1;
  if (!p.assembly) {
    const uint32_t body = in.u32();
    // Checked against the count of bodies, so commit_parts can index the made bodies directly.
    if (body >= n_bodies) fail(QW_ERROR_bad_data);
    p.body = static_cast<int>(body);
    return p;
  }
  const bool nesting = version >= kFirstVersionWithNesting;
  if (nesting) {
    p.identifier = in.i32();
    p.next_identifier = in.i32();
    uint32_t n_attribs = in.count(8);
    for (uint32_t j = 0; j < n_attribs; ++j) {
      p.attribs.push_back(read_attrib(in, attdefs));
      if (p.attribs.back().owner_kind != kOwnerBody || p.attribs.back().index != 0) fail(QW_ERROR_bad_data);
    }
  }
  // The smallest instance differs by version: with nesting it has four items (target, index,
  // identifier, placed flag), while a version 3 instance has only the index and the flag. A single
  // minimum of 8 would refuse short version 3 streams.
  uint32_t n_instances = in.count(nesting ? 8 : 4);
  for (uint32_t j = 0; j < n_instances; ++j) {
    StreamInstance instance;
    // In version 3 every instance places a body, so the target is taken as 0 without reading
    // anything.
    const uint32_t target = nesting ? in.u32() : 0;
    const uint32_t index = in.u32();
    if (nesting) instance.identifier = in.i32();
    const uint32_t placed = in.u32();
    if (target > 1 || placed > 1) fail(QW_ERROR_bad_data);
    instance.assembly = target == 1;
    // An assembly places only assemblies written before it, so that no assembly contains itself.
    if (instance.assembly ? index >= earlier.size() || !earlier[index].assembly : index >= n_bodies) {
      fail(QW_ERROR_bad_data);
    }
    instance.index = static_cast<int>(index);
    if (placed == 1) instance.matrix = read_matrix(in);
    p.instances.push_back(std::move(instance));
  }
  return p;
}

// The fields of an attribute against the types of its definition.
void check_fields(const StreamAttrib& a, const AttdefData& def) {
  for (size_t f = 0; f < a.fields.size(); ++f) {
    int t = def.field_types[f];
    const AttribField& field = a.fields[f];
    bool ints = t == QW_ATTRIB_field_integer_c || t == QW_ATTRIB_field_tag_c;
    bool texts = t == QW_ATTRIB_field_string_c || t == QW_ATTRIB_field_ustring_c;
    if ((!ints && !field.ints.empty()) || (!texts && !field.text.empty()) ||
        ((ints || texts) && !field.reals.empty())) {
      fail(QW_ERROR_bad_data);
    }
  }
}

// The class an attribute's definition must allow for its owner. Geometry is classified by what the
// rebuilt shape holds, so a definition limited to one kind of surface is checked against the
// actual surface. The index must have been tested against the body's counts before this is called.
int owner_class(const StreamAttrib& a, const BodyData& d) {
  switch (a.owner_kind) {
    case kOwnerBody:
      return QW_CLASS_body;
    case kOwnerSurf: {
      Handle(Geom_Surface) s = BRep_Tool::Surface(TopoDS::Face(d.faces(a.index + 1)));
      if (s.IsNull()) fail(QW_ERROR_bad_data);
      return classify_surface(s);
    }
    case kOwnerCurve: {
      double first, last;
      Handle(Geom_Curve) c = BRep_Tool::Curve(TopoDS::Edge(d.edges(a.index + 1)), first, last);
      // An edge may have no 3D curve, as with a degenerated one; an attribute on its curve then
      // has no owner, and the stream is refused.
      if (c.IsNull()) fail(QW_ERROR_bad_data);
      return classify_curve(c);
    }
    case kOwnerPoint:
      return QW_CLASS_point;
    default:
      return class_of_topol(static_cast<TopolKind>(a.owner_kind));
  }
}

// Reads in three steps: verify the checksum, read each section into plain values, then rebuild the
// shapes and check the values against them. Session data is consulted just to compare existing
// definitions and isn't changed, so a failure at any point leaves nothing to undo.
Decoded decode(const std::string& bytes, bool text) {
  size_t end = verify(bytes, text);
  In in(bytes, end, text);
  Decoded out;
  in.magic();
  const uint32_t version = in.u32();
  // Newer versions are refused outright, since their sections can't be skipped without knowing
  // their layout.
  if (version < 1 || version > kStreamVersion) fail(QW_ERROR_bad_data);
  in.word("ATTDEFS");
  uint32_t n_attdefs = in.count(8);
  for (uint32_t i = 0; i < n_attdefs; ++i) {
    AttdefData d;
    d.name = in.str();
    d.attdef_class = in.i32();
    uint32_t n_owners = in.count(2);
    for (uint32_t j = 0; j < n_owners; ++j) d.owner_types.push_back(in.i32());
    uint32_t n_fields = in.count(2);
    for (uint32_t j = 0; j < n_fields; ++j) d.field_types.push_back(in.i32());
    out.attdefs.push_back(std::move(d));
  }
  in.word("BODIES");
  uint32_t n_bodies = in.count(8);
  // Sections are read in the order encode writes them, and those a version doesn't have are left
  // out. Their lists stay empty, so the checks and the commit below need no test of the version.
  for (uint32_t i = 0; i < n_bodies; ++i) {
    StreamBody b;
    in.word("BODY");
    b.identifier = in.i32();
    b.next_identifier = in.i32();
    for (int k = 0; k < kTopolKinds; ++k) {
      uint32_t n = in.count(2);
      b.ids[k].reserve(n);
      for (uint32_t j = 0; j < n; ++j) b.ids[k].push_back(in.i32());
    }
    in.word("ATTRIBS");
    uint32_t n_attribs = in.count(8);
    for (uint32_t j = 0; j < n_attribs; ++j) b.attribs.push_back(read_attrib(in, out.attdefs));
    if (version >= kFirstVersionWithGroups) {
      in.word("GROUPS");
      uint32_t n_groups = in.count(3);
      for (uint32_t j = 0; j < n_groups; ++j) {
        StreamGroup g;
        g.identifier = in.i32();
        g.member_class = in.i32();
        uint32_t n_members = in.count(4);
        for (uint32_t m = 0; m < n_members; ++m) {
          // Kinds and indices are only stored at this point. They can't be judged until the shapes
          // at the end of the stream have been rebuilt, which is done in the checks further down.
          const int kind = static_cast<int>(in.u32());
          const int index = static_cast<int>(in.u32());
          g.members.emplace_back(kind, index);
        }
        b.groups.push_back(std::move(g));
      }
    }
    if (version >= kFirstVersionWithNesting) {
      in.word("FACETS");
      uint32_t n_facetted = in.count(1);
      for (uint32_t j = 0; j < n_facetted; ++j) b.facetted_edges.push_back(static_cast<int>(in.u32()));
    }
    if (version >= kFirstVersionWithBlends) {
      in.word("BLENDS");
      uint32_t n_blends = in.count(4);
      for (uint32_t j = 0; j < n_blends; ++j) {
        const int face = static_cast<int>(in.u32());
        b.blend_faces.emplace_back(face, in.f64());
      }
    }
    out.bodies.push_back(std::move(b));
  }
  if (version >= kFirstVersionWithParts) {
    in.word("PARTS");
    uint32_t n_parts = in.count(4);
    for (uint32_t i = 0; i < n_parts; ++i) {
      // The parts read so far are passed in as the earlier ones, and the new part joins them only
      // after read_part returns. This is what keeps an assembly from placing itself.
      out.parts.push_back(read_part(in, version, n_bodies, out.parts, out.attdefs));
    }
  } else {
    // Before version 3 there is no PARTS section, so each body stands as its own part: three
    // bodies give the parts 0, 1 and 2.
    for (uint32_t i = 0; i < n_bodies; ++i) out.parts.push_back(StreamPart{false, static_cast<int>(i), 0, 0, {}, {}});
  }
  if (version >= kFirstVersionWithNesting) {
    in.word("ANSWERED");
    uint32_t n_answered = in.count(1);
    for (uint32_t i = 0; i < n_answered; ++i) {
      const uint32_t index = in.u32();
      if (index >= out.parts.size()) fail(QW_ERROR_bad_data);
      out.answered.push_back(static_cast<int>(index));
    }
  } else {
    // Versions without an ANSWERED section answer every part, in stream order.
    for (size_t i = 0; i < out.parts.size(); ++i) out.answered.push_back(static_cast<int>(i));
  }
  std::string shape_bytes = in.shape();
  // A checksum can't show that the content was fully understood; data left over after the shape
  // means that the layout wasn't the expected one.
  if (!in.at_end()) fail(QW_ERROR_bad_data);

  TopoDS_Shape compound;
  try {
    std::istringstream stream(shape_bytes);
    if (text) {
      BRep_Builder builder;
      BRepTools::Read(compound, stream, builder);
    } else {
      BinTools::Read(compound, stream);
    }
  } catch (const Standard_Failure&) {
    // Both OCCT's own failures and standard exceptions from the shape readers become a bad data
    // error, so neither kind leaves this function as it is.
    fail(QW_ERROR_bad_data);
  } catch (const std::exception&) {
    fail(QW_ERROR_bad_data);
  }
  if (compound.IsNull() || compound.ShapeType() != TopAbs_COMPOUND) fail(QW_ERROR_bad_data);
  for (TopoDS_Iterator it(compound); it.More(); it.Next()) {
    // Tested before the body is built, so a compound with more shapes than body entries is refused
    // without working through the surplus. Too few shapes are caught after the loop.
    if (out.data.size() == out.bodies.size()) fail(QW_ERROR_bad_data);
    out.data.push_back(build_body_data(it.Value()));
  }
  if (out.data.size() != out.bodies.size()) fail(QW_ERROR_bad_data);

  // Everything the commit relies on is checked here, so that the commit cannot fail halfway.
  for (size_t i = 0; i < out.bodies.size(); ++i) {
    const StreamBody& b = out.bodies[i];
    const BodyData& d = *out.data[i];
    for (int k = 0; k < kTopolKinds; ++k) {
      // One identifier is needed for each rebuilt entity. A differing count would mean that
      // positions no longer name the same entities, and with them every index in the body's
      // attributes, groups and lists.
      if (b.ids[k].size() != static_cast<size_t>(d.count(static_cast<TopolKind>(k)))) fail(QW_ERROR_bad_data);
    }
    std::unordered_set<uint64_t> single;
    for (const StreamAttrib& a : b.attribs) {
      // The bound depends on the owner kind. The body is a single owner, so its index must be 0;
      // surfaces, curves and points are counted by the faces, edges and vertices that carry them.
      int limit = a.owner_kind == kOwnerBody    ? 1
                  : a.owner_kind == kOwnerSurf  ? d.count(kFace)
                  : a.owner_kind == kOwnerCurve ? d.count(kEdge)
                  : a.owner_kind == kOwnerPoint ? d.count(kVertex)
                                                : d.count(static_cast<TopolKind>(a.owner_kind));
      // This must come before owner_class, which uses the index on the body's faces and edges
      // unchecked.
      if (a.index < 0 || a.index >= limit) fail(QW_ERROR_bad_data);
      const AttdefData& def = out.attdefs[a.attdef];
      if (!attdef_allows(def, owner_class(a, d))) fail(QW_ERROR_bad_data);
      // For classes up to QW_ATTDEF_class_05_c, an owner can have one attribute of a definition at
      // most, so a second one refuses the stream. Owner kind, index and definition share one key;
      // the kind is part of it because a face and its surface have the same index.
      if (def.attdef_class <= QW_ATTDEF_class_05_c) {
        uint64_t key = (static_cast<uint64_t>(a.owner_kind) << 40) | (static_cast<uint64_t>(a.index) << 16) |
                       static_cast<uint64_t>(a.attdef);
        if (!single.insert(key).second) fail(QW_ERROR_bad_data);
      }
    }
    for (const StreamGroup& g : b.groups) {
      for (auto [kind, index] : g.members) {
        // A group holds one kind of entity: each member's class must equal the group's member
        // class, and its position must exist in the rebuilt body.
        if (kind < 0 || kind >= kTopolKinds || class_of_topol(static_cast<TopolKind>(kind)) != g.member_class ||
            index < 0 || index >= d.count(static_cast<TopolKind>(kind))) {
          fail(QW_ERROR_bad_data);
        }
      }
    }
    for (int edge : b.facetted_edges) {
      if (edge < 0 || edge >= d.count(kEdge)) fail(QW_ERROR_bad_data);
    }
    for (auto [face, radius] : b.blend_faces) {
      // Written as !(radius > 0.0) so that a NaN, for which every comparison is false, is refused
      // along with zero and negative radii.
      if (face < 0 || face >= d.count(kFace) || !(radius > 0.0) || !std::isfinite(radius)) fail(QW_ERROR_bad_data);
    }
  }
  for (const StreamPart& p : out.parts) {
    std::unordered_set<int> single;
    for (const StreamAttrib& a : p.attribs) {
      const AttdefData& def = out.attdefs[a.attdef];
      if (!attdef_allows(def, QW_CLASS_assembly)) fail(QW_ERROR_bad_data);
      if (def.attdef_class <= QW_ATTDEF_class_05_c && !single.insert(a.attdef).second) fail(QW_ERROR_bad_data);
      check_fields(a, def);
    }
  }
  for (const AttdefData& d : out.attdefs) {
    // These limits apply to each listed definition, whether or not an attribute uses it, because
    // commit creates them all.
    if (d.name.empty() || d.name.size() > 255 || d.owner_types.empty() || d.attdef_class < QW_ATTDEF_class_01_c ||
        d.attdef_class > QW_ATTDEF_class_07_c) {
      fail(QW_ERROR_bad_data);
    }
    for (int t : d.field_types) {
      if (t < QW_ATTRIB_field_integer_c || t > QW_ATTRIB_field_ustring_c) fail(QW_ERROR_bad_data);
    }
    // If the session already has a definition of this name, it must agree in class, owner types
    // and field types, order included. Otherwise the stream's attributes would end up under a
    // definition with another meaning, so the whole stream is refused.
    if (int existing = find_attdef(d.name)) {
      const AttdefData& e = *need(existing, Kind::attdef).attdef_data;
      if (e.attdef_class != d.attdef_class || e.owner_types != d.owner_types || e.field_types != d.field_types) {
        fail(QW_ERROR_bad_data);
      }
    }
  }
  for (const StreamBody& b : out.bodies) {
    for (const StreamAttrib& a : b.attribs) check_fields(a, out.attdefs[a.attdef]);
  }
  return out;
}

// What a commit made: the bodies in stream order and the tags of the stream's definitions.
struct Committed {
  std::vector<int> bodies;
  std::vector<int> attdefs;
};

// Makes the stream's bodies in the partition.
Committed commit(Decoded& decoded, int partition) {
  // Tags in the order of the stream's definitions, so an attribute's index leads straight to its
  // definition.
  std::vector<int> attdef_tags;
  for (const AttdefData& d : decoded.attdefs) attdef_tags.push_back(create_attdef(d));
  std::vector<int> bodies;
  for (size_t i = 0; i < decoded.bodies.size(); ++i) {
    const StreamBody& sb = decoded.bodies[i];
    int body = make_body_from(decoded.data[i], partition);
    bodies.push_back(body);
    Record& b = need_body(body);
    // Overwrites the identifiers the body was given when made with those of the stream, so
    // entities keep the identifiers they had for the sender. The tags are new ones.
    b.identifier = sb.identifier;
    b.next_identifier = sb.next_identifier;
    const BodyData& d = *b.body_data;
    for (int k = 0; k < kTopolKinds; ++k) {
      for (size_t j = 0; j < d.tags[k].size(); ++j) need(d.tags[k][j]).identifier = sb.ids[k][j];
    }
    for (const StreamAttrib& a : sb.attribs) {
      // Turns the owner kind and index back into a tag. Geometry is reached through the face, edge
      // or vertex that carries it, the reverse of the way owned_attribs found it.
      int owner = 0;
      switch (a.owner_kind) {
        case kOwnerBody:
          owner = body;
          break;
        case kOwnerSurf:
          owner = attached_geometry(d.tags[kFace][a.index]);
          break;
        case kOwnerCurve:
          owner = attached_geometry(d.tags[kEdge][a.index]);
          break;
        case kOwnerPoint:
          owner = attached_geometry(d.tags[kVertex][a.index]);
          break;
        default:
          owner = d.tags[a.owner_kind][a.index];
      }
      int attrib = create_attrib(owner, attdef_tags[a.attdef]);
      // create_attrib starts from the definition; the stream's field values then replace what it
      // set. Their number and types were checked in decode.
      need(attrib).fields = a.fields;
    }
    for (const StreamGroup& g : sb.groups) {
      Record r;
      r.kind = Kind::list;
      r.cls = QW_CLASS_group;
      r.partition = partition;
      r.body = body;
      r.owner = g.member_class;
      r.identifier = g.identifier;
      // The kind and index pairs become tags of the new body, the same positions that groups_of
      // wrote.
      for (auto [kind, index] : g.members) r.ints.push_back(d.tags[kind][index]);
      add_record(new_tag(), std::move(r));
    }
    for (int edge : sb.facetted_edges) need(d.tags[kEdge][edge]).facetted = true;
    for (auto [face, radius] : sb.blend_faces) need(d.tags[kFace][face]).blend_radius = radius;
  }
  touch(partition);
  return Committed{std::move(bodies), std::move(attdef_tags)};
}

// Makes the stream's assemblies in the partition, each placing the bodies and assemblies made
// before it, and answers the parts a receive answers: each body part is its body.
std::vector<int> commit_parts(const Decoded& decoded, const Committed& made, int partition) {
  // Gets one tag per stream part, in stream order, body parts included, so that the indices in
  // instances and in the answered list can be used on it directly.
  std::vector<int> parts;
  for (const StreamPart& p : decoded.parts) {
    if (!p.assembly) {
      parts.push_back(made.bodies[p.body]);
      continue;
    }
    const int assembly = make_assembly(partition);
    for (const StreamInstance& instance : p.instances) {
      // An instance index counts the parts when it places an assembly and the bodies when it
      // places a body. The assembly is already made, since decode admits only earlier ones.
      const int placed = instance.assembly ? parts[instance.index] : made.bodies[instance.index];
      const int tag = make_instance(assembly, placed, instance.matrix);
      // Zero means that the stream gave no identifier, as in version 3, and the instance keeps the
      // one it got when made. The assembly's own identifier below is treated alike.
      if (instance.identifier != 0) need(tag).identifier = instance.identifier;
    }
    Record& a = need(assembly);
    if (p.identifier != 0) a.identifier = p.identifier;
    // Takes the larger of the two counters: the stream's may be 0 in version 3, and making the
    // instances may have moved the assembly's own on. Lowering it could give out an identifier
    // twice.
    a.next_identifier = std::max(a.next_identifier, p.next_identifier);
    for (const StreamAttrib& sa : p.attribs) {
      const int attrib = create_attrib(assembly, made.attdefs[sa.attdef]);
      need(attrib).fields = sa.fields;
    }
    parts.push_back(assembly);
  }
  std::vector<int> answered;
  for (int index : decoded.answered) answered.push_back(parts[index]);
  return answered;
}

// A full disk is reported as such; every other code from the frustrum becomes a general frustrum
// error.
int write_status(int ifail) { return ifail == QW_FRU_disk_full ? QW_ERROR_disk_full : QW_ERROR_fru_error; }

// Takes the finished stream, so everything that can fail in encode has failed before a file is
// opened. All three frustrum functions are required up front, as a file opened without a way to
// close it would stay open.
void write_stream(int guise, bool text, const char* key, const std::string& bytes) {
  Frustrum& f = K().fru;
  if (!f.ffopwr || !f.ffwrit || !f.ffclos) fail(QW_ERROR_fru_missing);
  int format = text ? QW_FRU_format_text : QW_FRU_format_binary;
  int name_length = static_cast<int>(std::strlen(key));
  static const char kPart2[] = "SCHEMA=gemkor_1;USFLD_SIZE=0;";
  int part2_length = static_cast<int>(sizeof(kPart2) - 1);
  int indexed = 0;
  int channel = 0;
  int ifail = 0;
  f.ffopwr(&guise, &format, key, &name_length, kPart2, &part2_length, &indexed, &channel, &ifail);
  if (ifail != 0) fail(write_status(ifail));
  size_t pos = 0;
  while (pos < bytes.size()) {
    // Writes at most 65536 bytes at a time, because the count is an int and the stream may be
    // longer: 150000 bytes go out as 65536, 65536 and 18928.
    int count = static_cast<int>(std::min<size_t>(bytes.size() - pos, 65536));
    f.ffwrit(&guise, &channel, &count, bytes.data() + pos, &ifail);
    if (ifail != 0) {
      int action = QW_FRU_close_abort;
      // The abort has its own result variable, so the error reported is that of the failed write
      // and not the outcome of closing.
      int ignored = 0;
      f.ffclos(&guise, &channel, &action, &ignored);
      fail(write_status(ifail));
    }
    pos += static_cast<size_t>(count);
  }
  int action = QW_FRU_close_normal;
  f.ffclos(&guise, &channel, &action, &ifail);
  // The result of closing counts as well, since a write may only be found to have failed when the
  // file is finished.
  if (ifail != 0) fail(write_status(ifail));
}

std::string read_stream(int guise, bool text, const char* key) {
  Frustrum& f = K().fru;
  if (!f.ffoprd || !f.ffread || !f.ffclos) fail(QW_ERROR_fru_missing);
  int format = text ? QW_FRU_format_text : QW_FRU_format_binary;
  int name_length = static_cast<int>(std::strlen(key));
  int skip_header = 1;
  int channel = 0;
  int64_t start = 0;
  int ifail = 0;
  f.ffoprd(&guise, &format, key, &name_length, &skip_header, &channel, &start, &ifail);
  // A bad or unknown name is told apart from other open failures, so a caller can see that the key
  // is the trouble.
  if (ifail == QW_FRU_bad_name || ifail == QW_FRU_not_found) fail(QW_ERROR_key_not_found);
  if (ifail != 0) fail(QW_ERROR_fru_error);
  std::string data;
  std::vector<char> buffer(65536);
  for (;;) {
    int max_count = static_cast<int>(buffer.size());
    int count = 0;
    f.ffread(&guise, &channel, &max_count, nullptr, buffer.data(), &count, &ifail);
    // The count is tested against the buffer before it is used, since appending more than the
    // buffer holds would read past its end.
    bool bad_count = count < 0 || count > max_count;
    // Data is appended before the end of file is looked at, because a read may deliver the last
    // bytes and report the end in the same call.
    if (!bad_count && count > 0) data.append(buffer.data(), static_cast<size_t>(count));
    if (ifail == QW_FRU_end_of_file) break;
    if (ifail != 0 || bad_count) {
      int action = QW_FRU_close_abort;
      int ignored = 0;
      f.ffclos(&guise, &channel, &action, &ignored);
      fail(QW_ERROR_fru_error);
    }
    // A read that succeeds with no bytes also ends the loop, which would otherwise go on without
    // end for a frustrum that doesn't report the end of file.
    if (count == 0) break;
  }
  int action = QW_FRU_close_normal;
  f.ffclos(&guise, &channel, &action, &ifail);
  if (ifail != 0) fail(QW_ERROR_fru_error);
  return data;
}

// Collects the parts to write: each body once, each assembly once and after everything it places.
class PartCollector {
 public:
  explicit PartCollector(PartsToWrite& out) : out_(out) {}

  // Answers the body's position in the stream. emplace adds it with the next free position or
  // finds the existing one, so a body placed by several instances is stored once: bodies 12, 30
  // and 12 get 0, 1 and 0.
  int Body(int body) {
    auto [it, added] = body_index_.emplace(body, static_cast<int>(out_.bodies.size()));
    if (added) out_.bodies.push_back(body);
    return it->second;
  }

  // Adds a part entry on each call, even for a body already collected, so callers must name each
  // body once. A body that is merely placed by an assembly goes through Body and gets no part of
  // its own.
  int BodyPart(int body) {
    StreamPart p;
    p.body = Body(body);
    return Add(std::move(p), body);
  }

  // Goes depth first: the assemblies placed are added during the loop and this one after it, so
  // their indices are lower, as read_part requires. If A places B, B becomes part 0 and A part 1.
  // The recursion relies on no assembly containing itself, directly or through others.
  int Assembly(int assembly) {
    if (auto it = assembly_index_.find(assembly); it != assembly_index_.end()) return it->second;
    StreamPart p;
    p.assembly = true;
    for (int instance : assembly_instances(assembly)) {
      const int part = instance_part(instance);
      // An instance that has no part is left out, as the stream has no way to express one.
      if (part == 0) continue;
      StreamInstance si;
      si.identifier = need(instance).identifier;
      si.matrix = instance_matrix(instance);
      si.assembly = is_assembly(part);
      si.index = si.assembly ? Assembly(part) : Body(part);
      p.instances.push_back(std::move(si));
    }
    const int index = Add(std::move(p), assembly);
    assembly_index_[assembly] = index;
    return index;
  }

 private:
  // Keeps parts and part_tags in step; encode takes an assembly's attributes and identifiers from
  // the tag at the part's own position.
  int Add(StreamPart p, int tag) {
    out_.parts.push_back(std::move(p));
    out_.part_tags.push_back(tag);
    return static_cast<int>(out_.parts.size()) - 1;
  }

  PartsToWrite& out_;
  std::unordered_map<int, int> body_index_;
  std::unordered_map<int, int> assembly_index_;
};

// Bodies and assemblies, each named once; an assembly brings the bodies and assemblies below it,
// and a part that is both named and placed in an assembly is written once.
PartsToWrite checked_parts(int n_parts, const int* parts) {
  // A count of zero is accepted, even with a null array, and gives a stream without parts.
  if (n_parts < 0 || (n_parts > 0 && !parts)) fail(QW_ERROR_bad_value);
  PartsToWrite out;
  PartCollector collect(out);
  std::unordered_set<int> seen;
  for (int i = 0; i < n_parts; ++i) {
    const int tag = parts[i];
    if (!seen.insert(tag).second) fail(QW_ERROR_bad_value, tag);
    if (is_assembly(tag)) {
      // The answered list follows the caller's order and names only the parts asked for.
      // Assemblies brought in from below are written but not answered.
      out.answered.push_back(collect.Assembly(tag));
    } else {
      need_body(tag);
      out.answered.push_back(collect.BodyPart(tag));
    }
  }
  return out;
}

// Everything in the partitions: their bodies, then their assemblies.
PartsToWrite all_parts(const std::vector<int>& partitions) {
  PartsToWrite out;
  PartCollector collect(out);
  // One collector serves all partitions, so body and part indices run on across them. The answered
  // list stays empty: QW_PARTITION_receive makes every part and ignores what commit_parts answers.
  for (int partition : partitions) {
    for (int body : partition_record(partition).partition_data->bodies) collect.BodyPart(body);
  }
  for (int partition : partitions) {
    for (int assembly : partition_assemblies(partition)) collect.Assembly(assembly);
  }
  return out;
}

}  // namespace
}  // namespace gemkor

using namespace gemkor;

extern "C" {

QW_ERROR_code_t QW_PART_transmit(int n_parts, const int* parts, const char* key, const QW_PART_transmit_o_s* options) {
  return call("QW_PART_transmit", "SAVMOD", [&] {
    if (!key) fail(QW_ERROR_bad_value);
    const QW_PART_transmit_o_s defaults;
    const QW_PART_transmit_o_s& o = options ? *options : defaults;
    bool text = checked_transmit_options(o);
    PartsToWrite to_write = checked_parts(n_parts, parts);
    // Facet geometry travels only when asked for (option version 2 on).
    to_write.facets = o.o_t_version >= 2 && o.transmit_facets == QW_transmit_facets_yes_c;
    // encode runs as an argument, before write_stream is entered, so a refused body or option
    // never leaves a partly written file behind.
    write_stream(QW_PART_transmit_guise, text, key, encode(to_write, text));
  });
}

QW_ERROR_code_t QW_PART_receive(const char* key, const QW_PART_receive_o_s* options, int* n_parts, int** parts) {
  return call("QW_PART_receive", "GETMOD", [&] {
    // The answers are cleared before anything can fail, so after an error the caller finds no
    // parts and a null array.
    if (n_parts) *n_parts = 0;
    if (parts) *parts = nullptr;
    if (!key) fail(QW_ERROR_bad_value);
    QW_PART_receive_o_s defaults;
    bool text = checked_receive_options(options ? *options : defaults);
    // Reading, checking and rebuilding are all finished here; the current partition is touched
    // only by the commit that follows.
    Decoded decoded = decode(read_stream(QW_PART_transmit_guise, text, key), text);
    const int partition = K().current_partition;
    const Committed made = commit(decoded, partition);
    answer_tags(commit_parts(decoded, made, partition), n_parts, parts);
  });
}

QW_ERROR_code_t QW_PARTITION_transmit(int partition, const char* key, const QW_PART_transmit_o_s* options) {
  return call("QW_PARTITION_transmit", "SAVMOD", [&] {
    if (!key) fail(QW_ERROR_bad_value);
    QW_PART_transmit_o_s defaults;
    bool text = checked_transmit_options(options ? *options : defaults);
    write_stream(QW_PARTITION_transmit_guise, text, key, encode(all_parts({partition}), text));
  });
}

QW_ERROR_code_t QW_SESSION_transmit(const char* key, const QW_SESSION_transmit_o_s* options) {
  return call(
      "QW_SESSION_transmit", "SAVSNP",
      [&] {
        if (!key || !*key) fail(QW_ERROR_bad_value);
        const QW_SESSION_transmit_o_s defaults;
        const QW_SESSION_transmit_o_s& o = options ? *options : defaults;
        // Marks and deltas have no place in the stream, so asking for either is refused rather
        // than ignored.
        if (o.o_t_version < 1 || o.o_t_version > 3 || o.transmit_marks != QW_SESSION_transmit_marks_no_c ||
            o.transmit_deltas != QW_SESSION_transmit_deltas_no_c) {
          fail(QW_ERROR_bad_option);
        }
        const bool text = text_format(o.transmit_format);
        PartsToWrite to_write = all_parts(K().partitions);
        // A snapshot for diagnosis is written in any format: facet geometry goes only in binary.
        to_write.facets = !text;
        write_stream(QW_FRU_guise_snapshot, text, key, encode(to_write, text));
      },
      kNeedsSession | kNoJournal);
}

QW_ERROR_code_t QW_PARTITION_receive(const char* key, const QW_PART_receive_o_s* options, int* partition) {
  return call("QW_PARTITION_receive", "GETMOD", [&] {
    if (partition) *partition = 0;
    if (!key || !partition) fail(QW_ERROR_bad_value);
    QW_PART_receive_o_s defaults;
    bool text = checked_receive_options(options ? *options : defaults);
    Decoded decoded = decode(read_stream(QW_PARTITION_transmit_guise, text, key), text);
    // The partition is created only after the stream has been decoded, so a missing key or a bad
    // stream doesn't leave an empty partition.
    int p = create_partition();
    const Committed made = commit(decoded, p);
    commit_parts(decoded, made, p);
    *partition = p;
  });
}

QW_ERROR_code_t QW_PART_ask_all_attribs(int part, int attdef, int* n_attribs, int** attribs) {
  return call(
      "QW_PART_ask_all_attribs", "IDATPA",
      [&] {
        // An attdef of 0 asks for attributes of every definition; any other value must be the tag
        // of a definition, or the call fails.
        if (attdef) need(attdef, Kind::attdef);
        std::vector<int> all;
        if (is_assembly(part)) {
          // An assembly answers only the attributes on itself, not those on its instances or the
          // parts they place. A body also answers those on its topology and the geometry attached
          // to it.
          all = need(part).attribs;
        } else {
          for (auto& [owner, a] : owned_attribs(part)) {
            (void)owner;
            all.push_back(a);
          }
        }
        std::vector<int> out;
        for (int a : all) {
          if (!attdef || need(a).attdef == attdef) out.push_back(a);
        }
        answer_tags(out, n_attribs, attribs);
      },
      kNeedsSession | kNoJournal);
}

QW_ERROR_code_t QW_PART_ask_partition(int part, int* partition) {
  return call(
      "QW_PART_ask_partition", "IDPTPA",
      [&] {
        if (!partition) fail(QW_ERROR_bad_value);
        // Makes sure that the tag is a body when it isn't an assembly, so other entities are
        // refused although their records have a partition too.
        if (!is_assembly(part)) need_body(part);
        *partition = need(part).partition;
      },
      kNeedsSession | kNoJournal);
}

// Gives a new identifier to each topological entity of a body that has none or repeats one. The
// first holder in order of topology kind and position keeps its identifier; later ones are changed
// and answered along with their former identifiers.
QW_ERROR_code_t QW_PART_rectify_identifiers(int part, int* n_changed, int** entities, int** old_identifiers) {
  return call("QW_PART_rectify_identifiers", "FIXIDS", [&] {
    if (n_changed) *n_changed = 0;
    if (entities) *entities = nullptr;
    if (old_identifiers) *old_identifiers = nullptr;
    Record& b = need_body(part);
    const BodyData& d = *b.body_data;
    // The body's own identifier counts as taken, so an entity sharing it is given a new one.
    std::unordered_set<int> used{b.identifier};
    std::vector<int> changed, former;
    int next = b.next_identifier;
    for (int k = 0; k < kTopolKinds; ++k) {
      for (int t : d.tags[k]) {
        int id = need(t).identifier;
        // A full first pass raises the counter above all positive identifiers in use before any is
        // given out. With a counter of 5 and entities 3, 3 and 9, it goes to 10, the second 3
        // becomes 10, and 11 is left as the next; without the pass, new identifiers could run into
        // the 9.
        if (id > 0 && id >= next) next = id + 1;
      }
    }
    for (int k = 0; k < kTopolKinds; ++k) {
      for (int t : d.tags[k]) {
        Record& r = need(t);
        // insert reports whether the identifier is new, so this one test both finds repeats and
        // records the first holder. Zero means no identifier and is replaced each time.
        if (r.identifier != 0 && used.insert(r.identifier).second) continue;
        changed.push_back(t);
        former.push_back(r.identifier);
        r.identifier = next++;
        used.insert(r.identifier);
      }
    }
    need_body(part).next_identifier = next;
    if (!changed.empty()) touch(b.partition);
    answer_tags(changed, n_changed, entities);
    // The former identifiers run parallel to the answered entities; an entity that had none shows
    // 0.
    if (old_identifiers) *old_identifiers = kernel_array(former);
  });
}

}  // extern "C"
