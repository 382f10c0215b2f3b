// Whether a group may be ungrouped: features and booleans that use it (or a group holding it)
// forbid it, as does a legacy surface finish symbol among its members. Every reason found is
// logged as a diagnostic naming what stands in the way.
#include <groups.h>
#include <kora/diagnostics.h>
#include <kora/dynamic_extract.h>
#include <kora/feature_duals.h>
#include <kora/feature_update.h>
#include <kora/features.h>
#include <kora/legacy_errors.h>
#include <kora/obj_names.h>
#include <kora/sketches.h>
#include <kora/sm.h>
#include <prod_int_objects.h>

#include <cstdio>
#include <string>

#include "groups/group_builder_internal.h"
#include "groups/groups_internal.h"

namespace {

constexpr const char* kUsedByBoolean = "This group has been used in %s and cannot be ungrouped.";
constexpr const char* kUsedByFeature = "This group has been used in %s, and cannot be ungrouped.";
constexpr const char* kLegacyFinishSymbol =
    "The selected group contains a legacy surface finish symbol.No additional objects may be added to this group.";

std::string Localised(const char* text) {
  char out[512];
  nat110(text, out, sizeof out);
  return out;
}

// The localised text with the name in place of its one %s.
std::string Filled(const char* text, const std::string& name) {
  const std::string format = Localised(text);
  const size_t at = format.find("%s");
  return at == std::string::npos ? format : format.substr(0, at) + name + format.substr(at + 2);
}

std::string DisplayedName(tag_t feature) {
  // A controller whose client feature was deleted still holds the group: it has no name to show.
  if (feature == NULL_TAG || !FREC_is_frec(feature)) return "";
  FREC_name_composition_s composition;
  char* name = FREC_ask_displayed_name(feature, &composition);
  std::string text = name != nullptr ? name : "";
  SM_free(name);
  FREC_free_composition(&composition);
  return text;
}

// A feature that makes a product interface is named by the interface, which is what the user
// published and sees.
std::string UserName(Kora::OM::Object* feature) {
  auto* record = dynamic_cast<Kora::FEATURE_RECORD*>(feature);
  const tag_t published = record != nullptr ? record->GetProdIntObjectTag() : NULL_TAG;
  Kora::OM::Object* object = published != NULL_TAG ? TAG_ask_pointer_of_tag(published) : nullptr;
  if (object == nullptr) return DisplayedName(feature->askTag());
  const auto* interface_object = dynamic_cast<const Kora::ProdInt::InterfaceObject*>(object);
  const char* name = interface_object != nullptr ? interface_object->GetName() : nullptr;
  return std::string("Product Interface Item ") +
         (name != nullptr ? std::string(name) : Kora::OM::UserObjectName::Get(object).utf8_str());
}

void Log(int code, const std::string& text) { Kora::Diagnostic::LogDiagnostic(code, text, {}, NULL_TAG, 0); }

int CheckOneGroup(tag_t group) {
  std::vector<Kora::OM::Object*> booleans;
  if (GROUP_is_refered_by_boolean(group, GROUP_REFERENCE_WITH_HOLDERS, booleans)) {
    for (Kora::OM::Object* boolean : booleans) {
      Log(GROUP_UNGROUP_ERR_USED_BY_BOOLEAN, Filled(kUsedByBoolean, DisplayedName(boolean->askTag())));
    }
    return GROUP_UNGROUP_ERR_USED_BY_BOOLEAN;
  }
  std::vector<Kora::OM::Object*> users;
  if (GROUP_ask_all_referencing_frecs(group, GROUP_REFERENCE_WITH_HOLDERS, users) > 0) {
    for (Kora::OM::Object* user : users) Log(GROUP_UNGROUP_ERR_USED_BY_BOOLEAN, Filled(kUsedByFeature, UserName(user)));
    return GROUP_UNGROUP_ERR_USED_BY_FEATURE;
  }
  // A dynamic-extract controller that references the group (or a group holding it) stands for its
  // client feature, which would lose the group.
  std::vector<tag_t> referenced;
  if (GROUP_is_member_of_some_group(group)) GROUP_ask_nested_and_direct_owners(group, referenced);
  referenced.insert(referenced.begin(), group);
  int code = 0;
  for (tag_t holder : referenced) {
    const Kora::OM::Object* object = TAG_ask_pointer_of_tag(holder);
    if (object == nullptr) continue;
    for (Kora::OM::Object* top : OM_ask_referencing_top_objects(object, Kora::FREC_featureClassId)) {
      if (!DE_IsControllerFeature(top->askTag())) continue;
      const auto* controller =
          dynamic_cast<const Kora::ModlUtils::DynamicExtract::ControllerParms*>(FREC_ask_parms_of_frec(top->askTag()));
      tag_t client = controller != nullptr ? controller->AskAssociatedFeature() : NULL_TAG;
      // Without its client the controller itself is what uses the group.
      if (client == NULL_TAG || !FREC_is_frec(client)) client = top->askTag();
      Log(GROUP_UNGROUP_ERR_USED_BY_BOOLEAN, Filled(kUsedByFeature, DisplayedName(client)));
      code = GROUP_UNGROUP_ERR_USED_BY_FEATURE;
    }
  }
  if (code != 0) return code;
  if (GROUP_DoesGroupHaveLegacySFS(group)) {
    Log(GROUP_UNGROUP_ERR_LEGACY_FINISH_SYMBOL, Localised(kLegacyFinishSymbol));
    return GROUP_UNGROUP_ERR_LEGACY_FINISH_SYMBOL;
  }
  return 0;
}

}  // namespace

int GROUP_is_valid_for_ungroup(tag_t group, int option) {
  int code = CheckOneGroup(group);
  if (option != 1) return code;
  std::vector<tag_t> subgroups;
  GROUP_find_all_subgroups(group, true, subgroups);
  // Every subgroup is checked, so that the user hears of each reason at once.
  for (tag_t subgroup : subgroups) {
    const int found = CheckOneGroup(subgroup);
    if (code == 0) code = found;
  }
  return code;
}
