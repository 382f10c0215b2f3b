// Design-occurrence instances: components of a kind that every component function takes, filed
// with their parent, and the switch of the product-design integration.
#include <kora/assy.h>
#include <kora/design_occurrence.h>
#include <kora/occ.h>
#include <kora/om.h>
#include <kora/part.h>
#include <support/records_fixture.h>

#include <vector>

namespace records_test {
namespace {

using DesignOccurrences = RecordsFixture;

TEST_F(DesignOccurrences, InstancesAreComponentsOfTheirKindAndAreFiled) {
  const tag_t content = NewPart("doi_content", PART_UNITS_MM);
  // An ordinary component of the same part stands beside the instance, so each question is asked
  // of both and the special answers are shown to belong to the instance alone.
  const tag_t plain = ASSY_create_component(part_, content, "PLAIN", nullptr, nullptr);
  const tag_t instance =
      ASSY_create_design_occurrence_instance(part_, content, "KCE", nullptr, "MODEL", ASSY_DESIGN_OCCURRENCE_KIND_KCE);
  EXPECT_TRUE(ASSY_is_component(instance));
  EXPECT_EQ(ASSY_ask_components_of_part(part_), (std::vector<tag_t>{plain, instance}));
  EXPECT_EQ(ASSY_ask_child_part_of_component(instance), content);
  EXPECT_STREQ(ASSY_ask_component_ref_set(instance), "MODEL");
  EXPECT_EQ(OCC_ask_children_of_part_occ(OCC_ask_root_part_occ(part_)).size(), 2u);
  EXPECT_TRUE(ASSY_is_design_occurrence_instance(instance));
  EXPECT_EQ(ASSY_ask_design_occurrence_kind(instance), ASSY_DESIGN_OCCURRENCE_KIND_KCE);
  EXPECT_FALSE(ASSY_is_design_occurrence_instance(plain));
  // -1 stands for "no kind", so callers can ask about any component without testing it first.
  EXPECT_EQ(ASSY_ask_design_occurrence_kind(plain), -1);

  // Files the objects to bytes and reads them into a second part. The kind must survive this, and
  // the order too: index 0 is still the plain component and index 1 the instance.
  std::vector<unsigned char> bytes;
  OM_file_objects(part_, &bytes);
  const tag_t reopened = NewPart("doi_reopened", PART_UNITS_MM);
  OM_unfile_objects(reopened, bytes.data(), bytes.size());
  const std::vector<tag_t> components = ASSY_ask_components_of_part(reopened);
  ASSERT_EQ(components.size(), 2u);
  EXPECT_FALSE(ASSY_is_design_occurrence_instance(components[0]));
  EXPECT_EQ(ASSY_ask_design_occurrence_kind(components[1]), ASSY_DESIGN_OCCURRENCE_KIND_KCE);
  // The restored instance leads to the same loaded content part; the part is referred to, not
  // copied along.
  EXPECT_EQ(ASSY_ask_child_part_of_component(components[1]), content);

  // The ordinary delete function also takes an instance, and its neighbour stays in the list.
  ASSY_delete_component(instance);
  EXPECT_EQ(ASSY_ask_components_of_part(part_), (std::vector<tag_t>{plain}));
}

TEST_F(DesignOccurrences, TheIntegrationIsOffUntilSwitchedOn) {
  EXPECT_FALSE(RTENV_ask_kpd_active());
  RTENV_set_kpd_active(true);
  EXPECT_TRUE(RTENV_ask_kpd_active());
  // The switch belongs to no part, so it outlives the fixture. It is put back so that a later test
  // still finds the integration off.
  RTENV_set_kpd_active(false);
}

}  // namespace
}  // namespace records_test
