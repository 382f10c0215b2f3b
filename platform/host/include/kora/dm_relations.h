// Data-management context of the relations browser: what one relations query knows of data
// management while it runs (published parts, part specs, product interfaces of handles). The
// integration makes one per query; an empty pointer means no data-management context.
#pragma once

#include <kora/sm.h>
#include <kora/ustring.h>

namespace Kora::DataManagement::Model::RelationsBrowser {

class IFeatureQueryContext {
 public:
  virtual ~IFeatureQueryContext() = default;
  // The file name of a published part of the spec; empty when the part is not published.
  virtual UString LookupPartFileName(const char* part_spec) const = 0;
  // The part spec data management keeps for a handle; empty when it knows none.
  virtual UString LookupPartSpec(const char* handle) const = 0;
  // Product interfaces of a published handle, for query kind 1: 0 undecided, 1 none, others some.
  virtual int QueryProductInterfaces(int kind, const char* handle) const = 0;
};

}  // namespace Kora::DataManagement::Model::RelationsBrowser
