// Expressions of parts: named formulas (numbers with a unit, points, vectors, lists, strings) that
// may refer to the other expressions of their part by name, evaluated by a small arithmetic
// engine; their lock and out-of-date marks; and expression groups. Expressions and groups are
// objects of their part: filed with it, undoable, deleted with it.
#pragma once

#include <kora/om.h>
#include <kora/part_unit.h>
#include <kora/tag.h>
#include <kora/ustring.h>

#include <vector>

constexpr int EXP_ERR_NOT_EXPRESSION = 1050001;  // the tag names no live expression
constexpr int EXP_ERR_BAD_FORMULA = 1050002;     // the formula cannot be read (syntax)
constexpr int EXP_ERR_BAD_TYPE = 1050003;        // an expression type name the host does not know
constexpr int EXP_ERR_UNKNOWN_NAME = 1050004;    // the formula names no expression of the part
constexpr int EXP_ERR_CYCLE = 1050005;           // the formula would make the expression depend on itself
constexpr int EXP_ERR_WRONG_KIND = 1050006;  // a value of another kind than the expression's (a point for a number ...)
constexpr int EXP_ERR_LOCKED = 1050007;      // the formula of a locked expression cannot change
constexpr int EXP_ERR_NOT_GROUP = 1050008;   // the tag names no live expression group
constexpr int EXP_ERR_EVALUATION = 1050009;  // the formula has no value (division by zero, a function out of range)
constexpr int EXP_ERR_BAD_NAME = 1050011;    // not a valid expression name
constexpr int EXP_ERR_NAME_IN_USE = 1050017;     // the part has an expression (or a group) of that name
constexpr int EXP_ERR_DELETE_REFUSED = 1050029;  // another expression of the part refers to it

namespace Kora {

namespace ModlUtils {
class CachedLinkraLinkData;
}

// The base of the host's expressions.
class EXP_generic : public OM::VersionedObject {
 public:
  EXP_generic(OM::ClassIdentifier class_id, void* argument) : OM::VersionedObject(class_id, argument) {}
  // The name (the left-hand side).
  UString GetLHS() const;
  // The formula (the right-hand side).
  UString GetRHS() const;
  // EXP_UP_TO_DATE_* bits of kora/exp_interpart.h.
  unsigned GetUpToDateState() const;
  // The up-to-date icon from the state without loading sources (a static text; defined with the
  // link-source states, kora/link_source_states.h).
  const char* GetUpToDateIconNameNoLoad() const;
  // The product-interface-driven test: the expression is the driven copy an expression interface
  // keeps of its published expression (its driven mark).
  bool IsProductInterfaceDriven() const { return m_driven; }
  // The driven expression is being renamed to `name`: the cached expressions of other loaded parts
  // that hold its value take the foreign name "<part>"::<name>, and the formulas naming them
  // follow.
  void UpdateProductInterfaceExpName(const UString& name);
  // The expression's cached inter-part link data (kora/exp_link_data.h), null when it has none;
  // setting hands the data to the expression (null drops it).
  ModlUtils::CachedLinkraLinkData* GetCachedLinkraLinkData() const;
  void SetCachedLinkraLinkData(ModlUtils::CachedLinkraLinkData* data);
  // The loaded source expressions of other parts the formula reaches (EXP_kf_ask_interpart_parents).
  void ask_interpart_parents(std::vector<tag_t>* parents) const override;

  char* m_name = nullptr;
  char* m_formula = nullptr;
  int32_t m_kind = 0;      // EXP_kind_e
  char* m_unit = nullptr;  // unit type name, none for a unitless expression
  bool m_locked = false;
  bool m_outOfDate = false;
  bool m_driven = false;  // driven by the object it copies (the lock keeps users from editing it)
  char* m_comment = nullptr;  // the comment written with the formula, none when unset
  static OM::AttributeId m_nameAttId, m_formulaAttId, m_kindAttId, m_unitAttId, m_lockedAttId, m_outOfDateAttId,
      m_drivenAttId, m_commentAttId;
};

class EXP_expression : public EXP_generic {
 public:
  using EXP_generic::EXP_generic;
};

namespace ExpKf {
// A named group of a part's expressions (each held once, in the order added). A deleted expression
// leaves its groups.
class ExpGroup : public OM::TaggedObject {
 public:
  ExpGroup(OM::ClassIdentifier class_id, void* argument) : OM::TaggedObject(class_id, argument) {}
  void on_reference_deleted(OM::Object* deleted, const OM::AttributeId& attribute,
                            OM_deleted_ref_action_t* action) override;
  char* m_name = nullptr;
  OM::TagVla m_members;
  static OM::AttributeId m_nameAttId, m_membersAttId;
};

// An object that refers to expressions and must hear of their deletion (found through
// GetInterfaceByName("Kora::ExpKf::IExpDeleteClient")): EXP_delete_expression asks every object
// referring to the expression whether it may go, and once it may, lets each drop its reference
// before the expression is deleted.
class IExpDeleteClient : public OM::IBaseOMInterface {
 public:
  virtual bool AllowExpDelete(EXP_generic* expression) = 0;
  virtual void RemoveExpReference(EXP_generic* expression) = 0;

 protected:
  ~IExpDeleteClient() override = default;
};
}  // namespace ExpKf

extern OM::ClassIdentifier EXP_genericClassId;
extern OM::ClassIdentifier EXP_expressionClassId;
extern OM::ClassIdentifier ExpGroupClassId;

}  // namespace Kora

// Kinds of expression and their type names ("Number", "String", "Point", "Vector", "List").
enum EXP_kind_e {
  EXP_KIND_NUMBER = 1,
  EXP_KIND_STRING = 2,
  EXP_KIND_POINT = 4,
  EXP_KIND_VECTOR = 5,
  EXP_KIND_LIST = 6
};

// ---- Making and deleting --------------------------------------------------------------------
// Makes an expression in the part from "name=formula" (blanks around either side are dropped).
// `type_name` is one of the kind names; a Number takes `unit` (invalid: unitless), the others none.
// The formula must be readable and name only expressions of the part, without a cycle; it is kept
// as written (trimmed). Raises PART_ERR_NOT_A_PART, EXP_ERR_BAD_TYPE, EXP_ERR_BAD_NAME,
// EXP_ERR_NAME_IN_USE, EXP_ERR_BAD_FORMULA, EXP_ERR_UNKNOWN_NAME, EXP_ERR_CYCLE, EXP_ERR_WRONG_KIND.
tag_t EXP_create_expression(tag_t part, const char* type_name, const char* text,
                            const Kora::Part::Unit::TypeRef& unit = {});
// The same for an expression class derived from Kora::EXP_expression.
tag_t EXP_create_expression_of_class(Kora::OM::ClassIdentifier class_id, tag_t part, const char* type_name,
                                     const char* text, const Kora::Part::Unit::TypeRef& unit = {});
// A Number expression.
tag_t EXP_create_number_expression(tag_t part, const char* text, const Kora::Part::Unit::TypeRef& unit);
// The host's next automatic expression name of the part: "p<n>" with the smallest n whose name is
// free ("p0" for a tag that is no part).
Kora::UString EXP_ask_next_automatic_name(tag_t part);
// A system expression of the part: a Number named "p<n>" (the smallest n whose name is free) with
// the formula and unit. 0 and the expression, or the code of the failure (PART_ERR_NOT_A_PART,
// EXP_ERR_BAD_FORMULA, EXP_ERR_UNKNOWN_NAME ...) with NULL_TAG: it reports every error by its code.
int EXP_create_sys_exp_with_units_all_errors(tag_t part, const char* formula, const Kora::Part::Unit::TypeRef& unit,
                                             tag_t* expression);
// Deletes the expression (it leaves its groups): 0, EXP_ERR_DELETE_REFUSED (kept) when another
// expression of the part names it in its formula or an expression-delete client referring to it
// refuses, EXP_ERR_NOT_EXPRESSION for a tag that is none.
int EXP_delete_expression(tag_t expression);

// ---- Look-up and facts ----------------------------------------------------------------------
// The part's expression of that exact name, NULL_TAG when none.
tag_t EXP_generic_ask_exp_of_var(tag_t part, const char* name);
// A live expression of a loaded part.
bool EXP_is_exp_valid(tag_t expression);
bool EXP_is_expression(tag_t tag);
// The part's expressions in the order they were made.
std::vector<tag_t> EXP_ask_exps_of_part(tag_t part);
int EXP_ask_kind(tag_t expression);
const char* EXP_ask_type_name(tag_t expression);
Kora::Part::Unit::TypeRef EXP_ask_unit(tag_t expression);
Kora::UString EXP_ask_formula(tag_t expression);
// The expressions of the part that `expression` names in its formula, and those that name it.
std::vector<tag_t> EXP_ask_referenced_exps(tag_t expression);
std::vector<tag_t> EXP_ask_referencing_exps(tag_t expression);

// ---- Changing ---------------------------------------------------------------------------------
// A new formula (checked as at creation); clears the out-of-date mark. EXP_ERR_LOCKED when locked.
void EXP_set_formula(tag_t expression, const char* formula);
void EXP_set_lock(tag_t expression, bool locked);
// A new formula with a comment ("// ..." as the user would write it after the formula; empty
// clears it): the formula as EXP_set_formula, then the comment.
void EXP_set_formula_with_comment(tag_t expression, const char* formula, const char* comment);
Kora::UString EXP_ask_comment(tag_t expression);
// Writes the formula text as given, without reading it and whatever the lock: for the host's own
// renames, while the names the text uses are changing.
void EXP_set_formula_text(tag_t expression, const char* formula);
// Every use of the name `from` (a whole name, a foreign name whole) in the formulas of the part's
// expressions written `to`, without marking anything for update.
void EXP_replace_name_in_formulas(tag_t part, const char* from, const char* to);
// A new unit type for a Number expression (invalid: unitless); undone with the expression's other
// changes. The formula is kept. EXP_ERR_LOCKED when locked, EXP_ERR_WRONG_KIND for another kind
// given a valid unit type.
void EXP_set_unit(tag_t expression, const Kora::Part::Unit::TypeRef& unit);
bool EXP_ask_lock(tag_t expression);
void EXP_kf_set_exp_out_of_date(tag_t expression, bool out_of_date);
bool EXP_kf_is_exp_out_of_date(tag_t expression);
// The mark of an expression that copies another object and follows it (filed with the expression).
void EXP_set_driven_mark(tag_t expression, bool driven);
bool EXP_ask_driven_mark(tag_t expression);
// A new name (a plain name, EXP_ERR_BAD_NAME otherwise; EXP_ERR_NAME_IN_USE when the part has an
// expression of that name); the formulas of the part that name the expression follow. The lock does
// not stop a rename. Once the name is accepted, and before anything changes, the pre-rename
// reason is raised.
void EXP_rename(tag_t expression, const char* name);
// Turns the expression into a plain copy: its formula becomes its present value (a Number in full
// precision, a String quoted) and the driven and out-of-date marks go. 0, or the code of an
// expression whose value cannot be had (EXP_ERR_WRONG_KIND for a kind other than Number or String).
int EXP_make_unlinked(tag_t expression);

// ---- Values -------------------------------------------------------------------------------------
// The value of a Number expression in its own unit (the formula's arithmetic: + - * / % ^,
// parentheses, unary signs, numbers with exponents, the names of other Number expressions, pi,
// and the functions abs, sqrt, exp, log, log10, sin, cos, tan (degrees), asin, acos, atan
// (degrees), atan2, min, max, floor, ceil; comparisons == != < <= > >=, logical && || and !
// giving 1 or 0; if(condition, then, else), both branches read; user functions by name). 0 or a code (EXP_ERR_EVALUATION, EXP_ERR_WRONG_KIND,
// EXP_ERR_UNKNOWN_NAME, EXP_ERR_CYCLE, EXP_ERR_NOT_EXPRESSION); the value is 0 on failure.
int EXP_kf_ask_value_of_exp(tag_t expression, double* value);
// The three values of a Point ("point(x,y,z)"), Vector ("vector(x,y,z)") or List ("{a,b,c}",
// any count) expression.
int EXP_ask_values_of_exp(tag_t expression, std::vector<double>* values);
// The text of a String expression ("\"text\"").
int EXP_ask_string_of_exp(tag_t expression, Kora::UString* text);
// The value as the host shows it: a Number in up to 15 significant digits ("25", "0.5"), a String
// as its text, a Point "point(x,y,z)", a Vector "vector(x,y,z)", a List "{a,b,c}". 0, or the code of
// a value that cannot be had (the text is then empty).
int EXP_ask_value_text(tag_t expression, Kora::UString* text);
// A user function callable in formulas as name(arguments) on numbers (null withdraws it); a name
// that is no valid expression name is EXP_ERR_BAD_NAME. A non-finite result is EXP_ERR_EVALUATION.
using EXP_user_function_t = double (*)(int count, const double* arguments);
void EXP_register_user_function(const char* name, EXP_user_function_t function);
// Evaluates a number formula in the context of a part's expressions without making one.
int EXP_evaluate_formula(tag_t part, const char* formula, double* value);

// ---- Groups -------------------------------------------------------------------------------------
// The part's group of that exact name, NULL_TAG when none.
tag_t EXP_GROUP_find(tag_t part, const char* name);
// Makes a group; EXP_ERR_NAME_IN_USE when the part has a group of that name, EXP_ERR_BAD_NAME
// for an empty name.
tag_t EXP_GROUP_create(tag_t part, const char* name);
void EXP_GROUP_delete(int count, const tag_t* groups);
// Adds expressions of the group's part (each once; expressions of other parts are refused with
// EXP_ERR_NOT_EXPRESSION); removes those given that are members.
void EXP_GROUP_add_expressions(tag_t group, int count, const tag_t* expressions);
void EXP_GROUP_remove_expressions(tag_t group, int count, const tag_t* expressions);
// The members in order as an SM_alloc array (the caller frees it with SM_free; null when none).
void EXP_GROUP_ask_expressions(tag_t group, int* count, tag_t** expressions);
const char* EXP_GROUP_ask_name(tag_t group);
std::vector<tag_t> EXP_GROUP_ask_groups_of_part(tag_t part);

// ---- Notifications of expressions -----------------------------------------------------------------
// The reasons of the expression library (created on first ask):
// "EXP: post create", raised once an expression was made (call data: EXP_post_create_data_s*);
// "EXP: pre rename", raised when a rename was accepted, before it is done (EXP_pre_rename_data_s*);
// "EXP: resolve source", raised when a cached expression looks for its source again
// (EXP_resolve_source_data_s*, kora/exp_interpart.h).
int EXP_ask_post_create_reason();
int EXP_ask_pre_rename_reason();
int EXP_ask_resolve_source_reason();
struct EXP_post_create_data_s {
  tag_t part;
  Kora::EXP_generic* expression;
};
struct EXP_pre_rename_data_s {
  Kora::EXP_generic* expression;
  const char* new_name;
};
struct EXP_resolve_source_data_s {
  Kora::EXP_generic* expression;
};

// ---- Embedded files -----------------------------------------------------------------------------
// Expressions name a file embedded in their part by its reference name written as a string in
// their formula ("@EMBEDREF@General@notes"). `design_logic` says the file is a design-logic file;
// the expressions of this host are told alike either way.
// The file was renamed: every such string of the old name in the part's formulas becomes the new
// name (the formula text only; nothing is marked for update).
void EXP_EmbeddedFileRenamed(tag_t part, bool design_logic, const Kora::UString& old_name,
                             const Kora::UString& new_name);
// The file's content changed: the expressions whose formulas name it are marked out of date, so
// that they read it again.
void EXP_UnbindReferencingExpressions(tag_t part, bool design_logic, const Kora::UString& name);
