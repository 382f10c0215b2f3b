// The link attribute set and relation record: status tests and texts from the transient flags,
// link types, part names, load states, the expression and PMI rules and the debug report.
#include <gtest/gtest.h>
#include <kora/annot.h>
#include <kora/duc.h>
#include <kora/error.h>
#include <kora/exp.h>
#include <kora/exp_interpart.h>
#include <kora/ip_links.h>
#include <kora/legacy_errors.h>
#include <kora/mach.h>
#include <kora/om.h>
#include <kora/part.h>
#include <kora/part_structure.h>
#include <kora/rdebug.h>
#include <kora/sm.h>
#include <kora/syslog.h>
#include <links_records.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Kora::Assy::Linkra;

// A relation whose kind and far-end object a test chooses.
class TestRelation : public InfoRelation {
 public:
  bool IsA(const char* name) const override { return SameClassName(name, "TestRelation"); }
  const char* GetRelationType() const override { return "Linkra Link"; }
  void AddTargetReferenceAndAttributes(const FeatureQueryContextPtr&, tag_t target) override { tag = target; }
  tag_t GetRelationTag() const override { return tag; }
  bool IsExpression() const override { return expression; }
  bool IsLinkraLink() const override { return linkra; }
  bool IsPMI() const override { return pmi; }

  tag_t tag = NULL_TAG;
  bool expression = false;
  bool linkra = false;
  bool pmi = false;
};

std::string Take(char* text) {
  std::string out = text == nullptr ? "<null>" : text;
  SM_free(text);
  return out;
}

class InfoRelationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PART_STRUCTURE_reset();
    IP_reset();
    DUC_reset();
    ANNOT_stop_module();
    SYSLOG_clear();
  }
  void TearDown() override {
    for (tag_t part : PART_ask_parts()) PART_close(part);
    RTENV_set_qkmanager_active(false);
    RDEBUG__enabled = false;
    RDEBUG_clear_all();
    NAT_clear_translations();
    MACH__checking_level = saved_checking_;
    IP_reset();
    DUC_reset();
    ANNOT_stop_module();
    PART_STRUCTURE_reset();
  }
  static tag_t NewPart(const char* name, const char* file) {
    tag_t part = PART_create(name, PART_UNITS_MM);
    PART_set_filename_of_part(part, file);
    return part;
  }
  int saved_checking_ = MACH__checking_level;
};

// ---- Status texts and tests from the transient flags ---------------------------------------------

struct StatusCase {
  uint32_t bits;
  const char* status_attribute;
  bool loaded_part;  // the far end is a loaded part (delays count only then)
  const char* expected;
};

TEST_F(InfoRelationTest, StatusTextFollowsTheFlags) {
  const StatusCase cases[] = {
      {ASSY_LINKRA_STATUS_NOT_REPORTED, "", false, "Up to Date"},
      {ASSY_LINKRA_STATUS_UP_TO_DATE, "Up to Date", false, "Up to Date"},
      {ASSY_LINKRA_STATUS_OUT_OF_DATE, "", false, "Out of Date"},
      {ASSY_LINKRA_STATUS_UNKNOWN, "", false, "Unknown"},
      {ASSY_LINKRA_STATUS_UP_TO_DATE | ASSY_LINKRA_STATUS_DELAYED, "", true, "Up to Date, Delayed"},
      {ASSY_LINKRA_STATUS_UP_TO_DATE | ASSY_LINKRA_STATUS_DELAYED, "", false, "Up to Date"},
      {ASSY_LINKRA_STATUS_OUT_OF_DATE, "Vaultara Out of date", false, "Vaultara, Out of Date"},
      {ASSY_LINKRA_STATUS_BROKEN, "Broken (kept as written)", false, "Broken (kept as written)"},
      {ASSY_LINKRA_STATUS_BROKEN | ASSY_LINKRA_STATUS_NEWLY_BROKEN, "Newly Broken", false, "Newly Broken"},
      {ASSY_LINKRA_STATUS_FROZEN, "", false, "Frozen"},
      {ASSY_LINKRA_STATUS_FROZEN | ASSY_LINKRA_STATUS_DELAYED, "", true, "Frozen"},
      {ASSY_LINKRA_STATUS_INACTIVE, "Inactive", true, "Inactive"},
      {ASSY_LINKRA_STATUS_SUPPRESSED, "Suppressed", false, "Suppressed"},
  };
  const tag_t part = NewPart("far", "/parts/far.prt");
  for (const StatusCase& c : cases) {
    SCOPED_TRACE(c.expected);
    TestRelation relation;
    relation.SetTransientStatus(c.bits);
    relation.AddAttribute("Status", c.status_attribute);
    if (c.loaded_part) relation.SetPartTag(part);
    EXPECT_EQ(Take(relation.GetRelationStatus(false)), c.expected);
  }
}

TEST_F(InfoRelationTest, FlagsCountOnlyWhenReported) {
  TestRelation relation;
  relation.SetTransientStatus(ASSY_LINKRA_STATUS_NOT_REPORTED);
  EXPECT_FALSE(relation.IsUpToDate());
  EXPECT_FALSE(relation.IsOutOfDate());
  EXPECT_FALSE(relation.IsBroken());
  EXPECT_FALSE(relation.IsUpToDateReportedAsUnknown());

  relation.SetTransientStatus(ASSY_LINKRA_STATUS_NEWLY_BROKEN);  // newly broken needs broken
  EXPECT_FALSE(relation.IsNewlyBroken());
  relation.SetTransientStatus(ASSY_LINKRA_STATUS_NEWLY_BROKEN | ASSY_LINKRA_STATUS_BROKEN);
  EXPECT_TRUE(relation.IsNewlyBroken());

  relation.expression = true;  // expressions are never suppressed
  relation.SetTransientStatus(ASSY_LINKRA_STATUS_SUPPRESSED);
  EXPECT_FALSE(relation.IsSuppressed());
}

TEST_F(InfoRelationTest, DelayNeedsAFullyLoadedFarPartAndNoFreeze) {
  const tag_t part = NewPart("far", "/parts/far.prt");
  TestRelation relation;
  relation.SetPartTag(part);
  relation.SetTransientStatus(ASSY_LINKRA_STATUS_UP_TO_DATE);
  EXPECT_FALSE(relation.IsDelayed());
  DUC_set_geometry_and_expressions_delayed(part, true, /*pending=*/true);
  EXPECT_FALSE(relation.IsDelayed()) << "a delay not yet begun does not count";
  DUC_set_geometry_and_expressions_delayed(part, true);
  EXPECT_TRUE(relation.IsDelayed()) << "the host's delay of the far part";

  relation.SetTransientStatus(ASSY_LINKRA_STATUS_FROZEN | ASSY_LINKRA_STATUS_DELAYED);
  EXPECT_FALSE(relation.IsDelayed());
  relation.SetTransientStatus(ASSY_LINKRA_STATUS_DELAYED);
  EXPECT_TRUE(relation.IsDelayed());
  PART_set_fully_loaded(part, false);
  EXPECT_FALSE(relation.IsDelayed());
  PART_close(part);
  EXPECT_FALSE(relation.IsDelayed()) << "far part closed";
}

TEST_F(InfoRelationTest, ManagedModeFallsBackOnTheOutOfSyncMark) {
  RTENV_set_qkmanager_active(true);
  TestRelation relation;  // far part not loaded
  relation.SetTransientStatus(ASSY_LINKRA_STATUS_UP_TO_DATE);
  EXPECT_TRUE(relation.IsUpToDate());
  EXPECT_FALSE(relation.IsOutOfDate());
  relation.SetOutOfSync(true);
  EXPECT_FALSE(relation.IsUpToDate());
  EXPECT_TRUE(relation.IsOutOfDate());
  EXPECT_FALSE(relation.IsUpToDateReportedAsUnknown());

  // A loaded far part whose sources were all seen fully loaded is decided by the session.
  relation.SetPartTag(NewPart("far", "@DB/far/A"));
  EXPECT_TRUE(relation.IsUpToDate());
  EXPECT_FALSE(relation.IsOutOfDate());
  relation.SetQueriedSourcePartLoadStatus(ASSY_LINKRA_PARTIALLY_LOADED);
  EXPECT_TRUE(relation.IsOutOfDate());
}

TEST_F(InfoRelationTest, LocalisedStatusTranslatesAroundTheDelay) {
  NAT_set_translation("Up to Date", "Aktuell");
  NAT_set_translation("Delayed", "Verzoegert");
  const tag_t part = NewPart("far", "/parts/far.prt");
  TestRelation relation;
  relation.SetPartTag(part);
  relation.SetTransientStatus(ASSY_LINKRA_STATUS_UP_TO_DATE | ASSY_LINKRA_STATUS_DELAYED);
  EXPECT_EQ(Take(relation.GetRelationStatus(true)), "Aktuell, Verzoegert");
  relation.SetTransientStatus(ASSY_LINKRA_STATUS_UP_TO_DATE);
  EXPECT_EQ(Take(relation.GetRelationStatus(true)), "Aktuell");
}

// ---- Link types and part names -------------------------------------------------------------------

TEST_F(InfoRelationTest, LinkTypeOfLinkraLinks) {
  struct Case {
    bool linkra;
    const char* link_type;  // null: attribute absent
    const char* expected;
  };
  const Case cases[] = {
      {true, "Position Independent", "Linkra Link (Position Independent)"},
      {true, "Unknown", "Linkra Link"},
      {true, nullptr, "Linkra Link ()"},
      {false, "Position Independent", "Linkra Link"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    TestRelation relation;
    relation.linkra = c.linkra;
    if (c.link_type != nullptr) relation.AddAttribute("Interpart_Link_Type", c.link_type);
    EXPECT_EQ(Take(relation.GetLinkType(false)), c.expected);
  }
  NAT_set_translation("Linkra Link", "Verknuepfung");
  NAT_set_translation("Position Independent", "Lageunabhaengig");
  TestRelation relation;
  relation.linkra = true;
  relation.AddAttribute("Interpart_Link_Type", "Position Independent");
  EXPECT_EQ(Take(relation.GetLinkType(true)), "Verknuepfung (Lageunabhaengig)");
}

TEST_F(InfoRelationTest, PartNameDropsOnlyATrailingExtension) {
  TestRelation relation;
  relation.SetPartSpec("/parts/abc.prt");
  EXPECT_EQ(Take(relation.GetPartName()), "abc");

  // A managed spec outside managed mode is shown by the file name the link kept.
  relation.SetPartSpec("@DB/abc/A");
  IP_cache_part_spec_file_name("@DB/abc/A", "abc.prt.v2.prt");
  EXPECT_EQ(Take(relation.GetPartName()), "abc.prt.v2");
  IP_cache_part_spec_file_name("@DB/abc/A", "abc.prt_old");
  EXPECT_EQ(Take(relation.GetPartName()), "abc.prt_old");
  relation.SetPartSpec("");
  EXPECT_EQ(Take(relation.GetPartName()), "");
}

TEST_F(InfoRelationTest, FarPartIsFoundAgainThroughTheSpecAndNullSpecIsRefused) {
  const tag_t part = NewPart("far", "/parts/far.prt");
  TestRelation relation;
  relation.SetPartTag(part);
  EXPECT_STREQ(relation.GetPartSpec(), "/parts/far.prt");
  EXPECT_EQ(relation.GetLoadStatus(), ASSY_LINKRA_FULLY_LOADED);
  PART_close(part);
  EXPECT_EQ(relation.GetPartTag(), NULL_TAG);
  const tag_t again = NewPart("far", "/parts/far.prt");
  EXPECT_EQ(relation.GetPartTag(), again);

  MACH__checking_level = 1;
  EXPECT_THROW(relation.SetPartSpec(nullptr), Kora::Error::Exception);
  MACH__checking_level = 0;
  relation.SetPartSpec(nullptr);
  EXPECT_STREQ(relation.GetPartSpec(), "");
  EXPECT_EQ(relation.GetLoadStatus(), ASSY_LINKRA_NOT_LOADED);
}

// ---- Marks, attribute set and load states ---------------------------------------------------------

TEST_F(InfoRelationTest, ChecksumAndQueriedLoadStatusKeepTheWorstAnswer) {
  TestRelation relation;
  relation.SetChecksumUsedForQjOutOfDate(false);
  relation.SetChecksumUsedForQjOutOfDate(true);
  EXPECT_FALSE(relation.GetChecksumUsedForQjOutOfDate());
  TestRelation used;
  used.SetChecksumUsedForQjOutOfDate(true);
  used.SetChecksumUsedForQjOutOfDate(true);
  EXPECT_TRUE(used.GetChecksumUsedForQjOutOfDate());

  EXPECT_EQ(relation.AskQueriedSourcePartsLoadStatus(), ASSY_LINKRA_FULLY_LOADED);
  relation.SetQueriedSourcePartLoadStatus(ASSY_LINKRA_PARTIALLY_LOADED);
  relation.SetQueriedSourcePartLoadStatus(ASSY_LINKRA_FULLY_LOADED);
  EXPECT_EQ(relation.AskQueriedSourcePartsLoadStatus(), ASSY_LINKRA_PARTIALLY_LOADED);
  relation.SetQueriedSourcePartLoadStatus(ASSY_LINKRA_NOT_LOADED);
  relation.SetQueriedSourcePartLoadStatus(ASSY_LINKRA_FULLY_LOADED);
  EXPECT_EQ(relation.AskQueriedSourcePartsLoadStatus(), ASSY_LINKRA_NOT_LOADED);
}

TEST_F(InfoRelationTest, AttributeSetKeepsOrderedTexts) {
  TestRelation relation;
  relation.AddAttribute("Type", nullptr);
  relation.AddAttribute(nullptr, "ignored");
  relation.ReplaceAttributeValue("Name", "bracket");
  const char* keys[] = {"Type_Extra", "Status"};
  const char* values[] = {"x", "Up to Date"};
  relation.AddAttributes(2, keys, values);
  relation.AddAttributes(-1, keys, values);
  EXPECT_TRUE(relation.HasAttribute("Type"));
  EXPECT_STREQ(relation.GetAttributeValue("Type"), "");
  EXPECT_STREQ(relation.GetAttributeValue("Name"), "bracket");
  EXPECT_STREQ(relation.GetAttributeValue(nullptr), "");
  EXPECT_FALSE(relation.HasAttribute(nullptr));
  TextVector names;
  relation.GetAttributeKeys(names);
  ASSERT_EQ(names.size(), 4u);
  EXPECT_EQ(names[0], "Name");
  EXPECT_EQ(names[1], "Status");
  EXPECT_EQ(names[2], "Type");
  EXPECT_EQ(names[3], "Type_Extra");
  EXPECT_EQ(Take(relation.GetLastModifiedBy()), "");

  TestRelation copy(relation);
  copy.ReplaceAttributeValue("Name", "other");
  EXPECT_STREQ(relation.GetAttributeValue("Name"), "bracket");
  EXPECT_TRUE(relation.IsA("TestRelation"));
  EXPECT_FALSE(relation.IsA(nullptr));
}

TEST_F(InfoRelationTest, LoadStatusOfParts) {
  TestRelation record;
  record.SetLoadStatus(NULL_TAG);
  EXPECT_STREQ(record.GetLoadStatusString(), "Not Loaded");
  const tag_t part = NewPart("far", "/parts/far.prt");
  record.SetLoadStatus(part);
  EXPECT_STREQ(record.GetLoadStatusString(), "Fully Loaded");
  PART_set_fully_loaded(part, false);
  record.SetLoadStatus(part);
  EXPECT_STREQ(record.GetLoadStatusString(), "Partially Loaded");
  record.SetLoadStatus(ASSY_LINKRA_MINIMALLY_LOADED);
  EXPECT_STREQ(record.GetLoadStatusString(), "Minimally Loaded");
}

// ---- Expressions and PMI at the far end ------------------------------------------------------------

class ExpressionRelationTest : public InfoRelationTest {
 protected:
  void SetUp() override {
    InfoRelationTest::SetUp();
    source_part_ = NewPart("source", "/parts/source.prt");
    target_part_ = NewPart("target", "/parts/target.prt");
    source_ = EXP_create_number_expression(source_part_, "length=25", {});
    linked_ = EXP_kf_create_interpart_exp(target_part_, "width", source_);
    relation_.expression = true;
    relation_.tag = linked_;
    relation_.SetPartTag(linked_);
  }
  tag_t source_part_ = NULL_TAG, target_part_ = NULL_TAG, source_ = NULL_TAG, linked_ = NULL_TAG;
  TestRelation relation_;
};

TEST_F(ExpressionRelationTest, OutOfDateFollowsTheCachedSource) {
  EXPECT_FALSE(relation_.IsOutOfDate());
  EXPECT_TRUE(relation_.IsUpToDate());
  EXPECT_EQ(Take(relation_.GetRelationStatus(false)), "Up to Date");
  const std::vector<tag_t> cached = EXP_kf_ask_cached_exps_of_exp(linked_);
  ASSERT_EQ(cached.size(), 1u);
  DUC_set_object_out_of_date(cached[0], true);
  EXPECT_TRUE(relation_.IsOutOfDate());
  EXPECT_FALSE(relation_.IsUpToDate());
  EXPECT_EQ(Take(relation_.GetRelationStatus(false)), "Out of Date");
}

TEST_F(ExpressionRelationTest, UnloadedSourceIsUnknownAndDeletedSourceIsBroken) {
  PART_unload(source_part_);
  EXPECT_TRUE(relation_.IsUpToDateReportedAsUnknown());
  EXPECT_EQ(Take(relation_.GetRelationStatus(false)), "Unknown");

  TestRelation other;
  const tag_t part = NewPart("second", "/parts/second.prt");
  const tag_t gone = EXP_create_number_expression(part, "depth=3", {});
  other.expression = true;
  other.tag = EXP_kf_create_interpart_exp(target_part_, "height", gone);
  EXP_delete_expression(gone);
  EXPECT_FALSE(other.IsUpToDateReportedAsUnknown());
  EXPECT_EQ(Take(other.GetRelationStatus(false)), "Broken, Out of Date");
}

TEST_F(ExpressionRelationTest, AnExpressionWithoutInterPartSourcesKeepsItsOwnState) {
  // The mark on the inter-part expression is not what decides it: its cached source does.
  EXP_kf_set_exp_out_of_date(linked_, true);
  EXPECT_FALSE(relation_.IsOutOfDate());

  TestRelation plain;
  plain.expression = true;
  plain.tag = source_;
  plain.SetPartTag(source_);
  EXPECT_FALSE(plain.IsOutOfDate());
  EXP_kf_set_exp_out_of_date(source_, true);
  EXPECT_TRUE(plain.IsOutOfDate());
  EXPECT_FALSE(plain.IsUpToDate());
  EXPECT_EQ(Take(plain.GetRelationStatus(false)), "Out of Date");
  PART_set_fully_loaded(source_part_, false);  // a partially loaded part cannot tell
  EXPECT_FALSE(plain.IsOutOfDate());
  EXPECT_TRUE(plain.IsUpToDate());
}

TEST_F(ExpressionRelationTest, OverridingExpressionIsReadFromTheDescription) {
  relation_.AddAttribute("Description", "Over-riding Expression");
  EXPECT_TRUE(relation_.IsOverridingExpression());
  relation_.expression = false;
  EXPECT_FALSE(relation_.IsOverridingExpression());
}

TEST_F(InfoRelationTest, PmiStatusComesFromTheAnnotationModule) {
  const tag_t part = NewPart("pmi", "/parts/pmi.prt");
  const tag_t note = EXP_create_number_expression(part, "note=1", {});  // any live object of the part
  TestRelation relation;
  relation.pmi = true;
  relation.tag = note;
  relation.SetTransientStatus(ASSY_LINKRA_STATUS_OUT_OF_DATE);
  EXPECT_EQ(Take(relation.GetRelationStatus(false)), "") << "no annotation module";
  EXPECT_FALSE(relation.IsOutOfDate());

  ANNOT_start_module();
  ANNOT_ask_module_root()->TrackPmiLink(note, /*out_of_date=*/false, /*inactive=*/false);
  EXPECT_EQ(Take(relation.GetRelationStatus(false)), "Up to Date");
  ANNOT_ask_module_root()->TrackPmiLink(note, true, false);
  EXPECT_EQ(Take(relation.GetRelationStatus(false)), "Out of Date");
  EXPECT_TRUE(relation.IsOutOfDate());
  relation.SetPartTag(part);
  DUC_set_geometry_and_expressions_delayed(part, true);
  EXPECT_EQ(Take(relation.GetRelationStatus(false)), "Out of Date, Delayed");
  ANNOT_ask_module_root()->TrackPmiLink(note, true, true);
  EXPECT_EQ(Take(relation.GetRelationStatus(false)), "Inactive");
}

// ---- Debug consistency report ---------------------------------------------------------------------

TEST_F(InfoRelationTest, DebugTokenReportsFlagsThatDisagreeWithTheStatusWords) {
  TestRelation relation;
  relation.SetTransientStatus(ASSY_LINKRA_STATUS_UP_TO_DATE);
  relation.AddAttribute("Status", "Broken");
  EXPECT_FALSE(relation.IsBroken());
  EXPECT_EQ(SYSLOG_ask_contents().find("Mismatch"), std::string::npos) << "token off";

  RDEBUG__enabled = true;
  RDEBUG_set_flag("Interpart_Link_Browser", 1);
  EXPECT_FALSE(relation.IsBroken()) << "the report never changes the answer";
  EXPECT_TRUE(relation.IsUpToDate());
  const std::string log = SYSLOG_ask_contents();
  EXPECT_NE(log.find("Mismatch for IsBroken."), std::string::npos);
  EXPECT_NE(log.find("Mismatch for IsUpToDate."), std::string::npos);
}

}  // namespace
