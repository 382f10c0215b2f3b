// The host's product-interface property builder: the builder a part's product-interface collection
// hands to scripts for the properties dialog of its interfaces. It belongs to its part and has no
// values of its own; committing it changes nothing and makes no object.
#pragma once

#include <kora/jax_builder.h>
#include <kora/om.h>

namespace Kora::ProdIntJA {

class PropertyBuilder : public JAX_BUILDER {
 public:
  using JAX_BUILDER::JAX_BUILDER;
  void InitCreate(PART_part* part);
  // "QVOpen.Assemblies.ProductInterface.PropertyBuilder".
  char* ask_journal_class_name() override;
};
extern OM::ClassIdentifier PropertyBuilderClassId;

struct PropertyBuilderFactory {
  static PropertyBuilder* Create(PART_part* part);
};

}  // namespace Kora::ProdIntJA
