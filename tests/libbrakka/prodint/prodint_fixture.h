// Two parts for the product-interface function tests: a bracket holding a block body with its
// faces and edges and an expression, and a housing that links to the bracket; the session's link
// services are the product interfaces'.
#pragma once

#include <gtest/gtest.h>
#include <kora/checksum_stream.h>
#include <kora/context.h>
#include <kora/exp.h>
#include <kora/feature_parms.h>
#include <kora/features.h>
#include <kora/link_sources.h>
#include <kora/om.h>
#include <kora/part.h>
#include <kora/sm.h>
#include <links_prodint.h>
#include <prod_int.h>
#include <prod_int_objects.h>
#include <support/solids_fixture.h>

#include <vector>

#include "prodint/prod_int_module_internal.h"

namespace prodint_fixture {

class ProdIntTest : public solids_fixture::SolidsTest {
 protected:
  void SetUp() override {
    SolidsTest::SetUp();
    IP_reset_link_sources();
    PROD_INT_register_link_services();
    bracket_ = part_;
    PART_set_filename_of_part(bracket_, "/w/bracket.prt");
    solids_ = MakeSolids(MakeBlock(), 1);
    length_ = EXP_create_number_expression(bracket_, "length=25", {});
    housing_ = PART_create("housing", PART_UNITS_MM);
    PART_set_filename_of_part(housing_, "/w/housing.prt");
    CONTEXT_set_work_part_quiet(bracket_);
  }
  void TearDown() override {
    for (tag_t part : PART_ask_parts()) {
      if (part != part_) PART_close(part);
    }
    Kora::Assy::Linkra::RegisterProductInterfaceServices(nullptr);
    IP_reset_link_sources();
    PROD_INT__reset_module_for_tests();
    SolidsTest::TearDown();
  }
  // A linked feature of the housing taking the sources.
  tag_t Link(const char* name, const std::vector<tag_t>& sources) {
    const tag_t link = FREC_create_feature(housing_, name);
    FREC_create_parms_of_class(link, Kora::EXTRACT_parmsClassId);
    FREC_link_facts_s facts;
    facts.interpart = facts.parms_linked = true;
    FREC_set_link_facts(link, facts);
    IP_set_link_sources(link, sources);
    return link;
  }
  static Kora::ProdInt::InterfaceObject* Object(tag_t interface_object) {
    return Kora::ProdInt::AskInterfaceObject(interface_object);
  }
  // The object of the part filed with the sub-file id.
  static tag_t ObjectOfSubFileId(tag_t part, uint32_t sub_file_id) {
    for (const Kora::OM::Object* object : OM_ask_objects_of_part(part)) {
      if (TAG_ask_sub_file_id_of_tag(object->askTag()) == sub_file_id) return object->askTag();
    }
    return NULL_TAG;
  }
  static std::vector<tag_t> Tags(tag_t part, int status, int usage) {
    int count = -1;
    tag_t* array = nullptr;
    PROD_INT_ask_product_interface_tags(part, status, usage, &count, &array);
    std::vector<tag_t> tags(array, array + count);
    SM_free(array);
    return tags;
  }

  tag_t bracket_ = NULL_TAG, housing_ = NULL_TAG;
  solids_fixture::SolidEntities solids_;
  tag_t length_ = NULL_TAG;
};

}  // namespace prodint_fixture
