// Root objects of part files: the part object at the top of the file an object is filed in.
#include <kora/om.h>
#include <kora/part.h>
#include <kora/sm.h>
#include <kora/tag.h>

#include <algorithm>
#include <vector>

// Goes from an object to the part at the top of its file and back down. A part is its own root,
// and an object with no owning part has none. The listing accepts a pointer only when the root
// lookup returns that same pointer.
Kora::OM::Object* OM_ask_root_object(const Kora::OM::Object* object) {
  if (object == nullptr || !OM_is_valid_pointer(object)) return nullptr;
  if (object->IsOfClass(Kora::PART_partClassId)) return const_cast<Kora::OM::Object*>(object);
  const tag_t part = OM_ask_owning_part(object);
  if (part == NULL_TAG) return nullptr;
  return TAG_ask_pointer_of_tag(part);
}

int OM_ask_objects_in_file(const Kora::OM::Object* root, Kora::OM::Object*** objects) {
  *objects = nullptr;
  if (root == nullptr || OM_ask_root_object(root) != root) return 0;
  // The root takes index 0; the loop skips it, so it is not listed twice.
  std::vector<Kora::OM::Object*> found{const_cast<Kora::OM::Object*>(root)};
  for (Kora::OM::Object* object : OM_ask_objects_of_part(root->askTag())) {
    if (object != root) found.push_back(object);
  }
  *objects = static_cast<Kora::OM::Object**>(SM_alloc(found.size() * sizeof(Kora::OM::Object*)));
  std::copy(found.begin(), found.end(), *objects);
  return static_cast<int>(found.size());
}
