// The in-session link information of the listings: the information text of a linked feature or an
// inter-part expression, the transforms and placement of a linked feature, and the journal test
// data of the session's linked objects.
#include <kora/error.h>
#include <kora/features.h>
#include <kora/jam.h>
#include <kora/link_contexts.h>
#include <kora/mach.h>
#include <kora/mtx4.h>
#include <kora/om.h>
#include <kora/part.h>
#include <kora/part_state.h>
#include <kora/sm.h>
#include <kora/tag.h>
#include <kora/ustring.h>
#include <kora/xform.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "links_info_utils.h"
#include "links_query_relations.h"
#include "links_relation_records.h"

namespace Kora::Assy::Linkra {

namespace {

// Answers questions about links that are present in the session, by running the originator query
// for a link and formatting its result, and by reading the transforms of a linked feature. The
// information methods first reset each output the caller passed and then test the tag, so an early
// return leaves defined values behind. A null output pointer means that the caller does not want
// that value. The text builder is shared by expressions and features, with the kind choosing the
// formatter. The journal method stands apart and hands on the tags of the session's links.
constexpr const char* kUnit = "Assy_Linkra_QueryRelations";

enum class LinkKind { Feature, Expression };

// The information text of the link of the object, or null when it formats to nothing.
TEXT_s* LinkInformationText(tag_t object, LinkKind kind) {
  const char* part_spec = PART_ask_filename_of_tag(PART_ask_part_of_object(object));
  char* handle = InfoUtils::GetObjectHandle(object);
  InfoPartEntityRelation* relation = nullptr;
  QueryRelations::SetVector sets;
  try {
    // The query can fill the relation and some of the sets before it throws. Both belong to this
    // function, so the handler frees them, and the handle, before passing the exception on.
    QueryRelations::GetOriginators(QueryRelations::Context(), QueryKey(object, part_spec, handle), &relation, sets);
  } catch (...) {
    SM_free(handle);
    for (InfoRelationSet* set : sets) delete set;
    delete relation;
    throw;
  }
  SM_free(handle);
  Text formatted;
  // Without a relation the formatted text stays empty, which ends in a null result below.
  if (relation != nullptr) {
    formatted = kind == LinkKind::Feature ? InfoUtils::FormatLinkInfo(*relation, sets)
                                          : InfoUtils::FormatExpInfo(*relation, sets);
  }
  // The formatters read the relation and its sets, so these are deleted after the text has been
  // built.
  for (InfoRelationSet* set : sets) delete set;
  delete relation;
  if (formatted.empty()) return nullptr;
  // The text is allocated with new and passes to the caller.
  auto* text = new TEXT_s;
  TEXT_init_string(text, formatted.c_str());
  return text;
}

bool IsLinkedFeature(tag_t tag) {
  const Kora::OM::Object* object = TAG_ask_pointer_of_tag(tag);
  return object != nullptr && object->IsOfClass(Kora::FREC_featureClassId) && InfoUtils::IsIP(object);
}

// An exact, total ordering of matrix values: numbers by value (so -0 and +0 are equal), then every
// NaN, all alike. A tolerance would make equivalence intransitive and the sort unsound.
bool ValueLess(double a, double b) {
  const bool a_nan = std::isnan(a);
  const bool b_nan = std::isnan(b);
  // With a NaN and b 3 this gives false, and with the two exchanged true. Two NaNs give false both
  // ways, so they count as equal.
  if (a_nan || b_nan) return !a_nan && b_nan;
  return a < b;
}

bool MatrixLess(const Kora::Math::TransformMatrix& a, const Kora::Math::TransformMatrix& b) {
  return std::lexicographical_compare(a.m, a.m + 16, b.m, b.m + 16, ValueLess);
}

// The transforms of the linked feature, ordered by their matrices; transforms with equal matrices
// keep the order the link gives them.
std::vector<tag_t> SortedTransforms(tag_t feature) {
  std::vector<tag_t> xforms;
  IP_ask_xforms(feature, xforms);
  std::vector<std::pair<Kora::Math::TransformMatrix, tag_t>> keyed;
  keyed.reserve(xforms.size());
  for (tag_t xform : xforms) {
    Kora::Math::TransformMatrix matrix;
    XFORM_ask_xform(xform, &matrix);
    // Each matrix is read once and kept beside its tag, so the comparisons of the sort need no
    // further transform queries.
    keyed.emplace_back(matrix, xform);
  }
  // If tags 7, 9 and 4 carry matrices B, A and B, with A less than B, the result is 9, 7, 4.
  std::stable_sort(keyed.begin(), keyed.end(),
                   [](const auto& a, const auto& b) { return MatrixLess(a.first, b.first); });
  std::vector<tag_t> sorted;
  sorted.reserve(keyed.size());
  for (const auto& entry : keyed) sorted.push_back(entry.second);
  return sorted;
}

}  // namespace

void QueryRelations::GetInSessionIpExpInformation(tag_t expression, TEXT_s** text) {
  if (text == nullptr) return;
  *text = nullptr;
  if (expression == NULL_TAG) return;
  *text = LinkInformationText(expression, LinkKind::Expression);
}

void QueryRelations::GetInSessionLinkraLinkInformation(tag_t feature, TEXT_s** text,
                                                       std::vector<tag_t, Kora::Memory::SMAlloc<tag_t>>* transforms) {
  if (text != nullptr) *text = nullptr;
  if (transforms != nullptr) transforms->clear();
  if (feature == NULL_TAG) return;
  // A tag of another class is a caller's error here and asserts when checking is on. The outputs
  // stay null and empty.
  if (!IsLinkedFeature(feature)) {
    if (MACH__checking_level != 0) ERROR_assertion_failed(kUnit, __LINE__, "false");
    return;
  }
  if (text != nullptr) *text = LinkInformationText(feature, LinkKind::Feature);
  if (transforms != nullptr) {
    const std::vector<tag_t> sorted = SortedTransforms(feature);
    transforms->assign(sorted.begin(), sorted.end());
  }
}

void QueryRelations::GetInSessionLinkraLinkInformation(tag_t feature, TEXT_s** text, bool* has_placement,
                                                       Kora::Math::Point3* origin, Kora::Math::Matrix3* orientation,
                                                       double* scale) {
  if (text != nullptr) *text = nullptr;
  if (has_placement != nullptr) *has_placement = false;
  if (origin != nullptr) *origin = Kora::Math::Point3();
  if (orientation != nullptr) *orientation = Kora::Math::Matrix3();
  if (scale != nullptr) *scale = 1.0;
  // Unlike the overload that lists transforms, this one returns quietly for a tag that is no
  // linked feature.
  if (feature == NULL_TAG || !IsLinkedFeature(feature)) return;
  if (text != nullptr) *text = LinkInformationText(feature, LinkKind::Feature);
  const tag_t xform = IP_ask_xform(feature);
  // The text is already filled at this point, so a feature without a transform yields its text
  // together with has_placement false, a default origin and orientation, and scale 1.0.
  if (xform == NULL_TAG) return;
  if (has_placement != nullptr) *has_placement = true;
  if (origin != nullptr) XFORM_ask_point(xform, origin);
  if (orientation != nullptr) {
    double x_direction[3], y_direction[3];
    XFORM_ask_x_direction(xform, x_direction);
    XFORM_ask_y_direction(xform, y_direction);
    MTX3_init(x_direction, y_direction, orientation);
  }
  if (scale != nullptr) *scale = XFORM_ask_scale(xform);
}

void QueryRelations::JournalInSessionLinks() {
  TagVector links;
  InfoUtils::GetLinksInSession(links);
  if (links.empty()) return;
  // The journal call takes a plain array, so the tags are copied into one that lives until the
  // call returns.
  auto* tags = static_cast<tag_t*>(SM_alloc(sizeof(tag_t) * links.size()));
  std::copy(links.begin(), links.end(), tags);
  JAM_JournalPrintTestData(static_cast<int>(links.size()), tags);
  SM_free(tags);
}

}  // namespace Kora::Assy::Linkra
