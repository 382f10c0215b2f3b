// Drawing views of the host as far as solids walks ask about them: a view object in a part with
// whether it is a member view of a drawing, its view version, whether it shows facet
// representations, and the shadow of the part it shows.
#pragma once

#include <kora/om.h>

#include <cstdint>

constexpr int VIEW_ERR_NOT_A_VIEW = 883101;  // the tag names no live view
constexpr int VIEW_ERR_BAD_NAME = 883102;    // a null or empty view name

namespace Kora {

class VIEW_view : public OM::TaggedObject {
 public:
  VIEW_view(OM::ClassIdentifier class_id, void* argument) : OM::TaggedObject(class_id, argument) {}

  char* name = nullptr;  // text
  bool drafting_member = false;
  int32_t version = 0;
  bool facet = false;
  tag_t shadow = NULL_TAG;  // the shadow part shown, see <kora/es_shadow.h>
  tag_t sxline = NULL_TAG;  // the section line of a section view, see <kora/sx_view.h>
  int32_t type = 0;         // the host's view type number (VIEW_set_type)
  bool locked = false;      // see <kora/drawing_view_locks.h>
  static OM::AttributeId nameAttId, drafting_memberAttId, versionAttId, facetAttId, shadowAttId, sxlineAttId, typeAttId,
      lockedAttId;
};

extern OM::ClassIdentifier VIEW_viewClassId;

}  // namespace Kora

// The version a new view gets: views of this release.
constexpr int VIEW_CURRENT_VERSION = 90;

// A view in the part: a modelling view, or (drafting_member) a member view of a drawing.
// Raises PART_ERR_NOT_A_PART and VIEW_ERR_BAD_NAME.
tag_t VIEW_create(tag_t part, const char* name, bool drafting_member);
bool VIEW_is_view(tag_t tag);
// False for a tag that names no view.
bool VIEW_is_drafting_member(tag_t view);
// The version of the release the view was last brought up to date by. Raise VIEW_ERR_NOT_A_VIEW.
int VIEW_GetViewVersion(tag_t view);
void VIEW_set_view_version(tag_t view, int version);
const char* VIEW_ask_name(tag_t view);
// Renames the view (logged for undo); raises VIEW_ERR_NOT_A_VIEW and VIEW_ERR_BAD_NAME.
void VIEW_set_name(tag_t view, const char* name);
// Whether the view shows the facet representation of solids; false for a tag that names no view.
bool VIEW_ask_facet_view(tag_t view);
void VIEW_set_facet_view(tag_t view, bool facet);  // raises VIEW_ERR_NOT_A_VIEW
// The host's view type number: 0 for a new view. Views of type VIEW_TYPE_OWN_EDITS keep view edits
// that belong to the view itself, which go when an entity's view dependency changes.
constexpr int VIEW_TYPE_OWN_EDITS = 10;
int VIEW_ask_type(tag_t view);             // raises VIEW_ERR_NOT_A_VIEW
void VIEW_set_type(tag_t view, int type);  // raises VIEW_ERR_NOT_A_VIEW
