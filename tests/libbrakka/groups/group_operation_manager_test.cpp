// Objects that share their groups: companions found through the functions registered per class,
// closed over companions of companions, and added to or removed from groups together.
#include <map>

#include "groups_fixture.h"

namespace records_test {
namespace {

using Kora::Vuvorov::GroupOperationManager;

// Companions by object, served by one function registered for a base class; off unless a test
// gives companions (the registration lives as long as the process).
std::map<tag_t, std::vector<tag_t>> g_companions;

void Companions(Kora::OM::Object* self, std::vector<tag_t>& related) {
  const auto it = g_companions.find(self->askTag());
  if (it != g_companions.end()) related.insert(related.end(), it->second.begin(), it->second.end());
}

class GroupOperations : public GroupsFixture {
 protected:
  void SetUp() override {
    GroupsFixture::SetUp();
    g_companions.clear();
    static const bool registered = [] {
      GroupOperationManager::GetRelatedGroupObjects.Register(Kora::RM_displayable_entityClassId, Companions);
      return true;
    }();
    (void)registered;
  }
  void TearDown() override {
    g_companions.clear();
    GroupsFixture::TearDown();
  }
};

TEST_F(GroupOperations, NothingRegisteredForAClassChangesNothing) {
  const tag_t plain = NewEntity(), other = NewEntity();
  g_companions[plain] = {other};  // the plain entity's class has no function up its chain
  std::vector<tag_t> related{other};
  GroupOperationManager::FindAllRelatedObjects(plain, related);
  EXPECT_EQ(related, std::vector<tag_t>{other});
  const tag_t g = Group({});
  std::set<tag_t> handled;
  GroupOperationManager::ModifyGroupForObject(g, plain, Kora::Vuvorov::GroupOperation_Add, handled);
  EXPECT_TRUE(Members(g).empty());
  EXPECT_TRUE(handled.empty());
}

TEST_F(GroupOperations, CompanionsOfABaseClassFunctionAreClosedAndTreatedOnce) {
  const tag_t a = NewDisplayable(), b = NewDisplayable(), c = NewDisplayable(), d = NewDisplayable();
  g_companions[a] = {b};
  g_companions[b] = {c, a};
  g_companions[c] = {b};
  g_companions[d] = {c};
  std::vector<tag_t> related;
  GroupOperationManager::FindAllRelatedObjects(a, related);
  EXPECT_EQ(related, (std::vector<tag_t>{b, c, a})) << "each once; the object only because b lists it";

  const tag_t g = Group({});
  std::set<tag_t> handled;
  GroupOperationManager::ModifyGroupForObject(g, a, Kora::Vuvorov::GroupOperation_Add, handled);
  GroupOperationManager::ModifyGroupForObject(g, d, Kora::Vuvorov::GroupOperation_Add, handled);
  EXPECT_EQ(Members(g), (std::vector<tag_t>{b, c, a})) << "d's companion c was handled already";
  GroupOperationManager::ModifyGroupForObject(g, a, Kora::Vuvorov::GroupOperation_Add, handled);
  EXPECT_EQ(Members(g).size(), 3u) << "a handled object does nothing";

  std::set<tag_t> removed;
  GroupOperationManager::ModifyGroupForObject(g, d, Kora::Vuvorov::GroupOperation_Remove, removed);
  EXPECT_TRUE(Members(g).empty()) << "d's companions reach b and a through c";
  EXPECT_EQ(removed, (std::set<tag_t>{a, b, c}));

  std::set<tag_t> added;
  GroupOperationManager::ModifyGroupForObject(g, d, Kora::Vuvorov::GroupOperation_Add, added);
  const tag_t outer = Group({g});
  std::set<tag_t> cleared;
  GroupOperationManager::RemoveObjectsFromAllGroups({a}, cleared);
  EXPECT_TRUE(Members(g).empty());
  EXPECT_EQ(Members(outer), std::vector<tag_t>{g});
  EXPECT_EQ(cleared, (std::set<tag_t>{a, b, c}));
}

}  // namespace
}  // namespace records_test
