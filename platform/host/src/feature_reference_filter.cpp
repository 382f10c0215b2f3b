// The walk from an object up through its referencers to the features that reach it, with the
// referencers' filters of their own references.
#include <kora/feature_reference_filter.h>
#include <kora/features.h>

#include <deque>
#include <unordered_set>

namespace {

// Whether the referencer refers to the object only through attributes its filter ignores.
bool IsIgnored(const Kora::OM::Object* referencer, const Kora::OM::Object* referenced) {
  auto* object = const_cast<Kora::OM::Object*>(referencer);
  const auto* filter = static_cast<const Kora::OM::IFeatureReferenceTraverseFilter*>(
      object->GetInterfaceByName(Kora::OM::IFeatureReferenceTraverseFilter::kName));
  if (filter == nullptr) return false;
  const std::vector<Kora::OM::AttributeId> attributes = OM_ask_referencing_attributes(referencer, referenced);
  if (attributes.empty()) return false;
  for (const Kora::OM::AttributeId& attribute : attributes) {
    if (!filter->CanIgnoreReferenceViaAttribute(attribute)) return false;
  }
  return true;
}

}  // namespace

std::vector<tag_t> OM_ask_features_reaching_object(tag_t object) {
  std::vector<tag_t> features;
  Kora::OM::Object* start = object == NULL_TAG ? nullptr : TAG_ask_pointer_of_tag(object);
  if (start == nullptr) return features;
  std::unordered_set<const Kora::OM::Object*> seen{start};
  std::deque<Kora::OM::Object*> pending{start};
  while (!pending.empty()) {
    Kora::OM::Object* current = pending.front();
    pending.pop_front();
    for (Kora::OM::Object* referencer : OM_ask_referencing_objects(current)) {
      // A referencer met through ignored references only is not yet seen: it may still be reached
      // through another object it refers to.
      if (IsIgnored(referencer, current) || !seen.insert(referencer).second) continue;
      if (FREC_is_frec(referencer->askTag())) {
        features.push_back(referencer->askTag());
      } else {
        pending.push_back(referencer);
      }
    }
  }
  return features;
}
