// A millimetre part with a block and a cylinder, placed in a millimetre root by a quarter turn
// about z and (100, 0, 0): prototypes and their occurrences side by side, and the placement as a
// point and direction map for comparing answers.
#pragma once

#include <kora/assy.h>
#include <kora/occ.h>
#include <qx_queries.h>

#include <cmath>

#include "support/queries_fixture.h"

class OccurrencePairFixture : public QueriesFixture {
 protected:
  void SetUp() override {
    QueriesFixture::SetUp();
    part_ = MakePart(PART_UNITS_MM);
    // Block 20 x 10 x 5 mm centred on the origin in x and y; cylinder r 4 h 8 mm at x = 40.
    block_ = MakeSolid(part_, KernelBlock(0.02, 0.01, 0.005));
    cyl_ = MakeSolid(part_, KernelCylinder(0.004, 0.008, 0.04, 0, 0));
    root_ = MakePart(PART_UNITS_MM);
    const double placement[16] = {0, -1, 0, 100, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    ASSY_create_component(root_, part_, "PART", placement, "");
    part_occ_ = OCC_ask_children_of_part_occ(OCC_ask_root_part_occ(root_)).front();
    CONTEXT_set_work_part_quiet(root_);
  }

  tag_t Occ(tag_t prototype) { return OCC_find_occurrence(part_occ_, prototype, true); }
  // Where a prototype point (mm) is seen in the root.
  static void Place(const double p[3], double q[3]) {
    const double x = p[0], y = p[1], z = p[2];
    q[0] = 100 - y;
    q[1] = x;
    q[2] = z;
  }
  static void Turn(const double d[3], double q[3]) {
    const double x = d[0], y = d[1], z = d[2];
    q[0] = -y;
    q[1] = x;
    q[2] = z;
  }
  // The face of the block that is flat at the block's low (sign -1) or high (+1) end of an axis.
  tag_t BlockFace(int axis, int sign) {
    double body[6];
    QX_body_ask_box(block_.body, body);
    for (tag_t face : block_.faces) {
      double box[6];
      QX_face_ask_box(face, box);
      const double at = sign > 0 ? body[axis + 3] : body[axis];
      if (std::fabs(box[axis] - at) < 1e-9 && std::fabs(box[axis + 3] - at) < 1e-9) return face;
    }
    return NULL_TAG;
  }
  // The cylinder's side face.
  tag_t CylinderSide() {
    for (tag_t face : cyl_.faces) {
      if (QX_face_ask_type(face) == 4002) return face;
    }
    return NULL_TAG;
  }

  tag_t part_ = NULL_TAG, root_ = NULL_TAG, part_occ_ = NULL_TAG;
  QueriesSolid block_, cyl_;
};
