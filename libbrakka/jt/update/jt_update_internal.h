// The update of JT-derived parts from changed JT files: the foreign type's update and out-of-date
// entries, the out-of-date tests, the relink of JT datasets and what an update removes first.
#pragma once

#include <kora/part_foreign_update.h>
#include <kora/tag.h>

#include <cstdint>
#include <string>

namespace Kora::Part::ForeignJt {

// Entry 4 of the type's table: the update of the part from the JT file (the request may be null).
bool jt_update_part(tag_t part, const char* jt_file, void* request);
// Entry 12: fills every record (the part's JT file, whether it is out of date) and answers the count.
int jt_check_out_of_date(int count, PART_foreign_out_of_date_s* records);

// Whether the JT file changed since the date recorded (a local time; 0: none recorded, then the
// part file's date decides). Version-1 records forgive whole-hour shifts of the time zone.
bool is_jt_file_out_of_date(const char* part_file, const char* jt_file, int32_t recorded_date, bool version_1);
// Whether the part is out of date with its JT file; the file looked at goes to `jt_file`.
bool check_part_jt_out_of_date(tag_t part, std::string* jt_file);
// Follows a data-management JT dataset of the part to the dataset it is now: 0 when the link was
// removed (the part lost its JT association), else 1 with the name to use in `new_name`.
int relink_jt_dataset(tag_t part, const char* jt_file, std::string* new_name);
// Whether the part is the top-level part whose PMI an update may read.
bool is_top_level_pmi_part(tag_t part);

void remove_derived_solids(tag_t part, bool brep_read, bool interop_features);
void remove_derived_wireframe(tag_t part);
void delete_interop_features(tag_t part);

// Forgets the cached time-zone switch, as at process start (tests).
void ResetUpdateOptions();

}  // namespace Kora::Part::ForeignJt
