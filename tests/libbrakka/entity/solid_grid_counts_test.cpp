// Grid counts: a body's record (one item, cleared by 0 and 0, invalid counts as 0), a face's
// hatching of kind 22 that round-trips through the kernel face's parameter range, the default
// counts, and the refusals.
#include <es_grid_counts.h>
#include <kora/error.h>
#include <kora/face_grid_defaults.h>
#include <kora/occ.h>
#include <kora/rm.h>
#include <kora/rm_records.h>
#include <kora/syslog.h>
#include <support/solids_fixture.h>

#include <cmath>
#include <functional>
#include <string>

namespace {

using solids_fixture::SolidEntities;

// Writes pairs of grid counts to bodies and faces and reads them back, with Write and Read as
// shorthand for the calls under test. A body keeps the two numbers themselves in a record, while a
// face keeps spacings in its hatching that are turned back into counts on reading, so the face
// tests also look at the hatching. A count of 0 stands both for no grid and for a stored value
// that cannot be used.
int RaisedCode(const std::function<void()>& fn) {
  try {
    fn();
  } catch (const Kora::Error::Exception& error) {
    return error.askCode();
  }
  return 0;
}

// Joins the return value and both counts, so one comparison covers all three and a failure cannot
// hide in the one left out.
struct Counts {
  int answer;
  int u, v;
  bool operator==(const Counts&) const = default;
};

Counts Read(unsigned int entity) {
  // Starting at -1 keeps a count that was never written apart from a real 0.
  int counts[2] = {-1, -1};
  const int answer = ES_read_grid_counts(entity, counts);
  return {answer, counts[0], counts[1]};
}

void Write(unsigned int entity, int u, int v) {
  const int counts[2] = {u, v};
  EXPECT_EQ(ES_write_grid_counts(entity, counts), 1);
}

class GridCountsTest : public solids_fixture::SolidsTest {};

TEST_F(GridCountsTest, BodyCountsLiveInOneRecordItem) {
  SolidEntities block = MakeSolids(MakeBlock(), 1);
  EXPECT_EQ(Read(block.body), (Counts{1, 0, 0}));
  Write(block.body, 0, 0);
  EXPECT_EQ(rm503(&block.body, &ES_UVGRID_KEY), 0) << "0 and 0 make no record";
  Write(block.body, 3, 5);
  // Written twice so that the item count of 1 below proves replacement; appending would give 2.
  Write(block.body, 3, 5);
  EXPECT_EQ(rm503(&block.body, &ES_UVGRID_KEY), 1);
  EXPECT_EQ(Read(block.body), (Counts{1, 3, 5}));

  SYSLOG_clear();
  Write(block.body, -1, 4);
  // The invalid -1 becomes 0 and the valid 4 is kept: each count is judged by itself.
  EXPECT_EQ(Read(block.body), (Counts{1, 0, 4}));
  EXPECT_NE(SYSLOG_ask_contents().find("Attempting to write an invalid gridCounts[0] -1"), std::string::npos);

  // A stored count out of range reads as 0, with a log line.
  const int stored[2] = {20000, 2};
  const int first = 1;
  // Goes to the record directly, since ES_write_grid_counts would turn 20000 into 0 before storing
  // it and the check on reading would go untested.
  rm412(&block.body, &ES_UVGRID_KEY, &first, &first, stored);
  SYSLOG_clear();
  EXPECT_EQ(Read(block.body), (Counts{1, 0, 2}));
  EXPECT_NE(SYSLOG_ask_contents().find("Read an invalid gridCounts[0] of 20000 from an existing object\n"),
            std::string::npos);

  Write(block.body, 0, 0);
  EXPECT_EQ(rm503(&block.body, &ES_UVGRID_KEY), 0) << "cleared";
}

TEST_F(GridCountsTest, FaceCountsRoundTripThroughTheParameterGrid) {
  SolidEntities block = MakeSolids(MakeBlock(), 1);
  const unsigned int face = block.faces[0];
  EXPECT_EQ(Read(face), (Counts{1, 0, 0}));
  Write(face, 3, 7);
  int kind = 0;
  double values[4] = {-1, -1, -1, -1};
  ASSERT_EQ(ES_read_hatching(face, &kind, values), 1);
  EXPECT_EQ(kind, ES_HATCH_PARAMETER_GRID);
  // Spacings in the face's parameter range, not the numbers 3 and 7. Reading divides the range by
  // them, so rounding has to lead back to exactly the counts written.
  EXPECT_GT(values[0], 0.0);
  EXPECT_GT(values[1], 0.0);
  EXPECT_EQ(values[2], 0.0);
  EXPECT_EQ(Read(face), (Counts{1, 3, 7}));
  Write(face, 0, 7);
  // A 0 in one direction survives the round trip; the hatching is removed when both are 0.
  EXPECT_EQ(Read(face), (Counts{1, 0, 7}));
  Write(face, 0, 0);
  EXPECT_EQ(ES_read_hatching(face, &kind, values), 0) << "0 and 0 remove the hatching";
  EXPECT_EQ(Read(face), (Counts{1, 0, 0}));

  // Defaults of the host.
  int saved[2];
  // The defaults belong to the host and not to the part, so they are kept here and set back at the
  // end.
  QX_ask_default_face_grid_counts(saved);
  const int defaults[2] = {2, 9};
  QX_set_default_face_grid_counts(defaults);
  EXPECT_EQ(ES_write_def_grid_counts(face), 1);
  EXPECT_EQ(Read(face), (Counts{1, 2, 9}));
  EXPECT_EQ(ES_write_def_grid_counts(block.body), 1);
  EXPECT_EQ(Read(block.body), (Counts{1, 2, 9}));
  QX_set_default_face_grid_counts(saved);
}

TEST_F(GridCountsTest, FaceHatchingTooFineForValidCountsReadsAsZero) {
  // A stored spacing far finer than 10000 lines over the face, and one that is no number: both
  // counts are invalid, read as 0 and reported, never as a wrapped value.
  SolidEntities block = MakeSolids(MakeBlock(), 1);
  const unsigned int face = block.faces[0];
  const double values[4] = {1e-9, std::nan(""), 0, 0};
  // Stored directly, because no valid pair of counts would produce such spacings.
  ES__write_hatching_record(face, ES_HATCH_PARAMETER_GRID, values);
  SYSLOG_clear();
  EXPECT_EQ(Read(face), (Counts{1, 0, 0}));
  const std::string log = SYSLOG_ask_contents();
  EXPECT_NE(log.find("Read an invalid gridCounts[0] of "), std::string::npos) << log;
  // The spacing that is no number is reported as -1, a fixed value, instead of whatever a
  // conversion to int might give.
  EXPECT_NE(log.find("Read an invalid gridCounts[1] of -1 from an existing object\n"), std::string::npos) << log;
}

TEST_F(GridCountsTest, FaceWithoutKernelEntityAndRefusals) {
  auto* object = OM_create_object(Kora::Solid::FaceClassId);
  const unsigned int face = RM_init_entity_with_subtype(object, part_, ES_SOLID_SUBTYPE_FACE);
  EXPECT_EQ(Read(face), (Counts{1, 0, 0})) << "no hatching";
  const double values[4] = {0.01, 0.02, 0, 0};
  EXPECT_EQ(ES_write_hatching(face, ES_HATCH_PARAMETER_GRID, values), 0) << "no kernel face";
  // The same face answered 1 before the write. Now there is hatching but no parameter range to
  // turn it into counts, so the read itself fails.
  EXPECT_EQ(Read(face).answer, 0) << "hatching without a kernel face";

  EXPECT_EQ(RaisedCode([&] { ES__write_hatching_record(face, 5, values); }), ERROR_CODE_INTERNAL);
  SolidEntities block = MakeSolids(MakeBlock(), 1);
  Kora::OM::Object* occ = OM_create_object(Kora::Solid::FaceClassId);
  OM_set_owning_part(occ, part_);
  // Makes the new face an occurrence of the block's face. Writing through it is refused, while
  // reading follows it to the prototype.
  OCC_set_prototype(occ->askTag(), block.faces[0]);
  const int counts[2] = {1, 1};
  EXPECT_EQ(RaisedCode([&] { ES_write_grid_counts(occ->askTag(), counts); }), ES_ERR_NOT_PROTOTYPE_FACE);
  EXPECT_EQ(Read(block.faces[0]), (Counts{1, 0, 0})) << "nothing written";
  EXPECT_EQ(Read(occ->askTag()), Read(block.faces[0])) << "read through the prototype";
}

}  // namespace
