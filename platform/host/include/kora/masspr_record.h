// The host's mass record class Kora::MASSPR: the mass values, states, value-type slots, value
// sources, version, component and reference set names and limits of one object (a part
// attribute, a part occurrence or a solid body). It is the object record of the host record type
// 906 (key 0x67714E, RM__record_type_codes[906][0], the 32-bit index 1812 of the table): made with
// rm206, counted with rm503, deleted with rm221 and reached with RM_ask_complex_record(object,
// 0x67714E, 1, means). Values are plain attributes read and written with OM_ask_* and OM_set_*.
//
// Defaults of a new record: every value and state 0 (no cache), every origin -1, version 0, no
// component or reference set name, the weight limits maxms and minms -1.0 (not set), every other
// limit 0 with its status false.
#pragma once

#include <kora/om.h>
#include <kora/rm_object_records.h>

// The record key and the host record type of mass records.
constexpr int MASSPR_RECORD_KEY = 0x67714E;  // 6779214
constexpr int MASSPR_RECORD_TYPE = 906;
// The promotion record type (the promotion's tag record and its companion on the promoted body:
// RM__record_type_codes[880], the 32-bit indexes 1760 and 1761 of the table).
constexpr int PROM_RECORD_TYPE = 880;
constexpr int PROM_RECORD_KEY = 0x16E01;
constexpr int PROM_RECORD_COMPANION_KEY = 0x20016E01;

namespace Kora {

class MASSPR : public RM_object_record {
 public:
  MASSPR(OM::ClassIdentifier class_id, void* argument) : RM_object_record(class_id, argument) {}

  // The legacy (effective) set.
  double acc = 0.0;
  double densty = 0.0;
  double area[2] = {};
  double volume[2] = {};
  double mass[2] = {};
  double cofm[4] = {};
  double mofi[7] = {};
  int32_t ststat = 0, densst = 0, areast = 0, volst = 0, massst = 0, cofmst = 0, mofist = 0;
  // The six value-type slots (types 0 to 5), each with the legacy set's layout.
  double m_density[6] = {};
  double m_area[12] = {};
  double m_volume[12] = {};
  double m_mass[12] = {};
  double m_cofm[24] = {};
  double m_mofi[42] = {};
  int32_t m_ststat[6] = {}, m_densst[6] = {}, m_areast[6] = {}, m_volst[6] = {}, m_massst[6] = {}, m_cofmst[6] = {},
          m_mofist[6] = {};
  // Value sources: the slot each quantity of the legacy set mirrors (-1 none).
  int32_t m_massOrigin = -1, m_densityOrigin = -1, m_volumeOrigin = -1, m_areaOrigin = -1;
  int32_t m_gravityCenterOrigin[3] = {-1, -1, -1};
  int32_t m_inertiaOrigin[6] = {-1, -1, -1, -1, -1, -1};
  int32_t m_deriveOption = 0;
  int32_t m_version = 0;
  // Mass settings of a part: component set and reference set names (texts; none stored: "").
  char* cmpset = nullptr;
  char* refset = nullptr;
  // Limits: the weight limits (kilograms, -1.0 not set), then per quantity maximum and minimum
  // ([i][0] maximum, [i][1] minimum flattened) with their status flags (integers, 1 set, 0 not;
  // read and written with OM_ask_int_elem and OM_set_int_elem).
  double maxms = -1.0;
  double minms = -1.0;
  int32_t m_massLimitStatus[2] = {};
  int32_t m_densityLimitStatus[2] = {};
  double m_densityLimit[2] = {};
  int32_t m_volumeLimitStatus[2] = {};
  double m_volumeLimit[2] = {};
  int32_t m_areaLimitStatus[2] = {};
  double m_areaLimit[2] = {};
  int32_t m_gravityCenterLimitStatus[6] = {};
  double m_gravityCenterLimit[6] = {};
  int32_t m_inertiaLimitStatus[12] = {};
  double m_inertiaLimit[12] = {};

  static OM::AttributeId accAttId, denstyAttId, areaAttId, volumeAttId, massAttId, cofmAttId, mofiAttId;
  static OM::AttributeId ststatAttId, densstAttId, areastAttId, volstAttId, massstAttId, cofmstAttId, mofistAttId;
  static OM::AttributeId m_densityAttId, m_areaAttId, m_volumeAttId, m_massAttId, m_cofmAttId, m_mofiAttId;
  static OM::AttributeId m_ststatAttId, m_densstAttId, m_areastAttId, m_volstAttId, m_massstAttId, m_cofmstAttId,
      m_mofistAttId;
  static OM::AttributeId m_massOriginAttId, m_densityOriginAttId, m_volumeOriginAttId, m_areaOriginAttId,
      m_gravityCenterOriginAttId, m_inertiaOriginAttId;
  static OM::AttributeId m_deriveOptionAttId, m_versionAttId;
  static OM::AttributeId cmpsetAttId, refsetAttId, maxmsAttId, minmsAttId;
  static OM::AttributeId m_massLimitStatusAttId, m_densityLimitStatusAttId, m_densityLimitAttId,
      m_volumeLimitStatusAttId, m_volumeLimitAttId, m_areaLimitStatusAttId, m_areaLimitAttId,
      m_gravityCenterLimitStatusAttId, m_gravityCenterLimitAttId, m_inertiaLimitStatusAttId, m_inertiaLimitAttId;
};

// Records on carriers that are never filed (part occurrences).
class MASSPR_transient : public MASSPR {
 public:
  using MASSPR::MASSPR;
};

extern OM::ClassIdentifier MASSPRClassId;
extern OM::ClassIdentifier MASSPR_transientClassId;

}  // namespace Kora
