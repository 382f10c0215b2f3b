// Attributes on objects managed by data management: the effectivity attribute properties builder
// (one String attribute carrying an effectivity text and its display text, with the effectivity
// table builder to compose it) and the attribute properties builder of a part creation object.
#pragma once

#include <brakka_export.h>
#include <kora/pdm_effectivity.h>
#include <vuvorov_attribute_properties.h>

// Refusals of a deletion.
constexpr int VUVOROV_ERR_MAY_NOT_DELETE = 512087;  // the description may not be deleted
constexpr int VUVOROV_ERR_DELETE_LOCKED = 512090;   // the value is locked
constexpr int VUVOROV_ERR_SYSTEM_OWNED = 512091;    // the description is owned by the system

namespace Kora::PDM {

class BRAKKA_EXPORT EffectivityAttributePropertiesBuilder : public JAX_BUILDER {
 public:
  static OM::ClassIdentifier& ThisClassId;
  using JAX_BUILDER::JAX_BUILDER;
  void InitCreate(PART_part* part, int count, const tag_t* tags);
  char* ask_journal_class_name() override;
  void cascade_destroy() override;
  int validate_nothrow() override;
  unsigned commit() override;

  // Rebuilds the groups; the attribute objects become those of group 0 (none without groups).
  void InitializeObjects(int count, const tag_t* tags);
  // The attribute objects become the set, ascending (an empty set leaves none).
  void SetAttributeObjects(const std::set<tag_t>& objects);
  std::set<tag_t> GetCurrentObjects() const;
  // The title the attribute has on the object: the builder's title, or the title whose alias it
  // is there. Reading, checking and writing all use it.
  UString ResolveTitle(tag_t object) const;
  bool GetAttribute(tag_t object, Attr::Attr* value, Attr::Desc* desc) const;
  void SetValues(Attr::Attr* value, Attr::Desc* desc) const;
  int CreateAttribute(bool* changed);
  int Delete(tag_t object);

  UString GetTitle() const;
  void SetTitle(const UString& title);
  UString GetCategory() const;
  void SetCategory(const UString& category);
  UString GetStringValue() const;
  void SetStringValue(const UString& value);
  UString GetDisplayValue() const;
  void SetDisplayValue(const UString& value);
  EffectivityTableBuilder* GetEffectivityTableBuilder() const;
  SELECT_OBJECT_list* GetSelectedObjects() const { return dynamic_cast<SELECT_OBJECT_list*>(m_selectedObjects); }
  void SetSelectedObjects(SELECT_OBJECT_list* list);
  void SetEffectivityTableBuilder(EffectivityTableBuilder* table);
  Attr::BehaviorCustomizationKey GetBehaviorCustomizationKey() const {
    return static_cast<Attr::BehaviorCustomizationKey>(m_behaviorCustomizationKey);
  }
  void SetBehaviorCustomizationKey(int key);
  void SetCurrentObjectsIndexInternal(int index);
  int GetNumAttributeObjects() const { return m_attributeObjects.Length(); }
  tag_t GetAttributeObjectsElem(int index) const { return m_attributeObjects.Get(index); }
  std::vector<tag_t> GetAttributeObjectsRange() const;
  int GetNumAttributePropertiesObjects() const { return m_attributePropertiesObjects.Length(); }
  Vuvorov::AttributePropertiesObject* GetAttributePropertiesObjectElem(int index) const;
  // Lengths and elements of the two arrays (an index equal to the length appends; one beyond it is
  // the manager's index-out-of-range error).
  void SetNumAttributeObjects(int length);
  void SetAttributeObjectsElem(int index, tag_t object);
  void SetNumAttributePropertiesObjects(int length);
  void SetAttributePropertiesObjectElem(int index, Vuvorov::AttributePropertiesObject* group);
  std::vector<Vuvorov::AttributePropertiesObject*> GetAttributePropertiesObjectsRange() const;

  OM::Object* m_selectedObjects = nullptr;
  OM::TagVla m_attributeObjects;
  char* m_category = nullptr;
  char* m_title = nullptr;
  char* m_stringValue = nullptr;
  char* m_displayValue = nullptr;
  OM::PointerVla m_attributePropertiesObjects;
  int32_t m_currentObjectsIndex = 0;
  int32_t m_behaviorCustomizationKey = 0;
  OM::Object* m_effectivityTableBuilder = nullptr;
  static OM::AttributeId m_selectedObjectsAttId, m_attributeObjectsAttId, m_categoryAttId, m_titleAttId,
      m_stringValueAttId, m_displayValueAttId, m_attributePropertiesObjectsAttId, m_currentObjectsIndexAttId,
      m_behaviorCustomizationKeyAttId, m_effectivityTableBuilderAttId;

 private:
  int GetCurrentObjectsIndex() const { return m_currentObjectsIndex; }
  void DeleteGroups();
  bool Write();
};
BRAKKA_EXPORT extern OM::ClassIdentifier EffectivityAttributePropertiesBuilderClassId;

// The part creation object builder's own holder class, with the base's one member.
class BRAKKA_EXPORT PartCreationObjectAttributePropertiesBuilder_NU : public Vuvorov::AttributePropertiesBaseBuilder_NU {};

class BRAKKA_EXPORT PartCreationObjectAttributePropertiesBuilder : public Vuvorov::AttributePropertiesBaseBuilder {
 public:
  static OM::ClassIdentifier& ThisClassId;
  PartCreationObjectAttributePropertiesBuilder(OM::ClassIdentifier class_id, void* argument)
      : Vuvorov::AttributePropertiesBaseBuilder(class_id, argument,
                                                std::make_unique<PartCreationObjectAttributePropertiesBuilder_NU>()) {}
  // Part-less, with the part creation object's groups and a part-less date builder.
  void InitCreate(tag_t part_creation_object);
  char* ask_journal_class_name() override;
};
BRAKKA_EXPORT extern OM::ClassIdentifier PartCreationObjectAttributePropertiesBuilderClassId;

struct BRAKKA_EXPORT EffectivityAttributePropertiesBuilderFactory {
  static EffectivityAttributePropertiesBuilder* Create(PART_part* part, int count, const tag_t* tags);
};
struct BRAKKA_EXPORT PartCreationObjectAttributePropertiesBuilderFactory {
  // A tag of anything but a part creation object raises OM_ERR_BAD_ARGUMENT and makes nothing.
  static PartCreationObjectAttributePropertiesBuilder* Create(tag_t part_creation_object);
};

}  // namespace Kora::PDM
