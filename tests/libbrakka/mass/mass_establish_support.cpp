// Support of the establishing, stored-value and save tests.
#include "mass_establish_support.h"

#include <entity/solid_topol.h>
#include <es_density.h>
#include <es_solids.h>
#include <gemkor/gemkor.h>
#include <gemkor_session.h>
#include <kernel/kernel_session.h>
#include <kora/context.h>
#include <kora/error.h>
#include <kora/layer_manager.h>
#include <kora/part_files.h>
#include <kora/part_state.h>
#include <kora/rm.h>
#include <mass_toggle.h>
#include <qgload.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace mass_est_test {

namespace {

// Builds mass-property test fixtures and checks the results against closed forms. After
// StartKernel, a test makes a part, adds a kernel body in metres, gives it a density and wraps it
// with Solid, so that EstablishPart can find it. The Kernel functions and the Form functions read
// the position argument the same way, so equal arguments describe the same solid and ExpectForm
// can compare them. Body ids come from a counter shared by all parts of the process, and NewPart
// changes the session's work and display part.
constexpr double kPi = std::numbers::pi;

// Copies the kernel's array into a vector and frees it here, so callers own nothing from the
// kernel.
std::vector<int> List(QW_ERROR_code_t (*ask)(int, int*, int**), int entity) {
  int n = 0;
  int* tags = nullptr;
  EXPECT_EQ(ask(entity, &n, &tags), 0);
  std::vector<int> out(tags, tags + n);
  QW_MEMORY_free(tags);
  return out;
}

// The axis is always +z and the reference direction +x, so bodies are never rotated and the closed
// forms can leave their products of inertia at zero.
QW_AXIS2_sf_s Frame(const std::array<double, 3>& at) { return QW_AXIS2_sf_s{{{at[0], at[1], at[2]}}, {{0, 0, 1}}, {{1, 0, 0}}}; }

int next_body_id = 0;

}  // namespace

void StartKernel() {
  MACH__checking_level = 1;
  QW_LOGICAL_t running = QW_LOGICAL_false;
  QW_SESSION_is_running(&running);
  // An already running session is kept, so only the first start creates one.
  if (!running) SYS_start_gemkor_session();
  ES__solids_init();
  QGLOAD_init_module();
}

// Each call takes both roles from the previous part. A test that needs an earlier part as work
// part must set it again, since the legacy regime stores only the work part's own values.
tag_t NewPart(const std::string& name, PART_units_t units) {
  const tag_t part = PART_create(name.c_str(), units);
  CONTEXT_set_work_part_quiet(part);
  CONTEXT_set_display_part(part);
  return part;
}

int KernelBlock(tag_t part, double x, double y, double z, const std::array<double, 3>& at) {
  Kora::Part::KernelPartitionScope scope(part);
  const QW_AXIS2_sf_s frame = Frame(at);
  int body = 0;
  EXPECT_EQ(QW_BODY_create_solid_block(x, y, z, &frame, &body), 0);
  return body;
}

int KernelCylinder(tag_t part, double r, double h, const std::array<double, 3>& at) {
  Kora::Part::KernelPartitionScope scope(part);
  const QW_AXIS2_sf_s frame = Frame(at);
  int body = 0;
  EXPECT_EQ(QW_BODY_create_solid_cyl(r, h, &frame, &body), 0);
  return body;
}

int KernelSphere(tag_t part, double r, const std::array<double, 3>& at) {
  Kora::Part::KernelPartitionScope scope(part);
  const QW_AXIS2_sf_s frame = Frame(at);
  int body = 0;
  EXPECT_EQ(QW_BODY_create_solid_sphere(r, &frame, &body), 0);
  return body;
}

int KernelHoledBlock(tag_t part, double x, double y, double z, double r, const std::array<double, 3>& at) {
  // The block's primitive is centred on its frame in x and y and rests on it in z.
  const int block = KernelBlock(part, x, y, z, at);
  Kora::Part::KernelPartitionScope scope(part);
  // The tool starts half a height below the block and is twice as long, so it passes both end
  // faces instead of ending flush with them. For z = 0.02 at the origin it runs from -0.01 to 0.03
  // through a block from 0 to 0.02.
  const QW_AXIS2_sf_s frame = Frame({at[0], at[1], at[2] - z / 2});
  int tool = 0;
  EXPECT_EQ(QW_BODY_create_solid_cyl(r, 2 * z, &frame, &tool), 0);
  QW_BODY_boolean_o_s subtract;
  subtract.function = QW_boolean_subtract_c;
  int n = 0;
  int* out = nullptr;
  EXPECT_EQ(QW_BODY_boolean(block, 1, &tool, &subtract, &n, &out), 0);
  // The block is the boolean's target and keeps its tag, so the result list is freed unread.
  QW_MEMORY_free(out);
  return block;
}

tag_t Solid(tag_t part, int kernel_body) {
  auto* body = static_cast<Kora::Solid::Topol*>(OM_create_object(Kora::Solid::BodyClassId));
  const tag_t tag = RM_init_entity_with_subtype(body, part, ES_SOLID_SUBTYPE_BODY);
  // The element sets must exist before make adds faces and edges to them.
  ES_solid_body_cre_element_sets(tag);
  es_solid_store_gemkor_tag(body, kernel_body);
  QGLOAD_create_body_id_attribute(0, kernel_body, ++next_body_id);
  auto make = [&](Kora::OM::ClassIdentifier class_id, int subtype, int kernel_tag) {
    auto* element = static_cast<Kora::Solid::Topol*>(OM_create_object(class_id));
    const tag_t element_tag = RM_init_entity_with_subtype(element, part, subtype);
    es_solid_store_gemkor_tag(element, kernel_tag);
    ES_solid_add_element(tag, element_tag, false);
  };
  // A plain block yields 6 faces and 12 edges, so 18 host elements, each tied to its kernel tag.
  for (int face : List(QW_BODY_ask_faces, kernel_body)) make(Kora::Solid::FaceClassId, 2, face);
  for (int edge : List(QW_BODY_ask_edges, kernel_body)) make(Kora::Solid::EdgeClassId, 3, edge);
  EXPECT_EQ(Kora::Display::LayerManager::MoveToLayer(tag, 1), 0);
  // As modelling does: a new body leaves its part modified.
  PART_note_object_modified(tag);
  return tag;
}

double SetDensity(int kernel_body, int unit_type, double density) {
  return ES_set_gemkor_body_density(kernel_body, unit_type, density);
}

Closed BlockForm(double x, double y, double z, const std::array<double, 3>& at) {
  Closed c;
  c.volume = x * y * z;
  c.area = 2 * (x * y + y * z + x * z);
  c.centre = {at[0], at[1], at[2] + z / 2};
  // Volume stands in for mass here; ExpectForm multiplies by the density later. A 0.1 x 0.05 x
  // 0.02 block has volume 1e-4, which is 0.78 kg at 7800.
  c.inertia = {c.volume * (y * y + z * z) / 12, c.volume * (x * x + z * z) / 12, c.volume * (x * x + y * y) / 12,
               0, 0, 0};
  return c;
}

Closed CylinderForm(double r, double h, const std::array<double, 3>& at) {
  Closed c;
  c.volume = kPi * r * r * h;
  c.area = 2 * kPi * r * (r + h);
  c.centre = {at[0], at[1], at[2] + h / 2};
  // Taken about the mid-height centre, not about the base centre that the position names.
  const double transverse = c.volume * (3 * r * r + h * h) / 12;
  c.inertia = {transverse, transverse, c.volume * r * r / 2, 0, 0, 0};
  return c;
}

Closed SphereForm(double r, const std::array<double, 3>& at) {
  Closed c;
  c.volume = 4.0 / 3.0 * kPi * r * r * r;
  c.area = 4 * kPi * r * r;
  c.centre = at;
  const double i = 0.4 * c.volume * r * r;
  c.inertia = {i, i, i, 0, 0, 0};
  return c;
}

Closed HoledBlockForm(double x, double y, double z, double r, const std::array<double, 3>& at) {
  const Closed block = BlockForm(x, y, z, at);
  // The hole is given the block's height, not the longer tool's, so both centres coincide and the
  // tensors subtract without a parallel-axis term. This holds only while the hole stays inside the
  // block's sides.
  const Closed hole = CylinderForm(r, z, at);
  Closed c;
  c.volume = block.volume - hole.volume;
  // Two discs are lost from the end faces and the hole's wall is gained.
  c.area = block.area - 2 * kPi * r * r + 2 * kPi * r * z;
  c.centre = block.centre;
  for (int k = 0; k < 6; ++k) c.inertia[k] = block.inertia[k] - hole.inertia[k];
  return c;
}

void ExpectForm(const MASSPR_props_s& set, const Closed& form, double density, double tolerance) {
  const double mass = form.volume * density;
  EXPECT_NEAR(set.volume[0], form.volume, tolerance * form.volume);
  EXPECT_NEAR(set.area[0], form.area, tolerance * form.area);
  EXPECT_NEAR(set.mass[0], mass, tolerance * mass);
  EXPECT_NEAR(set.density, density, tolerance * density);
  double size = 0;
  for (double c : form.centre) size = std::max(size, std::fabs(c));
  // The cube root of the volume keeps the tolerance above zero for a body centred at the origin.
  size = std::max(size, std::cbrt(form.volume));
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(set.cofm[k], form.centre[k], tolerance * size) << "centre " << k;
  double largest = 0;
  // Products of inertia are zero in these forms, so a tolerance relative to each entry would
  // demand an exact match; the largest moment sets the scale for all six.
  for (double i : form.inertia) largest = std::max(largest, std::fabs(i) * density);
  for (int k = 0; k < 6; ++k) {
    EXPECT_NEAR(set.mofi[k], form.inertia[k] * density, tolerance * largest) << "inertia " << k;
  }
}

// Counts entries, not occurrences: identical additions merge into one entry, while another part
// name or flag makes a new one. Adding a reason twice alike, once with the other flag and once for
// another part gives 3 here and 2 from Repeats.
int Exceptions::Count(MASSPR_exception_reason_e reason) const {
  int n = 0;
  for (int i = 0; i < list_.n_exceptions; ++i) n += list_.reasons[i] == reason ? 1 : 0;
  return n;
}

int Exceptions::Repeats(MASSPR_exception_reason_e reason) const {
  for (int i = 0; i < list_.n_exceptions; ++i) {
    if (list_.reasons[i] == reason) return list_.repeat_counts[i];
  }
  return 0;
}

// Reason and flag must match in the same entry. Both flags can be present for one reason, so a
// true answer for one says nothing about the other.
bool Exceptions::Has(MASSPR_exception_reason_e reason, bool flag) const {
  for (int i = 0; i < list_.n_exceptions; ++i) {
    if (list_.reasons[i] == reason && list_.flags[i] == flag) return true;
  }
  return false;
}

MASSPR_value_type_s RegimeValueType() {
  return Kora::Mass::FeatureToggleUtils::IsEnabled() ? MASSPR_value_computed : MASSPR_value_legacy;
}

MASSPR_props_s EmptySet() {
  MASSPR_props_s set;
  MASSPR_init_properties(MASSPR_no_cache, &set);
  // Calling MASSPR_init_properties on the set again means setting the value type again, as the
  // asserted-value tests do.
  set.value_type = RegimeValueType();
  return set;
}

// If the calculation throws, no set is returned, but the caller's exceptions list still holds the
// recorded reason.
MASSPR_props_s EstablishPart(tag_t part, double accuracy, bool recurse, QF_WEIGHT_exceptions_s* exceptions) {
  MASSPR_props_s set = EmptySet();
  MASSPR_establish_props_of_part(part, NULL_TAG, accuracy, recurse, &set, exceptions);
  return set;
}

}  // namespace mass_est_test
