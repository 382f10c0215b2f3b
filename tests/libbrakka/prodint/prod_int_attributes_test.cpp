// Built-in attributes of product interfaces and publishable objects: the title list of each kind of
// object, the values derived from the interface, its published object and part (names with the
// status of a suppressed copy, user attributes beside built-in titles), type texts, the user and
// date of the last change taken from the part's save history, and defining features.
#include <gtest/gtest.h>
#include <kora/attr.h>
#include <kora/bref.h>
#include <kora/curve_entities.h>
#include <kora/feature_duals.h>
#include <kora/feature_faces.h>
#include <kora/feature_parms.h>
#include <kora/features.h>
#include <kora/frec_refs.h>
#include <kora/link_contexts.h>
#include <kora/located_entities.h>
#include <kora/mach.h>
#include <kora/obj_names.h>
#include <kora/object_naming.h>
#include <kora/part_history.h>
#include <kora/part_state.h>
#include <kora/reference_entities.h>
#include <kora/sm.h>
#include <links_info_utils.h>
#include <links_prodint.h>
#include <prod_int_attributes.h>
#include <support/group_support.h>

#include <cstdlib>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "prodint_fixture.h"

namespace {

using Kora::UString;
using Kora::ProdInt::InterfaceObject;
using Strings = std::vector<std::string>;

// The two lists are parallel: values[i] belongs to titles[i], and TakeOver fills them together.
// null_arrays tells a call that handed back no arrays from one that handed back empty ones.
struct Answer {
  Strings titles, values;
  bool null_arrays = false;
  // Returns the first match. An absent title gives a marker text, so a comparison with "" passes
  // only when the title is present and its value is empty.
  std::string operator[](const std::string& title) const {
    for (size_t i = 0; i < titles.size(); ++i) {
      if (titles[i] == title) return values[i];
    }
    return "<no such title>";
  }
};

// Takes ownership of both arrays and of the strings in them: each string is copied, then freed, so
// the caller must not touch the pointers afterwards. With n at zero or below the loop is skipped
// and only the arrays are released.
Answer TakeOver(int n, char** titles, char** values) {
  Answer answer;
  answer.null_arrays = titles == nullptr && values == nullptr;
  for (int i = 0; i < n; ++i) {
    answer.titles.emplace_back(titles[i]);
    // A std::string can't be built from a null pointer, so a null value is recorded as a marker
    // that a test can look for.
    answer.values.emplace_back(values[i] != nullptr ? values[i] : "<null>");
    SM_free(titles[i]);
    SM_free(values[i]);
  }
  SM_free(titles);
  SM_free(values);
  return answer;
}

// The context comes last here so that it can default, but first in the library call. Starting n at
// -1 makes a call that never sets the count look like an empty list.
Answer Ask(tag_t object, bool omit_identity = false, tag_t context = NULL_TAG) {
  int n = -1;
  char** titles = nullptr;
  char** values = nullptr;
  PROD_INT_ask_prod_int_out_of_box_attributes(context, object, &n, &titles, &values, omit_identity);
  return TakeOver(n, titles, values);
}

// For functions that return one allocated string. The text is copied before it is freed, and null
// becomes a marker, so a comparison fails with a readable message. Pass a pointer only once.
std::string Take(char* text) {
  std::string out = text != nullptr ? text : "<null>";
  SM_free(text);
  return out;
}

// The lists are compared as whole vectors, so the order of the titles matters as much as their
// presence.
const Strings kGeometric = {"Name", "Description", "Type", "Parent_Part", "Last_Modified_By", "Modified_Date",
                            "Status"};
const Strings kExpression = {"Name",        "Description",      "Type",          "Unit",  "Value", "Formula",
                             "Parent_Part", "Last_Modified_By", "Modified_Date", "Status"};
// Against the published list, Description and Status are missing; both belong to the interface,
// which an unpublished expression doesn't have.
const Strings kUnpublishedExpression = {"Name",        "Type",             "Unit",         "Value",
                                        "Formula",     "Parent_Part",      "Last_Modified_By",
                                        "Modified_Date"};
const Strings kUnpublished = {"Name", "Type", "Parent_Part", "Last_Modified_By", "Modified_Date"};
// These follow the other titles unless the caller omits identity. A part doesn't use this list:
// its own five titles stay the same either way.
const Strings kIdentity = {"Handle", "PIO_Handle", "Defining_Feature", "LK_Part_Spec"};

// The first list is taken by value, so the shared constants stay unchanged.
Strings Plus(Strings list, const Strings& more) {
  list.insert(list.end(), more.begin(), more.end());
  return list;
}

// The bracket's block is made by a feature, and dates read in UTC.
class AttributesTest : public prodint_fixture::ProdIntTest {
 protected:
  // The base set-up must run first, because MakeFeature below works on the fixture's part and
  // solids.
  void SetUp() override {
    ProdIntTest::SetUp();
    const char* tz = std::getenv("TZ");
    // An unset TZ and an empty one are different states, so a flag is kept beside the text. The
    // text is copied because setenv may invalidate the pointer that getenv returned.
    had_tz_ = tz != nullptr;
    if (had_tz_) saved_tz_ = tz;
    setenv("TZ", "UTC", 1);
    // Makes the C library read the new TZ, so that local time equals UTC from here on.
    tzset();
    block_ = MakeFeature(bracket_, solids_, "BLOCK");
  }
  // Puts the process's time zone back as it was, since the environment outlives the test and would
  // affect those run after it.
  void TearDown() override {
    if (had_tz_) {
      setenv("TZ", saved_tz_.c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
    ProdIntTest::TearDown();
  }
  // Returns the tag of the interface, not of the published object. The comments come back as the
  // interface's Description.
  tag_t Publish(tag_t object, const char* name, const char* comments = "") {
    return PROD_INT_add_qv_tag_to_interface(object, UString(name), UString(comments), false);
  }
  // Saves of the part in the order given, each by "u<version>" at 1000 * version seconds.
  static void Saves(tag_t part, const std::vector<int>& versions) {
    // Gaps in the list are kept as gaps: for {1, 2, 3, 4, 9, 10}, version 9 is the fifth entry, so
    // version number and list position differ.
    for (int version : versions) {
      const std::string user = "u" + std::to_string(version);
      PART_add_history_with_version(part, "QV 1", "m", user.c_str(), version, 1000 * version);
    }
  }
  // Builds the expected text in UTC, which matches the library's only because SetUp switched TZ.
  // Seconds are not shown: 2000 gives "01-Jan-1970 00:33" and 3000 gives "01-Jan-1970 00:50", so
  // saves 1000 seconds apart still read differently.
  static std::string Date(int32_t seconds) {
    const std::time_t t = seconds;
    std::tm utc{};
    gmtime_r(&t, &utc);
    char text[64];
    std::strftime(text, sizeof text, "%d-%b-%Y %H:%M", &utc);
    return text;
  }

  // The feature that makes the bracket's body. Tests suppress it to change the status of what is
  // published from that body, and expect its name among the defining features.
  tag_t block_ = NULL_TAG;
  bool had_tz_ = false;
  std::string saved_tz_;
};

// Only the first face and the length expression are published; the point and the width expression
// are left unpublished on purpose to get the shorter lists.
TEST_F(AttributesTest, EachKindOfObjectAnswersItsTitleList) {
  const tag_t face_interface = Publish(solids_.faces[0], "MOUNT");
  const tag_t length_interface = Publish(length_, "LENGTH");
  const tag_t width = EXP_create_number_expression(bracket_, "width=3", {});
  const tag_t plain_feature = FREC_create_feature(bracket_, "LATER");
  const double at[3] = {1, 2, 3};
  const tag_t point = POINT_create(bracket_, at);
  struct Row {
    const char* what;
    tag_t object;
    bool omit;
    Strings titles;
  };
  const Row rows[] = {
      {"published face", solids_.faces[0], false, Plus(kGeometric, kIdentity)},
      {"published face, identity omitted", solids_.faces[0], true, kGeometric},
      {"the face's interface itself", face_interface, false, Plus(kGeometric, kIdentity)},
      {"published expression", length_, false, Plus(kExpression, kIdentity)},
      {"expression interface, identity omitted", length_interface, true, kExpression},
      {"unpublished expression", width, false, Plus(kUnpublishedExpression, kIdentity)},
      {"unpublished point", point, false, Plus(kUnpublished, kIdentity)},
      {"unpublished point, identity omitted", point, true, kUnpublished},
      // An edge of the published face answers for the face's interface.
      {"edge of a published face", solids_.edges[0], true, kGeometric},
      {"a part", bracket_, false, {"LK_Part_Spec", "Handle", "Type", "Name", "Parent_Part"}},
      {"a part, identity omitted", bracket_, true, {"LK_Part_Spec", "Handle", "Type", "Name", "Parent_Part"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const Answer answer = Ask(row.object, row.omit);
    EXPECT_EQ(answer.titles, row.titles);
    // An empty value is accepted here, but a null one is not: a title that is handed out must come
    // with a string.
    for (const std::string& value : answer.values) EXPECT_NE(value, "<null>");
  }
  // A feature that can publish nothing and is not published: no titles and nothing allocated.
  const Answer none = Ask(plain_feature);
  // An empty title list alone would also result from an untouched count, so the second check
  // confirms that no arrays were handed out.
  EXPECT_TRUE(none.titles.empty());
  EXPECT_TRUE(none.null_arrays);

  // The interface form answers the same as the tag of its interface.
  int n = -1;
  char** titles = nullptr;
  char** values = nullptr;
  // This form takes the interface object instead of a tag and has no context argument.
  PROD_INT_ask_prod_int_out_of_box_attributes(Object(face_interface), &n, &titles, &values, false);
  const Answer direct = TakeOver(n, titles, values);
  EXPECT_EQ(direct.titles, Ask(face_interface).titles);
  EXPECT_EQ(direct.values, Ask(face_interface).values);
}

TEST_F(AttributesTest, AnInterfaceAnswersFromItselfItsObjectAndItsPart) {
  // The expected values come from three sources: name, description and status from the interface,
  // type and defining feature from the body, and the part's name and file from the bracket.
  const tag_t body_interface = Publish(solids_.body, "FRAME", "the frame");
  const Answer body = Ask(solids_.body);
  EXPECT_EQ(body["Name"], "FRAME");
  EXPECT_EQ(body["Description"], "the frame");
  EXPECT_EQ(body["Type"], "Body");
  EXPECT_EQ(body["Parent_Part"], "bracket");
  EXPECT_EQ(body["Status"], "Active");
  EXPECT_EQ(body["LK_Part_Spec"], "/w/bracket.prt");
  EXPECT_EQ(body["Defining_Feature"], "BLOCK(" + std::to_string(FREC_ask_number(block_)) + ")");
  EXPECT_EQ(body["Handle"], Take(Kora::Assy::Linkra::InfoUtils::GetObjectHandle(solids_.body)));
  // Handle identifies the published object and PIO_Handle its interface. The inequality below
  // guards against both being filled from the same tag.
  EXPECT_EQ(body["PIO_Handle"], Take(Kora::Assy::Linkra::InfoUtils::GetObjectHandle(body_interface)));
  EXPECT_NE(body["Handle"], body["PIO_Handle"]);

  const tag_t length_interface = Publish(length_, "LENGTH");
  // The question goes to the interface, yet value and formula are those of the expression behind
  // it. For a plain number both read the same, "25".
  const Answer length = Ask(length_interface);
  EXPECT_EQ(length["Type"], "Expression");
  EXPECT_EQ(length["Value"], "25");
  EXPECT_EQ(length["Formula"], "25");
  EXPECT_EQ(length["Unit"], "");
  // The formula keeps only the right-hand side as written, while the value is evaluated: length is
  // 25, so length*2 gives "50".
  const tag_t angle = EXP_create_number_expression(
      bracket_, "angle=length*2", Kora::Part::Unit::GetTypeWithSymbol(bracket_, UString("deg")));
  const Answer unpublished = Ask(angle);
  EXPECT_EQ(unpublished["Name"], "angle");
  EXPECT_EQ(unpublished["Value"], "50");
  EXPECT_EQ(unpublished["Formula"], "length*2");
  EXPECT_EQ(unpublished["Unit"], "deg");
  // The title is still listed without an interface, but its value is empty.
  EXPECT_EQ(unpublished["PIO_Handle"], "");

  // A part answers for itself: its file, its kind, its display name.
  const Answer part = Ask(bracket_);
  EXPECT_EQ(part["LK_Part_Spec"], "/w/bracket.prt");
  EXPECT_EQ(part["Parent_Part"], "bracket");
  EXPECT_EQ(part["Type"], "");

  // The full name is the part's name, two colons and the object's name. The interface contributes
  // its published name, the edge below the name it has just been given.
  EXPECT_EQ(PROD_INT_ask_full_source_name(body_interface, true).utf8_str(), std::string("bracket::FRAME"));
  QVOBJECT_set_name(solids_.edges[0], UString("RIM"));
  EXPECT_EQ(PROD_INT_ask_full_source_name(solids_.edges[0], false).utf8_str(), std::string("bracket::RIM"));
}

// An interface whose object is gone answers what it keeps itself; the object's own titles stay
// empty and the presence flags are left as they were.
TEST_F(AttributesTest, AnInterfaceWithoutItsObjectAnswersFromItself) {
  const tag_t interface_object = Publish(solids_.faces[0], "MOUNT", "flat");
  // Deletion works on a pointer, so the tag is resolved first. The assertion after it makes sure
  // the interface really has lost its object before the answers are checked.
  OM_delete_object(TAG_ask_pointer_of_tag(solids_.faces[0]));
  ASSERT_EQ(PROD_INT_ask_qv_tag(interface_object), NULL_TAG);
  const Answer answer = Ask(interface_object);
  // The status is appended in parentheses without a space, and is also answered on its own as
  // Status.
  EXPECT_EQ(answer["Name"], "MOUNT(Orphan)");
  EXPECT_EQ(answer["Description"], "flat");
  EXPECT_EQ(answer["Status"], "Orphan");
  EXPECT_EQ(answer["Parent_Part"], "bracket");
  EXPECT_EQ(answer["PIO_Handle"], Take(Kora::Assy::Linkra::InfoUtils::GetObjectHandle(interface_object)));
  EXPECT_EQ(answer["Type"], "");
  EXPECT_EQ(answer["Modified_Date"], "");

  const char* titles[] = {"Status", "Type"};
  char* values[2] = {nullptr, nullptr};
  // The flags start with opposite values, so a call that set or cleared both would be noticed.
  // Status gets its text although its flag stays false.
  bool present[2] = {false, true};
  PROD_INT_ask_prod_int_attribute_values(Object(interface_object), 2, titles, present, values);
  EXPECT_STREQ(values[0], "Orphan");
  EXPECT_EQ(values[1], nullptr);
  EXPECT_FALSE(present[0]);
  EXPECT_TRUE(present[1]);
  SM_free(values[0]);
}

// The status of a suppressed interface follows its name only when the interface owns a copy.
TEST_F(AttributesTest, ASuppressedInterfaceWithACopyShowsItsStatusAfterItsName) {
  const tag_t with_copy = Publish(solids_.faces[0], "MOUNT");
  // Establishes that this interface owns a copy. The one below is added directly to the set and
  // asserted to have none, so the copy is the difference under test.
  ASSERT_NE(PROD_INT_ask_extract_feature_tag(with_copy, true), NULL_TAG);
  Kora::ProdInt::InterfaceSet* set = PROD_INT_get_product_interface_set_of_part(bracket_);
  InterfaceObject* legacy = set->AddQvTag(solids_.faces[1]);
  // AddQvTag is given only the object, so the name has to be set separately.
  legacy->SetInternalName("LEGACY");
  ASSERT_EQ(legacy->GetExtractFeatureTag(), NULL_TAG);

  EXPECT_EQ(Ask(with_copy)["Name"], "MOUNT");
  // Both faces belong to the body this feature makes, so one call suppresses both interfaces. The
  // assertions confirm that before the names are compared.
  SUP_set_suppress_flag(block_, 1);
  ASSERT_EQ(PROD_INT_get_prod_int_tag_status(with_copy), PROD_INT_SUPPRESSED);
  ASSERT_EQ(PROD_INT_get_prod_int_tag_status(legacy->GetTag()), PROD_INT_SUPPRESSED);
  EXPECT_EQ(Ask(with_copy)["Name"], "MOUNT(Suppressed)");
  EXPECT_EQ(Ask(with_copy)["Status"], "Suppressed");
  EXPECT_EQ(Ask(legacy->GetTag())["Name"], "LEGACY");
}

// Titles the built-in rules do not handle take the published object's user attributes (not for
// expressions); handled titles always take the built-in value; unknown slots keep their text.
TEST_F(AttributesTest, UserAttributesFillOnlyTitlesTheRulesLeave) {
  const tag_t face_interface = Publish(solids_.faces[0], "MOUNT");
  Kora::Attr::SetUserAttribute(solids_.faces[0], Kora::Attr::Desc(UString("Finish"), Kora::Attr::String),
                               Kora::Attr::Attr::MakeString(UString("ground")));
  // Deliberately collides with a built-in title: the face must still answer "Face", not "custom".
  Kora::Attr::SetUserAttribute(solids_.faces[0], Kora::Attr::Desc(UString("Type"), Kora::Attr::String),
                               Kora::Attr::Attr::MakeString(UString("custom")));
  // A non-text attribute shows that values are converted: the integer 7 is answered as "7".
  Kora::Attr::SetUserAttribute(solids_.faces[0], Kora::Attr::Desc(UString("Grade"), Kora::Attr::Integer),
                               Kora::Attr::Attr::MakeInteger(7));
  // The same title as on the face, so the missing value further down can't be explained by a
  // missing attribute.
  Kora::Attr::SetUserAttribute(length_, Kora::Attr::Desc(UString("Finish"), Kora::Attr::String),
                               Kora::Attr::Attr::MakeString(UString("polished")));
  const tag_t length_interface = Publish(length_, "LENGTH");

  const char* titles[] = {"Finish", "Type", "Grade", "Unheard", "Name"};
  // The filled slots are allocated with SM_string_copy because the call may replace them and the
  // loop at the end releases them with SM_free. "Unheard" must keep its text, while "Name" must
  // lose "stale" to the built-in value.
  char* values[5] = {nullptr, nullptr, nullptr, SM_string_copy("kept"), SM_string_copy("stale")};
  // The flags afterwards tell whether a slot holds text: "Unheard" goes from false to true because
  // of the text it kept, while the expression's empty "Finish" slot goes from true to false.
  bool present[5] = {true, true, true, false, false};
  PROD_INT_ask_prod_int_attribute_values(Object(face_interface), 5, titles, present, values);
  EXPECT_STREQ(values[0], "ground");
  EXPECT_STREQ(values[1], "Face");
  EXPECT_STREQ(values[2], "7");
  EXPECT_STREQ(values[3], "kept");
  EXPECT_STREQ(values[4], "MOUNT");
  for (bool flag : present) EXPECT_TRUE(flag);

  char* expression_values[5] = {};
  bool expression_present[5] = {true, true, true, true, true};
  PROD_INT_ask_prod_int_attribute_values(Object(length_interface), 5, titles, expression_present, expression_values);
  EXPECT_EQ(expression_values[0], nullptr) << "an expression's user attributes are not shown";
  EXPECT_STREQ(expression_values[1], "Expression");
  EXPECT_FALSE(expression_present[0]);
  EXPECT_TRUE(expression_present[1]);
  for (int i = 0; i < 5; ++i) {
    SM_free(values[i]);
    SM_free(expression_values[i]);
  }
}

TEST_F(AttributesTest, TypeTextsByKindOfObject) {
  const double origin[3] = {0, 0, 0}, end[3] = {1, 0, 0};
  const double frame[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  // Built ahead of the table because it needs a second step, attaching the point parameters,
  // before its type is asked.
  const tag_t point_feature = FREC_create_feature(bracket_, "POINT");
  FREC_create_parms_of_class(point_feature, Kora::EXTRACT_point_parmsClassId);
  struct Row {
    const char* what;
    // A function rather than a tag, so that most objects are created only when their row is
    // reached and a failure on the way is reported under that row's name.
    std::function<tag_t()> object;
    const char* text;
  };
  // The texts name broad categories: a line is a "Curve", a coordinate system a "Datum", and
  // routing stock and port share one text. A feature that has a body takes the body's text.
  const Row rows[] = {
      {"no tag", [] { return NULL_TAG; }, ""},
      {"expression", [&] { return length_; }, "Expression"},
      {"edge", [&] { return solids_.edges[0]; }, "Edge"},
      {"face", [&] { return solids_.faces[0]; }, "Face"},
      {"body", [&] { return solids_.body; }, "Body"},
      {"line", [&] { return CURVE_create_line(bracket_, origin, end); }, "Curve"},
      {"point", [&] { return POINT_create(bracket_, origin); }, "Point"},
      {"sketch", [&] { return SKETCH_create_sketch(bracket_, "SKETCH"); }, "Sketch"},
      {"coordinate system", [&] { return CSYS_create(bracket_, origin, frame); }, "Datum"},
      {"group", [&] { return MakeGroup(bracket_, "BODIES"); }, "Body"},
      {"feature with a body", [&] { return block_; }, "Body"},
      {"point feature", [&] { return point_feature; }, "Point"},
      {"other feature", [&] { return FREC_create_feature(bracket_, "TRIM"); }, "Curve Feature"},
      {"routing stock", [&] { return ROUTE_create_object(bracket_, 221, origin); }, "Routing Object"},
      {"routing port", [&] { return ROUTE_create_object(bracket_, 220, origin); }, "Routing Object"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    EXPECT_EQ(std::string(PROD_INT_ask_object_type_string(row.object()).utf8_str()), row.text);
  }
  // An interface stores the text of what it publishes.
  EXPECT_STREQ(PROD_INT_ask_tag_type_string(Publish(solids_.faces[2], "SIDE")), "Face");
}

// The user and date of an expression's last change come from the save history: a change after
// creation is dated by the newest save at or after its creation and before its change.
TEST_F(AttributesTest, TheLastChangeOfAnExpressionIsFoundInTheSaveHistory) {
  struct Row {
    const char* what;
    std::vector<int> saves;
    int creation, modification;
    const char* user;
    int32_t time;
  };
  // In the second row, saves 2, 3 and 4 lie at or after creation 2 and before change 5; the newest
  // is 4, hence "u4" and 4000. In the first row the versions are equal, so the user stored on the
  // expression is answered with the date of save 2. The last row has no user, but is still dated
  // by save 9.
  const Row rows[] = {
      {"never changed since creation", {1, 2, 3}, 2, 2, "keeper", 2000},
      {"changed later", {1, 2, 3, 4, 5, 6}, 2, 5, "u4", 4000},
      // Saves 5 to 8 are not in the history: no save between creation and change, and the
      // creation version names no entry (its position in the list would be save 1).
      {"no save between creation and change", {1, 2, 3, 4, 9, 10}, 5, 9, "", 9000},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // Each row gets its own part, so the saves of one row can't be found while looking up another.
    const tag_t part = PART_create("history", PART_UNITS_MM);
    Saves(part, row.saves);
    const tag_t expression = EXP_create_number_expression(part, "size=4", {});
    // Stamps the versions and the user directly on the expression. "keeper" is not the user of a
    // save, so seeing it shows that the answer came from the stamp and not from the history.
    PART_set_tag_cre_mod_vers(expression, row.creation, row.modification, "keeper");
    EXPECT_EQ(Take(PROD_INT_ask_last_modified_by(expression)), row.user);
    EXPECT_EQ(Take(PROD_INT_ask_modified_date(expression, false)), Date(row.time));
    PART_close(part);
  }
}

TEST_F(AttributesTest, OtherObjectsAndPartsAreDatedByTheirVersions) {
  Saves(bracket_, {1, 2, 3});
  // Save 3 was made by "u3", so the answer "fitter" shows that a face's user is read from its own
  // stamp, unlike that of a changed expression. Only the date comes from save 3.
  PART_set_tag_cre_mod_vers(solids_.faces[0], 1, 3, "fitter");
  EXPECT_EQ(Take(PROD_INT_ask_last_modified_by(solids_.faces[0])), "fitter");
  EXPECT_EQ(Take(PROD_INT_ask_modified_date(solids_.faces[0], false)), Date(3000));
  // The newest save dates the part.
  EXPECT_EQ(Take(PROD_INT_ask_modified_date(bracket_, true)), Date(3000));
  // A change not saved yet has no time: the date is that of time 0; the session's user made it.
  QVOBJECT_set_name(solids_.edges[0], UString("RIM"));
  PART_note_object_modified(solids_.edges[0]);
  EXPECT_EQ(Take(PROD_INT_ask_modified_date(solids_.edges[0], false)), Date(0));
  EXPECT_EQ(Take(PROD_INT_ask_last_modified_by(solids_.edges[0])), MACH_ask_username());
  // No object gives a null pointer rather than an empty string, so callers have to check before
  // using the text.
  EXPECT_EQ(PROD_INT_ask_last_modified_by(NULL_TAG), nullptr);
  EXPECT_EQ(Take(PROD_INT_ask_modified_date(housing_, true)), Date(0)) << "a part never saved";
}

TEST_F(AttributesTest, DefiningFeaturesNameEachFeatureWithItsCustomNameAndSuppression) {
  // The body now has two defining features, this one and the block. The lists below expect the
  // later one first.
  const tag_t remake = FREC_create_feature(bracket_, "OFFSET", {solids_.body});
  // The leading blanks must be dropped from the displayed name. The block is given a name of
  // blanks only further down, which must count as no custom name at all.
  OM_set_object_name(remake, "  Thick wall");
  const std::string block = "BLOCK(" + std::to_string(FREC_ask_number(block_)) + ")";
  const std::string offset = "OFFSET(" + std::to_string(FREC_ask_number(remake)) + ")";
  EXPECT_EQ(PROD_INT_ask_feature_display_name(remake).utf8_str(), offset + "\"Thick wall\"");
  OM_set_object_name(block_, "   ");
  EXPECT_EQ(PROD_INT_ask_feature_display_name(block_).utf8_str(), block);

  SUP_set_suppress_flag(remake, 1);
  char* names = nullptr;
  PROD_INT_ask_defining_feature_names(solids_.body, &names);
  // Entries are joined by a comma and a space, and the suppression mark follows the custom name.
  // Take frees the string, so the same pointer can receive the next result.
  EXPECT_EQ(Take(names), offset + "\"Thick wall\" [Suppressed], " + block);
  // An edge is defined by the features that made its body.
  PROD_INT_ask_defining_feature_names(solids_.edges[0], &names);
  EXPECT_EQ(Take(names), offset + "\"Thick wall\" [Suppressed], " + block);

  const tag_t body_interface = Publish(solids_.body, "FRAME");
  EXPECT_EQ(Take(PROD_INT_GetDefiningFeatureName(body_interface)), offset + "\"Thick wall\" [Suppressed], " + block);
  // Only an interface's tag is accepted: the body's own tag gives null even though the body is
  // published.
  EXPECT_EQ(PROD_INT_GetDefiningFeatureName(solids_.body), nullptr);
  EXPECT_EQ(PROD_INT_GetDefiningFeatureName(NULL_TAG), nullptr);
}

// An unnamed body reached through a linked feature that names its bodies is called after the
// feature's kind; any other context leaves the kind of the object.
TEST_F(AttributesTest, AnUnnamedBodyReachedThroughANamingFeatureTakesItsName) {
  // Makes a feature with the given parameter class and sets whether its parameters name the
  // bodies. Both conditions matter, so the table below varies each of them.
  auto linked = [&](Kora::OM::ClassIdentifier parms, bool names_bodies) {
    const tag_t feature = FREC_create_feature(bracket_, "LINK");
    FREC_create_parms_of_class(feature, parms);
    FREC_link_facts_s facts;
    facts.parms_names_bodies = names_bodies;
    FREC_set_link_facts(feature, facts);
    return feature;
  };
  // The name without a context is the baseline for the rows that must fall back. It is checked at
  // the end not to be empty, since two empty names would also match.
  const std::string kind = Ask(solids_.body)["Name"];
  struct Row {
    const char* what;
    tag_t context;
    std::string name;
  };
  const Row rows[] = {
      {"mirror body", linked(Kora::MODL_mirror_body_parmsClassId, true), "Mirror Body"},
      {"extracted body", linked(Kora::EXTRBDY_feature_parmsClassId, true), "Extracted Body"},
      {"extracted body not naming its bodies", linked(Kora::EXTRBDY_feature_parmsClassId, false), kind},
      {"another feature", linked(Kora::EXTRACT_parmsClassId, true), kind},
      {"no feature", solids_.faces[0], kind},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // Identity titles are not needed here; the argument is spelled out only to reach the context
    // behind it.
    EXPECT_EQ(Ask(solids_.body, false, row.context)["Name"], row.name);
  }
  EXPECT_FALSE(kind.empty());
}

// The link records take all built-in attributes of a published object through the link services.
TEST_F(AttributesTest, TheLinkServicesHandOutTheBuiltInAttributes) {
  Publish(solids_.faces[0], "MOUNT", "flat");
  const Kora::Assy::Linkra::ProductInterfaceServices& services = Kora::Assy::Linkra::GetProductInterfaceServices();
  int n = 0;
  char** titles = nullptr;
  char** values = nullptr;
  // The service is asked with the published face, not its interface, and has no switch for
  // identity titles, so the full list is expected. The arrays belong to the caller, as with the
  // direct call.
  services.AskProdIntOutOfBoxAttributes(solids_.faces[0], &n, &titles, &values);
  const Answer answer = TakeOver(n, titles, values);
  EXPECT_EQ(answer.titles, Plus(kGeometric, kIdentity));
  EXPECT_EQ(answer["Type"], "Face");
  EXPECT_EQ(answer["Description"], "flat");
  EXPECT_EQ(answer["Parent_Part"], "bracket");
}

}  // namespace
