// What a linked mirror feature records of what it mirrors: the data live with the feature (deleted,
// undone and filed with it), are found from the objects they refer to, and tell the link update
// whether the feature is a linked mirror and what to do with it once broken.
#include <kora/error.h>
#include <kora/feature_parms.h>
#include <kora/features.h>
#include <kora/linked_features.h>
#include <kora/om.h>
#include <kora/part.h>
#include <kora/reference_entities.h>
#include <kora/undo.h>
#include <kora/update_log.h>

#include <vector>

#include "om_test_support.h"

namespace omtest {
namespace {

using Kora::Part::LinkedMirrorData;

class LinkedMirrorDataTest : public OmFixture {
 protected:
  void SetUp() override {
    OmFixture::SetUp();
    source_part_ = PART_create("mirrored_source", PART_UNITS_MM);
    const double origin[3] = {0, 0, 0};
    const double frame[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    source_ = CSYS_create(source_part_, origin, frame);
    published_ = CSYS_create(source_part_, origin, frame);
    mirror_ = FREC_create_feature(part_, "LINKED_MIRROR");
    FREC_create_parms_of_class(mirror_, Kora::MODL_mirror_body_parmsClassId);
  }
  tag_t source_part_ = NULL_TAG, source_ = NULL_TAG, published_ = NULL_TAG, mirror_ = NULL_TAG;
};

TEST_F(LinkedMirrorDataTest, TheDataMakeTheFeatureALinkedMirrorAndGoWithIt) {
  EXPECT_FALSE(LinkedMirrorData::IsLinkedMirrorFeature(mirror_));
  const int mark = UNDO_QK_set_mark(1, "mirror");
  LinkedMirrorData* data = LinkedMirrorData::Create(mirror_, source_, published_, true);
  EXPECT_EQ(OM_ask_owning_part(data), part_);
  EXPECT_TRUE(LinkedMirrorData::IsLinkedMirrorFeature(mirror_));
  EXPECT_TRUE(LinkedMirrorData::ShouldDeleteBrokenLinkedMirrorFeature(mirror_));
  EXPECT_EQ(LinkedMirrorData::Referencing(source_), std::vector<LinkedMirrorData*>{data});
  EXPECT_EQ(LinkedMirrorData::Referencing(published_), std::vector<LinkedMirrorData*>{data});

  // New data replace the old; a kept mirror is not deleted when broken.
  data = LinkedMirrorData::Create(mirror_, source_, NULL_TAG, false);
  EXPECT_EQ(LinkedMirrorData::Of(mirror_), data);
  EXPECT_FALSE(LinkedMirrorData::ShouldDeleteBrokenLinkedMirrorFeature(mirror_));
  EXPECT_TRUE(LinkedMirrorData::Referencing(published_).empty());

  // A deleted source leaves the feature a mirror of nothing; undo brings back the first data.
  OM_delete_object_of_tag(source_);
  EXPECT_EQ(data->source, NULL_TAG);
  EXPECT_TRUE(LinkedMirrorData::IsLinkedMirrorFeature(mirror_));
  ASSERT_EQ(UNDO_QK_undo_to_mark(mark), 0);
  EXPECT_FALSE(LinkedMirrorData::IsLinkedMirrorFeature(mirror_));

  LinkedMirrorData::Create(mirror_, published_, published_, true);
  OM_delete_object_of_tag(mirror_);
  EXPECT_TRUE(LinkedMirrorData::Referencing(published_).empty());

  // Only a feature with parameters records a link.
  const tag_t bare = FREC_create_feature(part_, "BARE");
  int code = 0;
  try {
    LinkedMirrorData::Create(bare, published_, NULL_TAG, false);
  } catch (const Kora::Error::Exception& error) {
    code = error.askCode();
  }
  EXPECT_EQ(code, IP_ERR_NO_LINKED_PARMS);
}

TEST_F(LinkedMirrorDataTest, TheDataAreFiledWithTheFeature) {
  // The mirrored objects are found again through their part's file.
  PART_set_filename_of_part(source_part_, "/w/mirrored_source.prt");
  LinkedMirrorData::Create(mirror_, source_, published_, true);
  std::vector<unsigned char> bytes;
  OM_file_objects(part_, &bytes);
  const tag_t reopened = PART_create("mirror_reopened", PART_UNITS_MM);
  OM_unfile_objects(reopened, bytes.data(), bytes.size());
  const std::vector<LinkedMirrorData*> found = LinkedMirrorData::Referencing(published_);
  ASSERT_EQ(found.size(), 2u);
  const LinkedMirrorData* copy = found[1];
  EXPECT_EQ(OM_ask_owning_part(copy), reopened);
  EXPECT_TRUE(LinkedMirrorData::ShouldDeleteBrokenLinkedMirrorFeature(copy->feature));
  EXPECT_EQ(copy->source, source_);
}

TEST_F(LinkedMirrorDataTest, MirrorsOfWhatAPartPublishesAreLoggedForUpdate) {
  const tag_t other = FREC_create_feature(part_, "LINKED_MIRROR");
  FREC_create_parms_of_class(other, Kora::MODL_mirror_body_parmsClassId);
  const tag_t unrelated = FREC_create_feature(part_, "LINKED_MIRROR");
  FREC_create_parms_of_class(unrelated, Kora::MODL_mirror_body_parmsClassId);
  LinkedMirrorData::Create(mirror_, source_, published_, false);
  LinkedMirrorData::Create(other, NULL_TAG, published_, false);
  LinkedMirrorData::Create(unrelated, NULL_TAG, NULL_TAG, false);
  UPDATE_clear_logs();
  LinkedMirrorData::LogReferencingMirrorPartDataObjects(source_part_);
  EXPECT_EQ(UPDATE_ask_entities_to_update(), (std::vector<tag_t>{mirror_, other}));
  UPDATE_clear_logs();
  // The mirrors' own part publishes nothing they take.
  LinkedMirrorData::LogReferencingMirrorPartDataObjects(part_);
  EXPECT_TRUE(UPDATE_ask_entities_to_update().empty());
}

}  // namespace
}  // namespace omtest
