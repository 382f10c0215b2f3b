// The icon names of object classes, found for an object through its class and its base classes.
#include <kora/object_icons.h>
#include <kora/sm.h>

#include <map>
#include <string>

namespace {

std::map<Kora::OM::ClassIdentifier, std::string>& IconNames() {
  static std::map<Kora::OM::ClassIdentifier, std::string> names;
  return names;
}

}  // namespace

void OM_set_class_icon_name(Kora::OM::ClassIdentifier class_id, const char* icon_name) {
  if (icon_name == nullptr || *icon_name == '\0') {
    IconNames().erase(class_id);
    return;
  }
  IconNames()[class_id] = icon_name;
}

char* OM_ask_icon_name(const Kora::OM::Object* object) {
  if (object == nullptr) return SM_string_copy("");
  if (const auto* tagged = dynamic_cast<const Kora::OM::TaggedObject*>(object)) {
    if (char* own = tagged->ask_icon_name()) return own;
  }
  for (Kora::OM::ClassIdentifier class_id = object->askClassId(); class_id != 0;
       class_id = OM_ask_superclass(class_id)) {
    auto it = IconNames().find(class_id);
    if (it != IconNames().end()) return SM_string_copy(it->second.c_str());
  }
  return SM_string_copy("");
}

void OM_reset_class_icon_names() { IconNames().clear(); }
