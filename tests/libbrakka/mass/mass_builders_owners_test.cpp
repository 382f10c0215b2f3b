// The property owners of the mass assignment, calculation, export, import and limitation
// builders: properties by CamelCase and snake_case names in any case, the kinds and class names
// of the values, reads through the unjournalled and writes through the journalled interface,
// setter codes raised as "prop err", a null builder, the order of get all and set all, names an
// owner does not know, and a list without a settable property.
#include <gtest/gtest.h>
#include <kora/property.h>
#include <mass_builder_interfaces.h>
#include <mass_builders.h>

#include <string>
#include <vector>

#include "mass_builders_support.h"
#include "mass_regime.h"
#include "mass_store_support.h"

namespace {

using mass_test::Regime;
using namespace mass_builders_test;
using namespace Kora::MassJA;
namespace P = Kora::Property;

// Interfaces standing in for the classes' bindings: every call goes to the implementation
// function; setters are logged ("journalled" or "plain") and may be told to answer a code.
struct CallLog {
  // One entry per setter call, in call order, as kind, "set" and property. The entry is added
  // before setter_code is looked at, so refused calls are listed too.
  std::vector<std::string> calls;
  // While this is not zero, every setter returns it without reaching the builder, whose value
  // therefore stays as it was.
  int setter_code = 0;
};

// Needs a kind_ member in the class that uses it. The property name is used both as text for the
// log and as part of two function names, so it must match the interface exactly.
#define LOGGED_SETTER(Log, Prefix, Builder, Property, Type)                   \
  int set_##Property(Builder* b, Type v) override {                         \
    Log->calls.push_back(std::string(kind_) + " set " #Property);           \
    if (Log->setter_code != 0) return Log->setter_code;                     \
    return JAX_MASS_##Prefix##_BUILDER_set_##Property(b, v);                 \
  }
// Getters leave no trace in the log, so the tests can compare the whole log with the expected
// writes even after reads.
#define FORWARD_GETTER(Prefix, Builder, Property, Type) \
  int get_##Property(Builder* b, Type* v) override { return JAX_MASS_##Prefix##_BUILDER_get_##Property(b, v); }

// Both the journalled and the plain binding are instances of this one class and differ only in the
// kind they log. Reads and writes reach the same builder functions either way, so the log is the
// only sign of which interface was used.
class Assignment : public Gateway_MassAssignmentBuilder_Interface {
 public:
  Assignment(CallLog* log, const char* kind) : log_(log), kind_(kind) {}
  unsigned int GetInterfaceCode() const override { return kMassAssignmentBuilderInterfaceId; }
  FORWARD_GETTER(ASSIGNMENT, AssignmentBuilder, Objects, Kora::SELECT_OBJECT_list*)
  FORWARD_GETTER(ASSIGNMENT, AssignmentBuilder, Mass, Kora::EXP_expression*)
  FORWARD_GETTER(ASSIGNMENT, AssignmentBuilder, Density, Kora::EXP_expression*)
  FORWARD_GETTER(ASSIGNMENT, AssignmentBuilder, Volume, Kora::EXP_expression*)
  FORWARD_GETTER(ASSIGNMENT, AssignmentBuilder, Area, Kora::EXP_expression*)
  FORWARD_GETTER(ASSIGNMENT, AssignmentBuilder, GravityCenterX, Kora::EXP_expression*)
  FORWARD_GETTER(ASSIGNMENT, AssignmentBuilder, GravityCenterY, Kora::EXP_expression*)
  FORWARD_GETTER(ASSIGNMENT, AssignmentBuilder, GravityCenterZ, Kora::EXP_expression*)
  FORWARD_GETTER(ASSIGNMENT, AssignmentBuilder, MomentsInertiaXX, Kora::EXP_expression*)
  FORWARD_GETTER(ASSIGNMENT, AssignmentBuilder, MomentsInertiaYY, Kora::EXP_expression*)
  FORWARD_GETTER(ASSIGNMENT, AssignmentBuilder, MomentsInertiaZZ, Kora::EXP_expression*)
  FORWARD_GETTER(ASSIGNMENT, AssignmentBuilder, ProductsInertiaXY, Kora::EXP_expression*)
  FORWARD_GETTER(ASSIGNMENT, AssignmentBuilder, ProductsInertiaXZ, Kora::EXP_expression*)
  FORWARD_GETTER(ASSIGNMENT, AssignmentBuilder, ProductsInertiaYZ, Kora::EXP_expression*)
#define LOGICAL(Property)                                    \
  FORWARD_GETTER(ASSIGNMENT, AssignmentBuilder, Property, bool) \
  LOGGED_SETTER(log_, ASSIGNMENT, AssignmentBuilder, Property, bool)
  LOGICAL(AssignmentStatus)
  LOGICAL(MassStatus)
  LOGICAL(DensityStatus)
  LOGICAL(VolumeStatus)
  LOGICAL(AreaStatus)
  LOGICAL(GravityCenterStatus)
  LOGICAL(InertiaStatus)
#undef LOGICAL
  FORWARD_GETTER(ASSIGNMENT, AssignmentBuilder, ValueType, JA_MASS_ASSIGNMENT_BUILDER_ValueTypes)
  LOGGED_SETTER(log_, ASSIGNMENT, AssignmentBuilder, ValueType, JA_MASS_ASSIGNMENT_BUILDER_ValueTypes)
  FORWARD_GETTER(ASSIGNMENT, AssignmentBuilder, MassType, JA_MASS_ASSIGNMENT_BUILDER_MassTypes)
  LOGGED_SETTER(log_, ASSIGNMENT, AssignmentBuilder, MassType, JA_MASS_ASSIGNMENT_BUILDER_MassTypes)
  FORWARD_GETTER(ASSIGNMENT, AssignmentBuilder, DeriveOption, int)
  LOGGED_SETTER(log_, ASSIGNMENT, AssignmentBuilder, DeriveOption, int)
  int GetAssignmentValues(AssignmentBuilder* b) override { return JAX_MASS_ASSIGNMENT_BUILDER_GetAssignmentValues(b); }

 private:
  CallLog* log_;
  const char* kind_;
};

// The group name is read as char* but set as const char*, hence the different types given to the
// getter and setter macros.
class Calculation : public Gateway_MassCalculationBuilder_Interface {
 public:
  Calculation(CallLog* log, const char* kind) : log_(log), kind_(kind) {}
  unsigned int GetInterfaceCode() const override { return kMassCalculationBuilderInterfaceId; }
  FORWARD_GETTER(CALCULATION, CalculationBuilder, Objects, Kora::SELECT_OBJECT_list*)
  FORWARD_GETTER(CALCULATION, CalculationBuilder, ComponentGroupName, char*)
  LOGGED_SETTER(log_, CALCULATION, CalculationBuilder, ComponentGroupName, const char*)

 private:
  CallLog* log_;
  const char* kind_;
};

// File is the only property with a setter here; the object list can only be read.
class Export : public Gateway_MassExportBuilder_Interface {
 public:
  Export(CallLog* log, const char* kind) : log_(log), kind_(kind) {}
  unsigned int GetInterfaceCode() const override { return kMassExportBuilderInterfaceId; }
  FORWARD_GETTER(EXPORT, ExportBuilder, Objects, Kora::SELECT_OBJECT_list*)
  FORWARD_GETTER(EXPORT, ExportBuilder, File, char*)
  LOGGED_SETTER(log_, EXPORT, ExportBuilder, File, const char*)

 private:
  CallLog* log_;
  const char* kind_;
};

// The members are generated from the library's own list of quantities. Each quantity gets a
// maximum and a minimum, and each bound a status that can be set and an expression that can only
// be read: MomentsInertia with XX gives MaximumMomentsInertiaStatusXX and MaximumMomentsInertiaXX,
// then the same for Minimum. Mass builder loading stays a plain forward.
class Limitation : public Gateway_MassLimitationBuilder_Interface {
 public:
  Limitation(CallLog* log, const char* kind) : log_(log), kind_(kind) {}
  unsigned int GetInterfaceCode() const override { return kMassLimitationBuilderInterfaceId; }
  FORWARD_GETTER(LIMITATION, LimitationBuilder, Objects, Kora::SELECT_OBJECT_list*)
#define LIMIT(Bound, Stem, Suffix)                                                          \
  FORWARD_GETTER(LIMITATION, LimitationBuilder, Bound##Stem##Status##Suffix, bool)          \
  LOGGED_SETTER(log_, LIMITATION, LimitationBuilder, Bound##Stem##Status##Suffix, bool)     \
  FORWARD_GETTER(LIMITATION, LimitationBuilder, Bound##Stem##Suffix, Kora::EXP_expression*)
#define QUANTITY(Stem, Suffix) LIMIT(Maximum, Stem, Suffix) LIMIT(Minimum, Stem, Suffix)
  MASS_LIMITATION_QUANTITIES(QUANTITY)
#undef QUANTITY
#undef LIMIT
  int GetLimitationValues(LimitationBuilder* b) override { return JAX_MASS_LIMITATION_BUILDER_GetLimitationValues(b); }

 private:
  CallLog* log_;
  const char* kind_;
};
#undef FORWARD_GETTER
#undef LOGGED_SETTER

// The stand-in bindings of the four classes, registered for the life of a test process.
struct Bindings {
  CallLog log;
  Assignment assignment_j{&log, "journalled"}, assignment_u{&log, "plain"};
  Calculation calculation_j{&log, "journalled"}, calculation_u{&log, "plain"};
  Export export_j{&log, "journalled"}, export_u{&log, "plain"};
  Limitation limitation_j{&log, "journalled"}, limitation_u{&log, "plain"};
  // The journalled interface comes first and the plain one second. Swapping them would make the
  // write tests log "plain".
  Kora::JAM::ClassInitializer a{"QVOpen.Vuvorov.MassAssignmentBuilder", &assignment_j, &assignment_u};
  Kora::JAM::ClassInitializer c{"QVOpen.Vuvorov.MassCalculationBuilder", &calculation_j, &calculation_u};
  Kora::JAM::ClassInitializer e{"QVOpen.Vuvorov.MassExportBuilder", &export_j, &export_u};
  Kora::JAM::ClassInitializer l{"QVOpen.Vuvorov.MassLimitationBuilder", &limitation_j, &limitation_u};
};

// Finds the owner by the full class name, the same string the initializers in Bindings register.
P::Owner* OwnerOf(const char* class_name) { return Kora::JAM::PropertyMapper::GetPropertyOwner(class_name); }

// Runs the body in a fresh process with the stand-in bindings and a root part.
void WithBindings(const std::function<void(Bindings&, tag_t)>& body) {
  mass_test::InProcess(Regime::New, [&] {
    // A local of the process body, so the registration lasts until the test body has returned. It
    // is made before the root part and before any builder.
    Bindings bindings;
    const tag_t root = mass_store_test::NewRootPart("owners_root");
    body(bindings, root);
  });
}

TEST(MassBuilderOwners, PropertiesAnswerToBothNamesInAnyCase) {
  WithBindings([](Bindings&, tag_t root) {
    auto* b = NewBuilder<AssignmentBuilder>(JAX_MASS_COLLECTION_create_assignment_builder, root, root);
    // DensityVolume has the value 2, which is also its place in the list of names checked below.
    b->SetMassType(JA_MASS_ASSIGNMENT_BUILDER_MassTypesDensityVolume);
    P::Owner* owner = OwnerOf("QVOpen.Vuvorov.MassAssignmentBuilder");
    for (const char* name : {"mass_type", "MassType", "MASSTYPE", "Mass_Type"}) {
      SCOPED_TRACE(name);
      // The caller owns the returned value, so it is held in a unique_ptr throughout.
      std::unique_ptr<P::Value> value(owner->GetPropertyValue(b, name));
      ASSERT_NE(value, nullptr);
      // The kind is asserted before the downcast, since static_cast itself checks nothing.
      ASSERT_EQ(value->GetKind(), P::Kind::Enum);
      EXPECT_EQ(value->GetEnum(), 2);
      const auto& names = static_cast<P::Enum*>(value.get())->GetNames();
      EXPECT_EQ(names, (std::vector<std::string>{"MassOnly", "DensityMass", "DensityVolume", "MassVolume"}));
    }
    std::unique_ptr<P::Value> gx(owner->GetPropertyValue(b, "gravity_center_x"));
    ASSERT_NE(gx, nullptr);
    ASSERT_EQ(gx->GetKind(), P::Kind::Subobject);
    EXPECT_STREQ(static_cast<P::Subobject*>(gx.get())->GetClassName(), "QVOpen.Expression");
    // Both sides are compared as the base object pointer; the property holds the builder's own
    // expression, not a copy.
    EXPECT_EQ(gx->GetSubobject(), static_cast<Kora::OM::Object*>(b->GetGravityCenterX()));
    // In snake_case each capital of the XX suffix becomes a word of its own, so the name ends in
    // x_x.
    std::unique_ptr<P::Value> xx(owner->GetPropertyValue(b, "moments_inertia_x_x"));
    EXPECT_EQ(xx->GetSubobject(), static_cast<Kora::OM::Object*>(b->GetMomentsInertiaXX()));
    std::unique_ptr<P::Value> list(owner->GetPropertyValue(b, "objects"));
    EXPECT_STREQ(static_cast<P::Subobject*>(list.get())->GetClassName(), "QVOpen.SelectQVObjectList");
    // With a builder present, an unknown name gives null and raises nothing. With a null builder
    // the same name raises 68, as the next test shows.
    EXPECT_EQ(owner->GetPropertyValue(b, "NoSuchProperty"), nullptr);

    auto* calc = NewCalculation(root, {root});
    calc->SetComponentGroupName("G1");
    // A string property of another class, asked for in upper case with underscores, shows that
    // name matching is not special to the assignment builder.
    std::unique_ptr<P::Value> group(OwnerOf("QVOpen.Vuvorov.MassCalculationBuilder")
                                        ->GetPropertyValue(calc, "COMPONENT_GROUP_NAME"));
    ASSERT_NE(group, nullptr);
    EXPECT_STREQ(group->GetString(), "G1");
  });
}

TEST(MassBuilderOwners, WritesGoThroughTheJournalledSetterAndCodesAreRaised) {
  WithBindings([](Bindings& bindings, tag_t root) {
    auto* b = NewBuilder<AssignmentBuilder>(JAX_MASS_COLLECTION_create_assignment_builder, root, root);
    P::Owner* owner = OwnerOf("QVOpen.Vuvorov.MassAssignmentBuilder");
    P::Logical yes;
    yes.SetValue(true);
    EXPECT_EQ(owner->SetPropertyValue(b, "AssignmentStatus", &yes), 0);
    // Comparing the whole log also proves that the plain interface was not called and that the
    // setter ran just once.
    EXPECT_EQ(bindings.log.calls, std::vector<std::string>{"journalled set AssignmentStatus"});
    EXPECT_TRUE(b->GetAssignmentStatus());

    bindings.log.calls.clear();
    bindings.log.setter_code = 3520001;
    EXPECT_EQ(CodeOf([&] { owner->SetPropertyValue(b, "area_status", &yes); }), 3520001);
    EXPECT_FALSE(b->GetAreaStatus());
    // Cleared so that the next check is not decided by the forced code.
    bindings.log.setter_code = 0;

    // An expression property is not settable here: the superclass owners answer.
    bindings.log.calls.clear();
    EXPECT_NE(owner->SetPropertyValue(b, "gravity_center_x", &yes), 0);
    // The non-zero answer must come without any setter of this class being tried.
    EXPECT_TRUE(bindings.log.calls.empty());

    // The builder is checked first: a null builder raises 68 even though the name is unknown too.
    EXPECT_EQ(CodeOf([&] { owner->GetPropertyValue(nullptr, "NoSuchProperty"); }), 68) << "before the name";
  });
}

TEST(MassBuilderOwners, GetAllListsTheTableInOrderAndSetAllWritesTheSettableOnes) {
  WithBindings([](Bindings& bindings, tag_t root) {
    auto* limits = NewBuilder<LimitationBuilder>(JAX_MASS_COLLECTION_create_limitation_builder, root, root);
    // Row 5, bound 1 is the minimum of product YZ, the last status in the table. It is switched on
    // so that the read below has a value other than the default to find.
    limits->SetInertiaLimitStatus(5, 1, true);
    P::List all;
    OwnerOf("QVOpen.Vuvorov.MassLimitationBuilder")->GetPropertyValues(limits, all);
    // One object list plus 13 quantities with four entries each makes 53. The list may be longer,
    // so only a lower bound is checked.
    ASSERT_GE(all.Count(), 53);
    // Quantity q, counted from 0, starts at 1 + 4q with maximum status, maximum, minimum status,
    // minimum. Gravity centre X is q = 4 and starts at 17; the minimum status of XX is q = 7, at 1
    // + 28 + 2 = 31; the last entry is 1 + 48 + 3 = 52.
    EXPECT_STREQ(all.NameAt(0), "Objects");
    EXPECT_STREQ(all.NameAt(1), "MaximumMassStatus");
    EXPECT_STREQ(all.NameAt(2), "MaximumMass");
    EXPECT_STREQ(all.NameAt(3), "MinimumMassStatus");
    EXPECT_STREQ(all.NameAt(17), "MaximumGravityCenterStatusX");
    EXPECT_STREQ(all.NameAt(21), "MaximumGravityCenterStatusY");
    EXPECT_STREQ(all.NameAt(31), "MinimumMomentsInertiaStatusXX");
    EXPECT_STREQ(all.NameAt(52), "MinimumProductsInertiaYZ");
    EXPECT_TRUE(all.GetProperty("MinimumProductsInertiaStatusYZ")->GetLogical());

    // Set all writes the 26 statuses, maximum before minimum, through the journalled setters.
    bindings.log.calls.clear();
    OwnerOf("QVOpen.Vuvorov.MassLimitationBuilder")->SetPropertyValues(limits, all);
    // 13 quantities with two bounds each. The expressions and the object list are in the list as
    // well, but they have no setter and so add no call. The size is asserted first because the
    // checks below index into the log.
    ASSERT_EQ(bindings.log.calls.size(), 26u);
    EXPECT_EQ(bindings.log.calls.front(), "journalled set MaximumMassStatus");
    EXPECT_EQ(bindings.log.calls[1], "journalled set MinimumMassStatus");
    EXPECT_EQ(bindings.log.calls.back(), "journalled set MinimumProductsInertiaStatusYZ");

    auto* exporter = NewBuilder<ExportBuilder>(JAX_MASS_COLLECTION_create_export_builder, root, root);
    P::List files;
    OwnerOf("QVOpen.Vuvorov.MassExportBuilder")->GetPropertyValues(exporter, files);
    // The log is shared by all classes, so the limitation entries must go before the export
    // builder is checked.
    bindings.log.calls.clear();
    OwnerOf("QVOpen.Vuvorov.MassExportBuilder")->SetPropertyValues(exporter, files);
    EXPECT_EQ(bindings.log.calls, std::vector<std::string>{"journalled set File"});
  });
}

TEST(MassBuilderOwners, SetAllSkipsWhatTheListLacks) {
  WithBindings([](Bindings& bindings, tag_t root) {
    auto* b = NewBuilder<AssignmentBuilder>(JAX_MASS_COLLECTION_create_assignment_builder, root, root);
    // Set to something recognisable and then left out of the list, to show that a missing name is
    // skipped and not written as zero.
    b->SetValueType(JA_MASS_ASSIGNMENT_BUILDER_ValueTypesUserDefined3);
    P::List some;
    // Created with new and handed to the list; the test does not delete it afterwards.
    auto* status = new P::Logical;
    status->SetValue(true);
    some.SetValue("InertiaStatus", status);
    auto* derive = new P::Integer;
    derive->SetValue(4);
    some.SetValue("DeriveOption", derive);
    OwnerOf("QVOpen.Vuvorov.MassAssignmentBuilder")->SetPropertyValues(b, some);
    // The class has ten settable properties, seven statuses and three others. Exactly two entries
    // means the eight that are absent from the list had no setter call at all.
    EXPECT_EQ(bindings.log.calls,
              (std::vector<std::string>{"journalled set InertiaStatus", "journalled set DeriveOption"}));
    EXPECT_TRUE(b->GetInertiaStatus());
    EXPECT_EQ(b->GetDeriveOption(), 4);
    EXPECT_EQ(b->GetValueType(), JA_MASS_ASSIGNMENT_BUILDER_ValueTypesUserDefined3) << "absent names are left alone";

    // Without a builder every own property reads as its zero value.
    P::List zero;
    // Reading all properties accepts a null builder and fills in an empty string and a null
    // object, unlike reading a single property, which raises 68.
    OwnerOf("QVOpen.Vuvorov.MassCalculationBuilder")->GetPropertyValues(nullptr, zero);
    ASSERT_NE(zero.GetProperty("ComponentGroupName"), nullptr);
    EXPECT_STREQ(zero.GetProperty("ComponentGroupName")->GetString(), "");
    EXPECT_EQ(zero.GetProperty("Objects")->GetSubobject(), nullptr);
  });
}

}  // namespace
