// The Cg effect material: the material entity (type 180, subtype 1) of a render material whose
// look comes from a CgFX effect file, with the effect's file, technique and texture space.
#pragma once

#include <brakka_export.h>
#include <kora/sh_mattex.h>

namespace Kora::Display {

class BRAKKA_EXPORT CgfxMaterial : public ES_material_type {
 public:
  CgfxMaterial(OM::ClassIdentifier class_id, void* argument) : ES_material_type(class_id, argument) {}
  // The effect file ("" and null alike: null when none was set).
  virtual const char* GetCgFXFileName() const { return m_cgfxFileName; }
  virtual void SetCgFXFileName(const char* file_name);
  // Takes over what the source's effect keeps: its file, technique, archive name and texture space.
  virtual void CopyAttributeObjects(const CgfxMaterial* source);

  char* m_cgfxArchiveMaterialFileName = nullptr;
  char* m_cgfxFileName = nullptr;
  char* m_currentTechniqueName = nullptr;
  int32_t m_cgfxTextureSpaceType = 0;
  static OM::AttributeId m_cgfxArchiveMaterialFileNameAttId, m_cgfxFileNameAttId, m_currentTechniqueNameAttId,
      m_cgfxTextureSpaceTypeAttId;
};
extern BRAKKA_EXPORT OM::ClassIdentifier CgfxMaterialClassId;

}  // namespace Kora::Display
