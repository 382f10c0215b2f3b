// The display helpers of product interfaces against the bracket of the product-interface tests:
// the emphasis client and its decisions, the navigator's highlight and nodes, and the replace
// assistant's display and undisplay of an interface's objects in an assembly.
#include <gtest/gtest.h>
#include <kora/assy.h>
#include <kora/callback.h>
#include <kora/context.h>
#include <kora/display_emphasis.h>
#include <kora/error.h>
#include <kora/layer_manager.h>
#include <kora/occ.h>
#include <kora/om.h>
#include <kora/part_navigator.h>
#include <kora/part_state.h>
#include <kora/refset.h>
#include <kora/rm.h>
#include <kora/rm_object_display.h>
#include <kora/rm_transient.h>
#include <kora/undo.h>
#include <kora/update_interface.h>
#include <prod_int_display.h>

#include <vector>

#include "prodint_fixture.h"

namespace {

using Kora::Display::EmphasisManager;
using Kora::ProdInt::PROD_INT_EMPHASIS_CLIENT_ID;
using prodint_fixture::ProdIntTest;

// The order carries the proof. Switching off comes first, while no client exists, and must not
// create one. Switching on then makes the client, and its update count goes 1, 2, 3 over on, on
// and off, so each switch causes one update on the same object.
TEST_F(ProdIntTest, EmphasisMakesOneClientSetUpForProductInterfaces) {
  PROD_INT_do_display_emphasis_off();  // no client yet: nothing happens
  ASSERT_EQ(EmphasisManager::GetClient(PROD_INT_EMPHASIS_CLIENT_ID), nullptr);

  PROD_INT_do_display_emphasis_on();
  // The pointer is kept for the rest of the test: a later lookup that gives the same address shows
  // that the client was reused and not built again.
  Kora::Display::EmphasisClient* client = EmphasisManager::GetClient(PROD_INT_EMPHASIS_CLIENT_ID);
  ASSERT_NE(client, nullptr);
  EXPECT_TRUE(client->IsOfClass(Kora::ProdInt::EmphasisClassId));
  EXPECT_STREQ(OM_ask_class_name(client->askClassId()), "Kora::ProdInt::Emphasis");
  EXPECT_EQ(client->AskAlgorithm(), 3);
  EXPECT_TRUE(client->TakesPartInUpdate());
  // Vectors compare element by element, so the order of the ids counts: {2, 6} would fail.
  EXPECT_EQ(client->AskSuppressingClients(), (std::vector<int>{6, 2}));
  EXPECT_TRUE(client->AskHonorSeeThruDeEmphasizedObjects());
  EXPECT_TRUE(client->IsActive());
  EXPECT_EQ(client->AskUpdateCount(), 1);

  PROD_INT_do_display_emphasis_on();
  EXPECT_EQ(EmphasisManager::GetClient(PROD_INT_EMPHASIS_CLIENT_ID), client);
  EXPECT_EQ(client->AskUpdateCount(), 2);
  // Switching off leaves the client in place: it is still asked through the same pointer, now
  // answers inactive, and has counted one more update.
  PROD_INT_do_display_emphasis_off();
  EXPECT_FALSE(client->IsActive());
  EXPECT_EQ(client->AskUpdateCount(), 3);

  // The client's answers to the manager.
  Kora::Display::Emphasis::SetProductInterfaceEmphasis(true);
  // The client is not passed to the call that changes the setting; it has to answer from what that
  // call left behind. The second half sets it to false, which is also how the test leaves it.
  EXPECT_TRUE(client->IsEmphasisRequested());
  Kora::Display::Emphasis::SetProductInterfaceEmphasis(false);
  EXPECT_FALSE(client->IsEmphasisRequested());
  // The four combinations check an exclusive or: a change is needed when the two flags differ.
  // True with false gives true, true with true gives false.
  for (bool emphasised : {false, true}) {
    for (bool faded : {false, true}) {
      EXPECT_EQ(client->IsDisplayChangeNeeded(solids_.body, 70, emphasised, 0, faded), emphasised != faded);
    }
  }
  EXPECT_EQ(client->AskDecisionRank(), 2);
}

// The function answers twice: the return value says whether the emphasis decides at all, and the
// flag it writes says whether the object is faded. One face is published first, so that there is
// something to set the others against.
TEST_F(ProdIntTest, EmphasisFadesWhatNoInterfacePublishes) {
  ASSERT_NE(PROD_INT_add_qv_tag_to_interface(solids_.faces[0]), NULL_TAG);
  // Starts as true, so the false expected after the call must have been written by it, although it
  // answers that it decides nothing.
  bool faded = true;
  // Without an active client the emphasis decides nothing.
  EXPECT_FALSE(PROD_INT_should_do_emphasis(solids_.faces[1], 70, 2, &faded, nullptr));
  EXPECT_FALSE(faded);

  PROD_INT_do_display_emphasis_on();
  struct Case {
    tag_t object;
    int type, subtype;
    bool faded;
  };
  // Four objects against one published face: that face stays, its neighbour fades, the body stays
  // although it has no interface of its own yet, and the unpublished expression fades.
  for (const Case& c : std::vector<Case>{{solids_.faces[0], 70, 2, false},
                                         {solids_.faces[1], 70, 2, true},
                                         {solids_.body, 70, 0, false},
                                         {length_, 0, 0, true}}) {
    // Preset to the opposite of the expected answer, so a call that leaves the flag alone fails.
    // For the first case it goes in as true and must come back false.
    faded = !c.faded;
    EXPECT_TRUE(PROD_INT_should_do_emphasis(c.object, c.type, c.subtype, &faded, nullptr)) << c.object;
    EXPECT_EQ(faded, c.faded) << c.object;
  }
  // A face of a published body is published with it.
  ASSERT_NE(PROD_INT_add_qv_tag_to_interface(solids_.body), NULL_TAG);
  // The same face faded in the table above; what changed in between is that its body was
  // published.
  EXPECT_TRUE(PROD_INT_should_do_emphasis(solids_.faces[1], 70, 2, &faded, nullptr));
  EXPECT_FALSE(faded);
  PROD_INT_do_display_emphasis_off();
  EXPECT_FALSE(PROD_INT_should_do_emphasis(solids_.faces[0], 70, 2, &faded, nullptr));
}

// One recorder serves both navigator reasons, so the vector shows the order of the calls as well
// as their data: highlight first, then unhighlight, both with the object's pointer.
TEST_F(ProdIntTest, HighlightRaisesTheNavigatorReasonWithTheObject) {
  // Static storage lets the recorder reach the vector without capturing it, and a lambda without
  // captures converts to a plain function pointer. The vector outlives the test, hence the clear
  // on the next line when the test is repeated in one process.
  static std::vector<std::pair<int, const void*>> calls;
  calls.clear();
  auto record = [](int reason, const void* data, void*) { calls.emplace_back(reason, data); };
  const auto on = CALLBACK_add_function(PARTNAV_feature_highlight_reason, record, nullptr);
  const auto off = CALLBACK_add_function(PARTNAV_feature_unhighlight_reason, record, nullptr);
  Kora::OM::Object* object = TAG_ask_pointer_of_tag(solids_.body);
  PROD_INT_highlight_in_part_nav(object, true);
  PROD_INT_highlight_in_part_nav(object, false);
  // The recorders are taken off again so that later tests can raise these reasons without writing
  // to this vector.
  CALLBACK_remove_function(on);
  CALLBACK_remove_function(off);
  EXPECT_EQ(calls, (std::vector<std::pair<int, const void*>>{{PARTNAV_feature_highlight_reason, object},
                                                             {PARTNAV_feature_unhighlight_reason, object}}));
}

// The navigator gets two top nodes, and the face's interface stands below both. With the first as
// current root, the node under the other must stay out of the answers.
TEST_F(ProdIntTest, LayerChangeNodesAreThoseOfTheConcernedInterfacesUnderTheRoot) {
  const tag_t face = PROD_INT_add_qv_tag_to_interface(solids_.faces[0]);
  const tag_t edge = PROD_INT_add_qv_tag_to_interface(solids_.edges[0]);
  const tag_t expression = PROD_INT_add_qv_tag_to_interface(length_);
  Kora::PARTNAV_nav navigator;
  const tag_t root = navigator.AddNode(bracket_, NULL_TAG);
  const tag_t face_node = navigator.AddNode(face, root);
  const tag_t edge_node = navigator.AddNode(edge, root);
  // The tag of this node is not kept, because no answer should contain it: the query for the
  // expression finds nothing although its node stands under the current root.
  navigator.AddNode(expression, root);
  const tag_t elsewhere = navigator.AddNode(housing_, NULL_TAG);
  navigator.AddNode(face, elsewhere);  // not under the current root
  navigator.SetCurrentRoot(root);

  // Copies the set into a vector and deletes it, since the caller owns it. A null set becomes a
  // vector holding one NULL_TAG, which keeps "no set" apart from "an empty set".
  auto nodes = [&](Kora::PARTNAV_nav* nav, tag_t object) {
    Kora::OM::Set* set = PROD_INT_ask_PI_Nodes_Associated_Object_Layer_Change(nav, object);
    if (set == nullptr) return std::vector<tag_t>{NULL_TAG};
    std::vector<tag_t> members = set->Members();
    OM_delete_object(set);
    return members;
  };
  // A body gathers the nodes of the interfaces of its faces and edges.
  EXPECT_EQ(nodes(&navigator, solids_.body), (std::vector<tag_t>{face_node, edge_node}));
  EXPECT_EQ(nodes(&navigator, solids_.faces[0]), (std::vector<tag_t>{face_node}));
  // None: an unpublished face, an expression (no record-manager entity), no navigator.
  EXPECT_EQ(nodes(&navigator, solids_.faces[1]), (std::vector<tag_t>{NULL_TAG}));
  EXPECT_EQ(nodes(&navigator, length_), (std::vector<tag_t>{NULL_TAG}));
  EXPECT_EQ(nodes(nullptr, solids_.faces[0]), (std::vector<tag_t>{NULL_TAG}));
}

// An assembly showing the bracket through its "MODEL" reference set; the work part is the
// assembly unless a test says otherwise.
class ReplaceAssistantTest : public ProdIntTest {
 protected:
  // The base fixture runs first because it makes the bracket used here. A test then starts with
  // the bracket shown in the assembly, work layer 7, and one edge each on layers 0 and 5.
  void SetUp() override {
    ProdIntTest::SetUp();
    model_ = OCC_create_ref_set(bracket_, "MODEL");
    assembly_ = PART_create("assembly", PART_UNITS_MM);
    component_ = ASSY_create_component(assembly_, bracket_, "BRACKET", nullptr, "MODEL");
    // Creating the component gives no occurrence, so the occurrence is found among the children of
    // the assembly's root by comparing their components.
    for (tag_t child : OCC_ask_children_of_part_occ(OCC_ask_root_part_occ(assembly_))) {
      if (OCC_ask_component_of_part_occ(child) == component_) occurrence_ = child;
    }
    // A fatal failure in SetUp makes googletest skip the test body; TearDown still runs.
    ASSERT_NE(occurrence_, NULL_TAG);
    CONTEXT_set_work_part_quiet(assembly_);
    // Differs from layers 0 and 5, on which the objects start, so arriving here cannot be confused
    // with staying put.
    LAYER_set_work_layer(7);
    interface_ = PROD_INT_add_qv_tag_to_interface(solids_.faces[0]);
    ASSERT_EQ(Kora::Display::LayerManager::MoveToLayer(solids_.edges[1], 5), 0);
    // Layer 0 (never moved) and layer 5.
    objects_ = {solids_.edges[0], solids_.edges[1]};
  }
  // The work layer and the transient marks of both parts are put back before the base fixture
  // tears down; some tests end with marks still set.
  void TearDown() override {
    LAYER_set_work_layer(1);
    for (tag_t part : {bracket_, assembly_}) PART_set_transient_modification(part, false);
    ProdIntTest::TearDown();
  }
  // The last five arguments are filled by the display and handed back by Undisplay, so a test must
  // leave them alone between the two calls unless changing them is its point.
  bool Display(tag_t occurrence) {
    return PROD_INT_DisplayProductInterfaceInReplaceAssistant(solids_.faces[0], occurrence,
                                                              static_cast<int>(objects_.size()), objects_.data(),
                                                              parts_, marks_, layers_, moved_, ref_set_);
  }
  void Undisplay(tag_t occurrence) {
    PROD_INT_UnDisplayProductInterfaceInReplaceAssistant(occurrence, parts_, marks_, layers_, moved_, ref_set_);
  }

  tag_t model_ = NULL_TAG, assembly_ = NULL_TAG, component_ = NULL_TAG, occurrence_ = NULL_TAG;
  tag_t interface_ = NULL_TAG;
  std::vector<tag_t> objects_;
  // These run in pairs by index: marks_[i] tells whether parts_[i] was already marked before the
  // display, and layers_[i] is the layer moved_[i] came from.
  std::vector<tag_t> parts_;
  std::vector<bool> marks_;
  std::vector<int> layers_;
  std::vector<tag_t> moved_;
  tag_t ref_set_ = 999999;  // stands for "not written"
};

// One full round. Edge 0 goes from layer 0 to work layer 7 and back while edge 1 keeps layer 5,
// and the component changes from MODEL to the empty name, which shows the entire part, and back.
TEST_F(ReplaceAssistantTest, DisplayMovesObjectsOnNoLayerAndShowsTheEntirePart) {
  using Kora::Display::LayerManager;
  const int marks_before = UNDO_QK_ask_mark_count();
  ASSERT_TRUE(Display(occurrence_));
  EXPECT_EQ(UNDO_QK_ask_mark_count(), marks_before);  // the operation's own mark is gone
  EXPECT_EQ(parts_, (std::vector<tag_t>{bracket_}));  // the parent assembly is the work part
  EXPECT_EQ(marks_, (std::vector<bool>{false}));
  EXPECT_TRUE(PART_ask_transient_modification(bracket_));
  EXPECT_EQ(moved_, (std::vector<tag_t>{solids_.edges[0]}));
  EXPECT_EQ(layers_, (std::vector<int>{0}));
  EXPECT_EQ(LayerManager::AskLayer(solids_.edges[0]), 7);
  EXPECT_EQ(LayerManager::AskLayer(solids_.edges[1]), 5);
  EXPECT_TRUE(DISP_ask_show_through_attribute(solids_.edges[0]));
  EXPECT_FALSE(DISP_ask_show_through_attribute(solids_.edges[1]));
  EXPECT_EQ(ref_set_, model_);
  EXPECT_STREQ(ASSY_ask_component_ref_set(component_), "");
  // Zero here and again after the undisplay: neither call leaves the unjournalled update state
  // raised.
  EXPECT_EQ(UPDATE_ask_unjournalled_update_state(), 0);

  Undisplay(occurrence_);
  EXPECT_EQ(LayerManager::AskLayer(solids_.edges[0]), 0);
  EXPECT_TRUE(DISP_ask_show_through_attribute(solids_.edges[0]));  // left on
  EXPECT_STREQ(ASSY_ask_component_ref_set(component_), "MODEL");
  EXPECT_FALSE(PART_ask_transient_modification(bracket_));
  EXPECT_EQ(UPDATE_ask_unjournalled_update_state(), 0);
}

// Only objects on the layers users choose stay where they are.
TEST_F(ReplaceAssistantTest, ObjectsOffTheUsersLayersAreMovedAndBack) {
  using Kora::Display::LayerManager;
  struct Case {
    int layer;
    bool moved;
  };
  // The cases stand at the edges of the range 1 to 256: 1 and 256 stay, while 257, 0 and 300 are
  // moved. The expected lists thus become edges 2, 3 and 4 with layers 257, 0 and 300.
  const std::vector<Case> cases = {{1, false}, {256, false}, {257, true}, {0, true}, {300, true}};
  objects_.clear();
  std::vector<tag_t> expected_moved;
  std::vector<int> expected_layers;
  for (size_t i = 0; i < cases.size(); ++i) {
    const tag_t edge = solids_.edges[i];
    // An edge starts on layer 0, so that case needs no move; the assertion below confirms the
    // starting layer for every case.
    if (cases[i].layer != 0) {
      ASSERT_EQ(LayerManager::MoveToLayer(edge, cases[i].layer), 0) << cases[i].layer;
    }
    ASSERT_EQ(LayerManager::AskLayer(edge), cases[i].layer);
    objects_.push_back(edge);
    // The comma operator puts both pushes under the one condition, which keeps the two lists
    // parallel.
    if (cases[i].moved) expected_moved.push_back(edge), expected_layers.push_back(cases[i].layer);
  }
  ASSERT_TRUE(Display(occurrence_));
  EXPECT_EQ(moved_, expected_moved);
  EXPECT_EQ(layers_, expected_layers);
  for (size_t i = 0; i < cases.size(); ++i) {
    EXPECT_EQ(LayerManager::AskLayer(objects_[i]), cases[i].moved ? 7 : cases[i].layer) << cases[i].layer;
  }
  Undisplay(occurrence_);
  for (size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(LayerManager::AskLayer(objects_[i]), cases[i].layer);
}

// The undisplay passes on a failed switch back, once the update state is as it was.
TEST_F(ReplaceAssistantTest, AFailedSwitchBackIsPassedOnWithTheUpdateStateRestored) {
  ASSERT_TRUE(Display(occurrence_));
  ASSERT_EQ(ref_set_, model_);
  // The tag recorded in ref_set_ now names a deleted reference set, so the switch back to it has
  // to fail.
  OCC_delete_ref_set(model_);
  EXPECT_THROW(Undisplay(occurrence_), Kora::Error::Exception);
  EXPECT_EQ(UPDATE_ask_unjournalled_update_state(), 0);
  EXPECT_EQ(Kora::Display::LayerManager::AskLayer(solids_.edges[0]), 0) << "the objects went back first";
}

// The bracket is marked beforehand and is itself the work part, so the assembly is listed as well.
// The marks record what was found, {true, false}, and the undisplay returns to that: the bracket
// stays marked, the assembly does not.
TEST_F(ReplaceAssistantTest, MarksAPartAlreadyMarkedOrAParentThatIsNotTheWorkPartAsFound) {
  PART_set_transient_modification(bracket_, true);
  CONTEXT_set_work_part_quiet(bracket_);
  ASSERT_TRUE(Display(occurrence_));
  EXPECT_EQ(parts_, (std::vector<tag_t>{bracket_, assembly_}));
  EXPECT_EQ(marks_, (std::vector<bool>{true, false}));
  EXPECT_TRUE(PART_ask_transient_modification(assembly_));
  Undisplay(occurrence_);
  EXPECT_TRUE(PART_ask_transient_modification(bracket_));
  EXPECT_FALSE(PART_ask_transient_modification(assembly_));
}

// Two ways to have nothing to switch: no occurrence is passed, or the component already shows the
// entire part through the empty name. In both the display must leave 999999 in ref_set_.
TEST_F(ReplaceAssistantTest, WithoutAReferenceSetNothingIsSwitched) {
  ASSERT_TRUE(Display(NULL_TAG));
  EXPECT_EQ(ref_set_, 999999u);
  EXPECT_EQ(parts_, (std::vector<tag_t>{bracket_}));
  // 999999 is a marker and no tag, so it is replaced by NULL_TAG, meaning nothing to switch back,
  // before the undisplay gets it.
  ref_set_ = NULL_TAG;
  Undisplay(NULL_TAG);

  ASSY_set_component_ref_set(component_, "");
  // The second half starts with empty containers, so nothing recorded in the first round reaches
  // it.
  parts_.clear(), marks_.clear(), layers_.clear(), moved_.clear();
  ref_set_ = 999999;
  ASSERT_TRUE(Display(occurrence_));
  EXPECT_EQ(ref_set_, 999999u);
  EXPECT_STREQ(ASSY_ask_component_ref_set(component_), "");
  ref_set_ = NULL_TAG;
  Undisplay(occurrence_);
  EXPECT_STREQ(ASSY_ask_component_ref_set(component_), "");
}

// An entity whose class answers a layer move with an exception the host does not know.
class Unruly : public Kora::RM_transient_object {
 public:
  using Kora::RM_transient_object::RM_transient_object;
};
// The registration holds the address of this variable, so the class's id can be written here; the
// rollback test then uses it to create the entity and to register the throwing function.
Kora::OM::ClassIdentifier UnrulyClassId = 0;
Kora::OM::ClassRegistration UnrulyRegistration() {
  Kora::OM::ClassRegistration r;
  r.name = "Kora::ProdIntDisplayTestUnruly";
  r.class_id = &UnrulyClassId;
  r.class_number = 1;
  r.superclass = "Kora::RM_transient_object";
  r.schema_module = "Kora::ProdIntDisplayTest";
  r.create = Kora::OM::Object::CustomConstructObjectFunction<Unruly>;
  r.size = Kora::OM::Object::SizeOfObjectFunction<Unruly>;
  return r;
}
// As an object at namespace scope it registers the class before the tests start.
Kora::OM::ClassRegistrant g_unruly(UnrulyRegistration());
// Throws an int, which a handler for the host's exception type or for std::exception does not
// catch; it takes a catch-all to turn this into a plain false.
void UnrulyCanMove(Kora::OM::Object*, int, int*) { throw 42; }

// A failing step puts everything back: the objects moved before it, the reference set, the
// transient modifications, and the containers the caller passes to the undisplay; whatever the
// failure is.
TEST_F(ReplaceAssistantTest, AFailureRollsBackAndAnswersFalse) {
  using Move = Kora::Display::LayerManager::CanMoveLayer;
  const char* method = Kora::Display::LayerManager::CanMoveLayerMethod;
  // Looked up first, so that repeating the test in one process does not register the function
  // twice.
  if (Move::Find(UnrulyClassId, method) == nullptr) Move::Register(UnrulyClassId, method, UnrulyCanMove);
  const tag_t unruly = RM_init_entity(OM_create_object(UnrulyClassId), bracket_);
  const struct {
    const char* failure;
    tag_t object;
  } cases[] = {{"an expression cannot be moved to a layer", length_}, {"a move throws a non-host exception", unruly}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.failure);
    // Edge 0 comes first so that it has been moved by the time the second object fails; otherwise
    // there would be no layer to roll back.
    objects_ = {solids_.edges[0], c.object};
    parts_.clear(), marks_.clear(), layers_.clear(), moved_.clear();
    ref_set_ = 999999;
    const int marks_before = UNDO_QK_ask_mark_count();
    EXPECT_FALSE(Display(occurrence_));
    EXPECT_EQ(UNDO_QK_ask_mark_count(), marks_before);
    EXPECT_EQ(Kora::Display::LayerManager::AskLayer(solids_.edges[0]), 0);
    // After a successful round this attribute stays on, even past the undisplay; a failed display
    // has to take it back.
    EXPECT_FALSE(DISP_ask_show_through_attribute(solids_.edges[0]));
    EXPECT_STREQ(ASSY_ask_component_ref_set(component_), "MODEL");
    EXPECT_FALSE(PART_ask_transient_modification(bracket_));
    EXPECT_TRUE(parts_.empty());
    EXPECT_TRUE(marks_.empty());
    EXPECT_TRUE(moved_.empty());
    EXPECT_TRUE(layers_.empty());
    EXPECT_EQ(ref_set_, 999999u);
  }
}

}  // namespace
