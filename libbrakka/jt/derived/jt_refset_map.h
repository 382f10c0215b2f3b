// Which reference set of a JT-derived part the JT data being loaded are for: the kind of the set
// whose contents a load brings in (1 entire part while no set's are loaded).
#pragma once

#include <kora/tag.h>

namespace Kora::Part {

class JtRefsetMap {
 public:
  JtRefsetMap() = delete;
  // The reference-set kind (1 entire part, 2 model, 3 empty, 4 JT reference set) of the set whose
  // contents are loaded now, the innermost when loads nest.
  static int GetActiveReferenceSetType();

  // Makes the reference set the active one for the life of the scope.
  class ActiveReferenceSet {
   public:
    explicit ActiveReferenceSet(tag_t ref_set);
    ~ActiveReferenceSet();
    ActiveReferenceSet(const ActiveReferenceSet&) = delete;
    ActiveReferenceSet& operator=(const ActiveReferenceSet&) = delete;
  };
};

}  // namespace Kora::Part
