// Object bags (named, typed lists of object tags kept in parts), extract-list elements gathered in
// a set that finds equal extractions, and the history entity class.
#pragma once

#include <brakka_export.h>
#include <kora/om.h>
#include <kora/rm.h>

namespace Kora {

class BRAKKA_EXPORT OBJECT_BAG : public OM::TaggedObject {
 public:
  OBJECT_BAG(OM::ClassIdentifier class_id, void* argument) : OM::TaggedObject(class_id, argument) {}
  virtual void setName(const char* name);
  virtual const char* getName() const;
  virtual int getObjectCount() const;
  // The count (count may be null); with `tags` given, a new array from SM_alloc that the caller
  // frees with SM_free, null when the bag is empty.
  virtual void getObjectTags(int* count, tag_t** tags) const;
  virtual void removeAllObjectTags();
  // Removes every stored tag equal to one of the given tags; the rest keep their order.
  virtual void removeObjectTags(int count, const tag_t* tags);
  // Appends each given tag that was not in the bag before the call.
  virtual void addObjectTags(int count, const tag_t* tags);
  virtual int getType() const;
  virtual void setType(int type);
  virtual int getSubType() const;
  virtual void setSubType(int subtype);
  virtual int getID() const;
  virtual void setID(int id);

  char* group_name = nullptr;
  OM::TagVla object_tags;
  int32_t group_type = 1;
  int32_t group_sub_type = 1;
  int32_t group_id = 0;
  static OM::AttributeId group_nameAttId, object_tagsAttId, group_typeAttId, group_sub_typeAttId, group_idAttId;
};

class BRAKKA_EXPORT OBJECT_BAGFactory {
 public:
  // A new bag in the part of `object` (or in `object` itself when that is a part).
  static OBJECT_BAG* object(OM::TaggedObject* owner);
};

// One extracted result: the tags of its source objects and the transform it was extracted under.
class BRAKKA_EXPORT EXTRACT_LIST_set_elem : public OM::Object {
 public:
  EXTRACT_LIST_set_elem(OM::ClassIdentifier class_id, void* argument) : OM::Object(class_id, argument) {}
  OM::IntVla sources;
  tag_t xform = NULL_TAG;
  static OM::AttributeId sourcesAttId, xformAttId;
};

class BRAKKA_EXPORT HISTORY : public RM_entity {
 public:
  HISTORY(OM::ClassIdentifier class_id, void* argument) : RM_entity(class_id, argument) {}
};

BRAKKA_EXPORT extern OM::ClassIdentifier OBJECT_BAGClassId;
BRAKKA_EXPORT extern OM::ClassIdentifier EXTRACT_LIST_set_elemClassId;
BRAKKA_EXPORT extern OM::ClassIdentifier HISTORYClassId;

}  // namespace Kora

// Creates an element under the transform with the members of the set as its sources.
BRAKKA_EXPORT Kora::EXTRACT_LIST_set_elem* EXTRACT_create_list_elem(tag_t xform, const Kora::OM::Set* sources);
// A set of elements that finds an equal extraction (same sources in any order, corresponding
// transforms).
BRAKKA_EXPORT Kora::OM::HashSet* EXTRACT_create_list_set();
// Deletes every element of the set and then the set.
BRAKKA_EXPORT void EXTRACT_delete_list_set(Kora::OM::HashSet* set);
// The hash of an element (as the set computes it).
BRAKKA_EXPORT unsigned EXTRACT_hash_list_elem(const Kora::EXTRACT_LIST_set_elem* element);

// Maps entity type 74, subtype 0 to the history class.
BRAKKA_EXPORT void HISTORY_init_class_mapping();
