// Attribute definitions (session-wide, found by name) and attributes (typed fields on bodies,
// their topology and geometry), with the system definitions every session starts with.
#include <gemkor/qw_attrib.h>

#include <algorithm>

#include "assembly_internal.h"
#include "kernel_internal.h"

namespace gemkor {
namespace {

// Keeps attribute definitions and attributes as kernel records: a definition is found by name in a
// session table, and an attribute holds the tag of its definition and stands in its owner's list.
// create_attdef and create_attrib do the checked making, and the C entry points wrap them inside
// call. Those entry points reach a field's values through field_of, which holds the field number
// and type against the definition. A setter ends with changed, which touches the partition and
// records the owner on the board. A definition has to exist before an attribute of it can be made.
bool is_topol_class(int c) {
  return c >= QW_CLASS_vertex && c <= QW_CLASS_region && c != QW_CLASS_instance && c != QW_CLASS_assembly &&
         c != QW_CLASS_world;
}
// The range tests lean on the numeric order of the class codes: a code placed between line and
// trcurve counts as a curve, and one between plane and fsurf as a surface.
bool is_curve_class(int c) { return c >= QW_CLASS_line && c <= QW_CLASS_trcurve; }
bool is_surf_class(int c) { return c >= QW_CLASS_plane && c <= QW_CLASS_fsurf; }
bool is_geom_class(int c) { return c == QW_CLASS_point || is_curve_class(c) || is_surf_class(c); }

bool valid_field_type(int t) { return t >= QW_ATTRIB_field_integer_c && t <= QW_ATTRIB_field_ustring_c; }

bool int_field(int t) { return t == QW_ATTRIB_field_integer_c || t == QW_ATTRIB_field_tag_c; }
// How many reals make up one value: 3 for a vector, coordinate or direction, 6 for an axis. The 0
// for other types is what real_type uses to refuse them.
int reals_per_value(int t) {
  switch (t) {
    case QW_ATTRIB_field_real_c:
      return 1;
    case QW_ATTRIB_field_vector_c:
    case QW_ATTRIB_field_coordinate_c:
    case QW_ATTRIB_field_direction_c:
      return 3;
    case QW_ATTRIB_field_axis_c:
      return 6;
    default:
      return 0;
  }
}

// Classes 01 to 05 allow one attribute of a definition on an owner. Classes 06 and 07 allow
// several, so a body may carry "KDL/ZOVA_DELETED_FACES" (class 06) more than once.
bool single_per_owner(int attdef_class) {
  return attdef_class >= QW_ATTDEF_class_01_c && attdef_class <= QW_ATTDEF_class_05_c;
}

// The field of an attribute, checked against the definition's field type.
AttribField& field_of(Record& attrib, int field, bool (*type_ok)(int)) {
  const AttdefData& def = *need(attrib.attdef, Kind::attdef).attdef_data;
  if (field < 0 || field >= static_cast<int>(def.field_types.size())) fail(QW_ERROR_bad_field, attrib.attdef);
  if (!type_ok(def.field_types[field])) fail(QW_ERROR_bad_field, attrib.attdef);
  // create_attrib sizes fields to the definition's field_types, so a number that passed the tests
  // above is in range here too.
  return attrib.fields[field];
}

bool real_type(int t) { return reals_per_value(t) > 0; }
bool string_type(int t) { return t == QW_ATTRIB_field_string_c; }
bool ustring_type(int t) { return t == QW_ATTRIB_field_ustring_c; }

// Takes the field number unchecked. QW_ATTRIB_set_doubles calls it after field_of has accepted the
// number.
int field_type(const Record& attrib, int field) {
  const AttdefData& def = *need(attrib.attdef, Kind::attdef).attdef_data;
  return def.field_types[field];
}

// Last step of the four setters, run once the new values are in place. create_attrib does not use
// it: it touches the partition itself.
void changed(const Record& attrib) {
  touch(attrib.partition);
  board_record_attrib_owner(attrib);
}

}  // namespace

// An owner passes by its exact class or by a group class in the list: QW_CLASS_geom admits a
// point, a line or a plane. Instances, assemblies and the world are kept out of QW_CLASS_topol by
// is_topol_class, so a definition meant for them has to list their own class.
bool attdef_allows(const AttdefData& def, int owner_class) {
  for (int t : def.owner_types) {
    if (t == owner_class) return true;
    if (t == QW_CLASS_topol && is_topol_class(owner_class)) return true;
    if (t == QW_CLASS_geom && is_geom_class(owner_class)) return true;
    if (t == QW_CLASS_curve && is_curve_class(owner_class)) return true;
    if (t == QW_CLASS_surf && is_surf_class(owner_class)) return true;
  }
  return false;
}

// An unknown name answers 0 and is no failure. create_attdef uses that to tell a new name from a
// used one, and QW_ATTDEF_find passes the 0 on.
int find_attdef(const std::string& name) {
  auto& names = K().attdefs_by_name;
  auto it = names.find(name);
  return it == names.end() ? 0 : it->second;
}

int create_attdef(const AttdefData& data) {
  if (data.name.empty() || data.name.size() > 255) fail(QW_ERROR_bad_value);
  if (data.attdef_class < QW_ATTDEF_class_01_c || data.attdef_class > QW_ATTDEF_class_07_c) fail(QW_ERROR_bad_value);
  // An owner list is required, but the field list may be empty, as it is for "KDL/ZOVA_INVISIBLE".
  if (data.owner_types.empty()) fail(QW_ERROR_bad_value);
  for (int t : data.field_types) {
    if (!valid_field_type(t)) fail(QW_ERROR_bad_value);
  }
  if (int existing = find_attdef(data.name)) {
    const AttdefData& e = *need(existing, Kind::attdef).attdef_data;
    // Asking again for the same definition answers the tag already held. The lists are compared in
    // order, so the same owner types listed as face, body instead of body, face count as a
    // different definition and fail.
    if (e.attdef_class == data.attdef_class && e.owner_types == data.owner_types && e.field_types == data.field_types) {
      return existing;
    }
    fail(QW_ERROR_attdef_exists, existing);
  }
  Record r;
  r.kind = Kind::attdef;
  r.cls = QW_CLASS_attdef;
  r.attdef_data = std::make_shared<AttdefData>(data);
  int tag = new_tag();
  add_record(tag, std::move(r));
  // Without this entry find_attdef would miss the definition, and a second call with the name
  // would make another record instead of answering this one.
  K().attdefs_by_name[data.name] = tag;
  return tag;
}

// Works through create_attdef, so running it again in a session that has these definitions answers
// the existing tags and makes no second set.
void define_system_attdefs() {
  const std::vector<int> display_owners{QW_CLASS_body, QW_CLASS_face, QW_CLASS_edge, QW_CLASS_vertex, QW_CLASS_geom};
  const std::vector<int> real{QW_ATTRIB_field_real_c};
  for (const char* name :
       {"KDL/ZOVA_COLOUR", "KDL/ZOVA_COLOUR_2", "KDL/ZOVA_TRANSLUCENCY", "KDL/ZOVA_TRANSLUCENCY_2"}) {
    create_attdef(AttdefData{name, QW_ATTDEF_class_01_c, display_owners, real});
  }
  create_attdef(AttdefData{"KDL/ZOVA_NAME", QW_ATTDEF_class_01_c, display_owners, {QW_ATTRIB_field_string_c}});
  create_attdef(AttdefData{"KDL/ZOVA_UNAME", QW_ATTDEF_class_01_c, display_owners, {QW_ATTRIB_field_ustring_c}});
  // With no fields, the attribute can only say something by being present on its owner.
  create_attdef(AttdefData{"KDL/ZOVA_INVISIBLE", QW_ATTDEF_class_01_c, display_owners, {}});
  create_attdef(
      AttdefData{"KDL/ZOVA_DELETED_FACES", QW_ATTDEF_class_06_c, {QW_CLASS_body}, {QW_ATTRIB_field_integer_c}});
  // The density that mass properties apply to a body or region: field 0 the density (kilograms
  // per cubic metre), field 1 the text of its unit.
  create_attdef(AttdefData{"KDL/ZOVA_DENSITY", QW_ATTDEF_class_01_c, {QW_CLASS_body, QW_CLASS_region},
                           {QW_ATTRIB_field_real_c, QW_ATTRIB_field_string_c}});
}

// Makes an attribute with empty fields on the owner. All the refusals come before new_tag, so a
// failed call leaves no record behind and the owner's list as it was.
int create_attrib(int owner, int attdef) {
  Record& o = need(owner);
  // topol_of_kind answers -1 for a kind that is no topology, hence the test for 0 or more. Loops
  // and fins get past this test and then depend on the definition's owner types.
  bool ownable = o.kind == Kind::body || topol_of_kind(o.kind) >= 0 || o.kind == Kind::surf || o.kind == Kind::curve ||
                 o.kind == Kind::point || is_assembly(owner);
  // The attribute takes its partition from its owner, so an owner that belongs to none is refused.
  if (!ownable || !o.partition) fail(QW_ERROR_bad_owner, owner);
  const AttdefData& def = *need(attdef, Kind::attdef).attdef_data;
  if (!attdef_allows(def, o.cls)) fail(QW_ERROR_bad_owner, owner);
  if (single_per_owner(def.attdef_class)) {
    for (int a : o.attribs) {
      if (need(a).attdef == attdef) fail(QW_ERROR_attrib_exists, a);
    }
  }
  Record r;
  r.kind = Kind::attrib;
  r.cls = QW_CLASS_attrib;
  // Partition and body are copied from the owner. changed later touches the partition stored here
  // without looking at the owner.
  r.partition = o.partition;
  r.body = o.body;
  r.owner = owner;
  r.attdef = attdef;
  // One slot for each field of the definition, holding no values yet: asking for the integers of a
  // new attribute answers a count of 0.
  r.fields.resize(def.field_types.size());
  int tag = new_tag();
  add_record(tag, std::move(r));
  // The owner is fetched again by its tag instead of through o, so this step does not depend on
  // where add_record keeps the records.
  need(owner).attribs.push_back(tag);
  touch(need(owner).partition);
  return tag;
}

}  // namespace gemkor

using namespace gemkor;

extern "C" {

QW_ERROR_code_t QW_ATTDEF_create(const QW_ATTDEF_sf_s* attdef_sf, int* attdef) {
  return call("QW_ATTDEF_create", "CRATDF", [&] {
    if (!attdef_sf || !attdef || !attdef_sf->name) fail(QW_ERROR_bad_value);
    *attdef = 0;
    if (attdef_sf->n_owner_types < 0 || attdef_sf->n_fields < 0) fail(QW_ERROR_bad_value);
    if ((attdef_sf->n_owner_types > 0 && !attdef_sf->owner_types) ||
        (attdef_sf->n_fields > 0 && !attdef_sf->field_types)) {
      fail(QW_ERROR_bad_value);
    }
    AttdefData d;
    d.name = attdef_sf->name;
    d.attdef_class = attdef_sf->attdef_class;
    // A null array gets this far only with a count of 0, which makes an empty range. For owner
    // types create_attdef then refuses the empty list; for fields it accepts it.
    d.owner_types.assign(attdef_sf->owner_types, attdef_sf->owner_types + attdef_sf->n_owner_types);
    d.field_types.assign(attdef_sf->field_types, attdef_sf->field_types + attdef_sf->n_fields);
    *attdef = create_attdef(d);
  });
}

QW_ERROR_code_t QW_ATTDEF_find(const char* name, int* attdef) {
  return call(
      "QW_ATTDEF_find", "FNDATT",
      [&] {
        if (!name || !attdef) fail(QW_ERROR_bad_value);
        *attdef = find_attdef(name);
      },
      kNeedsSession | kNoJournal);
}

QW_ERROR_code_t QW_ATTDEF_ask(int attdef, char** name, int* attdef_class, int* n_fields, int** field_types) {
  return call(
      "QW_ATTDEF_ask", "OUATDF",
      [&] {
        const AttdefData& d = *need(attdef, Kind::attdef).attdef_data;
        // The caller may pass null for the class or the name when it does not want them.
        if (attdef_class) *attdef_class = d.attdef_class;
        answer_tags(d.field_types, n_fields, field_types);
        if (name) *name = kernel_string(d.name);
      },
      kNeedsSession | kNoJournal);
}

QW_ERROR_code_t QW_ATTRIB_create_empty(int owner, int attdef, int* attrib) {
  return call("QW_ATTRIB_create_empty", "CREATT", [&] {
    if (!attrib) fail(QW_ERROR_bad_value);
    *attrib = 0;
    *attrib = create_attrib(owner, attdef);
  });
}

QW_ERROR_code_t QW_ATTRIB_ask_owner(int attrib, int* owner) {
  return call(
      "QW_ATTRIB_ask_owner", "OUATOW",
      [&] {
        if (!owner) fail(QW_ERROR_bad_value);
        *owner = need(attrib, Kind::attrib).owner;
      },
      kNeedsSession | kNoJournal);
}

QW_ERROR_code_t QW_ATTRIB_ask_attdef(int attrib, int* attdef) {
  return call(
      "QW_ATTRIB_ask_attdef", "OUATAD",
      [&] {
        if (!attdef) fail(QW_ERROR_bad_value);
        *attdef = need(attrib, Kind::attrib).attdef;
      },
      kNeedsSession | kNoJournal);
}

QW_ERROR_code_t QW_ATTRIB_set_ints(int attrib, int field, int n_values, const int* values) {
  return call("QW_ATTRIB_set_ints", "PTINAT", [&] {
    Record& a = need(attrib, Kind::attrib);
    AttribField& f = field_of(a, field, int_field);
    if (n_values < 0 || (n_values > 0 && !values)) fail(QW_ERROR_bad_value);
    // The whole list is replaced, not added to; a count of 0 empties the field.
    f.ints.assign(values, values + n_values);
    changed(a);
  });
}

QW_ERROR_code_t QW_ATTRIB_set_doubles(int attrib, int field, int n_values, const double* values) {
  return call("QW_ATTRIB_set_doubles", "PTRLAT", [&] {
    Record& a = need(attrib, Kind::attrib);
    AttribField& f = field_of(a, field, real_type);
    if (n_values < 0 || (n_values > 0 && !values)) fail(QW_ERROR_bad_value);
    // The count must be a whole number of values: a vector field takes 3 or 6 reals, while 4
    // leaves a remainder of 1 and is refused. field_of has let only real types through, so the
    // divisor is not 0.
    if (n_values % reals_per_value(field_type(a, field)) != 0) fail(QW_ERROR_bad_value);
    f.reals.assign(values, values + n_values);
    changed(a);
  });
}

QW_ERROR_code_t QW_ATTRIB_set_string(int attrib, int field, const char* string) {
  return call("QW_ATTRIB_set_string", "PTSTAT", [&] {
    Record& a = need(attrib, Kind::attrib);
    AttribField& f = field_of(a, field, string_type);
    if (!string) fail(QW_ERROR_bad_value);
    f.text = string;
    changed(a);
  });
}

QW_ERROR_code_t QW_ATTRIB_set_ustring(int attrib, int field, const char* utf8) {
  return call("QW_ATTRIB_set_ustring", "PTUSAT", [&] {
    Record& a = need(attrib, Kind::attrib);
    AttribField& f = field_of(a, field, ustring_type);
    if (!utf8) fail(QW_ERROR_bad_value);
    // Plain and UTF-8 strings share the text member. The field's type in the definition decides
    // which pair of calls may reach it, so a string field is refused here.
    f.text = utf8;
    changed(a);
  });
}

QW_ERROR_code_t QW_ATTRIB_ask_ints(int attrib, int field, int* n_values, int** values) {
  return call(
      "QW_ATTRIB_ask_ints", "GTINAT",
      [&] {
        Record& a = need(attrib, Kind::attrib);
        answer_tags(field_of(a, field, int_field).ints, n_values, values);
      },
      kNeedsSession | kNoJournal);
}

QW_ERROR_code_t QW_ATTRIB_ask_doubles(int attrib, int field, int* n_values, double** values) {
  return call(
      "QW_ATTRIB_ask_doubles", "GTRLAT",
      [&] {
        Record& a = need(attrib, Kind::attrib);
        const std::vector<double>& reals = field_of(a, field, real_type).reals;
        // The array is made before either answer is written. A caller that passes null for values
        // gets the count alone and no array is made.
        double* out = values ? kernel_array(reals) : nullptr;
        if (n_values) *n_values = static_cast<int>(reals.size());
        if (values) *values = out;
      },
      kNeedsSession | kNoJournal);
}

QW_ERROR_code_t QW_ATTRIB_ask_nth_int(int attrib, int field, int n, int* value) {
  return call(
      "QW_ATTRIB_ask_nth_int", "GTINAT",
      [&] {
        if (!value) fail(QW_ERROR_bad_value);
        Record& a = need(attrib, Kind::attrib);
        const std::vector<int>& ints = field_of(a, field, int_field).ints;
        // Indices run from 0, so an empty field refuses every n.
        if (n < 0 || n >= static_cast<int>(ints.size())) fail(QW_ERROR_bad_index);
        *value = ints[n];
      },
      kNeedsSession | kNoJournal);
}

QW_ERROR_code_t QW_ATTRIB_ask_nth_double(int attrib, int field, int n, double* value) {
  return call(
      "QW_ATTRIB_ask_nth_double", "GTRLAT",
      [&] {
        if (!value) fail(QW_ERROR_bad_value);
        Record& a = need(attrib, Kind::attrib);
        const std::vector<double>& reals = field_of(a, field, real_type).reals;
        // n counts single reals, not whole values: in a coordinate field the second point is at n
        // = 3, 4 and 5.
        if (n < 0 || n >= static_cast<int>(reals.size())) fail(QW_ERROR_bad_index);
        *value = reals[n];
      },
      kNeedsSession | kNoJournal);
}

QW_ERROR_code_t QW_ATTRIB_ask_string(int attrib, int field, char** string) {
  return call(
      "QW_ATTRIB_ask_string", "GTSTAT",
      [&] {
        if (!string) fail(QW_ERROR_bad_value);
        *string = nullptr;
        // The answer is null from here on if the tag, the field number or the field type is
        // refused.
        Record& a = need(attrib, Kind::attrib);
        *string = kernel_string(field_of(a, field, string_type).text);
      },
      kNeedsSession | kNoJournal);
}

QW_ERROR_code_t QW_ATTRIB_ask_ustring(int attrib, int field, char** utf8) {
  return call(
      "QW_ATTRIB_ask_ustring", "GTUSAT",
      [&] {
        if (!utf8) fail(QW_ERROR_bad_value);
        *utf8 = nullptr;
        Record& a = need(attrib, Kind::attrib);
        *utf8 = kernel_string(field_of(a, field, ustring_type).text);
      },
      kNeedsSession | kNoJournal);
}

}  // extern "C"
