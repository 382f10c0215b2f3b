// The preview properties builder, the attribute source interface and the abstract base of the
// file-new application builders: classes, the preview settings made at commit, and the failures
// of logical objects kept per logical object.
#include <ja_frame.h>
#include <ja_result_codes.h>
#include <kora/error.h>
#include <kora/part.h>
#include <kora/part_previews.h>
#include <vuvorov_preview_properties.h>

#include <string>

#include "builders/builder_anatomy.h"
#include "builders/operation_failures.h"

namespace Kora::Vuvorov {

using P = PreviewPropertiesBuilder;
using G = IGenericFileNewApplicationBuilder;

// The registrations below get the addresses of both ids, and each ThisClassId is a reference to
// its id, so a value stored later shows under either name.
OM::ClassIdentifier PreviewPropertiesBuilderClassId = 0;
OM::ClassIdentifier& PreviewPropertiesBuilder::ThisClassId = PreviewPropertiesBuilderClassId;
OM::ClassIdentifier IGenericFileNewApplicationBuilderClassId = 0;
OM::ClassIdentifier& IGenericFileNewApplicationBuilder::ThisClassId = IGenericFileNewApplicationBuilderClassId;
OM::AttributeId P::m_selectedObjectsAttId, P::m_storePartPreviewAttId, P::m_partCreationAttId,
    P::m_storeModelViewPreviewAttId, P::m_modelViewCreationAttId;
OM::AttributeId G::m_productContentBuilderAttId, G::m_operationFailuresAttId;

namespace {

// The descriptors hold the addresses of these pointers, so they need static storage.
const char* const kListClass = "Kora::SELECT_OBJECT_list";
const char* const kBuilderClass = "Kora::Assy::ProductContentBuilder";
const char* const kMapClass = "Kora::OM_tag_untyped_map";
const char* const kSourceInterface = "Kora::Vuvorov::IAttributeSourceObjectBuilder";

#define PREVIEW_ATT(n, name, kind, flags, element) \
  BUILDER_CLASS_ATT(PreviewPropertiesBuilderClassId, P, n, name, nullptr, element, kind, OM_ELEMENTS_ONE, flags)
const OM::AttributeDescriptor kPreviewAttributes[] = {
    PREVIEW_ATT(0, m_selectedObjects, OM_ATT_REFERENCE, anatomy::kOwnedSubobject, &kListClass),
    PREVIEW_ATT(1, m_storePartPreview, OM_ATT_LOGICAL, 0, nullptr),
    PREVIEW_ATT(2, m_partCreation, OM_ATT_INT, 0, nullptr),
    PREVIEW_ATT(3, m_storeModelViewPreview, OM_ATT_LOGICAL, 0, nullptr),
    PREVIEW_ATT(4, m_modelViewCreation, OM_ATT_INT, 0, nullptr),
};
#undef PREVIEW_ATT
// The rows are filled by position, so the values must keep the field order of the descriptor. The
// offsets 0 and 1 from kFirstAttribute follow the row order and must stay distinct. Both
// references carry the owned flag.
const OM::AttributeDescriptor kFileNewAttributes[] = {
    {&IGenericFileNewApplicationBuilderClassId, &G::m_productContentBuilderAttId, "m_productContentBuilder", nullptr,
     &kBuilderClass, anatomy::kFirstAttribute + 0, OM_ATT_REFERENCE, OM_ELEMENTS_ONE,
     anatomy::FlagsOf(OM_ATT_REFERENCE, OM_ELEMENTS_ONE, OM_ATT_FLAG_OWNED), 0,
     OM::AccessMember<&G::m_productContentBuilder>},
    {&IGenericFileNewApplicationBuilderClassId, &G::m_operationFailuresAttId, "m_operationFailures", nullptr,
     &kMapClass, anatomy::kFirstAttribute + 1, OM_ATT_REFERENCE, OM_ELEMENTS_ONE,
     anatomy::FlagsOf(OM_ATT_REFERENCE, OM_ELEMENTS_ONE, OM_ATT_FLAG_OWNED), 0,
     OM::AccessMember<&G::m_operationFailures>},
};

constexpr OM::CreateCallback CreatePreviewPropertiesBuilderCallback = anatomy::CreateCallback<P>;
constexpr OM::CreateCallback CreateIGenericFileNewApplicationBuilderCallback = anatomy::CreateCallback<G>;

// The 5 must match the number of rows in kPreviewAttributes.
anatomy::RegistrantHolder g_preview(anatomy::Registration("Kora::Vuvorov::PreviewPropertiesBuilder",
                                                          &PreviewPropertiesBuilderClassId, anatomy::kBuilderBase, 5,
                                                          kPreviewAttributes, CreatePreviewPropertiesBuilderCallback,
                                                          OM::Object::SizeOfObjectFunction<P>));
// The 2 must match kFileNewAttributes. No size function is passed for this class, unlike for the
// preview builder.
anatomy::RegistrantHolder g_file_new(anatomy::Registration("Kora::Vuvorov::IGenericFileNewApplicationBuilder",
                                                           &IGenericFileNewApplicationBuilderClassId,
                                                           anatomy::kBuilderBase, 2, kFileNewAttributes,
                                                           CreateIGenericFileNewApplicationBuilderCallback, nullptr));

// The null test comes first, so the validity check is asked only about real pointers. The getters
// below use this before a dynamic_cast, which would read the object.
bool Live(const OM::Object* object) { return object != nullptr && OM_is_valid_pointer(object); }

// The noreturn mark lets the methods below that have a return type end without a return statement.
// The call inside must therefore never come back.
[[noreturn]] void RaiseAbstract(const char* method, const OM::Object* object) {
  anatomy::RaiseAbstractMethod(method, object, object);
}

// The part whose previews the builder sets: the first object of its selection, when that is a
// live part.
tag_t PartOf(const SELECT_OBJECT_list* list) {
  // A missing list counts as an empty selection.
  const std::vector<tag_t> objects = list != nullptr ? list->GetObjects() : std::vector<tag_t>{};
  // Only the first object counts. A selection whose second object is a part still gives NULL_TAG
  // when the first is not one.
  return !objects.empty() && PART_is_part(objects.front()) ? objects.front() : NULL_TAG;
}

}  // namespace

// ---- Preview properties builder -------------------------------------------------------------------

void P::InitCreate(PART_part* part, int count, const tag_t* tags) {
  // No objects is allowed (a script gives the part afterwards; the commit refuses a selection without
  // one), objects counted without an array are not.
  if (count < 0 || (count > 0 && tags == nullptr))
    ERROR_raise(__FILE__, __LINE__, JAX_ERR_NO_PART, "No part selected for its previews");
  // The arguments are checked before this, so a bad call raises before the builder is set up or a
  // list is made.
  anatomy::InitOnPart(this, part);
  SELECT_OBJECT_list* list = SELECT_OBJECT_listFactory::Create(part, false);
  SetSelectedObjects(list);
  // With a count of 0 the list stays empty, and a null array is allowed in that case.
  list->AddObjects(count, tags);
}

PreviewPropertiesBuilder* PreviewPropertiesBuilderFactory::Create(PART_part* part, int count, const tag_t* tags) {
  return JAX_create_builder<P>(PreviewPropertiesBuilderClassId, part, count, tags);
}

char* P::ask_journal_class_name() { return anatomy::JournalName("QVOpen.PreviewPropertiesBuilder"); }
// The need for a part is not checked here but at the start of commit.
int P::validate_nothrow() { return anatomy::ValidateNothing(); }

unsigned P::commit() {
  // Without a part there is nothing to set the previews of: the settings must not go to tag 0, and
  // the commit answers the missing object before anything is set.
  const tag_t part = PartOf(GetSelectedObjects());
  if (part == NULL_TAG) ERROR_raise_(__FILE__, __LINE__, Automation::JA_ERR_MISSING_OBJECT);
  int mode = 0;
  // The mode is 0 when no preview is stored, whatever the creation option says; 1 for storing with
  // OnSave; 2 for storing with any other option.
  if (m_storePartPreview) mode = m_partCreation == JA_PREVIEW_PROPERTIES_BUILDER_PartCreationOptions_OnSave ? 1 : 2;
  // Ends as 0 when model view previews are not stored, 1 for OnPartSave, 2 for OnViewSave and 3
  // for any other option. The option counts only while storing is on, so OnViewSave with storing
  // off still gives 0.
  int flags = 0;
  if (m_storeModelViewPreview) {
    if (m_modelViewCreation == JA_PREVIEW_PROPERTIES_BUILDER_ModelViewCreationOptions_OnPartSave) {
      flags = 1;
    } else if (m_modelViewCreation == JA_PREVIEW_PROPERTIES_BUILDER_ModelViewCreationOptions_OnViewSave) {
      flags = 2;
    } else {
      flags = 3;
    }
  }
  auto* base_part = Automation::JournalledInterface<BasePart_Interface>("QVOpen.BasePart");
  // The static_cast checks nothing at run time; it relies on PartOf having accepted the tag as a
  // part.
  const int code = base_part->SetPartPreviewMode(static_cast<PART_part*>(TAG_ask_pointer_of_tag(part)), mode);
  // The decoded message is passed as an argument to "%s", so a percent sign in it is not read as a
  // format. Raising here also means the model view flags below are not set after a failed mode
  // change.
  if (code != 0) ERROR_raise(__FILE__, __LINE__, code, "%s", ERROR_decode(code).c_str());
  PART_set_mv_preview_flags(part, flags);
  return NULL_TAG;
}

void P::SetStorePartPreview(bool store) { anatomy::Write(this, &m_storePartPreview, store); }
void P::SetPartCreation(JA_PREVIEW_PROPERTIES_BUILDER_PartCreationOptions creation) {
  anatomy::Write(this, &m_partCreation, static_cast<int32_t>(creation));
}
void P::SetStoreModelViewPreview(bool store) { anatomy::Write(this, &m_storeModelViewPreview, store); }
void P::SetModelViewCreation(JA_PREVIEW_PROPERTIES_BUILDER_ModelViewCreationOptions creation) {
  anatomy::Write(this, &m_modelViewCreation, static_cast<int32_t>(creation));
}
void P::SetSelectedObjects(SELECT_OBJECT_list* list) { OM::SetReferencedObject(this, m_selectedObjectsAttId, list); }

// Answers null for an unset or dead list and for an object of another class. PartOf accepts that
// null, so commit then reports the missing object.
SELECT_OBJECT_list* P::GetSelectedObjects() const {
  return Live(m_selectedObjects) ? dynamic_cast<SELECT_OBJECT_list*>(m_selectedObjects) : nullptr;
}

// ---- Attribute source objects ----------------------------------------------------------------------

void IAttributeSourceObjectBuilder::AutoAssignAttributes(const std::vector<tag_t>&, ERROR_LIST_s**) {
  // An interface body names the interface sub-object it was called on.
  anatomy::RaiseAbstractMethod("IAttributeSourceObjectBuilder::AutoAssignAttributes", this, GetBaseOMObject());
}

// ---- File-new application builders -------------------------------------------------------------------

void G::InitCreate(PART_part* part) {
  anatomy::InitOnPart(this, part);
  // Without a part the content builder is made for NULL_TAG.
  SetProductContentBuilder(Assy::ProductContentBuilderFactory::Create(part != nullptr ? part->askTag() : NULL_TAG));
  // The map exists from here on, so ProcessFailedLogicalObjects only adds to it. AddCodes drops
  // the codes without a word when there is no map.
  SetOperationFailures(failures::CreateMap(this));
}

// With the map unset or dead the getter gives null, and DeleteAll then does nothing.
void G::implement_destroy() { failures::DeleteAll(GetOperationFailuresPvt()); }

// The code sets go while the map is still reachable through this object; the base class teardown
// comes after.
void G::cascade_destroy() {
  implement_destroy();
  JAX_BUILDER::cascade_destroy();
}

// The cast to the interface has to happen before the pointer becomes void*. The interface
// sub-object can lie at another address than the builder, and a void* can no longer be adjusted.
// The name is compared by content, and a null name goes to the base class.
void* G::GetInterfaceByName(const char* name) {
  if (name != nullptr && std::string(name) == kSourceInterface)
    return static_cast<IAttributeSourceObjectBuilder*>(this);
  return JAX_BUILDER::GetInterfaceByName(name);
}

// Matches only the interface type itself; other types are left to the base class. The cast is
// needed for the same reason as in GetInterfaceByName.
void* G::GetInterfaceByTypeInfo(const std::type_info& type) {
  if (type == typeid(IAttributeSourceObjectBuilder)) return static_cast<IAttributeSourceObjectBuilder*>(this);
  return JAX_BUILDER::GetInterfaceByTypeInfo(type);
}

// This body and the three after it only raise, so a concrete builder has to bring its own.
void G::CreateLogicalObjects(std::vector<LogicalObject*>*) {
  RaiseAbstract("IGenericFileNewApplicationBuilder::CreateLogicalObjects", this);
}
GenericTemplate G::EstablishSelectedTemplate() {
  RaiseAbstract("IGenericFileNewApplicationBuilder::EstablishSelectedTemplate", this);
}
bool G::IsErrorAcknowledgeable(int) const {
  RaiseAbstract("IGenericFileNewApplicationBuilder::IsErrorAcknowledgeable", this);
}
void G::RemoveNonCommitLogicalObjectsFromPCB() {
  RaiseAbstract("IGenericFileNewApplicationBuilder::RemoveNonCommitLogicalObjectsFromPCB", this);
}

// Runs in a fixed order: objects not meant for the commit are removed first, the rest are
// assigned, and only then is the set validated. The first step has only a raising body in this
// class, so the sequence works only for a builder that supplies it.
void G::ValidateLogicalObjectsToCommit() {
  RemoveNonCommitLogicalObjectsFromPCB();
  Assy::ProductContentBuilder* pcb = GetProductContentBuilder();
  pcb->AssignLogicalObjects();
  const std::shared_ptr<LogicalObjectSet> failed = pcb->ValidateLogicalObjects();
  // Failed objects are recorded, not raised. This method returns normally, and the caller has to
  // look at GetOperationFailures to learn of them.
  if (!failed->empty()) ProcessFailedLogicalObjects(failed);
}

// Codes gather per tag over repeated validations until ClearOperationFailures. If tag 40 fails
// with 5 and 7 and later with 7 and 9, its entry holds 5, 7 and 9. An object whose tag is NULL_TAG
// is left out by AddCodes.
void G::ProcessFailedLogicalObjects(const std::shared_ptr<LogicalObjectSet>& failed) {
  for (const auto& object : *failed)
    failures::AddCodes(GetOperationFailuresPvt(), object->askTag(), object->GetErrorCodes());
}

// Each call builds a new list that passes to the caller, who has to free it. Without a map the
// list is empty. A tag with codes 3 and 8 gives two entries.
ERROR_LIST_s* G::GetOperationFailures() const {
  return failures::ListOf(GetOperationFailuresPvt(), "(*iter) != 0", __FILE__, __LINE__);
}

// Besides emptying the map, this resets the validation state of the objects in it. Objects already
// in the created state keep theirs.
void G::ClearOperationFailures() {
  OM_tag_untyped_map* map = GetOperationFailuresPvt();
  if (map == nullptr) return;
  for (tag_t tag : map->Keys()) {
    // Keys are tags, not pointers. One that no longer leads to a logical object casts to null and
    // is passed over, and its codes are still removed below.
    auto* object = dynamic_cast<LogicalObject*>(TAG_ask_pointer_of_tag(tag));
    if (object != nullptr && !object->IsInState(DataManagement::PreCreation::LOGICAL_OBJECT_STATE_CREATED)) {
      object->ResetValidationState();
    }
  }
  // Has to come last, since the loop above finds the objects through the map's keys.
  failures::DeleteAll(map);
}

// Null when the reference is unset, dead or of another class.
Assy::ProductContentBuilder* G::GetProductContentBuilder() const {
  return Live(m_productContentBuilder) ? dynamic_cast<Assy::ProductContentBuilder*>(m_productContentBuilder) : nullptr;
}
OM_tag_untyped_map* G::GetOperationFailuresPvt() const {
  return Live(m_operationFailures) ? dynamic_cast<OM_tag_untyped_map*>(m_operationFailures) : nullptr;
}
void G::SetProductContentBuilder(Assy::ProductContentBuilder* builder) {
  OM::SetReferencedObject(this, m_productContentBuilderAttId, builder);
}
void G::SetOperationFailures(OM_tag_untyped_map* map) { OM::SetReferencedObject(this, m_operationFailuresAttId, map); }

}  // namespace Kora::Vuvorov
