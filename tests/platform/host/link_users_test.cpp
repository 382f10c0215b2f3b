// The objects through which parts use one another's objects: safe tags that outlive their objects,
// the versioned classes, selection-intent collectors and sections held by feature parameters,
// mating conditions, facet sub-bodies, and the product interface object a feature carries.
#include <kora/curve_entities.h>
#include <kora/exp.h>
#include <kora/facet_subbodies.h>
#include <kora/feature_parms.h>
#include <kora/feature_update.h>
#include <kora/features.h>
#include <kora/frec_refs.h>
#include <kora/mating_conditions.h>
#include <kora/om.h>
#include <kora/rm.h>
#include <kora/safe_tag.h>
#include <kora/selection_intent.h>
#include <kora/session_referencers.h>
#include <kora/sketches.h>
#include <kora/undo.h>

#include <vector>

#include "om_test_support.h"

namespace omtest {
namespace {

// Exercises the holders that keep tags of other objects: safe tags, collectors, sections, mating
// conditions, facet sub-bodies and the interface slot of a feature. Most tests follow one path:
// build the holder on lines made in the fixture's part, read back what it holds, delete a held
// object, then read again. List holders shrink by the deleted member, while single references read
// null. Where an undo mark is set before the change, undoing to it must restore the earlier
// reading.
class LinkUsers : public OmFixture {
 protected:
  tag_t Line(double x) {
    const double start[3] = {x, 0, 0};
    const double end[3] = {x, 10, 0};
    return CURVE_create_line(part_, start, end);
  }
};

// GetTag and the conversion to tag_t answer for a live object only, while GetKeptTag returns the
// stored value regardless. Because the value is kept, the same const SafeTag works again once undo
// revives the object, without being assigned anew.
TEST_F(LinkUsers, ASafeTagReadsNullWhileItsObjectIsGone) {
  const tag_t line = Line(0);
  const Kora::SafeTag kept(line);
  EXPECT_EQ(kept.GetTag(), line);
  const int mark = UNDO_QK_set_mark(UNDO_QK_visible, "delete");
  OM_delete_object_of_tag(line);
  EXPECT_EQ(kept.GetTag(), NULL_TAG);
  EXPECT_EQ(static_cast<tag_t>(kept), NULL_TAG);
  EXPECT_EQ(kept.GetKeptTag(), line);
  ASSERT_EQ(UNDO_QK_undo_to_mark(mark), UNDO_QK_REQ_OK);
  EXPECT_EQ(kept.GetTag(), line);  // undo brings the object back under its tag
  EXPECT_EQ(Kora::SafeTag().GetTag(), NULL_TAG);
}

TEST_F(LinkUsers, EntitiesAndExpressionsAreVersionedObjects) {
  EXPECT_EQ(OM_ask_superclass(Kora::RM_entityClassId), Kora::OM::VersionedObjectClassId);
  EXPECT_EQ(OM_ask_superclass(Kora::OM::VersionedObjectClassId), Kora::OM::TaggedObjectClassId);
  const tag_t feature = FREC_create_feature(part_, "EXTRACT");
  const tag_t expression = EXP_create_number_expression(part_, "x=1", {});
  for (tag_t versioned : {feature, expression, Line(0)}) {
    EXPECT_TRUE(TAG_ask_pointer_of_tag(versioned)->IsOfClass(Kora::OM::VersionedObjectClassId)) << versioned;
  }
  // The parameters are the counterexample: they belong to a feature, which is versioned, yet are
  // not versioned themselves.
  Kora::OM::Object* parms = FREC_create_parms_of_class(feature, Kora::EXTRACT_parmsClassId);
  EXPECT_FALSE(parms->IsOfClass(Kora::OM::VersionedObjectClassId));
}

TEST_F(LinkUsers, CollectorsAndSectionsAreWhatAFeatureReferences) {
  const tag_t first = Line(0);
  const tag_t second = Line(5);
  // A repeated tag and a null tag are dropped without an error, so four inputs read back as two.
  const tag_t collector = SC_create_collector(part_, {first, second, first, NULL_TAG});
  EXPECT_EQ(SC_ask_collected_objects(collector), (std::vector<tag_t>{first, second}));
  // The sorted collector keeps the order it was given, here second before first, rather than
  // arranging members by tag or creation.
  const tag_t sorted = SC_create_sorted_collector(part_, {second, first});
  EXPECT_EQ(SC_ask_collected_objects(sorted), (std::vector<tag_t>{second, first}));
  // A section takes the sorted collector only through a use of it; handing over the collector
  // itself is refused with OM_ERR_WRONG_CLASS further down.
  const tag_t use = SC_create_collector_use(sorted);
  const tag_t section = SC_create_section(part_, {use});
  const tag_t track = SC_create_track(section, NULL_TAG);
  EXPECT_EQ(OM_ask_top_object(TAG_ask_pointer_of_tag(track))->askTag(), section);  // the section owns it

  const tag_t feature = FREC_create_feature(part_, "SWEEP");
  // The selection is stored in the feature's parameters, so adding one before they are created
  // fails.
  OM_EXPECT_CODE(SC_add_selection_to_feature(feature, collector), FREC_ERR_NO_PARMS);
  FREC_create_parms_of_class(feature, Kora::EXTRACT_parmsClassId);
  SC_add_selection_to_feature(feature, collector);
  SC_add_selection_to_feature(feature, section);
  // Adding the collector a second time changes nothing: the answer below still has two entries in
  // the order of first addition.
  SC_add_selection_to_feature(feature, collector);
  EXPECT_EQ(SC_ask_selection_of_feature(feature), (std::vector<tag_t>{collector, section}));
  OM_EXPECT_CODE(SC_add_selection_to_feature(feature, first), OM_ERR_WRONG_CLASS);
  OM_EXPECT_CODE(SC_create_section(part_, {sorted}), OM_ERR_WRONG_CLASS);
  OM_EXPECT_CODE(SC_create_collector(NULL_TAG, {first}), PART_ERR_NOT_A_PART);

  // Each holder is a user of what it holds; a deleted member leaves the collector.
  EXPECT_EQ(OM_ask_dependents_of_object(first), (std::vector<tag_t>{collector, sorted}));
  // The dependent reported is the feature, not the parameters object through which the selection
  // is held.
  EXPECT_EQ(OM_ask_dependents_of_object(collector), std::vector<tag_t>{feature});
  OM_delete_object_of_tag(first);
  EXPECT_EQ(SC_ask_collected_objects(collector), std::vector<tag_t>{second});
}

TEST_F(LinkUsers, MatingConditionsFacetSubbodiesAndInterfacesOfFeatures) {
  const tag_t first = Line(0);
  const tag_t second = Line(5);
  const tag_t condition = OCC_create_mating_condition(part_, {first, second});
  EXPECT_TRUE(OCC_is_mating_condition(condition));
  EXPECT_FALSE(OCC_is_mating_condition(first));
  EXPECT_EQ(OCC_ask_constrained_objects(condition), (std::vector<tag_t>{first, second}));
  const tag_t subbody = FACET_create_subbody(part_, second);
  EXPECT_TRUE(FACET_is_subbody(subbody));
  EXPECT_EQ(FACET_ask_body_of_subbody(subbody), second);
  // Both holders count as users of the line, which is how its deletion below reaches each of them.
  EXPECT_EQ(OM_ask_dependents_of_object(second), (std::vector<tag_t>{condition, subbody}));
  OM_delete_object_of_tag(second);
  // The condition survives with one constrained object left, and the sub-body survives with no
  // body at all, so callers must expect a null tag there.
  EXPECT_EQ(OCC_ask_constrained_objects(condition), std::vector<tag_t>{first});
  EXPECT_EQ(FACET_ask_body_of_subbody(subbody), NULL_TAG);
  OM_EXPECT_CODE(FACET_create_subbody(part_, NULL_TAG), OM_ERR_STALE_TAG);

  const tag_t feature = FREC_create_feature(part_, "EXTRACT");
  const tag_t interface_object = EXP_create_number_expression(part_, "pio=1", {});
  EXPECT_EQ(FREC_ask_record(feature)->GetProdIntObjectTag(), NULL_TAG);
  const int mark = UNDO_QK_set_mark(UNDO_QK_visible, "publish");
  FREC_set_prod_int_object_tag(feature, interface_object);
  EXPECT_EQ(FREC_ask_record(feature)->GetProdIntObjectTag(), interface_object);
  ASSERT_EQ(UNDO_QK_undo_to_mark(mark), UNDO_QK_REQ_OK);
  EXPECT_EQ(FREC_ask_record(feature)->GetProdIntObjectTag(), NULL_TAG);
  // The undo took the first setting back, so the interface is set again before its deletion is
  // tried.
  FREC_set_prod_int_object_tag(feature, interface_object);
  OM_delete_object_of_tag(interface_object);
  EXPECT_EQ(FREC_ask_record(feature)->GetProdIntObjectTag(), NULL_TAG);
  // The target is checked even when the value is null: a line cannot have its interface cleared.
  OM_EXPECT_CODE(FREC_set_prod_int_object_tag(first, NULL_TAG), FREC_ERR_NOT_FEATURE);
}

}  // namespace
}  // namespace omtest
