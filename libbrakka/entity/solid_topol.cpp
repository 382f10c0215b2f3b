// The solid entity classes and their registration with the object manager, the lightweight state
// of bodies with the loading of their exact representation on demand, and es7011.
#include <entity/solid_topol.h>
#include <es_solids.h>
#include <gemkor/gemkor.h>
#include <kora/error.h>
#include <kora/part_structure.h>
#include <kora/rdebug.h>
#include <kora/rm_modified.h>
#include <kora/tag.h>
#include <qgload.h>
#include <qgload_latent.h>
#include <qx_table.h>

#include <algorithm>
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
OM::AttributeId Body::element_setAttId;
OM::AttributeId Body::sleepy_element_setAttId;
OM::AttributeId Body::extra_element_setAttId;
OM::AttributeId Body::gemkor_body_idAttId;
OM::AttributeId Body::m_mayCreateOccurrencesAttId;
OM::AttributeId Body::m_hasCachedBodyBoxAttId;
OM::AttributeId Body::m_cachedBodyBoxAttId;
OM::AttributeId Body::m_exactRepresentationAttId;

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

// The loaded elements of a body of the class, awake and asleep, in the order of their kernel
// identifiers (the order in which an identifier-index table resolves them).
std::vector<Element> ElementsByIdentifier(const Body* body, OM::ClassIdentifier class_id) {
  std::vector<Element> out;
  for (const OM::Oset* set : {body->ElementSet(), body->SleepyElementSet()}) {
    if (set == nullptr) continue;
    for (int i = 0; i < set->Count(); ++i) {
      OM::Object* member = set->ObjectAt(i);
      if (member == nullptr || !member->IsOfClass(class_id)) continue;
      auto* entity = static_cast<Topol*>(member);
      int identifier = 0;
      if (entity->gemkor_tag > 0) QW_ENTITY_ask_identifier(entity->gemkor_tag, &identifier);
      out.push_back({entity, entity->gemkor_tag, identifier});
    }
  }
  std::stable_sort(out.begin(), out.end(),
                   [](const Element& a, const Element& b) { return a.identifier < b.identifier; });
  return out;
}

}  // namespace

int Body::TryUnloadingGemkor() {
  QGLOAD_latent_qg_body* exact = ExactRepresentation();
  if (exact == nullptr || exact->ask_gemkor_body() == 0) return 0;
  // What the elements are known by has to be taken while the kernel body is there.
  const std::vector<Element> faces = ElementsByIdentifier(this, FaceClassId);
  const std::vector<Element> edges = ElementsByIdentifier(this, EdgeClassId);
  std::vector<Element> all = {{this, gemkor_tag, 0}};
  all.insert(all.end(), faces.begin(), faces.end());
  all.insert(all.end(), edges.begin(), edges.end());
  // The entities leave the kernel tag table while still loaded: the table asks its members for
  // their kernel tags, which would load a lightweight body again.
  for (const Element& element : all) {
    if (element.kernel_tag > 0) QX_remove_table_entry_tol(element.kernel_tag);
  }
  exact->unload_gemkor_body();
  if (exact->ask_gemkor_body() != 0) {
    for (const Element& element : all) {
      if (element.kernel_tag > 0) {
        const unsigned int host = element.entity->askTag();
        qxadtb(&element.kernel_tag, &host);
      }
    }
    return 0;
  }
  for (const Element& element : all) OM_set_ki_tag(element.entity, gemkor_tagAttId, QGLOAD_UNLOADED_TAG);
  // The elements resolve again by the identifier index of the reloaded body.
  QGLOAD_data* data = QGLOAD_ask_data_of_part(OM_ask_owning_part(this), true);
  if (QGLOAD_contains_data_for_established_body(data, this)) {
    QGLOAD_set_established_body_unloaded(data, this);
  } else {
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
};
const OM::AttributeDescriptor kSubBodyAttributes[] = {
    {&SubBodyClassId, &SubBody::parentAttId, "parent", nullptr, &kBodyClassName, 3, OM_ATT_REFERENCE, OM_ELEMENTS_ONE,
     0, 0, OM::AccessMember<&SubBody::parent>},
};

OM::ClassRegistrant g_topol(Registration("Kora::Solid::Topol", &TopolClassId, "Kora::RM_displayable_entity", 1, nullptr,
                                         nullptr, 2, kTopolAttributes, OM_CLASS_FLAG_ABSTRACT));
OM::ClassRegistrant g_body(Registration("Kora::Solid::Body", &BodyClassId, "Kora::Solid::Topol", 1,
                                        OM::Object::CustomConstructObjectFunction<Body>,
                                        OM::Object::SizeOfObjectFunction<Body>, 8, kBodyAttributes));
OM::ClassRegistrant g_sub_body(Registration("Kora::Solid::SubBody", &SubBodyClassId, "Kora::Solid::Topol", 1, nullptr,
                                            nullptr, 1, kSubBodyAttributes, OM_CLASS_FLAG_ABSTRACT));
OM::ClassRegistrant g_face(Registration("Kora::Solid::Face", &FaceClassId, "Kora::Solid::SubBody", 1,
                                        OM::Object::CustomConstructObjectFunction<Face>,
                                        OM::Object::SizeOfObjectFunction<Face>));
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
