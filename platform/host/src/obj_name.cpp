// Object name texts.
#include <kora/obj_name.h>
#include <kora/om.h>
#include <kora/part.h>
#include <kora/sm.h>

#include <string>

char* OBJ_ask_name(const Kora::OM::Object* object) {
  if (object == nullptr) return nullptr;
  if (const auto* part = dynamic_cast<const Kora::PART_part*>(object); part != nullptr && part->m_name != nullptr) {
    return SM_string_copy(part->m_name);
  }
  return SM_string_copy(OM_ask_debug_object_name_of_tag(object->askTag()).c_str());
}

const char* OBJ_ask_type_name(const Kora::OM::Object* object) {
  if (object == nullptr) return "";
  const char* name = OM_ask_class_name(object->askClassId());
  return name != nullptr ? name : "";
}
