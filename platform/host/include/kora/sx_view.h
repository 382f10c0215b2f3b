// Section views of drawings: a section line drawn in a parent view, the components it cuts, and
// the section view made from it.
#pragma once

#include <kora/tag.h>

#include <vector>

constexpr int SX_ERR_NOT_A_SECTION_LINE = 883111;  // the tag names no live section line
constexpr int SX_ERR_BAD_COMPONENT = 883112;       // a tag that names no component of the parent view's part

// A section line in the parent view (a view, <kora/view.h>) cutting the components given (of the
// view's part). Raises VIEW_ERR_NOT_A_VIEW and SX_ERR_BAD_COMPONENT.
tag_t SX_create_sxline(tag_t parent_view, const std::vector<tag_t>& components);
bool SX_is_sxline(tag_t tag);
// Makes the view the section view of the line (raises VIEW_ERR_NOT_A_VIEW,
// SX_ERR_NOT_A_SECTION_LINE).
void SX_make_sxview(tag_t view, tag_t sxline);
// A view with a section line; false for other tags.
bool SX_is_sxview(tag_t view);
// NULL_TAG for a view that is no section view and for other tags.
tag_t SX_ask_sxline_of_sxview(tag_t view);
// NULL_TAG for a tag that names no section line.
tag_t SX_ask_parent_view_of_sxline(tag_t sxline);
// The components the line cuts that must be loaded to section the parent view, with the part
// occurrence of each under the parent view's part, as SM arrays the caller frees (null when none).
// With `loaded_only` components whose part is not loaded are left out. A line of another view,
// or a tag that names no section line, has none.
void SX__find_needed_components(tag_t parent_view, tag_t sxline, bool loaded_only, int* count, tag_t** components,
                                tag_t** part_occurrences);
