// What the inter-part link information asks of product interfaces, answered by the interface sets
// and objects of the session's parts; registered when the library starts.
#include <es_solids.h>
#include <kora/feature_groups.h>
#include <kora/feature_parms.h>
#include <kora/features.h>
#include <kora/modl.h>
#include <kora/sm.h>
#include <links_info_utils.h>
#include <links_prodint.h>
#include <prod_int.h>
#include <prod_int_attributes.h>
#include <prod_int_objects.h>
#include <prod_int_upkeep.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "prodint/prod_int_function_helpers.h"

namespace {

using Kora::ProdInt::InterfaceObject;
using Kora::ProdInt::Internal::InterfaceOf;
using Kora::ProdInt::Internal::IsLoadedObject;

// Answers questions about product interfaces on behalf of the link code, through one stateless
// object whose address is handed over at registration. The answers take two routes: some calls are
// forwarded unchanged to the PROD_INT functions, while others resolve the tag to its interface
// object or the part to its interface set and return a neutral value when there is none. Real
// logic sits in the reduction of linked sources, which depends on the own-interface test here, and
// in the attribute queries, which give their outputs defined values before asking.
bool HasOwnInterface(tag_t object) {
  return PROD_INT_get_product_interface_of_tag(object, false, nullptr, nullptr) != NULL_TAG;
}

class LinkServices final : public Kora::Assy::Linkra::ProductInterfaceServices {
 public:
  bool PartHasInterfaceSet(tag_t part) const override {
    return PROD_INT_get_product_interface_set_of_part(part) != nullptr;
  }
  bool InterfaceSetContains(tag_t part, tag_t object) const override {
    const Kora::ProdInt::InterfaceSet* set = PROD_INT_get_product_interface_set_of_part(part);
    // The null tag is turned away before the lookup, so it is reported as not contained even when
    // the part has a set.
    return set != nullptr && object != NULL_TAG && set->contains(object);
  }
  bool IsInterfaceObject(tag_t tag) const override { return InterfaceOf(tag) != nullptr; }
  bool IsExpressionInterfaceObject(tag_t tag) const override {
    const InterfaceObject* object = InterfaceOf(tag);
    return object != nullptr && object->IsExpressionType();
  }
  tag_t GetProductInterfaceOfTag(tag_t object, bool search_further) const override {
    return PROD_INT_get_product_interface_of_tag(object, search_further, nullptr, nullptr);
  }
  int AskDirectContainersOfObject(tag_t object, tag_t** containers) const override {
    return PROD_INT_ask_direct_containers_of_object(object, containers);
  }
  void AskProductInterfaceTags(tag_t part, int status, int usage, int* count, tag_t** interfaces) const override {
    PROD_INT_ask_product_interface_tags(part, status, usage, count, interfaces);
  }
  bool CanBeProductInterface(tag_t object) const override { return PROD_INT_can_be_product_interface(object); }
  tag_t AskQvTag(tag_t interface_object) const override { return PROD_INT_ask_qv_tag(interface_object); }
  tag_t AskExtractFeatureTag(tag_t interface_object, bool of_expression) const override {
    return PROD_INT_ask_extract_feature_tag(interface_object, of_expression);
  }
  const char* AskTagName(tag_t interface_object) const override { return PROD_INT_ask_tag_name(interface_object); }
  int GetStatus(tag_t interface_object) const override { return PROD_INT_get_prod_int_tag_status(interface_object); }
  const char* GetStatusString(tag_t interface_object) const override {
    return PROD_INT_get_prod_int_tag_status_string(interface_object);
  }
  int DetermineAndSetStatus(tag_t interface_object, bool store) const override {
    InterfaceObject* object = InterfaceOf(interface_object);
    // A tag that resolves to no interface object reports the unknown status, and nothing is stored
    // for it whatever the store flag says.
    return object == nullptr ? PROD_INT_UNKNOWN_STATUS : object->DetermineAndSetStatus(store);
  }
  bool IsParentOutOfDate(tag_t interface_object) const override {
    InterfaceObject* object = InterfaceOf(interface_object);
    return object != nullptr && object->IsParentOutOfDate();
  }
  bool AskParentOutOfDateMark(tag_t interface_object) const override {
    const InterfaceObject* object = InterfaceOf(interface_object);
    // Reads the mark kept on the object, through a const pointer, where IsParentOutOfDate asks the
    // object to work out the answer. A mark other than 1 counts as not out of date.
    return object != nullptr && object->GetIsParentOutOfDate() == 1;
  }
  const char* GetName(tag_t interface_object) const override { return PROD_INT_ask_tag_name(interface_object); }
  char* AskTypeString(tag_t interface_object) const override {
    const InterfaceObject* object = InterfaceOf(interface_object);
    // The empty answer is an allocated copy, not a literal, because the caller receives a writable
    // char* and must be able to treat both results alike.
    return object == nullptr ? SM_string_copy("") : object->AskTypeString();
  }
  bool IsPublished(tag_t interface_object) const override {
    InterfaceObject* object = InterfaceOf(interface_object);
    return object != nullptr && object->IsPublished();
  }
  char* GetDefiningFeatureName(tag_t interface_object) const override {
    return PROD_INT_GetDefiningFeatureName(interface_object);
  }
  bool IsInternalExtractSuppressedOrConsumed(tag_t interface_object) const override {
    return PROD_INT_IsInternalExtractSuppressedOrConsumed(interface_object);
  }
  int GetLinkraSetting(tag_t part) const override {
    const Kora::ProdInt::InterfaceSet* set = PROD_INT_get_product_interface_set_of_part(part);
    // Zero also stands for a part without an interface set, so a caller that must tell the two
    // apart asks PartHasInterfaceSet first.
    return set == nullptr ? 0 : set->GetLINKRASetting();
  }
  void CleanUpProductInterfaceSet(tag_t part) const override { PROD_INT_clean_up_product_interface_set(part); }
  int CollectFullyLoadedParts(std::set<tag_t>& parts) const override {
    return PROD_INT_collect_fully_loaded_parts(&parts);
  }
  void GetLinkedSource(tag_t linked_object, std::set<tag_t>& sources) const override {
    PROD_INT_get_linked_source(linked_object, sources);
  }

  // Sources are told by what carries an interface: a face or edge without an interface of its own
  // goes when its body has one; a body goes when a face or edge of it in the set has its own
  // interface, or when it has none itself and one of its faces or edges is in the set.
  void ReduceLinkedSourcesSet(std::set<tag_t>* sources) const override {
    if (sources == nullptr) return;
    // Removals are collected and applied after the loop. Erasing inside it could invalidate the
    // iterator and would change what the membership test on the body sees for later faces and
    // edges.
    std::set<tag_t> drop;
    std::map<tag_t, bool> body_published;
    for (tag_t source : *sources) {
      // The loaded test comes first so that the solid queries are asked just about loaded objects.
      // Bodies and other kinds are passed over here; a body can still leave through one of its
      // faces or edges.
      if (!IsLoadedObject(source) || !(ES_solid_is_a_face(source) || ES_solid_is_a_edge(source))) continue;
      const tag_t body = ES_solid_ask_parent_body(source);
      if (body == NULL_TAG) continue;
      // The emplace puts in a placeholder and tells whether the body is new, so the interface
      // lookup runs once per body however many of its faces are in the set.
      auto [known, fresh] = body_published.emplace(body, false);
      if (fresh) known->second = HasOwnInterface(body);
      const bool own = HasOwnInterface(source);
      if (!own && known->second) drop.insert(source);
      // With body 10 and faces 11 and 12 in the set, and an interface on 11 alone, face 11 drops
      // the body and face 12 stays, leaving 11 and 12. If body 10 alone has the interface, both
      // faces go and the body stays.
      if (sources->count(body) != 0 && (own || !known->second)) drop.insert(body);
    }
    for (tag_t tag : drop) sources->erase(tag);
  }

  // The built-in attributes the link records copy: those of an interface, of the interface
  // publishing the object, or of an object that may become one.
  void AskProdIntOutOfBoxAttributes(tag_t object, int* count, char*** titles, char*** values) const override {
    AskProdIntOutOfBoxAttributesOfFeature(NULL_TAG, object, count, titles, values);
  }
  void AskProdIntOutOfBoxAttributesOfFeature(tag_t frec, tag_t object, int* count, char*** titles,
                                             char*** values) const override {
    // Each output that was supplied is cleared before the arguments are checked, so an early
    // return still leaves a zero count and null arrays.
    if (count != nullptr) *count = 0;
    if (titles != nullptr) *titles = nullptr;
    if (values != nullptr) *values = nullptr;
    if (object == NULL_TAG || count == nullptr || titles == nullptr || values == nullptr) return;
    PROD_INT_ask_prod_int_out_of_box_attributes(frec, object, count, titles, values, false);
  }
  // Every requested title gets a text: "" for one the interface does not answer.
  void AskProdIntAttributeValues(tag_t interface_object, int count, const char* const* titles,
                                 char*** values) const override {
    if (values == nullptr) return;
    *values = nullptr;
    // A count of zero or less leaves the null array set above, so no allocation is made and the
    // size cast never sees a negative number.
    if (count <= 0) return;
    *values = static_cast<char**>(SM_alloc(sizeof(char*) * static_cast<size_t>(count)));
    // The slots must be null before the query, since the last loop recognises an unanswered title
    // by its null slot. With three titles and an answer for the second alone, the result is "",
    // the text, "".
    for (int i = 0; i < count; ++i) (*values)[i] = nullptr;
    if (const InterfaceObject* object = InterfaceOf(interface_object); object != nullptr && titles != nullptr) {
      PROD_INT_ask_prod_int_attribute_values(object, count, titles, nullptr, *values);
    }
    for (int i = 0; i < count; ++i) {
      if ((*values)[i] == nullptr) (*values)[i] = SM_string_copy("");
    }
  }
};

}  // namespace

void PROD_INT_register_link_services() {
  // The registration keeps hold of an address, so the object has to outlive this call. Being a
  // function static, it is built once and repeated calls pass the same address.
  static const LinkServices services;
  Kora::Assy::Linkra::RegisterProductInterfaceServices(&services);
}
