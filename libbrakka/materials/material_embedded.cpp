// Iray+ material files embedded in part files: the XML file and preview of each material are kept
// in folders of the part's in-part file store, written when the root part is saved and read back
// into the part's material directory when a material is read and its files are missing.
#include <kora/callback.h>
#include <kora/cfi.h>
#include <kora/cfi_files.h>
#include <kora/context.h>
#include <kora/error.h>
#include <kora/fm_channels.h>
#include <kora/image_io.h>
#include <kora/link_sources.h>
#include <kora/mach.h>
#include <kora/occ.h>
#include <kora/om.h>
#include <kora/part.h>
#include <kora/part_files.h>
#include <kora/part_state.h>
#include <kora/part_structure.h>
#include <kora/qaf.h>
#include <kora/qkmgr.h>
#include <kora/qkmgr_files.h>
#include <kora/rm_records.h>
#include <kora/sh_mattex.h>
#include <kora/sh_rt_iray_plus.h>
#include <kora/sm.h>
#include <material_part_table.h>
#include <mattex.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "materials/material_part_table_internal.h"
#include "materials/mattex_internal.h"

namespace Kora::Part {

using namespace material_table;

namespace {

constexpr const char* kXmlFolder = "materialsXML";
constexpr const char* kTifFolder = "materialsTif";
constexpr int kPreviewSize = 64;

// Materials of the display's own that no part embeds.
bool IsSkippedOnSave(const char* name) {
  return std::strncmp(name, "QKraster_image", 14) == 0 || std::strncmp(name, "QVShadowCatcherMattex", 21) == 0;
}

std::string FolderOf(const char* area, const std::string& material_file_name) {
  return std::string(area) + "/" + material_file_name;
}

tag_t PartOfMaterial(tag_t material) {
  OM::Object* entity = material != NULL_TAG ? TAG_ask_pointer_of_tag(material) : nullptr;
  return entity != nullptr ? OM_ask_owning_part(entity) : NULL_TAG;
}

bool IsIrayPlusMaterial(tag_t material) {
  return material != NULL_TAG && RM_ask_entity_type(material) == RM_material_type &&
         MATTEX_read_material_type(material) == mattex::kIrayPlusMaterialType;
}

// Whether the part has a texture of the name that is a logo decal: its image is the texture's,
// not a preview of the material.
bool HasDecalTextureOfName(tag_t part, const char* name) {
  auto texture = std::make_unique<SH_texture_s>();
  return MATTEX__find_texture_by_name_of_part(part, name, texture.get()) != NULL_TAG &&
         texture->pattern_shader_number == C_LOGO_DECAL;
}

// A managed part file resolves when data management gives an available file for it.
bool Resolves(const std::string& file) {
  std::vector<PDM::ResolvedPartFileInformation> resolved;
  if (PDM::BasicPartService::ResolvePartFiles({{file}}, &resolved) != 0) {
    ERROR_note(__FILE__, __LINE__, "ResolvePartFiles() has error.");
    return false;
  }
  for (const PDM::ResolvedPartFileInformation& entry : resolved) {
    if (entry.part_file == file && entry.available) return true;
  }
  return false;
}

bool IsManaged(const std::string& file) { return QKMGR_is_managed_file_name_string(file.c_str()); }

// A channel of the host's file layer, closed when it goes unless closed already.
class Channel {
 public:
  ~Channel() {
    if (channel_ != 0) Close();
  }
  int* get() { return &channel_; }
  int Close() {
    int status = 0;
    fm1020(&channel_, &status);
    channel_ = 0;
    return status;
  }

 private:
  int channel_ = 0;
};

// A folder of the in-part file store, closed when it goes unless closed already.
class Folder {
 public:
  ~Folder() {
    if (folder_ != nullptr) QAF_close_folder(folder_);
  }
  QAF_folder_t* get() { return &folder_; }
  QAF_folder_t handle() const { return folder_; }
  int Close() {
    const int status = QAF_close_folder(folder_);
    folder_ = nullptr;
    return status;
  }

 private:
  QAF_folder_t folder_ = nullptr;
};

// Writes the whole source file as the one data block of the folder of the part file.
void WriteFileIntoFolder(const std::string& part_file, const char* source, int file_type, const std::string& folder) {
  Channel in;
  if (const int rc = CFI_open_file_(source, 1, file_type, 1, in.get()); rc != 0) {
    ERROR_raise(__FILE__, __LINE__, rc, "Failed to open the file");
  }
  int status = 0;
  int64_t size = 0;
  const int inquiry = FM_INQUIRE_SIZE;
  fm1440(in.get(), &inquiry, &size, &status);
  if (status != 0) ERROR_raise(__FILE__, __LINE__, status, "Failed to inquire the file");
  std::vector<char> buffer(static_cast<size_t>(size > 0 ? size : 0));
  const int count = static_cast<int>(buffer.size());
  fm1103(in.get(), &count, buffer.data(), &status);
  if (status != 0 || size <= 0) {
    ERROR_raise(__FILE__, __LINE__, status != 0 ? status : FM_ERR_END, "Failed to read the file");
  }
  if (const int rc = in.Close(); rc != 0) ERROR_raise(__FILE__, __LINE__, rc, "Failed to close the file");
  Folder out;
  if (const int rc = QAF_open_folder(part_file.c_str(), folder.c_str(), "NT", out.get()); rc != 0) {
    ERROR_raise(__FILE__, __LINE__, rc, "Failed to open QAF folder");
  }
  if (const int rc = QAF_write_data(out.handle(), size, buffer.data()); rc != 0) {
    ERROR_raise(__FILE__, __LINE__, rc, "Failed to write QAF data");
  }
  if (const int rc = out.Close(); rc != 0) ERROR_raise(__FILE__, __LINE__, rc, "Failed to close QAF folder");
}

}  // namespace

// Reads the folder of a part file into a file: true only when the file was written.
static bool ReadFolderIntoFile(const MaterialPartTable& table, const std::string& part_file, const char* folder,
                               const char* output, int file_type, int flag) {
  // A part never saved has no file to hold folders.
  if (part_file.empty()) return false;
  if (IsManaged(part_file) && !Resolves(part_file)) {
    Trace(kTraceToken, "\t part file is invalid managed part, skip access QAF. \n");
    return false;
  }
  Folder in;
  if (const int rc = QAF_open_folder(part_file.c_str(), folder, "RT", in.get()); rc != 0) {
    if (rc == QAF_ERR_NO_FOLDER) {
      ERROR_note(__FILE__, __LINE__, "QAF Folder not found: %s", folder);
    } else {
      ERROR_note(__FILE__, __LINE__, "Failed to open QAF folder");
    }
    return false;
  }
  int64_t length = 0;
  unsigned char* bytes = nullptr;
  const bool read = QAF_ask_data(in.handle(), &length, &bytes) == 0 && length >= 1 && bytes != nullptr;
  std::unique_ptr<unsigned char, void (*)(void*)> data(bytes, SM_free);
  if (!read) ERROR_note(__FILE__, __LINE__, "Failed to ask QAF data");
  if (in.Close() != 0) {
    // A folder that did not close may not have been read whole: nothing is written from it.
    ERROR_note(__FILE__, __LINE__, "Failed to close QAF folder");
    return false;
  }
  if (!read || output == nullptr || *output == '\0') return false;
  if (!table.GenerateXmlFileDirectory(UString(output))) return false;
  // The bytes go to a file beside the output that replaces it once whole, so that a write that
  // fails leaves the file there was, never a part of the new one.
  const std::string partial = std::string(output) + ".partial";
  Channel out;
  if (CFI_open_file_(partial.c_str(), 3, file_type, flag, out.get()) != 0) {
    ERROR_note(__FILE__, __LINE__, "Failed to open file");
    return false;
  }
  int status = 0;
  const int count = static_cast<int>(length);
  fm1203(out.get(), &count, reinterpret_cast<const char*>(data.get()), &status);
  const char* failure = status != 0 ? "Failed to write file!" : out.Close() != 0 ? "Failed to close file" : nullptr;
  if (failure == nullptr && CFI_rename_file(partial.c_str(), output, 0) != 0) failure = "Failed to close file";
  if (failure != nullptr) {
    ERROR_note(__FILE__, __LINE__, "%s", failure);
    if (*out.get() != 0) out.Close();
    CFI_delete_file(partial.c_str(), 0);
    return false;
  }
  return true;
}

void MaterialPartTable::UploadIRayMaterialXmlToQaf(const UString& part_file, const char* folder, const char* xml,
                                                   tag_t /*part*/, const SH_material_s* material) const {
  if (QKMGR_is_crash_recovery_mode()) return;
  mattex::CheckAssertion(!part_file.empty(), __FILE__, __LINE__, "!partName.empty()");
  if (!CFI_is_file(xml)) {
    Trace(kTraceToken, "\t XML file does not exist\n");
    if (SH_RT_IrayPlus_CreateMaterialFromUndefinedMaterial(material->name, xml) != 0 || !CFI_is_file(xml)) return;
  }
  WriteFileIntoFolder(part_file.str(), xml, kXmlFileType, folder);
}

void MaterialPartTable::UploadIRayMaterialPreviewToQaf(const UString& part_file, const char* folder, const char* tif,
                                                       tag_t part, const SH_material_s* material) const {
  mattex::CheckAssertion(!part_file.empty(), __FILE__, __LINE__, "!partName.empty()");
  if (!CFI_is_file(tif)) {
    Trace(kTraceToken, "\t Preview TIF file does not exist\n");
    return;
  }
  if (HasDecalTextureOfName(part, material->name)) {
    Trace(kTraceToken, "\t Decal image ignored\n");
    return;
  }
  std::unique_ptr<Vuvorov::ImageIO::Image> image = Vuvorov::ImageIO::ImageFactory::CreateImageFromFile(tif, true);
  const bool loaded = image != nullptr;
  // A preview keeps the size the palette shows; an image already 64 wide or high is kept as it is.
  const bool resized =
      loaded &&
      (image->GetWidth() == kPreviewSize || image->GetHeight() == kPreviewSize ||
       (image->Resize(kPreviewSize, kPreviewSize) && image->Write(tif, Vuvorov::ImageIO::IMAGE_FORMAT_TIFF, 0) == 0));
  if (!resized) {
    Trace(kTraceToken, "\t Could not convert preview file from 135x135 to 64x64\n");
    return;
  }
  WriteFileIntoFolder(part_file.str(), tif, kTifFileType, folder);
}

bool MaterialPartTable::EmbedIrayPlusMaterialFilesToPart(tag_t material, tag_t part) const {
  if (material == NULL_TAG || part == NULL_TAG) return false;
  const UString part_file(PART_ask_filename_of_part(part));
  if (!IsIrayPlusMaterial(material)) return true;
  auto description = std::make_unique<SH_material_s>();
  MATTEX_read_material(material, description.get());
  std::string xml = description->iray_xml_path;
  if (xml.empty() || !CFI_is_file(xml.c_str())) xml = PathInWorkingDirOf(material);
  const std::string m = MaterialFileNameOf(material);
  Trace(kTraceToken, "Part::MaterialPartTable::EmbedIrayPlusMaterialFilesToPart()\n\t %s \n\t %s \n", m.c_str(),
        part_file.utf8_str());
  UploadIRayMaterialXmlToQaf(part_file, FolderOf(kXmlFolder, m).c_str(), xml.c_str(), part, description.get());
  const std::string preview = SH_RT_IrayPlus_get_material_palette_preview_file_name(m.c_str());
  UploadIRayMaterialPreviewToQaf(part_file, FolderOf(kTifFolder, m).c_str(), preview.c_str(), part, description.get());
  return true;
}

bool MaterialPartTable::EmbedIrayPlusMaterialFilesToWorkPart(tag_t material) const {
  const tag_t work = CONTEXT_ask_work_part();
  if (work != NULL_TAG && material != NULL_TAG && PartOfMaterial(material) == work && CheckPartInIrayMode(work)) {
    EmbedIrayPlusMaterialFilesToPart(material, work);
  } else {
    Trace(kTraceToken,
          "MaterialPartTable::EmbedIrayPlusMaterialFilesToWorkPart() linked_part not work part or not in iray mode. "
          "Skip embed material.\n");
  }
  return true;
}

void MaterialPartTable::ProcessSave() const { ProcessSave(CONTEXT_ask_root_part()); }

void MaterialPartTable::ProcessSave(tag_t part) const {
  if (QKMGR_is_crash_recovery_mode()) return;
  if (part == NULL_TAG) return;
  // What a new part's materials were written to must be in its file's directory before it is embedded.
  CarryMaterialFilesOfFirstSave(part, PART_ask_filename_of_part(part));
  auto description = std::make_unique<SH_material_s>();
  for (tag_t m = RM_cycle_entities_by_type(part, RM_material_type); m != NULL_TAG; m = RM_next_entity_of_type(m)) {
    MATTEX_read_material(m, description.get());
    if (IsSkippedOnSave(description->name)) continue;
    if (SH_ask_rendering_engine() == SH_RENDERER_IRAY_PLUS &&
        description->material_type == mattex::kIrayPlusMaterialType) {
      // The part's own materials go into its file whichever part is the work part: its directory
      // goes when it closes, so what is not embedded now would be lost.
      if (CheckPartInIrayMode(part)) {
        EmbedIrayPlusMaterialFilesToPart(m, part);
      } else {
        Trace(kTraceToken, "MaterialPartTable::ProcessSave() part not in iray mode. Skip embed material.\n");
      }
    }
  }
}

bool MaterialPartTable::ExtractIRayMaterialXmlFromQaf(tag_t part, const char* folder, const char* output) const {
  if (QKMGR_is_crash_recovery_mode() || part == NULL_TAG || folder == nullptr || *folder == '\0') return false;
  const std::string f = PART_ask_filename_of_part(part);
  const std::string old_name = old_root_part_name_.str();
  // The root part's former name is the root part's file only: a component's materials of the same
  // names are other materials.
  const bool root = part == root_part_;
  std::string source = f;
  if (PART_exists_on_disk(f.c_str()) && !PART_is_new_part(part)) {
    source = f;
  } else if (old_root_part_ != root_part_) {
    // A part saved under a new name that is not written yet still has its folders in its old file.
    const std::string original = PART_ask_original_filename(part);
    if (PART_exists_on_disk(original.c_str())) {
      source = original;
    } else if (root && PART_exists_on_disk(old_name.c_str())) {
      source = old_name;
    }
  } else if (root && root_part_name_ != old_root_part_name_) {
    if (!PART_exists_on_disk(old_name.c_str())) {
      Trace(kTraceToken, "\t oldPartName (%s) doesnt exist - return false for: %s\n", old_name.c_str(), folder);
      return false;
    }
    source = old_name;
  }
  Trace(kDetailToken, "Part::MaterialPartTable::ExtractIRayMaterialXmlFromQaf()\n\t %s \n\t %s \n", source.c_str(),
        folder);
  return ReadFolderIntoFile(*this, source, folder, output, kXmlFileType, 1);
}

bool MaterialPartTable::ExtractIRayMaterialPreviewFromQaf(tag_t part, const char* folder, const char* output) const {
  if (QKMGR_is_crash_recovery_mode() || part == NULL_TAG || folder == nullptr || *folder == '\0') return false;
  const std::string f = PART_ask_filename_of_part(part);
  const std::string old_name = old_root_part_name_.str();
  const bool root = part == root_part_;
  const bool names_differ = root && root_part_name_ != old_root_part_name_;
  std::string source = f;
  if (RTENV_ask_qkmanager_active() && IsManaged(f)) {
    auto usable = [](const std::string& file) { return CFI_is_file(file.c_str()) || Resolves(file); };
    if (Resolves(f)) {
      source = f;
    } else if (old_root_part_ != root_part_) {
      const std::string original = PART_ask_original_filename(part);
      if (usable(original)) {
        source = original;
      } else if (root && CFI_is_file(old_name.c_str())) {
        source = old_name;
      }
    } else if (names_differ) {
      // The part's own file does not resolve: only the file it had before the rename can hold
      // its folders.
      if (!usable(old_name)) {
        ERROR_note(__FILE__, __LINE__, "ExtractIRayMaterialPreviewFromQaf from an invalid part.");
        return false;
      }
      source = old_name;
    }
  } else if (CFI_ask_file_exist(f.c_str()) != 0) {
    if (old_root_part_ != root_part_) {
      const std::string original = PART_ask_original_filename(part);
      if (CFI_ask_file_exist(original.c_str()) == 0) {
        source = original;
      } else if (root && CFI_ask_file_exist(old_name.c_str()) == 0) {
        source = old_name;
      }
    } else if (names_differ) {
      if (CFI_ask_file_exist(old_name.c_str()) != 0) {
        Trace(kTraceToken, "\t oldPartName (%s) doesnt exist - return false for: %s\n", old_name.c_str(), folder);
        return false;
      }
      source = old_name;
    }
  }
  bool exists = false;
  bool in_session = false;
  if (QAF_does_folder_exist(source.c_str(), kTifFolder, &exists, &in_session) != 0 || !exists) return false;
  return ReadFolderIntoFile(*this, source, folder, output, kTifFileType, 1);
}

int MaterialPartTable::DeleteIrayMaterialQafFromPart(const UString& part_file,
                                                     const UString& material_file_name) const {
  const std::string xml = FolderOf(kXmlFolder, material_file_name.str());
  bool exists = false;
  bool in_session = false;
  if (QAF_does_folder_exist(part_file.utf8_str(), xml.c_str(), &exists, &in_session) != 0 || !exists) return 0;
  int status = QAF_delete_folder(part_file.utf8_str(), xml.c_str());
  if (status != 0) {
    ERROR_note(__FILE__, __LINE__, "Can not delete QAF of material XML %s from part %s", material_file_name.utf8_str(),
               part_file.utf8_str());
  }
  status = QAF_delete_folder(part_file.utf8_str(), FolderOf(kTifFolder, material_file_name.str()).c_str());
  if (status != 0) {
    ERROR_note(__FILE__, __LINE__, "Can not delete QAF of material TIF %s from part %s", material_file_name.utf8_str(),
               part_file.utf8_str());
  }
  return status;
}

namespace {
tag_t PartOfPartOrOccurrence(tag_t part) {
  return part != NULL_TAG && OCC_is_part_occurrence(part) ? OCC_ask_part_of_part_occ(part) : part;
}
}  // namespace

int MaterialPartTable::DeleteIrayMaterialQafFromPart(tag_t part, const UString& material_file_name) const {
  const tag_t of = PartOfPartOrOccurrence(part);
  if (of == NULL_TAG) return 0;
  return DeleteIrayMaterialQafFromPart(UString(PART_ask_filename_of_part(of)), material_file_name);
}

void MaterialPartTable::DeleteIrayMaterialQafFromPart(tag_t material, tag_t part) const {
  const tag_t of = PartOfPartOrOccurrence(part);
  if (of == NULL_TAG || !IsIrayPlusMaterial(material)) return;
  DeleteIrayMaterialQafFromPart(UString(PART_ask_filename_of_part(of)), UString(MaterialFileNameOf(material)));
}

namespace {
// The file name a folder below "materialsXML" gives: only its last name, so that what a part file
// says can never place a file outside the directory; "" for a name that names no file.
std::string LeafOfFolder(const std::string& folder) {
  std::string rest = folder;
  if (const size_t at = rest.find(kXmlFolder); at != std::string::npos) {
    rest.erase(at, std::strlen(kXmlFolder));
    if (at < rest.size() && rest[at] == '/') rest.erase(at, 1);
  }
  if (const size_t separator = rest.find_last_of("/\\"); separator != std::string::npos) rest.erase(0, separator + 1);
  if (rest.empty() || rest == "." || rest == "..") return "";
  return CFI_replace_invalid_characters_in_filespec(rest.c_str());
}
}  // namespace

void MaterialPartTable::ExtractAllMaterialXmlFiles(const char* part_file, const char* directory) const {
  if (part_file == nullptr || directory == nullptr) return;
  const std::string f = part_file;
  if (RTENV_ask_qkmanager_active()) {
    if (IsManaged(f) ? !Resolves(f) : !CFI_is_file(part_file)) return;
  } else if (IsManaged(f) || !CFI_is_file(part_file)) {
    return;
  }
  int count = 0;
  char** names = nullptr;
  if (QAF_meta_ask_folders(part_file, &count, &names) != 0) return;
  const std::string into = WithSeparator(directory);
  for (int i = 0; i < count; ++i) {
    const std::string folder = names[i];
    SM_free(names[i]);
    if (folder.compare(0, std::strlen(kXmlFolder), kXmlFolder) != 0) continue;
    const std::string leaf = LeafOfFolder(folder);
    if (leaf.empty()) {
      ERROR_note(__FILE__, __LINE__, "Material folder %s names no file: not extracted", folder.c_str());
      continue;
    }
    ReadFolderIntoFile(*this, f, folder.c_str(), (into + leaf + ".xml").c_str(), kXmlFileType, 1);
  }
  SM_free(names);
}

bool MaterialPartTable::GetEmbeddedIrayPlusMaterialFilesFromLinkedPart(tag_t material, SH_material_s* description,
                                                                       UString* path, bool first) const {
  const tag_t entity = material != NULL_TAG && OCC_is_occurrence(material) ? OCC_ask_prototype(material) : material;
  const tag_t part = PartOfMaterial(entity);
  if (part == NULL_TAG || SH_RT_is_env_wall_mattex(mattex::UserNameOf(entity).c_str()) ||
      RM_ask_entity_type(entity) != RM_material_type) {
    return false;
  }
  const std::string m = MaterialFileNameOf(entity);
  // A read makes no directory of its own: one is made only for files extracted into it.
  std::string dir;
  try {
    dir = MaterialDirOfPart(part, false);
  } catch (const Error::Exception& e) {
    ERROR_note(__FILE__, __LINE__, "No material directory for material %u (%d)", entity, e.askCode());
  }
  if (dir.empty()) {
    description->iray_xml_path[0] = '\0';
    return false;
  }
  const std::string xml = dir + "/" + m + ".xml";
  Trace(kDetailToken, "Part::MaterialPartTable::GetEmbeddedIrayPlusMaterialFilesFromLinkedPart()\n\t %s \n",
        xml.c_str());
  std::string answer;
  if (first) {
    if (CFI_ask_file_exist(xml.c_str()) == 0) {
      answer = xml;
    } else if (part == root_part_) {
      // The root part renamed since its files were written keeps them under its former name.
      const std::string former = MaterialDirOfFile(root_part_name_.utf8_str(), false);
      const std::string current = MaterialDirOfFile(PART_ask_filename_of_part(part), false);
      const std::string candidate = former + "/" + m + ".xml";
      if (!former.empty() && !current.empty() && former != current && CFI_ask_file_exist(candidate.c_str()) == 0) {
        answer = candidate;
      }
    }
  }
  if (answer.empty()) {
    if (!HasDecalTextureOfName(part, mattex::UserNameOf(entity).c_str()) &&
        !ExtractIRayMaterialPreviewFromQaf(part, FolderOf(kTifFolder, m).c_str(), (dir + "/" + m + ".tif").c_str())) {
      Trace(kDetailToken, "\t no embedded preview of %s \n", m.c_str());
    }
    if (!ExtractIRayMaterialXmlFromQaf(part, FolderOf(kXmlFolder, m).c_str(), xml.c_str())) {
      description->iray_xml_path[0] = '\0';
      return false;
    }
    answer = xml;
  }
  mattex::CopyBounded(description->iray_xml_path, SH_FILE_BYTES, answer.c_str());
  if (path != nullptr) *path = UString(answer);
  return true;
}

namespace {

// A part's Iray+ materials go into its file with every save of it: the root's, and a component's
// saved on its own, whose material directory goes when it closes.
void OnSave(int /*reason*/, const void* call_data, void* /*client*/) {
  if (call_data == nullptr) return;
  const tag_t saved = *static_cast<const tag_t*>(call_data);
  // A part with no file name has no folders to address (a first save names the part as it begins).
  if (saved == NULL_TAG || *PART_ask_filename_of_part(saved) == '\0') return;
  // Only a part with materials rendered by Iray+ has files to embed: no other save makes the table.
  if (SH_ask_rendering_engine() != SH_RENDERER_IRAY_PLUS ||
      RM_cycle_entities_by_type(saved, RM_material_type) == NULL_TAG) {
    return;
  }
  MaterialPartTable::GetInstance()->ProcessSave(saved);
}

void OnSaveAs(int reason, const void* call_data, void* client) {
  const auto* data = static_cast<const PART_save_as_data_s*>(call_data);
  if (data != nullptr) OnSave(reason, &data->part, client);
}

[[maybe_unused]] const bool registered = [] {
  CALLBACK_add_function(PART_start_save_reason, OnSave, nullptr);
  CALLBACK_add_function(PART_start_save_as_reason, OnSaveAs, nullptr);
  return true;
}();

}  // namespace

}  // namespace Kora::Part
