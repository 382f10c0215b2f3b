// Density of solid bodies: the density attribute of the kernel body (token 8004 of the system
// attribute table, in the kernel's density unit, with its unit text), the density kept on the body
// reference of feature modelling, the physical material's "no density", and the conversion from
// and to the four density unit types.
#include <debug_tracing.h>
#include <entity/solid_topol.h>
#include <es_density.h>
#include <es_solids.h>
#include <gemkor/gemkor.h>
#include <gemkor/ki.h>
#include <gemkor_session.h>
#include <kora/bref.h>
#include <kora/error.h>
#include <kora/math_ulp.h>
#include <kora/part_unit.h>
#include <kora/phys_mat.h>
#include <kora/rm.h>
#include <kora/rm_records.h>
#include <kora/solid_parameter.h>
#include <massprops.h>
#include <qx_display_attributes.h>

#include <cmath>

namespace {

using Kora::System::Gemkor::DisableErrorHandler;
namespace Unit = Kora::Part::Unit;

// Indexed by unit type minus one, so the order is fixed by the callers' numbers: unit type 3 picks
// entry 2, GramPerCubicCentiMeter. The unit is then looked up by this text, so a changed spelling
// asks for another unit.
const char* const kUnitNames[] = {"PoundMassperCubicInch", "PoundMassperCubicFoot", "GramPerCubicCentiMeter",
                                  "KilogramPerCubicMeter"};

// The upper bound has to stay equal to the number of entries in kUnitNames, because NamedUnit
// indexes the table without a test of its own.
bool ValidUnitType(int unit_type) { return unit_type >= 1 && unit_type <= 4; }

// Needs a unit type that has passed ValidUnitType: 0 would read the entry before the table.
Unit::TypeRef NamedUnit(int unit_type) {
  return Unit::GetTypeWithName(NULL_TAG, Kora::UString(kUnitNames[unit_type - 1]));
}

Unit::TypeRef KernelUnit() { return Unit::GetGemkorType(Unit::MeasureRef(Unit::MEASURE_DENSITY)); }

// A unit type outside the four is refused before anything is converted or written: a density
// read in an unknown unit is no density at all.
void RefuseUnitType(int unit_type) {
  if (!ValidUnitType(unit_type)) {
    ERROR_raise(__FILE__, __LINE__, ES_ERR_BAD_DENSITY_UNIT, "Density unit type %d is not 1 to 4", unit_type);
  }
}

// The kernel's code is added to 820000 to form the error number, so ifail 5 is raised as 820005.
// Code 0 passes without effect.
void CheckKernel(int code, const char* what, int body) {
  if (code != 0) {
    ERROR_raise(__FILE__, __LINE__, 820000 + code, "Gemkor ifail %d from %s of body %d", code, what, body);
  }
}

// Owns one kernel list and deletes it on scope exit, so the early returns of
// ES_ask_gemkor_body_density need no clean-up. A tag of 0 means no list was received. Do not copy
// a filled one, since both copies would delete the same list.
struct LegacyList {
  int tag = 0;
  ~LegacyList() {
    if (tag != 0) {
      int ifail = 0;
      KI_delent(&tag, &ifail);
    }
  }
};

// An occurrence is judged by its prototype. RM_is_entity comes before the type query, so a null or
// unknown tag gives false instead of being asked for its type.
bool IsSolidBody(tag_t solid) {
  const tag_t entity = ES__find_prototype_of_occ(solid);
  if (entity == NULL_TAG || !RM_is_entity(entity)) return false;
  int type = 0;
  int subtype = 0;
  RM_ask_entity_type_and_subtype(entity, &type, &subtype);
  return type == ES_SOLID_ENTITY_TYPE && subtype == ES_SOLID_SUBTYPE_BODY;
}

// A solid that is no body returns 0 with nothing written, and before the unit type is looked at.
// Both exits return 0; a refused unit or a kernel failure is raised, not returned.
int set_gemkor_density(tag_t solid, int unit_type, double density, bool occurrence, bool notify, bool bref_flag) {
  if (!IsSolidBody(solid)) return 0;
  RefuseUnitType(unit_type);
  int kernel_body = 0;
  if (occurrence) {
    // The two calls differ in what they accept: this one reads through an occurrence wherever its
    // prototype lives, the other demands that the prototype is in the work part.
    es7010_occ(&solid, &kernel_body);
  } else {
    es7010_no_occ(&solid, &kernel_body);
  }
  // The converted value is kept so that the body reference gets exactly the number written to the
  // kernel body, in the same unit.
  const double kernel_density = ES_set_gemkor_body_density(kernel_body, unit_type, density);
  const tag_t bref = BREF_ask_bref_of_target(kernel_body);
  if (bref != NULL_TAG) BREF_set_density_of_bref(bref, kernel_density, bref_flag);
  // The density written is the prototype's: its stored mass is what went stale (mass properties
  // pass over an occurrence).
  if (notify) MASSPR_solid_changed(ES__find_prototype_of_occ(solid));
  return 0;
}

}  // namespace

double es_convert_density_to_gemkor(int unit_type, double density) {
  RefuseUnitType(unit_type);
  return Unit::Convert(NamedUnit(unit_type), KernelUnit(), density);
}

// The answer is in the kernel unit. It starts at -1.0 and is replaced only by a value actually
// read, so a missing attribute, a failed call and an attribute without a real all answer -1.0.
void ES_ask_gemkor_body_density(int body, double* density) {
  KORA_ASSERT(body != 0);
  *density = -1.0;
  DisableErrorHandler guard;
  int attdef = QX_read_attribute_tag(QX_ATT_TOKEN_DENSITY);
  int attrib = 0;
  int ifail = 0;
  KI_idaten(&body, &attdef, &attrib, &ifail);
  if (ifail != 0 || attrib == 0) return;
  LegacyList ints;
  LegacyList reals;
  KI_outatt(&attrib, &ints.tag, &reals.tag, &ifail);
  if (ifail != 0) return;
  int n = 0;
  // The values in field 0 are counted first, with no buffer, so the list is read only when it
  // holds at least one. The list is read from position 1, while attribute fields are numbered from
  // 0.
  if (QW_ATTRIB_ask_doubles(attrib, 0, &n, nullptr) == 0 && n >= 1) {
    const int first = 1;
    const int one = 1;
    double value = -1.0;
    KI_gtrlli(&reals.tag, &first, &one, &value, &ifail);
    if (ifail == 0) *density = value;
  } else if (MACH__checking_level >= 1) {
    ERROR_lprintf("gemkor_tag: %d has bad density attribute %d\n", body, attrib);
  }
}

// Takes a density already in the kernel unit; the overload with a unit type converts first. An
// attribute the body already has is reused, so setting twice overwrites the value instead of
// adding a second attribute.
void ES_set_gemkor_body_density(int body, double density) {
  DisableErrorHandler guard;
  const int attdef = QX_read_attribute_tag(QX_ATT_TOKEN_DENSITY);
  int n = 0;
  int* attribs = nullptr;
  CheckKernel(QW_PART_ask_all_attribs(body, attdef, &n, &attribs), "QW_PART_ask_all_attribs", body);
  // The body's own attribute: the kernel lists those of its regions too, and mass properties read
  // the body's.
  int attrib = 0;
  for (int i = 0; i < n && attrib == 0; ++i) {
    int owner = 0;
    if (QW_ATTRIB_ask_owner(attribs[i], &owner) == 0 && owner == body) attrib = attribs[i];
  }
  // Freed before the checked calls below, which can raise and would skip it.
  QW_MEMORY_free(attribs);
  if (attrib == 0) CheckKernel(QW_ATTRIB_create_empty(body, attdef, &attrib), "QW_ATTRIB_create_empty", body);
  // Field 0 takes the number and field 1 its unit text. Both are written for a reused attribute
  // too, so that an older text cannot stay beside a new number.
  CheckKernel(QW_ATTRIB_set_doubles(attrib, 0, 1, &density), "QW_ATTRIB_set_doubles", body);
  CheckKernel(QW_ATTRIB_set_string(attrib, 1, ES_DENSITY_UNIT_TEXT), "QW_ATTRIB_set_string", body);
}

// The conversion comes first, so a refused unit type leaves the kernel body untouched.
double ES_set_gemkor_body_density(int body, int unit_type, double density) {
  const double kernel_density = es_convert_density_to_gemkor(unit_type, density);
  ES_set_gemkor_body_density(body, kernel_density);
  return kernel_density;
}

int ES_set_solid_density(unsigned int solid, int unit_type, double density, bool occurrence) {
  return set_gemkor_density(solid, unit_type, density, occurrence, true, false);
}

// Mass properties are not told of the change, so a caller that relies on stored mass has to see to
// that itself.
int ES_set_solid_density_quietly(unsigned int solid, int unit_type, double density, bool occurrence, bool bref_flag) {
  return set_gemkor_density(solid, unit_type, density, occurrence, false, bref_flag);
}

// Passes false for the occurrence argument, so the work part rule of es7010_no_occ applies.
void es_solid_set_density(const unsigned int* solid, const int* unit_type, const double* density, int* status) {
  *status = ES_set_solid_density(*solid, *unit_type, *density, false);
}

// The density comes from the first source that applies: 0.0 for a material marked as having none,
// then the attribute of the kernel body, then the default from qxdens_read_qxdens. Both outputs
// derive from that one value.
void es7013(const unsigned int* solid, const int* unit_type, double* density, double* kernel_density, int* status) {
  *status = 0;
  if (!ValidUnitType(*unit_type)) {
    ERROR_internal(__FILE__, __LINE__, "ES7013 incorrect QK density type %d asked for", *unit_type);
  }
  double kernel_value = 0.0;
  tag_t material = NULL_TAG;
  double weight_density = 0.0;
  MATL_ask_material(*solid, &material);
  // The marker is compared within 1e-10, not for equality. When it matches, the body is not read
  // at all and kernel_value keeps its 0.0.
  const bool no_density = material != NULL_TAG && PHYS_MAT_ask_weight_density(material, &weight_density) == 0 &&
                          std::fabs(weight_density - PHYS_MAT_NO_DENSITY) <= 1e-10;
  if (!no_density) {
    Kora::RM_entity* entity = RM_ask_entity_of_tag(ES__find_prototype_of_occ(*solid), RM_access_read);
    const bool is_body = entity != nullptr && entity->IsOfClass(Kora::Solid::BodyClassId);
    if (!is_body) {
      // Unchecked too: a kernel tag read out of another object would be no kernel body.
      if (MACH__checking_level != 0) {
        ERROR_assertion_failed(__FILE__, __LINE__,
                               "OM_is_subclass( OM_ask_object_class( solid_entity ), SOLID_body_c )");
      }
      ERROR_raise(__FILE__, __LINE__, ES_ERR_NOT_GEMKOR_ENTITY, "Tag %u is not a QK gemkor entity", *solid);
    }
    const int kernel_body = static_cast<Kora::Solid::Body*>(entity)->GetGemkorTag();
    int attrib = 0;
    {
      DisableErrorHandler guard;
      // A failed query and a failed read are both turned into "no attribute", so they take the
      // default below just as a body without the attribute does.
      if (QW_ENTITY_ask_first_attrib(kernel_body, QX_read_attribute_tag(QX_ATT_TOKEN_DENSITY), &attrib) != 0 ||
          (attrib != 0 && QW_ATTRIB_ask_nth_double(attrib, 0, 0, &kernel_value) != 0)) {
        attrib = 0;
      }
    }
    if (attrib == 0) {
      qk_misc_untested("es7013");
      qxdens_read_qxdens(&kernel_value);
    }
  }
  *density = Unit::Convert(KernelUnit(), NamedUnit(*unit_type), kernel_value);
  *kernel_density = kernel_value;
}

// The density is given in the unit it is stored in, which for the setters here is the kernel unit.
// Without a body reference the answer is false and -1.0.
bool ES_ask_bref_density(unsigned int solid, double* density) {
  if (solid == NULL_TAG) ERROR_assertion_failed(__FILE__, __LINE__, "solidTag != NULL_TAG");
  const tag_t bref = BREF_ask_bref_of_eidbody(solid);
  if (bref == NULL_TAG) {
    *density = -1.0;
    return false;
  }
  *density = BREF_ask_density_of_bref(bref);
  return true;
}

// Changes the body reference alone; the kernel attribute and stored mass stay as they are. A solid
// without a body reference is left alone silently.
void ES_set_bref_density_only(unsigned int solid, int unit_type, double density) {
  if (solid == NULL_TAG) ERROR_assertion_failed(__FILE__, __LINE__, "solidTag != NULL_TAG");
  const tag_t bref = BREF_ask_bref_of_eidbody(solid);
  if (bref == NULL_TAG) return;
  const double kernel_density = es_convert_density_to_gemkor(unit_type, density);
  const double stored = BREF_ask_density_of_bref(bref);
  // Both values are in the kernel unit here. The tolerance keeps the rounding of the conversion
  // from counting as a change, so setting the same density again writes nothing.
  if (std::fabs(kernel_density - stored) > Kora::Math::GetULPTolerance(kernel_density, stored)) {
    BREF_set_density_of_bref(bref, kernel_density, true);
  }
}
