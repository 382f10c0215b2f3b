// Views of the host: the view class with its drafting, version and facet settings.
#include <kora/error.h>
#include <kora/part.h>
#include <kora/view.h>

namespace Kora {

// Defines the view class for the object model and gives access to views by tag. A table ties each
// attribute id to a member of the class, and a static registrant hands the table over at start-up.
// The functions then resolve a tag in one of two ways: Find gives null for a tag that is no view,
// which the yes/no questions turn into false, while View raises an error. Changes go through the
// OM_set functions with an attribute id, not straight to the members.
OM::ClassIdentifier VIEW_viewClassId = 0;
OM::AttributeId VIEW_view::nameAttId, VIEW_view::drafting_memberAttId, VIEW_view::versionAttId, VIEW_view::facetAttId,
    VIEW_view::shadowAttId, VIEW_view::sxlineAttId, VIEW_view::typeAttId, VIEW_view::lockedAttId;

namespace {

// Each row joins an attribute's id, name, number and value type to the accessor of its member, so
// the type has to suit the member.
const OM::AttributeDescriptor kAttributes[] = {
    {&VIEW_viewClassId, &VIEW_view::nameAttId, "name", nullptr, nullptr, 1, OM_ATT_TEXT, OM_ELEMENTS_ONE, 0, 0,
     OM::AccessMember<&VIEW_view::name>},
    {&VIEW_viewClassId, &VIEW_view::drafting_memberAttId, "drafting_member", nullptr, nullptr, 2, OM_ATT_LOGICAL,
     OM_ELEMENTS_ONE, 0, 0, OM::AccessMember<&VIEW_view::drafting_member>},
    {&VIEW_viewClassId, &VIEW_view::versionAttId, "version", nullptr, nullptr, 3, OM_ATT_INT, OM_ELEMENTS_ONE, 0, 0,
     OM::AccessMember<&VIEW_view::version>},
    {&VIEW_viewClassId, &VIEW_view::facetAttId, "facet", nullptr, nullptr, 4, OM_ATT_LOGICAL, OM_ELEMENTS_ONE, 0, 0,
     OM::AccessMember<&VIEW_view::facet>},
    {&VIEW_viewClassId, &VIEW_view::shadowAttId, "shadow", nullptr, nullptr, 5, OM_ATT_TAG, OM_ELEMENTS_ONE, 0, 0,
     OM::AccessMember<&VIEW_view::shadow>},
    {&VIEW_viewClassId, &VIEW_view::sxlineAttId, "sxline", nullptr, nullptr, 6, OM_ATT_TAG, OM_ELEMENTS_ONE, 0, 0,
     OM::AccessMember<&VIEW_view::sxline>},
    {&VIEW_viewClassId, &VIEW_view::typeAttId, "type", nullptr, nullptr, 7, OM_ATT_INT, OM_ELEMENTS_ONE, 0, 0,
     OM::AccessMember<&VIEW_view::type>},
    {&VIEW_viewClassId, &VIEW_view::lockedAttId, "locked", nullptr, nullptr, 8, OM_ATT_LOGICAL, OM_ELEMENTS_ONE, 0, 0,
     OM::AccessMember<&VIEW_view::locked>},
};

OM::ClassRegistration Registration() {
  OM::ClassRegistration r;
  r.name = "Kora::VIEW_view";
  r.class_id = &VIEW_viewClassId;
  r.class_number = 1;
  // Derived from the table, so a new row needs no count changed by hand.
  r.attribute_count = static_cast<int>(sizeof kAttributes / sizeof kAttributes[0]);
  r.attributes = kAttributes;
  r.superclass = "Kora::OM::TaggedObject";
  r.schema_module = "Kora::VIEW";
  r.create = OM::Object::CustomConstructObjectFunction<VIEW_view>;
  r.size = OM::Object::SizeOfObjectFunction<VIEW_view>;
  return r;
}

// Objects in one file are initialized in the order of their definitions, so this has to stay below
// kAttributes, which Registration points to.
OM::ClassRegistrant g_registrant(Registration());

}  // namespace

}  // namespace Kora

namespace {

Kora::VIEW_view* Find(tag_t tag) { return Kora::OM::TagToTypedPointer<Kora::VIEW_view>(tag, Kora::VIEW_viewClassId); }

// For callers that go on to use the object: where Find would give null, this raises an error
// naming the tag.
Kora::VIEW_view* View(tag_t tag) {
  Kora::VIEW_view* view = Find(tag);
  if (view == nullptr) ERROR_raise(__FILE__, __LINE__, VIEW_ERR_NOT_A_VIEW, "Tag %u is not a view", tag);
  return view;
}

}  // namespace

tag_t VIEW_create(tag_t part, const char* name, bool drafting_member) {
  // Part and name are both checked before the object is created.
  if (!PART_is_part(part)) ERROR_raise(__FILE__, __LINE__, PART_ERR_NOT_A_PART, "Tag %u is not a loaded part", part);
  if (name == nullptr || name[0] == '\0') ERROR_raise(__FILE__, __LINE__, VIEW_ERR_BAD_NAME, "A view needs a name");
  auto* view = static_cast<Kora::VIEW_view*>(OM_create_object(Kora::VIEW_viewClassId));
  OM_set_owning_part(view, part);
  OM_set_text(view, Kora::VIEW_view::nameAttId, name);
  OM_set_logical(view, Kora::VIEW_view::drafting_memberAttId, drafting_member);
  OM_set_int(view, Kora::VIEW_view::versionAttId, VIEW_CURRENT_VERSION);
  return view->askTag();
}

bool VIEW_is_view(tag_t tag) { return Find(tag) != nullptr; }

// False means either an ordinary view or no view at all; VIEW_is_view tells the two apart.
bool VIEW_is_drafting_member(tag_t view) {
  const Kora::VIEW_view* v = Find(view);
  return v != nullptr && v->drafting_member;
}

int VIEW_GetViewVersion(tag_t view) { return View(view)->version; }

void VIEW_set_view_version(tag_t view, int version) { OM_set_int(View(view), Kora::VIEW_view::versionAttId, version); }

const char* VIEW_ask_name(tag_t view) { return OM_ask_text(View(view), Kora::VIEW_view::nameAttId); }

void VIEW_set_name(tag_t view, const char* name) {
  // The tag is resolved before the name is looked at, so a bad tag is reported ahead of a bad
  // name.
  Kora::VIEW_view* v = View(view);
  // The same rule as in VIEW_create: a null or empty name is refused.
  if (name == nullptr || name[0] == '\0') ERROR_raise(__FILE__, __LINE__, VIEW_ERR_BAD_NAME, "A view needs a name");
  OM_set_text(v, Kora::VIEW_view::nameAttId, name);
}

bool VIEW_ask_facet_view(tag_t view) {
  const Kora::VIEW_view* v = Find(view);
  return v != nullptr && v->facet;
}

void VIEW_set_facet_view(tag_t view, bool facet) { OM_set_logical(View(view), Kora::VIEW_view::facetAttId, facet); }

int VIEW_ask_type(tag_t view) { return View(view)->type; }

void VIEW_set_type(tag_t view, int type) { OM_set_int(View(view), Kora::VIEW_view::typeAttId, type); }
