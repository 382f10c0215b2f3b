// The interfaces of the mass automation classes that mass_builder_interfaces.h does not hold
// (property options, value and component weights builders), the enumeration of the component
// weights builder, and the exported entry points of every mass automation class.
#pragma once

#include <brakka_export.h>
#include <kora/exp.h>
#include <kora/jam.h>
#include <kora/select_object_list.h>
#include <mass_builder_interfaces.h>
#include <mass_builders.h>

#include <cstdint>

namespace Kora::Vuvorov {
class MassPropertiesBuilder;
}  // namespace Kora::Vuvorov

enum JA_MASS_PROPERTIES_BUILDER_UpdateOptions : int32_t {
  JA_MASS_PROPERTIES_BUILDER_UpdateOptionsNo = 0,
  JA_MASS_PROPERTIES_BUILDER_UpdateOptionsYes = 1,
  JA_MASS_PROPERTIES_BUILDER_UpdateOptionsMixed = 2
};

namespace Kora::MassJA {

constexpr unsigned int kMassPropertyOptionsBuilderInterfaceId = 0x57239101;
constexpr unsigned int kMassValueBuilderInterfaceId = 0x4D1DFC4B;
constexpr unsigned int kMassPropertiesBuilderInterfaceId = 0x59A2D7F1;

// "QVOpen.Vuvorov.MassPropertyOptionsBuilder".
class Gateway_MassPropertyOptionsBuilder_Interface : public JAM::IJAInterface {
 public:
  virtual int get_AccuracyType(MassPropertyOptionsBuilder* builder, JA_MASS_PROPERTY_OPTIONS_BUILDER_AccuracyTypes* type) = 0;
  virtual int set_AccuracyType(MassPropertyOptionsBuilder* builder, JA_MASS_PROPERTY_OPTIONS_BUILDER_AccuracyTypes type) = 0;
  virtual int get_ComponentGroupName(MassPropertyOptionsBuilder* builder, char** name) = 0;
  virtual int set_ComponentGroupName(MassPropertyOptionsBuilder* builder, const char* name) = 0;
};

// "QVOpen.Vuvorov.MassValueBuilder": the sources in the order XX, YY, ZZ, YZ, XZ, XY.
#define JA_MASS_VALUE_INTERFACE_SOURCE(Property)                                                  \
  virtual int get_##Property(ValueBuilder* builder, JA_MASS_VALUE_BUILDER_ValueSourceType* source) = 0; \
  virtual int set_##Property(ValueBuilder* builder, JA_MASS_VALUE_BUILDER_ValueSourceType source) = 0;
class Gateway_MassValueBuilder_Interface : public JAM::IJAInterface {
 public:
  virtual int get_Objects(ValueBuilder* builder, SELECT_OBJECT_list** objects) = 0;
  virtual int get_MassType(ValueBuilder* builder, JA_MASS_VALUE_BUILDER_MassTypes* type) = 0;
  virtual int set_MassType(ValueBuilder* builder, JA_MASS_VALUE_BUILDER_MassTypes type) = 0;
  JA_MASS_VALUE_INTERFACE_SOURCE(Mass)
  JA_MASS_VALUE_INTERFACE_SOURCE(Density)
  JA_MASS_VALUE_INTERFACE_SOURCE(Volume)
  JA_MASS_VALUE_INTERFACE_SOURCE(Area)
  JA_MASS_VALUE_INTERFACE_SOURCE(GravityCenterX)
  JA_MASS_VALUE_INTERFACE_SOURCE(GravityCenterY)
  JA_MASS_VALUE_INTERFACE_SOURCE(GravityCenterZ)
  JA_MASS_VALUE_INTERFACE_SOURCE(InertiaXX)
  JA_MASS_VALUE_INTERFACE_SOURCE(InertiaYY)
  JA_MASS_VALUE_INTERFACE_SOURCE(InertiaZZ)
  JA_MASS_VALUE_INTERFACE_SOURCE(InertiaYZ)
  JA_MASS_VALUE_INTERFACE_SOURCE(InertiaXZ)
  JA_MASS_VALUE_INTERFACE_SOURCE(InertiaXY)
  virtual int GetMassValues(ValueBuilder* builder) = 0;
  virtual int get_AssignRolledUpAttribute(ValueBuilder* builder, bool* assign) = 0;
  virtual int set_AssignRolledUpAttribute(ValueBuilder* builder, bool assign) = 0;
  virtual int get_DeriveOption(ValueBuilder* builder, int* option) = 0;
  virtual int set_DeriveOption(ValueBuilder* builder, int option) = 0;
  virtual int UpdateMassValueSource(ValueBuilder* builder, JA_MASS_VALUE_BUILDER_ValueSourceType source) = 0;
  virtual int UpdateDensityValueSource(ValueBuilder* builder, JA_MASS_VALUE_BUILDER_ValueSourceType source) = 0;
  virtual int UpdateVolumeValueSource(ValueBuilder* builder, JA_MASS_VALUE_BUILDER_ValueSourceType source) = 0;
};
#undef JA_MASS_VALUE_INTERFACE_SOURCE

// "QVOpen.MassPropertiesBuilder": UpdateNow takes the builder's tag, the accessors its object.
class MassPropertiesBuilder_Interface : public JAM::IJAInterface {
 public:
  using Builder = Kora::Vuvorov::MassPropertiesBuilder;
  virtual int get_SelectedObjects(Builder* builder, SELECT_OBJECT_list** objects) = 0;
  virtual int get_UpdateOnSave(Builder* builder, JA_MASS_PROPERTIES_BUILDER_UpdateOptions* option) = 0;
  virtual int set_UpdateOnSave(Builder* builder, JA_MASS_PROPERTIES_BUILDER_UpdateOptions option) = 0;
  virtual int get_LoadPartialComponents(Builder* builder, bool* load) = 0;
  virtual int set_LoadPartialComponents(Builder* builder, bool load) = 0;
  virtual int UpdateNow(tag_t builder) = 0;
  virtual int get_Accuracy(Builder* builder, double* accuracy) = 0;
  virtual int set_Accuracy(Builder* builder, double accuracy) = 0;
};

}  // namespace Kora::MassJA

// ---- Exported entry points --------------------------------------------------------------------------
extern "C" {

BRAKKA_EXPORT int XJA_MASS_COLLECTION_create_calculation_builder(tag_t part, int count, const tag_t* tags,
                                                                 tag_t* builder);
BRAKKA_EXPORT int XJA_MASS_COLLECTION_create_assignment_builder(tag_t part, tag_t component, tag_t* builder);
BRAKKA_EXPORT int XJA_MASS_COLLECTION_create_limitation_builder(tag_t part, tag_t component, tag_t* builder);
BRAKKA_EXPORT int XJA_MASS_COLLECTION_create_export_builder(tag_t part, tag_t component, tag_t* builder);
BRAKKA_EXPORT int XJA_MASS_COLLECTION_create_import_builder(tag_t part, tag_t component, tag_t* builder);
BRAKKA_EXPORT int XJA_MASS_COLLECTION_create_value_builder(tag_t part, tag_t component, tag_t* builder);
BRAKKA_EXPORT int XJA_MASS_COLLECTION_create_property_options_builder(tag_t part, tag_t* builder);

BRAKKA_EXPORT int XJA_MASS_CALCULATION_BUILDER_get_Objects(CalculationBuilder* builder, Kora::SELECT_OBJECT_list** objects);
BRAKKA_EXPORT int XJA_MASS_CALCULATION_BUILDER_get_ComponentGroupName(CalculationBuilder* builder, char** name);
BRAKKA_EXPORT int XJA_MASS_CALCULATION_BUILDER_set_ComponentGroupName(CalculationBuilder* builder, const char* name);

BRAKKA_EXPORT int XJA_MASS_EXPORT_BUILDER_get_Objects(ExportBuilder* builder, Kora::SELECT_OBJECT_list** objects);
BRAKKA_EXPORT int XJA_MASS_EXPORT_BUILDER_get_File(ExportBuilder* builder, char** file);
BRAKKA_EXPORT int XJA_MASS_EXPORT_BUILDER_set_File(ExportBuilder* builder, const char* file);
BRAKKA_EXPORT int XJA_MASS_IMPORT_BUILDER_get_Objects(ImportBuilder* builder, Kora::SELECT_OBJECT_list** objects);
BRAKKA_EXPORT int XJA_MASS_IMPORT_BUILDER_get_File(ImportBuilder* builder, char** file);
BRAKKA_EXPORT int XJA_MASS_IMPORT_BUILDER_set_File(ImportBuilder* builder, const char* file);

BRAKKA_EXPORT int XJA_MASS_PROPERTY_OPTIONS_BUILDER_get_AccuracyType(MassPropertyOptionsBuilder* builder,
                                                                     JA_MASS_PROPERTY_OPTIONS_BUILDER_AccuracyTypes* type);
BRAKKA_EXPORT int XJA_MASS_PROPERTY_OPTIONS_BUILDER_set_AccuracyType(MassPropertyOptionsBuilder* builder,
                                                                     JA_MASS_PROPERTY_OPTIONS_BUILDER_AccuracyTypes type);
BRAKKA_EXPORT int XJA_MASS_PROPERTY_OPTIONS_BUILDER_get_ComponentGroupName(MassPropertyOptionsBuilder* builder,
                                                                           char** name);
BRAKKA_EXPORT int XJA_MASS_PROPERTY_OPTIONS_BUILDER_set_ComponentGroupName(MassPropertyOptionsBuilder* builder,
                                                                           const char* name);

BRAKKA_EXPORT int XJA_MASS_PROPERTIES_BUILDER_get_SelectedObjects(Kora::Vuvorov::MassPropertiesBuilder* builder,
                                                                  Kora::SELECT_OBJECT_list** objects);
BRAKKA_EXPORT int XJA_MASS_PROPERTIES_BUILDER_get_UpdateOnSave(Kora::Vuvorov::MassPropertiesBuilder* builder,
                                                               JA_MASS_PROPERTIES_BUILDER_UpdateOptions* option);
BRAKKA_EXPORT int XJA_MASS_PROPERTIES_BUILDER_set_UpdateOnSave(Kora::Vuvorov::MassPropertiesBuilder* builder,
                                                               JA_MASS_PROPERTIES_BUILDER_UpdateOptions option);
BRAKKA_EXPORT int XJA_MASS_PROPERTIES_BUILDER_get_LoadPartialComponents(Kora::Vuvorov::MassPropertiesBuilder* builder,
                                                                        bool* load);
BRAKKA_EXPORT int XJA_MASS_PROPERTIES_BUILDER_set_LoadPartialComponents(Kora::Vuvorov::MassPropertiesBuilder* builder,
                                                                        bool load);
BRAKKA_EXPORT int XJA_MASS_PROPERTIES_BUILDER_UpdateNow(tag_t builder);
BRAKKA_EXPORT int XJA_MASS_PROPERTIES_BUILDER_get_Accuracy(Kora::Vuvorov::MassPropertiesBuilder* builder, double* accuracy);
BRAKKA_EXPORT int XJA_MASS_PROPERTIES_BUILDER_set_Accuracy(Kora::Vuvorov::MassPropertiesBuilder* builder, double accuracy);

BRAKKA_EXPORT int XJA_MASS_ASSIGNMENT_BUILDER_get_Objects(AssignmentBuilder* builder, Kora::SELECT_OBJECT_list** objects);
#define JA_MASS_ASSIGNMENT_ENTRY_EXPRESSION(Property) \
  BRAKKA_EXPORT int XJA_MASS_ASSIGNMENT_BUILDER_get_##Property(AssignmentBuilder* builder, Kora::EXP_expression** value);
#define JA_MASS_ASSIGNMENT_ENTRY_LOGICAL(Property)                                                       \
  BRAKKA_EXPORT int XJA_MASS_ASSIGNMENT_BUILDER_get_##Property(AssignmentBuilder* builder, bool* value); \
  BRAKKA_EXPORT int XJA_MASS_ASSIGNMENT_BUILDER_set_##Property(AssignmentBuilder* builder, bool value);
JA_MASS_ASSIGNMENT_ENTRY_EXPRESSION(Mass)
JA_MASS_ASSIGNMENT_ENTRY_EXPRESSION(Density)
JA_MASS_ASSIGNMENT_ENTRY_EXPRESSION(Volume)
JA_MASS_ASSIGNMENT_ENTRY_EXPRESSION(Area)
JA_MASS_ASSIGNMENT_ENTRY_EXPRESSION(GravityCenterX)
JA_MASS_ASSIGNMENT_ENTRY_EXPRESSION(GravityCenterY)
JA_MASS_ASSIGNMENT_ENTRY_EXPRESSION(GravityCenterZ)
JA_MASS_ASSIGNMENT_ENTRY_EXPRESSION(MomentsInertiaXX)
JA_MASS_ASSIGNMENT_ENTRY_EXPRESSION(MomentsInertiaYY)
JA_MASS_ASSIGNMENT_ENTRY_EXPRESSION(MomentsInertiaZZ)
JA_MASS_ASSIGNMENT_ENTRY_EXPRESSION(ProductsInertiaXY)
JA_MASS_ASSIGNMENT_ENTRY_EXPRESSION(ProductsInertiaXZ)
JA_MASS_ASSIGNMENT_ENTRY_EXPRESSION(ProductsInertiaYZ)
JA_MASS_ASSIGNMENT_ENTRY_LOGICAL(AssignmentStatus)
JA_MASS_ASSIGNMENT_ENTRY_LOGICAL(MassStatus)
JA_MASS_ASSIGNMENT_ENTRY_LOGICAL(DensityStatus)
JA_MASS_ASSIGNMENT_ENTRY_LOGICAL(VolumeStatus)
JA_MASS_ASSIGNMENT_ENTRY_LOGICAL(AreaStatus)
JA_MASS_ASSIGNMENT_ENTRY_LOGICAL(GravityCenterStatus)
JA_MASS_ASSIGNMENT_ENTRY_LOGICAL(InertiaStatus)
#undef JA_MASS_ASSIGNMENT_ENTRY_EXPRESSION
#undef JA_MASS_ASSIGNMENT_ENTRY_LOGICAL
BRAKKA_EXPORT int XJA_MASS_ASSIGNMENT_BUILDER_get_ValueType(AssignmentBuilder* builder,
                                                            JA_MASS_ASSIGNMENT_BUILDER_ValueTypes* type);
BRAKKA_EXPORT int XJA_MASS_ASSIGNMENT_BUILDER_set_ValueType(AssignmentBuilder* builder,
                                                            JA_MASS_ASSIGNMENT_BUILDER_ValueTypes type);
BRAKKA_EXPORT int XJA_MASS_ASSIGNMENT_BUILDER_get_MassType(AssignmentBuilder* builder,
                                                           JA_MASS_ASSIGNMENT_BUILDER_MassTypes* type);
BRAKKA_EXPORT int XJA_MASS_ASSIGNMENT_BUILDER_set_MassType(AssignmentBuilder* builder,
                                                           JA_MASS_ASSIGNMENT_BUILDER_MassTypes type);
BRAKKA_EXPORT int XJA_MASS_ASSIGNMENT_BUILDER_get_DeriveOption(AssignmentBuilder* builder, int* option);
BRAKKA_EXPORT int XJA_MASS_ASSIGNMENT_BUILDER_set_DeriveOption(AssignmentBuilder* builder, int option);
BRAKKA_EXPORT int XJA_MASS_ASSIGNMENT_BUILDER_GetAssignmentValues(AssignmentBuilder* builder);

BRAKKA_EXPORT int XJA_MASS_VALUE_BUILDER_get_Objects(ValueBuilder* builder, Kora::SELECT_OBJECT_list** objects);
BRAKKA_EXPORT int XJA_MASS_VALUE_BUILDER_get_MassType(ValueBuilder* builder, JA_MASS_VALUE_BUILDER_MassTypes* type);
BRAKKA_EXPORT int XJA_MASS_VALUE_BUILDER_set_MassType(ValueBuilder* builder, JA_MASS_VALUE_BUILDER_MassTypes type);
#define JA_MASS_VALUE_ENTRY_SOURCE(Property)                                                                 \
  BRAKKA_EXPORT int XJA_MASS_VALUE_BUILDER_get_##Property(ValueBuilder* builder,                            \
                                                          JA_MASS_VALUE_BUILDER_ValueSourceType* source);   \
  BRAKKA_EXPORT int XJA_MASS_VALUE_BUILDER_set_##Property(ValueBuilder* builder,                            \
                                                          JA_MASS_VALUE_BUILDER_ValueSourceType source);
JA_MASS_VALUE_ENTRY_SOURCE(Mass)
JA_MASS_VALUE_ENTRY_SOURCE(Density)
JA_MASS_VALUE_ENTRY_SOURCE(Volume)
JA_MASS_VALUE_ENTRY_SOURCE(Area)
JA_MASS_VALUE_ENTRY_SOURCE(GravityCenterX)
JA_MASS_VALUE_ENTRY_SOURCE(GravityCenterY)
JA_MASS_VALUE_ENTRY_SOURCE(GravityCenterZ)
JA_MASS_VALUE_ENTRY_SOURCE(InertiaXX)
JA_MASS_VALUE_ENTRY_SOURCE(InertiaYY)
JA_MASS_VALUE_ENTRY_SOURCE(InertiaZZ)
JA_MASS_VALUE_ENTRY_SOURCE(InertiaYZ)
JA_MASS_VALUE_ENTRY_SOURCE(InertiaXZ)
JA_MASS_VALUE_ENTRY_SOURCE(InertiaXY)
#undef JA_MASS_VALUE_ENTRY_SOURCE
BRAKKA_EXPORT int XJA_MASS_VALUE_BUILDER_GetMassValues(ValueBuilder* builder);
BRAKKA_EXPORT int XJA_MASS_VALUE_BUILDER_get_AssignRolledUpAttribute(ValueBuilder* builder, bool* assign);
BRAKKA_EXPORT int XJA_MASS_VALUE_BUILDER_set_AssignRolledUpAttribute(ValueBuilder* builder, bool assign);
BRAKKA_EXPORT int XJA_MASS_VALUE_BUILDER_get_DeriveOption(ValueBuilder* builder, int* option);
BRAKKA_EXPORT int XJA_MASS_VALUE_BUILDER_set_DeriveOption(ValueBuilder* builder, int option);
BRAKKA_EXPORT int XJA_MASS_VALUE_BUILDER_UpdateMassValueSource(ValueBuilder* builder,
                                                               JA_MASS_VALUE_BUILDER_ValueSourceType valuetype);
BRAKKA_EXPORT int XJA_MASS_VALUE_BUILDER_UpdateDensityValueSource(ValueBuilder* builder,
                                                                  JA_MASS_VALUE_BUILDER_ValueSourceType valuetype);
BRAKKA_EXPORT int XJA_MASS_VALUE_BUILDER_UpdateVolumeValueSource(ValueBuilder* builder,
                                                                 JA_MASS_VALUE_BUILDER_ValueSourceType valuetype);

// The limited quantities of the limitation builder in class order (stem, axis or component).
#define JA_MASS_LIMITATION_QUANTITIES(Q) \
  Q(Mass, )                              \
  Q(Density, )                           \
  Q(Volume, )                            \
  Q(Area, )                              \
  Q(GravityCenter, X)                    \
  Q(GravityCenter, Y)                    \
  Q(GravityCenter, Z)                    \
  Q(MomentsInertia, XX)                  \
  Q(MomentsInertia, YY)                  \
  Q(MomentsInertia, ZZ)                  \
  Q(ProductsInertia, XY)                 \
  Q(ProductsInertia, XZ)                 \
  Q(ProductsInertia, YZ)
BRAKKA_EXPORT int XJA_MASS_LIMITATION_BUILDER_get_Objects(LimitationBuilder* builder, Kora::SELECT_OBJECT_list** objects);
#define JA_MASS_LIMITATION_ENTRY_LIMIT(Bound, Stem, Suffix)                                                   \
  BRAKKA_EXPORT int XJA_MASS_LIMITATION_BUILDER_get_##Bound##Stem##Status##Suffix(LimitationBuilder* builder, \
                                                                                  bool* status);              \
  BRAKKA_EXPORT int XJA_MASS_LIMITATION_BUILDER_set_##Bound##Stem##Status##Suffix(LimitationBuilder* builder, \
                                                                                  bool status);               \
  BRAKKA_EXPORT int XJA_MASS_LIMITATION_BUILDER_get_##Bound##Stem##Suffix(LimitationBuilder* builder,         \
                                                                          Kora::EXP_expression** value);
#define JA_MASS_LIMITATION_ENTRY_QUANTITY(Stem, Suffix) \
  JA_MASS_LIMITATION_ENTRY_LIMIT(Maximum, Stem, Suffix) \
  JA_MASS_LIMITATION_ENTRY_LIMIT(Minimum, Stem, Suffix)
JA_MASS_LIMITATION_QUANTITIES(JA_MASS_LIMITATION_ENTRY_QUANTITY)
#undef JA_MASS_LIMITATION_ENTRY_QUANTITY
#undef JA_MASS_LIMITATION_ENTRY_LIMIT
BRAKKA_EXPORT int XJA_MASS_LIMITATION_BUILDER_GetLimitationValues(LimitationBuilder* builder);

}  // extern "C"
