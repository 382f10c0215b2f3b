// Attributes held in data management rather than in a part: a reference context (an object with
// no part that stands for an item in the database and answers the database values of its
// attributes), database entity proxies (objects of a part that stand for one attribute reference
// and carry its value as a user attribute), and the automation class
// "QVOpen.PDM.DBEntityProxyCollection" whose CreateDbEntityProxy finds or makes the proxy.
#pragma once

#include <kora/attr.h>
#include <kora/jam.h>
#include <kora/om.h>
#include <kora/ustring.h>

namespace Kora {
class PART_part;
}

namespace Kora::DataManagement::Core {

// The interface name contexts answer in GetInterfaceByName.
constexpr const char* DB_ATTRIBUTE_REFERENCE_CONTEXT_INTERFACE =
    "Kora::DataManagement::Core::IDBAttributeReferenceContext";

class IDBAttributeReferenceContext {
 public:
  virtual ~IDBAttributeReferenceContext() = default;
  // The database value of the attribute of the title (any case) and index on the owner; false
  // when the database holds none.
  virtual bool AskDatabaseAttribute(const UString& title, int index, tag_t owner, Attr::Attr* value) const = 0;
  // Whether the database holds the title as an array (its index then names an element).
  virtual bool IsDatabaseArray(const UString&) const { return false; }
};

// "Kora::DataManagement::Core::DBAttributeReferenceContext". Its values are the database's: they
// live outside undo and are never filed.
class DBAttributeReferenceContext : public OM::TaggedObject, public IDBAttributeReferenceContext {
 public:
  struct Values;
  DBAttributeReferenceContext(OM::ClassIdentifier class_id, void* argument);
  ~DBAttributeReferenceContext() override;
  void* GetInterfaceByName(const char* name) override;
  bool AskDatabaseAttribute(const UString& title, int index, tag_t owner, Attr::Attr* value) const override;
  bool IsDatabaseArray(const UString& title) const override;
  // Sets the database value of the title for every owner and index.
  void SetDatabaseAttribute(const UString& title, const Attr::Attr& value);
  // Makes the title an array of the database and sets its element of the index, for every owner.
  void SetDatabaseArrayElement(const UString& title, int index, const Attr::Attr& value);

  Values* om_non_undoable_atts = nullptr;
  static OM::AttributeId om_non_undoable_attsAttId;
};
extern OM::ClassIdentifier DBAttributeReferenceContextClassId;

// A context with no part.
DBAttributeReferenceContext* CreateDBAttributeReferenceContext();

// "Kora::DataManagement::Core::DBEntityProxy".
class DBEntityProxy : public OM::TaggedObject {
 public:
  DBEntityProxy(OM::ClassIdentifier class_id, void* argument) : OM::TaggedObject(class_id, argument) {}
  UString GetTitle() const { return UString(m_title); }
  int GetIndex() const { return m_index; }
  OM::Object* GetContext() const { return m_context; }
  tag_t GetAttributeOwner() const { return m_attributeOwner; }

  char* m_title = nullptr;
  int32_t m_index = 0;
  OM::Object* m_context = nullptr;
  tag_t m_attributeOwner = NULL_TAG;
  static OM::AttributeId m_titleAttId, m_indexAttId, m_contextAttId, m_attributeOwnerAttId;
};
extern OM::ClassIdentifier DBEntityProxyClassId;

}  // namespace Kora::DataManagement::Core

namespace Kora {

// The interface of "QVOpen.PDM.DBEntityProxyCollection".
class DBEntityProxyCollection_Interface : public JAM::IJAInterface {
 public:
  // The proxy of the attribute reference in the part (null: the work part): the one made before
  // for the same title, index, context and owner, else a new one carrying the database value (the
  // element of the index of an array attribute when the database holds the title as an array).
  // Null when the context offers no database attributes or the database holds no such value.
  virtual int CreateDbEntityProxy(PART_part* part, const char* title, int index, OM::Object* context,
                                  OM::Object* attribute_owner, DataManagement::Core::DBEntityProxy** proxy) = 0;
};
constexpr unsigned int DB_ENTITY_PROXY_COLLECTION_INTERFACE_CODE = 0x0DBE9C01;

}  // namespace Kora
