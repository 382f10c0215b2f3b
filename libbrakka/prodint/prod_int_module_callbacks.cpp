// The product interface module inside the host: its start-up, the count-change notification, and
// the host callbacks through which new parts get an interface set, sets prepare their members
// before a save and after a load, and driven and linked expressions follow renames.
#include <kora/callback.h>
#include <kora/context.h>
#include <kora/error.h>
#include <kora/exp.h>
#include <kora/exp_interpart.h>
#include <kora/exp_link_data.h>
#include <kora/link_contexts.h>
#include <kora/mach.h>
#include <kora/om.h>
#include <kora/part.h>
#include <kora/part_release.h>
#include <kora/part_state.h>
#include <kora/part_structure.h>
#include <kora/pman.h>
#include <kora/rdebug.h>
#include <kora/tag.h>
#include <prod_int.h>
#include <prod_int_expressions.h>
#include <prod_int_messages.h>
#include <prod_int_module.h>
#include <prod_int_objects.h>
#include <prod_int_publishing.h>
#include <prod_int_repair.h>
#include <prod_int_upkeep.h>
#include <prod_int_usage.h>

#include "prod_int_function_helpers.h"
#include "prod_int_internal.h"
#include "prod_int_module_internal.h"

#include <string>
#include <vector>

using Kora::EXP_generic;
using Kora::ModlUtils::CachedLinkraLinkData;

namespace {

bool g_initialised = false;
int PROD_INT_num_pio_change_reason = 0;
// What the start-up registered with the host, kept so that it can be taken out again.
std::vector<CALLBACK_registered_fn_s> g_registered;

// Parts saved in this release or earlier may still hold referencing expressions of linked
// expressions from before the interface names were given to them.
constexpr int kLastReleaseWithReferencingExps = 52;

tag_t PartOfCallData(const void* data) { return data != nullptr ? *static_cast<const tag_t*>(data) : NULL_TAG; }

Kora::ProdInt::InterfaceSet* SetOfCalledPart(const void* data) {
  return PROD_INT_get_product_interface_set_of_part(PartOfCallData(data));
}

// Objects a copy holds are marked, sketch contexts set and stale mass data cleared (none of it is
// stored with the part), then the interfaces are checked or repaired when the session asks.
void PartLoadedCb(int, const void* data, void*) {
  PROD_INT_do_cmod_post_load_actions(PartOfCallData(data));
}

// A part loaded in full may still hold expressions of the older forms of expression interfaces,
// which its expression store marks: driven expressions others took values from, and linked
// expressions not yet named after their interfaces. Each mark has its conversion run once the part
// is complete, and the conversion clears it.
void ConvertExpressionsAfterLoadCb(int, const void* data, void*) {
  const tag_t part = PartOfCallData(data);
  if (part == NULL_TAG || !PART_is_part(part) || !PART_is_fully_loaded(part)) return;
  const Kora::ESS_part* store = EXP__ask_exp_part_of_part(part);
  if (store == nullptr) return;
  if (store->AskOldProductInterfaceExpressions()) PROD_INT_ConvertDrivenExpsOfProductInterfaces(part);
  if (store->AskInterpartExpressionsChanged()) PROD_INT_ConvertLinkedExpsOfProductInterfaces(store);
}

int CustomerDefault(const char* name) {
  int value = 0;
  PMAN_ask_int(name, &value);
  return value;
}

// The expression's link data takes `tag`; data is made for an expression that has none.
CachedLinkraLinkData* GiveLinkData(EXP_generic* expression, tag_t tag) {
  CachedLinkraLinkData* data = expression->GetCachedLinkraLinkData();
  if (data != nullptr) {
    data->SetObject(tag, NULL_TAG, 0);
    return data;
  }
  data = Kora::ModlUtils::CachedLinkraLinkDataFactory::Create(tag, NULL_TAG, 0);
  expression->SetCachedLinkraLinkData(data);
  return data;
}

using Kora::ProdInt::ExpressionOfTag;

// The source of a published expression was renamed: its driven expression takes the new name,
// unless the interface only takes values in or its name is the user's.
void FollowSourceRename(EXP_generic* source, const std::string& new_name) {
  tag_t interface_tag = NULL_TAG;
  EXP_generic* driven = PROD_INT_AskDrivenExpOfSourceExp(source, &interface_tag);
  if (driven == nullptr || interface_tag == NULL_TAG) return;
  if (!PROD_INT_IsOutputOfInterfaceUsageType(interface_tag)) return;
  const Kora::ProdInt::InterfaceObject* found = Kora::ProdInt::Internal::InterfaceOf(interface_tag);
  if (found == nullptr || found->GetHasNameChangedByUser()) return;
  // The source takes the name once the rename goes on: the copy's formula names it already.
  EXP_set_formula_text(driven->GetTag(), new_name.c_str());
  const tag_t part = OM_ask_owning_part(driven);
  Kora::ProdInt::RenameExpressionUnjournalled(part, driven->GetTag(), Kora::ProdInt::FreeDrivenName(part, new_name + "_PI"));
}

// A driven expression was renamed: the cached expressions of other parts follow it, and the
// linked expressions using them take their interface's name.
void FollowDrivenRename(EXP_generic* driven, const char* new_name) {
  driven->UpdateProductInterfaceExpName(Kora::UString(new_name));
  std::vector<tag_t> linked;
  PROD_INT_AskLinkedExpsReferencingDrivenExp(driven, linked);
  for (tag_t tag : linked) {
    EXP_generic* expression = ExpressionOfTag(tag);
    if (expression == nullptr) continue;
    const tag_t part = OM_ask_owning_part(expression);
    const Kora::ESS_part* store = EXP__ask_exp_part_of_part(part);
    if (store == nullptr || PROD_INT_IsLHSOfLinkedExpMatchedWithItsProdIntName(expression, store)) continue;
    if (PART_ask_release_number(part) <= kLastReleaseWithReferencingExps && store->AskOldProductInterfaceExpressions()) {
      PROD_INT_DeleteReferencingExpOfLinkedExp(expression);
    }
    PROD_INT_RenameLinkedExpUsingProductInterfaceName(expression);
  }
}

}  // namespace

void PROD_INT_init_module() {
  if (g_initialised) return;
  g_initialised = true;
  for (const char* token : {"PROD_INT_general_debug", "PROD_INT_publishing_debug", "PROD_INT_performance_debug",
                            "KDPD_Extra"}) {
    RDEBUG_register_token(token);
  }
  PROD_INT_register_error_table();
  PROD_INT_num_pio_change_reason = CALLBACK_add_reason("QKII: ProdInt count changed");
  PROD_INT_register_publishing_callbacks();
  const auto add = [](int reason, CALLBACK_fn_t fn) {
    g_registered.push_back(CALLBACK_add_function(reason, fn, nullptr));
  };
  add(PART_create_part_reason, &PROD_INT_create_part_cb);
  add(PART_start_save_reason, &PROD_INT_start_save_cb);
  add(PART_start_save_as_reason, &PROD_INT_start_save_cb);
  add(EXP_ask_pre_rename_reason(), &PROD_INT_pre_rename_exp_cb);
  add(EXP_ask_post_create_reason(), &PROD_INT_post_create_exp_cb);
  add(EXP_ask_resolve_source_reason(), &PROD_INT_resolve_source_exp_cb);
  add(PART_merge_reason, &PROD_INT_merge_part_cb);
  for (int reason : {PART_open_complete_reason, PART_fully_loaded_reason}) {
    add(reason, &PartLoadedCb);
    add(reason, &ConvertExpressionsAfterLoadCb);
  }
}

void PROD_INT__reset_module_for_tests() {
  for (const CALLBACK_registered_fn_s& registered : g_registered) CALLBACK_remove_function(registered);
  g_registered.clear();
  g_initialised = false;
  PROD_INT_num_pio_change_reason = 0;
}

CALLBACK_registered_fn_s PROD_INT_add_num_pio_change_cb(CALLBACK_fn_t callback, void* user_data) {
  return CALLBACK_add_function(PROD_INT_num_pio_change_reason, callback, user_data);
}

void PROD_INT_notify_of_num_pio_change(tag_t part) {
  // Before initialisation the reason does not exist: reason 0 would call whatever is on it.
  if (PROD_INT_num_pio_change_reason == 0) {
    if (MACH__checking_level != 0) {
      ERROR_report_assertion(__FILE__, __LINE__, "PROD_INT_num_pio_change_reason != 0");
    }
    return;
  }
  CALLBACK_call_list(PROD_INT_num_pio_change_reason, &part);
}

void PROD_INT_create_part_cb(int, const void* data, void*) {
  const tag_t part = PartOfCallData(data);
  if (part == NULL_TAG || PART_is_fem_part(part) || PART_is_simulation_part(part) || PART_is_afem_part(part)) return;
  Kora::ProdInt::InterfaceSet* set = PROD_INT_establish_product_interface_set_of_part(part);
  if (set == nullptr) return;
  set->SetLINKRASetting(static_cast<Kora::ProdInt::InterpartSelectionOptions>(
      CustomerDefault("Assemblies_ProductInterfaceInterpartLinking")));
  set->SetMateSetting(
      static_cast<Kora::ProdInt::InterpartSelectionOptions>(CustomerDefault("Assemblies_ProductInterfaceMating")));
}

void PROD_INT_start_save_cb(int, const void* data, void*) {
  if (Kora::ProdInt::InterfaceSet* set = SetOfCalledPart(data)) set->DoPreSaveActions();
}

void PROD_INT_merge_part_cb(int reason, const void* data, void*) {
  if (reason != PART_merge_reason || data == nullptr) return;
  const tag_t part = static_cast<const PART_merge_data_s*>(data)->part;
  if (part != NULL_TAG) PROD_INT_merge_duplicate_interface_sets(part);
}

void PROD_INT_post_create_exp_cb(int reason, const void* data, void*) {
  static const int post_create_reason = EXP_ask_post_create_reason();
  if (reason != post_create_reason || data == nullptr) return;
  const auto* created = static_cast<const EXP_post_create_data_s*>(data);
  if (created->expression == nullptr || created->part != CONTEXT_ask_work_part()) return;
  EXP_generic* expression = created->expression;
  const tag_t tag = expression->GetTag();
  GiveLinkData(expression, tag);
  const Kora::ESS_part* store = EXP__ask_exp_part_of_part(created->part);
  if (store == nullptr) return;
  const tag_t part = OM_ask_owning_part(expression);
  for (const Kora::UString& name : EXP__ask_vars_of_exp_str_tol(store, expression->GetRHS())) {
    if (!store->UsesInterpartReferences()) continue;
    if (EXP_generic* named = ExpressionOfTag(EXP_generic_ask_exp_of_var(part, name.c_str()))) GiveLinkData(named, tag);
  }
}

void PROD_INT_pre_rename_exp_cb(int reason, const void* data, void*) {
  if (reason != EXP_ask_pre_rename_reason() || data == nullptr) return;
  const auto* rename = static_cast<const EXP_pre_rename_data_s*>(data);
  if (rename->expression == nullptr || rename->new_name == nullptr || rename->new_name[0] == '\0') return;
  if (!rename->expression->IsProductInterfaceDriven()) {
    FollowSourceRename(rename->expression, rename->new_name);
  } else {
    FollowDrivenRename(rename->expression, rename->new_name);
  }
}

void PROD_INT_resolve_source_exp_cb(int reason, const void* data, void*) {
  if (reason != EXP_ask_resolve_source_reason() || data == nullptr) return;
  EXP_generic* expression = static_cast<const EXP_resolve_source_data_s*>(data)->expression;
  if (expression == nullptr) return;
  CachedLinkraLinkData* link = expression->GetCachedLinkraLinkData();
  if (link == nullptr) link = GiveLinkData(expression, expression->GetTag());
  const EXP_generic* source = EXP_kf_ask_source_exp_object(expression->GetTag());
  if (source == nullptr) {
    if (!link->IsSourceMissing()) link->SetSourceMissing(true);
    return;
  }
  if (!source->IsProductInterfaceDriven()) {
    if (!link->IsSourceNotPublished()) link->SetSourceNotPublished(true);
    return;
  }
  Kora::ProdInt::InterfaceObject* found = PROD_INT_AskProductInterfaceOfDrivenExp(source->GetTag());
  if (found != nullptr && found->GetName()[0] != '\0') link->SetProductInterfaceName(Kora::UString(found->GetName()));
  const PROD_INT_status_t status = found != nullptr ? found->GetProdIntStatus() : PROD_INT_ACTIVE;
  if (status == PROD_INT_ACTIVE || status == PROD_INT_OUT_OF_DATE) {
    if (!link->IsInterfaceActive()) link->SetInterfaceActive(true);
  } else if (status == PROD_INT_ORPHAN) {
    if (!link->IsInterfaceOrphaned()) link->SetInterfaceOrphaned(true);
  }
}
