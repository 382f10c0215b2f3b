// The options that steer a JT import, each resolved from its environment variable, customer
// default or toggle (most once per process, logged once), and the four internal overrides that
// callers set for the length of one operation.
#include <kora/assy_jt_load.h>
#include <kora/cm_modelling.h>
#include <kora/env.h>
#include <kora/error.h>
#include <kora/mach.h>
#include <kora/optional_attributes.h>
#include <kora/part.h>
#include <kora/part_foreign.h>
#include <kora/part_foreign_types.h>
#include <kora/part_polycad.h>
#include <kora/part_state.h>
#include <kora/pman.h>
#include <kora/rdebug.h>
#include <kora/toggles.h>
#include <jt_derived.h>
#include <strings.h>

#include <cstdio>
#include <optional>
#include <string>

#include "jt/derived/jt_file_type.h"

namespace {

using Kora::System::EnvironmentVariable;

// Holds the cached import options, the overrides and the flags for messages already logged, in one
// process-wide object that Options() hands out. An empty optional means "not resolved yet"; the
// first question fills it and later ones reuse it until ResetOptions. Overrides are tested before
// the cached value and never stored in it, so ending an override brings the configured answer
// back. A true override forces PMI and precise import on, but turns structure reading and interop
// features off. Callers get the previous override value from the setter and have to put it back
// themselves.
struct OptionState {
  bool pmi_override = false;
  bool precise_override = false;
  bool structure_override = false;
  bool interop_override = false;
  bool structure_value = false;
  bool structure_logged = false;
  std::optional<uint32_t> sheets_option;
  std::optional<bool> brep_as_sheets;
  std::optional<bool> interop_features;
  std::optional<bool> expanded_graph;
  std::optional<bool> colour_recovery;
  std::optional<bool> reuse_facets;
  std::optional<bool> jt_mass_props;
  std::optional<bool> no_import_local_context;
  std::optional<int> pmi_default;
  std::optional<UNITS_length_e> default_units;
  bool default_units_logged = false;
  bool base_parts_logged = false;
};

// The object is made on the first call, so it also exists for callers that run during static
// initialisation of other sources.
OptionState& Options() {
  static OptionState state;
  return state;
}

bool ToggleOn(const char* name) {
  Kora::Toggles::FeatureToggle toggle(name, "Production");
  Kora::Toggles::FeatureToggleManager::GetInstance().RegisterFeatureToggle(toggle);
  // Any state other than "On" counts as off. Nothing is cached here, so each call asks the toggle
  // again.
  return toggle.GetState() == Kora::UString("On");
}

// Returns the old value so that nested users can restore it. If an outer caller set true and an
// inner one sets true again, the inner one gets true back, and restoring that keeps the outer
// override alive. Only a real change is logged.
bool SetOverride(bool& slot, bool value, const char* what) {
  const bool previous = slot;
  slot = value;
  if (previous != value && RDEBUG_ask_flag("JT_interop", 1)) {
    ERROR_lprintf("JT_interop: changing override for %s to %s\n", what, value ? "true" : "false");
  }
  return previous;
}

int CustomerInt(const char* name, int fallback) {
  int value = fallback;
  // A failed lookup sets the fallback again, so nothing the call may have written to value gets
  // through.
  if (PMAN_ask_int(name, &value) != 0) value = fallback;
  return value;
}

}  // namespace

namespace Kora::Part::ForeignJt {

// The toggle is phrased negatively: the mode is on unless the toggle is "On".
bool ConsistentJtPartMode() { return !ToggleOn("Assemblies_DisableConsistentJtPrt"); }

uint32_t BrepSheetsImportOption() {
  OptionState& s = Options();
  if (!s.sheets_option) {
    static const EnvironmentVariable variable("QKII_JT2QV_IMPORT_SHEETS_OPTIONS");
    uint32_t value = 0x3c6d;
    if (variable.IsSet()) {
      unsigned parsed = 0;
      // The text is read as hexadecimal, so "10" means 16. Text that does not start with a
      // hexadecimal number keeps the default set above.
      if (std::sscanf(variable.GetValue().c_str(), "%x", &parsed) == 1) value = parsed;
      ERROR_lprintf("JT_interop: Jt-brep sheets import option %08x\n", value);
    }
    s.sheets_option = value;
  }
  return *s.sheets_option;
}

bool ImportBrepAsSheets() {
  OptionState& s = Options();
  if (!s.brep_as_sheets) {
    // Only the value 3 turns this off; 0, which is also the fallback, and any other number leave
    // it on.
    s.brep_as_sheets = CustomerInt("Gateway_JT_brep_simplification", 0) != 3;
    if (!*s.brep_as_sheets) ERROR_lprintf("JT_interop: Importing Jt-brep as sheets is disabled\n");
  }
  return *s.brep_as_sheets;
}

bool InteropFeaturesEnabled(tag_t part) {
  OptionState& s = Options();
  // Tested on each call ahead of the cached default. The message is therefore logged each time the
  // override blocks a request.
  if (s.interop_override) {
    ERROR_lprintf("JT_interop: interop feature creation disabled via internal override\n");
    return false;
  }
  if (!s.interop_features) {
    s.interop_features = CustomerInt("Gateway_JT_brep_associativity", 0) != 0;
    ERROR_lprintf(*s.interop_features ? "JT_interop: Associative features are enabled\n"
                                      : "JT_interop: Associative features are disabled\n");
  }
  // With NULL_TAG the answer is the general setting alone. A part can only narrow it: a setting
  // that is off stays off whatever the part says.
  if (!*s.interop_features || part == NULL_TAG) return *s.interop_features;
  // A part modelled without associativity gets no features that follow their JT source.
  const CM_part_s* modeller = PART_ask_cm_part_of_part(part);
  // A part for which no modeller is returned follows the general setting, which is on at this
  // point.
  return modeller == nullptr || !modeller->AssociativityOff();
}

bool ExpandedInstanceGraphEnabled() {
  OptionState& s = Options();
  if (!s.expanded_graph) {
    static const EnvironmentVariable variable("QKII_JT2QV_DONT_PROCESS_EXPANDED_INST_GRAPH");
    // Only the presence of the variable counts, not its text, so setting it to "NO" also disables
    // the processing.
    s.expanded_graph = !variable.IsSet();
    if (!*s.expanded_graph) ERROR_lprintf("JT_interop: Expanded instance graph processing is disabled\n");
  }
  return *s.expanded_graph;
}

bool RecoverColourFromJtBrep() {
  OptionState& s = Options();
  if (!s.colour_recovery) {
    static const EnvironmentVariable variable("QKII_JT2QV_RECOVER_JTBREP_COLOR");
    // Here the text does count: "NO" in any letter case disables the recovery, and another text
    // leaves it on.
    s.colour_recovery = !variable.HasValueNoCase("NO");
    if (!*s.colour_recovery) ERROR_lprintf("JT_interop: Recovery of color from Jt brep is disabled\n");
  }
  return *s.colour_recovery;
}

bool ReuseJtFacets() {
  OptionState& s = Options();
  if (!s.reuse_facets) {
    static const EnvironmentVariable variable("QKII_DONT_REUSE_JT_FACETS");
    s.reuse_facets = !variable.IsSet();
    if (!*s.reuse_facets) ERROR_lprintf("Not reusing existing facets because of %s\n", variable.Name().c_str());
  }
  return *s.reuse_facets;
}

bool JtMassPropertiesEnabled() {
  OptionState& s = Options();
  if (!s.jt_mass_props) s.jt_mass_props = EnvironmentVariable("QV_ENABLE_JT_MASS_PROPS").IsEnabled();
  return *s.jt_mass_props;
}

bool JtImportLocalContextDisabled() {
  OptionState& s = Options();
  if (!s.no_import_local_context) {
    s.no_import_local_context = EnvironmentVariable("QKII_DISABLE_JT_IMPORT_LOCAL_CONTEXT").IsSet();
  }
  return *s.no_import_local_context;
}

ImportPmiRefGeomOption AskPmiOption() {
  // With the load option in force this answers PmiNever without touching the cached default. Code
  // that takes PmiNever to mean "disabled" has to check for the load option first, as
  // ImportPmiAndRefGeometry does.
  if (PART_foreign_jt_should_import_pmi_and_refgeom_using_load_option_enabled()) return PmiNever;
  OptionState& s = Options();
  if (!s.pmi_default) {
    const int value = CustomerInt("Gateway_JT_LoadPmiAndRefGeom", 0);
    // The stored numbers are translated case by case, so they need not match the enum: 0 becomes
    // PmiAlways, 1 PmiNever and 2 PmiConditional.
    switch (value) {
      case 0: s.pmi_default = PmiAlways; break;
      case 1: s.pmi_default = PmiNever; break;
      case 2: s.pmi_default = PmiConditional; break;
      default:
        ERROR_report_assertion(__FILE__, __LINE__, "Invalid customer default option %d for Gateway_JT_LoadPmiAndRefGeom",
                               value);
        // The fallback is cached like a valid value, so a bad setting is reported on the first
        // question and not on each one.
        s.pmi_default = PmiAlways;
        break;
    }
  }
  return static_cast<ImportPmiRefGeomOption>(*s.pmi_default);
}

PreciseDataOption AskPreciseDataOption() {
  // Comes before the variable and the customer default, so both have an effect only while the
  // "Assemblies_DisableConsistentJtPrt" toggle is "On".
  if (ConsistentJtPartMode()) return PreciseNone;
  static const EnvironmentVariable variable("QKII_JT_IMPORT_PRECISE_DATA_OPTION");
  if (variable.IsSet()) {
    if (variable.HasValueNoCase("NONE")) return PreciseNone;
    if (variable.HasValueNoCase("ALL")) return PreciseAll;
    if (variable.HasValueNoCase("CONFORMING")) return PreciseConforming;
    // A variable that is set to none of the three words selects PreciseRule; the customer default
    // is then not consulted.
    return PreciseRule;
  }
  // A site that sets nothing imports no precise data until it is asked for.
  const int value = CustomerInt("Gateway_JT_ForeignInitialBrep", PreciseNone);
  // The number is cast as it stands, so the customer values 0 to 2 must agree with the numbering
  // of PreciseDataOption.
  if (value >= 0 && value <= 2) return static_cast<PreciseDataOption>(value);
  ERROR_report_assertion(__FILE__, __LINE__, "Invalid customer default option %d for Gateway_JT_ForeignInitialBrep",
                         value);
  // An out-of-range number does not act like a missing one: 7 gives PreciseConforming, while a
  // site without a setting gets PreciseNone.
  return PreciseConforming;
}

bool ShouldImportPreciseData(tag_t part, bool only_when_present) {
  if (Options().precise_override) {
    ERROR_lprintf("JT_interop: precise data import forced via internal override\n");
    return true;
  }
  const PreciseDataOption option = AskPreciseDataOption();
  if (option == PreciseAll) return true;
  bool loaded = false;
  const bool has_brep = PART_foreign_jt_contains_brep_data(part, &loaded);
  // This can answer true even under PreciseNone. With only_when_present, B-rep data must be both
  // contained and loaded; without it, a part that contains none also passes. Data that is
  // contained but not loaded passes in neither mode and is left to the option below.
  if (only_when_present ? (has_brep && loaded) : (!has_brep || loaded)) return true;
  if (option == PreciseRule) {
    bool jt_brep = false;
    // PreciseRule refuses only when the kinds are known and include JT B-rep. If they cannot be
    // determined, the data is imported.
    return !(PART_jt_ask_brep_kinds(part, &jt_brep, nullptr) && jt_brep);
  }
  if (option == PreciseConforming) {
    // Conforming B-rep is kernel transmit data that the file holds beside its facets.
    bool kernel_brep = false;
    // The opposite default to PreciseRule: when the kinds cannot be determined, nothing is
    // imported.
    return PART_jt_ask_brep_kinds(part, nullptr, &kernel_brep) && kernel_brep;
  }
  return false;
}

UNITS_length_e DefaultLengthUnitOfReads() {
  // Asked before the logged flag is set, so a raise over bad units does not use up the one
  // message.
  const UNITS_length_e unit = PART_jt_get_default_length_units();
  OptionState& s = Options();
  if (!s.default_units_logged) {
    s.default_units_logged = true;
    ERROR_lprintf("JT2QV: default length units set to %s.\n", UNITS_get_length_name(unit));
  }
  return unit;
}

// Also drops overrides that are in force and makes the once-only messages appear again. The
// assignment happens in place, so references from Options() stay valid.
void ResetOptions() { Options() = OptionState(); }

}  // namespace Kora::Part::ForeignJt

bool PART_foreign_jt_is_structure_reading_enabled() {
  OptionState& s = Options();
  if (s.structure_override) {
    ERROR_lprintf("JT_interop: Jt structure import disabled via internal override\n");
    return false;
  }
  // The default is read again on each call, but not while the manager is active: then the last
  // stored value stands, which is false if none was ever read.
  if (!RTENV_ask_qkmanager_active()) {
    bool value = false;
    if (PMAN_ask_logical("Gateway_JT_import_structure", &value) != 0) value = false;
    s.structure_value = value;
  }
  if (!s.structure_logged) {
    // Only the first answer is logged; a later change of the default goes unreported.
    s.structure_logged = true;
    ERROR_lprintf(s.structure_value ? "JT_interop: Importing of assembly structure is enabled\n"
                                    : "JT_interop: Importing of assembly structure is disabled\n");
  }
  return s.structure_value;
}

bool PART_foreign_jt_should_import_pmi_and_refgeom(bool allow_conditional) {
  if (Options().pmi_override) {
    ERROR_lprintf("JT_interop: pmi and refgeom import forced via internal override\n");
    return true;
  }
  const int option = Kora::Part::ForeignJt::AskPmiOption();
  switch (option) {
    case Kora::Part::ForeignJt::PmiNever: return false;
    case Kora::Part::ForeignJt::PmiAlways: return true;
    case Kora::Part::ForeignJt::PmiConditional:
      // Conditional import needs the caller's consent and no structure reading. With
      // allow_conditional true and structure reading on, the answer is still false.
      return allow_conditional && !PART_foreign_jt_is_structure_reading_enabled();
    default:
      ERROR_report_assertion(__FILE__, __LINE__, "Invalid option %d for Kora::Part::ForeignJt::ImportPmiRefGeomOption",
                             option);
      return true;
  }
}

bool PART_foreign_jt_is_import_pmi_and_refgeom_disabled() {
  // Looks at the configured option only, so the PMI override does not change it, and
  // PmiConditional does not count as disabled.
  return Kora::Part::ForeignJt::AskPmiOption() == Kora::Part::ForeignJt::PmiNever;
}

bool PART_foreign_jt_should_import_pmi_and_refgeom_using_load_option_enabled() {
  static const EnvironmentVariable variable("QKII_ENABLE_JT_LOAD_OPTIONS_FOR_PMI");
  return Kora::Part::ForeignJt::ConsistentJtPartMode() && variable.IsEnabled();
}

UNITS_length_e PART_jt_get_default_length_units() {
  OptionState& s = Options();
  if (s.default_units) return *s.default_units;
  static const EnvironmentVariable variable("QKII_JT2QV_DEFAULT_UNITS");
  // The metre fallback is returned without being cached; only a unit translated from the variable
  // is kept.
  if (!variable.IsSet()) return UNITS_length_metre;
  const UNITS_length_e unit = UNITS_get_length_unit(variable.GetValue().c_str());
  if (unit == UNITS_length_none) {
    // Raised before anything is cached, so a bad text raises again on the next call and does not
    // settle on some unit.
    ERROR_raise(__FILE__, __LINE__, PART_JT_ERR_BAD_DEFAULT_UNITS,
                "The value of QKII_JT2QV_DEFAULT_UNITS \"%s\" does not translate to units", variable.GetValue().c_str());
  }
  s.default_units = unit;
  return unit;
}

bool PART_should_create_jt_base_parts() {
  if (QKMGR_IsNativePolycadEnabledForImport()) return true;
  static const EnvironmentVariable variable("QKII_CREATE_JT_BASE_PARTS");
  const bool enabled = variable.IsEnabled();
  OptionState& s = Options();
  if (enabled && !s.base_parts_logged) {
    s.base_parts_logged = true;
    ERROR_lprintf("PolycadBaseParts: Creating empty JT base parts\n");
  }
  return enabled;
}

bool PART_jt_set_import_of_pmi_and_refgeom_override(bool value) {
  return SetOverride(Options().pmi_override, value, "PMI and Reference Geometry import");
}
bool PART_jt_set_import_of_precise_data_override(bool value) {
  return SetOverride(Options().precise_override, value, "precise data import");
}
bool PART_jt_set_import_structure_enabled_override(bool value) {
  // Passing true switches structure reading off, although the function name suggests the reverse.
  return SetOverride(Options().structure_override, value, "whether Jt structure import is enabled");
}
bool PART_jt_set_interop_feature_enabled_override(bool value) {
  return SetOverride(Options().interop_override, value, "whether Jt interop feature is enabled");
}

bool PART_jt_should_unresolved_refs_be_cleared(tag_t part) {
  // The multi-CAD overrides still to be made for the part resolve those references.
  if (PART_is_pending_polycad_overrides_creation(part)) return false;
  // A part that is not JT-derived, or does not include its imported state, has its references
  // cleared at once; otherwise that waits until the part is fully loaded.
  if (!PART_is_jt_derived(part) || !Kora::Part::ForeignJt::ShouldIncludeJtImportedState(part)) return true;
  return PART_jt_is_fully_loaded(part);
}
