// Expressions and expression groups of parts: their classes, making, checking and deleting them,
// the lock and out-of-date marks, and the formula reader that evaluates numbers, points, vectors,
// lists and strings with references to the part's other expressions.
#include <kora/callback.h>
#include <kora/error.h>
#include <kora/exp.h>
#include <kora/exp_interpart.h>
#include <kora/exp_names.h>
#include <kora/exp_prod_int_rules.h>
#include <kora/om.h>
#include <kora/part.h>
#include <kora/part_state.h>
#include <kora/sm.h>

#include "exp_internal.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace Kora {

// These ids start at 0 and are passed by address to the registrations further down, while the
// attribute tables also refer to them by address. They carry no information until registration has
// filled them, so a class test such as IsOfClass(EXP_genericClassId) makes sense only after that.
OM::ClassIdentifier EXP_genericClassId = 0;
OM::ClassIdentifier EXP_expressionClassId = 0;
OM::ClassIdentifier ExpGroupClassId = 0;
OM::AttributeId EXP_generic::m_nameAttId, EXP_generic::m_formulaAttId, EXP_generic::m_kindAttId,
    EXP_generic::m_unitAttId, EXP_generic::m_lockedAttId, EXP_generic::m_outOfDateAttId,
    EXP_generic::m_drivenAttId, EXP_generic::m_commentAttId;
OM::AttributeId ExpKf::ExpGroup::m_nameAttId, ExpKf::ExpGroup::m_membersAttId;

UString EXP_generic::GetLHS() const { return UString(m_name); }
UString EXP_generic::GetRHS() const { return UString(m_formula); }

// When an object that the group refers to is deleted, the group asks for just that element to be
// taken out of its list. Deleting a member expression therefore shortens the group and needs no
// clean-up in EXP_delete_expression.
void ExpKf::ExpGroup::on_reference_deleted(OM::Object*, const OM::AttributeId&, OM_deleted_ref_action_t* action) {
  *action = OM_deleted_ref_remove_element;
}

namespace {

// One row per stored attribute of EXP_generic, tying the class id, the attribute id, the name and
// the member accessor together. The number of rows is repeated by hand as the 8 in the
// registration of Kora::EXP_generic, so adding or removing a row means changing both.
const OM::AttributeDescriptor kExpAttributes[] = {
    {&EXP_genericClassId, &EXP_generic::m_nameAttId, "name", nullptr, nullptr, 1, OM_ATT_TEXT, OM_ELEMENTS_ONE, 0, 0,
     OM::AccessMember<&EXP_generic::m_name>},
    {&EXP_genericClassId, &EXP_generic::m_formulaAttId, "formula", nullptr, nullptr, 2, OM_ATT_TEXT, OM_ELEMENTS_ONE, 0,
     0, OM::AccessMember<&EXP_generic::m_formula>},
    {&EXP_genericClassId, &EXP_generic::m_kindAttId, "kind", nullptr, nullptr, 3, OM_ATT_INT, OM_ELEMENTS_ONE, 0, 0,
     OM::AccessMember<&EXP_generic::m_kind>},
    {&EXP_genericClassId, &EXP_generic::m_unitAttId, "unit", nullptr, nullptr, 4, OM_ATT_TEXT, OM_ELEMENTS_ONE, 0, 0,
     OM::AccessMember<&EXP_generic::m_unit>},
    {&EXP_genericClassId, &EXP_generic::m_lockedAttId, "locked", nullptr, nullptr, 5, OM_ATT_LOGICAL, OM_ELEMENTS_ONE,
     0, 0, OM::AccessMember<&EXP_generic::m_locked>},
    {&EXP_genericClassId, &EXP_generic::m_outOfDateAttId, "out_of_date", nullptr, nullptr, 6, OM_ATT_LOGICAL,
     OM_ELEMENTS_ONE, 0, 0, OM::AccessMember<&EXP_generic::m_outOfDate>},
    {&EXP_genericClassId, &EXP_generic::m_drivenAttId, "driven", nullptr, nullptr, 7, OM_ATT_LOGICAL, OM_ELEMENTS_ONE,
     0, 0, OM::AccessMember<&EXP_generic::m_driven>},
    {&EXP_genericClassId, &EXP_generic::m_commentAttId, "comment", nullptr, nullptr, 8, OM_ATT_TEXT, OM_ELEMENTS_ONE,
     0, 0, OM::AccessMember<&EXP_generic::m_comment>},
};
// The two rows match the count 2 in the registration of the group class. The members attribute is
// the only one of variable length, which is why the group functions read and write it by position.
const OM::AttributeDescriptor kGroupAttributes[] = {
    {&ExpGroupClassId, &ExpKf::ExpGroup::m_nameAttId, "name", nullptr, nullptr, 1, OM_ATT_TEXT, OM_ELEMENTS_ONE, 0, 0,
     OM::AccessMember<&ExpKf::ExpGroup::m_name>},
    {&ExpGroupClassId, &ExpKf::ExpGroup::m_membersAttId, "members", nullptr, nullptr, 2, OM_ATT_TAG,
     OM_ELEMENTS_VARIABLE, 0, 0, OM::AccessMember<&ExpKf::ExpGroup::m_members>},
};

OM::ClassRegistration Registration(const char* name, OM::ClassIdentifier* id, const char* superclass, unsigned flags,
                                   int count, const OM::AttributeDescriptor* attributes, OM::CreateCallback create,
                                   OM::SizeFunction size) {
  return OM::SchemaClassRegistration("Kora::EXP", name, id, superclass, flags, count, attributes, create, size);
}

// The class is abstract, so it gets neither a create function nor a size function. Objects are
// made from a concrete class, as EXP_create_expression does with EXP_expressionClassId.
OM::ClassRegistrant g_generic(Registration("Kora::EXP_generic", &EXP_genericClassId, "Kora::OM::VersionedObject",
                                           OM_CLASS_FLAG_ABSTRACT, 8, kExpAttributes, nullptr, nullptr));
// This class adds no attributes of its own, hence the 0 and the null table. Its name, formula,
// kind and other data are the ones described for its superclass Kora::EXP_generic.
OM::ClassRegistrant g_expression(Registration("Kora::EXP_expression", &EXP_expressionClassId, "Kora::EXP_generic", 0, 0,
                                              nullptr, OM::Object::CustomConstructObjectFunction<EXP_expression>,
                                              OM::Object::SizeOfObjectFunction<EXP_expression>));
OM::ClassRegistrant g_group(Registration("Kora::ExpKf::ExpGroup", &ExpGroupClassId, "Kora::OM::TaggedObject", 0, 2,
                                         kGroupAttributes, OM::Object::CustomConstructObjectFunction<ExpKf::ExpGroup>,
                                         OM::Object::SizeOfObjectFunction<ExpKf::ExpGroup>));

// ---- Values and the formula reader ------------------------------------------------------------

struct Value {
  // The kind decides which of the other two fields counts. A number has exactly one entry in
  // numbers, a point or vector has three, a list has as many as were written (none for "{}"), and
  // a string leaves numbers empty and uses text.
  int kind = EXP_KIND_NUMBER;
  std::vector<double> numbers;  // one for a number
  std::string text;             // a string
};

// This is thrown inside the formula reader and must be caught before control leaves the module.
// CheckFormula turns it into a raised error, Evaluated and EXP_evaluate_formula into a return
// code, and the functions that only collect names swallow it.
struct FormulaError {
  int code;
  std::string message;
};

[[noreturn]] void Fail(int code, std::string message) { throw FormulaError{code, std::move(message)}; }

// Gives null when the tag is not an expression. Functions that answer with a code or a bool use
// this form, while those that raise an error use Expression.
EXP_generic* AsExpression(tag_t tag) { return OM::TagToTypedPointer<EXP_generic>(tag, EXP_genericClassId); }

EXP_generic* Expression(tag_t tag) {
  // The callers dereference the result without a test, so they count on ERROR_raise not coming
  // back.
  EXP_generic* e = AsExpression(tag);
  if (e == nullptr) ERROR_raise(__FILE__, __LINE__, EXP_ERR_NOT_EXPRESSION, "Tag %u is not an expression", tag);
  return e;
}

// The answer is built afresh from the part's objects on each call, and a tag that is not a loaded
// part gives an empty list rather than an error. The pointers are not owned by the list.
std::vector<EXP_generic*> ExpressionsOf(tag_t part) {
  std::vector<EXP_generic*> out;
  if (!PART_is_part(part)) return out;
  for (OM::Object* o : OM_ask_objects_of_part(part)) {
    if (o->IsOfClass(EXP_genericClassId)) out.push_back(static_cast<EXP_generic*>(o));
  }
  return out;
}

// This is a linear search that returns the first match. It can stand for "the" expression of that
// name because creating and renaming both refuse a name that is already taken. An expression
// without a name is passed over.
EXP_generic* Named(tag_t part, const std::string& name) {
  for (EXP_generic* e : ExpressionsOf(part)) {
    if (e->m_name != nullptr && name == e->m_name) return e;
  }
  return nullptr;
}

// The names listed here are reserved: ValidName refuses them for expressions and user functions
// alike. A name added here also needs its own branch in Reader::Call, because whatever falls
// through there is computed as ceil.
bool IsFunction(const std::string& name) {
  static const std::set<std::string> functions{"abs", "sqrt", "exp",   "log",  "log10", "sin",
                                               "cos", "tan",  "asin",  "acos", "atan",  "atan2",
                                               "min", "max",  "floor", "ceil", "point", "vector", "if"};
  return functions.count(name) != 0;
}

// The map lives inside the function so that it is constructed on first use. A registration made
// while other static objects are still being initialised therefore finds a usable map.
std::map<std::string, EXP_user_function_t>& UserFunctions() {
  static std::map<std::string, EXP_user_function_t> functions;
  return functions;
}

EXP_user_function_t UserFunction(const std::string& name) {
  auto it = UserFunctions().find(name);
  return it != UserFunctions().end() ? it->second : nullptr;
}

// Where a name stands in a formula: [begin, end).
using NameSpan = std::pair<size_t, size_t>;

// Reads a formula. With `part` set, names are the part's expressions and are evaluated (`visiting`
// holds the expressions being evaluated, so a cycle is found); `names` collects every name read,
// and `spans`, when given, where each stands.
class Reader {
 public:
  Reader(const std::string& text, tag_t part, std::set<tag_t>* visiting, std::vector<std::string>* names,
         std::vector<NameSpan>* spans = nullptr)
      : s_(text), part_(part), visiting_(visiting), names_(names), spans_(spans) {}

  // The whole text has to be used up. For "2 3" the expression ends after the 2, and the remaining
  // "3" is reported as unexpected instead of being dropped.
  Value ReadAll() {
    Value v = Full();
    Skip();
    if (i_ != s_.size()) Fail(EXP_ERR_BAD_FORMULA, "unexpected \"" + s_.substr(i_) + "\"");
    return v;
  }

 private:
  void Skip() {
    while (i_ < s_.size() && std::isspace(static_cast<unsigned char>(s_[i_]))) ++i_;
  }
  // Blanks are skipped even when the character does not match. Unary relies on this: after its
  // failed tries for '-' and '+', the reading position already stands on the next significant
  // character.
  bool Take(char c) {
    Skip();
    if (i_ < s_.size() && s_[i_] == c) {
      ++i_;
      return true;
    }
    return false;
  }
  void Expect(char c) {
    if (!Take(c)) Fail(EXP_ERR_BAD_FORMULA, std::string("\"") + c + "\" expected");
  }
  // Every operator and most functions pass their operands through here, so a point, list or string
  // inside arithmetic ends in EXP_ERR_WRONG_KIND. It also guarantees that numbers[0] exists before
  // it is read.
  static double Num(const Value& v) {
    if (v.kind != EXP_KIND_NUMBER) Fail(EXP_ERR_WRONG_KIND, "a number is needed here");
    return v.numbers[0];
  }
  // While names are only being collected every name stands for 1, so a value that has none then
  // (1 / (a - 1)) is no fault of the formula: it must not end the reading before the later names.
  bool Collecting() const { return part_ == NULL_TAG; }
  // Results of arithmetic pass through here so that an infinity or a NaN never becomes the value
  // of an expression. For example 1e308 * 10 overflows and is refused when evaluating, but counts
  // as 1 while names are being collected.
  Value Number(double d) const {
    if (!std::isfinite(d)) {
      if (Collecting()) return Value{EXP_KIND_NUMBER, {1.0}, {}};
      Fail(EXP_ERR_EVALUATION, "the value is not finite");
    }
    return Value{EXP_KIND_NUMBER, {d}, {}};
  }

  static Value Truth(bool b) { return Value{EXP_KIND_NUMBER, {b ? 1.0 : 0.0}, {}}; }
  // Logical operators (|| below &&) and comparisons, all on numbers, true being 1 and false 0.
  Value Full() {
    // The precedence levels call each other from loosest to tightest: Full, And, Compare, Order,
    // Expr, Term, Power, Unary, Primary. A value that meets no operator passes up unchanged, which
    // is how strings, points and lists get through.
    Value v = And();
    while (Take2('|', '|')) {
      // The right side is read before the two are combined, whatever the left side is. There is no
      // short circuit: the text has to be consumed in any case, so "1 || 1/0" still fails with a
      // division by zero when evaluated.
      const double other = Num(And());
      v = Truth(Num(v) != 0.0 || other != 0.0);
    }
    return v;
  }
  Value And() {
    Value v = Compare();
    while (Take2('&', '&')) {
      const double other = Num(Compare());
      v = Truth(Num(v) != 0.0 && other != 0.0);
    }
    return v;
  }
  // Equality binds more loosely than ordering: "a == b < c" compares a with (b < c).
  Value Compare() {
    // With "1 == 2 < 3" the right side is read by Order as 2 < 3, giving 1, and then 1 == 1 gives
    // 1. The comparison is exact, with no tolerance for rounding.
    Value v = Order();
    for (;;) {
      if (Take2('=', '=')) {
        v = Truth(Num(v) == Num(Order()));
      } else if (Take2('!', '=')) {
        v = Truth(Num(v) != Num(Order()));
      } else {
        return v;
      }
    }
  }
  Value Order() {
    Value v = Expr();
    for (;;) {
      // The two-character operators must be tried before the single ones. Otherwise "a <= b" would
      // be taken as '<' and the operand would begin at '=', which Primary rejects.
      if (Take2('<', '=')) {
        v = Truth(Num(v) <= Num(Expr()));
      } else if (Take2('>', '=')) {
        v = Truth(Num(v) >= Num(Expr()));
      } else if (Take('<')) {
        v = Truth(Num(v) < Num(Expr()));
      } else if (Take('>')) {
        // Chained comparisons work from the left on the truth values. "3 > 2 > 1" becomes 1 > 1
        // and so gives 0.
        v = Truth(Num(v) > Num(Expr()));
      } else {
        return v;
      }
    }
  }
  // Both characters must stand side by side, so "< =" is not read as "<=". Nothing but blanks is
  // consumed when the pair does not match.
  bool Take2(char a, char b) {
    Skip();
    if (i_ + 1 < s_.size() && s_[i_] == a && s_[i_ + 1] == b) {
      i_ += 2;
      return true;
    }
    return false;
  }

  Value Expr() {
    // The loop makes + and - group from the left: "10 - 4 - 3" is first 6 and then 3.
    Value v = Term();
    for (;;) {
      if (Take('+')) {
        v = Number(Num(v) + Num(Term()));
      } else if (Take('-')) {
        v = Number(Num(v) - Num(Term()));
      } else {
        return v;
      }
    }
  }
  Value Term() {
    Value v = Power();
    for (;;) {
      if (Take('*')) {
        v = Number(Num(v) * Num(Power()));
      } else if (Take('/')) {
        // The divisor is read before it is tested, so its names have already been recorded. While
        // collecting, a zero divisor is let through, and Number replaces the infinite or undefined
        // result by 1.
        const double d = Num(Power());
        if (d == 0.0 && !Collecting()) Fail(EXP_ERR_EVALUATION, "division by zero");
        v = Number(Num(v) / d);
      } else if (Take('%')) {
        const double d = Num(Power());
        if (d == 0.0 && !Collecting()) Fail(EXP_ERR_EVALUATION, "remainder of a division by zero");
        // The remainder takes the sign of the dividend, as fmod defines it: "-7 % 3" gives -1, not
        // 2.
        v = Number(std::fmod(Num(v), d));
      } else {
        return v;
      }
    }
  }
  Value Power() {
    Value base = Unary();
    // The exponent is read by Power itself, so powers group from the right: "2^3^2" is 2^9 = 512.
    // The base comes from Unary, so a leading sign belongs to the base and "-2^2" gives 4. A
    // negative base with a fractional exponent has no finite result and is refused by Number.
    if (Take('^')) return Number(std::pow(Num(base), Num(Power())));
    return base;
  }
  Value Unary() {
    if (Take('-')) return Number(-Num(Unary()));
    if (Take('+')) return Number(Num(Unary()));
    // The test for a following '=' keeps "!=" from being taken as a negation. There is no Skip
    // here, because the two Take calls above have already moved past the blanks.
    if (i_ < s_.size() && s_[i_] == '!' && !(i_ + 1 < s_.size() && s_[i_ + 1] == '=')) {
      ++i_;
      return Truth(Num(Unary()) == 0.0);
    }
    return Primary();
  }
  // The opening bracket has been consumed by the caller. An empty pair is allowed and gives no
  // arguments, but after a comma another one must follow, so "{1,}" is a fault.
  std::vector<Value> Arguments(char close) {
    std::vector<Value> args;
    if (Take(close)) return args;
    do {
      args.push_back(Full());
    } while (Take(','));
    Expect(close);
    return args;
  }
  Value Primary() {
    Skip();
    if (i_ >= s_.size()) Fail(EXP_ERR_BAD_FORMULA, "the formula ends early");
    const char c = s_[i_];
    if (c == '(') {
      ++i_;
      Value v = Full();
      Expect(')');
      return v;
    }
    if (c == '{') {
      ++i_;
      Value list{EXP_KIND_LIST, {}, {}};
      // List elements must be numbers. Lists therefore do not nest, and a point or a string inside
      // the braces is refused as the wrong kind.
      for (const Value& a : Arguments('}')) list.numbers.push_back(Num(a));
      return list;
    }
    if (c == '"') {
      const size_t end = s_.find('"', i_ + 1);
      if (end == std::string::npos) Fail(EXP_ERR_BAD_FORMULA, "a text is not closed");
      // A quoted part name followed by "::" and a name is a foreign name, not a text.
      if (const size_t after = ForeignNameEnd(end + 1); after != std::string::npos && end > i_ + 1) {
        // The name is taken exactly as written, with its quotes and the "::", because that is the
        // form in which the part's own expression for the foreign value is named. An empty part
        // name does not qualify, so "" stays an empty text.
        const std::string name = s_.substr(i_, after - i_);
        const size_t start = i_;
        i_ = after;
        return Variable(name, start);
      }
      // A text runs to the next double quote and there is no escape character. A string value can
      // therefore never contain a double quote itself.
      Value v{EXP_KIND_STRING, {}, s_.substr(i_ + 1, end - i_ - 1)};
      i_ = end + 1;
      return v;
    }
    if (std::isdigit(static_cast<unsigned char>(c)) || c == '.') return ReadNumber();
    if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') return Name();
    Fail(EXP_ERR_BAD_FORMULA, std::string("unexpected \"") + c + "\"");
  }
  Value ReadNumber() {
    const char* start = s_.c_str() + i_;
    char* end = nullptr;
    // strtod takes the longest number it can, so "1e3" is one number. Reading resumes at the first
    // character it left, and a lone "." moves nothing and is a fault. A literal too large for a
    // double comes back infinite and is refused by Number when evaluating.
    const double d = std::strtod(start, &end);
    if (end == start) Fail(EXP_ERR_BAD_FORMULA, "a number cannot be read");
    i_ += static_cast<size_t>(end - start);
    return Number(d);
  }
  static bool NameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }
  // Where a foreign name's "::<name>" that starts at `at` ends; npos when none starts there.
  size_t ForeignNameEnd(size_t at) const {
    if (s_.compare(at, 2, "::") != 0 || at + 2 >= s_.size()) return std::string::npos;
    const char first = s_[at + 2];
    if (!(std::isalpha(static_cast<unsigned char>(first)) || first == '_')) return std::string::npos;
    size_t end = at + 2;
    while (end < s_.size() && NameChar(s_[end])) ++end;
    return end;
  }
  Value Name() {
    const size_t start = i_;
    while (i_ < s_.size() && NameChar(s_[i_])) ++i_;
    // The foreign form is tested directly after the first name and before blanks are skipped.
    // "p::x" is thus one name, while "p ::x" is the name p followed by text that does not fit.
    if (const size_t after = ForeignNameEnd(i_); after != std::string::npos) {
      i_ = after;
      return Variable(s_.substr(start, i_ - start), start);
    }
    const std::string name = s_.substr(start, i_ - start);
    // The end is kept before blanks are skipped so that the span covers only the name. In "a + 1"
    // it is [0, 1). With the blank included, RenamedIn would see a length of 2 and would not
    // recognise the name.
    const size_t end = i_;
    Skip();
    // A built-in name counts as a function only when a parenthesis follows. Without one it is
    // treated as a variable, which no expression can match because the name is reserved.
    if (i_ < s_.size() && s_[i_] == '(' && IsFunction(name)) {
      ++i_;
      return Call(name, Arguments(')'));
    }
    if (i_ < s_.size() && s_[i_] == '(') {
      // User functions come after the built-in ones. A name that is registered but has no
      // parenthesis after it is still an ordinary variable, so an expression may share its name
      // with a user function.
      if (EXP_user_function_t f = UserFunction(name)) {
        ++i_;
        std::vector<double> numbers;
        for (const Value& a : Arguments(')')) numbers.push_back(Num(a));
        // While names are being collected the function is not called, since its arguments would be
        // placeholders. The arguments have already been read by then, so the names in them are
        // recorded.
        if (Collecting()) return Number(1.0);
        return Number(f(static_cast<int>(numbers.size()), numbers.data()));
      }
    }
    if (name == "pi" || name == "PI") return Number(3.14159265358979323846);
    return Variable(name, start, end);
  }
  // A name of the part's expressions, read from `start` to `end` (npos: up to where reading is); a
  // foreign name stands for the part's own expression of that name, which holds the value taken
  // from the other part.
  Value Variable(const std::string& name, size_t start, size_t end = std::string::npos) {
    // The name is recorded before anything can fail. That way NamesIn still reports the names that
    // stand ahead of a fault, and this one even if it cannot be evaluated. A name used twice is
    // recorded twice.
    if (names_ != nullptr) names_->push_back(name);
    if (spans_ != nullptr) spans_->emplace_back(start, end == std::string::npos ? i_ : end);
    // From here on visiting_ is dereferenced. It may be null only when no part is given, because
    // this return comes first.
    if (part_ == NULL_TAG) return Number(1.0);  // names are only being collected
    EXP_generic* e = Named(part_, name);
    if (e == nullptr) Fail(EXP_ERR_UNKNOWN_NAME, "\"" + name + "\" names no expression of the part");
    // insert reports false when the expression is already being evaluated further up the chain,
    // which means it depends on itself.
    if (!visiting_->insert(e->GetTag()).second) {
      Fail(EXP_ERR_CYCLE, "\"" + name + "\" depends on itself");
    }
    // The referenced formula is evaluated anew by a nested reader, as no value is stored with an
    // expression. The names parameter is null, so only names in the outermost text are collected
    // and not those used by the referenced expressions.
    Value v = Reader(e->m_formula ? e->m_formula : "", part_, visiting_, nullptr).ReadAll();
    // The mark is taken off once the value is known. Without this, "d + d", or two expressions
    // that both use d, would be reported as a cycle. When an error is thrown the mark stays, but
    // then the whole evaluation ends and the set is discarded.
    visiting_->erase(e->GetTag());
    return v;
  }
  static double Radians(double degrees) { return degrees * 3.14159265358979323846 / 180.0; }
  static double Degrees(double radians) { return radians * 180.0 / 3.14159265358979323846; }
  Value Call(const std::string& f, const std::vector<Value>& a) {
    auto need = [&](size_t n) {
      if (a.size() != n) Fail(EXP_ERR_BAD_FORMULA, f + " takes " + std::to_string(n) + " arguments");
    };
    if (f == "point" || f == "vector") {
      need(3);
      // The three coordinates are used as they are, since each argument has already been checked
      // as finite on its way here.
      return Value{f == "point" ? EXP_KIND_POINT : EXP_KIND_VECTOR, {Num(a[0]), Num(a[1]), Num(a[2])}, {}};
    }
    if (f == "if") {
      // Both branches are read (and must have values); the condition picks one.
      need(3);
      // The chosen value is returned with its own kind, so if(1, "a", "b") is a string. Only the
      // condition has to be a number.
      return Num(a[0]) != 0.0 ? a[1] : a[2];
    }
    if (f == "atan2") {
      need(2);
      // Angles are in degrees throughout: atan2(1, 1) gives 45 and sin(30) gives 0.5.
      return Number(Degrees(std::atan2(Num(a[0]), Num(a[1]))));
    }
    if (f == "min" || f == "max") {
      if (a.empty()) Fail(EXP_ERR_BAD_FORMULA, f + " needs arguments");
      double r = Num(a[0]);
      for (const Value& v : a) r = f == "min" ? std::min(r, Num(v)) : std::max(r, Num(v));
      return Number(r);
    }
    need(1);
    const double x = Num(a[0]);
    const bool in_domain = !((f == "sqrt" && x < 0) || ((f == "log" || f == "log10") && x <= 0) ||
                             ((f == "asin" || f == "acos") && (x < -1 || x > 1)));
    // The domain is tested first to give a message that names the function. While collecting the
    // test is passed over, and the NaN or infinity from sqrt(-1) or log(0) is turned into 1 by
    // Number.
    if (!in_domain && !Collecting()) Fail(EXP_ERR_EVALUATION, f + " of " + std::to_string(x) + " has no value");
    if (f == "abs") return Number(std::fabs(x));
    if (f == "sqrt") return Number(std::sqrt(x));
    if (f == "exp") return Number(std::exp(x));
    if (f == "log") return Number(std::log(x));
    if (f == "log10") return Number(std::log10(x));
    if (f == "sin") return Number(std::sin(Radians(x)));
    if (f == "cos") return Number(std::cos(Radians(x)));
    if (f == "tan") return Number(std::tan(Radians(x)));
    if (f == "asin") return Number(Degrees(std::asin(x)));
    if (f == "acos") return Number(Degrees(std::acos(x)));
    if (f == "atan") return Number(Degrees(std::atan(x)));
    if (f == "floor") return Number(std::floor(x));
    return Number(std::ceil(x));  // ceil
  }

  // The reader keeps its own copy of the text, so it does not depend on the caller's string or on
  // the expression's stored formula while it works.
  std::string s_;
  // The position only moves forward, and no part of the text is read twice. Spans are therefore
  // recorded in rising order, which RenamedIn needs.
  size_t i_ = 0;
  tag_t part_;
  std::set<tag_t>* visiting_;
  std::vector<std::string>* names_;
  std::vector<NameSpan>* spans_;
};

Value Evaluate(EXP_generic* e) {
  // The expression itself is marked from the start, so a chain of references that leads back to it
  // is found at the first return.
  std::set<tag_t> visiting{e->GetTag()};
  const tag_t part = OM_ask_owning_part(e);
  return Reader(e->m_formula ? e->m_formula : "", part, &visiting, nullptr).ReadAll();
}

// Names come in reading order with repeats, and foreign names appear whole. No part is given to
// the reader, so nothing is looked up and a name need not exist.
std::vector<std::string> NamesIn(const std::string& formula) {
  std::vector<std::string> names;
  try {
    Reader(formula, NULL_TAG, nullptr, &names).ReadAll();
  } catch (const FormulaError&) {
    // An unreadable formula names what was read before the fault.
  }
  return names;
}

// Only blanks at the two ends go. A text made of blanks alone gives an empty string.
std::string Trim(const std::string& s) {
  size_t b = 0;
  size_t e = s.size();
  while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
  return s.substr(b, e - b);
}

// A valid plain name starts with a letter or underscore and continues with letters, digits or
// underscores. These are the same rules the reader applies, so a name accepted here can be read
// back in a formula.
bool ValidName(const std::string& name) {
  if (name.empty() || !(std::isalpha(static_cast<unsigned char>(name[0])) || name[0] == '_')) return false;
  if (IsFunction(name) || name == "pi" || name == "PI") return false;
  return std::all_of(name.begin(), name.end(),
                     [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; });
}

// Splits a foreign name into its part name as written (quoted or not) and its expression name.
bool SplitForeignName(const std::string& name, std::string* part, std::string* expression) {
  // For p::x the separator is at 1, giving the part p and the expression x. For "my part"::x it
  // follows the closing quote, and the part name keeps its quotes. An unquoted part name must
  // itself be a valid plain name, while a quoted one may hold blanks but not be empty.
  size_t sep = std::string::npos;
  if (!name.empty() && name[0] == '"') {
    const size_t close = name.find('"', 1);
    if (close == std::string::npos || close == 1) return false;
    sep = close + 1;
  } else {
    sep = name.find("::");
    if (sep == std::string::npos || !ValidName(name.substr(0, sep))) return false;
  }
  // The compare comes before the substr on purpose. Once "::" is known to be there, sep + 2 cannot
  // lie beyond the end of the name.
  if (name.compare(sep, 2, "::") != 0 || !ValidName(name.substr(sep + 2))) return false;
  if (part != nullptr) *part = name.substr(0, sep);
  if (expression != nullptr) *expression = name.substr(sep + 2);
  return true;
}

// Expressions are named by a plain name or, for a value taken from another part, a foreign name.
bool ValidExpressionName(const std::string& name) { return ValidName(name) || SplitForeignName(name, nullptr, nullptr); }

int KindOfTypeName(const char* type_name) {
  const std::string t = type_name ? type_name : "";
  if (t == "Number") return EXP_KIND_NUMBER;
  if (t == "String") return EXP_KIND_STRING;
  if (t == "Point") return EXP_KIND_POINT;
  if (t == "Vector") return EXP_KIND_VECTOR;
  if (t == "List") return EXP_KIND_LIST;
  // 0 stands for an unknown type name, and the creating function refuses it. The match is exact,
  // so "number" is not accepted.
  return 0;
}

const char* TypeNameOfKind(int kind) {
  switch (kind) {
    case EXP_KIND_STRING:
      return "String";
    case EXP_KIND_POINT:
      return "Point";
    case EXP_KIND_VECTOR:
      return "Vector";
    case EXP_KIND_LIST:
      return "List";
    default:
      return "Number";
  }
}

// Checks a formula for an expression of `kind` named `self` (NULL_TAG when not made yet): it must
// read, name only expressions of the part, not lead back to `self`, and give a value of the kind.
void CheckFormula(tag_t part, tag_t self, const std::string& name, int kind, const std::string& formula) {
  try {
    // The new name is looked for in the text first, because an expression not yet made has no tag
    // to put into the visiting set. This gives a cycle error instead of an unknown name.
    for (const std::string& n : NamesIn(formula)) {
      if (n == name) Fail(EXP_ERR_CYCLE, "\"" + name + "\" cannot refer to itself");
    }
    std::set<tag_t> visiting;
    // Marking the expression itself catches longer loops. With a = "b", giving b the formula "a"
    // marks b, evaluates a, meets b again and fails with EXP_ERR_CYCLE before anything is stored.
    if (self != NULL_TAG) visiting.insert(self);
    const Value v = Reader(formula, part, &visiting, nullptr).ReadAll();
    // The kind is compared after full evaluation, so a formula that cannot be computed now, such
    // as a division by zero, is refused as well. An empty formula fails earlier because it ends
    // before any value.
    if (v.kind != kind) {
      Fail(EXP_ERR_WRONG_KIND, std::string("the formula gives no ") + TypeNameOfKind(kind) + " value");
    }
  } catch (const FormulaError& f) {
    ERROR_raise(__FILE__, __LINE__, f.code, "Expression \"%s\" = \"%s\": %s", name.c_str(), formula.c_str(),
                f.message.c_str());
  }
}

Kora::ExpKf::ExpGroup* Group(tag_t tag) {
  auto* g = OM::TagToTypedPointer<ExpKf::ExpGroup>(tag, ExpGroupClassId);
  if (g == nullptr) ERROR_raise(__FILE__, __LINE__, EXP_ERR_NOT_GROUP, "Tag %u is not an expression group", tag);
  return g;
}

// This is the variant for functions that report by return code. The output is written only on
// success, and a bad tag gives a code rather than a raised error.
int Evaluated(tag_t expression, Value* out) {
  EXP_generic* e = AsExpression(expression);
  if (e == nullptr) return EXP_ERR_NOT_EXPRESSION;
  try {
    *out = Evaluate(e);
  } catch (const FormulaError& f) {
    return f.code;
  }
  return 0;
}

}  // namespace
}  // namespace Kora

using Kora::EXP_generic;

tag_t EXP_create_expression(tag_t part, const char* type_name, const char* text,
                            const Kora::Part::Unit::TypeRef& unit) {
  return EXP_create_expression_of_class(Kora::EXP_expressionClassId, part, type_name, text, unit);
}

void EXP_register_user_function(const char* name, EXP_user_function_t function) {
  if (name == nullptr || !Kora::ValidName(name)) {
    ERROR_raise(__FILE__, __LINE__, EXP_ERR_BAD_NAME, "\"%s\" cannot name a user function", name ? name : "");
  }
  // Passing a null function takes the name out again, and registering a name a second time
  // replaces the earlier function.
  if (function == nullptr) {
    Kora::UserFunctions().erase(name);
  } else {
    Kora::UserFunctions()[name] = function;
  }
}

tag_t EXP_create_expression_of_class(Kora::OM::ClassIdentifier class_id, tag_t part, const char* type_name,
                                     const char* text, const Kora::Part::Unit::TypeRef& unit) {
  if (!PART_is_part(part)) ERROR_raise(__FILE__, __LINE__, PART_ERR_NOT_A_PART, "Tag %u is not a loaded part", part);
  const int kind = Kora::KindOfTypeName(type_name);
  if (kind == 0) {
    ERROR_raise(__FILE__, __LINE__, EXP_ERR_BAD_TYPE, "\"%s\" is not a type of expression", type_name ? type_name : "");
  }
  const std::string all = text ? text : "";
  // The first '=' separates name and formula, so "a = b == 1" makes an expression a with the
  // formula "b == 1". Without any '=' the whole text is taken as the name and then refused.
  const size_t eq = all.find('=');
  const std::string name = Kora::Trim(all.substr(0, eq));
  if (eq == std::string::npos || !Kora::ValidExpressionName(name)) {
    ERROR_raise(__FILE__, __LINE__, EXP_ERR_BAD_NAME, "\"%s\" does not begin with a valid expression name",
                all.c_str());
  }
  if (Kora::Named(part, name) != nullptr) {
    ERROR_raise(__FILE__, __LINE__, EXP_ERR_NAME_IN_USE, "Part %u has an expression \"%s\" already", part,
                name.c_str());
  }
  if (unit.IsValid() && kind != EXP_KIND_NUMBER) {
    ERROR_raise(__FILE__, __LINE__, EXP_ERR_WRONG_KIND, "A %s expression has no unit", type_name);
  }
  const std::string formula = Kora::Trim(all.substr(eq + 1));
  // All checks stand before the object is created. A refused expression therefore leaves no
  // half-made object in the part.
  Kora::CheckFormula(part, NULL_TAG, name, kind, formula);
  auto* e = static_cast<EXP_generic*>(OM_create_object(class_id));
  // The owning part is set right after creation because lookups by name go through the objects of
  // a part.
  OM_set_owning_part(e, part);
  OM_set_text(e, EXP_generic::m_nameAttId, name.c_str());
  OM_set_text(e, EXP_generic::m_formulaAttId, formula.c_str());
  OM_set_int(e, EXP_generic::m_kindAttId, kind);
  if (unit.IsValid()) OM_set_text(e, EXP_generic::m_unitAttId, Kora::Part::Unit::GetName(unit).c_str());
  PART_note_object_modified(e->GetTag());
  const EXP_post_create_data_s data{part, e};
  // The callback runs last, so listeners get an expression that already has its part, name,
  // formula, kind and unit.
  CALLBACK_call_list(EXP_ask_post_create_reason(), &data);
  return e->GetTag();
}

tag_t EXP_create_number_expression(tag_t part, const char* text, const Kora::Part::Unit::TypeRef& unit) {
  return EXP_create_expression(part, "Number", text, unit);
}

int EXP_create_sys_exp_with_units_all_errors(tag_t part, const char* formula, const Kora::Part::Unit::TypeRef& unit,
                                             tag_t* expression) {
  *expression = NULL_TAG;
  try {
    // The chosen name is free at this moment, and the expression is created at once. Raised errors
    // are turned into their code here, and the output stays NULL_TAG in that case.
    const std::string name = EXP_ask_next_automatic_name(part).str();
    *expression = EXP_create_number_expression(part, (name + "=" + (formula ? formula : "")).c_str(), unit);
  } catch (const Kora::Error::Exception& e) {
    return e.askCode();
  }
  return 0;
}

Kora::UString EXP_ask_next_automatic_name(tag_t part) {
  std::string name;
  // The lowest free number wins, so gaps are filled: with p0 and p2 present the answer is p1. The
  // name is not reserved, so asking twice without creating anything gives the same name. For a tag
  // that is not a part the answer is p0.
  for (int n = 0;; ++n) {
    name = "p" + std::to_string(n);
    if (!PART_is_part(part) || Kora::Named(part, name) == nullptr) break;
  }
  return Kora::UString(name);
}

int EXP_delete_expression(tag_t expression) {
  EXP_generic* e = Kora::AsExpression(expression);
  if (e == nullptr) return EXP_ERR_NOT_EXPRESSION;
  // An expression still named in another formula of the part is not deleted, since that formula
  // could no longer be evaluated.
  if (!EXP_ask_referencing_exps(expression).empty()) return EXP_ERR_DELETE_REFUSED;
  std::vector<Kora::ExpKf::IExpDeleteClient*> clients;
  for (Kora::OM::Object* referencer : OM_ask_referencing_objects(e)) {
    void* client = referencer->GetInterfaceByName("Kora::ExpKf::IExpDeleteClient");
    if (client != nullptr) clients.push_back(static_cast<Kora::ExpKf::IExpDeleteClient*>(client));
  }
  // Every client is asked before any of them is told to let go. If one refuses, nothing has
  // changed yet. Merging the two loops would leave some clients without their reference although
  // the expression still exists.
  for (Kora::ExpKf::IExpDeleteClient* client : clients) {
    if (!client->AllowExpDelete(e)) return EXP_ERR_DELETE_REFUSED;
  }
  for (Kora::ExpKf::IExpDeleteClient* client : clients) client->RemoveExpReference(e);
  // The part has to be fetched before the deletion, because e must not be used afterwards.
  const tag_t part = OM_ask_owning_part(e);
  OM_delete_object(e);
  if (PART_is_part(part)) PART_note_object_modified(part);
  return 0;
}

tag_t EXP_generic_ask_exp_of_var(tag_t part, const char* name) {
  if (name == nullptr) return NULL_TAG;
  EXP_generic* e = Kora::Named(part, name);
  return e == nullptr ? NULL_TAG : e->GetTag();
}

bool EXP_is_exp_valid(tag_t expression) {
  EXP_generic* e = Kora::AsExpression(expression);
  return e != nullptr && PART_is_part(OM_ask_owning_part(e));
}

bool EXP_is_expression(tag_t tag) { return Kora::AsExpression(tag) != nullptr; }

bool EXP__is_foreign_name(const char* name) {
  return name != nullptr && Kora::SplitForeignName(name, nullptr, nullptr);
}

// Only plain names pass, because foreign names are kept for values taken from other parts. Whether
// the name is already in use is not tested here.
bool EXP_is_valid_var_name_for_creation(tag_t part, const Kora::UString& name) {
  return PART_is_part(part) && Kora::ValidName(name.c_str());
}

bool EXP__dissect_foreign_exp(const char* name, Kora::UString* part_name, Kora::UString* exp_name) {
  std::string part;
  std::string expression;
  // When the name is not foreign both outputs are set to empty strings, so callers never keep old
  // contents. Either output may be null. The part name comes back with its quotes, which
  // EXP__strip_quotes_from_name can remove.
  const bool foreign = name != nullptr && Kora::SplitForeignName(name, &part, &expression);
  if (part_name != nullptr) *part_name = Kora::UString(part);
  if (exp_name != nullptr) *exp_name = Kora::UString(expression);
  return foreign;
}

Kora::UString EXP__strip_quotes_from_name(const char* name) {
  std::string text = name ? name : "";
  // Quotes are removed only as a pair. The size test keeps a single '"' from being treated as its
  // own partner.
  if (text.size() >= 2 && text.front() == '"' && text.back() == '"') text = text.substr(1, text.size() - 2);
  return Kora::UString(text);
}

std::vector<Kora::UString> EXP__ask_vars_of_exp_str_tol(const Kora::ESS_part* exp_part, const Kora::UString& text) {
  (void)exp_part;  // names are read from the text alone, whether or not the store has them
  std::vector<Kora::UString> vars;
  for (const std::string& name : Kora::NamesIn(text.str())) {
    const Kora::UString var(name);
    // Repeats are dropped and the order of first use is kept: "b + a * b" gives b, a.
    if (std::find(vars.begin(), vars.end(), var) == vars.end()) vars.push_back(var);
  }
  return vars;
}

bool EXP__is_readable_formula(const char* formula) {
  std::vector<std::string> names;
  try {
    // Reading without a part tests the form and not the outcome. A formula with unknown names or
    // with "1/0" counts as readable, while "1 +" does not.
    Kora::Reader(formula ? formula : "", NULL_TAG, nullptr, &names).ReadAll();
  } catch (const Kora::FormulaError&) {
    return false;
  }
  return true;
}

void EXP_generic_ask_visible_exps(tag_t part, int* count, tag_t** expressions) {
  *count = 0;
  *expressions = nullptr;
  const std::vector<tag_t> all = EXP_ask_exps_of_part(part);
  if (all.empty()) return;
  *expressions = static_cast<tag_t*>(SM_alloc(all.size() * sizeof(tag_t)));
  std::copy(all.begin(), all.end(), *expressions);
  *count = static_cast<int>(all.size());
}

std::vector<tag_t> EXP_ask_exps_of_part(tag_t part) {
  std::vector<tag_t> out;
  for (EXP_generic* e : Kora::ExpressionsOf(part)) out.push_back(e->GetTag());
  return out;
}

int EXP_ask_kind(tag_t expression) { return Kora::Expression(expression)->m_kind; }
const char* EXP_ask_type_name(tag_t expression) { return Kora::TypeNameOfKind(EXP_ask_kind(expression)); }

Kora::Part::Unit::TypeRef EXP_ask_unit(tag_t expression) {
  EXP_generic* e = Kora::Expression(expression);
  // No unit can be stored in two ways: never set, or as the empty text that EXP_set_unit writes to
  // remove one. Both give an invalid TypeRef.
  if (e->m_unit == nullptr || e->m_unit[0] == '\0') return {};
  return Kora::Part::Unit::GetTypeWithName(NULL_TAG, e->m_unit);
}

Kora::UString EXP_ask_formula(tag_t expression) { return Kora::Expression(expression)->GetRHS(); }

std::vector<tag_t> EXP_ask_referenced_exps(tag_t expression) {
  EXP_generic* e = Kora::Expression(expression);
  const tag_t part = OM_ask_owning_part(e);
  std::vector<tag_t> out;
  for (const std::string& name : Kora::NamesIn(e->m_formula ? e->m_formula : "")) {
    EXP_generic* r = Kora::Named(part, name);
    // Names without a matching expression are left out, and an expression used several times is
    // listed once.
    if (r != nullptr && std::find(out.begin(), out.end(), r->GetTag()) == out.end()) out.push_back(r->GetTag());
  }
  return out;
}

std::vector<tag_t> EXP_ask_referencing_exps(tag_t expression) {
  EXP_generic* e = Kora::Expression(expression);
  const std::string name = e->m_name ? e->m_name : "";
  std::vector<tag_t> out;
  for (EXP_generic* other : Kora::ExpressionsOf(OM_ask_owning_part(e))) {
    if (other == e) continue;
    // Users are found by reading the other formulas, not from stored links. The cost is one read
    // per expression of the part, and the answer is right only while the formulas still carry the
    // current name.
    const std::vector<std::string> names = Kora::NamesIn(other->m_formula ? other->m_formula : "");
    if (std::find(names.begin(), names.end(), name) != names.end()) out.push_back(other->GetTag());
  }
  return out;
}

void EXP_set_formula(tag_t expression, const char* formula) {
  EXP_generic* e = Kora::Expression(expression);
  if (e->m_locked) {
    ERROR_raise(__FILE__, __LINE__, EXP_ERR_LOCKED, "Expression \"%s\" is locked", e->m_name ? e->m_name : "");
  }
  const std::string f = Kora::Trim(formula ? formula : "");
  // The expression's own tag goes along so that cycles through other expressions are found. The
  // kind stays as it was created, so a Number cannot be given a text this way.
  Kora::CheckFormula(OM_ask_owning_part(e), expression, e->m_name ? e->m_name : "", e->m_kind, f);
  bool changed = false;
  if (f != (e->m_formula ? e->m_formula : "")) {
    OM_set_text(e, EXP_generic::m_formulaAttId, f.c_str());
    changed = true;
  }
  // A formula that was set again is current again.
  if (e->m_outOfDate) {
    OM_set_logical(e, EXP_generic::m_outOfDateAttId, false);
    changed = true;
  }
  // Setting the same formula on an up-to-date expression writes nothing and does not mark the
  // object as modified.
  if (changed) PART_note_object_modified(expression);
}

void EXP_set_lock(tag_t expression, bool locked) {
  EXP_generic* e = Kora::Expression(expression);
  if (e->m_locked == locked) return;
  OM_set_logical(e, EXP_generic::m_lockedAttId, locked);
  PART_note_object_modified(expression);
}

void EXP_set_unit(tag_t expression, const Kora::Part::Unit::TypeRef& unit) {
  EXP_generic* e = Kora::Expression(expression);
  if (e->m_locked) {
    ERROR_raise(__FILE__, __LINE__, EXP_ERR_LOCKED, "Expression \"%s\" is locked", e->m_name ? e->m_name : "");
  }
  if (unit.IsValid() && e->m_kind != EXP_KIND_NUMBER) {
    ERROR_raise(__FILE__, __LINE__, EXP_ERR_WRONG_KIND, "Expression \"%s\" is no Number and takes no unit",
                e->m_name ? e->m_name : "");
  }
  // An invalid unit becomes the empty text, which clears a stored unit.
  const std::string name = unit.IsValid() ? std::string(Kora::Part::Unit::GetName(unit).c_str()) : std::string();
  if (name == (e->m_unit != nullptr ? e->m_unit : "")) return;
  OM_set_text(e, EXP_generic::m_unitAttId, name.c_str());
  PART_note_object_modified(expression);
}

bool EXP_ask_lock(tag_t expression) { return Kora::Expression(expression)->m_locked; }

void EXP_kf_set_exp_out_of_date(tag_t expression, bool out_of_date) {
  EXP_generic* e = Kora::Expression(expression);
  if (e->m_outOfDate == out_of_date) return;
  OM_set_logical(e, EXP_generic::m_outOfDateAttId, out_of_date);
  PART_note_object_modified(expression);
}

bool EXP_kf_is_exp_out_of_date(tag_t expression) { return Kora::Expression(expression)->m_outOfDate; }

void EXP_set_driven_mark(tag_t expression, bool driven) {
  EXP_generic* e = Kora::Expression(expression);
  if (e->m_driven == driven) return;
  OM_set_logical(e, EXP_generic::m_drivenAttId, driven);
  PART_note_object_modified(expression);
}

bool EXP_ask_driven_mark(tag_t expression) { return Kora::Expression(expression)->m_driven; }

namespace Kora {
namespace {
// The formula with every use of the name `from` written `to`: only where the formula reader reads
// a name, so texts, numbers, function names and the parts of a foreign name ("p"::x, p::x) are
// never taken for a plain name, and a foreign name is replaced whole.
std::string RenamedIn(const std::string& formula, const std::string& from, const std::string& to) {
  std::vector<std::string> names;
  std::vector<NameSpan> spans;
  try {
    Reader(formula, NULL_TAG, nullptr, &names, &spans).ReadAll();
  } catch (const FormulaError&) {
    // What was read before the fault is renamed; the rest is kept as written.
  }
  std::string out = formula;
  // The replacements run from last to first so that the earlier positions stay valid. In "a+a*2"
  // with a becoming width, position 2 is replaced first and position 0 still points at the first
  // a.
  for (auto it = spans.rbegin(); it != spans.rend(); ++it) {
    const size_t length = it->second - it->first;
    // The length test together with the compare demands the whole name. Renaming x leaves p::x
    // alone because its span is 4 characters long and not 1.
    if (length == from.size() && formula.compare(it->first, length, from) == 0) out.replace(it->first, length, to);
  }
  return out;
}
}  // namespace

void RenameExpression(EXP_generic* e, const std::string& to) {
  const std::string from = e->m_name ? e->m_name : "";
  // The users must be rewritten while e still carries its old name, because
  // EXP_ask_referencing_exps looks for the current name in the formulas. If the name were set
  // first, no user would be found and their formulas would keep a name that no longer exists.
  for (tag_t user : EXP_ask_referencing_exps(e->GetTag())) {
    EXP_generic* other = Expression(user);
    const std::string formula = RenamedIn(other->m_formula ? other->m_formula : "", from, to);
    OM_set_text(other, EXP_generic::m_formulaAttId, formula.c_str());
    PART_note_object_modified(user);
  }
  OM_set_text(e, EXP_generic::m_nameAttId, to.c_str());
  PART_note_object_modified(e->GetTag());
}

void EXP_generic::UpdateProductInterfaceExpName(const UString& name) {
  const tag_t own = OM_ask_owning_part(this);
  if (!PART_is_part(own)) return;
  // The name given by the caller is used here and not m_name, so the result does not depend on
  // whether the expression itself has been renamed yet.
  const std::string foreign = ForeignNameIn(own, name.str());
  if (!SplitForeignName(foreign, nullptr, nullptr)) return;  // no foreign name can hold it
  for (tag_t part : PART_ask_parts()) {
    if (part == own) continue;
    for (EXP_generic* e : ExpressionsOf(part)) {
      // Only cached expressions whose source is this very expression are touched. One that merely
      // has a similar name in another part is left as it is.
      if (!e->IsOfClass(EXP_cached_expressionClassId) || EXP_kf_ask_source_of_cached_exp(e->GetTag()) != GetTag()) {
        continue;
      }
      // If the other part already has an expression with the foreign name, the cached one keeps
      // its old name, so names stay unique within the part.
      if (Named(part, foreign) == nullptr) RenameExpression(e, foreign);
    }
  }
}

}  // namespace Kora

void EXP_rename(tag_t expression, const char* name) {
  EXP_generic* e = Kora::Expression(expression);
  const std::string to = Kora::Trim(name ? name : "");
  const std::string from = e->m_name ? e->m_name : "";
  if (to == from) return;
  if (!Kora::ValidName(to)) {
    ERROR_raise(__FILE__, __LINE__, EXP_ERR_BAD_NAME, "\"%s\" is not a valid expression name", to.c_str());
  }
  const tag_t part = OM_ask_owning_part(e);
  if (Kora::Named(part, to) != nullptr) {
    ERROR_raise(__FILE__, __LINE__, EXP_ERR_NAME_IN_USE, "Part %u has an expression \"%s\" already", part, to.c_str());
  }
  const EXP_pre_rename_data_s data{e, to.c_str()};
  // The listeners are called after all checks and before the change, so they see the old name in
  // the expression and the new one in the data. The text pointer belongs to a local string and
  // lasts only for the call.
  CALLBACK_call_list(EXP_ask_pre_rename_reason(), &data);
  Kora::RenameExpression(e, to);
}

void EXP_replace_name_in_formulas(tag_t part, const char* from, const char* to) {
  const std::string old_name = from ? from : "";
  if (old_name.empty()) return;
  for (EXP_generic* e : Kora::ExpressionsOf(part)) {
    const std::string formula = e->m_formula ? e->m_formula : "";
    const std::string renamed = Kora::RenamedIn(formula, old_name, to ? to : "");
    // The formulas are rewritten as plain text. No expression needs to be named old_name or the
    // new name, and the results are not evaluated. Formulas in which the name does not occur are
    // not written.
    if (renamed != formula) OM_set_text(e, EXP_generic::m_formulaAttId, renamed.c_str());
  }
}

// Unlike EXP_set_formula, this stores the text without evaluating it. Neither the lock nor the
// kind is looked at, and the out-of-date mark stays as it is.
void EXP_set_formula_text(tag_t expression, const char* formula) {
  EXP_generic* e = Kora::Expression(expression);
  const std::string text = Kora::Trim(formula ? formula : "");
  if (text == (e->m_formula ? e->m_formula : "")) return;
  OM_set_text(e, EXP_generic::m_formulaAttId, text.c_str());
  PART_note_object_modified(expression);
}

void EXP_set_formula_with_comment(tag_t expression, const char* formula, const char* comment) {
  // The formula goes first because it can be refused. In that case the error leaves here and the
  // old comment is kept.
  EXP_set_formula(expression, formula);
  EXP_generic* e = Kora::Expression(expression);
  const std::string text = comment ? comment : "";
  if (text == (e->m_comment ? e->m_comment : "")) return;
  OM_set_text(e, EXP_generic::m_commentAttId, text.c_str());
  PART_note_object_modified(expression);
}

Kora::UString EXP_ask_comment(tag_t expression) { return Kora::UString(Kora::Expression(expression)->m_comment); }

int EXP_ask_post_create_reason() {
  // The static local makes the registration happen once, on the first call, and later calls return
  // the same reason number. The other two reason functions work alike.
  static const int reason = CALLBACK_add_reason("EXP: post create");
  return reason;
}
int EXP_ask_pre_rename_reason() {
  static const int reason = CALLBACK_add_reason("EXP: pre rename");
  return reason;
}
int EXP_ask_resolve_source_reason() {
  static const int reason = CALLBACK_add_reason("EXP: resolve source");
  return reason;
}

int EXP_make_unlinked(tag_t expression) {
  EXP_generic* e = Kora::Expression(expression);
  Kora::Value v;
  // The value is worked out while the formula still refers to other expressions. If that fails,
  // the expression is left unchanged and the code is returned.
  if (int code = Kora::Evaluated(expression, &v); code != 0) return code;
  std::string formula;
  if (v.kind == EXP_KIND_NUMBER) {
    char text[64];
    // 17 significant digits are enough for a double to be read back exactly. 0.1 is written as
    // 0.10000000000000001 and gives the same value again.
    std::snprintf(text, sizeof text, "%.17g", v.numbers[0]);
    formula = text;
  } else if (v.kind == EXP_KIND_STRING) {
    Kora::UString value;
    if (int code = EXP_ask_string_of_exp(expression, &value); code != 0) return code;
    // Quoting the text is enough to make it a formula, because a value read by the formula reader
    // cannot contain a double quote.
    formula = "\"" + std::string(value.utf8_str()) + "\"";
  } else {
    return EXP_ERR_WRONG_KIND;
  }
  OM_set_text(e, EXP_generic::m_formulaAttId, formula.c_str());
  // The formula is now a constant, so the marks for a driven or outdated value no longer apply.
  if (e->m_driven) OM_set_logical(e, EXP_generic::m_drivenAttId, false);
  if (e->m_outOfDate) OM_set_logical(e, EXP_generic::m_outOfDateAttId, false);
  PART_note_object_modified(expression);
  return 0;
}

int EXP_kf_ask_value_of_exp(tag_t expression, double* value) {
  *value = 0.0;
  Kora::Value v;
  if (int code = Kora::Evaluated(expression, &v); code != 0) return code;
  if (v.kind != EXP_KIND_NUMBER) return EXP_ERR_WRONG_KIND;
  *value = v.numbers[0];
  return 0;
}

int EXP_ask_values_of_exp(tag_t expression, std::vector<double>* values) {
  values->clear();
  Kora::Value v;
  if (int code = Kora::Evaluated(expression, &v); code != 0) return code;
  if (v.kind != EXP_KIND_POINT && v.kind != EXP_KIND_VECTOR && v.kind != EXP_KIND_LIST) return EXP_ERR_WRONG_KIND;
  *values = v.numbers;
  return 0;
}

int EXP_ask_string_of_exp(tag_t expression, Kora::UString* text) {
  *text = Kora::UString();
  Kora::Value v;
  if (int code = Kora::Evaluated(expression, &v); code != 0) return code;
  if (v.kind != EXP_KIND_STRING) return EXP_ERR_WRONG_KIND;
  *text = Kora::UString(v.text);
  return 0;
}

int EXP_ask_value_text(tag_t expression, Kora::UString* text) {
  *text = Kora::UString();
  Kora::Value v;
  if (int code = Kora::Evaluated(expression, &v); code != 0) return code;
  if (v.kind == EXP_KIND_STRING) {
    *text = Kora::UString(v.text);
    return 0;
  }
  std::string numbers;
  for (double number : v.numbers) {
    char digits[64];
    // Here 15 digits are used, which shows 0.1 as 0.1. A point comes out as point(1,2.5,0), and an
    // empty list as {}.
    std::snprintf(digits, sizeof digits, "%.15g", number);
    if (!numbers.empty()) numbers += ',';
    numbers += digits;
  }
  switch (v.kind) {
    case EXP_KIND_POINT:
      numbers = "point(" + numbers + ")";
      break;
    case EXP_KIND_VECTOR:
      numbers = "vector(" + numbers + ")";
      break;
    case EXP_KIND_LIST:
      numbers = "{" + numbers + "}";
      break;
    default:
      break;
  }
  *text = Kora::UString(numbers);
  return 0;
}

int EXP_evaluate_formula(tag_t part, const char* formula, double* value) {
  *value = 0.0;
  if (!PART_is_part(part)) return PART_ERR_NOT_A_PART;
  try {
    // The set starts empty because the formula belongs to no expression, so there is no tag to
    // mark. Cycles among the expressions it refers to are still found.
    std::set<tag_t> visiting;
    const Kora::Value v = Kora::Reader(formula ? formula : "", part, &visiting, nullptr).ReadAll();
    if (v.kind != EXP_KIND_NUMBER) return EXP_ERR_WRONG_KIND;
    *value = v.numbers[0];
  } catch (const Kora::FormulaError& f) {
    return f.code;
  }
  return 0;
}

// ---- Groups -------------------------------------------------------------------------------------

tag_t EXP_GROUP_find(tag_t part, const char* name) {
  if (!PART_is_part(part) || name == nullptr) return NULL_TAG;
  for (Kora::OM::Object* o : OM_ask_objects_of_part(part)) {
    if (!o->IsOfClass(Kora::ExpGroupClassId)) continue;
    auto* g = static_cast<Kora::ExpKf::ExpGroup*>(o);
    if (g->m_name != nullptr && std::strcmp(g->m_name, name) == 0) return g->GetTag();
  }
  return NULL_TAG;
}

tag_t EXP_GROUP_create(tag_t part, const char* name) {
  if (!PART_is_part(part)) ERROR_raise(__FILE__, __LINE__, PART_ERR_NOT_A_PART, "Tag %u is not a loaded part", part);
  if (name == nullptr || name[0] == '\0') {
    ERROR_raise(__FILE__, __LINE__, EXP_ERR_BAD_NAME, "An expression group needs a name");
  }
  if (EXP_GROUP_find(part, name) != NULL_TAG) {
    ERROR_raise(__FILE__, __LINE__, EXP_ERR_NAME_IN_USE, "Part %u has an expression group \"%s\" already", part, name);
  }
  auto* g = static_cast<Kora::ExpKf::ExpGroup*>(OM_create_object(Kora::ExpGroupClassId));
  OM_set_owning_part(g, part);
  OM_set_text(g, Kora::ExpKf::ExpGroup::m_nameAttId, name);
  PART_note_object_modified(g->GetTag());
  return g->GetTag();
}

void EXP_GROUP_delete(int count, const tag_t* groups) {
  for (int i = 0; i < count; ++i) {
    Kora::ExpKf::ExpGroup* g = Kora::Group(groups[i]);
    const tag_t part = OM_ask_owning_part(g);
    OM_delete_object(g);
    if (PART_is_part(part)) PART_note_object_modified(part);
  }
}

void EXP_GROUP_add_expressions(tag_t group, int count, const tag_t* expressions) {
  Kora::ExpKf::ExpGroup* g = Kora::Group(group);
  const tag_t part = OM_ask_owning_part(g);
  // The expressions are handled one after another. If a later one is refused, those before it are
  // already members.
  for (int i = 0; i < count; ++i) {
    EXP_generic* e = Kora::Expression(expressions[i]);
    if (OM_ask_owning_part(e) != part) {
      ERROR_raise(__FILE__, __LINE__, EXP_ERR_NOT_EXPRESSION, "Expression %u is not an expression of part %u",
                  expressions[i], part);
    }
    // The members are read again in each round, so an expression given twice in the same call is
    // added only once. The size is also the position at which the next one is appended.
    const std::vector<tag_t> members = OM_ask_tags(g, Kora::ExpKf::ExpGroup::m_membersAttId);
    if (std::find(members.begin(), members.end(), expressions[i]) != members.end()) continue;
    OM_set_tags(g, Kora::ExpKf::ExpGroup::m_membersAttId, static_cast<int>(members.size()), 1, &expressions[i]);
    PART_note_object_modified(group);
  }
}

void EXP_GROUP_remove_expressions(tag_t group, int count, const tag_t* expressions) {
  Kora::ExpKf::ExpGroup* g = Kora::Group(group);
  for (int i = 0; i < count; ++i) {
    // Positions shift after each removal, so the list has to be read anew before the next search.
    // Expressions that are not members are passed over without an error.
    const std::vector<tag_t> members = OM_ask_tags(g, Kora::ExpKf::ExpGroup::m_membersAttId);
    auto it = std::find(members.begin(), members.end(), expressions[i]);
    if (it == members.end()) continue;
    OM_vremove_elems(g, Kora::ExpKf::ExpGroup::m_membersAttId, static_cast<int>(it - members.begin()), 1);
    PART_note_object_modified(group);
  }
}

void EXP_GROUP_ask_expressions(tag_t group, int* count, tag_t** expressions) {
  const std::vector<tag_t> members = OM_ask_tags(Kora::Group(group), Kora::ExpKf::ExpGroup::m_membersAttId);
  *count = static_cast<int>(members.size());
  *expressions = nullptr;
  if (members.empty()) return;
  *expressions = static_cast<tag_t*>(SM_alloc(members.size() * sizeof(tag_t)));
  std::copy(members.begin(), members.end(), *expressions);
}

const char* EXP_GROUP_ask_name(tag_t group) {
  Kora::ExpKf::ExpGroup* g = Kora::Group(group);
  // The pointer leads into the group's own data, so a caller that needs the name after a change to
  // the group should copy it. A group without a name gives an empty string and not null.
  return g->m_name ? g->m_name : "";
}

std::vector<tag_t> EXP_GROUP_ask_groups_of_part(tag_t part) {
  std::vector<tag_t> out;
  if (!PART_is_part(part)) return out;
  for (Kora::OM::Object* o : OM_ask_objects_of_part(part)) {
    if (o->IsOfClass(Kora::ExpGroupClassId)) out.push_back(o->askTag());
  }
  return out;
}
