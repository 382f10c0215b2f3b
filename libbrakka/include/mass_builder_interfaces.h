// The interfaces of the mass automation classes that hand-written code and the property owners
// reach through the runtime (Kora::JAM::ClassInitializer::GetJournalledInterface and
// GetUnjournalledInterface, by class name): one operation per member in class order, each taking
// the object first and answering a status; the bindings of the classes implement them.
#pragma once

#include <kora/jam.h>
#include <mass_builders.h>

namespace Kora::MassJA {

// Declares abstract call tables through which callers drive the mass builders without linking to
// their classes. A caller starts at the collection, passes a part tag and gets a builder tag back;
// the builder's own interface then takes the builder object as its first argument. The interfaces
// declare no data, so all settings live in the builder. Results come back through out-parameters,
// since the return value is the status. Callers reach members by virtual slot, so reordering or
// inserting one breaks callers and bindings that are not rebuilt together.
constexpr unsigned int kMassCollectionInterfaceId = 0xB1667EBB;
constexpr unsigned int kMassCalculationBuilderInterfaceId = 0x6F8B5512;
// Export and import share one interface template below, yet each has its own id.
constexpr unsigned int kMassExportBuilderInterfaceId = 0xBBB141DC;
constexpr unsigned int kMassImportBuilderInterfaceId = 0xB0D841C0;
constexpr unsigned int kMassAssignmentBuilderInterfaceId = 0xF9E96E9A;
constexpr unsigned int kMassLimitationBuilderInterfaceId = 0x298EBB11;

// "QVOpen.Vuvorov.MassCollection": the object is the tag of the part.
class Gateway_MassCollection_Interface : public JAM::IJAInterface {
 public:
  // The builder's list skips null tags and keeps the order of the rest: count 3 with tags 51, 0,
  // 52 gives the two objects 51 and 52.
  virtual int create_calculation_builder(tag_t part, int count, const tag_t* tags, tag_t* builder) = 0;
  virtual int create_assignment_builder(tag_t part, tag_t component, tag_t* builder) = 0;
  virtual int create_limitation_builder(tag_t part, tag_t component, tag_t* builder) = 0;
  virtual int create_export_builder(tag_t part, tag_t component, tag_t* builder) = 0;
  virtual int create_import_builder(tag_t part, tag_t component, tag_t* builder) = 0;
  virtual int create_value_builder(tag_t part, tag_t component, tag_t* builder) = 0;
  virtual int create_property_options_builder(tag_t part, tag_t* builder) = 0;
};

// "QVOpen.Vuvorov.MassCalculationBuilder".
class Gateway_MassCalculationBuilder_Interface : public JAM::IJAInterface {
 public:
  virtual int get_Objects(CalculationBuilder* builder, SELECT_OBJECT_list** objects) = 0;
  // The implementation function hands out an SM copy that the caller frees, "" when no name is
  // set. It is UTF-8, whereas the setter expects the locale encoding, so non-ASCII text must be
  // converted before it is passed back.
  virtual int get_ComponentGroupName(CalculationBuilder* builder, char** name) = 0;
  virtual int set_ComponentGroupName(CalculationBuilder* builder, const char* name) = 0;
};

// "QVOpen.Vuvorov.MassExportBuilder" and "QVOpen.Vuvorov.MassImportBuilder".
template <class Builder>
class Gateway_MassFileBuilder_Interface : public JAM::IJAInterface {
 public:
  virtual int get_Objects(Builder* builder, SELECT_OBJECT_list** objects) = 0;
  // For an export builder this starts as the root part's file with its extension swapped, so
  // "dir/bracket.prt" reads "dir/bracket.xml"; without a root part there is no file and the text
  // is "".
  virtual int get_File(Builder* builder, char** file) = 0;
  virtual int set_File(Builder* builder, const char* file) = 0;
};
using Gateway_MassExportBuilder_Interface = Gateway_MassFileBuilder_Interface<ExportBuilder>;
using Gateway_MassImportBuilder_Interface = Gateway_MassFileBuilder_Interface<ImportBuilder>;

// "QVOpen.Vuvorov.MassAssignmentBuilder".
class Gateway_MassAssignmentBuilder_Interface : public JAM::IJAInterface {
 public:
  virtual int get_Objects(AssignmentBuilder* builder, SELECT_OBJECT_list** objects) = 0;
  virtual int get_AssignmentStatus(AssignmentBuilder* builder, bool* value) = 0;
  virtual int set_AssignmentStatus(AssignmentBuilder* builder, bool value) = 0;
  // The value type selects which stored assignment FromRecord loads, so set it before loading
  // values.
  virtual int get_ValueType(AssignmentBuilder* builder, JA_MASS_ASSIGNMENT_BUILDER_ValueTypes* value) = 0;
  virtual int set_ValueType(AssignmentBuilder* builder, JA_MASS_ASSIGNMENT_BUILDER_ValueTypes value) = 0;
  // These numbers differ from the value builder's mass types: DensityMass is 1 here but 4 there,
  // so a cast between the two enumerations picks the wrong type.
  virtual int get_MassType(AssignmentBuilder* builder, JA_MASS_ASSIGNMENT_BUILDER_MassTypes* value) = 0;
  virtual int set_MassType(AssignmentBuilder* builder, JA_MASS_ASSIGNMENT_BUILDER_MassTypes value) = 0;
  // Expressions have getters only: the builder creates each as "0", and a value is changed by
  // editing the expression returned.
  virtual int get_Mass(AssignmentBuilder* builder, EXP_expression** value) = 0;
  virtual int get_Density(AssignmentBuilder* builder, EXP_expression** value) = 0;
  virtual int get_Volume(AssignmentBuilder* builder, EXP_expression** value) = 0;
  virtual int get_MassStatus(AssignmentBuilder* builder, bool* value) = 0;
  virtual int set_MassStatus(AssignmentBuilder* builder, bool value) = 0;
  virtual int get_DensityStatus(AssignmentBuilder* builder, bool* value) = 0;
  virtual int set_DensityStatus(AssignmentBuilder* builder, bool value) = 0;
  virtual int get_VolumeStatus(AssignmentBuilder* builder, bool* value) = 0;
  virtual int set_VolumeStatus(AssignmentBuilder* builder, bool value) = 0;
  virtual int get_AreaStatus(AssignmentBuilder* builder, bool* value) = 0;
  virtual int set_AreaStatus(AssignmentBuilder* builder, bool value) = 0;
  virtual int get_Area(AssignmentBuilder* builder, EXP_expression** value) = 0;
  // One flag covers all three coordinates, unlike the limitation builder, which keeps a flag per
  // coordinate and bound.
  virtual int get_GravityCenterStatus(AssignmentBuilder* builder, bool* value) = 0;
  virtual int set_GravityCenterStatus(AssignmentBuilder* builder, bool value) = 0;
  virtual int get_GravityCenterX(AssignmentBuilder* builder, EXP_expression** value) = 0;
  virtual int get_GravityCenterY(AssignmentBuilder* builder, EXP_expression** value) = 0;
  virtual int get_GravityCenterZ(AssignmentBuilder* builder, EXP_expression** value) = 0;
  virtual int get_InertiaStatus(AssignmentBuilder* builder, bool* value) = 0;
  virtual int set_InertiaStatus(AssignmentBuilder* builder, bool value) = 0;
  virtual int get_MomentsInertiaXX(AssignmentBuilder* builder, EXP_expression** value) = 0;
  virtual int get_MomentsInertiaYY(AssignmentBuilder* builder, EXP_expression** value) = 0;
  virtual int get_MomentsInertiaZZ(AssignmentBuilder* builder, EXP_expression** value) = 0;
  // The slots run XY, XZ, YZ while the builder's fields are declared YZ, XZ, XY, so match them by
  // name and not by position.
  virtual int get_ProductsInertiaXY(AssignmentBuilder* builder, EXP_expression** value) = 0;
  virtual int get_ProductsInertiaXZ(AssignmentBuilder* builder, EXP_expression** value) = 0;
  virtual int get_ProductsInertiaYZ(AssignmentBuilder* builder, EXP_expression** value) = 0;
  virtual int GetAssignmentValues(AssignmentBuilder* builder) = 0;
  virtual int get_DeriveOption(AssignmentBuilder* builder, int* value) = 0;
  virtual int set_DeriveOption(AssignmentBuilder* builder, int value) = 0;
};

// "QVOpen.Vuvorov.MassLimitationBuilder": Objects, then per quantity the maximum status getter
// and setter, the maximum expression, the minimum status getter and setter, the minimum
// expression; last GetLimitationValues.
#define MASS_LIMITATION_INTERFACE_LIMIT(Bound, Stem, Suffix)                                           \
  virtual int get_##Bound##Stem##Status##Suffix(LimitationBuilder* builder, bool* status) = 0;        \
  virtual int set_##Bound##Stem##Status##Suffix(LimitationBuilder* builder, bool status) = 0;         \
  virtual int get_##Bound##Stem##Suffix(LimitationBuilder* builder, EXP_expression** value) = 0;
// The suffix lands after the word Status: GravityCenter with X gives
// get_MaximumGravityCenterStatusX for the flag but get_MaximumGravityCenterX for the expression.
// An empty suffix, as for Mass, gives get_MaximumMassStatus.
#define MASS_LIMITATION_INTERFACE_QUANTITY(Stem, Suffix) \
  MASS_LIMITATION_INTERFACE_LIMIT(Maximum, Stem, Suffix) \
  MASS_LIMITATION_INTERFACE_LIMIT(Minimum, Stem, Suffix)
class Gateway_MassLimitationBuilder_Interface : public JAM::IJAInterface {
 public:
  virtual int get_Objects(LimitationBuilder* builder, SELECT_OBJECT_list** objects) = 0;
  // Thirteen quantities of six members each make 78 slots here. The list is shared with the
  // implementation function declarations, so a new quantity appears in both, and it moves each
  // slot after it, GetLimitationValues included.
  MASS_LIMITATION_QUANTITIES(MASS_LIMITATION_INTERFACE_QUANTITY)
  virtual int GetLimitationValues(LimitationBuilder* builder) = 0;
};
#undef MASS_LIMITATION_INTERFACE_QUANTITY
#undef MASS_LIMITATION_INTERFACE_LIMIT

}  // namespace Kora::MassJA
