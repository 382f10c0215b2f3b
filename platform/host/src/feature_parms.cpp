// Parameter classes of linking features (persistent subclasses of the feature parameter object)
// and the link facts of feature records, kept beside the live feature records.
#include <kora/error.h>
#include <kora/feature_parms.h>
#include <kora/features.h>
#include <kora/om.h>
#include <kora/om_side_facts.h>
#include <kora/part.h>
#include <kora/part_attribute.h>
#include <kora/datum_planes.h>
#include <kora/reference_entities.h>
#include <kora/rm.h>
#include <kora/sketches.h>
#include <kora/undo.h>

#include <map>
#include <type_traits>

namespace Kora {

#define KORA_LINK_PARMS_ID(name) OM::ClassIdentifier name##ClassId = 0;
KORA_LINK_PARMS_ID(MODL_mirror_body_parms)
KORA_LINK_PARMS_ID(COPY_BODY_feature_parms)
KORA_LINK_PARMS_ID(MEASURE_FEATURE_PARMS)
KORA_LINK_PARMS_ID(EXTRACT_curve_parms)
KORA_LINK_PARMS_ID(EXTRACT_parms)
KORA_LINK_PARMS_ID(EXTRBDY_feature_parms)
KORA_LINK_PARMS_ID(DATUM_extract_parms)
KORA_LINK_PARMS_ID(DPLANE_extract_parms)
KORA_LINK_PARMS_ID(DAXIS_extract_parms)
KORA_LINK_PARMS_ID(PROM_feature_parms)
KORA_LINK_PARMS_ID(DATUM_CSYS_PARMS)
OM::AttributeId DATUM_CSYS_PARMS::componentsAttId;
namespace ModlCurve {
KORA_LINK_PARMS_ID(ExtractCurvesParms)
}
#undef KORA_LINK_PARMS_ID

namespace {

template <class T>
OM::ClassRegistration Registration(const char* name, OM::ClassIdentifier* id, const char* superclass) {
  OM::ClassRegistration r;
  r.name = name;
  r.class_id = id;
  r.class_number = 1000;
  r.superclass = superclass;
  r.schema_module = "Kora::FREC";
  r.create = OM::Object::CustomConstructObjectFunction<T>;
  r.size = OM::Object::SizeOfObjectFunction<T>;
  return r;
}

#define KORA_LINK_PARMS_REGISTRANT(cls, text, super) \
  OM::ClassRegistrant g_##cls(Registration<cls>(text, &cls##ClassId, super));
KORA_LINK_PARMS_REGISTRANT(MODL_mirror_body_parms, "Kora::MODL_mirror_body_parms", "Kora::FREC_parms")
KORA_LINK_PARMS_REGISTRANT(COPY_BODY_feature_parms, "Kora::COPY_BODY_feature_parms", "Kora::FREC_parms")
KORA_LINK_PARMS_REGISTRANT(MEASURE_FEATURE_PARMS, "Kora::MEASURE_FEATURE_PARMS", "Kora::FREC_parms")
KORA_LINK_PARMS_REGISTRANT(EXTRACT_curve_parms, "Kora::EXTRACT_curve_parms", "Kora::FREC_parms")
KORA_LINK_PARMS_REGISTRANT(EXTRACT_parms, "Kora::EXTRACT_parms", "Kora::FREC_parms")
KORA_LINK_PARMS_REGISTRANT(EXTRBDY_feature_parms, "Kora::EXTRBDY_feature_parms", "Kora::EXTRACT_parms")
KORA_LINK_PARMS_REGISTRANT(DATUM_extract_parms, "Kora::DATUM_extract_parms", "Kora::FREC_parms")
KORA_LINK_PARMS_REGISTRANT(DPLANE_extract_parms, "Kora::DPLANE_extract_parms", "Kora::FREC_parms")
KORA_LINK_PARMS_REGISTRANT(DAXIS_extract_parms, "Kora::DAXIS_extract_parms", "Kora::FREC_parms")
KORA_LINK_PARMS_REGISTRANT(PROM_feature_parms, "Kora::PROM_feature_parms", "Kora::FREC_parms")
const OM::AttributeDescriptor kCsysAttributes[] = {
    {&DATUM_CSYS_PARMSClassId, &DATUM_CSYS_PARMS::componentsAttId, "components", nullptr, nullptr, 1, OM_ATT_TAG,
     OM_ELEMENTS_VARIABLE, 0, 0, OM::AccessMember<&DATUM_CSYS_PARMS::components>},
};
OM::ClassRegistration CsysRegistration() {
  OM::ClassRegistration r =
      Registration<DATUM_CSYS_PARMS>("Kora::DATUM_CSYS_PARMS", &DATUM_CSYS_PARMSClassId, "Kora::FREC_parms");
  r.attribute_count = 1;
  r.attributes = kCsysAttributes;
  return r;
}
OM::ClassRegistrant g_DATUM_CSYS_PARMS(CsysRegistration());
OM::ClassRegistrant g_ExtractCurvesParms(Registration<ModlCurve::ExtractCurvesParms>(
    "Kora::ModlCurve::ExtractCurvesParms", &ModlCurve::ExtractCurvesParmsClassId, "Kora::FREC_parms"));
#undef KORA_LINK_PARMS_REGISTRANT

}  // namespace
}  // namespace Kora

namespace {

std::map<tag_t, FREC_link_facts_s>& Facts() {
  static std::map<tag_t, FREC_link_facts_s> facts;
  return facts;
}

// What the parameters answer about their link is theirs, so it is filed with the feature's part.
// Each fact is one int, in the order of the structure.
template <class Visit>
void EachLinkFact(FREC_link_facts_s& f, Visit visit) {
  for (bool* flag : {&f.interpart, &f.browse_hidden, &f.internal, &f.system_owned}) visit(*flag);
  visit(f.slave_application_id);
  visit(f.copy_role);
  for (bool* flag : {&f.curve_link, &f.pre_qv5_link, &f.extracted_sketch, &f.linked_csys}) visit(*flag);
  visit(f.extracted_datum);
  for (bool* flag : {&f.parms_linked, &f.parms_internal, &f.parms_interpart_link, &f.parms_local_sketch,
                     &f.parms_source_deleted, &f.parms_feature_context, &f.parms_names_bodies,
                     &f.parms_curves_keep_edges, &f.parms_curves_drop_features}) {
    visit(*flag);
  }
}

const OM_side_facts_registrant g_filed_facts(OM_side_facts_of_map(
    "FREC_link_facts", Facts(),
    [](OM_filing_stream_s* stream, FREC_link_facts_s facts) {
      EachLinkFact(facts, [stream](auto& fact) { OM_filing_write_int32(stream, static_cast<int32_t>(fact)); });
    },
    [](OM_filing_stream_s* stream) {
      FREC_link_facts_s facts;
      EachLinkFact(facts, [stream](auto& fact) {
        fact = static_cast<std::remove_reference_t<decltype(fact)>>(OM_filing_read_int32(stream));
      });
      return facts;
    }));

void NeedFeature(tag_t feature) {
  if (!FREC_is_frec(feature)) {
    ERROR_raise(__FILE__, __LINE__, FREC_ERR_NO_PARMS, "Tag %u is no live feature record", feature);
  }
}

FREC_link_facts_s FactsOf(tag_t feature) {
  if (!FREC_is_frec(feature)) return {};
  auto it = Facts().find(feature);
  return it == Facts().end() ? FREC_link_facts_s{} : it->second;
}

}  // namespace

Kora::OM::Object* FREC_create_parms_of_class(tag_t feature, Kora::OM::ClassIdentifier class_id) {
  NeedFeature(feature);
  if (Kora::OM::Object* old = FREC_ask_parms_of_frec(feature)) OM_delete_object(old);
  Kora::OM::Object* frec = TAG_ask_pointer_of_tag(feature);
  auto* parms = static_cast<Kora::FREC_parms*>(OM_create_object(class_id));
  OM_set_owning_part(parms, OM_ask_owning_part(frec));
  OM_set_object_owner(parms, frec);
  OM_set_tag(parms, Kora::FREC_parms::featureAttId, feature);
  return parms;
}

void FREC_set_link_facts(tag_t feature, const FREC_link_facts_s& facts) {
  NeedFeature(feature);
  // A dead feature's facts stay: undoing its deletion brings it back as it was.
  UNDO_log_map_entry(Facts(), feature);
  Facts()[feature] = facts;
}

FREC_link_facts_s FREC_ask_link_facts(tag_t feature) { return FactsOf(feature); }

bool TRANSCOPY_is_an_instance_geometry_frec(tag_t f) { return FactsOf(f).copy_role == FREC_COPY_INSTANCE_GEOMETRY; }
bool TRANSCOPY_is_a_slave_member(tag_t f) { return FactsOf(f).copy_role == FREC_COPY_INSTANCE_SLAVE; }
bool MODL_is_pattern_geometry_frec(tag_t f) { return FactsOf(f).copy_role == FREC_COPY_PATTERN_GEOMETRY; }
bool MODL_is_pattern_geometry_slave_member(tag_t f) { return FactsOf(f).copy_role == FREC_COPY_PATTERN_SLAVE; }
int FREC_ask_slave_application_id(tag_t f) { return FactsOf(f).slave_application_id; }
bool EXTRACT_is_pre_QV5_link(tag_t f) { return FactsOf(f).pre_qv5_link; }
bool SKETCH_is_extracted_frec(tag_t f) { return FactsOf(f).extracted_sketch; }
bool DATUM_CSYS_is_linked(tag_t f) { return FactsOf(f).linked_csys; }
bool DATUM_axis_is_extracted_feature(tag_t f) { return FactsOf(f).extracted_datum == FREC_EXTRACTED_AXIS; }
bool DATUM_plane_is_extracted_feature(tag_t f) { return FactsOf(f).extracted_datum == FREC_EXTRACTED_PLANE; }
bool DATUM_CSYS_is_extracted(tag_t f) { return FactsOf(f).extracted_datum == FREC_EXTRACTED_CSYS; }
bool EXTRACT_point_is_extracted_feature(tag_t f) { return FactsOf(f).extracted_datum == FREC_EXTRACTED_POINT; }
bool FREC_parms_is_of_class(tag_t feature, Kora::OM::ClassIdentifier class_id) {
  const Kora::OM::Object* parms = FREC_ask_parms_of_frec(feature);
  return parms != nullptr && parms->IsOfClass(class_id);
}

bool ModlCurve_is_curves_frec(tag_t f) { return FREC_parms_is_of_class(f, Kora::ModlCurve::ExtractCurvesParmsClassId); }

tag_t DATUM_CSYS_create_feature(tag_t part, tag_t csys, const tag_t components[6]) {
  if (!CSYS_is_csys(csys) || PART_ask_part_of_object(csys) != part) {
    ERROR_raise(__FILE__, __LINE__, FREC_ERR_NOT_CSYS, "Tag %u is no coordinate system of part %u", csys, part);
  }
  const tag_t feature = FREC_create_feature(part, "DATUM_CSYS");
  Kora::OM::Object* parms = FREC_create_parms_of_class(feature, Kora::DATUM_CSYS_PARMSClassId);
  tag_t entries[7] = {csys, 0, 0, 0, 0, 0, 0};
  for (int i = 0; components != nullptr && i < 6; ++i) entries[i + 1] = components[i];
  OM_set_tags(parms, Kora::DATUM_CSYS_PARMS::componentsAttId, 0, 7, entries);
  return feature;
}

bool DATUM_CSYS_is_csys_frec(tag_t feature) {
  return dynamic_cast<Kora::DATUM_CSYS_PARMS*>(FREC_ask_parms_of_frec(feature)) != nullptr;
}

void DATUM_CSYS__ask_feature_components(tag_t feature, tag_t components[7]) {
  for (int i = 0; i < 7; ++i) components[i] = NULL_TAG;
  const auto* parms = dynamic_cast<Kora::DATUM_CSYS_PARMS*>(FREC_ask_parms_of_frec(feature));
  if (parms == nullptr) return;
  for (int i = 0; i < 7 && i < parms->components.Length(); ++i) components[i] = parms->components.Data()[i];
}

std::vector<tag_t> Kora::Datum::GetAllCSYSComponents(tag_t csys) {
  std::vector<tag_t> components;
  const tag_t feature = DATUM_CSYS_ask_feature_of_component(csys);
  if (feature == NULL_TAG) return components;
  tag_t entries[7];
  DATUM_CSYS__ask_feature_components(feature, entries);
  for (int i = 1; i < 7; ++i) {
    if (entries[i] != NULL_TAG) components.push_back(entries[i]);
  }
  return components;
}

namespace {
bool IsCsysComponent(tag_t entity) {
  if (entity == NULL_TAG) return false;
  for (Kora::OM::Object* o : OM_ask_objects_of_class(Kora::DATUM_CSYS_PARMSClassId, true)) {
    const auto* parms = static_cast<Kora::DATUM_CSYS_PARMS*>(o);
    if (!FREC_is_frec(parms->feature)) continue;
    for (int i = 1; i < parms->components.Length(); ++i) {
      if (parms->components.Data()[i] == entity) return true;
    }
  }
  return false;
}
}  // namespace

bool DPLANE_is_datum_csys_plane(tag_t dplane) { return IsCsysComponent(dplane); }
bool DAXIS_is_datum_csys_axis(tag_t axis) { return IsCsysComponent(axis); }

tag_t MODL_ask_feature_of_rm_entity(tag_t entity) {
  if (entity == NULL_TAG || TAG_ask_pointer_of_tag(entity) == nullptr) return NULL_TAG;
  for (Kora::OM::Object* o : OM_ask_objects_of_class(Kora::DATUM_CSYS_PARMSClassId, true)) {
    const auto* parms = static_cast<Kora::DATUM_CSYS_PARMS*>(o);
    if (parms->components.Length() > 0 && parms->components.Data()[0] == entity && FREC_is_frec(parms->feature)) {
      return parms->feature;
    }
  }
  // A datum axis or plane, or a solid body, is made by the feature that holds it as its body (the
  // oldest such feature: tags are handed out in creation order); a face or edge is no body.
  const Kora::OM::Object* object = TAG_ask_pointer_of_tag(entity);
  const int type = RM_is_entity(entity) ? RM_ask_entity_type(entity) : 0;
  const bool body = type == RM_solid_type && object->IsOfClass(Kora::RM_entityClassId) &&
                    static_cast<const Kora::RM_entity*>(object)->ask_body_of_element() == NULL_TAG;
  if (type == DAXIS_ENTITY_TYPE || type == DPLANE_ENTITY_TYPE || body) {
    tag_t oldest = NULL_TAG;
    for (Kora::OM::Object* o : OM_ask_objects_of_part(OM_ask_owning_part(object))) {
      const tag_t feature = TAG_ask_tag_of_pointer(o);
      if (FREC_is_frec(feature) && FREC_ask_body_eid(feature) == entity && (oldest == NULL_TAG || feature < oldest)) {
        oldest = feature;
      }
    }
    return oldest;
  }
  return NULL_TAG;
}
