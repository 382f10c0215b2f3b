// Foreign surfaces declared on faces: the face's surface answers the foreign class and still
// evaluates; a copy of the body has ordinary surfaces; anything but a face is refused.
#include <gemkor/ki.h>
#include <gemkor/qw_foreign.h>

#include <cstring>
#include <string>

#include "memory_frustrum.h"

namespace {

// Foreign surfaces are reached by two routes here: turning the surface of an existing face foreign
// in place, and creating one from a key, with its shape supplied by callbacks. On the second route
// Create marks the data area, Evaluate fails unless it finds that mark, and Parameterise gives the
// ranges. The callbacks report to the tests through file-level variables. They work only after
// RegisterForeign has run.
class ForeignSurfaceTest : public KernelTest {};

int ClassOf(int entity) {
  int cls = 0;
  EXPECT_EQ(QW_ENTITY_ask_class(entity, &cls), 0);
  return cls;
}

TEST_F(ForeignSurfaceTest, AFacesSurfaceBecomesForeignAndCopiesAreOrdinary) {
  QW_AXIS2_sf_s frame{{{0, 0, 0}}, {{0, 0, 1}}, {{1, 0, 0}}};
  int body = 0;
  ASSERT_EQ(QW_BODY_create_solid_block(0.1, 0.05, 0.02, &frame, &body), 0);
  const int face = faces_of(body)[0];
  int surf = 0;
  ASSERT_EQ(QW_FACE__make_surf_foreign(face, &surf), 0);
  EXPECT_EQ(ClassOf(surf), QW_CLASS_fsurf);
  int asked = 0;
  ASSERT_EQ(QW_FACE_ask_surf(face, &asked), 0);
  EXPECT_EQ(asked, surf);

  int copy = 0;
  ASSERT_EQ(QW_ENTITY_copy(body, &copy), 0);
  int copied_surf = 0;
  // The copy's first face is taken as the counterpart of the face made foreign above.
  ASSERT_EQ(QW_FACE_ask_surf(faces_of(copy)[0], &copied_surf), 0);
  EXPECT_NE(ClassOf(copied_surf), QW_CLASS_fsurf);

  EXPECT_EQ(QW_FACE__make_surf_foreign(body, &surf), QW_ERROR_wrong_class);
  // With nowhere to put the surface's tag the call has to fail, but the test leaves the code open.
  EXPECT_NE(QW_FACE__make_surf_foreign(face, nullptr), 0);
}

}  // namespace

// Foreign surfaces made through the frustrum's callbacks: a tilted plane (u, 2v, u + v) whose
// creation callback marks its data area, which every evaluation must see again.
namespace {

int g_created = 0;
// Holds the tag given to the latest Evaluate call, so a test can see that the callback ran and for
// which surface.
int g_seen_tag = -1;

// The key is built from its pointer and length, so no terminator is relied on. Any key but
// TEST/PLANE gets a nonzero status, which the caller of KI_crfgsu sees as QW_ERROR_fg_failure.
void Create(void* arguments, int* ifail) {
  auto* a = static_cast<QW_FG_create_args_s*>(arguments);
  ++g_created;
  a->data[0] = 42.0;
  *ifail = std::string(a->key, static_cast<size_t>(*a->key_length)) == "TEST/PLANE" ? 0 : 4;
}

void Evaluate(void* arguments, int* ifail) {
  auto* a = static_cast<QW_FG_eval_args_s*>(arguments);
  *ifail = a->data[0] == 42.0 ? 0 : 1;
  g_seen_tag = *a->entity;
  const double u = *a->u, v = *a->v;
  // The vector for u order i and v order j starts at 3 * (i + j * (nu + 1)). With nu = 1 the
  // position is at 0, the u derivative at 3 and the v derivative at 6.
  const int stride = *a->nu + 1;
  auto put = [&](int i, int j, double x, double y, double z) {
    double* r = a->results + 3 * (i + j * stride);
    r[0] = x, r[1] = y, r[2] = z;
  };
  put(0, 0, u, 2 * v, u + v);
  // A derivative is written only when its order is asked for, because otherwise this layout has no
  // place for it. The surface is linear, so both are constant.
  if (*a->nu >= 1) put(1, 0, 1, 0, 1);
  if (*a->nv >= 1) put(0, 1, 0, 2, 1);
}

void Parameterise(void* arguments, int* ifail) {
  auto* a = static_cast<QW_FG_param_args_s*>(arguments);
  // The order is u low, u high, v low, v high. The test finds the -1 and the 3 again in the
  // surface's parameter box.
  a->ranges[0] = -1, a->ranges[1] = 1, a->ranges[2] = 0, a->ranges[3] = 3;
  a->forms[0] = a->forms[1] = 1;
  *ifail = 0;
}

class ForeignCallbackTest : public KernelTest {
 protected:
  void RegisterForeign() {
    // The table takes the addresses of these pointers, not the functions themselves. Static
    // storage keeps those addresses valid after this method returns.
    static QW_FRU_status_f* c_start = memfru::fstart;
    static QW_FRU_status_f* c_nop = memfru::fnop;
    static QW_FRU_status_f* c_stop = memfru::fstop;
    static QW_FRU_malloc_f* c_mallo = memfru::fmallo;
    static QW_FRU_mfree_f* c_mfree = memfru::fmfree;
    static QW_FRU_foreign_f* c_create = Create;
    static QW_FRU_foreign_f* c_eval = Evaluate;
    static QW_FRU_foreign_f* c_param = Parameterise;
    QW_FRU_table_s table{};
    table.version = 1;
    table.fstart = &c_start;
    table.fnop = &c_nop;
    table.fstop = &c_stop;
    table.fmallo = &c_mallo;
    table.fmfree = &c_mfree;
    table.fgcrsu = &c_create;
    table.fgevsu = &c_eval;
    table.fgprsu = &c_param;
    // A failed assertion here leaves only this method, and the calling test runs on.
    ASSERT_EQ(QW_SESSION_register_fru_2(&table), 0);
  }
  void TearDown() override {
    // Replaces the table that holds the foreign callbacks before the base fixture tears down. The
    // test that expects creation to fail without callbacks depends on them not staying registered.
    memfru::register_table(true);
    KernelTest::TearDown();
  }
};

int MakeSurface(const char* key, int* ifail) {
  const int length = static_cast<int>(std::strlen(key));
  const int n_ints = 2, n_reals = 1;
  const int ints[2] = {5, 6};
  const double reals[1] = {0.25};
  int surf = 0;
  KI_crfgsu(key, &length, &n_ints, ints, &n_reals, reals, &surf, ifail);
  return surf;
}

// The key is the one Create would accept, so the failure comes from the callbacks not being
// registered.
TEST_F(ForeignCallbackTest, WithoutTheCallbacksNoForeignSurfaceIsMade) {
  int ifail = 0;
  EXPECT_EQ(MakeSurface("TEST/PLANE", &ifail), 0);
  EXPECT_EQ(ifail, QW_ERROR_fg_failure);
}

TEST_F(ForeignCallbackTest, TheSurfaceEvaluatesThroughTheCallbacksWithItsDataArea) {
  RegisterForeign();
  int ifail = -1;
  EXPECT_EQ(MakeSurface("TEST/OTHER", &ifail), 0);
  EXPECT_EQ(ifail, QW_ERROR_fg_failure);
  const int surf = MakeSurface("TEST/PLANE", &ifail);
  ASSERT_NE(surf, 0);
  EXPECT_EQ(ClassOf(surf), QW_CLASS_fsurf);
  double box[4];
  ASSERT_EQ(QW_SURF_ask_uvbox(surf, box), 0);
  EXPECT_EQ(box[0], -1);
  EXPECT_EQ(box[3], 3);
  QW_VECTOR_s r[3];
  ASSERT_EQ(QW_SURF_eval(surf, 0.5, 1.5, r), 0);
  EXPECT_EQ(g_seen_tag, surf);
  // At u = 0.5, v = 1.5 the position has y = 2 * 1.5 = 3 and z = 0.5 + 1.5 = 2. r[1] is the u
  // derivative (1, 0, 1) and r[2] the v derivative (0, 2, 1).
  EXPECT_DOUBLE_EQ(r[0].coord[1], 3.0);
  EXPECT_DOUBLE_EQ(r[0].coord[2], 2.0);
  EXPECT_DOUBLE_EQ(r[1].coord[2], 1.0);
  EXPECT_DOUBLE_EQ(r[2].coord[1], 2.0);

  // What it was made from comes back.
  char key[32];
  // key_length takes the buffer's capacity into the enquiry by address, so it is set again before
  // the next one.
  int key_length = sizeof key, ints = 0, reals = 0;
  const int item = KI_OUFGSU_key_and_data;
  ASSERT_EQ((KI_oufgsu(&surf, &item, key, &key_length, &ints, &reals, &ifail), ifail), 0);
  EXPECT_STREQ(key, "TEST/PLANE");
  int count = 0;
  KI_colist(&ints, &count, &ifail);
  EXPECT_EQ(count, 2);
  int values[2] = {0, 0};
  // List positions count from 1: starting there with a count of 2 reads both integers, and
  // values[1] is the second, 6.
  const int first = 1;
  KI_gtinli(&ints, &first, &count, values, &ifail);
  EXPECT_EQ(values[1], 6);
  KI_colist(&reals, &count, &ifail);
  EXPECT_EQ(count, 1);
  KI_delist(&ints, &ifail);
  KI_delist(&reals, &ifail);
  // Other surfaces have no foreign data.
  int face_surf = 0;
  QW_AXIS2_sf_s frame{{{0, 0, 0}}, {{0, 0, 1}}, {{1, 0, 0}}};
  int body = 0;
  ASSERT_EQ(QW_BODY_create_solid_block(0.1, 0.05, 0.02, &frame, &body), 0);
  ASSERT_EQ(QW_FACE_ask_surf(faces_of(body)[0], &face_surf), 0);
  key_length = sizeof key;
  KI_oufgsu(&face_surf, &item, key, &key_length, &ints, &reals, &ifail);
  EXPECT_EQ(ifail, QW_ERROR_wrong_class);
}

}  // namespace
