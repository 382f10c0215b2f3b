// A fixture for the host services of mass properties: a fresh millimetre work part (from the
// object-manager fixture), a scratch directory for part files, saving and reopening a part, and a
// two-level assembly of that part.
#pragma once

#include <kora/assy.h>
#include <kora/occ.h>
#include <kora/part_files.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "om_test_support.h"

namespace masstest {

using omtest::NewWidget;
using omtest::Widget;

class MassHostFixture : public omtest::OmFixture {
 protected:
  void SetUp() override {
    OmFixture::SetUp();
    dir_ = std::filesystem::temp_directory_path() / ("mass_host_" + std::to_string(::getpid()) + "_" +
                                                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override {
    OmFixture::TearDown();
    std::filesystem::remove_all(dir_);
  }
  // Saves the part, closes it and opens the file again; answers the reopened part.
  tag_t SaveAndReopen(tag_t part) {
    const std::string file = (dir_ / (std::string(PART_ask_name(part)) + ".kprt")).string();
    EXPECT_EQ(PART_save(part, file.c_str()), 0) << PART_FILES_ask_last_failure().message;
    PART_close(part);
    tag_t opened = NULL_TAG;
    EXPECT_EQ(PART_open(file.c_str(), &opened), 0) << PART_FILES_ask_last_failure().message;
    return opened;
  }
  // An assembly part holding one component of a new child part; answers the child's part
  // occurrence under the assembly's root occurrence.
  tag_t MakeAssemblyOccurrence(tag_t* assembly, tag_t* child) {
    static int n = 0;
    *child = PART_create(("mass_child_" + std::to_string(++n)).c_str(), PART_UNITS_MM);
    *assembly = PART_create(("mass_assembly_" + std::to_string(n)).c_str(), PART_UNITS_MM);
    ASSY_create_component(*assembly, *child, "C1", nullptr, "");
    return OCC_ask_children_of_part_occ(OCC_ask_root_part_occ(*assembly)).at(0);
  }
  std::filesystem::path dir_;
};

}  // namespace masstest
