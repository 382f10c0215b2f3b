// The host kernel-utility library's system attribute table and body colour: definitions made (or
// found) at every kernel session start through the kernel's own interface.
#include <gemkor/qw_attrib.h>
#include <gemkor/qw_entity.h>
#include <gemkor/qw_session.h>
#include <gemkor/qx_att.h>
#include <kora/error.h>
#include <kora/kernel_attdefs.h>

#include <iterator>

// Defines the system attributes and keeps their tags in one shared table, which holds them only
// after QX_ATT_define_attributes has run. The body colour does not go through the table: its
// functions look the definition up by name on each call. They report a missing definition or a
// kernel failure by their return value, whereas the defining functions raise an internal error.
QXSATT_table_s qxsatt;

namespace {

constexpr const char* kBodyColourName = "QX/BODY_COLOUR";

const int kDisplayOwners[] = {QW_CLASS_topol, QW_CLASS_geom};
const int kIntField[] = {QW_ATTRIB_field_integer_c};
const int kRealField[] = {QW_ATTRIB_field_real_c};
// The order fixes the field numbers: the real is field 0 and the integer field 1.
const int kHatchingFields[] = {QW_ATTRIB_field_real_c, QW_ATTRIB_field_integer_c};

int Define(const char* name, int n_fields, const int* fields) {
  QW_ATTDEF_sf_s sf;
  sf.name = name;
  sf.attdef_class = QW_ATTDEF_class_01_c;
  sf.n_owner_types = static_cast<int>(std::size(kDisplayOwners));
  sf.owner_types = kDisplayOwners;
  sf.n_fields = n_fields;
  sf.field_types = fields;
  int attdef = 0;
  const int code = QW_ATTDEF_create(&sf, &attdef);
  if (code != 0) ERROR_internal(__FILE__, __LINE__, "Cannot define the system attribute \"%s\" (%d)", name, code);
  return attdef;
}

int BodyColourDefinition() {
  int attdef = 0;
  // A failed lookup counts as no definition, so callers have only 0 to test.
  if (QW_ATTDEF_find(kBodyColourName, &attdef) != 0) return 0;
  return attdef;
}

}  // namespace

void QX_ATT_define_attributes() {
  KERNEL_ATTDEFS__note_call("QX_ATT_define_attributes");
  QXSATT_table_s table;
  table.att8001 = Define("QX/DISPLAY_STATE", 1, kIntField);
  table.att8002 = Define("QX/DISPLAY_LAYER", 1, kIntField);
  table.hatching = Define("QX/HATCHING", 2, kHatchingFields);
  // The density is the kernel's own definition, which its mass evaluation reads.
  if (QW_ATTDEF_find("KDL/ZOVA_DENSITY", &table.density) != 0 || table.density == 0) {
    ERROR_internal(__FILE__, __LINE__, "The kernel has no density attribute definition");
  }
  table.reflectivity = Define("QX/REFLECTIVITY", 1, kRealField);
  table.att8015 = Define("QX/SHININESS", 1, kRealField);
  table.att8017 = Define("QX/TEXTURE_ID", 1, kIntField);
  table.att8013 = Define("QX/FEATURE_ID", 1, kIntField);
  // The tag is not kept, because the colour functions find this definition by its name.
  Define(kBodyColourName, 1, kIntField);
  // Published in one assignment after the last definition, so the shared table is not filled
  // piecemeal.
  qxsatt = table;
}

bool QX_ATT_get_body_color(int entity, int* colour) {
  const int attdef = BodyColourDefinition();
  if (attdef == 0) return false;
  int attrib = 0;
  if (QW_ENTITY_ask_first_attrib(entity, attdef, &attrib) != 0 || attrib == 0) return false;
  int value = 0;
  if (QW_ATTRIB_ask_nth_int(attrib, 0, 0, &value) != 0) return false;
  // A null colour is allowed and turns the call into a test for presence.
  if (colour != nullptr) *colour = value;
  return true;
}

int QX_ATT_set_body_color(int entity, int colour) {
  const int attdef = BodyColourDefinition();
  if (attdef == 0) return QW_ERROR_bad_value;
  int attrib = 0;
  int code = QW_ENTITY_ask_first_attrib(entity, attdef, &attrib);
  // The attribute is created only on the first set; later sets overwrite its value. Each step runs
  // only while the code is 0, so the first failure is returned.
  if (code == 0 && attrib == 0) code = QW_ATTRIB_create_empty(entity, attdef, &attrib);
  if (code == 0) code = QW_ATTRIB_set_ints(attrib, 0, 1, &colour);
  return code;
}
