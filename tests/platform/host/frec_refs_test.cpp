// Feature-record references of kernel edges and faces with their labels and split lists, and the
// sets of kernel tags that gather them.
#include <kora/cm_ki_tag_set.h>
#include <kora/error.h>
#include <kora/frec_refs.h>
#include <kora/om.h>
#include <kora/sm.h>

#include "om_test_support.h"

namespace {

class FrecRefsTest : public omtest::OmFixture {};

// Runs fn and gives the code of the host exception it throws, or 0 if it returns; an exception of
// another type passes through. It takes a plain function pointer, so the lambdas given to it
// cannot capture and work without part_.
int CodeOf(void (*fn)()) {
  try {
    fn();
  } catch (const Kora::Error::Exception& e) {
    return e.askCode();
  }
  return 0;
}

TEST_F(FrecRefsTest, ReferencesOfAKernelEdgeNameTheirHostEdgesAndLabels) {
  const tag_t label = EREF_create_edge_label(part_);
  EREF_add_split_edge_to_label(label, 71);
  EREF_add_split_edge_to_label(label, 72);
  EREF_add_split_edge_to_label(label, 71);  // held once
  EXPECT_EQ(EREF_ask_split_edges_of_label(label), (std::vector<int>{71, 72}));

  const tag_t with_edge = EREF_create_eref(70, label, label);  // any live host object stands for the edge
  // A second reference to kernel edge 70, without host edge or label: neither is required, and one
  // kernel edge may have several references.
  const tag_t without_edge = EREF_create_eref(70, NULL_TAG, NULL_TAG);
  const tag_t elsewhere = EREF_create_eref(80, NULL_TAG, label);
  // References come back in the order they were created, and a kernel edge that nothing refers to
  // gives an empty list, not an error.
  EXPECT_EQ(EREF_find_erefs_of_edge(70), (std::vector<tag_t>{with_edge, without_edge}));
  EXPECT_EQ(EREF_find_erefs_of_edge(80), (std::vector<tag_t>{elsewhere}));
  EXPECT_TRUE(EREF_find_erefs_of_edge(90).empty());
  EXPECT_EQ(EREF_ask_edge_of_eref(with_edge), label);
  EXPECT_EQ(EREF_ask_edge_of_eref(without_edge), NULL_TAG);
  EXPECT_EQ(EREF_ask_edge_label_of_eref(with_edge), label);
  EXPECT_EQ(EREF_ask_kernel_edge_of_eref(elsewhere), 80);
  // Edges and faces are kept apart.
  EXPECT_TRUE(FREF_find_frefs_of_face(70).empty());
  // The face calls answer null or empty for an edge reference and an edge label, even though that
  // reference does have a label.
  EXPECT_EQ(FREF_ask_face_label_of_fref(with_edge), NULL_TAG);
  EXPECT_TRUE(FREF_ask_split_faces_of_label(label).empty());

  // A deleted reference or label is forgotten.
  OM_delete_object(TAG_ask_pointer_of_tag(with_edge));
  EXPECT_EQ(EREF_find_erefs_of_edge(70), (std::vector<tag_t>{without_edge}));
  // The reference to edge 80 was made with this label and still lives; asking the dead label
  // itself gives an empty list.
  OM_delete_object(TAG_ask_pointer_of_tag(label));
  EXPECT_TRUE(EREF_ask_split_edges_of_label(label).empty());
}

TEST_F(FrecRefsTest, BadLabelsAndMissingKernelTagsAreRefused) {
  EXPECT_EQ(CodeOf([] { EREF_create_eref(0, NULL_TAG, NULL_TAG); }), FRECREF_ERR_NO_KERNEL_TAG);
  // The inner call makes a real edge label, so the refusal comes from the label's kind and not
  // from a null tag.
  EXPECT_EQ(CodeOf([] { FREF_create_fref(5, NULL_TAG, EREF_create_edge_label(NULL_TAG)); }), FRECREF_ERR_BAD_LABEL);
  EXPECT_EQ(CodeOf([] { FREF_add_split_face_to_label(EREF_create_edge_label(NULL_TAG), 5); }), FRECREF_ERR_BAD_LABEL);
  const tag_t face_label = FREF_create_face_label(part_);
  FREF_add_split_face_to_label(face_label, 5);
  const tag_t fref = FREF_create_fref(4, NULL_TAG, face_label);
  EXPECT_EQ(FREF_find_frefs_of_face(4), (std::vector<tag_t>{fref}));
  EXPECT_EQ(FREF_ask_split_faces_of_label(FREF_ask_face_label_of_fref(fref)), (std::vector<int>{5}));
}

TEST_F(FrecRefsTest, KernelTagSetsHoldEachTagOnceInFirstOrder) {
  CM_ki_tag_set_t set = CM_create_ki_tag_set();
  // Insertion answers true only when the tag is new to the set.
  EXPECT_TRUE(CM_insert_into_ki_tag_set(set, 30));
  EXPECT_TRUE(CM_insert_into_ki_tag_set(set, 10));
  EXPECT_FALSE(CM_insert_into_ki_tag_set(set, 30));
  EXPECT_TRUE(CM_insert_into_ki_tag_set(set, 20));
  EXPECT_TRUE(CM_is_in_ki_tag_set(set, 10));
  EXPECT_FALSE(CM_is_in_ki_tag_set(set, 40));
  EXPECT_EQ(CM_ask_size_of_ki_tag_set(set), 3);
  int* tags = nullptr;
  ASSERT_EQ(CM_flatten_ki_tag_set(set, &tags), 3);
  // The second 30 neither moved the first one nor added another, and the order is that of
  // insertion, not of value.
  EXPECT_EQ(std::vector<int>(tags, tags + 3), (std::vector<int>{30, 10, 20}));
  // The flattened array is the caller's to free with SM_free, separately from the set.
  SM_free(tags);
  CM_delete_ki_tag_set(set);
  CM_ki_tag_set_t empty = CM_create_ki_tag_set();
  // Here tags still holds the address freed above, so the null checked next shows that flattening
  // an empty set does write the pointer.
  EXPECT_EQ(CM_flatten_ki_tag_set(empty, &tags), 0);
  EXPECT_EQ(tags, nullptr);
  CM_delete_ki_tag_set(empty);
}

}  // namespace
