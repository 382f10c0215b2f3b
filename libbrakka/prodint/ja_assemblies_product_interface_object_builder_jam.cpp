// The automation class "QVOpen.Assemblies.ProductInterface.ObjectBuilder": the implementation
// functions over the object builder, the journalled members and their replay, the class set-up,
// the builder initialisation for scripts, the autotest print and the exported entry points.
#include <ja_frame.h>
#include <kora/error.h>
#include <kora/jam.h>
#include <kora/sm.h>
#include <prod_int_automation.h>
#include <prod_int_builder.h>
#include <prod_int_usage.h>

using Kora::ProdInt::ObjectBuilder;
using Kora::ModlUtilsJA::PartGeometryCopyBuilder;

namespace {

// The result may be null. WithBuilder below tests for that in one place, so the implementation
// functions go through it instead of calling this directly.
ObjectBuilder* BuilderOf(tag_t builder) {
  return Kora::OM::TagToTypedPointer<ObjectBuilder>(builder, Kora::ProdInt::ObjectBuilderClassId);
}

// Runs the operation on the builder the tag names, or answers 3520001 when it names none. Errors
// the builder raises go on to the journalling wrapper (or the caller) that turns them into codes.
template <class Operation>
int WithBuilder(tag_t builder, Operation operation) {
  // The tag is resolved afresh on every call and the pointer lives only for this call. Nothing
  // here holds on to a builder between two calls.
  ObjectBuilder* found = BuilderOf(builder);
  // The operation does not run in this case, so out parameters keep what they held before.
  // Functions that hand back tags, pointers or arrays therefore clear them before they come here.
  if (found == nullptr) return PROD_INT_JA_ERR_NOT_OBJECT_BUILDER;
  // The operation's own int becomes the result. 0 means success; a lambda that has nothing to
  // report returns 0 and leaves failure to the errors the builder raises.
  return operation(*found);
}

// Names and descriptions pass through here, so a null pointer and "" mean the same to the builder,
// and no string is built from null.
Kora::UString Text(const char* text) { return Kora::UString(text != nullptr ? text : ""); }

// A new interface for the object as the builder's version makes it: named and filed with usage
// Output from version One on, by the legacy form for Original. 1 when none came back.
int AddForVersion(ObjectBuilder& builder, tag_t object, tag_t* interface_object) {
  // Only Original is singled out. With version Two, for example, the object is added with an empty
  // name, an empty description, no flip and usage Output. A version added later would take this
  // branch as well.
  if (builder.GetVersion() != JA_PRODINT_OBJBUILDER_builder_version_Original) {
    *interface_object = builder.AddProductInterfaceObjectWithName(object, Kora::UString(), Kora::UString(), false,
                                                                   JA_PRODINT_OBJ_interface_usage_type_Output);
  } else {
    *interface_object = builder.AddProductInterfaceObject(object);
  }
  // A builder that yields no interface gives the caller both a null tag and the code 1. The
  // functions that take a name return 0 and leave it to their caller to look at the tag.
  return *interface_object == NULL_TAG ? 1 : 0;
}

}  // namespace

// The pointer is cleared before the tag is looked up, so a tag that names no builder leaves null
// in it and not a stale address.
int JAX_ASSEMBLIES_PRODUCT_INTERFACE_OBJECT_BUILDER_GetPartGeometryCopy(tag_t builder,
                                                                          PartGeometryCopyBuilder** copy_builder) {
  *copy_builder = nullptr;
  // Capturing by reference is enough here and in the functions below, because WithBuilder runs the
  // lambda before it returns and does not store it.
  return WithBuilder(builder, [&](ObjectBuilder& b) {
    *copy_builder = b.GetPartGeometryCopy();
    return 0;
  });
}

// Form without a usage argument: the usage is fixed to Output and everything else, clearing the
// result tag included, is left to AddProductInterfaceObject2.
int JAX_ASSEMBLIES_PRODUCT_INTERFACE_OBJECT_BUILDER_AddProductInterfaceObject1(tag_t builder, tag_t object,
                                                                                 const char* name,
                                                                                 const char* description, bool flip,
                                                                                 tag_t* interface_object) {
  // This calls the plain implementation function and not its journalling wrapper, so one call from
  // a script does not pass through a second wrapper on the way.
  return JAX_ASSEMBLIES_PRODUCT_INTERFACE_OBJECT_BUILDER_AddProductInterfaceObject2(
      builder, object, name, description, flip, JA_PRODINT_OBJ_interface_usage_type_Output, interface_object);
}

// Adds with the name, description, direction and usage given. The builder's version is not
// consulted, unlike in AddProductInterfaceObject, so the named form is used even for Original.
int JAX_ASSEMBLIES_PRODUCT_INTERFACE_OBJECT_BUILDER_AddProductInterfaceObject2(
    tag_t builder, tag_t object, const char* name, const char* description, bool flip,
    JA_PRODINT_OBJ_interface_usage_type usage, tag_t* interface_object) {
  *interface_object = NULL_TAG;
  return WithBuilder(builder, [&](ObjectBuilder& b) {
    *interface_object = b.AddProductInterfaceObjectWithName(object, Text(name), Text(description), flip, usage);
    return 0;
  });
}

// Works out the usage that the caller did not give and passes the rest on unchanged. The usage is
// read before the builder tag is checked, so the interface is queried even when the call then
// fails for want of a builder.
int JAX_ASSEMBLIES_PRODUCT_INTERFACE_OBJECT_BUILDER_EditProductInterfaceObject(tag_t builder, tag_t interface_object,
                                                                                 tag_t object, const char* name,
                                                                                 const char* description, bool flip) {
  // The interface keeps its usage type; one of unknown usage becomes an output where the selection
  // rule is obeyed.
  JA_PRODINT_OBJ_interface_usage_type usage = PROD_INT_GetInterfaceUsageType(interface_object);
  // Both conditions have to hold. An Output interface stays Output; an Unknown one becomes Output
  // when PROD_INT_ObeyKDPDCustomerDefault answers true, and otherwise goes on to the edit as
  // Unknown.
  if (usage == JA_PRODINT_OBJ_interface_usage_type_Unknown && PROD_INT_ObeyKDPDCustomerDefault()) {
    usage = JA_PRODINT_OBJ_interface_usage_type_Output;
  }
  return JAX_ASSEMBLIES_PRODUCT_INTERFACE_OBJECT_BUILDER_EditProductInterfaceObject1(builder, interface_object, object,
                                                                                   name, description, flip, usage);
}

// Unlike the add functions that take a name, this returns the builder's own code, so a non-zero
// result can come from the edit itself as well as from the lookup of the builder.
int JAX_ASSEMBLIES_PRODUCT_INTERFACE_OBJECT_BUILDER_EditProductInterfaceObject1(
    tag_t builder, tag_t interface_object, tag_t object, const char* name, const char* description, bool flip,
    JA_PRODINT_OBJ_interface_usage_type usage) {
  return WithBuilder(builder, [&](ObjectBuilder& b) {
    return b.EditProductInterfaceObject(interface_object, object, Text(name), Text(description), flip, usage);
  });
}

// The version is written only when the builder is found. It is not cleared beforehand, so a caller
// has to check the result before reading it.
int JAX_ASSEMBLIES_PRODUCT_INTERFACE_OBJECT_BUILDER_GetBuilderVersion(tag_t builder,
                                                                        JA_PRODINT_OBJBUILDER_builder_version* version) {
  return WithBuilder(builder, [&](ObjectBuilder& b) {
    *version = b.GetVersion();
    return 0;
  });
}

int JAX_ASSEMBLIES_PRODUCT_INTERFACE_OBJECT_BUILDER_SetBuilderVersion(tag_t builder,
                                                                        JA_PRODINT_OBJBUILDER_builder_version version) {
  return WithBuilder(builder, [&](ObjectBuilder& b) {
    // The test comes before the change, so a refused version leaves the builder as it was. It runs
    // inside the lambda, so a call with both a bad tag and a bad version reports the bad tag.
    if (!PROD_INT_is_known_builder_version(version)) {
      return PROD_INT_JA_ERR_BAD_BUILDER_VERSION;
    }
    b.SetVersion(version);
    return 0;
  });
}

// The setting crosses the interface as a number. The cast only relabels what the builder returns,
// so the builder's numbers have to agree with those registered in the class set-up: NoCheck 0,
// Warn 1, Prevent 2.
int JAX_ASSEMBLIES_PRODUCT_INTERFACE_OBJECT_BUILDER_GetLinkraSetting(tag_t builder,
                                                                       JA_PRODINT_OBJBUILDER_linkra* setting) {
  return WithBuilder(builder, [&](ObjectBuilder& b) {
    *setting = static_cast<JA_PRODINT_OBJBUILDER_linkra>(b.GetLinkraSetting());
    return 0;
  });
}

int JAX_ASSEMBLIES_PRODUCT_INTERFACE_OBJECT_BUILDER_SetLinkraSetting(tag_t builder,
                                                                       JA_PRODINT_OBJBUILDER_linkra setting) {
  return WithBuilder(builder, [&](ObjectBuilder& b) {
    b.SetLinkraSetting(setting);
    return 0;
  });
}

// Works as GetLinkraSetting does, with the same three numbers. The setting stays untouched when
// the tag names no builder.
int JAX_ASSEMBLIES_PRODUCT_INTERFACE_OBJECT_BUILDER_GetMateSetting(tag_t builder, JA_PRODINT_OBJBUILDER_mate* setting) {
  return WithBuilder(builder, [&](ObjectBuilder& b) {
    *setting = static_cast<JA_PRODINT_OBJBUILDER_mate>(b.GetMateSetting());
    return 0;
  });
}

int JAX_ASSEMBLIES_PRODUCT_INTERFACE_OBJECT_BUILDER_SetMateSetting(tag_t builder, JA_PRODINT_OBJBUILDER_mate setting) {
  return WithBuilder(builder, [&](ObjectBuilder& b) {
    b.SetMateSetting(setting);
    return 0;
  });
}

// The version the builder has at the time of the call decides how the interface is made. A script
// that wants another form has to call SetBuilderVersion first.
int JAX_ASSEMBLIES_PRODUCT_INTERFACE_OBJECT_BUILDER_AddProductInterfaceObject(tag_t builder, tag_t object,
                                                                                tag_t* interface_object) {
  *interface_object = NULL_TAG;
  return WithBuilder(builder, [&](ObjectBuilder& b) { return AddForVersion(b, object, interface_object); });
}

// Adds as AddProductInterfaceObject does and also tells whether the object was an interface
// beforehand. Both results are cleared first, so after a failed lookup the flag reads false
// although the question was not asked.
int JAX_ASSEMBLIES_PRODUCT_INTERFACE_OBJECT_BUILDER_AddProductInterface(tag_t builder, tag_t object,
                                                                          bool* already_existed,
                                                                          tag_t* interface_object) {
  *already_existed = false;
  *interface_object = NULL_TAG;
  // The question has to come before the add, since afterwards the object would be an interface in
  // either case. The answer does not stop the add: AddForVersion runs for an object that already
  // is one, too.
  return WithBuilder(builder, [&](ObjectBuilder& b) {
    *already_existed = b.CheckIfAlreadyProdInt(object);
    return AddForVersion(b, object, interface_object);
  });
}

int JAX_ASSEMBLIES_PRODUCT_INTERFACE_OBJECT_BUILDER_RemoveProductInterfaceObject(tag_t builder,
                                                                                   tag_t interface_object) {
  // The removal reports nothing through a return value here, so 0 means no more than that the
  // builder was found and no error was raised.
  return WithBuilder(builder, [&](ObjectBuilder& b) {
    b.RemoveProductInterfaceObject(interface_object);
    return 0;
  });
}

// Count and array are set to zero and null first, so a caller that loops over them after a failure
// sees an empty list. The array comes straight from the builder; this function neither copies nor
// frees it.
int JAX_ASSEMBLIES_PRODUCT_INTERFACE_OBJECT_BUILDER_QueryProductInterfaceObjects(tag_t builder, tag_t part, int* count,
                                                                                   tag_t** interfaces) {
  *count = 0;
  *interfaces = nullptr;
  return WithBuilder(builder, [&](ObjectBuilder& b) {
    b.QueryProductInterfaceObjects(part, count, interfaces);
    return 0;
  });
}

// The text goes on as given, without Text, so null and "" reach the builder as two different
// values. The builder's own code is returned.
int JAX_ASSEMBLIES_PRODUCT_INTERFACE_OBJECT_BUILDER_SetUserComments(tag_t builder, tag_t interface_object,
                                                                      const char* comments) {
  return WithBuilder(builder, [&](ObjectBuilder& b) { return b.SetUserComments(interface_object, comments); });
}

int JAX_ASSEMBLIES_PRODUCT_INTERFACE_OBJECT_BUILDER_UpdateAttributesFromPart(tag_t builder, tag_t part) {
  return WithBuilder(builder, [&](ObjectBuilder& b) { return b.UpdateAttributesFromPart(part); });
}

// ---- The journalled class --------------------------------------------------------------------------

namespace {

using namespace Kora::Automation;

// The binding, the class creation and removal, the registration and the unjournalled lookup use
// this one constant, so they cannot come to name different classes.
constexpr const char* kClass = Kora::JAM::kProdIntObjectBuilderClass;

// These type pointers are null until the class set-up fills them. The member descriptions below
// are built earlier, during static initialisation, which is why they hold the addresses of these
// variables and not their values.
JAM_type_class_s* g_qvobject_type = nullptr;
JAM_type_class_s* g_interface_type = nullptr;
JAM_type_class_s* g_part_type = nullptr;
JAM_type_class_s* g_copy_builder_type = nullptr;
JAM_type_enum_s* g_usage_enum = nullptr;
JAM_type_enum_s* g_version_enum = nullptr;
JAM_type_enum_s* g_linkra_enum = nullptr;
JAM_type_enum_s* g_mate_enum = nullptr;

// Declared ahead because the binding below needs the function's address, while the function itself
// works on the binding.
void ja_assemblies_product_interface_object_builder_initialise_class();
// Names the same base class as JAM_create_class in the set-up. The two have to be changed
// together.
void ja_assemblies_product_interface_object_builder_destroy_class() { JAM_destroy_class(kClass, "QVOpen.Builder"); }

// The state shared by the wrappers, the set-up, the builder initialisation and the test print. It
// is also a template argument of every Wrapped type, so it has to stay an object with static
// storage. Its type is filled in only when the class is created.
Binding g_binding{kClass, "QVOpen.Builder", "ja_assemblies_product_interface_object_builder_jam",
                  ja_assemblies_product_interface_object_builder_initialise_class};

// A description leaves out the builder tag and lists the remaining arguments in the order of the
// implementation function. Whoever changes a signature above has to change its description here,
// and the other way round.
const Member kGetPartGeometryCopy =
    Getter("PartGeometryCopy", ResultPtr("partgeometrycopy", &g_copy_builder_type));
const Member kAdd1 = Method("AddProductInterfaceObject1",
                            {InTag("qvobject", &g_qvobject_type), InString("name"), InString("description"),
                             InLogical("reversedirection"), ResultTag("productinterface", &g_interface_type)});
// The usage stands between the direction and the result, as in the implementation function. Of the
// add members this is the only one that lets a script choose it.
const Member kAdd2 =
    Method("AddProductInterfaceObject2",
           {InTag("qvobject", &g_qvobject_type), InString("name"), InString("description"),
            InLogical("reversedirection"), InEnum("interfaceusagetype", &g_usage_enum),
            ResultTag("productinterface", &g_interface_type)});
// There is no result entry, because an edit hands back nothing but its code. The interface tag
// comes first and the object second.
const Member kEdit = Method("EditProductInterfaceObject",
                            {InTag("productinterface", &g_interface_type), InTag("qvobject", &g_qvobject_type),
                             InString("name"), InString("description"), InLogical("reversedirection")});
const Member kEdit1 = Method("EditProductInterfaceObject1",
                             {InTag("productinterface", &g_interface_type), InTag("qvobject", &g_qvobject_type),
                              InString("name"), InString("description"), InLogical("reversedirection"),
                              InEnum("interfaceusagetype", &g_usage_enum)});
// The version is described as a pair of methods and not as a property, so in the registration
// table below both carry 0, while the Linkra and Mate accessors carry 1 and 2.
const Member kGetVersion = Method("GetBuilderVersion", {ResultEnum("version", &g_version_enum)});
const Member kSetVersion = Method("SetBuilderVersion", {InEnum("version", &g_version_enum)});
// Of the accessors only PartGeometryCopy's getter carries a script name.
const Member kGetLinkra = WithoutJavaScriptName(Getter("LinkraSetting", ResultEnum("linkraSetting", &g_linkra_enum)));
// Getter and setter share the name "LinkraSetting". What tells them apart in the registration
// table is the number before the name.
const Member kSetLinkra = WithoutJavaScriptName(Setter("LinkraSetting", InEnum("linkraSetting", &g_linkra_enum)));
const Member kGetMate = WithoutJavaScriptName(Getter("MateSetting", ResultEnum("mateSetting", &g_mate_enum)));
const Member kSetMate = WithoutJavaScriptName(Setter("MateSetting", InEnum("mateSetting", &g_mate_enum)));
const Member kAdd = Method("AddProductInterfaceObject",
                           {InTag("qvItem", &g_qvobject_type), ResultTag("prodIntItem", &g_interface_type)});
// The flag is an extra out argument and the interface tag is the result. The flag is listed first
// because the implementation function takes its pointer first.
const Member kAddInterface =
    Method("AddProductInterface", {InTag("qvItem", &g_qvobject_type), OutLogical("alreadyexisted"),
                                   ResultTag("prodIntItem", &g_interface_type)});
const Member kRemove = Method("RemoveProductInterfaceObject", {InTag("prodIntItem", &g_interface_type)});
// One entry stands for two parameters of the implementation function, the count and the array.
const Member kQuery = Method("QueryProductInterfaceObjects",
                             {InTag("part", &g_part_type), ResultTagArray("prodIntObjs", &g_interface_type)});
const Member kSetComments =
    Method("SetUserComments", {InTag("prodIntItem", &g_interface_type), InString("userComments")});
const Member kUpdateAttributes = Method("UpdateAttributesFromPart", {InTag("part", &g_part_type)});

// Ties an implementation function to its description under one type, which supplies Call, Entry
// and Replay. __LINE__ is expanded where the macro is used, so each member carries the line of its
// own entry below, and that number shifts when the entries move.
#define JA_PRODINT_BUILDER_MEMBER(name, impl, member) \
  using name = Wrapped<&impl, g_binding, member, __LINE__>;

JA_PRODINT_BUILDER_MEMBER(GetPartGeometryCopyMember, JAX_ASSEMBLIES_PRODUCT_INTERFACE_OBJECT_BUILDER_GetPartGeometryCopy,
                          kGetPartGeometryCopy)
JA_PRODINT_BUILDER_MEMBER(Add1Member, JAX_ASSEMBLIES_PRODUCT_INTERFACE_OBJECT_BUILDER_AddProductInterfaceObject1, kAdd1)
JA_PRODINT_BUILDER_MEMBER(Add2Member, JAX_ASSEMBLIES_PRODUCT_INTERFACE_OBJECT_BUILDER_AddProductInterfaceObject2, kAdd2)
JA_PRODINT_BUILDER_MEMBER(EditMember, JAX_ASSEMBLIES_PRODUCT_INTERFACE_OBJECT_BUILDER_EditProductInterfaceObject, kEdit)
JA_PRODINT_BUILDER_MEMBER(Edit1Member, JAX_ASSEMBLIES_PRODUCT_INTERFACE_OBJECT_BUILDER_EditProductInterfaceObject1,
                          kEdit1)
JA_PRODINT_BUILDER_MEMBER(GetVersionMember, JAX_ASSEMBLIES_PRODUCT_INTERFACE_OBJECT_BUILDER_GetBuilderVersion,
                          kGetVersion)
JA_PRODINT_BUILDER_MEMBER(SetVersionMember, JAX_ASSEMBLIES_PRODUCT_INTERFACE_OBJECT_BUILDER_SetBuilderVersion,
                          kSetVersion)
JA_PRODINT_BUILDER_MEMBER(GetLinkraMember, JAX_ASSEMBLIES_PRODUCT_INTERFACE_OBJECT_BUILDER_GetLinkraSetting, kGetLinkra)
JA_PRODINT_BUILDER_MEMBER(SetLinkraMember, JAX_ASSEMBLIES_PRODUCT_INTERFACE_OBJECT_BUILDER_SetLinkraSetting, kSetLinkra)
JA_PRODINT_BUILDER_MEMBER(GetMateMember, JAX_ASSEMBLIES_PRODUCT_INTERFACE_OBJECT_BUILDER_GetMateSetting, kGetMate)
JA_PRODINT_BUILDER_MEMBER(SetMateMember, JAX_ASSEMBLIES_PRODUCT_INTERFACE_OBJECT_BUILDER_SetMateSetting, kSetMate)
JA_PRODINT_BUILDER_MEMBER(AddMember, JAX_ASSEMBLIES_PRODUCT_INTERFACE_OBJECT_BUILDER_AddProductInterfaceObject, kAdd)
JA_PRODINT_BUILDER_MEMBER(AddInterfaceMember, JAX_ASSEMBLIES_PRODUCT_INTERFACE_OBJECT_BUILDER_AddProductInterface,
                          kAddInterface)
JA_PRODINT_BUILDER_MEMBER(RemoveMember, JAX_ASSEMBLIES_PRODUCT_INTERFACE_OBJECT_BUILDER_RemoveProductInterfaceObject,
                          kRemove)
JA_PRODINT_BUILDER_MEMBER(QueryMember, JAX_ASSEMBLIES_PRODUCT_INTERFACE_OBJECT_BUILDER_QueryProductInterfaceObjects,
                          kQuery)
JA_PRODINT_BUILDER_MEMBER(SetCommentsMember, JAX_ASSEMBLIES_PRODUCT_INTERFACE_OBJECT_BUILDER_SetUserComments,
                          kSetComments)
JA_PRODINT_BUILDER_MEMBER(UpdateAttributesMember, JAX_ASSEMBLIES_PRODUCT_INTERFACE_OBJECT_BUILDER_UpdateAttributesFromPart,
                          kUpdateAttributes)

#undef JA_PRODINT_BUILDER_MEMBER

void ja_assemblies_product_interface_object_builder_initialise_builder(tag_t builder, bool defaults) {
  // The set-up registers this function by address. It only adds the binding and the line to what
  // it is given.
  InitialiseBuilder(g_binding, builder, defaults, __LINE__);
}

void ja_assemblies_product_interface_object_builder_print_test_data(const void* tag_address, const char* label,
                                                                    int flag) {
  // Prints the two check settings, reading them through the implementation functions, so that
  // printing does not go through the journalling wrappers. The enum types it needs are there by
  // then, because the set-up looks them up before it registers this function.
  PrintTestData(g_binding, tag_address, label, flag, [](tag_t tag) {
    JAM_test_print_enum_prop("GetLinkraSetting", tag, g_linkra_enum,
                             JAX_ASSEMBLIES_PRODUCT_INTERFACE_OBJECT_BUILDER_GetLinkraSetting, "linkra_setting",
                             "Linkra");
    JAM_test_print_enum_prop("GetMateSetting", tag, g_mate_enum,
                             JAX_ASSEMBLIES_PRODUCT_INTERFACE_OBJECT_BUILDER_GetMateSetting, "mate_setting", "Mate");
  });
}

void ja_assemblies_product_interface_object_builder_initialise_class() {
  // When this answers false the whole set-up is skipped, so the class is not created and the enum
  // members are not added by that call.
  if (!BeginClassInitialisation(g_binding)) return;
  // The interface object's class is initialised before its type is looked up below, since most
  // members here take or return such objects.
  Kora::JAM::FileInitializer::Initialize(Kora::JAM::kProdIntInterfaceObjectClass);
  g_qvobject_type = JAM_lookup_or_create_class("QVOpen.QVObject");
  g_interface_type = JAM_lookup_or_create_class(Kora::JAM::kProdIntInterfaceObjectClass);
  g_part_type = JAM_lookup_or_create_class("QVOpen.Part");
  g_copy_builder_type = JAM_lookup_or_create_class("QVOpen.Features.PartGeometryCopyBuilder");
  // The result is dropped on purpose: the base class only has to be known by the time
  // JAM_create_class names it as the parent.
  JAM_lookup_or_create_class("QVOpen.Builder");
  // This enum belongs to the interface object's class, so it is looked up here for the
  // descriptions but gets no members here, unlike the three enums after it.
  g_usage_enum = JAM_lookup_or_create_enum("QVOpen.Assemblies.ProductInterface.InterfaceObject.InterfaceUsageType", 4);
  g_version_enum = JAM_lookup_or_create_enum("QVOpen.Assemblies.ProductInterface.ObjectBuilder.BuilderVersion", 4);
  g_linkra_enum = JAM_lookup_or_create_enum("QVOpen.Assemblies.ProductInterface.ObjectBuilder.Linkra", 4);
  g_mate_enum = JAM_lookup_or_create_enum("QVOpen.Assemblies.ProductInterface.ObjectBuilder.Mate", 4);
  // The type has to be stored before the property accessor is declared at the end, which reads it
  // from the binding.
  g_binding.type = JAM_create_class(kClass, "QVOpen.Builder");
  // The numbers are what the C functions receive, so they have to agree with
  // JA_PRODINT_OBJBUILDER_builder_version. A new version needs a name here and has to be accepted
  // by PROD_INT_is_known_builder_version, or SetBuilderVersion refuses it.
  JAM_add_enum_member(g_version_enum, "Original", 0);
  JAM_add_enum_member(g_version_enum, "One", 1);
  JAM_add_enum_member(g_version_enum, "Two", 2);
  JAM_add_enum_member(g_version_enum, "Three", 3);
  // Linkra and Mate are separate types with the same three levels, so one loop fills both. A level
  // that only one of them has would need to be added outside the loop.
  for (JAM_type_enum_s* check : {g_linkra_enum, g_mate_enum}) {
    JAM_add_enum_member(check, "NoCheck", 0);
    JAM_add_enum_member(check, "Warn", 1);
    JAM_add_enum_member(check, "Prevent", 2);
  }
  JAM_test_register_print_fn(kClass, ja_assemblies_product_interface_object_builder_print_test_data);
  JAM_register_initialisation_function(kClass, ja_assemblies_product_interface_object_builder_initialise_builder);
  // Declares the one property that has a script name. The replay function is the same one the
  // registration table lists for it.
  JAM_declare_ptr_property_accessor(g_binding.type, "PartGeometryCopy", GetPartGeometryCopyMember::Replay, 0, true);
}

using Interface = Kora::JAM::Assemblies_ProductInterface_ObjectBuilder_Interface;
using Usage = JA_PRODINT_OBJ_interface_usage_type;
using Version = JA_PRODINT_OBJBUILDER_builder_version;
using Linkra = JA_PRODINT_OBJBUILDER_linkra;
using Mate = JA_PRODINT_OBJBUILDER_mate;

// The class's operations through the journalling wrappers (Journalled) or straight to the
// implementation functions (Unjournalled).
template <bool Journalled>
class Assemblies_ProductInterface_ObjectBuilder_Impl : public Interface {
  // The choice between journalled and direct is made at compile time through the class's own
  // parameter. Arguments are copied, but the out arguments are pointers, so results still reach
  // the caller's variables.
  template <class M, class... A>
  static int Call(A... a) {
    // The word template is needed because M depends on a template parameter; without it the
    // compiler would read the < as a comparison.
    return M::template Call<Journalled>(a...);
  }

 public:
  // Both instantiations answer the same signature. It identifies the interface and does not tell
  // whether calls are journalled.
  unsigned int GetInterfaceCode() const override { return Kora::JAM::kProdIntObjectBuilderSignature; }
  int GetPartGeometryCopy(tag_t b, CopyBuilder** c) override {
    return Call<GetPartGeometryCopyMember>(b, c);
  }
  int AddProductInterfaceObject1(tag_t b, tag_t o, const char* n, const char* d, bool f, tag_t* i) override {
    return Call<Add1Member>(b, o, n, d, f, i);
  }
  // Takes the usage just before the result pointer, in the order Add2Member expects. The overrides
  // forward their arguments in unchanged order.
  int AddProductInterfaceObject2(tag_t b, tag_t o, const char* n, const char* d, bool f, Usage u, tag_t* i) override {
    return Call<Add2Member>(b, o, n, d, f, u,
                                                                                                        i);
  }
  // The interface tag comes before the object tag. Both are tag_t, so the compiler would not
  // notice if they were swapped.
  int EditProductInterfaceObject(tag_t b, tag_t i, tag_t o, const char* n, const char* d, bool f) override {
    return Call<EditMember>(b, i, o, n, d, f);
  }
  int EditProductInterfaceObject1(tag_t b, tag_t i, tag_t o, const char* n, const char* d, bool f, Usage u) override {
    return Call<Edit1Member>(b, i, o, n, d,
                                                                                                          f, u);
  }
  int GetBuilderVersion(tag_t b, Version* v) override {
    return Call<GetVersionMember>(b, v);
  }
  int SetBuilderVersion(tag_t b, Version v) override {
    return Call<SetVersionMember>(b, v);
  }
  int GetLinkraSetting(tag_t b, Linkra* s) override {
    return Call<GetLinkraMember>(b, s);
  }
  int SetLinkraSetting(tag_t b, Linkra s) override {
    return Call<SetLinkraMember>(b, s);
  }
  int GetMateSetting(tag_t b, Mate* s) override {
    return Call<GetMateMember>(b, s);
  }
  int SetMateSetting(tag_t b, Mate s) override {
    return Call<SetMateMember>(b, s);
  }
  int AddProductInterfaceObject(tag_t b, tag_t o, tag_t* i) override {
    return Call<AddMember>(b, o, i);
  }
  // The pointer to the flag goes before the pointer to the interface tag, as in the implementation
  // function and in kAddInterface.
  int AddProductInterface(tag_t b, tag_t o, bool* existed, tag_t* i) override {
    return Call<AddInterfaceMember>(b, o, existed, i);
  }
  int RemoveProductInterfaceObject(tag_t b, tag_t i) override {
    return Call<RemoveMember>(b, i);
  }
  int QueryProductInterfaceObjects(tag_t b, tag_t p, int* n, tag_t** a) override {
    return Call<QueryMember>(b, p, n, a);
  }
  int SetUserComments(tag_t b, tag_t i, const char* c) override {
    return Call<SetCommentsMember>(b, i, c);
  }
  int UpdateAttributesFromPart(tag_t b, tag_t p) override {
    return Call<UpdateAttributesMember>(b, p);
  }
};

// Neither object has data of its own here, since the builder tag comes with every call. Both have
// static storage because the registration is handed their addresses.
Assemblies_ProductInterface_ObjectBuilder_Impl<true> g_journalled;
Assemblies_ProductInterface_ObjectBuilder_Impl<false> g_unjournalled;

// The number before a name is 0 for a method, 1 for a getter and 2 for a setter, so
// "LinkraSetting" can appear twice with different replay functions. The names have to match those
// in the member descriptions. This stands after the objects it uses because statics of one file
// are initialised in the order of their definition.
BindingRegistration g_registration(kClass, &g_journalled, &g_unjournalled,
                                   {{1, "PartGeometryCopy", GetPartGeometryCopyMember::Replay},
                                    {0, "AddProductInterfaceObject1", Add1Member::Replay},
                                    {0, "AddProductInterfaceObject2", Add2Member::Replay},
                                    {0, "EditProductInterfaceObject", EditMember::Replay},
                                    {0, "EditProductInterfaceObject1", Edit1Member::Replay},
                                    {0, "GetBuilderVersion", GetVersionMember::Replay},
                                    {0, "SetBuilderVersion", SetVersionMember::Replay},
                                    {1, "LinkraSetting", GetLinkraMember::Replay},
                                    {2, "LinkraSetting", SetLinkraMember::Replay},
                                    {1, "MateSetting", GetMateMember::Replay},
                                    {2, "MateSetting", SetMateMember::Replay},
                                    {0, "AddProductInterfaceObject", AddMember::Replay},
                                    {0, "AddProductInterface", AddInterfaceMember::Replay},
                                    {0, "RemoveProductInterfaceObject", RemoveMember::Replay},
                                    {0, "QueryProductInterfaceObjects", QueryMember::Replay},
                                    {0, "SetUserComments", SetCommentsMember::Replay},
                                    {0, "UpdateAttributesFromPart", UpdateAttributesMember::Replay}},
                                   ja_assemblies_product_interface_object_builder_initialise_class,
                                   ja_assemblies_product_interface_object_builder_destroy_class,
                                   Kora::JAM::kProdIntCollectionClass, "CreateObjectBuilderWithBuilderVersion");

}  // namespace

namespace Kora::JAM {

// Looks the object up by class name and so depends on the registration above having run. Static
// initialisers of other files cannot count on that, as their order relative to this one is not
// fixed.
Assemblies_ProductInterface_ObjectBuilder_Interface* ProdIntObjectBuilderUnjournalled() {
  return Kora::Automation::UnjournalledInterface<Assemblies_ProductInterface_ObjectBuilder_Interface>(kClass);
}

}  // namespace Kora::JAM

extern "C" {

// The exported functions go through Entry and not through the implementation functions, so calls
// from outside pass the wrapper. Their argument order is that of the implementation function.
int XJA_PRODINT_OBJBUILDER_get_PartGeometryCopy(tag_t builder, PartGeometryCopyBuilder** copy_builder) {
  return GetPartGeometryCopyMember::Entry(builder, copy_builder);
}
int XJA_PRODINT_OBJBUILDER_AddProductInterfaceObject1(tag_t builder, tag_t object, const char* name,
                                                     const char* description, bool reverse_direction,
                                                     tag_t* interface_object) {
  return Add1Member::Entry(builder, object, name, description, reverse_direction, interface_object);
}
// C linkage allows one function per name, so the forms with and without a usage need different
// names and cannot be overloads.
int XJA_PRODINT_OBJBUILDER_AddProductInterfaceObject2(tag_t builder, tag_t object, const char* name,
                                                     const char* description, bool reverse_direction, Usage usage,
                                                     tag_t* interface_object) {
  return Add2Member::Entry(builder, object, name, description, reverse_direction, usage, interface_object);
}
// Without a usage argument the interface keeps the one it has, apart from the Unknown case that
// the implementation function handles.
int XJA_PRODINT_OBJBUILDER_EditProductInterfaceObject(tag_t builder, tag_t interface_object, tag_t object,
                                                     const char* name, const char* description,
                                                     bool reverse_direction) {
  return EditMember::Entry(builder, interface_object, object, name, description, reverse_direction);
}
int XJA_PRODINT_OBJBUILDER_EditProductInterfaceObject1(tag_t builder, tag_t interface_object, tag_t object,
                                                      const char* name, const char* description,
                                                      bool reverse_direction, Usage usage) {
  return Edit1Member::Entry(builder, interface_object, object, name, description, reverse_direction, usage);
}
int XJA_PRODINT_OBJBUILDER_get_builder_version(tag_t builder, Version* version) {
  return GetVersionMember::Entry(builder, version);
}
// An unknown version is refused by the implementation function with
// PROD_INT_JA_ERR_BAD_BUILDER_VERSION, so no test is needed here.
int XJA_PRODINT_OBJBUILDER_set_builder_version(tag_t builder, Version version) {
  return SetVersionMember::Entry(builder, version);
}
int XJA_PRODINT_OBJBUILDER_get_linkra_setting(tag_t builder, Linkra* setting) {
  return GetLinkraMember::Entry(builder, setting);
}
int XJA_PRODINT_OBJBUILDER_set_linkra_setting(tag_t builder, Linkra setting) {
  return SetLinkraMember::Entry(builder, setting);
}
int XJA_PRODINT_OBJBUILDER_get_mate_setting(tag_t builder, Mate* setting) {
  return GetMateMember::Entry(builder, setting);
}
int XJA_PRODINT_OBJBUILDER_set_mate_setting(tag_t builder, Mate setting) {
  return SetMateMember::Entry(builder, setting);
}
int XJA_PRODINT_OBJBUILDER_AddProductInterfaceObject(tag_t builder, tag_t object, tag_t* interface_object) {
  return AddMember::Entry(builder, object, interface_object);
}
int XJA_PRODINT_OBJBUILDER_AddProductInterface(tag_t builder, tag_t object, bool* already_existed,
                                              tag_t* interface_object) {
  return AddInterfaceMember::Entry(builder, object, already_existed, interface_object);
}
int XJA_PRODINT_OBJBUILDER_RemoveProductInterfaceObject(tag_t builder, tag_t interface_object) {
  return RemoveMember::Entry(builder, interface_object);
}
int XJA_PRODINT_OBJBUILDER_QueryProductInterfaceObjects(tag_t builder, tag_t part, int* count, tag_t** interfaces) {
  return QueryMember::Entry(builder, part, count, interfaces);
}
int XJA_PRODINT_OBJBUILDER_SetUserComments(tag_t builder, tag_t interface_object, const char* comments) {
  return SetCommentsMember::Entry(builder, interface_object, comments);
}
int XJA_PRODINT_OBJBUILDER_UpdateAttributesFromPart(tag_t builder, tag_t part) {
  return UpdateAttributesMember::Entry(builder, part);
}

}  // extern "C"
