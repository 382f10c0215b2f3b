// Filing of a part's objects: the round trip through bytes with references re-linked, per-kind
// filing functions of kernel tags, and malformed data refused without leaving objects behind.
#include <kora/checksum_stream.h>
#include <kora/link_sources.h>
#include <kora/om_side_facts.h>
#include <kora/part_close.h>
#include <kora/syslog.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <vector>

#include "om_test_support.h"

namespace omtest {
namespace {

class OmFiling : public OmFixture {
 protected:
  void SetUp() override {
    OmFixture::SetUp();
    LeaveOutPartAttribute(part_);  // the counts and damaged bytes below are the test's own objects
  }
};

TEST_F(OmFiling, ObjectsOfAPartRoundTripThroughBytes) {
  tag_t elsewhere_part = PART_create("om_filing_elsewhere", PART_UNITS_INCH);
  PART_set_filename_of_part(elsewhere_part, "/w/om_filing_elsewhere.prt");
  Widget* elsewhere = NewWidget();
  CONTEXT_set_work_part(part_);

  Widget* a = NewWidget();
  Widget* b = NewWidget();
  auto* g = static_cast<Gadget*>(OM_create_object(GadgetClassId));
  Widget* owned = NewWidget();
  Kora::OM::Set* set = OM_create_tag_set();
  OM_set_logical(a, Widget::flagAttId, true);
  OM_set_int(a, Widget::countAttId, -5);
  OM_set_int(a, Widget::smallAttId, 1234);
  OM_set_int(a, Widget::byteAttId, 255);
  OM_set_real(a, Widget::sizeAttId, 0.1);
  OM_set_text(a, Widget::labelAttId, "label \xE2\x9C\x93");
  OM_set_pointer(a, Widget::buddyAttId, b);
  OM_set_tag(a, Widget::mateAttId, g->GetTag());
  OM_set_ki_tag(a, Widget::bodyAttId, 4242);
  int scratch = 0;
  OM_set_plain_pointer(a, Widget::scratchAttId, &scratch);  // never filed
  OM_set_logical(a, Widget::transientAttId, true);          // transient: never filed
  for (int i = 0; i < 3; ++i) OM_set_int_elem(a, Widget::tripleAttId, i, 10 * i);
  const double values[] = {1.25, -2.5};
  OM_set_reals(a, Widget::valuesAttId, 0, 2, values);
  a->names.SetLength(2);
  a->names.SetValue(0, "first");  // element 1 holds no text
  a->links.SetLength(3);
  a->links.SetValue(0, b);
  a->links.SetValue(1, g);
  const tag_t tags[] = {b->GetTag(), part_, elsewhere->GetTag()};
  OM_set_tags(a, Widget::tagsAttId, 0, 3, tags);
  OM_set_pointer(a, Widget::partOfAttId, owned);
  OM_set_object_owner(b, a);
  OM_set_int(g, Gadget::extraAttId, 99);
  OM_set_int(g, Widget::countAttId, 3);  // same attribute number as "extra", in the base class
  set->Insert(a->GetTag());
  set->Insert(g->GetTag());

  std::vector<unsigned char> bytes;
  ASSERT_EQ(OM_file_objects(part_, &bytes), 5);  // a, b, g, owned, set: not the part itself
  EXPECT_EQ(std::memcmp(bytes.data(), "KOMF", 4), 0);
  OM_delete_object(set);
  OM_delete_object(g);
  OM_delete_object(a);  // b (owned by a) and owned (a's part_of) go with it
  ASSERT_EQ(OM_ask_objects_of_part(part_).size(), 1u);

  std::vector<Kora::OM::Object*> read = OM_unfile_objects(part_, bytes.data(), bytes.size());
  ASSERT_EQ(read.size(), 5u);
  auto* a2 = dynamic_cast<Widget*>(read[0]);
  auto* b2 = dynamic_cast<Widget*>(read[1]);
  auto* g2 = dynamic_cast<Gadget*>(read[2]);
  auto* set2 = dynamic_cast<Kora::OM::Set*>(read[4]);
  ASSERT_TRUE(a2 && b2 && g2 && set2);
  EXPECT_EQ(OM_ask_owning_part(a2), part_);
  EXPECT_TRUE(a2->flag);
  EXPECT_EQ(a2->count, -5);
  EXPECT_EQ(a2->small, 1234);
  EXPECT_EQ(a2->byte, 255);
  EXPECT_EQ(a2->size, 0.1);
  EXPECT_STREQ(a2->label, "label \xE2\x9C\x93");
  EXPECT_EQ(a2->code, nullptr);
  EXPECT_EQ(a2->body, 4242);
  EXPECT_EQ(a2->scratch, nullptr);
  EXPECT_FALSE(a2->transient_flag);
  EXPECT_EQ(a2->triple[2], 20);
  EXPECT_EQ(OM_ask_reals(a2, Widget::valuesAttId), (std::vector<double>{1.25, -2.5}));
  EXPECT_STREQ(a2->names.GetText(0), "first");
  EXPECT_EQ(a2->names.Get(1), nullptr);
  // References point at the new objects, with back references.
  EXPECT_EQ(a2->buddy, b2);
  EXPECT_EQ(a2->mate, g2->GetTag());
  EXPECT_EQ(a2->links.Get(0), b2);
  EXPECT_EQ(a2->links.Get(1), g2);
  EXPECT_EQ(a2->links.Get(2), nullptr);
  EXPECT_EQ(OM_ask_tags(a2, Widget::tagsAttId), (std::vector<tag_t>{b2->GetTag(), part_, elsewhere->GetTag()}));
  EXPECT_EQ(a2->part_of, read[3]);
  EXPECT_EQ(OM_ask_owner(b2), a2);
  EXPECT_EQ(g2->extra, 99);
  EXPECT_EQ(g2->count, 3);
  EXPECT_EQ(set2->Members(), (std::vector<tag_t>{a2->GetTag(), g2->GetTag()}));
  EXPECT_EQ(OM_ask_referencing_objects(b2), (std::vector<Kora::OM::Object*>{a2}));
  EXPECT_EQ(Widget::post_loads, 4);  // every widget, gadget included
  EXPECT_NO_THROW(OM_check_world());
  PART_close(elsewhere_part);
}

int g_writes = 0;
int g_reads = 0;
size_t g_read_offset = 0;

void WriteKernelTag(OM_filing_stream_s* stream, const Kora::OM::Object*, const void* value) {
  ++g_writes;
  OM_filing_write_int32(stream, *static_cast<const int32_t*>(value) + 1000);
  OM_filing_write_int16(stream, 5006);
}
void ReadKernelTag(OM_filing_stream_s* stream, Kora::OM::Object*, size_t offset, void* value) {
  ++g_reads;
  g_read_offset = offset;
  int32_t stored = OM_filing_read_int32(stream);
  EXPECT_EQ(OM_filing_read_int16(stream), 5006);
  *static_cast<int32_t*>(value) = stored == 1000 ? 0 : -2;  // "not loaded yet"
}

TEST_F(OmFiling, KernelTagsGoThroughTheirFilingFunctionsButNotThroughUndo) {
  OM_set_filing_fns_of_type(OM_ATT_KI_TAG, WriteKernelTag, ReadKernelTag);
  g_writes = g_reads = 0;
  Widget* w = NewWidget();
  OM_set_ki_tag(w, Widget::bodyAttId, 31);
  int mark = UNDO_QK_set_mark(UNDO_QK_visible, "kernel");
  OM_set_ki_tag(w, Widget::bodyAttId, 32);
  UNDO_QK_undo_to_mark(mark);
  EXPECT_EQ(w->body, 31);
  EXPECT_EQ(g_writes + g_reads, 0);

  std::vector<unsigned char> bytes;
  OM_file_objects(part_, &bytes);
  EXPECT_EQ(g_writes, 1);
  OM_delete_object(w);
  std::vector<Kora::OM::Object*> read = OM_unfile_objects(part_, bytes.data(), bytes.size());
  ASSERT_EQ(read.size(), 1u);
  EXPECT_EQ(g_reads, 1);
  EXPECT_EQ(static_cast<Widget*>(read[0])->body, -2);
  EXPECT_EQ(g_read_offset, OM_ask_attribute_offset(read[0], Widget::bodyAttId));
  OM_set_filing_fns_of_type(OM_ATT_KI_TAG, nullptr, nullptr);
  OM_EXPECT_CODE(OM_set_filing_fns_of_type(OM_ATT_INT, WriteKernelTag, ReadKernelTag), OM_ERR_BAD_ARGUMENT);
}

TEST_F(OmFiling, DataCannotOwnOrBeOwnedByTheSessionsObjects) {
  tag_t elsewhere_part = PART_create("om_filing_owners", PART_UNITS_MM);
  PART_set_filename_of_part(elsewhere_part, "/w/om_filing_owners.prt");
  CONTEXT_set_work_part(elsewhere_part);
  Widget* session_object = NewWidget();
  CONTEXT_set_work_part(part_);
  const tag_t session_tag = session_object->GetTag();

  // A filed owned reference to an object outside the data, and a filed owner outside the data:
  // read back, either would tie an object of the session to the new ones.
  for (bool by_owner : {false, true}) {
    Widget* a = NewWidget();
    if (by_owner) {
      OM_set_object_owner(a, session_object);
    } else {
      OM_set_pointer(a, Widget::partOfAttId, session_object);
    }
    std::vector<unsigned char> bytes;
    ASSERT_EQ(OM_file_objects(part_, &bytes), 1);
    if (by_owner) {
      OM_set_object_owner(a, nullptr);
    } else {
      OM_set_pointer(a, Widget::partOfAttId, nullptr);
    }
    OM_delete_object(a);
    const int objects = OM_ask_object_count();
    OM_EXPECT_CODE(OM_unfile_objects(part_, bytes.data(), bytes.size()), OM_ERR_BAD_FILE);
    EXPECT_EQ(OM_ask_object_count(), objects) << by_owner;
    ASSERT_EQ(TAG_ask_pointer_of_tag(session_tag), session_object) << by_owner;
  }
  EXPECT_NO_THROW(OM_check_world());
  PART_close(elsewhere_part);
}

// An object's version counts the undo steps that changed it; undo takes a step's count back, and
// filing keeps it.
TEST_F(OmFiling, AnObjectsVersionCountsTheStepsThatChangedItAndIsFiled) {
  Widget* w = NewWidget();
  const uint32_t made = TAG_ask_version_of_tag(w->GetTag());
  int status = -1;
  UNDO_QK_set_mark(UNDO_QK_visible, "first", &status);
  OM_set_int(w, Widget::countAttId, 1);
  OM_set_int(w, Widget::countAttId, 2);
  EXPECT_EQ(TAG_ask_version_of_tag(w->GetTag()), made + 1) << "one step, one version";
  const int second = UNDO_QK_set_mark(UNDO_QK_visible, "second", &status);
  OM_set_int(w, Widget::countAttId, 3);
  EXPECT_EQ(TAG_ask_version_of_tag(w->GetTag()), made + 2);
  ASSERT_EQ(UNDO_QK_undo_to_mark(second, "second"), UNDO_QK_REQ_OK);
  EXPECT_EQ(TAG_ask_version_of_tag(w->GetTag()), made + 1);
  EXPECT_EQ(TAG_ask_version_of_tag(NULL_TAG), 0u);

  std::vector<unsigned char> bytes;
  ASSERT_EQ(OM_file_objects(part_, &bytes), 1);
  OM_delete_object(w);
  const std::vector<Kora::OM::Object*> read = OM_unfile_objects(part_, bytes.data(), bytes.size());
  ASSERT_EQ(read.size(), 1u);
  EXPECT_EQ(TAG_ask_version_of_tag(read[0]->askTag()), made + 1);
}

// Facts a module keeps of objects in a map of its own are filed after the objects through its
// filer: references are renumbered as attributes' are (one to an object gone since reads as none),
// objects without facts have no entry, and data without any facts are filed as before.
TEST_F(OmFiling, SideFactsOfObjectsAreFiledThroughTheirModulesFilers) {
  static std::map<tag_t, std::vector<tag_t>> facts;  // as a module's map, it outlives the test
  facts.clear();
  OM_register_side_facts_filer(
      OM_side_facts_of_map("om_filing_test_facts", facts, OM_filing_write_tags, OM_filing_read_tags));
  const tag_t elsewhere_part = PART_create("om_filing_side_facts_elsewhere", PART_UNITS_MM);
  PART_set_filename_of_part(elsewhere_part, "/w/om_filing_side_facts_elsewhere.prt");
  const tag_t elsewhere = NewWidget()->GetTag();
  const tag_t doomed = NewWidget()->GetTag();
  CONTEXT_set_work_part(part_);
  Widget* a = NewWidget();
  Widget* b = NewWidget();
  NewWidget();
  std::vector<unsigned char> plain;
  ASSERT_EQ(OM_file_objects(part_, &plain), 3);
  EXPECT_EQ(plain[4], 2) << "no facts: the data are written as before";

  facts[a->GetTag()] = {b->GetTag(), part_, elsewhere, doomed};
  facts[elsewhere] = {a->GetTag()};  // an object of another part: not filed here
  std::vector<unsigned char> bytes;
  ASSERT_EQ(OM_file_objects(part_, &bytes), 3);
  EXPECT_EQ(bytes[4], 4);
  OM_delete_object_of_tag(doomed);
  const int objects = OM_ask_object_count();
  for (size_t length = plain.size(); length < bytes.size(); ++length) {
    OM_EXPECT_CODE(OM_unfile_objects(part_, bytes.data(), length), OM_ERR_BAD_FILE);
    ASSERT_EQ(OM_ask_object_count(), objects) << length;
  }

  const std::vector<Kora::OM::Object*> read = OM_unfile_objects(part_, bytes.data(), bytes.size());
  ASSERT_EQ(read.size(), 3u);
  const tag_t a2 = read[0]->askTag();
  EXPECT_EQ(facts[a2], (std::vector<tag_t>{read[1]->askTag(), part_, elsewhere}));
  EXPECT_EQ(facts.count(read[1]->askTag()), 0u);
  EXPECT_EQ(facts.count(read[2]->askTag()), 0u);
  PART_close(elsewhere_part);
  facts.clear();
}

// An object of another part is filed by its part's file and sub-file id: read while that part is
// closed it is a stub of the file with that id (in side facts and tag attributes alike), which the
// part's objects replace once it is open; a part in the session without a file is no place to
// find an object again, so its objects read as none.
TEST_F(OmFiling, ReferencesToObjectsOfOtherPartsAreFiledByTheirFile) {
  static std::map<tag_t, std::vector<tag_t>> facts;
  facts.clear();
  OM_register_side_facts_filer(
      OM_side_facts_of_map("om_filing_test_references", facts, OM_filing_write_tags, OM_filing_read_tags));
  const char* file = "/w/om_filing_references_elsewhere.prt";
  const tag_t elsewhere_part = PART_create("om_filing_references_elsewhere", PART_UNITS_MM);
  PART_set_filename_of_part(elsewhere_part, file);
  const tag_t elsewhere = NewWidget()->GetTag();
  const uint32_t id = TAG_ask_sub_file_id_of_tag(elsewhere);
  const tag_t nameless_part = PART_create("om_filing_references_nameless", PART_UNITS_MM);
  const tag_t nameless = NewWidget()->GetTag();
  CONTEXT_set_work_part(part_);
  Widget* a = NewWidget();
  OM_set_tag(a, Widget::mateAttId, elsewhere);
  facts[a->GetTag()] = {elsewhere, nameless, elsewhere_part};
  std::vector<unsigned char> bytes;
  SYSLOG_clear();
  ASSERT_EQ(OM_file_objects(part_, &bytes), 1);
  EXPECT_NE(SYSLOG_ask_contents().find("A reference to object " + std::to_string(nameless) +
                                       " of a part that has no file is filed as none"),
            std::string::npos)
      << SYSLOG_ask_contents();
  OM_delete_object(a);
  PART_close(elsewhere_part);

  const std::vector<Kora::OM::Object*> read = OM_unfile_objects(part_, bytes.data(), bytes.size());
  ASSERT_EQ(read.size(), 1u);
  auto* a2 = static_cast<Widget*>(read[0]);
  const std::vector<tag_t> stubs = facts[a2->GetTag()];
  ASSERT_EQ(stubs.size(), 2u) << "the object of the nameless part is left out";
  EXPECT_EQ(a2->mate, stubs[0]) << "one stub per object";
  const std::vector<uint32_t> ids{id, 0};
  for (size_t i = 0; i < stubs.size(); ++i) {
    EXPECT_TRUE(OM_is_stub(TAG_ask_pointer_of_tag(stubs[i])));
    EXPECT_STREQ(OM_ask_root_object_group_of_stub(stubs[i]), file);
    EXPECT_EQ(TAG_ask_sub_file_id_of_tag(stubs[i]), ids[i]);
  }

  // The part comes back with the object under its id: references go to it and the part.
  const tag_t back_part = PART_create("om_filing_references_elsewhere", PART_UNITS_MM);
  PART_set_filename_of_part(back_part, file);
  const tag_t back = NewWidget()->GetTag();
  TAG_set_sub_file_id_of_tag(back, id);
  PART_run_open_fns(back_part);
  EXPECT_EQ(facts[a2->GetTag()], (std::vector<tag_t>{back, back_part}));
  EXPECT_EQ(a2->mate, back);
  // Closing it again makes them stubs of its file once more.
  PART_close(back_part);
  const std::vector<tag_t> again = facts[a2->GetTag()];
  ASSERT_EQ(again.size(), 2u);
  EXPECT_STREQ(OM_ask_root_object_group_of_stub(again[0]), file);
  EXPECT_EQ(TAG_ask_sub_file_id_of_tag(again[0]), id);
  PART_close(nameless_part);
  (void)nameless;
  facts.clear();
}

// Closing a part is not deleting its objects: a list that drops the elements of deleted objects
// keeps their places as stubs while the part is closed, and drops only what the part no longer
// holds when it opens again.
TEST_F(OmFiling, AListKeepsThePlacesOfAClosedPartsObjectsUntilItOpens) {
  const char* file = "/w/om_filing_lists_elsewhere.prt";
  const tag_t elsewhere_part = PART_create("om_filing_lists_elsewhere", PART_UNITS_MM);
  PART_set_filename_of_part(elsewhere_part, file);
  const tag_t kept = NewWidget()->GetTag();
  const tag_t gone = NewWidget()->GetTag();
  const uint32_t id = TAG_ask_sub_file_id_of_tag(kept);
  CONTEXT_set_work_part(part_);
  const tag_t own = NewWidget()->GetTag();
  Kora::OM::Set* set = OM_create_tag_set();
  OM_set_owning_part(set, part_);
  for (tag_t member : {kept, own, gone}) set->Insert(member);

  PART_close(elsewhere_part);
  const std::vector<tag_t> stubs = set->Members();
  ASSERT_EQ(stubs.size(), 3u);
  EXPECT_EQ(stubs[1], own);
  for (tag_t stub : {stubs[0], stubs[2]}) {
    EXPECT_TRUE(OM_is_stub(TAG_ask_pointer_of_tag(stub)));
    EXPECT_STREQ(OM_ask_root_object_group_of_stub(stub), file);
    EXPECT_TRUE(set->Contains(stub));
  }
  EXPECT_EQ(TAG_ask_sub_file_id_of_tag(stubs[0]), id);

  const tag_t back_part = PART_create("om_filing_lists_elsewhere", PART_UNITS_MM);
  PART_set_filename_of_part(back_part, file);
  const tag_t back = NewWidget()->GetTag();
  TAG_set_sub_file_id_of_tag(back, id);
  PART_run_open_fns(back_part);
  EXPECT_EQ(set->Members(), (std::vector<tag_t>{back, own}));
  EXPECT_TRUE(set->Contains(back));
  EXPECT_FALSE(set->Contains(stubs[0]));
}

// A list whose handler acts on a deletion (a count here) as well as answering.
class Roster : public Kora::OM::TaggedObject {
 public:
  using Kora::OM::TaggedObject::TaggedObject;
  void on_reference_deleted(Kora::OM::Object* deleted, const Kora::OM::AttributeId& attribute,
                            OM_deleted_ref_action_t* action) override {
    ++told;
    ask_deleted_reference_action(deleted, attribute, action);
  }
  void ask_deleted_reference_action(Kora::OM::Object*, const Kora::OM::AttributeId&,
                                    OM_deleted_ref_action_t* action) const override {
    *action = OM_deleted_ref_remove_element;
  }
  Kora::OM::TagVla members;
  int told = 0;
  static inline Kora::OM::AttributeId membersAttId;
};

// Closing and opening a part only ask a holder what it would do: its deletion handler runs when
// an object it names is deleted, not when the object's part closes or comes back without it.
TEST_F(OmFiling, ClosingAndOpeningAPartAskHoldersWithoutTellingThemOfADeletion) {
  static Kora::OM::ClassIdentifier roster_id = 0;
  static const AttributeDescriptor attributes[] = {{&roster_id, &Roster::membersAttId, "members", nullptr, nullptr, 1,
                                                    OM_ATT_TAG, OM_ELEMENTS_VARIABLE, 0, 0,
                                                    AccessMember<&Roster::members>}};
  static Kora::OM::ClassRegistrant registrant(Kora::OM::ClassRegistration{
      .name = "OmTest::Roster",
      .class_id = &roster_id,
      .attribute_count = 1,
      .attributes = attributes,
      .superclass = kTaggedName,
      .create = Kora::OM::Object::CustomConstructObjectFunction<Roster>,
      .size = [] { return sizeof(Roster); },
  });
  const char* file = "/w/om_filing_roster_elsewhere.prt";
  const tag_t elsewhere_part = PART_create("om_filing_roster_elsewhere", PART_UNITS_MM);
  PART_set_filename_of_part(elsewhere_part, file);
  const tag_t kept = NewWidget()->GetTag();
  const tag_t gone = NewWidget()->GetTag();
  const uint32_t id = TAG_ask_sub_file_id_of_tag(kept);
  CONTEXT_set_work_part(part_);
  auto* roster = static_cast<Roster*>(OM_create_object(roster_id));
  const tag_t members[] = {kept, gone};
  OM_set_tags(roster, Roster::membersAttId, 0, 2, members);

  PART_close(elsewhere_part);
  EXPECT_EQ(roster->told, 0);
  const std::vector<tag_t> stubs = OM_ask_tags(roster, Roster::membersAttId);
  ASSERT_EQ(stubs.size(), 2u);
  for (tag_t stub : stubs) EXPECT_TRUE(OM_is_stub(TAG_ask_pointer_of_tag(stub)));

  const tag_t back_part = PART_create("om_filing_roster_elsewhere", PART_UNITS_MM);
  PART_set_filename_of_part(back_part, file);
  const tag_t back = NewWidget()->GetTag();
  TAG_set_sub_file_id_of_tag(back, id);
  PART_run_open_fns(back_part);
  EXPECT_EQ(roster->told, 0);
  EXPECT_EQ(OM_ask_tags(roster, Roster::membersAttId), (std::vector<tag_t>{back}));

  OM_delete_object(OM_ask_object_of_tag(back));
  EXPECT_EQ(roster->told, 1);
  EXPECT_TRUE(OM_ask_tags(roster, Roster::membersAttId).empty());
}

// Side facts that do not read are the loss of those facts, not of the part: an entry with bytes
// left over or of a later layout is left out and noted in the system log, with the stubs its read
// made, and the objects and the other entries read. Data without filer versions read as version 1.
TEST_F(OmFiling, SideFactsThatDoNotReadAreLeftOutAndNotedAndOlderLayoutsRead) {
  static std::map<tag_t, std::vector<tag_t>> facts;
  static std::map<tag_t, int> numbers;
  static std::set<tag_t> overlong;
  facts.clear();
  numbers.clear();
  overlong.clear();
  static int read_version = -1;
  const auto filer = [](int version) {
    return OM_side_facts_of_map(
        "om_filing_test_checked", facts,
        [](OM_filing_stream_s* stream, const std::vector<tag_t>& tags) {
          OM_filing_write_tags(stream, tags);
          if (!tags.empty() && overlong.count(tags[0]) != 0) OM_filing_write_int32(stream, 7);
        },
        [](OM_filing_stream_s* stream) {
          read_version = OM_filing_ask_facts_version(stream);
          return OM_filing_read_tags(stream);
        },
        version);
  };
  OM_register_side_facts_filer(filer(1));
  OM_register_side_facts_filer(
      OM_side_facts_of_map("om_filing_test_numbers", numbers, OM_side_facts_write_int, OM_side_facts_read_int));
  const tag_t elsewhere_part = PART_create("om_filing_checked_elsewhere", PART_UNITS_MM);
  PART_set_filename_of_part(elsewhere_part, "/w/om_filing_checked_elsewhere.prt");
  const tag_t kept = NewWidget()->GetTag();
  const tag_t dropped = NewWidget()->GetTag();
  CONTEXT_set_work_part(part_);
  Widget* a = NewWidget();
  Widget* b = NewWidget();
  facts[a->GetTag()] = {kept};
  facts[b->GetTag()] = {dropped};
  overlong.insert(dropped);
  numbers[b->GetTag()] = 42;
  std::vector<unsigned char> bytes;
  ASSERT_EQ(OM_file_objects(part_, &bytes), 2);
  facts.clear();
  numbers.clear();
  OM_delete_object(a);
  OM_delete_object(b);
  PART_close(elsewhere_part);
  SYSLOG_clear();
  const int objects = OM_ask_object_count();

  std::vector<Kora::OM::Object*> read = OM_unfile_objects(part_, bytes.data(), bytes.size());
  ASSERT_EQ(read.size(), 2u);
  EXPECT_EQ(read_version, 1);
  ASSERT_EQ(facts[read[0]->askTag()].size(), 1u);
  EXPECT_TRUE(OM_is_stub(TAG_ask_pointer_of_tag(facts[read[0]->askTag()][0])));
  EXPECT_EQ(facts.count(read[1]->askTag()), 0u);
  EXPECT_EQ(numbers[read[1]->askTag()], 42);
  EXPECT_EQ(OM_ask_object_count(), objects + 3) << "two objects and the one stub kept";
  EXPECT_NE(SYSLOG_ask_contents().find("Side facts om_filing_test_checked of a filed object are malformed"),
            std::string::npos)
      << SYSLOG_ask_contents();
  for (Kora::OM::Object* o : read) OM_delete_object(o);
  overlong.clear();

  // The same data without the filers' versions, as written before filers had them.
  std::vector<unsigned char> unversioned = bytes;
  unversioned[4] = 3;
  for (const char* name : {"om_filing_test_checked", "om_filing_test_numbers"}) {
    const auto at = std::search(unversioned.begin(), unversioned.end(), name, name + std::strlen(name));
    ASSERT_NE(at, unversioned.end());
    unversioned.erase(at + static_cast<std::ptrdiff_t>(std::strlen(name)),
                      at + static_cast<std::ptrdiff_t>(std::strlen(name) + sizeof(uint32_t)));
  }
  read = OM_unfile_objects(part_, unversioned.data(), unversioned.size());
  ASSERT_EQ(read.size(), 2u);
  EXPECT_EQ(read_version, 1);
  EXPECT_EQ(facts[read[0]->askTag()].size(), 1u);
  EXPECT_EQ(numbers[read[1]->askTag()], 42);
  for (Kora::OM::Object* o : read) OM_delete_object(o);

  // A session whose filer reads an older layout than the data's leaves those facts out.
  OM_register_side_facts_filer(filer(2));
  facts[NewWidget()->GetTag()] = {part_};
  ASSERT_EQ(OM_file_objects(part_, &bytes), 1);
  OM_register_side_facts_filer(filer(1));
  SYSLOG_clear();
  read_version = -1;
  read = OM_unfile_objects(part_, bytes.data(), bytes.size());
  ASSERT_EQ(read.size(), 1u);
  EXPECT_EQ(read_version, -1);
  EXPECT_EQ(facts.count(read[0]->askTag()), 0u);
  EXPECT_NE(SYSLOG_ask_contents().find("om_filing_test_checked of version 2"), std::string::npos);
  facts.clear();
  numbers.clear();
}

TEST_F(OmFiling, MalformedDataAreRefusedAndLeaveNothingBehind) {
  Widget* a = NewWidget();
  Widget* b = NewWidget();
  OM_set_text(a, Widget::labelAttId, "some text");
  OM_set_pointer(a, Widget::buddyAttId, b);
  a->links.SetLength(2);
  a->links.SetValue(1, b);
  std::vector<unsigned char> bytes;
  OM_file_objects(part_, &bytes);
  OM_delete_object(a);
  OM_delete_object(b);
  const int objects = OM_ask_object_count();
  uint64_t om_bytes = 0;
  OM_ask_statistics(&om_bytes, nullptr, nullptr, nullptr);

  // Every truncation is refused.
  for (size_t length = 0; length < bytes.size(); ++length) {
    OM_EXPECT_CODE(OM_unfile_objects(part_, bytes.data(), length), OM_ERR_BAD_FILE);
    ASSERT_EQ(OM_ask_object_count(), objects) << length;
  }
  // Every damaged byte is refused or read into sound objects; nothing half-made stays.
  for (size_t at = 0; at < bytes.size(); ++at) {
    std::vector<unsigned char> damaged = bytes;
    damaged[at] ^= 0xA5;
    try {
      for (Kora::OM::Object* o : OM_unfile_objects(part_, damaged.data(), damaged.size())) {
        if (OM_is_valid_pointer(o)) OM_delete_object(o);
      }
    } catch (const Kora::Error::Exception& e) {
      ASSERT_EQ(e.askCode(), OM_ERR_BAD_FILE) << at << ": " << e.askMessage();
    }
    ASSERT_EQ(OM_ask_object_count(), objects) << at;
  }
  uint64_t after = 0;
  OM_ask_statistics(&after, nullptr, nullptr, nullptr);
  EXPECT_EQ(after, om_bytes);
  EXPECT_NO_THROW(OM_check_world());
  OM_EXPECT_CODE(OM_unfile_objects(part_, nullptr, 10), OM_ERR_BAD_ARGUMENT);
  OM_EXPECT_CODE(OM_file_objects(part_, nullptr), OM_ERR_BAD_ARGUMENT);
  OM_EXPECT_CODE(OM_file_objects(TAG_ask_last_allocated_tag() + 1000, &bytes), OM_ERR_STALE_TAG);
}

}  // namespace
}  // namespace omtest
