// Helpers shared by the expression modules of the host.
#pragma once

#include <kora/tag.h>

#include <string>

namespace Kora {
class EXP_generic;

// Renames without any check: the formulas of the part that name the expression follow, each use
// replaced only where the formula reader reads a name (texts and the parts of other names are
// never touched).
void RenameExpression(EXP_generic* e, const std::string& to);
// The name under which other parts hold a value of the part's expression: "<part name>"::<name>.
std::string ForeignNameIn(tag_t part, const std::string& name);
}  // namespace Kora
