// Implementation functions of "QVOpen.IAttributeSourceObjectBuilder": the builder's interface is
// found on its object at run time; each object that takes naming patterns is handed its map, a
// map given for any other object is deleted, and the builder then assigns the attributes.
#include "jax_builder_support.h"

#include <ja_attribute_source_object_builder.h>
#include <kora/error.h>
#include <kora/string_map.h>
#include <vuvorov_preview_properties.h>

#include <algorithm>
#include <stdexcept>
#include <typeinfo>
#include <vector>

using Kora::DataManagement::PreCreation::IAutoAssignableTableObject;
using Kora::OM::StringMap;
using Kora::Vuvorov::IAttributeSourceObjectBuilder;

namespace {

// The object of a tag, with the class checks a checking build makes; null when the tag names none.
Kora::OM::Object* CheckedObject(tag_t tag) {
  if (tag == NULL_TAG) return nullptr;
  if (MACH__checking_level > 0) tag = OM_check_tag_class_(__FILE__, __LINE__, tag, Kora::OM::ObjectClassId);
  return TAG_ask_pointer_of_tag(tag);
}

template <class Interface>
Interface* InterfaceOf(tag_t tag) {
  Kora::OM::Object* object = CheckedObject(tag);
  return object != nullptr ? static_cast<Interface*>(object->GetInterfaceByTypeInfo(typeid(Interface))) : nullptr;
}

using Kora::Automation::JA_ERR_NULL_POINTER;

IAttributeSourceObjectBuilder* RequiredBuilder(tag_t builder, int line) {
  IAttributeSourceObjectBuilder* found = JAX_IATTRIBUTE_SOURCE_OBJECT_BUILDER_ask_interface(builder);
  if (found == nullptr) ERROR_raise_(__FILE__, line, Kora::Automation::JA_ERR_WRONG_KIND);
  return found;
}

// The objects in the given order; a negative count fails as a list of that length would.
std::vector<tag_t> ObjectList(int count, const tag_t* objects) {
  if (count < 0) throw std::length_error("vector");
  if (count > 0 && objects == nullptr) throw std::invalid_argument("no objects for a count");
  return std::vector<tag_t>(objects, objects + count);
}

// The string map of a tag (null for the null tag); a tag of anything else is refused.
StringMap* MapOf(tag_t tag, int line) {
  if (tag == NULL_TAG) return nullptr;
  auto* map = Kora::OM::TagToTypedPointer<StringMap>(tag, Kora::OM::StringMapClassId);
  if (map == nullptr) ERROR_raise_(__FILE__, line, Kora::Automation::JA_ERR_WRONG_KIND);
  return map;
}

// The failure list the builder made, for the caller to free. A builder that raises may have made
// one already, which no one else would free. One with nothing to report may make none: the
// caller still gets a list, empty, as scripts read the failures from it without testing for none.
ERROR_LIST_s* AssignAttributes(IAttributeSourceObjectBuilder* builder, const std::vector<tag_t>& objects) {
  ERROR_LIST_s* failed = nullptr;
  try {
    builder->AutoAssignAttributes(objects, &failed);
  } catch (...) {
    ERROR_LIST_free(failed);
    throw;
  }
  return failed != nullptr ? failed : ERROR_LIST_create();
}

}  // namespace

IAttributeSourceObjectBuilder* JAX_IATTRIBUTE_SOURCE_OBJECT_BUILDER_ask_interface(tag_t builder) {
  return InterfaceOf<IAttributeSourceObjectBuilder>(builder);
}

int JAX_IATTRIBUTE_SOURCE_OBJECT_BUILDER_auto_assign_attributes(tag_t builder, int count, const tag_t* objects,
                                                                 ERROR_LIST_s** failed) {
  IAttributeSourceObjectBuilder* source = RequiredBuilder(builder, __LINE__);
  if (failed == nullptr) ERROR_raise_(__FILE__, __LINE__, JA_ERR_NULL_POINTER);
  const std::vector<tag_t> list = ObjectList(count, objects);
  *failed = AssignAttributes(source, list);
  return 0;
}

// Every map tag is checked before any map is handed over or deleted, so that a script's tag of
// some other object is refused rather than that object deleted. A map given twice is refused too:
// it would be handed to one object and deleted for another, or deleted twice.
int JAX_IATTRIBUTE_SOURCE_OBJECT_BUILDER_AutoAssignAttributesWithNamingPattern(tag_t builder, int count,
                                                                               const tag_t* objects, const tag_t* maps,
                                                                               ERROR_LIST_s** failed) {
  IAttributeSourceObjectBuilder* source = RequiredBuilder(builder, __LINE__);
  if (failed == nullptr) ERROR_raise_(__FILE__, __LINE__, JA_ERR_NULL_POINTER);
  const std::vector<tag_t> list = ObjectList(count, objects);
  if (const int status = Kora::Automation::CheckInputArray(count, maps)) return status;
  std::vector<StringMap*> map_objects;
  for (int i = 0; i < count; ++i) {
    StringMap* map = MapOf(maps[i], __LINE__);
    if (map != nullptr && std::find(map_objects.begin(), map_objects.end(), map) != map_objects.end()) {
      ERROR_raise_(__FILE__, __LINE__, Kora::Automation::JA_ERR_WRONG_KIND);
    }
    map_objects.push_back(map);
  }
  for (int i = 0; i < count; ++i) {
    if (auto* table_object = InterfaceOf<IAutoAssignableTableObject>(list[i])) {
      table_object->SetAttributeTitleToNamingPatternMap(map_objects[i]);
    } else if (map_objects[i] != nullptr) {
      // A map given for an object that cannot take one would be left to no one.
      OM_delete_object(map_objects[i]);
    }
  }
  *failed = AssignAttributes(source, list);
  return 0;
}

// A map of the pairs in order, owned by the builder's part; a tag of no object is refused as the
// assignment members refuse it.
int JAX_IATTRIBUTE_SOURCE_OBJECT_BUILDER_CreateAttributeTitleToNamingPatternMap(tag_t builder, int count,
                                                                                const char* const* titles,
                                                                                const char* const* patterns,
                                                                                tag_t* map) {
  Kora::OM::Object* owner = Kora::OM::TagToTypedPointer<Kora::OM::Object>(builder, Kora::OM::ObjectClassId);
  if (owner == nullptr) ERROR_raise_(__FILE__, __LINE__, Kora::Automation::JA_ERR_WRONG_KIND);
  if (map == nullptr) ERROR_raise_(__FILE__, __LINE__, JA_ERR_NULL_POINTER);
  if (count > 0 && (titles == nullptr || patterns == nullptr)) ERROR_raise_(__FILE__, __LINE__, JA_ERR_NULL_POINTER);
  StringMap* made = Kora::OM::StringMapFactory::create(owner);
  for (int i = 0; i < count; ++i) made->SetValue(titles[i], patterns[i]);
  *map = made->askTag();
  return 0;
}
