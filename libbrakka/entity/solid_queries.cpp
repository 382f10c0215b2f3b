// Queries of solid entities: the look-up of bodies, faces and edges of a part by their user names,
// and the flatness of a sheet body from the oriented boxes of its faces' surfaces.
#include <es_solids.h>
#include <gemkor/gemkor.h>
#include <kora/obj_names.h>
#include <kora/rm_records.h>
#include <kora/sm.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace {

constexpr int kNameBatch = 10;

// An oriented box: an origin and three edge vectors.
struct OrientedBox {
  double origin[3] = {0, 0, 0};
  double edge[3][3] = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
};

double Dot(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
double Length(const double* a) { return std::sqrt(Dot(a, a)); }

// Eigenvectors (columns of `vectors`) of a symmetric 3x3 matrix by Jacobi rotations.
void SymmetricEigenvectors(double m[3][3], double vectors[3][3]) {
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) vectors[i][j] = i == j ? 1.0 : 0.0;
  for (int sweep = 0; sweep < 50; ++sweep) {
    const double off = m[0][1] * m[0][1] + m[0][2] * m[0][2] + m[1][2] * m[1][2];
    if (off < 1e-30) return;
    for (int p = 0; p < 2; ++p) {
      for (int q = p + 1; q < 3; ++q) {
        if (std::fabs(m[p][q]) < 1e-300) continue;
        const double theta = (m[q][q] - m[p][p]) / (2.0 * m[p][q]);
        const double t = (theta >= 0 ? 1.0 : -1.0) / (std::fabs(theta) + std::sqrt(theta * theta + 1.0));
        const double c = 1.0 / std::sqrt(t * t + 1.0);
        const double s = t * c;
        for (int k = 0; k < 3; ++k) {
          const double mkp = m[k][p];
          const double mkq = m[k][q];
          m[k][p] = c * mkp - s * mkq;
          m[k][q] = s * mkp + c * mkq;
        }
        for (int k = 0; k < 3; ++k) {
          const double mpk = m[p][k];
          const double mqk = m[q][k];
          m[p][k] = c * mpk - s * mqk;
          m[q][k] = s * mpk + c * mqk;
        }
        for (int k = 0; k < 3; ++k) {
          const double vkp = vectors[k][p];
          const double vkq = vectors[k][q];
          vectors[k][p] = c * vkp - s * vkq;
          vectors[k][q] = s * vkp + c * vkq;
        }
      }
    }
  }
}

// The oriented box of the surface over the parameter box: the surface is sampled on a grid and
// the box is aligned with the principal directions of the samples. A plane gives a box with one
// edge of length 0; any curved surface gives three edges of some length.
bool BoxSurface(int surf, const double uvbox[4], OrientedBox* box) {
  constexpr int kSamples = 17;
  std::vector<std::array<double, 3>> points;
  points.reserve(kSamples * kSamples);
  for (int i = 0; i < kSamples; ++i) {
    for (int j = 0; j < kSamples; ++j) {
      const double u = uvbox[0] + (uvbox[1] - uvbox[0]) * i / (kSamples - 1);
      const double v = uvbox[2] + (uvbox[3] - uvbox[2]) * j / (kSamples - 1);
      QW_VECTOR_s results[3];
      if (QW_SURF_eval(surf, u, v, results) != QW_ERROR_no_errors) return false;
      points.push_back({results[0].coord[0], results[0].coord[1], results[0].coord[2]});
    }
  }
  double mean[3] = {0, 0, 0};
  for (const auto& p : points)
    for (int k = 0; k < 3; ++k) mean[k] += p[k] / static_cast<double>(points.size());
  double covariance[3][3] = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
  for (const auto& p : points)
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c) covariance[r][c] += (p[r] - mean[r]) * (p[c] - mean[c]);
  double axes[3][3];
  SymmetricEigenvectors(covariance, axes);
  for (int a = 0; a < 3; ++a) {
    const double axis[3] = {axes[0][a], axes[1][a], axes[2][a]};
    double low = 0;
    double high = 0;
    bool first = true;
    for (const auto& p : points) {
      const double d = Dot(p.data(), axis);
      if (first || d < low) low = d;
      if (first || d > high) high = d;
      first = false;
    }
    for (int k = 0; k < 3; ++k) {
      box->origin[k] += low * axis[k];
      box->edge[a][k] = (high - low) * axis[k];
    }
  }
  return true;
}

}  // namespace

bool ES_solid_find_solid_entity_from_name(unsigned int part, const Kora::UString& name, int subtype,
                                          unsigned int** entities, int* count) {
  *entities = nullptr;
  *count = 0;
  unsigned int entity = ES_cycle_entities_by_subtype(part, ES_SOLID_ENTITY_TYPE, subtype, NULL_TAG);
  if (entity == NULL_TAG) return false;
  int capacity = kNameBatch;
  auto* found = static_cast<unsigned int*>(SM_alloc(capacity * sizeof(unsigned int)));
  for (; entity != NULL_TAG; entity = ES_cycle_entities_by_subtype(part, ES_SOLID_ENTITY_TYPE, subtype, entity)) {
    if (Kora::OM::UserObjectName::Get(TAG_ask_pointer_of_tag(entity)) != name) continue;
    if (*count == capacity) {
      capacity += kNameBatch;
      found = static_cast<unsigned int*>(SM_realloc(found, capacity * sizeof(unsigned int)));
    }
    found[(*count)++] = entity;
  }
  // The array is the caller's whenever the part has entities of the subtype, matched or not.
  *entities = found;
  return *count > 0;
}

bool ES_solid_get_body_from_name(unsigned int part, const Kora::UString& name, unsigned int** bodies, int* count) {
  *bodies = nullptr;
  *count = 0;
  if (name.empty()) return false;
  return ES_solid_find_solid_entity_from_name(part, name, ES_SOLID_SUBTYPE_BODY, bodies, count);
}

bool ES_solid_is_sheet_body_flat(unsigned int tag, const double tolerances[2], int* status) {
  *status = 0;
  const int kernel_body = ES_solid_ask_gemkor_tag(tag);
  int n_faces = 0;
  int* faces = nullptr;
  if (kernel_body == 0 || QW_BODY_ask_faces(kernel_body, &n_faces, &faces) != QW_ERROR_no_errors || n_faces == 0) {
    QW_MEMORY_free(faces);
    *status = 1;
    return false;
  }
  bool flat = true;
  bool have_reference = false;
  double reference[3] = {0, 0, 0};
  for (int i = 0; i < n_faces && flat; ++i) {
    int surf = 0;
    double uvbox[4];
    OrientedBox box;
    if (QW_FACE_ask_surf(faces[i], &surf) != QW_ERROR_no_errors || surf == 0 ||
        QW_FACE_find_uvbox(faces[i], uvbox) != QW_ERROR_no_errors || !BoxSurface(surf, uvbox, &box)) {
      // A face whose surface cannot be boxed cannot be shown flat.
      *status = 1;
      flat = false;
      break;
    }
    const double* long_edges[3];
    int n_long = 0;
    for (const auto& edge : box.edge)
      if (Length(edge) > tolerances[0]) long_edges[n_long++] = edge;
    if (n_long == 3) {
      flat = false;
    } else if (n_long == 2) {
      const double* a = long_edges[0];
      const double* b = long_edges[1];
      double normal[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
      const double length = Length(normal);
      for (double& c : normal) c /= length;
      if (!have_reference) {
        std::copy(normal, normal + 3, reference);
        have_reference = true;
      } else if (std::fabs(Dot(normal, reference)) < 1.0 - tolerances[1]) {
        flat = false;
      }
    }
  }
  QW_MEMORY_free(faces);
  return flat;
}
