// Checks of solid entities run by the object manager's check of a part: a sound body passes, and
// each planted fault (element sets, kernel tags, the tag table, display data, the kernel's own body
// check, relationships, condemned and hidden entities) is reported with its text and status.
#include <es_solid_checks.h>
#include <gemkor/ki.h>
#include <gemkor/ki_repair.h>
#include <gemkor/qw_entity.h>
#include <gemkor/qw_topol.h>
#include <kora/assy.h>
#include <kora/facet_edges.h>
#include <kora/layer_manager.h>
#include <kora/occ.h>
#include <kora/om_check_control.h>
#include <kora/part.h>
#include <kora/rm_hidden.h>
#include <kora/rm_records.h>
#include <kora/thd_symbolic.h>
#include <qx_table.h>
#include <support/solids_fixture.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using Kora::Solid::Body;
using Kora::Solid::SubBody;
using Kora::Solid::Topol;
using solids_fixture::SolidEntities;

// "Kora::SolidChecksExemptEdge": an edge class that the kernel tag table need not lead back to.
class ExemptEdge : public Kora::Solid::Edge {
 public:
  using Kora::Solid::Edge::Edge;
  // Tells the element check to accept that the kernel tag leads to another entity. The edge is
  // otherwise an ordinary one, so a test can put it where a plain edge would be reported.
  bool IsExemptFromGemkorLookupCheck() const override { return true; }
};
Kora::OM::ClassIdentifier ExemptEdgeClassId = 0;
Kora::OM::ClassRegistration ExemptEdgeRegistration() {
  Kora::OM::ClassRegistration r;
  r.name = "Kora::SolidChecksExemptEdge";
  // Passed by address, so that registration can fill in the id which Impostor later receives by
  // value.
  r.class_id = &ExemptEdgeClassId;
  r.class_number = 1;
  r.superclass = "Kora::Solid::Edge";
  r.schema_module = "Kora::SolidChecksTest";
  r.create = Kora::OM::Object::CustomConstructObjectFunction<ExemptEdge>;
  r.size = Kora::OM::Object::SizeOfObjectFunction<ExemptEdge>;
  return r;
}
// Runs during static initialization, before any test can ask for an ExemptEdge.
Kora::OM::ClassRegistrant g_exempt_edge(ExemptEdgeRegistration());

// Declared apart from the definition because GCC takes the attribute only on a declaration. With
// it the compiler checks the arguments against the format, which matters as the tests mix tags,
// kernel tags and addresses.
std::string Text(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Formats an expected message. Text beyond 511 characters is cut off, and a message cut like that
// would no longer equal the reported one.
std::string Text(const char* format, ...) {
  char buffer[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  return buffer;
}

// The tests build sound solids, plant a fault and run either the check of the whole part or one
// check routine directly. Both report into control_, which Said and Messages read. CheckPart
// clears it first; the direct calls do not, so a test clears it itself wherever earlier messages
// would confuse the result.
class SolidChecksTest : public solids_fixture::SolidsTest {
 protected:
  void TearDown() override {
    // The environment and the facetted edges belong to the process, so what one test leaves would
    // reach the next.
    unsetenv("QKII_SKIP_QGBODY_CHECK");
    FACET_clear_facetted_edges();
    SolidsTest::TearDown();
  }
  // The check of the part: its status, the messages in `messages_`.
  OM_check_status_t CheckPart(tag_t part = NULL_TAG) {
    // Drops the messages of an earlier check, so Said answers for this check alone.
    control_ = OM_check_control_s{};
    return OM_check_part_objects(part == NULL_TAG ? part_ : part, &control_);
  }
  // Compares whole messages, so tags, addresses and spelling must all agree; a part of a message
  // does not count.
  bool Said(const std::string& text) const {
    for (const std::string& m : control_.messages) {
      if (m == text) return true;
    }
    return false;
  }
  // One message per line, for the output of a failed expectation.
  std::string Messages() const {
    std::string all;
    for (const std::string& m : control_.messages) all += m + "\n";
    return all;
  }
  // The cast is unchecked: the tag must be that of a body.
  static Body* BodyOf(unsigned int tag) { return static_cast<Body*>(OM_ask_object_of_tag(tag)); }
  // A void pointer, as %p requires, for the messages that name objects by address instead of by
  // tag.
  static void* Address(unsigned int tag) { return OM_ask_object_of_tag(tag); }
  // A face entity of another kernel face entered in the table (the kernel face now leads there).
  unsigned int Impostor(int kernel_tag, Kora::OM::ClassIdentifier class_id, int subtype) {
    auto* entity = static_cast<Topol*>(OM_create_object(class_id));
    // Makes the tag and files the entity in part_ first; the attributes below are then corrected
    // on an entity that already exists.
    const unsigned int tag = RM_init_entity_with_subtype(entity, part_, subtype);
    // A class of its own has no type mapping: it takes the type of the class it stands for.
    OM_set_int(entity, Kora::RM_entity::m_entityTypeAttId, ES_SOLID_ENTITY_TYPE);
    OM_set_int(entity, Kora::RM_entity::m_entitySubtypeAttId, subtype);
    // Comes last and takes over the table entry of kernel_tag. The entity that had the entry still
    // holds the same kernel tag, and this mismatch is the fault the caller wants.
    es_solid_store_gemkor_tag(entity, kernel_tag);
    return tag;
  }

  OM_check_control_s control_;
};

TEST_F(SolidChecksTest, ASoundBodyPasses) {
  const SolidEntities block = MakeSolids(MakeBlock(), 1);
  MakeSolids(MakeCylinder(), 2);
  EXPECT_EQ(CheckPart(), OM_check_ok) << Messages();
  EXPECT_TRUE(control_.messages.empty()) << Messages();
  // The body check gives the same verdict when called directly as within the check of the part.
  EXPECT_EQ(ES_check_body(BodyOf(block.body), &control_, nullptr), OM_check_ok);
}

TEST_F(SolidChecksTest, ElementSetFaultsAreReportedAndTheWalkGoesOn) {
  const SolidEntities block = MakeSolids(MakeBlock(), 1);
  const SolidEntities cylinder = MakeSolids(MakeCylinder(), 2);
  Body* body = BodyOf(block.body);
  // A face that names the other body as parent, and an asleep edge among the awake elements.
  auto* face = static_cast<SubBody*>(OM_ask_object_of_tag(block.faces[1]));
  // Only the parent pointer changes; the face stays in the block's element set, so set and parent
  // disagree.
  OM_set_pointer(face, SubBody::parentAttId, BodyOf(cylinder.body));
  RM_set_sleep_state(block.edges[4], true);
  // The edge is asleep but moved by hand to the set of awake elements, so its state and its set
  // contradict each other.
  body->SleepyElementSet()->Remove(OM_ask_object_of_tag(block.edges[4]));
  body->ElementSet()->Insert(OM_ask_object_of_tag(block.edges[4]));

  // Both faults must show after this one call, which proves that the check does not stop at the
  // first.
  EXPECT_EQ(ES_check_body(body, &control_, nullptr), OM_check_fault);
  EXPECT_TRUE(Said(Text("solid element &%p has invalid parent &%p (should be &%p)", Address(block.faces[1]),
                        Address(cylinder.body), Address(block.body))))
      << Messages();
  // The sleep state in the text is the edge's own, 1, while the set it was found in is the one for
  // awake elements.
  EXPECT_TRUE(Said(
      Text("solid element &%p (sleep state 1) is in wrong set of &%p", Address(block.edges[4]), Address(block.body))))
      << Messages();
}

TEST_F(SolidChecksTest, ElementsThatTheKernelDoesNotListAndKernelFacesWithoutEntities) {
  const SolidEntities block = MakeSolids(MakeBlock(), 1);
  const SolidEntities cylinder = MakeSolids(MakeCylinder(), 2);
  // The cylinder's face in the block's set.
  ES_solid_add_element(block.body, cylinder.faces[0], false);
  EXPECT_EQ(ES_check_body(BodyOf(block.body), &control_, nullptr), OM_check_fault);
  EXPECT_TRUE(Said(Text("solid object %u in wrong solid body element set", cylinder.faces[0]))) << Messages();
  // Hands the face back to the cylinder before the next fault is planted in the block.
  ES_solid_add_element(cylinder.body, cylinder.faces[0], false);
  // The block's face 0 taken out of the table: the kernel's face has no entity, and the walk of the
  // set stops at the face the kernel's list no longer leads to.
  const int lost = KernelFaces(block.kernel_body)[0];
  // Only the table entry goes: the entity keeps its kernel tag and its place in the set. One fault
  // therefore gives two messages, one from the kernel's side and one from the set's.
  QX_remove_table_entry_tol(lost);
  control_ = OM_check_control_s{};
  EXPECT_EQ(ES_check_body(BodyOf(block.body), &control_, nullptr), OM_check_fault);
  EXPECT_TRUE(Said(
      Text("There is no corresponding QK entity for a face (%d) of a body (%d) in gemkor", lost, block.kernel_body)))
      << Messages();
  EXPECT_TRUE(Said(Text("solid object %u in wrong solid body element set", block.faces[0]))) << Messages();
  // Storing the tag again puts the entry back, so the block is whole before the next fault.
  es_solid_store_gemkor_tag(static_cast<Topol*>(OM_ask_object_of_tag(block.faces[0])), lost);
  // An asleep host entity of a kernel edge.
  control_ = OM_check_control_s{};
  RM_set_sleep_state(block.edges[0], true);
  // The status is not looked at here, only the message about the sleeping edge.
  ES_check_body(BodyOf(block.body), &control_, nullptr);
  EXPECT_TRUE(Said(Text("QK entity [%u] for an edge (%d) of a body (%d) in gemkor is not alive", block.edges[0],
                        KernelEdges(block.kernel_body)[0], block.kernel_body)))
      << Messages();
}

TEST_F(SolidChecksTest, KernelTagsOfTheWrongKind) {
  const SolidEntities block = MakeSolids(MakeBlock(), 1);
  const int kernel_face = KernelFaces(block.kernel_body)[2];
  // The table leads from the kernel face to another entity.
  const unsigned int other = Impostor(kernel_face, Kora::Solid::FaceClassId, ES_SOLID_SUBTYPE_FACE);
  // Checks the original face, which still holds the tag although the table now leads to the
  // impostor.
  EXPECT_EQ(ES_check_subbody(&control_, static_cast<Topol*>(OM_ask_object_of_tag(block.faces[2])),
                             ES_SOLID_SUBTYPE_FACE, QW_CLASS_face),
            OM_check_fault);
  EXPECT_TRUE(
      Said(Text("gemkor tag of Kora::Solid::Face [%u] (QG tag %d) gives Kora::Solid::Face %u when looked up by "
                "QXLOOK",
                block.faces[2], kernel_face, other)))
      << Messages();
  // An edge whose class exempts it passes where a plain edge does not.
  const int kernel_edge = KernelEdges(block.kernel_body)[0];
  const unsigned int exempt = Impostor(kernel_edge, ExemptEdgeClassId, ES_SOLID_SUBTYPE_EDGE);
  ES_solid_add_element(block.body, exempt, false);
  // Gives the table entry back to the plain edge, so the exempt edge is now the one whose tag
  // leads elsewhere. Without this step the lookup would lead to the exempt edge itself and the
  // exemption would not be tried.
  es_solid_store_gemkor_tag(static_cast<Topol*>(OM_ask_object_of_tag(block.edges[0])), kernel_edge);
  control_ = OM_check_control_s{};
  EXPECT_EQ(ES_check_subbody(&control_, static_cast<Topol*>(OM_ask_object_of_tag(exempt)), ES_SOLID_SUBTYPE_EDGE,
                             QW_CLASS_edge),
            OM_check_ok)
      << Messages();

  // A face holding an edge's kernel tag, a surface's, and one the kernel does not know.
  auto check_face_holding = [&](int kernel_tag) {
    // Sets the attribute on the face itself instead of using es_solid_store_gemkor_tag, the call
    // that enters a tag in the table above. Every call overwrites the tag of the same face 4 and
    // starts with no messages, so the cases do not mix.
    auto* face = static_cast<Topol*>(OM_ask_object_of_tag(block.faces[4]));
    OM_set_ki_tag(face, Topol::gemkor_tagAttId, kernel_tag);
    control_ = OM_check_control_s{};
    return ES_check_solid_object(face, &control_, QW_CLASS_face);
  };
  // An edge is topology too, so the message names the kind expected and the kind found.
  EXPECT_EQ(check_face_holding(KernelEdges(block.kernel_body)[3]), OM_check_fault);
  EXPECT_TRUE(Said(Text("gemkor tag of Kora::Solid::Face [%u] (QG tag %d), which should be a face, is an edge",
                        block.faces[4], KernelEdges(block.kernel_body)[3])))
      << Messages();
  // The surface under a face is geometry, which gets a message of its own instead of the one for a
  // wrong kind of topology.
  int surface = 0;
  ASSERT_EQ(QW_FACE_ask_surf(kernel_face, &surface), 0);
  EXPECT_EQ(check_face_holding(surface), OM_check_fault);
  EXPECT_TRUE(Said(Text("gemkor tag of Kora::Solid::Face [%u] (QG tag %d) is not topological entiity, it is geometry",
                        block.faces[4], surface)))
      << Messages();
  EXPECT_EQ(check_face_holding(987654), OM_check_fault);
  EXPECT_TRUE(control_.messages.empty()) << "a tag the kernel does not know: a fault without a message";
  // Zero, no tag at all, ends like an unknown tag: a fault and no message.
  EXPECT_EQ(check_face_holding(0), OM_check_fault);
  EXPECT_TRUE(control_.messages.empty());
  // The two routines differ on -1: ES_check_solid_object calls it a fault, while ES_check_subbody
  // passes the very same face just below.
  EXPECT_EQ(check_face_holding(-1), OM_check_fault);
  EXPECT_EQ(ES_check_subbody(&control_, static_cast<Topol*>(OM_ask_object_of_tag(block.faces[4])),
                             ES_SOLID_SUBTYPE_FACE, QW_CLASS_face),
            OM_check_ok)
      << "an element that the kernel deleted (-1) is left alone";
  control_ = OM_check_control_s{};
  // Face 0 is sound in itself; it is only asked about as an edge. The 3 in the message is the
  // subtype asked for, not the face's own.
  EXPECT_EQ(ES_check_subbody(&control_, static_cast<Topol*>(OM_ask_object_of_tag(block.faces[0])),
                             ES_SOLID_SUBTYPE_EDGE, QW_CLASS_edge),
            OM_check_fault);
  EXPECT_TRUE(Said(Text("%u is of wrong class Kora::Solid::Face for subtype 3", block.faces[0]))) << Messages();
}

TEST_F(SolidChecksTest, ElementsShowAsTheirBodyDoes) {
  const SolidEntities block = MakeSolids(MakeBlock(), 1);
  ASSERT_EQ(Kora::Display::LayerManager::MoveToLayer(block.body, 1), 0);
  // Body, faces and edges all go to layer 1 first, so the single move below is the only
  // difference.
  for (unsigned int element : block.faces) Kora::Display::LayerManager::MoveToLayer(element, 1);
  for (unsigned int element : block.edges) Kora::Display::LayerManager::MoveToLayer(element, 1);
  EXPECT_EQ(ES_check_body(BodyOf(block.body), &control_, nullptr), OM_check_ok) << Messages();
  Kora::Display::LayerManager::MoveToLayer(block.faces[3], 2);
  // A status of its own, not OM_check_fault: the display disagrees while the solid is intact.
  EXPECT_EQ(ES_check_body(BodyOf(block.body), &control_, nullptr), OM_check_inconsistent_display);
  EXPECT_TRUE(Said(Text("QK entities a face [%u] and a body [%u] are on different layers", block.faces[3], block.body)))
      << Messages();
}

TEST_F(SolidChecksTest, TheKernelsBodyCheckFailsABodyOnFaultsThatMatter) {
  const SolidEntities block = MakeSolids(MakeBlock(), 1);
  // Duplicate identifiers never fail a body.
  int id = 0;
  const std::vector<int> faces = KernelFaces(block.kernel_body);
  ASSERT_EQ(QW_ENTITY_ask_identifier(faces[0], &id), 0);
  // Face 1 takes the identifier of face 0, giving the body one duplicate.
  ASSERT_EQ(QW_ENTITY__set_identifier(faces[1], id), 0);
  // The status stays ok although a message is written, so an ok status does not mean an empty
  // message list.
  EXPECT_EQ(ES_check_body(BodyOf(block.body), &control_, nullptr), OM_check_ok) << Messages();
  EXPECT_TRUE(Said(Text("qx_node_check() failed for body &%p (qg-tag %d)", Address(block.body), block.kernel_body)))
      << "reported, without failing the body: " << Messages();
  // An inside-out body does.
  int ifail = 0;
  // Turns the body inside out. The duplicate identifier is still there, but the check above showed
  // that it does not fail the body.
  KI_negent(&block.kernel_body, &ifail);
  ASSERT_EQ(ifail, 0);
  control_ = OM_check_control_s{};
  EXPECT_EQ(ES_check_body(BodyOf(block.body), &control_, nullptr), OM_check_fault);
  EXPECT_TRUE(Said(Text("CHCKEN gave fault 13801 for body %u", block.body))) << Messages();
  // Skipped when asked; a disabling value asks for nothing.
  setenv("QKII_SKIP_QGBODY_CHECK", "1", 1);
  control_ = OM_check_control_s{};
  // The body is still inside out, so ok can only come from skipping the kernel's check.
  EXPECT_EQ(ES_check_body(BodyOf(block.body), &control_, nullptr), OM_check_ok) << Messages();
  setenv("QKII_SKIP_QGBODY_CHECK", "0", 1);
  // With "0" the check runs again and finds the same fault, so the variable's value counts and not
  // just its presence.
  EXPECT_EQ(ES_check_body(BodyOf(block.body), &control_, nullptr), OM_check_fault);
}

TEST_F(SolidChecksTest, RelationshipsCondemnedEntitiesAndExtraElements) {
  const SolidEntities block = MakeSolids(MakeBlock(), 1);
  // A face reference's relationship is legal; another of the same role is not.
  RM_add_relationship(block.faces[0], 0x20016e01, 1, RM_RELATIONSHIP_RM);
  // The same role passes with 2 as the next argument here and fails with 4 below, so the role
  // alone does not decide.
  RM_add_relationship(block.faces[0], 0x12345, 2, RM_RELATIONSHIP_RM);
  EXPECT_EQ(CheckPart(), OM_check_ok) << Messages();
  RM_add_relationship(block.faces[0], 0x12345, 4, RM_RELATIONSHIP_RM);
  EXPECT_EQ(CheckPart(), OM_check_fault);
  EXPECT_TRUE(Said(Text("Object a face [%u] is involved in an illegal RM relationship", block.faces[0]))) << Messages();
  // Clears every relationship of the face, so that the next fault found is the edge's.
  RM_remove_relationships(block.faces[0]);
  // A relationship of the legacy kind is refused as well, and the message calls it an RM
  // relationship all the same.
  RM_add_relationship(block.edges[0], 7, 0, RM_RELATIONSHIP_LEGACY);
  EXPECT_EQ(CheckPart(), OM_check_fault);
  EXPECT_TRUE(Said(Text("Object an edge [%u] is involved in an illegal RM relationship", block.edges[0])))
      << Messages();
  RM_remove_relationships(block.edges[0]);

  // Condemned: a fault unless promoted.
  RM_condemn_entity(block.faces[5]);
  EXPECT_EQ(CheckPart(), OM_check_fault);
  EXPECT_TRUE(Said(Text("Object a face [%u] is condemned", block.faces[5]))) << Messages();
  // The face stays condemned; the promoted state alone turns the fault into ok, and the later
  // steps of this test depend on that.
  RM_set_promoted_state(block.faces[5], true);
  EXPECT_EQ(CheckPart(), OM_check_ok) << Messages();

  // Extra elements: thread data belongs there, other objects do not.
  ES_add_extra_element(block.body, THD_create_symbolic_data(block.faces[0]));
  EXPECT_EQ(CheckPart(), OM_check_ok) << Messages();
  // An edge of a sound cylinder: nothing is wrong with the entity, only with its class in this
  // place.
  const unsigned int stranger = MakeSolids(MakeCylinder(), 2).edges[0];
  ES_add_extra_element(block.body, stranger);
  EXPECT_EQ(CheckPart(), OM_check_fault);
  EXPECT_TRUE(Said(Text("solid extra element &%p invalid class Kora::Solid::Edge (should be THD_symbolid_data_c)",
                        Address(stranger))))
      << Messages();
}

TEST_F(SolidChecksTest, OccurrencesAreCheckedThroughTheirPrototypes) {
  const SolidEntities block = MakeSolids(MakeBlock(), 1);
  const tag_t assembly = PART_create("checks_assembly", PART_UNITS_MM);
  // part_ becomes a component of the assembly, so its solids are prototypes and appear there as
  // occurrences.
  ASSY_create_component(assembly, part_, "BLOCK", nullptr, "");
  const tag_t part_occ = OCC_ask_children_of_part_occ(OCC_ask_root_part_occ(assembly)).at(0);
  const tag_t body_occ = OCC_find_occurrence(part_occ, block.body, true);
  const tag_t face_occ = OCC_find_occurrence(part_occ, block.faces[0], true);
  ASSERT_NE(body_occ, NULL_TAG);
  ASSERT_NE(face_occ, NULL_TAG);
  // Passes the assembly, since CheckPart would otherwise check part_.
  EXPECT_EQ(CheckPart(assembly), OM_check_ok) << Messages();
  EXPECT_EQ(ES_check_solid_occurrence(body_occ, ES_SOLID_SUBTYPE_BODY, &control_), OM_check_ok) << Messages();

  // The prototype face on another layer shows through the occurrences.
  Kora::Display::LayerManager::MoveToLayer(block.faces[0], 5);
  EXPECT_EQ(ES_check_solid_occurrence(face_occ, ES_SOLID_SUBTYPE_FACE, &control_), OM_check_inconsistent_display);
  // The message names the occurrence tags, not those of the prototypes.
  EXPECT_TRUE(Said(Text("QK entities a body [%u] and a face [%u] are on different layers", body_occ, face_occ)))
      << Messages();

  // Hidden: nothing to say; condemned: a fault.
  RM_set_hidden(body_occ, true);
  control_ = OM_check_control_s{};
  // Hiding ends the matter: nothing is reported, although face 0 still lies on layer 5.
  EXPECT_EQ(ES_check_solid_occurrence(body_occ, ES_SOLID_SUBTYPE_BODY, &control_), OM_check_ok);
  EXPECT_TRUE(control_.messages.empty());
  // The prototype is condemned, and the fault is reported under the occurrence's tag. It also
  // decides the status: the same face gave OM_check_inconsistent_display before.
  RM_condemn_entity(block.faces[0]);
  EXPECT_EQ(ES_check_solid_occurrence(face_occ, ES_SOLID_SUBTYPE_FACE, &control_), OM_check_fault);
  EXPECT_TRUE(Said(Text("Solid occurrence object %u is condemned", face_occ))) << Messages();
}

}  // namespace
