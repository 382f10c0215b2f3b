// The numbered messages of product interfaces (the range from 3780000), the list of offending
// names the host's expression validation reports, the validation of inter-part expressions against
// the rule of the parts they reach, and the checks of links and matings against a part's rule that
// only its product interfaces may be used.
#pragma once

#include <brakka_export.h>
#include <kora/error.h>
#include <kora/link_contexts.h>
#include <kora/tag.h>
#include <kora/ustring.h>
#include <prod_int_types.h>

#include <cstdint>
#include <vector>

constexpr int PROD_INT_ERR_BASE = 3780000;
constexpr int PROD_INT_ERR_SPAN = 5000;
constexpr int PROD_INT_ERR_ONLY_INTERFACE_EXPRESSIONS = 3780000;
constexpr int PROD_INT_ERR_CHOSE_ONLY_INTERFACE_EXPRESSIONS = 3780001;
constexpr int PROD_INT_ERR_LINK_NOT_CREATED = 3780002;
constexpr int PROD_INT_ERR_PARSING_EXPRESSION = 3780003;
constexpr int PROD_INT_ERR_QUERYING_RELATIONS = 3780004;
constexpr int PROD_INT_ERR_IN_WORKSET_OR_SUBSET = 3780005;
constexpr int PROD_INT_ERR_LEGACY_GEOMETRY_NOT_ALIVE = 3780006;
constexpr int PROD_INT_ERR_GEOMETRY_TYPE_CHANGED = 3780007;
constexpr int PROD_INT_ERR_IN_OVERRIDE_PART = 3780008;
constexpr int PROD_INT_ERR_IN_SKETCH = 3780009;
constexpr int PROD_INT_ERR_IN_PART_MODULE = 3780010;
constexpr int PROD_INT_ERR_IN_SUBDIVISION_BODY = 3780011;
// A coordinate system published from a part whose units have no known length in metres.
constexpr int PROD_INT_ERR_UNKNOWN_UNITS = 3780012;

// Names of objects that are not product interfaces, collected while expressions are validated.
// A zero-filled list is empty; the texts and the array come from the persistent memory and are
// freed by PROD_INT_clear_interpart_reference_message; the caller owns the structure itself.
struct PROD_INT_interpart_reference_list {
  int32_t count;
  int32_t capacity;
  char** names;
};

// ---- Message table
// Registers the table with the host error system for the range (once per process).
BRAKKA_EXPORT void PROD_INT_register_error_table();
// The table, {0, null} ended, built on the first call.
BRAKKA_EXPORT const ERROR_message_s* PROD_INT_ask_error_table();
// The text of a code through the table decoder ("" for a code the table lacks).
BRAKKA_EXPORT void PROD_INT_ask_error_message(Kora::UString* message, int code);

// ---- Interpart reference list
// Adds a copy of the name unless an equal name is in the list already; nothing for a null name or
// list. The room grows by 10 names at a time.
BRAKKA_EXPORT void PROD_INT_add_interpart_reference_message(const char* name, PROD_INT_interpart_reference_list* list);
// Frees the names and the array and leaves the list empty; nothing for a null list.
BRAKKA_EXPORT void PROD_INT_clear_interpart_reference_message(PROD_INT_interpart_reference_list* list);
// The count and the list's own array (not copied).
BRAKKA_EXPORT void PROD_INT_ask_interpart_reference_messages(const PROD_INT_interpart_reference_list* list,
                                                             int* count, char*** names);
// The combined message naming the list's objects, three to a line ("" for an empty list); empties
// the list.
BRAKKA_EXPORT void PROD_INT_ask_interpart_reference_message(Kora::UString* message,
                                                            PROD_INT_interpart_reference_list* list);

// ---- Expression validation (0 go on, 1 stop)
// Validates assignments ("name = formula") of the store's part; the lines to show when the answer
// is 1 and there is something to say go to `messages`.
BRAKKA_EXPORT int PROD_INT_are_expressions_valid(const Kora::ESS_part* store, const std::vector<Kora::UString>& assignments,
                                                 std::vector<Kora::UString>* messages);
// Validates one expression given by its two sides, telling the user through dialogs.
BRAKKA_EXPORT int PROD_INT_is_expression_valid(const Kora::ESS_part* store, const Kora::UString& lhs,
                                               const Kora::UString& rhs);
// The title of every dialog of the validation.
BRAKKA_EXPORT const Kora::UString& PROD_INT_ask_validation_title();

// ---- Rule checks
// Checks the objects (members that are sets stand for their members) against the rule of the part
// of the first of them; a null member ends them. With `collect` every offending object is added to
// `violations` once (may be null without `collect`).
BRAKKA_EXPORT PROD_INT_response_t PROD_INT_check_rule_violation(const std::vector<tag_t>& objects, bool collect,
                                                                std::vector<tag_t>* violations);
// Checks one object against the linking (or, with `mating`, the mating) rule of its part; with
// `load_source` the part is loaded fully first when it is loaded only partially.
BRAKKA_EXPORT PROD_INT_response_t PROD_INT_check_tag_rule_violation(tag_t object, bool mating, bool load_source);
