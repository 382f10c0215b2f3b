// The automation selection list: its object-manager class, factories, initialisation and the
// destruction that takes the sections and collectors only it kept alive.
#include <ja_frame.h>
#include <kora/error.h>
#include <kora/optional_attributes.h>
#include <kora/part.h>
#include <kora/selection_intent.h>
#include <kora/sm.h>
#include <kora/toler.h>
#include <kora/update_log.h>
#include <modl_utils_selection_list.h>

#include <vector>

#include "builders/builder_anatomy.h"

namespace Kora::ModlUtilsJA {

OM::ClassIdentifier SelectionListClassId = 0;
OM::ClassIdentifier& SelectionList::ThisClassId = SelectionListClassId;
OM::AttributeId SelectionList::m_selectObjectListAttId;

namespace {

const char* const kListClass = "Kora::SELECT_OBJECT_list";

// Transient, set through the ordinary reference setter although marked two-way, and of the
// sub-object kinds; the list is not owned: the selection list deletes it itself.
constexpr unsigned kListFlags = 0x00404001;

const OM::AttributeDescriptor kAttributes[] = {
    {&SelectionListClassId, &SelectionList::m_selectObjectListAttId, "m_selectObjectList", nullptr, &kListClass,
     0x80000000u, OM_ATT_REFERENCE, OM_ELEMENTS_ONE, kListFlags, 0,
     OM::AccessMember<&SelectionList::m_selectObjectList>},
};

OM::ClassRegistration Registration() {
  OM::ClassRegistration r;
  r.name = "Kora::ModlUtilsJA::SelectionList";
  r.class_id = &SelectionListClassId;
  r.class_number = 0x80000001u;  // the next free attribute number
  r.flags = OM_CLASS_FLAG_TRANSIENT;
  r.attribute_count = 1;
  r.attributes = kAttributes;
  r.superclass = "Kora::JAX_BASE_BUILDER";
  r.schema_module = r.name;
  r.create = CreateSelectionListCallback;
  r.size = OM::Object::SizeOfObjectFunction<SelectionList>;
  return r;
}

Vuvorov::anatomy::RegistrantHolder g_registrant(Registration());

SelectObjectList_Interface* ListInterface() {
  return Automation::UnjournalledInterface<SelectObjectList_Interface>("QVOpen.SelectObjectList");
}

void AddToList(SELECT_OBJECT_list* list, tag_t object) {
  bool added = false;
  const int status = ListInterface()->Add(list, object, &added);
  if (status != 0) ERROR_raise(__FILE__, __LINE__, status, "Tag %u cannot be added to a selection list", object);
}

bool IsExactly(const OM::Object* object, OM::ClassIdentifier class_id) {
  return object != nullptr && class_id != 0 && object->askClassId() == class_id;
}

}  // namespace

OM::Object* CreateSelectionListCallback(void* memory, OM::ClassIdentifier class_id, void* argument) {
  return OM::Object::CustomConstructObjectFunction<SelectionList>(memory, class_id, argument);
}

SelectionList* SelectionListFactory::Create(tag_t start, PART_part* part, bool flag) {
  return JAX_create_builder<SelectionList>(SelectionListClassId, start, part, flag);
}

SelectionList* SelectionListFactory::Empty(PART_part* part) {
  auto* list = static_cast<SelectionList*>(OM::ObjectFactory::CreateObject(SelectionListClassId, 1, nullptr));
  try {
    list->InitEmpty(part);
  } catch (...) {
    OM_delete_object(list);
    throw;
  }
  return list;
}

void SelectionList::InitCreate(tag_t start, PART_part* part, bool flag) {
  PART_part* owner = PART_ask_part_of_object_p(part);
  init_object(owner);
  SELECT_OBJECT_list* list = SELECT_OBJECT_listFactory::Create(owner, flag);
  SetSelectObjectList(list);
  if (start != NULL_TAG) {
    AddToList(list, start);
    if (IsExactly(TAG_ask_pointer_of_tag(start), SC_sectionClassId)) {
      SetParentHasObservers(true);
      return;
    }
  }
  // A list that holds no section gets one of its own, made to the part's tolerances.
  const tag_t part_tag = owner != nullptr ? owner->askTag() : OM::TaggedObject::ask_owning_part();
  const double distance = TOLER_ask_distance_tol();
  const tag_t section = SC_sectionFactory::object(part_tag, 0.95 * distance, distance, TOLER_ask_angular_tol());
  Automation::LogForUndo(TAG_ask_pointer_of_tag(section));
  OM_set_optional_int_attribute(section, kSelectionListSectionMark, 1);
  AddToList(list, section);
  SetParentHasObservers(true);
}

void SelectionList::InitEmpty(PART_part* part) {
  PART_part* owner = PART_ask_part_of_object_p(part);
  init_object(owner);
  SetSelectObjectList(SELECT_OBJECT_listFactory::Create(owner, false));
  SetParentHasObservers(true);
}

SELECT_OBJECT_list* SelectionList::GetSelectObjectList() const {
  return dynamic_cast<SELECT_OBJECT_list*>(m_selectObjectList);
}

void SelectionList::SetSelectObjectList(SELECT_OBJECT_list* list) {
  OM::SetReferencedObject(this, m_selectObjectListAttId, list);
}

char* SelectionList::ask_journal_class_name() { return SM_string_copy("QVOpen.GeometricUtilities.SelectionList"); }

void SelectionList::destroy() { cascade_destroy(); }

void SelectionList::cascade_destroy() {
  implement_destroy();
  JAX_BASE_BUILDER::cascade_destroy();
}

void SelectionList::implement_destroy() {
  SELECT_OBJECT_list* list = GetSelectObjectList();
  if (list == nullptr) return;
  // Sections and collectors that no one but this list refers to go with it, at the update.
  for (const tag_t tag : list->GetObjects()) {
    OM::Object* object = tag != NULL_TAG ? TAG_ask_pointer_of_tag(tag) : nullptr;
    if (!IsExactly(object, SC_sectionClassId) && !IsExactly(object, SC_collectorClassId)) continue;
    if (IsObjectReferencedByUIOnly(list, object)) UPDATE_log_object_to_delete(tag);
  }
  const tag_t list_tag = list->askTag();
  SetSelectObjectList(nullptr);
  UPDATE_delete_objects_immediately(1, &list_tag);
}

}  // namespace Kora::ModlUtilsJA
