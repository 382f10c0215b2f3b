// Stripping the host's body id, load-only attributes and feature labels from a kernel body, while
// its display data and other attributes stay.
#include <gemkor/gemkor.h>
#include <gemkor/qx_att.h>
#include <gtest/gtest.h>
#include <kora/qk_body_strip.h>

#include <vector>

#include "support/queries_fixture.h"

namespace {

// Puts several attributes on a kernel block and one of its faces, strips the body and counts what
// is left. The fixture also tracks whether it found the kernel session running, so that it stops
// only a session that was not there before.
class QkBodyStripTest : public QueriesFixture {
 protected:
  void SetUp() override {
    // Must be asked before the base SetUp, so that the answer describes the session as this
    // fixture found it.
    QW_LOGICAL_t running = QW_LOGICAL_false;
    QW_SESSION_is_running(&running);
    started_session_ = !running;
    QueriesFixture::SetUp();
    part_ = MakePart(PART_UNITS_MM);
  }
  void TearDown() override {
    // The base cleans up first, while the session is still running.
    QueriesFixture::TearDown();
    if (started_session_) {
      int status = 0;
      qxstop(&status);
    }
  }
  // A definition of one integer on bodies, faces and edges, found or made.
  static int Definition(const char* name, int attdef_class) {
    int attdef = 0;
    // A definition already in the session is reused, so tests can ask for the same name again.
    if (QW_ATTDEF_find(name, &attdef) == 0 && attdef != 0) return attdef;
    const int owners[3] = {QW_CLASS_body, QW_CLASS_face, QW_CLASS_edge};
    const int field = QW_ATTRIB_field_integer_c;
    QW_ATTDEF_sf_s sf;
    sf.name = name;
    sf.attdef_class = attdef_class;
    sf.n_owner_types = 3;
    // sf only points at owners and field, so both must live until the create call returns.
    sf.owner_types = owners;
    sf.n_fields = 1;
    sf.field_types = &field;
    EXPECT_EQ(QW_ATTDEF_create(&sf, &attdef), 0);
    return attdef;
  }
  static void Put(int entity, int attdef) {
    int attrib = 0;
    EXPECT_EQ(QW_ATTRIB_create_empty(entity, attdef, &attrib), 0);
  }
  static int Count(int entity, int attdef) {
    int n = 0;
    int* attribs = nullptr;
    EXPECT_EQ(QW_ENTITY_ask_attribs(entity, attdef, &n, &attribs), 0);
    QW_MEMORY_free(attribs);
    return n;
  }
  static int FirstFace(int body) {
    int n = 0;
    int* faces = nullptr;
    EXPECT_EQ(QW_BODY_ask_faces(body, &n, &faces), 0);
    const int face = n > 0 ? faces[0] : 0;
    QW_MEMORY_free(faces);
    return face;
  }
  tag_t part_ = NULL_TAG;
  bool started_session_ = false;
};

TEST_F(QkBodyStripTest, TheBodysOwnHostDataGoAndTheRestStays) {
  const int body = KernelBlock(0.1, 0.1, 0.1);
  const int face = FirstFace(body);
  const int body_id = Definition("body_id", QW_ATTDEF_class_01_c);
  int deleted_faces = 0;
  // These two definitions are looked up and never created here: they must already exist in the
  // session.
  ASSERT_EQ(QW_ATTDEF_find("KDL/ZOVA_DELETED_FACES", &deleted_faces), 0);
  int feature = 0;
  ASSERT_EQ(QW_ATTDEF_find("QX/FEATURE_ID", &feature), 0);
  ASSERT_NE(feature, 0);
  const int other = Definition("TEST/STRIP_KEEPS", QW_ATTDEF_class_01_c);
  Put(body, body_id);
  Put(body, deleted_faces);
  Put(body, feature);
  // The label is put on a face as well, because the strip has to reach the body's faces and not
  // just the body.
  Put(face, feature);
  Put(body, other);
  ASSERT_EQ(QX_ATT_set_body_color(body, 12), 0);

  EXPECT_EQ(strip_qk_body(body), 0);
  EXPECT_EQ(Count(body, body_id), 0);
  EXPECT_EQ(Count(body, deleted_faces), 0);
  EXPECT_EQ(Count(body, feature), 0);
  EXPECT_EQ(Count(face, feature), 0);
  EXPECT_EQ(Count(body, other), 1);
  int colour = 0;
  EXPECT_TRUE(QX_ATT_get_body_color(body, &colour));
  EXPECT_EQ(colour, 12);
}

TEST_F(QkBodyStripTest, ATagThatIsNoBodyIsRefused) {
  const int body = KernelBlock(0.1, 0.1, 0.1);
  const int face = FirstFace(body);
  // A face is a live entity of the wrong class, while 0 is no entity at all, and the two errors
  // differ.
  EXPECT_EQ(strip_qk_body(face), QW_ERROR_wrong_class);
  EXPECT_EQ(strip_qk_body(0), QW_ERROR_not_an_entity);
}

}  // namespace
