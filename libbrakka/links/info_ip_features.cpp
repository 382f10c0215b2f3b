// Inter-part (linked) features: the decision from a feature record and its parameters, and the
// linked features of the session.
#include <kora/cm_modelling.h>
#include <kora/feature_outputs.h>
#include <kora/feature_parms.h>
#include <kora/features.h>
#include <kora/om.h>
#include <kora/sketches.h>

#include <set>

#include "links_info_utils.h"
#include "links_prodint.h"

namespace Kora::Assy::Linkra {

namespace {

// Slave applications whose features never count as links of their own.
bool IsNonLinkSlaveApplication(int id) { return id == 1 || id == 5 || id == 7; }

// The cast also matches classes derived from T and gives false for null parms, so a single call
// covers both cases.
template <class T>
bool Is(const OM::Object* parms) {
  return dynamic_cast<const T*>(parms) != nullptr;
}

}  // namespace

// The exclusions run before the link tests, so a record hidden from browsing is refused even when
// its interpart fact is set. A record without that fact gets its answer from is_ip_by_parms.
bool InfoUtils::IsIP(const Kora::OM::Object* feature) {
  if (feature == nullptr) return false;
  const tag_t tag = feature->askTag();
  if (!FREC_is_frec(tag)) return false;
  const FREC_link_facts_s facts = FREC_ask_link_facts(tag);
  if (facts.browse_hidden) return false;
  // The four conditions must hold together. A system-owned internal feature whose parms are not
  // internal, or that has no parms, still goes on to the link tests.
  if (facts.internal && facts.system_owned && FREC_ask_parms_of_frec(tag) != nullptr && facts.parms_internal) {
    return false;
  }
  if (facts.interpart) return true;
  return is_ip_by_parms(tag);
}

// The first branch that applies decides, so the order of the class tests is part of the rule.
// Parms of a class not named here are no link.
bool InfoUtils::is_ip_by_parms(tag_t feature) {
  if (TRANSCOPY_is_an_instance_geometry_frec(feature) || MODL_is_pattern_geometry_frec(feature) ||
      TRANSCOPY_is_a_slave_member(feature) || MODL_is_pattern_geometry_slave_member(feature)) {
    return false;
  }
  const OM::Object* parms = FREC_ask_parms_of_frec(feature);
  const FREC_link_facts_s facts = FREC_ask_link_facts(feature);
  if (parms == nullptr || !facts.parms_linked) return false;

  // Mirror bodies, body copies and linked curves answer for themselves.
  if (Is<MODL_mirror_body_parms>(parms) || Is<COPY_BODY_feature_parms>(parms) ||
      Is<ModlCurve::ExtractCurvesParms>(parms)) {
    return facts.parms_interpart_link;
  }
  // This test stands after the three classes above on purpose of order: with slave application 5 a
  // mirror body is still judged by its parms_interpart_link, while an extracted curve is refused
  // here.
  if (IsNonLinkSlaveApplication(FREC_ask_slave_application_id(feature))) return false;
  if (Is<EXTRACT_curve_parms>(parms)) return facts.curve_link || EXTRACT_is_pre_QV5_link(feature);
  if (Is<SKETCH_PARMS>(parms)) {
    if (facts.parms_local_sketch) return false;
    return SKETCH_is_extracted_frec(feature) && facts.parms_interpart_link;
  }
  if (Is<EXTRACT_parms>(parms) || Is<DATUM_extract_parms>(parms) || Is<DPLANE_extract_parms>(parms) ||
      Is<DAXIS_extract_parms>(parms) || (Is<DATUM_CSYS_PARMS>(parms) && DATUM_CSYS_is_linked(feature))) {
    // Datum objects extracted within their own part are copies, not links.
    return !(DATUM_axis_is_extracted_feature(feature) || DATUM_plane_is_extracted_feature(feature) ||
             DATUM_CSYS_is_extracted(feature) || EXTRACT_point_is_extracted_feature(feature));
  }
  if (Is<MEASURE_FEATURE_PARMS>(parms)) return facts.parms_interpart_link;
  return false;
}

// Refills the vector from nothing. The set holds a part once however often it is collected, so its
// features are not listed twice.
void InfoUtils::GetLinksInSession(TagVector& features) {
  features.clear();
  std::set<tag_t> parts;
  GetProductInterfaceServices().CollectFullyLoadedParts(parts);
  for (tag_t part : parts) {
    const CM_part_s* modelling_part = PART_ask_cm_part_of_part(part);
    if (modelling_part == nullptr) continue;
    auto walk = CM_feature_record_iteratorFactory::feature_record_iterator(modelling_part);
    for (tag_t feature = walk->next(); feature != NULL_TAG; feature = walk->next()) {
      // IsIP answers false for null, so a tag without an object drops out here.
      if (IsIP(TAG_ask_pointer_of_tag(feature))) features.push_back(feature);
    }
  }
}

}  // namespace Kora::Assy::Linkra
