// The automation class "QVOpen.Assemblies.ProductInterface.InterfaceObject": the implementation
// functions over one interface object, the journalled members and their replay, the class set-up,
// the autotest print and the exported entry points.
#include <ja_frame.h>
#include <kora/callback.h>
#include <kora/error.h>
#include <kora/jam.h>
#include <kora/obj_names.h>
#include <kora/part_navigator.h>
#include <kora/sm.h>
#include <kora/update_log.h>
#include <prod_int.h>
#include <prod_int_automation.h>
#include <prod_int_expressions.h>
#include <prod_int_objects.h>
#include <prod_int_repair.h>
#include <prod_int_usage.h>

#include "prod_int_internal.h"

#include <cstring>
#include <string>
#include <vector>

using Kora::ProdInt::AskInterfaceObject;
using Kora::ProdInt::GeomInterfaceObject;
using Kora::ProdInt::InterfaceObject;

namespace {

char* CopyOf(const char* text) { return SM_string_copy(text != nullptr ? text : ""); }

// The operation on the interface object of the tag; nothing (0) for a tag that names none.
template <class Operation>
int WithInterface(tag_t interface_object, Operation operation) {
  InterfaceObject* found = AskInterfaceObject(interface_object);
  return found != nullptr ? operation(*found) : 0;
}

// The related expressions belong to geometric interfaces (their collection subclass too).
template <class Operation>
int WithGeometric(tag_t interface_object, Operation operation) {
  auto* found = dynamic_cast<GeomInterfaceObject*>(AskInterfaceObject(interface_object));
  return found != nullptr ? operation(*found) : 0;
}

}  // namespace

int JAX_ASSEMBLIES_PRODUCT_INTERFACE_INTERFACE_OBJECT_GetProductInterfaceObjectType(tag_t interface_object,
                                                                                     char** type) {
  *type = nullptr;
  return WithInterface(interface_object, [&](InterfaceObject& found) {
    *type = found.AskTypeString();
    return 0;
  });
}

int JAX_ASSEMBLIES_PRODUCT_INTERFACE_INTERFACE_OBJECT_GetProductInterfaceDefiningEntity(tag_t interface_object,
                                                                                         tag_t* object) {
  *object = NULL_TAG;
  return WithInterface(interface_object, [&](InterfaceObject& found) {
    *object = found.GetQvTag();
    return 0;
  });
}

int JAX_ASSEMBLIES_PRODUCT_INTERFACE_INTERFACE_OBJECT_GetProductInterfaceObjectStatus(tag_t interface_object,
                                                                                       char** status) {
  *status = nullptr;
  // The status text answers for a tag that names no interface as well.
  if (interface_object != NULL_TAG) *status = CopyOf(PROD_INT_get_prod_int_tag_status_string(interface_object));
  return 0;
}

int JAX_ASSEMBLIES_PRODUCT_INTERFACE_INTERFACE_OBJECT_SetUserComments(tag_t interface_object, const char* comments) {
  return WithInterface(interface_object, [&](InterfaceObject& found) {
    PROD_INT_set_user_comments(&found, comments);
    return 0;
  });
}

int JAX_ASSEMBLIES_PRODUCT_INTERFACE_INTERFACE_OBJECT_GetUserComments(tag_t interface_object, char** comments) {
  *comments = nullptr;
  return WithInterface(interface_object, [&](InterfaceObject& found) {
    *comments = CopyOf(found.GetUserComments());
    return 0;
  });
}

int JAX_ASSEMBLIES_PRODUCT_INTERFACE_INTERFACE_OBJECT_RemoveProductInterfaceObject(tag_t interface_object) {
  if (interface_object != NULL_TAG) PROD_INT_remove_product_interface(interface_object, false);
  return 0;
}

int JAX_ASSEMBLIES_PRODUCT_INTERFACE_INTERFACE_OBJECT_RenameProductInterfaceObject(tag_t interface_object,
                                                                                    const char* name) {
  return WithInterface(interface_object, [&](InterfaceObject& found) {
    if (name != nullptr && *name != '\0') {
      found.SetName(name);
      found.SetHasNameChangedByUser(true);
      found.SetIsModifiedStatus(1);
      found.CheckedSetUserObjectName(name);
      PN_notify_object_updated(interface_object);
      return 0;
    }
    if (found.GetQvTag() == NULL_TAG) return 0;
    // The empty name hands the naming back to the published object.
    if (ES_is_entity_named(interface_object)) ES_remove_entity_name(interface_object);
    if (dynamic_cast<Kora::ProdInt::ExpInterfaceObject*>(&found) != nullptr &&
        PROD_INT_get_prod_int_tag_status(interface_object) != PROD_INT_ORPHAN) {
      const int code = PROD_INT_SetDefaultDrivenExp(interface_object);
      if (code != 0) return code;
    }
    found.SetHasNameChangedByUser(false);
    found.UpdateAttributes();
    found.SetIsModifiedStatus(1);
    return 0;
  });
}

namespace {

// The defects of a check that make an interface invalid, as InvalidState members.
JA_PRODINT_OBJ_invalid_state StateOfDefect(PROD_INT_defect_t defect) {
  switch (defect) {
    case PROD_INT_DEFECT_SLEEPING:
      return JA_PRODINT_OBJ_invalid_state_Sleeping;
    case PROD_INT_DEFECT_INCORRECT_ORPHAN:
      return JA_PRODINT_OBJ_invalid_state_IncorrectOrphan;
    case PROD_INT_DEFECT_SELF_REFERENCED:
      return JA_PRODINT_OBJ_invalid_state_SelfReferenced;
    default:
      return JA_PRODINT_OBJ_invalid_state_Valid;
  }
}

}  // namespace

int JAX_ASSEMBLIES_PRODUCT_INTERFACE_INTERFACE_OBJECT_CheckProductInterfaceObject(tag_t interface_object,
                                                                                   JA_PRODINT_OBJ_invalid_state* state) {
  *state = StateOfDefect(PROD_INT_check_fix_prod_int_defect(interface_object, false, false, true));
  return 0;
}

int JAX_ASSEMBLIES_PRODUCT_INTERFACE_INTERFACE_OBJECT_FixInvalidProductInterfaceObject(tag_t interface_object,
                                                                                       bool* fixed) {
  *fixed = false;
  const PROD_INT_defect_t defect = PROD_INT_check_fix_prod_int_defect(interface_object, true, true, true);
  if (StateOfDefect(defect) == JA_PRODINT_OBJ_invalid_state_Valid) return 0;
  *fixed = PROD_INT_check_fix_prod_int_defect(interface_object, false, false, true) == PROD_INT_DEFECT_OK;
  return 0;
}

int JAX_ASSEMBLIES_PRODUCT_INTERFACE_INTERFACE_OBJECT_InsertRelatedExpressions(tag_t interface_object, int count,
                                                                               const tag_t* expressions) {
  return WithGeometric(interface_object, [&](GeomInterfaceObject& found) {
    std::vector<tag_t> tags;
    if (expressions != nullptr && count > 0) tags.assign(expressions, expressions + count);
    found.InsertRelatedExpressions(tags);
    found.SetIsModifiedStatus(1);
    PN_notify_object_updated(interface_object);
    Kora::ProdInt::RaiseInterfaceNodeUpdated();
    UPDATE_log_object_to_be_updated(interface_object);
    UPDATE_do_update();
    return 0;
  });
}

int JAX_ASSEMBLIES_PRODUCT_INTERFACE_INTERFACE_OBJECT_RemoveRelatedExpression(tag_t interface_object,
                                                                              tag_t expression) {
  return WithGeometric(interface_object, [&](GeomInterfaceObject& found) {
    found.RemoveRelatedExpression(expression);
    found.SetIsModifiedStatus(1);
    PN_notify_object_updated(interface_object);
    return 0;
  });
}

int JAX_ASSEMBLIES_PRODUCT_INTERFACE_INTERFACE_OBJECT_RemoveAllRelatedExpressions(tag_t interface_object,
                                                                                  int* removed) {
  *removed = 0;
  return WithGeometric(interface_object, [&](GeomInterfaceObject& found) {
    *removed = found.RemoveAllRelatedExpressions();
    return 0;
  });
}

int JAX_ASSEMBLIES_PRODUCT_INTERFACE_INTERFACE_OBJECT_GetRelatedExpressions(tag_t interface_object, int* count,
                                                                            tag_t** expressions) {
  *count = 0;
  *expressions = nullptr;
  return WithGeometric(interface_object, [&](GeomInterfaceObject& found) {
    std::vector<tag_t> tags;
    found.GetRelatedExpressionTags(tags);
    if (tags.empty()) return 0;
    *expressions = static_cast<tag_t*>(SM_alloc(tags.size() * sizeof(tag_t)));
    std::memcpy(*expressions, tags.data(), tags.size() * sizeof(tag_t));
    *count = static_cast<int>(tags.size());
    return 0;
  });
}

int JAX_ASSEMBLIES_PRODUCT_INTERFACE_INTERFACE_OBJECT_GetInterfaceUsageType(tag_t interface_object,
                                                                            JA_PRODINT_OBJ_interface_usage_type* usage) {
  *usage = JA_PRODINT_OBJ_interface_usage_type_Unknown;
  return WithInterface(interface_object, [&](InterfaceObject& found) {
    *usage = found.GetInterfaceUsageType();
    return 0;
  });
}

int JAX_ASSEMBLIES_PRODUCT_INTERFACE_INTERFACE_OBJECT_SetInterfaceUsageType(tag_t interface_object,
                                                                            JA_PRODINT_OBJ_interface_usage_type usage) {
  return WithInterface(interface_object, [&](InterfaceObject& found) {
    PROD_INT_SetInterfaceUsageType(&found, usage);
    return 0;
  });
}

int JAX_ASSEMBLIES_PRODUCT_INTERFACE_INTERFACE_OBJECT_BreakPIReferencingLinks(
    tag_t interface_object, JA_PRODINT_OBJ_interface_usage_type usage) {
  PROD_INT_BreakPIReferencingLinks(interface_object, usage);
  return 0;
}

int JAX_ASSEMBLIES_PRODUCT_INTERFACE_INTERFACE_OBJECT_GetObjectName(tag_t interface_object, char** name) {
  *name = nullptr;
  return WithInterface(interface_object, [&](InterfaceObject& found) {
    *name = CopyOf(found.GetName());
    return 0;
  });
}

// ---- The journalled class --------------------------------------------------------------------------

namespace {

using namespace Kora::Automation;

constexpr const char* kClass = Kora::JAM::kProdIntInterfaceObjectClass;

JAM_type_class_s* g_qvobject_type = nullptr;
JAM_type_enum_s* g_state_enum = nullptr;
JAM_type_enum_s* g_usage_enum = nullptr;

void ja_assemblies_product_interface_interface_object_initialise_class();
void ja_assemblies_product_interface_interface_object_destroy_class() { JAM_destroy_class(kClass, "QVOpen.QVObject"); }

Binding g_binding{kClass, "QVOpen.QVObject", "ja_assemblies_product_interface_interface_object_jam",
                  ja_assemblies_product_interface_interface_object_initialise_class};

const Member kGetType = Method("GetProductInterfaceObjectType", {ResultString("productInterfaceType")});
const Member kGetDefiningEntity =
    Method("GetProductInterfaceDefiningEntity", {ResultTag("qvItem", &g_qvobject_type)});
const Member kGetStatus = Method("GetProductInterfaceObjectStatus", {ResultString("productInterfaceStatus")});
const Member kSetComments = Method("SetUserComments", {InString("userComments")});
const Member kGetComments = Method("GetUserComments", {ResultString("userComments")});
const Member kRemove = Method("RemoveProductInterfaceObject");
const Member kRename = Method("RenameProductInterfaceObject", {InUtf8String("name")});
const Member kCheck = Method("CheckProductInterfaceObject", {ResultEnum("state", &g_state_enum)});
const Member kFix = Method("FixInvalidProductInterfaceObject", {ResultLogical("fixed")});
const Member kInsertRelated = Method("InsertRelatedExpressions", {InTagArray("relatedexps", &g_qvobject_type)});
const Member kRemoveRelated = Method("RemoveRelatedExpression", {InTag("relatedexp", &g_qvobject_type)});
const Member kRemoveAllRelated = Method("RemoveAllRelatedExpressions", {ResultInt("removed")});
const Member kGetRelated = Method("GetRelatedExpressions", {ResultTagArray("relatedexps", &g_qvobject_type)});
const Member kGetUsage = Method("GetInterfaceUsageType", {ResultEnum("usagetype", &g_usage_enum)});
const Member kSetUsage = Method("SetInterfaceUsageType", {InEnum("usagetype", &g_usage_enum)});
const Member kBreakLinks = Method("BreakPIReferencingLinks", {InEnum("usagetype", &g_usage_enum)});
const Member kGetName = WithoutJavaScriptName(Getter("ObjectName", ResultString("name")));

#define JA_PRODINT_OBJ_MEMBER(name, op, member) \
  using name = Wrapped<&JAX_ASSEMBLIES_PRODUCT_INTERFACE_INTERFACE_OBJECT_##op, g_binding, member, __LINE__>;

JA_PRODINT_OBJ_MEMBER(GetTypeMember, GetProductInterfaceObjectType, kGetType)
JA_PRODINT_OBJ_MEMBER(GetDefiningEntityMember, GetProductInterfaceDefiningEntity, kGetDefiningEntity)
JA_PRODINT_OBJ_MEMBER(GetStatusMember, GetProductInterfaceObjectStatus, kGetStatus)
JA_PRODINT_OBJ_MEMBER(SetCommentsMember, SetUserComments, kSetComments)
JA_PRODINT_OBJ_MEMBER(GetCommentsMember, GetUserComments, kGetComments)
JA_PRODINT_OBJ_MEMBER(RemoveMember, RemoveProductInterfaceObject, kRemove)
JA_PRODINT_OBJ_MEMBER(RenameMember, RenameProductInterfaceObject, kRename)
JA_PRODINT_OBJ_MEMBER(CheckMember, CheckProductInterfaceObject, kCheck)
JA_PRODINT_OBJ_MEMBER(FixMember, FixInvalidProductInterfaceObject, kFix)
JA_PRODINT_OBJ_MEMBER(InsertRelatedMember, InsertRelatedExpressions, kInsertRelated)
JA_PRODINT_OBJ_MEMBER(RemoveRelatedMember, RemoveRelatedExpression, kRemoveRelated)
JA_PRODINT_OBJ_MEMBER(RemoveAllRelatedMember, RemoveAllRelatedExpressions, kRemoveAllRelated)
JA_PRODINT_OBJ_MEMBER(GetRelatedMember, GetRelatedExpressions, kGetRelated)
JA_PRODINT_OBJ_MEMBER(GetUsageMember, GetInterfaceUsageType, kGetUsage)
JA_PRODINT_OBJ_MEMBER(SetUsageMember, SetInterfaceUsageType, kSetUsage)
JA_PRODINT_OBJ_MEMBER(BreakLinksMember, BreakPIReferencingLinks, kBreakLinks)
JA_PRODINT_OBJ_MEMBER(GetNameMember, GetObjectName, kGetName)

#undef JA_PRODINT_OBJ_MEMBER

void ja_assemblies_product_interface_interface_object_print_test_data(const void* tag_address, const char* label,
                                                                      int flag) {
  PrintTestData(g_binding, tag_address, label, flag, [](tag_t tag) {
    JAM_test_print_string_prop("GetObjectName", tag, JAX_ASSEMBLIES_PRODUCT_INTERFACE_INTERFACE_OBJECT_GetObjectName,
                               "name");
  });
}

void ja_assemblies_product_interface_interface_object_initialise_class() {
  if (!BeginClassInitialisation(g_binding)) return;
  g_qvobject_type = JAM_lookup_or_create_class("QVOpen.QVObject");
  g_state_enum = JAM_lookup_or_create_enum("QVOpen.Assemblies.ProductInterface.InterfaceObject.InvalidState", 4);
  g_usage_enum = JAM_lookup_or_create_enum("QVOpen.Assemblies.ProductInterface.InterfaceObject.InterfaceUsageType", 4);
  g_binding.type = JAM_create_class(kClass, "QVOpen.QVObject");
  JAM_add_enum_member(g_state_enum, "Valid", 0);
  JAM_add_enum_member(g_state_enum, "Sleeping", 1);
  JAM_add_enum_member(g_state_enum, "IncorrectOrphan", 2);
  JAM_add_enum_member(g_state_enum, "SelfReferenced", 3);
  JAM_add_enum_member(g_usage_enum, "Unknown", 0);
  JAM_add_enum_member(g_usage_enum, "Output", 1);
  JAM_add_enum_member(g_usage_enum, "Input", 2);
  JAM_add_enum_member(g_usage_enum, "KeyPerformanceInterface", 3);
  JAM_test_register_print_fn(kClass, ja_assemblies_product_interface_interface_object_print_test_data);
}

using Interface = Kora::JAM::Assemblies_ProductInterface_InterfaceObject_Interface;
using Usage = JA_PRODINT_OBJ_interface_usage_type;
using State = JA_PRODINT_OBJ_invalid_state;

template <bool Journalled>
class Assemblies_ProductInterface_InterfaceObject_Impl : public Interface {
  template <class M, class... A>
  static int Call(A... a) {
    return M::template Call<Journalled>(a...);
  }

 public:
  unsigned int GetInterfaceCode() const override { return Kora::JAM::kProdIntInterfaceObjectSignature; }
  int GetProductInterfaceObjectType(tag_t i, char** t) override { return Call<GetTypeMember>(i, t); }
  int GetProductInterfaceDefiningEntity(tag_t i, tag_t* o) override { return Call<GetDefiningEntityMember>(i, o); }
  int GetProductInterfaceObjectStatus(tag_t i, char** s) override { return Call<GetStatusMember>(i, s); }
  int SetUserComments(tag_t i, const char* c) override { return Call<SetCommentsMember>(i, c); }
  int GetUserComments(tag_t i, char** c) override { return Call<GetCommentsMember>(i, c); }
  int RemoveProductInterfaceObject(tag_t i) override { return Call<RemoveMember>(i); }
  int RenameProductInterfaceObject(tag_t i, const char* n) override { return Call<RenameMember>(i, n); }
  int CheckProductInterfaceObject(tag_t i, State* s) override { return Call<CheckMember>(i, s); }
  int FixInvalidProductInterfaceObject(tag_t i, bool* f) override { return Call<FixMember>(i, f); }
  int InsertRelatedExpressions(tag_t i, int n, const tag_t* e) override { return Call<InsertRelatedMember>(i, n, e); }
  int RemoveRelatedExpression(tag_t i, tag_t e) override { return Call<RemoveRelatedMember>(i, e); }
  int RemoveAllRelatedExpressions(tag_t i, int* r) override { return Call<RemoveAllRelatedMember>(i, r); }
  int GetRelatedExpressions(tag_t i, int* n, tag_t** e) override { return Call<GetRelatedMember>(i, n, e); }
  int GetInterfaceUsageType(tag_t i, Usage* u) override { return Call<GetUsageMember>(i, u); }
  int SetInterfaceUsageType(tag_t i, Usage u) override { return Call<SetUsageMember>(i, u); }
  int BreakPIReferencingLinks(tag_t i, Usage u) override { return Call<BreakLinksMember>(i, u); }
  int GetObjectName(tag_t i, char** n) override { return Call<GetNameMember>(i, n); }
};

Assemblies_ProductInterface_InterfaceObject_Impl<true> g_journalled;
Assemblies_ProductInterface_InterfaceObject_Impl<false> g_unjournalled;

BindingRegistration g_registration(kClass, &g_journalled, &g_unjournalled,
                                   {{0, "GetProductInterfaceObjectType", GetTypeMember::Replay},
                                    {0, "GetProductInterfaceDefiningEntity", GetDefiningEntityMember::Replay},
                                    {0, "GetProductInterfaceObjectStatus", GetStatusMember::Replay},
                                    {0, "SetUserComments", SetCommentsMember::Replay},
                                    {0, "GetUserComments", GetCommentsMember::Replay},
                                    {0, "RemoveProductInterfaceObject", RemoveMember::Replay},
                                    {0, "RenameProductInterfaceObject", RenameMember::Replay},
                                    {0, "CheckProductInterfaceObject", CheckMember::Replay},
                                    {0, "FixInvalidProductInterfaceObject", FixMember::Replay},
                                    {0, "InsertRelatedExpressions", InsertRelatedMember::Replay},
                                    {0, "RemoveRelatedExpression", RemoveRelatedMember::Replay},
                                    {0, "RemoveAllRelatedExpressions", RemoveAllRelatedMember::Replay},
                                    {0, "GetRelatedExpressions", GetRelatedMember::Replay},
                                    {0, "GetInterfaceUsageType", GetUsageMember::Replay},
                                    {0, "SetInterfaceUsageType", SetUsageMember::Replay},
                                    {0, "BreakPIReferencingLinks", BreakLinksMember::Replay},
                                    {1, "ObjectName", GetNameMember::Replay}},
                                   ja_assemblies_product_interface_interface_object_initialise_class,
                                   ja_assemblies_product_interface_interface_object_destroy_class);

}  // namespace

namespace Kora::JAM {

Assemblies_ProductInterface_InterfaceObject_Interface* ProdIntInterfaceObjectUnjournalled() {
  return Kora::Automation::UnjournalledInterface<Assemblies_ProductInterface_InterfaceObject_Interface>(kClass);
}

}  // namespace Kora::JAM

extern "C" {

int XJA_PRODINT_OBJ_GetProductInterfaceObjectType(tag_t i, char** type) { return GetTypeMember::Entry(i, type); }
int XJA_PRODINT_OBJ_GetProductInterfaceDefiningEntity(tag_t i, tag_t* object) {
  return GetDefiningEntityMember::Entry(i, object);
}
int XJA_PRODINT_OBJ_GetProductInterfaceObjectStatus(tag_t i, char** status) { return GetStatusMember::Entry(i, status); }
int XJA_PRODINT_OBJ_SetUserComments(tag_t i, const char* comments) { return SetCommentsMember::Entry(i, comments); }
int XJA_PRODINT_OBJ_GetUserComments(tag_t i, char** comments) { return GetCommentsMember::Entry(i, comments); }
int XJA_PRODINT_OBJ_RemoveProductInterfaceObject(tag_t i) { return RemoveMember::Entry(i); }
int XJA_PRODINT_OBJ_RenameProductInterfaceObject(tag_t i, const char* name) { return RenameMember::Entry(i, name); }
int XJA_PRODINT_OBJ_CheckProductInterfaceObject(tag_t i, State* state) { return CheckMember::Entry(i, state); }
int XJA_PRODINT_OBJ_FixInvalidProductInterfaceObject(tag_t i, bool* fixed) { return FixMember::Entry(i, fixed); }
int XJA_PRODINT_OBJ_InsertRelatedExpressions(tag_t i, int count, const tag_t* expressions) {
  return InsertRelatedMember::Entry(i, count, expressions);
}
int XJA_PRODINT_OBJ_RemoveRelatedExpression(tag_t i, tag_t expression) {
  return RemoveRelatedMember::Entry(i, expression);
}
int XJA_PRODINT_OBJ_RemoveAllRelatedExpressions(tag_t i, int* removed) {
  return RemoveAllRelatedMember::Entry(i, removed);
}
int XJA_PRODINT_OBJ_GetRelatedExpressions(tag_t i, int* count, tag_t** expressions) {
  return GetRelatedMember::Entry(i, count, expressions);
}
int XJA_PRODINT_OBJ_GetInterfaceUsageType(tag_t i, Usage* usage) { return GetUsageMember::Entry(i, usage); }
int XJA_PRODINT_OBJ_SetInterfaceUsageType(tag_t i, Usage usage) { return SetUsageMember::Entry(i, usage); }
int XJA_PRODINT_OBJ_BreakPIReferencingLinks(tag_t i, Usage usage) { return BreakLinksMember::Entry(i, usage); }
int XJA_PRODINT_OBJ_get_object_name(tag_t i, char** name) { return GetNameMember::Entry(i, name); }

}  // extern "C"
