// The solid-modelling parameter class with its registration, the density setting and the
// approximation tolerances of the modelling library.
#include <kora/solid_parameter.h>

namespace Kora::Solid {

OM::ClassIdentifier ParameterClassId = 0;
OM::AttributeId Parameter::distance_toleranceAttId, Parameter::angle_toleranceAttId, Parameter::density_unitAttId,
    Parameter::densityAttId, Parameter::flagAttId, Parameter::optimize_curveAttId,
    Parameter::optimize_curve_distance_factorAttId, Parameter::optimize_curve_angle_factorAttId,
    Parameter::facet_angular_toleranceAttId, Parameter::facet_limit_widthAttId,
    Parameter::facet_limit_chord_lengthAttId, Parameter::degree1_spline_as_polylineAttId,
    Parameter::facet_distance_toleranceAttId, Parameter::facet_maximum_widthAttId,
    Parameter::facet_maximum_chord_lengthAttId;

namespace {
SOLID_PARAMETER_copy_fn_t g_copy_to_blocks = nullptr;
}  // namespace

void Parameter::UpdateCommonFromEntity() {
  if (g_copy_to_blocks == nullptr) return;
  const tag_t tag = askTag();
  g_copy_to_blocks(&tag);
}

void Parameter::SetTolerances(double distance, double angle) {
  OM_set_real(this, distance_toleranceAttId, distance);
  OM_set_real(this, angle_toleranceAttId, angle);
}

void Parameter::SetDensity(int unit, double value) {
  OM_set_int(this, density_unitAttId, unit);
  OM_set_real(this, densityAttId, value);
}

void Parameter::SetFlag(bool value) { OM_set_logical(this, flagAttId, value); }

void Parameter::SetOptimizeCurve(bool on, double distance_factor, double angle_factor) {
  OM_set_logical(this, optimize_curveAttId, on);
  OM_set_real(this, optimize_curve_distance_factorAttId, distance_factor);
  OM_set_real(this, optimize_curve_angle_factorAttId, angle_factor);
}

void Parameter::SetFacetTolerances(double angular, bool limit_facet_width, bool limit_chord_length,
                                   bool degree1_as_polyline, double distance, double maximum_facet_width,
                                   double maximum_chord_length) {
  OM_set_real(this, facet_angular_toleranceAttId, angular);
  OM_set_logical(this, facet_limit_widthAttId, limit_facet_width);
  OM_set_logical(this, facet_limit_chord_lengthAttId, limit_chord_length);
  OM_set_logical(this, degree1_spline_as_polylineAttId, degree1_as_polyline);
  OM_set_real(this, facet_distance_toleranceAttId, distance);
  OM_set_real(this, facet_maximum_widthAttId, maximum_facet_width);
  OM_set_real(this, facet_maximum_chord_lengthAttId, maximum_chord_length);
}

namespace {

constexpr double kOne = 1.0;

#define PARAMETER_ATTRIBUTE(member, number, kind, initial)                                                        \
  OM::AttributeDescriptor {                                                                                       \
    &ParameterClassId, &Parameter::member##AttId, #member, initial, nullptr, number, kind, OM_ELEMENTS_ONE, 0, 0, \
        OM::AccessMember<&Parameter::member>                                                                      \
  }

const OM::AttributeDescriptor kAttributes[] = {
    PARAMETER_ATTRIBUTE(distance_tolerance, 1, OM_ATT_REAL, nullptr),
    PARAMETER_ATTRIBUTE(angle_tolerance, 2, OM_ATT_REAL, nullptr),
    PARAMETER_ATTRIBUTE(density_unit, 3, OM_ATT_INT, nullptr),
    PARAMETER_ATTRIBUTE(density, 4, OM_ATT_REAL, nullptr),
    PARAMETER_ATTRIBUTE(flag, 5, OM_ATT_LOGICAL, nullptr),
    PARAMETER_ATTRIBUTE(optimize_curve, 6, OM_ATT_LOGICAL, nullptr),
    PARAMETER_ATTRIBUTE(optimize_curve_distance_factor, 7, OM_ATT_REAL, &kOne),
    PARAMETER_ATTRIBUTE(optimize_curve_angle_factor, 8, OM_ATT_REAL, &kOne),
    PARAMETER_ATTRIBUTE(facet_angular_tolerance, 9, OM_ATT_REAL, nullptr),
    PARAMETER_ATTRIBUTE(facet_limit_width, 10, OM_ATT_LOGICAL, nullptr),
    PARAMETER_ATTRIBUTE(facet_limit_chord_length, 11, OM_ATT_LOGICAL, nullptr),
    PARAMETER_ATTRIBUTE(degree1_spline_as_polyline, 12, OM_ATT_LOGICAL, nullptr),
    PARAMETER_ATTRIBUTE(facet_distance_tolerance, 13, OM_ATT_REAL, nullptr),
    PARAMETER_ATTRIBUTE(facet_maximum_width, 14, OM_ATT_REAL, nullptr),
    PARAMETER_ATTRIBUTE(facet_maximum_chord_length, 15, OM_ATT_REAL, nullptr),
};
#undef PARAMETER_ATTRIBUTE

OM::ClassRegistration ParameterRegistration() {
  OM::ClassRegistration r;
  r.name = "Kora::Solid::Parameter";
  r.class_id = &ParameterClassId;
  r.class_number = 1000;
  r.attribute_count = static_cast<int>(sizeof(kAttributes) / sizeof(kAttributes[0]));
  r.attributes = kAttributes;
  r.superclass = "Kora::ES_base_parameter";
  r.schema_module = "Kora::Solid";
  r.create = OM::Object::CustomConstructObjectFunction<Parameter>;
  r.size = OM::Object::SizeOfObjectFunction<Parameter>;
  return r;
}
OM::ClassRegistrant g_parameter(ParameterRegistration());

double g_aprox_distance = 0.0254;
double g_aprox_angle = 0.5;

}  // namespace
}  // namespace Kora::Solid

// The density setting lives in the legacy density block.
void qxdens_read_units(int* unit) { *unit = qxdens.unit; }
void qxdens_read_qkdens(double* density) { *density = qxdens.density; }
void qxdens_set_qkdens(const int* unit, const double* density) {
  qxdens.unit = *unit;
  qxdens.density = *density;
}

void MODL_ask_aprox_tols(double* distance, double* angle) {
  *distance = Kora::Solid::g_aprox_distance;
  *angle = Kora::Solid::g_aprox_angle;
}
void MODL_set_aprox_tols(double distance, double angle) {
  Kora::Solid::g_aprox_distance = distance;
  Kora::Solid::g_aprox_angle = angle;
}

SOLID_PARAMETER_copy_fn_t SOLID_PARAMETER_register_copy_to_blocks(SOLID_PARAMETER_copy_fn_t copy) {
  const SOLID_PARAMETER_copy_fn_t former = Kora::Solid::g_copy_to_blocks;
  Kora::Solid::g_copy_to_blocks = copy;
  return former;
}
