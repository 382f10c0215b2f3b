// Status tests of the sources of inter-part links: whether an object, or the bodies or curves of a
// feature or group, are suppressed or consumed (told as a product interface status), whether the
// source parts of a linked feature are loaded and their files exist, and whether a part holds
// out-of-date links. They are static members of InfoUtils, which derives from this class.
#pragma once

#include <kora/om.h>
#include <kora/tag.h>

#include <map>
#include <set>

#include "brakka_export.h"
#include "links_prodint.h"

namespace Kora::Assy::Linkra {

class BRAKKA_EXPORT InfoSourceStatusTests {
 public:
  InfoSourceStatusTests() = delete;

  // What DetermineIfSuppressedOrConsumed judges: the object itself, the bodies of a feature or
  // group, or the curves (and, for features, points) of a feature or group.
  enum CheckType : int { CHECK_OBJECT = 0, CHECK_BODIES = 1, CHECK_CURVES = 2 };
  // The status of an object whose part is not loaded (outside the named interface statuses).
  static constexpr PROD_INT_status_t STATUS_PART_NOT_LOADED = static_cast<PROD_INT_status_t>(9);
  // Final answers by object tag; the caller owns it and may reuse it across calls.
  using StatusCache = std::map<tag_t, PROD_INT_status_t>;
  // Whether a source part file of each object is missing.
  using ObjectResults = std::map<tag_t, bool>;

  // Writes the product interface status the object's state implies (0 live, 1 suppressed, 4
  // suppressed in insert mode, 2 consumed, 6 no object, 9 its part not loaded) and answers whether
  // it is not 0. With a cache, a cached object is answered from it and every final answer but 9 is
  // stored.
  static bool DetermineIfSuppressedOrConsumed(tag_t object, CheckType check, PROD_INT_status_t* status,
                                              StatusCache* cache);
  // Whether a source of the inter-part feature (null: none) is suppressed or consumed; sources
  // whose part is not loaded do not count.
  static bool HasSuppressedOrConsumedSource(const Kora::OM::Object* feature);
  // Whether a source part of the linked feature of the object is not loaded (with
  // `require_fully_loaded`, also one only partially loaded). `first_loaded_part` (may be null)
  // receives the first source part that is.
  static bool IsAnySourcePartUnloaded(tag_t object, bool require_fully_loaded, tag_t* first_loaded_part);
  // The same over the members of a feature group, nested groups included; `member` (may be null)
  // receives the first member with an unloaded source part.
  static bool IsAnySourcePartUnloadedOfMemberFrecOfFeatureGroup(tag_t group, tag_t* member, bool require_fully_loaded);
  // Whether the part file of an unloaded source of any object is missing on disk; `results` is
  // refilled for every non-zero object. In managed mode the file answers are kept for the process
  // until a part is loaded or a file event empties them.
  static bool HasSourcePartFileMissing(const std::set<tag_t>& objects, ObjectResults& results);
  static bool IsAnyLinkedExpsOutOfDateInPart(tag_t part);
  static bool IsAnyLinkedFeatureOutOfDateInPart(tag_t part);
  // Copies the out-of-date (with `check_out_of_date`) or orphan state of the product interface a
  // linked feature takes its source from into the feature's parameters.
  static void SetSourceProductInterfaceOODOrOrphaned(tag_t feature, bool check_out_of_date);
  // Forgets the kept file answers (run on part load and file events as well).
  static void ClearFileExistenceCache();

 private:
  friend class InfoUtilsTestAccess;
  static bool is_topology_suppressed(tag_t object, bool* insert_mode);
  static bool is_entity_suppressed_or_asleep(tag_t object, bool* insert_mode);
};

}  // namespace Kora::Assy::Linkra
