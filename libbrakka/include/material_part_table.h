// The material part table: the singleton that keeps the Iray+ material files of parts in one
// directory per part under the working material path, copies them when a part takes a new name,
// deletes a part's directory when it closes, and follows the root part and its former name.
#pragma once

#include <brakka_export.h>
#include <kora/sh_mattex.h>
#include <kora/tag.h>
#include <kora/ustring.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace Kora::Part {

class BRAKKA_EXPORT MaterialPartTable {
 public:
  // The table, made on first call; the first one made registers the table's host notifications
  // (part close, save-as, rename, termination) for the process.
  static MaterialPartTable* GetInstance();
  // Deletes the working material directory with all it holds, then the table.
  static void DeleteInstance();
  static MaterialPartTable* m_staticMaterialPartTableManager;

  tag_t AskRootPart() const { return root_part_; }
  tag_t AskOldRootPart() const { return old_root_part_; }
  // NULL_TAG keeps the root part.
  void SetRootPart(tag_t part);
  void SetOldRootPart(tag_t part) { old_root_part_ = part; }
  UString GetRootPartName() const { return root_part_name_; }
  UString GetOldRootPartName() const { return old_root_part_name_; }
  void SetRootPartName(const UString& name) { root_part_name_ = name; }
  void SetOldRootPartName(const UString& name) { old_root_part_name_ = name; }

  // Whether the display reports Iray+ material data for the part.
  bool CheckPartInIrayMode(tag_t part) const;

  // Texts are handed out in the host's memory (SM_alloc; the caller frees them with SM_free), null
  // for none.
  // The part's material directory (created with its parents when `create` and missing; a failure
  // to create it raises): null without a part or for a file name that has no base name.
  char* GetTheMaterialDirOfPart(tag_t part, bool create) const;
  char* GetTheMaterialDirOfPart(const char* part_file_name, bool create) const;
  // The XML and preview files of a material file name in the part's material directory (created
  // when missing); null without a part or root part.
  char* GenerateXmlFileName(const UString& material_file_name, tag_t part) const;
  char* GenerateTifFileName(const UString& material_file_name, tag_t part) const;
  // The part's material directory, created when missing; null without a part or root part name.
  char* GenerateXmlFileDirectory(const UString& material_file_name, tag_t part) const;
  // Makes the directory of the file when missing: false for an empty path, a path without
  // directory or a directory that cannot be made.
  bool GenerateXmlFileDirectory(const UString& xml_file) const;
  // The XML file of an Iray+ material entity in its part's directory (null for anything else), and
  // of a material file name in the work part's directory (null without work part).
  char* GetPathInWorkingDir(tag_t material) const;
  char* GetPathInWorkingDir(const char* material_file_name) const;
  // Copies the material's XML and preview files from its part's directory (or, for the root part
  // after a rename, from the directory of its former name) to the working material path.
  void CopyXmlFromPartDirToWorkDir(tag_t material) const;

  // The Iray+ XML file of a material in its part's directory: the one there (looked for first when
  // `first` is set), else the one embedded in the part file, extracted with its preview. Copied
  // into the description's XML path and into `path` (when given); false, with the description's
  // path emptied, when there is none.
  bool GetEmbeddedIrayPlusMaterialFilesFromLinkedPart(tag_t material, SH_material_s* description, UString* path,
                                                      bool first) const;

  // Embedding in part files: each Iray+ material's XML file and preview go into the folders
  // "materialsXML/<m>" and "materialsTif/<m>" of its part's in-part file store.
  // Embeds the files of an Iray+ material in the part: false without material or part.
  bool EmbedIrayPlusMaterialFilesToPart(tag_t material, tag_t part) const;
  // The same for a material of the work part while that part is in Iray+ mode; always true.
  bool EmbedIrayPlusMaterialFilesToWorkPart(tag_t material) const;
  // Embeds every Iray+ material of the root part (what a save of the root part runs).
  void ProcessSave() const;
  // The save of one part: its own Iray+ materials go into its file.
  void ProcessSave(tag_t part) const;
  // Write the file into the folder of the part file: the XML file (made from the undefined
  // material first when it is missing) and the preview (scaled to 64 by 64; none for a logo
  // decal). A file or folder failure raises.
  void UploadIRayMaterialXmlToQaf(const UString& part_file, const char* folder, const char* xml, tag_t part,
                                  const SH_material_s* material) const;
  void UploadIRayMaterialPreviewToQaf(const UString& part_file, const char* folder, const char* tif, tag_t part,
                                      const SH_material_s* material) const;
  // Read the folder of the part's file (or, after a save-as or rename, of the file it came from)
  // into the output file: true only when the file was written.
  bool ExtractIRayMaterialXmlFromQaf(tag_t part, const char* folder, const char* output) const;
  bool ExtractIRayMaterialPreviewFromQaf(tag_t part, const char* folder, const char* output) const;
  // Deletes a material's two folders from a part file (by file name, by part or occurrence, or for
  // an Iray+ material of the part): the last folder status, 0 when there was nothing to delete.
  int DeleteIrayMaterialQafFromPart(const UString& part_file, const UString& material_file_name) const;
  int DeleteIrayMaterialQafFromPart(tag_t part, const UString& material_file_name) const;
  void DeleteIrayMaterialQafFromPart(tag_t material, tag_t part) const;
  // Writes every material XML file embedded in the part file into the directory, each named by
  // the last name its folder gives; nothing for a file that is not there (or does not resolve).
  void ExtractAllMaterialXmlFiles(const char* part_file, const char* directory) const;
  // Copies an XML file (and the preview beside it, when there is one) into the part's material
  // directory under the material file name: false for an empty or missing file or no part.
  bool CopyXmlIntoMatHierarchyDir(const char* xml, tag_t part, const char* material_file_name) const;

  // A save of a part under a new file name (the work part when none is given): its material
  // directory (the root part's under the name the table keeps for it) is copied to the new name's,
  // and for the host's root part the table keeps the former name so embedded files are still found
  // there.
  void ProcessSaveAs(const char* new_part_file_name);
  void ProcessSaveAs(tag_t part, const char* new_part_file_name);
  // What the host's part close and rename notifications run.
  void ProcessPartClose(tag_t part);
  void ProcessRenameOrCopy(tag_t part, const char* old_file_name);
  // A save of the part reached its file: the names its save-as gave the table stand.
  void ProcessSaveComplete(tag_t part);
  // A new member of a family: the template's material files go to the member's directory.
  void ProcessNewFamilyMember(tag_t family_template, int member_index);

  // Copies the material files of part file `source` into the material directory of part file
  // `target`: 0, or -1 when the target directory cannot be made (or there is no table).
  static int CopyMaterialDirectory(const char* source, const char* target);

 private:
  MaterialPartTable();
  // Host code may hold the table through a class of its own.
  virtual ~MaterialPartTable() = default;

  // The files of a material file name in the part's material directory ("" for none).
  std::string XmlFileOf(const std::string& material_file_name, tag_t part) const;
  std::string TifFileOf(const std::string& material_file_name, tag_t part) const;
  std::string PathInWorkingDirOf(tag_t material) const;

  // Copies the material directory of one part file to another's for the part, and remembers the
  // source as a former directory of the part, which goes when the part closes.
  void CopyDirectoryOfPart(tag_t part, const char* source, const char* target);
  void KeepFormerDirectory(tag_t part, const std::string& dir);

  UString root_part_name_;
  UString old_root_part_name_;
  tag_t root_part_ = NULL_TAG;
  tag_t old_root_part_ = NULL_TAG;
  // The directories each part's files were copied away from by a save-as or rename.
  std::map<tag_t, std::vector<std::string>> former_dirs_;

  // The root's names before a save-as that has not reached its file yet (one at a time: the next
  // table operation ends it): should the save fail, the table names the root by the file it kept,
  // and later copies take the files it has now.
  struct PendingSaveAs {
    tag_t part = NULL_TAG;
    std::string target;
    UString root_part_name;
    UString old_root_part_name;
    tag_t old_root_part = NULL_TAG;
  };
  void RestoreFailedSaveAs();
  std::optional<PendingSaveAs> pending_save_as_;
};

}  // namespace Kora::Part
