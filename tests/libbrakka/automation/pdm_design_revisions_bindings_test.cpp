// The design revision classes through their entry points and property owners: placement,
// design part, category (with the one the enumeration lacks), subordinates and effectivity.
#include <ja_pdm_model_elements.h>
#include <kora/sm.h>

#include <string>
#include <utility>
#include <vector>

#include "builder_bindings_support.h"

namespace bindings_test {
namespace {

namespace Core = Kora::Assy::Core;

class DesignRevisions : public BindingFixture {
 protected:
  template <class T>
  T* Make(Kora::OM::ClassIdentifier kind) {
    return static_cast<T*>(Core::CreateModelElementRevision(part_, kind));
  }
};

TEST_F(DesignRevisions, TheCategoryMapsTheHostsNumbersAndRefusesOneTheEnumerationLacks) {
  auto* revision = Make<Core::DesignOccurrenceRevision>(Core::DesignOccurrenceRevisionClassId);
  struct Case {
    int host;
    int status;
    JA_DECategory category;
  };
  const Case cases[] = {{0, 0, JA_DESIGN_ELEMENT_REVISION_DesignElementCategoryShape},
                        {1, 0, JA_DESIGN_ELEMENT_REVISION_DesignElementCategoryReuse},
                        {2, 0, JA_DESIGN_ELEMENT_REVISION_DesignElementCategoryPromissory},
                        {4, 0, JA_DESIGN_ELEMENT_REVISION_DesignElementCategoryDesignControlElement},
                        {3, 3520027, JA_DESIGN_ELEMENT_REVISION_DesignElementCategoryShape},
                        {9, 3520027, JA_DESIGN_ELEMENT_REVISION_DesignElementCategoryShape}};
  for (const Case& c : cases) {
    revision->SetCategory(c.host);
    JA_DECategory category = JA_DESIGN_ELEMENT_REVISION_DesignElementCategoryShape;
    EXPECT_EQ(XJA_DESIGN_ELEMENT_REVISION_get_Category(revision, &category), c.status) << c.host;
    EXPECT_EQ(category, c.category) << c.host;
  }
  const std::string text = Kora::JAM::Journal::WriteText();
  EXPECT_NE(text.find("\"DesignControlElement\""), std::string::npos) << text;

  // Through the owner the category reads by name, and a write changes nothing.
  revision->SetCategory(4);
  auto value = Read(Kora::JAM::kPdmDesignElementRevisionClass, revision, "category");
  ASSERT_NE(value, nullptr);
  EXPECT_EQ(value->GetEnum(), 3);
  Kora::Property::Integer shape;
  shape.SetValue(0);
  Kora::JAM::Journal::Clear();
  EXPECT_EQ(OwnerOf(Kora::JAM::kPdmDesignElementRevisionClass)->SetPropertyValue(revision, "Category", &shape), 0);
  EXPECT_EQ(revision->GetCategory(), 4);
  EXPECT_TRUE(Kora::JAM::Journal::Records().empty());
}

TEST_F(DesignRevisions, ARevisionTellsItsPlacementPartSubordinatesAndState) {
  auto* root = Make<Core::DesignOccurrenceRevision>(Core::DesignOccurrenceRevisionClassId);
  const double placed[16] = {0, -1, 0, 0.5, 1, 0, 0, 1.5, 0, 0, 1, -2, 0, 0, 0, 1};
  root->SetTransform(placed);
  root->SetDesignPart(part_);
  root->SetModified(true);
  auto* first = Make<Core::DesignSubordinateRevision>(Core::DesignSubordinateRevisionClassId);
  auto* second = Make<Core::DesignSubordinateRevision>(Core::DesignSubordinateRevisionClassId);
  first->SetRootDesignElementRevision(root);
  second->SetRootDesignElementRevision(root);
  second->SetDesignPart(part_);

  JA_Point3d position;
  JA_Matrix3x3 orientation;
  ASSERT_EQ(XJA_DESIGN_ELEMENT_REVISION_GetTransform(root, &position, &orientation), 0);
  EXPECT_EQ(position.X, 0.5);
  EXPECT_EQ(position.Y, 1.5);
  EXPECT_EQ(position.Z, -2);
  // Turned a quarter about z: the x axis goes to +y, the y axis to -x; the rows are the axes.
  const std::vector<double> rows = {orientation.Xx, orientation.Xy, orientation.Xz, orientation.Yx, orientation.Yy,
                                    orientation.Yz, orientation.Zx, orientation.Zy, orientation.Zz};
  EXPECT_EQ(rows, (std::vector<double>{0, 1, 0, -1, 0, 0, 0, 0, 1}));
  const double x_axis[3] = {placed[0], placed[4], placed[8]}, y_axis[3] = {placed[1], placed[5], placed[9]};
  Kora::Math::Matrix3 framed;
  ASSERT_TRUE(MTX3_init(x_axis, y_axis, &framed));
  EXPECT_EQ(rows, std::vector<double>(framed.m, framed.m + 9));
  const std::string text = Kora::JAM::Journal::WriteText();
  EXPECT_NE(text.find("  out struct \"positioninmeters\" \"QVOpen.Point3d\""), std::string::npos) << text;

  tag_t part = NULL_TAG;
  bool modified = false;
  ASSERT_EQ(XJA_DESIGN_ELEMENT_REVISION_get_DesignPart(root, &part), 0);
  EXPECT_EQ(part, part_);
  ASSERT_EQ(XJA_DESIGN_ELEMENT_REVISION_get_Modified(root, &modified), 0);
  EXPECT_TRUE(modified);
  int count = -1;
  tag_t* tags = nullptr;
  ASSERT_EQ(XJA_DESIGN_ELEMENT_REVISION_GetDesignSubordinateRevisions(root, &count, &tags), 0);
  EXPECT_EQ(std::vector<tag_t>(tags, tags + count), (std::vector<tag_t>{first->GetTag(), second->GetTag()}));
  SM_free(tags);
  ASSERT_EQ(XJA_DESIGN_ELEMENT_REVISION_GetDesignSubordinateRevisions(second, &count, &tags), 3520001)
      << "a subordinate is no design element";

  tag_t found = NULL_TAG;
  ASSERT_EQ(XJA_DESIGN_SUBORDINATE_REVISION_get_RootDesignElementRevision(second, &found), 0);
  EXPECT_EQ(found, root->GetTag());
  ASSERT_EQ(XJA_DESIGN_SUBORDINATE_REVISION_get_DesignPart(second, &part), 0);
  EXPECT_EQ(part, part_);
  ASSERT_EQ(XJA_DESIGN_SUBORDINATE_REVISION_get_Modified(first, &modified), 0);
  EXPECT_FALSE(modified);
  EXPECT_EQ(XJA_DESIGN_SUBORDINATE_REVISION_get_Modified(nullptr, &modified), 3520001);

  auto value = Read(Kora::JAM::kPdmDesignSubordinateRevisionClass, second, "root_design_element_revision");
  ASSERT_NE(value, nullptr);
  EXPECT_EQ(value->GetTag(), root->GetTag());
}

TEST_F(DesignRevisions, PrintsShowPlacementPartsRootAndStateInOrder) {
  auto* root = Make<Core::DesignOccurrenceRevision>(Core::DesignOccurrenceRevisionClassId);
  const double placed[16] = {0, -1, 0, 0.5, 1, 0, 0, 1.5, 0, 0, 1, -2, 0, 0, 0, 1};
  root->SetTransform(placed);
  root->SetDesignPart(part_);
  root->SetCategory(1);
  auto* subordinate = Make<Core::DesignSubordinateRevision>(Core::DesignSubordinateRevisionClassId);
  subordinate->SetRootDesignElementRevision(root);
  subordinate->SetDesignPart(part_);
  subordinate->SetModified(true);
  const std::string part = std::to_string(part_), root_tag = std::to_string(root->GetTag());

  ExpectInOrder(PrintOfTagged(root->GetTag(), Kora::JAM::kPdmDesignElementRevisionClass),
                {"<method GetTransform>", "<struct Point3d positioninmeters 0>", "param X = 0.5 0", "param Y = 1.5 0",
                 "param Z = -2 0", "</struct Point3d 0>", "<struct Matrix3x3 orientation 0>", "param Xx = 0 0",
                 "param Xy = 1 0", "param Yx = -1 0", "param Zz = 1 0", "</struct Matrix3x3 0>",
                 "</method GetTransform>", "GetDesignPart designElementPart = object QVOpen.Part " + part,
                 "GetCategory designElementCategory = ", "Reuse", "GetModified isModified = false"});
  ExpectInOrder(
      PrintOfTagged(subordinate->GetTag(), Kora::JAM::kPdmDesignSubordinateRevisionClass),
      {"GetDesignPart part = object QVOpen.Part " + part,
       "GetRootDesignElementRevision designElementRevisions = object QVOpen.PDM.DesignElementRevision " + root_tag,
       "GetModified isModified = true"});

  // A subordinate printed as a design element answers GetTransform with the member's code.
  ExpectInOrder(PrintOfTagged(subordinate->GetTag(), Kora::JAM::kPdmDesignElementRevisionClass),
                {"<method GetTransform>", "3520001", "</method GetTransform>"});
}

TEST_F(DesignRevisions, AConditionalElementAndEveryRevisionAnswerTheirFormula) {
  auto* element = Core::CreateConditionalElementRevision(part_);
  element->SetEffectivityFormula(Kora::UString("[Unit]10..20"));
  auto* subordinate = Make<Core::DesignSubordinateRevision>(Core::DesignSubordinateRevisionClassId);
  subordinate->SetEffectivityFormula(Kora::UString("[Unit]30..40"));
  const std::pair<JA_CER*, const char*> cases[] = {{element, "[Unit]10..20"}, {subordinate, "[Unit]30..40"}};
  for (const auto& [conditional, expected] : cases) {
    char* formula = nullptr;
    ASSERT_EQ(XJA_CONDITIONAL_ELEMENT_REVISION_get_EffectivityFormula(conditional, &formula), 0);
    EXPECT_STREQ(formula, expected);
    SM_free(formula);
  }
  EXPECT_EQ(XJA_CONDITIONAL_ELEMENT_REVISION_get_EffectivityFormula(nullptr, nullptr), 3520001);
  // A model element that is no revision is not read as one.
  char* none = nullptr;
  EXPECT_EQ(XJA_CONDITIONAL_ELEMENT_REVISION_get_EffectivityFormula(
                reinterpret_cast<JA_CER*>(Core::CreateModelElement(part_)), &none),
            3520001);
  EXPECT_EQ(none, nullptr);
  auto value = Read(Kora::JAM::kPdmConditionalElementRevisionClass, element, "effectivity_formula");
  ASSERT_NE(value, nullptr);
  EXPECT_STREQ(value->GetString(), "[Unit]10..20");
}

}  // namespace
}  // namespace bindings_test
