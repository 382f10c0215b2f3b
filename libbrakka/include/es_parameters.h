// Part-stored parameter objects (entity type 53) that mirror the host's legacy common blocks:
// the ACOM, TOLCOM, CALCULATOR and MTABLE parameter classes, their creation and class mappings,
// and the conversion of legacy calculator registers and functions into expressions.
#pragma once

#include <brakka_export.h>
#include <kora/legacy_commons.h>

#include <string>

namespace Kora {

class BRAKKA_EXPORT ACOM_parameter : public ES_base_parameter {
 public:
  ACOM_parameter(OM::ClassIdentifier class_id, void* argument) : ES_base_parameter(class_id, argument) {}
  int check_validity() override;
  void post_load() override;
  void cascade_post_load() override;
  void UpdateEntityFromCommon() override;
  void UpdateCommonFromEntity() override;
  // The "m_activeFilter" text, "" when unset.
  std::string GetActiveFilter() const;
  void SetActiveFilter(const char* text);

  char* m_activeFilter = nullptr;
  char* last_application = nullptr;
  static OM::AttributeId m_activeFilterAttId;
  static OM::AttributeId last_applicationAttId;
};

class BRAKKA_EXPORT TOLCOM_parameter : public ES_base_parameter {
 public:
  TOLCOM_parameter(OM::ClassIdentifier class_id, void* argument) : ES_base_parameter(class_id, argument) {}
  void UpdateEntityFromCommon() override;
  void UpdateCommonFromEntity() override;
};

class BRAKKA_EXPORT CALCULATOR_parameter : public ES_base_parameter {
 public:
  CALCULATOR_parameter(OM::ClassIdentifier class_id, void* argument) : ES_base_parameter(class_id, argument) {}
  virtual bool IsIgnoredByWorldCheckIfLogged() const { return true; }
};

class BRAKKA_EXPORT MTABLE_parameter : public ES_base_parameter {
 public:
  MTABLE_parameter(OM::ClassIdentifier class_id, void* argument) : ES_base_parameter(class_id, argument) {}
};

BRAKKA_EXPORT extern OM::ClassIdentifier ACOM_parameterClassId;
BRAKKA_EXPORT extern OM::ClassIdentifier TOLCOM_parameterClassId;
BRAKKA_EXPORT extern OM::ClassIdentifier CALCULATOR_parameterClassId;
BRAKKA_EXPORT extern OM::ClassIdentifier MTABLE_parameterClassId;

}  // namespace Kora

// Module initialisations: map (53, 19), (53, 32) and (53, 20) to their classes. Repeat harmlessly.
BRAKKA_EXPORT void MTABLE_parameter_register_class();
BRAKKA_EXPORT void CALCULATOR_parameter_register_class();
BRAKKA_EXPORT void ACOM_parameter_register_class();

// Creates a parameter object of the subtype's class in the record manager's current part.
// A refused subtype is the internal error "Invalid display parameter subtype: %u".
BRAKKA_EXTERN_C void es5302(const int* subtype, tag_t* tag);
// Sets up the work part: loads its annotation roots and parameter objects into their blocks, hands
// parameter objects of subtype 23 to the part's conversion root, and makes what the part lacks (the
// member-view, line-font, sketcher and solid-modelling parameters, the annotation and drawings
// roots). A second run on the same part makes nothing.
BRAKKA_EXTERN_C void es5301();
// Creates the ACOM parameter object from the current acom block.
BRAKKA_EXTERN_C void es5350(tag_t* tag);
// Converts the stored calculator registers of the calculator object's part into expressions.
BRAKKA_EXTERN_C void es5355(const tag_t* calculator);
// Converts a user-defined calculator function into an expression of the work part.
BRAKKA_EXTERN_C void cal_fnct_to_exp(const char* text, const int* length);
// The solid-modelling parameter object (type 53, subtype 13) of the part, NULL_TAG when none.
BRAKKA_EXPORT tag_t ES_ask_solid_parameter_entity(tag_t part);
// Creates the solid-modelling parameter object (subtype 13) of the current part from the blocks,
// the density and the customer defaults (facet tolerances by the part's units, curve optimisation).
BRAKKA_EXTERN_C void es5356(tag_t* tag);
// Blocks to object: srfc1 tolerances, the density, word 2 of the kernel world record. Null: nothing.
BRAKKA_EXTERN_C void es5357(const tag_t* tag);
// Object to blocks: srfc1 tolerances, the density; word 2 of the kernel world record is 1 unless
// word 197 of cdcom is 2.
BRAKKA_EXTERN_C void es5358(const tag_t* tag);
// The line-font table parameter (subtype 36) against lfdcom: create it (the symbol font file goes
// to sbf30), rewrite its records, and read them back, installing the ten user line fonts.
BRAKKA_EXTERN_C void es5383(tag_t* tag);
BRAKKA_EXTERN_C void es5384(const tag_t* tag);
BRAKKA_EXTERN_C void es5385(const tag_t* tag);
