// Updating parts made from foreign files: the part layer's foreign update (entry 4 of the part's
// foreign type), its out-of-date check over a list of parts (entry 12), the foreign status each
// part is left in, and loading a foreign file again through its type.
#pragma once

#include <kora/qf_load_status.h>
#include <kora/tag.h>
#include <kora/ustring.h>

#include <cstdint>
#include <vector>

constexpr int PART_FOREIGN_ERR_NOT_UPDATED = 645220;  // the type's update did not run

// One record of the out-of-date check: the part, and what the type's check fills in: the foreign
// file it looked at, whether the part is out of date with it, and that the record was dealt with.
struct PART_foreign_out_of_date_s {
  tag_t part = NULL_TAG;
  Kora::UString file_name;
  uint32_t out_of_date = 0;
  bool done = false;
};

// Hands the request (the type's own record, or null) to the update entry of the foreign type the
// part was made from: 0 when it ran, PART_FOREIGN_ERR_NOT_UPDATED when it answered false,
// PART_FOREIGN_TYPE_ERR_UNKNOWN for a part of no registered type.
int PART__foreign_update_part(tag_t part, const char* file, void* request);

// The foreign status of a part: not checked, up to date with its foreign file, or out of date.
enum PART_foreign_status_e : int {
  PART_FOREIGN_STATUS_UNKNOWN = 0,
  PART_FOREIGN_STATUS_UP_TO_DATE = 1,
  PART_FOREIGN_STATUS_OUT_OF_DATE = 2
};
int PART_ask_foreign_status(tag_t part);
// Up to date: the data-management relink of the part's file (kora/qkmgr_foreign_links.h) is
// resolved by it as well.
void PART__set_foreign_status_up_to_date(tag_t part);

// Runs the out-of-date check of each part's foreign type over the parts made from foreign files
// (the others are left out), and sets the foreign status of every record the type dealt with.
// The records go to `records` (may be null) in the order of the parts; answers how many were dealt
// with.
int PART_check_foreign_parts_out_of_date(const std::vector<tag_t>& parts,
                                         std::vector<PART_foreign_out_of_date_s>* records);

// Loads the foreign file again through the type that takes it, as a plain load (options 0); the
// progress step is the status area's and not shown by this host. 0 and the part, or the code of
// PART_open_foreign.
int PART__load_foreign(const char* file, int progress_step, QF_PART_load_status_s* status, tag_t* part);

// Forgets every foreign status (tests).
void PART__reset_foreign_statuses();
