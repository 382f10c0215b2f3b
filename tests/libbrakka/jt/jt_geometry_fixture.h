// Fixture of the importer's geometry tests: the JT fixture's kernel session, millimetre part and
// JT state at process start, and an importer initialised for that part, as the read pass hands it
// to the module.
#pragma once

#include <kora/part.h>
#include <kora/pman.h>
#include <kora/sm.h>
#include <kora/tag_handles.h>
#include <kora/update_log.h>

#include <memory>
#include <string>

#include "jt/reader/jt_brep_internal.h"
#include "jt/reader/jt_wireframe_internal.h"
#include "jt_fixture.h"

namespace jt_geometry_test {

class JtGeometryTest : public jt_test::JtTest {
 protected:
  void SetUp() override {
    JtTest::SetUp();
    ResetOptions();
    importer_ = std::make_unique<Kora::Jt2qv::Importer>();
    importer_->Initialize(part_, Kora::UString("part.jt"), &status_, false, false, false, 0);
  }
  void TearDown() override {
    importer_.reset();
    ResetOptions();
    JtTest::TearDown();
  }
  // The JT options the importer reads once per process, as at its start.
  static void ResetOptions() {
    for (const char* name : {"QKII_JT2QV_MERGE_QY_SHEETS", "QKII_JT2QV_CREATE_DISJOINED_BODY",
                             "QV_JT2QV_CONVERT_POLYLINE_TO_ARC", "QKII_JT_DISABLE_ASSIGN_MATERIAL"}) {
      unsetenv(name);
    }
    PMAN_clear_builtin("Gateway_JT_brep_simplification");
    Kora::Jt2qv::Brep::ResetOptions();
    Kora::Jt2qv::Wireframe::ResetPolylineOptions();
    UPDATE_clear_logs();  // what one test logged for the update is no other test's
  }

  // A JT-derived facet body of one facet, with a precise counterpart to come.
  tag_t FacetBody() {
    importer_->StartFacetBody(nullptr, 0, 0);
    const double tri[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    const double identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    importer_->ProcessFacet(3, tri, nullptr, nullptr, identity);
    importer_->EndFacetBody(false, true, {}, {}, {});
    return importer_->AskCurrentFacetBody();
  }
  // Gives the part a file, whose objects have handles.
  void FileThePart() { PART_set_filename_of_part(part_, FileName("jt_part.prt").c_str()); }
  // The JT sub-file id of an object of the filed part: its handle number.
  static uint32_t SubfileId(tag_t object) {
    char* handle = TAG_ask_stripped_handle_of_tag(object);
    unsigned char version = 0;
    char* file = nullptr;
    uint32_t number = 0, check = 0;
    TAG_decompose_handle(handle, &version, &file, &number, &check);
    SM_free(handle);
    SM_free(file);
    return number;
  }

  QF_PART_load_status_s status_;
  std::unique_ptr<Kora::Jt2qv::Importer> importer_;
};

inline constexpr double kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

inline Kora::Jt2qv::ColorRGBA Rgba(double r, double g, double b, double a) { return {r, g, b, a}; }

}  // namespace jt_geometry_test
