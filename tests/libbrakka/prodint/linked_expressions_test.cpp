// Linked and driven expressions of expression interfaces, with the expression callbacks of the
// module registered: renames of published and driven expressions, names of linked expressions
// formed from interface names, referencing expressions folded away, conversions after load, and
// the cached link data of inter-part expressions.
#include <gmock/gmock.h>
#include <kora/context.h>
#include <kora/error.h>
#include <kora/exp.h>
#include <kora/exp_interpart.h>
#include <kora/exp_link_data.h>
#include <kora/link_contexts.h>
#include <kora/om.h>
#include <kora/part_files.h>
#include <kora/part_release.h>
#include <kora/syslog.h>
#include <kora/update_log.h>
#include <prod_int_expressions.h>
#include <prod_int_module.h>
#include <prod_int_usage.h>

#include <string>

#include "prodint_fixture.h"

namespace {

using Kora::EXP_generic;
namespace PI = Kora::ProdInt;

class LinkedExpressionsTest : public prodint_fixture::ProdIntTest {
 protected:
  void SetUp() override {
    ProdIntTest::SetUp();
    PROD_INT_init_module();
  }
  void TearDown() override {
    UPDATE_clear_logs();
    ProdIntTest::TearDown();
  }
  static EXP_generic* Exp(tag_t tag) { return Kora::OM::TagToTypedPointer<EXP_generic>(tag, Kora::EXP_genericClassId); }
  static std::string Name(tag_t expression) { return Exp(expression)->GetLHS().str(); }
  static std::string Formula(tag_t expression) { return EXP_ask_formula(expression).str(); }
  // Publishes a new expression of the bracket; answers the interface and its driven expression.
  tag_t Publish(const char* text, tag_t* driven,
                JA_PRODINT_OBJ_interface_usage_type usage = JA_PRODINT_OBJ_interface_usage_type_Output) {
    const tag_t source = EXP_create_number_expression(bracket_, text, {});
    const tag_t made = PROD_INT_add_qv_tag_to_interface(source, "", "", false, usage);
    *driven = Object(made)->GetExtractFeatureTag();
    return made;
  }
  // A linked expression of the part (made while it is the work part, as the user would).
  tag_t LinkIn(tag_t part, const char* name, tag_t driven) {
    const tag_t work = CONTEXT_ask_work_part();
    CONTEXT_set_work_part_quiet(part);
    const tag_t linked = EXP_kf_create_interpart_exp(part, name, driven);
    CONTEXT_set_work_part_quiet(work);
    return linked;
  }
  static const Kora::ESS_part* Store(tag_t part) { return EXP__ask_exp_part_of_part(part); }
};

// Renaming a published expression renames its driven expression when the interface gives values
// out under the name it took from its source; its formula names the source's new name.
TEST_F(LinkedExpressionsTest, RenamingASourceRenamesItsDrivenExpression) {
  struct Case {
    const char* source;
    JA_PRODINT_OBJ_interface_usage_type usage;
    const char* taken;  // an expression of the bracket holding a name beforehand
    const char* renamed_to;
    const char* driven_name;  // the driven expression's name afterwards ("" unchanged)
  };
  const Case cases[] = {
      {"a1=10", JA_PRODINT_OBJ_interface_usage_type_Output, nullptr, "w1", "w1_PI"},
      {"a2=10", JA_PRODINT_OBJ_interface_usage_type_Output, "w2_PI=1", "w2", "w2_PI_PI"},
      {"a3=10", JA_PRODINT_OBJ_interface_usage_type_Input, nullptr, "w3", ""},
      {"a4=10", JA_PRODINT_OBJ_interface_usage_type_KeyPerformanceInterface, nullptr, "w4", ""},
  };
  for (const Case& c : cases) {
    tag_t driven = NULL_TAG;
    Publish(c.source, &driven, c.usage);
    ASSERT_NE(driven, NULL_TAG) << c.source;
    const std::string before = Name(driven);
    if (c.taken != nullptr) EXP_create_number_expression(bracket_, c.taken, {});
    const std::string old_source = std::string(c.source).substr(0, 2);
    EXP_rename(EXP_generic_ask_exp_of_var(bracket_, old_source.c_str()), c.renamed_to);
    const bool follows = c.driven_name[0] != '\0';
    EXPECT_EQ(Name(driven), follows ? std::string(c.driven_name) : before) << c.source;
    EXPECT_EQ(Formula(driven), c.renamed_to) << "the copy names its source in every case";
    double value = 0;
    EXPECT_EQ(EXP_kf_ask_value_of_exp(driven, &value), 0);
    EXPECT_DOUBLE_EQ(value, 10);
  }

  // An interface named by the user keeps its driven expression's name.
  const tag_t source = EXP_create_number_expression(bracket_, "a5=10", {});
  const tag_t mine = PROD_INT_add_qv_tag_to_interface(source, "MINE", "", false);
  const tag_t driven = Object(mine)->GetExtractFeatureTag();
  const std::string before = Name(driven);
  EXP_rename(source, "w5");
  EXPECT_EQ(Name(driven), before);
}

// A linked expression takes the name of its interface: the name itself when free, else with "_PI"
// appended as often as taken; names that already fit are left alone, and the formulas of its
// part follow.
TEST_F(LinkedExpressionsTest, LinkedExpressionsAreRenamedAfterTheInterfaceName) {
  tag_t driven = NULL_TAG;
  const tag_t published = Publish("Len=25", &driven);
  ASSERT_STREQ(Object(published)->GetName(), "Len");
  struct Case {
    const char* linked_name;
    std::vector<const char*> taken;
    const char* expected;
  };
  const Case cases[] = {
      {"Len", {}, "Len"},
      {"Len_PI", {}, "Len_PI"},
      {"Len_x_PI", {}, "Len_x_PI"},
      {"p12", {}, "Len"},
      {"p12", {"Len=1"}, "Len_PI"},
      {"p12", {"Len=1", "Len_PI=2"}, "Len_PI_PI"},
      {"Lenx", {}, "Len"},
  };
  int n = 0;
  for (const Case& c : cases) {
    const tag_t part = PART_create(("user_" + std::to_string(++n)).c_str(), PART_UNITS_MM);
    for (const char* text : c.taken) EXP_create_number_expression(part, text, {});
    const tag_t linked = LinkIn(part, c.linked_name, driven);
    const tag_t twice = EXP_create_number_expression(part, (std::string("twice=2*") + c.linked_name).c_str(), {});
    EXPECT_EQ(PROD_INT_IsLHSOfLinkedExpMatchedWithItsProdIntName(Exp(linked), Store(part)),
              std::string(c.linked_name) == c.expected)
        << c.linked_name;
    PROD_INT_RenameLinkedExpUsingProductInterfaceName(Exp(linked));
    EXPECT_EQ(Name(linked), c.expected) << c.linked_name << " with " << c.taken.size() << " taken";
    EXPECT_EQ(Formula(twice), std::string("2*") + c.expected);
  }

  // An expression that is no link, or whose source publishes nothing, counts as matching.
  EXPECT_TRUE(PROD_INT_IsLHSOfLinkedExpMatchedWithItsProdIntName(Exp(length_), Store(bracket_)));
  EXPECT_TRUE(PROD_INT_IsLHSOfLinkedExpMatchedWithItsProdIntName(nullptr, Store(bracket_)));
  const tag_t plain = LinkIn(housing_, "p7", length_);
  PROD_INT_RenameLinkedExpUsingProductInterfaceName(Exp(plain));
  EXPECT_EQ(Name(plain), "p7");
}

// Renaming a driven expression renames the cached expressions other parts hold of it, and their
// linked expressions take the interface's name.
TEST_F(LinkedExpressionsTest, RenamingADrivenExpressionRenamesTheLinkedExpressionsOfOtherParts) {
  tag_t driven = NULL_TAG;
  Publish("Len=25", &driven);
  const tag_t linked = LinkIn(housing_, "p12", driven);
  const tag_t fits = LinkIn(housing_, "Len_PI", driven);
  std::vector<tag_t> users;
  PROD_INT_AskLinkedExpsReferencingDrivenExp(Exp(driven), users);
  EXPECT_EQ(users, (std::vector<tag_t>{linked, fits}));

  EXP_rename(driven, "Len_new_PI");
  const std::string foreign = "\"" + std::string(PART_ask_name(bracket_)) + "\"::Len_new_PI";
  EXPECT_NE(EXP_generic_ask_exp_of_var(housing_, foreign.c_str()), NULL_TAG);
  EXPECT_EQ(Formula(linked), foreign);
  EXPECT_EQ(Name(linked), "Len");
  EXPECT_EQ(Name(fits), "Len_PI");
  double value = 0;
  ASSERT_EQ(EXP_kf_ask_value_of_exp(linked, &value), 0);
  EXPECT_DOUBLE_EQ(value, 25);
}

// A local expression that only repeats a linked expression is folded into it: its users name the
// linked expression, and an interface that published it publishes the linked expression as an
// output.
TEST_F(LinkedExpressionsTest, DeletingAReferencingExpressionHandsItsUsesToTheLinkedExpression) {
  tag_t driven = NULL_TAG;
  Publish("Len=25", &driven);
  const tag_t linked = LinkIn(housing_, "p12", driven);
  const tag_t repeat = EXP_create_number_expression(housing_, "Len=p12", {});
  const tag_t user = EXP_create_number_expression(housing_, "r=Len*2", {});
  CONTEXT_set_work_part_quiet(housing_);
  const tag_t republished =
      PROD_INT_add_qv_tag_to_interface(repeat, "", "", false, JA_PRODINT_OBJ_interface_usage_type_Input);
  CONTEXT_set_work_part_quiet(bracket_);
  ASSERT_NE(republished, NULL_TAG);

  // The repeating expression holds the interface's name: it gives it up for the linked one.
  EXP_generic* found = PROD_INT_FindReferencingExpOfLinkedExp(Exp(linked));
  ASSERT_EQ(found, Exp(repeat));
  EXPECT_EQ(Name(repeat), "p0");
  EXPECT_EQ(Formula(user), "p0*2");

  PROD_INT_DeleteReferencingExpOfLinkedExp(Exp(linked));
  EXPECT_EQ(Formula(user), "p12*2");
  EXPECT_EQ(PROD_INT_ask_qv_tag(republished), linked);
  EXPECT_EQ(PROD_INT_GetInterfaceUsageType(republished), JA_PRODINT_OBJ_interface_usage_type_Output);
  EXPECT_TRUE(UPDATE_is_object_logged_to_delete(repeat));
  EXPECT_EQ(CONTEXT_ask_work_part(), bracket_) << "the work part is restored";
  UPDATE_do_update();
  EXPECT_EQ(TAG_ask_pointer_of_tag(repeat), nullptr);
  PROD_INT_RenameLinkedExpUsingProductInterfaceName(Exp(linked));
  EXPECT_EQ(Name(linked), "Len");
  EXPECT_EQ(Formula(user), "Len*2");

  // A given referencing expression is deleted only when it repeats the linked expression.
  const tag_t other = EXP_create_number_expression(housing_, "other=Len+1", {});
  PROD_INT_DeleteSpecificReferencingExpOfLinkedExp(linked, other);
  EXPECT_FALSE(UPDATE_is_object_logged_to_delete(other));
  const tag_t again = EXP_create_number_expression(housing_, "again=Len", {});
  PROD_INT_DeleteSpecificReferencingExpOfLinkedExp(linked, again);
  EXPECT_TRUE(UPDATE_is_object_logged_to_delete(again));
  EXPECT_EQ(Name(again), "p0");
  PROD_INT_DeleteSpecificReferencingExpOfLinkedExp(linked, length_);  // another part: nothing
  EXPECT_FALSE(UPDATE_is_object_logged_to_delete(length_));
}

// An interface may be renamed to a name that no expression can have: its links keep their names
// and the formulas of their parts keep naming them.
TEST_F(LinkedExpressionsTest, ALinkKeepsItsNameWhenTheInterfaceNameIsNoExpressionName) {
  tag_t driven = NULL_TAG;
  const tag_t published = Publish("Len=25", &driven);
  Object(published)->EditQvTag(PROD_INT_ask_qv_tag(published), "Outer length", "", false,
                               JA_PRODINT_OBJ_interface_usage_type_Output);
  ASSERT_STREQ(Object(published)->GetName(), "Outer length");
  const tag_t linked = LinkIn(housing_, "p12", driven);
  const tag_t twice = EXP_create_number_expression(housing_, "twice=2*p12", {});
  PROD_INT_RenameLinkedExpUsingProductInterfaceName(Exp(linked));
  EXPECT_EQ(Name(linked), "p12");
  EXPECT_EQ(Formula(twice), "2*p12");
  double value = 0;
  EXPECT_EQ(EXP_kf_ask_value_of_exp(twice, &value), 0);
  EXPECT_DOUBLE_EQ(value, 50);
}

// After load the used links of a part take their interface's name, a local expression that only
// repeats one being folded into it first; a link nothing uses keeps its name.
TEST_F(LinkedExpressionsTest, ConvertingLinkedExpressionsAfterLoad) {
  tag_t driven = NULL_TAG;
  Publish("Len=25", &driven);
  const tag_t repeated = LinkIn(housing_, "p12", driven);
  const tag_t repeat = EXP_create_number_expression(housing_, "Len=p12", {});
  const tag_t user = EXP_create_number_expression(housing_, "r=Len*2", {});
  PROD_INT_ConvertLinkedExpsOfProductInterfaces(Store(housing_));
  EXPECT_TRUE(UPDATE_is_object_logged_to_delete(repeat));
  EXPECT_EQ(Name(repeated), "Len");
  EXPECT_EQ(Formula(user), "Len*2");
  UPDATE_do_update();
  EXPECT_EQ(TAG_ask_pointer_of_tag(repeat), nullptr);
  double value = 0;
  ASSERT_EQ(EXP_kf_ask_value_of_exp(user, &value), 0);
  EXPECT_DOUBLE_EQ(value, 50);

  const tag_t plate = PART_create("plate", PART_UNITS_MM);
  const tag_t used = LinkIn(plate, "p20", driven);
  const tag_t unused = LinkIn(plate, "p21", driven);
  const tag_t sum = EXP_create_number_expression(plate, "s=p20+1", {});
  PROD_INT_ConvertLinkedExpsOfProductInterfaces(Store(plate));
  EXPECT_EQ(Name(used), "Len");
  EXPECT_EQ(Formula(sum), "Len+1");
  EXPECT_EQ(Name(unused), "p21");
  PROD_INT_ConvertLinkedExpsOfProductInterfaces(nullptr);
}

// Parts that still hold links in the older form lose the local expressions that only repeat a
// link when its driven expression is renamed; other parts keep them.
TEST_F(LinkedExpressionsTest, RenamingADrivenExpressionFoldsRepeatsAwayInPartsOfTheOlderForm) {
  struct Case {
    int release;
    bool older_form;
    bool folded;
  };
  const Case cases[] = {{PART_CURRENT_RELEASE, true, true},
                        {52, true, true},
                        {53, true, false},
                        {PART_CURRENT_RELEASE, false, false}};
  int n = 0;
  for (const Case& c : cases) {
    const std::string interface_name = "Len" + std::to_string(++n);
    tag_t driven = NULL_TAG;
    Publish((interface_name + "=25").c_str(), &driven);
    const tag_t part = PART_create(("older_" + std::to_string(n)).c_str(), PART_UNITS_MM);
    PART_set_release_number(part, c.release);
    Store(part)->SetOldProductInterfaceExpressions(c.older_form);
    const tag_t linked = LinkIn(part, "p12", driven);
    const tag_t repeat = EXP_create_number_expression(part, (interface_name + "=p12").c_str(), {});
    EXP_rename(driven, (interface_name + "_new_PI").c_str());
    EXPECT_EQ(UPDATE_is_object_logged_to_delete(repeat), c.folded) << interface_name;
    EXPECT_EQ(Name(linked), c.folded ? interface_name : interface_name + "_PI") << interface_name;
  }
}

// After load: expressions of the interface's own part that take their value from its driven
// expression become constants with their old formula in the comment, and driven expressions take
// their interfaces' names.
TEST_F(LinkedExpressionsTest, ConvertingDrivenExpressionsAfterLoad) {
  tag_t driven = NULL_TAG;
  const tag_t published = Publish("Len=25", &driven);
  const tag_t bad = EXP_create_number_expression(bracket_, "bad=Len_PI*2", {});
  EXP_rename(driven, "old_name");  // as an older release named it
  ASSERT_EQ(Formula(bad), "old_name*2");
  Store(bracket_)->SetOldProductInterfaceExpressions(true);

  PROD_INT_ConvertDrivenExpsOfProductInterfaces(bracket_);
  EXPECT_EQ(Formula(bad), "50");
  EXPECT_EQ(EXP_ask_comment(bad).str(), "// Referenced Bad PI Expressions *** old_name*2");
  EXPECT_EQ(Name(driven), "Len_PI");
  EXPECT_FALSE(Object(published)->GetHasNameChangedByUser());
  EXPECT_FALSE(Store(bracket_)->AskOldProductInterfaceExpressions());

  // An interface whose driven expression is the name it should have is left alone.
  PROD_INT_ConvertDrivenExpsOfProductInterfaces(bracket_);
  EXPECT_EQ(Name(driven), "Len_PI");
  PROD_INT_ConvertDrivenExpsOfProductInterfaces(NULL_TAG);
}

// Opening a part runs the conversion each mark of its expression store asks for: driven
// expressions of the older form in the publishing part, links not named after their interfaces in
// the using part. A part saved without the mark opens as it was saved.
TEST_F(LinkedExpressionsTest, OpeningAPartConvertsWhatItsExpressionStoreMarks) {
  const auto reopen = [this](tag_t part, const std::string& leaf) {
    const std::string file = FileName((leaf + ".kprt").c_str());
    EXPECT_EQ(PART_save(part, file.c_str()), 0);
    PART_close(part);
    tag_t reopened = NULL_TAG;
    EXPECT_EQ(PART_open(file.c_str(), &reopened), 0);
    return reopened;
  };
  for (const bool marked : {true, false}) {
    SCOPED_TRACE(marked ? "marked" : "not marked");
    const std::string n = marked ? "A" : "B";
    tag_t driven = NULL_TAG;
    Publish(("Len" + n + "=25").c_str(), &driven);
    EXP_create_number_expression(bracket_, ("bad" + n + "=Len" + n + "_PI*2").c_str(), {});
    EXP_rename(driven, ("old" + n).c_str());
    Store(bracket_)->SetOldProductInterfaceExpressions(marked);
    bracket_ = part_ = reopen(bracket_, "driven" + n);
    const tag_t bad = EXP_generic_ask_exp_of_var(bracket_, ("bad" + n).c_str());
    ASSERT_NE(bad, NULL_TAG);
    EXPECT_EQ(Formula(bad), marked ? "50" : "old" + n + "*2");
    EXPECT_NE(EXP_generic_ask_exp_of_var(bracket_, (marked ? "Len" + n + "_PI" : "old" + n).c_str()), NULL_TAG);
    EXPECT_FALSE(Store(bracket_)->AskOldProductInterfaceExpressions());

    Publish(("Wid" + n + "=5").c_str(), &driven);
    LinkIn(housing_, ("p" + n).c_str(), driven);
    EXP_create_number_expression(housing_, ("s" + n + "=p" + n + "+1").c_str(), {});
    Store(housing_)->SetInterpartExpressionsChanged(marked);
    housing_ = reopen(housing_, "linked" + n);
    const tag_t sum = EXP_generic_ask_exp_of_var(housing_, ("s" + n).c_str());
    ASSERT_NE(sum, NULL_TAG);
    EXPECT_EQ(Formula(sum), (marked ? "Wid" : "p") + n + "+1");
  }
}

// A driven expression that did not load with its part (a stub) is made again from the published
// expression; the interface keeps its comments and usage.
TEST_F(LinkedExpressionsTest, AStubDrivenExpressionIsMadeAgain) {
  tag_t driven = NULL_TAG;
  const tag_t published = Publish("Len=25", &driven, JA_PRODINT_OBJ_interface_usage_type_Input);
  Object(published)->SetUserComments("outer length");
  OM_delete_object(Exp(driven));
  const tag_t stub = TAG_ask_tag_of_pointer(OM_create_stub(bracket_));
  OM_set_tag(Object(published), PI::InterfaceObject::m_extractFeatureTagAttId, stub);

  PROD_INT_ConvertDrivenExpsOfProductInterfaces(bracket_);
  const tag_t made = Object(published)->GetExtractFeatureTag();
  ASSERT_NE(made, stub);
  ASSERT_NE(Exp(made), nullptr);
  EXPECT_TRUE(Exp(made)->IsProductInterfaceDriven());
  EXPECT_EQ(Formula(made), "Len");
  EXPECT_STREQ(Object(published)->GetUserComments(), "outer length");
  EXPECT_EQ(Object(published)->GetInterfaceUsageType(), JA_PRODINT_OBJ_interface_usage_type_Input);
}

// The default name of a driven expression is its formula with "_PI", in the work part.
TEST_F(LinkedExpressionsTest, TheDefaultDrivenExpressionNameFollowsTheFormula) {
  tag_t driven = NULL_TAG;
  const tag_t published = Publish("width=4", &driven, JA_PRODINT_OBJ_interface_usage_type_Output);
  EXP_rename(driven, "custom");
  EXP_create_number_expression(bracket_, "width_PI=1", {});
  EXPECT_EQ(PROD_INT_SetDefaultDrivenExp(published), 0);
  EXPECT_EQ(Name(driven), "width_PI_PI");
  EXPECT_EQ(PROD_INT_SetDefaultDrivenExp(published), 0) << "named so already";
  EXPECT_EQ(Name(driven), "width_PI_PI");
  EXPECT_EQ(PROD_INT_SetDefaultDrivenExp(length_), 0) << "no interface";
  Object(published)->SetInternalStatus(PROD_INT_ORPHAN);
  EXP_rename(driven, "custom");
  EXPECT_EQ(PROD_INT_SetDefaultDrivenExp(published), 0);
  EXPECT_EQ(Name(driven), "custom") << "an orphan keeps its name";
}

// Collecting the linked expressions of a part refreshes the link data of each inter-part
// expression, and clears the part's changed mark once every source resolves.
TEST_F(LinkedExpressionsTest, CollectingLinkedExpressionsRefreshesTheirLinkData) {
  tag_t driven = NULL_TAG;
  const tag_t published = Publish("Len=25", &driven);
  const tag_t linked = LinkIn(housing_, "p12", driven);
  const tag_t unpublished = LinkIn(housing_, "p13", length_);
  const auto data_of = [&](tag_t link) {
    return Exp(Store(housing_)->AskInterpartReference(Exp(link)->GetRHS()))->GetCachedLinkraLinkData();
  };
  ASSERT_NE(data_of(linked), nullptr) << "made when the link was made in the work part";
  Store(housing_)->SetInterpartExpressionsChanged(true);

  std::vector<EXP_generic*> collected;
  PROD_INT_collect_linked_exps_of_interfaces(Store(housing_), collected);
  // The link and the cached expression it names both reach the driven expression; the link to an
  // unpublished source is not taken.
  const tag_t reference = Store(housing_)->AskInterpartReference(Exp(linked)->GetRHS());
  EXPECT_THAT(collected, ::testing::UnorderedElementsAre(Exp(linked), Exp(reference)));
  EXPECT_TRUE(data_of(linked)->IsInterfaceActive());
  EXPECT_EQ(data_of(linked)->GetProductInterfaceName().str(), "Len");
  EXPECT_TRUE(data_of(unpublished)->IsSourceNotPublished());
  EXPECT_FALSE(Store(housing_)->AskInterpartExpressionsChanged());
  EXPECT_FALSE(UPDATE_is_entity_logged(linked)) << "its cached value is the driven expression's";

  // A link whose cached value lags behind its source is logged for update.
  EXP_set_formula(EXP_generic_ask_exp_of_var(bracket_, "Len"), "30");
  collected.clear();
  PROD_INT_collect_linked_exps_of_interfaces(Store(housing_), collected);
  EXPECT_TRUE(UPDATE_is_entity_logged(linked));

  Object(published)->SetInternalStatus(PROD_INT_ORPHAN);
  collected.clear();
  PROD_INT_collect_linked_exps_of_interfaces(Store(housing_), collected);
  EXPECT_TRUE(data_of(linked)->IsInterfaceOrphaned());

  // A source whose part left the session does not resolve: the mark stays.
  const tag_t plate = PART_create("plate", PART_UNITS_MM);
  const tag_t thickness = EXP_create_number_expression(plate, "t=2", {});
  LinkIn(housing_, "p14", thickness);
  PART_close(plate);
  Store(housing_)->SetInterpartExpressionsChanged(true);
  collected.clear();
  PROD_INT_collect_linked_exps_of_interfaces(Store(housing_), collected);
  EXPECT_TRUE(Store(housing_)->AskInterpartExpressionsChanged());
}

// A linked expression whose source is an expression of its own part becomes a constant.
TEST_F(LinkedExpressionsTest, ALinkToAnExpressionOfTheSamePartBecomesAConstant) {
  tag_t driven = NULL_TAG;
  Publish("Len=25", &driven);
  const tag_t linked = LinkIn(housing_, "p12", driven);
  const tag_t cached = Store(housing_)->AskInterpartReference(Exp(linked)->GetRHS());
  OM_set_int(Exp(cached), Kora::EXP_cached_expression::m_sourceAttId, static_cast<int>(EXP_create_number_expression(housing_, "own=3", {})));
  SYSLOG_clear();
  std::vector<EXP_generic*> collected;
  PROD_INT_collect_linked_exps_of_interfaces(Store(housing_), collected);
  EXPECT_TRUE(collected.empty());
  EXPECT_EQ(Formula(linked), "25");
  EXPECT_NE(SYSLOG_ask_contents().find("***The Interpart expression \"p12\" was converted to a constant value.\n"),
            std::string::npos);
}

// The host tells the module of new expressions and of cached expressions resolving their sources.
TEST_F(LinkedExpressionsTest, NewAndResolvedExpressionsGetLinkData) {
  CONTEXT_set_work_part_quiet(housing_);
  const tag_t made = EXP_create_number_expression(housing_, "n=1", {});
  ASSERT_NE(Exp(made)->GetCachedLinkraLinkData(), nullptr);
  EXPECT_EQ(Exp(made)->GetCachedLinkraLinkData()->AskObject(), made);
  const tag_t elsewhere = EXP_create_number_expression(bracket_, "m=1", {});
  EXPECT_EQ(Exp(elsewhere)->GetCachedLinkraLinkData(), nullptr) << "not the work part";

  tag_t driven = NULL_TAG;
  CONTEXT_set_work_part_quiet(bracket_);
  const tag_t published = Publish("Len=25", &driven);
  const tag_t linked = LinkIn(housing_, "p12", driven);
  const tag_t cached = Store(housing_)->AskInterpartReference(Exp(linked)->GetRHS());
  Exp(cached)->SetCachedLinkraLinkData(nullptr);
  EXPECT_TRUE(EXP_invokeResolveSourceExpCb(cached, housing_));
  Kora::ModlUtils::CachedLinkraLinkData* data = Exp(cached)->GetCachedLinkraLinkData();
  ASSERT_NE(data, nullptr);
  EXPECT_TRUE(data->IsInterfaceActive());
  EXPECT_EQ(data->GetProductInterfaceName().str(), "Len");
  Object(published)->SetInternalStatus(PROD_INT_ORPHAN);
  EXP_invokeResolveSourceExpCb(cached, housing_);
  EXPECT_TRUE(data->IsInterfaceOrphaned());

  const tag_t plain = LinkIn(housing_, "p13", length_);
  const tag_t plain_cached = Store(housing_)->AskInterpartReference(Exp(plain)->GetRHS());
  EXP_invokeResolveSourceExpCb(plain_cached, housing_);
  EXPECT_TRUE(Exp(plain_cached)->GetCachedLinkraLinkData()->IsSourceNotPublished());
}

}  // namespace
