// The tessellation settings an export hands the visualization translator, as the lines of its
// configuration file "tessQK.config".
#pragma once

#include <brakka_export.h>
#include <kora/ustring.h>

#include <cstdint>

namespace Kora::Part {

class BRAKKA_EXPORT ExportFileTessConfigOptions {
 public:
  enum StructureOption : int32_t { PER_PART = 0, MONOLITHIC = 1, FULL_SHATTER = 2, MIMIC = 3 };
  enum PmiOption : int32_t { PMI_NONE = 0, PMI_PART_ONLY = 1, PMI_ASM_ONLY = 2, PMI_PART_AND_ASM = 3 };
  enum AdvancedMaterials : int32_t { MATERIALS_NONE = 0, MATERIALS_LOW = 1, MATERIALS_HIGH = 2 };

  UString m_outputDirectory;
  StructureOption m_structureOption = PER_PART;
  PmiOption m_pmiOption = PMI_PART_AND_ASM;
  AdvancedMaterials m_advancedMaterials = MATERIALS_NONE;
  bool m_autoNameSanitize = true;
  bool m_autoLowLODgeneration = true;
  int32_t m_numLODs = 3;
  bool m_getQVBodyNames = false;
  bool m_appendItemName = true;
  bool m_doWireframe = false;
  bool m_includeInvisible = false;
  bool m_getAttributes = false;
};

}  // namespace Kora::Part
