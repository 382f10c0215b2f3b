// The solid entity classes and their registration with the object manager, the lightweight state
// of bodies with the loading of their exact representation on demand, and es7011.
#include <entity/solid_topol.h>
#include <es_solid_forms.h>
#include <es_solids.h>
#include <gemkor/gemkor.h>
#include <gemkor_session.h>
#include <kora/error.h>
#include <kora/part_structure.h>
#include <kora/rdebug.h>
#include <kora/rm_modified.h>
#include <kora/rm_records.h>
#include <kora/tag.h>
#include <qgload.h>
#include <qgload_latent.h>
#include <qx_table.h>
#include <qx_transfer.h>

#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace Kora::Solid {

OM::ClassIdentifier TopolClassId = 0;
OM::ClassIdentifier BodyClassId = 0;
OM::ClassIdentifier SubBodyClassId = 0;
OM::ClassIdentifier FaceClassId = 0;
OM::ClassIdentifier EdgeClassId = 0;
OM::AttributeId Topol::gemkor_tagAttId;
OM::AttributeId Topol::entity_formAttId;
OM::AttributeId SubBody::parentAttId;
OM::AttributeId Face::transl_shadedAttId;
OM::AttributeId Face::m_shedMaterialAttId;
OM::AttributeId Body::m_shedMaterialAttId;
OM::AttributeId Body::element_setAttId;
OM::AttributeId Body::sleepy_element_setAttId;
OM::AttributeId Body::extra_element_setAttId;
OM::AttributeId Body::gemkor_body_idAttId;
OM::AttributeId Body::m_mayCreateOccurrencesAttId;
OM::AttributeId Body::m_hasCachedBodyBoxAttId;
OM::AttributeId Body::m_cachedBodyBoxAttId;
OM::AttributeId Body::m_exactRepresentationAttId;
OM::AttributeId Body::lw_proxy_setAttId;

bool Body::AskCachedBodyBox(double box[6]) const {
  if (!m_hasCachedBodyBox) return false;
  for (int i = 0; i < 6; ++i) box[i] = m_cachedBodyBox[i];
  return true;
}

QGLOAD_latent_qg_body* Body::ExactRepresentation() const {
  return static_cast<QGLOAD_latent_qg_body*>(m_exactRepresentation);
}

bool Body::IsInLWState() const {
  const QGLOAD_latent_qg_body* exact = ExactRepresentation();
  return exact != nullptr && exact->ask_gemkor_body() == 0;
}

int Body::GetGemkorTag() const {
  // Loading on demand is what a reader of the kernel tag of a lightweight body asks for.
  if (IsInLWState()) const_cast<Body*>(this)->LoadExactRepresentation();
  return gemkor_tag;
}

void Body::KeepExactRepresentation() {
  if (ExactRepresentation() != nullptr) return;
  if (gemkor_tag <= 0) {
    ERROR_internal(__FILE__, __LINE__, "Solid body %u has no loaded kernel body to keep", askTag());
  }
  QGLOAD_latent_qg_body* exact = QGLOAD_latent_qg_bodyFactory::from_body(this, gemkor_tag);
  OM_set_pointer(this, m_exactRepresentationAttId, exact);
}

namespace {

struct Element {
  Topol* entity;
  int kernel_tag;
  int identifier;
};

// The kernel's faces or edges of a kernel body with their identifiers.
std::vector<std::pair<int, int>> KernelEntities(QW_ERROR_code_t (*ask)(int, int*, int**), int kernel_body) {
  std::vector<std::pair<int, int>> out;
  int n = 0;
  int* tags = nullptr;
  if (ask(kernel_body, &n, &tags) != 0) return out;
  for (int i = 0; i < n; ++i) {
    int identifier = 0;
    QW_ENTITY_ask_identifier(tags[i], &identifier);
    out.emplace_back(tags[i], identifier);
  }
  QW_MEMORY_free(tags);
  return out;
}

// The elements of a body of the class that stand for the kernel body's faces or edges, awake and
// asleep, in the order of the kernel entities' identifiers: position k of an identifier-index
// table resolves to the k-th identifier of the reloaded body, so every kernel entity must have
// exactly one element there. Elements that stand for no kernel entity of the body (one that only
// exists asleep, a face the kernel deleted) take no position. False when the elements do not
// match the kernel entities one to one.
bool ElementsByIdentifier(const Body* body, OM::ClassIdentifier class_id,
                          const std::vector<std::pair<int, int>>& kernel, std::vector<Element>* out) {
  std::unordered_map<int, int> identifier_of(kernel.begin(), kernel.end());
  for (const OM::Oset* set : {body->ElementSet(), body->SleepyElementSet()}) {
    if (set == nullptr) continue;
    for (int i = 0; i < set->Count(); ++i) {
      OM::Object* member = set->ObjectAt(i);
      if (member == nullptr || !member->IsOfClass(class_id)) continue;
      auto* entity = static_cast<Topol*>(member);
      auto found = identifier_of.find(entity->gemkor_tag);
      if (found == identifier_of.end()) continue;
      out->push_back({entity, entity->gemkor_tag, found->second});
      identifier_of.erase(found);  // a second element of the same kernel entity stands for nothing
    }
  }
  if (!identifier_of.empty()) return false;
  std::sort(out->begin(), out->end(), [](const Element& a, const Element& b) { return a.identifier < b.identifier; });
  return true;
}

bool IsKernelTagAttribute(const OM::AttributeId& attribute) {
  return attribute.askClass() == Topol::gemkor_tagAttId.askClass() &&
         attribute.askNumber() == Topol::gemkor_tagAttId.askNumber();
}

// Whether an object other than the entities that stand for the kernel body and its faces and edges
// holds a kernel tag of the kernel body or of an entity in it: the kernel body cannot go while one
// does, for that reference would be left naming nothing (it could neither be saved nor resolve
// again). `topology` holds the kernel body and its faces and edges.
bool OthersHoldKernelTags(const Body* body, int kernel_body, const std::unordered_set<int>& topology,
                          const std::vector<Element>& own_elements) {
  std::unordered_set<const OM::Object*> own;
  for (const Element& element : own_elements) own.insert(element.entity);
  Kora::System::Gemkor::DisableErrorHandler quiet;
  for (const OM_ki_tag_element_s& held : OM_ask_ki_tag_elements()) {
    if (held.object == body->ExactRepresentation()) continue;  // it keeps the body it stands for
    const bool solid_kernel_tag = held.object->IsOfClass(TopolClassId) && IsKernelTagAttribute(held.attribute);
    if (solid_kernel_tag && own.count(held.object) != 0) continue;
    if (topology.count(held.value) != 0) return true;
    // Solid entities stand for bodies, faces and edges only; anything else may name any entity.
    if (solid_kernel_tag) continue;
    int owner = 0;
    if (QW_ENTITY_ask_owning_body(held.value, &owner) == 0 && owner == kernel_body) return true;
  }
  return false;
}

// Whether the established table of the body still names its elements at their positions.
bool TableNamesElements(const QGLOAD_data* data, const Body* body, const std::vector<Element>& elements) {
  if (!QGLOAD_contains_data_for_established_body(data, body)) return false;
  int key = static_cast<int>(body->askTag());
  const auto* table = static_cast<const QGLOAD_table*>(data->GetEstablishedTableSet()->Find(&key));
  if (table->GetLengthUsed() != static_cast<int>(elements.size())) return false;
  for (size_t i = 0; i < elements.size(); ++i) {
    if (table->GetRefPointers(static_cast<int>(i)) != elements[i].entity) return false;
  }
  return true;
}

}  // namespace

int Body::TryUnloadingGemkor() {
  QGLOAD_latent_qg_body* exact = ExactRepresentation();
  if (exact == nullptr || exact->ask_gemkor_body() == 0) return 0;
  const int kernel_body = gemkor_tag;
  // What the elements are known by has to be taken while the kernel body is there.
  std::vector<std::pair<int, int>> kernel_faces;
  std::vector<std::pair<int, int>> kernel_edges;
  {
    Kora::System::Gemkor::DisableErrorHandler quiet;
    kernel_faces = KernelEntities(QW_BODY_ask_faces, kernel_body);
    kernel_edges = KernelEntities(QW_BODY_ask_edges, kernel_body);
  }
  std::vector<Element> faces;
  std::vector<Element> edges;
  if (!ElementsByIdentifier(this, FaceClassId, kernel_faces, &faces) ||
      !ElementsByIdentifier(this, EdgeClassId, kernel_edges, &edges)) {
    return 0;
  }
  std::vector<Element> all = {{this, kernel_body, 0}};
  all.insert(all.end(), faces.begin(), faces.end());
  all.insert(all.end(), edges.begin(), edges.end());
  std::unordered_set<int> topology = {kernel_body};
  for (const auto& [tag, identifier] : kernel_faces) topology.insert(tag);
  for (const auto& [tag, identifier] : kernel_edges) topology.insert(tag);
  if (OthersHoldKernelTags(this, kernel_body, topology, all)) return 0;
  // The entities leave the kernel tag table while still loaded: the table asks its members for
  // their kernel tags, which would load a lightweight body again.
  for (const Element& element : all) QX_remove_table_entry_tol(element.kernel_tag);
  exact->unload_gemkor_body();
  if (exact->ask_gemkor_body() != 0) {
    for (const Element& element : all) {
      const unsigned int host = element.entity->askTag();
      qxadtb(&element.kernel_tag, &host);
    }
    return 0;
  }
  for (const Element& element : all) OM_set_ki_tag(element.entity, gemkor_tagAttId, QGLOAD_UNLOADED_TAG);
  // The elements resolve again by the identifier index of the reloaded body.
  QGLOAD_data* data = QGLOAD_ask_data_of_part(OM_ask_owning_part(this), true);
  if (TableNamesElements(data, this, all)) {
    QGLOAD_set_established_body_unloaded(data, this);
  } else {
    // First unloaded, or its elements changed since: the positions are taken again.
    std::vector<OM::Object*> face_objects, edge_objects;
    for (const Element& e : faces) face_objects.push_back(e.entity);
    for (const Element& e : edges) edge_objects.push_back(e.entity);
    QGLOAD_establish_table_for_body(data, this, static_cast<int>(face_objects.size()), face_objects.data(),
                                    static_cast<int>(edge_objects.size()), edge_objects.data());
  }
  return 2;
}

void Body::LoadExactRepresentation() {
  QGLOAD_latent_qg_body* exact = ExactRepresentation();
  if (exact == nullptr || exact->ask_gemkor_body() != 0) return;
  if (RDEBUG_ask_flag("SOLID_log_gemkor_demand_load", 1)) {
    ERROR_lprintf("Loading the exact representation of solid body %u on demand\n", askTag());
  }
  const int kernel_body = exact->load_gemkor_body();
  QGLOAD_data* data = QGLOAD_ask_data_of_part(OM_ask_owning_part(this), false);
  if (QGLOAD_contains_data_for_established_body(data, this)) {
    QGLOAD_resolve_gemkor_references_for_body(data, this, kernel_body);
  } else if (gemkor_body_id != 0 && QGLOAD_contains_data_for_bodyid(data, gemkor_body_id)) {
    QGLOAD_set_body_loaded(data, gemkor_body_id, kernel_body);
    QGLOAD_write_back_tags(data, false, 0);
  }
  // A body whose own reference no table held still is the body just loaded.
  if (!QGLOAD_ask_tag_loaded(gemkor_tag) || gemkor_tag == 0) es_solid_store_gemkor_tag(this, kernel_body);
}

void Topol::sleep_state_changed(bool asleep) { ES_solid_set_sleep_state(askTag(), asleep); }

void Body::SetSHEDMaterial(tag_t shed_material) {
  OM_set_pointer(this, m_shedMaterialAttId, shed_material != NULL_TAG ? OM_ask_object_of_tag(shed_material) : nullptr);
}
void Face::SetSHEDMaterial(tag_t shed_material) {
  OM_set_pointer(this, m_shedMaterialAttId, shed_material != NULL_TAG ? OM_ask_object_of_tag(shed_material) : nullptr);
}

void Body::ReBuildOSets() {
  ES_solid_body_cre_element_sets(askTag());
  std::vector<SubBody*> misplaced;
  for (OM::Oset* set : {ElementSet(), SleepyElementSet()}) {
    const bool asleep_set = set == SleepyElementSet();
    for (int i = 0; i < set->Count(); ++i) {
      OM::Object* member = set->ObjectAt(i);
      if (member == nullptr || !member->IsOfClass(SubBodyClassId)) continue;
      if (RM_ask_sleep_state(member->askTag()) != asleep_set) misplaced.push_back(static_cast<SubBody*>(member));
    }
  }
  for (SubBody* element : misplaced) {
    const bool asleep = RM_ask_sleep_state(element->askTag());
    (asleep ? ElementSet() : SleepyElementSet())->Remove(element);
    (asleep ? SleepyElementSet() : ElementSet())->Insert(element);
  }
}

namespace {
std::vector<tag_t>& BodyList() {
  static std::vector<tag_t> bodies;  // host main thread only
  return bodies;
}
}  // namespace

void* Body::GetInterfaceByName(const char* name) {
  if (std::strcmp(name, OM::IXferHooks::kName) == 0) return static_cast<OM::IXferHooks*>(this);
  return Topol::GetInterfaceByName(name);
}

void Body::prepare_for_xfer(OM_traverse_data_s* traversal, OM_xfer_data_s* xfer) {
  QX_prexfer_body_ki_tag(GetGemkorTag(), traversal, xfer);
  // The copy's element sets must name faces and edges of its own, standing for the copied kernel
  // body's, never the original's.
  for (OM::Oset* set : {ElementSet(), SleepyElementSet()}) {
    if (set == nullptr) continue;
    for (int i = 0; i < set->Count(); ++i) {
      if (OM::Object* element = set->ObjectAt(i)) XFER_prepare_dependent(traversal, xfer, element->askTag());
    }
  }
}

void Body::fixup_xfered_object(OM::Object* /*original*/, OM_xfer_data_s* /*xfer*/) {
  // The copy and its copied elements hold the copied kernel body's tags by now; they stand for them
  // in the kernel tag table. A tag the table gives to another entity already stays with it.
  const auto enter = [](Topol* entity) {
    const int kernel_tag = entity->gemkor_tag;
    const unsigned int host = entity->askTag();
    if (kernel_tag > 0 && QX_lookup_object(kernel_tag) == nullptr) qxadtb(&kernel_tag, &host);
  };
  enter(this);
  for (OM::Oset* set : {ElementSet(), SleepyElementSet()}) {
    if (set == nullptr) continue;
    for (int i = 0; i < set->Count(); ++i) {
      OM::Object* element = set->ObjectAt(i);
      if (element != nullptr && element->IsOfClass(SubBodyClassId) && OM_ask_owning_part(element) == OM_ask_owning_part(this)) {
        enter(static_cast<SubBody*>(element));
      }
    }
  }
}

void Body::InsertIntoBodyList() {
  std::vector<tag_t>& list = BodyList();
  if (std::find(list.begin(), list.end(), askTag()) == list.end()) list.push_back(askTag());
}

std::vector<Body*> Body::AskBodyList() {
  std::vector<tag_t>& list = BodyList();
  std::vector<Body*> out;
  std::vector<tag_t> live;
  for (tag_t tag : list) {
    OM::Object* object = TAG_ask_pointer_of_tag(tag);
    if (object == nullptr || !object->IsOfClass(BodyClassId)) continue;
    live.push_back(tag);
    out.push_back(static_cast<Body*>(object));
  }
  list = std::move(live);
  return out;
}

void Body::cascade_post_load() {
  Topol::cascade_post_load();
  ES_solid_body_just_loaded(askTag());
}

void SubBody::on_reference_deleted(OM::Object* deleted, const OM::AttributeId& attribute,
                                   OM_deleted_ref_action_t* action) {
  Topol::on_reference_deleted(deleted, attribute, action);
  const bool parent_reference =
      attribute.IsBound() && attribute.askClass() == SubBodyClassId && attribute.askNumber() == parentAttId.askNumber();
  if (parent_reference) *action = OM_deleted_ref_delete_referencer;
}

bool SubBody::IsInLWState() const { return GetParent() != nullptr && GetParent()->IsInLWState(); }

int SubBody::GetGemkorTag() const {
  if (IsInLWState()) GetParent()->LoadExactRepresentation();
  return gemkor_tag;
}

namespace {

constexpr const char* kSchemaModule = "Kora::Solid";
const char* const kBodyClassName = "Kora::Solid::Body";

OM::ClassRegistration Registration(const char* name, OM::ClassIdentifier* id, const char* super, unsigned number,
                                   OM::CreateCallback create, OM::SizeFunction size, int count = 0,
                                   const OM::AttributeDescriptor* attributes = nullptr, unsigned flags = 0) {
  OM::ClassRegistration r;
  r.name = name;
  r.class_id = id;
  r.class_number = number;
  r.flags = flags;
  r.attribute_count = count;
  r.attributes = attributes;
  r.superclass = super;
  r.schema_module = kSchemaModule;
  r.create = create;
  r.size = size;
  return r;
}

const OM::AttributeDescriptor kTopolAttributes[] = {
    {&TopolClassId, &Topol::gemkor_tagAttId, "gemkor_tag", nullptr, nullptr, 1, OM_ATT_KI_TAG, OM_ELEMENTS_ONE, 0, 0,
     OM::AccessMember<&Topol::gemkor_tag>},
    {&TopolClassId, &Topol::entity_formAttId, "entity_form", nullptr, nullptr, 2, OM_ATT_SHORT, OM_ELEMENTS_ONE, 0, 0,
     OM::AccessMember<&Topol::entity_form>},
};
const char* const kOsetClassName = "Kora::OM::Oset";
const char* const kShedMaterialClassName = "Kora::Display::SimpleHighEndDisplayMaterial";
const char* const kLatentClassName = "Kora::QGLOAD_latent_qg_body";
constexpr uint64_t kTrue = 1;
const OM::AttributeDescriptor kBodyAttributes[] = {
    {&BodyClassId, &Body::element_setAttId, "element_set", nullptr, &kOsetClassName, 4, OM_ATT_REFERENCE,
     OM_ELEMENTS_ONE, OM_ATT_FLAG_OWNED, 0, OM::AccessMember<&Body::element_set>},
    {&BodyClassId, &Body::sleepy_element_setAttId, "sleepy_element_set", nullptr, &kOsetClassName, 5, OM_ATT_REFERENCE,
     OM_ELEMENTS_ONE, OM_ATT_FLAG_OWNED, 0, OM::AccessMember<&Body::sleepy_element_set>},
    {&BodyClassId, &Body::extra_element_setAttId, "extra_element_set", nullptr, &kOsetClassName, 6, OM_ATT_REFERENCE,
     OM_ELEMENTS_ONE, OM_ATT_FLAG_OWNED, 0, OM::AccessMember<&Body::extra_element_set>},
    {&BodyClassId, &Body::gemkor_body_idAttId, "gemkor_body_id", nullptr, nullptr, 7, OM_ATT_INT, OM_ELEMENTS_ONE, 0, 0,
     OM::AccessMember<&Body::gemkor_body_id>},
    {&BodyClassId, &Body::m_mayCreateOccurrencesAttId, "m_mayCreateOccurrences", &kTrue, nullptr, 8, OM_ATT_LOGICAL,
     OM_ELEMENTS_ONE, 0, 0, OM::AccessMember<&Body::m_mayCreateOccurrences>},
    {&BodyClassId, &Body::m_hasCachedBodyBoxAttId, "m_hasCachedBodyBox", nullptr, nullptr, 9, OM_ATT_LOGICAL,
     OM_ELEMENTS_ONE, 0, 0, OM::AccessMember<&Body::m_hasCachedBodyBox>},
    {&BodyClassId, &Body::m_cachedBodyBoxAttId, "m_cachedBodyBox", nullptr, nullptr, 10, OM_ATT_REAL, 6, 0, 0,
     OM::AccessMember<&Body::m_cachedBodyBox>},
    {&BodyClassId, &Body::m_exactRepresentationAttId, "m_exactRepresentation", nullptr, &kLatentClassName, 11,
     OM_ATT_REFERENCE, OM_ELEMENTS_ONE, OM_ATT_FLAG_OWNED, 0, OM::AccessMember<&Body::m_exactRepresentation>},
    {&BodyClassId, &Body::lw_proxy_setAttId, "lw_proxy_set", nullptr, &kOsetClassName, 12, OM_ATT_REFERENCE,
     OM_ELEMENTS_ONE, OM_ATT_FLAG_OWNED, 0, OM::AccessMember<&Body::lw_proxy_set>},
    {&BodyClassId, &Body::m_shedMaterialAttId, "m_shedMaterial", nullptr, &kShedMaterialClassName, 13,
     OM_ATT_REFERENCE, OM_ELEMENTS_ONE, 0, 0, OM::AccessMember<&Body::m_shedMaterial>},
};
const OM::AttributeDescriptor kSubBodyAttributes[] = {
    {&SubBodyClassId, &SubBody::parentAttId, "parent", nullptr, &kBodyClassName, 3, OM_ATT_REFERENCE, OM_ELEMENTS_ONE,
     0, 0, OM::AccessMember<&SubBody::parent>},
};

const OM::AttributeDescriptor kFaceAttributes[] = {
    {&FaceClassId, &Face::transl_shadedAttId, "transl_shaded", nullptr, nullptr, 1, OM_ATT_SHORT, OM_ELEMENTS_ONE, 0, 0,
     OM::AccessMember<&Face::transl_shaded>},
    {&FaceClassId, &Face::m_shedMaterialAttId, "m_shedMaterial", nullptr, &kShedMaterialClassName, 2, OM_ATT_REFERENCE,
     OM_ELEMENTS_ONE, 0, 0, OM::AccessMember<&Face::m_shedMaterial>},
};

OM::ClassRegistrant g_topol(Registration("Kora::Solid::Topol", &TopolClassId, "Kora::RM_displayable_entity", 1, nullptr,
                                         nullptr, 2, kTopolAttributes, OM_CLASS_FLAG_ABSTRACT));
OM::ClassRegistrant g_body(Registration("Kora::Solid::Body", &BodyClassId, "Kora::Solid::Topol", 1,
                                        OM::Object::CustomConstructObjectFunction<Body>,
                                        OM::Object::SizeOfObjectFunction<Body>, 10, kBodyAttributes));
OM::ClassRegistrant g_sub_body(Registration("Kora::Solid::SubBody", &SubBodyClassId, "Kora::Solid::Topol", 1, nullptr,
                                            nullptr, 1, kSubBodyAttributes, OM_CLASS_FLAG_ABSTRACT));
OM::ClassRegistrant g_face(Registration("Kora::Solid::Face", &FaceClassId, "Kora::Solid::SubBody", 1,
                                        OM::Object::CustomConstructObjectFunction<Face>,
                                        OM::Object::SizeOfObjectFunction<Face>, 2, kFaceAttributes));
OM::ClassRegistrant g_edge(Registration("Kora::Solid::Edge", &EdgeClassId, "Kora::Solid::SubBody", 1,
                                        OM::Object::CustomConstructObjectFunction<Edge>,
                                        OM::Object::SizeOfObjectFunction<Edge>));

}  // namespace
}  // namespace Kora::Solid

void es7011(const unsigned int* entity, const int* kernel_tag) {
  if (OCC_is_occurrence(*entity)) {
    ERROR_severe(__FILE__, __LINE__, Kora::Solid::SOLID_ERR_ES7011_OCCURRENCE,
                 "ES7011 (assign gemkor tag) passed occurrence");
  }
  Kora::OM::Object* object = OM_ask_object_of_tag(*entity);
  KORA_ASSERT(object->IsOfClass(Kora::Solid::TopolClassId));
  // Unchecked too, another object is refused before it is marked modified.
  OM_assert_ptr_class(object, Kora::Solid::TopolClassId);
  RM_set_modified(*entity);
  OM_set_ki_tag(object, Kora::Solid::Topol::gemkor_tagAttId, *kernel_tag);
}
