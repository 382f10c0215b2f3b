// Revisions of model elements of a collaborative design and their kinds.
#include <kora/model_element_revisions.h>

namespace Kora::Assy::Core {

OM::ClassIdentifier ModelElementRevisionClassId = 0, DesignOccurrenceRevisionClassId = 0,
                    DesignSubordinateRevisionClassId = 0, DesignFeatureRevisionClassId = 0;

namespace {

template <class T>
OM::ClassRegistration Registration(const char* name, OM::ClassIdentifier* id, const char* superclass) {
  return OM::SchemaClassRegistration("Kora::Assy::Core", name, id, superclass, 0, 0, nullptr,
                                     OM::Object::CustomConstructObjectFunction<T>,
                                     OM::Object::SizeOfObjectFunction<T>);
}

constexpr const char* kBase = "Kora::Assy::Core::ModelElementRevision";
OM::ClassRegistrant g_base(Registration<ModelElementRevision>(kBase, &ModelElementRevisionClassId,
                                                              "Kora::OM::TaggedObject"));
OM::ClassRegistrant g_occurrence(Registration<DesignOccurrenceRevision>(
    "Kora::Assy::Core::DesignOccurrenceRevision", &DesignOccurrenceRevisionClassId, kBase));
OM::ClassRegistrant g_subordinate(Registration<DesignSubordinateRevision>(
    "Kora::Assy::Core::DesignSubordinateRevision", &DesignSubordinateRevisionClassId, kBase));
OM::ClassRegistrant g_feature(Registration<DesignFeatureRevision>("Kora::Assy::Core::DesignFeatureRevision",
                                                                  &DesignFeatureRevisionClassId, kBase));

bool IsOf(tag_t tag, OM::ClassIdentifier class_id) {
  const OM::Object* object = tag != NULL_TAG ? TAG_ask_pointer_of_tag(tag) : nullptr;
  return object != nullptr && class_id != 0 && object->IsOfClass(class_id);
}

}  // namespace

ModelElementRevision* CreateModelElementRevision(tag_t part, OM::ClassIdentifier class_id) {
  if (class_id == 0 || (class_id != ModelElementRevisionClassId && class_id != DesignOccurrenceRevisionClassId &&
                        class_id != DesignSubordinateRevisionClassId && class_id != DesignFeatureRevisionClassId)) {
    return nullptr;
  }
  auto* revision = static_cast<ModelElementRevision*>(OM_create_object(class_id));
  OM_set_owning_part(revision, part);
  return revision;
}

bool IsModelElementRevision(tag_t tag) { return IsOf(tag, ModelElementRevisionClassId); }
bool IsDesignComponentRevision(tag_t tag) {
  return IsOf(tag, DesignOccurrenceRevisionClassId) || IsOf(tag, DesignSubordinateRevisionClassId);
}
bool IsDesignFeatureRevision(tag_t tag) { return IsOf(tag, DesignFeatureRevisionClassId); }

}  // namespace Kora::Assy::Core
