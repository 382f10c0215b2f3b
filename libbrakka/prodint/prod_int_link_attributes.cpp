// Built-in attributes of the objects that use product interfaces: linked features and inter-part
// expressions. Data management, the relations browser and publishing show them with the same
// titles as interfaces, so the values come from the interface attribute helpers wherever the two
// share a title.
#include <es_solids.h>
#include <kora/attr.h>
#include <kora/confg.h>
#include <kora/duc.h>
#include <kora/exp.h>
#include <kora/exp_foreign_parts.h>
#include <kora/exp_interpart.h>
#include <kora/extract_features.h>
#include <kora/feature_duals.h>
#include <kora/feature_parms.h>
#include <kora/features.h>
#include <kora/ip_links.h>
#include <kora/l10n.h>
#include <kora/library_callbacks.h>
#include <kora/link_contexts.h>
#include <kora/link_source_states.h>
#include <kora/link_sources.h>
#include <kora/linked_features.h>
#include <kora/mach.h>
#include <kora/modelling_tasks.h>
#include <kora/object_naming.h>
#include <kora/om.h>
#include <kora/part.h>
#include <kora/part_load.h>
#include <kora/part_unit.h>
#include <kora/qkmgr.h>
#include <kora/rm.h>
#include <kora/selection_intent.h>
#include <kora/sketches.h>
#include <kora/sm.h>
#include <kora/xform.h>
#include <links_info_utils.h>
#include <prod_int.h>
#include <prod_int_attributes.h>
#include <prod_int_link_attributes.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "prod_int_function_helpers.h"
#include "prod_int_slots_internal.h"

namespace {

using Kora::UString;
using Kora::ProdInt::Internal::EmptyIfNull;
using Kora::ProdInt::Internal::FillUserAttributes;
using Kora::ProdInt::Internal::Is;
using Kora::ProdInt::Internal::IsLoadedObject;
using Kora::ProdInt::Internal::Store;
using InfoUtils = Kora::Assy::Linkra::InfoUtils;
using Titles = std::vector<const char*>;

// Answers attribute titles such as "Status" or "Formula" with texts for linked features and
// inter-part expressions. Two filling functions walk a title array and put a string into the slot
// of the same index; the out-of-box functions allocate both arrays through HandOut and run those
// fillers over a stock title list. Sources travel as Pairs, the object to show beside the object
// used, and feed the name lists, the time stamps and the queries that return arrays. LinkStatus
// builds the status text together with its bit mask. The changeable state shared between calls is
// the override title list for expressions.
const Titles kLinkedFeatureTitles = {"Name",
                                     "Parent_Part",
                                     "Last_Modified_By",
                                     "Modified_Date",
                                     "Type",
                                     "Description",
                                     "Interpart_Link_Type",
                                     "Status",
                                     "Assembly_Context",
                                     "Context_Time_Stamp",
                                     "Arrangement",
                                     "Referenced_Entities",
                                     "Referenced_Time_Stamps"};
// Used while no override titles are set. The filler also knows "Modified_Date",
// "Referenced_Entities" and "Referenced_Time_Stamps", which are returned only when a caller or an
// override asks for them.
const Titles kExpressionTitles = {"Name", "Parent_Part", "Last_Modified_By", "Type",
                                  "Description", "Formula", "Value", "Unit"};

// One list for the whole process, created at the first call, so that it can be used whatever the
// order in which libraries initialise their globals. Empty means that the default expression
// titles apply.
std::vector<std::string>& OverrideTitles() {
  static std::vector<std::string> titles;
  return titles;
}

// ---- Texts
constexpr const char* kSourceFile = "prod_int_attributes";
constexpr const char* kContext = "Modeling->Tools->Product Interface";

std::string Text(const char* key, const char* english) {
  return Kora::System::L10N::Localize(kSourceFile, key, english, kContext).utf8_str();
}

// The reasons a link is broken, in the order they are listed.
struct BrokenReason {
  // Tested against the bits of IP_ask_reason_for_broken_status; one link may have several of them
  // set.
  int bit;
  const char* key;
  const char* english;
};
const std::vector<BrokenReason>& BrokenReasons() {
  static const std::vector<BrokenReason> reasons = {
      {IP_BROKEN_DEFINING_BODY_MISSING, "DefineBodyIsMissingLabel", "Defining Body Is Missing"},
      {IP_BROKEN_STRUCTURE_TO_BODY_CHANGED, "AssemblyStructToDefBodyChangedLabel",
       "Assembly Structure to Defining Body Has Changed"},
      {IP_BROKEN_MIRROR_PLANE_MISSING, "MirrorPlaneMissingLabel", "Mirror Plane Is Missing"},
      {IP_BROKEN_STRUCTURE_TO_PLANE_CHANGED, "AssemStructToMirrorPlaneChangedLabel",
       "Assembly Structure to Mirror Plane Has Changed"},
      {IP_BROKEN_SEED_FACE_MISSING, "SeedFaceMissingLabel", "Seed Face Is Missing"},
      {IP_BROKEN_PARENT_GEOMETRY_MISSING, "ParentGeomLabel", "Parent Geometry Is Missing"},
  };
  return reasons;
}

// ---- Slots
void SetPresence(int count, const char* const* titles, bool* present, char* const* values) {
  // Must run after the slots are filled, since it judges by the slot alone: a title counts as
  // present when its slot holds a string, whether that came from a user attribute or from a
  // built-in title. Null titles are reported as absent.
  if (present == nullptr) return;
  for (int i = 0; i < count; ++i) present[i] = titles[i] != nullptr && values[i] != nullptr;
}

// Allocates the two parallel arrays and lets fill write the values. The arrays and their strings
// pass to the caller. An empty title list gives a count of 0 and two null arrays, and fill is not
// called.
void HandOut(const std::vector<std::string>& list, int* n, char*** titles, char*** values, auto&& fill) {
  *n = 0;
  *titles = nullptr;
  *values = nullptr;
  if (list.empty()) return;
  const size_t count = list.size();
  *titles = static_cast<char**>(SM_alloc(sizeof(char*) * count));
  *values = static_cast<char**>(SM_alloc(sizeof(char*) * count));
  // The slots are nulled before fill sees them because the fillers leave some of them untouched,
  // for instance when the object is not loaded; such a slot would otherwise hold a stray pointer.
  for (size_t i = 0; i < count; ++i) {
    (*titles)[i] = SM_string_copy(list[i].c_str());
    (*values)[i] = nullptr;
  }
  *n = static_cast<int>(count);
  fill(*n, *titles, *values);
  // Covers the slots that fill skipped as well; the fillers do this only for the titles they
  // recognise.
  for (size_t i = 0; i < count; ++i) EmptyIfNull(&(*values)[i]);
}

std::vector<std::string> Strings(const Titles& titles) { return {titles.begin(), titles.end()}; }

// ---- Objects
bool IsLive(tag_t tag) { return tag != NULL_TAG && TAG_ask_pointer_of_tag(tag) != nullptr; }

// A part is its own part; any other loaded object gives the part that owns it. NULL_TAG for a tag
// that is 0, dead or a stub, which callers use as the sign that there is nothing to ask.
tag_t PartOf(tag_t tag) {
  if (!IsLoadedObject(tag)) return NULL_TAG;
  if (PART_is_part(tag)) return tag;
  return OM_ask_owning_part(TAG_ask_pointer_of_tag(tag));
}

bool IsLink(tag_t feature) { return InfoUtils::IsIP(FREC_is_frec(feature) ? TAG_ask_pointer_of_tag(feature) : nullptr); }

// A newly broken link is a broken one too; code that needs the difference compares the status
// itself, as LinkStatus does.
bool IsBrokenStatus(int status) { return status == IP_LINK_STATUS_BROKEN || status == IP_LINK_STATUS_NEWLY_BROKEN; }

// The first selection input of the feature of the class (a section or a collector).
tag_t SelectionOfClass(tag_t feature, Kora::OM::ClassIdentifier class_id) {
  for (tag_t input : SC_ask_selection_of_feature(feature)) {
    const Kora::OM::Object* object = TAG_ask_pointer_of_tag(input);
    if (object != nullptr && object->IsOfClass(class_id)) return input;
  }
  return NULL_TAG;
}

// ---- Rules
// Rule types come in three numbered families (curves, faces, bodies); users see each rule's place
// within its family.
int RuleNumber(int type) {
  // Numbering starts at 1 again in each range: 30 becomes 1 and 38 becomes 9, 15 becomes 1 and 28
  // becomes 14, 40 to 42 become 1 to 3. The types between the ranges (13, 14, 29, 39) and all
  // others give 0.
  if (type >= 1 && type <= 12) return type;
  if (type >= 30 && type <= 38) return type - 29;
  if (type >= 15 && type <= 28) return type - 14;
  if (type >= 40 && type <= 42) return type - 39;
  return 0;
}

// Takes the rule types from the section of a curve feature or the collector of a face or
// copied-body feature; other features give an empty text. Each number is followed by a space, the
// last one included: types 15 and 17 give "1 3 ".
std::string RulesText(tag_t feature) {
  std::vector<int> types;
  if (ModlCurve_is_curves_frec(feature)) {
    tag_t section = EXTRACT_ask_section(feature);
    // The feature's selection inputs are searched only when the feature names no section directly.
    if (section == NULL_TAG) section = SelectionOfClass(feature, Kora::SC_sectionClassId);
    for (tag_t use : SC_ask_section_uses(section)) types.push_back(SC_ask_rule_type(use));
  } else if (IsExtractedOrLinkedSIEnabledFaceFrec(feature) ||
             FREC_parms_is_of_class(feature, Kora::COPY_BODY_feature_parmsClassId)) {
    types = SC_collector_ask_rule_types(SelectionOfClass(feature, Kora::SC_collectorClassId));
  }
  std::string text;
  for (int type : types) text += std::to_string(RuleNumber(type)) + " ";
  return text;
}

// ---- Link context
struct LinkFacts {
  bool link = false;
  bool broken = false;
  // Filled for broken links as well, unlike the ancestor.
  tag_t arrangement = NULL_TAG;
  // Stays NULL_TAG for a broken link, whose transform is not asked here, and for a transform
  // without an assembly context.
  tag_t ancestor = NULL_TAG;  // lowest common ancestor of the link's assembly context
  tag_t context = NULL_TAG;   // the arrangement, else the ancestor; 0 when nothing stands behind it
};

// Gathers once what several titles need. For a feature that is no link all fields keep their
// defaults, so the functions taking the facts can be called without asking first.
LinkFacts FactsOf(tag_t feature) {
  LinkFacts facts;
  facts.link = IsLink(feature);
  if (!facts.link) return facts;
  facts.arrangement = IP_ask_configuration(feature);
  facts.broken = IsBrokenStatus(IP_ask_status_of_tag(feature));
  if (!facts.broken) {
    const tag_t context = XFORM_ask_assy_context_of_xform(IP_ask_xform(feature));
    // The class is checked before the cast below, as the context tag may name another kind of
    // object.
    const Kora::OM::Object* object = IsLive(context) ? TAG_ask_pointer_of_tag(context) : nullptr;
    if (object != nullptr && object->IsOfClass(Kora::XFORM_assy_contextClassId)) {
      facts.ancestor = static_cast<const Kora::XFORM_assy_context*>(object)->GetLowestCommonAncestor();
    }
  }
  // The arrangement wins over the ancestor. If the arrangement is dead, the context becomes 0; the
  // ancestor is not tried in its place.
  facts.context = facts.arrangement != NULL_TAG ? facts.arrangement : facts.ancestor;
  if (!IsLive(facts.context)) facts.context = NULL_TAG;
  return facts;
}

// The caller owns the returned string; null stands for no name. Call it for links only, as the
// fallback asks the link's transform.
char* AssemblyContext(tag_t feature, const LinkFacts& facts) {
  if (facts.context != NULL_TAG) {
    char* name = nullptr;
    PROD_INT_ask_parent_part_name(facts.context, &name);
    return name;
  }
  // With no arrangement or ancestor to name, the context object's own user name is used. Broken
  // links without an arrangement come this way, since their ancestor is not looked up.
  const tag_t context = XFORM_ask_assy_context_of_xform(IP_ask_xform(feature));
  if (!IsLive(context)) return nullptr;
  const UString name = OBJ_ask_user_name(context);
  return name.empty() ? nullptr : SM_string_copy(name.utf8_str());
}

// A context of 0 has no part, so features that are no links end at the first return with null.
char* ContextTimeStamp(const LinkFacts& facts) {
  const tag_t part = PartOf(facts.context);
  if (part == NULL_TAG) return nullptr;
  if (RTENV_ask_qkmanager_active()) return QKMGR_get_assembly_modified_date(part);
  return PROD_INT_ask_modified_date(part, true);
}

char* Arrangement(const LinkFacts& facts) {
  if (facts.arrangement != NULL_TAG) {
    // A link that names an arrangement which is not loaded gives null here and does not fall
    // through to the default name below.
    if (!IsLoadedObject(facts.arrangement) || !CONFG_is_config(facts.arrangement)) return nullptr;
    const UString name = CONFG_is_isolated(facts.arrangement)
                             ? CONFG_ask_configuration_display_name(facts.arrangement)
                             : CONFG_ask_configuration_name(facts.arrangement);
    return SM_string_copy(name.utf8_str());
  }
  // A sound link with an assembly context but no arrangement of its own is shown under this fixed
  // name, which is not localised.
  if (facts.link && !facts.broken && facts.ancestor != NULL_TAG) return SM_string_copy("Arrangement 1");
  return nullptr;
}

// " At TimeStamp(<feature>)" of a link held at a feature of its source part.
std::string TimeStampText(tag_t feature) {
  // The name kept with the link's broken-link data, for when the feature itself cannot be asked;
  // dashes when none was kept.
  auto recorded = [&] {
    EXTRACT_broken_link_data_s data;
    if (EXTRACT_get_broken_link_data(feature, &data) && !data.timestamp_feature_name.empty()) {
      return data.timestamp_feature_name;
    }
    return std::string("---------");
  };
  const tag_t stamp = IP_ask_timestamp_feature(feature);
  if (stamp != NULL_TAG) {
    std::string name;
    // A stamp feature that is not loaded leaves the name empty, and the recorded name takes its
    // place. The text starts with a space because it is appended to "LINKRA Link".
    if (IsLoadedObject(stamp)) name = PROD_INT_ask_feature_display_name(stamp).utf8_str();
    return " At TimeStamp(" + (name.empty() ? recorded() : name) + ")";
  }
  // Curve links may hold their stamps in a list instead. Only whether the list is empty matters
  // here; the name shown is the recorded one.
  if (ModlCurve_is_curves_frec(feature)) {
    std::vector<tag_t> stamps;
    EXTRACT_CURVES_ask_timestamp_list(feature, stamps);
    if (!stamps.empty()) return " At TimeStamp(" + recorded() + ")";
  }
  return std::string();
}

// The feature's displayed name, with its custom name in double quotes when it has one.
std::string FeatureName(tag_t feature, std::string* type) {
  // The composition and the displayed name are both released here, so everything taken from them
  // is copied into strings first. A displayed name Link(3) with the custom name Base gives
  // Link(3)"Base", with no space between.
  FREC_name_composition_s composition;
  char* displayed = FREC_ask_displayed_name(feature, &composition);
  std::string name = displayed != nullptr ? displayed : "";
  SM_free(displayed);
  if (composition.second != nullptr && composition.second[0] != '\0') name += "\"" + std::string(composition.second) + "\"";
  // Must come before FREC_free_composition, after which composition.type may no longer be read.
  if (type != nullptr) *type = composition.type != nullptr ? composition.type : "";
  FREC_free_composition(&composition);
  return name;
}

// ---- Source pairs
struct Pairs {
  // Parallel lists of equal length. entries[i] is the interface publishing sources[i], or the
  // source itself when it has none; the two being different therefore marks an entry shown through
  // an interface.
  std::vector<tag_t> entries, sources;
};

// NULL_TAG tells PairsOf to drop the source: this happens for a source of 0 without an interface
// and, with interfaces_only, for any source that no interface publishes.
tag_t Entry(tag_t source, bool interfaces_only) {
  const tag_t published = PROD_INT_get_product_interface_of_tag(source, true, nullptr, nullptr);
  if (published != NULL_TAG) return published;
  return interfaces_only || source == NULL_TAG ? NULL_TAG : source;
}

// The pairs of the sources in order: a linked feature lists each entry once, an inter-part
// expression every pair.
Pairs PairsOf(const std::vector<tag_t>& sources, bool interfaces_only, bool each_entry_once) {
  Pairs pairs;
  for (tag_t source : sources) {
    const tag_t entry = Entry(source, interfaces_only);
    if (entry == NULL_TAG) continue;
    // Two sources A and B published by one interface P give the single pair (P, A) when entries
    // are listed once, and (P, A), (P, B) otherwise. The first source in order is the one kept.
    if (each_entry_once && std::find(pairs.entries.begin(), pairs.entries.end(), entry) != pairs.entries.end()) {
      continue;
    }
    pairs.entries.push_back(entry);
    pairs.sources.push_back(source);
  }
  return pairs;
}

// A feature without parameters, or one whose link is not associative, has no pairs.
Pairs LinkedFeaturePairs(tag_t feature, bool interfaces_only, bool reduce) {
  if (FREC_ask_parms_of_frec(feature) == nullptr || IP_parms_is_non_associative(feature)) return Pairs();
  Kora::OM::Set* sources = OM_create_tag_set();
  for (tag_t source : IP_ask_link_sources(feature, true)) sources->Insert(source);
  // Reduction has to come before the pairing: it compares faces, edges and bodies with each other,
  // and the pairs may already hold interfaces in their place.
  if (reduce) PROD_INT_reduce_linked_sources_set(sources);
  Pairs pairs = PairsOf(sources->Members(), interfaces_only, true);
  // The set is a temporary object of this function. The pairs hold copies of the tags, so it can
  // be deleted before they are returned.
  OM_delete_object(sources);
  return pairs;
}

Pairs ExpressionPairs(tag_t expression, bool interfaces_only) {
  Kora::OM::Set* sources = OM_create_tag_set();
  // The null arguments mean that names whose source cannot be reached are passed over without
  // notice, and the search goes on to the remaining names.
  PROD_INT_get_inter_part_exp_sources(expression, sources, nullptr, nullptr, nullptr);
  Pairs pairs = PairsOf(sources->Members(), interfaces_only, false);
  OM_delete_object(sources);
  return pairs;
}

std::string EntityNames(const Pairs& pairs) {
  std::string text;
  for (size_t i = 0; i < pairs.entries.size(); ++i) {
    if (i > 0) text += ", ";
    // The second argument is true when the entry is an interface standing in for its source.
    text += PROD_INT_ask_full_source_name(pairs.entries[i], pairs.entries[i] != pairs.sources[i]).utf8_str();
  }
  return text;
}

std::string TimeStamps(const Pairs& pairs) {
  std::string text;
  // The dates are those of the sources, not of the interfaces shown for them. A source without a
  // date still gets its place, as in "d1, , d3", so the dates stay in step with the names of
  // EntityNames.
  for (size_t i = 0; i < pairs.sources.size(); ++i) {
    if (i > 0) text += ", ";
    char* date = PROD_INT_ask_modified_date(pairs.sources[i], false);
    if (date != nullptr) text += date;
    SM_free(date);
  }
  return text;
}

// Each out pointer may be null if the caller does not want that result. With no pairs the count is
// 0 and the arrays are null; otherwise the caller owns the allocated arrays.
void HandOutPairs(const Pairs& pairs, int* count, tag_t** entries, tag_t** sources) {
  if (count != nullptr) *count = static_cast<int>(pairs.entries.size());
  if (entries != nullptr) *entries = nullptr;
  if (sources != nullptr) *sources = nullptr;
  if (pairs.entries.empty()) return;
  const size_t bytes = sizeof(tag_t) * pairs.entries.size();
  if (entries != nullptr) {
    *entries = static_cast<tag_t*>(SM_alloc(bytes));
    std::copy(pairs.entries.begin(), pairs.entries.end(), *entries);
  }
  if (sources != nullptr) {
    *sources = static_cast<tag_t*>(SM_alloc(bytes));
    std::copy(pairs.sources.begin(), pairs.sources.end(), *sources);
  }
}

// ---- Link status
bool IsOutOfDate(tag_t feature) {
  if (DUC_is_object_out_of_date(feature)) return true;
  using Modules = Kora::ModlFeature::IPartModuleUtils;
  // The module code is reached through a registry, so this library works without it: when nothing
  // is registered, only the test above decides.
  const auto* modules = Kora::System::LibraryCallbackRegistrant::Find<const Modules>(typeid(Modules).name());
  // Bookkeeping bits are masked out, so a feature with nothing else pending still counts as up to
  // date.
  return modules != nullptr && (modules->AskPendingUpdateBits(feature) & ~Kora::ModlFeature::MODULE_PENDING_BOOKKEEPING) != 0;
}

// Whether the update state of the link cannot be known in this session: a source part is not
// loaded, or a source's state is unknown to the navigator.
bool UpdateStateUnknown(tag_t feature) {
  // While the manager is active the state is taken as known and the source parts are not looked
  // at.
  if (RTENV_ask_qkmanager_active()) return false;
  return InfoUtils::IsAnySourcePartUnloaded(feature, false, nullptr) ||
         (GetObjectState(feature) & PN_STATE_SOURCE_STATE_UNKNOWN) != 0;
}

// Out of date or up to date as the link's update state says, when it can be known.
std::string UpdateState(tag_t feature, const char* key, const char* english, unsigned int bit, const char* unknown_key,
                        unsigned int& mask) {
  // The unknown case replaces both the text and the bit, so a caller sees either the state's bit
  // or PROD_INT_LINK_UNKNOWN from here, not both.
  if (UpdateStateUnknown(feature)) {
    mask |= PROD_INT_LINK_UNKNOWN;
    return Text(unknown_key, "Unknown");
  }
  mask |= bit;
  return Text(key, english);
}

// The first state that applies decides, in this order: inactive, broken, frozen part, suppressed,
// out of date, partially loaded part, up to date. Bits are only added to mask, so the caller must
// start it at a known value. With detailed, reasons and a delay are added to the text, and the
// delay also to the mask.
std::string LinkStatus(tag_t feature, bool detailed, unsigned int& mask) {
  const tag_t part = PartOf(feature);
  const int status = IP_ask_status_of_tag(feature);
  if (status == IP_LINK_STATUS_INACTIVE) {
    mask |= PROD_INT_LINK_INACTIVE;
    std::string text = Text("InactiveLabel", "Inactive");
    if (detailed && COPY_BODY_has_consumed_parent(feature)) {
      text += Text("SourceBodyConsumedByBooleanFeatureLabel", " (Source body consumed by boolean feature)");
    }
    return text;
  }
  if (IsBrokenStatus(status)) {
    std::string text;
    if (status == IP_LINK_STATUS_NEWLY_BROKEN) {
      text = Text("NewlyLabel", "Newly ");
      // The bit for broken is set below as well, so a test for broken links needs to look at one
      // bit only.
      mask |= PROD_INT_LINK_NEWLY_BROKEN;
    }
    text += Text("BrokenLabel", "Broken");
    mask |= PROD_INT_LINK_BROKEN;
    if (detailed) {
      const int reasons = IP_ask_reason_for_broken_status(feature);
      std::string listed;
      for (const BrokenReason& reason : BrokenReasons()) {
        const std::string label = Text(reason.key, reason.english);
        if ((reasons & reason.bit) == 0) continue;
        // Reasons follow the order of the table: a missing seed face and missing parent geometry
        // give "Broken (Seed Face Is Missing, Parent Geometry Is Missing)".
        if (!listed.empty()) listed += ", ";
        listed += label;
      }
      text += " (" + listed + ")";
    }
    return text;
  }
  // A frozen part hides whatever its links would say about suppression or being out of date, as
  // this branch returns before those tests.
  const int delay = DUC_ask_part_interpart_delay_status(part);
  if ((delay & DUC_PART_FROZEN) != 0) {
    mask |= PROD_INT_LINK_FROZEN;
    std::string text = Text("FrozenLabel", "Frozen");
    // Any delay bit besides the frozen one counts as a delay.
    if (detailed && (delay & ~DUC_PART_FROZEN) != 0) {
      text += ", " + Text("DelayedLabel", "Delayed");
      mask |= PROD_INT_LINK_DELAYED;
    }
    return text;
  }
  std::string text;
  if (status == IP_LINK_STATUS_SUPPRESSED) {
    mask |= PROD_INT_LINK_SUPPRESSED;
    text = Text("SuppressedLabel", "Suppressed");
    // Without detailed the reason stays 0, which also switches off the bracketed part. With both
    // reasons the text reads "Suppressed (Component, Inactive Alternates)".
    const int reason = detailed ? IP_ask_reason_for_inactive_status(feature) : 0;
    const bool component = (reason & IP_INACTIVE_COMPONENT) != 0;
    const bool alternative = (reason & IP_INACTIVE_ALTERNATIVE) != 0;
    if (component || alternative) {
      text += " (";
      if (component) text += Text("ComponentLabel", "Component");
      if (component && alternative) text += ", ";
      if (alternative) text += Text("InactiveAlternativesLabel", "Inactive Alternates");
      text += ")";
    }
  } else if (FREC_ask_suppress_flag(feature) != 0) {
    // The feature itself is suppressed although the link status does not say so; no reason is
    // listed for it.
    mask |= PROD_INT_LINK_SUPPRESSED;
    text = Text("SuppressedLabel", "Suppressed");
  } else if (IsOutOfDate(feature)) {
    text = UpdateState(feature, "OutOfDateLabel", "Out of Date", PROD_INT_LINK_OUT_OF_DATE, "UnknownLabel1", mask);
  } else if (part != NULL_TAG && PART_partially_loaded(part)) {
    // Reached only when nothing marks the feature as out of date. With the part partially loaded,
    // that is not enough to call it up to date.
    text = Text("UnknownUpdateStatusLabel", "Unknown Update Status");
    mask |= PROD_INT_LINK_UNKNOWN;
  } else {
    text = UpdateState(feature, "UpToDateLabel", "Up to Date", PROD_INT_LINK_UP_TO_DATE, "UnknownLabel2", mask);
  }
  // Applies to the states that did not return above, giving for example "Up to Date, Delayed".
  if (detailed && DUC_are_geometry_and_expressions_delayed(false, part)) {
    text += ", " + Text("DelayedLabel", "Delayed");
    mask |= PROD_INT_LINK_DELAYED;
  }
  return text;
}

// ---- Expressions
const Kora::EXP_generic* Expression(tag_t tag) {
  // The tag is checked before the cast; callers take null as the sign that it names no expression.
  return EXP_is_expression(tag) ? static_cast<const Kora::EXP_generic*>(TAG_ask_pointer_of_tag(tag)) : nullptr;
}

std::string ExpressionDescription(tag_t expression, const Kora::EXP_generic& object) {
  // A left-hand side that names an expression of another part makes this an overriding expression.
  // In a frozen part the result reads "Frozen Over-riding Expression".
  std::string text = EXP__is_foreign_name_(object.GetLHS().utf8_str()) ? "Over-riding Expression" : "Inter-part Expression";
  if ((DUC_ask_part_status(PartOf(expression)) & DUC_PART_FROZEN) != 0) {
    const UString frozen = Kora::System::L10N::Localize(kSourceFile, "FrozenLabel2", "Frozen", "Modeling->Tools->Expressions");
    text = std::string(frozen.utf8_str()) + " " + text;
  }
  return text;
}

std::string ExpressionFormula(tag_t expression, const Kora::EXP_generic& object) {
  if (!EXP_kf_is_rhs_interpart_exp(expression)) return EXP_ask_formula(expression).utf8_str();
  const UString interpart =
      Kora::System::L10N::Localize(kSourceFile, "InterpartLinkBrowser", "(Interpart)", "Assemblies->Linkra");
  // The right-hand side is replaced by a label: an expression p5 that refers to another part reads
  // "p5=(Interpart)".
  return std::string(object.GetLHS().utf8_str()) + "=" + interpart.utf8_str();
}

// Adds the source of one name of an expression's text; false when the source cannot be reached.
bool AddSourceOfName(const Kora::ESS_part& store, const UString& name, Kora::OM::Set* sources) {
  // Parts store references in two ways. Here the name is that of a local expression whose
  // right-hand side may hold a reference object; below, the name itself spells out the part and
  // the expression.
  if (store.UsesInterpartReferences()) {
    const tag_t local = EXP_generic_ask_exp_of_var(store.AskPart(), name.utf8_str());
    const Kora::EXP_generic* object = Expression(local);
    // Names that are no local expression, or whose expression holds no reference, have no source
    // in another part. That is not a failure, so the answer is true.
    if (object == nullptr) return true;
    const tag_t reference = store.AskInterpartReference(object->GetRHS());
    if (reference == NULL_TAG) return true;
    const tag_t source_part = EXP_kf_ask_source_part_of_cached_exp(reference);
    // The source part must be loaded and have expressions before the source is asked for;
    // otherwise the caller is told that it cannot be reached.
    if (source_part == NULL_TAG || !IsLoadedObject(source_part) || EXP__ask_exp_part_of_part(source_part) == nullptr) {
      return false;
    }
    const tag_t source = EXP_kf_ask_source_of_cached_exp(reference);
    if (source != NULL_TAG) sources->Insert(source);
    return true;
  }
  if (!EXP__is_foreign_name_(name.utf8_str())) return true;
  UString part_name, expression_name;
  EXP__dissect_foreign_exp(name.utf8_str(), &part_name, &expression_name);
  const tag_t part = EXP_ask_part_of_name_(&store, part_name.utf8_str());
  if (part == NULL_TAG || EXP__ask_exp_part_of_part(part) == nullptr) return false;
  const tag_t source = EXP_generic_ask_exp_of_var(part, expression_name.utf8_str());
  // False is kept for a part that cannot be reached. A reachable part without an expression of
  // that name adds nothing and still gives true.
  if (source != NULL_TAG) sources->Insert(source);
  return true;
}

}  // namespace

void PROD_INT_ask_linked_feature_attributes(tag_t feature, int count, const char* const* titles, bool* present,
                                            char** values, bool interfaces_only, unsigned int* status_mask) {
  // Nothing is written when the arguments or the feature do not qualify, neither values nor
  // present, so callers must set up both arrays beforehand.
  if (count <= 0 || titles == nullptr || values == nullptr || !IsLoadedObject(feature) || !FREC_is_frec(feature))
    return;
  const LinkFacts facts = FactsOf(feature);
  // Comes before the loop so that built-in titles are stored last into the same slots, while
  // titles the loop does not know keep what was found here.
  FillUserAttributes(feature, count, titles, values);
  // The sources are collected once for all the titles that list them: as they are, and reduced.
  std::optional<Pairs> sources[2];
  const auto pairs = [&](bool reduce) -> const Pairs& {
    std::optional<Pairs>& once = sources[reduce ? 1 : 0];
    // Collecting waits for the first title that lists sources, so a query without such titles does
    // not pay for it.
    if (!once.has_value()) once = LinkedFeaturePairs(feature, interfaces_only, reduce);
    return *once;
  };
  unsigned int ignored = 0;
  // Only "Status" adds bits; without that title the caller's mask stays as it was.
  unsigned int& mask = status_mask != nullptr ? *status_mask : ignored;
  for (int i = 0; i < count; ++i) {
    const char* title = titles[i];
    if (title == nullptr) continue;
    char** slot = &values[i];
    if (Is(title, "Rules")) {
      Store(slot, RulesText(feature));
    } else if (Is(title, "Name")) {
      Store(slot, FeatureName(feature, nullptr));
    } else if (Is(title, "Type")) {
      std::string type;
      FeatureName(feature, &type);
      Store(slot, type);
    } else if (Is(title, "Parent_Part")) {
      char* name = nullptr;
      PROD_INT_ask_parent_part_name(feature, &name);
      Store(slot, name);
    } else if (Is(title, "Last_Modified_By")) {
      Store(slot, PROD_INT_ask_last_modified_by(feature));
    } else if (Is(title, "Modified_Date")) {
      Store(slot, PROD_INT_ask_modified_date(feature, false));
    } else if (Is(title, "Description")) {
      Store(slot, facts.link ? "LINKRA Link" + TimeStampText(feature) : std::string("Feature Record"));
    } else if (Is(title, "Interpart_Link_Type")) {
      // -1 stands for a feature that is no link, which gets an empty text; a link of neither known
      // type reads "Unknown".
      const int type = facts.link ? IP_ask_link_type(feature) : -1;
      Store(slot, std::string(type == IP_LINK_TYPE_POSITION_INDEPENDENT ? "Position Independent"
                              : type == IP_LINK_TYPE_POSITION_DEPENDENT ? "Position Dependent"
                              : facts.link                              ? "Unknown"
                                                                        : ""));
    } else if (Is(title, "Status")) {
      Store(slot, LinkStatus(feature, true, mask));
    } else if (Is(title, "Assembly_Context")) {
      Store(slot, facts.link ? AssemblyContext(feature, facts) : nullptr);
    } else if (Is(title, "Context_Time_Stamp")) {
      Store(slot, ContextTimeStamp(facts));
    } else if (Is(title, "Arrangement")) {
      Store(slot, Arrangement(facts));
    } else if (Is(title, "Referenced_Entities") || Is(title, "Cached_Referenced_Entities")) {
      // The "Cached_" titles list the reduced sources, the plain ones all of them.
      const bool reduce = Is(title, "Cached_Referenced_Entities");
      Store(slot, facts.link ? EntityNames(pairs(reduce)) : std::string());
    } else if (Is(title, "Referenced_Time_Stamps") || Is(title, "Cached_Referenced_Time_Stamps")) {
      const bool reduce = Is(title, "Cached_Referenced_Time_Stamps");
      Store(slot, facts.link ? TimeStamps(pairs(reduce)) : std::string());
    } else {
      // Skips EmptyIfNull, so that an unknown title without a user attribute keeps its null slot
      // and is reported as absent.
      continue;
    }
    EmptyIfNull(slot);
  }
  SetPresence(count, titles, present, values);
}

void PROD_INT_ask_linked_feature_out_of_box_attributes(tag_t feature, int* n, char*** titles, char*** values,
                                                       unsigned int* status_mask) {
  if (n == nullptr || titles == nullptr || values == nullptr) return;
  // Asks with interfaces_only false, so sources without an interface are listed too. For a tag
  // that is no loaded feature the titles still come back, with none of the values filled in.
  HandOut(Strings(kLinkedFeatureTitles), n, titles, values, [&](int count, char** list, char** slots) {
    PROD_INT_ask_linked_feature_attributes(feature, count, list, nullptr, slots, false, status_mask);
  });
}

void PROD_INT_fill_expression_attribute_values(tag_t expression, int count, const char* const* titles, bool* present,
                                               char** values, bool interfaces_only) {
  const Kora::EXP_generic* object = Expression(expression);
  // As for linked features, nothing is written for a tag that is no expression. User attributes
  // are not looked up here.
  if (count <= 0 || titles == nullptr || values == nullptr || object == nullptr) return;
  const tag_t part = PartOf(expression);
  std::optional<Pairs> sources;
  const auto pairs = [&]() -> const Pairs& {
    if (!sources.has_value()) sources = ExpressionPairs(expression, interfaces_only);
    return *sources;
  };
  for (int i = 0; i < count; ++i) {
    const char* title = titles[i];
    if (title == nullptr) continue;
    char** slot = &values[i];
    if (Is(title, "Name")) {
      Store(slot, object->GetLHS());
    } else if (Is(title, "Parent_Part")) {
      char* name = nullptr;
      PROD_INT_ask_parent_part_name(expression, &name);
      Store(slot, name);
    } else if (Is(title, "Last_Modified_By")) {
      Store(slot, PROD_INT_ask_last_modified_by(expression));
    } else if (Is(title, "Modified_Date")) {
      Store(slot, PROD_INT_ask_modified_date(expression, false));
    } else if (Is(title, "Type")) {
      const char* type = EXP_ask_type_name(expression);
      Store(slot, SM_string_copy(type != nullptr ? type : ""));
    } else if (Is(title, "Description")) {
      Store(slot, ExpressionDescription(expression, *object));
    } else if (Is(title, "Value")) {
      UString text;
      EXP_ask_value_text(expression, &text);
      Store(slot, text);
    } else if (Is(title, "Formula")) {
      Store(slot, ExpressionFormula(expression, *object));
    } else if (Is(title, "Unit")) {
      // The unit is not asked while the part is missing or only partially loaded. The title still
      // counts as recognised, so EmptyIfNull runs on its slot.
      if (part != NULL_TAG && !PART_partially_loaded(part)) {
        const Kora::Part::Unit::TypeRef unit = EXP_ask_unit(expression);
        Store(slot, unit.IsValid() ? Kora::Part::Unit::GetSymbol(unit) : UString());
      }
    } else if (Is(title, "Referenced_Entities")) {
      Store(slot, EntityNames(pairs()));
    } else if (Is(title, "Referenced_Time_Stamps")) {
      Store(slot, TimeStamps(pairs()));
    } else {
      continue;
    }
    EmptyIfNull(slot);
  }
  SetPresence(count, titles, present, values);
}

void PROD_INT_ask_expression_out_of_box_attributes(tag_t expression, int* n, char*** titles, char*** values) {
  if (n == nullptr || titles == nullptr || values == nullptr) return;
  // Override titles replace the default list as a whole; they are not added to it.
  const std::vector<std::string> list = OverrideTitles().empty() ? Strings(kExpressionTitles) : OverrideTitles();
  HandOut(list, n, titles, values, [&](int count, char** names, char** slots) {
    // interfaces_only is true here, so an override asking for "Referenced_Entities" lists just the
    // sources that an interface publishes.
    PROD_INT_fill_expression_attribute_values(expression, count, names, nullptr, slots, true);
  });
}

void PROD_INT_set_override_out_of_box_attributes_to_query(const std::vector<std::string>& titles) {
  // Adds to the titles already set: a call with A and then one with B leaves A, B. Clear the list
  // first to replace it.
  OverrideTitles().insert(OverrideTitles().end(), titles.begin(), titles.end());
}

void PROD_INT_clear_override_out_of_box_attributes_to_query() { OverrideTitles().clear(); }

char* PROD_INT_get_linkra_link_status(tag_t feature, bool detailed, unsigned int* status_mask) {
  unsigned int ignored = 0;
  // The caller owns the returned copy. The mask is added to, not reset, so it should be 0 on
  // entry.
  return SM_string_copy(LinkStatus(feature, detailed, status_mask != nullptr ? *status_mask : ignored).c_str());
}

// Adds the sources of an expression to the caller's set: first the parents the expression itself
// reports, then those reached through the names in its text. missing, stop and mask may be null,
// and they are only ever raised, so the caller sets their starting values.
void PROD_INT_get_inter_part_exp_sources(tag_t expression, Kora::OM::Set* sources, bool* missing, bool* stop,
                                         unsigned int* mask) {
  const Kora::EXP_generic* object = Expression(expression);
  if (sources == nullptr || object == nullptr) return;
  std::vector<tag_t> parents;
  object->ask_interpart_parents(&parents);
  for (tag_t parent : parents) sources->Insert(parent);
  const Kora::ESS_part* store = EXP__ask_exp_part_of_part(PartOf(expression));
  if (store == nullptr) return;
  // The left-hand side is read too, because an overriding expression names its foreign expression
  // there.
  for (const UString& text : {object->GetRHS(), object->GetLHS()}) {
    for (const UString& name : EXP__ask_vars_of_exp_str_tol(store, text)) {
      if (AddSourceOfName(*store, name, sources)) continue;
      if (missing != nullptr) *missing = true;
      if (mask != nullptr) *mask |= PROD_INT_LINK_SOURCE_MISSING;
      // Passing stop asks for an early end: the names of the text at hand are left at the first
      // one whose source cannot be reached.
      if (stop != nullptr) {
        *stop = true;
        break;
      }
    }
  }
}

// Thins out a list that holds a body together with its own faces or edges. For a body B and its
// face F: with only B published, B stays; with F published, F stays; with neither published, F
// stays.
void PROD_INT_reduce_linked_sources_set(Kora::OM::Set* sources) {
  if (sources == nullptr) return;
  // Decisions are taken on the members as they were, so that the order of the set and the
  // deletions made on the way never change the outcome.
  const std::vector<tag_t> members = sources->Members();
  auto own_interface = [](tag_t object) {
    return PROD_INT_get_product_interface_of_tag(object, false, nullptr, nullptr) != NULL_TAG;
  };
  // -1 covers tags that are not loaded, objects that are no entities and entities that are no
  // solids, so such members match no subtype and stay in the set.
  auto solid_subtype = [](tag_t object) {
    if (!IsLoadedObject(object) || !RM_is_entity(object)) return -1;
    int type = 0, subtype = 0;
    RM_ask_entity_type_and_subtype(object, &type, &subtype);
    return type == ES_SOLID_ENTITY_TYPE ? subtype : -1;
  };
  auto is_topology = [&](tag_t object) {
    const int subtype = solid_subtype(object);
    return subtype == ES_SOLID_SUBTYPE_FACE || subtype == ES_SOLID_SUBTYPE_EDGE;
  };
  for (tag_t member : members) {
    if (is_topology(member)) {
      const tag_t body = ES_solid_ask_parent_body(member);
      // An unpublished face or edge of a published body goes, as the body's interface speaks for
      // it. One with its own interface is kept.
      if (!own_interface(member) && body != NULL_TAG && own_interface(body)) sources->Remove(member);
      continue;
    }
    if (solid_subtype(member) != ES_SOLID_SUBTYPE_BODY) continue;
    const bool published = own_interface(member);
    bool has_topology = false, has_published_topology = false;
    for (tag_t other : members) {
      // Looks only at the faces and edges of this very body; those of other bodies in the set do
      // not count.
      if (!is_topology(other) || ES_solid_ask_parent_body(other) != member) continue;
      has_topology = true;
      has_published_topology = has_published_topology || own_interface(other);
    }
    // A published body gives way to the interfaces of its own faces and edges; an unpublished one
    // to any face or edge of it that is listed.
    if (published ? has_published_topology : has_topology) sources->Remove(member);
  }
}

void PROD_INT_ask_expression_referenced_entities(tag_t expression, int* count, tag_t** entries, tag_t** sources,
                                                 bool interfaces_only) {
  // A tag that is no expression still resets the outputs, to a count of 0 and null arrays.
  HandOutPairs(Expression(expression) != nullptr ? ExpressionPairs(expression, interfaces_only) : Pairs(), count,
               entries, sources);
}

void PROD_INT_ask_linked_feature_referenced_entities(tag_t feature, int* count, tag_t** entries, tag_t** sources,
                                                     bool interfaces_only, bool reduce) {
  // The loaded test comes first because LinkedFeaturePairs asks the feature's parameters at once;
  // other tags give empty outputs.
  HandOutPairs(IsLoadedObject(feature) ? LinkedFeaturePairs(feature, interfaces_only, reduce) : Pairs(), count, entries,
               sources);
}
