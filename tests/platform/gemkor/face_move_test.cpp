// Moving faces by a transform: a body whose every face is given moves whole and keeps its tags and
// identifiers; a move of only some faces of a body is refused and changes nothing, also for the
// other bodies of the same call.
#include <gemkor/qw_face_move.h>

#include "memory_frustrum.h"

namespace {

QW_BOX_s box_of(int topol) {
  QW_BOX_s box{};
  EXPECT_EQ(QW_TOPOL_find_box(topol, &box), 0);
  return box;
}

void expect_box(int topol, const QW_BOX_s& expected) {
  const QW_BOX_s box = box_of(topol);
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(box.coord[i], expected.coord[i], 1e-9) << "coordinate " << i;
}

int translation(double x, double y, double z) {
  const QW_VECTOR_s by{{x, y, z}};
  int transf = 0;
  EXPECT_EQ(QW_TRANSF_create_translation(&by, &transf), 0);
  return transf;
}

std::vector<int> identifiers(const std::vector<int>& entities) {
  std::vector<int> out;
  for (int e : entities) {
    int id = 0;
    EXPECT_EQ(QW_ENTITY_ask_identifier(e, &id), 0);
    out.push_back(id);
  }
  return out;
}

using FaceMoveTest = KernelTest;

TEST_F(FaceMoveTest, EveryFaceOfABodyMovesTheBodyKeepingItsTags) {
  const int body = block(0.1, 0.1, 0.1);
  const int other = block(0.1, 0.1, 0.1, 1.0, 0, 0);
  std::vector<int> faces = faces_of(body);
  const std::vector<int> edges = edges_of(body);
  const std::vector<int> ids = identifiers(faces);
  faces.push_back(faces.front());  // given twice: counts once
  ASSERT_EQ(QW_FACE_transform(static_cast<int>(faces.size()), faces.data(), translation(0.02, 0, 0)), 0);
  faces.pop_back();
  expect_box(body, {{-0.03, -0.05, 0.0, 0.07, 0.05, 0.1}});
  EXPECT_EQ(faces_of(body), faces);
  EXPECT_EQ(edges_of(body), edges);
  EXPECT_EQ(identifiers(faces), ids);
  expect_box(other, {{0.95, -0.05, 0.0, 1.05, 0.05, 0.1}});

  // Two bodies in one call, each with every face given.
  std::vector<int> both = faces_of(body);
  for (int f : faces_of(other)) both.push_back(f);
  ASSERT_EQ(QW_FACE_transform(static_cast<int>(both.size()), both.data(), translation(0, 0, 0.5)), 0);
  expect_box(body, {{-0.03, -0.05, 0.5, 0.07, 0.05, 0.6}});
  expect_box(other, {{0.95, -0.05, 0.5, 1.05, 0.05, 0.6}});
}

TEST_F(FaceMoveTest, SomeFacesOfABodyAreRefusedAndNothingMoves) {
  const int body = block(0.1, 0.1, 0.1);
  const int other = block(0.1, 0.1, 0.1, 1.0, 0, 0);
  const int transf = translation(0.02, 0, 0);
  std::vector<int> one = {faces_of(body).front()};
  EXPECT_EQ(QW_FACE_transform(1, one.data(), transf), QW_ERROR_faces_not_moved);
  expect_box(body, {{-0.05, -0.05, 0.0, 0.05, 0.05, 0.1}});

  // The other body's faces are all given, but the call is refused as a whole.
  std::vector<int> mixed = faces_of(other);
  mixed.push_back(one.front());
  EXPECT_EQ(QW_FACE_transform(static_cast<int>(mixed.size()), mixed.data(), transf), QW_ERROR_faces_not_moved);
  expect_box(other, {{0.95, -0.05, 0.0, 1.05, 0.05, 0.1}});
  expect_box(body, {{-0.05, -0.05, 0.0, 0.05, 0.05, 0.1}});
}

TEST_F(FaceMoveTest, BadArgumentsAnswerTheirCodes) {
  const int body = block(0.1, 0.1, 0.1);
  const int transf = translation(0.02, 0, 0);
  std::vector<int> faces = faces_of(body);
  const int edge = edges_of(body).front();
  EXPECT_EQ(QW_FACE_transform(0, faces.data(), transf), QW_ERROR_bad_value);
  EXPECT_EQ(QW_FACE_transform(1, &edge, transf), QW_ERROR_wrong_class);
  EXPECT_EQ(QW_FACE_transform(static_cast<int>(faces.size()), faces.data(), body), QW_ERROR_wrong_class);
  const int dead = 987654;
  EXPECT_EQ(QW_FACE_transform(1, &dead, transf), QW_ERROR_not_an_entity);
  expect_box(body, {{-0.05, -0.05, 0.0, 0.05, 0.05, 0.1}});
}

}  // namespace
