// Implementation functions of "QVOpen.AttributeTemplatesBuilder": the accessors read the
// builder's attributes or call its property methods, the lists and access keys are read and
// written element by element, and the four template operations find the builder from its tag.
#include "jax_builder_support.h"

#include <ja_attribute_templates_builder.h>
#include <kora/part_unit.h>

#include <string>
#include <vector>

using Kora::UString;
using Kora::Automation::CheckArguments;
using Kora::Automation::CheckArrayOutputs;
using Kora::Automation::CheckInputArray;
using Kora::Automation::CopyText;
using Kora::Automation::Get;
using Kora::Automation::GetEnum;
using Kora::Automation::InEnumeration;
using Kora::Automation::JA_ERR_INDEX_OUT_OF_RANGE;
using Kora::Automation::Set;
using Kora::Automation::TextOf;
using B = JA_TemplatesBuilder;

namespace {

// Checks each call on a templates builder, then reads or changes the builder through its own
// methods. Accessors receive the builder's pointer, while the catalogue operations and Delete
// receive a tag that is resolved here first. Single values are stored through SetValue, which can
// also test a range, and the four text lists share ReadList and WriteList through pointers to the
// builder's methods. Arguments are checked before the builder is changed, so a call refused by
// these checks leaves it as it was.
B* BuilderOf(tag_t tag) {
  return Kora::Automation::BuilderOfTag<B>(tag, Kora::Vuvorov::AttributeTemplatesBuilderClassId);
}

// The last value of each enumeration a setter takes: a value beyond it would be stored where the
// builder's commit and the catalogue operations cannot read it.
constexpr int kLastTemplates = JA_ATTRIBUTE_TEMPLATES_BUILDER_TemplatesOptions_Catalog;
// The data types are those of the attribute properties builder's enumeration, so its last member
// is the bound here too. If a member is added after it, this constant has to follow, or the setter
// refuses the new value and the getter raises it.
constexpr int kLastDataType = JA_ATTRIBUTE_PROPERTIES_BASE_BUILDER_DataTypeOptions_Date;
constexpr int kLastConstraint = JA_ATTRIBUTE_TEMPLATES_BUILDER_ConstraintOptions_List;
constexpr int kLastDefaultBoolean = JA_ATTRIBUTE_TEMPLATES_BUILDER_DefaultBooleanOptions_False;
constexpr int kLastAccessKey = JA_ATTRIBUTE_TEMPLATES_BUILDER_AccessKey_Objects;
// Tells SetValue to skip the range test. It cannot be mistaken for a real bound, because
// enumeration values start at 0.
constexpr int kAnyValue = -1;

// Stores one value through the builder method given. With a last value of 2, for example, 0 to 2
// are stored, while -1 and 3 answer JA_ERR_INDEX_OUT_OF_RANGE and the stored value stays.
template <class T>
int SetValue(B* b, T value, int last, void (B::*set)(T)) {
  if (const int status = CheckArguments(b)) return status;
  // The comparison with kAnyValue must come first: it keeps an unbounded double from being cast to
  // int, which is undefined for a number too large for an int.
  if (last != kAnyValue && !InEnumeration(static_cast<int>(value), last)) return JA_ERR_INDEX_OUT_OF_RANGE;
  (b->*set)(value);
  return 0;
}

// A new SM array of `count` elements (a block also for none, which the caller frees as usual).
template <class T>
T* NewArray(int count) {
  // A negative count is taken as 0, since casting it to size_t would turn it into a huge size.
  return static_cast<T*>(SM_alloc(sizeof(T) * static_cast<size_t>(count > 0 ? count : 0)));
}

// The last two arguments are the builder's methods for the length and for one element. The caller
// receives an array block and a separate SM copy of each text, so both the texts and the array are
// the caller's to free.
int ReadList(const B* b, int* count, char*** texts, int (B::*length)() const, UString (B::*nth)(int) const) {
  if (const int status = CheckArguments(b)) return status;
  if (const int status = CheckArrayOutputs(count, texts)) return status;
  // The length is read once, so the size of the block, the loop and the count handed back agree.
  const int n = (b->*length)();
  char** made = NewArray<char*>(n);
  // The outputs are set only after this loop, so the caller never sees a partly filled array.
  for (int i = 0; i < n; ++i) made[i] = CopyText((b->*nth)(i));
  *count = n;
  *texts = made;
  return 0;
}

// The list holds exactly the texts given, in order.
int WriteList(B* b, int count, const char* const* texts, void (B::*set_length)(int),
              void (B::*set_nth)(int, const UString&)) {
  if (const int status = CheckArguments(b)) return status;
  // Must come before the length is set: a negative count or a missing array then leaves the old
  // list in place.
  if (const int status = CheckInputArray(count, texts)) return status;
  (b->*set_length)(count);
  // The length is set first so that positions 0 to count - 1 exist when they are written. A null
  // element is stored as an empty text, and with a count of 0 the loop writes nothing.
  for (int i = 0; i < count; ++i) (b->*set_nth)(i, TextOf(texts[i]));
  return 0;
}

}  // namespace

// The getter's name is a separate argument because it does not always follow the property:
// CopyAttributeOnObjectCopy is read with IsCopyAttributeOnObjectCopy. The setter's name is always
// Set followed by the property. Stored fixes the parameter type of the builder method passed to
// SetValue.
#define JA_VALUE_PROPERTY(Property, Type, Stored, Getter, last)                  \
  int JAX_ATTRIBUTE_TEMPLATES_BUILDER_get_##Property(B* b, Type* v) {            \
    return Get(b, v, [](const B& x) { return static_cast<Type>(x.Getter()); });  \
  }                                                                              \
  int JAX_ATTRIBUTE_TEMPLATES_BUILDER_set_##Property(B* b, Type v) {             \
    return SetValue<Stored>(b, static_cast<Stored>(v), last, &B::Set##Property); \
  }
// An enumeration's getter raises a stored value the enumeration lacks.
#define JA_ENUM_PROPERTY(Property, Type, Getter, last)                          \
  int JAX_ATTRIBUTE_TEMPLATES_BUILDER_get_##Property(B* b, Type* v) {           \
    return GetEnum(b, v, last, &B::Getter);                                     \
  }                                                                             \
  int JAX_ATTRIBUTE_TEMPLATES_BUILDER_set_##Property(B* b, Type v) {            \
    return SetValue<int>(b, static_cast<int>(v), last, &B::Set##Property);      \
  }
// For these rows the value travels to the builder as an int, whatever the enumeration, and the
// same last value bounds both the getter and the setter.
JA_ENUM_PROPERTY(Templates, JA_TemplatesOptions, GetTemplates, kLastTemplates)
JA_ENUM_PROPERTY(DataType, JA_TemplateDataType, GetDataType, kLastDataType)
JA_ENUM_PROPERTY(Constraint, JA_ConstraintOptions, GetConstraint, kLastConstraint)
JA_VALUE_PROPERTY(MinInteger, int, int, GetMinInteger, kAnyValue)
JA_VALUE_PROPERTY(MaxInteger, int, int, GetMaxInteger, kAnyValue)
JA_VALUE_PROPERTY(MinNumber, double, double, GetMinNumber, kAnyValue)
JA_VALUE_PROPERTY(MaxNumber, double, double, GetMaxNumber, kAnyValue)
JA_VALUE_PROPERTY(DefaultNumber, double, double, GetDefaultNumber, kAnyValue)
JA_VALUE_PROPERTY(DefaultInteger, int, int, GetDefaultInteger, kAnyValue)
JA_ENUM_PROPERTY(DefaultBoolean, JA_DefaultBooleanOptions, GetDefaultBoolean, kLastDefaultBoolean)
JA_VALUE_PROPERTY(EnforcedConstraints, bool, bool, GetEnforcedConstraints, kAnyValue)
JA_VALUE_PROPERTY(Persistent, bool, bool, GetPersistent, kAnyValue)
JA_VALUE_PROPERTY(CopyAttributeOnObjectCopy, bool, bool, IsCopyAttributeOnObjectCopy, kAnyValue)
JA_VALUE_PROPERTY(AllowMultipleValues, bool, bool, GetAllowMultipleValues, kAnyValue)
JA_VALUE_PROPERTY(LockOnSave, bool, bool, GetLockOnSave, kAnyValue)
#undef JA_VALUE_PROPERTY
#undef JA_ENUM_PROPERTY

#define JA_TEXT_PROPERTY(Property)                                            \
  int JAX_ATTRIBUTE_TEMPLATES_BUILDER_get_##Property(B* b, char** v) {        \
    return Get(b, v, [](const B& x) { return CopyText(x.Get##Property()); }); \
  }                                                                           \
  int JAX_ATTRIBUTE_TEMPLATES_BUILDER_set_##Property(B* b, const char* v) {   \
    return Set(b, [v](B& x) { x.Set##Property(TextOf(v)); });                 \
  }
JA_TEXT_PROPERTY(Title)
JA_TEXT_PROPERTY(MinString)
JA_TEXT_PROPERTY(MaxString)
JA_TEXT_PROPERTY(DefaultString)
JA_TEXT_PROPERTY(Category)
JA_TEXT_PROPERTY(ProxyAttributeForLocking)
JA_TEXT_PROPERTY(CatalogFilename)
JA_TEXT_PROPERTY(Alias)
#undef JA_TEXT_PROPERTY

int JAX_ATTRIBUTE_TEMPLATES_BUILDER_get_Units(B* b, char** v) {
  if (const int status = CheckArguments(b, v)) return status;
  // A builder without a valid unit answers an empty text, and GetName is not asked about an
  // invalid reference.
  const Kora::Part::Unit::TypeRef unit = b->GetUnitTypeRef();
  *v = CopyText(unit.IsValid() ? Kora::Part::Unit::GetName(unit) : UString());
  return 0;
}

// The unit of that name in the units context of the template store in use; a name that context
// does not know is refused with the units service's code rather than stored as no unit.
int JAX_ATTRIBUTE_TEMPLATES_BUILDER_set_Units(B* b, const char* v) {
  if (const int status = CheckArguments(b)) return status;
  // The builder's code is the result here, so this setter cannot go through Set, which would
  // answer 0.
  return b->SetUnits(TextOf(v));
}

int JAX_ATTRIBUTE_TEMPLATES_BUILDER_get_DateConstraint(B* b, Kora::Vuvorov::DateBuilder** v) {
  // Checked by hand because the shared Get would pass the builder on as const, while here the
  // method is called on the changeable builder. The DateBuilder pointer is handed over without a
  // copy.
  if (const int status = CheckArguments(b, v)) return status;
  *v = b->GetDateConstraint();
  return 0;
}

int JAX_ATTRIBUTE_TEMPLATES_BUILDER_get_DefaultDate(B* b, Kora::Vuvorov::DateBuilder** v) {
  if (const int status = CheckArguments(b, v)) return status;
  *v = b->GetDefaultDate();
  return 0;
}

// Builds four method names from one list name: IntegerList is read with GetNumIntegerList and
// GetNthValueInIntegerList, and written with SetNumIntegerList and SetNthValueInIntegerList.
#define JA_LIST(List)                                                                                    \
  int JAX_ATTRIBUTE_TEMPLATES_BUILDER_Get##List(B* b, int* count, char*** texts) {                      \
    return ReadList(b, count, texts, &B::GetNum##List, &B::GetNthValueIn##List);                        \
  }                                                                                                      \
  int JAX_ATTRIBUTE_TEMPLATES_BUILDER_Set##List(B* b, int count, const char* const* texts) {            \
    return WriteList(b, count, texts, &B::SetNum##List, &B::SetNthValueIn##List);                       \
  }
// The integer and number lists travel as texts too; no element is parsed or checked as a number
// here.
JA_LIST(IntegerList)
JA_LIST(NumberList)
JA_LIST(StringList)
JA_LIST(Note)
#undef JA_LIST

int JAX_ATTRIBUTE_TEMPLATES_BUILDER_GetAccessKeys(B* b, int* count, JA_AccessKey** keys) {
  // Follows the same steps as ReadList, but the elements are plain values, so the array is the
  // only block the caller has to free.
  if (const int status = CheckArguments(b)) return status;
  if (const int status = CheckArrayOutputs(count, keys)) return status;
  const int n = b->GetNumAccessKeys();
  auto* made = NewArray<JA_AccessKey>(n);
  for (int i = 0; i < n; ++i) made[i] = static_cast<JA_AccessKey>(b->GetNthValueInAccessKeys(i));
  *count = n;
  *keys = made;
  return 0;
}

// The keys as given, repeats included; refused whole when one is no access key.
int JAX_ATTRIBUTE_TEMPLATES_BUILDER_SetAccessKeys(B* b, int count, const JA_AccessKey* keys) {
  if (const int status = CheckArguments(b)) return status;
  if (const int status = CheckInputArray(count, keys)) return status;
  // A separate pass over the keys before anything is written. If the third of three keys is out of
  // range, the first two are not stored either and the old keys remain.
  for (int i = 0; i < count; ++i) {
    if (!InEnumeration(keys[i], kLastAccessKey)) return JA_ERR_INDEX_OUT_OF_RANGE;
  }
  // The length is changed only once every key has passed, and before the keys are written to their
  // positions.
  b->SetNumAccessKeys(count);
  for (int i = 0; i < count; ++i) b->SetNthValueInAccessKeys(i, keys[i]);
  return 0;
}

int JAX_ATTRIBUTE_TEMPLATES_BUILDER_AddAccessKey(B* b, JA_AccessKey key) {
  // SetValue serves here although the method adds a key instead of replacing a value: it checks
  // the builder, then the key's range, and calls AddAccessKey only if both pass.
  return SetValue<int>(b, key, kLastAccessKey, &B::AddAccessKey);
}

int JAX_ATTRIBUTE_TEMPLATES_BUILDER_RemoveAccessKey(B* b, JA_AccessKey key) {
  if (const int status = CheckArguments(b)) return status;
  b->RemoveAccessKey(key);
  return 0;
}

// The argument names both the function and the builder method it calls. A tag that finds no
// builder answers JA_ERR_MISSING_OBJECT; otherwise the result is the code of the builder's
// operation.
#define JA_CATALOG_OPERATION(Operation)                                  \
  int JAX_ATTRIBUTE_TEMPLATES_BUILDER_##Operation(tag_t builder) {       \
    B* b = BuilderOf(builder);                                           \
    if (const int status = CheckArguments(b)) return status;             \
    return b->Operation();                                               \
  }
JA_CATALOG_OPERATION(ImportCatalog)
JA_CATALOG_OPERATION(ExportCatalog)
JA_CATALOG_OPERATION(UpdateTemplates)
#undef JA_CATALOG_OPERATION

int JAX_ATTRIBUTE_TEMPLATES_BUILDER_Delete(tag_t builder, const char* title, JA_TemplateDataType type, bool* deleted) {
  B* b = BuilderOf(builder);
  // A null output is raised at this point, before the builder is asked to delete anything.
  if (const int status = CheckArguments(b, deleted)) return status;
  // The title and the data type are passed together, with a null title taken as empty. The outcome
  // comes back in two ways: the builder's code as the result, and the flag through the output.
  return b->Delete(TextOf(title), type, deleted);
}
