// Reference sets of a useRefsets value, membership in a list of them, and the geometries that go
// into the promotion JT file of a component.
#include <kora/assy.h>
#include <kora/design_occurrence.h>
#include <kora/external_file_references.h>
#include <kora/mach.h>
#include <kora/part.h>
#include <kora/error.h>
#include <kora/occ.h>
#include <kora/occ_parts.h>
#include <kora/part_load.h>
#include <kora/part_structure.h>
#include <kora/prom.h>
#include <kora/rdebug.h>
#include <kora/refset.h>
#include <kora/refset_names.h>
#include <kora/rm.h>
#include <lvtrans.h>

#include "translate/lvtrans_bridge_internal.h"

#include <cstring>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "translate/lvtrans_save_internal.h"

namespace {

// Turns a useRefsets value into reference-set tags, tests an object against such a list, and
// builds from both the geometries of a component's promotion JT file. That last step keys the
// given geometries by prototype or promotion source, adds the part's bodies the value selects that
// are not there yet, and then filters the result by the same list. The functions at the end
// classify a part, one of them through a process-wide flag that is read once and kept until
// ForgetKpdActive clears it.
constexpr int kSolidType = 70;
constexpr int kBodySubtype = 0;

std::string Trim(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t\r\n");
  // Text of nothing but blanks ends here, since substr with npos as its start would throw
  // std::out_of_range.
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// The names of a list value: split at "," where "\" escapes the next character, each trimmed.
std::vector<std::string> SplitNames(const char* value) {
  std::vector<std::string> names;
  std::string current;
  for (const char* c = value; *c != '\0'; ++c) {
    // The backslash is dropped and the character after it taken as it is, so "A\,B,C" gives "A,B"
    // and "C". A backslash that ends the value has nothing to escape and stays in the name.
    if (*c == '\\' && c[1] != '\0') {
      current += *++c;
    } else if (*c == ',') {
      names.push_back(Trim(current));
      current.clear();
    } else {
      current += *c;
    }
  }
  // The text after the last comma is a name too, even an empty one: "A," gives "A" and "", and an
  // empty value gives one empty name, not none.
  names.push_back(Trim(current));
  return names;
}

bool IsBody(tag_t object) {
  return RM_is_entity(object) && RM_ask_entity_type(object) == kSolidType && RM_ask_entity_subtype(object) == kBodySubtype;
}

// Occurrences are replaced by their prototypes, so the result can be compared with the keys of the
// promotion geometries. Two occurrences of one body give it twice; the caller's set folds them.
std::vector<tag_t> BodyMembers(tag_t refset) {
  std::vector<tag_t> bodies;
  if (refset == NULL_TAG) return bodies;
  for (tag_t member : OCC_ask_ref_set_members(refset)) {
    if (OCC_is_occurrence(member)) member = OCC_ask_prototype(member);
    if (IsBody(member)) bodies.push_back(member);
  }
  return bodies;
}

bool Traced() { return RDEBUG_ask_flag("LVTRANS_jt", 1) != 0; }

}  // namespace

// Keywords are compared exactly, so "default" is read as a list with one name. An empty result
// stands for a null value as well as for "ALL", and callers that must tell them apart have to look
// at the value itself.
void LVTRANS_QK_get_refsets(tag_t part, const char* use_refsets, LVTRANS_refset_list_t& refsets) {
  refsets.clear();
  if (use_refsets == nullptr) return;
  if (std::strcmp(use_refsets, "DEFAULT") == 0) {
    for (const std::string& name : ASSY_ask_model_reference_sets()) {
      const tag_t found = OCC_find_ref_set_by_name(part, name.c_str());
      // A model name the part has no set for falls back to the part's model reference set, so with
      // two names missing the same tag is listed twice.
      refsets.push_back(found != NULL_TAG ? found : REFSET_ask_model(part));
    }
  } else if (std::strcmp(use_refsets, "ALL") == 0) {
    return;
  } else if (std::strcmp(use_refsets, "ALL_NAMED") == 0) {
    for (const tag_t refset : OCC_ask_ref_sets_of_part(part)) refsets.push_back(refset);
  } else {
    // The list keeps one entry for each name, in order, and a name that is not found leaves
    // NULL_TAG in its place. Users of the list have to skip such entries.
    for (const std::string& name : SplitNames(use_refsets)) refsets.push_back(OCC_find_ref_set_by_name(part, name.c_str()));
  }
}

// An empty list has no members, so the answer is false for any object; a caller that means "no
// restriction" must not ask.
bool LVTRANS_QK_is_object_refset_member(tag_t object, LVTRANS_refset_list_t refsets) {
  for (const tag_t refset : refsets) {
    if (refset != NULL_TAG && OCC_ref_set_member(refset, object)) return true;
  }
  return false;
}

// Results are appended to out, which is not cleared first. Say occurrence 10 shows body 5,
// occurrence 11 shows a promotion of body 5, and the part's bodies are 5 and 8: under "ALL", 10 is
// kept under key 5, 11 is dropped as a repeat, 8 is added as itself, and out receives 10 and 8.
void LVTRANS_QK_get_all_promotion_part_occ_geometries(tag_t part_occ, const tag_t* geometries, int count,
                                                      const char* use_refsets, LVTRANS_refset_list_t& out) {
  const bool traced = Traced();
  if (traced) ERROR_lprintf("using get_all_promotion_part_occ_geometries() to get all geometries in part occurance\n\n");
  // Each geometry is keyed by what it shows: its prototype, or a promotion's source.
  std::map<tag_t, tag_t> geometry_of;
  // Holds the order in which keys were first met. The map iterates by tag, so the output is driven
  // by this vector to keep the given order, with added bodies at the end.
  std::vector<tag_t> keys;
  if (traced) ERROR_lprintf("++++++geometry proto tags we are getting for promotion jt : \n%s\n", "OccTag    ProtoTag    PromoSourceTag");
  for (int i = 0; i < count; ++i) {
    const tag_t g = geometries[i];
    const tag_t prototype = OCC_is_occurrence(g) ? OCC_ask_prototype(g) : g;
    const bool promotion = PROM_is_object_a_promotion(prototype);
    const tag_t key = promotion ? PROM_ask_source_of_pto(prototype) : prototype;
    if (traced) {
      if (promotion) {
        ERROR_lprintf("[%d*]    %d    (%d)   \n", g, prototype, key);
      } else {
        ERROR_lprintf("[%d]     %d   \n", g, prototype);
      }
    }
    // emplace leaves an existing entry alone, so the first geometry given for a key is the one
    // that goes out.
    if (geometry_of.emplace(key, g).second) keys.push_back(key);
  }
  if (traced) {
    ERROR_lprintf("NOTE: [] shows original geometry occ tags which are going for translation.\n");
    ERROR_lprintf("NOTE: * indicates the promotinal geometry occurance\n");
    ERROR_lprintf("NOTE: () indicates promotinal geometry source tag\n");
  }

  const tag_t part = OCC_ask_part_of_part_occ(part_occ);
  const std::string value = use_refsets != nullptr ? use_refsets : "";
  const bool all = value == "ALL";
  const bool as_configured = value == "AS_CONFIGURED";
  std::set<tag_t> bodies;
  LVTRANS_refset_list_t listed;
  if (part != NULL_TAG && use_refsets != nullptr) {
    if (all) {
      // Bodies are cycled only when their chain is fully loaded; otherwise none are added and the
      // geometries passed in go out alone.
      if (RM_entity_chain_is_fully_loaded(part, kSolidType)) {
        for (const tag_t body : PART_ask_entities_of_type(part, kSolidType)) {
          if (RM_ask_entity_subtype(body) == kBodySubtype) bodies.insert(body);
        }
      }
    } else if (as_configured) {
      const tag_t component = OCC_ask_component_of_part_occ(part_occ);
      const char* name = component != NULL_TAG ? ASSY_ask_component_ref_set(component) : nullptr;
      // A component without a reference-set name adds no bodies, and its given geometries still
      // pass, since this mode is not filtered below.
      if (name != nullptr && *name != '\0') {
        for (const tag_t body : BodyMembers(OCC_find_ref_set_by_name(part, name))) bodies.insert(body);
      }
    } else {
      LVTRANS_QK_get_refsets(part, use_refsets, listed);
      for (const tag_t refset : listed) {
        for (const tag_t body : BodyMembers(refset)) bodies.insert(body);
      }
    }
  }
  if (traced) ERROR_lprintf("\n++++++geometry proto tags we have cycled : \n");
  int added = 0;
  for (const tag_t body : bodies) {
    const bool known = geometry_of.count(body) != 0;
    if (traced) ERROR_lprintf(known ? "%d   \n" : "%d**   \n", body);
    if (known) continue;
    // An added body has no occurrence among the given geometries, so it stands for itself.
    geometry_of.emplace(body, body);
    keys.push_back(body);
    ++added;
  }
  if (traced) {
    ERROR_lprintf("NOTE: ** indicates this proto geometry tag needs to be added in promotion jt\n\n");
    if (added > 0) {
      ERROR_lprintf("We have added %d new geometries in promotion jt\n", added);
    } else {
      ERROR_lprintf("No extra geometries added in previous list\n");
    }
  }
  const bool filter_by_list = !all && !as_configured;
  for (const tag_t key : keys) {
    // Membership is asked for the key, that is the prototype or promotion source, and not for the
    // occurrence that goes out.
    if (filter_by_list && !LVTRANS_QK_is_object_refset_member(key, listed)) continue;
    out.push_back(geometry_of[key]);
  }
  if (traced) {
    ERROR_lprintf("Final List of geometries for promotion\n");
    for (const tag_t g : out) ERROR_lprintf("[%d]\n", g);
  }
}

bool LVTRANS_QK_is_part_df(tag_t part) {
  if (part == NULL_TAG || !RTENV_ask_qkmanager_active()) return false;
  const char* file = PART_ask_filename_of_part(part);
  return file != nullptr && Kora::System::FileSpec::IsOfType(Kora::UString(file), "QJINDesignFeature");
}

std::vector<std::string> Kora::Lvtrans::SplitRefsetNames(const char* value) {
  // Null gives no names at all, unlike an empty string, which gives one empty name.
  return value != nullptr ? SplitNames(value) : std::vector<std::string>();
}

namespace {

// Whether the product-design integration is active, read on first need: it is chosen when the
// host starts and stays so.
std::optional<bool>& KpdActive() {
  // Returned by reference so that the reader and ForgetKpdActive work on the same value.
  static std::optional<bool> active;
  return active;
}

}  // namespace

void Kora::Lvtrans::ForgetKpdActive() { KpdActive().reset(); }

bool LVTRANS_QK_is_part_kce(tag_t part) {
  if (!KpdActive().has_value()) KpdActive() = RTENV_ask_kpd_active();
  if (!*KpdActive() || part == NULL_TAG) return false;
  // A tag whose object is not a PART_part gives null here and is answered with false, as are
  // worksets and subsets.
  const auto* part_object = dynamic_cast<const Kora::PART_part*>(OM_ask_object_of_tag(part));
  if (part_object == nullptr || part_object->IsWorkset() || part_object->IsSubset()) return false;
  // A KCE part holds its content through one instance of that kind, made first.
  const std::vector<tag_t> instances = ASSY_ask_components_of_part(PART_ask_occ_part_of_part(part));
  // The emptiness test must come first, because front() on an empty vector is undefined. Later
  // instances are not looked at.
  return !instances.empty() && ASSY_is_design_occurrence_instance(instances.front()) &&
         ASSY_ask_design_occurrence_kind(instances.front()) == ASSY_DESIGN_OCCURRENCE_KIND_KCE;
}
