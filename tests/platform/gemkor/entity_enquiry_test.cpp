// The older interface's entity enquiry: the family, kind and class of topology, geometry and
// associated data, and the codes of tags that name no entity.
#include <gemkor/gemkor.h>
#include <gemkor/ki.h>
#include <gtest/gtest.h>

#include "memory_frustrum.h"

namespace {

// The tests make a block through the inherited fixture, call the enquiry through Ask and compare
// what it wrote. Ask returns all three result slots as one vector, so a hierarchy can be checked
// in a single comparison, and passes the failure code out through its pointer.
class EntityEnquiryTest : public KernelTest {
 protected:
  static std::vector<int> Ask(int entity, int item, int* ifail) {
    // A slot the enquiry leaves alone stays -1, which can't be mistaken for the 0 expected as a
    // list's family.
    int values[3] = {-1, -1, -1};
    KI_enenty(&entity, &item, values, ifail);
    return std::vector<int>(values, values + 3);
  }
};

TEST_F(EntityEnquiryTest, FamiliesKindsAndClasses) {
  const int body = block(0.1, 0.05, 0.02);
  const int face = faces_of(body)[0];
  int surface = 0;
  ASSERT_EQ(QW_FACE_ask_surf(face, &surface), 0);
  int ifail = -1;
  EXPECT_EQ(Ask(body, KI_ENENTY_family, &ifail)[0], QW_CLASS_topol);
  EXPECT_EQ(ifail, 0);
  EXPECT_EQ(Ask(face, KI_ENENTY_hierarchy, &ifail), (std::vector<int>{QW_CLASS_topol, QW_CLASS_face, QW_CLASS_face}));
  EXPECT_EQ(Ask(surface, KI_ENENTY_hierarchy, &ifail),
            (std::vector<int>{QW_CLASS_geom, QW_CLASS_surf, QW_CLASS_plane}));
  const int tag_list_type = QW_CLASS_tag_list;
  int list = 0;
  KI_crlist(&tag_list_type, &list, &ifail);
  EXPECT_EQ(Ask(list, KI_ENENTY_family, &ifail)[0], 0) << "a list is of no family";
  KI_delent(&list, &ifail);
}

TEST_F(EntityEnquiryTest, TagsThatNameNoEntityAndUnknownItems) {
  int ifail = 0;
  const int expected = KI_ERROR_not_an_entity;
  for (int tag : {0, 987654}) {
    // Set inside the loop, so that each of the two failing calls has its code on the hit list.
    KI_error_set_hit_list(1, &expected);
    Ask(tag, KI_ENENTY_family, &ifail);
    EXPECT_EQ(ifail, KI_ERROR_not_an_entity) << tag;
  }
  // The body is a live one, so only the item 7 can cause the failure.
  Ask(block(0.1, 0.1, 0.1), 7, &ifail);
  EXPECT_EQ(ifail, QW_ERROR_bad_value);
}

}  // namespace
