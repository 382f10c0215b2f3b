// The display word of solids: a face's fields and writes, a body's TRANSL record, inheritance from
// the body and through occurrences and components, legacy factors, faceted bodies told of changes,
// and the discarding of occurrence overrides (setting face analysis leaves partial shading alone).
#include <entity/solid_topol.h>
#include <es_translucency.h>
#include <facet/facet_topols.h>
#include <kora/assy.h>
#include <kora/context.h>
#include <kora/display_prefs.h>
#include <kora/error.h>
#include <kora/occ.h>
#include <kora/part.h>
#include <kora/part_release.h>
#include <kora/part_structure.h>
#include <kora/pman.h>
#include <kora/rm_object_display.h>
#include <kora/sm.h>
#include <kora/syslog.h>
#include <support/solids_fixture.h>

#include <string>

namespace {

using solids_fixture::SolidEntities;

// Searches the whole log, so a test clears the log before the call whose message it expects.
bool LogHas(const std::string& text) { return SYSLOG_ask_contents().find(text) != std::string::npos; }

// Exercises a 16-bit display word with the translucency in its low byte and the shading and
// analysis settings in its top bits. The block's faces hold the word in a field, while bodies and
// occurrences hold it in a record. The helpers read it at two levels: Word and Record give the raw
// bits, Translucency goes through the library's own question, so a test can tell a stored value
// from an answer.
class TranslucencyTest : public solids_fixture::SolidsTest {
 protected:
  void SetUp() override {
    SolidsTest::SetUp();
    block_ = MakeSolids(MakeBlock(), 1);
  }
  static int Word(unsigned int face) {
    // The field is signed. Without the cast to uint16_t a word with its top bit set, such as
    // 0x8032, would come back negative.
    return static_cast<uint16_t>(static_cast<Kora::Solid::Face*>(OM_ask_object_of_tag(face))->transl_shaded);
  }
  static void SetWord(unsigned int face, int word) {
    // Writes the field directly, past the range checks of the writers, so that a test can set up
    // bits that those would clear or refuse.
    OM_set_int(OM_ask_object_of_tag(face), Kora::Solid::Face::transl_shadedAttId,
               static_cast<int16_t>(static_cast<uint16_t>(word)));
  }
  static int Translucency(unsigned int object) {
    int value = -1;
    // Failure becomes -1, which cannot be mistaken for a translucency because 0 is a valid one.
    return ES_ask_translucency_with_inheritance(object, &value) == ES_DISP_ATTR_SUCCESS ? value : -1;
  }
  static int Record(unsigned int object) {
    // Gives -1 when the object has no record, so that a missing record differs from one holding 0.
    int word = -1;
    return ES_read_translucency_of_object(object, &word) ? word : -1;
  }
  // The block's part as a component of a new root part: its part occurrence.
  unsigned int Component() {
    // The part's tag goes into the name to keep the root parts of different tests apart.
    const tag_t root = PART_create(("translucency_root_" + std::to_string(part_)).c_str(), PART_UNITS_MM);
    ASSY_create_component(root, part_, "BLOCK", nullptr, nullptr);
    // The root has just this one component, and at(0) throws if it has none.
    return OCC_ask_children_of_part_occ(OCC_ask_root_part_occ(root)).at(0);
  }
  SolidEntities block_;
};

TEST_F(TranslucencyTest, AFaceKeepsItsWordInItself) {
  const unsigned int face = block_.faces[0];
  // 0x32 is 50, the translucency. 0x8000 marks the partial shading as inherited, and the analysis
  // bit is clear.
  SetWord(face, 0x8032);
  EXPECT_EQ(Translucency(face), 50);
  EXPECT_EQ(ES_ask_partial_shading_with_inheritance(face), ES_partial_shading_inherited);
  EXPECT_EQ(ES_ask_face_analysis_with_inheritance(face), ES_face_analysis_off);
  ES_write_translucency(face, 20);
  // 20 is 0x14; only the low byte is replaced and the 0x8000 stays.
  EXPECT_EQ(Word(face), 0x8014);

  SYSLOG_clear();
  ES_write_translucency(face, 101);
  EXPECT_EQ(Word(face), 0x8014) << "unchanged";
  EXPECT_TRUE(LogHas("Invalid translucency 101, valid is 0 - 100 or inherited"));
  ES_write_translucency(face, -1);
  EXPECT_EQ(Word(face), 0x8014);
  ES_write_translucency(face, ES_TRANSLUCENCY_INHERITED);
  // Inherited is stored as 254, 0xFE, which lies outside 0 to 100 but is accepted on a face.
  EXPECT_EQ(Word(face), 0x80FE);
  SetWord(face, 0x0F32);
  ES_write_translucency(face, 10);
  EXPECT_EQ(Word(face), 0x000A) << "bits 8-11 are cleared, 12-15 kept";

  ES_set_partial_shading_with_inheritance(face, ES_partial_shading_on);
  ES_set_face_analysis_with_inheritance(face, ES_face_analysis_on);
  // 0x4000 for partial shading on, 0x2000 for face analysis on, and 0x0A for the translucency of
  // 10 that was there before.
  EXPECT_EQ(Word(face), 0x600A);
  ES_write_srfanl(face, false);
  EXPECT_EQ(ES_ask_face_analysis_with_inheritance(face), ES_face_analysis_off);
}

TEST_F(TranslucencyTest, ABodyKeepsItsWordInItsRecord) {
  const unsigned int body = block_.body;
  EXPECT_EQ(Translucency(body), -1) << "no record: failure";
  EXPECT_EQ(ES_ask_partial_shading_with_inheritance(body), ES_partial_shading_off);
  EXPECT_EQ(ES_ask_face_analysis_with_inheritance(body), ES_face_analysis_off);
  int t = 0;
  ES_partial_shading_with_inheritance_t ps = ES_partial_shading_off;
  ES_face_analysis_with_inheritance_t fa = ES_face_analysis_off;
  // The return value reports that there is no record, yet the three outputs are filled with the
  // inherited values, 254 for the translucency. The questions above answer off for the same body.
  EXPECT_FALSE(ES_interpret_transl_record(body, &t, &ps, &fa));
  EXPECT_EQ(t, 254);
  EXPECT_EQ(ps, ES_partial_shading_inherited);
  EXPECT_EQ(fa, ES_face_analysis_inherited);

  ES_set_partial_shading_with_inheritance(body, ES_partial_shading_on);
  // Setting the shading creates the record, with a translucency of 0 in its low byte.
  EXPECT_EQ(Record(body), 0x4000);
  ES_write_translucency(body, 30);
  // 30 is 0x1E, merged into the word without touching the shading bit.
  EXPECT_EQ(Record(body), 0x401E);
  ASSERT_TRUE(ES_interpret_transl_record(body, &t, &ps, &fa));
  EXPECT_EQ(t, 30);
  EXPECT_EQ(ps, ES_partial_shading_on);

  // An inherited translucency means nothing on a body: it becomes 0, reported.
  SYSLOG_clear();
  ES_write_translucency(body, ES_TRANSLUCENCY_INHERITED);
  EXPECT_EQ(Record(body), 0x4000);
  EXPECT_TRUE(LogHas("Incorrectly using inherited translucency with a non-face"));

  // A value beyond a percentage would run into the other settings of the word: refused as on a face.
  ES_write_translucency(body, 0x1FF);
  // 0x1FF merged into the word would have given 0x41FF.
  EXPECT_EQ(Record(body), 0x4000);

  // Face analysis of an object that is neither face nor body is refused, checking or not: it has
  // no word of a face to write.
  MACH__checking_level = 0;
  try {
    ES_set_face_analysis_with_inheritance(block_.edges[0], ES_face_analysis_on);
    ADD_FAILURE() << "an edge took a face's setting";
  } catch (const Kora::Error::Exception& error) {
    EXPECT_EQ(error.askCode(), ERROR_CODE_INTERNAL);
  }
  MACH__checking_level = 1;
}

TEST_F(TranslucencyTest, InheritedSettingsResolveThroughTheBody) {
  const unsigned int face = block_.faces[1];
  ES_write_translucency(block_.body, 30);
  ES_write_translucency(face, ES_TRANSLUCENCY_INHERITED);
  int value = 0;
  // The two questions differ: reading resolves the inherited value to the body's 30, while asking
  // returns the face's own 254.
  ASSERT_EQ(ES_read_translucency(face, &value), 1);
  EXPECT_EQ(value, 30);
  EXPECT_EQ(Translucency(face), 254);

  ES_set_partial_shading_with_inheritance(face, ES_partial_shading_inherited);
  ES_set_face_analysis_with_inheritance(face, ES_face_analysis_inherited);
  bool on = true;
  // The body has a record by now, but only its translucency was set, so the inherited shading and
  // analysis come out as off until the two writes below.
  ES_read_shaded(face, &on);
  EXPECT_FALSE(on);
  ES_read_srfanl(face, &on);
  EXPECT_FALSE(on);
  ES_write_shaded(block_.body, true);
  ES_write_srfanl(block_.body, true);
  ES_read_shaded(face, &on);
  EXPECT_TRUE(on);
  ES_read_srfanl(face, &on);
  EXPECT_TRUE(on);

  // The preference is a string, and its number becomes the face's own translucency in place of the
  // inherited mark.
  PMAN_set_builtin("Solids_DefaultTranslucency", "15");
  ES_write_def_translucency(face);
  EXPECT_EQ(Translucency(face), 15);
}

TEST_F(TranslucencyTest, OccurrencesTakeTheirComponentsThenTheirPrototypes) {
  const unsigned int face = block_.faces[0];
  // A word of 0 means partial shading off, not inherited, so the component's setting is seen to
  // win over a definite value of the prototype.
  SetWord(face, 0x0000);
  const unsigned int part_occ = Component();
  const unsigned int face_occ = OCC_find_occurrence(part_occ, face, true);
  ASSERT_NE(face_occ, 0u);
  EXPECT_EQ(ES_ask_partial_shading_with_inheritance(face_occ), ES_partial_shading_off);
  ES_set_partial_shading_with_inheritance(part_occ, ES_partial_shading_on);
  EXPECT_EQ(ES_ask_partial_shading_with_inheritance(face_occ), ES_partial_shading_on) << "the shaded component's";
  EXPECT_TRUE(ES_in_component_with_specific_partial_shading(face_occ));
  EXPECT_EQ(Word(face), 0x0000) << "the prototype keeps its own";

  // The component already has a record from the shading above, but its translucency counts only
  // once the flag is set, which the write of 40 does.
  EXPECT_EQ(Translucency(part_occ), -1) << "a component without its translucency flag";
  EXPECT_FALSE(ES_in_component_with_specific_translucency(face_occ));
  ES_write_translucency(part_occ, 40);
  EXPECT_TRUE(RM_ask_part_occ_translucency_set(part_occ));
  EXPECT_EQ(Translucency(face_occ), 40);
  EXPECT_TRUE(ES_in_component_with_specific_translucency(face_occ));

  // An occurrence of a face in a part saved before release 39 and loaded partially inherits.
  const unsigned int other_occ = OCC_find_occurrence(part_occ, block_.faces[2], true);
  // The component's 40 is dropped first; as long as it stood it would answer for the occurrence
  // and hide what the prototype gives.
  ES_discard_part_occ_display_properties(part_occ, false, true, true);
  EXPECT_EQ(Translucency(other_occ), 0) << "the prototype face's";
  // The answer changes from 0 to 254 only after both settings are made: release 38, below 39, and
  // a part that is not fully loaded.
  PART_set_release_number(part_, 38);
  PART_set_fully_loaded(part_, false);
  EXPECT_EQ(Translucency(other_occ), 254);
  PART_set_fully_loaded(part_, true);
}

TEST_F(TranslucencyTest, DiscardingOverridesOfOccurrencesAndComponents) {
  const unsigned int part_occ = Component();
  const unsigned int face_occ = OCC_find_occurrence(part_occ, block_.faces[0], true);
  // Writing to the occurrence creates a record on the occurrence, and the prototype's word stays
  // 0.
  ES_write_translucency(face_occ, 40);
  ASSERT_NE(Record(face_occ), -1) << "the occurrence's own override";
  EXPECT_EQ(Word(block_.faces[0]), 0) << "not the prototype";
  EXPECT_TRUE(ES_discard_ent_occ_display_properties(face_occ, false, true, true));
  EXPECT_EQ(Record(face_occ), -1) << "no face analysis: the record goes";
  EXPECT_FALSE(ES_discard_ent_occ_display_properties(block_.faces[0], false, true, true)) << "no occurrence";

  // Partial shading alone from a shaded component with translucency 40.
  ES_write_translucency(part_occ, 40);
  ES_set_partial_shading_with_inheritance(part_occ, ES_partial_shading_on);
  ASSERT_EQ(Record(part_occ), 0x4028);
  // Only the last argument is set, so just the shading bit goes: 0x4028 becomes 0x0028, which is
  // 40. With the middle argument set as well, the translucency and its flag go too and the record
  // disappears.
  EXPECT_TRUE(ES_discard_part_occ_display_properties(part_occ, false, false, true));
  EXPECT_EQ(Record(part_occ), 40);
  EXPECT_TRUE(ES_discard_part_occ_display_properties(part_occ, false, true, true));
  EXPECT_EQ(Record(part_occ), -1);
  EXPECT_FALSE(RM_ask_part_occ_translucency_set(part_occ));

  // Line font and width overrides.
  ES_set_object_line_font(face_occ, RM_OBJECT_FONT_DASHED);
  EXPECT_TRUE(ES_discard_ent_occ_line_font(face_occ));
  EXPECT_FALSE(ES_discard_ent_occ_width(face_occ));
  ES_set_object_line_width(part_occ, RM_OBJECT_WIDTH_4);
  EXPECT_TRUE(ES_discard_part_occ_width(part_occ));
  EXPECT_FALSE(ES_discard_part_occ_line_font(part_occ));
}

TEST_F(TranslucencyTest, FaceAnalysisOfAComponentLeavesPartialShadingOverridesAlone) {
  const unsigned int part_occ = Component();
  const unsigned int face_occ = OCC_find_occurrence(part_occ, block_.faces[0], true);
  // The override sits on the occurrence itself, so a later change on the component can either
  // spare it or discard it.
  ES_set_partial_shading_with_inheritance(face_occ, ES_partial_shading_on);
  ASSERT_EQ(ES_ask_partial_shading_with_inheritance(face_occ), ES_partial_shading_on);
  ES_set_face_analysis_with_inheritance(part_occ, ES_face_analysis_on);
  EXPECT_EQ(ES_ask_face_analysis_with_inheritance(part_occ), ES_face_analysis_on);
  EXPECT_EQ(ES_ask_partial_shading_with_inheritance(face_occ), ES_partial_shading_on)
      << "the occurrence's own partial shading survives";
  // Setting partial shading of the component is what discards them.
  ES_set_partial_shading_with_inheritance(part_occ, ES_partial_shading_off);
  EXPECT_EQ(ES_ask_partial_shading_with_inheritance(face_occ), ES_partial_shading_off);
}

TEST_F(TranslucencyTest, LegacyFactorsBecomePercentages) {
  struct Case {
    int factor;
    int percentage;
  };
  // Factors 1 to 4 become (factor - 1) * 25, so 3 gives 50, and 5 gives 75 like 4. 0 and 7 pass
  // through unchanged. The conversion cannot tell a factor from a real percentage of 1 to 5, so it
  // suits only words that still hold factors.
  for (const Case& c : {Case{1, 0}, Case{2, 25}, Case{3, 50}, Case{4, 75}, Case{5, 75}, Case{7, 7}, Case{0, 0}}) {
    ES_write_translucency(block_.body, c.factor);
    ES_convert_translucency(block_.body);
    EXPECT_EQ(Translucency(block_.body), c.percentage) << c.factor;
    // The shading bit is set as well to show that the conversion replaces only the low byte:
    // 0x4003 becomes 0x4032.
    SetWord(block_.faces[0], 0x4000 | c.factor);
    ES_convert_translucency(block_.faces[0]);
    EXPECT_EQ(Word(block_.faces[0]), 0x4000 | c.percentage) << c.factor;
  }
}

TEST_F(TranslucencyTest, FacetedBodiesOfAFaceAndItsBodyAreTold) {
  const tag_t of_face = FACET_create_body(block_.faces[0]);
  const tag_t of_body = FACET_create_body(block_.body);
  const tag_t stale = FACET_create_body(block_.faces[1]);
  FACET_set_topology_out_of_date(stale, true);
  // One write to a face marks two faceted bodies, the one made from the face and the one made from
  // its body.
  ES_write_translucency(block_.faces[0], 10);
  EXPECT_TRUE(FACET_is_topology_modified(of_face));
  EXPECT_TRUE(FACET_is_topology_modified(of_body));
  ES_write_translucency(block_.faces[1], 10);
  EXPECT_FALSE(FACET_is_topology_modified(stale)) << "already out of date";
  const tag_t quiet = FACET_create_body(block_.faces[2]);
  // This variant stores the value without telling the faceted bodies.
  ES_write_translucency_conv(block_.faces[2], 10);
  EXPECT_FALSE(FACET_is_topology_modified(quiet)) << "without the facet flag";

  // Made from no solid entity, so there is neither a face nor a body whose word it could take.
  const tag_t standalone = FACET_create_body(NULL_TAG);
  ES_write_translucency(standalone, 20);
  EXPECT_EQ(FACET_ask_body_transl(standalone), 20) << "a faceted body hands its word to the facet library";
  EXPECT_EQ(Translucency(standalone), 20);
}

int HalfTranslucent(unsigned int) { return 50; }
// Counts its calls through the data pointer, so the test can see that one question leads to one
// call.
bool AlwaysShaded(unsigned int, void* data) {
  ++*static_cast<int*>(data);
  return true;
}

TEST_F(TranslucencyTest, HooksAnswerBeforeTheWord) {
  ES_register_translucency_modifier(HalfTranslucent);
  // The body has no record and would answer -1, so the 50 can only come from the hook.
  EXPECT_EQ(Translucency(block_.body), 50);
  // Passing null removes the hook. It is held outside the fixture and would go on answering in
  // later tests.
  ES_register_translucency_modifier(nullptr);
  EXPECT_EQ(Translucency(block_.body), -1);
  int calls = 0;
  ES_set_ask_shade_cb(AlwaysShaded, &calls);
  EXPECT_EQ(ES_ask_partial_shading_with_inheritance(block_.faces[0]), ES_partial_shading_on);
  EXPECT_EQ(calls, 1);
  // Removed before the test ends because the callback holds the address of the local counter.
  ES_set_ask_shade_cb(nullptr, nullptr);
  EXPECT_EQ(ES_ask_partial_shading_with_inheritance(block_.faces[0]), ES_partial_shading_off);
}

}  // namespace
