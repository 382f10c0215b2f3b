// Repairs that change several objects run inside an undo mark of their own: kept when they succeed,
// rolled back when they fail, the failure reported rather than raised.
#pragma once

#include <functional>

namespace Kora::ProdInt {
// Reports the error being handled through the host error system, stamped with the place it was
// caught (`file`, `line`): a host error as it is, any other standard error as a severe one.
void ReportCaughtError(const char* file, int line);
// Runs `work` after the undo mark `mark` was set. A failure is reported (stamped with `file` and
// `line`), `on_failure` runs and everything goes back to the mark. The mark is deleted either way;
// a mark that cannot be undone to or deleted raises a severe error (`delete_failed` its text).
// False after a failure.
bool RunInsideMark(int mark, const char* file, int line, const std::function<void()>& work,
                   const std::function<void()>& on_failure, const char* delete_failed);
}  // namespace Kora::ProdInt
