// The checks and copies the implementation functions of the builder automation classes share.
#pragma once

#include <ja_result_codes.h>
#include <kora/error.h>
#include <kora/om.h>
#include <kora/sm.h>
#include <kora/ustring.h>

#include <functional>
#include <set>
#include <string>
#include <type_traits>

namespace Kora::Automation {

// 0 when the builder and every output are there; otherwise the code the member answers, before
// anything is read or changed. A missing builder is answered first, then a missing output (raised,
// with the host's text), then a builder pointer that names no live builder of the class.
template <class Builder, class... Outputs>
int CheckArguments(const Builder* builder, const Outputs*... outputs) {
  if (builder == nullptr) return JA_ERR_MISSING_OBJECT;
  if (((outputs == nullptr) || ...)) ERROR_raise_(__FILE__, __LINE__, JA_ERR_NULL_POINTER);
  // A pointer kept after its builder was deleted, or to an object of another class, is no builder:
  // it is neither read nor called.
  if constexpr (std::is_base_of_v<Kora::OM::Object, Builder>) {
    if (!OM_is_valid_pointer(builder) ||
        dynamic_cast<const Builder*>(static_cast<const Kora::OM::Object*>(builder)) == nullptr) {
      return JA_ERR_MISSING_OBJECT;
    }
  }
  return 0;
}

// A getter: the builder and the output checked, the output takes what `read` answers for the
// builder.
template <class Builder, class T, class Read>
int Get(const Builder* builder, T* out, Read read) {
  if (const int status = CheckArguments(builder, out)) return status;
  *out = read(*builder);
  return 0;
}

// A setter: the builder checked, `write` changes it.
template <class Builder, class Write>
int Set(Builder* builder, Write write) {
  if (const int status = CheckArguments(builder)) return status;
  write(*builder);
  return 0;
}

// An input array given as a count and its elements: a negative count is out of range, elements
// counted without an array a null pointer (raised).
inline int CheckInputArray(int count, const void* array) {
  if (count < 0) return JA_ERR_INDEX_OUT_OF_RANGE;
  if (count > 0 && array == nullptr) ERROR_raise_(__FILE__, __LINE__, JA_ERR_NULL_POINTER);
  return 0;
}

// The builder of a tag when it is of the class: null for the null tag, a dead tag or another class.
template <class Builder>
Builder* BuilderOfTag(tag_t tag, Kora::OM::ClassIdentifier class_id) {
  return Kora::OM::TagToTypedPointer<Builder>(tag, class_id);
}

// A text the caller gave (null taken as empty).
inline Kora::UString TextOf(const char* text) { return Kora::UString(text != nullptr ? text : ""); }

// A new SM copy of a text (the caller frees it with SM_free).
inline char* CopyText(const Kora::UString& text) { return SM_string_copy(text.utf8_str()); }
inline char* CopyText(const std::string& text) { return SM_string_copy(text.c_str()); }

// The distinct tags of an input array in ascending order, whatever order and repeats the caller
// gave; a count of 0 or below, or no array, gives none.
inline std::set<tag_t> DistinctAscending(int count, const tag_t* tags) {
  std::set<tag_t> ordered;
  if (tags != nullptr) {
    for (int i = 0; i < count; ++i) ordered.insert(tags[i]);
  }
  return ordered;
}

// Whether an enumeration value lies from 0 to `last`.
inline bool InEnumeration(int value, int last) { return value >= 0 && value <= last; }

// An enumeration getter: the output takes what `read` (a member or a callable) answers for the
// builder. A stored value the enumeration lacks (host code may write any integer) is raised and
// the output left alone: a script is never handed a member it cannot name.
template <class Builder, class E, class Read>
int GetEnum(const Builder* builder, E* out, int last, Read read) {
  if (const int status = CheckArguments(builder, out)) return status;
  const int value = static_cast<int>(std::invoke(read, *builder));
  if (!InEnumeration(value, last)) ERROR_raise_(__FILE__, __LINE__, JA_ERR_UNKNOWN_ENUM_VALUE);
  *out = static_cast<E>(value);
  return 0;
}

}  // namespace Kora::Automation
