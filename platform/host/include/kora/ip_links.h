// The inter-part link model: the link status the host keeps for linked objects, and the part
// specifications that links cache for the parts at their far ends (answered even after the part
// was closed, by the spec alone).
#pragma once

#include <kora/tag.h>

#include <string>
#include <utility>
#include <vector>

// ---- Link status of linked objects ---------------------------------------------------------------
// The host's link states of a linked object.
enum IP_link_status_e { IP_LINK_STATUS_OK = 0, IP_LINK_STATUS_BROKEN = 1, IP_LINK_STATUS_NEWLY_BROKEN = 2 };
// The stored state of the object; 0 for an object never marked, or that is no longer live.
int IP_ask_status_of_tag(tag_t object);
// Marks the object; 0 forgets it. A dead or null tag is refused with IP_ERR_NOT_LINKED_OBJECT.
void IP_set_status_of_tag(tag_t object, int status);

// ---- Cached part specifications --------------------------------------------------------------------
// A spec is either a native file specification or a managed one (beginning "@DB/"); a managed spec
// belongs to managed mode (RTENV_ask_qkmanager_active), a native one to native mode.
bool IP_ask_broken_cached_part_spec_valid_for_runtime_mode(const char* spec);
// The loaded part whose file name is the spec, else the one whose name is the spec; NULL_TAG when
// none (a null or empty spec included).
tag_t IP_ask_part_tag_of_broken_cached_part_spec(const char* spec);
// The file name kept for the spec (IP_cache_part_spec_file_name), else the spec itself; "" for null.
// The text belongs to the link model and stays valid until the next IP_reset.
const char* IP_ask_broken_cached_part_spec_file_name(const char* spec);
// Records the file name under which a link knew the part of the spec (an empty name forgets it).
void IP_cache_part_spec_file_name(const char* spec, const char* file_name);

// ---- Cached attributes of linked objects -----------------------------------------------------------
// The attribute titles and values a link cached for its linked object when it last reached its
// source, shown while the source cannot be reached.
struct IP_cached_attribute_s {
  char* title;
  char* value;
};
// The cached attributes of a live object: the count, with a new SM array of SM texts freed by
// IP_free_cached_attributes; 0 and null when none are cached or the object is dead.
int IP_ask_cached_attributes(tag_t object, IP_cached_attribute_s** attributes);
void IP_free_cached_attributes(int count, IP_cached_attribute_s* attributes);
// Caches the pairs for a live object (an empty list forgets them); a dead or null tag is refused with
// IP_ERR_NOT_LINKED_OBJECT.
void IP_cache_attributes(tag_t object, const std::vector<std::pair<std::string, std::string>>& attributes);

// Forgets every status, cached file name and cached attribute (tests, session end).
void IP_reset();

constexpr int IP_ERR_NOT_LINKED_OBJECT = 946001;  // a link status for a tag that names no live object
