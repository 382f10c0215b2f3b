// The binding unit of "QVOpen.PDM.DBEntityProxyCollection": a part's database entity proxies,
// found by journal identifier, made through a reference context, and enumerated.
#include <ja_binding.h>
#include <ja_pdm_dbentity_proxy_collection.h>
#include <kora/jam.h>

namespace {

using namespace Kora::Automation;

constexpr const char* kClass = Kora::JAM::kPdmDBEntityProxyCollectionClass;
constexpr const char* kSuperclass = "QVOpen.TaggedObjectCollection";

JAM_type_class_s* g_qvobject_type = nullptr;
JAM_type_class_s* g_proxy_type = nullptr;
JAM_type_class_s* g_tagged_object_type = nullptr;

void ja_pdm_dbentity_proxy_collection_initialise_class();
void ja_pdm_dbentity_proxy_collection_destroy_class() { JAM_destroy_class(kClass, kSuperclass); }

Binding g_binding{.class_name = kClass,
                  .superclass = kSuperclass,
                  .unit = "ja_pdm_dbentity_proxy_collection_jam",
                  .initialise = ja_pdm_dbentity_proxy_collection_initialise_class};

const Member kFindProxy =
    Method("FindProxy", {InUtf8String("journalIdentifier"), ResultTag("found", &g_qvobject_type)});
const Member kCreateDbEntityProxy = Method(
    "CreateDbEntityProxy", {InUtf8String("title"), InInt("index"), InTag("context", &g_tagged_object_type),
                            InTag("attributeowner", &g_tagged_object_type), ResultTag("dbentityproxy", &g_proxy_type)});

using member_FindProxy = Wrapped<&JAX_DBENTITYPROXY_COLLECTION_FindProxy, g_binding, kFindProxy, __LINE__>;
using member_CreateDbEntityProxy =
    Wrapped<&JAX_DBENTITYPROXY_COLLECTION_CreateDbEntityProxy, g_binding, kCreateDbEntityProxy, __LINE__>;

void ja_pdm_dbentity_proxy_collection_print(const void* tag_address, const char* label, int flag) {
  PrintTestData(g_binding, tag_address, label, flag, nullptr);
}

void ja_pdm_dbentity_proxy_collection_initialise_class() {
  if (!BeginClassInitialisation(g_binding)) return;
  Kora::JAM::FileInitializer::Initialize("QVOpen.Part");
  g_qvobject_type = JAM_lookup_or_create_class("QVOpen.QVObject");
  g_proxy_type = JAM_lookup_or_create_class("QVOpen.PDM.DBEntityProxy");
  JAM_lookup_or_create_class("QVOpen.Part");
  g_tagged_object_type = JAM_lookup_or_create_class("QVOpen.TaggedObject");
  g_binding.type = JAM_create_class(kClass, kSuperclass);
  JAM_test_register_print_fn(kClass, ja_pdm_dbentity_proxy_collection_print);
}

template <bool Journalling>
class Implementation : public Kora::JAM::PDM_DBEntityProxyCollection_Interface {
 public:
  unsigned int GetInterfaceCode() const override { return Kora::JAM::kPdmDBEntityProxyCollectionInterfaceCode; }
  int FindProxy(tag_t part, const char* journal_identifier, tag_t* found) override {
    return member_FindProxy::Call<Journalling>(part, journal_identifier, found);
  }
  int CreateDbEntityProxy(tag_t part, const char* title, int index, tag_t context, tag_t attribute_owner,
                          tag_t* proxy) override {
    return member_CreateDbEntityProxy::Call<Journalling>(part, title, index, context, attribute_owner, proxy);
  }
  CollectionEnumerator Enumerator() override { return &JAX_DBENTITYPROXY_COLLECTION_enumerate; }
};
Implementation<true> g_journalled;
Implementation<false> g_unjournalled;

BindingRegistration g_registration(kClass, &g_journalled, &g_unjournalled,
                                   {{0, "FindProxy", member_FindProxy::Replay, ""},
                                    {0, "CreateDbEntityProxy", member_CreateDbEntityProxy::Replay, ""}},
                                   ja_pdm_dbentity_proxy_collection_initialise_class,
                                   ja_pdm_dbentity_proxy_collection_destroy_class);

}  // namespace

int XJA_DBENTITYPROXY_COLLECTION_find_proxy(tag_t part, const char* journal_identifier, tag_t* found) {
  return member_FindProxy::Entry(part, journal_identifier, found);
}
int XJA_DBENTITYPROXY_COLLECTION_create_db_entity_proxy(tag_t part, const char* title, int index, tag_t context,
                                                        tag_t attribute_owner, tag_t* proxy) {
  return member_CreateDbEntityProxy::Entry(part, title, index, context, attribute_owner, proxy);
}
int XJA_DBEntityProxyCollection_enumerate(tag_t part, tag_t* current, unsigned int* cursor) {
  return EnumerateEntry(&JAX_DBENTITYPROXY_COLLECTION_enumerate, part, current, cursor);
}
