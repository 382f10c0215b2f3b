// Foreign surfaces declared on faces: the face's surface answers the foreign class and still
// evaluates; a copy of the body has ordinary surfaces; anything but a face is refused.
#include <gemkor/qw_foreign.h>

#include "memory_frustrum.h"

namespace {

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
  ASSERT_EQ(QW_FACE_ask_surf(faces_of(copy)[0], &copied_surf), 0);
  EXPECT_NE(ClassOf(copied_surf), QW_CLASS_fsurf);

  EXPECT_EQ(QW_FACE__make_surf_foreign(body, &surf), QW_ERROR_wrong_class);
  EXPECT_NE(QW_FACE__make_surf_foreign(face, nullptr), 0);
}

}  // namespace
