// The host object manager: classes declared by class registrants, objects whose attributes are data
// members described by attribute descriptors, references with back references, sets and maps, undo
// logging, filing of a part's objects, consistency checks, statistics and watched objects.
#pragma once

#include <kora/tag.h>
#include <kora/ustring.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <new>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

// ---- Error codes of the object manager ---------------------------------------------------------
constexpr int OM_ERR_NULL_TAG = 580001;            // a null tag where an object is required
constexpr int OM_ERR_STALE_TAG = 580002;           // the tag names no live object (deleted or never given)
constexpr int OM_ERR_WRONG_CLASS = 580003;         // the object is not of the required class
constexpr int OM_ERR_BAD_POINTER = 580004;         // the pointer is not a live object-manager object
constexpr int OM_ERR_UNKNOWN_CLASS = 580005;       // no such class, or its superclass is not registered
constexpr int OM_ERR_ABSTRACT_CLASS = 580006;      // the class cannot be instantiated (abstract, no create)
constexpr int OM_ERR_BAD_REGISTRATION = 580007;    // a malformed or conflicting class registration
constexpr int OM_ERR_BAD_ATTRIBUTE = 580008;       // unbound attribute id, or not an attribute of the object
constexpr int OM_ERR_ATTRIBUTE_KIND = 580009;      // the attribute is of another kind or shape than asked
constexpr int OM_ERR_INDEX_OUT_OF_RANGE = 580010;  // an array index outside the array
constexpr int OM_ERR_BAD_FILE = 580011;            // filed object data are malformed
constexpr int OM_ERR_BAD_ARGUMENT = 580012;        // a null array, negative length or similar
constexpr int OM_ERR_CHECK_WORLD = 580098;         // "OM check world failed - see log file for details"
constexpr int OM_ERR_ABSTRACT_METHOD = 580203;     // an abstract method was invoked

// ---- Attribute kinds (the value-kind field of a descriptor) -----------------------------------
// Storage type of one element in the object is given after each kind.
constexpr uint16_t OM_ATT_LOGICAL = 0;        // bool
constexpr uint16_t OM_ATT_BYTE = 1;           // uint8_t
constexpr uint16_t OM_ATT_SHORT = 2;          // int16_t
constexpr uint16_t OM_ATT_INT = 3;            // int32_t
constexpr uint16_t OM_ATT_REFERENCE = 4;      // Kora::OM::Object* (kept with a back reference)
constexpr uint16_t OM_ATT_REAL = 6;           // double
constexpr uint16_t OM_ATT_TAG = 9;            // tag_t (a live tag is kept with a back reference)
constexpr uint16_t OM_ATT_STRING = 13;        // char*, an object-manager string (OM_create_string)
constexpr uint16_t OM_ATT_POINTER = 15;       // void*, a plain pointer (never filed)
constexpr uint16_t OM_ATT_TEXT = 16;          // char*, an object-manager UTF-8 text (OM_create_utf8_string)
constexpr uint16_t OM_ATT_KI_TAG = 17;        // int32_t, a kernel tag (filed through OM_set_filing_fns_of_type)
constexpr uint16_t OM_ATT_NON_UNDOABLE = 19;  // void*, the class's non-undoable holder (never logged or filed)
// Kinds from OM_ATT_FIRST_CUSTOM on are handled by functions registered with OM_register_attribute_kind.
constexpr uint16_t OM_ATT_FIRST_CUSTOM = 20;

// Element count field: one value, N for a fixed array of N, or a variable-length array.
constexpr uint16_t OM_ELEMENTS_ONE = 0;
constexpr uint16_t OM_ELEMENTS_VARIABLE = 65535;

// Attribute flags. Only TRANSIENT and OWNED change what the manager does; the others are kept.
constexpr unsigned OM_ATT_FLAG_TRANSIENT = 0x1;       // not filed with the part
constexpr unsigned OM_ATT_FLAG_OWN_STORAGE = 0x200;   // value held in storage of its own
constexpr unsigned OM_ATT_FLAG_TWO_WAY = 0x00400000;  // set through the two-way setter
constexpr unsigned OM_ATT_FLAG_OWNED = 0x00800000;    // the referenced object is deleted with this one
constexpr unsigned OM_ATT_FLAG_PERSISTENT_REF = 0x01000000;
constexpr unsigned OM_ATT_FLAG_TEXT = 0x10000000;

// Class flags.
constexpr unsigned OM_CLASS_FLAG_ABSTRACT = 0x1;      // no objects of the class itself
constexpr unsigned OM_CLASS_FLAG_TRANSIENT = 0x1000;  // objects of the class (and subclasses) are never filed

// Object flags (Object::askOmFlags).
constexpr unsigned OM_OBJECT_FLAG_LOGGED = 4;  // needs no further undo log in the current undo step

// What happens to a reference whose object is deleted (MethodicObject::on_reference_deleted).
enum OM_deleted_ref_action_t {
  OM_deleted_ref_default = 0,           // as OM_deleted_ref_clear
  OM_deleted_ref_clear = 1,             // the reference becomes null (logged for undo first)
  OM_deleted_ref_leave = 2,             // a tag is left as it is (stale); a pointer is still cleared
  OM_deleted_ref_remove_element = 3,    // an array element is removed; a single value is cleared
  OM_deleted_ref_delete_referencer = 4  // the referencing object is deleted as well
};

// The host's object transfer (kora/xfer.h): the walk state and the transfer data.
struct OM_traverse_data_s;
struct OM_check_control_s;
struct OM_xfer_data_s;

// Where the part navigator builds what shows below a node (kora/part_navigator.h).
struct PARTNAV_substructure_s;

namespace Kora::OM {

// The run-time identifier of a registered class, written by the manager into the class's
// identifier variable. Built-in classes have fixed identifiers below 100.
using ClassIdentifier = int;

class Object;
class VariableObject;

namespace detail {
struct AttributeDef;
struct Entry;
struct Access;
template <class C, class T>
C* ClassOfMember(T C::*);
}  // namespace detail

// Where an attribute lives: a function answering the attribute's address inside an object.
using AttributeAccessor = void* (*)(Object* object);

// The accessor of a data member: AccessMember<&MyClass::m_value>. The class must derive from
// Object without virtual inheritance.
template <auto Member>
void* AccessMember(Object* object) {
  using C = std::remove_pointer_t<decltype(detail::ClassOfMember(Member))>;
  return &(static_cast<C*>(object)->*Member);
}

// Names one attribute of one class. Constant-initialised, so a process-wide identifier is valid
// (unbound) before any static initialiser runs and is bound by the class registrant whenever that
// runs, whatever the order of the two.
class AttributeId {
 public:
  constexpr AttributeId() = default;
  bool IsBound() const { return def_ != nullptr; }
  unsigned askNumber() const;
  const char* askName() const;
  uint16_t askKind() const;
  uint16_t askElementCount() const;
  ClassIdentifier askClass() const;

 private:
  friend struct detail::Access;
  const detail::AttributeDef* def_ = nullptr;
};

// One entry of a class's attribute table, read whole at registration.
struct AttributeDescriptor {
  ClassIdentifier* class_id = nullptr;         // the owning class's identifier variable (may be null)
  AttributeId* id = nullptr;                   // bound at registration (may be null)
  const char* name = nullptr;                  // attribute name, unique within the class and its bases
  const void* default_value = nullptr;         // address of a 64-bit value given at creation, or null
  const char* const* element_class = nullptr;  // references: pointer to the element class's full name
  unsigned number = 0;                         // attribute number, the attribute's name in stored data
  uint16_t kind = OM_ATT_INT;
  uint16_t element_count = OM_ELEMENTS_ONE;  // 0 one value, N fixed array, 65535 variable length
  unsigned flags = 0;
  uint32_t offset = 0;                   // byte offset from the Object base when accessor is null
  AttributeAccessor accessor = nullptr;  // preferred: AccessMember<&Class::member>
};

// Constructs an object of the class in memory the manager allocated (size from the size function).
// Returns null for null memory.
using CreateCallback = Object* (*)(void* memory, ClassIdentifier class_id, void* argument);
using SizeFunction = size_t (*)();
using AllocationFunction = void* (*)(size_t bytes);  // accepted and not used: the manager allocates

// The values a class registrant hands to the manager, in the order of the positional constructor.
struct ClassRegistration {
  const char* name = nullptr;
  int alias_count = 0;
  const char* const* aliases = nullptr;
  ClassIdentifier* class_id = nullptr;  // filled in by the manager
  unsigned class_number = 0;            // the class number (or version word) of the schema
  unsigned flags = 0;                   // OM_CLASS_FLAG_*
  const void* custom_properties = nullptr;
  int attribute_count = 0;
  const AttributeDescriptor* attributes = nullptr;
  const char* superclass = nullptr;  // full or alias name; null only for the root class
  const char* schema_module = nullptr;
  int module_name_count = 0;
  const char* const* module_names = nullptr;
  int module_version = 0;
  CreateCallback create = nullptr;  // null for an abstract class
  SizeFunction size = nullptr;      // null for an abstract class
  AllocationFunction allocate = nullptr;
  unsigned checksum = 0;
};

// The usual registration: a class of version word 1000 in a schema module, no aliases.
inline ClassRegistration SchemaClassRegistration(const char* schema_module, const char* name, ClassIdentifier* id,
                                                 const char* superclass, unsigned flags, int count,
                                                 const AttributeDescriptor* attributes, CreateCallback create,
                                                 SizeFunction size) {
  ClassRegistration r;
  r.name = name;
  r.class_id = id;
  r.class_number = 1000;
  r.flags = flags;
  r.attribute_count = count;
  r.attributes = attributes;
  r.superclass = superclass;
  r.schema_module = schema_module;
  r.create = create;
  r.size = size;
  return r;
}

// A schema module that names its modules and their version: what every registration of the
// module's classes repeats.
struct SchemaModule {
  const char* name = nullptr;
  int module_name_count = 0;
  const char* const* module_names = nullptr;
  int module_version = 0;
};

// A registration of a class of such a module under its full name with one alias; the caller adds
// what is particular to the class (flags, checksum).
inline ClassRegistration ModuleClassRegistration(const SchemaModule& module, const char* name, const char* const* alias,
                                                 ClassIdentifier* id, unsigned class_number, const char* superclass,
                                                 int count, const AttributeDescriptor* attributes,
                                                 CreateCallback create, SizeFunction size) {
  ClassRegistration r;
  r.name = name;
  r.alias_count = 1;
  r.aliases = alias;
  r.class_id = id;
  r.class_number = class_number;
  r.attribute_count = count;
  r.attributes = attributes;
  r.superclass = superclass;
  r.schema_module = module.name;
  r.module_name_count = module.module_name_count;
  r.module_names = module.module_names;
  r.module_version = module.module_version;
  r.create = create;
  r.size = size;
  return r;
}

// Declares a class to the manager. Registrants are built by static initialisers in any order
// (a subclass before its superclass is fine: superclasses are resolved by name on first need) and
// by module initialisations. Registering a name twice with the same attribute signature keeps the
// first registration and gives the second the same identifier; a different signature is
// OM_ERR_BAD_REGISTRATION.
class ClassRegistrant {
 public:
  explicit ClassRegistrant(const ClassRegistration& registration);
  ClassRegistrant(const char* name, int alias_count, const char* const* aliases, ClassIdentifier* class_id,
                  unsigned class_number, unsigned flags, const void* custom_properties, int attribute_count,
                  const AttributeDescriptor* attributes, const char* superclass, const char* schema_module,
                  int module_name_count, const char* const* module_names, int module_version, CreateCallback create,
                  SizeFunction size, AllocationFunction allocate, unsigned checksum);
  // The class stays registered (objects may outlive the registrant at exit), but no new objects of
  // it can be created once its registrant is gone.
  ~ClassRegistrant();
  ClassRegistrant(const ClassRegistrant&) = delete;
  ClassRegistrant& operator=(const ClassRegistrant&) = delete;

  ClassIdentifier askClassId() const { return class_id_; }
  // Destroys a registrant made with new (the at-exit release of a registrant holder).
  static void Destroy(ClassRegistrant* registrant);
  static void* operator new(size_t bytes);
  static void operator delete(void* memory);

 private:
  ClassIdentifier class_id_ = 0;
};

// The root of every object-manager object. Objects are made only by the manager
// (ObjectFactory::CreateObject, OM_create_object) and deleted only by it (OM_delete_object).
class Object {
 public:
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  ClassIdentifier askClassId() const { return class_id_; }
  // This object's class is the class or one of its subclasses.
  bool IsOfClass(ClassIdentifier class_id) const;
  tag_t askTag() const;
  // OM_OBJECT_FLAG_LOGGED when the object needs no undo log before a change in this step.
  unsigned askOmFlags() const;
  bool NeedsUndoLog() const { return (askOmFlags() & OM_OBJECT_FLAG_LOGGED) == 0; }

  // Interfaces the object implements; the base answers none.
  virtual void* GetInterfaceByName(const char* name);
  virtual void* GetInterfaceByTypeInfo(const std::type_info& type);

  // The usual create callback: constructs T(class_id, argument) in the memory. It converts to
  // CreateCallback: CustomConstructObjectFunction<MyClass>.
  template <class T>
  static Object* CustomConstructObjectFunction(void* memory, ClassIdentifier class_id, void* argument) {
    return memory == nullptr ? nullptr : ::new (memory) T(class_id, argument);
  }
  // The usual size function of a registration: SizeOfObjectFunction<MyClass>.
  template <class T>
  static size_t SizeOfObjectFunction() {
    return sizeof(T);
  }

 protected:
  Object(ClassIdentifier class_id, void* argument);

 private:
  friend struct detail::Access;
  ClassIdentifier class_id_;
  detail::Entry* om_entry_ = nullptr;
};

// An object with the manager's life-cycle hooks.
class MethodicObject : public Object {
 public:
  MethodicObject(ClassIdentifier class_id, void* argument) : Object(class_id, argument) {}

  // OM_delete_object calls destroy(), which calls cascade_destroy(). A class releases there what
  // the manager does not release by itself, then calls its base class's cascade_destroy.
  virtual void destroy();
  virtual void cascade_destroy();
  // Called after the object was read back from filed data (post_load calls cascade_post_load).
  virtual void post_load();
  virtual void cascade_post_load();
  // Cuts the object loose from what it is connected to (disconnect calls cascade_disconnect);
  // the manager never calls these itself.
  virtual void disconnect();
  virtual void cascade_disconnect();
  // The world check asks every object: 0 when sound, else a status (details go to the system log).
  virtual int check_validity();
  // The same with a check control that receives the object's messages (the world check writes
  // them to the system log with its findings). The base answers check_validity().
  virtual int check_validity(OM_check_control_s* control);
  // A referenced object is being deleted; `action` may be changed from its default.
  virtual void on_reference_deleted(Object* deleted, const AttributeId& attribute, OM_deleted_ref_action_t* action);
  // What on_reference_deleted would set `action` to, with no other effect: closing and opening a
  // part ask it of references that change although nothing is deleted. The base answers what
  // on_reference_deleted sets, which suits a handler that only answers; a class whose handler does
  // more answers here itself, without reaching this base.
  virtual void ask_deleted_reference_action(Object* deleted, const AttributeId& attribute,
                                            OM_deleted_ref_action_t* action) const;
  // Unloading a part (OM_unload_objects, PART_unload) calls unload(), which calls cascade_unload():
  // a class lets go there of what it holds outside the manager (no undo is logged), then calls
  // its base class's cascade_unload. The object then leaves memory without destroy().
  virtual void unload();
  virtual void cascade_unload();
  // Gives the object its user name (kora/obj_names.h; empty removes it); a null name raises
  // OM_ERR_BAD_ARGUMENT rather than being taken for the empty one.
  void CheckedSetUserObjectName(const char* name);
  // Moving objects to another part (XFER_transfer_objects): prepare_for_transfer runs before the
  // objects move (a class adds dependents and records its kernel data, then calls its base
  // class's hook); fixup_after_transfer runs once they are in the receiving part, with their
  // kernel tags mapped to the copies (a class calls its base class's hook first).
  virtual void prepare_for_transfer(OM_traverse_data_s* traversal, OM_xfer_data_s* xfer);
  virtual void fixup_after_transfer();
  // The objects whose user attributes stand for this object's in attribute dialogs, in the order
  // they are offered (appended to `sources`), and the index of the one to show first. The base
  // offers the object itself.
  virtual int GetAttributeSourceObjects(std::vector<Object*>* sources);
  // The objects of other parts this object takes data from, appended to `parents` (each once). The
  // base has none; inter-part expressions answer their source expressions.
  virtual void ask_interpart_parents(std::vector<tag_t>* parents) const;
};

// An object that is filed with its part (unless its class is transient).
class StorableObject : public MethodicObject {
 public:
  StorableObject(ClassIdentifier class_id, void* argument) : MethodicObject(class_id, argument) {}
};

// A naming context in which journal identifiers are unique: a named context of one part (the
// empty name is the part's own context).
struct SidContext {
  tag_t part = NULL_TAG;
  UString name;
  bool operator==(const SidContext& other) const { return part == other.part && name == other.name; }
};

class TaggedObject : public StorableObject {
 public:
  TaggedObject(ClassIdentifier class_id, void* argument) : StorableObject(class_id, argument) {}
  tag_t GetTag() const { return askTag(); }
  // Puts the object in the part of `owner` (or in `owner` itself when that is a part).
  void init_object(Object* owner);
  tag_t ask_owning_part() const;

  // ---- How users, the part navigator and the journal know the object
  // The name of the object's kind shown to users, as a new SM text the caller frees. The base gives
  // the name its class was given (OM_set_user_class_name), else the name of its entity type, else
  // its class name, translated while text translation is on (kora/object_class_names.h).
  virtual char* ask_user_class_name() const;
  // Whether the part navigator gives the object a node when it is told the object was made. The
  // base answers false: only displayable entities and features show there unless a class says so.
  virtual bool is_displayable_in_part_nav() const { return false; }
  // The same in a context of the navigator: 0 its own tree, which the base answers as above; the
  // base shows the object in no other context.
  virtual bool is_displayable_in_part_nav(int context) const { return context == 0 && is_displayable_in_part_nav(); }
  // The object's own icon name, a new SM text the caller frees; the base answers null (the icon of
  // its class, kora/object_icons.h).
  virtual char* ask_icon_name() const { return nullptr; }
  // Fills the node that shows the object in the navigator's body-rule order with what goes below
  // it (kora/part_navigator.h); the base puts nothing there.
  virtual void GetBodyRuleNavigatorSubstructure(const PARTNAV_substructure_s& node) const { (void)node; }
  // The context the journal identifier is unique in. The base: the own context of the object's part.
  virtual SidContext ask_sid_context() const;
  // The automation class the journal and the automation runtime know the object by, as a new SM
  // text the caller frees; the base answers null (no automation class).
  virtual char* ask_journal_class_name();
  // The journal identifier, by which a replayed journal finds the object again in its context
  // (OM_find_object_by_sid); the base answers "" (the object is found by its tag only).
  virtual UString GetSid() const { return UString(); }
  // Leaves the record-manager entity chain the object is entered in. The base does nothing: the
  // host's chains are the live objects of the classes entered in them, so nothing is to be unlinked.
  virtual void remove_from_entity_chain() {}
};

// A tagged object whose changes the update follows: record-manager entities and expressions.
class VersionedObject : public TaggedObject {
 public:
  VersionedObject(ClassIdentifier class_id, void* argument) : TaggedObject(class_id, argument) {}
};

// Stands in for an object that is not loaded; TAG_ask_tag_loaded is false for its tag.
class Stub : public Object {
 public:
  Stub(ClassIdentifier class_id, void* argument) : Object(class_id, argument) {}
};

// Base of the object-manager interfaces that objects implement.
class IBaseOMInterface {
 public:
  virtual Object* GetBaseOMObject() = 0;
  virtual const Object* GetBaseOMObject() const = 0;

 protected:
  virtual ~IBaseOMInterface() = default;
};

class ObjectFactory {
 public:
  // Creates an object of the class: allocates its size, runs its create callback, gives it a tag,
  // puts it in the work part and applies the descriptor defaults. The memory type is kept for the
  // host's bookkeeping; `argument` is handed to the create callback.
  static Object* CreateObject(ClassIdentifier class_id, int memory_type = 1, void* argument = nullptr);
};

// Raises OM_ERR_INDEX_OUT_OF_RANGE for an index outside [0, length) of dimension `dimension`.
[[noreturn]] void ThrowIndexOutOfRange(int index, int dimension, int length);

// ---- Variable-length arrays --------------------------------------------------------------------
// A variable-length attribute is a data member of one of the typed array classes below. It starts
// unallocated (length 0); the manager binds it to its object at creation. Elements are read with
// Get (index-checked) and written only through the setters, which log the owner for undo and keep
// back references. The storage belongs to the manager.
class VariableObject {
 public:
  constexpr VariableObject() = default;
  ~VariableObject();
  VariableObject(const VariableObject&) = delete;
  VariableObject& operator=(const VariableObject&) = delete;

  int Length() const { return length_; }
  bool IsAllocated() const { return allocated_; }
  // Raises the index-out-of-range error unless 0 <= index < Length().
  void ThrowIndexOutOfRange(int index) const;
  // Sets the length (logging the owner); new elements are zero, removed ones released.
  void SetLength(int length);
  // Removes `count` elements from `first` on; later elements move down.
  void RemoveElements(int first, int count);
  Object* Owner() const { return owner_; }

 protected:
  const void* RawData() const { return data_; }
  void* RawElement(int index) const;

 private:
  friend struct detail::Access;
  void* data_ = nullptr;
  int length_ = 0;
  int capacity_ = 0;
  bool allocated_ = false;
  Object* owner_ = nullptr;
  const detail::AttributeDef* def_ = nullptr;
};

template <class T>
class TypedVla : public VariableObject {
 public:
  T Get(int index) const {
    ThrowIndexOutOfRange(index);
    return static_cast<const T*>(RawData())[index];
  }
  // The elements (null when the array is empty); valid until the array changes.
  const T* Data() const { return static_cast<const T*>(RawData()); }
};

class LogicalVla : public TypedVla<bool> {
 public:
  void SetValue(int index, bool value);
};
class ShortVla : public TypedVla<int16_t> {
 public:
  void SetValue(int index, int16_t value);
};
// Integers and kernel tags.
class IntVla : public TypedVla<int32_t> {
 public:
  void SetValue(int index, int32_t value);
};
class RealVla : public TypedVla<double> {
 public:
  void SetValue(int index, double value);
};
class TagVla : public TypedVla<tag_t> {
 public:
  void SetValue(int index, tag_t tag);
  void SetOneWayTagValue(int index, tag_t tag) { SetValue(index, tag); }
  void SetTwoWayTagValue(int index, tag_t tag) { SetValue(index, tag); }
};
class PointerVla : public TypedVla<Object*> {
 public:
  // `object` must be null or a live object.
  void SetValue(int index, Object* object);
  void SetOneWayPointerValue(int index, Object* object) { SetValue(index, object); }
  void SetTwoWayPointerValue(int index, Object* object) { SetValue(index, object); }
};
class PlainPointerVla : public TypedVla<void*> {
 public:
  void SetValue(int index, void* pointer);
};
// Strings (kind 13) and UTF-8 texts (kind 16); the array owns copies of the texts.
class Utf8StringVla : public TypedVla<char*> {
 public:
  void SetValue(int index, const char* text);
  void SetValue(int index, const Kora::UString& text) { SetValue(index, text.utf8_str()); }
  // The text at the index, "" when none is stored.
  const char* GetText(int index) const;
  // The text at the index as stored: null when none is.
  const char* GetChars(int index) const { return Get(index); }
};
using StringVla = Utf8StringVla;

// ---- Sets and maps -----------------------------------------------------------------------------
// "Kora::OM::Set": an ordered set of tags, each held once (insertion order).
class Set : public StorableObject {
 public:
  Set(ClassIdentifier class_id, void* argument) : StorableObject(class_id, argument) {}
  bool Insert(tag_t tag);  // false when already held or null
  bool Remove(tag_t tag);
  bool Contains(tag_t tag) const;
  int Count() const;
  tag_t Member(int index) const;
  std::vector<tag_t> Members() const;
  void Clear();
  // A deleted member leaves the set.
  void on_reference_deleted(Object* deleted, const AttributeId& attribute, OM_deleted_ref_action_t* action) override;
  ~Set() override;

  TagVla members;
  static AttributeId membersAttId;

 private:
  friend struct detail::Access;
  struct Cache;
  const Cache& EnsureCache() const;
  // The members were written behind the set (undo, an object leaving memory).
  void DropCache() const;
  mutable Cache* cache_ = nullptr;
};

// "Kora::OM::Oset": an ordered set of objects.
class Oset : public Set {
 public:
  Oset(ClassIdentifier class_id, void* argument) : Set(class_id, argument) {}
  bool Insert(Object* object);
  bool Remove(Object* object);
  bool Contains(const Object* object) const;
  Object* ObjectAt(int index) const;
  using Set::Contains;
  using Set::Insert;
  using Set::Remove;
};

// "Kora::OM::HashSet": a set of objects found by key. A subclass supplies the four callbacks.
// Members are held as references. Insert, Find, FindEqual and Remove take constant time on
// average: the index follows every change the set makes itself and is rebuilt from the members
// only after their array was written behind the set (undo, filing). Members keep their insertion
// order until one leaves: the last member then takes the place of the one that left.
class HashSet : public StorableObject {
 public:
  HashSet(ClassIdentifier class_id, void* argument) : StorableObject(class_id, argument) {}
  ~HashSet() override;
  // 0 when the member has the key / the two members are equal, non-zero otherwise.
  virtual int CompareKeyToMember(const void* key, const Object* member) const = 0;
  virtual int CompareMembers(const Object* a, const Object* b) const = 0;
  virtual unsigned HashMember(const Object* member) const = 0;
  virtual unsigned HashKey(const void* key) const = 0;

  // Room for `size` members before the index grows (OM_initialise_hash_set).
  void Reserve(int size);
  // The members the index has room for without growing.
  int Capacity() const;
  // False (and nothing inserted) when an equal member is held. A member already held is not
  // held twice; when its key changed since it was inserted it is found under the new key.
  bool Insert(Object* member);
  Object* Find(const void* key) const;
  // The held member equal to `like` (may be `like` itself), or null.
  Object* FindEqual(const Object* like) const;
  // Removes the member itself, whatever its key is now; false when it is not held.
  bool Remove(Object* member);
  // Removes the member found by the key (as Find) and answers it; null when none has the key.
  Object* RemoveKey(const void* key);
  bool Contains(const Object* member) const;
  int Count() const;
  Object* Member(int index) const;
  // A deleted member leaves the set (the manager removes it through the index).
  void on_reference_deleted(Object* deleted, const AttributeId& attribute, OM_deleted_ref_action_t* action) final;

  PointerVla members;
  static AttributeId membersAttId;

 private:
  friend struct detail::Access;
  struct Index;
  struct IndexSlot;
  Index& EnsureIndex() const;
  // Builds the index from the members, with room for at least `room` members.
  Index& Rebuild(size_t room) const;
  detail::Entry* OwnEntry() const;
  // The member leaves through the index. Unlogged, the array changes without undo logging and
  // without notes (an object leaving memory).
  bool ForgetMember(Object* member, bool logged);
  // The index's place of the member itself, or null when the set does not hold it.
  IndexSlot* Held(Index& index, const Object* member) const;
  void RemoveAt(Index& index, IndexSlot* slot, bool logged);
  // The members were written behind the set (undo): the index is rebuilt on next use.
  void DropIndex() const;
  // The tags of the members in their order while the index follows the array, else null.
  const tag_t* MemberTags() const;
  mutable Index* index_ = nullptr;
  int reserved_ = 0;
};

}  // namespace Kora::OM

namespace Kora {
// "Kora::OM_int_map": a persistent map of 32-bit integers to 32-bit integers, kept sorted by key.
class OM_int_map : public OM::StorableObject {
 public:
  OM_int_map(OM::ClassIdentifier class_id, void* argument) : OM::StorableObject(class_id, argument) {}
  void Insert(int key, int value);  // replaces the value of a held key
  bool Lookup(int key, int* value) const;
  bool Remove(int key);
  int Count() const;
  void Clear();
  // Keys ascending and their values, in the same order.
  void AskKeysAndValues(std::vector<int>* keys, std::vector<int>* values) const;

  OM::IntVla keys;
  OM::IntVla values;
  static OM::AttributeId keysAttId;
  static OM::AttributeId valuesAttId;
};
}  // namespace Kora

namespace Kora::OM {
// Identifiers of the built-in classes (constant-initialised).
extern ClassIdentifier ObjectClassId;
extern ClassIdentifier MethodicObjectClassId;
extern ClassIdentifier StorableObjectClassId;
extern ClassIdentifier TaggedObjectClassId;
extern ClassIdentifier VersionedObjectClassId;
extern ClassIdentifier StubClassId;
extern ClassIdentifier SetClassId;
extern ClassIdentifier OsetClassId;
extern ClassIdentifier HashSetClassId;
}  // namespace Kora::OM
namespace Kora {
extern OM::ClassIdentifier OM_int_mapClassId;
}

// ---- Classes -----------------------------------------------------------------------------------
const char* OM_ask_class_name(Kora::OM::ClassIdentifier class_id);  // null for an unknown class
// The class of a full or alias name; 0 when none is registered.
Kora::OM::ClassIdentifier OM_lookup_class(const char* name);
// The superclass; 0 for the root class or an unknown superclass.
Kora::OM::ClassIdentifier OM_ask_superclass(Kora::OM::ClassIdentifier class_id);
// True when `sub` is `super` or derives from it.
bool OM_is_subclass(Kora::OM::ClassIdentifier sub, Kora::OM::ClassIdentifier super);
unsigned OM_ask_class_checksum(Kora::OM::ClassIdentifier class_id);
unsigned OM_ask_class_flags(Kora::OM::ClassIdentifier class_id);  // with the flags inherited
// What the class registered with: its class number, its schema module and schema argument, and the
// size of an instance (0 for a class without a size answer, such as an abstract one). An unknown
// class answers 0, a null schema and argument 0.
unsigned OM_ask_class_number(Kora::OM::ClassIdentifier class_id);
const char* OM_ask_class_schema(Kora::OM::ClassIdentifier class_id, int* argument);
size_t OM_ask_class_instance_size(Kora::OM::ClassIdentifier class_id);
// Everything a class was registered with, as its registrant handed it over (flags as given,
// without those inherited). False for an unknown class.
struct OM_class_facts_s {
  std::string name;
  std::vector<std::string> aliases;
  unsigned number = 0;
  unsigned flags = 0;
  std::string superclass;
  std::string schema_module;
  std::vector<std::string> module_names;
  int module_version = 0;
  unsigned checksum = 0;
  bool has_create = false;
  bool has_size = false;
};
bool OM_ask_class_facts(Kora::OM::ClassIdentifier class_id, OM_class_facts_s* facts);
// One attribute of a class as its table described it.
struct OM_attribute_facts_s {
  std::string name;
  unsigned number = 0;
  uint16_t kind = 0;
  uint16_t element_count = 0;
  unsigned flags = 0;
  std::string element_class;  // "" when none was named
  bool has_default = false;
  uint64_t default_bits = 0;
};
// The class's own attributes (not those of its bases), in the order of its table.
std::vector<OM_attribute_facts_s> OM_ask_class_own_attributes(Kora::OM::ClassIdentifier class_id);
namespace Kora::OM {
inline bool IsSubClass(ClassIdentifier sub, ClassIdentifier super) { return OM_is_subclass(sub, super); }
// The attribute of a class (or its bases) of that name; unbound when none.
AttributeId LookupAttribute(ClassIdentifier class_id, const char* name);
}  // namespace Kora::OM

// ---- Objects -----------------------------------------------------------------------------------
Kora::OM::Object* OM_create_object(Kora::OM::ClassIdentifier class_id);
// Deletes the object and everything it owns (owned objects, referenced objects of OWNED attributes);
// references to it elsewhere are cleared (those objects are logged for undo first).
void OM_delete_object(Kora::OM::Object* object);
void OM_delete_object_of_tag(tag_t tag);
// True for a live object-manager object (any pointer may be asked).
bool OM_is_valid_pointer(const void* pointer);
bool OM_valid_pointer(const void* pointer);
bool OM_is_stub(const Kora::OM::Object* object);
// A stub standing in the part for an object not loaded.
Kora::OM::Object* OM_create_stub(tag_t part);
// Raises OM_ERR_BAD_POINTER unless the pointer is live.
tag_t OM_ask_object_tag(const Kora::OM::Object* object);
Kora::OM::ClassIdentifier OM_ask_object_class(const Kora::OM::Object* object);
// Raises unless the object is live and of the class (OM_ERR_BAD_POINTER, OM_ERR_WRONG_CLASS).
void OM_assert_ptr_class(const Kora::OM::Object* object, Kora::OM::ClassIdentifier class_id);
// Raises OM_ERR_NULL_TAG, OM_ERR_STALE_TAG or OM_ERR_WRONG_CLASS (stamped with the caller's
// place) unless the tag names a live object of the class; answers the tag.
tag_t OM_check_tag_class_(const char* file, int line, tag_t tag, Kora::OM::ClassIdentifier class_id);
#define OM_check_tag_class(tag, class_id) OM_check_tag_class_(__FILE__, __LINE__, (tag), (class_id))
// The object of a tag; raises OM_ERR_NULL_TAG or OM_ERR_STALE_TAG.
Kora::OM::Object* OM_ask_object_of_tag(tag_t tag);

// Every object belongs to at most one part (new objects to the work part).
tag_t OM_ask_owning_part(const Kora::OM::Object* object);
void OM_set_owning_part(Kora::OM::Object* object, tag_t part);
// The root object of the file the object belongs to: the object of its owning part (a part is its
// own root); null for a null or dead object and for one that belongs to no part.
Kora::OM::Object* OM_ask_root_object(const Kora::OM::Object* object);
// Every live object filed under the root object (a part: the part itself first, then its objects in
// tag order, the order they are filed in), as a new SM array the caller frees; answers the count
// (0 and null for a null or dead root, or one that roots no file).
int OM_ask_objects_in_file(const Kora::OM::Object* root, Kora::OM::Object*** objects);
// An object owned by another is deleted with it.
Kora::OM::Object* OM_ask_owner(const Kora::OM::Object* object);
void OM_set_object_owner(Kora::OM::Object* object, Kora::OM::Object* owner);
// The topmost owner (the object itself when it has no owner).
Kora::OM::Object* OM_ask_top_object(const Kora::OM::Object* object);

// Live objects in tag order: of a part (NULL_TAG: every object), of a class (and its subclasses).
std::vector<Kora::OM::Object*> OM_ask_objects_of_part(tag_t part);
std::vector<Kora::OM::Object*> OM_ask_objects_of_class(Kora::OM::ClassIdentifier class_id, bool include_subclasses);
int OM_ask_object_count();

// Objects whose reference or tag attributes name the object, in tag order, each once.
std::vector<Kora::OM::Object*> OM_ask_referencing_objects(const Kora::OM::Object* object);
// The reference and tag attributes of `referencer` through which it names `referenced`, in the
// order of its class's attributes, each once (an array naming it twice is one attribute); none
// for a null or dead `referenced`. `referencer` must be live.
std::vector<Kora::OM::AttributeId> OM_ask_referencing_attributes(const Kora::OM::Object* referencer,
                                                                 const Kora::OM::Object* referenced);
// The top objects (OM_ask_top_object) of the referencing objects that are of the class, each once.
std::vector<Kora::OM::Object*> OM_ask_referencing_top_objects(const Kora::OM::Object* object,
                                                              Kora::OM::ClassIdentifier class_id);
// Every kernel tag held in a kernel-tag attribute of a live object, ascending, each once; 0 and the
// negative markers of references not loaded yet are left out.
std::vector<int> OM_ask_all_referenced_ki_tags();
// One element of a kernel-tag attribute that holds a kernel tag.
struct OM_ki_tag_element_s {
  Kora::OM::Object* object = nullptr;
  Kora::OM::AttributeId attribute;
  int index = 0;  // the element within the attribute (0 for a single value)
  int value = 0;
};
// Every element of a kernel-tag attribute of a live object that holds a kernel tag (0 and the
// negative markers left out, as above): objects in tag order, then attributes and elements in order.
std::vector<OM_ki_tag_element_s> OM_ask_ki_tag_elements();

// "ClassName tag" (for example "Kora::PART_part 12"), or "<null tag>" / "<no object> 12".
std::string OM_ask_debug_object_name_of_tag(tag_t tag);

// Unloads the objects: unload() on each live methodic one (in the order given), then every one
// of them leaves memory without destroy() and without undo logging; references other objects
// hold to them are cleared. Objects dead by then are passed over.
void OM_unload_objects(const std::vector<Kora::OM::Object*>& objects);
// Unloads every object of the part except the part object itself, newest first.
void OM_unload_objects_of_part(tag_t part);

// ---- Undo logging ------------------------------------------------------------------------------
namespace Kora::OM {
// Logs a deep snapshot of the object's attributes (texts and arrays copied) into the current undo
// step, once per step, before a change. Does nothing while no undo mark is set, for an object
// created in the current step, or while an undo runs. Raises OM_ERR_BAD_POINTER for a dead object.
void OM__log(Object* object);
// Logs the object that owns the array.
void OM__log(VariableObject* array);
// Sets a reference attribute (kind 4) or a tag attribute (kind 9), logging the object first.
void SetReferencedObject(Object* object, const AttributeId& attribute, Object* referenced);
void SetReferencedObject(Object* object, const AttributeId& attribute, tag_t referenced);

// The object of a tag when it is of the class (T found with dynamic_cast); null for the null tag,
// a dead tag or another class. Never raises.
template <class T = Object>
T* TagToTypedPointer(tag_t tag, ClassIdentifier class_id) {
  Object* object = TAG_ask_pointer_of_tag(tag);
  if (object == nullptr || !object->IsOfClass(class_id)) return nullptr;
  return dynamic_cast<T*>(object);
}
}  // namespace Kora::OM

// ---- Attributes --------------------------------------------------------------------------------
// The typed accessors raise OM_ERR_BAD_POINTER for a dead object, OM_ERR_BAD_ATTRIBUTE for an
// attribute that is unbound or not of the object's class, OM_ERR_ATTRIBUTE_KIND for another kind
// or shape, and OM_ERR_INDEX_OUT_OF_RANGE for a bad index. Setters log the object for undo first.
// Single values (element count 0):
bool OM_ask_logical(const Kora::OM::Object* object, const Kora::OM::AttributeId& attribute);
void OM_set_logical(Kora::OM::Object* object, const Kora::OM::AttributeId& attribute, bool value);
int OM_ask_int(const Kora::OM::Object* object, const Kora::OM::AttributeId& attribute);  // kinds 1, 2, 3
void OM_set_int(Kora::OM::Object* object, const Kora::OM::AttributeId& attribute, int value);
double OM_ask_real(const Kora::OM::Object* object, const Kora::OM::AttributeId& attribute);
void OM_set_real(Kora::OM::Object* object, const Kora::OM::AttributeId& attribute, double value);
tag_t OM_ask_tag(const Kora::OM::Object* object, const Kora::OM::AttributeId& attribute);  // kinds 4 and 9
void OM_set_tag(Kora::OM::Object* object, const Kora::OM::AttributeId& attribute, tag_t value);
int OM_ask_ki_tag(const Kora::OM::Object* object, const Kora::OM::AttributeId& attribute);
void OM_set_ki_tag(Kora::OM::Object* object, const Kora::OM::AttributeId& attribute, int value);
// Kinds 13 and 16: "" when no text is stored; the setter stores a copy (null stores none).
const char* OM_ask_text(const Kora::OM::Object* object, const Kora::OM::AttributeId& attribute);
void OM_set_text(Kora::OM::Object* object, const Kora::OM::AttributeId& attribute, const char* text);
// Kind 4 references.
Kora::OM::Object* OM_ask_pointer(const Kora::OM::Object* object, const Kora::OM::AttributeId& attribute);
void OM_set_pointer(Kora::OM::Object* object, const Kora::OM::AttributeId& attribute, Kora::OM::Object* value);
// A transient reference (OM_ATT_FLAG_TRANSIENT; others raise OM_ERR_ATTRIBUTE_KIND) set without an
// undo record or a host change: what an operation keeps on an object only while it runs.
void OM_set_transient_pointer(Kora::OM::Object* object, const Kora::OM::AttributeId& attribute,
                              Kora::OM::Object* value);
// Kind 15 plain pointers.
void* OM_ask_plain_pointer(const Kora::OM::Object* object, const Kora::OM::AttributeId& attribute);
void OM_set_plain_pointer(Kora::OM::Object* object, const Kora::OM::AttributeId& attribute, void* value);

// Arrays, fixed or variable. The length of a fixed array is its element count; of a variable one
// its current length (0 when never allocated). Dimension must be 0.
int OM_ask_array_length(const Kora::OM::Object* object, const Kora::OM::AttributeId& attribute);
void OM_vset_array_length(Kora::OM::Object* object, const Kora::OM::AttributeId& attribute, int length, int dimension);
int OM_ask_int_elem(const Kora::OM::Object* object, const Kora::OM::AttributeId& attribute, int index);
void OM_set_int_elem(Kora::OM::Object* object, const Kora::OM::AttributeId& attribute, int index, int value);
double OM_ask_real_elem(const Kora::OM::Object* object, const Kora::OM::AttributeId& attribute, int index);
void OM_set_real_elem(Kora::OM::Object* object, const Kora::OM::AttributeId& attribute, int index, double value);
tag_t OM_ask_tag_elem(const Kora::OM::Object* object, const Kora::OM::AttributeId& attribute, int index);
void OM_set_tag_elem(Kora::OM::Object* object, const Kora::OM::AttributeId& attribute, int index, tag_t value);
const char* OM_ask_text_elem(const Kora::OM::Object* object, const Kora::OM::AttributeId& attribute, int index);
void OM_set_text_elem(Kora::OM::Object* object, const Kora::OM::AttributeId& attribute, int index, const char* text);
// Writes `count` tags (or reals) from `first` on, growing a variable array to first + count.
void OM_set_tags(Kora::OM::Object* object, const Kora::OM::AttributeId& attribute, int first, int count,
                 const tag_t* tags);
void OM_set_reals(Kora::OM::Object* object, const Kora::OM::AttributeId& attribute, int first, int count,
                  const double* values);
std::vector<tag_t> OM_ask_tags(const Kora::OM::Object* object, const Kora::OM::AttributeId& attribute);
std::vector<double> OM_ask_reals(const Kora::OM::Object* object, const Kora::OM::AttributeId& attribute);
// Removes `count` elements of a variable array from `first` on.
void OM_vremove_elems(Kora::OM::Object* object, const Kora::OM::AttributeId& attribute, int first, int count);
// Where the attribute lives in this object: its address, and its byte offset from the Object base.
void* OM_ask_attribute_address(Kora::OM::Object* object, const Kora::OM::AttributeId& attribute);
size_t OM_ask_attribute_offset(const Kora::OM::Object* object, const Kora::OM::AttributeId& attribute);

// Object-manager strings and texts: owned copies counted in the manager's memory (null gives null).
char* OM_create_string(const char* text);
void OM__delete_string(char* text);
char* OM_create_utf8_string(const char* utf8);
void OM__delete_utf8_string(char* utf8);
char* OM_create_utf(const char* utf8);
void OM__delete_utf(char* utf8);

// ---- Tag sets and hashing ----------------------------------------------------------------------
Kora::OM::Set* OM_create_tag_set();
Kora::OM::Oset* OM_create_oset();
Kora::OM_int_map* OM_create_int_map();
bool OM_insert_into_tag_set(Kora::OM::Set* set, tag_t tag);
// Initialises a new hash set: owned by `owner` (null: by none), with room for `initial_size`
// members before its index grows. OM_ERR_BAD_ARGUMENT for a negative size.
void OM_initialise_hash_set(Kora::OM::HashSet* set, Kora::OM::Object* owner, int initial_size);
int OM_sizeof_set(const Kora::OM::Set* set);
// The members in order as an array from SM_alloc (the caller frees it with SM_free); null when empty.
void OM_flatten_tag_set(const Kora::OM::Set* set, int* count, tag_t** tags);
unsigned OM_hash_int(int value);
unsigned OM_hash_string(const char* text);

// ---- Custom attribute kinds and filing ---------------------------------------------------------
// The stream a filing or undo function writes to or reads from.
struct OM_filing_stream_s;
void OM_filing_write_int32(OM_filing_stream_s* stream, int32_t value);
void OM_filing_write_int16(OM_filing_stream_s* stream, int16_t value);
void OM_filing_write_bytes(OM_filing_stream_s* stream, const void* bytes, size_t count);
// A tag, as a file-local number when filing and as itself in an undo snapshot.
void OM_filing_write_tag(OM_filing_stream_s* stream, tag_t tag);
// Readers raise OM_ERR_BAD_FILE when the data end early.
int32_t OM_filing_read_int32(OM_filing_stream_s* stream);
int16_t OM_filing_read_int16(OM_filing_stream_s* stream);
void OM_filing_read_bytes(OM_filing_stream_s* stream, void* bytes, size_t count);
tag_t OM_filing_read_tag(OM_filing_stream_s* stream);
// The part being filed or read (NULL_TAG in an undo snapshot), and whether this is an undo snapshot.
tag_t OM_filing_ask_part(const OM_filing_stream_s* stream);
bool OM_filing_is_undo(const OM_filing_stream_s* stream);

// Per-kind filing of kernel-tag attributes: `write` stores one element, `read` restores one into
// `value` (at byte `offset` of `object`). Without them a kernel tag is filed as its number.
using OM_file_write_fn_t = void (*)(OM_filing_stream_s* stream, const Kora::OM::Object* object, const void* value);
using OM_file_read_fn_t = void (*)(OM_filing_stream_s* stream, Kora::OM::Object* object, size_t offset, void* value);
void OM_set_filing_fns_of_type(int kind, OM_file_write_fn_t write, OM_file_read_fn_t read);
// The world check's test of one element of a kind: true when the value is acceptable.
using OM_attribute_value_checker_t = bool (*)(const Kora::OM::Object* object, const Kora::OM::AttributeId& attribute,
                                              const void* value);
void OM_set_attribute_value_checker(int kind, OM_attribute_value_checker_t checker);

// A kind of attribute defined outside the manager (kinds >= OM_ATT_FIRST_CUSTOM): the storage of
// one element is `size` bytes, zero at creation. `write`/`read` serve both undo snapshots and
// filing (read replaces the value, releasing the old); `release` frees what a value holds;
// `bytes` answers the memory it holds, for the statistics.
struct OM_attribute_kind_s {
  size_t size = 0;
  void (*write)(OM_filing_stream_s* stream, const Kora::OM::Object* object, const void* value) = nullptr;
  void (*read)(OM_filing_stream_s* stream, Kora::OM::Object* object, void* value) = nullptr;
  void (*release)(void* value) = nullptr;
  size_t (*bytes)(const void* value) = nullptr;
};
void OM_register_attribute_kind(int kind, const OM_attribute_kind_s& handlers);

// Facts a host module keeps of objects outside their attributes (session maps keyed by tag) that
// belong to the model all the same, and so are filed with the objects' part. `write` puts the facts
// of one filed object into the stream (tags through OM_filing_write_tag, so that references are
// renumbered as attributes' are) and answers false, having written nothing, when the module keeps
// none for it; `read` takes them back for the object made in its place, once every object of the
// data exists (a reference that cannot be resolved reads as NULL_TAG). Undo snapshots never carry
// them: the modules undo their maps themselves. Filers are matched by name; data of a filer not
// registered are skipped.
//
// A reference to an object of another part is filed as that part's file name and the object's
// sub-file id, never as the session's tag: on read it is the object of the loaded part of that file,
// a stub naming the file (OM_ask_root_object_group_of_stub) while no part of it is loaded, or
// NULL_TAG when the part is loaded without it. Closing a part turns the references that side
// facts hold to its objects into such stubs, and opening a part turns its stubs back into its
// objects (through `remap`).
//
// `version` is written with the filer's data; `read` asks it (OM_filing_ask_facts_version) to take
// older layouts, and data of a later version than the filer's are skipped. An entry that does not
// read (raises or leaves bytes over) is skipped and noted in the system log; the rest of the part
// reads as usual.
using OM_tag_remap_fn = std::function<tag_t(tag_t tag)>;
struct OM_side_facts_filer_s {
  std::string name;
  std::function<bool(OM_filing_stream_s* stream, tag_t object)> write;
  std::function<void(OM_filing_stream_s* stream, tag_t object)> read;
  // Puts the facts of each object that `applies` answers true for through `remap`, changing those
  // whose tags it maps to others; empty when the facts hold no references.
  std::function<void(const std::function<bool(tag_t object)>& applies, const OM_tag_remap_fn& remap)> remap;
  int version = 1;
};
// The version of the side facts being read from a file (1 for data filed before filers had
// versions); 0 for a stream that reads no file (undo, remapping), which carries the current layout.
int OM_filing_ask_facts_version(const OM_filing_stream_s* stream);
// Raises OM_ERR_BAD_FILE unless the facts of the entry being read have all been taken: a reader
// calls it before it keeps what it read, so that a malformed entry leaves nothing behind.
void OM_filing_check_end(const OM_filing_stream_s* stream);
// Writes facts through `write` with every tag put through `remap` and, when any tag changed, reads
// the result back through `read` (in the session's own form); answers whether it read.
bool OM_filing_remap(const OM_tag_remap_fn& remap, const std::function<void(OM_filing_stream_s* stream)>& write,
                     const std::function<void(OM_filing_stream_s* stream)>& read);
// The object that a filed reference to another part names (its part's file and the object's
// sub-file id, 0 for the part itself), resolved as the filed references of side facts are.
tag_t OM_filing_resolve_reference(OM_filing_stream_s* stream, const std::string& file, uint32_t sub_file_id);
// A later registration of a name replaces the earlier one.
void OM_register_side_facts_filer(OM_side_facts_filer_s filer);
// Registers at static initialisation, as class registrants do.
struct OM_side_facts_registrant {
  explicit OM_side_facts_registrant(OM_side_facts_filer_s filer) { OM_register_side_facts_filer(std::move(filer)); }
};
// Texts and tag lists in the stream, for filers.
void OM_filing_write_text(OM_filing_stream_s* stream, const std::string& text);
std::string OM_filing_read_text(OM_filing_stream_s* stream);
void OM_filing_write_tags(OM_filing_stream_s* stream, const std::vector<tag_t>& tags);
// The tags as read; those that cannot be resolved are left out.
std::vector<tag_t> OM_filing_read_tags(OM_filing_stream_s* stream);

// Files every persistent object of the part (classes not transient; not the part itself, not
// stubs) into `bytes` (the format is in platform/host/README.md); answers the number of objects.
int OM_file_objects(tag_t part, std::vector<unsigned char>* bytes);
// Reads objects filed by OM_file_objects into the part: new objects with new tags, references
// re-linked, then post_load on each. Raises OM_ERR_BAD_FILE for malformed data (nothing is left
// created). Answers the objects in filed order.
std::vector<Kora::OM::Object*> OM_unfile_objects(tag_t part, const unsigned char* bytes, size_t size);

// ---- Consistency, statistics and watching -------------------------------------------------------
// Checks every live object (tag table, class, part and owner, references and back references,
// attribute value checkers, check_validity); findings go to the system log and raise
// OM_ERR_CHECK_WORLD.
void OM_check_world();
// Checks the class registry (superclasses, attribute numbers and names, bound identifiers);
// findings go to the system log and raise OM_ERR_CHECK_WORLD.
void OM_verify_world();
// Bytes of objects and their attribute storage in use and at most; the same for undo snapshots.
void OM_ask_statistics(uint64_t* in_use, uint64_t* max, uint64_t* undo_in_use, uint64_t* undo_max);

// A watched object has its undo logs, changes through the manager and deletion noted in the
// system log. The pointer must be a live object (OM_ERR_BAD_POINTER).
void OM_watch_object(const void* object);
void OM_unwatch_object(const void* object);
bool OM_is_object_watched(const void* object);
// The host's tag-watch hook: the library installs a function that the host debug command
// OM_debug_watch_tag calls with a tag and whether to watch it. Answers the previous function.
using OM_tag_watch_fn_t = void (*)(tag_t tag, bool watch);
OM_tag_watch_fn_t OM_install_tag_watch_fn(OM_tag_watch_fn_t fn);
// True when a tag-watch function was installed (and called).
bool OM_debug_watch_tag(tag_t tag, bool watch);
