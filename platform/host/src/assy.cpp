// Assemblies of the host: components, part and entity occurrences with their transforms,
// reference sets, the part references of assemblies, the work occurrence of the context, and the
// look-up indexes of components, children, roots and reference sets.
#include <kora/assy.h>
#include <kora/bref.h>
#include <kora/context.h>
#include <kora/design_occurrence.h>
#include <kora/error.h>
#include <kora/host_change.h>
#include <kora/occ.h>
#include <kora/occ_parts.h>
#include <kora/occ_visibility.h>
#include <kora/occ_shadow.h>
#include <kora/om.h>
#include <kora/part.h>
#include <kora/part_attribute.h>
#include <kora/part_state.h>
#include <kora/part_structure.h>
#include <kora/prom.h>
#include <kora/prom_overrides.h>
#include <kora/refset.h>
#include <kora/rm.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "live_index.h"

namespace Kora {
// Models an assembly as filed components, reference sets and part references, with transient part
// and entity occurrences made on demand when the tree under a root part is walked. ChildPart turns
// the name a component remembers into a loaded part, ChildrenOfPartOcc makes the part occurrences
// below an occurrence, and FindEntityOcc makes those of entities. Placements are multiplied from
// an occurrence up to its root. Look-ups use indexes rebuilt when the generation of a live-object
// registry has moved, so code that changes an indexed owner or name must call Touch. Creating or
// deleting a component also brings part references up the tree in step.
OM::ClassIdentifier OCC_part_referenceClassId = 0;
OM::AttributeId OCC_part_reference::m_partNameAttId, OCC_part_reference::m_partFileAttId;
}  // namespace Kora

namespace Kora::Assy {

// The registrations below pass on the addresses of these ids. Typed takes 0 for a class that is
// not registered, so a look-up made while an id is still 0 finds nothing.
OM::ClassIdentifier ComponentClassId = 0;
OM::ClassIdentifier PartOccClassId = 0;
OM::ClassIdentifier EntityOccClassId = 0;
OM::ClassIdentifier RefSetClassId = 0;
OM::ClassIdentifier Core::DesignOccurrenceInstanceClassId = 0;

class Component;
class PartOcc;
class RefSet;

// The live objects the indexes below are rebuilt from (they outlive the objects at exit).
Host::LiveObjects<Component>& LiveComponents() {
  // Allocated once and not freed: a component destroyed during static destruction still calls
  // Remove on it, which a plain static object might no longer survive.
  static auto* live = new Host::LiveObjects<Component>();
  return *live;
}
Host::LiveObjects<PartOcc>& LivePartOccs() {
  static auto* live = new Host::LiveObjects<PartOcc>();
  return *live;
}
Host::LiveObjects<RefSet>& LiveRefSets() {
  static auto* live = new Host::LiveObjects<RefSet>();
  return *live;
}
Host::LiveObjects<OCC_part_reference>& LivePartRefs() {
  static auto* live = new Host::LiveObjects<OCC_part_reference>();
  return *live;
}

// A child part placed in a parent part. Filed with the parent.
class Component : public OM::TaggedObject {
 public:
  // Runs for a DesignOccurrenceInstance as well, so both classes share one registry and one index.
  // The object is not in its part yet, which is why CreateComponent touches the registry again
  // after the move.
  Component(OM::ClassIdentifier class_id, void* argument) : OM::TaggedObject(class_id, argument) {
    LiveComponents().Add(this);
  }
  ~Component() override { LiveComponents().Remove(this); }
  // The registry holds object addresses. A copied component would not have been added by the
  // constructor above, yet its destructor would still take it out.
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;
  // A closed child part leaves the tag stale: the component finds the part again by name.
  void on_reference_deleted(OM::Object*, const OM::AttributeId&, OM_deleted_ref_action_t* action) override {
    *action = OM_deleted_ref_clear;
  }
  // Moved into another part.
  void fixup_after_transfer() override { LiveComponents().Touch(); }
  char* name = nullptr;
  // The lasting link to the child part. The tag in `child` is declared transient, so once it is
  // gone ChildPart searches the loaded parts by this name and may then give the name and
  // child_file to the loader.
  char* child_name = nullptr;
  char* child_file = nullptr;
  // Empty or ASSY_ENTIRE_PART shows the whole part. Another name limits the occurrence to the
  // members of that reference set.
  char* ref_set = nullptr;
  tag_t child = NULL_TAG;
  // Row by row, with the translation in elements 3, 7 and 11, in the units of the parent part. In
  // an inch parent, placement[3] = 2 means 2 inches, which KernelPlacement turns into 0.0508.
  double placement[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  static inline OM::AttributeId nameAttId, childNameAttId, childFileAttId, refSetAttId, childAttId, placementAttId;
};

// An instance the product-design integration makes for a design occurrence: a component with
// the kind of its design occurrence. Filed with the parent.
class DesignOccurrenceInstance : public Component {
 public:
  DesignOccurrenceInstance(OM::ClassIdentifier class_id, void* argument) : Component(class_id, argument) {}
  // Stays 0 until ASSY_create_design_occurrence_instance writes it, after the shared creation code
  // is done.
  int32_t kind = 0;
  static inline OM::AttributeId kindAttId;
};

// A part seen through a chain of components under a root part. Never filed.
class PartOcc : public OM::TaggedObject {
 public:
  // Making or deleting a part occurrence moves the registry's generation, and with it the children
  // lists kept by the other part occurrences go stale.
  PartOcc(OM::ClassIdentifier class_id, void* argument) : OM::TaggedObject(class_id, argument) {
    LivePartOccs().Add(this);
  }
  ~PartOcc() override { LivePartOccs().Remove(this); }
  PartOcc(const PartOcc&) = delete;
  PartOcc& operator=(const PartOcc&) = delete;
  // Without its component or its parent the occurrence has no meaning. Its part may go (closed or
  // unloaded) while the component stays: the occurrence stays too, showing no part until the part
  // is loaded again. Without its part reference it has none to take values from.
  void on_reference_deleted(OM::Object*, const OM::AttributeId& attribute, OM_deleted_ref_action_t* action) override {
    // Attribute numbers repeat from class to class (number 1 is `component` here and `name` in
    // Component), so the class is compared along with the number.
    const auto is = [&attribute](const OM::AttributeId& id) {
      return attribute.IsBound() && attribute.askClass() == id.askClass() && attribute.askNumber() == id.askNumber();
    };
    // A root occurrence has no parent and stands for its part alone, so losing the part deletes
    // it. A placed occurrence only has the tag cleared. Losing the component or the parent deletes
    // it in both cases.
    const bool keeps = is(partRefAttId) || (is(partAttId) && parent != NULL_TAG);
    *action = keeps ? OM_deleted_ref_clear : OM_deleted_ref_delete_referencer;
  }
  // NULL_TAG in a root occurrence, which no component places.
  tag_t component = NULL_TAG;
  // NULL_TAG while the part is not loaded. ShownPart fills it in once the part is back, so call
  // that before reading the field of a placed occurrence.
  tag_t part = NULL_TAG;
  // NULL_TAG marks the root occurrence, and the loops that climb the tree end on it.
  tag_t parent = NULL_TAG;
  tag_t part_ref = NULL_TAG;  // the root part's part reference of the shown part
  static inline OM::AttributeId componentAttId, partAttId, parentAttId, partRefAttId;
  // The children as last made, while no component or part occurrence came or went since (a look-up
  // index, never a fact: a list with an occurrence whose part is not loaded is not kept, as the
  // part may come in without any component or occurrence changing).
  uint64_t children_components = 0;
  // Compared together with the component count: an occurrence deleted while its component stays
  // would otherwise leave a dead tag in `children`.
  uint64_t children_occurrences = 0;
  std::vector<tag_t> children;
  // The component shows the part through its light-weight representation only.
  bool light_weight = false;
};

// An entity of a part occurrence's part seen in the root's frame. Never filed.
class EntityOcc : public OM::TaggedObject {
 public:
  // Joins no registry. Entity occurrences are found through the references their prototype
  // receives, as FindEntityOcc and OCC_ask_occurrences_of do.
  EntityOcc(OM::ClassIdentifier class_id, void* argument) : OM::TaggedObject(class_id, argument) {}

  // The occurrence goes with what it shows; a SHED material deleted merely leaves it.
  void on_reference_deleted(OM::Object*, const OM::AttributeId& attribute, OM_deleted_ref_action_t* action) override {
    // An unbound attribute cannot be recognised as the material's, so it counts as the loss of the
    // prototype or the part occurrence and deletes this object.
    if (!attribute.IsBound() || attribute.askNumber() != shedMaterialAttId.askNumber()) {
      *action = OM_deleted_ref_delete_referencer;
    }
  }
  tag_t prototype = NULL_TAG;
  tag_t part_occ = NULL_TAG;
  // The SHED material the display shows on this occurrence in place of its prototype's.
  OM::Object* m_shedMaterial = nullptr;
  static inline OM::AttributeId prototypeAttId, partOccAttId, shedMaterialAttId;
};

// A named set of a part's entities. Filed with the part.
class RefSet : public OM::TaggedObject {
 public:
  RefSet(OM::ClassIdentifier class_id, void* argument) : OM::TaggedObject(class_id, argument) {
    LiveRefSets().Add(this);
  }
  ~RefSet() override { LiveRefSets().Remove(this); }
  RefSet(const RefSet&) = delete;
  RefSet& operator=(const RefSet&) = delete;
  // The index files the sets by owning part, so a move to another part has to make it stale.
  void fixup_after_transfer() override { LiveRefSets().Touch(); }
  // A deleted entity drops out of the set and the set stays, even when that leaves it empty.
  void on_reference_deleted(OM::Object*, const OM::AttributeId&, OM_deleted_ref_action_t* action) override {
    *action = OM_deleted_ref_remove_element;
  }
  char* name = nullptr;
  // OCC_add_to_reference_set replaces an occurrence by its prototype before storing it, and AddOne
  // refuses a tag that is in the list already, so a tag stands here once at most when added that
  // way.
  OM::TagVla members;
  static inline OM::AttributeId nameAttId, membersAttId;
};

namespace {

// Fills in what the classes here have in common; two callers replace the superclass afterwards.
// `count` is passed by hand and must equal the number of entries in `attributes`, so adding a
// descriptor means changing the number too.
OM::ClassRegistration Registration(const char* name, OM::ClassIdentifier* id, int count,
                                   const OM::AttributeDescriptor* attributes, OM::CreateCallback create,
                                   OM::SizeFunction size, unsigned flags) {
  OM::ClassRegistration r;
  r.name = name;
  r.class_id = id;
  r.class_number = 1000;
  r.flags = flags;
  r.attribute_count = count;
  r.attributes = attributes;
  r.superclass = "Kora::OM::TaggedObject";
  r.schema_module = "Kora::Assy";
  r.create = create;
  r.size = size;
  return r;
}

// The numbers 1 to 6 identify the attributes within the class. `child` is flagged transient while
// the name and file beside it are not, which is what lets a component outlast the tag of its part.
const OM::AttributeDescriptor kComponentAttributes[] = {
    {&ComponentClassId, &Component::nameAttId, "name", nullptr, nullptr, 1, OM_ATT_TEXT, OM_ELEMENTS_ONE, 0, 0,
     OM::AccessMember<&Component::name>},
    {&ComponentClassId, &Component::childNameAttId, "child_name", nullptr, nullptr, 2, OM_ATT_TEXT, OM_ELEMENTS_ONE, 0,
     0, OM::AccessMember<&Component::child_name>},
    {&ComponentClassId, &Component::childFileAttId, "child_file", nullptr, nullptr, 3, OM_ATT_TEXT, OM_ELEMENTS_ONE, 0,
     0, OM::AccessMember<&Component::child_file>},
    {&ComponentClassId, &Component::refSetAttId, "ref_set", nullptr, nullptr, 4, OM_ATT_TEXT, OM_ELEMENTS_ONE, 0, 0,
     OM::AccessMember<&Component::ref_set>},
    {&ComponentClassId, &Component::childAttId, "child", nullptr, nullptr, 5, OM_ATT_TAG, OM_ELEMENTS_ONE,
     OM_ATT_FLAG_TRANSIENT, 0, OM::AccessMember<&Component::child>},
    {&ComponentClassId, &Component::placementAttId, "placement", nullptr, nullptr, 6, OM_ATT_REAL, 16, 0, 0,
     OM::AccessMember<&Component::placement>},
};
const OM::AttributeDescriptor kPartOccAttributes[] = {
    {&PartOccClassId, &PartOcc::componentAttId, "component", nullptr, nullptr, 1, OM_ATT_TAG, OM_ELEMENTS_ONE, 0, 0,
     OM::AccessMember<&PartOcc::component>},
    {&PartOccClassId, &PartOcc::partAttId, "part", nullptr, nullptr, 2, OM_ATT_TAG, OM_ELEMENTS_ONE, 0, 0,
     OM::AccessMember<&PartOcc::part>},
    {&PartOccClassId, &PartOcc::parentAttId, "parent", nullptr, nullptr, 3, OM_ATT_TAG, OM_ELEMENTS_ONE, 0, 0,
     OM::AccessMember<&PartOcc::parent>},
    {&PartOccClassId, &PartOcc::partRefAttId, "part_ref", nullptr, nullptr, 4, OM_ATT_TAG, OM_ELEMENTS_ONE, 0, 0,
     OM::AccessMember<&PartOcc::part_ref>},
};
// The descriptor of m_shedMaterial takes the address of this pointer, so it has to be a named
// object that lasts as long as the descriptor table.
const char* const kShedMaterialClassName = "Kora::Display::SimpleHighEndDisplayMaterial";
const OM::AttributeDescriptor kEntityOccAttributes[] = {
    {&EntityOccClassId, &EntityOcc::prototypeAttId, "prototype", nullptr, nullptr, 1, OM_ATT_TAG, OM_ELEMENTS_ONE, 0, 0,
     OM::AccessMember<&EntityOcc::prototype>},
    {&EntityOccClassId, &EntityOcc::partOccAttId, "part_occ", nullptr, nullptr, 2, OM_ATT_TAG, OM_ELEMENTS_ONE, 0, 0,
     OM::AccessMember<&EntityOcc::part_occ>},
    {&EntityOccClassId, &EntityOcc::shedMaterialAttId, "m_shedMaterial", nullptr, &kShedMaterialClassName, 3,
     OM_ATT_REFERENCE, OM_ELEMENTS_ONE, 0, 0, OM::AccessMember<&EntityOcc::m_shedMaterial>},
};
const OM::AttributeDescriptor kRefSetAttributes[] = {
    {&RefSetClassId, &RefSet::nameAttId, "name", nullptr, nullptr, 1, OM_ATT_TEXT, OM_ELEMENTS_ONE, 0, 0,
     OM::AccessMember<&RefSet::name>},
    {&RefSetClassId, &RefSet::membersAttId, "members", nullptr, nullptr, 2, OM_ATT_TAG, OM_ELEMENTS_VARIABLE, 0, 0,
     OM::AccessMember<&RefSet::members>},
};

OM::ClassRegistrant g_component(Registration("Kora::ASSY_component", &ComponentClassId, 6, kComponentAttributes,
                                             OM::Object::CustomConstructObjectFunction<Component>,
                                             OM::Object::SizeOfObjectFunction<Component>, 0));
const OM::AttributeDescriptor kDesignOccurrenceInstanceAttributes[] = {
    {&Core::DesignOccurrenceInstanceClassId, &DesignOccurrenceInstance::kindAttId, "kind", nullptr, nullptr, 1,
     OM_ATT_INT, OM_ELEMENTS_ONE, 0, 0, OM::AccessMember<&DesignOccurrenceInstance::kind>},
};
// Lists just `kind` as its own attribute and names the component class as superclass, so that the
// component's attributes are inherited rather than described again.
OM::ClassRegistration DesignOccurrenceInstanceRegistration() {
  OM::ClassRegistration r = Registration("Kora::Assy::Core::DesignOccurrenceInstance",
                                         &Core::DesignOccurrenceInstanceClassId, 1, kDesignOccurrenceInstanceAttributes,
                                         OM::Object::CustomConstructObjectFunction<DesignOccurrenceInstance>,
                                         OM::Object::SizeOfObjectFunction<DesignOccurrenceInstance>, 0);
  r.superclass = "Kora::ASSY_component";
  return r;
}
OM::ClassRegistrant g_design_occurrence_instance(DesignOccurrenceInstanceRegistration());
// Flagged transient, as the tree can be made again from the components whenever it is asked for.
OM::ClassRegistrant g_part_occ(Registration("Kora::ASSY_part_occurrence", &PartOccClassId, 4, kPartOccAttributes,
                                            OM::Object::CustomConstructObjectFunction<PartOcc>,
                                            OM::Object::SizeOfObjectFunction<PartOcc>, OM_CLASS_FLAG_TRANSIENT));
OM::ClassRegistrant g_entity_occ(Registration("Kora::ASSY_entity_occurrence", &EntityOccClassId, 3,
                                              kEntityOccAttributes,
                                              OM::Object::CustomConstructObjectFunction<EntityOcc>,
                                              OM::Object::SizeOfObjectFunction<EntityOcc>, OM_CLASS_FLAG_TRANSIENT));
OM::ClassRegistrant g_ref_set(Registration("Kora::ASSY_reference_set", &RefSetClassId, 2, kRefSetAttributes,
                                           OM::Object::CustomConstructObjectFunction<RefSet>,
                                           OM::Object::SizeOfObjectFunction<RefSet>, 0));

const OM::AttributeDescriptor kPartRefAttributes[] = {
    {&OCC_part_referenceClassId, &OCC_part_reference::m_partNameAttId, "part_name", nullptr, nullptr, 1, OM_ATT_TEXT,
     OM_ELEMENTS_ONE, 0, 0, OM::AccessMember<&OCC_part_reference::m_partName>},
    {&OCC_part_referenceClassId, &OCC_part_reference::m_partFileAttId, "part_file", nullptr, nullptr, 2, OM_ATT_TEXT,
     OM_ELEMENTS_ONE, 0, 0, OM::AccessMember<&OCC_part_reference::m_partFile>},
};

// Derives from RM_entity, unlike the other classes registered here, which is why MakePartRef sets
// the object up through RM_init_entity_with_subtype.
OM::ClassRegistration PartRefRegistration() {
  OM::ClassRegistration r = Registration("Kora::OCC_part_reference", &OCC_part_referenceClassId, 2, kPartRefAttributes,
                                         OM::Object::CustomConstructObjectFunction<OCC_part_reference>,
                                         OM::Object::SizeOfObjectFunction<OCC_part_reference>, 0);
  r.superclass = "Kora::RM_entity";
  r.schema_module = "Kora::OCC";
  return r;
}
OM::ClassRegistrant g_part_ref(PartRefRegistration());
// The variable exists so that the mapping call runs during static initialisation; the attribute
// silences the warning about a variable nobody reads.
[[maybe_unused]] const int g_part_ref_mapped =
    RM_set_type_class_mapping(RM_part_attribute_type, OCC_part_reference_subtype, "Kora::OCC_part_reference");

// While this is null, ChildPart finds loaded parts and nothing else.
ASSY_part_loader_fn_t g_loader = nullptr;
// While this is null, OCC_add_to_reference_set adds the member alone even when elements were asked
// for.
OCC_elements_of_body_fn_t g_elements_of_body = nullptr;
// Starts with the single name MODEL and is replaced as a whole by ASSY_set_model_reference_sets.
std::vector<std::string>& ModelRefSets() {
  static std::vector<std::string> names{"MODEL"};
  return names;
}
// A hint rather than a fact: CONTEXT_ask_work_occ compares it with the work and display parts
// before using it, so nothing has to reset it when a part is closed.
tag_t g_work_occ = NULL_TAG;

// The assembly classes have no subclasses: the exact class decides, without a walk up the classes.
template <class T>
T* Typed(tag_t tag, OM::ClassIdentifier id) {
  // Null for a tag without an object, for a class id of 0 and for an object of another class. The
  // static_cast rests on the exact match of the class id.
  OM::Object* o = TAG_ask_pointer_of_tag(tag);
  return o != nullptr && id != 0 && o->askClassId() == id ? static_cast<T*>(o) : nullptr;
}

// Components are the one assembly class with a subclass: a design-occurrence instance is a
// component too.
template <>
Component* Typed<Component>(tag_t tag, OM::ClassIdentifier id) {
  OM::Object* o = TAG_ask_pointer_of_tag(tag);
  if (o == nullptr || id == 0) return nullptr;
  const OM::ClassIdentifier class_id = o->askClassId();
  // Another subclass of Component would have to be named here too, or AskComponent would refuse
  // its objects.
  return class_id == id || class_id == Core::DesignOccurrenceInstanceClassId ? static_cast<Component*>(o) : nullptr;
}

// The callers use the result without a null test, because ERROR_raise does not come back. Typed is
// the form to use where a wrong tag is an ordinary answer.
Component* AskComponent(tag_t tag) {
  auto* c = Typed<Component>(tag, ComponentClassId);
  if (c == nullptr) ERROR_raise(__FILE__, __LINE__, ASSY_ERR_NOT_COMPONENT, "Tag %u is not a component", tag);
  return c;
}

PartOcc* AskPartOcc(tag_t tag) {
  auto* p = Typed<PartOcc>(tag, PartOccClassId);
  if (p == nullptr) ERROR_raise(__FILE__, __LINE__, ASSY_ERR_NOT_OCCURRENCE, "Tag %u is not a part occurrence", tag);
  return p;
}

RefSet* AskRefSet(tag_t tag) {
  auto* r = Typed<RefSet>(tag, RefSetClassId);
  if (r == nullptr) ERROR_raise(__FILE__, __LINE__, ASSY_ERR_NOT_REF_SET, "Tag %u is not a reference set", tag);
  return r;
}

void CheckPart(tag_t part) {
  if (!PART_is_part(part)) ERROR_raise(__FILE__, __LINE__, PART_ERR_NOT_A_PART, "Tag %u is not a loaded part", part);
}

// The part occurrence of an entity or part occurrence (the part occurrence itself for one); a
// shadow occurrence is placed as the real occurrence it shows.
PartOcc* PartOccOf(tag_t occurrence) {
  if (auto* p = Typed<PartOcc>(occurrence, PartOccClassId)) return p;
  if (auto* e = Typed<EntityOcc>(occurrence, EntityOccClassId)) return AskPartOcc(e->part_occ);
  // The real occurrence may be an entity occurrence in its turn, so the tests start again from the
  // top with it.
  if (OCC_is_shadow_occurrence(occurrence)) return PartOccOf(OCC_ask_real_occurrence(occurrence));
  ERROR_raise(__FILE__, __LINE__, ASSY_ERR_NOT_OCCURRENCE, "Tag %u is not an occurrence", occurrence);
}

// Accepts a last row of 0 0 0 1 and three columns of length one at right angles to each other.
// Scaling by 2 gives a product of 4 where 1 is expected and is refused. A mirroring with -1, 1, 1
// on the diagonal passes, and OCC_is_occurrence_reflected reports it.
void CheckRigid(const double m[16]) {
  bool ok = m[12] == 0.0 && m[13] == 0.0 && m[14] == 0.0 && m[15] == 1.0;
  for (int i = 0; ok && i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      double dot = 0.0;
      // The product of columns i and j: 1 for a column with itself, 0 for two different ones.
      for (int k = 0; k < 3; ++k) dot += m[4 * k + i] * m[4 * k + j];
      if (std::fabs(dot - (i == j ? 1.0 : 0.0)) > 1e-9) ok = false;
    }
  }
  // A NaN makes the tolerance comparison above false and would pass it, and the products do not
  // look at the translation at all. This loop refuses both NaN and infinite values.
  for (int i = 0; i < 16; ++i) ok = ok && std::isfinite(m[i]);
  if (!ok) ERROR_raise(__FILE__, __LINE__, ASSY_ERR_BAD_PLACEMENT, "Component placement is not a rigid motion");
}

// Metres for one unit of the part; units other than inch count as millimetres. An offset of 100 in
// a millimetre part becomes 0.1.
double KernelFactor(tag_t part) { return PART_ask_units(part) == PART_UNITS_INCH ? 0.0254 : 0.001; }

// The product a times b, so a point goes through b first and then through a. The sum is built in a
// scratch array, which lets `r` be one of the inputs, as KernelPlacement does with Multiply(k, m,
// m).
void Multiply(const double a[16], const double b[16], double r[16]) {
  double out[16];
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      double s = 0.0;
      for (int k = 0; k < 4; ++k) s += a[4 * i + k] * b[4 * k + j];
      out[4 * i + j] = s;
    }
  }
  std::memcpy(r, out, sizeof out);
}

void Identity(double m[16]) {
  // The diagonal elements 0, 5, 10 and 15 are the multiples of 5.
  for (int i = 0; i < 16; ++i) m[i] = (i % 5 == 0) ? 1.0 : 0.0;
}

void ApplyPoint(const double m[16], const double p[3], double r[3]) {
  double out[3];
  // Column vectors: row i of the rotation times the point, plus the translation at the end of that
  // row. Writing through `out` allows `p` and `r` to be the same array.
  for (int i = 0; i < 3; ++i) out[i] = m[4 * i] * p[0] + m[4 * i + 1] * p[1] + m[4 * i + 2] * p[2] + m[4 * i + 3];
  std::memcpy(r, out, sizeof out);
}

// Leaves the translation out, since moving a part does not turn its directions.
void ApplyDirection(const double m[16], const double d[3], double r[3]) {
  double out[3];
  for (int i = 0; i < 3; ++i) out[i] = m[4 * i] * d[0] + m[4 * i + 1] * d[1] + m[4 * i + 2] * d[2];
  std::memcpy(r, out, sizeof out);
}

// Takes a box as three minima followed by three maxima and returns the axis-aligned box around the
// eight moved corners. Turning can make it larger: a square of side 1 turned by 45 degrees comes
// out about 1.414 wide.
void ApplyBox(const double m[16], const double box[6], double result[6]) {
  // Starts inside out, so that the first corner sets both ends of each range.
  double out[6] = {HUGE_VAL, HUGE_VAL, HUGE_VAL, -HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
  for (int corner = 0; corner < 8; ++corner) {
    // The bits of `corner` choose the maximum for x, y and z. Corner 5 has bits 1 and 4 set and
    // takes the maximum x, the minimum y and the maximum z.
    const double p[3] = {box[(corner & 1) ? 3 : 0], box[(corner & 2) ? 4 : 1], box[(corner & 4) ? 5 : 2]};
    double q[3];
    ApplyPoint(m, p, q);
    for (int i = 0; i < 3; ++i) {
      out[i] = std::min(out[i], q[i]);
      out[i + 3] = std::max(out[i + 3], q[i]);
    }
  }
  std::memcpy(result, out, sizeof out);
}

tag_t RootPartOf(PartOcc* p) {
  while (p->parent != NULL_TAG) p = AskPartOcc(p->parent);
  // Read without ShownPart: a root occurrence gets its part when it is made and is deleted when
  // that part goes.
  return p->part;
}

// ---- Look-up indexes -----------------------------------------------------------------------------
// Each is rebuilt from the live objects of its class when one came, went or moved since, so that it
// never holds a fact of its own.

// Objects of a class by owning part, in tag order.
template <class T>
struct ByPart {
  // The registry's generation at the last rebuild. Equal numbers mean that no object was added,
  // removed or moved since.
  uint64_t generation = 0;
  std::unordered_map<tag_t, std::vector<tag_t>> tags;
};

template <class T>
ByPart<T>& Rebuilt(ByPart<T>& index, Host::LiveObjects<T>& live) {
  if (index.generation != live.Generation()) {
    index.tags.clear();
    for (T* o : live.Objects()) {
      // An object without a tag cannot be handed out by tag, so it is passed over.
      if (o->askTag() != NULL_TAG) index.tags[OM_ask_owning_part(o)].push_back(o->askTag());
    }
    // Sorting makes the answers independent of the order in which the registry gives out its
    // objects.
    for (auto& [part, tags] : index.tags) std::sort(tags.begin(), tags.end());
    index.generation = live.Generation();
  }
  return index;
}

ByPart<Component>& ComponentIndex() {
  static ByPart<Component> index;
  return index;
}

ByPart<RefSet>& RefSetIndex() {
  static ByPart<RefSet> index;
  return index;
}

template <class T>
std::vector<tag_t> InPart(ByPart<T>& index, Host::LiveObjects<T>& live, tag_t part) {
  const ByPart<T>& current = Rebuilt(index, live);
  auto it = current.tags.find(part);
  // Returned by value, so a caller may make or delete objects while going through the list,
  // although that changes the index behind it.
  return it != current.tags.end() ? it->second : std::vector<tag_t>();
}

// Notes an object just made in `part` (its constructor and the move into the part each counted
// once): an index that was current before takes it without a rebuild.
template <class T>
void NoteMade(ByPart<T>& index, Host::LiveObjects<T>& live, uint64_t before, tag_t part, tag_t tag) {
  // With `before` at 7, the constructor makes it 8 and the Touch after the move makes it 9. If the
  // registry stands at 10, something else changed in between; the index is left stale and the next
  // look-up rebuilds it.
  if (index.generation != before || live.Generation() != before + 2) return;
  index.tags[part].push_back(tag);  // the newest tag: the list stays in order
  index.generation = live.Generation();
}

// Part references by assembly and part name, and by part name alone (tag order).
struct PartRefIndex {
  uint64_t generation = 0;
  // Gives one reference for a pair of assembly and part name, which is what SyncPartReferences
  // tests before it makes a new one.
  std::unordered_map<tag_t, std::unordered_map<std::string, tag_t>> by_owner;
  // Spans the assemblies: the references to one part name wherever they are filed.
  std::unordered_map<std::string, std::vector<tag_t>> by_name;
};

const PartRefIndex& PartRefs() {
  static PartRefIndex index;
  if (index.generation != LivePartRefs().Generation()) {
    index.by_owner.clear();
    index.by_name.clear();
    std::vector<OCC_part_reference*> refs(LivePartRefs().Objects().begin(), LivePartRefs().Objects().end());
    std::sort(refs.begin(), refs.end(), [](auto* a, auto* b) { return a->askTag() < b->askTag(); });
    for (OCC_part_reference* r : refs) {
      if (r->askTag() == NULL_TAG) continue;
      const std::string name = r->m_partName != nullptr ? r->m_partName : "";
      // emplace keeps the entry that is there, and `refs` is sorted, so of several references with
      // one name in an assembly the lowest tag is the one found.
      index.by_owner[OM_ask_owning_part(r)].emplace(name, r->askTag());
      index.by_name[name].push_back(r->askTag());
    }
    index.generation = LivePartRefs().Generation();
  }
  return index;
}

tag_t PartRefIn(tag_t assembly, const char* part_name) {
  const PartRefIndex& index = PartRefs();
  auto owner = index.by_owner.find(assembly);
  if (owner == index.by_owner.end()) return NULL_TAG;
  // A missing name is looked up as the empty string, the same key the index gives to a reference
  // without a name.
  auto it = owner->second.find(part_name != nullptr ? part_name : "");
  return it != owner->second.end() ? it->second : NULL_TAG;
}

// The loaded part of a name, remembered while it stays that part.
tag_t LoadedPartNamed(const char* name) {
  if (name == nullptr || name[0] == '\0') return NULL_TAG;
  static std::unordered_map<std::string, tag_t> seen;
  auto it = seen.find(name);
  // A closed part fails the first test and a renamed one the second. In both cases the remembered
  // tag is passed over and the search runs again.
  if (it != seen.end() && PART_is_part(it->second) && std::strcmp(PART_ask_name(it->second), name) == 0) {
    return it->second;
  }
  const tag_t part = PART_find_part(name);
  if (part != NULL_TAG) {
    seen[name] = part;
  } else if (it != seen.end()) {
    // Forgets a name whose part is gone, so that the map does not keep a dead tag.
    seen.erase(it);
  }
  return part;
}

// `part` is NULL_TAG for a component whose part is not loaded: the occurrence takes its part
// reference by the name the component remembers.
PartOcc* NewPartOcc(tag_t root_part, tag_t component, tag_t part, tag_t parent) {
  auto* p = static_cast<PartOcc*>(OM_create_object(PartOccClassId));
  // Belongs to the root part, not to the part it shows, so the trees of two roots over the same
  // part stay apart.
  OM_set_owning_part(p, root_part);
  OM_set_tag(p, PartOcc::componentAttId, component);
  OM_set_tag(p, PartOcc::partAttId, part);
  OM_set_tag(p, PartOcc::parentAttId, parent);
  // A root occurrence shows the root part itself, which has no part reference in its own assembly.
  if (parent != NULL_TAG) {
    OM_set_object_owner(p, OM_ask_object_of_tag(parent));
    const char* name = part != NULL_TAG ? PART_ask_name(part) : ASSY_ask_component_child_name(component);
    // When the reference does not exist yet the field stays empty, and MakePartRef sets it on the
    // occurrences already made.
    if (tag_t ref = PartRefIn(root_part, name); ref != NULL_TAG) OM_set_tag(p, PartOcc::partRefAttId, ref);
  }
  return p;
}

// Gives an occurrence that showed no part the part its component names, now loaded.
void TakeUpPart(PartOcc* p, tag_t part) {
  OM_set_tag(p, PartOcc::partAttId, part);
  // The reference may have been found when the occurrence was made, by the name its component
  // remembers, and then it stands.
  if (p->part_ref != NULL_TAG) return;
  if (tag_t ref = PartRefIn(OM_ask_owning_part(p), PART_ask_name(part)); ref != NULL_TAG) {
    OM_set_tag(p, PartOcc::partRefAttId, ref);
  }
}

}  // namespace

// The kernel-form placement of a part occurrence in its root part.
void KernelPlacement(PartOcc* p, double m[16]) {
  // This is the answer for a root occurrence, for which the loop does not run. Otherwise the loop
  // climbs to the root and multiplies the placement of each level from the left.
  Identity(m);
  for (bool first = true; p->parent != NULL_TAG; first = false) {
    Component* c = AskComponent(p->component);
    PartOcc* parent = AskPartOcc(p->parent);
    double k[16];
    // Scaled in a copy, so that the component keeps its placement in the parent's units.
    std::memcpy(k, c->placement, sizeof k);
    // A placement is given in the frame of the part it sits in, hence the parent's units. A part
    // at x = 100 in a millimetre sub-assembly, itself at x = 1 in an inch root without turning,
    // ends at 0.1 + 0.0254 = 0.1254.
    const double f = KernelFactor(parent->part);
    k[3] *= f;
    k[7] *= f;
    k[11] *= f;
    // The lowest placement times the identity is itself (placements are finite).
    if (first) {
      std::memcpy(m, k, sizeof k);
    } else {
      Multiply(k, m, m);
    }
    p = parent;
  }
}

}  // namespace Kora::Assy

using namespace Kora::Assy;

namespace {
// Brings the part references of the part and of every loaded assembly above it in step with their
// structures.
void SyncPartReferencesAbove(tag_t part);
}  // namespace

// ---- Components ---------------------------------------------------------------------------------

namespace {

tag_t CreateComponent(Kora::OM::ClassIdentifier class_id, tag_t parent_part, tag_t child_part, const char* name,
                      const double placement[16], const char* ref_set);

}  // namespace

tag_t ASSY_create_component(tag_t parent_part, tag_t child_part, const char* name, const double placement[16],
                            const char* ref_set) {
  return CreateComponent(ComponentClassId, parent_part, child_part, name, placement, ref_set);
}

tag_t ASSY_create_design_occurrence_instance(tag_t parent_part, tag_t child_part, const char* name,
                                             const double placement[16], const char* ref_set, int kind) {
  const tag_t tag = CreateComponent(Kora::Assy::Core::DesignOccurrenceInstanceClassId, parent_part, child_part, name,
                                    placement, ref_set);
  // Written once the shared code has returned, so the instance takes part in the reference update
  // above with kind 0.
  OM_set_int(TAG_ask_pointer_of_tag(tag), DesignOccurrenceInstance::kindAttId, kind);
  return tag;
}

bool ASSY_is_design_occurrence_instance(tag_t tag) {
  const Kora::OM::Object* o = TAG_ask_pointer_of_tag(tag);
  return o != nullptr && o->askClassId() == Kora::Assy::Core::DesignOccurrenceInstanceClassId;
}

// Answers -1 instead of raising when the tag is no design-occurrence instance.
int ASSY_ask_design_occurrence_kind(tag_t instance) {
  if (!ASSY_is_design_occurrence_instance(instance)) return -1;
  return static_cast<const DesignOccurrenceInstance*>(TAG_ask_pointer_of_tag(instance))->kind;
}

namespace {

// Makes both plain components and design-occurrence instances. The part, cycle and placement
// checks come before the object is made, so a refused call leaves no half-made component behind.
tag_t CreateComponent(Kora::OM::ClassIdentifier class_id, tag_t parent_part, tag_t child_part, const char* name,
                      const double placement[16], const char* ref_set) {
  CheckPart(parent_part);
  CheckPart(child_part);
  // The child must not contain the parent anywhere below it.
  std::vector<tag_t> pending{child_part};
  while (!pending.empty()) {
    tag_t part = pending.back();
    pending.pop_back();
    // The child is the first part taken from the list, so this also refuses a part as a component
    // of itself.
    if (part == parent_part) {
      ERROR_raise(__FILE__, __LINE__, ASSY_ERR_CYCLE, "Part %s cannot be a component of part %s",
                  PART_ask_name(child_part), PART_ask_name(parent_part));
    }
    for (tag_t c : ASSY_ask_components_of_part(part)) {
      // Asks with loading, because the parent might be found below a part that is not loaded yet.
      // A part that cannot be had ends this branch of the search.
      if (tag_t child = ASSY_ask_child_part_of_component(c); child != NULL_TAG) pending.push_back(child);
    }
  }
  double m[16];
  if (placement != nullptr) {
    std::memcpy(m, placement, sizeof m);
  } else {
    Identity(m);
  }
  CheckRigid(m);
  // Brings the index up to date before the object is made. NoteMade can extend a current index
  // only; with a stale one, the next look-up would have to rebuild it in full.
  const uint64_t before = Rebuilt(ComponentIndex(), LiveComponents()).generation;
  auto* c = static_cast<Component*>(OM_create_object(class_id));
  OM_set_owning_part(c, parent_part);
  LiveComponents().Touch();  // in its part only now
  NoteMade(ComponentIndex(), LiveComponents(), before, parent_part, c->GetTag());
  OM_set_text(c, Component::nameAttId, name ? name : "");
  OM_set_text(c, Component::childNameAttId, PART_ask_name(child_part));
  OM_set_text(c, Component::childFileAttId, PART_ask_filename_of_part(child_part));
  OM_set_text(c, Component::refSetAttId, ref_set ? ref_set : "");
  OM_set_tag(c, Component::childAttId, child_part);
  for (int i = 0; i < 16; ++i) OM_set_real_elem(c, Component::placementAttId, i, m[i]);
  const tag_t tag = c->GetTag();
  // Comes last, because the walk reads the child name and child tag that were written just above.
  SyncPartReferencesAbove(parent_part);
  return tag;
}

}  // namespace

// The occurrences that show the component go with it, through PartOcc::on_reference_deleted. The
// part reference of the child goes too if the structure is fully loaded and no other component
// below the assembly names that part.
void ASSY_delete_component(tag_t component) {
  // Asked before the deletion, as the owner cannot be read from the component afterwards.
  const tag_t parent = OM_ask_owning_part(AskComponent(component));
  OM_delete_object(AskComponent(component));
  if (PART_is_part(parent)) SyncPartReferencesAbove(parent);
}

bool ASSY_is_component(tag_t tag) { return Typed<Component>(tag, ComponentClassId) != nullptr; }

// In tag order, with a newly made component at the end. Raises for a tag that is not a loaded
// part.
std::vector<tag_t> ASSY_ask_components_of_part(tag_t part) {
  CheckPart(part);
  return InPart(ComponentIndex(), LiveComponents(), part);
}

tag_t ASSY_ask_parent_part_of_component(tag_t component) { return OM_ask_owning_part(AskComponent(component)); }

namespace {

// The child part of a component: the loaded one, found again by name after a reload, or (with
// `load`) the one the part loader brings in.
// The components whose part the loader was last asked for and could not give (a session fact).
std::unordered_set<tag_t>& FailedLoads() {
  // Holds component tags. An entry is taken out when a later call of the loader succeeds, but not
  // when the part comes in some other way, so readers check first whether the part is loaded.
  static std::unordered_set<tag_t> failed;
  return failed;
}

tag_t ChildPart(Component* c, bool load) {
  // Three sources in turn: the remembered tag if it is still a part, a loaded part of the
  // remembered name, and the loader if the caller allows it. A later source is tried when the
  // earlier ones gave nothing.
  if (c->child != NULL_TAG && PART_is_part(c->child)) return c->child;
  const char* name = c->child_name ? c->child_name : "";
  // A component without a child name is neither searched for nor loaded.
  tag_t part = name[0] ? PART_find_part(name) : NULL_TAG;
  if (part == NULL_TAG && load && g_loader != nullptr && name[0]) {
    part = g_loader(name, c->child_file ? c->child_file : "");
    // The loader is supplied from outside, so a tag that is not a part counts as a failure just
    // like NULL_TAG.
    if (part == NULL_TAG || !PART_is_part(part)) {
      FailedLoads().insert(TAG_ask_tag_of_pointer(c));
    } else {
      FailedLoads().erase(TAG_ask_tag_of_pointer(c));
    }
  }
  if (part != NULL_TAG && PART_is_part(part)) {
    // Remembered, so that the next call ends at the first test. A mere question may therefore
    // write to the component.
    OM_set_tag(c, Component::childAttId, part);
    return part;
  }
  return NULL_TAG;
}

// The occurrence's part, taken up once the part its component names is loaded again (NULL_TAG
// while it is not).
tag_t ShownPart(PartOcc* p) {
  // A root occurrence has no component that could name a part, so whatever it holds is the answer.
  if (p->part != NULL_TAG || p->component == NULL_TAG) return p->part;
  auto* c = Typed<Component>(p->component, ComponentClassId);
  // Does not load: the part is taken up if something else has brought it in.
  const tag_t part = c != nullptr ? ChildPart(c, false) : NULL_TAG;
  if (part != NULL_TAG) TakeUpPart(p, part);
  return part;
}

// The part occurrences one level below a part occurrence, made on demand: one for each component,
// also for a component whose part cannot be had (that occurrence shows no part). An occurrence
// whose own part is not loaded has none.
std::vector<tag_t> ChildrenOfPartOcc(tag_t part_occ, bool load) {
  PartOcc* p = AskPartOcc(part_occ);
  // Lists are kept only when complete, so a hit serves callers with and without `load` alike.
  if (p->children_components == LiveComponents().Generation() &&
      p->children_occurrences == LivePartOccs().Generation()) {
    return p->children;
  }
  std::vector<tag_t> out;
  // An occurrence whose part was closed gets it loaded through its component first; ShownPart then
  // takes the part up. With `load` off it simply has no children.
  if (p->part == NULL_TAG && p->component != NULL_TAG && load) ChildPart(AskComponent(p->component), true);
  const tag_t part = ShownPart(p);
  if (part == NULL_TAG) return out;
  bool complete = true;
  const tag_t root = RootPartOf(p);
  for (tag_t c : ASSY_ask_components_of_part(part)) {
    const tag_t child_part = ChildPart(AskComponent(c), load);
    complete = complete && child_part != NULL_TAG;
    tag_t found = NULL_TAG;
    // An occurrence made earlier is used again, so its tag and the entity occurrences under it
    // stay the same between calls.
    for (Kora::OM::Object* o : OM_ask_referencing_objects(OM_ask_object_of_tag(c))) {
      auto* q = dynamic_cast<PartOcc*>(o);
      // The parent has to match too. A sub-assembly placed twice in a root has two part
      // occurrences, and each of them has an occurrence of its own for the same component inside.
      if (q != nullptr && q->parent == part_occ) found = q->GetTag();
    }
    if (found != NULL_TAG) {
      PartOcc* q = AskPartOcc(found);
      // The child part was closed and is loaded again: the occurrence is kept and gets its part
      // back.
      if (q->part == NULL_TAG && child_part != NULL_TAG) {
        TakeUpPart(q, child_part);
      } else if (q->part != child_part && child_part != NULL_TAG) {
        OM_delete_object_of_tag(found);  // the child part was replaced since
        found = NULL_TAG;
      }
    }
    if (found == NULL_TAG) found = NewPartOcc(root, c, child_part, part_occ)->GetTag();
    out.push_back(found);
  }
  // Kept while nothing changes; a list with an occurrence showing no part is asked again.
  if (complete) {
    // Looked up afresh, as the part loader and the creation and deletion of occurrences have run
    // since the pointer was taken.
    p = AskPartOcc(part_occ);
    p->children = out;
    // Read after the loop, not before it: the occurrences made in the loop moved the generation
    // themselves, and an earlier number would make the list stale at once.
    p->children_components = LiveComponents().Generation();
    p->children_occurrences = LivePartOccs().Generation();
  }
  return out;
}

// ---- Part references ----------------------------------------------------------------------------

// The parts below a part, each once, in depth-first component order, with the names its components
// give; `complete` turns false when a component's part is not loaded (what lies below it is then
// unknown). Nothing is loaded.
void PartsBelow(tag_t part, std::vector<tag_t>* parts, std::set<std::string>* names, bool* complete) {
  std::vector<tag_t> pending{part};
  // Starts with the part itself, so it is not listed among the parts below it.
  std::unordered_set<tag_t> seen{part};
  while (!pending.empty()) {
    const tag_t at = pending.back();
    pending.pop_back();
    for (tag_t c : InPart(ComponentIndex(), LiveComponents(), at)) {
      Component* component = AskComponent(c);
      // Recorded before the part is looked for, so `names` includes parts that are not loaded.
      names->insert(component->child_name != nullptr ? component->child_name : "");
      const tag_t child = ChildPart(component, false);
      if (child == NULL_TAG) {
        *complete = false;
      } else if (seen.insert(child).second) {
        parts->push_back(child);
        pending.push_back(child);
      }
    }
  }
}

tag_t MakePartRef(tag_t assembly, tag_t part) {
  Kora::OM::Object* object = OM_create_object(Kora::OCC_part_referenceClassId);
  // Filed with the assembly, not with the part it refers to.
  const tag_t ref = RM_init_entity_with_subtype(object, assembly, Kora::OCC_part_reference_subtype);
  OM_set_text(object, Kora::OCC_part_reference::m_partNameAttId, PART_ask_name(part));
  OM_set_text(object, Kora::OCC_part_reference::m_partFileAttId, PART_ask_filename_of_part(part));
  // The index files references by name. Without this, a rebuild made before the name was written
  // would pass for current and PartRefIn would miss the new reference.
  LivePartRefs().Touch();  // its name is known only now
  // The occurrences of the part already made in the assembly's tree refer to it from now on.
  for (Kora::OM::Object* o : OM_ask_referencing_objects(OM_ask_object_of_tag(part))) {
    auto* q = Typed<PartOcc>(o->askTag(), PartOccClassId);
    // Takes the placed occurrences in this assembly's own tree. The part may also be shown under
    // other roots, which have references of their own, and its root occurrence carries none.
    if (q != nullptr && q->part == part && q->parent != NULL_TAG && OM_ask_owning_part(q) == assembly) {
      OM_set_tag(q, PartOcc::partRefAttId, ref);
    }
  }
  return ref;
}

// One reference for each distinct part below the assembly; with the whole structure known, the
// references of parts no longer in it go (with what they carry).
void SyncPartReferences(tag_t assembly) {
  // The two outputs serve different ends: `parts` says which references to make, and `names`,
  // which includes unloaded parts, says which ones to keep.
  std::vector<tag_t> parts;
  std::set<std::string> names;
  bool complete = true;
  PartsBelow(assembly, &parts, &names, &complete);
  for (tag_t part : parts) {
    if (PartRefIn(assembly, PART_ask_name(part)) == NULL_TAG) MakePartRef(assembly, part);
  }
  // Below an unloaded part there may be more parts. Their references would look unused here, so
  // nothing is deleted until the structure is known in full.
  if (!complete) return;
  for (tag_t ref : OCC_ask_part_refs_of_part(assembly)) {
    if (names.count(OCC_ask_part_name_of_part_ref(ref)) == 0) OM_delete_object_of_tag(ref);
  }
}

// The part and every loaded part that has it somewhere below, each once.
std::vector<tag_t> SelfAndAncestors(tag_t part) {
  std::vector<Component*> components(LiveComponents().Objects().begin(), LiveComponents().Objects().end());
  std::sort(components.begin(), components.end(), [](auto* a, auto* b) { return a->askTag() < b->askTag(); });
  std::vector<tag_t> out{part};
  std::unordered_set<tag_t> seen{part};
  // Goes level by level through a list that grows meanwhile, hence the index instead of an
  // iterator and the size asked anew on each pass.
  for (size_t i = 0; i < out.size(); ++i) {
    const char* name = PART_ask_name(out[i]);
    for (Component* c : components) {
      if (c->askTag() == NULL_TAG) continue;
      // The name is compared as well, because a component that has not looked for its child yet
      // holds no tag for it.
      const bool shows = c->child == out[i] || (c->child_name != nullptr && std::strcmp(c->child_name, name) == 0);
      if (!shows) continue;
      const tag_t owner = OM_ask_owning_part(c);
      if (PART_is_part(owner) && seen.insert(owner).second) out.push_back(owner);
    }
  }
  return out;
}

// A change in one part alters what lies below the assemblies above it. A bolt added to a wheel
// needs a reference in the wheel and another in the car that holds the wheel.
void SyncPartReferencesAbove(tag_t part) {
  for (tag_t assembly : SelfAndAncestors(part)) SyncPartReferences(assembly);
}

}  // namespace

Kora::OCC_part_reference::OCC_part_reference(OM::ClassIdentifier class_id, void* argument)
    : RM_entity(class_id, argument) {
  LivePartRefs().Add(this);
}

Kora::OCC_part_reference::~OCC_part_reference() { LivePartRefs().Remove(this); }

void Kora::OCC_part_reference::fixup_after_transfer() { LivePartRefs().Touch(); }

tag_t OCC_ask_part_ref_of_part_occ(tag_t part_occ) {
  auto* p = Typed<PartOcc>(part_occ, PartOccClassId);
  // Ends in NULL_TAG for a tag that is no part occurrence, for a root occurrence, and for a part
  // whose reference has not been made.
  if (p == nullptr || p->part_ref == NULL_TAG || !OCC_is_part_reference(p->part_ref)) return NULL_TAG;
  return p->part_ref;
}

// Matched by part name over the assemblies in the session, in tag order. A tag that is not a
// loaded part gives an empty list.
std::vector<tag_t> OCC_ask_part_refs_of_occ_part(tag_t occ_part) {
  if (!PART_is_part(occ_part)) return {};
  const PartRefIndex& index = PartRefs();
  auto it = index.by_name.find(PART_ask_name(occ_part));
  return it != index.by_name.end() ? it->second : std::vector<tag_t>();
}

std::vector<tag_t> OCC_ask_part_refs_of_part(tag_t assembly) {
  std::vector<tag_t> out;
  const PartRefIndex& index = PartRefs();
  auto it = index.by_owner.find(assembly);
  if (it == index.by_owner.end()) return out;
  for (const auto& [name, ref] : it->second) out.push_back(ref);
  // The map has no order of its own, so the tags are sorted to give the same list on each call.
  std::sort(out.begin(), out.end());
  return out;
}

bool OCC_is_part_reference(tag_t tag) {
  return Typed<Kora::OCC_part_reference>(tag, Kora::OCC_part_referenceClassId) != nullptr;
}

// Goes by the remembered name and does not load, so NULL_TAG can mean that the part is merely not
// open.
tag_t OCC_ask_part_of_part_ref(tag_t part_ref) {
  auto* r = Typed<Kora::OCC_part_reference>(part_ref, Kora::OCC_part_referenceClassId);
  return r != nullptr ? LoadedPartNamed(r->m_partName) : NULL_TAG;
}

// The text belongs to the reference: copy it if it has to outlast the reference or a change of its
// name. A tag of another kind gives an empty string.
const char* OCC_ask_part_name_of_part_ref(tag_t part_ref) {
  auto* r = Typed<Kora::OCC_part_reference>(part_ref, Kora::OCC_part_referenceClassId);
  return r != nullptr && r->m_partName != nullptr ? r->m_partName : "";
}

// The assemblies above are included because their last walk may have stopped at this part while it
// was not loaded.
void ASSY__sync_part_references_of_opened_part(tag_t part) {
  if (PART_is_part(part)) SyncPartReferencesAbove(part);
}

void ASSY__let_go_of_closing_part(tag_t part) {
  std::vector<tag_t> showing;
  for (PartOcc* p : LivePartOccs().Objects()) {
    // Tags are gathered first, because the deletions below change the registry this loop reads.
    // The root occurrence is left out; it is deleted when its part goes.
    if (p->askTag() != NULL_TAG && p->part == part && p->parent != NULL_TAG) showing.push_back(p->askTag());
  }
  for (tag_t tag : showing) {
    auto* p = Typed<PartOcc>(tag, PartOccClassId);
    // Deletions made for an earlier entry may have taken this occurrence with them.
    if (p == nullptr) continue;
    // What the occurrence showed of the part (its entities, the occurrences of the part's own
    // components) goes with the part.
    std::vector<tag_t> shown;
    for (Kora::OM::Object* o : OM_ask_referencing_objects(p)) {
      auto* child = Typed<PartOcc>(o->askTag(), PartOccClassId);
      auto* entity = Typed<EntityOcc>(o->askTag(), EntityOccClassId);
      if ((child != nullptr && child->parent == tag) || (entity != nullptr && entity->part_occ == tag)) {
        shown.push_back(o->askTag());
      }
    }
    for (tag_t t : shown) {
      // One deletion can take others along, for instance the entity occurrences that refer to a
      // deleted part occurrence.
      if (TAG_ask_pointer_of_tag(t) != nullptr) OM_delete_object_of_tag(t);
    }
    // Changing the part moves no generation, so the parent's kept list would still pass for
    // complete and the part would not be loaded again. The count is therefore reset by hand.
    OM_set_tag(p, PartOcc::partAttId, NULL_TAG);
    // The parent's children are the same occurrences, but one of them now shows no part.
    if (auto* parent = Typed<PartOcc>(p->parent, PartOccClassId)) parent->children_components = 0;
  }
}

bool ASSY__is_structure_object(const Kora::OM::Object* object) {
  tag_t prototype = NULL_TAG;
  return object != nullptr &&
         (object->askClassId() == ComponentClassId || ASSY__ask_occurrence_kind(object, &prototype) != 0);
}

// Returns 1 for a part occurrence, 2 for an entity occurrence and 0 for the rest, leaving
// `prototype` as it was for 0. It reports the part as recorded and does not take up one that was
// loaded again.
int ASSY__ask_occurrence_kind(const Kora::OM::Object* object, tag_t* prototype) {
  if (object == nullptr) return 0;
  const Kora::OM::ClassIdentifier id = object->askClassId();
  if (id == PartOccClassId && id != 0) {
    *prototype = static_cast<const PartOcc*>(object)->part;
    return 1;
  }
  if (id == EntityOccClassId && id != 0) {
    *prototype = static_cast<const EntityOcc*>(object)->prototype;
    return 2;
  }
  return 0;
}

bool ASSY__ask_prototype_of_occurrence(tag_t tag, tag_t* prototype) {
  // Asking is enough for a part occurrence to take up its part once the part is loaded again.
  if (auto* p = Typed<PartOcc>(tag, PartOccClassId)) {
    *prototype = ShownPart(p);
    // True although the prototype may be NULL_TAG: the tag is an occurrence even while its part is
    // not loaded.
    return true;
  }
  return ASSY__ask_occurrence_kind(TAG_ask_pointer_of_tag(tag), prototype) != 0;
}

// May load the part. NULL_TAG means that it is neither loaded nor to be had from the loader.
tag_t ASSY_ask_child_part_of_component(tag_t component) { return ChildPart(AskComponent(component), true); }

const char* ASSY_ask_component_name(tag_t component) {
  return OM_ask_text(AskComponent(component), Component::nameAttId);
}
void ASSY_set_component_name(tag_t component, const char* name) {
  OM_set_text(AskComponent(component), Component::nameAttId, name ? name : "");
}
const char* ASSY_ask_component_child_name(tag_t component) {
  return OM_ask_text(AskComponent(component), Component::childNameAttId);
}
const char* ASSY_ask_component_child_file(tag_t component) {
  const char* file = OM_ask_text(AskComponent(component), Component::childFileAttId);
  return file != nullptr ? file : "";
}

void ASSY_ask_component_placement(tag_t component, double placement[16]) {
  std::memcpy(placement, AskComponent(component)->placement, 16 * sizeof(double));
}

void ASSY_set_component_placement(tag_t component, const double placement[16]) {
  Component* c = AskComponent(component);
  // Checked before the first element is written, so a refused placement leaves the old one whole.
  // No list has to be dropped afterwards, as KernelPlacement reads the placement on each call.
  CheckRigid(placement);
  for (int i = 0; i < 16; ++i) OM_set_real_elem(c, Component::placementAttId, i, placement[i]);
}

const char* ASSY_ask_component_ref_set(tag_t component) {
  return OM_ask_text(AskComponent(component), Component::refSetAttId);
}

void ASSY_set_component_ref_set(tag_t component, const char* ref_set) {
  OM_set_text(AskComponent(component), Component::refSetAttId, ref_set ? ref_set : "");
}

// Hands back the loader it replaces, so that a caller can put it back later.
ASSY_part_loader_fn_t ASSY_register_part_loader(ASSY_part_loader_fn_t loader) {
  ASSY_part_loader_fn_t old = g_loader;
  g_loader = loader;
  return old;
}

ASSY_part_loader_fn_t ASSY_ask_part_loader() { return g_loader; }

std::vector<std::string> ASSY_ask_model_reference_sets() { return ModelRefSets(); }
void ASSY_set_model_reference_sets(const std::vector<std::string>& names) { ModelRefSets() = names; }

// ---- Part occurrences -------------------------------------------------------------------------

tag_t OCC_ask_root_part_occ(tag_t part) {
  CheckPart(part);
  // Remembered while it stays the root occurrence of the part.
  static std::unordered_map<tag_t, tag_t> roots;
  // The remembered tag is tested in full, since the occurrence may have been deleted or its tag
  // may now belong to something else.
  if (auto it = roots.find(part); it != roots.end()) {
    if (auto* p = Typed<PartOcc>(it->second, PartOccClassId);
        p != nullptr && p->parent == NULL_TAG && p->part == part) {
      return it->second;
    }
    roots.erase(it);
  }
  tag_t root = NULL_TAG;
  // The placed occurrences of the part refer to it as well, so the one without a parent has to be
  // picked out.
  for (Kora::OM::Object* o : OM_ask_referencing_objects(OM_ask_object_of_tag(part))) {
    auto* p = dynamic_cast<PartOcc*>(o);
    if (p != nullptr && p->parent == NULL_TAG && p->part == part) {
      root = p->GetTag();
      break;
    }
  }
  // Here the part is both the owner and the part shown, with neither component nor parent.
  if (root == NULL_TAG) root = NewPartOcc(part, NULL_TAG, part, NULL_TAG)->GetTag();
  roots[part] = root;
  return root;
}

bool OCC_is_part_occurrence(tag_t tag) { return Typed<PartOcc>(tag, PartOccClassId) != nullptr; }

bool OCC_is_entity_occurrence(tag_t tag) { return Typed<EntityOcc>(tag, EntityOccClassId) != nullptr; }

tag_t OCC_ask_shed_material_of_entity_occ(tag_t entity_occ) {
  const EntityOcc* e = Typed<EntityOcc>(entity_occ, EntityOccClassId);
  return e != nullptr && e->m_shedMaterial != nullptr ? e->m_shedMaterial->askTag() : NULL_TAG;
}

void OCC_set_shed_material_of_entity_occ(tag_t entity_occ, tag_t shed_material) {
  EntityOcc* e = Typed<EntityOcc>(entity_occ, EntityOccClassId);
  if (e == nullptr) {
    ERROR_raise(__FILE__, __LINE__, ASSY_ERR_NOT_OCCURRENCE, "Tag %u is no entity occurrence", entity_occ);
  }
  // NULL_TAG takes the material off again; the tag of a dead object does not.
  OM_set_pointer(e, EntityOcc::shedMaterialAttId,
                 shed_material != NULL_TAG ? OM_ask_object_of_tag(shed_material) : nullptr);
}

// Loads missing child parts on the way. ASSY_ask_next_level_distinct_children goes through the
// same list without loading.
std::vector<tag_t> OCC_ask_children_of_part_occ(tag_t part_occ) { return ChildrenOfPartOcc(part_occ, true); }

tag_t OCC_ask_part_of_part_occ(tag_t part_occ) { return ShownPart(AskPartOcc(part_occ)); }
tag_t OCC_ask_component_of_part_occ(tag_t part_occ) { return AskPartOcc(part_occ)->component; }
// Gives NULL_TAG for a tag that is no part occurrence, where OCC_ask_component_of_part_occ raises.
tag_t OCC_ask_instance_of_part_occ(tag_t part_occ) {
  return OCC_is_part_occurrence(part_occ) ? OCC_ask_component_of_part_occ(part_occ) : NULL_TAG;
}
tag_t OCC_ask_parent_part_occ(tag_t part_occ) { return AskPartOcc(part_occ)->parent; }
tag_t OCC_ask_root_part_of_part_occ(tag_t part_occ) { return RootPartOf(AskPartOcc(part_occ)); }

// ---- Sparse structure ---------------------------------------------------------------------------

tag_t ASSY_ask_root_occurrence(tag_t part) {
  // A part without components is no assembly and gets no root occurrence here, although
  // OCC_ask_root_part_occ would make one.
  if (!PART_is_part(part) || ASSY_ask_components_of_part(part).empty()) return NULL_TAG;
  return OCC_ask_root_part_occ(part);
}

std::vector<tag_t> ASSY_ask_next_level_distinct_children(tag_t part_occ) {
  std::vector<tag_t> out;
  std::vector<tag_t> parts;
  for (tag_t child : ChildrenOfPartOcc(part_occ, false)) {
    const tag_t part = ShownPart(AskPartOcc(child));
    // Keeps the first occurrence of a part and passes over children whose part is not loaded.
    // Three bolts and a nut give two tags: the first bolt's and the nut's.
    if (part == NULL_TAG || std::find(parts.begin(), parts.end(), part) != parts.end()) continue;
    parts.push_back(part);
    out.push_back(child);
  }
  return out;
}

tag_t ASSY_ask_part_of_occurrence(tag_t part_occ) {
  auto* p = Typed<PartOcc>(part_occ, PartOccClassId);
  return p != nullptr ? ShownPart(p) : NULL_TAG;
}

std::vector<tag_t> OCC_ask_part_occs_in_part(tag_t part, tag_t root_part) {
  std::vector<tag_t> out;
  if (part == NULL_TAG) return out;  // occurrences showing no part are not occurrences of a part
  std::vector<tag_t> pending{OCC_ask_root_part_occ(root_part)};
  while (!pending.empty()) {
    tag_t po = pending.back();
    pending.pop_back();
    if (ShownPart(AskPartOcc(po)) == part) out.push_back(po);
    // Walks with loading, so the first call on a large assembly can bring in the parts below the
    // root.
    std::vector<tag_t> children = OCC_ask_children_of_part_occ(po);
    // Pushed in reverse, so that the first child is taken off the stack first and the result
    // follows component order depth first.
    pending.insert(pending.end(), children.rbegin(), children.rend());
  }
  return out;
}

// ---- Entity occurrences -----------------------------------------------------------------------

namespace {

// The occurrence of the prototype in the part occurrence, made (owned by the part occurrence, in
// the root part) when missing and asked to.
tag_t FindEntityOcc(PartOcc* p, Kora::OM::Object* proto, bool create) {
  const tag_t part_occ = p->GetTag();
  const tag_t prototype = proto->askTag();
  for (Kora::OM::Object* o : OM_ask_referencing_objects(proto)) {
    auto* e = dynamic_cast<EntityOcc*>(o);
    // The same entity is shown in several part occurrences, so the part occurrence must match. The
    // prototype is compared too, because an entity occurrence also refers to its SHED material.
    if (e != nullptr && e->part_occ == part_occ && e->prototype == prototype) return e->GetTag();
  }
  if (!create) return NULL_TAG;
  auto* e = static_cast<EntityOcc*>(OM_create_object(EntityOccClassId));
  // Filed with the root part like the part occurrences, while the prototype stays in the part that
  // is shown.
  OM_set_owning_part(e, RootPartOf(p));
  OM_set_tag(e, EntityOcc::prototypeAttId, prototype);
  OM_set_tag(e, EntityOcc::partOccAttId, part_occ);
  OM_set_object_owner(e, p);
  return e->GetTag();
}

}  // namespace

tag_t OCC_find_occurrence(tag_t part_occ, tag_t prototype, bool create) {
  PartOcc* p = AskPartOcc(part_occ);
  const tag_t part = ShownPart(p);
  Kora::OM::Object* proto = TAG_ask_pointer_of_tag(prototype);
  // The prototype must lie in the part shown here, and the part itself is refused because a part
  // occurrence stands for it. The answer is then NULL_TAG, not an error.
  if (part == NULL_TAG || proto == nullptr || OM_ask_owning_part(proto) != part || prototype == part) return NULL_TAG;
  return FindEntityOcc(p, proto, create);
}

// Meant for a promotion, which lies in the root part instead of the part shown.
// OCC_find_occurrence would turn it away unless the two are the same part.
tag_t Kora::OCC::CreatePromotedOccurrence(tag_t part_occ, tag_t promotion) {
  PartOcc* p = AskPartOcc(part_occ);
  // Checked before the object is fetched, so the owner test below has an object to work on.
  if (!PROM_is_object_a_promotion(promotion)) {
    ERROR_raise(__FILE__, __LINE__, PROM_ERR_NOT_PROMOTION, "Object %u is no promotion", promotion);
  }
  Kora::OM::Object* proto = TAG_ask_pointer_of_tag(promotion);
  if (OM_ask_owning_part(proto) != RootPartOf(p)) {
    ERROR_raise(__FILE__, __LINE__, PROM_ERR_BAD_OBJECT, "Part occurrence %u is not in the part of promotion %u",
                part_occ, promotion);
  }
  return FindEntityOcc(p, proto, true);
}

tag_t OCC_ask_prototype_of_occ(tag_t occurrence) {
  if (auto* e = Typed<EntityOcc>(occurrence, EntityOccClassId)) return e->prototype;
  if (auto* p = Typed<PartOcc>(occurrence, PartOccClassId)) return ShownPart(p);
  // Shadow occurrences and the other occurrences the part structure records answer there.
  if (OCC_is_occurrence(occurrence)) return OCC_ask_prototype(occurrence);
  ERROR_raise(__FILE__, __LINE__, ASSY_ERR_NOT_OCCURRENCE, "Tag %u is not an occurrence", occurrence);
}

// One level up in both cases: an entity occurrence gives the part occurrence it lies in, a part
// occurrence gives its parent, and a root occurrence gives NULL_TAG.
tag_t OCC_ask_part_occurrence(tag_t occurrence) {
  if (auto* e = Typed<EntityOcc>(occurrence, EntityOccClassId)) return e->part_occ;
  if (auto* p = Typed<PartOcc>(occurrence, PartOccClassId)) return p->parent;
  ERROR_raise(__FILE__, __LINE__, ASSY_ERR_NOT_OCCURRENCE, "Tag %u is not an occurrence", occurrence);
}

std::vector<tag_t> OCC_ask_occurrences_of(tag_t prototype) {
  std::vector<tag_t> out;
  Kora::OM::Object* proto = TAG_ask_pointer_of_tag(prototype);
  if (proto == nullptr) return out;
  for (Kora::OM::Object* o : OM_ask_referencing_objects(proto)) {
    auto* e = dynamic_cast<EntityOcc*>(o);
    // An occurrence that refers to the object as its SHED material is no occurrence of it, hence
    // the comparison.
    if (e != nullptr && e->prototype == prototype) out.push_back(e->GetTag());
  }
  return out;
}

void OCC_delete_occurrences(tag_t prototype) {
  for (tag_t occ : OCC_ask_occurrences_of(prototype)) {
    // The list was taken beforehand, and one deletion may have removed a later entry.
    if (TAG_ask_pointer_of_tag(occ) != nullptr) OM_delete_object_of_tag(occ);
  }
}

void OCC_delete_occurrences2(tag_t prototype, tag_t occ_part) {
  for (tag_t occ : OCC_ask_occurrences_of(prototype)) {
    Kora::OM::Object* object = TAG_ask_pointer_of_tag(occ);
    // An occurrence is owned by its root part, so `occ_part` is the assembly at the top, not the
    // part of the prototype.
    if (object != nullptr && OM_ask_owning_part(object) == occ_part) OM_delete_object_of_tag(occ);
  }
}

// `out` needs room for `count` tags and keeps the order of `tags`. An entry is NULL_TAG where the
// tag is not an entity of the part shown.
void OCC_find_occurrences_of_solid_sub_bodies(tag_t part_occ, tag_t body, int count, const tag_t* tags, tag_t* out) {
  (void)body;
  for (int i = 0; i < count; ++i) out[i] = OCC_find_occurrence(part_occ, tags[i], true);
}

std::vector<tag_t> OCC_cycle_ents_in_part_occ(tag_t part_occ, int type) {
  PartOcc* p = AskPartOcc(part_occ);
  if (ShownPart(p) == NULL_TAG) return {};  // a part that is not loaded shows nothing
  tag_t ref_set = NULL_TAG;
  // A root occurrence has no component and so no reference set: it shows the whole part.
  if (p->component != NULL_TAG) {
    const std::string name = ASSY_ask_component_ref_set(p->component);
    if (!name.empty() && name != ASSY_ENTIRE_PART) {
      ref_set = OCC_find_ref_set_by_name(p->part, name.c_str());
      if (ref_set == NULL_TAG) return {};  // a reference set the part lacks shows nothing
    }
  }
  // Bodies an override of the assembly replaced or consumed are no longer the component's to show,
  // and neither are their faces and edges.
  const std::set<tag_t> overridden = PROM_ask_bodies_taken_out_by_overrides(part_occ);
  // Gathered first and turned into occurrences afterwards. Under a root occurrence the new objects
  // land in the very part this loop goes through.
  std::vector<tag_t> prototypes;
  for (Kora::OM::Object* o : OM_ask_objects_of_part(p->part)) {
    // The entity test also has to come before the cast to RM_entity below.
    if (!RM_is_entity(o->askTag()) || overridden.count(o->askTag()) != 0) continue;
    if (!overridden.empty() && overridden.count(static_cast<const Kora::RM_entity*>(o)->ask_body_of_element()) != 0) {
      continue;
    }
    // The part's attribute and part references carry the part's records: a component shows none.
    const int entity_type = RM_ask_entity_type(o->askTag());
    // A type of 0 or more asks for exactly that type, part attributes included. A negative type
    // asks for the entities of all types except part attributes.
    if (type >= 0 ? entity_type != type : entity_type == RM_part_attribute_type) continue;
    if (ref_set != NULL_TAG && !OCC_ref_set_member(ref_set, o->askTag())) continue;
    prototypes.push_back(o->askTag());
  }
  std::vector<tag_t> out;
  for (tag_t proto : prototypes) out.push_back(OCC_find_occurrence(part_occ, proto, true));
  return out;
}

int OCC_recreate_missing_lwos_for_breps(tag_t part) {
  int made = 0;
  // Covers the placed occurrences of the part; its root occurrence is not among them.
  for (tag_t part_occ : OCC_ask_part_occs_for_object(part)) {
    PartOcc* p = AskPartOcc(part_occ);
    if (ShownPart(p) != part) continue;
    for (Kora::OM::Object* o : OM_ask_objects_of_part(part)) {
      const tag_t tag = o->askTag();
      // Takes solids that have a kernel body; those without one are passed over.
      if (!RM_is_entity(tag) || RM_ask_entity_type(tag) != RM_solid_type || BREF_ask_kernel_tag_of_solid(tag) == 0) {
        continue;
      }
      // Looked for without making it, so that `made` counts just the ones that were missing.
      if (FindEntityOcc(p, o, false) != NULL_TAG) continue;
      FindEntityOcc(p, o, true);
      ++made;
    }
  }
  return made;
}

// Returns quietly for NULL_TAG and for tags that are no occurrences, and raises for an occurrence.
void OCC_reject_occurrence(tag_t tag) {
  if (tag != NULL_TAG && OCC_is_occurrence(tag)) {
    ERROR_raise(__FILE__, __LINE__, ASSY_ERR_OCCURRENCE_WRITE, "Attempt to write illegally to occurrence tag %x", tag);
  }
}

// ---- Transforms -------------------------------------------------------------------------------

void OCC_ask_qg_transform_of_occ(tag_t occurrence, double matrix[16]) {
  KernelPlacement(PartOccOf(occurrence), matrix);
}

void OCC_ask_qg_xform_of_part_occ(tag_t part_occ, double matrix[16]) { KernelPlacement(AskPartOcc(part_occ), matrix); }

void OCC_ask_transform_of_occurrence(tag_t occurrence, double matrix[16]) {
  PartOcc* p = PartOccOf(occurrence);
  KernelPlacement(p, matrix);
  // KernelPlacement works in metres, so the translation is divided back into the root's units:
  // 0.1254 in an inch root becomes about 4.94. The rotation has no unit and stays.
  const double f = KernelFactor(RootPartOf(p));
  matrix[3] /= f;
  matrix[7] /= f;
  matrix[11] /= f;
}

bool OCC_invert_transform(const double m[16], double result[16]) {
  // Gauss-Jordan on the 4x4 matrix.
  double a[4][8];
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      // The left half starts as the matrix and the right half as the identity. The row steps that
      // turn the left half into the identity turn the right half into the inverse.
      a[i][j] = m[4 * i + j];
      a[i][j + 4] = i == j ? 1.0 : 0.0;
    }
  }
  for (int col = 0; col < 4; ++col) {
    // The largest element left in the column is moved to the diagonal. This avoids dividing by
    // zero when the diagonal is 0 but a row below is not, as in a turn by 90 degrees.
    int pivot = col;
    for (int r = col + 1; r < 4; ++r) {
      if (std::fabs(a[r][col]) > std::fabs(a[pivot][col])) pivot = r;
    }
    // No usable pivot means that the matrix has no inverse. `result` has not been written at this
    // point.
    if (std::fabs(a[pivot][col]) < 1e-300) return false;
    for (int j = 0; j < 8; ++j) std::swap(a[col][j], a[pivot][j]);
    // Copied first, because the loop sets a[col][col] itself to 1 on the way.
    const double d = a[col][col];
    for (int j = 0; j < 8; ++j) a[col][j] /= d;
    for (int r = 0; r < 4; ++r) {
      if (r == col) continue;
      // Copied for the same reason: the loop turns a[r][col] into 0 before the later columns need
      // the factor.
      const double f = a[r][col];
      for (int j = 0; j < 8; ++j) a[r][j] -= f * a[col][j];
    }
  }
  for (int i = 0; i < 4; ++i) {
    // Written at the very end, so `m` and `result` may be the same array.
    for (int j = 0; j < 4; ++j) result[4 * i + j] = a[i][j + 4];
  }
  return true;
}

// A point goes through `second` and then through `first`.
void OCC_compose_transforms(const double first[16], const double second[16], double result[16]) {
  Multiply(first, second, result);
}

void OCC_convert_to_point_and_matrix(const double matrix[16], Kora::Math::Point3* point,
                                     Kora::Math::Matrix3* orientation) {
  *point = {matrix[3], matrix[7], matrix[11]};
  // p' = M p, so the image of the x axis is column 0; the orientation holds each axis as a row.
  for (int row = 0; row < 3; ++row) {
    // For a turn that sends x to y, column 0 of the matrix is 0 1 0, and this becomes row 0 of the
    // orientation.
    for (int column = 0; column < 3; ++column) orientation->m[3 * row + column] = matrix[4 * column + row];
  }
}

bool OCC_is_occurrence_reflected(tag_t occurrence) {
  double m[16];
  OCC_ask_qg_transform_of_occ(occurrence, m);
  // The determinant of the rotation part. Placements have perpendicular unit columns, so it is
  // close to 1 or -1 and the sign alone decides. Two mirrored levels cancel out.
  const double det =
      m[0] * (m[5] * m[10] - m[6] * m[9]) - m[1] * (m[4] * m[10] - m[6] * m[8]) + m[2] * (m[4] * m[9] - m[5] * m[8]);
  return det < 0.0;
}

// The matrix turns and moves but does not scale, so the point and the result are both in the units
// of the root part. The qg forms below expect metres instead.
void OCC_transform_point(tag_t occurrence, const double point[3], double result[3]) {
  double m[16];
  OCC_ask_transform_of_occurrence(occurrence, m);
  ApplyPoint(m, point, result);
}

void OCC_untransform_point(tag_t occurrence, const double point[3], double result[3]) {
  double m[16], inverse[16];
  OCC_ask_transform_of_occurrence(occurrence, m);
  OCC_invert_transform(m, inverse);
  ApplyPoint(inverse, point, result);
}

void OCC_transform_qg_point(tag_t occurrence, const double point[3], double result[3]) {
  double m[16];
  OCC_ask_qg_transform_of_occ(occurrence, m);
  ApplyPoint(m, point, result);
}

void OCC_untransform_qg_point(tag_t occurrence, const double point[3], double result[3]) {
  double m[16], inverse[16];
  OCC_ask_qg_transform_of_occ(occurrence, m);
  OCC_invert_transform(m, inverse);
  ApplyPoint(inverse, point, result);
}

// Goes to kernel units, through the transform and back. With a factor of 0.001 and a shift of 0.1,
// x = 5 becomes 0.005, then 0.105, and comes back as 105.
void OCC_transform_gemkor_point(const double point[3], tag_t occurrence, double model_to_kernel, double result[3]) {
  const double k[3] = {point[0] * model_to_kernel, point[1] * model_to_kernel, point[2] * model_to_kernel};
  double q[3];
  OCC_transform_qg_point(occurrence, k, q);
  for (int i = 0; i < 3; ++i) result[i] = q[i] / model_to_kernel;
}

void OCC_transform_direction(tag_t occurrence, const double direction[3], double result[3]) {
  double m[16];
  // The translation is not used for a direction, so the kernel form serves without converting
  // units.
  OCC_ask_qg_transform_of_occ(occurrence, m);
  ApplyDirection(m, direction, result);
}

void OCC_untransform_direction(tag_t occurrence, const double direction[3], double result[3]) {
  double m[16], inverse[16];
  OCC_ask_qg_transform_of_occ(occurrence, m);
  OCC_invert_transform(m, inverse);
  ApplyDirection(inverse, direction, result);
}

double OCC_transform_length(tag_t occurrence, double length) {
  // Called for its check alone: a tag that is no occurrence raises here.
  PartOccOf(occurrence);  // placements are rigid: lengths keep their value
  return length;
}

double OCC_untransform_length(tag_t occurrence, double length) { return OCC_transform_length(occurrence, length); }

void OCC_transform_homogen_pt(const double point[4], tag_t occurrence, double result[4]) {
  double m[16];
  OCC_ask_transform_of_occurrence(occurrence, m);
  double out[4];
  for (int i = 0; i < 3; ++i) {
    // The translation is weighted with the fourth coordinate, which makes the homogeneous form
    // come out right. (2, 0, 0, 2) stands for x = 1; with a shift of 10 it becomes 22 over 2,
    // which is x = 11. With a fourth coordinate of 0 nothing is shifted.
    out[i] = m[4 * i] * point[0] + m[4 * i + 1] * point[1] + m[4 * i + 2] * point[2] + m[4 * i + 3] * point[3];
  }
  out[3] = point[3];
  std::memcpy(result, out, sizeof out);
}

// Works in metres, whereas OCC_transform_body_box and OCC_transform_face_box work in the units of
// the root part.
void OCC_transform_para_box(tag_t occurrence, const double box[6], double result[6]) {
  double m[16];
  OCC_ask_qg_transform_of_occ(occurrence, m);
  ApplyBox(m, box, result);
}

void OCC_transform_body_box(tag_t occurrence, const double box[6], double result[6]) {
  double m[16];
  OCC_ask_transform_of_occurrence(occurrence, m);
  ApplyBox(m, box, result);
}

void OCC_transform_face_box(tag_t occurrence, const double box[6], double result[6]) {
  OCC_transform_body_box(occurrence, box, result);
}

// ---- Reference sets ---------------------------------------------------------------------------

tag_t OCC_create_ref_set(tag_t part, const char* name) {
  CheckPart(part);
  if (name == nullptr || name[0] == '\0') {
    ERROR_raise(__FILE__, __LINE__, ASSY_ERR_NOT_REF_SET, "A reference set needs a name");
  }
  // Names are unique within a part and are compared exactly, including upper and lower case.
  if (OCC_find_ref_set_by_name(part, name) != NULL_TAG) {
    ERROR_raise(__FILE__, __LINE__, ASSY_ERR_REF_SET_EXISTS, "Part %s has a reference set %s already",
                PART_ask_name(part), name);
  }
  // As in CreateComponent: the index must be current before the set is made for NoteMade to extend
  // it.
  const uint64_t before = Rebuilt(RefSetIndex(), LiveRefSets()).generation;
  auto* r = static_cast<RefSet*>(OM_create_object(RefSetClassId));
  OM_set_owning_part(r, part);
  LiveRefSets().Touch();
  NoteMade(RefSetIndex(), LiveRefSets(), before, part, r->GetTag());
  OM_set_text(r, RefSet::nameAttId, name);
  return r->GetTag();
}

tag_t OCC_find_ref_set_by_name(tag_t part, const char* name) {
  // A null name finds nothing, while a tag that is not a loaded part raises in the next call.
  if (name == nullptr) return NULL_TAG;
  for (tag_t r : OCC_ask_ref_sets_of_part(part)) {
    if (std::strcmp(OCC_ask_ref_set_name(r), name) == 0) return r;
  }
  return NULL_TAG;
}

std::vector<tag_t> OCC_ask_ref_sets_of_part(tag_t part) {
  CheckPart(part);
  return InPart(RefSetIndex(), LiveRefSets(), part);
}

const char* OCC_ask_ref_set_name(tag_t ref_set) { return OM_ask_text(AskRefSet(ref_set), RefSet::nameAttId); }

void OCC_rename_ref_set(tag_t ref_set, const char* name) {
  RefSet* r = AskRefSet(ref_set);
  if (name == nullptr || name[0] == '\0') {
    ERROR_raise(__FILE__, __LINE__, ASSY_ERR_NOT_REF_SET, "A reference set needs a name");
  }
  const tag_t named = OCC_find_ref_set_by_name(PART_ask_part_of_object(ref_set), name);
  // Finding the set itself is allowed, so renaming a set to the name it has is no error.
  if (named != NULL_TAG && named != ref_set) {
    ERROR_raise(__FILE__, __LINE__, ASSY_ERR_REF_SET_EXISTS, "A reference set %s exists already", name);
  }
  // Needs no Touch, as the index holds the sets by part and the names are read at each search.
  OM_set_text(r, RefSet::nameAttId, name);
}

namespace {
tag_t StoredMember(tag_t member) {
  return (member != NULL_TAG && OCC_is_occurrence(member)) ? OCC_ask_prototype(member) : member;
}
bool AddOne(RefSet* r, tag_t member) {
  // Tested before writing, so adding a member twice leaves the list as it is and answers false.
  if (member == NULL_TAG || OCC_ref_set_member(r->GetTag(), member)) return false;
  const int n = OM_ask_array_length(r, RefSet::membersAttId);
  // Written at index n, one past the last element, which appends the tag.
  OM_set_tags(r, RefSet::membersAttId, n, 1, &member);
  return true;
}
}  // namespace

bool OCC_add_to_reference_set(tag_t ref_set, tag_t member, bool with_elements) {
  RefSet* r = AskRefSet(ref_set);
  // Mapped to the prototype first, so the body handed to the elements function is the prototype
  // too.
  member = StoredMember(member);
  OM_ask_object_of_tag(member);  // a null or dead member raises
  bool added = AddOne(r, member);
  if (with_elements && g_elements_of_body != nullptr) {
    // The results for the elements are not reported: the answer tells whether the member itself
    // was new, even if elements were added.
    for (tag_t element : g_elements_of_body(member)) AddOne(r, element);
  }
  return added;
}

bool OCC_delete_from_ref_set(tag_t ref_set, tag_t member) {
  RefSet* r = AskRefSet(ref_set);
  member = StoredMember(member);
  std::vector<tag_t> tags = OM_ask_tags(r, RefSet::membersAttId);
  for (size_t i = 0; i < tags.size(); ++i) {
    if (tags[i] == member) {
      // One removal is enough, as AddOne keeps out duplicates. The elements of a body stay in the
      // set when the body is removed.
      OM_vremove_elems(r, RefSet::membersAttId, static_cast<int>(i), 1);
      return true;
    }
  }
  return false;
}

bool OCC_ref_set_member(tag_t ref_set, tag_t member) {
  std::vector<tag_t> tags = OM_ask_tags(AskRefSet(ref_set), RefSet::membersAttId);
  // An occurrence counts as a member when its prototype is one.
  return std::find(tags.begin(), tags.end(), StoredMember(member)) != tags.end();
}

std::vector<tag_t> OCC_ask_ref_set_members(tag_t ref_set) {
  return OM_ask_tags(AskRefSet(ref_set), RefSet::membersAttId);
}

std::vector<tag_t> OCC_ask_ref_sets_of_member(tag_t member) {
  std::vector<tag_t> out;
  Kora::OM::Object* o = TAG_ask_pointer_of_tag(StoredMember(member));
  if (o == nullptr) return out;
  // Uses the references the member receives instead of searching the lists of the sets.
  for (Kora::OM::Object* holder : OM_ask_referencing_objects(o)) {
    if (holder->IsOfClass(RefSetClassId)) out.push_back(holder->askTag());
  }
  return out;
}

// Components name their reference set by text, so they keep the name. An occurrence placed through
// such a component then shows no entities until the part has a set of that name again.
void OCC_delete_ref_set(tag_t ref_set) { OM_delete_object(AskRefSet(ref_set)); }

void OCC_register_elements_of_body_fn(OCC_elements_of_body_fn_t fn) { g_elements_of_body = fn; }

// ---- Work occurrence --------------------------------------------------------------------------

tag_t CONTEXT_ask_work_occ() {
  const tag_t work = CONTEXT_ask_work_part();
  const tag_t display = CONTEXT_ask_display_part();
  // When the work part is the displayed part itself, there is no placed occurrence to speak of.
  if (work == NULL_TAG || display == NULL_TAG || work == display) return NULL_TAG;
  // The remembered occurrence counts while it still shows the work part under the displayed part.
  // This matters when the part is placed several times and one placement was chosen.
  if (auto* p = Typed<PartOcc>(g_work_occ, PartOccClassId);
      p != nullptr && p->part == work && RootPartOf(p) == display) {
    return g_work_occ;
  }
  // Falls back on the first placement in depth-first order. The choice is not remembered, so it is
  // worked out again on the next call.
  std::vector<tag_t> occs = OCC_ask_part_occs_in_part(work, display);
  return occs.empty() ? NULL_TAG : occs.front();
}

void CONTEXT_set_work_occ(tag_t part_occ) {
  PartOcc* p = AskPartOcc(part_occ);
  // Besides the check, this fills in p->part if the part was loaded again, which the last line
  // relies on.
  if (ShownPart(p) == NULL_TAG) {
    ERROR_raise(__FILE__, __LINE__, PART_ERR_NOT_A_PART, "The part of occurrence %u is not loaded", part_occ);
  }
  // Choosing the same occurrence again is not noted as a change, but the work part is still set.
  if (g_work_occ != part_occ) HOST_note_change();
  g_work_occ = part_occ;
  CONTEXT_set_work_part_quiet(p->part);
}

// ---- Parts used in assemblies, light-weight occurrences --------------------------------------------

std::vector<tag_t> OCC_ask_part_occs_for_object(tag_t object) {
  std::vector<tag_t> out;
  // Accepts a part or an object that lies in one.
  const tag_t part = PART_is_part(object) ? object : PART_ask_part_of_object(object);
  if (part == NULL_TAG) return out;
  for (const PartOcc* p : LivePartOccs().Objects()) {
    // ShownPart may take up a part here, hence the const_cast. It makes and deletes no part
    // occurrence, so the registry being read stays unchanged.
    if (p->parent != NULL_TAG && ShownPart(const_cast<PartOcc*>(p)) == part) out.push_back(p->GetTag());
  }
  std::sort(out.begin(), out.end());
  return out;
}

void OCC_set_part_occ_light_weight(tag_t part_occ, bool light_weight) {
  AskPartOcc(part_occ)->light_weight = light_weight;
}

bool OCC_is_light_weight_occ(tag_t occurrence) {
  tag_t at = NULL_TAG;
  if (const auto* e = Typed<EntityOcc>(occurrence, EntityOccClassId)) {
    at = e->part_occ;
  } else if (Typed<PartOcc>(occurrence, PartOccClassId) != nullptr) {
    at = occurrence;
  }
  // Climbs from the occurrence to the root: one light-weight level makes everything below it
  // light-weight. The body sets `p` before the loop step reads its parent.
  for (const PartOcc* p = nullptr; at != NULL_TAG; at = p->parent) {
    p = Typed<PartOcc>(at, PartOccClassId);
    if (p == nullptr) return false;
    if (p->light_weight) return true;
  }
  return false;
}

// OCC_is_light_weight_occ answers false for a shadow occurrence, so the question is passed on to
// the real occurrence.
bool OCC_is_shadow_light_weight_occ(tag_t occurrence) {
  return OCC_is_shadow_occurrence(occurrence) && OCC_is_light_weight_occ(OCC_ask_real_occurrence(occurrence));
}

bool OCC_part_occ_load_failed(tag_t part_occ) {
  // A part that is loaded now did not fail, even if its component is still on the list of failed
  // loads.
  if (!OCC_is_part_occurrence(part_occ) || OCC_is_part_of_part_occ_loaded(part_occ)) return false;
  const tag_t component = OCC_ask_component_of_part_occ(part_occ);
  return component != NULL_TAG && FailedLoads().count(component) != 0;
}

// Null stands for a tag that is no part occurrence as well as for an unknown file, and an empty
// string is not returned.
const char* OCC_ask_part_occ_file_name(tag_t part_occ) {
  if (!OCC_is_part_occurrence(part_occ)) return nullptr;
  const tag_t part = OCC_ask_part_of_part_occ(part_occ);
  if (part != NULL_TAG) {
    const char* file = PART_ask_filename_of_part(part);
    return file != nullptr && *file != '\0' ? file : nullptr;
  }
  const tag_t component = OCC_ask_component_of_part_occ(part_occ);
  // While the part is not loaded, the file name the component remembers from its creation is the
  // answer.
  const char* file = component != NULL_TAG ? ASSY_ask_component_child_file(component) : "";
  return *file != '\0' ? file : nullptr;
}
