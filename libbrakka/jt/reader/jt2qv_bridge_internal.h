// Internals of the JT reader module bridge that tests reach.
#pragma once

// Forgets the loaded module and a refused load, and that a warning without a load status was
// reported, as at process start (the module stays mapped).
void JT2QV__reset_module_state();
// Forgets that a warning without a load status was reported.
void JT2QV__reset_importer_reports();
