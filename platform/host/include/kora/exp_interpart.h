// Inter-part expressions: an expression of one part whose formula takes the value of an expression
// of another part through a cached expression. The cached expression lives in the referencing part,
// holds the last value it copied and names its source expression by tag and the source's part by
// name, so that it still tells an unloaded source from a deleted one.
#pragma once

#include <kora/exp.h>

#include <vector>

namespace Kora {

class EXP_cached_expression : public EXP_generic {
 public:
  using EXP_generic::EXP_generic;
  int32_t m_source = 0;          // tag of the source expression (kept when the source leaves memory)
  char* m_sourcePart = nullptr;  // name of the source's part
  static OM::AttributeId m_sourceAttId, m_sourcePartAttId;
};
extern OM::ClassIdentifier EXP_cached_expressionClassId;

}  // namespace Kora

// Up-to-date state bits of an expression (EXP_generic::GetUpToDateState).
constexpr unsigned EXP_UP_TO_DATE_OUT_OF_DATE = 0x1;  // the out-of-date mark
constexpr unsigned EXP_UP_TO_DATE_IPE_BROKEN = 0x40;  // a cached source of it is gone (deleted)

// Makes "name=<cached>" in `part`, where <cached> is a new cached expression "name_ipe" of `part`
// holding the value of `source` (a Number expression of another loaded part). Raises
// EXP_ERR_NOT_EXPRESSION for a bad source, EXP_ERR_WRONG_KIND for a source of the same part and the
// errors of EXP_create_expression. Answers the new expression.
tag_t EXP_kf_create_interpart_exp(tag_t part, const char* name, tag_t source);
// Copies the source's value into the cached expression again; false when the source is not loaded.
bool EXP_kf_refresh_cached_exp(tag_t cached);
// The source tag the cached expression holds (0 for a tag that is no cached expression).
tag_t EXP_kf_ask_source_of_cached_exp(tag_t cached);
// The cached expressions the expression's formula names, ascending by tag.
std::vector<tag_t> EXP_kf_ask_cached_exps_of_exp(tag_t expression);
// The source expressions, loaded, that the expression reaches through its cached expressions.
std::vector<tag_t> EXP_kf_ask_interpart_parents(tag_t expression);
// Whether a cached expression of it names a source whose part is not loaded.
bool EXP_kf_has_unloaded_ipe_parents(tag_t expression);
// Whether the expression takes part of its value from another part (its right-hand side names a
// cached expression), and whether it is itself a cached expression (the left-hand side holds a
// value of another part).
bool EXP_kf_is_rhs_interpart_exp(tag_t expression);
bool EXP_kf_is_lhs_interpart_exp(tag_t expression);
// The expression's up-to-date state: EXP_UP_TO_DATE_* bits.
unsigned EXP_kf_ask_up_to_date_state(tag_t expression);
// The expression's own stored state decides whether it is up to date, rather than its sources:
// true for an expression that is not inter-part.
bool EXP_kf_uses_own_up_to_date_state(tag_t expression);
