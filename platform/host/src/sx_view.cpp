// Section lines and section views: the line keeps its parent view and the components it cuts;
// a section view keeps its line.
#include <kora/assy.h>
#include <kora/error.h>
#include <kora/occ.h>
#include <kora/part.h>
#include <kora/sm.h>
#include <kora/sx_view.h>
#include <kora/view.h>

#include <algorithm>

namespace Kora {

class SX_section_line : public OM::TaggedObject {
 public:
  SX_section_line(OM::ClassIdentifier class_id, void* argument) : OM::TaggedObject(class_id, argument) {}
  // A line goes with its parent view.
  void on_reference_deleted(OM::Object*, const OM::AttributeId& attribute, OM_deleted_ref_action_t* action) override {
    *action = attribute.askNumber() == parent_viewAttId.askNumber() ? OM_deleted_ref_delete_referencer
                                                                    : OM_deleted_ref_remove_element;
  }
  tag_t parent_view = NULL_TAG;
  OM::TagVla components;
  static inline OM::AttributeId parent_viewAttId, componentsAttId;
};

OM::ClassIdentifier SX_section_lineClassId = 0;

namespace {

const OM::AttributeDescriptor kAttributes[] = {
    {&SX_section_lineClassId, &SX_section_line::parent_viewAttId, "parent_view", nullptr, nullptr, 1, OM_ATT_TAG,
     OM_ELEMENTS_ONE, 0, 0, OM::AccessMember<&SX_section_line::parent_view>},
    {&SX_section_lineClassId, &SX_section_line::componentsAttId, "components", nullptr, nullptr, 2, OM_ATT_TAG,
     OM_ELEMENTS_VARIABLE, 0, 0, OM::AccessMember<&SX_section_line::components>},
};

OM::ClassRegistration Registration() {
  OM::ClassRegistration r;
  r.name = "Kora::SX_section_line";
  r.class_id = &SX_section_lineClassId;
  r.class_number = 1;
  r.attribute_count = 2;
  r.attributes = kAttributes;
  r.superclass = "Kora::OM::TaggedObject";
  r.schema_module = "Kora::SX";
  r.create = OM::Object::CustomConstructObjectFunction<SX_section_line>;
  r.size = OM::Object::SizeOfObjectFunction<SX_section_line>;
  return r;
}

OM::ClassRegistrant g_registrant(Registration());

}  // namespace

}  // namespace Kora

namespace {

Kora::SX_section_line* FindLine(tag_t tag) {
  return Kora::OM::TagToTypedPointer<Kora::SX_section_line>(tag, Kora::SX_section_lineClassId);
}

Kora::VIEW_view* FindView(tag_t tag) {
  return Kora::OM::TagToTypedPointer<Kora::VIEW_view>(tag, Kora::VIEW_viewClassId);
}

Kora::VIEW_view* View(tag_t tag) {
  Kora::VIEW_view* view = FindView(tag);
  if (view == nullptr) ERROR_raise(__FILE__, __LINE__, VIEW_ERR_NOT_A_VIEW, "Tag %u is not a view", tag);
  return view;
}

tag_t* SmArray(const std::vector<tag_t>& tags) {
  if (tags.empty()) return nullptr;
  auto* array = static_cast<tag_t*>(SM_alloc(tags.size() * sizeof(tag_t)));
  std::copy(tags.begin(), tags.end(), array);
  return array;
}

}  // namespace

tag_t SX_create_sxline(tag_t parent_view, const std::vector<tag_t>& components) {
  Kora::VIEW_view* view = View(parent_view);
  const tag_t part = OM_ask_owning_part(view);
  for (tag_t c : components) {
    if (!ASSY_is_component(c) || ASSY_ask_parent_part_of_component(c) != part) {
      ERROR_raise(__FILE__, __LINE__, SX_ERR_BAD_COMPONENT, "Tag %u is no component of the part of view %u", c,
                  parent_view);
    }
  }
  auto* line = static_cast<Kora::SX_section_line*>(OM_create_object(Kora::SX_section_lineClassId));
  OM_set_owning_part(line, part);
  OM_set_tag(line, Kora::SX_section_line::parent_viewAttId, parent_view);
  if (!components.empty()) {
    OM_set_tags(line, Kora::SX_section_line::componentsAttId, 0, static_cast<int>(components.size()),
                components.data());
  }
  return line->askTag();
}

bool SX_is_sxline(tag_t tag) { return FindLine(tag) != nullptr; }

void SX_make_sxview(tag_t view, tag_t sxline) {
  Kora::VIEW_view* v = View(view);
  if (FindLine(sxline) == nullptr) {
    ERROR_raise(__FILE__, __LINE__, SX_ERR_NOT_A_SECTION_LINE, "Tag %u is not a section line", sxline);
  }
  OM_set_tag(v, Kora::VIEW_view::sxlineAttId, sxline);
}

bool SX_is_sxview(tag_t view) { return SX_ask_sxline_of_sxview(view) != NULL_TAG; }

tag_t SX_ask_sxline_of_sxview(tag_t view) {
  const Kora::VIEW_view* v = FindView(view);
  return v != nullptr && FindLine(v->sxline) != nullptr ? v->sxline : NULL_TAG;
}

tag_t SX_ask_parent_view_of_sxline(tag_t sxline) {
  const Kora::SX_section_line* line = FindLine(sxline);
  return line != nullptr ? line->parent_view : NULL_TAG;
}

void SX__find_needed_components(tag_t parent_view, tag_t sxline, bool loaded_only, int* count, tag_t** components,
                                tag_t** part_occurrences) {
  *count = 0;
  *components = nullptr;
  *part_occurrences = nullptr;
  const Kora::SX_section_line* line = FindLine(sxline);
  const Kora::VIEW_view* view = FindView(parent_view);
  if (line == nullptr || view == nullptr || line->parent_view != parent_view) return;
  const tag_t part = OM_ask_owning_part(view);
  std::vector<tag_t> needed, occurrences;
  for (tag_t c : OM_ask_tags(line, Kora::SX_section_line::componentsAttId)) {
    if (!ASSY_is_component(c)) continue;
    if (loaded_only && PART_find_part(ASSY_ask_component_child_name(c)) == NULL_TAG) continue;
    tag_t occurrence = NULL_TAG;
    if (PART_find_part(ASSY_ask_component_child_name(c)) != NULL_TAG) {
      for (tag_t child : OCC_ask_children_of_part_occ(OCC_ask_root_part_occ(part))) {
        if (OCC_ask_component_of_part_occ(child) == c) occurrence = child;
      }
    }
    needed.push_back(c);
    occurrences.push_back(occurrence);
  }
  *count = static_cast<int>(needed.size());
  *components = SmArray(needed);
  *part_occurrences = SmArray(occurrences);
}
