// The receiving side of clipboard part data: the bytes of a data type written back to a temporary
// part file, the part loaded from it, its sketches, and the paste of their geometry into the work
// part; and the test whether a body was made by the "DART" knowledge application.
#include <kora/bref.h>
#include <kora/cfi_files.h>
#include <kora/clipboard.h>
#include <kora/context.h>
#include <kora/error.h>
#include <kora/feature_duals.h>
#include <kora/group_walks.h>
#include <kora/knowledge.h>
#include <kora/occ.h>
#include <kora/part.h>
#include <kora/part_files.h>
#include <kora/part_loading.h>
#include <kora/part_structure.h>
#include <kora/rm.h>
#include <kora/rm_records.h>
#include <kora/sm.h>
#include <kora/xfer_map.h>
#include <part_export_utils.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace Kora::Part {
namespace {

constexpr const char* kUnit = __FILE__;
constexpr int kSketchArrayStep = 10;
constexpr int kSolidType = 70;

char* SmCopy(const std::string& text) {
  auto* copy = static_cast<char*>(SM_alloc(text.size() + 1));
  std::memcpy(copy, text.c_str(), text.size() + 1);
  return copy;
}

std::string TemporaryPartPath() {
  std::string unique;
  if (const int code = CFI_create_unique_filename_nouser(&unique); code != 0) {
    ERROR_raise(kUnit, __LINE__, code, "No unique file name for clipboard data");
  }
  std::string path;
  CFI_merge_filespec(CFI_ask_temporary_directory().c_str(), (unique + ".prt").c_str(), 0, &path);
  return path;
}

// Writes the bytes to the file in blocks of at most 1024 bytes. A write that fails leaves no part
// of the file behind: nobody is told its name.
void WriteClipboardFile(const std::string& path, const unsigned char* bytes, int size) {
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> out(std::fopen(path.c_str(), "wb"), &std::fclose);
  if (out == nullptr) {
    ERROR_raise(kUnit, __LINE__, CLIPBOARD_ERR_TEMP_FILE, "Unable to open temporary file for writing clipboard data");
  }
  const auto fail = [&path](int line) {
    CFI_delete_file(path.c_str(), 0);
    ERROR_raise(kUnit, line, CLIPBOARD_ERR_TEMP_FILE, "Error writing clipboard to temporary file");
  };
  int written = 0;
  while (written < size) {
    const size_t block = static_cast<size_t>(std::min(1024, size - written));
    if (std::fwrite(bytes + written, 1, block, out.get()) != block) {
      out.reset();
      fail(__LINE__);
    }
    written += static_cast<int>(block);
  }
  if (std::fclose(out.release()) != 0) fail(__LINE__);
}

}  // namespace

char* ClipboardUtils::GetPartName(const char* data_type, unsigned int* part) {
  // Without a data type there is nothing to read back.
  const int type = CLIPBOARD_establish_datatype(data_type);
  if (type == 0 || !CLIPBOARD_check(type)) return nullptr;
  const std::string path = TemporaryPartPath();
  int size = 0;
  void* data = nullptr;
  CLIPBOARD_get(type, &size, &data);
  const std::unique_ptr<void, void (*)(void*)> bytes(data, &SM_free);
  WriteClipboardFile(path, static_cast<const unsigned char*>(bytes.get()), size);
  if (part != nullptr) {
    // The clipboard part is loaded beside the work part, not in its place.
    const tag_t work = CONTEXT_ask_work_part();
    // Loaded as a part with its components, so that an assembly whose components cannot be had
    // is no clipboard part to paste from.
    PART_load_status_s load_status;
    const int status = PART_load(path.c_str(), part, &load_status);
    const bool components_failed = load_status.n_parts > 0;
    PART_free_load_status(&load_status);
    if (work != NULL_TAG && PART_is_part(work)) CONTEXT_set_work_part_quiet(work);
    if (status != 0 || *part == NULL_TAG || components_failed) {
      // Nothing refers to the file of data that is no clipboard part; a part loaded from it
      // stays, as a pasted clipboard part does once its file is gone.
      CFI_delete_file(path.c_str(), 0);
      return nullptr;
    }
  }
  return SmCopy(path);
}

char* ClipboardUtils::GetSketchTags(const char* data_type, unsigned int* part, int* count, unsigned int** sketches) {
  *part = NULL_TAG;
  *count = 0;
  *sketches = nullptr;
  char* path = GetPartName(data_type, part);
  // Without a path the data are no clipboard part, even when a part of them loaded.
  if (*part == NULL_TAG || path == nullptr) return path;
  int capacity = 0;
  for (tag_t s = RM_cycle_entities_by_type(*part, MODL_SKETCH_ENTITY_TYPE); s != NULL_TAG;
       s = RM_next_entity_of_type(s)) {
    if (*count == capacity) {
      capacity += kSketchArrayStep;
      *sketches = static_cast<unsigned int*>(SM_realloc(*sketches, static_cast<size_t>(capacity) * sizeof(tag_t)));
    }
    (*sketches)[(*count)++] = s;
  }
  if (*count == 0) {
    SM_free(*sketches);
    *sketches = nullptr;
  } else if (*count < capacity) {
    *sketches = static_cast<unsigned int*>(SM_realloc(*sketches, static_cast<size_t>(*count) * sizeof(tag_t)));
  }
  return path;
}

void ClipboardUtils::ImportSketch(const char* data_type, double* matrix, double* translation) {
  tag_t part = NULL_TAG;
  int count = 0;
  unsigned int* sketches = nullptr;
  char* path = GetSketchTags(data_type, &part, &count, &sketches);
  const std::unique_ptr<char, void (*)(void*)> path_guard(path, &SM_free);
  const std::unique_ptr<unsigned int, void (*)(void*)> sketches_guard(sketches, &SM_free);
  std::vector<tag_t> geometry;
  for (int i = 0; i < count; ++i) {
    const std::vector<tag_t> members = ES_read_all_sketch_members(sketches[i]);
    geometry.insert(geometry.end(), members.begin(), members.end());
  }
  if (!geometry.empty()) {
    const double m[16] = {
        matrix[0], matrix[1], matrix[2], translation[0], matrix[3], matrix[4], matrix[5], translation[1],
        matrix[6], matrix[7], matrix[8], translation[2], 0,         0,         0,         1};
    XFER_copy_objects_with_transform(geometry, CONTEXT_ask_work_part(), m);
  }
  if (part != NULL_TAG && path != nullptr) CFI_delete_file(path, 0);
}

bool ImportUtils::CheckForDart(unsigned int tag) {
  if (tag == NULL_TAG || TAG_ask_pointer_of_tag(tag) == nullptr) return false;
  // An occurrence is judged by its prototype, the body its features made.
  const tag_t body = OCC_is_occurrence(tag) ? OCC_ask_prototype_of_occ(tag) : tag;
  if (!RM_is_entity(body) || RM_ask_entity_type(body) != kSolidType || RM_ask_entity_subtype(body) != 0) return false;
  const tag_t bref = BREF_ask_bref_of_eidbody(body);
  if (bref == NULL_TAG) return false;
  int count = 0;
  tag_t* features = nullptr;
  BREF_ask_all_frecs_of_bref(bref, &count, &features);
  const std::unique_ptr<tag_t, void (*)(void*)> features_guard(features, &SM_free);
  const int name_rule = DFK_ask_token("%ask_name");
  bool match = false;
  for (int i = 0; i < count && !match; ++i) {
    const tag_t klink = KLINK_ask_klink_of_object(features[i]);
    const int instance = klink != NULL_TAG ? KLINK_ask_instance(klink) : 0;
    if (instance == 0) continue;
    KBL_value_s* value = nullptr;
    if (KBL_ask_value_of_rule(instance, name_rule, &value) == 0 && value != nullptr) match = value->text == "DART";
    KBL_delete_value(value);
  }
  return match;
}

}  // namespace Kora::Part
