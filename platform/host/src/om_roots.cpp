// Root objects of part files: the part object at the top of the file an object is filed in.
#include <kora/om.h>
#include <kora/part.h>
#include <kora/tag.h>

Kora::OM::Object* OM_ask_root_object(const Kora::OM::Object* object) {
  if (object == nullptr || !OM_is_valid_pointer(object)) return nullptr;
  if (object->IsOfClass(Kora::PART_partClassId)) return const_cast<Kora::OM::Object*>(object);
  const tag_t part = OM_ask_owning_part(object);
  if (part == NULL_TAG) return nullptr;
  return TAG_ask_pointer_of_tag(part);
}
