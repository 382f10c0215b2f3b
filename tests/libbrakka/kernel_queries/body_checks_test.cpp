// Body checks: sound bodies write nothing, faulty bodies and the bodies of assemblies are reported
// line by line with their entities described from the kernel's type hierarchy, and an entity of
// another class is reported without ending the check.
#include <gemkor/ki.h>
#include <gemkor/ki_repair.h>
#include <gemkor/qw_assembly.h>
#include <gemkor/qw_body.h>
#include <gemkor/qw_entity.h>
#include <gemkor/qw_geom_make.h>
#include <gemkor/qw_session.h>
#include <gemkor/qw_topol.h>
#include <kora/error.h>
#include <kora/syslog.h>
#include <qx_body_checks.h>

#include <cstdlib>
#include <string>

#include "support/queries_fixture.h"

namespace {

class BodyChecksTest : public QueriesFixture {
 protected:
  void SetUp() override {
    QueriesFixture::SetUp();
    SYSLOG_clear();
  }
  int InsideOutBlock() {
    int body = KernelBlock(0.01, 0.02, 0.03);
    int ifail = 0;
    KI_negent(&body, &ifail);
    EXPECT_EQ(ifail, 0);
    kernel_bodies_.push_back(body);
    return body;
  }
  static std::string Log() { return SYSLOG_ask_contents(); }
};

TEST_F(BodyChecksTest, ASoundBodyWritesNothing) {
  const int body = KernelBlock(0.01, 0.02, 0.03);
  kernel_bodies_.push_back(body);
  EXPECT_FALSE(QX_chcken(body, 0, 0, nullptr));
  EXPECT_EQ(Log(), "");
}

TEST_F(BodyChecksTest, AFaultyBodyIsReportedWithItsFaultLines) {
  const int body = InsideOutBlock();
  const int options[2] = {16601, 16602};
  EXPECT_TRUE(QX_chcken(body, 0, 2, options));
  const std::string log = Log();
  EXPECT_NE(log.find("The entity " + std::to_string(body) + " (a body) has 1 faults\n"), std::string::npos) << log;
  EXPECT_NE(log.find("   The body is inside out\n"), std::string::npos) << log;
}

TEST_F(BodyChecksTest, EntitiesAreDescribedByTheirKind) {
  const int body = KernelBlock(0.01, 0.02, 0.03);
  kernel_bodies_.push_back(body);
  int n = 0;
  int* faces = nullptr;
  ASSERT_EQ(QW_BODY_ask_faces(body, &n, &faces), 0);
  const int face = faces[0];
  QW_MEMORY_free(faces);
  int surf = 0;
  ASSERT_EQ(QW_FACE_ask_surf(face, &surf), 0);
  int* edges = nullptr;
  ASSERT_EQ(QW_BODY_ask_edges(body, &n, &edges), 0);
  int curve = 0;
  ASSERT_EQ(QW_EDGE_ask_curve(edges[0], &curve), 0);
  QW_MEMORY_free(edges);

  EXPECT_STREQ(QX_describe_entity(body, 0), "a body");
  EXPECT_STREQ(QX_describe_entity(face, 0), "a face");
  EXPECT_STREQ(QX_describe_entity(surf, 0), "a plane");
  EXPECT_STREQ(QX_describe_entity(curve, 0), "a line");
  EXPECT_STREQ(QX_describe_entity(face, 1), "a topology entity");
  EXPECT_STREQ(QX_describe_entity(curve, 1), "a geometry entity");
  SYSLOG_clear();
  EXPECT_STREQ(QX_describe_entity(surf, 2), "a surface entity");
  EXPECT_NE(Log().find("Type 2003 has 1 more levels\n"), std::string::npos) << Log();
  // A tag that names nothing is an unknown object, described in the shared buffer.
  EXPECT_STREQ(QX_describe_entity(0, 0), "UNKNOWN object type 0");
}

TEST_F(BodyChecksTest, AnAssemblyIsCheckedInstanceByInstance) {
  int empty = 0;
  ASSERT_EQ(QW_ASSEMBLY_create_empty(&empty), 0);
  QX_check_body_or_assembly(empty);
  EXPECT_EQ(Log(), "");

  const int bad = InsideOutBlock();
  const int good = KernelBlock(0.01, 0.01, 0.01);
  kernel_bodies_.push_back(good);
  int assembly = 0, instance = 0;
  ASSERT_EQ(QW_ASSEMBLY_create_empty(&assembly), 0);
  ASSERT_EQ(QW_INSTANCE_create(assembly, good, &instance), 0);
  ASSERT_EQ(QW_INSTANCE_create(assembly, bad, &instance), 0);
  QX_check_body_or_assembly(assembly);
  const std::string log = Log();
  EXPECT_NE(log.find("The entity " + std::to_string(bad) + " (a body) has"), std::string::npos) << log;
  EXPECT_EQ(log.find("The entity " + std::to_string(good) + " "), std::string::npos) << log;
  QW_ENTITY_delete(1, &assembly);
  QW_ENTITY_delete(1, &empty);
}

TEST_F(BodyChecksTest, AnEntityOfAnotherClassIsReportedAndTheImportGoesOn) {
  const int body = KernelBlock(0.01, 0.02, 0.03);
  kernel_bodies_.push_back(body);
  int n = 0;
  int* faces = nullptr;
  ASSERT_EQ(QW_BODY_ask_faces(body, &n, &faces), 0);
  const int face = faces[0];
  QW_MEMORY_free(faces);
  EXPECT_NO_THROW(QX_check_body_or_assembly(face));
  EXPECT_NE(Log().find("Unknown class of imported part"), std::string::npos);
}

TEST(BodyChecksEnvironment, TheCheckIsAskedThroughTheEnvironment) {
  setenv("QKII_CHECK_GEMKOR", "1", 1);
  EXPECT_TRUE(QX_perform_check());
  // Read once for the process.
  unsetenv("QKII_CHECK_GEMKOR");
  EXPECT_TRUE(QX_perform_check());
}

}  // namespace
