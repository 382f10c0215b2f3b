// The attribute source object builder interface through its entry points: the builder found on
// its object, maps handed to the objects that take them and deleted for the others, a map tag of
// anything else or a map given twice refused with nothing deleted, maps made from titles and patterns, the journal
// records and replay.
#include <ja_attribute_source_object_builder.h>
#include <ja_result_codes.h>
#include <kora/error_list.h>
#include <kora/string_map.h>
#include <vuvorov_preview_properties.h>

#include <typeinfo>

#include "builder_bindings_support.h"

namespace bindings_test {
namespace {

using namespace Kora::Automation;

using Kora::DataManagement::PreCreation::IAutoAssignableTableObject;
using Kora::JAM::Journal;
using Kora::OM::StringMap;

// A builder that gives new objects attributes: it notes the objects it was given and makes a list
// of the null ones as failed only when there is one; told to, it raises once it has listed them.
class SourceBuilder : public Kora::OM::TaggedObject, public Kora::Vuvorov::IAttributeSourceObjectBuilder {
 public:
  using Kora::OM::TaggedObject::TaggedObject;
  Kora::OM::Object* GetBaseOMObject() override { return this; }
  const Kora::OM::Object* GetBaseOMObject() const override { return this; }
  void* GetInterfaceByTypeInfo(const std::type_info& type) override {
    if (type == typeid(Kora::Vuvorov::IAttributeSourceObjectBuilder)) {
      return static_cast<Kora::Vuvorov::IAttributeSourceObjectBuilder*>(this);
    }
    return Kora::OM::TaggedObject::GetInterfaceByTypeInfo(type);
  }
  void AutoAssignAttributes(const std::vector<tag_t>& objects, ERROR_LIST_s** errors) override {
    assigned.push_back(objects);
    for (tag_t object : objects) {
      if (object != NULL_TAG) continue;
      if (*errors == nullptr) *errors = ERROR_LIST_create();
      ERROR_LIST_add_error(*errors, object, "", 512001, "no object");
    }
    if (raise_after_listing) ERROR_raise(__FILE__, __LINE__, 512044, "Attempt to set a frozen or locked attribute");
  }
  std::vector<std::vector<tag_t>> assigned;
  bool raise_after_listing = false;
};

// An object of a table of new objects: it keeps the pattern map it was handed.
class TableObject : public Kora::OM::TaggedObject, public IAutoAssignableTableObject {
 public:
  using Kora::OM::TaggedObject::TaggedObject;
  Kora::OM::Object* GetBaseOMObject() override { return this; }
  const Kora::OM::Object* GetBaseOMObject() const override { return this; }
  void* GetInterfaceByTypeInfo(const std::type_info& type) override {
    if (type == typeid(IAutoAssignableTableObject)) return static_cast<IAutoAssignableTableObject*>(this);
    return Kora::OM::TaggedObject::GetInterfaceByTypeInfo(type);
  }
  void SetAttributeTitleToNamingPatternMap(StringMap* map) override {
    handed = true;
    this->map = map;
  }
  bool handed = false;
  StringMap* map = nullptr;
};

Kora::OM::ClassIdentifier SourceBuilderClassId = 0;
Kora::OM::ClassIdentifier TableObjectClassId = 0;
Kora::OM::ClassRegistrant g_source_builder(Kora::OM::SchemaClassRegistration(
    "BindingsTest", "BindingsTest::SourceBuilder", &SourceBuilderClassId, "Kora::OM::TaggedObject",
    OM_CLASS_FLAG_TRANSIENT, 0, nullptr, Kora::OM::Object::CustomConstructObjectFunction<SourceBuilder>,
    Kora::OM::Object::SizeOfObjectFunction<SourceBuilder>));
Kora::OM::ClassRegistrant g_table_object(Kora::OM::SchemaClassRegistration(
    "BindingsTest", "BindingsTest::TableObject", &TableObjectClassId, "Kora::OM::TaggedObject", OM_CLASS_FLAG_TRANSIENT,
    0, nullptr, Kora::OM::Object::CustomConstructObjectFunction<TableObject>,
    Kora::OM::Object::SizeOfObjectFunction<TableObject>));

class SourceObjectBindings : public BindingFixture {
 protected:
  template <class T>
  T* New(Kora::OM::ClassIdentifier id) {
    auto* made = static_cast<T*>(OM_create_object(id));
    OM_set_owning_part(made, part_);
    return made;
  }
  tag_t NewMap(std::initializer_list<std::pair<const char*, const char*>> pairs) {
    StringMap* map = Kora::OM::StringMapFactory::create(TAG_ask_pointer_of_tag(part_));
    for (const auto& [title, pattern] : pairs) map->SetValue(title, pattern);
    return map->askTag();
  }
  static bool Alive(tag_t tag) { return TAG_ask_pointer_of_tag(tag) != nullptr; }

  SourceBuilder* builder_ = nullptr;
  void SetUp() override {
    BindingFixture::SetUp();
    builder_ = New<SourceBuilder>(SourceBuilderClassId);
  }
};

TEST_F(SourceObjectBindings, MapsGoToTheObjectsThatTakeThemAndTheRestAreDeleted) {
  TableObject* table = New<TableObject>(TableObjectClassId);
  TableObject* without = New<TableObject>(TableObjectClassId);
  const tag_t plain = Kora::SELECT_OBJECT_listFactory::Create(nullptr, false)->askTag();
  const tag_t given = NewMap({{"Material", "<M>-<N>"}});
  const tag_t unused = NewMap({{"Finish", "F<N>"}});
  const tag_t objects[] = {table->askTag(), plain, without->askTag(), NULL_TAG};
  const tag_t maps[] = {given, unused, NULL_TAG, NULL_TAG};
  ERROR_LIST_s* failed = nullptr;
  ASSERT_EQ(XJA_IATTRIBUTE_SOURCE_OBJECT_BUILDER_AutoAssignAttributesWithNamingPattern(builder_->askTag(), 4, objects,
                                                                                       maps, &failed),
            0)
      << SYSLOG_ask_contents();
  EXPECT_TRUE(table->handed);
  EXPECT_EQ(table->map, TAG_ask_pointer_of_tag(given));
  EXPECT_TRUE(without->handed);  // a map tag of 0: a null map
  EXPECT_EQ(without->map, nullptr);
  EXPECT_FALSE(Alive(unused));
  EXPECT_TRUE(Alive(given));
  // Every object goes to the builder, those that took no map too; the failures come back listed.
  ASSERT_EQ(builder_->assigned.size(), 1u);
  EXPECT_EQ(builder_->assigned[0], (std::vector<tag_t>(objects, objects + 4)));
  ASSERT_NE(failed, nullptr);
  EXPECT_EQ(ERROR_LIST_ask_count(failed), 1);
  ERROR_LIST_free(failed);
}

// A map tag that names something other than a string map, or a map given twice (it would be
// handed over and deleted, or deleted twice), is refused before anything is handed over or
// deleted: every object behind the tags stays.
TEST_F(SourceObjectBindings, AMapTagOfAnythingElseOrTwiceIsRefusedAndNothingIsDeleted) {
  TableObject* table = New<TableObject>(TableObjectClassId);
  const tag_t plain = Kora::SELECT_OBJECT_listFactory::Create(nullptr, false)->askTag();
  const tag_t other_plain = Kora::SELECT_OBJECT_listFactory::Create(nullptr, false)->askTag();
  const tag_t given = NewMap({{"Material", "<M>"}});
  const tag_t not_a_map = Kora::SELECT_OBJECT_listFactory::Create(nullptr, false)->askTag();
  struct Case {
    tag_t objects[2];
    tag_t maps[2];
  };
  const Case cases[] = {
      {{table->askTag(), plain}, {given, not_a_map}},
      {{table->askTag(), plain}, {given, given}},
      {{plain, other_plain}, {given, given}},
  };
  for (const Case& c : cases) {
    ERROR_LIST_s* failed = nullptr;
    EXPECT_EQ(XJA_IATTRIBUTE_SOURCE_OBJECT_BUILDER_AutoAssignAttributesWithNamingPattern(builder_->askTag(), 2,
                                                                                         c.objects, c.maps, &failed),
              JA_ERR_WRONG_KIND);
    EXPECT_TRUE(Alive(not_a_map));
    EXPECT_TRUE(Alive(given));
    EXPECT_FALSE(table->handed);
    EXPECT_TRUE(builder_->assigned.empty());
    EXPECT_EQ(failed, nullptr);
  }
}

TEST_F(SourceObjectBindings, ATagOfNoSourceBuilderIsRefused) {
  const tag_t other = Kora::SELECT_OBJECT_listFactory::Create(nullptr, false)->askTag();
  const tag_t objects[] = {other};
  const tag_t maps[] = {NewMap({})};
  ERROR_LIST_s* failed = nullptr;
  for (const tag_t builder : {NULL_TAG, other}) {
    EXPECT_EQ(XJA_IATTRIBUTE_SOURCE_OBJECT_BUILDER_auto_assign_attributes(builder, 1, objects, &failed),
              JA_ERR_WRONG_KIND);
    EXPECT_EQ(XJA_IATTRIBUTE_SOURCE_OBJECT_BUILDER_AutoAssignAttributesWithNamingPattern(builder, 1, objects, maps,
                                                                                         &failed),
              JA_ERR_WRONG_KIND);
  }
  EXPECT_TRUE(Alive(maps[0]));
  // The code's own text goes with it.
  EXPECT_NE(SYSLOG_ask_contents().find(ERROR_decode(JA_ERR_WRONG_KIND)), std::string::npos);
  // A map is made for a builder only.
  tag_t map = 77;
  const char* const titles[] = {"A"};
  EXPECT_EQ(XJA_IATTRIBUTE_SOURCE_OBJECT_BUILDER_CreateAttributeTitleToNamingPatternMap(NULL_TAG, 1, titles, titles,
                                                                                        &map),
            JA_ERR_WRONG_KIND);
  EXPECT_EQ(map, 77u);
  // A negative count: the object list's length error, before the builder is called.
  EXPECT_NE(XJA_IATTRIBUTE_SOURCE_OBJECT_BUILDER_auto_assign_attributes(builder_->askTag(), -1, objects, &failed), 0);
  EXPECT_TRUE(builder_->assigned.empty());
}

// A member handed no place for its output, or titles counted but not given, raises the null
// pointer code before it calls the builder or makes a map.
TEST_F(SourceObjectBindings, AMissingOutputOrInputIsRaisedBeforeAnythingIsDone) {
  const tag_t source = builder_->askTag();
  const tag_t objects[] = {source};
  const tag_t maps[] = {NULL_TAG};
  const char* const patterns[] = {"<M>", "<N>"};
  tag_t map = 77;
  const struct {
    const char* call;
    std::function<int()> run;
  } cases[] = {
      {"auto_assign_attributes",
       [&] { return XJA_IATTRIBUTE_SOURCE_OBJECT_BUILDER_auto_assign_attributes(source, 1, objects, nullptr); }},
      {"AutoAssignAttributesWithNamingPattern",
       [&] {
         return XJA_IATTRIBUTE_SOURCE_OBJECT_BUILDER_AutoAssignAttributesWithNamingPattern(source, 1, objects, maps,
                                                                                           nullptr);
       }},
      {"CreateAttributeTitleToNamingPatternMap, no map",
       [&] {
         return XJA_IATTRIBUTE_SOURCE_OBJECT_BUILDER_CreateAttributeTitleToNamingPatternMap(source, 1, patterns,
                                                                                            patterns, nullptr);
       }},
      {"CreateAttributeTitleToNamingPatternMap, no titles",
       [&] {
         return XJA_IATTRIBUTE_SOURCE_OBJECT_BUILDER_CreateAttributeTitleToNamingPatternMap(source, 2, nullptr,
                                                                                            patterns, &map);
       }},
  };
  const size_t maps_before = OM_ask_objects_of_class(Kora::OM::StringMapClassId, false).size();
  for (const auto& c : cases) {
    SYSLOG_clear();
    EXPECT_EQ(c.run(), JA_ERR_NULL_POINTER) << c.call;
    EXPECT_NE(SYSLOG_ask_contents().find("*** Error " + std::to_string(JA_ERR_NULL_POINTER)), std::string::npos)
        << c.call;
    EXPECT_TRUE(builder_->assigned.empty()) << c.call;
    EXPECT_EQ(OM_ask_objects_of_class(Kora::OM::StringMapClassId, false).size(), maps_before) << c.call;
  }
  EXPECT_EQ(map, 77u);
}

// The builder makes the failure list: a builder with no failures to list makes none, and the
// script still gets a list to read, empty; one that raises frees the list it made, and nothing is
// handed out.
TEST_F(SourceObjectBindings, TheFailureListIsTheBuildersOrEmptyAndFreedWhenTheBuilderRaises) {
  const tag_t objects[] = {builder_->askTag(), NULL_TAG};  // the second fails when it is given
  const tag_t maps[] = {NULL_TAG, NULL_TAG};
  // Either member, through its entry point.
  const auto run = [&](bool with_maps, int count, ERROR_LIST_s** failed) {
    return with_maps ? XJA_IATTRIBUTE_SOURCE_OBJECT_BUILDER_AutoAssignAttributesWithNamingPattern(
                           builder_->askTag(), count, objects, maps, failed)
                     : XJA_IATTRIBUTE_SOURCE_OBJECT_BUILDER_auto_assign_attributes(builder_->askTag(), count, objects,
                                                                                    failed);
  };
  const struct {
    const char* call;
    bool with_maps;
    int count;
    bool raise;
    int status;
    int listed;  // -1: nothing handed out
  } cases[] = {
      {"auto_assign_attributes, nothing failed", false, 1, false, 0, 0},
      {"AutoAssignAttributesWithNamingPattern, nothing failed", true, 1, false, 0, 0},
      {"auto_assign_attributes, one failed", false, 2, false, 0, 1},
      {"auto_assign_attributes, the builder raises", false, 2, true, 512044, -1},
      {"AutoAssignAttributesWithNamingPattern, the builder raises", true, 2, true, 512044, -1},
  };
  for (const auto& c : cases) {
    builder_->raise_after_listing = c.raise;
    ERROR_LIST_s* failed = nullptr;
    EXPECT_EQ(run(c.with_maps, c.count, &failed), c.status) << c.call;
    if (c.listed < 0) {
      EXPECT_EQ(failed, nullptr) << c.call;
    } else {
      ASSERT_NE(failed, nullptr) << c.call;
      EXPECT_EQ(ERROR_LIST_ask_count(failed), c.listed) << c.call;
    }
    ERROR_LIST_free(failed);
  }
}

// Played back, each assignment record hands its new failure list to the runtime, which frees it
// once the replayed call is done; the journal it makes is the journal recorded.
TEST_F(SourceObjectBindings, AReplayedAssignmentFreesTheListItHandsOut) {
  TableObject* table = New<TableObject>(TableObjectClassId);
  const tag_t objects[] = {table->askTag(), NULL_TAG};
  const tag_t maps[] = {NULL_TAG, NULL_TAG};
  ERROR_LIST_s* lists[2] = {};
  ASSERT_EQ(XJA_IATTRIBUTE_SOURCE_OBJECT_BUILDER_auto_assign_attributes(builder_->askTag(), 2, objects, &lists[0]), 0);
  ASSERT_EQ(XJA_IATTRIBUTE_SOURCE_OBJECT_BUILDER_AutoAssignAttributesWithNamingPattern(builder_->askTag(), 2, objects,
                                                                                       maps, &lists[1]),
            0);
  for (ERROR_LIST_s* list : lists) ERROR_LIST_free(list);
  const std::string text = Journal::WriteText();
  const std::vector<Kora::JAM::JournalRecord> read = Journal::ReadText(text);
  Journal::Clear();
  std::vector<const void*> handed_out;
  {
    const Kora::JAM::ReplayOutcome outcome = Journal::Replay(read);
    EXPECT_EQ(outcome.statuses, (std::vector<int>{0, 0}));
    EXPECT_EQ(Journal::WriteText(outcome.records), text);
    for (const Kora::JAM::JournalRecord& record : outcome.records) handed_out.push_back(record.operands.back().pointer);
  }
  EXPECT_EQ(builder_->assigned.size(), 4u);
  ASSERT_EQ(handed_out.size(), 2u);
  for (const void* list : handed_out) {
    EXPECT_NE(list, nullptr);
    // Gone with its call: a member handed it again is refused rather than reading freed memory.
    EXPECT_TRUE(JAM_is_disposed_ptr(list));
  }
  // Nothing of the replay holds the lists any longer: a list left unfreed shows as a leak.
  Journal::Clear();
}

TEST_F(SourceObjectBindings, MapsAreMadeFromTitlesAndPatternsAndJournalled) {
  const char* const titles[] = {"Material", "Finish", "Material"};
  const char* const patterns[] = {"<M>", "F<N>", "<M>-2"};
  tag_t map = NULL_TAG;
  ASSERT_EQ(XJA_IATTRIBUTE_SOURCE_OBJECT_BUILDER_CreateAttributeTitleToNamingPatternMap(builder_->askTag(), 3, titles,
                                                                                        patterns, &map),
            0);
  auto* made = Kora::OM::TagToTypedPointer<StringMap>(map, Kora::OM::StringMapClassId);
  ASSERT_NE(made, nullptr);
  using Entries = std::vector<std::pair<std::string, std::string>>;
  EXPECT_EQ(made->Entries(), (Entries{{"Material", "<M>-2"}, {"Finish", "F<N>"}}));
  EXPECT_EQ(OM_ask_owning_part(made), part_);
  tag_t empty = NULL_TAG;
  ASSERT_EQ(XJA_IATTRIBUTE_SOURCE_OBJECT_BUILDER_CreateAttributeTitleToNamingPatternMap(builder_->askTag(), 0, nullptr,
                                                                                        nullptr, &empty),
            0);
  EXPECT_EQ(Kora::OM::TagToTypedPointer<StringMap>(empty, Kora::OM::StringMapClassId)->Count(), 0);
  const tag_t objects[] = {builder_->askTag()};
  ERROR_LIST_s* failed = nullptr;
  ASSERT_EQ(XJA_IATTRIBUTE_SOURCE_OBJECT_BUILDER_auto_assign_attributes(builder_->askTag(), 1, objects, &failed), 0);
  ERROR_LIST_free(failed);
  const std::string b = T(builder_->askTag());
  const std::string text = Journal::WriteText();
  EXPECT_NE(text.find("call \"QVOpen.IAttributeSourceObjectBuilder\" 0 \"CreateAttributeTitleToNamingPatternMap\"\n"
                      "  this tag \"this\" \"\" 0 " + b + "\n"
                      "  in string_array \"attributetitles\" \"\" 0 3 3 \"Material\" \"Finish\" \"Material\"\n"
                      "  in string_array \"titlepatterns\" \"\" 0 3 3 \"<M>\" \"F<N>\" \"<M>-2\"\n"
                      "  result tag \"attributetitletonamingpatternmap\" \"QVOpen.QVObject\" 0 " + T(map) + "\n"
                      "  arguments_end\n"
                      "end 0\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("call \"QVOpen.IAttributeSourceObjectBuilder\" 0 \"AutoAssignAttributes\"\n"
                      "  this tag \"this\" \"\" 0 " + b + "\n"
                      "  in tag_array \"objects\" \"QVOpen.QVObject\" 0 1 1 " + b + "\n"),
            std::string::npos)
      << text;

  // Played back, the map records make new maps of the same pairs.
  const std::vector<Kora::JAM::JournalRecord> recorded(Journal::Records().begin(), Journal::Records().begin() + 2);
  Journal::Clear();
  const Kora::JAM::ReplayOutcome outcome = Journal::Replay(recorded);
  EXPECT_EQ(outcome.statuses, (std::vector<int>{0, 0}));
  ASSERT_EQ(outcome.records.size(), 2u);
  EXPECT_EQ(outcome.records[0].operands[1].texts, recorded[0].operands[1].texts);
  EXPECT_EQ(outcome.records[0].operands[2].texts, recorded[0].operands[2].texts);
  const tag_t replayed = static_cast<tag_t>(outcome.records[0].operands[3].integer);
  ASSERT_NE(replayed, map);
  EXPECT_EQ(Kora::OM::TagToTypedPointer<StringMap>(replayed, Kora::OM::StringMapClassId)->Entries(), made->Entries());
}

}  // namespace
}  // namespace bindings_test
