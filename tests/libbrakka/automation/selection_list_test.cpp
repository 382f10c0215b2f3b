// The automation selection list: what it holds when made for a starting object, and what its
// destruction takes with it, and the tolerances of the section it makes.
#include <gtest/gtest.h>
#include <kora/om.h>
#include <kora/optional_attributes.h>
#include <kora/part.h>
#include <kora/selection_intent.h>
#include <kora/sm.h>
#include <kora/toler.h>
#include <kora/update_log.h>
#include <modl_utils_selection_list.h>

#include <string>
#include <vector>

namespace {

using Kora::ModlUtilsJA::SelectionList;
using Kora::ModlUtilsJA::SelectionListFactory;

class SelectionListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    static int parts = 0;
    part_tag_ = PART_create(("selection_list_part_" + std::to_string(++parts)).c_str(), PART_UNITS_MM);
    part_ = dynamic_cast<Kora::PART_part*>(TAG_ask_pointer_of_tag(part_tag_));
    ASSERT_NE(part_, nullptr);
  }

  static bool Alive(tag_t tag) { return TAG_ask_pointer_of_tag(tag) != nullptr; }
  static bool MadeByList(tag_t section) {
    int mark = 0;
    return OM_ask_optional_int_attribute(section, Kora::ModlUtilsJA::kSelectionListSectionMark, &mark) && mark == 1;
  }

  tag_t part_tag_ = NULL_TAG;
  Kora::PART_part* part_ = nullptr;
};

TEST_F(SelectionListTest, AStartingObjectThatIsNoSectionComesWithANewSection) {
  const tag_t section = SC_create_section(part_tag_, {});
  const tag_t collector = SC_create_collector(part_tag_, {});
  struct Case {
    const char* what;
    tag_t start;
    bool new_section;
  };
  const Case cases[] = {{"no object", NULL_TAG, true}, {"a section", section, false}, {"a collector", collector, true}};
  for (const Case& c : cases) {
    SelectionList* made = SelectionListFactory::Create(c.start, part_, true);
    ASSERT_NE(made, nullptr) << c.what;
    EXPECT_EQ(made->ask_owning_part_tag(), part_tag_) << c.what;
    EXPECT_TRUE(made->ParentHasObservers()) << c.what;
    Kora::SELECT_OBJECT_list* list = made->GetSelectObjectList();
    ASSERT_NE(list, nullptr) << c.what;
    EXPECT_TRUE(list->ask_flag()) << c.what;
    std::vector<tag_t> objects = list->GetObjects();
    if (c.start != NULL_TAG) {
      ASSERT_FALSE(objects.empty()) << c.what;
      EXPECT_EQ(objects.front(), c.start) << c.what;
      objects.erase(objects.begin());
    }
    ASSERT_EQ(objects.size(), c.new_section ? 1u : 0u) << c.what;
    if (c.new_section) {
      EXPECT_TRUE(SC_is_section(objects[0])) << c.what;
      EXPECT_NE(objects[0], section) << c.what;
      EXPECT_TRUE(MadeByList(objects[0])) << c.what;
    }
  }
  EXPECT_FALSE(MadeByList(section));
}

// The section a list makes is built to the modelling tolerances in force: 0.95 of the distance
// tolerance to take objects, the distance tolerance to chain, the angular tolerance.
TEST_F(SelectionListTest, ANewSectionIsBuiltToTheModellingTolerances) {
  const double kept = TOLER_ask_distance_tol();
  for (const double distance : {kept, 1e-4}) {
    TOLER_set_distance_tol(distance);
    SelectionList* made = SelectionListFactory::Create(NULL_TAG, part_, true);
    ASSERT_NE(made, nullptr);
    const std::vector<tag_t> objects = made->GetSelectObjectList()->GetObjects();
    ASSERT_EQ(objects.size(), 1u);
    const SC_section_tolerances_s tolerances = SC_section_ask_tolerances(objects[0]);
    EXPECT_DOUBLE_EQ(tolerances.distance, 0.95 * distance);
    EXPECT_DOUBLE_EQ(tolerances.chaining, distance);
    EXPECT_DOUBLE_EQ(tolerances.angle, TOLER_ask_angular_tol());
  }
  TOLER_set_distance_tol(kept);
}

TEST_F(SelectionListTest, AnEmptyListHoldsNothing) {
  SelectionList* made = SelectionListFactory::Empty(part_);
  ASSERT_NE(made->GetSelectObjectList(), nullptr);
  EXPECT_EQ(made->GetSelectObjectList()->Size(), 0);
  EXPECT_FALSE(made->GetSelectObjectList()->ask_flag());
  EXPECT_EQ(made->ask_owning_part_tag(), part_tag_);
}

// Destroyed, the list goes at once; a section or collector only it referred to goes at the update,
// one that something else uses as well stays.
TEST_F(SelectionListTest, DestructionTakesWhatOnlyTheListKeptAlive) {
  const tag_t own_collector = SC_create_collector(part_tag_, {});
  SelectionList* made = SelectionListFactory::Create(own_collector, part_, false);
  const std::vector<tag_t> held = made->GetSelectObjectList()->GetObjects();
  ASSERT_EQ(held.size(), 2u);
  const tag_t list = made->GetSelectObjectList()->askTag();

  const tag_t shared = SC_create_section(part_tag_, {});
  SelectionList* sharing = SelectionListFactory::Create(shared, part_, false);
  Kora::SELECT_OBJECT_list* other = Kora::SELECT_OBJECT_listFactory::Create(part_, false);
  other->Add(shared);

  OM_delete_object(made);
  OM_delete_object(sharing);
  EXPECT_FALSE(Alive(list));
  EXPECT_TRUE(Alive(held[0]));  // waits for the update
  UPDATE_do_update();
  EXPECT_FALSE(Alive(held[0]));
  EXPECT_FALSE(Alive(held[1]));
  EXPECT_TRUE(Alive(shared));
  EXPECT_EQ(other->GetObjects(), std::vector<tag_t>{shared});
}

TEST_F(SelectionListTest, TheJournalClassNameIsANewCopyEachTime) {
  SelectionList* made = SelectionListFactory::Empty(part_);
  char* first = made->ask_journal_class_name();
  char* second = made->ask_journal_class_name();
  EXPECT_STREQ(first, "QVOpen.GeometricUtilities.SelectionList");
  EXPECT_STREQ(second, first);
  EXPECT_NE(first, second);
  SM_free(first);
  SM_free(second);
}

}  // namespace
