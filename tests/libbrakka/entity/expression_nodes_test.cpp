// Expression node redefinition: values, version and update log after a change, users marked not
// evaluated through the chain, the locked and invalid-type refusals, and each node kind's formula.
#include <es_expression_nodes.h>
#include <kora/cm_root.h>
#include <kora/error.h>
#include <kora/exp.h>
#include <kora/exp_nodes.h>
#include <kora/undo.h>
#include <kora/update_log.h>
#include <support/records_fixture.h>

#include <cmath>
#include <string>
#include <vector>

namespace records_test {
namespace {

using Kora::EXPRESSION;

// The update logs and the suppressing flag of the root outlive a single test, so the fixture
// resets them around each one.
class ExpressionNodes : public RecordsFixture {
 protected:
  void SetUp() override {
    RecordsFixture::SetUp();
    UPDATE_clear_logs();
  }
  void TearDown() override {
    UPDATE_clear_logs();
    CM_set_root_suppressing(false);
    RecordsFixture::TearDown();
  }
  EXPRESSION* Node(const char* name, double value) {
    return EXP_ask_node_expression(EXP_create_node_expression(part_, name, value));
  }
  // Asking for a value evaluates the expression and so can change its state. Checks of AskState
  // that expect a marked expression have to come before Value is called on it or on one of its
  // users.
  static double Value(EXPRESSION* e) {
    double v = 0.0;
    EXPECT_EQ(num_eval_exp(e, &v), 0);
    return v;
  }
  static EXP_node_arguments_s Binary(int type, EXPRESSION* a, EXPRESSION* b) {
    EXP_node_arguments_s args;
    args.type = type;
    args.operands[0] = a->GetTag();
    args.operands[1] = b->GetTag();
    return args;
  }
  // The type is left at its default, which stands for a plain number.
  static EXP_node_arguments_s Number(double value) {
    EXP_node_arguments_s args;
    args.value = value;
    return args;
  }
};

TEST_F(ExpressionNodes, RedefiningANodeChangesTheValueBumpsTheVersionAndMarksUsersThroughTheChain) {
  EXPRESSION* a = Node("a", 2);
  EXPRESSION* b = Node("b", 3);
  EXPRESSION* sum = Node("sum", 0);
  EXPRESSION* twice = Node("twice", 0);
  EXPRESSION* side = Node("side", 7);
  const EXP_node_arguments_s plus = Binary(5, a, b);
  EXPECT_EQ(edit_exp_node(sum, &plus), sum);
  // Type 5 adds and type 7 multiplies, so sum is 2 + 3 = 5 and twice is 5 * 5 = 25. twice uses a
  // only through sum, so marking it takes two steps along the chain.
  const EXP_node_arguments_s times = Binary(7, sum, sum);
  edit_exp_node(twice, &times);
  EXPECT_EQ(Value(twice), 25.0);
  EXPECT_EQ(twice->AskState(), EXP_STATE_EVALUATED);
  EXPECT_EQ(side->AskState(), EXP_STATE_NOT_EVALUATED);
  // Evaluated here so that side has a state to lose when a changes.
  Value(side);
  // Drops what building the nodes may have logged; the single entry expected below must come from
  // the edit that follows.
  UPDATE_clear_logs();
  const int version = ESS_ask_version_number(a->GetTag());

  const EXP_node_arguments_s ten = Number(10);
  edit_exp_node(a, &ten);

  EXPECT_EQ(Value(a), 10.0);
  EXPECT_EQ(ESS_ask_version_number(a->GetTag()), version + 1);
  ASSERT_EQ(UPDATE_ask_objects_changed().size(), 1u);
  EXPECT_EQ(UPDATE_ask_objects_changed()[0].first, a->GetTag());
  // The users were marked before anything asked for their values again; one that does not use the
  // expression keeps its state.
  EXPECT_EQ(sum->AskState(), EXP_STATE_NOT_EVALUATED);
  EXPECT_EQ(twice->AskState(), EXP_STATE_NOT_EVALUATED);
  EXPECT_EQ(side->AskState(), EXP_STATE_EVALUATED);
  // (10 + 3) * (10 + 3) = 169. This evaluates the chain again, so it has to follow the state
  // checks.
  EXPECT_EQ(Value(twice), 169.0);
  EXPECT_EQ(sum->m_type, 5);
  EXPECT_EQ(OM_ask_tag(TAG_ask_pointer_of_tag(sum->m_node), Kora::BINOP::operand2AttId), b->GetTag());
  // The first operand is kept under the attribute of UNOP even when the node has two operands.
  EXPECT_EQ(OM_ask_tag(TAG_ask_pointer_of_tag(sum->m_node), Kora::UNOP::operandAttId), a->GetTag());
}

TEST_F(ExpressionNodes, NoChangeOfValueOrASuppressingRootLeavesVersionAndUsersAlone) {
  EXPRESSION* a = Node("a", 2);
  EXPRESSION* user = Node("user", 0);
  const EXP_node_arguments_s neg = [&] {
    EXP_node_arguments_s args;
    args.type = 19;
    args.operands[0] = a->GetTag();
    return args;
  }();
  edit_exp_node(user, &neg);
  Value(user);
  UPDATE_clear_logs();

  // A step of 0.00000005 away from 2 is small enough to count as no change of value.
  const EXP_node_arguments_s same = Number(2.00000005);
  edit_exp_node(a, &same);
  CM_set_root_suppressing(true);
  const EXP_node_arguments_s moved = Number(5);
  edit_exp_node(a, &moved);

  EXPECT_EQ(Value(a), 5.0);
  EXPECT_EQ(ESS_ask_version_number(a->GetTag()), 0);
  EXPECT_TRUE(UPDATE_ask_objects_changed().empty());
  EXPECT_EQ(user->AskState(), EXP_STATE_EVALUATED);
  // The state still says evaluated, yet evaluating gives the -5 that follows from a = 5 and not
  // the earlier -2. After an edit under a suppressing root, the state is no sign that users have
  // seen the new value.
  EXPECT_EQ(Value(user), -5.0);
}

TEST_F(ExpressionNodes, LockedExpressionsAndInvalidTypesAreRefusedAndNothingChanges) {
  EXPRESSION* a = Node("a", 2);
  EXPRESSION* b = Node("b", 3);
  EXPRESSION* sum = Node("sum", 1);

  // The operands are good ones, so it is the type that is refused. The highest type used in these
  // tests is 22; 23 and -1 lie just outside on either side.
  EXP_node_arguments_s bad = Binary(23, a, b);
  EXPECT_EQ(ErrorCodeOf([&] { edit_exp_node(sum, &bad); }), ES_ERR_EXPRESSION_NODE);
  bad.type = -1;
  EXPECT_EQ(ErrorCodeOf([&] { edit_exp_node(sum, &bad); }), ES_ERR_EXPRESSION_NODE);
  // An operand that is the expression itself, or no expression, gives no formula.
  const EXP_node_arguments_s self = Binary(5, sum, b);
  EXPECT_EQ(ErrorCodeOf([&] { edit_exp_node(sum, &self); }), EXP_NODE_ERR_BAD_OPERAND);
  // A variable is named by a name, never by a formula.
  EXP_node_arguments_s named;
  named.type = EXP_NODE_VARIABLE;
  named.name = "a*1000";
  EXPECT_EQ(ErrorCodeOf([&] { edit_exp_node(sum, &named); }), EXP_NODE_ERR_BAD_OPERAND);
  // Four edits have been refused by now, and the number given at the start must still stand.
  EXPECT_EQ(Value(sum), 1.0);
  // A cycle through a user is the host's.
  const EXP_node_arguments_s plus = Binary(5, a, b);
  edit_exp_node(sum, &plus);
  // sum is a + b at this point, so a = sum + b would make a depend on itself. This has another
  // error code than an expression named as its own operand.
  const EXP_node_arguments_s back = Binary(5, sum, b);
  EXPECT_EQ(ErrorCodeOf([&] { edit_exp_node(a, &back); }), EXP_ERR_CYCLE);
  EXPECT_EQ(a->m_type, EXP_NODE_NUMBER);
  EXPECT_EQ(Value(a), 2.0);

  EXP_set_lock(sum->GetTag(), true);
  EXPECT_EQ(sum->AskState(), EXP_STATE_LOCKED);
  // A locked expression refuses even a plain number, with the same error as an invalid type, but
  // it can still be evaluated: 2 + 3 = 5.
  const EXP_node_arguments_s number = Number(9);
  EXPECT_EQ(ErrorCodeOf([&] { edit_exp_node(sum, &number); }), ES_ERR_EXPRESSION_NODE);
  EXPECT_EQ(sum->m_type, 5);
  EXPECT_EQ(Value(sum), 5.0);
}

// With any other count the result is NAN, which equals nothing, so the comparison in the test
// would fail. For 3 and 4 the value is 5.
double Hypotenuse(int count, const double* args) { return count == 2 ? std::hypot(args[0], args[1]) : NAN; }

TEST_F(ExpressionNodes, EachNodeKindGivesItsValue) {
  EXPRESSION* a = Node("a", 3);
  EXPRESSION* b = Node("b", 4);
  EXPRESSION* zero = Node("zero", 0);
  EXPRESSION* e = Node("e", 0);
  EXP_register_user_function("hyp", Hypotenuse);
  const tag_t pair[2] = {a->GetTag(), b->GetTag()};
  struct Case {
    int type;
    tag_t o0, o1, o2;
    int integer;
    const char* name;
    const char* function;
    double expected;
  };
  const tag_t A = a->GetTag(), B = b->GetTag(), Z = zero->GetTag();
  // With a = 3, b = 4 and zero = 0, type 6 gives 3 - 4 = -1, type 8 gives 3 / 4 = 0.75 and type 9
  // gives 3 to the power 4 = 81. Types 16 and 17 get the same operands, 3 and 0, and are told
  // apart by their results.
  const Case cases[] = {
      {0, NULL_TAG, NULL_TAG, NULL_TAG, 0, nullptr, nullptr, 1.5},  // the value
      {1, B, NULL_TAG, NULL_TAG, 0, nullptr, nullptr, 4},          // variable of an expression
      {1, NULL_TAG, NULL_TAG, NULL_TAG, 0, "a", nullptr, 3},       // variable by name
      {2, A, NULL_TAG, NULL_TAG, 0, nullptr, nullptr, 3},          // parameter
      {3, NULL_TAG, NULL_TAG, NULL_TAG, 13, nullptr, nullptr, 4},  // max(a, b)
      {4, Z, A, B, 0, nullptr, nullptr, 4},                        // if(zero, a, b)
      {6, A, B, NULL_TAG, 0, nullptr, nullptr, -1},
      {8, A, B, NULL_TAG, 0, nullptr, nullptr, 0.75},
      {9, A, B, NULL_TAG, 0, nullptr, nullptr, 81},
      {12, A, B, NULL_TAG, 0, nullptr, nullptr, 1},
      {15, A, B, NULL_TAG, 0, nullptr, nullptr, 0},
      {16, A, Z, NULL_TAG, 0, nullptr, nullptr, 0},
      {17, A, Z, NULL_TAG, 0, nullptr, nullptr, 1},
      {18, B, A, NULL_TAG, 0, nullptr, nullptr, 1},
      {19, A, NULL_TAG, NULL_TAG, 0, nullptr, nullptr, -3},
      {20, Z, NULL_TAG, NULL_TAG, 0, nullptr, nullptr, 1},
      {22, B, NULL_TAG, NULL_TAG, 0, nullptr, nullptr, 4},
      {21, NULL_TAG, NULL_TAG, NULL_TAG, 0, nullptr, "hyp", 5},
  };
  for (const Case& c : cases) {
    EXP_node_arguments_s args;
    args.type = c.type;
    args.value = 1.5;
    args.operands[0] = c.o0;
    args.operands[1] = c.o1;
    args.operands[2] = c.o2;
    args.integer = c.integer;
    args.name = c.name;
    args.function = c.function;
    args.n_args = 2;
    args.args = pair;
    // One expression is redefined from row to row, so a row also checks that the kind before it
    // leaves nothing behind that changes the value.
    edit_exp_node(e, &args);
    EXPECT_EQ(e->m_type, c.type);
    EXPECT_DOUBLE_EQ(Value(e), c.expected) << "type " << c.type << ": " << EXP_ask_formula(e->GetTag()).c_str();
  }
  // Kind 1 arguments carry the flag; others leave it.
  EXP_node_arguments_s flagged = Number(1);
  flagged.kind = 1;
  flagged.flag = 6;
  edit_exp_node(e, &flagged);
  EXP_node_arguments_s plain = Number(2);
  plain.flag = 9;
  edit_exp_node(e, &plain);
  EXPECT_EQ(e->m_flag, 6);
  EXP_register_user_function("hyp", nullptr);
}

TEST_F(ExpressionNodes, UndoRestoresTheEarlierDefinition) {
  EXPRESSION* a = Node("a", 2);
  EXPRESSION* b = Node("b", 3);
  EXPRESSION* sum = Node("sum", 1);
  // The mark is set after the three nodes are made, so the undo takes back the edit but not the
  // expressions; the pointer sum is used again after it.
  const int mark = UNDO_QK_set_mark(1, "redefine");
  const EXP_node_arguments_s plus = Binary(5, a, b);
  edit_exp_node(sum, &plus);
  EXPECT_EQ(Value(sum), 5.0);
  UNDO_QK_undo_to_mark(mark);
  EXPECT_EQ(sum->m_type, EXP_NODE_NUMBER);
  // An expression that is a plain number here has no node tag, so the one the edit gave it must be
  // gone.
  EXPECT_EQ(sum->m_node, NULL_TAG);
  EXPECT_EQ(Value(sum), 1.0);
}

}  // namespace
}  // namespace records_test
