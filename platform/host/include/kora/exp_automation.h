// The host automation class "QVOpen.Expression": the formula (right-hand side) and the value of
// an expression, for scripts, property owners and builder defaults ("Mass.Value").
#pragma once

#include <kora/exp.h>
#include <kora/jam.h>

namespace Kora {

class Expression_Interface : public JAM::IJAInterface {
 public:
  // A new SM copy of the formula; the caller frees it.
  virtual int get_RightHandSide(EXP_expression* expression, char** formula) = 0;
  virtual int set_RightHandSide(EXP_expression* expression, const char* formula) = 0;
  // The evaluated number (the expression's code when it has none).
  virtual int get_Value(EXP_expression* expression, double* value) = 0;
  // Sets the formula to the number written in full precision.
  virtual int set_Value(EXP_expression* expression, double value) = 0;
};
constexpr unsigned int EXPRESSION_INTERFACE_CODE = 0x3E9A0C55;

}  // namespace Kora

extern "C" int XJA_EXPRESSION_get_RightHandSide(Kora::EXP_expression* expression, char** formula);
extern "C" int XJA_EXPRESSION_set_RightHandSide(Kora::EXP_expression* expression, const char* formula);
extern "C" int XJA_EXPRESSION_get_Value(Kora::EXP_expression* expression, double* value);
extern "C" int XJA_EXPRESSION_set_Value(Kora::EXP_expression* expression, double value);
