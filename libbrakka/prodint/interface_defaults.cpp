// The base interface class's plain answer for the operation each concrete class defines.
#include <prod_int_objects.h>

namespace Kora::ProdInt {

// The base class makes no copy: each concrete class makes its own.
tag_t InterfaceObject::CreateOrEditExtractFeature(tag_t, bool) { return m_extractFeatureTag; }

}  // namespace Kora::ProdInt
