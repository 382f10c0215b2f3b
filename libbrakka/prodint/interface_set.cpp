// The interface set of a part: its members, the part's contains-product-interface flag kept in
// step with them, the member operations run over the whole set, and the two selection settings.
#include <kora/om.h>
#include <kora/part_attribute.h>
#include <kora/part_navigator.h>
#include <kora/rm.h>
#include <prod_int_objects.h>

#include <algorithm>
#include <vector>

#include "prod_int_internal.h"

namespace Kora::ProdInt {

namespace {

void SetPartFlag(tag_t part, bool contains) {
  if (auto rm_part = PART_ask_rm_part_of_part(part)) {
    if (RM_ask_part_contains_product_interface(*rm_part) != contains) {
      RM_set_part_contains_product_interface(*rm_part, contains);
    }
  }
}

}  // namespace

InterfaceSet::~InterfaceSet() = default;

void InterfaceSet::InitFromPartTag(tag_t part) { GLOBALSET_object_set::InitFromPartTag(part); }

InterfaceSet* InterfaceSetFactory::FromPartTag(tag_t part) {
  auto* set = static_cast<InterfaceSet*>(OM::ObjectFactory::CreateObject(InterfaceSetClassId));
  set->InitFromPartTag(part);
  return set;
}

void InterfaceSet::destroy() { cascade_destroy(); }

void InterfaceSet::cascade_destroy() {
  // A duplicate set going away after a merge leaves the flag to the set that holds the members.
  const tag_t part = OM_ask_owning_part(this);
  const std::vector<Kora::OM::Object*> sets = OM_ask_objects_of_class(InterfaceSetClassId, false);
  const bool others_hold_members = std::any_of(sets.begin(), sets.end(), [this, part](Kora::OM::Object* o) {
    return o != this && OM_ask_owning_part(o) == part && static_cast<InterfaceSet*>(o)->ask_size() > 0;
  });
  if (!others_hold_members) SetPartFlag(part, false);
  GLOBALSET_object_set::cascade_destroy();
}

bool InterfaceSet::remove(tag_t member) {
  const bool removed = GLOBALSET_object_set::remove(member);
  if (removed) PN_remove_object_node(member);
  if (ask_size() == 0) SetPartFlag(OM_ask_owning_part(this), false);
  return removed;
}

// A member deleted through the host leaves the set by the host's own removal, not by `remove`:
// the flag and the navigator follow it here.
void InterfaceSet::on_reference_deleted(OM::Object* deleted, const OM::AttributeId& attribute,
                                        OM_deleted_ref_action_t* action) {
  GLOBALSET_object_set::on_reference_deleted(deleted, attribute, action);
  if (*action != OM_deleted_ref_remove_element || deleted == nullptr) return;
  const tag_t member = deleted->askTag();
  PN_remove_object_node(member);
  const std::vector<tag_t> members = ask_members();
  if (std::all_of(members.begin(), members.end(), [member](tag_t m) { return m == member; })) {
    SetPartFlag(OM_ask_owning_part(this), false);
  }
}

void InterfaceSet::ask_deleted_reference_action(OM::Object* deleted, const OM::AttributeId& attribute,
                                                OM_deleted_ref_action_t* action) const {
  GLOBALSET_object_set::ask_deleted_reference_action(deleted, attribute, action);
}

InterfaceObject* InterfaceSet::Add(InterfaceObject* object) {
  if (object == nullptr) return nullptr;
  add(object->askTag());
  SetPartFlag(OM_ask_owning_part(this), true);
  return object;
}

InterfaceObject* InterfaceSet::AddQvTag(tag_t object) { return Add(PROD_INT_create_interface_object(object)); }

InterfaceObject* InterfaceSet::AddQvTagWithName(tag_t object, const UString& name, const UString& comments, bool flip) {
  return Add(PROD_INT_create_interface_object(object, name, comments, flip));
}

InterfaceObject* InterfaceSet::GetInterfaceObject(tag_t object) {
  // Interfaces whose published object is gone hold a null tag: a failed look-up must not find them.
  if (object == NULL_TAG) return nullptr;
  // A datum coordinate-system feature is found by the coordinate system stored for it.
  object = StoredQvTagOf(object);
  for (tag_t member : ask_members()) {
    InterfaceObject* interface_object = AskInterfaceObject(member);
    if (interface_object != nullptr && interface_object->GetQvTag() == object) return interface_object;
  }
  return nullptr;
}

bool InterfaceSet::RemoveQvTag(tag_t object) {
  InterfaceObject* interface_object = GetInterfaceObject(object);
  if (interface_object == nullptr) return false;
  return PROD_INT_remove_product_interface(interface_object->askTag(), false);
}

// The member operations may change the set (a member deleted on the way): each runs over the
// members as they were when it started, passing over the ones that are gone.
void InterfaceSet::UpdateInterfaceObjectAttributes() {
  for (tag_t member : ask_members()) {
    if (InterfaceObject* interface_object = AskInterfaceObject(member)) interface_object->UpdateAttributes();
  }
}

void InterfaceSet::DoPreSaveActions() {
  for (tag_t member : ask_members()) {
    if (InterfaceObject* interface_object = AskInterfaceObject(member)) interface_object->DoPreSaveActions();
  }
}

void InterfaceSet::DoCmodPostLoadActions() {
  for (tag_t member : ask_members()) {
    if (InterfaceObject* interface_object = AskInterfaceObject(member)) interface_object->DoCmodPostLoadActions();
  }
}

void InterfaceSet::SetProperty(int property) {
  if (m_property != property) OM_set_int(this, m_propertyAttId, property);
}

void InterfaceSet::SetLINKRASetting(InterpartSelectionOptions setting) {
  if (m_linkraSetting != setting) OM_set_int(this, m_linkraSettingAttId, setting);
}

void InterfaceSet::SetMateSetting(InterpartSelectionOptions setting) {
  if (m_mateSetting != setting) OM_set_int(this, m_mateSettingAttId, setting);
}

}  // namespace Kora::ProdInt
