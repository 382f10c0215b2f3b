// The lists of user-interface components: made for the part a modelling part record stands for,
// or for no part, and holding objects in the order added, each once.
#include <kora/cm_modelling.h>
#include <kora/context.h>
#include <kora/part.h>
#include <kora/uicompja_list.h>

#include <gtest/gtest.h>

namespace {

// A list of no part is kept, as every object made for no part, in the work part.
TEST(UicompjaList, ListsBelongToTheModellingPartsPartOrToNone) {
  const tag_t work = PART_create("uicompja_lists_work", PART_UNITS_MM);
  const tag_t part = PART_create("uicompja_lists", PART_UNITS_MM);
  CONTEXT_set_work_part_quiet(work);
  auto* part_object = static_cast<Kora::PART_part*>(TAG_ask_pointer_of_tag(part));
  CM_part_s* modelling = PART_ask_cm_part_of_part_p(part_object);
  ASSERT_NE(modelling, nullptr);
  EXPECT_EQ(modelling, PART_ask_cm_part_of_part(part));
  EXPECT_EQ(PART_ask_cm_part_of_part_p(nullptr), nullptr);

  Kora::UICOMPJA_list* lists[] = {Kora::UICOMPJA_listFactory::Create(modelling),
                                  Kora::UICOMPJA_listFactory::Create(nullptr), Kora::UICOMPJA_listFactory::Create()};
  EXPECT_EQ(OM_ask_owning_part(lists[0]), part);
  EXPECT_EQ(OM_ask_owning_part(lists[1]), work);
  EXPECT_EQ(OM_ask_owning_part(lists[2]), work);
  for (Kora::UICOMPJA_list* list : lists) {
    EXPECT_TRUE(list->IsOfClass(Kora::OM::OsetClassId));
    EXPECT_EQ(list->Count(), 0);
  }

  Kora::OM::Oset* a = OM_create_oset();
  Kora::OM::Oset* b = OM_create_oset();
  EXPECT_TRUE(lists[0]->Insert(b));
  EXPECT_TRUE(lists[0]->Insert(a));
  EXPECT_FALSE(lists[0]->Insert(b));
  ASSERT_EQ(lists[0]->Count(), 2);
  EXPECT_EQ(lists[0]->ObjectAt(0), b);
  EXPECT_EQ(lists[0]->ObjectAt(1), a);

  for (Kora::OM::Object* made : std::initializer_list<Kora::OM::Object*>{lists[0], lists[1], lists[2], a, b}) {
    OM_delete_object(made);
  }
  PART_close(part);
  PART_close(work);
}

}  // namespace
