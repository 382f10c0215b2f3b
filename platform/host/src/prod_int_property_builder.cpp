// The product-interface property builder of the host: a transient builder class of its own.
#include <kora/prod_int_property_builder.h>
#include <kora/sm.h>

namespace Kora::ProdIntJA {

OM::ClassIdentifier PropertyBuilderClassId = 0;

namespace {

OM::ClassRegistration PropertyBuilderRegistration() {
  OM::ClassRegistration r;
  r.name = "Kora::ProdIntJA::PropertyBuilder";
  r.class_id = &PropertyBuilderClassId;
  r.class_number = 0x80000413;
  r.flags = OM_CLASS_FLAG_TRANSIENT;
  r.attribute_count = 0;
  r.attributes = nullptr;
  r.superclass = "Kora::JAX_BUILDER";
  r.schema_module = r.name;
  r.create = OM::Object::CustomConstructObjectFunction<PropertyBuilder>;
  r.size = OM::Object::SizeOfObjectFunction<PropertyBuilder>;
  return r;
}

OM::ClassRegistrant g_registrant(PropertyBuilderRegistration());

}  // namespace

void PropertyBuilder::InitCreate(PART_part* part) { init_object(part); }

char* PropertyBuilder::ask_journal_class_name() {
  return SM_string_copy("QVOpen.Assemblies.ProductInterface.PropertyBuilder");
}

PropertyBuilder* PropertyBuilderFactory::Create(PART_part* part) {
  return JAX_create_builder<PropertyBuilder>(PropertyBuilderClassId, part);
}

}  // namespace Kora::ProdIntJA
