// Multi-CAD JT overrides: the gate, finding overrides through the structure synchroniser, creating
// them record by record, and the pending state of transient parts with its delayed post-processing.
#include <jt_overrides.h>
#include <kora/assy_structure_description.h>
#include <kora/error.h>
#include <kora/mach.h>
#include <kora/occ.h>
#include <kora/occ_instances.h>
#include <kora/occ_parts.h>
#include <kora/om.h>
#include <kora/part.h>
#include <kora/part_foreign.h>
#include <kora/part_polycad.h>
#include <kora/part_state.h>
#include <kora/pman.h>
#include <kora/prom_overrides.h>
#include <kora/rdebug.h>
#include <kora/sm.h>
#include <kora/update_log.h>

#include <algorithm>
#include <cstdarg>
#include <exception>
#include <string>
#include <vector>

#include "jt/overrides/jt_override_bodies.h"
#include "jt/overrides/jt_overrides_internal.h"

namespace Kora::Part::ForeignJt::Overrides {

namespace {

int32_t g_delayPostProcessingCounter = 0;

void FreeRecord(JtOverrideData& record) {
  SM_free(record.m_file);
  SM_free(record.m_instances);
  record.m_file = nullptr;
  record.m_instances = nullptr;
}

// What a failed creation run still holds: the records not yet visited (and the one that failed).
// Records already freed hold nulls, so freeing them again is harmless.
void FreeRemainingRecords(JtOverrideMap& overrides) {
  for (auto& [key, records] : overrides) {
    for (JtOverrideData& record : records) FreeRecord(record);
  }
}

// The tag set of one record's imported bodies.
class BodySet {
 public:
  BodySet() : set_(OM_create_tag_set()) {}
  ~BodySet() { OM_delete_object(set_); }
  BodySet(const BodySet&) = delete;
  BodySet& operator=(const BodySet&) = delete;
  OM::Set* get() const { return set_; }

 private:
  OM::Set* set_;
};

struct RunSets {
  std::set<tag_t> given;             // part occurrences given an override in this run
  std::set<tag_t> contexts;          // context parts seen in this run
  std::set<tag_t> without_foreign;   // parts that had no foreign data when first imported into
};

// The bodies of the context that override promotions make stand for bodies of the component's part
// occurrence.
std::set<tag_t> OverrideResultsFor(tag_t context, tag_t part_occ) {
  std::set<tag_t> results;
  for (const PROM_override_promotion_s& promotion : PROM_ask_override_promotions(context)) {
    if (promotion.result != NULL_TAG && OCC_ask_part_occurrence(promotion.source) == part_occ) {
      results.insert(promotion.result);
    }
  }
  return results;
}

// A context whose override file is read again (it had no foreign data of its own, so the run kept
// no reference to the file) gets new bodies to stand for the component. The earlier ones would stay
// behind in the context, their occurrences gone and soon no promotion left, seen by no one: they go
// before the new bodies are promoted, so that the new promotions stand for the component's own
// bodies as the first ones did.
void DeleteSupersededOverrideBodies(const std::set<tag_t>& earlier, OM::Set* imported) {
  std::vector<tag_t> superseded;
  for (tag_t body : earlier) {
    if (TAG_ask_pointer_of_tag(body) == nullptr || imported->Contains(body)) continue;
    Trace("PolycadOverrides: deleting override body %s, replaced by a new override body\n", Name(body).c_str());
    superseded.push_back(body);
  }
  if (!superseded.empty()) UPDATE_delete_objects_immediately(static_cast<int>(superseded.size()), superseded.data());
}

void CreateRecord(JtOverrideData& record, RunSets& run) {
  OCC_instance_path_s* path = OCC_build_ipath_of_instances(record.m_instances, record.m_numInstances);
  const tag_t part_occ = OCC_ask_part_occ_of_ipath(path);
  OCC_delete_instance_path(path);
  const tag_t occ_part = part_occ != NULL_TAG ? OCC_ask_occ_part_of_part_occ_tol(part_occ) : NULL_TAG;
  BodySet bodies;
  const bool first = run.given.insert(part_occ).second;
  if (record.m_part != NULL_TAG) run.contexts.insert(record.m_part);
  bool created = false;
  if (first && record.m_part != NULL_TAG && part_occ != NULL_TAG && record.m_file != nullptr) {
    const tag_t source = PART_ask_part_of_object(occ_part);
    const std::set<tag_t> earlier = OverrideResultsFor(record.m_part, part_occ);
    if (ImportOverrideBodies(source, record.m_part, record.m_file, &run.without_foreign, bodies.get())) {
      DeleteBodyOccurrences(bodies.get());
      DeleteSupersededOverrideBodies(earlier, bodies.get());
      Trace("PolycadOverrides: Creating overrides between parent : %s,\n and child component : %s\n",
            Name(record.m_part).c_str(), Name(part_occ).c_str());
      if (bodies.get()->Count() < 2) {
        MapSingleOverrideBody(record.m_part, part_occ, bodies.get());
      } else {
        MatchOverrideBodiesByName(record.m_part, part_occ, bodies.get());
      }
      created = true;
    }
  }
  if (!created) Trace("PolycadOverrides: Skipped override creation for path with child part occ %s\n", Name(part_occ).c_str());
  FreeRecord(record);
}

void RecalculateVisibility(tag_t part) {
  for (tag_t part_occ : OCC_ask_part_occs_of_occ_part(PART_ask_occ_part_of_part(part))) {
    OCC__recalculate_ent_occ_visibility(part_occ);
  }
}

}  // namespace

OwnedOverrideMap::~OwnedOverrideMap() { FreeRemainingRecords(map); }

bool GateOpen() {
  if (!RTENV_ask_qkmanager_active()) return false;
  bool import = false;
  return PMAN_ask_logical("QKMGR_ImportJtOverrides", &import) == 0 && import;
}

bool Tracing() { return RDEBUG_ask_flag("Part_Polycad_Override", 1) != 0; }

void Trace(const char* format, ...) {
  if (!Tracing()) return;
  va_list args;
  va_start(args, format);
  ERROR_vlprintf(format, args);
  va_end(args);
  ERROR_lprintf("\n");
}

// The lines whose own text ends them.
void TraceNoNewline(const char* format, ...) {
  va_list args;
  va_start(args, format);
  if (Tracing()) ERROR_vlprintf(format, args);
  va_end(args);
}

std::string Name(tag_t tag) { return OM_ask_debug_object_name_of_tag(tag); }

char* DownloadTicket(const UString& ticket) {
  std::string text;
  if (!ticket.to_locale(&text, '?')) return nullptr;
  const char* tickets[1] = {text.c_str()};
  char* file = nullptr;
  // Whatever the download says, a ticket that gave no file leaves the record without one.
  QKMGR_download_files_from_tickets(1, tickets, &file);
  return file;
}

void AppendRecord(const IOverrideEntry& entry, const std::function<tag_t(const PathElementPtr&)>& resolve,
                  JtOverrideMap& overrides, std::set<tag_t>* context_parts) {
  const PathElementPtr key = entry.GetKeyElement();
  const PathElementPtr anchor = entry.GetAnchorElement();
  const std::vector<PathElementPtr> path = entry.GetOccurrencePath();
  JtOverrideData record;
  record.m_instances = static_cast<tag_t*>(SM_alloc(std::max<size_t>(path.size(), 1) * sizeof(tag_t)));
  if (anchor != nullptr) {
    record.m_part = OCC_ask_part_of_occ_part_tol(OCC_ask_child_of_instance(resolve(anchor)));
  } else if (!path.empty()) {
    record.m_part = OCC_ask_part_of_occ_part_tol(OCC_ask_parent_of_instance(resolve(path.front())));
  }
  for (auto it = path.rbegin(); it != path.rend() && *it != anchor; ++it) {
    record.m_instances[record.m_numInstances++] = resolve(*it);
  }
  record.m_file = DownloadTicket(entry.GetOverrideFileTicket());
  if (context_parts != nullptr) context_parts->insert(record.m_part);
  overrides[resolve(key)].push_back(record);
}

void CreateOverrides(JtOverrideMap& overrides) {
  RunSets run;
  try {
    for (auto& [key, records] : overrides) {
      // Overrides whose context lies closer to the component come first.
      std::vector<JtOverrideData*> order;
      for (JtOverrideData& record : records) order.push_back(&record);
      std::sort(order.begin(), order.end(), [](const JtOverrideData* a, const JtOverrideData* b) {
        return a->m_numInstances < b->m_numInstances;
      });
      for (JtOverrideData* record : order) CreateRecord(*record, run);
    }
  } catch (Error::Exception& e) {
    e.AddSourcePlace(__FILE__, __LINE__);
    FreeRemainingRecords(overrides);
    throw;
  } catch (const std::exception& e) {
    Error::Severe severe = Error::Severe::Convert(e);
    severe.AddSourcePlace(__FILE__, __LINE__);
    FreeRemainingRecords(overrides);
    throw severe;
  }
  for (tag_t part : run.without_foreign) {
    if (AskForeignData(part) != nullptr) ClearOverrideReferences(part);
  }
  for (tag_t part : run.contexts) {
    if (!PART_is_pending_polycad_overrides_creation(part)) continue;
    ClearPending(part, "PolycadOverrides: Clearing reference resolution delay after override creation for %s\n");
    RecalculateVisibility(part);
  }
}

PendingPartSet& PendingParts() {
  static PendingPartSet parts;
  return parts;
}

void ClearPending(tag_t part, const char* trace_format) {
  Trace(trace_format, Name(part).c_str());
  PART_set_pending_polycad_overrides_creation(part, false);
  PART__notify_part_read(part);
}

void ClearPendingIfWaiting(tag_t part) {
  // A part whose creation already cleared it has been told of its read once.
  if (part != NULL_TAG && PART_is_pending_polycad_overrides_creation(part)) {
    ClearPending(part, "PolycadOverrides: Clearing reference resolution delay for %s\n");
  }
}

void ResetOverrideState() {
  PendingParts().clear();
  g_delayPostProcessingCounter = 0;
}

int AskDelayCounter() { return g_delayPostProcessingCounter; }

}  // namespace Kora::Part::ForeignJt::Overrides

namespace Overrides = Kora::Part::ForeignJt::Overrides;

void PART_foreign_jt_find_overrides(const std::shared_ptr<Kora::Part::IStructureSynchronizer>& sync,
                                    JtOverrideMap& overrides) {
  if (!Overrides::GateOpen() || sync == nullptr) return;
  Kora::Part::OverrideQueryAnswer answer;
  sync->QueryOverrides(answer);
  const auto resolve = [&sync](const Kora::Part::PathElementPtr& element) { return sync->ResolvePathElement(element); };
  for (const auto& [key, entries] : answer) {
    for (const Kora::Part::OverrideEntryPtr& entry : entries) {
      if (entry != nullptr) Overrides::AppendRecord(*entry, resolve, overrides, nullptr);
    }
  }
}

void PART_foreign_jt_create_overrides(JtOverrideMap& overrides) {
  if (!Overrides::GateOpen()) return;
  Overrides::CreateOverrides(overrides);
}

bool PART_is_pending_polycad_overrides(const Kora::PART_part* part) {
  return part != nullptr && PART_is_pending_polycad_overrides_creation(OM_ask_object_tag(part));
}

void PART_set_pending_polycad_overrides(const Kora::PART_part* part) {
  if (!Overrides::GateOpen() || part == nullptr) return;
  const tag_t tag = OM_ask_object_tag(part);
  if (!OCC_occ_part_has_parent_instance(PART_ask_occ_part_of_part(tag)) || !PART_ask_initially_transient(tag) ||
      Kora::Part::AskForeignData(tag) != nullptr) {
    return;
  }
  PART_set_pending_polycad_overrides_creation(tag, true);
  Overrides::PendingParts().insert(tag);
  Overrides::Trace("PolycadOverrides: Setting flag on %s delay reference deletion for Jt Overrides\n",
                   Overrides::Name(tag).c_str());
}

void PART_polycad_override_delay_post_processing() {
  // Gated as undelay is, so that a pair made while overrides are off leaves the counter as it was.
  if (!Overrides::GateOpen()) return;
  ++Overrides::g_delayPostProcessingCounter;
}

void PART_polycad_override_undelay_post_processing() {
  if (!Overrides::GateOpen()) return;
  if (Overrides::g_delayPostProcessingCounter <= 0) {
    ERROR_report_assertion(__FILE__, __LINE__, "Always condition false: %s", "g_delayPostProcessingCounter > 0");
    return;
  }
  --Overrides::g_delayPostProcessingCounter;
}

void PART_post_process_polycad_overrides() {
  if (!Overrides::GateOpen()) return;
  if (Overrides::g_delayPostProcessingCounter > 0 || Overrides::PendingParts().empty()) return;
  for (const Kora::SafeTag& part : Overrides::PendingParts()) Overrides::ClearPendingIfWaiting(part);
  Overrides::PendingParts().clear();
  UPDATE_do_update();
}

void PART_foreign_jt_create_overrides_for_minimal_load(const JtMinimalLoadPartSet& parts) {
  if (!Overrides::GateOpen()) return;
  if (parts.empty()) {
    PART_post_process_polycad_overrides();
    return;
  }
  JtOccPartSet occ_parts;
  for (Kora::Assy::StructureDescription::Part* part : parts) {
    const tag_t host_part = part != nullptr ? part->GetPartPart() : NULL_TAG;
    if (host_part != NULL_TAG) occ_parts.insert(PART_ask_occ_part_of_part(host_part));
  }
  const bool was_retainable = PART_set_transient_retainable_mod_in_progress(true);
  std::unique_ptr<Kora::Error::Exception> held;
  const auto hold = [&held](const std::exception& e) {
    Kora::Error::Severe severe = Kora::Error::Severe::Convert(e);
    severe.AddSourcePlace(__FILE__, __LINE__);
    held = severe.Clone();
  };
  ++Overrides::g_delayPostProcessingCounter;
  try {
    // The finder may fail after it found some records: they are this driver's to free.
    Overrides::OwnedOverrideMap overrides;
    Overrides::FindOverridesForMinimalLoad(occ_parts, overrides.map);
    Overrides::CreateOverrides(overrides.map);
  } catch (const std::exception& e) {
    hold(e);
  }
  PART_polycad_override_undelay_post_processing();
  if (!held) {
    try {
      std::vector<tag_t> part_occs;
      for (const Kora::SafeTag& pending : Overrides::PendingParts()) {
        // A part closed since it was set pending reads as the null tag and is passed over.
        const tag_t part = pending;
        if (part == NULL_TAG) continue;
        Overrides::ClearPendingIfWaiting(part);
        for (tag_t part_occ : OCC_ask_part_occs_of_occ_part(PART_ask_occ_part_of_part(part))) {
          part_occs.push_back(part_occ);
        }
      }
      if (!part_occs.empty()) {
        auto* flags = static_cast<bool*>(SM_alloc_persistent(part_occs.size() * sizeof(bool)));
        std::fill(flags, flags + part_occs.size(), true);
        OCC_regen_part_occurrences(static_cast<int>(part_occs.size()), part_occs.data(), flags);
        SM_free(flags);
      }
      Overrides::PendingParts().clear();
      UPDATE_do_update();
    } catch (const std::exception& e) {
      hold(e);
    }
  }
  if (!was_retainable) PART_set_transient_retainable_mod_in_progress(false);
  if (held) held->Rethrow();
}
