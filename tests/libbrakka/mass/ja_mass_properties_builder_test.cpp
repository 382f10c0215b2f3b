// "QVOpen.MassPropertiesBuilder" through its exported entry points and interfaces: the journal of
// every member with the legacy weight toggle on, a replayed call, a failing UpdateNow, the class
// description, the autotest print, its property owner, and the persistent class of the builder.
#include <gtest/gtest.h>
#include <ja_mass_interfaces.h>
#include <kora/error.h>
#include <kora/jam.h>
#include <kora/jax_builder.h>
#include <kora/occ.h>
#include <kora/property.h>
#include <kora/refset.h>
#include <kora/syslog.h>
#include <mass_builders.h>
#include <massprops.h>

#include <algorithm>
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
using Kora::JAM::OperandKind;
using Kora::JAM::OperandRole;
using Kora::Vuvorov::MassPropertiesBuilder;
using mass_builders_test::CodeOf;
using mass_test::Regime;

// One spelling serves every lookup by class name here (journalled and unjournalled interface,
// class description, autotest print, property owner) and is the class name each accessor record
// must carry.
constexpr const char* kClass = "QVOpen.MassPropertiesBuilder";

// The tags come in by value because the factory is handed a count and the pointer from data(); a
// const vector would give a const pointer. The part tag is resolved to a typed PART_part pointer
// first.
MassPropertiesBuilder* NewWeights(tag_t part, std::vector<tag_t> tags) {
  return Kora::Vuvorov::MassPropertiesBuilderFactory::Create(
      Kora::OM::TagToTypedPointer<Kora::PART_part>(part, Kora::PART_partClassId), static_cast<int>(tags.size()),
      tags.data());
}

// A part with one block of 1 kg (10 cm of water) in its "MODEL" reference set.
tag_t BlockPart(const std::string& name) {
  const tag_t part = mass_est_test::NewPart(name);
  // Lengths are in metres and density in kilograms per cubic metre: 0.1 * 0.1 * 0.1 = 0.001, and
  // 0.001 * 1000.0 = 1 kg.
  const int body = mass_est_test::KernelBlock(part, 0.1, 0.1, 0.1);
  mass_est_test::SetDensity(body, 4, 1000.0);
  // The set and the solid are both arguments of one call, so C++ may create them in either order;
  // neither may come to depend on the other.
  OCC_add_to_reference_set(OCC_create_ref_set(part, "MODEL"), mass_est_test::Solid(part, body), false);
  return part;
}

// ---- Members and their journal ---------------------------------------------------------------------

TEST(MassPropertiesBuilderAutomation, EveryMemberJournalsWithItsNamesAndNoToggleTest) {
  // The legacy regime turns "Mass_EnableLegacyAssyWeightMgmt" on: the Vuvorov mass classes refuse
  // their calls, this class answers every one.
  mass_test::InProcess(Regime::Legacy, [] {
    // The kernel has to run before BlockPart asks it for a block. The other tests use plain root
    // parts without a body and do not start it.
    mass_est_test::StartKernel();
    const tag_t piece = BlockPart("ja_props_piece");
    MassPropertiesBuilder* builder = NewWeights(piece, {piece});
    ASSERT_NE(builder, nullptr);
    // The tag is kept because UpdateNow is called with it, and because the journal checks below
    // compare each record's first operand with it.
    const tag_t builder_tag = builder->GetTag();
    Journal::Clear();
    tag_t refused = NULL_TAG;
    // This refusal proves that the toggle is really on; without it the successes below would say
    // nothing about the legacy regime. The Clear after it drops whatever the refused call
    // recorded, so that index 0 is the first builder call.
    ASSERT_EQ(XJA_MASS_COLLECTION_create_value_builder(piece, NULL_TAG, &refused), JAM_ERR_TOGGLE_STATE);
    Journal::Clear();

    Kora::SELECT_OBJECT_list* list = nullptr;
    ASSERT_EQ(XJA_MASS_PROPERTIES_BUILDER_get_SelectedObjects(builder, &list), 0);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetObjects(), std::vector<tag_t>{piece});
    ASSERT_EQ(XJA_MASS_PROPERTIES_BUILDER_set_UpdateOnSave(builder, JA_MASS_PROPERTIES_BUILDER_UpdateOptionsYes), 0);
    // Starts as zero, which is the member No. A getter that returned 0 but wrote nothing would
    // leave No here and fail the comparison with Yes.
    JA_MASS_PROPERTIES_BUILDER_UpdateOptions option{};
    ASSERT_EQ(XJA_MASS_PROPERTIES_BUILDER_get_UpdateOnSave(builder, &option), 0);
    EXPECT_EQ(option, JA_MASS_PROPERTIES_BUILDER_UpdateOptionsYes);
    ASSERT_EQ(XJA_MASS_PROPERTIES_BUILDER_set_LoadPartialComponents(builder, true), 0);
    bool load = false;
    ASSERT_EQ(XJA_MASS_PROPERTIES_BUILDER_get_LoadPartialComponents(builder, &load), 0);
    EXPECT_TRUE(load);
    ASSERT_EQ(XJA_MASS_PROPERTIES_BUILDER_set_Accuracy(builder, 0.99), 0);
    double accuracy = 0.0;
    ASSERT_EQ(XJA_MASS_PROPERTIES_BUILDER_get_Accuracy(builder, &accuracy), 0);
    // Exact comparison is right for this double: the same 0.99 is stored and read back with no
    // arithmetic between. The next line checks that the entry point reached the member itself and
    // not some copy.
    EXPECT_EQ(accuracy, 0.99);
    EXPECT_EQ(builder->m_accuracy, 0.99);
    // The update needs the solid with its density made by BlockPart; the cache state asked
    // afterwards shows that it did its work and did not merely return 0. On failure the syslog
    // text is added to the message.
    ASSERT_EQ(XJA_MASS_PROPERTIES_BUILDER_UpdateNow(builder_tag), 0) << SYSLOG_ask_contents();
    EXPECT_EQ(MASSPR_ask_cache_state_of_part(piece, mass_est_test::RegimeValueType()), MASSPR_cached);

    const std::vector<JournalRecord>& records = Journal::Records();
    // One read of the selection, three set and get pairs and one UpdateNow make 1 + 6 + 1 = 8. The
    // direct C++ calls used for checking add none. It is an ASSERT because records[0] to
    // records[7] are indexed below.
    ASSERT_EQ(records.size(), 8u) << Journal::WriteText();
    // One row for each accessor record. In method_type 1 marks a get and 2 a set; UpdateNow, a
    // plain method, has 0 and a different operand list, so it is checked apart from the table.
    struct Expected {
      int method_type;
      const char* method;
      const char* javascript;
      OperandRole role;
      OperandKind kind;
      const char* operand;
      const char* type;
    };
    // Rows must stay in the order of the calls above, since row i is compared with record i. A get
    // and a set share the method name and differ only in method_type and operand role. JavaScript
    // names keep just the first letter of the property in upper case: UpdateOnSave becomes
    // SetUpdateonsave.
    const Expected expected[] = {
        {1, "SelectedObjects", "GetSelectedobjects", OperandRole::Result, OperandKind::Object, "selectedobjects",
         "QVOpen.SelectQVObjectList"},
        {2, "UpdateOnSave", "SetUpdateonsave", OperandRole::In, OperandKind::Enum, "updateoption",
         "QVOpen.MassPropertiesBuilder.UpdateOptions"},
        {1, "UpdateOnSave", "GetUpdateonsave", OperandRole::Result, OperandKind::Enum, "updateoption",
         "QVOpen.MassPropertiesBuilder.UpdateOptions"},
        {2, "LoadPartialComponents", "SetLoadpartialcomponents", OperandRole::In, OperandKind::Logical,
         "loadpartialcomponents", ""},
        {1, "LoadPartialComponents", "GetLoadpartialcomponents", OperandRole::Result, OperandKind::Logical,
         "loadpartialcomponents", ""},
        {2, "Accuracy", "", OperandRole::In, OperandKind::Double, "accuracy", ""},
        {1, "Accuracy", "", OperandRole::Result, OperandKind::Double, "accuracy", ""},
    };
    // Covers records 0 to 6. The trace names the property in a failure message, which would
    // otherwise show only the line inside the loop.
    for (size_t i = 0; i < std::size(expected); ++i) {
      const JournalRecord& r = records[i];
      const Expected& e = expected[i];
      SCOPED_TRACE(e.method);
      EXPECT_EQ(r.class_name, kClass);
      EXPECT_EQ(r.method_type, e.method_type);
      EXPECT_EQ(r.method, e.method);
      EXPECT_EQ(r.javascript, e.javascript);
      // Operand 0 is the builder and operand 1 the value, for sets and gets alike. The size is
      // asserted so that the reads of operands[1] stay in range.
      ASSERT_EQ(r.operands.size(), 2u);
      EXPECT_EQ(r.operands[0].role, OperandRole::This);
      EXPECT_EQ(r.operands[0].kind, OperandKind::Object) << "accessors take the builder object";
      EXPECT_EQ(r.operands[0].integer, static_cast<int64_t>(builder_tag));
      EXPECT_EQ(r.operands[1].role, e.role);
      EXPECT_EQ(r.operands[1].kind, e.kind);
      EXPECT_EQ(r.operands[1].name, e.operand);
      EXPECT_EQ(r.operands[1].type, e.type);
      // The end of the arguments and the end of the call are two separate marks on a record; both
      // must be set, with the status beside them.
      EXPECT_TRUE(r.arguments_ended);
      EXPECT_TRUE(r.ended);
      EXPECT_EQ(r.status, 0);
    }
    // An object operand is journalled as its tag in the integer field, so the returned list is
    // compared through askTag().
    EXPECT_EQ(records[0].operands[1].integer, static_cast<int64_t>(list->askTag()));
    // Record 1 is the set of UpdateOnSave: Yes is journalled both as its value 1 and by its member
    // name. Record 3 is the set of LoadPartialComponents, where true is stored as 1. Records 5 and
    // 6 are the set and the get of Accuracy, held in the real field.
    EXPECT_EQ(records[1].operands[1].integer, 1);
    EXPECT_EQ(records[1].operands[1].member, "Yes");
    EXPECT_EQ(records[3].operands[1].integer, 1);
    EXPECT_EQ(records[5].operands[1].real, 0.99);
    EXPECT_EQ(records[5].operands[1].attribute, 0);
    EXPECT_EQ(records[6].operands[1].real, 0.99);

    const JournalRecord& update = records[7];
    EXPECT_EQ(update.method_type, 0);
    EXPECT_EQ(update.method, "UpdateNow");
    EXPECT_EQ(update.javascript, "");
    ASSERT_EQ(update.operands.size(), 1u) << "UpdateNow takes nothing but its builder";
    EXPECT_EQ(update.operands[0].role, OperandRole::This);
    EXPECT_EQ(update.operands[0].kind, OperandKind::Tag) << "UpdateNow takes the builder by its tag";
    EXPECT_EQ(update.operands[0].integer, static_cast<int64_t>(builder_tag));
    EXPECT_EQ(update.status, 0);

    // A recorded call replayed: it runs again and is journalled again.
    builder->SetUpdateOnSave(JA_MASS_PROPERTIES_BUILDER_UpdateOptionsNo);
    // Copied, not referenced: the replay appends to the journal, and a reference into a vector
    // that grows may dangle. Record 1 holds Yes while the builder has just been put to No, so a
    // replay that did nothing would show.
    const JournalRecord set_option = records[1];
    Kora::JAM::Call call(set_option);
    ASSERT_NE(set_option.replay, nullptr);
    set_option.replay(call);
    EXPECT_EQ(call.AskStatus(), 0);
    EXPECT_EQ(builder->GetUpdateOnSave(), JA_MASS_PROPERTIES_BUILDER_UpdateOptionsYes);
    // Eight records from before plus one for the replayed call. The direct SetUpdateOnSave that
    // put No into the builder is not journalled, or there would be ten.
    ASSERT_EQ(Journal::Records().size(), 9u);
    EXPECT_EQ(Journal::Records().back().method, "UpdateOnSave");
    EXPECT_EQ(Journal::Records().back().method_type, 2);
  });
}

// The entry point takes a bare tag, so the compiler cannot stop a part from being passed as a
// builder. The call must then return the code and still close its record, leaving no open one
// behind.
TEST(MassPropertiesBuilderAutomation, UpdateNowOfANonBuilderEndsItsRecordWithTheCode) {
  mass_test::InProcess(Regime::New, [] {
    const tag_t part = mass_store_test::NewRootPart("ja_props_not_builder");
    Journal::Clear();
    // Emptied so that the search for the code's digits below can only match text written by this
    // call.
    SYSLOG_clear();
    EXPECT_EQ(XJA_MASS_PROPERTIES_BUILDER_UpdateNow(part), Kora::JAX_ERR_NOT_BUILDER);
    ASSERT_EQ(Journal::Records().size(), 1u);
    const JournalRecord& record = Journal::Records()[0];
    EXPECT_EQ(record.method, "UpdateNow");
    EXPECT_TRUE(record.ended);
    EXPECT_EQ(record.status, Kora::JAX_ERR_NOT_BUILDER);
    EXPECT_NE(SYSLOG_ask_contents().find(std::to_string(Kora::JAX_ERR_NOT_BUILDER)), std::string::npos)
        << "a code above 65 is reported";
  });
}

TEST(MassPropertiesBuilderAutomation, InterfacesShareTheIdAndOnlyTheJournalledOneRecords) {
  mass_test::InProcess(Regime::New, [] {
    const tag_t part = mass_store_test::NewRootPart("ja_props_interfaces");
    MassPropertiesBuilder* builder = NewWeights(part, {part});
    // The lookup yields a general interface, so the cast is what shows that the class name leads
    // to the mass builder's own interface. A wrong type would give null and stop at the asserts.
    auto* journalled = dynamic_cast<Kora::MassJA::MassPropertiesBuilder_Interface*>(
        Kora::JAM::ClassInitializer::GetJournalledInterface(kClass));
    auto* unjournalled = dynamic_cast<Kora::MassJA::MassPropertiesBuilder_Interface*>(
        Kora::JAM::ClassInitializer::GetUnjournalledInterface(kClass));
    ASSERT_NE(journalled, nullptr);
    ASSERT_NE(unjournalled, nullptr);
    // Both variants answer with the same id, so the id cannot tell a caller which one it holds;
    // only the lookup function decides that.
    EXPECT_EQ(journalled->GetInterfaceId(), 0x59A2D7F1u);
    EXPECT_EQ(unjournalled->GetInterfaceId(), 0x59A2D7F1u);
    Journal::Clear();
    // The two sets use different values, 0.5 and then 0.75, so each read back proves its own call
    // reached the builder. Both variants act on the same object and differ in the journal.
    ASSERT_EQ(unjournalled->set_Accuracy(builder, 0.5), 0);
    EXPECT_EQ(builder->GetAccuracy(), 0.5);
    EXPECT_TRUE(Journal::Records().empty());
    ASSERT_EQ(journalled->set_Accuracy(builder, 0.75), 0);
    EXPECT_EQ(builder->GetAccuracy(), 0.75);
    ASSERT_EQ(Journal::Records().size(), 1u);
    EXPECT_EQ(Journal::Records()[0].method, "Accuracy");
    // The unjournalled UpdateNow passes a failure on as the host error.
    EXPECT_EQ(CodeOf([&] { unjournalled->UpdateNow(part); }), Kora::JAX_ERR_NOT_BUILDER);
  });
}

// ---- Class description and print ------------------------------------------------------------------

TEST(MassPropertiesBuilderAutomation, ClassIsDescribedOnceInItsOrder) {
  mass_test::InProcess(Regime::New, [] {
    const tag_t part = mass_store_test::NewRootPart("ja_props_description");
    MassPropertiesBuilder* builder = NewWeights(part, {part});
    // Looked up before the first journalled accessor call of this test, so the entry cannot be a
    // result of describing the builder class.
    const Kora::JAM::ClassDescription* creator = Kora::JAM::Types::FindClass("QVOpen.PropertiesManager");
    ASSERT_NE(creator, nullptr) << "the creator method is registered at load";
    EXPECT_NE(
        std::find(creator->creator_methods.begin(), creator->creator_methods.end(), "CreateMassPropertiesBuilder"),
        creator->creator_methods.end());

    // No journalled accessor may run before this point. The class is described on the first such
    // call and only then, so an earlier one would have its lines wiped here and the expected list
    // would never appear.
    Kora::JAM::Types::ClearDescriptionLog();
    double accuracy = 0.0;
    ASSERT_EQ(XJA_MASS_PROPERTIES_BUILDER_get_Accuracy(builder, &accuracy), 0);
    ASSERT_EQ(XJA_MASS_PROPERTIES_BUILDER_set_Accuracy(builder, 0.9), 0);
    // A copy, so cutting it to ten lines leaves the log itself whole for the count further down.
    // The size is asserted first because resize would pad a shorter list with empty strings.
    std::vector<std::string> lines = Kora::JAM::Types::DescriptionLog();
    ASSERT_GE(lines.size(), 10u);
    lines.resize(10);
    // The superclass, the selection list type and the enum are looked up before the class is
    // created; the enum members, the print function, the initialiser and the accessor follow it.
    // The order is part of the check.
    const std::vector<std::string> expected = {
        "lookup_or_create_class QVOpen.Builder",
        "lookup_or_create_template_class QVOpen.SelectQVObjectList QVOpen.SelectObjectList QVOpen.QVObject",
        "lookup_or_create_enum QVOpen.MassPropertiesBuilder.UpdateOptions 4",
        "create_class QVOpen.MassPropertiesBuilder QVOpen.Builder",
        "add_enum_member QVOpen.MassPropertiesBuilder.UpdateOptions No 0",
        "add_enum_member QVOpen.MassPropertiesBuilder.UpdateOptions Yes 1",
        "add_enum_member QVOpen.MassPropertiesBuilder.UpdateOptions Mixed 2",
        "test_register_print_fn QVOpen.MassPropertiesBuilder",
        "register_initialisation_function QVOpen.MassPropertiesBuilder",
        "declare_ptr_property_accessor QVOpen.MassPropertiesBuilder SelectedObjects 0 1",
    };
    EXPECT_EQ(lines, expected);
    // Counts over the whole log, beyond the ten lines compared above. Both DescriptionLog() calls
    // have to give the same container, or begin and end would not form a range.
    EXPECT_EQ(std::count(Kora::JAM::Types::DescriptionLog().begin(), Kora::JAM::Types::DescriptionLog().end(),
                         "create_class QVOpen.MassPropertiesBuilder QVOpen.Builder"),
              1)
        << "the second call describes nothing";

    const Kora::JAM::ClassDescription* described = Kora::JAM::Types::FindClass(kClass);
    ASSERT_NE(described, nullptr);
    EXPECT_EQ(described->superclass, "QVOpen.Builder");
    // Only the object-valued property is declared as an accessor. The three scalar ones are shown
    // by the registered print function instead.
    ASSERT_EQ(described->accessors.size(), 1u);
    EXPECT_EQ(described->accessors[0].property, "SelectedObjects");
    EXPECT_NE(described->print, nullptr);
    EXPECT_NE(described->initialise_builder, nullptr);
  });
}

TEST(MassPropertiesBuilderAutomation, AutotestPrintsTheScalarPropertiesInOrder) {
  mass_test::InProcess(Regime::New, [] {
    const tag_t part = mass_store_test::NewRootPart("ja_props_print");
    MassPropertiesBuilder* builder = NewWeights(part, {part});
    // Besides giving the print a known value, this journalled call makes sure the class is
    // described, and the description is what registers the print function.
    ASSERT_EQ(XJA_MASS_PROPERTIES_BUILDER_set_Accuracy(builder, 0.25), 0);
    Kora::JAM::Autotest::EnableAPIPrint(kClass);
    Kora::JAM::Autotest::ClearOutput();
    Kora::JAM::Autotest::PrintObject(builder->GetTag(), "weights");
    const std::string printed = Kora::JAM::Autotest::Output();
    Kora::JAM::Autotest::DisableAPIPrint();
    const size_t update = printed.find("GetUpdateOnSave");
    const size_t load = printed.find("GetLoadPartialComponents");
    const size_t accuracy = printed.find("GetAccuracy");
    // Presence is checked before order because npos is the largest size_t: with GetAccuracy
    // missing, load < accuracy would still hold.
    ASSERT_NE(update, std::string::npos) << printed;
    ASSERT_NE(load, std::string::npos) << printed;
    ASSERT_NE(accuracy, std::string::npos) << printed;
    EXPECT_LT(update, load);
    EXPECT_LT(load, accuracy);
    for (const char* shown : {"updateOption", "UpdateOptions", "loadPartialComponents", "accuracy", "0.25"}) {
      EXPECT_NE(printed.find(shown), std::string::npos) << shown << "\n" << printed;
    }
    // The selection is an object, not a scalar, and must stay out of the printed text.
    EXPECT_EQ(printed.find("GetSelectedObjects"), std::string::npos) << printed;
  });
}

// ---- Property owner --------------------------------------------------------------------------------

TEST(MassPropertiesBuilderAutomation, OwnerReadsWithoutJournalAndJournalsItsSets) {
  mass_test::InProcess(Regime::New, [] {
    const tag_t part = mass_store_test::NewRootPart("ja_props_owner");
    MassPropertiesBuilder* builder = NewWeights(part, {part});
    ASSERT_EQ(XJA_MASS_PROPERTIES_BUILDER_set_Accuracy(builder, 0.5), 0);
    Kora::Property::Owner* owner = Kora::JAM::PropertyMapper::GetPropertyOwner(kClass);
    ASSERT_NE(owner, nullptr);
    // Cleared after the set of Accuracy above, so that the later check for an empty journal speaks
    // of the reads alone.
    Journal::Clear();

    struct Name {
      const char* name;
      Kora::Property::Kind kind;
    };
    // Names match without regard to case, and with either all of their underscores or none:
    // UPDATE_ON_SAVE and updateonsave reach the same property, while update_onsave does not.
    for (const Name& n :
         {Name{"SelectedObjects", Kora::Property::Kind::Subobject},
          Name{"selected_objects", Kora::Property::Kind::Subobject}, Name{"UPDATE_ON_SAVE", Kora::Property::Kind::Enum},
          Name{"updateonsave", Kora::Property::Kind::Enum},
          Name{"Load_Partial_Components", Kora::Property::Kind::Logical},
          Name{"ACCURACY", Kora::Property::Kind::Double}}) {
      // The returned value belongs to the caller, hence the unique_ptr here and the delete in the
      // null builder case.
      std::unique_ptr<Kora::Property::Value> value(owner->GetPropertyValue(builder, n.name));
      ASSERT_NE(value, nullptr) << n.name;
      EXPECT_EQ(value->GetKind(), n.kind) << n.name;
    }
    std::unique_ptr<Kora::Property::Value> selection(owner->GetPropertyValue(builder, "SelectedObjects"));
    // The value refers to the builder's own list, not to a copy of it.
    EXPECT_EQ(selection->GetSubobject(), static_cast<void*>(builder->GetSelectedObjects()));
    EXPECT_STREQ(static_cast<Kora::Property::Subobject*>(selection.get())->GetClassName(), "QVOpen.SelectQVObjectList");
    EXPECT_EQ(std::unique_ptr<Kora::Property::Value>(owner->GetPropertyValue(builder, "update_onsave")), nullptr)
        << "a name with only some of the underscores is the superclass owner's";
    EXPECT_EQ(CodeOf([&] { delete owner->GetPropertyValue(nullptr, "Accuracy"); }), 68);

    Kora::Property::List all;
    owner->GetPropertyValues(builder, all);
    EXPECT_TRUE(Journal::Records().empty()) << "reading leaves no journal record";
    // The class's own four properties come first and in a fixed order; further ones after them are
    // accepted, so only indexes 0 to 3 are pinned.
    ASSERT_GE(all.Count(), 4);
    EXPECT_STREQ(all.NameAt(0), "SelectedObjects");
    EXPECT_STREQ(all.NameAt(1), "UpdateOnSave");
    EXPECT_STREQ(all.NameAt(2), "LoadPartialComponents");
    EXPECT_STREQ(all.NameAt(3), "Accuracy");
    EXPECT_EQ(all.GetProperty("Accuracy")->GetDouble(), 0.5);
    Kora::Property::List zero;
    // A null builder is an error for a single read, but here it fills the list with zero values: a
    // null selection, the enum member of value 0 (No), false and 0.0.
    owner->GetPropertyValues(nullptr, zero);
    EXPECT_EQ(zero.GetProperty("SelectedObjects")->GetSubobject(), nullptr);
    EXPECT_EQ(zero.GetProperty("UpdateOnSave")->ToText(), "No");
    EXPECT_FALSE(zero.GetProperty("LoadPartialComponents")->GetLogical());
    EXPECT_EQ(zero.GetProperty("Accuracy")->GetDouble(), 0.0);

    // "Mixed" through the owner is a journalled set of UpdateOnSave.
    std::unique_ptr<Kora::Property::Value> mixed = all.GetProperty("UpdateOnSave")->FromText("Mixed");
    ASSERT_NE(mixed, nullptr);
    // The value is only lent, so mixed still owns it afterwards. This differs from List::SetValue
    // below, which is given released pointers.
    ASSERT_EQ(owner->SetPropertyValue(builder, "update_on_save", mixed.get()), 0);
    EXPECT_EQ(builder->GetUpdateOnSave(), JA_MASS_PROPERTIES_BUILDER_UpdateOptionsMixed);
    ASSERT_EQ(Journal::Records().size(), 1u);
    const JournalRecord& set = Journal::Records()[0];
    EXPECT_EQ(set.method, "UpdateOnSave");
    EXPECT_EQ(set.method_type, 2);
    EXPECT_EQ(set.operands.back().name, "updateoption");
    // Mixed has the value 2. The value operand is the last one, after the builder.
    EXPECT_EQ(set.operands.back().integer, 2);

    // The selection is read only here: the request goes to the owner of "QVOpen.Builder".
    Journal::Clear();
    EXPECT_EQ(owner->SetPropertyValue(builder, "SelectedObjects", selection.get()), JAM_ERR_NO_PROPERTY);
    EXPECT_TRUE(Journal::Records().empty());

    // Set all: UpdateOnSave, LoadPartialComponents, Accuracy in that order, the selection left.
    Kora::Property::List changed;
    // The entries go in as Accuracy, SelectedObjects, LoadPartialComponents, UpdateOnSave, so the
    // journal order checked below can come only from the owner, not from the list. Each release()
    // hands the value over to the list. 0.125 is 1/8, exact in binary, so the value parsed from
    // text compares equal.
    changed.SetValue("Accuracy", all.GetProperty("Accuracy")->FromText("0.125").release());
    // Cloned because selection keeps ownership of its own value; giving the list the same pointer
    // would have it deleted twice.
    changed.SetValue("SelectedObjects", selection->Clone().release());
    changed.SetValue("LoadPartialComponents", all.GetProperty("LoadPartialComponents")->FromText("true").release());
    changed.SetValue("UpdateOnSave", all.GetProperty("UpdateOnSave")->FromText("Yes").release());
    owner->SetPropertyValues(builder, changed);
    EXPECT_EQ(builder->GetAccuracy(), 0.125);
    EXPECT_TRUE(builder->GetLoadPartialComponents());
    EXPECT_EQ(builder->GetUpdateOnSave(), JA_MASS_PROPERTIES_BUILDER_UpdateOptionsYes);
    // Four entries were given but three records appear: the selection is passed over without a
    // record.
    ASSERT_EQ(Journal::Records().size(), 3u);
    EXPECT_EQ(Journal::Records()[0].method, "UpdateOnSave");
    EXPECT_EQ(Journal::Records()[1].method, "LoadPartialComponents");
    EXPECT_EQ(Journal::Records()[2].method, "Accuracy");
  });
}

// ---- Persistent class -------------------------------------------------------------------------------

TEST(MassPropertiesBuilderClass, RegistersSixAttributesAndMakesItsObjects) {
  using Kora::Vuvorov::MassPropertiesBuilderClassId;
  // Checked before InProcess is entered, so the class has to be registered by the time the test
  // starts, without any builder being created first.
  ASSERT_NE(MassPropertiesBuilderClassId, 0u);
  EXPECT_EQ(MassPropertiesBuilder::ThisClassId, MassPropertiesBuilderClassId);
  // With null for its first and last arguments the callback returns null, although the class id is
  // the right one.
  EXPECT_EQ(Kora::Vuvorov::CreateMassPropertiesBuilderCallback(nullptr, MassPropertiesBuilderClassId, nullptr),
            nullptr);
  // The two arrays run in parallel, and the position is itself the expected attribute number:
  // m_selectedObjects is 0 and m_accuracy is 5. Inserting or reordering an attribute shifts these
  // numbers, so both arrays and the loop bound of 6 must change together.
  const Kora::OM::AttributeId* ids[] = {
      &MassPropertiesBuilder::m_selectedObjectsAttId,       &MassPropertiesBuilder::m_partsAttId,
      &MassPropertiesBuilder::m_occurrencesAttId,           &MassPropertiesBuilder::m_updateOnSaveAttId,
      &MassPropertiesBuilder::m_loadPartialComponentsAttId, &MassPropertiesBuilder::m_accuracyAttId};
  const char* names[] = {"m_selectedObjects",       "m_parts",   "m_occurrences", "m_updateOnSave",
                         "m_loadPartialComponents", "m_accuracy"};
  for (unsigned i = 0; i < 6; ++i) {
    EXPECT_EQ(ids[i]->askNumber(), i);
    EXPECT_STREQ(ids[i]->askName(), names[i]);
  }

  mass_test::InProcess(Regime::New, [] {
    // Made by class id alone, without the part and tags that NewWeights passes, so the builder
    // starts with no parts. The factory returns the base type, and the cast confirms what was
    // really made.
    Kora::OM::Object* made =
        Kora::OM::ObjectFactory::CreateObject(Kora::Vuvorov::MassPropertiesBuilderClassId, 1, nullptr);
    auto* builder = dynamic_cast<MassPropertiesBuilder*>(made);
    ASSERT_NE(builder, nullptr);
    EXPECT_EQ(builder->GetNumParts(), 0);
    const tag_t a = mass_store_test::NewRootPart("ja_props_class_a");
    const tag_t b = mass_store_test::NewRootPart("ja_props_class_b");
    // Index 0 of no array makes one element; the length appends; two beyond is refused.
    builder->SetPartsElem(0, a);
    // After index 0 the length is 1, so index 1 equals the length and appends, giving {a, b}.
    builder->SetPartsElem(1, b);
    EXPECT_EQ(builder->GetPartsRange(), (std::vector<tag_t>{a, b}));
    // With two elements the appending index is 2, so 4 lies beyond it. The call must fail before
    // it changes anything, which the next line confirms.
    EXPECT_EQ(CodeOf([&] { builder->SetPartsElem(4, a); }), OM_ERR_INDEX_OUT_OF_RANGE);
    EXPECT_EQ(builder->GetPartsRange(), (std::vector<tag_t>{a, b})) << "nothing is stored";
    // The occurrence count is set directly, without storing elements one at a time as for the
    // parts.
    builder->SetNumOccurrences(2);
    EXPECT_EQ(builder->GetNumOccurrences(), 2);
    // This test made the object itself and deletes it as its last step; builder and made both
    // point to it and must not be used afterwards.
    OM_delete_object(builder);
  });
}

}  // namespace
