// Multi-CAD JT overrides: the override records and map, finding overrides through the structure
// synchroniser of data management, from component sets and occurrence parts and for minimal loads,
// creating them, and the pending state that holds back the clean-up of transient parts' references
// until their overrides exist.
//
// Every operation but PART_is_pending_polycad_overrides does nothing unless the data-management
// integration is active and the customer default "QKMGR_ImportJtOverrides" is true.
#pragma once

#include <brakka_export.h>
#include <kora/dm_structure.h>
#include <kora/sm.h>
#include <kora/tag.h>

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <unordered_set>
#include <vector>

namespace Kora {
class PART_part;
namespace Assy::StructureDescription {
class Part;
}
}  // namespace Kora

// One override found. The instance array (SM_alloc) and the file text (SM) belong to the map's
// owner until creation, which frees both of every record it visits.
struct JtOverrideData {
  int32_t m_numInstances = 0;
  tag_t* m_instances = nullptr;  // from the overridden component's instance up to just below the context part
  tag_t m_part = NULL_TAG;       // the context part the override file's bodies go into
  char* m_file = nullptr;        // the downloaded override file; null when the download gave nothing
};
// The records and sets handed between the host's modules live on the host's allocator, so that the
// area statistics and leak checks of the host see them.
using JtOverrideRecords = std::vector<JtOverrideData, Kora::Memory::SMAlloc<JtOverrideData>>;
// Overrides by the instance of the overridden component (or the synchroniser's key element).
using JtOverrideMap = std::map<tag_t, JtOverrideRecords, std::less<tag_t>,
                               Kora::Memory::SMAlloc<std::pair<const tag_t, JtOverrideRecords>>>;
// The occurrence parts overrides are looked for at, in ascending tag order.
using JtOccPartSet = std::set<tag_t, std::less<tag_t>, Kora::Memory::SMAlloc<tag_t>>;
// The structure descriptions of the parts a minimal load brought in.
using JtMinimalLoadPartSet =
    std::unordered_set<Kora::Assy::StructureDescription::Part*, std::hash<Kora::Assy::StructureDescription::Part*>,
                       std::equal_to<Kora::Assy::StructureDescription::Part*>,
                       Kora::Memory::SMAlloc<Kora::Assy::StructureDescription::Part*>>;

BRAKKA_EXPORT void PART_foreign_jt_find_overrides(const std::shared_ptr<Kora::Part::IStructureSynchronizer>& sync,
                                                  JtOverrideMap& overrides);
BRAKKA_EXPORT void PART_foreign_jt_find_overrides_for_cset(
    tag_t cset, const std::shared_ptr<Kora::Part::IStructureSynchronizer>& sync, JtOverrideMap& overrides);
BRAKKA_EXPORT void PART_foreign_jt_find_overrides_for_occ_parts(
    const JtOccPartSet& occ_parts, const std::shared_ptr<Kora::Part::IStructureSynchronizer>& sync,
    JtOverrideMap& overrides);
// Creates the overrides of every record (keys ascending, shorter paths first) and frees what each
// holds; a failure frees every record not yet visited too before it goes on.
BRAKKA_EXPORT void PART_foreign_jt_create_overrides(JtOverrideMap& overrides);
BRAKKA_EXPORT void PART_foreign_jt_create_overrides_for_minimal_load(const JtMinimalLoadPartSet& parts);

BRAKKA_EXPORT bool PART_is_pending_polycad_overrides(const Kora::PART_part* part);
BRAKKA_EXPORT void PART_set_pending_polycad_overrides(const Kora::PART_part* part);
BRAKKA_EXPORT void PART_polycad_override_delay_post_processing();
BRAKKA_EXPORT void PART_polycad_override_undelay_post_processing();
BRAKKA_EXPORT void PART_post_process_polycad_overrides();
