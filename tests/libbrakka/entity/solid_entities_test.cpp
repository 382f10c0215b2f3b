// Solid entities: the class mappings of the module start, the kernel tag read through
// occurrences and refused for writing, the element sets of a body (awake and asleep), body ids,
// extra elements, boxes, and the body of a face through the kernel.
#include <entity/solid_silhouette.h>
#include <kora/assy.h>
#include <kora/context.h>
#include <kora/error.h>
#include <kora/occ.h>
#include <kora/part.h>
#include <kora/part_structure.h>
#include <kora/rdebug.h>
#include <kora/refset.h>
#include <kora/rm.h>
#include <kora/rm_modified.h>
#include <kora/sm.h>
#include <kora/solid_parameter.h>
#include <kora/syslog.h>
#include <support/solids_fixture.h>

#include <functional>
#include <string>

namespace {

using solids_fixture::SolidEntities;

// Runs the solid entity functions on block and cylinder bodies built by the fixture's MakeSolids,
// and compares their answers with the entity tags and kernel tags of those bodies. Expected
// refusals go through RaisedCode, which turns a Kora exception into its code and answers 0 when
// nothing is raised. Tag arrays returned by the queries go through Take. Several tests change
// settings outside their own bodies, such as a class mapping, the checking level, the model
// reference sets or the box algorithm, and set them again as their last steps, so those steps have
// to stay behind the checks.
int RaisedCode(const std::function<void()>& fn, std::string* message = nullptr) {
  try {
    fn();
  } catch (const Kora::Error::Exception& error) {
    if (message != nullptr) *message = error.askMessage();
    return error.askCode();
  }
  return 0;
}

// Copies the n tags before SM_free releases the array, so the result outlives it. The caller's
// pointer dangles afterwards and has to be filled by another query before it is used again; one
// array must not be passed twice.
std::vector<unsigned int> Take(int n, unsigned int* tags) {
  std::vector<unsigned int> out(tags, tags + n);
  SM_free(tags);
  return out;
}

class SolidEntitiesTest : public solids_fixture::SolidsTest {};

TEST_F(SolidEntitiesTest, ModuleStartMapsTheSolidClassesOnce) {
  const struct {
    int type, subtype;
    Kora::OM::ClassIdentifier expected;
  } cases[] = {{70, 0, Kora::Solid::BodyClassId},      {70, 1, Kora::Solid::BodyClassId},
               {70, 2, Kora::Solid::FaceClassId},      {70, 3, Kora::Solid::EdgeClassId},
               {70, 4, Kora::ES_silhouetteClassId},    {70, 9, Kora::Solid::BodyClassId},
               {53, 13, Kora::Solid::ParameterClassId}};
  // Subtype 9 is expected to give the body class, just like 0 and 1. The failure message carries
  // the subtype alone, which is enough because no subtype appears twice in the table.
  for (const auto& c : cases) EXPECT_EQ(RM_ask_class_of_type(c.type, c.subtype), c.expected) << c.subtype;
  for (const char* token : {"ES_solids", "ES_solids_verbose", "SOLID_log_gemkor_demand_load", "SOLID_lwproxy_debug"}) {
    EXPECT_TRUE(RDEBUG_is_token_registered(token)) << token;
  }
  // Points the face subtype at the edge class on purpose. If the second ES__solids_init ran its
  // mappings again, subtype 2 would be back at the face class and the next check would fail.
  RM_set_type_class_mapping(70, 2, "Kora::Solid::Edge");
  ES__solids_init();  // done already: the changed mapping stays
  EXPECT_EQ(RM_ask_class_of_type(70, 2), Kora::Solid::EdgeClassId);
  // Puts back the mapping the table above expects, so that faces made later in the process do not
  // come out as edges.
  RM_set_type_class_mapping(70, 2, "Kora::Solid::Face");
}

TEST_F(SolidEntitiesTest, KernelTagThroughAnOccurrenceIsThePrototypes) {
  SolidEntities block = MakeSolids(MakeBlock(), 1);
  const tag_t occ = Occurrence(block.faces[0]);
  int through_prototype = 0;
  int through_occ = 0;
  es7010(&block.faces[0], &through_prototype);
  const std::string note = "Call to ES_solid_ask_gemkor_tag with occurrence - please report this as a possible fault.";
  // Emptied here so that the search after es7010_occ sees nothing but what that call wrote. The
  // check for a missing note has to come before ES_solid_ask_gemkor_tag(occ), which does write it.
  SYSLOG_clear();
  es7010_occ(&occ, &through_occ);
  EXPECT_EQ(SYSLOG_ask_contents().find(note), std::string::npos) << "es7010_occ writes no note";
  EXPECT_EQ(through_occ, through_prototype);
  // Relies on the fixture listing entity faces in the same order as KernelFaces, so index 0 names
  // the same face on both sides.
  EXPECT_EQ(through_prototype, KernelFaces(block.kernel_body)[0]);
  // Same answer as es7010_occ, but this reader also leaves the note in the log when it is handed
  // an occurrence.
  EXPECT_EQ(ES_solid_ask_gemkor_tag(occ), through_prototype);
  EXPECT_NE(SYSLOG_ask_contents().find(note), std::string::npos);
  int no_occ = 0;
  // Also follows an occurrence to its prototype's kernel tag. What it does refuse is covered by
  // the next test.
  es7010_no_occ(&occ, &no_occ);
  EXPECT_EQ(no_occ, through_prototype);

  // Writers refuse an occurrence; nothing is written.
  int kernel_tag = 5;
  std::string message;
  // RaisedCode keeps the code and the message but loses the exception's type, so the same call is
  // made again below to check that it is a Severe error.
  EXPECT_EQ(RaisedCode([&] { es7011(&occ, &kernel_tag); }, &message), ES_ERR_OCCURRENCE_PASSED);
  EXPECT_EQ(message, "ES7011 (assign gemkor tag) passed occurrence");
  EXPECT_THROW(es7011(&occ, &kernel_tag), Kora::Error::Severe);
  // Had the refused call written through to the prototype, this would read 5 instead of the tag
  // the face started with.
  EXPECT_EQ(ES_solid_ask_gemkor_tag(block.faces[0]), through_prototype);
}

TEST_F(SolidEntitiesTest, Es7010NoOccRefusesEntitiesOutsideTheWorkPartAndNonSolids) {
  SolidEntities block = MakeSolids(MakeBlock(), 1);
  // The block has to exist before this call: the new part takes over as work part, which leaves
  // the block's body outside it.
  tag_t other = PART_create("solids_other_part", PART_UNITS_MM);  // now the work part
  ASSERT_EQ(CONTEXT_ask_work_part(), other);
  int kernel_tag = 0;
  std::string message;
  EXPECT_EQ(RaisedCode([&] { es7010_no_occ(&block.body, &kernel_tag); }, &message), ES_ERR_NOT_IN_WORK_PART);
  EXPECT_EQ(message, "Bad entity (not in work part) in call to es7010_no_occ: " + std::to_string(block.body) + "\n");
  Kora::OM::Object* plain = OM_create_object(solids_fixture::TestRefClassId);
  const tag_t plain_tag = plain->askTag();
  // A different code from the one for a wrong work part, so a caller can tell an entity that is no
  // solid from a solid in another part.
  EXPECT_EQ(RaisedCode([&] { es7010_no_occ(&plain_tag, &kernel_tag); }), ES_ERR_NOT_GEMKOR_ENTITY);
}

TEST_F(SolidEntitiesTest, StoringAKernelTagEntersTheTagTable) {
  SolidEntities block = MakeSolids(MakeBlock(), 1);
  // MakeSolids has already stored the kernel tags, so the lookup can go the other way, from kernel
  // tag to entity.
  EXPECT_EQ(Look(block.kernel_body), block.body);
  EXPECT_EQ(Look(KernelEdges(block.kernel_body)[3]), block.edges[3]);
  unsigned int body = 0;
  es7009(&block.faces[2], &body);
  EXPECT_EQ(body, block.body) << "the body of a face through the kernel";
  // The variable still holds block.body from the call before, so reading 0 shows that es7009
  // writes its output for a body as well and does not leave the old value standing.
  es7009(&block.body, &body);
  EXPECT_EQ(body, 0u) << "a body has no body through the kernel";
}

TEST_F(SolidEntitiesTest, ElementSetsListAwakeElementsFirstAndSleepingOnlyWhenAsked) {
  SolidEntities block = MakeSolids(MakeBlock(), 1);
  // The second face goes to sleep.
  ES_solid_add_element(block.body, block.faces[1], true);
  int n = 0;
  unsigned int* tags = nullptr;
  // With false the sleeping face is left out: a block has 6 faces, so 5 come back.
  ES_solid_ask_faces(block.body, false, &n, &tags);
  std::vector<unsigned int> awake = Take(n, tags);
  EXPECT_EQ(awake.size(), block.faces.size() - 1);
  EXPECT_EQ(std::find(awake.begin(), awake.end(), block.faces[1]), awake.end());
  ES_solid_ask_faces(block.body, true, &n, &tags);
  std::vector<unsigned int> all = Take(n, tags);
  ASSERT_EQ(all.size(), block.faces.size());
  // The face was second in the body but is now last, because sleeping elements are appended after
  // the awake ones. Callers cannot take positions in this list as fixed.
  EXPECT_EQ(all.back(), block.faces[1]);
  EXPECT_EQ(ES_solid_ask_num_faces(block.body, false), static_cast<int>(block.faces.size()) - 1);
  EXPECT_EQ(ES_solid_ask_num_faces(block.body, true), static_cast<int>(block.faces.size()));
  EXPECT_EQ(ES_solid_ask_num_edges(block.body, true), static_cast<int>(block.edges.size()));

  ES_solid_ask_edges(block.body, false, &n, &tags);
  // No edge was touched, so the list must match in order as well as in content.
  EXPECT_EQ(Take(n, tags), block.edges);

  ES_solid_ask_elements(block.body, true, &n, &tags);
  std::vector<unsigned int> elements = Take(n, tags);
  // 6 faces, 12 edges and the body itself make 19. The body closes the list, even after the
  // sleeping face.
  ASSERT_EQ(elements.size(), block.faces.size() + block.edges.size() + 1);
  EXPECT_EQ(elements.back(), block.body);
  EXPECT_FALSE(ES_solid_is_body_empty(block.body));
  // Falling asleep changes the set an element is in, not the body it belongs to.
  EXPECT_EQ(ES_solid_ask_parent_body(block.faces[1]), block.body);
  unsigned int body = 0;
  ES_solid_ask_body(block.edges[0], &body);
  EXPECT_EQ(body, block.body);
  // Here a body answers itself, unlike es7009, which gives 0 for a body.
  ES_solid_ask_body(block.body, &body);
  EXPECT_EQ(body, block.body);
}

TEST_F(SolidEntitiesTest, FacesOfAnOccurrenceWhosePrototypeIsNotLoadedAreNone) {
  SolidEntities block = MakeSolids(MakeBlock(), 1);
  // The stub stands for a prototype that is not loaded, so its occurrence has no body from which
  // faces could be listed.
  Kora::OM::Object* stub = OM_create_stub(part_);
  const tag_t occ = Occurrence(stub->askTag());
  int n = 7;
  // Neither 7 nor this non-null address is a valid result. Finding 0 and null afterwards proves
  // that the query resets both outputs on its early way out; there is no array to free.
  unsigned int* faces = reinterpret_cast<unsigned int*>(&n);
  ES_solid_ask_faces(occ, true, &n, &faces);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(faces, nullptr);
  (void)block;
}

TEST_F(SolidEntitiesTest, ClassTestsAnswerForOccurrencesThroughTheirPrototypes) {
  SolidEntities block = MakeSolids(MakeBlock(), 1);
  const tag_t face_occ = Occurrence(block.faces[0]);
  const tag_t part_occ = Occurrence(part_);
  // The row for face_occ holds the difference to remember: an occurrence of a face counts as a
  // face but not as an element, since the element test does not follow it to the prototype. A part
  // occurrence and NULL_TAG answer false to all four questions and raise nothing.
  const struct {
    tag_t tag;
    bool body, face, edge, element;
  } cases[] = {{block.body, true, false, false, false},    {block.faces[0], false, true, false, true},
               {block.edges[0], false, false, true, true}, {face_occ, false, true, false, false},
               {part_occ, false, false, false, false},     {NULL_TAG, false, false, false, false}};
  for (const auto& c : cases) {
    EXPECT_EQ(ES_solid_is_a_body(c.tag), c.body) << c.tag;
    EXPECT_EQ(ES_solid_is_a_face(c.tag), c.face) << c.tag;
    EXPECT_EQ(ES_solid_is_a_edge(c.tag), c.edge) << c.tag;
    EXPECT_EQ(ES_solid_is_element(c.tag), c.element) << c.tag;
  }
}

TEST_F(SolidEntitiesTest, BodyIdsExtraElementsAndBoxes) {
  SolidEntities block = MakeSolids(MakeBlock(), 0);
  ES_solid_set_body_id(block.body, 0);
  ES_solid_set_body_id(block.body, 4);
  ES_solid_set_body_id(block.body, 4);  // the same id twice is fine
  EXPECT_EQ(ES_solid_ask_body_id(block.body), 4);
  // Id 0 could be replaced by 4, and 4 by 4, but going from 4 to 5 is refused and the stored id
  // stays 4. Once nonzero, an id is fixed against a different one.
  EXPECT_NE(RaisedCode([&] { ES_solid_set_body_id(block.body, 5); }), 0);
  EXPECT_EQ(ES_solid_ask_body_id(block.body), 4);

  EXPECT_FALSE(ES_is_extra_element_set(block.body));
  Kora::OM::Object* extra = OM_create_object(Kora::Solid::EdgeClassId);
  // Subtype 3 is the edge subtype, matching the class the object was created with.
  const tag_t extra_tag = RM_init_entity_with_subtype(extra, part_, 3);
  ES_add_extra_element(block.body, extra_tag);
  EXPECT_TRUE(ES_is_extra_element_set(block.body));
  EXPECT_TRUE(ES_is_member_of_extra_element_set(block.body, extra_tag));
  ES_remove_extra_element(block.body, extra_tag);
  EXPECT_FALSE(ES_is_member_of_extra_element_set(block.body, extra_tag));

  double box[6];
  // The box is never initialised, which is fine because a false answer means there is nothing in
  // it to read.
  EXPECT_FALSE(ES_solid_ask_cached_body_box(block.body, box));
  EXPECT_FALSE(ES_solid_ask_cached_body_box(block.faces[0], box));
  EXPECT_FALSE(ES_solid_ask_alternate_algorithm_body_box(block.body, nullptr, nullptr, nullptr));
  auto fn = [](Kora::Solid::Body*, Kora::VIEW_base*, Kora::Math::TransformMatrix*, BOX3_s*) { return true; };
  EXPECT_EQ(ES_solid_register_alternate_body_box_algorithm(fn), nullptr);
  EXPECT_TRUE(ES_solid_ask_alternate_algorithm_body_box(block.body, nullptr, nullptr, nullptr));
  // The registered function would answer true, so false for a face shows that its answer is not
  // used for anything but a body.
  EXPECT_FALSE(ES_solid_ask_alternate_algorithm_body_box(block.faces[0], nullptr, nullptr, nullptr));
  // Registering returns the function that was there before; passing null takes it out again. The
  // plus sign turns the lambda into a plain function pointer, which gives the comparison two
  // values of the same type.
  EXPECT_EQ(ES_solid_register_alternate_body_box_algorithm(nullptr), +fn);

  EXPECT_FALSE(ES_solid_is_sheet_body_closed(block.body)) << "a solid is no sheet";
}

// Without checking, a face handed to the body operations is still refused before anything is read
// of it as a body or written to it.
TEST_F(SolidEntitiesTest, BodyOperationsRefuseAnElementAlsoWithoutChecking) {
  SolidEntities block = MakeSolids(MakeBlock(), 1);
  const tag_t face = block.faces[0];
  const tag_t edge = block.edges[0];
  // Both levels run the same calls, since the class check must not depend on the checking level:
  // at 0 a missing check would treat the face's memory as a body.
  for (int level : {1, 0}) {
    MACH__checking_level = level;
    // An impossible count, so the check after the loop can tell that ES_solid_ask_elements raised
    // before it wrote its outputs.
    int n = -1;
    unsigned int* tags = nullptr;
    const std::function<void()> calls[] = {
        [&] { ES_solid_ask_elements(face, true, &n, &tags); },
        [&] { ES_solid_body_cre_element_sets(face); },
        [&] { (void)ES_solid_is_body_empty(face); },
        [&] { (void)ES_solid_ask_body_id(face); },
        [&] { ES_solid_set_body_id(face, 3); },
        [&] { ES_add_extra_element(face, edge); },
        [&] { ES_remove_extra_element(face, edge); },
        [&] { (void)ES_is_extra_element_set(face); },
        [&] { (void)ES_is_member_of_extra_element_set(face, edge); },
    };
    for (size_t i = 0; i < std::size(calls); ++i) {
      // Cleared before each call, so a change made by one call cannot be blamed on the next.
      RM_clear_modified(part_);
      // The code is OM_ERR_WRONG_CLASS at both levels, and the face must not even be marked
      // modified: the refusal has to come before the write is announced.
      EXPECT_EQ(RaisedCode(calls[i]), OM_ERR_WRONG_CLASS) << "level " << level << ", call " << i;
      EXPECT_FALSE(RM_is_modified(face)) << "level " << level << ", call " << i;
    }
    EXPECT_EQ(n, -1);
    RM_clear_modified(part_);
    const int kernel_tag = 7;
    Kora::OM::Object* plain = OM_create_object(solids_fixture::TestRefClassId);
    const tag_t plain_tag = plain->askTag();
    EXPECT_NE(RaisedCode([&] { es7011(&plain_tag, &kernel_tag); }), 0) << "level " << level;
    EXPECT_FALSE(RM_is_modified(plain_tag)) << "level " << level;
  }
  // Level 0 was the last one used in the loop; the checks below run with checking on again.
  MACH__checking_level = 1;
  EXPECT_EQ(ES_solid_ask_gemkor_tag(face), KernelFaces(block.kernel_body)[0]);
  std::string message;
  // A null body is refused with a code of its own, apart from the one for an entity of the wrong
  // class.
  EXPECT_EQ(RaisedCode([&] { ES_add_extra_element(NULL_TAG, edge); }, &message), ERROR_CODE_INTERNAL);
  EXPECT_NE(message.find("Invalid NULL solid body pointer"), std::string::npos) << message;
}

TEST_F(SolidEntitiesTest, ModelBodiesAreTheBodiesOfTheModelReferenceSets) {
  SolidEntities block = MakeSolids(MakeBlock(), 1);
  SolidEntities cylinder = MakeSolids(MakeCylinder(), 2);
  // The list of set names is kept aside because it is not tied to this test's part; the last line
  // of the test puts it back.
  const std::vector<std::string> saved = ASSY_ask_model_reference_sets();
  ASSY_set_model_reference_sets({"MODEL", "BODY"});
  const tag_t model = OCC_create_ref_set(part_, "MODEL");
  const tag_t other = OCC_create_ref_set(part_, "BODY");
  OCC_add_to_reference_set(model, cylinder.body, false);
  OCC_add_to_reference_set(other, cylinder.body, false);
  // The cylinder is in both sets and the face in one. The expected answer is the cylinder alone,
  // so duplicates are merged and members that are no bodies are dropped. The block's body is in
  // neither set yet and must be missing too.
  OCC_add_to_reference_set(other, block.faces[0], false);
  int n = 0;
  unsigned int* bodies = nullptr;
  ES_solid_ask_model_bodies(part_, &n, &bodies);
  EXPECT_EQ(Take(n, bodies), (std::vector<unsigned int>{cylinder.body})) << "each once, faces left out";
  OCC_add_to_reference_set(other, block.body, false);
  ES_solid_ask_model_bodies(part_, &n, &bodies);
  EXPECT_EQ(Take(n, bodies), (std::vector<unsigned int>{cylinder.body, block.body}));
  ASSY_set_model_reference_sets(saved);
}

TEST_F(SolidEntitiesTest, PersistentTagArrays) {
  int count = -1;
  // Starts non-null, so the null afterwards is written by the call for an empty vector and not
  // left over.
  unsigned int* array = reinterpret_cast<unsigned int*>(&count);
  copy_tag_vector_to_persistent_array({}, &count, &array);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(array, nullptr);
  copy_tag_vector_to_persistent_array({4, 9}, &count, &array);
  ASSERT_EQ(count, 2);
  EXPECT_EQ(array[0], 4u);
  EXPECT_EQ(array[1], 9u);
  // The array belongs to the caller and is released with SM_free.
  SM_free(array);
  // A null array pointer asks for the count alone: 3 is written and there is no array to free.
  copy_tag_vector_to_persistent_array({4, 9, 3}, &count, nullptr);
  EXPECT_EQ(count, 3);
}

TEST_F(SolidEntitiesTest, ElementsOfABodyOccurrenceAreTheirOccurrencesInThePartOccurrence) {
  SolidEntities block = MakeSolids(MakeBlock(), 1);
  // Put to sleep in the prototype body before any occurrence is made, so the occurrence queries
  // have to take the sleep state from the prototype.
  ES_solid_add_element(block.body, block.edges[2], true);
  const tag_t assembly = PART_create("solids_assembly", PART_UNITS_MM);
  const double identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  ASSY_create_component(assembly, part_, "block", identity, "");
  const std::vector<tag_t> children = OCC_ask_children_of_part_occ(OCC_ask_root_part_occ(assembly));
  ASSERT_EQ(children.size(), 1u);
  const tag_t body_occ = OCC_find_occurrence(children[0], block.body, true);
  ASSERT_NE(body_occ, NULL_TAG);

  int n = 0;
  unsigned int* tags = nullptr;
  ES_solid_ask_faces(body_occ, false, &n, &tags);
  std::vector<unsigned int> faces = Take(n, tags);
  ASSERT_EQ(faces.size(), block.faces.size());
  for (size_t i = 0; i < faces.size(); ++i) {
    // What comes back are occurrences, not the prototype faces. Each must lead to the prototype at
    // the same index and lie under the component's part occurrence.
    EXPECT_EQ(OCC_ask_prototype(faces[i]), block.faces[i]) << i;
    EXPECT_EQ(OCC_ask_part_occurrence(faces[i]), children[0]) << i;
    unsigned int body = 0;
    ES_solid_ask_body(faces[i], &body);
    // Asked about an occurrence, the query stays in the assembly and answers the body's occurrence
    // instead of the prototype body.
    EXPECT_EQ(body, body_occ) << i;
  }
  // Edges: the awake ones first, then the sleeping one.
  ES_solid_ask_edges(body_occ, true, &n, &tags);
  std::vector<unsigned int> edges = Take(n, tags);
  ASSERT_EQ(edges.size(), block.edges.size());
  EXPECT_EQ(OCC_ask_prototype(edges.back()), block.edges[2]);
  EXPECT_EQ(ES_solid_ask_num_faces(body_occ, true), static_cast<int>(block.faces.size()));
  unsigned int body = 0;
  // The route through the kernel also ends at the occurrence, although the kernel tag is that of
  // the prototype.
  es7009(&faces[0], &body);
  EXPECT_EQ(body, body_occ);
}

}  // namespace
