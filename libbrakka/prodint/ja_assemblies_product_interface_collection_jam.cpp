// The automation class "QVOpen.Assemblies.ProductInterface.Collection", whose object is a part:
// the factories of the part's object and property builders, the look-up of an interface by its
// journal identifier and the list of the part's interfaces; the journalled members and their
// replay, the class set-up, the autotest print and the exported entry points.
#include <ja_frame.h>
#include <kora/error.h>
#include <kora/jam.h>
#include <kora/part.h>
#include <kora/prod_int_property_builder.h>
#include <kora/sm.h>
#include <prod_int.h>
#include <prod_int_automation.h>
#include <prod_int_builder.h>
#include <prod_int_objects.h>

namespace {

// The collection's object is a part: a builder made on anything else would have no part to store
// the settings in at commit (580001 for tag 0, 580003 for an object of another class).
Kora::PART_part* PartOf(tag_t part) {
  OM_check_tag_class(part, Kora::PART_partClassId);
  return static_cast<Kora::PART_part*>(TAG_ask_pointer_of_tag(part));
}

// Every interface of the part, whatever its status and usage.
constexpr int kAnyStatus = PROD_INT_UNKNOWN_STATUS;
constexpr int kAnyUsage = 0;

}  // namespace

int JAX_ASSEMBLIES_PRODUCT_INTERFACE_COLLECTION_CreateObjectBuilder(tag_t part, tag_t* builder) {
  *builder = NULL_TAG;  // none when the tag is refused
  *builder = Kora::ProdInt::ObjectBuilderFactory::Create(PartOf(part))->askTag();
  return 0;
}

int JAX_ASSEMBLIES_PRODUCT_INTERFACE_COLLECTION_CreateObjectBuilderWithVersion(tag_t part, int version,
                                                                               tag_t* builder) {
  return JAX_ASSEMBLIES_PRODUCT_INTERFACE_COLLECTION_CreateObjectBuilderWithBuilderVersion(
      part, static_cast<JA_PRODINT_OBJBUILDER_builder_version>(version), builder);
}

int JAX_ASSEMBLIES_PRODUCT_INTERFACE_COLLECTION_CreateObjectBuilderWithBuilderVersion(
    tag_t part, JA_PRODINT_OBJBUILDER_builder_version version, tag_t* builder) {
  *builder = NULL_TAG;
  if (!PROD_INT_is_known_builder_version(version)) {
    return PROD_INT_JA_ERR_BAD_BUILDER_VERSION;
  }
  *builder = Kora::ProdInt::ObjectBuilderFactory::CreateWithVersion(PartOf(part), version)->askTag();
  return 0;
}

int JAX_ASSEMBLIES_PRODUCT_INTERFACE_COLLECTION_CreatePropertyBuilder(tag_t part, tag_t* builder) {
  *builder = NULL_TAG;  // none when the tag is refused
  *builder = Kora::ProdIntJA::PropertyBuilderFactory::Create(PartOf(part))->askTag();
  return 0;
}

int JAX_ASSEMBLIES_PRODUCT_INTERFACE_COLLECTION_FindObject(tag_t part, const char* journal_identifier, tag_t* found) {
  *found = NULL_TAG;
  int count = 0;
  tag_t* interfaces = nullptr;
  PROD_INT_ask_product_interface_tags(part, kAnyStatus, kAnyUsage, &count, &interfaces);
  const Kora::UString wanted(journal_identifier != nullptr ? journal_identifier : "");
  for (int i = 0; i < count && *found == NULL_TAG; ++i) {
    const Kora::ProdInt::InterfaceObject* object = Kora::ProdInt::AskInterfaceObject(interfaces[i]);
    if (object != nullptr && object->GetSid() == wanted) *found = interfaces[i];
  }
  SM_free(interfaces);
  return *found != NULL_TAG ? 0 : PROD_INT_JA_ERR_OBJECT_NOT_FOUND;
}

int JAX_ASSEMBLIES_PRODUCT_INTERFACE_COLLECTION_GetProductInterfaces(tag_t part, int* count, tag_t** interfaces) {
  *count = 0;
  *interfaces = nullptr;
  PROD_INT_ask_product_interface_tags(part, kAnyStatus, kAnyUsage, count, interfaces);
  return 0;
}

// ---- The journalled class --------------------------------------------------------------------------

namespace {

using namespace Kora::Automation;

constexpr const char* kClass = Kora::JAM::kProdIntCollectionClass;

JAM_type_class_s* g_builder_type = nullptr;
JAM_type_class_s* g_property_builder_type = nullptr;
JAM_type_class_s* g_qvobject_type = nullptr;
JAM_type_class_s* g_interface_type = nullptr;
JAM_type_enum_s* g_version_enum = nullptr;

void ja_assemblies_product_interface_collection_initialise_class();
void ja_assemblies_product_interface_collection_destroy_class() { JAM_destroy_class(kClass, "QVOpen.Object"); }

Binding g_binding{kClass, "QVOpen.Object", "ja_assemblies_product_interface_collection_jam",
                  ja_assemblies_product_interface_collection_initialise_class};

const Member kCreate =
    WithMethodAttributes(Method("CreateObjectBuilder", {ResultTag("builder", &g_builder_type)}), 1);
const Member kCreateWithVersion = WithMethodAttributes(
    Method("CreateObjectBuilderWithVersion", {InInt("version"), ResultTag("builder", &g_builder_type)}), 1);
const Member kCreateWithBuilderVersion = Method(
    "CreateObjectBuilderWithBuilderVersion", {InEnum("version", &g_version_enum), ResultTag("builder", &g_builder_type)});
const Member kCreatePropertyBuilder =
    Method("CreatePropertyBuilder", {ResultTag("builder", &g_property_builder_type)});
const Member kFindObject =
    Method("FindObject", {InUtf8String("journalIdentifier"), ResultTag("found", &g_qvobject_type)});
const Member kGetInterfaces =
    Method("GetProductInterfaces", {ResultTagArray("interfaceObjects", &g_interface_type)});

// An identifier the collection does not hold is noted in the call's record, so that a journal
// that replays to another model says what it missed.
void NoteMissingObject(int status, tag_t, const char* journal_identifier, tag_t*) {
  if (status == PROD_INT_JA_ERR_OBJECT_NOT_FOUND) JAM_print_find_object(journal_identifier);
}

using CreateMember = Wrapped<&JAX_ASSEMBLIES_PRODUCT_INTERFACE_COLLECTION_CreateObjectBuilder, g_binding, kCreate,
                             __LINE__>;
using CreateWithVersionMember = Wrapped<&JAX_ASSEMBLIES_PRODUCT_INTERFACE_COLLECTION_CreateObjectBuilderWithVersion,
                                        g_binding, kCreateWithVersion, __LINE__>;
using CreateWithBuilderVersionMember =
    Wrapped<&JAX_ASSEMBLIES_PRODUCT_INTERFACE_COLLECTION_CreateObjectBuilderWithBuilderVersion, g_binding,
            kCreateWithBuilderVersion, __LINE__>;
using CreatePropertyBuilderMember = Wrapped<&JAX_ASSEMBLIES_PRODUCT_INTERFACE_COLLECTION_CreatePropertyBuilder,
                                            g_binding, kCreatePropertyBuilder, __LINE__>;
using FindObjectMember = Wrapped<&JAX_ASSEMBLIES_PRODUCT_INTERFACE_COLLECTION_FindObject, g_binding, kFindObject,
                                 __LINE__, &NoteMissingObject>;
using GetInterfacesMember = Wrapped<&JAX_ASSEMBLIES_PRODUCT_INTERFACE_COLLECTION_GetProductInterfaces, g_binding,
                                    kGetInterfaces, __LINE__>;

// The collection prints no property of its own: its sub-objects and the part of "QVOpen.Object".
void ja_assemblies_product_interface_collection_print_test_data(const void* tag_address, const char* label, int flag) {
  PrintTestData(g_binding, tag_address, label, flag, {});
}

void ja_assemblies_product_interface_collection_initialise_class() {
  if (!BeginClassInitialisation(g_binding)) return;
  Kora::JAM::FileInitializer::Initialize("QVOpen.Part");
  Kora::JAM::FileInitializer::Initialize(Kora::JAM::kProdIntObjectBuilderClass);
  g_builder_type = JAM_lookup_or_create_class(Kora::JAM::kProdIntObjectBuilderClass);
  g_property_builder_type = JAM_lookup_or_create_class("QVOpen.Assemblies.ProductInterface.PropertyBuilder");
  g_qvobject_type = JAM_lookup_or_create_class("QVOpen.QVObject");
  g_interface_type = JAM_lookup_or_create_class(Kora::JAM::kProdIntInterfaceObjectClass);
  g_version_enum = JAM_lookup_or_create_enum("QVOpen.Assemblies.ProductInterface.ObjectBuilder.BuilderVersion", 4);
  g_binding.type = JAM_create_class(kClass, "QVOpen.Object");
  JAM_test_register_print_fn(kClass, ja_assemblies_product_interface_collection_print_test_data);
  JAM_declare_find_object_fn(g_binding.type, JAX_ASSEMBLIES_PRODUCT_INTERFACE_COLLECTION_FindObject);
}

using Interface = Kora::JAM::Assemblies_ProductInterface_Collection_Interface;
using Version = JA_PRODINT_OBJBUILDER_builder_version;

template <bool Journalled>
class Assemblies_ProductInterface_Collection_Impl : public Interface {
  template <class M, class... A>
  static int Call(A... a) {
    return M::template Call<Journalled>(a...);
  }

 public:
  unsigned int GetInterfaceCode() const override { return Kora::JAM::kProdIntCollectionSignature; }
  int CreateObjectBuilder(tag_t p, tag_t* b) override { return Call<CreateMember>(p, b); }
  int CreateObjectBuilderWithVersion(tag_t p, int v, tag_t* b) override { return Call<CreateWithVersionMember>(p, v, b); }
  int CreateObjectBuilderWithBuilderVersion(tag_t p, Version v, tag_t* b) override {
    return Call<CreateWithBuilderVersionMember>(p, v, b);
  }
  int CreatePropertyBuilder(tag_t p, tag_t* b) override { return Call<CreatePropertyBuilderMember>(p, b); }
  int FindObject(tag_t p, const char* id, tag_t* f) override { return Call<FindObjectMember>(p, id, f); }
  int GetProductInterfaces(tag_t p, int* n, tag_t** a) override { return Call<GetInterfacesMember>(p, n, a); }
};

Assemblies_ProductInterface_Collection_Impl<true> g_journalled;
Assemblies_ProductInterface_Collection_Impl<false> g_unjournalled;

BindingRegistration g_registration(kClass, &g_journalled, &g_unjournalled,
                                   {{0, "CreateObjectBuilder", CreateMember::Replay},
                                    {0, "CreateObjectBuilderWithVersion", CreateWithVersionMember::Replay},
                                    {0, "CreateObjectBuilderWithBuilderVersion", CreateWithBuilderVersionMember::Replay},
                                    {0, "CreatePropertyBuilder", CreatePropertyBuilderMember::Replay},
                                    {0, "FindObject", FindObjectMember::Replay},
                                    {0, "GetProductInterfaces", GetInterfacesMember::Replay}},
                                   ja_assemblies_product_interface_collection_initialise_class,
                                   ja_assemblies_product_interface_collection_destroy_class);

}  // namespace

extern "C" {

int XJA_PRODINT_create_object_builder(tag_t part, tag_t* builder) { return CreateMember::Entry(part, builder); }
int XJA_PRODINT_create_object_builder_with_version(tag_t part, int version, tag_t* builder) {
  return CreateWithVersionMember::Entry(part, version, builder);
}
int XJA_PRODINT_create_object_builder_with_builder_version(tag_t part, Version version, tag_t* builder) {
  return CreateWithBuilderVersionMember::Entry(part, version, builder);
}
int XJA_PRODINT_create_property_builder(tag_t part, tag_t* builder) {
  return CreatePropertyBuilderMember::Entry(part, builder);
}
int XJA_PRODINT_find_object(tag_t part, const char* journal_identifier, tag_t* found) {
  return FindObjectMember::Entry(part, journal_identifier, found);
}
int XJA_PRODINT_get_product_interfaces(tag_t part, int* count, tag_t** interfaces) {
  return GetInterfacesMember::Entry(part, count, interfaces);
}

}  // extern "C"
