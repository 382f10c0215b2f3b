// The attribute group revise builder: its class and factory, the copy logical objects made for
// the groups, the one commit of the product content builder and the failures gathered from it.
#include <attr_group_revise_builder.h>
#include <kora/error.h>
#include <kora/part.h>

#include "builders/builder_anatomy.h"
#include "builders/operation_failures.h"

namespace Kora::Attr {

namespace anatomy = Vuvorov::anatomy;
namespace failures = Vuvorov::failures;
using DataManagement::PreCreation::AttributeGroupCreatorForCopyOp;
using DataManagement::PreCreation::ICopyLogicalObject;
using R = AttributeGroupReviseBuilder;

// The class number is not known when the tables below are built, so the descriptors and the
// registration hold this variable's address and not its value.
OM::ClassIdentifier AttributeGroupReviseBuilderClassId = 0;
// A reference to the variable above, so there is one number to fill and both names read the same
// value.
OM::ClassIdentifier& AttributeGroupReviseBuilder::ThisClassId = AttributeGroupReviseBuilderClassId;
// One id for each attribute row. The rows carry the addresses of these ids, and the setters of
// owned references pass them to the object manager to say which attribute they write.
OM::AttributeId R::m_committedAttId, R::m_attributeGroupsAttId, R::m_operationErrorsAttId,
    R::m_productContentBuilderAttId, R::m_operationFailuresAttId, R::m_attributeGroupLogicalObjectsAttId,
    R::m_operationTypeAttId, R::m_keepOriginalAttributeGroupAttId, R::m_attributeGroupOwnerAttId,
    R::om_non_undoable_attsAttId;

namespace {

// These names are pointer variables and not macros because the attribute rows take their
// addresses. A change of spelling here changes which class a row or a lookup refers to.
const char* const kBuilderClass = "Kora::Assy::ProductContentBuilder";
const char* const kMapClass = "Kora::OM_tag_untyped_map";
const char* const kGroupClass = "Kora::Attr::IAttributeGroup";
const char* const kCopyClass = "Kora::DataManagement::PreCreation::ICopyLogicalObject";
const char* const kOwnerClass = "Kora::Attr::IAttributeGroupOwner";
const char* const kCreatorClass = "Kora::DataManagement::PreCreation::AttributeGroupCreatorForCopyOp";

// The caller's errors live in the builder's non-undoable holder, which it has from its construction.
void* OperationErrorsInHolder(OM::Object* object) {
  // The errors are not a member of the builder itself, so the plain member accessor cannot reach
  // them. The cast is right only for objects of this class, and the holder must exist by the time
  // this runs.
  return &static_cast<R*>(object)->GetNonUndoableAttributes()->m_operationErrors;
}

// Builds a row from the member's name, which also gives the text name and the id variable. The
// number places the attribute in the class's own block and must not be used twice.
#define REVISE_ATT(n, name, kind, count, flags, element) \
  BUILDER_CLASS_ATT(AttributeGroupReviseBuilderClassId, R, n, name, nullptr, element, kind, count, flags)
// The numbers run from 0 to 8 without a gap, and the holder's row takes 9 in another block. The
// content builder and the failure map are owned references. Groups, copies and the owner are plain
// pointers that the builder does not own, which is why later reads check whether they are still
// alive.
const OM::AttributeDescriptor kAttributes[] = {
    REVISE_ATT(0, m_committed, OM_ATT_LOGICAL, OM_ELEMENTS_ONE, 0, nullptr),
    REVISE_ATT(1, m_attributeGroups, OM_ATT_POINTER, OM_ELEMENTS_VARIABLE, 0, &kGroupClass),
    {&AttributeGroupReviseBuilderClassId, &R::m_operationErrorsAttId, "m_operationErrors", nullptr, nullptr,
     anatomy::kFirstAttribute + 2, OM_ATT_NON_UNDOABLE, OM_ELEMENTS_ONE,
     anatomy::FlagsOf(OM_ATT_NON_UNDOABLE, OM_ELEMENTS_ONE), 0, OperationErrorsInHolder},
    REVISE_ATT(3, m_productContentBuilder, OM_ATT_REFERENCE, OM_ELEMENTS_ONE, OM_ATT_FLAG_OWNED, &kBuilderClass),
    REVISE_ATT(4, m_operationFailures, OM_ATT_REFERENCE, OM_ELEMENTS_ONE, OM_ATT_FLAG_OWNED, &kMapClass),
    REVISE_ATT(5, m_attributeGroupLogicalObjects, OM_ATT_POINTER, OM_ELEMENTS_VARIABLE, 0, &kCopyClass),
    REVISE_ATT(6, m_operationType, OM_ATT_INT, OM_ELEMENTS_ONE, 0, nullptr),
    REVISE_ATT(7, m_keepOriginalAttributeGroup, OM_ATT_LOGICAL, OM_ELEMENTS_ONE, 0, nullptr),
    REVISE_ATT(8, m_attributeGroupOwner, OM_ATT_POINTER, OM_ELEMENTS_ONE, 0, &kOwnerClass),
    {&AttributeGroupReviseBuilderClassId, &R::om_non_undoable_attsAttId, "om_non_undoable_atts", nullptr, nullptr,
     OM::kNonUndoableHolderBlock + 9, OM_ATT_POINTER, OM_ELEMENTS_ONE, OM_ATT_FLAG_TRANSIENT, 0,
     OM::AccessMember<&R::om_non_undoable_atts>},
};
#undef REVISE_ATT

// The count of 10 must match the rows of the table, the holder's row included, so a new attribute
// means changing both.
anatomy::RegistrantHolder g_registrant(anatomy::Registration(
    "Kora::Attr::AttributeGroupReviseBuilder", &AttributeGroupReviseBuilderClassId, anatomy::kBuilderBase, 10,
    kAttributes, OM::Object::CustomConstructObjectFunction<R>, OM::Object::SizeOfObjectFunction<R>,
    9));  // the holder's attribute lies in a block of its own: the next free number stays 9

// The null test comes first. The second test is for pointers whose object may have been deleted
// since they were stored, as can happen to the plain pointers kept here.
bool Live(const OM::Object* object) { return object != nullptr && OM_is_valid_pointer(object); }

// Goes from an interface to the object behind it, with null in giving null out, so that callers
// can pass the result straight to Live.
OM::Object* ObjectOf(const OM::IBaseOMInterface* part) {
  return part != nullptr ? const_cast<OM::Object*>(part->GetBaseOMObject()) : nullptr;
}

// An element write of a plain pointer array: the index equal to the length grows the array by one.
void WriteElement(OM::PlainPointerVla* array, int index, void* pointer) {
  // With a length of 3, index 1 overwrites an element, index 3 grows the array to 4 and fills the
  // new place, and index 4 or -1 raises the range error. No write can therefore leave a gap.
  const int length = array->Length();
  if (index < 0 || index > length) OM::ThrowIndexOutOfRange(index, 0, length);
  if (index == length) array->SetLength(length + 1);
  array->SetValue(index, pointer);
}

// The creator of group copies, made by its class name; absent when the object made is of another
// class. The object manager deletes it when the last holder lets go.
std::shared_ptr<AttributeGroupCreatorForCopyOp> MakeCreator() {
  // A class number of 0 means that no class of this name is registered, and the caller then gets
  // an empty pointer instead of a failure.
  const OM::ClassIdentifier class_id = OM_lookup_class(kCreatorClass);
  if (class_id == 0) return nullptr;
  OM::Object* made = OM::ObjectFactory::CreateObject(class_id, 1, nullptr);
  auto* creator = dynamic_cast<AttributeGroupCreatorForCopyOp*>(made);
  if (creator == nullptr) {
    // The object was made but is of no use here and nobody holds it yet, so it has to be deleted
    // before returning.
    OM_delete_object(made);
    return nullptr;
  }
  // The deleter goes through the object manager, since a plain delete would bypass it. The
  // validity test covers an object that the manager has already removed before the last holder
  // lets go.
  return std::shared_ptr<AttributeGroupCreatorForCopyOp>(creator, [](AttributeGroupCreatorForCopyOp* object) {
    if (OM_is_valid_pointer(object)) OM_delete_object(object);
  });
}

}  // namespace

// ---- Life ---------------------------------------------------------------------------------------

R::AttributeGroupReviseBuilder(OM::ClassIdentifier class_id, void* argument)
    : JAX_BUILDER(class_id, argument) {
  // Made in the body: a base that fails leaves no holder behind.
  om_non_undoable_atts = new AttributeGroupReviseBuilder_NU;
}

// Frees the holder that the constructor made. The errors kept in it go with it, so nothing may ask
// for them after this point.
R::~AttributeGroupReviseBuilder() {
  delete om_non_undoable_atts;
  om_non_undoable_atts = nullptr;
}

// Sets the builder up in a fixed order: arguments are checked, the builder is put on its part, the
// plain values are stored, the two owned helpers are made, and last the copies are built from all
// of these.
void R::InitCreate(IAttributeGroupOwner* owner, const std::vector<IAttributeGroup*>& groups, bool keep_original,
                   SaveAsActionType type) {
  OM::Object* owner_object = ObjectOf(owner);
  // Owner and groups are checked before anything is written, so a bad argument raises an error
  // with the builder's attributes still untouched.
  if (!Live(owner_object)) ERROR_raise(__FILE__, __LINE__, OM_ERR_BAD_ARGUMENT, "No attribute group owner given");
  for (IAttributeGroup* group : groups) {
    if (!Live(ObjectOf(group))) ERROR_raise(__FILE__, __LINE__, OM_ERR_BAD_ARGUMENT, "A null attribute group given");
  }
  // The builder lives on the part of the owner, not on the parts of the groups. An owner without a
  // part leads to a null part pointer here.
  const tag_t part = OM_ask_owning_part(owner_object);
  anatomy::InitOnPart(this, static_cast<PART_part*>(part != NULL_TAG ? TAG_ask_pointer_of_tag(part) : nullptr));
  SetAttributeGroupOwner(owner);
  // The length is set first, so each write below lands on an existing element. An empty list of
  // groups is accepted and gives an array of length 0.
  SetAttributeGroupsCount(static_cast<int>(groups.size()));
  for (size_t i = 0; i < groups.size(); ++i) SetAttributeGroups(static_cast<int>(i), groups[i]);
  SetOperationType(type);
  SetKeepOriginalAttributeGroup(keep_original);
  // Must come before ConstructLogicalObjects, which reads the content builder back and hands it to
  // each copy it makes.
  SetProductContentBuilder(Assy::ProductContentBuilderFactory::Create(part));
  SetOperationFailures(failures::CreateMap(this));
  ConstructLogicalObjects();
}

// Makes one copy object for each group at the same index, so that commit can match result and
// group by position. It relies on the operation type, the groups and the content builder having
// been stored.
void R::ConstructLogicalObjects() {
  // Only the new revision type selects the revision key. Every other save-as type is treated as
  // making a new group.
  const int key = m_operationType == JA_PDM_ATTRIBUTE_GROUP_REVISE_BUILDER_SaveAsActionType_NewRevision
                      ? DataManagement::PreCreation::COPY_LOGICAL_OBJECT_NEW_REVISION
                      : DataManagement::PreCreation::COPY_LOGICAL_OBJECT_NEW_GROUP;
  Assy::ProductContentBuilder* pcb = GetProductContentBuilder();
  const int count = GetAttributeGroupsCount();
  SetAttributeGroupLogicalObjectsCount(count);
  for (int i = 0; i < count; ++i) {
    IAttributeGroup* group = GetAttributeGroups(i);
    auto* tagged = dynamic_cast<OM::TaggedObject*>(ObjectOf(group));
    // Each group gets a creator of its own. The copy call receives it as a shared pointer, so it
    // lives for as long as someone still holds it.
    const std::shared_ptr<AttributeGroupCreatorForCopyOp> creator = MakeCreator();
    ICopyLogicalObject* copy = Assy::PreCreation::LogicalObjectBuilder::CreateCopyAttributeGroup(
        pcb, tagged, group->GetDatabaseObject(), creator, key);
    SetAttributeGroupLogicalObjects(i, copy);
  }
  // What these answer is read again at commit.
  pcb->GetDefinitions();
  // Runs once after the loop, when the copies of all groups have been made, and before the
  // validation, which comes last.
  pcb->AssignLogicalObjects();
  pcb->ValidateLogicalObjects();
}

AttributeGroupReviseBuilder* AttributeGroupReviseBuilderFactory::Create(
    IAttributeGroupOwner* owner, const std::vector<IAttributeGroup*>& groups, bool keep_original,
    JA_PDM_ATTRIBUTE_GROUP_REVISE_BUILDER_SaveAsActionType type) {
  return JAX_create_builder<AttributeGroupReviseBuilder>(AttributeGroupReviseBuilderClassId, owner, groups,
                                                         keep_original, type);
}

// Frees what was gathered in the failure map. The map is looked up through a check for a live
// object, so a missing map reaches DeleteAll as null.
void R::implement_destroy() { failures::DeleteAll(GetOperationFailuresMap()); }

// The failures go first because freeing them needs the map, which the builder owns and which the
// base class's destruction may take away.
void R::cascade_destroy() {
  implement_destroy();
  JAX_BUILDER::cascade_destroy();
}

char* R::ask_journal_class_name() { return anatomy::JournalName("QVOpen.PDM.AttributeGroupReviseBuilder"); }

// ---- Commit -------------------------------------------------------------------------------------

unsigned R::commit() {
  // A second commit does nothing and raises nothing, so the copies are never made twice. A commit
  // that failed does not set the mark and can be tried again.
  if (m_committed) return NULL_TAG;
  Assy::ProductContentBuilder* pcb = GetProductContentBuilder();
  std::unique_ptr<Error::Exception> held;
  if (pcb != nullptr) {
    try {
      pcb->Commit();
    } catch (const Error::Exception& error) {
      // The caught error ends with its handler, so a clone is kept. This lets the failures and
      // results be gathered below before the error goes on to the caller.
      held = error.Clone();
      held->AddSourcePlace(__FILE__, __LINE__);
    } catch (const std::exception& error) {
      // Errors of the standard library are converted, so that callers of commit see the same
      // family of errors whichever kind was thrown.
      Error::Severe converted = Error::Severe::Convert(error);
      converted.AddSourcePlace(__FILE__, __LINE__);
      held = converted.Clone();
    }
    // Runs after success and failure alike, and before the rethrow, since nothing after the
    // rethrow would be reached.
    CopyErrorsOfFailedObjects();
    // The builder's groups become the groups the commit revised or made, those of the objects that
    // succeeded when others failed included.
    for (int i = 0; i < GetAttributeGroupsCount() && i < GetAttributeGroupLogicalObjectsCount(); ++i) {
      // The copy is a plain pointer and may be gone after the commit, so it is tested before use.
      // A group whose copy is dead or has no result keeps its old entry.
      const CopyLogicalObject* copy = GetAttributeGroupLogicalObjects(i);
      if (!Live(copy)) continue;
      if (Attr::AttributeGroup* result = copy->GetResultGroup()) SetAttributeGroups(i, result);
    }
  }
  // A commit that failed leaves the builder uncommitted and its error with the caller: the
  // failures gathered above stay readable.
  if (held != nullptr) held->Rethrow();
  // Reached only when no error is held, so the mark stands for a commit that went through.
  SetCommitted(true);
  return NULL_TAG;
}

// Adds the codes of each failed object under that object's tag. The content builder is used
// without a test, so call this only where it is known to exist, as commit does.
void R::CopyErrorsOfFailedObjects() {
  OM_tag_untyped_map* map = GetOperationFailuresMap();
  const auto failed_objects = GetProductContentBuilder()->GetFailedLogicalObjects();
  for (const auto& logicalObj : *failed_objects) {
    KORA_ASSERT(logicalObj->HasFailed());
    failures::AddCodes(map, logicalObj->askTag(), logicalObj->GetErrorCodes());
  }
}

// Turns the gathered map into an error list. The text is a condition handed on along with this
// source place.
ERROR_LIST_s* R::GetOperationFailures() const {
  return failures::ListOf(GetOperationFailuresMap(), "(*it) != ERROR_OK", __FILE__, __LINE__);
}

// ---- Properties ---------------------------------------------------------------------------------

void R::GetAttributeGroups(std::vector<IAttributeGroup*>* groups) const {
  GetAttributeGroups(0, GetAttributeGroupsCount(), groups);
}

IAttributeGroup* R::GetAttributeGroups(int index) const {
  return static_cast<IAttributeGroup*>(m_attributeGroups.Get(index));
}

// Appends to the caller's vector without clearing it. The range is first up to but not including
// first + count, so 2 and 3 read the indexes 2, 3 and 4.
void R::GetAttributeGroups(int first, int count, std::vector<IAttributeGroup*>* groups) const {
  for (int i = first; i < first + count; ++i) groups->push_back(GetAttributeGroups(i));
}

void R::GetAttributeGroupLogicalObjects(std::vector<std::shared_ptr<CopyLogicalObject>>* objects) const {
  for (int i = 0; i < GetAttributeGroupLogicalObjectsCount(); ++i) {
    // The shared pointers have a deleter that does nothing, so they do not keep the copies alive.
    // They are valid only as long as the objects themselves.
    objects->emplace_back(GetAttributeGroupLogicalObjects(i), [](CopyLogicalObject*) {});
  }
}

R::CopyLogicalObject* R::GetAttributeGroupLogicalObjects(int index) const {
  return static_cast<CopyLogicalObject*>(m_attributeGroupLogicalObjects.Get(index));
}

// Skips copies that are no longer alive, so positions in the result need not match the indexes of
// the groups.
void R::GetLiveAttributeGroupLogicalObjects(std::vector<CopyLogicalObject*>* objects) const {
  for (int i = 0; i < GetAttributeGroupLogicalObjectsCount(); ++i) {
    CopyLogicalObject* copy = GetAttributeGroupLogicalObjects(i);
    if (Live(copy)) objects->push_back(copy);
  }
}

// A stored group pointer may be stale, and it is never followed here. A group counts as live when
// its address equals that of the source or the result group which its live copy reports.
void R::GetLiveAttributeGroups(std::vector<IAttributeGroup*>* groups) const {
  const int copies = GetAttributeGroupLogicalObjectsCount();
  for (int i = 0; i < GetAttributeGroupsCount() && i < copies; ++i) {
    const CopyLogicalObject* copy = GetAttributeGroupLogicalObjects(i);
    if (!Live(copy)) continue;
    IAttributeGroup* group = GetAttributeGroups(i);
    for (Attr::AttributeGroup* held : {copy->GetSourceGroup(), copy->GetResultGroup()}) {
      if (held != nullptr && static_cast<IAttributeGroup*>(held) == group) {
        groups->push_back(group);
        // Source and result could be the same group, and leaving the loop at the first match keeps
        // it from being listed twice.
        break;
      }
    }
  }
}

IAttributeGroupOwner* R::GetAttributeGroupOwner() const { return m_attributeGroupOwner; }

void R::SetKeepOriginalAttributeGroup(bool keep) { anatomy::Write(this, &m_keepOriginalAttributeGroup, keep); }
void R::SetOperationType(SaveAsActionType type) { anatomy::Write(this, &m_operationType, static_cast<int32_t>(type)); }
void R::SetCommitted(bool committed) { anatomy::Write(this, &m_committed, committed); }

DataManagement::OperationError R::GetOperationErrors() const { return om_non_undoable_atts->m_operationErrors; }
void R::SetOperationErrors(const DataManagement::OperationError& errors) {
  om_non_undoable_atts->m_operationErrors = errors;
}

// Gives null when the stored object is gone or of another class, so callers that can run late have
// to test the answer.
Assy::ProductContentBuilder* R::GetProductContentBuilder() const {
  return Live(m_productContentBuilder) ? dynamic_cast<Assy::ProductContentBuilder*>(m_productContentBuilder) : nullptr;
}

OM_tag_untyped_map* R::GetOperationFailuresMap() const {
  return Live(m_operationFailures) ? dynamic_cast<OM_tag_untyped_map*>(m_operationFailures) : nullptr;
}

void R::SetAttributeGroupsCount(int count) { m_attributeGroups.SetLength(count); }
void R::SetAttributeGroups(int index, IAttributeGroup* group) { WriteElement(&m_attributeGroups, index, group); }
void R::SetAttributeGroupLogicalObjectsCount(int count) { m_attributeGroupLogicalObjects.SetLength(count); }
void R::SetAttributeGroupLogicalObjects(int index, CopyLogicalObject* object) {
  // Records the builder's state before the array changes, so that an undo can bring back the
  // earlier pointers. It must stay ahead of the write.
  anatomy::LogForUndo(this);
  WriteElement(&m_attributeGroupLogicalObjects, index, object);
}
void R::SetAttributeGroupOwner(IAttributeGroupOwner* owner) { anatomy::Write(this, &m_attributeGroupOwner, owner); }
// Owned references are stored through the object manager by attribute id and not assigned to the
// member, so that it knows of the link.
void R::SetOperationFailures(OM_tag_untyped_map* map) { OM::SetReferencedObject(this, m_operationFailuresAttId, map); }
void R::SetProductContentBuilder(Assy::ProductContentBuilder* builder) {
  OM::SetReferencedObject(this, m_productContentBuilderAttId, builder);
}

}  // namespace Kora::Attr
