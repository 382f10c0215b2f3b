// Plain answers for operations that the listings and display helpers call and that other
// product-interface modules own: the interfaces of a body (replaced when the referencing-links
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

#include "prod_int_kinds_internal.h"

#define PROD_INT_DEFAULT __attribute__((weak))

using Kora::ProdInt::InterfaceObject;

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
    const PROD_INT_object_type_t kind = Kora::ProdInt::KindOfEntity(published);
    const bool face_or_edge = kind == PROD_INT_SINGLE_FACE_TYPE || kind == PROD_INT_SINGLE_EDGE_TYPE;
    if (published == body || (face_or_edge && ES_solid_ask_parent_body(published) == body)) found.push_back(all[i]);
  }
  SM_free(all);
  if (found.empty()) return;
  *count = static_cast<int>(found.size());
  *interfaces = static_cast<tag_t*>(SM_alloc(sizeof(tag_t) * found.size()));
  for (size_t i = 0; i < found.size(); ++i) (*interfaces)[i] = found[i];
}
