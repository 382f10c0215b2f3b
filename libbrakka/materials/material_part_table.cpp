// The material part table: each part's material directory, the copies of material files between
// directories, and what the table does when a part closes, is saved as or renamed.
#include <kora/callback.h>
#include <kora/cfi.h>
#include <kora/cfi_files.h>
#include <kora/context.h>
#include <kora/context_events.h>
#include <kora/error.h>
#include <kora/mach.h>
#include <kora/om.h>
#include <kora/part.h>
#include <kora/part_close.h>
#include <kora/part_families.h>
#include <kora/part_files.h>
#include <kora/part_state.h>
#include <kora/qkmgr.h>
#include <kora/rdebug.h>
#include <kora/sm.h>
#include <kora/syslog.h>
#include <material_part_table.h>
#include <mattex.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <set>
#include <utility>
#include <vector>

#include "materials/material_part_table_internal.h"
#include "materials/mattex_internal.h"

namespace Kora::Part {

MaterialPartTable* MaterialPartTable::m_staticMaterialPartTableManager = nullptr;

}  // namespace Kora::Part

namespace material_table {

void RegisterTraceTokens() {
  RDEBUG_register_token(kTraceToken);
  RDEBUG_register_token(kDetailToken);
}

void Trace(const char* token, const char* format, ...) {
  if (RDEBUG_ask_flag(token, 1) == 0) return;
  va_list args;
  va_start(args, format);
  va_list again;
  va_copy(again, args);
  const int length = std::vsnprintf(nullptr, 0, format, args);
  va_end(args);
  std::string text(length > 0 ? static_cast<size_t>(length) : 0, '\0');
  if (length > 0) std::vsnprintf(text.data(), text.size() + 1, format, again);
  va_end(again);
  SYSLOG_write(text.c_str());
}

std::string MaterialFileNameOf(tag_t material) {
  const std::string file = CFI_replace_invalid_characters_in_filespec(mattex::UserNameOf(material).c_str());
  return mattex::CutToChars(file, SH_NAME_CHARS);
}

std::string WithSeparator(const std::string& dir) {
  return !dir.empty() && dir.back() != '/' && dir.back() != '\\' ? dir + "/" : dir;
}

int CopyMaterialFile(const std::string& from, const std::string& to, int type) {
  // The host's mode 3 copies only to a new file: a file already there (written under this name
  // before, or another part's material of this name) is replaced with mode 1.
  const int mode = CFI_ask_file_exist(to.c_str()) == 0 ? 1 : 3;
  return CFI_copy_file(from.c_str(), to.c_str(), mode, type, type);
}

}  // namespace material_table

namespace Kora::Part {

using namespace material_table;

namespace {

// Errors of the close that the host's close must see; the rest only stop the clean-up.
bool IsFatalCloseError(int code) { return code == 1020016 || code == 1020029 || code == 1020038; }

// Only a directory directly inside the working material path, with a name of its own, is a part's
// material directory: nothing else is ever deleted as one.
bool IsPartMaterialDirectory(const std::string& dir) {
  const std::string work = SH_get_working_material_path();
  if (work.empty() || dir.size() <= work.size() || dir.compare(0, work.size(), work) != 0) return false;
  const std::string leaf = dir.substr(work.size());
  return leaf.find_first_of("/\\") == std::string::npos && leaf != "." && leaf != "..";
}

// The material directories of the loaded parts other than `except`.
std::set<std::string> DirectoriesOfLoadedParts(tag_t except) {
  std::set<std::string> directories;
  for (tag_t part : PART_ask_parts()) {
    if (part == except) continue;
    directories.insert(MATTEX__working_material_dir(part));
    directories.insert(mattex::UnnamedPartMaterialDir(part));
  }
  return directories;
}

struct CopyInto {
  std::string target;
  int type;
};

int CopyFoundFile(const char* file, void* data) {
  const auto* into = static_cast<const CopyInto*>(data);
  if (!CFI_directory_exists(into->target.c_str()) && CFI_create_directory_path(into->target.c_str()) != 0) {
    ERROR_note(__FILE__, __LINE__, "Can not create directory: %s", into->target.c_str());
    return 0;
  }
  char* leaf = CFI_ask_os_leaf(file);
  const std::string to = WithSeparator(into->target) + (leaf != nullptr ? leaf : "");
  SM_free(leaf);
  if (CopyMaterialFile(file, to, into->type) != 0) {
    ERROR_note(__FILE__, __LINE__, "Can not copy file: %s to new place", file);
  }
  return 0;
}

void CopyFilesOfType(const std::string& source, const std::string& target, int type) {
  CopyInto into{target, type};
  DIR_walk_directory(source.c_str(), type, CopyFoundFile, &into);
}

// Material XML files and their previews from one directory into another (made when missing).
int CopyMaterialFiles(const std::string& from, const std::string& to) {
  if (from.empty() || from == to || !CFI_directory_exists(from.c_str())) return 0;
  if (to.empty() || !CFI_directory_exists(to.c_str())) {
    ERROR_note(__FILE__, __LINE__, "Can not create destination directory. Copy fail!");
    return -1;
  }
  CopyFilesOfType(from, to, kXmlFileType);
  CopyFilesOfType(from, to, kTifFileType);
  return 0;
}

void OnStartSave(int reason, const void* call_data, void* /*client*/) {
  if (call_data == nullptr) return;
  if (reason == PART_start_save_as_reason) {
    const auto* data = static_cast<const PART_save_as_data_s*>(call_data);
    CarryMaterialFilesOfFirstSave(data->part, data->file_name);
  } else {
    const tag_t part = *static_cast<const tag_t*>(call_data);
    CarryMaterialFilesOfFirstSave(part, PART_ask_filename_of_part(part));
  }
}

void OnPartClose(tag_t part) { MaterialPartTable::GetInstance()->ProcessPartClose(part); }

void OnTerminate() {
  MaterialPartTable::GetInstance();
  MaterialPartTable::DeleteInstance();
}

void OnSaveAs(int /*reason*/, const void* call_data, void* /*client*/) {
  const auto* data = static_cast<const PART_save_as_data_s*>(call_data);
  if (data == nullptr || QKMGR_is_crash_recovery_mode() || !SH_IrayPlus_is_SessionInIrayPlusMode() ||
      DISPLAY_GetPartHasIrayPlusMattexData(data->part) != 1) {
    return;
  }
  MaterialPartTable::GetInstance()->ProcessSaveAs(data->part, data->file_name);
}

void OnSaveComplete(int /*reason*/, const void* call_data, void* /*client*/) {
  if (call_data != nullptr) MaterialPartTable::GetInstance()->ProcessSaveComplete(*static_cast<const tag_t*>(call_data));
}

void OnNewFamilyMember(int /*reason*/, const void* call_data, void* /*client*/) {
  const auto* data = static_cast<const PART_new_family_member_data_s*>(call_data);
  if (data != nullptr)
    MaterialPartTable::GetInstance()->ProcessNewFamilyMember(data->family_template, data->member_index);
}

void OnRename(int /*reason*/, const void* call_data, void* /*client*/) {
  const auto* data = static_cast<const PART_rename_data_s*>(call_data);
  if (data != nullptr) MaterialPartTable::GetInstance()->ProcessRenameOrCopy(data->part, data->old_file_name);
}

// Follows the root part so that the table keeps the root part's current and former file names.
class ChangeActiveRootPartListener : public Context::IContextEventListener {
 public:
  void OnActiveContextEvent(const Context::ContextEvent& event) override {
    if (!event.IsRootPartChangeEvent() || !event.IsPreNotificationEvent()) return;
    const tag_t new_root = event.GetNewRootPartContext();
    try {
      MaterialPartTable* table = MaterialPartTable::GetInstance();
      if (new_root != NULL_TAG) {
        table->SetOldRootPartName(table->GetRootPartName());
        table->SetRootPartName(UString(PART_ask_filename_of_part(new_root)));
        SH_RT_reset_rts_terminated();
      }
      table->SetOldRootPart(table->AskRootPart());
      table->SetRootPart(new_root);
    } catch (const Error::Exception& e) {
      // The context switch goes on; the table keeps the root parts it had.
      std::fputs("ERROR: Failed to set root part in MaterialPartTable.\n", stderr);
      ERROR_note(__FILE__, __LINE__, "Root part change not followed by the material part table (%d)", e.askCode());
    }
  }
  const char* GetName() const override { return "Part_MaterialPartTable::ChangeActiveRootPartListener"; }
};

void RegisterNotifications() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  RegisterTraceTokens();
  static ChangeActiveRootPartListener root_part_listener;
  Context::AddContextEventListener(&root_part_listener, 1);
  PART_register_close_fn(OnPartClose);
  SYS_register_termination_fn(OnTerminate);
  CALLBACK_add_function(PART_start_save_as_reason, OnSaveAs, nullptr);
  CALLBACK_add_function(PART_rename_part_reason, OnRename, nullptr);
  CALLBACK_add_function(PART_start_save_reason, OnStartSave, nullptr);
  CALLBACK_add_function(PART_start_save_as_reason, OnStartSave, nullptr);
  CALLBACK_add_function(PART_post_copy_part_reason, OnRename, nullptr);
  CALLBACK_add_function(PART_new_family_member_reason, OnNewFamilyMember, nullptr);
  CALLBACK_add_function(PART_save_complete_reason, OnSaveComplete, nullptr);
}

}  // namespace

// A part's first save names its material directory by its file instead of its part name: the files made
// for it go along, before anything embeds them in the file.
void CarryMaterialFilesOfFirstSave(tag_t part, const char* file_name) {
  if (part == NULL_TAG || file_name == nullptr || *file_name == '\0' || !PART_is_new_part(part) ||
      QKMGR_is_crash_recovery_mode()) {
    return;
  }
  const std::string from = mattex::UnnamedPartMaterialDir(part);
  if (from.empty() || !CFI_directory_exists(from.c_str())) return;
  try {
    CopyMaterialFiles(from, MaterialDirOfFile(file_name, true));
  } catch (const Error::Exception& e) {
    ERROR_note(__FILE__, __LINE__, "Material files of a new part not carried to its file's directory (%d)", e.askCode());
  }
}

MaterialPartTable::MaterialPartTable() : root_part_(CONTEXT_ask_root_part()) { RegisterNotifications(); }

MaterialPartTable* MaterialPartTable::GetInstance() {
  if (m_staticMaterialPartTableManager == nullptr) m_staticMaterialPartTableManager = new MaterialPartTable();
  return m_staticMaterialPartTableManager;
}

void MaterialPartTable::DeleteInstance() {
  if (m_staticMaterialPartTableManager == nullptr) return;
  std::string work = SH_get_working_material_path();
  if (!work.empty() && (work.back() == '/' || work.back() == '\\')) work.pop_back();
  // The host refuses a root or an empty name, so a working path of "/" deletes nothing.
  if (!work.empty() && CFI_directory_exists(work.c_str())) CFI_delete_directory_recursively(work.c_str());
  delete m_staticMaterialPartTableManager;
  m_staticMaterialPartTableManager = nullptr;
}

void MaterialPartTable::SetRootPart(tag_t part) {
  if (part != NULL_TAG) root_part_ = part;
}

bool MaterialPartTable::CheckPartInIrayMode(tag_t part) const {
  return part != NULL_TAG && DISPLAY_GetPartHasIrayPlusMattexData(part) == 1;
}

}  // namespace Kora::Part

namespace material_table {

namespace {
std::string CreatedWhenAsked(const std::string& dir, bool create) {
  if (create && !dir.empty() && !CFI_directory_exists(dir.c_str())) {
    if (const int code = CFI_create_directory_path(dir.c_str()); code != 0) {
      ERROR_raise(__FILE__, __LINE__, code, "Failed to create material directory at (%s)", dir.c_str());
    }
  }
  return dir;
}
}  // namespace

std::string MaterialDirOfPart(tag_t part, bool create) {
  if (part == NULL_TAG) {
    ERROR_note(__FILE__, __LINE__, "GetTheMaterialDirOfPart part_tag is NULL!");
    return "";
  }
  return CreatedWhenAsked(MATTEX__working_material_dir(part), create);
}

std::string MaterialDirOfFile(const char* part_file_name, bool create) {
  if (part_file_name == nullptr) {
    ERROR_note(__FILE__, __LINE__, "GetTheMaterialDirOfPart part_name is NULL!");
    return "";
  }
  const std::string leaf = MATTEX__short_part_leaf(part_file_name);
  return CreatedWhenAsked(leaf.empty() ? "" : SH_get_working_material_path() + leaf, create);
}

}  // namespace material_table

namespace Kora::Part {

namespace {
// A text handed to the caller in the host's memory: null for none.
char* Handed(const std::string& text) { return text.empty() ? nullptr : SM_string_copy(text.c_str()); }
}  // namespace

char* MaterialPartTable::GetTheMaterialDirOfPart(tag_t part, bool create) const {
  return Handed(MaterialDirOfPart(part, create));
}
char* MaterialPartTable::GetTheMaterialDirOfPart(const char* part_file_name, bool create) const {
  return Handed(MaterialDirOfFile(part_file_name, create));
}
char* MaterialPartTable::GenerateXmlFileName(const UString& material_file_name, tag_t part) const {
  return Handed(XmlFileOf(material_file_name.str(), part));
}
char* MaterialPartTable::GenerateTifFileName(const UString& material_file_name, tag_t part) const {
  return Handed(TifFileOf(material_file_name.str(), part));
}
char* MaterialPartTable::GetPathInWorkingDir(tag_t material) const { return Handed(PathInWorkingDirOf(material)); }
char* MaterialPartTable::GetPathInWorkingDir(const char* material_file_name) const {
  const tag_t work = CONTEXT_ask_work_part();
  if (work == NULL_TAG || material_file_name == nullptr) return nullptr;
  return Handed(XmlFileOf(material_file_name, work));
}

namespace {
// The material's file of that extension in the directory ("" for no directory).
std::string FileInDirectory(const std::string& dir, const std::string& material_file_name, const char* extension) {
  return dir.empty() ? "" : dir + "/" + material_file_name + extension;
}
}  // namespace

std::string MaterialPartTable::XmlFileOf(const std::string& material_file_name, tag_t part) const {
  if (part == NULL_TAG || root_part_ == NULL_TAG) return "";
  const std::string xml = FileInDirectory(MaterialDirOfPart(part, true), material_file_name, ".xml");
  Trace(kDetailToken, "Part::MaterialPartTable::GenerateXmlFileName()\n\t %s \n", xml.c_str());
  return xml;
}

std::string MaterialPartTable::TifFileOf(const std::string& material_file_name, tag_t part) const {
  if (part == NULL_TAG || root_part_ == NULL_TAG) return "";
  return FileInDirectory(MaterialDirOfPart(part, true), material_file_name, ".tif");
}

char* MaterialPartTable::GenerateXmlFileDirectory(const UString& /*material_file_name*/, tag_t part) const {
  if (part == NULL_TAG || root_part_name_.empty()) return nullptr;
  const std::string dir = MaterialDirOfPart(part, false);
  if (!dir.empty() && !CFI_directory_exists(dir.c_str())) {
    if (const int code = CFI_create_directory_path(dir.c_str()); code != 0) {
      ERROR_raise(__FILE__, __LINE__, code, "Failed to create material directory!");
    }
  }
  return Handed(dir);
}

bool MaterialPartTable::GenerateXmlFileDirectory(const UString& xml_file) const {
  std::string dir, leaf;
  if (xml_file.empty() || CFI_split_fspec(xml_file.utf8_str(), &dir, &leaf) != 0 || dir.empty()) return false;
  if (CFI_directory_exists(dir.c_str())) return true;
  if (CFI_create_directory_path(dir.c_str()) != 0) {
    ERROR_note(__FILE__, __LINE__, "Failed to create material directory!");
    return false;
  }
  return true;
}

std::string MaterialPartTable::PathInWorkingDirOf(tag_t material) const {
  if (material == NULL_TAG || RM_ask_entity_type(material) != RM_material_type ||
      MATTEX_read_material_type(material) != mattex::kIrayPlusMaterialType) {
    return "";
  }
  return XmlFileOf(MaterialFileNameOf(material), OM_ask_owning_part(TAG_ask_pointer_of_tag(material)));
}

void MaterialPartTable::CopyXmlFromPartDirToWorkDir(tag_t material) const {
  OM::Object* entity = material != NULL_TAG ? TAG_ask_pointer_of_tag(material) : nullptr;
  const tag_t part = entity != nullptr ? OM_ask_owning_part(entity) : NULL_TAG;
  if (part == NULL_TAG) return;
  const std::string m = MaterialFileNameOf(material);
  const std::string dir = WithSeparator(MaterialDirOfPart(part, true));
  const std::string work = SH_get_working_material_path();
  std::string xml = dir + m + ".xml";
  std::string tif = dir + m + ".tif";
  if (CFI_ask_file_exist(xml.c_str()) != 0 && part == root_part_ && CONTEXT_ask_root_part() == root_part_) {
    // A root part renamed since its files were written keeps them under its former directory; a
    // component's material of the same name is another material.
    const std::string former = MaterialDirOfFile(root_part_name_.utf8_str(), false);
    const std::string current = root_part_ != NULL_TAG ? MaterialDirOfPart(root_part_, false) : "";
    if (!former.empty() && former != current) {
      xml = former + "/" + m + ".xml";
      tif = former + "/" + m + ".tif";
    }
  }
  if (CFI_ask_file_exist(xml.c_str()) == 0) CopyMaterialFile(xml, work + m + ".xml", kXmlFileType);
  if (CFI_ask_file_exist(tif.c_str()) == 0) CopyMaterialFile(tif, work + m + ".tif", kTifFileType);
}

bool MaterialPartTable::CopyXmlIntoMatHierarchyDir(const char* xml, tag_t part, const char* material_file_name) const {
  if (xml == nullptr || *xml == '\0' || CFI_ask_file_exist(xml) != 0 || part == NULL_TAG) {
    ERROR_note(__FILE__, __LINE__, "CopyXmlIntoMatHierarchyDir() return false!");
    return false;
  }
  std::string dir;
  try {
    dir = MaterialDirOfPart(part, true);
  } catch (const Error::Exception& e) {
    ERROR_note(__FILE__, __LINE__, "CopyXmlIntoMatHierarchyDir() cannot make the material directory (%d)", e.askCode());
    return false;
  }
  if (dir.empty()) return false;
  const std::string target = dir + "/" + material_file_name + ".xml";
  if (target == xml) return true;
  CopyMaterialFile(xml, target, kXmlFileType);
  std::string preview = xml;
  if (const size_t dot = preview.rfind(".xml"); dot != std::string::npos) preview.replace(dot, 4, ".tif");
  if (preview != xml && CFI_ask_file_exist(preview.c_str()) == 0) {
    CopyMaterialFile(preview, dir + "/" + material_file_name + ".tif", kTifFileType);
  }
  return true;
}

int MaterialPartTable::CopyMaterialDirectory(const char* source, const char* target) {
  if (m_staticMaterialPartTableManager == nullptr) {
    ERROR_note(__FILE__, __LINE__, "Can not get MaterialPartTable. Copy fail!");
    return -1;
  }
  const MaterialPartTable& table = *m_staticMaterialPartTableManager;
  const std::string from = MaterialDirOfFile(source, false);
  std::string to;
  try {
    to = MaterialDirOfFile(target, true);
  } catch (const Error::Exception&) {
    to.clear();
  }
  if (from.empty() || from == to) return 0;
  // A part file not loaded may hold its material files embedded: they are its directory's content.
  if (!CFI_directory_exists(from.c_str()) && !PART_is_part_loaded_tol(source)) {
    table.ExtractAllMaterialXmlFiles(source, from.c_str());
  }
  return CopyMaterialFiles(from, to);
}

void MaterialPartTable::ProcessSaveAs(const char* new_part_file_name) {
  ProcessSaveAs(CONTEXT_ask_work_part(), new_part_file_name);
}

void MaterialPartTable::ProcessSaveAs(tag_t part, const char* new_part_file_name) {
  if (QKMGR_is_crash_recovery_mode() || new_part_file_name == nullptr) return;
  RestoreFailedSaveAs();
  // The part's files are in the directory of the file it has now: after a save-as that failed, the
  // table's root name is still the failed target's. Only a part without a file takes the table's name.
  std::string old_name = part != NULL_TAG ? PART_ask_filename_of_part(part) : "";
  if (old_name.empty()) old_name = root_part_name_.str();
  Trace(kTraceToken, "Part::MaterialPartTable::ProcessSaveAs()\n\t %s \n\t %s \n\t %u \n\t %u \n",
        part != NULL_TAG ? PART_ask_filename_of_part(part) : "", old_name.c_str(), root_part_, old_root_part_);
  CopyDirectoryOfPart(part, old_name.c_str(), new_part_file_name);
  // Should the save fail, the copy made for it goes when the part closes.
  KeepFormerDirectory(part, MaterialDirOfFile(new_part_file_name, false));
  if (part != NULL_TAG && CONTEXT_ask_root_part() == part) {
    pending_save_as_ = PendingSaveAs{part, new_part_file_name, root_part_name_, old_root_part_name_, old_root_part_};
    old_root_part_name_ = UString(old_name);
    old_root_part_ = part;
    root_part_name_ = UString(new_part_file_name);
  }
}

void MaterialPartTable::CopyDirectoryOfPart(tag_t part, const char* source, const char* target) {
  CopyMaterialDirectory(source, target);
  KeepFormerDirectory(part, MaterialDirOfFile(source, false));
}

void MaterialPartTable::KeepFormerDirectory(tag_t part, const std::string& dir) {
  if (part == NULL_TAG || dir.empty()) return;
  std::vector<std::string>& former = former_dirs_[part];
  if (std::find(former.begin(), former.end(), dir) == former.end()) former.push_back(dir);
}

// A save that completes under another file than the save-as's target (a plain save after a failed
// save-as) ends that save-as as failed too.
void MaterialPartTable::ProcessSaveComplete(tag_t part) {
  if (pending_save_as_ && pending_save_as_->part == part) RestoreFailedSaveAs();
}

void MaterialPartTable::RestoreFailedSaveAs() {
  if (!pending_save_as_) return;
  const PendingSaveAs& pending = *pending_save_as_;
  const bool failed = !PART_is_part(pending.part) || pending.target != PART_ask_filename_of_part(pending.part);
  if (failed && pending.part == root_part_) {
    root_part_name_ = pending.root_part_name;
    old_root_part_name_ = pending.old_root_part_name;
    old_root_part_ = pending.old_root_part;
  }
  pending_save_as_.reset();
}

void MaterialPartTable::ProcessPartClose(tag_t part) {
  RestoreFailedSaveAs();
  std::vector<std::string> former;
  if (const auto it = former_dirs_.find(part); it != former_dirs_.end()) {
    former = std::move(it->second);
    former_dirs_.erase(it);
  }
  if (!SH_IrayPlus_is_SessionInIrayPlusMode() || part == NULL_TAG) return;
  try {
    if (!QKMGR_is_crash_recovery_mode()) {
      const std::string dir = MaterialDirOfPart(part, false);
      Trace(kTraceToken, "Part::MaterialPartTable::ProcessPartClose()\n\t %s \n", dir.c_str());
      // A part without a base name has no directory of its own: the working material directory
      // and anything outside it are never the part's to delete.
      // So does the directory its part name gave it before its first save: a later part of that name
      // must not find its files.
      std::vector<std::string> directories{dir};
      if (const std::string unnamed = mattex::UnnamedPartMaterialDir(part); unnamed != dir) {
        directories.push_back(unnamed);
      }
      // The directories of the files the part was saved as or renamed from hold what it had under
      // those names: left behind, the former file opened again would read them before its own
      // embedded files. One that is a loaded part's directory now is that part's.
      const std::set<std::string> loaded = former.empty() ? std::set<std::string>() : DirectoriesOfLoadedParts(part);
      for (const std::string& other : former) {
        if (std::find(directories.begin(), directories.end(), other) == directories.end() && !loaded.contains(other)) {
          directories.push_back(other);
        }
      }
      for (const std::string& own : directories) {
        if (IsPartMaterialDirectory(own) && CFI_directory_exists(own.c_str())) {
          if (const int code = CFI_delete_directory_recursively(own.c_str()); code != 0) {
            ERROR_raise(__FILE__, __LINE__, code, "Failed to delete material directory (%s)", own.c_str());
          }
        }
      }
    }
    const tag_t studio = SH_RT_get_rts_part_tag();
    if (studio == NULL_TAG) {
      SH_RT_destroy(false);
    } else if (studio == part) {
      SH_RT_destroy(true);
    }
  } catch (const Error::Exception& e) {
    std::fputs("WARNING: Failed to clean part's material when closing.\n", stderr);
    if (IsFatalCloseError(e.askCode())) throw;
    ERROR_note(__FILE__, __LINE__, "Material clean-up of a closing part failed (%d)", e.askCode());
  }
}

void MaterialPartTable::ProcessRenameOrCopy(tag_t part, const char* old_file_name) {
  if (!SH_IrayPlus_is_SessionInIrayPlusMode() || part == NULL_TAG) return;
  RestoreFailedSaveAs();
  const std::string now = PART_ask_filename_of_part(part);
  const std::string old_name = old_file_name != nullptr ? old_file_name : "";
  Trace("SH_RTS_IrayPlus", "Part::MaterialPartTable::ProcessRenameOrCopy()\n\t %s \n\t %s \n", old_name.c_str(),
        now.c_str());
  if (QKMGR_is_crash_recovery_mode()) {
    if (part == root_part_) {
      old_root_part_name_ = UString(now);
      root_part_name_ = UString(now);
      old_root_part_ = part;
    }
    return;
  }
  const tag_t root = CONTEXT_ask_root_part();
  // The root part's name as the table had it before this change of name.
  const std::string table_root_name = root_part_name_.str();
  bool copied = false;
  if (root != NULL_TAG && root_part_ != NULL_TAG && part == root && part != root_part_) {
    CopyDirectoryOfPart(part, old_name.c_str(), now.c_str());
    copied = true;
  }
  if (part == root_part_ && root_part_name_.str() != now) root_part_name_ = UString(now);
  // A part's own files follow it to its new name; a part never saved has nothing under its former
  // name on disk, so only the directory it had goes along.
  const auto carry_own_files = [&] {
    if (copied || old_name == now) return;
    if (!PART_is_new_part(part)) {
      CopyDirectoryOfPart(part, old_name.c_str(), now.c_str());
      return;
    }
    const std::string from =
        old_name.empty() ? mattex::UnnamedPartMaterialDir(part) : MaterialDirOfFile(old_name.c_str(), false);
    KeepFormerDirectory(part, from);
    try {
      CopyMaterialFiles(from, MaterialDirOfFile(now.c_str(), true));
    } catch (const Error::Exception& e) {
      ERROR_note(__FILE__, __LINE__, "Material files of a renamed new part not carried (%d)", e.askCode());
    }
  };
  FAM_instance_data_s family;
  const tag_t instance = PART_ask_family_instance(part);
  if (instance != NULL_TAG && FAM_ask_data_of_instance(instance, &family) == 0) {
    // A member of the root part's family gives the template the material files it was made with.
    if (family.family_template != NULL_TAG && family.family_template == root) {
      const std::string from = MaterialDirOfFile(table_root_name.c_str(), false);
      const std::string to = MaterialDirOfPart(family.family_template, false);
      if (to.empty() || (!CFI_directory_exists(to.c_str()) && CFI_create_directory_path(to.c_str()) != 0)) {
        ERROR_note(__FILE__, __LINE__, "Save As: Failed to create material directory!");
      } else if (!from.empty() && from != to) {
        CopyFilesOfType(from, to, kXmlFileType);
      }
    }
    // The member keeps its own definitions under its new name: left behind, a later save of it would
    // embed the undefined material in their place.
    carry_own_files();
  } else if (PART_is_family_template(part)) {
    const std::string from = part == root_part_ ? table_root_name : old_name;
    CopyDirectoryOfPart(part, from.c_str(), now.c_str());
  } else {
    carry_own_files();
  }
}

void MaterialPartTable::ProcessNewFamilyMember(tag_t family_template, int member_index) {
  if (QKMGR_is_crash_recovery_mode() || !SH_IrayPlus_is_SessionInIrayPlusMode() || family_template == NULL_TAG) return;
  std::string member;
  if (RTENV_ask_qkmanager_active()) {
    char* name = QKMGR_ask_family_member_name(family_template, member_index);
    member = name != nullptr ? name : "";
    SM_free(name);
  } else {
    // The member file lies beside its template's, named after its row.
    std::string folder, leaf;
    CFI_split_fspec(PART_ask_filename_of_part(family_template), &folder, &leaf);
    const std::string row = FAM_ask_member_name(family_template, member_index);
    if (!row.empty()) member = (folder.empty() ? "" : WithSeparator(folder)) + row + ".prt";
  }
  if (member.empty()) return;
  CopyMaterialDirectory(PART_ask_filename_of_part(family_template), member.c_str());
}

}  // namespace Kora::Part
