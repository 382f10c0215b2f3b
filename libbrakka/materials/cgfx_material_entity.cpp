// The Cg effect material entity class: its registration under entity type 180 subtype 1, the
// effect fields it keeps, its attribute list built from an effect, and the effect, light and
// renderer user data its attributes are written to and read from.
#include <cgfx_material.h>
#include <cgfx_parameter.h>
#include <kora/jam.h>
#include <kora/legacy_errors.h>
#include <kora/obj_names.h>
#include <kora/om_copy.h>
#include <kora/rm.h>
#include <kora/sh_lwa_user_data.h>
#include <kora/sm.h>
#include <strings.h>

#include <cctype>
#include <cmath>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>

#include "mattex_internal.h"

namespace Kora::Display {

// Registers the material class and its entity subtype at load time, and keeps the list of
// attribute objects that mirrors an effect's adjustable parameters. ImportCgfxMaterial rebuilds
// the list from an effect, after which the stored values are the master copy: they are pushed into
// an effect for display, written to renderer user data and overwritten from it. Attributes are
// matched to effect parameters and user data entries by parameter name. The list may contain null
// entries, so the loops over it test each one.
OM::ClassIdentifier CgfxMaterialClassId = 0;
OM::AttributeId CgfxMaterial::m_cgfxArchiveMaterialFileNameAttId, CgfxMaterial::m_cgfxFileNameAttId,
    CgfxMaterial::m_currentTechniqueNameAttId, CgfxMaterial::m_attributeObjectsAttId,
    CgfxMaterial::m_cgfxTextureSpaceTypeAttId;

namespace {

const char* const kSourceFile = "Display_CgfxMaterial";
const char* const kAttributeClassName = "Kora::Display::CgfxAttribute";

// The rows are positional, so their order must follow the fields of AttributeDescriptor. The
// attribute list is the one reference row: it has variable length, names the class of its
// elements, and is two-way, so entries have to be set with SetTwoWayPointerValue.
const OM::AttributeDescriptor kAttributes[] = {
    {&CgfxMaterialClassId, &CgfxMaterial::m_cgfxArchiveMaterialFileNameAttId, "m_cgfxArchiveMaterialFileName", nullptr,
     nullptr, 1001, OM_ATT_STRING, OM_ELEMENTS_ONE, 0, 0,
     OM::AccessMember<&CgfxMaterial::m_cgfxArchiveMaterialFileName>},
    {&CgfxMaterialClassId, &CgfxMaterial::m_cgfxFileNameAttId, "m_cgfxFileName", nullptr, nullptr, 1002, OM_ATT_STRING,
     OM_ELEMENTS_ONE, 0, 0, OM::AccessMember<&CgfxMaterial::m_cgfxFileName>},
    {&CgfxMaterialClassId, &CgfxMaterial::m_currentTechniqueNameAttId, "m_currentTechniqueName", nullptr, nullptr, 1003,
     OM_ATT_STRING, OM_ELEMENTS_ONE, 0, 0, OM::AccessMember<&CgfxMaterial::m_currentTechniqueName>},
    {&CgfxMaterialClassId, &CgfxMaterial::m_attributeObjectsAttId, "m_attributeObjects", nullptr, &kAttributeClassName,
     1004, OM_ATT_REFERENCE, OM_ELEMENTS_VARIABLE, OM_ATT_FLAG_TWO_WAY, 0,
     OM::AccessMember<&CgfxMaterial::m_attributeObjects>},
    {&CgfxMaterialClassId, &CgfxMaterial::m_cgfxTextureSpaceTypeAttId, "m_cgfxTextureSpaceType", nullptr, nullptr, 1005,
     OM_ATT_INT, OM_ELEMENTS_ONE, 0, 0, OM::AccessMember<&CgfxMaterial::m_cgfxTextureSpaceType>},
};

const char* const kModuleNames[] = {"Kora::Display::CgfxMaterial"};
const OM::SchemaModule kModule{"Kora::Display::CgfxMaterial", 1, kModuleNames, 3};
const char* const kAlias[] = {"CgfxMaterial"};

OM::ClassRegistration Registration() {
  OM::ClassRegistration r =
      OM::ModuleClassRegistration(kModule, "Kora::Display::CgfxMaterial", kAlias, &CgfxMaterialClassId, 1000,
                                  "Kora::ES_material_type", static_cast<int>(std::size(kAttributes)), kAttributes,
                                  CreateCgfxMaterialCallback, OM::Object::SizeOfObjectFunction<CgfxMaterial>);
  // Set after the helper has returned, so this value replaces whatever the helper put there.
  r.checksum = 0x2b953a44;
  return r;
}
OM::ClassRegistrant g_registrant(Registration());

// Its constructor does the work: the static object below ties material subtype 1 to this class
// when the program loads. It is defined after the registrant, so the class is handed over before
// its name is mapped.
struct Mapping {
  Mapping() { RM_set_type_class_mapping(RM_material_type, 1, "Kora::Display::CgfxMaterial"); }
} g_mapping;

// Negated components so close to zero that they are traces of rounding become zero.
float NegatedDirection(double component) {
  // The test also removes negative zero: a component of 0.0 negates to -0.0, which is within the
  // limit and comes back as plain 0.
  const double negated = -component;
  return std::fabs(negated) <= 1e-15 ? 0.0f : static_cast<float>(negated);
}

std::string Trimmed(const char* text) {
  std::string s = mattex::TextOf(text);
  // The cast is needed because isspace is undefined for negative values, which a plain char above
  // 127 can have.
  const auto blank = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
  while (!s.empty() && blank(s.back())) s.pop_back();
  // "  Old Steel " becomes "Old Steel". A text of blanks only becomes empty, which Rename then
  // refuses.
  size_t start = 0;
  while (start < s.size() && blank(s[start])) ++start;
  return s.substr(start);
}

// Gives the entity of the old name the new one, unless another entity of its kind bears it already.
template <class Description>
bool Rename(const char* old_name, const std::string& new_name,
            int (*find)(const char*, tag_t*, Description*)) {
  auto description = std::make_unique<Description>();
  tag_t entity = NULL_TAG;
  // The return code is not used; whether the tag was filled decides. That is why both tags start
  // as NULL_TAG.
  find(old_name, &entity, description.get());
  if (entity == NULL_TAG || new_name.empty() || strcasecmp(new_name.c_str(), "NONE") == 0) return false;
  tag_t namesake = NULL_TAG;
  find(new_name.c_str(), &namesake, description.get());
  // Renaming an entity to the name it already has also ends here, because the search finds the
  // entity itself, and counts as not renamed.
  if (namesake != NULL_TAG) return false;
  ES_remove_entity_name(entity);
  OM::UserObjectName::Set(TAG_ask_pointer_of_tag(entity), UString(new_name));
  return true;
}

}  // namespace

OM::SidContext CgfxMaterial::ask_sid_context() const {
  return JAM_create_naming_context(OM_ask_owning_part(this), UString(".CgfxMattex"));
}

char* CgfxMaterial::ask_journal_class_name() { return SM_string_copy("QVOpen.Display.CgfxMattex"); }

// GetMaterialName returns an allocated string, so it is released once the identifier has been made
// from it. The attributes put this identifier in front of their own.
UString CgfxMaterial::GetSid() const {
  char* name = GetMaterialName();
  const UString sid = UString::from_locale(name);
  SM_free(name);
  return sid;
}

void CgfxMaterial::SetCgFXFileName(const char* file_name) { OM_set_text(this, m_cgfxFileNameAttId, file_name); }
const char* CgfxMaterial::GetCgFXArchiveMaterialFileName() const {
  return OM_ask_text(this, m_cgfxArchiveMaterialFileNameAttId);
}
void CgfxMaterial::SetCgFXArchiveMaterialFileName(const char* file_name) {
  OM_set_text(this, m_cgfxArchiveMaterialFileNameAttId, file_name);
}
const char* CgfxMaterial::GetCurrentTechniqueName() const { return OM_ask_text(this, m_currentTechniqueNameAttId); }
void CgfxMaterial::SetCurrentTechniqueName(const char* name) { OM_set_text(this, m_currentTechniqueNameAttId, name); }
void CgfxMaterial::SetCgfxTextureSpaceType(int type) { OM_set_int(this, m_cgfxTextureSpaceTypeAttId, type); }

CgfxAttribute* CgfxMaterial::GetAttributeObjects(int position) const {
  return static_cast<CgfxAttribute*>(m_attributeObjects.Get(position));
}

void CgfxMaterial::SetAttributeObjectsCount(int count) { m_attributeObjects.SetLength(count); }

void CgfxMaterial::SetAttributeObjects(int position, CgfxAttribute* attribute) {
  const int count = m_attributeObjects.Length();
  if (position != count) m_attributeObjects.ThrowIndexOutOfRange(position);
  if (position == count) m_attributeObjects.SetLength(count + 1);
  m_attributeObjects.SetTwoWayPointerValue(position, attribute);
}

// Returns a separate copy of the pointers, so that a caller can go on looping while the list
// itself changes, as DeleteAttributeObjects does. Null entries are copied too.
std::vector<CgfxAttribute*> CgfxMaterial::GetAttributeObjectsRange() const {
  std::vector<CgfxAttribute*> attributes;
  for (int i = 0; i < m_attributeObjects.Length(); ++i) attributes.push_back(GetAttributeObjects(i));
  return attributes;
}

void CgfxMaterial::ImportCgfxMaterial(const CGeffect* effect, const char* cgfx_file_name, const char*) {
  // The list is emptied before the effect is tested, so importing a null effect leaves a material
  // without attributes. The counter below starts at 0 to match.
  if (m_attributeObjects.Length() > 0) SetAttributeObjectsCount(0);
  if (effect == nullptr || *effect == nullptr) return;
  SetCgFXFileName(cgfx_file_name);
  int counter = 0;
  for (CGparameter parameter = cgGetFirstEffectParameter(*effect); parameter != nullptr;
       parameter = cgGetNextParameter(parameter)) {
    if (cgGetParameterClass(parameter) == CG_PARAMETERCLASS_STRUCT) {
      // The members of the "material" struct are the material's own values: all of them are kept.
      const char* name = cgGetParameterName(parameter);
      // Other structs are passed over whole. Stepping through the effect's parameters does not
      // enter a struct, so the members need the loop of their own below.
      if (name == nullptr || std::strcmp(name, "material") != 0) continue;
      for (CGparameter member = cgGetFirstStructParameter(parameter); member != nullptr;
           member = cgGetNextParameter(member)) {
        AddAttributeToArray(CreateAttributeObjOfType(&member), &counter);
      }
    } else if (SH_CGFX_parameter_is_tweakable_attribute(parameter)) {
      AddAttributeToArray(CreateAttributeObjOfType(&parameter), &counter);
    }
  }
}

// Picks the attribute class from the Cg type. A null result means that the type has no attribute
// class, CG_FLOAT2 for instance, and AddAttributeToArray ignores it.
CgfxAttribute* CgfxMaterial::CreateAttributeObjOfType(const CGparameter* parameter) {
  if (parameter == nullptr || *parameter == nullptr) return nullptr;
  switch (cgGetParameterType(*parameter)) {
    case CG_FLOAT:
      return CgfxAttributeFloatFactory::Create(this, parameter);
    case CG_FLOAT3: {
      CgfxAttributeFloat3* made = CgfxAttributeFloat3Factory::Create(this, parameter);
      // The factory knows nothing of colours, so the colour flag is set here after creation; a
      // parameter that is no colour is left without it.
      if (SH_CGFX_is_color_parameter(*parameter)) made->SetUseColorGUI(true);
      return made;
    }
    case CG_FLOAT4: {
      CgfxAttributeFloat4* made = CgfxAttributeFloat4Factory::Create(this, parameter);
      if (SH_CGFX_is_color_parameter(*parameter)) made->SetUseColorGUI(true);
      return made;
    }
    case CG_INT:
      return CgfxAttributeIntegerFactory::Create(this, parameter);
    case CG_STRING:
      return CgfxAttributeStringFactory::Create(this, parameter);
    case CG_TEXTURE:
      // A texture parameter is kept only when it carries a string, which then becomes the
      // attribute's value.
      return SH_CGFX_is_string_parameter(*parameter) ? CgfxAttributeStringFactory::Create(this, parameter) : nullptr;
    default:
      return nullptr;
  }
}

// The counter is both the number of attributes added and the next free position. It does not move
// for a null attribute, so a skipped type leaves no hole: float, float2, int end up as positions 0
// and 1.
void CgfxMaterial::AddAttributeToArray(CgfxAttribute* attribute, int* counter) {
  if (attribute == nullptr) return;
  SetAttributeObjectsCount(*counter + 1);
  m_attributeObjects.SetTwoWayPointerValue(*counter, attribute);
  ++*counter;
}

// Attributes whose name the effect does not know are skipped inside SetEffectParameterValue.
void CgfxMaterial::UpdateMaterialDisplay(const CGeffect* effect) {
  for (CgfxAttribute* attribute : GetAttributeObjectsRange()) {
    if (attribute != nullptr) attribute->SetEffectParameterValue(effect);
  }
}

// Stores the light direction in the attribute that mirrors the effect's light parameter and passes
// it on to the effect. False means that the effect has no such parameter, that no attribute bears
// its name, or that it is neither a float3 nor a float4.
bool CgfxMaterial::UpdateLighting(const CGeffect* effect, double x, double y, double z) {
  CGparameter light = nullptr;
  if (effect == nullptr || !SH_CGFX_ask_light_direction_parameter(*effect, &light)) return false;
  const std::string name = mattex::TextOf(cgGetParameterName(light));
  CgfxAttribute* found = nullptr;
  for (CgfxAttribute* attribute : GetAttributeObjectsRange()) {
    if (attribute != nullptr && name == attribute->GetParameterName()) {
      found = attribute;
      break;
    }
  }
  if (found == nullptr) return false;
  // The effect gets the opposite of the direction passed in: (0, 0, -1) becomes (0, 0, 1).
  const float direction[3] = {NegatedDirection(x), NegatedDirection(y), NegatedDirection(z)};
  const CGtype type = cgGetParameterType(light);
  if (type == CG_FLOAT4) {
    if (auto* four = dynamic_cast<CgfxAttributeFloat4*>(found)) {
      float values[4];
      // The stored values are read first so that the fourth component survives: (0, 0, 1, 0.5)
      // with the direction (1, 0, 0) becomes (-1, 0, 0, 0.5).
      four->AskValues(values);
      std::copy(direction, direction + 3, values);
      four->SetValues(values);
      // Has to come after SetValues, because the update sends the stored values and takes none
      // from here.
      four->UpdateParameterValueofType(&light);
    }
    return true;
  }
  if (type == CG_FLOAT3) {
    if (auto* three = dynamic_cast<CgfxAttributeFloat3*>(found)) {
      three->SetValues(direction);
      three->UpdateParameterValueofType(&light);
    }
    return true;
  }
  return false;
}

char* CgfxMaterial::GetMaterialName() const {
  char name[SH_NAME_BYTES];
  nat110("##327None", name, static_cast<int>(sizeof name));
  char user[SH_NAME_BYTES];
  // The default placed in the buffer above is replaced only when the read returns non-zero. Both
  // buffers have SH_NAME_BYTES bytes, so the whole array can be copied.
  if (ES_read_material_name(askTag(), user) != 0) std::memcpy(name, user, sizeof name);
  return SM_string_copy(name);
}

bool CgfxMaterial::SetMaterialName(const char* new_name, const char* old_name) {
  const std::string name = Trimmed(new_name);
  // Both renames must run, as a material and a texture may share the old name. Joining the calls
  // directly with || would skip the texture once the material had been renamed.
  const bool material = Rename<SH_material_s>(old_name, name, MATTEX__find_material_by_name);
  const bool texture = Rename<SH_texture_s>(old_name, name, MATTEX__find_texture_by_name);
  return material || texture;
}

void CgfxMaterial::DeleteAttributeObjects() {
  // The pointers are collected before the first deletion, since deleting an attribute alters the
  // list it stands in.
  const std::vector<CgfxAttribute*> attributes = GetAttributeObjectsRange();
  for (CgfxAttribute* attribute : attributes) {
    if (OM_is_valid_pointer(attribute)) OM_delete_object(attribute);
  }
  // The list would otherwise hold only the holes the deletions left.
  if (m_attributeObjects.Length() > 0) SetAttributeObjectsCount(0);
}

// Hands each named entry to the attribute it belongs to, and treats two names that are not effect
// parameters separately. Entries that match neither are ignored.
void CgfxMaterial::SetAttributesWithLWAUserDataValues(tag_t material, const SH_LWA_user_data_s* data, int count,
                                                      const char* const* entry_names) {
  const CgfxMaterial* holder = OM::TagToTypedPointer<CgfxMaterial>(material, CgfxMaterialClassId);
  const size_t prefix = std::strlen(CGFX_USER_DATA_PREFIX);
  for (int i = 0; i < count && entry_names != nullptr; ++i) {
    const char* entry = entry_names[i];
    if (entry == nullptr) continue;
    // The prefix is cut off by length. An entry no longer than the prefix gives an empty name,
    // which matches nothing.
    const std::string short_name = std::strlen(entry) > prefix ? std::string(entry + prefix) : std::string();
    CgfxAttribute* found = nullptr;
    if (holder != nullptr && !short_name.empty()) {
      for (CgfxAttribute* attribute : holder->GetAttributeObjectsRange()) {
        if (attribute != nullptr && short_name == attribute->GetParameterName()) {
          found = attribute;
          break;
        }
      }
    }
    if (found != nullptr) {
      // The attribute gets the full entry name, prefix included, because that is the key in the
      // user data. Attributes are tried before the two fixed names, so a parameter with such a
      // name would win.
      found->SetWithLWAUserDataValue(data, entry);
    } else if (short_name == "current_technique_name") {
      if (char* technique = SH_get_LWA_string_user_data_value(data, entry)) {
        SetCurrentTechniqueName(technique);
        SM_free(technique);
      }
    } else if (short_name == "texture_space_type") {
      int type = 0;
      if (SH_get_LWA_int_user_data_value(data, entry, &type)) SetCgfxTextureSpaceType(type);
    }
  }
}

void CgfxMaterial::OutputAttributesToLWAUserData(SH_LWA_user_data_s* data) const {
  for (const CgfxAttribute* attribute : GetAttributeObjectsRange()) {
    if (attribute == nullptr) continue;
    // The entry name is built just as SetAttributesWithLWAUserDataValues takes it apart, so the
    // two must change together.
    const std::string entry = std::string(CGFX_USER_DATA_PREFIX) + attribute->GetParameterName();
    attribute->OutputAttrToLWAUserData(data, entry.c_str());
  }
}

void CgfxMaterial::CopyAttributeObjects(const CgfxMaterial* source) {
  if (source == nullptr || source == this) return;
  // The positions are overwritten below without deleting what they held, so the target has to
  // start without attributes.
  mattex::CheckAssertion(GetAttributeObjectsCount() == 0, kSourceFile, __LINE__, "GetAttributeObjectsCount() == 0");
  const int count = source->GetAttributeObjectsCount();
  SetAttributeObjectsCount(count);
  for (int i = 0; i < count; ++i) {
    CgfxAttribute* from = source->GetAttributeObjects(i);
    // An empty place in the source stays empty in the copy, so that the other attributes keep
    // their positions.
    if (from == nullptr) continue;
    auto* copy = static_cast<CgfxAttribute*>(OM_copy_object(from));
    // Each material needs attribute objects of its own; this makes the copy belong to this
    // material and not to the source.
    copy->InitBaseObject(this);
    m_attributeObjects.SetTwoWayPointerValue(i, copy);
  }
  OM_set_text(this, m_cgfxArchiveMaterialFileNameAttId, source->m_cgfxArchiveMaterialFileName);
  OM_set_text(this, m_cgfxFileNameAttId, source->m_cgfxFileName);
  OM_set_text(this, m_currentTechniqueNameAttId, source->m_currentTechniqueName);
  OM_set_int(this, m_cgfxTextureSpaceTypeAttId, source->m_cgfxTextureSpaceType);
}

// Gives a material with an empty list and no effect fields set; ImportCgfxMaterial or
// CopyAttributeObjects fills it afterwards.
CgfxMaterial* CgfxMaterialFactory::Create() {
  auto* material = static_cast<CgfxMaterial*>(OM::ObjectFactory::CreateObject(CgfxMaterialClassId));
  material->SetAttributeObjectsCount(0);
  return material;
}

OM::Object* CreateCgfxMaterialCallback(void* memory, OM::ClassIdentifier class_id, void* argument) {
  return OM::Object::CustomConstructObjectFunction<CgfxMaterial>(memory, class_id, argument);
}

}  // namespace Kora::Display
