// Usage types of product interfaces: the conversions between stored values, the dialog's list and
// its texts; the usage type of interfaces, whether the work part's rule is to be obeyed, and the
// icons of interfaces.
#include <gtest/gtest.h>
#include <kora/context.h>
#include <kora/curve_entities.h>
#include <kora/datum_planes.h>
#include <kora/object_icons.h>
#include <kora/part_navigator.h>
#include <kora/part_state.h>
#include <kora/pman.h>
#include <kora/reference_entities.h>
#include <kora/rm_modified.h>
#include <kora/sm.h>
#include <prod_int_usage.h>

#include <string>

#include "libbrakka/prodint/prodint_support.h"

namespace {

// Checks the conversion tables for usage types, then publishes objects of a part into its
// interface set and checks the usage, rule and icon calls on them. Stored values run from 1 to 3
// and list indexes from 0 to 2, so the same number means different things on the two sides, and
// values outside a range fall back to Output. Members made with the set's AddQvTag start as
// Unknown, and PROD_INT_SetInterfaceUsageType gives them a usage.
TEST(ProdIntUsageTypes, StoredValuesListIndexesAndTextsConvertBothWays) {
  struct Case {
    int value;
    int usage;          // PROD_INT_ConvertIndexToInterfaceUsageType
    const char* text;   // PROD_INT_ConvertIndexToUsageTypeString
    int ui;             // ConvertInterfaceUsageTypeToUIEnum
    int back;           // ConvertUIEnumToInterfaceUsageType of the same value read as an index
  };
  // In the row for 2, the stored value 2 is Input and sits at list index 1; read as an index, 2 is
  // the third entry and gives stored value 3. Read as an index, 3 lies past the end and gives 1.
  // The values -1, 0 and 4 are no listed usage, so they give usage 1, an empty text and index 0.
  const Case cases[] = {
      {-1, 1, "", 0, 1},
      {0, 1, "", 0, 1},
      {1, 1, "Output", 0, 2},
      {2, 2, "Input", 1, 3},
      {3, 3, "Key Performance Interface", 2, 1},
      {4, 1, "", 0, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PROD_INT_ConvertIndexToInterfaceUsageType(c.value), c.usage) << c.value;
    EXPECT_EQ(PROD_INT_ConvertIndexToUsageTypeString(c.value).str(), c.text) << c.value;
    EXPECT_EQ(ConvertInterfaceUsageTypeToUIEnum(c.value), c.ui) << c.value;
    EXPECT_EQ(ConvertUIEnumToInterfaceUsageType(c.value), c.back) << c.value;
  }
  // Through the dialog and back: each usage type comes back, Unknown comes back as Output.
  for (int usage : {1, 2, 3}) EXPECT_EQ(ConvertUIEnumToInterfaceUsageType(ConvertInterfaceUsageTypeToUIEnum(usage)), usage);
  EXPECT_EQ(ConvertUIEnumToInterfaceUsageType(ConvertInterfaceUsageTypeToUIEnum(0)), 1);
}

using Kora::ProdInt::InterfaceObject;

class ProdIntInterfaceUsageTest : public prodint_test::InterfaceFixture {
 protected:
  // A failed ASSERT leaves a test early, past its own reset, so the customer default is switched
  // off here as well and cannot carry over to the next test.
  void TearDown() override {
    PMAN_set_builtin("Assemblies_EnableProductInterfaceType", "0");
    InterfaceFixture::TearDown();
  }
};

TEST_F(ProdIntInterfaceUsageTest, TheUsageTypeIsReadTestedAndStoredForUndo) {
  InterfaceObject* face = Set()->AddQvTag(block_.faces[0]);
  const tag_t tag = face->askTag();
  // Nothing, or something that is no interface, reads as Output; only a real tag counts as one.
  EXPECT_EQ(PROD_INT_GetInterfaceUsageType(NULL_TAG), JA_PRODINT_OBJ_interface_usage_type_Output);
  EXPECT_EQ(PROD_INT_GetInterfaceUsageType(block_.body), JA_PRODINT_OBJ_interface_usage_type_Output);
  EXPECT_FALSE(PROD_INT_IsOutputOfInterfaceUsageType(NULL_TAG));
  // Unknown is answered as it is stored; only the test for Output on the next line folds it in.
  EXPECT_EQ(PROD_INT_GetInterfaceUsageType(tag), JA_PRODINT_OBJ_interface_usage_type_Unknown);
  EXPECT_TRUE(PROD_INT_IsOutputOfInterfaceUsageType(tag)) << "Unknown counts as Output";

  struct Case {
    JA_PRODINT_OBJ_interface_usage_type usage;
    bool output, input, kpi;
  };
  const Case cases[] = {
      {JA_PRODINT_OBJ_interface_usage_type_Output, true, false, false},
      {JA_PRODINT_OBJ_interface_usage_type_Input, false, true, false},
      {JA_PRODINT_OBJ_interface_usage_type_KeyPerformanceInterface, false, false, true},
  };
  for (const Case& c : cases) {
    // The interface's flag, the part's flag and the navigator's list are all cleared, so what is
    // found below comes from this one call.
    face->SetIsModifiedStatus(0);
    RM_clear_modified(part_);
    PN_clear_updated_objects();
    // Set after the clearing and before the change, so the undo returns the usage to Unknown and
    // each row starts from the same state.
    prodint_test::UndoMark mark;
    PROD_INT_SetInterfaceUsageType(face, c.usage);
    EXPECT_EQ(PROD_INT_GetInterfaceUsageType(tag), c.usage);
    EXPECT_EQ(PROD_INT_IsOutputOfInterfaceUsageType(tag), c.output);
    EXPECT_EQ(PROD_INT_IsInputOfInterfaceUsageType(tag), c.input);
    EXPECT_EQ(PROD_INT_IsKPIOfInterfaceUsageType(tag), c.kpi);
    EXPECT_EQ(face->GetIsModifiedStatus(), 1);
    EXPECT_TRUE(PART_ask_modified(part_));
    // The navigator is told of this interface once, and of no other object.
    EXPECT_EQ(PN_ask_updated_objects(), std::vector<tag_t>{tag});
    mark.Undo();
    EXPECT_EQ(PROD_INT_GetInterfaceUsageType(tag), JA_PRODINT_OBJ_interface_usage_type_Unknown);
  }
  // A null interface is accepted; returning from the call is the whole check.
  PROD_INT_SetInterfaceUsageType(nullptr, JA_PRODINT_OBJ_interface_usage_type_Input);
}

TEST_F(ProdIntInterfaceUsageTest, TheRuleIsObeyedForTheCustomerDefaultOrALoadedInputOfTheWorkPart) {
  CONTEXT_set_work_part(part_);
  EXPECT_FALSE(PROD_INT_ObeyKDPDCustomerDefault()) << "no interface set";
  InterfaceObject* output = Set()->AddQvTag(block_.faces[0]);
  PROD_INT_SetInterfaceUsageType(output, JA_PRODINT_OBJ_interface_usage_type_Output);
  EXPECT_FALSE(PROD_INT_ObeyKDPDCustomerDefault());
  PMAN_set_builtin("Assemblies_EnableProductInterfaceType", "1");
  // The customer default is enough by itself, although the part holds nothing but an output.
  EXPECT_TRUE(PROD_INT_ObeyKDPDCustomerDefault());
  // Off again, so the answers below depend on the members alone.
  PMAN_set_builtin("Assemblies_EnableProductInterfaceType", "0");

  // An input that is not loaded (its member is a stub) does not count.
  Kora::OM::Object* stub = OM_create_stub(part_);
  // The add is asserted because without the stub in the set the next check would only repeat the
  // one before.
  ASSERT_TRUE(Set()->add(stub->askTag()));
  EXPECT_FALSE(PROD_INT_ObeyKDPDCustomerDefault());

  for (auto usage : {JA_PRODINT_OBJ_interface_usage_type_Input, JA_PRODINT_OBJ_interface_usage_type_KeyPerformanceInterface}) {
    InterfaceObject* input = Set()->AddQvTag(block_.edges[0]);
    PROD_INT_SetInterfaceUsageType(input, usage);
    EXPECT_TRUE(PROD_INT_ObeyKDPDCustomerDefault()) << usage;
    // Deleted so that the second turn gets a new interface for the same edge. Were the input still
    // there, the check for the key performance usage would pass because of it.
    OM_delete_object(input);
  }
  // The output and the stub are left, so the answer follows the current members and is not
  // remembered from the loop.
  EXPECT_FALSE(PROD_INT_ObeyKDPDCustomerDefault());
}

// The icon name of an interface, freed here.
std::string Icon(tag_t interface_object) {
  char* icon = PROD_INT_AskBitmapIconName(interface_object);
  std::string out = icon == nullptr ? "(none)" : icon;
  SM_free(icon);
  return out;
}

TEST_F(ProdIntInterfaceUsageTest, AnInterfaceShowsTheIconOfWhatItPublishes) {
  InterfaceObject* expression = Set()->AddQvTag(Expression("p1 = 3"));
  InterfaceObject* point = Set()->AddQvTag(Point());
  InterfaceObject* csys = Set()->AddQvTag(Csys());
  InterfaceObject* face = Set()->AddQvTag(block_.faces[0]);
  InterfaceObject* body = Set()->AddQvTag(block_.body);
  EXPECT_EQ(Icon(NULL_TAG), "(none)");
  EXPECT_EQ(Icon(block_.body), "(none)") << "no interface object";
  EXPECT_EQ(Icon(expression->askTag()), "expressions_icon");
  EXPECT_EQ(Icon(point->askTag()), "point");
  EXPECT_EQ(Icon(csys->askTag()), "csys");
  EXPECT_EQ(Icon(face->askTag()), "select_face");

  // The navigator's own icon of the published object comes first.
  OM_set_class_icon_name(OM_ask_object_class(TAG_ask_pointer_of_tag(block_.body)), "solid_body");
  EXPECT_EQ(Icon(body->askTag()), "solid_body");
  OM_reset_class_icon_names();
  EXPECT_EQ(Icon(body->askTag()), "body");
  const double at[3] = {0, 0, 0};
  const double to[3] = {0, 0, 1};
  const double frame[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  const struct {
    tag_t published;
    const char* icon;
  } kinds[] = {
      {block_.edges[0], "select_edge"},
      {CURVE_create_line(part_, at, to), "select_curve"},
      {DPLANE_create(part_, at, frame), "datumplane"},
      {DAXIS_create(part_, at, to), "datumaxis"},
      {FREC_create_feature(part_, "EXTRUDE", {block_.body, block_.faces[0]}), "block"},
      {BodyGroup(), "group"},  // a group names its own navigator icon
  };
  for (const auto& kind : kinds) EXPECT_EQ(Icon(Set()->AddQvTag(kind.published)->askTag()), kind.icon) << kind.icon;

  // With the published object gone, an orphan shows the broken link, any other the icon of its kind.
  face->SetQvTag(NULL_TAG);
  face->SetProdIntStatus(PROD_INT_ACTIVE);
  EXPECT_EQ(Icon(face->askTag()), "select_face");
  // Only the status changes here, which shows that the broken link depends on it and not on the
  // missing object alone.
  face->SetProdIntStatus(PROD_INT_ORPHAN);
  EXPECT_EQ(Icon(face->askTag()), "breaklink");

  // The question is about the interface's type, so a body and a null tag simply answer false.
  EXPECT_TRUE(PROD_INT_IsGivenProductInterfaceOfCsysType(csys->askTag()));
  EXPECT_FALSE(PROD_INT_IsGivenProductInterfaceOfCsysType(point->askTag()));
  EXPECT_FALSE(PROD_INT_IsGivenProductInterfaceOfCsysType(block_.body));
  EXPECT_FALSE(PROD_INT_IsGivenProductInterfaceOfCsysType(NULL_TAG));
}

}  // namespace
