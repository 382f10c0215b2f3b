// The property owner of "QVOpen.ExternalFileReferenceAdapter": it has no property of its own, so
// every operation goes to the owner of "QVOpen.TaggedObject".
#include <ja_external_file_references.h>
#include <ja_property_owner.h>

namespace Kora::JAM {

namespace {

class ExternalFileReferenceAdapterPropertyOwner : public ForwardingPropertyOwner {
 public:
  ExternalFileReferenceAdapterPropertyOwner()
      : ForwardingPropertyOwner(kExternalFileReferenceAdapterClass, "QVOpen.TaggedObject") {}
};

ExternalFileReferenceAdapterPropertyOwner g_owner;

}  // namespace

}  // namespace Kora::JAM
