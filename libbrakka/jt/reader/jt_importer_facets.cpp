// The JT importer's facet bodies and materials: facet models of the host facet library built one
// bracket per body from the module's facets, coloured from the part's palette, put in reference
// sets and marked JT-derived; the current and default materials, and the level of detail the
// import reads.
#include <facet/facet_topols.h>
#include <jt2qv.h>
#include <kora/error.h>
#include <kora/es_entity_display.h>
#include <kora/refset.h>
#include <kora/refset_names.h>
#include <kora/rm_object_display.h>
#include <kora/update_log.h>
#include <jt_derived.h>
#include <qx_geometry.h>
#include <uico.h>

#include <cmath>
#include <vector>

namespace Kora::Jt2qv {

namespace {

// Edges between facets closer than this angle (radians) are smooth and not drawn.
constexpr double kSmoothEdgeAngle = 0.311;

int ClosestColour(double red, double green, double blue) {
  const double rgb[3] = {red, green, blue};
  return UICO_ask_closest_color(0, rgb, 1);
}

// Turns opacity into a percentage of translucency: alpha 1.0 gives 0, 0.25 gives 75, 0.0 gives
// 100. The cast cuts off any fraction, and nothing is clamped, so alpha is expected within 0 to 1.
int Translucency(double alpha) { return static_cast<int>((1.0 - alpha) * 100.0); }

// Returns false and leaves the vector as it was when it is too short to have a direction, which
// also keeps the division away from zero.
bool MakeUnit(double v[3]) {
  const double length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  if (length <= 1e-10) return false;
  for (int k = 0; k < 3; ++k) v[k] /= length;
  return true;
}

}  // namespace

void Importer::SetDefaultMaterial(double red, double green, double blue, double alpha) {
  // A negative component means "leave as it is". The three colours are taken together or not at
  // all, alpha on its own: (-1, -1, -1, 0.5) changes only alpha. The small margin lets a zero with
  // rounding noise through.
  if (red > -1e-10 && green > -1e-10 && blue > -1e-10) {
    m_defaultMaterial.red = red;
    m_defaultMaterial.green = green;
    m_defaultMaterial.blue = blue;
  }
  if (alpha > -1e-10) m_defaultMaterial.alpha = alpha;
}

// The first face colour that SetFaceMaterial() met wins; until there is one, the default material
// is matched to the palette on each call, so a later SetDefaultMaterial() still counts.
int Importer::DetermineDefaultFaceColor() const {
  if (m_defaultFaceColour != -1) return m_defaultFaceColour;
  return ClosestColour(m_defaultMaterial.red, m_defaultMaterial.green, m_defaultMaterial.blue);
}

int Importer::StartFacetBody(const double* bbox, int first, int second) {
  m_currentFacetBody = FACET_create_model_with_bbox(m_part, "Modelvane", bbox, first, second);
  // EndFacetBody() returns at once unless this is set, and clears it, so ending a body twice does
  // nothing.
  m_facetBodyOpen = true;
  return 0;
}

int Importer::SetFacetBodyNames(const char* node_name, const char* geometry_override) {
  if (m_currentFacetBody != NULL_TAG && m_facetBodyOpen) {
    FACET_set_tracking_names(m_currentFacetBody, node_name, geometry_override);
  }
  return 0;
}

int Importer::ProcessFacet(int vertex_count, const double* vertices, const double* normals, const int* hints,
                           const double transform[16]) {
  if (MACH__checking_level != 0 && vertex_count < 3) ERROR_assertion_failed(__FILE__, __LINE__, "vertex_count >= 3");
  if (m_currentFacetBody == NULL_TAG || vertex_count < 3) return 0;
  // Triangles, by far the most facets, keep their index lists on the stack.
  int fixed_vertices[3];
  int fixed_normals[3];
  std::vector<int> more_vertices;
  std::vector<int> more_normals;
  int* vertex_index = fixed_vertices;
  int* normal_index = fixed_normals;
  // The pointers refer into the vectors' storage, so the vectors must not be resized after this
  // point.
  if (vertex_count > 3) {
    more_vertices.resize(static_cast<size_t>(vertex_count));
    more_normals.resize(static_cast<size_t>(vertex_count));
    vertex_index = more_vertices.data();
    normal_index = more_normals.data();
  }
  try {
    for (int i = 0; i < vertex_count; ++i) {
      double position[3];
      transform_point_homogeneous(transform, vertices + 3 * i, position);
      double normal[3];
      // Normals take only the upper 3 by 3 of the row-major matrix: row 1 uses entries 4, 5 and 6
      // and leaves out entry 7, the translation, which must not turn a direction. MakeUnit() then
      // removes any change of length.
      for (int r = 0; r < 3; ++r) {
        normal[r] = normals ? transform[4 * r] * normals[3 * i] + transform[4 * r + 1] * normals[3 * i + 1] +
                                  transform[4 * r + 2] * normals[3 * i + 2]
                            : 0.0;
      }
      vertex_index[i] = FACET_ask_vertex_index(m_currentFacetBody, position);
      // An index of -1 stands for "no normal". It covers a facet given without normals too, since
      // those were filled with zeros and MakeUnit() refuses a zero vector.
      normal_index[i] = MakeUnit(normal) ? FACET_ask_vertex_normal_index(m_currentFacetBody, normal) : -1;
    }
    m_lastFacet = FACET_topol_add_fct_with_hints(m_currentFacetBody, vertex_count, vertex_index, normal_index, hints);
  } catch (Kora::Error::Exception& e) {
    // Only a facet the library rejects as bad is reported and skipped, so the rest of the body
    // still loads; m_lastFacet then keeps its former value. Every other error goes on to the
    // caller.
    if (e.askCode() != FACET_ERR_BAD_FACET) throw;
    e.AddSourcePlace(__FILE__, __LINE__, 0);
    e.Report();
    e.EndCatch(0);
  }
  return 0;
}

int Importer::SetFaceMaterial(const ColorRGBA&, const ColorRGBA&, const ColorRGBA& colour, const ColorRGBA&) {
  const int palette = ClosestColour(colour.red, colour.green, colour.blue);
  // Kept from the first face only, and used later by DetermineDefaultFaceColor() for whole bodies.
  if (m_defaultFaceColour == -1) m_defaultFaceColour = palette;
  if (m_currentFacetBody != NULL_TAG) {
    // The number of facets made so far is passed along, so the call has to come before the face's
    // own facets: with 12 in the body, 12 is passed.
    FACET_set_next_face_color_and_translucency(m_currentFacetBody, FACET_ask_number_of_facets(m_currentFacetBody),
                                               palette, Translucency(colour.alpha));
  }
  return 0;
}

int Importer::SetCurrentMaterial(const ColorRGBA&, const ColorRGBA&, const ColorRGBA& colour, const ColorRGBA&) {
  // Read by CreateCurveFromPoints() for wireframe; facets get their colour through
  // SetFaceMaterial().
  m_currentColour = ClosestColour(colour.red, colour.green, colour.blue);
  return 0;
}

// Answers 1 for level 0 alone, so a shape with levels 0, 1 and 2 is taken once and not three times
// over.
int Importer::AskProcessLod(int level, int) { return level == 0 ? 1 : 0; }

int Importer::EndFacetBody(bool first, bool has_precise, const RefsetNameSet& refsets, const Attr::DescVector& descs,
                           const Attr::AttrVector& values) {
  if (!m_facetBodyOpen) return 0;
  m_facetBodyOpen = false;
  m_lastFacet = 0;
  const tag_t body = m_currentFacetBody;
  FACET_rebuild_topology(body);
  // A body without facets is logged for deletion here, before it has entered any set or been given
  // attributes.
  if (FACET_ask_next_facet(body, -1) == -1) {
    UPDATE_log_entity_to_delete(body);
    return 0;
  }
  FACET_hide_smooth_edges(body, kSmoothEdgeAngle);
  FACET_set_topology_creation_done(body);
  if (OM::Set* set = SetOf(m_newBodies)) set->Insert(body);
  if (OM::Set* set = SetOf(m_colouredBodies)) set->Insert(body);
  if (const int colour = DetermineDefaultFaceColor(); colour != -1) ES_write_color(body, colour);
  FACET_set_jt_derived_stand_alone(body, !has_precise);
  UPDATE_log_entity_to_update(body);
  const bool by_default = refsets.empty() && !PART_has_jt_refsets(m_part);
  // The first body of a shape that also has precise geometry stays out of the model set: with no
  // sets named, first and has_precise both true give by_default true and in_model false, so it
  // joins the lightweight set only.
  const bool in_model = by_default && !(first && has_precise);
  const tag_t model = REFSET_ask_model(m_part);
  // A read that has the host's default-model switch on puts every new body into the model set as
  // it is made; a body the file keeps out of that set comes out again (a set the file names takes
  // it back below).
  if (model != NULL_TAG && !in_model && OCC_ref_set_member(model, body)) OCC_delete_from_ref_set(model, body);
  if (by_default) {
    if (const tag_t lightweight = REFSET_ask_lightweight(m_part); lightweight != NULL_TAG) {
      OCC_add_to_reference_set(lightweight, body, false);
    }
    if (model != NULL_TAG && in_model) OCC_add_to_reference_set(model, body, false);
  } else {
    // Names the part has no set for are passed over. If the body names none but the part has JT
    // reference sets, the loop does nothing and the body is added to no set.
    for (const UString& name : refsets) {
      if (const tag_t ref_set = OCC_find_ref_set_by_name(m_part, name.utf8_str()); ref_set != NULL_TAG) {
        OCC_add_to_reference_set(ref_set, body, false);
      }
    }
  }
  PART_jt_add_attributes(body, descs, values);
  if (m_layer != 0) ES_set_layer(body, m_layer);
  PART_mark_entity_as_jt_derived(body);
  return 0;
}

// The default colour may only have become known after some bodies were ended, so all of them are
// recoloured with the final one. A failed import, or no colour, leaves them as they are.
void Importer::PostImport(int status) {
  const int colour = DetermineDefaultFaceColor();
  if (status != 0 || colour == -1) return;
  if (const OM::Set* set = SetOf(m_colouredBodies)) {
    for (tag_t body : set->Members()) ES_write_color(body, colour);
  }
}

}  // namespace Kora::Jt2qv
