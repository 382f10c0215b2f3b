// User class names by class or entity type, the translation switch and declashing of user names.
#include <kora/curve_entities.h>
#include <kora/legacy_errors.h>
#include <kora/obj_names.h>
#include <kora/object_class_names.h>
#include <kora/om.h>
#include <kora/part.h>
#include <kora/rm.h>
#include <kora/sm.h>

#include <map>
#include <string>
#include <vector>

namespace {

std::map<Kora::OM::ClassIdentifier, std::string>& ClassNames() {
  static std::map<Kora::OM::ClassIdentifier, std::string> names;
  return names;
}

bool g_translation = true;

// The kinds of the record manager's entity types as users know them.
const char* NameOfEntity(int type, int subtype) {
  switch (type) {
    case 2:
      return "Point";
    case 3:
      return "Line";
    case 5:
      return "Arc";
    case 6:
      return "Conic";
    case 9:
      return "Spline";
    case 15:
      return "Group";
    case 45:
      return "Coordinate System";
    case 70:
      switch (subtype) {
        case 0:
          return "Solid Body";
        case 2:
          return "Face";
        case 3:
          return "Edge";
        default:
          return "Solid";
      }
    case 134:
      return "Sketch";
    case 196:
      return "Datum Axis";
    case 197:
      return "Datum Plane";
    case 205:
      return "Feature";
    default:
      return nullptr;
  }
}

std::string UntranslatedName(const Kora::OM::Object* object) {
  for (Kora::OM::ClassIdentifier id = OM_ask_object_class(object); id != 0; id = OM_ask_superclass(id)) {
    if (auto it = ClassNames().find(id); it != ClassNames().end()) return it->second;
  }
  const tag_t tag = TAG_ask_tag_of_pointer(object);
  if (RM_is_entity(tag)) {
    int type = 0;
    int subtype = 0;
    RM_ask_entity_type_and_subtype(tag, &type, &subtype);
    if (const char* name = NameOfEntity(type, subtype)) return name;
  }
  const char* class_name = OM_ask_class_name(OM_ask_object_class(object));
  return class_name != nullptr ? class_name : "";
}

char* UserClassNameOf(const Kora::OM::Object* object) {
  const std::string name = UntranslatedName(object);
  if (!g_translation) return SM_string_copy(name.c_str());
  std::vector<char> translated(name.size() + 256);
  nat110(name.c_str(), translated.data(), static_cast<int>(translated.size()));
  return SM_string_copy(translated.data());
}

}  // namespace

char* Kora::OM::TaggedObject::ask_user_class_name() const { return UserClassNameOf(this); }

char* OM_ask_user_class_name(tag_t object) {
  const Kora::OM::Object* pointer = TAG_ask_pointer_of_tag(object);
  if (pointer == nullptr) return nullptr;
  // A tagged object may name its kind itself.
  if (const auto* tagged = dynamic_cast<const Kora::OM::TaggedObject*>(pointer)) return tagged->ask_user_class_name();
  return UserClassNameOf(pointer);
}

tag_t OM_find_object_by_sid(tag_t part, const char* context, const char* sid) {
  if (part == NULL_TAG || sid == nullptr || *sid == '\0') return NULL_TAG;
  const Kora::OM::SidContext wanted{part, Kora::UString(context != nullptr ? context : "")};
  for (Kora::OM::Object* object : OM_ask_objects_of_part(part)) {
    auto* tagged = dynamic_cast<Kora::OM::TaggedObject*>(object);
    if (tagged == nullptr || !(tagged->ask_sid_context() == wanted)) continue;
    if (tagged->GetSid().str() == sid) return tagged->askTag();
  }
  return NULL_TAG;
}

void OM_set_user_class_name(Kora::OM::ClassIdentifier class_id, const char* name) {
  ClassNames()[class_id] = name != nullptr ? name : "";
}

bool OM_set_text_translation(bool on) {
  const bool before = g_translation;
  g_translation = on;
  return before;
}

bool OM_ask_text_translation() { return g_translation; }

void OM_declash_user_name(tag_t object, int option) {
  (void)option;
  const char* current = OM_ask_object_name(object);
  if (current == nullptr || *current == '\0') return;
  const std::string base = current;
  const tag_t part = PART_ask_part_of_object(object);
  auto taken = [&](const std::string& name) {
    for (tag_t other : OM_find_objects_by_name(part, Kora::UString(name.c_str()))) {
      if (other != object) return true;
    }
    return false;
  };
  if (!taken(base)) return;
  for (int n = 1;; ++n) {
    const std::string candidate = base + "_" + std::to_string(n);
    if (!taken(candidate)) {
      OM_set_object_name(object, candidate.c_str());
      return;
    }
  }
}
