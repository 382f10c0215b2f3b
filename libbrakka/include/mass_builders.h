// The mass builders: persistent builder objects of the host's builder framework that hold the
// settings of a mass calculation, the calculation options, an assignment, limits, value sources
// and a mass XML export or import, and hand them to the mass component when committed; their
// factories, the automation enumerations they store, and the implementation functions of the
// mass collection and of the builders' automation properties and methods.
#pragma once

#include <brakka_export.h>
#include <kora/exp.h>
#include <kora/jax_builder.h>
#include <kora/om.h>
#include <kora/part.h>
#include <kora/select_object_list.h>
#include <kora/tag.h>
#include <kora/ustring.h>
#include <massprops.h>

#include <cstdint>
#include <vector>

// ---- Automation enumerations ---------------------------------------------------------------------

enum JA_MASS_ASSIGNMENT_BUILDER_ValueTypes : int32_t {
  JA_MASS_ASSIGNMENT_BUILDER_ValueTypesAsserted = 0,
  JA_MASS_ASSIGNMENT_BUILDER_ValueTypesUserDefined1 = 1,
  JA_MASS_ASSIGNMENT_BUILDER_ValueTypesUserDefined2 = 2,
  JA_MASS_ASSIGNMENT_BUILDER_ValueTypesUserDefined3 = 3,
  JA_MASS_ASSIGNMENT_BUILDER_ValueTypesUserDefined4 = 4
};

enum JA_MASS_ASSIGNMENT_BUILDER_MassTypes : int32_t {
  JA_MASS_ASSIGNMENT_BUILDER_MassTypesMassOnly = 0,
  JA_MASS_ASSIGNMENT_BUILDER_MassTypesDensityMass = 1,
  JA_MASS_ASSIGNMENT_BUILDER_MassTypesDensityVolume = 2,
  JA_MASS_ASSIGNMENT_BUILDER_MassTypesMassVolume = 3
};

enum JA_MASS_VALUE_BUILDER_MassTypes : int32_t {
  JA_MASS_VALUE_BUILDER_MassTypesUnset = 0,
  JA_MASS_VALUE_BUILDER_MassTypesMassOnly = 1,
  JA_MASS_VALUE_BUILDER_MassTypesDensityOnly = 2,
  JA_MASS_VALUE_BUILDER_MassTypesVolumeOnly = 3,
  JA_MASS_VALUE_BUILDER_MassTypesDensityMass = 4,
  JA_MASS_VALUE_BUILDER_MassTypesDensityVolume = 5,
  JA_MASS_VALUE_BUILDER_MassTypesMassVolume = 6,
  JA_MASS_VALUE_BUILDER_MassTypesAssertAll = 7
};

enum JA_MASS_VALUE_BUILDER_ValueSourceType : int32_t {
  JA_MASS_VALUE_BUILDER_ValueSourceTypeUnset = 0,
  JA_MASS_VALUE_BUILDER_ValueSourceTypeComputed = 1,
  JA_MASS_VALUE_BUILDER_ValueSourceTypeAsserted = 2,
  JA_MASS_VALUE_BUILDER_ValueSourceTypeUserDefined1 = 3,
  JA_MASS_VALUE_BUILDER_ValueSourceTypeUserDefined2 = 4,
  JA_MASS_VALUE_BUILDER_ValueSourceTypeUserDefined3 = 5,
  JA_MASS_VALUE_BUILDER_ValueSourceTypeUserDefined4 = 6
};

enum JA_MASS_PROPERTY_OPTIONS_BUILDER_AccuracyTypes : int32_t {
  JA_MASS_PROPERTY_OPTIONS_BUILDER_AccuracyTypesValue1 = 0,
  JA_MASS_PROPERTY_OPTIONS_BUILDER_AccuracyTypesValue2 = 1,
  JA_MASS_PROPERTY_OPTIONS_BUILDER_AccuracyTypesValue3 = 2,
  JA_MASS_PROPERTY_OPTIONS_BUILDER_AccuracyTypesValue4 = 3,
  JA_MASS_PROPERTY_OPTIONS_BUILDER_AccuracyTypesValue5 = 4,
  JA_MASS_PROPERTY_OPTIONS_BUILDER_AccuracyTypesValue6 = 5
};

// Error of the collection's factory methods for a null part.
constexpr int MASS_ERR_PART_IS_NULL = 3520011;

namespace Kora::MassJA {

// The calculation accuracy of each accuracy type (0 to 5).
constexpr int kAccuracyTypeCount = 6;
BRAKKA_EXPORT double AccuracyOfType(int accuracy_type);

// ---- Calculation builder -------------------------------------------------------------------------
class BRAKKA_EXPORT CalculationBuilder : public JAX_BUILDER {
 public:
  using JAX_BUILDER::JAX_BUILDER;
  // The object list holds every non-null tag given, in order.
  void InitCreate(PART_part* part, int count, const unsigned int* tags);
  char* ask_journal_class_name() override;
  // Migrates old value sources, stores the component group name on the core root part and
  // calculates the selection with the process-wide accuracy; refreshes the rolled-up attributes
  // when the list holds objects, then runs the update.
  unsigned commit() override;

  SELECT_OBJECT_list* GetObjects() const;
  UString GetComponentGroupName() const;
  void SetComponentGroupName(const UString& name);
  bool GetRootPartType() const { return m_rootPartType; }
  void SetRootPartType(bool root_part_type);

  OM::Object* m_objects = nullptr;
  bool m_rootPartType = false;
  char* m_componentGroupName = nullptr;
  static OM::AttributeId m_objectsAttId, m_rootPartTypeAttId, m_componentGroupNameAttId;
  static OM::ClassIdentifier& ThisClassId;
};
BRAKKA_EXPORT extern OM::ClassIdentifier CalculationBuilderClassId;

// ---- Property options builder --------------------------------------------------------------------
class BRAKKA_EXPORT MassPropertyOptionsBuilder : public JAX_BUILDER {
 public:
  using JAX_BUILDER::JAX_BUILDER;
  // Reads the process-wide accuracy (the nearest table entry) and the part's component group.
  void InitCreate(PART_part* part);
  char* ask_journal_class_name() override;
  // Sets the process-wide accuracy and the active root part's component group, refreshes its
  // rolled-up attributes, tells that its cached mass is out of date, then runs the update.
  unsigned commit() override;

  int GetAccuracyType() const { return m_accuracyType; }
  // A type outside 0 to 5 is refused with the host's index-out-of-range error.
  void SetAccuracyType(int accuracy_type);
  UString GetComponentGroupName() const;
  void SetComponentGroupName(const UString& name);

  int32_t m_accuracyType = 0;
  char* m_componentGroupName = nullptr;
  static OM::AttributeId m_accuracyTypeAttId, m_componentGroupNameAttId;
  static OM::ClassIdentifier& ThisClassId;
};
BRAKKA_EXPORT extern OM::ClassIdentifier MassPropertyOptionsBuilderClassId;

// ---- Assignment builder --------------------------------------------------------------------------
class BRAKKA_EXPORT AssignmentBuilder : public JAX_BUILDER {
 public:
  using JAX_BUILDER::JAX_BUILDER;
  // Thirteen expressions "0" in the core root part's default units, then the object list.
  void InitCreate(PART_part* part, unsigned int object);
  char* ask_journal_class_name() override;
  void destroy() override;
  void cascade_destroy() override;
  int validate_nothrow() override;
  unsigned commit() override;
  // Loads the assignment of the builder's value type stored on the first selected object.
  virtual void FromRecord();
  virtual int CheckMassValues();
  virtual int CheckAreaValues();
  virtual int CheckInertiaAssert();
  virtual void PropsToRecord(MASSPR_props_s* props);
  void implement_destroy();

  SELECT_OBJECT_list* GetObjects() const;
  EXP_expression* GetMass() const;
  EXP_expression* GetDensity() const;
  EXP_expression* GetVolume() const;
  EXP_expression* GetArea() const;
  EXP_expression* GetGravityCenterX() const;
  EXP_expression* GetGravityCenterY() const;
  EXP_expression* GetGravityCenterZ() const;
  EXP_expression* GetMomentsInertiaXX() const;
  EXP_expression* GetMomentsInertiaYY() const;
  EXP_expression* GetMomentsInertiaZZ() const;
  EXP_expression* GetProductsInertiaXY() const;
  EXP_expression* GetProductsInertiaXZ() const;
  EXP_expression* GetProductsInertiaYZ() const;
  JA_MASS_ASSIGNMENT_BUILDER_ValueTypes GetValueType() const {
    return static_cast<JA_MASS_ASSIGNMENT_BUILDER_ValueTypes>(m_valueType);
  }
  JA_MASS_ASSIGNMENT_BUILDER_MassTypes GetMassType() const {
    return static_cast<JA_MASS_ASSIGNMENT_BUILDER_MassTypes>(m_massType);
  }
  int GetDeriveOption() const { return m_deriveOption; }
  bool GetAssignmentStatus() const { return m_assignmentStatus; }
  bool GetMassStatus() const { return m_massStatus; }
  bool GetDensityStatus() const { return m_densityStatus; }
  bool GetVolumeStatus() const { return m_volumeStatus; }
  bool GetAreaStatus() const { return m_areaStatus; }
  bool GetGravityCenterStatus() const { return m_gravityCenterStatus; }
  bool GetInertiaStatus() const { return m_inertiaStatus; }
  void SetValueType(JA_MASS_ASSIGNMENT_BUILDER_ValueTypes type);
  void SetMassType(JA_MASS_ASSIGNMENT_BUILDER_MassTypes type);
  void SetDeriveOption(int option);
  void SetAssignmentStatus(bool status);
  void SetMassStatus(bool status);
  void SetDensityStatus(bool status);
  void SetVolumeStatus(bool status);
  void SetAreaStatus(bool status);
  void SetGravityCenterStatus(bool status);
  void SetInertiaStatus(bool status);

  OM::Object* m_objects = nullptr;
  int32_t m_valueType = 0;
  bool m_assignmentStatus = false;
  int32_t m_massType = 0;
  bool m_massStatus = false;
  OM::Object* m_mass = nullptr;
  bool m_densityStatus = false;
  OM::Object* m_density = nullptr;
  bool m_volumeStatus = false;
  OM::Object* m_volume = nullptr;
  bool m_areaStatus = false;
  OM::Object* m_area = nullptr;
  bool m_gravityCenterStatus = false;
  OM::Object* m_gravityCenterX = nullptr;
  OM::Object* m_gravityCenterY = nullptr;
  OM::Object* m_gravityCenterZ = nullptr;
  bool m_inertiaStatus = false;
  OM::Object* m_momentsInertiaXX = nullptr;
  OM::Object* m_momentsInertiaYY = nullptr;
  OM::Object* m_momentsInertiaZZ = nullptr;
  OM::Object* m_productsInertiaYZ = nullptr;
  OM::Object* m_productsInertiaXZ = nullptr;
  OM::Object* m_productsInertiaXY = nullptr;
  int32_t m_deriveOption = 0;
  static OM::AttributeId m_objectsAttId, m_valueTypeAttId, m_assignmentStatusAttId, m_massTypeAttId,
      m_massStatusAttId, m_massAttId, m_densityStatusAttId, m_densityAttId, m_volumeStatusAttId, m_volumeAttId,
      m_areaStatusAttId, m_areaAttId, m_gravityCenterStatusAttId, m_gravityCenterXAttId, m_gravityCenterYAttId,
      m_gravityCenterZAttId, m_inertiaStatusAttId, m_momentsInertiaXXAttId, m_momentsInertiaYYAttId,
      m_momentsInertiaZZAttId, m_productsInertiaYZAttId, m_productsInertiaXZAttId, m_productsInertiaXYAttId,
      m_deriveOptionAttId;
  static OM::ClassIdentifier& ThisClassId;
};
BRAKKA_EXPORT extern OM::ClassIdentifier AssignmentBuilderClassId;

// ---- Limitation builder --------------------------------------------------------------------------
// In every pair index 0 is the maximum and index 1 the minimum; the centre of gravity is indexed
// X, Y, Z, inertia XX, YY, ZZ, XY, XZ, YZ.
class BRAKKA_EXPORT LimitationBuilder : public JAX_BUILDER {
 public:
  using JAX_BUILDER::JAX_BUILDER;
  // Twenty-six limit expressions "0" (maxima first), then the object list.
  void InitCreate(PART_part* part, unsigned int object);
  char* ask_journal_class_name() override;
  void destroy() override;
  void cascade_destroy() override;
  // 4515010 when a quantity's minimum exceeds its maximum, both being set.
  int validate_nothrow() override;
  unsigned commit() override;
  virtual void FromRecord();
  void implement_destroy();

  SELECT_OBJECT_list* GetObjects() const;
  EXP_expression* GetMassLimit(int index) const;
  bool GetMassLimitStatus(int index) const;
  void SetMassLimitStatus(int index, bool status);
  EXP_expression* GetDensityLimit(int index) const;
  bool GetDensityLimitStatus(int index) const;
  void SetDensityLimitStatus(int index, bool status);
  EXP_expression* GetVolumeLimit(int index) const;
  bool GetVolumeLimitStatus(int index) const;
  void SetVolumeLimitStatus(int index, bool status);
  EXP_expression* GetAreaLimit(int index) const;
  bool GetAreaLimitStatus(int index) const;
  void SetAreaLimitStatus(int index, bool status);
  EXP_expression* GetGravityCenterLimit(int coordinate, int index) const;
  bool GetGravityCenterLimitStatus(int coordinate, int index) const;
  void SetGravityCenterLimitStatus(int coordinate, int index, bool status);
  EXP_expression* GetInertiaLimit(int component, int index) const;
  bool GetInertiaLimitStatus(int component, int index) const;
  void SetInertiaLimitStatus(int component, int index, bool status);

  OM::Object* m_objects = nullptr;
  bool m_massLimitStatus[2] = {};
  OM::Object* m_massLimit[2] = {};
  bool m_densityLimitStatus[2] = {};
  OM::Object* m_densityLimit[2] = {};
  bool m_volumeLimitStatus[2] = {};
  OM::Object* m_volumeLimit[2] = {};
  bool m_areaLimitStatus[2] = {};
  OM::Object* m_areaLimit[2] = {};
  bool m_gravityCenterLimitStatus[3][2] = {};
  OM::Object* m_gravityCenterLimit[3][2] = {};
  bool m_inertiaLimitStatus[6][2] = {};
  OM::Object* m_inertiaLimit[6][2] = {};
  static OM::AttributeId m_objectsAttId, m_massLimitStatusAttId, m_massLimitAttId, m_densityLimitStatusAttId,
      m_densityLimitAttId, m_volumeLimitStatusAttId, m_volumeLimitAttId, m_areaLimitStatusAttId, m_areaLimitAttId,
      m_gravityCenterLimitStatusAttId, m_gravityCenterLimitAttId, m_inertiaLimitStatusAttId, m_inertiaLimitAttId;
  static OM::ClassIdentifier& ThisClassId;
};
BRAKKA_EXPORT extern OM::ClassIdentifier LimitationBuilderClassId;

// ---- Value builder -------------------------------------------------------------------------------
class BRAKKA_EXPORT ValueBuilder : public JAX_BUILDER {
 public:
  using JAX_BUILDER::JAX_BUILDER;
  void InitCreate(PART_part* part, unsigned int object);
  char* ask_journal_class_name() override;
  unsigned commit() override;
  // Loads the value sources of the first selected object and the mass type they make.
  virtual void FromRecord();
  // The three moves of the mass, density and volume sources that keep the mass type consistent.
  void UpdateMassValueSource(JA_MASS_VALUE_BUILDER_ValueSourceType source);
  void UpdateDensityValueSource(JA_MASS_VALUE_BUILDER_ValueSourceType source);
  void UpdateVolumeValueSource(JA_MASS_VALUE_BUILDER_ValueSourceType source);

  // Sources in the order mass, density, volume, area, X, Y, Z, XX, YY, ZZ, XY, XZ, YZ.
  enum Quantity { kMass, kDensity, kVolume, kArea, kX, kY, kZ, kXX, kYY, kZZ, kXY, kXZ, kYZ, kQuantityCount };
  JA_MASS_VALUE_BUILDER_ValueSourceType GetSource(Quantity quantity) const;
  void SetSource(Quantity quantity, JA_MASS_VALUE_BUILDER_ValueSourceType source);
  // The source of each quantity by name: plain property access (the setters move no other source).
  JA_MASS_VALUE_BUILDER_ValueSourceType GetMass() const { return GetSource(kMass); }
  void SetMass(JA_MASS_VALUE_BUILDER_ValueSourceType source) { SetSource(kMass, source); }
  JA_MASS_VALUE_BUILDER_ValueSourceType GetDensity() const { return GetSource(kDensity); }
  void SetDensity(JA_MASS_VALUE_BUILDER_ValueSourceType source) { SetSource(kDensity, source); }
  JA_MASS_VALUE_BUILDER_ValueSourceType GetVolume() const { return GetSource(kVolume); }
  void SetVolume(JA_MASS_VALUE_BUILDER_ValueSourceType source) { SetSource(kVolume, source); }
  JA_MASS_VALUE_BUILDER_ValueSourceType GetArea() const { return GetSource(kArea); }
  void SetArea(JA_MASS_VALUE_BUILDER_ValueSourceType source) { SetSource(kArea, source); }
  JA_MASS_VALUE_BUILDER_ValueSourceType GetGravityCenterX() const { return GetSource(kX); }
  void SetGravityCenterX(JA_MASS_VALUE_BUILDER_ValueSourceType source) { SetSource(kX, source); }
  JA_MASS_VALUE_BUILDER_ValueSourceType GetGravityCenterY() const { return GetSource(kY); }
  void SetGravityCenterY(JA_MASS_VALUE_BUILDER_ValueSourceType source) { SetSource(kY, source); }
  JA_MASS_VALUE_BUILDER_ValueSourceType GetGravityCenterZ() const { return GetSource(kZ); }
  void SetGravityCenterZ(JA_MASS_VALUE_BUILDER_ValueSourceType source) { SetSource(kZ, source); }
  JA_MASS_VALUE_BUILDER_ValueSourceType GetInertiaXX() const { return GetSource(kXX); }
  void SetInertiaXX(JA_MASS_VALUE_BUILDER_ValueSourceType source) { SetSource(kXX, source); }
  JA_MASS_VALUE_BUILDER_ValueSourceType GetInertiaYY() const { return GetSource(kYY); }
  void SetInertiaYY(JA_MASS_VALUE_BUILDER_ValueSourceType source) { SetSource(kYY, source); }
  JA_MASS_VALUE_BUILDER_ValueSourceType GetInertiaZZ() const { return GetSource(kZZ); }
  void SetInertiaZZ(JA_MASS_VALUE_BUILDER_ValueSourceType source) { SetSource(kZZ, source); }
  JA_MASS_VALUE_BUILDER_ValueSourceType GetInertiaXY() const { return GetSource(kXY); }
  void SetInertiaXY(JA_MASS_VALUE_BUILDER_ValueSourceType source) { SetSource(kXY, source); }
  JA_MASS_VALUE_BUILDER_ValueSourceType GetInertiaXZ() const { return GetSource(kXZ); }
  void SetInertiaXZ(JA_MASS_VALUE_BUILDER_ValueSourceType source) { SetSource(kXZ, source); }
  JA_MASS_VALUE_BUILDER_ValueSourceType GetInertiaYZ() const { return GetSource(kYZ); }
  void SetInertiaYZ(JA_MASS_VALUE_BUILDER_ValueSourceType source) { SetSource(kYZ, source); }

  SELECT_OBJECT_list* GetObjects() const;
  JA_MASS_VALUE_BUILDER_MassTypes GetMassType() const { return static_cast<JA_MASS_VALUE_BUILDER_MassTypes>(m_massType); }
  void SetMassType(JA_MASS_VALUE_BUILDER_MassTypes type);
  int GetDeriveOption() const { return m_deriveOption; }
  void SetDeriveOption(int option);
  bool IsAssignRolledUpAttribute() const { return m_assignRolledUpAttribute; }
  void SetAssignRolledUpAttribute(bool assign);

  OM::Object* m_objects = nullptr;
  int32_t m_massType = 0;
  int32_t m_mass = 0;
  int32_t m_density = 0;
  int32_t m_volume = 0;
  int32_t m_area = 0;
  int32_t m_gravityCenterX = 0;
  int32_t m_gravityCenterY = 0;
  int32_t m_gravityCenterZ = 0;
  int32_t m_inertiaXX = 0;
  int32_t m_inertiaYY = 0;
  int32_t m_inertiaZZ = 0;
  int32_t m_inertiaYZ = 0;
  int32_t m_inertiaXZ = 0;
  int32_t m_inertiaXY = 0;
  bool m_assignRolledUpAttribute = false;
  int32_t m_deriveOption = 0;
  static OM::AttributeId m_objectsAttId, m_massTypeAttId, m_massAttId, m_densityAttId, m_volumeAttId, m_areaAttId,
      m_gravityCenterXAttId, m_gravityCenterYAttId, m_gravityCenterZAttId, m_inertiaXXAttId, m_inertiaYYAttId,
      m_inertiaZZAttId, m_inertiaYZAttId, m_inertiaXZAttId, m_inertiaXYAttId, m_assignRolledUpAttributeAttId,
      m_deriveOptionAttId;
  static OM::ClassIdentifier& ThisClassId;
};
BRAKKA_EXPORT extern OM::ClassIdentifier ValueBuilderClassId;

// ---- Export and import builders ------------------------------------------------------------------
class BRAKKA_EXPORT ExportBuilder : public JAX_BUILDER {
 public:
  using JAX_BUILDER::JAX_BUILDER;
  // The default file is the core root part's file with a trailing ".prt" of its leaf replaced by
  // ".xml" (".xml" appended when it has none); no file without a root part.
  void InitCreate(PART_part* part, unsigned int object);
  char* ask_journal_class_name() override;
  // Writes the mass XML file of the selection; runs no update.
  unsigned commit() override;
  SELECT_OBJECT_list* GetObjects() const;
  UString GetFile() const;
  void SetFile(const UString& file);

  OM::Object* m_objects = nullptr;
  char* m_file = nullptr;
  static OM::AttributeId m_objectsAttId, m_fileAttId;
  static OM::ClassIdentifier& ThisClassId;
};
BRAKKA_EXPORT extern OM::ClassIdentifier ExportBuilderClassId;

class BRAKKA_EXPORT ImportBuilder : public JAX_BUILDER {
 public:
  using JAX_BUILDER::JAX_BUILDER;
  void InitCreate(PART_part* part, unsigned int object);
  char* ask_journal_class_name() override;
  // Reads the mass XML file into the selection and runs the update; a failed import is raised
  // with its code after the update.
  unsigned commit() override;
  SELECT_OBJECT_list* GetObjects() const;
  UString GetFile() const;
  void SetFile(const UString& file);

  OM::Object* m_objects = nullptr;
  char* m_file = nullptr;
  static OM::AttributeId m_objectsAttId, m_fileAttId;
  static OM::ClassIdentifier& ThisClassId;
};
BRAKKA_EXPORT extern OM::ClassIdentifier ImportBuilderClassId;

// The default export file of a part file name ("dir/bracket.prt" gives "dir/bracket.xml").
BRAKKA_EXPORT UString DefaultExportFileName(const UString& part_file);

// ---- Creation callbacks of the classes: null for no memory, else the builder constructed in it ----
BRAKKA_EXPORT OM::Object* CreateAssignmentBuilderCallback(void* memory, OM::ClassIdentifier class_id, void* argument);
BRAKKA_EXPORT OM::Object* CreateCalculationBuilderCallback(void* memory, OM::ClassIdentifier class_id, void* argument);
BRAKKA_EXPORT OM::Object* CreateExportBuilderCallback(void* memory, OM::ClassIdentifier class_id, void* argument);
BRAKKA_EXPORT OM::Object* CreateImportBuilderCallback(void* memory, OM::ClassIdentifier class_id, void* argument);
BRAKKA_EXPORT OM::Object* CreateLimitationBuilderCallback(void* memory, OM::ClassIdentifier class_id, void* argument);
BRAKKA_EXPORT OM::Object* CreateMassPropertyOptionsBuilderCallback(void* memory, OM::ClassIdentifier class_id,
                                                                   void* argument);
BRAKKA_EXPORT OM::Object* CreateValueBuilderCallback(void* memory, OM::ClassIdentifier class_id, void* argument);

// ---- Factories -----------------------------------------------------------------------------------
struct BRAKKA_EXPORT CalculationBuilderFactory {
  static CalculationBuilder* Create(PART_part* part, int count, const unsigned int* tags);
};
struct BRAKKA_EXPORT MassPropertyOptionsBuilderFactory {
  static MassPropertyOptionsBuilder* Create(PART_part* part);
};
struct BRAKKA_EXPORT AssignmentBuilderFactory {
  static AssignmentBuilder* Create(PART_part* part, unsigned int tag);
};
struct BRAKKA_EXPORT LimitationBuilderFactory {
  static LimitationBuilder* Create(PART_part* part, unsigned int tag);
};
struct BRAKKA_EXPORT ValueBuilderFactory {
  static ValueBuilder* Create(PART_part* part, unsigned int tag);
};
struct BRAKKA_EXPORT ExportBuilderFactory {
  static ExportBuilder* Create(PART_part* part, unsigned int tag);
};
struct BRAKKA_EXPORT ImportBuilderFactory {
  static ImportBuilder* Create(PART_part* part, unsigned int tag);
};

}  // namespace Kora::MassJA

// ---- Component weights builder -------------------------------------------------------------------
// Its update options (No 0, Yes 1, Mixed 2) are the automation enumeration of
// "QVOpen.MassPropertiesBuilder", whose enumerators ja_mass_interfaces.h holds.
enum JA_MASS_PROPERTIES_BUILDER_UpdateOptions : int32_t;

namespace Kora::Vuvorov {

// The component weights command's builder: the update-on-save flag of the selected parts (set at
// commit) and the immediate calculation of the selected components (UpdateNow).
class BRAKKA_EXPORT MassPropertiesBuilder : public JAX_BUILDER {
 public:
  using JAX_BUILDER::JAX_BUILDER;
  // The selection list holds the tags given; the parts and part occurrences are derived from them
  // and the update option starts as the parts' common update-on-save state.
  void InitCreate(PART_part* part, int count, const unsigned int* tags);
  char* ask_journal_class_name() override;
  // Sets the update-on-save flag of every part that differs from the option (Mixed: none); a
  // partially loaded part is loaded fully first when asked, else left alone.
  unsigned commit() override;
  // Calculates the selected components now, in the weight management in force; answers 0.
  virtual int UpdateNow();

  SELECT_OBJECT_list* GetSelectedObjects() const;
  double GetAccuracy() const { return m_accuracy; }
  void SetAccuracy(double accuracy);
  bool GetLoadPartialComponents() const { return m_loadPartialComponents; }
  void SetLoadPartialComponents(bool load);
  JA_MASS_PROPERTIES_BUILDER_UpdateOptions GetUpdateOnSave() const {
    return static_cast<JA_MASS_PROPERTIES_BUILDER_UpdateOptions>(m_updateOnSave);
  }
  void SetUpdateOnSave(JA_MASS_PROPERTIES_BUILDER_UpdateOptions option);

  // The derived parts (repeats allowed) and part occurrences, in selection order. An index outside
  // an array raises the host's index-out-of-range error.
  int GetNumParts() const { return m_parts.Length(); }
  tag_t GetPartsElem(int index) const { return m_parts.Get(index); }
  std::vector<tag_t> GetPartsRange() const;
  int GetNumOccurrences() const { return m_occurrences.Length(); }
  tag_t GetOccurrencesElem(int index) const { return m_occurrences.Get(index); }
  std::vector<tag_t> GetOccurrencesRange() const;

  // The attribute setters: the selection list, the array lengths, and an element, which grows the
  // array by one at its length (beyond it: the index-out-of-range error).
  void SetSelectedObjects(SELECT_OBJECT_list* list);
  void SetNumParts(int count);
  void SetNumOccurrences(int count);
  void SetPartsElem(int index, tag_t part);
  void SetOccurrencesElem(int index, tag_t occurrence);

  OM::Object* m_selectedObjects = nullptr;
  OM::TagVla m_parts;
  OM::TagVla m_occurrences;
  int32_t m_updateOnSave = 0;
  bool m_loadPartialComponents = false;
  double m_accuracy = 0.0;
  static OM::AttributeId m_selectedObjectsAttId, m_partsAttId, m_occurrencesAttId, m_updateOnSaveAttId,
      m_loadPartialComponentsAttId, m_accuracyAttId;
  static OM::ClassIdentifier& ThisClassId;

 private:
  void InitializeObjects(int count, const unsigned int* tags);
  JA_MASS_PROPERTIES_BUILDER_UpdateOptions CheckForUpdateOnSave() const;
  void AddPart(tag_t part);
  void AddOccurrence(tag_t occurrence);
};
BRAKKA_EXPORT extern OM::ClassIdentifier MassPropertiesBuilderClassId;
// The class's creation callback: null for no memory, else the builder constructed in it.
BRAKKA_EXPORT OM::Object* CreateMassPropertiesBuilderCallback(void* memory, OM::ClassIdentifier class_id, void* argument);

struct BRAKKA_EXPORT MassPropertiesBuilderFactory {
  static MassPropertiesBuilder* Create(PART_part* part, int count, const unsigned int* tags);
};

}  // namespace Kora::Vuvorov

// ---- Implementation functions of the mass collection ("QVOpen.Vuvorov.MassCollection") -----------
// Each raises 3520011 "Part is NULL, cannot do operation" for a null part tag (before it writes
// the builder tag); otherwise it makes the builder for the part and answers its tag.
BRAKKA_EXPORT int JAX_MASS_COLLECTION_create_calculation_builder(tag_t part, int count, const tag_t* tags,
                                                                 tag_t* builder);
BRAKKA_EXPORT int JAX_MASS_COLLECTION_create_assignment_builder(tag_t part, tag_t component, tag_t* builder);
BRAKKA_EXPORT int JAX_MASS_COLLECTION_create_limitation_builder(tag_t part, tag_t component, tag_t* builder);
BRAKKA_EXPORT int JAX_MASS_COLLECTION_create_export_builder(tag_t part, tag_t component, tag_t* builder);
BRAKKA_EXPORT int JAX_MASS_COLLECTION_create_import_builder(tag_t part, tag_t component, tag_t* builder);
BRAKKA_EXPORT int JAX_MASS_COLLECTION_create_value_builder(tag_t part, tag_t component, tag_t* builder);
BRAKKA_EXPORT int JAX_MASS_COLLECTION_create_property_options_builder(tag_t part, tag_t* builder);

// ---- Implementation functions of the builders ------------------------------------------------------
// Getters copy the member (texts: an SM copy of the UTF-8 text, "" when none, freed by the
// caller); setters are property setters of the builder (texts arrive in the locale encoding).
using Kora::MassJA::AssignmentBuilder;
using Kora::MassJA::CalculationBuilder;
using Kora::MassJA::ExportBuilder;
using Kora::MassJA::ImportBuilder;
using Kora::MassJA::LimitationBuilder;
using Kora::MassJA::MassPropertyOptionsBuilder;
using Kora::MassJA::ValueBuilder;

BRAKKA_EXPORT int JAX_MASS_CALCULATION_BUILDER_get_Objects(CalculationBuilder* builder, Kora::SELECT_OBJECT_list** objects);
BRAKKA_EXPORT int JAX_MASS_CALCULATION_BUILDER_get_ComponentGroupName(CalculationBuilder* builder, char** name);
BRAKKA_EXPORT int JAX_MASS_CALCULATION_BUILDER_set_ComponentGroupName(CalculationBuilder* builder, const char* name);

BRAKKA_EXPORT int JAX_MASS_PROPERTY_OPTIONS_BUILDER_get_AccuracyType(MassPropertyOptionsBuilder* builder,
                                                                     JA_MASS_PROPERTY_OPTIONS_BUILDER_AccuracyTypes* type);
BRAKKA_EXPORT int JAX_MASS_PROPERTY_OPTIONS_BUILDER_set_AccuracyType(MassPropertyOptionsBuilder* builder,
                                                                     JA_MASS_PROPERTY_OPTIONS_BUILDER_AccuracyTypes type);
BRAKKA_EXPORT int JAX_MASS_PROPERTY_OPTIONS_BUILDER_get_ComponentGroupName(MassPropertyOptionsBuilder* builder,
                                                                           char** name);
BRAKKA_EXPORT int JAX_MASS_PROPERTY_OPTIONS_BUILDER_set_ComponentGroupName(MassPropertyOptionsBuilder* builder,
                                                                           const char* name);

BRAKKA_EXPORT int JAX_MASS_EXPORT_BUILDER_get_Objects(ExportBuilder* builder, Kora::SELECT_OBJECT_list** objects);
BRAKKA_EXPORT int JAX_MASS_EXPORT_BUILDER_get_File(ExportBuilder* builder, char** file);
BRAKKA_EXPORT int JAX_MASS_EXPORT_BUILDER_set_File(ExportBuilder* builder, const char* file);
BRAKKA_EXPORT int JAX_MASS_IMPORT_BUILDER_get_Objects(ImportBuilder* builder, Kora::SELECT_OBJECT_list** objects);
BRAKKA_EXPORT int JAX_MASS_IMPORT_BUILDER_get_File(ImportBuilder* builder, char** file);
BRAKKA_EXPORT int JAX_MASS_IMPORT_BUILDER_set_File(ImportBuilder* builder, const char* file);

// Assignment builder: Objects, the thirteen expressions, seven logicals, the two enumerations,
// the derive option and GetAssignmentValues.
BRAKKA_EXPORT int JAX_MASS_ASSIGNMENT_BUILDER_get_Objects(AssignmentBuilder* builder,
                                                          Kora::SELECT_OBJECT_list** objects);
#define MASS_ASSIGNMENT_EXPRESSION_GETTER(Property)                                        \
  BRAKKA_EXPORT int JAX_MASS_ASSIGNMENT_BUILDER_get_##Property(AssignmentBuilder* builder, \
                                                               Kora::EXP_expression** value);
#define MASS_ASSIGNMENT_LOGICAL(Property)                                                                \
  BRAKKA_EXPORT int JAX_MASS_ASSIGNMENT_BUILDER_get_##Property(AssignmentBuilder* builder, bool* value); \
  BRAKKA_EXPORT int JAX_MASS_ASSIGNMENT_BUILDER_set_##Property(AssignmentBuilder* builder, bool value);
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
BRAKKA_EXPORT int JAX_MASS_ASSIGNMENT_BUILDER_get_ValueType(AssignmentBuilder* builder,
                                                            JA_MASS_ASSIGNMENT_BUILDER_ValueTypes* type);
BRAKKA_EXPORT int JAX_MASS_ASSIGNMENT_BUILDER_set_ValueType(AssignmentBuilder* builder,
                                                            JA_MASS_ASSIGNMENT_BUILDER_ValueTypes type);
BRAKKA_EXPORT int JAX_MASS_ASSIGNMENT_BUILDER_get_MassType(AssignmentBuilder* builder,
                                                           JA_MASS_ASSIGNMENT_BUILDER_MassTypes* type);
BRAKKA_EXPORT int JAX_MASS_ASSIGNMENT_BUILDER_set_MassType(AssignmentBuilder* builder,
                                                           JA_MASS_ASSIGNMENT_BUILDER_MassTypes type);
BRAKKA_EXPORT int JAX_MASS_ASSIGNMENT_BUILDER_get_DeriveOption(AssignmentBuilder* builder, int* option);
BRAKKA_EXPORT int JAX_MASS_ASSIGNMENT_BUILDER_set_DeriveOption(AssignmentBuilder* builder, int option);
BRAKKA_EXPORT int JAX_MASS_ASSIGNMENT_BUILDER_GetAssignmentValues(AssignmentBuilder* builder);

// Limitation builder: Objects, then for each limit (bound word + stem + suffix) its status getter
// and setter and its expression getter, and GetLimitationValues.
#define MASS_LIMITATION_LIMIT(Bound, Stem, Suffix)                                                               \
  BRAKKA_EXPORT int JAX_MASS_LIMITATION_BUILDER_get_##Bound##Stem##Status##Suffix(LimitationBuilder* builder,    \
                                                                                 bool* status);                 \
  BRAKKA_EXPORT int JAX_MASS_LIMITATION_BUILDER_set_##Bound##Stem##Status##Suffix(LimitationBuilder* builder,    \
                                                                                 bool status);                  \
  BRAKKA_EXPORT int JAX_MASS_LIMITATION_BUILDER_get_##Bound##Stem##Suffix(LimitationBuilder* builder,            \
                                                                         Kora::EXP_expression** value);
#define MASS_LIMITATION_QUANTITY(Stem, Suffix) \
  MASS_LIMITATION_LIMIT(Maximum, Stem, Suffix) \
  MASS_LIMITATION_LIMIT(Minimum, Stem, Suffix)
#define MASS_LIMITATION_QUANTITIES(F) \
  F(Mass, )                           \
  F(Density, )                        \
  F(Volume, )                         \
  F(Area, )                           \
  F(GravityCenter, X)                 \
  F(GravityCenter, Y)                 \
  F(GravityCenter, Z)                 \
  F(MomentsInertia, XX)               \
  F(MomentsInertia, YY)               \
  F(MomentsInertia, ZZ)               \
  F(ProductsInertia, XY)              \
  F(ProductsInertia, XZ)              \
  F(ProductsInertia, YZ)
BRAKKA_EXPORT int JAX_MASS_LIMITATION_BUILDER_get_Objects(LimitationBuilder* builder, Kora::SELECT_OBJECT_list** objects);
MASS_LIMITATION_QUANTITIES(MASS_LIMITATION_QUANTITY)
BRAKKA_EXPORT int JAX_MASS_LIMITATION_BUILDER_GetLimitationValues(LimitationBuilder* builder);

// Value builder: Objects, the mass type, the thirteen sources, the rolled-up switch, the derive
// option, GetMassValues and the three update methods.
#define MASS_VALUE_SOURCE(Property)                                                                               \
  BRAKKA_EXPORT int JAX_MASS_VALUE_BUILDER_get_##Property(ValueBuilder* builder,                                 \
                                                          JA_MASS_VALUE_BUILDER_ValueSourceType* source);        \
  BRAKKA_EXPORT int JAX_MASS_VALUE_BUILDER_set_##Property(ValueBuilder* builder,                                 \
                                                          JA_MASS_VALUE_BUILDER_ValueSourceType source);
#define MASS_VALUE_SOURCES(F) \
  F(Mass, kMass)              \
  F(Density, kDensity)        \
  F(Volume, kVolume)          \
  F(Area, kArea)              \
  F(GravityCenterX, kX)       \
  F(GravityCenterY, kY)       \
  F(GravityCenterZ, kZ)       \
  F(InertiaXX, kXX)           \
  F(InertiaYY, kYY)           \
  F(InertiaZZ, kZZ)           \
  F(InertiaXY, kXY)           \
  F(InertiaXZ, kXZ)           \
  F(InertiaYZ, kYZ)
#define MASS_VALUE_SOURCE_DECLARATION(Property, Quantity) MASS_VALUE_SOURCE(Property)
BRAKKA_EXPORT int JAX_MASS_VALUE_BUILDER_get_Objects(ValueBuilder* builder, Kora::SELECT_OBJECT_list** objects);
BRAKKA_EXPORT int JAX_MASS_VALUE_BUILDER_get_MassType(ValueBuilder* builder, JA_MASS_VALUE_BUILDER_MassTypes* type);
BRAKKA_EXPORT int JAX_MASS_VALUE_BUILDER_set_MassType(ValueBuilder* builder, JA_MASS_VALUE_BUILDER_MassTypes type);
MASS_VALUE_SOURCES(MASS_VALUE_SOURCE_DECLARATION)
#undef MASS_VALUE_SOURCE_DECLARATION
#undef MASS_VALUE_SOURCE
BRAKKA_EXPORT int JAX_MASS_VALUE_BUILDER_get_AssignRolledUpAttribute(ValueBuilder* builder, bool* assign);
BRAKKA_EXPORT int JAX_MASS_VALUE_BUILDER_set_AssignRolledUpAttribute(ValueBuilder* builder, bool assign);
BRAKKA_EXPORT int JAX_MASS_VALUE_BUILDER_get_DeriveOption(ValueBuilder* builder, int* option);
BRAKKA_EXPORT int JAX_MASS_VALUE_BUILDER_set_DeriveOption(ValueBuilder* builder, int option);
BRAKKA_EXPORT int JAX_MASS_VALUE_BUILDER_GetMassValues(ValueBuilder* builder);
BRAKKA_EXPORT int JAX_MASS_VALUE_BUILDER_UpdateMassValueSource(ValueBuilder* builder,
                                                               JA_MASS_VALUE_BUILDER_ValueSourceType valuetype);
BRAKKA_EXPORT int JAX_MASS_VALUE_BUILDER_UpdateDensityValueSource(ValueBuilder* builder,
                                                                  JA_MASS_VALUE_BUILDER_ValueSourceType valuetype);
BRAKKA_EXPORT int JAX_MASS_VALUE_BUILDER_UpdateVolumeValueSource(ValueBuilder* builder,
                                                                 JA_MASS_VALUE_BUILDER_ValueSourceType valuetype);

// Component weights builder ("QVOpen.MassPropertiesBuilder"): SelectedObjects, UpdateOnSave,
// LoadPartialComponents, Accuracy, and UpdateNow on the builder's tag (3610101 when it names no
// component weights builder).
using Kora::Vuvorov::MassPropertiesBuilder;
BRAKKA_EXPORT int JAX_MASS_PROPERTIES_BUILDER_get_SelectedObjects(MassPropertiesBuilder* builder,
                                                                  Kora::SELECT_OBJECT_list** objects);
BRAKKA_EXPORT int JAX_MASS_PROPERTIES_BUILDER_get_UpdateOnSave(MassPropertiesBuilder* builder,
                                                               JA_MASS_PROPERTIES_BUILDER_UpdateOptions* option);
BRAKKA_EXPORT int JAX_MASS_PROPERTIES_BUILDER_set_UpdateOnSave(MassPropertiesBuilder* builder,
                                                               JA_MASS_PROPERTIES_BUILDER_UpdateOptions option);
BRAKKA_EXPORT int JAX_MASS_PROPERTIES_BUILDER_get_LoadPartialComponents(MassPropertiesBuilder* builder, bool* load);
BRAKKA_EXPORT int JAX_MASS_PROPERTIES_BUILDER_set_LoadPartialComponents(MassPropertiesBuilder* builder, bool load);
BRAKKA_EXPORT int JAX_MASS_PROPERTIES_BUILDER_get_Accuracy(MassPropertiesBuilder* builder, double* accuracy);
BRAKKA_EXPORT int JAX_MASS_PROPERTIES_BUILDER_set_Accuracy(MassPropertiesBuilder* builder, double accuracy);
BRAKKA_EXPORT int JAX_MASS_PROPERTIES_BUILDER_UpdateNow(tag_t builder);
