// The shared builder anatomy: registrations, undo-logged writes of values and texts, part-less
// initialisation and journal class names.
#include "builders/builder_anatomy.h"

#include <kora/error.h>
#include <kora/sm.h>

namespace Kora::Vuvorov::anatomy {

void RaiseAbstractMethod(const char* method, const void* receiver, const OM::Object* object) {
  const char* class_name = object != nullptr ? OM_ask_class_name(object->askClassId()) : nullptr;
  ERROR_raise(__FILE__, __LINE__, OM_ERR_ABSTRACT_METHOD, "Attempt to invoke abstract method %s on &%p of class %s",
              method, receiver, class_name != nullptr ? class_name : "");
}

const char* const kBuilderBase = "Kora::JAX_BUILDER";
const char* const kBaseBuilderBase = "Kora::JAX_BASE_BUILDER";

OM::ClassRegistration Registration(const char* name, OM::ClassIdentifier* class_id, const char* superclass,
                                   int attribute_count, const OM::AttributeDescriptor* attributes,
                                   OM::CreateCallback create, OM::SizeFunction size, int next_free) {
  OM::ClassRegistration r;
  r.name = name;
  r.class_id = class_id;
  r.class_number = kFirstAttribute + static_cast<unsigned>(next_free == kNextFreeIsCount ? attribute_count : next_free);
  // Builders live for one dialog or one script: they are never filed with the part. A class
  // without a size makes no objects of its own.
  r.flags = OM_CLASS_FLAG_TRANSIENT | (size == nullptr ? OM_CLASS_FLAG_ABSTRACT : 0);
  r.attribute_count = attribute_count;
  r.attributes = attributes;
  r.superclass = superclass;
  r.schema_module = name;
  r.create = create;
  r.size = size;
  return r;
}

OM::ClassRegistration OtherSchemaRegistration(const char* name, OM::ClassIdentifier* class_id, const char* superclass,
                                              int attribute_count, const OM::AttributeDescriptor* attributes,
                                              OM::CreateCallback create, OM::SizeFunction size) {
  OM::ClassRegistration r = Registration(name, class_id, superclass, attribute_count, attributes, create, size);
  r.class_number = 1000;
  return r;
}

void LogForUndo(OM::Object* object) {
  if (object->NeedsUndoLog()) OM::OM__log(object);
}

void SetText(OM::Object* object, char** member, const UString& text) {
  char* kept = *member;
  LogForUndo(object);
  *member = OM_create_utf8_string(text.utf8_str());
  OM__delete_utf8_string(kept);
}

void SetString(OM::Object* object, char** member, const char* text) {
  char* kept = *member;
  LogForUndo(object);
  *member = OM_create_string(text != nullptr ? text : "");
  OM__delete_string(kept);
}

UString TextOf(const char* stored) { return UString(stored != nullptr ? stored : ""); }

void InitOnPart(JAX_BASE_BUILDER* builder, PART_part* part) {
  builder->init_object(part);
  if (part == nullptr) builder->MarkNoOwningPart();
}

char* JournalName(const char* automation_class) { return SM_string_copy(automation_class); }

int ValidateNothing() { return 0; }

}  // namespace Kora::Vuvorov::anatomy
