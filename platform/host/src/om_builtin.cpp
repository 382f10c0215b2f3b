// The host's own classes: the object-manager bases, stubs, sets and maps, record-manager entities
// and parts, registered by the manager itself so that they exist before any other registration.
#include <kora/error.h>
#include <kora/part.h>
#include <kora/rm.h>
#include <kora/undo.h>

#include "om_internal.h"

namespace Kora::OM {
// Fixed identifiers, constant-initialised so that they are right before any initialiser runs.
ClassIdentifier ObjectClassId = 1;
ClassIdentifier MethodicObjectClassId = 2;
ClassIdentifier StorableObjectClassId = 3;
ClassIdentifier TaggedObjectClassId = 4;
ClassIdentifier StubClassId = 5;
ClassIdentifier SetClassId = 6;
ClassIdentifier OsetClassId = 7;
ClassIdentifier HashSetClassId = 8;
ClassIdentifier VersionedObjectClassId = 13;
}  // namespace Kora::OM
namespace Kora {
OM::ClassIdentifier OM_int_mapClassId = 9;
OM::ClassIdentifier RM_entityClassId = 10;
OM::ClassIdentifier RM_displayable_entityClassId = 11;
OM::ClassIdentifier PART_partClassId = 12;
}  // namespace Kora

namespace Kora::OM::detail {

namespace {

// Attribute numbers of the host's classes lie apart from the numbers libraries use.
constexpr unsigned kBuiltInNumber = 0x7F000000;

// A concrete class whose objects are T(class_id, argument).

// The root class: a concrete Object with nothing of its own.
class PlainObject final : public Object {
 public:
  PlainObject(ClassIdentifier class_id, void* argument) : Object(class_id, argument) {}
};
class PlainMethodic final : public MethodicObject {
 public:
  using MethodicObject::MethodicObject;
};
class PlainStorable final : public StorableObject {
 public:
  using StorableObject::StorableObject;
};
class PlainTagged final : public TaggedObject {
 public:
  using TaggedObject::TaggedObject;
};
class PlainVersioned final : public VersionedObject {
 public:
  using VersionedObject::VersionedObject;
};
class PlainEntity final : public RM_entity {
 public:
  using RM_entity::RM_entity;
};
class PlainDisplayable final : public RM_displayable_entity {
 public:
  using RM_displayable_entity::RM_displayable_entity;
};

ClassRegistration Record(const char* name, ClassIdentifier* id, const char* super, CreateCallback create,
                         SizeFunction size, int count = 0, const AttributeDescriptor* attributes = nullptr,
                         unsigned flags = 0) {
  ClassRegistration r;
  r.name = name;
  r.class_id = id;
  r.superclass = super;
  r.schema_module = "Kora::OM";
  r.create = create;
  r.size = size;
  r.attribute_count = count;
  r.attributes = attributes;
  r.flags = flags;
  return r;
}

}  // namespace

void RegisterBuiltInClasses(Manager& m) {
  m.Register(Record("Kora::OM::Object", &ObjectClassId, nullptr, Object::CustomConstructObjectFunction<PlainObject>,
                    Object::SizeOfObjectFunction<PlainObject>),
             ObjectClassId);
  m.Register(Record("Kora::OM::MethodicObject", &MethodicObjectClassId, "Kora::OM::Object",
                    Object::CustomConstructObjectFunction<PlainMethodic>, Object::SizeOfObjectFunction<PlainMethodic>),
             MethodicObjectClassId);
  m.Register(Record("Kora::OM::StorableObject", &StorableObjectClassId, "Kora::OM::MethodicObject",
                    Object::CustomConstructObjectFunction<PlainStorable>, Object::SizeOfObjectFunction<PlainStorable>),
             StorableObjectClassId);
  m.Register(Record("Kora::OM::TaggedObject", &TaggedObjectClassId, "Kora::OM::StorableObject",
                    Object::CustomConstructObjectFunction<PlainTagged>, Object::SizeOfObjectFunction<PlainTagged>),
             TaggedObjectClassId);
  m.Register(
      Record("Kora::OM::VersionedObject", &VersionedObjectClassId, "Kora::OM::TaggedObject",
             Object::CustomConstructObjectFunction<PlainVersioned>, Object::SizeOfObjectFunction<PlainVersioned>),
      VersionedObjectClassId);
  m.Register(Record("Kora::OM::Stub", &StubClassId, "Kora::OM::Object", Object::CustomConstructObjectFunction<Stub>,
                    Object::SizeOfObjectFunction<Stub>, 0, nullptr, OM_CLASS_FLAG_TRANSIENT),
             StubClassId);

  static const AttributeDescriptor set_attributes[] = {
      {&SetClassId, &Set::membersAttId, "members", nullptr, nullptr, kBuiltInNumber + 1, OM_ATT_TAG,
       OM_ELEMENTS_VARIABLE, OM_ATT_FLAG_OWN_STORAGE, 0, AccessMember<&Set::members>},
  };
  m.Register(Record("Kora::OM::Set", &SetClassId, "Kora::OM::StorableObject",
                    Object::CustomConstructObjectFunction<Set>, Object::SizeOfObjectFunction<Set>, 1, set_attributes),
             SetClassId);
  m.Register(Record("Kora::OM::Oset", &OsetClassId, "Kora::OM::Set", Object::CustomConstructObjectFunction<Oset>,
                    Object::SizeOfObjectFunction<Oset>),
             OsetClassId);

  static const AttributeDescriptor hash_set_attributes[] = {
      {&HashSetClassId, &HashSet::membersAttId, "members", nullptr, nullptr, kBuiltInNumber + 1, OM_ATT_REFERENCE,
       OM_ELEMENTS_VARIABLE, OM_ATT_FLAG_OWN_STORAGE, 0, AccessMember<&HashSet::members>},
  };
  m.Register(Record("Kora::OM::HashSet", &HashSetClassId, "Kora::OM::StorableObject", nullptr, nullptr, 1,
                    hash_set_attributes, OM_CLASS_FLAG_ABSTRACT),
             HashSetClassId);

  static const AttributeDescriptor int_map_attributes[] = {
      {&OM_int_mapClassId, &OM_int_map::keysAttId, "keys", nullptr, nullptr, kBuiltInNumber + 1, OM_ATT_INT,
       OM_ELEMENTS_VARIABLE, OM_ATT_FLAG_OWN_STORAGE, 0, AccessMember<&OM_int_map::keys>},
      {&OM_int_mapClassId, &OM_int_map::valuesAttId, "values", nullptr, nullptr, kBuiltInNumber + 2, OM_ATT_INT,
       OM_ELEMENTS_VARIABLE, OM_ATT_FLAG_OWN_STORAGE, 0, AccessMember<&OM_int_map::values>},
  };
  m.Register(Record("Kora::OM_int_map", &OM_int_mapClassId, "Kora::OM::StorableObject",
                    Object::CustomConstructObjectFunction<OM_int_map>, Object::SizeOfObjectFunction<OM_int_map>, 2,
                    int_map_attributes),
             OM_int_mapClassId);

  static const AttributeDescriptor entity_attributes[] = {
      {&RM_entityClassId, &RM_entity::m_entityTypeAttId, "entity_type", nullptr, nullptr, kBuiltInNumber + 1,
       OM_ATT_INT, OM_ELEMENTS_ONE, 0, 0, AccessMember<&RM_entity::m_entityType>},
      {&RM_entityClassId, &RM_entity::m_entitySubtypeAttId, "entity_subtype", nullptr, nullptr, kBuiltInNumber + 2,
       OM_ATT_INT, OM_ELEMENTS_ONE, 0, 0, AccessMember<&RM_entity::m_entitySubtype>},
  };
  m.Register(Record("Kora::RM_entity", &RM_entityClassId, "Kora::OM::VersionedObject",
                    Object::CustomConstructObjectFunction<PlainEntity>, Object::SizeOfObjectFunction<PlainEntity>, 2,
                    entity_attributes),
             RM_entityClassId);
  m.Register(
      Record("Kora::RM_displayable_entity", &RM_displayable_entityClassId, "Kora::RM_entity",
             Object::CustomConstructObjectFunction<PlainDisplayable>, Object::SizeOfObjectFunction<PlainDisplayable>),
      RM_displayable_entityClassId);

  static const AttributeDescriptor part_attributes[] = {
      {&PART_partClassId, &PART_part::m_nameAttId, "name", nullptr, nullptr, kBuiltInNumber + 1, OM_ATT_TEXT,
       OM_ELEMENTS_ONE, OM_ATT_FLAG_OWN_STORAGE | OM_ATT_FLAG_TEXT, 0, AccessMember<&PART_part::m_name>},
      {&PART_partClassId, &PART_part::m_fileNameAttId, "file_name", nullptr, nullptr, kBuiltInNumber + 2, OM_ATT_TEXT,
       OM_ELEMENTS_ONE, OM_ATT_FLAG_OWN_STORAGE | OM_ATT_FLAG_TEXT, 0, AccessMember<&PART_part::m_fileName>},
      {&PART_partClassId, &PART_part::m_unitsAttId, "units", nullptr, nullptr, kBuiltInNumber + 3, OM_ATT_INT,
       OM_ELEMENTS_ONE, 0, 0, AccessMember<&PART_part::m_units>},
  };
  m.Register(Record("Kora::PART_part", &PART_partClassId, "Kora::OM::TaggedObject",
                    Object::CustomConstructObjectFunction<PART_part>, Object::SizeOfObjectFunction<PART_part>, 3,
                    part_attributes),
             PART_partClassId);
}

namespace {

const ERROR_message_s kObjectManagerMessages[] = {
    {OM_ERR_NULL_TAG, "Null tag where an object is required"},
    {OM_ERR_STALE_TAG, "The tag names no live object"},
    {OM_ERR_WRONG_CLASS, "The object is not of the required class"},
    {OM_ERR_BAD_POINTER, "The pointer is not a live object-manager object"},
    {OM_ERR_UNKNOWN_CLASS, "The class is not registered"},
    {OM_ERR_ABSTRACT_CLASS, "The class cannot be instantiated"},
    {OM_ERR_BAD_REGISTRATION, "Malformed or conflicting class registration"},
    {OM_ERR_BAD_ATTRIBUTE, "Not an attribute of the object"},
    {OM_ERR_ATTRIBUTE_KIND, "The attribute is of another kind"},
    {OM_ERR_INDEX_OUT_OF_RANGE, "Array index out of range"},
    {OM_ERR_BAD_FILE, "Filed object data are malformed"},
    {OM_ERR_BAD_ARGUMENT, "Bad argument to the object manager"},
    {OM_ERR_CHECK_WORLD, "OM check world failed - see log file for details"},
    {0, nullptr}};
const ERROR_message_s kUndoMessages[] = {
    {UNDO_QK_ERR_NO_SUCH_MARK, "The undo mark does not exist"},
    {UNDO_QK_ERR_UNDO_IN_PROGRESS, "Not allowed while an undo runs"},
    {UNDO_QK_ERR_BAD_ARGUMENT, "Bad argument to the undo system"},
    {UNDO_QK_ERR_NO_SUCH_CALLBACK, "No such undo callback"},
    {UNDO_QK_ERR_NO_SUCH_MODULE, "No such undo module"},
    {UNDO_QK_ERR_INCOMPLETE, "The undo could not restore everything - see log file for details"},
    {UNDO_QK_ERR_NO_MARK_OF_TYPE, "No undo mark of that type"},
    {0, nullptr}};
const ERROR_message_s kPartMessages[] = {{PART_ERR_BAD_NAME, "A part needs a name"},
                                         {PART_ERR_NAME_IN_USE, "A part of that name is already loaded"},
                                         {PART_ERR_BAD_UNITS, "Part units must be millimetres or inches"},
                                         {PART_ERR_NOT_A_PART, "The tag is not a loaded part"},
                                         {0, nullptr}};
const ERROR_message_s kRecordManagerMessages[] = {{RM_ERR_NOT_ENTITY, "The object is not a record-manager entity"},
                                                  {RM_ERR_BAD_MAPPING, "A type mapping needs a class name"},
                                                  {RM_ERR_NOT_A_PART, "An entity can only be entered in a part"},
                                                  {0, nullptr}};

}  // namespace

void RegisterMessageTables() {
  ERROR_register_decoder_fn(580000, 100, ERROR_decode_in_table, kObjectManagerMessages);
  ERROR_register_decoder_fn(1055000, 100, ERROR_decode_in_table, kUndoMessages);
  ERROR_register_decoder_fn(645000, 100, ERROR_decode_in_table, kPartMessages);
  ERROR_register_decoder_fn(656000, 100, ERROR_decode_in_table, kRecordManagerMessages);
}

}  // namespace Kora::OM::detail
