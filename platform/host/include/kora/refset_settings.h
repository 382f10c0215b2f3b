// Settings of reference sets beyond their names and members: whether a set adds new components of
// its part automatically, and the look-up of a set by name that the properties page asks.
#pragma once

#include <kora/tag.h>
#include <kora/ustring.h>

// Whether the tag names a live reference set (kora/refset.h).
bool OCC_is_ref_set(tag_t tag);
// The record key of the settings a reference set carries (undone, filed and deleted with the set).
constexpr int REF_SET_SETTINGS_RECORD_KEY = 0x525353;
// False for a set never set (and for a tag that is no reference set).
bool OCC_ask_ref_set_add_components(tag_t ref_set);
// ASSY_ERR_NOT_REF_SET for a tag that is no reference set.
void OCC_set_ref_set_add_components(tag_t ref_set, bool add_components);

namespace Kora::Assy {
class ReferenceSetUtils {
 public:
  // Whether the loaded part has a reference set of the name, letters compared without regard to case.
  static bool DoesReferenceSetExist(tag_t part, const Kora::UString& name);
};
}  // namespace Kora::Assy
