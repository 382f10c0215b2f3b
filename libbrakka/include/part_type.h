// What kind of part a part is (machining, multi-body, ship design), the traverser of the parts to
// be saved with a part, the face-division feature toggle and the prototype-in-work-part routine.
#pragma once

#include <kora/part.h>

#include <cstdint>
#include <functional>
#include <unordered_set>

#include "brakka_export.h"

namespace Kora::Part {

BRAKKA_EXPORT bool IsCamPart(const Kora::PART_part* part);
BRAKKA_EXPORT bool IsMtbPart(const Kora::PART_part* part);
BRAKKA_EXPORT bool IsShipPart(const Kora::PART_part* part);

namespace Save {

// Visits every part that must be saved with the root part, each once, reporting every part after
// the parts it depends on (the root last).
class BRAKKA_EXPORT Traverser {
 public:
  Traverser(uint32_t root, std::function<void(uint32_t)> callback);
  Traverser(const Traverser&) = default;
  Traverser& operator=(const Traverser&) = default;
  ~Traverser() = default;

  void TraversePart();

 private:
  void Visit(uint32_t part);

  uint32_t m_Root;
  std::function<void(uint32_t)> m_Callback;
  std::unordered_set<uint32_t> m_Visited;
};

}  // namespace Save
}  // namespace Kora::Part

namespace Kora::Toggles {

class BRAKKA_EXPORT DivideFace_AvoidLaminarEdgeMerge {
 public:
  static bool IsEnabled();
};

}  // namespace Kora::Toggles

// The prototype of an occurrence (else the object itself) when it lies in the work part; else 0.
BRAKKA_EXTERN_C void qk_misc_ftn_proto_in_work_part(const uint32_t* object, uint32_t* result);
