// The solid-modelling parameter object of a part (entity type 53, subtype 13,
// Kora::Solid::Parameter), the host's density setting it stores, and the modelling library's
// approximation tolerances.
#pragma once

#include <kora/legacy_commons.h>
#include <kora/om.h>

namespace Kora::Solid {

// Approximation tolerances, density, the kernel-world flag, curve optimisation and facet
// tolerances of a part. Every setter logs the object for undo first (through the attribute setters).
class Parameter : public ES_base_parameter {
 public:
  Parameter(OM::ClassIdentifier class_id, void* argument) : ES_base_parameter(class_id, argument) {}
  // Brings an object read in an older layout to the current one (this host has one layout).
  void EnsureConverted() {}
  // Part to blocks, when the part becomes current: through the copy the modelling library
  // registered (SOLID_PARAMETER_register_copy_to_blocks); nothing before it has.
  void UpdateCommonFromEntity() override;

  void SetTolerances(double distance, double angle);
  void SetDensity(int unit, double density);
  void SetFlag(bool flag);
  void SetOptimizeCurve(bool on, double distance_factor, double angle_factor);
  void SetFacetTolerances(double angular, bool limit_facet_width, bool limit_chord_length, bool degree1_as_polyline,
                          double distance, double maximum_facet_width, double maximum_chord_length);

  double distance_tolerance = 0.0;
  double angle_tolerance = 0.0;
  int32_t density_unit = 0;
  double density = 0.0;
  bool flag = false;
  bool optimize_curve = false;
  double optimize_curve_distance_factor = 1.0;
  double optimize_curve_angle_factor = 1.0;
  double facet_angular_tolerance = 0.0;
  bool facet_limit_width = false;
  bool facet_limit_chord_length = false;
  bool degree1_spline_as_polyline = false;
  double facet_distance_tolerance = 0.0;
  double facet_maximum_width = 0.0;
  double facet_maximum_chord_length = 0.0;

  static OM::AttributeId distance_toleranceAttId, angle_toleranceAttId, density_unitAttId, densityAttId, flagAttId,
      optimize_curveAttId, optimize_curve_distance_factorAttId, optimize_curve_angle_factorAttId,
      facet_angular_toleranceAttId, facet_limit_widthAttId, facet_limit_chord_lengthAttId,
      degree1_spline_as_polylineAttId, facet_distance_toleranceAttId, facet_maximum_widthAttId,
      facet_maximum_chord_lengthAttId;
};

extern OM::ClassIdentifier ParameterClassId;

}  // namespace Kora::Solid

// The routine that copies a solid-modelling parameter object into the legacy blocks (it takes the
// object's tag by address). Answers the routine registered before.
using SOLID_PARAMETER_copy_fn_t = void (*)(const tag_t* parameter);
SOLID_PARAMETER_copy_fn_t SOLID_PARAMETER_register_copy_to_blocks(SOLID_PARAMETER_copy_fn_t copy);

// The session's density setting: a density unit code and the density in it (default: unit 1,
// 7.83e-6, steel in kilograms per cubic millimetre).
void qxdens_read_units(int* unit);
void qxdens_read_qkdens(double* density);
void qxdens_set_qkdens(const int* unit, const double* density);
// The session's density setting in kilograms per cubic metre (density unit type 4). Unit code 1 is
// kilograms per cubic millimetre, 2 pounds mass per cubic inch; another code reads the value as it
// is.
void qxdens_read_qxdens(double* density);

// The modelling library's approximation tolerances (distance, angle); settable for a session.
void MODL_ask_aprox_tols(double* distance, double* angle);
void MODL_set_aprox_tols(double distance, double angle);
