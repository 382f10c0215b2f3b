// Attributes through the kernel's older interface: an entity's attribute of a definition, and the
// values of an attribute's integer and real fields as legacy lists.
#include <gemkor/ki.h>

#include "kernel_internal.h"

namespace gemkor {
namespace {

// The query calls add kNoJournal to these flags; KI_creatt uses them as they are.
const unsigned kKiCall = kNeedsSession | kLegacy;

// Tag fields count as integer fields because their values are kept in ints as well. Integers and
// tags therefore share one legacy list, in field order.
bool is_int_field(int type) { return type == QW_ATTRIB_field_integer_c || type == QW_ATTRIB_field_tag_c; }
bool is_real_field(int type) { return type == QW_ATTRIB_field_real_c; }

// Makes an empty list of the given class. The caller fills ints or reals afterwards through its
// tag.
int new_list(int list_class) {
  Record r;
  r.kind = Kind::list;
  r.cls = list_class;
  const int tag = new_tag();
  add_record(tag, std::move(r));
  return tag;
}

// The fields of the definition whose type passes the test, in field order.
std::vector<int> fields_of(const AttdefData& def, bool (*test)(int)) {
  std::vector<int> out;
  // Collects field indices, not values. For the types integer, real, tag the integer test gives
  // {0, 2} and the real test gives {1}.
  for (size_t i = 0; i < def.field_types.size(); ++i) {
    if (test(def.field_types[i])) out.push_back(static_cast<int>(i));
  }
  return out;
}

// Hands the values to the fields: one field takes them all, several take one value each. More
// values than the fields can take, or values for a definition without such a field, fail.
template <class T>
void distribute(const std::vector<T>& values, const std::vector<int>& fields, std::vector<AttribField>& out,
                std::vector<T> AttribField::*member) {
  // An empty list is fine even for a definition without a matching field; the fields then simply
  // stay empty.
  if (values.empty()) return;
  if (fields.empty()) fail(QW_ERROR_bad_value);
  if (fields.size() == 1) {
    // The member pointer selects ints or reals, so the same rule serves both kinds of value.
    out[static_cast<size_t>(fields[0])].*member = values;
    return;
  }
  // Fewer values than fields is allowed and leaves the last fields empty. With fields {0, 2, 3},
  // the values 5, 6 put 5 in field 0 and 6 in field 2, while four values fail.
  if (values.size() > fields.size()) fail(QW_ERROR_bad_value);
  for (size_t i = 0; i < values.size(); ++i) (out[static_cast<size_t>(fields[i])].*member).assign(1, values[i]);
}

}  // namespace
}  // namespace gemkor

using namespace gemkor;

extern "C" {

// Answers the first attribute on the entity that has this definition. If there is none, attrib
// stays 0 and the call still succeeds, so callers must test the tag and not only ifail.
void KI_idaten(const int* entity, const int* attdef, int* attrib, int* ifail) {
  const int code = call(
      "KI_idaten", "IDATEN",
      [&] {
        if (!entity || !attdef || !attrib) fail(QW_ERROR_bad_value);
        *attrib = 0;
        const Record& owner = need(*entity);
        // The result is not used: the lookup makes a tag that is no definition an error, where the
        // loop alone would answer "no attribute".
        need(*attdef, Kind::attdef);
        for (int a : owner.attribs) {
          if (need(a).attdef == *attdef) {
            *attrib = a;
            return;
          }
        }
      },
      kKiCall | kNoJournal);
  if (ifail) *ifail = code;
}

void KI_outatt(const int* attrib, int* int_list, int* real_list, int* ifail) {
  // Cleared before the call so that a failure inside it leaves 0 in both outputs.
  if (int_list) *int_list = 0;
  if (real_list) *real_list = 0;
  const int code = call(
      "KI_outatt", "OUTATT",
      [&] {
        if (!attrib || !int_list || !real_list) fail(QW_ERROR_bad_value);
        const Record& a = need(*attrib, Kind::attrib);
        const AttdefData& def = *need(a.attdef, Kind::attdef).attdef_data;
        // Values of several fields are joined end to end, and the boundaries between them are not
        // reported. Fields holding {1, 2} and {3} come out as 1, 2, 3.
        std::vector<int> ints;
        std::vector<double> reals;
        for (int f : fields_of(def, is_int_field)) {
          const auto& v = a.fields[static_cast<size_t>(f)].ints;
          ints.insert(ints.end(), v.begin(), v.end());
        }
        for (int f : fields_of(def, is_real_field)) {
          const auto& v = a.fields[static_cast<size_t>(f)].reals;
          reals.insert(reals.end(), v.begin(), v.end());
        }
        // Both lists are made even when there are no values of that kind, so a caller receives an
        // empty list and not 0. Each call makes new lists.
        const int ints_tag = new_list(QW_CLASS_int_list);
        need(ints_tag).ints = std::move(ints);
        const int reals_tag = new_list(QW_CLASS_real_list);
        need(reals_tag).reals = std::move(reals);
        *int_list = ints_tag;
        *real_list = reals_tag;
      },
      kKiCall | kNoJournal);
  if (ifail) *ifail = code;
}

void KI_creatt(const int* entity, const int* attdef, const int* int_list, const int* real_list, int* attrib,
               int* ifail) {
  if (attrib) *attrib = 0;
  const int code = call(
      "KI_creatt", "CREATT",
      [&] {
        if (!entity || !attdef || !int_list || !real_list || !attrib) fail(QW_ERROR_bad_value);
        const AttdefData& def = *need(*attdef, Kind::attdef).attdef_data;
        std::vector<int> ints;
        std::vector<double> reals;
        // A list tag of 0 means no values of this kind. Any other tag must be a list of the
        // matching class, since int and real lists share Kind::list. The values are copied and the
        // caller's lists stay as they are.
        if (*int_list != 0) {
          const Record& l = need(*int_list, Kind::list);
          if (l.cls != QW_CLASS_int_list) fail(QW_ERROR_wrong_class, *int_list);
          ints = l.ints;
        }
        if (*real_list != 0) {
          const Record& l = need(*real_list, Kind::list);
          if (l.cls != QW_CLASS_real_list) fail(QW_ERROR_wrong_class, *real_list);
          reals = l.reals;
        }
        // The values are checked against the fields before the attribute is made.
        std::vector<AttribField> fields(def.field_types.size());
        // The fields vector has one entry for each field of the definition, and both calls write
        // into it by field index. Fields that are neither integer, tag nor real remain empty.
        distribute(ints, fields_of(def, is_int_field), fields, &AttribField::ints);
        distribute(reals, fields_of(def, is_real_field), fields, &AttribField::reals);
        // From here on the values are known to fit, so a mismatch cannot leave an attribute
        // without its values on the entity.
        const int made = create_attrib(*entity, *attdef);
        need(made).fields = std::move(fields);
        *attrib = made;
      },
      kKiCall);
  if (ifail) *ifail = code;
}

void idaten(const int* entity, const int* attdef, int* attrib, int* ifail) { KI_idaten(entity, attdef, attrib, ifail); }
void outatt(const int* attrib, int* int_list, int* real_list, int* ifail) {
  KI_outatt(attrib, int_list, real_list, ifail);
}
void creatt(const int* entity, const int* attdef, const int* int_list, const int* real_list, int* attrib, int* ifail) {
  KI_creatt(entity, attdef, int_list, real_list, attrib, ifail);
}

}  // extern "C"
