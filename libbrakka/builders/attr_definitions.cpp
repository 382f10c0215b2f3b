// The attribute definition classes and password groups (registrations, entity types, destroy
// rules) and the compare and hash functions declared for sets of definitions.
#include <attr_definitions.h>
#include <kora/error.h>
#include <kora/om_functions.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "builders/builder_anatomy.h"

namespace Kora {

OM::ClassIdentifier ATTR_passwordClassId = 0, ATTR_definitionClassId = 0, ATTR_string_definitionClassId = 0,
                    ATTR_int_definitionClassId = 0, ATTR_scalar_definitionClassId = 0,
                    ATTR_length_definitionClassId = 0, ATTR_reference_definitionClassId = 0;
OM::ClassIdentifier& ATTR_string_definition::ThisClassId = ATTR_string_definitionClassId;
OM::ClassIdentifier& ATTR_scalar_definition::ThisClassId = ATTR_scalar_definitionClassId;
OM::ClassIdentifier& ATTR_reference_definition::ThisClassId = ATTR_reference_definitionClassId;
OM::ClassIdentifier& ATTR_password::ThisClassId = ATTR_passwordClassId;
OM::ClassIdentifier& ATTR_length_definition::ThisClassId = ATTR_length_definitionClassId;
OM::ClassIdentifier& ATTR_int_definition::ThisClassId = ATTR_int_definitionClassId;
OM::ClassIdentifier& ATTR_definition::ThisClassId = ATTR_definitionClassId;

OM::AttributeId ATTR_password::passwordAttId, ATTR_password::member_definitionsAttId, ATTR_password::hiddenAttId;
OM::AttributeId ATTR_definition::titleAttId, ATTR_definition::descriptionAttId, ATTR_definition::passwordAttId,
    ATTR_definition::auto_deleteAttId;
OM::AttributeId ATTR_string_definition::default_valueAttId, ATTR_string_definition::valid_valuesAttId;
OM::AttributeId ATTR_int_definition::default_valueAttId, ATTR_int_definition::value_rangeAttId;
OM::AttributeId ATTR_scalar_definition::default_valueAttId, ATTR_scalar_definition::value_rangeAttId;
OM::AttributeId ATTR_length_definition::default_valueAttId, ATTR_length_definition::value_rangeAttId;

namespace {

const char* const kSetClass = "Kora::OM::Set";
const char* const kPasswordClass = "Kora::ATTR_password";

using OM::AccessMember;
using OM::AttributeDescriptor;

// Texts (one or a variable-length array) are held in storage of their own; references to the
// other persistent objects carry the persistent-reference mark.
constexpr unsigned kTextFlags = OM_ATT_FLAG_TEXT | OM_ATT_FLAG_OWN_STORAGE;
constexpr unsigned kReferenceFlags = OM_ATT_FLAG_PERSISTENT_REF;

const AttributeDescriptor kPasswordAttributes[] = {
    {&ATTR_passwordClassId, &ATTR_password::passwordAttId, "password", nullptr, nullptr, 1001, OM_ATT_TEXT,
     OM_ELEMENTS_ONE, kTextFlags, 0, AccessMember<&ATTR_password::password>},
    {&ATTR_passwordClassId, &ATTR_password::member_definitionsAttId, "member_definitions", nullptr, &kSetClass, 1002,
     OM_ATT_REFERENCE, OM_ELEMENTS_ONE, kReferenceFlags, 0, AccessMember<&ATTR_password::member_definitions>},
    {&ATTR_passwordClassId, &ATTR_password::hiddenAttId, "hidden", nullptr, nullptr, 1003, OM_ATT_LOGICAL,
     OM_ELEMENTS_ONE, 0, 0, AccessMember<&ATTR_password::hidden>},
};
const AttributeDescriptor kDefinitionAttributes[] = {
    {&ATTR_definitionClassId, &ATTR_definition::titleAttId, "title", nullptr, nullptr, 2001, OM_ATT_TEXT,
     OM_ELEMENTS_ONE, kTextFlags, 0, AccessMember<&ATTR_definition::title>},
    {&ATTR_definitionClassId, &ATTR_definition::descriptionAttId, "description", nullptr, nullptr, 2002, OM_ATT_TEXT,
     OM_ELEMENTS_ONE, kTextFlags, 0, AccessMember<&ATTR_definition::description>},
    {&ATTR_definitionClassId, &ATTR_definition::passwordAttId, "password", nullptr, &kPasswordClass, 2003,
     OM_ATT_REFERENCE, OM_ELEMENTS_ONE, kReferenceFlags, 0, AccessMember<&ATTR_definition::password>},
    {&ATTR_definitionClassId, &ATTR_definition::auto_deleteAttId, "auto_delete", nullptr, nullptr, 2004, OM_ATT_LOGICAL,
     OM_ELEMENTS_ONE, 0, 0, AccessMember<&ATTR_definition::auto_delete>},
};
const AttributeDescriptor kStringAttributes[] = {
    {&ATTR_string_definitionClassId, &ATTR_string_definition::default_valueAttId, "default_value", nullptr, nullptr,
     3001, OM_ATT_TEXT, OM_ELEMENTS_ONE, kTextFlags, 0, AccessMember<&ATTR_string_definition::default_value>},
    {&ATTR_string_definitionClassId, &ATTR_string_definition::valid_valuesAttId, "valid_values", nullptr, nullptr, 3002,
     OM_ATT_TEXT, OM_ELEMENTS_VARIABLE, kTextFlags, 0, AccessMember<&ATTR_string_definition::valid_values>},
};
const AttributeDescriptor kIntAttributes[] = {
    {&ATTR_int_definitionClassId, &ATTR_int_definition::default_valueAttId, "default_value", nullptr, nullptr, 4001,
     OM_ATT_INT, OM_ELEMENTS_ONE, 0, 0, AccessMember<&ATTR_int_definition::default_value>},
    {&ATTR_int_definitionClassId, &ATTR_int_definition::value_rangeAttId, "value_range", nullptr, nullptr, 4002,
     OM_ATT_INT, 2, 0, 0, AccessMember<&ATTR_int_definition::value_range>},
};
const AttributeDescriptor kScalarAttributes[] = {
    {&ATTR_scalar_definitionClassId, &ATTR_scalar_definition::default_valueAttId, "default_value", nullptr, nullptr,
     5001, OM_ATT_REAL, OM_ELEMENTS_ONE, 0, 0, AccessMember<&ATTR_scalar_definition::default_value>},
    {&ATTR_scalar_definitionClassId, &ATTR_scalar_definition::value_rangeAttId, "value_range", nullptr, nullptr, 5002,
     OM_ATT_REAL, 2, 0, 0, AccessMember<&ATTR_scalar_definition::value_range>},
};
const AttributeDescriptor kLengthAttributes[] = {
    {&ATTR_length_definitionClassId, &ATTR_length_definition::default_valueAttId, "default_value", nullptr, nullptr,
     6001, OM_ATT_REAL, OM_ELEMENTS_ONE, 0, 0, AccessMember<&ATTR_length_definition::default_value>},
    {&ATTR_length_definitionClassId, &ATTR_length_definition::value_rangeAttId, "value_range", nullptr, nullptr, 6002,
     OM_ATT_REAL, 2, 0, 0, AccessMember<&ATTR_length_definition::value_range>},
};

const char* const kModuleNames[] = {"ATTR", "Kora::ATTR"};
const OM::SchemaModule kModule{"Kora::ATTR", 2, kModuleNames, 5};

// Each class under its full name with its short name as alias, in the schema module "Kora::ATTR"
// (version 5), with the checksum of its schema.
OM::ClassRegistration Registration(const char* name, const char* const* alias, OM::ClassIdentifier* id, unsigned number,
                                   unsigned flags, const char* superclass, int count,
                                   const AttributeDescriptor* attributes, OM::CreateCallback create,
                                   OM::SizeFunction size, unsigned checksum) {
  OM::ClassRegistration r =
      OM::ModuleClassRegistration(kModule, name, alias, id, number, superclass, count, attributes, create, size);
  r.flags = flags;
  r.checksum = checksum;
  return r;
}

template <class T>
OM::ClassRegistration Concrete(const char* name, const char* const* alias, OM::ClassIdentifier* id, unsigned number,
                               const char* superclass, int count, const AttributeDescriptor* attributes,
                               unsigned checksum) {
  return Registration(name, alias, id, number, 0, superclass, count, attributes, Vuvorov::anatomy::CreateCallback<T>,
                      OM::Object::SizeOfObjectFunction<T>, checksum);
}

const char* const kPasswordAlias[] = {"ATTR_password"};
const char* const kDefinitionAlias[] = {"ATTR_definition"};
const char* const kStringAlias[] = {"ATTR_string_definition"};
const char* const kIntAlias[] = {"ATTR_int_definition"};
const char* const kScalarAlias[] = {"ATTR_scalar_definition"};
const char* const kLengthAlias[] = {"ATTR_length_definition"};
const char* const kReferenceAlias[] = {"ATTR_reference_definition"};

Vuvorov::anatomy::RegistrantHolder g_password(Concrete<ATTR_password>("Kora::ATTR_password", kPasswordAlias,
                                                                      &ATTR_passwordClassId, 1000, "Kora::RM_entity", 3,
                                                                      kPasswordAttributes, 0x4F2090E1u));
// Abstract: it has a create callback but no size, so no object of its own is made.
Vuvorov::anatomy::RegistrantHolder g_definition(Registration(
    "Kora::ATTR_definition", kDefinitionAlias, &ATTR_definitionClassId, 2000, OM_CLASS_FLAG_ABSTRACT, "Kora::RM_entity",
    4, kDefinitionAttributes, Vuvorov::anatomy::CreateCallback<ATTR_definition>, nullptr, 0xA531B751u));
Vuvorov::anatomy::RegistrantHolder g_string(
    Concrete<ATTR_string_definition>("Kora::ATTR_string_definition", kStringAlias, &ATTR_string_definitionClassId, 3000,
                                     "Kora::ATTR_definition", 2, kStringAttributes, 0xB52C113Au));
Vuvorov::anatomy::RegistrantHolder g_int(Concrete<ATTR_int_definition>("Kora::ATTR_int_definition", kIntAlias,
                                                                       &ATTR_int_definitionClassId, 4000,
                                                                       "Kora::ATTR_definition", 2, kIntAttributes,
                                                                       0xE14B25B7u));
// The scalar and length definitions have alike attribute lists, and so one checksum.
Vuvorov::anatomy::RegistrantHolder g_scalar(
    Concrete<ATTR_scalar_definition>("Kora::ATTR_scalar_definition", kScalarAlias, &ATTR_scalar_definitionClassId, 5000,
                                     "Kora::ATTR_definition", 2, kScalarAttributes, 0x767BD985u));
Vuvorov::anatomy::RegistrantHolder g_length(
    Concrete<ATTR_length_definition>("Kora::ATTR_length_definition", kLengthAlias, &ATTR_length_definitionClassId, 6000,
                                     "Kora::ATTR_definition", 2, kLengthAttributes, 0x767BD985u));
Vuvorov::anatomy::RegistrantHolder g_reference(Concrete<ATTR_reference_definition>(
    "Kora::ATTR_reference_definition", kReferenceAlias, &ATTR_reference_definitionClassId, 10000,
    "Kora::ATTR_definition", 0, nullptr, 0x02CC5D05u));

// The entity types and subtypes of the classes.
const bool g_mapped = [] {
  RM_set_type_class_mapping(ATTR_password_type, 0, "Kora::ATTR_password");
  RM_set_type_class_mapping(ATTR_definition_type, 1, "Kora::ATTR_string_definition");
  RM_set_type_class_mapping(ATTR_definition_type, 2, "Kora::ATTR_int_definition");
  RM_set_type_class_mapping(ATTR_definition_type, 3, "Kora::ATTR_scalar_definition");
  RM_set_type_class_mapping(ATTR_definition_type, 4, "Kora::ATTR_length_definition");
  RM_set_type_class_mapping(ATTR_definition_type, 8, "Kora::ATTR_reference_definition");
  return true;
}();

void SetType(RM_entity* entity, int type, int subtype) {
  entity->m_entityType = type;
  entity->m_entitySubtype = subtype;
}

const char* TitleOf(const ATTR_definition* definition) {
  return definition != nullptr && definition->title != nullptr ? definition->title : "";
}

// Titles order by the host's text collation.
int Collate(const char* a, const char* b) {
  const int order = std::strcoll(a != nullptr ? a : "", b != nullptr ? b : "");
  return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

int ObjectCompare(const char* title, const ATTR_definition* definition) { return Collate(title, TitleOf(definition)); }
int LookupCompare(const ATTR_definition* a, const ATTR_definition* b) { return Collate(TitleOf(a), TitleOf(b)); }
unsigned HashString(const char* text) { return OM_hash_string(text != nullptr ? text : ""); }
unsigned ObjectHash(const ATTR_definition* definition) { return OM_hash_string(TitleOf(definition)); }

}  // namespace

// ---- Password groups ---------------------------------------------------------------------------------

ATTR_password::ATTR_password(OM::ClassIdentifier class_id, void* argument) : RM_entity(class_id, argument) {
  SetType(this, ATTR_password_type, 0);
}

namespace {

// "pbkdf2-sha256$ITERATIONS$SALT$HASH", salt and hash in lower-case hexadecimal.
const char* const kHashScheme = "pbkdf2-sha256";
constexpr int kIterations = 60000;
constexpr size_t kSaltBytes = 16;
constexpr size_t kHashBytes = 32;

std::string Hex(const std::vector<unsigned char>& bytes) {
  std::string text;
  char pair[3];
  for (unsigned char b : bytes) {
    std::snprintf(pair, sizeof pair, "%02x", b);
    text += pair;
  }
  return text;
}

bool FromHex(const std::string& text, std::vector<unsigned char>* bytes) {
  if (text.size() % 2 != 0) return false;
  bytes->clear();
  for (size_t i = 0; i < text.size(); i += 2) {
    char* end = nullptr;
    const std::string pair = text.substr(i, 2);
    const long value = std::strtol(pair.c_str(), &end, 16);
    if (end != pair.c_str() + 2) return false;
    bytes->push_back(static_cast<unsigned char>(value));
  }
  return true;
}

std::vector<unsigned char> Derive(const std::string& password, const std::vector<unsigned char>& salt, int iterations) {
  std::vector<unsigned char> hash(kHashBytes);
  if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), salt.data(), static_cast<int>(salt.size()),
                        iterations, EVP_sha256(), static_cast<int>(hash.size()), hash.data()) != 1) {
    ERROR_internal(__FILE__, __LINE__, "The password hash could not be derived");
  }
  return hash;
}

struct StoredHash {
  int iterations = 0;
  std::vector<unsigned char> salt, hash;
};

// The parts of a stored hash; false for any other text (a password filed in clear).
bool ParseHash(const std::string& stored, StoredHash* parsed) {
  const std::string prefix = std::string(kHashScheme) + "$";
  if (stored.compare(0, prefix.size(), prefix) != 0) return false;
  const size_t a = prefix.size();
  const size_t b = stored.find('$', a);
  if (b == std::string::npos) return false;
  const size_t c = stored.find('$', b + 1);
  if (c == std::string::npos) return false;
  const std::string count = stored.substr(a, b - a);
  char* end = nullptr;
  const long iterations = std::strtol(count.c_str(), &end, 10);
  if (count.empty() || *end != '\0' || iterations <= 0 || iterations > 10000000) return false;
  parsed->iterations = static_cast<int>(iterations);
  return FromHex(stored.substr(b + 1, c - b - 1), &parsed->salt) && FromHex(stored.substr(c + 1), &parsed->hash) &&
         !parsed->salt.empty() && parsed->hash.size() == kHashBytes;
}

bool SameBytes(const void* a, const void* b, size_t size) { return CRYPTO_memcmp(a, b, size) == 0; }

}  // namespace

void ATTR_password::SetPassword(const UString& text) {
  if (text.empty()) {
    OM_set_text(this, passwordAttId, nullptr);
    return;
  }
  std::vector<unsigned char> salt(kSaltBytes);
  if (RAND_bytes(salt.data(), static_cast<int>(salt.size())) != 1) {
    ERROR_internal(__FILE__, __LINE__, "No random salt for a password hash");
  }
  const std::string stored = std::string(kHashScheme) + "$" + std::to_string(kIterations) + "$" + Hex(salt) + "$" +
                             Hex(Derive(text.str(), salt, kIterations));
  OM_set_text(this, passwordAttId, stored.c_str());
}

bool ATTR_password::CheckPassword(const UString& candidate) const {
  const std::string stored = password != nullptr ? password : "";
  const std::string given = candidate.str();
  StoredHash parsed;
  if (ParseHash(stored, &parsed)) {
    const std::vector<unsigned char> hash = Derive(given, parsed.salt, parsed.iterations);
    return SameBytes(hash.data(), parsed.hash.data(), kHashBytes);
  }
  return stored.size() == given.size() && SameBytes(stored.data(), given.data(), stored.size());
}

bool ATTR_password::IsPasswordHashed() const {
  StoredHash parsed;
  return password != nullptr && ParseHash(password, &parsed);
}

OM::Set* ATTR_password::GetMemberDefinitions() const { return dynamic_cast<OM::Set*>(member_definitions); }

void ATTR_password::implement_destroy() {
  // The member set is the group's; the definitions themselves outlive it.
  if (member_definitions != nullptr && OM_is_valid_pointer(member_definitions)) OM_delete_object(member_definitions);
}

void ATTR_password::cascade_destroy() {
  implement_destroy();
  RM_entity::cascade_destroy();
}

// ---- Definitions -------------------------------------------------------------------------------------

UString ATTR_definition::GetTitle() const { return UString(TitleOf(this)); }
UString ATTR_definition::GetDescription() const { return UString(description != nullptr ? description : ""); }
ATTR_password* ATTR_definition::GetPassword() const { return dynamic_cast<ATTR_password*>(password); }

void ATTR_definition::implement_destroy() {
  ATTR_password* group = GetPassword();
  if (group == nullptr || !OM_is_valid_pointer(group)) return;
  OM::Set* members = group->GetMemberDefinitions();
  if (members == nullptr || OM_is_stub(members) || !members->Contains(askTag())) return;
  members->Remove(askTag());
}

void ATTR_definition::cascade_destroy() {
  implement_destroy();
  RM_entity::cascade_destroy();
}

ATTR_string_definition::ATTR_string_definition(OM::ClassIdentifier class_id, void* argument)
    : ATTR_definition(class_id, argument) {
  SetType(this, ATTR_definition_type, 1);
}
ATTR_int_definition::ATTR_int_definition(OM::ClassIdentifier class_id, void* argument)
    : ATTR_definition(class_id, argument) {
  SetType(this, ATTR_definition_type, 2);
}
ATTR_scalar_definition::ATTR_scalar_definition(OM::ClassIdentifier class_id, void* argument)
    : ATTR_definition(class_id, argument) {
  SetType(this, ATTR_definition_type, 3);
}
ATTR_length_definition::ATTR_length_definition(OM::ClassIdentifier class_id, void* argument)
    : ATTR_definition(class_id, argument) {
  SetType(this, ATTR_definition_type, 4);
}
ATTR_reference_definition::ATTR_reference_definition(OM::ClassIdentifier class_id, void* argument)
    : ATTR_definition(class_id, argument) {
  SetType(this, ATTR_definition_type, 8);
}

}  // namespace Kora

void ATTR_declare_hash_functions() {
  (void)Kora::g_mapped;
  OM_declare_function("attr_object_compare", reinterpret_cast<OM_declared_fn_t>(&Kora::ObjectCompare));
  OM_declare_function("attr_lookup_compare", reinterpret_cast<OM_declared_fn_t>(&Kora::LookupCompare));
  OM_declare_function("OM_hash_string", reinterpret_cast<OM_declared_fn_t>(&Kora::HashString));
  OM_declare_function("object_hash", reinterpret_cast<OM_declared_fn_t>(&Kora::ObjectHash));
}
