// Checksums of product interfaces, links and inter-part expressions: the published side (the
// state texts of what a part publishes and the value and unit of its expression interfaces) and the
// using side (per interface a link or expression uses, the state it was last updated from).
#include <es_solids.h>
#include <gemkor/qwp_checksum.h>
#include <kora/checksum_stream.h>
#include <kora/error.h>
#include <kora/exp.h>
#include <kora/feature_duals.h>
#include <kora/feature_groups.h>
#include <kora/feature_parms.h>
#include <kora/feature_update.h>
#include <kora/features.h>
#include <kora/datum_planes.h>
#include <kora/dm_feature_publish.h>
#include <kora/link_contexts.h>
#include <kora/mach.h>
#include <kora/om.h>
#include <kora/om_object_states.h>
#include <kora/part.h>
#include <kora/part_load.h>
#include <kora/part_state.h>
#include <kora/part_structure.h>
#include <kora/reference_entities.h>
#include <kora/rm.h>
#include <kora/sm.h>
#include <kora/str.h>
#include <links_feature_geometry.h>
#include <links_info_utils.h>
#include <links_query_relations.h>
#include <links_relation_records.h>
#include <prod_int.h>
#include <prod_int_objects.h>
#include <prod_int_publishing.h>

#include <string>
#include <utility>
#include <vector>

#include "prodint/publishing_internal.h"

namespace Pub = Kora::ProdInt::Publishing;
using Kora::ProdInt::AskInterfaceObject;
using Kora::ProdInt::InterfaceObject;

namespace {

constexpr int kFeatureType = 205;
constexpr int kSolidType = 70;

// Solid entities hold their shape in the kernel: their state texts fold the kernel's checksum of
// the topology, so that a face or body that changes shape reads as changed to the links made
// from it.
void WriteKernelState(tag_t object, Kora::OM::ChecksumStream& stream) {
  // The entity test guards the type question after it, and anything but a solid leaves the stream
  // as it was. The writer is registered for objects in general, so it must be harmless for the
  // others.
  if (!RM_is_entity(object) || RM_ask_entity_type(object) != kSolidType) return;
  try {
    const int topol = ES_solid_ask_gemkor_tag(object);
    // A zero kernel tag means there is no topology to sum, so nothing is added. The checksum
    // otherwise uses the stream's own options, which ties it to the settings of the state text it
    // becomes part of.
    if (topol == 0) return;
    Kora::Topology::Checksum::State state;
    stream.Write(QWP_TOPOL_checksum(topol, stream.askOptions(), Kora::Topology::Checksum::Options(0, true, true, false),
                                    state));
  } catch (const Kora::Error::Exception&) {
    // No kernel entity behind it: its filed state alone stands for it.
  }
}

// Registration happens while static objects are initialised, without a call from elsewhere. The
// constant exists to run the lambda once; state texts made before that would lack the kernel part.
const bool kKernelStateRegistered = [] {
  Kora::OM::ObjectStateCollection::RegisterStateWriter(&WriteKernelState);
  return true;
}();

// The tests run from cheap to specific, and the entity type is asked only of a tag known to be an
// entity.
bool IsFeature(tag_t tag) { return tag != NULL_TAG && RM_is_entity(tag) && RM_ask_entity_type(tag) == kFeatureType; }

// The body of a datum plane feature (its datum plane), 0 for another feature.
tag_t DatumPlaneOfFeature(tag_t feature) {
  const tag_t body = FREC_is_frec(feature) ? FREC_ask_body_eid(feature) : NULL_TAG;
  return body != NULL_TAG && DPLANE_is_datum_plane(body) ? body : NULL_TAG;
}

tag_t CsysOfFeature(tag_t feature) {
  // The first component is taken as the coordinate system itself. The array starts out as null
  // tags, so a feature that fills in nothing reads as having none.
  if (!DATUM_CSYS_is_csys_frec(feature)) return NULL_TAG;
  tag_t components[7] = {};
  DATUM_CSYS__ask_feature_components(feature, components);
  return components[0];
}

// A datum feature: one that makes a coordinate system, a datum plane or a datum axis, or whose
// parameters are those of a datum.
bool IsDatumFeature(tag_t feature) {
  if (!FREC_is_frec(feature)) return false;
  // The entities a feature makes are looked at first, and its parameters last, so a datum feature
  // is recognised even when it has no body to show for it.
  if (CsysOfFeature(feature) != NULL_TAG || DatumPlaneOfFeature(feature) != NULL_TAG) return true;
  const tag_t body = FREC_ask_body_eid(feature);
  return (body != NULL_TAG && RM_is_entity(body) && RM_ask_entity_type(body) == DAXIS_ENTITY_TYPE) ||
         DATUM_is_frec_a_datum(feature);
}

std::vector<tag_t> Subentities(tag_t object) {
  int count = 0;
  tag_t* array = nullptr;
  Kora::Assy::Linkra::InfoUtils::GetSubentities(object, true, &count, &array, true, false);
  // The tags are copied into the vector before the array is freed, so callers own plain values and
  // have nothing to release.
  std::vector<tag_t> subentities(array, array + count);
  SM_free(array);
  return subentities;
}

std::string LinkName(tag_t link) {
  char* name = Kora::ProdInt::Publishing::DisplayedName(link);
  std::string text = name != nullptr ? name : "";
  SM_free(name);
  return text;
}

// One source of a link with the state text the link was last updated from. The lists passed around
// hold a source once, in the order the link gave them, and that order decides which state wins
// under a shared key.
struct KeptSource {
  tag_t source = NULL_TAG;
  std::string state;
};

void Insert(PROD_INT_checksum_map_t& checksums, const std::string& key, const std::string& value) {
  // emplace leaves an existing entry alone, so the first value under a key stays and later ones
  // are dropped without notice. The functions below rely on this when several sources fall under
  // one interface.
  checksums.emplace(key, value);
}

// The link made through an interface: one entry under the interface, holding the first source's
// state, and one per datum coordinate system or plane source that another interface publishes.
void ChecksumsThroughInterface(tag_t interface_object, const std::vector<KeptSource>& kept,
                               PROD_INT_checksum_map_t& checksums, std::vector<std::string>& specs) {
  const char* file = PART_ask_filename_of_tag(interface_object);
  // An entry is added even without a file name, as an empty text, so the caller can see that a
  // source was there.
  specs.emplace_back(file != nullptr ? file : "");
  const tag_t extract = PROD_INT_ask_extract_feature_tag(interface_object, false);
  const tag_t published = PROD_INT_ask_qv_tag(interface_object);
  // The handle put before the state is that of the published object, or of the extract feature
  // when the interface publishes no object directly.
  const std::string own = Pub::HandleText(published != NULL_TAG ? published : extract);
  const std::string key = Pub::HandleText(interface_object);
  for (const KeptSource& kept_source : kept) {
    const tag_t source = kept_source.source;
    // The interface's own extract feature is excluded, so its state goes under the interface
    // itself. Other features are tried as a coordinate system first and as a datum plane second.
    if (IsFeature(source) && source != extract) {
      tag_t object = CsysOfFeature(source);
      if (object == NULL_TAG) object = DatumPlaneOfFeature(source);
      const tag_t other = Pub::InterfaceOf(object, false);
      // A separate entry is made only if the datum is published by an interface other than the
      // link's own. Otherwise the source falls through to the shared key.
      if (object != NULL_TAG && other != NULL_TAG && other != interface_object) {
        Insert(checksums, Pub::HandleText(other), Pub::HandleText(object) + kept_source.state);
        continue;
      }
    }
    // Sources that reach this line share one key. With own handle H and states s1 and s2, the map
    // keeps H followed by s1 and ignores the second.
    Insert(checksums, key, own + kept_source.state);
  }
}

// The interfaces that may carry the checksum of a relation set's source.
std::vector<tag_t> CandidateInterfaces(Kora::Assy::Linkra::InfoRelationSet& set, tag_t source) {
  // A set that already refers to an interface needs no search through geometry. If no interface is
  // found, the source itself is the single candidate, and its handle becomes the key.
  if (set.IsPIO()) {
    const tag_t interface_object = Pub::InterfaceOf(source, true);
    return {interface_object != NULL_TAG ? interface_object : source};
  }
  // An occurrence is exchanged for its prototype, since interfaces are looked up on the object in
  // its own part. A missing object or a stub gives no candidates, as its data cannot be asked.
  tag_t object = OCC_is_occurrence(source) ? OCC_ask_prototype(source) : source;
  const Kora::OM::Object* pointer = object != NULL_TAG ? TAG_ask_pointer_of_tag(object) : nullptr;
  if (pointer == nullptr || OM_is_stub(pointer)) return {};
  if (FREC_is_frec(object)) {
    tag_t replacement = NULL_TAG;
    // A feature is replaced by what it makes before the lookup: linked and datum features by their
    // body entity, others by the entity behind their body reference. With no replacement the
    // feature itself is looked up.
    if ((FREC_ask_parms_of_frec(object) != nullptr && FREC_ask_link_facts(object).parms_linked) ||
        IsDatumFeature(object)) {
      replacement = FREC_ask_body_eid_p(object);
    } else {
      const tag_t bref = FREC_ask_bref(object);
      replacement = bref != NULL_TAG ? BREF_ask_qkeid_of_bref(bref) : NULL_TAG;
    }
    if (replacement != NULL_TAG) object = replacement;
  }
  // An interface on the object itself ends the search. Only without one are its subentities tried,
  // and then each published face or edge among them, for instance, becomes a candidate with its
  // own checksum.
  const tag_t interface_object = Pub::InterfaceOf(object, true);
  if (interface_object != NULL_TAG) return {interface_object};
  std::vector<tag_t> candidates;
  for (tag_t subentity : Subentities(object)) {
    const tag_t sub_interface = Pub::InterfaceOf(subentity, false);
    if (sub_interface != NULL_TAG) candidates.push_back(sub_interface);
  }
  return candidates;
}

// Whether the published entity e stands for the source s through what s is made of; the second
// key interface of s is set when s's subentities decide it.
bool MatchesThroughSource(tag_t e, tag_t s, tag_t* second_key) {
  if (e == s) return true;
  // Asking for the feature of an entity needs the modelling data of its part, so an entity whose
  // part is not loaded that far is not matched by this route.
  if (IsFeature(s) && RM_is_entity(e)) {
    const tag_t part = Pub::PartOf(e);
    if (part != NULL_TAG && PART_is_cmod_data_loaded(part) && MODL_ask_feature_of_rm_entity(e) == s) return true;
  }
  using Kora::Assy::Linkra::QueryFeatureGeometry;
  // A curve feature is decided by its curves alone and returns here, whether or not e is among
  // them; its subentities are not searched.
  if (QueryFeatureGeometry::IsCurveFeature(s)) {
    Kora::Assy::Linkra::FeatureTagSet curves;
    QueryFeatureGeometry::GetCurvesOfCurveFeature(s, curves);
    return curves.count(e) != 0;
  }
  // The last route compares e with the subentities of s. A match here means the link was made from
  // something larger than what is published, such as a whole body with one published face, so the
  // interface of s is reported for a second entry.
  for (tag_t subentity : Subentities(s)) {
    if (subentity != e) continue;
    *second_key = Pub::InterfaceOf(s, false);
    return true;
  }
  return false;
}

void ChecksumsOfRelationSet(tag_t link, Kora::Assy::Linkra::InfoRelationSet& set, const std::vector<KeptSource>& kept,
                            PROD_INT_checksum_map_t& checksums) {
  const tag_t source = set.GetSourceTag();
  if (source == NULL_TAG) return;
  for (tag_t candidate : CandidateInterfaces(set, source)) {
    const std::string key = Pub::HandleText(candidate);
    const tag_t published = PROD_INT_ask_qv_tag(candidate);
    const tag_t extract = PROD_INT_ask_extract_feature_tag(candidate, false);
    std::vector<tag_t> entities, extract_entities;
    PROD_INT_ask_checksum_entities(candidate, entities, extract_entities);
    const KeptSource* match = nullptr;
    tag_t second_key = NULL_TAG;
    // Sources are tried in the order kept and the first match ends the search, so a candidate
    // takes its state from a single source.
    for (const KeptSource& kept_source : kept) {
      const tag_t s = kept_source.source;
      tag_t second = NULL_TAG;
      // Direct identity with the extract feature, the candidate or its published object is tested
      // before the checksum entities, which may need a search through subentities. The second key
      // is declared inside the loop so that nothing carries over from a source tried earlier.
      bool matches = (extract != NULL_TAG && s == extract) || s == candidate || s == published;
      for (size_t i = 0; !matches && i < entities.size(); ++i) matches = MatchesThroughSource(entities[i], s, &second);
      if (matches) {
        match = &kept_source;
        second_key = second;
        break;
      }
    }
    if (match != nullptr) {
      const std::string published_handle = Pub::HandleText(published);
      Insert(checksums, key, published_handle + match->state);
      if (Pub::FeatureDebug()) {
        ERROR_lprintf("PROD_INT_publishing_debug: Geometry checksum added %s %s %s \n", key.c_str(),
                      published_handle.c_str(), match->state.c_str());
      }
      // The second entry has the same text under the key of the larger object's interface, so a
      // change is found whether that interface or the candidate is looked up. An entry already
      // under that key is kept.
      if (second_key != NULL_TAG) {
        const std::string body_key = Pub::HandleText(second_key);
        Insert(checksums, body_key, published_handle + match->state);
        if (Pub::FeatureDebug()) {
          ERROR_lprintf("PROD_INT_publishing_debug: Body geometry checksum added %s %s %s \n", body_key.c_str(),
                        published_handle.c_str(), match->state.c_str());
        }
      }
    }
    if (Pub::FeatureDebug()) {
      ERROR_lprintf("PROD_INT_publishing_debug: %s LINK checksum published for Link (%d)%s in part %s\n",
                    match != nullptr ? "INFO - " : "WARNING - NO", static_cast<int>(link), LinkName(link).c_str(),
                    Pub::PartName(Pub::PartOf(link)).c_str());
    }
  }
}

// Deletes the relation and the sets of an originator query.
void DropOriginators(Kora::Assy::Linkra::InfoPartEntityRelation* relation,
                     Kora::Assy::Linkra::QueryRelations::SetVector& sets) {
  // The sets are deleted before the relation and the vector is cleared, so no pointer to a deleted
  // set remains. Texts read from a set must have been used or copied by then.
  for (Kora::Assy::Linkra::InfoRelationSet* set : sets) delete set;
  sets.clear();
  delete relation;
}

}  // namespace

int PROD_INT_ask_source_checksums(tag_t tag, int category, PROD_INT_checksum_map_t& checksums,
                                  std::vector<std::string>& source_part_specs) {
  // The map starts empty, but the part specs are appended to what the caller passed, so a caller
  // reusing the vector must clear it.
  checksums.clear();
  if (tag == NULL_TAG) return -1;
  // The category can be worked out only for an interface object, by whether it is of expression
  // type. Any other tag must come with its category, or the answer is -1.
  if (category == PROD_INT_CATEGORY_ANY) {
    const InterfaceObject* object = AskInterfaceObject(tag);
    if (object == nullptr) return -1;
    category = object->IsExpressionType() ? PROD_INT_CATEGORY_IPE : PROD_INT_CATEGORY_LINK;
  }
  if (category == PROD_INT_CATEGORY_LINK) {
    // A link reports 0 even if no checksum was found, so success must not be read as a filled map.
    GetSourceChecksumForLinkraLink(tag, checksums, source_part_specs);
    return 0;
  }
  if (category == PROD_INT_CATEGORY_IPE) return PROD_INT_ask_expression_source_checksums(tag, checksums, source_part_specs);
  return -1;
}

int PROD_INT_ask_source_checksums(tag_t part, int category, const char* handle, PROD_INT_checksum_map_t& checksums) {
  checksums.clear();
  if (MACH__checking_level != 0 && (part == NULL_TAG || handle == nullptr)) {
    ERROR_report_assertion(__FILE__, __LINE__, "parent_part != NULL_TAG && QV_instance_handle != NULL");
  }
  // The assertion above reports only in checking builds; this test holds in every build. The map
  // has been cleared before it, so a failed call leaves no old entries.
  if (part == NULL_TAG || handle == nullptr) return -1;
  const tag_t entity = PROD_INT_ask_tag_of_handle(part, handle);
  if (entity == NULL_TAG) return -1;
  std::vector<std::string> discarded;
  return PROD_INT_ask_source_checksums(entity, category, checksums, discarded);
}

void PROD_INT_add_expression_checksum(tag_t tag, const char* value, const char* unit,
                                      PROD_INT_checksum_map_t& checksums) {
  // An expression that is published is filed under its interface, an unpublished one under itself.
  // Both ways of reaching a published expression therefore give the same key.
  const tag_t interface_object = Pub::InterfaceOf(tag, true);
  const tag_t object = interface_object != NULL_TAG ? interface_object : tag;
  const std::string key = Pub::HandleText(object);
  tag_t published = PROD_INT_ask_qv_tag(object);
  if (published == NULL_TAG) published = PROD_INT_ask_extract_feature_tag(object, true);
  const std::string published_handle = Pub::HandleText(published);
  // With key K, value 25 and unit mm the text is "<<K> 25 mm>", and the stored entry is the
  // published handle followed by it. A null value or unit counts as empty but its space remains,
  // as in "<<K> 25 >". Comparisons are of whole texts, so the spacing matters.
  const std::string bracketed = "<<" + key + "> " + (value != nullptr ? value : "") + " " +
                                (unit != nullptr ? unit : "") + ">";
  if (Pub::FeatureDebug()) {
    ERROR_lprintf("PROD_INT_publishing_debug: CHECKSUM added %s %s %s \n", key.c_str(), published_handle.c_str(),
                  bracketed.c_str());
  }
  Insert(checksums, key, published_handle + bracketed);
}

int PROD_INT_ask_expression_source_checksums(tag_t tag, PROD_INT_checksum_map_t& checksums,
                                             std::vector<std::string>& source_part_specs) {
  using namespace Kora::Assy::Linkra;
  if (InfoUtils::IsProductInterfaceTag(tag)) {
    int count = 0;
    char** titles = nullptr;
    char** values = nullptr;
    PROD_INT_ask_prod_int_out_of_box_attributes(tag, &count, &titles, &values, false);
    const char* value = nullptr;
    const char* unit = nullptr;
    for (int i = 0; i < count; ++i) {
      // Titles are compared without regard to case and the first of each name counts. The pointers
      // refer into the values array, which is why the arrays are freed only after the checksum is
      // added.
      if (value == nullptr && STR_compare_i(titles[i], "Value") == 0) value = values[i];
      if (unit == nullptr && STR_compare_i(titles[i], "Unit") == 0) unit = values[i];
    }
    // Both titles must exist, but either value may be empty, as for an expression without a unit.
    // An interface with geometric titles has neither, so it adds nothing and still returns 0.
    if (value != nullptr && unit != nullptr) PROD_INT_add_expression_checksum(tag, value, unit, checksums);
    Pub::FreeTexts(count, titles);
    Pub::FreeTexts(count, values);
    return 0;
  }
  InfoPartEntityRelation* relation = nullptr;
  QueryRelations::SetVector sets;
  QueryRelations::GetOriginators(QueryRelations::Context{}, QueryKey(tag, nullptr, nullptr), &relation, sets);
  for (InfoRelationSet* set : sets) {
    const char* spec = set->GetSourcePartSpec();
    source_part_specs.emplace_back(spec != nullptr ? spec : "");
    bool added = false;
    // The part spec has been recorded by now for every set, while a checksum is added only for a
    // set that refers to an interface and whose source tag is known.
    if (set->IsPIO() && set->GetSourceTag() != NULL_TAG) {
      PROD_INT_add_expression_checksum(set->GetSourceTag(), set->GetAttributeValue("Value"),
                                       set->GetAttributeValue("Unit"), checksums);
      added = true;
    }
    if (QKMGR_get_feature_pub_val_flag()) {
      ERROR_lprintf("PROD_INT_publishing_debug: %s Interpart Expression checksum published for IPE %d \n",
                    added ? "INFO - " : "WARNING - no", static_cast<int>(tag));
    }
  }
  DropOriginators(relation, sets);
  return 0;
}

void GetSourceChecksumForLinkraLink(tag_t link, PROD_INT_checksum_map_t& checksums,
                                    std::vector<std::string>& source_part_specs) {
  if (MACH__checking_level != 0 && link == NULL_TAG) {
    ERROR_report_assertion(__FILE__, __LINE__, "linkedFeatureTag != NULL_TAG");
  }
  std::vector<tag_t> sources;
  std::vector<std::string> states;
  Kora::OM::ObjectStateCollection::GetSourceStateStrings(link, sources, states);
  // Without kept states there is nothing to compare, so the function returns before the relations
  // are queried and adds no part specs either.
  if (sources.empty() || states.empty()) {
    if (Pub::FeatureDebug()) {
      ERROR_lprintf("PROD_INT_publishing_debug: WARNING - NO Source checksum exists for Link (%d)%s in part %s\n",
                    static_cast<int>(link), LinkName(link).c_str(), Pub::PartName(Pub::PartOf(link)).c_str());
    }
    return;
  }
  std::vector<KeptSource> kept;
  // Sources and states are paired by position up to the shorter list. A source listed twice keeps
  // its first state: A, B, A with states s1, s2, s3 becomes A with s1 and B with s2.
  for (size_t i = 0; i < sources.size() && i < states.size(); ++i) {
    bool seen = false;
    for (const KeptSource& k : kept) seen = seen || k.source == sources[i];
    if (!seen) kept.push_back({sources[i], states[i]});
  }
  tag_t interface_object = NULL_TAG;
  // The first source whose feature record names an interface settles how the link was made. That
  // interface is then used for the whole link, and the relations need not be queried.
  for (size_t i = 0; interface_object == NULL_TAG && i < kept.size(); ++i) {
    const tag_t feature = MODL_ask_feature_of_rm_entity(kept[i].source);
    const Kora::FEATURE_RECORD* record = feature != NULL_TAG ? FREC_ask_record(feature) : nullptr;
    if (record != nullptr) interface_object = record->GetProdIntObjectTag();
  }
  if (interface_object != NULL_TAG) {
    ChecksumsThroughInterface(interface_object, kept, checksums, source_part_specs);
    return;
  }
  using namespace Kora::Assy::Linkra;
  // No source leads to an interface directly, so the link's relation sets are queried and
  // interfaces are sought from the geometry of their sources. The sets and the relation are
  // released by DropOriginators after the loop.
  InfoPartEntityRelation* relation = nullptr;
  QueryRelations::SetVector sets;
  QueryRelations::GetOriginators(QueryRelations::Context{}, QueryKey(link, nullptr, nullptr), &relation, sets);
  for (InfoRelationSet* set : sets) {
    const char* spec = set->GetSourcePartSpec();
    source_part_specs.emplace_back(spec != nullptr ? spec : "");
    ChecksumsOfRelationSet(link, *set, kept, checksums);
  }
  DropOriginators(relation, sets);
}

int PROD_INT_get_expression_checksums(tag_t part, PROD_INT_checksum_map_t& checksums) {
  int count = 0;
  tag_t* tags = nullptr;
  PROD_INT_ask_product_interface_tags(part, 8, 0, &count, &tags);
  for (int i = 0; i < count; ++i) {
    // A fresh map is needed for each interface, because the call below clears the map it is given.
    // The merge keeps the first entry when two interfaces share a key.
    PROD_INT_checksum_map_t one;
    std::vector<std::string> specs;
    PROD_INT_ask_source_checksums(tags[i], PROD_INT_CATEGORY_IPE, one, specs);
    for (auto& entry : one) checksums.insert(entry);
  }
  SM_free(tags);
  return 1;
}

void PROD_INT_ask_part_checksums(tag_t part, bool with_expressions, int* count, char*** checksums) {
  if (part == NULL_TAG || count == nullptr || checksums == nullptr) {
    if (MACH__checking_level != 0) {
      ERROR_report_assertion(__FILE__, __LINE__,
                             "part != NULL_TAG && n_sync_checksums_out != NULL && sync_checksums_out != NULL");
    }
    return;
  }
  *count = 0;
  *checksums = nullptr;
  std::vector<std::string> texts;
  Kora::OM::ObjectStateCollection::GetPublishedStateStrings(part, texts);
  if (with_expressions) {
    PROD_INT_checksum_map_t expressions;
    PROD_INT_get_expression_checksums(part, expressions);
    // The keys are dropped and just the texts go out. An expression's text still names its
    // interface, since the key is written inside its brackets.
    for (const auto& entry : expressions) texts.push_back(entry.second);
  }
  // A part that publishes nothing leaves the count at 0 and the array null. Otherwise the array
  // and its texts are SM allocations for the caller to release.
  if (texts.empty()) return;
  *count = static_cast<int>(texts.size());
  *checksums = static_cast<char**>(SM_alloc(sizeof(char*) * texts.size()));
  for (size_t i = 0; i < texts.size(); ++i) (*checksums)[i] = SM_string_copy(texts[i].c_str());
}
