// The inter-part link model: the link status the host keeps for linked objects, and the part
// specifications that links cache for the parts at their far ends (answered even after the part
// was closed, by the spec alone).
#pragma once

#include <kora/om.h>
#include <kora/tag.h>

#include <string>
#include <utility>
#include <vector>

// ---- Link status of linked objects ---------------------------------------------------------------
// The host's link states of a linked object.
enum IP_link_status_e {
  IP_LINK_STATUS_OK = 0,
  IP_LINK_STATUS_BROKEN = 1,
  IP_LINK_STATUS_NEWLY_BROKEN = 2,
  IP_LINK_STATUS_SUPPRESSED = 4,  // the link's component or alternative is not in the assembly (see the reason)
  IP_LINK_STATUS_INACTIVE = 5     // the link is switched off
};
// The stored state of the object; 0 for an object never marked, or that is no longer live.
int IP_ask_status_of_tag(tag_t object);
// Marks the object; 0 forgets it. A dead or null tag is refused with IP_ERR_NOT_LINKED_OBJECT.
void IP_set_status_of_tag(tag_t object, int status);

// Why a link is broken: IP_BROKEN_* bits (0 when none is known, or for an object never marked).
enum IP_broken_reason_e {
  IP_BROKEN_DEFINING_BODY_MISSING = 0x2,
  IP_BROKEN_STRUCTURE_TO_BODY_CHANGED = 0x4,
  IP_BROKEN_MIRROR_PLANE_MISSING = 0x8,
  IP_BROKEN_STRUCTURE_TO_PLANE_CHANGED = 0x10,
  IP_BROKEN_SEED_FACE_MISSING = 0x20,
  IP_BROKEN_PARENT_GEOMETRY_MISSING = 0x40
};
int IP_ask_reason_for_broken_status(tag_t object);
// Why a link is suppressed: IP_INACTIVE_* bits (0 when none is known).
enum IP_inactive_reason_e { IP_INACTIVE_ALTERNATIVE = 0x2, IP_INACTIVE_COMPONENT = 0x4 };
int IP_ask_reason_for_inactive_status(tag_t object);
// Whether the link follows its source where it is placed (2) or wherever it is (1); 0 unknown.
enum IP_link_type_e { IP_LINK_TYPE_UNKNOWN = 0, IP_LINK_TYPE_POSITION_INDEPENDENT = 1, IP_LINK_TYPE_POSITION_DEPENDENT = 2 };
int IP_ask_link_type(tag_t object);
// The setters refuse a dead or null tag with IP_ERR_NOT_LINKED_OBJECT; 0 forgets.
void IP_set_reason_for_broken_status(tag_t object, int reasons);
void IP_set_reason_for_inactive_status(tag_t object, int reasons);
void IP_set_link_type(tag_t object, int type);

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
// The attribute sets a link cached for its linked object when it last reached its sources (one set
// per source: the source part's spec, the source's handle, its product interface, the parent part
// and further attributes), shown while the sources cannot be reached. Each set is an object of the
// linked object's part; a set without names stands for an empty (null) entry.
namespace Kora {
class IP_cached_attribute_set : public OM::StorableObject {
 public:
  IP_cached_attribute_set(OM::ClassIdentifier class_id, void* argument) : OM::StorableObject(class_id, argument) {}
  OM::StringVla m_names;   // the attribute names, in order
  OM::StringVla m_values;  // the value of each name (as long as the names)
  static OM::AttributeId m_namesAttId, m_valuesAttId;
};
extern OM::ClassIdentifier IP_cached_attribute_setClassId;
}  // namespace Kora
using IP_cached_attribute_pairs_t = std::vector<std::pair<std::string, std::string>>;

// The cached sets of a live object: the count of entries and a new SM array of that many entries
// (freed by the caller with SM_free; the entries belong to the host, null where a set is empty or
// gone), and the part that keeps them. 0, null and NULL_TAG when none are cached or the object is
// dead. Each output is optional.
void IP_ask_cached_attributes(tag_t object, int* count, Kora::IP_cached_attribute_set*** entries, tag_t* part);
// Replaces the object's cached sets by one per list, in order (an empty list caches a null entry;
// no lists forgets them); a dead or null tag is refused with IP_ERR_NOT_LINKED_OBJECT.
void IP_cache_attribute_sets(tag_t object, const std::vector<IP_cached_attribute_pairs_t>& sets);

// The titles and values of every cached set of the object, in order, flattened into one list.
struct IP_cached_attribute_s {
  char* title;
  char* value;
};
// The cached attributes of a live object: the count, with a new SM array of SM texts freed by
// IP_free_cached_attributes; 0 and null when none are cached or the object is dead.
int IP_ask_cached_attributes(tag_t object, IP_cached_attribute_s** attributes);
void IP_free_cached_attributes(int count, IP_cached_attribute_s* attributes);
// Caches the pairs as the object's one set (an empty list forgets them); a dead or null tag is refused
// with IP_ERR_NOT_LINKED_OBJECT.
void IP_cache_attributes(tag_t object, const std::vector<std::pair<std::string, std::string>>& attributes);

// Forgets every status, reason, link type, cached file name and cached attribute (tests, session end).
void IP_reset();

constexpr int IP_ERR_NOT_LINKED_OBJECT = 946001;  // a link status for a tag that names no live object
