// Foreign file types of the part layer: registering a type, opening files through it and the
// marking of the parts it makes, the names, new parts and templates its loads use, the start-save
// callbacks and the visibility of customer defaults.
#include <gtest/gtest.h>
#include <kora/callback.h>
#include <kora/dm_services.h>
#include <kora/error.h>
#include <kora/part.h>
#include <kora/part_files.h>
#include <kora/part_foreign.h>
#include <kora/part_foreign_types.h>
#include <kora/mach.h>
#include <kora/qkmgr_files.h>
#include <kora/timer.h>
#include <kora/pman_visibility.h>
#include <kora/rdebug.h>
#include <kora/sm.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// The tests run a toy format that is recognised by its file ending alone; no .toy file is ever
// written, because the loaders work from the name they are given. The fixture registers a table of
// functions for it before each test, and a test changes the behaviour by editing that table and
// registering it again under the same name. Opens then go through the registry to the toy loaders,
// which make ordinary parts. The registry, the open parts and the visibility callbacks outlive a
// test, so the fixture clears them, while tests that switch on data management or add kernel file
// types undo that themselves.
constexpr const char* kToy = "Toy File";

bool IsToyFile(const char* file) {
  // The length check keeps file + n - 4 inside the string and also turns away a bare ".toy". For
  // "a.toy" n is 5, so the comparison starts at offset 1. It is case-sensitive, and file must not
  // be null.
  const size_t n = std::strlen(file);
  return n > 4 && std::strcmp(file + n - 4, ".toy") == 0;
}

// A toy format whose loads make a new part of the mapped name.
tag_t LoadToy(const char* file, int, void*, QF_PART_load_status_s*) {
  char* name = nullptr;
  // A refused name leaves the output null, so this early return has nothing to free. On success
  // the string belongs to the caller and goes back through SM_free.
  if (!PART__map_typed_foreign_name(file, IsToyFile, &name)) return NULL_TAG;
  const tag_t part = PART_create_part_with_check(name, -1, PART_units_metric, nullptr, true);
  SM_free(name);
  return part;
}
tag_t LoadToyAnonymously(const char* file, QF_PART_load_status_s*) {
  char* leaf = PART_get_leaf(file);
  char* name = PART_create_anonymous_name(leaf);
  // Inches here against metric in the named loader let a test tell from a part's units which of
  // the two loaders ran.
  const tag_t part = PART_create_part_with_check(name, -1, PART_units_inches, nullptr, false);
  SM_free(leaf);
  SM_free(name);
  return part;
}
// Returns no part and records nothing in the load status, so the open has to turn the null tag
// into an error of its own.
tag_t LoadNothing(const char*, int, void*, QF_PART_load_status_s*) { return NULL_TAG; }
bool MapToy(const char* file, char** part_name, int* flags) {
  // The flags are optional for the caller, and they are set before the mapping so that they are
  // defined even when the file is refused.
  if (flags) *flags = 0;
  return PART__map_typed_foreign_name(file, IsToyFile, part_name);
}

class PartForeignTypesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id and test name together keep test processes running side by side out of each
    // other's directories; removing the directory first drops leftovers of an earlier run with the
    // same id.
    dir_ = fs::temp_directory_path() / ("foreign_types_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    PART_reset_foreign_file_types();
    // The defaults must be filled in before the toy entries are assigned, or they would overwrite
    // them. Entries not assigned here, such as map_name, keep their default.
    PART_foreign_init_fns(&fns_);
    fns_.is_file = IsToyFile;
    fns_.load_part = LoadToy;
    fns_.load_anonymous = LoadToyAnonymously;
    ASSERT_EQ(PART_register_foreign_file_type(kToy, &fns_, {"TOY_trace", "TOY_detail"}), 0);
  }
  void TearDown() override {
    // Covers parts made by loads as well as those a test made directly, so no name stays in use
    // for the next test.
    for (tag_t part : PART_ask_parts()) PART_close(part);
    PART_reset_foreign_file_types();
    // The visibility test leaves its callback registered and relies on this reset.
    PMAN_reset_visibility_cbs();
    fs::remove_all(dir_);
  }
  std::string Path(const std::string& leaf) const { return (dir_ / leaf).string(); }

  PART_foreign_file_type_fns_s fns_{};
  fs::path dir_;
};

TEST_F(PartForeignTypesTest, FilesOpenThroughTheirTypeAndItsPartsAreMarked) {
  QF_PART_load_status_s status;
  // Starting from a value other than NULL_TAG proves that a failed open writes the output instead
  // of leaving it alone.
  tag_t part = 1;
  EXPECT_EQ(PART_open_foreign(Path("a.toy").c_str(), "Other File", 0, &status, &part), PART_FOREIGN_TYPE_ERR_UNKNOWN);
  EXPECT_EQ(part, NULL_TAG);
  // The type is known this time, but its is_file entry turns the .prt ending away before a part is
  // made.
  EXPECT_EQ(PART_open_foreign(Path("a.prt").c_str(), kToy, 0, &status, &part), PART_FOREIGN_TYPE_ERR_NOT_OF_TYPE);

  ASSERT_EQ(PART_open_foreign(Path("a.toy").c_str(), kToy, 0, &status, &part), 0);
  EXPECT_STREQ(PART_ask_name(part), "a_toy");
  EXPECT_STREQ(PART_ask_filename_of_part(part), Path("a_toy.prt").c_str());
  EXPECT_TRUE(PART_is_derived_from_foreign_by_type_name(part, kToy));
  // The type counts as being loaded just for the length of the load, so nothing is left once the
  // open has returned.
  EXPECT_EQ(PART_ask_foreign_type_being_loaded(), nullptr);
  // The name check: a second part of the same file name is refused, and the load says why.
  EXPECT_EQ(PART_open_foreign(Path("a.toy").c_str(), kToy, 0, &status, &part), PART_ERR_NAME_IN_USE);
  EXPECT_EQ(PART_count_load_status_errors(&status, PART_ERR_NAME_IN_USE), 1);

  tag_t anonymous = NULL_TAG;
  // The option selects the load_anonymous entry. The same file can be opened although a_toy is
  // still open, because the part gets a generated name and no file name.
  ASSERT_EQ(PART_open_foreign(Path("a.toy").c_str(), kToy, PART_LOAD_ANONYMOUS, &status, &anonymous), 0);
  EXPECT_TRUE(PART_is_anonymous_name(PART_ask_name(anonymous)));
  EXPECT_STREQ(PART_ask_filename_of_part(anonymous), "");
  EXPECT_EQ(PART_ask_units(anonymous), PART_UNITS_INCH);

  // Parts made outside a foreign load are nobody's.
  const tag_t own = PART_create_part_with_check(Path("b_toy.prt").c_str(), -1, PART_units_metric, nullptr, true);
  EXPECT_FALSE(PART_is_derived_from_foreign(own));

  EXPECT_STREQ(PART_ask_foreign_file_type_of_file("/d/x.toy"), kToy);
  // The names given at registration in SetUp become debug tokens.
  EXPECT_TRUE(RDEBUG_is_token_registered("TOY_detail"));
  // A later registration of the name replaces its table.
  fns_.load_part = LoadNothing;
  ASSERT_EQ(PART_register_foreign_file_type(kToy, &fns_, {}), 0);
  // c.toy has not been opened before, so the error can come only from the loader's null tag and
  // not from a name already in use.
  EXPECT_EQ(PART_open_foreign(Path("c.toy").c_str(), kToy, 0, &status, &part), PART_FOREIGN_TYPE_ERR_NO_PART);
  EXPECT_EQ(PART_register_foreign_file_type("", &fns_, {}), PART_FOREIGN_TYPE_ERR_BAD);
}

// The loader leaves here what it saw while running, for the test to read after the open has
// returned. Each load overwrites it.
bool g_loaded_during_managed_load = false;
tag_t LoadToyNotingTheManagedLoad(const char* file, int options, void* structure, QF_PART_load_status_s* status) {
  g_loaded_during_managed_load = QKMGR__during_load_operation();
  return LoadToy(file, options, structure, status);
}

// While data management is active it loads what the part layer opens, and what it holds carries
// the date it was checked in.
TEST_F(PartForeignTypesTest, TheIntegrationLoadsForeignFilesItHolds) {
  fns_.load_part = LoadToyNotingTheManagedLoad;
  ASSERT_EQ(PART_register_foreign_file_type(kToy, &fns_, {}), 0);
  QF_PART_load_status_s status;
  tag_t part = NULL_TAG;
  ASSERT_EQ(PART_open_foreign(Path("a.toy").c_str(), kToy, 0, &status, &part), 0);
  EXPECT_FALSE(g_loaded_during_managed_load);
  RTENV_set_qkmanager_active(true);
  // A different file is needed: a_toy.prt is still open from the first load, and opening a.toy
  // again would fail the name check.
  ASSERT_EQ(PART_open_foreign(Path("b.toy").c_str(), kToy, 0, &status, &part), 0);
  EXPECT_TRUE(g_loaded_during_managed_load);
  EXPECT_FALSE(QKMGR__during_load_operation());
  EXPECT_FALSE(QKMGR_IsNativePolycadEnabledForImport());
  Kora::Part::SetNativePolycadEnabled(true);
  EXPECT_TRUE(QKMGR_IsNativePolycadEnabledForImport());

  const std::string jt = Path("held.jt");
  // The temporary stream is destroyed at the end of this statement, so the text is flushed and the
  // file closed before it is checked in.
  std::ofstream(jt) << "JT";
  // With the clock held still, the date read on the next line and the date the check-in records
  // are the same. The system clock may come back only after both.
  CLOCK_set_fake(0, 0, 1700000000);
  const date_s checked_in = CLOCK_ask_date_time();
  EXPECT_EQ(QKMGR_check_in_database_file("@DB/7/A", jt.c_str()), 0);
  CLOCK_use_system_clocks();
  // This entry is added without an operating-system file, so there is no .jt name behind it and
  // the JT question below is answered with false.
  QKMGR_add_database_file("@DB/8/A");
  EXPECT_TRUE(QKMGR_is_jt_file_string("@DB/7/A"));
  EXPECT_FALSE(QKMGR_is_jt_file_string("@DB/8/A"));
  EXPECT_TRUE(QKMGR_is_qkmanager_part_spec("@DB/7/A"));
  EXPECT_FALSE(QKMGR_is_qkmanager_part_spec("@DB/7"));
  using Kora::DataManagement::Services::ServiceFactory;
  // The identifier is kept across the removal below: it looks its part object up when asked, so
  // the same identifier gives an object now and null once the file is gone.
  const auto identifier = ServiceFactory::GetBasicPartService()->GetPartIdentifier(Kora::UString("@DB/7/A"));
  ASSERT_NE(identifier.GetPartObject(), nullptr);
  const date_s modified = identifier.GetPartObject()->GetLastModifiedDate();
  EXPECT_EQ(CLOCK_date_to_time(modified), CLOCK_date_to_time(checked_in));
  EXPECT_EQ(ServiceFactory::GetBasicPartService()->GetPartIdentifier(Kora::UString("@DB/9/A")).GetPartObject(), nullptr);
  QKMGR_remove_database_file("@DB/7/A");
  EXPECT_EQ(identifier.GetPartObject(), nullptr);

  // TearDown does not touch the database files or these two switches, so they are put back here
  // for the tests that follow.
  QKMGR_forget_database_files();
  Kora::Part::SetNativePolycadEnabled(false);
  RTENV_set_qkmanager_active(false);
}

TEST_F(PartForeignTypesTest, NamesOfForeignFiles) {
  struct Case {
    const char* file;
    const char* mapped;  // null: not mapped
  };
  // Only the ending of the leaf is rewritten: "a.toy" becomes "a_toy.prt", while the ".toy" inside
  // the directory name v1.toy.d stays as it is.
  const Case cases[] = {{"/d/a.toy", "/d/a_toy.prt"},
                        {"/d/v1.toy.d/a.toy", "/d/v1.toy.d/a_toy.prt"},
                        {"a.toy", "a_toy.prt"},
                        {"/d/a.prt", nullptr},
                        {"", nullptr}};
  for (const Case& c : cases) {
    // A non-null start value shows that a refused file sets the output to null. EXPECT_STREQ
    // treats two null pointers as equal, so one check serves both kinds of case.
    char* mapped = reinterpret_cast<char*>(1);
    EXPECT_EQ(PART__map_typed_foreign_name(c.file, IsToyFile, &mapped), c.mapped != nullptr) << c.file;
    EXPECT_STREQ(mapped, c.mapped) << c.file;
    SM_free(mapped);
  }
  // Both slash and backslash end a directory here, and case is ignored, so the leaves B.JT and
  // b.jt match.
  EXPECT_TRUE(STR_compare_leaf_i("/a/B.JT", "c\\b.jt"));
  EXPECT_FALSE(STR_compare_leaf_i("/a/b.jt", "/a/bb.jt"));
  char* first = PART_create_anonymous_name("x.prt");
  char* second = PART_create_anonymous_name("x.prt");
  EXPECT_STRNE(first, second);
  EXPECT_TRUE(PART_is_anonymous_name(first));
  EXPECT_FALSE(PART_is_anonymous_name("x.prt"));
  SM_free(first);
  SM_free(second);
  const tag_t part = PART_create("here", PART_UNITS_MM);
  PART_set_filename_of_part(part, "/p/q/here.prt");
  // The directory comes from the part's own file name: /p/q/here.prt gives /p/q/ and the leaf is
  // appended.
  char* path = PART_ask_path_of_leaf(part, "template.prt");
  EXPECT_STREQ(path, "/p/q/template.prt");
  SM_free(path);
}

// Formats and the file types the kernel reads through QY streams are one registry: each question
// of a file is answered from it, and a format's own name mapping is the host's mapping of its files.
TEST_F(PartForeignTypesTest, OneRegistryAnswersForFormatsAndKernelFileTypes) {
  QY_register_foreign_file_type("FRN", 7, true);
  struct Case {
    const char* file;
    const char* type;    // null: no foreign file
    int file_type;       // the host file-type number
    const char* mapped;  // null: not mapped
  };
  // The table registered in SetUp keeps the default map_name, so a.toy maps to a.prt here and not
  // to a_toy.prt. Its number is 0, the same answer as for a file of no foreign type, so 0 alone
  // does not tell the two apart.
  const Case cases[] = {{"/d/a.toy", kToy, 0, "/d/a.prt"},  // the host's extension rule first
                        {"/d/a.frn", "frn", 7, "/d/a.prt"},
                        {"/d.frn/a", nullptr, 0, nullptr},
                        {"/d/a.prt", nullptr, 0, nullptr},
                        {nullptr, nullptr, 0, nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file != nullptr ? c.file : "<null>");
    EXPECT_STREQ(PART_ask_foreign_file_type_of_file(c.file), c.type);
    EXPECT_EQ(PART_is_foreign_file_type(c.file), c.type != nullptr);
    EXPECT_EQ(QY_ask_foreign_file_type(c.file), c.file_type);
    char* mapped = reinterpret_cast<char*>(1);
    EXPECT_EQ(PART_map_foreign_name(c.file, &mapped), c.mapped != nullptr);
    EXPECT_STREQ(mapped, c.mapped);
    SM_free(mapped);
  }
  EXPECT_TRUE(QY_is_kernel_file_type(7));
  EXPECT_FALSE(QY_is_kernel_file_type(0));

  // A format that maps its names itself: the host's mapping of its files is the format's, and the
  // table's own default entry still ends at the extension rule.
  fns_.map_name = MapToy;
  ASSERT_EQ(PART_register_foreign_file_type(kToy, &fns_, {}), 0);
  char* mapped = nullptr;
  ASSERT_TRUE(PART_map_foreign_name("/d/v1.toy.d/a.toy", &mapped));
  EXPECT_STREQ(mapped, "/d/v1.toy.d/a_toy.prt");
  SM_free(mapped);
  PART_foreign_file_type_fns_s defaults;
  PART_foreign_init_fns(&defaults);
  // Starting at -1 shows that the default entry writes the flags itself.
  int flags = -1;
  ASSERT_TRUE(defaults.map_name("/d/b.frn", &mapped, &flags));
  EXPECT_STREQ(mapped, "/d/b.prt");
  EXPECT_EQ(flags, 0);
  SM_free(mapped);

  // Clearing through the kernel side also drops the toy format, which was registered through the
  // part layer.
  QY_clear_foreign_file_types();
  EXPECT_EQ(PART_ask_foreign_file_type_fns(kToy), nullptr);
  EXPECT_FALSE(PART_is_foreign_file_type("/d/a.frn"));
}

// The operating-system files of a part: the one it was loaded from is known only for a part
// opened from it; the one to use is what data management said, until it says none.
TEST_F(PartForeignTypesTest, OperatingSystemFilesOfParts) {
  const tag_t part = PART_create("os_files", PART_UNITS_MM);
  EXPECT_EQ(PART_ask_loaded_os_file(part), nullptr);
  const std::string file = Path("os_files.prt");
  ASSERT_EQ(PART_save(part, file.c_str()), 0);
  // Saving gives the part a file but does not count as loading it. The part is then closed so that
  // the open below really reads that file.
  EXPECT_EQ(PART_ask_loaded_os_file(part), nullptr);
  PART_close(part);
  tag_t opened = NULL_TAG;
  ASSERT_EQ(PART_open(file.c_str(), &opened), 0);
  EXPECT_STREQ(PART_ask_loaded_os_file(opened), file.c_str());

  EXPECT_EQ(PART_ask_os_file_to_use(opened), nullptr);
  PART_set_os_file_to_use(opened, "/d/native.prt");
  EXPECT_STREQ(PART_ask_os_file_to_use(opened), "/d/native.prt");
  PART_set_os_file_to_use(opened, nullptr);
  EXPECT_EQ(PART_ask_os_file_to_use(opened), nullptr);
}

TEST_F(PartForeignTypesTest, BasePartsStartFromTheirTemplate) {
  const tag_t template_part = PART_create("template", PART_UNITS_INCH);
  ASSERT_EQ(PART_save(template_part, Path("template.prt").c_str()), 0);
  // Closing the template leaves just its file, which is what the base part is started from.
  PART_close(template_part);
  EXPECT_FALSE(PART_foreign_check_qv_part_existence(Path("missing.prt").c_str()));
  EXPECT_TRUE(PART_foreign_check_qv_part_existence(Path("template.prt").c_str()));

  // Metric is asked for but the template is in inches, and the part comes out in inches: the
  // template's units win over the argument.
  const tag_t base = Kora::Part::EstablishTransientBasePart(Path("base_toy.prt").c_str(),
                                                            Path("template.prt").c_str(), PART_units_metric);
  EXPECT_STREQ(PART_ask_name(base), "base_toy");
  EXPECT_STREQ(PART_ask_filename_of_part(base), Path("base_toy.prt").c_str());
  EXPECT_EQ(PART_ask_units(base), PART_UNITS_INCH);
  EXPECT_TRUE(PART_is_new_part(base));
  try {
    // Failure arrives as an exception with a nonzero code and not as a null tag, so the line after
    // this call is reached only if a part was made.
    Kora::Part::EstablishTransientBasePart(Path("other_toy.prt").c_str(), Path("missing.prt").c_str(), 0);
    ADD_FAILURE() << "a missing template made a part";
  } catch (const Kora::Error::Exception& e) {
    EXPECT_NE(e.askCode(), 0);
  }
  EXPECT_EQ(Kora::Part::GetJtTemplateFile(PART_units_inches), nullptr);
  // Templates are kept per unit, so setting the one for inches leaves metric without any.
  Kora::Part::SetJtTemplateFile(PART_units_inches, "/t/inch.prt");
  EXPECT_STREQ(Kora::Part::GetJtTemplateFile(PART_units_inches), "/t/inch.prt");
  EXPECT_EQ(Kora::Part::GetJtTemplateFile(PART_units_metric), nullptr);
}

TEST_F(PartForeignTypesTest, StartSaveCallbacksSeeThePartAndDefaultsTheirVisibility) {
  const tag_t part = PART_create("saved", PART_UNITS_MM);
  tag_t seen[2] = {NULL_TAG, NULL_TAG};
  // The data points at the tag of the part being saved, and the last argument is the slot given at
  // registration. Separate slots show that save and save-as each reach their own callback.
  const auto note = [](int, const void* data, void* into) { *static_cast<tag_t*>(into) = *static_cast<const tag_t*>(data); };
  const CALLBACK_registered_fn_s save = PART_add_start_save_cb(note, &seen[0]);
  const CALLBACK_registered_fn_s save_as = PART_add_start_saveas_cb(note, &seen[1]);
  ASSERT_EQ(PART_save(part, Path("saved.prt").c_str()), 0);
  ASSERT_EQ(PART_save_as(part, Path("saved2.prt").c_str()), 0);
  // The callbacks hold pointers into the local array seen, so they are removed before it goes out
  // of scope.
  CALLBACK_remove_function(save);
  CALLBACK_remove_function(save_as);
  EXPECT_EQ(seen[0], part);
  EXPECT_EQ(seen[1], part);
  // A save under the part's own file name, whose text the save replaces.
  EXPECT_EQ(PART_save(part, PART_ask_filename_of_part(part)), 0);

  EXPECT_TRUE(PMAN_is_default_visible("Any_Default"));
  // The callback answers for the one name it was added under; a default without a callback is
  // visible.
  PMAN_add_visibility_cb("Any_Default", [](const char*) { return false; });
  EXPECT_FALSE(PMAN_is_default_visible("Any_Default"));
  EXPECT_TRUE(PMAN_is_default_visible("Other_Default"));
}

}  // namespace
