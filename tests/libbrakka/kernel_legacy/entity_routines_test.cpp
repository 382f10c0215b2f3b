// The legacy routines that hand list members and a body's faces and edges to a caller's function,
// and the logging of solids for deletion.
#include <gemkor/ki.h>
#include <gtest/gtest.h>
#include <kora/curve_entities.h>
#include <kora/error.h>
#include <kora/update_log.h>
#include <qx_legacy_geometry.h>

#include <algorithm>
#include <vector>

#include "support/solids_fixture.h"

namespace {

using solids_fixture::SolidsTest;

// The collectors are passed as bare function pointers with nothing else to carry a destination, so
// they write to these file-level vectors. The vectors outlive a test, which is why SetUp has to
// empty them before each one.
std::vector<int> g_members;
void CollectMember(int* member) { g_members.push_back(*member); }
std::vector<tag_t> g_entities;
void CollectEntity(tag_t* entity) { g_entities.push_back(*entity); }

class EntityRoutinesTest : public SolidsTest {
 protected:
  // The update log is also shared between tests. It is cleared on both sides, because the deletion
  // test compares the whole log and what it logs must not reach the next test.
  void SetUp() override {
    SolidsTest::SetUp();
    g_members.clear();
    g_entities.clear();
    UPDATE_clear_logs();
  }
  void TearDown() override {
    UPDATE_clear_logs();
    SolidsTest::TearDown();
  }
};

TEST_F(EntityRoutinesTest, ListMembersGoToTheFunctionUpToTheCount) {
  const int type = 10001;
  int list = 0, ifail = -1;
  KI_crlist(&type, &list, &ifail);
  ASSERT_EQ(ifail, 0);
  const int append = 0, three = 3;
  const int values[] = {5, 7, 9};
  KI_ptinli(&list, &append, &three, values, &ifail);
  ASSERT_EQ(ifail, 0);
  for (const int count : {2, 0}) {
    SCOPED_TRACE(count);
    g_members.clear();
    int status = -1;
    // With count 2 the function sees 5 and 7 but not 9; with count 0 it is not called, and the
    // status is still 0.
    qxprc1(&list, &count, CollectMember, &status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(g_members, count == 2 ? (std::vector<int>{5, 7}) : std::vector<int>());
  }
  // More than the list holds is the list's failure, raised.
  const int too_many = 4;
  int status = 0;
  EXPECT_THROW(qxprc1(&list, &too_many, CollectMember, &status), Kora::Error::Exception);
  KI_delent(&list, &ifail);
}

TEST_F(EntityRoutinesTest, EveryFaceThenEveryEdgeGoesToTheFunction) {
  const solids_fixture::SolidEntities solid = MakeSolids(MakeBlock(), 1);
  int status = -1;
  qxprc3(&solid.body, CollectEntity, &status);
  EXPECT_EQ(status, 0);
  ASSERT_EQ(g_entities.size(), solid.faces.size() + solid.edges.size());
  // The size check above has to be fatal, since these iterators assume at least the block's six
  // faces. Faces are expected in the first six places; sorting leaves the order inside each group
  // open.
  std::vector<tag_t> faces(g_entities.begin(), g_entities.begin() + 6);
  std::vector<tag_t> edges(g_entities.begin() + 6, g_entities.end());
  std::vector<tag_t> expected_faces = solid.faces, expected_edges = solid.edges;
  for (auto* v : {&faces, &edges, &expected_faces, &expected_edges}) std::sort(v->begin(), v->end());
  EXPECT_EQ(faces, expected_faces);
  EXPECT_EQ(edges, expected_edges);
}

TEST_F(EntityRoutinesTest, OnlySolidsAreLoggedForDeletion) {
  const solids_fixture::SolidEntities solid = MakeSolids(MakeBlock(), 1);
  const double s[3] = {0, 0, 0}, e[3] = {1, 0, 0};
  const tag_t line = CURVE_create_line(part_, s, e);
  const tag_t none = NULL_TAG;
  // The line and the null tag must pass without an error or an entry. The exact comparison also
  // shows that the body is logged once.
  for (const tag_t entity : {line, none, solid.body}) qxkill(&entity);
  EXPECT_EQ(UPDATE_ask_objects_to_delete(), std::vector<tag_t>{solid.body});
}

}  // namespace
