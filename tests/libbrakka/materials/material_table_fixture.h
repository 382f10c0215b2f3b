// Fixture of the material part table tests: a fresh table in Iray+ mode over the render material
// fixture, and parts with material directories holding files.
#pragma once

#include <kora/part.h>
#include <kora/qkmgr.h>
#include <kora/sm.h>
#include <material_part_table.h>

#include <fstream>
#include <initializer_list>
#include <iterator>

#include "mattex_fixture.h"

namespace mattex_test {

class MaterialTableFixture : public MattexFixture {
 protected:
  void SetUp() override {
    MattexFixture::SetUp();
    Kora::Part::MaterialPartTable::DeleteInstance();
    table_ = Kora::Part::MaterialPartTable::GetInstance();
    work_ = SH_get_working_material_path();
    SH_IrayPlus_set_SessionInIrayPlusMode(true);
  }
  void TearDown() override {
    QKMGR_set_crash_recovery_mode(false);
    Kora::Part::MaterialPartTable::DeleteInstance();
    MattexFixture::TearDown();
  }

  // The part's material directory, made and holding the files named.
  std::string Fill(tag_t part, std::initializer_list<const char*> files) {
    const std::string dir = Text(table_->GetTheMaterialDirOfPart(part, true));
    for (const char* f : files) std::ofstream(dir + "/" + f) << f;
    return dir;
  }
  tag_t PartWithFile(const char* stem, const std::string& file) {
    const tag_t part = NewPart(stem, PART_UNITS_MM);
    PART_set_filename_of_part(part, file.c_str());
    return part;
  }
  // A text the table handed out, freed as its callers free it: "" for none.
  static std::string Text(char* text) {
    std::string copy = text != nullptr ? text : "";
    SM_free(text);
    return copy;
  }
  static bool Exists(const std::string& path) { return std::filesystem::exists(path); }
  static std::string Read(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }

  Kora::Part::MaterialPartTable* table_ = nullptr;
  std::string work_;
};

}  // namespace mattex_test
