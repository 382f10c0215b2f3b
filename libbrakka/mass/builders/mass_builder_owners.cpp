// The property owners of the mass assignment, calculation, export, import and limitation builder
// classes: each reads the class's properties through its unjournalled interface and writes the
// settable ones through its journalled interface, by CamelCase or snake_case name.
#include <ja_property_owner.h>
#include <mass_builder_interfaces.h>
#include <mass_builders.h>

namespace Kora::JAM {

namespace {

using Kora::Automation::EnumTable;
using Kora::Automation::TableOwner;
using Kora::MassJA::Gateway_MassAssignmentBuilder_Interface;
using Kora::MassJA::Gateway_MassCalculationBuilder_Interface;
using Kora::MassJA::Gateway_MassExportBuilder_Interface;
using Kora::MassJA::Gateway_MassImportBuilder_Interface;
using Kora::MassJA::Gateway_MassLimitationBuilder_Interface;

// Class names given to the Subobject rows in every table below: kList goes with the Objects rows
// and kExpression with the rows whose value is an expression. A Subobject row takes a getter but
// no setter, so a table offers no way to replace the list or expression itself, only to fetch it.
constexpr const char* kList = "QVOpen.SelectQVObjectList";
constexpr const char* kExpression = "QVOpen.Expression";
// All five owners hand this one name to TableOwner as their superclass.
constexpr const char* kSuperclass = "QVOpen.Builder";

// Names pair with numbers by position, so "UserDefined1" is 1 and "UserDefined4" is 4. A new name
// needs its number at the same place in the second list. The function-local static is built on the
// first call, so its use does not depend on the order in which globals are initialised.
const EnumTable& ValueTypesTable() {
  static const EnumTable table =
      EnumTable::Make("Asserted,UserDefined1,UserDefined2,UserDefined3,UserDefined4", {0, 1, 2, 3, 4});
  return table;
}

// Paired by position like the table above: "MassOnly" is 0, "DensityMass" 1, "DensityVolume" 2 and
// "MassVolume" 3.
const EnumTable& MassTypesTable() {
  static const EnumTable table = EnumTable::Make("MassOnly,DensityMass,DensityVolume,MassVolume", {0, 1, 2, 3});
  return table;
}

// ---- "QVOpen.Vuvorov.MassAssignmentBuilder" ------------------------------------------------------

using I_A = Gateway_MassAssignmentBuilder_Interface;
using AssignmentRows = Kora::Automation::Rows<I_A, Kora::MassJA::AssignmentBuilder>;

// Adds no behaviour of its own: the class exists so that its constructor can hand TableOwner the
// names and the rows, and everything else is inherited.
class Gateway_MassAssignmentBuilderPropertyOwner : public TableOwner<I_A, Kora::MassJA::AssignmentBuilder> {
 public:
  // Each row ties a property name, written out as text, to member functions of I_A. The compiler
  // checks the member functions but not the text, so a misspelt name or a getter paired with
  // another property's setter of the same type still compiles. Enumeration rows receive the table
  // function itself, uncalled. DeriveOption is an Integer row, so it has no value names, unlike
  // ValueType and MassType.
  Gateway_MassAssignmentBuilderPropertyOwner()
      : TableOwner("QVOpen.Vuvorov.MassAssignmentBuilder", kSuperclass, "Gateway_MassAssignmentBuilderPropertyOwner",
                   {AssignmentRows::Subobject("Objects", kList, &I_A::get_Objects),
                    AssignmentRows::Logical("AssignmentStatus", &I_A::get_AssignmentStatus, &I_A::set_AssignmentStatus),
                    AssignmentRows::Enumeration("ValueType", ValueTypesTable, &I_A::get_ValueType, &I_A::set_ValueType),
                    AssignmentRows::Enumeration("MassType", MassTypesTable, &I_A::get_MassType, &I_A::set_MassType),
                    AssignmentRows::Subobject("Mass", kExpression, &I_A::get_Mass),
                    AssignmentRows::Subobject("Density", kExpression, &I_A::get_Density),
                    AssignmentRows::Subobject("Volume", kExpression, &I_A::get_Volume),
                    AssignmentRows::Logical("MassStatus", &I_A::get_MassStatus, &I_A::set_MassStatus),
                    AssignmentRows::Logical("DensityStatus", &I_A::get_DensityStatus, &I_A::set_DensityStatus),
                    AssignmentRows::Logical("VolumeStatus", &I_A::get_VolumeStatus, &I_A::set_VolumeStatus),
                    AssignmentRows::Logical("AreaStatus", &I_A::get_AreaStatus, &I_A::set_AreaStatus),
                    AssignmentRows::Subobject("Area", kExpression, &I_A::get_Area),
                    AssignmentRows::Logical("GravityCenterStatus", &I_A::get_GravityCenterStatus,
                                            &I_A::set_GravityCenterStatus),
                    AssignmentRows::Subobject("GravityCenterX", kExpression, &I_A::get_GravityCenterX),
                    AssignmentRows::Subobject("GravityCenterY", kExpression, &I_A::get_GravityCenterY),
                    AssignmentRows::Subobject("GravityCenterZ", kExpression, &I_A::get_GravityCenterZ),
                    AssignmentRows::Logical("InertiaStatus", &I_A::get_InertiaStatus, &I_A::set_InertiaStatus),
                    AssignmentRows::Subobject("MomentsInertiaXX", kExpression, &I_A::get_MomentsInertiaXX),
                    AssignmentRows::Subobject("MomentsInertiaYY", kExpression, &I_A::get_MomentsInertiaYY),
                    AssignmentRows::Subobject("MomentsInertiaZZ", kExpression, &I_A::get_MomentsInertiaZZ),
                    AssignmentRows::Subobject("ProductsInertiaXY", kExpression, &I_A::get_ProductsInertiaXY),
                    AssignmentRows::Subobject("ProductsInertiaXZ", kExpression, &I_A::get_ProductsInertiaXZ),
                    AssignmentRows::Subobject("ProductsInertiaYZ", kExpression, &I_A::get_ProductsInertiaYZ),
                    AssignmentRows::Integer("DeriveOption", &I_A::get_DeriveOption, &I_A::set_DeriveOption)}) {}
};

// ---- "QVOpen.Vuvorov.MassCalculationBuilder" -----------------------------------------------------

using I_C = Gateway_MassCalculationBuilder_Interface;
using CalculationRows = Kora::Automation::Rows<I_C, Kora::MassJA::CalculationBuilder>;

// Same pattern as the assignment owner, with the member functions taken from I_C.
class Gateway_MassCalculationBuilderPropertyOwner : public TableOwner<I_C, Kora::MassJA::CalculationBuilder> {
 public:
  // The list can only be fetched, while the group name can be read and written. LocaleText matches
  // accessors that carry the name as locale text, which is why CalculateThroughBuilder converts a
  // group name before it calls the same setter.
  Gateway_MassCalculationBuilderPropertyOwner()
      : TableOwner("QVOpen.Vuvorov.MassCalculationBuilder", kSuperclass, "Gateway_MassCalculationBuilderPropertyOwner",
                   {CalculationRows::Subobject("Objects", kList, &I_C::get_Objects),
                    CalculationRows::LocaleText("ComponentGroupName", &I_C::get_ComponentGroupName,
                                                &I_C::set_ComponentGroupName)}) {}
};

// ---- "QVOpen.Vuvorov.MassExportBuilder" and "QVOpen.Vuvorov.MassImportBuilder" -------------------

// The two classes share one table: the list and the file.
template <class Builder>
class FileBuilderOwner : public TableOwner<Kora::MassJA::Gateway_MassFileBuilder_Interface<Builder>, Builder> {
  using I_F = Kora::MassJA::Gateway_MassFileBuilder_Interface<Builder>;
  using FileRows = Kora::Automation::Rows<I_F, Builder>;

 public:
  // The class name and the source name come in as arguments because the template body is the same
  // for both builders and cannot tell them apart. The base is spelt with its template arguments
  // since it depends on Builder. A row added here appears on both the export and the import class.
  FileBuilderOwner(const char* class_name, const char* source)
      : TableOwner<I_F, Builder>(class_name, kSuperclass, source,
                                 {FileRows::Subobject("Objects", kList, &I_F::get_Objects),
                                  FileRows::LocaleText("File", &I_F::get_File, &I_F::set_File)}) {}
};

// Only the Builder argument and the two names differ from the import owner. The argument also
// selects a separate interface type, so the rows of the two classes are not interchangeable.
class Gateway_MassExportBuilderPropertyOwner : public FileBuilderOwner<Kora::MassJA::ExportBuilder> {
 public:
  // The second string is this class's own name, not the template's.
  Gateway_MassExportBuilderPropertyOwner()
      : FileBuilderOwner("QVOpen.Vuvorov.MassExportBuilder", "Gateway_MassExportBuilderPropertyOwner") {}
};

// Counterpart of the export owner. A property that only one of the two should have cannot go into
// the shared table.
class Gateway_MassImportBuilderPropertyOwner : public FileBuilderOwner<Kora::MassJA::ImportBuilder> {
 public:
  // The first string selects the automation class, so swapping it with the export one would attach
  // these rows to the wrong builder.
  Gateway_MassImportBuilderPropertyOwner()
      : FileBuilderOwner("QVOpen.Vuvorov.MassImportBuilder", "Gateway_MassImportBuilderPropertyOwner") {}
};

// ---- "QVOpen.Vuvorov.MassLimitationBuilder" ------------------------------------------------------

using I_L = Gateway_MassLimitationBuilder_Interface;
using LimitationRows = Kora::Automation::Rows<I_L, Kora::MassJA::LimitationBuilder>;
using LimitationRow = LimitationRows::Row;

// Objects, then per quantity: maximum status, maximum, minimum status, minimum.
std::vector<LimitationRow> LimitationTable() {
  // The list starts with the one row that belongs to no quantity; the macros below append the rest
  // in order.
  std::vector<LimitationRow> rows = {LimitationRows::Subobject("Objects", kList, &I_L::get_Objects)};
// Builds two rows from name pieces, so text and member functions cannot drift apart. With Maximum,
// S and T the rows are "MaximumSStatusT", using get_ and set_MaximumSStatusT, and "MaximumST",
// using get_MaximumST. The suffix comes after "Status", not before it.
#define MASS_LIMITATION_OWNER_LIMIT(Bound, Stem, Suffix)                                                       \
  rows.push_back(LimitationRows::Logical(#Bound #Stem "Status" #Suffix, &I_L::get_##Bound##Stem##Status##Suffix, \
                                         &I_L::set_##Bound##Stem##Status##Suffix));                            \
  rows.push_back(LimitationRows::Subobject(#Bound #Stem #Suffix, kExpression, &I_L::get_##Bound##Stem##Suffix));
// Maximum goes before Minimum, which makes four rows for each quantity.
#define MASS_LIMITATION_OWNER_QUANTITY(Stem, Suffix) \
  MASS_LIMITATION_OWNER_LIMIT(Maximum, Stem, Suffix) \
  MASS_LIMITATION_OWNER_LIMIT(Minimum, Stem, Suffix)
  // Expands the quantity list with the macro above, so a quantity added to that list gains its
  // rows here without an edit. I_L must then have the matching accessors, or this line fails to
  // compile.
  MASS_LIMITATION_QUANTITIES(MASS_LIMITATION_OWNER_QUANTITY)
#undef MASS_LIMITATION_OWNER_QUANTITY
#undef MASS_LIMITATION_OWNER_LIMIT
  return rows;
}

// Differs from the other owners in that its table comes from a function, because the rows are
// appended by statements, which an initialiser list cannot hold.
class Gateway_MassLimitationBuilderPropertyOwner : public TableOwner<I_L, Kora::MassJA::LimitationBuilder> {
 public:
  // LimitationTable runs once for each owner constructed, and its result is passed straight to the
  // base.
  Gateway_MassLimitationBuilderPropertyOwner()
      : TableOwner("QVOpen.Vuvorov.MassLimitationBuilder", kSuperclass, "Gateway_MassLimitationBuilderPropertyOwner",
                   LimitationTable()) {}
};

// Nothing in this namespace refers to these five objects again, and the unnamed namespace hides
// them from other files. They are defined for what their constructors do, so none should be
// removed as unused. They are constructed in the order written.
Gateway_MassAssignmentBuilderPropertyOwner g_assignment_owner;
Gateway_MassCalculationBuilderPropertyOwner g_calculation_owner;
Gateway_MassExportBuilderPropertyOwner g_export_owner;
Gateway_MassImportBuilderPropertyOwner g_import_owner;
Gateway_MassLimitationBuilderPropertyOwner g_limitation_owner;

}  // namespace

}  // namespace Kora::JAM
