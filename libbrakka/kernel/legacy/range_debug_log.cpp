// The modelling debug log of one range query, named from the kernel routine and the entity.
#include <kernel/legacy/range_debug_log.h>
#include <kora/cfi.h>
#include <kora/error.h>
#include <kora/modl_debug.h>
#include <kora/rdebug.h>
#include <kora/ustring.h>

#include <string>

// Each early return leaves open_ false and the constructor still completes, so a failure here
// costs the log and not the query.
Kora::QX::RangeDebugLog::RangeDebugLog(const char* routine, tag_t entity) {
  if (RDEBUG_ask_flag("MASS_properties", 1) == 0) return;
  std::string unique;
  if (int rc = CFI_create_unique_filename(&unique); rc != 0) {
    ERROR_lprintf("No debug log of %s: no unique file name (%d)\n", routine, rc);
    return;
  }
  const Kora::UString name =
      Kora::UString::Format("%s_%s_%d", routine, unique.c_str(), static_cast<int>(entity));
  if (int rc = CM_start_debug_log(name.c_str()); rc != 0) {
    ERROR_lprintf("No debug log %s: the kernel answered %d\n", name.c_str(), rc);
    return;
  }
  // Reached only once the kernel has answered 0 to the start.
  open_ = true;
}

Kora::QX::RangeDebugLog::~RangeDebugLog() {
  // The stop call takes no log name, so open_ alone keeps an object that started nothing from
  // issuing it.
  if (open_) CM_stop_debug_log();
}
