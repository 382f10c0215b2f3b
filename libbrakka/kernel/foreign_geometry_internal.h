// Test hooks of the foreign-geometry module: the key counter, the state of the foreign-data table
// and a reset to the state at load.
#pragma once

#include <cstddef>

namespace Kora::ForeignGeometry {

// Sets the counter of the key generator (made first when no key was made yet).
void FD__set_key_counter(int counter);
size_t FD__table_size();
bool FD__table_active();
// Forgets the table and that a foreign surface was made.
void FD__reset();

}  // namespace Kora::ForeignGeometry
