// Files embedded in parts (Kora::Embed::Utils): usage areas, store keys and internal reference
// names; the stores of a part's in-part file store with their extension header; editing them with
// the worksheet features and expressions that name them; and worksheets kept in data management.
#pragma once

#include <brakka_export.h>
#include <kora/sm.h>
#include <kora/tag.h>
#include <kora/ustring.h>

#include <cstdint>
#include <set>
#include <vector>

// Usage areas of embedded files; -1 is taken by callers to mean any area.
enum JA_EMBED_MANAGER_BUILDER_UsageAreaTypes : int32_t {
  JA_EMBED_MANAGER_BUILDER_UsageAreaTypesMathWorksheet = 0,
  JA_EMBED_MANAGER_BUILDER_UsageAreaTypesProductTemplateStudio = 1,
  JA_EMBED_MANAGER_BUILDER_UsageAreaTypesDesignLogic = 2,
  JA_EMBED_MANAGER_BUILDER_UsageAreaTypesGeneral = 3,
};

// Host error codes of embedded files.
constexpr int EMBED_ERR_NO_FREE_NAME = 1020004;  // no free store name (also: the new name is taken)
constexpr int EMBED_ERR_BAD_FOLDER = 1020005;  // a folder text that is no usage area; a name that is only an extension
constexpr int EMBED_ERR_NO_AREA_FOLDER = 1020006;  // a store key without usage-area folder
constexpr int EMBED_ERR_EMPTY_FILE = 1020038;      // an empty file, or a path that gives no name
constexpr int EMBED_ERR_NOT_IN_LIST = 1020123;     // an area or index not in the dialog's list

// The length of the extension header in front of a store's file bytes.
constexpr int EMBED_STORE_HEADER_LENGTH = 1024;
// The host file type of a worksheet, and its extension.
constexpr int EMBED_WORKSHEET_FILE_TYPE = 256;

namespace Kora::DataManagement {
class IPlmObject;
}
namespace Kora::ModlFeature {
class MapleParms;
class BodyByEquation;
}  // namespace Kora::ModlFeature

namespace Kora::Embed::Utils {

using UsageArea = int32_t;

// ---- Names and usage areas ----------------------------------------------------------------------
// "/mathworksheet", "/ProductTemplateStudio", "/DesignLogic", "/General"; "" for any other area.
BRAKKA_EXPORT UString GetUsageAreaFolder(UsageArea area);
// The area of a folder text (exact); raises EMBED_ERR_BAD_FOLDER for any other text.
BRAKKA_EXPORT UsageArea GetUsageAreaOfFolder(const UString& folder);
BRAKKA_EXPORT bool IsDesignLogicArea(UsageArea area);
// The key of a file in an area: folder "/" name; the name alone without folder, the folder alone
// without name. A new SM text (SM_sprintf_persistent) the caller frees with SM_free.
BRAKKA_EXPORT char* GenerateKey(UsageArea area, const char* file_name);
// The area whose folder and "/" begin the key (areas 0 to 3 in turn) and the rest of the key.
BRAKKA_EXPORT void StripUsageAreaFolder(const UString& key, UString* name, bool* found, UsageArea* area);
// "@EMBEDREF@<folder name>@<file name>" of a store key; raises EMBED_ERR_NO_AREA_FOLDER for a key
// without area folder. The InArea form takes such a key whole as a file name of the area.
BRAKKA_EXPORT void GenerateInternalReferenceName(const UString& key, UString& name);
BRAKKA_EXPORT void GenerateInternalReferenceNameInArea(const UString& key, UsageArea area, UString& name);
// The store key of a well-formed reference name ("" otherwise).
BRAKKA_EXPORT UString ConvertInternalReferenceNameToStore(const UString& name);
// The area of a well-formed reference name (0 otherwise); raises EMBED_ERR_BAD_FOLDER for a
// folder name that is no area.
BRAKKA_EXPORT UsageArea GetInternalReferenceNameUsageArea(const UString& name);
// The parts of a reference name after its leading "@" (quotes and blanks around it removed).
BRAKKA_EXPORT void SplitInternalReferenceName(const UString& name, std::vector<UString>& parts);
BRAKKA_EXPORT bool IsProperEmbeddedNameFormat(const UString& name);
// Removes every "#" and "'".
BRAKKA_EXPORT void RemoveNlmPrefixes(UString& text);

// ---- Dialog support -------------------------------------------------------------------------------
// The keys without their area folder, in the set's order (none for an area without folder).
BRAKKA_EXPORT void GetDisplayNames(UsageArea area, const std::set<UString>& keys, std::vector<UString>& names);
// The file-browser filter of an area and its localised title.
BRAKKA_EXPORT int GetBrowserFilter(UsageArea area, int requested_type, UString& title);
BRAKKA_EXPORT int MapUsageAreaToIndex(const std::vector<UsageArea>& areas, UsageArea area);
BRAKKA_EXPORT UsageArea MapIndexToUsageArea(const std::vector<UsageArea>& areas, int index);

// ---- Stores -------------------------------------------------------------------------------------
// The part's file specification, by which the in-part file store names it.
BRAKKA_EXPORT UString GetPartFileSpec(tag_t part);
// Embeds the file under GenerateKey(area, name): 0 or a host error code (CFI_ERR_NOT_FOUND for a
// file that cannot be read, EMBED_ERR_EMPTY_FILE for an empty one; nothing is stored then).
BRAKKA_EXPORT int StoreFile(tag_t part, UsageArea area, const char* file_name, const char* path);
BRAKKA_EXPORT void FindAllPartStores(tag_t part, UsageArea area, std::vector<UString>& names);
BRAKKA_EXPORT bool DoesStoreKeyExist(tag_t part, UsageArea area, const UString& key);
BRAKKA_EXPORT bool DoesFileStoreExist(tag_t part, UsageArea area, const char* file_name);
// The host file type and extension (with ".") of what the store holds: 0 or a host error code.
BRAKKA_EXPORT int GetStoreType(tag_t part, const UString& key, UsageArea area, int* type, UString& extension);
// Copies the store's file into the area's folder of the temporary directory (its folder name without
// "/", made when missing), so that stores of one name in two areas never share a file; the path,
// or "" when nothing was written
// (no such store, an area without display name, a name that gives no file name of its own, no
// file bytes, a failed write).
BRAKKA_EXPORT void ExportStore(tag_t part, const UString& key, UsageArea area, UString& path);
// A name for a new store of the file that no store of the area has: 0 or a host error code.
BRAKKA_EXPORT int CreateUniqueFilename(tag_t part, UsageArea area, const UString& file_path, UString& name);
BRAKKA_EXPORT void DeleteTemporaryFile(const UString& path);

// ---- Editing ------------------------------------------------------------------------------------
// The worksheet features of the part (the work part for NULL_TAG), without `leave_out`.
BRAKKA_EXPORT void CollectWorksheetFeatures(tag_t part, tag_t leave_out, std::vector<tag_t>& features);
BRAKKA_EXPORT bool IsStoreUsedByFeatures(const UString& key, UsageArea area, const std::vector<tag_t>& features);
// Mode 0 keeps a store another feature uses; mode 1 drops it from those features first; any
// other mode deletes it without looking at features.
BRAKKA_EXPORT void DeleteFile(int mode, tag_t part, tag_t feature, UsageArea area, const char* file_name);
// Renames a store with its features and expressions: 0 or a host error code
// (EMBED_ERR_NO_FREE_NAME when another store has the new key, EMBED_ERR_BAD_FOLDER for a new key
// in another area's folder); raises EMBED_ERR_NO_AREA_FOLDER for a key without usage-area folder.
BRAKKA_EXPORT int RenameFile(int unused, tag_t part, UsageArea area, const UString& old_key, const UString& new_key);
// Replaces a store's content by a file (under the file's leaf name): 0 or a host error code. A
// file that cannot be stored leaves the old store as it was; raises EMBED_ERR_NO_AREA_FOLDER for an
// area without folder.
BRAKKA_EXPORT int ReplaceFile(int mode, tag_t part, UsageArea area, const UString& old_key, const UString& path);
BRAKKA_EXPORT bool SearchForInternalFile(tag_t part, const UString& name, int type, UString& file_name,
                                         UString& reference_name);
BRAKKA_EXPORT void LogMatchingFeaturesForUpdate(tag_t part, const UString& key);
BRAKKA_EXPORT void ExportInternalReferenceName(tag_t part, const UString& name, UString& path);

// ---- Worksheets kept in data management ---------------------------------------------------------
// Each answers false, null or "" while the data-management integration is inactive.
// The worksheet a feature keeps in data management (its file-browser text): true when the
// feature's worksheet lives there (location 1).
BRAKKA_EXPORT bool AskAssocatedQJWorksheet(const ModlFeature::BodyByEquation* feature, UString& name);
BRAKKA_EXPORT bool AskAssocatedQJWorksheet(const ModlFeature::MapleParms* feature, UString& name);
// The same for a feature record of either kind.
BRAKKA_EXPORT bool AskAssocatedQJWorksheet(tag_t feature, UString& name);
// The object of a worksheet name "/first[/second]"; null for any other name.
BRAKKA_EXPORT Memory::SharedPtr<DataManagement::IPlmObject> AskQJWorksheetPlmObject(const UString& name);
// Keeps (or drops, unless another feature of the part uses the same object) the part's relation
// of kind 64 to the worksheet's object.
BRAKKA_EXPORT void CreateRelationWithQJWorksheet(tag_t feature, const UString& name);
BRAKKA_EXPORT void RemoveRelationWithQJWorksheet(tag_t feature, const UString& name);
// Fetches the file of a data set into the temporary directory: its path, or "".
BRAKKA_EXPORT void SharedExportDataSet(const char* key, const UString& value, const UString& named_reference,
                                       int unused, UString& path);
BRAKKA_EXPORT void ExportDataSet(const char* key, const UString& value, const UString& named_reference, int unused,
                                 UString& path);

}  // namespace Kora::Embed::Utils
