// Small steps the legacy cutting and splitting routines share over the older kernel interface:
// status hand-over to qxerr, deleting an entity, making a list and reading a list's tags.
#pragma once

#include <vector>

namespace Kora::LegacyKi {

// Hands the status to qxerr; true when qxerr flagged a failure.
bool Failed(int status);
// Deletes the entity (nothing for 0) and sets it to 0; a failure goes to qxerr.
void Delete(int& entity);
// A new empty list of the type; 0 and a failure in qxerr when it cannot be made.
int NewList(int type);
// The tags the list holds; empty when it holds none or cannot be read.
std::vector<int> ListTags(int list);

}  // namespace Kora::LegacyKi
