// Occurrence parts as this host has them (a part is its own occurrence part; part references are
// the assembly library's), occurrence transforms and shadows, the quantity and facts of part
// occurrences kept in objects their occurrence owns, and the notification reasons of occurrences.
#include <kora/assy.h>
#include <kora/callback.h>
#include <kora/context.h>
#include <kora/error.h>
#include <kora/occ.h>
#include <kora/occ_instances.h>
#include <kora/occ_parts.h>
#include <kora/occ_shadow.h>
#include <kora/om.h>
#include <kora/part.h>
#include <kora/part_attribute.h>
#include <kora/part_state.h>
#include <kora/rm.h>
#include <kora/sm.h>

#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "live_index.h"

namespace Kora {

OM::ClassIdentifier OCC_component_countClassId = 0;
OM::AttributeId OCC_component_count::m_countAttId, OCC_component_count::m_occurrenceAttId;

namespace {

// The occurrence an owned fact object belongs to is its owner; the tag attribute finds it back.
class OccurrenceFacts;
Host::LiveObjects<OccurrenceFacts>& LiveFacts() {
  static auto* live = new Host::LiveObjects<OccurrenceFacts>();  // outlives the objects at exit
  return *live;
}
Host::LiveObjects<OCC_component_count>& LiveCounts() {
  static auto* live = new Host::LiveObjects<OCC_component_count>();
  return *live;
}

class OccurrenceFacts : public OM::TaggedObject {
 public:
  OccurrenceFacts(OM::ClassIdentifier class_id, void* argument) : OM::TaggedObject(class_id, argument) {
    LiveFacts().Add(this);
  }
  ~OccurrenceFacts() override { LiveFacts().Remove(this); }
  OccurrenceFacts(const OccurrenceFacts&) = delete;
  OccurrenceFacts& operator=(const OccurrenceFacts&) = delete;
  tag_t occurrence = NULL_TAG;
  bool excluded = false;
  bool non_geometric = false;
  bool reference_only = false;
  tag_t augmented = NULL_TAG;  // m_augmentedDataPrototype: the augmented-data part
  int32_t cpd_load_status = 0;
  static inline OM::AttributeId occurrenceAttId, excludedAttId, nonGeometricAttId, referenceOnlyAttId, augmentedAttId,
      cpdLoadStatusAttId;
};
OM::ClassIdentifier OccurrenceFactsClassId = 0;

constexpr int64_t kOnce = 1;

const OM::AttributeDescriptor kCountAttributes[] = {
    {&OCC_component_countClassId, &OCC_component_count::m_countAttId, "count", &kOnce, nullptr, 1, OM_ATT_INT,
     OM_ELEMENTS_ONE, 0, 0, OM::AccessMember<&OCC_component_count::m_count>},
    {&OCC_component_countClassId, &OCC_component_count::m_occurrenceAttId, "occurrence", nullptr, nullptr, 2,
     OM_ATT_TAG, OM_ELEMENTS_ONE, 0, 0, OM::AccessMember<&OCC_component_count::m_occurrence>},
};
const OM::AttributeDescriptor kFactsAttributes[] = {
    {&OccurrenceFactsClassId, &OccurrenceFacts::occurrenceAttId, "occurrence", nullptr, nullptr, 1, OM_ATT_TAG,
     OM_ELEMENTS_ONE, 0, 0, OM::AccessMember<&OccurrenceFacts::occurrence>},
    {&OccurrenceFactsClassId, &OccurrenceFacts::excludedAttId, "excluded", nullptr, nullptr, 2, OM_ATT_LOGICAL,
     OM_ELEMENTS_ONE, 0, 0, OM::AccessMember<&OccurrenceFacts::excluded>},
    {&OccurrenceFactsClassId, &OccurrenceFacts::nonGeometricAttId, "non_geometric", nullptr, nullptr, 3, OM_ATT_LOGICAL,
     OM_ELEMENTS_ONE, 0, 0, OM::AccessMember<&OccurrenceFacts::non_geometric>},
    {&OccurrenceFactsClassId, &OccurrenceFacts::referenceOnlyAttId, "reference_only", nullptr, nullptr, 4,
     OM_ATT_LOGICAL, OM_ELEMENTS_ONE, 0, 0, OM::AccessMember<&OccurrenceFacts::reference_only>},
    {&OccurrenceFactsClassId, &OccurrenceFacts::augmentedAttId, "m_augmentedDataPrototype", nullptr, nullptr, 5,
     OM_ATT_TAG, OM_ELEMENTS_ONE, 0, 0, OM::AccessMember<&OccurrenceFacts::augmented>},
    {&OccurrenceFactsClassId, &OccurrenceFacts::cpdLoadStatusAttId, "cpd_load_status", nullptr, nullptr, 6,
     OM_ATT_INT, OM_ELEMENTS_ONE, 0, 0, OM::AccessMember<&OccurrenceFacts::cpd_load_status>},
};

OM::ClassRegistration Registration(const char* name, OM::ClassIdentifier* id, int count,
                                   const OM::AttributeDescriptor* attributes, OM::CreateCallback create,
                                   OM::SizeFunction size) {
  OM::ClassRegistration r;
  r.name = name;
  r.class_id = id;
  r.class_number = 1000;
  // Part occurrences are never filed, nor is what they own.
  r.flags = OM_CLASS_FLAG_TRANSIENT;
  r.attribute_count = count;
  r.attributes = attributes;
  r.superclass = "Kora::OM::TaggedObject";
  r.schema_module = "Kora::OCC";
  r.create = create;
  r.size = size;
  return r;
}

OM::ClassRegistrant g_count(Registration("Kora::OCC_component_count", &OCC_component_countClassId, 2, kCountAttributes,
                                         OM::Object::CustomConstructObjectFunction<OCC_component_count>,
                                         OM::Object::SizeOfObjectFunction<OCC_component_count>));
OM::ClassRegistrant g_facts(Registration("Kora::OCC_occurrence_facts", &OccurrenceFactsClassId, 6, kFactsAttributes,
                                         OM::Object::CustomConstructObjectFunction<OccurrenceFacts>,
                                         OM::Object::SizeOfObjectFunction<OccurrenceFacts>));

// Part occurrences are entities of type 63, subtype 1, for the record manager.
[[maybe_unused]] const int g_mapped =
    RM_set_type_class_mapping(RM_component_type, RM_part_occurrence_subtype, "Kora::ASSY_part_occurrence");

void CheckPartOcc(tag_t part_occ) {
  if (!OCC_is_part_occurrence(part_occ)) {
    ERROR_raise(__FILE__, __LINE__, ASSY_ERR_NOT_OCCURRENCE, "Tag %u is not a part occurrence", part_occ);
  }
}

// The occurrence of an owned fact object is its owner; `occurrence_of` reads it back. The objects of
// one class by occurrence, rebuilt from the live objects when they changed since (the first one of
// an occurrence in tag order is the one found).
template <class T>
class ByOccurrence {
 public:
  ByOccurrence(Host::LiveObjects<T>& live, tag_t T::*occurrence_of) : live_(live), occurrence_of_(occurrence_of) {}
  T* Find(tag_t occurrence) {
    if (live_.Empty() || occurrence == NULL_TAG) return nullptr;
    if (generation_ != live_.Generation()) {
      index_.clear();
      for (T* o : live_.Objects()) {
        if (o->askTag() == NULL_TAG || o->*occurrence_of_ == NULL_TAG) continue;
        auto [it, made] = index_.emplace(o->*occurrence_of_, o);
        if (!made && o->askTag() < it->second->askTag()) it->second = o;
      }
      generation_ = live_.Generation();
    }
    auto it = index_.find(occurrence);
    return it != index_.end() ? it->second : nullptr;
  }

 private:
  Host::LiveObjects<T>& live_;
  tag_t T::*occurrence_of_;
  uint64_t generation_ = 0;
  std::unordered_map<tag_t, T*> index_;
};

ByOccurrence<OccurrenceFacts>& FactsIndex() {
  static ByOccurrence<OccurrenceFacts> index(LiveFacts(), &OccurrenceFacts::occurrence);
  return index;
}
ByOccurrence<OCC_component_count>& CountsIndex() {
  static ByOccurrence<OCC_component_count> index(LiveCounts(), &OCC_component_count::m_occurrence);
  return index;
}

template <class T>
T* MakeOwned(ByOccurrence<T>& index, Host::LiveObjects<T>& live, tag_t occurrence, OM::ClassIdentifier class_id,
             const OM::AttributeId& occurrence_att) {
  if (T* found = index.Find(occurrence)) return found;
  OM::Object* o = OM_ask_object_of_tag(occurrence);
  auto* made = static_cast<T*>(OM_create_object(class_id));
  OM_set_owning_part(made, OM_ask_owning_part(o));
  OM_set_object_owner(made, o);
  OM_set_tag(made, occurrence_att, occurrence);
  live.Touch();  // its occurrence is known only now
  return made;
}

OccurrenceFacts* FactsOf(tag_t part_occ) { return FactsIndex().Find(part_occ); }

OccurrenceFacts* FactsForWrite(tag_t part_occ) {
  CheckPartOcc(part_occ);
  return MakeOwned(FactsIndex(), LiveFacts(), part_occ, OccurrenceFactsClassId, OccurrenceFacts::occurrenceAttId);
}

}  // namespace

bool OCC_part_occurrence::IsExcludedFromSpatialSearch(tag_t part_occ) {
  const OccurrenceFacts* f = FactsOf(part_occ);
  return f != nullptr && f->excluded;
}

bool OCC_part_occurrence::IsPartOccOrParentNonGeometric(tag_t part_occ) {
  for (tag_t p = part_occ; p != NULL_TAG && OCC_is_part_occurrence(p); p = OCC_ask_parent_part_occ(p)) {
    if (const OccurrenceFacts* f = FactsOf(p); f != nullptr && f->non_geometric) return true;
  }
  return false;
}

bool OCC_part_occurrence::HasAugmentedDataPrototype(tag_t part_occ) {
  return GetAugmentedDataPart(part_occ) != NULL_TAG;
}

void OCC_part_occurrence::SetAugmentedDataPrototype(tag_t part_occ, tag_t part) {
  if (part != NULL_TAG && !PART_is_part(part)) {
    ERROR_raise(__FILE__, __LINE__, PART_ERR_NOT_A_PART, "Tag %u is not a loaded part", part);
  }
  OccurrenceFacts* f = FactsForWrite(part_occ);
  if (f->augmented != part) OM_set_tag(f, OccurrenceFacts::augmentedAttId, part);
}

tag_t OCC_part_occurrence::GetAugmentedDataPart(tag_t part_occ) {
  const OccurrenceFacts* f = FactsOf(part_occ);
  return f != nullptr && PART_is_part(f->augmented) ? f->augmented : NULL_TAG;
}

tag_t OCC_part_occurrence::GetAugmentedDataOccPart(tag_t part_occ) {
  return PART_ask_occ_part_of_part(GetAugmentedDataPart(part_occ));
}

OCC_component_count::OCC_component_count(OM::ClassIdentifier class_id, void* argument)
    : OM::TaggedObject(class_id, argument) {
  LiveCounts().Add(this);
}

OCC_component_count::~OCC_component_count() { LiveCounts().Remove(this); }

namespace Assy::Core {

tag_t OverrideUtilities::GetPartOccToUseForWeightCalculation(tag_t, tag_t, tag_t child) { return child; }

}  // namespace Assy::Core

}  // namespace Kora

// ---- Occurrence parts ---------------------------------------------------------------------------

tag_t PART_ask_occ_part_of_part(tag_t part) { return PART_is_part(part) ? part : NULL_TAG; }

bool OCC_is_occ_part(tag_t tag) { return PART_is_part(tag); }

tag_t OCC_ask_part_of_occ_part(tag_t occ_part) {
  if (!PART_is_part(occ_part)) {
    ERROR_raise(__FILE__, __LINE__, PART_ERR_NOT_A_PART, "Tag %u is not an occurrence part", occ_part);
  }
  return occ_part;
}

tag_t OCC_ask_part_of_occ_part_tol(tag_t occ_part) { return PART_is_part(occ_part) ? occ_part : NULL_TAG; }

tag_t OCC_ask_root_of_occ_part(tag_t occ_part) { return OCC_ask_root_part_occ(OCC_ask_part_of_occ_part(occ_part)); }

tag_t OCC_ask_root_of_occ_part_dont_load(tag_t occ_part) {
  return PART_is_part(occ_part) ? OCC_ask_root_part_occ(occ_part) : NULL_TAG;
}

std::vector<tag_t> OCC_ask_part_occs_of_occ_part(tag_t occ_part) {
  std::vector<tag_t> out;
  if (!PART_is_part(occ_part)) return OCC_ask_part_occs_of_unloaded_occ_part(occ_part);
  std::vector<tag_t> roots{occ_part};
  for (tag_t p : PART_ask_parts()) {
    if (p != occ_part) roots.push_back(p);
  }
  for (tag_t root : roots) {
    for (tag_t po : OCC_ask_part_occs_in_part(occ_part, root)) out.push_back(po);
  }
  return out;
}

std::vector<tag_t> OCC_ask_part_occs_of_instance_in_part(tag_t instance, tag_t part) {
  std::vector<tag_t> out;
  if (!ASSY_is_component(instance) || !PART_is_part(part)) return out;
  // Also the occurrences of an instance whose part is not loaded: found by their component.
  std::vector<tag_t> pending{OCC_ask_root_part_occ(part)};
  while (!pending.empty()) {
    const tag_t po = pending.back();
    pending.pop_back();
    if (OCC_ask_component_of_part_occ(po) == instance) out.push_back(po);
    const std::vector<tag_t> children = OCC_ask_children_of_part_occ(po);
    pending.insert(pending.end(), children.rbegin(), children.rend());
  }
  return out;
}

tag_t OCC_ask_part_occ_of_instance_tol(tag_t instance) {
  const std::vector<tag_t> occs = OCC_ask_part_occs_of_instance_in_part(instance, CONTEXT_ask_display_part());
  return occs.empty() ? NULL_TAG : occs.front();
}

// ---- What an occurrence takes its values from -----------------------------------------------------

tag_t OCC_ask_part_attr_of_part_occ(tag_t part_occ) {
  if (!OCC_is_part_occurrence(part_occ)) return NULL_TAG;
  const tag_t part = OCC_ask_part_of_part_occ(part_occ);
  return PART_is_part(part) ? PART_find_part_attribute(part) : NULL_TAG;
}

bool OCC_is_part_of_part_occ_loaded(tag_t part_occ) {
  return OCC_is_part_occurrence(part_occ) && PART_is_part(OCC_ask_part_of_part_occ(part_occ));
}

// ---- Transforms, shadows ----------------------------------------------------------------------------

void OCC_ask_ps_xform_of_part_occ(tag_t part_occ, double matrix[16]) { OCC_ask_qg_xform_of_part_occ(part_occ, matrix); }

bool OCC_is_shadow_part_occ(tag_t tag) {
  return OCC_is_shadow_occurrence(tag) && OCC_is_part_occurrence(OCC_ask_real_occurrence(tag));
}

tag_t OCC_ask_real_part_occ(tag_t tag) { return OCC_ask_real_occurrence(tag); }

// ---- Quantity and exclusions ------------------------------------------------------------------------

Kora::OCC_component_count* OCC_ask_component_count_of_occ(tag_t part_occ) {
  return Kora::CountsIndex().Find(part_occ);
}

void OCC_set_occ_quantity(tag_t part_occ, int quantity) {
  Kora::CheckPartOcc(part_occ);
  if (quantity < 0) ERROR_raise(__FILE__, __LINE__, OM_ERR_BAD_ARGUMENT, "A quantity of %d", quantity);
  auto* count = Kora::MakeOwned(Kora::CountsIndex(), Kora::LiveCounts(), part_occ, Kora::OCC_component_countClassId,
                                Kora::OCC_component_count::m_occurrenceAttId);
  if (count->m_count != quantity) OM_set_int(count, Kora::OCC_component_count::m_countAttId, quantity);
  CALLBACK_call_list(OCC_set_occ_quantity_reason, &part_occ);
}

void OCC_set_excluded_from_spatial_search(tag_t part_occ, bool excluded) {
  Kora::OccurrenceFacts* f = Kora::FactsForWrite(part_occ);
  if (f->excluded != excluded) OM_set_logical(f, Kora::OccurrenceFacts::excludedAttId, excluded);
}

void OCC_set_non_geometric(tag_t part_occ, bool non_geometric) {
  Kora::OccurrenceFacts* f = Kora::FactsForWrite(part_occ);
  if (f->non_geometric != non_geometric) OM_set_logical(f, Kora::OccurrenceFacts::nonGeometricAttId, non_geometric);
}

int OCC_ask_cpd_load_status(tag_t part_occ) {
  const Kora::OccurrenceFacts* f = Kora::FactsOf(part_occ);
  return f != nullptr ? f->cpd_load_status : 0;
}

void OCC_set_cpd_load_status(tag_t part_occ, int status) {
  Kora::OccurrenceFacts* f = Kora::FactsForWrite(part_occ);
  if (f->cpd_load_status != status) OM_set_int(f, Kora::OccurrenceFacts::cpdLoadStatusAttId, status);
}

bool QKMGR_is_reference_only_in_qk(tag_t part_occ) {
  const Kora::OccurrenceFacts* f = Kora::FactsOf(part_occ);
  return f != nullptr && f->reference_only;
}

void QKMGR_set_reference_only_in_qk(tag_t part_occ, bool reference_only) {
  Kora::OccurrenceFacts* f = Kora::FactsForWrite(part_occ);
  if (f->reference_only != reference_only) {
    OM_set_logical(f, Kora::OccurrenceFacts::referenceOnlyAttId, reference_only);
  }
}

const int OCC_set_occ_quantity_reason = CALLBACK_add_reason("OCC: set occurrence quantity");
const int OCC_suppress_comp_reason = CALLBACK_add_reason("OCC: suppress component");
const int OCC_unsuppress_comp_reason = CALLBACK_add_reason("OCC: unsuppress component");
const int OCC_suppress_part_occ_reason = CALLBACK_add_reason("OCC: suppress part occurrence");
const int OCC_unsuppress_part_occ_reason = CALLBACK_add_reason("OCC: unsuppress part occurrence");
const int OCC_post_delete_comp_reason = CALLBACK_add_reason("OCC: post delete component");

namespace {
char* SmCopy(const char* text) {
  char* copy = static_cast<char*>(SM_alloc(std::strlen(text) + 1));
  std::memcpy(copy, text, std::strlen(text) + 1);
  return copy;
}
}  // namespace

char* OCC_ask_part_occ_display_name(tag_t part_occ) {
  if (!OCC_is_part_occurrence(part_occ)) return nullptr;
  const tag_t component = OCC_ask_component_of_part_occ(part_occ);
  const char* name = component != NULL_TAG ? ASSY_ask_component_name(component) : nullptr;
  if (name != nullptr && *name != '\0') return SmCopy(name);
  const tag_t part = OCC_ask_part_of_part_occ(part_occ);
  if (part != NULL_TAG || component == NULL_TAG) return PART_name_for_display(1, part);
  // A part that is not loaded is named as its component remembers it.
  if (char* shown = PART_name_for_display(1, ASSY_ask_component_child_file(component))) return shown;
  return SmCopy(ASSY_ask_component_child_name(component));
}
