// Test classes of the object-manager tests (one attribute of every kind) and a fixture that
// starts each test with no undo marks and a fresh work part, and removes what the test made.
#pragma once

#include <gtest/gtest.h>
#include <kora/context.h>
#include <kora/error.h>
#include <kora/om.h>
#include <kora/part.h>
#include <kora/part_attribute.h>
#include <kora/undo.h>

#include <string>

namespace omtest {

// Widget: a tagged object with an attribute of every kind the manager stores.
class Widget : public Kora::OM::TaggedObject {
 public:
  Widget(Kora::OM::ClassIdentifier class_id, void* argument) : Kora::OM::TaggedObject(class_id, argument) {}
  void cascade_destroy() override {
    ++destroyed;
    Kora::OM::TaggedObject::cascade_destroy();
  }
  void cascade_post_load() override { ++post_loads; }

  bool flag = false;
  int32_t count = 0;
  int16_t small = 0;
  uint8_t byte = 0;
  double size = 0.0;
  char* label = nullptr;  // text
  char* code = nullptr;   // string
  Kora::OM::Object* buddy = nullptr;
  tag_t mate = NULL_TAG;
  int32_t body = 0;  // kernel tag
  void* scratch = nullptr;
  int32_t triple[3] = {0, 0, 0};
  Kora::OM::RealVla values;
  Kora::OM::Utf8StringVla names;
  Kora::OM::PointerVla links;
  Kora::OM::TagVla tags;
  Kora::OM::Object* part_of = nullptr;  // owned: deleted with the widget
  bool transient_flag = false;          // not filed

  static inline int destroyed = 0;
  static inline int post_loads = 0;
  static inline Kora::OM::AttributeId flagAttId, countAttId, smallAttId, byteAttId, sizeAttId, labelAttId, codeAttId,
      buddyAttId, mateAttId, bodyAttId, scratchAttId, tripleAttId, valuesAttId, namesAttId, linksAttId, tagsAttId,
      partOfAttId, transientAttId;
};

class Gadget : public Widget {
 public:
  using Widget::Widget;
  int32_t extra = 0;
  static inline Kora::OM::AttributeId extraAttId;
};

inline Kora::OM::ClassIdentifier WidgetClassId = 0;
inline Kora::OM::ClassIdentifier GadgetClassId = 0;

inline const int64_t kCountDefault = 7;
inline const char* const kTaggedName = "Kora::OM::TaggedObject";
inline const char* const kWidgetName = "OmTest::Widget";

using Kora::OM::AccessMember;
using Kora::OM::AttributeDescriptor;

inline const AttributeDescriptor kWidgetAttributes[] = {
    {&WidgetClassId, &Widget::flagAttId, "flag", nullptr, nullptr, 1001, OM_ATT_LOGICAL, 0, 0, 0,
     AccessMember<&Widget::flag>},
    {&WidgetClassId, &Widget::countAttId, "count", &kCountDefault, nullptr, 1002, OM_ATT_INT, 0, 0, 0,
     AccessMember<&Widget::count>},
    {&WidgetClassId, &Widget::smallAttId, "small", nullptr, nullptr, 1003, OM_ATT_SHORT, 0, 0, 0,
     AccessMember<&Widget::small>},
    {&WidgetClassId, &Widget::byteAttId, "byte", nullptr, nullptr, 1004, OM_ATT_BYTE, 0, 0, 0,
     AccessMember<&Widget::byte>},
    {&WidgetClassId, &Widget::sizeAttId, "size", nullptr, nullptr, 1005, OM_ATT_REAL, 0, 0, 0,
     AccessMember<&Widget::size>},
    {&WidgetClassId, &Widget::labelAttId, "label", nullptr, nullptr, 1006, OM_ATT_TEXT, 0, 0x10000200, 0,
     AccessMember<&Widget::label>},
    {&WidgetClassId, &Widget::codeAttId, "code", nullptr, nullptr, 1007, OM_ATT_STRING, 0, 0x200, 0,
     AccessMember<&Widget::code>},
    {&WidgetClassId, &Widget::buddyAttId, "buddy", nullptr, &kTaggedName, 1008, OM_ATT_REFERENCE, 0, 0, 0,
     AccessMember<&Widget::buddy>},
    {&WidgetClassId, &Widget::mateAttId, "mate", nullptr, nullptr, 1009, OM_ATT_TAG, 0, 0, 0,
     AccessMember<&Widget::mate>},
    {&WidgetClassId, &Widget::bodyAttId, "body", nullptr, nullptr, 1010, OM_ATT_KI_TAG, 0, 0, 0,
     AccessMember<&Widget::body>},
    {&WidgetClassId, &Widget::scratchAttId, "scratch", nullptr, nullptr, 1011, OM_ATT_POINTER, 0, 0, 0,
     AccessMember<&Widget::scratch>},
    {&WidgetClassId, &Widget::tripleAttId, "triple", nullptr, nullptr, 1012, OM_ATT_INT, 3, 0, 0,
     AccessMember<&Widget::triple>},
    {&WidgetClassId, &Widget::valuesAttId, "values", nullptr, nullptr, 1013, OM_ATT_REAL, OM_ELEMENTS_VARIABLE, 0x200,
     0, AccessMember<&Widget::values>},
    {&WidgetClassId, &Widget::namesAttId, "names", nullptr, nullptr, 1014, OM_ATT_TEXT, OM_ELEMENTS_VARIABLE,
     0x10000200, 0, AccessMember<&Widget::names>},
    {&WidgetClassId, &Widget::linksAttId, "links", nullptr, nullptr, 1015, OM_ATT_REFERENCE, OM_ELEMENTS_VARIABLE,
     0x200, 0, AccessMember<&Widget::links>},
    {&WidgetClassId, &Widget::tagsAttId, "tags", nullptr, nullptr, 1016, OM_ATT_TAG, OM_ELEMENTS_VARIABLE, 0x200, 0,
     AccessMember<&Widget::tags>},
    {&WidgetClassId, &Widget::partOfAttId, "part_of", nullptr, nullptr, 1017, OM_ATT_REFERENCE, 0, OM_ATT_FLAG_OWNED, 0,
     AccessMember<&Widget::part_of>},
    {&WidgetClassId, &Widget::transientAttId, "transient_flag", nullptr, nullptr, 1018, OM_ATT_LOGICAL, 0,
     OM_ATT_FLAG_TRANSIENT, 0, AccessMember<&Widget::transient_flag>},
};

inline const AttributeDescriptor kGadgetAttributes[] = {
    // The number of Widget's "count": numbers need only be unique within their class.
    {&GadgetClassId, &Gadget::extraAttId, "extra", nullptr, nullptr, 1002, OM_ATT_INT, 0, 0, 0,
     AccessMember<&Gadget::extra>},
};

inline const char* const kWidgetAliases[] = {"Widget"};

// The subclass registers before its superclass: registration must not depend on the order.
inline Kora::OM::ClassRegistrant gadget_registrant(
    "OmTest::Gadget", 0, nullptr, &GadgetClassId, 2000, 0, nullptr, 1, kGadgetAttributes, "OmTest::Widget", "OmTest", 0,
    nullptr, 1, Kora::OM::Object::CustomConstructObjectFunction<Gadget>, [] { return sizeof(Gadget); }, nullptr, 0);
inline Kora::OM::ClassRegistrant widget_registrant(
    "OmTest::Widget", 1, kWidgetAliases, &WidgetClassId, 1000, 0, nullptr,
    static_cast<int>(sizeof kWidgetAttributes / sizeof kWidgetAttributes[0]), kWidgetAttributes, kTaggedName, "OmTest",
    0, nullptr, 1, Kora::OM::Object::CustomConstructObjectFunction<Widget>, [] { return sizeof(Widget); }, nullptr,
    12345);

inline Widget* NewWidget() { return static_cast<Widget*>(OM_create_object(WidgetClassId)); }

// The error code a statement raises (0 when it raises none).
#define OM_EXPECT_CODE(statement, code)         \
  do {                                          \
    int raised_ = 0;                            \
    try {                                       \
      statement;                                \
    } catch (const Kora::Error::Exception& e) { \
      raised_ = e.askCode();                    \
    }                                           \
    EXPECT_EQ(raised_, (code)) << #statement;   \
  } while (0)

// Each test starts with no undo marks and a fresh work part; what it made goes at the end.
// For tests that count, file or damage every object of a part: the part's attribute, which every
// part has from its creation on, is taken out first.
inline void LeaveOutPartAttribute(tag_t part) {
  if (tag_t attribute = PART_find_part_attribute(part); attribute != NULL_TAG) OM_delete_object_of_tag(attribute);
}

class OmFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    UNDO_QK_delete_all_marks();
    first_tag_ = TAG_ask_last_allocated_tag() + 1;
    static int parts = 0;
    part_ = PART_create(("om_test_part_" + std::to_string(++parts)).c_str(), PART_UNITS_MM);
    Widget::destroyed = 0;
    Widget::post_loads = 0;
  }
  void TearDown() override {
    UNDO_QK_delete_all_marks();
    UNDO_QK_set_history_limit(0);
    for (tag_t part : PART_ask_parts()) {
      if (part >= first_tag_) PART_close(part);
    }
    for (tag_t tag = TAG_ask_last_allocated_tag(); tag >= first_tag_ && tag != NULL_TAG; --tag) {
      if (Kora::OM::Object* o = TAG_ask_pointer_of_tag(tag)) OM_delete_object(o);
    }
    CONTEXT_set_work_part_quiet(NULL_TAG);
    CONTEXT_set_display_part(NULL_TAG);
  }
  tag_t part_ = NULL_TAG;
  tag_t first_tag_ = NULL_TAG;
};

}  // namespace omtest
