// Offset data of faces: written, replaced, removed and read back; bad bases refused; a deleted base
// leaves no base.
#include <gtest/gtest.h>
#include <kora/face_offsets.h>
#include <kora/om.h>

#include "support/records_fixture.h"

namespace {

using records_test::ErrorCodeOf;

class FaceOffsets : public records_test::RecordsFixture {
 protected:
  struct Data {
    tag_t base = 1;
    double distance = -1.0;
    int found = -1;
  };
  static Data Read(tag_t face) {
    Data d;
    es7179h(&face, &d.base, &d.distance, &d.found);
    return d;
  }
};

TEST_F(FaceOffsets, DataIsWrittenReplacedAndRemoved) {
  const tag_t face = NewDisplayable(), base = NewDisplayable(), other = NewDisplayable();
  Data d = Read(face);
  EXPECT_EQ(d.base, NULL_TAG);
  EXPECT_EQ(d.distance, 0.0);
  EXPECT_EQ(d.found, 0);

  ES_FACE_set_offset_data(face, base, 2.5);
  d = Read(face);
  EXPECT_EQ(d.base, base);
  EXPECT_EQ(d.distance, 2.5);
  EXPECT_EQ(d.found, 1);

  ES_FACE_set_offset_data(face, other, -1.25);
  d = Read(face);
  EXPECT_EQ(d.base, other);
  EXPECT_EQ(d.distance, -1.25);

  ES_FACE_set_offset_data(face, NULL_TAG, 0.0);
  EXPECT_EQ(Read(face).found, 0);
  // A tag that names no entity keeps no data.
  EXPECT_EQ(Read(NULL_TAG).found, 0);
}

TEST_F(FaceOffsets, BadBasesAreRefusedAndADeletedBaseLeavesNone) {
  const tag_t face = NewDisplayable(), base = NewDisplayable();
  EXPECT_EQ(ErrorCodeOf([&] { ES_FACE_set_offset_data(face, face, 1.0); }), ES_ERR_BAD_OFFSET_BASE);
  EXPECT_EQ(ErrorCodeOf([&] { ES_FACE_set_offset_data(face, 999999u, 1.0); }), ES_ERR_BAD_OFFSET_BASE);
  EXPECT_EQ(Read(face).found, 0);

  ES_FACE_set_offset_data(face, base, 3.0);
  OM_delete_object(OM_ask_object_of_tag(base));
  const Data d = Read(face);
  EXPECT_EQ(d.base, NULL_TAG);
  EXPECT_EQ(d.distance, 3.0);
}

}  // namespace
