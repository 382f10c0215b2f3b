// Fixture of the JT import tests: a kernel session and a millimetre part (the solids fixture),
// JT test files of the stand-in reader module written into the test's folder, and the module's,
// options' and environment's JT state as at process start.
#pragma once

#include <gtest/gtest.h>
#include <es_solids.h>
#include <facet/facet_topols.h>
#include <gemkor/ki.h>
#include <jt2qv.h>
#include <kora/part_structure.h>
#include <kora/rm_records.h>
#include <kora/syslog.h>
#include <kora/toggles.h>
#include <kora/undo.h>
#include <jt_derived.h>
#include <stdlib.h>
#include <support/solids_fixture.h>

#include <fstream>
#include <string>
#include <vector>

#include "jt/reader/jt2qv_bridge_internal.h"
#include "jt/standard/jt_standard_part_internal.h"

namespace jt_test {

inline const char* const kJtVariables[] = {
    "QKII_JT2QV_MODULE",          "QKII_JT2QV_DEFAULT_UNITS",          "QKII_NO_JT2QV_DEFAULT_UNITS_WARNING",
    "QKII_JT_READ_REFSETS",       "QKII_JT_IMPORT_PRECISE_DATA_OPTION", "QKII_JT2QV_IMPORT_SHEETS_OPTIONS",
    "QKII_ENABLE_JT_LOAD_OPTIONS_FOR_PMI", "QKII_JT_PRETEND_PARTIAL_LOAD", "QV_ENABLE_JT_MASS_PROPS",
    "QKII_DISABLE_JT_IMPORT_LOCAL_CONTEXT",
};

class JtTest : public solids_fixture::SolidsTest {
 protected:
  void SetUp() override {
    SolidsTest::SetUp();
    // Process-wide session state an earlier test may rightly have left: a mark kept for the
    // user's undo, and the kernel error handler that loading the translator module on a save
    // switches off. Every test starts as a fresh session does.
    UNDO_QK_delete_all_marks();
    KI_enable_qw_error_handler();
    for (const char* name : kJtVariables) unsetenv(name);
    JT2QV__reset_module_state();
    Kora::Part::ForeignJt::ResetOptions();
    // The standard-part data are read once per process, by the first JT part made: a test
    // must read them from its own site file, not find them read by an earlier test.
    Kora::Part::ForeignJt::ResetStandardPartData();
    Kora::Toggles::FeatureToggleManager::GetInstance().Reset();
    SYSLOG_clear();
  }
  void TearDown() override {
    for (const char* name : kJtVariables) unsetenv(name);
    JT2QV__reset_module_state();
    Kora::Part::ForeignJt::ResetOptions();
    Kora::Part::ForeignJt::ResetStandardPartData();
    Kora::Toggles::FeatureToggleManager::GetInstance().Reset();
    SolidsTest::TearDown();
  }

  // A JT test file of the stand-in module with the statements given.
  std::string WriteJt(const char* leaf, const std::string& statements) {
    const std::string path = dir_ + "/" + leaf;
    std::ofstream(path) << "JT2QV-TEST 1\n" << statements;
    return path;
  }

  // What a JT-derived part holds: its imported-state bits, its solids that are no facet bodies, its
  // facet models, and the facet models marked JT-derived.
  static uint32_t State(tag_t part) {
    uint32_t state = 0;
    PART_foreign_jt_ask_imported_state(part, &state);
    return state;
  }
  static size_t Solids(tag_t part) {
    size_t n = 0;
    for (tag_t entity : PART_ask_entities_of_type(part, ES_SOLID_ENTITY_TYPE)) {
      if (ES_solid_is_a_body(entity) && !FACET_is_facet_body(entity)) ++n;
    }
    return n;
  }
  static size_t FacetModels(tag_t part) {
    size_t n = 0;
    for (Kora::OM::Object* model : OM_ask_objects_of_class(Kora::FACET::bodyClassId, true)) {
      if (OM_ask_owning_part(model) == part) ++n;
    }
    return n;
  }
  static std::vector<tag_t> JtDerivedFacets(tag_t part) {
    std::vector<tag_t> found;
    for (tag_t body = RM_cycle_entities_by_type(part, FACET_ENTITY_TYPE); body != NULL_TAG;
         body = RM_next_entity_of_type(body)) {
      if (PART_is_entity_jt_derived(body)) found.push_back(body);
    }
    return found;
  }

  static int Count(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
    return n;
  }
};

// Two triangles of one facet body in a red material, and a facet body without facets.
inline const char* const kTwoBodies =
    "units mm\n"
    "facet_body\n"
    "material 1 0 0 1\n"
    "triangle 0 0 0  0.01 0 0  0 0.01 0\n"
    "triangle 0.01 0 0  0.01 0.01 0  0 0.01 0\n"
    "end\n"
    "facet_body\n"
    "end\n";

// Facets of one body, a precise block and two JT reference sets: one of facets, one of B-rep.
inline const char* const kWithRefsets =
    "units mm\n"
    "contents jtbrep refsets\n"
    "refset HEAVY brep\n"
    "refset LIGHT lightweight\n"
    "facet_body precise\n"
    "triangle 0 0 0  0.01 0 0  0 0.01 0\n"
    "end\n"
    "brep qy block 0.01 0.02 0.03\n";

}  // namespace jt_test
