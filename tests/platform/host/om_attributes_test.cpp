// Typed attributes of object-manager objects: every kind through the accessors, refused accesses,
// fixed and variable-length arrays with their index errors, and managed texts.
#include <cstring>

#include "om_test_support.h"

namespace omtest {
namespace {

class OmAttributes : public OmFixture {};

TEST_F(OmAttributes, EveryKindReadsBackWhatWasSet) {
  Widget* w = NewWidget();
  Widget* other = NewWidget();
  EXPECT_EQ(w->count, kCountDefault);  // descriptor default

  OM_set_logical(w, Widget::flagAttId, true);
  OM_set_int(w, Widget::countAttId, -42);
  OM_set_int(w, Widget::smallAttId, -300);
  OM_set_int(w, Widget::byteAttId, 200);
  OM_set_real(w, Widget::sizeAttId, 2.5);
  OM_set_text(w, Widget::labelAttId, "h\xC3\xA9llo");
  OM_set_text(w, Widget::codeAttId, "C-1");
  OM_set_pointer(w, Widget::buddyAttId, other);
  OM_set_tag(w, Widget::mateAttId, other->GetTag());
  OM_set_ki_tag(w, Widget::bodyAttId, -2);
  int local = 0;
  OM_set_plain_pointer(w, Widget::scratchAttId, &local);

  EXPECT_TRUE(OM_ask_logical(w, Widget::flagAttId));
  EXPECT_EQ(OM_ask_int(w, Widget::countAttId), -42);
  EXPECT_EQ(OM_ask_int(w, Widget::smallAttId), -300);
  EXPECT_EQ(OM_ask_int(w, Widget::byteAttId), 200);
  EXPECT_EQ(OM_ask_real(w, Widget::sizeAttId), 2.5);
  EXPECT_STREQ(OM_ask_text(w, Widget::labelAttId), "h\xC3\xA9llo");
  EXPECT_STREQ(OM_ask_text(w, Widget::codeAttId), "C-1");
  EXPECT_EQ(OM_ask_pointer(w, Widget::buddyAttId), other);
  EXPECT_EQ(OM_ask_tag(w, Widget::buddyAttId), other->GetTag());  // a reference answers its tag too
  EXPECT_EQ(OM_ask_tag(w, Widget::mateAttId), other->GetTag());
  EXPECT_EQ(OM_ask_ki_tag(w, Widget::bodyAttId), -2);
  EXPECT_EQ(OM_ask_plain_pointer(w, Widget::scratchAttId), &local);
  // The members are the attributes.
  EXPECT_EQ(w->count, -42);
  EXPECT_EQ(w->buddy, other);
  EXPECT_EQ(Kora::OM::TagToTypedPointer<Widget>(w->mate, WidgetClassId), other);

  // Texts are copies the manager owns; a null text reads as empty.
  char buffer[8] = "abc";
  OM_set_text(w, Widget::codeAttId, buffer);
  buffer[0] = 'X';
  EXPECT_STREQ(OM_ask_text(w, Widget::codeAttId), "abc");
  OM_set_text(w, Widget::codeAttId, nullptr);
  EXPECT_EQ(w->code, nullptr);
  EXPECT_STREQ(OM_ask_text(w, Widget::codeAttId), "");

  // The library's own pattern: log, replace the text, delete the old one.
  Kora::OM::OM__log(w);
  char* old = w->label;
  w->label = OM_create_utf8_string("new");
  OM__delete_utf8_string(old);
  EXPECT_STREQ(OM_ask_text(w, Widget::labelAttId), "new");
  EXPECT_EQ(OM_ask_attribute_address(w, Widget::countAttId), &w->count);
  EXPECT_EQ(OM_ask_attribute_offset(w, Widget::countAttId),
            static_cast<size_t>(reinterpret_cast<char*>(&w->count) - reinterpret_cast<char*>(w)));
}

TEST_F(OmAttributes, RefusedAccessesRaiseTheirCodes) {
  Widget* w = NewWidget();
  Kora::OM::Object* plain = OM_create_object(Kora::OM::TaggedObjectClassId);
  Kora::OM::AttributeId unbound;
  OM_EXPECT_CODE(OM_ask_real(w, Widget::countAttId), OM_ERR_ATTRIBUTE_KIND);
  OM_EXPECT_CODE(OM_set_int(w, Widget::labelAttId, 1), OM_ERR_ATTRIBUTE_KIND);
  OM_EXPECT_CODE(OM_ask_int(w, Widget::tripleAttId), OM_ERR_ATTRIBUTE_KIND);  // an array is no single value
  OM_EXPECT_CODE(OM_ask_int(plain, Widget::countAttId), OM_ERR_BAD_ATTRIBUTE);
  OM_EXPECT_CODE(OM_ask_int(w, Gadget::extraAttId), OM_ERR_BAD_ATTRIBUTE);
  OM_EXPECT_CODE(OM_ask_int(w, unbound), OM_ERR_BAD_ATTRIBUTE);
  OM_EXPECT_CODE(OM_set_pointer(w, Widget::buddyAttId, OM_create_object(Kora::OM::ObjectClassId)),
                 OM_ERR_WRONG_CLASS);  // buddy holds tagged objects
  OM_EXPECT_CODE(OM_set_tag(w, Widget::mateAttId, TAG_ask_last_allocated_tag() + 100), OM_ERR_STALE_TAG);
  int not_an_object = 0;
  OM_EXPECT_CODE(OM_set_pointer(w, Widget::buddyAttId, reinterpret_cast<Kora::OM::Object*>(&not_an_object)),
                 OM_ERR_BAD_POINTER);
  EXPECT_EQ(w->buddy, nullptr);
  OM_EXPECT_CODE(OM_ask_int(reinterpret_cast<Kora::OM::Object*>(&not_an_object), Widget::countAttId),
                 OM_ERR_BAD_POINTER);
}

TEST_F(OmAttributes, ArraysGrowShrinkAndRefuseIndicesOutside) {
  Widget* w = NewWidget();
  // A fixed array has its length from the start.
  EXPECT_EQ(OM_ask_array_length(w, Widget::tripleAttId), 3);
  OM_set_int_elem(w, Widget::tripleAttId, 2, 9);
  EXPECT_EQ(w->triple[2], 9);
  OM_EXPECT_CODE(OM_set_int_elem(w, Widget::tripleAttId, 3, 1), OM_ERR_INDEX_OUT_OF_RANGE);
  OM_EXPECT_CODE(OM_vset_array_length(w, Widget::tripleAttId, 4, 0), OM_ERR_ATTRIBUTE_KIND);

  // A variable array starts unallocated.
  EXPECT_FALSE(w->values.IsAllocated());
  EXPECT_EQ(OM_ask_array_length(w, Widget::valuesAttId), 0);
  OM_EXPECT_CODE(w->values.Get(0), OM_ERR_INDEX_OUT_OF_RANGE);
  OM_vset_array_length(w, Widget::valuesAttId, 3, 0);
  EXPECT_EQ(w->values.Length(), 3);
  EXPECT_EQ(w->values.Get(2), 0.0);  // new elements are zero
  w->values.SetValue(1, 1.5);
  OM_set_real_elem(w, Widget::valuesAttId, 2, 2.5);
  EXPECT_EQ(OM_ask_reals(w, Widget::valuesAttId), (std::vector<double>{0.0, 1.5, 2.5}));
  for (int bad : {-1, 3, 1000}) {
    OM_EXPECT_CODE(w->values.Get(bad), OM_ERR_INDEX_OUT_OF_RANGE);
    OM_EXPECT_CODE(w->values.SetValue(bad, 1.0), OM_ERR_INDEX_OUT_OF_RANGE);
  }
  OM_EXPECT_CODE(OM_vset_array_length(w, Widget::valuesAttId, -1, 0), OM_ERR_BAD_ARGUMENT);
  OM_EXPECT_CODE(OM_vset_array_length(w, Widget::valuesAttId, 1, 1), OM_ERR_BAD_ARGUMENT);
  EXPECT_EQ(w->values.Length(), 3);

  // Writing a span past the end grows the array; removal closes the gap.
  const double more[] = {7.0, 8.0};
  OM_set_reals(w, Widget::valuesAttId, 3, 2, more);
  EXPECT_EQ(OM_ask_reals(w, Widget::valuesAttId), (std::vector<double>{0.0, 1.5, 2.5, 7.0, 8.0}));
  OM_vremove_elems(w, Widget::valuesAttId, 1, 2);
  EXPECT_EQ(OM_ask_reals(w, Widget::valuesAttId), (std::vector<double>{0.0, 7.0, 8.0}));
  OM_EXPECT_CODE(OM_vremove_elems(w, Widget::valuesAttId, 2, 2), OM_ERR_INDEX_OUT_OF_RANGE);

  // The generated element setter's rule: index == length appends, index > length is refused.
  auto set_elem = [&](int index, const char* text) {
    int length = w->names.Length();
    if (static_cast<unsigned>(index) > static_cast<unsigned>(length)) Kora::OM::ThrowIndexOutOfRange(index, 0, length);
    if (index == length) w->names.SetLength(length + 1);
    w->names.SetValue(index, text);
  };
  set_elem(0, "zero");
  set_elem(1, "one");
  OM_EXPECT_CODE(set_elem(3, "three"), OM_ERR_INDEX_OUT_OF_RANGE);
  OM_EXPECT_CODE(set_elem(-1, "minus"), OM_ERR_INDEX_OUT_OF_RANGE);
  EXPECT_EQ(w->names.Length(), 2);
  EXPECT_STREQ(w->names.GetText(1), "one");
  EXPECT_STREQ(OM_ask_text_elem(w, Widget::namesAttId, 0), "zero");
  w->names.SetLength(1);  // the text of the removed element is released
  EXPECT_EQ(w->names.Length(), 1);

  // Tags written as a span, with back references.
  Widget* a = NewWidget();
  Widget* b = NewWidget();
  const tag_t tags[] = {a->GetTag(), NULL_TAG, b->GetTag()};
  OM_set_tags(w, Widget::tagsAttId, 0, 3, tags);
  EXPECT_EQ(OM_ask_tags(w, Widget::tagsAttId), (std::vector<tag_t>{a->GetTag(), NULL_TAG, b->GetTag()}));
  EXPECT_EQ(OM_ask_referencing_objects(b), (std::vector<Kora::OM::Object*>{w}));
  OM_EXPECT_CODE(OM_set_tags(w, Widget::tagsAttId, 0, 1, nullptr), OM_ERR_BAD_ARGUMENT);
}

TEST_F(OmAttributes, ManagedTextsAreCountedAndForeignOnesReported) {
  uint64_t before = 0;
  OM_ask_statistics(&before, nullptr, nullptr, nullptr);
  char* text = OM_create_string("0123456789");
  uint64_t during = 0;
  OM_ask_statistics(&during, nullptr, nullptr, nullptr);
  EXPECT_EQ(during, before + 11);
  OM__delete_string(text);
  OM_ask_statistics(&during, nullptr, nullptr, nullptr);
  EXPECT_EQ(during, before);
  EXPECT_EQ(OM_create_string(nullptr), nullptr);

  // A text the manager did not make is never freed by it, and the world check names it.
  Widget* w = NewWidget();
  static char foreign[] = "not ours";
  w->code = foreign;
  OM_EXPECT_CODE(OM_check_world(), OM_ERR_CHECK_WORLD);
  w->code = nullptr;
  EXPECT_NO_THROW(OM_check_world());
}

}  // namespace
}  // namespace omtest
