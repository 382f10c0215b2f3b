// Relations-browser records of the assembly library: the element of an object identity, the load
// status and the parent and child relations of part records, the factory without a registered
// constructor, and the part facts the browser asks (piece parts, reference-set sources, feature data,
// parent features).
#include <gtest/gtest.h>
#include <kora/assy.h>
#include <kora/assy_linkra_qv.h>
#include <kora/exp.h>
#include <kora/features.h>
#include <kora/occ.h>
#include <kora/occ_parts.h>
#include <kora/part.h>
#include <kora/part_load.h>
#include <kora/part_structure.h>
#include <kora/refset.h>
#include <kora/sm.h>
#include <kora/tag_handles.h>
#include <support/records_fixture.h>

#include <string>
#include <utility>
#include <vector>

namespace records_test {
namespace {

using Kora::Assy::Linkra::QueryFactory;
using Kora::Assy::Linkra::QvId;
using Kora::Assy::Linkra::QvPart;
using Kora::Assy::Linkra::QvPartRelation;

// (parent spec, child spec, child occurrence) of each relation; the relations and array are freed.
std::vector<std::pair<std::string, std::string>> Take(int count, QvPartRelation** relations, tag_t* first_occ) {
  std::vector<std::pair<std::string, std::string>> out;
  for (int i = 0; i < count; ++i) {
    // The specs are copied into strings before the relation is deleted at the end of the pass, so
    // the returned pairs do not depend on the records.
    out.emplace_back(relations[i]->GetParentPart()->GetQvId().GetSpec(),
                     relations[i]->GetChildPart()->GetQvId().GetSpec());
    // Only the occurrence of the first relation is handed out, and with a count of 0 the caller's
    // value stays as it was.
    if (i == 0 && first_occ != nullptr) *first_occ = relations[i]->GetChildPart()->GetPartOccTag();
    delete relations[i];
  }
  // Two kinds of release are needed: each relation is deleted as an object, while the array that
  // held them goes back through SM_free.
  SM_free(relations);
  return out;
}

class RelationsBrowserRecords : public RecordsFixture {
 protected:
  // The file name is set apart from the stem, which lets the tests compare specs with fixed paths
  // whatever name the part was created under.
  tag_t Named(const char* stem, const char* file) {
    const tag_t p = NewPart(stem, PART_UNITS_MM);
    PART_set_filename_of_part(p, file);
    return p;
  }
};

TEST_F(RelationsBrowserRecords, AnIdentityWritesItsSpecAndHandleEscapedWithoutItsTag) {
  EXPECT_EQ(std::string(QvId(42, "/w/a&b.prt").GetXml("ObjectId")), "\n<ObjectId\n spec=\"/w/a&amp;b.prt\"/>");
  // A null element name falls back to ObjectId, and the handle is written as a second attribute
  // only when one is given, with its own escaping.
  EXPECT_EQ(std::string(QvId(0, "x", "@DB/1/A<").GetXml(nullptr)),
            "\n<ObjectId\n spec=\"x\"\n publishedHandle=\"@DB/1/A&lt;\"/>");
  // Equality takes in the tag and the handle besides the spec: the two unequal pairs each differ
  // from the first identity in one of these alone.
  EXPECT_EQ(QvId(1, "a"), QvId(1, "a"));
  EXPECT_NE(QvId(1, "a"), QvId(2, "a"));
  EXPECT_NE(QvId(1, "a"), QvId(1, "a", "h"));
  EXPECT_STREQ(QvId(0, nullptr).GetSpec(), "");
}

TEST_F(RelationsBrowserRecords, TheLoadStatusOfARecordFollowsTheSession) {
  const tag_t part = Named("qv_status", "/w/qv_status.prt");
  // A live object that is not a part, used at the end to show that a tag which is not null is not
  // enough to count as loaded.
  const tag_t expression = EXP_create_number_expression(part, "a=1", {});
  EXPECT_EQ(QvPart(QvId(part, "/w/qv_status.prt"), NULL_TAG).GetLoadStatus(),
            Kora::Assy::Linkra::ASSY_LINKRAPART_FULLY_LOADED);
  PART_set_fully_loaded(part, false);
  EXPECT_EQ(QvPart(QvId(part, "/w/qv_status.prt"), NULL_TAG).GetLoadStatus(),
            Kora::Assy::Linkra::ASSY_LINKRAPART_PARTIALLY_LOADED);
  // The part is still open under this file name, yet the record reads as not loaded: the status
  // goes by the tag and not by a search for the spec.
  EXPECT_EQ(QvPart(QvId(NULL_TAG, "/w/qv_status.prt"), NULL_TAG).GetLoadStatus(),
            Kora::Assy::Linkra::ASSY_LINKRAPART_NOT_LOADED);
  EXPECT_EQ(QvPart(QvId(expression, "x"), NULL_TAG).GetLoadStatus(), Kora::Assy::Linkra::ASSY_LINKRAPART_NOT_LOADED);
}

TEST_F(RelationsBrowserRecords, PartRelationsComeFromTheComponentsOfTheLoadedParts) {
  const tag_t top = Named("qv_top", "/w/qv_top.prt");
  const tag_t other = Named("qv_other", "/w/qv_other.prt");
  const tag_t leaf = Named("qv_leaf", "/w/qv_leaf.prt");
  const tag_t gone = Named("qv_gone", "/w/qv_gone.prt");
  // The leaf is placed twice in top and once in other, so three placements have to come out as two
  // parent relations.
  const tag_t first = ASSY_create_component(top, leaf, "L1", nullptr, nullptr);
  ASSY_create_component(top, leaf, "L2", nullptr, nullptr);
  ASSY_create_component(top, gone, "G", nullptr, nullptr);
  ASSY_create_component(other, leaf, "L", nullptr, nullptr);
  // Read while the part is still open, because this name is the spec expected for the child once
  // the part is closed.
  const std::string gone_name = PART_ask_name(gone);
  PART_close(gone);

  int count = 0;
  QvPartRelation** relations = nullptr;
  QvPart(QvId(leaf, "/w/qv_leaf.prt"), NULL_TAG).GetParentPartRelations(&count, &relations);
  // Vectors compare in order, so this also fixes the sequence: top before other, with L1 and L2
  // merged into a single pair.
  const std::vector<std::pair<std::string, std::string>> parents = {{"/w/qv_top.prt", "/w/qv_leaf.prt"},
                                                                    {"/w/qv_other.prt", "/w/qv_leaf.prt"}};
  EXPECT_EQ(Take(count, relations, nullptr), parents);

  tag_t occ = NULL_TAG;
  // The variables can be reused because Take has already freed the array they held from the
  // previous question.
  QvPart(QvId(top, "/w/qv_top.prt"), NULL_TAG).GetChildPartRelations(&count, &relations);
  // The leaf once though placed twice; the closed part by its name, not loaded.
  const std::vector<std::pair<std::string, std::string>> children = {{"/w/qv_top.prt", "/w/qv_leaf.prt"},
                                                                     {"/w/qv_top.prt", gone_name}};
  EXPECT_EQ(Take(count, relations, &occ), children);
  // Of the two placements merged into one relation, L1 and L2, the record carries the occurrence
  // of the first, as seen in the tree of top.
  EXPECT_EQ(occ, OCC_ask_part_occs_of_instance_in_part(first, top).front());
  // Asking for the relations must not have opened the closed part again, so no part is found under
  // its file name.
  EXPECT_EQ(PART_ask_part_of_filename_tol("/w/qv_gone.prt", false), NULL_TAG);

  // A part without components gives a count of 0 and a null array, which leaves nothing to free.
  QvPart(QvId(leaf, "/w/qv_leaf.prt"), NULL_TAG).GetChildPartRelations(&count, &relations);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(relations, nullptr);
  // The spec names an open part that has components, but without a tag the record gives no
  // relations.
  QvPart(QvId(NULL_TAG, "/w/qv_top.prt"), NULL_TAG).GetParentPartRelations(&count, &relations);
  EXPECT_EQ(count, 0);
}

TEST_F(RelationsBrowserRecords, TheFactoryRefusesAnElementWhoseConstructorIsNotRegistered) {
  // The registration is shared by the whole process, so it is saved here and put back at the end.
  // Otherwise later tests would run without constructors.
  const auto* registered = QueryFactory::GetConstructors();
  QueryFactory::RegisterConstructors(nullptr);
  EXPECT_EQ(ErrorCodeOf([] { QueryFactory::AllocateSourceTerminus(nullptr, NULL_TAG, false); }),
            ASSY_ERR_NO_QUERY_CONSTRUCTOR);
  // A part record is the host's own; without the library's id function it has no XML id.
  QvPart* record = QueryFactory::AllocateQvPart(nullptr, "/w/a.prt", NULL_TAG, 7);
  // The two ways to ask for an id differ when the function is absent: this one answers 0, while
  // the conversion below raises an error.
  EXPECT_EQ(record->GetXmlId(), 0u);
  // The occurrence tag is stored and handed back as given; no object with the tag 7 was made for
  // it.
  EXPECT_EQ(record->GetPartOccTag(), 7u);
  EXPECT_EQ(ErrorCodeOf([&] { record->ConvertToDebugXmlId(); }), ASSY_ERR_NO_QUERY_CONSTRUCTOR);
  delete record;
  QueryFactory::RegisterConstructors(registered);
}

TEST_F(RelationsBrowserRecords, PartFactsOfTheBrowser) {
  const tag_t assembly = Named("qv_assembly", "/w/qv_assembly.prt");
  const tag_t piece = Named("qv_piece", "/w/qv_piece.prt");
  ASSY_create_component(assembly, piece, "P", nullptr, nullptr);
  const tag_t expression = EXP_create_number_expression(piece, "a=1", {});
  EXPECT_TRUE(ASSY_is_piece_part(piece));
  EXPECT_FALSE(ASSY_is_piece_part(assembly));
  // An object that is not a part gets a plain false, not an error.
  EXPECT_FALSE(ASSY_is_piece_part(expression));

  EXPECT_EQ(ES_ref_set_ask_source(piece), NULL_TAG);
  // A reference set of another name does not count as the source: the answer stays null until
  // MODEL is created.
  OCC_create_ref_set(piece, "Other");
  EXPECT_EQ(ES_ref_set_ask_source(piece), NULL_TAG);
  const tag_t model = OCC_create_ref_set(piece, "MODEL");
  EXPECT_EQ(ES_ref_set_ask_source(piece), model);
  EXPECT_EQ(ES_ref_set_ask_source(NULL_TAG), NULL_TAG);

  EXPECT_TRUE(PART_is_cmod_data_loaded(piece));
  PART_set_fully_loaded(piece, false);
  EXPECT_FALSE(PART_is_cmod_data_loaded(piece));
  // Restored so that the false in the next check comes from the object not being a part, and the
  // feature checks run on a fully loaded part.
  PART_set_fully_loaded(piece, true);
  EXPECT_FALSE(PART_is_cmod_data_loaded(expression));

  const tag_t body = EXP_create_number_expression(piece, "b=1", {});
  // Both slots start at 1, not null, so the null results prove that the call writes them even when
  // there is no parent feature.
  tag_t parents[2] = {1, 1};
  MODL_ask_parent_frec(body, parents);
  EXPECT_EQ(parents[0], NULL_TAG);
  EXPECT_EQ(parents[1], NULL_TAG);
  const tag_t made = FREC_create_feature(piece, "Extrude(1)", {body});
  // Here the body is listed second, after the expression, and the parents do not change. Blend(3),
  // which lists the body first, then fills the second slot.
  FREC_create_feature(piece, "Uses(2)", {expression, body});
  MODL_ask_parent_frec(body, parents);
  EXPECT_EQ(parents[0], made);
  EXPECT_EQ(parents[1], NULL_TAG);
  const tag_t changed = FREC_create_feature(piece, "Blend(3)", {body});
  MODL_ask_parent_frec(body, parents);
  EXPECT_EQ(parents[0], made);
  EXPECT_EQ(parents[1], changed);
  // The first slot still holds the Extrude(1) feature from the previous call, so a null here shows
  // it was cleared for an object without a parent.
  MODL_ask_parent_frec(made, parents);
  EXPECT_EQ(parents[0], NULL_TAG);
}

}  // namespace
}  // namespace records_test
