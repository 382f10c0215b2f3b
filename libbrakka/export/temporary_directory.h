// The temporary directory an export works in: a new directory of a unique name inside the
// output directory.
#pragma once

#include <functional>
#include <string>

namespace Kora::Part {

// Makes a directory of a name from `unique_name` (the host's unique file names by default)
// inside `inside` and answers its full name. The export deletes this directory with all it
// holds, so a name that is already taken, by a directory or a file, is passed over for the next
// one; a source that gives no free name raises its code, or a host I/O error.
std::string CreateTemporaryDirectory(const std::string& inside,
                                     const std::function<int(std::string*)>& unique_name = nullptr);

}  // namespace Kora::Part
