// Worksheets of worksheet features kept in data management: the worksheet a feature names, its
// object, the part's relation to that object, and fetching a data set's file.
#include <embed_utils.h>
#include <kora/cfi.h>
#include <kora/cfi_files.h>
#include <kora/dm_services.h>
#include <kora/error.h>
#include <kora/feature_outputs.h>
#include <kora/mach.h>
#include <kora/part.h>
#include <kora/worksheet_features.h>

#include <string>

#include "embedded/embed_internal.h"

namespace Kora::Embed::Utils {

namespace {

using DataManagement::IPlmObject;
using DataManagement::Services::ServiceFactory;
using ModlFeature::BodyByEquation;
using ModlFeature::MapleParms;

constexpr int kWorksheetRelation = 64;

void ReportFalse(const char* condition) {
  ERROR_report_assertion("Embed_Utils", __LINE__, "Always condition false: %s", condition);
}

tag_t PartOf(tag_t feature) {
  Kora::OM::Object* object = TAG_ask_pointer_of_tag(feature);
  Kora::PART_part* part = object != nullptr ? PART_ask_part_of_object_p(object) : nullptr;
  return part != nullptr ? part->askTag() : NULL_TAG;
}

template <typename Parms>
bool AskWorksheet(const Parms* feature, UString& name) {
  name = UString();
  if (!RTENV_ask_qkmanager_active() || feature == nullptr || feature->WorksheetLocation() != 1) return false;
  name = Parms::GetFileBrowser(feature);
  return true;
}

}  // namespace

bool AskAssocatedQJWorksheet(const BodyByEquation* feature, UString& name) { return AskWorksheet(feature, name); }

bool AskAssocatedQJWorksheet(const MapleParms* feature, UString& name) { return AskWorksheet(feature, name); }

bool AskAssocatedQJWorksheet(tag_t feature, UString& name) {
  name = UString();
  if (!RTENV_ask_qkmanager_active()) return false;
  OM::Object* parms = FREC_ask_parms_of_frec(feature);
  if (MapleParms::IsMapleFeature(feature)) {
    const bool of_class = parms != nullptr && parms->IsOfClass(ModlFeature::MapleParmsClassId);
    return AskAssocatedQJWorksheet(of_class ? static_cast<const MapleParms*>(parms) : nullptr, name);
  }
  if (BodyByEquation::IsBodyByEquationFeature(feature)) {
    const bool of_class = parms != nullptr && parms->IsOfClass(ModlFeature::BodyByEquationClassId);
    return AskAssocatedQJWorksheet(of_class ? static_cast<const BodyByEquation*>(parms) : nullptr, name);
  }
  return false;
}

Memory::SharedPtr<IPlmObject> AskQJWorksheetPlmObject(const UString& name) {
  if (!RTENV_ask_qkmanager_active() || name.empty()) return nullptr;
  // "/first" or "/first/second": split at "/", the leading part empty.
  std::vector<std::string> parts;
  size_t start = 0;
  const std::string& text = name.str();
  for (size_t at = text.find('/'); at != std::string::npos; at = text.find('/', start)) {
    parts.push_back(text.substr(start, at - start));
    start = at + 1;
  }
  parts.push_back(text.substr(start));
  if ((parts.size() != 2 && parts.size() != 3) || !parts[0].empty() || parts[1].empty()) return nullptr;
  auto* service = ServiceFactory::GetCAEStorageManagementService();
  if (service == nullptr) {
    ReportFalse("StorageMgmtService != nullptr");
    return nullptr;
  }
  return service->GetObject(UString(parts[1]), UString(parts.size() == 3 ? parts[2] : std::string()));
}

void CreateRelationWithQJWorksheet(tag_t feature, const UString& name) {
  if (!RTENV_ask_qkmanager_active() || feature == NULL_TAG || name.empty()) return;
  const tag_t part = PartOf(feature);
  const Memory::SharedPtr<IPlmObject> object = AskQJWorksheetPlmObject(name);
  if (part == NULL_TAG || object == nullptr) return;
  if (DataManagement::PART_ask_relation(part, kWorksheetRelation, object, true, true) != nullptr) return;
  if (DataManagement::PART_create_relation(part, kWorksheetRelation, object, true, true) == nullptr) {
    ReportFalse("nullptr != relation");
  }
}

void RemoveRelationWithQJWorksheet(tag_t feature, const UString& name) {
  if (!RTENV_ask_qkmanager_active() || feature == NULL_TAG || name.empty()) return;
  const tag_t part = PartOf(feature);
  const Memory::SharedPtr<IPlmObject> object = AskQJWorksheetPlmObject(name);
  if (part == NULL_TAG || object == nullptr) return;
  const auto relation = DataManagement::PART_ask_relation(part, kWorksheetRelation, object, true, true);
  if (relation == nullptr) return;
  CM_feature_record_iterator walk(part);
  for (tag_t other = walk.next(); other != NULL_TAG; other = walk.next()) {
    UString other_name;
    if (other != feature && AskAssocatedQJWorksheet(other, other_name) &&
        AskQJWorksheetPlmObject(other_name).get() == object.get()) {
      return;
    }
  }
  DataManagement::PART_remove_relation(part, relation);
}

void SharedExportDataSet(const char* key, const UString& value, const UString& named_reference, int /*unused*/,
                         UString& path) {
  path = UString();
  if (key == nullptr || key[0] == '\0' || !RTENV_ask_qkmanager_active()) return;
  auto* storage = ServiceFactory::GetCAEStorageManagementService();
  std::map<UString, UString> answer;
  if (storage == nullptr || !storage->Resolve({{UString(key), value}}, answer) || answer.empty()) return;
  const UString reference = answer.begin()->first;
  auto* files = ServiceFactory::GetFileService();
  if (reference.empty() || files == nullptr) return;
  const UString directory(CFI_ask_temporary_directory());
  const auto downloaded = files->Download({{reference, named_reference}}, directory);
  if (downloaded.size() != 1) return;
  const auto& records = downloaded.begin()->second;
  for (auto it = records.rbegin(); it != records.rend(); ++it) {
    if (it->status != 0 || it->path.empty()) continue;
    path = it->path;
    // The data-management name is the file's last name only, inside the temporary directory.
    const std::string leaf = LeafOnly(it->name.str());
    std::string target;
    if (!leaf.empty() &&
        CFI_merge_filespec(directory.c_str(), leaf.c_str(), CFI_FILE_TYPE_NONE, &target) == 0) {
      // Already under its name: deleting the target would delete the only copy.
      if (target == it->path.str()) return;
      CFI_delete_file(target.c_str(), 0);
      if (CFI_rename_file(it->path.c_str(), target.c_str(), 0) == 0) path = UString(target);
    }
    return;
  }
}

void ExportDataSet(const char* key, const UString& value, const UString& named_reference, int unused, UString& path) {
  path = UString();
  SharedExportDataSet(key, value, named_reference, unused, path);
}

}  // namespace Kora::Embed::Utils
