// The implementation functions behind the mass automation classes: the mass collection's factory
// methods and the property accessors and methods of the mass builders.
#include <kora/error.h>
#include <kora/part.h>
#include <kora/sm.h>
#include <mass_builders.h>

#include "mass/builders/mass_builder_frame.h"

namespace {

using Kora::UString;

void CheckPart(tag_t part) {
  if (part == NULL_TAG) ERROR_raise(__FILE__, __LINE__, MASS_ERR_PART_IS_NULL, "Part is NULL, cannot do operation");
}

Kora::PART_part* PartOf(tag_t part) { return Kora::OM::TagToTypedPointer<Kora::PART_part>(part, Kora::PART_partClassId); }

template <class Builder>
void Answer(Builder* made, tag_t* builder) {
  if (made != nullptr) *builder = made->askTag();
}

char* CopyOf(const UString& text) { return SM_string_copy(text.utf8_str()); }

}  // namespace

// ---- Mass collection ---------------------------------------------------------------------------------

int JAX_MASS_COLLECTION_create_calculation_builder(tag_t part, int count, const tag_t* tags, tag_t* builder) {
  CheckPart(part);
  *builder = NULL_TAG;
  Answer(Kora::MassJA::CalculationBuilderFactory::Create(PartOf(part), count, tags), builder);
  return 0;
}

#define MASS_COLLECTION_CREATE(function, Factory)                         \
  int function(tag_t part, tag_t component, tag_t* builder) {             \
    CheckPart(part);                                                      \
    *builder = NULL_TAG;                                                  \
    Answer(Kora::MassJA::Factory::Create(PartOf(part), component), builder); \
    return 0;                                                             \
  }
MASS_COLLECTION_CREATE(JAX_MASS_COLLECTION_create_assignment_builder, AssignmentBuilderFactory)
MASS_COLLECTION_CREATE(JAX_MASS_COLLECTION_create_limitation_builder, LimitationBuilderFactory)
MASS_COLLECTION_CREATE(JAX_MASS_COLLECTION_create_export_builder, ExportBuilderFactory)
MASS_COLLECTION_CREATE(JAX_MASS_COLLECTION_create_import_builder, ImportBuilderFactory)
MASS_COLLECTION_CREATE(JAX_MASS_COLLECTION_create_value_builder, ValueBuilderFactory)
#undef MASS_COLLECTION_CREATE

int JAX_MASS_COLLECTION_create_property_options_builder(tag_t part, tag_t* builder) {
  CheckPart(part);
  *builder = NULL_TAG;
  Answer(Kora::MassJA::MassPropertyOptionsBuilderFactory::Create(PartOf(part)), builder);
  return 0;
}

// ---- Calculation and property options builders ------------------------------------------------------

int JAX_MASS_CALCULATION_BUILDER_get_Objects(CalculationBuilder* builder, Kora::SELECT_OBJECT_list** objects) {
  *objects = builder->GetObjects();
  return 0;
}
int JAX_MASS_CALCULATION_BUILDER_get_ComponentGroupName(CalculationBuilder* builder, char** name) {
  *name = CopyOf(builder->GetComponentGroupName());
  return 0;
}
int JAX_MASS_CALCULATION_BUILDER_set_ComponentGroupName(CalculationBuilder* builder, const char* name) {
  builder->SetComponentGroupName(UString::from_locale(name));
  return 0;
}

int JAX_MASS_PROPERTY_OPTIONS_BUILDER_get_AccuracyType(MassPropertyOptionsBuilder* builder,
                                                       JA_MASS_PROPERTY_OPTIONS_BUILDER_AccuracyTypes* type) {
  *type = static_cast<JA_MASS_PROPERTY_OPTIONS_BUILDER_AccuracyTypes>(builder->GetAccuracyType());
  return 0;
}
int JAX_MASS_PROPERTY_OPTIONS_BUILDER_set_AccuracyType(MassPropertyOptionsBuilder* builder,
                                                       JA_MASS_PROPERTY_OPTIONS_BUILDER_AccuracyTypes type) {
  builder->SetAccuracyType(type);
  return 0;
}
int JAX_MASS_PROPERTY_OPTIONS_BUILDER_get_ComponentGroupName(MassPropertyOptionsBuilder* builder, char** name) {
  *name = CopyOf(builder->GetComponentGroupName());
  return 0;
}
int JAX_MASS_PROPERTY_OPTIONS_BUILDER_set_ComponentGroupName(MassPropertyOptionsBuilder* builder, const char* name) {
  builder->SetComponentGroupName(UString::from_locale(name));
  return 0;
}

// ---- Export and import builders ---------------------------------------------------------------------

#define MASS_FILE_BUILDER_FUNCTIONS(PREFIX, Builder)                                          \
  int JAX_MASS_##PREFIX##_BUILDER_get_Objects(Builder* builder, Kora::SELECT_OBJECT_list** objects) { \
    *objects = builder->GetObjects();                                                         \
    return 0;                                                                                 \
  }                                                                                           \
  int JAX_MASS_##PREFIX##_BUILDER_get_File(Builder* builder, char** file) {                  \
    *file = CopyOf(builder->GetFile());                                                       \
    return 0;                                                                                 \
  }                                                                                           \
  int JAX_MASS_##PREFIX##_BUILDER_set_File(Builder* builder, const char* file) {             \
    builder->SetFile(UString::from_locale(file));                                             \
    return 0;                                                                                 \
  }
MASS_FILE_BUILDER_FUNCTIONS(EXPORT, ExportBuilder)
MASS_FILE_BUILDER_FUNCTIONS(IMPORT, ImportBuilder)
#undef MASS_FILE_BUILDER_FUNCTIONS

// ---- Assignment builder -------------------------------------------------------------------------------

int JAX_MASS_ASSIGNMENT_BUILDER_get_Objects(AssignmentBuilder* builder, Kora::SELECT_OBJECT_list** objects) {
  *objects = builder->GetObjects();
  return 0;
}
#define MASS_ASSIGNMENT_EXPRESSION_GETTER(Property)                                                          \
  int JAX_MASS_ASSIGNMENT_BUILDER_get_##Property(AssignmentBuilder* builder, Kora::EXP_expression** value) { \
    *value = builder->Get##Property();                                                                       \
    return 0;                                                                                                \
  }
#define MASS_ASSIGNMENT_LOGICAL(Property)                                                      \
  int JAX_MASS_ASSIGNMENT_BUILDER_get_##Property(AssignmentBuilder* builder, bool* value) {   \
    *value = builder->Get##Property();                                                         \
    return 0;                                                                                  \
  }                                                                                            \
  int JAX_MASS_ASSIGNMENT_BUILDER_set_##Property(AssignmentBuilder* builder, bool value) {    \
    builder->Set##Property(value);                                                             \
    return 0;                                                                                  \
  }
MASS_ASSIGNMENT_EXPRESSION_GETTER(Mass)
MASS_ASSIGNMENT_EXPRESSION_GETTER(Density)
MASS_ASSIGNMENT_EXPRESSION_GETTER(Volume)
MASS_ASSIGNMENT_EXPRESSION_GETTER(Area)
MASS_ASSIGNMENT_EXPRESSION_GETTER(GravityCenterX)
MASS_ASSIGNMENT_EXPRESSION_GETTER(GravityCenterY)
MASS_ASSIGNMENT_EXPRESSION_GETTER(GravityCenterZ)
MASS_ASSIGNMENT_EXPRESSION_GETTER(MomentsInertiaXX)
MASS_ASSIGNMENT_EXPRESSION_GETTER(MomentsInertiaYY)
MASS_ASSIGNMENT_EXPRESSION_GETTER(MomentsInertiaZZ)
MASS_ASSIGNMENT_EXPRESSION_GETTER(ProductsInertiaXY)
MASS_ASSIGNMENT_EXPRESSION_GETTER(ProductsInertiaXZ)
MASS_ASSIGNMENT_EXPRESSION_GETTER(ProductsInertiaYZ)
MASS_ASSIGNMENT_LOGICAL(AssignmentStatus)
MASS_ASSIGNMENT_LOGICAL(MassStatus)
MASS_ASSIGNMENT_LOGICAL(DensityStatus)
MASS_ASSIGNMENT_LOGICAL(VolumeStatus)
MASS_ASSIGNMENT_LOGICAL(AreaStatus)
MASS_ASSIGNMENT_LOGICAL(GravityCenterStatus)
MASS_ASSIGNMENT_LOGICAL(InertiaStatus)
#undef MASS_ASSIGNMENT_EXPRESSION_GETTER
#undef MASS_ASSIGNMENT_LOGICAL

int JAX_MASS_ASSIGNMENT_BUILDER_get_ValueType(AssignmentBuilder* builder, JA_MASS_ASSIGNMENT_BUILDER_ValueTypes* type) {
  *type = builder->GetValueType();
  return 0;
}
int JAX_MASS_ASSIGNMENT_BUILDER_set_ValueType(AssignmentBuilder* builder, JA_MASS_ASSIGNMENT_BUILDER_ValueTypes type) {
  builder->SetValueType(type);
  return 0;
}
int JAX_MASS_ASSIGNMENT_BUILDER_get_MassType(AssignmentBuilder* builder, JA_MASS_ASSIGNMENT_BUILDER_MassTypes* type) {
  *type = builder->GetMassType();
  return 0;
}
int JAX_MASS_ASSIGNMENT_BUILDER_set_MassType(AssignmentBuilder* builder, JA_MASS_ASSIGNMENT_BUILDER_MassTypes type) {
  builder->SetMassType(type);
  return 0;
}
int JAX_MASS_ASSIGNMENT_BUILDER_get_DeriveOption(AssignmentBuilder* builder, int* option) {
  *option = builder->GetDeriveOption();
  return 0;
}
int JAX_MASS_ASSIGNMENT_BUILDER_set_DeriveOption(AssignmentBuilder* builder, int option) {
  builder->SetDeriveOption(option);
  return 0;
}
int JAX_MASS_ASSIGNMENT_BUILDER_GetAssignmentValues(AssignmentBuilder* builder) {
  builder->FromRecord();
  return 0;
}

// ---- Limitation builder -------------------------------------------------------------------------------

int JAX_MASS_LIMITATION_BUILDER_get_Objects(LimitationBuilder* builder, Kora::SELECT_OBJECT_list** objects) {
  *objects = builder->GetObjects();
  return 0;
}

namespace {
constexpr int kBoundMaximum = 0, kBoundMinimum = 1;
}  // namespace

#define MASS_LIMITATION_PAIR_LIMIT(Bound, bound, Stem)                                                          \
  int JAX_MASS_LIMITATION_BUILDER_get_##Bound##Stem##Status(LimitationBuilder* builder, bool* status) {        \
    *status = builder->Get##Stem##LimitStatus(bound);                                                          \
    return 0;                                                                                                  \
  }                                                                                                            \
  int JAX_MASS_LIMITATION_BUILDER_set_##Bound##Stem##Status(LimitationBuilder* builder, bool status) {         \
    builder->Set##Stem##LimitStatus(bound, status);                                                            \
    return 0;                                                                                                  \
  }                                                                                                            \
  int JAX_MASS_LIMITATION_BUILDER_get_##Bound##Stem(LimitationBuilder* builder, Kora::EXP_expression** value) { \
    *value = builder->Get##Stem##Limit(bound);                                                                 \
    return 0;                                                                                                  \
  }
#define MASS_LIMITATION_GRID_LIMIT(Bound, bound, Stem, Suffix, Grid, index)                                            \
  int JAX_MASS_LIMITATION_BUILDER_get_##Bound##Stem##Status##Suffix(LimitationBuilder* builder, bool* status) {       \
    *status = builder->Get##Grid##LimitStatus(index, bound);                                                          \
    return 0;                                                                                                         \
  }                                                                                                                   \
  int JAX_MASS_LIMITATION_BUILDER_set_##Bound##Stem##Status##Suffix(LimitationBuilder* builder, bool status) {        \
    builder->Set##Grid##LimitStatus(index, bound, status);                                                            \
    return 0;                                                                                                         \
  }                                                                                                                   \
  int JAX_MASS_LIMITATION_BUILDER_get_##Bound##Stem##Suffix(LimitationBuilder* builder, Kora::EXP_expression** value) { \
    *value = builder->Get##Grid##Limit(index, bound);                                                                 \
    return 0;                                                                                                         \
  }
#define MASS_LIMITATION_PAIR(Stem)                        \
  MASS_LIMITATION_PAIR_LIMIT(Maximum, kBoundMaximum, Stem) \
  MASS_LIMITATION_PAIR_LIMIT(Minimum, kBoundMinimum, Stem)
#define MASS_LIMITATION_GRID(Stem, Suffix, Grid, index)                        \
  MASS_LIMITATION_GRID_LIMIT(Maximum, kBoundMaximum, Stem, Suffix, Grid, index) \
  MASS_LIMITATION_GRID_LIMIT(Minimum, kBoundMinimum, Stem, Suffix, Grid, index)
MASS_LIMITATION_PAIR(Mass)
MASS_LIMITATION_PAIR(Density)
MASS_LIMITATION_PAIR(Volume)
MASS_LIMITATION_PAIR(Area)
MASS_LIMITATION_GRID(GravityCenter, X, GravityCenter, 0)
MASS_LIMITATION_GRID(GravityCenter, Y, GravityCenter, 1)
MASS_LIMITATION_GRID(GravityCenter, Z, GravityCenter, 2)
MASS_LIMITATION_GRID(MomentsInertia, XX, Inertia, 0)
MASS_LIMITATION_GRID(MomentsInertia, YY, Inertia, 1)
MASS_LIMITATION_GRID(MomentsInertia, ZZ, Inertia, 2)
MASS_LIMITATION_GRID(ProductsInertia, XY, Inertia, 3)
MASS_LIMITATION_GRID(ProductsInertia, XZ, Inertia, 4)
MASS_LIMITATION_GRID(ProductsInertia, YZ, Inertia, 5)
#undef MASS_LIMITATION_GRID
#undef MASS_LIMITATION_PAIR
#undef MASS_LIMITATION_GRID_LIMIT
#undef MASS_LIMITATION_PAIR_LIMIT

int JAX_MASS_LIMITATION_BUILDER_GetLimitationValues(LimitationBuilder* builder) {
  builder->FromRecord();
  return 0;
}

// ---- Value builder ------------------------------------------------------------------------------------

int JAX_MASS_VALUE_BUILDER_get_Objects(ValueBuilder* builder, Kora::SELECT_OBJECT_list** objects) {
  *objects = builder->GetObjects();
  return 0;
}
int JAX_MASS_VALUE_BUILDER_get_MassType(ValueBuilder* builder, JA_MASS_VALUE_BUILDER_MassTypes* type) {
  *type = builder->GetMassType();
  return 0;
}
int JAX_MASS_VALUE_BUILDER_set_MassType(ValueBuilder* builder, JA_MASS_VALUE_BUILDER_MassTypes type) {
  builder->SetMassType(type);
  return 0;
}
#define MASS_VALUE_SOURCE_FUNCTIONS(Property, Quantity)                                                           \
  int JAX_MASS_VALUE_BUILDER_get_##Property(ValueBuilder* builder, JA_MASS_VALUE_BUILDER_ValueSourceType* source) { \
    *source = builder->GetSource(ValueBuilder::Quantity);                                                        \
    return 0;                                                                                                    \
  }                                                                                                              \
  int JAX_MASS_VALUE_BUILDER_set_##Property(ValueBuilder* builder, JA_MASS_VALUE_BUILDER_ValueSourceType source) { \
    builder->SetSource(ValueBuilder::Quantity, source);                                                          \
    return 0;                                                                                                    \
  }
MASS_VALUE_SOURCES(MASS_VALUE_SOURCE_FUNCTIONS)
#undef MASS_VALUE_SOURCE_FUNCTIONS

int JAX_MASS_VALUE_BUILDER_get_AssignRolledUpAttribute(ValueBuilder* builder, bool* assign) {
  *assign = builder->IsAssignRolledUpAttribute();
  return 0;
}
int JAX_MASS_VALUE_BUILDER_set_AssignRolledUpAttribute(ValueBuilder* builder, bool assign) {
  builder->SetAssignRolledUpAttribute(assign);
  return 0;
}
int JAX_MASS_VALUE_BUILDER_get_DeriveOption(ValueBuilder* builder, int* option) {
  *option = builder->GetDeriveOption();
  return 0;
}
int JAX_MASS_VALUE_BUILDER_set_DeriveOption(ValueBuilder* builder, int option) {
  builder->SetDeriveOption(option);
  return 0;
}
int JAX_MASS_VALUE_BUILDER_GetMassValues(ValueBuilder* builder) {
  builder->FromRecord();
  return 0;
}
int JAX_MASS_VALUE_BUILDER_UpdateMassValueSource(ValueBuilder* builder, JA_MASS_VALUE_BUILDER_ValueSourceType valuetype) {
  builder->UpdateMassValueSource(valuetype);
  return 0;
}
int JAX_MASS_VALUE_BUILDER_UpdateDensityValueSource(ValueBuilder* builder,
                                                    JA_MASS_VALUE_BUILDER_ValueSourceType valuetype) {
  builder->UpdateDensityValueSource(valuetype);
  return 0;
}
int JAX_MASS_VALUE_BUILDER_UpdateVolumeValueSource(ValueBuilder* builder,
                                                   JA_MASS_VALUE_BUILDER_ValueSourceType valuetype) {
  builder->UpdateVolumeValueSource(valuetype);
  return 0;
}

// ---- Component weights builder --------------------------------------------------------------------------

int JAX_MASS_PROPERTIES_BUILDER_get_SelectedObjects(MassPropertiesBuilder* builder, Kora::SELECT_OBJECT_list** objects) {
  *objects = builder->GetSelectedObjects();
  return 0;
}
int JAX_MASS_PROPERTIES_BUILDER_get_UpdateOnSave(MassPropertiesBuilder* builder,
                                                 JA_MASS_PROPERTIES_BUILDER_UpdateOptions* option) {
  *option = builder->GetUpdateOnSave();
  return 0;
}
int JAX_MASS_PROPERTIES_BUILDER_set_UpdateOnSave(MassPropertiesBuilder* builder,
                                                 JA_MASS_PROPERTIES_BUILDER_UpdateOptions option) {
  builder->SetUpdateOnSave(option);
  return 0;
}
int JAX_MASS_PROPERTIES_BUILDER_get_LoadPartialComponents(MassPropertiesBuilder* builder, bool* load) {
  *load = builder->GetLoadPartialComponents();
  return 0;
}
int JAX_MASS_PROPERTIES_BUILDER_set_LoadPartialComponents(MassPropertiesBuilder* builder, bool load) {
  builder->SetLoadPartialComponents(load);
  return 0;
}
int JAX_MASS_PROPERTIES_BUILDER_get_Accuracy(MassPropertiesBuilder* builder, double* accuracy) {
  *accuracy = builder->GetAccuracy();
  return 0;
}
int JAX_MASS_PROPERTIES_BUILDER_set_Accuracy(MassPropertiesBuilder* builder, double accuracy) {
  builder->SetAccuracy(accuracy);
  return 0;
}
int JAX_MASS_PROPERTIES_BUILDER_UpdateNow(tag_t builder) {
  auto* typed = Kora::OM::TagToTypedPointer<MassPropertiesBuilder>(builder, Kora::Vuvorov::MassPropertiesBuilderClassId);
  if (typed == nullptr) {
    ERROR_raise(__FILE__, __LINE__, Kora::JAX_ERR_NOT_BUILDER, "Tag %u is no component weights builder", builder);
  }
  return typed->UpdateNow();
}
