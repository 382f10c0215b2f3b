// The part attribute class (entity type 11) with its registration, made with its part and settled
// when the part is read from its file, and the part-level settings it keeps: information units,
// weight-data flags, the modelling switches and the part's work coordinate system.
#include <kora/error.h>
#include <kora/om.h>
#include <kora/part.h>
#include <kora/part_attribute.h>
#include <kora/rm_records.h>

#include <unordered_map>
#include <vector>

namespace Kora {

OM::ClassIdentifier PART_attributeClassId = 0;
OM::AttributeId PART_attribute::m_infoUnitsAttId;
OM::AttributeId PART_attribute::m_weightDataFlagsAttId;
OM::AttributeId PART_attribute::m_containsProductInterfaceAttId;
OM::AttributeId PART_attribute::m_sketchObjectCopyAttId;
OM::AttributeId PART_attribute::m_associativityOffAttId;
OM::AttributeId PART_attribute::m_wcsAttId;
OM::AttributeId PART_attribute::m_wcsMatrixAttId;

namespace {

constexpr int64_t kNoInfoUnits = -1;

const OM::AttributeDescriptor kAttributes[] = {
    {&PART_attributeClassId, &PART_attribute::m_infoUnitsAttId, "info_units", &kNoInfoUnits, nullptr, 1, OM_ATT_INT,
     OM_ELEMENTS_ONE, 0, 0, OM::AccessMember<&PART_attribute::m_infoUnits>},
    {&PART_attributeClassId, &PART_attribute::m_weightDataFlagsAttId, "weight_data_flags", nullptr, nullptr, 2,
     OM_ATT_INT, OM_ELEMENTS_ONE, 0, 0, OM::AccessMember<&PART_attribute::m_weightDataFlags>},
    {&PART_attributeClassId, &PART_attribute::m_containsProductInterfaceAttId, "contains_product_interface", nullptr,
     nullptr, 3, OM_ATT_LOGICAL, OM_ELEMENTS_ONE, 0, 0, OM::AccessMember<&PART_attribute::m_containsProductInterface>},
    {&PART_attributeClassId, &PART_attribute::m_sketchObjectCopyAttId, "sketch_object_copy", nullptr, nullptr, 4,
     OM_ATT_LOGICAL, OM_ELEMENTS_ONE, 0, 0, OM::AccessMember<&PART_attribute::m_sketchObjectCopy>},
    {&PART_attributeClassId, &PART_attribute::m_associativityOffAttId, "associativity_off", nullptr, nullptr, 5,
     OM_ATT_LOGICAL, OM_ELEMENTS_ONE, 0, 0, OM::AccessMember<&PART_attribute::m_associativityOff>},
    {&PART_attributeClassId, &PART_attribute::m_wcsAttId, "wcs", nullptr, nullptr, 6, OM_ATT_TAG, OM_ELEMENTS_ONE, 0, 0,
     OM::AccessMember<&PART_attribute::m_wcs>},
    {&PART_attributeClassId, &PART_attribute::m_wcsMatrixAttId, "wcs_matrix", nullptr, nullptr, 7, OM_ATT_TAG,
     OM_ELEMENTS_ONE, 0, 0, OM::AccessMember<&PART_attribute::m_wcsMatrix>},
};

OM::ClassRegistration Registration() {
  OM::ClassRegistration r;
  r.name = "Kora::PART_attribute";
  r.class_id = &PART_attributeClassId;
  r.class_number = 1000;
  r.attribute_count = 7;
  r.attributes = kAttributes;
  r.superclass = "Kora::RM_entity";
  r.schema_module = "Kora::PART";
  r.create = OM::Object::CustomConstructObjectFunction<PART_attribute>;
  r.size = OM::Object::SizeOfObjectFunction<PART_attribute>;
  return r;
}
OM::ClassRegistrant g_registrant(Registration());
[[maybe_unused]] const int g_mapped = RM_set_type_class_mapping(RM_part_attribute_type, 0, "Kora::PART_attribute");

PART_attribute* HolderOf(const RM_part& rm_part) {
  return static_cast<PART_attribute*>(OM_ask_object_of_tag(PART_ensure_part_attribute(rm_part.askPart())));
}

// A logical field of the part's attribute: false while the part has none; set undoably, and only
// when it changes, so that an equal value leaves the part unmodified.
const PART_attribute* FindHolder(const RM_part& rm_part) {
  return OM::TagToTypedPointer<PART_attribute>(PART_find_part_attribute(rm_part.askPart()), PART_attributeClassId);
}

bool AskFlag(const RM_part& rm_part, bool PART_attribute::*field) {
  const PART_attribute* holder = FindHolder(rm_part);
  return holder != nullptr && holder->*field;
}

void SetFlag(const RM_part& rm_part, bool PART_attribute::*field, const OM::AttributeId& attribute, bool value) {
  if (AskFlag(rm_part, field) != value) OM_set_logical(HolderOf(rm_part), attribute, value);
}

// A tag field of the part's attribute, written as SetFlag writes its logicals.
void SetTag(const RM_part& rm_part, tag_t PART_attribute::*field, const OM::AttributeId& attribute, tag_t value) {
  const PART_attribute* found = FindHolder(rm_part);
  if ((found != nullptr ? found->*field : NULL_TAG) != value) OM_set_tag(HolderOf(rm_part), attribute, value);
}

// The attribute of each part, noted when it is made or settled; an entry is trusted while it names
// a live attribute of that part. A part whose entry fails (its attribute deleted, or brought back
// by an undo) is scanned, which never makes one.
std::unordered_map<tag_t, tag_t>& Index() {
  static std::unordered_map<tag_t, tag_t> index;
  return index;
}

bool IsAttributeOf(tag_t holder, tag_t part) {
  OM::Object* o = TAG_ask_pointer_of_tag(holder);
  return o != nullptr && o->IsOfClass(PART_attributeClassId) && OM_ask_owning_part(o) == part;
}

// The part's attributes in tag order.
std::vector<tag_t> ScanAttributes(tag_t part) {
  std::vector<tag_t> found;
  for (OM::Object* o : OM_ask_objects_of_part(part)) {
    if (o->IsOfClass(PART_attributeClassId)) found.push_back(o->askTag());
  }
  return found;
}

tag_t MakeAttribute(tag_t part) {
  OM::Object* holder = OM_create_object(PART_attributeClassId);
  const tag_t tag = RM_init_entity_with_subtype(holder, part, 0);
  Index()[part] = tag;
  return tag;
}

}  // namespace
}  // namespace Kora

tag_t PART_find_part_attribute(tag_t part) {
  if (!PART_is_part(part)) return NULL_TAG;
  auto& index = Kora::Index();
  if (auto it = index.find(part); it != index.end()) {
    if (Kora::IsAttributeOf(it->second, part)) return it->second;
    index.erase(it);
  }
  const std::vector<tag_t> found = Kora::ScanAttributes(part);
  if (found.empty()) return NULL_TAG;
  index[part] = found.front();
  return found.front();
}

tag_t PART_ask_part_attribute(tag_t part) {
  if (!PART_is_part(part)) ERROR_raise(__FILE__, __LINE__, PART_ERR_NOT_A_PART, "Tag %u is not a loaded part", part);
  return PART_find_part_attribute(part);
}

tag_t PART_ensure_part_attribute(tag_t part) {
  if (tag_t found = PART_ask_part_attribute(part); found != NULL_TAG) return found;
  return Kora::MakeAttribute(part);
}

void PART__create_part_attribute(tag_t part) {
  if (PART_find_part_attribute(part) == NULL_TAG) Kora::MakeAttribute(part);
}

void PART__settle_filed_part_attribute(tag_t part) {
  if (!PART_is_part(part)) return;
  auto& index = Kora::Index();
  const auto it = index.find(part);
  const tag_t made = it != index.end() && Kora::IsAttributeOf(it->second, part) ? it->second : NULL_TAG;
  tag_t filed = NULL_TAG;
  for (tag_t holder : Kora::ScanAttributes(part)) {
    if (holder != made) {
      filed = holder;
      break;
    }
  }
  if (filed == NULL_TAG) return;  // a file from before parts had their attribute from creation
  if (made != NULL_TAG) OM_delete_object_of_tag(made);
  index[part] = filed;
}

tag_t RM_start_type_cycle_in_part(tag_t part, int type) {
  if (!PART_is_part(part)) return NULL_TAG;
  if (type == RM_part_attribute_type) return PART_find_part_attribute(part);
  return RM_cycle_entities_by_type(part, type);
}

std::optional<Kora::RM_part> PART_ask_rm_part_of_part(tag_t part) {
  if (!PART_is_part(part)) return std::nullopt;
  if (PART_find_part_attribute(part) != NULL_TAG) return Kora::RM_part(part);
  return RM_ask_rm_part(part);
}

std::optional<Kora::RM_part> PART_ask_rm_part_of_part_p(const Kora::PART_part* part) {
  return part != nullptr ? PART_ask_rm_part_of_part(part->askTag()) : std::nullopt;
}

int RM_ask_part_weight_data_flags(const Kora::RM_part& rm_part) {
  const auto* holder = Kora::OM::TagToTypedPointer<Kora::PART_attribute>(PART_find_part_attribute(rm_part.askPart()),
                                                                         Kora::PART_attributeClassId);
  return holder != nullptr ? holder->m_weightDataFlags : 0;
}

void RM_set_part_weight_data_flags(const Kora::RM_part& rm_part, int flags) {
  Kora::PART_attribute* holder = Kora::HolderOf(rm_part);
  if (holder->m_weightDataFlags != flags) OM_set_int(holder, Kora::PART_attribute::m_weightDataFlagsAttId, flags);
}

bool RM_ask_part_contains_product_interface(const Kora::RM_part& rm_part) {
  return Kora::AskFlag(rm_part, &Kora::PART_attribute::m_containsProductInterface);
}

void RM_set_part_contains_product_interface(const Kora::RM_part& rm_part, bool contains) {
  Kora::SetFlag(rm_part, &Kora::PART_attribute::m_containsProductInterface,
                Kora::PART_attribute::m_containsProductInterfaceAttId, contains);
}

bool RM_ask_part_associativity_off(const Kora::RM_part& rm_part) {
  return Kora::AskFlag(rm_part, &Kora::PART_attribute::m_associativityOff);
}

void RM_set_part_associativity_off(const Kora::RM_part& rm_part, bool off) {
  Kora::SetFlag(rm_part, &Kora::PART_attribute::m_associativityOff, Kora::PART_attribute::m_associativityOffAttId, off);
}

void RM_ask_part_wcs(const Kora::RM_part& rm_part, tag_t* wcs, tag_t* matrix) {
  const Kora::PART_attribute* holder = Kora::FindHolder(rm_part);
  if (wcs != nullptr) *wcs = holder != nullptr ? holder->m_wcs : NULL_TAG;
  if (matrix != nullptr) *matrix = holder != nullptr ? holder->m_wcsMatrix : NULL_TAG;
}

void RM_set_part_wcs(const Kora::RM_part& rm_part, tag_t wcs) {
  Kora::SetTag(rm_part, &Kora::PART_attribute::m_wcs, Kora::PART_attribute::m_wcsAttId, wcs);
}

void RM_set_part_wcs_matrix(const Kora::RM_part& rm_part, tag_t matrix) {
  Kora::SetTag(rm_part, &Kora::PART_attribute::m_wcsMatrix, Kora::PART_attribute::m_wcsMatrixAttId, matrix);
}
