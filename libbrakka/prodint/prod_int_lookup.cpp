// The look-up of the product interface that publishes an object, through the product-interface
// services in use.
#include <prod_int.h>

#include "links_prodint.h"

tag_t PROD_INT_get_product_interface_of_tag(tag_t object, bool search_containers, Kora::ProdInt::InterfaceSet* set,
                                            std::map<tag_t, tag_t>* owner_cache) {
  // The services search the set of the object's part, which is the set every caller names (null),
  // and keep whatever they need between calls themselves.
  (void)set;
  (void)owner_cache;
  if (object == NULL_TAG) return NULL_TAG;
  return Kora::Assy::Linkra::GetProductInterfaceServices().GetProductInterfaceOfTag(object, search_containers);
}
