// Group display data and highlighting: members that join a group with its display property set
// take over the group's colour, line font, line width and translucency, in the part and in the
// assemblies that use it; groups highlight with their members and are picked at their display
// location.
#include <es_translucency.h>
#include <groups.h>
#include <kora/attr_display.h>
#include <kora/context.h>
#include <kora/display_prefs.h>
#include <kora/drawings.h>
#include <kora/dss.h>
#include <kora/error.h>
#include <kora/es_entity_display.h>
#include <kora/highlight.h>
#include <kora/occ.h>
#include <kora/pick_contexts.h>
#include <kora/rm_entity_header.h>
#include <kora/rm_object_display.h>
#include <kora/rm_records.h>
#include <legacy_attr.h>

#include <set>

#include "groups/groups_internal.h"

namespace {

constexpr int kKindItem = 1;

// While set, highlighting a group leaves its members alone.
bool g_members_not_highlighted = false;

bool ValidColour(int c) { return c >= 1 && c <= 216; }
bool ValidFont(int f) { return (f >= 1 && f <= 7) || (f >= 11 && f <= 14); }
bool ValidWidth(int w) { return (w >= 0 && w <= 2) || (w >= 5 && w <= 13); }
bool ValidTranslucency(int t) { return t >= 0 && t <= 100; }

struct DisplayData {
  int colour = 0;
  int font = 0;
  int width = 0;
  int translucency = 0;
};

int TranslucencyOf(tag_t object) {
  int translucency = 0;
  return ES_read_translucency(object, &translucency) == ES_DISP_ATTR_SUCCESS ? translucency : 0;
}

DisplayData GroupData(tag_t group) {
  return {ES_ask_entity_color(group), ES_ask_line_font(group), ES_ask_line_width(group), TranslucencyOf(group)};
}

// What an occurrence shows: its own overrides over its prototype's data.
DisplayData OccurrenceData(tag_t occurrence) {
  DisplayData data{ES_ask_color_with_inheritance(occurrence), ES_ask_line_font(occurrence),
                   ES_ask_line_width(occurrence), TranslucencyOf(occurrence)};
  RM_ask_occ_font_override(occurrence, &data.font);
  RM_ask_occ_width_override(occurrence, &data.width);
  return data;
}

// Writes each valid value; `except` holds values not to write again (the group's own, where an
// occurrence shows no override of them).
void Write(tag_t object, const DisplayData& data, const DisplayData* except) {
  if (ValidColour(data.colour) && (except == nullptr || data.colour != except->colour)) {
    BASE_OBJECT_set_color(object, data.colour);
  }
  if (ValidFont(data.font) && RM_is_valid_line_font(data.font) && (except == nullptr || data.font != except->font)) {
    BASE_OBJECT_set_font(object, data.font);
  }
  if (ValidWidth(data.width) && RM_is_valid_width(data.width) && (except == nullptr || data.width != except->width)) {
    BASE_OBJECT_set_line_width(object, data.width);
  }
  if (ValidTranslucency(data.translucency) && (except == nullptr || data.translucency != except->translucency)) {
    BASE_OBJECT_set_translucency(object, data.translucency, 0);
  }
}

// Overrides an assembly made on the group's occurrence reach the object's occurrence in it.
void ApplyOccurrenceOverrides(tag_t group, const DisplayData& data, tag_t object) {
  for (tag_t part_occ : OCC_ask_part_occs_for_object(group)) {
    const tag_t group_occ = OCC_find_occurrence(part_occ, group, true);
    const tag_t object_occ = OCC_find_occurrence(part_occ, object, true);
    if (group_occ == NULL_TAG || object_occ == NULL_TAG || !TAG_ask_tag_loaded(group_occ) ||
        !TAG_ask_tag_loaded(object_occ) || OCC_is_light_weight_occ(group_occ) ||
        OCC_is_shadow_light_weight_occ(group_occ) || !RM_CanOccHaveAttributeOverrides(object_occ)) {
      continue;
    }
    Write(object_occ, OccurrenceData(group_occ), &data);
  }
}

// An object that shows nothing of its own (a feature record) has no display data to take: it
// joins the group all the same.
void Apply(tag_t group, const DisplayData& data, tag_t object) {
  if (group == NULL_TAG || object == NULL_TAG || TAG_ask_pointer_of_tag(object) == nullptr ||
      !RM_is_entity_displayable(object) || Kora::Drawing::DraftingCurveUtilities::IsDraftingVDCurve(object)) {
    return;
  }
  ApplyOccurrenceOverrides(group, data, object);
  Write(object, data, nullptr);
  DSS_REGEN_regen_object(object);
}

bool CollectMember(tag_t* member, int, int, void* data) {
  static_cast<std::set<tag_t>*>(data)->insert(*member);
  return false;
}

struct HighlightMembers {
  std::set<tag_t> groups;
  std::set<tag_t> others;
};

bool CollectToHighlight(tag_t* member, int, int, void* data) {
  auto* members = static_cast<HighlightMembers*>(data);
  if (*member == NULL_TAG || RM_is_condemned(*member)) return false;
  (Kora::Groups::GroupOf(*member) != nullptr ? members->groups : members->others).insert(*member);
  return false;
}

bool HeldByHighlightedGroup(tag_t object) {
  for (tag_t holder : RM_ask_holding_groups(object)) {
    if (ES_is_highlit_p(holder)) return true;
  }
  return false;
}

}  // namespace

void Kora::Groups::InheritDisplayData(tag_t group, tag_t object) {
  if (group == NULL_TAG || object == NULL_TAG) return;
  const DisplayData data = GroupData(group);
  std::set<tag_t> objects{object};
  if (GroupOf(object) != nullptr) ES_loop_over_group(object, true, false, CollectMember, &objects, nullptr);
  for (tag_t t : objects) Apply(group, data, t);
}

void Kora::GROUP::highlight(Display::IHighlightContext& context) {
  context.Highlight();
  if (g_members_not_highlighted) return;
  const std::unique_ptr<Display::IHighlightContext> copy = context.Copy();
  if ((copy->IsUnhighlighting() || copy->IsPreselecting()) &&
      copy->AskEmphasis() == Display::HIGHLIGHT_EMPHASIS_THROUGH_HOLDER) {
    copy->SetEmphasis(Display::HIGHLIGHT_EMPHASIS_PLAIN);
  }
  try {
    HighlightMembers members;
    // The set of groups walked goes with the walk, also when the walk raises.
    const std::unique_ptr<OM::Set, void (*)(OM::Set*)> processed(OM_create_tag_set(),
                                                                  [](OM::Set* set) { OM_delete_object(set); });
    ES_loop_over_group(askTag(), true, false, CollectToHighlight, &members, processed.get());
    for (tag_t g : members.groups) {
      copy->SetCurrentObject(g);
      copy->Highlight();
    }
    for (tag_t object : members.others) {
      copy->SetCurrentObject(object);
      // A member shows highlighted through a holding group that already is.
      if (copy->ShowsMembersThroughHolders() && copy->AskEmphasis() != Display::HIGHLIGHT_EMPHASIS_PLAIN &&
          HeldByHighlightedGroup(object)) {
        continue;
      }
      DSS_HILT_highlight_in_context(*copy, object);
    }
  } catch (const std::exception& e) {
    Error::Severe severe = Error::Severe::Convert(e);
    severe.AddSourcePlace(__FILE__, __LINE__);
    severe.Report();
  }
}

bool Kora::GROUP::ask_attention_point(Display::AttentionPointContext& context) {
  double location[3] = {0, 0, 0};
  if (!ES_read_att_display_location(askTag(), location)) return false;
  context.SetPoint(location);
  return true;
}

bool Kora::GROUP::ask_in_selection_area(Display::AreaTestContext& context) {
  double point[3] = {0, 0, 0};
  if (!ES_read_att_display_location(askTag(), point)) {
    const tag_t group = askTag();
    at024(&group, point);
  }
  return context.IsPointInArea(point);
}

void GROUP_set_highlight_mode(bool off) { g_members_not_highlighted = off; }

bool GROUP_is_display_property_inherited(tag_t group) {
  // An occurrence of a group passes on what its prototype does.
  const Kora::GROUP* g = group == NULL_TAG ? nullptr : Kora::Groups::PrototypeGroupOf(group);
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
    const int c = ES_ask_entity_color(g), f = ES_ask_line_font(g), w = ES_ask_line_width(g);
    Kora::GROUP* group = Kora::Groups::GroupOf(g);
    if ((!ValidColour(c) || c == 2) && !ValidFont(f) && !ValidWidth(w)) group->SetDisplayProperty(false);
    if (!ValidColour(c)) group->set_color(colour);
    if (!ValidFont(f)) group->set_line_font(font);
    if (!ValidWidth(w)) group->set_line_width(width);
  }
}

void ES_move_layer_0_group(tag_t group) {
  Kora::GROUP* g = Kora::Groups::GroupOf(group);
  if (g == nullptr || ES_ask_entity_layer(group) != 0) return;
  const std::vector<tag_t> members = RM_ask_group_members(group);
  const tag_t first = members.empty() ? NULL_TAG : members.front();
  const int layer = first != NULL_TAG && RM_is_entity(first) ? ES_ask_entity_layer(first) : 0;
  RM_set_display_data(g, RM_ask_display_item(group, kKindItem), layer, ES_ask_entity_color(group),
                      ES_ask_line_font(group));
}
