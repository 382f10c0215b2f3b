// The host automation class "QVOpen.ExpressionCollection": the expressions of a part as scripts
// see them. Library code that renames expressions on the host's behalf goes through its
// unjournalled interface, so that no journal line is written for it.
#pragma once

#include <kora/jam.h>
#include <kora/tag.h>

namespace Kora {

class ExpressionCollection_Interface : public JAM::IJAInterface {
 public:
  // Renames the expression of the part (EXP_rename); 0, or the code of the refusal
  // (EXP_ERR_NOT_EXPRESSION for an expression of another part, EXP_ERR_BAD_NAME, EXP_ERR_NAME_IN_USE).
  virtual int Rename(tag_t part, tag_t expression, const char* name) = 0;
};
constexpr unsigned int EXPRESSION_COLLECTION_INTERFACE_CODE = 0x3E9A0C56;

}  // namespace Kora

extern "C" int XJA_EXPRESSION_COLLECTION_Rename(tag_t part, tag_t expression, const char* name);
