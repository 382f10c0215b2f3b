// The body under check: storing the kernel and host bodies, volume and surface area from the
// kernel's mass evaluation, the sheet test, face normals and the face and edge box maps.
#include <gemkor/qw_body.h>
#include <gemkor/qw_geom.h>
#include <gemkor/qw_mass.h>
#include <gemkor/qw_query_body.h>
#include <gemkor/qw_session.h>
#include <gemkor/qw_topol.h>
#include <kora/legacy_commons.h>
#include <qy_body.h>

#include <cmath>
#include <vector>

#include "compare/compare_kernel.h"

namespace Kora::QY {
namespace {

using detail::AskTags;

// The periphery is requested for solids only, where it supplies the surface area; for a sheet the
// area is the main amount itself.
QW_TOPOL_eval_mass_props_o_t MassOptions(bool sheet) {
  QW_TOPOL_eval_mass_props_o_t options;
  options.o_t_version = 5;
  options.mass = QW_mass_mass_c;
  options.periphery = sheet ? QW_mass_periphery_no_c : QW_mass_periphery_yes_c;
  options.bound = QW_mass_bound_yes_c;
  options.unit_density = 0;
  options.reserved_byte = 0;
  options.reserved = 0;
  options.bound_kind = QW_mass_bound_absolute_c;
  options.periphery_bound_kind = QW_mass_bound_absolute_c;
  options.n_transfs = 0;
  options.transfs = nullptr;
  options.topols = QW_mass_topols_one_c;
  return options;
}

void FillBoxes(QW_ERROR_code_t (*ask)(int, int*, int**), int body, Body::BoxMap& boxes, double margin) {
  boxes.clear();
  // The map is rebuilt from nothing, and an entity whose box query fails is simply absent from it.
  for (int entity : AskTags(ask, body)) {
    QW_BOX_s box{};
    if (QY_GUARD_KERNEL(QW_TOPOL_find_box(entity, &box)) != 0) continue;
    // The kernel gives minima then maxima; the map keeps each axis's pair together.
    boxes[entity] = {box.coord[0] - margin, box.coord[3] + margin, box.coord[1] - margin,
                     box.coord[4] + margin, box.coord[2] - margin, box.coord[5] + margin};
  }
}

}  // namespace

// With skip_properties set, volume and surfaceArea keep their former values. They also keep them
// when the evaluation fails, since the members are passed directly as outputs.
void Body::SetBody(int kernel_body, unsigned int body_entity, bool skip_properties) {
  kernelBody = kernel_body;
  bodyEntity = body_entity;
  if (skip_properties) return;
  double volume_bound = 0.0, area_bound = 0.0;
  ComputePhysicalProperties(kernelBody, volume, volume_bound, surfaceArea, area_bound, false);
}

// The sign is dropped, so -0.01 is stored as 0.01.
void Body::SetTolerance(double value) { tolerance = std::fabs(value); }

// The stored volume is in kernel units, so the length factor enters cubed. With a factor of 0.001,
// a stored 0.000001 reads as 1000.
double Body::Volume() const {
  const double f = qxsfac.model_to_kernel;
  return volume / (f * f * f);
}

// An area takes the factor squared: at 0.001, a stored 0.0001 reads as 100.
double Body::SurfaceArea() const {
  const double f = qxsfac.model_to_kernel;
  return surfaceArea / (f * f);
}

// The point is optional and comes back in model units, unlike the returned deviation.
double Body::MaxDeviation(double* point) const {
  if (point != nullptr) {
    for (int i = 0; i < 3; ++i) point[i] = maxDeviationPoint[i] / qxsfac.model_to_kernel;
  }
  // The report shows deviations in thousandths of the kernel length, whatever the model unit.
  return maxDeviation * 1000.0;
}

// A failed query also gives false, so false does not prove that the body is a solid.
bool Body::IsSheetBody(int kernel_body) {
  if (kernel_body == 0) return false;
  int type = 0;
  if (QY_GUARD_KERNEL(QW_BODY_ask_type(kernel_body, &type)) != 0) return false;
  return type == QW_BODY_type_sheet_c;
}

void Body::UpdatePhysicalProperties() {
  if (kernelBody == 0) return;
  // Starting from zero means a failed evaluation resets both members to 0, and a sheet gets volume
  // 0; SetBody would leave the old values.
  double v = 0.0, vb = 0.0, a = 0.0, ab = 0.0;
  ComputePhysicalProperties(kernelBody, v, vb, a, ab, false);
  volume = v;
  surfaceArea = a;
}

// Outputs are written only on success and only for solids and sheets, so callers must initialise
// them.
void Body::ComputePhysicalProperties(int body, double& volume_out, double& volume_bound, double& area,
                                     double& area_bound, bool high_accuracy) {
  int type = 0;
  if (QY_GUARD_KERNEL(QW_BODY_ask_type(body, &type)) != 0) return;
  const double accuracy = high_accuracy ? 0.999999 : 0.999;
  double amount[2] = {0.0, 0.0}, mass[2] = {0.0, 0.0}, periphery[2] = {0.0, 0.0};
  if (type == QW_BODY_type_solid_c) {
    const QW_TOPOL_eval_mass_props_o_t options = MassOptions(false);
    const int code = QY_GUARD_KERNEL(
        QW_TOPOL_eval_mass_props(1, &body, accuracy, &options, amount, mass, nullptr, nullptr, periphery));
    if (code != 0) return;
    // For a solid the amount is the volume and the periphery the surface area; the second entry of
    // each pair is its error bound.
    volume_out = amount[0];
    volume_bound = amount[1];
    area = periphery[0];
    area_bound = periphery[1];
  } else if (type == QW_BODY_type_sheet_c) {
    const QW_TOPOL_eval_mass_props_o_t options = MassOptions(true);
    const int code = QY_GUARD_KERNEL(
        QW_TOPOL_eval_mass_props(1, &body, accuracy, &options, amount, mass, nullptr, nullptr, periphery));
    if (code != 0) return;
    // For a sheet the amount is the area, and the volume outputs are left untouched.
    area = amount[0];
    area_bound = amount[1];
  }
}

int Body::GetFaceNormal(int face, QW_UV_s& uv, QW_VECTOR_s& normal) {
  int surf = 0;
  QY_GUARD_KERNEL(QW_FACE_ask_surf(face, &surf));
  QW_VECTOR_s position{};
  return QY_GUARD_KERNEL(QW_SURF_eval_with_normal(surf, uv.param[0], uv.param[1], &position, &normal));
}

// Here uv is an output: the interior point is found first, and GetFaceNormal then evaluates the
// face's surface at it.
void Body::ComputeFaceNormal(int face, QW_UV_s& uv, QW_VECTOR_s& normal) {
  QW_FACE_find_interior_vec_o_s options;
  options.o_t_version = 1;
  QW_VECTOR_s position{};
  QY_GUARD_KERNEL(QW_FACE_find_interior_vec(face, &options, &uv, &position));
  GetFaceNormal(face, uv, normal);
}

void Body::CreateFaceBoundingBoxList(int body, BoxMap& boxes, double margin) {
  FillBoxes(QW_BODY_ask_faces, body, boxes, margin);
}

bool Body::CreateFaceBoundingBoxList(BoxMap& into, double margin) {
  CreateFaceBoundingBoxList(kernelBody, faceBoxes, margin);
  // The caller's map is not cleared, so boxes of several bodies gather in it. An insert keeps an
  // existing key, so a repeated call with another margin does not update old entries there.
  into.insert(faceBoxes.begin(), faceBoxes.end());
  return !faceBoxes.empty();
}

void Body::CreateEdgeBoundingBoxList(int body, double margin) { FillBoxes(QW_BODY_ask_edges, body, edgeBoxes, margin); }

bool Body::CreateEdgeBoundingBoxList(BoxMap& into, double margin) {
  CreateEdgeBoundingBoxList(kernelBody, margin);
  into.insert(edgeBoxes.begin(), edgeBoxes.end());
  // Tells whether this body gave any edge box, whatever the shared map already held.
  return !edgeBoxes.empty();
}

}  // namespace Kora::QY
