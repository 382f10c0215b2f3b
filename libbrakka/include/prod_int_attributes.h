// The built-in (out of box) attributes of product interfaces and of the objects that may become
// one: their titles, the values derived from the interface, the published object and its part, and
// the helpers giving type texts, names, users and dates.
//
// A request is a count, an array of titles (exact, case-sensitive), an optional array of presence
// flags and an array of value slots. A slot holds null or an SM text owned by the caller. The fills
// handle a slot only when they know its title: they free the old text and store the new one ("" when
// the rule yields nothing); a slot of any other title keeps its content. Arrays and texts handed out
// by the `ask` operations are the caller's, who frees every text and both arrays with SM_free.
#pragma once

#include <brakka_export.h>
#include <kora/tag.h>
#include <kora/ustring.h>

namespace Kora {
class FEATURE_RECORD;
namespace OM {
class Object;
}
namespace ProdInt {
class InterfaceObject;
}
}  // namespace Kora

// Titles and values of an interface object; the identity titles ("Handle", "PIO_Handle",
// "Defining_Feature", "LK_Part_Spec") are appended unless omitted. Count 0 and null arrays when the
// interface's class has no titles.
BRAKKA_EXPORT void PROD_INT_ask_prod_int_out_of_box_attributes(const Kora::ProdInt::InterfaceObject* interface_object,
                                                               int* n, char*** titles, char*** values,
                                                               bool omit_identity);
// Titles and values of any host object: its own interface's, the interface publishing it, the
// titles of an object that may become an interface, or those of an object of no part (a part).
BRAKKA_EXPORT void PROD_INT_ask_prod_int_out_of_box_attributes(tag_t object, int* n, char*** titles, char*** values,
                                                               bool omit_identity);
// The same, reached through a linked feature (0: none) that names bodies it makes.
BRAKKA_EXPORT void PROD_INT_ask_prod_int_out_of_box_attributes(tag_t context_feature, tag_t object, int* n,
                                                               char*** titles, char*** values, bool omit_identity);
// Fills the caller's slots for an interface object (no context feature).
BRAKKA_EXPORT void PROD_INT_ask_prod_int_attribute_values(const Kora::ProdInt::InterfaceObject* interface_object,
                                                          int n, const char* const* titles, bool* present,
                                                          char** values);
// The fill behind the above: the object is an interface object or a host object; the presence
// flags (may be null) tell which slots hold a value afterwards.
BRAKKA_EXPORT void PROD_INT_fill_prod_int_attribute_values(const Kora::FEATURE_RECORD* context_feature,
                                                           const Kora::OM::Object* object, int n,
                                                           const char* const* titles, bool* present, char** values);

// The names of the features defining the object an interface publishes, a new SM text, or null.
BRAKKA_EXPORT char* PROD_INT_GetDefiningFeatureName(tag_t interface_object);
// "part::name": the display name of the object's part and the object's interface name, or its user
// name (its kind when it has none).
BRAKKA_EXPORT Kora::UString PROD_INT_ask_full_source_name(tag_t object, bool use_interface_name);

// The user of the object's last change, a new SM text, or null for 0 or an object of no part.
BRAKKA_EXPORT char* PROD_INT_ask_last_modified_by(tag_t object);
// The time of the object's last change (of a part's newest save with `part_history`), formatted
// in local time in the session's date format; a new SM text.
BRAKKA_EXPORT char* PROD_INT_ask_modified_date(tag_t object, bool part_history);
// The display name of the object's part, a new SM text, or null when its part has no file name.
BRAKKA_EXPORT void PROD_INT_ask_parent_part_name(tag_t object, char** text);
// The features defining the object, joined by ", " (" [Suppressed]" after a suppressed one), a new
// SM text, or null when there are none.
BRAKKA_EXPORT void PROD_INT_ask_defining_feature_names(tag_t object, char** text);
// The feature's displayed name, followed by its custom name in double quotes when it has one.
BRAKKA_EXPORT Kora::UString PROD_INT_ask_feature_display_name(tag_t feature);
