// Fixture of the render material tests: a fresh work part, a scratch directory for part files, the
// standard renderer, and descriptions whose every value differs from the others.
#pragma once

#include <cgfx_material.h>
#include <gtest/gtest.h>
#include <kora/om_check_control.h>
#include <kora/rm_records.h>
#include <kora/sh_mattex.h>
#include <mattex.h>
#include <stdlib.h>
#include <support/records_fixture.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "materials/mattex_internal.h"

namespace mattex_test {

// A description whose 32-bit words count up from `seed`, named `name`.
template <class T>
std::unique_ptr<T> Numbered(const char* name, int32_t seed) {
  auto d = std::make_unique<T>();
  auto* words = reinterpret_cast<int32_t*>(d.get());
  for (size_t i = 0; i < sizeof(T) / sizeof(int32_t); ++i) words[i] = seed + static_cast<int32_t>(i);
  std::snprintf(d->name, sizeof d->name, "%s", name);
  return d;
}

class MattexFixture : public records_test::RecordsFixture {
 protected:
  void SetUp() override {
    RecordsFixture::SetUp();
    SH__reset_mattex_state();
    char pattern[] = "/tmp/mattex_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    // Material directories made by reads go below the test's own directory.
    SH_set_working_material_path((dir_.string() + "/materials/").c_str());
  }
  void TearDown() override {
    SH__reset_mattex_state();
    SH_set_working_material_path(nullptr);
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
    RecordsFixture::TearDown();
  }

  tag_t NewMaterial(const char* name, int type) {
    auto d = std::make_unique<SH_material_s>();
    std::snprintf(d->name, sizeof d->name, "%s", name);
    d->material_type = type;
    tag_t material = NULL_TAG;
    MATTEX_create_material(d.get(), &material);
    return material;
  }
  tag_t NewTexture(const char* name, int type) {
    auto d = std::make_unique<SH_texture_s>();
    std::snprintf(d->name, sizeof d->name, "%s", name);
    d->texture_type = type;
    tag_t texture = NULL_TAG;
    MATTEX_create_texture(d.get(), &texture);
    return texture;
  }

  std::filesystem::path dir_;
};

}  // namespace mattex_test
