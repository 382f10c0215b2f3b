// The numbered legacy attribute routines: the per-type attribute work files, adding their entries
// to objects, the object information block and the attribute listings, the key listing, sorting
// a work file by title and the value statistics of an attribute. Every argument by address.
#pragma once

#include <brakka_export.h>
#include <kora/tag.h>
#include <kora/ustring.h>

// Legacy attribute types: 1 integer, 2 floating point, 3 date and time, 4 null, 5 string; 7 stands
// for all five where a routine accepts it.
constexpr int LEGACY_ATTR_ALL_TYPES = 7;
// The work file of each legacy type (index type - 1).
extern const char* const LEGACY_ATTR_WORK_FILES[5];
// Listing lines are this wide; longer lines and labels are cut to it.
constexpr int LEGACY_ATTR_LINE_WIDTH = 132;
// Titles longer than this are refused by the sort (the host's sort records hold no more).
constexpr int LEGACY_ATTR_MAX_TITLE = 132;
// The status at053 reports (with qkerr) for a title longer than LEGACY_ATTR_MAX_TITLE.
constexpr int LEGACY_ATTR_SORT_TITLE_TOO_LONG = -132;

// Work files: mode 2 deletes the file of each type; otherwise (mode 1 creating it first) opens it
// and puts its unit in units[type - 1] for type 7, else in units[0]. A type other than 1 to 5 and
// 7 does nothing.
BRAKKA_EXTERN_C void at033(const int* mode, const int* type, int* units);
// Adds the first `count` entries of the type's work file to the object as attributes.
BRAKKA_EXTERN_C void at041x(const tag_t* object, const int* type, const int* count);
// The information block of an object: the option bits choose its name, groups, colour, font,
// width and layer, and how its attributes are listed (bit 0 from the work files, bit 1 through
// the attribute service, bit 2 the work files' titles through the attribute service). `counts`
// holds the work files' entry counts per type. Status 3 when done, 1 when the listing window
// stopped it; `listed` the count of listed items.
BRAKKA_EXTERN_C void at045(const tag_t* object, const int* options, const int counts[5], const int* type,
                           int* status, int* listed);
// The key listing of the five work files of atbute: every entry and auxiliary title of the types
// whose switch is above 0, and a key line with each title at its column (`columns[i]`, from 1, for
// the i-th title listed). Status 3 when done, 1 when the listing window stopped it.
BRAKKA_EXTERN_C void at051(const int* columns, const int switches[5], int* status);
// Sorts the first `count` entries of the work file on the unit by the first ten characters of
// their titles (mode 1: entries of one value after a leading count; other modes: two values). The
// work file is rewritten only when the whole sort succeeded, and closed in every case.
BRAKKA_EXTERN_C void at053(const int* unit, const int* type, const int* mode, const int* count);
// Counts the value of the object's `index`-th attribute of the type in the value-statistics file
// on the unit, which holds `distinct` entries of a value and its occurrence count.
BRAKKA_EXTERN_C void at060x(const tag_t* object, const int* type, const int* unit, const int* index, int* distinct);

// ---- Names, tags and dates ---------------------------------------------------------------------------

// The next object of the part after *tag (NULL_TAG: from the start) whose user name matches the
// name under the matching option (0 the whole name, otherwise a pattern with "*" and "?"), among
// the objects the highlight filter admits (bit 1 clear: objects not highlighted; bit 0 or bit 1
// set: highlighted ones); *tag becomes it, or NULL_TAG when none. The caller's name is only read.
BRAKKA_EXTERN_C void NAME_FindNextObjectOfName(tag_t part, const char* name, int length, tag_t* tag, int filter,
                                               int option);
// The same in the work part, with the matching option 1 (at111) or the one given (at111a).
BRAKKA_EXTERN_C void at111(const char* name, const int* length, tag_t* tag, const int* filter);
BRAKKA_EXTERN_C void at111a(const char* name, const int* length, tag_t* tag, const int* filter, const int* option);
// Appends the tag to the work file whose unit is the first word of filmnp.
BRAKKA_EXTERN_C void at112(const tag_t* tag);
// A generated name (room for 16 characters): kind 1 the first free layout name "LAY<n>", kind 3
// the view name "VEW<n>"; other kinds none. `length` is the name's length.
BRAKKA_EXTERN_C void at114(const int* kind, char* name, int* length);
// The object of the work part with the name (`name[0]` its length, its characters after it) at
// the ordinal among those found, views and layouts not counted; NULL_TAG when there are fewer.
BRAKKA_EXTERN_C void at115(const int* name, const int* ordinal, tag_t* result);
// The work part's reference set of the name, else its first object of types 100 to 149 of that
// name; NULL_TAG when none. The name is made capitals first, unless it is "Empty".
BRAKKA_EXTERN_C tag_t at117(Kora::UString* name);
// Legacy date and time words of a date text "<month>/<day>/<year>" and a time text
// "<hour>:<minute>" (each text its length in the first integer, its characters after it; an empty
// text stands for now). Status 0, or 1 with both words 0 for a text that is no valid date or time.
BRAKKA_EXTERN_C void at4583(const int* date_text, const int* time_text, int words[2], int* status);

// ---- Attribute displays --------------------------------------------------------------------------------
// Places or refreshes the display of a displayable object's attributes (not for entity types 60
// and 64): in the work view when the object's part is the root part and a display is open, else
// in no view; a display made now is placed at the object's display location (at024).
BRAKKA_EXTERN_C void at020(const tag_t* object);
// The display location of an object from its geometry by entity type (the origin for types that
// have none); an annotation gives its own location, a group that of its first member that is awake
// and not condemned. A type of 0 or below is an internal error.
BRAKKA_EXTERN_C void at024(const tag_t* object, double point[3]);
