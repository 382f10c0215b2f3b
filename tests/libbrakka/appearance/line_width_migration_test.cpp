// Migration of a part's legacy line widths: entities and width holders of the part migrate through
// the converter under one undo mark, the part is marked as migrated, a failing migrator undoes the
// whole migration, and migrators registered twice run once.
#include <gtest/gtest.h>
#include <kora/dss_view.h>
#include <kora/error.h>
#include <kora/es_entity_display.h>
#include <kora/pman.h>
#include <kora/rm_entity_header.h>
#include <kora/syslog.h>
#include <kora/undo.h>
#include <line_width_migration.h>
#include <line_width_translators.h>

#include <typeinfo>

#include "support/records_fixture.h"

namespace {

using Kora::Part::ILineWidthConverter;
using Kora::Part::LineWidthTable;
using Kora::Part::LINE_WIDTH__reset_module_for_tests;

Kora::OM::ClassIdentifier EdgeWidthHolderClassId = 0;

// An object that keeps a width in edge numbering (Thin 0, Normal 1, Thick 2).
class EdgeWidthHolder : public Kora::OM::StorableObject, public Kora::Part::ILineWidthContainer {
 public:
  EdgeWidthHolder(Kora::OM::ClassIdentifier class_id, void* argument) : StorableObject(class_id, argument) {}
  Kora::OM::Object* GetBaseOMObject() override { return this; }
  const Kora::OM::Object* GetBaseOMObject() const override { return this; }
  void* GetInterfaceByTypeInfo(const std::type_info& type) override {
    return type == typeid(Kora::Part::ILineWidthContainer) ? static_cast<Kora::Part::ILineWidthContainer*>(this) : nullptr;
  }
  void MigrateLineWidth(ILineWidthConverter& converter) override {
    static const Kora::Part::EdgeLineWidthTranslator translator;
    converter.ConvertLineWidthAttributes(1, &edge_widthAttId, &translator, this);
  }
  int32_t edge_width = 1;
  static Kora::OM::AttributeId edge_widthAttId;
};
Kora::OM::AttributeId EdgeWidthHolder::edge_widthAttId;

const Kora::OM::AttributeDescriptor kHolderAttributes[] = {
    {&EdgeWidthHolderClassId, &EdgeWidthHolder::edge_widthAttId, "edge_width", nullptr, nullptr, 1, OM_ATT_INT,
     OM_ELEMENTS_ONE, 0, 0, Kora::OM::AccessMember<&EdgeWidthHolder::edge_width>},
};
Kora::OM::ClassRegistration HolderRegistration() {
  Kora::OM::ClassRegistration r;
  r.name = "Kora::LineWidthTestEdgeHolder";
  r.class_id = &EdgeWidthHolderClassId;
  r.class_number = 1;
  r.attribute_count = 1;
  r.attributes = kHolderAttributes;
  r.superclass = "Kora::OM::StorableObject";
  r.schema_module = "Kora::LineWidthTest";
  r.create = Kora::OM::Object::CustomConstructObjectFunction<EdgeWidthHolder>;
  r.size = Kora::OM::Object::SizeOfObjectFunction<EdgeWidthHolder>;
  return r;
}
Kora::OM::ClassRegistrant g_holder_registrant(HolderRegistration());

// A migrator that counts its runs (by client data), notes the undo mark it runs under, migrates
// the width of one object if given one, and answers a set code.
class CountingMigrator : public Kora::Part::ILineWidthMigrator {
 public:
  std::string GetMigratorName() override { return "Test::CountingMigrator"; }
  int MigrateLineWidths(ILineWidthConverter& converter, void* client_data) override {
    ++runs;
    last_client_data = client_data;
    part = converter.AskPartTag();
    const int mark = UNDO_QK_ask_last_mark();
    mark_name = UNDO_QK_ask_mark_name(mark) != nullptr ? UNDO_QK_ask_mark_name(mark) : "";
    mark_visibility = UNDO_QK_ask_mark_visibility(mark);
    if (object != NULL_TAG) ES_set_object_line_width(object, converter.ConvertLineWidth(ES_ask_line_width(object)));
    return code;
  }
  int runs = 0;
  int code = 0;
  tag_t object = NULL_TAG;
  void* last_client_data = nullptr;
  tag_t part = NULL_TAG;
  std::string mark_name;
  int mark_visibility = -1;
};

// A migrator that registers further migrators the first time it runs.
class RegisteringMigrator : public Kora::Part::ILineWidthMigrator {
 public:
  std::string GetMigratorName() override { return "Test::RegisteringMigrator"; }
  int MigrateLineWidths(ILineWidthConverter&, void*) override {
    if (runs++ == 0) {
      for (int& client : clients) LineWidthTable::RegisterLegacyLineWidthMigrator(this, &client);
    }
    return 0;
  }
  int runs = 0;
  int clients[64] = {};
};

class LineWidthMigration : public records_test::RecordsFixture {
 protected:
  void SetUp() override {
    RecordsFixture::SetUp();
    LINE_WIDTH__reset_module_for_tests();
    Kora::Part::LINE_WIDTH__reset_migrators_for_tests();
    PMAN_set_builtin("QK_thinLineWidthToNewLineWidth", "5");
    PMAN_set_builtin("QK_normalLineWidthToNewLineWidth", "6");
    PMAN_set_builtin("QK_thickLineWidthToNewLineWidth", "7");
  }
  tag_t Shown(int width) {
    const tag_t object = NewDisplayable();
    RM_set_display_data(TAG_ask_pointer_of_tag(object), 1, 1, 1, 1);
    ES_write_width(object, width);
    return object;
  }
  EdgeWidthHolder* Holder(int edge_width) {
    auto* holder = static_cast<EdgeWidthHolder*>(Kora::OM::ObjectFactory::CreateObject(EdgeWidthHolderClassId));
    holder->edge_width = edge_width;
    return holder;
  }
  int Migrate(bool* display_changed) {
    regenerations_ = DSS_REGEN_ask_display_regenerations();
    return LineWidthTable::MigrateLegacyLineWidths(part_, *display_changed);
  }
  int Regenerated() const { return DSS_REGEN_ask_display_regenerations() - regenerations_; }
  const Kora::OM::Object* PartObject() const { return TAG_ask_pointer_of_tag(part_); }
  int regenerations_ = 0;
};

TEST_F(LineWidthMigration, LegacyWidthsBecomeThePartsNewWidthsAsOneUndoableStep) {
  const tag_t thin = Shown(RM_OBJECT_WIDTH_THIN), thick = Shown(RM_OBJECT_WIDTH_THICK), fine = Shown(RM_OBJECT_WIDTH_8);
  const tag_t bare = NewDisplayable();  // no display data: holds no width
  EdgeWidthHolder* edge_thin = Holder(0);
  EdgeWidthHolder* edge_seven = Holder(7);  // a new width in edge numbering stays
  EXPECT_FALSE(LineWidthTable::HasLegacyLineWidthsMigrated(PartObject())) << "a new part is not marked yet";
  const int before = UNDO_QK_set_mark(UNDO_QK_visible, "before");
  const int marks = UNDO_QK_ask_mark_count();
  bool display_changed = false;
  EXPECT_EQ(Migrate(&display_changed), 0);
  EXPECT_TRUE(display_changed);
  EXPECT_EQ(Regenerated(), 1);
  EXPECT_EQ(ES_ask_line_width(thin), 5);
  EXPECT_EQ(ES_ask_line_width(thick), 7);
  EXPECT_EQ(ES_ask_line_width(fine), RM_OBJECT_WIDTH_8);
  EXPECT_FALSE(RM_has_display_data(bare));
  EXPECT_EQ(edge_thin->edge_width, 5);
  EXPECT_EQ(edge_seven->edge_width, 7);
  EXPECT_TRUE(LineWidthTable::HasLegacyLineWidthsMigrated(PartObject()));
  // The migration's own mark is gone; its changes undo with the step before.
  EXPECT_EQ(UNDO_QK_ask_mark_count(), marks);
  UNDO_QK_undo_to_mark(before);
  EXPECT_EQ(ES_ask_line_width(thin), RM_OBJECT_WIDTH_THIN);
  EXPECT_EQ(edge_thin->edge_width, 0);
  EXPECT_FALSE(LineWidthTable::HasLegacyLineWidthsMigrated(PartObject()));
}

TEST_F(LineWidthMigration, ThePartsOwnMapDecidesAndAPartWithOnlyNewWidthsIsStillMarked) {
  Kora::Part::LegacyLineWidthConversion map;
  map.newLineWidths[1] = 10;  // Thin and Thick left out: the customer defaults' 5 and 7 serve
  ASSERT_TRUE(LineWidthTable::SetLegacyLineWidthConversion(PartObject(), map));
  const tag_t normal = Shown(RM_OBJECT_WIDTH_NORMAL), thin = Shown(RM_OBJECT_WIDTH_THIN);
  bool display_changed = false;
  EXPECT_EQ(Migrate(&display_changed), 0);
  EXPECT_EQ(ES_ask_line_width(normal), 10);
  EXPECT_EQ(ES_ask_line_width(thin), 5);

  // Run again: nothing legacy is left, the display is not regenerated, the flag stays set.
  display_changed = true;
  EXPECT_EQ(Migrate(&display_changed), 0);
  EXPECT_FALSE(display_changed);
  EXPECT_EQ(Regenerated(), 0);
  EXPECT_TRUE(LineWidthTable::HasLegacyLineWidthsMigrated(PartObject()));
}

TEST_F(LineWidthMigration, AFailingMigratorUndoesTheMigrationAndItsCodeIsTheResult) {
  // Registered migrators outlive the test: a fresh one each run, as the set is reset.
  static CountingMigrator failing;
  failing = CountingMigrator();
  failing.code = 5;
  LineWidthTable::RegisterLegacyLineWidthMigrator(&failing, nullptr);
  const tag_t thin = Shown(RM_OBJECT_WIDTH_THIN);
  failing.object = Shown(RM_OBJECT_WIDTH_THIN);  // changed by the failing migrator itself
  const int marks = UNDO_QK_ask_mark_count();
  SYSLOG_clear();
  bool display_changed = true;
  EXPECT_EQ(Migrate(&display_changed), 5);
  EXPECT_FALSE(display_changed);
  EXPECT_EQ(Regenerated(), 0);
  EXPECT_EQ(failing.runs, 1);
  EXPECT_EQ(failing.part, part_);
  // Whether the object migrator ran first or not, nothing of the migration is left.
  EXPECT_EQ(ES_ask_line_width(thin), RM_OBJECT_WIDTH_THIN);
  EXPECT_EQ(ES_ask_line_width(failing.object), RM_OBJECT_WIDTH_THIN);
  EXPECT_FALSE(LineWidthTable::HasLegacyLineWidthsMigrated(PartObject()));
  EXPECT_EQ(UNDO_QK_ask_mark_count(), marks);
  EXPECT_NE(SYSLOG_ask_contents().find("Line width migrator (Test::CountingMigrator) returned error (5 - "),
            std::string::npos)
      << SYSLOG_ask_contents();
}

TEST_F(LineWidthMigration, AMigratorRunsOncePerClientDataItWasRegisteredWith) {
  static CountingMigrator counting;
  counting = CountingMigrator();
  int first = 0, second = 0;
  LineWidthTable::RegisterLegacyLineWidthMigrator(&counting, &first);
  LineWidthTable::RegisterLegacyLineWidthMigrator(&counting, &first);
  bool display_changed = false;
  EXPECT_EQ(Migrate(&display_changed), 0);
  EXPECT_EQ(counting.runs, 1);
  EXPECT_EQ(counting.last_client_data, &first);
  EXPECT_EQ(counting.mark_name, "Migrate Legacy Line Widths") << "every migrator runs under the one mark";
  EXPECT_EQ(counting.mark_visibility, UNDO_QK_visible);
  LineWidthTable::RegisterLegacyLineWidthMigrator(&counting, &second);
  EXPECT_EQ(Migrate(&display_changed), 0);
  EXPECT_EQ(counting.runs, 3);
  // Migrators registered while a migration runs wait for the next one; the others run once.
  static RegisteringMigrator registering;
  registering = RegisteringMigrator();
  LineWidthTable::RegisterLegacyLineWidthMigrator(&registering, nullptr);
  EXPECT_EQ(Migrate(&display_changed), 0);
  EXPECT_EQ(counting.runs, 5);
  EXPECT_EQ(registering.runs, 1);
  EXPECT_EQ(Migrate(&display_changed), 0);
  EXPECT_EQ(registering.runs, 66);
  // A null migrator is refused.
  const int reports = ERROR_ask_reported_assertions();
  LineWidthTable::RegisterLegacyLineWidthMigrator(nullptr, &first);
  EXPECT_EQ(ERROR_ask_reported_assertions(), reports + 1);
}

// Migration asked while an undo runs cannot set its mark: the undo system's code is the result
// and nothing is migrated.
TEST_F(LineWidthMigration, AMarkThatCannotBeSetIsTheResultAndNothingMigrates) {
  const tag_t thin = Shown(RM_OBJECT_WIDTH_THIN);
  struct Seen {
    tag_t part = NULL_TAG;
    int result = -1;
    bool display_changed = true;
    int marks = 0;
  };
  static Seen seen;
  seen = Seen{};
  seen.part = part_;
  const int before = UNDO_QK_set_mark(UNDO_QK_visible, "before");
  UNDO_set_handler(
      [](void*) {
        seen.marks = UNDO_QK_ask_mark_count();
        seen.result = LineWidthTable::MigrateLegacyLineWidths(seen.part, seen.display_changed);
      },
      nullptr, nullptr);
  ASSERT_EQ(UNDO_QK_undo_to_mark(before), 0);
  EXPECT_EQ(seen.result, UNDO_QK_ERR_UNDO_IN_PROGRESS);
  EXPECT_FALSE(seen.display_changed);
  EXPECT_EQ(ES_ask_line_width(thin), RM_OBJECT_WIDTH_THIN);
  EXPECT_FALSE(LineWidthTable::HasLegacyLineWidthsMigrated(PartObject()));
  EXPECT_EQ(UNDO_QK_ask_mark_count(), seen.marks) << "no mark of the migration is left";
}

TEST_F(LineWidthMigration, NoPartIsReportedAndSetsNoMark) {
  const int reports = ERROR_ask_reported_assertions();
  const int last_mark = UNDO_QK_ask_last_mark();
  bool display_changed = true;
  EXPECT_EQ(LineWidthTable::MigrateLegacyLineWidths(NULL_TAG, display_changed), 0);
  EXPECT_FALSE(display_changed);
  EXPECT_EQ(ERROR_ask_reported_assertions(), reports + 1);
  EXPECT_EQ(UNDO_QK_ask_last_mark(), last_mark);
  // The object migrator has no part to walk with a converter of no part.
  Kora::Part::LineWidthConverter converter(NULL_TAG);
  EXPECT_EQ(records_test::ErrorCodeOf([&] { Kora::Part::ObjectLineWidthMigrator::Instance().MigrateLineWidths(converter, nullptr); }),
            Kora::Part::LINE_WIDTH_ERR_NO_PART);
  // Nor with a converter of an object that is no part.
  Kora::Part::LineWidthConverter of_object(Shown(RM_OBJECT_WIDTH_THIN));
  EXPECT_EQ(records_test::ErrorCodeOf([&] { Kora::Part::ObjectLineWidthMigrator::Instance().MigrateLineWidths(of_object, nullptr); }),
            Kora::Part::LINE_WIDTH_ERR_NO_PART);
  // A converter cannot be made for an object that is gone.
  const tag_t gone = Shown(RM_OBJECT_WIDTH_THIN);
  OM_delete_object_of_tag(gone);
  EXPECT_EQ(records_test::ErrorCodeOf([&] { Kora::Part::LineWidthConverter lost(gone); }),
            Kora::Part::LINE_WIDTH_ERR_NO_CONVERSION);
}

TEST_F(LineWidthMigration, TheConverterTranslatesViewNumbersAndLeavesOtherWidths) {
  Kora::Part::LineWidthConverter converter(part_);
  EXPECT_EQ(converter.ConvertLineWidth(RM_OBJECT_WIDTH_9), RM_OBJECT_WIDTH_9);
  EXPECT_EQ(converter.ConvertLineWidth(-1), -1);
  EXPECT_EQ(converter.ConvertLineWidth(RM_OBJECT_WIDTH_DEFAULT), RM_OBJECT_WIDTH_DEFAULT);
  EXPECT_FALSE(converter.HasConvertedLegacyWidths());
  EXPECT_EQ(converter.ConvertViewLineWidth(0), 0);
  EXPECT_EQ(converter.ConvertViewLineWidth(7), 7);
  EXPECT_EQ(converter.ConvertViewLineWidth(3), 7);  // Thick
  EXPECT_TRUE(converter.HasConvertedLegacyWidths());
  const Kora::Part::VdeLineWidthTranslator vde;
  EXPECT_EQ(converter.ConvertLineWidth(3, &vde), 3);  // the Vde default width is no legacy width
  EXPECT_EQ(converter.ConvertLineWidth(2, &vde), 5);
}

TEST(GraphicsContainer, TheBaseOperationsAreNotMeantToBeCalled) {
  struct Container : Kora::Part::IGraphicsContainer {
    Kora::OM::Object* GetBaseOMObject() override { return nullptr; }
    const Kora::OM::Object* GetBaseOMObject() const override { return nullptr; }
  } container;
  EXPECT_EQ(records_test::ErrorCodeOf([&] { (void)container.IsPartialBlank(); }), Kora::Part::LINE_WIDTH_ERR_ABSTRACT_METHOD);
  EXPECT_EQ(records_test::ErrorCodeOf([&] { container.UnBlankAll(); }), Kora::Part::LINE_WIDTH_ERR_ABSTRACT_METHOD);
}

}  // namespace
