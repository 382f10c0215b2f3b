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

  OM::Object* m_owningDesign = nullptr;
  OM::Object* m_attributeGroupContainer = nullptr;
  static OM::AttributeId m_owningDesignAttId, m_attributeGroupContainerAttId;
};
// "Kora::Assy::Core::DesignOccurrenceRevision", "...::DesignSubordinateRevision",
// "...::DesignFeatureRevision".
class DesignOccurrenceRevision : public ModelElementRevision {
 public:
  using ModelElementRevision::ModelElementRevision;
};
class DesignSubordinateRevision : public ModelElementRevision {
 public:
  using ModelElementRevision::ModelElementRevision;
};
class DesignFeatureRevision : public ModelElementRevision {
 public:
  using ModelElementRevision::ModelElementRevision;
};
extern OM::ClassIdentifier ModelElementRevisionClassId, DesignOccurrenceRevisionClassId,
    DesignSubordinateRevisionClassId, DesignFeatureRevisionClassId;

// The design occurrence revisions of the design, in tag order, as a new SM array of object
// pointers the caller frees (null for none); answers the count.
int GetDesignOccurrenceRevisions(const CollaborativeDesign* design, OM::Object*** revisions);

// A new revision of the class (one of the four above) in the part; null for another class.
ModelElementRevision* CreateModelElementRevision(tag_t part, OM::ClassIdentifier class_id);
// Whether the tag names an object of the class or of a class derived from it.
bool IsModelElementRevision(tag_t tag);
bool IsDesignComponentRevision(tag_t tag);  // a design occurrence or design subordinate revision
bool IsDesignFeatureRevision(tag_t tag);

}  // namespace Kora::Assy::Core
