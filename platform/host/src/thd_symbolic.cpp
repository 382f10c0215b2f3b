// Symbolic threads: the thread data class and its maker, and the symbolic thread feature whose
// arcs draw the thread, with its repair of arcs left on a user layer.
#include <kora/feature_parms.h>
#include <kora/features.h>
#include <kora/layer_manager.h>
#include <kora/part.h>
#include <kora/sm.h>
#include <kora/thd_symbolic.h>

namespace Kora {

// The class and attribute ids defined here are reached by address from the descriptor tables
// below, and the code further down uses them to create objects and set attributes.
OM::ClassIdentifier THD_symbolic_dataClassId = 0;
OM::AttributeId THD_symbolic_data::m_faceAttId;
OM::ClassIdentifier THD_symbolic_parmsClassId = 0;
OM::AttributeId THD_symbolic_parms::faceAttId, THD_symbolic_parms::arcsAttId;

namespace {

const OM::AttributeDescriptor kAttributes[] = {
    {&THD_symbolic_dataClassId, &THD_symbolic_data::m_faceAttId, "m_face", nullptr, nullptr, 1, OM_ATT_TAG,
     OM_ELEMENTS_ONE, 0, 0, OM::AccessMember<&THD_symbolic_data::m_face>},
};

// Describes the thread data class to the object manager. The attribute count must match the
// entries of kAttributes, since the table is passed as a bare pointer.
OM::ClassRegistration Registration() {
  OM::ClassRegistration r;
  r.name = "Kora::THD_symbolic_data";
  r.class_id = &THD_symbolic_dataClassId;
  r.class_number = 1;
  r.attribute_count = 1;
  r.attributes = kAttributes;
  r.superclass = "Kora::RM_entity";
  r.schema_module = "Kora::THD";
  r.create = OM::Object::CustomConstructObjectFunction<THD_symbolic_data>;
  r.size = OM::Object::SizeOfObjectFunction<THD_symbolic_data>;
  return r;
}
// Runs during static initialisation. It must stay below kAttributes, because objects within one
// source file are initialised in the order of their definition.
OM::ClassRegistrant g_registrant(Registration());

// The face is a single tag while the arcs are a list of variable length, which is why they are set
// with OM_set_tag and OM_set_tags respectively.
const OM::AttributeDescriptor kParmsAttributes[] = {
    {&THD_symbolic_parmsClassId, &THD_symbolic_parms::faceAttId, "face", nullptr, nullptr, 1, OM_ATT_TAG,
     OM_ELEMENTS_ONE, 0, 0, OM::AccessMember<&THD_symbolic_parms::face>},
    {&THD_symbolic_parmsClassId, &THD_symbolic_parms::arcsAttId, "arcs", nullptr, nullptr, 2, OM_ATT_TAG,
     OM_ELEMENTS_VARIABLE, 0, 0, OM::AccessMember<&THD_symbolic_parms::arcs>},
};
OM::ClassRegistrant g_parms(OM::SchemaClassRegistration("Kora::THD", "Kora::THD_symbolic_parms",
                                                        &THD_symbolic_parmsClassId, "Kora::FREC_parms", 0, 2,
                                                        kParmsAttributes,
                                                        OM::Object::CustomConstructObjectFunction<THD_symbolic_parms>,
                                                        OM::Object::SizeOfObjectFunction<THD_symbolic_parms>));

// Returns the feature's parameters if they are of the symbolic thread class, otherwise null. The
// class test is what makes the static_cast valid, so the functions below go through here instead
// of casting themselves.
THD_symbolic_parms* ParmsOf(tag_t feature) {
  if (feature == NULL_TAG || !FREC_is_frec(feature)) return nullptr;
  OM::Object* parms = FREC_ask_parms_of_frec(feature);
  return parms != nullptr && parms->IsOfClass(THD_symbolic_parmsClassId) ? static_cast<THD_symbolic_parms*>(parms)
                                                                         : nullptr;
}

// Leaves out null entries and tags whose object is gone, and keeps the order of the rest. The
// result is a copy, so callers may change the arcs while they walk it.
std::vector<tag_t> LiveArcs(const THD_symbolic_parms* parms) {
  std::vector<tag_t> arcs;
  for (int i = 0; i < parms->arcs.Length(); ++i) {
    const tag_t arc = parms->arcs.Get(i);
    if (arc != NULL_TAG && TAG_ask_pointer_of_tag(arc) != nullptr) arcs.push_back(arc);
  }
  return arcs;
}

}  // namespace

// Moves arcs found on layers up to LAYER_MAX to the hidden arc layer. Arcs on a higher layer stay
// where they are, and the flag has no effect.
void THD_symbolic_parms::Repair(bool) {
  for (tag_t arc : LiveArcs(this)) {
    if (Display::LayerManager::AskLayer(arc) <= LAYER_MAX)
      Display::LayerManager::MoveToLayer(arc, THD_HIDDEN_ARC_LAYER);
  }
}

}  // namespace Kora

tag_t THD_create_symbolic_data(tag_t face) {
  Kora::OM::Object* data = OM_create_object(Kora::THD_symbolic_dataClassId);
  // The entity goes into the part of the face; without a face it is initialised with no part.
  const tag_t tag = RM_init_entity(data, face != NULL_TAG ? PART_ask_part_of_object(face) : NULL_TAG);
  if (face != NULL_TAG) OM_set_tag(data, Kora::THD_symbolic_data::m_faceAttId, face);
  return tag;
}

// Works in a fixed order: the feature first, then its parameter object, then the attributes on
// that object. The dependency on the parent comes last and only if one is given.
tag_t THD_create_symbolic_thread_feature(tag_t part, tag_t face, const std::vector<tag_t>& arcs, tag_t parent) {
  const tag_t feature = FREC_create_feature(part, "SYMBOLIC_THREAD");
  auto* parms =
      static_cast<Kora::THD_symbolic_parms*>(FREC_create_parms_of_class(feature, Kora::THD_symbolic_parmsClassId));
  OM_set_tag(parms, Kora::THD_symbolic_parms::faceAttId, face);
  // An empty vector is skipped, so the list keeps its initial state and no pointer to empty data
  // is passed on.
  if (!arcs.empty()) {
    OM_set_tags(parms, Kora::THD_symbolic_parms::arcsAttId, 0, static_cast<int>(arcs.size()), arcs.data());
  }
  if (parent != NULL_TAG) PARTNAV_addFeatureDependency(feature, parent);
  return feature;
}

// Decided by the class of the parameter object, not by the feature's type name.
bool THD_is_symb_thd_frec(tag_t feature) { return Kora::ParmsOf(feature) != nullptr; }

void THD_ask_thread_arcs(tag_t feature, int* count, tag_t** arcs) {
  *count = 0;
  *arcs = nullptr;
  // Both outputs are already cleared at this point, so each early return reports no arcs.
  const Kora::THD_symbolic_parms* parms = Kora::ParmsOf(feature);
  if (parms == nullptr) return;
  // Counts live arcs only: a feature made with three arcs of which one was deleted reports 2. The
  // array comes from SM_alloc and belongs to the caller.
  const std::vector<tag_t> live = Kora::LiveArcs(parms);
  if (live.empty()) return;
  *count = static_cast<int>(live.size());
  *arcs = static_cast<tag_t*>(SM_alloc(sizeof(tag_t) * live.size()));
  for (size_t i = 0; i < live.size(); ++i) (*arcs)[i] = live[i];
}
