// The part layer's foreign update and out-of-date check through the parts' foreign types, the
// foreign status they leave, and a foreign file loaded again.
#include <kora/part.h>
#include <kora/part_foreign.h>
#include <kora/part_foreign_types.h>
#include <kora/part_foreign_update.h>
#include <kora/qkmgr_foreign_links.h>

#include <map>
#include <string>

namespace {

std::map<tag_t, int>& Statuses() {
  static std::map<tag_t, int> statuses;
  return statuses;
}

void SetStatus(tag_t part, int status) { Statuses()[part] = status; }

const PART_foreign_file_type_fns_s* TypeOfPart(tag_t part) {
  if (!PART_is_derived_from_foreign(part)) return nullptr;
  const Kora::Part::ForeignData* data = Kora::Part::AskForeignData(part);
  return data != nullptr ? PART_ask_foreign_file_type_fns(data->AskForeignTypeName()) : nullptr;
}

}  // namespace

int PART__foreign_update_part(tag_t part, const char* file, void* request) {
  const PART_foreign_file_type_fns_s* fns = TypeOfPart(part);
  if (fns == nullptr || fns->update == nullptr) return PART_FOREIGN_TYPE_ERR_UNKNOWN;
  // The table is copied: an update may register types.
  const PART_foreign_file_type_fns_s copy = *fns;
  return copy.update(part, file, request) ? 0 : PART_FOREIGN_ERR_NOT_UPDATED;
}

int PART_ask_foreign_status(tag_t part) {
  const auto it = Statuses().find(part);
  if (it == Statuses().end()) return PART_FOREIGN_STATUS_UNKNOWN;
  // A status outlives no part.
  if (!PART_is_part(part)) {
    Statuses().erase(it);
    return PART_FOREIGN_STATUS_UNKNOWN;
  }
  return it->second;
}

void PART__set_foreign_status_up_to_date(tag_t part) {
  if (!PART_is_part(part)) return;
  SetStatus(part, PART_FOREIGN_STATUS_UP_TO_DATE);
  if (const char* file = PART_ask_filename_of_part(part); file != nullptr && *file != '\0') {
    QKMGR_clear_foreign_relinked(file);
  }
}

int PART_check_foreign_parts_out_of_date(const std::vector<tag_t>& parts,
                                         std::vector<PART_foreign_out_of_date_s>* records) {
  // The records of one type go to its check together, each type in the order its first part came.
  std::vector<std::string> order;
  std::map<std::string, std::vector<PART_foreign_out_of_date_s>> by_type;
  for (tag_t part : parts) {
    if (TypeOfPart(part) == nullptr) continue;
    const std::string type = Kora::Part::AskForeignData(part)->AskForeignTypeName();
    if (by_type.count(type) == 0) order.push_back(type);
    PART_foreign_out_of_date_s record;
    record.part = part;
    by_type[type].push_back(record);
  }
  int done = 0;
  std::vector<PART_foreign_out_of_date_s> all;
  for (const std::string& type : order) {
    std::vector<PART_foreign_out_of_date_s>& list = by_type[type];
    const PART_foreign_file_type_fns_s fns = *PART_ask_foreign_file_type_fns(type.c_str());
    if (fns.check_out_of_date != nullptr) fns.check_out_of_date(static_cast<int>(list.size()), list.data());
    for (const PART_foreign_out_of_date_s& record : list) {
      if (!record.done) continue;
      ++done;
      SetStatus(record.part, record.out_of_date != 0 ? PART_FOREIGN_STATUS_OUT_OF_DATE : PART_FOREIGN_STATUS_UP_TO_DATE);
    }
    all.insert(all.end(), list.begin(), list.end());
  }
  if (records != nullptr) *records = std::move(all);
  return done;
}

int PART__load_foreign(const char* file, int /*progress_step*/, QF_PART_load_status_s* status, tag_t* part) {
  *part = NULL_TAG;
  const char* type = PART_ask_foreign_file_type_of_file(file);
  if (type == nullptr) return PART_FOREIGN_TYPE_ERR_NOT_OF_TYPE;
  return PART_open_foreign(file, type, 0, status, part);
}

void PART__reset_foreign_statuses() { Statuses().clear(); }
