// Foreign geometry: keys, the foreign-data table, surfaces of the foreign-geometry module and of
// the registered loader made and evaluated by the kernel through the callbacks (with their unit
// scales and derivative statuses), foreign curves of the modelling library, copies of
// foreign-surface entities, the foreign-surface entity of a face, the version-9 repair, and the
// treatment of solids with bad foreign geometry.
#include <es_foreign_records.h>
#include <es_records.h>
#include <es_solid_create.h>
#include <es_solids.h>
#include <foreign_geometry.h>
#include <gemkor/ki.h>
#include <gemkor/ki_repair.h>
#include <gemkor/modl_math_curves.h>
#include <gemkor/qw_attrib.h>
#include <gemkor/qw_body.h>
#include <gemkor/qw_entity.h>
#include <gemkor/qw_foreign.h>
#include <gemkor/qw_geom.h>
#include <gemkor/qw_part.h>
#include <gemkor/qw_query_ki.h>
#include <gemkor/qw_session.h>
#include <kora/collections.h>
#include <kora/es_geom_entities.h>
#include <kora/forgeo.h>
#include <kora/legacy_faces.h>
#include <kora/qf_aims_eval.h>
#include <kora/rm.h>
#include <kora/rm_records.h>
#include <kora/syslog.h>
#include <kora/update_log.h>

#include <qx_table.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <utility>

#include "kernel/foreign_geometry_internal.h"
#include "support/queries_fixture.h"

namespace {

constexpr int kKeyRecord = 0xc185460;

std::string Text(const int key[FD_KEY_INTS]) { return std::string(reinterpret_cast<const char*>(key), 23); }

int WaveLoader(const QF_AIMS_load_request_s* request);
int WaveEvaluator(const double* data, double u, double v, double r[18]);

class ForeignGeometryTest : public QueriesFixture {
 protected:
  void SetUp() override {
    QueriesFixture::SetUp();
    ES__solids_init();
    Kora::ForeignGeometry::FD__reset();
    part_ = MakePart(PART_UNITS_MM);
  }
  void TearDown() override {
    for (int g : made_) {
      QW_LOGICAL_t alive = QW_LOGICAL_false;
      QW_ENTITY_is(g, &alive);
      if (alive) QW_ENTITY_delete(1, &g);
    }
    QF_AIMS_register_surface_loader(nullptr);
    QF_AIMS_register_surface_evaluator(nullptr);
    QueriesFixture::TearDown();
  }
  int Paraboloid(int order = 2) {
    const double reals[6] = {0.01, 0.02, -10, 10, -20, 20};
    return Surface(FORGEO_PARABOLOID_KEY, 1, &order, 6, reals);
  }
  int Surface(const char* key, int n_ints, const int* ints, int n_reals, const double* reals, int* ifail = nullptr) {
    const int length = static_cast<int>(std::strlen(key));
    int surf = 0, status = 0;
    KI_crfgsu(key, &length, &n_ints, ints, &n_reals, reals, &surf, &status);
    if (ifail) *ifail = status;
    if (surf) made_.push_back(surf);
    return surf;
  }
  // A surface of the foreign-geometry module (the paraboloid) and one of the registered loader (a
  // wave), for the checks both kinds must pass alike.
  std::pair<int, int> ModuleAndLoaderSurfaces() {
    QF_AIMS_register_surface_loader(&WaveLoader);
    QF_AIMS_register_surface_evaluator(&WaveEvaluator);
    const int module = Paraboloid();
    return {module, Surface("ACME/WAVE", 0, nullptr, 0, nullptr)};
  }
  // A foreign-surface entity of the work part with the key.
  tag_t ForeignEntity(const int key[FD_KEY_INTS]) {
    const tag_t e = ES_create_entity(Kora::ES_base_foreign_surfaceClassId, NULL_TAG, 0, false, false);
    double values[FD_KEY_INTS];
    for (int i = 0; i < FD_KEY_INTS; ++i) values[i] = key[i];
    const int record = kKeyRecord, count = 1;
    rm203(&e, &record, &count, values);
    return e;
  }

  tag_t part_ = NULL_TAG;
  std::vector<int> made_;
};

TEST_F(ForeignGeometryTest, KeysDifferInTheirCounterDigitsAndTheCounterWraps) {
  int a[FD_KEY_INTS], b[FD_KEY_INTS], c[FD_KEY_INTS];
  fdhkey(a);
  fdhkey(b);
  fdhkey(c);
  const std::string ta = Text(a), tb = Text(b), tc = Text(c);
  EXPECT_EQ(reinterpret_cast<const char*>(a)[23], '\0');
  EXPECT_EQ(ta.substr(0, 6), tb.substr(0, 6));
  EXPECT_EQ(tb.substr(0, 6), tc.substr(0, 6));
  for (char ch : ta.substr(0, 6)) EXPECT_FALSE(std::isupper(static_cast<unsigned char>(ch))) << ta;
  EXPECT_NE(ta.substr(6, 4), tb.substr(6, 4));
  EXPECT_NE(tb.substr(6, 4), tc.substr(6, 4));
  // The time from the 11th character on: years since 1900 come first.
  EXPECT_EQ(ta.substr(10, 3), tb.substr(10, 3));

  Kora::ForeignGeometry::FD__set_key_counter(1679615);
  int wrapped[FD_KEY_INTS];
  fdhkey(wrapped);
  EXPECT_EQ(Text(wrapped).substr(6, 4), "0001");
  Kora::ForeignGeometry::FD__set_key_counter(35);
  fdhkey(wrapped);
  EXPECT_EQ(Text(wrapped).substr(6, 4), "0010");
  Kora::ForeignGeometry::FD__set_key_counter(1679614);
  fdhkey(wrapped);
  EXPECT_EQ(Text(wrapped).substr(6, 4), "zzzz");
  // The seed is whatever rand gives, up to its largest value.
  Kora::ForeignGeometry::FD__set_key_counter(RAND_MAX);
  fdhkey(wrapped);
  EXPECT_EQ(Text(wrapped).substr(6, 4), "0001");
}

TEST_F(ForeignGeometryTest, TheTableFindsAddedKeysAndIsRebuiltFromThePartsEntities) {
  int key[FD_KEY_INTS];
  fdhkey(key);
  unsigned int found = 99;
  fdlook(key, &found);
  EXPECT_EQ(found, NULL_TAG);

  // Without foreign-surface entities the table stays as it was.
  const unsigned int someone = 1234;
  fdadtb(key, &someone);
  int built = -1;
  fdrgtb(&built);
  EXPECT_EQ(built, 0);
  fdlook(key, &found);
  EXPECT_EQ(found, someone);

  // With them it is made afresh from those that have a key.
  int other[FD_KEY_INTS];
  fdhkey(other);
  const tag_t entity = ForeignEntity(other);
  const int none[FD_KEY_INTS] = {0};
  ForeignEntity(none);
  fdrgtb(&built);
  EXPECT_EQ(built, 1);
  EXPECT_TRUE(Kora::ForeignGeometry::FD__table_active());
  EXPECT_EQ(Kora::ForeignGeometry::FD__table_size(), 1u);
  fdlook(other, &found);
  EXPECT_EQ(found, entity);
  fdlook(key, &found);
  EXPECT_EQ(found, NULL_TAG);

  FDE_close(part_);
  fdlook(other, &found);
  EXPECT_EQ(found, NULL_TAG);
}

// A part that closes or unloads takes its keys out of the table, so that a loader surface of the
// part opened again is served by its live entity, never by the dead one of the closed part.
TEST_F(ForeignGeometryTest, ClosingOrUnloadingAPartTakesItsKeysOutOfTheTable) {
  for (const bool unload : {false, true}) {
    SCOPED_TRACE(unload ? "unload" : "close");
    const tag_t part = PART_create(unload ? "fd_unloaded" : "fd_closed", PART_UNITS_MM);
    CONTEXT_set_work_part_quiet(part);
    int key[FD_KEY_INTS];
    fdhkey(key);
    const tag_t entity = ForeignEntity(key);
    int built = 0;
    fdrgtb(&built);
    ASSERT_EQ(built, 1);
    unsigned int found = NULL_TAG;
    fdlook(key, &found);
    ASSERT_EQ(found, entity);
    if (unload) {
      PART_unload(part);
    } else {
      PART_close(part);
    }
    fdlook(key, &found);
    EXPECT_EQ(found, NULL_TAG);
    CONTEXT_set_work_part_quiet(part_);
  }
}

TEST_F(ForeignGeometryTest, AModuleSurfaceIsMadeAndEvaluatedThroughTheCallbacksInKernelUnits) {
  EXPECT_FALSE(fs_had_any_foreign_surfaces());
  const int surf = Paraboloid();
  ASSERT_NE(surf, 0);
  EXPECT_TRUE(fs_had_any_foreign_surfaces());
  int cls = 0;
  ASSERT_EQ(QW_ENTITY_ask_class(surf, &cls), 0);
  EXPECT_EQ(cls, QW_CLASS_fsurf);
  ASSERT_NE(KI__ask_foreign_data(surf), nullptr);
  EXPECT_EQ(KI__ask_foreign_data(surf)[0], FD_FORGEO_MARKER);
  double box[4];
  ASSERT_EQ(QW_SURF_ask_uvbox(surf, box), 0);
  EXPECT_EQ(box[0], -10);
  EXPECT_EQ(box[3], 20);

  // (u, v, 0.01 u^2 + 0.02 v^2) millimetres at (3, -4), in metres.
  QW_VECTOR_s r[3];
  ASSERT_EQ(QW_SURF_eval(surf, 3, -4, r), 0);
  EXPECT_NEAR(r[0].coord[0], 0.003, 1e-15);
  EXPECT_NEAR(r[0].coord[1], -0.004, 1e-15);
  EXPECT_NEAR(r[0].coord[2], (0.09 + 0.32) * 0.001, 1e-15);
  EXPECT_NEAR(r[1].coord[0], 0.001, 1e-15);
  EXPECT_NEAR(r[1].coord[2], 0.06 * 0.001, 1e-15);
  EXPECT_NEAR(r[2].coord[1], 0.001, 1e-15);
  EXPECT_NEAR(r[2].coord[2], -0.16 * 0.001, 1e-15);

  // Data the module refuses, and a key it does not know, make nothing.
  const double bad[6] = {0.01, 0.02, 10, -10, 0, 1};
  int ifail = 0;
  EXPECT_EQ(Surface(FORGEO_PARABOLOID_KEY, 0, nullptr, 6, bad, &ifail), 0);
  EXPECT_EQ(ifail, QW_ERROR_fg_failure);
  EXPECT_EQ(Surface("FORGEO/NOTHING", 0, nullptr, 6, bad, &ifail), 0);
  EXPECT_EQ(ifail, QW_ERROR_fg_failure);
}

TEST_F(ForeignGeometryTest, DerivativesTheModuleLeavesUnsetStayUnscaledAndAnswerStatus2) {
  const int surf = Paraboloid(0);
  ASSERT_NE(surf, 0);
  double data[QW_FG_data_size_c];
  std::copy(KI__ask_foreign_data(surf), KI__ask_foreign_data(surf) + QW_FG_data_size_c, data);
  const double u = 2, v = 1;
  const int nu = 1, nv = 1, layout = QW_FG_layout_triangular_c;
  double results[12];
  std::fill(results, results + 12, -5.0);
  const int key_length = 17;
  QW_FG_eval_args_s args{&surf, FORGEO_PARABOLOID_KEY, &key_length, data, &u, &v, &nu, &nv, &layout, results};
  int status = -1;
  QK_FGEVSU(&args, &status);
  EXPECT_EQ(status, 2);
  EXPECT_NEAR(results[0], 0.002, 1e-15);
  EXPECT_NEAR(results[2], (0.04 + 0.02) * 0.001, 1e-15);
  EXPECT_EQ(results[3], -5.0);  // du
  EXPECT_EQ(results[6], -5.0);  // dv
  // The kernel asks first derivatives the module does not give: the evaluation fails.
  QW_VECTOR_s r[3];
  KI_disable_qw_error_handler();
  EXPECT_EQ(QW_SURF_eval(surf, 0, 0, r), QW_ERROR_internal);
  KI_enable_qw_error_handler();
}

const char* g_loader_names[2];
tag_t g_loader_entity = NULL_TAG;

int WaveLoader(const QF_AIMS_load_request_s* request) {
  g_loader_names[0] = std::strcmp(request->name1, "ACME") == 0 ? "ACME" : "?";
  g_loader_names[1] = std::strcmp(request->name2, "WAVE") == 0 ? "WAVE" : "?";
  g_loader_entity = request->entity;
  for (int i = 0; i < 16; ++i) fosurf.values[i] = i == 0 ? 3 : 0;
  return 0;
}

// z = a sin(u) in inches, a from the loader data; derivatives up to the second.
int WaveEvaluator(const double* data, double u, double v, double r[18]) {
  const double a = data[0];
  const double p[18] = {u, v, a * std::sin(u), 1, 0, a * std::cos(u), 0, 1, 0, 0, 0, -a * std::sin(u), 0, 0, 0, 0,
                        0, 0};
  std::copy(p, p + 18, r);
  return 0;
}

// u derivatives alone: the kernel's array holds nu + 1 vectors, and the callback answers within it
// for both kinds of surface.
TEST_F(ForeignGeometryTest, DerivativesInUAloneStayWithinTheResultArray) {
  const auto [module, loader] = ModuleAndLoaderSurfaces();
  ASSERT_NE(module, 0);
  ASSERT_NE(loader, 0);
  const double u = 0.5, v = 0.25;
  const int nu = 2, nv = 0, layout = QW_FG_layout_rectangular_c, key_length = 9;
  for (const int surf : {module, loader}) {
    std::vector<double> data(KI__ask_foreign_data(surf), KI__ask_foreign_data(surf) + QW_FG_data_size_c);
    std::vector<double> results(3 * (nu + 1), QW_FG_unset_c);  // exactly the kernel's size
    QW_FG_eval_args_s args{&surf, "", &key_length, data.data(), &u, &v, &nu, &nv, &layout, results.data()};
    int status = -1;
    QK_FGEVSU(&args, &status);
    EXPECT_EQ(status, 0) << surf;
    if (surf == module) {
      EXPECT_NEAR(results[3], 0.001, 1e-15);         // du of (u, v, 0.01 u^2 + 0.02 v^2)
      EXPECT_NEAR(results[8], 0.02 * 0.001, 1e-15);  // duu
    } else {
      EXPECT_NEAR(results[5], 3 * std::cos(u) * 0.0254, 1e-15);
      EXPECT_NEAR(results[8], -3 * std::sin(u) * 0.0254, 1e-15);
    }
  }
}

// The kernel's every-vector layout keeps d^(i+j)/du^i dv^j at vector i + j (nu + 1), as the
// triangular one does: v derivatives and the mixed one land, and are scaled, where it reads them.
TEST_F(ForeignGeometryTest, EveryVectorLayoutHoldsEachDerivativeWhereTheKernelReadsIt) {
  const auto [module, loader] = ModuleAndLoaderSurfaces();
  ASSERT_NE(module, 0);
  ASSERT_NE(loader, 0);
  const double u = 0.5, v = 0.25;
  struct Expected {
    int nu, nv, vector;
    double module[3], loader[3];
  };
  // (u, v, 0.01 u^2 + 0.02 v^2) mm in metres; (u, v, 3 sin u) inches in metres.
  const Expected cases[] = {
      {0, 2, 1, {0, 0.001, 0.04 * v * 0.001}, {0, 0.0254, 0}},  // dv
      {0, 2, 2, {0, 0, 0.04 * 0.001}, {0, 0, 0}},                // dvv
      {1, 1, 2, {0, 0.001, 0.04 * v * 0.001}, {0, 0.0254, 0}},  // dv
      {1, 1, 3, {0, 0, 0}, {0, 0, 0}},                           // duv
  };
  for (const Expected& c : cases) {
    for (const int surf : {module, loader}) {
      SCOPED_TRACE(::testing::Message() << "nu " << c.nu << " nv " << c.nv << " vector " << c.vector
                                        << (surf == module ? " module" : " loader"));
      std::vector<double> data(KI__ask_foreign_data(surf), KI__ask_foreign_data(surf) + QW_FG_data_size_c);
      std::vector<double> results(3 * static_cast<size_t>((c.nu + 1) * (c.nv + 1)), QW_FG_unset_c);
      const int layout = QW_FG_layout_rectangular_c, key_length = 9;
      QW_FG_eval_args_s args{&surf, "", &key_length, data.data(), &u, &v, &c.nu, &c.nv, &layout, results.data()};
      int status = -1;
      QK_FGEVSU(&args, &status);
      EXPECT_EQ(status, 0);
      const double* want = surf == module ? c.module : c.loader;
      for (int k = 0; k < 3; ++k) EXPECT_NEAR(results[3 * c.vector + k], want[k], 1e-15) << k;
    }
  }
}

TEST_F(ForeignGeometryTest, ALoaderSurfaceFindsItsEntityAndEvaluatesInInches) {
  int key[FD_KEY_INTS];
  fdhkey(key);
  const tag_t entity = ForeignEntity(key);
  int ifail = 0;
  // Without a loader nothing is made.
  EXPECT_EQ(Surface("ACME/WAVE", FD_KEY_INTS, key, 0, nullptr, &ifail), 0);
  EXPECT_EQ(ifail, QW_ERROR_fg_failure);

  QF_AIMS_register_surface_loader(&WaveLoader);
  const int surf = Surface("ACME/WAVE", FD_KEY_INTS, key, 0, nullptr, &ifail);
  ASSERT_NE(surf, 0) << ifail;
  EXPECT_STREQ(g_loader_names[0], "ACME");
  EXPECT_STREQ(g_loader_names[1], "WAVE");
  EXPECT_EQ(g_loader_entity, entity);
  unsigned int entered = NULL_TAG;
  fdlook(key, &entered);
  EXPECT_EQ(entered, entity);
  double box[4];
  ASSERT_EQ(QW_SURF_ask_uvbox(surf, box), 0);
  EXPECT_EQ(box[1], 1.0);

  // No evaluator: the evaluation fails.
  QW_VECTOR_s r[3];
  KI_disable_qw_error_handler();
  EXPECT_EQ(QW_SURF_eval(surf, 0.5, 0.5, r), QW_ERROR_internal);
  KI_enable_qw_error_handler();
  QF_AIMS_register_surface_evaluator(&WaveEvaluator);
  ASSERT_EQ(QW_SURF_eval(surf, 0.5, 0.25, r), 0);
  EXPECT_NEAR(r[0].coord[0], 0.5 * 0.0254, 1e-15);
  EXPECT_NEAR(r[0].coord[2], 3 * std::sin(0.5) * 0.0254, 1e-15);
  EXPECT_NEAR(r[1].coord[2], 3 * std::cos(0.5) * 0.0254, 1e-15);
  EXPECT_NEAR(r[2].coord[1], 0.0254, 1e-15);

  // Third derivatives are more than the loader gives.
  double data[QW_FG_data_size_c];
  std::copy(KI__ask_foreign_data(surf), KI__ask_foreign_data(surf) + QW_FG_data_size_c, data);
  const double u = 0, v = 0;
  const int nu = 2, nv = 1, layout = QW_FG_layout_triangular_c, length = 9;
  double results[18] = {0};
  QW_FG_eval_args_s args{&surf, "ACME/WAVE", &length, data, &u, &v, &nu, &nv, &layout, results};
  int status = -1;
  QK_FGEVSU(&args, &status);
  EXPECT_EQ(status, 2);
}

TEST_F(ForeignGeometryTest, AModellingCurveEvaluatesThroughTheCurveCallbacks) {
  auto* manager = Kora::ModlMath::QwForeignCurveMgr::GetManager();
  int curve = 0;
  ASSERT_EQ(manager->CreateCurve(
                [](double t, int n, double* r) {
                  // A helix of radius 0.01 m.
                  const double p[9] = {0.01 * std::cos(t),  0.01 * std::sin(t),  0.001 * t,
                                       -0.01 * std::sin(t), 0.01 * std::cos(t),  0.001,
                                       -0.01 * std::cos(t), -0.01 * std::sin(t), 0};
                  std::copy(p, p + 3 * std::min(n + 1, 3), r);
                  return n <= 2;
                },
                0.0, 6.0, &curve),
            0);
  made_.push_back(curve);
  int cls = 0;
  ASSERT_EQ(QW_ENTITY_ask_class(curve, &cls), 0);
  EXPECT_EQ(cls, QW_CLASS_fcurve);
  QW_INTERVAL_s interval;
  ASSERT_EQ(QW_CURVE_ask_interval(curve, &interval), 0);
  EXPECT_EQ(interval.value[1], 6.0);
  QW_VECTOR_s r[2];
  ASSERT_EQ(QW_CURVE_eval(curve, 1.0, 1, r), 0);
  EXPECT_NEAR(r[0].coord[0], 0.01 * std::cos(1.0), 1e-15);
  EXPECT_NEAR(r[1].coord[2], 0.001, 1e-15);

  // A key other than the modelling library's makes no curve, nor does one that is only part of
  // it or runs on past it; the callback leaves the curve data alone then.
  const std::string full = Kora::ModlMath::kQwForeignCurveKey;
  for (const std::string& key : {std::string("ACME/WAVE"), std::string("Kora"), full.substr(0, full.size() - 1),
                                full + "2"}) {
    SCOPED_TRACE(key);
    const int length = static_cast<int>(key.size()), none = 0;
    int other = 0, ifail = 0;
    KI_crfgcu(key.c_str(), &length, &none, nullptr, &none, nullptr, &other, &ifail);
    EXPECT_EQ(ifail, QW_ERROR_fg_failure);
    EXPECT_EQ(other, 0);
    double data[2] = {5.0, 5.0};
    int n_data = 2, status = -1;
    QW_FG_create_args_s args{};
    args.key = key.c_str();
    args.key_length = &length;
    args.n_data = &n_data;
    args.data = data;
    QK_FGCRCU(&args, &status);
    EXPECT_EQ(status, 4);
    EXPECT_EQ(data[0], 5.0);
  }
}

TEST_F(ForeignGeometryTest, ACopyOfAForeignSurfaceEntityHoldsItsRecordsButNotItsKey) {
  int key[FD_KEY_INTS];
  fdhkey(key);
  const tag_t source = ForeignEntity(key);
  const int text_key = 0x653a4;
  RM_append_string_element(source, text_key, "surface text");
  const int ints_key = 0x15d20, count = 3;
  const int values[3] = {7, 8, 9};
  rm202(&source, &ints_key, &count, values);
  const int doubles_key = 0xc045420, n_doubles = 1500;
  std::vector<double> doubles(n_doubles);
  for (int i = 0; i < n_doubles; ++i) doubles[static_cast<size_t>(i)] = 0.5 * i;
  rm203(&source, &doubles_key, &n_doubles, doubles.data());
  unsigned int copy = NULL_TAG;
  fdecop(&source, &copy);
  ASSERT_NE(copy, NULL_TAG);
  EXPECT_NE(copy, source);
  EXPECT_EQ(RM_ask_entity_type(copy), ES_TYPE_FOREIGN_SURFACE);
  // The copy is given a key of its own by whoever made it.
  const int record = kKeyRecord;
  EXPECT_EQ(rm503(&copy, &record), 0);
  ASSERT_EQ(rm503(&copy, &ints_key), 3);
  int got[3];
  const int first = 1;
  rm402(&copy, &ints_key, &first, &count, got);
  EXPECT_EQ(got[2], 9);
  // Copied piece by piece, the doubles arrive whole and in order.
  ASSERT_EQ(rm503(&copy, &doubles_key), n_doubles);
  std::vector<double> read(n_doubles);
  rm403(&copy, &doubles_key, &first, &n_doubles, read.data());
  EXPECT_EQ(read, doubles);
  EXPECT_EQ(RM_read_string_element(copy, text_key, 1), "surface text");
}

class BadForeignGeometryTest : public ForeignGeometryTest {
 protected:
  // A solid body whose kernel body carries a bad-foreign-geometry attribute of the value.
  tag_t BadSolid(int value, const char* text) {
    const int body = KernelBlock(0.01, 0.02, 0.03);
    // Deleted by the fixture: closing the part takes the solid but leaves its kernel body.
    kernel_bodies_.push_back(body);
    unsigned int solid = NULL_TAG;
    es7000(&body, &solid);
    EXPECT_NE(solid, NULL_TAG);
    const int owners[1] = {QW_CLASS_body};
    const int fields[2] = {QW_ATTRIB_field_integer_c, QW_ATTRIB_field_string_c};
    QW_ATTDEF_sf_s sf;
    sf.name = "KDL/ZOVA_BAD_FG";
    sf.n_owner_types = 1;
    sf.owner_types = owners;
    sf.n_fields = 2;
    sf.field_types = fields;
    int attdef = 0, attrib = 0;
    EXPECT_EQ(QW_ATTDEF_create(&sf, &attdef), 0);
    EXPECT_EQ(QW_ATTRIB_create_empty(body, attdef, &attrib), 0);
    EXPECT_EQ(QW_ATTRIB_set_ints(attrib, 0, 1, &value), 0);
    EXPECT_EQ(QW_ATTRIB_set_string(attrib, 1, text), 0);
    return solid;
  }
};

TEST_F(BadForeignGeometryTest, NothingIsDoneUnlessAForeignSurfaceWasMade) {
  const tag_t solid = BadSolid(0, "face 3");
  UPDATE_clear_logs();
  EXPECT_FALSE(fs_fix_part(1));
  EXPECT_TRUE(UPDATE_ask_objects_to_delete().empty());
  EXPECT_FALSE(RM_ask_sleep_state(solid));
}

TEST_F(BadForeignGeometryTest, DefinitelyBadSolidsAreReportedAndLoggedForDeletion) {
  Paraboloid();
  const tag_t bad = BadSolid(0, "face 3");
  const tag_t doubtful = BadSolid(1, "face 7");
  UPDATE_clear_logs();
  SYSLOG_clear();
  EXPECT_TRUE(fs_fix_part(1));
  const std::string log = SYSLOG_ask_contents();
  EXPECT_NE(log.find("Foreign Surface: definitely bad foreign surface - face 3\n"), std::string::npos) << log;
  EXPECT_NE(log.find("Foreign Surface: surface complexity may cause unpredictable results - face 7\n"),
            std::string::npos);
  EXPECT_NE(log.find("Foreign Surface: found bad foreign solids"), std::string::npos);
  EXPECT_TRUE(SYSLOG_ask_log_file_status());  // the user is sent to the log
  const auto logged = UPDATE_ask_objects_to_delete();
  EXPECT_NE(std::find(logged.begin(), logged.end(), bad), logged.end());
  EXPECT_EQ(std::find(logged.begin(), logged.end(), doubtful), logged.end());
  // The bad body's faces and edges go with it: 1 body, 6 faces, 12 edges.
  EXPECT_EQ(logged.size(), 19u);
  UPDATE_clear_logs();
}

TEST_F(BadForeignGeometryTest, ReportedBadSolidsLeaveTheirCollectionsAndSleepingOnesStay) {
  Paraboloid();
  const tag_t bad = BadSolid(0, "face 3");
  const tag_t doubtful = BadSolid(1, "face 7");
  const tag_t first = COLENT_create(NULL_TAG);
  for (tag_t m : {bad, doubtful, bad}) COLENT_add_member(first, m);
  const tag_t second = COLENT_create(NULL_TAG);
  COLENT_add_member(second, bad);
  UPDATE_clear_logs();
  EXPECT_FALSE(fs_fix_part(0));
  EXPECT_EQ(COLENT_ask_members(first), (std::vector<tag_t>{bad, doubtful, bad}));
  RM_set_sleep_state(bad, false);
  EXPECT_TRUE(fs_fix_part(1));
  EXPECT_EQ(COLENT_ask_members(first), std::vector<tag_t>{doubtful});
  EXPECT_TRUE(COLENT_ask_members(second).empty());
  UPDATE_clear_logs();
}

TEST_F(BadForeignGeometryTest, InAnotherModeBadSolidsSleepQuietly) {
  Paraboloid();
  const tag_t bad = BadSolid(2, "face 1");
  const tag_t doubtful = BadSolid(1, "face 2");
  UPDATE_clear_logs();
  SYSLOG_clear();
  EXPECT_FALSE(fs_fix_part(0));
  EXPECT_TRUE(RM_ask_sleep_state(bad));
  EXPECT_FALSE(RM_ask_sleep_state(doubtful));
  EXPECT_TRUE(UPDATE_ask_objects_to_delete().empty());
  EXPECT_EQ(SYSLOG_ask_contents().find("Foreign Surface"), std::string::npos);
  EXPECT_FALSE(SYSLOG_ask_log_file_status());
}


// Solid faces on loader surfaces: the entity of a face, the version-9 repair and the save refusal.
class ForeignFaceTest : public ForeignGeometryTest {
 protected:
  void SetUp() override {
    ForeignGeometryTest::SetUp();
    QF_AIMS_register_surface_loader(&WaveLoader);
    QF_AIMS_register_surface_evaluator(&WaveEvaluator);
    kernel_ = KernelBlock(0.01, 0.02, 0.03);
    kernel_bodies_.push_back(kernel_);
    unsigned int body = NULL_TAG;
    es7000(&kernel_, &body);
    ASSERT_NE(body, NULL_TAG);
    int n = 0;
    int* faces = nullptr;
    ASSERT_EQ(QW_BODY_ask_faces(kernel_, &n, &faces), 0);
    kernel_faces_.assign(faces, faces + n);
    QW_MEMORY_free(faces);
    for (int f : kernel_faces_) {
      unsigned int host = NULL_TAG;
      qxlook(&f, &host);
      faces_.push_back(host);
    }
  }
  // Puts face i on a new loader surface of the integers (the key and a 0, or a bare 0) and one real.
  int PutOnLoaderSurface(size_t i, std::vector<int> ints, std::vector<double> reals = {FD_FORGEO_MARKER}) {
    const int n_ints = static_cast<int>(ints.size()), n_reals = static_cast<int>(reals.size());
    const int length = 9;
    int surf = 0, ifail = 0;
    KI_crfgsu("ACME/WAVE", &length, &n_ints, ints.data(), &n_reals, reals.data(), &surf, &ifail);
    EXPECT_EQ(ifail, 0);
    Attach(i, surf);
    return surf;
  }
  // Face i takes the surface in place of its own, which is deleted; the surface goes with the body.
  void Attach(size_t i, int surf) {
    int ifail = 0, old = 0, reversed = 0;
    const int sense = 1;
    KI_idsoff(&kernel_faces_[i], &old, &reversed, &ifail);
    KI_detgeo(&kernel_faces_[i], &ifail);
    EXPECT_EQ(ifail, 0);
    KI_attgeo(&kernel_faces_[i], &surf, &sense, &ifail);
    EXPECT_EQ(ifail, 0);
    KI_delent(&old, &ifail);
    made_.erase(std::remove(made_.begin(), made_.end(), surf), made_.end());
  }
  static std::vector<int> Keyed(const int key[FD_KEY_INTS]) {
    std::vector<int> ints(key, key + FD_KEY_INTS);
    ints.push_back(0);
    return ints;
  }
  // The integers the kernel surface of face i was made with.
  std::vector<int> SurfaceInts(size_t i) {
    int surf = 0, reversed = 0, ifail = 0;
    KI_idsoff(&kernel_faces_[i], &surf, &reversed, &ifail);
    char key[133];
    int key_length = 133, ints = 0, reals = 0, count = 0;
    const int what = KI_OUFGSU_key_and_data;
    KI_oufgsu(&surf, &what, key, &key_length, &ints, &reals, &ifail);
    EXPECT_EQ(ifail, 0);
    KI_colist(&ints, &count, &ifail);
    std::vector<int> values(static_cast<size_t>(count));
    const int first = 1;
    if (count > 0) KI_gtinli(&ints, &first, &count, values.data(), &ifail);
    KI_delent(&ints, &ifail);
    KI_delent(&reals, &ifail);
    return values;
  }

  int kernel_ = 0;
  std::vector<tag_t> faces_;  // the solid faces, in the kernel's order
  std::vector<int> kernel_faces_;
};

TEST_F(ForeignFaceTest, AFaceFindsTheEntityOfItsSurfacesKey) {
  int key[FD_KEY_INTS];
  fdhkey(key);
  const tag_t entity = ForeignEntity(key);
  PutOnLoaderSurface(0, Keyed(key));
  tag_t found = NULL_TAG;
  es6729(&faces_[0], &found);
  EXPECT_EQ(found, entity);
  unsigned int entered = NULL_TAG;
  fdlook(key, &entered);
  EXPECT_EQ(entered, entity);
  // A face on an ordinary surface and one on a surface of the foreign-geometry module have none.
  es6729(&faces_[1], &found);
  EXPECT_EQ(found, NULL_TAG);
  Attach(2, Paraboloid());
  es6729(&faces_[2], &found);
  EXPECT_EQ(found, NULL_TAG);

  // A legacy face answers the first tag of its surface's tag list.
  tag_t surface = NULL_TAG;
  const int subtype = 0;
  es6700(&subtype, &surface);
  es6704(&surface, &entity);
  const int type = 65, sense = 1, zero = 0;
  const double box[4] = {0, 1, 0, 1};
  tag_t face = NULL_TAG;
  es7100(&surface, &type, box, &sense, &zero, &zero, &zero, &zero, &face);
  es6729(&face, &found);
  EXPECT_EQ(found, entity);
}

TEST_F(ForeignFaceTest, TheRepairKeysASurfaceWithDataOfAnotherOfItsTypeKey) {
  // Face 1 carries a keyed surface with an entity and its data; face 0 a surface without a key and
  // without an entity; face 2 a surface of the foreign-geometry module, which the repair refuses.
  int key[FD_KEY_INTS];
  fdhkey(key);
  const tag_t donor = ForeignEntity(key);
  const int ints_id = -101, reals_id = -102, further_id = -2, two = 2, one = 1;
  const int ints[2] = {5, 6}, further = 9;
  const double reals[1] = {1.5};
  es6701(&donor, &ints_id, &two, ints);
  es6702(&donor, &reals_id, &one, reals);
  es6701(&donor, &further_id, &one, &further);
  PutOnLoaderSurface(1, Keyed(key));
  PutOnLoaderSurface(0, {0});
  Attach(2, Paraboloid());

  int n_records = 0, n_repairable = 0;
  fs_create_lnk_lst(&n_records, &n_repairable);
  EXPECT_EQ(n_records, 3);
  EXPECT_EQ(n_repairable, 2);
  int n_repaired = 0, n_donors = 0;
  fs_cycle_structs(&n_repaired, &n_donors);
  // The donor is repairable itself: treated after it gave, it counts as repaired though it needed
  // nothing, and is listed once.
  EXPECT_EQ(n_repaired, 2);
  EXPECT_EQ(n_donors, 0);
  unsigned int repaired[3] = {77, 0, 0}, donors[2] = {77, 0};
  fs_fill_arrays(repaired, donors);
  EXPECT_EQ(repaired[0], 77u);
  EXPECT_EQ(repaired[1], faces_[0]);
  EXPECT_EQ(repaired[2], faces_[1]);
  EXPECT_EQ(donors[1], 0u);
  fs_free_structs();

  // Face 0 now has an entity of its own, a copy of the donor's data under a new key, and a kernel
  // surface made with that key that the loader serves.
  tag_t mended = NULL_TAG;
  es6729(&faces_[0], &mended);
  ASSERT_NE(mended, NULL_TAG);
  EXPECT_NE(mended, donor);
  int own[FD_KEY_INTS];
  es6718(&mended, own);
  EXPECT_NE(own[0], 0);
  EXPECT_FALSE(std::equal(own, own + FD_KEY_INTS, key));
  EXPECT_EQ(SurfaceInts(0), Keyed(own));
  int count = 0, got[2] = {0, 0};
  es6711(&mended, &ints_id, &count, got);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(got[1], 6);
  int surf = 0, reversed = 0, ifail = 0;
  KI_idsoff(&kernel_faces_[0], &surf, &reversed, &ifail);
  QW_VECTOR_s r[3];
  ASSERT_EQ(QW_SURF_eval(surf, 0.5, 0.25, r), 0);
  EXPECT_NEAR(r[0].coord[2], 3 * std::sin(0.5) * 0.0254, 1e-15);
  // The donor is left as it was.
  tag_t still = NULL_TAG;
  es6729(&faces_[1], &still);
  EXPECT_EQ(still, donor);
  EXPECT_EQ(SurfaceInts(1), Keyed(key));
}

// The new surface of a repaired face is put where the old one had been moved with its body.
TEST_F(ForeignFaceTest, ARepairedSurfaceStaysWhereItsBodyWasMoved) {
  int key[FD_KEY_INTS];
  fdhkey(key);
  const tag_t donor = ForeignEntity(key);
  const int ints_id = -101, reals_id = -102, one = 1;
  const int ints[1] = {5};
  const double reals[1] = {1.5};
  es6701(&donor, &ints_id, &one, ints);
  es6702(&donor, &reals_id, &one, reals);
  PutOnLoaderSurface(1, Keyed(key));
  PutOnLoaderSurface(0, {0});
  const double shift[16] = {1, 0, 0, 0.1, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  int transf = 0, ifail = 0;
  KI_cretfm(shift, &transf, &ifail);
  KI_apptra(&kernel_, &transf, &ifail);
  ASSERT_EQ(ifail, 0);
  KI_delent(&transf, &ifail);
  auto x_at = [&] {
    int surf = 0, reversed = 0, status = 0;
    KI_idsoff(&kernel_faces_[0], &surf, &reversed, &status);
    QW_VECTOR_s r[3];
    EXPECT_EQ(QW_SURF_eval(surf, 0.5, 0.25, r), 0);
    return r[0].coord[0];
  };
  ASSERT_NEAR(x_at(), 0.1 + 0.5 * 0.0254, 1e-12);

  int n_records = 0, n_repairable = 0, n_repaired = 0, n_donors = 0;
  fs_create_lnk_lst(&n_records, &n_repairable);
  fs_cycle_structs(&n_repaired, &n_donors);
  fs_free_structs();
  EXPECT_EQ(n_repaired, 2);
  int own[FD_KEY_INTS];
  tag_t mended = NULL_TAG;
  es6729(&faces_[0], &mended);
  ASSERT_NE(mended, NULL_TAG);
  es6718(&mended, own);
  EXPECT_EQ(SurfaceInts(0), Keyed(own));
  EXPECT_NEAR(x_at(), 0.1 + 0.5 * 0.0254, 1e-12);
}

TEST_F(ForeignFaceTest, ABodyWithAForeignSurfaceIsNotSavedRatherThanSavedUnreadable) {
  int key[FD_KEY_INTS];
  fdhkey(key);
  ForeignEntity(key);
  PutOnLoaderSurface(0, Keyed(key));
  QW_PART_transmit_o_s options;
  KI_disable_qw_error_handler();
  EXPECT_EQ(QW_PART_transmit(1, &kernel_, "foreign_body", &options), QW_ERROR_unsupported);
  KI_enable_qw_error_handler();
}

// The six parameters of a face's loader surface, and the faces of the work part found by them in
// the order the part's entities are cycled.
TEST_F(ForeignFaceTest, FacesAreFoundByTheParametersOfTheirForeignSurfaces) {
  int key[FD_KEY_INTS], other[FD_KEY_INTS], unused[FD_KEY_INTS];
  fdhkey(key);
  fdhkey(other);
  fdhkey(unused);
  const tag_t entity = ForeignEntity(key);
  PutOnLoaderSurface(1, Keyed(key));
  PutOnLoaderSurface(3, Keyed(key));
  PutOnLoaderSurface(4, Keyed(other));
  Attach(2, Paraboloid());
  auto params = [](tag_t e) {
    std::vector<int> p(FD_KEY_INTS, -1);
    es6736(&e, p.data());
    return p;
  };
  const std::vector<int> keyed(key, key + FD_KEY_INTS), none(FD_KEY_INTS, 0);
  EXPECT_EQ(params(faces_[1]), keyed);
  EXPECT_EQ(params(faces_[0]), none) << "an ordinary surface";
  EXPECT_EQ(params(faces_[2]), none) << "a surface of the foreign-geometry module";
  unsigned int body = NULL_TAG;
  qxlook(&kernel_, &body);
  EXPECT_EQ(params(body), none) << "a body of many faces";

  tag_t found = 99;
  es6737(&faces_[1], &found);
  EXPECT_EQ(found, entity);
  for (tag_t face : {faces_[4], faces_[0]}) {
    found = 99;
    es6737(&face, &found);
    EXPECT_EQ(found, NULL_TAG) << "no entity of the other key, no key at all";
  }

  struct Case {
    const int* params;
    std::vector<tag_t> faces;
  };
  for (const Case& c : {Case{key, {faces_[1], faces_[3]}}, Case{other, {faces_[4]}}, Case{unused, {}}}) {
    found = 99;
    es6738(c.params, &found);
    EXPECT_EQ(found, c.faces.empty() ? NULL_TAG : c.faces.front());
    int count = -1;
    es6739(c.params, &count);
    EXPECT_EQ(count, static_cast<int>(c.faces.size()));
    std::vector<tag_t> out(3, 77);
    es6740(c.params, out.data());
    std::vector<tag_t> expected = c.faces;
    expected.resize(3, 77);
    EXPECT_EQ(out, expected) << "written from the start, nothing after them";
  }
}

}  // namespace
