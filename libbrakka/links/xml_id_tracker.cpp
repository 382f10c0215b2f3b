// The XML id tracker: key maps per element kind sharing one counter, key texts of ids, debug ids
// numbered by key text, and the unique and display names of parts its keys are built from.
#include <kora/error.h>
#include <kora/ip_links.h>
#include <kora/mach.h>
#include <kora/part_state.h>
#include <kora/qkmgr.h>
#include <kora/sm.h>

#include <map>
#include <set>
#include <string>

#include "links_query_utils.h"
#include "links_xml_ids.h"

namespace Kora::Assy::Linkra {

namespace {

enum Kind {
  kParts,
  kFeatures,
  kFeatureRelations,
  kPartRelations,
  kInterfaces,
  kTermini,
  kTerminusRelations,
  kGenericNodes,
  kGenericRelations,
  kKinds
};

constexpr const char* kGroupMark = "::Source_group";

struct TrackerState {
  std::map<std::string, uint32_t> keys[kKinds];
  std::map<uint32_t, std::string> key_of_id;
  std::map<uint32_t, uint32_t> debug_of_id;
  std::map<uint32_t, uint32_t> id_of_debug;
  uint32_t last_id = 0;
  uint32_t next_debug_id = 201;
  bool debug_generated = false;
};

// Built on first use and kept for the process: ids stay stable for the whole run.
TrackerState& State() {
  static TrackerState* state = new TrackerState;
  return *state;
}

std::string Unique(const char* spec) {
  char* name = XmlIdTracker::GetUniquePartRevName(spec);
  std::string out = name == nullptr ? "" : name;
  SM_free(name);
  return out;
}

uint32_t IdOf(Kind kind, const std::string& key) {
  TrackerState& s = State();
  auto it = s.keys[kind].find(key);
  if (it != s.keys[kind].end()) return it->second;
  const uint32_t id = ++s.last_id;
  s.keys[kind].emplace(key, id);
  s.key_of_id.emplace(id, key);
  s.debug_generated = false;
  return id;
}

// The id of "piece1::piece2"; 0 when a piece is empty.
uint32_t Qualified(Kind kind, const char* spec, const char* key) {
  const std::string part = Unique(spec);
  if (part.empty() || key == nullptr || *key == '\0') return 0;
  return IdOf(kind, part + "::" + key);
}

uint32_t Pair(Kind kind, const char* spec1, const char* key1, const char* spec2, const char* key2) {
  const std::string part1 = Unique(spec1);
  const std::string part2 = Unique(spec2);
  if (part1.empty() || part2.empty() || key1 == nullptr || *key1 == '\0' || key2 == nullptr || *key2 == '\0') return 0;
  return IdOf(kind, part1 + "::" + key1 + "; " + part2 + "::" + key2);
}

uint32_t Group(Kind kind, const char* spec, uint32_t source_id) {
  const std::string part = Unique(spec);
  if (part.empty() || source_id == 0) return 0;
  return IdOf(kind, std::to_string(source_id) + "; " + part + kGroupMark);
}

// Gives debug ids, in key-text order, to the entries that have none yet. An entry that already has
// one stays in the map only to keep its key from a lower id of another kind.
void Number(const std::map<std::string, uint32_t>& by_key) {
  TrackerState& s = State();
  for (const auto& [key, id] : by_key) {
    if (s.debug_of_id.count(id) != 0) continue;
    const uint32_t d = s.next_debug_id++;
    s.id_of_debug[d] = id;
    s.debug_of_id[id] = d;
  }
}

void CheckGenerated(int line) {
  if (MACH__checking_level > 0 && !State().debug_generated) {
    ERROR_assertion_failed("Assy_Linkra_XmlIdTracker", line, "HaveTheDebugXmlIdsBeenGenerated() == true");
  }
}

}  // namespace

uint32_t XmlIdTracker::GetQvPartXmlId(const char* part_spec) {
  const std::string part = Unique(part_spec);
  return part.empty() ? 0 : IdOf(kParts, part);
}

uint32_t XmlIdTracker::GetQvFeatureXmlId(const char* part_spec, const char* feature_key) {
  return Qualified(kFeatures, part_spec, feature_key);
}

uint32_t XmlIdTracker::GetQvFeatureRelationXmlId(const char* part_spec1, const char* feature_key1,
                                                 const char* part_spec2, const char* feature_key2) {
  return Pair(kFeatureRelations, part_spec1, feature_key1, part_spec2, feature_key2);
}

uint32_t XmlIdTracker::GetQvPartRelationXmlId(const char* part_spec1, const char* part_spec2) {
  const std::string part1 = Unique(part_spec1);
  const std::string part2 = Unique(part_spec2);
  if (part1.empty() || part2.empty()) return 0;
  return IdOf(kPartRelations, part1 + "; " + part2);
}

uint32_t XmlIdTracker::GetQvProductInterfaceXmlId(const char* part_spec, const char* interface_key) {
  return Qualified(kInterfaces, part_spec, interface_key);
}

uint32_t XmlIdTracker::GetQvTerminusObjectXmlId(const char* part_spec, const char* object_key) {
  return Qualified(kTermini, part_spec, object_key);
}

uint32_t XmlIdTracker::GetQvTerminusObjectGroupXmlId(const char* part_spec, uint32_t source_id) {
  return Group(kTermini, part_spec, source_id);
}

uint32_t XmlIdTracker::GetQvTerminusObjectRelationXmlId(const char* part_spec1, const char* object_key1,
                                                        const char* part_spec2, const char* object_key2) {
  return Pair(kTerminusRelations, part_spec1, object_key1, part_spec2, object_key2);
}

uint32_t XmlIdTracker::GetQvTerminusObjectRelationXmlId(const char* part_spec, uint32_t source_id) {
  return Group(kTerminusRelations, part_spec, source_id);
}

uint32_t XmlIdTracker::GetGenericNodeXmlId(const char* key) {
  if (key == nullptr || *key == '\0') return 0;
  return IdOf(kGenericNodes, key);
}

uint32_t XmlIdTracker::GetGenericRelationXmlId(const char* key1, const char* key2) {
  if (key1 == nullptr || *key1 == '\0' || key2 == nullptr || *key2 == '\0') return 0;
  return IdOf(kGenericRelations, std::string(key1) + "; " + key2);
}

const char* XmlIdTracker::GetKeyFromXmlId(uint32_t id) {
  auto it = State().key_of_id.find(id);
  return it == State().key_of_id.end() ? nullptr : it->second.c_str();
}

uint32_t XmlIdTracker::GetQvTerminusObjectRelationXmlIdFromKey(const char* key) {
  if (key == nullptr) return 0;
  const auto& map = State().keys[kTerminusRelations];
  auto it = map.find(key);
  return it == map.end() ? 0 : it->second;
}

void XmlIdTracker::GenerateDebugXmlIds() {
  TrackerState& s = State();
  s.debug_generated = true;
  // Ids numbered before still take part: a key text that a higher id holds stays with it in every
  // generation, so a lower id of the same text never gets a debug id and a generation without new
  // ids changes nothing. Number skips them.
  std::map<std::string, uint32_t> by_key;
  std::set<uint32_t> groups;
  for (const auto& [id, key] : s.key_of_id) {
    if (key.find(kGroupMark) != std::string::npos) {
      groups.insert(id);
    } else {
      by_key[key] = id;  // a later id of the same key takes the entry
    }
  }
  Number(by_key);
  std::map<std::string, uint32_t> by_group_key;
  for (uint32_t id : groups) {
    const std::string& key = s.key_of_id[id];
    const size_t semicolon = key.find(';');
    if (semicolon == std::string::npos) continue;  // only a caller's generic key looks like this
    uint32_t source = 0;
    try {
      source = static_cast<uint32_t>(std::stoul(key.substr(0, semicolon)));
    } catch (const std::exception&) {
      continue;
    }
    auto debug = s.debug_of_id.find(source);
    // A source without a debug id keeps its own number: the group still sorts among its kind.
    const uint32_t number = debug == s.debug_of_id.end() ? source : debug->second;
    by_group_key.emplace(std::to_string(number) + key.substr(semicolon), id);
  }
  Number(by_group_key);
}

uint32_t XmlIdTracker::GetDebugXmlIdFromXmlId(uint32_t id) {
  CheckGenerated(681);
  auto it = State().debug_of_id.find(id);
  return it == State().debug_of_id.end() ? 0 : it->second;
}

uint32_t XmlIdTracker::GetXmlIdFromDebugXmlId(uint32_t debug_id) {
  CheckGenerated(704);
  auto it = State().id_of_debug.find(debug_id);
  return it == State().id_of_debug.end() ? 0 : it->second;
}

bool XmlIdTracker::HaveTheDebugXmlIdsBeenGenerated() { return State().debug_generated; }

char* XmlIdTracker::GetUniquePartRevName(const char* part_spec) {
  if (part_spec == nullptr) return SM_string_copy("");
  if (RTENV_ask_qkmanager_active()) {
    const Kora::PDM::FileIdentifier identifier(part_spec);
    if (identifier.HasRevision()) {
      return SM_string_copy((identifier.GetPartNumber() + "/" + identifier.GetRevision()).c_str());
    }
  }
  return GetPartNameForDisplay(part_spec, true, false);
}

char* XmlIdTracker::GetPartNameForDisplay(const char* part_spec, bool first, bool second) {
  // No spec names no part: its name stays empty rather than becoming a bare ".prt".
  if (part_spec == nullptr || *part_spec == '\0') return SM_string_copy("");
  if (IP_ask_broken_cached_part_spec_valid_for_runtime_mode(part_spec)) {
    const int kind = first && !second ? 4 : first && second ? 5 : second ? 6 : 1;
    char* name = PART_name_for_display_quiet(kind, part_spec);
    return name != nullptr ? name : SM_string_copy("");
  }
  QueryString name = IP_ask_broken_cached_part_spec_file_name(part_spec);
  QueryUtils::ConvertPartSpec(name);
  if (name.find(".prt") == QueryString::npos) name += ".prt";
  return SM_string_copy(name.c_str());
}

}  // namespace Kora::Assy::Linkra
