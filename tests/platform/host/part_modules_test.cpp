// The part-module library: the interface it offers while loaded, the modules of a part and the one
// module an object lies in, the module being worked in, and what it refuses.
#include <kora/error.h>
#include <kora/features.h>
#include <kora/library_callbacks.h>
#include <kora/modelling_tasks.h>
#include <kora/part_modules.h>
#include <kora/undo.h>
#include <support/records_fixture.h>

#include <functional>
#include <typeinfo>
#include <vector>

namespace records_test {
namespace {

using Kora::ModlFeature::IPartModuleUtils;

// The library's loaded state outlasts a test, so each one ends with an unload. That holds for a
// test that has unloaded it already and for one that did not load it.
class PartModules : public RecordsFixture {
 protected:
  void TearDown() override {
    PARTMODULE_unload_library();
    RecordsFixture::TearDown();
  }
  static const IPartModuleUtils* Utils() {
    // The interface is looked up by its type name and is null while the library is not loaded, so
    // it has to be fetched again after a load.
    return Kora::System::LibraryCallbackRegistrant::Find<const IPartModuleUtils>(typeid(IPartModuleUtils).name());
  }
};

TEST_F(PartModules, TheInterfaceAnswersFromThePartsModules) {
  EXPECT_EQ(Utils(), nullptr) << "not loaded";
  PARTMODULE_load_library();
  // Loads are not counted: after two of them, the single unload near the end takes the interface
  // away.
  PARTMODULE_load_library();
  const IPartModuleUtils* utils = Utils();
  ASSERT_NE(utils, nullptr);
  EXPECT_FALSE(utils->IsPartModuleUsed(part_));

  const tag_t root = PARTMODULE_create(part_, "ROOT", PARTMODULE_kind_root);
  const tag_t module = PARTMODULE_create(part_, "M", PARTMODULE_kind_module);
  const tag_t design_group = PARTMODULE_create(part_, "DG", PARTMODULE_kind_design_group);
  EXPECT_EQ(PARTMODULE_ask_modules(part_), (std::vector<tag_t>{root, module, design_group}));
  EXPECT_TRUE(utils->IsPartModuleUsed(part_));
  EXPECT_EQ(utils->AskRootModule(part_), root);
  EXPECT_TRUE(utils->IsDesignGroup(design_group));
  EXPECT_FALSE(utils->IsDesignGroup(module));

  // An object lies in one module; the feature that made it is what holds it.
  const tag_t object = NewEntity();
  // The feature is made with the object in its list, which is how the query below comes to name it
  // as the containing object.
  const tag_t feature = FREC_create_feature(part_, "MAKER", {object});
  PARTMODULE_add_object(module, object);
  // The mark lies between the two placements, so the undo brings the object back to the first
  // module and not to none.
  const int mark = UNDO_QK_set_mark(UNDO_QK_visible, "move");
  PARTMODULE_add_object(design_group, object);
  tag_t containing = NULL_TAG;
  EXPECT_EQ(utils->AskModuleOfObject(object, &containing), design_group);
  EXPECT_EQ(containing, feature);
  EXPECT_FALSE(utils->AcceptsContainingObject(feature)) << "a feature of no module";
  // Holding an object that lies in a module is not enough; the feature has to be placed in one
  // itself to be accepted.
  PARTMODULE_add_object(root, feature);
  EXPECT_TRUE(utils->AcceptsContainingObject(feature));
  ASSERT_EQ(UNDO_QK_undo_to_mark(mark), 0);
  EXPECT_EQ(PARTMODULE_ask_module_of_object(object), module) << "undone";
  // The feature was placed after the mark as well, so the same undo takes it out of the root.
  EXPECT_EQ(PARTMODULE_ask_module_of_object(feature), NULL_TAG);
  OM_delete_object_of_tag(object);
  EXPECT_TRUE(OM_ask_tags(TAG_ask_pointer_of_tag(module), Kora::ModlFeature::PART_MODULE::objectsAttId).empty())
      << "a deleted object leaves its module";

  PARTMODULE_set_active_module(module);
  EXPECT_EQ(utils->AskActiveModule(), module);
  OM_delete_object_of_tag(module);
  EXPECT_EQ(utils->AskActiveModule(), NULL_TAG) << "a deleted module is worked in no more";
  PARTMODULE_set_active_module(root);
  PARTMODULE_unload_library();
  EXPECT_EQ(Utils(), nullptr);
  // Asked through the plain function, as the interface is gone once the library is unloaded.
  EXPECT_EQ(PARTMODULE_ask_active_module(), NULL_TAG) << "the unload forgets it";
}

TEST_F(PartModules, WhatTheLibraryRefuses) {
  // The library is not loaded in this test: creating modules and the refusals work without it.
  const tag_t module = PARTMODULE_create(part_, "M", PARTMODULE_kind_module);
  // The root that makes the first case below fail.
  PARTMODULE_create(part_, "ROOT", PARTMODULE_kind_root);
  const tag_t other_part = NewPart("other", PART_UNITS_MM);
  struct Case {
    const char* what;
    std::function<void()> call;
    int code;
  } cases[] = {
      {"a second root", [&] { PARTMODULE_create(part_, "ROOT2", PARTMODULE_kind_root); }, PARTMODULE_ERR_ROOT_EXISTS},
      {"a module of no part", [&] { PARTMODULE_create(NULL_TAG, "M", PARTMODULE_kind_module); }, PART_ERR_NOT_A_PART},
      {"into no module", [&] { PARTMODULE_add_object(NewEntity(), NewEntity()); }, PARTMODULE_ERR_NOT_MODULE},
      {"an object of another part", [&] { PARTMODULE_add_object(module, NewEntity(other_part)); },
       PARTMODULE_ERR_OTHER_PART},
      {"working in no module", [&] { PARTMODULE_set_active_module(NewEntity()); }, PARTMODULE_ERR_NOT_MODULE},
  };
  // NewEntity gives real objects that are no modules, so the two "no module" cases test the kind
  // of object and not a null tag.
  for (const Case& c : cases) EXPECT_EQ(ErrorCodeOf(c.call), c.code) << c.what;
  // The limit of one root holds for each part by itself, so a second part can have its own.
  EXPECT_NE(PARTMODULE_create(other_part, "ROOT", PARTMODULE_kind_root), NULL_TAG) << "a root of each part";
}

}  // namespace
}  // namespace records_test
