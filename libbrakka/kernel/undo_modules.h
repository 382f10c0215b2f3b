// Registration of the kernel exchange layer's undo modules with the host's undo system.
#pragma once

// Once per process (retried until it succeeds): the part-common module, then the layer's
// object-manager module, then the legacy error tables. Called by the library's start-up.
void QX_init_undo_modules();
// Once per process (retried until it succeeds): the kernel undo module. Called at every
// kernel session start.
void QX_init_kernel_undo_module();

// The identifiers the host gave the modules (0 until registered): part-common, object-manager
// and kernel modules.
struct QX_undo_module_ids_s {
  int part_common = 0;
  int om = 0;
  int kernel = 0;
};
QX_undo_module_ids_s QX_ask_undo_module_ids();
// Back to the state at load (tests).
void QX_UNDO__reset_for_tests();
