// Records of the legacy geometry entities, family by family: what each creator writes and its
// readers give back, the writers, and occurrences (read in their frame, writes refused); the
// B-surface and B-curve header bits, sculptured grid nodes, range checks, loads by name, and the
// evaluator data built from records.
#include <es_curve_records.h>
#include <es_foreign_records.h>
#include <es_records.h>
#include <es_surface_records.h>
#include <kora/assy.h>
#include <kora/context.h>
#include <kora/matrix_entities.h>
#include <kora/error.h>
#include <kora/es_geom_entities.h>
#include <kora/es_surface_host.h>
#include <kora/exp.h>
#include <kora/features.h>
#include <kora/evaluators.h>
#include <kora/legacy_faces.h>
#include <kora/conic.h>
#include <kora/curve_entities.h>
#include <kora/evc.h>
#include <kora/legacy_commons.h>
#include <kora/pattern_mode.h>
#include <kora/reference_entities.h>
#include <kora/occ.h>
#include <kora/rm_records.h>
#include <kora/sm.h>
#include <support/records_fixture.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace records_test {
namespace {

// Checks the record functions of curve and surface entities by writing through creators and
// writers and comparing what the readers return with literal values. The fixture adds one helper,
// which makes a prototype in a child part and returns its occurrence in the work part, so that
// frame changes and refused writes can be tested. Functions called by number take pointers to
// their arguments, hence the many named constants such as `one` and `two`. Some tests also drive
// process-wide state, namely the surface loader, the pattern mode and the evaluator's count of
// live blocks, and these put it back or compare it before they end.
class GeometryRecords : public RecordsFixture {
 protected:
  // An occurrence, in the work part, of a new entity made by `make` in a child part placed by a
  // quarter turn about z and (5, 0, 0).
  tag_t OccurrenceOf(const std::function<tag_t()>& make, tag_t* prototype) {
    // The order matters here: `make` has to run while the child part receives new entities, and
    // the work part is put back before the occurrence is looked up.
    const tag_t child = NewPart("geometry_child", PART_UNITS_MM);
    *prototype = make();
    // Row by row with the translation in the fourth column, this maps (x, y, z) to (5 - y, x, z).
    // For example (10, 0, 0) is seen at (5, 10, 0), which the occurrence tests expect.
    const double placement[16] = {0, -1, 0, 5, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    ASSY_create_component(part_, child, "G", placement, nullptr);
    CONTEXT_set_work_part_quiet(part_);
    // Takes the first child under the root, so it finds the right component only while nothing
    // else was added to the work part before. With no child, at(0) throws.
    const tag_t po = OCC_ask_children_of_part_occ(OCC_ask_root_part_occ(part_)).at(0);
    return OCC_find_occurrence(po, *prototype, true);
  }
};

// The parameters are by value so that their addresses can be handed to rm503; literals and
// constants can then be passed in.
int Count(tag_t e, int key) { return rm503(&e, &key); }

// ---- Surface families ------------------------------------------------------------------------------

struct SurfaceCase {
  const char* name;
  int type;
  // Called with a plain entity `a` and a matrix entity `b`. The shared loop expects `a` to come
  // back as defining entity 1, so a new family has to pass it where its creator stores the first
  // defining tag.
  std::function<tag_t(tag_t a, tag_t b)> create;
  // Runs on the surface as created, before the loop overwrites defining entity 1.
  std::function<void(tag_t s)> check;
};

// The table holds what differs between families, and the loop at the end makes the common checks.
// The lambdas capture the constants by reference, so the table must not outlive this function.
TEST_F(GeometryRecords, SurfaceCreatorsWriteTheirRecordsInOrder) {
  const double p[3] = {1, 2, 3}, q[3] = {4, 5, 6}, range[2] = {0.5, 1.5};
  const double r = 7.0;
  const int i = 11;
  const std::vector<SurfaceCase> cases = {
      {"cylinder", ES_TYPE_CYLINDER,
       [&](tag_t a, tag_t b) {
         tag_t s = NULL_TAG;
         // The matrix `b` fills the first and third tag arguments and `a` the second, yet defining
         // entity 1 must be `a`. The matrix is also what lets the check below find a matrix tag
         // that is not null.
         es1600(&b, &a, &b, &i, p, &r, &s);
         return s;
       },
       [&](tag_t s) {
         double point[3], value = 0;
         int integer = 0;
         es1612(&s, point);
         es1613(&s, &value);
         es1617(&s, &integer);
         EXPECT_EQ(point[2], 3.0);
         EXPECT_EQ(value, r);
         EXPECT_EQ(integer, i);
         tag_t m = NULL_TAG;
         ES_ask_matrix_tag_of_entity(s, &m);
         EXPECT_NE(m, NULL_TAG);
       }},
      {"cone", ES_TYPE_CONE,
       [&](tag_t a, tag_t b) {
         tag_t s = NULL_TAG;
         es1700(&b, &a, p, q, &r, range, &s);
         return s;
       },
       [&](tag_t s) {
         double axis[3], radius = 0, got[2];
         int found = 0;
         es1711(&s, axis);
         es1713(&s, &radius);
         es1716(&s, got, &found);
         // 1.0 is the first value of `p`, so es1711 gives back the first of the two triples passed
         // to es1700.
         EXPECT_EQ(axis[0], 1.0);
         EXPECT_EQ(radius, r);
         EXPECT_EQ(found, 1);
         EXPECT_EQ(got[1], 1.5);
       }},
      {"sphere", ES_TYPE_SPHERE,
       [&](tag_t a, tag_t) {
         const tag_t none = NULL_TAG;
         tag_t s = NULL_TAG;
         es1800(&none, &a, p, q, &r, range, &s);
         return s;
       },
       [&](tag_t s) {
         double radius = 0;
         // The sphere's radius is read with es1613, as for the cylinder, while the cone above uses
         // es1713.
         es1613(&s, &radius);
         EXPECT_EQ(radius, r);
       }},
      {"surface of revolution", ES_TYPE_SURF_OF_REV,
       [&](tag_t a, tag_t) {
         tag_t s = NULL_TAG;
         es1900(&a, p, q, range, &s);
         return s;
       },
       [&](tag_t s) {
         double point[3];
         es1612(&s, point);
         // 4.0 comes from `q`, not `p`: for a surface of revolution es1612 returns the second
         // triple given to the creator, whereas for the cylinder it returns the only one.
         EXPECT_EQ(point[0], 4.0);
       }},
      {"tabulated cylinder", ES_TYPE_TABCYL,
       [&](tag_t a, tag_t) {
         tag_t s = NULL_TAG;
         es2000(&a, p, range, &s);
         return s;
       },
       [&](tag_t s) { EXPECT_EQ(Count(s, ES_KEY_RANGE), 1); }},
      {"ruled surface", ES_TYPE_RULED,
       [&](tag_t a, tag_t b) {
         tag_t s = NULL_TAG;
         es2100(&a, &b, &i, &s);
         return s;
       },
       [&](tag_t s) {
         int integer = 0;
         es1617(&s, &integer);
         EXPECT_EQ(integer, i);
       }},
      {"blend surface", ES_TYPE_BLEND,
       [&](tag_t a, tag_t b) {
         const double d[2] = {0.25, 0.75};
         tag_t s = NULL_TAG;
         es2300(&a, &b, &a, d, &s);
         return s;
       },
       [&](tag_t s) {
         double first = 0, second = 0;
         // The two distances are reached by different readers, es1613 for the first and es2312 for
         // the second. es2322 then rewrites the second, and es2312 must show 0.5 in place of 0.75.
         es1613(&s, &first);
         es2312(&s, &second);
         EXPECT_EQ(first, 0.25);
         EXPECT_EQ(second, 0.75);
         const double changed = 0.5;
         es2322(&s, &changed);
         es2312(&s, &second);
         EXPECT_EQ(second, 0.5);
       }},
  };
  const tag_t a = NewEntity();
  const tag_t b = ES_create_matrix_in_part(NULL_TAG, std::vector<double>{1, 0, 0, 0, 1, 0, 0, 0, 1}.data(), 3);
  for (const SurfaceCase& c : cases) {
    SCOPED_TRACE(c.name);
    const tag_t s = c.create(a, b);
    EXPECT_EQ(es0001(&s), c.type);
    // Surfaces from these creators are expected to be condemned at birth, unlike the B-curves that
    // es0900 makes further down.
    EXPECT_TRUE(RM_is_condemned(s));
    // Stops the test if there is no defining entity, since the next call reads item 1. Item
    // numbers start at 1.
    ASSERT_GE(es1630(&s), 1);
    tag_t first = NULL_TAG;
    const int one = 1;
    es1640(&s, &one, &first);
    EXPECT_EQ(first, a) << "defining entities in creation order";
    c.check(s);
    // Defining tags are known to the entities they name.
    es1646(&s, &one, &b);
    es1640(&s, &one, &first);
    EXPECT_EQ(first, b);
  }
}

// Uses a grid of 2 by 3, so that swapped directions or counts would show up in the results.
TEST_F(GeometryRecords, SculpturedGridAndParameterBoxes) {
  const tag_t u[2] = {NewEntity(), NewEntity()};
  const tag_t v[3] = {NewEntity(), NewEntity(), NewEntity()};
  const int nu = 2, nv = 3;
  tag_t s = NULL_TAG;
  es2400(u, v, &nu, &nv, &s);
  EXPECT_EQ(es2430(&s), 2);
  EXPECT_EQ(es2431(&s), 3);
  // Record 70 holds one value per u curve and record 69 one per v curve, and there are 2 * 3 = 6
  // nodes.
  EXPECT_EQ(Count(s, ES_KEY_R70), 2);
  EXPECT_EQ(Count(s, ES_KEY_R69), 3);
  EXPECT_EQ(Count(s, ES_KEY_NODES), 6);
  tag_t got = NULL_TAG;
  const int three = 3;
  // The v curves are counted from 1, so index 3 is the last of the three, v[2].
  es2412(&s, &three, &got);
  EXPECT_EQ(got, v[2]);

  // Node (2, 3) of a grid two wide is item 6; its positions hold the seven values in order.
  const int i = 2, j = 3;
  // The first index runs fastest: (3 - 1) * 2 + 2 = 6. Were the second index fastest, (2, 3) would
  // also be 6, so this node alone does not tell the two layouts apart.
  EXPECT_EQ(es2432(&s, &i, &j), 6);
  const double node[7] = {1, 2, 3, 4, 5, 6, 7};
  es2420(&s, &i, &j, &nu, node);
  double value = 0, last[3];
  // The node holds 1 to 7 in order, so a value read back names its own position: es2417 reads the
  // third, and the last value from es2419 is the seventh.
  es2417(&s, &i, &j, &value);
  EXPECT_EQ(value, 3.0);
  es2419(&s, &i, &j, last);
  EXPECT_EQ(last[2], 7.0);
  const double nine = 9.0;
  // Rewrites the second value alone; the full read that follows finds 9 there and the first value
  // still 1.
  es2422(&s, &i, &j, &nine);
  double read[7];
  es2410(&s, &i, &j, &nu, read);
  EXPECT_EQ(read[1], 9.0);
  EXPECT_EQ(read[0], 1.0);

  // The box of a sculptured surface comes from the first and last values of records 69 and 70.
  for (int n = 1; n <= 3; ++n) {
    const double d = 10.0 * n;
    // Fills the three values of record 69 with 10, 20 and 30. Record 70 is left as created, which
    // is why the box ends in 0.
    es2428(&s, &n, &d);
  }
  double box[4];
  es1616(&s, box);
  // The first pair of the box is taken from record 69, first value 10 and last value 30; the
  // second pair is taken from record 70.
  EXPECT_EQ(box[0], 10.0);
  EXPECT_EQ(box[1], 30.0);
  EXPECT_EQ(box[3], 0.0);

  // A bounded plane leaves the caller's box; a cylinder gives the unit box.
  const tag_t plane = ES_create_entity(Kora::ES_geom_tr_bnd_planeClassId, NULL_TAG, 0, true, true);
  // The sevens are markers: they survive the call for the bounded plane and are then overwritten
  // by the cylinder's unit box in the same array.
  double untouched[4] = {7, 7, 7, 7};
  es1616(&plane, untouched);
  EXPECT_EQ(untouched[0], 7.0);
  const tag_t none = NULL_TAG;
  const double p[3] = {0, 0, 0};
  const double r = 1.0;
  const int k = 0;
  tag_t cylinder = NULL_TAG;
  es1600(&none, &none, &none, &k, p, &r, &cylinder);
  es1616(&cylinder, untouched);
  EXPECT_EQ(std::vector<double>(untouched, untouched + 4), (std::vector<double>{0, 1, 0, 1}));
}

// The range from 0 to 7 spans more than one turn of about 6.283, so it cannot be used as it is.
TEST_F(GeometryRecords, ConeRangeWiderThanATurnIsReplacedByTheComputedOne) {
  const double p[3] = {0, 0, 0}, range[2] = {0.0, 7.0};
  const double r = 2.0;
  const tag_t none = NULL_TAG, curve = NewEntity();
  tag_t cone = NULL_TAG;
  es1700(&none, &curve, p, p, &r, range, &cone);
  double out[4];
  es1650(&cone, out);
  // Only the width is compared, as the check is about the span being one full turn.
  EXPECT_NEAR(out[3] - out[2], 6.283185307179586, 1e-12);
  // The record still has one item, so the computed range took the place of the old one and was not
  // added behind it.
  EXPECT_EQ(Count(cone, ES_KEY_RANGE), 1);
  double stored[2];
  int found = 0;
  es1716(&cone, stored, &found);
  EXPECT_NEAR(stored[1], 6.283185307179586, 1e-12);

  // A valid range stays as it is.
  const double good[2] = {0.5, 2.0};
  tag_t other = NULL_TAG;
  es1700(&none, &curve, p, p, &r, good, &other);
  es1650(&other, out);
  // Compared exactly, because a range that is accepted has to come back without being recomputed.
  EXPECT_EQ(out[2], 0.5);
  EXPECT_EQ(out[3], 2.0);
}

// ---- B-surfaces ------------------------------------------------------------------------------------

struct Patch {
  // Two poles of order 2 in each direction, hence 2 + 2 = 4 knots. A pole takes four values, x, y,
  // z and the weight, and the poles run along u within a row.
  std::vector<double> u{0, 0, 1, 1}, v{0, 0, 1, 1};
  std::vector<double> poles{0, 0, 0, 1, 10, 0, 0, 1, 0, 10, 0, 1, 10, 10, 5, 1};
  std::vector<double*> rows;
  tag_t Make(int f1 = 0, int f2 = 0, int f3 = 0, int f4 = 0) {
    // The rows point into `poles`, so they are set on each call; copying a Patch or resizing its
    // poles would leave old pointers behind. The second row starts after 2 * 4 = 8 values.
    rows = {poles.data(), poles.data() + 8};
    return es4301(2, 2, 2, 2, f1, f2, f3, f4, u.data(), v.data(), rows.data());
  }
};

int HeaderFlags(tag_t s) {
  int header[5];
  // The flags are the fifth integer of header item 1. The four creator flags appear as 1, 2, 4 and
  // 8, next to the equal-weight bit.
  ES_read_optional_ints(s, ES_KEY_BSURF_HEADER, 1, header);
  return header[4];
}

TEST_F(GeometryRecords, BsurfaceClassHeaderBitsAndEvaluatorData) {
  Patch bezier;
  const tag_t b = bezier.Make(1, 0, 1, 0);
  EXPECT_TRUE(Kora::OM::TagToTypedPointer<Kora::ES_geom_tr_surface>(b, Kora::ES_geom_tr_bez_surfClassId));
  EXPECT_EQ(es0001(&b), ES_TYPE_BSURF);
  // The first and third flags give 1 and 4. The equal-weight bit is worked out from the poles,
  // whose weights here are all 1.
  EXPECT_EQ(HeaderFlags(b), 1 | 4 | ES_BSURF_FLAG_EQUAL_WEIGHTS);

  Patch spline;
  // The inner knot 0.5 belongs to a third pole in u: 3 + 2 = 5 knots. With it the entity gets the
  // B-spline class, where the patch above got the Bezier class.
  spline.u = {0, 0, 0.5, 1, 1};
  spline.poles = {0, 0, 0, 1, 10, 0, 0, 1, 20, 0, 0, 1, 0, 10, 0, 1, 10, 10, 0, 2, 20, 10, 0, 1};
  // Rows are now three poles long, so the second one starts at value 3 * 4 = 12.
  spline.rows = {spline.poles.data(), spline.poles.data() + 12};
  const tag_t s = es4301(3, 2, 2, 2, 0, 1, 0, 0, spline.u.data(), spline.v.data(), spline.rows.data());
  EXPECT_TRUE(Kora::OM::TagToTypedPointer<Kora::ES_geom_tr_surface>(s, Kora::ES_geom_tr_b_spline_surfClassId));
  EXPECT_EQ(HeaderFlags(s), 2) << "a weight of 2 leaves the equal-weight bit clear";

  int nu, nv, ku, kv, f0, f1;
  es4311(&s, &nu, &nv, &ku, &kv, &f0, &f1);
  EXPECT_EQ(nu, 3);
  EXPECT_EQ(f1, 1);
  const int one = 1, flag = 1, off = 0;
  // es4327 sets the third and fourth flags and leaves the others: 2 becomes 2 + 4 + 8 = 14. The
  // next call switches the third off again, giving 10.
  es4327(&s, &flag, &flag);
  EXPECT_EQ(HeaderFlags(s), 2 | 4 | 8);
  es4327(&s, &off, &flag);
  EXPECT_EQ(HeaderFlags(s), 2 | 8) << "other bits unchanged";
  // Rewrites the counts and orders just read, with new first and second flags. The old value 10
  // becomes 1: the first flag is set, the second is cleared and the 8 is lost, so the flags of
  // es4327 have to be written after this call.
  es4321(&s, &nu, &nv, &ku, &kv, &one, &off);
  EXPECT_EQ(HeaderFlags(s), 1) << "the header rewrite clears bits 2 to 4";

  // Evaluator data of the records: the poles come back where they were written.
  const int live = EV__ask_n_live_blocks();
  BSRF_data_s* data = es4350(s);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->n_u_poles, 3);
  double point[3];
  // At the upper end of both knot ranges the surface meets its last pole, (20, 10, 0). The pole of
  // weight 2 has no influence at this corner.
  ASSERT_TRUE(BSRF_evaluate(data, 1.0, 1.0, point));
  EXPECT_NEAR(point[0], 20.0, 1e-9);
  EXPECT_NEAR(point[1], 10.0, 1e-9);
  // Replacing the definition with the data writes the same records back.
  data->poles[2] = 3.0;  // z of the first pole
  // es4345 has to read the changed data before ev4350 releases it; `data` must not be used after
  // that.
  es4345(s, data);
  ev4350(data);
  double pole[4];
  es4316(&s, &one, &one, pole);
  EXPECT_EQ(pole[2], 3.0);
  // Still 3 * 2 = 6 poles, so the definition was replaced and not appended to.
  EXPECT_EQ(Count(s, ES_KEY_POLES), 6);

  // Records the evaluator refuses (order 1) give null and free what was allocated.
  const int bad = 1;
  es4321(&s, &nu, &nv, &bad, &kv, &off, &off);
  EXPECT_EQ(es4350(s), nullptr);
  EXPECT_EQ(EV__ask_n_live_blocks(), live);
}

TEST_F(GeometryRecords, BsurfaceOccurrenceReadsInItsFrameAndRefusesWrites) {
  Patch patch;
  tag_t prototype = NULL_TAG;
  const tag_t occ = OccurrenceOf([&] { return patch.Make(); }, &prototype);
  double poles[8];
  const int two = 2, one = 1;
  es4316(&occ, &two, &one, poles);
  EXPECT_NEAR(poles[0], 5.0, 1e-12);  // (10, 0, 0) turned a quarter and moved by 5 in x
  EXPECT_NEAR(poles[1], 10.0, 1e-12);
  std::vector<double> row0(8), row1(8);
  double* rows[2] = {row0.data(), row1.data()};
  // Fills rows supplied by the caller, here two rows of two poles with 4 values each.
  es4318(occ, 2, 2, rows);
  EXPECT_NEAR(row1[4], -5.0, 1e-12);  // (10, 10, 5) seen at (-5, 10, 5)
  int nu = 0, nv, ku, kv, f0, f1;
  es4311(&occ, &nu, &nv, &ku, &kv, &f0, &f1);
  EXPECT_EQ(nu, 2);
  const int flag = 1;
  EXPECT_EQ(ErrorCodeOf([&] { es4327(&occ, &flag, &flag); }), ASSY_ERR_OCCURRENCE_WRITE);
  // Had the refused write reached the prototype, the bits 4 and 8 would show here too.
  EXPECT_EQ(HeaderFlags(prototype), ES_BSURF_FLAG_EQUAL_WEIGHTS);
}

// ---- Surface parameter, loads -------------------------------------------------------------------------

const QF_AIMS_load_request_s* g_last_request = nullptr;
QF_AIMS_load_request_s g_request_copy;
int Loader(const QF_AIMS_load_request_s* request) {
  // Copies the request so that the test can look at it after the load has returned.
  g_request_copy = *request;
  g_last_request = &g_request_copy;
  // The loader hands its result back through the shared `fosurf` block, not through the request.
  // The tests recognise 42 as the value delivered this way.
  fosurf.values[0] = 42;
  // A result other than 0 reports failure; the name "fail" lets a test ask for it after the
  // request has been recorded.
  return std::strcmp(request->name1, "fail") == 0 ? 7 : 0;
}

// Builds a counted string: the length as an int in native byte order, then the characters with no
// terminating zero. memcpy is used because a char buffer need not be aligned for an int.
std::vector<char> Counted(const std::string& text) {
  std::vector<char> out(sizeof(int) + text.size());
  const int length = static_cast<int>(text.size());
  std::memcpy(out.data(), &length, sizeof length);
  std::memcpy(out.data() + sizeof length, text.data(), text.size());
  return out;
}

TEST_F(GeometryRecords, SurfaceLoadsByNameRefuseNamesLongerThanTheirBuffers) {
  struct Case {
    std::string text;
    int status;
    const char* first;
    const char* second;
  };
  const std::string n132(132, 'a'), n133(133, 'b');
  // Null names mark cases that must be refused before the loader is called; "fail" reaches the
  // loader and fails there. Names of 132 characters are accepted on both sides of the slash and
  // 133 on neither. The pointers into `n132` stay valid because that string outlives the table.
  const std::vector<Case> cases = {
      {"lib/surf", ES_LOAD_OK, "lib", "surf"},
      {"single", ES_LOAD_OK, "single", ""},
      {n132 + "/" + n132, ES_LOAD_OK, n132.c_str(), n132.c_str()},
      {n133, ES_LOAD_FAILED, nullptr, nullptr},
      {"x/" + n133, ES_LOAD_FAILED, nullptr, nullptr},
      {"fail", ES_LOAD_FAILED, "fail", ""},
  };
  QF_AIMS_register_surface_loader(Loader);
  const int number = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 20));
    g_last_request = nullptr;
    double value = -1;
    int status = -1;
    const std::vector<char> text = Counted(c.text);
    es6613(text.data(), &number, &value, &status);
    EXPECT_EQ(status, c.status);
    if (c.first == nullptr) {
      EXPECT_EQ(g_last_request, nullptr) << "a name too long never reaches the loader";
      continue;
    }
    ASSERT_NE(g_last_request, nullptr);
    EXPECT_STREQ(g_last_request->name1, c.first);
    EXPECT_STREQ(g_last_request->name2, c.second);
    // Loads by name carry type 3, while the loads from an entity further down carry type 4.
    EXPECT_EQ(g_last_request->type, 3);
    if (c.status == ES_LOAD_OK) {
      EXPECT_EQ(value, 42.0);
    }
  }
  // Takes the loader out again, both for the check that follows and so that it does not stay
  // registered for later tests.
  QF_AIMS_register_surface_loader(nullptr);
  double value = 0;
  int status = 0;
  const std::vector<char> text = Counted("lib/surf");
  es6613(text.data(), &number, &value, &status);
  EXPECT_EQ(status, ES_LOAD_FAILED) << "no loader registered";

  const tag_t e = NewEntity();
  int found = 1;
  // `found` starts at 1, so the 0 shows that the reader itself reports a missing parameter.
  es6511(&e, &value, &found);
  EXPECT_EQ(found, 0);
  const double parameter = 2.5;
  es6501(&e, &parameter);
  es6511(&e, &value, &found);
  EXPECT_EQ(found, 1);
  EXPECT_EQ(value, 2.5);
}

// ---- B-curves --------------------------------------------------------------------------------------

struct Curve {
  // Four poles of order 3 need 4 + 3 = 7 knots. Poles are x, y, z and weight, so poles[7] is the
  // weight of the second pole, which later tests change.
  std::vector<double> knots{0, 0, 0, 0.5, 1, 1, 1};
  std::vector<double> poles{0, 0, 0, 1, 10, 0, 0, 1, 20, 10, 0, 1, 30, 10, 0, 1};
};

int BcurveFlags(tag_t c) {
  int header[3];
  ES_read_optional_ints(c, ES_KEY_BCURVE_HEADER, 1, header);
  // The flags are the third integer of the header: 1 and 2 for the two creator flags, 4 for equal
  // weights and 8 for defining data that is in step with the curve.
  return header[2];
}

TEST_F(GeometryRecords, EntitySurfaceLoadsReadTheDataEntriesOfTheStoredSurface) {
  // The foreign-surface entity with integer data -101 and doubles -102; a legacy face on it.
  tag_t surface = NULL_TAG;
  const int subtype = 0, two = 2, three = 3, ints_id = -101, reals_id = -102;
  es6700(&subtype, &surface);
  const int ints[2] = {4, 5};
  const double reals[3] = {1, 2, 3};
  es6701(&surface, &ints_id, &two, ints);
  es6702(&surface, &reals_id, &three, reals);
  const int type = 65, sense = 1, zero = 0;
  const double box[4] = {0, 1, 0, 1};
  tag_t face = NULL_TAG;
  es7100(&surface, &type, box, &sense, &zero, &zero, &zero, &zero, &face);

  QF_AIMS_register_surface_loader(Loader);
  const int number = 1;
  double value = -1;
  int a[2] = {0, 0}, b[2] = {0, 0}, c = -1, status = -1;
  g_last_request = nullptr;
  es6612(&face, &number, &value, a, b, &c, &status);
  EXPECT_EQ(status, ES_LOAD_OK);
  EXPECT_EQ(value, 42.0);
  // `b` matches the lengths 2 and 3 of the integer and double entries, and `a` the order in which
  // they were written. `c` stays 0 until an entry -2 exists.
  EXPECT_EQ(a[0], 1);
  EXPECT_EQ(a[1], 2);
  EXPECT_EQ(b[0], 2);
  EXPECT_EQ(b[1], 3);
  EXPECT_EQ(c, 0);
  ASSERT_NE(g_last_request, nullptr);
  EXPECT_EQ(g_last_request->entity, face);
  EXPECT_EQ(g_last_request->type, 4);
  EXPECT_EQ(g_last_request->flags, 1);

  // An entry -2 keeps the surface from being loaded.
  const int further_id = -2, one = 1, further = 6;
  es6701(&surface, &further_id, &one, &further);
  // Without this reset the request of the first load would still be there and the check for no
  // call could not succeed.
  g_last_request = nullptr;
  es6612(&face, &number, &value, a, b, &c, &status);
  EXPECT_EQ(status, ES_LOAD_SKIPPED);
  // The value stored under -2 is handed back in `c`, although nothing is loaded.
  EXPECT_EQ(c, 6);
  EXPECT_EQ(g_last_request, nullptr);
  QF_AIMS_register_surface_loader(nullptr);
  const tag_t plain = NewEntity();
  es6612(&plain, &number, &value, a, b, &c, &status);
  EXPECT_EQ(status, ES_LOAD_FAILED);
}

// Values are dealt out from the last field backwards: with fields {first, second}, values[0] =
// 12.5 goes to `second` and values[1] = 0.1 to `first`.
TEST_F(GeometryRecords, FeatureExpressionsTakeTheValuesInReverseFieldOrder) {
  const tag_t surface = NewEntity();
  const double values[2] = {12.5, 0.1};
  es6570(&surface, values);  // no feature: nothing to do
  const tag_t feature = FREC_create_feature(part_, "surface feature", {surface});
  es6570(&surface, values);  // no fields: nothing to do
  const tag_t first = EXP_create_number_expression(part_, "first=1", {});
  const tag_t second = EXP_create_number_expression(part_, "second=2", {});
  FREC_set_parms(feature, {first, second});
  es6570(&surface, values);
  double got = 0;
  EXP_kf_ask_value_of_exp(second, &got);
  EXPECT_EQ(got, 12.5);
  EXP_kf_ask_value_of_exp(first, &got);
  // An exact comparison on purpose: 0.1 has no finite binary form, so a value shortened on its way
  // into the expression would be noticed.
  EXPECT_EQ(got, 0.1);
  EXP_set_lock(second, true);
  // A locked expression raises an error; the call does not skip it silently.
  EXPECT_EQ(ErrorCodeOf([&] { es6570(&surface, values); }), EXP_ERR_LOCKED);
}

TEST_F(GeometryRecords, BcurveHeaderBitsDefinitionAndDefiningData) {
  Curve curve;
  const int n = 4, k = 3, a = 1;
  tag_t c = NULL_TAG;
  es0900(&n, &k, &a, curve.knots.data(), curve.poles.data(), &c);
  EXPECT_EQ(es0001(&c), ES_TYPE_BCURVE);
  EXPECT_FALSE(RM_is_condemned(c));
  // 1 for the flag `a` plus 4 because the four weights are equal.
  EXPECT_EQ(BcurveFlags(c), 5);
  // Changes the weight of the second pole in the local array; curve `c` has been written already
  // and keeps its weights of 1.
  curve.poles[7] = 2.0;
  tag_t weighted = NULL_TAG;
  es0900(&n, &k, &a, curve.knots.data(), curve.poles.data(), &weighted);
  EXPECT_EQ(BcurveFlags(weighted), 1);
  // es0902 leaves its curve condemned, while es0900 above does not.
  EXPECT_TRUE(RM_is_condemned(es0902(4, 3, 0, 1, curve.knots.data(), curve.poles.data())));

  // Replacing the definition keeps bit 3, takes the flags anew and the weights within 1e-10.
  es0929sync(c, false);
  EXPECT_EQ(BcurveFlags(c), 5) << "no defining points yet";
  const double points[6] = {0, 0, 0, 30, 10, 0}, parameters[2] = {0, 1};
  const int two = 2, none = 0;
  es0928(&c, &two, &none, points, parameters, nullptr);
  // Now that two defining points exist, the same call sets the 8. Before es0928 it had nothing to
  // mark and the flags stayed at 5.
  es0929sync(c, false);
  EXPECT_EQ(BcurveFlags(c), 5 | 8);
  curve.poles[7] = 1.0 + 1e-11;
  es0941(&c, 4, 3, 0, 1, curve.knots.data(), curve.poles.data());
  // The new flags 0 and 1 replace the old 1 and 0, giving 2. A weight off by 1e-11 still counts as
  // equal, which adds 4, and the 8 is kept: 14 in all.
  EXPECT_EQ(BcurveFlags(c), 2 | 4 | 8);
  curve.poles[7] = 1.5;
  es0941(&c, 4, 3, 0, 1, curve.knots.data(), curve.poles.data());
  EXPECT_EQ(BcurveFlags(c), 2 | 8);
  // With true the call clears the 8 whatever defining points are stored, so 10 becomes 2.
  es0929sync(c, true);
  EXPECT_EQ(BcurveFlags(c), 2);

  int np = 0;
  es0918np(&c, &np);
  EXPECT_EQ(np, 2);
  double back[6];
  const int first = 1;
  es0918(&c, &first, &two, back);
  // back[3] is the x of the second point, as the points are packed three values apiece.
  EXPECT_EQ(back[3], 30.0);
  const double zero = 0.0;
  // Zero values are not stored, and es0918t answers 0 for what is absent; `t` starts at -1 to
  // prove that it was written.
  es0928t(&c, &zero, &none);
  double t = -1;
  es0918t(&c, &t);
  EXPECT_EQ(t, 0.0) << "nothing written for zero values";
  const double positive = 0.25;
  const int integer = 3;
  es0928t(&c, &positive, &integer);
  es0918t(&c, &t);
  EXPECT_EQ(t, 0.25);

  // Conditions keep index, vector and type through the item structure.
  const int indices[2] = {1, 2}, types[2] = {7, 8};
  const double vectors[6] = {1, 0, 0, 0, 1, 0};
  es0928s(&c, &two, indices, vectors, types);
  int ri[2], rt[2];
  double rv[6];
  es0918s(&c, &first, &two, ri, rv, rt);
  EXPECT_EQ(ri[1], 2);
  EXPECT_EQ(rv[4], 1.0);
  EXPECT_EQ(rt[1], 8);
  int counts[6];
  es0918i(&c, &counts[0], &counts[1], &counts[2], &counts[3], &counts[4], &counts[5]);
  // The counts cover the two defining points, the two conditions and the integer 3 stored by
  // es0928t just before.
  EXPECT_EQ(counts[0], 2);
  EXPECT_EQ(counts[2], 2);
  EXPECT_EQ(counts[3], 0);
  EXPECT_EQ(counts[5], 3);
}

TEST_F(GeometryRecords, BcurveObjectValuesAndConstraintFlags) {
  Curve curve;
  const tag_t c = es0901(4, 3, 0, 0, curve.knots.data(), curve.poles.data());
  const double points[9] = {0, 0, 0, 10, 0, 0, 30, 10, 0}, parameters[3] = {0, 0.5, 1};
  const int three = 3, none = 0;
  es0928(&c, &three, &none, points, parameters, nullptr);
  int count = -1;
  int* flags = nullptr;
  ES_read_b_curve_constraint_type(c, &count, &flags);
  // Without constraints the reader gives a count of 0 and a null array, so there is nothing to
  // free.
  EXPECT_EQ(count, 0);
  EXPECT_EQ(flags, nullptr);
  const int given[4] = {0, 2, 0, 1};
  ES_write_b_curve_constraint_type(c, 4, given);
  // The indices count from 0 and name the entries that are not 0. The kind is not kept: the 2
  // given for index 1 is read back as 1.
  EXPECT_EQ(Kora::OM::TagToTypedPointer<Kora::BCURVE>(c, Kora::BCURVEClassId)->AskConstrainedIndices(),
            (std::vector<int>{1, 3}));
  // Index 3 is past the three defining points and is left out of the flags.
  ES_read_b_curve_constraint_type(c, &count, &flags);
  ASSERT_EQ(count, 3);
  EXPECT_EQ(std::vector<int>(flags, flags + 3), (std::vector<int>{0, 1, 0}));
  // The flag array belongs to the caller and is released with SM_free.
  SM_free(flags);
  ES_write_b_curve_algorithm_version(c, 7);
  EXPECT_EQ(ES_read_b_curve_algorithm_version(c), 7);
  ES_write_b_curve_ls_uniform_segments(c, true);
  EXPECT_TRUE(ES_read_b_curve_ls_uniform_segments(c));
}

TEST_F(GeometryRecords, BcurveOccurrenceReadsInItsFrameCopiesThereAndRefusesWrites) {
  Curve curve;
  tag_t prototype = NULL_TAG;
  const tag_t occ =
      OccurrenceOf([&] { return es0901(4, 3, 1, 0, curve.knots.data(), curve.poles.data()); }, &prototype);
  double pole[4];
  const int second = 2;
  es0915(&occ, &second, pole);
  EXPECT_NEAR(pole[0], 5.0, 1e-12);
  // The second pole (10, 0, 0) goes through the placement to (5, 10, 0).
  EXPECT_NEAR(pole[1], 10.0, 1e-12);
  const int mode = 1;
  tag_t copy = NULL_TAG;
  es0905(&occ, &mode, &copy);
  const int one = 1;
  // Reads the raw record of the copy, so no occurrence transform can take part: the moved
  // coordinates must be the stored ones.
  rm403(&copy, &ES_KEY_BCURVE_POLES, &second, &one, pole);
  EXPECT_NEAR(pole[1], 10.0, 1e-12) << "the copy lies where the occurrence shows the curve";
  EXPECT_FALSE(RM_is_condemned(copy));

  const int n = 4, k = 3, a = 0;
  // B-curve writers raise ES_ERR_OCCURRENCE_WRITE, whereas the B-surface writer above raises
  // ASSY_ERR_OCCURRENCE_WRITE.
  EXPECT_EQ(ErrorCodeOf([&] { es0921(&occ, &n, &k, &a); }), ES_ERR_OCCURRENCE_WRITE);
  EXPECT_EQ(ErrorCodeOf([&] { ES_write_b_curve_algorithm_version(occ, 3); }), ES_ERR_OCCURRENCE_WRITE);
  // The refused es0921 carried the flag 0, so a write that got through would have cleared the 1.
  EXPECT_EQ(BcurveFlags(prototype), 1 | 4);
  const tag_t none = NULL_TAG;
  int got = 0;
  EXPECT_EQ(ErrorCodeOf([&] { es0911(&none, &got, &got, &got); }), ES_ERR_NO_TRANSFORMABLE_GEOMETRY);
}

TEST_F(GeometryRecords, DefiningPointsFromKnotsAndEvaluatorCurves) {
  Curve curve;
  const tag_t c = es0901(4, 3, 0, 0, curve.knots.data(), curve.poles.data());
  // One point per distinct knot: 0, 0.5 and 1 give three, although the curve has seven knots and
  // four poles.
  EXPECT_EQ(es0830x(&c), 3);
  double point[7];
  const int third = 3;
  es0810x(&c, &third, point);
  // The parameter comes first and the coordinates follow it, so x is point[1].
  EXPECT_EQ(point[0], 1.0);
  EXPECT_NEAR(point[1], 30.0, 1e-9) << "the curve ends at its last pole";
  EXPECT_NEAR(point[2], 10.0, 1e-9);
  const int live = EV__ask_n_live_blocks();
  BCEV_bcurve_uw_s* data = es0950(c);
  ASSERT_NE(data, nullptr);
  // Takes the address of the pointer, unlike ev4350 for surfaces, and must bring the block count
  // back to where it was.
  ev0952(&data);
  EXPECT_EQ(EV__ask_n_live_blocks(), live);
}

// ---- Splines and curves on surfaces ------------------------------------------------------------------

TEST_F(GeometryRecords, SplinePointsAndSegments) {
  const int closed = 2;
  tag_t spline = NULL_TAG;
  es0800(&closed, &spline);
  EXPECT_EQ(es0001(&spline), ES_TYPE_SPLINE);
  EXPECT_EQ(es0002(&spline), 2);
  // A spline point has seven values: the parameter, then x, y, z, then three more.
  const double p1[7] = {0, 1, 2, 3, 4, 5, 6};
  es0802(&spline, p1);
  const double more[14] = {0.5, 1, 1, 1, 0, 0, 1, 1.0, 2, 2, 2, 0, 1, 0};
  const int two = 2;
  es0803(&spline, &two, more);
  EXPECT_EQ(es0830(&spline), 3);
  double ends[2];
  es0814(&spline, ends);
  EXPECT_EQ(ends[1], 1.0);
  double raw[14];
  const int second = 2, first = 1;
  // Reads two points from the second one on. raw[7] is then the parameter of the third point and
  // raw[8] its x, 2.0.
  es0816(&spline, &second, &two, raw);
  EXPECT_EQ(raw[8], 2.0);
  double point[3];
  es0812(&spline, &first, point);
  // es0812 leaves out the parameter, so point[0] is the x of the first point.
  EXPECT_EQ(point[0], 1.0);
  // Removes one point starting at the first, so three become two.
  es0822(&spline, &first, &first);
  EXPECT_EQ(es0830(&spline), 2);

  const int open = 1;
  const double start[2] = {0, 0}, end[2] = {2, 4};
  tag_t sp = NULL_TAG;
  es07l(&open, start, end, &sp);
  ASSERT_NE(sp, NULL_TAG);
  double items[10];
  rm403(&sp, &ES_KEY_SEGMENTS, &first, &two, items);
  // Two items of five values: the parameter, u and v, then the pair (1, 2). The line from (0, 0)
  // to (2, 4) gives one item for either end.
  EXPECT_EQ(std::vector<double>(items, items + 10), (std::vector<double>{0, 0, 0, 1, 2, 1, 2, 4, 1, 2}));
  double pair[2], t = 0, uv[2];
  es0713(&sp, &first, pair, &t, uv);
  EXPECT_EQ(pair[1], 2.0);
  // Index 1 returns parameter 1 and v = 4, values that stand in the second item: es0713 counts
  // segments and answers with the end of the segment.
  EXPECT_EQ(t, 1.0);
  EXPECT_EQ(uv[1], 4.0);
  const int unknown = 4;
  es0700(&unknown, &sp);
  // `sp` still held the tag of the earlier curve, so the null was written by es0700.
  EXPECT_EQ(sp, NULL_TAG) << "no entity of an undefined class";
}

TEST_F(GeometryRecords, SurfaceIntegerOfALegacyFaceIsItsSense) {
  tag_t surface = NULL_TAG;
  const int subtype = 0;
  es6700(&subtype, &surface);
  const int type = 65, sense = -1, zero = 0;
  const double box[4] = {0, 1, 0, 1};
  tag_t face = NULL_TAG;
  es7100(&surface, &type, box, &sense, &zero, &zero, &zero, &zero, &face);
  int value = 0;
  es1618(&face, &value);
  // es1618 returns the sense given to es7100, although the face has no record 66 of its own.
  EXPECT_EQ(value, -1);
  const int flipped = 1;
  es1619(&face, &flipped);
  es1618(&face, &value);
  EXPECT_EQ(value, 1);
  int read_sense = 0;
  es7113(&face, &read_sense);
  EXPECT_EQ(read_sense, 1) << "the face's own sense changed";
  EXPECT_EQ(Count(face, ES_KEY_R66), 0) << "a face keeps no record 66";
  // Other entities keep the integer in record 66.
  const int seven = 7;
  // Gives the surface its record 66 before es1619 writes to it; `flipped` is reused here merely
  // for its value 1.
  rm202(&surface, &ES_KEY_R66, &flipped, &zero);
  es1619(&surface, &seven);
  es1618(&surface, &value);
  EXPECT_EQ(value, 7);
}

TEST_F(GeometryRecords, PatternModeReadsTheInstanceFromThePatternModule) {
  Curve curve;
  const int n = 4, k = 3, a = 0;
  tag_t c = NULL_TAG;
  es0900(&n, &k, &a, curve.knots.data(), curve.poles.data(), &c);
  const int closure = 1;
  tag_t spline = NULL_TAG;
  es0800(&closure, &spline);
  const double stored_point[7] = {0, 1, 2, 3, 0, 0, 1};
  es0802(&spline, stored_point);

  // The instance differs from the stored curve and spline in counts and values, so a result shows
  // which source answered.
  PAT_instance_data_s instance;
  instance.n = 2;
  instance.k = 2;
  instance.flag_a = 1;
  instance.knots = {0, 0, 2, 2};
  instance.poles = {5, 5, 5, 1, 8, 8, 8, 1};
  instance.spline_points = {0.5, 9, 9, 9, 1, 0, 0};
  PAT_enter_pattern_mode(instance);
  int rn = 0, rk = 0, ra = 0;
  // Sized for the instance: 2 + 2 = 4 knots and 2 * 4 = 8 pole values. The stored curve would need
  // 7 and 16, so this es0910 call depends on pattern mode being on.
  double knots[4] = {0}, poles[8] = {0};
  es0910(&c, &rn, &rk, &ra, knots, poles);
  double point[7];
  const int one = 1, two = 2;
  es0810(&spline, &one, point);
  double pole[4];
  es0916(&c, &two, &one, pole);
  const int far_pole = 3;
  // Index 3 exists among the four stored poles but not among the two of the instance, so the limit
  // comes from the instance.
  const int bad = ErrorCodeOf([&] { es0916(&c, &far_pole, &one, pole); });
  // The mode is left before the results are compared, so nothing that fails below can leave it
  // switched on.
  PAT_leave_pattern_mode();
  EXPECT_EQ(rn, 2);
  EXPECT_EQ(rk, 2);
  EXPECT_EQ(ra, 1);
  EXPECT_EQ(std::vector<double>(knots, knots + 4), instance.knots);
  EXPECT_EQ(std::vector<double>(poles, poles + 8), instance.poles);
  EXPECT_EQ(point[1], 9.0);
  EXPECT_EQ(pole[0], 8.0);
  EXPECT_EQ(bad, PAT_ERR_BAD_INDEX);

  // Out of pattern mode the records answer again.
  es0911(&c, &rn, &rk, &ra);
  EXPECT_EQ(rn, 4);
  es0810(&spline, &one, point);
  EXPECT_EQ(point[1], 1.0);
}

// The points of a curve entity at the ends and in the middle of its limits.
std::vector<double> PointsOf(tag_t curve) {
  EVC_evaluator_ptr evaluator(EVC_initialize(curve));
  std::vector<double> out;
  for (double f : {0.0, 0.5, 1.0}) {
    double p[3];
    // Samples by fraction of the limits, so curves with different parameter ranges can still be
    // compared point by point.
    EVC_evaluate(evaluator.get(), evaluator->limits[0] + f * (evaluator->limits[1] - evaluator->limits[0]), p);
    out.insert(out.end(), p, p + 3);
  }
  return out;
}

void ExpectNear(const std::vector<double>& a, const std::vector<double>& b, const char* what) {
  // The assertion leaves only this helper, not the calling test; it keeps the loop from reading
  // past the shorter vector.
  ASSERT_EQ(a.size(), b.size()) << what;
  for (size_t i = 0; i < a.size(); ++i) EXPECT_NEAR(a[i], b[i], 1e-9) << what << " value " << i;
}

TEST_F(GeometryRecords, CurveCopyByTypeLiesWhereTheCurveLies) {
  // A frame turned a quarter about z; the arc has no matrix entity of its own yet.
  const double turned[9] = {0, 1, 0, -1, 0, 0, 0, 0, 1};
  const double centre[3] = {10, 2, 1};
  const double s[3] = {1, 2, 3}, e[3] = {4, -5, 6};
  const tag_t line = CURVE_create_line(NULL_TAG, s, e);
  const tag_t arc = CURVE_create_arc(NULL_TAG, turned, centre, 3.0, 0.25, 2.0);
  const tag_t matrix = ES_create_matrix_in_part(NULL_TAG, turned, MATRIX_FORM_ORTHONORMAL);
  const int ellipse = CONIC_TYPE_ELLIPSE;
  const double legacy[13] = {0.2, 1.0, 1.0, 0, 0, 0, 0, 2.0, 3.0, 4.0, 2.0, std::sin(0.3), std::cos(0.3)};
  tag_t conic = NULL_TAG;
  int status = -1;
  es0600(&ellipse, &matrix, legacy, &conic, &status);
  ASSERT_EQ(status, 0);
  // Type and position are compared, not tags of matrices or other records, so a copy may store its
  // frame differently as long as it lies in the same place.
  for (tag_t curve : {line, arc, conic}) {
    tag_t copy = NULL_TAG;
    es1641(&curve, &copy);
    ASSERT_NE(copy, NULL_TAG);
    ASSERT_NE(copy, curve);
    EXPECT_EQ(RM_ask_entity_type(copy), RM_ask_entity_type(curve));
    ExpectNear(PointsOf(copy), PointsOf(curve), "copy");
  }

  // Splines point by point, B-curves by es0905, anything else as a point.
  const int closed = 2;
  tag_t spline = NULL_TAG;
  es0800(&closed, &spline);
  const double points[14] = {0, 1, 2, 3, 0, 0, 1, 1, 4, 5, 6, 1, 0, 0};
  const int two = 2;
  es0803(&spline, &two, points);
  tag_t spline_copy = NULL_TAG;
  es1641(&spline, &spline_copy);
  EXPECT_EQ(es0002(&spline_copy), 2);
  ASSERT_EQ(es0830(&spline_copy), 2);
  double read[14];
  const int first = 1;
  es0816(&spline_copy, &first, &two, read);
  // Spline copies must match bit for bit, the last three values of each point included; the curves
  // above are allowed 1e-9.
  EXPECT_EQ(std::vector<double>(read, read + 14), std::vector<double>(points, points + 14));

  Curve curve;
  const int n = 4, k = 3, a = 1;
  tag_t bcurve = NULL_TAG, bcurve_copy = NULL_TAG;
  es0900(&n, &k, &a, curve.knots.data(), curve.poles.data(), &bcurve);
  es1641(&bcurve, &bcurve_copy);
  double poles[16];
  es0914(&bcurve_copy, &n, poles);
  EXPECT_EQ(std::vector<double>(poles, poles + 16), curve.poles);
  EXPECT_FALSE(RM_is_condemned(bcurve_copy));

  const double xyz[3] = {7, 8, 9};
  const tag_t point = POINT_create(NULL_TAG, xyz);
  tag_t point_copy = NULL_TAG;
  es1641(&point, &point_copy);
  double got[3];
  ES_ask_coordinates_of_point(point_copy, got);
  EXPECT_EQ(std::vector<double>(got, got + 3), std::vector<double>(xyz, xyz + 3));

  const int open = 1;
  const double from[2] = {0, 0}, to[2] = {1, 1};
  tag_t sp = NULL_TAG;
  es07l(&open, from, to, &sp);
  // A marker that is not null: es1641 has to leave the output as it was and not set it to
  // NULL_TAG, so callers need to set it beforehand.
  tag_t untouched = 12345;
  es1641(&sp, &untouched);
  EXPECT_EQ(untouched, 12345u) << "curves on surfaces are not copied";
}

}  // namespace
}  // namespace records_test
