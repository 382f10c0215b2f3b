// Entities that hold a list of objects of their own part: the design features of data management
// (type 38) and the owning records (type 200). Both keep the list as a tag attribute, filed and
// undone with the entity, and a deleted object leaves it.
#include <kora/error.h>
#include <kora/om.h>
#include <kora/part.h>
#include <kora/pdm_design_features.h>
#include <kora/rm.h>
#include <kora/rm_owning_records.h>

#include <algorithm>

namespace Kora::Part {
OM::ClassIdentifier PdmDesignFeatureClassId = 0;
}  // namespace Kora::Part

namespace {

using Kora::OM::AttributeId;
using Kora::OM::ClassIdentifier;

class OwningRecord : public Kora::RM_entity {
 public:
  OwningRecord(ClassIdentifier class_id, void* argument) : Kora::RM_entity(class_id, argument) {}
  void on_reference_deleted(Kora::OM::Object*, const AttributeId&, OM_deleted_ref_action_t* action) override {
    *action = OM_deleted_ref_remove_element;
  }
  Kora::OM::TagVla m_ownedObjects;
  static inline AttributeId m_ownedObjectsAttId;
};
ClassIdentifier OwningRecordClassId = 0;

const Kora::OM::AttributeDescriptor kDesignFeatureAttributes[] = {
    {&Kora::Part::PdmDesignFeatureClassId, &Kora::Part::PdmDesignFeature::m_displayableObjectsAttId,
     "displayable_objects", nullptr, nullptr, 1, OM_ATT_TAG, OM_ELEMENTS_VARIABLE, 0, 0,
     Kora::OM::AccessMember<&Kora::Part::PdmDesignFeature::m_displayableObjects>},
};
const Kora::OM::AttributeDescriptor kOwningRecordAttributes[] = {
    {&OwningRecordClassId, &OwningRecord::m_ownedObjectsAttId, "owned_objects", nullptr, nullptr, 1, OM_ATT_TAG,
     OM_ELEMENTS_VARIABLE, 0, 0, Kora::OM::AccessMember<&OwningRecord::m_ownedObjects>},
};

template <class T>
Kora::OM::ClassRegistration Registration(const char* name, ClassIdentifier* id,
                                         const Kora::OM::AttributeDescriptor* attributes, const char* module) {
  Kora::OM::ClassRegistration r;
  r.name = name;
  r.class_id = id;
  r.class_number = 1000;
  r.attribute_count = 1;
  r.attributes = attributes;
  r.superclass = "Kora::RM_entity";
  r.schema_module = module;
  r.create = Kora::OM::Object::CustomConstructObjectFunction<T>;
  r.size = Kora::OM::Object::SizeOfObjectFunction<T>;
  return r;
}

Kora::OM::ClassRegistrant g_design_feature(Registration<Kora::Part::PdmDesignFeature>(
    "Kora::Part::PdmDesignFeature", &Kora::Part::PdmDesignFeatureClassId, kDesignFeatureAttributes, "Kora::Part"));
Kora::OM::ClassRegistrant g_owning_record(Registration<OwningRecord>("Kora::RM_owning_record", &OwningRecordClassId,
                                                                     kOwningRecordAttributes, "Kora::RM"));
[[maybe_unused]] const int g_mapped =
    RM_set_type_class_mapping(PDM_DESIGN_FEATURE_TYPE, 0, "Kora::Part::PdmDesignFeature") +
    RM_set_type_class_mapping(RM_OWNING_RECORD_TYPE, 1, "Kora::RM_owning_record") +
    RM_set_type_class_mapping(RM_OWNING_RECORD_TYPE, 2, "Kora::RM_owning_record") +
    RM_set_type_class_mapping(RM_OWNING_RECORD_TYPE, 3, "Kora::RM_owning_record");

void CheckPart(tag_t part) {
  if (!PART_is_part(part)) ERROR_raise(__FILE__, __LINE__, PART_ERR_NOT_A_PART, "Tag %u is not a loaded part", part);
}

// Appends an entity of the holder's own part to one of its lists, once.
void AddOnce(Kora::OM::Object* holder, const AttributeId& list, tag_t object) {
  if (!RM_is_entity(object) || OM_ask_owning_part(TAG_ask_pointer_of_tag(object)) != OM_ask_owning_part(holder)) {
    ERROR_raise(__FILE__, __LINE__, RM_ERR_NOT_ENTITY, "Tag %u is no entity of the part of %u", object,
                holder->askTag());
  }
  const std::vector<tag_t> held = OM_ask_tags(holder, list);
  if (std::find(held.begin(), held.end(), object) != held.end()) return;
  OM_set_tags(holder, list, static_cast<int>(held.size()), 1, &object);
}

Kora::OM::Object* NeedHolder(tag_t tag, ClassIdentifier class_id, const char* what) {
  Kora::OM::Object* o = Kora::OM::TagToTypedPointer(tag, class_id);
  if (o == nullptr) ERROR_raise(__FILE__, __LINE__, RM_ERR_NOT_ENTITY, "Tag %u is no %s", tag, what);
  return o;
}

}  // namespace

std::vector<tag_t> Kora::Part::PdmDesignFeature::GetDisplayableObjects() const {
  return OM_ask_tags(this, m_displayableObjectsAttId);
}

tag_t PDM_create_design_feature(tag_t part) {
  CheckPart(part);
  return RM_init_entity_with_subtype(OM_create_object(Kora::Part::PdmDesignFeatureClassId), part, 0);
}

void PDM_add_design_feature_object(tag_t feature, tag_t object) {
  AddOnce(NeedHolder(feature, Kora::Part::PdmDesignFeatureClassId, "design feature"),
          Kora::Part::PdmDesignFeature::m_displayableObjectsAttId, object);
}

tag_t RM_create_owning_record(tag_t part, int subtype) {
  CheckPart(part);
  if (subtype < 1 || subtype > 3) {
    ERROR_raise(__FILE__, __LINE__, RM_ERR_NOT_ENTITY, "Subtype %d names no owning record", subtype);
  }
  return RM_init_entity_with_subtype(OM_create_object(OwningRecordClassId), part, subtype);
}

void RM_add_owned_object(tag_t record, tag_t object) {
  AddOnce(NeedHolder(record, OwningRecordClassId, "owning record"), OwningRecord::m_ownedObjectsAttId, object);
}

std::vector<tag_t> RM_ask_owned_objects(tag_t record) {
  Kora::OM::Object* o = Kora::OM::TagToTypedPointer(record, OwningRecordClassId);
  return o != nullptr ? OM_ask_tags(o, OwningRecord::m_ownedObjectsAttId) : std::vector<tag_t>();
}
