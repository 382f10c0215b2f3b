// The mass automation classes through their exported entry points: the calculation request end
// to end with its journal and a replay of it, the statuses of failing calls and of the legacy
// toggle, class descriptions, builder defaults, autotest prints, the property owners of the
// options and value builders, and the promotion-set element's class.
#include <gtest/gtest.h>
#include <ja_mass_interfaces.h>
#include <ja_mass_prom_set_element.h>
#include <kora/assy.h>
#include <kora/error.h>
#include <kora/exp.h>
#include <kora/jam.h>
#include <kora/jax_builder.h>
#include <kora/occ.h>
#include <kora/part_state.h>
#include <kora/property.h>
#include <kora/refset.h>
#include <kora/sm.h>
#include <kora/syslog.h>
#include <kora/toggles.h>
#include <kora/update_log.h>
#include <mass_builders.h>
#include <mass_utils.h>
#include <massprops.h>

#include <clocale>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "mass_builders_support.h"
#include "mass_establish_support.h"
#include "mass_regime.h"
#include "mass_store_support.h"

namespace {

using Kora::JAM::Journal;
using Kora::JAM::JournalRecord;
using mass_test::Regime;
using namespace mass_builders_test;

// Takes ownership of a text returned by a getter. The unique_ptr is set up before the copy is
// made, so SM_free also runs if building the std::string throws. A null text gives "(null)" and
// nothing is freed, because unique_ptr skips its deleter for a null pointer. The caller must not
// use the pointer afterwards.
std::string Owned(char* text) {
  std::unique_ptr<char, void (*)(void*)> held(text, SM_free);
  return text != nullptr ? std::string(text) : std::string("(null)");
}

// Writes a tag in plain decimal, the form in which the journal text shows tags. The expected
// journal below is put together from these pieces because tags differ from run to run.
std::string T(tag_t tag) { return std::to_string(tag); }

// A part with one block of 1 kg (10 cm of water) in its "MODEL" reference set.
tag_t BlockPart(const std::string& name) {
  // Density is given to the body before the solid is made from it. The mass that follows is 0.1 *
  // 0.1 * 0.1 = 0.001 of volume times 1000.0, which is 1.0, and the request test expects that
  // figure back within 1e-6.
  const tag_t part = mass_est_test::NewPart(name);
  const int body = mass_est_test::KernelBlock(part, 0.1, 0.1, 0.1);
  mass_est_test::SetDensity(body, 4, 1000.0);
  const tag_t solid = mass_est_test::Solid(part, body);
  OCC_add_to_reference_set(OCC_create_ref_set(part, "MODEL"), solid, false);
  return part;
}

// Reads the mass held on the part's attribute, so a test can see what a commit left behind. The
// value type is chosen after the init call has filled the structure; done the other way round, the
// init could overwrite the choice.
double StoredMass(tag_t part) {
  MASSPR_props_s stored;
  MASSPR_init_properties(MASSPR_no_cache, &stored);
  stored.value_type = MASSPR_value_computed;
  MASSPR_ask_values(PART_ask_part_attribute(part), &stored);
  return stored.mass[0];
}

// The record's member, its JavaScript name and its status, for comparing replayed records.
std::string Shape(const JournalRecord& record) {
  // Keeps the parts of a record that a replay must repeat and leaves out operand values, since a
  // replay makes new objects with new tags. Setting the group name gives
  // "QVOpen.Vuvorov.MassCalculationBuilder 2 ComponentGroupName [SetComponentgroupname] this
  // componentgroupname -> 0".
  std::string shape = record.class_name + " " + std::to_string(record.method_type) + " " + record.method + " [" +
                      record.javascript + "]";
  for (const auto& operand : record.operands) shape += " " + operand.name;
  return shape + " -> " + std::to_string(record.status);
}

// Goes from a tag to the live object and checks its class on the way: the dynamic_cast gives null
// when the object is not a Builder. Callers therefore test the result before using it. The pointer
// is borrowed, and the object stays under its tag.
template <class Builder>
Builder* Made(tag_t tag) {
  return dynamic_cast<Builder*>(TAG_ask_pointer_of_tag(tag));
}

// ---- The request end to end -------------------------------------------------------------------------

TEST(MassAutomation, CalculationRequestThroughTheEntryPointsJournalsAndReplays) {
  mass_test::InProcess(Regime::New, [] {
    // The kernel is started first because BlockPart makes kernel bodies.
    mass_est_test::StartKernel();
    const tag_t child = BlockPart("ja_calc_child");
    const tag_t assembly = BlockPart("ja_calc_root");
    // The same child part is placed twice, so there are two occurrences to select but one part
    // whose stored mass is looked at. That mass is therefore 1.0, not 2.0.
    ASSY_create_component(assembly, child, "C1", nullptr, "");
    ASSY_create_component(assembly, child, "C2", nullptr, "");
    const std::vector<tag_t> occs = OCC_ask_children_of_part_occ(OCC_ask_root_part_occ(assembly));
    ASSERT_EQ(occs.size(), 2u);
    // Drops whatever the setup above may have journalled. The exact text and the count of five
    // records further down both rely on the creator call being record 0.
    Journal::Clear();

    // A null tag sits between two real ones to show two different treatments: the journal keeps
    // the argument as it was passed, three tags with a 0 in the middle, while the builder's list
    // holds just the two occurrences.
    const tag_t components[] = {occs[0], NULL_TAG, occs[1]};
    tag_t builder_tag = NULL_TAG;
    ASSERT_EQ(XJA_MASS_COLLECTION_create_calculation_builder(assembly, 3, components, &builder_tag), 0)
        << SYSLOG_ask_contents();
    auto* builder = Made<CalculationBuilder>(builder_tag);
    ASSERT_NE(builder, nullptr);
    Kora::SELECT_OBJECT_list* list = nullptr;
    // Calls through the XJA entry points are journalled, while direct calls such as
    // list->GetObjects() are not. The five records are thus the creation, the get of Objects, the
    // set and get of the group name, and the Commit.
    ASSERT_EQ(XJA_MASS_CALCULATION_BUILDER_get_Objects(builder, &list), 0);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetObjects(), (std::vector<tag_t>{occs[0], occs[1]})) << "the null tag is left out";
    ASSERT_EQ(XJA_MASS_CALCULATION_BUILDER_set_ComponentGroupName(builder, "HEAVY"), 0);
    char* name = nullptr;
    ASSERT_EQ(XJA_MASS_CALCULATION_BUILDER_get_ComponentGroupName(builder, &name), 0);
    EXPECT_EQ(Owned(name), "HEAVY");
    tag_t committed = 1;
    ASSERT_EQ(XJA_BUILDER_Commit(builder, &committed), 0) << SYSLOG_ask_contents();

    EXPECT_EQ(MASSPR_ask_cset_name_of_part(assembly).str(), "HEAVY");
    // The commit has computed the child and stored its mass, 0.001 * 1000.0 = 1.0. The next check
    // confirms that the part's cache is marked as filled for computed values as well.
    EXPECT_NEAR(StoredMass(child), 1.0, 1e-6);
    EXPECT_EQ(MASSPR_ask_cache_state_of_part(child, MASSPR_value_computed), MASSPR_cached);

    const std::string list_tag = T(list->askTag());
    // In a call line the number after the class is the method type: 0 for a plain method, 1 for a
    // getter, 2 for a setter. A javascript line stands only where the record has such a name, so
    // the Objects getter goes straight on to its operands.
    const std::string expected =
        "call \"QVOpen.Vuvorov.MassCollection\" 0 \"CreateCalculationBuilder\"\n"
        "  this tag \"this\" \"\" 0 " + T(assembly) + "\n"
        "  in tag_array \"componenttags\" \"QVOpen.QVObject\" 0 3 3 " + T(occs[0]) + " 0 " + T(occs[1]) + "\n"
        "  result tag \"builder\" \"QVOpen.Vuvorov.MassCalculationBuilder\" 0 " + T(builder_tag) + "\n"
        "  arguments_end\n"
        "end 0\n"
        "call \"QVOpen.Vuvorov.MassCalculationBuilder\" 1 \"Objects\"\n"
        "  this object \"this\" \"\" 0 " + T(builder_tag) + "\n"
        "  result object \"objects\" \"QVOpen.SelectQVObjectList\" 0 " + list_tag + "\n"
        "  arguments_end\n"
        "end 0\n"
        "call \"QVOpen.Vuvorov.MassCalculationBuilder\" 2 \"ComponentGroupName\"\n"
        "  javascript \"SetComponentgroupname\"\n"
        "  this object \"this\" \"\" 0 " + T(builder_tag) + "\n"
        "  in string \"componentgroupname\" \"\" 0 \"HEAVY\"\n"
        "  arguments_end\n"
        "end 0\n"
        "call \"QVOpen.Vuvorov.MassCalculationBuilder\" 1 \"ComponentGroupName\"\n"
        "  javascript \"GetComponentgroupname\"\n"
        "  this object \"this\" \"\" 0 " + T(builder_tag) + "\n"
        "  result string \"componentgroupname\" \"\" 0 \"HEAVY\"\n"
        "  arguments_end\n"
        "end 0\n";
    const std::string text = Journal::WriteText();
    // Only the beginning is compared, because the text goes on with the Commit record, which is
    // checked by class and method below. If the text is shorter than expected, substr gives what
    // there is and the comparison fails without throwing. The assert stops a replay of a wrong
    // journal.
    ASSERT_EQ(text.substr(0, expected.size()), expected) << text;
    ASSERT_EQ(Journal::Records().size(), 5u) << text;
    EXPECT_EQ(Journal::Records()[4].class_name, "QVOpen.Builder");
    EXPECT_EQ(Journal::Records()[4].method, "Commit");

    // The journal read back and replayed on a fresh state: the same calls, statuses and results.
    const std::vector<JournalRecord> recorded = Journal::ReadText(text);
    // The shapes are taken from the records as read back from text, and before the journal is
    // cleared, so the comparison after the replay covers the writing and reading of the text too.
    std::vector<std::string> shapes;
    for (const auto& record : recorded) shapes.push_back(Shape(record));
    // Changes the name that the journal will set again. Without this the name would still be
    // "HEAVY" from the first run, and the check after the replay would pass even if the replay had
    // set nothing.
    MASSPR_set_cset_name_of_part(assembly, "OTHER");
    Journal::Clear();
    const Kora::JAM::ReplayOutcome outcome = Journal::Replay(recorded);
    EXPECT_EQ(outcome.statuses, std::vector<int>(5, 0)) << SYSLOG_ask_contents();
    ASSERT_EQ(Journal::Records().size(), 5u);
    for (size_t i = 0; i < shapes.size(); ++i) EXPECT_EQ(Shape(Journal::Records()[i]), shapes[i]);
    // The last operand of the creation record is its result, the builder's tag. Shape leaves tags
    // out, so this is the place where the replayed builder is told apart from the first one.
    EXPECT_NE(Journal::Records()[0].operands.back().integer, static_cast<int64_t>(builder_tag))
        << "the replay made a builder of its own";
    EXPECT_EQ(MASSPR_ask_cset_name_of_part(assembly).str(), "HEAVY");
    EXPECT_NEAR(StoredMass(child), 1.0, 1e-6);
  });
}

// ---- Statuses -----------------------------------------------------------------------------------------

TEST(MassAutomation, FailuresEndTheirRecordWithTheCode) {
  mass_test::InProcess(Regime::New, [] {
    Journal::Clear();
    // The log is emptied so that the search for the code at the end can only match text written by
    // the failing call.
    SYSLOG_clear();
    // A recognisable value that is neither null nor set by anything else here. If the call wrote
    // its result variable despite failing, 77 would be gone.
    tag_t builder = 77;
    EXPECT_EQ(XJA_MASS_COLLECTION_create_property_options_builder(NULL_TAG, &builder), MASS_ERR_PART_IS_NULL);
    EXPECT_EQ(builder, 77u) << "the raise comes before the result is written";
    ASSERT_EQ(Journal::Records().size(), 1u);
    const JournalRecord& record = Journal::Records()[0];
    EXPECT_EQ(record.method, "CreatePropertyOptionsBuilder");
    // A failing call still leaves a complete record. Its result operand is present by name but has
    // no value, and the record is ended with the error code as its status, so a reader of the
    // journal sees what was asked for and how it failed.
    ASSERT_EQ(record.operands.size(), 2u) << "the object and the result, no argument";
    EXPECT_EQ(record.operands[1].name, "builder");
    EXPECT_FALSE(record.operands[1].has_value);
    EXPECT_TRUE(record.ended);
    EXPECT_EQ(record.status, MASS_ERR_PART_IS_NULL);
    EXPECT_NE(SYSLOG_ask_contents().find("3520011"), std::string::npos) << "a code above 65 is reported";
  });
}

// The same creation call is made with the same arguments while the toggle is on and again when it
// is off, so the toggle alone accounts for the different status. The second call succeeding also
// shows that the refusal is not remembered.
TEST(MassAutomation, TheLegacyWeightToggleRefusesTheMassClassesButNotTheComponentWeights) {
  mass_test::InProcess(Regime::New, [] {
    const tag_t root = mass_store_test::NewRootPart("ja_toggle_root");
    Kora::Toggles::FeatureToggleManager::GetInstance().SetState("Mass_EnableLegacyAssyWeightMgmt", "On");
    Journal::Clear();
    tag_t builder = NULL_TAG;
    EXPECT_EQ(XJA_MASS_COLLECTION_create_value_builder(root, NULL_TAG, &builder), JAM_ERR_TOGGLE_STATE);
    EXPECT_EQ(builder, NULL_TAG) << "nothing was made";
    // The refusal comes after the record is opened: the call is in the journal, with the toggle
    // error as its status.
    ASSERT_EQ(Journal::Records().size(), 1u);
    EXPECT_EQ(Journal::Records()[0].status, JAM_ERR_TOGGLE_STATE);
    Kora::Toggles::FeatureToggleManager::GetInstance().SetState("Mass_EnableLegacyAssyWeightMgmt", "Off");
    EXPECT_EQ(XJA_MASS_COLLECTION_create_value_builder(root, NULL_TAG, &builder), 0);
    EXPECT_NE(builder, NULL_TAG);
  });
}

// ---- Class descriptions ---------------------------------------------------------------------------------

TEST(MassAutomation, ClassesAreDescribedOnceWithTheirAccessorsAndEnumerations) {
  mass_test::InProcess(Regime::New, [] {
    const tag_t root = mass_store_test::NewRootPart("ja_descriptions_root");
    tag_t made = NULL_TAG;
    // Two limitation builders are made on purpose. A class described again on each creation would
    // give two create_class lines, and the count below must stay at one.
    ASSERT_EQ(XJA_MASS_COLLECTION_create_limitation_builder(root, NULL_TAG, &made), 0);
    ASSERT_EQ(XJA_MASS_COLLECTION_create_limitation_builder(root, NULL_TAG, &made), 0);
    ASSERT_EQ(XJA_MASS_COLLECTION_create_value_builder(root, NULL_TAG, &made), 0);
    ASSERT_EQ(XJA_MASS_COLLECTION_create_assignment_builder(root, NULL_TAG, &made), 0);
    int limitation_descriptions = 0;
    for (const std::string& line : Kora::JAM::Types::DescriptionLog()) {
      // rfind with position 0 looks for a match at the very start of the line, so this is a prefix
      // test. Lines that merely mention the class further along are not counted.
      if (line.rfind("create_class QVOpen.Vuvorov.MassLimitationBuilder", 0) == 0) ++limitation_descriptions;
    }
    EXPECT_EQ(limitation_descriptions, 1);

    const Kora::JAM::ClassDescription* limitation = Kora::JAM::Types::FindClass("QVOpen.Vuvorov.MassLimitationBuilder");
    ASSERT_NE(limitation, nullptr);
    EXPECT_EQ(limitation->superclass, "QVOpen.Builder");
    // The 27 accessors are 13 maxima at 0 to 12, 13 minima at 13 to 25, and Objects at 26. The 13
    // quantities are area, density, mass, volume, three gravity center coordinates and six inertia
    // components. Adding one shifts the indexes checked below.
    ASSERT_EQ(limitation->accessors.size(), 27u);
    EXPECT_EQ(limitation->accessors.front().property, "MaximumArea");
    EXPECT_EQ(limitation->accessors[12].property, "MaximumVolume");
    EXPECT_EQ(limitation->accessors[13].property, "MinimumArea");
    EXPECT_EQ(limitation->accessors.back().property, "Objects");
    ASSERT_NE(limitation->initialise_builder, nullptr);

    const Kora::JAM::ClassDescription* assignment = Kora::JAM::Types::FindClass("QVOpen.Vuvorov.MassAssignmentBuilder");
    ASSERT_NE(assignment, nullptr);
    ASSERT_EQ(assignment->accessors.size(), 14u);
    // The same 13 quantities plus Objects make 14. Index 9 is where name order puts Objects: Area,
    // Density, three GravityCenter names, Mass and three MomentsInertia names come before it,
    // three ProductsInertia names and Volume after it.
    EXPECT_EQ(assignment->accessors[9].property, "Objects");

    const Kora::JAM::EnumDescription* sources = Kora::JAM::Types::FindEnum("QVOpen.Vuvorov.MassValueBuilder.ValueSourceType");
    ASSERT_NE(sources, nullptr);
    ASSERT_EQ(sources->members.size(), 7u);
    // Name and number are checked as a pair because the number is what a journal record holds: an
    // Asserted source is recorded as the integer 2 in the mass update test below.
    EXPECT_EQ(sources->members[2], (std::pair<std::string, int>{"Asserted", 2}));
    const Kora::JAM::EnumDescription* types = Kora::JAM::Types::FindEnum("QVOpen.Vuvorov.MassAssignmentBuilder.MassTypes");
    ASSERT_NE(types, nullptr);
    EXPECT_EQ(types->members.back(), (std::pair<std::string, int>{"MassVolume", 3}));

    const Kora::JAM::ClassDescription* collection = Kora::JAM::Types::FindClass("QVOpen.Vuvorov.MassCollection");
    ASSERT_NE(collection, nullptr);
    // Seven creators are listed, for the calculation, property options, assignment, limitation,
    // value, export and import builders, although this test has made builders of three kinds only.
    EXPECT_EQ(collection->creator_methods.size(), 7u) << "every mass builder names its creator method";
  });
}

// ---- Builders through their classes ---------------------------------------------------------------------

TEST(MassAutomation, AssignmentDefaultsLeaveNoRecordAndPrintAsTheClassSays) {
  mass_test::InProcess(Regime::New, [] {
    const tag_t root = mass_store_test::NewRootPart("ja_assignment_root");
    Journal::Clear();
    tag_t tag = NULL_TAG;
    ASSERT_EQ(XJA_MASS_COLLECTION_create_assignment_builder(root, NULL_TAG, &tag), 0) << SYSLOG_ask_contents();
    auto* builder = Made<AssignmentBuilder>(tag);
    ASSERT_NE(builder, nullptr);
    // The one record is the creation call itself. If the defaults went through the journal, a
    // replay would carry a line for each of them.
    EXPECT_EQ(Journal::Records().size(), 1u) << "defaults are set with journalling paused";
    EXPECT_EQ(builder->GetValueType(), JA_MASS_ASSIGNMENT_BUILDER_ValueTypesAsserted);
    EXPECT_EQ(builder->GetMassType(), JA_MASS_ASSIGNMENT_BUILDER_MassTypesMassOnly);
    EXPECT_TRUE(builder->GetAssignmentStatus());
    EXPECT_FALSE(builder->GetAreaStatus());
    Kora::EXP_expression* area = nullptr;
    ASSERT_EQ(XJA_MASS_ASSIGNMENT_BUILDER_get_Area(builder, &area), 0);
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(ValueOf(area), 0.0);

    ASSERT_EQ(XJA_MASS_ASSIGNMENT_BUILDER_set_AreaStatus(builder, true), 0);
    ASSERT_EQ(XJA_MASS_ASSIGNMENT_BUILDER_set_MassType(builder, JA_MASS_ASSIGNMENT_BUILDER_MassTypesDensityVolume), 0);
    EXPECT_EQ(builder->m_massType, 2);
    // Four records: the creation, the get of Area, and the two sets. The direct reads of the
    // builder in between add none.
    ASSERT_EQ(Journal::Records().size(), 4u);
    EXPECT_EQ(Journal::Records()[1].method, "Area");
    EXPECT_EQ(Journal::Records()[1].javascript, "") << "Area has no JavaScript name";
    EXPECT_EQ(Journal::Records()[1].operands.back().name, "area");
    EXPECT_EQ(Journal::Records()[1].operands.back().type, "QVOpen.Expression");
    EXPECT_EQ(Journal::Records()[2].javascript, "SetAreastatus");
    EXPECT_EQ(Journal::Records()[2].operands.back().name, "areastatus");
    EXPECT_EQ(Journal::Records()[3].javascript, "SetMasstype");

    // GetAssignmentValues with nothing selected changes nothing.
    ASSERT_EQ(XJA_MASS_ASSIGNMENT_BUILDER_GetAssignmentValues(builder), 0);
    // Both values differ from their defaults, MassOnly and false, so a call that reset the builder
    // or loaded empty values would show up here.
    EXPECT_EQ(builder->m_massType, 2);
    EXPECT_TRUE(builder->GetAreaStatus());

    Kora::JAM::Autotest::EnableAPIPrint("QVOpen.Vuvorov.MassAssignmentBuilder");
    Kora::JAM::Autotest::ClearOutput();
    Kora::JAM::Autotest::PrintObject(tag, "assign");
    const std::string& printed = Kora::JAM::Autotest::Output();
    EXPECT_NE(printed.find("GetAssignmentStatus"), std::string::npos) << printed;
    // The angle bracket form is needed because "GetMass" is also the beginning of "GetMassType".
    // The assert comes before the order check since a missing text gives npos, the largest size_t,
    // and any found position would count as being before it.
    ASSERT_NE(printed.find("<method GetMass>"), std::string::npos) << printed;
    EXPECT_LT(printed.find("GetMassType"), printed.find("<method GetMass>"));
    EXPECT_LT(printed.find("GetProductsInertiaYZ"), printed.find("GetDeriveOption")) << printed;
    EXPECT_EQ(printed.find("Objects"), std::string::npos) << printed;
    EXPECT_EQ(printed.find("GetAssignmentValues"), std::string::npos) << printed;
    // Printing was switched on beyond this builder object, so it is switched off again before the
    // test ends.
    Kora::JAM::Autotest::DisableAPIPrint();
  });
}

// Sets the same source, Asserted, in two ways. The plain setter changes the mass source alone,
// while UpdateMassValueSource also moves the mass type from Unset to MassOnly and leaves the
// derive option at 4. Code that wants the dependent values to follow has to use the update call.
TEST(MassAutomation, ValueBuilderDefaultsAndTheMassUpdate) {
  mass_test::InProcess(Regime::New, [] {
    const tag_t root = mass_store_test::NewRootPart("ja_value_root");
    Journal::Clear();
    tag_t tag = NULL_TAG;
    ASSERT_EQ(XJA_MASS_COLLECTION_create_value_builder(root, NULL_TAG, &tag), 0) << SYSLOG_ask_contents();
    auto* builder = Made<ValueBuilder>(tag);
    ASSERT_NE(builder, nullptr);
    EXPECT_EQ(Journal::Records().size(), 1u);
    JA_MASS_VALUE_BUILDER_MassTypes type{};
    ASSERT_EQ(XJA_MASS_VALUE_BUILDER_get_MassType(builder, &type), 0);
    EXPECT_EQ(type, JA_MASS_VALUE_BUILDER_MassTypesUnset);

    ASSERT_EQ(XJA_MASS_VALUE_BUILDER_set_Mass(builder, JA_MASS_VALUE_BUILDER_ValueSourceTypeAsserted), 0);
    EXPECT_EQ(builder->GetMassType(), JA_MASS_VALUE_BUILDER_MassTypesUnset) << "the plain setter moves nothing";
    ASSERT_EQ(XJA_MASS_VALUE_BUILDER_UpdateMassValueSource(builder, JA_MASS_VALUE_BUILDER_ValueSourceTypeAsserted), 0);
    EXPECT_EQ(builder->GetMassType(), JA_MASS_VALUE_BUILDER_MassTypesMassOnly);
    EXPECT_EQ(builder->GetDeriveOption(), 4);
    const JournalRecord& update = Journal::Records().back();
    EXPECT_EQ(update.method, "UpdateMassValueSource");
    // The update is recorded as a plain method, type 0, not as a property set, type 2. Its
    // enumeration argument is stored as an integer, here 2 for Asserted.
    EXPECT_EQ(update.method_type, 0);
    ASSERT_EQ(update.operands.size(), 2u);
    EXPECT_EQ(update.operands[1].name, "valuetype");
    EXPECT_EQ(update.operands[1].integer, 2);

    JA_MASS_VALUE_BUILDER_ValueSourceType xy{};
    ASSERT_EQ(XJA_MASS_VALUE_BUILDER_get_InertiaXY(builder, &xy), 0);
    // The JavaScript name keeps a capital on the first letter of the property and lowers the rest:
    // InertiaXY becomes "GetInertiaxy", and its operand is "inertiaxy" in lower case throughout.
    EXPECT_EQ(Journal::Records().back().javascript, "GetInertiaxy");
    EXPECT_EQ(Journal::Records().back().operands.back().name, "inertiaxy");
  });
}

// The limits are kept in arrays indexed by axis or inertia component and then by bound, where 0 is
// the maximum and 1 the minimum. This test checks that the separately named entry points reach the
// right element and are journalled under their own names.
TEST(MassAutomation, LimitationStatusesReachOnlyTheirElement) {
  mass_test::InProcess(Regime::New, [] {
    const tag_t root = mass_store_test::NewRootPart("ja_limit_root");
    tag_t tag = NULL_TAG;
    ASSERT_EQ(XJA_MASS_COLLECTION_create_limitation_builder(root, NULL_TAG, &tag), 0) << SYSLOG_ask_contents();
    auto* builder = Made<LimitationBuilder>(tag);
    ASSERT_NE(builder, nullptr);
    Journal::Clear();
    ASSERT_EQ(XJA_MASS_LIMITATION_BUILDER_set_MinimumGravityCenterStatusY(builder, true), 0);
    for (int axis = 0; axis < 3; ++axis) {
      for (int bound = 0; bound < 2; ++bound) {
        // MinimumGravityCenterStatusY stands for axis 1 and bound 1. Of the six combinations just
        // that one may be true, so a setter that swapped the indexes of another axis, or wrote
        // both bounds, would be caught.
        EXPECT_EQ(builder->GetGravityCenterLimitStatus(axis, bound), axis == 1 && bound == 1) << axis << " " << bound;
      }
    }
    bool status = false;
    ASSERT_EQ(XJA_MASS_LIMITATION_BUILDER_get_MaximumAreaStatus(builder, &status), 0);
    ASSERT_EQ(XJA_MASS_LIMITATION_BUILDER_get_MinimumAreaStatus(builder, &status), 0);
    ASSERT_EQ(XJA_MASS_LIMITATION_BUILDER_set_MaximumProductsInertiaStatusXZ(builder, true), 0);
    Kora::EXP_expression* xx = nullptr;
    Kora::EXP_expression* xy = nullptr;
    ASSERT_EQ(XJA_MASS_LIMITATION_BUILDER_get_MaximumMomentsInertiaXX(builder, &xx), 0);
    ASSERT_EQ(XJA_MASS_LIMITATION_BUILDER_get_MaximumProductsInertiaXY(builder, &xy), 0);
    EXPECT_EQ(xx, builder->GetInertiaLimit(0, 0));
    // The inertia rows begin with the moments, XX at 0, and the product XY is row 3. Column 0 is
    // the maximum for both.
    EXPECT_EQ(xy, builder->GetInertiaLimit(3, 0));
    const auto& records = Journal::Records();
    // Six entry point calls, six records. The loop above reads the builder directly and adds
    // nothing to the journal.
    ASSERT_EQ(records.size(), 6u);
    EXPECT_EQ(records[0].method, "MinimumGravityCenterStatusY");
    EXPECT_EQ(records[0].javascript, "SetMinimumgravitycenterstatusy");
    // The status operands are named after the quantity alone: maximum and minimum area share
    // "arealimitstatus", and the gravity center name carries neither axis nor bound. The
    // expression getters differ, using the whole property name in lower case. To tell two statuses
    // apart, look at the record's method.
    EXPECT_EQ(records[0].operands.back().name, "gravitycenterlimitstatus");
    EXPECT_EQ(records[1].operands.back().name, "arealimitstatus");
    EXPECT_EQ(records[2].operands.back().name, "arealimitstatus");
    EXPECT_EQ(records[3].operands.back().name, "inertialimitstatus");
    EXPECT_EQ(records[4].operands.back().name, "maximummomentsinertiaxx");
    EXPECT_EQ(records[5].javascript, "GetMaximumproductsinertiaxy");

    // GetLimitationValues without a selection changes nothing.
    ASSERT_EQ(XJA_MASS_LIMITATION_BUILDER_GetLimitationValues(builder), 0);
    EXPECT_TRUE(builder->GetGravityCenterLimitStatus(1, 1));

    Kora::JAM::Autotest::EnableAPIPrint("QVOpen.Vuvorov.MassLimitationBuilder");
    Kora::JAM::Autotest::ClearOutput();
    Kora::JAM::Autotest::PrintObject(tag, "limits");
    const std::string& printed = Kora::JAM::Autotest::Output();
    const size_t max_status = printed.find("GetMaximumMassStatus");
    // The brackets keep this from matching "GetMaximumMassStatus", which starts with the same
    // letters and is printed earlier.
    const size_t max_value = printed.find("<method GetMaximumMass>");
    const size_t min_status = printed.find("GetMinimumMassStatus");
    ASSERT_NE(max_status, std::string::npos) << printed;
    ASSERT_NE(min_status, std::string::npos) << printed;
    // The print goes quantity by quantity: for mass the maximum status, the maximum value, then
    // the minimum status, and after that density begins.
    EXPECT_LT(max_status, max_value);
    EXPECT_LT(max_value, min_status);
    EXPECT_LT(min_status, printed.find("GetMaximumDensityStatus"));
    EXPECT_NE(printed.find("maximumMomentsInertiaXX"), std::string::npos) << printed;
    EXPECT_NE(max_value, std::string::npos) << printed;
    EXPECT_EQ(printed.find("GetLimitationValues"), std::string::npos);
    Kora::JAM::Autotest::DisableAPIPrint();
  });
}

// Follows the file name through the entry points. It is set and read back as text, both calls are
// journalled without a JavaScript name, and the getter's operand is called "filename" rather than
// after the File property.
TEST(MassAutomation, ExportBuilderFileTextAndPrint) {
  mass_test::InProcess(Regime::New, [] {
    const tag_t root = mass_store_test::NewRootPart("ja_export_root");
    tag_t tag = NULL_TAG;
    ASSERT_EQ(XJA_MASS_COLLECTION_create_export_builder(root, root, &tag), 0) << SYSLOG_ask_contents();
    auto* builder = Made<ExportBuilder>(tag);
    ASSERT_NE(builder, nullptr);
    Journal::Clear();
    ASSERT_EQ(XJA_MASS_EXPORT_BUILDER_set_File(builder, "/tmp/ja_mass_export.xml"), 0);
    char* file = nullptr;
    ASSERT_EQ(XJA_MASS_EXPORT_BUILDER_get_File(builder, &file), 0);
    EXPECT_EQ(Owned(file), "/tmp/ja_mass_export.xml");
    ASSERT_EQ(Journal::Records().size(), 2u);
    EXPECT_EQ(Journal::Records()[0].javascript, "") << "File records no JavaScript name";
    EXPECT_EQ(Journal::Records()[1].operands.back().name, "filename");

    // Here printing is enabled with a null class name instead of a named class, and the export
    // builder is still printed.
    Kora::JAM::Autotest::EnableAPIPrint(nullptr);
    Kora::JAM::Autotest::ClearOutput();
    Kora::JAM::Autotest::PrintObject(tag, "export");
    EXPECT_NE(Kora::JAM::Autotest::Output().find("GetFile"), std::string::npos) << Kora::JAM::Autotest::Output();
    EXPECT_EQ(Kora::JAM::Autotest::Output().find("Objects"), std::string::npos) << Kora::JAM::Autotest::Output();
    Kora::JAM::Autotest::DisableAPIPrint();
  });
}

// ---- Property owners -------------------------------------------------------------------------------------

Kora::Property::Owner* OwnerOf(const char* class_name) { return Kora::JAM::PropertyMapper::GetPropertyOwner(class_name); }

// The owner reaches a builder's properties by name. Case does not matter, and the name may be
// written with or without its underscores: "accuracy_type" reads and "ACCURACYTYPE" writes the
// same property. Reads leave no record, while sets go through the journalled setter.
TEST(MassAutomation, OptionsOwnerKnowsBothNamesAndJournalsItsSets) {
  mass_test::InProcess(Regime::New, [] {
    const tag_t root = mass_store_test::NewRootPart("ja_options_root");
    tag_t tag = NULL_TAG;
    ASSERT_EQ(XJA_MASS_COLLECTION_create_property_options_builder(root, &tag), 0) << SYSLOG_ask_contents();
    auto* builder = Made<MassPropertyOptionsBuilder>(tag);
    ASSERT_NE(builder, nullptr);
    Kora::Property::Owner* owner = OwnerOf("QVOpen.Vuvorov.MassPropertyOptionsBuilder");
    Journal::Clear();

    // GetPropertyValue returns a new value that the caller must delete, hence the unique_ptr.
    // SetPropertyValue gets a plain pointer and leaves the value with the caller, which is why a
    // String on the stack can be passed further down.
    std::unique_ptr<Kora::Property::Value> value(owner->GetPropertyValue(builder, "accuracy_type"));
    ASSERT_NE(value, nullptr);
    ASSERT_EQ(value->GetKind(), Kora::Property::Kind::Enum);
    // The text names count from one and the stored numbers from zero, so "Value6" becomes 5, the
    // number seen in both the builder and the journal.
    std::unique_ptr<Kora::Property::Value> six = value->FromText("Value6");
    ASSERT_EQ(owner->SetPropertyValue(builder, "ACCURACYTYPE", six.get()), 0);
    EXPECT_EQ(builder->GetAccuracyType(), 5);
    ASSERT_EQ(Journal::Records().size(), 1u) << "the get read without journalling";
    const JournalRecord& set = Journal::Records()[0];
    EXPECT_EQ(set.method, "AccuracyType");
    EXPECT_EQ(set.method_type, 2);
    EXPECT_EQ(set.javascript, "SetAccuracytype");
    // The operand name is "accuracy", shorter than the property name, so it cannot be derived from
    // the method.
    EXPECT_EQ(set.operands.back().name, "accuracy");
    EXPECT_EQ(set.operands.back().integer, 5);

    Kora::Property::String group;
    group.SetValue("LIGHT");
    ASSERT_EQ(owner->SetPropertyValue(builder, "Component_Group_Name", &group), 0);
    EXPECT_EQ(builder->GetComponentGroupName().str(), "LIGHT");
    std::unique_ptr<Kora::Property::Value> text(owner->GetPropertyValue(builder, "ComponentGroupName"));
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text->GetString(), "LIGHT");
    // A name the owner does not know goes to the owner of "QVOpen.Builder".
    EXPECT_EQ(std::unique_ptr<Kora::Property::Value>(owner->GetPropertyValue(builder, "Objects")), nullptr);
  });
}

TEST(MassAutomation, ValueOwnerReadsWithoutJournalAndSetsInItsOrder) {
  mass_test::InProcess(Regime::New, [] {
    const tag_t root = mass_store_test::NewRootPart("ja_value_owner_root");
    tag_t tag = NULL_TAG;
    ASSERT_EQ(XJA_MASS_COLLECTION_create_value_builder(root, NULL_TAG, &tag), 0) << SYSLOG_ask_contents();
    auto* builder = Made<ValueBuilder>(tag);
    ASSERT_NE(builder, nullptr);
    // Gives the property a value other than its zero, so the reads by name below must return 4,
    // the number of UserDefined2, and cannot pass on a default.
    ASSERT_EQ(XJA_MASS_VALUE_BUILDER_set_GravityCenterX(builder, JA_MASS_VALUE_BUILDER_ValueSourceTypeUserDefined2), 0);
    Kora::Property::Owner* owner = OwnerOf("QVOpen.Vuvorov.MassValueBuilder");
    Journal::Clear();

    // A name matches in any of these cases when it has either its full set of underscores or none
    // at all.
    for (const char* name : {"GravityCenterX", "gravity_center_x", "GRAVITY_CENTER_X", "gravitycenterx"}) {
      std::unique_ptr<Kora::Property::Value> value(owner->GetPropertyValue(builder, name));
      ASSERT_NE(value, nullptr) << name;
      EXPECT_EQ(value->GetEnum(), 4) << name;
    }
    EXPECT_EQ(std::unique_ptr<Kora::Property::Value>(owner->GetPropertyValue(builder, "gravity_centerx")), nullptr)
        << "a name with only some of the underscores is the superclass owner's";
    std::unique_ptr<Kora::Property::Value> objects(owner->GetPropertyValue(builder, "objects"));
    ASSERT_NE(objects, nullptr);
    EXPECT_STREQ(static_cast<Kora::Property::Subobject*>(objects.get())->GetClassName(), "QVOpen.SelectQVObjectList");
    // The value refers to the builder's own list, not to a copy, so changing the list through it
    // changes the builder.
    EXPECT_EQ(objects->GetSubobject(), static_cast<void*>(builder->GetObjects()));
    try {
      // Asking for one property of a null object raises, unlike the list form below, which accepts
      // null and fills in zero values. The delete is reached only if nothing was raised, and then
      // frees the returned value.
      delete owner->GetPropertyValue(nullptr, "Mass");
      ADD_FAILURE() << "a null object must raise";
    } catch (const Kora::Error::Exception& e) {
      EXPECT_EQ(e.askCode(), 68);
    }

    Kora::Property::List all;
    owner->GetPropertyValues(builder, all);
    EXPECT_TRUE(Journal::Records().empty()) << "reading leaves no journal record";
    // The owner's own 17 names come first, from Objects at 0 to DeriveOption at 16. The check is
    // for at least 17 because names from the superclass owner may follow.
    ASSERT_GE(all.Count(), 17);
    EXPECT_STREQ(all.NameAt(0), "Objects");
    EXPECT_STREQ(all.NameAt(16), "DeriveOption");
    Kora::Property::List zero;
    owner->GetPropertyValues(nullptr, zero);
    ASSERT_NE(zero.GetProperty("GravityCenterX"), nullptr);
    EXPECT_EQ(zero.GetProperty("GravityCenterX")->GetEnum(), 0);

    // Set one: AssertAll through the journalled interface.
    std::unique_ptr<Kora::Property::Value> seven(all.GetProperty("MassType")->Clone());
    static_cast<Kora::Property::Enum*>(seven.get())->SetValue(7);
    ASSERT_EQ(owner->SetPropertyValue(builder, "mass_type", seven.get()), 0);
    EXPECT_EQ(builder->GetMassType(), JA_MASS_VALUE_BUILDER_MassTypesAssertAll);
    ASSERT_EQ(Journal::Records().size(), 1u);
    EXPECT_EQ(Journal::Records()[0].method, "MassType");
    EXPECT_EQ(Journal::Records()[0].method_type, 2);

    // Set all from a list that lacks some names: the absent ones are skipped, the rest set in order.
    Journal::Clear();
    Kora::Property::List partial;
    // The list takes over the values put into it, so the pointers are released to it. This differs
    // from SetPropertyValue, which is given a borrowed pointer.
    partial.SetValue("DeriveOption", all.GetProperty("DeriveOption")->Clone().release());
    static_cast<Kora::Property::Integer*>(partial.GetProperty("DeriveOption"))->SetValue(6);
    std::unique_ptr<Kora::Property::Value> density(all.GetProperty("Density")->Clone());
    static_cast<Kora::Property::Enum*>(density.get())->SetValue(1);
    partial.SetValue("Density", density.release());
    partial.SetValue("MassType", all.GetProperty("MassType")->Clone().release());
    owner->SetPropertyValues(builder, partial);
    EXPECT_EQ(builder->GetDeriveOption(), 6);
    EXPECT_EQ(builder->m_density, 1);
    // The builder was at AssertAll from the single set above. The MassType in the partial list
    // comes from the earlier read and is still Unset, so this shows that the value was really
    // written.
    EXPECT_EQ(builder->GetMassType(), JA_MASS_VALUE_BUILDER_MassTypesUnset);
    ASSERT_EQ(Journal::Records().size(), 3u);
    // The list was filled as DeriveOption, Density, MassType, yet the sets run as MassType,
    // Density, DeriveOption. The owner follows its own order, whatever the order in the list. That
    // matters for setters that influence one another.
    EXPECT_EQ(Journal::Records()[0].method, "MassType");
    EXPECT_EQ(Journal::Records()[1].method, "Density");
    EXPECT_EQ(Journal::Records()[2].method, "DeriveOption");
  });
}

// The text setters take the locale's encoding and the getters answer UTF-8: a text the owner
// reads and writes again must come back as it was, in every owner with a text property.
TEST(MassAutomation, OwnersWriteBackTheTextsTheyReadUnchanged) {
  mass_test::InProcess(Regime::New, [] {
    // The process's locale is the "C" locale, whose encoding is not UTF-8.
    ASSERT_NE(std::setlocale(LC_CTYPE, "C"), nullptr);
    const tag_t root = mass_store_test::NewRootPart("ja_owner_texts_root");
    PART_set_filename_of_part(root, "/work/texts.prt");
    struct Case {
      const char* class_name;
      const char* property;
      std::function<tag_t()> create;
      std::function<Kora::UString(tag_t)> stored;
      std::function<void(tag_t, const Kora::UString&)> store;
    };
    // One case for each owner with a text property. The stored and store functions call the
    // builder's own methods with a UString, so they bypass both the owner's conversion and the
    // journal and give an independent view of the text.
    const Case cases[] = {
        {"QVOpen.Vuvorov.MassPropertyOptionsBuilder", "component_group_name",
         [&] {
           tag_t made = NULL_TAG;
           // EXPECT is used because ASSERT returns without a value, which a lambda returning a tag
           // does not allow. A failed creation leaves NULL_TAG and is stopped by the assert in the
           // loop.
           EXPECT_EQ(XJA_MASS_COLLECTION_create_property_options_builder(root, &made), 0);
           return made;
         },
         [](tag_t t) { return Made<MassPropertyOptionsBuilder>(t)->GetComponentGroupName(); },
         [](tag_t t, const Kora::UString& v) { Made<MassPropertyOptionsBuilder>(t)->SetComponentGroupName(v); }},
        {"QVOpen.Vuvorov.MassCalculationBuilder", "ComponentGroupName",
         [&] {
           tag_t made = NULL_TAG;
           EXPECT_EQ(XJA_MASS_COLLECTION_create_calculation_builder(root, 1, &root, &made), 0);
           return made;
         },
         [](tag_t t) { return Made<CalculationBuilder>(t)->GetComponentGroupName(); },
         [](tag_t t, const Kora::UString& v) { Made<CalculationBuilder>(t)->SetComponentGroupName(v); }},
        {"QVOpen.Vuvorov.MassExportBuilder", "File",
         [&] {
           tag_t made = NULL_TAG;
           EXPECT_EQ(XJA_MASS_COLLECTION_create_export_builder(root, root, &made), 0);
           return made;
         },
         [](tag_t t) { return Made<ExportBuilder>(t)->GetFile(); },
         [](tag_t t, const Kora::UString& v) { Made<ExportBuilder>(t)->SetFile(v); }},
        {"QVOpen.Vuvorov.MassImportBuilder", "file",
         [&] {
           tag_t made = NULL_TAG;
           EXPECT_EQ(XJA_MASS_COLLECTION_create_import_builder(root, root, &made), 0);
           return made;
         },
         [](tag_t t) { return Made<ImportBuilder>(t)->GetFile(); },
         [](tag_t t, const Kora::UString& v) { Made<ImportBuilder>(t)->SetFile(v); }},
    };
    // The escapes are UTF-8, two bytes for each accented letter: C3 BC for ü and C3 A9 for é. A
    // text of plain ASCII letters would come through unchanged even if the conversion were left
    // out.
    const Kora::UString text("Gr\xC3\xBCn \xC3\xA9t\xC3\xA9");  // "Grün été"
    for (const Case& c : cases) {
      SCOPED_TRACE(c.class_name);
      const tag_t builder = c.create();
      ASSERT_NE(builder, NULL_TAG) << SYSLOG_ask_contents();
      c.store(builder, text);
      Kora::Property::Owner* owner = OwnerOf(c.class_name);
      std::unique_ptr<Kora::Property::Value> read(owner->GetPropertyValue(TAG_ask_pointer_of_tag(builder), c.property));
      ASSERT_NE(read, nullptr);
      EXPECT_STREQ(read->GetString(), text.utf8_str());

      Journal::Clear();
      // Writes back the very value that was read. The owner has to turn its UTF-8 into locale text
      // before calling the setter; without that step the two bytes of ü would be taken for two
      // characters.
      ASSERT_EQ(owner->SetPropertyValue(TAG_ask_pointer_of_tag(builder), c.property, read.get()), 0);
      EXPECT_EQ(c.stored(builder).str(), text.str()) << "the text came back altered";
      ASSERT_EQ(Journal::Records().size(), 1u);
      // In the journal the letters are one byte each: C3 BC has become FC and C3 A9 has become E9.
      EXPECT_EQ(Journal::Records()[0].operands.back().text, "Gr\xFCn \xE9t\xE9") << "the setter is given locale text";

      // A character the locale's encoding lacks is refused, and the stored text stays.
      Kora::Property::String euro;
      // The euro sign is U+20AC, too large for one byte, so unlike ü and é it has no form in this
      // encoding. The raise comes before the setter runs, leaving both the stored text and the
      // single journal record as they were.
      euro.SetValue("10 \xE2\x82\xAC");
      try {
        owner->SetPropertyValue(TAG_ask_pointer_of_tag(builder), c.property, &euro);
        ADD_FAILURE() << "a text the locale cannot hold must be refused";
      } catch (const Kora::Error::Exception& e) {
        EXPECT_EQ(e.askCode(), JAM_ERR_NAMED_ATTRIBUTE);
      }
      EXPECT_EQ(c.stored(builder).str(), text.str());
      EXPECT_EQ(Journal::Records().size(), 1u) << "a refused text is not journalled";
    }
  });
}

// ---- Persistent classes of the builders ----------------------------------------------------------------

// The attribute numbers are the names of the attributes in stored parts: each class keeps its
// table, on the host builder base, with a creation callback of its own.
TEST(MassAutomation, BuilderClassesRegisterTheirAttributeTables) {
  using Kora::OM::ClassIdentifier;
  using Kora::OM::CreateCallback;
  struct Case {
    const char* name;
    ClassIdentifier id;
    ClassIdentifier this_id;
    CreateCallback create;
    // The position in the vector is the expected attribute number. A new attribute therefore
    // belongs at the end: put in the middle, it would renumber those after it, and stored parts
    // would be read with the wrong fields.
    std::vector<const char*> attributes;  // by number
  };
  namespace M = Kora::MassJA;
  const Case cases[] = {
      {"Kora::MassJA::CalculationBuilder", M::CalculationBuilderClassId, M::CalculationBuilder::ThisClassId,
       M::CreateCalculationBuilderCallback, {"m_objects", "m_rootPartType", "m_componentGroupName"}},
      {"Kora::MassJA::ExportBuilder", M::ExportBuilderClassId, M::ExportBuilder::ThisClassId,
       M::CreateExportBuilderCallback, {"m_objects", "m_file"}},
      {"Kora::MassJA::ImportBuilder", M::ImportBuilderClassId, M::ImportBuilder::ThisClassId,
       M::CreateImportBuilderCallback, {"m_objects", "m_file"}},
      {"Kora::MassJA::MassPropertyOptionsBuilder", M::MassPropertyOptionsBuilderClassId,
       M::MassPropertyOptionsBuilder::ThisClassId, M::CreateMassPropertyOptionsBuilderCallback,
       {"m_accuracyType", "m_componentGroupName"}},
      {"Kora::MassJA::AssignmentBuilder", M::AssignmentBuilderClassId, M::AssignmentBuilder::ThisClassId,
       M::CreateAssignmentBuilderCallback,
       {"m_objects", "m_valueType", "m_assignmentStatus", "m_massType", "m_massStatus", "m_mass", "m_densityStatus",
        "m_density", "m_volumeStatus", "m_volume", "m_areaStatus", "m_area", "m_gravityCenterStatus",
        "m_gravityCenterX", "m_gravityCenterY", "m_gravityCenterZ", "m_inertiaStatus", "m_momentsInertiaXX",
        "m_momentsInertiaYY", "m_momentsInertiaZZ", "m_productsInertiaYZ", "m_productsInertiaXZ",
        "m_productsInertiaXY", "m_deriveOption"}},
      {"Kora::MassJA::LimitationBuilder", M::LimitationBuilderClassId, M::LimitationBuilder::ThisClassId,
       M::CreateLimitationBuilderCallback,
       {"m_objects", "m_massLimitStatus", "m_massLimit", "m_densityLimitStatus", "m_densityLimit",
        "m_volumeLimitStatus", "m_volumeLimit", "m_areaLimitStatus", "m_areaLimit", "m_gravityCenterLimitStatus",
        "m_gravityCenterLimit", "m_inertiaLimitStatus", "m_inertiaLimit"}},
      {"Kora::MassJA::ValueBuilder", M::ValueBuilderClassId, M::ValueBuilder::ThisClassId,
       M::CreateValueBuilderCallback,
       {"m_objects", "m_massType", "m_mass", "m_density", "m_volume", "m_area", "m_gravityCenterX",
        "m_gravityCenterY", "m_gravityCenterZ", "m_inertiaXX", "m_inertiaYY", "m_inertiaZZ", "m_inertiaYZ",
        "m_inertiaXZ", "m_inertiaXY", "m_assignRolledUpAttribute", "m_deriveOption"}},
  };
  // Looked up once by name and checked, since a missing base would otherwise surface as seven
  // confusing superclass failures.
  const ClassIdentifier builder_base = OM_lookup_class("Kora::JAX_BUILDER");
  ASSERT_NE(builder_base, 0u);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NE(c.id, 0u);
    // The class is reached by three routes, the namespace constant, the class's static member and
    // the registered name, and they must agree on one identifier.
    EXPECT_EQ(c.this_id, c.id);
    EXPECT_EQ(OM_lookup_class(c.name), c.id);
    EXPECT_EQ(OM_ask_superclass(c.id), builder_base);
    EXPECT_NE(OM_ask_class_flags(c.id) & 4096u, 0u);
    EXPECT_EQ(c.create(nullptr, c.id, nullptr), nullptr) << "no memory: nothing is made";
    for (unsigned number = 0; number < c.attributes.size(); ++number) {
      const Kora::OM::AttributeId attribute = Kora::OM::LookupAttribute(c.id, c.attributes[number]);
      // An unknown name stops the test here, before its number is read. For the export builder,
      // "m_objects" must be 0 and "m_file" 1.
      ASSERT_TRUE(attribute.IsBound()) << c.attributes[number];
      EXPECT_EQ(attribute.askNumber(), number) << c.attributes[number];
    }
  }
  // The limit arrays: maximum and minimum per quantity, per axis and per inertia component.
  using L = Kora::MassJA::LimitationBuilder;
  EXPECT_EQ(L::m_massLimitAttId.askElementCount(), 2);
  EXPECT_EQ(L::m_areaLimitStatusAttId.askElementCount(), 2);
  // The counts are rows times the two bounds: 3 axes give 6 elements and 6 inertia components give
  // 12. The accessors with axis or component and bound index into these arrays.
  EXPECT_EQ(L::m_gravityCenterLimitAttId.askElementCount(), 3 * 2);
  EXPECT_EQ(L::m_inertiaLimitStatusAttId.askElementCount(), 6 * 2);
}

// The assignment and limitation builders take their expressions and list with them.
TEST(MassAutomation, AssignmentAndLimitationBuildersDeleteWhatTheyMade) {
  mass_test::InProcess(Regime::New, [] {
    const tag_t root = mass_store_test::NewRootPart("ja_builder_cleanup");
    struct Case {
      const char* name;
      int (*create)(tag_t, tag_t, tag_t*);
      // The number of expressions a builder makes for itself. Mass, density, volume, area, three
      // gravity center coordinates and six inertia components are 13; the limitation builder has a
      // maximum and a minimum of each, 26.
      size_t expressions;
    };
    for (const Case& c : {Case{"assignment", XJA_MASS_COLLECTION_create_assignment_builder, 13},
                          Case{"limitation", XJA_MASS_COLLECTION_create_limitation_builder, 26}}) {
      SCOPED_TRACE(c.name);
      // Counted anew in each round, so expressions the part already has do not matter and the
      // check is on the difference alone.
      const size_t before = EXP_ask_exps_of_part(root).size();
      tag_t tag = NULL_TAG;
      ASSERT_EQ(c.create(root, root, &tag), 0) << SYSLOG_ask_contents();
      EXPECT_EQ(EXP_ask_exps_of_part(root).size(), before + c.expressions);
      OM_delete_object_of_tag(tag);
      // The expressions are counted after the update has run, so that deletions carried out by the
      // update are included. Back at the starting count, the builder has left none of its 13 or 26
      // behind.
      UPDATE_do_update();
      EXPECT_EQ(EXP_ask_exps_of_part(root).size(), before);
    }
  });
}

// ---- The promotion-set element ------------------------------------------------------------------------

TEST(MassAutomation, PromotionSetElementIsAClassOfTwoTags) {
  ASSERT_NE(Kora::MASSPR_prom_set_elementClassId, 0u);
  EXPECT_EQ(Kora::MASSPR_prom_set_element::ThisClassId, Kora::MASSPR_prom_set_elementClassId);
  // Given no memory to build in, the creation callback returns null instead of allocating an
  // object itself.
  EXPECT_EQ(Kora::CreateMASSPR_prom_set_elementCallback(nullptr, Kora::MASSPR_prom_set_elementClassId, nullptr), nullptr);
  EXPECT_EQ(Kora::MASSPR_prom_set_element::baseAttId.askNumber(), 0u);
  EXPECT_EQ(Kora::MASSPR_prom_set_element::part_occAttId.askNumber(), 1u);
  EXPECT_STREQ(Kora::MASSPR_prom_set_element::part_occAttId.askName(), "part_occ");

  Kora::OM::Object* made = Kora::OM::ObjectFactory::CreateObject(Kora::MASSPR_prom_set_elementClassId, 1, nullptr);
  auto* element = dynamic_cast<Kora::MASSPR_prom_set_element*>(made);
  ASSERT_NE(element, nullptr);
  // The element needs some real, non-null tag to hold, and a new selection list serves as the
  // object behind it.
  const tag_t base = Kora::SELECT_OBJECT_listFactory::Create(nullptr, false)->askTag();
  // Written through the attribute and read back through the member, which proves that baseAttId is
  // bound to the field base. The other field staying null shows that the write did not spill into
  // it.
  OM_set_tag(element, Kora::MASSPR_prom_set_element::baseAttId, base);
  EXPECT_EQ(element->base, base);
  EXPECT_EQ(element->part_occ, NULL_TAG);
  OM_delete_object(element);
}

}  // namespace
