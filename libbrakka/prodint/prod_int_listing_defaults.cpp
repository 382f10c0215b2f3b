// Plain answers for operations that the listings and display helpers call and that other
// product-interface modules own: the built-in attributes of an interface object (replaced when the
// built-in attributes module lands) and the interfaces of a body (replaced when the referencing-links
// module lands). Each is a weak definition: the owning module's definition with the same signature
// takes its place at link time.
#include <kora/om.h>
#include <kora/part_state.h>
#include <kora/rm.h>
#include <kora/sm.h>
#include <es_solids.h>
#include <prod_int.h>
#include <prod_int_display.h>
#include <prod_int_listings.h>
#include <prod_int_objects.h>

#include <string>
#include <vector>

#include "prod_int_solid_kinds.h"

#define PROD_INT_DEFAULT __attribute__((weak))

using Kora::ProdInt::InterfaceObject;

PROD_INT_DEFAULT void PROD_INT_ask_prod_int_out_of_box_attributes(InterfaceObject* interface_object, int* count,
                                                                  char*** titles, char*** values, bool omit_identity) {
  *count = 0;
  *titles = nullptr;
  *values = nullptr;
  if (interface_object == nullptr) return;
  std::vector<std::string> names;
  if (interface_object->IsOfClass(Kora::ProdInt::GeomInterfaceObjectClassId)) {
    names = {"Name", "Description", "Type", "Parent_Part", "Last_Modified_By", "Modified_Date", "Status"};
  } else if (interface_object->IsOfClass(Kora::ProdInt::ExpInterfaceObjectClassId)) {
    names = {"Name",        "Description",      "Type",          "Unit",  "Value",
             "Formula",     "Parent_Part", "Last_Modified_By", "Modified_Date", "Status"};
  }
  if (!omit_identity) names.insert(names.end(), {"Handle", "PIO_Handle", "Defining_Feature", "LK_Part_Spec"});
  if (names.empty()) return;
  const tag_t tag = interface_object->askTag();
  char* part_name = PART_name_for_display(5, tag);
  char* type = interface_object->AskTypeString();
  auto value_of = [&](const std::string& title) -> std::string {
    if (title == "Name") return interface_object->GetName();
    if (title == "Description") return interface_object->GetUserComments();
    if (title == "Type") return type != nullptr ? type : "";
    if (title == "Parent_Part") return part_name != nullptr ? part_name : "";
    if (title == "Status") return PROD_INT_get_prod_int_tag_status_string(tag);
    return "";
  };
  *count = static_cast<int>(names.size());
  *titles = static_cast<char**>(SM_alloc(sizeof(char*) * names.size()));
  *values = static_cast<char**>(SM_alloc(sizeof(char*) * names.size()));
  for (size_t i = 0; i < names.size(); ++i) {
    (*titles)[i] = SM_string_copy(names[i].c_str());
    (*values)[i] = SM_string_copy(value_of(names[i]).c_str());
  }
  SM_free(type);
  SM_free(part_name);
}

PROD_INT_DEFAULT void PROD_INT_ask_interfaces_of_body(tag_t body, int* count, tag_t** interfaces) {
  *count = 0;
  *interfaces = nullptr;
  const Kora::OM::Object* object = body != NULL_TAG ? TAG_ask_pointer_of_tag(body) : nullptr;
  if (object == nullptr) return;
  int n = 0;
  tag_t* all = nullptr;
  PROD_INT_ask_product_interface_tags(OM_ask_owning_part(object), PROD_INT_UNKNOWN_STATUS, 0, &n, &all);
  std::vector<tag_t> found;
  for (int i = 0; i < n; ++i) {
    const tag_t published = PROD_INT_ask_qv_tag(all[i]);
    const bool face_or_edge = Kora::ProdInt::Internal::IsSolidEntityOfSubtype(published, 2) ||
                              Kora::ProdInt::Internal::IsSolidEntityOfSubtype(published, 3);
    if (published == body || (face_or_edge && ES_solid_ask_parent_body(published) == body)) found.push_back(all[i]);
  }
  SM_free(all);
  if (found.empty()) return;
  *count = static_cast<int>(found.size());
  *interfaces = static_cast<tag_t*>(SM_alloc(sizeof(tag_t) * found.size()));
  for (size_t i = 0; i < found.size(); ++i) (*interfaces)[i] = found[i];
}
