// Names of the parts inter-part expressions read from: the file name under which a referencing
// part would load the part of a name, and the name data management gives a part that is not loaded.
#pragma once

#include <kora/tag.h>
#include <kora/ustring.h>

namespace Kora::ExpKf {

// The file name under which `part` would load the part of the name: in native mode the name (with
// ".prt" added when it has no extension) in the directory of the part's own file; in managed mode
// the full spec of the file data management holds under that leaf. "" for an empty name. Raises
// PART_ERR_NOT_A_PART for a tag that is no live part and, in managed mode, QKMGR_ERR_FILE_NOT_FOUND
// when data management holds no file of the name.
UString AskNameForLoading(tag_t part, const UString& part_name);
// In managed mode, the managed name of the part by its number ("@DB/<name>", which names the one
// loaded revision when it is loaded); "" in native mode and for an empty name. Raises
// PART_ERR_NOT_A_PART for a tag that is no live part.
UString AskNameOfUnloadedPart(tag_t part, const UString& part_name);

}  // namespace Kora::ExpKf
