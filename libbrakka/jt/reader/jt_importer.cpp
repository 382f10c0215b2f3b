// The JT importer's own state: construction, initialisation and destruction, units and their
// warnings, part attributes with the JT density and material, timers, the B-rep undo bracket,
// flags, redraw and clean-up.
#include <gemkor/qw_entity.h>
#include <jt2qv.h>
#include <kora/dss.h>
#include <kora/env.h>
#include <kora/error.h>
#include <kora/undo.h>
#include <kora/undo_qg.h>
#include <jt_derived.h>
#include <strings.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "jt/reader/jt2qv_bridge_internal.h"

namespace Kora::Jt2qv {

namespace {

// Only this code can reach the user's load status; the assumed-units code below it only goes to
// the log, whatever the environment says.
constexpr int kWarnDefaultUnits = 641234;
constexpr int kWarnAssumedUnits = 641235;

bool TitleIs(const Attr::Desc& desc, const char* title) {
  return strcasecmp(desc.GetTitle().utf8_str(), title) == 0;
}

// Takes the tag by reference and nulls it, so a second call on the same member returns at once. A
// tag whose object no longer exists is simply nulled.
void DeleteSet(tag_t& set) {
  if (set == NULL_TAG) return;
  if (OM::Object* object = TAG_ask_pointer_of_tag(set)) {
    static_cast<OM::Set*>(object)->Clear();
    OM_delete_object(object);
  }
  set = NULL_TAG;
}

}  // namespace

Importer::Importer() = default;

// Gives nullptr for a null tag or for one with no object behind it, which is why callers test the
// result before use. The cast is unchecked, so pass only tags of sets.
OM::Set* Importer::SetOf(tag_t set) {
  OM::Object* object = set != NULL_TAG ? TAG_ask_pointer_of_tag(set) : nullptr;
  return object != nullptr ? static_cast<OM::Set*>(object) : nullptr;
}

Importer::~Importer() {
  DeleteSet(m_newBodies);
  DeleteSet(m_colouredBodies);
  DeleteSet(m_bodiesAlreadyPresent);
  DeleteSet(m_newWireframe);
  m_uniqueIdInteropFeatureMap.reset();
  // Only the ids are forgotten here. Deleting the kernel bodies themselves is the work of
  // Cleanup(), which has to run while the list is still filled.
  m_kernelBodiesSeen.clear();
  if (m_timer != nullptr) SYS_TIMER_delete(m_timer);
  m_loadStatus = nullptr;
}

void Importer::Initialize(tag_t part, const UString& jt_file, QF_PART_load_status_s* load_status,
                          bool status_driven_features, bool lock_updates, bool redraw, int layer) {
  m_part = part;
  m_jtFileName = jt_file;
  // The pointer is borrowed: the importer never frees it, and AddWarning() writes through it
  // later, so the status must outlive the import.
  m_loadStatus = load_status;
  m_statusDrivenFeatures = status_driven_features;
  m_lockUpdates = lock_updates;
  m_redraw = redraw;
  m_layer = layer;
  m_newBodies = OM_create_tag_set()->askTag();
  m_colouredBodies = OM_create_tag_set()->askTag();
  m_bodiesAlreadyPresent = OM_create_tag_set()->askTag();
  m_newWireframe = OM_create_tag_set()->askTag();
  m_kernelBodiesSeen.clear();
}

// The unit is stored whatever the status; the status only decides whether a message goes to the
// user, to the log or nowhere.
void Importer::SetCurrentUnits(UNITS_length_e unit, UnitsStatus status) {
  m_lengthUnit = unit;
  int code = 0;
  switch (static_cast<int>(status)) {
    case UnitsFromFile:
      return;
    case UnitsDefaulted:
      code = kWarnDefaultUnits;
      break;
    case UnitsAssumed:
      code = kWarnAssumedUnits;
      break;
    default:
      // The exception is reported and ended here, so an unknown status does not stop the import.
      // It is then handled as an assumed unit.
      try {
        ERROR_internal(__FILE__, __LINE__, "Unrecognized value of Kora::Jt2qv::Importer::UnitsStatus: %d",
                       static_cast<int>(status));
      } catch (Kora::Error::Exception& e) {
        e.Report();
      }
      code = kWarnAssumedUnits;
      break;
  }
  static const System::EnvironmentVariable no_warning("QKII_NO_JT2QV_DEFAULT_UNITS_WARNING");
  static const System::EnvironmentVariable default_units("QKII_JT2QV_DEFAULT_UNITS");
  // Being set is not enough: a value that UNITS_get_length_unit() maps to UNITS_length_none leaves
  // the warning on.
  const bool units_named = default_units.IsSet() &&
                           UNITS_get_length_unit(default_units.GetValue().c_str()) != UNITS_length_none;
  // UnitsAssumed gives 641235, fails the middle test and is logged. UnitsDefaulted gives 641234
  // and reaches the user only if neither variable silences it.
  if (!no_warning.IsSet() && code == kWarnDefaultUnits && !units_named) {
    AddWarning(code);
  } else {
    ERROR_lprintf("JT2QV: This warning not displayed to user: %s\n", ERROR_ask_fail_message(code).c_str());
  }
}

namespace {
// The missing load status is a fault of the caller: said once a process, not once a warning.
bool g_missingStatusReported = false;
}  // namespace

// All attributes go to the part first; the scan then picks out the three titles that matter to
// mass. The flags for material and mass units are local, so a later call can replace those values,
// while the density flag is a member and the first density found is kept over later calls.
void Importer::AddPartAttributes(const Attr::DescVector& descs, const Attr::AttrVector& values) {
  PART_jt_add_attributes(m_part, descs, values);
  bool found_material = false;
  bool found_mass_units = false;
  // The vectors run in parallel; the shorter one bounds the scan, so uneven lengths never read
  // past an end.
  const size_t n = std::min(descs.size(), values.size());
  for (size_t i = 0; i < n && !(m_hasJtDensity && found_material && found_mass_units); ++i) {
    const Attr::Desc& desc = descs[i];
    const Attr::Attr& value = values[i];
    const int type = desc.GetType();
    if (type == Attr::String && TitleIs(desc, "CAD_MATERIAL_NAME") && !found_material) {
      m_jtMaterialName = value.GetString();
      found_material = true;
    } else if (type == Attr::String && TitleIs(desc, "CAD_MASS_UNITS") && !found_mass_units) {
      m_jtMassUnits = value.GetString();
      found_mass_units = true;
    } else if (!m_hasJtDensity && (type == Attr::String || type == Attr::Number) && TitleIs(desc, "CAD_DENSITY")) {
      // A density given as text is read by its leading number: "7.85 g" gives 7.85.
      m_jtDensity = type == Attr::Number ? value.GetNumber() : std::atof(value.GetString().utf8_str());
      m_hasJtDensity = true;
    }
  }
}

void Importer::AddWarning(int code) {
  if (m_loadStatus == nullptr) {
    if (!g_missingStatusReported) {
      g_missingStatusReported = true;
      ERROR_report_assertion(__FILE__, __LINE__,
                             "The method Kora::Jt2qv::Importer::AddWarning() needs a non-NULL m_loadStatus.");
    }
    // Without a status the warning is dropped, and the caller is not told.
    return;
  }
  PART_add_warning_to_load_status(m_loadStatus, m_jtFileName.utf8_str(), code);
}

void Importer::TransformBody(int kernel_body, int kernel_transform) {
  const int result = Part::Jt2qvUtils::TransformBody(kernel_body, kernel_transform);
  // The utility's own result is carried in the code: a result of 5 is warned as 820005. The import
  // goes on either way.
  if (result != 0) AddWarning(820000 + result);
}

// Replacing the matrix and failing are separate outcomes: a replaced matrix adds a warning and can
// still return true. On true the caller has a kernel transform to delete, as
// ProcessBrepsForInteropFeature() does after its last copy.
bool Importer::CreateTransform(const double matrix[16], int* kernel_transform) {
  bool replaced = false;
  const bool made = Part::Jt2qvUtils::CreateTransform(matrix, kernel_transform, &replaced);
  if (replaced) AddWarning(JT2QV_WARN_BAD_MATRIX);
  return made;
}

int Importer::StartTimer() {
  // A timer that is already running is left alone, so nested starts measure from the first.
  if (m_timer == nullptr) {
    m_timer = SYS_TIMER_create();
    SYS_TIMER_start(m_timer);
  }
  return 0;
}

// Ends the measurement as well as reading it: the timer is deleted on both paths, and the next
// StartTimer() begins afresh. A non-zero discard skips the log line.
int Importer::ReadTimer(const char* label, int discard) {
  if (m_timer == nullptr) return 0;
  if (discard == 0) {
    SYS_TIMER_stop(m_timer);
    ERROR_lprintf("Timing: %s in cpu %8.3f, real %8.3f\n", label ? label : "", SYS_TIMER_ask_cpu(m_timer),
                  SYS_TIMER_ask_real(m_timer));
  }
  SYS_TIMER_delete(m_timer);
  m_timer = nullptr;
  return 0;
}

int Importer::StartBrep(bool create_partition) {
  // The mark is set before the partition is made, so that step falls inside the bracket too. There
  // is one member for the mark, so brackets must not be nested.
  m_brepUndoMark = UNDO_QK_set_mark(UNDO_QK_visible, "Get b-rep data from JT File");
  if (create_partition) {
    int partition = 0;
    if (QW_PARTITION_create(&partition) == 0) UNDO_QG_set_current_partition(partition);
  }
  return 0;
}

int Importer::EndBrep(bool success) {
  if (!success) {
    if (const int r = UNDO_QK_undo_to_mark(m_brepUndoMark); r != 0) {
      ERROR_lprintf("Failed to undo after unsuccessful JT file load: %d\n", r);
    }
    // The features the undone batches reused are the part's again: a later bracket, and the
    // clean-up, must see the part as it was restored, not what the undone read took from it.
    m_uniqueIdInteropFeatureMap.reset();
    // Cleared together with the map: the next batch rebuilds the map when this is false, and
    // asserts that the map is null at that point.
    m_featureMapBuilt = false;
  }
  // The mark is deleted after success and after an undo alike; success merely keeps what was built
  // since it.
  if (const int r = UNDO_QK_delete_mark(m_brepUndoMark); r != 0) {
    ERROR_lprintf("Failed to delete undo mark after unsuccessful JT file load: %d\n", r);
  }
  m_brepUndoMark = 0;
  return 0;
}

void Importer::SetHasInvalidBodies(bool value) { m_hasInvalidBodies = value; }
void Importer::SetHasBrepData(bool value) { m_hasBrepData = value; }
bool Importer::HasBrepData() const { return m_hasBrepData; }

void Importer::RedrawObjects() {
  if (!m_redraw) return;
  const auto regenerate = [](const OM::Set* set) {
    if (set == nullptr || set->Count() == 0) return;
    for (tag_t member : set->Members()) DSS_REGEN_regen_object(member);
  };
  regenerate(SetOf(m_colouredBodies));
  regenerate(SetOf(m_newWireframe));
}

void Importer::Cleanup() {
  // Has to run before the map is reset, because the entries still in it are exactly the features
  // that no batch took over.
  DeleteUnusedInteropFeatures();
  m_uniqueIdInteropFeatureMap.reset();
  m_featureMapBuilt = false;
  for (int body : m_kernelBodiesSeen) {
    QW_LOGICAL_t live = QW_LOGICAL_false;
    // A recorded body may have gone since it was noted, so each id is checked before it is
    // deleted.
    if (QW_ENTITY_is(body, &live) == 0 && live) QW_ENTITY_delete(1, &body);
  }
  m_kernelBodiesSeen.clear();
}

}  // namespace Kora::Jt2qv

// The flag sits in an unnamed namespace, so only code in this file can clear it; after the call a
// missing load status is reported once more.
void JT2QV__reset_importer_reports() { Kora::Jt2qv::g_missingStatusReported = false; }
