// Naming of host objects beyond the stored user names (kora/obj_names.h): the host's name checks,
// the component names it makes, names that occurrences inherit, the name-setting operation of the
// automation interface "QVOpen.IQVObject" and the name location of "QVOpen.DisplayableObject".
#pragma once

#include <kora/tag.h>
#include <kora/ustring.h>

constexpr int NAME_ERR_EMPTY = 892001;            // an empty name
constexpr int NAME_ERR_TOO_LONG = 892002;         // a name of more than NAME_MAX_NCHARS characters
constexpr int NAME_ERR_BAD_CHARACTER = 892003;    // a control character in the name
constexpr int NAME_ERR_NO_OBJECT = 892004;        // a null or dead tag to name
constexpr int NAME_ERR_NOT_DISPLAYABLE = 892005;  // a name location for an object that is not displayed
constexpr int NAME_ERR_READ_ONLY_PART = 892006;   // a name for an object of a part opened read-only
// The attribute service's answer when the name to remove is one the object inherits.
constexpr int NAME_ERR_NAME_INHERITED = 512022;
constexpr int NAME_MAX_NCHARS = 128;
// The text that, set as an instance's name, has the instance show its part's name again.
inline constexpr const char* NAME_INHERITED_INSTANCE_TEXT = " inherited";
// The record key of the name location a displayable object carries.
constexpr int NAME_LOCATION_RECORD_KEY = 0x4E4C4F;

// 0 for a name the host accepts, else NAME_ERR_EMPTY, NAME_ERR_TOO_LONG or NAME_ERR_BAD_CHARACTER.
int NAME_validate_name(const Kora::UString& name);
// NAME_validate_name, then `upper` (when not null) takes the name with its letters in upper case.
int NAME_validate_and_uppercase_name(const Kora::UString& name, Kora::UString* upper);
// The component name the host makes of a name: blanks around it dropped, blanks inside it "_".
Kora::UString ASSY_generate_comp_name(const Kora::UString& name);

// The object carries a name of its own (kora/obj_names.h).
bool OBJ_has_own_name(tag_t object);
// The name the user sees: a view's or reference set's name, a component's instance name, else the object's own name;
// without one, an entity occurrence shows its
// prototype's name and a part occurrence the name of its instance (its component). Empty for a
// null or dead tag.
Kora::UString OBJ_ask_user_name(tag_t object);
// An occurrence without a name of its own that shows an inherited one.
bool OBJ_is_name_inherited(tag_t object);

// "QVOpen.IQVObject" name setting: a non-empty name is checked (NAME_validate_name's code, nothing
// set) and stored as the object's own name; an empty name removes the own name, and answers
// NAME_ERR_NAME_INHERITED when there was none to remove but an inherited one shows. A view keeps
// its name in the view (an empty name: VIEW_ERR_BAD_NAME of kora/view.h), a reference set in the
// set (an empty name ASSY_ERR_NOT_REF_SET, another set's name ASSY_ERR_REF_SET_EXISTS), a
// component (an instance) in the component (an empty name or NAME_INHERITED_INSTANCE_TEXT leaves it without one). A null or dead tag answers
// NAME_ERR_NO_OBJECT; an object of a read-only part keeps its name and answers NAME_ERR_READ_ONLY_PART.
int QVOBJECT_set_name(tag_t object, const Kora::UString& name);

// "QVOpen.DisplayableObject" name location (model coordinates of the object's part), kept in a
// record on the object (undone, filed and deleted with it): 0, or NAME_ERR_NOT_DISPLAYABLE for an
// object that is no displayable record-manager entity.
int DISPLAYABLE_OBJECT_set_name_location(tag_t object, const double location[3]);
// False (location untouched) when none was set.
bool DISPLAYABLE_OBJECT_ask_name_location(tag_t object, double location[3]);
