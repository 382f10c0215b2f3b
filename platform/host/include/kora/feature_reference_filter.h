// The walk from an object up through the objects that refer to it to the features that reach it,
// and the filter by which a referencing object keeps a reference of its own out of that walk.
#pragma once

#include <kora/om.h>

#include <vector>

namespace Kora::OM {
// Found by GetInterfaceByName with kName. A referencing object answers true for an attribute
// whose reference is no use of the object referred to (a source of attributes, say), so that the
// walk does not pass through it.
class IFeatureReferenceTraverseFilter : public IBaseOMInterface {
 public:
  static constexpr const char* kName = "Kora::OM::IFeatureReferenceTraverseFilter";
  virtual bool CanIgnoreReferenceViaAttribute(const AttributeId& attribute) const = 0;

 protected:
  ~IFeatureReferenceTraverseFilter() override = default;
};
}  // namespace Kora::OM

// The live feature records that reach the object through references: features that refer to it,
// or to an object that refers to it, and so on up (a feature ends its branch), each once, in the
// order met. A reference is passed over when its referencer's filter ignores every attribute it
// refers through. None for a null or dead tag.
std::vector<tag_t> OM_ask_features_reaching_object(tag_t object);
