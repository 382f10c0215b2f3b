// Attributes held in data management rather than in a part: a reference context (an object,
// usually of no part, that stands for an item in the database, answers the database values of
// its attributes and makes their proxies), and database entity proxies (objects of a part that
// stand for one attribute reference and carry its value as a user attribute).
#pragma once

#include <kora/attr.h>
#include <kora/jam.h>
#include <kora/om.h>
#include <kora/ustring.h>

namespace Kora::DataManagement::Core {

// The interface name contexts answer in GetInterfaceByName.
constexpr const char* DB_ATTRIBUTE_REFERENCE_CONTEXT_INTERFACE =
    "Kora::DataManagement::Core::IDBAttributeReferenceContext";

class DBEntityProxy;

class IDBAttributeReferenceContext {
 public:
  virtual ~IDBAttributeReferenceContext() = default;
  // The database value of the attribute of the title (any case) and index on the owner; false
  // when the database holds none.
  virtual bool AskDatabaseAttribute(const UString& title, int index, tag_t owner, Attr::Attr* value) const = 0;
  // Whether the database holds the title as an array (its index then names an element).
  virtual bool IsDatabaseArray(const UString&) const { return false; }
  // The proxy of the attribute of the title and index on the owner (null: no owner): the one made
  // before for the same title (any case), index, context and owner, else a new one carrying the
  // database value (the element of the index when the database holds the title as an array), in
  // the context's part or, for a context of no part, the work part. Null when the database holds
  // no such value.
  virtual DBEntityProxy* CreateDBEntityProxy(OM::Object* attribute_owner, const UString& title, int index) = 0;
};

// "Kora::DataManagement::Core::DBAttributeReferenceContext". Its values are the database's: they
// live outside undo and are never filed.
class DBAttributeReferenceContext : public OM::TaggedObject, public IDBAttributeReferenceContext {
 public:
  struct Values;
  DBAttributeReferenceContext(OM::ClassIdentifier class_id, void* argument);
  ~DBAttributeReferenceContext() override;
  void* GetInterfaceByName(const char* name) override;
  void* GetInterfaceByTypeInfo(const std::type_info& type) override;
  DBEntityProxy* CreateDBEntityProxy(OM::Object* attribute_owner, const UString& title, int index) override;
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
  // How journals name the proxy in its part: "<title>(<index>)". Proxies of one title and index
  // for other owners or contexts share it.
  UString GetJournalIdentifier() const;

  char* m_title = nullptr;
  int32_t m_index = 0;
  OM::Object* m_context = nullptr;
  tag_t m_attributeOwner = NULL_TAG;
  static OM::AttributeId m_titleAttId, m_indexAttId, m_contextAttId, m_attributeOwnerAttId;
};
extern OM::ClassIdentifier DBEntityProxyClassId;

}  // namespace Kora::DataManagement::Core
