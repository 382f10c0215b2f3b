// The solid-modelling parameter object of a part: made from the approximation tolerances, the
// density and the customer defaults, and copied between the object and the legacy blocks.
#include <es_parameters.h>
#include <kora/error.h>
#include <kora/legacy_commons.h>
#include <kora/modl.h>
#include <kora/part.h>
#include <kora/pman.h>
#include <kora/solid_parameter.h>

#include <exception>

namespace {

using Kora::Solid::Parameter;

Parameter* ParameterOf(tag_t tag) {
  Kora::OM::Object* object = OM_ask_object_of_tag(tag);
  OM_assert_ptr_class(object, Kora::Solid::ParameterClassId);
  return static_cast<Parameter*>(object);
}

// Reads customer defaults through `read`; a standard exception on the way becomes a reported
// severe error and the values not yet read keep their defaults.
template <typename Read>
void ReadDefaults(Read read) {
  try {
    read();
  } catch (const std::exception& error) {
    Kora::Error::Severe severe = Kora::Error::Severe::Convert(error);
    severe.AddSourcePlace(__FILE__, __LINE__);
    severe.Report();
  }
}

void FillFacetTolerances(Parameter* parameter) {
  double angular = 0.0, distance = 0.0, width = 0.0, chord = 0.0;
  bool limit_width = false, limit_chord = false, polyline = false;
  const bool english = PART_ask_units(OM_ask_owning_part(parameter)) == 1;
  ReadDefaults([&] {
    PMAN_ask_real("FacetBodyFromBodyAngularTolerance", &angular);
    PMAN_ask_logical("FacetBodyFromBodyLimitFacetWidth", &limit_width);
    PMAN_ask_logical("FacetBodyFromBodyLimitChordLength", &limit_chord);
    PMAN_ask_logical("ConvergentTreatDegree1SplineAsPolyline", &polyline);
    PMAN_ask_real(english ? "FacetBodyFromBodyDistanceTolerance_EU" : "FacetBodyFromBodyDistanceTolerance_MU",
                  &distance);
    PMAN_ask_real(english ? "FacetBodyFromBodyMaximumFacetWidth_EU" : "FacetBodyFromBodyMaximumFacetWidth_MU", &width);
    PMAN_ask_real(english ? "FacetBodyFromBodyMaximumChordLength_EU" : "FacetBodyFromBodyMaximumChordLength_MU",
                  &chord);
  });
  parameter->SetFacetTolerances(angular, limit_width, limit_chord, polyline, distance, width, chord);
}

void FillCurveOptimisation(Parameter* parameter) {
  bool on = false;
  double distance_factor = 1.0, angle_factor = 1.0;
  ReadDefaults([&] {
    PMAN_ask_logical("Solids_OptimizeCurve", &on);
    PMAN_ask_real("Solids_OptimizeCurveDistanceTolFactor", &distance_factor);
    PMAN_ask_real("Solids_OptimizeCurveAngleTolFactor", &angle_factor);
  });
  parameter->SetOptimizeCurve(on, distance_factor, angle_factor);
}

// The host's parameter class brings an existing object into the blocks through es5358 when its
// part becomes current.
struct CopyToBlocksRegistrar {
  CopyToBlocksRegistrar() { SOLID_PARAMETER_register_copy_to_blocks(es5358); }
} g_copy_to_blocks_registrar;

}  // namespace

void es5356(tag_t* tag) {
  const int subtype = 13;
  es5302(&subtype, tag);
  es5357(tag);
  Parameter* parameter = ParameterOf(*tag);
  FillFacetTolerances(parameter);
  FillCurveOptimisation(parameter);
}

void es5357(const tag_t* tag) {
  if (*tag == NULL_TAG) return;
  Parameter* parameter = ParameterOf(*tag);
  parameter->SetTolerances(srfc1.real(0), srfc1.real(1));
  int unit = 0;
  double density = 0.0;
  qxdens_read_units(&unit);
  qxdens_read_qkdens(&density);
  parameter->SetDensity(unit, density);
  // Word 2 of the kernel world record.
  parameter->SetFlag(qgwrld.legacy_parameter_7 != 0);
}

void es5358(const tag_t* tag) {
  Parameter* parameter = ParameterOf(*tag);
  parameter->EnsureConverted();
  srfc1.real(0) = parameter->distance_tolerance;
  srfc1.real(1) = parameter->angle_tolerance;
  const int unit = parameter->density_unit;
  const double density = parameter->density;
  qxdens_set_qkdens(&unit, &density);
  qgwrld.legacy_parameter_7 = cdcom.word(197) != 2 ? 1 : 0;
}
