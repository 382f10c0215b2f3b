// Sketch features: the feature parameter object classes, the sketch's curves and reference
// curves, and the look-up of a feature's parameter object through its reference to the feature.
#include <kora/error.h>
#include <kora/features.h>
#include <kora/om.h>
#include <kora/part.h>
#include <kora/rm.h>
#include <kora/sketches.h>

#include <algorithm>

namespace Kora {

OM::ClassIdentifier FREC_parmsClassId = 0;
OM::ClassIdentifier SKETCH_PARMSClassId = 0;
OM::AttributeId FREC_parms::featureAttId, FREC_parms::selectionAttId, SKETCH_PARMS::curvesAttId,
    SKETCH_PARMS::referencesAttId;

namespace {

const OM::AttributeDescriptor kParmsAttributes[] = {
    {&FREC_parmsClassId, &FREC_parms::featureAttId, "feature", nullptr, nullptr, 1, OM_ATT_TAG, OM_ELEMENTS_ONE, 0, 0,
     OM::AccessMember<&FREC_parms::feature>},
    {&FREC_parmsClassId, &FREC_parms::selectionAttId, "selection", nullptr, nullptr, 2, OM_ATT_TAG,
     OM_ELEMENTS_VARIABLE, 0, 0, OM::AccessMember<&FREC_parms::selection>},
};
const OM::AttributeDescriptor kSketchAttributes[] = {
    {&SKETCH_PARMSClassId, &SKETCH_PARMS::curvesAttId, "curves", nullptr, nullptr, 1, OM_ATT_TAG,
     OM_ELEMENTS_VARIABLE, 0, 0, OM::AccessMember<&SKETCH_PARMS::curves>},
    {&SKETCH_PARMSClassId, &SKETCH_PARMS::referencesAttId, "references", nullptr, nullptr, 2, OM_ATT_TAG,
     OM_ELEMENTS_VARIABLE, 0, 0, OM::AccessMember<&SKETCH_PARMS::references>},
};

OM::ClassRegistration ParmsRegistration() {
  OM::ClassRegistration r;
  r.name = "Kora::FREC_parms";
  r.class_id = &FREC_parmsClassId;
  r.class_number = 1000;
  r.flags = OM_CLASS_FLAG_ABSTRACT;
  r.attribute_count = 2;
  r.attributes = kParmsAttributes;
  r.superclass = "Kora::OM::StorableObject";
  r.schema_module = "Kora::FREC";
  return r;
}
OM::ClassRegistration SketchRegistration() {
  OM::ClassRegistration r;
  r.name = "Kora::SKETCH_PARMS";
  r.class_id = &SKETCH_PARMSClassId;
  r.class_number = 1000;
  r.attribute_count = 2;
  r.attributes = kSketchAttributes;
  r.superclass = "Kora::FREC_parms";
  r.schema_module = "Kora::FREC";
  r.create = OM::Object::CustomConstructObjectFunction<SKETCH_PARMS>;
  r.size = OM::Object::SizeOfObjectFunction<SKETCH_PARMS>;
  return r;
}
OM::ClassRegistrant g_parms(ParmsRegistration());
OM::ClassRegistrant g_sketch(SketchRegistration());

std::vector<tag_t> Tags(const OM::TagVla& vla) { return std::vector<tag_t>(vla.Data(), vla.Data() + vla.Length()); }

SKETCH_PARMS* NeedSketch(tag_t sketch) {
  auto* p = dynamic_cast<SKETCH_PARMS*>(FREC_ask_parms_of_frec(sketch));
  if (p == nullptr) ERROR_raise(__FILE__, __LINE__, SKETCH_ERR_NOT_SKETCH, "Tag %u is not a sketch", sketch);
  return p;
}

void Append(OM::Object* object, const OM::AttributeId& attribute, tag_t tag) {
  const int n = OM_ask_array_length(object, attribute);
  OM_set_tags(object, attribute, n, 1, &tag);
}

}  // namespace

std::vector<tag_t> SKETCH_PARMS::AskCurves() const { return Tags(curves); }

}  // namespace Kora

tag_t SKETCH_create(tag_t part, const char* name) {
  const tag_t feature = FREC_create_feature(part, name);
  Kora::OM::Object* frec = TAG_ask_pointer_of_tag(feature);
  auto* p = static_cast<Kora::SKETCH_PARMS*>(OM_create_object(Kora::SKETCH_PARMSClassId));
  OM_set_owning_part(p, part);
  OM_set_object_owner(p, frec);
  OM_set_tag(p, Kora::FREC_parms::featureAttId, feature);
  return feature;
}

void SKETCH_add_curve(tag_t sketch, tag_t curve, bool reference) {
  Kora::SKETCH_PARMS* p = Kora::NeedSketch(sketch);
  const std::vector<tag_t> curves = p->AskCurves();
  if (!RM_is_entity(curve) || OM_ask_owning_part(TAG_ask_pointer_of_tag(curve)) != OM_ask_owning_part(p) ||
      std::find(curves.begin(), curves.end(), curve) != curves.end()) {
    ERROR_raise(__FILE__, __LINE__, SKETCH_ERR_BAD_CURVE, "Curve %u cannot join sketch %u", curve, sketch);
  }
  Kora::Append(p, Kora::SKETCH_PARMS::curvesAttId, curve);
  if (reference) Kora::Append(p, Kora::SKETCH_PARMS::referencesAttId, curve);
}

std::vector<tag_t> ES_find_sketch_of_member(tag_t entity) {
  std::vector<tag_t> sketches;
  Kora::OM::Object* member = TAG_ask_pointer_of_tag(entity);
  if (member == nullptr) return sketches;
  for (Kora::OM::Object* o : OM_ask_referencing_objects(member)) {
    if (!o->IsOfClass(Kora::SKETCH_PARMSClassId)) continue;
    const auto* parms = static_cast<const Kora::SKETCH_PARMS*>(o);
    const std::vector<tag_t> curves = parms->AskCurves();
    if (std::find(curves.begin(), curves.end(), entity) != curves.end() &&
        std::find(sketches.begin(), sketches.end(), parms->feature) == sketches.end()) {
      sketches.push_back(parms->feature);
    }
  }
  return sketches;
}

Kora::OM::Object* FREC_ask_parms_of_frec(tag_t feature) {
  if (!FREC_is_frec(feature)) return nullptr;
  for (Kora::OM::Object* o : OM_ask_referencing_objects(TAG_ask_pointer_of_tag(feature))) {
    if (o->IsOfClass(Kora::FREC_parmsClassId) && static_cast<Kora::FREC_parms*>(o)->feature == feature) return o;
  }
  return nullptr;
}

bool SKET_is_reference(const Kora::SKETCH_PARMS* sketch, tag_t curve) {
  if (sketch == nullptr || curve == NULL_TAG) return false;
  const std::vector<tag_t> refs = Kora::Tags(sketch->references);
  return std::find(refs.begin(), refs.end(), curve) != refs.end();
}
