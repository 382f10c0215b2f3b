// The group builder's validation: objects in locked drawing views, the presence of what an action
// needs, the order of bodies and the features (and booleans) that use the group, part modules and
// legacy finish symbols. The checks that find offending bodies log a diagnostic showing them.
#include <group_builder.h>
#include <kora/bref.h>
#include <kora/diagnostics.h>
#include <kora/drawing_view_locks.h>
#include <kora/error.h>
#include <kora/feature_groups.h>
#include <kora/feature_lists.h>
#include <kora/feature_outputs.h>
#include <kora/legacy_errors.h>
#include <kora/modelling_tasks.h>
#include <kora/prom.h>
#include <kora/rm.h>
#include <kora/sm.h>

#include <map>
#include <set>

#include "groups/group_builder_internal.h"
#include "groups/groups_internal.h"

namespace Kora::GatewayJA {

using B = GroupBuilder;

namespace {

// CollectBodyReferencesOfMembers goes by this type alone, whereas Groups::IsSolidBody also asks
// for subtype 0.
constexpr int kSolidBodyType = 70;

// The body references of the listed bodies and of the bodies the listed groups hold.
std::vector<tag_t> CollectBodyReferencesOfMembers(const std::vector<tag_t>& tags) {
  std::vector<tag_t> bodies;
  std::vector<tag_t> groups;
  for (tag_t tag : tags) {
    if (tag == NULL_TAG || !RM_is_entity(tag)) continue;
    const int type = RM_ask_entity_type(tag);
    if (type == kSolidBodyType) bodies.push_back(tag);
    if (type == GROUP_ENTITY_TYPE) groups.push_back(tag);
  }
  std::vector<tag_t> brefs;
  // Without the combining interface the result stays empty, and the callers then see no member
  // bodies at all.
  if (auto* combine = Groups::CombineBodies()) combine->AskBodyReferences(groups, bodies, brefs);
  return brefs;
}

// Null bodies, and bodies the factory makes no display data for, are passed over. The diagnostic
// is logged even when no body is left to show.
void LogBodiesDiagnostic(int code, const std::vector<tag_t>& bodies) {
  const Diagnostic::DiagnosticsFactory factory;
  std::vector<std::unique_ptr<Diagnostic::DisplayData>> data;
  for (tag_t body : bodies) {
    if (body == NULL_TAG) continue;
    if (auto made = factory.CreatePersistentDisplayData(body)) data.push_back(std::move(made));
  }
  Diagnostic::LogDiagnostic(code, ERROR_decode(code), std::move(data), NULL_TAG, 0);
}

}  // namespace

// Returns 0 when the action may go ahead, otherwise the code of the first check that fails. The
// locked view test comes before the switch and so holds for every action, also one the switch has
// no case for. A case that breaks instead of returning ends in the shared test for a name or
// objects.
int B::validate_nothrow() {
  std::vector<tag_t> objects;
  GetObjectsInGroup(objects);
  for (tag_t object : objects) {
    if (Drawing::ViewMember::IsViewDependentObjectInLockedView(object)) return GROUP_BUILDER_ERR_LOCKED_VIEW;
  }
  const bool no_name = GetGroupName().empty();
  const tag_t group = GetGroup();
  switch (m_actionType) {
    case JA_GATEWAY_GROUP_BUILDER_action_NewGroup:
    case JA_GATEWAY_GROUP_BUILDER_action_NewSketchGroup:
      // A sketch group may be made empty and unnamed: the sketch shows it.
      if (GetOwningObject() != NULL_TAG) return 0;
      if (const int code = CheckForPartModuleModularityViolation(); code != 0) return code;
      break;
    case JA_GATEWAY_GROUP_BUILDER_action_AddToGroup: {
      // Adding needs both a group and at least one object. The edit case below asks only for the
      // group, so an emptied list still goes through its checks.
      if (GetGroupSize() < 1 || group == NULL_TAG) return GROUP_BUILDER_ERR_NOTHING_TO_DO;
      std::vector<tag_t> offending;
      if (const int code = CheckBodiesInGroup(offending); code != 0) return code;
      return CheckForPartModuleModularityViolation();
    }
    case JA_GATEWAY_GROUP_BUILDER_action_RemoveFromGroup:
      break;
    case JA_GATEWAY_GROUP_BUILDER_action_Ungroup:
      if (group == NULL_TAG) return GROUP_BUILDER_ERR_NOTHING_TO_DO;
      return GROUP_is_valid_for_ungroup(group, GetUngroupLevel());
    case JA_GATEWAY_GROUP_BUILDER_action_EditGroup: {
      if (group == NULL_TAG) return GROUP_BUILDER_ERR_NOTHING_TO_DO;
      std::vector<tag_t> offending;
      if (const int code = CheckBodiesInGroup(offending); code != 0) return code;
      if (const int code = CheckLegacyFinishSymbolForEdit(group); code != 0) return code;
      return CheckForPartModuleModularityViolation();
    }
    default:
      return 0;
  }
  // A new group and a removal end here, refused only when name and objects are both missing: a
  // name with 0 objects passes, and so does no name with 1 object.
  return no_name && GetGroupSize() <= 0 ? GROUP_BUILDER_ERR_NOTHING_TO_DO : 0;
}

// Takes one of three routes. When no boolean uses the group, the members are compared with the
// first feature that does. Otherwise the member bodies are compared with the booleans by feature
// order, and only if none is late are the booleans' operands and promoted bodies looked at.
int B::CheckBodiesInGroup(std::vector<tag_t>& offending) const {
  offending.clear();
  const tag_t group = GetGroup();
  std::vector<OM::Object*> booleans;
  GROUP_is_refered_by_boolean(group, GROUP_REFERENCE_WITH_HOLDERS, booleans);
  std::vector<tag_t> objects;
  GetObjectsInGroup(objects);
  int code = 0;
  if (booleans.empty()) {
    OM::Object* first_user = GROUP_ask_first_referencing_frec(group);
    // With no feature using the group there is no order to keep, so any member will do.
    if (first_user == nullptr) return 0;
    std::set<tag_t> candidates;
    // Groups are replaced by their nested members, and the set keeps an object reached both
    // directly and through a group from being tested twice.
    for (tag_t object : objects) {
      if (Groups::IsGroupEntity(object)) {
        std::set<tag_t> leaves;
        GROUP_ask_all_nested_and_direct_members(object, leaves);
        candidates.insert(leaves.begin(), leaves.end());
      } else {
        candidates.insert(object);
      }
    }
    for (tag_t tag : candidates) {
      if (tag == NULL_TAG) continue;
      // A solid body without a feature of its own here falls back to the root feature of its body
      // reference. Whatever still has no feature has no place in the order and is passed over.
      tag_t feature = MOD_UI_ask_frec_of_disp_entity(tag);
      if (feature == NULL_TAG && Groups::IsSolidBody(tag))
        feature = BREF_ask_root_feature(BREF_ask_bref_of_eidbody(tag));
      if (feature == NULL_TAG) continue;
      // The group's user is made from the group: a body of that feature or a later one would
      // make the user depend on itself.
      if (FREC_sort_frecs(feature, first_user->askTag()) >= 0) {
        code = GROUP_BUILDER_ERR_BODY_NOT_EARLIER;
        break;
      }
    }
  } else if (IsAnyBodyFeatureLaterThanBooleans(static_cast<int>(booleans.size()), booleans.data(), offending)) {
    code = GROUP_BUILDER_ERR_BODY_AFTER_BOOLEAN;
  } else {
    // Reached only when no body came out late, so the offending list is still empty here.
    const std::vector<tag_t> member_brefs = CollectBodyReferencesOfMembers(objects);
    const std::set<tag_t> member_set(member_brefs.begin(), member_brefs.end());
    // Whether each boolean's (last) operand is a promoted body, by the boolean's tag.
    std::map<tag_t, bool> promoted_operand;
    for (OM::Object* boolean : booleans) {
      int count = 0;
      tag_t* brefs = nullptr;
      FREC_ask_brefs(boolean->askTag(), &count, &brefs);
      for (int i = 0; i < count; ++i) {
        if (brefs[i] == NULL_TAG) continue;
        const tag_t body = BREF_ask_qkeid_of_bref(brefs[i]);
        // A member body may not also be an operand of a boolean that uses the group. The loop goes
        // on after a hit so that the diagnostic can show every such body.
        if (member_set.count(brefs[i]) != 0) {
          code = GROUP_BUILDER_ERR_BOOLEAN_OPERAND;
          offending.push_back(body);
        }
        // Each operand overwrites the entry, so the last one that is not null decides: a promoted
        // body followed by an ordinary one leaves false.
        promoted_operand[OM_ask_object_tag(boolean)] = body != NULL_TAG && PROM_is_object_a_promotion(body);
      }
      SM_free(brefs);
    }
    if (code == 0) {
      for (const auto& [boolean, promoted] : promoted_operand) {
        // A boolean marked true accepts promoted members; one marked false refuses each of them.
        // Two booleans marked false list the same promoted body twice.
        if (promoted) continue;
        for (tag_t bref : member_brefs) {
          const tag_t body = BREF_ask_qkeid_of_bref(bref);
          if (body != NULL_TAG && PROM_is_object_a_promotion(body)) {
            code = GROUP_BUILDER_ERR_PROMOTED_BODY;
            offending.push_back(body);
          }
        }
      }
    }
  }
  if (code != 0) LogBodiesDiagnostic(code, offending);
  return code;
}

// Fills the list with the member bodies whose root feature comes after the latest boolean. With
// booleans at places 5 and 9, a body at 11 is listed and one at 7 is not.
bool B::IsAnyBodyFeatureLaterThanBooleans(int count, OM::Object* const* booleans, std::vector<tag_t>& late) const {
  late.clear();
  // The search for the latest boolean starts from the first entry, so an empty array must leave
  // before it.
  if (count == 0) return false;
  tag_t latest = booleans[0]->askTag();
  for (int i = 1; i < count; ++i) {
    if (FREC_sort_frecs(booleans[i]->askTag(), latest) == 1) latest = booleans[i]->askTag();
  }
  std::vector<tag_t> objects;
  GetObjectsInGroup(objects);
  for (tag_t bref : CollectBodyReferencesOfMembers(objects)) {
    if (bref == NULL_TAG) continue;
    if (FREC_sort_frecs(BREF_ask_root_feature(bref), latest) == 1) late.push_back(BREF_ask_qkeid_of_bref(bref));
  }
  return !late.empty();
}

// Every object must lie in the module of the group (or, without a group, the module being worked
// in); which module it lies in instead says which code refuses it.
int B::CheckForPartModuleModularityViolation() const {
  const Kora::ModlFeature::IPartModuleUtils* modules = GROUP_ask_part_module_utils();
  if (modules == nullptr) return 0;
  const tag_t group = GetGroup();
  const tag_t reference = group != NULL_TAG ? modules->AskModuleOfObject(group, nullptr) : modules->AskActiveModule();
  std::vector<tag_t> objects;
  GetObjectsInGroup(objects);
  for (tag_t object : objects) {
    const tag_t module = modules->AskModuleOfObject(object, nullptr);
    // The first object outside the reference module settles the code; later objects are not looked
    // at.
    if (module != reference) {
      return modules->IsDesignGroup(module) ? GROUP_BUILDER_ERR_OTHER_DESIGN_GROUP : GROUP_BUILDER_ERR_OTHER_PART_MODULE;
    }
  }
  return 0;
}

// Logs its own diagnostic, with the message text and no bodies, so the caller only has to pass the
// code on.
int B::CheckLegacyFinishSymbolForEdit(tag_t group) const {
  if (!GROUP_DoesGroupHaveLegacySFS(group)) return 0;
  char text[512];
  nat110("The selected group contains a legacy surface finish symbol. No additional objects may be added to this group",
         text, sizeof text);
  Diagnostic::LogDiagnostic(GROUP_UNGROUP_ERR_LEGACY_FINISH_SYMBOL, text, {}, NULL_TAG, 0);
  return GROUP_UNGROUP_ERR_LEGACY_FINISH_SYMBOL;
}

}  // namespace Kora::GatewayJA
