// Mass XML export and import: the tree of objects written under "MassProperties", the selection of
// a sub-assembly, names that are no XML names, state texts, exact numbers, files of the earlier
// form (objects named by their elements, products labelled Ixy, Ixz, Iyz as "yz", "xz", "xy"), and
// an export imported again restoring every value exactly.
#include <gtest/gtest.h>
#include <kora/assy.h>
#include <kora/occ.h>
#include <kora/occ_parts.h>
#include <kora/qkxml.h>
#include <kora/sm.h>
#include <mass_error.h>
#include <mass_utils.h>
#include <massprops.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "mass_regime.h"
#include "mass_store_support.h"

namespace fs = std::filesystem;

namespace {

using Kora::Mass::Utils;
using mass_test::Regime;
using namespace mass_store_test;

// A sub-assembly of two parts under a top assembly, beside a third part:
//   top
//   ├── "sub <1> & co"  (sub: "A" of leaf, "B" of leaf)
//   └── "Side"           (leaf)
struct Tree {
  Tree() {
    leaf = PART_create("xml_leaf", PART_UNITS_MM);
    sub = PART_create("xml_sub", PART_UNITS_MM);
    const double shifted[16] = {1, 0, 0, 256, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    ASSY_create_component(sub, leaf, "A", nullptr, "");
    ASSY_create_component(sub, leaf, "B", shifted, "");
    top = NewRootPart("xml_top");
    ASSY_create_component(top, sub, "sub <1> & co", nullptr, "");
    ASSY_create_component(top, leaf, "Side", nullptr, "");
    const std::vector<tag_t> first = OCC_ask_children_of_part_occ(OCC_ask_root_part_occ(top));
    sub_occ = first[0];
    side = first[1];
    const std::vector<tag_t> second = OCC_ask_children_of_part_occ(sub_occ);
    a = second[0];
    b = second[1];
  }
  tag_t leaf, sub, top, sub_occ, side, a, b;
};

// A set with values that no short decimal form holds.
MASSPR_props_s Given(double scale) {
  MASSPR_props_s p = Block(MASSPR_asserted);
  p.value_type = MASSPR_value_asserted;
  p.mass[0] = 12.3456789 * scale;
  p.density = 7800.0 / 3.0;
  p.volume[0] = p.mass[0] / p.density;
  p.area[0] = 0.1 / 7.0;
  p.cofm[0] = 1.0 / 3.0;
  p.cofm[1] = -2.0 / 7.0;
  p.cofm[2] = 1e-7 / 9.0;
  p.mofi[3] = 1.0 / 11.0 * 1e-5;  // Ixy
  p.mofi[4] = 2.0 / 13.0 * 1e-5;  // Ixz
  p.mofi[5] = 3.0 / 17.0 * 1e-5;  // Iyz
  return p;
}

class TempDir {
 public:
  TempDir() {
    char pattern[] = "/tmp/mass_xml_test_XXXXXX";
    dir_ = mkdtemp(pattern);
  }
  ~TempDir() { fs::remove_all(dir_); }
  std::string operator/(const char* name) const { return (dir_ / name).string(); }

 private:
  fs::path dir_;
};

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// One element of a parsed file: its name, its attributes, its child elements.
struct Node {
  std::string name;
  std::map<std::string, std::string> attributes;
  std::vector<Node> children;
  const Node* Child(const std::string& element) const {
    for (const Node& c : children) {
      if (c.name == element) return &c;
    }
    return nullptr;
  }
  const Node* Object(const std::string& object_name) const {
    for (const Node& c : children) {
      if (c.name == "Object" && c.attributes.count("name") != 0 && c.attributes.at("name") == object_name) return &c;
    }
    return nullptr;
  }
};

// libxml2 through the host service: the file as a tree of Nodes.
Node Parse(const std::string& path) {
  QKXML_init();
  const QKXML_function_table_s* x = pvtbl_qkxml;
  QKXML_document_t doc = x->create_document("UTF-8");
  EXPECT_EQ(x->parse_file(doc, path.c_str(), nullptr), QKXML_OK);
  std::string text = ReadFile(path);
  std::function<Node(QKXML_node_t)> walk = [&](QKXML_node_t element) {
    Node node;
    node.name = x->element_name(element);
    for (const char* a : {"name", "state", "Units", "Version", "value", "x", "y", "z", "xx", "yy", "zz", "yz", "xz",
                          "xy"}) {
      if (const char* v = x->attribute_text(element, a)) node.attributes[a] = v;
    }
    int n = 0;
    QKXML_node_t* nodes = nullptr;
    int* types = nullptr;
    x->child_nodes(element, &n, &nodes, &types);
    for (int i = 0; i < n; ++i) {
      if (types[i] == QKXML_ELEMENT_NODE) node.children.push_back(walk(nodes[i]));
    }
    SM_free(nodes);
    SM_free(types);
    return node;
  };
  Node root = walk(x->get_root_element(doc));
  x->release_document(doc);
  return root;
}

double Attr(const Node* node, const char* name) {
  EXPECT_NE(node, nullptr);
  if (node == nullptr || node->attributes.count(name) == 0) {
    ADD_FAILURE() << "no attribute " << name;
    return 0.0;
  }
  return std::strtod(node->attributes.at(name).c_str(), nullptr);
}

void Assign(tag_t object, MASSPR_props_s set) {
  unsigned int tag = object;
  Utils::SetAssignment(1, &tag, &set);
  // The assertion is the value in use of every quantity.
  MASSPR_value_source_s sources{1, 1, 1, 1, {1, 1, 1}, {1, 1, 1, 1, 1, 1}, 0};
  Utils::SetValueSources(1, &tag, &sources);
}

MASSPR_props_s InUse(tag_t object) {
  MASSPR_props_s set;
  MASSPR_init_properties(MASSPR_no_cache, &set);
  QF_WEIGHT_exceptions_s exceptions;
  MASSPR_init_exceptions(&exceptions);
  Utils::GetMassProperties(object, &set, false, &exceptions, true);
  MASSPR_free_exceptions(&exceptions);
  return set;
}

// The mass export and import serve the new weight management.
// The assertion an import placed on the object's record holder.
MASSPR_props_s Held(tag_t object) {
  MASSPR_props_s held;
  MASSPR_init_properties(MASSPR_no_cache, &held);
  held.value_type = MASSPR_value_asserted;
  EXPECT_EQ(MASSPR_ask_values(Utils::GetMassContainer(object, true), &held), MASSPR_fail_none);
  return held;
}

TEST(MassXml, AnExportImportedAgainRestoresEveryValueExactly) {
  mass_test::InProcess(Regime::New, [] {
    Tree t;
    Assign(t.top, Given(3.0));
    Assign(t.sub_occ, Given(2.0));
    Assign(t.a, Given(1.0));
    Assign(t.b, Given(1.5));
    Assign(t.side, Given(0.5));
    TempDir dir;
    Utils::ExportToXml(0, nullptr, Kora::UString(dir / "first.xml"));
    const MASSPR_props_s before_a = InUse(t.a);
    ASSERT_EQ(before_a.mass_state, MASSPR_asserted);

    // The file holds the values in use, to the last bit, with the products under their own labels.
    const Node root = Parse(dir / "first.xml");
    EXPECT_EQ(root.name, "MassProperties");
    EXPECT_EQ(root.attributes.at("Units"), "kg-m");
    const Node* top = root.Object("xml_top");
    ASSERT_NE(top, nullptr);
    const Node* sub = top->Object("sub <1> & co");
    ASSERT_NE(sub, nullptr) << "a display name that is no XML name is kept as the name attribute";
    const Node* a = sub->Object("A");
    ASSERT_NE(a, nullptr);
    const Node* props = a->Child("Properties");
    ASSERT_NE(props, nullptr);
    EXPECT_EQ(Attr(props->Child("Mass"), "value"), before_a.mass[0]);
    EXPECT_EQ(Attr(props->Child("CenterOfMass"), "y"), before_a.cofm[1]);
    const Node* products = props->Child("ProductsOfInertia");
    EXPECT_EQ(Attr(products, "xy"), before_a.mofi[3]);
    EXPECT_EQ(Attr(products, "xz"), before_a.mofi[4]);
    EXPECT_EQ(Attr(products, "yz"), before_a.mofi[5]);

    // Other values in place, then the file read back: each object is handed exactly the values
    // that were exported, as its assertion.
    Assign(t.a, Given(7.0));
    EXPECT_EQ(Utils::ImportFromXml(0, nullptr, Kora::UString(dir / "first.xml")), 0);
    // The values read are the ones in use again, wherever the object takes them from.
    const MASSPR_props_s after_a = InUse(t.a);
    EXPECT_EQ(after_a.mass[0], before_a.mass[0]);
    EXPECT_EQ(after_a.density, before_a.density);
    EXPECT_EQ(after_a.cofm[1], before_a.cofm[1]);
    EXPECT_EQ(after_a.mofi[3], before_a.mofi[3]);
    for (const auto& [object, node] : {std::pair{t.a, a}, std::pair{t.top, top}}) {
      const MASSPR_props_s held = Held(object);
      const Node* p = node->Child("Properties");
      ASSERT_NE(p, nullptr);
      EXPECT_EQ(held.cache_state, MASSPR_asserted);
      EXPECT_EQ(held.mass[0], Attr(p->Child("Mass"), "value"));
      EXPECT_EQ(held.density, Attr(p->Child("Density"), "value"));
      EXPECT_EQ(held.volume[0], Attr(p->Child("Volume"), "value"));
      EXPECT_EQ(held.area[0], Attr(p->Child("Area"), "value"));
      EXPECT_EQ(held.cofm[2], Attr(p->Child("CenterOfMass"), "z"));
      EXPECT_EQ(held.mofi[1], Attr(p->Child("MomentsOfInertia"), "yy"));
      EXPECT_EQ(held.mofi[3], Attr(p->Child("ProductsOfInertia"), "xy"));
      EXPECT_EQ(held.mofi[5], Attr(p->Child("ProductsOfInertia"), "yz"));
    }
  });
}

// Whatever sources an object named before, the values an import reads are the ones in use after
// it: each quantity the file gives takes the assertion as its source, the others keep theirs.
TEST(MassXml, AnImportPutsTheValuesItReadsInUse) {
  mass_test::InProcess(Regime::New, [] {
    Tree t;
    Assign(t.a, Given(1.0));
    TempDir dir;
    Utils::ExportToXml(0, nullptr, Kora::UString(dir / "a.xml"));
    const MASSPR_props_s exported = InUse(t.a);

    // Changed after the export: another assertion, and every value in use from the computed set.
    Assign(t.a, Given(7.0));
    MASSPR_value_source_s computed{0, 0, 0, 0, {0, 0, 0}, {0, 0, 0, 0, 0, 0}, 0};
    for (tag_t object : {t.a, t.side}) {
      unsigned int tag = object;
      Utils::SetValueSources(1, &tag, &computed);
    }
    ASSERT_NE(InUse(t.a).mass[0], exported.mass[0]);

    ASSERT_EQ(Utils::ImportFromXml(0, nullptr, Kora::UString(dir / "a.xml")), 0);
    const MASSPR_props_s after = InUse(t.a);
    EXPECT_EQ(after.cache_state, MASSPR_asserted);
    EXPECT_EQ(after.mass_state, MASSPR_asserted);
    EXPECT_EQ(after.mass[0], exported.mass[0]);
    EXPECT_EQ(after.density, exported.density);
    EXPECT_EQ(after.volume[0], exported.volume[0]);
    EXPECT_EQ(after.area[0], exported.area[0]);
    EXPECT_EQ(after.cofm[1], exported.cofm[1]);
    EXPECT_EQ(after.mofi[1], exported.mofi[1]);
    EXPECT_EQ(after.mofi[5], exported.mofi[5]);
    MASSPR_value_source_s sources{};
    Utils::GetValueSource(t.a, &sources);
    const MASSPR_value_source_s asserted{1, 1, 1, 1, {1, 1, 1}, {1, 1, 1, 1, 1, 1}, 0};
    EXPECT_EQ(std::memcmp(&sources, &asserted, sizeof sources), 0) << "every quantity given takes the assertion";

    // A file giving the mass alone: only the mass takes the assertion.
    std::ofstream(dir / "mass.xml") << "<MassProperties Version=\"2\"><Object name=\"xml_top\"><Object name=\"Side\">"
                                       "<Properties><Mass state=\"Assigned\" value=\"4.5\"/></Properties>"
                                       "</Object></Object></MassProperties>";
    ASSERT_EQ(Utils::ImportFromXml(0, nullptr, Kora::UString(dir / "mass.xml")), 0);
    EXPECT_EQ(InUse(t.side).mass[0], 4.5);
    MASSPR_value_source_s side{};
    Utils::GetValueSource(t.side, &side);
    MASSPR_value_source_s mass_only = computed;
    mass_only.massOrigin = 1;
    EXPECT_EQ(std::memcmp(&side, &mass_only, sizeof side), 0) << "quantities the file leaves out keep their sources";
  });
}

// Two components of one display name each get their own values back; a file without indexes
// (format 2) hands its one element to both.
TEST(MassXml, SiblingsOfOneNameAreToldApart) {
  mass_test::InProcess(Regime::New, [] {
    const tag_t leaf = PART_create("twin_leaf", PART_UNITS_MM);
    const tag_t top = NewRootPart("twin_top");
    const double shifted[16] = {1, 0, 0, 256, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    ASSY_create_component(top, leaf, "Twin", nullptr, "");
    ASSY_create_component(top, leaf, "Twin", shifted, "");
    const std::vector<tag_t> twins = OCC_ask_children_of_part_occ(OCC_ask_root_part_occ(top));
    ASSERT_EQ(twins.size(), 2u);
    Assign(twins[0], Given(2.0));
    Assign(twins[1], Given(3.0));
    const double first = Held(twins[0]).mass[0], second = Held(twins[1]).mass[0];
    ASSERT_NE(first, second);
    TempDir dir;
    Utils::ExportToXml(0, nullptr, Kora::UString(dir / "twins.xml"));
    Assign(twins[0], Given(7.0));
    Assign(twins[1], Given(7.0));
    ASSERT_EQ(Utils::ImportFromXml(0, nullptr, Kora::UString(dir / "twins.xml")), 0);
    EXPECT_EQ(Held(twins[0]).mass[0], first);
    EXPECT_EQ(Held(twins[1]).mass[0], second);

    std::ofstream(dir / "unindexed.xml") << "<MassProperties Version=\"2\"><Object name=\"twin_top\">"
                                            "<Object name=\"Twin\"><Properties><Mass state=\"Assigned\" "
                                            "value=\"5\"/></Properties></Object></Object></MassProperties>";
    ASSERT_EQ(Utils::ImportFromXml(0, nullptr, Kora::UString(dir / "unindexed.xml")), 0);
    EXPECT_EQ(Held(twins[0]).mass[0], 5.0);
    EXPECT_EQ(Held(twins[1]).mass[0], 5.0);
  });
}

TEST(MassXml, OneSelectedSubAssemblyIsWrittenInFullUnderBareAncestors) {
  mass_test::InProcess(Regime::New, [] {
    Tree t;
    for (tag_t o : {t.top, t.sub_occ, t.a, t.b, t.side}) Assign(o, Given(1.0));
    TempDir dir;
    unsigned int selected = t.sub_occ;
    Utils::ExportToXml(1, &selected, Kora::UString(dir / "sub.xml"));
    const Node root = Parse(dir / "sub.xml");
    ASSERT_EQ(root.children.size(), 1u);
    const Node& top = root.children[0];
    EXPECT_EQ(top.attributes.count("state"), 0u) << "an ancestor is a bare element";
    EXPECT_EQ(top.Child("Properties"), nullptr);
    ASSERT_EQ(top.children.size(), 1u) << "the sibling and its subtree are absent";
    const Node* sub = top.Object("sub <1> & co");
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub->attributes.at("state"), "Assigned");
    EXPECT_NE(sub->Child("Properties"), nullptr);
    EXPECT_NE(sub->Object("A"), nullptr);
    EXPECT_NE(sub->Object("B"), nullptr);
    EXPECT_NE(sub->Object("B")->Child("Properties"), nullptr);

    // A negative count writes only the root element; an empty file name writes nothing.
    Utils::ExportToXml(-1, &selected, Kora::UString(dir / "none.xml"));
    EXPECT_TRUE(Parse(dir / "none.xml").children.empty());
    Utils::ExportToXml(0, nullptr, Kora::UString(""));
  });
}

TEST(MassXml, UnknownQuantitiesKeepTheirStateWithoutValues) {
  mass_test::InProcess(Regime::New, [] {
    Tree t;
    MASSPR_props_s set = Given(1.0);
    set.area_state = MASSPR_unknown;
    Assign(t.side, set);
    TempDir dir;
    unsigned int selected = t.side;
    Utils::ExportToXml(1, &selected, Kora::UString(dir / "unknown.xml"));
    const Node root = Parse(dir / "unknown.xml");
    const Node* side = root.children.at(0).Object("Side");
    ASSERT_NE(side, nullptr);
    const Node* area = side->Child("Properties")->Child("Area");
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->attributes.at("state"), "Unknown");
    EXPECT_EQ(area->attributes.count("value"), 0u);
  });
}

// A file as the earlier export wrote it: objects named by their elements, six digits, products
// Ixy, Ixz, Iyz under "yz", "xz", "xy", state texts in any letter case.
constexpr const char* kEarlierFile = R"(<?xml version="1.0" encoding="UTF-8"?>
<massproperties Units="kg-m">
  <xml_top state="Assigned">
    <Side state="Assigned">
      <Properties>
        <Mass state="ASSIGNED" value="12.3457"/>
        <Density state="assigned" value="7800"/>
        <Volume state="Derived" value="0.00158278"/>
        <Area state="Asserted" value="0.5"/>
        <CenterOfMass state="Assigned" x="0.1" y="0.2" z="0.3"/>
        <MomentsOfInertia state="Assigned" xx="1" yy="2" zz="3"/>
        <ProductsOfInertia state="Assigned" yz="0.4" xz="0.5" xy="0.6"/>
      </Properties>
    </Side>
  </xml_top>
</massproperties>
)";

TEST(MassXml, FilesOfTheEarlierFormReadAsTheyWereWritten) {
  mass_test::InProcess(Regime::New, [] {
    Tree t;
    TempDir dir;
    std::ofstream(dir / "earlier.xml") << kEarlierFile;
    unsigned int selected = t.side;
    ASSERT_EQ(Utils::ImportFromXml(1, &selected, Kora::UString(dir / "earlier.xml")), 0);
    const MASSPR_props_s side = Held(t.side);
    EXPECT_EQ(side.mass[0], 12.3457);
    EXPECT_EQ(side.mass_state, MASSPR_asserted) << "state texts are read in any letter case";
    EXPECT_EQ(side.cofm[2], 0.3);
    EXPECT_EQ(side.mofi[3], 0.4) << "\"yz\" of that form holds Ixy";
    EXPECT_EQ(side.mofi[5], 0.6);
  });
}

TEST(MassXml, StateTextsOfAQuantityReadByTheTable) {
  mass_test::InProcess(Regime::New, [] {
    Tree t;
    TempDir dir;
    struct Case {
      const char* text;
      MASSPR_cache_e state;
    };
    const Case cases[] = {{"No value", MASSPR_no_cache}, {"NO VALUE", MASSPR_no_cache},
                          {"From Designed", MASSPR_cached}, {"assigned", MASSPR_asserted},
                          {"Inherited", MASSPR_inherited}, {"derived", MASSPR_implied},
                          {"Asserted", MASSPR_no_cache}};
    for (const Case& c : cases) {
      std::ofstream(dir / "state.xml") << "<MassProperties Units=\"kg-m\" Version=\"2\"><Object name=\"xml_top\">"
                                          "<Properties><Density state=\""
                                       << c.text << "\" value=\"5\"/></Properties></Object></MassProperties>";
      unsigned int selected = t.top;
      ASSERT_EQ(Utils::ImportFromXml(1, &selected, Kora::UString(dir / "state.xml")), 0);
      const MASSPR_props_s top = Held(t.top);
      EXPECT_EQ(top.density_state, c.state) << c.text;
    }
  });
}

TEST(MassXml, ImportRefusesOtherFilesAndChangesNothing) {
  mass_test::InProcess(Regime::New, [] {
    Tree t;
    Assign(t.top, Given(1.0));
    const double mass = Held(t.top).mass[0];
    TempDir dir;
    std::ofstream(dir / "other.xml") << "<Other><Object name=\"xml_top\"/></Other>";
    EXPECT_EQ(Utils::ImportFromXml(0, nullptr, Kora::UString(dir / "other.xml")), MASS_ERR_IMPORT_FILE_INVALID);
    EXPECT_EQ(Utils::ImportFromXml(0, nullptr, Kora::UString(dir / "missing.xml")), QKXML_CANNOT_OPEN_FILE);
    std::ofstream(dir / "bare.xml") << "<MassProperties Version=\"2\"><Object name=\"XML_TOP\"/></MassProperties>";
    EXPECT_EQ(Utils::ImportFromXml(0, nullptr, Kora::UString(dir / "bare.xml")), 0);
    EXPECT_EQ(Held(t.top).mass[0], mass) << "an element without \"Properties\" assigns nothing";
  });
}

}  // namespace
