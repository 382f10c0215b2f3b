// The data of the properties dialog and its attribute page, and the resolution of a selected
// data-management attribute reference into its database entity proxy.
#include <ja_frame.h>
#include <ja_pdm_dbentity_proxy_collection.h>
#include <kora/context.h>
#include <kora/dm_attribute_references.h>
#include <kora/om.h>
#include <kora/part.h>
#include <kora/sm.h>
#include <vuvorov_properties_dialog_data.h>

namespace Kora::Vuvorov {

// ---- Properties dialog data ---------------------------------------------------------------------

void PropertiesDialogData::ClearObjects() {
  // The array is forgotten, not freed, so its release has to happen elsewhere. Count and pointer
  // are reset together because Resolves() tests both before GetSelectedObject reads element 0.
  m_numObjects = 0;
  m_objects = nullptr;
}

PropertiesDialogData::~PropertiesDialogData() {
  m_numObjects = 0;
  m_objects = nullptr;
}

// Allocation and release form a pair on the SM allocator: memory obtained here must go back
// through SM_free, not the global delete.
void* PropertiesDialogData::operator new(size_t bytes) { return SM_alloc(bytes); }
void PropertiesDialogData::operator delete(void* memory) { SM_free(memory); }

// ---- Attribute properties dialog data -------------------------------------------------------------

AttributePropertiesDialogData::AttributePropertiesDialogData(const AttributePropertiesDialogData& other) = default;

// The copy is written out member by member, while the copy constructor is defaulted. A new field
// is picked up by the constructor by itself but must be added here by hand, or assignment silently
// keeps the old value.
AttributePropertiesDialogData& AttributePropertiesDialogData::operator=(const AttributePropertiesDialogData& other) {
  if (this == &other) return *this;
  PropertiesDialogData::operator=(other);
  m_objectSelectionVisibility = other.m_objectSelectionVisibility;
  m_createNewAttributes = other.m_createNewAttributes;
  m_typeRestricted = other.m_typeRestricted;
  m_allowedTypes = other.m_allowedTypes;
  m_measureRestricted = other.m_measureRestricted;
  m_allowedMeasure = other.m_allowedMeasure;
  m_linkToExpression = other.m_linkToExpression;
  m_initialTitle = other.m_initialTitle;
  m_mode = other.m_mode;
  m_selectedDesc = other.m_selectedDesc;
  m_selectedAttr = other.m_selectedAttr;
  m_selectedObject = other.m_selectedObject;
  m_arrayVisibility = other.m_arrayVisibility;
  return *this;
}

AttributePropertiesDialogData::~AttributePropertiesDialogData() { m_selectedObject = NULL_TAG; }

// The flag is set apart from the set, so an empty set still counts as a restriction rather than as
// none.
void AttributePropertiesDialogData::RestrictTypes(const std::set<Attr::Type>& types) {
  m_allowedTypes = types;
  m_typeRestricted = true;
}

void AttributePropertiesDialogData::RestrictMeasure(const Part::Unit::MeasureRef& measure) {
  m_allowedMeasure = measure;
  m_measureRestricted = true;
}

// Resolution needs a selection and exactly one object to serve as its context; with none or
// several, the getters answer the stored values.
bool AttributePropertiesDialogData::Resolves() const {
  return m_selectedObject != NULL_TAG && GetNumObjects() == 1 && GetObjects() != nullptr;
}

// Asking with resolve set may create a proxy, although the method is const. The result is not
// stored, so each such call goes through the resolution again.
tag_t AttributePropertiesDialogData::GetSelectedObject(bool resolve) const {
  if (!resolve || !Resolves()) return m_selectedObject;
  return ResolveSelectedObject(GetObjects()[0], m_selectedObject, m_selectedDesc.GetTitle(),
                               m_selectedAttr.GetElementIndex());
}

Attr::Attr AttributePropertiesDialogData::GetSelectedAttr(bool resolve) const {
  if (!resolve || !Resolves()) return m_selectedAttr;
  // An unchanged tag means nothing was resolved, so the stored attribute still fits. Otherwise the
  // value is read again from the proxy, through a copy of the description that carries the element
  // index for arrays. A failed read falls back to the stored attribute.
  const tag_t resolved = GetSelectedObject(true);
  if (resolved == m_selectedObject) return m_selectedAttr;
  Attr::Desc desc = m_selectedDesc;
  if (desc.IsArray()) desc.SetElementIndex(m_selectedAttr.GetElementIndex());
  Attr::Attr value;
  if (Attr::GetUserAttribute(resolved, desc, &value)) return value;
  return m_selectedAttr;
}

// Each early exit and a failed creation answer the selected tag itself, which is how
// GetSelectedAttr recognises that no proxy took its place.
tag_t AttributePropertiesDialogData::ResolveSelectedObject(tag_t context, tag_t selected, const UString& title,
                                                           int index) {
  OM::Object* selected_object = selected != NULL_TAG ? TAG_ask_pointer_of_tag(selected) : nullptr;
  if (selected_object == nullptr || context == NULL_TAG) return selected;
  // An object that already belongs to a part needs no proxy; only one without an owning part goes
  // further.
  if (OM_ask_owning_part(selected_object) != NULL_TAG) return selected;
  auto* context_object = dynamic_cast<OM::TaggedObject*>(TAG_ask_pointer_of_tag(context));
  if (context_object == nullptr ||
      context_object->GetInterfaceByName(DataManagement::Core::DB_ATTRIBUTE_REFERENCE_CONTEXT_INTERFACE) == nullptr) {
    return selected;
  }
  // The proxy belongs in the context's part, or the work part for a context of none.
  tag_t part = OM_ask_owning_part(context_object);
  if (part == NULL_TAG) part = CONTEXT_ask_work_part();
  auto* collection = Automation::JournalledInterface<JAM::PDM_DBEntityProxyCollection_Interface>(
      JAM::kPdmDBEntityProxyCollectionClass);
  tag_t proxy = NULL_TAG;
  const int status = collection->CreateDbEntityProxy(part, title.utf8_str(), index, context, selected, &proxy);
  // Both a zero status and a real tag are required before the proxy replaces the selection.
  return status == 0 && proxy != NULL_TAG ? proxy : selected;
}

}  // namespace Kora::Vuvorov
