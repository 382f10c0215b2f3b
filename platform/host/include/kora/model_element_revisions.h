// Revisions of the model elements of a collaborative design, as the assembly core of data
// management keeps them: a model element revision, and its kinds for design occurrences, design
// subordinates (the elements a design occurrence brings along) and design features. Each is an
// object of the part that shows it.
#pragma once

#include <kora/attr_groups.h>
#include <kora/om.h>
#include <kora/tag.h>

namespace Kora::Assy::Core {

class CollaborativeDesign;

// "Kora::Assy::Core::ModelElementRevision": a revision in a collaborative design, which owns the
// attribute groups attached to it.
class ModelElementRevision : public OM::TaggedObject, public Attr::IAttributeGroupOwner {
 public:
  ModelElementRevision(OM::ClassIdentifier class_id, void* argument) : OM::TaggedObject(class_id, argument) {}
  OM::Object* GetBaseOMObject() override { return this; }
  const OM::Object* GetBaseOMObject() const override { return this; }
  void* GetInterfaceByTypeInfo(const std::type_info& type) override;
  std::vector<Attr::IAttributeGroup*> GetAttributeGroups() const override;
  Attr::AttributeGroupContainer* GetAttributeGroupContainer() const override;
  Attr::AttributeGroupContainer* EnsureAttributeGroupContainer() override;
  // The design the revision belongs to (null for none).
  CollaborativeDesign* GetOwningCollaborativeDesign() const;
  void SetOwningCollaborativeDesign(CollaborativeDesign* design);
  // The part a design component revision (occurrence or subordinate) shows (NULL_TAG for none),
  // and whether it changed since it was last saved to data management.
  tag_t GetDesignPart() const;
  void SetDesignPart(tag_t part);
  bool IsModified() const { return m_modified; }
  void SetModified(bool modified);

  OM::Object* m_owningDesign = nullptr;
  OM::Object* m_attributeGroupContainer = nullptr;
  tag_t m_designPart = NULL_TAG;
  bool m_modified = false;
  static OM::AttributeId m_owningDesignAttId, m_attributeGroupContainerAttId, m_designPartAttId, m_modifiedAttId;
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
// "Kora::Assy::Core::ConditionalElementRevision": present where its effectivity formula holds.
class ConditionalElementRevision : public ModelElementRevision {
 public:
  using ModelElementRevision::ModelElementRevision;
  UString GetEffectivityFormula() const { return UString(m_effectivityFormula); }
  void SetEffectivityFormula(const UString& formula);
  char* m_effectivityFormula = nullptr;
  static OM::AttributeId m_effectivityFormulaAttId;
};
extern OM::ClassIdentifier ModelElementRevisionClassId, DesignOccurrenceRevisionClassId,
    DesignSubordinateRevisionClassId, DesignFeatureRevisionClassId, ConditionalElementRevisionClassId;

// The design occurrence revisions of the design, in tag order, as a new SM array of object
// pointers the caller frees (null for none); answers the count.
int GetDesignOccurrenceRevisions(const CollaborativeDesign* design, OM::Object*** revisions);

// A new revision of the class (one of the five above) in the part; null for another class.
ModelElementRevision* CreateModelElementRevision(tag_t part, OM::ClassIdentifier class_id);
// Whether the tag names an object of the class or of a class derived from it.
bool IsModelElementRevision(tag_t tag);
bool IsDesignComponentRevision(tag_t tag);  // a design occurrence or design subordinate revision
bool IsDesignFeatureRevision(tag_t tag);

}  // namespace Kora::Assy::Core
