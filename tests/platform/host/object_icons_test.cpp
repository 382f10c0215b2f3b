// Icon names of objects: found through the object's class and its base classes.
#include <gtest/gtest.h>
#include <kora/feature_parms.h>
#include <kora/features.h>
#include <kora/object_icons.h>
#include <kora/part.h>
#include <kora/sketches.h>
#include <kora/sm.h>

#include <string>

namespace {

std::string IconOf(const Kora::OM::Object* object) {
  char* icon = OM_ask_icon_name(object);
  std::string text = icon;
  SM_free(icon);
  return text;
}

TEST(ObjectIconsTest, AnObjectShowsTheIconOfItsNearestNamedClass) {
  const tag_t part = PART_create("icons", PART_UNITS_MM);
  const tag_t feature = FREC_create_feature(part, "LINKED_BODY");
  const Kora::OM::Object* parms = FREC_create_parms_of_class(feature, Kora::EXTRBDY_feature_parmsClassId);
  EXPECT_EQ(IconOf(parms), "");
  EXPECT_EQ(IconOf(nullptr), "");

  OM_set_class_icon_name(Kora::EXTRACT_parmsClassId, "extract");
  EXPECT_EQ(IconOf(parms), "extract");  // from the base class
  OM_set_class_icon_name(Kora::EXTRBDY_feature_parmsClassId, "extract_body");
  EXPECT_EQ(IconOf(parms), "extract_body");  // its own class comes first
  OM_set_class_icon_name(Kora::EXTRBDY_feature_parmsClassId, "");
  EXPECT_EQ(IconOf(parms), "extract");

  OM_reset_class_icon_names();
  EXPECT_EQ(IconOf(parms), "");
  PART_close(part);
}

}  // namespace
