// The Wavefront OBJ adapter: each mesh of the document as an object of vertices and triangular
// faces, in the configured length unit, with numbers that read back exactly.
#include <adapter_output.h>

namespace {

using namespace Kora::LcxmlAdapter;

// Units the configuration names, with the OBJ default of millimetres for a text it does not know.
double UnitFactor(const LCXML_adapter_input_s& input) {
  const std::string_view unit = Option(input, "adapters/OBJWriter/ObjExportUnits");
  const double factor = MetresTo(unit);
  if (factor != 0.0) return factor;
  if (!unit.empty()) Report(input.warning, "Unknown OBJ units " + std::string(unit) + ", writing millimeters");
  return 1000.0;
}

// Object names are one word of an OBJ line: blanks would start its next field.
std::string ObjectName(const LCXML_adapter_mesh_s& mesh, size_t index) {
  std::string name = mesh.name && *mesh.name ? mesh.name : "mesh_" + std::to_string(index + 1);
  for (char& c : name) {
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') c = '_';
  }
  return name;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int LCXML_ADAPTER_write(const LCXML_adapter_input_s* input,
                                                                          const char* file) {
  if (input == nullptr || file == nullptr) return 1;
  const double factor = UnitFactor(*input);
  const int rc = WriteTextFile(*input, file, [&](TextOutput& out) {
    out << "# Wavefront OBJ of " << (input->document_name ? input->document_name : "") << '\n';
    size_t first_vertex = 1;  // OBJ vertex numbers run on across objects
    for (size_t m = 0; m < input->mesh_count; ++m) {
      const LCXML_adapter_mesh_s& mesh = input->meshes[m];
      out << "o " << ObjectName(mesh, m) << '\n';
      for (size_t v = 0; v < mesh.vertex_count; ++v) {
        const double* p = mesh.positions + 3 * v;
        out << "v " << p[0] * factor << ' ' << p[1] * factor << ' ' << p[2] * factor << '\n';
      }
      for (size_t t = 0; t < mesh.triangle_count; ++t) {
        const uint32_t* f = mesh.triangles + 3 * t;
        out << "f " << first_vertex + f[0] << ' ' << first_vertex + f[1] << ' ' << first_vertex + f[2] << '\n';
      }
      first_vertex += mesh.vertex_count;
    }
  });
  if (rc == 0) Report(input->log, "OBJ: wrote " + std::to_string(input->mesh_count) + " meshes to " + file);
  return rc;
}
