// Data-management attribute reference contexts and database entity proxies.
#include <kora/context.h>
#include <kora/dm_attribute_references.h>
#include <kora/error.h>
#include <kora/part.h>
#include <kora/str.h>

#include <map>
#include <string>

namespace Kora::DataManagement::Core {

// A title is held in at most one of the two maps, because each setter erases it from the other.
// Both maps use the result of Key as their key, so any new access has to go through Key as well or
// it will miss entries.
struct DBAttributeReferenceContext::Values {
  std::map<std::string, Attr::Attr> by_title;                  // titles in upper case
  std::map<std::string, std::map<int, Attr::Attr>> arrays;     // the same, by element index
};

// The zeros are constant initialisation, which the language completes before the registrants below
// run their constructors. An id written through these addresses during registration is therefore
// not overwritten afterwards.
OM::ClassIdentifier DBAttributeReferenceContextClassId = 0;
OM::ClassIdentifier DBEntityProxyClassId = 0;
OM::AttributeId DBAttributeReferenceContext::om_non_undoable_attsAttId;
OM::AttributeId DBEntityProxy::m_titleAttId, DBEntityProxy::m_indexAttId, DBEntityProxy::m_contextAttId,
    DBEntityProxy::m_attributeOwnerAttId;

namespace {

const char* const kContextClass = "Kora::DataManagement::Core::DBAttributeReferenceContext";

const OM::AttributeDescriptor kContextAttributes[] = {
    {&DBAttributeReferenceContextClassId, &DBAttributeReferenceContext::om_non_undoable_attsAttId,
     "om_non_undoable_atts", nullptr, nullptr, 1, OM_ATT_NON_UNDOABLE, OM_ELEMENTS_ONE, OM_ATT_FLAG_TRANSIENT, 0,
     OM::AccessMember<&DBAttributeReferenceContext::om_non_undoable_atts>},
};
// The rows are numbered 1 to 4, and the registration of the proxy class passes the same 4 next to
// this table. A new attribute needs a row here, its own number and a higher count there.
const OM::AttributeDescriptor kProxyAttributes[] = {
    {&DBEntityProxyClassId, &DBEntityProxy::m_titleAttId, "m_title", nullptr, nullptr, 1, OM_ATT_TEXT, OM_ELEMENTS_ONE,
     0, 0, OM::AccessMember<&DBEntityProxy::m_title>},
    {&DBEntityProxyClassId, &DBEntityProxy::m_indexAttId, "m_index", nullptr, nullptr, 2, OM_ATT_INT, OM_ELEMENTS_ONE,
     0, 0, OM::AccessMember<&DBEntityProxy::m_index>},
    {&DBEntityProxyClassId, &DBEntityProxy::m_contextAttId, "m_context", nullptr, &kContextClass, 3, OM_ATT_REFERENCE,
     OM_ELEMENTS_ONE, 0, 0, OM::AccessMember<&DBEntityProxy::m_context>},
    {&DBEntityProxyClassId, &DBEntityProxy::m_attributeOwnerAttId, "m_attributeOwner", nullptr, nullptr, 4, OM_ATT_TAG,
     OM_ELEMENTS_ONE, 0, 0, OM::AccessMember<&DBEntityProxy::m_attributeOwner>},
};

// A context stands for a database item in this session only.
OM::ClassRegistrant g_context(
    OM::SchemaClassRegistration("Kora::DataManagement", kContextClass, &DBAttributeReferenceContextClassId,
                                "Kora::OM::TaggedObject", OM_CLASS_FLAG_TRANSIENT, 1, kContextAttributes,
                                OM::Object::CustomConstructObjectFunction<DBAttributeReferenceContext>,
                                OM::Object::SizeOfObjectFunction<DBAttributeReferenceContext>));
OM::ClassRegistrant g_proxy(OM::SchemaClassRegistration(
    "Kora::DataManagement", "Kora::DataManagement::Core::DBEntityProxy", &DBEntityProxyClassId,
    "Kora::OM::TaggedObject", 0, 4, kProxyAttributes, OM::Object::CustomConstructObjectFunction<DBEntityProxy>,
    OM::Object::SizeOfObjectFunction<DBEntityProxy>));

// Folds a title so that "Mass" and "MASS" reach the same entry. The cast to unsigned char matters
// because toupper is undefined for negative values, which bytes of non-ASCII UTF-8 text can be
// where char is signed.
std::string Key(const UString& title) {
  std::string key = title.str();
  for (char& c : key) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return key;
}

}  // namespace

// The context owns its Values: they are allocated here and deleted in the destructor.
DBAttributeReferenceContext::DBAttributeReferenceContext(OM::ClassIdentifier class_id, void* argument)
    : OM::TaggedObject(class_id, argument), om_non_undoable_atts(new Values) {}

DBAttributeReferenceContext::~DBAttributeReferenceContext() {
  delete om_non_undoable_atts;
  om_non_undoable_atts = nullptr;
}

// The cast to the interface comes before the conversion to void*, since the interface may lie at
// another address than the object itself. A caller can then turn the pointer straight back into
// the interface. A null or unknown name is left to the base class.
void* DBAttributeReferenceContext::GetInterfaceByName(const char* name) {
  if (name != nullptr && std::string(name) == DB_ATTRIBUTE_REFERENCE_CONTEXT_INTERFACE) {
    return static_cast<IDBAttributeReferenceContext*>(this);
  }
  return OM::TaggedObject::GetInterfaceByName(name);
}

void* DBAttributeReferenceContext::GetInterfaceByTypeInfo(const std::type_info& type) {
  if (type == typeid(IDBAttributeReferenceContext)) return static_cast<IDBAttributeReferenceContext*>(this);
  return OM::TaggedObject::GetInterfaceByTypeInfo(type);
}

// Gives one proxy for each combination of context, index, owner and title, the title compared
// without regard to case. An existing match is returned as it is; otherwise a proxy is made, but
// only if the context holds a value for that title and index. Asking for "mass" after "Mass" with
// the same index and owner thus gives the same object.
DBEntityProxy* DBAttributeReferenceContext::CreateDBEntityProxy(OM::Object* owner, const UString& title, int index) {
  const tag_t owner_tag = owner != nullptr ? owner->askTag() : NULL_TAG;
  for (OM::Object* object : OM_ask_objects_of_class(DBEntityProxyClassId, false)) {
    auto* held = static_cast<DBEntityProxy*>(object);
    if (held->GetContext() == this && held->GetIndex() == index && held->GetAttributeOwner() == owner_tag &&
        held->GetTitle().equal_i(title)) {
      return held;
    }
  }
  Attr::Attr value;
  // The value is looked up before the object is created, so an unknown title or a missing array
  // element returns null and leaves no half-filled proxy behind.
  if (!AskDatabaseAttribute(title, index, owner_tag, &value)) return nullptr;
  auto* made = static_cast<DBEntityProxy*>(OM_create_object(DBEntityProxyClassId));
  // A context made by CreateDBAttributeReferenceContext has no owning part, so its proxies go to
  // the work part. With no work part either, the owning part is not set at all.
  const tag_t part = OM_ask_owning_part(this) != NULL_TAG ? OM_ask_owning_part(this) : CONTEXT_ask_work_part();
  if (part != NULL_TAG) OM_set_owning_part(made, part);
  OM_set_text(made, DBEntityProxy::m_titleAttId, title.utf8_str());
  OM_set_int(made, DBEntityProxy::m_indexAttId, index);
  OM::SetReferencedObject(made, DBEntityProxy::m_contextAttId, this);
  OM::SetReferencedObject(made, DBEntityProxy::m_attributeOwnerAttId, owner_tag);
  Attr::Desc desc(title, value.GetType());
  if (IsDatabaseArray(title)) {
    // The proxy carries the element it stands for.
    desc.SetArray(true);
    desc.SetElementIndex(index);
  }
  // The value is put on the proxy itself as a user attribute, which needs the tag of the finished
  // object. For an array title the descriptor already carries the element index at this point.
  Attr::SetUserAttribute(made->askTag(), desc, value);
  return made;
}

// Joins the title as stored and the index: title "Mass" with index 2 gives "Mass(2)".
UString DBEntityProxy::GetJournalIdentifier() const {
  return UString((GetTitle().str() + "(" + std::to_string(m_index) + ")").c_str());
}

// Arrays are searched first. For an array title the index must exist, and the index is set on the
// value handed out. For a plain title the index plays no part, and the owner tag is not used in
// either case. On false, the caller's value is left untouched.
bool DBAttributeReferenceContext::AskDatabaseAttribute(const UString& title, int index, tag_t,
                                                       Attr::Attr* value) const {
  if (auto array = om_non_undoable_atts->arrays.find(Key(title)); array != om_non_undoable_atts->arrays.end()) {
    auto element = array->second.find(index);
    if (element == array->second.end()) return false;
    *value = element->second;
    value->SetElementIndex(index);
    return true;
  }
  auto it = om_non_undoable_atts->by_title.find(Key(title));
  if (it == om_non_undoable_atts->by_title.end()) return false;
  *value = it->second;
  return true;
}

// Turns the title into a plain one: all array elements held under it are dropped first, otherwise
// AskDatabaseAttribute would keep finding the array.
void DBAttributeReferenceContext::SetDatabaseAttribute(const UString& title, const Attr::Attr& value) {
  om_non_undoable_atts->arrays.erase(Key(title));
  om_non_undoable_atts->by_title[Key(title)] = value;
}

// The first element set under a title creates its array and drops a plain value of that title.
// Setting the same index again replaces the element. Indices may have gaps, as they are map keys
// and not positions.
void DBAttributeReferenceContext::SetDatabaseArrayElement(const UString& title, int index, const Attr::Attr& value) {
  om_non_undoable_atts->by_title.erase(Key(title));
  om_non_undoable_atts->arrays[Key(title)][index] = value;
}

bool DBAttributeReferenceContext::IsDatabaseArray(const UString& title) const {
  return om_non_undoable_atts->arrays.count(Key(title)) > 0;
}

// The owning part is cleared explicitly, so the context belongs to no part.
DBAttributeReferenceContext* CreateDBAttributeReferenceContext() {
  auto* context = static_cast<DBAttributeReferenceContext*>(OM_create_object(DBAttributeReferenceContextClassId));
  OM_set_owning_part(context, NULL_TAG);
  return context;
}

}  // namespace Kora::DataManagement::Core
