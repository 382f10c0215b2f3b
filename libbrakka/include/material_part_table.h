// The material part table: the singleton that keeps the Iray+ material files of parts in one
// directory per part under the working material path. What render materials ask of it: where a
// material's XML file is, and taking an XML file into a part's directory.
#pragma once

#include <brakka_export.h>
#include <kora/sh_mattex.h>
#include <kora/tag.h>
#include <kora/ustring.h>

namespace Kora::Part {

class BRAKKA_EXPORT MaterialPartTable {
 public:
  // The table, made on first call.
  static MaterialPartTable* GetInstance();
  static void DeleteInstance();

  // The part's material directory (created when `create` and missing); "" without a part.
  std::string GetTheMaterialDirOfPart(tag_t part, bool create) const;
  // The XML file of a material file name in the part's material directory (created when missing).
  std::string GenerateXmlFileName(const UString& material_file_name, tag_t part) const;
  // The Iray+ XML file of a material in its part's directory, when it is there (looked for first
  // when `first` is set): copied into the description's XML path and into `path` (when given).
  // False, with the description's path emptied, when there is none.
  bool GetEmbeddedIrayPlusMaterialFilesFromLinkedPart(tag_t material, SH_material_s* description, UString* path,
                                                      bool first) const;
  // Copies an XML file (and the preview beside it, when there is one) into the part's material
  // directory under the material file name: false for an empty or missing file or no part.
  bool CopyXmlIntoMatHierarchyDir(const char* xml, tag_t part, const char* material_file_name) const;

 private:
  MaterialPartTable() = default;
  ~MaterialPartTable() = default;
};

}  // namespace Kora::Part
