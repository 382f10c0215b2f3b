// Group display data: members that join a group with its display property set take over the
// group's colour, line font and line width.
#include <groups.h>
#include <kora/context.h>
#include <kora/display_prefs.h>
#include <kora/dss.h>
#include <kora/es_entity_display.h>
#include <kora/rm_entity_header.h>
#include <kora/rm_object_display.h>

#include <set>

#include "groups/groups_internal.h"

namespace {

constexpr int kColourItem = 3;
constexpr int kFontItem = 4;
constexpr int kWidthItem = 5;

bool ValidColour(int c) { return c >= 1 && c <= 216; }
bool ValidFont(int f) { return (f >= 1 && f <= 7) || (f >= 11 && f <= 14); }
bool ValidWidth(int w) { return (w >= 0 && w <= 2) || (w >= 5 && w <= 13); }

struct DisplayData {
  int colour = 0;
  int font = 0;
  int width = 0;
};

void Apply(const DisplayData& data, tag_t object) {
  if (object == NULL_TAG || TAG_ask_pointer_of_tag(object) == nullptr) return;
  if (ValidColour(data.colour)) BASE_OBJECT_set_color(object, data.colour);
  if (ValidFont(data.font) && RM_is_valid_line_font(data.font)) ES_set_object_line_font(object, data.font);
  if (ValidWidth(data.width) && RM_is_valid_width(data.width)) ES_set_object_line_width(object, data.width);
  DSS_REGEN_regen_object(object);
}

bool CollectMember(tag_t* member, int, int, void* data) {
  static_cast<std::set<tag_t>*>(data)->insert(*member);
  return false;
}

}  // namespace

void Kora::Groups::InheritDisplayData(tag_t group, tag_t object) {
  if (group == NULL_TAG || object == NULL_TAG) return;
  const DisplayData data{RM_ask_display_item(group, kColourItem), RM_ask_display_item(group, kFontItem),
                         RM_ask_display_item(group, kWidthItem)};
  std::set<tag_t> objects{object};
  if (GroupOf(object) != nullptr) ES_loop_over_group(object, true, false, CollectMember, &objects, nullptr);
  for (tag_t t : objects) Apply(data, t);
}

bool GROUP_is_display_property_inherited(tag_t group) {
  const Kora::GROUP* g = group == NULL_TAG ? nullptr : Kora::Groups::GroupOf(group);
  return g != nullptr && g->m_displayProperty;
}

void GROUP_set_valid_display_properties(tag_t part) {
  if (part == NULL_TAG) return;
  std::vector<tag_t> groups;
  GROUP_ask_all_groups(part, groups);
  if (groups.empty()) return;
  int colour = 0, font = 0, width = 0;
  ES_ask_creation_display_data(CONTEXT_ask_work_part(), 0, -1, 0, &colour, &font, &width);
  for (tag_t g : groups) {
    const int c = RM_ask_display_item(g, kColourItem), f = RM_ask_display_item(g, kFontItem),
              w = RM_ask_display_item(g, kWidthItem);
    if ((!ValidColour(c) || c == 2) && !ValidFont(f) && !ValidWidth(w)) {
      Kora::Groups::GroupOf(g)->SetDisplayProperty(false);
    }
    if (!ValidColour(c)) BASE_OBJECT_set_color(g, colour);
    if (!ValidFont(f)) ES_set_object_line_font(g, font);
    if (!ValidWidth(w)) ES_set_object_line_width(g, width);
  }
}

void ES_move_layer_0_group(tag_t group) {
  Kora::GROUP* g = Kora::Groups::GroupOf(group);
  if (g == nullptr || ES_ask_entity_layer(group) != 0) return;
  const std::vector<tag_t> members = RM_ask_group_members(group);
  const tag_t first = members.empty() ? NULL_TAG : members.front();
  const int layer = first != NULL_TAG && RM_is_entity(first) ? ES_ask_entity_layer(first) : 0;
  RM_set_display_data(g, RM_ask_display_item(group, 1), layer, RM_ask_display_item(group, kColourItem),
                      RM_ask_display_item(group, kFontItem));
}
