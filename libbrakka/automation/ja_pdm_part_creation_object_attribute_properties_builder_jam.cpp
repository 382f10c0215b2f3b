// The binding unit of "QVOpen.PDM.PartCreationObjectAttributePropertiesBuilder": the attribute
// properties builder of a part creation object. It has no members of its own (those of its
// superclass serve it) and so no interface; it gives a new builder its defaults.
#include <ja_binding.h>
#include <ja_pdm_attribute_properties_builders.h>
#include <kora/jam.h>

namespace {

using namespace Kora::Automation;

constexpr const char* kClass = "QVOpen.PDM.PartCreationObjectAttributePropertiesBuilder";
constexpr const char* kSuperclass = "QVOpen.AttributePropertiesBaseBuilder";

void ja_pdm_part_creation_object_attribute_properties_builder_initialise_class();
// The class was made under its superclass's name, as the runtime tears it down.
void ja_pdm_part_creation_object_attribute_properties_builder_destroy_class() {
  JAM_destroy_class(kClass, kSuperclass);
}

Binding g_binding{.class_name = kClass,
                  .superclass = kSuperclass,
                  .unit = "ja_pdm_part_creation_object_attribute_properties_builder_jam",
                  .initialise = ja_pdm_part_creation_object_attribute_properties_builder_initialise_class};

void ja_pdm_part_creation_object_attribute_properties_builder_print(const void* tag_address, const char* label,
                                                                    int flag) {
  PrintTestData(g_binding, tag_address, label, flag, nullptr);
}

// A new builder is a string attribute with zero values, set with journalling paused so that no
// journal holds them.
void ja_pdm_part_creation_object_attribute_properties_builder_initialise_builder(tag_t builder, bool defaults) {
  InitialiseBuilder(g_binding, builder, defaults, __LINE__, [](tag_t made) {
    JAM_set_named_attribute_value(made, "BooleanValue", "False");
    JAM_set_named_attribute_value(made, "DataType", "String");
    JAM_set_named_attribute_value(made, "IntegerValue", "0");
    JAM_set_named_attribute_value(made, "NumberValue", "0");
  });
}

void ja_pdm_part_creation_object_attribute_properties_builder_initialise_class() {
  if (!BeginClassInitialisation(g_binding)) return;
  Kora::JAM::FileInitializer::Initialize(kSuperclass);
  JAM_lookup_or_create_class(kSuperclass);
  g_binding.type = JAM_create_class(kClass, kSuperclass);
  JAM_set_class_attribute(g_binding.type, 2);
  JAM_test_register_print_fn(kClass, ja_pdm_part_creation_object_attribute_properties_builder_print);
  JAM_register_initialisation_function(kClass,
                                       ja_pdm_part_creation_object_attribute_properties_builder_initialise_builder);
}

struct Registration {
  Registration() {
    JAM_register_creator_method_name("QVOpen.PDM.PartCreationObject", "CreateAttributePropertiesBuilder");
  }
  Kora::JAM::FileInitializer file_initializer{kClass,
                                              ja_pdm_part_creation_object_attribute_properties_builder_initialise_class,
                                              ja_pdm_part_creation_object_attribute_properties_builder_destroy_class};
} g_registration;

}  // namespace
