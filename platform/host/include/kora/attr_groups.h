// Attribute groups: named groups of attributes of an owner (one owner object per part holds the
// part's groups), each under data management through its database object (or not managed).
#pragma once

#include <kora/dm_precreation.h>
#include <kora/om.h>
#include <kora/ustring.h>

#include <vector>

namespace Kora::Attr {

class IAttributeGroup;

class IAttributeGroupOwner : public OM::IBaseOMInterface {
 public:
  virtual std::vector<IAttributeGroup*> GetAttributeGroups() const = 0;
};

class IAttributeGroup : public OM::IBaseOMInterface {
 public:
  virtual UString GetName() const = 0;
  virtual IAttributeGroupOwner* GetOwner() const = 0;
  // Null when the group is not under data management.
  virtual DataManagement::Core::DatabaseObject* GetDatabaseObject() const = 0;
};

// "Kora::Attr::AttributeGroup".
class AttributeGroup : public OM::TaggedObject, public IAttributeGroup {
 public:
  AttributeGroup(OM::ClassIdentifier class_id, void* argument) : OM::TaggedObject(class_id, argument) {}
  OM::Object* GetBaseOMObject() override { return this; }
  const OM::Object* GetBaseOMObject() const override { return this; }
  UString GetName() const override { return UString(m_name); }
  IAttributeGroupOwner* GetOwner() const override;
  DataManagement::Core::DatabaseObject* GetDatabaseObject() const override;
  void SetDatabaseObject(DataManagement::Core::DatabaseObject* object);

  char* m_name = nullptr;
  OM::Object* m_owner = nullptr;
  OM::Object* m_databaseObject = nullptr;
  static OM::AttributeId m_nameAttId, m_ownerAttId, m_databaseObjectAttId;
};
extern OM::ClassIdentifier AttributeGroupClassId;

// "Kora::Attr::AttributeGroupOwner": the groups of a part, in the order made.
class AttributeGroupOwner : public OM::TaggedObject, public IAttributeGroupOwner {
 public:
  AttributeGroupOwner(OM::ClassIdentifier class_id, void* argument) : OM::TaggedObject(class_id, argument) {}
  OM::Object* GetBaseOMObject() override { return this; }
  const OM::Object* GetBaseOMObject() const override { return this; }
  std::vector<IAttributeGroup*> GetAttributeGroups() const override;
  // A deleted group leaves the owner.
  void on_reference_deleted(OM::Object*, const OM::AttributeId&, OM_deleted_ref_action_t* action) override {
    *action = OM_deleted_ref_remove_element;
  }

  OM::PointerVla m_groups;
  static OM::AttributeId m_groupsAttId;
};
extern OM::ClassIdentifier AttributeGroupOwnerClassId;

// The part's owner of attribute groups, made on first ask (a loaded part, else PART_ERR_NOT_A_PART).
AttributeGroupOwner* AskAttributeGroupOwner(tag_t part);
// A new group of the owner (an empty name raises ATTR_ERR_BAD_TITLE); `object` may be null.
AttributeGroup* CreateAttributeGroup(AttributeGroupOwner* owner, const UString& name,
                                     DataManagement::Core::DatabaseObject* object);

}  // namespace Kora::Attr
