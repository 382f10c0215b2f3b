// The implementation functions of the session's gateway preferences: each fetches its host object
// from the gateway preference table afresh and reads or changes the value there.
#include <ja_result_codes.h>
#include <ja_session_preferences.h>
#include <kora/gateway_prefs.h>
#include <kora/layer_manager.h>

#include <utility>


using Kora::Automation::JA_ERR_INDEX_OUT_OF_RANGE;
using Kora::Automation::JA_ERR_MISSING_OBJECT;

namespace {

// Reads and writes the gateway preferences that live in the host, keeping no copy of them here. A
// getter goes through Read and a setter through With; both fetch the host object through the
// preference table on every call and answer a missing one with a status. Layers, colours and
// tolerances are range-checked before the object is fetched. Where the host sets several values in
// one call, the setter first asks for the current ones and hands back those it was not given, so
// changing one preference leaves its neighbours as the host reported them.
constexpr int kFirstColor = 1;
// Both limits belong to the range: 1 and 216 are accepted, 0 and 217 refused.
constexpr int kLastColor = 216;

// The init call comes before the table is asked for and runs on every fetch, not once per session.
// The result may be null, which the three fetchers below test for.
const QVG_PREF_vtbl_s* Table() {
  QVG_PREF_init();
  return QVG_PREF_ask_pvtbl();
}
// A null table and a null entry in it both come out as a null object, so With has one case to
// report. The table is tested first because the entry is read through it.
Kora::GatewayImportPreferences* JAX_QVGATEWAY_PREFS_import_preferences() {
  const QVG_PREF_vtbl_s* table = Table();
  return table != nullptr && table->import_preferences != nullptr ? table->import_preferences() : nullptr;
}
// Same two tests as the import fetcher. A table that lacks just this entry makes the Tarnel
// preferences fail while the others go on working.
Kora::TarnelImportPreferences* JAX_QVGATEWAY_PREFS_tarnel_preferences() {
  const QVG_PREF_vtbl_s* table = Table();
  return table != nullptr && table->tarnel_preferences != nullptr ? table->tarnel_preferences() : nullptr;
}
// Serves the layer and colour pairs as well as the two update options.
Kora::GatewayLoadPreferences* JAX_QVGATEWAY_PREFS_load_preferences() {
  const QVG_PREF_vtbl_s* table = Table();
  return table != nullptr && table->load_preferences != nullptr ? table->load_preferences() : nullptr;
}

// Runs `use` on the object that `fetch` gives, with the output checked where there is one: 3520001
// when the host has no object or the caller no storage.
template <class Object, class Use>
int With(Object* (*fetch)(), Use&& use) {
  // The object is fetched once and used only within this call. No pointer to it is kept, so a
  // later call sees whatever object the host has then.
  Object* object = fetch();
  if (object == nullptr) return JA_ERR_MISSING_OBJECT;
  // What happens inside the host object does not reach the caller as a status: 0 means that the
  // object was there and the call was made.
  use(*object);
  return 0;
}
// Puts the output test in front of With. Storage is written only after an object was found, so a
// caller's variable keeps its old value when the status is not 0.
template <class Object, class T, class Use>
int Read(Object* (*fetch)(), T* value, Use&& use) {
  // Tested before the fetch, so a null output does not even initialise the table.
  if (value == nullptr) return JA_ERR_MISSING_OBJECT;
  return With(fetch, [&](Object& object) { *value = use(object); });
}

// A layer users choose, and a colour of the palette other than the background's.
int CheckLayer(int layer) { return layer >= 1 && layer <= LAYER_MAX ? 0 : JA_ERR_INDEX_OUT_OF_RANGE; }
int CheckColor(int color) { return color >= kFirstColor && color <= kLastColor ? 0 : JA_ERR_INDEX_OUT_OF_RANGE; }
// Tolerances and lengths are sizes: a negative one (or none, NaN) is outside their range, refused
// as a layer or colour outside theirs is.
int CheckTolerance(double value) { return value >= 0.0 ? 0 : JA_ERR_INDEX_OUT_OF_RANGE; }

using Ask = void (Kora::GatewayLoadPreferences::*)(int*, int*) const;
using Set = void (Kora::GatewayLoadPreferences::*)(int, int);

// The host gives layer and colour together through one member function. The ask argument selects
// the pair and first selects the half: true for the layer, false for the colour.
int ReadPair(int* value, Ask ask, bool first) {
  return Read(JAX_QVGATEWAY_PREFS_load_preferences, value, [&](Kora::GatewayLoadPreferences& load) {
    // Both start at 0, so a half the host leaves unwritten reads as 0 and not as an undefined
    // value.
    int layer = 0;
    int color = 0;
    (load.*ask)(&layer, &color);
    return first ? layer : color;
  });
}
// The other value of the pair is handed back as the host gave it.
int WritePair(int value, Ask ask, Set set, bool first) {
  // Only the incoming half is checked, by the rule for its kind, and a refusal returns before the
  // host is touched. Colour 217 ends here with the out-of-range code.
  if (const int status = first ? CheckLayer(value) : CheckColor(value); status != 0) return status;
  return With(JAX_QVGATEWAY_PREFS_load_preferences, [&](Kora::GatewayLoadPreferences& load) {
    // Both halves are needed because the host's setter takes the pair. With layer 61 and colour 7
    // in the host, writing colour 5 asks for (61, 7), replaces the second and sets (61, 5).
    int layer = 0;
    int color = 0;
    (load.*ask)(&layer, &color);
    (first ? layer : color) = value;
    (load.*set)(layer, color);
  });
}

// A healing field: read from the record, or written into the record the host gave, which goes back whole.
template <class T>
int ReadHealing(T* value, T Kora::GatewayHealingOptions::*field) {
  // The field is named by a member pointer, so one routine serves flags and tolerances alike. T
  // follows the field's type: int32_t for the flags, double for the tolerances.
  return Read(JAX_QVGATEWAY_PREFS_import_preferences, value, [&](Kora::GatewayImportPreferences& import) {
    // The braces zero the record before the host fills it, so a field the host does not fill reads
    // as 0.
    Kora::GatewayHealingOptions record{};
    import.AskHealingOptions(0, &record);
    return record.*field;
  });
}
// The value's type must match the field's exactly. That is why the flag setters turn their bool
// into an int32_t 1 or 0 before coming here.
template <class T>
int WriteHealing(T value, T Kora::GatewayHealingOptions::*field) {
  // Asking, changing and setting all happen on one fetched object, so the record goes back to the
  // object it came from.
  return With(JAX_QVGATEWAY_PREFS_import_preferences, [&](Kora::GatewayImportPreferences& import) {
    Kora::GatewayHealingOptions record{};
    import.AskHealingOptions(0, &record);
    // Must stand between the ask and the set: earlier, the ask could overwrite the new value;
    // later, the host would get the old one.
    record.*field = value;
    import.SetHealingOptions(&record);
  });
}

// The fidelity options, asked together: perform first, retain second.
std::pair<bool, bool> FidelityOptions(const Kora::GatewayImportPreferences& import) {
  // Both are false until the host writes them, which is also the answer if it leaves one alone.
  bool perform = false;
  bool retain = false;
  import.AskFidelityCheckOptions(&perform, &retain);
  return {perform, retain};
}

}  // namespace

// Makes the getter and setter of one half of a pair. The names given for ask and set must belong
// to the same pair, since the setter writes back what the ask returned.
#define JA_PAIR(entry, ask, set, first)                                                                             \
  int JAX_QVGATEWAY_PREFS_get_##entry(int* value) { return ReadPair(value, &Kora::GatewayLoadPreferences::ask, first); } \
  int JAX_QVGATEWAY_PREFS_set_##entry(int value) {                                                                  \
    return WritePair(value, &Kora::GatewayLoadPreferences::ask, &Kora::GatewayLoadPreferences::set, first);         \
  }
// The entries come in twos over the same host calls: true picks the layer and false the colour.
// Swapping the flag would apply the wrong range check and change the wrong half.
JA_PAIR(reference_geometry_import_layer, AskReferenceGeometryLayerAndColor, SetReferenceGeometryLayerAndColor, true)
JA_PAIR(reference_geometry_import_color, AskReferenceGeometryLayerAndColor, SetReferenceGeometryLayerAndColor, false)
JA_PAIR(wireframe_geometry_import_layer, AskWireframeGeometryLayerAndColor, SetWireframeGeometryLayerAndColor, true)
JA_PAIR(wireframe_geometry_import_color, AskWireframeGeometryLayerAndColor, SetWireframeGeometryLayerAndColor, false)
#undef JA_PAIR

#define JA_HEALING_FLAG(entry, field)                                                                              \
  int JAX_QVGATEWAY_PREFS_get_##entry(bool* value) {                                                               \
    int32_t flag = 0;                                                                                              \
    const int status = ReadHealing(&flag, &Kora::GatewayHealingOptions::field);                                    \
    if (status == 0 && value != nullptr) *value = flag != 0;                                                       \
    return value != nullptr ? status : JA_ERR_MISSING_OBJECT;                                                      \
  }                                                                                                                \
  int JAX_QVGATEWAY_PREFS_set_##entry(bool value) {                                                                \
    return WriteHealing<int32_t>(value ? 1 : 0, &Kora::GatewayHealingOptions::field);                              \
  }
JA_HEALING_FLAG(remove_small_edges, remove_small_edges)
JA_HEALING_FLAG(use_repair_tolerance, use_repair_tolerance)
JA_HEALING_FLAG(remove_self_intersections, remove_self_intersections)
JA_HEALING_FLAG(remove_discontinuity, remove_discontinuity)
JA_HEALING_FLAG(suppress_surface_modification, suppress_surface_modification)
JA_HEALING_FLAG(preserve_nominal_geometry, preserve_nominal_geometry)
JA_HEALING_FLAG(attach_fidelity_check_data, attach_fidelity_check_data)
#undef JA_HEALING_FLAG

#define JA_HEALING_TOLERANCE(entry)                                                                      \
  int JAX_QVGATEWAY_PREFS_get_##entry(double* value) {                                                   \
    return ReadHealing(value, &Kora::GatewayHealingOptions::entry);                                      \
  }                                                                                                      \
  int JAX_QVGATEWAY_PREFS_set_##entry(double value) {                                                    \
    if (const int status = CheckTolerance(value); status != 0) return status;                            \
    return WriteHealing(value, &Kora::GatewayHealingOptions::entry);                                     \
  }
JA_HEALING_TOLERANCE(tolerance)
JA_HEALING_TOLERANCE(repair_tolerance)
JA_HEALING_TOLERANCE(minimum_small_edge_length)
JA_HEALING_TOLERANCE(angular_tolerance)
#undef JA_HEALING_TOLERANCE

// Single values of one object.
#define JA_SINGLE(entry, fetch, Object, ask, set)                                                            \
  int JAX_QVGATEWAY_PREFS_get_##entry(bool* value) {                                                         \
    return Read(fetch, value, [](Kora::Object& object) { return object.ask(); });                            \
  }                                                                                                          \
  int JAX_QVGATEWAY_PREFS_set_##entry(bool value) {                                                          \
    return With(fetch, [&](Kora::Object& object) { object.set(value); });                                    \
  }
JA_SINGLE(load_tarnel_product_manufacturing_information, JAX_QVGATEWAY_PREFS_tarnel_preferences,
          TarnelImportPreferences, AskLoadPmi, SetLoadPmi)
JA_SINGLE(automatically_check_item_revisions, JAX_QVGATEWAY_PREFS_import_preferences, GatewayImportPreferences,
          AskAutomaticallyCheckItemRevisions, SetAutomaticallyCheckItemRevisions)
JA_SINGLE(heal_geometry_on_import, JAX_QVGATEWAY_PREFS_import_preferences, GatewayImportPreferences,
          AskHealGeometryOnImport, SetHealGeometryOnImport)
JA_SINGLE(only_import_design_parts, JAX_QVGATEWAY_PREFS_tarnel_preferences, TarnelImportPreferences,
          AskOnlyImportDesignParts, SetOnlyImportDesignParts)
JA_SINGLE(load_tarnel_construction_geometry, JAX_QVGATEWAY_PREFS_tarnel_preferences, TarnelImportPreferences,
          AskLoadConstructionGeometry, SetLoadConstructionGeometry)
JA_SINGLE(load_tarnel_assembly_features, JAX_QVGATEWAY_PREFS_tarnel_preferences, TarnelImportPreferences,
          AskLoadAssemblyFeatures, SetLoadAssemblyFeatures)
#undef JA_SINGLE

int JAX_QVGATEWAY_PREFS_get_perform_fidelity_check_on_import(bool* value) {
  // Takes the first of the two options asked together; retain is read and dropped.
  return Read(JAX_QVGATEWAY_PREFS_import_preferences, value,
              [](Kora::GatewayImportPreferences& import) { return FidelityOptions(import).first; });
}
int JAX_QVGATEWAY_PREFS_set_perform_fidelity_check_on_import(bool value) {
  // The host sets both options at once, so retain is asked again and passed back. From perform
  // false and retain true, setting perform to true sends (true, true).
  return With(JAX_QVGATEWAY_PREFS_import_preferences, [&](Kora::GatewayImportPreferences& import) {
    import.SetFidelityCheckOptions(value, FidelityOptions(import).second);
  });
}
int JAX_QVGATEWAY_PREFS_get_retain_fidelity_checking_information(bool* value) {
  // The second of the pair, so it must follow the order in which FidelityOptions returns them.
  return Read(JAX_QVGATEWAY_PREFS_import_preferences, value,
              [](Kora::GatewayImportPreferences& import) { return FidelityOptions(import).second; });
}
int JAX_QVGATEWAY_PREFS_set_retain_fidelity_checking_information(bool value) {
  // Mirror of the perform setter: perform is asked again and the new value goes second. Both
  // arguments are bool, so the compiler would not notice an exchange.
  return With(JAX_QVGATEWAY_PREFS_import_preferences, [&](Kora::GatewayImportPreferences& import) {
    import.SetFidelityCheckOptions(FidelityOptions(import).first, value);
  });
}

int JAX_QVGATEWAY_PREFS_get_load_product_manufacturing_information(bool* value) {
  // Reads the import object's own flag; the Tarnel entry of similar name uses another object.
  return Read(JAX_QVGATEWAY_PREFS_import_preferences, value,
              [](Kora::GatewayImportPreferences& import) { return import.AskLoadPmi(); });
}
int JAX_QVGATEWAY_PREFS_set_load_product_manufacturing_information(bool value) {
  return With(JAX_QVGATEWAY_PREFS_import_preferences, [&](Kora::GatewayImportPreferences& import) {
    // The host's setter takes construction, PMI and the further option in that order, all three
    // bool. With (true, false, true) in the host, setting PMI to true sends (true, true, true).
    const bool construction = import.AskLoadConstructionGeometry();
    // Has no entry of its own here, but must be carried through or each write of the other two
    // would replace it.
    const bool further = import.AskFurtherLoadOption();
    import.SetLoadOptions(construction, value, further);
  });
}
int JAX_QVGATEWAY_PREFS_get_load_construction_geometry(bool* value) {
  return Read(JAX_QVGATEWAY_PREFS_import_preferences, value,
              [](Kora::GatewayImportPreferences& import) { return import.AskLoadConstructionGeometry(); });
}
int JAX_QVGATEWAY_PREFS_set_load_construction_geometry(bool value) {
  return With(JAX_QVGATEWAY_PREFS_import_preferences, [&](Kora::GatewayImportPreferences& import) {
    // Here PMI is the value to preserve and construction the one replaced; the further option is
    // kept as in the PMI setter.
    const bool pmi = import.AskLoadPmi();
    const bool further = import.AskFurtherLoadOption();
    import.SetLoadOptions(value, pmi, further);
  });
}

int JAX_QVGATEWAY_PREFS_get_ignore_update_of_identical_versions(bool* value) {
  return Read(JAX_QVGATEWAY_PREFS_load_preferences, value,
              [](Kora::GatewayLoadPreferences& load) { return load.AskIgnoreUpdateOfIdenticalVersions(); });
}
int JAX_QVGATEWAY_PREFS_set_ignore_update_of_identical_versions(bool value) {
  return With(JAX_QVGATEWAY_PREFS_load_preferences, [&](Kora::GatewayLoadPreferences& load) {
    // The ignore option goes first and the save option second. The save option is asked from the
    // same object just before, so it goes back as the host reported it.
    load.SetUpdateOptions(value, load.AskSaveComponentPartFilesDuringLoad());
  });
}
int JAX_QVGATEWAY_PREFS_get_save_component_part_files_during_load(bool* value) {
  return Read(JAX_QVGATEWAY_PREFS_load_preferences, value,
              [](Kora::GatewayLoadPreferences& load) { return load.AskSaveComponentPartFilesDuringLoad(); });
}
int JAX_QVGATEWAY_PREFS_set_save_component_part_files_during_load(bool value) {
  return With(JAX_QVGATEWAY_PREFS_load_preferences, [&](Kora::GatewayLoadPreferences& load) {
    // The counterpart for the second argument: ignore is asked again and the new save value
    // follows it.
    load.SetUpdateOptions(load.AskIgnoreUpdateOfIdenticalVersions(), value);
  });
}
