// The in-part file store for tests: the bytes of a folder as a text.
#pragma once

#include <string>

namespace qaf_test {

// The folder's bytes, opened in the mode given; "<none>" when it does not open.
std::string FolderBytes(const std::string& spec, const std::string& name, const char* mode);

}  // namespace qaf_test
