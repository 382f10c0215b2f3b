// The LVDSET record of a part: which visualization dataset of data management shows the part, as
// the JT save files it and the viewer interop reads it.
#include <kora/error.h>
#include <kora/mach.h>
#include <kora/part.h>
#include <kora/part_attribute.h>
#include <kora/part_state.h>
#include <kora/rdebug.h>
#include <kora/rm_lvdset.h>
#include <kora/rm_records.h>
#include <qkinterop.h>

#include <string>

namespace {

bool Traced() { return RDEBUG_ask_flag("QKINTEROP_TRACE", 1) != 0; }

}  // namespace

void QKINTEROP_set_lvdset_record(tag_t part, const char* dataset, const char* dataset_id) {
  const char* file = PART_is_part(part) ? PART_ask_filename_of_part(part) : "";
  if (dataset == nullptr || *dataset == '\0') {
    const char* what = dataset == nullptr ? "NULL" : "empty";
    if (MACH__checking_level >= 2) {
      ERROR_report_assertion(__FILE__, __LINE__, "Attempting to set %s LVDSET record in part %s", what, file);
    }
    if (Traced()) ERROR_lprintf("QKINTEROP: Avoiding setting LVDSET to %s for part \"%s\"\n", what, file);
    return;
  }
  if (Traced()) ERROR_lprintf("QKINTEROP: Setting LVDSET to \"%s\" for part \"%s\"\n", dataset, file);
  std::string text = dataset;
  if (dataset_id != nullptr && *dataset_id != '\0') text += std::string(" ") + dataset_id;
  // Which dataset shows the part is no change of the part itself.
  const Kora::Part::ScopedTransientMod transient(part);
  const tag_t holder = PART_ensure_part_attribute(part);
  if (RM_ask_string_element_count(holder, RM_LVDSET_RECORD_KEY) > 0) {
    RM_rewrite_string_element(holder, RM_LVDSET_RECORD_KEY, 1, text.c_str());
  } else {
    RM_append_string_element(holder, RM_LVDSET_RECORD_KEY, text.c_str());
  }
}
