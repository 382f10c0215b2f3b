// Raising an automation result code with the host's text of it.
#include <ja_result_codes.h>

namespace Kora::Automation {

void RaiseWithHostText(const char* file, int line, int code) {
  ERROR_raise(file, line, code, "%s", ERROR_decode(code).c_str());
}

}  // namespace Kora::Automation
