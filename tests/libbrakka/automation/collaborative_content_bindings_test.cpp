// The collaborative content manager through its entry points: each creator makes its builder for
// the part given, with the workset and missing-part checks each makes, recorded on the implicit
// object.
#include <ja_collaborative_content.h>
#include <ja_result_codes.h>
#include <kora/part_state.h>

#include <regex>
#include <string>
#include <vector>

#include "builder_bindings_support.h"

namespace bindings_test {
namespace {

using namespace Kora::Automation;
using Kora::JAM::Journal;

// Runs the collaborative content creators against two kinds of part: the plain work part from the
// base fixture and a second part that SetUp marks as a workset. The first test follows accepted
// calls: builders are made and inspected, then the journal they left is read back and replayed.
// The second passes plain, null-tag and null-pointer parts and checks the code returned, the
// untouched output pointers and what reached the system log. Both depend on the base SetUp
// emptying journal and log, since records are read from the front and the log is searched as a
// whole.
class CollaborativeContent : public BindingFixture {
 protected:
  void SetUp() override {
    // The base clears the journal before the workset is made, so making it must leave no record:
    // the first test expects the builder creator's call at the front.
    BindingFixture::SetUp();
    workset_ = NewPart();
    PART_set_workset(workset_, true);
  }
  // Some creators take the part's tag and others its pointer, so the fixture keeps the tag and
  // resolves the pointer at each call.
  Kora::PART_part* Workset() const { return static_cast<Kora::PART_part*>(TAG_ask_pointer_of_tag(workset_)); }
  tag_t workset_ = NULL_TAG;
};

TEST_F(CollaborativeContent, EachCreatorMakesItsBuilderForTheWorkset) {
  Kora::Assy::DesignElementBuilder* element = nullptr;
  // Edit is followed through twice: here into the builder's m_operation, and further down as the
  // member name in the journal record.
  ASSERT_EQ(XJA_COLLABORATIVE_CONTENT_create_design_element_builder(workset_, JA_DESIGN_ELEMENT_BUILDER_OperationType_Edit,
                                                                    &element),
            0);
  ASSERT_NE(element, nullptr);
  EXPECT_EQ(element->GetPart(), workset_);
  EXPECT_EQ(element->m_operation, JA_DESIGN_ELEMENT_BUILDER_OperationType_Edit);
  Kora::Assemblies::PositioningGroup* group = Kora::Assemblies::CreatePositioningGroup(workset_);
  Kora::AssyJA::PositioningGroupBuilder* grouping = nullptr;
  ASSERT_EQ(XJA_COLLABORATIVE_CONTENT_CreatePositioningGroupBuilder(Workset(), group, &grouping), 0);
  // The builder refers to its group by tag, so the comparison is with the group's tag and not with
  // the pointer passed in.
  EXPECT_EQ(grouping->m_positioningGroup, group->askTag());
  Kora::AssyJA::AbsolutePositionBuilder* absolute = nullptr;
  ASSERT_EQ(XJA_COLLABORATIVE_CONTENT_create_absolute_position_builder(Workset(), &absolute), 0);
  Kora::AssyJA::UpdateDesignElementPositionBuilder* update = nullptr;
  ASSERT_EQ(XJA_COLLABORATIVE_CONTENT_create_update_design_element_position_builder(Workset(), &update), 0);
  // The casts to the shared base give the braced list one element type, which the loop needs to
  // run the same checks on two different builder classes.
  for (const Kora::Assy::WorksetBuilder* b : {static_cast<const Kora::Assy::WorksetBuilder*>(absolute),
                                              static_cast<const Kora::Assy::WorksetBuilder*>(update)}) {
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->GetPart(), workset_);
  }
  // The copy and override-part builders take any part.
  Kora::Assy::CopyDesignElementBuilder* copy = nullptr;
  ASSERT_EQ(XJA_COLLABORATIVE_CONTENT_create_copy_design_element_builder(part(), &copy), 0);
  EXPECT_EQ(copy->GetPart(), part_);
  Kora::Assy::CreateOverridePartBuilder* create_override = nullptr;
  ASSERT_EQ(XJA_COLLABORATIVE_CONTENT_create_override_part_builder(part(), &create_override), 0);
  Kora::Assy::DeleteAugmentedPartBuilder* delete_override = nullptr;
  ASSERT_EQ(XJA_COLLABORATIVE_CONTENT_delete_override_part_builder(part(), &delete_override), 0);
  EXPECT_EQ(delete_override->GetPart(), part_);

  // The operands follow the call: 0 is the implicit manager object, 2 the operation and 3 the
  // builder returned, which leaves 1 for the part.
  const Kora::JAM::JournalRecord& first = Journal::Records().front();
  EXPECT_EQ(first.method, "CreateDesignElementBuilder");
  ASSERT_EQ(first.operands.size(), 4u);
  EXPECT_EQ(first.operands[0].kind, Kora::JAM::OperandKind::Implicit);
  EXPECT_EQ(first.operands[2].member, "Edit");
  EXPECT_EQ(first.operands[3].type, "QVOpen.Assemblies.DesignElementBuilder");
  const Kora::JAM::ClassDescription* manager =
      Kora::JAM::Types::FindClass(Kora::JAM::kCollaborativeContentManagerClass);
  ASSERT_NE(manager, nullptr);
  ASSERT_EQ(manager->ownerships.size(), 1u);
  EXPECT_EQ(manager->ownerships[0].second, "CollaborativeDesigns");
  // The parts and the positioning group, given by pointer, come back as the same objects; each
  // replayed creator makes a new builder of its own.
  const auto without_results = [](std::string text) {
    // Drops the tag that ends a result line: `result object "b" "C" 0 517` becomes `result object
    // "b" "C" 0`. Tags on other lines stay, so the comparison still demands that the replay was
    // given the same inputs.
    return std::regex_replace(text, std::regex("(result object \"[^\"]*\" \"[^\"]*\" 0) [0-9]+"), "$1");
  };
  const std::string journal = Journal::WriteText();
  // Text and parsed records are both taken before the journal is cleared; the replay runs from the
  // parsed copy.
  const std::vector<Kora::JAM::JournalRecord> read = Journal::ReadText(journal);
  Journal::Clear();
  const Kora::JAM::ReplayOutcome outcome = Journal::Replay(read);
  // A replay that stops early yields fewer records, so the count is checked first and the system
  // log shown as the likely explanation.
  ASSERT_EQ(outcome.records.size(), read.size()) << SYSLOG_ask_contents();
  EXPECT_EQ(without_results(Journal::WriteText(outcome.records)), without_results(journal));
}

TEST_F(CollaborativeContent, PartsThatAreNoWorksetsOrMissingAreRefusedBeforeABuilderIsMade) {
  // Returned without a report: the workset checks of design elements and positions.
  SYSLOG_clear();
  Kora::Assy::DesignElementBuilder* element = nullptr;
  EXPECT_EQ(XJA_COLLABORATIVE_CONTENT_create_design_element_builder(part_, JA_DESIGN_ELEMENT_BUILDER_OperationType_Create,
                                                                    &element),
            JA_ERR_NOT_WORKSET);
  EXPECT_EQ(XJA_COLLABORATIVE_CONTENT_create_design_element_builder(NULL_TAG,
                                                                    JA_DESIGN_ELEMENT_BUILDER_OperationType_Create,
                                                                    &element),
            JA_ERR_MISSING_OBJECT);
  // The pointer started as null and has been through two refused calls, so this covers the plain
  // part and the null tag together.
  EXPECT_EQ(element, nullptr);
  Kora::AssyJA::AbsolutePositionBuilder* absolute = nullptr;
  EXPECT_EQ(XJA_COLLABORATIVE_CONTENT_create_absolute_position_builder(part(), &absolute), JA_ERR_NOT_WORKSET);
  EXPECT_EQ(absolute, nullptr);
  Kora::AssyJA::UpdateDesignElementPositionBuilder* update = nullptr;
  EXPECT_EQ(XJA_COLLABORATIVE_CONTENT_create_update_design_element_position_builder(part(), &update),
            JA_ERR_NOT_WORKSET);
  Kora::Assy::CreateOverridePartBuilder* create_override = nullptr;
  EXPECT_EQ(XJA_COLLABORATIVE_CONTENT_create_override_part_builder(nullptr, &create_override), JA_ERR_MISSING_OBJECT);
  Kora::Assy::DeleteAugmentedPartBuilder* delete_override = nullptr;
  EXPECT_EQ(XJA_COLLABORATIVE_CONTENT_delete_override_part_builder(nullptr, &delete_override), JA_ERR_MISSING_OBJECT);
  EXPECT_EQ(delete_override, nullptr);
  // Must stay ahead of the calls below, which do write to the same log.
  EXPECT_EQ(SYSLOG_ask_contents().find("3520"), std::string::npos) << SYSLOG_ask_contents();

  // Raised, and so reported: the positioning group's workset check and every missing part.
  Kora::AssyJA::PositioningGroupBuilder* grouping = nullptr;
  // The group is null as well, yet the code is the one for the part: the workset check comes
  // before any complaint about the group.
  EXPECT_EQ(XJA_COLLABORATIVE_CONTENT_CreatePositioningGroupBuilder(part(), nullptr, &grouping), JA_ERR_NOT_WORKSET);
  EXPECT_EQ(XJA_COLLABORATIVE_CONTENT_CreatePositioningGroupBuilder(nullptr, nullptr, &grouping),
            JA_ERR_MISSING_OBJECT);
  EXPECT_EQ(XJA_COLLABORATIVE_CONTENT_create_absolute_position_builder(nullptr, &absolute), JA_ERR_MISSING_OBJECT);
  // The code for a null part depends on the creator: this one and the copy builder answer
  // JA_ERR_NULL_POINTER, the positioning group and absolute position creators
  // JA_ERR_MISSING_OBJECT.
  EXPECT_EQ(XJA_COLLABORATIVE_CONTENT_create_update_design_element_position_builder(nullptr, &update),
            JA_ERR_NULL_POINTER);
  Kora::Assy::CopyDesignElementBuilder* copy = nullptr;
  EXPECT_EQ(XJA_COLLABORATIVE_CONTENT_create_copy_design_element_builder(nullptr, &copy), JA_ERR_NULL_POINTER);
  EXPECT_EQ(grouping, nullptr);
  EXPECT_EQ(copy, nullptr);
  // Read once after the four null-part calls, each of which accounts for one of the texts below;
  // their order in the log is not checked.
  const std::string log = SYSLOG_ask_contents();
  for (const char* text : {"A positioning group cannot be created in a NULL part",
                           "Absolute position builder cannot be created in a NULL part",
                           "UpdatePosition command expects a non NULL pointer",
                           "CopyDesignElementBuilder command expects a non NULL pointer"}) {
    EXPECT_NE(log.find(text), std::string::npos) << text << "\n" << log;
  }
}

}  // namespace
}  // namespace bindings_test
