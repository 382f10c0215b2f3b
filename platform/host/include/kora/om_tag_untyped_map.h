// "Kora::OM_tag_untyped_map": a map of object tags to untyped pointers that its user owns (sets of
// error codes, for example). The entries live outside undo and are never filed: undo never brings
// back a pointer its user has freed since.
#pragma once

#include <kora/om.h>

#include <functional>
#include <vector>

namespace Kora {

class OM_tag_untyped_map : public OM::StorableObject {
 public:
  struct Entries;

  OM_tag_untyped_map(OM::ClassIdentifier class_id, void* argument);
  ~OM_tag_untyped_map() override;

  // Stores the value under the tag (replacing the value held); a null tag raises OM_ERR_NULL_TAG.
  void Insert(tag_t key, void* value);
  // The value under the tag; null when none.
  void* Find(tag_t key) const;
  bool Contains(tag_t key) const;
  bool Remove(tag_t key);
  int Count() const;
  void Clear();
  // The tags, ascending.
  std::vector<tag_t> Keys() const;
  // Visits the entries by ascending tag until the visitor answers false; true when the walk
  // stopped early.
  bool Traverse(const std::function<bool(tag_t key, void* value)>& visit) const;
  // How the user frees a value: the values still held when the map leaves memory (deleted with
  // its owner, unloaded) are freed with it. None by default.
  void SetValueRelease(void (*release)(void* value));

  Entries* om_non_undoable_atts = nullptr;
  static OM::AttributeId om_non_undoable_attsAttId;
};

extern OM::ClassIdentifier OM_tag_untyped_mapClassId;

class OM_tag_untyped_mapFactory {
 public:
  // A new empty map owned by `owner` (deleted with it; null: owned by none) in the owner's part.
  static OM_tag_untyped_map* create(OM::Object* owner);
};

}  // namespace Kora
