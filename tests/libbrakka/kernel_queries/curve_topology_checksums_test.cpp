// Checksums of curve, point and datum entities and of the topology texts cached on kernel
// entities: what each kind writes and in which order, what they ignore, what changes them, and
// that they are the same after the part is saved and opened again.
#include <es_solids.h>
#include <gemkor/qw_entity.h>
#include <gemkor/qwp_checksum.h>
#include <kora/checksum_stream.h>
#include <kora/curve_entities.h>
#include <kora/datum_planes.h>
#include <kora/features.h>
#include <kora/matrix_entities.h>
#include <kora/part.h>
#include <kora/part_files.h>
#include <kora/reference_entities.h>
#include <kora/rm.h>
#include <kora/sketches.h>
#include <kora/smart_objects.h>
#include <qx_checksums.h>
#include <qx_queries.h>
#include <support/solids_fixture.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

using Kora::OM::ChecksumStream;
using solids_fixture::SolidEntities;

constexpr double kPi = 3.141592653589793;
const double kIdentity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
const double kOrigin[3] = {0, 0, 0};

// Gives the checksum of whatever the callback writes. The stream options have to agree with those
// the queries use, since the results are compared as text and another setting could make every
// expectation written by hand fail.
std::string Sum(const std::function<void(ChecksumStream&)>& fill) {
  ChecksumStream s(Kora::OM::ChecksumStreamOptions(2, 6));
  fill(s);
  return s.GetChecksum().ToString();
}

// Writes the values one after another with no count in front; where a count belongs to the data,
// as with knots, the caller writes it.
void Doubles(ChecksumStream& s, std::initializer_list<double> values) {
  for (double v : values) s.WriteDouble(v);
}

// The sub-file id opens the data of each entity. It stays the same when a part is saved and
// opened, while the tag does not, so checksums can be compared across files.
int Id(tag_t tag) { return static_cast<int>(TAG_ask_sub_file_id_of_tag(tag)); }

// The poles are fixed and only the knots vary, so two results of this function differ in nothing
// else. Three poles of order two need five knots.
CURVE_bcurve_s Bcurve(std::vector<double> knots) {
  CURVE_bcurve_s b;
  b.order = 2;
  b.n_poles = 3;
  b.knots = std::move(knots);
  b.poles = {0, 0, 0, 1, 10, 0, 0, 1, 10, 10, 0, 1};
  return b;
}

class CurveChecksumsTest : public solids_fixture::SolidsTest {};

// Every handled kind, against the stream written by hand in the order its data are fixed.
TEST_F(CurveChecksumsTest, EachKindWritesItsDataInItsOrder) {
  const double p[3] = {1, 2, 3}, q[3] = {4, 5, 6};
  const double turned[9] = {0, 1, 0, -1, 0, 0, 0, 0, 1};  // x along y, y along -x
  // The centre is given along the axes of the matrix: 1 times (0, 1, 0) plus 2 times (-1, 0, 0) is
  // (-2, 1, 0), the point the streams below contain.
  const double centre[3] = {1, 2, 0};                      // (-2, 1, 0) in model space
  const tag_t point = POINT_create(part_, p);
  const tag_t line = CURVE_create_line(part_, p, q);
  const tag_t arc = CURVE_create_arc(part_, turned, centre, 5.0, 0.0, 2 * kPi);
  const tag_t ellipse = CURVE_create_conic(part_, CURVE_CONIC_ELLIPSE, turned, centre, 4.0, 3.0, 0.0, kPi);
  const tag_t parabola = CURVE_create_conic(part_, CURVE_CONIC_PARABOLA, turned, centre, 2.0, 0.0, -1.0, 1.0);
  const tag_t hyperbola = CURVE_create_conic(part_, CURVE_CONIC_HYPERBOLA, turned, centre, 2.0, 1.0, -0.5, 0.5);
  const tag_t bcurve = CURVE_create_bcurve(part_, Bcurve({0, 0, 0.5, 1, 1}));
  const tag_t csys = CSYS_create(part_, p, turned);
  // The direction has length 2 on purpose: the plane and the axis write it as given, not as a unit
  // vector.
  const double up[3] = {0, 0, 2};
  const tag_t plane = REFPLANE_create(part_, p, up);
  const tag_t axis = DAXIS_create(part_, p, up);
  const tag_t dplane = DPLANE_create(part_, p, turned);

  // Pairs an entity with the stream it should produce. The callbacks capture the tags by
  // reference, so they can run only while this test's variables exist.
  struct Case {
    const char* what;
    tag_t tag;
    std::function<void(ChecksumStream&)> expected;
  } cases[] = {
      {"point", point, [&](ChecksumStream& s) { s.WriteInt(Id(point)), s.WriteInt(1), Doubles(s, {1, 2, 3}); }},
      {"line", line, [&](ChecksumStream& s) { s.WriteInt(Id(line)), s.WriteInt(2), Doubles(s, {1, 2, 3, 4, 5, 6}); }},
      {"arc: limits, closed flag, centre, axes, radius", arc,
       [&](ChecksumStream& s) {
         s.WriteInt(Id(arc)), s.WriteInt(3), Doubles(s, {0, 2 * kPi});
         // The limits 0 to 2 pi make a full turn, so the flag is true; the half ellipse below
         // writes false.
         s.WriteBool(true);
         // The centre in model space, then the x axis, the y axis and the radius.
         Doubles(s, {-2, 1, 0, 0, 1, 0, -1, 0, 0, 5});
       }},
      {"ellipse: second radius before the first", ellipse,
       [&](ChecksumStream& s) {
         s.WriteInt(Id(ellipse)), s.WriteInt(4), Doubles(s, {0, kPi});
         s.WriteBool(false);
         Doubles(s, {3, 4, -2, 1, 0, 0, 1, 0, -1, 0, 0});
       }},
      {"parabola", parabola,
       [&](ChecksumStream& s) {
         s.WriteInt(Id(parabola)), s.WriteInt(5);
         // A parabola has one length, 2, and no closed flag; the 0.0 passed as its second value is
         // not written.
         Doubles(s, {-1, 1, 2, -2, 1, 0, 0, 1, 0, -1, 0, 0});
       }},
      {"hyperbola", hyperbola,
       [&](ChecksumStream& s) {
         s.WriteInt(Id(hyperbola)), s.WriteInt(6);
         // Here the two lengths keep the order in which they were given, unlike those of the
         // ellipse.
         Doubles(s, {-0.5, 0.5, 2, 1, -2, 1, 0, 0, 1, 0, -1, 0, 0});
       }},
      {"B-curve: flags, order, poles, knots", bcurve,
       [&](ChecksumStream& s) {
         s.WriteInt(Id(bcurve)), s.WriteInt(8);
         s.WriteBool(false), s.WriteBool(true), s.WriteInt(2), s.WriteInt(3);
         Doubles(s, {0, 0, 0, 1, 10, 0, 0, 1, 10, 10, 0, 1});
         // The number of knots is written before the knots themselves: three poles plus order two
         // make 5.
         s.WriteInt(5), Doubles(s, {0, 0, 0.5, 1, 1});
       }},
      {"coordinate system: frame, then origin", csys,
       [&](ChecksumStream& s) {
         // The nine numbers of the matrix come first and the origin (1, 2, 3) last.
         s.WriteInt(Id(csys)), s.WriteInt(45), Doubles(s, {0, 1, 0, -1, 0, 0, 0, 0, 1, 1, 2, 3});
       }},
      // N (N . P) / |N| = (0, 0, 2) * 6 / 2.
      {"plane: nearest point, normal", plane,
       [&](ChecksumStream& s) { s.WriteInt(Id(plane)), s.WriteInt(46), Doubles(s, {0, 0, 6, 0, 0, 2}); }},
      // P + t D, t = -(D . P) = -6: (1, 2, 3 - 12).
      {"datum axis: P + tD, direction", axis,
       [&](ChecksumStream& s) { s.WriteInt(Id(axis)), s.WriteInt(196), Doubles(s, {1, 2, -9, 0, 0, 2}); }},
      {"datum plane: nearest point, normal", dplane,
       [&](ChecksumStream& s) { s.WriteInt(Id(dplane)), s.WriteInt(197), Doubles(s, {0, 0, 3, 0, 0, 1}); }},
  };
  std::vector<tag_t> all;
  for (const Case& c : cases) {
    EXPECT_EQ(QX_CURVE_get_checksum(c.tag, NULL_TAG), Sum(c.expected)) << c.what;
    all.push_back(c.tag);
  }
  // The list writes every entity in the order given.
  EXPECT_EQ(QX_CURVE_get_checksum(all, NULL_TAG), Sum([&](ChecksumStream& s) {
              for (const Case& c : cases) c.expected(s);
            }));
}

TEST_F(CurveChecksumsTest, TagsThatAreNoHandledEntityAddNothing) {
  const double p[3] = {0, 0, 0}, q[3] = {1, 0, 0};
  const tag_t line = CURVE_create_line(part_, p, q);
  const tag_t matrix = ES_create_matrix_in_part(part_, kIdentity, MATRIX_FORM_ORTHONORMAL);
  const tag_t feature = FREC_create_feature(part_, "PLAIN");
  // The checksum of a stream that nothing was written to, which is what a list without any handled
  // entity gives.
  const std::string empty = Sum([](ChecksumStream&) {});
  EXPECT_EQ(QX_CURVE_get_checksum(std::vector<tag_t>{}, NULL_TAG), empty);
  for (tag_t other : {static_cast<tag_t>(NULL_TAG), part_, matrix, feature, 0x7ffffff0u}) {
    // The overload for a single tag answers an empty text here, not the checksum of an unwritten
    // stream as the list overload does.
    EXPECT_EQ(QX_CURVE_get_checksum(other, NULL_TAG), "") << other;
  }
  // Skipped tags leave no trace, not even a placeholder, so a list with one usable line equals
  // that line by itself.
  EXPECT_EQ(QX_CURVE_get_checksum({NULL_TAG, part_, line, matrix, 0x7ffffff0u, feature}, NULL_TAG),
            QX_CURVE_get_checksum(line, NULL_TAG));
  EXPECT_EQ(QX_CURVE_get_checksum({matrix, feature}, NULL_TAG), empty);
}

TEST_F(CurveChecksumsTest, WhatChangesTheChecksumAndWhatDoesNot) {
  // An axis moved along its own line keeps its checksum; moved off it, it changes.
  const double p[3] = {3, 4, 5}, d[3] = {0.6, 0.8, 0};
  const tag_t axis = DAXIS_create(part_, p, d);
  const std::string before = QX_CURVE_get_checksum(axis, NULL_TAG);
  // Moves the point 2.5 along the unit direction, to (4.5, 6, 5). With t = -(D . P) the old point
  // gives t = -5 and the new one t = -7.5, and both lead to (0, 0, 5), so the written data agree.
  const double along[3] = {3 + 2.5 * 0.6, 4 + 2.5 * 0.8, 5};
  DAXIS_edit(axis, along, d);
  EXPECT_EQ(QX_CURVE_get_checksum(axis, NULL_TAG), before);
  // This shift is across the direction: the written point becomes (0, 0, 6).
  const double off[3] = {3, 4, 6};
  DAXIS_edit(axis, off, d);
  EXPECT_NE(QX_CURVE_get_checksum(axis, NULL_TAG), before);

  // So does a plane moved within itself.
  const double n[3] = {0, 0, 1};
  const tag_t plane = REFPLANE_create(part_, p, n);
  const std::string flat = QX_CURVE_get_checksum(plane, NULL_TAG);
  // Any point with z = 5 gives the same N . P, so the plane's written point stays (0, 0, 5)
  // although x and y change.
  const double within[3] = {-7, 11, 5};
  REFPLANE_edit(plane, within, n);
  EXPECT_EQ(QX_CURVE_get_checksum(plane, NULL_TAG), flat);

  // A B-curve whose knots change changes; an equal copy differs by its sub-file id alone.
  const tag_t bcurve = CURVE_create_bcurve(part_, Bcurve({0, 0, 0.5, 1, 1}));
  const std::string original = QX_CURVE_get_checksum(bcurve, NULL_TAG);
  CURVE_edit_bcurve(bcurve, Bcurve({0, 0, 0.25, 1, 1}));
  EXPECT_NE(QX_CURVE_get_checksum(bcurve, NULL_TAG), original);
  // Putting the old knots back restores the old checksum, so it depends on the present data and
  // not on the number of edits.
  CURVE_edit_bcurve(bcurve, Bcurve({0, 0, 0.5, 1, 1}));
  EXPECT_EQ(QX_CURVE_get_checksum(bcurve, NULL_TAG), original);
  const tag_t copy = CURVE_create_bcurve(part_, Bcurve({0, 0, 0.5, 1, 1}));
  EXPECT_NE(QX_CURVE_get_checksum(copy, NULL_TAG), original);
}

TEST_F(CurveChecksumsTest, SketchReferenceCurvesAreMarked) {
  const double p[3] = {0, 0, 0}, q[3] = {10, 0, 0};
  const tag_t profile = CURVE_create_line(part_, p, q);
  // The same segment run backwards, so its stream starts with (10, 0, 0) and cannot be mistaken
  // for that of the profile line.
  const tag_t reference = CURVE_create_line(part_, q, p);
  const tag_t sketch = SKETCH_create(part_, "SKETCH_000");
  SKETCH_add_curve(sketch, profile, false);
  // The last argument makes the curve a reference curve of the sketch; the profile line above is
  // added with false.
  SKETCH_add_curve(sketch, reference, true);
  const tag_t plain = FREC_create_feature(part_, "PLAIN");

  EXPECT_EQ(QX_CURVE_get_checksum(reference, sketch), Sum([&](ChecksumStream& s) {
              // The mark is a single true between the kind number and the coordinates. An unmarked
              // curve writes no false in its place, which is why the profile line has the same
              // checksum with and without the sketch.
              s.WriteInt(Id(reference)), s.WriteInt(2), s.WriteBool(true), Doubles(s, {10, 0, 0, 0, 0, 0});
            }));
  EXPECT_NE(QX_CURVE_get_checksum(reference, sketch), QX_CURVE_get_checksum(reference, NULL_TAG));
  // A curve the sketch uses, or a feature that is no sketch, marks nothing.
  EXPECT_EQ(QX_CURVE_get_checksum(profile, sketch), QX_CURVE_get_checksum(profile, NULL_TAG));
  EXPECT_EQ(QX_CURVE_get_checksum(reference, plain), QX_CURVE_get_checksum(reference, NULL_TAG));
  // The mark is decided for each curve of the list, so only the second one carries it.
  EXPECT_EQ(QX_CURVE_get_checksum({profile, reference}, sketch),
            Sum([&](ChecksumStream& s) {
              s.WriteInt(Id(profile)), s.WriteInt(2), Doubles(s, {0, 0, 0, 10, 0, 0});
              s.WriteInt(Id(reference)), s.WriteInt(2), s.WriteBool(true), Doubles(s, {10, 0, 0, 0, 0, 0});
            }));
}

TEST_F(CurveChecksumsTest, SmartObjectValuesFollowTheCurveData) {
  const double p[3] = {1, 1, 1};
  const tag_t point = POINT_create(part_, p);
  SO_parms_description_s d;
  // Pairs out of their arrays (double 9, int -1) are passed over.
  d.kinds = {SO_VALUE_INT, SO_VALUE_DOUBLE, SO_VALUE_DOUBLE, SO_VALUE_BOOL, SO_VALUE_INT};
  // Each index belongs to the kind at the same position and counts within the array of that kind:
  // (int, 0) is 7, (double, 1) is 2.5 and (bool, 0) is true.
  d.indices = {0, 1, 9, 0, -1};
  d.doubles = {0.5, 2.5};
  d.ints = {7};
  d.bools = {true};
  SO_create_parms(point, d);
  EXPECT_EQ(QX_CURVE_get_checksum(point, NULL_TAG), Sum([&](ChecksumStream& s) {
              s.WriteInt(Id(point)), s.WriteInt(1), Doubles(s, {1, 1, 1});
              // The values follow the point's own data in the order of the pairs, not grouped by
              // type. The double 0.5 is not written because no pair refers to it.
              s.WriteInt(7), s.WriteDouble(2.5), s.WriteBool(true);
            }));
}

class TopologyChecksumsTest : public solids_fixture::SolidsTest {};

TEST_F(TopologyChecksumsTest, CachedTextsAreReadInSubFileOrder) {
  SolidEntities block = MakeSolids(MakeBlock(), 1);
  const std::string empty = Sum([](ChecksumStream&) {});
  // Nothing is cached before a body checksum ran.
  EXPECT_EQ(QX_TOPOL_read_checksum(block.faces), empty);
  EXPECT_EQ(QX_TOPOL_read_checksum({}), empty);

  // The body checksum of the faces caches their texts and writes text and id per face in sub-file
  // order: reading the cache gives the same, whatever the order given.
  const std::string faces = QX_BODY_get_checksum(block.faces);
  EXPECT_EQ(QX_TOPOL_read_checksum(block.faces), faces);
  std::vector<tag_t> reversed(block.faces.rbegin(), block.faces.rend());
  EXPECT_EQ(QX_TOPOL_read_checksum(reversed), faces);

  // One entity: its text and id. Entities without a cached text (the edges) add nothing.
  const int attdef = Kora::CM::StateTracker::EstablishStateAttributeDefinition();
  int attrib = 0;
  ASSERT_EQ(QW_ENTITY_ask_first_attrib(ES_solid_ask_gemkor_tag(block.faces[2]), attdef, &attrib), 0);
  // Without the attribute there would be no text to build the expected stream from, so the test
  // stops here.
  ASSERT_NE(attrib, 0);
  const std::string one = Sum([&](ChecksumStream& s) {
    s.WriteShortString(QX_ATT_get_checksum(attrib));
    s.WriteInt(Id(block.faces[2]));
  });
  EXPECT_EQ(QX_TOPOL_read_checksum({block.faces[2]}), one);
  // The edges stand first, so a reader that stopped at the first entity without a text would miss
  // the face. The body checksum was asked for the faces alone, which is why the edges have none.
  std::vector<tag_t> with_edges = block.edges;
  with_edges.push_back(block.faces[2]);
  EXPECT_EQ(QX_TOPOL_read_checksum(with_edges), one);
}

// Curve, datum and topology checksums of a part, then the same part saved and opened again.
TEST_F(TopologyChecksumsTest, ChecksumsAreTheSameAfterSaveAndOpen) {
  SolidEntities block = MakeSolids(MakeBlock(), 1);
  const double p[3] = {1, 2, 3}, q[3] = {4, 6, 8}, up[3] = {0, 0, 1};
  const double turned[9] = {0, 1, 0, -1, 0, 0, 0, 0, 1};
  // The order matters: the list checksum follows it, and geometry_again below has to repeat it
  // position by position.
  std::vector<tag_t> geometry = {
      POINT_create(part_, p),
      CURVE_create_line(part_, p, q),
      CURVE_create_arc(part_, turned, p, 5.0, 0.0, kPi),
      CURVE_create_conic(part_, CURVE_CONIC_ELLIPSE, kIdentity, p, 4.0, 3.0, 0.0, kPi),
      CURVE_create_bcurve(part_, Bcurve({0, 0, 0.5, 1, 1})),
      CSYS_create(part_, p, turned),
      REFPLANE_create(part_, p, up),
      DAXIS_create(part_, q, up),
      DPLANE_create(part_, q, turned),
  };
  SO_parms_description_s d;
  d.kinds = {SO_VALUE_DOUBLE};
  d.indices = {0};
  d.doubles = {12.5};
  // The value on the point and the reference mark on the line are part of the compared checksum,
  // so they have to survive the file as well as the geometry does.
  SO_create_parms(geometry[0], d);
  const tag_t sketch = SKETCH_create(part_, "SKETCH_000");
  SKETCH_add_curve(sketch, geometry[1], true);

  QX_BODY_get_checksum(block.faces);  // caches the face texts on the kernel faces
  std::vector<tag_t> topology = block.faces;
  topology.insert(topology.end(), block.edges.begin(), block.edges.end());
  // Both checksums are taken while the part is open; after it is closed, the tags in these lists
  // are no longer usable.
  const std::string curves_before = QX_CURVE_get_checksum(geometry, sketch);
  const std::string topology_before = QX_TOPOL_read_checksum(topology);
  // Guards the final comparison, which would also hold if no text had been cached before or after.
  ASSERT_NE(topology_before, Sum([](ChecksumStream&) {}));

  const std::string file = FileName("checksums.prt");
  ASSERT_EQ(PART_save(part_, file.c_str()), 0) << PART_FILES_ask_last_failure().message;
  PART_close(part_);
  // Cleared between closing and opening, so the fixture holds no tag of a closed part if the open
  // fails and ends the test.
  part_ = NULL_TAG;
  tag_t part = NULL_TAG;
  ASSERT_EQ(PART_open(file.c_str(), &part), 0) << PART_FILES_ask_last_failure().message;
  part_ = part;

  // The same entities, found again by type in the order they were made.
  std::map<int, std::vector<tag_t>> by_type;
  tag_t sketch_again = NULL_TAG;
  std::vector<tag_t> faces_again, edges_again;
  for (Kora::OM::Object* o : OM_ask_objects_of_part(part)) {
    const tag_t t = o->askTag();
    // The part also lists objects that are not entities, and the type is asked only of those that
    // are.
    if (!RM_is_entity(t)) continue;
    const int type = RM_ask_entity_type(t);
    if (type == 70 && RM_ask_entity_subtype(t) == 2) faces_again.push_back(t);
    if (type == 70 && RM_ask_entity_subtype(t) == 3) edges_again.push_back(t);
    // The sketch is recognised as a feature that has parameters; the part holds no other feature
    // made by this test.
    if (FREC_is_frec(t) && FREC_ask_parms_of_frec(t) != nullptr) sketch_again = t;
    by_type[type].push_back(t);
  }
  // Exactly one entity per type makes the [0] below valid and unambiguous; a missing type gives an
  // empty list and fails here. These are entity types, not the kind numbers in the streams: a line
  // is type 3 but writes 2.
  for (int type : {2, 3, 5, 6, 9, 45, 46, 196, 197}) {
    ASSERT_EQ(by_type[type].size(), 1u) << type;
  }
  const std::vector<tag_t> geometry_again = {by_type[2][0],  by_type[3][0],  by_type[5][0],   by_type[6][0],  by_type[9][0],
                    by_type[45][0], by_type[46][0], by_type[196][0], by_type[197][0]};
  ASSERT_NE(sketch_again, NULL_TAG);
  ASSERT_EQ(faces_again.size(), block.faces.size());
  EXPECT_NE(geometry_again[1], geometry[1]) << "the objects were made anew";

  EXPECT_EQ(QX_CURVE_get_checksum(geometry_again, sketch_again), curves_before);
  std::vector<tag_t> topology_again = faces_again;
  topology_again.insert(topology_again.end(), edges_again.begin(), edges_again.end());
  // No body checksum has run on the opened part, so the face texts must have come back from the
  // file. The order of the faces does not matter because the reader sorts by sub-file id, and the
  // edges again add nothing.
  EXPECT_EQ(QX_TOPOL_read_checksum(topology_again), topology_before);
}

}  // namespace
