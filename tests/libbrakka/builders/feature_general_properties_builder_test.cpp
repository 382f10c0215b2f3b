// The feature general properties builder: pairing a feature with the object it makes in the work
// part, the names read at creation, renaming at commit (feature first, then the object and its
// name location), the refusals and their messages, and undo of its properties.
#include <kora/assy.h>
#include <kora/context.h>
#include <kora/feature_duals.h>
#include <kora/features.h>
#include <kora/jam.h>
#include <kora/obj_names.h>
#include <kora/object_naming.h>
#include <kora/occ.h>
#include <kora/reference_entities.h>
#include <vuvorov_feature_general_properties.h>

#include <string>

#include "builders_support.h"

namespace builders_test {
namespace {

using Kora::UString;
using Kora::Vuvorov::FeatureGeneralPropertiesBuilder;
using Kora::Vuvorov::FeatureGeneralPropertiesBuilderFactory;

// Reads a name through a pointer to one of the builder's getters, so that one helper serves both
// names. The text is copied out before it is freed, and a null text is read as an empty name.
std::string TextOf(void (FeatureGeneralPropertiesBuilder::*get)(TEXT_s*) const,
                   const FeatureGeneralPropertiesBuilder* b) {
  TEXT_s text;
  (b->*get)(&text);
  std::string out = text.str != nullptr ? text.str : "";
  TEXT_free(&text);
  return out;
}
// The text is freed as soon as the setter returns, so the tests rely on the builder not holding on
// to the caller's buffer.
void SetText(void (FeatureGeneralPropertiesBuilder::*set)(const TEXT_s*), FeatureGeneralPropertiesBuilder* b,
             const char* value) {
  TEXT_s text;
  TEXT_init_string(&text, value);
  (b->*set)(&text);
  TEXT_free(&text);
}

class FeatureProperties : public BuilderFixture {
 protected:
  // A point feature of the part and the point it makes.
  tag_t PointFeature(tag_t part, tag_t* point) {
    const double at[3] = {1.0, 2.0, 3.0};
    *point = POINT_create(part, at);
    // The point is listed as the feature's output, which is the link that pairing depends on.
    return FREC_create_feature(part, "POINT", {*point});
  }
  FeatureGeneralPropertiesBuilder* Builder(tag_t selected) {
    // The address of the parameter is passed as an array of one object; it is good only until this
    // call returns.
    return FeatureGeneralPropertiesBuilderFactory::Create(part(), 1, &selected);
  }
  static std::string Feature(const FeatureGeneralPropertiesBuilder* b) {
    return TextOf(&FeatureGeneralPropertiesBuilder::GetFeatureName, b);
  }
  static std::string General(const FeatureGeneralPropertiesBuilder* b) {
    return TextOf(&FeatureGeneralPropertiesBuilder::GetGeneralName, b);
  }
  static void SetFeature(FeatureGeneralPropertiesBuilder* b, const char* name) {
    SetText(&FeatureGeneralPropertiesBuilder::SetFeatureName, b, name);
  }
  static void SetGeneral(FeatureGeneralPropertiesBuilder* b, const char* name) {
    SetText(&FeatureGeneralPropertiesBuilder::SetGeneralName, b, name);
  }
};

TEST_F(FeatureProperties, AFeatureAndItsObjectAreEditedTogether) {
  tag_t point = NULL_TAG;
  const tag_t feature = PointFeature(part_, &point);
  // Only the point gets a name. The feature keeps none of its own, so the builder must show its
  // system name, "POINT(1)".
  OM_set_object_name(point, "Pin");
  // Selecting either one of the pair must lead to the same feature and the same object.
  for (tag_t selected : {feature, point}) {
    FeatureGeneralPropertiesBuilder* b = Builder(selected);
    EXPECT_TRUE(b->IsCombined());
    EXPECT_EQ(b->GetFeatureObject(), feature);
    EXPECT_EQ(b->GetGeneralObject(), point);
    EXPECT_EQ(Feature(b), "POINT(1)");
    EXPECT_EQ(General(b), "Pin");
    EXPECT_EQ(b->GetCurrentName(), UString("Pin"));
    EXPECT_FALSE(b->IsNameOverridden());
    EXPECT_EQ(b->validate_nothrow(), 0);
  }
  FeatureGeneralPropertiesBuilder* b = Builder(feature);
  EXPECT_EQ(Owned(b->ask_journal_class_name()), "QVOpen.FeatureGeneralPropertiesBuilder");
  SetFeature(b, "Datum");
  SetGeneral(b, "Peg");
  // A commit gives back no object: the builder edits existing ones and makes nothing.
  EXPECT_EQ(b->commit(), NULL_TAG);
  EXPECT_STREQ(OM_ask_object_name(feature), "Datum");
  EXPECT_STREQ(OM_ask_object_name(point), "Peg");
  // Reads the names again from the objects, which shows that the committed name is now the
  // feature's own.
  b->SetNames();
  EXPECT_EQ(Feature(b), "Datum");
  // Neither removal records the name setting: the builder's own member is the journalled step.
  Kora::JAM::Journal::Clear();
  // The removals act on the objects at once, without a commit, and the builder's own copy of the
  // name is emptied as well.
  EXPECT_EQ(b->DeleteFeatureName(), 0);
  EXPECT_STREQ(OM_ask_object_name(feature), "");
  EXPECT_EQ(b->DeleteGeneralName(), 0);
  EXPECT_STREQ(OM_ask_object_name(point), "");
  EXPECT_EQ(General(b), "");
  EXPECT_TRUE(Kora::JAM::Journal::Records().empty());
}

TEST_F(FeatureProperties, AFeatureOutsideTheWorkPartHasOnlyItsNameEdited) {
  const tag_t other = NewPart();
  tag_t point = NULL_TAG;
  const tag_t feature = PointFeature(other, &point);
  OM_set_object_name(point, "Pin");
  // The feature's part must not be the work part when the builder is made, since the pairing is
  // settled at that point.
  CONTEXT_set_work_part_quiet(part_);
  FeatureGeneralPropertiesBuilder* b = Builder(feature);
  EXPECT_FALSE(b->IsCombined());
  EXPECT_EQ(b->GetGeneralObject(), NULL_TAG);
  SetFeature(b, "Datum");
  // An empty object name would clear "Pin" if the point were paired. There is no general object
  // here, so the commit has nothing to apply it to.
  SetGeneral(b, "");
  b->commit();
  EXPECT_STREQ(OM_ask_object_name(feature), "Datum");
  EXPECT_STREQ(OM_ask_object_name(point), "Pin");
}

TEST_F(FeatureProperties, UnchangedNamesAreNotRenamed) {
  tag_t point = NULL_TAG;
  const tag_t feature = PointFeature(part_, &point);
  FeatureGeneralPropertiesBuilder* b = Builder(feature);
  // The builder shows "POINT(1)" although the feature has no name of its own. A commit without
  // edits must not write that shown name back.
  b->commit();
  // Renaming the feature to its system name would have given it a name of its own.
  EXPECT_STREQ(OM_ask_object_name(feature), "");
  EXPECT_STREQ(OM_ask_object_name(point), "");
}

TEST_F(FeatureProperties, EmptyNamesOfSketchesAndBodies) {
  const tag_t sketch = SKETCH_create_sketch(part_, "SKETCH");
  OM_set_object_name(sketch, "Profile");
  FeatureGeneralPropertiesBuilder* on_sketch = Builder(sketch);
  EXPECT_EQ(on_sketch->GetFeatureObject(), SKETCH_ask_feature_of_sketch(sketch));
  EXPECT_EQ(Feature(on_sketch), "SKETCH(1)");
  SetGeneral(on_sketch, "");
  // A sketch must keep a name, so emptying it raises an error and "Profile" stays.
  EXPECT_EQ(CodeOf([&] { on_sketch->commit(); }), 1720002);
  EXPECT_STREQ(OM_ask_object_name(sketch), "Profile");

  tag_t point = NULL_TAG;
  PointFeature(part_, &point);
  FeatureGeneralPropertiesBuilder* on_body = Builder(point);
  // The point has no name yet, so an empty one changes nothing and raises no error.
  SetGeneral(on_body, "");
  EXPECT_EQ(CodeOf([&] { on_body->commit(); }), 0);
  EXPECT_STREQ(OM_ask_object_name(point), "");
  // With a name to lose, the same empty text clears it: the rule against empty names holds for the
  // sketch and not for a point.
  OM_set_object_name(point, "Pin");
  FeatureGeneralPropertiesBuilder* named = Builder(point);
  SetGeneral(named, "");
  named->commit();
  EXPECT_STREQ(OM_ask_object_name(point), "");
}

TEST_F(FeatureProperties, ACaseChangeKeepsTheNameButTakesTheLocation) {
  tag_t point = NULL_TAG;
  PointFeature(part_, &point);
  OM_set_object_name(point, "Pin");
  FeatureGeneralPropertiesBuilder* b = Builder(point);
  // Differs from "Pin" in case only, which counts as the same name, so no renaming takes place.
  // The name location is a separate step and must not be skipped along with it.
  SetGeneral(b, "PIN");
  b->SetNameLocation(4.0, 5.0, 6.0);
  // The coordinates count only with this flag set, since zeros would otherwise be a location like
  // any other.
  b->SetNameLocationSpecified(true);
  b->commit();
  EXPECT_STREQ(OM_ask_object_name(point), "Pin");
  double at[3] = {0.0, 0.0, 0.0};
  // Fatal, because without a location the array would just hold the zeros it started with.
  ASSERT_TRUE(DISPLAYABLE_OBJECT_ask_name_location(point, at));
  EXPECT_EQ(at[0], 4.0);
  EXPECT_EQ(at[1], 5.0);
  EXPECT_EQ(at[2], 6.0);
}

// A refused renaming raises the host's code with the message of what was renamed; the feature
// name is applied before the object's.
TEST_F(FeatureProperties, RefusedNamesRaiseTheirCodes) {
  // Longer than the host allows for an object name, and made of plain letters so that length is
  // the only reason for the refusal.
  const std::string too_long(200, 'n');
  // The last field shows how far a commit got. A refused feature name leaves the feature unnamed,
  // while a refused object name comes after the feature was already renamed, so "Datum" stays: a
  // failed commit does not take back its first step.
  const struct {
    const char* name;
    bool sketch;
    const char* feature;
    std::string object;
    int code;
    const char* message;
    const char* feature_after;
  } cases[] = {
      {"feature name with a control character", false, "Bad\tName", "Peg", 892003,
       "The feature name entered was not valid.", ""},
      {"object name too long", false, "Datum", too_long, 892002, "The object name entered was not valid.", "Datum"},
      {"sketch name with a control character", true, "Datum", "Pro\nfile", 892003, "Failed To Rename Sketch", "Datum"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    tag_t object = NULL_TAG;
    tag_t feature = NULL_TAG;
    // A sketch is made first and its feature looked up from it; a point feature gives both at
    // once.
    if (c.sketch) {
      object = SKETCH_create_sketch(part_, "SKETCH");
      feature = SKETCH_ask_feature_of_sketch(object);
    } else {
      feature = PointFeature(part_, &object);
    }
    FeatureGeneralPropertiesBuilder* b = Builder(feature);
    SetFeature(b, c.feature);
    SetGeneral(b, c.object.c_str());
    // The exception is caught here and not through CodeOf because its message is checked along
    // with its code. A commit that raises nothing is reported as a failure of its own.
    try {
      b->commit();
      ADD_FAILURE() << "no error raised";
    } catch (const Kora::Error::Exception& e) {
      EXPECT_EQ(e.askCode(), c.code);
      EXPECT_EQ(e.askMessage(), c.message);
    }
    // The object keeps its empty name in every row, either because its own name was refused or
    // because the feature's refusal came first.
    EXPECT_STREQ(OM_ask_object_name(object), "");
    EXPECT_STREQ(OM_ask_object_name(feature), c.feature_after);
  }
  // At least one object must be selected; a count of zero is refused when the builder is made.
  EXPECT_EQ(CodeOf([&] { FeatureGeneralPropertiesBuilderFactory::Create(part(), 0, nullptr); }), 3610201);
}

// Occurrences of the work part's objects seen in the display part: an occurrence of a sketch is
// edited as the sketch, another occurrence as itself or, when asked, through its prototype.
TEST_F(FeatureProperties, OccurrencesInContext) {
  const tag_t child = NewPart();
  tag_t point = NULL_TAG;
  const tag_t feature = PointFeature(child, &point);
  const tag_t sketch = SKETCH_create_sketch(child, "SKETCH");
  ASSY_create_component(part_, child, "C", nullptr, "");
  // The assembly is displayed while its child becomes the work part further down. Only then are
  // occurrences in the assembly taken as standing for objects of the work part.
  CONTEXT_set_display_part(part_);
  const tag_t child_occ = OCC_ask_children_of_part_occ(OCC_ask_root_part_occ(part_)).at(0);
  const tag_t point_occ = OCC_find_occurrence(child_occ, point, true);
  const tag_t sketch_occ = OCC_find_occurrence(child_occ, sketch, true);
  CONTEXT_set_work_part_quiet(child);
  OM_set_object_name(point, "Pin");
  // Gives the occurrence a name that differs from its prototype's "Pin", which is what
  // IsNameOverridden reports.
  OM_set_object_name(point_occ, "Own");

  FeatureGeneralPropertiesBuilder* on_sketch = Builder(sketch_occ);
  EXPECT_TRUE(on_sketch->IsCombined());
  // The occurrence that was selected has been replaced by the sketch in the child part, so there
  // is no name of an occurrence to override.
  EXPECT_EQ(on_sketch->GetGeneralObject(), sketch);
  EXPECT_FALSE(on_sketch->IsNameOverridden());

  FeatureGeneralPropertiesBuilder* b = Builder(point_occ);
  EXPECT_TRUE(b->IsCombined());
  EXPECT_EQ(b->GetFeatureObject(), feature);
  EXPECT_EQ(b->GetGeneralObject(), point_occ);
  EXPECT_TRUE(b->IsNameOverridden());
  EXPECT_EQ(General(b), "Own");
  SetGeneral(b, "Peg");
  // Sends the name to the prototype instead of the occurrence. The point becomes "Peg", and the
  // occurrence loses its own name "Own", which would otherwise go on hiding the new one.
  b->SetApplyToWorkPart(true);
  b->commit();
  EXPECT_STREQ(OM_ask_object_name(point), "Peg");
  EXPECT_STREQ(OM_ask_object_name(point_occ), "");

  // Outside the work part nothing is paired.
  CONTEXT_set_work_part_quiet(part_);
  EXPECT_FALSE(Builder(point_occ)->IsCombined());
}

TEST_F(FeatureProperties, PropertiesAreUndone) {
  tag_t point = NULL_TAG;
  PointFeature(part_, &point);
  OM_set_object_name(point, "Pin");
  FeatureGeneralPropertiesBuilder* b = Builder(point);
  // There is no commit in here: only the builder's own properties change, and the undo must bring
  // them back to the names read at creation.
  ChangeThenUndo([&] {
    SetFeature(b, "Datum");
    SetGeneral(b, "Peg");
    b->SetNameLocation(1.0, 1.0, 1.0);
    b->SetNameLocationSpecified(true);
    b->SetApplyToWorkPart(true);
  });
  EXPECT_EQ(Feature(b), "POINT(1)");
  EXPECT_EQ(General(b), "Pin");
  // The location goes back to zero together with its flag, so a later commit would not place the
  // name.
  EXPECT_EQ(b->GetNameLocation().x, 0.0);
  EXPECT_FALSE(b->GetNameLocationSpecified());
  EXPECT_FALSE(b->GetApplyToWorkPart());
}

}  // namespace
}  // namespace builders_test
