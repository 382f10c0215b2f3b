// Part states: nested transient modifications beside the explicit flag, a part seen closing while
// PART_close runs, display names by kind, part facts, load states and the part loaders.
#include <kora/part_load.h>
#include <kora/part_state.h>
#include <kora/part_structure.h>
#include <kora/rm_modified.h>
#include <kora/sm.h>

#include <map>
#include <string>

#include "mass_host_support.h"

namespace masstest {
namespace {

// Notes, when it is deleted, whether its part was closing then.
class ClosingProbe : public Kora::OM::TaggedObject {
 public:
  ClosingProbe(Kora::OM::ClassIdentifier class_id, void* argument) : Kora::OM::TaggedObject(class_id, argument) {}
  void cascade_destroy() override {
    // The question is put before the base class destroys the object, because it needs the object
    // to still have its owning part.
    seen_closing = Kora::Part::IsBeingClosed(OM_ask_owning_part(this)) ? 1 : 0;
    Kora::OM::TaggedObject::cascade_destroy();
  }
  // Holds -1 until a probe is deleted, then 1 if its part was closing and 0 if it was open. It is
  // static because the probe itself is gone by the time a test reads the answer.
  static inline int seen_closing = -1;
};
// Starts at 0. The registrant below receives its address, and the tests create probes by this id.
Kora::OM::ClassIdentifier ClosingProbeClassId = 0;
// The constructor function and the size both name ClosingProbe and have to change together. The
// parent is given by name and must match the C++ base class.
Kora::OM::ClassRegistrant g_probe(
    "MassTest::ClosingProbe", 0, nullptr, &ClosingProbeClassId, 1000, 0, nullptr, 0, nullptr, "Kora::OM::TaggedObject",
    "MassTest", 0, nullptr, 1, Kora::OM::Object::CustomConstructObjectFunction<ClosingProbe>,
    [] { return sizeof(ClosingProbe); }, nullptr, 0);

class PartStateTest : public MassHostFixture {};

TEST_F(PartStateTest, TransientModificationsNestAndKeepThePartUnmodified) {
  EXPECT_FALSE(PART_ask_transient_modification(part_));
  {
    Kora::Part::ScopedTransientMod outer(part_);
    {
      Kora::Part::ScopedTransientMod inner(part_);
      EXPECT_TRUE(PART_ask_transient_modification(part_));
    }
    EXPECT_TRUE(PART_ask_transient_modification(part_)) << "the outer scope still holds";
    // Clearing the explicit flag inside a scope leaves the scope's modification.
    PART_set_transient_modification(part_, true);
    PART_set_transient_modification(part_, false);
    EXPECT_TRUE(PART_ask_transient_modification(part_));
    Widget* w = NewWidget();
    // Both scopes are closed or open around this note in a known way: the inner one has ended, the
    // outer one still holds, so the change must not mark the part.
    PART_note_object_modified(w->GetTag());
    EXPECT_FALSE(PART_ask_modified(part_));
  }
  EXPECT_FALSE(PART_ask_transient_modification(part_));
  PART_set_transient_modification(part_, true);
  EXPECT_TRUE(PART_ask_transient_modification(part_));
  PART_set_transient_modification(part_, false);
  // The same two steps as inside the scope, now with no scope open and the flag cleared. The part
  // does become modified, which shows that the transient modification alone held it back before.
  Widget* w = NewWidget();
  PART_note_object_modified(w->GetTag());
  EXPECT_TRUE(PART_ask_modified(part_));
  // A scope on no part is accepted and leaves nothing behind: neither its start here nor its end
  // at the close of the test may fail.
  Kora::Part::ScopedTransientMod none(NULL_TAG);
  EXPECT_FALSE(PART_ask_transient_modification(NULL_TAG));
}

TEST_F(PartStateTest, APartIsBeingClosedWhileItsObjectsGo) {
  const tag_t part = PART_create("closing_part", PART_UNITS_MM);
  // No part is passed, so the test relies on the new object landing in the part created just
  // above. Otherwise the close would not delete it and the probe would still read -1.
  OM_create_object(ClosingProbeClassId);
  // Reset here so that the 1 expected below can only come from this close.
  ClosingProbe::seen_closing = -1;
  EXPECT_FALSE(Kora::Part::IsBeingClosed(part));
  PART_close(part);
  EXPECT_EQ(ClosingProbe::seen_closing, 1);
  // Asked with the tag of a part that is already gone: the closing state ends with PART_close and
  // does not stick to the tag.
  EXPECT_FALSE(Kora::Part::IsBeingClosed(part));

  // Deleting an object of an open part is no closing.
  OM_delete_object(OM_create_object(ClosingProbeClassId));
  // A 0 rather than the earlier 1 proves that the probe's destroy ran again and found its part
  // open.
  EXPECT_EQ(ClosingProbe::seen_closing, 0);
}

TEST_F(PartStateTest, DisplayNamesByKind) {
  const tag_t part = PART_create("bracket", PART_UNITS_MM);
  // Takes over the returned text, copies it and frees it. A null result becomes a visible marker,
  // so it can be compared like any other name and never reaches the std::string constructor.
  auto name = [](char* text) {
    std::string s = text ? text : "<null>";
    if (text) SM_free(text);
    return s;
  };
  EXPECT_EQ(name(PART_name_for_display(1, part)), "bracket") << "never saved: the part name";
  EXPECT_EQ(name(PART_name_for_display(2, part)), "bracket");
  // The file's leaf name now differs from the part name, so each kind below reveals its source:
  // kind 0 keeps the part name, 1 drops folder and extension, 2 drops only the folder, 3 keeps the
  // whole path.
  PART_set_filename_of_part(part, "/data/parts/bracket_v2.prt");
  struct Case {
    int kind;
    const char* expected;
  };
  const Case cases[] = {{0, "bracket"},    {1, "bracket_v2"}, {2, "bracket_v2.prt"}, {3, "/data/parts/bracket_v2.prt"},
                        {4, "bracket_v2"}, {5, "bracket_v2"}, {6, "bracket_v2"}};
  for (const Case& c : cases) EXPECT_EQ(name(PART_name_for_display(c.kind, part)), c.expected) << c.kind;
  Widget* w = NewWidget();
  OM_set_owning_part(w, part);
  EXPECT_EQ(name(PART_name_for_display(2, w->GetTag())), "bracket_v2.prt") << "an object stands for its part";
  EXPECT_EQ(name(PART_name_for_display(1, PART_ask_filename_of_tag(w->GetTag()))), "bracket_v2");
  EXPECT_EQ(name(PART_name_for_display(1, NULL_TAG)), "<null>");
  EXPECT_EQ(name(PART_name_for_display(1, "")), "<null>");
  EXPECT_EQ(name(PART_name_for_display_quiet(2, part)), "bracket_v2.prt");
  // The unique form tells parts of one leaf name in different folders apart, each keeping its name.
  EXPECT_EQ(name(PART_name_for_display(4, "/data/old/bracket_v2.prt")), "/data/old/bracket_v2");
  // Without a folder this counts as a different file from the one in /data/parts. The short form
  // bracket_v2 is already held by that part, so this file keeps its extension.
  EXPECT_EQ(name(PART_name_for_display(4, "bracket_v2.prt")), "bracket_v2.prt");
  EXPECT_EQ(name(PART_name_for_display(4, part)), "bracket_v2");

  // No two file names share a unique name, whichever the session names first: a name another file
  // already holds is numbered.
  const char* named_in_order[] = {"knob.prt", "knob", "lever", "lever.prt", "/r/latch.prt.prt", "/s/latch.prt",
                                  "latch.prt"};
  // Keyed by the unique name. The list is built to collide: /r/latch.prt.prt without its last
  // extension reads latch.prt, which is also the full name of the last file.
  std::map<std::string, std::string> file_of_name;
  for (const char* file : named_in_order) {
    // emplace leaves an existing entry alone, so on a clash fresh is false and held still points
    // to the file that took the name first, which the message prints.
    const auto [held, fresh] = file_of_name.emplace(name(PART_name_for_display(4, file)), file);
    EXPECT_TRUE(fresh) << file << " takes the name of " << held->second << ": " << held->first;
  }
  for (const auto& [unique, file] : file_of_name) {
    EXPECT_EQ(name(PART_name_for_display(4, file.c_str())), unique) << "a name stays with its file";
  }
}

TEST_F(PartStateTest, FactsOfPartsAndTheContext) {
  EXPECT_FALSE(PART_ask_read_only(part_));
  PART_set_read_only(part_, true);
  PART_set_incomplete(part_, true);
  PART_set_workset(part_, true);
  PART_set_subset_part(part_, true);
  EXPECT_TRUE(PART_ask_read_only(part_));
  EXPECT_TRUE(PART_ask_incomplete(part_));
  auto* p = Kora::OM::TagToTypedPointer<Kora::PART_part>(part_, Kora::PART_partClassId);
  EXPECT_TRUE(p->IsWorkset());
  EXPECT_TRUE(p->IsSubset());
  PART_set_subset_part(part_, false);
  EXPECT_FALSE(PART_is_augmented_data_part(part_));
  // A part stays initially transient once it has been transient.
  EXPECT_FALSE(PART_ask_initially_transient(part_));
  PART_set_transient_object(part_, true);
  PART_set_transient_object(part_, false);
  EXPECT_FALSE(PART_ask_transient_object(part_));
  EXPECT_TRUE(PART_ask_initially_transient(part_));
  // Each pair compares two ways of asking for the same thing, so the checks hold whatever the
  // current context happens to be.
  EXPECT_EQ(Kora::Part::Context::GetCoreRootPartTag(), CONTEXT_ask_root_part());
  EXPECT_EQ(Kora::Part::Context::GetActiveRootPartTag(), CONTEXT_ask_display_part());
  EXPECT_EQ(Kora::Part::Context::GetActiveWorkOccTag(), CONTEXT_ask_work_occ());
  EXPECT_FALSE(RTENV_ask_cpd_active());

  // Created before the widget so that the widget belongs to it. factors[1] is then metres per
  // inch, 0.0254, and factors[0] its inverse, about 39.37; for the millimetre part factors[0] is
  // 1000.
  const tag_t inch = PART_create("state_inch_part", PART_UNITS_INCH);
  Widget* w = NewWidget();
  double factors[2];
  PART_ask_ps_scale_factors(w->GetTag(), factors);
  EXPECT_DOUBLE_EQ(factors[1], 0.0254) << "an object stands for its part";
  EXPECT_DOUBLE_EQ(factors[0] * factors[1], 1.0);
  PART_ask_ps_scale_factors(part_, factors);
  EXPECT_DOUBLE_EQ(factors[0], 1000.0);
  OM_EXPECT_CODE(PART_ask_ps_scale_factors(NULL_TAG, factors), PART_ERR_NOT_A_PART);
  PART_close(inch);
}

// The loader is handed over as a plain function, so it leaves the part it made and the name it was
// asked for in these two globals.
tag_t g_loaded = NULL_TAG;
std::string g_asked;
tag_t LoadByName(const char* name, const char*) {
  g_asked = name;
  g_loaded = PART_create(name, PART_UNITS_MM);
  // Left partial on purpose: if the part is fully loaded afterwards, the ensuring code did that
  // and not this loader.
  PART_set_fully_loaded(g_loaded, false);
  return g_loaded;
}

TEST_F(PartStateTest, LoadStatesAndEnsuringPartsLoaded) {
  tag_t assembly = NULL_TAG;
  tag_t child = NULL_TAG;
  const tag_t occurrence = MakeAssemblyOccurrence(&assembly, &child);
  PART_set_fully_loaded(child, false);
  EXPECT_EQ(PART_ask_load_state_of_part(child), PART_LOAD_STATE_PARTIAL);
  EXPECT_TRUE(PART_partially_loaded(child));
  // A partial part already counts as unloaded for an entity chain, although its load state is
  // partial and not "not loaded".
  EXPECT_TRUE(RM_entity_chain_is_unloaded(child, 70));
  EXPECT_FALSE(RM_entity_chain_is_fully_loaded(child, 70));
  EXPECT_EQ(PART_ask_load_state_of_part(NULL_TAG), PART_LOAD_STATE_NOT_LOADED);
  // The file of an occurrence is the assembly that holds it, not the child part it shows.
  EXPECT_EQ(TAG_ask_file_id_of_tag(occurrence), assembly);
  EXPECT_EQ(TAG_ask_load_state_of_file_id(assembly), 0);

  // One object serves both loads: the occurrence is added once and stays added for the second
  // call. What gets loaded is the part the occurrence shows, here child.
  Kora::Part::EnsurePrototypePartsLoaded prototypes;
  prototypes.AddOccurrence(occurrence);
  prototypes.PerformLoadToPartial();
  EXPECT_EQ(prototypes.GetLoadStatus().failed, 0);
  EXPECT_TRUE(PART_partially_loaded(child)) << "partial loading keeps a partial part";
  prototypes.PerformLoadToFully();
  EXPECT_TRUE(PART_is_part_fully_loaded(child));

  // A component whose part is not loaded is loaded through the part loader.
  const std::string child_name = PART_ask_name(child);
  // The name was copied first because the tag stops standing for an open part here. The component
  // stays in the assembly and asks for its part by that name.
  PART_close(child);
  // The former loader is kept and put back right after the load, so that later tests do not get
  // LoadByName. No check that could return early stands in between.
  ASSY_part_loader_fn_t former = ASSY_register_part_loader(LoadByName);
  Kora::Part::EnsurePartsLoaded load;
  // The assembly itself is open. Only by including its children does the load reach the component
  // whose part was closed.
  load.AddObjectInPart(assembly);
  load.SetIncludeChildren(true);
  load.PerformLoadToFully();
  ASSY_register_part_loader(former);
  EXPECT_EQ(load.GetLoadStatus().failed, 0);
  EXPECT_EQ(g_asked, child_name);
  EXPECT_TRUE(PART_is_part_fully_loaded(g_loaded));

  // Without a loader the missing part is a failure of the load.
  PART_close(g_loaded);
  Kora::Part::EnsurePartsLoaded again;
  // This time the component itself is added and no children are included; it leads to its missing
  // part on its own.
  again.AddObjectInPart(ASSY_ask_components_of_part(assembly).at(0));
  again.PerformLoadToPartial();
  EXPECT_EQ(again.GetLoadStatus().failed, 1);
  EXPECT_EQ(again.GetLoadStatus().failed_names, std::vector<std::string>{child_name});
  // Here no part is an error code, whereas asking for the load state of no part gives an ordinary
  // "not loaded".
  EXPECT_EQ(PART_ensure_this_part_fully_loaded(NULL_TAG), PART_ERR_NOT_A_PART);
}

}  // namespace
}  // namespace masstest
