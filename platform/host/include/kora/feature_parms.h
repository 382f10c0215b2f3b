// Parameter classes of linking features and the link facts of feature records: what the feature
// model records about a feature's part in inter-part links (its inter-part flag, copy roles, slave
// application, extraction, and the link answers of its parameters).
#pragma once

#include <kora/om.h>
#include <kora/sketches.h>
#include <kora/tag.h>

#include <vector>

namespace Kora {

// Parameter classes of linking features, persistent subclasses of the feature parameter object
// (kora/sketches.h; the sketch parameters are Kora::SKETCH_PARMS there). Their class tells what kind
// of feature a record is; what they answer about links is in the record's link facts below.
#define KORA_LINK_PARMS_CLASS(name, base)                                            \
  extern OM::ClassIdentifier name##ClassId;                                          \
  class name : public base {                                                         \
   public:                                                                           \
    name(OM::ClassIdentifier class_id, void* argument) : base(class_id, argument) {} \
  };
KORA_LINK_PARMS_CLASS(MODL_mirror_body_parms, FREC_parms)
KORA_LINK_PARMS_CLASS(COPY_BODY_feature_parms, FREC_parms)
KORA_LINK_PARMS_CLASS(MEASURE_FEATURE_PARMS, FREC_parms)
KORA_LINK_PARMS_CLASS(EXTRACT_curve_parms, FREC_parms)
KORA_LINK_PARMS_CLASS(EXTRACT_parms, FREC_parms)
KORA_LINK_PARMS_CLASS(EXTRBDY_feature_parms, EXTRACT_parms)  // an extracted (linked) body
KORA_LINK_PARMS_CLASS(DATUM_extract_parms, FREC_parms)
KORA_LINK_PARMS_CLASS(DPLANE_extract_parms, FREC_parms)
KORA_LINK_PARMS_CLASS(DAXIS_extract_parms, FREC_parms)
KORA_LINK_PARMS_CLASS(PROM_feature_parms, FREC_parms)  // a promotion of a body of another part
namespace ModlCurve {
KORA_LINK_PARMS_CLASS(ExtractCurvesParms, FREC_parms)
}  // namespace ModlCurve
#undef KORA_LINK_PARMS_CLASS

// A coordinate-system feature: its coordinate system, then its six components (origin point, the
// three axes and the three planes; all 0 for a feature made without components).
extern OM::ClassIdentifier DATUM_CSYS_PARMSClassId;
class DATUM_CSYS_PARMS : public FREC_parms {
 public:
  DATUM_CSYS_PARMS(OM::ClassIdentifier class_id, void* argument) : FREC_parms(class_id, argument) {}
  OM::TagVla components;  // 7 entries
  static OM::AttributeId componentsAttId;
};

}  // namespace Kora

// Copy roles of a feature record in instances and patterns.
enum FREC_copy_role_e {
  FREC_COPY_NONE = 0,
  FREC_COPY_INSTANCE_GEOMETRY = 1,
  FREC_COPY_PATTERN_GEOMETRY = 2,
  FREC_COPY_INSTANCE_SLAVE = 3,  // a slave member of an instance
  FREC_COPY_PATTERN_SLAVE = 4    // a slave member of a pattern
};

// The kind of datum object a feature extracts from its own part (not a link).
enum FREC_extracted_datum_e {
  FREC_EXTRACTED_NONE = 0,
  FREC_EXTRACTED_AXIS = 1,
  FREC_EXTRACTED_PLANE = 2,
  FREC_EXTRACTED_CSYS = 3,
  FREC_EXTRACTED_POINT = 4
};

// What the feature model records about a feature record's part in links: the record's own flags
// and the answers its parameter object gives.
struct FREC_link_facts_s {
  bool interpart = false;        // the record's inter-part flag
  bool browse_hidden = false;    // hidden from link browsing altogether
  bool internal = false;         // an internal feature ...
  bool system_owned = false;     // ... owned by another feature (with parameters internal to it)
  int slave_application_id = 0;  // the application that drives the feature; 0 none
  FREC_copy_role_e copy_role = FREC_COPY_NONE;
  bool curve_link = false;    // the record's curve-link query
  bool pre_qv5_link = false;  // a curve link of the old form
  bool extracted_sketch = false;
  bool linked_csys = false;  // a coordinate system linked from another part
  FREC_extracted_datum_e extracted_datum = FREC_EXTRACTED_NONE;
  // Answers of the parameter object.
  bool parms_linked = false;          // its link query: the parameters take data from elsewhere
  bool parms_internal = false;        // its exclusion query: internal to the owning feature
  bool parms_interpart_link = false;  // the own link answer of mirror-body, body-copy, measure
                                      // parameters, of linked curves and of a sketch's link sub-object
  bool parms_local_sketch = false;    // the sketch parameters' own query: a sketch of the part alone
  bool parms_source_deleted = false;  // the parameters' deleted-source test: the link's source was deleted
  bool parms_feature_context = false;  // mirror-body and extract-body parameters: made in a feature's context
  bool parms_names_bodies = false;  // mirror-body and extract-body parameters: the bodies take the feature's kind as name
  bool parms_curves_keep_edges = false;    // extract-curves parameters: the link takes edges of bodies ...
  bool parms_curves_drop_features = false;  // ... and reports them rather than the features that made them
};

constexpr int FREC_ERR_NO_PARMS = 895003;  // parameters or link facts for a tag that is no feature
constexpr int FREC_ERR_NOT_CSYS = 895004;  // a coordinate-system feature of something that is no coordinate system

// Gives the feature a new parameter object of the class (one of the classes above, or any other
// concrete subclass of Kora::FREC_parms); an older parameter object of the feature is deleted.
// Raises FREC_ERR_NO_PARMS for a tag that is no live feature record. The object is the feature's
// (FREC_ask_parms_of_frec) and is deleted with it.
Kora::OM::Object* FREC_create_parms_of_class(tag_t feature, Kora::OM::ClassIdentifier class_id);
// Sets the link facts of a live feature (FREC_ERR_NO_PARMS otherwise); facts of features that are
// gone are forgotten at the next set.
void FREC_set_link_facts(tag_t feature, const FREC_link_facts_s& facts);
// The facts of a live feature (all false / 0 when never set or no live feature).
FREC_link_facts_s FREC_ask_link_facts(tag_t feature);

// The feature model's queries over the facts above.
bool TRANSCOPY_is_an_instance_geometry_frec(tag_t feature);
bool TRANSCOPY_is_a_slave_member(tag_t feature);
bool MODL_is_pattern_geometry_frec(tag_t feature);
bool MODL_is_pattern_geometry_slave_member(tag_t feature);
int FREC_ask_slave_application_id(tag_t feature);
bool EXTRACT_is_pre_QV5_link(tag_t feature);
bool SKETCH_is_extracted_frec(tag_t feature);
bool DATUM_CSYS_is_linked(tag_t feature);
bool DATUM_axis_is_extracted_feature(tag_t feature);
bool DATUM_plane_is_extracted_feature(tag_t feature);
bool DATUM_CSYS_is_extracted(tag_t feature);
bool EXTRACT_point_is_extracted_feature(tag_t feature);
// Whether the feature's parameters are of the class or one derived from it; false for a tag that is
// no feature or a feature without parameters.
bool FREC_parms_is_of_class(tag_t feature, Kora::OM::ClassIdentifier class_id);
// A curve feature: its parameters are curve-extraction parameters (Kora::ModlCurve::ExtractCurvesParms).
bool ModlCurve_is_curves_frec(tag_t feature);

// ---- Coordinate-system features
// A feature of the part whose parameters (DATUM_CSYS_PARMS) hold the coordinate system and its six
// components (null: a feature without components). Raises FREC_ERR_NOT_CSYS unless `csys` is a
// coordinate system of the part.
tag_t DATUM_CSYS_create_feature(tag_t part, tag_t csys, const tag_t components[6]);
bool DATUM_CSYS_is_csys_frec(tag_t feature);
// Fills 7 entries: the coordinate system, then the six components; all 0 for another feature.
void DATUM_CSYS__ask_feature_components(tag_t feature, tag_t components[7]);
// The coordinate system of a coordinate-system feature (NULL_TAG for another feature), and the live
// feature whose coordinate system is `csys` (NULL_TAG when none).
tag_t DATUM_CSYS_ask_csys_tag_of_datum_csys(tag_t feature);
tag_t DATUM_CSYS_ask_feature_of_component(tag_t csys);
namespace Kora::Datum {
// The components of a datum coordinate system (the coordinate system of a live coordinate-system
// feature): its origin point, axes and planes as the feature holds them, the empty ones left out.
// None for any other tag.
std::vector<tag_t> GetAllCSYSComponents(tag_t csys);
}  // namespace Kora::Datum
// Whether a datum plane (axis) is one of the six components of a live coordinate-system feature.
bool DPLANE_is_datum_csys_plane(tag_t dplane);
bool DAXIS_is_datum_csys_axis(tag_t axis);
// The live feature that made the record-manager entity (the coordinate-system feature of a
// coordinate system, the oldest feature holding a datum axis, a datum plane or a body as its body); else NULL_TAG.
tag_t MODL_ask_feature_of_rm_entity(tag_t entity);
