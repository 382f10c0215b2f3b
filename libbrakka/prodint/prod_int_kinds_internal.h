// The icon the part navigator shows for each kind of published object, shared by the kinds and the
// icons of product interfaces.
#pragma once

namespace Kora::ProdInt {

// The navigator icon of a kind (PROD_INT_object_type_t); null for 0, expressions and codes outside
// the table.
const char* IconOfKind(int kind);

}  // namespace Kora::ProdInt
