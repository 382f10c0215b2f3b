// The host's part-name generator: the base file names that files made for parts (visualization
// data, exports) take from the parts' file specifications.
#pragma once

#include <kora/ustring.h>

#include <map>
#include <string>
#include <vector>

namespace Kora::Part {

class PartNameGenerator {
 public:
  // For each specification its base file name: the leaf without its extension for a native
  // file, "<part number>_<revision>" for an encoded managed name. A specification without a
  // leaf (empty, or ending in a separator) gets no entry.
  static std::map<std::string, UString> GenerateBaseFileNames(const std::vector<UString>& specs);
};

}  // namespace Kora::Part
