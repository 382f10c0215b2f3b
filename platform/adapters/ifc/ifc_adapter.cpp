// The IFC adapter: a STEP physical file (ISO 10303-21) of one project and site holding a
// building element proxy per mesh, its body a faceted B-rep (IFC2x3) or a triangulated face set
// (IFC4), in millimetres or inches.
#include <adapter_output.h>

#include <charconv>
#include <cstdint>
#include <ctime>
#include <vector>

namespace {

using namespace Kora::LcxmlAdapter;

// STEP reals always carry a decimal point ("1.", "2.5E-06").
void Real(TextOutput& out, double value) {
  // Negative zero compares equal to 0.0, so this assignment drops its sign; to_chars would
  // otherwise give "-0".
  if (value == 0.0) value = 0.0;
  char text[40];
  char* end = std::to_chars(text, text + sizeof text - 2, value).ptr;
  std::string_view digits(text, static_cast<size_t>(end - text));
  // The mantissa and exponent are split because the point belongs before the exponent: 1000 gives
  // "1000" and becomes "1000.", while 1e+20 becomes "1.E+20". Without an exponent, find answers
  // npos and substr takes the whole text.
  const size_t exponent = digits.find('e');
  const std::string_view mantissa = digits.substr(0, exponent);
  out << mantissa;
  if (mantissa.find('.') == std::string_view::npos) out << '.';
  if (exponent != std::string_view::npos) out << 'E' << digits.substr(exponent + 1);
}

// A STEP string: quotes doubled, backslashes doubled, anything outside printable ASCII as "_"
// (the encoded forms of other characters are not needed for names).
void String(TextOutput& out, std::string_view text) {
  out << '\'';
  for (char c : text) {
    if (c == '\'') out << "''";
    else if (c == '\\') out << "\\\\";
    else if (c < 0x20 || c > 0x7e) out << '_';
    else out << c;
  }
  out << '\'';
}

// Globally unique ids in IFC's 22-character form, made from the time, the file and a count.
class GuidMaker {
 public:
  // The seed is the time in seconds with each byte of the file name folded in, so two files
  // written within the same second start from different names.
  explicit GuidMaker(const char* file) : state_(static_cast<uint64_t>(std::time(nullptr))) {
    for (const char* c = file; *c; ++c) state_ = (state_ ^ static_cast<unsigned char>(*c)) * 0x100000001b3ULL;
  }
  // Each digit carries six bits, but 22 digits would hold 132, so the first takes only two bits
  // ('0' to '3') to stay within 128. The first eleven digits use 62 bits of one mixed word. The
  // other eleven use all 64 bits of the next, whose last digit has just four bits left.
  std::string Next() {
    static constexpr char kDigits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz_$";
    std::string id(22, '0');
    uint64_t high = Mix(), low = Mix();
    id[0] = kDigits[high & 3];
    high >>= 2;
    for (int i = 1; i < 11; ++i, high >>= 6) id[i] = kDigits[high & 63];
    for (int i = 11; i < 22; ++i, low >>= 6) id[i] = kDigits[low & 63];
    return id;
  }

 private:
  // The state advances by an odd constant, so it takes every 64-bit value before repeating. The
  // shifts and odd multiplications can be undone, so different states give different results.
  uint64_t Mix() {
    uint64_t z = (state_ += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
  }
  uint64_t state_;
};

// Streams the file in one pass: each entity gets the next number as it is written, and the helpers
// return that number for later entities to refer to. What an entity refers to is therefore written
// before it. Failed writes are not checked here; TextOutput remembers them and its Flush reports
// them.
class IfcWriter {
 public:
  IfcWriter(const LCXML_adapter_input_s& input, const char* file, TextOutput& out) :
      input_(input), out_(out), guids_(file), file_(file) {}

  void Write() {
    // The option is compared exactly; any other text, or none, gives IFC2X3.
    const bool ifc4 = Option(input_, "adapters/IFC/IFCWriter/IfcFileFormat") == "ifc4";
    // IFC4 writes triangulated face sets unless told otherwise; IFC2x3 has only faceted B-reps.
    const bool face_sets = ifc4 && Option(input_, "adapters/IFC/IFCWriter/ExportFacetsAsTriangulatedFaceSet") != "false";
    const bool inches = Option(input_, "adapters/IFC/IFCWriter/OutputUnits") == "INCHES";
    // Positions come in metres: 0.0254 becomes 1 in inches and 25.4 in millimetres. The length
    // unit declared further down depends on the same flag and must keep matching this factor.
    factor_ = inches ? 1.0 / 0.0254 : 1000.0;
    std::string system(Option(input_, "adapters/IFC/IFCWriter/IfcOriginatingSystem"));
    if (system.empty()) system = "QV";

    out_ << "ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION(('ViewDefinition [CoordinationView]'),'2;1');\nFILE_NAME(";
    String(out_, file_);
    out_ << ",'" << Timestamp() << "',(''),(''),'',";
    String(out_, system);
    out_ << ",'');\nFILE_SCHEMA(('" << (ifc4 ? "IFC4" : "IFC2X3") << "'));\nENDSEC;\nDATA;\n";

    const int person = Entity("IFCPERSON($,$,'',$,$,$,$,$)");
    const int organisation = Entity("IFCORGANIZATION($,'',$,$,$)");
    const int user = Entity("IFCPERSONANDORGANIZATION(#" + std::to_string(person) + ",#" + std::to_string(organisation) + ",$)");
    // Begin and End are used where an argument needs String's escaping, which writes straight to
    // the output and cannot be joined into Entity's text.
    const int application = Begin("IFCAPPLICATION(#" + std::to_string(organisation) + ",");
    String(out_, system);
    out_ << ',';
    String(out_, system);
    out_ << ',';
    String(out_, system);
    End();
    // Must be written before the first use of History(), which refers to it by number.
    history_ = Entity("IFCOWNERHISTORY(#" + std::to_string(user) + ",#" + std::to_string(application) + ",$,.ADDED.,$,$,$," +
                      std::to_string(static_cast<long long>(std::time(nullptr))) + ")");
    int unit = 0;
    if (inches) {
      const int metre = Entity("IFCSIUNIT(*,.LENGTHUNIT.,$,.METRE.)");
      const int measure = Entity("IFCMEASUREWITHUNIT(IFCLENGTHMEASURE(0.0254),#" + std::to_string(metre) + ")");
      const int dimensions = Entity("IFCDIMENSIONALEXPONENTS(1,0,0,0,0,0,0)");
      unit = Entity("IFCCONVERSIONBASEDUNIT(#" + std::to_string(dimensions) + ",.LENGTHUNIT.,'INCH',#" +
                    std::to_string(measure) + ")");
    } else {
      unit = Entity("IFCSIUNIT(*,.LENGTHUNIT.,.MILLI.,.METRE.)");
    }
    const int units = Entity("IFCUNITASSIGNMENT((#" + std::to_string(unit) + "))");
    const int origin = Entity("IFCCARTESIANPOINT((0.,0.,0.))");
    // One placement at the origin serves the context, the site and every element, so mesh
    // coordinates are written without any transformation of their own.
    placement_ = Entity("IFCAXIS2PLACEMENT3D(#" + std::to_string(origin) + ",$,$)");
    context_ = Entity("IFCGEOMETRICREPRESENTATIONCONTEXT($,'Model',3,1.E-05,#" + std::to_string(placement_) + ",$)");
    const int project = Begin("IFCPROJECT(" + Guid() + History() + ",");
    String(out_, input_.document_name ? input_.document_name : "");
    out_ << ",$,$,$,$,(#" << context_ << "),#" << units;
    End();
    site_placement_ = Entity("IFCLOCALPLACEMENT($,#" + std::to_string(placement_) + ")");
    site_ = Entity("IFCSITE(" + Guid() + History() + ",'Site',$,$,#" + std::to_string(site_placement_) +
                   ",$,$,.ELEMENT.,$,$,$,$,$)");
    Entity("IFCRELAGGREGATES(" + Guid() + History() + ",$,$,#" + std::to_string(project) + ",(#" +
           std::to_string(site_) + "))");

    // The element numbers are kept because the containment relation after the loop lists them all.
    std::vector<int> elements;
    for (size_t m = 0; m < input_.mesh_count; ++m) {
      const LCXML_adapter_mesh_s& mesh = input_.meshes[m];
      const int body = face_sets ? FaceSet(mesh) : FacetedBrep(mesh);
      const int shape = Entity("IFCSHAPEREPRESENTATION(#" + std::to_string(context_) + ",'Body','" +
                               (face_sets ? "Tessellation" : "Brep") + "',(#" + std::to_string(body) + "))");
      const int definition = Entity("IFCPRODUCTDEFINITIONSHAPE($,$,(#" + std::to_string(shape) + "))");
      const int local = Entity("IFCLOCALPLACEMENT(#" + std::to_string(site_placement_) + ",#" +
                               std::to_string(placement_) + ")");
      const int element = Begin("IFCBUILDINGELEMENTPROXY(" + Guid() + History() + ",");
      String(out_, mesh.name ? mesh.name : "");
      out_ << ",$,$,#" << local << ",#" << definition << ",$,$";
      End();
      elements.push_back(element);
    }
    // The relation needs at least one element, so a document without meshes ends with the site
    // alone.
    if (!elements.empty()) {
      Begin("IFCRELCONTAINEDINSPATIALSTRUCTURE(" + Guid() + History() + ",$,$,(");
      for (size_t i = 0; i < elements.size(); ++i) out_ << (i ? ",#" : "#") << static_cast<uint32_t>(elements[i]);
      out_ << "),#" << static_cast<uint32_t>(site_);
      End();
    }
    out_ << "ENDSEC;\nEND-ISO-10303-21;\n";
  }

 private:
  // Starts an entity whose arguments follow piece by piece. The head opens the parenthesis that
  // End closes, and the caller closes any inner list itself. Finish one entity before starting
  // another, or their texts would mix.
  int Begin(const std::string& head) {
    ++next_;
    out_ << '#' << static_cast<uint32_t>(next_) << '=' << head;
    return next_;
  }
  void End() { out_ << ");\n"; }
  int Entity(const std::string& text) {
    ++next_;
    out_ << '#' << static_cast<uint32_t>(next_) << '=' << text << ";\n";
    return next_;
  }
  std::string Guid() { return "'" + guids_.Next() + "'"; }
  // Starts with a comma because it is appended directly after Guid().
  std::string History() const { return ",#" + std::to_string(history_); }

  void Point(const double* p) {
    out_ << '(';
    Real(out_, p[0] * factor_);
    out_ << ',';
    Real(out_, p[1] * factor_);
    out_ << ',';
    Real(out_, p[2] * factor_);
    out_ << ')';
  }

  int FacetedBrep(const LCXML_adapter_mesh_s& mesh) {
    // The points are written first and without gaps, so a zero-based vertex index becomes an
    // entity number by addition: with next_ at 20, first_point is 21 and index 2 refers to #23.
    const int first_point = next_ + 1;
    for (size_t v = 0; v < mesh.vertex_count; ++v) {
      Begin("IFCCARTESIANPOINT(");
      Point(mesh.positions + 3 * v);
      End();
    }
    std::vector<int> faces;
    faces.reserve(mesh.triangle_count);
    for (size_t t = 0; t < mesh.triangle_count; ++t) {
      const uint32_t* f = mesh.triangles + 3 * t;
      // Each triangle takes three entities: the loop, its bound and the face, of which only the
      // face number is kept for the shell.
      const int loop = Begin("IFCPOLYLOOP((");
      out_ << '#' << first_point + f[0] << ",#" << first_point + f[1] << ",#" << first_point + f[2] << ')';
      End();
      const int bound = Entity("IFCFACEOUTERBOUND(#" + std::to_string(loop) + ",.T.)");
      faces.push_back(Entity("IFCFACE((#" + std::to_string(bound) + "))"));
    }
    const int shell = Begin("IFCCLOSEDSHELL((");
    for (size_t i = 0; i < faces.size(); ++i) out_ << (i ? ",#" : "#") << static_cast<uint32_t>(faces[i]);
    out_ << ')';
    End();
    return Entity("IFCFACETEDBREP(#" + std::to_string(shell) + ")");
  }

  // Writes two entities however large the mesh is, whereas FacetedBrep writes one per vertex and
  // three per triangle.
  int FaceSet(const LCXML_adapter_mesh_s& mesh) {
    const int points = Begin("IFCCARTESIANPOINTLIST3D((");
    for (size_t v = 0; v < mesh.vertex_count; ++v) {
      if (v) out_ << ',';
      Point(mesh.positions + 3 * v);
    }
    out_ << ')';
    End();
    const int set = Begin("IFCTRIANGULATEDFACESET(#" + std::to_string(points) + ",$,$,(");
    for (size_t t = 0; t < mesh.triangle_count; ++t) {
      const uint32_t* f = mesh.triangles + 3 * t;
      // Indices into the point list count from 1, so the triangle 0, 1, 2 is written as (1,2,3).
      // Adding 1ULL widens the sum, so the largest 32-bit index does not wrap to 0.
      out_ << (t ? ",(" : "(") << f[0] + 1ULL << ',' << f[1] + 1ULL << ',' << f[2] + 1ULL << ')';
    }
    out_ << "),$";
    End();
    return set;
  }

  // The time is in UTC; the preset text remains if gmtime gives no result.
  static std::string Timestamp() {
    const std::time_t now = std::time(nullptr);
    char text[32] = "1970-01-01T00:00:00";
    if (const std::tm* t = std::gmtime(&now)) std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", t);
    return text;
  }

  const LCXML_adapter_input_s& input_;
  TextOutput& out_;
  GuidMaker guids_;
  std::string file_;
  double factor_ = 1000.0;
  // Number of the entity written last; 0 before the first.
  int next_ = 0;
  int history_ = 0;
  int placement_ = 0;
  int context_ = 0;
  int site_placement_ = 0;
  int site_ = 0;
};

}  // namespace

// Returns 1 for a null argument, otherwise the result of WriteTextFile. The OBJ adapter exports
// the same C name, so the two cannot be linked into one module.
extern "C" __attribute__((visibility("default"))) int LCXML_ADAPTER_write(const LCXML_adapter_input_s* input,
                                                                          const char* file) {
  if (input == nullptr || file == nullptr) return 1;
  // The writer gets the target's name, not the staged one, so the header and the id seed use the
  // name the caller asked for.
  const int rc = WriteTextFile(*input, file, [&](TextOutput& out) { IfcWriter(*input, file, out).Write(); });
  if (rc == 0) Report(input->log, "IFC: wrote " + std::to_string(input->mesh_count) + " elements to " + file);
  return rc;
}
