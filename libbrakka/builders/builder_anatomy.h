// What every builder of the attribute, effectivity and properties family shares: the class
// registration on a builder base, the undo-logged property writes, text properties, part-less
// initialisation, the journal class name copy and the validation that checks nothing.
#pragma once

#include <kora/jax_builder.h>
#include <kora/om.h>
#include <kora/ustring.h>

#include <utility>

namespace Kora::Vuvorov::anatomy {

extern const char* const kBuilderBase;      // "Kora::JAX_BUILDER": builders that commit
extern const char* const kBaseBuilderBase;  // "Kora::JAX_BASE_BUILDER": sub-builders

// Attribute numbers of the builder and auxiliary classes run from kFirstAttribute in declaration
// order; numbers of removed attributes are not used again, so a class's number is kFirstAttribute
// plus its next free attribute number.
constexpr unsigned kFirstAttribute = 0x80000000u;

// Marks of sub-objects handed to the object manager as they stand: references to selection lists,
// date builders, lists and table builders that the builder owns (destroyed with it), and the
// two-way references of inputs.
constexpr unsigned kSubobjectMark = 0x4000;
constexpr unsigned kOwnedSubobject = OM_ATT_FLAG_OWNED | kSubobjectMark;
constexpr unsigned kTwoWaySubobject = OM_ATT_FLAG_TWO_WAY | kSubobjectMark;

// The flags of an attribute of these classes: every one is transient; texts, strings and
// variable-length arrays keep their values in storage of their own, texts being marked as texts;
// `extra` adds the marks above.
constexpr unsigned FlagsOf(uint16_t kind, uint16_t count, unsigned extra = 0) {
  unsigned flags = OM_ATT_FLAG_TRANSIENT | extra;
  if (kind == OM_ATT_TEXT || kind == OM_ATT_STRING || count == OM_ELEMENTS_VARIABLE) flags |= OM_ATT_FLAG_OWN_STORAGE;
  if (kind == OM_ATT_TEXT) flags |= OM_ATT_FLAG_TEXT;
  return flags;
}

// The next free attribute number of a class from which no attribute was removed: its count.
constexpr int kNextFreeIsCount = -1;

// The registration of a builder class on `superclass` (a builder base or another builder), with
// its next free attribute number.
OM::ClassRegistration Registration(const char* name, OM::ClassIdentifier* class_id, const char* superclass,
                                   int attribute_count, const OM::AttributeDescriptor* attributes,
                                   OM::CreateCallback create, OM::SizeFunction size, int next_free = kNextFreeIsCount);
// The same under the class number 1000, for builder classes of other schemas.
OM::ClassRegistration OtherSchemaRegistration(const char* name, OM::ClassIdentifier* class_id, const char* superclass,
                                              int attribute_count, const OM::AttributeDescriptor* attributes,
                                              OM::CreateCallback create, OM::SizeFunction size);

// A class's create callback: the host constructs an object of the class in memory it allocated
// (null for null memory).
template <class C>
OM::Object* CreateCallback(void* memory, OM::ClassIdentifier class_id, void* argument) {
  return OM::Object::CustomConstructObjectFunction<C>(memory, class_id, argument);
}

// The registrant of a class, made at load in the host's registrant memory and destroyed at exit,
// after which the holder is empty.
class RegistrantHolder {
 public:
  explicit RegistrantHolder(const OM::ClassRegistration& registration)
      : registrant_(new OM::ClassRegistrant(registration)) {}
  ~RegistrantHolder() { OM::ClassRegistrant::Destroy(std::exchange(registrant_, nullptr)); }
  RegistrantHolder(const RegistrantHolder&) = delete;
  RegistrantHolder& operator=(const RegistrantHolder&) = delete;
  OM::ClassRegistrant* Get() const { return registrant_; }

 private:
  OM::ClassRegistrant* registrant_;
};

// The element setter of a variable-length array of tags or references: an index equal to the
// length appends (the array grows by one first), one below overwrites, and one above it, or a
// negative one, is the manager's index-out-of-range error with the array left as it was.
inline void SetOneWay(OM::TagVla* array, int index, tag_t value) { array->SetOneWayTagValue(index, value); }
inline void SetOneWay(OM::PointerVla* array, int index, OM::Object* value) {
  array->SetOneWayPointerValue(index, value);
}
template <class Vla, class T>
void SetElement(OM::Object* object, Vla* array, const OM::AttributeId& attribute, int index, T value) {
  const int length = array->Length();
  if (static_cast<unsigned>(index) > static_cast<unsigned>(length)) OM::ThrowIndexOutOfRange(index, 0, length);
  if (index == length) OM_vset_array_length(object, attribute, length + 1, 0);
  SetOneWay(array, index, value);
}

// Logs the object for undo unless it is logged in the current step already.
void LogForUndo(OM::Object* object);

// An abstract method, or an interface operation no class overrides, was called: raises
// OM_ERR_ABSTRACT_METHOD naming "Type::Method", the receiver's address (the interface sub-object
// for an interface operation) and the class of the object.
[[noreturn]] void RaiseAbstractMethod(const char* method, const void* receiver, const OM::Object* object);

// A value property: logged, then written.
template <class T>
void Write(OM::Object* object, T* member, T value) {
  LogForUndo(object);
  *member = value;
}

// A UTF-8 text property (kind 16): the old string is kept, the object logged, a new string made
// from the text stored, and the kept one deleted, so that no two attributes share a string.
void SetText(OM::Object* object, char** member, const UString& text);
// An 8-bit object-manager string property (kind 13), written the same way.
void SetString(OM::Object* object, char** member, const char* text);
// The stored text as a string (empty when none).
UString TextOf(const char* stored);

// Initialises the builder on the part; without a part the builder is marked part-less.
void InitOnPart(JAX_BASE_BUILDER* builder, PART_part* part);

// The SM copy of an automation class name that ask_journal_class_name answers.
char* JournalName(const char* automation_class);

// The one body that serves every builder whose validation checks nothing.
int ValidateNothing();

}  // namespace Kora::Vuvorov::anatomy

// One attribute descriptor of a builder class `cls` (registered as `class_id`): the n-th attribute
// from kFirstAttribute, its flags from its kind and count plus `extra`.
#define BUILDER_CLASS_ATT(class_id, cls, n, name, initial, element, kind, count, extra)                           \
  {                                                                                                               \
    &class_id, &cls::name##AttId, #name, initial, element, ::Kora::Vuvorov::anatomy::kFirstAttribute + (n), kind, \
        count, ::Kora::Vuvorov::anatomy::FlagsOf(kind, count, extra), 0, ::Kora::OM::AccessMember<&cls::name>     \
  }
