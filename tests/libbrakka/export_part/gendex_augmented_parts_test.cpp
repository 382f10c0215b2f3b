// Augmented data parts: the objects their translation takes from the source part and from
// themselves, and the translator entries that hand them to the module.
#include <kora/assy.h>
#include <kora/dm_services.h>
#include <kora/error.h>
#include <kora/ldr.h>
#include <kora/occ.h>
#include <kora/part.h>
#include <kora/part_state.h>
#include <kora/prom.h>
#include <lvtrans.h>
#include <lvtrans_gendex.h>
#include <lvtrans_save.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "export_part/gendex_internal.h"
#include "libbrakka/translate/translate_fixture.h"

namespace {

// Checks which objects an augmented data part contributes to a translation, and that the
// translator entries reach the function table of the loaded module. SetUp builds the bodies of
// both parts but leaves out the component between them; a test that needs the source calls
// AddSource first. The contents tests call the collector, or the step that orders sorted contents,
// directly. The entry tests register a module of their own as lvtrans, whose slots record their
// arguments in the shared g_calls. The last full run works the other way round and reads back the
// log of the module that does the translating.
class GendexAugmentedParts : public translate_test::TranslateTest {
 protected:
  // The work part is the source: two bodies; the augmented part shows it through one component
  // and holds a promotion of the first body and a body of its own.
  void SetUp() override {
    TranslateTest::SetUp();
    source_ = part_;
    first_ = MakeSolids(MakeBlock(), 1).body;
    second_ = MakeSolids(MakeCylinder(), 2).body;
    // The name is derived from the source part's, so the two parts differ in name while both are
    // loaded.
    augmented_ = PART_create((std::string(PART_ask_name(source_)) + "_augmented").c_str(), PART_UNITS_MM);
    PART_set_augmented_data_part(augmented_, true);
    // The Make helpers build in part_, so it points at the augmented part only while its two
    // bodies are made. It must go back to the source before the tests run.
    part_ = augmented_;
    promoted_ = MakeSolids(MakeBlock(), 3).body;
    own_ = MakeSolids(MakeBlock(), 4).body;
    part_ = source_;
    // Only promoted_ is tied to a source body. second_ has no promotion and own_ is none, and
    // those are the differences the expected lists rest on.
    PROM_make_promotion(promoted_, first_);
  }
  // Not part of SetUp, because one case needs an augmented part with no component at all. The
  // identity matrix leaves the source where it is.
  void AddSource() {
    const double identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    ASSY_create_component(augmented_, source_, "SOURCE", identity, "");
  }
  tag_t source_ = NULL_TAG, augmented_ = NULL_TAG;
  tag_t first_ = NULL_TAG, second_ = NULL_TAG, promoted_ = NULL_TAG, own_ = NULL_TAG;
};

TEST_F(GendexAugmentedParts, PromotedBodiesStandForTheirSourceObjects) {
  AddSource();
  // The source is the only component added, so the first child of the root is its occurrence. It
  // is needed below to name second_ as seen through the component.
  const tag_t source_occ = OCC_ask_children_of_part_occ(OCC_ask_root_part_occ(augmented_)).front();
  // The contents show the component's bodies through occurrences, and the promotion through its
  // promoted occurrence; a merged translation also lists that among the component's objects. The
  // augmented part has no model reference set, so a merged translation takes its own objects only
  // when useRefsets names no sets.
  ASSERT_EQ(LVTRANS_QK_update_config_option("useRefsets", "ALL"), 0);
  // Both modes must give the same lists, in the same order and without the promotion appearing
  // twice.
  for (const bool vismerge : {false, true}) {
    SCOPED_TRACE(vismerge ? "merged" : "not merged");
    ASSERT_EQ(LVTRANS_QK_update_config_option("vismerge", vismerge ? "true" : "false"), 0);
    // A value already in the vector shows that the call appends and does not clear what the caller
    // holds.
    constexpr tag_t kHeld = 999999;
    std::vector<tag_t> objects{kHeld};
    LVTRANS_QK_Gendex_get_augmentedpart_contents(augmented_, false, &objects);
    const tag_t promoted_occ = PROM_ask_occurrence(promoted_);
    ASSERT_NE(promoted_occ, NULL_TAG);
    EXPECT_EQ(objects, (std::vector<tag_t>{kHeld, promoted_occ, own_}))
        << "appended once; a source without promotion left out";
    objects.clear();
    LVTRANS_QK_Gendex_get_augmentedpart_contents(augmented_, true, &objects);
    EXPECT_EQ(objects, (std::vector<tag_t>{promoted_occ, OCC_find_occurrence(source_occ, second_, false), own_}))
        << "a kept source goes in as the component shows it";
  }
}

TEST_F(GendexAugmentedParts, WithoutPromotionsTheSourcePartsObjectsGoInOnlyWhenKept) {
  AddSource();
  // Without its promotion, promoted_ is an ordinary body of the augmented part, so it is listed
  // under its own tag ahead of own_.
  PROM_remove_promotion(promoted_);
  std::vector<tag_t> objects;
  LVTRANS_QK_Gendex_get_augmentedpart_contents(augmented_, false, &objects);
  EXPECT_EQ(objects, (std::vector<tag_t>{promoted_, own_}));
  objects.clear();
  LVTRANS_QK_Gendex_get_augmentedpart_contents(augmented_, true, &objects);
  // The source bodies come first and under their own tags. With a promotion present the same flag
  // gives an occurrence for second_ instead.
  EXPECT_EQ(objects, (std::vector<tag_t>{first_, second_, promoted_, own_}));
}

TEST_F(GendexAugmentedParts, OnePromotedComponentGivesItsStandInsThenOwnThenOtherObjects) {
  using Kora::Lvtrans::SortedContents;
  constexpr tag_t kOtherObject = 888888;  // an object of flag 1: set aside
  SortedContents sorted;
  sorted.own = {own_};
  // 77777 appears in none of the expected lists: an entry whose first value is 2 adds nothing and
  // does not count as a promoted component.
  sorted.components.push_back({2, {77777}, {2}});  // a component reached through a body occurrence
  // The last list runs parallel to the objects: first_ has flag 2, kOtherObject 1 and second_ 2.
  // Without keeping, first_ becomes promoted_, second_ is dropped, and kOtherObject waits until
  // own_ is in, which gives promoted_, own_, kOtherObject.
  sorted.components.push_back({1, {first_, kOtherObject, second_}, {2, 1, 2}});
  std::vector<tag_t> objects;
  EXPECT_TRUE(Kora::Lvtrans::AppendPromotedComponentContents(augmented_, sorted, false, &objects));
  EXPECT_EQ(objects, (std::vector<tag_t>{promoted_, own_, kOtherObject}));
  objects.clear();
  EXPECT_TRUE(Kora::Lvtrans::AppendPromotedComponentContents(augmented_, sorted, true, &objects));
  EXPECT_EQ(objects, (std::vector<tag_t>{promoted_, second_, own_, kOtherObject}));

  // A second entry with first value 1 makes the choice ambiguous. The answer is still true, so an
  // empty list here is a final result and differs from the false below, which hands the decision
  // on.
  sorted.components.push_back({1, {second_}, {2}});
  objects.clear();
  EXPECT_TRUE(Kora::Lvtrans::AppendPromotedComponentContents(augmented_, sorted, true, &objects));
  EXPECT_TRUE(objects.empty()) << "two promoted components give nothing";
  sorted.components.clear();
  EXPECT_FALSE(Kora::Lvtrans::AppendPromotedComponentContents(augmented_, sorted, true, &objects))
      << "without one the source part decides";
}

TEST_F(GendexAugmentedParts, PartsThatAreNoAugmentedPartsOrHaveNoSourceGiveNothing) {
  // The order of the cases matters: the second needs an augmented part without a component, and
  // the third adds one and unloads the source, which is not undone.
  const struct {
    const char* what;
    tag_t part;
    const char* report;
    bool source_unloaded;  // the component to the source is made first, then the source unloaded
  } cases[] = {
      {"a part that is no augmented part", source_, "Supplied part is not an augmented part", false},
      {"an augmented part without a component", augmented_, "Child instance of supplied part is either not present",
       false},
      {"an augmented part whose source is not loaded", augmented_, "Child part of supplied part is either not present",
       true},
  };
  for (const auto& c : cases) {
    if (c.source_unloaded) {
      AddSource();
      // The component must exist before the unload, otherwise this case would stop at the missing
      // component like the one before it.
      PART_unload(source_);
    }
    // Taken anew for each case, so that exactly one report per call is required. The report texts
    // differ, so each search of the log belongs to its own case.
    const int reported = ERROR_ask_reported_assertions();
    std::vector<tag_t> objects;
    LVTRANS_QK_Gendex_get_augmentedpart_contents(c.part, true, &objects);
    EXPECT_TRUE(objects.empty()) << c.what;
    EXPECT_EQ(ERROR_ask_reported_assertions(), reported + 1) << c.what;
    EXPECT_NE(SYSLOG_ask_contents().find(c.report), std::string::npos) << c.what;
  }
}

// A module whose augmented-part slots note what they were given.
struct SlotCalls {
  tag_t part = NULL_TAG;
  bool flag = false;
  std::string text;
  // Keeps the address, not the content, so a test can tell that the slot received the caller's own
  // object.
  Kora::UString* text_object = nullptr;
  void* address = nullptr;
  int calls = 0;
  // Holds the share that the Find slot takes, which makes the reference count visible after the
  // entry returns.
  std::shared_ptr<Kora::DataManagement::IPlmObject> kept;
};
// The slots are plain functions without a context argument, so they can leave their findings only
// in a global. A test resets it before use.
SlotCalls g_calls;
// Both module tables carry this entry, so the table without slots differs from the other one in
// the slots alone.
int Prepare() { return 0; }
bool Translate(tag_t part, bool flag, const char* text, Kora::UString* object, const char*, void* address) {
  // The whole record is replaced, so the running count and the kept object are carried over by
  // hand; leaving them out would reset them to their defaults.
  g_calls = {part, flag, text, object, address, g_calls.calls + 1, g_calls.kept};
  *object = Kora::UString("translated");
  return true;
}
// Updates only some fields, so flag and address still show the previous call. It returns false
// where Translate returns true, so the test sees that the entry passes the slot's own answer on.
bool TranslateOnSave(tag_t part, const char* text, Kora::UString* object, const char*, void*) {
  g_calls.part = part, g_calls.text = text, g_calls.text_object = object, ++g_calls.calls;
  return false;
}
void Process(tag_t part, QKTOLV::qktolv_data_s*, Kora::UString* first, Kora::UString*) {
  g_calls.part = part, g_calls.text_object = first, ++g_calls.calls;
}
tag_t Find(std::shared_ptr<Kora::DataManagement::IPlmObject> object) {
  g_calls.kept = object;
  ++g_calls.calls;
  return 4242;
}
LVTRANS_module_interface MakeTable() {
  // Value initialization sets every field that is not assigned below to zero.
  LVTRANS_module_interface table{};
  table.prepare = Prepare;
  // The casts to void* drop the signatures, so the compiler cannot notice two swapped slots. The
  // order must stay translate, translate on save, process, find.
  table.augmented_parts[0] = reinterpret_cast<void*>(&Translate);
  table.augmented_parts[1] = reinterpret_cast<void*>(&TranslateOnSave);
  table.augmented_parts[2] = reinterpret_cast<void*>(&Process);
  table.augmented_parts[3] = reinterpret_cast<void*>(&Find);
  return table;
}
void* InitModule(int) {
  // Static, because the caller receives a pointer to the table and uses it after this function has
  // returned.
  static LVTRANS_module_interface table = MakeTable();
  return &table;
}

TEST_F(GendexAugmentedParts, EntriesForwardToTheModulesSlots) {
  g_calls = SlotCalls{};
  LDR_register_builtin_module("lvtrans", {{"LVTRANS_init_module", reinterpret_cast<void*>(&InitModule)}});
  Kora::UString text("before");
  int address = 0;
  EXPECT_TRUE(LVTRANS_QK_Gendex_translate_augmentedpart(augmented_, true, "job", &text, "x", &address));
  EXPECT_EQ(g_calls.part, augmented_);
  EXPECT_TRUE(g_calls.flag);
  EXPECT_EQ(g_calls.text, "job");
  EXPECT_EQ(g_calls.address, &address);
  EXPECT_STREQ(text.c_str(), "translated") << "the text object goes in and out";
  EXPECT_FALSE(LVTRANS_QK_Gendex_translate_augmentedpart_onsave(source_, "save", &text, nullptr, nullptr));
  EXPECT_EQ(g_calls.part, source_);
  LVTRANS_QK_Gendex_ProcessAugmentedPart(augmented_, nullptr, &text, nullptr);
  EXPECT_EQ(g_calls.text_object, &text);

  auto object = std::make_shared<Kora::DataManagement::IPlmObject>(Kora::UString("item"), Kora::UString("rev"));
  EXPECT_EQ(LVTRANS_QK_Gendex_FindAugmentedPartTag(object), 4242u);
  // The two owners are the local object and g_calls.kept. A third would mean that the entry had
  // held on to its copy.
  EXPECT_EQ(object.use_count(), 2) << "the slot keeps its own count; the entry's is released";
  // One call for each of the four entries, so none of them reached its slot twice.
  EXPECT_EQ(g_calls.calls, 4);
  // The global would otherwise keep the object alive after the test.
  g_calls.kept.reset();
}

void* InitModuleWithoutSlots(int) {
  static LVTRANS_module_interface table = [] {
    LVTRANS_module_interface t{};
    t.prepare = Prepare;
    return t;
  }();
  return &table;
}

TEST_F(GendexAugmentedParts, AModuleWithoutTheSlotsIsNeverCalledThrough) {
  LDR_register_builtin_module("lvtrans", {{"LVTRANS_init_module", reinterpret_cast<void*>(&InitModuleWithoutSlots)}});
  Kora::UString text("before");
  // An empty slot answers false and leaves the text as it was. The log message checked below tells
  // this apart from a module that answered false itself.
  EXPECT_FALSE(LVTRANS_QK_Gendex_translate_augmentedpart(augmented_, true, "job", &text, "x", nullptr));
  EXPECT_EQ(LVTRANS_QK_Gendex_FindAugmentedPartTag(nullptr), NULL_TAG);
  EXPECT_STREQ(text.c_str(), "before");
  EXPECT_NE(SYSLOG_ask_contents().find("no augmented-part slot 27"), std::string::npos);
}

// The stand-in module translates an augmented part from the contents the library gives it back,
// and finds a loaded part by its data-management object.
TEST_F(GendexAugmentedParts, TheModuleTranslatesTheContentsTheLibraryGivesIt) {
  AddSource();
  ASSERT_EQ(LVTRANS_QK_update_config_option("useRefsets", "ALL"), 0);
  // The counts come from the collector before anything is translated, and the module's log is
  // compared with them. The assertion that they differ matters: with equal counts the log could
  // not show which list was used.
  std::vector<tag_t> expected_kept, expected;
  LVTRANS_QK_Gendex_get_augmentedpart_contents(augmented_, true, &expected_kept);
  LVTRANS_QK_Gendex_get_augmentedpart_contents(augmented_, false, &expected);
  ASSERT_GT(expected_kept.size(), expected.size());
  // The process id keeps test runs that share the temporary folder apart.
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("gendex_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  PART_set_filename_of_part(augmented_, (dir / "wheel_aug.prt").c_str());
  // Asks the module for its log at each use, so every check sees the calls made so far.
  const auto calls = [] {
    return std::string(translate_test::ModuleSymbol<const char* (*)()>("LVTRANS__ask_calls")());
  };

  Kora::UString name;
  EXPECT_TRUE(LVTRANS_QK_Gendex_translate_augmentedpart(augmented_, true, dir.c_str(), &name, nullptr, nullptr));
  EXPECT_STREQ(name.c_str(), "wheel_aug") << "an empty name becomes the part file's";
  EXPECT_TRUE(std::filesystem::exists(dir / "wheel_aug.jt"));
  EXPECT_NE(
      calls().find("translate_augmentedpart wheel_aug objects " + std::to_string(expected_kept.size()) + " keep 1\n"),
      std::string::npos)
      << calls();
  // A name that is given is kept, unlike the empty one above. This entry takes no keep flag, and
  // the log shows that it works with keep 0.
  Kora::UString saved("on_save");
  EXPECT_TRUE(LVTRANS_QK_Gendex_translate_augmentedpart_onsave(augmented_, dir.c_str(), &saved, nullptr, nullptr));
  EXPECT_TRUE(std::filesystem::exists(dir / "on_save.jt"));
  EXPECT_NE(
      calls().find("translate_augmentedpart_onsave on_save objects " + std::to_string(expected.size()) + " keep 0\n"),
      std::string::npos)
      << calls();
  // Processing for a save: the part's folder and name when none are given, and the record told
  // that something was translated.
  QKTOLV::qktolv_data_s data{};
  // Set beforehand, so that the false expected below can only come from the call.
  data.nothing_translated = true;
  Kora::UString folder, leaf;
  LVTRANS_QK_Gendex_ProcessAugmentedPart(augmented_, &data, &folder, &leaf);
  EXPECT_EQ(std::filesystem::path(folder.utf8_str()), dir);
  EXPECT_STREQ(leaf.c_str(), "wheel_aug");
  EXPECT_FALSE(data.nothing_translated);
  EXPECT_NE(calls().find("process_augmentedpart wheel_aug objects " + std::to_string(expected.size())),
            std::string::npos)
      << calls();
  // A part that is no augmented part is not translated.
  Kora::UString source_name;
  EXPECT_FALSE(LVTRANS_QK_Gendex_translate_augmentedpart(source_, true, dir.c_str(), &source_name, nullptr, nullptr));
  EXPECT_FALSE(LVTRANS_QK_Gendex_translate_augmentedpart(NULL_TAG, true, dir.c_str(), &name, nullptr, nullptr));

  // The part of a data-management object: the loaded part whose file it is the object of.
  const std::string spec = "@DB/WHEEL/A";
  DM_SERVICES_add_object(spec.c_str(), "");
  // The part now carries the object's specification as its file name, which is what links the two
  // in the search.
  PART_set_filename_of_part(augmented_, spec.c_str());
  EXPECT_EQ(LVTRANS_QK_Gendex_FindAugmentedPartTag(DM_SERVICES_find_object(spec.c_str(), "")), augmented_);
  EXPECT_EQ(LVTRANS_QK_Gendex_FindAugmentedPartTag(
                std::make_shared<Kora::DataManagement::IPlmObject>(Kora::UString("other"), Kora::UString())),
            NULL_TAG);
  EXPECT_EQ(LVTRANS_QK_Gendex_FindAugmentedPartTag(nullptr), NULL_TAG);
  // Drops the object added above, so that it is not found by later tests.
  DM_SERVICES_reset();
  std::filesystem::remove_all(dir);
}

}  // namespace
