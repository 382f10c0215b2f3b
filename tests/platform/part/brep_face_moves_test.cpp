// The direct move of the faces of face references: a body whose every face is referenced moves
// and is told that it changed; a move of some faces the kernel refuses comes back as its refusal.
#include <gemkor/gemkor.h>
#include <gemkor/ki.h>
#include <gemkor/qw_face_move.h>
#include <gtest/gtest.h>
#include <kora/brep_face_moves.h>
#include <kora/cm_qk_bodies.h>
#include <kora/frec_refs.h>
#include <kora/om.h>
#include <platform/gemkor/memory_frustrum.h>

#include <vector>

namespace {

class BrepFaceMovesTest : public KernelTest {
 protected:
  void SetUp() override {
    KernelTest::SetUp();
    CM__reset_modelling();
  }
  void TearDown() override {
    for (tag_t ref : refs_) OM_delete_object_of_tag(ref);
    KernelTest::TearDown();
  }
  // A reference list of the faces.
  int References(const std::vector<int>& faces) {
    std::vector<int> tags;
    for (int face : faces) {
      refs_.push_back(FREF_create_fref(face, NULL_TAG, NULL_TAG));
      tags.push_back(static_cast<int>(refs_.back()));
    }
    const int type = QW_CLASS_tag_list, at = 0;
    int list = 0, ifail = 0;
    KI_crlist(&type, &list, &ifail);
    const int n = static_cast<int>(tags.size());
    if (n > 0) KI_pttgli(&list, &at, &n, tags.data(), &ifail);
    return list;
  }
  static int Translation(double x) {
    const QW_VECTOR_s by{{x, 0, 0}};
    int transf = 0;
    EXPECT_EQ(QW_TRANSF_create_translation(&by, &transf), 0);
    return transf;
  }
  static double LowX(int body) {
    QW_BOX_s box{};
    EXPECT_EQ(QW_TOPOL_find_box(body, &box), 0);
    return box.coord[0];
  }
  std::vector<tag_t> refs_;
};

TEST_F(BrepFaceMovesTest, TheReferencedFacesOfAWholeBodyMoveIt) {
  const int body = block(0.1, 0.1, 0.1);
  std::vector<int> faces = faces_of(body);
  faces.push_back(faces.front());  // two references of one face
  EXPECT_EQ(ui_move_brep_faces(References(faces), Translation(0.25)), 0);
  EXPECT_NEAR(LowX(body), 0.2, 1e-9);
  EXPECT_EQ(CM__ask_n_body_changes(body), 1);
}

TEST_F(BrepFaceMovesTest, FailuresComeBackAsCodesAndMoveNothing) {
  const int body = block(0.1, 0.1, 0.1);
  const std::vector<int> faces = faces_of(body);
  const QW_VECTOR_s at{{0, 0, 0}}, axis{{0, 0, 1}};
  int turn = 0;
  ASSERT_EQ(QW_TRANSF_create_rotation(&at, &axis, 0.1, &turn), 0);
  EXPECT_EQ(ui_move_brep_faces(References({faces[0], faces[1]}), turn), 820000 + QW_ERROR_faces_not_moved);
  EXPECT_EQ(ui_move_brep_faces(References({}), Translation(0.25)), CM_ERR_NO_FACES_TO_MOVE);
  EXPECT_EQ(ui_move_brep_faces(References(faces), body), 820000 + QW_ERROR_wrong_class) << "no transform";
  EXPECT_NEAR(LowX(body), -0.05, 1e-9);
  EXPECT_EQ(CM__ask_n_body_changes(body), 0);
}

}  // namespace
