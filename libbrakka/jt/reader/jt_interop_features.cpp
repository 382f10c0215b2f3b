// The JT importer's interop features: a batch of kernel bodies becomes one interop feature of the
// part, reusing the feature an earlier import of the same datastore made, built under the update
// lock the import asks for; features of the part that no batch reused go at the clean-up.
#include <es_solids.h>
#include <facet/facet_topols.h>
#include <gemkor/qw_entity.h>
#include <jt2qv.h>
#include <jt_derived.h>
#include <kora/error.h>
#include <kora/interop_features.h>
#include <kora/layer_manager.h>
#include <kora/monikers.h>
#include <kora/obj_names.h>
#include <kora/rdebug.h>
#include <kora/tserr_report.h>
#include <kora/update_log.h>
#include <qx_table.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "jt/reader/jt_brep_internal.h"

namespace Kora::Jt2qv {

namespace {

bool Debug(const char* token) { return RDEBUG_ask_flag(token, 1) != 0; }

const Interop::FeatureFactory& Factory() {
  OMNIDEX_init();
  const auto* factory = static_cast<const Interop::FeatureFactory*>(OMNIDEX_ask_pvtbl(INTEROP_FEATURE_FACTORY));
  if (factory == nullptr) ERROR_internal(__FILE__, __LINE__, "The interop feature factory is not available");
  return *factory;
}

// Switches the host's failure reports off while the feature is made (the import logs what goes
// wrong itself) and puts the former setting back however the creation ends.
class FailureReportsOff {
 public:
  FailureReportsOff() : saved_(TSERR_set_reports_enabled(false)) {}
  ~FailureReportsOff() { TSERR_set_reports_enabled(saved_); }
  FailureReportsOff(const FailureReportsOff&) = delete;
  FailureReportsOff& operator=(const FailureReportsOff&) = delete;

 private:
  bool saved_;
};

void DeleteBodies(std::vector<int>& bodies) {
  for (int body : bodies) {
    QW_LOGICAL_t is = QW_LOGICAL_false;
    QW_ENTITY_is(body, &is);
    if (is) QW_ENTITY_delete(1, &body);
  }
  bodies.clear();
}

void PostProcessInteropFeatures(Importer& importer, Interop::FeatureManager* manager, const RefsetNameSet& refsets,
                                const Attr::DescVector& descs, const Attr::AttrVector& values,
                                bool have_solids) {
  if (manager == nullptr) return;
  std::vector<tag_t> solids = manager->AskSolids();
  for (tag_t solid : solids) {
    if (!importer.AskBodiesAlreadyPresent()->Contains(solid)) importer.AskNewBodies()->Insert(solid);
    FACET_inherit_facet_topol_from_qw_body_of_solid(solid);
    PART_mark_entity_as_jt_derived(solid);
    if (Debug("JT_interop_brep_body_detailed")) Brep::LogBodyDetails(ES_solid_ask_gemkor_tag(solid));
  }
  UString name;
  if (!have_solids) {
    importer.AddSolidsToRefsets(refsets, static_cast<int>(solids.size()), solids.data());
    importer.AssignMaterialToBodies(static_cast<int>(solids.size()), solids.data());
    name = PART_jt_add_attributes(static_cast<int>(solids.size()), solids.data(), descs, values);
  } else {
    KORA_ASSERT(descs.empty() && values.empty());
    if (!solids.empty()) name = Brep::NameAttribute(solids[0]);
  }
  if (!name.empty()) OM_set_object_name(manager->AskFeature(), name.utf8_str());
}

}  // namespace

int Importer::ProcessBrepsForInteropFeature(const char* datastore, int, int body_count, const int* bodies,
                                            bool have_solids, const double transform[16], VisPartNode* node,
                                            bool disjoined, JT2QV_brep_type_t type, const RefsetNameSet& refsets,
                                            bool request_check, const Attr::DescVector& descs,
                                            const Attr::AttrVector& values) {
  if (Debug("JT_interop_brep_body_detailed")) {
    for (int i = 0; i < body_count; ++i) ERROR_lprintf("+++ body %d (%d of %d)\n", bodies[i], i + 1, body_count);
    for (int i = 0; i < body_count; ++i) {
      int cls = 0;
      QW_ENTITY_ask_class(bodies[i], &cls);
      ERROR_lprintf("+++ body %d (%d of %d) has class %d\n", bodies[i], i + 1, body_count, cls);
    }
    for (int i = 0; i < body_count; ++i) Brep::LogBodyDetails(bodies[i]);
  }
  if (body_count <= 0) return 0;
  if (!m_featureMapBuilt) {
    KORA_ASSERT(m_uniqueIdInteropFeatureMap == nullptr);
    const std::vector<Interop::FeatureEntry> features = Interop::Part(m_part).FindAllFeatures();
    if (!features.empty()) m_uniqueIdInteropFeatureMap = std::make_unique<std::unordered_map<std::string, tag_t>>();
    for (const Interop::FeatureEntry& entry : features) {
      if (!m_uniqueIdInteropFeatureMap->emplace(entry.unique_id.utf8_str(), entry.feature).second) {
        ERROR_lprintf("JT_Interop: Non-unique ID %s found on interop feature &%p \n", entry.unique_id.utf8_str(),
                      static_cast<void*>(TAG_ask_pointer_of_tag(entry.feature)));
      }
    }
    m_featureMapBuilt = true;
  }
  m_requestBodyCheck = m_requestBodyCheck || request_check;
  const std::optional<std::vector<int>> merged = Brep::MergeSheets(type, disjoined, body_count, bodies, false);
  if (Debug("JT_interop")) ERROR_lprintf("Processing breps of datastore %s\n", datastore != nullptr ? datastore : "");

  // The feature an earlier import of this datastore made; a part with a single interop feature
  // takes this batch into it whatever its id. Only a status-driven build takes the batch into it:
  // otherwise the batch makes a new feature, and the earlier one stays in the map so that the
  // clean-up removes it rather than leave its solids beside the new ones.
  tag_t existing = NULL_TAG;
  std::string existing_id;
  if (m_uniqueIdInteropFeatureMap) {
    auto& map = *m_uniqueIdInteropFeatureMap;
    auto it = map.find(datastore != nullptr ? datastore : "");
    if (it == map.end() && map.size() == 1) it = map.begin();
    if (it != map.end() && m_statusDrivenFeatures) {
      existing = it->second;
      existing_id = it->first;
      map.erase(it);
    }
  }

  std::vector<int> list = merged.value_or(std::vector<int>{});
  for (int i = 0; i < body_count; ++i) {
    if (!have_solids) m_kernelBodiesSeen.insert(bodies[i]);
    if (!merged) list.push_back(bodies[i]);
  }
  const int m = static_cast<int>(list.size());
  std::vector<int> copies;
  int kernel_transform = 0;
  const bool placed = !have_solids && CreateTransform(transform, &kernel_transform);
  if (placed) {
    for (int body : list) {
      int copy = 0;
      if (const int code = QW_ENTITY_copy(body, &copy); code != 0) {
        ERROR_lprintf("+++ Could not copy body %d to transform it (error %d): it is not imported\n", body, code);
        continue;
      }
      TransformBody(copy, kernel_transform);
      copies.push_back(copy);
    }
    QW_ENTITY_delete(1, &kernel_transform);
    if (copies.empty()) {
      // The reader's bodies are not where the file places them: a feature of them would stand in
      // the wrong place. An earlier feature of the datastore is left to the clean-up, as for a
      // datastore the file no longer has.
      if (existing != NULL_TAG) m_uniqueIdInteropFeatureMap->emplace(existing_id, existing);
      return 0;
    }
  } else if (have_solids) {
    for (int body : list) {
      unsigned int solid = 0;
      qxlook(&body, &solid);
      if (solid != 0) AskBodiesAlreadyPresent()->Insert(solid);
    }
  }
  std::vector<int>& feature_bodies = placed ? copies : list;
  if (!have_solids) {
    ApplyJtDensityToBodies(static_cast<int>(feature_bodies.size()), feature_bodies.data(), type);
    if (m_hasJtDensity && type == JT2QV_qy_brep && m == 1) CompareJtAndBodyDensities(feature_bodies[0]);
  }
  if (type == JT2QV_qy_brep && !merged) Brep::NoteFacetAssociativity(m_part, node, feature_bodies);
  const char* type_name = MONIKER_body_has_body_guid(list[0]) ? "JT_ASSOCIATIVE_BODY" : "JT_BODY";

  std::unique_ptr<Interop::Builder> builder;
  try {
    builder = Factory().create_builder(m_part, static_cast<int>(feature_bodies.size()), feature_bodies.data(), 0,
                                       datastore, type_name, m_jtFileName.utf8_str(), 0.0);
    const bool was_locked = UPDATE_ask_updates_locked();
    if (m_lockUpdates) {
      UPDATE_lock_updates(true);
    } else if (was_locked && !UPDATE_is_running()) {
      UPDATE_lock_updates(false);
    }
    bool created = false;
    if (!m_statusDrivenFeatures) {
      const FailureReportsOff reports;
      // The feature's solids go on the import's layer; no part's own work layer changes for it.
      const Display::QuietWorkLayerPush layer(have_solids ? 0 : m_layer);
      created = builder->Create();
    } else {
      unsigned status = 12;
      if (existing != NULL_TAG) {
        builder->SetExistingFeature(existing);
        status = 14;
      }
      created = builder->CreateWithStatus(status);
    }
    if (m_lockUpdates) {
      UPDATE_lock_updates(false);
      UPDATE_do_update_hidden();
    }
    if (created) PostProcessInteropFeatures(*this, builder->GetFeatureManager(), refsets, descs, values, have_solids);
    if (was_locked) UPDATE_lock_updates(true);
  } catch (Error::Exception& error) {
    error.AddSourcePlace(__FILE__, __LINE__);
    builder.reset();
    DeleteBodies(copies);
    throw;
  }
  builder.reset();
  DeleteBodies(copies);
  return 0;
}

void Importer::DeleteUnusedInteropFeatures() {
  if (!m_uniqueIdInteropFeatureMap || m_uniqueIdInteropFeatureMap->empty()) return;
  std::vector<tag_t> features;
  for (const auto& [id, feature] : *m_uniqueIdInteropFeatureMap) features.push_back(feature);
  m_uniqueIdInteropFeatureMap->clear();
  for (tag_t feature : features) {
    std::unique_ptr<Interop::Deleter> deleter;
    std::optional<int> failed;
    try {
      deleter = Factory().create_deleter(feature);
      deleter->Delete();
    } catch (Error::Exception& error) {
      error.AddSourcePlace(__FILE__, __LINE__, 0);
      failed = error.askCode();
      error.EndCatch(0);
    }
    deleter.reset();
    if (failed) {
      ERROR_lprintf("+++JT B-rep Import: The following error occurred while deleting interoperability features: %s",
                    ERROR_ask_fail_message(*failed).c_str());
    }
  }
}

}  // namespace Kora::Jt2qv
