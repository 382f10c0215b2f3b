// The result codes of the automation implementation functions (their texts are the host's, given
// by ERROR_decode), and the checks of outputs that every function makes in the same order.
#pragma once

#include <kora/error.h>

namespace Kora::Automation {

constexpr int JA_ERR_NOT_WORK_PART = 3520000;         // the part given is not the work part
constexpr int JA_ERR_MISSING_OBJECT = 3520001;        // a required object is missing, or a value not accepted
constexpr int JA_ERR_NULL_COUNT_OUTPUT = 3520002;     // the output count pointer is null
constexpr int JA_ERR_NULL_ARRAY_OUTPUT = 3520003;     // the output array pointer is null
constexpr int JA_ERR_NOT_DISPLAYED_PART = 3520010;    // not the active displayed (or root) part
constexpr int JA_ERR_NULL_POINTER = 3520011;          // a required pointer argument is null (raised)
constexpr int JA_ERR_STALE_REFERENCE = 3520012;       // a reference handle names no valid object any more
constexpr int JA_ERR_NOT_FOUND = 3520016;             // the object asked for is not found
constexpr int JA_ERR_COLLECTION_CHANGED = 3520019;    // the collection changed while enumerated
constexpr int JA_ERR_WRONG_KIND = 3520022;            // not the kind of object the member works on (raised)
constexpr int JA_ERR_INDEX_OUT_OF_RANGE = 3520023;    // an index outside its range
constexpr int JA_ERR_UNKNOWN_ENUM_VALUE = 3520027;    // a host value the automation enumeration lacks (raised)
constexpr int JA_ERR_NOT_WORKSET = 3520105;           // the part is not a workset
constexpr int JA_ERR_PART_NOT_DISPLAYED = 3520176;    // the part is not displayed
constexpr int JA_ERR_BAD_JOURNAL_LANGUAGE = 3615005;  // a journal language outside its enumeration (raised)

// The array outputs of a member, checked after its object: 3520002 when the count pointer is null,
// 3520003 when the array pointer is; else both are set empty (0, null) and 0 is answered.
template <class T>
int CheckArrayOutputs(int* count, T** array) {
  if (count == nullptr) return JA_ERR_NULL_COUNT_OUTPUT;
  if (array == nullptr) return JA_ERR_NULL_ARRAY_OUTPUT;
  *count = 0;
  *array = nullptr;
  return 0;
}

}  // namespace Kora::Automation
