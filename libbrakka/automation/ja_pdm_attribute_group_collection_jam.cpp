// The binding unit of "QVOpen.PDM.AttributeGroupCollection": the attribute groups of a
// collaborative design, found by journal identifier and enumerated.
#include <ja_binding.h>
#include <ja_pdm_attribute_groups.h>
#include <kora/jam.h>

namespace {

using namespace Kora::Automation;

constexpr const char* kClass = Kora::JAM::kPdmAttributeGroupCollectionClass;

JAM_type_class_s* g_group_type = nullptr;

void ja_pdm_attribute_group_collection_initialise_class();
void ja_pdm_attribute_group_collection_destroy_class() { JAM_destroy_class(kClass, "QVOpen.TaggedObjectCollection"); }

Binding g_binding{.class_name = kClass,
                  .superclass = "QVOpen.TaggedObjectCollection",
                  .unit = "ja_pdm_attribute_group_collection_jam",
                  .initialise = ja_pdm_attribute_group_collection_initialise_class};

const Member kFindObject = Method("FindObject", {InUtf8String("journalIdentifier"), ResultTag("found", &g_group_type)});

// An identifier the design does not hold is noted in the call's record, so that a journal that
// replays to another model says what it missed.
void NoteMissingObject(int status, tag_t, const char* identifier, tag_t*) {
  if (status == JA_ERR_NOT_FOUND) JAM_print_find_object(identifier);
}

using member_FindObject =
    Wrapped<&JAX_PDM_ATTRIBUTE_GROUP_COLLECTION_FindObject, g_binding, kFindObject, __LINE__, &NoteMissingObject>;

void ja_pdm_attribute_group_collection_print(const void* tag_address, const char* label, int flag) {
  PrintTestData(g_binding, tag_address, label, flag, nullptr);
}

void ja_pdm_attribute_group_collection_initialise_class() {
  if (!BeginClassInitialisation(g_binding)) return;
  Kora::JAM::FileInitializer::Initialize("QVOpen.CollaborativeDesign");
  JAM_lookup_or_create_class("QVOpen.CollaborativeDesign");
  g_group_type = JAM_lookup_or_create_class(Kora::JAM::kPdmAttributeGroupClass);
  g_binding.type = JAM_create_class(kClass, "QVOpen.TaggedObjectCollection");
  JAM_test_register_print_fn(kClass, ja_pdm_attribute_group_collection_print);
  JAM_declare_find_object_fn(g_binding.type, JAX_PDM_ATTRIBUTE_GROUP_COLLECTION_FindObject);
}

class PDM_AttributeGroupCollection_JournalledImpl : public Kora::JAM::PDM_AttributeGroupCollection_Interface {
 public:
  unsigned int GetInterfaceCode() const override { return Kora::JAM::kPdmAttributeGroupCollectionInterfaceCode; }
  JA_PDM_ATTRIBUTE_GROUP_COLLECTION_OPERATIONS(JA_OP_JOURNALLED, PDM_ATTRIBUTE_GROUP_COLLECTION)
  CollectionEnumerator Enumerator() override { return &JAX_PDM_ATTRIBUTE_GROUP_COLLECTION_enumerate; }
};
class PDM_AttributeGroupCollection_UnjournalledImpl : public Kora::JAM::PDM_AttributeGroupCollection_Interface {
 public:
  unsigned int GetInterfaceCode() const override { return Kora::JAM::kPdmAttributeGroupCollectionInterfaceCode; }
  JA_PDM_ATTRIBUTE_GROUP_COLLECTION_OPERATIONS(JA_OP_UNJOURNALLED, PDM_ATTRIBUTE_GROUP_COLLECTION)
  CollectionEnumerator Enumerator() override { return &JAX_PDM_ATTRIBUTE_GROUP_COLLECTION_enumerate; }
};
PDM_AttributeGroupCollection_JournalledImpl g_journalled;
PDM_AttributeGroupCollection_UnjournalledImpl g_unjournalled;

BindingRegistration g_registration(kClass, &g_journalled, &g_unjournalled,
                                   {{0, "FindObject", member_FindObject::Replay, ""}},
                                   ja_pdm_attribute_group_collection_initialise_class,
                                   ja_pdm_attribute_group_collection_destroy_class);

}  // namespace

extern "C" BRAKKA_EXPORT int XJA_PDM_ATTRIBUTE_GROUP_COLLECTION_find_object(tag_t collection, const char* identifier,
                                                                            tag_t* found) {
  return member_FindObject::Entry(collection, identifier, found);
}
extern "C" BRAKKA_EXPORT int XJA_AttributeGroupCollection_enumerate(tag_t collection, tag_t* current,
                                                                    unsigned int* cursor) {
  return EnumerateEntry(&JAX_PDM_ATTRIBUTE_GROUP_COLLECTION_enumerate, collection, current, cursor);
}
