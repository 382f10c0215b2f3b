// Link source and context queries: context assemblies of linked features and of feature-group
// members, at-timestamp features, source faces of body links, PMI links and the source part names
// of inter-part expressions and linked features.
#include <gtest/gtest.h>
#include <kora/annot.h>
#include <kora/annot_link_manager.h>
#include <kora/copy_body.h>
#include <kora/error.h>
#include <kora/exp.h>
#include <kora/exp_interpart.h>
#include <kora/feature_groups.h>
#include <kora/feature_parms.h>
#include <kora/feature_update.h>
#include <kora/features.h>
#include <kora/ip_links.h>
#include <kora/link_contexts.h>
#include <kora/link_sources.h>
#include <kora/linked_features.h>
#include <kora/mach.h>
#include <kora/part.h>
#include <kora/rm.h>
#include <kora/sm.h>
#include <kora/smart_objects.h>
#include <kora/xform.h>
#include <links_info_utils.h>
#include <support/solids_fixture.h>

#include <string>

namespace {

using Kora::FEATURE_RECORD;
using Kora::Assy::Linkra::InfoUtils;

std::string Owned(char* text) {
  std::string out = text == nullptr ? "(null)" : text;
  SM_free(text);
  return out;
}

class InfoLinkContextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    assembly_ = PART_create("assembly", PART_UNITS_MM);
    PART_set_filename_of_part(assembly_, "/work/parts/assembly.prt");
    source_ = PART_create("source", PART_UNITS_MM);
    PART_set_filename_of_part(source_, "/work/parts/source.prt");
    target_ = PART_create("target", PART_UNITS_MM);
  }
  void TearDown() override {
    MACH__checking_level = 0;
    ANNOT_stop_module();
    LINK_CONTEXTS_reset();
    IP_reset_linked_features();
    IP_reset_link_sources();
    IP_reset();
    for (tag_t part : PART_ask_parts()) PART_close(part);
  }
  // A linked feature of the target: inter-part flag, parameters of the class, their link query true.
  tag_t Linked(Kora::OM::ClassIdentifier parms_class = Kora::COPY_BODY_feature_parmsClassId,
               bool source_deleted = false) {
    const tag_t feature = FREC_create_feature(target_, "LINKED_BODY");
    FREC_create_parms_of_class(feature, parms_class);
    FREC_link_facts_s facts;
    facts.interpart = facts.parms_linked = true;
    facts.parms_source_deleted = source_deleted;
    FREC_set_link_facts(feature, facts);
    return feature;
  }
  static FEATURE_RECORD* Record(tag_t feature) { return FREC_ask_record(feature); }
  static tag_t TagOf(const FEATURE_RECORD* record) { return record == nullptr ? NULL_TAG : record->askTag(); }
  // A transform of the feature's link in an assembly context whose lowest common ancestor is given.
  void PlaceInContext(tag_t feature, tag_t ancestor) {
    const double identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    IP_set_xform(feature, XFORM_create(target_, XFORM_create_assy_context(target_, ancestor), identity));
  }
  // A PMI entity (type 25) of the part.
  static tag_t Pmi(tag_t part) {
    Kora::OM::Object* object = OM_create_object(Kora::RM_entityClassId);
    const tag_t tag = RM_init_entity(object, part);
    OM_set_int(object, Kora::RM_entity::m_entityTypeAttId, 25);
    return tag;
  }

  tag_t assembly_ = NULL_TAG;
  tag_t source_ = NULL_TAG;
  tag_t target_ = NULL_TAG;
};

TEST_F(InfoLinkContextTest, ContextAssemblyIsTheConfigurationElseTheAncestorOfTheTransform) {
  const tag_t other = PART_create("other", PART_UNITS_MM);
  const tag_t feature = Linked();
  EXPECT_EQ(InfoUtils::AskContextAssembly(Record(feature)), NULL_TAG);

  PlaceInContext(feature, other);
  EXPECT_EQ(InfoUtils::AskContextAssembly(Record(feature)), other);
  IP_set_configuration(feature, assembly_);
  EXPECT_EQ(InfoUtils::AskContextAssembly(Record(feature)), assembly_);
  // A broken link answers its configuration without a look at the transform.
  IP_set_configuration(feature, NULL_TAG);
  IP_set_status_of_tag(feature, IP_LINK_STATUS_NEWLY_BROKEN);
  EXPECT_EQ(InfoUtils::AskContextAssembly(Record(feature)), NULL_TAG);

  // A transform whose context is no assembly context gives nothing.
  const tag_t plain = Linked();
  const double identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  IP_set_xform(plain, XFORM_create(target_, assembly_, identity));
  EXPECT_EQ(InfoUtils::AskContextAssembly(Record(plain)), NULL_TAG);

  // Only linked features have a context.
  const tag_t unlinked = FREC_create_feature(target_, "BLOCK");
  IP_set_configuration(unlinked, assembly_);
  EXPECT_EQ(InfoUtils::AskContextAssembly(Record(unlinked)), NULL_TAG);
  EXPECT_EQ(InfoUtils::AskContextAssembly(nullptr), NULL_TAG);
}

TEST_F(InfoLinkContextTest, ContextAssemblyNameAndLoadState) {
  const tag_t feature = Linked();
  EXPECT_EQ(InfoUtils::AskContextAssemblyName(Record(feature)), nullptr);
  EXPECT_FALSE(InfoUtils::HasUnloadedContextAssembly(Record(feature)));
  EXPECT_EQ(InfoUtils::AskContextAssemblyName(nullptr), nullptr);

  IP_set_configuration(feature, assembly_);
  EXPECT_EQ(Owned(InfoUtils::AskContextAssemblyName(Record(feature))), "assembly");
  EXPECT_FALSE(InfoUtils::HasUnloadedContextAssembly(Record(feature)));

  // A context assembly never saved is named by its part name, not left without a name.
  const tag_t unsaved = PART_create("unsaved_assembly", PART_UNITS_MM);
  IP_set_configuration(feature, unsaved);
  EXPECT_EQ(Owned(InfoUtils::AskContextAssemblyName(Record(feature))), "unsaved_assembly");

  IP_set_configuration(feature, assembly_);
  PART_close(assembly_);
  EXPECT_TRUE(InfoUtils::HasUnloadedContextAssembly(Record(feature)));
}

TEST_F(InfoLinkContextTest, FeatureGroupsAreSearchedThroughNestedGroups) {
  const tag_t plain = FREC_create_feature(target_, "BLOCK");
  const tag_t loaded = Linked();
  IP_set_configuration(loaded, assembly_);
  const tag_t gone = Linked();
  const tag_t closed = PART_create("closed", PART_UNITS_MM);
  IP_set_configuration(gone, closed);
  PART_close(closed);

  const tag_t inner = FSET_create_feature_group(target_, "INNER", {gone});
  const tag_t outer = FSET_create_feature_group(target_, "OUTER", {plain, loaded, inner});
  FEATURE_RECORD* member = nullptr;
  EXPECT_TRUE(InfoUtils::HasUnloadedContextAssemblyOfMemberFrecOfFeatureGroup(Record(outer), &member));
  EXPECT_EQ(TagOf(member), gone);

  const tag_t fine = FSET_create_feature_group(target_, "FINE", {});
  EXPECT_FALSE(InfoUtils::HasUnloadedContextAssemblyOfMemberFrecOfFeatureGroup(Record(fine), &member));
  EXPECT_EQ(member, nullptr);

  // A record that is no group: false, and the host assertion when checking.
  EXPECT_FALSE(InfoUtils::HasUnloadedContextAssemblyOfMemberFrecOfFeatureGroup(Record(plain), &member));
  MACH__checking_level = 1;
  EXPECT_THROW(InfoUtils::HasUnloadedContextAssemblyOfMemberFrecOfFeatureGroup(Record(plain), &member),
               Kora::Error::Exception);
}

TEST_F(InfoLinkContextTest, AtTimestampFeatureByParameterClass) {
  const tag_t stamp = FREC_create_feature(source_, "STAMP");
  const tag_t later = FREC_create_feature(source_, "LATER");

  const tag_t body_link = Linked();
  IP_linked_feature_s link;
  link.timestamp_feature = stamp;
  IP_set_linked_feature(body_link, link);
  EXPECT_EQ(TagOf(InfoUtils::GetAtTimeStampFrecOfLinkedFrec(Record(body_link))), stamp);

  const tag_t deleted_source = Linked(Kora::COPY_BODY_feature_parmsClassId, true);
  IP_set_linked_feature(deleted_source, link);
  EXPECT_EQ(InfoUtils::GetAtTimeStampFrecOfLinkedFrec(Record(deleted_source)), nullptr);

  // Linked curves: the last of their time stamps.
  const tag_t curves = Linked(Kora::ModlCurve::ExtractCurvesParmsClassId);
  EXPECT_EQ(InfoUtils::GetAtTimeStampFrecOfLinkedFrec(Record(curves)), nullptr);
  EXTRACT_CURVES_set_timestamp_list(curves, {stamp, later});
  EXPECT_EQ(TagOf(InfoUtils::GetAtTimeStampFrecOfLinkedFrec(Record(curves))), later);

  // A linked point: the terminal feature of its smart point, when the point follows its history.
  const tag_t point = FREC_create_feature(target_, "POINT_ENTITY");
  SO_create_parms(point, {});
  const tag_t point_link = FREC_create_feature(target_, "LINKED_POINT", {point});
  FREC_create_parms_of_class(point_link, Kora::EXTRACT_point_parmsClassId);
  SO_set_terminal_frec(point, stamp);
  EXPECT_EQ(InfoUtils::GetAtTimeStampFrecOfLinkedFrec(Record(point_link)), nullptr);
  SO_set_update_option(point, 1);
  EXPECT_EQ(TagOf(InfoUtils::GetAtTimeStampFrecOfLinkedFrec(Record(point_link))), stamp);

  EXPECT_EQ(InfoUtils::GetAtTimeStampFrecOfLinkedFrec(Record(Linked(Kora::EXTRACT_parmsClassId))), nullptr);
  EXPECT_EQ(InfoUtils::GetAtTimeStampFrecOfLinkedFrec(nullptr), nullptr);
}

TEST_F(InfoLinkContextTest, SourceFaceOfAMappedTargetFace) {
  // Feature records stand for the faces: the copy's face pairs only name them.
  const tag_t target_face = FREC_create_feature(target_, "TARGET_FACE");
  const tag_t other_face = FREC_create_feature(target_, "OTHER_FACE");
  const tag_t source_face = FREC_create_feature(source_, "SOURCE_FACE");
  const tag_t feature = Linked();
  COPY_BODY_record_face_copy(feature, NULL_TAG, other_face);
  COPY_BODY_record_face_copy(feature, source_face, target_face);
  EXPECT_EQ(InfoUtils::AskSourceFaceTagGivenTargetFace(Record(feature), target_face), source_face);
  // The first entry of the other face has no source reference.
  EXPECT_EQ(InfoUtils::AskSourceFaceTagGivenTargetFace(Record(feature), other_face), NULL_TAG);
  EXPECT_EQ(InfoUtils::AskSourceFaceTagGivenTargetFace(Record(feature), source_face), NULL_TAG);

  const tag_t deleted = Linked(Kora::COPY_BODY_feature_parmsClassId, true);
  COPY_BODY_record_face_copy(deleted, source_face, target_face);
  EXPECT_EQ(InfoUtils::AskSourceFaceTagGivenTargetFace(Record(deleted), target_face), NULL_TAG);
}

TEST_F(InfoLinkContextTest, PmiLinksThroughTheLinkManager) {
  const tag_t pmi = Pmi(target_);
  const tag_t source = FREC_create_feature(source_, "FACE_OWNER");
  EXPECT_EQ(InfoUtils::AskPMILinkSource(pmi), NULL_TAG);  // no annotation module
  EXPECT_FALSE(InfoUtils::IsPMILinked(pmi));
  EXPECT_FALSE(InfoUtils::BreakPMILink(pmi));

  ANNOT_start_module();
  Kora::Annot::LinkManager* manager = ANNOT_ask_link_manager(ANNOT_ask_module_root());
  ASSERT_TRUE(manager->CreateLink(pmi, source, "PMI Note (3)"));
  EXPECT_EQ(InfoUtils::AskPMILinkSource(pmi), source);
  EXPECT_STREQ(InfoUtils::AskPMIName(pmi), "PMI Note (3)");
  EXPECT_TRUE(InfoUtils::IsPMILinked(pmi));
  Kora::OM::Set* reverse = OM_create_tag_set();
  EXPECT_TRUE(InfoUtils::IsPMIReverseLinked(source, reverse));
  EXPECT_EQ(reverse->Members(), std::vector<tag_t>{pmi});
  OM_delete_object(reverse);

  // Only the second test: a tracked link whose source the manager does not know.
  const tag_t tracked = Pmi(target_);
  ANNOT_ask_module_root()->TrackPmiLink(tracked, false, false);
  EXPECT_TRUE(InfoUtils::IsPMILinked(tracked));
  EXPECT_EQ(InfoUtils::AskPMILinkSource(tracked), NULL_TAG);

  EXPECT_TRUE(InfoUtils::BreakPMILink(pmi));
  EXPECT_FALSE(InfoUtils::IsPMILinked(pmi));
  EXPECT_EQ(InfoUtils::AskPMIName(pmi), nullptr);
}

TEST_F(InfoLinkContextTest, SourcePartNamesOfInterPartExpressions) {
  const tag_t source = EXP_create_number_expression(source_, "length=40", {});
  const tag_t linked = EXP_kf_create_interpart_exp(target_, "copy", source);
  const auto* expression = static_cast<const Kora::EXP_generic*>(TAG_ask_pointer_of_tag(linked));
  EXPECT_STREQ(InfoUtils::AskParentPartNameOfLinkedExp(expression), "source.prt");
  EXPECT_STREQ(InfoUtils::AskParentPartNameNoExtensionOfLinkedExp(expression), "source");

  const tag_t own = EXP_create_number_expression(target_, "own=2", {});
  EXPECT_EQ(InfoUtils::AskParentPartNameOfLinkedExp(static_cast<const Kora::EXP_generic*>(TAG_ask_pointer_of_tag(own))),
            nullptr);
  EXPECT_EQ(InfoUtils::AskParentPartNameNoExtensionOfLinkedExp(nullptr), nullptr);
}

TEST_F(InfoLinkContextTest, SourcePartNameOfLinkedFeatures) {
  tag_t part = 7;
  const tag_t datum = FREC_create_feature(assembly_, "DATUM_PLANE");
  const tag_t source_object = FREC_create_feature(source_, "BLOCK");
  const tag_t feature = Linked(Kora::EXTRACT_parmsClassId);
  IP_set_link_sources(feature, {datum, source_object});
  EXPECT_EQ(Owned(InfoUtils::AskParentPartNameOfLinkedFrec(Record(feature), &part)), "assembly.prt");
  EXPECT_EQ(part, assembly_);

  // A source part never saved is named by its part name.
  const tag_t unsaved_object = FREC_create_feature(target_, "UNSAVED_SOURCE");
  const tag_t from_unsaved = Linked(Kora::EXTRACT_parmsClassId);
  IP_set_link_sources(from_unsaved, {unsaved_object});
  EXPECT_EQ(Owned(InfoUtils::AskParentPartNameOfLinkedFrec(Record(from_unsaved), &part)), "target");
  EXPECT_EQ(part, target_);

  // A source not loaded is a stub: the part file it recorded names the part, which is not known.
  part = 7;
  const tag_t stub = OM_ask_object_tag(OM_create_stub(NULL_TAG));
  OM_set_root_object_group_of_stub(stub, "/work/parts/unloaded_gear.prt");
  const tag_t from_unloaded = Linked(Kora::EXTRACT_parmsClassId);
  IP_set_link_sources(from_unloaded, {stub});
  EXPECT_EQ(Owned(InfoUtils::AskParentPartNameOfLinkedFrec(Record(from_unloaded), &part)), "unloaded_gear.prt");
  EXPECT_EQ(part, NULL_TAG);
  OM_delete_object(TAG_ask_pointer_of_tag(stub));

  // Without sources: the first cached spec of the broken link.
  const tag_t broken = Linked(Kora::EXTRACT_parmsClassId);
  EXTRACT_set_broken_link_data(broken, {"/work/parts/source.prt", "/work/parts/other.prt"});
  EXPECT_EQ(Owned(InfoUtils::AskParentPartNameOfLinkedFrec(Record(broken), &part)), "source");
  // A managed spec in native mode is not valid here: its cached file name is shown.
  const tag_t managed = Linked(Kora::EXTRACT_parmsClassId);
  IP_cache_part_spec_file_name("@DB/bracket/A", "bracket_A.prt");
  EXTRACT_set_broken_link_data(managed, {"@DB/bracket/A"});
  EXPECT_EQ(Owned(InfoUtils::AskParentPartNameOfLinkedFrec(Record(managed), &part)), "bracket_A.prt");
  EXPECT_EQ(part, NULL_TAG);

  EXPECT_EQ(InfoUtils::AskParentPartNameOfLinkedFrec(Record(Linked()), &part), nullptr);
  EXPECT_EQ(part, NULL_TAG);
  EXPECT_EQ(InfoUtils::AskParentPartNameOfLinkedFrec(nullptr, &part), nullptr);
}

// A linked mirror body names the part of the body it mirrors, whatever the order of its sources.
class LinkedMirrorTest : public solids_fixture::SolidsTest {};

TEST_F(LinkedMirrorTest, MirrorNamesThePartOfItsBody) {
  PART_set_filename_of_part(part_, FileName("bodies.prt").c_str());
  const unsigned int body = MakeSolids(MakeBlock(), 1).body;
  const tag_t planes = PART_create("planes", PART_UNITS_MM);
  PART_set_filename_of_part(planes, FileName("planes.prt").c_str());
  const tag_t plane = FREC_create_feature(planes, "DATUM_PLANE");
  const tag_t other = FREC_create_feature(planes, "OTHER");
  const tag_t target = PART_create("mirror_target", PART_UNITS_MM);
  const tag_t mirror = FREC_create_feature(target, "MIRROR_BODY");
  FREC_create_parms_of_class(mirror, Kora::MODL_mirror_body_parmsClassId);
  tag_t part = NULL_TAG;
  IP_set_link_sources(mirror, {plane, body, other});
  EXPECT_EQ(Owned(InfoUtils::AskParentPartNameOfLinkedFrec(FREC_ask_record(mirror), &part)), "bodies.prt");
  EXPECT_EQ(part, part_);
  // Without a body among them, the last source names the part.
  IP_set_link_sources(mirror, {other, plane});
  EXPECT_EQ(Owned(InfoUtils::AskParentPartNameOfLinkedFrec(FREC_ask_record(mirror), &part)), "planes.prt");
  IP_reset_link_sources();
  PART_close(target);
  PART_close(planes);
}

}  // namespace
