// Part-type tests, the save traverser, the face-division toggle and the prototype routine.
#include <gtest/gtest.h>
#include <kora/assy.h>
#include <kora/context.h>
#include <kora/features.h>
#include <kora/knowledge.h>
#include <kora/om.h>
#include <kora/part.h>
#include <kora/part_structure.h>
#include <kora/rm.h>
#include <kora/toggles.h>
#include <part_type.h>

#include <functional>
#include <string>
#include <vector>

namespace {

class PartTypeTest : public ::testing::Test {
 protected:
  void SetUp() override { PART_STRUCTURE_reset(); }
  void TearDown() override {
    for (tag_t part : parts_) {
      if (PART_is_part(part)) PART_close(part);
    }
    PART_STRUCTURE_reset();
  }
  tag_t NewPart(const std::string& name) {
    tag_t part = PART_create(name.c_str(), PART_UNITS_MM);
    parts_.push_back(part);
    return part;
  }
  static const Kora::PART_part* Ptr(tag_t part) {
    return dynamic_cast<const Kora::PART_part*>(OM_ask_object_of_tag(part));
  }
  // A legacy entity of the type and subtype in the part.
  static tag_t NewEntity(tag_t part, int type, int subtype) {
    auto* entity = dynamic_cast<Kora::RM_entity*>(OM_create_object(Kora::RM_entityClassId));
    tag_t tag = RM_init_entity(entity, part);
    entity->m_entityType = type;
    entity->m_entitySubtype = subtype;
    return tag;
  }
  std::vector<tag_t> parts_;
};

TEST_F(PartTypeTest, CamAndMultiBodyParts) {
  EXPECT_FALSE(Kora::Part::IsCamPart(nullptr));
  EXPECT_FALSE(Kora::Part::IsMtbPart(nullptr));
  struct Case {
    const char* name;
    std::vector<std::pair<int, int>> entities;
    bool cam;
    bool mtb;
  } cases[] = {
      {"empty", {}, false, false},
      {"type 107", {{107, 3}}, true, false},
      {"first 122 of subtype 0", {{122, 0}, {122, 4}}, true, false},
      {"first 122 of another subtype", {{122, 4}, {122, 0}}, false, false},
      {"type 111", {{111, 1}}, true, false},
      {"type 106 subtype 15", {{106, 2}, {106, 15}}, false, true},
      {"type 106 other subtype", {{106, 14}}, false, false},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    tag_t part = NewPart("cam" + std::to_string(n++));
    for (auto [type, subtype] : c.entities) NewEntity(part, type, subtype);
    EXPECT_EQ(Kora::Part::IsCamPart(Ptr(part)), c.cam);
    EXPECT_EQ(Kora::Part::IsMtbPart(Ptr(part)), c.mtb);
  }
  // An entity the host does not cycle does not count.
  tag_t part = NewPart("hidden");
  ES_set_entity_cyclable(NewEntity(part, 107, 0), false);
  EXPECT_FALSE(Kora::Part::IsCamPart(Ptr(part)));
}

// The ship-design parameter object is looked for in the work part: while the work part holds
// one, every part is a ship part, the work part itself or another.
TEST_F(PartTypeTest, ShipPartByTheWorkPartsParameterObject) {
  tag_t ship = NewPart("ship");
  tag_t other = NewPart("other");
  NewEntity(ship, 53, 80);
  NewEntity(other, 53, 79);
  CONTEXT_set_work_part(ship);
  EXPECT_TRUE(Kora::Part::IsShipPart(Ptr(ship)));
  EXPECT_TRUE(Kora::Part::IsShipPart(Ptr(other)));
  CONTEXT_set_work_part(other);
  EXPECT_FALSE(Kora::Part::IsShipPart(Ptr(ship)));
  EXPECT_FALSE(Kora::Part::IsShipPart(Ptr(other)));
  EXPECT_FALSE(Kora::Part::IsShipPart(nullptr));
}

// Rule-based features of the part asked about, their instances' classes looked up in the work
// part's instance manager.
TEST_F(PartTypeTest, ShipPartByRuleClass) {
  tag_t work = NewPart("rule_work");
  struct Case {
    const char* class_name;
    bool link;
    bool ship;
  } cases[] = {{"qv_ship_decks_01", true, true},      {"QV_SHIP_INSERTLONGITUDINALZFRAMES", true, true},
               {"qv_ship_maindimension", true, true}, {"qv_ship_decks_02", true, false},
               {"qv_ship_decks", false, false},       {"qv_car_body", true, false}};
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.class_name);
    tag_t part = NewPart("rule" + std::to_string(n));
    std::string instance = "instance" + std::to_string(n++);
    FREC_create_feature(part, "PLAIN");  // no knowledge link
    const tag_t feature = FREC_create_feature(part, "RULE");
    // The part's own instance of the name links the feature; its class is not the one asked.
    const int own = KF_set_class_of_instance(part, instance.c_str(), "qv_unrelated");
    if (c.link) KLINK_link_object(feature, own);
    KF_set_class_of_instance(work, instance.c_str(), c.class_name);
    CONTEXT_set_work_part(work);
    EXPECT_EQ(Kora::Part::IsShipPart(Ptr(part)), c.ship);
  }
  // The class known only to the part's own instance manager does not count.
  tag_t part = NewPart("rule_own");
  KLINK_link_object(FREC_create_feature(part, "RULE"), KF_set_class_of_instance(part, "own", "qv_ship_decks"));
  CONTEXT_set_work_part(work);
  EXPECT_FALSE(Kora::Part::IsShipPart(Ptr(part)));
  // The same part while it is the work part.
  CONTEXT_set_work_part(part);
  EXPECT_TRUE(Kora::Part::IsShipPart(Ptr(part)));
}

// A real assembly: the traverser walks the host's components, each distinct child part once and
// before its parent, skipping subsets and parts that are not loaded (closed ones); a partially
// loaded part is loaded and is saved like any other.
TEST_F(PartTypeTest, TraverserReportsDependenciesFirstAndEachOnce) {
  tag_t root = NewPart("root");
  tag_t a = NewPart("a");
  tag_t b = NewPart("b");
  tag_t shared = NewPart("shared");
  tag_t component = NewPart("component");
  tag_t grandchild = NewPart("grandchild");
  tag_t source = NewPart("source");
  tag_t partial = NewPart("partial");
  tag_t subset = NewPart("subset");
  tag_t closed = NewPart("closed");
  tag_t temporary = NewPart("temporary");
  LINKS_add_child_linked_part(root, a);
  LINKS_add_child_linked_part(root, b);
  LINKS_add_child_linked_part(a, shared);
  LINKS_add_child_linked_part(b, shared);
  LINKS_add_child_linked_part(shared, root);  // back to an ancestor: no loop
  ASSY_create_component(root, component, "C1", nullptr, nullptr);
  ASSY_create_component(root, component, "C2", nullptr, nullptr);  // a second occurrence of the same part
  ASSY_create_component(component, grandchild, "G", nullptr, nullptr);
  ASSY_create_component(root, partial, "P", nullptr, nullptr);
  ASSY_create_component(root, subset, "S", nullptr, nullptr);
  ASSY_create_component(root, closed, "X", nullptr, nullptr);
  PART_close(closed);
  LINKS_add_child_linked_part(root, closed);  // a link to a part that is no longer loaded
  PART_set_fully_loaded(partial, false);
  PART_set_subset_part(subset, true);
  SIM_set_fem_source_part(root, source);
  PART_set_filename_of_part(temporary, "/work/_tmp_123.prt");
  LINKS_add_child_linked_part(root, temporary);

  std::vector<tag_t> reported;
  Kora::Part::Save::Traverser traverser(root, [&](uint32_t part) { reported.push_back(part); });
  Kora::Part::Save::Traverser copy = traverser;
  copy.TraversePart();
  std::vector<tag_t> expected = {grandchild, component, partial, source, shared, a, b, root};
  EXPECT_EQ(reported, expected);

  // Traversing a child part of the assembly starts its own walk there.
  reported.clear();
  Kora::Part::Save::Traverser(component, [&](uint32_t part) { reported.push_back(part); }).TraversePart();
  EXPECT_EQ(reported, (std::vector<tag_t>{grandchild, component}));

  Kora::Part::Save::Traverser without_callback(root, nullptr);
  EXPECT_THROW(without_callback.TraversePart(), std::bad_function_call);
}

TEST_F(PartTypeTest, DivideFaceToggleAnswersOnOnly) {
  auto& manager = Kora::Toggles::FeatureToggleManager::GetInstance();
  for (auto [state, enabled] : {std::pair{"On", true}, {"on", false}, {"Off", false}}) {
    manager.SetState("DivideFace_AvoidLaminarEdgeMerge", state);
    EXPECT_EQ(Kora::Toggles::DivideFace_AvoidLaminarEdgeMerge::IsEnabled(), enabled) << state;
  }
  EXPECT_TRUE(manager.IsToggleRegistered("DivideFace_AvoidLaminarEdgeMerge"));
  manager.SetState("DivideFace_AvoidLaminarEdgeMerge", "Off");
}

TEST_F(PartTypeTest, PrototypeInWorkPart) {
  tag_t work = NewPart("work");
  tag_t elsewhere = NewPart("elsewhere");
  tag_t in_work = NewEntity(work, 70, 0);
  tag_t other = NewEntity(elsewhere, 70, 0);
  tag_t occurrence = NewEntity(elsewhere, 70, 0);
  OCC_set_prototype(occurrence, in_work);
  CONTEXT_set_work_part(work);
  uint32_t result = 99;
  qk_misc_ftn_proto_in_work_part(&in_work, &result);
  EXPECT_EQ(result, in_work);
  qk_misc_ftn_proto_in_work_part(&occurrence, &result);
  EXPECT_EQ(result, in_work);
  qk_misc_ftn_proto_in_work_part(&other, &result);
  EXPECT_EQ(result, NULL_TAG);
}

}  // namespace
