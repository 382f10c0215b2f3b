// The host's body-combining library as other libraries reach it: the solid bodies that groups
// gather (at every level of nesting) and the body references of groups and bodies. Registered
// with the library callback registrant under the interface's type name.
#pragma once

#include <kora/tag.h>

#include <vector>

namespace Kora::ModlUtils {

class ICombineBodiesCMODUtils {
 public:
  // Appends the solid bodies (entity type 70, subtype 0) the groups hold at every level, each once,
  // in the order met; `include_nested` 0 takes the groups' own members only.
  virtual void AskBodiesOfGroups(const std::vector<tag_t>& groups, int include_nested, std::vector<tag_t>& bodies) = 0;
  // Appends the body references (BREF_ask_bref_of_eidbody) of the groups' bodies and then of the
  // bodies, each once, leaving out bodies without one.
  virtual void AskBodyReferences(const std::vector<tag_t>& groups, const std::vector<tag_t>& bodies,
                                 std::vector<tag_t>& brefs) = 0;

 protected:
  ~ICombineBodiesCMODUtils() = default;
};

}  // namespace Kora::ModlUtils
