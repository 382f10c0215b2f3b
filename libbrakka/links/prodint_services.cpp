// The product-interface services of the link information: the defaults of a session without
// product interfaces and the registration through which the product interfaces replace them.
#include <es_solids.h>
#include <kora/duc.h>
#include <kora/exp.h>
#include <kora/exp_interpart.h>
#include <kora/features.h>
#include <kora/ip_links.h>
#include <kora/link_sources.h>
#include <kora/part.h>
#include <kora/part_load.h>
#include <kora/rm.h>
#include <kora/sm.h>
#include <kora/tag.h>
#include <kora/ustring.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "links_common.h"
#include "links_prodint.h"
#include "links_records.h"

namespace Kora::Assy::Linkra {

namespace {

const ProductInterfaceServices* g_registered = nullptr;

void NoArray(int* count, char*** titles, char*** values) {
  if (count != nullptr) *count = 0;
  if (titles != nullptr) *titles = nullptr;
  if (values != nullptr) *values = nullptr;
}

using Pairs = std::vector<std::pair<std::string, std::string>>;

// What the session itself tells of a linked object: title and value pairs, and the link's status
// bits (ASSY_LINKRA_STATUS_NOT_REPORTED when it tells none).
struct SessionAnswers {
  Pairs pairs;
  uint32_t status = ASSY_LINKRA_STATUS_NOT_REPORTED;
};

// A linked feature: broken and newly broken from its link status, out of date from the update,
// its name and type from the feature record.
SessionAnswers AnswersOfLinkedFeature(tag_t feature) {
  SessionAnswers answers;
  if (!FREC_is_frec(feature)) return answers;
  std::string status;
  switch (IP_ask_status_of_tag(feature)) {
    case IP_LINK_STATUS_NEWLY_BROKEN:
      answers.status = ASSY_LINKRA_STATUS_BROKEN | ASSY_LINKRA_STATUS_NEWLY_BROKEN;
      status = "Newly Broken";
      break;
    case IP_LINK_STATUS_BROKEN:
      answers.status = ASSY_LINKRA_STATUS_BROKEN;
      status = "Broken";
      break;
    default: {
      const bool out_of_date = DUC_is_object_out_of_date(feature);
      answers.status = out_of_date ? ASSY_LINKRA_STATUS_OUT_OF_DATE : ASSY_LINKRA_STATUS_UP_TO_DATE;
      status = out_of_date ? "Out of Date" : "Up to Date";
      break;
    }
  }
  const FeatureNames names = AskFeatureNames(feature);
  answers.pairs = {{"Name", names.label}, {"Type", names.type}, {"Status", status}};
  return answers;
}

// An expression: its name, formula and, for a number or a string, its value.
SessionAnswers AnswersOfExpression(tag_t expression) {
  SessionAnswers answers;
  if (expression == NULL_TAG || !TAG_ask_tag_loaded(expression) || !EXP_is_expression(expression)) return answers;
  const auto* generic = static_cast<const EXP_generic*>(TAG_ask_pointer_of_tag(expression));
  std::string value;
  double number = 0.0;
  UString text;
  if (EXP_ask_kind(expression) == EXP_KIND_NUMBER && EXP_kf_ask_value_of_exp(expression, &number) == 0) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.15g", number);
    value = buffer;
  } else if (EXP_ask_kind(expression) == EXP_KIND_STRING && EXP_ask_string_of_exp(expression, &text) == 0) {
    value = text.c_str();
  }
  answers.pairs = {{"Name", generic->GetLHS().c_str()}, {"Formula", generic->GetRHS().c_str()}, {"Value", value}};
  return answers;
}

// The attributes the host cached on the linked object, title -> value.
std::map<std::string, std::string> CachedAttributesOf(tag_t object) {
  std::map<std::string, std::string> cached;
  if (object == NULL_TAG) return cached;
  IP_cached_attribute_s* attributes = nullptr;
  const int count = IP_ask_cached_attributes(object, &attributes);
  for (int i = 0; i < count && attributes != nullptr; ++i) {
    if (attributes[i].title != nullptr)
      cached.emplace(attributes[i].title, attributes[i].value ? attributes[i].value : "");
  }
  IP_free_cached_attributes(count, attributes);
  return cached;
}

// The value of each title: what the session tells, else what the host cached, else an empty text.
void FillValues(const SessionAnswers& answers, const std::map<std::string, std::string>& cached, int count,
                const char* const* titles, char*** values) {
  if (values == nullptr) return;
  *values = nullptr;
  if (count <= 0) return;
  *values = static_cast<char**>(SM_alloc(sizeof(char*) * static_cast<size_t>(count)));
  for (int i = 0; i < count; ++i) {
    const char* title = titles != nullptr && titles[i] != nullptr ? titles[i] : "";
    const char* value = "";
    auto told =
        std::find_if(answers.pairs.begin(), answers.pairs.end(), [&](const auto& p) { return p.first == title; });
    if (told != answers.pairs.end()) {
      value = told->second.c_str();
    } else if (auto kept = cached.find(title); kept != cached.end()) {
      value = kept->second.c_str();
    }
    (*values)[i] = SM_string_copy(value);
  }
}

void HandOut(const Pairs& pairs, int* count, char*** titles, char*** values) {
  NoArray(count, titles, values);
  if (pairs.empty() || count == nullptr || titles == nullptr || values == nullptr) return;
  *count = static_cast<int>(pairs.size());
  *titles = static_cast<char**>(SM_alloc(sizeof(char*) * pairs.size()));
  *values = static_cast<char**>(SM_alloc(sizeof(char*) * pairs.size()));
  for (size_t i = 0; i < pairs.size(); ++i) {
    (*titles)[i] = SM_string_copy(pairs[i].first.c_str());
    (*values)[i] = SM_string_copy(pairs[i].second.c_str());
  }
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
  return status >= 0 && status <= PROD_INT_OUT_OF_DATE ? kTexts[status] : "Unknown";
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
// Without interfaces no face or edge has one, nor has its body: a body goes when one of its faces or
// edges is among the sources, which then stand for it.
void ProductInterfaceServices::ReduceLinkedSourcesSet(std::set<tag_t>* sources) const {
  if (sources == nullptr) return;
  std::set<tag_t> covered_bodies;
  for (tag_t source : *sources) {
    if (source == NULL_TAG || !TAG_ask_tag_loaded(source)) continue;
    if (ES_solid_is_a_face(source) || ES_solid_is_a_edge(source))
      covered_bodies.insert(ES_solid_ask_parent_body(source));
  }
  for (tag_t body : covered_bodies) {
    if (body != NULL_TAG) sources->erase(body);
  }
}

uint32_t ProductInterfaceServices::AskLinkedFeatureAttributes(tag_t feature, int count, const char* const* titles,
                                                              char*** values) const {
  const SessionAnswers answers = AnswersOfLinkedFeature(feature);
  FillValues(answers, CachedAttributesOf(feature), count, titles, values);
  return answers.status;
}

uint32_t ProductInterfaceServices::AskLinkedFeatureOutOfBoxAttributes(tag_t feature, int* count, char*** titles,
                                                                      char*** values) const {
  const SessionAnswers answers = AnswersOfLinkedFeature(feature);
  HandOut(answers.pairs, count, titles, values);
  return answers.status;
}

void ProductInterfaceServices::AskExpressionOutOfBoxAttributes(tag_t expression, int* count, char*** titles,
                                                               char*** values) const {
  HandOut(AnswersOfExpression(expression).pairs, count, titles, values);
}

void ProductInterfaceServices::FillExpressionAttributeValues(tag_t expression, int count, const char* const* titles,
                                                             char*** values) const {
  FillValues(AnswersOfExpression(expression), {}, count, titles, values);
}

void ProductInterfaceServices::AskProdIntOutOfBoxAttributes(tag_t, int* count, char*** titles, char*** values) const {
  NoArray(count, titles, values);
}

void ProductInterfaceServices::AskProdIntOutOfBoxAttributesOfFeature(tag_t, tag_t object, int* count, char*** titles,
                                                                     char*** values) const {
  AskProdIntOutOfBoxAttributes(object, count, titles, values);
}

void ProductInterfaceServices::AskProdIntAttributeValues(tag_t, int count, const char* const* titles,
                                                         char*** values) const {
  FillValues({}, {}, count, titles, values);
}

const ProductInterfaceServices& GetProductInterfaceServices() {
  static const ProductInterfaceServices defaults;
  return g_registered != nullptr ? *g_registered : defaults;
}

void RegisterProductInterfaceServices(const ProductInterfaceServices* services) { g_registered = services; }

}  // namespace Kora::Assy::Linkra
