// The product-interface services of the link information: the defaults of a session without
// product interfaces and the registration through which the product interfaces replace them.
#include <es_solids.h>
#include <kora/exp.h>
#include <kora/exp_interpart.h>
#include <kora/link_sources.h>
#include <kora/part.h>
#include <kora/part_load.h>
#include <kora/rm.h>
#include <kora/sm.h>
#include <kora/tag.h>

#include "links_prodint.h"

namespace Kora::Assy::Linkra {

namespace {

const ProductInterfaceServices* g_registered = nullptr;

void NoArray(int* count, char*** titles, char*** values) {
  if (count != nullptr) *count = 0;
  if (titles != nullptr) *titles = nullptr;
  if (values != nullptr) *values = nullptr;
}

}  // namespace

ProductInterfaceServices::~ProductInterfaceServices() = default;

bool ProductInterfaceServices::PartHasInterfaceSet(tag_t) const { return false; }
bool ProductInterfaceServices::InterfaceSetContains(tag_t, tag_t) const { return false; }
bool ProductInterfaceServices::IsInterfaceObject(tag_t) const { return false; }
bool ProductInterfaceServices::IsExpressionInterfaceObject(tag_t) const { return false; }
tag_t ProductInterfaceServices::GetProductInterfaceOfTag(tag_t, bool) const { return NULL_TAG; }

int ProductInterfaceServices::AskDirectContainersOfObject(tag_t, tag_t** containers) const {
  if (containers != nullptr) *containers = nullptr;
  return 0;
}

void ProductInterfaceServices::AskProductInterfaceTags(tag_t, int, int, int* count, tag_t** interfaces) const {
  if (count != nullptr) *count = 0;
  if (interfaces != nullptr) *interfaces = nullptr;
}

// Whether an object could be published is a question of its kind, which a session without
// product interfaces answers too: expressions and the publishable entity types (points, curves,
// groups, coordinate systems, bodies, faces and edges, sketches, datum axes and planes). Curve
// features are told apart by the product interfaces themselves.
bool ProductInterfaceServices::CanBeProductInterface(tag_t object) const {
  if (object == NULL_TAG || !TAG_ask_tag_loaded(object)) return false;
  if (Kora::OM::TagToTypedPointer<>(object, EXP_genericClassId) != nullptr) return !RM_is_entity(object);
  if (!RM_is_entity(object)) return false;
  int type = 0;
  int subtype = 0;
  RM_ask_entity_type_and_subtype(object, &type, &subtype);
  switch (type) {
    case 2: case 3: case 5: case 6: case 9: case 15: case 45: case 134: case 196: case 197:
      return true;
    case ES_SOLID_ENTITY_TYPE:
      return subtype == ES_SOLID_SUBTYPE_BODY || subtype == ES_SOLID_SUBTYPE_FACE || subtype == ES_SOLID_SUBTYPE_EDGE;
    default:
      return false;
  }
}
tag_t ProductInterfaceServices::AskQvTag(tag_t) const { return NULL_TAG; }
tag_t ProductInterfaceServices::AskExtractFeatureTag(tag_t, bool) const { return NULL_TAG; }
const char* ProductInterfaceServices::AskTagName(tag_t) const { return ""; }
int ProductInterfaceServices::GetStatus(tag_t) const { return PROD_INT_ACTIVE; }

const char* ProductInterfaceServices::GetStatusString(tag_t interface_object) const {
  static const char* const kTexts[] = {"Active",  "Suppressed", "Modeled away", "Deleted",
                                       "Order Suppressed", "Removed", "Orphan", "Out of Date"};
  const int status = GetStatus(interface_object);
  return status >= 0 && status <= PROD_INT_UNKNOWN_STATUS ? kTexts[status] : "Unknown";
}

int ProductInterfaceServices::DetermineAndSetStatus(tag_t, bool) const { return PROD_INT_ACTIVE; }
bool ProductInterfaceServices::IsParentOutOfDate(tag_t) const { return false; }
bool ProductInterfaceServices::AskParentOutOfDateMark(tag_t) const { return false; }
const char* ProductInterfaceServices::GetName(tag_t) const { return ""; }
char* ProductInterfaceServices::AskTypeString(tag_t) const { return SM_string_copy(""); }
bool ProductInterfaceServices::IsPublished(tag_t) const { return false; }
char* ProductInterfaceServices::GetDefiningFeatureName(tag_t) const { return nullptr; }
bool ProductInterfaceServices::IsInternalExtractSuppressedOrConsumed(tag_t) const { return false; }
int ProductInterfaceServices::GetLinkraSetting(tag_t) const { return 0; }
void ProductInterfaceServices::CleanUpProductInterfaceSet(tag_t) const {}

int ProductInterfaceServices::CollectFullyLoadedParts(std::set<tag_t>& parts) const {
  parts.clear();
  for (tag_t part : PART_ask_parts()) {
    if (!PART_partially_loaded(part)) parts.insert(part);
  }
  return static_cast<int>(parts.size());
}

// Without product interfaces a linked object still has the sources the feature model recorded for
// it (stubs of unloaded ones included), and an inter-part expression those its cached expressions
// name: the link queries find them here.
void ProductInterfaceServices::GetLinkedSource(tag_t linked_object, std::set<tag_t>& sources) const {
  if (linked_object == NULL_TAG) return;
  for (tag_t source : IP_ask_link_sources(linked_object, true)) sources.insert(source);
}

void ProductInterfaceServices::GetInterPartExpSources(tag_t expression, std::set<tag_t>& sources) const {
  if (expression == NULL_TAG || !TAG_ask_tag_loaded(expression)) return;
  for (tag_t source : EXP_kf_ask_interpart_parents(expression)) sources.insert(source);
}
void ProductInterfaceServices::ReduceLinkedSourcesSet(std::set<tag_t>*) const {}

uint32_t ProductInterfaceServices::AskLinkedFeatureAttributes(tag_t, int count, const char* const*,
                                                              char*** values) const {
  if (values != nullptr) {
    *values = nullptr;
    if (count > 0) {
      *values = static_cast<char**>(SM_alloc(sizeof(char*) * static_cast<size_t>(count)));
      for (int i = 0; i < count; ++i) (*values)[i] = SM_string_copy("");
    }
  }
  return 1;  // no status flags reported
}

uint32_t ProductInterfaceServices::AskLinkedFeatureOutOfBoxAttributes(tag_t, int* count, char*** titles,
                                                                      char*** values) const {
  NoArray(count, titles, values);
  return 1;
}

void ProductInterfaceServices::AskExpressionOutOfBoxAttributes(tag_t, int* count, char*** titles,
                                                               char*** values) const {
  NoArray(count, titles, values);
}

void ProductInterfaceServices::FillExpressionAttributeValues(tag_t expression, int count, const char* const* titles,
                                                             char*** values) const {
  AskLinkedFeatureAttributes(expression, count, titles, values);
}

void ProductInterfaceServices::AskProdIntOutOfBoxAttributes(tag_t, int* count, char*** titles, char*** values) const {
  NoArray(count, titles, values);
}

void ProductInterfaceServices::AskProdIntOutOfBoxAttributesOfFeature(tag_t, tag_t object, int* count, char*** titles,
                                                                     char*** values) const {
  AskProdIntOutOfBoxAttributes(object, count, titles, values);
}

void ProductInterfaceServices::AskProdIntAttributeValues(tag_t interface_object, int count, const char* const* titles,
                                                         char*** values) const {
  AskLinkedFeatureAttributes(interface_object, count, titles, values);
}

const ProductInterfaceServices& GetProductInterfaceServices() {
  static const ProductInterfaceServices defaults;
  return g_registered != nullptr ? *g_registered : defaults;
}

void RegisterProductInterfaceServices(const ProductInterfaceServices* services) { g_registered = services; }

}  // namespace Kora::Assy::Linkra
