// Data-management attribute reference contexts, database entity proxies and the automation class
// "QVOpen.PDM.DBEntityProxyCollection".
#include <kora/context.h>
#include <kora/dm_attribute_references.h>
#include <kora/error.h>
#include <kora/part.h>
#include <kora/str.h>

#include <map>
#include <string>

#include "jam_host_binding.h"

namespace Kora::DataManagement::Core {

struct DBAttributeReferenceContext::Values {
  std::map<std::string, Attr::Attr> by_title;                  // titles in upper case
  std::map<std::string, std::map<int, Attr::Attr>> arrays;     // the same, by element index
};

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

std::string Key(const UString& title) {
  std::string key = title.str();
  for (char& c : key) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return key;
}

}  // namespace

DBAttributeReferenceContext::DBAttributeReferenceContext(OM::ClassIdentifier class_id, void* argument)
    : OM::TaggedObject(class_id, argument), om_non_undoable_atts(new Values) {}

DBAttributeReferenceContext::~DBAttributeReferenceContext() {
  delete om_non_undoable_atts;
  om_non_undoable_atts = nullptr;
}

void* DBAttributeReferenceContext::GetInterfaceByName(const char* name) {
  if (name != nullptr && std::string(name) == DB_ATTRIBUTE_REFERENCE_CONTEXT_INTERFACE) {
    return static_cast<IDBAttributeReferenceContext*>(this);
  }
  return OM::TaggedObject::GetInterfaceByName(name);
}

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

void DBAttributeReferenceContext::SetDatabaseAttribute(const UString& title, const Attr::Attr& value) {
  om_non_undoable_atts->arrays.erase(Key(title));
  om_non_undoable_atts->by_title[Key(title)] = value;
}

void DBAttributeReferenceContext::SetDatabaseArrayElement(const UString& title, int index, const Attr::Attr& value) {
  om_non_undoable_atts->by_title.erase(Key(title));
  om_non_undoable_atts->arrays[Key(title)][index] = value;
}

bool DBAttributeReferenceContext::IsDatabaseArray(const UString& title) const {
  return om_non_undoable_atts->arrays.count(Key(title)) > 0;
}

DBAttributeReferenceContext* CreateDBAttributeReferenceContext() {
  auto* context = static_cast<DBAttributeReferenceContext*>(OM_create_object(DBAttributeReferenceContextClassId));
  OM_set_owning_part(context, NULL_TAG);
  return context;
}

}  // namespace Kora::DataManagement::Core

namespace Kora {

namespace {

using DataManagement::Core::DBEntityProxy;
using DataManagement::Core::DBEntityProxyClassId;
using DataManagement::Core::IDBAttributeReferenceContext;

int JaxCreateDbEntityProxy(PART_part* part, const char* title, int index, OM::Object* context, OM::Object* owner,
                           DBEntityProxy** proxy) {
  *proxy = nullptr;
  if (context == nullptr || title == nullptr) return 0;
  auto* references = static_cast<IDBAttributeReferenceContext*>(
      context->GetInterfaceByName(DataManagement::Core::DB_ATTRIBUTE_REFERENCE_CONTEXT_INTERFACE));
  if (references == nullptr) return 0;
  const tag_t owner_tag = owner != nullptr ? owner->askTag() : NULL_TAG;
  for (OM::Object* object : OM_ask_objects_of_class(DBEntityProxyClassId, false)) {
    auto* held = static_cast<DBEntityProxy*>(object);
    if (held->GetContext() == context && held->GetIndex() == index && held->GetAttributeOwner() == owner_tag &&
        held->GetTitle().equal_i(UString(title))) {
      *proxy = held;
      return 0;
    }
  }
  Attr::Attr value;
  if (!references->AskDatabaseAttribute(UString(title), index, owner_tag, &value)) return 0;
  auto* made = static_cast<DBEntityProxy*>(OM_create_object(DBEntityProxyClassId));
  const tag_t part_tag = part != nullptr ? part->askTag() : CONTEXT_ask_work_part();
  if (part_tag != NULL_TAG) OM_set_owning_part(made, part_tag);
  OM_set_text(made, DBEntityProxy::m_titleAttId, title);
  OM_set_int(made, DBEntityProxy::m_indexAttId, index);
  OM::SetReferencedObject(made, DBEntityProxy::m_contextAttId, context);
  OM::SetReferencedObject(made, DBEntityProxy::m_attributeOwnerAttId, owner_tag);
  Attr::Desc desc(UString(title), value.GetType());
  if (references->IsDatabaseArray(UString(title))) {
    // The proxy carries the element it stands for.
    desc.SetArray(true);
    desc.SetElementIndex(index);
  }
  Attr::SetUserAttribute(made->askTag(), desc, value);
  *proxy = made;
  return 0;
}

void Describe(JAM::host::HostClass&) {}
JAM::host::HostClass g_class{"QVOpen.PDM.DBEntityProxyCollection", "QVOpen.TaggedObjectCollection", Describe};

void ReplayCreate(JAM::Call& call);

int JournalledCreate(PART_part* part, const char* title, int index, OM::Object* context, OM::Object* owner,
                     DBEntityProxy** proxy) {
  return JAM::host::Journalled(
      g_class, __FILE__, __LINE__,
      [&](JAM_type_class_s* type) {
        JAM_start_call(type, "CreateDbEntityProxy", ReplayCreate);
        JAM_this_ptr(part);
        JAM_in_string(title, "title");
        JAM_in_int(&index, "index");
        JAM_in_object(JAM_lookup_or_create_class("QVOpen.TaggedObject"), context, "contextObject");
        JAM_in_object(JAM_lookup_or_create_class("QVOpen.TaggedObject"), owner, "attributeOwner");
        JAM_result_ptr(JAM_lookup_or_create_class("QVOpen.PDM.DBEntityProxy"), proxy, "proxy");
      },
      [&] { return JaxCreateDbEntityProxy(part, title, index, context, owner, proxy); });
}

void ReplayCreate(JAM::Call& call) {
  call.SetStatus(JournalledCreate(call.ThisPtr<PART_part>(), call.GetString(0), call.GetInt(1), call.GetObject(2),
                                  call.GetObject(3), call.ResultCell<DBEntityProxy*>(4)));
}

class Journalled : public DBEntityProxyCollection_Interface {
 public:
  unsigned int GetInterfaceCode() const override { return DB_ENTITY_PROXY_COLLECTION_INTERFACE_CODE; }
  int CreateDbEntityProxy(PART_part* part, const char* title, int index, OM::Object* context, OM::Object* owner,
                          DBEntityProxy** proxy) override {
    return JournalledCreate(part, title, index, context, owner, proxy);
  }
};
class Unjournalled : public DBEntityProxyCollection_Interface {
 public:
  unsigned int GetInterfaceCode() const override { return DB_ENTITY_PROXY_COLLECTION_INTERFACE_CODE; }
  int CreateDbEntityProxy(PART_part* part, const char* title, int index, OM::Object* context, OM::Object* owner,
                          DBEntityProxy** proxy) override {
    return JaxCreateDbEntityProxy(part, title, index, context, owner, proxy);
  }
};

Journalled g_journalled;
Unjournalled g_unjournalled;
const JAM::MemberReplay kMembers[] = {{0, "CreateDbEntityProxy", ReplayCreate}};
JAM::ClassInitializer g_class_initializer("QVOpen.PDM.DBEntityProxyCollection", &g_journalled, &g_unjournalled,
                                          kMembers, 1);
JAM::FileInitializer g_file_initializer(
    "QVOpen.PDM.DBEntityProxyCollection", [] { JAM::host::EnsureDescribed(g_class); },
    [] { JAM_destroy_class("QVOpen.PDM.DBEntityProxyCollection", "QVOpen.TaggedObjectCollection"); });

}  // namespace

}  // namespace Kora
