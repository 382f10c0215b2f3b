// Faceted bodies of the facet library: their class, made for a source solid entity, and their
// modified, out-of-date, loaded and display-word states.
#include <facet/facet_topols.h>
#include <gemkor/qw_entity.h>
#include <kora/bref.h>
#include <kora/error.h>
#include <kora/om.h>
#include <kora/part.h>
#include <kora/part_module_root.h>
#include <kora/sm.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <functional>
#include <iterator>
#include <unordered_map>
#include <vector>

namespace Kora::FACET {

// Registers the faceted body class with the object model and implements the operations on its
// objects. A body is either made for a source entity or built up as a model: points are entered
// first and answer indexes, facets are then added by those indexes, and the topology is marked
// built and done. Facets lie in flat arrays, with a start offset per facet and parallel vertex,
// normal and hint entries. Changes go through the OM setters with the attribute ids, while queries
// read the members directly. Apart from the point look-up cache, the state lives in the objects
// themselves.
OM::ClassIdentifier bodyClassId = 0;
OM::AttributeId body::m_sourceAttId, body::m_loadedAttId, body::m_modifiedAttId, body::m_out_of_dateAttId,
    body::m_translAttId, body::m_positionsAttId, body::m_normalsAttId, body::m_facetStartsAttId,
    body::m_facetVerticesAttId, body::m_facetNormalsAttId, body::m_facetHintsAttId, body::m_colourRunsAttId,
    body::m_sourceNameAttId, body::m_bboxAttId, body::m_modelArgsAttId, body::m_topologyBuiltAttId,
    body::m_topologyDoneAttId, body::m_smoothEdgeAngleAttId, body::m_jtStandAloneAttId, body::m_kernelBodyAttId,
    body::m_shedMaterialAttId, body::m_visNodeNameAttId, body::m_overriddenVisNodeNameAttId;

namespace {

// Defaults are handed to the attribute table as pointers to 64-bit words, so true is stored as the
// integer 1 and a real has to be given by its bit pattern.
constexpr uint64_t kTrue = 1;
const double kNoAngle = -1.0;
const uint64_t kNoAngleBits = std::bit_cast<uint64_t>(kNoAngle);
const char* const kShedMaterialClassName = "Kora::Display::SimpleHighEndDisplayMaterial";
// Each row ties an attribute id to its name, default, number, kind, element count and member. The
// numbers run from 1 to 23 without a gap or repeat. Two rows carry a default: loaded starts true
// and smooth_edge_angle starts at -1.0. The fixed-size rows, bbox with 6 elements and model_args
// with 2, are written by element index without setting a length first.
const OM::AttributeDescriptor kAttributes[] = {
    {&bodyClassId, &body::m_sourceAttId, "source", nullptr, nullptr, 1, OM_ATT_TAG, OM_ELEMENTS_ONE, 0, 0,
     OM::AccessMember<&body::m_source>},
    {&bodyClassId, &body::m_loadedAttId, "loaded", &kTrue, nullptr, 2, OM_ATT_LOGICAL, OM_ELEMENTS_ONE, 0, 0,
     OM::AccessMember<&body::m_loaded>},
    {&bodyClassId, &body::m_modifiedAttId, "modified", nullptr, nullptr, 3, OM_ATT_LOGICAL, OM_ELEMENTS_ONE, 0, 0,
     OM::AccessMember<&body::m_modified>},
    {&bodyClassId, &body::m_out_of_dateAttId, "out_of_date", nullptr, nullptr, 4, OM_ATT_LOGICAL, OM_ELEMENTS_ONE, 0, 0,
     OM::AccessMember<&body::m_out_of_date>},
    {&bodyClassId, &body::m_translAttId, "transl", nullptr, nullptr, 5, OM_ATT_INT, OM_ELEMENTS_ONE, 0, 0,
     OM::AccessMember<&body::m_transl>},
    {&bodyClassId, &body::m_positionsAttId, "positions", nullptr, nullptr, 6, OM_ATT_REAL, OM_ELEMENTS_VARIABLE, 0, 0,
     OM::AccessMember<&body::m_positions>},
    {&bodyClassId, &body::m_normalsAttId, "normals", nullptr, nullptr, 7, OM_ATT_REAL, OM_ELEMENTS_VARIABLE, 0, 0,
     OM::AccessMember<&body::m_normals>},
    {&bodyClassId, &body::m_facetStartsAttId, "facet_starts", nullptr, nullptr, 8, OM_ATT_INT, OM_ELEMENTS_VARIABLE,
     0, 0, OM::AccessMember<&body::m_facetStarts>},
    {&bodyClassId, &body::m_facetVerticesAttId, "facet_vertices", nullptr, nullptr, 9, OM_ATT_INT,
     OM_ELEMENTS_VARIABLE, 0, 0, OM::AccessMember<&body::m_facetVertices>},
    {&bodyClassId, &body::m_facetNormalsAttId, "facet_normals", nullptr, nullptr, 10, OM_ATT_INT,
     OM_ELEMENTS_VARIABLE, 0, 0, OM::AccessMember<&body::m_facetNormals>},
    {&bodyClassId, &body::m_facetHintsAttId, "facet_hints", nullptr, nullptr, 11, OM_ATT_INT, OM_ELEMENTS_VARIABLE, 0,
     0, OM::AccessMember<&body::m_facetHints>},
    {&bodyClassId, &body::m_colourRunsAttId, "colour_runs", nullptr, nullptr, 12, OM_ATT_INT, OM_ELEMENTS_VARIABLE, 0,
     0, OM::AccessMember<&body::m_colourRuns>},
    {&bodyClassId, &body::m_sourceNameAttId, "source_name", nullptr, nullptr, 13, OM_ATT_TEXT, OM_ELEMENTS_ONE, 0, 0,
     OM::AccessMember<&body::m_sourceName>},
    {&bodyClassId, &body::m_bboxAttId, "bbox", nullptr, nullptr, 14, OM_ATT_REAL, 6, 0, 0,
     OM::AccessMember<&body::m_bbox>},
    {&bodyClassId, &body::m_modelArgsAttId, "model_args", nullptr, nullptr, 15, OM_ATT_INT, 2, 0, 0,
     OM::AccessMember<&body::m_modelArgs>},
    {&bodyClassId, &body::m_topologyBuiltAttId, "topology_built", nullptr, nullptr, 16, OM_ATT_LOGICAL,
     OM_ELEMENTS_ONE, 0, 0, OM::AccessMember<&body::m_topologyBuilt>},
    {&bodyClassId, &body::m_topologyDoneAttId, "topology_done", nullptr, nullptr, 17, OM_ATT_LOGICAL,
     OM_ELEMENTS_ONE, 0, 0, OM::AccessMember<&body::m_topologyDone>},
    {&bodyClassId, &body::m_smoothEdgeAngleAttId, "smooth_edge_angle", &kNoAngleBits, nullptr, 18, OM_ATT_REAL,
     OM_ELEMENTS_ONE, 0, 0, OM::AccessMember<&body::m_smoothEdgeAngle>},
    {&bodyClassId, &body::m_jtStandAloneAttId, "jt_stand_alone", nullptr, nullptr, 19, OM_ATT_LOGICAL,
     OM_ELEMENTS_ONE, 0, 0, OM::AccessMember<&body::m_jtStandAlone>},
    {&bodyClassId, &body::m_kernelBodyAttId, "kernel_body", nullptr, nullptr, 20, OM_ATT_KI_TAG, OM_ELEMENTS_ONE, 0, 0,
     OM::AccessMember<&body::m_kernelBody>},
    {&bodyClassId, &body::m_shedMaterialAttId, "m_shedMaterial", nullptr, &kShedMaterialClassName, 21, OM_ATT_REFERENCE,
     OM_ELEMENTS_ONE, 0, 0, OM::AccessMember<&body::m_shedMaterial>},
    {&bodyClassId, &body::m_visNodeNameAttId, "vis_node_name", nullptr, nullptr, 22, OM_ATT_TEXT, OM_ELEMENTS_ONE, 0, 0,
     OM::AccessMember<&body::m_visNodeName>},
    {&bodyClassId, &body::m_overriddenVisNodeNameAttId, "overridden_vis_node_name", nullptr, nullptr, 23, OM_ATT_TEXT,
     OM_ELEMENTS_ONE, 0, 0, OM::AccessMember<&body::m_overriddenVisNodeName>},
};

OM::ClassRegistration Registration() {
  OM::ClassRegistration r;
  r.name = "Kora::FACET::body";
  r.class_id = &bodyClassId;
  r.class_number = 1;
  // Taken from the table itself, so a row added there is counted without a change here.
  r.attribute_count = static_cast<int>(std::size(kAttributes));
  r.attributes = kAttributes;
  r.superclass = "Kora::RM_displayable_entity";
  r.schema_module = "Kora::FACET";
  r.create = OM::Object::CustomConstructObjectFunction<body>;
  r.size = OM::Object::SizeOfObjectFunction<body>;
  return r;
}
// Must stay below kAttributes and the defaults it points to: objects at namespace scope in one
// source file are initialised in the order they are defined.
OM::ClassRegistrant g_registrant(Registration());

// Turns a tag into a faceted body for the functions below. A null tag, a tag without an object and
// an object of another class all raise the same error. The callers use the result unchecked, and
// the class test is what makes the static_cast valid.
body* BodyOf(tag_t tag) {
  OM::Object* object = tag == NULL_TAG ? nullptr : TAG_ask_pointer_of_tag(tag);
  if (object == nullptr || !object->IsOfClass(bodyClassId)) {
    ERROR_raise(__FILE__, __LINE__, FACET_ERR_NOT_FACETED_BODY, "Tag %u is no faceted body", tag);
  }
  return static_cast<body*>(object);
}

}  // namespace
}  // namespace Kora::FACET

using Kora::FACET::body;
using Kora::FACET::BodyOf;

tag_t FACET_create_body(tag_t source) {
  RM_set_type_class_mapping(FACET_ENTITY_TYPE, FACET_BODY_SUBTYPE, "Kora::FACET::body");
  auto* made = static_cast<body*>(OM_create_object(Kora::FACET::bodyClassId));
  // The new body goes into the part that owns its source; without a source it is given NULL_TAG as
  // its part.
  const tag_t part = source != NULL_TAG ? OM_ask_owning_part(OM_ask_object_of_tag(source)) : NULL_TAG;
  const tag_t tag = RM_init_entity_with_subtype(made, part, FACET_BODY_SUBTYPE);
  OM_set_tag(made, body::m_sourceAttId, source);
  return tag;
}

// Scans the objects of the class for loaded ones whose source is the entity, so the cost grows
// with the number of faceted bodies in the session, not with the matches. With no match the count
// is 0 and the array null; otherwise the array comes from SM_alloc and the caller gives it back
// with SM_free.
void FACET_ask_loaded_dep_topols(tag_t entity, int* count, tag_t** topols) {
  *count = 0;
  *topols = nullptr;
  std::vector<tag_t> found;
  for (Kora::OM::Object* object : OM_ask_objects_of_class(Kora::FACET::bodyClassId, true)) {
    auto* b = static_cast<body*>(object);
    if (entity != NULL_TAG && b->m_source == entity && b->m_loaded) found.push_back(b->askTag());
  }
  // Sorting by tag makes the answer independent of the scan order; FACET_solid_has_avail_facet
  // takes the first entry, which is therefore the lowest tag.
  std::sort(found.begin(), found.end());
  if (found.empty()) return;
  *count = static_cast<int>(found.size());
  *topols = static_cast<tag_t*>(SM_alloc(found.size() * sizeof(tag_t)));
  std::memcpy(*topols, found.data(), found.size() * sizeof(tag_t));
}

// A null material tag clears the reference.
void FACET_set_shed_material(tag_t topol, tag_t shed_material) {
  OM_set_pointer(BodyOf(topol), body::m_shedMaterialAttId,
                 shed_material != NULL_TAG ? OM_ask_object_of_tag(shed_material) : nullptr);
}
void FACET_set_topology_modified(tag_t topol) { OM_set_logical(BodyOf(topol), body::m_modifiedAttId, true); }
bool FACET_is_topology_modified(tag_t topol) { return BodyOf(topol)->m_modified; }
bool FACET_is_topology_out_of_date(tag_t topol) { return BodyOf(topol)->m_out_of_date; }
void FACET_set_topology_out_of_date(tag_t topol, bool out_of_date) {
  OM_set_logical(BodyOf(topol), body::m_out_of_dateAttId, out_of_date);
}
void FACET_set_topology_loaded(tag_t topol, bool loaded) { OM_set_logical(BodyOf(topol), body::m_loadedAttId, loaded); }
void FACET_set_body_transl(tag_t topol, int word) { OM_set_int(BodyOf(topol), body::m_translAttId, word); }
int FACET_ask_body_transl(tag_t topol) { return BodyOf(topol)->m_transl; }

// ---- Facet models ---------------------------------------------------------------------------------

namespace Kora::FACET {
namespace {

// Look-up of exact positions (or normals) of a model: a cache of its array, checked against the
// array before use and rebuilt when the array changed behind it (an undo, for one).
struct PointKey {
  // Coordinates are compared exactly, without a tolerance, so two points that differ in the last
  // bit are different keys.
  double x, y, z;
  bool operator==(const PointKey&) const = default;
};
struct PointKeyHash {
  size_t operator()(const PointKey& k) const {
    // Equal keys must hash equally, and -0.0 == 0.0 holds although their bits differ, so both are
    // hashed as 0.0.
    const auto h = [](double v) { return std::hash<double>{}(v == 0.0 ? 0.0 : v); };
    return h(k.x) * 31u * 31u + h(k.y) * 31u + h(k.z);
  }
};
struct PointIndex {
  std::unordered_map<PointKey, int, PointKeyHash> index;
  // The number of points the index was built for; a value that differs from the array's forces a
  // rebuild, and -1 differs from every real count.
  int count = 0;
};
std::unordered_map<uint64_t, PointIndex>& point_indexes() {
  static std::unordered_map<uint64_t, PointIndex> all;
  return all;
}

// Answers the index of a point in the model's array, appending it when it is not found. The cached
// index is rebuilt if its count differs from the array's, and a hit is compared with the array
// before it is trusted. For example, with two points stored, a third distinct one is written at
// offset 6 and answers 2; asking for it again answers 2 from the cache.
int index_of_point(body* model, OM::RealVla body::*array, const OM::AttributeId& id, int which, const double p[3]) {
  OM::RealVla& values = model->*array;
  const int count = values.Length() / 3;
  // The lowest bit separates the two arrays of one model: tag 5 uses key 10 for positions and 11
  // for normals. The tag is widened before the shift so its top bit is not lost.
  PointIndex& cached = point_indexes()[(static_cast<uint64_t>(model->askTag()) << 1) | static_cast<uint64_t>(which)];
  const auto matches = [&](int i) {
    return values.Get(3 * i) == p[0] && values.Get(3 * i + 1) == p[1] && values.Get(3 * i + 2) == p[2];
  };
  const PointKey key{p[0], p[1], p[2]};
  if (cached.count != count) {
    cached.index.clear();
    for (int i = 0; i < count; ++i) {
      // emplace keeps the entry already there, so if the array holds a point twice, its lowest
      // index is answered.
      cached.index.emplace(PointKey{values.Get(3 * i), values.Get(3 * i + 1), values.Get(3 * i + 2)}, i);
    }
    cached.count = count;
  }
  if (auto it = cached.index.find(key); it != cached.index.end()) {
    if (it->second < count && matches(it->second)) return it->second;
    cached.count = -1;  // stale: rebuilt on the next look-up
    // This recurses once at most: the rebuild takes its keys from the array as it is now, so a
    // second hit matches, and a miss appends.
    return index_of_point(model, array, id, which, p);
  }
  // The cache is brought up to date together with the array, so the next look-up does not rebuild
  // it for this append.
  OM_set_reals(model, id, 3 * count, 3, p);
  cached.index.emplace(key, count);
  cached.count = count + 1;
  return count;
}

}  // namespace
}  // namespace Kora::FACET

namespace Kora::FACET {
namespace {

int facet_count(const body* model) { return model->m_facetStarts.Length(); }

// The array is lengthened by one element first, and then that last element is set.
void append_int(body* model, const OM::AttributeId& id, int value) {
  const int n = OM_ask_array_length(model, id);
  OM_vset_array_length(model, id, n + 1, 0);
  OM_set_int_elem(model, id, n, value);
}

}  // namespace
}  // namespace Kora::FACET

// Makes a body that has no source entity yet; FACET_inherit_facet_topol_from_qw_body_of_solid can
// set one later. A null source name is stored as empty text, and a null box leaves the bbox
// attribute at its initial value.
tag_t FACET_create_model_with_bbox(tag_t part, const char* source_name, const double* bbox, int first, int second) {
  RM_set_type_class_mapping(FACET_ENTITY_TYPE, FACET_BODY_SUBTYPE, "Kora::FACET::body");
  auto* made = static_cast<body*>(OM_create_object(Kora::FACET::bodyClassId));
  const tag_t tag = RM_init_entity_with_subtype(made, part, FACET_BODY_SUBTYPE);
  OM_set_text(made, body::m_sourceNameAttId, source_name ? source_name : "");
  if (bbox) OM_set_reals(made, body::m_bboxAttId, 0, 6, bbox);
  OM_set_int_elem(made, body::m_modelArgsAttId, 0, first);
  OM_set_int_elem(made, body::m_modelArgsAttId, 1, second);
  return tag;
}

int FACET_ask_vertex_index(tag_t model, const double position[3]) {
  return Kora::FACET::index_of_point(BodyOf(model), &body::m_positions, body::m_positionsAttId, 0, position);
}

int FACET_ask_vertex_normal_index(tag_t model, const double normal[3]) {
  return Kora::FACET::index_of_point(BodyOf(model), &body::m_normals, body::m_normalsAttId, 1, normal);
}

// Appends one facet and answers its index, counted from 0. The vertices must already be in the
// model, as FACET_ask_vertex_index enters them. The checks run before anything is written, so a
// bad facet is reported with the arrays still unchanged.
int FACET_topol_add_fct_with_hints(tag_t model, int count, const int* vertices, const int* normals, const int* hints) {
  body* b = BodyOf(model);
  const int n_vertices = b->m_positions.Length() / 3;
  const int n_normals = b->m_normals.Length() / 3;
  bool good = count >= 3 && vertices != nullptr;
  for (int i = 0; good && i < count; ++i) {
    // Normals have no lower bound here because a negative index stands for no normal; -1 is also
    // what is stored when no normals are passed.
    good = vertices[i] >= 0 && vertices[i] < n_vertices && (normals == nullptr || normals[i] < n_normals);
    // A facet that passes through one vertex twice has collapsed: it bounds no face.
    for (int j = 0; good && j < i; ++j) good = vertices[j] != vertices[i];
  }
  if (!good) ERROR_raise(__FILE__, __LINE__, FACET_ERR_BAD_FACET, "Bad facet of %d vertices for model %u", count, model);
  const int id = Kora::FACET::facet_count(b);
  // The start has to be recorded before the vertices are appended, because it is the length of the
  // vertex array at this moment. After a triangle and a polygon of 4 the starts are 0 and 3, and
  // the vertex array holds 7 entries.
  Kora::FACET::append_int(b, body::m_facetStartsAttId, b->m_facetVertices.Length());
  for (int i = 0; i < count; ++i) {
    Kora::FACET::append_int(b, body::m_facetVerticesAttId, vertices[i]);
    Kora::FACET::append_int(b, body::m_facetNormalsAttId, normals ? normals[i] : -1);
    Kora::FACET::append_int(b, body::m_facetHintsAttId, hints ? hints[i] : 0);
  }
  // The new facet is not part of a topology built earlier, so the flag drops until
  // FACET_rebuild_topology sets it again.
  OM_set_logical(b, body::m_topologyBuiltAttId, false);
  return id;
}

int FACET_ask_number_of_facets(tag_t model) { return Kora::FACET::facet_count(BodyOf(model)); }

// Stores runs of three integers: first facet, colour, translucency. A run holds up to the facet
// where the next one begins: with runs at 0 and 4, facets 0 to 3 take the first and facets from 4
// on the second. Calls must come with rising first_facet, since the look-up stops at the first run
// that begins later.
void FACET_set_next_face_color_and_translucency(tag_t model, int first_facet, int colour, int translucency) {
  body* b = BodyOf(model);
  const int runs = b->m_colourRuns.Length() / 3;
  // A run that would begin where the last one does replaces it: no facet lies between them.
  const int at = runs > 0 && b->m_colourRuns.Get(3 * (runs - 1)) == first_facet ? runs - 1 : runs;
  // When the last run is replaced this length equals the present one, and the three writes below
  // overwrite that run.
  OM_vset_array_length(b, body::m_colourRunsAttId, 3 * (at + 1), 0);
  OM_set_int_elem(b, body::m_colourRunsAttId, 3 * at, first_facet);
  OM_set_int_elem(b, body::m_colourRunsAttId, 3 * at + 1, colour);
  OM_set_int_elem(b, body::m_colourRunsAttId, 3 * at + 2, translucency);
}

void FACET_ask_face_color_and_translucency(tag_t model, int facet, int* colour, int* translucency) {
  const body* b = BodyOf(model);
  // These are the answers for a facet that lies before the first run, or for a model without runs.
  int c = -1, t = 0;
  for (int run = 0; run < b->m_colourRuns.Length() / 3; ++run) {
    if (b->m_colourRuns.Get(3 * run) > facet) break;
    c = b->m_colourRuns.Get(3 * run + 1);
    t = b->m_colourRuns.Get(3 * run + 2);
  }
  if (colour) *colour = c;
  if (translucency) *translucency = t;
}

// Copies up to capacity vertices but answers the facet's full count, so a result above capacity
// tells the caller that the buffers were too small. Positions takes three doubles per vertex,
// normals one index; either may be null. An index out of range answers 0.
int FACET_ask_facet_vertices(tag_t model, int facet, int capacity, double* positions, int* normals) {
  const body* b = BodyOf(model);
  const int facets = Kora::FACET::facet_count(b);
  if (facet < 0 || facet >= facets) return 0;
  const int start = b->m_facetStarts.Get(facet);
  // The last facet has no following start, so it ends where the vertex array does. With starts 0
  // and 3 and 7 entries, facet 1 has 4 vertices.
  const int end = facet + 1 < facets ? b->m_facetStarts.Get(facet + 1) : b->m_facetVertices.Length();
  const int count = end - start;
  for (int i = 0; i < count && i < capacity; ++i) {
    const int v = b->m_facetVertices.Get(start + i);
    if (positions) {
      for (int k = 0; k < 3; ++k) positions[3 * i + k] = b->m_positions.Get(3 * v + k);
    }
    if (normals) normals[i] = b->m_facetNormals.Get(start + i);
  }
  return count;
}

void FACET_rebuild_topology(tag_t model) { OM_set_logical(BodyOf(model), body::m_topologyBuiltAttId, true); }

// Steps through the facets: a negative index begins at 0, and -1 marks the end. With two facets
// the answers starting from -1 are 0, 1, -1, and a model without facets answers -1 at once.
int FACET_ask_next_facet(tag_t model, int facet) {
  const int next = facet < 0 ? 0 : facet + 1;
  return next < Kora::FACET::facet_count(BodyOf(model)) ? next : -1;
}

void FACET_hide_smooth_edges(tag_t model, double angle) {
  OM_set_real(BodyOf(model), body::m_smoothEdgeAngleAttId, angle);
}
double FACET_ask_smooth_edge_angle(tag_t model) { return BodyOf(model)->m_smoothEdgeAngle; }
void FACET_set_topology_creation_done(tag_t model) { OM_set_logical(BodyOf(model), body::m_topologyDoneAttId, true); }
bool FACET_is_topology_creation_done(tag_t model) { return BodyOf(model)->m_topologyDone; }
void FACET_set_jt_derived_stand_alone(tag_t model, bool stand_alone) {
  OM_set_logical(BodyOf(model), body::m_jtStandAloneAttId, stand_alone);
}
bool FACET_is_jt_derived_stand_alone(tag_t model) { return BodyOf(model)->m_jtStandAlone; }

void FACET_set_facet_topol_for_pk_body(int kernel_body, tag_t model) {
  OM_set_ki_tag(BodyOf(model), body::m_kernelBodyAttId, kernel_body);
}

bool FACET_can_associate_with_pk_body(tag_t model, int kernel_body) {
  const body* b = BodyOf(model);
  // A model already tied to another kernel body is refused, while asking again for its own body is
  // allowed. The body must also still exist in the kernel, which is asked below.
  if (kernel_body == 0 || (b->m_kernelBody != 0 && b->m_kernelBody != kernel_body)) return false;
  QW_LOGICAL_t live = QW_LOGICAL_false;
  return QW_ENTITY_is(kernel_body, &live) == 0 && live;
}

tag_t FACET_ask_facet_topol_of_pk_body(int kernel_body) {
  // Models without a kernel body hold 0, so without this test a look-up of 0 would answer one of
  // them.
  if (kernel_body == 0) return NULL_TAG;
  for (Kora::OM::Object* object : OM_ask_objects_of_class(Kora::FACET::bodyClassId, true)) {
    if (static_cast<body*>(object)->m_kernelBody == kernel_body) return object->askTag();
  }
  return NULL_TAG;
}

// Unties the models from their kernel bodies and answers whether at least one was tied. The models
// themselves stay.
bool FACET_empty_qw_body_to_facet_body_map() {
  bool held = false;
  for (Kora::OM::Object* object : OM_ask_objects_of_class(Kora::FACET::bodyClassId, true)) {
    if (static_cast<body*>(object)->m_kernelBody == 0) continue;
    OM_set_ki_tag(object, body::m_kernelBodyAttId, 0);
    held = true;
  }
  return held;
}

void FACET_inherit_facet_topol_from_qw_body_of_solid(tag_t solid) {
  const tag_t model = FACET_ask_facet_topol_of_pk_body(BREF_ask_kernel_tag_of_solid(solid));
  if (model == NULL_TAG) return;
  // From here on the model counts as a facet body of the solid, so FACET_ask_loaded_dep_topols
  // finds it while it is loaded.
  OM_set_tag(BodyOf(model), body::m_sourceAttId, solid);
  // The solid takes the place of the model: what the model was named passes to it.
  const tag_t part = PART_ask_part_of_object(solid);
  if (PART_is_part(part)) Kora::Part::EstablishModuleRoot(part)->AddNameTransfer(model, solid);
}

// Asks without raising, where BodyOf would report an error for a null tag, a tag without an object
// or another class.
bool FACET_is_facet_body(tag_t tag) {
  if (tag == NULL_TAG) return false;
  Kora::OM::Object* object = TAG_ask_pointer_of_tag(tag);
  return object != nullptr && object->IsOfClass(Kora::FACET::bodyClassId);
}

void FACET_set_tracking_names(tag_t topol, const char* vis_node_name, const char* overridden_vis_node_name) {
  body* b = BodyOf(topol);
  // A null or empty name leaves the stored one alone, so callers can pass an option that was not
  // given, but cannot clear a name this way.
  if (vis_node_name != nullptr && *vis_node_name != '\0') OM_set_text(b, body::m_visNodeNameAttId, vis_node_name);
  if (overridden_vis_node_name != nullptr && *overridden_vis_node_name != '\0') {
    OM_set_text(b, body::m_overriddenVisNodeNameAttId, overridden_vis_node_name);
  }
}
