// Merged and split edges and faces: the host entities that the feature-record references of a
// kernel edge or face name, and the host entities of the split lists of their labels.
#include <kora/frec_refs.h>
#include <kora/sm.h>
#include <qx_queries.h>

#include <vector>

#include "support/queries_fixture.h"

namespace {

using Ask = void (*)(tag_t, int*, tag_t**);

std::vector<tag_t> Answer(Ask ask, tag_t entity) {
  int count = -1;
  tag_t* tags = nullptr;
  ask(entity, &count, &tags);
  std::vector<tag_t> out(tags, tags + count);
  if (count == 0) {
    EXPECT_EQ(tags, nullptr);
  }
  SM_free(tags);
  return out;
}

class MergedSplitTest : public QueriesFixture {
 protected:
  void SetUp() override {
    QueriesFixture::SetUp();
    part_ = MakePart(PART_UNITS_MM);
    block_ = MakeSolid(part_, KernelBlock(0.1, 0.2, 0.3));
  }
  static int Kernel(tag_t host) { return QX_ask_ptag_of_qk_eid(host); }
  tag_t part_ = NULL_TAG;
  QueriesSolid block_;
};

TEST_F(MergedSplitTest, AFaceSplitInTwoListsBothHalvesOnce) {
  // The face that was split: two references of a kernel face share its label, whose split list
  // holds the two kernel faces it became (and a kernel entity that no host face names).
  const tag_t old_face = block_.faces[5];
  const tag_t label = FREF_create_face_label(part_);
  FREF_add_split_face_to_label(label, Kernel(block_.faces[1]));
  FREF_add_split_face_to_label(label, Kernel(block_.body));
  FREF_add_split_face_to_label(label, Kernel(block_.faces[2]));
  const tag_t face = block_.faces[0];
  FREF_create_fref(Kernel(face), old_face, label);
  FREF_create_fref(Kernel(face), NULL_TAG, label);
  const tag_t other_label = FREF_create_face_label(part_);
  FREF_add_split_face_to_label(other_label, Kernel(block_.faces[2]));
  FREF_add_split_face_to_label(other_label, Kernel(block_.faces[3]));
  FREF_create_fref(Kernel(face), NULL_TAG, other_label);

  const std::vector<tag_t> split = Answer(QX_ask_split_faces, face);
  EXPECT_EQ(split, (std::vector<tag_t>{block_.faces[1], block_.body, block_.faces[2], block_.faces[3]}));
  EXPECT_EQ(Answer(QX_ask_merged_faces, face), (std::vector<tag_t>{old_face}));
  // A face without references has neither.
  EXPECT_TRUE(Answer(QX_ask_split_faces, block_.faces[4]).empty());
  EXPECT_TRUE(Answer(QX_ask_merged_faces, block_.faces[4]).empty());
}

TEST_F(MergedSplitTest, EdgeReferencesWithAndWithoutHostEdges) {
  const tag_t edge = block_.edges[0];
  const tag_t label = EREF_create_edge_label(part_);
  EREF_add_split_edge_to_label(label, Kernel(block_.edges[2]));
  EREF_add_split_edge_to_label(label, Kernel(block_.edges[3]));
  EREF_create_eref(Kernel(edge), block_.edges[1], label);  // merged from edge 1
  EREF_create_eref(Kernel(edge), NULL_TAG, label);         // a reference without host edge
  EREF_create_eref(Kernel(edge), block_.edges[4], NULL_TAG);

  EXPECT_EQ(Answer(QX_ask_merged_edges, edge), (std::vector<tag_t>{block_.edges[1], block_.edges[4]}));
  EXPECT_EQ(Answer(QX_ask_split_edges, edge), (std::vector<tag_t>{block_.edges[2], block_.edges[3]}));
  EXPECT_TRUE(Answer(QX_ask_merged_edges, block_.edges[5]).empty());
  EXPECT_TRUE(Answer(QX_ask_split_edges, block_.edges[5]).empty());
}

}  // namespace
