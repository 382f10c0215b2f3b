// Part families: the family tables of template parts and the members made from their rows, kept
// for the session.
#include <kora/callback.h>
#include <kora/mach.h>
#include <kora/part.h>
#include <kora/part_close.h>
#include <kora/part_families.h>
#include <kora/qkmgr.h>
#include <kora/sm.h>

#include <map>

namespace {

struct Families {
  std::map<tag_t, std::vector<std::string>> tables;  // template part: its rows
  std::map<tag_t, FAM_instance_data_s> instances;    // member part: its template and row
};

Families& F() {
  static Families families;
  return families;
}

void ForgetPart(tag_t part) {
  F().tables.erase(part);
  F().instances.erase(part);
  for (auto& [member, data] : F().instances) {
    if (data.family_template == part) data.family_template = NULL_TAG;
  }
}

void RegisterForget() {
  static const bool registered = (PART_register_close_fn(ForgetPart), true);
  (void)registered;
}

bool IsRow(tag_t template_part, int index) {
  const auto it = F().tables.find(template_part);
  return it != F().tables.end() && index >= 0 && index < static_cast<int>(it->second.size());
}

}  // namespace

const int PART_new_family_member_reason = CALLBACK_add_reason("PART: new family member");

void FAM_create_family(tag_t template_part, const std::vector<std::string>& members) {
  PART_ask_name(template_part);  // raises for a tag that is no part
  RegisterForget();
  F().tables[template_part] = members;
}

bool PART_is_family_template(tag_t part) { return F().tables.count(part) != 0; }

std::string FAM_ask_member_name(tag_t template_part, int index) {
  return IsRow(template_part, index) ? F().tables[template_part][static_cast<size_t>(index)] : "";
}

tag_t PART_ask_family_instance(tag_t part) { return F().instances.count(part) != 0 ? part : NULL_TAG; }

int FAM_ask_data_of_instance(tag_t instance, FAM_instance_data_s* data) {
  const auto it = F().instances.find(instance);
  if (it == F().instances.end() || data == nullptr) return FAM_ERR_NOT_INSTANCE;
  *data = it->second;
  return 0;
}

char* QKMGR_ask_family_member_name(tag_t template_part, int index) {
  if (!IsRow(template_part, index)) return nullptr;
  char number[QKMGR_MAX_PART_NUMBER + 1];
  char revision[QKMGR_MAX_REVISION + 1];
  if (!QKMGR_decode_part_filename(PART_ask_filename_of_part(template_part), number, revision, nullptr, nullptr)) {
    return nullptr;
  }
  char* valid = QKMGR_generate_valid_string(FAM_ask_member_name(template_part, index).c_str(), QKMGR_VALID_PART_NUMBER);
  char* spec = SM_sprintf("@DB/%s/%s", valid, revision);
  SM_free(valid);
  return spec;
}

std::string FAM_ask_member_file_name(tag_t template_part, int index) {
  if (!IsRow(template_part, index)) return "";
  if (RTENV_ask_qkmanager_active()) {
    char* spec = QKMGR_ask_family_member_name(template_part, index);
    const std::string name = spec != nullptr ? spec : "";
    SM_free(spec);
    return name;
  }
  std::string directory = PART_ask_filename_of_part(template_part);
  const size_t slash = directory.find_last_of('/');
  directory = slash == std::string::npos ? "" : directory.substr(0, slash + 1);
  return directory + FAM_ask_member_name(template_part, index) + ".prt";
}

int FAM_create_member(tag_t template_part, int index, tag_t* member) {
  if (member != nullptr) *member = NULL_TAG;
  if (member == nullptr || !IsRow(template_part, index)) return FAM_ERR_BAD_MEMBER;
  const std::string file = FAM_ask_member_file_name(template_part, index);
  const tag_t made = PART_create(FAM_ask_member_name(template_part, index).c_str(),
                                 static_cast<PART_units_t>(PART_ask_units(template_part)));
  PART_set_filename_of_part(made, file.c_str());
  F().instances[made] = FAM_instance_data_s{template_part, index};
  *member = made;
  const PART_new_family_member_data_s data{template_part, index};
  CALLBACK_call_list(PART_new_family_member_reason, &data);
  return 0;
}
