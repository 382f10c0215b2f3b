// The object names section of part files: names of filed objects come back in the order they were
// given, transient objects' names stay behind, files without names keep the older layout, and a
// damaged names section or an unknown section fails the open before anything is left behind.
#include <gtest/gtest.h>
#include <kora/context.h>
#include <kora/obj_names.h>
#include <kora/om.h>
#include <kora/part.h>
#include <kora/part_attribute.h>
#include <kora/part_conversion.h>
#include <kora/part_files.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

class PartNamesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("part_names_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    for (tag_t part : PART_ask_parts()) PART_close(part);
    fs::remove_all(dir_);
  }
  std::string Path(const std::string& leaf) const { return (dir_ / leaf).string(); }
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  static void Write(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
  }
  // The part's objects besides the part object, in tag order.
  // The part's objects but the part and its attribute (which every part has).
  static std::vector<tag_t> ObjectsOf(tag_t part) {
    std::vector<tag_t> tags;
    for (Kora::OM::Object* o : OM_ask_objects_of_part(part))
      if (o->askTag() != part && o->askTag() != PART_find_part_attribute(part)) tags.push_back(o->askTag());
    return tags;
  }
  static uint64_t LE(const std::string& bytes, size_t at, int n) {
    uint64_t v = 0;
    for (int i = n - 1; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
    return v;
  }
  static std::string U32(uint32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); }

  // Saves a part "named" with three sets, the third and first named, then the second, and a
  // transient object with a name; answers the file's bytes.
  std::string SaveNamedPart() {
    const tag_t part = PART_create("named", PART_UNITS_MM);
    const tag_t a = OM_create_tag_set()->askTag();
    const tag_t b = OM_create_tag_set()->askTag();
    const tag_t c = OM_create_tag_set()->askTag();
    OM_set_object_name(c, "LAST");
    OM_set_object_name(a, "FIRST");
    OM_set_object_name(b, "LAST");
    OM_set_object_name(Kora::Part::AskConversionRoot(part)->askTag(), "TRANSIENT");
    EXPECT_EQ(PART_save(part, Path("named.kprt").c_str()), 0) << PART_FILES_ask_last_failure().message;
    PART_close(part);
    return Read(Path("named.kprt"));
  }
  void ExpectFailedOpen(const std::string& bytes, int code) {
    Write(Path("bad.kprt"), bytes);
    const auto parts = PART_ask_parts();
    const tag_t work = CONTEXT_ask_work_part();
    tag_t opened = 99;
    EXPECT_EQ(PART_open(Path("bad.kprt").c_str(), &opened), code) << PART_FILES_ask_last_failure().message;
    EXPECT_EQ(opened, NULL_TAG);
    EXPECT_EQ(PART_ask_parts(), parts);
    EXPECT_EQ(CONTEXT_ask_work_part(), work);
  }

  fs::path dir_;
};

TEST_F(PartNamesTest, NamesComeBackWithTheirObjectsInTheOrderGiven) {
  const std::string bytes = SaveNamedPart();
  EXPECT_EQ(LE(bytes, 10, 2), 1u) << "the names section is announced";
  tag_t part = NULL_TAG;
  ASSERT_EQ(PART_open(Path("named.kprt").c_str(), &part), 0) << PART_FILES_ask_last_failure().message;
  const std::vector<tag_t> objects = ObjectsOf(part);
  ASSERT_EQ(objects.size(), 3u) << "the transient object is not filed";
  EXPECT_STREQ(OM_ask_object_name(objects[0]), "FIRST");
  EXPECT_STREQ(OM_ask_object_name(objects[1]), "LAST");
  EXPECT_EQ(OM_find_objects_by_name(part, Kora::UString("LAST")), (std::vector<tag_t>{objects[2], objects[1]}));
  EXPECT_TRUE(OM_find_objects_by_name(part, Kora::UString("TRANSIENT")).empty());

  // Saved again, the reopened part keeps them.
  ASSERT_EQ(PART_save(part, Path("again.kprt").c_str()), 0);
  PART_close(part);
  ASSERT_EQ(PART_open(Path("again.kprt").c_str(), &part), 0);
  EXPECT_EQ(OM_find_objects_by_name(part, Kora::UString("LAST")).size(), 2u);
}

TEST_F(PartNamesTest, PartWithoutNamesKeepsTheOlderLayout) {
  const tag_t part = PART_create("plain", PART_UNITS_MM);
  OM_create_tag_set();
  OM_set_object_name(Kora::Part::AskConversionRoot(part)->askTag(), "ONLY TRANSIENT");
  ASSERT_EQ(PART_save(part, Path("plain.kprt").c_str()), 0);
  PART_close(part);
  const std::string bytes = Read(Path("plain.kprt"));
  EXPECT_EQ(LE(bytes, 10, 2), 0u);
  const uint64_t objects = LE(bytes, 29, 8);
  EXPECT_EQ(bytes.substr(37 + objects + 20, 8), "KPARTEND") << "segment head follows the objects at once";
}

TEST_F(PartNamesTest, DamagedNamesOrUnknownSectionsFailTheOpen) {
  const std::string good = SaveNamedPart();
  const size_t names_at = 29 + 8 + LE(good, 29, 8);  // "named": 5 bytes of name
  const uint64_t length = LE(good, names_at, 8);
  auto damaged = [&](size_t at, const std::string& with) {
    return good.substr(0, at) + with + good.substr(at + with.size());
  };
  struct Case {
    const char* name;
    std::string bytes;
    int code;
  };
  const std::vector<Case> cases = {
      {"unknown section", damaged(10, std::string("\x05\x00", 2)), PART_FILE_ERR_VERSION},
      {"no names section", damaged(10, std::string("\x00\x00", 2)), PART_FILE_ERR_CORRUPT},
      {"names past end", damaged(names_at, U32(0x7fffffff)), PART_FILE_ERR_CORRUPT},
      {"name count", damaged(names_at + 8, U32(9)), PART_FILE_ERR_CORRUPT},
      // Four objects are filed: the three sets and the part's attribute.
      {"position past the objects", damaged(names_at + 12, U32(5)), PART_FILE_ERR_CORRUPT},
      {"position zero", damaged(names_at + 12, U32(0)), PART_FILE_ERR_CORRUPT},
      {"name length", damaged(names_at + 16, U32(static_cast<uint32_t>(length))), PART_FILE_ERR_CORRUPT},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectFailedOpen(c.bytes, c.code);
  }
}

}  // namespace
