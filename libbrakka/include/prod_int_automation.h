// The automation classes of product interfaces: the collection of a part's interfaces
// ("QVOpen.Assemblies.ProductInterface.Collection", its object the part), one interface object
// ("...InterfaceObject") and the object builder ("...ObjectBuilder"). Each class has an interface
// registered with the runtime in a journalled and an unjournalled form, the implementation
// functions JAX_ASSEMBLIES_PRODUCT_INTERFACE_* that the unjournalled form calls, and the exported
// entry points XJA_PRODINT* that scripts call (journalled, inside the runtime's guard).
//
// Every operation takes the object's tag first, then the in-arguments, then one pointer per
// output and result (a count and an array pointer for an array) and answers 0 or a code. Texts
// and arrays handed out are new SM allocations that the caller frees.
#pragma once

#include <brakka_export.h>
#include <kora/jam.h>
#include <kora/part_geometry_copy.h>
#include <kora/tag.h>
#include <prod_int_builder.h>
#include <prod_int_types.h>

#include <cstdint>

// What CheckProductInterfaceObject answers of an interface.
enum JA_PRODINT_OBJ_invalid_state : int32_t {
  // Zero is also what a zero-initialised variable holds, so a caller that ignores the answered
  // code can mistake a state that was not filled in for Valid. Test the code first, then read the
  // state.
  JA_PRODINT_OBJ_invalid_state_Valid = 0,
  JA_PRODINT_OBJ_invalid_state_Sleeping = 1,
  JA_PRODINT_OBJ_invalid_state_IncorrectOrphan = 2,
  JA_PRODINT_OBJ_invalid_state_SelfReferenced = 3
};

// Codes the classes answer without an exception.
constexpr int PROD_INT_JA_ERR_NOT_OBJECT_BUILDER = 3520001;  // the tag names no product interface object builder
constexpr int PROD_INT_JA_ERR_BAD_BUILDER_VERSION = 3520002;  // a builder version above Three
// Rows are made by the version: a builder of a version it does not know would make none of them
// (negative values, read unsigned, are above Three too).
inline bool PROD_INT_is_known_builder_version(JA_PRODINT_OBJBUILDER_builder_version version) {
  // The enumeration has a fixed int32_t underlying type, so every 32-bit value is a legal
  // enumeration value and can arrive from a caller. One unsigned comparison covers both ends: 3
  // passes, 4 fails, and -1 becomes 4294967295 and fails. The bound is the enumerator Three, so a
  // version added after it is refused until this line names the new last one.
  return static_cast<uint32_t>(version) <= JA_PRODINT_OBJBUILDER_builder_version_Three;
}
// A failed lookup has a code of its own instead of 0 with a NULL_TAG. The interface object
// functions differ: there 0 can also mean that the tag named no interface object.
constexpr int PROD_INT_JA_ERR_OBJECT_NOT_FOUND = 3520016;     // no interface of the part has the identifier

namespace Kora::JAM {

// Inline makes each name one variable shared by the whole program; a plain constexpr would give
// every source file that includes this header its own copy.
inline constexpr const char* kProdIntCollectionClass = "QVOpen.Assemblies.ProductInterface.Collection";
inline constexpr const char* kProdIntInterfaceObjectClass = "QVOpen.Assemblies.ProductInterface.InterfaceObject";
inline constexpr const char* kProdIntObjectBuilderClass = "QVOpen.Assemblies.ProductInterface.ObjectBuilder";

// The type has to be unsigned: 0xeb747488 is above 0x7fffffff, the largest 32-bit int, and would
// not fit a signed constant.
constexpr unsigned int kProdIntCollectionSignature = 0xeb747488;
constexpr unsigned int kProdIntInterfaceObjectSignature = 0x743c3270;
constexpr unsigned int kProdIntObjectBuilderSignature = 0x02257e84;

// The journalled and the unjournalled form both implement this one interface, and every operation
// is pure virtual, so an operation added here must be written in both forms before either can be
// instantiated. The declaration holds no state: the part comes in with each call. On the usual C++
// ABIs the order of the virtuals is part of the binary layout, so inserting one in the middle
// means rebuilding everything that calls through the interface.
class Assemblies_ProductInterface_Collection_Interface : public IJAInterface {
 public:
  virtual int CreateObjectBuilder(tag_t part, tag_t* builder) = 0;
  // An enumerator converts to int without a cast, so calling this form where the next one was
  // meant still compiles. The separate names are needed further down, where the matching entry
  // points have C linkage and cannot be overloaded.
  virtual int CreateObjectBuilderWithVersion(tag_t part, int version, tag_t* builder) = 0;
  virtual int CreateObjectBuilderWithBuilderVersion(tag_t part, JA_PRODINT_OBJBUILDER_builder_version version,
                                                    tag_t* builder) = 0;
  virtual int CreatePropertyBuilder(tag_t part, tag_t* builder) = 0;
  // Journal identifiers need not be unique for this to answer: the search stops at the first
  // match, so with duplicates the later interfaces cannot be reached by identifier.
  virtual int FindObject(tag_t part, const char* journal_identifier, tag_t* found) = 0;
  virtual int GetProductInterfaces(tag_t part, int* count, tag_t** interfaces) = 0;
};

// Each operation is declared three times with the same parameters: here, as a JAX_ implementation
// function and as an XJA_ entry point. A changed parameter must be changed in all three, and in
// both registered forms.
class Assemblies_ProductInterface_InterfaceObject_Interface : public IJAInterface {
 public:
  virtual int GetProductInterfaceObjectType(tag_t interface_object, char** type) = 0;
  virtual int GetProductInterfaceDefiningEntity(tag_t interface_object, tag_t* object) = 0;
  // The status is handed out as text, whereas the builder's record of an interface
  // (PROD_INT_object_details_s) keeps it as an int32_t, so the two cannot be compared directly.
  virtual int GetProductInterfaceObjectStatus(tag_t interface_object, char** status) = 0;
  virtual int SetUserComments(tag_t interface_object, const char* comments) = 0;
  virtual int GetUserComments(tag_t interface_object, char** comments) = 0;
  virtual int RemoveProductInterfaceObject(tag_t interface_object) = 0;
  virtual int RenameProductInterfaceObject(tag_t interface_object, const char* name) = 0;
  // The finding comes back only through the pointer. A caller that looks at nothing but the
  // answered code learns whether the call worked, not whether the interface is SelfReferenced or
  // otherwise invalid.
  virtual int CheckProductInterfaceObject(tag_t interface_object, JA_PRODINT_OBJ_invalid_state* state) = 0;
  virtual int FixInvalidProductInterfaceObject(tag_t interface_object, bool* fixed) = 0;
  // Count and array are in-arguments here, read through a const pointer. In GetRelatedExpressions
  // the same pair is an output and a new allocation, so only that array is the caller's to free as
  // a result.
  virtual int InsertRelatedExpressions(tag_t interface_object, int count, const tag_t* expressions) = 0;
  virtual int RemoveRelatedExpression(tag_t interface_object, tag_t expression) = 0;
  virtual int RemoveAllRelatedExpressions(tag_t interface_object, int* removed) = 0;
  virtual int GetRelatedExpressions(tag_t interface_object, int* count, tag_t** expressions) = 0;
  virtual int GetInterfaceUsageType(tag_t interface_object, JA_PRODINT_OBJ_interface_usage_type* usage) = 0;
  virtual int SetInterfaceUsageType(tag_t interface_object, JA_PRODINT_OBJ_interface_usage_type usage) = 0;
  virtual int BreakPIReferencingLinks(tag_t interface_object, JA_PRODINT_OBJ_interface_usage_type usage) = 0;
  virtual int GetObjectName(tag_t interface_object, char** name) = 0;
};

// Operations on an open object builder, named by its tag in each call. Interfaces added through
// the builder are provisional until it commits successfully: when it is deleted before that, it
// deletes what was added and puts back the interfaces it recorded when it was made.
class Assemblies_ProductInterface_ObjectBuilder_Interface : public IJAInterface {
 public:
  using CopyBuilder = Kora::ModlUtilsJA::PartGeometryCopyBuilder;
  // Hands out a pointer to the copy builder that the object builder owns, not a new allocation.
  // The caller must not delete it, nor keep it longer than the object builder.
  virtual int GetPartGeometryCopy(tag_t builder, CopyBuilder** copy_builder) = 0;
  // The builder's own functions call reverse_direction flip. This form has no usage parameter, and
  // an enumeration converts silently to bool: a usage passed in the fifth place compiles and, when
  // it is not zero, reverses the direction.
  virtual int AddProductInterfaceObject1(tag_t builder, tag_t object, const char* name, const char* description,
                                         bool reverse_direction, tag_t* interface_object) = 0;
  virtual int AddProductInterfaceObject2(tag_t builder, tag_t object, const char* name, const char* description,
                                         bool reverse_direction, JA_PRODINT_OBJ_interface_usage_type usage,
                                         tag_t* interface_object) = 0;
  // The interface to change comes before the object it is to publish. Both are tag_t, as is the
  // builder, so the compiler does not notice when they are swapped.
  virtual int EditProductInterfaceObject(tag_t builder, tag_t interface_object, tag_t object, const char* name,
                                         const char* description, bool reverse_direction) = 0;
  virtual int EditProductInterfaceObject1(tag_t builder, tag_t interface_object, tag_t object, const char* name,
                                          const char* description, bool reverse_direction,
                                          JA_PRODINT_OBJ_interface_usage_type usage) = 0;
  virtual int GetBuilderVersion(tag_t builder, JA_PRODINT_OBJBUILDER_builder_version* version) = 0;
  virtual int SetBuilderVersion(tag_t builder, JA_PRODINT_OBJBUILDER_builder_version version) = 0;
  // ObjectBuilder answers this setting as a plain int from 0 to 2, while this class uses the
  // enumeration with the same values: 0 NoCheck, 1 Warn, 2 Prevent. Keep the numbers equal when
  // either side changes.
  virtual int GetLinkraSetting(tag_t builder, JA_PRODINT_OBJBUILDER_linkra* setting) = 0;
  virtual int SetLinkraSetting(tag_t builder, JA_PRODINT_OBJBUILDER_linkra setting) = 0;
  virtual int GetMateSetting(tag_t builder, JA_PRODINT_OBJBUILDER_mate* setting) = 0;
  virtual int SetMateSetting(tag_t builder, JA_PRODINT_OBJBUILDER_mate setting) = 0;
  virtual int AddProductInterfaceObject(tag_t builder, tag_t object, tag_t* interface_object) = 0;
  // Differs from AddProductInterfaceObject by the extra output, which lets the caller tell a newly
  // published object from one that already had an interface. Both answer 1 when no interface
  // results.
  virtual int AddProductInterface(tag_t builder, tag_t object, bool* already_existed, tag_t* interface_object) = 0;
  // ObjectBuilder's method of this name answers 1 for an interface that was deleted and 0 for one
  // only marked removed. The implementation function answers just 0 or 3520001, so a caller here
  // cannot tell those two outcomes apart, and the method's 1 must not be passed on as an error
  // code.
  virtual int RemoveProductInterfaceObject(tag_t builder, tag_t interface_object) = 0;
  virtual int QueryProductInterfaceObjects(tag_t builder, tag_t part, int* count, tag_t** interfaces) = 0;
  virtual int SetUserComments(tag_t builder, tag_t interface_object, const char* comments) = 0;
  virtual int UpdateAttributesFromPart(tag_t builder, tag_t part) = 0;
};

// The unjournalled interfaces, by which the library reaches the classes' operations without
// journalling (raises an internal error when the class is not registered).
Assemblies_ProductInterface_InterfaceObject_Interface* ProdIntInterfaceObjectUnjournalled();
// Calls through this interface go straight to the implementation functions, without the guard that
// surrounds the exported entry points. Errors raised by the builder therefore reach the calling
// library code as exceptions, so it must be ready for them as well as for a non-zero code.
Assemblies_ProductInterface_ObjectBuilder_Interface* ProdIntObjectBuilderUnjournalled();

}  // namespace Kora::JAM

// ---- Implementation functions
// Collection (the tag is the part's).
BRAKKA_EXPORT int JAX_ASSEMBLIES_PRODUCT_INTERFACE_COLLECTION_CreateObjectBuilder(tag_t part, tag_t* builder);
// These functions lie outside the extern "C" block, so their parameter types are part of the link
// name. A caller built against an old signature fails to link instead of passing wrong arguments.
BRAKKA_EXPORT int JAX_ASSEMBLIES_PRODUCT_INTERFACE_COLLECTION_CreateObjectBuilderWithVersion(tag_t part, int version,
                                                                                            tag_t* builder);
// A version above Three (taken unsigned) answers 3520002 and makes no builder.
BRAKKA_EXPORT int JAX_ASSEMBLIES_PRODUCT_INTERFACE_COLLECTION_CreateObjectBuilderWithBuilderVersion(
    tag_t part, JA_PRODINT_OBJBUILDER_builder_version version, tag_t* builder);
BRAKKA_EXPORT int JAX_ASSEMBLIES_PRODUCT_INTERFACE_COLLECTION_CreatePropertyBuilder(tag_t part, tag_t* builder);
// The first interface of the part (any status and usage) whose journal identifier is the text;
// 3520016 and no tag when none has it.
BRAKKA_EXPORT int JAX_ASSEMBLIES_PRODUCT_INTERFACE_COLLECTION_FindObject(tag_t part, const char* journal_identifier,
                                                                         tag_t* found);
BRAKKA_EXPORT int JAX_ASSEMBLIES_PRODUCT_INTERFACE_COLLECTION_GetProductInterfaces(tag_t part, int* count,
                                                                                   tag_t** interfaces);

// Interface object. A tag that names no interface object answers 0 and changes nothing, except
// where the function handed on deals with such tags itself (check, fix, links; status and
// removal for any tag but 0).
BRAKKA_EXPORT int JAX_ASSEMBLIES_PRODUCT_INTERFACE_INTERFACE_OBJECT_GetProductInterfaceObjectType(tag_t interface_object,
                                                                                                  char** type);
// The output is the tag of an existing object, so unlike the type, status and name texts there is
// nothing for the caller to free.
BRAKKA_EXPORT int JAX_ASSEMBLIES_PRODUCT_INTERFACE_INTERFACE_OBJECT_GetProductInterfaceDefiningEntity(
    tag_t interface_object, tag_t* object);
BRAKKA_EXPORT int JAX_ASSEMBLIES_PRODUCT_INTERFACE_INTERFACE_OBJECT_GetProductInterfaceObjectStatus(
    tag_t interface_object, char** status);
BRAKKA_EXPORT int JAX_ASSEMBLIES_PRODUCT_INTERFACE_INTERFACE_OBJECT_SetUserComments(tag_t interface_object,
                                                                                    const char* comments);
BRAKKA_EXPORT int JAX_ASSEMBLIES_PRODUCT_INTERFACE_INTERFACE_OBJECT_GetUserComments(tag_t interface_object,
                                                                                    char** comments);
// Works on the interface alone, with no builder and so no commit to wait for. The builder's
// function of the same name takes the builder's tag first.
BRAKKA_EXPORT int JAX_ASSEMBLIES_PRODUCT_INTERFACE_INTERFACE_OBJECT_RemoveProductInterfaceObject(tag_t interface_object);
// A text renames the interface as the user's choice; the empty text gives it its default name back.
BRAKKA_EXPORT int JAX_ASSEMBLIES_PRODUCT_INTERFACE_INTERFACE_OBJECT_RenameProductInterfaceObject(tag_t interface_object,
                                                                                                 const char* name);
BRAKKA_EXPORT int JAX_ASSEMBLIES_PRODUCT_INTERFACE_INTERFACE_OBJECT_CheckProductInterfaceObject(
    tag_t interface_object, JA_PRODINT_OBJ_invalid_state* state);
BRAKKA_EXPORT int JAX_ASSEMBLIES_PRODUCT_INTERFACE_INTERFACE_OBJECT_FixInvalidProductInterfaceObject(
    tag_t interface_object, bool* fixed);
BRAKKA_EXPORT int JAX_ASSEMBLIES_PRODUCT_INTERFACE_INTERFACE_OBJECT_InsertRelatedExpressions(tag_t interface_object,
                                                                                             int count,
                                                                                             const tag_t* expressions);
BRAKKA_EXPORT int JAX_ASSEMBLIES_PRODUCT_INTERFACE_INTERFACE_OBJECT_RemoveRelatedExpression(tag_t interface_object,
                                                                                            tag_t expression);
// Hands back a number, not the expressions. A caller that needs to know which ones were taken off
// must fetch them with GetRelatedExpressions beforehand.
BRAKKA_EXPORT int JAX_ASSEMBLIES_PRODUCT_INTERFACE_INTERFACE_OBJECT_RemoveAllRelatedExpressions(tag_t interface_object,
                                                                                                int* removed);
BRAKKA_EXPORT int JAX_ASSEMBLIES_PRODUCT_INTERFACE_INTERFACE_OBJECT_GetRelatedExpressions(tag_t interface_object,
                                                                                          int* count,
                                                                                          tag_t** expressions);
BRAKKA_EXPORT int JAX_ASSEMBLIES_PRODUCT_INTERFACE_INTERFACE_OBJECT_GetInterfaceUsageType(
    tag_t interface_object, JA_PRODINT_OBJ_interface_usage_type* usage);
BRAKKA_EXPORT int JAX_ASSEMBLIES_PRODUCT_INTERFACE_INTERFACE_OBJECT_SetInterfaceUsageType(
    tag_t interface_object, JA_PRODINT_OBJ_interface_usage_type usage);
BRAKKA_EXPORT int JAX_ASSEMBLIES_PRODUCT_INTERFACE_INTERFACE_OBJECT_BreakPIReferencingLinks(
    tag_t interface_object, JA_PRODINT_OBJ_interface_usage_type usage);
BRAKKA_EXPORT int JAX_ASSEMBLIES_PRODUCT_INTERFACE_INTERFACE_OBJECT_GetObjectName(tag_t interface_object, char** name);

// Builder (the AddProductInterfaceObject*, Edit*, Remove* and GetBuilderVersion functions are
// declared with the builder, prod_int_builder.h). Each answers 3520001 for a tag that names no
// product interface object builder.
BRAKKA_EXPORT int JAX_ASSEMBLIES_PRODUCT_INTERFACE_OBJECT_BUILDER_GetPartGeometryCopy(
    tag_t builder, Kora::ModlUtilsJA::PartGeometryCopyBuilder** copy_builder);
// A version above Three (taken unsigned) answers 3520002 and keeps the builder's version.
BRAKKA_EXPORT int JAX_ASSEMBLIES_PRODUCT_INTERFACE_OBJECT_BUILDER_SetBuilderVersion(
    tag_t builder, JA_PRODINT_OBJBUILDER_builder_version version);
BRAKKA_EXPORT int JAX_ASSEMBLIES_PRODUCT_INTERFACE_OBJECT_BUILDER_GetLinkraSetting(tag_t builder,
                                                                                   JA_PRODINT_OBJBUILDER_linkra* setting);
// Changes the builder, not the part. The part receives both selection settings at commit, after
// the rows have been applied; if a row fails, neither setting is stored.
BRAKKA_EXPORT int JAX_ASSEMBLIES_PRODUCT_INTERFACE_OBJECT_BUILDER_SetLinkraSetting(tag_t builder,
                                                                                   JA_PRODINT_OBJBUILDER_linkra setting);
BRAKKA_EXPORT int JAX_ASSEMBLIES_PRODUCT_INTERFACE_OBJECT_BUILDER_GetMateSetting(tag_t builder,
                                                                                 JA_PRODINT_OBJBUILDER_mate* setting);
BRAKKA_EXPORT int JAX_ASSEMBLIES_PRODUCT_INTERFACE_OBJECT_BUILDER_SetMateSetting(tag_t builder,
                                                                                 JA_PRODINT_OBJBUILDER_mate setting);
// Publishes the object (already-existed tells whether it was published before): 1 when no
// interface came back.
BRAKKA_EXPORT int JAX_ASSEMBLIES_PRODUCT_INTERFACE_OBJECT_BUILDER_AddProductInterface(tag_t builder, tag_t object,
                                                                                      bool* already_existed,
                                                                                      tag_t* interface_object);
// Takes two tags with separate roles: the builder, checked first and answered with 3520001 when
// wrong, and the part whose interfaces are listed. The list holds interfaces of any status and
// usage, so a caller wanting only some must filter it.
BRAKKA_EXPORT int JAX_ASSEMBLIES_PRODUCT_INTERFACE_OBJECT_BUILDER_QueryProductInterfaceObjects(tag_t builder,
                                                                                               tag_t part, int* count,
                                                                                               tag_t** interfaces);
BRAKKA_EXPORT int JAX_ASSEMBLIES_PRODUCT_INTERFACE_OBJECT_BUILDER_SetUserComments(tag_t builder,
                                                                                  tag_t interface_object,
                                                                                  const char* comments);
BRAKKA_EXPORT int JAX_ASSEMBLIES_PRODUCT_INTERFACE_OBJECT_BUILDER_UpdateAttributesFromPart(tag_t builder, tag_t part);

// ---- Exported entry points
extern "C" {
// C linkage leaves the parameter types out of the exported name. Changing a parameter here still
// links with callers built earlier, which would then pass the wrong arguments, so a new parameter
// calls for a new function name. The names also carry the class, since C linkage ignores
// namespaces: XJA_PRODINT_ for the collection, XJA_PRODINT_OBJ_ for an interface,
// XJA_PRODINT_OBJBUILDER_ for the builder.
BRAKKA_EXPORT int XJA_PRODINT_create_object_builder(tag_t part, tag_t* builder);
// Making a builder can fail for reasons outside the arguments: ObjectBuilder's creation refuses
// with error 690029 while a sketch, a subdivision body, a design group or a part module is active.
BRAKKA_EXPORT int XJA_PRODINT_create_object_builder_with_version(tag_t part, int version, tag_t* builder);
BRAKKA_EXPORT int XJA_PRODINT_create_object_builder_with_builder_version(tag_t part,
                                                                        JA_PRODINT_OBJBUILDER_builder_version version,
                                                                        tag_t* builder);
BRAKKA_EXPORT int XJA_PRODINT_create_property_builder(tag_t part, tag_t* builder);
BRAKKA_EXPORT int XJA_PRODINT_find_object(tag_t part, const char* journal_identifier, tag_t* found);
BRAKKA_EXPORT int XJA_PRODINT_get_product_interfaces(tag_t part, int* count, tag_t** interfaces);

BRAKKA_EXPORT int XJA_PRODINT_OBJ_GetProductInterfaceObjectType(tag_t interface_object, char** type);
BRAKKA_EXPORT int XJA_PRODINT_OBJ_GetProductInterfaceDefiningEntity(tag_t interface_object, tag_t* object);
BRAKKA_EXPORT int XJA_PRODINT_OBJ_GetProductInterfaceObjectStatus(tag_t interface_object, char** status);
BRAKKA_EXPORT int XJA_PRODINT_OBJ_SetUserComments(tag_t interface_object, const char* comments);
BRAKKA_EXPORT int XJA_PRODINT_OBJ_GetUserComments(tag_t interface_object, char** comments);
BRAKKA_EXPORT int XJA_PRODINT_OBJ_RemoveProductInterfaceObject(tag_t interface_object);
// An answer of 0 does not prove that a rename took place, because a tag that names no interface
// object also gives 0.
BRAKKA_EXPORT int XJA_PRODINT_OBJ_RenameProductInterfaceObject(tag_t interface_object, const char* name);
BRAKKA_EXPORT int XJA_PRODINT_OBJ_CheckProductInterfaceObject(tag_t interface_object,
                                                              JA_PRODINT_OBJ_invalid_state* state);
BRAKKA_EXPORT int XJA_PRODINT_OBJ_FixInvalidProductInterfaceObject(tag_t interface_object, bool* fixed);
BRAKKA_EXPORT int XJA_PRODINT_OBJ_InsertRelatedExpressions(tag_t interface_object, int count,
                                                           const tag_t* expressions);
BRAKKA_EXPORT int XJA_PRODINT_OBJ_RemoveRelatedExpression(tag_t interface_object, tag_t expression);
BRAKKA_EXPORT int XJA_PRODINT_OBJ_RemoveAllRelatedExpressions(tag_t interface_object, int* removed);
BRAKKA_EXPORT int XJA_PRODINT_OBJ_GetRelatedExpressions(tag_t interface_object, int* count, tag_t** expressions);
BRAKKA_EXPORT int XJA_PRODINT_OBJ_GetInterfaceUsageType(tag_t interface_object,
                                                        JA_PRODINT_OBJ_interface_usage_type* usage);
BRAKKA_EXPORT int XJA_PRODINT_OBJ_SetInterfaceUsageType(tag_t interface_object,
                                                        JA_PRODINT_OBJ_interface_usage_type usage);
BRAKKA_EXPORT int XJA_PRODINT_OBJ_BreakPIReferencingLinks(tag_t interface_object,
                                                          JA_PRODINT_OBJ_interface_usage_type usage);
BRAKKA_EXPORT int XJA_PRODINT_OBJ_get_object_name(tag_t interface_object, char** name);

// Only the function name has C linkage; the result is still a pointer to a C++ class, so a caller
// needs that class's matching definition to use it.
BRAKKA_EXPORT int XJA_PRODINT_OBJBUILDER_get_PartGeometryCopy(tag_t builder,
                                                             Kora::ModlUtilsJA::PartGeometryCopyBuilder** copy_builder);
BRAKKA_EXPORT int XJA_PRODINT_OBJBUILDER_AddProductInterfaceObject1(tag_t builder, tag_t object, const char* name,
                                                                   const char* description, bool reverse_direction,
                                                                   tag_t* interface_object);
// The usage comes after the direction and before the output. A bool does not convert to the
// enumeration, so swapping those two is caught in C++, whereas the shorter form above accepts a
// usage as its direction.
BRAKKA_EXPORT int XJA_PRODINT_OBJBUILDER_AddProductInterfaceObject2(tag_t builder, tag_t object, const char* name,
                                                                   const char* description, bool reverse_direction,
                                                                   JA_PRODINT_OBJ_interface_usage_type usage,
                                                                   tag_t* interface_object);
BRAKKA_EXPORT int XJA_PRODINT_OBJBUILDER_EditProductInterfaceObject(tag_t builder, tag_t interface_object, tag_t object,
                                                                   const char* name, const char* description,
                                                                   bool reverse_direction);
BRAKKA_EXPORT int XJA_PRODINT_OBJBUILDER_EditProductInterfaceObject1(tag_t builder, tag_t interface_object,
                                                                    tag_t object, const char* name,
                                                                    const char* description, bool reverse_direction,
                                                                    JA_PRODINT_OBJ_interface_usage_type usage);
BRAKKA_EXPORT int XJA_PRODINT_OBJBUILDER_get_builder_version(tag_t builder,
                                                            JA_PRODINT_OBJBUILDER_builder_version* version);
// A refused version leaves the builder usable with the one it had, so a caller can go on after
// 3520002. For example, setting 4 on a builder of version 2 leaves it at 2.
BRAKKA_EXPORT int XJA_PRODINT_OBJBUILDER_set_builder_version(tag_t builder,
                                                            JA_PRODINT_OBJBUILDER_builder_version version);
BRAKKA_EXPORT int XJA_PRODINT_OBJBUILDER_get_linkra_setting(tag_t builder, JA_PRODINT_OBJBUILDER_linkra* setting);
BRAKKA_EXPORT int XJA_PRODINT_OBJBUILDER_set_linkra_setting(tag_t builder, JA_PRODINT_OBJBUILDER_linkra setting);
BRAKKA_EXPORT int XJA_PRODINT_OBJBUILDER_get_mate_setting(tag_t builder, JA_PRODINT_OBJBUILDER_mate* setting);
BRAKKA_EXPORT int XJA_PRODINT_OBJBUILDER_set_mate_setting(tag_t builder, JA_PRODINT_OBJBUILDER_mate setting);
BRAKKA_EXPORT int XJA_PRODINT_OBJBUILDER_AddProductInterfaceObject(tag_t builder, tag_t object,
                                                                  tag_t* interface_object);
BRAKKA_EXPORT int XJA_PRODINT_OBJBUILDER_AddProductInterface(tag_t builder, tag_t object, bool* already_existed,
                                                            tag_t* interface_object);
BRAKKA_EXPORT int XJA_PRODINT_OBJBUILDER_RemoveProductInterfaceObject(tag_t builder, tag_t interface_object);
BRAKKA_EXPORT int XJA_PRODINT_OBJBUILDER_QueryProductInterfaceObjects(tag_t builder, tag_t part, int* count,
                                                                     tag_t** interfaces);
// Needs the builder as well as the interface, unlike XJA_PRODINT_OBJ_SetUserComments. A builder's
// tag handed to that function is not reported, since it answers 0 for a tag that is no interface
// object, while an interface's tag in the builder's place here gives 3520001.
BRAKKA_EXPORT int XJA_PRODINT_OBJBUILDER_SetUserComments(tag_t builder, tag_t interface_object,
                                                        const char* comments);
BRAKKA_EXPORT int XJA_PRODINT_OBJBUILDER_UpdateAttributesFromPart(tag_t builder, tag_t part);
}
