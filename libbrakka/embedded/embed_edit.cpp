// Editing embedded files: deleting, renaming and replacing stores while the worksheet features
// and the expressions that name them follow, finding and exporting stores by name.
#include <embed_utils.h>
#include <kora/cfi.h>
#include <kora/cfi_files.h>
#include <kora/context.h>
#include <kora/error.h>
#include <kora/exp.h>
#include <kora/feature_outputs.h>
#include <kora/part_release.h>
#include <kora/qaf.h>
#include <kora/sm.h>
#include <kora/worksheet_features.h>

#include <cctype>
#include <string>

#include "embedded/embed_internal.h"

namespace Kora::Embed::Utils {

namespace {

using ModlFeature::BodyByEquation;
using ModlFeature::MapleParms;

UString WorksheetOf(tag_t feature) {
  return MapleParms::IsMapleFeature(feature) ? MapleParms::GetEmbeddedWorksheetName(feature)
                                             : BodyByEquation::GetEmbeddedWorksheetName(feature);
}

void PointFeature(tag_t feature, const UString& old_key, const UString& new_key) {
  if (MapleParms::IsMapleFeature(feature)) {
    MapleParms::ReplaceEmbeddedWorksheet(feature, old_key, new_key);
  } else {
    BodyByEquation::ReplaceEmbeddedWorksheet(feature, old_key, new_key);
  }
}

void DropWorksheet(tag_t feature) {
  if (MapleParms::IsMapleFeature(feature)) {
    MapleParms::DeleteEmbeddedWorksheet(feature);
  } else {
    BodyByEquation::DeleteEmbeddedWorksheet(feature);
  }
}

void PointFeatures(tag_t part, const UString& old_key, const UString& new_key) {
  std::vector<tag_t> features;
  CollectWorksheetFeatures(part, NULL_TAG, features);
  for (tag_t feature : features) PointFeature(feature, old_key, new_key);
}

int DeleteStore(tag_t part, const UString& key) {
  const UString spec = GetPartFileSpec(part);
  const int rc = QAF_delete_folder(spec.c_str(), key.c_str());
  if (rc != 0) {
    NoteStoreError(rc);
  } else {
    PART_set_modified(part);
  }
  return rc;
}

// Whether expressions can name a store of this leaf and an export can give its file: reference
// names split at "@", read a '"' as a quote and trim white space, and the leaf must be one name an
// export accepts.
bool IsReferableLeaf(const std::string& leaf) {
  return leaf.find_first_of("/@\"") == std::string::npos && !ExportRelativePath(leaf).empty() &&
         !std::isspace(static_cast<unsigned char>(leaf.front())) &&
         !std::isspace(static_cast<unsigned char>(leaf.back()));
}

// The usage area whose folder a key lies in, -1 for none.
UsageArea AreaOfKey(const UString& key) {
  UString name;
  bool found = false;
  UsageArea area = -1;
  StripUsageAreaFolder(key, &name, &found, &area);
  return found ? area : -1;
}

// The reference name of a key, "" when it has no usage-area folder.
UString ReferenceOf(const UString& key) {
  UString name;
  GenerateInternalReferenceName(key, name);
  return name;
}

}  // namespace

void CollectWorksheetFeatures(tag_t part, tag_t leave_out, std::vector<tag_t>& features) {
  features.clear();
  if (part == NULL_TAG) part = CONTEXT_ask_work_part();
  if (part == NULL_TAG) return;
  CM_feature_record_iterator walk(part);
  for (tag_t feature = walk.next(); feature != NULL_TAG; feature = walk.next()) {
    if (feature == leave_out) continue;
    if (MapleParms::IsMapleFeature(feature) || BodyByEquation::IsBodyByEquationFeature(feature)) {
      features.push_back(feature);
    }
  }
}

bool IsStoreUsedByFeatures(const UString& key, UsageArea /*area*/, const std::vector<tag_t>& features) {
  // A feature's worksheet is a store of the worksheet folder, whatever area the caller is looking
  // at: a store of another area, or a key without folder, that has the worksheet's name is a
  // different file.
  for (tag_t feature : features) {
    const UString name = WorksheetOf(feature);
    if (!name.empty() && StoreKey(JA_EMBED_MANAGER_BUILDER_UsageAreaTypesMathWorksheet, name.c_str()).equal_i(key)) {
      return true;
    }
  }
  return false;
}

void DeleteFile(int mode, tag_t part, tag_t feature, UsageArea area, const char* file_name) {
  const UString key = StoreKey(area, file_name);
  std::vector<tag_t> others;
  if (mode == 0 && feature != NULL_TAG) {
    CollectWorksheetFeatures(part, feature, others);
    if (IsStoreUsedByFeatures(key, area, others)) return;
  } else if (mode == 1) {
    CollectWorksheetFeatures(part, feature, others);
    for (tag_t other : others) {
      if (IsStoreUsedByFeatures(key, area, {other})) DropWorksheet(other);
    }
  }
  if (DoesFileStoreExist(part, -1, key.c_str())) DeleteStore(part, key);
}

int RenameFile(int /*unused*/, tag_t part, UsageArea area, const UString& old_key, const UString& new_key) {
  if (old_key == new_key || !DoesStoreKeyExist(part, area, old_key)) return 0;
  // A key without usage-area folder has no reference name: that raises before anything changed.
  const UString old_reference = ReferenceOf(old_key);
  const UString new_reference = ReferenceOf(new_key);
  // A store stays in its folder, named by one leaf: the area's listing and its features find it only
  // there, spelt as the area spells it (features name their worksheet by its leaf in the worksheet
  // folder), so an empty or nested name would lose it.
  const UString folder = GetUsageAreaFolder(AreaOfKey(old_key));
  const std::string prefix = folder.str() + "/";
  const bool one_leaf = new_key.str().rfind(prefix, 0) == 0 && new_key.str().size() > prefix.size() &&
                        new_key.str().find('/', prefix.size()) == std::string::npos;
  if (!one_leaf || !IsReferableLeaf(new_key.str().substr(prefix.size()))) {
    ERROR_note(__FILE__, __LINE__, "Embedded file %s is not renamed: %s is no leaf of %s", old_key.c_str(),
               new_key.c_str(), folder.c_str());
    return EMBED_ERR_BAD_FOLDER;
  }
  // Keys differing only in case name the same store: it is renamed in place, never deleted after.
  const bool same_store = old_key.equal_i(new_key);
  if (!same_store && DoesStoreKeyExist(part, -1, new_key)) {
    ERROR_note(__FILE__, __LINE__, "Embedded file %s is not renamed: %s exists already", old_key.c_str(),
               new_key.c_str());
    return EMBED_ERR_NO_FREE_NAME;
  }
  std::vector<unsigned char> data;
  if (int rc = ReadStore(part, old_key, &data); rc != 0) return rc;
  // An empty store is moved too: it is the only copy of what the user embedded.
  if (int rc = WriteStore(part, new_key, data); rc != 0) return rc;
  PointFeatures(part, old_key, new_key);
  if (!old_reference.empty() && !new_reference.empty()) {
    EXP_EmbeddedFileRenamed(part, IsDesignLogicArea(area), old_reference, new_reference);
  }
  if (!same_store) DeleteFile(1, part, NULL_TAG, -1, old_key.c_str());
  return 0;
}

int ReplaceFile(int mode, tag_t part, UsageArea area, const UString& old_key_given, const UString& path_given) {
  UString old_key = old_key_given;
  UString path = path_given;
  RemoveNlmPrefixes(old_key);
  RemoveNlmPrefixes(path);
  // The store's name drops "#" and "'", but the file is read where it is: under the path as given
  // when that exists, so that a folder such as "o'neil" neither fails nor yields a namesake.
  const UString source = CFI_ask_file_exist(path_given.c_str()) == 0 ? path_given : path;
  // An area without folder would give a store no area lists and no expression can name.
  if (GetUsageAreaFolder(area).empty()) {
    ERROR_raise(__FILE__, __LINE__, EMBED_ERR_NO_AREA_FOLDER, "Usage area %d has no folder for embedded files", area);
  }
  std::string base;
  if (CFI_remove_extension(path.c_str(), &base) != 0) return EMBED_ERR_EMPTY_FILE;
  char* leaf = CFI_ask_os_leaf(base.c_str());
  if (leaf == nullptr) return EMBED_ERR_EMPTY_FILE;
  const bool referable = IsReferableLeaf(leaf);
  UString new_key = StoreKey(area, leaf);
  SM_free(leaf);
  if (new_key.empty()) return EMBED_ERR_EMPTY_FILE;
  if (!referable) return EMBED_ERR_BAD_FOLDER;
  // The new content is checked before the old store is touched, so a failed replacement keeps it.
  std::vector<unsigned char> bytes;
  if (int rc = ReadWholeFile(source.str(), &bytes); rc != 0) return rc;
  if (bytes.empty()) return EMBED_ERR_EMPTY_FILE;

  // The file goes into the area's folder: a store of another folder would move out of its own,
  // where its features and its area's listing find it.
  if (const UsageArea old_area = AreaOfKey(old_key); old_area != -1 && old_area != area) {
    ERROR_note(__FILE__, __LINE__, "Embedded file %s is not replaced: it lies outside %s", old_key.c_str(),
               GetUsageAreaFolder(area).c_str());
    return EMBED_ERR_BAD_FOLDER;
  }
  if (!(new_key == old_key)) {
    // Any store of that key, whatever its spelling, is taken: it is never written over, so the file gets a
    // free name (an old store whose key differs only in case moves to that name too).
    if (DoesStoreKeyExist(part, area, new_key) ||
        (!old_key.equal_i(new_key) && DoesStoreKeyExist(part, -1, new_key))) {
      UString unique;
      if (int rc = CreateUniqueFilename(part, area, path, unique); rc != 0) return rc;
      if (unique.empty()) return EMBED_ERR_EMPTY_FILE;
      new_key = StoreKey(area, unique.c_str());
    }
    UString new_reference;
    GenerateInternalReferenceNameInArea(new_key, area, new_reference);
    const UString old_reference = ReferenceOf(old_key);
    if (int rc = StoreFile(part, -1, new_key.c_str(), source.c_str()); rc != 0) return rc;
    PointFeatures(part, old_key, new_key);
    if (!old_reference.empty() && !new_reference.empty()) {
      EXP_EmbeddedFileRenamed(part, IsDesignLogicArea(area), old_reference, new_reference);
    }
    // The new store may differ from the old key only in case: it is the same store then.
    if (!old_key.equal_i(new_key)) DeleteFile(mode, part, NULL_TAG, -1, old_key.c_str());
    LogMatchingFeaturesForUpdate(part, new_key);
    return 0;
  }
  const UString reference = ReferenceOf(new_key);
  // The new content replaces the store in one write; should that write fail, the old content is
  // put back, so the store is never left without either.
  std::vector<unsigned char> old_data;
  const bool had_store = DoesStoreKeyExist(part, area, new_key) && ReadStore(part, new_key, &old_data) == 0;
  if (int rc = StoreFile(part, -1, new_key.c_str(), source.c_str()); rc != 0) {
    if (had_store) WriteStore(part, new_key, old_data);
    return rc;
  }
  LogMatchingFeaturesForUpdate(part, new_key);
  if (!reference.empty()) EXP_UnbindReferencingExpressions(part, IsDesignLogicArea(area), reference);
  return 0;
}

bool SearchForInternalFile(tag_t part, const UString& name, int type, UString& file_name, UString& reference_name) {
  file_name = UString();
  reference_name = UString();
  if (IsProperEmbeddedNameFormat(name)) {
    std::vector<UString> parts;
    SplitInternalReferenceName(name, parts);
    file_name = parts[2];
  } else {
    file_name = name;
  }
  const std::vector<UsageArea> areas = {0, 1, 2, 3};
  for (int index = 0; index < static_cast<int>(areas.size()); ++index) {
    const UsageArea area = MapIndexToUsageArea(areas, index);
    if (!DoesFileStoreExist(part, area, file_name.c_str())) continue;
    if (type >= 1) {
      int store_type = 0;
      UString extension;
      if (GetStoreType(part, StoreKey(area, file_name.c_str()), area, &store_type, extension) != 0 ||
          store_type != type) {
        continue;
      }
    }
    GenerateInternalReferenceNameInArea(file_name, area, reference_name);
    return true;
  }
  return false;
}

void LogMatchingFeaturesForUpdate(tag_t part, const UString& key) {
  std::vector<tag_t> features;
  CollectWorksheetFeatures(part, NULL_TAG, features);
  for (tag_t feature : features) {
    if (MapleParms::IsMapleFeature(feature)) {
      MapleParms::LogEmbeddedWorksheet(feature, key);
    } else {
      BodyByEquation::LogEmbeddedWorksheet(feature, key);
    }
  }
}

void ExportInternalReferenceName(tag_t part, const UString& name, UString& path) {
  path = UString();
  if (!IsProperEmbeddedNameFormat(name)) return;
  std::vector<UString> parts;
  SplitInternalReferenceName(name, parts);
  const UString folder = UString("/") + parts[1];
  ExportStore(part, folder + "/" + parts[2], GetUsageAreaOfFolder(folder), path);
}

}  // namespace Kora::Embed::Utils
