// Stored attribute definitions and the password groups that hold them: record-manager entities of
// a part (types 245 and 246), and the declaration of the compare and hash functions that keep
// sets of definitions ordered and hashed by title.
//
// The "password" text of a password group guards its member definitions. It is never held in
// clear: what is stored and filed is a salted, slow hash of it (PBKDF2 with SHA-256), against which
// a password given later is checked.
#pragma once

#include <brakka_export.h>
#include <kora/om.h>
#include <kora/rm.h>
#include <kora/ustring.h>

namespace Kora {

constexpr int ATTR_password_type = 245;
constexpr int ATTR_definition_type = 246;

class BRAKKA_EXPORT ATTR_password : public RM_entity {
 public:
  static OM::ClassIdentifier& ThisClassId;
  ATTR_password(OM::ClassIdentifier class_id, void* argument);
  void cascade_destroy() override;
  int ask_entity_type() const { return ATTR_password_type; }
  int ask_entity_subtype() const { return 0; }
  // Stores the salted hash of the password (logged for undo); an empty password clears it.
  void SetPassword(const UString& password);
  // Whether `candidate` is the group's password: an unset password matches only "". A text filed
  // before passwords were hashed is compared as it is, and hashed by the next SetPassword.
  bool CheckPassword(const UString& candidate) const;
  // Whether the stored text is a hash this class made (never a password in clear).
  bool IsPasswordHashed() const;
  OM::Set* GetMemberDefinitions() const;

  char* password = nullptr;
  OM::Object* member_definitions = nullptr;
  bool hidden = false;
  static OM::AttributeId passwordAttId, member_definitionsAttId, hiddenAttId;

 private:
  void implement_destroy();
};

class BRAKKA_EXPORT ATTR_definition : public RM_entity {
 public:
  static OM::ClassIdentifier& ThisClassId;
  ATTR_definition(OM::ClassIdentifier class_id, void* argument) : RM_entity(class_id, argument) {}
  void cascade_destroy() override;
  int ask_entity_type() const { return ATTR_definition_type; }
  int ask_entity_subtype() const { return m_entitySubtype; }
  UString GetTitle() const;
  UString GetDescription() const;
  ATTR_password* GetPassword() const;

  char* title = nullptr;
  char* description = nullptr;
  OM::Object* password = nullptr;
  bool auto_delete = false;
  static OM::AttributeId titleAttId, descriptionAttId, passwordAttId, auto_deleteAttId;

 private:
  void implement_destroy();
};

class BRAKKA_EXPORT ATTR_string_definition : public ATTR_definition {
 public:
  static OM::ClassIdentifier& ThisClassId;
  ATTR_string_definition(OM::ClassIdentifier class_id, void* argument);
  char* default_value = nullptr;
  OM::Utf8StringVla valid_values;
  static OM::AttributeId default_valueAttId, valid_valuesAttId;
};

class BRAKKA_EXPORT ATTR_int_definition : public ATTR_definition {
 public:
  static OM::ClassIdentifier& ThisClassId;
  ATTR_int_definition(OM::ClassIdentifier class_id, void* argument);
  int32_t default_value = 0;
  int32_t value_range[2] = {0, 0};
  static OM::AttributeId default_valueAttId, value_rangeAttId;
};

class BRAKKA_EXPORT ATTR_scalar_definition : public ATTR_definition {
 public:
  static OM::ClassIdentifier& ThisClassId;
  ATTR_scalar_definition(OM::ClassIdentifier class_id, void* argument);
  double default_value = 0.0;
  double value_range[2] = {0.0, 0.0};
  static OM::AttributeId default_valueAttId, value_rangeAttId;
};

class BRAKKA_EXPORT ATTR_length_definition : public ATTR_definition {
 public:
  static OM::ClassIdentifier& ThisClassId;
  ATTR_length_definition(OM::ClassIdentifier class_id, void* argument);
  double default_value = 0.0;
  double value_range[2] = {0.0, 0.0};
  static OM::AttributeId default_valueAttId, value_rangeAttId;
};

class BRAKKA_EXPORT ATTR_reference_definition : public ATTR_definition {
 public:
  static OM::ClassIdentifier& ThisClassId;
  ATTR_reference_definition(OM::ClassIdentifier class_id, void* argument);
};

BRAKKA_EXPORT extern OM::ClassIdentifier ATTR_passwordClassId, ATTR_definitionClassId, ATTR_string_definitionClassId,
    ATTR_int_definitionClassId, ATTR_scalar_definitionClassId, ATTR_length_definitionClassId,
    ATTR_reference_definitionClassId;

}  // namespace Kora

// Declares to the object manager, in this order, "attr_object_compare" (a title against a
// definition), "attr_lookup_compare" (two definitions), "OM_hash_string" (a string) and
// "object_hash" (a definition, by its title). Titles compare by the host's text collation. Each
// call declares them again.
BRAKKA_EXPORT void ATTR_declare_hash_functions();
