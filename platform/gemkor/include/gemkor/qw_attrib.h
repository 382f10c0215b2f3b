// Attribute definitions and attributes: named records of typed fields attached to bodies,
// their topology and geometry. Arrays and strings come from kernel memory (QW_MEMORY_free).
//
// The kernel knows these system definitions from session start (QW_ATTDEF_find finds them):
//   "KDL/ZOVA_COLOUR", "KDL/ZOVA_COLOUR_2"           class 5801, 1 real field (3 values expected)
//   "KDL/ZOVA_TRANSLUCENCY", "KDL/ZOVA_TRANSLUCENCY_2" class 5801, 1 real field
//   "KDL/ZOVA_NAME"                                  class 5801, 1 string field
//   "KDL/ZOVA_UNAME"                                 class 5801, 1 ustring field
//   "KDL/ZOVA_INVISIBLE"                             class 5801, no field
//   "KDL/ZOVA_DELETED_FACES"                         class 5806, 1 integer field (bodies only)
//   "KDL/ZOVA_DENSITY"                               class 5801, a real field (the density, kg/m^3)
//                                                    and a string field (its unit); bodies and regions
// The first six may be owned by bodies, faces, edges, vertices and geometry.
#pragma once

#include <gemkor/qw_types.h>

// A definition: a name (at most 255 characters), an attribute class, the owner classes allowed
// (QW_CLASS_body, QW_CLASS_face, ...; QW_CLASS_topol allows every topological class,
// QW_CLASS_geom every geometry) and the field types in order.
struct QW_ATTDEF_sf_s {
  const char* name = nullptr;
  int attdef_class = QW_ATTDEF_class_01_c;
  int n_owner_types = 0;
  const int* owner_types = nullptr;
  int n_fields = 0;
  const int* field_types = nullptr;
};

extern "C" {

// Creates a definition. A definition of the same name and the same class, owners and fields
// answers the existing tag; one that differs fails with QW_ERROR_attdef_exists.
QW_ERROR_code_t QW_ATTDEF_create(const QW_ATTDEF_sf_s* attdef_sf, int* attdef);
// The definition of that name, or 0 (not a failure) when there is none.
QW_ERROR_code_t QW_ATTDEF_find(const char* name, int* attdef);
// The name (kernel memory), class and field types (kernel memory) of a definition.
QW_ERROR_code_t QW_ATTDEF_ask(int attdef, char** name, int* attdef_class, int* n_fields, int** field_types);

// A new attribute of the definition on the owner, its fields empty. For a one-per-owner class an
// owner that has one already fails with QW_ERROR_attrib_exists (attrib is then 0).
QW_ERROR_code_t QW_ATTRIB_create_empty(int owner, int attdef, int* attrib);
QW_ERROR_code_t QW_ATTRIB_ask_owner(int attrib, int* owner);
QW_ERROR_code_t QW_ATTRIB_ask_attdef(int attrib, int* attdef);

// Field setters replace the field's values; the field index counts from 0 and the field's type
// must match (integer and tag fields take ints; real, vector, coordinate, direction and axis
// fields take doubles, 3 or 6 per value).
QW_ERROR_code_t QW_ATTRIB_set_ints(int attrib, int field, int n_values, const int* values);
QW_ERROR_code_t QW_ATTRIB_set_doubles(int attrib, int field, int n_values, const double* values);
QW_ERROR_code_t QW_ATTRIB_set_string(int attrib, int field, const char* string);
QW_ERROR_code_t QW_ATTRIB_set_ustring(int attrib, int field, const char* utf8);

QW_ERROR_code_t QW_ATTRIB_ask_ints(int attrib, int field, int* n_values, int** values);
QW_ERROR_code_t QW_ATTRIB_ask_doubles(int attrib, int field, int* n_values, double** values);
QW_ERROR_code_t QW_ATTRIB_ask_nth_int(int attrib, int field, int n, int* value);
QW_ERROR_code_t QW_ATTRIB_ask_nth_double(int attrib, int field, int n, double* value);
// The string of a string field; an empty field gives "". Kernel memory.
QW_ERROR_code_t QW_ATTRIB_ask_string(int attrib, int field, char** string);
QW_ERROR_code_t QW_ATTRIB_ask_ustring(int attrib, int field, char** utf8);

}  // extern "C"
