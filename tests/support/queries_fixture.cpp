// The kernel session and solid-body parts of the kernel query tests.
#include "queries_fixture.h"

#include <es_solids.h>
#include <gemkor/qw_body.h>
#include <gemkor/qw_entity.h>
#include <gemkor/qw_face_trim.h>
#include <gemkor/qw_geom_make.h>
#include <gemkor/qw_query_body.h>
#include <gemkor/qw_session.h>
#include <kora/error.h>
#include <kora/om.h>
#include <kora/selection.h>
#include <kora/rm.h>
#include <kernel/kernel_file_names.h>
#include <qx_table.h>

#include <algorithm>
#include <filesystem>

// Builds host parts whose solid entities mirror kernel bodies, so that query routines can be run
// on host tags. A test makes a part, makes a kernel body and passes both to MakeSolid, which ties
// the two sides together. Parts and kernel bodies are recorded as they are made, and TearDown
// releases them from those lists. The kernel session is started only when none is running and is
// left running for later tests, while the checking level is saved here and put back at the end.
void QueriesFixture::SetUp() {
  saved_level_ = MACH__checking_level;
  MACH__checking_level = 1;
  QW_LOGICAL_t running = QW_LOGICAL_false;
  QW_SESSION_is_running(&running);
  if (!running) SYS_start_gemkor_session();
}

void QueriesFixture::TearDown() {
  for (tag_t part : parts_) PART_close(part);
  parts_.clear();
  for (int body : kernel_bodies_) {
    // A body may already be gone by now, through the test or the closing of its part, so only
    // those the kernel still knows are deleted.
    QW_LOGICAL_t alive = QW_LOGICAL_false;
    QW_ENTITY_is(body, &alive);
    if (alive) QW_ENTITY_delete(1, &body);
  }
  kernel_bodies_.clear();
  GT310__reset();  // what a test's routines showed is no later test's
  MACH__checking_level = saved_level_;
}

// The counter is static, so names go on from test to test (queries_part_1, queries_part_2, ...)
// and do not repeat within a run. The part is also recorded for closing in TearDown.
tag_t QueriesFixture::MakePart(PART_units_t units) {
  static int count = 0;
  tag_t part = PART_create(("queries_part_" + std::to_string(++count)).c_str(), units);
  CONTEXT_set_work_part_quiet(part);
  parts_.push_back(part);
  return part;
}

QueriesSolid QueriesFixture::MakeSolid(tag_t part, int kernel_body) {
  CONTEXT_set_work_part_quiet(part);
  QueriesSolid solid;
  solid.kernel_body = kernel_body;
  // From here the fixture deletes the kernel body, so a test need not do so itself.
  kernel_bodies_.push_back(kernel_body);
  // Ties one host entity to one kernel entity in both directions: the kernel tag is stored on the
  // object, and the pair is entered in the kernel tag table. The map in the result gives the test
  // the same lookup from kernel tag to host tag.
  auto make = [&](Kora::OM::ClassIdentifier class_id, int kernel_tag) {
    Kora::OM::Object* entity = OM_create_object(class_id);
    OM_set_ki_tag(entity, Kora::Solid::Topol::gemkor_tagAttId, kernel_tag);
    const tag_t host = entity->askTag();
    qxadtb(&kernel_tag, &host);
    solid.by_kernel_tag[kernel_tag] = host;
    return host;
  };
  solid.body = make(Kora::Solid::BodyClassId, kernel_body);
  int n = 0;
  int* tags = nullptr;
  EXPECT_EQ(QW_BODY_ask_faces(kernel_body, &n, &tags), 0);
  for (int i = 0; i < n; ++i) solid.faces.push_back(make(Kora::Solid::FaceClassId, tags[i]));
  // The same pointer receives the edge array next, so the face array has to be freed first.
  QW_MEMORY_free(tags);
  EXPECT_EQ(QW_BODY_ask_edges(kernel_body, &n, &tags), 0);
  for (int i = 0; i < n; ++i) solid.edges.push_back(make(Kora::Solid::EdgeClassId, tags[i]));
  QW_MEMORY_free(tags);
  return solid;
}

int QueriesFixture::KernelBlock(double x, double y, double z, double ox, double oy, double oz) {
  QW_AXIS2_sf_s frame{{{ox, oy, oz}}, {{0, 0, 1}}, {{1, 0, 0}}};
  int body = 0;
  EXPECT_EQ(QW_BODY_create_solid_block(x, y, z, &frame, &body), 0);
  return body;
}

int QueriesFixture::KernelCylinder(double r, double h, double ox, double oy, double oz) {
  QW_AXIS2_sf_s frame{{{ox, oy, oz}}, {{0, 0, 1}}, {{1, 0, 0}}};
  int body = 0;
  EXPECT_EQ(QW_BODY_create_solid_cyl(r, h, &frame, &body), 0);
  return body;
}

int QueriesFixture::KernelSphere(double r) {
  QW_AXIS2_sf_s frame{{{0, 0, 0}}, {{0, 0, 1}}, {{1, 0, 0}}};
  int body = 0;
  EXPECT_EQ(QW_BODY_create_solid_sphere(r, &frame, &body), 0);
  return body;
}

// The vectors are taken by value because the kernel structure wants pointers to writable data.
// Each vertex takes three numbers, or four when rational, so a rational 3 by 2 net needs 24. The
// knot counts come from the knot vectors alone, so each multiplicity vector must be as long as its
// knot vector.
int QueriesFixture::KernelBsurf(int nu, int nv, int du, int dv, std::vector<double> vertex, std::vector<double> uk,
                                std::vector<int> um, std::vector<double> vk, std::vector<int> vm, bool u_periodic,
                                bool rational) {
  QW_BSURF_sf_s sf;
  sf.u_degree = du;
  sf.v_degree = dv;
  sf.n_u_vertices = nu;
  sf.n_v_vertices = nv;
  sf.vertex_dim = rational ? 4 : 3;
  sf.is_rational = rational ? QW_LOGICAL_true : QW_LOGICAL_false;
  sf.vertex = vertex.data();
  sf.n_u_knots = static_cast<int>(uk.size());
  sf.n_v_knots = static_cast<int>(vk.size());
  sf.u_knot = uk.data();
  sf.v_knot = vk.data();
  sf.u_knot_mult = um.data();
  sf.v_knot_mult = vm.data();
  sf.is_u_periodic = u_periodic ? QW_LOGICAL_true : QW_LOGICAL_false;
  int surface = 0;
  EXPECT_EQ(QW_BSURF_create(&sf, &surface), 0);
  return surface;
}

// The parameter box the surface reports is passed straight back, so the sheet covers all of it.
int QueriesFixture::KernelSheet(int surface) {
  double params[4];
  int bounds[4];
  EXPECT_EQ(QW_SURF_ask_params(surface, params, bounds), 0);
  int sheet = 0;
  EXPECT_EQ(QW_SURF_make_sheet_body(surface, params, &sheet), 0);
  kernel_bodies_.push_back(sheet);
  return sheet;
}

// MakeSolid leaves these fields unset, so a test of such routines calls this after it.
void QueriesFixture::MarkSolidRecordTypes(const QueriesSolid& solid) {
  const auto set_type = [](tag_t entity, int subtype) {
    Kora::OM::Object* o = OM_ask_object_of_tag(entity);
    OM_set_int(o, Kora::RM_entity::m_entityTypeAttId, ES_SOLID_ENTITY_TYPE);
    OM_set_int(o, Kora::RM_entity::m_entitySubtypeAttId, subtype);
  };
  set_type(solid.body, ES_SOLID_SUBTYPE_BODY);
  for (tag_t f : solid.faces) set_type(f, ES_SOLID_SUBTYPE_FACE);
  for (tag_t e : solid.edges) set_type(e, ES_SOLID_SUBTYPE_EDGE);
}

std::vector<std::string> QueriesFixture::TakeKernelFiles(const std::string& prefix) {
  std::vector<std::string> names;
  const std::string& directory = Kora::Frustrum::FRUST__kernel_tmp_dir();
  if (!std::filesystem::is_directory(directory)) return names;
  for (const auto& entry : std::filesystem::directory_iterator(directory)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind(prefix, 0) != 0) continue;
    names.push_back(name);
    std::filesystem::remove(entry.path());
  }
  // Directory order is unspecified; sorting gives tests a stable list.
  std::sort(names.begin(), names.end());
  return names;
}

void QueriesFixture::ExpectOneDebugLog(const char* routine, tag_t entity) {
  // This takes every file beginning with QW_, so logs left from earlier calls count too and must
  // have been taken before the routine under test runs.
  const std::vector<std::string> logs = TakeKernelFiles("QW_");
  ASSERT_EQ(logs.size(), 1u);
  const std::string& name = logs.front();
  const std::string led = std::string(routine) + "_kq";
  const std::string tail = "_" + std::to_string(entity) + ".xml";
  EXPECT_EQ(name.rfind(led, 0), 0u) << name;
  // Strictly longer, so that the lead and the tail cannot overlap and at least one character of
  // the unique name lies between. For routine QW_X and entity 12 both are 7 characters, so the
  // name needs 15 or more.
  ASSERT_GT(name.size(), led.size() + tail.size()) << name;
  EXPECT_EQ(name.compare(name.size() - tail.size(), tail.size(), tail), 0) << name;
}
