// The model elements of a collaborative design and their revisions, as the assembly core of data
// management keeps them: a model element, a model element revision, and the revision's kinds for
// design occurrences, design subordinates (the elements a design occurrence brings along), design
// features and conditional elements. Each is an object of the part that shows it.
#pragma once

#include <kora/assy_partitions.h>
#include <kora/attr_groups.h>
#include <kora/om.h>
#include <kora/tag.h>

namespace Kora {
class PART_part;
}

namespace Kora::Assy::Core {

class CollaborativeDesign;

// "Kora::Assy::Core::ModelElement": an element of a collaborative design. It owns the attribute
// groups attached to it and answers the partitions that hold it.
class ModelElement : public OM::TaggedObject,
                     public Attr::IAttributeGroupOwner,
                     public Assemblies::IPartitionMember {
 public:
  ModelElement(OM::ClassIdentifier class_id, void* argument) : OM::TaggedObject(class_id, argument) {}
  OM::Object* GetBaseOMObject() override { return this; }
  const OM::Object* GetBaseOMObject() const override { return this; }
  void* GetInterfaceByTypeInfo(const std::type_info& type) override;
  std::vector<Attr::IAttributeGroup*> GetAttributeGroups() const override;
  Attr::AttributeGroupContainer* GetAttributeGroupContainer() const override;
  Attr::AttributeGroupContainer* EnsureAttributeGroupContainer() override;
  Assemblies::PartitionSet GetMemberPartitions() const override;
  // The design the element belongs to (null for none).
  CollaborativeDesign* GetOwningCollaborativeDesign() const;
  void SetOwningCollaborativeDesign(CollaborativeDesign* design);
  // Array members whose object is deleted lose that element.
  void on_reference_deleted(OM::Object*, const OM::AttributeId&, OM_deleted_ref_action_t* action) override {
    *action = OM_deleted_ref_remove_element;
  }

  OM::Object* m_owningDesign = nullptr;
  OM::Object* m_attributeGroupContainer = nullptr;
  static OM::AttributeId m_owningDesignAttId, m_attributeGroupContainerAttId;
};

// How a revision is placed in its workset.
class IPositionedElement {
 public:
  virtual ~IPositionedElement() = default;
  // Placed by an absolute position rather than by constraints or a positioning group.
  virtual bool IsAbsolutelyPositioned() const = 0;
};

// The positioning status of a revision (the automation enumeration has the same values).
enum ModelElementPositioningStatus : int {
  MODEL_ELEMENT_ABSOLUTELY_POSITIONED = 0,
  MODEL_ELEMENT_POSITION_OUT_OF_DATE = 1,
  MODEL_ELEMENT_POSITION_UP_TO_DATE = 2,
  MODEL_ELEMENT_POSITION_UNKNOWN = 3
};

// "Kora::Assy::Core::ConditionalElementRevision": an element present where its effectivity
// formula holds. Every model element revision is one (an empty formula: present everywhere).
class ConditionalElementRevision : public ModelElement {
 public:
  ConditionalElementRevision(OM::ClassIdentifier class_id, void* argument) : ModelElement(class_id, argument) {}
  UString GetEffectivityFormula() const { return UString(m_effectivityFormula); }
  void SetEffectivityFormula(const UString& formula);
  char* m_effectivityFormula = nullptr;
  static OM::AttributeId m_effectivityFormulaAttId;
};

// "Kora::Assy::Core::ModelElementRevision": a revision of a model element in a collaborative
// design, shown in its workset part by the part occurrences of its components.
class ModelElementRevision : public ConditionalElementRevision, public IPositionedElement {
 public:
  ModelElementRevision(OM::ClassIdentifier class_id, void* argument) : ConditionalElementRevision(class_id, argument) {}
  void* GetInterfaceByTypeInfo(const std::type_info& type) override;
  // The part a design component revision (occurrence or subordinate) shows (NULL_TAG for none),
  // and whether it changed since it was last saved to data management.
  tag_t GetDesignPart() const;
  void SetDesignPart(tag_t part);
  bool IsModified() const { return m_modified; }
  void SetModified(bool modified);
  // Augmented data: a part holding what the workset adds to the revision (its override part).
  // A tag that names no loaded part is PART_ERR_NOT_A_PART; NULL_TAG removes it.
  bool HasAugmentedData() const { return GetOverridePart() != nullptr; }
  PART_part* GetOverridePart() const;
  void SetOverridePart(tag_t part);
  // The status is kept as the assembly library last set it (Unknown until then).
  int GetPositioningStatus() const { return m_positioningStatus; }
  void SetPositioningStatus(int status);
  bool IsAbsolutelyPositioned() const override { return m_absolutelyPositioned; }
  void SetAbsolutelyPositioned(bool absolute);
  bool IsExcludedFromSpatialSearch() const { return m_excludedFromSpatialSearch; }
  void SetExcludeFromSpatialSearch(bool exclude);
  // The components of the workset part that show the revision, in the order they were added.
  std::vector<tag_t> GetComponents() const;
  // Adds an assembly component once (ASSY_ERR_NOT_COMPONENT for another tag).
  void AddComponent(tag_t component);

  tag_t m_designPart = NULL_TAG;
  bool m_modified = false;
  tag_t m_overridePart = NULL_TAG;
  int32_t m_positioningStatus = MODEL_ELEMENT_POSITION_UNKNOWN;
  bool m_absolutelyPositioned = false;
  bool m_excludedFromSpatialSearch = false;
  OM::TagVla m_components;
  static OM::AttributeId m_designPartAttId, m_modifiedAttId, m_overridePartAttId, m_positioningStatusAttId,
      m_absolutelyPositionedAttId, m_excludedFromSpatialSearchAttId, m_componentsAttId;
};
class DesignSubordinateRevision;
// "Kora::Assy::Core::DesignOccurrenceRevision": placed by a transform, of a category.
class DesignOccurrenceRevision : public ModelElementRevision {
 public:
  using ModelElementRevision::ModelElementRevision;
  // The placement as a 4 by 4 matrix, row by row (rotation in the upper left 3 by 3, translation
  // in metres in the last column); the identity until one is set.
  void GetTransform(double matrix[16]) const;
  void SetTransform(const double matrix[16]);
  // The host's category: 0 shape, 1 reuse, 2 promissory, 3 a virtual element, 4 a design control
  // element.
  int GetCategory() const { return m_category; }
  void SetCategory(int category);
  // The subordinate revisions whose root this revision is, in tag order.
  std::vector<DesignSubordinateRevision*> GetDesignSubordinateRevisions() const;

  double m_transform[16] = {};
  bool m_hasTransform = false;
  int32_t m_category = 0;
  static OM::AttributeId m_transformAttId, m_hasTransformAttId, m_categoryAttId;
};
// "Kora::Assy::Core::DesignSubordinateRevision": an element a design occurrence brings along.
class DesignSubordinateRevision : public ModelElementRevision {
 public:
  using ModelElementRevision::ModelElementRevision;
  DesignOccurrenceRevision* GetRootDesignElementRevision() const;
  void SetRootDesignElementRevision(DesignOccurrenceRevision* root);
  OM::Object* m_rootRevision = nullptr;
  static OM::AttributeId m_rootRevisionAttId;
};
// "Kora::Assy::Core::DesignFeatureRevision".
class DesignFeatureRevision : public ModelElementRevision {
 public:
  using ModelElementRevision::ModelElementRevision;
};
extern OM::ClassIdentifier ModelElementClassId, ModelElementRevisionClassId, DesignOccurrenceRevisionClassId,
    DesignSubordinateRevisionClassId, DesignFeatureRevisionClassId, ConditionalElementRevisionClassId;

// The design occurrence revisions of the design, in tag order, as a new SM array of object
// pointers the caller frees (null for none); answers the count.
int GetDesignOccurrenceRevisions(const CollaborativeDesign* design, OM::Object*** revisions);

// A new model element of the part.
ModelElement* CreateModelElement(tag_t part);
// A new revision of the class (the revision or one of its three kinds above) in the part; null
// for another class.
ModelElementRevision* CreateModelElementRevision(tag_t part, OM::ClassIdentifier class_id);
// A new conditional element of the part that is no revision of a design element.
ConditionalElementRevision* CreateConditionalElementRevision(tag_t part);

namespace Utilities {
// The part occurrences that show the revision: those of its components in the tree of the
// revision's part, in component order, each once. None for a null revision.
std::vector<tag_t> GetPartOccsFromModelElementRevision(const ModelElementRevision* revision);
}  // namespace Utilities
// Whether the tag names an object of the class or of a class derived from it.
bool IsModelElementRevision(tag_t tag);
bool IsDesignComponentRevision(tag_t tag);  // a design occurrence or design subordinate revision
bool IsDesignFeatureRevision(tag_t tag);

}  // namespace Kora::Assy::Core
