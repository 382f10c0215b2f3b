// JT folders and leaves of part files, file-name sanitising, the part name handed to the
// translator, the tessellation configuration file lookup, and the small word services.
#include <kora/dss_view.h>
#include <kora/error.h>
#include <kora/mach.h>
#include <kora/part.h>
#include <kora/rdebug.h>
#include <kora/sm.h>
#include <kora/view.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "translate/lvtrans_names_internal.h"
#include "translate_fixture.h"

namespace translate_test {
namespace {

// Undoes the process-wide state these tests change, namely the managed mode, two environment
// variables, the debug flags and the work view, so that one test's settings do not reach the next.
class LvtransNamesTest : public TranslateTest {
 protected:
  void TearDown() override {
    RTENV_set_qkmanager_active(false);
    unsetenv("QKII_LV_TESS_CONFIG_FILE");
    unsetenv("QKII_BASE_DIR");
    RDEBUG_clear_all();
    DSS_VIEW__reset();
    TranslateTest::TearDown();
  }
  static void Options(std::initializer_list<std::pair<const char*, const char*>> options) {
    // ASSERT_EQ needs a function returning void and leaves only this helper: after a failed update
    // the calling test still goes on.
    for (const auto& [name, value] : options) ASSERT_EQ(LVTRANS_QK_update_config_option(name, value), 0);
  }
  static std::string Take(char* text) {
    // A null result becomes readable text, since building a std::string from a null pointer is
    // undefined. The copy is taken before the block is freed.
    std::string out = text != nullptr ? text : "(null)";
    SM_free(text);
    return out;
  }
};

TEST_F(LvtransNamesTest, JtFolderAndLeafOfAPartFile) {
  struct Case {
    const char* spec;
    const char* refset;
    bool vismerge;
    const char* folder;
    const char* leaf;
  };
  // The reference set name is appended after two underscores. "None" loses its suffix only under
  // vismerge, a null name gives the bare leaf, and a path ending in a slash leaves nothing before
  // the suffix.
  const Case cases[] = {
      {"/work/parts/wheel.prt", "Model", false, "/work/parts", "wheel__Model"},
      {"/work/parts/wheel.prt", "None", false, "/work/parts", "wheel__None"},
      {"/work/parts/wheel.prt", "None", true, "/work/parts", "wheel"},
      {"/work/parts/wheel.prt", nullptr, false, "/work/parts", "wheel"},
      {"/work/parts/", "Model", false, "/work/parts", "__Model"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.spec) + " " + (c.refset ? c.refset : "(null)"));
    Options({{"vismerge", c.vismerge ? "true" : "false"}});
    // The counter keeps running across rows, so each row compares the difference: one report for a
    // null reference set, otherwise none.
    const int assertions = ERROR_ask_reported_assertions();
    char* folder = nullptr;
    char* leaf = nullptr;
    LVTRANS_QK_ask_jt_dir_and_leaf(c.spec, c.refset, &folder, &leaf);
    EXPECT_EQ(Take(folder), c.folder);
    EXPECT_EQ(Take(leaf), c.leaf);
    EXPECT_EQ(ERROR_ask_reported_assertions() - assertions, c.refset == nullptr ? 1 : 0);
  }
  // Only the leaf asked for.
  char* leaf = nullptr;
  LVTRANS_QK_ask_jt_dir_and_leaf("axle.prt", "Light", nullptr, &leaf);
  EXPECT_EQ(Take(leaf), "axle__Light");
  // A name the file layer refuses (its code 1020005) is raised as 640005, the number the host's
  // callers know a bad file name by.
  for (const std::string bad : {"", "bad\x01name.prt"}) {
    SCOPED_TRACE(bad);
    try {
      LVTRANS_QK_ask_jt_dir_and_leaf(bad.c_str(), "Light", &leaf, nullptr);
      // Reached only when the call returns instead of raising.
      ADD_FAILURE() << "a bad specification was split";
    } catch (const Kora::Error::Exception& e) {
      EXPECT_EQ(e.askCode(), 640005);
      EXPECT_EQ(e.askMessage(), "Failed to split filespec \"" + bad + "\"");
    }
  }
}

TEST_F(LvtransNamesTest, ManagedLeavesAreSanitisedWhenTheTranslatorAsks) {
  RTENV_set_qkmanager_active(true);
  Options({{"appendQJIdentifiers", "UNIQUE_ITEM_IDENTIFIERS"}, {"autoNameSanitize", "TRUE"},
           {"FilenameSanitizeSet", "-"}, {"FilenameSanitizeSetAdd", "B-"}});
  char* leaf = nullptr;
  // The two sets together hold "-" and "B", each replaced by an underscore. AB-12 becomes A__12
  // and the revision B becomes one underscore after the one that separates it from the item. The
  // suffix __Model follows, which makes four underscores in a row.
  LVTRANS_QK_ask_jt_dir_and_leaf("@DB/AB-12/B", "Model", nullptr, &leaf);
  EXPECT_EQ(Take(leaf), "A__12____Model");
}

TEST_F(LvtransNamesTest, SanitisingFollowsTheConfiguredSet) {
  struct Case {
    const char* enabled;
    const char* add;
    const char* remove;
    const char* out;
  };
  // The set in force is the base "- " plus the added characters minus the removed ones. Adding #
  // and removing the blank leaves - and #, so "a-b c#d" becomes "a_b c_d". Removing x, which is
  // not in the set, changes nothing. Only "true" and "TRUE" switch sanitising on; "True" does not.
  const Case cases[] = {
      {"true", "", "", "a_b_c#d"},       {"TRUE", "#", "", "a_b_c_d"},  {"True", "#", "", "a-b c#d"},
      {"true", "", "x", "a_b_c#d"},      {"true", "#", " ", "a_b c_d"}, {"false", "", "", "a-b c#d"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.enabled) + " +" + c.add + " -" + c.remove);
    // All four options are written for each row, because the values of the row before would
    // otherwise stay in force.
    Options({{"autoNameSanitize", c.enabled}, {"FilenameSanitizeSet", "- "}, {"FilenameSanitizeSetAdd", c.add},
             {"FilenameSanitizeSetDelete", c.remove}});
    EXPECT_EQ(Kora::Lvtrans::SanitizeFileName("a-b c#d"), c.out);
  }
}

TEST_F(LvtransNamesTest, PartNameOfNativeAndManagedParts) {
  char* name = nullptr;
  char* folder = nullptr;
  LVTRANS_QK_get_part_name(NULL_TAG, &name, &folder);
  EXPECT_EQ(name, nullptr);
  const std::string file = dir_ + "/hub.prt";
  PART_set_filename_of_part(part_, file.c_str());
  LVTRANS_QK_get_part_name(part_, &name, &folder);
  EXPECT_EQ(Take(name), "hub.prt");
  EXPECT_EQ(Take(folder), dir_);

  RTENV_set_qkmanager_active(true);
  PART_set_filename_of_part(part_, "@DB/4711/C");
  // Take freed the string but left the pointer set. Clearing it gives the null check below a
  // meaning: a managed part has no folder, and its name is the item 4711 without the revision C.
  folder = nullptr;
  LVTRANS_QK_get_part_name(part_, &name, &folder);
  EXPECT_EQ(Take(name), "4711");
  EXPECT_EQ(folder, nullptr);
}

TEST_F(LvtransNamesTest, TessellationConfigurationFileIsLookedForInTurn) {
  const std::filesystem::path before = std::filesystem::current_path();
  // One of the places searched is the current directory, so it has to be a folder the test
  // controls.
  std::filesystem::current_path(dir_);
  EXPECT_FALSE(LVTRANS_QK_check_config_file());
  setenv("QKII_LV_TESS_CONFIG_FILE", (dir_ + "/missing.config").c_str(), 1);
  std::filesystem::create_directories(dir_ + "/base/lvtrans");
  setenv("QKII_BASE_DIR", (dir_ + "/base").c_str(), 1);
  // Both variables are set now, but one names a missing file and the other a folder that does not
  // yet hold tessQK.config.
  EXPECT_FALSE(LVTRANS_QK_check_config_file());
  std::ofstream(dir_ + "/base/lvtrans/tessQK.config") << "chordTol=0.1\n";
  EXPECT_TRUE(LVTRANS_QK_check_config_file());
  // Each file is removed before the next is written, so each success comes from one place alone.
  // The variable naming a missing file does not stop the search from going on to the other places.
  std::filesystem::remove(dir_ + "/base/lvtrans/tessQK.config");
  std::ofstream(dir_ + "/tess.config") << "chordTol=0.1\n";
  EXPECT_TRUE(LVTRANS_QK_check_config_file());
  std::filesystem::remove(dir_ + "/tess.config");
  std::ofstream(dir_ + "/mine.config") << "chordTol=0.1\n";
  setenv("QKII_LV_TESS_CONFIG_FILE", (dir_ + "/mine.config").c_str(), 1);
  EXPECT_TRUE(LVTRANS_QK_check_config_file());
  // The current directory belongs to the whole process. The checks above are expectations, so a
  // failed one still gets here.
  std::filesystem::current_path(before);
}

TEST_F(LvtransNamesTest, WordServices) {
  // A backslash goes before each comma, equals sign and backslash: a,b=c\d becomes a\,b\=c\\d.
  EXPECT_EQ(LVTRANS_QK_cleanseRefsetname("a,b=c\\d").utf8_str(), std::string("a\\,b\\=c\\\\d"));
  EXPECT_EQ(LVTRANS_QK_cleanseRefsetname("Model").utf8_str(), std::string("Model"));
  // Values outside 0 to 2, here 3 and -1, fall back to NONE.
  const std::pair<int, const char*> words[] = {{0, "NONE"}, {1, "LOW"}, {2, "HIGH"}, {3, "NONE"}, {-1, "NONE"}};
  for (const auto& [value, word] : words) EXPECT_STREQ(LVTRANS_QK_map_enum_to_texture_quality(value), word);
  // Upper and lower case count the same, and true and false are taken as 1 and 0. An unknown word
  // such as "best" gives 0.
  const std::pair<const char*, int> values[] = {{"false", 0}, {"TRUE", 1}, {"none", 0}, {"Low", 1},
                                                {"high", 2},  {"best", 0}, {"", 0}};
  for (const auto& [word, value] : values) EXPECT_EQ(LVTRANS_QK_map_texture_quality_to_enum(word), value) << word;
}

TEST_F(LvtransNamesTest, StudioModeFollowsTheWorkViewsRendering) {
  EXPECT_FALSE(LVTRANS_QK_isStudioMode());
  const tag_t view = VIEW_create(part_, "TRIMETRIC", false);
  DSS_VIEW_set_work_view(view);
  // Having a work view is not enough; the answer changes only once that view's rendering style is
  // set to 5.
  EXPECT_FALSE(LVTRANS_QK_isStudioMode());
  DSS_VIEW_set_rendering_style(view, 5);
  EXPECT_TRUE(LVTRANS_QK_isStudioMode());
}

TEST_F(LvtransNamesTest, LoadPartFindsLoadedPartsAndNeverRaises) {
  const std::string file = dir_ + "/loaded.prt";
  PART_set_filename_of_part(part_, file.c_str());
  RDEBUG__enabled = true;
  RDEBUG_set_flag("LVTRANS_jt", 1);
  // The part is found by its file name and its existing tag comes back, while the missing file
  // below gives a null tag instead of an exception.
  EXPECT_EQ(LVTRANS_QK_load_part(file.c_str()), part_);
  EXPECT_EQ(LVTRANS_QK_load_part((dir_ + "/missing.prt").c_str()), NULL_TAG);
  const std::string log = SYSLOG_ask_contents();
  // The fixture's TearDown does not set this switch itself, so it is turned off here, after the
  // log has been read.
  RDEBUG__enabled = false;
  // The spelling has to match the logged text exactly. Both calls log the loading line, but only
  // the first finds its part already loaded.
  EXPECT_EQ(Count(log, "++++LVTRANS : Part is aleady loaded...Nothing to do.\n"), 1);
  EXPECT_EQ(Count(log, "++++LVTRANS : Laoding part "), 2);
}

}  // namespace
}  // namespace translate_test
