// Inter-part expressions: an expression of one part whose formula takes the value of an expression
// of another part through a cached expression. The cached expression lives in the referencing part
// under the foreign name of its source ("<part>"::<name>), holds the last value it copied and names
// its source expression by tag and the source's part by name, so that it still tells an unloaded
// source from a deleted one.
#pragma once

#include <kora/exp.h>
#include <kora/ustring.h>

#include <vector>

namespace Kora {

class ESS_part;  // the expression store of a part (kora/link_contexts.h)

class EXP_cached_expression : public EXP_generic {
 public:
  using EXP_generic::EXP_generic;
  // Lets go of the source: keeps the value last copied as its own and no longer follows the source
  // (EXP_kf_ask_source_of_cached_exp answers 0). Logged for undo.
  void BreakIPEReference();
  int32_t m_source = 0;          // tag of the source expression (kept when the source leaves memory)
  char* m_sourcePart = nullptr;  // name of the source's part
  static OM::AttributeId m_sourceAttId, m_sourcePartAttId;
};
extern OM::ClassIdentifier EXP_cached_expressionClassId;

}  // namespace Kora

// Up-to-date state bits of an expression (EXP_generic::GetUpToDateState).
constexpr unsigned EXP_UP_TO_DATE_OUT_OF_DATE = 0x1;  // the out-of-date mark
constexpr unsigned EXP_UP_TO_DATE_IPE_BROKEN = 0x40;  // a cached source of it is gone (deleted)

// Makes "name=<cached>" in `part`, where <cached> is the cached expression of `part` named by the
// foreign name "<source part name>"::<source name> (made on the first link of the part to that
// source, shared by later ones) holding the value of `source` (a Number expression of another
// loaded part). Raises EXP_ERR_NOT_EXPRESSION for a bad source, EXP_ERR_WRONG_KIND for a source of
// the same part, EXP_ERR_BAD_NAME when the source's part and name make no foreign name (a source
// itself named by a foreign name, a part name with '"'), EXP_ERR_NAME_IN_USE when the part names
// another expression so, and the errors of EXP_create_expression. Answers the new expression.
tag_t EXP_kf_create_interpart_exp(tag_t part, const char* name, tag_t source);
// Points the cached expression at another source (a Number expression of a loaded part other than
// the cached expression's own): it takes the source's foreign name ("<part>"::<name>), the formulas
// of its part that named it follow, and it copies the new source's value. EXP_ERR_NOT_EXPRESSION for
// a tag that is no cached expression or a bad source, EXP_ERR_WRONG_KIND for a source of the same
// part, EXP_ERR_NAME_IN_USE when another expression of the part already has that foreign name.
void EXP_kf_set_source_of_cached_exp(tag_t cached, tag_t source);
// Copies the source's value into the cached expression again; false when the source is not loaded.
bool EXP_kf_refresh_cached_exp(tag_t cached);
// The expression library's resolve call: the cached expression of `part` looks for its source again
// and copies its value (EXP_kf_refresh_cached_exp), then the resolve-source reason is raised
// (kora/exp.h); false when the tag is no cached expression of that part (nothing raised) or the
// source is not loaded.
bool EXP_invokeResolveSourceExpCb(tag_t cached, tag_t part);
// The loaded source expression of the cached expression: null when the source is not loaded, is
// no expression (a stub, another object) or the tag is no cached expression.
Kora::EXP_generic* EXP_kf_ask_source_exp_object(tag_t cached);
// The up-to-date comparison of a source with a cached expression of it: whether the value the
// cached expression holds is the source's value now (false when either has no value or the cached
// expression is not of that source).
bool EXP_kf_is_cached_exp_up_to_date(tag_t source, tag_t cached);
// The source tag the cached expression holds (0 for a tag that is no cached expression).
tag_t EXP_kf_ask_source_of_cached_exp(tag_t cached);
// The loaded part the cached expression takes its value from: the source's part, or, when the
// source has left memory, the loaded part of the name it keeps; NULL_TAG when that part is not
// loaded or the tag is no cached expression.
tag_t EXP_kf_ask_source_part_of_cached_exp(tag_t cached);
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

// ---- Foreign names ------------------------------------------------------------------------------
// A foreign name names an expression of another part: "<part name>"::<name> (any part name but an
// empty one, without '"') or <part>::<name> (the part a plain name). The referencing part holds the
// value in an expression of its own named by the foreign name (such names are valid expression
// names), so formulas read and evaluate a foreign name like any other name.
bool EXP__is_foreign_name(const char* name);
// The expression library's own spelling of the same test.
inline bool EXP__is_foreign_name_(const char* name) { return EXP__is_foreign_name(name); }
// The part name as written (quotes kept) and the expression name of a foreign name; false, with
// both empty, for any other text.
bool EXP__dissect_foreign_exp(const char* name, Kora::UString* part_name, Kora::UString* exp_name);
// The name without one pair of enclosing double quotes (unchanged when it has none).
Kora::UString EXP__strip_quotes_from_name(const char* name);
// The names a formula (or a left-hand side) uses, each once in the order first read, foreign
// names as one name; functions and pi are no names. An unreadable text lists the names read
// before the fault. The store may be null.
std::vector<Kora::UString> EXP__ask_vars_of_exp_str_tol(const Kora::ESS_part* exp_part, const Kora::UString& text);
// The expressions of the part the user sees, in the order they were made, as an SM array the
// caller frees with SM_free (count 0 and null for none or no part). This host hides none.
void EXP_generic_ask_visible_exps(tag_t part, int* count, tag_t** expressions);
