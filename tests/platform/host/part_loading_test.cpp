// Loading parts by file name: the part of a file found in the session or through the part loader,
// its components' parts by the component load option, the user's abort between components, the
// load status, loading what a reference set needs, the user's modified mark, and a selection list
// filled with many objects at once.
#include <kora/assy.h>
#include <kora/callback.h>
#include <kora/part_load.h>
#include <kora/part_loading.h>
#include <kora/part_state.h>
#include <kora/part_structure.h>
#include <kora/refset.h>
#include <kora/select_object_list.h>
#include <kora/ui_dialogs.h>

#include <functional>
#include <string>
#include <vector>

#include "om_test_support.h"

namespace {

// The part loader of the tests: makes a partially loaded part of the name asked for, unless the
// name is refused; notes the names asked; may raise the user's abort as it loads.
struct Loader {
  // Filled before the refusal check, so a refused name is listed too, and the order is that of the
  // calls.
  static inline std::vector<std::string> asked;
  static inline std::vector<std::string> refused;
  static inline bool abort_while_loading = false;
  static tag_t Load(const char* name, const char*) {
    asked.emplace_back(name);
    for (const std::string& r : refused) {
      if (r == name) return NULL_TAG;
    }
    // The request is raised before the part is made, yet the part is still returned, so the load
    // under test receives a good part together with a pending abort.
    if (abort_while_loading) ABORT_request_abort();
    const tag_t part = PART_create(name, PART_UNITS_MM);
    // Marked partial so that a part found fully loaded afterwards owes that to the load under test
    // and not to its creation.
    PART_set_fully_loaded(part, false);
    return part;
  }
};

// Puts the test loader in place of the registered one for each test. The loader's notes, the
// component load option and the abort flag outlive a single test, so they are reset here.
class PartLoading : public omtest::OmFixture {
 protected:
  void SetUp() override {
    OmFixture::SetUp();
    Loader::asked.clear();
    Loader::refused.clear();
    Loader::abort_while_loading = false;
    // The loader registered before is kept, so that TearDown can put it back.
    old_loader_ = ASSY_register_part_loader(Loader::Load);
    ABORT_clear_abort();
  }
  void TearDown() override {
    ASSY_register_part_loader(old_loader_);
    // Tests change the option without restoring it, so it goes back to the partial setting here,
    // which is what the tests that set no option rely on.
    ASSY_set_component_load_option(ASSY_COMPONENT_LOAD_PARTIAL);
    ABORT_clear_abort();
    OmFixture::TearDown();
  }
  // An assembly "top" of the file "/parts/top.prt", partially loaded, with components of "a"
  // (partially loaded) and "b", "a" holding a component of "c"; "b" and "c" are closed, so that
  // the loader is asked for them.
  tag_t Structure(const std::string& stem) {
    // The stem keeps the names apart when a test builds several structures in one session, since
    // PART_create refuses a name already in use.
    const tag_t top = PART_create((stem + "top").c_str(), PART_UNITS_MM);
    PART_set_filename_of_part(top, ("/parts/" + stem + "top.prt").c_str());
    const tag_t a = PART_create((stem + "a").c_str(), PART_UNITS_MM);
    const tag_t b = PART_create((stem + "b").c_str(), PART_UNITS_MM);
    const tag_t c = PART_create((stem + "c").c_str(), PART_UNITS_MM);
    // The components are made while all four parts are open, because each call needs the tag of
    // the part it places.
    ASSY_create_component(a, c, "C", nullptr, "");
    ASSY_create_component(top, a, "A", nullptr, "");
    ASSY_create_component(top, b, "B", nullptr, "");
    // Closed after the components were made: "a" and "top" keep components whose parts are gone
    // from the session, which is what sends the load to the loader.
    PART_close(c);
    PART_close(b);
    // The partial marks come last, once nothing more is added to either part.
    PART_set_fully_loaded(a, false);
    PART_set_fully_loaded(top, false);
    return top;
  }
  ASSY_part_loader_fn_t old_loader_ = nullptr;
};

TEST_F(PartLoading, APartOfTheSessionIsLoadedFullyWithItsComponentsByTheOption) {
  struct Case {
    int option;
    std::vector<std::string> asked;
    int fully_loaded_children;
  };
  // In the partial case the walk goes top, a, c, b. "a" is in the session and so is not asked for,
  // which leaves "c" and then "b". With full loading the same two are asked for and all three
  // children end up full.
  const Case cases[] = {
      {ASSY_COMPONENT_LOAD_NONE, {}, 0},
      {ASSY_COMPONENT_LOAD_PARTIAL, {"c", "b"}, 0},
      {ASSY_COMPONENT_LOAD_FULL, {"c", "b"}, 3},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.option);
    const std::string stem = "load" + std::to_string(++n) + "_";
    const tag_t top = Structure(stem);
    // Drops the names noted for the case before, as the list is shared by the whole loop.
    Loader::asked.clear();
    ASSY_set_component_load_option(c.option);
    PART_load_status_s status;
    tag_t part = NULL_TAG;
    EXPECT_EQ(PART_load(("/parts/" + stem + "top.prt").c_str(), &part, &status), 0);
    EXPECT_EQ(part, top);
    EXPECT_TRUE(PART_is_part_fully_loaded(top));
    EXPECT_FALSE(status.failed);
    EXPECT_EQ(status.n_parts, 0);
    std::vector<std::string> expected;
    for (const std::string& name : c.asked) expected.push_back(stem + name);
    EXPECT_EQ(Loader::asked, expected) << "depth first, in component order";
    int fully = 0;
    for (const char* name : {"a", "b", "c"}) {
      const tag_t child = PART_find_part((stem + name).c_str());
      // A child may be absent: with no component loading "b" and "c" stay closed and "a" stays
      // partial, so the count is 0.
      if (child != NULL_TAG && PART_is_part_fully_loaded(child)) ++fully;
    }
    EXPECT_EQ(fully, c.fully_loaded_children);
    EXPECT_EQ(ASSY_ask_component_load_option(), c.option) << "the load leaves the option";
    PART_free_load_status(&status);
  }
  EXPECT_THROW(ASSY_set_component_load_option(3), Kora::Error::Exception);
  // The refused value 3 leaves the setting of the last case in place.
  EXPECT_EQ(ASSY_ask_component_load_option(), ASSY_COMPONENT_LOAD_FULL);
}

TEST_F(PartLoading, APartOutsideTheSessionComesFromThePartLoader) {
  EXPECT_EQ(ASSY_ask_part_loader(), &Loader::Load);
  tag_t part = NULL_TAG;
  PART_load_status_s status;
  EXPECT_EQ(PART_load("/parts/bracket.prt", &part, &status), 0);
  ASSERT_NE(part, NULL_TAG);
  // The part name is the file name without directory and extension, so "/parts/bracket.prt" is
  // asked for as "bracket".
  EXPECT_EQ(std::string(PART_ask_name(part)), "bracket");
  // The test loader sets no file name, so this one was put on the part by the load.
  EXPECT_EQ(std::string(PART_ask_filename_of_part(part)), "/parts/bracket.prt");
  EXPECT_TRUE(PART_is_part_fully_loaded(part)) << "the loader gave it partially loaded";
  PART_free_load_status(&status);
  // A second load finds it in the session.
  EXPECT_EQ(PART_load("/parts/bracket.prt", nullptr, &status), 0);
  // Two loads but one entry: the second was answered from the session. It also passed a null part
  // pointer, which is accepted.
  EXPECT_EQ(Loader::asked, (std::vector<std::string>{"bracket"}));
  PART_free_load_status(&status);
}

TEST_F(PartLoading, FailuresAreReportedInTheStatus) {
  PART_load_status_s status;
  // Starts as a non-null value, so that the check below proves that a failing load writes
  // NULL_TAG.
  tag_t part = 1;
  EXPECT_EQ(PART_load("", &part, &status), PART_LOAD_ERR_BAD_FILE_NAME);
  EXPECT_EQ(part, NULL_TAG);
  EXPECT_TRUE(status.failed);
  PART_free_load_status(&status);
  // Freeing also resets the fields, so the same status can be used for the next load.
  EXPECT_EQ(status.n_parts, 0);
  EXPECT_EQ(status.names, nullptr);

  Loader::refused = {"missing"};
  EXPECT_EQ(PART_load("/parts/missing.prt", &part, &status), PART_LOAD_ERR_NOT_FOUND);
  EXPECT_TRUE(status.failed);
  ASSERT_EQ(status.n_parts, 1);
  // A file that fails is listed by the path given, whereas a failed component further down is
  // listed by its part name, "fail_c".
  EXPECT_STREQ(status.names[0], "/parts/missing.prt");
  EXPECT_EQ(status.statuses[0], PART_LOAD_ERR_NOT_FOUND);
  PART_free_load_status(&status);

  // A component's part that cannot be had is counted; the part itself is loaded.
  const tag_t top = Structure("fail_");
  // "fail_c" is reached before "fail_b", so finding "fail_b" at the end shows that the walk went
  // past the failure.
  Loader::refused = {"fail_c"};
  EXPECT_EQ(PART_load("/parts/fail_top.prt", &part, &status), 0);
  EXPECT_EQ(part, top);
  EXPECT_FALSE(status.failed);
  ASSERT_EQ(status.n_parts, 1);
  EXPECT_STREQ(status.names[0], "fail_c");
  EXPECT_NE(PART_find_part("fail_b"), NULL_TAG) << "the load goes on after a failed component";
  PART_free_load_status(&status);
  PART_free_load_status(nullptr);
}

TEST_F(PartLoading, TheUsersAbortStopsTheLoadBetweenComponents) {
  const tag_t top = Structure("abort_");
  // The loader raises the request on its first call, the one for "abort_c", so "abort_b" is the
  // component that must not be reached.
  Loader::abort_while_loading = true;
  PART_load_status_s status;
  // An abort is not an error: the call returns 0 and the stop is seen in user_abort alone.
  EXPECT_EQ(PART_load("/parts/abort_top.prt", nullptr, &status), 0);
  EXPECT_TRUE(status.user_abort);
  EXPECT_FALSE(status.failed);
  EXPECT_EQ(Loader::asked, (std::vector<std::string>{"abort_c"})) << "stopped before the next component";
  EXPECT_FALSE(ABORT_ask_flag_status()) << "the load took the request";
  EXPECT_TRUE(PART_is_part_fully_loaded(top));
  EXPECT_NE(PART_find_part("abort_c"), NULL_TAG) << "what was loaded stays";
  EXPECT_EQ(PART_find_part("abort_b"), NULL_TAG);
  PART_free_load_status(&status);

  // While aborts are locked out the request waits.
  const tag_t again = Structure("locked_");
  PART_set_fully_loaded(again, false);
  Loader::asked.clear();
  // The loader still raises the request on each call, but at this level the load does not act on
  // it, so both "c" and "b" are asked for.
  const int level = ABORT_set_lock_level(1);
  EXPECT_EQ(PART_load("/parts/locked_top.prt", nullptr, &status), 0);
  ABORT_set_lock_level(level);
  EXPECT_FALSE(status.user_abort);
  EXPECT_EQ(Loader::asked.size(), 2u);
  // Still pending after the load, unlike the unlocked case above; TearDown clears it.
  EXPECT_TRUE(ABORT_ask_flag_status());
  PART_free_load_status(&status);
}

TEST_F(PartLoading, EnsuringAReferenceSetLoadsThePartAndTheComponentsInTheSet) {
  const tag_t top = Structure("refset_");
  const tag_t set = OCC_create_ref_set(top, "LIGHT");
  const std::vector<tag_t> components = ASSY_ask_components_of_part(top);
  ASSERT_EQ(components.size(), 2u);
  // Components come in the order of creation, A then B, so index 1 is the component of "b".
  OCC_add_to_reference_set(set, components[1], false);  // only "b"
  PART_load_status_s status;
  PART_load_progress_s progress;

  // The first flag asks for the components, the second for full loading. With the first false, the
  // top part is the single step counted.
  EXPECT_EQ(PART_ensure_ref_set_loaded(top, &status, set, false, true, &progress), 0);
  EXPECT_TRUE(PART_is_part_fully_loaded(top));
  EXPECT_TRUE(Loader::asked.empty()) << "components only when asked";
  EXPECT_EQ(progress.steps, 1);
  PART_free_load_status(&status);

  EXPECT_EQ(PART_ensure_ref_set_loaded(top, &status, set, true, true, nullptr), 0);
  // "a" lies outside the set, so neither it nor the "c" below it is visited.
  EXPECT_EQ(Loader::asked, (std::vector<std::string>{"refset_b"}));
  EXPECT_TRUE(PART_is_part_fully_loaded(PART_find_part("refset_b")));
  PART_free_load_status(&status);

  // The entire part: every component, partially when not fully.
  Loader::refused = {"refset_c"};
  EXPECT_EQ(PART_ensure_ref_set_loaded(top, &status, NULL_TAG, true, false, nullptr), 0);
  // "b" is loaded by now and "a" was in the session from the start, which leaves the refused "c"
  // below "a" as the one failure.
  ASSERT_EQ(status.n_parts, 1);
  EXPECT_FALSE(status.failed);
  EXPECT_FALSE(PART_is_part_fully_loaded(PART_find_part("refset_a")));
  PART_free_load_status(&status);

  // A reference set of another part is refused even though it is a real set.
  const tag_t other = PART_create("refset_other", PART_UNITS_MM);
  EXPECT_EQ(PART_ensure_ref_set_loaded(top, &status, OCC_create_ref_set(other, "X"), false, true, nullptr),
            ASSY_ERR_NOT_REF_SET);
  EXPECT_TRUE(status.failed);
  PART_free_load_status(&status);
  EXPECT_EQ(PART_ensure_ref_set_loaded(NULL_TAG, &status, NULL_TAG, false, true, nullptr), PART_ERR_NOT_A_PART);
  EXPECT_TRUE(status.failed);
  PART_free_load_status(&status);
}

TEST_F(PartLoading, TheUsersModifiedMarkHoldsInATransientModification) {
  {
    // The inner block ends the transient modification before the check, so the mark has to outlast
    // it.
    Kora::Part::ScopedTransientMod transient(part_);
    PART_set_this_part_modified(part_);
  }
  EXPECT_TRUE(PART_ask_modified(part_));
  EXPECT_THROW(PART_set_this_part_modified(NULL_TAG), Kora::Error::Exception);
}

TEST_F(PartLoading, ASelectionListTakesManyObjectsAtOnce) {
  Kora::SELECT_OBJECT_list* list = Kora::SELECT_OBJECT_listFactory::Create(nullptr, false);
  const tag_t other = PART_create("list_other", PART_UNITS_MM);
  const tag_t objects[] = {part_, other, part_};
  // Returns how many objects were added: of three entries the second part_ is a duplicate, which
  // gives 2.
  EXPECT_EQ(list->AddObjects(3, objects), 2) << "each object once";
  EXPECT_EQ(list->GetObjects(), (std::vector<tag_t>{part_, other}));
  const tag_t with_null[] = {other, NULL_TAG};
  EXPECT_THROW(list->AddObjects(2, with_null), Kora::Error::Exception);
}

TEST_F(PartLoading, EveryLoadThatMakesAPartFullRaisesTheFullyLoadedReason) {
  // Static so that the callback can reach it without a capture, which a lambda must not have to
  // convert to a plain function pointer.
  static std::vector<tag_t> told;
  told.clear();
  const CALLBACK_registered_fn_s registered = CALLBACK_add_function(
      PART_fully_loaded_reason, [](int, const void* data, void*) { told.push_back(*static_cast<const tag_t*>(data)); },
      nullptr);
  struct Case {
    const char* path;
    std::function<void(tag_t top)> load;
    std::vector<std::string> told;  // the parts that became full, in order
  };
  // Shared by the loads through their captures and freed after each run, so that the next one
  // starts with an empty status.
  PART_load_status_s status;
  const Case cases[] = {
      {"PART_load, components fully",
       [&](tag_t) {
         ASSY_set_component_load_option(ASSY_COMPONENT_LOAD_FULL);
         PART_load("/parts/t1_top.prt", nullptr, &status);
       },
       {"t1_top", "t1_a", "t1_c", "t1_b"}},
      {"PART_ensure_ref_set_loaded",
       [&](tag_t top) {
         PART_load_progress_s progress;
         PART_ensure_ref_set_loaded(top, &status, NULL_TAG, false, true, &progress);
       },
       {"t2_top"}},
      {"EnsurePartsLoaded",
       [&](tag_t top) {
         Kora::Part::EnsurePartsLoaded load;
         load.AddObjectInPart(top);
         load.SetIncludeChildren(true);
         load.PerformLoadToFully();
       },
       {"t3_top", "t3_a", "t3_c", "t3_b"}},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // The number comes from the place in the table, and the first case spells out "t1_" in its
    // path, as the expected names do in all three. Reordering the table means renaming them.
    const std::string stem = "t" + std::to_string(++n) + "_";
    const tag_t top = Structure(stem);
    told.clear();
    c.load(top);
    PART_free_load_status(&status);
    std::vector<std::string> names;
    for (tag_t part : told) names.emplace_back(PART_ask_name(part));
    // A part is reported before its children, depth first: top, a, c, b.
    EXPECT_EQ(names, c.told);
    // A part already full is not reported again.
    told.clear();
    c.load(top);
    PART_free_load_status(&status);
    EXPECT_TRUE(told.empty());
  }
  // The callback would otherwise stay registered and go on collecting tags in later tests.
  CALLBACK_remove_function(registered);
}

}  // namespace
