// Linked and driven expressions of expression interfaces: the interface behind a driven or a
// linked expression, names formed from interface names, local expressions that only repeat a
// linked expression, and the cached link data of inter-part expressions.
#include <ja_frame.h>
#include <kora/context.h>
#include <kora/error.h>
#include <kora/exp.h>
#include <kora/exp_collection.h>
#include <kora/exp_interpart.h>
#include <kora/exp_link_data.h>
#include <kora/link_contexts.h>
#include <kora/mach.h>
#include <kora/om.h>
#include <kora/part.h>
#include <kora/part_structure.h>
#include <kora/sm.h>
#include <kora/update_log.h>
#include <prod_int.h>
#include <prod_int_expressions.h>
#include <prod_int_objects.h>

#include "prod_int_function_helpers.h"
#include "prod_int_internal.h"

#include <set>
#include <string>
#include <vector>

using Kora::ESS_part;
using Kora::EXP_generic;
using Kora::ProdInt::ExpInterfaceObject;
using Kora::ProdInt::InterfaceObject;

namespace {

// Appended as often as a name needs to become free: "Width" gives "Width_PI", then "Width_PI_PI".
// Fits accepts all of these for an interface called "Width".
constexpr const char* kDrivenSuffix = "_PI";

using Kora::ProdInt::FreeDrivenName;

EXP_generic* ExpressionOf(tag_t tag) { return Kora::ProdInt::ExpressionOfTag(tag); }

// Callers use a null result as the answer that a tag is no expression interface, so they can pass
// in tags of other objects as well.
ExpInterfaceObject* ExpInterfaceOf(tag_t tag) {
  return tag == NULL_TAG ? nullptr
                         : Kora::OM::TagToTypedPointer<ExpInterfaceObject>(tag, ExpInterfaceObject::ThisClassId);
}

tag_t PartOf(const Kora::OM::Object* object) { return object == nullptr ? NULL_TAG : OM_ask_owning_part(object); }

std::string Lhs(const EXP_generic* e) { return e->GetLHS().str(); }
std::string Rhs(const EXP_generic* e) { return e->GetRHS().str(); }

// Whether the name is the interface's name, or begins with it and ends in "_PI".
bool Fits(const std::string& name, const std::string& interface_name) {
  // For an interface "Len", the names "Len", "Len_PI" and "Len2_PI" fit, while "Len2" does not.
  if (name == interface_name) return true;
  const std::string suffix = kDrivenSuffix;
  // The length test keeps the two parts from overlapping and the subtraction below from wrapping
  // round. "Len_PI" does not fit an interface "Len_P": it has 6 characters and 5 + 3 are needed.
  return name.size() >= interface_name.size() + suffix.size() && name.compare(0, interface_name.size(), interface_name) == 0 &&
         name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
}

int RenameInPart(tag_t part, const EXP_generic* expression, const std::string& name) {
  return Kora::ProdInt::RenameExpressionUnjournalled(part, expression->GetTag(), name);
}

// The expression interfaces of the part, in the order the part lists them (any status, any usage).
std::vector<ExpInterfaceObject*> ExpInterfacesOf(tag_t part) {
  std::vector<ExpInterfaceObject*> out;
  int count = 0;
  tag_t* tags = nullptr;
  PROD_INT_ask_product_interface_tags(part, PROD_INT_UNKNOWN_STATUS, 0, &count, &tags);
  for (int i = 0; i < count; ++i) {
    // Interfaces of other kinds convert to null and are left out, so the list can be shorter than
    // the count.
    if (ExpInterfaceObject* found = ExpInterfaceOf(tags[i])) out.push_back(found);
  }
  // Only the array of tags is released. The interfaces in the result stay with the object manager,
  // and callers must not delete them.
  SM_free(tags);
  return out;
}

// The interface of a linked expression: its right-hand side names a reference of the store whose
// source is a driven expression.
InterfaceObject* InterfaceOfLinked(const EXP_generic* linked, const ESS_part* store) {
  if (linked == nullptr || store == nullptr) return nullptr;
  // The lookup goes by the text of the right-hand side, so the answer depends on how the formula
  // reads at this moment.
  const tag_t reference = store->AskInterpartReference(linked->GetRHS());
  if (reference == NULL_TAG) return nullptr;
  EXP_generic* source = EXP_kf_ask_source_exp_object(reference);
  // Asked before the interfaces are searched, since that search walks through the interfaces of
  // the source's part.
  if (source == nullptr || !source->IsProductInterfaceDriven()) return nullptr;
  return PROD_INT_AskProductInterfaceOfDrivenExp(source->GetTag());
}

const ESS_part* StoreOf(const Kora::OM::Object* object) {
  const tag_t part = PartOf(object);
  return part == NULL_TAG ? nullptr : EXP__ask_exp_part_of_part(part);
}

// The expressions whose formulas name the expression, and the objects that refer to it by tag.
std::vector<tag_t> TopObjectsReferencing(EXP_generic* expression) {
  // Formula users come first, then referencing objects. The list can mix expressions with
  // interfaces and other objects, so its reader has to test the kind of each entry.
  std::vector<tag_t> out = EXP_ask_referencing_exps(expression->GetTag());
  for (Kora::OM::Object* referencing : OM_ask_referencing_objects(expression)) out.push_back(referencing->askTag());
  return out;
}

}  // namespace

namespace Kora::ProdInt {

EXP_generic* ExpressionOfTag(tag_t tag) {
  return tag == NULL_TAG ? nullptr : OM::TagToTypedPointer<EXP_generic>(tag, EXP_genericClassId);
}

// A free base comes back unchanged; with "Width_PI" taken, the answer is "Width_PI_PI". The name
// is not reserved, so the rename should follow at once. An expression that already holds the base
// counts as a clash even if it is the one to be renamed, so callers test with Fits first.
std::string FreeDrivenName(tag_t part, std::string base) {
  while (EXP_generic_ask_exp_of_var(part, base.c_str()) != NULL_TAG) base += kDrivenSuffix;
  return base;
}

// Goes through the unjournalled interface, so the rename is not recorded as a step of the user.
// The code is non-zero when the host refuses the name.
int RenameExpressionUnjournalled(tag_t part, tag_t expression, const std::string& name) {
  return Automation::UnjournalledInterface<ExpressionCollection_Interface>("QVOpen.ExpressionCollection")
      ->Rename(part, expression, name.c_str());
}

}  // namespace Kora::ProdInt

// The interface tag can be set although the result is null: that happens when the source is
// published by an interface that is no expression interface or has no driven copy.
EXP_generic* PROD_INT_AskDrivenExpOfSourceExp(EXP_generic* source, tag_t* interface_object) {
  *interface_object = NULL_TAG;
  if (source == nullptr) return nullptr;
  *interface_object = PROD_INT_get_product_interface_of_tag(source->GetTag(), false, nullptr, nullptr);
  const ExpInterfaceObject* found = ExpInterfaceOf(*interface_object);
  // For an expression interface the extract feature tag holds the driven expression, which is why
  // it is converted to an expression here.
  if (found == nullptr || found->GetExtractFeatureTag() == NULL_TAG) return nullptr;
  return ExpressionOf(found->GetExtractFeatureTag());
}

InterfaceObject* PROD_INT_AskProductInterfaceOfDrivenExp(tag_t expression) {
  // A tag without a live object is turned away before its part is asked for.
  if (expression == NULL_TAG || TAG_ask_pointer_of_tag(expression) == nullptr) return nullptr;
  for (ExpInterfaceObject* found : ExpInterfacesOf(PART_ask_part_of_object(expression))) {
    if (found->GetExtractFeatureTag() == expression) return found;
  }
  return nullptr;
}

void PROD_INT_AskLinkedExpsReferencingDrivenExp(EXP_generic* driven, std::vector<tag_t>& linked) {
  if (driven == nullptr) return;
  for (tag_t part : PART_ask_parts()) {
    const ESS_part* store = EXP__ask_exp_part_of_part(part);
    if (store == nullptr) continue;
    // The link has two steps: a part holds a cached reference to the driven expression, and the
    // linked expressions are those that use this reference. Findings are appended, so what the
    // caller already had in the list stays.
    for (tag_t cached : store->AskInterpartReferences()) {
      if (EXP_kf_ask_source_of_cached_exp(cached) != driven->GetTag()) continue;
      for (tag_t user : EXP_ask_referencing_exps(cached)) linked.push_back(user);
    }
  }
}

int PROD_INT_SetDefaultDrivenExp(tag_t interface_object) {
  const ExpInterfaceObject* found = ExpInterfaceOf(interface_object);
  if (found == nullptr || PROD_INT_get_prod_int_tag_status(interface_object) == PROD_INT_ORPHAN) return 0;
  EXP_generic* driven = ExpressionOf(found->GetExtractFeatureTag());
  if (driven == nullptr) return 0;
  const tag_t work = CONTEXT_ask_work_part();
  // The right-hand side of the driven expression serves as the base, so one that reads "Width" is
  // to be called "Width_PI".
  std::string name = Rhs(driven) + kDrivenSuffix;
  for (tag_t named = EXP_generic_ask_exp_of_var(work, name.c_str()); named != NULL_TAG;
       named = EXP_generic_ask_exp_of_var(work, name.c_str())) {
    // Without this test an expression already called "Width_PI" would clash with itself and grow
    // to "Width_PI_PI" on the next call. FreeDrivenName has no such test, hence the loop of its
    // own.
    if (named == driven->GetTag()) return 0;
    name += kDrivenSuffix;
  }
  return RenameInPart(work, driven, name);
}

bool PROD_INT_rename_driven_exp_after_interface(EXP_generic* expression, tag_t part) {
  if (expression == nullptr || !expression->IsProductInterfaceDriven()) return false;
  InterfaceObject* found = PROD_INT_AskProductInterfaceOfDrivenExp(expression->GetTag());
  // A name the user chose is not overruled.
  if (found == nullptr || found->GetHasNameChangedByUser()) return false;
  const std::string interface_name = found->GetName();
  if (Fits(Lhs(expression), interface_name)) return false;
  RenameInPart(part, expression, FreeDrivenName(part, interface_name + kDrivenSuffix));
  // The flag was false on the way in. Clearing it again undoes whatever the rename did to it, so
  // the expression goes on following the interface's name.
  found->SetHasNameChangedByUser(false);
  return false;
}

void PROD_INT_ConvertDrivenExpsOfProductInterfaces(tag_t part) {
  if (part == NULL_TAG || !PART_is_part(part) || !PART_is_fully_loaded(part)) return;
  const ESS_part* store = EXP__ask_exp_part_of_part(part);
  if (store == nullptr) return;
  // Cleared ahead of the work, so the early return further down, when no interface has a default
  // name, leaves it cleared too.
  store->SetOldProductInterfaceExpressions(false);
  const std::vector<ExpInterfaceObject*> interfaces = ExpInterfacesOf(part);
  for (ExpInterfaceObject* found : interfaces) {
    const tag_t driven_tag = found->GetExtractFeatureTag();
    if (driven_tag == NULL_TAG) continue;
    const Kora::OM::Object* driven = TAG_ask_pointer_of_tag(driven_tag);
    if (driven != nullptr && OM_is_stub(driven)) {
      // The copy was not loaded with its part: a new one is made from the published expression.
      found->EditQvTag(PROD_INT_ask_qv_tag(found->askTag()), Kora::UString(), Kora::UString(found->GetUserComments()),
                       false, found->GetInterfaceUsageType());
      continue;
    }
    if (ExpressionOf(driven_tag) == nullptr) continue;
    // Nothing of the interface's own part may take its value from the copy: such expressions keep
    // the value they have, with their old formula in the comment.
    for (tag_t user : EXP_ask_referencing_exps(driven_tag)) {
      const EXP_generic* referencing = ExpressionOf(user);
      if (referencing == nullptr || EXP_kf_is_lhs_interpart_exp(user) || PartOf(referencing) != PartOf(driven)) continue;
      // Read before the link is broken, since afterwards the formula is a constant. A formula
      // "Width_PI*2" worth 10 becomes 10, with the old text in its comment.
      const std::string formula = Rhs(referencing);
      if (EXP_make_unlinked(user) != 0) continue;
      EXP_set_formula_with_comment(user, EXP_ask_formula(user).c_str(),
                                   ("// Referenced Bad PI Expressions *** " + formula).c_str());
    }
  }
  bool any_default_name = false;
  // The interfaces are asked for again and not taken from the list above, because the edits in the
  // loop may have changed them.
  for (const ExpInterfaceObject* found : ExpInterfacesOf(part)) {
    if (!found->GetHasNameChangedByUser()) any_default_name = true;
  }
  // If the user named all of them, the rename below would turn down every expression, so the walk
  // is spared.
  if (!any_default_name) return;
  std::vector<tag_t> expressions = store->AskExpressions();
  for (tag_t reference : store->AskInterpartReferences()) expressions.push_back(reference);
  for (tag_t tag : expressions) {
    if (EXP_generic* expression = ExpressionOf(tag)) PROD_INT_rename_driven_exp_after_interface(expression, part);
  }
}

void PROD_INT_collect_linked_exps_of_interfaces(const ESS_part* store, std::vector<EXP_generic*>& linked) {
  if (store == nullptr) return;
  // Keeps an expression from being collected twice. As a set of pointers it also sets the order of
  // the result, which is not the order of the part.
  std::set<EXP_generic*> taken;
  bool unresolved = false;
  std::vector<tag_t> expressions = store->AskExpressions();
  for (tag_t reference : store->AskInterpartReferences()) expressions.push_back(reference);
  for (tag_t tag : expressions) {
    EXP_generic* expression = ExpressionOf(tag);
    if (expression == nullptr || taken.count(expression) != 0) continue;
    Kora::UString text;
    // The reference is named on the side that crosses the part boundary, so that side is the text
    // to look up. Expressions with no such side are passed over.
    if (EXP_kf_is_rhs_interpart_exp(tag)) {
      text = expression->GetRHS();
    } else if (EXP_kf_is_lhs_interpart_exp(tag)) {
      text = expression->GetLHS();
    } else {
      continue;
    }
    const tag_t reference = store->AskInterpartReference(text);
    if (reference == NULL_TAG) continue;
    Kora::ModlUtils::CachedLinkraLinkData* data = ExpressionOf(reference)->GetCachedLinkraLinkData();
    const tag_t source = EXP_kf_ask_source_of_cached_exp(reference);
    // The source cannot be found at present. The link data says so, and the store keeps its
    // changed mark so that a later pass looks again.
    if (source == NULL_TAG) {
      if (data != nullptr && !data->IsSourceMissing()) data->SetSourceMissing(true);
      unresolved = true;
      continue;
    }
    const Kora::OM::Object* source_object = TAG_ask_pointer_of_tag(source);
    if (source_object != nullptr && !OM_is_stub(source_object) && PartOf(source_object) == PartOf(expression)) {
      // A source of the part itself needs no link.
      EXP_make_unlinked(tag);
      ERROR_lprintf("***The Interpart expression \"%s\" was converted to a constant value.\n", Lhs(expression).c_str());
      continue;
    }
    // A source that is not loaded may still turn out to be driven, so it counts as unresolved and
    // not as unpublished.
    if (source_object == nullptr || OM_is_stub(source_object)) {
      unresolved = true;
      continue;
    }
    EXP_generic* source_expression = ExpressionOf(source);
    // Here the source is loaded and known not to be driven. That is a final answer, so unresolved
    // is left alone.
    if (source_expression == nullptr || !source_expression->IsProductInterfaceDriven()) {
      if (data != nullptr && !data->IsSourceNotPublished()) data->SetSourceNotPublished(true);
      continue;
    }
    taken.insert(expression);
    // Only an expression that shows itself as up to date while its cached value is not gets logged
    // for update.
    if (std::string(expression->GetUpToDateIconNameNoLoad()) == "checkbox_checked" &&
        !EXP_kf_is_cached_exp_up_to_date(source, reference)) {
      UPDATE_log_entity_to_update(tag);
    }
    InterfaceObject* found = PROD_INT_AskProductInterfaceOfDrivenExp(source);
    // The expression has already been taken at this point. A missing interface or missing link
    // data only means there is nothing to record.
    if (found == nullptr || data == nullptr) continue;
    data->SetProductInterfaceName(Kora::UString(found->GetName()));
    const PROD_INT_status_t status = found->GetProdIntStatus();
    // An interface that is out of date still counts as active for the link.
    if (status == PROD_INT_ACTIVE || status == PROD_INT_OUT_OF_DATE) {
      if (!data->IsInterfaceActive()) data->SetInterfaceActive(true);
    } else if (status == PROD_INT_ORPHAN) {
      if (!data->IsInterfaceOrphaned()) data->SetInterfaceOrphaned(true);
    }
  }
  linked.insert(linked.end(), taken.begin(), taken.end());
  // The mark is dropped only after a pass in which each reference met had a loaded source.
  if (!unresolved) store->SetInterpartExpressionsChanged(false);
}

void PROD_INT_ConvertLinkedExpsOfProductInterfaces(const ESS_part* store) {
  if (store == nullptr || !PART_is_fully_loaded(store->AskPart())) return;
  std::vector<EXP_generic*> linked;
  PROD_INT_collect_linked_exps_of_interfaces(store, linked);
  for (EXP_generic* expression : linked) {
    if (PROD_INT_IsLHSOfLinkedExpMatchedWithItsProdIntName(expression, store)) continue;
    // This call is more than a test: it may give the repeating expression an automatic name. With
    // interface "Width", link "Link1" and a local "Width" = Link1, the local loses its name here,
    // its users are switched to "Link1" by the deletion, and the link then becomes "Width". The
    // order of the three calls matters for that.
    if (PROD_INT_FindReferencingExpOfLinkedExp(expression) != nullptr) {
      PROD_INT_DeleteReferencingExpOfLinkedExp(expression);
      PROD_INT_RenameLinkedExpUsingProductInterfaceName(expression);
      continue;
    }
    for (tag_t user : EXP_ask_referencing_exps(expression->GetTag())) {
      const EXP_generic* referencing = ExpressionOf(user);
      if (referencing == nullptr) continue;
      for (const Kora::UString& name : EXP__ask_vars_of_exp_str_tol(store, referencing->GetRHS())) {
        const tag_t named = EXP_generic_ask_exp_of_var(store->AskPart(), name.c_str());
        if (named != NULL_TAG && EXP_kf_is_rhs_interpart_exp(named)) {
          // Can be reached several times for one expression. Once a rename has worked, the name
          // fits and further calls return early.
          PROD_INT_RenameLinkedExpUsingProductInterfaceName(expression);
        }
      }
    }
  }
}

bool PROD_INT_IsLHSOfLinkedExpMatchedWithItsProdIntName(EXP_generic* linked, const ESS_part* store) {
  const InterfaceObject* found = InterfaceOfLinked(linked, store);
  // No interface counts as a match, because there is then no name to adopt and the caller has
  // nothing to do.
  return found == nullptr || Fits(Lhs(linked), found->GetName());
}

void PROD_INT_RenameLinkedExpUsingProductInterfaceName(EXP_generic* linked) {
  if (linked == nullptr) return;
  const ESS_part* store = StoreOf(linked);
  const InterfaceObject* found = InterfaceOfLinked(linked, store);
  if (found == nullptr || Fits(Lhs(linked), found->GetName())) return;
  const tag_t part = store->AskPart();
  // Saved before the rename, since the replacement at the end needs the name the formulas were
  // written with.
  const std::string old_name = Lhs(linked);
  const std::string name = FreeDrivenName(part, found->GetName());
  // An interface name need not be a valid expression name: when the host refuses the rename, the
  // formulas keep naming the link by the name it still has.
  if (RenameInPart(part, linked, name) != 0) return;
  store->ReplaceNameWithoutUpdate(Kora::UString(old_name), Kora::UString(name));
}

bool PROD_INT_is_referencing_exp_named_as_interface(EXP_generic* referencing, EXP_generic* linked, tag_t part) {
  if (referencing == nullptr || part == NULL_TAG) return false;
  const InterfaceObject* found = InterfaceOfLinked(linked, EXP__ask_exp_part_of_part(part));
  // Compares for equality and not with Fits: only the bare interface name stands in the way of the
  // linked expression.
  return found != nullptr && Lhs(referencing) == found->GetName();
}

EXP_generic* PROD_INT_FindReferencingExpOfLinkedExp(EXP_generic* linked) {
  if (linked == nullptr) return nullptr;
  for (tag_t user : EXP_ask_referencing_exps(linked->GetTag())) {
    EXP_generic* referencing = ExpressionOf(user);
    // Only a plain repetition counts. For a link "Link1" the right-hand side "Link1" qualifies,
    // while "Link1*2" does not. The first such expression is returned and later ones are not
    // looked at.
    if (referencing == nullptr || Rhs(referencing) != Lhs(linked)) continue;
    // The interface's name is to be free for the linked expression.
    const tag_t part = PartOf(referencing);
    if (part != NULL_TAG && PROD_INT_is_referencing_exp_named_as_interface(referencing, linked, part)) {
      RenameInPart(part, referencing, EXP_ask_next_automatic_name(part).str());
    }
    return referencing;
  }
  return nullptr;
}

void PROD_INT_DeleteReferencingExpOfLinkedExp(EXP_generic* linked) {
  if (linked == nullptr) return;
  // The search may find nothing; the deletion then returns at once on the null pointer.
  PROD_INT_delete_referencing_exp(PROD_INT_FindReferencingExpOfLinkedExp(linked), linked);
}

void PROD_INT_DeleteSpecificReferencingExpOfLinkedExp(tag_t linked, tag_t referencing) {
  if (linked == NULL_TAG || referencing == NULL_TAG) return;
  const Kora::OM::Object* linked_object = TAG_ask_pointer_of_tag(linked);
  const Kora::OM::Object* referencing_object = TAG_ask_pointer_of_tag(referencing);
  if (linked_object == nullptr || referencing_object == nullptr) return;
  const tag_t part = PartOf(linked_object);
  if (part != PartOf(referencing_object)) return;
  if (MACH__checking_level != 0 && !(EXP_is_expression(linked) && EXP_is_expression(referencing))) {
    ERROR_report_assertion(__FILE__, __LINE__, "both tags are expressions");
  }
  EXP_generic* linked_expression = ExpressionOf(linked);
  EXP_generic* referencing_expression = ExpressionOf(referencing);
  if (linked_expression == nullptr || referencing_expression == nullptr) return;
  // Deleting is right only for an expression that repeats the link. With other content its formula
  // would be lost.
  if (Rhs(referencing_expression) != Lhs(linked_expression)) return;
  // The deletion is only logged, so the expression lives on for a while. Renaming it now frees its
  // name straight away.
  RenameInPart(part, referencing_expression, EXP_ask_next_automatic_name(part).str());
  PROD_INT_delete_referencing_exp(referencing_expression, linked_expression);
}

void PROD_INT_delete_referencing_exp(EXP_generic* referencing, EXP_generic* linked) {
  if (referencing == nullptr || linked == nullptr) return;
  const ESS_part* store = StoreOf(linked);
  if (store == nullptr) return;
  const tag_t part = store->AskPart();
  // Taken before anything is changed, because the edits below alter who refers to the expression.
  const std::vector<tag_t> users = TopObjectsReferencing(referencing);
  if (!users.empty()) {
    for (tag_t user : users) {
      ExpInterfaceObject* found = ExpInterfaceOf(user);
      if (found == nullptr || PartOf(found) != part) continue;
      // The interface publishes the linked expression in place of the one that only repeated it.
      const Kora::ProdInt::Internal::WorkPartSwitch work_part(part);
      found->EditQvTag(linked->GetTag(), Kora::UString(), Kora::UString(), false,
                       JA_PRODINT_OBJ_interface_usage_type_Output);
    }
    // The left-hand name is replaced by the right-hand text, which is the name of the link: for
    // "Width" = Link1, a formula "Width*2" becomes "Link1*2". This has to happen before the
    // expression goes.
    store->ReplaceNameWithoutUpdate(referencing->GetLHS(), referencing->GetRHS());
  }
  // Only puts the expression on the update's list for deletion, after its users have been moved to
  // the link.
  UPDATE_log_object_to_delete(referencing->GetTag());
}
