// Full prints of objects to the system log: the object's identity and each attribute's value.
#include <kora/error.h>
#include <kora/om_print.h>

#include <cstdio>
#include <string>

#include "om_internal.h"

namespace {

using namespace Kora::OM;
using namespace Kora::OM::detail;

std::string ElementText(const AttributeDef& def, const void* element) {
  char buffer[64];
  switch (def.kind) {
    case OM_ATT_LOGICAL:
      return *static_cast<const bool*>(element) ? "true" : "false";
    case OM_ATT_BYTE:
      return std::to_string(*static_cast<const uint8_t*>(element));
    case OM_ATT_SHORT:
      return std::to_string(*static_cast<const int16_t*>(element));
    case OM_ATT_INT:
    case OM_ATT_KI_TAG:
      return std::to_string(*static_cast<const int32_t*>(element));
    case OM_ATT_REAL:
      std::snprintf(buffer, sizeof buffer, "%.17g", *static_cast<const double*>(element));
      return buffer;
    case OM_ATT_TAG:
      return "tag " + std::to_string(*static_cast<const tag_t*>(element));
    case OM_ATT_REFERENCE: {
      const Object* referenced = *static_cast<Object* const*>(element);
      return referenced != nullptr ? "object " + std::to_string(TAG_ask_tag_of_pointer(referenced)) : "null";
    }
    case OM_ATT_STRING:
    case OM_ATT_TEXT: {
      const char* text = *static_cast<char* const*>(element);
      return text != nullptr ? "\"" + std::string(text) + "\"" : "null";
    }
    case OM_ATT_POINTER:
    case OM_ATT_NON_UNDOABLE:
      std::snprintf(buffer, sizeof buffer, "%p", *static_cast<void* const*>(element));
      return buffer;
    default:
      return "(kind " + std::to_string(def.kind) + ")";
  }
}

}  // namespace

void OM_error_print_object_in_full(const Kora::OM::Object* object) {
  Entry* entry = object != nullptr ? Manager::Get().EntryOfPointer(object) : nullptr;
  if (entry == nullptr || entry->object != object) {
    ERROR_lprintf("Object %p: not a live object\n", static_cast<const void*>(object));
    return;
  }
  ERROR_lprintf("Object %u of class %s, part %u, owner %u\n", entry->tag, entry->cls->name.c_str(), entry->part,
                entry->owner);
  for (const AttributeDef* def : entry->cls->all) {
    std::string line = "  " + def->name + ":";
    if (def->kind >= OM_ATT_FIRST_CUSTOM) {
      line += " " + ElementText(*def, nullptr);
    } else {
      const auto [data, count] = Elements(entry->object, *def);
      if (def->count != OM_ELEMENTS_ONE) line += " [" + std::to_string(count) + "]";
      const auto* bytes = static_cast<const unsigned char*>(data);
      for (int i = 0; i < count && bytes != nullptr; ++i) {
        line += " " + ElementText(*def, bytes + static_cast<size_t>(i) * def->element_size);
      }
    }
    ERROR_lprintf("%s\n", line.c_str());
  }
}
