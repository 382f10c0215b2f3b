// Shared set-up of the product interface tests: a millimetre part with a block's solid entities,
// and the objects a part publishes (expression, feature, group, point, coordinate system).
#pragma once

#include <kora/error.h>
#include <kora/exp.h>
#include <kora/features.h>
#include <kora/om.h>
#include <kora/reference_entities.h>
#include <kora/undo.h>
#include <prod_int_objects.h>
#include <support/group_support.h>
#include <support/solids_fixture.h>

#include <string>

#include "prodint/prod_int_module_internal.h"

namespace prodint_test {

using Kora::ProdInt::InterfaceObject;

class InterfaceFixture : public solids_fixture::SolidsTest {
 protected:
  void SetUp() override {
    SolidsTest::SetUp();
    block_ = MakeSolids(MakeBlock(), 1);
  }
  // A test that started the module leaves no callbacks behind for the tests after it.
  void TearDown() override {
    PROD_INT__reset_module_for_tests();
    SolidsTest::TearDown();
  }

  tag_t Expression(const char* text) { return EXP_create_expression(part_, "Number", text); }
  tag_t Point() {
    const double at[3] = {1, 2, 3};
    return POINT_create(part_, at);
  }
  tag_t Csys() {
    const double origin[3] = {0, 0, 0};
    const double frame[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    return CSYS_create(part_, origin, frame);
  }
  // A group holding the block's body.
  tag_t BodyGroup() {
    const tag_t group = MakeGroup(part_, "BODIES");
    GROUP_add_member(group, block_.body);
    return group;
  }
  // The set of the part, made on first use.
  Kora::ProdInt::InterfaceSet* Set() {
    if (set_ == nullptr) set_ = Kora::ProdInt::InterfaceSetFactory::FromPartTag(part_);
    return set_;
  }

  solids_fixture::SolidEntities block_;
  Kora::ProdInt::InterfaceSet* set_ = nullptr;
};

// An undo mark for the length of a scope (the step it opens logs each object once).
struct UndoMark {
  UndoMark() : mark(UNDO_QK_set_mark(1, nullptr)) {}
  void Undo() const { ASSERT_EQ(UNDO_QK_undo_to_mark(mark), 0); }
  int mark;
};

}  // namespace prodint_test
