// Support of the establishing, stored-value and save tests: the kernel session of a test process,
// parts that are the work and display part, analytic kernel solids with their host solid
// entities, kernel densities in a unit type, exceptions lists, and value sets compared with
// closed forms.
#pragma once

#include <gtest/gtest.h>
#include <kora/part.h>
#include <massprops.h>

#include <array>
#include <string>
#include <vector>

namespace mass_est_test {

// Starts the kernel session and the solid entities of this (forked) test process.
void StartKernel();
// A part that is the work part and the display (root) part.
tag_t NewPart(const std::string& name, PART_units_t units = PART_UNITS_MM);

// Kernel solids in metres, made in the part's partition: a block centred on the point given in x
// and y and resting on it in z, a cylinder on z from its base centre, a sphere about its centre,
// a block with a cylindrical hole through it along z (radius r at the block's centre).
int KernelBlock(tag_t part, double x, double y, double z, const std::array<double, 3>& at = {0, 0, 0});
int KernelCylinder(tag_t part, double r, double h, const std::array<double, 3>& at = {0, 0, 0});
int KernelSphere(tag_t part, double r, const std::array<double, 3>& at = {0, 0, 0});
int KernelHoledBlock(tag_t part, double x, double y, double z, double r, const std::array<double, 3>& at = {0, 0, 0});
// The host solid body of a kernel body in the part, on layer 1 (solids on no layer do not count);
// the part is modified afterwards, as after any modelling.
tag_t Solid(tag_t part, int kernel_body);
// The kernel body's density in a density unit type (1 lb/in^3, 2 lb/ft^3, 3 g/cm^3, 4 kg/m^3);
// answers it in kilograms per cubic metre.
double SetDensity(int kernel_body, int unit_type, double density);

// Closed-form mass properties: volume, area, centre, and the inertia tensor about the centre per
// unit density (Ixx, Iyy, Izz, Ixy, Ixz, Iyz; products as tensor entries, minus the integrals).
struct Closed {
  double volume = 0, area = 0;
  std::array<double, 3> centre{};
  std::array<double, 6> inertia{};
};
Closed BlockForm(double x, double y, double z, const std::array<double, 3>& at = {0, 0, 0});
Closed CylinderForm(double r, double h, const std::array<double, 3>& at = {0, 0, 0});
Closed SphereForm(double r, const std::array<double, 3>& at = {0, 0, 0});
Closed HoledBlockForm(double x, double y, double z, double r, const std::array<double, 3>& at = {0, 0, 0});
// Mass, centre and inertia of a set against the closed form at a density, each within the
// relative tolerance of its magnitude (inertia: of the largest moment).
void ExpectForm(const MASSPR_props_s& set, const Closed& form, double density, double tolerance);

// An exceptions list freed at the end of its scope.
class Exceptions {
 public:
  Exceptions() { MASSPR_init_exceptions(&list_); }
  ~Exceptions() { MASSPR_free_exceptions(&list_); }
  Exceptions(const Exceptions&) = delete;
  Exceptions& operator=(const Exceptions&) = delete;
  QF_WEIGHT_exceptions_s* get() { return &list_; }
  const QF_WEIGHT_exceptions_s& operator*() const { return list_; }
  // How many entries have the reason (0 when none); the repeat count of the first.
  int Count(MASSPR_exception_reason_e reason) const;
  int Repeats(MASSPR_exception_reason_e reason) const;
  bool Has(MASSPR_exception_reason_e reason, bool flag) const;

 private:
  QF_WEIGHT_exceptions_s list_;
};

// The value type the running regime establishes: computed in the new regime, legacy otherwise.
MASSPR_value_type_s RegimeValueType();
// A set of the regime's value type, no cache.
MASSPR_props_s EmptySet();
// Establishes a part and answers the set.
MASSPR_props_s EstablishPart(tag_t part, double accuracy, bool recurse, QF_WEIGHT_exceptions_s* exceptions = nullptr);

}  // namespace mass_est_test
