// The flat function interface of product interfaces: the interface set of a part, publishing and
// removal, and the read side (which interfaces a part has, which interface publishes an object,
// status texts, references). Arrays handed out are SM_alloc blocks the caller frees with SM_free;
// texts are owned by the library unless a function says otherwise.
#pragma once

#include <brakka_export.h>
#include <kora/tag.h>
#include <kora/ustring.h>

#include <map>
#include <set>
#include <vector>

#include "prod_int_types.h"

namespace Kora::ProdInt {
class InterfaceObject;
class InterfaceSet;
}  // namespace Kora::ProdInt

namespace Kora {
class ESS_part;
class EXP_generic;
}  // namespace Kora

// ---- Interfaces of a part ---------------------------------------------------------------------

// The live, non-stub interface objects of the part whose stored status is `status` (8: any) and
// whose usage type is `usage` (0: any; a stored 0 counts as Output), ordered by the sub-file ids of
// their tags; members with equal ids all stay, in set order. Count 0 and no array without a set.
BRAKKA_EXPORT void PROD_INT_ask_product_interface_tags(tag_t part, int status, int usage, int* count, tag_t** array);
// The same selection and order, mapped to the published objects (interfaces publishing nothing left
// out).
BRAKKA_EXPORT void PROD_INT_ask_interface_qv_tags_of_part(tag_t part, int status, int usage, int* count,
                                                          tag_t** array);

// ---- The interface of an object ---------------------------------------------------------------

// The product interface object that publishes `object`, 0 when none; with `search_containers` an
// interface whose extract object is `object`, and the interfaces of the objects containing it,
// count too. `set` names the interface set to search (null: the set of the object's part) and
// `owner_cache` maps body references to their owner features for the wider search (may be null).
BRAKKA_EXPORT tag_t PROD_INT_get_product_interface_of_tag(tag_t object, bool search_containers,
                                                          Kora::ProdInt::InterfaceSet* set,
                                                          std::map<tag_t, tag_t>* owner_cache);
// The objects containing `object` that may carry its interface, nearest first, with the owning
// groups and owning feature of a body when `expand`; a new array (null for none) and its count.
BRAKKA_EXPORT int PROD_INT_ask_containers_of_object(tag_t object, tag_t** array, bool expand,
                                                    std::map<tag_t, tag_t>* owner_cache);
BRAKKA_EXPORT int PROD_INT_ask_direct_containers_of_object(tag_t object, tag_t** array);
// The interface with a selectable status that refers to the object (or, with `search_containers`,
// to an object containing it); 0 when none.
BRAKKA_EXPORT tag_t PROD_INT_find_selectable_product_interface_of_tag(tag_t object, bool search_containers);
// Whether the part's inter-part link selection rule lets the object be selected.
BRAKKA_EXPORT bool PROD_INT_is_prod_int_selectable(tag_t part, tag_t object);
BRAKKA_EXPORT bool PROD_INT_can_be_product_interface(tag_t object);
// Whether other objects reference the interface (in session, through mirror data, or, unless
// `skip_data_management`, as data management reports).
BRAKKA_EXPORT bool PROD_INT_is_referenced(tag_t interface_object, bool skip_data_management);

// ---- Reading one interface (0 or another class: 0, "", 8) --------------------------------------
BRAKKA_EXPORT tag_t PROD_INT_ask_qv_tag(tag_t interface_object);
BRAKKA_EXPORT const char* PROD_INT_ask_tag_name(tag_t interface_object);
BRAKKA_EXPORT const char* PROD_INT_ask_tag_type_string(tag_t interface_object);
// The list text of the interface's usage type ("" for a stored 0).
BRAKKA_EXPORT Kora::UString PROD_INT_ask_tag_usage_type_string(tag_t interface_object);
BRAKKA_EXPORT PROD_INT_status_t PROD_INT_get_prod_int_tag_status(tag_t interface_object);
// "Active" ... "Out of Date"; "Unknown" for anything else (no interface object included).
BRAKKA_EXPORT const char* PROD_INT_get_prod_int_tag_status_string(tag_t interface_object);
// The text of a status value, as above.
BRAKKA_EXPORT const char* PROD_INT_ask_status_text(int status);
// The internal extract feature; for an expression interface its driven expression only when
// `include_driven_expression`.
BRAKKA_EXPORT tag_t PROD_INT_ask_extract_feature_tag(tag_t interface_object, bool include_driven_expression);
// The interface whose internal extract feature is `feature`, 0 when none.
BRAKKA_EXPORT tag_t PROD_INT_get_prod_int_from_internal_extract(tag_t feature);
// Appends the published object and what stands for it to `published`, the extract object and what
// stands for it to `extract`.
BRAKKA_EXPORT void PROD_INT_ask_checksum_entities(tag_t interface_object, std::vector<tag_t>& published,
                                                  std::vector<tag_t>& extract);
// The sources of a linked feature, an internal extract standing for what it copies.
BRAKKA_EXPORT void PROD_INT_get_linked_source(tag_t linked_feature, std::set<tag_t>& sources);
// Where each interface is referenced, one new text per interface (null for a skipped one).
BRAKKA_EXPORT void PROD_INT_ask_referencing_objects(const std::vector<tag_t>& interfaces, int* count, char*** texts);
// Empties the set and adds every loaded part that is not partially loaded; answers their number.
BRAKKA_EXPORT int PROD_INT_collect_fully_loaded_parts(std::set<tag_t>* parts);
// An occurrence-tree callback adding the loaded part of the occurrence; always true.
BRAKKA_EXPORT bool PROD_INT_collect_loaded_part_of_part_occ(tag_t part_occurrence, std::set<tag_t>* parts);

// The first answer other than allowed of the rule check of each non-zero object in turn; allowed
// for none.
BRAKKA_EXPORT PROD_INT_response_t PROD_INT_check_for_geometry_rule_violation(int count, const tag_t* objects,
                                                                             bool mating, bool load_source);
// Whether `name` may name the expression (null: a new expression) of the store's part: 0, or the
// host expression code that refuses it, with the expression error data naming the name (for a
// foreign-named or cached expression its own name) and the part.
BRAKKA_EXPORT int PROD_INT_validate_expression_name(const Kora::ESS_part* store, const Kora::EXP_generic* expression,
                                                    const Kora::UString& name);

// ---- Interface sets ---------------------------------------------------------------------------
BRAKKA_EXPORT Kora::ProdInt::InterfaceSet* PROD_INT_get_product_interface_set_of_part(tag_t part);
BRAKKA_EXPORT Kora::ProdInt::InterfaceSet* PROD_INT_establish_product_interface_set_of_part(tag_t part);
BRAKKA_EXPORT Kora::ProdInt::InterfaceSet* PROD_INT_get_product_interface_set_of_object(tag_t object);
BRAKKA_EXPORT Kora::ProdInt::InterfaceSet* PROD_INT_establish_product_interface_set_of_object(tag_t object);
BRAKKA_EXPORT void PROD_INT_update_attributes_from_part(tag_t part);

// ---- Publishing (each answers the interface tag, 0 when none was made) ------------------------
// Raise 3780005 in a subset or workset part and 3780008 in an override part, changing nothing.
BRAKKA_EXPORT tag_t PROD_INT_add_qv_tag_to_interface(tag_t object);
BRAKKA_EXPORT tag_t PROD_INT_add_qv_tag_to_interface(tag_t object, const Kora::UString& name,
                                                     const Kora::UString& comments, bool flip);
BRAKKA_EXPORT tag_t PROD_INT_add_qv_tag_to_interface(tag_t object, const Kora::UString& name,
                                                     const Kora::UString& comments, bool flip,
                                                     JA_PRODINT_OBJ_interface_usage_type usage);
BRAKKA_EXPORT tag_t PROD_INT_add_qv_tag_to_interface(tag_t object, JA_PRODINT_OBJ_interface_usage_type usage);
// A new interface object of the class the object calls for, null for an object that cannot be one.
BRAKKA_EXPORT Kora::ProdInt::InterfaceObject* PROD_INT_create_interface_object(tag_t object);
BRAKKA_EXPORT Kora::ProdInt::InterfaceObject* PROD_INT_create_interface_object(tag_t object,
                                                                               const Kora::UString& name,
                                                                               const Kora::UString& comments,
                                                                               bool flip);
// The user name the object is published under, giving it a declashed one made from its class name
// when it has none.
BRAKKA_EXPORT void PROD_INT_ask_default_interface_name(Kora::UString& name, tag_t object, bool localise);

// ---- Changing one interface -------------------------------------------------------------------
BRAKKA_EXPORT void PROD_INT_set_user_comments(Kora::ProdInt::InterfaceObject* interface_object, const char* comments);
BRAKKA_EXPORT void PROD_INT_set_prod_int_tag_status(tag_t interface_object, PROD_INT_status_t status);
// The referenced flag (0 not determined, 1 referenced, 2 not): a tag that names no interface object
// reads 0 and is not written.
BRAKKA_EXPORT int PROD_INT_get_prod_int_tag_is_ref_status(tag_t interface_object);
BRAKKA_EXPORT void PROD_INT_set_prod_int_tag_is_ref_status(tag_t interface_object, int status);
BRAKKA_EXPORT const char* PROD_INT_get_prod_int_tag_is_ref_status_string(tag_t interface_object);

// ---- Removal ----------------------------------------------------------------------------------
// True when the interface object was deleted, false when, still referenced, it was only marked
// removed.
BRAKKA_EXPORT bool PROD_INT_remove_product_interface(tag_t interface_object, bool force);
BRAKKA_EXPORT void PROD_INT_clean_up_product_interface_set(tag_t part);

// ---- Selection settings of the work part (0 no check, 1 warn, 2 prevent) ----------------------
BRAKKA_EXPORT int PROD_INT_ask_work_part_linkra_setting();
BRAKKA_EXPORT int PROD_INT_ask_work_part_mate_setting();
BRAKKA_EXPORT void PROD_INT_set_work_part_linkra_setting(int setting);
BRAKKA_EXPORT void PROD_INT_set_work_part_mate_setting(int setting);

// ---- Start-up ---------------------------------------------------------------------------------
// Makes the interface sets and objects of the session answer the inter-part link information.
BRAKKA_EXPORT void PROD_INT_register_link_services();
// The module initialisation and the host callbacks: prod_int_module.h.
