// Names of views, view sets and drawings as the drafting and view libraries check them: view sets
// and drawings (entity type 62) of a part, the facts of a modelling view that keep it from a new
// name (protected, canned, mirrored) and mirrored annotations, and the name checks of views, view sets, drafting member
// views and drawings.
#pragma once

#include <kora/om.h>
#include <kora/rm.h>
#include <kora/tag.h>
#include <kora/ustring.h>

constexpr int DRAWING_ENTITY_TYPE = 62;
constexpr int DWG_ERR_NAME_TOO_LONG = 1170017;  // a drawing name beyond the name limits
constexpr int DWG_ERR_BAD_NAME = 1170018;       // a drawing name the drafting library does not accept
constexpr int DMV_ERR_BAD_VIEW_NAME = 1170052;  // a member view name that is empty or another member view's
constexpr int DWG_ERR_NAME_IN_USE = 1170066;    // the name of another drawing
constexpr int VIEW_NAME_ERR_EMPTY = 892101;     // an empty view or view set name
constexpr int VIEW_NAME_ERR_IN_USE = 892102;    // the name of another view (or view set) of the part
constexpr int VIEW_NAME_ERR_NOT_VIEW = 892103;  // the tag names no view, view set or drawing
// The record key of the canned, protected and mirrored facts of a view and the mirroring of an
// annotation (undone, filed and deleted with the object).
constexpr int VIEW_NAME_FACTS_RECORD_KEY = 0x564E46;

namespace Kora {

// A named set of views (a layout) of a part; its name is its user name.
class VIEW_view_set : public OM::TaggedObject {
 public:
  VIEW_view_set(OM::ClassIdentifier class_id, void* argument) : OM::TaggedObject(class_id, argument) {}
};
extern OM::ClassIdentifier VIEW_view_setClassId;

// A drawing sheet of a part; its name is its user name.
class DWG_drawing : public RM_displayable_entity {
 public:
  DWG_drawing(OM::ClassIdentifier class_id, void* argument) : RM_displayable_entity(class_id, argument) {}
};
extern OM::ClassIdentifier DWG_drawingClassId;

namespace Display {
class View {
 public:
  // A modelling view shown mirrored (a mirrored model view).
  static bool IsMirroredModelView(tag_t view);
  static void SetMirroredModelView(tag_t view, bool mirrored);
  // The view's own protection: a protected view keeps its name.
  static bool IsProtected(tag_t view);
  static void SetProtected(tag_t view, bool is_protected);
};
}  // namespace Display

namespace Annot {
class Mirror {
 public:
  // An annotation shown mirrored (a mirror copy of another); any live object may be marked.
  static bool IsMirrored(tag_t annotation);
  static void SetMirrored(tag_t annotation, bool mirrored);
};
}  // namespace Annot

}  // namespace Kora

// View sets and drawings of a part (PART_ERR_NOT_A_PART for a tag that is no part; the name is
// given as is).
tag_t VIEW_create_view_set(tag_t part, const char* name);
bool VIEW_is_view_set(tag_t tag);
tag_t DWG_create_drawing(tag_t part, const char* name);
bool DWG_is_drawing(tag_t tag);
// The drawing of the part with the name (letters compared without regard to case), NULL_TAG when
// none.
tag_t DWG_ask_drawing_by_name(tag_t part, const char* name);

// Canned views are the standard views every part has; their names are the host's.
bool VIEW_is_canned(tag_t view);
void VIEW_set_canned(tag_t view, bool canned);

// Name checks: 0 when the object may take the name. A view name compares with the names of the
// other modelling views of its part, a view set name with those of the other view sets, a member
// view name with those of the other drafting member views, all without regard to case.
int VIEW_validate_view_name(tag_t view, const Kora::UString& name);
int VIEW_validate_view_set_name(tag_t view_set, const Kora::UString& name);
int DMV_validate_view_name(tag_t view, const Kora::UString& name);
