// Faces and edges of bodies as counts, SM arrays and legacy lists (occurrences through their
// prototypes), containment of bodies, faces pierced by a ray, faces picked by a ray over several
// bodies, checksums that fail, and self-intersection.
#include <es_solids.h>
#include <gemkor/ki.h>
#include <gemkor/qw_entity.h>
#include <gemkor/qw_query_surf.h>
#include <kora/assy.h>
#include <kora/error.h>
#include <kora/occ.h>
#include <kora/om.h>
#include <kora/rm.h>
#include <kora/sm.h>
#include <kora/syslog.h>
#include <qx_queries.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "support/queries_fixture.h"

namespace {

const double kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

int NewList(int type) {
  int list = 0, ifail = 0;
  KI_crlist(&type, &list, &ifail);
  EXPECT_EQ(ifail, 0);
  return list;
}

std::vector<tag_t> IntsOf(int list) {
  int n = 0, ifail = 0;
  KI_colist(&list, &n, &ifail);
  std::vector<int> values(static_cast<size_t>(n));
  const int first = 1;
  if (n > 0) KI_gtinli(&list, &first, &n, values.data(), &ifail);
  EXPECT_EQ(ifail, 0);
  return std::vector<tag_t>(values.begin(), values.end());
}

std::vector<tag_t> Taken(int count, tag_t* tags) {
  std::vector<tag_t> out(tags, tags + count);
  SM_free(tags);
  return out;
}

uint64_t TransientInUse() {
  SM_area_statistics_s stats{};
  EXPECT_TRUE(SM_ask_area_statistics(SM_ask_system_transient_area(), &stats));
  return stats.transient_in_use;
}

int RaisedCode(const std::function<void()>& body) {
  try {
    body();
  } catch (const Kora::Error::Exception& error) {
    return error.askCode();
  }
  return 0;
}

class BodyListsTest : public QueriesFixture {};

TEST_F(BodyListsTest, FacesAndEdgesAreAppendedToTheCallersIntegerList) {
  const tag_t part = MakePart(PART_UNITS_MM);
  const QueriesSolid block = MakeSolid(part, KernelBlock(0.1, 0.2, 0.3));
  const int list = NewList(QW_CLASS_int_list);
  const int first = 1, one = 1, kept = 77;
  int ifail = 0;
  KI_ptinli(&list, &first, &one, &kept, &ifail);

  QX_body_ask_faces(block.body, list);
  std::vector<tag_t> expected{77};
  expected.insert(expected.end(), block.faces.begin(), block.faces.end());
  EXPECT_EQ(IntsOf(list), expected);
  QX_body_ask_edges(block.body, list);
  expected.insert(expected.end(), block.edges.begin(), block.edges.end());
  EXPECT_EQ(IntsOf(list), expected);

  // Seen through an occurrence: the face occurrences in the same part occurrence.
  const tag_t root = MakePart(PART_UNITS_MM);
  ASSY_create_component(root, part, "C", kIdentity, "");
  const tag_t part_occ = OCC_ask_part_occs_in_part(part, root)[0];
  const int occ_list = NewList(QW_CLASS_int_list);
  QX_body_ask_faces(OCC_find_occurrence(part_occ, block.body, true), occ_list);
  std::vector<tag_t> occurrences;
  for (tag_t f : block.faces) occurrences.push_back(OCC_find_occurrence(part_occ, f, true));
  EXPECT_EQ(IntsOf(occ_list), occurrences);

  // A list of kernel tags cannot take host tags: the kernel's wrong-class failure, the list as
  // it was.
  const int tags = NewList(QW_CLASS_tag_list);
  const uint64_t in_use = TransientInUse();
  EXPECT_EQ(RaisedCode([&] { QX_body_ask_edges(block.body, tags); }), 820000 + QW_ERROR_wrong_class);
  EXPECT_EQ(TransientInUse(), in_use) << "the array of host edges is freed on failure too";
  int n = -1;
  KI_colist(&tags, &n, &ifail);
  EXPECT_EQ(n, 0);

  // A body without a kernel body adds nothing.
  const QueriesSolid latent = MakeSolid(part, KernelBlock(0.1, 0.1, 0.1));
  OM_set_ki_tag(TAG_ask_pointer_of_tag(latent.body), Kora::Solid::Topol::gemkor_tagAttId, -2);
  QX_body_ask_faces(latent.body, list);
  EXPECT_EQ(IntsOf(list).size(), expected.size());
  // Nor does an occurrence whose prototype is a stub of an object not loaded.
  const tag_t stub = OM_create_stub(part)->askTag();
  const tag_t stub_occ = OCC_find_occurrence(part_occ, stub, true);
  ASSERT_NE(stub_occ, NULL_TAG);
  EXPECT_EQ(QX_ask_ptag_of_qk_eid(stub_occ), 0);
  // A tag that is no solid entity is a fault of the caller, printed and raised when checking.
  SYSLOG_clear();
  try {
    QX_ask_ptag_of_qk_eid(part);
    ADD_FAILURE();
  } catch (const Kora::Error::Exception& e) {
    EXPECT_EQ(e.askCode(), ERROR_CODE_INTERNAL);
    EXPECT_NE(e.askMessage().find("expecting a solid entity, or an occurrence of one, " + std::to_string(part) +
                                  " isn't one"),
              std::string::npos)
        << e.askMessage();
  }
  EXPECT_NE(SYSLOG_ask_contents().find("Object " + std::to_string(part) + " of class"), std::string::npos);
  MACH__checking_level = 0;
  EXPECT_EQ(QX_ask_ptag_of_qk_eid(part), 0);
  MACH__checking_level = 1;
  int count = -1;
  tag_t* array = reinterpret_cast<tag_t*>(&count);
  for (tag_t without : {latent.body, stub_occ}) {
    for (auto ask : {QX_body_ask_faces_sm, QX_body_ask_edges_sm, QX_body_ask_faces_no_checking_sm}) {
      ask(without, &count, &array);
      EXPECT_EQ(count, 0);
      EXPECT_EQ(array, nullptr);
      count = -1;
      ask(without, &count, nullptr);
      EXPECT_EQ(count, 0);
    }
  }
  // Without an array only the kernel's count is asked.
  QX_body_ask_edges_sm(block.body, &count, nullptr);
  EXPECT_EQ(count, 12);
}

TEST_F(BodyListsTest, ContainmentFollowsTheKernelsFirstClash) {
  const tag_t part = MakePart(PART_UNITS_MM);
  const tag_t big = MakeSolid(part, KernelBlock(0.4, 0.4, 0.4)).body;
  const tag_t inside = MakeSolid(part, KernelBlock(0.1, 0.1, 0.1, 0, 0, 0.1)).body;
  const tag_t across = MakeSolid(part, KernelBlock(0.1, 0.1, 0.1, 0.2, 0, 0.1)).body;
  const tag_t away = MakeSolid(part, KernelBlock(0.1, 0.1, 0.1, 2, 0, 0)).body;
  struct Case {
    const char* what;
    tag_t target;
    std::vector<tag_t> tools;
    bool expected;
  };
  const Case cases[] = {
      {"a body inside", big, {inside}, true},
      {"a body across the boundary", big, {across}, false},
      {"a body away from it", big, {away}, false},
      {"the bigger body round the smaller", inside, {big}, false},
      {"one inside, then one away (no clash for it)", big, {inside, away}, true},
      {"one across first", big, {across, inside}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(QX_body_contains_bodies(c.target, static_cast<int>(c.tools.size()), c.tools.data()), c.expected);
  }

  // A kernel failure answers false; a null target or no tools fail the checks.
  const QueriesSolid gone = MakeSolid(part, KernelBlock(0.1, 0.1, 0.1));
  int kernel = gone.kernel_body;
  QW_ENTITY_delete(1, &kernel);
  EXPECT_FALSE(QX_body_contains_bodies(big, 1, &gone.body));
  OM_set_ki_tag(TAG_ask_pointer_of_tag(gone.body), Kora::Solid::Topol::gemkor_tagAttId, 0);
  SYSLOG_clear();
  EXPECT_EQ(RaisedCode([&] { QX_body_contains_bodies(gone.body, 1, &inside); }), ERROR_CODE_ASSERTION);
  EXPECT_NE(SYSLOG_ask_contents().find("qg_target_body != QW_ENTITY_null"), std::string::npos);
  SYSLOG_clear();
  EXPECT_EQ(RaisedCode([&] { QX_body_contains_bodies(big, 0, nullptr); }), ERROR_CODE_ASSERTION);
  EXPECT_NE(SYSLOG_ask_contents().find("num_tool_bodies > 0"), std::string::npos);
}

TEST_F(BodyListsTest, RayPiercesFacesNearestFirstInTheBodysFrame) {
  const tag_t part = MakePart(PART_UNITS_MM);
  // A 100 mm cube from z 0 to 100, and a second one 300 mm up.
  const QueriesSolid block = MakeSolid(part, KernelBlock(0.1, 0.1, 0.1));
  auto face_at = [&](const QueriesSolid& solid, double z) {
    for (tag_t f : solid.faces) {
      double box[6];
      QX_face_ask_box(f, box);
      if (std::fabs(box[2] - z) < 1e-3 && std::fabs(box[5] - z) < 1e-3) return f;
    }
    return NULL_TAG;
  };
  const tag_t bottom = face_at(block, 0), top = face_at(block, 100);
  ASSERT_NE(bottom, NULL_TAG);
  ASSERT_NE(top, NULL_TAG);

  struct Case {
    const char* what;
    double origin[3];
    double direction[3];
    std::vector<tag_t> expected;
  };
  const Case cases[] = {
      {"up through the middle", {10, 10, -50}, {0, 0, 1}, {bottom, top}},
      {"down, a direction of any length", {10, 10, 500}, {0, 0, -7}, {top, bottom}},
      {"from inside", {10, 10, 50}, {0, 0, 1}, {top}},
      {"past the side", {80, 0, -50}, {0, 0, 1}, {}},
      {"no direction", {10, 10, -50}, {0, 0, 0}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int count = -1;
    tag_t* faces = reinterpret_cast<tag_t*>(&count);
    QX_body_ask_faces_pierced_by_ray(block.body, c.origin, c.direction, &count, &faces);
    if (c.expected.empty()) {
      EXPECT_EQ(count, 0);
      EXPECT_EQ(faces, nullptr);
      continue;
    }
    EXPECT_EQ(Taken(count, faces), c.expected);
  }

  // An occurrence moved 1000 mm along x is pierced in the assembly's frame, by its face
  // occurrences; an inch assembly takes the ray in inches.
  const double moved[16] = {1, 0, 0, 1000, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  const tag_t root = MakePart(PART_UNITS_MM);
  ASSY_create_component(root, part, "MOVED", moved, "");
  const tag_t part_occ = OCC_ask_part_occs_in_part(part, root)[0];
  const tag_t body_occ = OCC_find_occurrence(part_occ, block.body, true);
  const double at_origin[3] = {10, 10, -50}, up[3] = {0, 0, 1};
  int count = 0;
  tag_t* faces = nullptr;
  QX_body_ask_faces_pierced_by_ray(body_occ, at_origin, up, &count, &faces);
  EXPECT_EQ(count, 0);
  const double moved_origin[3] = {1010, 10, -50};
  SYSLOG_clear();
  QX_body_ask_faces_pierced_by_ray(body_occ, moved_origin, up, &count, &faces);
  EXPECT_EQ(SYSLOG_ask_contents().find("possible fault"), std::string::npos) << "read through the prototypes";
  EXPECT_EQ(Taken(count, faces), (std::vector<tag_t>{OCC_find_occurrence(part_occ, bottom, true),
                                                     OCC_find_occurrence(part_occ, top, true)}));
  const double inch_moved[16] = {1, 0, 0, 1000 / 25.4, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  const tag_t inch_root = MakePart(PART_UNITS_INCH);
  ASSY_create_component(inch_root, part, "MOVED", inch_moved, "");
  const tag_t inch_occ = OCC_find_occurrence(OCC_ask_part_occs_in_part(part, inch_root)[0], block.body, true);
  const double inch_origin[3] = {1010 / 25.4, 0, 2};  // 50.8 mm up: inside the cube
  QX_body_ask_faces_pierced_by_ray(inch_occ, inch_origin, up, &count, &faces);
  EXPECT_EQ(Taken(count, faces).size(), 1u);
}

TEST_F(BodyListsTest, PickOverBodiesAnswersFacesOfEachAsGivenWithDistancesAlongTheRay) {
  const tag_t part = MakePart(PART_UNITS_MM);
  const QueriesSolid low = MakeSolid(part, KernelBlock(0.1, 0.1, 0.1));  // centred on the z axis, z 0 .. 100
  const QueriesSolid placed = MakeSolid(part, KernelBlock(0.1, 0.1, 0.1, 0.5, 0, 0));  // 500 mm along x
  auto face_at = [](const QueriesSolid& solid, double z) {
    for (tag_t f : solid.faces) {
      double box[6];
      QX_face_ask_box(f, box);
      if (std::fabs(box[2] - z) < 1e-3 && std::fabs(box[5] - z) < 1e-3) return f;
    }
    return NULL_TAG;
  };
  // The second block seen in an assembly moved back over the first and 300 mm up.
  const double moved[16] = {1, 0, 0, -500, 0, 1, 0, 0, 0, 0, 1, 300, 0, 0, 0, 1};
  const tag_t root = MakePart(PART_UNITS_MM);
  ASSY_create_component(root, part, "UP", moved, "");
  const tag_t part_occ = OCC_ask_part_occs_in_part(part, root)[0];
  const tag_t occ = OCC_find_occurrence(part_occ, placed.body, true);

  Kora::QX_BODY_pick_topols_output_t output;
  output.faces = {1, 2, 3};
  output.distances = {9.0};
  SYSLOG_clear();
  QX_BODY_pick_topols({occ, low.body}, {10, 10, -100}, {0, 0, 2}, {}, output);
  EXPECT_EQ(SYSLOG_ask_contents().find("possible fault"), std::string::npos) << "read through the prototypes";
  EXPECT_EQ(output.faces, (std::vector<tag_t>{face_at(low, 0), face_at(low, 100),
                                              OCC_find_occurrence(part_occ, face_at(placed, 0), true),
                                              OCC_find_occurrence(part_occ, face_at(placed, 100), true)}));
  ASSERT_EQ(output.distances.size(), 4u);
  const double expected[4] = {100, 200, 400, 500};
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(output.distances[i], expected[i], 1e-6) << i;

  // A ray past everything leaves both answers empty.
  QX_BODY_pick_topols({occ, low.body}, {80, 10, -100}, {0, 0, 1}, {}, output);
  EXPECT_TRUE(output.faces.empty());
  EXPECT_TRUE(output.distances.empty());

  // Anything but solid bodies of subtype 0 is refused by name.
  const QueriesSolid old = MakeSolid(part, KernelBlock(0.1, 0.1, 0.1, 1, 0, 0));
  OM_set_int(TAG_ask_pointer_of_tag(old.body), Kora::RM_entity::m_entitySubtypeAttId, ES_SOLID_SUBTYPE_OLD_BODY);
  struct Refused {
    const char* what;
    std::vector<tag_t> bodies;
    std::string message;
  };
  auto unexpected = [](tag_t tag) {
    return "Incorrect inputs. Unexpected type " + OM_ask_debug_object_name_of_tag(tag) + " encountered in bodies";
  };
  const Refused refused[] = {
      {"a null tag", {low.body, NULL_TAG}, "Incorrect inputs. Unexpected NULLTAG encountered in bodies"},
      {"a face", {low.body, low.faces[0]}, unexpected(low.faces[0])},
      {"a part", {part}, unexpected(part)},
      {"a body of the older subtype", {old.body}, unexpected(old.body)},
  };
  for (const Refused& r : refused) {
    SCOPED_TRACE(r.what);
    try {
      QX_BODY_pick_topols(r.bodies, {0, 0, 0}, {0, 0, 1}, {}, output);
      ADD_FAILURE();
    } catch (const Kora::Error::Exception& e) {
      EXPECT_EQ(e.askCode(), 670001);
      EXPECT_EQ(e.askMessage(), r.message);
    }
  }
}

TEST_F(BodyListsTest, ChecksumOfBodiesThatCannotBeSummedIsEmpty) {
  const tag_t part = MakePart(PART_UNITS_MM);
  const QueriesSolid block = MakeSolid(part, KernelBlock(0.1, 0.1, 0.1));
  const QueriesSolid lost = MakeSolid(part, KernelBlock(0.1, 0.1, 0.1, 1, 0, 0));
  EXPECT_FALSE(QX_BODY_get_checksum(std::vector<tag_t>{block.body}).empty());
  int kernel = lost.kernel_body;
  QW_ENTITY_delete(1, &kernel);
  SYSLOG_clear();
  std::string text = "unset";
  EXPECT_NO_THROW(text = QX_BODY_get_checksum(std::vector<tag_t>{block.body, lost.body}));
  EXPECT_EQ(text, "");
  EXPECT_NE(SYSLOG_ask_contents().find("*** Error 3850008"), std::string::npos) << SYSLOG_ask_contents();
  EXPECT_EQ(QX_BODY_get_checksum(lost.body), "");
}

TEST_F(BodyListsTest, SelfIntersectionIsTheKernelBodysOwn) {
  const tag_t part = MakePart(PART_UNITS_MM);
  const QueriesSolid block = MakeSolid(part, KernelBlock(0.1, 0.1, 0.1));
  EXPECT_FALSE(QX_BODY_is_self_intersecting(block.kernel_body));
  const QW_VECTOR_s crossing[4] = {{{0, 0, 0}}, {{0.2, 0.1, 0}}, {{0.2, 0, 0}}, {{0, 0.1, 0}}};
  const QW_VECTOR_s sweep{{0, 0, 0.1}};
  int sheet = 0;
  ASSERT_EQ(QW_BODY_create_sheet_swept(4, crossing, &sweep, &sheet), 0);
  kernel_bodies_.push_back(sheet);
  EXPECT_TRUE(QX_BODY_is_self_intersecting(sheet));
  EXPECT_EQ(RaisedCode([&] { QX_BODY_is_self_intersecting(0); }), 820000 + QW_ERROR_not_an_entity);
}

TEST_F(BodyListsTest, AnOccurrenceAskedAboutRemakesMissingOccurrencesOnceAllIsLoaded) {
  const tag_t kept = MakePart(PART_UNITS_MM);
  const QueriesSolid block = MakeSolid(kept, KernelBlock(0.1, 0.1, 0.1));
  const tag_t replaced = MakePart(PART_UNITS_MM);
  const std::string name = PART_ask_name(replaced);
  const tag_t root = MakePart(PART_UNITS_MM);
  ASSY_create_component(root, kept, "KEPT", kIdentity, "");
  ASSY_create_component(root, replaced, "REPLACED", kIdentity, "");
  const tag_t body_occ = OCC_find_occurrence(OCC_ask_part_occs_in_part(kept, root)[0], block.body, true);
  const tag_t replaced_occ = OCC_ask_part_occs_in_part(replaced, root).at(0);

  // The replaced part reopened under a new tag: its part occurrence in the root stays and shows
  // it. A component added since has no occurrence yet.
  PART_close(replaced);
  parts_.erase(std::find(parts_.begin(), parts_.end(), replaced));
  parts_.push_back(PART_create(name.c_str(), PART_UNITS_MM));
  ASSY_create_component(root, parts_.back(), "ADDED", kIdentity, "");
  PART_set_fully_loaded(kept, false);
  tag_t last = TAG_ask_last_allocated_tag();
  EXPECT_EQ(QX_ask_ptag_of_qk_eid(body_occ), block.kernel_body);
  EXPECT_EQ(TAG_ask_last_allocated_tag(), last) << "nothing is made while not all is loaded";
  PART_set_fully_loaded(kept, true);
  EXPECT_EQ(QX_ask_ptag_of_qk_eid(body_occ), block.kernel_body);
  EXPECT_EQ(TAG_ask_last_allocated_tag(), last + 1) << "the part occurrence of the added component";
  EXPECT_EQ(OCC_ask_part_occs_in_part(parts_.back(), root).at(0), replaced_occ);
  last = TAG_ask_last_allocated_tag();
  EXPECT_EQ(QX_ask_ptag_of_qk_eid(body_occ), block.kernel_body);
  EXPECT_EQ(TAG_ask_last_allocated_tag(), last);
}

}  // namespace
