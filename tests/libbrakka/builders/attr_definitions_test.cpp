// Attribute definitions and password groups: class names, aliases and entity types, the member
// set kept when definitions and groups are deleted, filing with the part, and the compare and
// hash functions declared for sets of definitions.
#include <attr_definitions.h>
#include <kora/om_functions.h>
#include <kora/part_files.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "builders_support.h"

namespace builders_test {
namespace {

using Kora::ATTR_definition;
using Kora::ATTR_password;

// Makes groups and definitions as entities of the fixture's part. The helpers build links the way
// the classes expect them: a definition points at its group, and the group's set holds the
// definition's tag.
class AttrDefinitions : public BuilderFixture {
 protected:
  // The cast is unchecked, so T must be the class behind class_id or one of its bases. The callers
  // use that: string definitions are handled as ATTR_definition, and the class test takes all its
  // objects as RM_entity.
  template <class T>
  T* New(Kora::OM::ClassIdentifier class_id) {
    auto* object = static_cast<T*>(OM_create_object(class_id));
    RM_init_entity(object, part_);
    return object;
  }
  // A null title leaves the definition untitled and a null group leaves it loose. The string kind
  // stands in because ATTR_definition is abstract.
  ATTR_definition* NewDefinition(const char* title, ATTR_password* group) {
    auto* definition = New<ATTR_definition>(Kora::ATTR_string_definitionClassId);
    OM_set_text(definition, ATTR_definition::titleAttId, title);
    if (group != nullptr) {
      // Pointer and membership are two separate records, and neither call makes the other. The
      // group must already have its set, which NewGroup sees to.
      OM_set_pointer(definition, ATTR_definition::passwordAttId, group);
      group->GetMemberDefinitions()->Insert(definition->askTag());
    }
    return definition;
  }
  ATTR_password* NewGroup(const char* password) {
    auto* group = New<ATTR_password>(Kora::ATTR_passwordClassId);
    group->SetPassword(password);
    // The set is created and attached by hand, before a definition can be added. From then on the
    // group owns it and takes it along when deleted.
    auto* members = static_cast<Kora::OM::Set*>(OM_create_object(Kora::OM::SetClassId));
    OM_set_pointer(group, ATTR_password::member_definitionsAttId, members);
    return group;
  }
};

TEST_F(AttrDefinitions, ClassesAliasesAndEntityTypes) {
  struct Case {
    const char* alias;
    Kora::OM::ClassIdentifier id;
    int type, subtype;
  };
  // Type 245 is the group and 246 the definitions, whose kind is told by the subtype. The subtypes
  // have a gap: 4 is followed by 8.
  const Case cases[] = {
      {"ATTR_password", Kora::ATTR_passwordClassId, 245, 0},
      {"ATTR_string_definition", Kora::ATTR_string_definitionClassId, 246, 1},
      {"ATTR_int_definition", Kora::ATTR_int_definitionClassId, 246, 2},
      {"ATTR_scalar_definition", Kora::ATTR_scalar_definitionClassId, 246, 3},
      {"ATTR_length_definition", Kora::ATTR_length_definitionClassId, 246, 4},
      {"ATTR_reference_definition", Kora::ATTR_reference_definitionClassId, 246, 8},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(OM_lookup_class(c.alias), c.id) << c.alias;
    // The bare alias and the qualified name must lead to the same class.
    EXPECT_EQ(OM_lookup_class((std::string("Kora::") + c.alias).c_str()), c.id) << c.alias;
    // Checked in both directions: from type and subtype to the class here, and from a new entity
    // of that class back to its numbers below.
    EXPECT_EQ(RM_ask_class_of_type(c.type, c.subtype), c.id) << c.alias;
    auto* entity = New<Kora::RM_entity>(c.id);
    EXPECT_EQ(RM_ask_entity_type(entity->askTag()), c.type) << c.alias;
    EXPECT_EQ(RM_ask_entity_subtype(entity->askTag()), c.subtype) << c.alias;
    EXPECT_TRUE(OM_is_subclass(c.id, Kora::RM_entityClassId)) << c.alias;
  }
  // The base class is abstract, so it is checked by name and flag and no object of it is made.
  EXPECT_EQ(OM_lookup_class("ATTR_definition"), Kora::ATTR_definitionClassId);
  EXPECT_TRUE(OM_ask_class_flags(Kora::ATTR_definitionClassId) & OM_CLASS_FLAG_ABSTRACT);
}

TEST_F(AttrDefinitions, DeletingADefinitionLeavesItsGroupsSet) {
  ATTR_password* group = NewGroup("Materials");
  ATTR_definition* grade = NewDefinition("Grade", group);
  ATTR_definition* finish = NewDefinition("Finish", group);
  // Starts without a group and gets its pointer later, set directly, so the group's set never
  // learns of it.
  ATTR_definition* loose = NewDefinition("Loose", nullptr);
  EXPECT_TRUE(group->CheckPassword("Materials"));
  ASSERT_EQ(group->GetMemberDefinitions()->Count(), 2);
  EXPECT_EQ(grade->GetPassword(), group);

  OM_delete_object(grade);
  EXPECT_EQ(group->GetMemberDefinitions()->Members(), std::vector<tag_t>{finish->askTag()});
  // A definition that points at the group but is no member of its set changes nothing there.
  OM_set_pointer(loose, ATTR_definition::passwordAttId, group);
  OM_delete_object(loose);
  EXPECT_EQ(group->GetMemberDefinitions()->Count(), 1);

  // The group deletes its set, not its definitions.
  const tag_t set = group->GetMemberDefinitions()->askTag();
  OM_delete_object(group);
  EXPECT_EQ(TAG_ask_pointer_of_tag(set), nullptr);
  EXPECT_TRUE(OM_is_valid_pointer(finish));
  // The surviving definition's pointer is cleared, so it does not lead to the deleted group.
  EXPECT_EQ(finish->GetPassword(), nullptr);
}

TEST_F(AttrDefinitions, DefinitionsAreFiledWithTheirPart) {
  ATTR_password* group = NewGroup("Process");
  ATTR_definition* definition = NewDefinition("Coating", group);
  OM_set_text(definition, ATTR_definition::descriptionAttId, "Surface coating");
  auto* range = New<Kora::ATTR_int_definition>(Kora::ATTR_int_definitionClassId);
  OM_set_int_elem(range, Kora::ATTR_int_definition::value_rangeAttId, 1, 40);
  // The process id in the name keeps test processes running at the same time from writing to one
  // file.
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("attr_definitions_" + std::to_string(::getpid()) + ".kprt");
  ASSERT_EQ(PART_save(part_, file.c_str()), 0);
  // The lookups by class below name no part. Closing this one first means that what they find was
  // read from the file. The pointers made above must not be used from here on.
  PART_close(part_);
  tag_t reopened = NULL_TAG;
  ASSERT_EQ(PART_open(file.c_str(), &reopened), 0);
  // Removed as soon as the part is open, so a failing check further down leaves no file behind.
  std::filesystem::remove(file);
  auto definitions = OM_ask_objects_of_class(Kora::ATTR_string_definitionClassId, false);
  ASSERT_EQ(definitions.size(), 1u);
  auto* read = static_cast<ATTR_definition*>(definitions[0]);
  EXPECT_EQ(read->GetTitle().str(), "Coating");
  EXPECT_EQ(read->GetDescription().str(), "Surface coating");
  ASSERT_NE(read->GetPassword(), nullptr);
  EXPECT_TRUE(read->GetPassword()->CheckPassword("Process"));
  // The check is case-sensitive, also on a hash that has been filed and read back.
  EXPECT_FALSE(read->GetPassword()->CheckPassword("process"));
  EXPECT_TRUE(read->GetPassword()->IsPasswordHashed());
  // The set is filed too, and its member is the tag the definition has after reopening.
  EXPECT_TRUE(read->GetPassword()->GetMemberDefinitions()->Contains(read->askTag()));
  auto ranges = OM_ask_objects_of_class(Kora::ATTR_int_definitionClassId, false);
  ASSERT_EQ(ranges.size(), 1u);
  EXPECT_EQ(OM_ask_int_elem(ranges[0], Kora::ATTR_int_definition::value_rangeAttId, 1), 40);
}

// A group's password is held as a salted hash: never the text itself, a new salt each time.
TEST_F(AttrDefinitions, APasswordIsStoredOnlyAsASaltedHash) {
  ATTR_password* first = NewGroup("s3cret pass");
  ATTR_password* second = NewGroup("s3cret pass");
  for (ATTR_password* group : {first, second}) {
    ASSERT_NE(group->password, nullptr);
    // Searches for a piece of the password, so a partly readable text would fail as well.
    EXPECT_EQ(std::string(group->password).find("s3cret"), std::string::npos) << group->password;
    EXPECT_TRUE(group->IsPasswordHashed());
    EXPECT_TRUE(group->CheckPassword("s3cret pass"));
    // Empty, cut short, a trailing blank, another case: the whole text has to match exactly.
    for (const char* wrong : {"", "s3cret", "s3cret pass ", "S3CRET PASS"}) EXPECT_FALSE(group->CheckPassword(wrong));
  }
  EXPECT_STRNE(first->password, second->password);

  // No password: nothing stored, only "" matches.
  first->SetPassword("");
  // The empty password is stored as a null field and not as the hash of an empty text.
  EXPECT_EQ(first->password, nullptr);
  EXPECT_TRUE(first->CheckPassword(""));
  EXPECT_FALSE(first->CheckPassword("s3cret pass"));

  // A text filed before passwords were hashed still checks, until it is set again.
  OM_set_text(second, ATTR_password::passwordAttId, "plain old");
  // The text was written to the attribute directly, past SetPassword, which is what does the
  // hashing. It is recognised as plain and compared as such; setting the same text again below
  // turns it into a hash.
  EXPECT_FALSE(second->IsPasswordHashed());
  EXPECT_TRUE(second->CheckPassword("plain old"));
  EXPECT_FALSE(second->CheckPassword("plain ol"));
  second->SetPassword("plain old");
  EXPECT_TRUE(second->IsPasswordHashed());
  EXPECT_TRUE(second->CheckPassword("plain old"));
}

TEST_F(AttrDefinitions, DeclaredFunctionsOrderAndHashByTitle) {
  // Counted relative to the start, since object_hash may have been declared before. Declaring is
  // not idempotent: two calls add two declarations.
  const int before = OM_ask_declaration_count("object_hash");
  ATTR_declare_hash_functions();
  ATTR_declare_hash_functions();
  EXPECT_EQ(OM_ask_declaration_count("object_hash"), before + 2);
  using ObjectCompare = int (*)(const char*, const ATTR_definition*);
  using LookupCompare = int (*)(const ATTR_definition*, const ATTR_definition*);
  using HashString = unsigned (*)(const char*);
  using ObjectHash = unsigned (*)(const ATTR_definition*);
  // The object compare takes a bare title on its left side, the lookup compare takes a definition
  // on both.
  auto object_compare = OM_declared_function<ObjectCompare>("attr_object_compare");
  auto lookup_compare = OM_declared_function<LookupCompare>("attr_lookup_compare");
  auto hash_string = OM_declared_function<HashString>("OM_hash_string");
  auto object_hash = OM_declared_function<ObjectHash>("object_hash");
  ASSERT_TRUE(object_compare && lookup_compare && hash_string && object_hash);

  ATTR_definition* alpha = NewDefinition("Alpha", nullptr);
  ATTR_definition* beta = NewDefinition("Beta", nullptr);
  // A missing title behaves as an empty one throughout: it equals "", sorts before "Alpha" and
  // hashes like "".
  ATTR_definition* untitled = NewDefinition(nullptr, nullptr);
  EXPECT_LT(object_compare("Alpha", beta), 0);
  EXPECT_EQ(object_compare("Alpha", alpha), 0);
  EXPECT_GT(lookup_compare(beta, alpha), 0);
  EXPECT_EQ(object_compare("", untitled), 0);
  EXPECT_LT(lookup_compare(untitled, alpha), 0);
  // A title and the definition bearing it must give the same hash, or a hashed set searched by
  // title would miss the definition.
  EXPECT_EQ(object_hash(alpha), OM_hash_string("Alpha"));
  EXPECT_EQ(object_hash(untitled), OM_hash_string(""));
  EXPECT_EQ(hash_string("Beta"), OM_hash_string("Beta"));
  EXPECT_EQ(untitled->GetTitle().str(), "");
}

}  // namespace
}  // namespace builders_test
