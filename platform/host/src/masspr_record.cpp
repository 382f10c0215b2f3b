// The mass record class Kora::MASSPR with its transient twin, their registration, and the host
// record type of mass records in the table of record-type codes.
#include <kora/masspr_record.h>
#include <kora/om.h>
#include <kora/rm_records.h>

#include <bit>
#include <cstdint>

namespace Kora {

// Both class ids start at 0, and the tables and registrations below take their addresses rather
// than their values. That lets an id be filled in after the tables exist, so code that runs early
// must not copy the value and keep it.
OM::ClassIdentifier MASSPRClassId = 0;
OM::ClassIdentifier MASSPR_transientClassId = 0;
// One id for each member that has a row in kAttributes. The row holds the address of the id, which
// ties the member, its name and its id together. A new stored member therefore needs three
// matching edits: the member in the class, its id defined here, and a row in the table.
OM::AttributeId MASSPR::accAttId, MASSPR::denstyAttId, MASSPR::areaAttId, MASSPR::volumeAttId, MASSPR::massAttId,
    MASSPR::cofmAttId, MASSPR::mofiAttId, MASSPR::ststatAttId, MASSPR::densstAttId, MASSPR::areastAttId,
    MASSPR::volstAttId, MASSPR::massstAttId, MASSPR::cofmstAttId, MASSPR::mofistAttId, MASSPR::m_densityAttId,
    MASSPR::m_areaAttId, MASSPR::m_volumeAttId, MASSPR::m_massAttId, MASSPR::m_cofmAttId, MASSPR::m_mofiAttId,
    MASSPR::m_ststatAttId, MASSPR::m_densstAttId, MASSPR::m_areastAttId, MASSPR::m_volstAttId, MASSPR::m_massstAttId,
    MASSPR::m_cofmstAttId, MASSPR::m_mofistAttId, MASSPR::m_massOriginAttId, MASSPR::m_densityOriginAttId,
    MASSPR::m_volumeOriginAttId, MASSPR::m_areaOriginAttId, MASSPR::m_gravityCenterOriginAttId,
    MASSPR::m_inertiaOriginAttId, MASSPR::m_deriveOptionAttId, MASSPR::m_versionAttId, MASSPR::cmpsetAttId,
    MASSPR::refsetAttId, MASSPR::maxmsAttId, MASSPR::minmsAttId, MASSPR::m_massLimitStatusAttId,
    MASSPR::m_densityLimitStatusAttId, MASSPR::m_densityLimitAttId, MASSPR::m_volumeLimitStatusAttId,
    MASSPR::m_volumeLimitAttId, MASSPR::m_areaLimitStatusAttId, MASSPR::m_areaLimitAttId,
    MASSPR::m_gravityCenterLimitStatusAttId, MASSPR::m_gravityCenterLimitAttId, MASSPR::m_inertiaLimitStatusAttId,
    MASSPR::m_inertiaLimitAttId;

namespace {

// Default for the six origin attributes, rows 28 to 33. Their descriptors hold a pointer to this
// constant, so it has to be an object that lives as long as the table, and of the 64-bit type that
// defaults use even though the attributes are integers.
constexpr int64_t kNoOrigin = -1;
// -1.0 as the 64 bits of a double (descriptor defaults are 64-bit values).
constexpr int64_t kNoLimit = std::bit_cast<int64_t>(-1.0);

// Each row gives the class id, the attribute id, the name, a pointer to the default or null, a
// class name for references (null here), the attribute number, the value type, the element count,
// two zeros and the accessor of the member. The numbers run from 1 to 50 without gaps or repeats,
// and a new row should keep them unique. The element count has to agree with the array length of
// the member that the accessor reaches.
const OM::AttributeDescriptor kAttributes[] = {
    {&MASSPRClassId, &MASSPR::accAttId, "acc", nullptr, nullptr, 1, OM_ATT_REAL, OM_ELEMENTS_ONE, 0, 0,
     OM::AccessMember<&MASSPR::acc>},
    {&MASSPRClassId, &MASSPR::denstyAttId, "densty", nullptr, nullptr, 2, OM_ATT_REAL, OM_ELEMENTS_ONE, 0, 0,
     OM::AccessMember<&MASSPR::densty>},
    {&MASSPRClassId, &MASSPR::areaAttId, "area", nullptr, nullptr, 3, OM_ATT_REAL, 2, 0, 0,
     OM::AccessMember<&MASSPR::area>},
    {&MASSPRClassId, &MASSPR::volumeAttId, "volume", nullptr, nullptr, 4, OM_ATT_REAL, 2, 0, 0,
     OM::AccessMember<&MASSPR::volume>},
    {&MASSPRClassId, &MASSPR::massAttId, "mass", nullptr, nullptr, 5, OM_ATT_REAL, 2, 0, 0,
     OM::AccessMember<&MASSPR::mass>},
    {&MASSPRClassId, &MASSPR::cofmAttId, "cofm", nullptr, nullptr, 6, OM_ATT_REAL, 4, 0, 0,
     OM::AccessMember<&MASSPR::cofm>},
    {&MASSPRClassId, &MASSPR::mofiAttId, "mofi", nullptr, nullptr, 7, OM_ATT_REAL, 7, 0, 0,
     OM::AccessMember<&MASSPR::mofi>},
    {&MASSPRClassId, &MASSPR::ststatAttId, "ststat", nullptr, nullptr, 8, OM_ATT_INT, OM_ELEMENTS_ONE, 0, 0,
     OM::AccessMember<&MASSPR::ststat>},
    {&MASSPRClassId, &MASSPR::densstAttId, "densst", nullptr, nullptr, 9, OM_ATT_INT, OM_ELEMENTS_ONE, 0, 0,
     OM::AccessMember<&MASSPR::densst>},
    {&MASSPRClassId, &MASSPR::areastAttId, "areast", nullptr, nullptr, 10, OM_ATT_INT, OM_ELEMENTS_ONE, 0, 0,
     OM::AccessMember<&MASSPR::areast>},
    {&MASSPRClassId, &MASSPR::volstAttId, "volst", nullptr, nullptr, 11, OM_ATT_INT, OM_ELEMENTS_ONE, 0, 0,
     OM::AccessMember<&MASSPR::volst>},
    {&MASSPRClassId, &MASSPR::massstAttId, "massst", nullptr, nullptr, 12, OM_ATT_INT, OM_ELEMENTS_ONE, 0, 0,
     OM::AccessMember<&MASSPR::massst>},
    {&MASSPRClassId, &MASSPR::cofmstAttId, "cofmst", nullptr, nullptr, 13, OM_ATT_INT, OM_ELEMENTS_ONE, 0, 0,
     OM::AccessMember<&MASSPR::cofmst>},
    {&MASSPRClassId, &MASSPR::mofistAttId, "mofist", nullptr, nullptr, 14, OM_ATT_INT, OM_ELEMENTS_ONE, 0, 0,
     OM::AccessMember<&MASSPR::mofist>},
    {&MASSPRClassId, &MASSPR::m_densityAttId, "m_density", nullptr, nullptr, 15, OM_ATT_REAL, 6, 0, 0,
     OM::AccessMember<&MASSPR::m_density>},
    {&MASSPRClassId, &MASSPR::m_areaAttId, "m_area", nullptr, nullptr, 16, OM_ATT_REAL, 12, 0, 0,
     OM::AccessMember<&MASSPR::m_area>},
    {&MASSPRClassId, &MASSPR::m_volumeAttId, "m_volume", nullptr, nullptr, 17, OM_ATT_REAL, 12, 0, 0,
     OM::AccessMember<&MASSPR::m_volume>},
    {&MASSPRClassId, &MASSPR::m_massAttId, "m_mass", nullptr, nullptr, 18, OM_ATT_REAL, 12, 0, 0,
     OM::AccessMember<&MASSPR::m_mass>},
    {&MASSPRClassId, &MASSPR::m_cofmAttId, "m_cofm", nullptr, nullptr, 19, OM_ATT_REAL, 24, 0, 0,
     OM::AccessMember<&MASSPR::m_cofm>},
    {&MASSPRClassId, &MASSPR::m_mofiAttId, "m_mofi", nullptr, nullptr, 20, OM_ATT_REAL, 42, 0, 0,
     OM::AccessMember<&MASSPR::m_mofi>},
    {&MASSPRClassId, &MASSPR::m_ststatAttId, "m_ststat", nullptr, nullptr, 21, OM_ATT_INT, 6, 0, 0,
     OM::AccessMember<&MASSPR::m_ststat>},
    {&MASSPRClassId, &MASSPR::m_densstAttId, "m_densst", nullptr, nullptr, 22, OM_ATT_INT, 6, 0, 0,
     OM::AccessMember<&MASSPR::m_densst>},
    {&MASSPRClassId, &MASSPR::m_areastAttId, "m_areast", nullptr, nullptr, 23, OM_ATT_INT, 6, 0, 0,
     OM::AccessMember<&MASSPR::m_areast>},
    {&MASSPRClassId, &MASSPR::m_volstAttId, "m_volst", nullptr, nullptr, 24, OM_ATT_INT, 6, 0, 0,
     OM::AccessMember<&MASSPR::m_volst>},
    {&MASSPRClassId, &MASSPR::m_massstAttId, "m_massst", nullptr, nullptr, 25, OM_ATT_INT, 6, 0, 0,
     OM::AccessMember<&MASSPR::m_massst>},
    {&MASSPRClassId, &MASSPR::m_cofmstAttId, "m_cofmst", nullptr, nullptr, 26, OM_ATT_INT, 6, 0, 0,
     OM::AccessMember<&MASSPR::m_cofmst>},
    {&MASSPRClassId, &MASSPR::m_mofistAttId, "m_mofist", nullptr, nullptr, 27, OM_ATT_INT, 6, 0, 0,
     OM::AccessMember<&MASSPR::m_mofist>},
    {&MASSPRClassId, &MASSPR::m_massOriginAttId, "m_massOrigin", &kNoOrigin, nullptr, 28, OM_ATT_INT, OM_ELEMENTS_ONE,
     0, 0, OM::AccessMember<&MASSPR::m_massOrigin>},
    {&MASSPRClassId, &MASSPR::m_densityOriginAttId, "m_densityOrigin", &kNoOrigin, nullptr, 29, OM_ATT_INT,
     OM_ELEMENTS_ONE, 0, 0, OM::AccessMember<&MASSPR::m_densityOrigin>},
    {&MASSPRClassId, &MASSPR::m_volumeOriginAttId, "m_volumeOrigin", &kNoOrigin, nullptr, 30, OM_ATT_INT,
     OM_ELEMENTS_ONE, 0, 0, OM::AccessMember<&MASSPR::m_volumeOrigin>},
    {&MASSPRClassId, &MASSPR::m_areaOriginAttId, "m_areaOrigin", &kNoOrigin, nullptr, 31, OM_ATT_INT, OM_ELEMENTS_ONE,
     0, 0, OM::AccessMember<&MASSPR::m_areaOrigin>},
    {&MASSPRClassId, &MASSPR::m_gravityCenterOriginAttId, "m_gravityCenterOrigin", &kNoOrigin, nullptr, 32, OM_ATT_INT,
     3, 0, 0, OM::AccessMember<&MASSPR::m_gravityCenterOrigin>},
    {&MASSPRClassId, &MASSPR::m_inertiaOriginAttId, "m_inertiaOrigin", &kNoOrigin, nullptr, 33, OM_ATT_INT, 6, 0, 0,
     OM::AccessMember<&MASSPR::m_inertiaOrigin>},
    {&MASSPRClassId, &MASSPR::m_deriveOptionAttId, "m_deriveOption", nullptr, nullptr, 34, OM_ATT_INT, OM_ELEMENTS_ONE,
     0, 0, OM::AccessMember<&MASSPR::m_deriveOption>},
    {&MASSPRClassId, &MASSPR::m_versionAttId, "m_version", nullptr, nullptr, 35, OM_ATT_INT, OM_ELEMENTS_ONE, 0, 0,
     OM::AccessMember<&MASSPR::m_version>},
    {&MASSPRClassId, &MASSPR::cmpsetAttId, "cmpset", nullptr, nullptr, 36, OM_ATT_TEXT, OM_ELEMENTS_ONE, 0, 0,
     OM::AccessMember<&MASSPR::cmpset>},
    {&MASSPRClassId, &MASSPR::refsetAttId, "refset", nullptr, nullptr, 37, OM_ATT_TEXT, OM_ELEMENTS_ONE, 0, 0,
     OM::AccessMember<&MASSPR::refset>},
    {&MASSPRClassId, &MASSPR::maxmsAttId, "maxms", &kNoLimit, nullptr, 38, OM_ATT_REAL, OM_ELEMENTS_ONE, 0, 0,
     OM::AccessMember<&MASSPR::maxms>},
    {&MASSPRClassId, &MASSPR::minmsAttId, "minms", &kNoLimit, nullptr, 39, OM_ATT_REAL, OM_ELEMENTS_ONE, 0, 0,
     OM::AccessMember<&MASSPR::minms>},
    {&MASSPRClassId, &MASSPR::m_massLimitStatusAttId, "m_massLimitStatus", nullptr, nullptr, 40, OM_ATT_INT, 2, 0, 0,
     OM::AccessMember<&MASSPR::m_massLimitStatus>},
    {&MASSPRClassId, &MASSPR::m_densityLimitStatusAttId, "m_densityLimitStatus", nullptr, nullptr, 41, OM_ATT_INT, 2, 0,
     0, OM::AccessMember<&MASSPR::m_densityLimitStatus>},
    {&MASSPRClassId, &MASSPR::m_densityLimitAttId, "m_densityLimit", nullptr, nullptr, 42, OM_ATT_REAL, 2, 0, 0,
     OM::AccessMember<&MASSPR::m_densityLimit>},
    {&MASSPRClassId, &MASSPR::m_volumeLimitStatusAttId, "m_volumeLimitStatus", nullptr, nullptr, 43, OM_ATT_INT, 2, 0,
     0, OM::AccessMember<&MASSPR::m_volumeLimitStatus>},
    {&MASSPRClassId, &MASSPR::m_volumeLimitAttId, "m_volumeLimit", nullptr, nullptr, 44, OM_ATT_REAL, 2, 0, 0,
     OM::AccessMember<&MASSPR::m_volumeLimit>},
    {&MASSPRClassId, &MASSPR::m_areaLimitStatusAttId, "m_areaLimitStatus", nullptr, nullptr, 45, OM_ATT_INT, 2, 0, 0,
     OM::AccessMember<&MASSPR::m_areaLimitStatus>},
    {&MASSPRClassId, &MASSPR::m_areaLimitAttId, "m_areaLimit", nullptr, nullptr, 46, OM_ATT_REAL, 2, 0, 0,
     OM::AccessMember<&MASSPR::m_areaLimit>},
    {&MASSPRClassId, &MASSPR::m_gravityCenterLimitStatusAttId, "m_gravityCenterLimitStatus", nullptr, nullptr, 47,
     OM_ATT_INT, 6, 0, 0, OM::AccessMember<&MASSPR::m_gravityCenterLimitStatus>},
    {&MASSPRClassId, &MASSPR::m_gravityCenterLimitAttId, "m_gravityCenterLimit", nullptr, nullptr, 48, OM_ATT_REAL, 6,
     0, 0, OM::AccessMember<&MASSPR::m_gravityCenterLimit>},
    {&MASSPRClassId, &MASSPR::m_inertiaLimitStatusAttId, "m_inertiaLimitStatus", nullptr, nullptr, 49, OM_ATT_INT, 12,
     0, 0, OM::AccessMember<&MASSPR::m_inertiaLimitStatus>},
    {&MASSPRClassId, &MASSPR::m_inertiaLimitAttId, "m_inertiaLimit", nullptr, nullptr, 50, OM_ATT_REAL, 12, 0, 0,
     OM::AccessMember<&MASSPR::m_inertiaLimit>},
};
// Taken from the table itself, so the count passed at registration follows when a row is added or
// removed. With the fifty rows above it is 50. The division works only on the array, not on a
// pointer to it, so it has to stay where kAttributes is visible as an array. The m_ arrays in
// those rows hold six times the elements of the plain members of the same name: mass has 2 and
// m_mass 12, cofm has 4 and m_cofm 24, mofi has 7 and m_mofi 42.
constexpr int kAttributeCount = static_cast<int>(sizeof kAttributes / sizeof kAttributes[0]);

// Shared by the two registrations below, so that both classes land in the same schema module. The
// arguments left open are those in which the two differ: name, id, superclass, flags, attributes
// and the functions that construct and size an object.
OM::ClassRegistration Registration(const char* name, OM::ClassIdentifier* id, const char* superclass, unsigned flags,
                                   int count, const OM::AttributeDescriptor* attributes, OM::CreateCallback create,
                                   OM::SizeFunction size) {
  // The first argument is the module name and merely happens to be spelled like the class name of
  // the first registration. Changing one does not call for changing the other.
  return OM::SchemaClassRegistration("Kora::MASSPR", name, id, superclass, flags, count, attributes, create, size);
}

// A namespace-scope object, so the class is registered while static objects are constructed,
// before any function of this file needs it. Objects in one file are constructed from top to
// bottom, which is why this one stands after the table it passes and before the transient class
// that names it as superclass. The create and size functions are instantiated for the same C++
// type; a mismatch would construct an object in storage of the wrong size.
OM::ClassRegistrant g_masspr(Registration("Kora::MASSPR", &MASSPRClassId, "Kora::RM_object_record", 0, kAttributeCount,
                                          kAttributes, OM::Object::CustomConstructObjectFunction<MASSPR>,
                                          OM::Object::SizeOfObjectFunction<MASSPR>));
// The transient twin adds no attributes of its own, hence the count of 0 with a null table; what
// it has in the schema comes from its superclass Kora::MASSPR. It still needs its own create and
// size functions, because its C++ type is a different one. The transient flag is the other
// difference from the registration above, which passes 0 for its flags.
OM::ClassRegistrant g_transient(Registration("Kora::MASSPR_transient", &MASSPR_transientClassId, "Kora::MASSPR",
                                             OM_CLASS_FLAG_TRANSIENT, 0, nullptr,
                                             OM::Object::CustomConstructObjectFunction<MASSPR_transient>,
                                             OM::Object::SizeOfObjectFunction<MASSPR_transient>));

// The type exists for the side effects of its constructor. The single object g_record_types,
// defined together with it, runs that constructor once during static construction, so no caller
// has to set up the record types. It is the last static object of the file and so runs after both
// class registrations.
struct RecordTypes {
  RecordTypes() {
    // The table is indexed by record type, and each entry has two slots: the record key first,
    // then the key of a companion record. Mass records have no companion key here, so the second
    // slot is written as 0 explicitly.
    RM__record_type_codes[MASSPR_RECORD_TYPE][0] = MASSPR_RECORD_KEY;
    RM__record_type_codes[MASSPR_RECORD_TYPE][1] = 0;
    // This record type fills both slots, its own key and that of its companion. Only its codes are
    // entered here; unlike the mass record it is not tied to a class by the call below.
    RM__record_type_codes[PROM_RECORD_TYPE][0] = PROM_RECORD_KEY;
    RM__record_type_codes[PROM_RECORD_TYPE][1] = PROM_RECORD_COMPANION_KEY;
    // Ties the mass record key to the permanent class and its transient twin, in that order. The
    // addresses of the ids are passed, as in the registrations, so this call does not depend on
    // the ids already having their final values.
    RM_register_object_record(MASSPR_RECORD_KEY, &MASSPRClassId, &MASSPR_transientClassId);
  }
} g_record_types;

}  // namespace
}  // namespace Kora
