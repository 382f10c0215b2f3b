// Converting direct links between parts into links through product interfaces: each kind of linked
// feature and the inter-part expressions of an assembly are re-pointed at the copies of interfaces
// of their sources, the report lists the outcome per part, single failures are rolled back and a
// host error undoes the whole run.
#include <es_solids.h>
#include <gtest/gtest.h>
#include <kora/assy.h>
#include <kora/context.h>
#include <kora/curve_entities.h>
#include <kora/datum_planes.h>
#include <kora/duc.h>
#include <kora/exp.h>
#include <kora/exp_interpart.h>
#include <kora/extract_features.h>
#include <kora/feature_duals.h>
#include <kora/feature_outputs.h>
#include <kora/feature_parms.h>
#include <kora/feature_update.h>
#include <kora/features.h>
#include <kora/link_contexts.h>
#include <kora/link_sources.h>
#include <kora/linked_features.h>
#include <kora/om.h>
#include <kora/part.h>
#include <kora/part_files.h>
#include <kora/part_state.h>
#include <kora/part_structure.h>
#include <kora/reference_entities.h>
#include <kora/rm_records.h>
#include <kora/selection_intent.h>
#include <kora/smart_objects.h>
#include <kora/syslog.h>
#include <kora/ui_status.h>
#include <kora/undo.h>
#include <kora/xform.h>
#include <prod_int.h>
#include <prod_int_link_conversion.h>
#include <prod_int_objects.h>

#include <string>
#include <vector>

#include "prodint_fixture.h"

namespace {

using Kora::ProdInt::InterfaceObject;

const std::string kStars(69, '*');

class LinkConversionTest : public prodint_fixture::ProdIntTest {
 protected:
  void SetUp() override {
    ProdIntTest::SetUp();
    // The housing is the assembly; the bracket one of its components.
    ASSY_create_component(housing_, bracket_, "B", nullptr, "");
    CONTEXT_set_root_part_quiet(housing_);
    LISTING_WINDOW_clear();
    UI_clear_status_history();
  }
  void TearDown() override {
    DUC_reset();
    LINK_CONTEXTS_reset();
    IP_reset_linked_features();
    UNDO_QK_delete_all_marks();
    ProdIntTest::TearDown();
  }
  // A linked feature of the housing with parameters of the class, flagged as an inter-part link.
  tag_t LinkOf(const char* name, Kora::OM::ClassIdentifier parms, const std::vector<tag_t>& sources,
               const std::vector<tag_t>& bodies = {}) {
    const tag_t link = FREC_create_feature(housing_, name, bodies);
    FREC_create_parms_of_class(link, parms);
    FREC_link_facts_s facts;
    facts.interpart = facts.parms_linked = true;
    facts.linked_csys = parms == Kora::DATUM_CSYS_PARMSClassId;
    FREC_set_link_facts(link, facts);
    IP_set_link_sources(link, sources);
    return link;
  }
  // A feature of the part with parameters that are no link's.
  static tag_t Feature(tag_t part, const char* name, const std::vector<tag_t>& bodies = {}) {
    const tag_t feature = FREC_create_feature(part, name, bodies);
    FREC_create_named_parms(feature, name);
    return feature;
  }
  // The published interface of an object of the bracket, with its copy.
  static InterfaceObject* Published(tag_t object) {
    return Object(PROD_INT_add_qv_tag_to_interface(object, Kora::UString(), Kora::UString(), false));
  }
  static std::string Name(tag_t feature) {
    FREC_name_composition_s composition;
    char* text = FREC_ask_displayed_name(feature, &composition);
    std::string name = text;
    SM_free(text);
    FREC_free_composition(&composition);
    return name;
  }
  tag_t Plane() const {
    const double centre[3] = {0, 0, 5};
    const double matrix[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    return DPLANE_create(bracket_, centre, matrix);
  }
  tag_t Csys() const {
    const double origin[3] = {0, 0, 0};
    const double frame[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    return CSYS_create(bracket_, origin, frame);
  }
  tag_t Point(tag_t part) const {
    const double at[3] = {1, 2, 3};
    return POINT_create(part, at);
  }
  tag_t Line(double y) const {
    const double start[3] = {0, y, 0};
    const double end[3] = {1, y, 0};
    return CURVE_create_line(bracket_, start, end);
  }
  static std::string Report() { return LISTING_WINDOW_ask_contents(); }
  // How the housing names an expression of the bracket.
  std::string Foreign(const char* name) const { return "\"" + std::string(PART_ask_name(bracket_)) + "\"::" + name; }
  static std::string Header(const char* part) { return "\n" + kStars + "\n" + part + "\n"; }
};

// Every kind of linked feature and an inter-part expression is re-pointed at the copy of an
// interface that publishes its source in the bracket; the bracket gets those interfaces, and the
// report lists them all as converted under the housing.
TEST_F(LinkConversionTest, EachKindOfLinkGoesThroughAnInterfaceOfItsSource) {
  // Body and face copies put out the promoted copy of the body; the face copy's pairs map the
  // source's faces to its own.
  InterfaceObject* body_if = Published(solids_.body);
  const std::vector<tag_t> body_copy = FREC_ask_bodies(body_if->GetExtractFeatureTag());
  ASSERT_EQ(body_copy.size(), 1u);
  InterfaceObject* face_if = Published(solids_.faces[0]);
  const tag_t face_copy = face_if->GetExtractFeatureTag();
  const std::vector<COPY_BODY_face_map_entry_s> face_pairs = COPY_BODY_ask_face_map(face_copy);
  ASSERT_EQ(face_pairs.size(), solids_.faces.size());
  ASSERT_EQ(face_pairs[1].source, solids_.faces[1]);

  const tag_t plane = Plane();
  const tag_t csys = Csys();
  const tag_t point = Point(bracket_);
  const tag_t lines = Feature(bracket_, "LINES", {Line(1), Line(2)});

  // A point published through the feature that makes it.
  const tag_t feature_point = Point(bracket_);
  const tag_t point_feature = Feature(bracket_, "POINT", {feature_point});
  const tag_t point_feature_if = Published(point_feature)->askTag();

  struct Kind {
    const char* what;
    tag_t link;
    tag_t source;
    tag_t interface_object = NULL_TAG;  // when not the interface that publishes the source itself
  };
  const Kind kinds[] = {
      {"body", LinkOf("LINKED_BODY", Kora::EXTRBDY_feature_parmsClassId, {solids_.body}), solids_.body},
      {"face", LinkOf("LINKED_FACE", Kora::EXTRBDY_feature_parmsClassId, {solids_.faces[0]}), solids_.faces[0]},
      {"datum plane", LinkOf("LINKED_PLANE", Kora::DPLANE_extract_parmsClassId, {plane}), plane},
      {"coordinate system", LinkOf("LINKED_CSYS", Kora::DATUM_CSYS_PARMSClassId, {csys}), csys},
      {"point", LinkOf("LINKED_POINT", Kora::EXTRACT_point_parmsClassId, {point}, {Point(housing_)}), point},
      {"curve feature", LinkOf("LINKED_CURVES", Kora::ModlCurve::ExtractCurvesParmsClassId, {lines}), lines},
      {"point of a point feature",
       LinkOf("LINKED_FEATURE_POINT", Kora::EXTRACT_point_parmsClassId, {feature_point}, {Point(housing_)}),
       feature_point, point_feature_if},
  };
  // The face link collects its body through its first collector and takes a neighbouring face
  // through another.
  const tag_t body_collector = SC_create_collector(housing_, {solids_.faces[0]});
  const tag_t face_collector = SC_create_collector(housing_, {solids_.faces[1]});
  SC_add_selection_to_feature(kinds[1].link, body_collector);
  SC_add_selection_to_feature(kinds[1].link, face_collector);
  // The curve link's section takes the curves of the feature.
  const tag_t section = SC_create_section(housing_, {});
  SC_section_add_rule(section, 31, {lines});
  SC_add_selection_to_feature(kinds[5].link, section);
  const tag_t width = EXP_kf_create_interpart_exp(housing_, "width", length_);
  // An interface made before interfaces had copies gets its copy on the way.
  InterfaceObject* legacy = PROD_INT_establish_product_interface_set_of_part(bracket_)->AddQvTag(solids_.faces[3]);
  ASSERT_EQ(legacy->GetExtractFeatureTag(), NULL_TAG);
  const tag_t work_part = CONTEXT_ask_work_part();

  ASSERT_EQ(PROD_INT_ConvertLinkedFeatureToReferenceProdInts(), 0);
  EXPECT_NE(legacy->GetExtractFeatureTag(), NULL_TAG);

  std::string converted;
  for (const Kind& kind : kinds) {
    SCOPED_TRACE(kind.what);
    const tag_t interface_object = kind.interface_object != NULL_TAG
                                       ? kind.interface_object
                                       : PROD_INT_get_product_interface_of_tag(kind.source, false, nullptr, nullptr);
    ASSERT_NE(interface_object, NULL_TAG);
    EXPECT_EQ(EXTRACT_UTILS_AskProductInterfaceOfLinkedFeature(kind.link), interface_object);
    const std::vector<tag_t> sources = IP_ask_link_sources(kind.link, true);
    ASSERT_EQ(sources.size(), 1u);
    EXPECT_NE(sources[0], kind.source) << "the link takes the interface's copy instead";
    EXPECT_EQ(PART_ask_part_of_object(sources[0]), bracket_);
    converted += "    " + Name(kind.link) + "\n";
  }
  EXPECT_EQ(IP_ask_link_sources(kinds[0].link, true), body_copy);
  EXPECT_EQ(SC_ask_collected_objects(face_collector), std::vector<tag_t>{face_pairs[1].target});
  EXPECT_EQ(SC_ask_body_rule(body_collector), 41);
  EXPECT_EQ(SC_ask_collected_objects(body_collector), std::vector<tag_t>{face_copy});
  EXPECT_EQ(IP_ask_link_sources(kinds[3].link, true),
            std::vector<tag_t>{EXTRACT_ask_output(Object(PROD_INT_get_product_interface_of_tag(csys, false, nullptr,
                                                                                                nullptr))
                                                      ->GetExtractFeatureTag())});

  // The inter-part expression now reads the driven expression of the length's interface.
  InterfaceObject* length_if = Object(PROD_INT_get_product_interface_of_tag(length_, false, nullptr, nullptr));
  ASSERT_NE(length_if, nullptr);
  const tag_t driven = length_if->GetExtractFeatureTag();
  EXPECT_EQ(EXP_kf_ask_interpart_parents(width), std::vector<tag_t>{driven});
  double value = 0;
  ASSERT_EQ(EXP_kf_ask_value_of_exp(width, &value), 0);
  EXPECT_EQ(value, 25);

  EXPECT_EQ(Report(), Header("bracket") + Header("housing") +
                          "\nThe following links are successfully converted to reference Product Interface.\n\n" +
                          converted + "    width\n");
  EXPECT_EQ(CONTEXT_ask_work_part(), work_part);
  EXPECT_EQ(UI_ask_status(), "");
  const auto& shown = UI_ask_status_history();
  EXPECT_NE(std::find(shown.begin(), shown.end(), "Converting " + Name(kinds[0].link) + " in part housing"),
            shown.end());
  EXPECT_NE(std::find(shown.begin(), shown.end(), "Converting linked objects in part housing"), shown.end());
  EXPECT_NE(std::find(shown.begin(), shown.end(), "Converting 4 product interface object in part bracket"), shown.end());
}

// A body link converted to go through a body interface takes the copy's body and the copy's faces
// for the source's, and keeps them when the published body is edited: the copy follows the edit in
// the same promoted body, whose faces and edges stay the copies of the published faces and edges
// that the edit kept. Undo gives them back the kernel faces they had.
TEST_F(LinkConversionTest, AConvertedBodyLinkKeepsItsSourceWhenThePublishedBodyChanges) {
  const tag_t extract = Published(solids_.body)->GetExtractFeatureTag();
  const tag_t link = LinkOf("LINKED_BODY", Kora::EXTRBDY_feature_parmsClassId, {solids_.body});
  // The link collects its body through its first collector and takes a face through another.
  SC_add_selection_to_feature(link, SC_create_collector(housing_, {solids_.body}));
  const tag_t faces = SC_create_collector(housing_, {solids_.faces[2]});
  SC_add_selection_to_feature(link, faces);
  const std::vector<tag_t> promoted = FREC_ask_bodies(extract);
  ASSERT_EQ(promoted.size(), 1u);

  ASSERT_EQ(PROD_INT_ConvertLinkedFeatureToReferenceProdInts(), 0);
  ASSERT_EQ(IP_ask_link_sources(link, true), promoted);
  const std::vector<COPY_BODY_face_map_entry_s> pairs = COPY_BODY_ask_face_map(extract);
  ASSERT_EQ(pairs.size(), solids_.faces.size());
  EXPECT_EQ(pairs[2].source, solids_.faces[2]);
  EXPECT_EQ(SC_ask_collected_objects(faces), std::vector<tag_t>{pairs[2].target});

  const int kernel = ES_solid_ask_gemkor_tag(promoted[0]);
  const int copied_face = ES_solid_ask_gemkor_tag(pairs[2].target);
  const std::vector<COPY_BODY_face_map_entry_s> edges = COPY_BODY_ask_edge_map(extract);
  int status = 0;
  const int mark = UNDO_QK_set_mark(UNDO_QK_visible, "edit", &status);
  ASSERT_EQ(status, 0);
  ReshapeKeepingElements(solids_, 0.12);
  ASSERT_EQ(CM_update_all_features(bracket_), 0);
  const int followed = ES_solid_ask_gemkor_tag(promoted[0]);
  EXPECT_NE(followed, kernel) << "the copy followed";
  EXPECT_EQ(FREC_ask_bodies(extract), promoted);
  EXPECT_EQ(IP_ask_link_sources(link, true), promoted);
  // The published faces survived the edit, so their copies do too, with the new copy's kernel faces.
  EXPECT_EQ(SC_ask_collected_objects(faces), std::vector<tag_t>{pairs[2].target});
  const std::vector<COPY_BODY_face_map_entry_s> after = COPY_BODY_ask_face_map(extract);
  ASSERT_EQ(after.size(), pairs.size());
  for (size_t i = 0; i < pairs.size(); ++i) {
    EXPECT_EQ(after[i].source, pairs[i].source);
    EXPECT_EQ(after[i].target, pairs[i].target);
    EXPECT_EQ(ES_solid_ask_gemkor_tag(pairs[i].target), KernelFaces(followed)[i]);
  }
  const std::vector<COPY_BODY_face_map_entry_s> edges_after = COPY_BODY_ask_edge_map(extract);
  ASSERT_EQ(edges_after.size(), edges.size());
  for (size_t i = 0; i < edges.size(); ++i) {
    EXPECT_EQ(edges_after[i].source, edges[i].source);
    EXPECT_EQ(edges_after[i].target, edges[i].target);
  }

  ASSERT_EQ(UNDO_QK_undo_to_mark(mark, "edit"), 0);
  EXPECT_EQ(ES_solid_ask_gemkor_tag(promoted[0]), kernel);
  EXPECT_EQ(ES_solid_ask_gemkor_tag(pairs[2].target), copied_face);
  EXPECT_EQ(SC_ask_collected_objects(faces), std::vector<tag_t>{pairs[2].target});
  // The kernel's table finds them again by those kernel tags.
  EXPECT_EQ(Look(copied_face), pairs[2].target);
  EXPECT_EQ(Look(kernel), promoted[0]);
}

// Closing the bracket is not deleting its objects: the converted link's collectors, which collect
// the copy's body and one of its faces in the bracket, collect them again once it is reopened.
TEST_F(LinkConversionTest, AConvertedBodyLinkCollectsTheCopyAgainWhenTheBracketIsReopened) {
  const tag_t extract = Published(solids_.body)->GetExtractFeatureTag();
  const tag_t link = LinkOf("LINKED_BODY", Kora::EXTRBDY_feature_parmsClassId, {solids_.body});
  const tag_t bodies = SC_create_collector(housing_, {solids_.body});
  SC_add_selection_to_feature(link, bodies);
  const tag_t faces = SC_create_collector(housing_, {solids_.faces[2]});
  SC_add_selection_to_feature(link, faces);
  ASSERT_EQ(PROD_INT_ConvertLinkedFeatureToReferenceProdInts(), 0);
  const std::vector<COPY_BODY_face_map_entry_s> pairs = COPY_BODY_ask_face_map(extract);
  ASSERT_EQ(pairs.size(), solids_.faces.size());
  ASSERT_EQ(SC_ask_collected_objects(faces), std::vector<tag_t>{pairs[2].target});
  const std::vector<tag_t> collected = SC_ask_collected_objects(bodies);
  ASSERT_EQ(collected.size(), 1u);
  ASSERT_EQ(PART_ask_part_of_object(collected[0]), bracket_);
  const uint32_t body_id = TAG_ask_sub_file_id_of_tag(collected[0]);
  const uint32_t face_id = TAG_ask_sub_file_id_of_tag(pairs[2].target);
  const std::string file = FileName("bracket.kprt");
  ASSERT_EQ(PART_save(bracket_, file.c_str()), 0);

  PART_close(bracket_);
  ASSERT_EQ(PART_open(file.c_str(), &part_), 0);
  bracket_ = part_;
  EXPECT_EQ(SC_ask_collected_objects(bodies), std::vector<tag_t>{ObjectOfSubFileId(bracket_, body_id)});
  EXPECT_EQ(SC_ask_collected_objects(faces), std::vector<tag_t>{ObjectOfSubFileId(bracket_, face_id)});
  EXPECT_NE(ObjectOfSubFileId(bracket_, face_id), NULL_TAG);
}

// What cannot be converted is listed with its reason, rolled back, and leaves the other links of the
// part converted; a link within the part is neither converted nor listed.
TEST_F(LinkConversionTest, FailuresAreListedPerLinkAndRolledBack) {
  const tag_t converted = LinkOf("GOOD", Kora::EXTRBDY_feature_parmsClassId, {solids_.faces[0]});
  Published(solids_.faces[0]);

  const tag_t dumb = LinkOf("DUMB", Kora::EXTRBDY_feature_parmsClassId, {});
  const tag_t local = LinkOf("LOCAL", Kora::EXTRBDY_feature_parmsClassId, {Point(housing_)});
  const tag_t held = LinkOf("HELD", Kora::EXTRBDY_feature_parmsClassId, {solids_.faces[2]});
  IP_linked_feature_s at_timestamp = IP_ask_linked_feature(held);
  at_timestamp.timestamp_feature = Feature(bracket_, "STAMP");
  IP_set_linked_feature(held, at_timestamp);
  // No copy puts out two bodies by itself.
  const tag_t two_bodies = LinkOf("TWO_BODIES", Kora::EXTRBDY_feature_parmsClassId, {solids_.faces[1]});
  const solids_fixture::SolidEntities copy = MakeSolids(MakeBlock(), 2);
  FREC_set_bodies(Published(solids_.faces[1])->GetExtractFeatureTag(), {copy.body, copy.faces[0]});
  const tag_t multiple = LinkOf("MULTIPLE", Kora::MEASURE_FEATURE_PARMSClassId, {Point(bracket_), Point(bracket_)});
  const tag_t mixed = LinkOf("MIXED", Kora::EXTRACT_parmsClassId, {solids_.faces[3], solids_.faces[4]});
  const tag_t corrupt = FREC_create_feature(housing_, "CORRUPT");
  const tag_t asleep_point = Point(bracket_);
  RM_set_sleep_state(asleep_point, true);
  const tag_t asleep = LinkOf("ASLEEP", Kora::EXTRACT_point_parmsClassId, {asleep_point});
  const tag_t already = LinkOf("ALREADY", Kora::EXTRBDY_feature_parmsClassId, {solids_.faces[5]});
  IP_linked_feature_s through = IP_ask_linked_feature(already);
  through.product_interface = Published(solids_.faces[5])->askTag();
  IP_set_linked_feature(already, through);
  const tag_t wrong_class = LinkOf("WRONG_CLASS", Kora::MEASURE_FEATURE_PARMSClassId, {solids_.body});
  // A linked point that copies a point of its own part and follows a history is held there.
  const tag_t held_output = Point(housing_);
  SO_create_parms(held_output, {});
  SO_set_defining_entity(held_output, Point(housing_));
  SO_set_update_option(held_output, 1);
  const tag_t held_source = Point(bracket_);
  const tag_t held_point = LinkOf("HELD_POINT", Kora::EXTRACT_point_parmsClassId, {held_source}, {held_output});
  // Curves taken at a time stamp of the source part, recorded by their section alone.
  const tag_t stamped = Feature(bracket_, "STAMPED", {Line(3)});
  const tag_t held_curves = LinkOf("HELD_CURVES", Kora::ModlCurve::ExtractCurvesParmsClassId, {stamped});
  EXTRACT_CURVES_set_timestamp_list(held_curves, {Feature(bracket_, "CURVE_STAMP")});
  // A formula that is more than the reference is no link this conversion handles.
  EXP_kf_create_interpart_exp(housing_, "width", length_);
  EXP_create_expression(housing_, "Number", ("twice=" + Foreign("length") + "*2").c_str());
  (void)corrupt;

  ASSERT_EQ(PROD_INT_ConvertLinkedFeatureToReferenceProdInts(), 0);

  const auto line = [](tag_t feature, const char* reason) { return "    " + Name(feature) + " --- " + reason + "\n"; };
  EXPECT_EQ(Report(),
            Header("bracket") + Header("housing") +
                "\nThe following links are successfully converted to reference Product Interface.\n\n" + "    " +
                Name(converted) + "\n    width\n" + "\nThe following links are not converted.\n\n" +
                line(dumb, "It is a dumb link.") + line(held, "It is at a fixed time stamp.") +
                line(two_bodies, "Failure reason is unknown.") + line(multiple, "There are multiple sources.") +
                line(mixed, "Source type is not supported in product interface.") + "    " + Name(corrupt) +
                "----It has corrupted data.\n" + line(asleep, "The source is not alive.") +
                line(already, "It is already converted.") +
                line(wrong_class, "Source type is not supported in product interface.") +
                line(held_point, "It is at a fixed time stamp.") + line(held_curves, "It is at a fixed time stamp."));
  (void)local;
  // The rolled-back conversions left no interface behind.
  EXPECT_EQ(PROD_INT_get_product_interface_of_tag(solids_.faces[2], false, nullptr, nullptr), NULL_TAG);
  EXPECT_EQ(PROD_INT_get_product_interface_of_tag(solids_.body, false, nullptr, nullptr), NULL_TAG);
  EXPECT_EQ(PROD_INT_get_product_interface_of_tag(held_source, false, nullptr, nullptr), NULL_TAG);
  EXPECT_EQ(PROD_INT_get_product_interface_of_tag(stamped, false, nullptr, nullptr), NULL_TAG);
  EXPECT_EQ(IP_ask_link_sources(held, true), std::vector<tag_t>{solids_.faces[2]});
  EXPECT_EQ(IP_ask_link_sources(wrong_class, true), std::vector<tag_t>{solids_.body});
}

// A linked point defined on a point of its own part that is no internal one gets, in its own part,
// a new extract point of the copy's point standing for the interface, and links through it.
TEST_F(LinkConversionTest, ALinkedPointOnAPointOfItsOwnPartLinksThroughANewExtractPoint) {
  const tag_t source = Point(bracket_);
  const tag_t output = Point(housing_);
  SO_create_parms(output, {});
  SO_set_defining_entity(output, Point(housing_));
  const tag_t link = LinkOf("FOLLOWING_POINT", Kora::EXTRACT_point_parmsClassId, {source}, {output});

  ASSERT_EQ(PROD_INT_ConvertLinkedFeatureToReferenceProdInts(), 0);
  EXPECT_EQ(Report(), Header("bracket") + Header("housing") +
                          "\nThe following links are successfully converted to reference Product Interface.\n\n    " +
                          Name(link) + "\n");
  InterfaceObject* interface_object = Object(PROD_INT_get_product_interface_of_tag(source, false, nullptr, nullptr));
  ASSERT_NE(interface_object, nullptr);
  EXPECT_EQ(EXTRACT_UTILS_AskProductInterfaceOfLinkedFeature(link), interface_object->askTag());
  const std::vector<tag_t> sources = IP_ask_link_sources(link, true);
  ASSERT_EQ(sources.size(), 1u);
  EXPECT_EQ(PART_ask_part_of_object(sources[0]), housing_);
  EXPECT_EQ(POINT_ask_extract_source(sources[0]), EXTRACT_ask_output(interface_object->GetExtractFeatureTag()));
  EXPECT_EQ(POINT_ask_extract_product_interface(sources[0]), interface_object->askTag());
}

// The run is one undo step that stays for the user; a host error half-way undoes all of it and
// answers its code, with only the failure line in the listing.
TEST_F(LinkConversionTest, TheRunIsOneUndoStepAndAnErrorUndoesIt) {
  InterfaceObject* body_if = Published(solids_.body);
  const tag_t link = LinkOf("LINKED_BODY", Kora::EXTRBDY_feature_parmsClassId, {solids_.body});
  const tag_t width = EXP_kf_create_interpart_exp(housing_, "width", length_);
  const tag_t cached = EXP_kf_ask_cached_exps_of_exp(width).at(0);
  // A coordinate-system link whose source moved is reset on the way.
  const tag_t csys = Csys();
  const tag_t csys_link = LinkOf("LINKED_CSYS", Kora::DATUM_CSYS_PARMSClassId, {csys});
  const double moved[16] = {1, 0, 0, 5, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  const tag_t extracted = XFORM_create(housing_, NULL_TAG, moved);
  XFORM_set_so_parents(extracted, {csys}, {XFORM_create(housing_, NULL_TAG, moved)});
  IP_set_xform(csys_link, extracted);
  IP_linked_feature_s csys_state = IP_ask_linked_feature(csys_link);
  csys_state.csys_flags[0] = true;
  IP_set_linked_feature(csys_link, csys_state);
  const auto interfaces_of_bracket = [this] { return Tags(bracket_, 8, 0).size(); };
  const auto unconverted = [&] {
    EXPECT_EQ(IP_ask_xform(csys_link), extracted);
    EXPECT_EQ(IP_ask_link_sources(csys_link, true), std::vector<tag_t>{csys});
    EXPECT_EQ(EXTRACT_UTILS_AskProductInterfaceOfLinkedFeature(link), NULL_TAG);
    EXPECT_EQ(IP_ask_link_sources(link, true), std::vector<tag_t>{solids_.body});
    EXPECT_EQ(EXP_kf_ask_source_of_cached_exp(cached), length_);
    EXPECT_EQ(EXP_ask_formula(width).str(), Foreign("length"));
    EXPECT_EQ(interfaces_of_bracket(), 1u) << "only the interface published before the run";
  };

  // Undoing the kept step takes the link and the expression back to their sources.
  const int before = UNDO_QK_ask_mark_count();
  ASSERT_EQ(PROD_INT_ConvertLinkedFeatureToReferenceProdInts(), 0);
  ASSERT_EQ(UNDO_QK_ask_mark_count(), before + 1);
  int mark = 0;
  ASSERT_EQ(UNDO_QK_ask_latest_important_mark(&mark), 0);
  EXPECT_STREQ(UNDO_QK_ask_mark_name(mark), "Convert Linked Feature");
  EXPECT_EQ(EXTRACT_UTILS_AskProductInterfaceOfLinkedFeature(link), body_if->askTag());
  EXPECT_NE(IP_ask_xform(csys_link), extracted);
  EXPECT_EQ(EXP_kf_ask_source_of_cached_exp(cached),
            PROD_INT_ask_extract_feature_tag(PROD_INT_get_product_interface_of_tag(length_, false, nullptr, nullptr),
                                             true));
  ASSERT_EQ(UNDO_QK_undo_to_mark(mark), 0);
  unconverted();
  UNDO_QK_delete_mark(mark);

  // A source in a workset part cannot be published: the error ends the run after the link of the
  // housing to the bracket was converted, and that is undone with it.
  const tag_t workset = PART_create("workset", PART_UNITS_MM);
  PART_set_filename_of_part(workset, "/w/workset.prt");
  ASSY_create_component(housing_, workset, "W", nullptr, "");
  PART_set_workset(workset, true);
  LinkOf("BLOCKED", Kora::EXTRBDY_feature_parmsClassId, {Point(workset)});
  const int option = UPDATE_ask_def_edu_option();
  const tag_t work_part = CONTEXT_ask_work_part();
  LISTING_WINDOW_clear();

  EXPECT_EQ(PROD_INT_ConvertLinkedFeatureToReferenceProdInts(), 3780005);
  EXPECT_EQ(Report(), "Failed to convert any linked feature due to unknown reason.\n");
  unconverted();
  EXPECT_EQ(UNDO_QK_ask_mark_count(), before);
  EXPECT_EQ(UPDATE_ask_def_edu_option(), option);
  EXPECT_EQ(UI_ask_status(), "");
  EXPECT_EQ(CONTEXT_ask_work_part(), work_part);
}

// Parts are listed in tag order, each with its own range; a partially loaded part is listed with
// its note and nothing in it is touched.
TEST_F(LinkConversionTest, APartiallyLoadedPartIsListedButNotConverted) {
  const tag_t link = LinkOf("LINKED", Kora::EXTRBDY_feature_parmsClassId, {solids_.body});
  PART_set_fully_loaded(housing_, false);
  ASSERT_EQ(PROD_INT_ConvertLinkedFeatureToReferenceProdInts(), 0);
  PART_set_fully_loaded(housing_, true);
  EXPECT_EQ(Report(), Header("bracket") + Header("housing") +
                          "\n    The part is not fully loaded. No linked features or expressions in it can be "
                          "converted.\n");
  EXPECT_EQ(IP_ask_link_sources(link, true), std::vector<tag_t>{solids_.body});

  // The report alone: the last part's ranges run to the ends of the lists.
  LISTING_WINDOW_clear();
  const tag_t first = LinkOf("FIRST", Kora::EXTRBDY_feature_parmsClassId, {});
  const tag_t second = LinkOf("SECOND", Kora::EXTRBDY_feature_parmsClassId, {});
  PROD_INT_report_link_conversion({bracket_, housing_}, {0, 0}, {0, 1}, {first, second}, {first, second},
                                  {PROD_INT_LINK_DUMB, PROD_INT_LINK_NOT_FULLY_LOADED});
  EXPECT_EQ(Report(), Header("bracket") + "\nThe following links are not converted.\n\n    " + Name(first) +
                          " --- It is a dumb link.\n" + Header("housing") +
                          "\nThe following links are successfully converted to reference Product Interface.\n\n    " +
                          Name(first) + "\n    " + Name(second) + "\n\nThe following links are not converted.\n\n    " +
                          Name(second) + " --- The source is not fully loaded.\n");
}

TEST_F(LinkConversionTest, NothingRunsWithTheUpdateDelayOnOrWithoutLoadedParts) {
  const tag_t link = LinkOf("LINKED", Kora::EXTRBDY_feature_parmsClassId, {solids_.body});
  const int marks = UNDO_QK_ask_mark_count();
  DUC_set_session_delayed(true);
  EXPECT_EQ(PROD_INT_ConvertLinkedFeatureToReferenceProdInts(), 0);
  EXPECT_EQ(Report(),
            "You have to turn off the interpart update delay to make sure the linked features are up to data before "
            "you can convert them.\n");
  EXPECT_EQ(IP_ask_link_sources(link, true), std::vector<tag_t>{solids_.body});
  EXPECT_EQ(UNDO_QK_ask_mark_count(), marks);
  DUC_set_session_delayed(false);

  // Without a root part: no mark, no report.
  LISTING_WINDOW_clear();
  CONTEXT_set_display_part(NULL_TAG);
  EXPECT_EQ(PROD_INT_ConvertLinkedFeatureToReferenceProdInts(), 0);
  EXPECT_EQ(Report(), "");
  EXPECT_EQ(UNDO_QK_ask_mark_count(), marks);
}

TEST_F(LinkConversionTest, TheReferenceMapTakesNewPairsOnly) {
  const Kora::OM::Object* parameters = nullptr;
  std::map<tag_t, tag_t> map{{1, 2}};
  PROD_INT_copy_reference_map_attribute(parameters, {{10, 1}, {20, 3}, {30, 3}, {0, 4}, {40, 0}}, map);
  EXPECT_EQ(map, (std::map<tag_t, tag_t>{{1, 2}, {3, 20}}));
}

// A linked coordinate system whose source was moved in the assembly gets an identity transform on
// its source, so it stays where the source is in its own part.
TEST_F(LinkConversionTest, AMovedLinkedCoordinateSystemIsReset) {
  const tag_t csys = Csys();
  const tag_t link = LinkOf("LINKED_CSYS", Kora::DATUM_CSYS_PARMSClassId, {csys});
  const double moved[16] = {1, 0, 0, 5, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  const tag_t placement = XFORM_create(housing_, NULL_TAG, moved);
  const tag_t extracted = XFORM_create(housing_, NULL_TAG, moved);
  XFORM_set_so_parents(extracted, {csys}, {placement});
  IP_set_xform(link, extracted);
  EXPECT_FALSE(PROD_INT_reset_moved_linked_csys(link)) << "neither flag of the parameters is set";

  IP_linked_feature_s state = IP_ask_linked_feature(link);
  state.csys_flags[1] = true;
  IP_set_linked_feature(link, state);
  ASSERT_TRUE(PROD_INT_reset_moved_linked_csys(link));
  const tag_t reset = IP_ask_xform(link);
  EXPECT_NE(reset, extracted);
  EXPECT_FALSE(XFORM_is_moved_pilo(reset));
  EXPECT_EQ(PART_ask_part_of_object(reset), housing_);
  EXPECT_EQ(IP_ask_link_sources(link, true), std::vector<tag_t>{csys});
  EXPECT_FALSE(PROD_INT_reset_moved_linked_csys(link)) << "the new transform has no moved parent";
}

}  // namespace
