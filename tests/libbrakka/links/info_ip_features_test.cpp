// Inter-part features: the decision from the feature record and its parameters, and the linked
// features of the session.
#include <gtest/gtest.h>
#include <kora/feature_parms.h>
#include <kora/features.h>
#include <kora/part.h>
#include <kora/part_structure.h>
#include <kora/sketches.h>
#include <links_info_utils.h>

#include <functional>
#include <string>

namespace {

using Kora::Assy::Linkra::InfoUtils;
using Kora::Assy::Linkra::TagVector;
using Kora::OM::ClassIdentifier;

// Facts of linked parameters, changed by `fill`.
FREC_link_facts_s Linked(const std::function<void(FREC_link_facts_s&)>& fill = {}) {
  // Facts start at their defaults with only `parms_linked` raised, so a caller spells out just
  // what its case changes. An empty `fill` must be skipped, because calling an empty std::function
  // throws.
  FREC_link_facts_s facts;
  facts.parms_linked = true;
  if (fill) fill(facts);
  return facts;
}

// Each test builds features in one fresh part and asks about them through their tags. The facts
// are set by hand, so no real link has to exist behind a feature.
class InfoIpFeaturesTest : public ::testing::Test {
 protected:
  void SetUp() override { part_ = PART_create("linked", PART_UNITS_MM); }
  void TearDown() override {
    // Closes whatever parts are open, so a test that creates a second part need not close it
    // itself.
    for (tag_t part : PART_ask_parts()) PART_close(part);
  }
  // A null `part` means the fixture's own part, and a class of 0 leaves the feature without
  // parameters, whatever the facts claim. All features share the name "f", so only the returned
  // tag tells them apart.
  tag_t Feature(ClassIdentifier parms_class, const FREC_link_facts_s& facts, tag_t part = NULL_TAG) {
    const tag_t feature = FREC_create_feature(part == NULL_TAG ? part_ : part, "f");
    if (parms_class != 0) FREC_create_parms_of_class(feature, parms_class);
    FREC_set_link_facts(feature, facts);
    return feature;
  }
  bool IsIP(tag_t feature) { return InfoUtils::IsIP(TAG_ask_pointer_of_tag(feature)); }
  tag_t part_ = NULL_TAG;
};

TEST_F(InfoIpFeaturesTest, TheFeatureRecordDecidesBeforeTheParameters) {
  using Kora::EXTRACT_parmsClassId;
  // The flag wins over parameters that would answer false ...
  EXPECT_TRUE(IsIP(Feature(Kora::MODL_mirror_body_parmsClassId, Linked([](auto& f) { f.interpart = true; }))));
  // Built without the helper, so `parms_linked` keeps its default: the record's flag is enough
  // even when the parameters are not linked.
  FREC_link_facts_s unlinked;
  unlinked.interpart = true;
  EXPECT_TRUE(IsIP(Feature(EXTRACT_parmsClassId, unlinked)));
  // ... but not over the exclusions, which come first.
  EXPECT_FALSE(IsIP(Feature(EXTRACT_parmsClassId, Linked([](auto& f) { f.interpart = f.browse_hidden = true; }))));
  // Three flags stay fixed and only `parms_internal` varies. The exclusion needs that flag and
  // actual parameters together: dropping either one lets `interpart` answer true again.
  const auto owned = [](bool parms_internal) {
    return Linked([parms_internal](auto& f) {
      f.interpart = f.internal = f.system_owned = true;
      f.parms_internal = parms_internal;
    });
  };
  EXPECT_FALSE(IsIP(Feature(EXTRACT_parmsClassId, owned(true))));
  EXPECT_TRUE(IsIP(Feature(EXTRACT_parmsClassId, owned(false))));  // parameters not internal: the flag decides
  EXPECT_TRUE(IsIP(Feature(0, owned(true))));                      // no parameters to be internal
  EXPECT_FALSE(InfoUtils::IsIP(nullptr));
  EXPECT_FALSE(InfoUtils::IsIP(TAG_ask_pointer_of_tag(part_)));  // not a feature
}

TEST_F(InfoIpFeaturesTest, ParametersDecideByTheirClass) {
  using namespace Kora;
  // No row sets `interpart`, because that flag would answer true before the parameter class was
  // looked at.
  struct Case {
    const char* what;
    ClassIdentifier parms_class;
    FREC_link_facts_s facts;
    bool expected;
  };
  const auto answering = [](bool yes) { return Linked([yes](auto& f) { f.parms_interpart_link = yes; }); };
  // The application id can turn the answer for the same class: with a curve link, id 3 gives true
  // and id 5 gives false.
  const auto slave = [](int id, bool curve_link) {
    return Linked([=](auto& f) { f.slave_application_id = id, f.curve_link = curve_link; });
  };
  // Many rows differ from a neighbour in a single fact, so a failure points at the rule that
  // broke. The sketch rows, for example, need an extracted sketch whose parameters answer yes and
  // which is not local. An empty `{}` differs from `Linked()` in that the parameters are not
  // linked.
  const Case cases[] = {
      {"extracted body", EXTRBDY_feature_parmsClassId, Linked(), true},
      {"parameters not linked", EXTRACT_parmsClassId, {}, false},
      {"no parameters", 0, Linked(), false},
      {"instance geometry", EXTRACT_parmsClassId, Linked([](auto& f) { f.copy_role = FREC_COPY_INSTANCE_GEOMETRY; }),
       false},
      {"pattern slave member", EXTRACT_parmsClassId, Linked([](auto& f) { f.copy_role = FREC_COPY_PATTERN_SLAVE; }),
       false},
      {"mirror body, linking", MODL_mirror_body_parmsClassId, answering(true), true},
      {"mirror body, local", MODL_mirror_body_parmsClassId, answering(false), false},
      {"body copy under slave application 5 still answers itself", COPY_BODY_feature_parmsClassId,
       Linked([](auto& f) { f.slave_application_id = 5, f.parms_interpart_link = true; }), true},
      {"linked curves", ModlCurve::ExtractCurvesParmsClassId, answering(true), true},
      {"extract under slave application 7", EXTRACT_parmsClassId, slave(7, false), false},
      {"curve link, application 3", EXTRACT_curve_parmsClassId, slave(3, true), true},
      {"curve link, application 5", EXTRACT_curve_parmsClassId, slave(5, true), false},
      {"curve of the old form", EXTRACT_curve_parmsClassId, Linked([](auto& f) { f.pre_qv5_link = true; }), true},
      {"curve, no link", EXTRACT_curve_parmsClassId, Linked(), false},
      {"extracted linking sketch", SKETCH_PARMSClassId,
       Linked([](auto& f) { f.extracted_sketch = f.parms_interpart_link = true; }), true},
      {"local sketch", SKETCH_PARMSClassId,
       Linked([](auto& f) { f.extracted_sketch = f.parms_interpart_link = f.parms_local_sketch = true; }), false},
      {"sketch not extracted", SKETCH_PARMSClassId, answering(true), false},
      {"linked datum plane", DPLANE_extract_parmsClassId, Linked(), true},
      {"datum plane extracted in its own part", DPLANE_extract_parmsClassId,
       Linked([](auto& f) { f.extracted_datum = FREC_EXTRACTED_PLANE; }), false},
      {"linked datum axis", DAXIS_extract_parmsClassId, Linked(), true},
      {"linked coordinate system", DATUM_CSYS_PARMSClassId, Linked([](auto& f) { f.linked_csys = true; }), true},
      {"local coordinate system", DATUM_CSYS_PARMSClassId, Linked(), false},
      {"measure, linking", MEASURE_FEATURE_PARMSClassId, answering(true), true},
      {"measure, local", MEASURE_FEATURE_PARMSClassId, answering(false), false},
  };
  for (const Case& c : cases) {
    // Names the row in a failure message; since EXPECT does not stop the test, the remaining rows
    // still run.
    SCOPED_TRACE(c.what);
    EXPECT_EQ(IsIP(Feature(c.parms_class, c.facts)), c.expected);
  }
}

TEST_F(InfoIpFeaturesTest, LinksInSessionSkipPartiallyLoadedParts) {
  const tag_t first = Feature(Kora::EXTRBDY_feature_parmsClassId, Linked());
  // This feature's parameters are not linked, so its tag is not kept and must appear in neither
  // result.
  Feature(Kora::EXTRACT_parmsClassId, {});
  const tag_t second = Feature(Kora::DAXIS_extract_parmsClassId, Linked());
  const tag_t other = PART_create("partial", PART_UNITS_MM);
  const tag_t hidden = Feature(Kora::EXTRBDY_feature_parmsClassId, Linked(), other);
  PART_set_fully_loaded(other, false);

  // The made-up entry 999 has to vanish, which shows that the query replaces the contents of the
  // vector.
  TagVector links{999u};
  InfoUtils::GetLinksInSession(links);
  // Vectors compare element by element, so the order counts too: `first` was created before
  // `second`.
  EXPECT_EQ(links, (TagVector{first, second}));
  PART_set_fully_loaded(other, true);
  // The vector still holds two tags here. Appending would leave five entries instead of three, and
  // only the load state of `other` has changed since the first call.
  InfoUtils::GetLinksInSession(links);
  EXPECT_EQ(links, (TagVector{first, second, hidden}));
}

}  // namespace
