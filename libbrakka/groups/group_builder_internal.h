// What the group builder's modules share: the logging for update of the features that use a
// group after its members changed.
#pragma once

#include <kora/tag.h>

namespace Kora::Groups {

// Logs each boolean feature that uses the group (or a group holding it) for update; true when any.
bool LogBooleansOfGroupForUpdate(tag_t group);
// Logs the features that use the group (or a group holding it), then the group and its holding
// groups, for update; false, with nothing logged, when no feature uses them.
bool LogUsersOfGroupForUpdate(tag_t group);

}  // namespace Kora::Groups

namespace Kora::Groups {

// Whether a distinct member of the group is a legacy surface finish symbol.
bool HasLegacyFinishSymbol(tag_t group);

}  // namespace Kora::Groups
