// Curve entity records: B-curve creation, definition, readers through the transformable-geometry
// factory, writers that refuse occurrences, the B-curve object's fitting values, splines through
// defining points and curves on surfaces.
#include <es_curve_records.h>
#include <es_records.h>
#include <kora/error.h>
#include <kora/es_geom_entities.h>
#include <kora/evaluators.h>
#include <kora/hgeom.h>
#include <kora/legacy_commons.h>
#include <kora/legacy_curves.h>
#include <kora/pattern_mode.h>
#include <kora/conic.h>
#include <kora/curve_entities.h>
#include <kora/om.h>
#include <kora/rm.h>
#include <kora/rm_entity_ops.h>
#include <kora/rm_records.h>
#include <kora/sm.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// The rm calls take their arguments by address, so even a plain count or item number of one needs
// a named object to point at.
constexpr int kOne = 1;
constexpr int kPointsCode = 59;
constexpr int kParametersCode = 69;
constexpr int kWCode = 1;
constexpr int kValueCode = 541;
constexpr int kIntegerCode = 2;

// Turns a record code into the key the rm calls expect. The lookup goes through the table at run
// time, so these keys cannot be constants like the ES_KEY ones.
int Key(int code) { return RM__record_type_codes[code][0]; }
int Count(tag_t e, int key) { return rm503(&e, &key); }

using Geometry = std::shared_ptr<Kora::Geometry::TransformableGeometry>;

// The stored entity and placement of a tag; 660008 when there is none.
Geometry Resolve(tag_t tag) {
  // Callers dereference the result without a null check, so they depend on ERROR_raise leaving
  // this function when there is no geometry.
  Geometry g = Kora::Geometry::Factory::GetTransformableGeometry(tag);
  if (!g) {
    ERROR_raise(__FILE__, __LINE__, ES_ERR_NO_TRANSFORMABLE_GEOMETRY,
                "Could not get the TransformableGeometry object for [%u]", tag);
  }
  return g;
}

// Expects a stored entity, not an occurrence. Readers resolve the tag first and writers refuse
// occurrences before they get here. The result can be null, which the callers test for.
Kora::BCURVE* Object(tag_t stored) {
  return Kora::OM::TagToTypedPointer<Kora::BCURVE>(stored, Kora::BCURVEClassId);
}

// Writers of B-curves check occurrences themselves.
void RejectOccurrence(tag_t curve) { ES_reject_occurrence_write(curve); }

// Poles are four doubles apart with the weight last, and each weight is compared with the first
// one. Weights 1, 1, 0.5 fail at i = 2 with a difference of -0.5. With one pole or none the loop
// does not run and the answer is true. The last argument chooses between the eqz test and a fixed
// limit of 1e-10.
bool EqualWeights(int n, const double* poles, bool tolerance_test) {
  for (int i = 1; i < n; ++i) {
    const double difference = poles[4 * i + 3] - poles[3];
    if (tolerance_test ? eqz(&difference) == 0 : std::fabs(difference) > 1e-10) return false;
  }
  return true;
}

// Does nothing when the checking level is below 1. It reads the curve back from its records, so it
// has to come after the header, knots and poles are all written.
void Validate(tag_t curve) {
  if (MACH__checking_level < 1) return;
  int code = 0;
  BC_validate_bcurve_entity(curve, &code);
  if (code == 0) return;
  char message[512];
  std::snprintf(message, sizeof message, "Spline[%d] fails validation: %s, with freeform version =%d\n",
                static_cast<int>(curve), CRV_ERRORS_return_error_msg(code), BSRF_crvfit_qur_vers());
  ERROR_assertion_failed(__FILE__, __LINE__, message);
}

// Adds one header item, n + k knots and n poles of four doubles. With n = 4 and k = 4 that is 8
// knots and 16 pole doubles. It clears nothing first, so it suits a curve that has no definition
// records yet; es0941 is the path that replaces existing ones.
void WriteDefinition(tag_t c, int n, int k, int flags, const double* knots, const double* poles) {
  const int header[3] = {n, k, flags};
  rm202(&c, &ES_KEY_BCURVE_HEADER, &kOne, header);
  const int nk = n + k;
  rm203(&c, &ES_KEY_BCURVE_KNOTS, &nk, knots);
  rm203(&c, &ES_KEY_BCURVE_POLES, &n, poles);
}

tag_t NewBcurve(tag_t part, bool condemn) {
  return ES_create_entity(Kora::BCURVEClassId, part, 0, condemn, true);
}

// Common path of es0900, es0901 and es0902. The two flag arguments count as set only when they
// equal 1, while the equal-weights flag is worked out from the poles and not taken from the
// caller.
tag_t Create(tag_t part, int n, int k, int flag_a, int flag_b, const double* knots, const double* poles,
             bool condemn) {
  const tag_t c = NewBcurve(part, condemn);
  int flags = (flag_a == 1 ? ES_BCURVE_FLAG_A : 0) | (flag_b == 1 ? ES_BCURVE_FLAG_B : 0);
  if (EqualWeights(n, poles, true)) flags |= ES_BCURVE_FLAG_EQUAL_WEIGHTS;
  WriteDefinition(c, n, k, flags, knots, poles);
  Validate(c);
  return c;
}

// The zeros are set first so that a read that delivers nothing leaves n, k and the flags at zero.
// Loops and array sizes built on them then come out empty.
void ReadHeader(tag_t stored, int header[3]) {
  header[0] = header[1] = header[2] = 0;
  ES_read_optional_ints(stored, ES_KEY_BCURVE_HEADER, 1, header);
}

// The first index is 1-based. Poles are read from the stored entity and then, if the geometry
// carries a transform, moved one by one within the caller's buffer.
void ReadPoles(const Geometry& g, int first, int count, double* poles) {
  if (count <= 0) return;
  const tag_t stored = g->AskStoredEntity();
  rm403(&stored, &ES_KEY_BCURVE_POLES, &first, &count, poles);
  if (!g->IsTransformed()) return;
  for (int i = 0; i < count; ++i) {
    double pole[4];
    // The pole is copied out because its slot in the buffer is also where the transformed result
    // goes.
    std::copy(poles + 4 * i, poles + 4 * i + 4, pole);
    g->TransformPole(pole, poles + 4 * i);
  }
}

// Raw layout of one S- or C-condition item: an index, three doubles (four units each) and a type.
struct Condition {
  // Index in unit 0, the doubles starting at units 1, 5 and 9, type in unit 13: 1 + 3 * 4 + 1 = 14
  // units. Each double fills the first two of its four units.
  int32_t units[14];
};
// A double starts at an odd unit, which need not be aligned for a double, so it is moved with
// memcpy and not read through a cast pointer.
double ConditionValue(const Condition& c, int i) {
  double v = 0.0;
  std::memcpy(&v, &c.units[1 + 4 * i], sizeof v);
  return v;
}
void SetConditionValue(Condition& c, int i, double v) { std::memcpy(&c.units[1 + 4 * i], &v, sizeof v); }

// Items run from first to first + count - 1. The vectors are handed back as stored, since the
// geometry is used here just to find the stored entity. The vectors buffer needs three doubles per
// item.
void ReadConditions(tag_t curve, int key, int first, int count, int* indices, double* vectors, int* types) {
  const Geometry g = Resolve(curve);
  const tag_t stored = g->AskStoredEntity();
  for (int i = 0; i < count; ++i) {
    const auto* c = static_cast<const Condition*>(RM_ask_complex_record(stored, key, first + i, RM_access_read));
    indices[i] = c->units[0];
    for (int j = 0; j < 3; ++j) vectors[3 * i + j] = ConditionValue(*c, j);
    types[i] = c->units[13];
  }
}

// Fills an item that must already exist, writing straight into the record's memory.
// AppendConditions makes the item first, while RewriteConditions relies on it being there. The
// occurrence check is left to those two.
void WriteCondition(tag_t curve, int key, int item, int index, const double* vector, int type) {
  auto* c = static_cast<Condition*>(RM_ask_complex_record(curve, key, item, RM_access_write));
  c->units[0] = index;
  for (int j = 0; j < 3; ++j) SetConditionValue(*c, j, vector[j]);
  c->units[13] = type;
}

void AppendConditions(tag_t curve, int key, int count, const int* indices, const double* vectors, const int* types) {
  RejectOccurrence(curve);
  for (int i = 0; i < count; ++i) {
    int item = 0;
    // Adds an empty item and returns its number, which WriteCondition then fills in.
    rm206(&curve, &key, &item);
    WriteCondition(curve, key, item, indices[i], vectors + 3 * i, types[i]);
  }
}

void RewriteConditions(tag_t curve, int key, int first, int count, const int* indices, const double* vectors,
                       const int* types) {
  RejectOccurrence(curve);
  for (int i = 0; i < count; ++i) WriteCondition(curve, key, first + i, indices[i], vectors + 3 * i, types[i]);
}

}  // namespace

// ---- B-curve creation and definition -------------------------------------------------------------------

void es0900(const int* n, const int* k, const int* flag_a, const double* knots, const double* poles, tag_t* curve) {
  *curve = Create(NULL_TAG, *n, *k, *flag_a, 0, knots, poles, false);
}

// Differs from es0900 in taking the second flag as well; both make the curve with condemn off,
// unlike es0902.
tag_t es0901(int n, int k, int flag_a, int flag_b, const double* knots, const double* poles) {
  return Create(NULL_TAG, n, k, flag_a, flag_b, knots, poles, false);
}

// The extra leading NULL_TAG selects the overload below that takes a part, so this is not a call
// to itself.
tag_t es0902(int n, int k, int flag_a, int flag_b, const double* knots, const double* poles) {
  return es0902(NULL_TAG, n, k, flag_a, flag_b, knots, poles);
}

tag_t es0902(tag_t part, int n, int k, int flag_a, int flag_b, const double* knots, const double* poles) {
  return Create(part, n, k, flag_a, flag_b, knots, poles, true);
}

// Copies the header, knots and poles; fitting points, conditions and the object's own values are
// not carried over. Mode 2 creates the copy with condemn on, any other mode with it off.
void es0905(const tag_t* curve, const int* mode, tag_t* copy) {
  const Geometry g = Resolve(*curve);
  const tag_t source = g->AskStoredEntity();
  const tag_t c = NewBcurve(NULL_TAG, *mode == 2);
  int header[3];
  ReadHeader(source, header);
  // The header goes over whole, so the flag bits, including equal weights, are kept as they were
  // and not worked out again.
  rm202(&c, &ES_KEY_BCURVE_HEADER, &kOne, header);
  const int n = header[0], nk = header[0] + header[1];
  // Knots and poles go over one at a time, so no buffer sized by n and k is needed. Item numbers
  // start at 1, and a zero header makes both loops do nothing.
  for (int i = 1; i <= nk; ++i) {
    double knot = 0.0;
    rm403(&source, &ES_KEY_BCURVE_KNOTS, &i, &kOne, &knot);
    rm203(&c, &ES_KEY_BCURVE_KNOTS, &kOne, &knot);
  }
  for (int i = 1; i <= n; ++i) {
    double pole[4];
    // ReadPoles applies the transform, so a copy of a placed curve holds the placed poles directly
    // and no longer depends on the placement.
    ReadPoles(g, i, 1, pole);
    rm203(&c, &ES_KEY_BCURVE_POLES, &kOne, pole);
  }
  *copy = c;
}

// Writes a definition onto an existing curve entity without removing earlier records. There is no
// second flag here, so that bit is left off.
void es0930(const tag_t* curve, const int* n, const int* k, const int* flag_a, const double* knots,
            const double* poles) {
  RejectOccurrence(*curve);
  int flags = *flag_a == 1 ? ES_BCURVE_FLAG_A : 0;
  if (EqualWeights(*n, poles, true)) flags |= ES_BCURVE_FLAG_EQUAL_WEIGHTS;
  WriteDefinition(*curve, *n, *k, flags, knots, poles);
  Validate(*curve);
}

// Replaces the definition of a curve that already has one: knots and poles are removed and added
// again because their counts may change, while the single header item is rewritten in place.
void es0941(const tag_t* curve, int n, int k, int flag_a, int flag_b, const double* knots, const double* poles) {
  RejectOccurrence(*curve);
  // Uses the fixed 1e-10 limit, where Create and es0930 use the eqz test, so a borderline set of
  // weights can be flagged differently by the two paths.
  const bool equal = EqualWeights(n, poles, false);
  rm221(curve, &ES_KEY_BCURVE_KNOTS);
  rm221(curve, &ES_KEY_BCURVE_POLES);
  int header[3];
  rm402(curve, &ES_KEY_BCURVE_HEADER, &kOne, &kOne, header);
  header[0] = n;
  header[1] = k;
  // Just the three flags set below are cleared; the other bits of the word survive the
  // redefinition.
  int word = header[2] & ~(ES_BCURVE_FLAG_A | ES_BCURVE_FLAG_B | ES_BCURVE_FLAG_EQUAL_WEIGHTS);
  if (flag_a == 1) word |= ES_BCURVE_FLAG_A;
  if (flag_b == 1) word |= ES_BCURVE_FLAG_B;
  if (equal) word |= ES_BCURVE_FLAG_EQUAL_WEIGHTS;
  header[2] = word;
  rm412(curve, &ES_KEY_BCURVE_HEADER, &kOne, &kOne, header);
  const int nk = n + k;
  rm203(curve, &ES_KEY_BCURVE_KNOTS, &nk, knots);
  rm203(curve, &ES_KEY_BCURVE_POLES, &n, poles);
  Validate(*curve);
}

// The header is not touched, so the count has to equal its n + k. Readers such as es0910 work out
// how many knots to fetch from the header and not from the records.
void es0942(const tag_t* curve, const int* count, const double* knots) {
  RejectOccurrence(*curve);
  rm221(curve, &ES_KEY_BCURVE_KNOTS);
  rm203(curve, &ES_KEY_BCURVE_KNOTS, count, knots);
  Validate(*curve);
}

// ---- B-curve readers -----------------------------------------------------------------------------------

void es0911(const tag_t* curve, int* n, int* k, int* flag_a) {
  // While patflg is set, the pattern module supplies the data and the curve tag is not used.
  // es0912 and es0916 switch the same way.
  if (patflg != 0) {
    pat_bcurve_idata(n, k, flag_a);
    return;
  }
  const Geometry g = Resolve(*curve);
  int header[3];
  ReadHeader(g->AskStoredEntity(), header);
  *n = header[0];
  *k = header[1];
  *flag_a = header[2] & ES_BCURVE_FLAG_A;
}

void es0912(const tag_t* curve, const int* first, const int* count, double* knots) {
  if (patflg != 0) {
    pat_bcurve_knot(first, count, knots);
    return;
  }
  const Geometry g = Resolve(*curve);
  const tag_t stored = g->AskStoredEntity();
  if (*count > 0) rm403(&stored, &ES_KEY_BCURVE_KNOTS, first, count, knots);
}

// This reader and es0915 go to the entity whatever patflg says; es0916 is the one that honours it.
// That is why es0910 has to choose between them.
void es0914(const tag_t* curve, const int* count, double* poles) { ReadPoles(Resolve(*curve), 1, *count, poles); }
void es0915(const tag_t* curve, const int* index, double pole[4]) { ReadPoles(Resolve(*curve), *index, 1, pole); }
void es0916(const tag_t* curve, const int* first, const int* count, double* poles) {
  if (patflg != 0) {
    pat_bcurve_pole(first, count, poles);
    return;
  }
  ReadPoles(Resolve(*curve), *first, *count, poles);
}

void es0910(const tag_t* curve, int* n, int* k, int* flag_a, double* knots, double* poles) {
  // The header must be read first, since n and k size the two reads that follow. The caller's
  // buffers must already hold n + k knots and 4n pole doubles, so the sizes have to be known
  // beforehand, for instance from es0911.
  es0911(curve, n, k, flag_a);
  const int nk = *n + *k;
  es0912(curve, &kOne, &nk, knots);
  // A pattern instance's poles come from the pattern module like its header and knots.
  if (patflg != 0) {
    es0916(curve, &kOne, n, poles);
  } else {
    es0914(curve, n, poles);
  }
}

// The flag comes back as exactly 0 or 1, unlike the one from es0911, which is the masked bit
// itself.
void es0917(const tag_t* curve, int* flag) {
  const Geometry g = Resolve(*curve);
  int header[3];
  ReadHeader(g->AskStoredEntity(), header);
  *flag = (header[2] & ES_BCURVE_FLAG_B) != 0 ? 1 : 0;
}

// Defining points are three doubles each. They are transformed for the placement, again through a
// copy because source and result share a slot.
void es0918(const tag_t* curve, const int* first, const int* count, double* points) {
  const Geometry g = Resolve(*curve);
  const tag_t stored = g->AskStoredEntity();
  const int key = Key(kPointsCode);
  if (*count <= 0) return;
  rm403(&stored, &key, first, count, points);
  for (int i = 0; i < *count; ++i) {
    double p[3];
    std::copy(points + 3 * i, points + 3 * i + 3, p);
    g->TransformPoint(p, points + 3 * i);
  }
}

void es0918c(const tag_t* curve, const int* first, const int* count, int* indices, double* vectors, int* types) {
  ReadConditions(*curve, ES_KEY_C_CONDITIONS, *first, *count, indices, vectors, types);
}

void es0918s(const tag_t* curve, const int* first, const int* count, int* indices, double* vectors, int* types) {
  ReadConditions(*curve, ES_KEY_S_CONDITIONS, *first, *count, indices, vectors, types);
}

void es0918i(const tag_t* curve, int* points, int* w_values, int* s_conditions, int* c_conditions,
             int* object_count, int* value) {
  const Geometry g = Resolve(*curve);
  const tag_t stored = g->AskStoredEntity();
  *points = Count(stored, Key(kPointsCode));
  *w_values = Count(stored, Key(kWCode));
  *s_conditions = Count(stored, ES_KEY_S_CONDITIONS);
  *c_conditions = Count(stored, ES_KEY_C_CONDITIONS);
  // The curvature derivative count lives in the object and not in a record, so it is zero when the
  // tag yields no B-curve object.
  const Kora::BCURVE* object = Object(stored);
  *object_count = object != nullptr ? object->AskCurvatureDerivativeCount() : 0;
  *value = 0;
  const int key = Key(kIntegerCode);
  // The integer is taken only if exactly one is stored. Otherwise the zero set above stands, which
  // matches es0928t not storing values of zero or below.
  if (Count(stored, key) == 1) rm402(&stored, &key, &kOne, &kOne, value);
}

void es0918np(const tag_t* curve, int* count) { *count = Count(Resolve(*curve)->AskStoredEntity(), Key(kPointsCode)); }
void es0918npar(const tag_t* curve, int* count) {
  *count = Count(Resolve(*curve)->AskStoredEntity(), Key(kParametersCode));
}
void es0918nw(const tag_t* curve, int* count) { *count = Count(Resolve(*curve)->AskStoredEntity(), Key(kWCode)); }

// Parameters have their own count, given by es0918npar, which the caller should use to stay within
// range rather than the number of points.
void es0918p(const tag_t* curve, const int* first, const int* count, double* parameters) {
  const tag_t stored = Resolve(*curve)->AskStoredEntity();
  const int key = Key(kParametersCode);
  if (*count > 0) rm403(&stored, &key, first, count, parameters);
}

void es0918w(const tag_t* curve, const int* first, const int* count, double* w_values) {
  const tag_t stored = Resolve(*curve)->AskStoredEntity();
  const int key = Key(kWCode);
  if (*count > 0) rm403(&stored, &key, first, count, w_values);
}

void es0918t(const tag_t* curve, double* value) {
  const tag_t stored = Resolve(*curve)->AskStoredEntity();
  const int key = Key(kValueCode);
  *value = 0.0;
  if (Count(stored, key) == 1) rm403(&stored, &key, &kOne, &kOne, value);
}

// Builds evaluator data for the curve, or returns null if the header is empty, an allocation fails
// or ev091p gives nothing. The caller owns the result and releases it with ev0952, as es0810x
// does.
BCEV_bcurve_uw_s* es0950(tag_t curve) {
  int header[3] = {0, 0, 0};
  es0911(&curve, &header[0], &header[1], &header[2]);
  const int n = header[0], nk = header[0] + header[1];
  if (n < 1 || nk < 1) return nullptr;
  auto* knots = static_cast<double*>(evallo(sizeof(double) * static_cast<size_t>(nk), "es0950:1"));
  auto* poles = static_cast<double*>(evallo(sizeof(double) * 4 * static_cast<size_t>(n), "es0950:2"));
  BCEV_bcurve_uw_s* data = nullptr;
  if (knots != nullptr && poles != nullptr) {
    es0912(&curve, &kOne, &nk, knots);
    es0914(&curve, &n, poles);
    data = ev091p(header, knots, poles);
  }
  // On success the knot and pole arrays stay with the data and must not be freed here. They are
  // released below only when no data was made to hold them.
  if (data != nullptr) return data;
  evfree(knots, "es0950:3");
  evfree(poles, "es0950:4");
  return nullptr;
}

// ---- B-curve writers ---------------------------------------------------------------------------------------

void es0921(const tag_t* curve, const int* n, const int* k, const int* flag_a) {
  RejectOccurrence(*curve);
  int header[3];
  rm402(curve, &ES_KEY_BCURVE_HEADER, &kOne, &kOne, header);
  header[0] = *n;
  header[1] = *k;
  // Changes one flag and keeps the other bits of the word. Knots and poles are not resized, so the
  // caller must bring them into line with the new n and k.
  header[2] = *flag_a == 1 ? (header[2] | ES_BCURVE_FLAG_A) : (header[2] & ~ES_BCURVE_FLAG_A);
  rm412(curve, &ES_KEY_BCURVE_HEADER, &kOne, &kOne, header);
}

// Sets n and k and leaves the whole flag word alone, where es0921 also sets one flag.
void es0926(const tag_t* curve, const int* n, const int* k) {
  RejectOccurrence(*curve);
  int header[3];
  rm402(curve, &ES_KEY_BCURVE_HEADER, &kOne, &kOne, header);
  header[0] = *n;
  header[1] = *k;
  rm412(curve, &ES_KEY_BCURVE_HEADER, &kOne, &kOne, header);
}

void es0927(const tag_t* curve, const int* flag) {
  RejectOccurrence(*curve);
  ES_set_header_flag(*curve, ES_KEY_BCURVE_HEADER, 1, 3, 1, *flag == 1);
}

// Overwrites one existing pole; the index is 1-based. The four values are stored as given, with
// the weight last.
void es0925(const tag_t* curve, const int* index, const double pole[4]) {
  RejectOccurrence(*curve);
  rm413(curve, &ES_KEY_BCURVE_POLES, index, &kOne, pole);
}

// Adds to the fitting records and does not replace them; es0929 is the one that overwrites. Points
// and parameters share one count, and the w values have their own.
void es0928(const tag_t* curve, const int* n_points, const int* n_w, const double* points, const double* parameters,
            const double* w_values) {
  RejectOccurrence(*curve);
  const int points_key = Key(kPointsCode), parameters_key = Key(kParametersCode), w_key = Key(kWCode);
  if (*n_points > 0) {
    rm203(curve, &points_key, n_points, points);
    rm203(curve, &parameters_key, n_points, parameters);
  }
  if (*n_w > 0) rm203(curve, &w_key, n_w, w_values);
}

void es0928c(const tag_t* curve, const int* count, const int* indices, const double* vectors, const int* types) {
  AppendConditions(*curve, ES_KEY_C_CONDITIONS, *count, indices, vectors, types);
}

void es0928s(const tag_t* curve, const int* count, const int* indices, const double* vectors, const int* types) {
  AppendConditions(*curve, ES_KEY_S_CONDITIONS, *count, indices, vectors, types);
}

// Values of zero or below are not stored, and readers then report zero. Since each call adds an
// item and es0918t and es0918i accept exactly one, a curve should be given each value once.
void es0928t(const tag_t* curve, const double* value, const int* integer) {
  RejectOccurrence(*curve);
  const int value_key = Key(kValueCode), integer_key = Key(kIntegerCode);
  if (*value > 0.0) rm203(curve, &value_key, &kOne, value);
  if (*integer > 0) rm202(curve, &integer_key, &kOne, integer);
}

// Overwrites existing items, so the ranges must lie within what es0928 stored. The same first
// index applies to all three arrays, while each has its own count.
void es0929(const tag_t* curve, const int* first, const int* n_points, const int* n_parameters, const int* n_w,
            const double* points, const double* parameters, const double* w_values) {
  RejectOccurrence(*curve);
  const int points_key = Key(kPointsCode), parameters_key = Key(kParametersCode), w_key = Key(kWCode);
  rm413(curve, &points_key, first, n_points, points);
  if (*n_parameters > 0) rm413(curve, &parameters_key, first, n_parameters, parameters);
  if (*n_w > 0) rm413(curve, &w_key, first, n_w, w_values);
}

void es0929c(const tag_t* curve, const int* first, const int* count, const int* indices, const double* vectors,
             const int* types) {
  RewriteConditions(*curve, ES_KEY_C_CONDITIONS, *first, *count, indices, vectors, types);
}

void es0929s(const tag_t* curve, const int* first, const int* count, const int* indices, const double* vectors,
             const int* types) {
  RewriteConditions(*curve, ES_KEY_S_CONDITIONS, *first, *count, indices, vectors, types);
}

// Clearing turns the flag off and also resets the changed-degree state. Setting takes effect only
// on a curve that has defining points; on any other curve it changes nothing.
void es0929sync(tag_t curve, bool clear) {
  RejectOccurrence(curve);
  if (clear) {
    ES_set_header_flag(curve, ES_KEY_BCURVE_HEADER, 1, 3, 3, false);
    BC_clear_spline_changed_degree(curve);
  } else if (Count(curve, Key(kPointsCode)) > 0) {
    ES_set_header_flag(curve, ES_KEY_BCURVE_HEADER, 1, 3, 3, true);
  }
}

// ---- The B-curve object ------------------------------------------------------------------------------------

namespace {
// A reader may be given an occurrence, so the tag is resolved to its stored entity. A writer has
// already refused occurrences, so WriteObject can use the tag as it is.
const Kora::BCURVE* ReadObject(tag_t curve) { return Object(Resolve(curve)->AskStoredEntity()); }
Kora::BCURVE* WriteObject(tag_t curve) {
  RejectOccurrence(curve);
  return Object(curve);
}
}  // namespace

int ES_read_b_curve_algorithm_version(tag_t curve) {
  const Kora::BCURVE* b = ReadObject(curve);
  return b != nullptr ? b->AskAlgorithmVersion() : 0;
}

void ES_write_b_curve_algorithm_version(tag_t curve, int version) {
  if (Kora::BCURVE* b = WriteObject(curve)) b->SetAlgorithmVersion(version);
}

bool ES_read_b_curve_ls_uniform_segments(tag_t curve) {
  const Kora::BCURVE* b = ReadObject(curve);
  return b != nullptr && b->AskLsUniformSegments();
}

void ES_write_b_curve_ls_uniform_segments(tag_t curve, bool on) {
  if (Kora::BCURVE* b = WriteObject(curve)) b->SetLsUniformSegments(on);
}

void ES_read_b_curve_constraint_type(tag_t curve, int* count, int** flags) {
  *count = 0;
  *flags = nullptr;
  // Turns the object's list of 0-based indices into one flag per defining point. With 5 points and
  // indices 0 and 4 the result is 1, 0, 0, 0, 1. No indices gives a count of zero and a null
  // array; otherwise the caller owns the array and frees it with SM_free.
  const Kora::BCURVE* b = ReadObject(curve);
  if (b == nullptr) return;
  const std::vector<int> indices = b->AskConstrainedIndices();
  if (indices.empty()) return;
  int points = 0;
  es0918np(&curve, &points);
  *count = points;
  *flags = static_cast<int*>(SM_calloc(static_cast<size_t>(std::max(1, points)), sizeof(int)));
  for (int i : indices) {
    // An index beyond the current number of points is skipped, since it would fall outside the
    // array.
    if (i >= 0 && i < points) (*flags)[i] = 1;
  }
}

// The reverse of the reader: flags 1, 0, 2 become indices 0 and 2. A count below 1 or a null array
// stores an empty list, which removes the earlier constraints.
void ES_write_b_curve_constraint_type(tag_t curve, int count, const int* flags) {
  Kora::BCURVE* b = WriteObject(curve);
  if (b == nullptr) return;
  std::vector<int> indices;
  if (count >= 1 && flags != nullptr) {
    for (int i = 0; i < count; ++i) {
      if (flags[i] > 0) indices.push_back(i);
    }
  }
  b->SetConstrainedIndices(indices);
}

void ES_read_b_curve_curvature_derivatives(tag_t curve, int* count, int** indices, double** values, int** kinds) {
  *count = 0;
  *indices = nullptr;
  *values = nullptr;
  *kinds = nullptr;
  const Kora::BCURVE* b = ReadObject(curve);
  if (b == nullptr || b->AskCurvatureDerivativeCount() == 0) return;
  // The object fills three vectors, which are copied into separate SM arrays that the caller must
  // free. When there are none, the outputs stay null and the count zero.
  std::vector<int> i, k;
  std::vector<double> v;
  b->AskCurvatureDerivatives(&i, &v, &k);
  *count = static_cast<int>(i.size());
  *indices = static_cast<int*>(SM_calloc(i.size(), sizeof(int)));
  *values = static_cast<double*>(SM_calloc(v.size(), sizeof(double)));
  *kinds = static_cast<int*>(SM_calloc(k.size(), sizeof(int)));
  std::copy(i.begin(), i.end(), *indices);
  std::copy(v.begin(), v.end(), *values);
  std::copy(k.begin(), k.end(), *kinds);
}

void ES_write_b_curve_curvature_derivatives(tag_t curve, int count, const int* indices, const double* values,
                                            const int* kinds) {
  if (Kora::BCURVE* b = WriteObject(curve)) b->SetCurvatureDerivatives(count, indices, values, kinds);
}

// ---- Splines through defining points --------------------------------------------------------------------------

namespace {
// A closure of 2 makes a closed spline and anything else an open one. The entity subtype is 2 or 1
// to match, which lets es1641 pass a subtype straight back in as the closure.
tag_t NewSpline(tag_t part, int closure, bool condemn) {
  const bool closed = closure == 2;
  return ES_create_entity(closed ? Kora::ES_geom_tr_spline_closedClassId : Kora::ES_geom_tr_spline_openClassId, part,
                          closed ? 2 : 1, condemn, true);
}
}  // namespace

void es0800(const int* closure, tag_t* spline) { *spline = NewSpline(NULL_TAG, *closure, false); }
void es080c(tag_t part, const int* closure, tag_t* spline) { *spline = NewSpline(part, *closure, true); }
void es080c(const int* closure, tag_t* spline) { *spline = NewSpline(NULL_TAG, *closure, true); }

// Adds one item at the end and fills its seven doubles, so the order of calls is the order of the
// points.
void es0802(const tag_t* spline, const double point[7]) {
  int item = 0;
  rm206(spline, &ES_KEY_SPLINE_POINTS, &item);
  const int position = 1, seven = 7;
  rm433(spline, &ES_KEY_SPLINE_POINTS, &item, &position, &seven, point);
}

void es0803(const tag_t* spline, const int* count, const double* points) {
  if (*count <= 0) return;
  // Raw item data: a double in the first two of its four units.
  std::vector<int32_t> raw(static_cast<size_t>(*count) * 28, 0);
  // Each point takes 7 * 4 = 28 units. The second value of the second point is i = 8 and lands at
  // unit 32, which is 28 + 4. es0816 unpacks the same layout.
  for (int i = 0; i < *count * 7; ++i) std::memcpy(&raw[4 * static_cast<size_t>(i)], &points[i], sizeof(double));
  int first = 0;
  rm232(spline, &ES_KEY_SPLINE_POINTS, count, raw.data(), &first);
}

void es0816(const tag_t* spline, const int* first, const int* count, double* points) {
  if (*count <= 0) return;
  std::vector<int32_t> raw(static_cast<size_t>(*count) * 28, 0);
  rm406(spline, &ES_KEY_SPLINE_POINTS, first, count, raw.data());
  for (int i = 0; i < *count * 7; ++i) std::memcpy(&points[i], &raw[4 * static_cast<size_t>(i)], sizeof(double));
}

void es0810(const tag_t* spline, const int* index, double point[7]) {
  if (patflg != 0) {
    pat_spline_data(index, point);
    return;
  }
  rm403(spline, &ES_KEY_SPLINE_POINTS, index, &kOne, point);
}

// The parameter is the first of an item's seven doubles, so it can be read without the rest.
void es0811(const tag_t* spline, const int* index, double* parameter) {
  const int position = 1;
  rm423(spline, &ES_KEY_SPLINE_POINTS, index, &position, &kOne, parameter);
}

void es0812(const tag_t* spline, const int* index, double point[3]) {
  // Positions are 1-based, so this reads the last three of the seven doubles, point[4] to point[6]
  // as es0810 returns them.
  const int position = 5, three = 3;
  rm423(spline, &ES_KEY_SPLINE_POINTS, index, &position, &three, point);
}

// The range is the parameters of the first and last points, so the spline must have at least one
// point and its points must be stored in parameter order.
void es0814(const tag_t* spline, double parameters[2]) {
  const int last = es0830(spline);
  es0811(spline, &kOne, &parameters[0]);
  es0811(spline, &last, &parameters[1]);
}

void es0820(const tag_t* spline, const int* index, const double point[7]) {
  rm413(spline, &ES_KEY_SPLINE_POINTS, index, &kOne, point);
}

void es0822(const tag_t* spline, const int* first, const int* count) {
  rm222(spline, &ES_KEY_SPLINE_POINTS, first, count);
}

int es0830(const tag_t* spline) { return Count(*spline, ES_KEY_SPLINE_POINTS); }

namespace {
// The distinct knots of the curve and the indices (0-based) of those at 0 and at 1; false when
// either is missing.
bool DistinctKnots(const tag_t* curve, std::vector<double>* distinct, int* z, int* o) {
  int n = 0, k = 0, flag = 0;
  es0911(curve, &n, &k, &flag);
  const int nk = n + k;
  std::vector<double> knots(static_cast<size_t>(std::max(0, nk)));
  if (nk > 0) es0912(curve, &kOne, &nk, knots.data());
  int count = 0;
  double* unique = nullptr;
  // Repeated knots collapse to one. Knots 0, 0, 0, 0, 0.5, 1, 1, 1, 1 give 0, 0.5, 1, so z = 0 and
  // o = 2. The helper's array is copied and then freed with SM_free.
  get_unique_reals(nk, knots.data(), &count, &unique);
  distinct->assign(unique, unique + count);
  SM_free(unique);
  *z = -1;
  *o = -1;
  for (int i = 0; i < count && *z < 0; ++i) {
    if (std::fabs((*distinct)[i]) <= 1e-10) *z = i;
  }
  // The search for 1 starts at the knot found for 0, which relies on the knots ascending. It is
  // skipped when there is no knot at 0.
  for (int i = std::max(0, *z); *z >= 0 && i < count && *o < 0; ++i) {
    if (std::fabs((*distinct)[i] - 1.0) <= 1e-10) *o = i;
  }
  return *z >= 0 && *o >= 0;
}
}  // namespace

int es0830x(const tag_t* curve) {
  std::vector<double> distinct;
  int z = 0, o = 0;
  // Without knots at 0 and 1 the curve has no defining points of this kind.
  if (!DistinctKnots(curve, &distinct, &z, &o)) return 0;
  // Both ends count: z = 0 and o = 2 give three points. Distinct knots outside 0 to 1 are left
  // out.
  return o - z + 1;
}

// Computes a point in the seven-double layout of es0810 from the B-curve itself. An index outside
// 1 to es0830x leaves all seven values zero.
void es0810x(const tag_t* curve, const int* index, double point[7]) {
  std::fill(point, point + 7, 0.0);
  std::vector<double> distinct;
  int z = 0, o = 0;
  if (!DistinctKnots(curve, &distinct, &z, &o)) return;
  // The 1-based index counts from the knot at 0. If a knot at -0.25 comes first, z is 1 and index
  // 2 reads distinct[2].
  const int at = z + *index - 1;
  if (*index < 1 || at > o) return;
  const double t = distinct[static_cast<size_t>(at)];
  // Stored before the evaluation, so if that fails the caller still gets the parameter, with zeros
  // in the other six places.
  point[0] = t;
  BCEV_bcurve_uw_s* data = es0950(*curve);
  if (data == nullptr) return;
  EV_curve_evaluator_s* evaluator = evcrvu(data);
  double values[6] = {0, 0, 0, 0, 0, 0};
  const int one = 1;
  if (evaluator != nullptr && evcrve(evaluator, &t, &one, values)) std::copy(values, values + 6, point + 1);
  // The evaluator was made from the data, so it is released first and the data after it.
  if (evaluator != nullptr) evcrvf(evaluator);
  ev0952(&data);
}

// ---- Curves on surfaces ----------------------------------------------------------------------------------------

namespace {
// Types 1, 2 and 3 choose open, closed and periodic classes. Any other type gives NULL_TAG with no
// error raised, so callers have to check the tag before writing segments.
tag_t NewSpCurve(int type) {
  Kora::OM::ClassIdentifier id = 0;
  if (type == 1) id = Kora::ES_geom_tr_sp_curve_openClassId;
  if (type == 2) id = Kora::ES_geom_tr_sp_curve_closedClassId;
  if (type == 3) id = Kora::ES_geom_tr_sp_curve_perClassId;
  if (id == 0) return NULL_TAG;
  return ES_create_entity(id, NULL_TAG, type, true, true);
}
}  // namespace

void es0700(const int* type, tag_t* curve) { *curve = NewSpCurve(*type); }

// The segments array holds five doubles per item, in the order es0701 writes. A count of zero
// still returns a curve, just without segments.
tag_t ES_create_sp_curve_from_segments(const ES_sp_curve_segments_s* const* segments) {
  const ES_sp_curve_segments_s* s = *segments;
  const tag_t curve = NewSpCurve(s->type);
  if (curve != NULL_TAG && s->count > 0) rm203(&curve, &ES_KEY_SEGMENTS, &s->count, s->segments);
  return curve;
}

void es07l(const int* type, const double start[2], const double end[2], tag_t* curve) {
  *curve = NewSpCurve(*type);
  if (*curve == NULL_TAG) return;
  const double du = end[0] - start[0], dv = end[1] - start[1];
  // Two items of five doubles: parameter, uv and pair. From (1, 0) to (5, 2), du = 4 and dv = 2,
  // so the items are 0, 1, 0, 3, 1 and 1, 5, 2, 2, 1. The first pair is the midpoint and the
  // second holds the half differences.
  const double items[10] = {0.0, start[0], start[1], start[0] + du / 2, start[1] + dv / 2,
                            1.0, end[0],   end[1],   du / 2,            dv / 2};
  const int two = 2;
  rm203(curve, &ES_KEY_SEGMENTS, &two, items);
}

void es0701(const tag_t* curve, const double* t, const double uv[2], const double pair[2]) {
  const double item[5] = {*t, uv[0], uv[1], pair[0], pair[1]};
  rm203(curve, &ES_KEY_SEGMENTS, &kOne, item);
}

// Splits one item in the order es0701 stores it. es0711 and es0712 call this and drop the part
// they do not need, so the layout is unpacked in one place.
void es0710(const tag_t* curve, const int* index, double* t, double uv[2], double pair[2]) {
  double item[5];
  rm403(curve, &ES_KEY_SEGMENTS, index, &kOne, item);
  *t = item[0];
  uv[0] = item[1];
  uv[1] = item[2];
  pair[0] = item[3];
  pair[1] = item[4];
}

void es0711(const tag_t* curve, const int* index, double* t, double uv[2]) {
  double pair[2];
  es0710(curve, index, t, uv, pair);
}

void es0712(const tag_t* curve, const int* index, double pair[2]) {
  double t = 0.0, uv[2];
  es0710(curve, index, &t, uv, pair);
}

// Combines the pair of one item with the parameter and uv of the next: index 1 takes the pair from
// item 1 and the rest from item 2. The index must therefore be below es0730.
void es0713(const tag_t* curve, const int* index, double pair[2], double* t, double uv[2]) {
  es0712(curve, index, pair);
  const int next = *index + 1;
  es0711(curve, &next, t, uv);
}

void es0714(const tag_t* curve, const int* index, double* t) {
  const int position = 1;
  rm423(curve, &ES_KEY_SEGMENTS, index, &position, &kOne, t);
}

// Takes the first and last items' parameters, so the curve needs at least one segment item.
void es0715(const tag_t* curve, double t[2]) {
  const int last = es0730(curve);
  es0714(curve, &kOne, &t[0]);
  es0714(curve, &last, &t[1]);
}

int es0730(const tag_t* curve) { return Count(*curve, ES_KEY_SEGMENTS); }

// ---- Copy of a curve entity by its type ---------------------------------------------------------

void es1641(const tag_t* curve, tag_t* copy) {
  int type = 0, subtype = 0;
  rm515(curve, &type, &subtype);
  switch (type) {
    case 1:
    // Since the output is untouched for these types, a caller should set it to NULL_TAG beforehand
    // to tell whether a copy was made.
    case 4:
    case 7: return;  // not copied: the output stays as it is
    case CURVE_TYPE_LINE: {
      double ends[6];
      es0310(curve, ends);
      es0300(ends, copy);
      return;
    }
    case CURVE_TYPE_ARC: {
      double data[6];
      tag_t matrix = NULL_TAG;
      es0510(curve, data);
      es0015(curve, &matrix);
      es0500(&matrix, data, copy);
      return;
    }
    case CURVE_TYPE_CONIC: {
      double data[13];
      tag_t matrix = NULL_TAG;
      es0610(curve, data);
      es0015(curve, &matrix);
      // es0600 is the one creator here that reports through a status, and a nonzero status is
      // raised as the error code with the source tag in the message.
      int status = 0;
      es0600(&subtype, &matrix, data, copy, &status);
      if (status != 0) ERROR_raise(__FILE__, __LINE__, status, "Conic %u could not be copied", *curve);
      return;
    }
    case ES_TYPE_SPLINE: {
      // The source's subtype serves as the closure, so a closed spline stays closed. Points are
      // then added in index order, because es0802 appends.
      es0800(&subtype, copy);
      const int n = es0830(curve);
      for (int i = 1; i <= n; ++i) {
        double point[7];
        es0810(curve, &i, point);
        es0802(copy, point);
      }
      return;
    }
    case ES_TYPE_BCURVE: {
      // Any mode but 2 makes the copy with condemn off, the same as the spline case above gets
      // from es0800.
      const int mode = 1;
      es0905(curve, &mode, copy);
      return;
    }
    // Types not listed above are read and recreated as a single position of three doubles, so a
    // new curve type needs its own case before it can be copied here.
    default: {
      double xyz[3];
      es0210(curve, xyz);
      es0200(xyz, copy);
      return;
    }
  }
}
