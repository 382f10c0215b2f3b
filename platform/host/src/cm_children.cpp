// Children of objects in the feature modeller, found through the object manager's references.
#include <kora/cm_children.h>
#include <kora/features.h>
#include <kora/selection_intent.h>

#include <algorithm>

// Finds dependents by asking the object manager which top objects refer to a given one. Null tags
// and tags without an object give no results. The class query adds to the caller's set without
// clearing it and leaves out the object itself.
void CM_ask_children_by_class(tag_t object, Kora::OM::ClassIdentifier class_id, bool include_subclasses,
                              std::set<tag_t>& children) {
  const Kora::OM::Object* parent = object == NULL_TAG ? nullptr : TAG_ask_pointer_of_tag(object);
  if (parent == nullptr) return;
  for (Kora::OM::Object* top : OM_ask_referencing_top_objects(parent, class_id)) {
    if (top == parent) continue;
    if (include_subclasses || OM_ask_object_class(top) == class_id) children.insert(top->askTag());
  }
}

std::vector<tag_t> CM_ask_features_using_sc(tag_t collector) {
  std::vector<tag_t> features;
  const Kora::OM::Object* object = collector == NULL_TAG ? nullptr : TAG_ask_pointer_of_tag(collector);
  if (object == nullptr) return features;
  for (Kora::OM::Object* top : OM_ask_referencing_top_objects(object, Kora::FREC_featureClassId)) {
    // A reference alone isn't enough: the feature counts only if its selection lists the
    // collector.
    const std::vector<tag_t> selection = SC_ask_selection_of_feature(top->askTag());
    if (std::find(selection.begin(), selection.end(), collector) != selection.end()) features.push_back(top->askTag());
  }
  // Sorting makes the result independent of the order in which references are found.
  std::sort(features.begin(), features.end());
  return features;
}
