// Solid entities with the host services they consult: the solid checks started by the module
// start, promotions read through occurrences, view-dependent bodies left out of the model, and the
// features that made a face or edge.
#include <kora/assy.h>
#include <kora/features.h>
#include <kora/occ.h>
#include <kora/part.h>
#include <kora/part_structure.h>
#include <kora/prom.h>
#include <kora/refset.h>
#include <kora/sm.h>
#include <kora/syslog.h>
#include <kora/vdg.h>
#include <kora/view.h>
#include <support/solids_fixture.h>

#include <string>

namespace {

using solids_fixture::SolidEntities;

constexpr const char* kOccurrenceNote = "Call to ES_solid_ask_gemkor_tag with occurrence";

class SolidHostServicesTest : public solids_fixture::SolidsTest {};

TEST_F(SolidHostServicesTest, ModuleStartInitialisesTheSolidChecks) {
  ES__solids_init();
  EXPECT_TRUE(ES_solid_checkers_initialised());
}

TEST_F(SolidHostServicesTest, OccurrenceNoteIsWrittenOnlyForAPrototypeThatIsNoPromotion) {
  SolidEntities block = MakeSolids(MakeBlock(), 1);
  const tag_t occ = Occurrence(block.body);
  const int kernel_tag = ES_solid_ask_gemkor_tag(block.body);

  SYSLOG_clear();
  EXPECT_EQ(ES_solid_ask_gemkor_tag(occ), kernel_tag);
  EXPECT_NE(SYSLOG_ask_contents().find(kOccurrenceNote), std::string::npos) << "a plain prototype is noted";

  // The block becomes the promotion of a body of a component part.
  const tag_t component = PART_create("solids_component_part", PART_UNITS_MM);
  Kora::OM::Object* base = OM_create_object(Kora::Solid::BodyClassId);
  OM_set_owning_part(base, component);
  PROM_make_promotion(block.body, base->askTag());
  ASSERT_TRUE(PROM_is_object_a_promotion(block.body));
  EXPECT_FALSE(PROM_is_object_a_promotion(base->askTag()));
  SYSLOG_clear();
  EXPECT_EQ(ES_solid_ask_gemkor_tag(occ), kernel_tag) << "the call goes on either way";
  EXPECT_EQ(SYSLOG_ask_contents().find(kOccurrenceNote), std::string::npos) << "a promotion is read quietly";

  PROM_remove_promotion(block.body);
  SYSLOG_clear();
  ES_solid_ask_gemkor_tag(occ);
  EXPECT_NE(SYSLOG_ask_contents().find(kOccurrenceNote), std::string::npos);
}

TEST_F(SolidHostServicesTest, ViewDependentBodyIsNoModelBody) {
  SolidEntities block = MakeSolids(MakeBlock(), 1);
  SolidEntities cylinder = MakeSolids(MakeCylinder(), 2);
  const std::vector<std::string> saved = ASSY_ask_model_reference_sets();
  ASSY_set_model_reference_sets({"MODEL"});
  const tag_t model = OCC_create_ref_set(part_, "MODEL");
  OCC_add_to_reference_set(model, block.body, false);
  OCC_add_to_reference_set(model, cylinder.body, false);
  const tag_t view = VIEW_create(part_, "TOP", false);
  VDG_make_dependent(cylinder.body, view);

  int n = 0;
  unsigned int* bodies = nullptr;
  ES_solid_ask_model_bodies(part_, &n, &bodies);
  ASSERT_EQ(n, 1);
  EXPECT_EQ(bodies[0], block.body);
  SM_free(bodies);

  VDG_remove_dependency(cylinder.body, view);
  ES_solid_ask_model_bodies(part_, &n, &bodies);
  EXPECT_EQ(n, 2) << "with its last view gone the body is model geometry again";
  SM_free(bodies);
  ASSY_set_model_reference_sets(saved);
}

// A face or edge is made by the features that made its body: the oldest and the newest of them.
TEST_F(SolidHostServicesTest, AFaceOrEdgeHasTheParentFeaturesOfItsBody) {
  const SolidEntities block = MakeSolids(MakeBlock(), 1);
  const SolidEntities other = MakeSolids(MakeCylinder(), 2);
  const tag_t made = FREC_create_feature(part_, "BLOCK(1)", {block.body});
  FREC_create_feature(part_, "CYLINDER(2)", {other.body});
  const tag_t blend = FREC_create_feature(part_, "BLEND(3)", {block.body});
  struct Case {
    const char* what;
    tag_t object;
    tag_t first;
    tag_t second;
  };
  for (const Case& c : {Case{"body", block.body, made, blend}, Case{"face", block.faces[0], made, blend},
                        Case{"edge", block.edges.back(), made, blend}}) {
    tag_t parents[2] = {1, 1};
    MODL_ask_parent_frec(c.object, parents);
    EXPECT_EQ(parents[0], c.first) << c.what;
    EXPECT_EQ(parents[1], c.second) << c.what;
  }
  // An element whose body no feature made has none.
  const SolidEntities loose = MakeSolids(MakeBlock(), 3);
  for (tag_t element : {loose.faces[0], loose.edges[0]}) {
    tag_t parents[2] = {1, 1};
    MODL_ask_parent_frec(element, parents);
    EXPECT_EQ(parents[0], NULL_TAG);
    EXPECT_EQ(parents[1], NULL_TAG);
  }
}

}  // namespace
