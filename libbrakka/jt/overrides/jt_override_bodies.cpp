// The bodies of one multi-CAD override: the override file read into the context part, the imported
// bodies' occurrences deleted, and the bodies made to stand for the component's through override
// promotions, by the one body there is or by the tracking names JT import wrote on the bodies.
#include <es_solids.h>
#include <facet/facet_solid_links.h>
#include <facet/facet_topols.h>
#include <gemkor/qw_attrib.h>
#include <gemkor/qw_entity.h>
#include <gemkor/qw_session.h>
#include <jt_derived.h>
#include <kora/context.h>
#include <kora/devlog.h>
#include <kora/error.h>
#include <kora/occ.h>
#include <kora/occ_parts.h>
#include <kora/part.h>
#include <kora/part_foreign.h>
#include <kora/part_state.h>
#include <kora/part_structure.h>
#include <kora/prom_overrides.h>
#include <kora/rm.h>
#include <kora/rm_records.h>
#include <kora/sm.h>
#include <kora/update_log.h>

#include <cstring>
#include <exception>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "jt/overrides/jt_override_bodies.h"
#include "jt/overrides/jt_overrides_internal.h"

namespace Kora::Part::ForeignJt::Overrides {

namespace {

// A body counts as a solid only with both this type and this subtype; other entities of type 70
// are passed over wherever solids are collected.
constexpr int kSolidType = 70;
constexpr int kSolidSubtype = 0;
constexpr int kFacetBodyType = 139;
// The first name is what a body goes by, the second, on an override body, names the component body
// it replaces. The same texts choose the attribute definition in SolidName and the attribute id in
// FacetName.
constexpr const char* kVisNodeName = "QV/VisNodeNameTrackingUtf16";
constexpr const char* kGeomOverrideName = "QV/GeomOverrideTrackingUtf16";

// Both results start at -1, so a null tag or one without an object matches no type and the
// predicates below answer false for it.
void TypeOf(tag_t entity, int* type, int* subtype) {
  *type = *subtype = -1;
  if (entity != NULL_TAG && TAG_ask_pointer_of_tag(entity) != nullptr) RM_ask_entity_type_and_subtype(entity, type, subtype);
}

bool IsSolid(tag_t entity) {
  int type = 0, subtype = 0;
  TypeOf(entity, &type, &subtype);
  return type == kSolidType && subtype == kSolidSubtype;
}

bool IsFacetBody(tag_t entity) {
  int type = 0, subtype = 0;
  TypeOf(entity, &type, &subtype);
  return type == kFacetBodyType;
}

// A facet body of a solid stands for that solid; one of no solid is a body of its own.
bool IsStandAloneFacetBody(tag_t entity) { return IsFacetBody(entity) && FACET_ask_solid_body(entity) == NULL_TAG; }

bool CondemnedAndSleeping(tag_t solid) { return RM_ask_sleep_state(solid) && RM_is_condemned(solid); }

// Reads the first value of the solid's attribute with this name. None means that there is no such
// definition, that the solid carries no such attribute or that its text could not be read;
// NameBodyMap skips such a solid, but takes one whose name is merely empty.
std::optional<std::string> SolidName(tag_t solid, const char* attribute) {
  Trace("PolycadOverrides: looking for attribute %s on solid body %u", attribute, solid);
  int definition = 0;
  if (QW_ATTDEF_find(attribute, &definition) != QW_ERROR_no_errors || definition == 0) return std::nullopt;
  int count = 0;
  int* attribs = nullptr;
  QW_ENTITY_ask_attribs(ES_solid_ask_gemkor_tag(solid), definition, &count, &attribs);
  std::optional<std::string> name;
  if (count > 0) {
    char* text = nullptr;
    if (QW_ATTRIB_ask_ustring(attribs[0], 0, &text) == QW_ERROR_no_errors && text != nullptr) {
      std::string locale;
      UString(text).to_locale(&locale, '?');
      name = locale;
      QW_MEMORY_free(text);
      Trace("PolycadOverrides: attribute value : %s", name->c_str());
    }
  }
  QW_MEMORY_free(attribs);
  return name;
}

// A facet body keeps its tracking names as optional texts: one it lacks reads as empty, and a name
// it has no attribute for reads as none.
std::optional<std::string> FacetName(tag_t facet, const char* attribute) {
  Trace("PolycadOverrides: looking for attribute %s on facet body %u", attribute, facet);
  const Kora::OM::AttributeId* id = nullptr;
  if (std::strcmp(attribute, kVisNodeName) == 0) {
    id = &Kora::FACET::body::m_visNodeNameAttId;
  } else if (std::strcmp(attribute, kGeomOverrideName) == 0) {
    id = &Kora::FACET::body::m_overriddenVisNodeNameAttId;
  }
  if (id == nullptr) return std::nullopt;
  const auto* body = dynamic_cast<const Kora::FACET::body*>(TAG_ask_pointer_of_tag(facet));
  const std::string name = body != nullptr ? OM_ask_text(body, *id) : "";
  Trace("PolycadOverrides: attribute value : %s", name.c_str());
  return name;
}

// Picks the reader by the kind of body, so that the matching can treat solids and facet bodies
// alike; a tag of neither kind has no name and counts as unnamed.
std::optional<std::string> BodyName(tag_t body, const char* attribute) {
  if (IsSolid(body)) return SolidName(body, attribute);
  if (IsFacetBody(body)) return FacetName(body, attribute);
  return std::nullopt;
}

tag_t ComponentPart(tag_t part_occ) { return OCC_ask_part_of_part_occ(part_occ); }

// The component's bodies by their visible-node names; an entry of NULL_TAG is a name no override
// may take any more.
std::map<std::string, tag_t> NameBodyMap(tag_t part_occ) {
  // Names are the keys: of several bodies with one name the last one read stays, and as facet
  // bodies are read after solids, a facet body displaces a solid of the same name. A part
  // occurrence without a part gives an empty map.
  std::map<std::string, tag_t> map;
  const tag_t part = ComponentPart(part_occ);
  if (part == NULL_TAG) return map;
  for (tag_t solid : PART_ask_entities_of_type(part, kSolidType)) {
    if (!IsSolid(solid)) continue;
    if (CondemnedAndSleeping(solid)) {
      Trace("PolycadOverrides: solid entity %s is condemned and sleeping\n", Name(solid).c_str());
      continue;
    }
    const std::optional<std::string> name = SolidName(solid, kVisNodeName);
    if (!name) continue;
    map[*name] = solid;
    Trace("PolycadOverrides: inserting solid entity %u into name-body map, body name %s\n", solid, name->c_str());
  }
  for (tag_t facet : PART_ask_entities_of_type(part, kFacetBodyType)) {
    // A facet body that belongs to a solid is passed over, or the same geometry could be offered
    // twice as a source.
    if (!IsStandAloneFacetBody(facet)) continue;
    const std::string name = FacetName(facet, kVisNodeName).value_or(std::string());
    map[name] = facet;
    Trace("PolycadOverrides: inserting facet entity %s into name-body map, body name %s\n", Name(facet).c_str(),
          name.c_str());
  }
  return map;
}

// The occurrence a promotion of the component body replaces in the context.
tag_t SourceOccurrence(tag_t body, tag_t part_occ) {
  // When the body already has a promotion in this assembly the topmost one is used, so the new
  // promotion builds on that and not on the body underneath.
  const tag_t top = PROM_ask_top_prom_of_solid_in_assy(body, part_occ);
  return OCC_establish_occ_setting_vis(part_occ, top != NULL_TAG ? top : body);
}

void LogPromotion(const char* first, tag_t source, tag_t promoted) {
  devlog << first << Name(source) << "\n";
  devlog << "\tto promoted body: " << Name(promoted) << "\n";
}

// Gives each component body that no override body claimed a promotion without a promoted body.
// Callers must have erased the matched entries first, or those sources would be promoted a second
// time.
void CreateConsumedPromotions(const std::map<std::string, tag_t>& map, tag_t context, tag_t part_occ) {
  bool reported = false;
  for (const auto& [name, body] : map) {
    // A null body marks a name whose component body keeps its own geometry, so it must not be
    // consumed.
    if (body == NULL_TAG) continue;
    const tag_t source = SourceOccurrence(body, part_occ);
    devlog << "JTGeomOverrides: Creating consumed promotion of body: " << source << "\n";
    if (Tracing() && CONTEXT_ask_work_part() != context) {
      TraceNoNewline("PolycadOverrides: changing context part from %s\n", Name(CONTEXT_ask_work_part()).c_str());
      TraceNoNewline("to %s\n", Name(context).c_str());
    }
    int result = 0;
    Context::CoreContextStateSaver saver;
    // The promotion is made while the context part is the work part. A failure is reported once
    // for the whole loop, and the remaining bodies still get their turn.
    saver.ExecuteWithWorkPart(context, [&] { result = PROM_create_override_promotion(source, NULL_TAG); });
    if (result != 0 && !reported) {
      reported = true;
      ERROR_report_assertion(__FILE__, __LINE__, "Failed to create JT consumed promotion");
    }
  }
}

// Serves sets in which no override body names its source: bodies are taken in set order, sources
// in the sorted order of their names. With sources a, b and c and two override bodies, the first
// replaces a, the second b, and c goes to CreateConsumedPromotions.
void PairInNameOrder(OM::Set* bodies, tag_t context, tag_t part_occ) {
  std::map<std::string, tag_t> map = NameBodyMap(part_occ);
  const std::vector<tag_t> promoted = bodies->Members();
  // With more override bodies than sources no pair is made and the imported bodies are deleted at
  // once. The check also guarantees that map.begin() below is a real entry, as each pass removes
  // exactly one.
  if (promoted.size() > map.size()) {
    Trace("PolycadOverrides: Doing an early return - promoted bodies (%d) > source bodies (%d)",
          static_cast<int>(promoted.size()), static_cast<int>(map.size()));
    for (tag_t body : promoted) UPDATE_log_entity_to_delete(body);
    UPDATE_do_update();
    return;
  }
  bool reported = false;
  for (tag_t body : promoted) {
    const auto first = map.begin();
    const tag_t source_body = first->second;
    Trace("PolycadOverrides: Randomly mapping promoted body %u to source body %u for override creation", body,
          source_body);
    // Erased before the promotion is tried, so a source whose promotion fails is neither offered
    // to the next body nor consumed afterwards.
    map.erase(first);
    const tag_t source = SourceOccurrence(source_body, part_occ);
    LogPromotion("JTGeomOverrides: Creating promotion from body occurrence: ", source, body);
    if (PROM_create_override_promotion(source, body) != 0 && !reported) {
      reported = true;
      ERROR_report_assertion(__FILE__, __LINE__, "Failed to create JT promotion");
    }
  }
  CreateConsumedPromotions(map, context, part_occ);
}

// The name after the last underscore, as "body_<n>": how a component body is named when the override
// names it by its path.
std::string ModifiedSourceName(const std::string& name) {
  // For example "asm_part_7" gives "body_7", and a name without an underscore, such as "7", gives
  // "body_7" too.
  const size_t at = name.rfind('_');
  return "body_" + (at == std::string::npos ? name : name.substr(at + 1));
}

}  // namespace

// False means that there is nothing to map: the context part is not transient, already refers to
// the file, or has no bodies or no foreign data after the import. Failures are raised as host
// errors, so a caller must not read false as one.
bool ImportOverrideBodies(tag_t source_part, tag_t context_part, const char* file,
                          std::set<tag_t>* without_foreign_data, OM::Set* bodies) {
  Trace("PolycadOverrides: importing override bodies into part %s", Name(context_part).c_str());
  if (!PART_ask_initially_transient(context_part)) {
    Trace("PolycadOverrides: part %u is not transient, so not importing override data", context_part);
    return false;
  }
  // The reference check is for parts that came into the run with foreign data; a part already in
  // the set skips it.
  if (without_foreign_data->count(context_part) == 0) {
    const ForeignData* data = AskForeignData(context_part);
    if (data != nullptr && data->ContainsJtOverrideRef(file)) {
      Trace("PolycadOverrides: part %u refers to jt override file which is already imported", context_part);
      return false;
    }
    // Must be noted before the import, which may give the part foreign data; afterwards the
    // difference could not be told, and the state marking below depends on it.
    if (data == nullptr) without_foreign_data->insert(context_part);
  }
  // What the import makes goes into the work part: the context part is it while the import runs.
  int code = 0;
  {
    Context::CoreContextStateSaver saver;
    saver.ExecuteWithWorkPart(context_part, [&] { code = PART_import_jt_file_as_override(context_part, file, bodies); });
  }
  Trace("PolycadOverrides: imported %u bodies from jt override file for part %u",
        static_cast<unsigned>(bodies->Count()), context_part);
  if (code != 0) {
    ERROR_raise(__FILE__, __LINE__, code, "Failed to import override data from %s into %s", file,
                Name(context_part).c_str());
  }
  // The reference is written only once bodies have arrived, so an import that brought none does
  // not record the file here. The foreign data is asked for afresh because the import may have
  // created it.
  if (bodies->Count() == 0 || AskForeignData(context_part) == nullptr) return false;
  AskForeignData(context_part)->InsertJtOverrideRef(file);
  if (without_foreign_data->count(context_part) != 0) {
    PART_foreign_jt_add_imported_state(context_part, PART_JT_STATE_FACETS | PART_JT_STATE_PRECISE);
  }

  QF_PART_load_status_s status;
  int load = 0;
  try {
    // The source part is loaded here so that its bodies are there when the mapping steps look for
    // sources.
    load = PART_jt_force_import_all(source_part, &status, false);
  } catch (Error::Exception&) {
    throw;
  } catch (const std::exception& e) {
    Error::Severe severe = Error::Severe::Convert(e);
    severe.AddSourcePlace(__FILE__, __LINE__);
    throw severe;
  }
  if (load != 0) {
    ERROR_raise(__FILE__, __LINE__, load, "Failed to load data for source partof override %s", Name(source_part).c_str());
  }

  // The override's solids stand for themselves: facets made for them go.
  std::vector<tag_t> dropped;
  // Detached facet bodies that are also in the set are removed after the loop, so that the set
  // does not change while its members are walked. Left in, they would be mapped although they are
  // logged for deletion.
  for (tag_t body : bodies->Members()) {
    tag_t facet = NULL_TAG;
    if (!IsSolid(body) || !FACET_solid_has_avail_facet(body, &facet)) continue;
    FACET_disassociate_from_def_no_refacet_no_update(facet);
    Trace("PolycadOverrides: disassociating facet body %s for imported override body %s\n", Name(facet).c_str(),
          Name(body).c_str());
    UPDATE_log_entity_to_delete(facet);
    if (bodies->Contains(facet)) dropped.push_back(facet);
  }
  for (tag_t facet : dropped) bodies->Remove(facet);
  return true;
}

void DeleteBodyOccurrences(OM::Set* bodies) {
  for (tag_t body : bodies->Members()) {
    // Only the body's own part's tree: where assemblies that use that part show it stays theirs.
    const tag_t occ_part = PART_ask_occ_part_of_part(PART_ask_part_of_object(body));
    // Occurrences of a solid's faces and edges are deleted as well, before the body's own; a facet
    // body needs just the last call.
    if (IsSolid(body)) {
      int count = 0;
      unsigned* entities = nullptr;
      ES_solid_ask_faces(body, false, &count, &entities);
      for (int i = 0; i < count; ++i) OCC_delete_occurrences2(entities[i], occ_part);
      SM_free(entities);
      ES_solid_ask_edges(body, false, &count, &entities);
      for (int i = 0; i < count; ++i) OCC_delete_occurrences2(entities[i], occ_part);
      SM_free(entities);
    }
    OCC_delete_occurrences2(body, occ_part);
  }
}

// Maps without names when the component has exactly one body of the same kind as the override
// body: a solid for a solid, a stand-alone facet body for a facet body. With none or several the
// choice is open and MatchOverrideBodiesByName takes over. Just the first body of the set is
// looked at, so the set should hold one.
void MapSingleOverrideBody(tag_t context_part, tag_t part_occ, OM::Set* bodies) {
  const tag_t promoted = bodies->Count() > 0 ? bodies->Member(0) : NULL_TAG;
  const tag_t part = ComponentPart(part_occ);
  std::vector<tag_t> candidates;
  if (part != NULL_TAG && IsSolid(promoted)) {
    for (tag_t solid : PART_ask_entities_of_type(part, kSolidType)) {
      if (!IsSolid(solid)) continue;
      if (CondemnedAndSleeping(solid)) {
        Trace("PolycadOverrides: solid entity from source %s\n, is condemned and sleeping\n", Name(solid).c_str());
        continue;
      }
      candidates.push_back(solid);
      // Two candidates already rule out the direct mapping, so the search can stop here.
      if (candidates.size() == 2) break;
    }
  } else if (part != NULL_TAG && IsFacetBody(promoted)) {
    for (tag_t facet : PART_ask_entities_of_type(part, kFacetBodyType)) {
      if (IsStandAloneFacetBody(facet)) candidates.push_back(facet);
      if (candidates.size() == 2) break;
    }
  }
  if (candidates.size() != 1) {
    MatchOverrideBodiesByName(context_part, part_occ, bodies);
    return;
  }
  const tag_t source = SourceOccurrence(candidates[0], part_occ);
  LogPromotion("JTGeomOverrides: Creating promotion from body occurrence for non-QV: ", source, promoted);
  Trace("PolycadOverrides: source body %s\n", Name(candidates[0]).c_str());
  Trace("PolycadOverrides: promotion body %s\n", Name(promoted).c_str());
  if (PROM_create_override_promotion(source, promoted) != 0) {
    ERROR_report_assertion(__FILE__, __LINE__, "Failed to create non-QV JT override promotion between %s and %s",
                           Name(candidates[0]).c_str(), Name(promoted).c_str());
  }
}

void MatchOverrideBodiesByName(tag_t context_part, tag_t part_occ, OM::Set* bodies) {
  const std::vector<tag_t> promoted = bodies->Members();
  size_t unnamed = 0;
  for (tag_t body : promoted) {
    const std::optional<std::string> name = BodyName(body, kGeomOverrideName);
    if (!name || name->empty()) ++unnamed;
  }
  // Pairing by order is for sets in which no body names a source. As soon as one does, the unnamed
  // ones are taken to replace nothing and are deleted in the loop below. An empty set does not
  // come this way either; its sources go on to CreateConsumedPromotions.
  if (unnamed != 0 && unnamed == promoted.size()) {
    Trace("PolycadOverrides: Promoted bodies do not have source names, so randomly mapping promotion and source bodies");
    PairInNameOrder(bodies, context_part, part_occ);
    return;
  }
  std::map<std::string, tag_t> map = NameBodyMap(part_occ);
  bool reported = false;
  for (tag_t body : promoted) {
    const std::optional<std::string> visible = BodyName(body, kVisNodeName);
    const std::optional<std::string> replaced = BodyName(body, kGeomOverrideName);
    const std::string v = visible.value_or(std::string());
    if (!replaced || replaced->empty()) {
      Trace("PolycadOverrides: Body %u is not a promotion, so deleting", body);
      // The deletion is only logged; unlike PairInNameOrder's early return, this function runs no
      // update itself.
      UPDATE_log_entity_to_delete(body);
      // The component body of that name keeps its own geometry.
      if (visible) map[*visible] = NULL_TAG;
      continue;
    }
    // The name is tried as written first and then in its short form: "x_12", when not in the map,
    // is looked up again as "body_12".
    auto it = map.find(*replaced);
    if (it == map.end()) {
      const std::string second = ModifiedSourceName(*replaced);
      Trace("PolycadOverrides: Resolving mapping using modified source body name %s original name %s", second.c_str(),
            replaced->c_str());
      it = map.find(second);
    }
    if (it == map.end() || it->second == NULL_TAG) {
      ERROR_report_assertion(__FILE__, __LINE__, "Unable to match source body to name %s for promoted body %s",
                             replaced->c_str(), v.c_str());
      continue;
    }
    const tag_t source = SourceOccurrence(it->second, part_occ);
    LogPromotion("JTGeomOverrides: Creating promotion from body occurrence: ", source, body);
    // Erasing keeps a second override body from taking the same source and keeps the source from
    // being consumed at the end. The iterator is invalid from here on, so the source occurrence
    // has to be worked out before.
    map.erase(it);
    if (PROM_create_override_promotion(source, body) != 0 && !reported) {
      reported = true;
      ERROR_report_assertion(__FILE__, __LINE__, "Failed to create JT override promotion between %s and %s",
                             replaced->c_str(), v.c_str());
    }
  }
  CreateConsumedPromotions(map, context_part, part_occ);
}

void ClearOverrideReferences(tag_t part) {
  // A part without foreign data has no references to clear and is left alone.
  if (ForeignData* data = AskForeignData(part)) data->ClearJtOverrideRefs();
}

}  // namespace Kora::Part::ForeignJt::Overrides
