// The older interface's list concatenation and tag search, and the constituents of topology as a
// new tag list.
#include <gemkor/ki.h>
#include <gemkor/qw_topol.h>

#include <vector>

#include "memory_frustrum.h"

namespace {

// Drives lists through joining, constituent queries and tag search, and compares the answers with
// literal values or with the newer query calls on the same entities. Small static helpers make,
// fill, read back and probe lists by tag, and both tests are built on them. Positions in a list
// count from 1, so a search that answers 0 found nothing, while 0 as a write position appends.
// Many codes and outputs are preset to values the call has to overwrite, so one that is left
// untouched shows up.
class LegacyListsTest : public KernelTest {
 protected:
  static int NewList(int type) {
    int list = 0, ifail = -1;
    KI_crlist(&type, &list, &ifail);
    EXPECT_EQ(ifail, 0);
    return list;
  }
  static void PutInts(int list, std::vector<int> values) {
    const int position = 0, count = static_cast<int>(values.size());
    int ifail = -1;
    KI_ptinli(&list, &position, &count, values.data(), &ifail);
    EXPECT_EQ(ifail, 0);
  }
  // The values of an integer or tag list.
  static std::vector<int> Values(int list, bool tags) {
    int count = 0, ifail = -1;
    KI_colist(&list, &count, &ifail);
    EXPECT_EQ(ifail, 0);
    std::vector<int> values(static_cast<size_t>(count));
    // An empty list has no position 1, so it returns here instead of asking for zero values from
    // there.
    if (count == 0) return values;
    const int first = 1;
    (tags ? KI_gttgli : KI_gtinli)(&list, &first, &count, values.data(), &ifail);
    EXPECT_EQ(ifail, 0);
    return values;
  }
  static bool Alive(int entity) {
    // Preset to false because the query's own code is not looked at: if it gives no answer, the
    // tag counts as dead.
    QW_LOGICAL_t is = QW_LOGICAL_false;
    QW_ENTITY_is(entity, &is);
    return is == QW_LOGICAL_true;
  }
};

TEST_F(LegacyListsTest, ConcatenationAppendsTheSecondListAndDeletesIt) {
  const int list = NewList(QW_CLASS_int_list);
  PutInts(list, {4, 5});
  const int other = NewList(QW_CLASS_int_list);
  PutInts(other, {6, 7, 8});
  int ifail = -1;
  // The values 6, 7, 8 follow 4, 5 in the first list. The second tag is dead afterwards and must
  // not be used again.
  KI_cclist(&list, &other, &ifail);
  EXPECT_EQ(ifail, 0);
  EXPECT_EQ(Values(list, false), (std::vector<int>{4, 5, 6, 7, 8}));
  EXPECT_FALSE(Alive(other));

  // An empty list onto an empty one; an empty one onto a filled one changes nothing.
  const int empty = NewList(QW_CLASS_int_list);
  const int nothing = NewList(QW_CLASS_int_list);
  KI_cclist(&empty, &nothing, &ifail);
  EXPECT_EQ(ifail, 0);
  EXPECT_TRUE(Values(empty, false).empty());
  const int none = NewList(QW_CLASS_int_list);
  cclist(&list, &none, &ifail);
  EXPECT_EQ(ifail, 0);
  EXPECT_EQ(Values(list, false).size(), 5u);

  // Lists of two types, a list onto itself and a tag that is no list are refused and keep
  // both lists as they were.
  const int tags = NewList(QW_CLASS_tag_list);
  // Success would delete the second argument, so a refusal has to leave it alive; the steps below
  // still use this integer list.
  KI_cclist(&tags, &list, &ifail);
  EXPECT_EQ(ifail, QW_ERROR_wrong_class);
  EXPECT_TRUE(Alive(list));
  EXPECT_TRUE(Values(tags, true).empty());
  // Both arguments are one tag here, so a join would delete the very list it had just extended.
  KI_cclist(&list, &list, &ifail);
  EXPECT_EQ(ifail, QW_ERROR_bad_value);
  EXPECT_EQ(Values(list, false).size(), 5u);
  const int body = block(0.1, 0.1, 0.1);
  KI_cclist(&list, &body, &ifail);
  EXPECT_EQ(ifail, QW_ERROR_wrong_class);
  EXPECT_TRUE(Alive(body));

  // Real lists concatenate their reals.
  const int reals = NewList(QW_CLASS_real_list), more = NewList(QW_CLASS_real_list);
  const double a[2] = {1.5, 2.5}, b[1] = {3.5};
  const int position = 0, two = 2, one = 1;
  KI_ptrlli(&reals, &position, &two, a, &ifail);
  KI_ptrlli(&more, &position, &one, b, &ifail);
  KI_cclist(&reals, &more, &ifail);
  EXPECT_EQ(ifail, 0);
  // Two reals and one real make three. Only the third came from the second list, so that is the
  // value which proves the join.
  double got[3] = {0, 0, 0};
  const int first = 1, three = 3;
  KI_gtrlli(&reals, &first, &three, got, &ifail);
  EXPECT_EQ(ifail, 0);
  EXPECT_EQ(got[2], 3.5);
}

TEST_F(LegacyListsTest, ConstituentsComeInTheKernelsOrderAndAreSearchedByPosition) {
  const int body = block(0.1, 0.2, 0.3);
  const std::vector<int> faces = list(QW_BODY_ask_faces, body);
  const int face = faces[0];
  const std::vector<int> loops = list(QW_FACE_ask_loops, face);
  // The table below expects the face's fins to be those of loops[0], which holds only while the
  // face has a single loop.
  ASSERT_EQ(loops.size(), 1u);
  const int edge = list(QW_FACE_ask_edges, face)[0];
  // An edge writes its vertices into a fixed pair, not a counted array like the other queries, so
  // it needs its own reader.
  auto ends_of = [](int e) {
    int ends[2] = {0, 0};
    EXPECT_EQ(QW_EDGE_ask_vertices(e, ends), 0);
    return std::vector<int>{ends[0], ends[1]};
  };

  struct Case {
    const char* what;
    int entity;
    int cls;
    std::vector<int> expected;
  };
  // Expected values come from direct queries on the same entity, so each row fixes the order as
  // well as the members without literal tags.
  const Case cases[] = {
      {"faces of the body", body, QW_CLASS_face, faces},
      {"edges of the body", body, QW_CLASS_edge, list(QW_BODY_ask_edges, body)},
      {"loops of the face", face, QW_CLASS_loop, loops},
      {"fins of the face", face, QW_CLASS_fin, list(QW_LOOP_ask_fins, loops[0])},
      {"edges of the face", face, QW_CLASS_edge, list(QW_FACE_ask_edges, face)},
      {"fins of the loop", loops[0], QW_CLASS_fin, list(QW_LOOP_ask_fins, loops[0])},
      {"edges of the loop", loops[0], QW_CLASS_edge, list(QW_LOOP_ask_edges, loops[0])},
      {"fins of the edge", edge, QW_CLASS_fin, list(QW_EDGE_ask_fins, edge)},
      {"faces of the edge", edge, QW_CLASS_face, list(QW_EDGE_ask_faces, edge)},
      {"vertices of the edge", edge, QW_CLASS_vertex, ends_of(edge)},
      {"edges of a vertex", ends_of(edge)[0], QW_CLASS_edge, list(QW_VERTEX_ask_edges, ends_of(edge)[0])},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int found = 0, ifail = -1;
    KI_idcoen(&c.entity, &c.cls, &found, &ifail);
    ASSERT_EQ(ifail, 0);
    EXPECT_EQ(Values(found, true), c.expected);
    // Every constituent is found at its own position; a tag the list lacks at none.
    for (size_t i = 0; i < c.expected.size(); ++i) {
      int position = -1;
      KI_srchtg(&found, &c.expected[i], &position, &ifail);
      EXPECT_EQ(ifail, 0);
      EXPECT_EQ(position, static_cast<int>(i) + 1);
    }
    int position = -1;
    // No row asks for bodies, so the body's tag is missing from each list and the answer must be
    // 0.
    srchtg(&found, &body, &position, &ifail);
    EXPECT_EQ(position, 0);
    // Each query makes a new list that belongs to the caller.
    KI_delist(&found, &ifail);
  }

  // Starting at -1 shows that the refusal itself writes the 0. A curve is no class of topology and
  // gives bad_value, while a topology class that the entity is not made of gives wrong_class.
  int found = -1, ifail = 0;
  const int fin_class = QW_CLASS_fin, face_class = QW_CLASS_face, curve_class = QW_CLASS_curve;
  KI_idcoen(&edge, &curve_class, &found, &ifail);
  EXPECT_EQ(ifail, QW_ERROR_bad_value);
  EXPECT_EQ(found, 0);
  KI_idcoen(&loops[0], &face_class, &found, &ifail);  // a loop is part of a face, not made of one
  EXPECT_EQ(ifail, QW_ERROR_wrong_class);
  const int fins = list(QW_LOOP_ask_fins, loops[0])[0];
  KI_idcoen(&fins, &fin_class, &found, &ifail);
  EXPECT_EQ(ifail, QW_ERROR_wrong_class);

  // The search reads tag lists only.
  const int ints = NewList(QW_CLASS_int_list);
  PutInts(ints, {face});
  int position = -1;
  // The face's tag does stand at position 1, but as a plain integer, so the refusal comes from the
  // list's type and not from a failed search.
  KI_srchtg(&ints, &face, &position, &ifail);
  EXPECT_EQ(ifail, QW_ERROR_wrong_class);
  EXPECT_EQ(position, 0);
}

}  // namespace
