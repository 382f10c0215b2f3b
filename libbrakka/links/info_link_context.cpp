// Where a link comes from and where it was made: context assemblies of linked features and of the
// members of feature groups, at-timestamp features, the source faces of body links, PMI links and
// the source part names of inter-part expressions and linked features.
#include <kora/annot.h>
#include <kora/annot_link_manager.h>
#include <kora/cm_modelling.h>
#include <kora/error.h>
#include <kora/exp.h>
#include <kora/exp_interpart.h>
#include <kora/feature_groups.h>
#include <kora/feature_parms.h>
#include <kora/feature_update.h>
#include <kora/features.h>
#include <kora/ip_links.h>
#include <kora/link_contexts.h>
#include <kora/link_sources.h>
#include <kora/linked_features.h>
#include <kora/mach.h>
#include <kora/om.h>
#include <kora/part.h>
#include <kora/part_state.h>
#include <kora/sketches.h>
#include <kora/sm.h>
#include <kora/smart_objects.h>
#include <kora/tag.h>
#include <kora/tag_handles.h>
#include <kora/xform.h>

#include <string>
#include <vector>

#include "es_solids.h"
#include "links_common.h"
#include "links_info_utils.h"

namespace Kora::Assy::Linkra {

namespace {

tag_t TagOf(const OM::Object* object) { return object == nullptr ? NULL_TAG : object->askTag(); }

// Null parms give false, which lets callers pass the result of FREC_ask_parms_of_frec straight in.
template <class T>
bool ParmsAre(const OM::Object* parms) {
  return dynamic_cast<const T*>(parms) != nullptr;
}

// The loaded feature record of the tag, null for anything else.
FEATURE_RECORD* LoadedRecord(tag_t tag) {
  // The loaded test comes before the record is asked for, so an unloaded tag gives null and is not
  // passed on.
  if (tag == NULL_TAG || !TAG_ask_tag_loaded(tag)) return nullptr;
  return FREC_ask_record(tag);
}

// A display name, or when the host derives none, the spec text itself, so that parts whose names
// cannot be derived still show apart.
char* NameOrSpec(char* name, const char* spec) {
  // Takes over the name: it is either handed on to the caller or freed below. The result is null
  // only when there is no name and the spec is empty too.
  if (!IsEmpty(name)) return name;
  SM_free(name);
  return IsEmpty(spec) ? nullptr : SM_string_copy(spec);
}

// The lowest common ancestor of the assembly context of the link's transform; 0 when a step finds
// nothing.
tag_t LowestCommonAncestorOfLink(tag_t feature) {
  // Walks from feature to transform to assembly context. The class of both objects is checked
  // before use, and the static_cast in the last step relies on the second check.
  const tag_t xform = IP_ask_xform(feature);
  const OM::Object* xform_object = xform == NULL_TAG ? nullptr : TAG_ask_pointer_of_tag(xform);
  if (xform_object == nullptr || !xform_object->IsOfClass(XFORM_xformClassId)) return NULL_TAG;
  const tag_t context = XFORM_ask_assy_context_of_xform(xform);
  const OM::Object* context_object = context == NULL_TAG ? nullptr : TAG_ask_pointer_of_tag(context);
  if (context_object == nullptr || !context_object->IsOfClass(XFORM_assy_contextClassId)) return NULL_TAG;
  return static_cast<const XFORM_assy_context*>(context_object)->GetLowestCommonAncestor();
}

}  // namespace

// Answers only for inter-part features with linked parms; anything else has no context and gives
// NULL_TAG. The result may be the tag of an assembly that is not loaded, which
// HasUnloadedContextAssembly depends on.
tag_t InfoLinkContextQueries::AskContextAssembly(const FEATURE_RECORD* feature) {
  const tag_t tag = TagOf(feature);
  if (tag == NULL_TAG) return NULL_TAG;
  const FREC_link_facts_s facts = FREC_ask_link_facts(tag);
  if (!facts.interpart || FREC_ask_parms_of_frec(tag) == nullptr || !facts.parms_linked) return NULL_TAG;
  const tag_t configuration = IP_ask_configuration(tag);
  const int status = IP_ask_status_of_tag(tag);
  // A broken link answers with its configuration alone, even when that is NULL_TAG. Its transform
  // is not consulted.
  if (status == IP_LINK_STATUS_BROKEN || status == IP_LINK_STATUS_NEWLY_BROKEN) return configuration;
  const tag_t ancestor = LowestCommonAncestorOfLink(tag);
  // The configuration wins over the ancestor. With configuration 0 and ancestor 57 the answer is
  // 57; with 40 and 57 it is 40.
  return configuration != NULL_TAG ? configuration : ancestor;
}

// The caller owns the returned text and frees it with SM_free; null means that there is no context
// assembly. The fallbacks run from the display name to the file name as it stands and then to the
// part's own name.
char* InfoLinkContextQueries::AskContextAssemblyName(const FEATURE_RECORD* feature) {
  if (feature == nullptr) return nullptr;
  const tag_t assembly = AskContextAssembly(feature);
  if (assembly == NULL_TAG) return nullptr;
  const char* file_name = PART_ask_filename_of_tag(assembly);
  char* name = PART_legacy_name_for_display(file_name, 5);
  if (!IsEmpty(name)) return name;
  // An empty name is still an allocated string, so it is freed before a fallback replaces it.
  SM_free(name);
  // A part never saved has no file name to show; its own name tells it apart.
  return IsEmpty(file_name) ? PART_name_for_display(5, assembly) : SM_string_copy(file_name);
}

// A feature without a context gives false, so true means that a context exists and is not loaded.
bool InfoLinkContextQueries::HasUnloadedContextAssembly(const FEATURE_RECORD* feature) {
  const tag_t assembly = AskContextAssembly(feature);
  return assembly != NULL_TAG && !TAG_ask_tag_loaded(assembly);
}

// Searches the group depth first and stops at the first member whose context assembly is not
// loaded. For a find inside a nested group, member receives the inner feature and not the nested
// group.
bool InfoLinkContextQueries::HasUnloadedContextAssemblyOfMemberFrecOfFeatureGroup(const FEATURE_RECORD* group,
                                                                                  FEATURE_RECORD** member) {
  // Cleared before any test, so a caller reads null after a failed check or a search without a
  // find. The recursive calls clear it again, which loses nothing because the search ends with the
  // first find.
  if (member != nullptr) *member = nullptr;
  const tag_t group_tag = TagOf(group);
  if (!FSET_is_feature_group(group_tag)) {
    if (MACH__checking_level > 0) ERROR_assertion_failed(__FILE__, __LINE__, "Input frec is not feature group.");
    return false;
  }
  tag_t* members = FSET_ask_group_members(group_tag);
  bool found = false;
  // The array ends with NULL_TAG and carries no count. The test of found comes first, so no
  // further member is read after a find.
  for (int i = 0; !found && members[i] != NULL_TAG; ++i) {
    FEATURE_RECORD* record = FREC_ask_record(members[i]);
    if (record == nullptr) continue;
    // Nested groups are only searched, not tested for a context of their own.
    if (FSET_is_feature_group(members[i])) {
      found = HasUnloadedContextAssemblyOfMemberFrecOfFeatureGroup(record, member);
    } else if (HasUnloadedContextAssembly(record)) {
      if (member != nullptr) *member = record;
      found = true;
    }
  }
  // The loop has no return inside it, so the member array is freed on both outcomes.
  SM_free(members);
  return found;
}

// Three classes of parms can carry a timestamp, and each finds it by another route. Other classes,
// missing parms and a deleted source give null.
FEATURE_RECORD* InfoLinkContextQueries::GetAtTimeStampFrecOfLinkedFrec(const FEATURE_RECORD* feature) {
  const tag_t tag = TagOf(feature);
  if (tag == NULL_TAG) return nullptr;
  const OM::Object* parms = FREC_ask_parms_of_frec(tag);
  if (parms == nullptr || FREC_ask_link_facts(tag).parms_source_deleted) return nullptr;
  if (ParmsAre<COPY_BODY_feature_parms>(parms)) {
    return LoadedRecord(IP_ask_linked_feature(tag).timestamp_feature);
  }
  if (ParmsAre<ModlCurve::ExtractCurvesParms>(parms)) {
    std::vector<tag_t> stamps;
    EXTRACT_CURVES_ask_timestamp_list(tag, stamps);
    // Only the last entry of the list counts. If it is not loaded the answer is null; earlier
    // entries are not tried in its place.
    return stamps.empty() ? nullptr : LoadedRecord(stamps.back());
  }
  if (ParmsAre<EXTRACT_point_parms>(parms)) {
    const tag_t body = FREC_ask_body_eid_p(tag);
    // The update option is asked only of a tag that passed SO_is_so, so the order of the two tests
    // matters.
    if (!SO_is_so(body) || SO_ask_update_option(body) != 1) return nullptr;
    const tag_t terminal = SO_ask_terminal_frec(body, 0, 0);
    return terminal == NULL_TAG ? nullptr : FREC_ask_record(terminal);
  }
  return nullptr;
}

// Works only for body copies whose source still exists. It looks the target up in the face map of
// the feature and returns the source of the matching entry.
tag_t InfoLinkContextQueries::AskSourceFaceTagGivenTargetFace(const FEATURE_RECORD* feature, tag_t target_face) {
  const tag_t tag = TagOf(feature);
  if (tag == NULL_TAG || !ParmsAre<COPY_BODY_feature_parms>(FREC_ask_parms_of_frec(tag)) ||
      FREC_ask_link_facts(tag).parms_source_deleted) {
    return NULL_TAG;
  }
  // A face counts only when its tag has an object that is more than a stub. The same test serves
  // the target before the search and the source after it.
  const auto resolves = [](tag_t face) {
    const OM::Object* object = face == NULL_TAG ? nullptr : TAG_ask_pointer_of_tag(face);
    return object != nullptr && !OM_is_stub(object);
  };
  if (!resolves(target_face)) return NULL_TAG;
  for (const COPY_BODY_face_map_entry_s& entry : COPY_BODY_ask_face_map(tag)) {
    if (entry.target != target_face) continue;
    // The first entry for the target settles the answer. If its source does not resolve the result
    // is NULL_TAG, and later entries for the same target are not tried.
    return resolves(entry.source) ? entry.source : NULL_TAG;
  }
  return NULL_TAG;
}

// Gives null while there is no annotation module root. The PMI methods below test for that and
// then answer as if there were no link.
Annot::LinkManager* InfoLinkContextQueries::ask_pmi_link_manager() {
  const Annot::ModuleRoot* root = ANNOT_ask_module_root();
  return root == nullptr ? nullptr : ANNOT_ask_link_manager(root);
}

tag_t InfoLinkContextQueries::AskPMILinkSource(tag_t pmi) {
  const Annot::LinkManager* manager = ask_pmi_link_manager();
  return manager == nullptr ? NULL_TAG : manager->AskLinkSource(pmi);
}

const char* InfoLinkContextQueries::AskPMIName(tag_t pmi) {
  const Annot::LinkManager* manager = ask_pmi_link_manager();
  return manager == nullptr ? nullptr : manager->AskName(pmi, 0);
}

// False covers both a missing manager and a link that the manager did not break.
bool InfoLinkContextQueries::BreakPMILink(tag_t pmi) {
  Annot::LinkManager* manager = ask_pmi_link_manager();
  return manager != nullptr && manager->BreakLink(pmi);
}

bool InfoLinkContextQueries::IsPMILinked(tag_t object) {
  const Annot::LinkManager* manager = ask_pmi_link_manager();
  // A tracked link counts as linked too, so either answer of the manager is enough.
  return manager != nullptr && (manager->IsLinked(object) || manager->IsTrackedLink(object));
}

bool InfoLinkContextQueries::IsPMIReverseLinked(tag_t object, OM::Set* links) {
  const Annot::LinkManager* manager = ask_pmi_link_manager();
  return manager != nullptr && manager->AskReverseLinks(object, links);
}

// Covers expressions that are inter-part on either side. The reference is looked up in the part
// that holds the expression, by means of its right-hand side, so null also results when that part
// has no expression container.
const char* InfoLinkContextQueries::ask_parent_part_name_of_linked_exp(const EXP_generic* expression,
                                                                       bool without_extension) {
  if (expression == nullptr) return nullptr;
  const tag_t tag = expression->askTag();
  if (!EXP_kf_is_rhs_interpart_exp(tag) && !EXP_kf_is_lhs_interpart_exp(tag)) return nullptr;
  const EXP_exp_part* container = EXP__ask_exp_part_of_part(PART_ask_part_of_object(tag));
  if (container == nullptr) return nullptr;
  const char* part_name = container->AskInterpartReferencePartName(expression->GetRHS());
  if (IsEmpty(part_name)) return nullptr;
  // The looked-up name is used without an extension: "bracket" gives "bracket.prt", or stays
  // "bracket" when the caller asks for no extension.
  return TemporaryNameString(UString::Format(without_extension ? "%s" : "%s.prt", part_name));
}

const char* InfoLinkContextQueries::AskParentPartNameOfLinkedExp(const EXP_generic* expression) {
  return ask_parent_part_name_of_linked_exp(expression, false);
}

const char* InfoLinkContextQueries::AskParentPartNameNoExtensionOfLinkedExp(const EXP_generic* expression) {
  return ask_parent_part_name_of_linked_exp(expression, true);
}

// Tries the live link sources first, then the data kept for a broken link, then the promotion. A
// stage that applies returns its result even when that is null, so later stages do not run after
// it. The caller frees the name.
char* InfoLinkContextQueries::AskParentPartNameOfLinkedFrec(const FEATURE_RECORD* feature, tag_t* part) {
  // Set at the start so that the early returns leave a defined value; a name can be returned while
  // part stays NULL_TAG.
  if (part != nullptr) *part = NULL_TAG;
  const tag_t tag = TagOf(feature);
  if (tag == NULL_TAG) return nullptr;

  const OM::Object* parms = FREC_ask_parms_of_frec(tag);
  std::vector<tag_t> sources;
  if (parms != nullptr) sources = IP_ask_link_sources(tag, true);
  tag_t source = NULL_TAG;
  if (ParmsAre<MODL_mirror_body_parms>(parms)) {
    // A mirrored body names the body's part, not the part of its mirror plane.
    for (tag_t candidate : sources) {
      if (candidate == NULL_TAG) continue;
      if (ES_solid_is_a_body(candidate)) {
        source = candidate;
        break;
      }
      // Kept only until a body turns up. For a plane followed by a body the body wins; for two
      // sources that are no bodies the last one is used, unlike the branch below, which stops at
      // the first.
      source = candidate;
    }
  } else {
    for (tag_t candidate : sources) {
      if (candidate == NULL_TAG) continue;
      source = candidate;
      break;
    }
  }
  if (source != NULL_TAG) {
    const tag_t source_part = PART_ask_part_of_object(source);
    if (part != nullptr) *part = source_part;
    if (source_part == NULL_TAG) {
      // A source whose part is not loaded is a stub: the part file it recorded still names the part.
      char* file_name =
          OM_is_stub(TAG_ask_pointer_of_tag(source))
              ? PART_resolve_filename_of_rog(OM_ask_root_object_group_of_stub(source), PART_ask_part_of_object(tag))
              : nullptr;
      // Without a recorded file name both arguments are null and so is the result. NameOrSpec
      // copies the file name when it needs it, which is why file_name can be freed on the next
      // line.
      char* name = NameOrSpec(IsEmpty(file_name) ? nullptr : PART_name_for_display_quiet(2, file_name), file_name);
      SM_free(file_name);
      return name;
    }
    const char* file_name = PART_ask_filename_of_tag(source_part);
    char* name = PART_name_for_display_quiet(2, file_name);
    if (!IsEmpty(name)) return name;
    SM_free(name);
    // The file name as it stands replaces a missing display name. A part without a file name is
    // named by its tag instead.
    return IsEmpty(file_name) ? PART_name_for_display_quiet(2, source_part) : SM_string_copy(file_name);
  }

  std::vector<std::string> specs;
  if (EXTRACT_get_broken_link_data(tag, specs) && !specs.empty()) {
    const char* spec = specs.front().c_str();
    // A spec that is valid in the current mode goes through the display name; any other is reduced
    // to its file name, which NameOrSpec then copies.
    char* name = IP_ask_broken_cached_part_spec_valid_for_runtime_mode(spec)
                     ? NameOrSpec(PART_name_for_display(1, spec), spec)
                     : NameOrSpec(nullptr, IP_ask_broken_cached_part_spec_file_name(spec));
    // The part is looked up by the name just derived, so it can stay NULL_TAG although a name is
    // returned.
    if (name != nullptr && part != nullptr) *part = PART_ask_part_of_filename_tol(name, false);
    return name;
  }

  if (PROM_is_prom_feature_frec(tag)) return PromAskParentPartNameOfPromFrec(tag, part);
  return nullptr;
}

}  // namespace Kora::Assy::Linkra
