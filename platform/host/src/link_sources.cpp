// Sources of linked objects, the root object groups of stubs of unloaded sources, part files on
// disk, and the link marks on the parameters of linked features.
#include <kora/checksum_stream.h>
#include <kora/error.h>
#include <kora/feature_parms.h>
#include <kora/ip_links.h>
#include <kora/link_sources.h>
#include <kora/linked_features.h>
#include <kora/om.h>
#include <kora/om_object_states.h>
#include <kora/om_side_facts.h>
#include <kora/part.h>
#include <kora/part_load.h>
#include <kora/qkmgr.h>
#include <kora/qkmgr_files.h>
#include <kora/sketches.h>
#include <kora/sm.h>
#include <kora/tag_handles.h>
#include <kora/tag.h>
#include <kora/undo.h>

#include <filesystem>
#include <map>
#include <string>
#include <system_error>
#include <utility>

namespace {

struct SourceModel {
  std::map<tag_t, std::vector<tag_t>> sources;
  std::map<tag_t, std::string> root_object_groups;
  std::map<tag_t, unsigned> marks;  // IP_link_mark_e bits
  int disk_tests = 0;
};

SourceModel& Model() {
  static SourceModel model;
  return model;
}

bool IsLive(tag_t tag) { return tag != NULL_TAG && TAG_ask_pointer_of_tag(tag) != nullptr; }

bool IsLiveStub(tag_t tag) { return IsLive(tag) && OM_is_stub(TAG_ask_pointer_of_tag(tag)); }

// Sources are filed as tags: one of another part names its file and sub-file id, so that a source
// no longer in the session when the part is read back is found again in its part opened since or,
// while that part is not loaded, stands as a stub of its file. Data of the first layout put that
// file and id after each tag, which read the same way.
constexpr int kSourcesVersion = 2;

std::vector<tag_t> ReadSources(OM_filing_stream_s* stream) {
  if (OM_filing_ask_facts_version(stream) != 1) return OM_filing_read_tags(stream);
  std::vector<tag_t> sources;
  const int32_t count = OM_filing_read_int32(stream);
  for (int32_t i = 0; i < count; ++i) {
    tag_t source = OM_filing_read_tag(stream);
    const auto sub_file_id = static_cast<uint32_t>(OM_filing_read_int32(stream));
    const std::string file = OM_filing_read_text(stream);
    // Only a source of the filed part itself reads as a tag; the others are found by their file.
    if (source == NULL_TAG && sub_file_id != 0) source = OM_filing_resolve_reference(stream, file, sub_file_id);
    if (source != NULL_TAG) sources.push_back(source);
  }
  return sources;
}

// The sources and marks of a linked object are part of its model: they are filed with its part.
const OM_side_facts_registrant g_filed_sources(OM_side_facts_of_map("IP_link_sources", Model().sources,
                                                                    OM_filing_write_tags, ReadSources,
                                                                    kSourcesVersion));
const OM_side_facts_registrant g_filed_marks(OM_side_facts_of_map(
    "IP_link_marks", Model().marks,
    [](OM_filing_stream_s* stream, unsigned bits) { OM_filing_write_int32(stream, static_cast<int32_t>(bits)); },
    [](OM_filing_stream_s* stream) { return static_cast<unsigned>(OM_filing_read_int32(stream)); }));

void RefuseDead(tag_t tag) {
  ERROR_raise(__FILE__, __LINE__, IP_ERR_NOT_LINKED_OBJECT, "Tag %u names no live object", tag);
}

}  // namespace

void IP_set_link_sources(tag_t object, const std::vector<tag_t>& sources) {
  if (!IsLive(object)) RefuseDead(object);
  // The sources change with the model, so undo takes them back with it.
  UNDO_log_map_entry(Model().sources, object);
  // What the link is made from now is what later source states are compared with.
  Kora::OM::ObjectStateCollection::RecordSourceStates(object, sources);
  if (sources.empty()) {
    Model().sources.erase(object);
  } else {
    Model().sources[object] = sources;
  }
}

std::vector<tag_t> IP_ask_link_sources(tag_t object, bool include_unloaded) {
  std::vector<tag_t> answer;
  auto& sources = Model().sources;
  auto it = sources.find(object);
  // The sources of an object that is gone stay unanswered: undoing the deletion brings them back.
  if (it == sources.end() || !IsLive(object)) return answer;
  for (tag_t source : it->second) {
    if (!IsLive(source)) continue;
    if (!include_unloaded && !TAG_ask_tag_loaded(source)) continue;
    answer.push_back(source);
  }
  return answer;
}

std::vector<tag_t> IP_ask_objects_linked_to_source(tag_t source) {
  std::vector<tag_t> answer;
  if (source == NULL_TAG) return answer;
  for (const auto& [object, list] : Model().sources) {
    if (!IsLive(object)) continue;
    for (tag_t s : list) {
      if (s == source) {
        answer.push_back(object);
        break;
      }
    }
  }
  return answer;
}

void OM_set_root_object_group_of_stub(tag_t stub, const char* root_object_group) {
  if (!IsLiveStub(stub)) RefuseDead(stub);
  UNDO_log_map_entry(Model().root_object_groups, stub);
  if (root_object_group == nullptr || *root_object_group == '\0') {
    Model().root_object_groups.erase(stub);
  } else {
    Model().root_object_groups[stub] = root_object_group;
  }
}

const char* OM_ask_root_object_group_of_stub(tag_t stub) {
  auto& groups = Model().root_object_groups;
  auto it = groups.find(stub);
  // A dead stub's group is kept for an undo that brings the stub back.
  if (it == groups.end() || !IsLiveStub(stub)) return nullptr;
  return it->second.c_str();
}

char* PART_resolve_filename_of_rog(const char* root_object_group, tag_t part) {
  if (root_object_group == nullptr || *root_object_group == '\0') return nullptr;
  const std::filesystem::path group(root_object_group);
  // A managed name names its file wherever the referring part lies.
  if (group.is_absolute() || QKMGR_is_managed_file_name_string(root_object_group) || part == NULL_TAG ||
      !IsLive(part)) {
    return SM_string_copy(root_object_group);
  }
  const char* own = PART_ask_filename_of_part(part);
  if (own == nullptr || *own == '\0') return SM_string_copy(root_object_group);
  const std::filesystem::path resolved = std::filesystem::path(own).parent_path() / group;
  return SM_string_copy(resolved.string().c_str());
}

bool PART_exists_on_disk(const char* file_name) {
  ++Model().disk_tests;
  if (file_name == nullptr || *file_name == '\0') return false;
  // The file of a managed name lives in data management, not in a directory.
  if (QKMGR_is_managed_file_name_string(file_name)) {
    int status = QKMGR_ERR_FILE_NOT_FOUND;
    QKMGR_check_file_existence(file_name, &status);
    return status == 0;
  }
  std::error_code error;
  return std::filesystem::is_regular_file(file_name, error);
}

int PART_ask_exists_on_disk_count() { return Model().disk_tests; }

char* PART_ask_referenced_filename(tag_t part, tag_t object, Kora::Part::LoadStatus* status) {
  if (status != nullptr) *status = Kora::Part::LoadStatus{};
  const Kora::OM::Object* pointer = TAG_ask_pointer_of_tag(object);
  if (pointer == nullptr) return nullptr;
  if (OM_is_stub(pointer)) return PART_resolve_filename_of_rog(OM_ask_root_object_group_of_stub(object), part);
  const bool is_part = OM_is_subclass(OM_ask_object_class(pointer), Kora::PART_partClassId);
  const tag_t own = is_part ? object : OM_ask_owning_part(pointer);
  const char* file = own == NULL_TAG ? nullptr : PART_ask_filename_of_part(own);
  return file == nullptr || *file == '\0' ? nullptr : SM_string_copy(file);
}

const char* TAG_ask_user_string_of_file_id(tag_t file_id) {
  if (!IsLive(file_id)) return nullptr;
  if (!OM_is_subclass(OM_ask_object_class(TAG_ask_pointer_of_tag(file_id)), Kora::PART_partClassId)) return nullptr;
  const char* file = PART_ask_filename_of_part(file_id);
  return file == nullptr || *file == '\0' ? nullptr : file;
}

bool IP_ask_link_mark(tag_t feature, IP_link_mark_e mark) {
  if (FREC_ask_parms_of_frec(feature) == nullptr) return false;
  auto& marks = Model().marks;
  auto it = marks.find(feature);
  return it != marks.end() && (it->second & static_cast<unsigned>(mark)) != 0;
}

void IP_set_link_mark(tag_t feature, IP_link_mark_e mark, bool set) {
  if (FREC_ask_parms_of_frec(feature) == nullptr) {
    ERROR_raise(__FILE__, __LINE__, FREC_ERR_NO_PARMS, "Tag %u is no feature with parameters", feature);
  }
  UNDO_log_map_entry(Model().marks, feature);
  unsigned& bits = Model().marks[feature];
  bits = set ? bits | static_cast<unsigned>(mark) : bits & ~static_cast<unsigned>(mark);
}

void IP_reset_link_sources() {
  auto& model = Model();
  model.sources.clear();
  model.root_object_groups.clear();
  model.marks.clear();
  model.disk_tests = 0;
}
