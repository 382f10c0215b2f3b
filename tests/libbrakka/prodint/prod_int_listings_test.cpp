// The information listing and the diagnostic dumps of product interfaces against a bracket whose
// faces, body and expression are published: whole outputs compared, with the values that the
// interface and the host answer put into the fixed layout.
#include <gtest/gtest.h>
#include <kora/assy.h>
#include <kora/duc.h>
#include <kora/error.h>
#include <kora/extract_features.h>
#include <kora/feature_states.h>
#include <kora/feature_update.h>
#include <kora/features.h>
#include <kora/legacy_errors.h>
#include <kora/occ.h>
#include <kora/reference_entities.h>
#include <kora/om.h>
#include <kora/sm.h>
#include <kora/syslog.h>
#include <kora/ui_dialogs.h>
#include <prod_int_listings.h>
#include <prod_int_objects.h>

#include <cstdarg>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "prodint_fixture.h"

namespace {

using prodint_fixture::ProdIntTest;

// The format attribute lets the compiler check the arguments of each call against its format
// string. GCC does not accept the attribute after the declarator of a definition, so it sits on a
// declaration of its own.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* format, ...) {
  // Room for 4095 characters and the terminator. vsnprintf cuts off what does not fit, so an
  // expected text formatted in one call has to stay below that; longer ones are put together from
  // several calls.
  char buffer[4096];
  va_list args;
  va_start(args, format);
  std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  return buffer;
}

// Leaves the spelling of a pointer to the C library's %p, so the expected texts fix neither an
// address nor the form of a null pointer.
std::string Address(const void* p) { return Format("%p", p); }
std::string Debug(tag_t tag) { return OM_ask_debug_object_name_of_tag(tag); }

struct Attribute {
  std::string title, value;
};

// What the built-in attributes answer for the interface, as the dump receives them.
std::vector<Attribute> AttributesOf(tag_t interface_object) {
  int count = 0;
  char** titles = nullptr;
  char** values = nullptr;
  PROD_INT_ask_prod_int_out_of_box_attributes(Kora::ProdInt::AskInterfaceObject(interface_object), &count, &titles,
                                              &values, true);
  std::vector<Attribute> attributes;
  for (int i = 0; i < count; ++i) {
    // Copies both strings before they are freed below. Neither may be null, because a std::string
    // cannot be built from a null pointer.
    attributes.push_back({titles[i], values[i]});
    SM_free(titles[i]);
    SM_free(values[i]);
  }
  // The caller owns the two arrays as well as the strings in them, so the arrays go last, after
  // the loop has read each entry.
  SM_free(titles);
  SM_free(values);
  return attributes;
}

// Captures what the listings write and builds the expected texts for it. Tags, addresses and debug
// names are asked from the host at run time, while the fixed layout is spelled out, so a
// comparison does not depend on the numbers a session hands out.
class ProdIntListingsTest : public ProdIntTest {
 protected:
  void SetUp() override {
    ProdIntTest::SetUp();
    // The three captured outputs are emptied after the base set-up, so that nothing logged or
    // shown while the parts were built can end up in a compared text.
    SYSLOG_clear();
    LISTING_WINDOW_clear();
    MT_clear_shown_dialogs();
  }

  // The dump from the name line to the internal extract line.
  static std::string Head(tag_t interface_object) {
    // The pointer is used unchecked, so the tag must be that of an interface. For other tags the
    // dump is only a name line, which the tests write out themselves.
    const Kora::ProdInt::InterfaceObject* o = Kora::ProdInt::AskInterfaceObject(interface_object);
    std::string text = Format("***PI_Tag_Name = [%s]***\n", o->GetName());
    text += Format("\tProductInterfaceTag %d &%p attribute information----------\n", static_cast<int>(interface_object),
                   static_cast<const void*>(o));
    for (const Attribute& a : AttributesOf(interface_object)) {
      // The name already stands in the first line of the dump, which does not repeat it among the
      // attributes.
      if (a.title != "Name") text += "\t[" + a.title + "] = [" + a.value + "]\n";
    }
    text += Format("********\n          QV Tag = %d\n", static_cast<int>(o->m_qvTag));
    text += Format("          Handle = %s\n", o->GetHandle());
    text += Format("       QJ Handle = %s\n", o->GetQJHandle());
    text += Format("            Type = %s\n", o->GetType());
    // Ends after the Type line. The lines for object type, status, user comment and flip that
    // follow in a dump are written out by the callers, since they differ from one kind of
    // interface to another.
    return text;
  }
  static std::string ExtractLine(tag_t extract) {
    // A null extract still gets its line, with tag 0 and a fixed text in place of the debug name,
    // so no pointer or name is asked for it.
    if (extract == NULL_TAG) return "Internal Extract = 0 &" + Address(nullptr) + " (<Null Pointer>)\n";
    return Format("Internal Extract = %d &%s (%s)\n", static_cast<int>(extract),
                  Address(TAG_ask_pointer_of_tag(extract)).c_str(), Debug(extract).c_str());
  }
  // The named form makes the interface's copy (the one-argument form makes a legacy interface).
  static tag_t Publish(tag_t object) {
    // The last argument is the flip: false is dumped as "Flip = 0", while the face test passes
    // true and gets "Flip = 1".
    return PROD_INT_add_qv_tag_to_interface(object, Kora::UString(), Kora::UString(), false);
  }
  static std::string Dump(tag_t interface_object) {
    // Clearing first makes the result exactly one dump. It also discards whatever was logged
    // before, so a caller that still needs the log has to read it before calling this.
    SYSLOG_clear();
    PROD_INT_dump_info_of_product_interface(interface_object);
    return SYSLOG_ask_contents();
  }
};

// Compares a complete dump, so an extra, missing or moved line fails too. The test creates no
// feature that has the face's body as its result, which is why the dump closes with the warning
// about the owner feature; the body copy test makes such a feature and gets an owner line instead.
TEST_F(ProdIntListingsTest, AFaceInterfaceDumpsItsStateExtractAndSource) {
  const tag_t face = solids_.faces[0];
  const tag_t pi = PROD_INT_add_qv_tag_to_interface(face, Kora::UString("TOP"), Kora::UString("top face"), true);
  ASSERT_NE(pi, NULL_TAG);
  const tag_t extract = PROD_INT_ask_extract_feature_tag(pi, false);
  ASSERT_NE(extract, NULL_TAG);
  // The copy puts out its copy of the face's body.
  const std::vector<tag_t> copied = FREC_ask_bodies(extract);
  ASSERT_EQ(copied.size(), 1u);
  const std::string expected =
      Head(pi) +
      "  QV Object Type = SINGLE_FACE_TYPE\n"
      "          Status = PROD_INT_ACTIVE\n"
      "    User Comment = top face\n"
      "            Flip = 1\n" +
      ExtractLine(extract) +
      "                   Status = RM UTD (DUC UTD), SupFlag = 0 (Unsuppressed), TS = ON, Dumb = 0 (Inactive = 0), "
      "UpdateErr = 0 ([no error])\n" +
      Format("                   eid = %d; alive - %s\n", static_cast<int>(copied[0]), Debug(copied[0]).c_str()) +
      Format("                   source = %d (Alive) - %s\n", static_cast<int>(face), Debug(face).c_str()) +
      Format("???????????????????????Oops[NO_SRC_OWNER_FEATURE] - the owner feature cannot be found for %d - %s\n",
             static_cast<int>(face), Debug(face).c_str());
  EXPECT_EQ(Dump(pi), expected);
}

// The feature state line follows the host's answers about the extract; an unlinked (dumb) extract
// has no source and, being non-associative, no warning about it.
TEST_F(ProdIntListingsTest, TheFeatureStateLineFollowsTheExtract) {
  const tag_t pi = Publish(solids_.faces[1]);
  const tag_t extract = PROD_INT_ask_extract_feature_tag(pi, false);
  ASSERT_NE(extract, NULL_TAG);
  // The text is read while the extract is suppressed, since that is the state the dump will name.
  // The suppression is undone right afterwards, before the cases run.
  const std::string suppress_text = [&] {
    SUP_suppress_feature(extract, 11);
    return SUP_ask_suppress_text(extract);
  }();
  SUP_unsuppress_feature(extract, 11);
  struct Case {
    const char* what;
    std::function<void()> change;
    std::string line;
  };
  // Taken from the host, so that the failure case checks that the dump passes the message on,
  // whatever its wording.
  const std::string fail_text = ERROR_ask_fail_message(895001);
  // Each change touches one state, and the expected line differs from the normal one only in the
  // matching field. The record state (RM) and the delayed update state (DUC) are separate: setting
  // one out of date leaves the other at UTD.
  const std::vector<Case> cases = {
      {"record out of date", [&] { RM_set_out_of_date(extract, true); },
       "Status = RM OOD (DUC UTD), SupFlag = 0 (Unsuppressed), TS = ON, Dumb = 0 (Inactive = 0), UpdateErr = 0 "
       "([no error])"},
      {"delayed update", [&] { DUC_set_object_out_of_date(extract, true); },
       "Status = RM UTD (DUC OOD), SupFlag = 0 (Unsuppressed), TS = ON, Dumb = 0 (Inactive = 0), UpdateErr = 0 "
       "([no error])"},
      {"suppressed", [&] { SUP_suppress_feature(extract, 11); },
       "Status = RM UTD (DUC UTD), SupFlag = 1 (" + suppress_text +
           "), TS = ON, Dumb = 0 (Inactive = 0), UpdateErr = 0 ([no error])"},
      {"failed", [&] { FREC_ask_record(extract)->m_failCode = 895001; },
       "Status = RM UTD (DUC UTD), SupFlag = 0 (Unsuppressed), TS = ON, Dumb = 0 (Inactive = 0), UpdateErr = 895001 (" +
           fail_text + ")"},
  };
  for (const Case& c : cases) {
    // Every state is put back before the next change, which keeps the cases independent of their
    // order. Without this the delayed update case would still show "RM OOD" from the case before
    // it.
    RM_set_out_of_date(extract, false);
    DUC_set_object_out_of_date(extract, false);
    if (SUP_ask_suppress_flag(extract) != 0) SUP_unsuppress_feature(extract, 11);
    FREC_ask_record(extract)->m_failCode = 0;
    c.change();
    // The indentation before and the newline after make the whole line count, not just a part of
    // it. The second dump, in the message, is made only when the check fails.
    EXPECT_NE(Dump(pi).find("                   " + c.line + "\n"), std::string::npos) << c.what << "\n" << Dump(pi);
  }
  FREC_ask_record(extract)->m_failCode = 0;
  EXPECT_EQ(suppress_text, "Suppressed (reason 11)");

  SUP_unsuppress_feature(extract, 11);
  // These two calls turn the linked extract into a dumb one, so the state line changes from "Dumb
  // = 0" to "Dumb = 1".
  EXTRACT_parms_disassociate(extract);
  EXTRACT_parms_make_unlinked(extract);
  const std::string dump = Dump(pi);
  // Everything from the extract line to the end is compared, which proves that neither a source
  // line nor a warning follows the output body. If the extract line were missing, find would give
  // npos and substr would throw, failing the test.
  const std::string tail = dump.substr(dump.find(ExtractLine(extract)));
  // The copy keeps its body after the link is cut, so there is still one output to list. at()
  // throws on an empty list instead of reading past it.
  const tag_t copied = FREC_ask_bodies(extract).at(0);
  EXPECT_EQ(tail, ExtractLine(extract) +
                      "                   Status = RM UTD (DUC UTD), SupFlag = 0 (Unsuppressed), TS = ON, Dumb = 1 "
                      "(Inactive = 0), UpdateErr = 0 ([no error])\n" +
                      Format("                   eid = %d; alive - %s\n", static_cast<int>(copied),
                             Debug(copied).c_str()));
}

// An extract still associative after its source was deleted is flagged.
TEST_F(ProdIntListingsTest, AnAssociativeExtractWithoutSourceIsFlagged) {
  const double origin[3] = {0, 0, 0};
  const tag_t point = POINT_create(bracket_, origin);
  const tag_t pi = Publish(point);
  const tag_t extract = PROD_INT_ask_extract_feature_tag(pi, false);
  ASSERT_NE(extract, NULL_TAG);
  // The point has to be published before it is deleted, so that the extract exists and has lost
  // its source afterwards.
  OM_delete_object_of_tag(point);
  // The warning about the missing source depends on this: the unlinked extract in the test above
  // has no source either, but gets no warning.
  ASSERT_TRUE(EXTRACT_is_linked(extract));
  const std::string dump = Dump(pi);
  EXPECT_EQ(dump.substr(dump.find(ExtractLine(extract))),
            ExtractLine(extract) +
                "                   Status = RM UTD (DUC UTD), SupFlag = 0 (Unsuppressed), TS = ON, Dumb = 0 "
                "(Inactive = 0), UpdateErr = 0 ([no error])\n"
                "???????????????????Oops[NO_OUTPUT_GEOMETRY] - no body eids?!\n"
                "???????????????????Oops[ASSOCIATIVE_EXTRACT_WITHOUT_SRC] - why does an associative extract has no "
                "source geometry?!\n");
}

// A body interface's copy whose output is its own source: the outputs are listed and the source is
// flagged as part of them; an inactive copy shows TS OFF.
TEST_F(ProdIntListingsTest, ABodyCopyListsItsOutputsAndFlagsASelfReference) {
  const tag_t body = solids_.body;
  // Gives the body an owner feature. The expected owner is this block even though the extract's
  // own output holds the same body later on.
  const tag_t block = FREC_create_feature(bracket_, "BLOCK", {body});
  const tag_t pi = Publish(body);
  const tag_t extract = PROD_INT_ask_extract_feature_tag(pi, false);
  ASSERT_NE(extract, NULL_TAG);
  ASSERT_EQ(EXTRACT_ask_source(extract), body);
  // Two things are tried at once. The null entry must be passed over, so only one eid line is
  // expected, and the body is also the extract's source, which brings the self reference warning.
  FREC_set_bodies(extract, {NULL_TAG, body});
  // Shows twice in the state line: as "TS = OFF" and as "Inactive = 1". The copy stays linked, so
  // Dumb remains 0.
  COPY_BODY_parms_set_inactive_flag(extract, true);
  const std::string dump = Dump(pi);
  const std::string tail = dump.substr(dump.find(ExtractLine(extract)));
  // The feature whose result the body is owns it.
  const std::string expected =
      ExtractLine(extract) +
      "                   Status = RM UTD (DUC UTD), SupFlag = 0 (Unsuppressed), TS = OFF, Dumb = 0 (Inactive = 1), "
      "UpdateErr = 0 ([no error])\n" +
      Format("                   eid = %d; alive - %s\n", static_cast<int>(body), Debug(body).c_str()) +
      Format("                   source = %d (Alive) - %s\n", static_cast<int>(body), Debug(body).c_str()) +
      "???????????????????Oops[SELF_REFERENCE] - this source is part of the internal extract's output!\n" +
      Format("                       owner = %d - %s\n", static_cast<int>(block), Debug(block).c_str());
  EXPECT_EQ(tail, expected);
  // The object type stands before the extract line and is therefore not in the tail, so it is
  // looked up in the whole dump.
  EXPECT_NE(dump.find("  QV Object Type = SINGLE_BODY_TYPE\n"), std::string::npos);
}

// An expression interface ends after its driven expression; a legacy interface, which has no copy,
// after the null extract line.
TEST_F(ProdIntListingsTest, DumpsEndAtACopyThatIsNoFeature) {
  const tag_t expression = Publish(length_);
  // The copy of an expression is another expression. It has a tag for the extract line but no
  // feature state, outputs or source, so the dump stops there.
  const tag_t driven = PROD_INT_ask_extract_feature_tag(expression, true);
  ASSERT_NE(driven, NULL_TAG);
  EXPECT_EQ(Dump(expression), Head(expression) +
                                  "  QV Object Type = EXPRESSION_TYPE\n"
                                  "          Status = PROD_INT_ACTIVE\n"
                                  "    User Comment = \n"
                                  "            Flip = 0\n" +
                                  ExtractLine(driven));

  Kora::ProdInt::InterfaceObject* legacy = Kora::ProdInt::GeomInterfaceObjectFactory::FromTag(solids_.edges[0]);
  ASSERT_NE(legacy, nullptr);
  // Makes sure that the interface really has no copy, since the null extract line expected below
  // rests on it.
  ASSERT_EQ(legacy->GetExtractFeatureTag(), NULL_TAG);
  EXPECT_EQ(Dump(legacy->askTag()), Head(legacy->askTag()) +
                                        "  QV Object Type = SINGLE_EDGE_TYPE\n"
                                        "          Status = PROD_INT_ACTIVE\n"
                                        "    User Comment = \n"
                                        "            Flip = 0\n" +
                                        ExtractLine(NULL_TAG));

  // Anything that is no interface gives the name line alone.
  EXPECT_EQ(Dump(solids_.body), "***PI_Tag_Name = []***\n");
  EXPECT_EQ(Dump(NULL_TAG), "***PI_Tag_Name = []***\n");
}

// Needs no fixture, because the names depend on the code alone. One number is tried in both
// tables: 1 is EXPRESSION_TYPE as a type and PROD_INT_SUPPRESSED as a status. The rows 14, 15 and
// -1 cover the last named type and a code beyond either end.
TEST(ProdIntDumpNames, CodesOutsideTheTablesHaveTheUnknownNames) {
  struct Case {
    int code;
    const char* type;
    const char* status;
  };
  for (const Case& c : std::vector<Case>{{0, "UNKNOW_TYPE", "PROD_INT_ACTIVE"},
                                         {1, "EXPRESSION_TYPE", "PROD_INT_SUPPRESSED"},
                                         {6, "CURVE_FEATURE_TYPE", "PROD_INT_ORPHAN"},
                                         {7, "SKETCH_TYPE", "PROD_INT_UNKNOWN_STATUS"},
                                         {8, "SINGLE_POINT_TYPE", "PROD_INT_UNKNOWN_STATUS"},
                                         {14, "BODY_GROUP_TYPE", "PROD_INT_UNKNOWN_STATUS"},
                                         {15, "UNKNOW_TYPE", "PROD_INT_UNKNOWN_STATUS"},
                                         {-1, "UNKNOW_TYPE", "PROD_INT_UNKNOWN_STATUS"}}) {
    EXPECT_STREQ(PROD_INT_object_type_name(c.code), c.type) << c.code;
    EXPECT_STREQ(PROD_INT_status_name(c.code), c.status) << c.code;
  }
  // Out of date has a status text of its own but no dump name.
  EXPECT_STREQ(PROD_INT_ask_status_text(PROD_INT_OUT_OF_DATE), "Out of Date");
}

TEST_F(ProdIntListingsTest, APartDumpSeparatesItsInterfacesAndNamesThemInTheDialog) {
  const std::string none = "\n=======================housing has no interface objects.\n";
  // The dump function only logs, whereas the list function called further down logs the same text
  // and also shows a dialog.
  PROD_INT_dump_info_of_product_interfaces_in_part(housing_);
  EXPECT_EQ(SYSLOG_ask_contents(), none);
  EXPECT_TRUE(MT_ask_shown_dialogs().empty());
  // With the dialog the same is logged, then the dialog.
  auto logged = [](const std::string& dump) { return SYSLOG_ask_contents().substr(0, dump.size()); };
  SYSLOG_clear();
  PROD_INT_list_info_of_product_interfaces_in_part(housing_);
  EXPECT_EQ(logged(none), none);
  ASSERT_EQ(MT_ask_shown_dialogs().size(), 1u);
  EXPECT_EQ(MT_ask_shown_dialogs()[0].kind, MT_DIALOG_WARNING);
  EXPECT_EQ(MT_ask_shown_dialogs()[0].title, "Interface Objects");
  // The dialog uses this heading even when there is nothing to put under it; only the log says
  // that the part has no interface objects.
  EXPECT_EQ(MT_ask_shown_dialogs()[0].message, "housing has the following interface objects: ");
  MT_clear_shown_dialogs();

  // A braced list is evaluated from left to right, so A, B and C are created in this order, which
  // is also the order expected in the log and in the dialog.
  const std::vector<tag_t> interfaces = {
      PROD_INT_add_qv_tag_to_interface(solids_.faces[0], Kora::UString("A"), Kora::UString(), false),
      PROD_INT_add_qv_tag_to_interface(solids_.faces[1], Kora::UString("B"), Kora::UString(), false),
      PROD_INT_add_qv_tag_to_interface(length_, Kora::UString("C"), Kora::UString(), false)};
  std::string expected = "\n=======================bracket has the following interface objects: \n";
  for (size_t i = 0; i < interfaces.size(); ++i) {
    expected += Dump(interfaces[i]);
    // The separator stands between interfaces and not after the last one: three interfaces give
    // two separators.
    if (i + 1 < interfaces.size()) expected += "\t---------------------\n";
  }
  // Needed because the Dump calls above have left the dump of the last interface in the log.
  SYSLOG_clear();
  PROD_INT_dump_info_of_product_interfaces_in_part(bracket_);
  EXPECT_EQ(SYSLOG_ask_contents(), expected);
  EXPECT_TRUE(MT_ask_shown_dialogs().empty());

  SYSLOG_clear();
  PROD_INT_list_info_of_product_interfaces_in_part(bracket_);
  EXPECT_EQ(logged(expected), expected);
  ASSERT_EQ(MT_ask_shown_dialogs().size(), 1u);
  EXPECT_EQ(MT_ask_shown_dialogs()[0].message,
            "bracket has the following interface objects: \n     A\n     B\n     C");

  // The dialog and the names go through the legacy translation; the log's heading does not.
  NAT_set_translation("has the following interface objects: ", "hat diese Schnittstellen: ");
  // Only A gets a translation, so B and C must come through unchanged. The name in the dump
  // follows the translation too, as [Alpha] shows below.
  NAT_set_translation("A", "Alpha");
  MT_clear_shown_dialogs();
  SYSLOG_clear();
  PROD_INT_list_info_of_product_interfaces_in_part(bracket_);
  // Done before any check, because a failed ASSERT leaves the test at once and the translations
  // would then stay in place for later tests.
  NAT_clear_translations();
  const std::string log = SYSLOG_ask_contents();
  // Searching backwards from position 0 can only match at the start, so this asks whether the log
  // begins with the untranslated heading.
  EXPECT_EQ(log.rfind("\n=======================bracket has the following interface objects: \n***PI_Tag_Name = [Alpha]***\n", 0),
            0u);
  ASSERT_EQ(MT_ask_shown_dialogs().size(), 1u);
  EXPECT_EQ(MT_ask_shown_dialogs()[0].message, "bracket hat diese Schnittstellen: \n     Alpha\n     B\n     C");
}

TEST_F(ProdIntListingsTest, TheListingShowsTheAttributesWithThreeTitlesLocalised) {
  const tag_t pi = PROD_INT_add_qv_tag_to_interface(solids_.faces[0], Kora::UString("TOP"), Kora::UString("top"), false);
  std::string expected = "\nProduct Interface Object Information:\n";
  bool parent_part = false;
  for (const Attribute& a : AttributesOf(pi)) {
    std::string title = a.title;
    // The comma keeps both assignments under the if, so the flag is set only when this title was
    // really among the attributes.
    if (title == "Parent_Part") title = "Parent Part", parent_part = true;
    if (title == "Modified_Date") title = "Modified Date";
    if (title == "Last_Modified_By") title = "Last Modified By";
    // Title and value are joined with nothing between them: the title "Name" and the value "TOP"
    // give the line "NameTOP". Unlike the dump, the listing keeps the name among the attributes.
    expected += title + a.value + "\n";
  }
  expected += "\n";
  // Without this the test could pass with no underscored parent part title to localise.
  ASSERT_TRUE(parent_part);
  PROD_INT_list_prod_int_info(pi);
  EXPECT_EQ(LISTING_WINDOW_ask_contents(), expected);
  EXPECT_NE(expected.find("\nNameTOP\n"), std::string::npos);

  // The listing of an object is the listing of the interface that publishes it; nothing otherwise.
  LISTING_WINDOW_clear();
  PROD_INT_list_info_of_object(solids_.faces[0]);
  EXPECT_EQ(LISTING_WINDOW_ask_contents(), expected);
  // An occurrence of the face lists its prototype's interface.
  const tag_t assembly = PART_create("assembly", PART_UNITS_MM);
  const tag_t component = ASSY_create_component(assembly, bracket_, "BRACKET", nullptr, "");
  tag_t part_occ = NULL_TAG;
  // Looks among the children of the assembly's root for the occurrence that belongs to the new
  // component; the face's occurrence is then found below it.
  for (tag_t child : OCC_ask_children_of_part_occ(OCC_ask_root_part_occ(assembly))) {
    if (OCC_ask_component_of_part_occ(child) == component) part_occ = child;
  }
  const tag_t face_occ = OCC_find_occurrence(part_occ, solids_.faces[0], true);
  // Stops the test here if there is no occurrence, since a null tag lists nothing, as the last
  // checks show.
  ASSERT_NE(face_occ, NULL_TAG);
  LISTING_WINDOW_clear();
  PROD_INT_list_info_of_object(face_occ);
  EXPECT_EQ(LISTING_WINDOW_ask_contents(), expected);

  LISTING_WINDOW_clear();
  // Three calls share one cleared window, and none may write to it: a face that is not published,
  // a published face given to the function that takes the interface itself, and a null tag.
  PROD_INT_list_info_of_object(solids_.faces[2]);
  PROD_INT_list_prod_int_info(solids_.faces[0]);
  PROD_INT_list_info_of_object(NULL_TAG);
  EXPECT_EQ(LISTING_WINDOW_ask_contents(), "");
}

}  // namespace
