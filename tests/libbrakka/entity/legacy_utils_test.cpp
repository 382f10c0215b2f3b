// Small legacy utilities: the entity header, the last non-blank character, the record-480 item
// counters, the record-502 links in both directions, and device data rewritten as a transient change.
#include <es_legacy_utils.h>
#include <es_records.h>
#include <kora/device_entities.h>
#include <kora/error.h>
#include <kora/part_state.h>
#include <kora/rm_entity_header.h>
#include <kora/rm_records.h>
#include <support/records_fixture.h>

#include <vector>

namespace records_test {
namespace {

class LegacyUtils : public RecordsFixture {};

TEST_F(LegacyUtils, HeaderOfAnEntity) {
  const tag_t matrix = NewEntity();
  const tag_t e = ES_create_entity(RecordsTestDisplayableClassId, NULL_TAG, -1, false, true, matrix);
  RM_set_display_data(TAG_ask_pointer_of_tag(e), 0, 12, 5, 3);
  int header[16];
  eu42(&e, header);
  EXPECT_EQ(header[0], kTestDisplayableType);
  EXPECT_EQ(header[2], static_cast<int>(matrix));
  int words[5];
  rmrdsp(&e, words);
  EXPECT_EQ(header[4], words[1]);
  EXPECT_EQ(header[9], words[3]);
  EXPECT_EQ(header[15], static_cast<int>(e));
  EXPECT_EQ(header[6] | header[7] | header[8] | header[11] | header[14], 0);
}

TEST_F(LegacyUtils, LastNonBlankCharacter) {
  struct Case {
    const char* text;
    int length, expected;
  };
  for (Case c : {Case{"a   ", 4, 1}, Case{"ab c ", 5, 4}, Case{"    ", 4, 1}, Case{"xyz", 3, 3}, Case{"x", 0, 77}}) {
    int position = 77;
    ep2529(c.text, &c.length, &position);
    EXPECT_EQ(position, c.expected) << c.text << "/" << c.length;
  }
}

TEST_F(LegacyUtils, Record480CountersAndRecord502Links) {
  const tag_t e = NewEntity();
  EXPECT_EQ(es1143(&e), 0);
  const int n = 2;
  EXPECT_EQ(es1144(&e, &n), 0);
  for (int value : {2, 0, 3}) {
    int item = 0;
    rm206(&e, &ES_KEY_R480, &item);
    const int position = 6, one = 1;
    rm432(&e, &ES_KEY_R480, &item, &position, &one, &value);
  }
  EXPECT_EQ(es1143(&e), 5);
  EXPECT_EQ(es1144(&e, &n), 2);

  const tag_t target = NewEntity();
  int item = 0;
  rm206(&e, &ES_KEY_R502, &item);
  const int one = 1, two = 2, value = 44;
  rm434(&e, &ES_KEY_R502, &ES_KEY_R502_BACK, &item, &one, &one, &target);
  rm432(&e, &ES_KEY_R502, &item, &two, &one, &value);
  int got = 0, error = -1;
  tag_t tag = NULL_TAG;
  et0934(&e, &one, &got, &tag, &error);
  EXPECT_EQ(error, 0);
  EXPECT_EQ(got, 44);
  EXPECT_EQ(tag, target);
  et09b4(&target, &one, &tag, &error);
  EXPECT_EQ(error, 0);
  EXPECT_EQ(tag, e);
  for (int bad : {0, 2}) {
    et0934(&e, &bad, &got, &tag, &error);
    EXPECT_EQ(error, 1);
    et09b4(&target, &bad, &tag, &error);
    EXPECT_EQ(error, 1);
  }
}

class DeviceData : public RecordsFixture {
 protected:
  void SetUp() override {
    RecordsFixture::SetUp();
    saved_level_ = MACH__checking_level;
    MACH__checking_level = 1;
  }
  void TearDown() override {
    MACH__checking_level = saved_level_;
    RecordsFixture::TearDown();
  }
  int saved_level_ = 0;
};

TEST_F(DeviceData, RewrittenAsATransientChangeOfItsPart) {
  const int ints[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  double doubles[14];
  for (int i = 0; i < 14; ++i) doubles[i] = 0.5 * i;
  const tag_t device = DEVICE_create(NULL_TAG, ints, doubles);
  int read_ints[8];
  double read_doubles[14];
  ES_read_device_data(device, read_ints, read_doubles);
  EXPECT_EQ(read_ints[7], 8);
  EXPECT_EQ(read_doubles[13], 6.5);

  int new_ints[8] = {8, 7, 6, 5, 4, 3, 2, 1};
  double new_doubles[14] = {0};
  new_doubles[13] = 42.0;
  ES_set_device_data(device, new_ints, new_doubles);
  ES_read_device_data(device, read_ints, read_doubles);
  EXPECT_EQ(read_ints[0], 8);
  EXPECT_EQ(read_doubles[13], 42.0);
  EXPECT_FALSE(PART_ask_transient_modification(part_)) << "unmarked afterwards";
  // A part already in a transient modification stays in it.
  PART_set_transient_modification(part_, true);
  ES_set_device_data(device, ints, doubles);
  EXPECT_TRUE(PART_ask_transient_modification(part_));
  PART_set_transient_modification(part_, false);
}

TEST_F(DeviceData, AnotherEntityIsRefusedAtTheCheckingLevel) {
  const tag_t other = NewEntity();
  int ints[8] = {0};
  double doubles[14] = {0};
  try {
    ES_read_device_data(other, ints, doubles);
    FAIL() << "no error";
  } catch (const Kora::Error::Exception& error) {
    EXPECT_NE(error.askMessage().find("Device entity routine sent non-device"), std::string::npos);
  }
  EXPECT_NE(ErrorCodeOf([&] { ES_set_device_data(other, ints, doubles); }), 0);
}

}  // namespace
}  // namespace records_test
