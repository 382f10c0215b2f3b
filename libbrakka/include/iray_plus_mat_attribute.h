// The parameter tree of an Iray+ material: containers and typed leaves (enumeration, integer, one
// to four reals, string), their names, their values as text, and the hand-over of a material
// component to the renderer. The objects are transient: the tree lives while the host keeps it.
#pragma once

#include <brakka_export.h>
#include <kora/om.h>
#include <kora/ustring.h>

#include <vector>

namespace Kora::Display {

class IrayPlusMatAttributeContainer;

// Answers of the integer-valued operations.
constexpr int IRAY_PLUS_OK = 0;
constexpr int IRAY_PLUS_ERR_NULL_OTHER = 3520011;    // the other attribute is null
constexpr int IRAY_PLUS_ERR_NO_COMPONENT = 3520012;  // no renderer component has the unique name
constexpr int IRAY_PLUS_ERR_OTHER_CLASS = 3520027;   // the other attribute is of another class
constexpr int IRAY_PLUS_ERR_BAD_TEXT = 3520047;      // too few values in the text, or a failure

class BRAKKA_EXPORT IrayPlusMatAttribute : public OM::TaggedObject {
 public:
  IrayPlusMatAttribute(OM::ClassIdentifier class_id, void* argument) : OM::TaggedObject(class_id, argument) {}

  OM::SidContext ask_sid_context() const override;
  char* ask_journal_class_name() override;
  UString GetSid() const override;
  void cascade_destroy() override;

  // Hands the component this attribute belongs to over to the renderer: 0, or 3520012 when no
  // component of the material's first four layers bears the component root's unique name.
  virtual int SubmitMatComponent();
  // Takes the value of another attribute of the same class: 0, 3520011 (null), 3520027 (class).
  virtual int SetValueFromOtherAttribute(const IrayPlusMatAttribute* other);
  // Reads the value from its text: 0, or 3520047 when the text holds too few values.
  virtual int SetValueFromString(const UString& text);
  // The value as text, whole (reals as "%.17g", so that the text reads back to the same value).
  virtual UString GetValueToString() const;

  const char* GetParameterName() const;
  // Sets the parameter name and the label both.
  void SetParameterName(const char* name);
  UString GetMaterialName() const;
  void SetMaterialName(const UString& name);
  const char* GetMatComponentName() const;
  void SetMatComponentName(const char* name);
  const char* GetLayerUniqueName() const;
  void SetLayerUniqueName(const char* name);
  const char* GetUILabel() const;
  void SetUILabel(const char* label);
  IrayPlusMatAttributeContainer* GetParentContainer() const;
  void SetParentContainer(IrayPlusMatAttributeContainer* container);
  UString GetParameterDescription() const;
  void SetParameterDescription(const UString& description);
  UString GetParameterThumbnailPath() const;
  void SetParameterThumbnailPath(const UString& path);
  int GetIrayPlusParameterType() const { return m_irayPlusParameterType; }
  void SetIrayPlusParameterType(int type);
  int GetUserLevel() const { return m_userLevel; }
  void SetUserLevel(int level);
  bool GetMakeUIInsensitive() const { return m_makeUIInsensitive; }
  void SetMakeUIInsensitive(bool insensitive);
  bool GetMakeUIInvisible() const { return m_makeUIInvisible; }
  void SetMakeUIInvisible(bool invisible);
  bool CanModificationChangeParameterSet() const { return m_modificationChangeParameterSet; }
  void SetModificationChangeParameterSet(bool can_change);
  bool HasParamSetChangingParamChanged() const { return m_paramSetChangingParamChanged; }
  void SetParamSetChangingParamChanged(bool changed);

  // The parameter name prefixed with the names of the containers above it up to "Material"
  // ("Layers-1-tint": a layer is named by its position in "Layers").
  UString GetHierarchicalParamName() const;
  // Puts the attribute in the part of the owner (or in the owner itself when that is a part).
  void InitBaseObject(OM::Object* owner);

  char* m_parameterName = nullptr;
  char* m_materialName = nullptr;
  char* m_matComponentName = nullptr;
  char* m_layerUniqueName = nullptr;
  char* m_uiLabel = nullptr;
  OM::Object* m_parentContainer = nullptr;
  char* m_parameterDescription = nullptr;
  char* m_parameterThumbnailPath = nullptr;
  int32_t m_irayPlusParameterType = -1;
  int32_t m_userLevel = 1;
  bool m_makeUIInsensitive = false;
  bool m_makeUIInvisible = false;
  bool m_modificationChangeParameterSet = false;
  bool m_paramSetChangingParamChanged = false;
  static OM::AttributeId m_parameterNameAttId, m_materialNameAttId, m_matComponentNameAttId, m_layerUniqueNameAttId,
      m_uiLabelAttId, m_parentContainerAttId, m_parameterDescriptionAttId, m_parameterThumbnailPathAttId,
      m_irayPlusParameterTypeAttId, m_userLevelAttId, m_makeUIInsensitiveAttId, m_makeUIInvisibleAttId,
      m_modificationChangeParameterSetAttId, m_paramSetChangingParamChangedAttId;
};

class BRAKKA_EXPORT IrayPlusMatAttributeContainer : public IrayPlusMatAttribute {
 public:
  IrayPlusMatAttributeContainer(OM::ClassIdentifier class_id, void* argument)
      : IrayPlusMatAttribute(class_id, argument) {}
  void cascade_destroy() override;
  int SetValueFromOtherAttribute(const IrayPlusMatAttribute* other) override;
  int SetValueFromString(const UString& text) override;
  UString GetValueToString() const override;

  // Appends the child, which takes this container as its own and inherits its material name (and
  // its component name, when it has one). A null child, this container or one above it is not
  // added: the tree stays a tree.
  virtual void AddAttributeToArray(IrayPlusMatAttribute* child);
  // Deletes the child at the position (index-out-of-range outside the list); later ones move up.
  virtual void DeleteAttributeObject(int position);
  virtual void DeleteAttributeObjects();

  int GetAttributeObjectsCount() const { return m_attributeObjects.Length(); }
  IrayPlusMatAttribute* GetAttributeObjects(int position) const;
  void SetAttributeObjectsCount(int count);
  // The position equal to the count appends; one beyond raises index-out-of-range.
  void SetAttributeObjects(int position, IrayPlusMatAttribute* attribute);
  std::vector<IrayPlusMatAttribute*> GetAttributeObjectsRange() const;

  OM::PointerVla m_attributeObjects;
  static OM::AttributeId m_attributeObjectsAttId;
};

class BRAKKA_EXPORT IrayPlusMatAttributeEnum : public IrayPlusMatAttribute {
 public:
  IrayPlusMatAttributeEnum(OM::ClassIdentifier class_id, void* argument) : IrayPlusMatAttribute(class_id, argument) {}
  int SubmitMatComponent() override;
  int SetValueFromOtherAttribute(const IrayPlusMatAttribute* other) override;
  // The position of the first item of that text, made the value; -1 when no item has it.
  int SetValueFromString(const UString& text) override;
  UString GetValueToString() const override;
  virtual void InitEnumItems(const std::vector<UString>& items);

  int GetEnumItemCount() const { return m_enumItem.Length(); }
  UString GetEnumItem(int position) const;
  std::vector<UString> GetEnumItemRange() const;
  void SetEnumItem(int position, const UString& item);
  void SetEnumItemCount(int count);
  int GetEnumValue() const { return m_enumValue; }
  // -1 is ignored; the first value set becomes the old value too.
  void SetEnumValue(int position);
  int GetOldValue() const { return m_oldValue; }
  void SetOldValue(int value);

  OM::Utf8StringVla m_enumItem;
  int32_t m_enumValue = -1;
  int32_t m_oldValue = -1;
  static OM::AttributeId m_enumItemAttId, m_enumValueAttId, m_oldValueAttId;
};

class BRAKKA_EXPORT IrayPlusMatAttributeInteger : public IrayPlusMatAttribute {
 public:
  IrayPlusMatAttributeInteger(OM::ClassIdentifier class_id, void* argument)
      : IrayPlusMatAttribute(class_id, argument) {}
  int SetValueFromOtherAttribute(const IrayPlusMatAttribute* other) override;
  int SetValueFromString(const UString& text) override;
  UString GetValueToString() const override;
  int GetValue() const { return m_value; }
  void SetValue(int value);
  int GetScaleRangeMin() const { return m_scaleRangeMin; }
  void SetScaleRangeMin(int value);
  int GetScaleRangeMax() const { return m_scaleRangeMax; }
  void SetScaleRangeMax(int value);
  int GetScaleStep() const { return m_scaleStep; }
  void SetScaleStep(int value);
  bool GetUseGUIScale() const { return m_useGUIScale; }
  void SetUseGUIScale(bool use);

  int32_t m_value = 0;
  int32_t m_scaleRangeMin = 0;
  int32_t m_scaleRangeMax = 1;
  int32_t m_scaleStep = 2147483647;
  bool m_useGUIScale = false;
  static OM::AttributeId m_valueAttId, m_scaleRangeMinAttId, m_scaleRangeMaxAttId, m_scaleStepAttId, m_useGUIScaleAttId;
};

class BRAKKA_EXPORT IrayPlusMatAttributeFloat : public IrayPlusMatAttribute {
 public:
  IrayPlusMatAttributeFloat(OM::ClassIdentifier class_id, void* argument) : IrayPlusMatAttribute(class_id, argument) {}
  int SetValueFromOtherAttribute(const IrayPlusMatAttribute* other) override;
  int SetValueFromString(const UString& text) override;
  UString GetValueToString() const override;
  double GetValue() const { return m_value; }
  void SetValue(double value);
  double GetScaleRangeMin() const { return m_scaleRangeMin; }
  void SetScaleRangeMin(double value);
  double GetScaleRangeMax() const { return m_scaleRangeMax; }
  void SetScaleRangeMax(double value);
  double GetScaleStep() const { return m_scaleStep; }
  void SetScaleStep(double value);
  bool GetUseGUIScale() const { return m_useGUIScale; }
  void SetUseGUIScale(bool use);

  double m_value = 0.0;
  double m_scaleRangeMin = 0.0;
  double m_scaleRangeMax = 1.0;
  double m_scaleStep = 1e19;
  bool m_useGUIScale = false;
  static OM::AttributeId m_valueAttId, m_scaleRangeMinAttId, m_scaleRangeMaxAttId, m_scaleStepAttId, m_useGUIScaleAttId;
};

// The two-, three- and four-real classes share their operations; N is the number of reals.
template <int N>
class BRAKKA_EXPORT IrayPlusMatAttributeReals : public IrayPlusMatAttribute {
 public:
  IrayPlusMatAttributeReals(OM::ClassIdentifier class_id, void* argument) : IrayPlusMatAttribute(class_id, argument) {}
  int SetValueFromOtherAttribute(const IrayPlusMatAttribute* other) override;
  // N reals separated by commas; a text of more keeps the first N.
  int SetValueFromString(const UString& text) override;
  UString GetValueToString() const override;
  virtual void SetValues(const double* values);
  virtual void AskValues(double* values) const;

  double m_value[N] = {};
};
extern template class IrayPlusMatAttributeReals<2>;
extern template class IrayPlusMatAttributeReals<3>;
extern template class IrayPlusMatAttributeReals<4>;

class BRAKKA_EXPORT IrayPlusMatAttributeFloat2 : public IrayPlusMatAttributeReals<2> {
 public:
  IrayPlusMatAttributeFloat2(OM::ClassIdentifier class_id, void* argument)
      : IrayPlusMatAttributeReals<2>(class_id, argument) {}
  static OM::AttributeId m_valueAttId;
};

class BRAKKA_EXPORT IrayPlusMatAttributeFloat3 : public IrayPlusMatAttributeReals<3> {
 public:
  IrayPlusMatAttributeFloat3(OM::ClassIdentifier class_id, void* argument)
      : IrayPlusMatAttributeReals<3>(class_id, argument) {}
  bool GetUseColorGUI() const { return m_useColorGUI; }
  void SetUseColorGUI(bool use);
  bool m_useColorGUI = false;
  static OM::AttributeId m_valueAttId, m_useColorGUIAttId;
};

class BRAKKA_EXPORT IrayPlusMatAttributeFloat4 : public IrayPlusMatAttributeReals<4> {
 public:
  IrayPlusMatAttributeFloat4(OM::ClassIdentifier class_id, void* argument)
      : IrayPlusMatAttributeReals<4>(class_id, argument) {}
  bool GetUseColorGUI() const { return m_useColorGUI; }
  void SetUseColorGUI(bool use);
  bool m_useColorGUI = false;
  static OM::AttributeId m_valueAttId, m_useColorGUIAttId;
};

class BRAKKA_EXPORT IrayPlusMatAttributeString : public IrayPlusMatAttribute {
 public:
  IrayPlusMatAttributeString(OM::ClassIdentifier class_id, void* argument) : IrayPlusMatAttribute(class_id, argument) {}
  int SetValueFromOtherAttribute(const IrayPlusMatAttribute* other) override;
  int SetValueFromString(const UString& text) override;
  UString GetValueToString() const override;
  const char* GetValue() const;
  void SetValue(const char* value);

  char* m_value = nullptr;
  static OM::AttributeId m_valueAttId;
};

// Factories: each makes the object and puts it in the part of `owner`.
class BRAKKA_EXPORT IrayPlusMatAttributeContainerFactory {
 public:
  static IrayPlusMatAttributeContainer* Create(OM::Object* owner, void* unused);
};
class BRAKKA_EXPORT IrayPlusMatAttributeEnumFactory {
 public:
  static IrayPlusMatAttributeEnum* Create(OM::Object* owner, void* unused);
};
class BRAKKA_EXPORT IrayPlusMatAttributeIntegerFactory {
 public:
  static IrayPlusMatAttributeInteger* Create(OM::Object* owner, const int* value);
};
class BRAKKA_EXPORT IrayPlusMatAttributeFloatFactory {
 public:
  static IrayPlusMatAttributeFloat* Create(OM::Object* owner, const double* value);
};
class BRAKKA_EXPORT IrayPlusMatAttributeFloat2Factory {
 public:
  static IrayPlusMatAttributeFloat2* Create(OM::Object* owner, const double* values);
};
class BRAKKA_EXPORT IrayPlusMatAttributeFloat3Factory {
 public:
  static IrayPlusMatAttributeFloat3* Create(OM::Object* owner, const double* values);
};
class BRAKKA_EXPORT IrayPlusMatAttributeFloat4Factory {
 public:
  static IrayPlusMatAttributeFloat4* Create(OM::Object* owner, const double* values);
};
class BRAKKA_EXPORT IrayPlusMatAttributeStringFactory {
 public:
  static IrayPlusMatAttributeString* Create(OM::Object* owner, const char* value);
};

extern BRAKKA_EXPORT OM::ClassIdentifier IrayPlusMatAttributeClassId;
extern BRAKKA_EXPORT OM::ClassIdentifier IrayPlusMatAttributeContainerClassId;
extern BRAKKA_EXPORT OM::ClassIdentifier IrayPlusMatAttributeEnumClassId;
extern BRAKKA_EXPORT OM::ClassIdentifier IrayPlusMatAttributeIntegerClassId;
extern BRAKKA_EXPORT OM::ClassIdentifier IrayPlusMatAttributeFloatClassId;
extern BRAKKA_EXPORT OM::ClassIdentifier IrayPlusMatAttributeFloat2ClassId;
extern BRAKKA_EXPORT OM::ClassIdentifier IrayPlusMatAttributeFloat3ClassId;
extern BRAKKA_EXPORT OM::ClassIdentifier IrayPlusMatAttributeFloat4ClassId;
extern BRAKKA_EXPORT OM::ClassIdentifier IrayPlusMatAttributeStringClassId;

}  // namespace Kora::Display
