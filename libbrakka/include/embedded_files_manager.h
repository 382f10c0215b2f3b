// The embedded-files manager: during one update or part load it remembers the temporary files that
// internal reference names were exported to, hands the same file out again and deletes them all at
// the end. Managers form a chain through the global (current) one. And the small value object the
// embedded-files dialog is made with.
#pragma once

#include <brakka_export.h>
#include <kora/tag.h>
#include <kora/ustring.h>

#include <cstdint>
#include <map>
#include <set>

namespace Kora::Brakka {

class BRAKKA_EXPORT EmbeddedFilesManager {
 public:
  // The new manager becomes the global one; `owned` managers are freed by the library.
  explicit EmbeddedFilesManager(bool owned);
  EmbeddedFilesManager(const EmbeddedFilesManager& other);
  EmbeddedFilesManager& operator=(const EmbeddedFilesManager& other);
  // Deletes the files this manager recorded; the global manager becomes the previous one.
  virtual ~EmbeddedFilesManager();

  void ClearTrackedFiles();
  // The file of the name in this manager, else in the managers before it; "" when none has one.
  UString FindExportedFileInMap(const UString& name) const;
  // Records the file in the first manager of the chain, so it lives until that one ends.
  void StoreExportedFileInMap(const UString& name, const UString& path);
  // Forgets the first entry whose name or file is the text (the file stays).
  void DeleteMapEntry(const UString& text);

  bool IsOwned() const { return owned_; }
  EmbeddedFilesManager* Previous() const { return previous_; }
  const std::map<UString, UString>& ExportedFiles() const { return exported_; }

 private:
  void Initialize();

  bool owned_ = false;
  EmbeddedFilesManager* previous_ = nullptr;
  std::map<UString, UString> exported_;
};

BRAKKA_EXPORT EmbeddedFilesManager* GetGlobalEmbeddedFilesManager();
BRAKKA_EXPORT bool IsAllocatedGlobalEmbeddedFilesManager();
// Clears the global manager and deletes it when it is owned.
BRAKKA_EXPORT void FreeGlobalEmbeddedFilesManager();
// The file of an embedded file named by a reference name: true exactly when the caller got a new
// temporary file that no manager tracks and must delete it itself.
BRAKKA_EXPORT bool ConvertInternalFileToQV(tag_t part, const UString& name, UString& path);
// Replaces a well-formed reference name by the path of its exported file; false otherwise.
BRAKKA_EXPORT bool ExportEmbeddedFile(tag_t part, UString& name);
BRAKKA_EXPORT bool IsProperInternalReferenceNameFormat(const UString& name);
// The module initialisation (once): an owned manager for every update, freed at its end.
BRAKKA_EXPORT void InitEmbeddedFilesManagerCallbacks();

class BRAKKA_EXPORT EmbeddedFilesClient {
 public:
  EmbeddedFilesClient(const UString& title, const std::set<int32_t>& limit_areas,
                      const std::set<int32_t>& limit_filters);
  EmbeddedFilesClient(const EmbeddedFilesClient&) = default;
  EmbeddedFilesClient& operator=(const EmbeddedFilesClient&) = default;
  virtual ~EmbeddedFilesClient() = default;

  // The title, or the localised default for an empty one.
  UString GetDialogTitle() const;
  const std::set<int32_t>* GetLimitAreas() const { return &limit_areas_; }
  const std::set<int32_t>* GetLimitFilters() const { return &limit_filters_; }
  UString GetSelectedFile() const { return selected_file_; }
  void SetSelectedFile(const UString& file) { selected_file_ = file; }

 private:
  UString title_;
  std::set<int32_t> limit_areas_;
  std::set<int32_t> limit_filters_;
  UString selected_file_;
};

}  // namespace Kora::Brakka
