// The fins of a loop come in the order the loop runs, also on faces that booleans made: each fin
// ends where the next one starts.
#include <gemkor/ki.h>
#include <gemkor/qw_query_ki.h>
#include <gemkor/qw_topol.h>

#include <cmath>

#include "memory_frustrum.h"

namespace {

class LoopOrderTest : public KernelTest {
 protected:
  static int Subtract(int target, int tool) {
    QW_BODY_boolean_o_s options;
    options.function = QW_boolean_subtract_c;
    EXPECT_EQ(QW_BODY_boolean(target, 1, &tool, &options, nullptr, nullptr), 0);
    return target;
  }
  // Start and end of a fin in the direction it runs.
  static void Ends(int fin, double start[3], double end[3]) {
    int curve = 0, type = 0, sense = 1, ifail = 0;
    const int option = 0;
    double s[3], e[3], params[2];
    KI_ougeef(&fin, &option, &curve, &type, s, e, params, &sense, &ifail);
    ASSERT_EQ(ifail, 0);
    for (int i = 0; i < 3; ++i) {
      start[i] = sense == 1 ? s[i] : e[i];
      end[i] = sense == 1 ? e[i] : s[i];
    }
  }
};

TEST_F(LoopOrderTest, EachFinEndsWhereTheNextStarts) {
  // A plate with a corner notched by a cylinder and a block cut from another corner.
  int plate = block(0.2, 0.2, 0.1);
  plate = Subtract(plate, cylinder(0.05, 0.3, 0.1, 0.1, -0.1));
  plate = Subtract(plate, block(0.05, 0.05, 0.3, -0.1, -0.1, -0.1));
  int checked = 0;
  for (int face : faces_of(plate)) {
    for (int loop : list(QW_FACE_ask_loops, face)) {
      const std::vector<int> fins = list(QW_LOOP_ask_fins, loop);
      for (size_t i = 0; i < fins.size(); ++i) {
        int next = 0;
        ASSERT_EQ(QW_FIN_ask_next_in_loop(fins[i], &next), 0);
        EXPECT_EQ(next, fins[(i + 1) % fins.size()]);
        double s0[3], e0[3], s1[3], e1[3];
        Ends(fins[i], s0, e0);
        Ends(next, s1, e1);
        EXPECT_NEAR(std::hypot(e0[0] - s1[0], e0[1] - s1[1], e0[2] - s1[2]), 0.0, 1e-9) << face << " " << i;
        ++checked;
      }
    }
  }
  EXPECT_GT(checked, 30);
}

}  // namespace
