// The automation interface "QVOpen.IAttributeSourceObjectBuilder" of builders that give new
// objects their attributes: the interface the runtime holds for it (journalled and
// unjournalled), its implementation functions and its exported entry points. Every member takes
// the builder's tag; the failure list handed out is a new host error list the caller frees
// (ERROR_LIST_free).
#pragma once

#include <brakka_export.h>
#include <ja_binding.h>
#include <kora/error_list.h>
#include <kora/jam.h>

namespace Kora::JAM {

inline constexpr const char* kAttributeSourceObjectBuilderInterface = "QVOpen.IAttributeSourceObjectBuilder";
constexpr unsigned int kAttributeSourceObjectBuilderInterfaceCode = 0x4F286274;

}  // namespace Kora::JAM

#define JA_IATTRIBUTE_SOURCE_OBJECT_BUILDER_OPERATIONS(X, P)                                                       \
  X(P, auto_assign_attributes, (tag_t builder, int count, const tag_t* objects, ERROR_LIST_s** failed),           \
    (builder, count, objects, failed))                                                                             \
  X(P, AutoAssignAttributesWithNamingPattern,                                                                      \
    (tag_t builder, int count, const tag_t* objects, const tag_t* maps, ERROR_LIST_s** failed),                   \
    (builder, count, objects, maps, failed))                                                                       \
  X(P, CreateAttributeTitleToNamingPatternMap,                                                                     \
    (tag_t builder, int count, const char* const* titles, const char* const* patterns, tag_t* map),               \
    (builder, count, titles, patterns, map))

namespace Kora::JAM {

class IAttributeSourceObjectBuilder_Interface : public IJAInterface {
 public:
  JA_IATTRIBUTE_SOURCE_OBJECT_BUILDER_OPERATIONS(JA_OP_PURE, IATTRIBUTE_SOURCE_OBJECT_BUILDER)
};

}  // namespace Kora::JAM

// Implementation functions: 0, or they raise JA_ERR_WRONG_KIND (with the host's text of the code)
// for a tag of no builder with the interface and, in the naming-pattern form, for a map tag that
// names no string map, before anything is handed over or deleted. A negative count raises the
// length error of the object list.
JA_IATTRIBUTE_SOURCE_OBJECT_BUILDER_OPERATIONS(JA_OP_JAX_DECLARATION, IATTRIBUTE_SOURCE_OBJECT_BUILDER)
JA_IATTRIBUTE_SOURCE_OBJECT_BUILDER_OPERATIONS(JA_OP_ENTRY_DECLARATION, IATTRIBUTE_SOURCE_OBJECT_BUILDER)

// The builder interface of the object of a tag; null when the tag names none or the object does
// not implement it.
namespace Kora::Vuvorov {
class IAttributeSourceObjectBuilder;
}
BRAKKA_EXPORT Kora::Vuvorov::IAttributeSourceObjectBuilder* JAX_IATTRIBUTE_SOURCE_OBJECT_BUILDER_ask_interface(tag_t builder);
