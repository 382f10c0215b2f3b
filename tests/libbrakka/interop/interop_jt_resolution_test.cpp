// The JT files that show parts to the viewer: folders and leaves, native files and mirror folders,
// data-management specifications, and the visualization datasets of managed parts with their
// LVDSET records.
#include <interop/interop_jt_resolution_internal.h>
#include <interop/interop_jt_spec.h>
#include <kora/assy.h>
#include <kora/error.h>
#include <kora/mach.h>
#include <kora/part.h>
#include <kora/part_attribute.h>
#include <kora/part_state.h>
#include <kora/pman.h>
#include <kora/qkmgr_jt.h>
#include <kora/refset.h>
#include <kora/rm_lvdset.h>
#include <kora/rm_records.h>
#include <kora/sm.h>
#include <qkinterop.h>
#include <qkinterop_jt.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "support/solids_fixture.h"

namespace {

namespace Internal = Kora::QKINTEROPJtInternal;

std::string Take(char* text) {
  std::string out = text != nullptr ? text : "(null)";
  SM_free(text);
  return out;
}

class InteropJtResolution : public solids_fixture::SolidsTest {
 protected:
  void SetUp() override {
    SolidsTest::SetUp();
    Reset();
    ASSY_set_model_reference_sets({"MODEL"});
  }
  void TearDown() override {
    Reset();
    SolidsTest::TearDown();
  }
  static void Reset() {
    Internal::ResetSessionSettings();
    QKMGR_forget_jt_datasets();
    RTENV_set_qkmanager_active(false);
    unsetenv("QKII_LUMIVUE_DIR");
    unsetenv("QKII_INTEROP_DONT_REVERT_TO_MODEL_JT");
  }
  static tag_t NamedPart(const std::string& file, std::initializer_list<const char*> sets) {
    const tag_t part = PART_create(file.c_str(), PART_UNITS_MM);
    PART_set_filename_of_part(part, file.c_str());
    for (const char* set : sets) OCC_create_ref_set(part, set);
    return part;
  }
  void Touch(const std::string& file) {
    std::filesystem::create_directories(std::filesystem::path(file).parent_path());
    std::ofstream(file) << "jt";
  }
  static std::string Lvdset(tag_t part) {
    const tag_t holder = PART_find_part_attribute(part);
    if (RM_ask_string_element_count(holder, RM_LVDSET_RECORD_KEY) == 0) return "(none)";
    return RM_read_string_element(holder, RM_LVDSET_RECORD_KEY, 1);
  }
};

TEST_F(InteropJtResolution, MirrorFoldersOfPartFolders) {
  const struct {
    const char* folder;
    const char* mirror;
  } cases[] = {
      {"C:\\parts", "B\\C_drive\\parts"},
      {"d:parts", "B\\d_drive\\parts"},
      {"\\\\server\\share", "B/root_server\\share"},
      {"\\\\", "B/root"},
      {"/work/parts", "B/dir_work/parts"},
      {"parts", "B/dir_parts"},
  };
  for (const auto& c : cases) EXPECT_EQ(Internal::MirrorFolder("B", c.folder), c.mirror) << c.folder;
}

TEST_F(InteropJtResolution, NativeFilesBesideThePartOrInTheMirror) {
  const std::string parts = dir_ + "/parts";
  const std::string part_file = parts + "/wheel.prt";
  char* folder = nullptr;
  char* leaf = nullptr;
  QKINTEROP_ask_jt_dir_and_leaf(part_file.c_str(), "MODEL", &folder, &leaf);
  EXPECT_EQ(Take(folder), parts);
  EXPECT_EQ(Take(leaf), "wheel__MODEL");
  QKINTEROP_ask_jt_dir_and_leaf(part_file.c_str(), nullptr, nullptr, &leaf);
  EXPECT_EQ(Take(leaf), "wheel");

  const std::string mirror_base = dir_ + "/mirror";
  setenv("QKII_LUMIVUE_DIR", mirror_base.c_str(), 1);
  EXPECT_EQ(Take(QKINTEROP_get_native_jt_spec(part_file.c_str(), "MODEL")), "(null)");
  const std::string mirrored = Internal::MirrorFolder(mirror_base, parts) + "/wheel__MODEL.jt";
  Touch(mirrored);
  EXPECT_EQ(Take(QKINTEROP_get_native_jt_spec(part_file.c_str(), "MODEL")), mirrored);
  // The mirror base is read once per session.
  unsetenv("QKII_LUMIVUE_DIR");
  EXPECT_EQ(Take(QKINTEROP_get_native_jt_spec(part_file.c_str(), "MODEL")), mirrored);
  Internal::ResetSessionSettings();
  EXPECT_EQ(Take(QKINTEROP_get_native_jt_spec(part_file.c_str(), "MODEL")), "(null)");

  Touch(parts + "/wheel__MODEL.jt");
  setenv("QKII_LUMIVUE_DIR", mirror_base.c_str(), 1);
  EXPECT_EQ(Take(QKINTEROP_find_native_jt_file(part_file.c_str(), "MODEL", &leaf)), parts + "/wheel__MODEL.jt");
  EXPECT_EQ(Take(leaf), "wheel__MODEL");
}

TEST_F(InteropJtResolution, APartFileThatCannotBeSplitRaisesTheFileFailure) {
  try {
    QKINTEROP_get_native_jt_spec("", "MODEL");
    ADD_FAILURE() << "an empty part file name was split";
  } catch (const Kora::Error::Exception& e) {
    EXPECT_EQ(e.askCode(), 640005);  // the file layer's bad name
    EXPECT_EQ(e.askMessage(), "Failed to split filespec \"\"");
  }
}

TEST_F(InteropJtResolution, DataManagementSpecifications) {
  const tag_t part = NamedPart("@DB/4711/A", {"MODEL", "LIGHT"});
  const tag_t plain = NamedPart("@DB/4712/A", {});
  const struct {
    bool v10;
    tag_t part;
    const char* ref_set;
    const char* spec;
  } cases[] = {
      {true, part, "MODEL", "/ds,AAAAAAAAAAAAAA/MODEL$.jt"},
      {true, part, "LIGHT", "/ds,AAAAAAAAAAAAAA/LIGHT.jt"},
      {true, NULL_TAG, "MODEL", "/ds,AAAAAAAAAAAAAA/MODEL.jt"},
      {true, plain, "None", "/ds,AAAAAAAAAAAAAA/None$.jt"},  // no model set and no set of the name
      {false, part, "MODEL", "&dataset=ds&ref_set=MODEL"},
  };
  for (const auto& c : cases) {
    QKMGR_set_qj_is_v10(c.v10);
    EXPECT_EQ(Take(QKINTEROP_format_qkmgr_jt_spec(c.part, "ds", c.ref_set)), c.spec) << c.ref_set;
  }
}

TEST_F(InteropJtResolution, VisualizationDatasetsOfManagedParts) {
  RTENV_set_qkmanager_active(true);
  const std::string jt = dir_ + "/any.jt";
  Touch(jt);
  struct Case {
    const char* what;
    const char* part_file;
    const char* record;  // the LVDSET record before, null for none
    const char* ref_set;
    bool dont_revert;
    const char* dataset;
    const char* use;
    const char* record_after;
  };
  const Case cases[] = {
      {"the reference set's own dataset", "@DB/4711/A", nullptr, "LIGHT", false, "4711_A_LIGHT", "LIGHT",
       "4711_A_LIGHT 4711/A"},
      {"reverting to the model", "@DB/4711/A", nullptr, "OTHER", false, "4711_A", "MODEL", "4711_A 4711/A"},
      {"no reverting", "@DB/4711/A", nullptr, "OTHER", true, "(null)", "(null)", "(none)"},
      {"a record of another identifier", "@DB/4711/A", "REC 9999/Z", "MODEL", false, "4711_A", "MODEL",
       "4711_A 4711/A"},
      {"the record of the part", "@DB/4711/A", "REC 4711/A", "MODEL", false, "REC", "MODEL", "REC 4711/A"},
      {"a record read for the model only", "@DB/4711/A", "REC 4711/A", "LIGHT", false, "4711_A_LIGHT", "LIGHT",
       "4711_A_LIGHT 4711/A"},
      {"a record without identifier, no reverting", "@DB/4711/A", "REC", "LIGHT", true, "REC", "LIGHT", "REC"},
      {"no model set: the entire part", "@DB/4713/A", nullptr, "OTHER", false, "4713_A", "None", "4713_A 4713/A"},
      {"no datasets", "@DB/4714/A", nullptr, "MODEL", false, "(null)", "(null)", "(none)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Reset();
    RTENV_set_qkmanager_active(true);
    ASSERT_EQ(QKMGR_import_jt_file("@DB/4711/A", true, "", jt.c_str(), nullptr), 0);
    ASSERT_EQ(QKMGR_import_jt_file("@DB/4711/A", false, "LIGHT", jt.c_str(), nullptr), 0);
    ASSERT_EQ(QKMGR_import_jt_file("@DB/4713/A", true, "", jt.c_str(), nullptr), 0);
    if (c.dont_revert) setenv("QKII_INTEROP_DONT_REVERT_TO_MODEL_JT", "1", 1);
    const bool with_model = std::string(c.part_file) != "@DB/4713/A";
    const tag_t part = with_model ? NamedPart(c.part_file, {"MODEL", "LIGHT"}) : NamedPart(c.part_file, {"LIGHT"});
    if (c.record != nullptr) {
      const std::string record = c.record;
      const size_t blank = record.find(' ');
      QKINTEROP_set_lvdset_record(part, record.substr(0, blank).c_str(),
                                  blank == std::string::npos ? nullptr : record.substr(blank + 1).c_str());
    }
    char* use = nullptr;
    EXPECT_EQ(Take(QKINTEROP_find_lvdset_dataset(part, c.part_file, c.ref_set, &use)), c.dataset);
    EXPECT_EQ(Take(use), c.use);
    EXPECT_EQ(Lvdset(part), c.record_after);
    EXPECT_FALSE(PART_ask_modified(part)) << "the record is no change of the part";
    PART_close(part);
  }
}

}  // namespace

namespace {

class InteropWebPrefix : public InteropJtResolution {
 protected:
  void TearDown() override {
    unsetenv("QKMGR_WebServerAppName");
    unsetenv("QKII_INTEROP_POST_QJ2007");
    PMAN_clear_builtin("QKMGR_WebServerAppName");
    InteropJtResolution::TearDown();
  }
  static int RaisedCode(const char* address) {
    try {
      SM_free(QKINTEROP_get_qkmgr_prefix(address));
    } catch (const Kora::Error::Exception& e) {
      return e.askCode();
    }
    return 0;
  }
};

TEST_F(InteropWebPrefix, PrefixesOfTheWebServer) {
  EXPECT_EQ(Take(QKINTEROP_get_qkmgr_prefix("http://dm")), "(null)") << "without the integration";
  RTENV_set_qkmanager_active(true);
  struct Case {
    const char* what;
    bool v10, configurable, post;
    const char* address;
    const char* prefix;
  };
  const Case cases[] = {
      {"version 10", true, false, false, "http://dm", "http://dm/qj/FileAccess"},
      {"older", false, false, false, "http://dm/", "http://dm/cgi-bin/kvan?KVAN_file=en/system/getjt"},
      {"the name stands in the address", true, false, false, "http://dm/qj", "http://dm/qj/FileAccess"},
      {"a name inside a component is no component", true, false, false, "http://dm/qjx", "http://dm/qjx/qj/FileAccess"},
      {"after 2007", true, false, true, "http://dm:8080/qj/", "http://dm:8080/qj/"},
      {"the deployed name", true, true, false, "http://dm", "http://dm/deployed/FileAccess"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Internal::ResetSessionSettings();
    QKMGR_set_qj_is_v10(c.v10);
    QKMGR_set_qj_has_configurable_app_name(c.configurable);
    QKMGR_set_qj_pref_deployed_app_name("deployed");
    QKMGR_set_post_qj2007(c.post);
    EXPECT_EQ(Take(QKINTEROP_get_qkmgr_prefix(c.address)), c.prefix);
  }
}

TEST_F(InteropWebPrefix, ConfiguredApplicationNamesAndErrors) {
  RTENV_set_qkmanager_active(true);
  QKMGR_set_qj_has_configurable_app_name(true);
  EXPECT_EQ(RaisedCode(""), 3075001);
  EXPECT_EQ(RaisedCode(nullptr), 3075001);
  EXPECT_EQ(RaisedCode("http://dm"), 3075005);

  PMAN_set_builtin("QKMGR_WebServerAppName", "fromdefault");
  QKMGR_set_qj_pref_deployed_app_name("deployed");
  setenv("QKMGR_WebServerAppName", "fromenv", 1);
  EXPECT_EQ(Take(QKINTEROP_get_qkmgr_prefix("http://dm")), "http://dm/fromenv/FileAccess");
  unsetenv("QKMGR_WebServerAppName");
  EXPECT_EQ(Take(QKINTEROP_get_qkmgr_prefix("http://dm")), "http://dm/fromenv/FileAccess") << "found once per session";
  Internal::ResetSessionSettings();
  EXPECT_EQ(Take(QKINTEROP_get_qkmgr_prefix("http://dm")), "http://dm/fromdefault/FileAccess");

  // The environment overrides the system's own answer on the release.
  setenv("QKII_INTEROP_POST_QJ2007", "1", 1);
  EXPECT_TRUE(QKINTEROP_is_post_qj2007());
  setenv("QKII_INTEROP_POST_QJ2007", "no", 1);
  QKMGR_set_post_qj2007(true);
  EXPECT_FALSE(QKINTEROP_is_post_qj2007());
  unsetenv("QKII_INTEROP_POST_QJ2007");
  EXPECT_TRUE(QKINTEROP_is_post_qj2007());
  RTENV_set_qkmanager_active(false);
  EXPECT_FALSE(QKINTEROP_is_post_qj2007());
}

}  // namespace

namespace {

// What the JT search asks of the interop session: its translation count of a part and its folder.
struct Session {
  int version = 0;
  std::string folder;
  int get_version_for_part(tag_t) const { return version; }
  const char* establish_tmp_dir(const char* name, const char*) const {
    EXPECT_STREQ(name, "QKPV");
    return folder.c_str();
  }
};

TEST_F(InteropJtResolution, TheJtFileOfARequest) {
  namespace Jt = Kora::QKINTEROPJt;
  const std::string parts = dir_ + "/parts";
  const std::string part_file = parts + "/wheel.prt";
  const tag_t part = NamedPart(part_file, {"MODEL"});
  Session session{0, dir_ + "/session"};

  Jt::JtSpec spec = Jt::FindJtSpec(&session, part_file.c_str(), part, "MODEL", false);
  EXPECT_EQ(spec.spec, "");
  EXPECT_EQ(spec.leaf, "wheel__MODEL");
  EXPECT_TRUE(spec.requires_translation) << "no JT file anywhere";

  Touch(parts + "/wheel__MODEL.jt");
  spec = Jt::FindJtSpec(&session, part_file.c_str(), part, "MODEL", false);
  EXPECT_EQ(spec.spec, parts + "/wheel__MODEL.jt");
  EXPECT_FALSE(spec.requires_translation);

  // A part the session translated is shown by its translation, and translated again when that
  // file is gone (the native file still shows it meanwhile).
  session.version = 1;
  spec = Jt::FindJtSpec(&session, part_file.c_str(), part, "MODEL", false);
  EXPECT_EQ(spec.spec, parts + "/wheel__MODEL.jt");
  EXPECT_TRUE(spec.requires_translation);
  // Its translation carries the part's tag: another part of that file name elsewhere has its own.
  const std::string translated = session.folder + "/wheel__MODEL_" + std::to_string(part) + ".jt";
  Touch(translated);
  spec = Jt::FindJtSpec(&session, part_file.c_str(), part, "MODEL", false);
  EXPECT_EQ(spec.spec, translated);
  EXPECT_FALSE(spec.requires_translation);
  EXPECT_EQ(Jt::FindJtSpec<Session>(nullptr, part_file.c_str(), part, "MODEL", false).spec,
            parts + "/wheel__MODEL.jt");

  // A managed part: its dataset, unless the lookup is skipped; no native file is looked for.
  RTENV_set_qkmanager_active(true);
  const tag_t managed = NamedPart("@DB/4711/A", {"MODEL"});
  const std::string jt = dir_ + "/any.jt";
  Touch(jt);
  ASSERT_EQ(QKMGR_import_jt_file("@DB/4711/A", false, "MODEL", jt.c_str(), nullptr), 0);
  spec = Jt::FindJtSpec<Session>(nullptr, "@DB/4711/A", managed, "MODEL", false);
  EXPECT_EQ(spec.spec, "/4711_A_MODEL,AAAAAAAAAAAAAA/MODEL$.jt");
  EXPECT_TRUE(spec.is_qkmgr_spec);
  EXPECT_FALSE(spec.requires_translation);
  spec = Jt::FindJtSpec<Session>(nullptr, "@DB/4711/A", managed, "MODEL", true);
  EXPECT_EQ(spec.spec, "");
  EXPECT_FALSE(spec.is_qkmgr_spec);
  EXPECT_TRUE(spec.requires_translation);
}

}  // namespace
