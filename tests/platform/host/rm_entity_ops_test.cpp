// Host services of entities: the generic delete, condemn and update operations that ask the
// entity's class, the modified marks of the record manager, and the user names of objects.
#include <gtest/gtest.h>
#include <kora/error.h>
#include <kora/obj_names.h>
#include <kora/part.h>
#include <kora/rm.h>
#include <kora/rm_entity_ops.h>
#include <kora/rm_modified.h>
#include <kora/rm_records.h>

#include <vector>

namespace {

class EntityServices : public ::testing::Test {
 protected:
  void SetUp() override {
    part_ = PART_create("entity_services_part", PART_UNITS_MM);
    other_ = PART_create("entity_services_other", PART_UNITS_MM);
  }
  void TearDown() override {
    RM_clear_modified(part_);
    RM_clear_modified(other_);
    PART_close(other_);
    PART_close(part_);
  }
  tag_t NewEntity(tag_t part) { return RM_init_entity(OM_create_object(Kora::RM_displayable_entityClassId), part); }
  tag_t part_ = NULL_TAG;
  tag_t other_ = NULL_TAG;
};

TEST_F(EntityServices, GenericOperationsUseTheDefaultsOfAPlainEntity) {
  const tag_t a = NewEntity(part_);
  const tag_t b = NewEntity(part_);
  EXPECT_EQ(RM_ask_can_delete(a), 1);
  EXPECT_EQ(RM_ask_can_delete(NULL_TAG), 0);
  RM_condemn(a);
  EXPECT_TRUE(RM_is_condemned(a));
  const int key = 0x107a1, companion = key | RM_COMPANION_BIT, one = 1;
  rm204(&a, &key, &companion, &one, &b);
  EXPECT_EQ(RM_ask_record_type_code_of_referencer(TAG_ask_pointer_of_tag(a), RM_ask_records_attribute(),
                                                  TAG_ask_pointer_of_tag(b)),
            key);
  EXPECT_EQ(RM_ask_record_type_code_of_referencer(TAG_ask_pointer_of_tag(b), RM_ask_records_attribute(),
                                                  TAG_ask_pointer_of_tag(a)),
            0)
      << "the companion record holds the back reference, not a reference";
  EXPECT_TRUE(RM_notify_update(a, b, RM_UPDATE_MAJOR_FLAGS)) << "a plain entity passes updates on";
  EXPECT_EQ(RM_delete_entity(b), 1);
  EXPECT_EQ(TAG_ask_pointer_of_tag(b), nullptr);
  try {
    RM_condemn(b);
    ADD_FAILURE() << "a deleted entity was condemned";
  } catch (const Kora::Error::Exception& e) {
    EXPECT_EQ(e.askCode(), RM_ERR_NOT_ENTITY);
  }
}

TEST_F(EntityServices, ModifiedMarksArePerPartAndForgetDeletedEntities) {
  const tag_t a = NewEntity(part_);
  const tag_t b = NewEntity(part_);
  const tag_t c = NewEntity(other_);
  EXPECT_FALSE(RM_ask_part_modified(part_));
  RM_set_modified(b);
  RM_set_modified(a);
  RM_set_modified(b);  // once only
  RM_set_modified(NULL_TAG);
  EXPECT_TRUE(RM_is_modified(a));
  EXPECT_FALSE(RM_is_modified(c));
  EXPECT_EQ(RM_ask_modified_entities(part_), (std::vector<tag_t>{b, a}));
  EXPECT_FALSE(RM_ask_part_modified(other_));
  OM_delete_object_of_tag(b);
  EXPECT_EQ(RM_ask_modified_entities(part_), (std::vector<tag_t>{a}));
  RM_clear_modified(part_);
  EXPECT_FALSE(RM_ask_part_modified(part_));
  EXPECT_FALSE(RM_is_modified(a));
}

TEST_F(EntityServices, UserNamesAreKeptByObjectAndFoundByPart) {
  const tag_t a = NewEntity(part_);
  const tag_t b = NewEntity(part_);
  const tag_t c = NewEntity(other_);
  EXPECT_STREQ(OM_ask_object_name(a), "");
  Kora::OM::UserObjectName::Set(TAG_ask_pointer_of_tag(b), Kora::UString("BRACKET"));
  OM_set_object_name(a, "BRACKET");
  OM_set_object_name(c, "BRACKET");
  OM_set_object_name(NULL_TAG, "IGNORED");
  EXPECT_EQ(Kora::OM::UserObjectName::Get(TAG_ask_pointer_of_tag(a)).str(), "BRACKET");
  EXPECT_TRUE(Kora::OM::UserObjectName::Get(nullptr).empty());
  EXPECT_EQ(OM_find_objects_by_name(part_, "BRACKET"), (std::vector<tag_t>{b, a})) << "in naming order";
  EXPECT_EQ(OM_find_objects_by_name(NULL_TAG, "BRACKET").size(), 3u);
  EXPECT_TRUE(OM_find_objects_by_name(part_, "bracket").empty()) << "names compare exactly";
  OM_set_object_name(b, "");
  EXPECT_STREQ(OM_ask_object_name(b), "");
  OM_delete_object_of_tag(a);
  EXPECT_STREQ(OM_ask_object_name(a), "");
  EXPECT_TRUE(OM_find_objects_by_name(part_, "BRACKET").empty());
}

}  // namespace
