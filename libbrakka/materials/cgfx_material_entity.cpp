// The Cg effect material entity class: its registration under entity type 180 subtype 1 and the
// effect fields it keeps.
#include <cgfx_material.h>
#include <kora/rm.h>

#include <iterator>

namespace Kora::Display {

OM::ClassIdentifier CgfxMaterialClassId = 0;
OM::AttributeId CgfxMaterial::m_cgfxArchiveMaterialFileNameAttId, CgfxMaterial::m_cgfxFileNameAttId,
    CgfxMaterial::m_currentTechniqueNameAttId, CgfxMaterial::m_cgfxTextureSpaceTypeAttId;

namespace {

const OM::AttributeDescriptor kAttributes[] = {
    {&CgfxMaterialClassId, &CgfxMaterial::m_cgfxArchiveMaterialFileNameAttId, "m_cgfxArchiveMaterialFileName", nullptr,
     nullptr, 1001, OM_ATT_TEXT, OM_ELEMENTS_ONE, OM_ATT_FLAG_TEXT, 0,
     OM::AccessMember<&CgfxMaterial::m_cgfxArchiveMaterialFileName>},
    {&CgfxMaterialClassId, &CgfxMaterial::m_cgfxFileNameAttId, "m_cgfxFileName", nullptr, nullptr, 1002, OM_ATT_TEXT,
     OM_ELEMENTS_ONE, OM_ATT_FLAG_TEXT, 0, OM::AccessMember<&CgfxMaterial::m_cgfxFileName>},
    {&CgfxMaterialClassId, &CgfxMaterial::m_currentTechniqueNameAttId, "m_currentTechniqueName", nullptr, nullptr, 1003,
     OM_ATT_TEXT, OM_ELEMENTS_ONE, OM_ATT_FLAG_TEXT, 0, OM::AccessMember<&CgfxMaterial::m_currentTechniqueName>},
    {&CgfxMaterialClassId, &CgfxMaterial::m_cgfxTextureSpaceTypeAttId, "m_cgfxTextureSpaceType", nullptr, nullptr, 1005,
     OM_ATT_INT, OM_ELEMENTS_ONE, 0, 0, OM::AccessMember<&CgfxMaterial::m_cgfxTextureSpaceType>},
};

const char* const kModuleNames[] = {"Kora::Display::CgfxMaterial"};
const OM::SchemaModule kModule{"Kora::Display::CgfxMaterial", 1, kModuleNames, 3};
const char* const kAlias[] = {"CgfxMaterial"};

OM::ClassRegistration Registration() {
  OM::ClassRegistration r = OM::ModuleClassRegistration(
      kModule, "Kora::Display::CgfxMaterial", kAlias, &CgfxMaterialClassId, 1000, "Kora::ES_material_type",
      static_cast<int>(std::size(kAttributes)), kAttributes, OM::Object::CustomConstructObjectFunction<CgfxMaterial>,
      OM::Object::SizeOfObjectFunction<CgfxMaterial>);
  r.checksum = 0x2b953a44;
  return r;
}
OM::ClassRegistrant g_registrant(Registration());

struct Mapping {
  Mapping() { RM_set_type_class_mapping(RM_material_type, 1, "Kora::Display::CgfxMaterial"); }
} g_mapping;

}  // namespace

void CgfxMaterial::SetCgFXFileName(const char* file_name) { OM_set_text(this, m_cgfxFileNameAttId, file_name); }

void CgfxMaterial::CopyAttributeObjects(const CgfxMaterial* source) {
  if (source == nullptr || source == this) return;
  OM_set_text(this, m_cgfxArchiveMaterialFileNameAttId, source->m_cgfxArchiveMaterialFileName);
  OM_set_text(this, m_cgfxFileNameAttId, source->m_cgfxFileName);
  OM_set_text(this, m_currentTechniqueNameAttId, source->m_currentTechniqueName);
  OM_set_int(this, m_cgfxTextureSpaceTypeAttId, source->m_cgfxTextureSpaceType);
}

}  // namespace Kora::Display
