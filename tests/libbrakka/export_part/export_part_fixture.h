// Fixture of the export tests: a running kernel session with a millimetre work part, the group
// module started, the clipboard and knowledge links empty, and the temporary folders (the host's
// and QKII_TMP_DIR) inside the test's own folder.
#pragma once

#include <groups.h>
#include <kora/clipboard.h>
#include <kora/assy.h>
#include <kora/context.h>
#include <kora/curve_entities.h>
#include <kora/error.h>
#include <kora/feature_duals.h>
#include <kora/knowledge.h>
#include <kora/part.h>
#include <kora/part_files.h>
#include <kora/reference_entities.h>
#include <kora/sketches.h>
#include <kora/sm.h>
#include <part_export_utils.h>
#include <stdlib.h>
#include <support/group_support.h>
#include <support/records_fixture.h>
#include <support/solids_fixture.h>

#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "groups/groups_internal.h"

using records_test::ErrorCodeOf;

class ExportPartTest : public solids_fixture::SolidsTest {
 protected:
  void SetUp() override {
    SolidsTest::SetUp();
    Kora::Groups::ResetModuleState();
    GROUP_init_module();
    CLIPBOARD__reset();
    KBL__reset();
    setenv("TMPDIR", dir_.c_str(), 1);
    setenv("QKII_TMP_DIR", dir_.c_str(), 1);
    // The host application's part loader opens the part files components name.
    former_loader_ = ASSY_register_part_loader(OpenPartFile);
  }
  void TearDown() override {
    ASSY_register_part_loader(former_loader_);
    unsetenv("QKII_TMP_DIR");
    unsetenv("TMPDIR");
    CLIPBOARD__reset();
    KBL__reset();
    SolidsTest::TearDown();
    Kora::Groups::ResetModuleState();
  }

  static tag_t OpenPartFile(const char*, const char* file_name) {
    tag_t part = NULL_TAG;
    return file_name != nullptr && *file_name != '\0' && PART_open(file_name, &part) == 0 ? part : NULL_TAG;
  }
  ASSY_part_loader_fn_t former_loader_ = nullptr;

  tag_t Point(double x, double y, double z) {
    const double p[3] = {x, y, z};
    return POINT_create(part_, p);
  }
  tag_t Line(std::initializer_list<double> a, std::initializer_list<double> b) {
    const std::vector<double> s(a), e(b);
    return CURVE_create_line(part_, s.data(), e.data());
  }
  // A sketch of the part whose plane passes through `origin` with the normal `z` (x along `x`),
  // holding the curves.
  tag_t Sketch(const char* name, std::initializer_list<double> x, std::initializer_list<double> y,
               std::initializer_list<double> origin, std::initializer_list<tag_t> curves) {
    const tag_t sketch = SKETCH_create_sketch(part_, name);
    const std::vector<double> xv(x), yv(y), ov(origin);
    SKET_set_sketch_matrix(sketch, xv.data(), yv.data(), ov.data());
    for (tag_t c : curves) SKETCH_add_curve(SKETCH_ask_feature_of_sketch(sketch), c, false);
    return sketch;
  }
  static tag_t Group(std::initializer_list<tag_t> members) {
    const tag_t g = MakeGroup(NULL_TAG, nullptr);
    for (tag_t m : members) EXPECT_EQ(GROUP_add_member(g, m), 0);
    return g;
  }
  static Kora::OM::Set* Selection(const std::vector<tag_t>& objects) {
    Kora::OM::Set* set = OM_create_tag_set();
    for (tag_t t : objects) OM_insert_into_tag_set(set, t);
    return set;
  }
  static int RuleOf(const std::vector<tag_t>& objects) {
    Kora::OM::Set* set = Selection(objects);
    const int rule = Kora::Part::ExportUtils::ExportAskXferRule(set);
    OM_delete_object(set);
    return rule;
  }
  std::vector<std::string> TempFiles() const {
    std::vector<std::string> files;
    for (const auto& e : std::filesystem::directory_iterator(dir_)) files.push_back(e.path().filename().string());
    return files;
  }
};
