// Parts for the tests of product-interface rules: a source part with an interface set and its two
// selection settings, another part without one, and points to publish.
#pragma once

#include <gtest/gtest.h>
#include <kora/part.h>
#include <kora/reference_entities.h>
#include <prod_int.h>
#include <prod_int_objects.h>
#include <prod_int_switches.h>

#include <string>

namespace prodint_test {

class InterfaceParts : public ::testing::Test {
 protected:
  void SetUp() override {
    static int n = 0;
    const std::string suffix = std::to_string(++n);
    source_ = PART_create(("bracket" + suffix).c_str(), PART_UNITS_MM);
    other_ = PART_create(("pin" + suffix).c_str(), PART_UNITS_MM);
    set_ = Kora::ProdInt::InterfaceSetFactory::FromPartTag(source_);
    // The library's own services, as at start-up (another suite may have replaced them).
    PROD_INT_register_link_services();
  }
  void TearDown() override {
    PROD_INT_set_prod_int_rule_bypass_flag(false);
    PART_close(other_);
    PART_close(source_);
  }
  tag_t Point(tag_t part) {
    const double at[3] = {0, 0, 0};
    return POINT_create(part, at);
  }
  Kora::ProdInt::InterfaceObject* Publish(tag_t object) { return set_->AddQvTag(object); }
  void Settings(int linking, int mating) {
    set_->SetLINKRASetting(static_cast<Kora::ProdInt::InterpartSelectionOptions>(linking));
    set_->SetMateSetting(static_cast<Kora::ProdInt::InterpartSelectionOptions>(mating));
  }

  tag_t source_ = NULL_TAG;
  tag_t other_ = NULL_TAG;
  Kora::ProdInt::InterfaceSet* set_ = nullptr;
};

}  // namespace prodint_test
