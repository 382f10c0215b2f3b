// The material part table's directory of each part and the copies of material files into it.
#include <kora/cfi.h>
#include <kora/cfi_files.h>
#include <kora/error.h>
#include <kora/om.h>
#include <material_part_table.h>
#include <mattex.h>

#include "materials/mattex_internal.h"

namespace Kora::Part {

namespace {

MaterialPartTable*& Instance() {
  static MaterialPartTable* instance = nullptr;
  return instance;
}

// File types of the host's file services.
constexpr int kXmlFileType = 181;
constexpr int kTifFileType = 36;

}  // namespace

MaterialPartTable* MaterialPartTable::GetInstance() {
  if (Instance() == nullptr) Instance() = new MaterialPartTable();
  return Instance();
}

void MaterialPartTable::DeleteInstance() {
  delete Instance();
  Instance() = nullptr;
}

std::string MaterialPartTable::GetTheMaterialDirOfPart(tag_t part, bool create) const {
  if (part == NULL_TAG) {
    ERROR_note(__FILE__, __LINE__, "GetTheMaterialDirOfPart part_tag is NULL!");
    return "";
  }
  const std::string dir = MATTEX__working_material_dir(part);
  if (create && !dir.empty() && !CFI_directory_exists(dir.c_str())) {
    if (const int code = CFI_create_directory_path(dir.c_str()); code != 0) {
      ERROR_raise(__FILE__, __LINE__, code, "Failed to create material directory at (%s)", dir.c_str());
    }
  }
  return dir;
}

std::string MaterialPartTable::GenerateXmlFileName(const UString& material_file_name, tag_t part) const {
  const std::string dir = GetTheMaterialDirOfPart(part, true);
  return dir.empty() ? "" : dir + "/" + material_file_name.str() + ".xml";
}

bool MaterialPartTable::GetEmbeddedIrayPlusMaterialFilesFromLinkedPart(tag_t material, SH_material_s* description,
                                                                       UString* path, bool first) const {
  OM::Object* entity = material != NULL_TAG ? TAG_ask_pointer_of_tag(material) : nullptr;
  const tag_t part = entity != nullptr ? OM_ask_owning_part(entity) : NULL_TAG;
  if (part == NULL_TAG || RM_ask_entity_type(material) != RM_material_type) return false;
  const std::string file = CFI_replace_invalid_characters_in_filespec(mattex::UserNameOf(material).c_str());
  const std::string xml = GenerateXmlFileName(UString(mattex::CutToChars(file, SH_NAME_CHARS)), part);
  if (!first || xml.empty() || CFI_ask_file_exist(xml.c_str()) != 0) {
    // Files embedded in the part file are not fetched here.
    description->iray_xml_path[0] = '\0';
    return false;
  }
  mattex::CopyBounded(description->iray_xml_path, SH_FILE_BYTES, xml.c_str());
  if (path != nullptr) *path = UString(xml);
  return true;
}

bool MaterialPartTable::CopyXmlIntoMatHierarchyDir(const char* xml, tag_t part, const char* material_file_name) const {
  if (xml == nullptr || *xml == '\0' || CFI_ask_file_exist(xml) != 0 || part == NULL_TAG) {
    ERROR_note(__FILE__, __LINE__, "CopyXmlIntoMatHierarchyDir() return false!");
    return false;
  }
  std::string dir;
  try {
    dir = GetTheMaterialDirOfPart(part, true);
  } catch (const Error::Exception& e) {
    ERROR_note(__FILE__, __LINE__, "CopyXmlIntoMatHierarchyDir() cannot make the material directory (%d)", e.askCode());
    return false;
  }
  if (dir.empty()) return false;
  const std::string target = dir + "/" + material_file_name + ".xml";
  if (target == xml) return true;
  CFI_copy_file(xml, target.c_str(), CFI_ask_file_exist(target.c_str()) == 0 ? 1 : 3, kXmlFileType, kXmlFileType);
  std::string preview = xml;
  if (const size_t dot = preview.rfind(".xml"); dot != std::string::npos) preview.replace(dot, 4, ".tif");
  if (preview != xml && CFI_ask_file_exist(preview.c_str()) == 0) {
    const std::string tif = dir + "/" + material_file_name + ".tif";
    CFI_copy_file(preview.c_str(), tif.c_str(), CFI_ask_file_exist(tif.c_str()) == 0 ? 1 : 3, kTifFileType,
                  kTifFileType);
  }
  return true;
}

}  // namespace Kora::Part
