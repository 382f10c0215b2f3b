// Loading the part of a link's source fully before the source is read.
#include <gtest/gtest.h>
#include <kora/extract_source_parts.h>
#include <kora/part.h>
#include <kora/part_load.h>
#include <kora/part_structure.h>
#include <kora/reference_entities.h>

#include "om_test_support.h"

namespace {

class ExtractSourcePartsTest : public omtest::OmFixture {};

TEST_F(ExtractSourcePartsTest, APartiallyLoadedSourcePartIsLoadedFully) {
  const double origin[3] = {0, 0, 0};
  const tag_t point = POINT_create(part_, origin);
  EXPECT_EQ(EXTRACT_LoadPartOfSourceIfMinimallyLoaded(point), 0);
  EXPECT_TRUE(PART_is_part_fully_loaded(part_));
  PART_set_fully_loaded(part_, false);
  ASSERT_TRUE(PART_partially_loaded(part_));
  EXPECT_EQ(EXTRACT_LoadPartOfSourceIfMinimallyLoaded(point), 0);
  EXPECT_TRUE(PART_is_part_fully_loaded(part_));
  EXPECT_EQ(EXTRACT_LoadPartOfSourceIfMinimallyLoaded(NULL_TAG), 0);
}

}  // namespace
