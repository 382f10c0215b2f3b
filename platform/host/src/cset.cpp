// Component sets: their class (entity type 204), members and the membership of part occurrences.
#include <kora/assy.h>
#include <kora/cset.h>
#include <kora/error.h>
#include <kora/occ.h>
#include <kora/om.h>
#include <kora/part.h>
#include <kora/part_state.h>
#include <kora/rm.h>

#include <algorithm>
#include <cstring>

#include "live_index.h"

namespace {

// Keeps named sets of components as objects of a part and tells whether a part occurrence falls in
// one. Each set enters itself in a shared list when constructed and leaves it when destroyed, and
// the lookup by name walks that list. Members are stored as component tags; occurrences are
// matched by asking for the component of each. Calls that take a set turn its tag into the object
// first and raise an error for a tag that is none, while the lookup by name answers NULL_TAG.
class ComponentSet;

// The component sets in memory, so that a set is found by name without a look over every object of
// its part (an establish of mass properties asks for one on every walk).
Kora::Host::LiveObjects<ComponentSet>& LiveSets() {
  static auto* live = new Kora::Host::LiveObjects<ComponentSet>();  // outlives the objects at exit
  return *live;
}

class ComponentSet : public Kora::RM_entity {
 public:
  ComponentSet(Kora::OM::ClassIdentifier class_id, void* argument) : Kora::RM_entity(class_id, argument) {
    // The set is listed before it has a name, tag or part, so whoever walks the list has to allow
    // for a null name and NULL_TAG, as CSET_ask_tag_of_name does.
    LiveSets().Add(this);
  }
  ~ComponentSet() override { LiveSets().Remove(this); }
  // The list holds addresses. A copy would never be entered, yet its destructor would ask to be
  // removed.
  ComponentSet(const ComponentSet&) = delete;
  ComponentSet& operator=(const ComponentSet&) = delete;
  // A deleted component leaves the set.
  void on_reference_deleted(Kora::OM::Object*, const Kora::OM::AttributeId&, OM_deleted_ref_action_t* action) override {
    *action = OM_deleted_ref_remove_element;
  }
  char* name = nullptr;
  Kora::OM::TagVla members;
  static inline Kora::OM::AttributeId nameAttId, membersAttId;
};
Kora::OM::ClassIdentifier ComponentSetClassId = 0;

const Kora::OM::AttributeDescriptor kAttributes[] = {
    {&ComponentSetClassId, &ComponentSet::nameAttId, "name", nullptr, nullptr, 1, OM_ATT_TEXT, OM_ELEMENTS_ONE, 0, 0,
     Kora::OM::AccessMember<&ComponentSet::name>},
    {&ComponentSetClassId, &ComponentSet::membersAttId, "members", nullptr, nullptr, 2, OM_ATT_TAG,
     OM_ELEMENTS_VARIABLE, 0, 0, Kora::OM::AccessMember<&ComponentSet::members>},
};

Kora::OM::ClassRegistration Registration() {
  Kora::OM::ClassRegistration r;
  r.name = "Kora::CSET_component_set";
  r.class_id = &ComponentSetClassId;
  r.class_number = 1000;
  r.attribute_count = 2;
  r.attributes = kAttributes;
  r.superclass = "Kora::RM_entity";
  r.schema_module = "Kora::CSET";
  r.create = Kora::OM::Object::CustomConstructObjectFunction<ComponentSet>;
  r.size = Kora::OM::Object::SizeOfObjectFunction<ComponentSet>;
  return r;
}
Kora::OM::ClassRegistrant g_registrant(Registration());
// Initialised after g_registrant because it stands below it in the same file, so the class is
// registered before its name is used here.
[[maybe_unused]] const int g_mapped = RM_set_type_class_mapping(CSET_ENTITY_TYPE, 0, "Kora::CSET_component_set");
// Shared by all sets.
int g_updates = 0;

ComponentSet* Set(tag_t set) {
  auto* s = Kora::OM::TagToTypedPointer<ComponentSet>(set, ComponentSetClassId);
  if (s == nullptr) ERROR_raise(__FILE__, __LINE__, CSET_ERR_BAD_SET, "Tag %u is not a component set", set);
  return s;
}

}  // namespace

tag_t CSET_create(tag_t part, const char* name) {
  if (!PART_is_part(part)) ERROR_raise(__FILE__, __LINE__, PART_ERR_NOT_A_PART, "Tag %u is not a loaded part", part);
  // A name has to be unique only within its part; the same name may be used in another part.
  if (name == nullptr || name[0] == '\0' || CSET_ask_tag_of_name(part, name) != NULL_TAG) {
    ERROR_raise(__FILE__, __LINE__, CSET_ERR_BAD_NAME, "\"%s\" cannot name a new component set of part %u",
                name ? name : "", part);
  }
  auto* s = static_cast<ComponentSet*>(OM_create_object(ComponentSetClassId));
  OM_set_text(s, ComponentSet::nameAttId, name);
  const tag_t tag = RM_init_entity_with_subtype(s, part, 0);
  PART_note_object_modified(tag);
  return tag;
}

tag_t CSET_ask_tag_of_name(tag_t part, const char* name) {
  if (!PART_is_part(part) || name == nullptr) return NULL_TAG;
  // The first of the part's sets of that name in the part's order of objects (tag order).
  tag_t found = NULL_TAG;
  for (ComponentSet* s : LiveSets().Objects()) {
    const tag_t tag = s->askTag();
    // The list need not be in tag order, so the lowest matching tag is kept. With matches 40, 12
    // and 30 found in that order, 12 replaces 40 and 30 is skipped.
    if (tag == NULL_TAG || (found != NULL_TAG && tag > found)) continue;
    if (s->name != nullptr && std::strcmp(s->name, name) == 0 && OM_ask_owning_part(s) == part) found = tag;
  }
  return found;
}

const char* CSET_ask_name(tag_t set) { return OM_ask_text(Set(set), ComponentSet::nameAttId); }

void CSET_add_member(tag_t set, tag_t component) {
  ComponentSet* s = Set(set);
  // Only components placed directly in the set's own part are accepted, not those further down in
  // a subassembly.
  if (!ASSY_is_component(component) || ASSY_ask_parent_part_of_component(component) != OM_ask_owning_part(s)) {
    ERROR_raise(__FILE__, __LINE__, CSET_ERR_BAD_MEMBER, "Tag %u is not a component of the set's part", component);
  }
  const std::vector<tag_t> members = OM_ask_tags(s, ComponentSet::membersAttId);
  // Adding a member again changes nothing and does not mark the part modified.
  if (std::find(members.begin(), members.end(), component) != members.end()) return;
  OM_set_tags(s, ComponentSet::membersAttId, static_cast<int>(members.size()), 1, &component);
  PART_note_object_modified(set);
}

void CSET_remove_member(tag_t set, tag_t component) {
  ComponentSet* s = Set(set);
  const std::vector<tag_t> members = OM_ask_tags(s, ComponentSet::membersAttId);
  auto it = std::find(members.begin(), members.end(), component);
  // The component itself is not checked, and removing one that is no member does nothing.
  if (it == members.end()) return;
  OM_vremove_elems(s, ComponentSet::membersAttId, static_cast<int>(it - members.begin()), 1);
  PART_note_object_modified(set);
}

std::vector<tag_t> CSET_ask_members(tag_t set) { return OM_ask_tags(Set(set), ComponentSet::membersAttId); }

// Gives the occurrences directly under the part's root, grouped in the order of the members. A
// component with two such occurrences contributes both.
std::vector<tag_t> CSET_flatten(tag_t set) {
  std::vector<tag_t> out;
  const std::vector<tag_t> members = CSET_ask_members(set);
  const tag_t root = OCC_ask_root_part_occ(PART_ask_part_of_object(set));
  for (tag_t component : members) {
    for (tag_t child : OCC_ask_children_of_part_occ(root)) {
      if (OCC_ask_component_of_part_occ(child) == component) out.push_back(child);
    }
  }
  return out;
}

bool CSET_is_member_of_set(tag_t set, tag_t part_occ) {
  const std::vector<tag_t> members = CSET_ask_members(set);
  // Climbs from the occurrence towards the root, so anything below a member counts too: a bolt
  // inside a member subassembly is in the set although only the subassembly is listed.
  for (tag_t p = part_occ; p != NULL_TAG && OCC_is_part_occurrence(p); p = OCC_ask_parent_part_occ(p)) {
    const tag_t component = OCC_ask_component_of_part_occ(p);
    if (component != NULL_TAG && std::find(members.begin(), members.end(), component) != members.end()) return true;
  }
  return false;
}

int CSET_update_cset(tag_t set) {
  ComponentSet* s = Set(set);
  const tag_t part = OM_ask_owning_part(s);
  std::vector<tag_t> members = OM_ask_tags(s, ComponentSet::membersAttId);
  // Runs from the back so that a removal does not shift the indexes still to come. With places 1
  // and 3 to drop, 3 goes first and 1 still points at the right member.
  for (size_t i = members.size(); i-- > 0;) {
    const tag_t c = members[i];
    if (!ASSY_is_component(c) || ASSY_ask_parent_part_of_component(c) != part) {
      OM_vremove_elems(s, ComponentSet::membersAttId, static_cast<int>(i), 1);
    }
  }
  // The result is the running number of updates over all sets, not the number of members removed.
  return ++g_updates;
}
