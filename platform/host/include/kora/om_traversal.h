// Walks of the objects of one file (a part's objects) with the object manager's per-object
// traversal flags, and the root objects a part's storage gives to walk from.
#pragma once

#include <kora/om.h>

#include <vector>

// Traversal flags: one per object, clear until a walk's visit sets it. They are the walker's
// working state: not filed, not undone.
bool OM_ask_traversal_flag(const Kora::OM::Object* object);
void OM_set_traversal_flag(Kora::OM::Object* object);
void OM_clear_traversal_flag(Kora::OM::Object* object);
// Whether the traversal state is sound: no walk under way and no flag left set by one.
bool OM_validate_traversal();
// Clears every flag and ends any walk left under way (after a failed walk).
void OM_recover_from_traversal_fail();

// Entry filters of a walk: whether the walk may enter the object.
using OM_traverse_filter_fn_t = bool (*)(const Kora::OM::Object* object);
bool OM_can_traverse_if_flag_clear(const Kora::OM::Object* object);
bool OM_can_traverse_if_flag_set(const Kora::OM::Object* object);
// The visit of an entered object: true tells the walk not to go on from the object.
using OM_traverse_visit_fn_t = bool (*)(Kora::OM::Object* object, void* data);

// Walks the file of `root` from the root: the root is entered first and, unless its visit answers
// true, every other live object of the root's file in tag order (the objects of a file hang from
// its root). Each object is entered when the filter admits it at that moment. What a visit raises
// ends the walk and passes on.
void OM_traverse_within_file(Kora::OM::Object* root, OM_traverse_filter_fn_t filter, OM_traverse_visit_fn_t visit,
                             void* data);
// Whether the object belongs to the file whose root is `root`.
bool OM_is_traversed_object_in_file(const Kora::OM::Object* object, const Kora::OM::Object* root);

// The object that holds a part's root objects (its storage); null for a tag that is no loaded
// part.
Kora::OM::Object* PART_ask_storage_object(tag_t part);
// The root objects the storage holds, in order; false when it holds no set of them. A part's
// storage holds the part object as the root of the part's file.
bool PART_ask_root_objects(const Kora::OM::Object* storage, std::vector<Kora::OM::Object*>* roots);
