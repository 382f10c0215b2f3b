// The renderer's Iray+ materials: components by layer and the parameter trees handed over.
#include <gtest/gtest.h>
#include <kora/om.h>
#include <kora/sh_rt_iray_plus.h>
#include <support/records_fixture.h>

#include <string>
#include <vector>

namespace {

class IrayPlusRenderer : public records_test::RecordsFixture {
 protected:
  void SetUp() override {
    RecordsFixture::SetUp();
    SH_RT_IrayPlus__reset();
  }
  void TearDown() override {
    SH_RT_IrayPlus__reset();
    RecordsFixture::TearDown();
  }
};

TEST_F(IrayPlusRenderer, LayersListTheirComponentsAndKeepWhatWasHandedOver) {
  const int base = SH_RT_IrayPlus_LoadMaterialComponent("Glas", 0, "Base", "base#1");
  const int coat = SH_RT_IrayPlus_LoadMaterialComponent("Glas", 0, "Coat", "coat#2");
  EXPECT_NE(base, coat);
  EXPECT_EQ(SH_RT_IrayPlus_LoadMaterialComponent("Glas", 4, "Beyond", "x"), -1);
  EXPECT_EQ(SH_RT_IrayPlus_LoadMaterialComponent("", 0, "Nameless", "x"), -1);

  std::vector<std::string> shown{"stale"}, names;
  std::vector<int> ids;
  ASSERT_EQ(SH_RT_IrayPlus_GetMaterialLayerInfo("Glas", 0, &shown, &names, &ids), 2);
  EXPECT_EQ(shown, (std::vector<std::string>{"Base", "Coat"}));
  EXPECT_EQ(names, (std::vector<std::string>{"base#1", "coat#2"}));
  EXPECT_EQ(ids, (std::vector<int>{base, coat}));
  EXPECT_EQ(SH_RT_IrayPlus_GetMaterialLayerInfo("Glas", 1, &shown, &names, &ids), 0);
  EXPECT_TRUE(shown.empty());

  Kora::OM::Object* root = OM_ask_object_of_tag(NewEntity());
  EXPECT_FALSE(SH_RT_IrayPlus_SetMaterialComponentParameter("Glas", 1, coat, root)) << "not in that layer";
  EXPECT_FALSE(SH_RT_IrayPlus_SetMaterialComponentParameter("Glas", 0, coat, nullptr));
  ASSERT_TRUE(SH_RT_IrayPlus_SetMaterialComponentParameter("Glas", 0, coat, root));
  EXPECT_EQ(SH_RT_IrayPlus_AskMaterialComponentParameter("Glas", 0, coat), root->askTag());
  EXPECT_EQ(SH_RT_IrayPlus_AskMaterialComponentParameter("Glas", 0, base), NULL_TAG);

  SH_RT_IrayPlus_UnloadMaterial("Glas");
  EXPECT_EQ(SH_RT_IrayPlus_GetMaterialLayerInfo("Glas", 0, &shown, &names, &ids), 0);
  EXPECT_EQ(SH_RT_IrayPlus_AskMaterialComponentParameter("Glas", 0, coat), NULL_TAG);
}

}  // namespace
