// Database objects, logical objects, copy logical objects of attribute groups and the product
// content builder: classes, validation, commit and the message table of their codes.
#include <kora/attr.h>
#include <kora/attr_groups.h>
#include <kora/dm_precreation.h>
#include <kora/error.h>
#include <kora/part.h>

#include <algorithm>
#include <string>

namespace Kora::DataManagement::Core {

OM::ClassIdentifier DatabaseObjectClassId = 0;
OM::AttributeId DatabaseObject::m_identifierAttId, DatabaseObject::m_revisionAttId,
    DatabaseObject::m_reservedByOtherAttId;

}  // namespace Kora::DataManagement::Core

namespace Kora::DataManagement::PreCreation {

OM::ClassIdentifier LogicalObjectClassId = 0;
OM::ClassIdentifier CopyLogicalObjectClassId = 0;
OM::ClassIdentifier PartCreationObjectClassId = 0;
OM::ClassIdentifier AttributeGroupCreatorForCopyOpClassId = 0;
OM::AttributeId LogicalObject::m_errorCodesAttId, LogicalObject::m_stateAttId, LogicalObject::m_itemIdentifierAttId,
    LogicalObject::m_createdObjectAttId;
OM::AttributeId ICopyLogicalObject::m_sourceGroupAttId, ICopyLogicalObject::m_sourceObjectAttId,
    ICopyLogicalObject::m_keyAttId, ICopyLogicalObject::m_copyNameAttId, ICopyLogicalObject::m_newRevisionAttId,
    ICopyLogicalObject::m_resultGroupAttId;

}  // namespace Kora::DataManagement::PreCreation

namespace Kora::Assy {
OM::ClassIdentifier ProductContentBuilderClassId = 0;
OM::AttributeId ProductContentBuilder::m_logicalObjectsAttId, ProductContentBuilder::m_committedAttId,
    ProductContentBuilder::m_commitCountAttId;
}  // namespace Kora::Assy

namespace {

using namespace Kora;
using Assy::ProductContentBuilder;
using Assy::ProductContentBuilderClassId;
using DataManagement::Core::DatabaseObject;
using DataManagement::Core::DatabaseObjectClassId;
using DataManagement::PreCreation::AttributeGroupCreatorForCopyOp;
using DataManagement::PreCreation::AttributeGroupCreatorForCopyOpClassId;
using DataManagement::PreCreation::CopyLogicalObjectClassId;
using DataManagement::PreCreation::ICopyLogicalObject;
using DataManagement::PreCreation::LogicalObject;
using DataManagement::PreCreation::LogicalObjectClassId;

const char* const kDatabaseObjectClass = "Kora::DataManagement::Core::DatabaseObject";
const char* const kGroupClass = "Kora::Attr::AttributeGroup";
const char* const kLogicalObjectClass = "Kora::DataManagement::PreCreation::LogicalObject";

#define ATT(cls_id, cls, n, name, kind, count, flags, element) \
  { &cls_id, &cls::name##AttId, #name, nullptr, element, n, kind, count, flags, 0, OM::AccessMember<&cls::name> }

const OM::AttributeDescriptor kDatabaseObjectAttributes[] = {
    ATT(DatabaseObjectClassId, DatabaseObject, 1, m_identifier, OM_ATT_TEXT, OM_ELEMENTS_ONE, 0, nullptr),
    ATT(DatabaseObjectClassId, DatabaseObject, 2, m_revision, OM_ATT_TEXT, OM_ELEMENTS_ONE, 0, nullptr),
    ATT(DatabaseObjectClassId, DatabaseObject, 3, m_reservedByOther, OM_ATT_LOGICAL, OM_ELEMENTS_ONE, 0, nullptr),
};
const OM::AttributeDescriptor kLogicalObjectAttributes[] = {
    ATT(LogicalObjectClassId, LogicalObject, 1, m_errorCodes, OM_ATT_INT, OM_ELEMENTS_VARIABLE, 0, nullptr),
    ATT(LogicalObjectClassId, LogicalObject, 2, m_state, OM_ATT_INT, OM_ELEMENTS_ONE, 0, nullptr),
    ATT(LogicalObjectClassId, LogicalObject, 3, m_itemIdentifier, OM_ATT_TEXT, OM_ELEMENTS_ONE, 0, nullptr),
    ATT(LogicalObjectClassId, LogicalObject, 4, m_createdObject, OM_ATT_REFERENCE, OM_ELEMENTS_ONE, 0,
        &kDatabaseObjectClass),
};
const OM::AttributeDescriptor kCopyAttributes[] = {
    ATT(CopyLogicalObjectClassId, ICopyLogicalObject, 1, m_sourceGroup, OM_ATT_REFERENCE, OM_ELEMENTS_ONE, 0,
        &kGroupClass),
    ATT(CopyLogicalObjectClassId, ICopyLogicalObject, 2, m_sourceObject, OM_ATT_REFERENCE, OM_ELEMENTS_ONE, 0,
        &kDatabaseObjectClass),
    ATT(CopyLogicalObjectClassId, ICopyLogicalObject, 3, m_key, OM_ATT_INT, OM_ELEMENTS_ONE, 0, nullptr),
    ATT(CopyLogicalObjectClassId, ICopyLogicalObject, 4, m_copyName, OM_ATT_TEXT, OM_ELEMENTS_ONE, 0, nullptr),
    ATT(CopyLogicalObjectClassId, ICopyLogicalObject, 5, m_newRevision, OM_ATT_TEXT, OM_ELEMENTS_ONE, 0, nullptr),
    ATT(CopyLogicalObjectClassId, ICopyLogicalObject, 6, m_resultGroup, OM_ATT_REFERENCE, OM_ELEMENTS_ONE, 0,
        &kGroupClass),
};
const OM::AttributeDescriptor kBuilderAttributes[] = {
    ATT(ProductContentBuilderClassId, ProductContentBuilder, 1, m_logicalObjects, OM_ATT_REFERENCE,
        OM_ELEMENTS_VARIABLE, OM_ATT_FLAG_OWNED, &kLogicalObjectClass),
    ATT(ProductContentBuilderClassId, ProductContentBuilder, 2, m_committed, OM_ATT_LOGICAL, OM_ELEMENTS_ONE, 0,
        nullptr),
    ATT(ProductContentBuilderClassId, ProductContentBuilder, 3, m_commitCount, OM_ATT_INT, OM_ELEMENTS_ONE, 0, nullptr),
};
#undef ATT

template <class T>
OM::ClassRegistration Registration(const char* schema, const char* name, OM::ClassIdentifier* id,
                                   const char* superclass, unsigned flags, int count,
                                   const OM::AttributeDescriptor* attributes) {
  return OM::SchemaClassRegistration(schema, name, id, superclass, flags, count, attributes,
                                     OM::Object::CustomConstructObjectFunction<T>, OM::Object::SizeOfObjectFunction<T>);
}

OM::ClassRegistrant g_database_object(Registration<DatabaseObject>("Kora::DataManagement", kDatabaseObjectClass,
                                                                   &DatabaseObjectClassId, "Kora::OM::TaggedObject", 0,
                                                                   3, kDatabaseObjectAttributes));
// What is to be made exists only while it is being made: never filed.
OM::ClassRegistrant g_logical_object(Registration<LogicalObject>("Kora::DataManagement", kLogicalObjectClass,
                                                                 &LogicalObjectClassId, "Kora::OM::TaggedObject",
                                                                 OM_CLASS_FLAG_TRANSIENT, 4, kLogicalObjectAttributes));
OM::ClassRegistrant g_copy(Registration<ICopyLogicalObject>("Kora::DataManagement",
                                                            "Kora::DataManagement::PreCreation::CopyLogicalObject",
                                                            &CopyLogicalObjectClassId, kLogicalObjectClass,
                                                            OM_CLASS_FLAG_TRANSIENT, 6, kCopyAttributes));
OM::ClassRegistrant g_part_creation(Registration<DataManagement::PreCreation::PartCreationObject>(
    "Kora::DataManagement", "Kora::DataManagement::PreCreation::PartCreationObject",
    &DataManagement::PreCreation::PartCreationObjectClassId, kLogicalObjectClass, OM_CLASS_FLAG_TRANSIENT, 0,
    nullptr));
OM::ClassRegistrant g_creator(Registration<AttributeGroupCreatorForCopyOp>(
    "Kora::DataManagement", "Kora::DataManagement::PreCreation::AttributeGroupCreatorForCopyOp",
    &AttributeGroupCreatorForCopyOpClassId, "Kora::OM::TaggedObject", OM_CLASS_FLAG_TRANSIENT, 0, nullptr));
OM::ClassRegistrant g_builder(Registration<ProductContentBuilder>("Kora::Assy", "Kora::Assy::ProductContentBuilder",
                                                                  &ProductContentBuilderClassId,
                                                                  "Kora::OM::TaggedObject", OM_CLASS_FLAG_TRANSIENT, 3,
                                                                  kBuilderAttributes));

const ERROR_message_s kMessages[] = {
    {PCB_ERR_NOT_MANAGED, "The source object is not managed in data management"},
    {PCB_ERR_RESERVED, "The source object is reserved by another user"},
    {PCB_ERR_SOURCE_GONE, "The source object no longer exists"},
    {PCB_ERR_NO_ITEM_ID, "A new item needs an identifier"},
    {PCB_ERR_ID_IN_USE, "The item identifier is already in use"},
    {PCB_ERR_COMMIT_FAILED, "Some objects of the product content could not be created"},
    {PCB_ERR_COMMITTED, "The product content has been committed already"},
    {PCB_ERR_NO_CREATOR, "No creator was given for the copy"},
    {0, nullptr},
};
[[maybe_unused]] const int g_table = ERROR_register_decoder_fn(896100, 100, ERROR_decode_in_table, kMessages);

void SetText(OM::Object* object, const OM::AttributeId& attribute, const UString& text) {
  OM_set_text(object, attribute, text.utf8_str());
}

bool Live(const OM::Object* object) { return object != nullptr && OM_is_valid_pointer(object); }

}  // namespace

// ---- Database objects -------------------------------------------------------------------------------

namespace Kora::DataManagement::Core {

void DatabaseObject::SetRevision(const UString& revision) { SetText(this, m_revisionAttId, revision); }
void DatabaseObject::SetReservedByOther(bool reserved) { OM_set_logical(this, m_reservedByOtherAttId, reserved); }

DatabaseObject* FindDatabaseObject(const UString& identifier) {
  for (OM::Object* o : OM_ask_objects_of_class(DatabaseObjectClassId, true)) {
    auto* object = static_cast<DatabaseObject*>(o);
    if (object->GetIdentifier() == identifier) return object;
  }
  return nullptr;
}

DatabaseObject* CreateDatabaseObject(tag_t part, const UString& identifier, const UString& revision) {
  if (identifier.empty())
    ERROR_raise(__FILE__, __LINE__, PCB_ERR_NO_ITEM_ID, "%s", ERROR_decode(PCB_ERR_NO_ITEM_ID).c_str());
  if (FindDatabaseObject(identifier) != nullptr) {
    ERROR_raise(__FILE__, __LINE__, PCB_ERR_ID_IN_USE, "Item %s exists already", identifier.utf8_str());
  }
  auto* object = static_cast<DatabaseObject*>(OM_create_object(DatabaseObjectClassId));
  if (part != NULL_TAG) OM_set_owning_part(object, part);
  SetText(object, DatabaseObject::m_identifierAttId, identifier);
  object->SetRevision(revision);
  return object;
}

UString NextRevision(const UString& revision) {
  std::string text = revision.str();
  if (text.empty()) return UString("A");
  // Letters count up like digits of base 26, "Z" rolling over to "AA".
  for (size_t i = text.size(); i-- > 0;) {
    if (text[i] < 'Z') {
      ++text[i];
      return UString(text);
    }
    text[i] = 'A';
  }
  return UString("A" + text);
}

}  // namespace Kora::DataManagement::Core

// ---- Logical objects --------------------------------------------------------------------------------

namespace Kora::DataManagement::PreCreation {

std::vector<int> LogicalObject::GetErrorCodes() const {
  const int32_t* data = m_errorCodes.Data();
  return data == nullptr ? std::vector<int>{} : std::vector<int>(data, data + m_errorCodes.Length());
}

void LogicalObject::AddErrorCode(int code) {
  const std::vector<int> codes = GetErrorCodes();
  if (std::find(codes.begin(), codes.end(), code) != codes.end()) return;
  const int at = m_errorCodes.Length();
  m_errorCodes.SetLength(at + 1);
  m_errorCodes.SetValue(at, code);
}

void LogicalObject::ResetValidationState() {
  m_errorCodes.SetLength(0);
  SetState(m_state & ~LOGICAL_OBJECT_STATE_VALIDATED);
}

void LogicalObject::SetItemIdentifier(const UString& identifier) { SetText(this, m_itemIdentifierAttId, identifier); }
void LogicalObject::SetState(int state) { OM_set_int(this, m_stateAttId, state); }
void LogicalObject::SetCreatedObject(OM::Object* object) {
  OM::SetReferencedObject(this, m_createdObjectAttId, object);
}
Core::DatabaseObject* LogicalObject::GetCreatedObject() const {
  return Live(m_createdObject) ? dynamic_cast<Core::DatabaseObject*>(m_createdObject) : nullptr;
}

PartCreationObject* CreatePartCreationObject(const UString& item_identifier) {
  auto* object = static_cast<PartCreationObject*>(OM_create_object(PartCreationObjectClassId));
  OM_set_owning_part(object, NULL_TAG);
  object->SetItemIdentifier(item_identifier);
  return object;
}

bool IsPartCreationObject(tag_t tag) {
  OM::Object* object = tag != NULL_TAG ? TAG_ask_pointer_of_tag(tag) : nullptr;
  return object != nullptr && object->IsOfClass(PartCreationObjectClassId);
}

void LogicalObject::Validate(const std::vector<LogicalObject*>& others) {
  const UString identifier = GetItemIdentifier();
  if (identifier.empty()) {
    AddErrorCode(PCB_ERR_NO_ITEM_ID);
    return;
  }
  bool in_use = Core::FindDatabaseObject(identifier) != nullptr;
  for (LogicalObject* other : others) {
    if (other != this && other->GetItemIdentifier() == identifier) in_use = true;
  }
  if (in_use) AddErrorCode(PCB_ERR_ID_IN_USE);
}

void LogicalObject::CommitObject() {
  SetCreatedObject(Core::CreateDatabaseObject(OM_ask_owning_part(this), GetItemIdentifier(), UString("A")));
}

Attr::AttributeGroup* ICopyLogicalObject::GetSourceGroup() const {
  return Live(m_sourceGroup) ? dynamic_cast<Attr::AttributeGroup*>(m_sourceGroup) : nullptr;
}
Core::DatabaseObject* ICopyLogicalObject::GetSourceObject() const {
  return Live(m_sourceObject) ? dynamic_cast<Core::DatabaseObject*>(m_sourceObject) : nullptr;
}
Attr::AttributeGroup* ICopyLogicalObject::GetResultGroup() const {
  return Live(m_resultGroup) ? dynamic_cast<Attr::AttributeGroup*>(m_resultGroup) : nullptr;
}

void ICopyLogicalObject::Assign() {
  const Core::DatabaseObject* source = GetSourceObject();
  if (source == nullptr) return;
  if (m_key == COPY_LOGICAL_OBJECT_NEW_REVISION) {
    SetItemIdentifier(source->GetIdentifier());
    SetText(this, m_newRevisionAttId, Core::NextRevision(source->GetRevision()));
    return;
  }
  // A copy is a new item: the first free identifier after the source's.
  for (int n = 1;; ++n) {
    const UString identifier = UString::Format("%s-%d", source->GetIdentifier().utf8_str(), n);
    if (Core::FindDatabaseObject(identifier) == nullptr) {
      SetItemIdentifier(identifier);
      SetText(this, m_newRevisionAttId, UString("A"));
      return;
    }
  }
}

void ICopyLogicalObject::Validate(const std::vector<LogicalObject*>&) {
  const Attr::AttributeGroup* group = GetSourceGroup();
  if (group == nullptr) {
    AddErrorCode(PCB_ERR_SOURCE_GONE);
    return;
  }
  const Core::DatabaseObject* source = GetSourceObject();
  if (source == nullptr || group->GetDatabaseObject() != source) {
    AddErrorCode(PCB_ERR_NOT_MANAGED);
    return;
  }
  if (source->IsReservedByOther()) AddErrorCode(PCB_ERR_RESERVED);
}

void ICopyLogicalObject::CommitObject() {
  Attr::AttributeGroup* group = GetSourceGroup();
  Core::DatabaseObject* source = GetSourceObject();
  if (m_key == COPY_LOGICAL_OBJECT_NEW_REVISION) {
    source->SetRevision(GetNewRevision());
    SetCreatedObject(source);
    OM::SetReferencedObject(this, m_resultGroupAttId, group);
    return;
  }
  Core::DatabaseObject* copy =
      Core::CreateDatabaseObject(OM_ask_owning_part(group), GetItemIdentifier(), GetNewRevision());
  auto* owner = dynamic_cast<Attr::AttributeGroupOwner*>(group->GetOwner());
  Attr::AttributeGroup* made = Attr::CreateAttributeGroup(owner, GetCopyName(), copy);
  SetCreatedObject(copy);
  OM::SetReferencedObject(this, m_resultGroupAttId, made);
}

}  // namespace Kora::DataManagement::PreCreation

// ---- Product content builder -----------------------------------------------------------------------

namespace Kora::Assy {

namespace {
using DataManagement::PreCreation::LOGICAL_OBJECT_STATE_CREATED;
using DataManagement::PreCreation::LOGICAL_OBJECT_STATE_VALIDATED;
using DataManagement::PreCreation::LogicalObjectPtr;

// A shared pointer that leaves the object to its builder.
LogicalObjectPtr Unowned(LogicalObject* object) {
  return LogicalObjectPtr(object, [](LogicalObject*) {});
}
}  // namespace

void ProductContentBuilder::AddLogicalObject(LogicalObject* object) {
  if (!Live(object)) ERROR_raise(__FILE__, __LINE__, OM_ERR_BAD_POINTER, "No logical object given");
  const int at = m_logicalObjects.Length();
  m_logicalObjects.SetLength(at + 1);
  m_logicalObjects.SetValue(at, object);
}

bool ProductContentBuilder::RemoveLogicalObject(LogicalObject* object) {
  for (int i = 0; i < m_logicalObjects.Length(); ++i) {
    if (m_logicalObjects.Get(i) != object) continue;
    m_logicalObjects.RemoveElements(i, 1);
    OM_delete_object(object);
    return true;
  }
  return false;
}

std::vector<LogicalObject*> ProductContentBuilder::GetLogicalObjects() const {
  std::vector<LogicalObject*> out;
  for (int i = 0; i < m_logicalObjects.Length(); ++i) {
    if (auto* object = dynamic_cast<LogicalObject*>(m_logicalObjects.Get(i))) out.push_back(object);
  }
  return out;
}

std::set<UString> ProductContentBuilder::GetDefinitions() const {
  std::set<UString> out;
  for (LogicalObject* object : GetLogicalObjects()) out.insert(object->GetDefinition());
  return out;
}

std::shared_ptr<ProductContentBuilder::LogicalObjectSet> ProductContentBuilder::AssignLogicalObjects() {
  auto out = std::make_shared<LogicalObjectSet>();
  for (LogicalObject* object : GetLogicalObjects()) {
    if (object->IsInState(LOGICAL_OBJECT_STATE_CREATED)) continue;
    object->Assign();
    out->insert(Unowned(object));
  }
  return out;
}

std::shared_ptr<ProductContentBuilder::LogicalObjectSet> ProductContentBuilder::ValidateLogicalObjects() {
  auto failed = std::make_shared<LogicalObjectSet>();
  const std::vector<LogicalObject*> objects = GetLogicalObjects();
  for (LogicalObject* object : objects) {
    if (object->IsInState(LOGICAL_OBJECT_STATE_CREATED)) continue;
    object->ResetValidationState();
    object->Validate(objects);
    object->SetState(object->GetState() | LOGICAL_OBJECT_STATE_VALIDATED);
    if (object->HasFailed()) failed->insert(Unowned(object));
  }
  return failed;
}

void ProductContentBuilder::Commit() {
  if (m_committed) ERROR_raise(__FILE__, __LINE__, PCB_ERR_COMMITTED, "%s", ERROR_decode(PCB_ERR_COMMITTED).c_str());
  OM_set_int(this, m_commitCountAttId, m_commitCount + 1);
  AssignLogicalObjects();
  const auto failed = ValidateLogicalObjects();
  int made = 0;
  for (LogicalObject* object : GetLogicalObjects()) {
    if (object->HasFailed() || object->IsInState(LOGICAL_OBJECT_STATE_CREATED)) continue;
    object->CommitObject();
    object->SetState(object->GetState() | LOGICAL_OBJECT_STATE_CREATED);
    ++made;
  }
  OM_set_logical(this, m_committedAttId, true);
  if (!failed->empty()) {
    ERROR_raise(__FILE__, __LINE__, PCB_ERR_COMMIT_FAILED,
                "%zu of %d objects of the product content could not be created", failed->size(),
                made + static_cast<int>(failed->size()));
  }
}

std::shared_ptr<ProductContentBuilder::LogicalObjectSet> ProductContentBuilder::GetFailedLogicalObjects() const {
  auto failed = std::make_shared<LogicalObjectSet>();
  for (LogicalObject* object : GetLogicalObjects()) {
    if (object->HasFailed()) failed->insert(Unowned(object));
  }
  return failed;
}

ProductContentBuilder* ProductContentBuilderFactory::Create(tag_t part) {
  auto* builder = static_cast<ProductContentBuilder*>(OM_create_object(ProductContentBuilderClassId));
  if (part != NULL_TAG) OM_set_owning_part(builder, part);
  return builder;
}

namespace PreCreation {

DataManagement::PreCreation::ICopyLogicalObject* LogicalObjectBuilder::CreateCopyAttributeGroup(
    ProductContentBuilder* builder, OM::TaggedObject* group, DataManagement::Core::DatabaseObject* object,
    const std::shared_ptr<AttributeGroupCreatorForCopyOp>& creator, int key) {
  if (creator == nullptr)
    ERROR_raise(__FILE__, __LINE__, PCB_ERR_NO_CREATOR, "%s", ERROR_decode(PCB_ERR_NO_CREATOR).c_str());
  if (builder == nullptr || group == nullptr)
    ERROR_raise(__FILE__, __LINE__, OM_ERR_BAD_ARGUMENT, "No builder or group");
  if (key != DataManagement::PreCreation::COPY_LOGICAL_OBJECT_NEW_REVISION &&
      key != DataManagement::PreCreation::COPY_LOGICAL_OBJECT_NEW_GROUP) {
    ERROR_raise(__FILE__, __LINE__, OM_ERR_BAD_ARGUMENT, "Copy key %d is neither 1 nor 2", key);
  }
  auto* copy = static_cast<ICopyLogicalObject*>(OM_create_object(CopyLogicalObjectClassId));
  if (OM_ask_owning_part(builder) != NULL_TAG) OM_set_owning_part(copy, OM_ask_owning_part(builder));
  OM::SetReferencedObject(copy, ICopyLogicalObject::m_sourceGroupAttId, group);
  if (object != nullptr) OM::SetReferencedObject(copy, ICopyLogicalObject::m_sourceObjectAttId, object);
  OM_set_int(copy, ICopyLogicalObject::m_keyAttId, key);
  const auto* typed = dynamic_cast<const Attr::IAttributeGroup*>(group);
  SetText(copy, ICopyLogicalObject::m_copyNameAttId,
          creator->NameOfCopy(typed != nullptr ? typed->GetName() : UString()));
  builder->AddLogicalObject(copy);
  return copy;
}

DataManagement::PreCreation::LogicalObject* LogicalObjectBuilder::CreateItem(ProductContentBuilder* builder,
                                                                             const UString& identifier) {
  if (builder == nullptr) ERROR_raise(__FILE__, __LINE__, OM_ERR_BAD_ARGUMENT, "No product content builder");
  auto* object = static_cast<LogicalObject*>(OM_create_object(LogicalObjectClassId));
  if (OM_ask_owning_part(builder) != NULL_TAG) OM_set_owning_part(object, OM_ask_owning_part(builder));
  object->SetItemIdentifier(identifier);
  builder->AddLogicalObject(object);
  return object;
}

}  // namespace PreCreation

}  // namespace Kora::Assy
