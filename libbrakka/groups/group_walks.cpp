// Nested groups and member walks: the general walk with its callback, subgroups, leaf members,
// holding groups up the nesting, top groups, the members and curves of a group and its first member.
#include <groups.h>
#include <kora/error.h>
#include <kora/feature_duals.h>
#include <kora/group_walks.h>
#include <kora/part.h>
#include <kora/sketches.h>
#include <kora/sm.h>

#include <algorithm>
#include <exception>

#include "groups/groups_internal.h"

using Kora::GROUP;
using Kora::Groups::GroupOf;
using Kora::Groups::PrototypeGroupOf;

namespace {

constexpr int kSketchType = MODL_SKETCH_ENTITY_TYPE;

// The order of the tests matters: a null tag or one with no object behind it stops here and is not
// handed to RM_is_entity.
bool IsEntity(tag_t tag) { return tag != NULL_TAG && TAG_ask_pointer_of_tag(tag) != nullptr && RM_is_entity(tag); }

// Gives 0 for a null tag, a tag whose object is gone or something that is not an entity, so
// callers can compare types without testing the tag first.
int TypeOf(tag_t tag) { return IsEntity(tag) ? RM_ask_entity_type(tag) : 0; }

bool IsGroupEntity(tag_t tag) { return TypeOf(tag) == GROUP_ENTITY_TYPE; }

// Linear search on each call keeps the order of first arrival, which a set would lose.
template <class T>
void AppendOnce(std::vector<T>& list, T value) {
  if (std::find(list.begin(), list.end(), value) == list.end()) list.push_back(value);
}

// The sketch's geometry handed to the walk's callback; true when the callback stopped the walk.
bool LoopOverSketch(tag_t sketch, GROUP_member_cb_t callback, void* data) {
  for (tag_t curve : ES_read_all_sketch_members(sketch)) {
    // The callback gets the address of a copy, so what it writes there does not reach the list
    // being walked. A curve that is not an entity is still handed over, with type and subtype 0.
    tag_t own = curve;
    int type = 0, subtype = 0;
    if (IsEntity(curve)) RM_ask_type_subtype_of_object(curve, &type, &subtype);
    if (callback(&own, type, subtype, data)) return true;
  }
  return false;
}

}  // namespace

namespace {

// `path` holds the groups being walked when no processed set is given: a group already on it is
// handed to the callback but not descended into again, so data holding a cycle cannot loop.
bool LoopOverGroup(tag_t group, bool nested, bool include_sleeping, GROUP_member_cb_t callback, void* data,
                   Kora::OM::Set* processed, std::vector<tag_t>& path) {
  if (group == NULL_TAG) return false;
  if (processed != nullptr) {
    // With a set, the members of a group are walked once in the whole walk. If A lists B and C and
    // both list D, the callback hears of D twice but of D's members once; without a set the path
    // lets D be walked under B and again under C.
    if (processed->Contains(group)) return false;
    processed->Insert(group);
  }
  const tag_t prototype = ES__find_prototype_of_occ(group);
  if (!IsGroupEntity(prototype)) return false;
  // Left on every return, a stop by the callback included.
  struct PathEntry {
    std::vector<tag_t>* path = nullptr;
    ~PathEntry() {
      if (path != nullptr) path->pop_back();
    }
  } entry;
  if (processed == nullptr) {
    if (std::find(path.begin(), path.end(), prototype) != path.end()) return false;
    path.push_back(prototype);
    entry.path = &path;
  }
  // The walk's own copy: callbacks may change the group.
  std::vector<tag_t> members = RM_ask_group_members(prototype);
  for (tag_t& member : members) {
    // A callback may write through the address it is given: the walk goes on with what was listed.
    const tag_t listed = member;
    if (listed == NULL_TAG) continue;
    // This test comes before the type is looked at, so a sleeping sketch or subgroup is left out
    // with everything in it.
    if (!include_sleeping && RM_ask_sleep_state(listed)) continue;
    int type = 0, subtype = 0;
    RM_ask_type_subtype_of_object(listed, &type, &subtype);
    if (type == kSketchType) {
      // The callback gets the geometry of a sketch in place of the sketch itself, even when the
      // walk is not nested.
      if (LoopOverSketch(listed, callback, data)) return true;
      continue;
    }
    GROUP* member_group = type == GROUP_ENTITY_TYPE ? GroupOf(listed) : nullptr;
    if (processed != nullptr && type == GROUP_ENTITY_TYPE) {
      if (member_group == nullptr) continue;
      // The member group carries the set while the callback runs and gives it up afterwards. A
      // stop by the callback returns before that, and GROUP::on_reference_deleted allows for the
      // set left behind.
      member_group->SetGroupProcessedSet(processed);
      if (callback(&member, type, subtype, data)) return true;
      member_group->SetGroupProcessedSet(nullptr);
    } else if (callback(&member, type, subtype, data)) {
      return true;
    }
    // A group reaches the callback before its own members do. The descent uses the listed tag,
    // whatever the callback wrote through its pointer.
    if (nested && type == GROUP_ENTITY_TYPE &&
        LoopOverGroup(listed, nested, include_sleeping, callback, data, processed, path)) {
      return true;
    }
  }
  return false;
}

}  // namespace

// Returns true only when the callback stopped the walk; a null tag, something that is not a group,
// or a group already in the given set gives false without a callback. BreakCycle relies on the
// shared set: it asks for a walk that is not nested, descends by itself and passes the same set
// each time.
bool ES_loop_over_group(tag_t group, bool nested, bool include_sleeping, GROUP_member_cb_t callback, void* data,
                        Kora::OM::Set* processed) {
  std::vector<tag_t> path;
  return LoopOverGroup(group, nested, include_sleeping, callback, data, processed, path);
}

namespace {

template <class Out>
struct SubgroupWalk {
  Out* out;
  // Returns false for every member, so the walk runs to its end. A set drops repeats by itself, a
  // vector needs AppendOnce because a group held in two places is reported twice.
  static bool Keep(tag_t* member, int type, int, void* data) {
    if (type == GROUP_ENTITY_TYPE) {
      auto* self = static_cast<SubgroupWalk*>(data);
      if constexpr (std::is_same_v<Out, std::set<tag_t>>) {
        self->out->insert(*member);
      } else {
        AppendOnce(*self->out, *member);
      }
    }
    return false;
  }
};

// Adds to what the caller already has in the output and does not clear it; GROUP_is_top_group
// gathers over many calls this way. Sleeping subgroups are included. The starting group appears in
// its own result when a cycle leads back to it.
template <class Out>
void FindSubgroups(tag_t group, bool nested, Out& out) {
  const tag_t prototype = ES__find_prototype_of_occ(group);
  Kora::OM::Set* processed = OM_create_tag_set();
  SubgroupWalk<Out> walk{&out};
  ES_loop_over_group(prototype, nested, true, SubgroupWalk<Out>::Keep, &walk, processed);
  OM_delete_object(processed);
}

// Leaf members depth first; `path` keeps data that holds a cycle from looping.
template <class Add>
void LeafMembers(tag_t group, Add add, std::vector<tag_t>& path) {
  const tag_t prototype = ES__find_prototype_of_occ(group);
  if (std::find(path.begin(), path.end(), prototype) != path.end()) return;
  path.push_back(prototype);
  for (tag_t member : RM_ask_group_members(prototype)) {
    if (IsGroupEntity(member)) {
      LeafMembers(member, add, path);
    } else {
      add(member);
    }
  }
  path.pop_back();
}

std::vector<tag_t> OwningGroups(tag_t object) {
  tag_t* groups = nullptr;
  const int count = GROUP_ask_all_owning_groups(object, &groups);
  // The array belongs to this function: it is copied here and then released with SM_free.
  std::vector<tag_t> out(groups, groups + count);
  SM_free(groups);
  return out;
}

// Owners come depth first and can repeat. For an object in B and C, both held by A, the list is B,
// A, C, A. If A and B hold each other, asking for A gives B, A: the path stops the climb only
// after A has been listed.
void NestedOwners(tag_t object, std::vector<tag_t>& owners, std::vector<tag_t>& path) {
  if (std::find(path.begin(), path.end(), object) != path.end()) return;
  path.push_back(object);
  for (tag_t g : OwningGroups(object)) {
    owners.push_back(g);
    NestedOwners(g, owners, path);
  }
  path.pop_back();
}

}  // namespace

void GROUP_find_all_subgroups(tag_t group, bool nested, std::set<tag_t>& subgroups) {
  FindSubgroups(group, nested, subgroups);
}

void GROUP_find_all_subgroups(tag_t group, bool nested, std::vector<tag_t>& subgroups) {
  FindSubgroups(group, nested, subgroups);
}

void GROUP_ask_all_nested_and_direct_members(tag_t group, std::set<tag_t>& members) {
  if (group == NULL_TAG) return;
  std::vector<tag_t> path;
  LeafMembers(
      group, [&](tag_t m) { members.insert(m); }, path);
}

void GROUP_ask_all_nested_and_direct_members(tag_t group, std::vector<tag_t>& members) {
  if (group == NULL_TAG) return;
  std::vector<tag_t> path;
  LeafMembers(
      group, [&](tag_t m) { members.push_back(m); }, path);
}

void GROUPAskNestedAndDirectMembersWithFilter(tag_t group, bool (*filter)(tag_t), std::set<tag_t>& members) {
  std::set<tag_t> all;
  GROUP_ask_all_nested_and_direct_members(group, all);
  for (tag_t m : all) {
    // A null filter lets every leaf through.
    if (filter == nullptr || filter(m)) members.insert(m);
  }
}

void GROUP_ask_nested_and_direct_owners(tag_t object, std::vector<tag_t>& owners) {
  std::vector<tag_t> path;
  NestedOwners(object, owners, path);
}

void GROUP_collect_all_owning_groups(tag_t object, std::set<Kora::OM::Object*>* owners) {
  if (owners == nullptr) return;
  for (tag_t g : OwningGroups(object)) {
    Kora::OM::Object* o = TAG_ask_pointer_of_tag(g);
    // The caller's set is also the guard against cycles: only a group that is new to it is climbed
    // further. A group put in beforehand therefore does not have its holders collected through it.
    if (o != nullptr && owners->insert(o).second) GROUP_collect_all_owning_groups(g, owners);
  }
}

void GROUP_ask_all_top_groups(tag_t part, std::vector<GROUP*>& groups) {
  groups.clear();
  std::vector<tag_t> all;
  GROUP_ask_all_groups(part, all);
  std::set<tag_t> held;
  // Direct subgroups are enough, because each group of the part has its turn as holder. Groups
  // that hold each other in a cycle are all held, so none of them is listed as top.
  for (tag_t g : all) GROUP_find_all_subgroups(g, false, held);
  for (tag_t g : all) {
    if (held.count(g) == 0) {
      if (GROUP* object = GroupOf(g)) groups.push_back(object);
    }
  }
}

bool GROUP_is_top_group(tag_t group) {
  if (group == NULL_TAG || TAG_ask_pointer_of_tag(group) == nullptr) return false;
  // An occurrence is top exactly when its prototype is, among the prototype part's groups.
  group = ES__find_prototype_of_occ(group);
  const tag_t part = PART_ask_part_of_object(group);
  if (part == NULL_TAG) return false;
  std::vector<tag_t> all;
  GROUP_ask_all_groups(part, all);
  std::set<tag_t> held;
  for (tag_t g : all) {
    // A group already in the set was reached by an earlier nested walk that went through its
    // subgroups too, so walking it again would add nothing.
    if (held.count(g) == 0) GROUP_find_all_subgroups(g, true, held);
  }
  return held.count(group) == 0;
}

tag_t GROUP_find_top_group_in_hiererchy(const std::vector<tag_t>& groups) {
  if (groups.empty()) return NULL_TAG;
  if (groups.size() == 1) return groups.front();
  // The first candidate that holds all the others wins. With A holding B and B holding C, the list
  // B, A, C gives A: B fails because A is not below it. Unrelated groups give a null tag.
  for (tag_t candidate : groups) {
    std::set<tag_t> nested;
    GROUP_find_all_subgroups(candidate, true, nested);
    const bool holds_all =
        std::all_of(groups.begin(), groups.end(), [&](tag_t g) { return g == candidate || nested.count(g) != 0; });
    if (holds_all) return candidate;
  }
  return NULL_TAG;
}

void GROUP_ask_members(tag_t group, bool nested, std::vector<tag_t>& members) {
  members.clear();
  if (!IsGroupEntity(ES__find_prototype_of_occ(group))) return;
  const GROUP* g = PrototypeGroupOf(group);
  if (g == nullptr) return;
  const int type = g->m_sketchGroupType;
  // Groups of these two sketch types list their sleeping members too; for other groups the walk
  // leaves them out.
  const bool include_sleeping =
      type == JA_GATEWAY_GROUP_BUILDER_sketch_type_Rigid || type == JA_GATEWAY_GROUP_BUILDER_sketch_type_Scalable;
  struct Collect {
    std::vector<tag_t>* out;
    static bool Add(tag_t* member, int, int, void* data) {
      AppendOnce(*static_cast<Collect*>(data)->out, *member);
      return false;
    }
  } collect{&members};
  // Subgroups are collected along with their members, and sketches as their geometry. No processed
  // set is passed, so the path guards against cycles, and AppendOnce drops what is met twice.
  ES_loop_over_group(ES__find_prototype_of_occ(group), nested, include_sleeping, Collect::Add, &collect, nullptr);
}

namespace {

// The filter is a bit mask: bit 2 admits types 3, 5, 6 and 9, bit 4 admits type 2, and 6 admits
// both. Type 2 with filter 2 fails, with filter 4 it passes. A mask with neither bit admits
// nothing.
bool QualifiesAsCurve(tag_t member, int filter) {
  const int type = TypeOf(member);
  return ((filter & 2) != 0 && (type == 3 || type == 5 || type == 6 || type == 9)) || ((filter & 4) != 0 && type == 2);
}

// Whether the object is reference geometry of a sketch.
bool IsSketchReference(tag_t object) {
  const tag_t sketch = SKET_ask_sketch_of_member(object);
  if (sketch == NULL_TAG) return false;
  const tag_t feature = SKETCH_ask_feature_of_sketch(sketch);
  const auto* parms =
      feature == NULL_TAG ? nullptr : dynamic_cast<const Kora::SKETCH_PARMS*>(FREC_ask_parms_of_frec(feature));
  return parms != nullptr && SKET_is_reference(parms, object);
}

// Adds to the caller's list without clearing it, and skips a curve already there. Sleep state is
// not looked at, unlike in the general walk.
void CollectCurves(tag_t group, bool include_reference, std::vector<tag_t>& curves, int filter,
                   std::vector<tag_t>& path) {
  if (std::find(path.begin(), path.end(), group) != path.end()) return;
  path.push_back(group);
  auto consider = [&](tag_t member) {
    if (QualifiesAsCurve(member, filter) && (include_reference || !IsSketchReference(member))) {
      AppendOnce(curves, member);
    }
  };
  for (tag_t member : RM_ask_group_members(group)) {
    if (!IsEntity(member)) continue;
    const int type = TypeOf(member);
    if (type == kSketchType) {
      for (tag_t geometry : ES_read_all_sketch_members(member)) consider(geometry);
    } else if (type == GROUP_ENTITY_TYPE) {
      CollectCurves(member, include_reference, curves, filter, path);
    } else {
      consider(member);
    }
  }
  path.pop_back();
}

tag_t FirstMember(tag_t group, bool descend, bool skip, std::vector<tag_t>& path) {
  if (std::find(path.begin(), path.end(), group) != path.end()) return NULL_TAG;
  path.push_back(group);
  for (tag_t member : RM_ask_group_members(group)) {
    if (!IsEntity(member)) continue;
    if (IsGroupEntity(member)) {
      if (!descend) continue;
      // An empty subgroup, or one already on the path, gives a null tag and the search goes on
      // with the next member. Groups themselves are never the answer.
      const tag_t first = FirstMember(member, descend, skip, path);
      if (first != NULL_TAG) return first;
      continue;
    }
    // The skip option is tested on leaves only: a sleeping subgroup is still searched.
    if (skip && (RM_ask_sleep_state(member) || RM_is_condemned(member))) continue;
    // A hit leaves the path as it is, because each caller up the nesting returns the member at
    // once and the path ends with the search.
    return member;
  }
  path.pop_back();
  return NULL_TAG;
}

}  // namespace

void GROUP_ask_nested_and_direct_curves(tag_t group, bool include_reference, std::vector<tag_t>& curves, int filter) {
  if (group == NULL_TAG) {
    ERROR_raise(__FILE__, __LINE__, GROUP_ERR_NULL_GROUP,
                "groupTag passed to GROUP_ask_nested_and_direct_curves() is NULL");
  }
  group = ES__find_prototype_of_occ(group);
  if (!IsGroupEntity(group)) {
    ERROR_raise(__FILE__, __LINE__, GROUP_ERR_NOT_A_GROUP,
                "groupTag = %d, passed to GROUP_ask_nested_and_direct_curves() is not a group", group);
  }
  try {
    std::vector<tag_t> path;
    CollectCurves(group, include_reference, curves, filter, path);
  } catch (const Kora::Error::Exception&) {
    // Kora's own errors pass through unchanged. Other standard exceptions, such as a failed
    // allocation while a list grows, reach the caller as a Severe error that carries this place.
    throw;
  } catch (const std::exception& e) {
    Kora::Error::Severe severe = Kora::Error::Severe::Convert(e);
    severe.AddSourcePlace(__FILE__, __LINE__);
    throw severe;
  }
}

tag_t GROUP_find_first_member(tag_t group, bool descend, bool skip) {
  group = ES__find_prototype_of_occ(group);
  if (!IsGroupEntity(group)) return NULL_TAG;
  std::vector<tag_t> path;
  return FirstMember(group, descend, skip, path);
}
