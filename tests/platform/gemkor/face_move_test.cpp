// Moving faces by a transform: a body whose every face is given moves whole and keeps its tags and
// identifiers; planar faces of a solid translate along their normals with the body rebuilt around
// them, keeping its tags; any other move of only some faces of a body is refused and changes
// nothing, also for the other bodies of the same call.
#include <gemkor/qw_face_move.h>

#include <algorithm>
#include <cmath>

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

std::vector<int> sorted(std::vector<int> tags) {
  std::sort(tags.begin(), tags.end());
  return tags;
}

int rotation_about_z(double angle) {
  const QW_VECTOR_s at{{0, 0, 0}}, axis{{0, 0, 1}};
  int transf = 0;
  EXPECT_EQ(QW_TRANSF_create_rotation(&at, &axis, angle, &transf), 0);
  return transf;
}

double volume_of(int body) {
  QW_TOPOL_eval_mass_props_o_s options;
  QW_TOPOL_mass_props_s props{};
  EXPECT_EQ(QW_TOPOL_eval_mass_props(1, &body, 0.99, &options, &props), 0);
  return props.amount;
}

class FaceMoveTest : public KernelTest {
 protected:
  // The face of the body that lies in the plane where the coordinate (0 x, 1 y, 2 z) has the value.
  static int face_at(int body, int coordinate, double value) {
    for (int face : faces_of(body)) {
      const QW_BOX_s box = box_of(face);
      if (std::abs(box.coord[coordinate] - value) < 1e-9 && std::abs(box.coord[coordinate + 3] - value) < 1e-9) {
        return face;
      }
    }
    ADD_FAILURE() << "no face at " << value;
    return 0;
  }
};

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

TEST_F(FaceMoveTest, PlanarFacesOfASolidTranslateAlongTheirNormals) {
  const int body = block(0.03, 0.01, 0.01);  // x -0.015..0.015, y -0.005..0.005, z 0..0.01
  const std::vector<int> faces = sorted(faces_of(body)), edges = sorted(edges_of(body));
  const std::vector<int> ids = identifiers(faces);
  // The +x face goes out by the move's x, the top down by its z; the move's y lies in both planes.
  std::vector<int> chosen = {face_at(body, 0, 0.015), face_at(body, 2, 0.01)};
  ASSERT_EQ(QW_FACE_transform(2, chosen.data(), translation(0.005, 0.003, -0.002)), 0);
  expect_box(body, {{-0.015, -0.005, 0.0, 0.02, 0.005, 0.008}});
  EXPECT_NEAR(volume_of(body), 0.035 * 0.01 * 0.008, 1e-12);
  EXPECT_EQ(face_at(body, 0, 0.02), chosen[0]);
  EXPECT_EQ(face_at(body, 2, 0.008), chosen[1]);
  EXPECT_EQ(sorted(faces_of(body)), faces);
  EXPECT_EQ(sorted(edges_of(body)), edges);
  EXPECT_EQ(identifiers(faces), ids);

  // A move within the face's plane leaves it where it is.
  std::vector<int> side = {face_at(body, 1, 0.005)};
  ASSERT_EQ(QW_FACE_transform(1, side.data(), translation(0.004, 0, 0)), 0);
  expect_box(body, {{-0.015, -0.005, 0.0, 0.02, 0.005, 0.008}});
}

TEST_F(FaceMoveTest, OtherMovesOfSomeFacesAreRefusedAndNothingMoves) {
  const int body = block(0.1, 0.1, 0.1);
  const int cyl = cylinder(0.05, 0.1, 1.0, 0, 0);
  const int other = block(0.1, 0.1, 0.1, 3.0, 0, 0);
  int curved = 0;
  for (int face : faces_of(cyl)) {
    const QW_BOX_s box = box_of(face);
    if (box.coord[5] - box.coord[2] > 0.05) curved = face;
  }
  ASSERT_NE(curved, 0);
  const int plus_x = face_at(body, 0, 0.05);
  struct Case {
    const char* what;
    int face;
    int transf;
  };
  for (const Case& c :
       {Case{"a turn", plus_x, rotation_about_z(0.1)}, Case{"a curved face", curved, translation(0.01, 0, 0)},
        Case{"through the opposite face", plus_x, translation(-0.2, 0, 0)}}) {
    SCOPED_TRACE(c.what);
    std::vector<int> one = {c.face};
    EXPECT_EQ(QW_FACE_transform(1, one.data(), c.transf), QW_ERROR_faces_not_moved);
    // With a body whose faces are all given, the call is refused as a whole.
    std::vector<int> mixed = faces_of(other);
    mixed.push_back(c.face);
    EXPECT_EQ(QW_FACE_transform(static_cast<int>(mixed.size()), mixed.data(), c.transf), QW_ERROR_faces_not_moved);
    expect_box(body, {{-0.05, -0.05, 0.0, 0.05, 0.05, 0.1}});
    expect_box(cyl, {{0.95, -0.05, 0.0, 1.05, 0.05, 0.1}});
    expect_box(other, {{2.95, -0.05, 0.0, 3.05, 0.05, 0.1}});
  }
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
