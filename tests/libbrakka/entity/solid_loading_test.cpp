// Loading states of solid bodies: exact loading of lightweight bodies on request with progress and
// a user's abort, unloading through an element, bodies just read back, orphaned elements handed to
// the update, and a body whose occurrences are switched off.
#include <es_solid_forms.h>
#include <kora/assy.h>
#include <kora/occ.h>
#include <kora/part.h>
#include <kora/part_files.h>
#include <kora/refset.h>
#include <kora/rm_records.h>
#include <kora/syslog.h>
#include <kora/ui_dialogs.h>
#include <kora/ui_status.h>
#include <kora/undo.h>
#include <kora/update_log.h>
#include <qgload_latent.h>
#include <support/records_fixture.h>
#include <support/solids_fixture.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using Kora::Solid::Body;
using Kora::Solid::Topol;
using records_test::ErrorCodeOf;
using solids_fixture::SolidEntities;

// Tests here move bodies between the lightweight and the loaded state and watch what else changes
// with them. LightweightBodies brings bodies into the first state, Stored and BodyOf look at them
// without loading them, and part_ is the part they live in.
class SolidLoadingTest : public solids_fixture::SolidsTest {
 protected:
  // The abort request, its lock level and the update logs do not belong to the part, and tests
  // leave them changed: the progress test ends at lock level 2. They are cleared here so that the
  // next test starts without them.
  void TearDown() override {
    ABORT_clear_abort();
    ABORT_set_lock_level(0);
    UPDATE_clear_logs();
    SolidsTest::TearDown();
  }
  static Body* BodyOf(unsigned int tag) { return static_cast<Body*>(OM_ask_object_of_tag(tag)); }
  // Reads the field itself. Asking through ES_solid_ask_gemkor_tag would load a lightweight body
  // and so change the very state a test wants to look at.
  static int Stored(unsigned int tag) { return static_cast<Topol*>(OM_ask_object_of_tag(tag))->gemkor_tag; }
  // Bodies whose exact representations the part file holds and the session has let go of.
  std::vector<unsigned int> LightweightBodies(int n) {
    std::vector<unsigned int> bodies;
    // The order matters. Each body first keeps its exact representation apart, then one save puts
    // them all into the part file, and only then can they be let go of; TryUnloadingGemkor returns
    // 0 for a body that was never saved.
    for (int i = 0; i < n; ++i) {
      bodies.push_back(MakeSolids(MakeBlock(), 10 + i).body);
      BodyOf(bodies.back())->KeepExactRepresentation();
    }
    EXPECT_EQ(PART_save(part_, FileName("lightweight.prt").c_str()), 0);
    for (unsigned int body : bodies) EXPECT_EQ(BodyOf(body)->TryUnloadingGemkor(), 2);
    return bodies;
  }
  // Compares whole messages, so a count of 1 means that exactly this text was shown once.
  static int CountStatus(const std::string& text) {
    const auto& history = UI_ask_status_history();
    return static_cast<int>(std::count(history.begin(), history.end(), text));
  }
};

// With 12 bodies a message falls due at the 5th and the 10th. The 12th brings none, which is why
// the history holds two entries and not three.
TEST_F(SolidLoadingTest, ExactLoadingShowsProgressEveryFifthSolid) {
  const std::vector<unsigned int> bodies = LightweightBodies(12);
  for (unsigned int body : bodies) ASSERT_TRUE(ES_is_solid_in_lw_state(body));
  // Counted after the bodies are made and saved, so that only marks left by the loading itself
  // could make a difference.
  const int marks = UNDO_QK_ask_mark_count();
  // A level other than 0 is needed here: it tells a restored lock level from one that was merely
  // reset.
  ABORT_set_lock_level(2);
  UI_clear_status_history();
  ES_ensure_exact_loaded_for_solids(static_cast<int>(bodies.size()), bodies.data());
  for (unsigned int body : bodies) {
    EXPECT_FALSE(ES_is_solid_in_lw_state(body));
    EXPECT_GT(Stored(body), 0);
    // The stored tag must also lead back to the body, as letting go took it out of the kernel tag
    // table.
    EXPECT_EQ(Look(Stored(body)), body);
  }
  EXPECT_EQ(CountStatus("Loading exact representation - 5 of 12"), 1);
  EXPECT_EQ(CountStatus("Loading exact representation - 10 of 12"), 1);
  EXPECT_EQ(UI_ask_status_history().size(), 2u);
  EXPECT_EQ(UNDO_QK_ask_mark_count(), marks) << "the mark went again";
  EXPECT_EQ(ABORT_ask_lock_level(), 2) << "the caller's lock level is back";
  EXPECT_EQ(ABORT_ask_registered_returns(), 0);

  // Nothing lightweight among them: nothing happens at all.
  UI_clear_status_history();
  // The same bodies are passed again, now all loaded, and then an empty list with a null array.
  // Neither call may show a message or leave a mark.
  ES_ensure_exact_loaded_for_solids(static_cast<int>(bodies.size()), bodies.data());
  ES_ensure_exact_loaded_for_solids(0, nullptr);
  EXPECT_TRUE(UI_ask_status_history().empty());
  EXPECT_EQ(UNDO_QK_ask_mark_count(), marks);
}

TEST_F(SolidLoadingTest, AUsersAbortUndoesTheLoadingAndSaysSo) {
  const std::vector<unsigned int> bodies = LightweightBodies(3);
  const int marks = UNDO_QK_ask_mark_count();
  // The caller's lock would hold the abort back; the loading lets it through.
  ABORT_set_lock_level(1);
  // The abort is already pending when the loading starts. Three bodies are too few for a progress
  // message, so the abort has to be noticed without one.
  ABORT_request_abort();
  EXPECT_EQ(ErrorCodeOf([&] { ES_ensure_exact_loaded_for_solids(3, bodies.data()); }), ES_ERR_EXACT_LOAD_ABORTED);
  // None of the three may stay loaded, whichever of them the loading had reached.
  for (unsigned int body : bodies) EXPECT_TRUE(ES_is_solid_in_lw_state(body));
  EXPECT_EQ(UNDO_QK_ask_mark_count(), marks);
  EXPECT_EQ(ABORT_ask_lock_level(), 1);
  EXPECT_EQ(ABORT_ask_registered_returns(), 0);
  // The request must be used up by the failed call, or the second loading below would be aborted
  // as well.
  EXPECT_FALSE(ABORT_ask_flag_status());
  // Afterwards the loading works.
  ES_ensure_exact_loaded_for_solids(3, bodies.data());
  for (unsigned int body : bodies) EXPECT_FALSE(ES_is_solid_in_lw_state(body));
}

// An element stands for its whole body here: the call names a face, and afterwards the body and an
// edge that was never named are lightweight too.
TEST_F(SolidLoadingTest, AnElementUnloadsItsBody) {
  const SolidEntities block = MakeSolids(MakeBlock(), 4);
  EXPECT_FALSE(ES_solid_try_unloading_gemkor(block.faces[0])) << "nothing kept apart";
  BodyOf(block.body)->KeepExactRepresentation();
  ASSERT_EQ(PART_save(part_, FileName("unload.prt").c_str()), 0);
  EXPECT_TRUE(ES_solid_try_unloading_gemkor(block.faces[0]));
  EXPECT_TRUE(ES_is_solid_in_lw_state(block.body));
  EXPECT_TRUE(ES_is_solid_in_lw_state(block.edges[1]));
  EXPECT_TRUE(ES_is_solid_in_lw_state(Occurrence(block.body))) << "through the prototype";
  EXPECT_FALSE(ES_solid_try_unloading_gemkor(block.body)) << "let go of already";
}

TEST_F(SolidLoadingTest, ABodyReadBackHasItsSetsRebuilt) {
  const SolidEntities block = MakeSolids(MakeBlock(), 4);
  // An asleep face found in the set of awake elements, as older data may hold it.
  Body* body = BodyOf(block.body);
  // Sets up a contradiction: the face is marked asleep but sits in the set of awake elements.
  // Marking comes first, and the two sets are then changed by hand.
  RM_set_sleep_state(block.faces[3], true);
  body->SleepyElementSet()->Remove(OM_ask_object_of_tag(block.faces[3]));
  body->ElementSet()->Insert(OM_ask_object_of_tag(block.faces[3]));
  ASSERT_EQ(PART_save(part_, FileName("sets.prt").c_str()), 0);
  PART_close(part_);
  tag_t reopened = NULL_TAG;
  ASSERT_EQ(PART_open(FileName("sets.prt").c_str(), &reopened), 0);
  // The part that part_ named is closed, so the fixture has to go on with the reopened one.
  part_ = reopened;
  const unsigned int again = ES_cycle_entities_by_subtype(part_, ES_SOLID_ENTITY_TYPE, ES_SOLID_SUBTYPE_BODY, NULL_TAG);
  Body* read = BodyOf(again);
  ASSERT_EQ(read->SleepyElementSet()->Count(), 1);
  EXPECT_TRUE(RM_ask_sleep_state(read->SleepyElementSet()->ObjectAt(0)->askTag()));
  // A block has 6 faces and 12 edges, 18 elements in all. With the one asleep face moved to its
  // own set, 17 are left.
  EXPECT_EQ(read->ElementSet()->Count(), 17);
}

TEST_F(SolidLoadingTest, ProxiesGoWhenTheExactBodyIsThere) {
  const SolidEntities block = MakeSolids(MakeBlock(), 4);
  Body* body = BodyOf(block.body);
  Kora::OM::Oset* proxies = OM_create_oset();
  OM_set_owning_part(proxies, part_);
  Kora::OM::Object* proxy = OM_create_object(Kora::OM::TaggedObjectClassId);
  OM_set_owning_part(proxy, part_);
  // The tag is kept because the proxy is to be deleted: looking up the tag afterwards gives null,
  // while the pointer could no longer be used.
  const tag_t proxy_tag = proxy->askTag();
  proxies->Insert(proxy);
  OM_set_pointer(body, Body::lw_proxy_setAttId, proxies);
  // Lightweight, the proxies stay.
  body->KeepExactRepresentation();
  ASSERT_EQ(PART_save(part_, FileName("proxies.prt").c_str()), 0);
  ASSERT_EQ(body->TryUnloadingGemkor(), 2);
  // Called while the body is still lightweight, this must leave the proxy alone. The same call is
  // repeated below once the exact body has been loaded.
  ES_solid_body_just_loaded(block.body);
  EXPECT_NE(TAG_ask_pointer_of_tag(proxy_tag), nullptr);
  EXPECT_EQ(body->LWProxySet()->Count(), 1);
  ES_solid_ask_gemkor_tag(block.body);
  ES_solid_body_just_loaded(block.body);
  EXPECT_EQ(TAG_ask_pointer_of_tag(proxy_tag), nullptr);
  // The proxy is gone from the set as well, so the body keeps no pointer to a deleted object.
  EXPECT_EQ(body->LWProxySet()->Count(), 0);
}

TEST_F(SolidLoadingTest, OrphanedElementsGoToTheUpdate) {
  const SolidEntities block = MakeSolids(MakeBlock(), 4);
  // A face that is filed in the part but was never added to a body makes the orphan. Its kernel
  // tag of -1 names no kernel entity, unlike that of the second orphan below.
  auto* orphan = static_cast<Topol*>(OM_create_object(Kora::Solid::FaceClassId));
  const tag_t orphan_tag = RM_init_entity_with_subtype(orphan, part_, ES_SOLID_SUBTYPE_FACE);
  OM_set_ki_tag(orphan, Topol::gemkor_tagAttId, -1);
  SYSLOG_clear();
  ES_delete_unreferenced_solids(part_);
  EXPECT_EQ(UPDATE_ask_objects_to_delete(), std::vector<tag_t>{orphan_tag});
  EXPECT_NE(SYSLOG_ask_contents().find("note: removing unreferenced solid " + std::to_string(orphan_tag)),
            std::string::npos);
  // One logged object is processed, the orphan. The block's face is in the same part but belongs
  // to a body, so it must survive.
  EXPECT_EQ(UPDATE_process_logs(), 1);
  EXPECT_EQ(TAG_ask_pointer_of_tag(orphan_tag), nullptr);
  EXPECT_NE(TAG_ask_pointer_of_tag(block.faces[0]), nullptr);

  // An orphan that still names a kernel entity is a fault elsewhere: checking, it is asserted.
  auto* named = static_cast<Topol*>(OM_create_object(Kora::Solid::EdgeClassId));
  RM_init_entity_with_subtype(named, part_, ES_SOLID_SUBTYPE_EDGE);
  // The edge tag is borrowed from the block's kernel body, so this orphan names an entity that
  // really exists.
  OM_set_ki_tag(named, Topol::gemkor_tagAttId, KernelEdges(block.kernel_body)[0]);
  EXPECT_EQ(ErrorCodeOf([&] { ES_delete_unreferenced_solids(part_); }), ERROR_CODE_ASSERTION);
}

TEST_F(SolidLoadingTest, ABodyWhoseOccurrencesAreSwitchedOff) {
  const SolidEntities block = MakeSolids(MakeBlock(), 4);
  const tag_t ref_set = OCC_create_ref_set(part_, "SHOWN");
  OCC_add_to_reference_set(ref_set, block.body, true);
  const tag_t assembly = PART_create("occ_off_assembly", PART_UNITS_MM);
  ASSY_create_component(assembly, part_, "BLOCK", nullptr, "");
  // Goes from the assembly's root part occurrence to its first child, which is the component just
  // created.
  const tag_t part_occ = OCC_ask_children_of_part_occ(OCC_ask_root_part_occ(assembly)).at(0);
  const tag_t occ = OCC_find_occurrence(part_occ, block.body, true);
  // Without a real occurrence at this point, the later check that it is gone would prove nothing.
  ASSERT_NE(occ, NULL_TAG);
  ES_solid_disable_occ_creation(block.body);
  EXPECT_EQ(TAG_ask_pointer_of_tag(occ), nullptr) << "its occurrences went";
  EXPECT_FALSE(OCC_ref_set_member(ref_set, block.body));
  EXPECT_FALSE(BodyOf(block.body)->m_mayCreateOccurrences);
  // Once switched off, nothing more is done.
  OCC_add_to_reference_set(ref_set, block.body, false);
  // The body was put back into the reference set by hand. It is still a member after this second
  // call, which shows that the call stops once m_mayCreateOccurrences is false.
  ES_solid_disable_occ_creation(block.body);
  EXPECT_TRUE(OCC_ref_set_member(ref_set, block.body));
}

}  // namespace
