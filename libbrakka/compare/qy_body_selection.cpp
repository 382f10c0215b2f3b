// Choosing the bodies a comparison takes: reference sets and layer lists, the qualifying test, the
// filter of bodies no parametric feature computes, the names bodies are logged by, the features
// whose own tolerance exceeds the fidelity tolerance, the body-based parametric features, and the
// release text of a part's previous save.
#include "compare/qy_body_selection.h"

#include <entity/solid_topol.h>
#include <es_solids.h>
#include <kora/bref.h>
#include <kora/cm_modelling.h>
#include <kora/es_entity_display.h>
#include <kora/feature_history.h>
#include <kora/feature_outputs.h>
#include <kora/feature_parms.h>
#include <kora/features.h>
#include <kora/ip_links.h>
#include <kora/layer_manager.h>
#include <kora/obj_names.h>
#include <kora/part_history.h>
#include <kora/part_structure.h>
#include <kora/refset_names.h>
#include <kora/rm.h>
#include <kora/rm_records.h>
#include <kora/sm.h>
#include <kora/str.h>
#include <links_info_utils.h>
#include <part_compare.h>
#include <qy_report.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <utility>

namespace Kora::QY {
namespace {

// Gathers body tags by reference set, layer list or whole part and wraps them for comparison. The
// collectors append to the caller's BodyTagList and leave repeats in, so a body found by two
// selections is there twice until SortAndUniquifyTags drops it; BuildBodiesForComparison then
// turns the remaining tags into Body objects. Reference-set and layer selection both pass their
// candidates through TakeCandidates, which tests and logs them, while CollectAllSolidBodiesOfPart
// hands over raw tags. The functions keep no state of their own between calls; what they share is
// the message list and the part's feature records.
constexpr double kSlack = 1e-10;
constexpr int kSolidType = ES_SOLID_ENTITY_TYPE;
constexpr int kBodySubtype = ES_SOLID_SUBTYPE_BODY;

MsgList& Log() { return *MsgList::getInstance(); }

// Answers nullptr for NULL_TAG without a lookup, so callers may pass a tag they have not tested.
Kora::Solid::Body* SolidBodyOf(tag_t tag) {
  return tag == NULL_TAG ? nullptr : OM::TagToTypedPointer<Kora::Solid::Body>(tag, Kora::Solid::BodyClassId);
}

// The null and entity tests come first because the type, occurrence and pointer queries after them
// are meant for a live entity. Occurrences are refused: only a body entity itself is taken, not
// its appearance in an assembly.
bool Qualifies(tag_t tag) {
  if (tag == NULL_TAG || !RM_is_entity(tag)) return false;
  if (RM_ask_entity_type(tag) != kSolidType || RM_ask_entity_subtype(tag) != kBodySubtype) return false;
  if (OCC_is_occurrence(tag)) return false;
  return SolidBodyOf(tag) != nullptr;
}

// Keeps the candidates' order and appends, so entries already in the list stay. A null candidate
// array is fine as long as count is 0.
void TakeCandidates(const tag_t* candidates, int count, BodyTagList& bodies) {
  for (int i = 0; i < count; ++i) {
    if (!Qualifies(candidates[i])) continue;
    bodies.push_back(candidates[i]);
    Log().printf(" Body: %s\n", AskBodyDisplayName(candidates[i]).utf8_str());
  }
}

// The feature records of the current modelling part, else of the part's.
CM_part_s* ModellingPart(tag_t part) {
  // While a current modelling part is set, the part argument is not looked at; it matters only as
  // the fallback. Both feature walks in the code below start from this choice.
  if (CM_part_s* current = CM__ask_current_part_ptr()) return current;
  return PART_ask_cm_part_of_part(part);
}

// The dynamic_cast gives nullptr both for a feature without parameters and for parameters of
// another class, so a single null test covers the two cases.
const FREC_parms* ParmsOf(tag_t feature) { return dynamic_cast<const FREC_parms*>(FREC_ask_parms_of_frec(feature)); }

// Decided by the link status: the feature must carry extracted-body parameters, be an IP link, and
// have a link that is broken or newly broken. Any other status answers false, and
// PART_COMPARE_IsBodyOfNoConsequence then keeps the body in the comparison.
bool IsUnchangedLinkedExtractedBody(tag_t feature) {
  const OM::Object* parms = FREC_ask_parms_of_frec(feature);
  if (parms == nullptr || !parms->IsOfClass(EXTRBDY_feature_parmsClassId)) return false;
  if (!Assy::Linkra::InfoUtils::IsIP(TAG_ask_pointer_of_tag(feature))) return false;
  const int status = IP_ask_status_of_tag(feature);
  return status == IP_LINK_STATUS_BROKEN || status == IP_LINK_STATUS_NEWLY_BROKEN;
}

// Text of blanks and tabs alone gives an empty string, which is how ParseLayerList recognises an
// empty item as in "1, ,5".
std::string Trim(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  const size_t last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

// Needed because LeadingInteger answers 0 for text without digits: without this test "-5" would be
// read as the range 0 to 5.
bool HasDigit(const std::string& text) { return text.find_first_of("0123456789") != std::string::npos; }

// The integer at the start of the text as atoi reads it (blanks, a sign, digits), held to the range
// of int where atoi's answer would be undefined.
int LeadingInteger(const std::string& text) {
  const long long value = std::strtoll(text.c_str(), nullptr, 10);
  return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

// Far more numbers than there are layers: a list that would hold more is no list of layers, and of
// what goes past it only the numbers that can name a layer are kept.
constexpr long long kMostListedNumbers = 1 << 16;

// Both bounds are included and low must not exceed high. The arithmetic is in long long because
// the width of a range from INT_MIN to INT_MAX does not fit an int, and an int counter could not
// step past INT_MAX to end the loop. For "1-100000" into an empty set, 100000 exceeds 65536, so
// the range is cut to LAYER_MIN through LAYER_MAX; "10-20" adds its 11 numbers uncut.
void InsertRange(int low, int high, std::set<int>& numbers) {
  long long from = low, to = high;
  if (to - from + 1 > kMostListedNumbers - static_cast<long long>(numbers.size())) {
    from = std::max<long long>(from, LAYER_MIN);
    to = std::min<long long>(to, LAYER_MAX);
  }
  for (long long n = from; n <= to; ++n) numbers.insert(static_cast<int>(n));
}

// Lets unique_ptr release the history list on each return path of PART_GetPartSaveQVVersion.
struct HistoryListDeleter {
  void operator()(PART_history_list_s* list) const { PART_delete_history_list(list); }
};

}  // namespace

int CollectBodiesOfReferenceSet(tag_t part, const char* refsetName, BodyTagList& bodies) {
  tag_t ref_set = NULL_TAG;
  if (refsetName != nullptr && refsetName[0] != '\0') {
    ref_set = ASSY_find_ref_from_name(part, refsetName);
    if (ref_set == NULL_TAG) {
      // Reached only when the lookup failed, so a real reference set called "Entire Part" takes
      // precedence over the special meaning. Any other unknown name adds nothing and answers the
      // length the list already had.
      if (STR_compare_i(refsetName, "Entire Part") == 0) {
        BodyTagList all;
        CollectAllSolidBodiesOfPart(part, all);
        TakeCandidates(all.data(), static_cast<int>(all.size()), bodies);
      }
      return static_cast<int>(bodies.size());
    }
  } else {
    ref_set = REFSET_ask_model(part);
    if (ref_set == NULL_TAG) return static_cast<int>(bodies.size());
  }
  int count = 0;
  tag_t* members = nullptr;
  REFSET_ask_displayable_members(ref_set, &count, &members);
  // Takes over the member array so that SM_free runs however the function is left; a null array is
  // not passed to it.
  std::unique_ptr<tag_t, void (*)(tag_t*)> owned(members, [](tag_t* p) { SM_free(p); });
  TakeCandidates(members, count, bodies);
  return static_cast<int>(bodies.size());
}

int CollectBodiesOnLayers(tag_t part, const char* layers, BodyTagList& bodies) {
  if (layers == nullptr || layers[0] == '\0') return 0;
  std::vector<int> numbers;
  ParseLayerList(layers, numbers);
  unsigned int mask[LAYER_MASK_WORDS] = {};
  for (int n : numbers) {
    // One bit per layer, 32 to a word: layer 37 sets bit 5 of word 1. The range test keeps the
    // index from going negative or past LAYER_MAX, since ParseLayerList can deliver 0, negative or
    // very large numbers.
    if (n >= 1 && n <= LAYER_MAX) mask[n / 32] |= 1u << (n % 32);
  }
  BodyTagList candidates;
  // The cycle takes the previous tag to find the next one; NULL_TAG both starts and ends it.
  for (tag_t t = ES_cycle_entities_by_layer(part, mask, NULL_TAG); t != NULL_TAG;
       t = ES_cycle_entities_by_layer(part, mask, t)) {
    candidates.push_back(t);
  }
  TakeCandidates(candidates.data(), static_cast<int>(candidates.size()), bodies);
  return static_cast<int>(bodies.size());
}

// Splits at commas, then each item at its first minus. "20-10, 5,5" gives 5 and 10 to 20, because
// bounds are swapped into order and the set removes repeats. Those are removed within one call
// only; numbers already in the output are not compared.
void ParseLayerList(const char* text, std::vector<int>& layers) {
  if (text == nullptr) return;
  std::set<int> found;
  const std::string all(text);
  size_t start = 0;
  while (start <= all.size()) {
    const size_t comma = all.find(',', start);
    const std::string item = Trim(all.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    // After the last item start goes one past the size, which ends the loop. A trailing comma
    // leaves start equal to the size, giving one more, empty item that is skipped.
    start = comma == std::string::npos ? all.size() + 1 : comma + 1;
    if (item.empty()) continue;
    const size_t minus = item.find('-');
    if (minus == std::string::npos) {
      found.insert(LeadingInteger(item));
      continue;
    }
    const std::string low_text = item.substr(0, minus), rest = item.substr(minus + 1);
    // Text after a second minus is ignored: "5-10-15" is read as 5 to 10.
    const std::string high_text = rest.substr(0, rest.find('-'));
    // A range needs both bounds; "5-" or "-5" names no layers rather than a guessed range.
    if (!HasDigit(low_text) || !HasDigit(high_text)) continue;
    int low = LeadingInteger(low_text), high = LeadingInteger(high_text);
    if (low > high) std::swap(low, high);
    InsertRange(low, high, found);
  }
  layers.insert(layers.end(), found.begin(), found.end());
}

void CollectAllSolidBodiesOfPart(tag_t part, BodyTagList& bodies) {
  if (part == NULL_TAG) return;
  for (tag_t t = ES_cycle_entities_by_subtype(part, kSolidType, kBodySubtype, NULL_TAG); t != NULL_TAG;
       t = ES_cycle_entities_by_subtype(part, kSolidType, kBodySubtype, t)) {
    bodies.push_back(t);
  }
}

// std::unique removes only neighbouring equals, so the sort has to come first. The order in which
// the bodies were collected is lost.
int SortAndUniquifyTags(BodyTagList& tags) {
  std::sort(tags.begin(), tags.end());
  tags.erase(std::unique(tags.begin(), tags.end()), tags.end());
  return static_cast<int>(tags.size());
}

// Tags that fail a test are passed over silently, so the output can be shorter than the input and
// its positions do not match those of tags. The answer also counts bodies that were in the output
// before the call.
int BuildBodiesForComparison(double tolerance, const BodyTagList& tags, std::vector<Body>& bodies, bool skipProperties,
                             bool noConsequenceFilter) {
  for (tag_t tag : tags) {
    if (ES_ask_entity_layer(tag) > LAYER_MAX) continue;
    const int kernel = ES_solid_ask_gemkor_tag(tag);
    if (kernel == 0) continue;
    if (noConsequenceFilter && PART_COMPARE_IsBodyOfNoConsequence(tag)) continue;
    Body body;
    body.SetBody(kernel, tag, skipProperties);
    body.SetTolerance(tolerance);
    bodies.push_back(std::move(body));
  }
  return static_cast<int>(bodies.size());
}

Kora::UString AskSolidDescription(tag_t object) {
  OM::Object* o = object == NULL_TAG ? nullptr : TAG_ask_pointer_of_tag(object);
  if (o == nullptr) return {};
  if (o->IsOfClass(Kora::Solid::BodyClassId)) {
    const int kernel = ES_solid_ask_gemkor_tag(object);
    return Kora::UString::Format("%s Body %u", Body::IsSheetBody(kernel) ? "Sheet" : "Solid", object);
  }
  if (o->IsOfClass(Kora::Solid::FaceClassId)) return Kora::UString::Format("Face %u", object);
  if (o->IsOfClass(Kora::Solid::EdgeClassId)) return Kora::UString::Format("Edge %u", object);
  return Kora::UString::Format("Object %u", object);
}

// Tries three sources in turn. For a body without a user name whose root feature is named BLOCK
// with number 3, the result is "BLOCK (3)"; with no such feature it falls to text like "Solid Body
// 1234".
Kora::UString AskBodyDisplayName(tag_t body) {
  Kora::UString name = OM::UserObjectName::Get(body == NULL_TAG ? nullptr : TAG_ask_pointer_of_tag(body));
  if (!name.empty()) return name;
  const tag_t bref = BREF_ask_bref_of_eidbody(body);
  const tag_t root = bref != NULL_TAG ? BREF_ask_root_feature(bref) : NULL_TAG;
  if (root != NULL_TAG && FREC_is_frec(root)) {
    return Kora::UString::Format("%s (%d)", FREC_ask_name(root), FREC_ask_number(root));
  }
  return Kora::UString::Format("%s", AskSolidDescription(body).utf8_str());
}

// Collects first and prints afterwards, because the count line precedes the names. With a fidelity
// tolerance of 0.01 and browseable features at 0.01, 0.02 and 0.05, two are listed and the highest
// is 0.05; the slack keeps a value equal to the limit out.
void ReportFeaturesOverFidelityTolerance(tag_t part, double fidelityTolerance) {
  CM_part_s* cm = ModellingPart(part);
  if (cm == nullptr) return;
  std::vector<std::pair<tag_t, double>> kept;
  double highest = fidelityTolerance;
  auto walk = CM_feature_record_iteratorFactory::feature_record_iterator(cm);
  for (tag_t f = walk->next(); f != NULL_TAG; f = walk->next()) {
    const FREC_parms* parms = ParmsOf(f);
    double value = 0.0;
    if (parms == nullptr || !parms->AskDistanceTolerance(&value)) continue;
    if (value >= fidelityTolerance + kSlack && FREC_is_browseable(f)) {
      kept.emplace_back(f, value);
      if (value - kSlack > highest) highest = value;
    }
  }
  Log().printf("\nFeatures with Tolerance greater than Fidelity Tolerance: %d\n", static_cast<int>(kept.size()));
  if (highest > fidelityTolerance + kSlack && !kept.empty()) {
    Log().printf("Highest feature Tolerance value: %.8g\n", highest);
  }
  for (const auto& [feature, value] : kept) {
    std::unique_ptr<char, void (*)(char*)> name(FREC_ask_proper_name(feature), [](char* p) { SM_free(p); });
    Log().printf("  %s : %.8g\n", name.get(), value);
  }
  Log().printf("\n");
}

}  // namespace Kora::QY

namespace Kora {

// Answers true only if the body comes from a brep feature, or from an extracted body with a broken
// link, and nothing has worked on it since. Whenever the origin cannot be established the answer
// is false, so BuildBodiesForComparison keeps the body.
bool PART_COMPARE_IsBodyOfNoConsequence(tag_t body) {
  const tag_t bref = BREF_ask_bref_of_eidbody(body);
  if (bref == NULL_TAG) return false;
  const tag_t root = BREF_ask_root_feature(bref);
  if (root == NULL_TAG || !FREC_is_frec(root)) return false;
  if (!FREC_IsBrepFeature(root) && !QY::IsUnchangedLinkedExtractedBody(root)) return false;
  if (FREC__ask_modify_brefs(root) || !FREC_ask_modified_frecs(root).empty() ||
      !FREC_ask_modifying_frecs(root).empty()) {
    return false;
  }
  if (BREF_is_a_nested_bref(bref)) return false;
  const tag_t latest = BREF_ask_latest_unsuppressed_frec_of_bref(bref);
  // A latest unsuppressed feature other than the root means that a later feature shaped the body,
  // so it has to be compared.
  return latest == NULL_TAG || latest == root;
}

// Adds to the caller's set, which orders features by its comparator and ignores one that compares
// equal to an entry already there. Brep features and interpart links are left out, the latter by
// two tests: on the object itself and on the link facts of its parameters.
void PART_COMPARE_GenerateListOfBodyBasedParametericFeatures(
    tag_t part, std::set<tag_t, ModlUtils::FeatureTimestampComparator>& features) {
  CM_part_s* cm = QY::ModellingPart(part);
  if (cm == nullptr) return;
  auto walk = CM_feature_record_iteratorFactory::feature_record_iterator(cm);
  for (tag_t f = walk->next(); f != NULL_TAG; f = walk->next()) {
    if (FREC_ask_parms_of_frec(f) == nullptr || !FREC_is_a_feat_frec(f) || FREC_IsBrepFeature(f)) continue;
    if (Assy::Linkra::InfoUtils::IsIP(TAG_ask_pointer_of_tag(f))) continue;
    if (FREC_ask_link_facts(f).parms_interpart_link) continue;
    features.insert(f);
  }
}

}  // namespace Kora

char* PART_GetPartSaveQVVersion(tag_t part) {
  std::unique_ptr<PART_history_list_s, Kora::QY::HistoryListDeleter> list(PART_create_history_list());
  PART_ask_history_of_part(part, list.get());
  // Entry 1 is asked for below, so at least two histories must exist; a part with fewer answers
  // nullptr, which callers must expect.
  if (PART_ask_num_histories(list.get()) <= 1) return nullptr;
  const char* release = nullptr;
  const char* machine = nullptr;
  const char* user = nullptr;
  PART_ask_info_of_nth_history(list.get(), 1, &release, &machine, &user);
  // Copied while the history list still exists, as the list is deleted on return. The caller owns
  // the copy.
  return SM_string_copy(release);
}
