// Registers with the host, when the library is loaded, what the host needs while it reads or
// writes a part file's kernel data (the address of the legacy operation code, vkierr, and the
// functions that reach the kernel-data preamble) and the naming of kernel files, by which the
// modelling library finds old dump files.
#include <frustrum.h>
#include <kora/modl_debug.h>
#include <kora/part_file.h>
#include <kora/part_files.h>

namespace {

static_assert(FRUST_FSPEC_BUFFER <= MODL_KERNEL_FSPEC_BUFFER, "the host's buffers hold every kernel file name");

const uint32_t* PreambleForHost() { return FRUST_get_preamble(); }
void PreambleFromHost(const uint32_t* values) { FRUST_set_preamble(values); }

struct PartFileHooks {
  PartFileHooks() {
    PART_register_kernel_operation_code(&vkierr.context);
    PART_register_kernel_preamble_fns(&PreambleForHost, &PreambleFromHost);
    MODL_register_kernel_file_name_fn(&FFNAME);
  }
  // An unloaded library leaves nothing behind that points into it.
  ~PartFileHooks() {
    if (PART_ask_kernel_operation_code() != &vkierr.context) return;
    PART_register_kernel_operation_code(nullptr);
    PART_register_kernel_preamble_fns(nullptr, nullptr);
    MODL_register_kernel_file_name_fn(nullptr);
  }
};

const PartFileHooks g_part_file_hooks;

}  // namespace
