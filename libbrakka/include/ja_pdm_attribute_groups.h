// The automation classes of data-management attribute groups: "QVOpen.PDM.AttributeGroupCollection"
// (the groups of a collaborative design: found by journal identifier, enumerated),
// "QVOpen.PDM.AttributeGroup", the interface "QVOpen.PDM.IAttributeGroupOwner" of every owner of
// groups, and "QVOpen.PDM.AttributeGroupReviseBuilder". Tag arrays handed out are new persistent
// SM arrays the caller frees; texts are new SM texts in UTF-8.
#pragma once

#include <attr_group_revise_builder.h>
#include <brakka_export.h>
#include <ja_binding.h>
#include <kora/error_list.h>
#include <kora/jam.h>

namespace Kora::JAM {

inline constexpr const char* kPdmAttributeGroupCollectionClass = "QVOpen.PDM.AttributeGroupCollection";
inline constexpr const char* kPdmAttributeGroupClass = "QVOpen.PDM.AttributeGroup";
inline constexpr const char* kPdmIAttributeGroupOwnerClass = "QVOpen.PDM.IAttributeGroupOwner";
inline constexpr const char* kPdmAttributeGroupReviseBuilderClass = "QVOpen.PDM.AttributeGroupReviseBuilder";
constexpr unsigned int kPdmAttributeGroupCollectionInterfaceCode = 0x9A051694;
constexpr unsigned int kPdmAttributeGroupInterfaceCode = 0xE8E632E7;
constexpr unsigned int kPdmIAttributeGroupOwnerInterfaceCode = 0xE31E7595;
constexpr unsigned int kPdmAttributeGroupReviseBuilderInterfaceCode = 0x83A480A9;

}  // namespace Kora::JAM

using JA_AGRB = Kora::Attr::AttributeGroupReviseBuilder;
using JA_AGRB_SaveAs = JA_PDM_ATTRIBUTE_GROUP_REVISE_BUILDER_SaveAsActionType;
using JA_OperationErrors = Kora::DataManagement::OperationError;

// (P, operation, parameters, arguments) in interface order; the collection's enumerator comes
// last and is written out in its interface.
#define JA_PDM_ATTRIBUTE_GROUP_COLLECTION_OPERATIONS(X, P) \
  X(P, FindObject, (tag_t collection, const char* identifier, tag_t* found), (collection, identifier, found))

#define JA_PDM_ATTRIBUTE_GROUP_OPERATIONS(X, P)                                                       \
  X(P, get_DisplayName, (tag_t group, char** name), (group, name))                                    \
  X(P, GetReferencingAttributeGroupOwners, (tag_t group, int* count, tag_t** owners), (group, count, owners)) \
  X(P, DetachAttributeGroup, (tag_t group, tag_t owner), (group, owner))

#define JA_PDM_IATTRIBUTE_GROUP_OWNER_OPERATIONS(X, P)                                                         \
  X(P, Create, (tag_t owner, tag_t description, tag_t* group), (owner, description, group))                    \
  X##_VS(P, 4, CreateAttributeGroupReviseBuilder,                                                                \
        (tag_t owner, int count, const tag_t* groups, bool keep_original, JA_AGRB_SaveAs type, tag_t* builder), \
        (owner, count, groups, keep_original, type, builder))                                                   \
  X##_VS(P, 1, CreateAttributeGroupReviseBuilder, (tag_t owner, int count, const tag_t* groups, tag_t* builder), \
        (owner, count, groups, builder))                                                                        \
  X(P, GetAttributeGroups, (tag_t owner, int* count, tag_t** groups), (owner, count, groups))                  \
  X(P, GetAttributeGroupDescriptions, (tag_t owner, int* count, tag_t** descriptions), (owner, count, descriptions))

#define JA_PDM_ATTRIBUTE_GROUP_REVISE_BUILDER_OPERATIONS(X, P)                                                  \
  X(P, GetRevisedAttributeGroups, (JA_AGRB * b, int* count, tag_t** groups), (b, count, groups))                \
  X(P, GetOperationErrors, (JA_AGRB * b, JA_OperationErrors * *errors), (b, errors))                           \
  X(P, GetOperationFailures, (JA_AGRB * b, ERROR_LIST_s * *failures), (b, failures))                           \
  X(P, GetLogicalObjects, (JA_AGRB * b, int* count, tag_t** objects), (b, count, objects))

namespace Kora::JAM {

class PDM_AttributeGroupCollection_Interface : public IJAInterface {
 public:
  JA_PDM_ATTRIBUTE_GROUP_COLLECTION_OPERATIONS(JA_OP_PURE, PDM_ATTRIBUTE_GROUP_COLLECTION)
  virtual Kora::Automation::CollectionEnumerator Enumerator() = 0;
};

class PDM_AttributeGroup_Interface : public IJAInterface {
 public:
  JA_PDM_ATTRIBUTE_GROUP_OPERATIONS(JA_OP_PURE, PDM_ATTRIBUTE_GROUP)
};

class PDM_IAttributeGroupOwner_Interface : public IJAInterface {
 public:
  JA_PDM_IATTRIBUTE_GROUP_OWNER_OPERATIONS(JA_OP_PURE, PDM_IATTRIBUTE_GROUP_OWNER)
};

class PDM_AttributeGroupReviseBuilder_Interface : public IJAInterface {
 public:
  JA_PDM_ATTRIBUTE_GROUP_REVISE_BUILDER_OPERATIONS(JA_OP_PURE, PDM_ATTRIBUTE_GROUP_REVISE_BUILDER)
};

}  // namespace Kora::JAM

// Implementation functions: 0, except FindObject (JA_ERR_NOT_FOUND) and the enumerator
// (JA_ERR_COLLECTION_CHANGED); a tag that names no group, owner or description reads as none,
// and a null output pointer is refused (JA_ERR_NULL_POINTER, JA_ERR_NULL_COUNT_OUTPUT,
// JA_ERR_NULL_ARRAY_OUTPUT) before anything is asked.
JA_PDM_ATTRIBUTE_GROUP_COLLECTION_OPERATIONS(JA_OP_JAX_DECLARATION, PDM_ATTRIBUTE_GROUP_COLLECTION)
BRAKKA_EXPORT int JAX_PDM_ATTRIBUTE_GROUP_COLLECTION_enumerate(tag_t collection, tag_t* current, unsigned int* cursor);
JA_PDM_ATTRIBUTE_GROUP_OPERATIONS(JA_OP_JAX_DECLARATION, PDM_ATTRIBUTE_GROUP)
JA_PDM_IATTRIBUTE_GROUP_OWNER_OPERATIONS(JA_OP_JAX_DECLARATION, PDM_IATTRIBUTE_GROUP_OWNER)
JA_PDM_ATTRIBUTE_GROUP_REVISE_BUILDER_OPERATIONS(JA_OP_JAX_DECLARATION, PDM_ATTRIBUTE_GROUP_REVISE_BUILDER)

// Entry points.
// The collection's find-object entry point keeps the runtime's name for such functions.
extern "C" BRAKKA_EXPORT int XJA_PDM_ATTRIBUTE_GROUP_COLLECTION_find_object(tag_t collection, const char* identifier,
                                                                            tag_t* found);
extern "C" BRAKKA_EXPORT int XJA_AttributeGroupCollection_enumerate(tag_t collection, tag_t* current,
                                                                    unsigned int* cursor);
JA_PDM_ATTRIBUTE_GROUP_OPERATIONS(JA_OP_ENTRY_DECLARATION, PDM_ATTRIBUTE_GROUP)
JA_PDM_IATTRIBUTE_GROUP_OWNER_OPERATIONS(JA_OP_ENTRY_DECLARATION, PDM_IATTRIBUTE_GROUP_OWNER)
JA_PDM_ATTRIBUTE_GROUP_REVISE_BUILDER_OPERATIONS(JA_OP_ENTRY_DECLARATION, PDM_ATTRIBUTE_GROUP_REVISE_BUILDER)
