// The source object of an entity relation set and the product interface it is published under,
// found through the interfaces of the object, of its body or of its pieces (curves, faces).
#include <kora/features.h>
#include <kora/sm.h>
#include <kora/tag.h>

#include <set>

#include "links_info_utils.h"
#include "links_prodint.h"
#include "links_query_utils.h"
#include "links_relation_records.h"
#include "sm_text.h"

namespace Kora::Assy::Linkra {

namespace {

using EntrySet = std::set<tag_t>;

tag_t InterfaceOf(tag_t object) { return GetProductInterfaceServices().GetProductInterfaceOfTag(object, false); }

bool IsInterPartFeature(tag_t tag) { return FREC_is_frec(tag) && InfoUtils::IsIP(TAG_ask_pointer_of_tag(tag)); }

// Whether the interfaces of the object's part publish the object, the body of the inter-part
// feature it is, or every one of its pieces; the entries found go into `found`. A piece counts as
// uncovered when neither it nor all of its own pieces are published, and one uncovered piece leaves
// the whole object uncovered, wherever it comes in the list.
bool Covered(tag_t tag, EntrySet& found, bool& uncovered, bool& has_subentities) {
  if (tag == NULL_TAG) return true;
  if (InterfaceOf(tag) != NULL_TAG) {
    // The object itself is published: its own tag stands for the interface.
    found.insert(tag);
    return true;
  }
  SmTags pieces;
  FeatureTagSet curves;
  if (QueryUtils::IsCurveFeature(tag)) {
    QueryUtils::GetCurvesOfCurveFeature(tag, curves);
  } else if (IsInterPartFeature(tag)) {
    const tag_t body = QueryUtils::GetBodyFromFeature(tag);
    const tag_t body_interface = InterfaceOf(body);
    if (body_interface != NULL_TAG) {
      found.insert(body_interface);
      return true;
    }
    InfoUtils::GetSubentities(body, false, &pieces.count, &pieces.tags, true, true);
  } else {
    InfoUtils::GetSubentities(tag, false, &pieces.count, &pieces.tags, true, true);
  }
  bool covered = false;
  auto visit = [&](tag_t piece) {
    if (piece == NULL_TAG) return;
    has_subentities = true;
    const tag_t piece_interface = InterfaceOf(piece);
    if (piece_interface != NULL_TAG) {
      found.insert(piece_interface);
      covered = true;
      return;
    }
    bool piece_uncovered = false;
    bool piece_has_subentities = false;
    Covered(piece, found, piece_uncovered, piece_has_subentities);
    if (!piece_has_subentities || piece_uncovered) uncovered = true;
  };
  for (tag_t curve : curves) visit(curve);
  for (int i = 0; i < pieces.count; ++i) visit(pieces.tags[i]);
  return uncovered ? false : covered;
}

}  // namespace

void QueryUtils::GetSourceTags(InfoPartEntityRelationSet& set, tag_t& product_interface, tag_t& source) {
  product_interface = NULL_TAG;
  source = set.GetSourceTag();
  const ProductInterfaceServices& services = GetProductInterfaceServices();
  if (set.IsPIO() && source != NULL_TAG) {
    if (services.IsInterfaceObject(source)) {
      product_interface = source;
      source = services.AskQvTag(source);
    } else {
      product_interface = services.GetProductInterfaceOfTag(source, true);
    }
    return;
  }
  if (set.GetLoadStatus() != ASSY_LINKRA_FULLY_LOADED) return;
  EntrySet found;
  bool covered = true;
  if (!set.IsPIO()) {
    bool uncovered = false;
    bool has_subentities = false;
    covered = Covered(source, found, uncovered, has_subentities);
  }
  if (!covered) return;
  if (found.empty()) {
    product_interface = source;
  } else if (found.size() == 1) {
    product_interface = *found.begin();
  }
}

}  // namespace Kora::Assy::Linkra
