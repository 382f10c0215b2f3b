// Tests of the object general properties builder: the name checks and their codes, the common
// name, index naming, deletion of names by the validation of an empty name, view borders and
// ordinate origins after a rename, instance names of occurrences, the reference-set and group
// settings, name locations and undo of every property.
#include <kora/assy.h>
#include <kora/feature_duals.h>
#include <kora/features.h>
#include <kora/located_entities.h>
#include <kora/obj_names.h>
#include <kora/object_naming.h>
#include <kora/occ.h>
#include <kora/part_navigator_data.h>
#include <kora/reference_entities.h>
#include <kora/refset.h>
#include <kora/refset_settings.h>
#include <kora/rm.h>
#include <kora/ui_dialogs.h>
#include <kora/update_log.h>
#include <kora/view.h>
#include <kora/view_display.h>
#include <kora/view_names.h>
#include <support/group_support.h>
#include <vuvorov_object_general_properties.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "builders_support.h"

namespace {

using builders_test::BuilderFixture;
using builders_test::ChangeThenUndo;
using builders_test::CodeOf;
using builders_test::Owned;
using Kora::UString;
using Kora::Vuvorov::ObjectGeneralPropertiesBuilder;
using Kora::Vuvorov::ObjectGeneralPropertiesBuilderFactory;

// Entities of the types that take a name only once without an index, and of the filter type.
template <int Type>
class TypedEntity : public Kora::RM_displayable_entity {
 public:
  using Kora::RM_displayable_entity::RM_displayable_entity;
};
// The slots stand for types 157, 159, 250 and 251 in that order; the registrants below and Typed()
// both rely on it.
Kora::OM::ClassIdentifier g_type_ids[4] = {0, 0, 0, 0};
// `Type` only serves to make a separate C++ class for each number, so that each registration gets
// its own construct and size functions. The type number an entity ends up with comes from the
// mapping below.
template <int Type>
Kora::OM::ClassRegistration TypedRegistration(const char* name, Kora::OM::ClassIdentifier* id) {
  return Kora::OM::SchemaClassRegistration("OgpTest", name, id, "Kora::RM_displayable_entity", OM_CLASS_FLAG_TRANSIENT,
                                           0, nullptr,
                                           Kora::OM::Object::CustomConstructObjectFunction<TypedEntity<Type>>,
                                           Kora::OM::Object::SizeOfObjectFunction<TypedEntity<Type>>);
}
// The registrants stand above g_mapped because initialisers in one source file run in order: the
// classes are registered before types are mapped to their names.
Kora::OM::ClassRegistrant g_type157(TypedRegistration<157>("OgpTest::Type157", &g_type_ids[0]));
Kora::OM::ClassRegistrant g_type159(TypedRegistration<159>("OgpTest::Type159", &g_type_ids[1]));
Kora::OM::ClassRegistrant g_type250(TypedRegistration<250>("OgpTest::Type250", &g_type_ids[2]));
Kora::OM::ClassRegistrant g_type251(TypedRegistration<251>("OgpTest::Type251", &g_type_ids[3]));
// The sum is only a way to run five mapping calls in a single static initialiser; its value is not
// used. Operands of + have no fixed order, so no call may depend on another. Type 251 is mapped
// for subtypes 2 and 4, which share one class, and Typed() can make just the pairs listed here.
[[maybe_unused]] const int g_mapped =
    RM_set_type_class_mapping(157, 0, "OgpTest::Type157") + RM_set_type_class_mapping(159, 0, "OgpTest::Type159") +
    RM_set_type_class_mapping(250, 0, "OgpTest::Type250") + RM_set_type_class_mapping(251, 2, "OgpTest::Type251") +
    RM_set_type_class_mapping(251, 4, "OgpTest::Type251");

class ObjectGeneralProperties : public BuilderFixture {
 protected:
  // The count and the array both come from the vector, which in many tests is a temporary that is
  // gone once the statement ends. The part is passed as an object pointer, so the tag must belong
  // to a live part.
  static ObjectGeneralPropertiesBuilder* Make(tag_t part, const std::vector<tag_t>& tags) {
    return ObjectGeneralPropertiesBuilderFactory::Create(static_cast<Kora::PART_part*>(TAG_ask_pointer_of_tag(part)),
                                                         static_cast<int>(tags.size()), tags.data());
  }
  ObjectGeneralPropertiesBuilder* Make(const std::vector<tag_t>& tags) const { return Make(part_, tags); }
  // An empty `name` gives a point with a blank name, which many tests use as their starting state.
  // All the points lie at the same place, since only their names matter.
  static tag_t Point(tag_t part, const char* name) {
    const double at[3] = {1.0, 2.0, 3.0};
    const tag_t point = POINT_create(part, at);
    OM_set_object_name(point, name);
    return point;
  }
  // An entity of type 157, 159, 250 or 251 with the subtype.
  static tag_t Typed(tag_t part, int type, int subtype = 0) {
    // Matches the order of g_type_ids: 157 gives slot 0, 159 slot 1, 250 slot 2. Any other number
    // falls through to slot 3, so a new type needs a branch here as well as a slot.
    const int slot = type == 157 ? 0 : type == 159 ? 1 : type == 250 ? 2 : 3;
    return RM_init_entity_with_subtype(OM_create_object(g_type_ids[slot]), part, subtype);
  }
  // Answers the name as a user sees it. For an occurrence without a name of its own that is the
  // inherited one, so tests that care about the difference also ask OBJ_has_own_name().
  static std::string NameOf(tag_t tag) { return OBJ_ask_user_name(tag).str(); }
};

// ---- Validation ---------------------------------------------------------------------------------

struct ValidationCase {
  const char* label;
  // A function rather than a list of tags, because the objects can only be made once the case has
  // its own part. It may also create objects it doesn't return, such as the other set whose name
  // is already taken.
  std::function<std::vector<tag_t>(tag_t part)> select;
  // Only a pointer is kept, so text built at run time has to outlive the table.
  const char* name;
  bool add_index;
  int index;
  // The code expected from the validation; 0 means the name is accepted.
  int code;
};

TEST_F(ObjectGeneralProperties, ValidationAnswersTheCodeOfTheFirstFailedCheck) {
  // Combined with index 100 this makes a name of 127 + 3 = 130 characters, which is refused as too
  // long. Both strings are declared before the table because the cases hold pointers into them.
  const std::string long_name(127, 'a');
  const std::string long_drawing(129, 'd');
  const std::vector<ValidationCase> cases = {
      {"two modeling views without an index",
       [](tag_t p) {
         // Without an index both views would be given the same name "N"; with one they become
         // different names, which is why the next case passes.
         return std::vector<tag_t>{VIEW_create(p, "V1", false), VIEW_create(p, "V2", false)};
       },
       "N", false, 0, VUVOROV_ERR_VIEWS_NEED_INDEX},
      {"two modeling views with an index",
       [](tag_t p) {
         return std::vector<tag_t>{VIEW_create(p, "V1", false), VIEW_create(p, "V2", false)};
       },
       "N", true, 1, 0},
      {"two member views without an index",
       [](tag_t p) {
         return std::vector<tag_t>{VIEW_create(p, "D1", true), VIEW_create(p, "D2", true)};
       },
       "N", false, 0, VUVOROV_ERR_VIEWS_NEED_INDEX},
      {"two view sets without an index",
       [](tag_t p) {
         return std::vector<tag_t>{VIEW_create_view_set(p, "L1"), VIEW_create_view_set(p, "L2")};
       },
       "N", false, 0, VUVOROV_ERR_VIEWS_NEED_INDEX},
      {"two objects of type 251/2",
       [](tag_t p) {
         // The subtype decides: two objects of 251/2 need an index, while two of 251/4 in the next
         // case may share a name.
         return std::vector<tag_t>{Typed(p, 251, 2), Typed(p, 251, 2)};
       },
       "N", false, 0, VUVOROV_ERR_TYPE_251_NEED_INDEX},
      {"two objects of type 251/4 count as any objects",
       [](tag_t p) {
         return std::vector<tag_t>{Typed(p, 251, 4), Typed(p, 251, 4)};
       },
       "N", false, 0, 0},
      {"two objects of type 159",
       [](tag_t p) {
         return std::vector<tag_t>{Typed(p, 159), Typed(p, 159)};
       },
       "N", false, 0, VUVOROV_ERR_TYPE_159_NEED_INDEX},
      {"two objects of type 157",
       [](tag_t p) {
         return std::vector<tag_t>{Typed(p, 157), Typed(p, 157)};
       },
       "N", false, 0, VUVOROV_ERR_TYPE_157_NEED_INDEX},
      {"two objects of type 157 with an index",
       [](tag_t p) {
         return std::vector<tag_t>{Typed(p, 157), Typed(p, 157)};
       },
       "N", true, 1, 0},
      {"a last index above 2147483646",
       [](tag_t p) {
         // The limit applies to the last index, not the first: two objects starting at 2147483646
         // end at 2147483647, one too many. The next case starts one lower, ends exactly at
         // 2147483646 and passes.
         return std::vector<tag_t>{Point(p, ""), Point(p, "")};
       },
       "P", true, 2147483646, VUVOROV_ERR_INDEX_TOO_LARGE},
      {"a last index of 2147483646",
       [](tag_t p) {
         return std::vector<tag_t>{Point(p, ""), Point(p, "")};
       },
       "P", true, 2147483645, 0},
      {"a reference set to another set's name",
       [](tag_t p) {
         // This set is created but not selected; it only occupies the name. "other" still collides
         // with "OTHER", so the comparison ignores case, yet a set may be given its own name in
         // other letters, as the next case shows.
         OCC_create_ref_set(p, "OTHER");
         return std::vector<tag_t>{OCC_create_ref_set(p, "MODEL2")};
       },
       "other", false, 0, VUVOROV_ERR_REF_SET_EXISTS},
      {"a reference set to its own name in other letters",
       [](tag_t p) { return std::vector<tag_t>{OCC_create_ref_set(p, "MODEL2")}; }, "model2", false, 0, 0},
      {"a drawing to another drawing's name",
       [](tag_t p) {
         // As with reference sets, the name is taken by a drawing outside the selection and
         // compared without regard to case, but the code reported is the drafting library's.
         DWG_create_drawing(p, "SH2");
         return std::vector<tag_t>{DWG_create_drawing(p, "SH1")};
       },
       "sh2", false, 0, DWG_ERR_NAME_IN_USE},
      {"a drawing name the drafting library refuses",
       [](tag_t p) { return std::vector<tag_t>{DWG_create_drawing(p, "SH1")}; }, "S\x01", false, 0, DWG_ERR_BAD_NAME},
      {"a blank drawing name", [](tag_t p) { return std::vector<tag_t>{DWG_create_drawing(p, "SH1")}; }, "   ", false,
       0, DWG_ERR_BAD_NAME},
      {"a drawing name beyond the limits", [](tag_t p) { return std::vector<tag_t>{DWG_create_drawing(p, "SH1")}; },
       long_drawing.c_str(), false, 0, DWG_ERR_NAME_TOO_LONG},
      {"a member view to another member view's name",
       [](tag_t p) {
         // Member views and modeling views report a taken name with different codes, hence a case
         // for each.
         VIEW_create(p, "D2", true);
         return std::vector<tag_t>{VIEW_create(p, "D1", true)};
       },
       "D2", false, 0, DMV_ERR_BAD_VIEW_NAME},
      {"a modeling view to another view's name in other letters",
       [](tag_t p) {
         VIEW_create(p, "V2", false);
         return std::vector<tag_t>{VIEW_create(p, "V1", false)};
       },
       "v2", false, 0, VIEW_NAME_ERR_IN_USE},
      {"a name the host refuses", [](tag_t p) { return std::vector<tag_t>{Point(p, "")}; }, "A\tB", false, 0,
       NAME_ERR_BAD_CHARACTER},
      {"an indexed name the host refuses", [](tag_t p) { return std::vector<tag_t>{Point(p, "")}; }, long_name.c_str(),
       true, 100, NAME_ERR_TOO_LONG},
      {"an empty name without a common name", [](tag_t p) { return std::vector<tag_t>{Point(p, "")}; }, "", false, 0,
       0},
      {"an empty name where names may not be deleted",
       [](tag_t p) { return std::vector<tag_t>{OCC_create_ref_set(p, "MODEL2")}; }, "", false, 0,
       VUVOROV_ERR_EMPTY_NAME},
  };
  for (const ValidationCase& c : cases) {
    SCOPED_TRACE(c.label);
    // Each case works in a new part, because names such as "V1" and "MODEL2" come up again and
    // would collide in a shared one.
    const tag_t p = NewPart();
    ObjectGeneralPropertiesBuilder* b = Make(p, c.select(p));
    b->SetName(UString(c.name));
    b->SetAddIndex(c.add_index);
    b->SetIndex(c.index);
    // Validation returns its code instead of throwing, so one assertion covers both accepted and
    // refused names.
    EXPECT_EQ(b->validate_nothrow(), c.code);
    if (c.code != 0) {
      // A commit has to fail with the very code the validation gave. It is tried only for refused
      // names, so the accepted cases rename nothing here.
      EXPECT_EQ(CodeOf([&] { b->commit(); }), c.code);
    }
  }
}

TEST_F(ObjectGeneralProperties, ValidationUppercasesNamesOfOrdinaryObjectsOnly) {
  // The two points have blank names, so "pin one" is a new name for them: its letters are
  // capitalised and the blank becomes an underscore.
  ObjectGeneralPropertiesBuilder* points = Make({Point(part_, ""), Point(part_, "")});
  points->SetName(UString("pin one"));
  ASSERT_EQ(points->validate_nothrow(), 0);
  EXPECT_EQ(points->GetModifiedName().str(), "PIN_ONE");

  // A name all the objects share already is kept as typed.
  ObjectGeneralPropertiesBuilder* named = Make({Point(part_, "keep"), Point(part_, "keep")});
  named->SetName(UString("keep"));
  // Validation is what fills the modified name, so it has to run before GetModifiedName() is read.
  ASSERT_EQ(named->validate_nothrow(), 0);
  EXPECT_EQ(named->GetModifiedName().str(), "keep");
}

// ---- Common name and the selection's flags -----------------------------------------------------

TEST_F(ObjectGeneralProperties, CommonNameOfTheSelection) {
  struct Case {
    std::vector<const char*> names;
    const char* common;
    // Tells an empty common name because all names are blank from one because the names differ;
    // both give "".
    bool all_blanks;
  };
  const std::vector<Case> cases = {
      {{"A", "A", "B"}, "", false}, {{"A", "A"}, "A", false}, {{"", "", ""}, "", true},
      {{"", "A"}, "", false},       {{"A", ""}, "", false},
  };
  for (const Case& c : cases) {
    std::vector<tag_t> tags;
    // Order matters for the mixed cases: a blank name first and a blank name last must both leave
    // the selection without a common name.
    for (const char* name : c.names) tags.push_back(Point(part_, name));
    ObjectGeneralPropertiesBuilder* b = Make(tags);
    // Reads the first two names, so a case needs at least two of them.
    SCOPED_TRACE(std::string(c.names[0]) + "," + c.names[1]);
    EXPECT_EQ(b->GetCommonName().str(), c.common);
    EXPECT_EQ(b->IsAllBlanks(), c.all_blanks);
    // One name is enough to make deletion possible: "A" with a blank has no common name but can
    // still be cleared, whereas three blanks leave nothing to delete.
    EXPECT_EQ(b->IsDeleteAllowed(), !c.all_blanks);
  }
}

TEST_F(ObjectGeneralProperties, InitialisationTellsWhatIsBeingEdited) {
  // Made canned before any builder sees it, because the flags checked below are worked out when a
  // builder is created.
  const tag_t canned = VIEW_create(part_, "TOP", false);
  VIEW_set_canned(canned, true);

  // A reference set can't do without a name, so deletion is refused although the set has one.
  ObjectGeneralPropertiesBuilder* ref_set = Make({OCC_create_ref_set(part_, "MODEL2")});
  EXPECT_TRUE(ref_set->IsEditingRefSet());
  EXPECT_FALSE(ref_set->IsDeleteAllowed());
  EXPECT_EQ(ref_set->GetCommonName().str(), "MODEL2");
  EXPECT_EQ(Owned(ref_set->ask_journal_class_name()), "QVOpen.ObjectGeneralPropertiesBuilder");

  // The group settings apply to a single group; with two selected the builder no longer counts as
  // editing a group.
  EXPECT_TRUE(Make({MakeGroup(part_, "G")})->IsEditingGroup());
  EXPECT_FALSE(Make({MakeGroup(part_, "G1"), MakeGroup(part_, "G2")})->IsEditingGroup());

  // One canned view among the selected views is enough to forbid both renaming and deleting names
  // for all of them. The single ordinary view further down may be renamed.
  ObjectGeneralPropertiesBuilder* views = Make({VIEW_create(part_, "V1", false), canned});
  EXPECT_TRUE(views->IsEditingViews());
  EXPECT_FALSE(views->IsRenameViewsAllowed());
  EXPECT_FALSE(views->IsDeleteAllowed());
  EXPECT_TRUE(Make({VIEW_create(part_, "V3", false)})->IsRenameViewsAllowed());
  // A drawing counts as a view for this flag.
  EXPECT_TRUE(Make({DWG_create_drawing(part_, "SH1")})->IsEditingViews());

  // The mirrored object is a point, not a view, yet its presence also blocks the renaming of the
  // view beside it.
  const tag_t mirrored = Point(part_, "M");
  Kora::Annot::Mirror::SetMirrored(mirrored, true);
  EXPECT_FALSE(Make({VIEW_create(part_, "V4", false), mirrored})->IsRenameViewsAllowed());

  // One object of type 250 is enough for the filter flag, even next to an ordinary point.
  ObjectGeneralPropertiesBuilder* filters = Make({Point(part_, "P"), Typed(part_, 250)});
  EXPECT_TRUE(filters->IsEditingFilters());
  EXPECT_FALSE(filters->IsEditingViews());

  // A count of objects with no array to read them from is refused.
  EXPECT_EQ(builders_test::CodeOf([&] {
              // The count says 2 while the array is null, so creation has to end with an error
              // code before anything is read through the pointer.
              ObjectGeneralPropertiesBuilderFactory::Create(
                  static_cast<Kora::PART_part*>(TAG_ask_pointer_of_tag(part_)), 2, nullptr);
            }),
            Kora::SELECT_ERR_BAD_OBJECT);
}

TEST_F(ObjectGeneralProperties, SeveralFeaturesAreEditedThroughTheirObjects) {
  const tag_t s1 = SKETCH_create_sketch(part_, "A");
  const tag_t s2 = SKETCH_create_sketch(part_, "B");
  const tag_t f1 = SKETCH_ask_feature_of_sketch(s1);
  const tag_t f2 = SKETCH_ask_feature_of_sketch(s2);
  const tag_t plain = FREC_create_feature(part_, "F");
  // Both features belong to sketches, so the builder works on the sketches. The features are
  // passed as f2, f1 but the result is s1, s2: the order selected is not kept.
  EXPECT_EQ(Make({f2, f1})->GetSelectedObjects()->GetObjects(), (std::vector<tag_t>{s1, s2}));
  // One feature without a sketch keeps the whole selection as it was, features and order alike;
  // there is no partial replacement.
  EXPECT_EQ(Make({f2, plain})->GetSelectedObjects()->GetObjects(), (std::vector<tag_t>{f2, plain}));
  // The replacement applies to several features only; a single one stays itself even though it has
  // a sketch.
  EXPECT_EQ(Make({f2})->GetSelectedObjects()->GetObjects(), std::vector<tag_t>{f2});
}

// ---- Renaming with an index ---------------------------------------------------------------------

TEST_F(ObjectGeneralProperties, AnIndexNamesObjectsOneAfterAnother) {
  const tag_t v1 = VIEW_create(part_, "V1", false);
  const tag_t v2 = VIEW_create(part_, "V2", false);
  ObjectGeneralPropertiesBuilder* views = Make({v1, v2});
  views->SetName(UString("N"));
  EXPECT_EQ(CodeOf([&] { views->commit(); }), VUVOROV_ERR_VIEWS_NEED_INDEX);
  // The refused commit has renamed nothing, not even the first view, and the same builder can be
  // corrected and committed again below.
  EXPECT_EQ(std::string(VIEW_ask_name(v1)), "V1");
  views->SetAddIndex(true);
  views->SetIndex(1);
  // Only v1 is put on the screen, and before the commit, so that the border check can tell a drawn
  // view from one that is not.
  DISPLAY_set_active_vseq({v1});
  EXPECT_EQ(views->commit(), 0u);
  EXPECT_EQ(std::string(VIEW_ask_name(v1)), "N1");
  EXPECT_EQ(std::string(VIEW_ask_name(v2)), "N2");
  // The view on the screen shows its new name in its border; the other is not drawn.
  EXPECT_EQ(GT_ask_view_border_name(v1), "N1");
  EXPECT_EQ(GT_ask_view_border_name(v2), "");
  VIEW_DISPLAY__reset();

  const tag_t p1 = Point(part_, "");
  const tag_t p2 = Point(part_, "");
  ObjectGeneralPropertiesBuilder* points = Make({p1, p2});
  points->SetName(UString("pin"));
  points->SetAddIndex(true);
  // The index given goes to the first object and grows by one for each that follows, in the order
  // selected: PIN7, then PIN8. The typed "pin" is capitalised because points are ordinary objects.
  points->SetIndex(7);
  EXPECT_EQ(points->commit(), 0u);
  EXPECT_EQ(NameOf(p1), "PIN7");
  EXPECT_EQ(NameOf(p2), "PIN8");
  // The dialog appears only for objects that could not be named, so a complete rename shows none.
  EXPECT_TRUE(MT_ask_shown_dialogs().empty());
}

TEST_F(ObjectGeneralProperties, FailedNamingsAreShownOncePerCode) {
  // An empty name with a negative index is applied as it is: the views refuse it, the point loses
  // its name.
  const tag_t point = Point(part_, "A");
  // Dialog records pile up until cleared, and the test counts them exactly.
  MT_clear_shown_dialogs();
  // The point stands between the two views so that the test also shows that a refused object
  // doesn't stop the ones after it.
  ObjectGeneralPropertiesBuilder* b = Make({VIEW_create(part_, "V1", false), point, VIEW_create(part_, "V2", false)});
  b->SetAddIndex(true);
  b->SetIndex(-1);
  ASSERT_EQ(b->validate_nothrow(), 0);
  // The commit succeeds although two of the three objects were refused. Such failures reach the
  // user through the dialog, not through the return value or an exception.
  EXPECT_EQ(b->commit(), 0u);
  EXPECT_EQ(NameOf(point), "");
  // Both views fail with the same code, so there is one dialog rather than two.
  ASSERT_EQ(MT_ask_shown_dialogs().size(), 1u);
  const MT_dialog_record_s& shown = MT_ask_shown_dialogs().front();
  EXPECT_EQ(shown.kind, MT_DIALOG_INFORMATION);
  EXPECT_EQ(shown.title, "New Name");
  // The message lists the decoded error once, on an indented line, under the general sentence.
  EXPECT_EQ(shown.message, "Some objects were not renamed:\n    " + ERROR_decode(VIEW_ERR_BAD_NAME));
}

TEST_F(ObjectGeneralProperties, CommitPlacesTheNameOfDisplayedObjects) {
  const tag_t point = Point(part_, "");
  // Added to show the difference: a reference set takes the name but has no place on the screen to
  // put it.
  const tag_t ref_set = OCC_create_ref_set(part_, "MODEL2");
  ObjectGeneralPropertiesBuilder* b = Make({point, ref_set});
  b->SetName(UString("P"));
  b->SetNameLocation({4.0, 5.0, 6.0});
  // The location is given together with its flag, which has its own setter and is not implied by
  // SetNameLocation().
  b->SetNameLocationSpecified(true);
  EXPECT_EQ(b->commit(), 0u);
  double at[3] = {0.0, 0.0, 0.0};
  ASSERT_TRUE(DISPLAYABLE_OBJECT_ask_name_location(point, at));
  EXPECT_DOUBLE_EQ(at[0], 4.0);
  EXPECT_DOUBLE_EQ(at[2], 6.0);
  // The common commit must skip the reference set quietly: no name location is recorded for it,
  // and the commit still returns 0.
  EXPECT_FALSE(DISPLAYABLE_OBJECT_ask_name_location(ref_set, at));
}

// ---- Deleting names -----------------------------------------------------------------------------

TEST_F(ObjectGeneralProperties, AnEmptyNameHasTheValidationDeleteTheNames) {
  const tag_t a = Point(part_, "A");
  const tag_t b2 = Point(part_, "A");
  ObjectGeneralPropertiesBuilder* b = Make({a, b2});
  // A name checked earlier is not applied once the name is emptied.
  b->SetName(UString("B"));
  // This first validation stores "B" as the modified name, which is what a later commit must not
  // pick up.
  ASSERT_EQ(b->validate_nothrow(), 0);
  b->SetName(UString());
  // Has to be asked before the next validation, since afterwards both names are blank and nothing
  // is left to delete.
  ASSERT_TRUE(b->IsDeleteAllowed());
  // With an empty name this call is not a mere check: it clears the names of the selected objects
  // at once, before any commit.
  EXPECT_EQ(b->validate_nothrow(), 0);
  EXPECT_EQ(NameOf(a), "");
  EXPECT_EQ(NameOf(b2), "");
  EXPECT_EQ(b->GetDeleteNumChanged(), 2);
  EXPECT_EQ(b->GetDeleteNumInherited(), 0);
  // The builder's view of its selection is refreshed as part of the deletion; stale values would
  // still report "A" as the common name.
  EXPECT_TRUE(b->IsAllBlanks());
  EXPECT_EQ(b->GetCommonName().str(), "");
  // Committing after the deletion changes nothing more: the names stay empty instead of turning
  // into the "B" checked earlier.
  EXPECT_EQ(b->commit(), 0u);
  EXPECT_EQ(NameOf(a), "");
  EXPECT_EQ(NameOf(b2), "");
}

// An assembly: the work part holds two components of a sub-assembly, which holds one component of
// a leaf part with a named point.
class OccurrenceNames : public ObjectGeneralProperties {
 protected:
  // Builds from the bottom up: the leaf part gets its point, the sub-assembly its one component,
  // and then the top part takes the sub-assembly twice, so that the occurrence tree below the top
  // is complete when it is read.
  void SetUp() override {
    ObjectGeneralProperties::SetUp();
    top_ = part_;
    leaf_ = NewPart();
    leaf_point_ = Point(leaf_, "P");
    sub_ = NewPart();
    leaf_component_ = ASSY_create_component(sub_, leaf_, "L", nullptr, "");
    s1_ = ASSY_create_component(top_, sub_, "S1", nullptr, "");
    s2_ = ASSY_create_component(top_, sub_, "S2", nullptr, "");
    // Other parts have been created since part_, so the top part is made the work part explicitly
    // before its occurrences are asked for.
    CONTEXT_set_work_part_quiet(top_);
    const std::vector<tag_t> subs = OCC_ask_children_of_part_occ(OCC_ask_root_part_occ(top_));
    // The tests use indices 0 and 1 of both lists without checking them, so a wrong tree has to
    // stop here.
    ASSERT_EQ(subs.size(), 2u);
    sub_occs_ = subs;
    for (tag_t sub : subs) {
      const std::vector<tag_t> leaves = OCC_ask_children_of_part_occ(sub);
      ASSERT_EQ(leaves.size(), 1u);
      // Both leaf occurrences come from the single component in the sub-assembly. There are
      // therefore four occurrences below the top but only three named instances: S1, S2 and L.
      leaf_occs_.push_back(leaves[0]);
    }
  }
  tag_t top_ = NULL_TAG, sub_ = NULL_TAG, leaf_ = NULL_TAG, leaf_point_ = NULL_TAG;
  tag_t leaf_component_ = NULL_TAG, s1_ = NULL_TAG, s2_ = NULL_TAG;
  std::vector<tag_t> sub_occs_, leaf_occs_;
};

TEST_F(OccurrenceNames, ApplyToAllOccurrencesNamesEachInstanceOnce) {
  // A name of its own would hide the name of the component, so the test gives one leaf occurrence
  // such a name to see it removed.
  OM_set_object_name(leaf_occs_[1], "OWN");
  // Four occurrences are selected but the index reaches only 3: the two sub-assemblies take K1 and
  // K2, the first leaf takes K3 for the shared instance, and the second leaf finds it already
  // named.
  ObjectGeneralPropertiesBuilder* b = Make({sub_occs_[0], sub_occs_[1], leaf_occs_[0], leaf_occs_[1]});
  b->SetName(UString("K"));
  b->SetAddIndex(true);
  b->SetIndex(1);
  EXPECT_EQ(b->ApplyToAllOccurrences(), 0);
  EXPECT_EQ(std::string(ASSY_ask_component_name(s1_)), "K1");
  EXPECT_EQ(std::string(ASSY_ask_component_name(s2_)), "K2");
  EXPECT_EQ(std::string(ASSY_ask_component_name(leaf_component_)), "K3");
  // The occurrence's own name is gone, so what it shows now is the K3 inherited from the
  // component.
  EXPECT_FALSE(OBJ_has_own_name(leaf_occs_[1]));
  EXPECT_EQ(NameOf(leaf_occs_[1]), "K3");

  b->SetName(UString("A\x02"));
  // The name is checked before anything is applied, so the instances keep the names from the first
  // call.
  EXPECT_EQ(b->ApplyToAllOccurrences(), NAME_ERR_BAD_CHARACTER);
  EXPECT_EQ(std::string(ASSY_ask_component_name(s1_)), "K1");
}

// The index counts on past the largest int without wrapping round.
TEST_F(OccurrenceNames, ApplyToAllOccurrencesCountsPastTheLargestIndex) {
  ObjectGeneralPropertiesBuilder* b = Make({sub_occs_[0], sub_occs_[1]});
  b->SetName(UString("K"));
  b->SetAddIndex(true);
  // The first instance uses 2147483647 itself, so the second needs 2147483648, which does not fit
  // an int. The count therefore has to be kept in something wider, or the second name would carry
  // a wrong number.
  b->SetIndex(std::numeric_limits<int>::max());
  EXPECT_EQ(b->ApplyToAllOccurrences(), 0);
  EXPECT_EQ(std::string(ASSY_ask_component_name(s1_)), "K2147483647");
  EXPECT_EQ(std::string(ASSY_ask_component_name(s2_)), "K2147483648");
}

TEST_F(OccurrenceNames, AnEmptyNameLeavesTheInstanceWithoutOne) {
  // Both layers have to be emptied: the occurrence's own name set here and the name "S1" of the
  // instance beneath it.
  OM_set_object_name(sub_occs_[0], "OWN");
  ObjectGeneralPropertiesBuilder* b = Make({sub_occs_[0]});
  b->SetName(UString());
  EXPECT_EQ(b->ApplyToAllOccurrences(), 0);
  EXPECT_EQ(std::string(ASSY_ask_component_name(s1_)), "");
  EXPECT_FALSE(OBJ_has_own_name(sub_occs_[0]));
  // The second instance was not selected and keeps its name, although it places the same
  // sub-assembly.
  EXPECT_EQ(std::string(ASSY_ask_component_name(s2_)), "S2");
}

TEST_F(OccurrenceNames, InheritedNamesCountApartWhenDeleted) {
  const tag_t occurrence = OCC_find_occurrence(leaf_occs_[0], leaf_point_, true);
  ASSERT_NE(occurrence, NULL_TAG);
  // The occurrence has no name of its own and shows the "P" of the point in the leaf part. An
  // inherited name can't be deleted from here, so a selection with nothing else refuses deletion.
  ObjectGeneralPropertiesBuilder* only = Make({occurrence});
  EXPECT_EQ(only->GetCommonName().str(), "P");
  EXPECT_EQ(only->GetNumInherited(), 1);
  EXPECT_TRUE(only->IsAllNamesInherited());
  EXPECT_FALSE(only->IsDeleteAllowed());

  // Adding an object with its own name makes deletion possible again. It is also called "P", so
  // the selection still has one common name.
  const tag_t own = Point(top_, "P");
  ObjectGeneralPropertiesBuilder* b = Make({own, occurrence});
  ASSERT_TRUE(b->IsDeleteAllowed());
  b->SetName(UString());
  EXPECT_EQ(b->commit(), 0u);
  // The first count includes the second: two objects were handled, one of which only inherited its
  // name.
  EXPECT_EQ(b->GetDeleteNumChanged(), 2);
  EXPECT_EQ(b->GetDeleteNumInherited(), 1);
  EXPECT_EQ(NameOf(own), "");
  // The deletion stops at the occurrence; the point in the leaf part, from which the name came, is
  // untouched.
  EXPECT_EQ(NameOf(leaf_point_), "P");
}

TEST_F(ObjectGeneralProperties, ARenameLogsOrdinateOriginsThatShowTheirName) {
  const double at[3] = {0.0, 0.0, 0.0};
  // The two origins differ only in the second argument: the one made with 4 shows its name, the
  // one made with 1 does not.
  const tag_t named = DIM_create_ordinate_origin(part_, 4, at);
  const tag_t placed = DIM_create_ordinate_origin(part_, 1, at);
  const tag_t point = Point(part_, "");
  // Creating the objects may already have logged changes; clearing here leaves only what the
  // commit adds.
  UPDATE_clear_logs();
  ObjectGeneralPropertiesBuilder* b = Make({named, placed, point});
  b->SetName(UString("ORIGIN"));
  b->SetAddIndex(true);
  b->SetIndex(1);
  EXPECT_EQ(b->commit(), 0u);
  EXPECT_EQ(NameOf(named), "ORIGIN1");
  // All three objects are renamed, to ORIGIN1, ORIGIN2 and ORIGIN3, but only the origin that
  // displays its name has to be updated. Comparing the whole list also proves that the other two
  // were not logged.
  const std::vector<std::pair<tag_t, unsigned>> logged = {{named, 0x40000u}};
  EXPECT_EQ(UPDATE_ask_objects_changed(), logged);
  UPDATE_clear_logs();
}

// ---- Reference-set and group settings ----------------------------------------------------------

TEST_F(ObjectGeneralProperties, CommitAppliesTheReferenceSetSettings) {
  const tag_t ref_set = OCC_create_ref_set(part_, "MODEL2");
  ObjectGeneralPropertiesBuilder* b = Make({ref_set});
  // The name given is the one the set already has, so the commit is about the settings alone and
  // must not be refused as a duplicate.
  b->SetName(UString("MODEL2"));
  b->SetTopLevel(true);
  b->SetAddComponents(true);
  EXPECT_EQ(b->commit(), 0u);
  // The top-level setting lives in the part's navigator data and not in the set, which is why it
  // is read from there.
  EXPECT_TRUE(MNT_ask_navigation_data(part_)->RefersTo(ref_set));
  EXPECT_TRUE(OCC_ask_ref_set_add_components(ref_set));
  EXPECT_EQ(std::string(OCC_ask_ref_set_name(ref_set)), "MODEL2");

  // The same builder is committed a second time to show that the setting can be taken back, and
  // that a rename in the same commit works and is stored in capitals.
  b->SetTopLevel(false);
  b->SetName(UString("light"));
  EXPECT_EQ(b->commit(), 0u);
  EXPECT_FALSE(MNT_ask_navigation_data(part_)->RefersTo(ref_set));
  EXPECT_EQ(std::string(OCC_ask_ref_set_name(ref_set)), "LIGHT");
}

TEST_F(ObjectGeneralProperties, CommitAppliesTheGroupSettings) {
  const tag_t member = Point(part_, "M");
  const tag_t group = MakeGroup(part_, "G");
  const tag_t other = MakeGroup(part_, "OTHER");
  GROUP_add_member(group, member);
  // Each owner has one active group: both groups belong to one sketch.
  const tag_t sketch = SKETCH_create_sketch(part_, "SKETCH_000");
  GROUP_set_sketch_scope(group, sketch);
  GROUP_set_sketch_scope(other, sketch);
  // The other group is active at first, so activating `group` has to switch it off as well. With
  // no active group beforehand the test could not see that.
  GROUP_activate(other, sketch);
  // Clears what the set-up logged, because the number of changed objects is checked below.
  UPDATE_clear_logs();

  ObjectGeneralPropertiesBuilder* b = Make({group});
  b->SetName(UString("G"));
  b->SetUniqueMembership(true);
  b->SetActive(true);
  b->SetGroupDisplayProperties(true);
  b->SetTopLevel(true);
  EXPECT_EQ(b->commit(), 0u);
  EXPECT_TRUE(GROUP_is_unique_membership_group(group));
  EXPECT_TRUE(GROUP_is_active(group));
  EXPECT_FALSE(GROUP_is_active(other));
  // This setting is read straight from the group object; the cast would give null if the tag
  // belonged to anything but a group.
  EXPECT_TRUE(dynamic_cast<Kora::GROUP*>(TAG_ask_pointer_of_tag(group))->m_displayProperty);
  EXPECT_TRUE(MNT_ask_navigation_data(part_)->RefersTo(group));
  const auto changed = UPDATE_ask_objects_changed();
  // Several settings change in this commit, yet the group is logged as one entry, and the other
  // group, though deactivated, is not logged.
  ASSERT_EQ(changed.size(), 1u);
  EXPECT_EQ(changed[0].first, group);
  EXPECT_EQ(changed[0].second, 0x40000u);

  // Turning the settings off goes through the same commit; the remaining settings stay as they
  // were set above.
  b->SetActive(false);
  b->SetUniqueMembership(false);
  EXPECT_EQ(b->commit(), 0u);
  EXPECT_FALSE(GROUP_is_active(group));
  EXPECT_FALSE(GROUP_is_unique_membership_group(group));
}

TEST_F(ObjectGeneralProperties, AGroupSharingMembersKeepsItsMembershipAndSaysWhy) {
  const tag_t member = Point(part_, "M");
  const tag_t group = MakeGroup(part_, "G");
  GROUP_add_member(group, member);
  const tag_t other = MakeGroup(part_, "OTHER");
  // The other group is made unique before it takes the member. Both calls are checked, since the
  // conflict exists only if that group is unique and really holds the shared point.
  ASSERT_EQ(GROUP_set_unique_membership(other), 0);
  ASSERT_EQ(GROUP_add_member(other, member), 0);
  MT_clear_shown_dialogs();
  ObjectGeneralPropertiesBuilder* b = Make({group});
  b->SetName(UString("G"));
  b->SetUniqueMembership(true);
  // The refusal doesn't fail the commit: it returns 0, the group keeps its ordinary membership,
  // and the error dialog is the only sign.
  EXPECT_EQ(b->commit(), 0u);
  EXPECT_FALSE(GROUP_is_unique_membership_group(group));
  ASSERT_EQ(MT_ask_shown_dialogs().size(), 1u);
  EXPECT_EQ(MT_ask_shown_dialogs()[0].kind, MT_DIALOG_ERROR);
  EXPECT_EQ(MT_ask_shown_dialogs()[0].title, "Error");
  EXPECT_EQ(MT_ask_shown_dialogs()[0].message,
            "Some members of this group belong to an existing unique membership group.\nRemove Shared Members.");
}

// ---- Undo ---------------------------------------------------------------------------------------

TEST_F(ObjectGeneralProperties, UndoRestoresEveryProperty) {
  using B = ObjectGeneralPropertiesBuilder;
  struct Property {
    const char* label;
    // Setter and reader are paired so that one loop can serve all properties, and readers answer
    // text so that flags, numbers and points compare in the same way.
    std::function<void(B*)> set;
    std::function<std::string(const B*)> read;
  };
  // The readers capture this lambda by reference, so it has to be declared before the table and
  // live as long as it.
  auto flag = [](bool value) { return std::string(value ? "1" : "0"); };
  const std::vector<Property> properties = {
      {"Name", [](B* b) { b->SetName(UString("X")); }, [](const B* b) { return b->GetName().str(); }},
      {"ModifiedName", [](B* b) { b->SetModifiedName(UString("X")); },
       [](const B* b) { return b->GetModifiedName().str(); }},
      {"Index", [](B* b) { b->SetIndex(9); }, [](const B* b) { return std::to_string(b->GetIndex()); }},
      {"AddIndex", [](B* b) { b->SetAddIndex(true); }, [&](const B* b) { return flag(b->GetAddIndex()); }},
      {"Active", [](B* b) { b->SetActive(true); }, [&](const B* b) { return flag(b->GetActive()); }},
      {"TopLevel", [](B* b) { b->SetTopLevel(true); }, [&](const B* b) { return flag(b->GetTopLevel()); }},
      {"UniqueMembership", [](B* b) { b->SetUniqueMembership(true); },
       [&](const B* b) { return flag(b->GetUniqueMembership()); }},
      {"GroupDisplayProperties", [](B* b) { b->SetGroupDisplayProperties(true); },
       [&](const B* b) { return flag(b->GetGroupDisplayProperties()); }},
      {"AddComponents", [](B* b) { b->SetAddComponents(true); },
       [&](const B* b) { return flag(b->GetAddComponents()); }},
      {"ApplyToComponent", [](B* b) { b->SetApplyToComponent(true); },
       [&](const B* b) { return flag(b->GetApplyToComponent()); }},
      {"NameLocationSpecified", [](B* b) { b->SetNameLocationSpecified(true); },
       [&](const B* b) { return flag(b->IsNameLocationSpecified()); }},
      {"NameLocation",
       [](B* b) {
         b->SetNameLocation({1.5, -2.0, 3.0});
       },
       [](const B* b) {
         const Kora::Math::Point3 p = b->GetNameLocation();
         return std::to_string(p.x) + "," + std::to_string(p.y) + "," + std::to_string(p.z);
       }},
      {"Delete counts and common name", [](B* b) { b->Delete(); },
       [](const B* b) {
         // Joins three results of a deletion into one text. The point's name "A" is the common
         // name at first; after Delete() that part is empty and the blank flag reads 1. Undo has
         // to bring all three back together.
         return std::to_string(b->GetDeleteNumChanged()) + "/" + b->GetCommonName().str() + "/" +
                std::to_string(b->IsAllBlanks());
       }},
  };
  for (const Property& property : properties) {
    SCOPED_TRACE(property.label);
    // A new point and builder for each property, so that no change or undo of an earlier round can
    // affect the next.
    ObjectGeneralPropertiesBuilder* b = Make({Point(part_, "A")});
    const std::string before = property.read(b);
    ChangeThenUndo([&] {
      property.set(b);
      // Makes sure the setter had an effect; otherwise the comparison after the undo would pass
      // without proving anything.
      EXPECT_NE(property.read(b), before);
    });
    // The builder is the same object as before the undo, so its state must have been restored in
    // place.
    EXPECT_EQ(property.read(b), before);
  }
}

}  // namespace
