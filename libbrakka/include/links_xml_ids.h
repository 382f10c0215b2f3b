// The numeric XML ids of the relations-browser graph: one id per element key for as long as the
// library is loaded, and debug ids numbered by key text so that dumps of two runs compare.
#pragma once

#include <cstdint>

#include "brakka_export.h"

namespace Kora::Assy::Linkra {

class BRAKKA_EXPORT XmlIdTracker {
 public:
  XmlIdTracker() = delete;

  // Ids of the elements by kind; 0 when a piece of the key (a part's unique name, a key text, a
  // source id) is empty or 0. Key texts must not be null.
  static uint32_t GetQvPartXmlId(const char* part_spec);
  static uint32_t GetQvFeatureXmlId(const char* part_spec, const char* feature_key);
  static uint32_t GetQvFeatureRelationXmlId(const char* part_spec1, const char* feature_key1, const char* part_spec2,
                                            const char* feature_key2);
  static uint32_t GetQvPartRelationXmlId(const char* part_spec1, const char* part_spec2);
  static uint32_t GetQvProductInterfaceXmlId(const char* part_spec, const char* interface_key);
  static uint32_t GetQvTerminusObjectXmlId(const char* part_spec, const char* object_key);
  static uint32_t GetQvTerminusObjectGroupXmlId(const char* part_spec, uint32_t source_id);
  static uint32_t GetQvTerminusObjectRelationXmlId(const char* part_spec1, const char* object_key1,
                                                   const char* part_spec2, const char* object_key2);
  static uint32_t GetQvTerminusObjectRelationXmlId(const char* part_spec, uint32_t source_id);
  static uint32_t GetGenericNodeXmlId(const char* key);
  static uint32_t GetGenericRelationXmlId(const char* key1, const char* key2);

  // The key text of an id (valid while the library is loaded), null for an id never given.
  static const char* GetKeyFromXmlId(uint32_t id);
  // The terminus-relation id of exactly this key; 0 for none or a null key. Gives no new id.
  static uint32_t GetQvTerminusObjectRelationXmlIdFromKey(const char* key);

  static void GenerateDebugXmlIds();
  static uint32_t GetDebugXmlIdFromXmlId(uint32_t id);
  static uint32_t GetXmlIdFromDebugXmlId(uint32_t debug_id);
  static bool HaveTheDebugXmlIdsBeenGenerated();

  // New texts (SM_alloc; the caller frees them with SM_free).
  static char* GetUniquePartRevName(const char* part_spec);
  static char* GetPartNameForDisplay(const char* part_spec, bool first, bool second);
};

}  // namespace Kora::Assy::Linkra
