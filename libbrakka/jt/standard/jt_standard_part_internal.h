// What the tests reach of the JT standard-part data.
#pragma once

namespace Kora::Part::ForeignJt {
// Forgets the data, the one read and the notice, as at process start.
void ResetStandardPartData();
}  // namespace Kora::Part::ForeignJt
