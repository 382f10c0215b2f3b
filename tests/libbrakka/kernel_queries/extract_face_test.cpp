// Extraction of a face in the work part's context: a face of a block in a component part, seen
// through a placed occurrence, becomes a one-face sheet body of the work part where the
// occurrence shows it, with the default grid counts; failures come back as codes.
#include <entity/solid_topol.h>
#include <es_grid_counts.h>
#include <es_solids.h>
#include <gemkor/gemkor.h>
#include <gemkor/ki.h>
#include <gemkor/qw_body.h>
#include <gemkor/qw_entity.h>
#include <gemkor/qw_query_ki.h>
#include <kora/assy.h>
#include <kora/change_part.h>
#include <kora/error.h>
#include <kora/face_grid_defaults.h>
#include <kora/occ.h>
#include <kora/part_files.h>
#include <kora/rm.h>
#include <kora/sm.h>
#include <kora/toler.h>
#include <qx_occurrences.h>
#include <qx_table.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "support/queries_fixture.h"

namespace {

// Host entities for a kernel body in a part, as the modelling library's creation makes them.
tag_t MakeSolidEntities(int kernel_body, tag_t part) {
  auto make = [&](Kora::OM::ClassIdentifier class_id, int subtype, int kernel_tag) {
    Kora::OM::Object* entity = OM_create_object(class_id);
    const tag_t tag = RM_init_entity_with_subtype(entity, part, subtype);
    es_solid_store_gemkor_tag(static_cast<Kora::Solid::Topol*>(entity), kernel_tag);
    return tag;
  };
  const tag_t body = make(Kora::Solid::BodyClassId, ES_SOLID_SUBTYPE_BODY, kernel_body);
  ES_solid_body_cre_element_sets(body);
  int n = 0;
  int* faces = nullptr;
  EXPECT_EQ(QW_BODY_ask_faces(kernel_body, &n, &faces), 0);
  for (int i = 0; i < n; ++i) {
    ES_solid_add_element(body, make(Kora::Solid::FaceClassId, ES_SOLID_SUBTYPE_FACE, faces[i]), false);
  }
  QW_MEMORY_free(faces);
  return body;
}

std::vector<int> BodiesOf(tag_t part) {
  int n = 0;
  int* bodies = nullptr;
  EXPECT_EQ(QW_PARTITION_ask_bodies(PART_ask_kernel_partition(part), &n, &bodies), 0);
  std::vector<int> out(bodies, bodies + n);
  QW_MEMORY_free(bodies);
  return out;
}

// A quarter turn about z, then (100, 20, 0) millimetres.
constexpr double kPlacement[16] = {0, -1, 0, 100, 1, 0, 0, 20, 0, 0, 1, 0, 0, 0, 0, 1};

class ExtractFaceTest : public QueriesFixture {
 protected:
  void SetUp() override {
    QueriesFixture::SetUp();
    ES__solids_init();
    former_creator_ = CHANGE_PART_register_solid_creator(MakeSolidEntities);
    QX_ask_default_face_grid_counts(former_defaults_);
    const int defaults[2] = {3, 4};
    QX_set_default_face_grid_counts(defaults);
    component_ = MakePart(PART_UNITS_MM);
    // 100 x 50 x 20 mm; the kernel face order starts with a planar face.
    block_ = MakeSolid(component_, KernelBlock(0.1, 0.05, 0.02));
    root_ = MakePart(PART_UNITS_MM);
    ASSY_create_component(root_, component_, "BLOCK", kPlacement, "");
    part_occ_ = OCC_ask_children_of_part_occ(OCC_ask_root_part_occ(root_)).at(0);
    CONTEXT_set_work_part_quiet(root_);
  }
  void TearDown() override {
    CHANGE_PART_register_solid_creator(former_creator_);
    QX_set_default_face_grid_counts(former_defaults_);
    QueriesFixture::TearDown();
  }
  tag_t FaceOccurrence(int index) { return OCC_find_occurrence(part_occ_, block_.faces.at(index), true); }

  CHANGE_PART_solid_creator_t former_creator_ = nullptr;
  int former_defaults_[2] = {0, 0};
  tag_t component_ = NULL_TAG;
  tag_t root_ = NULL_TAG;
  tag_t part_occ_ = NULL_TAG;
  QueriesSolid block_;
};

TEST_F(ExtractFaceTest, FaceOfAnOccurrenceBecomesASheetBodyOfTheWorkPart) {
  const tag_t face_occ = FaceOccurrence(0);
  ASSERT_NE(face_occ, NULL_TAG);
  const std::vector<int> before = BodiesOf(root_);
  tag_t body = NULL_TAG;
  ASSERT_EQ(QX_extract_face_in_context(face_occ, 0, &body), 0);
  ASSERT_NE(body, NULL_TAG);
  EXPECT_EQ(PART_ask_part_of_object(body), root_);
  EXPECT_TRUE(ES_solid_is_a_body(body));

  const int kernel_body = ES_solid_ask_gemkor_tag(body);
  std::vector<int> after = BodiesOf(root_);
  ASSERT_EQ(after.size(), before.size() + 1);
  EXPECT_EQ(after.back(), kernel_body) << "in the work part's partition";
  kernel_bodies_.push_back(kernel_body);
  int body_type = 0;
  int ifail = 0;
  KI_enbyty(&kernel_body, &body_type, &ifail);
  EXPECT_EQ(body_type, QW_BODY_type_sheet_c);
  ASSERT_EQ(ES_solid_ask_num_faces(body, true), 1);

  // Where the occurrence shows the face: the prototype face's box through the placement.
  double prototype_box[6];
  double expected[6];
  double actual[6];
  int kernel_face = 0;
  es7010_occ(&block_.faces[0], &kernel_face);
  KI_enbxen(&kernel_face, prototype_box, &ifail);
  ASSERT_EQ(ifail, 0);
  OCC_transform_para_box(face_occ, prototype_box, expected);
  KI_enbxen(&kernel_body, actual, &ifail);
  ASSERT_EQ(ifail, 0);
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(actual[i], expected[i], 1e-6) << i;
  EXPECT_GT(std::max(std::fabs(expected[0] - prototype_box[0]), std::fabs(expected[1] - prototype_box[1])), 0.01)
      << "the placement moved it";

  // The default grid counts, written to the sheet's face.
  int faces_n = 0;
  unsigned int* faces = nullptr;
  ES_solid_ask_faces(body, true, &faces_n, &faces);
  ASSERT_EQ(faces_n, 1);
  int counts[2] = {-1, -1};
  EXPECT_EQ(ES_read_grid_counts(faces[0], counts), 1);
  EXPECT_EQ(counts[0], 3);
  EXPECT_EQ(counts[1], 4);
  int kind = 0;
  double values[4];
  EXPECT_EQ(ES_read_hatching(faces[0], &kind, values), 1);
  EXPECT_EQ(kind, ES_HATCH_PARAMETER_GRID);
  SM_free(faces);

  // The prototype is untouched.
  EXPECT_EQ(ES_solid_ask_gemkor_tag(block_.faces[0]), kernel_face);
}

TEST_F(ExtractFaceTest, ModesMapToTheExtractionRoutinesVariants) {
  // 2 stands for the routine's variant 0 and 0 for -1; a mode the routine does not know fails with
  // its code raised as 820000 plus the code, and nothing is left behind.
  const tag_t face_occ = FaceOccurrence(1);
  const std::vector<int> before = BodiesOf(root_);
  for (int mode : {0, 1, 2}) {
    tag_t body = NULL_TAG;
    EXPECT_EQ(QX_extract_face_in_context(face_occ, mode, &body), 0) << mode;
    if (body != NULL_TAG) kernel_bodies_.push_back(ES_solid_ask_gemkor_tag(body));
  }
  EXPECT_EQ(BodiesOf(root_).size(), before.size() + 3);
  for (int mode : {3, -1, 7}) {
    tag_t body = 77;
    const int expected = mode == -1 ? 0 : 820000 + QW_ERROR_bad_value;
    const int code = QX_extract_face_in_context(face_occ, mode, &body);
    EXPECT_EQ(code, expected) << mode;
    if (code == 0) {
      kernel_bodies_.push_back(ES_solid_ask_gemkor_tag(body));
    } else {
      EXPECT_EQ(body, 77u) << "the output is not set";
    }
  }
  EXPECT_EQ(BodiesOf(root_).size(), before.size() + 4);
}

TEST_F(ExtractFaceTest, FailuresComeBackAsCodes) {
  const tag_t face_occ = FaceOccurrence(0);
  const std::vector<int> root_before = BodiesOf(root_);
  const std::vector<int> component_before = BodiesOf(component_);
  // No creator for the dumb feature: the move's code; the extracted body does not stay.
  CHANGE_PART_register_solid_creator(nullptr);
  tag_t body = 77;
  EXPECT_EQ(QX_extract_face_in_context(face_occ, 0, &body), CHANGE_PART_ERR_NO_CREATOR);
  EXPECT_EQ(body, 77u);
  EXPECT_EQ(BodiesOf(root_), root_before);
  EXPECT_EQ(BodiesOf(component_), component_before);
  CHANGE_PART_register_solid_creator(MakeSolidEntities);

  // A tag that is no solid: the kernel-tag reader's own code (its checks off), or its failed
  // assertion (checks on).
  const tag_t not_solid = component_;
  EXPECT_EQ(QX_extract_face_in_context(not_solid, 0, &body), ERROR_CODE_ASSERTION);
  const int level = MACH__checking_level;
  MACH__checking_level = 0;
  EXPECT_EQ(QX_extract_face_in_context(not_solid, 0, &body), ES_ERR_NOT_GEMKOR_ENTITY);
  MACH__checking_level = level;
  // A solid body is no face for the extraction routine.
  EXPECT_EQ(QX_extract_face_in_context(block_.body, 0, &body), 820000 + QW_ERROR_wrong_class);
  EXPECT_EQ(body, 77u);
}

}  // namespace
