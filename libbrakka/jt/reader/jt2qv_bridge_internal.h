// Internals of the JT reader module bridge that tests reach.
#pragma once

// Forgets the loaded module and a refused load, as at process start (the module stays mapped).
void JT2QV__reset_module_state();
