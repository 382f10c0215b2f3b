// Helpers the embedded-files modules share: whole files and whole stores read and written, and
// the note of an in-part store failure.
#pragma once

#include <embed_utils.h>

#include <string>
#include <vector>

namespace Kora::Embed::Utils {

// GenerateKey as a text.
UString StoreKey(UsageArea area, const char* file_name);
// 0 and every byte of the file, or CFI_ERR_NOT_FOUND (cannot be opened) / CFI_ERR_IO.
int ReadWholeFile(const std::string& path, std::vector<unsigned char>* bytes);
// The whole store opened "WT": 0 or the in-part store's code (a failed read is noted).
int ReadStore(tag_t part, const UString& key, std::vector<unsigned char>* data);
// The store made anew ("NT") with the bytes; the part is marked modified. 0 or the code (noted).
int WriteStore(tag_t part, const UString& key, const std::vector<unsigned char>& data);
// Notes the decoded text of an in-part store code in the system log.
void NoteStoreError(int code);
// The last name of a path ("" for none, "." or ".."), so that a name read from a part file
// cannot reach outside the directory it is joined to.
std::string LeafOnly(const std::string& name);
// The path of an export inside its directory: the key's names below the area folder, "" when one
// of them is empty, "." or "..", or holds a backslash.
std::string ExportRelativePath(const std::string& name);
// The folder the part's stores of the area export to (false for an area without folder).
bool ExportDirectory(tag_t part, UsageArea area, std::string* directory);
// Whether the path is a file exported from a store of another part than this one.
bool IsExportOfAnotherPart(tag_t part, const UString& path);

}  // namespace Kora::Embed::Utils
