// Body queries: boxes of bodies, faces and edges, body types, faces and edges as legacy lists,
// faces picked by a ray over bodies with their distances, and faces of one body pierced by a ray.
#include <entity/solid_topol.h>
#include <gemkor/ki.h>
#include <gemkor/qw_body.h>
#include <gemkor/qw_entity.h>
#include <gemkor/qw_geom.h>
#include <gemkor/qw_query_body.h>
#include <gemkor/qw_query_ki.h>
#include <kernel/occurrences.h>
#include <kora/error.h>
#include <kora/om.h>
#include <kora/part.h>
#include <kora/sm.h>
#include <qx_queries.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using namespace Kora::QX;

void AppendAsNewList(int list, int count, const tag_t* tags) {
  if (count <= 0) return;
  int sub = 0, ifail = 0;
  const int int_list = QW_CLASS_int_list;
  KI_crlist(&int_list, &sub, &ifail);
  CheckKernel(ifail);
  std::vector<int> values(tags, tags + count);
  const int first = 1;
  KI_ptinli(&sub, &first, &count, values.data(), &ifail);
  CheckKernel(ifail);
  const int position = 0, one = 1;
  KI_pttgli(&list, &position, &one, &sub, &ifail);
  CheckKernel(ifail);
}

bool IsSolidBody(tag_t tag) {
  Kora::OM::Object* object = TAG_ask_pointer_of_tag(PrototypeOf(tag));
  return object != nullptr && Kora::OM::IsSubClass(object->askClassId(), Kora::Solid::BodyClassId);
}

}  // namespace

void QX_body_ask_box(tag_t body, double box[6]) {
  const int qg_body = QX_ask_ptag_of_qk_eid(body);
  int ifail = 0;
  KI_enbxen(&qg_body, box, &ifail);
  CheckKernel(ifail);
  if (IsOccurrence(body)) TransformKernelBox(body, box);
  const ScaleFactors f = FactorsOf(body);
  for (int i = 0; i < 6; ++i) box[i] *= f.to_model;
}

void qxbxcn(const tag_t* body, double* centre) {
  double box[6];
  QX_body_ask_box(*body, box);
  for (int i = 0; i < 3; ++i) centre[i] = 0.5 * (box[i] + box[i + 3]);
}

void QX_ask_box_of_solid(tag_t tag, int kind, double box[6]) {
  switch (kind) {
    case 0:
      QX_body_ask_box(tag, box);
      return;
    case 2:
      QX_face_ask_box(tag, box);
      return;
    case 3:
      QX_edge_ask_box(tag, box);
      return;
    default:
      ERROR_internal(__FILE__, __LINE__, "Invalid object for boxing function.");
  }
}

int QX_body_ask_type(tag_t body) {
  const int qg_body = QX_ask_ptag_of_qk_eid(body);
  int type = 0, ifail = 0;
  KI_enbyty(&qg_body, &type, &ifail);
  CheckKernel(ifail);
  return type;
}

void qx_ftn_body_ask_type(const tag_t* body, int* type) { *type = QX_body_ask_type(*body); }

void QX_body_ask_faces(tag_t body, int list) {
  int count = 0;
  tag_t* faces = nullptr;
  QX_body_ask_faces_sm(body, &count, &faces);
  AppendAsNewList(list, count, faces);
  SM_free(faces);
}

void QX_body_ask_edges(tag_t body, int list) {
  int count = 0;
  tag_t* edges = nullptr;
  QX_body_ask_edges_sm(body, &count, &edges);
  AppendAsNewList(list, count, edges);
  SM_free(edges);
}

void QX_BODY_pick_topols(const std::vector<tag_t>& bodies, const Kora::Math::Point3& origin,
                         const Kora::Math::Vector3& direction, const Kora::QX_BODY_pick_topols_options_t& /*options*/,
                         Kora::QX_BODY_pick_topols_output_t& output) {
  if (bodies.empty()) ERROR_raise(__FILE__, __LINE__, 690025, "Missing bodies");
  const double length = std::sqrt(direction.x * direction.x + direction.y * direction.y + direction.z * direction.z);
  if (length <= 1e-10) ERROR_raise(__FILE__, __LINE__, 670333, "Invalid ray direction");
  for (tag_t body : bodies) {
    if (body == NULL_TAG) {
      ERROR_raise(__FILE__, __LINE__, 670001, "Incorrect inputs. Unexpected NULLTAG encountered in bodies");
    }
    if (!IsSolidBody(body)) {
      ERROR_raise(__FILE__, __LINE__, 670001, "Incorrect inputs. Unexpected type %s encountered in bodies",
                  OM_ask_class_name(TAG_ask_pointer_of_tag(PrototypeOf(body))
                                        ? TAG_ask_pointer_of_tag(PrototypeOf(body))->askClassId()
                                        : 0)
                      ?: "object");
    }
  }
  const int units = PART_ask_units(PART_ask_part_of_object(bodies[0]));
  for (tag_t body : bodies) {
    if (PART_ask_units(PART_ask_part_of_object(body)) != units) {
      ERROR_raise(__FILE__, __LINE__, 720022, "All inputs must have same units");
    }
  }
  std::vector<tag_t> hosts;
  std::vector<int> kernel_bodies;
  std::vector<int> transforms;
  struct Cleanup {
    std::vector<int>* transforms;
    ~Cleanup() {
      for (int t : *transforms) {
        if (t != 0) QW_ENTITY_delete(1, &t);
      }
    }
  } cleanup{&transforms};
  for (tag_t body : bodies) {
    const int qg_body = QX_ask_ptag_of_qk_eid(body);
    if (qg_body == 0) continue;
    int transform = 0;
    if (IsOccurrence(body)) {
      QW_TRANSF_sf_s sf;
      double m[16];
      PlacementOf(body, m);
      for (int i = 0; i < 16; ++i) sf.matrix[i / 4][i % 4] = m[i];
      CheckKernel(QW_TRANSF_create(&sf, &transform));
    }
    hosts.push_back(body);
    kernel_bodies.push_back(qg_body);
    transforms.push_back(transform);
  }
  const ScaleFactors f = FactorsOf(bodies[0]);
  const QW_VECTOR_s ray_origin{{origin.x * f.to_kernel, origin.y * f.to_kernel, origin.z * f.to_kernel}};
  const QW_VECTOR_s ray_direction{{direction.x / length, direction.y / length, direction.z / length}};
  QW_BODY_pick_topols_o_s pick_options;
  pick_options.max_faces = 0;
  for (int b : kernel_bodies) {
    int n = 0;
    CheckKernel(QW_BODY_ask_faces(b, &n, nullptr));
    pick_options.max_faces += n;
  }
  output.faces.clear();
  output.distances.clear();
  QW_BODY_pick_topols_r_s results;
  CheckKernel(QW_BODY_pick_topols(static_cast<int>(kernel_bodies.size()), kernel_bodies.data(), transforms.data(),
                                  &ray_origin, &ray_direction, &pick_options, &results));
  for (int i = 0; i < results.n_faces; ++i) {
    const QW_BODY_picked_face_s& hit = results.faces[i];
    output.faces.push_back(SolidOccOfKernelTag(hit.face, hosts[static_cast<size_t>(hit.index)]));
    double d2 = 0.0;
    const double o[3] = {origin.x, origin.y, origin.z};
    for (int k = 0; k < 3; ++k) {
      const double c = hit.position.coord[k] * f.to_model - o[k];
      d2 += c * c;
    }
    output.distances.push_back(std::sqrt(d2));
  }
  QW_BODY_pick_topols_r_f(&results);
}

void QX_body_ask_faces_pierced_by_ray(tag_t body, const double* origin, const double* direction, int* count,
                                      tag_t** faces) {
  *count = 0;
  *faces = nullptr;
  try {
    Kora::QX_BODY_pick_topols_output_t output;
    QX_BODY_pick_topols({body}, Kora::Math::Point3{origin[0], origin[1], origin[2]},
                        Kora::Math::Vector3{direction[0], direction[1], direction[2]}, {}, output);
    if (output.faces.empty()) return;
    *count = static_cast<int>(output.faces.size());
    *faces = static_cast<tag_t*>(SM_alloc(output.faces.size() * sizeof(tag_t)));
    std::copy(output.faces.begin(), output.faces.end(), *faces);
  } catch (const Kora::Error::Exception& error) {
    Kora::Error::Severe severe = Kora::Error::Severe::Convert(error);
    severe.AddSourcePlace(__FILE__, __LINE__);
    if (severe.ShouldRethrow()) throw;
  }
}
