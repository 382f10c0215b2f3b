// The binding unit of "QVOpen.PDM.LogicalObject": a data-management logical object, known to scripts by its class alone; it has no members, so only its file
// initializer is registered.
#include <ja_binding.h>
#include <ja_pdm_model_elements.h>
#include <kora/jam.h>

namespace {

using namespace Kora::Automation;

constexpr const char* kClass = Kora::JAM::kPdmLogicalObjectClass;
constexpr const char* kSuperclass = "QVOpen.QVObject";

void ja_pdm_logical_object_initialise_class();
void ja_pdm_logical_object_destroy_class() { JAM_destroy_class(kClass, kSuperclass); }

Binding g_binding{.class_name = kClass,
                  .superclass = kSuperclass,
                  .unit = "ja_pdm_logical_object_jam",
                  .initialise = ja_pdm_logical_object_initialise_class};

void ja_pdm_logical_object_print(const void* tag_address, const char* label, int flag) {
  PrintTestData(g_binding, tag_address, label, flag, nullptr);
}

void ja_pdm_logical_object_initialise_class() {
  if (!BeginClassInitialisation(g_binding)) return;
  JAM_lookup_or_create_class(kSuperclass);
  g_binding.type = JAM_create_class(kClass, kSuperclass);
  JAM_test_register_print_fn(kClass, ja_pdm_logical_object_print);
}

Kora::JAM::FileInitializer g_file_initializer{kClass, ja_pdm_logical_object_initialise_class, ja_pdm_logical_object_destroy_class};

}  // namespace
