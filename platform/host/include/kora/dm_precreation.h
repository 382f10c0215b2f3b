// Data-management objects made before they exist in data management: database objects (an item
// identifier and its revision, reservable by another user), logical objects (one object to be
// created, with the error codes its validation gave and its state), copy logical objects (a new
// revision or a new copy of an attribute group), the creator class of attribute-group copies, and
// the product content builder that assigns, validates and commits its logical objects.
//
// Revisions run "A" to "Z", then "AA", "AB" ...
#pragma once

#include <kora/om.h>
#include <kora/ustring.h>

#include <memory>
#include <set>
#include <vector>

constexpr int PCB_ERR_NOT_MANAGED = 896101;    // the source of a copy is not under data management
constexpr int PCB_ERR_RESERVED = 896102;       // the source of a copy is reserved by another user
constexpr int PCB_ERR_SOURCE_GONE = 896103;    // the source of a copy no longer exists
constexpr int PCB_ERR_NO_ITEM_ID = 896104;     // a new item without an identifier
constexpr int PCB_ERR_ID_IN_USE = 896105;      // a new item identifier that is in use
constexpr int PCB_ERR_COMMIT_FAILED = 896106;  // some logical objects could not be created
constexpr int PCB_ERR_COMMITTED = 896107;      // the product content was committed already
constexpr int PCB_ERR_NO_CREATOR = 896108;     // a copy logical object without its creator

namespace Kora::Attr {
class AttributeGroup;
}

namespace Kora::DataManagement::Core {

// "Kora::DataManagement::Core::DatabaseObject": an item revision in data management.
class DatabaseObject : public OM::TaggedObject {
 public:
  DatabaseObject(OM::ClassIdentifier class_id, void* argument) : OM::TaggedObject(class_id, argument) {}
  UString GetIdentifier() const { return UString(m_identifier); }
  UString GetRevision() const { return UString(m_revision); }
  void SetRevision(const UString& revision);
  // Reserved (checked out) by another user: it can be neither revised nor copied.
  bool IsReservedByOther() const { return m_reservedByOther; }
  void SetReservedByOther(bool reserved);

  char* m_identifier = nullptr;
  char* m_revision = nullptr;
  bool m_reservedByOther = false;
  static OM::AttributeId m_identifierAttId, m_revisionAttId, m_reservedByOtherAttId;
};
extern OM::ClassIdentifier DatabaseObjectClassId;

// A database object of the part; an identifier in use raises PCB_ERR_ID_IN_USE, an empty one
// PCB_ERR_NO_ITEM_ID.
DatabaseObject* CreateDatabaseObject(tag_t part, const UString& identifier, const UString& revision);
// The live database object of that identifier; null when none.
DatabaseObject* FindDatabaseObject(const UString& identifier);
// The revision after the given one ("A" -> "B", "Z" -> "AA", "" -> "A").
UString NextRevision(const UString& revision);

}  // namespace Kora::DataManagement::Core

namespace Kora::DataManagement::PreCreation {

// State bits of a logical object.
constexpr int LOGICAL_OBJECT_STATE_VALIDATED = 1;
constexpr int LOGICAL_OBJECT_STATE_CREATED = 128;  // made in data management

// "Kora::DataManagement::PreCreation::LogicalObject": a new item to create under an identifier.
class LogicalObject : public OM::TaggedObject {
 public:
  LogicalObject(OM::ClassIdentifier class_id, void* argument) : OM::TaggedObject(class_id, argument) {}
  // Failed its last validation or its commit.
  bool HasFailed() const { return m_errorCodes.Length() > 0; }
  // The codes of the failure, each once, in the order found.
  std::vector<int> GetErrorCodes() const;
  void AddErrorCode(int code);
  int GetState() const { return m_state; }
  // True when every bit of `state` is set.
  bool IsInState(int state) const { return (m_state & state) == state; }
  void SetState(int state);
  // Writes back the state before validation: no error codes, not validated.
  void ResetValidationState();
  UString GetItemIdentifier() const { return UString(m_itemIdentifier); }
  void SetItemIdentifier(const UString& identifier);
  // The database object the commit made (null before).
  Core::DatabaseObject* GetCreatedObject() const;

  // What the kind of logical object checks and makes; the base makes a new item.
  virtual UString GetDefinition() const { return UString("Item"); }
  virtual void Assign() {}
  virtual void Validate(const std::vector<LogicalObject*>& others);
  virtual void CommitObject();

  OM::IntVla m_errorCodes;
  int32_t m_state = 0;
  char* m_itemIdentifier = nullptr;
  OM::Object* m_createdObject = nullptr;
  static OM::AttributeId m_errorCodesAttId, m_stateAttId, m_itemIdentifierAttId, m_createdObjectAttId;

 protected:
  void SetCreatedObject(OM::Object* object);
};
extern OM::ClassIdentifier LogicalObjectClassId;

// "Kora::DataManagement::PreCreation::PartCreationObject": a new part to create in data management.
// Before the part exists, its attributes are put on this object (it has no part of its own).
class PartCreationObject : public LogicalObject {
 public:
  PartCreationObject(OM::ClassIdentifier class_id, void* argument) : LogicalObject(class_id, argument) {}
  UString GetDefinition() const override { return UString("Part"); }
};
extern OM::ClassIdentifier PartCreationObjectClassId;
// A part creation object of the item identifier, in no part.
PartCreationObject* CreatePartCreationObject(const UString& item_identifier);
bool IsPartCreationObject(tag_t tag);

// "Kora::DataManagement::PreCreation::AttributeGroupCreatorForCopyOp": made by class name for each
// copy of an attribute group; it names the group a copy makes.
class AttributeGroupCreatorForCopyOp : public OM::TaggedObject {
 public:
  AttributeGroupCreatorForCopyOp(OM::ClassIdentifier class_id, void* argument) : OM::TaggedObject(class_id, argument) {}
  UString NameOfCopy(const UString& source_name) const { return source_name; }
};
extern OM::ClassIdentifier AttributeGroupCreatorForCopyOpClassId;

// Behaviour keys of a copy.
constexpr int COPY_LOGICAL_OBJECT_NEW_REVISION = 1;
constexpr int COPY_LOGICAL_OBJECT_NEW_GROUP = 2;

// "Kora::DataManagement::PreCreation::CopyLogicalObject": a new revision of an attribute group
// (key 1) or a new attribute group copied from it (key 2).
class ICopyLogicalObject : public LogicalObject {
 public:
  ICopyLogicalObject(OM::ClassIdentifier class_id, void* argument) : LogicalObject(class_id, argument) {}
  Attr::AttributeGroup* GetSourceGroup() const;
  Core::DatabaseObject* GetSourceObject() const;
  int GetKey() const { return m_key; }
  UString GetCopyName() const { return UString(m_copyName); }
  // The revision a new revision gets (set by Assign).
  UString GetNewRevision() const { return UString(m_newRevision); }
  // The group the commit revised or made (null before).
  Attr::AttributeGroup* GetResultGroup() const;

  UString GetDefinition() const override { return UString("AttributeGroup"); }
  void Assign() override;
  void Validate(const std::vector<LogicalObject*>& others) override;
  void CommitObject() override;

  OM::Object* m_sourceGroup = nullptr;
  OM::Object* m_sourceObject = nullptr;
  int32_t m_key = 0;
  char* m_copyName = nullptr;
  char* m_newRevision = nullptr;
  OM::Object* m_resultGroup = nullptr;
  static OM::AttributeId m_sourceGroupAttId, m_sourceObjectAttId, m_keyAttId, m_copyNameAttId, m_newRevisionAttId,
      m_resultGroupAttId;
};
extern OM::ClassIdentifier CopyLogicalObjectClassId;

// Logical objects handed out in shared pointers that do not delete them (their builder owns them).
using LogicalObjectPtr = std::shared_ptr<LogicalObject>;
using LogicalObjectSet = std::set<LogicalObjectPtr>;

}  // namespace Kora::DataManagement::PreCreation

namespace Kora::Assy {

// "Kora::Assy::ProductContentBuilder": the logical objects to create together (it owns them).
class ProductContentBuilder : public OM::TaggedObject {
 public:
  using LogicalObject = DataManagement::PreCreation::LogicalObject;
  using LogicalObjectSet = DataManagement::PreCreation::LogicalObjectSet;

  ProductContentBuilder(OM::ClassIdentifier class_id, void* argument) : OM::TaggedObject(class_id, argument) {}
  // Takes the logical object (the builder deletes it).
  void AddLogicalObject(LogicalObject* object);
  // Deletes the logical object; false when it is not the builder's.
  bool RemoveLogicalObject(LogicalObject* object);
  std::vector<LogicalObject*> GetLogicalObjects() const;
  // The kinds of the logical objects ("Item", "AttributeGroup").
  std::set<UString> GetDefinitions() const;
  // Gives each logical object not yet made what it is to be (identifiers, revisions); answers them.
  std::shared_ptr<LogicalObjectSet> AssignLogicalObjects();
  // Checks each logical object not yet made afresh; answers those that failed.
  std::shared_ptr<LogicalObjectSet> ValidateLogicalObjects();
  // Validates, then makes every logical object that passed. PCB_ERR_COMMITTED for a second
  // commit; PCB_ERR_COMMIT_FAILED after the others are made when any failed.
  void Commit();
  bool IsCommitted() const { return m_committed; }
  std::shared_ptr<LogicalObjectSet> GetFailedLogicalObjects() const;
  // How many commits ran (tests read it).
  int GetCommitCount() const { return m_commitCount; }

  OM::PointerVla m_logicalObjects;
  bool m_committed = false;
  int32_t m_commitCount = 0;
  static OM::AttributeId m_logicalObjectsAttId, m_committedAttId, m_commitCountAttId;
};
extern OM::ClassIdentifier ProductContentBuilderClassId;

struct ProductContentBuilderFactory {
  // A new empty builder of the part (NULL_TAG: the work part).
  static ProductContentBuilder* Create(tag_t part);
};

namespace PreCreation {
struct LogicalObjectBuilder {
  // A copy logical object of the group in the builder. A null creator raises PCB_ERR_NO_CREATOR;
  // a key other than 1 or 2 OM_ERR_BAD_ARGUMENT. The creator is used here and not kept.
  static DataManagement::PreCreation::ICopyLogicalObject* CreateCopyAttributeGroup(
      ProductContentBuilder* builder, OM::TaggedObject* group, DataManagement::Core::DatabaseObject* object,
      const std::shared_ptr<DataManagement::PreCreation::AttributeGroupCreatorForCopyOp>& creator, int key);
  // A logical object of a new item with the identifier, in the builder.
  static DataManagement::PreCreation::LogicalObject* CreateItem(ProductContentBuilder* builder,
                                                                const UString& identifier);
};
}  // namespace PreCreation

}  // namespace Kora::Assy
