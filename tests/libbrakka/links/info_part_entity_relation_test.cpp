// The part-entity relation: its type texts and tests, the texts its readers show (time stamp
// feature, entity name, referenced names, context assembly), the data-management form, and
// relations filled from a session of two parts linked by an extracted body and an inter-part
// expression.
#include <gtest/gtest.h>
#include <kora/dm_effectivity.h>
#include <kora/dm_feature_query.h>
#include <kora/duc.h>
#include <kora/error.h>
#include <kora/exp.h>
#include <kora/exp_interpart.h>
#include <kora/feature_parms.h>
#include <kora/features.h>
#include <kora/ip_links.h>
#include <kora/mach.h>
#include <kora/obj_names.h>
#include <kora/om.h>
#include <kora/part.h>
#include <kora/part_structure.h>
#include <kora/sm.h>
#include <links_info_utils.h>
#include <links_prodint.h>
#include <links_query_relations.h>
#include <links_relation_records.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Kora::Assy::Linkra;
namespace DMS = Kora::DataManagement::Services;

std::string Take(char* text) {
  std::string out = text == nullptr ? "<null>" : text;
  SM_free(text);
  return out;
}

// Converts the library's text list into a standard vector, which can be compared with a literal
// list in a single expectation.
std::vector<std::string> Strings(const TextVector& texts) { return {texts.begin(), texts.end()}; }

// Builds a text array the way the attribute calls hand it out: the array and each text are
// separate SM allocations, and the receiver takes over both. An empty list still allocates one
// slot, so SM_alloc is never asked for zero bytes.
char** SmTexts(const std::vector<std::string>& texts) {
  auto** out = static_cast<char**>(SM_alloc(sizeof(char*) * (texts.empty() ? 1 : texts.size())));
  for (size_t i = 0; i < texts.size(); ++i) out[i] = SM_string_copy(texts[i].c_str());
  return out;
}

// The product-interface side as far as these records ask it: the built-in attributes of linked
// features and expressions, read from the host objects themselves.
class SessionAttributes : public ProductInterfaceServices {
 public:
  // Titles and values are parallel arrays whose length must equal the count. This call reports "up
  // to date" while AskLinkedFeatureAttributes reports "broken", so the status on a relation tells
  // a test which of the two filled it.
  uint32_t AskLinkedFeatureOutOfBoxAttributes(tag_t feature, int* count, char*** titles,
                                              char*** values) const override {
    const std::vector<std::string> t = {"Name", "Type", "Interpart_Link_Type"};
    const std::vector<std::string> v = {FREC_ask_name(feature), "Extract Body", "Position Independent"};
    *count = 3;
    *titles = SmTexts(t);
    *values = SmTexts(v);
    return ASSY_LINKRA_STATUS_UP_TO_DATE;
  }
  // Returns one value per requested title, in the order of the titles. A title it does not know
  // gets an empty text and not null, so each slot can be read and freed alike.
  uint32_t AskLinkedFeatureAttributes(tag_t feature, int count, const char* const* titles,
                                      char*** values) const override {
    *values = static_cast<char**>(SM_alloc(sizeof(char*) * static_cast<size_t>(count)));
    for (int i = 0; i < count; ++i) {
      const std::string title = titles[i];
      (*values)[i] = SM_string_copy(title == "Name" ? FREC_ask_name(feature) : title == "Status" ? "Broken" : "");
    }
    return ASSY_LINKRA_STATUS_BROKEN;
  }
  // The name is fixed to "width", matching the inter-part expression created by LinkedSessionTest,
  // while the formula is read from the host expression.
  void AskExpressionOutOfBoxAttributes(tag_t expression, int* count, char*** titles, char*** values) const override {
    *count = 2;
    *titles = SmTexts({"Name", "Formula"});
    *values = SmTexts({"width", EXP_ask_formula(expression).c_str()});
  }
  // Only "Formula" gets a real value; other titles come back empty. The relation therefore shows a
  // usable formula only if that title was among those requested.
  void FillExpressionAttributeValues(tag_t expression, int count, const char* const* titles,
                                     char*** values) const override {
    *values = static_cast<char**>(SM_alloc(sizeof(char*) * static_cast<size_t>(count)));
    for (int i = 0; i < count; ++i) {
      (*values)[i] = SM_string_copy(std::string(titles[i]) == "Formula" ? EXP_ask_formula(expression).c_str() : "");
    }
  }
};

// Stands in for the host's classification of a tag. Its texts must match the type texts of the
// relation exactly, because the type tests depend on them. A tag that is neither an expression nor
// a feature record yields null.
const char* Classify(unsigned int tag) {
  if (EXP_is_expression(tag)) return "Inter-Part Expression";
  if (FREC_is_frec(tag)) return "Linkra Link";
  return nullptr;
}

class InfoPartEntityRelationTest : public ::testing::Test {
 protected:
  // State shared across the process is cleared before each test as well as after it, so the
  // outcome does not depend on what ran earlier in the same program.
  void SetUp() override {
    PART_STRUCTURE_reset();
    IP_reset();
    DUC_reset();
    DMS::ServiceFactory::GetFeatureQueryService()->Reset();
  }
  // Undoes whatever a test may have switched on, including the managed mode and the checking
  // level. It runs before the members of derived fixtures are destroyed, so services registered
  // from such a member are unregistered while they still exist.
  void TearDown() override {
    for (tag_t part : PART_ask_parts()) PART_close(part);
    RegisterProductInterfaceServices(nullptr);
    QueryRelations::RegisterClassificationCallback(nullptr);
    RTENV_set_qkmanager_active(false);
    MACH__checking_level = saved_checking_;
    DMS::ServiceFactory::GetFeatureQueryService()->Reset();
    IP_reset();
    DUC_reset();
    PART_STRUCTURE_reset();
  }
  static tag_t NewPart(const char* name, const char* file) {
    tag_t part = PART_create(name, PART_UNITS_MM);
    PART_set_filename_of_part(part, file);
    return part;
  }
  // Initialized when the fixture is constructed, before SetUp and the test body run, so it holds
  // the level from before any change made by the test.
  int saved_checking_ = MACH__checking_level;
};

// Each text switches on at most one type test. "Unknown" and "Feature" are valid texts that switch
// on none, and "PMI" and "Source PMI" must not be taken for each other.
TEST_F(InfoPartEntityRelationTest, TypeTextsDecideTheTypeTests) {
  struct Case {
    const char* type;
    bool linkra, expression, constraint, pmi, source_pmi;
  };
  const Case cases[] = {
      {"Unknown", false, false, false, false, false},
      {"Linkra Link", true, false, false, false, false},
      {"Inter-Part Expression", false, true, false, false, false},
      {"Mating Constraint", false, false, true, false, false},
      {"Feature", false, false, false, false, false},
      {"PMI", false, false, false, true, false},
      {"Source PMI", false, false, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    InfoPartEntityRelation relation;
    relation.SetRelationType(c.type);
    EXPECT_STREQ(relation.GetRelationType(), c.type);
    EXPECT_EQ(relation.IsLinkraLink(), c.linkra);
    EXPECT_EQ(relation.IsExpression(), c.expression);
    EXPECT_EQ(relation.IsConstraint(), c.constraint);
    EXPECT_EQ(relation.IsPMI(), c.pmi);
    EXPECT_EQ(relation.IsSourcePMI(), c.source_pmi);
  }
  // A relation that was never given a type has an empty text, which differs from the "Unknown"
  // stored for a null type. IsA also has to accept a null name and answer false.
  InfoPartEntityRelation fresh;
  EXPECT_STREQ(fresh.GetRelationType(), "");
  EXPECT_TRUE(fresh.IsA("InfoPartEntityRelation"));
  EXPECT_FALSE(fresh.IsA("InfoPartRelation"));
  EXPECT_FALSE(fresh.IsA(nullptr));

  const struct {
    QKMGR_efm_eng_feature_category_e category;
    const char* type;
  } categories[] = {{QKMGR_EFM_LINKRA_LINK, "Linkra Link"},
                    {QKMGR_EFM_INTERPART_EXPRESSION, "Inter-Part Expression"},
                    {QKMGR_EFM_MATING_CONSTRAINT, "Mating Constraint"},
                    {QKMGR_EFM_PMI, "PMI"}};
  // Uses the overload that takes a category, which has to arrive at the same texts as the text
  // overload above.
  for (const auto& c : categories) {
    InfoPartEntityRelation relation;
    relation.SetRelationType(c.category);
    EXPECT_STREQ(relation.GetRelationType(), c.type);
  }
}

TEST_F(InfoPartEntityRelationTest, ANullTypeIsRefusedWithCheckingAndStoredAsUnknownWithout) {
  // With checking on, a null type and a text outside the known types both throw. The level is a
  // global, which is why the fixture restores it.
  MACH__checking_level = 1;
  InfoPartEntityRelation checked;
  EXPECT_THROW(checked.SetRelationType(static_cast<const char*>(nullptr)), Kora::Error::Exception);
  EXPECT_THROW(checked.SetRelationType("Weld"), Kora::Error::Exception);

  MACH__checking_level = 0;
  InfoPartEntityRelation relation;
  // A real type is set first, so that "Unknown" afterwards proves that the null call replaced it
  // and was not simply skipped.
  relation.SetRelationType("Linkra Link");
  relation.SetRelationType(static_cast<const char*>(nullptr));
  EXPECT_STREQ(relation.GetRelationType(), "Unknown");
  relation.SetRelationType(QKMGR_EFM_PRODUCT_INTERFACE);  // no type of its own
  EXPECT_STREQ(relation.GetRelationType(), "Unknown");
  // A null spec is accepted as well and reads back as an empty text, so the getter can be used as
  // a C string without a null check.
  relation.SetPartEntitySpec(nullptr);
  EXPECT_STREQ(relation.GetPartEntitySpec(), "");
}

// The feature name starts behind "TimeStamp(" and ends before the last closing parenthesis:
// "Extrude(3))" gives "Extrude(3)". Stopping at the first one would give "Extrude(3". If there is
// no closing parenthesis, the name runs to the end of the text.
TEST_F(InfoPartEntityRelationTest, TimeStampFeatureRunsToTheLastParenthesis) {
  struct Case {
    const char* type;
    const char* description;  // null: absent
    AtTimeStamp_t at;
    const char* feature;
  };
  const Case cases[] = {
      {"Linkra Link", "Linked Body At TimeStamp(Extrude(3))", AT_TIMESTAMP_YES, "Extrude(3)"},
      {"Linkra Link", "Linked Body At TimeStamp(Extrude(3", AT_TIMESTAMP_YES, "Extrude(3"},
      {"Linkra Link", "Linked Body", AT_TIMESTAMP_NO, ""},
      {"Linkra Link", nullptr, AT_TIMESTAMP_UNDETERMINED, ""},
      {"Inter-Part Expression", "x At TimeStamp(y)", AT_TIMESTAMP_NO, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.description == nullptr ? "<absent>" : c.description);
    InfoPartEntityRelation relation;
    relation.SetRelationType(c.type);
    // A null description adds no attribute at all. That is what separates "undetermined" from
    // "no": without a description nothing can be said, while a description lacking the time stamp
    // phrase is a definite no. An expression answers no even when the phrase is present.
    if (c.description != nullptr) relation.AddAttribute("Description", c.description);
    EXPECT_EQ(relation.HasAtTimestamp(), c.at);
    EXPECT_EQ(Take(relation.GetAtTimestampFeature()), c.feature);
  }
}

TEST_F(InfoPartEntityRelationTest, DisplayedNames) {
  InfoPartEntityRelation unnamed;
  unnamed.SetRelationType("Linkra Link");
  // Without a name the type text stands in, cut off before " Last Modified By(" and followed by an
  // empty pair of quotes: "Extract Body" and "\"\"". Once a name is added it is used alone.
  unnamed.AddAttribute("Type", "Extract Body Last Modified By(user)");
  EXPECT_EQ(Take(unnamed.GetPartEntityName()), "Extract Body\"\"");
  unnamed.AddAttribute("Name", "LINKED_BODY(4)");
  EXPECT_EQ(Take(unnamed.GetPartEntityName()), "LINKED_BODY(4)");

  InfoPartEntityRelation expression;
  expression.SetRelationType("Inter-Part Expression");
  expression.AddAttribute("Type", "Number");
  EXPECT_EQ(Take(expression.GetPartEntityName()), "");

  InfoPartEntityRelation entities;
  // Each entry has the form part::object. Objects are listed one by one, whereas a part named
  // twice appears once, at its first position: three entries give F1, F2, F3 but only P1, P2.
  entities.AddAttribute("Referenced_Entities", "P1::F1, P2::F2, P1::F3");
  TextVector names;
  entities.AskDisplayedSourceObjectNames(names);
  EXPECT_EQ(Strings(names), (std::vector<std::string>{"F1", "F2", "F3"}));
  // The same vector is passed again without being cleared, so the expected lists also show that
  // each call replaces the old contents and does not append.
  entities.AskDisplayedSourcePartNames(names);
  EXPECT_EQ(Strings(names), (std::vector<std::string>{"P1", "P2"}));
  // Adding an attribute under an existing title replaces its value. "P1::" has no object and "P3"
  // has no separator, so both count as parts and neither adds an object.
  entities.AddAttribute("Referenced_Entities", "P1::, P2::F2, P3");
  entities.AskDisplayedSourceObjectNames(names);
  EXPECT_EQ(Strings(names), (std::vector<std::string>{"F2"}));
  entities.AskDisplayedSourcePartNames(names);
  EXPECT_EQ(Strings(names), (std::vector<std::string>{"P1", "P2", "P3"}));
  // A part whose name lies inside an earlier one's is still a part of its own.
  entities.AddAttribute("Referenced_Entities", "P10::F1, P1::F2, P10::F3");
  entities.AskDisplayedSourcePartNames(names);
  EXPECT_EQ(Strings(names), (std::vector<std::string>{"P10", "P1"}));

  InfoPartEntityRelation context;
  context.AddAttribute("Arrangement", "Open");
  // An arrangement means nothing without its assembly, so it is withheld and a single blank is
  // returned. It shows in parentheses once the assembly is known, and an empty arrangement leaves
  // no empty parentheses behind.
  EXPECT_EQ(Take(context.GetContextAssemblyAndArrangementNames()), " ");
  context.AddAttribute("Assembly_Context", "top");
  EXPECT_EQ(Take(context.GetContextAssemblyAndArrangementNames()), "top (Open)");
  context.AddAttribute("Arrangement", "");
  EXPECT_EQ(Take(context.GetContextAssemblyAndArrangementNames()), "top");
}

// An expression counts as position independent whatever its link type says. A link has to state
// it, and both spellings, "Independent" and "independent", are accepted; an empty link type means
// dependent.
TEST_F(InfoPartEntityRelationTest, PositionIndependence) {
  const struct {
    const char* type;
    const char* link_type;
    bool independent;
  } cases[] = {{"Inter-Part Expression", "", true},
               {"Linkra Link", "Position Independent", true},
               {"Linkra Link", "Position independent", true},
               {"Linkra Link", "Position Dependent", false},
               {"Linkra Link", "", false}};
  for (const auto& c : cases) {
    InfoPartEntityRelation relation;
    relation.SetRelationType(c.type);
    relation.AddAttribute("Interpart_Link_Type", c.link_type);
    EXPECT_EQ(relation.IsPositionIndependent(), c.independent) << c.type << " / " << c.link_type;
  }
}

TEST_F(InfoPartEntityRelationTest, DataManagementFormTakesFiledAttributesAndMarksTheStatus) {
  // The feature query service is filled in managed mode with two records of one part: one with a
  // filed status and one without, to cover both forms of the marked status.
  RTENV_set_qkmanager_active(true);
  auto* service = DMS::ServiceFactory::GetFeatureQueryService();
  service->PublishFeature("@DB/200/A", "1:00000007:12:@DB/200/A", QKMGR_EFM_LINKRA_LINK,
                          {{"Name", "LINKED_BODY(7)"}, {"Status", "Out of Date"}});
  service->PublishFeature("@DB/200/A", "1:00000008:12:@DB/200/A", QKMGR_EFM_LINKRA_LINK, {{"Name", "PLAIN"}});

  InfoPartEntityRelation filed;
  // The record is found by part spec and handle together. Its attributes are copied to the
  // relation, except that the status gets the name of the managing system in front: followed by a
  // comma and the filed status, or alone if none was filed.
  filed.AddTargetSpecsAndAttributes({}, "@DB/200/A", "1:00000007:12:@DB/200/A", QKMGR_EFM_LINKRA_LINK);
  EXPECT_TRUE(filed.IsPublished());
  EXPECT_STREQ(filed.GetPartSpec(), "@DB/200/A");
  EXPECT_STREQ(filed.GetPartEntitySpec(), "1:00000007:12:@DB/200/A");
  EXPECT_STREQ(filed.GetRelationType(), "Linkra Link");
  EXPECT_STREQ(filed.GetAttributeValue("Name"), "LINKED_BODY(7)");
  EXPECT_STREQ(filed.GetAttributeValue("Status"), "Vaultara, Out of Date");

  InfoPartEntityRelation empty_status;
  empty_status.AddTargetSpecsAndAttributes({}, "@DB/200/A", "1:00000008:12:@DB/200/A", QKMGR_EFM_LINKRA_LINK);
  EXPECT_STREQ(empty_status.GetAttributeValue("Status"), "Vaultara");

  InfoPartEntityRelation untouched;
  // A null part spec makes the call do nothing: the relation is not marked as published and
  // receives no attributes, although a handle and a category were given.
  untouched.AddTargetSpecsAndAttributes({}, nullptr, "h", QKMGR_EFM_LINKRA_LINK);
  EXPECT_FALSE(untouched.IsPublished());
  EXPECT_EQ(untouched.GetNumberOfAttributes(), 0);
}

// ---- Relations filled from a session ---------------------------------------------------------------

class LinkedSessionTest : public InfoPartEntityRelationTest {
 protected:
  // The base SetUp has to run first, as its resets would wipe out anything set up before it. The
  // source expression must also exist before the inter-part expression that refers to it.
  void SetUp() override {
    InfoPartEntityRelationTest::SetUp();
    RegisterProductInterfaceServices(&attributes_);
    QueryRelations::RegisterClassificationCallback(Classify);
    source_part_ = NewPart("bracket", "/parts/bracket.prt");
    target_part_ = NewPart("housing", "/parts/housing.prt");
    source_feature_ = FREC_create_feature(source_part_, "BLOCK(1)");
    source_exp_ = EXP_create_number_expression(source_part_, "length=25", {});
    extract_ = FREC_create_feature(target_part_, "LINKED_BODY(2)");
    FREC_create_parms_of_class(extract_, Kora::EXTRBDY_feature_parmsClassId);
    FREC_link_facts_s facts;
    facts.parms_linked = true;
    FREC_set_link_facts(extract_, facts);
    ipe_ = EXP_kf_create_interpart_exp(target_part_, "width", source_exp_);
  }
  // Registered by address in SetUp. The base TearDown clears the registration before this member
  // is destroyed.
  SessionAttributes attributes_;
  tag_t source_part_ = NULL_TAG, target_part_ = NULL_TAG;
  tag_t source_feature_ = NULL_TAG, source_exp_ = NULL_TAG, extract_ = NULL_TAG, ipe_ = NULL_TAG;
};

TEST_F(LinkedSessionTest, RelationsOfTheLinkedFeatureAndTheInterPartExpression) {
  // AllocateRelation returns a raw pointer that the caller owns, hence the unique_ptr around each
  // result.
  std::unique_ptr<InfoPartEntityRelation> body(InfoUtils::AllocateRelation({}, extract_));
  ASSERT_NE(body, nullptr);
  EXPECT_EQ(body->GetRelationTag(), extract_);
  EXPECT_EQ(body->GetPartTag(), target_part_);
  EXPECT_STREQ(body->GetPartSpec(), "/parts/housing.prt");
  EXPECT_EQ(body->GetLoadStatus(), ASSY_LINKRA_FULLY_LOADED);
  EXPECT_EQ(Take(body->GetPartName()), "housing");
  EXPECT_TRUE(body->IsLinkraLink());
  EXPECT_STREQ(body->GetAttributeValue("Name"), "LINKED_BODY(2)");
  EXPECT_TRUE(body->IsPositionIndependent());
  // The link type joins the relation type and the "Interpart_Link_Type" attribute, with the latter
  // in parentheses: "Linkra Link" and "Position Independent" give the text expected here.
  EXPECT_EQ(Take(body->GetLinkType(false)), "Linkra Link (Position Independent)");
  EXPECT_EQ(body->GetTransientStatus(), ASSY_LINKRA_STATUS_UP_TO_DATE);
  EXPECT_EQ(Take(body->GetRelationStatus(false)), "Up to Date");

  std::unique_ptr<InfoPartEntityRelation> expression(InfoUtils::AllocateRelation({}, ipe_));
  ASSERT_NE(expression, nullptr);
  EXPECT_TRUE(expression->IsExpression());
  EXPECT_EQ(Take(expression->GetFormula()), "\"bracket\"::length");
  EXPECT_EQ(Take(expression->GetRelationStatus(false)), "Up to Date");
  // The mark goes on the cached expression behind the inter-part one, not on ipe_ itself. The
  // existing relation reports the change without being allocated again, so its status text is
  // worked out at the time of the call.
  DUC_set_object_out_of_date(EXP_kf_ask_cached_exps_of_exp(ipe_)[0], true);
  EXPECT_EQ(Take(expression->GetRelationStatus(false)), "Out of Date");

  // A null tag and an empty part spec name no target, so nullptr comes back instead of an empty
  // relation. Callers have to check for it.
  EXPECT_EQ(InfoUtils::AllocateRelation({}, NULL_TAG), nullptr);
  EXPECT_EQ(InfoUtils::AllocateRelation({}, "", "h"), nullptr);
}

// Two layers are merged: the cached attributes go in first and the live ones are written over
// them. Description exists only in the cache and survives, while the cached "Up to Date" gives way
// to the live "Broken".
TEST_F(LinkedSessionTest, ABrokenLinkedFeatureShowsItsCachedAttributesUnderTheLiveOnes) {
  IP_set_status_of_tag(extract_, IP_LINK_STATUS_BROKEN);
  IP_cache_attributes(extract_, {{"Name", "OLD_NAME"}, {"Description", "Linked Body"}, {"Status", "Up to Date"}});
  std::unique_ptr<InfoPartEntityRelation> body(InfoUtils::AllocateRelation({}, extract_));
  EXPECT_STREQ(body->GetAttributeValue("Description"), "Linked Body");  // cached only
  EXPECT_STREQ(body->GetAttributeValue("Name"), "LINKED_BODY(2)");      // live replaces cached
  EXPECT_STREQ(body->GetAttributeValue("Status"), "Broken");
  EXPECT_TRUE(body->IsBroken());
  EXPECT_EQ(Take(body->GetRelationStatus(false)), "Broken");
}

TEST_F(LinkedSessionTest, APartlyLoadedTargetPartFillsFromTheCacheAndIsOutOfSyncWhileDelayed) {
  // The cached name differs from the "LINKED_BODY(2)" that the registered services would give, so
  // reading "CACHED(2)" back proves that a partly loaded part is described from the cache.
  IP_cache_attributes(extract_, {{"Name", "CACHED(2)"}});
  DUC_set_geometry_and_expressions_delayed(target_part_, true, false);
  PART_set_fully_loaded(target_part_, false);
  std::unique_ptr<InfoPartEntityRelation> body(InfoUtils::AllocateRelation({}, extract_));
  EXPECT_EQ(body->GetLoadStatus(), ASSY_LINKRA_PARTIALLY_LOADED);
  EXPECT_STREQ(body->GetAttributeValue("Name"), "CACHED(2)");
  EXPECT_STREQ(body->GetRelationType(), "Linkra Link");
  EXPECT_TRUE(body->IsOutOfSync());

  // Only the delay is lifted; the part stays partly loaded. The relation is no longer out of sync,
  // so that state depends on the delay and not on the load state.
  DUC_set_geometry_and_expressions_delayed(target_part_, false, false);
  std::unique_ptr<InfoPartEntityRelation> again(InfoUtils::AllocateRelation({}, extract_));
  EXPECT_FALSE(again->IsOutOfSync());
}

TEST_F(LinkedSessionTest, ManagedTargetsOfPartlyLoadedPartsTakeTheTitlesDataManagementKeeps) {
  RTENV_set_qkmanager_active(true);
  PART_set_fully_loaded(target_part_, false);
  auto* service = DMS::ServiceFactory::GetFeatureQueryService();
  // The titles are kept per category and decide which attributes are requested. The link ends up
  // with exactly two attributes and the expression with one, however many the services could
  // supply.
  service->SetAttributeNames(QKMGR_EFM_LINKRA_LINK, {"Name", "Status"});
  service->SetAttributeNames(QKMGR_EFM_INTERPART_EXPRESSION, {"Formula"});

  InfoPartEntityRelation body;
  body.AddTargetReferenceAndAttributes({}, extract_);
  EXPECT_EQ(body.GetNumberOfAttributes(), 2);
  EXPECT_STREQ(body.GetAttributeValue("Name"), "LINKED_BODY(2)");
  EXPECT_STREQ(body.GetAttributeValue("Status"), "Broken");
  // "Broken" is the status returned by AskLinkedFeatureAttributes, the call that takes a list of
  // titles, which confirms that this path filled the relation.
  EXPECT_EQ(body.GetTransientStatus(), ASSY_LINKRA_STATUS_BROKEN);

  InfoPartEntityRelation expression;
  expression.AddTargetReferenceAndAttributes({}, ipe_);
  EXPECT_EQ(expression.GetNumberOfAttributes(), 1);
  EXPECT_EQ(Take(expression.GetFormula()), "\"bracket\"::length");

  // Without titles for the category the host objects describe the target.
  service->Reset();
  InfoPartEntityRelation built_in;
  built_in.AddTargetReferenceAndAttributes({}, extract_);
  // "Type" appears only among the built-in titles, and "up to date" is what the built-in call
  // returns. Together they show that the relation switched to that call once the titles were gone.
  EXPECT_STREQ(built_in.GetAttributeValue("Type"), "Extract Body");
  EXPECT_EQ(built_in.GetTransientStatus(), ASSY_LINKRA_STATUS_UP_TO_DATE);
}

TEST_F(LinkedSessionTest, ManagedTargetsOfUnloadedPartsComeFromDataManagement) {
  RTENV_set_qkmanager_active(true);
  auto* service = DMS::ServiceFactory::GetFeatureQueryService();
  // No part with this spec is open, so the published records are the only source. Their category
  // is the same in all three and does not tell a link from an expression, so the type has to be
  // worked out from the description.
  service->PublishFeature("@DB/300/B", "1:00000003:12:@DB/300/B", QKMGR_EFM_PRODUCT_RELATION,
                          {{"Description", "LINKRA Link to BLOCK(1)"}, {"Name", "LINKED(3)"}});
  service->PublishFeature("@DB/300/B", "1:00000004:12:@DB/300/B", QKMGR_EFM_PRODUCT_RELATION,
                          {{"Description", "Expression"}});
  service->PublishFeature("@DB/300/B", "1:00000005:12:@DB/300/B", QKMGR_EFM_PRODUCT_RELATION,
                          {{"Description", "Weld"}});
  const struct {
    const char* handle;
    const char* type;
  } cases[] = {{"1:00000003:12:@DB/300/B", "Linkra Link"},
               {"1:00000004:12:@DB/300/B", "Inter-Part Expression"},
               {"1:00000005:12:@DB/300/B", "Unknown"}};
  // "LINKRA Link to BLOCK(1)" is recognized despite its capitals and the text that follows, and
  // "Expression" maps to the inter-part type. A description that matches neither, like "Weld",
  // still gives a relation, with the type "Unknown".
  for (const auto& c : cases) {
    std::unique_ptr<InfoPartEntityRelation> relation(InfoUtils::AllocateRelation({}, "@DB/300/B", c.handle));
    ASSERT_NE(relation, nullptr);
    EXPECT_EQ(relation->GetLoadStatus(), ASSY_LINKRA_NOT_LOADED);
    EXPECT_STREQ(relation->GetRelationType(), c.type) << c.handle;
  }
}

// ---- Relations a session without product interfaces fills --------------------------------------

// The session's own answers: a linked feature's state from its link status and the update, its
// name and type from the feature record, the attributes cached on a broken link, an inter-part
// expression's name, formula and value.
class SessionLinkAnswersTest : public InfoPartEntityRelationTest {
 protected:
  // No product-interface services are registered, so the attributes seen in these tests cannot
  // come from SessionAttributes. Classification stays registered, as it still supplies the
  // relation type.
  void SetUp() override {
    InfoPartEntityRelationTest::SetUp();
    RegisterProductInterfaceServices(nullptr);
    QueryRelations::RegisterClassificationCallback(Classify);
    source_part_ = NewPart("bracket", "/parts/bracket.prt");
    target_part_ = NewPart("housing", "/parts/housing.prt");
    link_ = FREC_create_feature(target_part_, "EXTRACT");
    FREC_create_parms_of_class(link_, Kora::EXTRBDY_feature_parmsClassId);
    FREC_link_facts_s facts;
    facts.interpart = facts.parms_linked = true;
    FREC_set_link_facts(link_, facts);
    // The object name becomes part of the displayed name, in quotes behind the feature's own name:
    // EXTRACT(1)"Bracket".
    OM_set_object_name(link_, "Bracket");
  }
  static std::unique_ptr<InfoPartEntityRelation> Relation(tag_t target) {
    return std::unique_ptr<InfoPartEntityRelation>(InfoUtils::AllocateRelation({}, target));
  }
  tag_t source_part_ = NULL_TAG, target_part_ = NULL_TAG, link_ = NULL_TAG;
};

TEST_F(SessionLinkAnswersTest, ABrokenLinkKeepsItsCachedAttributesUnderTheStateOfItsLink) {
  // The cached status is "Broken" in both cases below. When the link status is newly broken the
  // relation shows "Newly Broken", so the state is taken from the link and not from this text.
  IP_cache_attributes(link_, {{"Name", "CACHED_NAME"},
                              {"Status", "Broken"},
                              {"Last_Modified_By", "anna"},
                              {"Description", "Linked Body"}});
  struct Case {
    int link_status;
    bool newly;
    const char* status;
  } cases[] = {{IP_LINK_STATUS_BROKEN, false, "Broken"}, {IP_LINK_STATUS_NEWLY_BROKEN, true, "Newly Broken"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    IP_set_status_of_tag(link_, c.link_status);
    // A new relation is allocated in each pass, after the link status has been changed, so its
    // attributes are filled under the status being tested.
    const auto relation = Relation(link_);
    EXPECT_TRUE(relation->IsBroken());
    EXPECT_EQ(relation->IsNewlyBroken(), c.newly);
    EXPECT_EQ(Take(relation->GetRelationStatus(false)), c.status);
    // The feature names the link; what the session cannot tell stays as the host cached it.
    EXPECT_STREQ(relation->GetAttributeValue("Name"), "EXTRACT(1)\"Bracket\"");
    EXPECT_STREQ(relation->GetAttributeValue("Type"), "EXTRACT");
    EXPECT_STREQ(relation->GetAttributeValue("Last_Modified_By"), "anna");
    EXPECT_STREQ(relation->GetAttributeValue("Description"), "Linked Body");
  }
}

TEST_F(SessionLinkAnswersTest, AnUnbrokenLinkIsUpToDateUntilTheUpdateLeavesItOutOfDate) {
  const auto fresh = Relation(link_);
  EXPECT_TRUE(fresh->IsUpToDate());
  EXPECT_FALSE(fresh->IsBroken());
  EXPECT_EQ(Take(fresh->GetRelationStatus(false)), "Up to Date");
  EXPECT_EQ(Take(fresh->GetPartEntityName()), "EXTRACT(1)\"Bracket\"");

  // The link status is not touched; only the update marks the feature. An unbroken link can thus
  // be out of date without counting as broken.
  DUC_set_object_out_of_date(link_, true);
  const auto stale = Relation(link_);
  EXPECT_TRUE(stale->IsOutOfDate());
  EXPECT_FALSE(stale->IsUpToDate());
  EXPECT_EQ(Take(stale->GetRelationStatus(false)), "Out of Date");
}

TEST_F(SessionLinkAnswersTest, AnInterPartExpressionShowsItsNameFormulaAndValue) {
  const tag_t length = EXP_create_number_expression(source_part_, "length=25.5", {});
  // The source expression lives in the other part, so the formula names that part in quotes, then
  // "::" and the expression: "bracket", then length. The value is that of the source, 25.5.
  const tag_t width = EXP_kf_create_interpart_exp(target_part_, "width", length);
  const auto relation = Relation(width);
  EXPECT_TRUE(relation->IsExpression());
  EXPECT_EQ(Take(relation->GetPartEntityName()), "width");
  EXPECT_EQ(Take(relation->GetFormula()), "\"bracket\"::length");
  EXPECT_EQ(Take(relation->GetValue()), "25.5");
}

}  // namespace
