// Versions of a part's objects: saves number the versions, a change takes the current version and
// the session's user, and what a part held at a save keeps that save's version when changed later.
#include <gtest/gtest.h>
#include <kora/error.h>
#include <kora/exp.h>
#include <kora/mach.h>
#include <kora/om.h>
#include <kora/part.h>
#include <kora/part_history.h>
#include <kora/part_state.h>
#include <unistd.h>

#include <string>

namespace {

// Follows one part through two saves and checks which version numbers its objects report. The part
// starts at version 1, each added history entry stands for a save, and Of reads the creation and
// modification versions, which the defaulted equality compares as a pair. The order matters: two
// objects are made before the saves and one after them, and the last checks use a tag whose part
// is already closed.
struct Versions {
  int creation = 0, modification = 0;
  bool operator==(const Versions&) const = default;
};

Versions Of(tag_t object) {
  Versions v;
  EXPECT_TRUE(PART_ask_tag_cre_mod_vers(object, &v.creation, &v.modification));
  return v;
}

TEST(PartVersions, SavesNumberTheVersionsThatChangesAndCreationsTake) {
  const tag_t part = PART_create(("versions_" + std::to_string(getpid())).c_str(), PART_UNITS_MM);
  EXPECT_EQ(PART_ask_current_version(part), 1);
  const tag_t early = EXP_create_number_expression(part, "early=1", {});
  EXPECT_EQ(Of(early), (Versions{1, 1}));
  // An object whose making noted no change.
  const tag_t quiet = OM_ask_object_tag(OM_create_object(Kora::OM::SetClassId));
  ASSERT_EQ(OM_ask_owning_part(TAG_ask_pointer_of_tag(quiet)), part);

  PART_add_history(part, "QV 1", "m", "saver");
  // The given version 5 skips 2 to 4, and the current version becomes one past it, 5 + 1 = 6.
  PART_add_history_with_version(part, "QV 1", "m", "later", 5, 5000);
  EXPECT_EQ(PART_ask_current_version(part), 6);
  EXPECT_EQ(Of(early), (Versions{1, 1}));
  EXPECT_EQ(Of(quiet), (Versions{1, 1})) << "held at the first save";
  EXPECT_EQ(PART_ask_object_mod_user(quiet), "saver");

  const tag_t late = EXP_create_number_expression(part, "late=2", {});
  EXPECT_EQ(Of(late), (Versions{6, 6}));
  EXP_set_formula(early, "3");
  // Only the modification half moves: creation stays at 1 while the change takes the current
  // version, 6.
  EXPECT_EQ(Of(early), (Versions{1, 6}));
  EXPECT_EQ(PART_ask_object_mod_user(early), MACH_ask_username());

  int32_t time = -1;
  EXPECT_TRUE(PART_ask_time_of_version(early, 5, &time));
  EXPECT_EQ(time, 5000);
  EXPECT_TRUE(PART_ask_time_of_version(part, 1, &time));
  EXPECT_EQ(time, 0) << "the plain form knows no time";
  EXPECT_FALSE(PART_ask_time_of_version(early, 6, &time)) << "not saved yet";

  PART_history_list_t list = PART_create_history_list();
  PART_ask_history_of_part(part, list);
  int version = 0;
  // Two saves are listed, yet index 1 gives version 1 and index 2 is refused: the index counts
  // from 0, with the newest save first.
  PART_ask_version_of_nth_history(list, 1, &version, &time);
  EXPECT_EQ(version, 1);
  EXPECT_THROW(PART_ask_version_of_nth_history(list, 2, &version, &time), Kora::Error::Exception);
  PART_delete_history_list(list);

  PART_close(part);
  // After the close, the queries on the old tag answer with false or an empty user instead of
  // raising.
  int creation = 0, modification = 0;
  EXPECT_FALSE(PART_ask_tag_cre_mod_vers(early, &creation, &modification));
  EXPECT_EQ(PART_ask_object_mod_user(early), "");
}

}  // namespace
