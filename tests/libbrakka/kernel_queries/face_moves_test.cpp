// Moving faces by a motion the user enters: translations and rotations of the faces of a body,
// planar faces of a solid translated along their normals with the host's solids following,
// faces of blends, chamfers, hollows, datums, trimmed sheets, "SS" features and user-defined
// features refused with nothing moved, parameters taken off parametric features first, and the
// failures of the transform and of the move reported with nothing moved and no kernel list left.
#include <es_solid_create.h>
#include <es_solids.h>
#include <gemkor/gemkor.h>
#include <gemkor/ki.h>
#include <gemkor/qw_face_move.h>
#include <kora/cm_qk_bodies.h>
#include <kora/dss.h>
#include <kora/error.h>
#include <kora/feature_faces.h>
#include <kora/features.h>
#include <kora/frec_refs.h>
#include <kora/legacy_errors.h>
#include <kora/om_check_control.h>
#include <kora/ui_face_moves.h>
#include <qx_face_moves.h>
#include <qx_table.h>

#include <cmath>
#include <string>
#include <vector>

#include "support/queries_fixture.h"

namespace {

struct Featured {
  QueriesSolid solid;
  tag_t feature = NULL_TAG;
  std::vector<int> kernel_faces;
};

class FaceMovesTest : public QueriesFixture {
 protected:
  void SetUp() override {
    QueriesFixture::SetUp();
    part_ = MakePart(PART_UNITS_MM);
    FEATURE_FACES_reset();
    UI_FACE_MOVES_reset();
    DSS_reset_calls();
    LEGACY_ERROR_clear_events();
    CM__reset_modelling();
  }
  void TearDown() override {
    FEATURE_FACES_reset();
    UI_FACE_MOVES_reset();
    LEGACY_ERROR_reset();
    QueriesFixture::TearDown();
  }
  // Gives the kernel face a reference to a face the feature made.
  void Reference(int kernel_face, tag_t face, tag_t feature) {
    const tag_t label = FREF_create_face_label(part_);
    FREF_set_feature_of_label(label, feature);
    FREF_create_fref(kernel_face, face, label);
  }
  // A block (metres) whose every face the feature of the type made.
  Featured Block(const char* type, double x = 0.1, double y = 0.1, double z = 0.1) {
    Featured b;
    b.solid = MakeSolid(part_, KernelBlock(x, y, z));
    b.feature = FREC_create_feature(part_, type, {b.solid.body});
    int n = 0;
    int* faces = nullptr;
    EXPECT_EQ(QW_BODY_ask_faces(b.solid.kernel_body, &n, &faces), 0);
    b.kernel_faces.assign(faces, faces + n);
    QW_MEMORY_free(faces);
    for (size_t i = 0; i < b.kernel_faces.size(); ++i) Reference(b.kernel_faces[i], b.solid.faces[i], b.feature);
    return b;
  }
  // A block (metres) whose solids the host made as it makes those of a new body, every face
  // referenced as made by an unparametrized feature.
  Featured SolidBlock(double x, double y, double z) {
    ES__solids_init();
    Featured b;
    b.solid.kernel_body = KernelBlock(x, y, z);
    kernel_bodies_.push_back(b.solid.kernel_body);
    es7000(&b.solid.kernel_body, &b.solid.body);
    b.feature = FREC_create_feature(part_, "BREP", {b.solid.body});
    int n = 0;
    int* faces = nullptr;
    EXPECT_EQ(QW_BODY_ask_faces(b.solid.kernel_body, &n, &faces), 0);
    b.kernel_faces.assign(faces, faces + n);
    QW_MEMORY_free(faces);
    for (int face : b.kernel_faces) {
      unsigned int host = NULL_TAG;
      qxlook(&face, &host);
      b.solid.faces.push_back(host);
      Reference(face, host, b.feature);
    }
    return b;
  }
  // The kernel face of the block that lies where the coordinate (0 x, 1 y, 2 z) has the value.
  static int FaceAt(const Featured& b, int coordinate, double value) {
    for (int face : b.kernel_faces) {
      const QW_BOX_s box = Box(face);
      if (std::abs(box.coord[coordinate] - value) < 1e-9 && std::abs(box.coord[coordinate + 3] - value) < 1e-9) {
        return face;
      }
    }
    ADD_FAILURE() << "no face at " << value;
    return 0;
  }
  void ExpectPartChecksPass() {
    OM_check_control_s control;
    EXPECT_EQ(OM_check_part_objects(part_, &control), OM_check_ok);
    for (const std::string& message : control.messages) ADD_FAILURE() << message;
  }
  static int TagList(const std::vector<int>& tags) {
    const int type = QW_CLASS_tag_list, at = 0;
    int list = 0, ifail = 0;
    KI_crlist(&type, &list, &ifail);
    const int n = static_cast<int>(tags.size());
    if (n > 0) KI_pttgli(&list, &at, &n, tags.data(), &ifail);
    return list;
  }
  static QW_BOX_s Box(int body) {
    QW_BOX_s box{};
    EXPECT_EQ(QW_TOPOL_find_box(body, &box), 0);
    return box;
  }
  static void ExpectBox(int body, const QW_BOX_s& expected) {
    const QW_BOX_s box = Box(body);
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(box.coord[i], expected.coord[i], 1e-9) << "coordinate " << i;
  }
  static void Translate(double mm, double dx, double dy, double dz) {
    DIRDIS_answer_s a;
    a.kind = 1;
    a.value = mm;
    a.direction[0] = dx;
    a.direction[1] = dy;
    a.direction[2] = dz;
    DIRDIS_queue_answer(a);
  }
  // The newest kernel tag: tags are handed out in order and never again.
  static int NewestTag() {
    const int type = QW_CLASS_int_list;
    int list = 0, ifail = 0;
    KI_crlist(&type, &list, &ifail);
    QW_ENTITY_delete(1, &list);
    return list;
  }
  // Lists and transforms made after `since` that are still alive.
  static int LeftOver(int since) {
    int left = 0;
    const int newest = NewestTag();
    for (int tag = since + 1; tag < newest; ++tag) {
      int cls = 0;
      QW_LOGICAL_t alive = QW_LOGICAL_false;
      QW_ENTITY_is(tag, &alive);
      if (!alive || QW_ENTITY_ask_class(tag, &cls) != 0) continue;
      if (cls == QW_CLASS_tag_list || cls == QW_CLASS_int_list || cls == QW_CLASS_transf) ++left;
    }
    return left;
  }
  static int CmerrCode() {
    int code = 0;
    for (const LEGACY_ERROR_event_s& e : LEGACY_ERROR_ask_events()) {
      if (e.routine == "cmerr") code = e.value;
    }
    return code;
  }
  tag_t part_ = NULL_TAG;
};

constexpr QW_BOX_s kUnmoved{{-0.05, -0.05, 0.0, 0.05, 0.05, 0.1}};

TEST_F(FaceMovesTest, ATranslationMovesEveryFaceOfTheBody) {
  const Featured b = Block("BREP");
  const int faces = TagList(b.kernel_faces);
  const int since = NewestTag();
  Translate(20.0, 2.0, 0.0, 0.0);  // 20 mm along x; the direction need not be a unit vector
  int status = -1;
  qx_move_face(&faces, &status);
  EXPECT_EQ(status, 0);
  ExpectBox(b.solid.kernel_body, {{-0.03, -0.05, 0.0, 0.07, 0.05, 0.1}});
  EXPECT_EQ(DIRDIS_ask_prompts(), 1);
  EXPECT_EQ(DSS_ask_calls().clear_attention, 1) << "the temporary display goes first";
  EXPECT_EQ(FEAT_ask_initial_master(b.feature), b.feature) << "an unparametrized feature is left as it is";
  EXPECT_EQ(CM__ask_n_body_changes(b.solid.kernel_body), 1);
  EXPECT_EQ(LeftOver(since), 0);
  EXPECT_EQ(CmerrCode(), 0);
}

TEST_F(FaceMovesTest, ARotationTurnsTheFacesAboutTheAxisThroughThePointAfterTheParametersGo) {
  const Featured b = Block("EXTRUDE", 0.2, 0.1, 0.1);
  FEAT_set_parms(b.feature, std::make_shared<Kora::QF_feature_parms>());
  const int faces = TagList(b.kernel_faces);
  DIRDIS_answer_s turn;
  turn.kind = 2;
  turn.value = 90.0;
  turn.point[0] = 50.0;  // millimetres
  turn.point[1] = 50.0;
  DIRDIS_queue_answer(turn);
  int status = -1;
  qx_move_face(&faces, &status);
  EXPECT_EQ(status, 0);
  // (x, y) -> (0.1 - y, x) about the axis through (0.05, 0.05) along z.
  ExpectBox(b.solid.kernel_body, {{0.05, -0.1, 0.0, 0.15, 0.1, 0.1}});

  const tag_t master = FEAT_ask_initial_master(b.feature);
  ASSERT_NE(master, b.feature);
  EXPECT_STREQ(FREC_ask_name(master), "BREP");
  EXPECT_EQ(FREC_ask_bodies(master), (std::vector<tag_t>{b.solid.body}));
  EXPECT_EQ(FEAT_ask_parms(b.feature), nullptr);
}

struct RefusedCase {
  const char* type;
  int parms;  // 0 none, 1 blend, 2 chamfer, 3 hollow
  int udf;    // 0 none, 1 the feature is a user-defined feature, 2 a component of one
};

TEST_F(FaceMovesTest, FacesOfFeaturesThatFollowOtherFacesAreRefusedAndNothingMoves) {
  const RefusedCase cases[] = {
      {"BLEND", 1, 0},    {"CHAMFER", 2, 0}, {"SHELL", 3, 0}, {"DATUM_PLANE", 0, 0}, {"RELATIVE_DATUM_AXIS", 0, 0},
      {"TRIM_SHT", 0, 0}, {"SS", 0, 0},      {"UDF", 0, 1},   {"EXTRUDE", 0, 2},
  };
  for (const RefusedCase& c : cases) {
    SCOPED_TRACE(c.type);
    UI_FACE_MOVES_reset();
    DSS_reset_calls();
    const Featured b = Block("EXTRUDE");
    // The last face also comes from the refused feature.
    const tag_t refused = FREC_create_feature(part_, c.type);
    if (c.parms == 1) FEAT_set_parms(refused, std::make_shared<Kora::BLEND_parms>());
    if (c.parms == 2) FEAT_set_parms(refused, std::make_shared<Kora::CHAMFER_parms>());
    if (c.parms == 3) FEAT_set_parms(refused, std::make_shared<Kora::HOLLOW_parms>());
    if (c.udf == 1) UDF_set_udf(refused);
    if (c.udf == 2) {
      const tag_t udf = FREC_create_feature(part_, "UDF_MASTER");
      UDF_set_udf(udf);
      UDF_add_component(udf, refused);
    }
    Reference(b.kernel_faces.back(), b.solid.faces.back(), refused);
    const int faces = TagList(b.kernel_faces);
    const int since = NewestTag();
    Translate(20.0, 1.0, 0.0, 0.0);
    int status = -1;
    qx_move_face(&faces, &status);
    EXPECT_EQ(status, 1);
    ExpectBox(b.solid.kernel_body, kUnmoved);
    EXPECT_EQ(DIRDIS_ask_prompts(), 0) << "no motion is asked for";
    EXPECT_EQ(DSS_ask_calls().clear_attention, 2) << "the temporary display goes again";
    EXPECT_EQ(FEAT_ask_initial_master(b.feature), b.feature) << "no parameters were taken off";
    EXPECT_EQ(LeftOver(since), 0);
  }
}

TEST_F(FaceMovesTest, LookalikeTypeNamesAreNoReasonToRefuse) {
  for (const char* type : {"BOSS", "TRIM_SHEET", "SSX"}) {
    SCOPED_TRACE(type);
    const Featured b = Block(type);
    const int faces = TagList(b.kernel_faces);
    Translate(10.0, 0.0, 0.0, 1.0);
    int status = -1;
    qx_move_face(&faces, &status);
    EXPECT_EQ(status, 0);
    ExpectBox(b.solid.kernel_body, {{-0.05, -0.05, 0.01, 0.05, 0.05, 0.11}});
  }
}

TEST_F(FaceMovesTest, AFailedParameterRemovalEndsTheCommandWithNothingMoved) {
  const Featured b = Block("EXTRUDE");
  SUP_set_suppress_flag(b.feature, 1);
  const int faces = TagList(b.kernel_faces);
  const int since = NewestTag();
  Translate(20.0, 1.0, 0.0, 0.0);
  int status = -1, code = 0;
  try {
    qx_move_face(&faces, &status);
  } catch (const Kora::Error::Exception& e) {
    code = e.askCode();
  }
  EXPECT_EQ(code, FEAT_ERR_SUPPRESSED);
  ExpectBox(b.solid.kernel_body, kUnmoved);
  EXPECT_EQ(DIRDIS_ask_prompts(), 0);
  EXPECT_EQ(LeftOver(since), 0);
}

TEST_F(FaceMovesTest, SomePlanarFacesTranslateAlongTheirNormalsAndTheHostFollows) {
  const Featured b = SolidBlock(0.03, 0.01, 0.01);  // x -0.015..0.015, y -0.005..0.005, z 0..0.01
  ExpectPartChecksPass();
  // The +x face goes 5 mm out; the motion lies in the plane of the +y face, which stays.
  const int faces = TagList({FaceAt(b, 0, 0.015), FaceAt(b, 1, 0.005)});
  Translate(5.0, 1.0, 0.0, 0.0);
  int status = -1;
  qx_move_face(&faces, &status);
  EXPECT_EQ(status, 0);
  ExpectBox(b.solid.kernel_body, {{-0.015, -0.005, 0.0, 0.02, 0.005, 0.01}});
  EXPECT_EQ(CM__ask_n_body_changes(b.solid.kernel_body), 1);
  EXPECT_EQ(CmerrCode(), 0);
  // The host's faces are the ones it had, each still standing for its kernel face.
  for (size_t i = 0; i < b.kernel_faces.size(); ++i) {
    unsigned int host = NULL_TAG;
    qxlook(&b.kernel_faces[i], &host);
    EXPECT_EQ(host, b.solid.faces[i]) << i;
  }
  ExpectPartChecksPass();
}

TEST_F(FaceMovesTest, AMoveTheKernelRefusesIsReportedWithNothingMoved) {
  const Featured b = Block("BREP");
  const int one_face = TagList({b.kernel_faces.front()});
  const int since = NewestTag();
  DIRDIS_answer_s turn;  // some faces of a body cannot be turned on their own
  turn.kind = 2;
  turn.value = 10.0;
  turn.direction[2] = 1.0;
  DIRDIS_queue_answer(turn);
  int status = -1;
  qx_move_face(&one_face, &status);
  EXPECT_EQ(status, 820000 + QW_ERROR_faces_not_moved);
  EXPECT_EQ(CmerrCode(), 820000 + QW_ERROR_faces_not_moved);
  ExpectBox(b.solid.kernel_body, kUnmoved);
  EXPECT_EQ(LeftOver(since), 0);
}

TEST_F(FaceMovesTest, ATranslationThatCannotBeMadeMovesNothing) {
  const Featured b = Block("BREP");
  const int faces = TagList(b.kernel_faces);
  const int since = NewestTag();
  Translate(20.0, 0.0, 0.0, 0.0);  // no direction
  int status = -1;
  qx_move_face(&faces, &status);
  EXPECT_EQ(status, QW_ERROR_bad_value);
  EXPECT_EQ(CmerrCode(), 0) << "the transform's failure goes to the kernel failure dispatcher";
  ExpectBox(b.solid.kernel_body, kUnmoved);
  EXPECT_EQ(LeftOver(since), 0);
}

TEST_F(FaceMovesTest, AnEmptyFaceListComesBackAsItsStatus) {
  const int none = TagList({});
  int status = -1;
  qx_move_face(&none, &status);
  EXPECT_EQ(status, QW_ERROR_empty_list);
  EXPECT_EQ(DIRDIS_ask_prompts(), 0);
}

}  // namespace
