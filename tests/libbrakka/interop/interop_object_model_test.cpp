// The viewer interop's classes and the per-request map of parts to JT entries.
#include <kora/checksum_stream.h>
#include <kora/undo.h>

#include "interop_fixture.h"

namespace interop_test {
namespace {

using namespace Kora;

struct AttributeRow {
  const char* name;
  unsigned number;
  uint16_t kind;
};
struct ClassRow {
  const char* name;
  unsigned number;
  const char* superclass;
  std::vector<AttributeRow> attributes;
};

TEST(InteropClasses, RegisteredWithTheirNumbersBasesAndAttributes) {
  const ClassRow rows[] = {
      {"Kora::QKINTEROP", 0x80000011, "Kora::INTEROP",
       {{"m_session_id", 0x80000000, OM_ATT_STRING},
        {"m_modified_parts", 0x80000001, OM_ATT_REFERENCE},
        {"jt_versions", 0x80000002, OM_ATT_REFERENCE}}},
      {"Kora::QKINTEROP_socket_writer", 0x80000012, "Kora::INTEROP_socket_writer",
       {{"m_part_info_map", 0x80000003, OM_ATT_REFERENCE}, {"m_isPersistent", 0x80000004, OM_ATT_LOGICAL}}},
      {"Kora::QKINTEROP_socket_reader", 0x80000013, "Kora::INTEROP_socket_reader", {}},
      {"Kora::QKINTEROP_jt_info", 0x80000014, "Kora::OM::MethodicObject",
       {{"m_ref_set", 0x80000006, OM_ATT_STRING},
        {"m_jt_leaf", 0x80000007, OM_ATT_STRING},
        {"m_jt_spec", 0x80000008, OM_ATT_STRING},
        {"m_is_qkmgr_spec", 0x80000005, OM_ATT_LOGICAL},
        {"m_requires_translation", 0x80000009, OM_ATT_LOGICAL}}},
      {"Kora::QKINTEROP_part_info_map", 0x80000015, "Kora::OM_tag_object_map",
       {{"m_qkmgr_prefix", 0x8000000A, OM_ATT_STRING}, {"m_qkinterop", 0x8000000B, OM_ATT_REFERENCE}}},
      {"Kora::QKINTEROP_part_info", 0x80000016, "Kora::OM::MethodicObject",
       {{"m_owner", 0x8000000F, OM_ATT_REFERENCE},
        {"jt_files_by_ref_set", 0x80000010, OM_ATT_REFERENCE},
        {"m_part", 0x8000000D, OM_ATT_TAG},
        {"jt_version", 0x8000000E, OM_ATT_INT},
        {"m_all_require_translation", 0x8000000C, OM_ATT_LOGICAL}}},
  };
  for (const ClassRow& row : rows) {
    SCOPED_TRACE(row.name);
    const OM::ClassIdentifier id = OM_lookup_class(row.name);
    ASSERT_NE(id, 0);
    OM_class_facts_s facts;
    ASSERT_TRUE(OM_ask_class_facts(id, &facts));
    EXPECT_EQ(facts.number, row.number);
    EXPECT_EQ(facts.superclass, row.superclass);
    EXPECT_EQ(facts.schema_module, "Kora::QKINTEROP");
    ASSERT_EQ(facts.aliases.size(), 1u);
    EXPECT_EQ("Kora::" + facts.aliases[0], row.name);
    // Interop objects live for a session or a request and are never filed with a part.
    EXPECT_NE(OM_ask_class_flags(id) & OM_CLASS_FLAG_TRANSIENT, 0u);
    const std::vector<OM_attribute_facts_s> attributes = OM_ask_class_own_attributes(id);
    ASSERT_EQ(attributes.size(), row.attributes.size());
    for (size_t i = 0; i < attributes.size(); ++i) {
      EXPECT_EQ(attributes[i].name, row.attributes[i].name);
      EXPECT_EQ(attributes[i].number, row.attributes[i].number);
      EXPECT_EQ(attributes[i].kind, row.attributes[i].kind);
    }
  }
}

class InteropObjectModelTest : public InteropTest {
 protected:
  void SetUp() override {
    InteropTest::SetUp();
    session_ = Start(0);
    map_ = QKINTEROP_part_info_mapFactory::object(session_);
    record_ = QKINTEROP_part_infoFactory::object(map_, part_);
    map_->Insert(part_, record_);
  }
  void TearDown() override {
    QKINTEROP_delete_part_info_map(map_);
    InteropTest::TearDown();
  }
  QKINTEROP* session_ = nullptr;
  QKINTEROP_part_info_map* map_ = nullptr;
  QKINTEROP_part_info* record_ = nullptr;
};

TEST_F(InteropObjectModelTest, RecordWithoutEntriesAnswersNothing) {
  EXPECT_EQ(record_->ask_part(), part_);
  EXPECT_EQ(map_->get_qkinterop(), session_);
  EXPECT_FALSE(record_->contains_ref_set("None"));
  EXPECT_FALSE(record_->any_require_translation());
  EXPECT_FALSE(record_->requires_translation("None"));
  char** names = reinterpret_cast<char**>(1);
  EXPECT_EQ(record_->ask_all_ref_sets(&names), 0);
  EXPECT_EQ(names, nullptr);
  EXPECT_EQ(record_->ask_jt_spec("None"), nullptr);
  record_->set_all_require_translation(true);
  EXPECT_FALSE(OM_ask_logical(record_, QKINTEROP_part_info::m_all_require_translationAttId));
}

TEST_F(InteropObjectModelTest, EntriesCarryTheirFilesAndTranslationFlags) {
  record_->add_ref_set("None", "part__None", "/jt/part__None.jt", false, false);
  record_->add_ref_set("MODEL", "part__MODEL", nullptr, false, true);
  EXPECT_TRUE(record_->contains_ref_set("MODEL"));
  EXPECT_FALSE(record_->contains_ref_set("Empty"));
  EXPECT_TRUE(record_->any_require_translation());
  EXPECT_FALSE(record_->requires_translation("None"));
  EXPECT_EQ(Take(record_->ask_jt_leaf("None")), "part__None");
  EXPECT_EQ(Take(record_->ask_jt_spec("None")), "/jt/part__None.jt");
  EXPECT_EQ(Take(record_->ask_jt_spec("MODEL")), "<null>");

  char** names = nullptr;
  ASSERT_EQ(record_->ask_all_ref_sets(&names), 2);
  EXPECT_EQ(Take(names[0]), "None");
  EXPECT_EQ(Take(names[1]), "MODEL");
  SM_free(names);

  record_->set_all_require_translation(false);
  EXPECT_FALSE(record_->any_require_translation());
  record_->set_all_require_translation(true);
  EXPECT_TRUE(record_->requires_translation("None"));
  EXPECT_TRUE(record_->requires_translation("not an entry"));
}

TEST_F(InteropObjectModelTest, VersionStringNamesTheSavedOrTemporaryTranslation) {
  EXPECT_EQ(Take(record_->ask_version_string()), "AsSaved " + std::to_string(TAG_ask_version_of_tag(part_)));
  record_->set_version(2);
  EXPECT_EQ(Take(record_->ask_version_string()), "Temporary (" + std::string(session_->get_session_id()) + ") 2");
}

TEST_F(InteropObjectModelTest, ChangesAreUndone) {
  const int mark = UNDO_QK_set_mark(1, "interop");
  record_->set_version(3);
  record_->add_ref_set("None", "leaf", nullptr, false, true);
  UNDO_QK_undo_to_mark(mark);
  EXPECT_EQ(OM_ask_int(record_, QKINTEROP_part_info::jt_versionAttId), -1);
  EXPECT_FALSE(record_->contains_ref_set("None"));
}

TEST_F(InteropObjectModelTest, NativeSpecReplacesManagedSpecAndItsPrefix) {
  RTENV_set_qkmanager_active(true);
  map_->set_qkmgr_prefix("http://server/web?");
  record_->add_ref_set("None", "leaf", "&dataset=ds&ref_set=None", true, true);
  EXPECT_TRUE(record_->is_qkmgr_spec("None"));
  EXPECT_EQ(Take(record_->ask_jt_spec("None")), "http://server/web?&dataset=ds&ref_set=None");

  record_->set_native_jt_spec("None", "/parts/leaf.jt");
  EXPECT_FALSE(record_->is_qkmgr_spec("None"));
  EXPECT_EQ(Take(record_->ask_jt_spec("None")), "/parts/leaf.jt");
  EXPECT_TRUE(record_->requires_translation("None"));

  // A reference set without an entry is reported and changes nothing, at any checking level.
  const int reported = ERROR_ask_reported_assertions();
  record_->set_native_jt_spec("MODEL", "/parts/other.jt");
  EXPECT_EQ(ERROR_ask_reported_assertions(), reported + 1);
  EXPECT_FALSE(record_->contains_ref_set("MODEL"));
}

TEST_F(InteropObjectModelTest, DeletingTheMapDeletesRecordsAndEntries) {
  record_->add_ref_set("None", "leaf", nullptr, false, false);
  record_->add_ref_set("MODEL", "leaf2", nullptr, false, false);
  // A second entry under a name replaces the first without leaving it behind.
  record_->add_ref_set("MODEL", "leaf3", nullptr, false, false);
  EXPECT_EQ(OM_ask_objects_of_class(QKINTEROP_jt_infoClassId, false).size(), 2u);
  QKINTEROP_delete_part_info_map(map_);
  map_ = nullptr;
  EXPECT_TRUE(OM_ask_objects_of_class(QKINTEROP_jt_infoClassId, false).empty());
  EXPECT_TRUE(OM_ask_objects_of_class(QKINTEROP_part_infoClassId, false).empty());
  EXPECT_TRUE(OM_ask_objects_of_class(OM_string_object_mapClassId, false).empty());
}

struct PostQjCase {
  bool managed;
  const char* variable;  // null: unset
  bool host;
  bool expected;
};

TEST_F(InteropObjectModelTest, PostQj2007SwitchAndHostPath) {
  const PostQjCase cases[] = {
      {false, "1", true, false}, {true, nullptr, false, false}, {true, nullptr, true, true},
      {true, "0", true, false},  {true, "yes", false, true},
  };
  for (const PostQjCase& c : cases) {
    SCOPED_TRACE(std::string(c.variable != nullptr ? c.variable : "unset") + (c.managed ? " managed" : ""));
    RTENV_set_qkmanager_active(c.managed);
    QKMGR_set_post_qj2007(c.host);
    if (c.variable != nullptr) {
      setenv("QKII_INTEROP_POST_QJ2007", c.variable, 1);
    } else {
      unsetenv("QKII_INTEROP_POST_QJ2007");
    }
    EXPECT_EQ(QKINTEROP_is_post_qj2007(), c.expected);
    EXPECT_EQ(Take(QKINTEROP_get_hostpath(false, "http://web/")), c.expected ? "http://web/" : "<null>");
    EXPECT_EQ(QKINTEROP_get_hostpath(true, "http://web/"), nullptr);
    EXPECT_EQ(QKINTEROP_get_hostpath(false, nullptr), nullptr);
  }
}

}  // namespace
}  // namespace interop_test
