// The embedded-files manager chain, the conversion of reference names to temporary files through
// it, its update callbacks, and the embedded-files dialog client.
#include <embed_utils.h>
#include <embedded_files_manager.h>
#include <kora/feature_update.h>
#include <kora/l10n.h>

#include "embedded/embed_internal.h"
#include "embedded/embedded_files_internal.h"

namespace Kora::Brakka {

namespace {

// Keeps a stack of managers that remember which temporary file a reference name was exported to,
// and deletes those files when the manager holding them is destroyed. Global() is the newest
// manager and previous_ links to the older ones: lookups walk back along that chain, while new
// entries go into the oldest. ConvertInternalFileToQV asks the chain first and exports only what
// it does not find there. The update callbacks push an owned manager when an update starts and
// free it when the update ends.
EmbeddedFilesManager*& Global() {
  static EmbeddedFilesManager* global = nullptr;
  return global;
}

// The pointer is not kept here: the constructor puts the manager into Global(), where
// FreeAtUpdateEnd finds it, and owned = true lets it be deleted there.
void CreateUpdateEmbeddedFilesManager(void*) { new EmbeddedFilesManager(true); }

void FreeAtUpdateEnd(void*) { FreeGlobalEmbeddedFilesManager(); }

}  // namespace

EmbeddedFilesManager::EmbeddedFilesManager(bool owned) : owned_(owned) { Initialize(); }

EmbeddedFilesManager::EmbeddedFilesManager(const EmbeddedFilesManager& other)
    : owned_(other.owned_), previous_(other.previous_), exported_(other.exported_) {}

EmbeddedFilesManager& EmbeddedFilesManager::operator=(const EmbeddedFilesManager& other) {
  owned_ = other.owned_;
  previous_ = other.previous_;
  exported_ = other.exported_;
  return *this;
}

EmbeddedFilesManager::~EmbeddedFilesManager() {
  for (const auto& [name, path] : exported_) Embed::Utils::DeleteTemporaryFile(path);
  exported_.clear();
  Global() = previous_;
}

void EmbeddedFilesManager::Initialize() {
  previous_ = Global();
  exported_.clear();
  Global() = this;
}

// Forgets the files without deleting them, so the destructor leaves them on disk.
void EmbeddedFilesManager::ClearTrackedFiles() { exported_.clear(); }

UString EmbeddedFilesManager::FindExportedFileInMap(const UString& name) const {
  const auto it = exported_.find(name);
  // An entry with an empty path counts as not found, and the search goes on in the older manager.
  if (it != exported_.end() && !it->second.empty()) return it->second;
  return previous_ != nullptr ? previous_->FindExportedFileInMap(name) : UString();
}

void EmbeddedFilesManager::StoreExportedFileInMap(const UString& name, const UString& path) {
  // The entry goes to the oldest manager, so a file exported while a nested manager is on top
  // outlives that manager.
  EmbeddedFilesManager* first = this;
  while (first->previous_ != nullptr) first = first->previous_;
  first->exported_[name] = path;
}

// The text may be a name or a path. Just the first match in this manager is dropped; older
// managers are not searched and the file itself stays.
void EmbeddedFilesManager::DeleteMapEntry(const UString& text) {
  for (auto it = exported_.begin(); it != exported_.end(); ++it) {
    if (it->first == text || it->second == text) {
      exported_.erase(it);
      return;
    }
  }
}

EmbeddedFilesManager* GetGlobalEmbeddedFilesManager() { return Global(); }

bool IsAllocatedGlobalEmbeddedFilesManager() { return Global() != nullptr && Global()->IsOwned(); }

void FreeGlobalEmbeddedFilesManager() {
  EmbeddedFilesManager* manager = Global();
  if (manager == nullptr) return;
  // When the manager is owned, its destructor replaces this null with previous_; otherwise the
  // null stays.
  Global() = nullptr;
  if (manager->IsOwned()) delete manager;
}

// True means that a new file was exported and no manager tracks it, so deleting it is left to the
// caller. False can still come with a usable path, so callers must look at the path.
bool ConvertInternalFileToQV(tag_t part, const UString& name, UString& path) {
  path = UString();
  if (!IsProperInternalReferenceNameFormat(name)) return false;
  EmbeddedFilesManager* manager = Global();
  // A reference name does not say whose store it names: the file remembered for it may be another
  // part's store of the same name, which this part must never read. Such a part's own file is
  // remembered under the name and the part, so the manager still tracks and deletes it.
  const UString known = manager != nullptr ? manager->FindExportedFileInMap(name) : UString();
  const bool another_part = !known.empty() && part != NULL_TAG && Embed::Utils::IsExportOfAnotherPart(part, known);
  if (!known.empty() && !another_part) {
    path = known;
    return false;
  }
  // For name "A" and part 7 the key becomes "A", a line break and "7", which keeps it apart from
  // the plain "A" of the other part.
  const UString key = another_part ? UString::Format("%s\n%u", name.c_str(), part) : name;
  if (another_part) {
    if (const UString own = manager->FindExportedFileInMap(key); !own.empty()) {
      path = own;
      return false;
    }
  }
  UString exported;
  Embed::Utils::ExportInternalReferenceName(part, name, exported);
  if (exported.empty()) return false;
  path = exported;
  if (manager == nullptr) return true;
  manager->StoreExportedFileInMap(key, exported);
  return false;
}

bool ExportEmbeddedFile(tag_t part, UString& name) {
  if (part == NULL_TAG || !IsProperInternalReferenceNameFormat(name)) return false;
  UString path;
  ConvertInternalFileToQV(part, name, path);
  // The path decides, not the returned bool, which is also false for a tracked file.
  if (path.empty()) return false;
  name = path;
  return true;
}

bool IsProperInternalReferenceNameFormat(const UString& name) { return Embed::Utils::IsProperEmbeddedNameFormat(name); }

void InitEmbeddedFilesManagerCallbacks() {
  static bool done = false;
  if (done) return;
  done = true;
  UPDATE_add_start_initially_cb(CreateUpdateEmbeddedFilesManager, nullptr);
  UPDATE_add_end_finally_cb(FreeAtUpdateEnd, nullptr);
}

void EMBEDDED_FILES__reset_manager() {
  while (Global() != nullptr) FreeGlobalEmbeddedFilesManager();
}

EmbeddedFilesClient::EmbeddedFilesClient(const UString& title, const std::set<int32_t>& limit_areas,
                                         const std::set<int32_t>& limit_filters)
    : title_(title), limit_areas_(limit_areas), limit_filters_(limit_filters) {}

UString EmbeddedFilesClient::GetDialogTitle() const {
  if (!title_.empty()) return title_;
  return System::L10N::Localize("Brakka_EmbeddedFilesClient", "DialogTitle", "Embedded Files",
                                "Modeling:Insert->Embed Manager");
}

}  // namespace Kora::Brakka
