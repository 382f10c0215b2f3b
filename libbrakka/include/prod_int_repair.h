// Check and repair of product interfaces: the defects of an interface's internal extract feature,
// the repair of an extract referenced in its own part, extract features for interfaces made without
// one, and what a part's interfaces do once the part is loaded (with the report or repair pass that
// QV_PRODUCT_INTERFACE_FIXUP_OPTIONS asks for).
#pragma once

#include <brakka_export.h>
#include <kora/tag.h>

#include <map>
#include <memory>

namespace Kora::ProdInt {
class InterfaceObject;
}

// The defects the check finds in an interface's copy, in the order of their words.
enum PROD_INT_defect_t {
  PROD_INT_DEFECT_OK,
  PROD_INT_DEFECT_LEGACY,
  PROD_INT_DEFECT_SLEEPING,
  PROD_INT_DEFECT_INCORRECT_ORPHAN,
  PROD_INT_DEFECT_SELF_REFERENCED,
  PROD_INT_DEFECT_INCORRECT_THREAD_LAYER,
  PROD_INT_DEFECT_CONSUMED,
  PROD_INT_DEFECT_BODY_DIFFERENT,
  PROD_INT_DEFECT_NO_INTERFACE  // tag 0, or a tag that names no interface object
};

// The defect of the interface's copy. With `fix` the defect is repaired; with `fix` and `reorder`
// the extract moves right behind the feature that builds the published object; with
// `compare_body` the copied body is compared with its source.
BRAKKA_EXPORT PROD_INT_defect_t PROD_INT_check_fix_prod_int_defect(tag_t interface_object, bool fix, bool reorder,
                                                                   bool compare_body);
// The constant word of a defect: "OK", "Legacy", "Sleeping", "Incorrect Orphan", "Self Referenced",
// "Incorrect Thread Layer", "Consumed" or "Body Different"; null for PROD_INT_DEFECT_NO_INTERFACE.
BRAKKA_EXPORT const char* PROD_INT_defect_word(PROD_INT_defect_t defect);
// The check above answering the defect's word.
BRAKKA_EXPORT const char* PROD_INT_check_fix_prod_int_tag(tag_t interface_object, bool fix, bool reorder,
                                                          bool compare_body);
// Stops `referencing` (the extract itself, or another feature of its part) taking the extract
// feature: true when features were re-parented onto the objects the extract copies. Runs inside an
// undo mark of its own; a failure is reported and rolled back and answers false.
BRAKKA_EXPORT bool PROD_INT_fix_self_reference(Kora::ProdInt::InterfaceObject* interface_object, tag_t extract,
                                               tag_t referencing);
// The objects the extract's outputs stand for (extract object to published object, extract feature
// to the feature that makes the published object); null when the extract's kind has none.
BRAKKA_EXPORT std::unique_ptr<std::map<tag_t, tag_t>> PROD_INT_map_extract_outputs_to_sources(
    Kora::ProdInt::InterfaceObject* interface_object, tag_t extract);
// Gives every Active or Orphan interface of the part that has no extract object but a published
// object its extract object; true when at least one received it.
BRAKKA_EXPORT bool PROD_INT_convert_legacy_prod_int_in_part(tag_t part);
// Run once the part's modelling data is loaded: duplicate interface sets are merged, each interface
// runs its after-load actions, then the fix-up pass.
BRAKKA_EXPORT void PROD_INT_do_cmod_post_load_actions(tag_t part);
// The report ("report") or repair ("repair") pass over the part's interfaces that the environment
// variable QV_PRODUCT_INTERFACE_FIXUP_OPTIONS asks for (any case); nothing otherwise. Never raises.
BRAKKA_EXPORT void PROD_INT_fix_product_interfaces_in_post_load(tag_t part);
// Before the host undelays features: the internal extract feature behind the object, suppressed in
// insert mode, is unsuppressed unless its interface is order suppressed.
BRAKKA_EXPORT void PROD_INT_unsuppress_insert_mode_suppressed_frec_before_undelay(tag_t object);

