// Kernel bodies moved into parts.
#include <gemkor/qw_body.h>
#include <gemkor/qw_entity.h>
#include <kora/change_part.h>
#include <kora/context.h>
#include <kora/part.h>
#include <kora/part_files.h>

namespace {

// Null until a creator is registered, and change_part refuses to work until then.
CHANGE_PART_solid_creator_t g_creator = nullptr;

// Shifts kernel failures out of the kernel's own range, so 920 becomes 820920, while 0 stays
// success.
int KernelCode(int code) { return code == 0 ? 0 : 820000 + code; }

}  // namespace

CHANGE_PART_solid_creator_t CHANGE_PART_register_solid_creator(CHANGE_PART_solid_creator_t creator) {
  CHANGE_PART_solid_creator_t former = g_creator;
  g_creator = creator;
  return former;
}

CHANGE_PART_solid_creator_t CHANGE_PART_ask_solid_creator() { return g_creator; }

int change_part(int kernel_body, tag_t part) {
  if (part == NULL_TAG) part = CONTEXT_ask_work_part();
  if (part == NULL_TAG || !PART_is_part(part)) return CHANGE_PART_ERR_NOT_A_PART;
  if (g_creator == nullptr) return CHANGE_PART_ERR_NO_CREATOR;
  int entity_class = 0;
  if (int code = QW_ENTITY_ask_class(kernel_body, &entity_class); code != 0) return KernelCode(code);
  if (entity_class != QW_CLASS_body) return KernelCode(QW_ERROR_wrong_class);
  // The part, creator and class checks come first, so their failures leave the body in its old
  // partition. The move precedes the creator, which therefore finds the body already in the part's
  // partition.
  if (int code = QW_BODY_change_partition(kernel_body, PART_ask_kernel_partition(part)); code != 0) {
    return KernelCode(code);
  }
  return g_creator(kernel_body, part) != NULL_TAG ? 0 : CHANGE_PART_ERR_CREATE_FAILED;
}

