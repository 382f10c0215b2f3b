// Plain answers for the operations of the interface classes that product-interface modules not
// built yet will own (the links broken when an interface becomes an input). Each is a weak
// definition: the module that owns the operation defines it with the same signature in a file of
// its own and its definition takes the place of this one at link time.
#include <prod_int_objects.h>

#define PROD_INT_DEFAULT __attribute__((weak))

namespace Kora::ProdInt {

// The base class makes no copy: each concrete class makes its own.
tag_t InterfaceObject::CreateOrEditExtractFeature(tag_t, bool) { return m_extractFeatureTag; }

}  // namespace Kora::ProdInt

PROD_INT_DEFAULT void PROD_INT_BreakPIReferencingLinks(tag_t, int) {}
