// Updating a JT-derived part from its JT file: the request handed through the host's foreign
// update, the exported updates (by update type, back to facets, to precise data) and their codes.
#pragma once

#include <brakka_export.h>
#include <jt_derived.h>
#include <kora/qf_load_status.h>
#include <kora/tag.h>

namespace Kora::Lcxml {
class Object;
}

// One update request, handed to the "JT File" type's update through the host's foreign update.
struct PART_jt_update_request_s {
  int update_type = PART_JT_UPDATE_NONE;  // -1: what the reference set asks for
  bool import_pmi = false;
  bool entire_part_kind = false;  // with update type -1: read for the entire part, not the default set
  bool redraw = false;
  bool keep_undo_mark = false;  // the update's mark is visible and stays
  QF_PART_load_status_s* messages = nullptr;  // where the import's reports go (null: the listing window)
  unsigned units = 0;
  unsigned pmi_tag = 0;
  const Kora::Lcxml::Object* lcxml_representation = nullptr;  // the view that gives the default material
  bool force = false;  // facets go even when they could stay
  bool unused = false;
  int result = 0;                               // out: the import's result
  QF_PART_load_status_s* load_status = nullptr;  // null: the import's own
};

// Codes of the updates (0 is success).
constexpr int PART_JT_ERR_NOTHING_TO_UPDATE_FROM = 641116;  // no JT file to update from

// Updates the part in place from its JT file with the data of the update type (facets, precise
// data, or the file read only). An assembly outside data management is loaded again as a foreign
// file instead. Answers the host's code or the import's result; a part that cannot be fully loaded
// is not updated and answers the load's code.
BRAKKA_EXPORT int PART_update_jt_file(tag_t part, const char* jt_file, int update_type);
// Reads the part's facets again in place of its precise data (update type 0), and the precise data
// in place of its facets (update type 1): the import's result, 641116 when there was no JT file to
// update from, the load's code when the part cannot be fully loaded.
BRAKKA_EXPORT int PART_foreign_jt_revert_to_facets(tag_t part, const char* jt_file);
BRAKKA_EXPORT int PART_foreign_jt_extract_exact_data(tag_t part, const char* jt_file);
