// Density of solid bodies: the density attribute of the kernel body (in the kernel's density
// unit), the density on the body reference of feature modelling, and a solid's density asked in
// one of the four density unit types.
#pragma once

#include <brakka_export.h>

// Density unit types.
constexpr int ES_DENSITY_LB_PER_CU_IN = 1;  // "PoundMassperCubicInch"
constexpr int ES_DENSITY_LB_PER_CU_FT = 2;  // "PoundMassperCubicFoot"
constexpr int ES_DENSITY_G_PER_CU_CM = 3;   // "GramPerCubicCentiMeter"
constexpr int ES_DENSITY_KG_PER_CU_M = 4;   // "KilogramPerCubicMeter"
// The text in field 1 of the density attribute.
constexpr const char* ES_DENSITY_UNIT_TEXT = "Kg/Cu M ";
// A unit type outside 1 to 4 given to a setter or converter (nothing is written).
constexpr int ES_ERR_BAD_DENSITY_UNIT = 660020;

// Sets the density of a solid body (other entities are left alone) in a unit type: the kernel
// body's attribute and its body reference, then mass properties are told. With `occurrence` an
// occurrence writes its prototype; without, the solid must be in the work part (660018). Answers 0.
BRAKKA_EXTERN_C int ES_set_solid_density(unsigned int solid, int unit_type, double density, bool occurrence);
// The same without telling mass properties; `bref_flag` is handed to the body reference.
BRAKKA_EXTERN_C int ES_set_solid_density_quietly(unsigned int solid, int unit_type, double density, bool occurrence,
                                                 bool bref_flag);
BRAKKA_EXTERN_C void es_solid_set_density(const unsigned int* solid, const int* unit_type, const double* density,
                                          int* status);
// The density of a solid in a unit type and in the kernel unit: its material's (0 for a material
// without density), else its kernel body's attribute, else the host's default density.
BRAKKA_EXTERN_C void es7013(const unsigned int* solid, const int* unit_type, double* density, double* kernel_density,
                            int* status);

// The density attribute of a kernel body (kernel unit); -1.0 when it has none.
BRAKKA_EXTERN_C void ES_ask_gemkor_body_density(int body, double* density);
// Writes the density attribute (kernel unit).
BRAKKA_EXPORT void ES_set_gemkor_body_density(int body, double density);
// Converts from the unit type and writes; answers the density in the kernel unit.
BRAKKA_EXPORT double ES_set_gemkor_body_density(int body, int unit_type, double density);
// A density in a unit type in the kernel unit.
BRAKKA_EXTERN_C double es_convert_density_to_gemkor(int unit_type, double density);

// The density on the solid's body reference: false and -1.0 when it has none.
BRAKKA_EXTERN_C bool ES_ask_bref_density(unsigned int solid, double* density);
// Stores the density (converted to the kernel unit) on the body reference when it differs by more
// than the values' ULP tolerance; the kernel attribute and mass properties are not touched.
BRAKKA_EXTERN_C void ES_set_bref_density_only(unsigned int solid, int unit_type, double density);
