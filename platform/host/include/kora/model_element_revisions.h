// Revisions of the model elements of a collaborative design, as the assembly core of data
// management keeps them: a model element revision, and its kinds for design occurrences, design
// subordinates (the elements a design occurrence brings along) and design features. Each is an
// object of the part that shows it.
#pragma once

#include <kora/om.h>
#include <kora/tag.h>

namespace Kora::Assy::Core {

// "Kora::Assy::Core::ModelElementRevision".
class ModelElementRevision : public OM::TaggedObject {
 public:
  ModelElementRevision(OM::ClassIdentifier class_id, void* argument) : OM::TaggedObject(class_id, argument) {}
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

// A new revision of the class (one of the four above) in the part; null for another class.
ModelElementRevision* CreateModelElementRevision(tag_t part, OM::ClassIdentifier class_id);
// Whether the tag names an object of the class or of a class derived from it.
bool IsModelElementRevision(tag_t tag);
bool IsDesignComponentRevision(tag_t tag);  // a design occurrence or design subordinate revision
bool IsDesignFeatureRevision(tag_t tag);

}  // namespace Kora::Assy::Core
