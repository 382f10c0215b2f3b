// Kernel groups of the stand-in: list records of class group in the part's partition, so that
// marks roll them back with the part; members are entity tags, filtered for liveness on every ask.
#include <gemkor/qw_group.h>

#include <algorithm>
#include <unordered_map>

#include "kernel_internal.h"

using namespace gemkor;

namespace {

// Keeps groups as list records that hold the part's tag in body, the class of the members in owner
// and the member tags in ints. Creating a group or adding to it runs the whole array through
// check_members before append_members stores a tag, so one bad tag leaves the stored members as
// they were. Stored tags stay when an entity dies or moves to another part; reading and copying
// skip them through member_alive. A part's groups are found by scanning its partition's members
// and comparing the body field.
Record& need_group(int tag) {
  Record& r = need(tag);
  if (r.kind != Kind::list || r.cls != QW_CLASS_group) fail(QW_ERROR_wrong_class, tag);
  return r;
}

bool is_topology_class(int cls) {
  for (int k = 0; k < kTopolKinds; ++k) {
    if (class_of_topol(static_cast<TopolKind>(k)) == cls) return true;
  }
  return false;
}

bool is_group_record(const Record& r) { return r.kind == Kind::list && r.cls == QW_CLASS_group; }

// A member still counts while it is alive and still belongs to the group's part.
bool member_alive(const Record& group, int tag) {
  // A dead tag is an expected case here, so find is used and tested for null: the tag drops out of
  // the answer and the call goes on.
  const Record* r = find(tag);
  return r != nullptr && topol_of_kind(r->kind) >= 0 && r->body == group.body;
}

// A null array is accepted only with a count of zero, which is how an empty group can be made.
void check_members(int part, int group_class, int n, const int* entities) {
  if (n < 0 || (n > 0 && entities == nullptr)) fail(QW_ERROR_bad_value);
  for (int i = 0; i < n; ++i) {
    const Record& r = need(entities[i]);
    if (topol_of_kind(r.kind) < 0 || r.cls != group_class) fail(QW_ERROR_wrong_class, entities[i]);
    if (r.body != part) fail(QW_ERROR_bad_value, entities[i]);
  }
}

void append_members(Record& group, int n, const int* entities) {
  for (int i = 0; i < n; ++i) {
    // Order of arrival is kept and repeats are dropped, also repeats within one call: {11, 12}
    // with {12, 13, 13} added becomes {11, 12, 13}.
    if (std::find(group.ints.begin(), group.ints.end(), entities[i]) == group.ints.end()) {
      group.ints.push_back(entities[i]);
    }
  }
}

}  // namespace

namespace gemkor {

// The group tags are gathered before the first copy is added, so the partition's member list is
// not walked while records are being made. A group none of whose members has an image is still
// copied, as an empty group.
void copy_groups(int from, int to, const std::unordered_map<int, int>& images) {
  const Record& source = need_body(from);
  std::vector<int> groups;
  if (Record* p = find(source.partition); p && p->partition_data) {
    for (int t : p->partition_data->members) {
      const Record* r = find(t);
      if (r && is_group_record(*r) && r->body == from) groups.push_back(t);
    }
  }
  // In creation order, so that the copy lists its groups in the order of the original's.
  std::sort(groups.begin(), groups.end());
  const int partition = need_body(to).partition;
  for (int g : groups) {
    // Fields that are not reset below carry over, among them the member class in owner and the
    // identifier.
    Record copy = need(g);
    copy.partition = partition;
    copy.body = to;
    copy.attribs.clear();
    copy.ints.clear();
    for (int member : need(g).ints) {
      if (!member_alive(need(g), member)) continue;
      // A member without an entry in images is left out: members {11, 12} with images {11 to 40}
      // give a copy holding {40}.
      if (auto image = images.find(member); image != images.end()) copy.ints.push_back(image->second);
    }
    add_record(new_tag(), std::move(copy));
  }
  touch(partition);
}

}  // namespace gemkor

QW_ERROR_code_t QW_GROUP_create_from_entities(int part, int n_entities, const int* entities, int group_class,
                                              int* group) {
  return call("QW_GROUP_create_from_entities", "CRGRPE", [&] {
    if (group == nullptr) fail(QW_ERROR_bad_value);
    *group = 0;
    Record& body = need_body(part);
    if (!is_topology_class(group_class)) fail(QW_ERROR_bad_value);
    // Comes before the counter is raised, so a refused member uses up no identifier.
    check_members(part, group_class, n_entities, entities);
    // Identifiers of groups come from the part's own counter, like those of its topology.
    int next = body.next_identifier;
    // The counter may lag behind the topology, so the highest identifier in use is looked for as
    // well. With a counter of 5, a highest topology identifier of 8 and a body identifier of 3,
    // the group gets 9 and the counter moves to 10.
    for (int k = 0; k < kTopolKinds; ++k) {
      for (int t : body.body_data->tags[k]) next = std::max(next, need(t).identifier + 1);
    }
    next = std::max(next, body.identifier + 1);
    body.next_identifier = next + 1;
    const int partition = body.partition;
    Record r;
    r.kind = Kind::list;
    r.cls = QW_CLASS_group;
    r.partition = partition;
    r.body = part;
    // Here owner is a class and not a tag; QW_GROUP_ask_class returns it and QW_GROUP_add_entities
    // checks new members against it.
    r.owner = group_class;
    r.identifier = next;
    append_members(r, n_entities, entities);
    const int tag = new_tag();
    add_record(tag, std::move(r));
    touch(partition);
    *group = tag;
  });
}

QW_ERROR_code_t QW_GROUP_ask_entities(int group, int* n_entities, int** entities) {
  return call(
      "QW_GROUP_ask_entities", "ENGRPE",
      [&] {
        const Record& g = need_group(group);
        std::vector<int> live;
        for (int t : g.ints) {
          if (member_alive(g, t)) live.push_back(t);
        }
        answer_tags(live, n_entities, entities);
      },
      kNeedsSession | kNoJournal);
}

QW_ERROR_code_t QW_GROUP_ask_class(int group, int* group_class) {
  return call(
      "QW_GROUP_ask_class", "ENGRPC",
      [&] {
        if (group_class == nullptr) fail(QW_ERROR_bad_value);
        *group_class = need_group(group).owner;
      },
      kNeedsSession | kNoJournal);
}

QW_ERROR_code_t QW_GROUP_ask_part(int group, int* part) {
  return call(
      "QW_GROUP_ask_part", "ENGRPP",
      [&] {
        if (part == nullptr) fail(QW_ERROR_bad_value);
        *part = need_group(group).body;
      },
      kNeedsSession | kNoJournal);
}

QW_ERROR_code_t QW_GROUP_ask_identifier(int group, int* identifier) {
  return call(
      "QW_GROUP_ask_identifier", "IDGRPI",
      [&] {
        if (identifier == nullptr) fail(QW_ERROR_bad_value);
        *identifier = need_group(group).identifier;
      },
      kNeedsSession | kNoJournal);
}

QW_ERROR_code_t QW_GROUP_add_entities(int group, int n_entities, const int* entities) {
  return call("QW_GROUP_add_entities", "ADGRPE", [&] {
    Record& g = need_group(group);
    check_members(g.body, g.owner, n_entities, entities);
    append_members(g, n_entities, entities);
    board_record(kBoardChange, QW_CLASS_group, group, g.body);
    touch(g.partition);
  });
}

// The tags are not looked up, so a member that has died can be removed too, and a tag the group
// does not hold is passed over. The change is recorded in either case.
QW_ERROR_code_t QW_GROUP_remove_entities(int group, int n_entities, const int* entities) {
  return call("QW_GROUP_remove_entities", "RMGRPE", [&] {
    if (n_entities < 0 || (n_entities > 0 && entities == nullptr)) fail(QW_ERROR_bad_value);
    Record& g = need_group(group);
    for (int i = 0; i < n_entities; ++i)
      g.ints.erase(std::remove(g.ints.begin(), g.ints.end(), entities[i]), g.ints.end());
    board_record(kBoardChange, QW_CLASS_group, group, g.body);
    touch(g.partition);
  });
}

QW_ERROR_code_t QW_PART_ask_groups(int part, int* n_groups, int** groups) {
  return call(
      "QW_PART_ask_groups", "ENPRTG",
      [&] {
        const Record& body = need_body(part);
        std::vector<int> found;
        if (Record* p = find(body.partition); p && p->partition_data) {
          for (int t : p->partition_data->members) {
            const Record* r = find(t);
            if (r && is_group_record(*r) && r->body == part) found.push_back(t);
          }
        }
        // Tags grow with creation, so sorting gives creation order.
        std::sort(found.begin(), found.end());
        answer_tags(found, n_groups, groups);
      },
      kNeedsSession | kNoJournal);
}
