// Fixture of the record-manager, assembly and parameter tests: a fresh millimetre work part per
// test with no undo marks, a plain and a displayable record-manager entity class, and clean-up of
// what a test made.
#pragma once

#include <gtest/gtest.h>
#include <kora/om.h>
#include <kora/part.h>
#include <kora/rm.h>
#include <kora/tag.h>

namespace records_test {

// Entity types of RecordsTestEntity and RecordsTestDisplayable.
constexpr int kTestEntityType = 90;
constexpr int kTestDisplayableType = 91;

class RecordsTestEntity : public Kora::RM_entity {
 public:
  RecordsTestEntity(Kora::OM::ClassIdentifier class_id, void* argument) : Kora::RM_entity(class_id, argument) {}
};
extern Kora::OM::ClassIdentifier RecordsTestEntityClassId;

// An entity with display data whose class counts the calls of its own condemn.
class RecordsTestDisplayable : public Kora::RM_displayable_entity {
 public:
  RecordsTestDisplayable(Kora::OM::ClassIdentifier class_id, void* argument)
      : Kora::RM_displayable_entity(class_id, argument) {}
  void condemn() override;
  static int condemn_calls;
};
extern Kora::OM::ClassIdentifier RecordsTestDisplayableClassId;

class RecordsFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // A new test entity in the part (NULL_TAG: the work part).
  static tag_t NewEntity(tag_t part = NULL_TAG);
  static tag_t NewDisplayable(tag_t part = NULL_TAG);
  // A new part of unique name (it becomes the work part).
  static tag_t NewPart(const char* stem, int units);

  tag_t part_ = NULL_TAG;
  tag_t first_tag_ = NULL_TAG;
};

// Runs the body and answers the host error code it raised (0 when none).
template <class F>
int ErrorCodeOf(F&& body);

}  // namespace records_test

#include <kora/error.h>

template <class F>
int records_test::ErrorCodeOf(F&& body) {
  try {
    body();
  } catch (const Kora::Error::Exception& e) {
    return e.askCode();
  }
  return 0;
}
