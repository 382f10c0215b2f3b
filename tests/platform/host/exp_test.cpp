// Expressions: making them with units and kinds, the formula reader's values and its refusals,
// locks and out-of-date marks, refused deletion (1050029), groups, undo and filing with the part,
// and foreign names (expressions of other parts named by part and name).
#include <kora/exp.h>
#include <kora/exp_interpart.h>
#include <kora/part_state.h>
#include <kora/rm_modified.h>
#include <kora/sm.h>

#include <cmath>

#include "mass_host_support.h"

namespace masstest {
namespace {

namespace Unit = Kora::Part::Unit;

class ExpTest : public MassHostFixture {};

TEST_F(ExpTest, NumberExpressionsKeepTheirUnitAndEvaluate) {
  const Unit::TypeRef kg = Unit::GetTypeWithName(part_, "Kilogram");
  // The blanks around the name and the formula are not kept, as the checks on GetLHS and GetRHS
  // show.
  const tag_t mass = EXP_create_number_expression(part_, " QV_MassAlias = 2.5 ", kg);
  EXPECT_EQ(EXP_generic_ask_exp_of_var(part_, "QV_MassAlias"), mass);
  EXPECT_EQ(EXP_generic_ask_exp_of_var(part_, "qv_massalias"), NULL_TAG) << "names keep their case";
  auto* e = Kora::OM::TagToTypedPointer<Kora::EXP_generic>(mass, Kora::EXP_genericClassId);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->GetLHS().str(), "QV_MassAlias");
  EXPECT_EQ(e->GetRHS().str(), "2.5");
  EXPECT_EQ(EXP_ask_unit(mass), kg);
  EXPECT_STREQ(EXP_ask_type_name(mass), "Number");
  EXPECT_TRUE(EXP_is_exp_valid(mass));
  double v = 0;
  ASSERT_EQ(EXP_kf_ask_value_of_exp(mass, &v), 0);
  EXPECT_DOUBLE_EQ(v, 2.5);

  const tag_t twice = EXP_create_number_expression(part_, "twice=QV_MassAlias*2", kg);
  // Nothing updates "twice" by hand after this change: its value is worked out through the new
  // formula, 2 * 1.5e-05 = 3e-05.
  EXP_set_formula(mass, "1.5e-05");
  ASSERT_EQ(EXP_kf_ask_value_of_exp(twice, &v), 0);
  EXPECT_DOUBLE_EQ(v, 3e-05) << "a name is read through the expression it names";
  // The link can be read from both ends: what a formula names, and which formulas name an
  // expression.
  EXPECT_EQ(EXP_ask_referenced_exps(twice), std::vector<tag_t>{mass});
  EXPECT_EQ(EXP_ask_referencing_exps(mass), std::vector<tag_t>{twice});
}

TEST_F(ExpTest, TheFormulaReaderComputes) {
  EXP_create_number_expression(part_, "a=4", {});
  struct Case {
    const char* formula;
    double value;
  };
  // Several rows fix precedence and grouping. 2^3^2 groups from the right, 2^9 = 512, where
  // grouping from the left would give 64. In "3 == 1 < 2" the < binds tighter, so 3 is compared
  // with 1 and the result is 0; from left to right it would be 1. The angles are in degrees, as
  // sin(90) = 1 and atan2(1,1) = 45 show.
  const Case cases[] = {
      {"1+2*3", 7},
      {"(1+2)*3", 9},
      {"2^3^2", 512},
      {"-a/8", -0.5},
      {"--3", 3},
      {"1e3+1E-3", 1000.001},
      {"sqrt(a)+abs(-1)", 3},
      {"sin(90)", 1},
      {"atan2(1,1)", 45},
      {"min(3,a,2)", 2},
      {"max(1, a)", 4},
      {"floor(2.7)+ceil(2.1)", 5},
      {"pi", 3.14159265358979323846},
      {"log10(1000)", 3},
      {"7 % a", 3},
      {"a>3 && a<=4", 1},
      {"!(a==4) || 1>=2", 0},
      {"2 != 2", 0},
      {"3 == 1 < 2", 0},
      {"if(a<5, 10, 20) + 1", 11},
      {"twice(a, 1) - 1", 8},
  };
  struct Twice {
    // The reader passes on whatever argument count the formula has, so the function checks it
    // itself. Its NAN for a wrong count is what the reader turns into EXP_ERR_EVALUATION for
    // "twice(1)" below. With two arguments, twice(a, 1) - 1 is 2*4 + 1 - 1 = 8.
    static double Of(int count, const double* args) { return count == 2 ? 2 * args[0] + args[1] : NAN; }
  };
  // It has to be registered before either loop, since rows of both tables call it.
  EXP_register_user_function("twice", Twice::Of);
  for (const Case& c : cases) {
    double v = 0;
    ASSERT_EQ(EXP_evaluate_formula(part_, c.formula, &v), 0) << c.formula;
    EXPECT_NEAR(v, c.value, 1e-12) << c.formula;
  }
  struct Refusal {
    const char* formula;
    int code;
  };
  // The codes tell apart a text that cannot be read, a name that is not known, a value that does
  // not exist and a kind that does not fit. A wrong argument count for a built-in function such as
  // sqrt(1,2) is a bad formula, whereas for a user function it shows only when the function is
  // evaluated.
  const Refusal refusals[] = {
      {"1+", EXP_ERR_BAD_FORMULA},
      {"(1", EXP_ERR_BAD_FORMULA},
      {"1 2", EXP_ERR_BAD_FORMULA},
      {"b+1", EXP_ERR_UNKNOWN_NAME},
      {"1/0", EXP_ERR_EVALUATION},
      {"sqrt(-1)", EXP_ERR_EVALUATION},
      {"point(1,2,3)+1", EXP_ERR_WRONG_KIND},
      {"sqrt(1,2)", EXP_ERR_BAD_FORMULA},
      {"5 % 0", EXP_ERR_EVALUATION},
      {"if(1, 2)", EXP_ERR_BAD_FORMULA},
      {"twice(1)", EXP_ERR_EVALUATION},
      {"thrice(1)", EXP_ERR_UNKNOWN_NAME},
  };
  for (const Refusal& r : refusals) {
    // Starting at 9 shows that a refused formula sets the value to 0 and does not leave it
    // untouched.
    double v = 9;
    EXPECT_EQ(EXP_evaluate_formula(part_, r.formula, &v), r.code) << r.formula;
    EXPECT_EQ(v, 0.0);
  }
  // A null function takes the name away again, and a call that was fine before is then an unknown
  // name.
  EXP_register_user_function("twice", nullptr);
  double v = 0;
  EXPECT_EQ(EXP_evaluate_formula(part_, "twice(1, 2)", &v), EXP_ERR_UNKNOWN_NAME);
}

TEST_F(ExpTest, PointVectorAndListExpressions) {
  const tag_t p = EXP_create_expression(part_, "Point", "com=point(1,-2,3.5)");
  const tag_t v = EXP_create_expression(part_, "Vector", "axis=vector(0,0,1)");
  const tag_t l = EXP_create_expression(part_, "List", "moic={1e-3,2,3}");
  std::vector<double> values;
  ASSERT_EQ(EXP_ask_values_of_exp(p, &values), 0);
  EXPECT_EQ(values, (std::vector<double>{1, -2, 3.5}));
  // The vector still holds the point's three numbers, so this also shows that the values are
  // replaced and not appended.
  ASSERT_EQ(EXP_ask_values_of_exp(l, &values), 0);
  EXPECT_EQ(values, (std::vector<double>{1e-3, 2, 3}));
  EXPECT_STREQ(EXP_ask_type_name(v), "Vector");
  double d = 0;
  // A point has three values, so asking for its single value is refused instead of giving the
  // first one.
  EXPECT_EQ(EXP_kf_ask_value_of_exp(p, &d), EXP_ERR_WRONG_KIND);
  const tag_t s = EXP_create_expression(part_, "String", "label=\"Mass Group\"");
  Kora::UString text;
  ASSERT_EQ(EXP_ask_string_of_exp(s, &text), 0);
  EXPECT_EQ(text.str(), "Mass Group");
}

TEST_F(ExpTest, MakingAndChangingRefuseBadInput) {
  EXP_create_number_expression(part_, "a=1", {});
  const tag_t b = EXP_create_number_expression(part_, "b=a+1", {});
  OM_EXPECT_CODE(EXP_create_number_expression(part_, "a=2", {}), EXP_ERR_NAME_IN_USE);
  OM_EXPECT_CODE(EXP_create_number_expression(part_, "1a=2", {}), EXP_ERR_BAD_NAME);
  OM_EXPECT_CODE(EXP_create_number_expression(part_, "no equals sign", {}), EXP_ERR_BAD_NAME);
  OM_EXPECT_CODE(EXP_create_expression(part_, "Matrix", "m=1"), EXP_ERR_BAD_TYPE);
  OM_EXPECT_CODE(EXP_create_expression(part_, "Point", "p=1"), EXP_ERR_WRONG_KIND);
  // Even with a formula of the right kind, a point takes no unit. The same rule is checked for
  // EXP_set_unit further down.
  OM_EXPECT_CODE(EXP_create_expression(part_, "Point", "p=point(1,2,3)", Unit::GetTypeWithName(part_, "Meter")),
                 EXP_ERR_WRONG_KIND);
  // The expression does not exist yet while its formula is read, but naming itself is reported as
  // a cycle and not as an unknown name.
  OM_EXPECT_CODE(EXP_create_number_expression(part_, "c=c+1", {}), EXP_ERR_CYCLE);
  // b is a+1, so giving a the formula b*2 would make each depend on the other.
  OM_EXPECT_CODE(EXP_set_formula(EXP_generic_ask_exp_of_var(part_, "a"), "b*2"), EXP_ERR_CYCLE);
  OM_EXPECT_CODE(EXP_set_formula(b, "zz"), EXP_ERR_UNKNOWN_NAME);
  // A part's tag is a good tag but names no expression.
  OM_EXPECT_CODE(EXP_set_formula(part_, "1"), EXP_ERR_NOT_EXPRESSION);
  const tag_t p = EXP_create_expression(part_, "Point", "p=point(1,2,3)");
  OM_EXPECT_CODE(EXP_set_unit(p, Unit::GetTypeWithName(part_, "Meter")), EXP_ERR_WRONG_KIND);
  EXP_set_lock(b, true);
  // The lock guards the unit as well as the formula, and the next check shows that b still has
  // none.
  OM_EXPECT_CODE(EXP_set_unit(b, Unit::GetTypeWithName(part_, "Meter")), EXP_ERR_LOCKED);
  EXPECT_FALSE(EXP_ask_unit(b).IsValid());
  EXP_set_lock(b, false);
  EXPECT_EQ(EXP_ask_formula(b).str(), "a+1") << "a refused change leaves the formula";
  // These are a, b and p: the refused creations left nothing behind in the part.
  EXPECT_EQ(EXP_ask_exps_of_part(part_).size(), 3u);
}

TEST_F(ExpTest, LocksAndOutOfDateMarks) {
  const tag_t e = EXP_create_number_expression(part_, "m=1", {});
  EXP_set_lock(e, true);
  OM_EXPECT_CODE(EXP_set_formula(e, "2"), EXP_ERR_LOCKED);
  EXP_set_lock(e, false);
  // The lock comes off first because the formula is to be set next, and a locked expression would
  // refuse that.
  EXP_kf_set_exp_out_of_date(e, true);
  EXPECT_TRUE(EXP_kf_is_exp_out_of_date(e));
  EXP_set_formula(e, "2");
  EXPECT_FALSE(EXP_kf_is_exp_out_of_date(e)) << "a formula set again is current";
  EXP_set_lock(e, true);
  EXPECT_TRUE(EXP_ask_lock(e));
}

TEST_F(ExpTest, DeletionIsRefusedWhileAnotherExpressionNamesIt) {
  const tag_t a = EXP_create_number_expression(part_, "a=1", {});
  const tag_t b = EXP_create_number_expression(part_, "b=a*3", {});
  // Deletion reports a refusal by its return code, unlike the creating and changing calls, which
  // throw. Callers have to look at the result.
  EXPECT_EQ(EXP_delete_expression(a), EXP_ERR_DELETE_REFUSED);
  EXPECT_TRUE(EXP_is_exp_valid(a));
  // Nothing names b, so it can go, and with it goes the only use of a. The order matters: a can be
  // deleted only after b.
  EXPECT_EQ(EXP_delete_expression(b), 0);
  EXPECT_FALSE(EXP_is_exp_valid(b));
  EXPECT_EQ(EXP_delete_expression(a), 0);
  // The tag of an expression that is already deleted gets a code back as well, so a second
  // deletion does no harm.
  EXPECT_EQ(EXP_delete_expression(a), EXP_ERR_NOT_EXPRESSION);
}

TEST_F(ExpTest, NamesAfterATermWithNoValueAtOneStillCountAsReferences) {
  // Read with every name as 1, 1/(a-1), sqrt(b-2), b%(a-1) and log(a-1) have no value; the names
  // after them are still the formula's.
  const tag_t a = EXP_create_number_expression(part_, "a=3", {});
  const tag_t b = EXP_create_number_expression(part_, "b=2", {});
  const tag_t c = EXP_create_number_expression(part_, "c=5", {});
  const tag_t d = EXP_create_number_expression(part_, "d=10", {});
  // With a=3, b=2, c=5 and d=10 the terms are 1/2 + sqrt(0) + 2%2 + 5 + log(2)*0 + 10, which makes
  // 15.5. The real values thus raise no error, and only a reading with every name as 1 would
  // stumble.
  const tag_t user = EXP_create_number_expression(part_, "u=1/(a-1) + sqrt(b-2) + b%(a-1) + c + log(a-1)*0 + d", {});
  double v = 0;
  ASSERT_EQ(EXP_kf_ask_value_of_exp(user, &v), 0);
  EXPECT_DOUBLE_EQ(v, 15.5);
  // References are listed in the order of their first use and once each, although a occurs three
  // times and b twice.
  EXPECT_EQ(EXP_ask_referenced_exps(user), (std::vector<tag_t>{a, b, c, d}));
  EXPECT_EQ(EXP_ask_referencing_exps(c), std::vector<tag_t>{user});
  EXPECT_EQ(EXP_ask_referencing_exps(d), std::vector<tag_t>{user});
  // If the name after the troublesome terms were lost, d would look unused and could be deleted
  // from under this formula.
  EXPECT_EQ(EXP_delete_expression(d), EXP_ERR_DELETE_REFUSED);
}

TEST_F(ExpTest, GroupsHoldExpressionsOnceAndLoseDeletedOnes) {
  const tag_t group = EXP_GROUP_create(part_, "Mass Group");
  EXPECT_EQ(EXP_GROUP_find(part_, "Mass Group"), group);
  OM_EXPECT_CODE(EXP_GROUP_create(part_, "Mass Group"), EXP_ERR_NAME_IN_USE);
  const tag_t a = EXP_create_number_expression(part_, "a=1", {});
  const tag_t b = EXP_create_number_expression(part_, "b=2", {});
  // The repeated a has to be dropped by the group, which is why two members and not three are
  // expected.
  const tag_t both[] = {a, b, a};
  EXP_GROUP_add_expressions(group, 3, both);
  int n = 0;
  tag_t* members = nullptr;
  EXP_GROUP_ask_expressions(group, &n, &members);
  ASSERT_EQ(n, 2);
  EXPECT_EQ(members[0], a);
  EXPECT_EQ(members[1], b);
  // The array belongs to the caller, so it is freed before the next question reuses the pointer.
  SM_free(members);
  // The group refers to its members, so an expression finds its groups.
  auto referencing = OM_ask_referencing_objects(OM_ask_object_of_tag(a));
  EXPECT_EQ(std::count(referencing.begin(), referencing.end(), OM_ask_object_of_tag(group)), 1);

  // Unlike a formula that names it, membership in a group does not hold an expression back from
  // deletion; the group just loses it.
  ASSERT_EQ(EXP_delete_expression(a), 0);
  EXP_GROUP_ask_expressions(group, &n, &members);
  ASSERT_EQ(n, 1);
  EXPECT_EQ(members[0], b);
  SM_free(members);
  EXP_GROUP_remove_expressions(group, 1, &b);
  EXP_GROUP_ask_expressions(group, &n, &members);
  EXPECT_EQ(n, 0);
  // An empty group gives a null array, so there is nothing to free here.
  EXPECT_EQ(members, nullptr);
  EXPECT_TRUE(EXP_is_exp_valid(b)) << "leaving a group keeps the expression";
  EXP_GROUP_delete(1, &group);
  EXPECT_EQ(EXP_GROUP_find(part_, "Mass Group"), NULL_TAG);
  EXPECT_TRUE(EXP_is_exp_valid(b));

  const tag_t other = PART_create("exp_other_part", PART_UNITS_MM);
  const tag_t foreign = EXP_create_number_expression(other, "f=1", {});
  const tag_t g2 = EXP_GROUP_create(part_, "G2");
  // A group takes expressions of its own part only, and f belongs to the other part.
  OM_EXPECT_CODE(EXP_GROUP_add_expressions(g2, 1, &foreign), EXP_ERR_NOT_EXPRESSION);
}

TEST_F(ExpTest, ChangesAreUndoneAndMarkThePartModifiedOutsideTransientModifications) {
  const tag_t group = EXP_GROUP_create(part_, "Mass Group");
  const tag_t a = EXP_create_number_expression(part_, "a=1", Unit::GetTypeWithName(part_, "Kilogram"));
  EXP_GROUP_add_expressions(group, 1, &a);
  // Making the group and the expression counts as a change, so the flag is cleared to let the
  // later checks see only what follows.
  RM_clear_modified(part_);
  const int mark = UNDO_QK_set_mark(UNDO_QK_visible, "expressions");
  {
    // Changes made while this scope lives do not mark the part modified. They are still recorded
    // for undo, as the checks after undo_to_mark show.
    Kora::Part::ScopedTransientMod scope(part_);
    EXP_set_formula(a, "5");
    EXP_set_unit(a, Unit::GetTypeWithName(part_, "Gram"));
    EXPECT_EQ(EXP_ask_unit(a), Unit::GetTypeWithName(part_, "Gram"));
    EXP_set_lock(a, true);
    const tag_t b = EXP_create_number_expression(part_, "b=a", {});
    EXP_GROUP_add_expressions(group, 1, &b);
  }
  EXPECT_FALSE(PART_ask_modified(part_));
  // The scope has ended, so even setting a mark is an ordinary change and flags the part.
  EXP_kf_set_exp_out_of_date(a, true);
  EXPECT_TRUE(PART_ask_modified(part_));
  // One step back takes in the changes made inside the scope and the mark set after it: formula,
  // unit, lock, the new expression b and its place in the group.
  ASSERT_EQ(UNDO_QK_undo_to_mark(mark), 0);
  EXPECT_EQ(EXP_ask_formula(a).str(), "1");
  EXPECT_EQ(EXP_ask_unit(a), Unit::GetTypeWithName(part_, "Kilogram"));
  EXPECT_FALSE(EXP_ask_lock(a));
  EXPECT_FALSE(EXP_kf_is_exp_out_of_date(a));
  EXPECT_EQ(EXP_generic_ask_exp_of_var(part_, "b"), NULL_TAG);
  int n = 0;
  tag_t* members = nullptr;
  EXP_GROUP_ask_expressions(group, &n, &members);
  EXPECT_EQ(n, 1);
  SM_free(members);
}

TEST_F(ExpTest, ExpressionsAndGroupsAreFiledWithThePart) {
  const tag_t part = PART_create("exp_filed", PART_UNITS_INCH);
  const tag_t group = EXP_GROUP_create(part, "Mass Group");
  const tag_t a = EXP_create_number_expression(part, "QV_Mass=2.5", Unit::GetTypeWithName(part, "PoundMass"));
  // The formula names QV_Mass, so reading its value after reopening shows that the link between
  // the two was restored, not just the text.
  const tag_t b = EXP_create_expression(part, "Point", "QV_Com=point(1,2,QV_Mass)");
  const tag_t members[] = {a, b};
  EXP_GROUP_add_expressions(group, 2, members);
  // The lock and the out-of-date mark sit on different expressions, so each is seen to be filed on
  // its own.
  EXP_set_lock(a, true);
  EXP_kf_set_exp_out_of_date(b, true);

  const tag_t reopened = SaveAndReopen(part);
  ASSERT_NE(reopened, NULL_TAG);
  // The reopened objects are found by name, since the tags taken before saving belong to the part
  // as it was then.
  const tag_t ra = EXP_generic_ask_exp_of_var(reopened, "QV_Mass");
  const tag_t rb = EXP_generic_ask_exp_of_var(reopened, "QV_Com");
  ASSERT_NE(ra, NULL_TAG);
  ASSERT_NE(rb, NULL_TAG);
  EXPECT_EQ(Unit::GetName(EXP_ask_unit(ra)).str(), "PoundMass");
  EXPECT_TRUE(EXP_ask_lock(ra));
  EXPECT_TRUE(EXP_kf_is_exp_out_of_date(rb));
  std::vector<double> values;
  ASSERT_EQ(EXP_ask_values_of_exp(rb, &values), 0);
  EXPECT_EQ(values, (std::vector<double>{1, 2, 2.5}));
  const tag_t rgroup = EXP_GROUP_find(reopened, "Mass Group");
  int n = 0;
  tag_t* rmembers = nullptr;
  EXP_GROUP_ask_expressions(rgroup, &n, &rmembers);
  ASSERT_EQ(n, 2);
  // The members come back in the order in which they were added.
  EXPECT_EQ(rmembers[0], ra);
  EXPECT_EQ(rmembers[1], rb);
  SM_free(rmembers);
}

TEST(ExpForeignNames, TextsThatNameAnExpressionOfAnotherPart) {
  struct Case {
    const char* text;
    bool foreign;
    const char* part;
    const char* name;
  };
  // The part comes back with its quotes if it had them, and EXP__strip_quotes_from_name is there
  // to take them off. Unquoted, it has to read as a name, so "2a" fails while "my part.prt" passes
  // in quotes.
  const Case cases[] = {
      {"\"bracket\"::width", true, "\"bracket\"", "width"},
      {"\"my part.prt\"::p12", true, "\"my part.prt\"", "p12"},
      {"bracket::_w2", true, "bracket", "_w2"},
      {"width", false, "", ""},
      {"\"\"::width", false, "", ""},          // no part name
      {"\"bracket\"::", false, "", ""},        // no expression name
      {"\"bracket\"::2w", false, "", ""},      // not a name
      {"\"bracket\"::sin", false, "", ""},     // a function is no expression name
      {"\"bracket\":width", false, "", ""},
      {"2a::width", false, "", ""},
      {"\"bracket::width", false, "", ""},
      {"\"bracket\"::width+1", false, "", ""},  // a formula, not a name
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(EXP__is_foreign_name(c.text), c.foreign);
    // The outputs start with different texts, so a refusal is seen to empty both of them.
    Kora::UString part("x");
    Kora::UString name("y");
    EXPECT_EQ(EXP__dissect_foreign_exp(c.text, &part, &name), c.foreign);
    EXPECT_EQ(part.str(), c.part);
    EXPECT_EQ(name.str(), c.name);
  }
  EXPECT_FALSE(EXP__is_foreign_name(nullptr));
  EXPECT_EQ(EXP__strip_quotes_from_name("\"bracket\"").str(), "bracket");
  EXPECT_EQ(EXP__strip_quotes_from_name("bracket").str(), "bracket");
  // A lone quote is not a pair around a name, so it is kept.
  EXPECT_EQ(EXP__strip_quotes_from_name("\"").str(), "\"");
  EXPECT_EQ(EXP__strip_quotes_from_name(nullptr).str(), "");
}

TEST_F(ExpTest, ForeignNamesNameTheLocalHolderOfAnotherPartsValue) {
  // The value of the other part's expression is held under the foreign name in this part.
  const tag_t held = EXP_create_number_expression(part_, "\"bracket\"::width = 12", {});
  auto* e = Kora::OM::TagToTypedPointer<Kora::EXP_generic>(held, Kora::EXP_genericClassId);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->GetLHS().str(), "\"bracket\"::width");
  const tag_t user = EXP_create_number_expression(part_, "w2 = 2 * \"bracket\"::width", {});
  double v = 0;
  ASSERT_EQ(EXP_kf_ask_value_of_exp(user, &v), 0);
  EXPECT_DOUBLE_EQ(v, 24);
  // The reference is to the local holder, found by its full foreign name.
  EXPECT_EQ(EXP_ask_referenced_exps(user), std::vector<tag_t>{held});
  const tag_t text = EXP_create_expression(part_, "String", "label = \"bracket\"");
  Kora::UString value;
  ASSERT_EQ(EXP_ask_string_of_exp(text, &value), 0);
  EXPECT_EQ(value.str(), "bracket") << "a quoted text without :: stays a text";
  try {
    // No expression of this part is called other::depth, and the reader does not treat the name as
    // a value to be fetched later.
    EXP_create_number_expression(part_, "w3 = other::depth", {});
    ADD_FAILURE() << "a foreign name the part holds no value for is refused";
  } catch (const Kora::Error::Exception& error) {
    EXPECT_EQ(error.askCode(), EXP_ERR_UNKNOWN_NAME);
  }

  std::vector<Kora::UString> vars =
      EXP__ask_vars_of_exp_str_tol(nullptr, "2*\"bracket\"::width + w2 - \"bracket\"::width + sin(pi)");
  EXPECT_EQ(vars, (std::vector<Kora::UString>{"\"bracket\"::width", "w2"})) << "each name once, no functions";
  // The text breaks off inside the parenthesis. This reading does not throw; it keeps the names
  // met up to that point.
  vars = EXP__ask_vars_of_exp_str_tol(nullptr, "a + (b *");
  EXPECT_EQ(vars, (std::vector<Kora::UString>{"a", "b"})) << "an unreadable text lists what was read";

  int count = 0;
  tag_t* visible = nullptr;
  EXP_generic_ask_visible_exps(part_, &count, &visible);
  // These are the holder, w2 and label in the order they were made; the refused w3 is not among
  // them.
  ASSERT_EQ(count, 3);
  EXPECT_EQ(visible[0], held);
  EXPECT_EQ(visible[1], user);
  EXPECT_EQ(visible[2], text);
  SM_free(visible);
  // A null part gives no expressions and resets both outputs, so the pointer freed above is not
  // left behind.
  EXP_generic_ask_visible_exps(NULL_TAG, &count, &visible);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(visible, nullptr);
}

// A rename rewrites only what the formula reader reads as that name: the expression part of a
// foreign name (p::from) is no use of a local "from", and a foreign name, quoted or not, is
// replaced whole.
TEST_F(ExpTest, RenamingRewritesOnlyTheNamesTheFormulasRead) {
  // The local name is also the expression part of p::from, so a plain search and replace would
  // damage the formula of "user".
  const tag_t from = EXP_create_number_expression(part_, "from = 3", {});
  EXP_create_number_expression(part_, "p::from = 7", {});
  EXP_create_number_expression(part_, "\"p\"::x = 5", {});
  const tag_t user = EXP_create_number_expression(part_, "user = from + p::from + \"p\"::x", {});
  EXP_rename(from, "start");
  EXPECT_EQ(EXP_ask_formula(user).str(), "start + p::from + \"p\"::x");

  // The two foreign names are replaced in turn, one quoted and one not. Each is given in the
  // spelling the formula uses, and the text around it stays as it was.
  EXP_replace_name_in_formulas(part_, "\"p\"::x", "\"q\"::x");
  EXP_replace_name_in_formulas(part_, "p::from", "p::start");
  EXPECT_EQ(EXP_ask_formula(user).str(), "start + p::start + \"q\"::x");
}

// The driven copy of a published expression is renamed: the cached expressions of other parts
// that hold its value take the new foreign name, and the formulas naming them follow.
TEST_F(ExpTest, ARenamedDrivenExpressionIsFollowedByTheCachedExpressionsOfOtherParts) {
  const tag_t source_part = PART_create("p", PART_UNITS_MM);
  const tag_t x = EXP_create_number_expression(source_part, "x = 4", {});
  // The mark is what makes IsProductInterfaceDriven true below.
  EXP_set_driven_mark(x, true);
  // This makes two expressions in part_: "lx", whose formula is the foreign name, and the cached
  // expression of that name, which holds the value. The formula of "twice" reaches the source
  // through both.
  const tag_t linked = EXP_kf_create_interpart_exp(part_, "lx", x);
  const tag_t twice = EXP_create_number_expression(part_, "twice = 2 * lx", {});
  ASSERT_EQ(EXP_ask_formula(linked).str(), "\"p\"::x");
  const tag_t cached = EXP_generic_ask_exp_of_var(part_, "\"p\"::x");

  auto* driven = Kora::OM::TagToTypedPointer<Kora::EXP_generic>(x, Kora::EXP_genericClassId);
  ASSERT_TRUE(driven->IsProductInterfaceDriven());
  // The new name is passed on to the cached expressions while x still has its old one; the
  // renaming of x itself follows.
  driven->UpdateProductInterfaceExpName("y");
  EXP_rename(x, "y");
  // The same tag under the new name shows that the cached expression was renamed in place and not
  // replaced by another.
  EXPECT_EQ(EXP_generic_ask_exp_of_var(part_, "\"p\"::y"), cached);
  EXPECT_EQ(EXP_ask_formula(linked).str(), "\"p\"::y");
  double value = 0;
  ASSERT_EQ(EXP_kf_ask_value_of_exp(twice, &value), 0);
  // The chain from twice over lx and the cached expression still leads to 4, so the value is 2 * 4
  // = 8.
  EXPECT_DOUBLE_EQ(value, 8);
  PART_close(source_part);
}

// A cached expression pointed at another source takes that source's foreign name: the formulas
// naming it follow, names that only begin like it are kept, and its value is the new source's.
TEST_F(ExpTest, ACachedExpressionGivenAnotherSourceIsRenamedInTheFormulasNamingIt) {
  const tag_t p = PART_create("p", PART_UNITS_MM);
  const tag_t q = PART_create("q", PART_UNITS_MM);
  const tag_t x = EXP_create_number_expression(p, "x = 4", {});
  const tag_t x2 = EXP_create_number_expression(p, "x2 = 1", {});
  const tag_t y = EXP_create_number_expression(q, "y = 6", {});
  const tag_t linked = EXP_kf_create_interpart_exp(part_, "lx", x);
  EXP_kf_create_interpart_exp(part_, "lx2", x2);
  // "p"::x2 begins with the text of "p"::x. Replacing by text alone would turn it into "q"::y2, so
  // the names have to be matched whole.
  const tag_t both = EXP_create_number_expression(part_, "both = \"p\"::x + \"p\"::x2", {});
  const tag_t cached = EXP_generic_ask_exp_of_var(part_, "\"p\"::x");

  EXP_kf_set_source_of_cached_exp(cached, y);
  EXPECT_EQ(EXP_generic_ask_exp_of_var(part_, "\"q\"::y"), cached);
  EXPECT_EQ(EXP_ask_formula(linked).str(), "\"q\"::y");
  EXPECT_EQ(EXP_ask_formula(both).str(), "\"q\"::y + \"p\"::x2");
  double value = 0;
  ASSERT_EQ(EXP_kf_ask_value_of_exp(both, &value), 0);
  // The first term now reads y = 6 and the second still reads x2 = 1.
  EXPECT_DOUBLE_EQ(value, 7);
  PART_close(q);
  PART_close(p);
}

}  // namespace
}  // namespace masstest
