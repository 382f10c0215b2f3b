// The Cg effect material: the material entity (type 180, subtype 1) of a render material whose
// look comes from a CgFX effect file, with the effect's file, technique and texture space, and one
// attribute object per user-adjustable effect parameter. The attributes keep the user's values with
// the part, write them into the loaded effect, take the light direction and are exchanged with the
// renderer's material user data. Effects and parameters are passed in by the address of their
// handle on every call and never stored.
#pragma once

#include <brakka_export.h>
#include <cg/cg.h>
#include <kora/om.h>
#include <kora/sh_mattex.h>
#include <kora/ustring.h>

#include <vector>

struct SH_LWA_user_data_s;

namespace Kora::Display {

class CgfxMaterial;

// The prefix of the renderer user-data entries of a material's attributes.
constexpr const char* CGFX_USER_DATA_PREFIX = "Kora:";

class BRAKKA_EXPORT CgfxAttribute : public OM::TaggedObject {
 public:
  CgfxAttribute(OM::ClassIdentifier class_id, void* argument) : OM::TaggedObject(class_id, argument) {}

  OM::SidContext ask_sid_context() const override;
  char* ask_journal_class_name() override;
  // The material's journal identifier, ":" and the parameter name.
  UString GetSid() const override;

  // Writes the value into the parameter. The base class has no value: it raises 580203.
  virtual void UpdateParameterValueofType(const CGparameter* parameter);
  // Reads the value from the entry of that name; a missing entry changes nothing.
  virtual void SetWithLWAUserDataValue(const SH_LWA_user_data_s* data, const char* entry_name);
  virtual void OutputAttrToLWAUserData(SH_LWA_user_data_s* data, const char* entry_name) const;

  const char* GetParameterName() const;
  void SetParameterName(const char* name);
  const char* GetSemanticName() const;
  void SetSemanticName(const char* name);
  const char* GetUILabel() const;
  void SetUILabel(const char* label);
  bool GetMakeUIInsensitive() const { return m_makeUIInsensitive; }
  void SetMakeUIInsensitive(bool insensitive);

  // The material whose list holds this attribute (null when none does).
  CgfxMaterial* AskParentCgfxMaterial() const;
  // Writes the value into the effect's parameter of this attribute's name, when there is one.
  void SetEffectParameterValue(const CGeffect* effect);
  void InitBaseObject(OM::Object* owner);
  // Fills the common fields from the parameter (name, label, whether the user may edit it).
  void InitCreate(OM::Object* owner, const CGparameter* parameter);

  char* m_parameterName = nullptr;
  char* m_semanticName = nullptr;
  char* m_uiLabel = nullptr;
  bool m_makeUIInsensitive = false;
  static OM::AttributeId m_parameterNameAttId, m_semanticNameAttId, m_uiLabelAttId, m_makeUIInsensitiveAttId;
};

class BRAKKA_EXPORT CgfxAttributeInteger : public CgfxAttribute {
 public:
  CgfxAttributeInteger(OM::ClassIdentifier class_id, void* argument) : CgfxAttribute(class_id, argument) {}
  void UpdateParameterValueofType(const CGparameter* parameter) override;
  void SetWithLWAUserDataValue(const SH_LWA_user_data_s* data, const char* entry_name) override;
  void OutputAttrToLWAUserData(SH_LWA_user_data_s* data, const char* entry_name) const override;
  void InitCreate(OM::Object* owner, const CGparameter* parameter);
  int GetValue() const { return m_value; }
  void SetValue(int value);

  int32_t m_value = 0;
  static OM::AttributeId m_valueAttId;
};

// The 32-bit float values of the classes below are kept as reals by the object manager.
class BRAKKA_EXPORT CgfxAttributeFloat : public CgfxAttribute {
 public:
  CgfxAttributeFloat(OM::ClassIdentifier class_id, void* argument) : CgfxAttribute(class_id, argument) {}
  void UpdateParameterValueofType(const CGparameter* parameter) override;
  void SetWithLWAUserDataValue(const SH_LWA_user_data_s* data, const char* entry_name) override;
  void OutputAttrToLWAUserData(SH_LWA_user_data_s* data, const char* entry_name) const override;
  // The value, and the slider's range and step when the parameter is shown as a slider.
  void InitCreate(OM::Object* owner, const CGparameter* parameter);
  float GetValue() const { return static_cast<float>(m_value); }
  void SetValue(float value);
  float GetScaleRangeMin() const { return static_cast<float>(m_scaleRangeMin); }
  void SetScaleRangeMin(float value);
  float GetScaleRangeMax() const { return static_cast<float>(m_scaleRangeMax); }
  void SetScaleRangeMax(float value);
  float GetScaleStep() const { return static_cast<float>(m_scaleStep); }
  void SetScaleStep(float value);
  bool GetUseGUIScale() const { return m_useGUIScale; }
  void SetUseGUIScale(bool use);

  double m_value = 0.0;
  bool m_useGUIScale = false;
  double m_scaleRangeMin = 0.0;
  double m_scaleRangeMax = 1.0;
  double m_scaleStep = 0.1;
  static OM::AttributeId m_valueAttId, m_useGUIScaleAttId, m_scaleRangeMinAttId, m_scaleRangeMaxAttId,
      m_scaleStepAttId;
};

// Three or four floats (a colour or a vector); N is their number.
template <int N>
class BRAKKA_EXPORT CgfxAttributeFloats : public CgfxAttribute {
 public:
  CgfxAttributeFloats(OM::ClassIdentifier class_id, void* argument) : CgfxAttribute(class_id, argument) {}
  void UpdateParameterValueofType(const CGparameter* parameter) override;
  // The entry is a text of N numbers separated by ":"; a text of any other count changes nothing.
  void SetWithLWAUserDataValue(const SH_LWA_user_data_s* data, const char* entry_name) override;
  void OutputAttrToLWAUserData(SH_LWA_user_data_s* data, const char* entry_name) const override;
  // The parameter's first N floats (zero where it has fewer); a colour parameter is edited as one.
  void InitCreate(OM::Object* owner, const CGparameter* parameter);
  virtual void SetValues(const float* values);
  virtual void AskValues(float* values) const;
  bool GetUseColorGUI() const { return m_useColorGUI; }
  void SetUseColorGUI(bool use);

  double m_value[N] = {};
  bool m_useColorGUI = false;
};
extern template class CgfxAttributeFloats<3>;
extern template class CgfxAttributeFloats<4>;

class BRAKKA_EXPORT CgfxAttributeFloat3 : public CgfxAttributeFloats<3> {
 public:
  CgfxAttributeFloat3(OM::ClassIdentifier class_id, void* argument) : CgfxAttributeFloats<3>(class_id, argument) {}
  static OM::AttributeId m_valueAttId, m_useColorGUIAttId;
};

class BRAKKA_EXPORT CgfxAttributeFloat4 : public CgfxAttributeFloats<4> {
 public:
  CgfxAttributeFloat4(OM::ClassIdentifier class_id, void* argument) : CgfxAttributeFloats<4>(class_id, argument) {}
  static OM::AttributeId m_valueAttId, m_useColorGUIAttId;
};

// A file name: the value lives in the parameter's resource annotation, not in the parameter.
class BRAKKA_EXPORT CgfxAttributeString : public CgfxAttribute {
 public:
  CgfxAttributeString(OM::ClassIdentifier class_id, void* argument) : CgfxAttribute(class_id, argument) {}
  void UpdateParameterValueofType(const CGparameter* parameter) override;
  void SetWithLWAUserDataValue(const SH_LWA_user_data_s* data, const char* entry_name) override;
  void OutputAttrToLWAUserData(SH_LWA_user_data_s* data, const char* entry_name) const override;
  void InitCreate(OM::Object* owner, const CGparameter* parameter);
  const char* GetValue() const;
  void SetValue(const char* value);
  // Binds the texture object to the effect's "ColorSampler" and applies its sampler state.
  void UpdateTexture(const CGeffect* effect, unsigned int texture);

  char* m_value = nullptr;
  static OM::AttributeId m_valueAttId;
};

class BRAKKA_EXPORT CgfxMaterial : public ES_material_type {
 public:
  CgfxMaterial(OM::ClassIdentifier class_id, void* argument) : ES_material_type(class_id, argument) {}

  OM::SidContext ask_sid_context() const override;
  char* ask_journal_class_name() override;
  // The material's name.
  UString GetSid() const override;

  // Rebuilds the attribute list from the effect's adjustable parameters and the members of its
  // "material" struct, in effect order. The objects of an earlier list are not deleted here.
  virtual void ImportCgfxMaterial(const CGeffect* effect, const char* cgfx_file_name, const char* unused);
  // A new attribute of the class that suits the parameter's type, owned by this material; null
  // for a type no attribute holds.
  virtual CgfxAttribute* CreateAttributeObjOfType(const CGparameter* parameter);
  // Stores a non-null attribute at the counter's position and counts it.
  virtual void AddAttributeToArray(CgfxAttribute* attribute, int* counter);
  // Writes every attribute's value into the effect.
  virtual void UpdateMaterialDisplay(const CGeffect* effect);
  // Writes the negated light direction into the effect's light-direction parameter and its
  // attribute: false when the effect has none or no attribute is of its name.
  virtual bool UpdateLighting(const CGeffect* effect, double x, double y, double z);
  // The effect file ("" and null alike: null when none was set).
  virtual const char* GetCgFXFileName() const { return m_cgfxFileName; }
  virtual void SetCgFXFileName(const char* file_name);
  // A new SM text the caller frees: the material's name, or the text for none.
  virtual char* GetMaterialName() const;
  // Gives the new name to the render material and texture of the old name; true when one took it.
  virtual bool SetMaterialName(const char* new_name, const char* old_name);
  virtual void DeleteAttributeObjects();
  // Copies the source's attributes (this material must have none yet) and what its effect keeps:
  // its file, technique, archive name and texture space.
  virtual void CopyAttributeObjects(const CgfxMaterial* source);
  // Reads the named renderer user-data entries into the attributes of the material of the tag,
  // and the technique and texture space into this material.
  virtual void SetAttributesWithLWAUserDataValues(tag_t material, const SH_LWA_user_data_s* data, int count,
                                                  const char* const* entry_names);
  virtual void OutputAttributesToLWAUserData(SH_LWA_user_data_s* data) const;

  int GetAttributeObjectsCount() const { return m_attributeObjects.Length(); }
  CgfxAttribute* GetAttributeObjects(int position) const;
  void SetAttributeObjectsCount(int count);
  // The position equal to the count appends; one beyond raises index-out-of-range.
  void SetAttributeObjects(int position, CgfxAttribute* attribute);
  std::vector<CgfxAttribute*> GetAttributeObjectsRange() const;

  const char* GetCgFXArchiveMaterialFileName() const;
  void SetCgFXArchiveMaterialFileName(const char* file_name);
  const char* GetCurrentTechniqueName() const;
  void SetCurrentTechniqueName(const char* name);
  int GetCgfxTextureSpaceType() const { return m_cgfxTextureSpaceType; }
  void SetCgfxTextureSpaceType(int type);

  char* m_cgfxArchiveMaterialFileName = nullptr;
  char* m_cgfxFileName = nullptr;
  char* m_currentTechniqueName = nullptr;
  OM::PointerVla m_attributeObjects;
  int32_t m_cgfxTextureSpaceType = 0;
  static OM::AttributeId m_cgfxArchiveMaterialFileNameAttId, m_cgfxFileNameAttId, m_currentTechniqueNameAttId,
      m_attributeObjectsAttId, m_cgfxTextureSpaceTypeAttId;
};

// Factories: each makes the object through the object manager; an attribute is owned by the
// material given and filled from the parameter whose handle is at the address.
class BRAKKA_EXPORT CgfxMaterialFactory {
 public:
  static CgfxMaterial* Create();
};
class BRAKKA_EXPORT CgfxAttributeIntegerFactory {
 public:
  static CgfxAttributeInteger* Create(OM::Object* owner, const CGparameter* parameter);
};
class BRAKKA_EXPORT CgfxAttributeFloatFactory {
 public:
  static CgfxAttributeFloat* Create(OM::Object* owner, const CGparameter* parameter);
};
class BRAKKA_EXPORT CgfxAttributeFloat3Factory {
 public:
  static CgfxAttributeFloat3* Create(OM::Object* owner, const CGparameter* parameter);
};
class BRAKKA_EXPORT CgfxAttributeFloat4Factory {
 public:
  static CgfxAttributeFloat4* Create(OM::Object* owner, const CGparameter* parameter);
};
class BRAKKA_EXPORT CgfxAttributeStringFactory {
 public:
  static CgfxAttributeString* Create(OM::Object* owner, const CGparameter* parameter);
};

extern BRAKKA_EXPORT OM::ClassIdentifier CgfxMaterialClassId;
extern BRAKKA_EXPORT OM::ClassIdentifier CgfxAttributeClassId;
extern BRAKKA_EXPORT OM::ClassIdentifier CgfxAttributeIntegerClassId;
extern BRAKKA_EXPORT OM::ClassIdentifier CgfxAttributeFloatClassId;
extern BRAKKA_EXPORT OM::ClassIdentifier CgfxAttributeFloat3ClassId;
extern BRAKKA_EXPORT OM::ClassIdentifier CgfxAttributeFloat4ClassId;
extern BRAKKA_EXPORT OM::ClassIdentifier CgfxAttributeStringClassId;

// Constructors in place for the object manager, one per class that can be made.
BRAKKA_EXPORT OM::Object* CreateCgfxMaterialCallback(void* memory, OM::ClassIdentifier class_id, void* argument);
BRAKKA_EXPORT OM::Object* CreateCgfxAttributeIntegerCallback(void* memory, OM::ClassIdentifier class_id,
                                                             void* argument);
BRAKKA_EXPORT OM::Object* CreateCgfxAttributeFloatCallback(void* memory, OM::ClassIdentifier class_id, void* argument);
BRAKKA_EXPORT OM::Object* CreateCgfxAttributeFloat3Callback(void* memory, OM::ClassIdentifier class_id, void* argument);
BRAKKA_EXPORT OM::Object* CreateCgfxAttributeFloat4Callback(void* memory, OM::ClassIdentifier class_id, void* argument);
BRAKKA_EXPORT OM::Object* CreateCgfxAttributeStringCallback(void* memory, OM::ClassIdentifier class_id, void* argument);

}  // namespace Kora::Display
