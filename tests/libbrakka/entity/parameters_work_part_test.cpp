// The work-part set-up: what a fresh part is given, what a set-up part only loads, and the hand-over
// of parameter objects of the older layout to the part's conversion root.
#include <es_parameters.h>
#include <kora/annot.h>
#include <kora/drawings.h>
#include <kora/legacy_commons.h>
#include <kora/modl.h>
#include <kora/part_conversion.h>
#include <kora/rm.h>
#include <kora/rm_records.h>
#include <kora/rm_type_chains.h>
#include <kora/solid_parameter.h>
#include <kora/sx_parameters.h>
#include <support/records_fixture.h>

#include <map>

namespace records_test {
namespace {

// A parameter object of the layout that the part library converts (subtype 23).
class OldLayoutParameter : public Kora::ES_base_parameter {
 public:
  OldLayoutParameter(Kora::OM::ClassIdentifier class_id, void* argument) : ES_base_parameter(class_id, argument) {}
  // Fills no block and only counts, so a test can tell how often es5301 loaded the object.
  void UpdateCommonFromEntity() override { ++loads; }
  // Shared by all objects of the class, so SetUp must set it back to 0 before each test.
  static int loads;
};
int OldLayoutParameter::loads = 0;
// Stays 0 until the class is registered: Registration hands over its address, and the tests pass
// the value to OM_create_object.
Kora::OM::ClassIdentifier OldLayoutParameterClassId = 0;

// Some other object of the annotation chain.
class AnnotationNote : public Kora::RM_entity {
 public:
  AnnotationNote(Kora::OM::ClassIdentifier class_id, void* argument) : RM_entity(class_id, argument) {}
};
Kora::OM::ClassIdentifier AnnotationNoteClassId = 0;

// Gathers what the two test classes have in common. The id is kept as a pointer, so it must point
// to a variable that lives as long as the registration; both callers pass namespace-scope
// variables.
Kora::OM::ClassRegistration Registration(const char* name, Kora::OM::ClassIdentifier* id, const char* superclass,
                                         Kora::OM::CreateCallback create, Kora::OM::SizeFunction size) {
  Kora::OM::ClassRegistration r;
  r.name = name;
  r.class_id = id;
  r.class_number = 1;
  r.superclass = superclass;
  r.schema_module = "WorkPartTest";
  r.create = create;
  r.size = size;
  return r;
}
// Registered during static initialization, before any test runs. SetUp refers to the class by this
// same name, so the two strings must agree.
Kora::OM::ClassRegistrant g_old(Registration("Kora::WorkPartTestOldLayout", &OldLayoutParameterClassId,
                                             "Kora::ES_base_parameter",
                                             Kora::OM::Object::CustomConstructObjectFunction<OldLayoutParameter>,
                                             Kora::OM::Object::SizeOfObjectFunction<OldLayoutParameter>));
Kora::OM::ClassRegistrant g_note(Registration("Kora::WorkPartTestNote", &AnnotationNoteClassId, "Kora::RM_entity",
                                              Kora::OM::Object::CustomConstructObjectFunction<AnnotationNote>,
                                              Kora::OM::Object::SizeOfObjectFunction<AnnotationNote>));

class WorkPartSetUp : public RecordsFixture {
 protected:
  void SetUp() override {
    RecordsFixture::SetUp();
    LEGACY_commons_reset();
    ANNOT_common_reset();
    DWG_member_view_common_reset();
    SX_lparms_reset();
    OldLayoutParameter::loads = 0;
    // Ties type 53, subtype 23 to the test class, so an object initialized with subtype 23 gets
    // type 53, as the old-layout test asserts.
    RM_set_type_class_mapping(53, 23, "Kora::WorkPartTestOldLayout");
    RM_set_type_class_mapping(91, 0, "Kora::WorkPartTestNote");
    // Puts the note class into the annotation chain, so that a single note is enough to make that
    // chain non-empty.
    RM_set_type_chain_of_class(RM_TYPE_CHAIN_ANNOTATION, "Kora::WorkPartTestNote");
  }
  void TearDown() override {
    LEGACY_commons_reset();
    RecordsFixture::TearDown();
  }
  // Parameter objects of the part by subtype.
  std::map<int, int> Subtypes() const {
    std::map<int, int> counts;
    // Walks every entity of type 53 in the part, whatever its subtype; an absent subtype has no
    // entry in the map, so at() on it throws.
    for (tag_t e = RM_cycle_entities_by_type(part_, 53); e != NULL_TAG; e = RM_next_entity_of_type(e)) {
      ++counts[RM_ask_entity_subtype(e)];
    }
    return counts;
  }
  // Counts all objects of the part, not just those of type 53, so a duplicate of any kind shows.
  size_t ObjectCount() const { return OM_ask_objects_of_part(part_).size(); }
  static tag_t First(tag_t part, int subtype) { return ES_cycle_entities_by_subtype(part, 53, subtype, NULL_TAG); }
  template <class T>
  static T* Of(tag_t tag) {
    // Gives null when the object is of another class, which is what the root checks rely on.
    return dynamic_cast<T*>(TAG_ask_pointer_of_tag(tag));
  }
};

TEST_F(WorkPartSetUp, FreshPartGetsEveryMissingObjectAndRootOnce) {
  es5301();
  // The whole map is compared, so a missing, doubled or additional subtype fails. Subtypes 42 and
  // 44 are the annotation and drawings roots.
  EXPECT_EQ(Subtypes(), (std::map<int, int>{{13, 1}, {33, 1}, {36, 1}, {39, 1}, {42, 1}, {44, 1}}));
  const Kora::RM_part rm(part_);
  const tag_t annot = rm.GetHeadInEntityTypeChains(RM_TYPE_CHAIN_ANNOTATION);
  ASSERT_NE(annot, NULL_TAG);
  EXPECT_NE(Of<Kora::Annot::Root>(annot), nullptr);
  EXPECT_NE(Of<Kora::DRAWINGS_root>(rm.GetHeadInEntityTypeChains(RM_TYPE_CHAIN_DRAWINGS)), nullptr);
  EXPECT_EQ(Kora::Part::FindConversionRoot(part_), nullptr) << "nothing to convert, no root";

  const size_t objects = ObjectCount();
  es5301();
  EXPECT_EQ(ObjectCount(), objects) << "a second set-up of the same part makes nothing";
  EXPECT_EQ(Subtypes().at(36), 1);
}

TEST_F(WorkPartSetUp, SetUpPartOnlyHasItsObjectsBroughtIntoTheBlocks) {
  es5301();
  const size_t objects = ObjectCount();
  // From here on the objects are given values that differ from the blocks, through the objects
  // alone.
  Of<Kora::Annot::Root>(First(part_, 42))->SetStandard(6);
  auto* view = Of<Kora::DWG_member_view_parameter>(First(part_, 33));
  OM_set_int(view, Kora::DWG_member_view_parameter::view_styleAttId, 2);
  auto* sx = Of<Kora::SX_parameter>(First(part_, 39));
  OM_set_real(sx, Kora::SX_parameter::snap_angleAttId, 9.0);
  Of<Kora::Solid::Parameter>(First(part_, 13))->SetTolerances(0.0125, 0.25);
  // The blocks are wiped after the objects were changed, so the values expected below must have
  // been loaded by the second es5301.
  srfc1.real(0) = 0;
  srfc1.real(1) = 0;
  ANNOT_common_reset();
  DWG_member_view_common_reset();
  SX_lparms_reset();

  es5301();
  EXPECT_EQ(ObjectCount(), objects);
  EXPECT_EQ(ANNOT_common.standard, 6);
  // The block also notes which object filled it, and that must be the part's own.
  EXPECT_EQ(ANNOT_common.loaded_from, First(part_, 42));
  EXPECT_EQ(DWG_member_view_common.view_style, 2);
  EXPECT_DOUBLE_EQ(sxlparms.snap_angle, 9.0);
  EXPECT_EQ(sxlparms.loaded_from, First(part_, 39));
  // The part's own solid-modelling tolerances, not the modelling library's.
  EXPECT_DOUBLE_EQ(srfc1.real(0), 0.0125);
  EXPECT_DOUBLE_EQ(srfc1.real(1), 0.25);
}

TEST_F(WorkPartSetUp, OldLayoutObjectGoesToTheConversionRootOnce) {
  // The object is in the part before the set-up runs, which makes the part one that already has a
  // parameter object.
  Kora::OM::Object* old = OM_create_object(OldLayoutParameterClassId);
  const tag_t old_tag = RM_init_entity_with_subtype(old, part_, 23);
  ASSERT_EQ(RM_ask_entity_type(old_tag), 53);
  es5301();
  EXPECT_EQ(OldLayoutParameter::loads, 1);
  Kora::Part::ConversionRoot* root = Kora::Part::FindConversionRoot(part_);
  // Unlike in the fresh part, there is an object to convert, so a root exists.
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->AskObjects(), std::vector<tag_t>{old_tag});
  // The part had a parameter object, but none of subtype 33: the member-view object is made.
  EXPECT_EQ(Subtypes().at(33), 1);
  es5301();
  // Each set-up loads the object again, taking the count from 1 to 2, but the root still lists it
  // once.
  EXPECT_EQ(OldLayoutParameter::loads, 2);
  EXPECT_EQ(root->AskObjects(), std::vector<tag_t>{old_tag});
}

TEST_F(WorkPartSetUp, UsedAnnotationChainGetsNoRootAndExistingDrawingsRootIsKept) {
  // Both objects must exist before es5301, since the set-up decides by what the chains hold at
  // that moment.
  const tag_t note = RM_init_entity(OM_create_object(AnnotationNoteClassId), part_);
  const tag_t drawings = DRAWINGS_create_root();
  es5301();
  // A note alone keeps the root from being made: what counts is that the chain holds something,
  // not that it holds a root.
  EXPECT_EQ(ANNOT_ask_root(part_), NULL_TAG) << "the chain held an object";
  EXPECT_EQ(Kora::RM_part(part_).AskEntityTypeChain(RM_TYPE_CHAIN_ANNOTATION), std::vector<tag_t>{note});
  EXPECT_EQ(Subtypes().at(44), 1);
  // The same tag as before the call, so the root was neither replaced nor joined by a second one.
  EXPECT_EQ(First(part_, 44), drawings);
}

}  // namespace
}  // namespace records_test
