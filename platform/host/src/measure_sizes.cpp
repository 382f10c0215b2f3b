/*
 * Computes how large boxes, lines and planes must be to cover a given bounding box. Each function
 * visits the eight corners of the box through one helper and keeps the extreme values, in space,
 * along a line or in the two axes of a plane. Boxes hold the three minimum values first and then
 * the three maximum values.
 */
#include <kora/measure_sizes.h>
#include <kora/mtx4.h>

#include <algorithm>

namespace {

// Rounding noise smaller than this does not move a side of a box or rectangle.
constexpr double kMargin = 1e-10;

// The bits of c pick minimum or maximum for x, y and z: c = 5 gives box[3], box[1], box[5].
void Corner(const double box[6], int c, double p[3]) {
  p[0] = box[(c & 1) ? 3 : 0];
  p[1] = box[(c & 2) ? 4 : 1];
  p[2] = box[(c & 4) ? 5 : 2];
}

}  // namespace

void JAUTL_SINGLE_MEASURE_find_bounding_box(const double entity_box[6], double scale, const double transform[16],
                                            double box[6]) {
  static constexpr double kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  const double* t = transform != nullptr ? transform : kIdentity;
  double out[6];
  for (int c = 0; c < 8; ++c) {
    double corner[3];
    Corner(entity_box, c, corner);
    // Scaling comes before the transform, so the translation of the transform is not scaled.
    for (double& v : corner) v *= scale;
    MTX4_transform_point(t, corner, corner);
    for (int i = 0; i < 3; ++i) {
      const double v = corner[i];
      if (c == 0 || v < out[i] - kMargin) out[i] = v;
      if (c == 0 || v > out[3 + i] + kMargin) out[3 + i] = v;
    }
  }
  // The result is built in a local array, so box may be the same array as entity_box.
  std::copy(out, out + 6, box);
}

// The direction should have unit length; otherwise neither t nor margin measures a distance.
void get_line_size(const double box[6], const double point[3], const double direction[3], double margin,
                   double segment[6]) {
  double first = 0.0, last = 0.0;
  for (int c = 0; c < 8; ++c) {
    double corner[3];
    Corner(box, c, corner);
    double t = 0.0;
    for (int i = 0; i < 3; ++i) t += (corner[i] - point[i]) * direction[i];
    first = c == 0 ? t : std::min(first, t);
    last = c == 0 ? t : std::max(last, t);
  }
  for (int i = 0; i < 3; ++i) {
    segment[i] = point[i] + (first - margin) * direction[i];
    segment[3 + i] = point[i] + (last + margin) * direction[i];
  }
}

void get_plane_size(const double box[6], const double point[3], const double frame[9], double least, double low[2],
                    double high[2]) {
  for (int c = 0; c < 8; ++c) {
    double corner[3];
    Corner(box, c, corner);
    for (int k = 0; k < 2; ++k) {
      double v = 0.0;
      for (int i = 0; i < 3; ++i) v += frame[3 * k + i] * (corner[i] - point[i]);
      if (c == 0 || v < low[k] - kMargin) low[k] = v;
      if (c == 0 || v > high[k] + kMargin) high[k] = v;
    }
  }
  // A span below least is replaced by one reaching least to each side of its middle: 0 to 1 with
  // least 4 becomes -3.5 to 4.5.
  for (int k = 0; k < 2; ++k) {
    if (high[k] - low[k] < least) {
      const double middle = 0.5 * (low[k] + high[k]);
      low[k] = middle - least;
      high[k] = middle + least;
    }
  }
}
