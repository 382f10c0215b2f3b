// View-dependent geometry: objects depend on views in the order added, lose the dependency view by
// view, and a dead object depends on nothing.
#include <kora/error.h>
#include <kora/om.h>
#include <kora/sm.h>
#include <kora/vdg.h>
#include <kora/view.h>
#include <support/records_fixture.h>

#include <tuple>
#include <vector>

namespace records_test {
namespace {

std::vector<tag_t> AllViews(tag_t object) {
  int n = -1;
  tag_t* views = reinterpret_cast<tag_t*>(&n);
  ES_VDG_ask_all_views(object, &n, &views);
  std::vector<tag_t> out(views, views + n);
  if (n == 0) {
    EXPECT_EQ(views, nullptr);
  }
  SM_free(views);
  return out;
}

class VdgTest : public RecordsFixture {};

TEST_F(VdgTest, ObjectsDependOnViewsInTheOrderAdded) {
  const tag_t body = NewEntity(part_);
  const tag_t model = NewEntity(part_);
  const tag_t front = VIEW_create(part_, "FRONT", false);
  const tag_t top = VIEW_create(part_, "TOP", false);
  VDG_make_dependent(body, top);
  VDG_make_dependent(body, front);
  VDG_make_dependent(body, top);  // once only
  EXPECT_TRUE(ES_VDG_is_dependent(body));
  EXPECT_FALSE(ES_VDG_is_dependent(model));
  EXPECT_EQ(ES_VDG_ask_first_view(body), top);
  EXPECT_EQ(ES_VDG_ask_first_view(model), NULL_TAG);
  EXPECT_EQ(AllViews(body), (std::vector<tag_t>{top, front}));
  EXPECT_TRUE(AllViews(model).empty());

  VDG_remove_dependency(body, top);
  EXPECT_EQ(ES_VDG_ask_first_view(body), front);
  VDG_remove_dependency(body, front);
  EXPECT_FALSE(ES_VDG_is_dependent(body));

  VDG_make_dependent(body, front);
  VDG_make_independent(body);
  EXPECT_FALSE(ES_VDG_is_dependent(body));

  VDG_make_dependent(model, front);
  OM_delete_object_of_tag(model);
  EXPECT_FALSE(ES_VDG_is_dependent(model));
  EXPECT_TRUE(AllViews(model).empty());

  for (auto [object, view, code] :
       {std::tuple{NULL_TAG, front, VDG_ERR_BAD_OBJECT}, {body, NULL_TAG, VDG_ERR_BAD_VIEW}, {body, model, VDG_ERR_BAD_VIEW}}) {
    try {
      VDG_make_dependent(object, view);
      ADD_FAILURE() << "accepted " << object << " " << view;
    } catch (const Kora::Error::Exception& error) {
      EXPECT_EQ(error.askCode(), code);
    }
  }
  EXPECT_FALSE(ES_VDG_is_dependent(body));
}

}  // namespace
}  // namespace records_test
