// The automation runtime's descriptions and registries (classes, enumerations, interfaces, file
// initialisers), the property values and the property mapper with its chain of owners.
#include <gtest/gtest.h>
#include <kora/context.h>
#include <kora/error.h>
#include <kora/jam.h>
#include <kora/part.h>
#include <kora/property.h>
#include <kora/select_object_list.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

// Returns the code of a raised Kora error, or 0 if the action finishes. Other exception types pass
// through and fail the test, so a 0 does not hide them.
int CodeOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const Kora::Error::Exception& error) {
    return error.askCode();
  }
  return 0;
}

TEST(JamTypes, DescriptionsThatContradictEarlierOnesAreRefused) {
  JAM_type_enum_s* sides = JAM_lookup_or_create_enum("QVOpen.Test.HostTypes.Sides", 4);
  EXPECT_EQ(JAM_lookup_or_create_enum("QVOpen.Test.HostTypes.Sides", 4), sides);
  // The name is already taken with 4 as the second argument; asking with 2 is a contradiction,
  // whereas repeating the 4 above gives back the same pointer.
  EXPECT_EQ(CodeOf([] { JAM_lookup_or_create_enum("QVOpen.Test.HostTypes.Sides", 2); }), JAM_ERR_BAD_CLASS);
  JAM_add_enum_member(sides, "Left", 0);
  JAM_add_enum_member(sides, "Right", 1);
  JAM_add_enum_member(sides, "Left", 0);  // the same member again changes nothing
  EXPECT_EQ(CodeOf([&] { JAM_add_enum_member(sides, "Right", 2); }), JAM_ERR_BAD_CLASS);
  // Of the four additions, one repeated "Left" as 0 and one was refused for giving "Right" a
  // second value, so two members remain.
  EXPECT_EQ(Kora::JAM::Types::FindEnum("QVOpen.Test.HostTypes.Sides")->members.size(), 2u);
  EXPECT_STREQ(JAM_ask_enum_member_name(sides, 1), "Right");
  EXPECT_EQ(JAM_ask_enum_member_name(sides, 7), nullptr);
  // Starts at -1 so that reading 0 for "Left" proves the value was written. Names are matched with
  // case, which is why "left" is not found further down.
  int value = -1;
  EXPECT_TRUE(JAM_ask_enum_member_value(sides, "Left", &value));
  EXPECT_EQ(value, 0);
  EXPECT_FALSE(JAM_ask_enum_member_value(sides, "left", &value));

  JAM_create_class("QVOpen.Test.HostTypes.Shape", "QVOpen.TaggedObject");
  EXPECT_EQ(CodeOf([] { JAM_create_class("QVOpen.Test.HostTypes.Shape", "QVOpen.Object"); }), JAM_ERR_BAD_CLASS);
  // The superclass named at creation is QVOpen.TaggedObject, so this holds through a chain of two
  // steps. The relation has one direction, as the next check shows.
  EXPECT_TRUE(Kora::JAM::Types::IsKindOf("QVOpen.Test.HostTypes.Shape", "QVOpen.Object"));
  EXPECT_FALSE(Kora::JAM::Types::IsKindOf("QVOpen.Object", "QVOpen.Test.HostTypes.Shape"));
  // After the tear-down the class may be described again, on another superclass.
  JAM_destroy_class("QVOpen.Test.HostTypes.Shape", "QVOpen.TaggedObject");
  // The entry can still be found after the tear-down and is merely marked as not defined, so code
  // that looks a class up must test this flag and not just the pointer.
  EXPECT_FALSE(Kora::JAM::Types::FindClass("QVOpen.Test.HostTypes.Shape")->defined);
  EXPECT_EQ(CodeOf([] { JAM_create_class("QVOpen.Test.HostTypes.Shape", "QVOpen.Object"); }), 0);
}

// The callbacks below capture nothing and count in these two variables, which the test sets back
// to 0 before use.
int g_initialised = 0;
int g_destroyed = 0;

TEST(JamTypes, FileInitializersDescribeAndTearDownTheirClass) {
  class Impl : public Kora::JAM::IJAInterface {
   public:
    unsigned int GetInterfaceCode() const override { return 0x1234u; }
  };
  // Declared outside the block so that both objects outlive the registrations, which hand back the
  // very addresses given to them.
  Impl journalled, unjournalled;
  g_initialised = g_destroyed = 0;
  {
    // Both registrations last as long as their objects. At the end of the block files is destroyed
    // before classes, the reverse of their declaration, so the class is torn down while its
    // interfaces are still registered.
    Kora::JAM::ClassInitializer classes("QVOpen.Test.HostTypes.Filed", &journalled, &unjournalled);
    Kora::JAM::FileInitializer files(
        "QVOpen.Test.HostTypes.Filed",
        [] {
          ++g_initialised;
          JAM_create_class("QVOpen.Test.HostTypes.Filed", "QVOpen.Object");
        },
        [] {
          ++g_destroyed;
          JAM_destroy_class("QVOpen.Test.HostTypes.Filed", "QVOpen.Object");
        });
    EXPECT_EQ(Kora::JAM::ClassInitializer::GetJournalledInterface("QVOpen.Test.HostTypes.Filed"), &journalled);
    // GetInterfaceCode is all that Impl overrides, and the identifier asked for here is the value
    // that override returns.
    EXPECT_EQ(Kora::JAM::ClassInitializer::GetUnjournalledInterface("QVOpen.Test.HostTypes.Filed")->GetInterfaceId(),
              0x1234u);
    EXPECT_TRUE(Kora::JAM::FileInitializer::IsRegistered("QVOpen.Test.HostTypes.Filed"));
    Kora::JAM::FileInitializer::Initialize("QVOpen.Test.HostTypes.Filed");
    Kora::JAM::FileInitializer::Initialize("QVOpen.Test.HostTypes.Unknown");  // nothing registered
    EXPECT_EQ(g_initialised, 1);
    EXPECT_TRUE(Kora::JAM::Types::FindClass("QVOpen.Test.HostTypes.Filed")->defined);
  }
  EXPECT_EQ(g_destroyed, 1);
  EXPECT_FALSE(Kora::JAM::Types::FindClass("QVOpen.Test.HostTypes.Filed")->defined);
  EXPECT_EQ(Kora::JAM::ClassInitializer::GetJournalledInterface("QVOpen.Test.HostTypes.Filed"), nullptr);
  EXPECT_FALSE(Kora::JAM::FileInitializer::IsRegistered("QVOpen.Test.HostTypes.Filed"));

  // A file whose class was never described tears nothing down.
  { Kora::JAM::FileInitializer idle("QVOpen.Test.HostTypes.Idle", nullptr, [] { ++g_destroyed; }); }
  EXPECT_EQ(g_destroyed, 1);
}

// ---- Property values ----------------------------------------------------------------------------

TEST(JamProperties, ValuesAreReadAsTheirOwnKindOnly) {
  Kora::Property::Integer number;
  number.SetValue(3);
  EXPECT_EQ(number.GetInteger(), 3);
  // An integer is not converted, although 3 would fit a double: reading a value as another kind
  // raises, so callers must know the kind beforehand.
  EXPECT_EQ(CodeOf([&] { number.GetDouble(); }), JAM_ERR_PROPERTY_KIND);
  EXPECT_EQ(CodeOf([&] { number.GetString(); }), JAM_ERR_PROPERTY_KIND);
  Kora::Property::Subobject sub;
  EXPECT_EQ(CodeOf([&] { sub.GetLogical(); }), JAM_ERR_PROPERTY_KIND);
}

TEST(JamProperties, ValuesReadFromText) {
  // The text is split at the commas and the blanks around each name are dropped, so " Yes "
  // becomes "Yes".
  const Kora::Property::StringVector names = Kora::Property::Enum::CreateStringVector(" No, Yes ,Mixed");
  EXPECT_EQ(names, (Kora::Property::StringVector{"No", "Yes", "Mixed"}));
  const int values[] = {0, 1, 2};
  // Names and values are paired by position and the array is passed without a length, so it needs
  // at least as many entries as there are names, here three.
  const Kora::Property::EnumMap map = Kora::Property::Enum::CreateEnumMap(names, values);
  Kora::Property::Enum options(map, names);
  Kora::Property::Integer integer;
  Kora::Property::Double real;
  Kora::Property::Logical logical;
  struct Case {
    // Serves as a pattern: FromText is called on it and returns a new value of the same kind. For
    // an enumeration the pattern also brings the names and numbers it accepts.
    const Kora::Property::Value* kind;
    const char* text;
    std::string read;  // ToText of the value read; "" when the text is refused
  };
  // Integers refuse "1.5" instead of cutting it to 1, and refuse an empty text. An enumeration
  // takes a member's name, with matching case, or its number: "1" reads as "Yes", while "9"
  // belongs to no member.
  const Case cases[] = {
      {&integer, "12", "12"},     {&integer, "-4", "-4"},      {&integer, "1.5", ""},       {&integer, "", ""},
      {&real, "0.25", "0.25"},    {&real, "1e3", "1000"},      {&real, "x", ""},            {&logical, "true", "1"},
      {&logical, "0", "0"},       {&logical, "maybe", ""},     {&options, "Mixed", "Mixed"}, {&options, "mixed", ""},
      {&options, "1", "Yes"},     {&options, "9", ""},
  };
  for (const Case& c : cases) {
    std::unique_ptr<Kora::Property::Value> read;
    const int code = CodeOf([&] { read = c.kind->FromText(c.text); });
    if (c.read.empty()) {
      EXPECT_EQ(code, JAM_ERR_NAMED_ATTRIBUTE) << c.text;
    } else {
      // Stops the test on failure, because read would be null and the next line uses it.
      ASSERT_EQ(code, 0) << c.text;
      EXPECT_EQ(read->ToText(), c.read) << c.text;
    }
  }
}

TEST(JamProperties, AListKeepsTheFirstOrderAndReplacesByName) {
  Kora::Property::List list;
  auto* a = new Kora::Property::Integer;
  a->SetValue(1);
  list.SetValue("A", a);
  list.SetValue("B", new Kora::Property::Logical);
  auto* again = new Kora::Property::Integer;
  again->SetValue(2);
  // A second value under a known name takes the place of the first and keeps its position, so
  // there are two entries after three calls and "A" is still at index 0 with the value 2.
  list.SetValue("A", again);
  ASSERT_EQ(list.Count(), 2);
  EXPECT_STREQ(list.NameAt(0), "A");
  EXPECT_EQ(list.GetProperty("A")->GetInteger(), 2);
  EXPECT_EQ(list.GetProperty("a"), nullptr);
  Kora::Property::List copy = list;
  // The copy holds values of its own, equal in content but at other addresses, so a change made
  // through one list does not show in the other.
  EXPECT_NE(copy.GetProperty("A"), list.GetProperty("A"));
  EXPECT_EQ(copy.GetProperty("A")->GetInteger(), 2);
}

// ---- Property mapper ----------------------------------------------------------------------------

// An owner of one integer property "Size".
class SizeOwner : public Kora::JAM::TaggedObjectPropertyOwner {
 public:
  // Registering is part of the construction. If the class already has an owner the call raises,
  // and the object is then never completed.
  SizeOwner(const char* class_name, const char* superclass) {
    Kora::JAM::PropertyMapper::RegisterPropertyOwner(class_name, superclass, this);
  }
  Kora::Property::Value* GetPropertyValue(void* object, const char* name) override {
    // A name this owner does not know is passed to the owner of the superclass, which is how a
    // request climbs the chain. The object is handed on untouched; this class does not look at it.
    if (std::string(name) != "Size") return Kora::JAM::PropertyMapper::GetSuperclassOwner(this)->GetPropertyValue(object, name);
    auto* value = new Kora::Property::Integer;
    value->SetValue(size);
    return value;
  }
  int SetPropertyValue(void* object, const char* name, Kora::Property::Value* value) override {
    if (std::string(name) != "Size") {
      return Kora::JAM::PropertyMapper::GetSuperclassOwner(this)->SetPropertyValue(object, name, value);
    }
    // GetInteger raises for a value of another kind, and since that happens before the assignment,
    // size keeps its old value.
    size = value->GetInteger();
    return 0;
  }
  int size = 0;
};

TEST(JamProperties, AClassIsAnsweredByTheOwnerOfItsNearestDescribedAncestor) {
  JAM_create_class("QVOpen.Test.HostTypes.Box", "QVOpen.TaggedObject");
  JAM_create_class("QVOpen.Test.HostTypes.SmallBox", "QVOpen.Test.HostTypes.Box");
  auto owner = std::make_unique<SizeOwner>("QVOpen.Test.HostTypes.Box", "QVOpen.TaggedObject");
  // SmallBox has no owner of its own, so the search climbs to Box, its direct superclass, and
  // finds the one registered there.
  EXPECT_EQ(Kora::JAM::PropertyMapper::GetPropertyOwner("QVOpen.Test.HostTypes.SmallBox"), owner.get());
  EXPECT_EQ(Kora::JAM::PropertyMapper::GetOwnerClassName(owner.get()), "QVOpen.Test.HostTypes.Box");
  EXPECT_EQ(CodeOf([&] { SizeOwner second("QVOpen.Test.HostTypes.Box", "QVOpen.TaggedObject"); }),
            JAM_ERR_OWNER_REGISTERED);
  // The refused owner's base part was destroyed while its constructor raised. That must not take
  // away the registration of the first owner, which bears the same class name.
  EXPECT_EQ(Kora::JAM::PropertyMapper::GetPropertyOwner("QVOpen.Test.HostTypes.Box"), owner.get());

  Kora::Property::Integer four;
  four.SetValue(4);
  Kora::Property::Owner* found = Kora::JAM::PropertyMapper::GetPropertyOwner("QVOpen.Test.HostTypes.SmallBox");
  // A null object is enough here because SizeOwner keeps the size in itself and ignores the
  // object.
  EXPECT_EQ(found->SetPropertyValue(nullptr, "Size", &four), 0);
  EXPECT_EQ(owner->size, 4);
  // A name no owner of the chain knows reaches the host's base owner.
  EXPECT_EQ(found->SetPropertyValue(nullptr, "Colour", &four), JAM_ERR_NO_PROPERTY);
  int dummy = 0;
  EXPECT_EQ(found->GetPropertyValue(&dummy, "Colour"), nullptr);

  // The owner's end takes its registration with it.
  owner.reset();
  // With Box's owner gone, the same search goes one step further and ends at the owner of
  // QVOpen.TaggedObject, so the lookup still finds one.
  EXPECT_NE(Kora::JAM::PropertyMapper::GetPropertyOwner("QVOpen.Test.HostTypes.SmallBox"), nullptr);
  EXPECT_EQ(Kora::JAM::PropertyMapper::GetOwnerClassName(
                Kora::JAM::PropertyMapper::GetPropertyOwner("QVOpen.Test.HostTypes.SmallBox")),
            "QVOpen.TaggedObject");
}

}  // namespace

namespace {

TEST(JamTypes, CannedTagsNameTheDisplayAndTheWorkPartOfTheMoment) {
  const tag_t display = PART_create("jam_canned_display", PART_UNITS_MM);
  const tag_t work = PART_create("jam_canned_work", PART_UNITS_MM);
  CONTEXT_set_display_part(display);
  CONTEXT_set_work_part(work);
  EXPECT_EQ(JAM_get_canned_tag(JAM_CANNED_TAG_DISPLAY_PART), display);
  EXPECT_EQ(JAM_get_canned_tag(JAM_CANNED_TAG_WORK_PART), work);
  // The work part is changed between two questions to show that the tag is looked up at the time
  // of asking and not kept from the first answer.
  CONTEXT_set_work_part(display);
  EXPECT_EQ(JAM_get_canned_tag(JAM_CANNED_TAG_WORK_PART), display);
  // The cast makes a value that the two names used above do not cover; it is refused with an
  // error, not answered with a null tag.
  EXPECT_EQ(CodeOf([] { JAM_get_canned_tag(static_cast<JAM_canned_tag_t>(9)); }), JAM_ERR_CANNED_TAG);
}

// A structure value prints as a block of its fields, at the print types the caller gives.
TEST(JamAutotest, AStructurePrintsAsABlockOfItsFields) {
  // The output gathers across calls and tests in the process, so it is emptied before the text is
  // compared as a whole.
  Kora::JAM::Autotest::ClearOutput();
  JAM_test_print_method_start("GetOrigin");
  // The last argument is the print type, shown at the end of the line: 1 for the structure and 2
  // for its fields. Each open block indents what it holds by two more blanks.
  JAM_test_print_struct_start("Point3d", "origin", 1);
  JAM_test_print_param_double(1.5, "X", 2);
  JAM_test_print_param_double(-2, "Y", 2);
  JAM_test_print_struct_end("Point3d", 1);
  JAM_test_print_method_end("GetOrigin");
  EXPECT_EQ(Kora::JAM::Autotest::Output(),
            "<method GetOrigin>\n"
            "  <struct Point3d origin 1>\n"
            "    param X = 1.5 2\n"
            "    param Y = -2 2\n"
            "  </struct Point3d 1>\n"
            "</method GetOrigin>\n");
}

// Fills the text first and then raises, so the printing function is left with storage to free
// although it gets no value to print.
int FilledThenRaised(tag_t, TEXT_s* text) {
  TEXT_init_string(text, "filled");
  ERROR_raise(__FILE__, __LINE__, 4321, "raised after filling");
}
int ThrowsPlainText(tag_t, char**) { throw std::runtime_error("plain"); }
int ThrowsPlainCount(tag_t, int*) { throw std::runtime_error("plain"); }
int Seven(tag_t, int* value) {
  *value = 7;
  return 0;
}

// What a getter raises prints as its code and the print goes on; a text the getter filled before
// raising is freed (a leak fails this test under the leak checker).
TEST(JamAutotest, AGetterThatRaisesPrintsItsCodeAndThePrintGoesOn) {
  Kora::JAM::Autotest::ClearOutput();
  // The tag 0 is enough since these getters ignore their object. A Kora error prints its own code,
  // 4321, while a standard exception carries none and prints as ERROR_CODE_STANDARD_EXCEPTION. The
  // last getter shows that printing still works after three failures.
  JAM_test_print_text_prop("GetText", 0, FilledThenRaised, "text");
  JAM_test_print_string_prop("GetName", 0, ThrowsPlainText, "name");
  JAM_test_print_int_prop("GetCount", 0, ThrowsPlainCount, "count");
  JAM_test_print_int_prop("GetSeven", 0, Seven, "seven");
  EXPECT_EQ(Kora::JAM::Autotest::Output(), "GetText text error 4321\n"
                                           "GetName name error " + std::to_string(ERROR_CODE_STANDARD_EXCEPTION) +
                                               "\n"
                                               "GetCount count error " +
                                               std::to_string(ERROR_CODE_STANDARD_EXCEPTION) +
                                               "\n"
                                               "GetSeven seven = 7\n");
}

// Takes the typed pointer where the getters above take a tag, so the printing function has to turn
// the tag into an object of this class before the call.
int ListSize(Kora::SELECT_OBJECT_list* list, int* size) {
  *size = list->Size();
  return 0;
}

// A getter that takes a pointer is handed only an object of its class: another prints as an error.
TEST(JamAutotest, APointerGetterIsHandedOnlyAnObjectOfItsClass) {
  const tag_t list = Kora::SELECT_OBJECT_listFactory::Create(nullptr, false)->askTag();
  const tag_t part = PART_create("jam_getter_class", PART_UNITS_MM);
  Kora::JAM::Autotest::ClearOutput();
  JAM_test_print_int_prop("GetSize", list, ListSize, "size");
  // The part is a valid object but not a selection list, so the print shows OM_ERR_WRONG_CLASS in
  // place of a size. The new list above is empty and prints 0.
  JAM_test_print_int_prop("GetSize", part, ListSize, "size");
  EXPECT_EQ(Kora::JAM::Autotest::Output(),
            "GetSize size = 0\n"
            "GetSize size error " + std::to_string(OM_ERR_WRONG_CLASS) + "\n");
}

}  // namespace
