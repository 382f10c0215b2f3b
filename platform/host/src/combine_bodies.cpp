// The body-combining library's group queries, read from the record manager's group members.
#include <kora/bref.h>
#include <kora/combine_bodies.h>
#include <kora/groups.h>
#include <kora/library_callbacks.h>
#include <kora/rm.h>

#include <algorithm>
#include <set>
#include <typeinfo>

namespace {

constexpr int kSolidBodyType = 70;

bool IsSolidBody(tag_t tag) {
  return tag != NULL_TAG && RM_is_entity(tag) && RM_ask_entity_type(tag) == kSolidBodyType &&
         RM_ask_entity_subtype(tag) == 0;
}

void AppendOnce(std::vector<tag_t>& list, tag_t tag) {
  if (std::find(list.begin(), list.end(), tag) == list.end()) list.push_back(tag);
}

// Stored groups may nest in a cycle: each group is walked once.
void CollectBodies(tag_t group, bool nested, std::set<tag_t>& walked, std::vector<tag_t>& bodies) {
  if (!walked.insert(group).second) return;
  for (tag_t member : RM_ask_group_members(group)) {
    if (IsSolidBody(member)) {
      AppendOnce(bodies, member);
    } else if (nested && RM_is_group(member)) {
      CollectBodies(member, nested, walked, bodies);
    }
  }
}

class CombineBodies : public Kora::ModlUtils::ICombineBodiesCMODUtils {
 public:
  void AskBodiesOfGroups(const std::vector<tag_t>& groups, int include_nested, std::vector<tag_t>& bodies) override {
    std::set<tag_t> walked;
    for (tag_t group : groups) {
      if (RM_is_group(group)) CollectBodies(group, include_nested != 0, walked, bodies);
    }
  }
  void AskBodyReferences(const std::vector<tag_t>& groups, const std::vector<tag_t>& bodies,
                         std::vector<tag_t>& brefs) override {
    std::vector<tag_t> all;
    AskBodiesOfGroups(groups, 1, all);
    for (tag_t body : bodies) {
      if (IsSolidBody(body)) AppendOnce(all, body);
    }
    for (tag_t body : all) {
      if (const tag_t bref = BREF_ask_bref_of_eidbody(body); bref != NULL_TAG) AppendOnce(brefs, bref);
    }
  }
};

CombineBodies g_combine_bodies;
Kora::System::LibraryCallbackRegistrant g_registrant(typeid(Kora::ModlUtils::ICombineBodiesCMODUtils).name(),
                                                     &g_combine_bodies);

}  // namespace
