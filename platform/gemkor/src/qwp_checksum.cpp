// Checksum texts of kernel faces, edges and bodies from their classes and measures, and the
// state-tracker attributes that cache them on the kernel entities.
#include <gemkor/qw_attrib.h>
#include <gemkor/qw_body.h>
#include <gemkor/qw_entity.h>
#include <gemkor/qw_session.h>
#include <gemkor/qw_topol.h>
#include <gemkor/qwp_checksum.h>
#include <kora/error.h>

#include <cmath>
#include <cstdio>

namespace {

// Builds a space-separated text from an entity's class, the class of its geometry, its rounded
// measures and its neighbour counts, according to the options. Kernel codes pass through one
// check, which reports a non-zero code as 820000 plus that code. The finished text is both
// recorded in the caller's state object and returned. The attribute functions work separately: one
// finds or makes the definition, and the other two read and write string field 0 of an existing
// attribute.
void Check(int code) {
  if (code != 0) ERROR_raise(__FILE__, __LINE__, 820000 + code, "Gemkor ifail %d: %s", code, QW_ERROR_ask_text(code));
}

// Measures rounded to a nanometre (and its powers), so that round-off does not change a text.
void Append(std::string& text, double value, double unit) {
  // With unit 1e-9, 0.1234567894 becomes 0.123456789. The nine significant digits printed below
  // cut larger values further: 12.3456789012 ends as 12.3456789.
  double r = std::round(value / unit) * unit;
  if (r == 0.0) r = 0.0;  // no negative zero
  char part[40];
  std::snprintf(part, sizeof part, " %.9g", r);
  text += part;
}

int Count(QW_ERROR_code_t (*ask)(int, int*, int**), int entity) {
  int n = 0;
  // Only the count is wanted; with null for the list there is no array here to free.
  Check(ask(entity, &n, nullptr));
  return n;
}

}  // namespace

std::string QWP_TOPOL_checksum(int topol, const Kora::OM::ChecksumStreamOptions& stream_options,
                               const Kora::Topology::Checksum::Options& options,
                               Kora::Topology::Checksum::State& state) {
  int cls = 0;
  Check(QW_ENTITY_ask_class(topol, &cls));
  if (cls != QW_CLASS_face && cls != QW_CLASS_edge && cls != QW_CLASS_body) {
    ERROR_raise(__FILE__, __LINE__, QWP_ERR_CHECKSUM_BAD_TOPOL, "No checksum for kernel entity %d of class %d", topol,
                cls);
  }
  // Version, mode and class lead the text, so entities that differ in one of them cannot share a
  // text even when their measures agree.
  std::string text =
      "v" + std::to_string(stream_options.version) + " m" + std::to_string(options.mode) + " c" + std::to_string(cls);
  int geom = 0;
  if (cls == QW_CLASS_face) {
    QW_LOGICAL_t orientation = QW_LOGICAL_true;
    Check(QW_FACE_ask_oriented_surf(topol, &geom, &orientation));
    if (options.orientation) text += orientation ? " +" : " -";
  } else if (cls == QW_CLASS_edge) {
    Check(QW_EDGE_ask_curve(topol, &geom));
  }
  // Still 0 for a body, or for an edge that reports no curve; the text then has no geometry part.
  if (geom != 0) {
    int geom_class = 0;
    Check(QW_ENTITY_ask_class(geom, &geom_class));
    text += " g" + std::to_string(geom_class);
  }
  if (options.measures) {
    // Length, area or volume with its power of the unit, then the box.
    QW_TOPOL_mass_props_s props{};
    QW_TOPOL_eval_mass_props_o_s mass_options;
    mass_options.want_inertia = QW_LOGICAL_false;
    mass_options.want_periphery = QW_LOGICAL_false;
    Check(QW_TOPOL_eval_mass_props(1, &topol, 0.0, &mass_options, &props));
    const int dimension = cls == QW_CLASS_edge ? 1 : cls == QW_CLASS_face ? 2 : 3;
    // The unit is 1e-9 for a length, 1e-18 for an area and 1e-27 for a volume. For a volume of
    // 0.001 that step is finer than a double resolves, so the nine printed digits do the rounding.
    Append(text, props.amount, std::pow(1e-9, dimension));
    QW_BOX_s box{};
    Check(QW_TOPOL_find_box(topol, &box));
    for (double c : box.coord) Append(text, c, 1e-9);
  }
  if (options.neighbours) {
    if (cls == QW_CLASS_face) {
      text += " e" + std::to_string(Count(QW_FACE_ask_edges, topol));
    } else if (cls == QW_CLASS_edge) {
      text += " f" + std::to_string(Count(QW_EDGE_ask_faces, topol));
    } else {
      text += " f" + std::to_string(Count(QW_BODY_ask_faces, topol)) + " e" +
              std::to_string(Count(QW_BODY_ask_edges, topol));
    }
  }
  state.AddState(topol, text);
  return text;
}

namespace Kora::CM::StateTracker {

int EstablishStateAttributeDefinition() {
  static const char* const kName = "KDL/ZOVA_STATE_TRACKER";
  int attdef = 0;
  // Looked up first so that later calls reuse the definition; creation is reached only when the
  // lookup succeeds and leaves 0.
  Check(QW_ATTDEF_find(kName, &attdef));
  if (attdef != 0) return attdef;
  const int owners[1] = {QW_CLASS_topol};
  const int fields[1] = {QW_ATTRIB_field_string_c};
  QW_ATTDEF_sf_s sf;
  sf.name = kName;
  sf.attdef_class = QW_ATTDEF_class_01_c;
  sf.n_owner_types = 1;
  sf.owner_types = owners;
  sf.n_fields = 1;
  sf.field_types = fields;
  Check(QW_ATTDEF_create(&sf, &attdef));
  return attdef;
}

}  // namespace Kora::CM::StateTracker

std::string QX_ATT_get_checksum(int attrib) {
  char* text = nullptr;
  Check(QW_ATTRIB_ask_string(attrib, 0, &text));
  // Copied before the kernel's text is freed; a null text gives an empty string.
  std::string out = text != nullptr ? text : "";
  QW_MEMORY_free(text);
  return out;
}

void QX_ATT_set_checksum(int attrib, const std::string& text) { Check(QW_ATTRIB_set_string(attrib, 0, text.c_str())); }
