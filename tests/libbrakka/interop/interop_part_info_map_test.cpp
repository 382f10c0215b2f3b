// The part-info map of a request: which components of an assembly get records, with which
// reference sets and JT files, and the status the walk shows.
#include <kora/assy.h>
#include <kora/occ_visibility.h>
#include <kora/part_close.h>
#include <kora/es_entity_display.h>
#include <kora/occ.h>
#include <kora/part.h>
#include <kora/refset.h>
#include <kora/rm_hidden.h>
#include <kora/ui_status.h>
#include <kora/view_display.h>
#include <qkinterop_part_info.h>

#include <fstream>

#include "interop_fixture.h"

namespace {

using namespace Kora;
using interop_test::Take;

class InteropPartInfoMapTest : public interop_test::InteropTest {
 protected:
  void SetUp() override {
    InteropTest::SetUp();
    session_ = Start(0);
    block_ = MakeSolids(MakeBlock(), 1);
    PART_set_filename_of_part(part_, (dir_ + "/block.prt").c_str());
    std::ofstream(dir_ + "/block__None.jt") << "jt";
    OCC_add_to_reference_set(OCC_create_ref_set(part_, "BODY"), block_.body, true);
    drawing_ = PART_create("drawing", PART_UNITS_MM);
    PART_set_filename_of_part(drawing_, (dir_ + "/drawing.prt").c_str());
    top_ = PART_create("top", PART_UNITS_MM);
    PART_set_filename_of_part(top_, (dir_ + "/top.prt").c_str());
    UI_clear_status_history();
  }
  void TearDown() override {
    VIEW_DISPLAY__reset();
    UI_clear_status_history();
    InteropTest::TearDown();
  }
  // The reference sets the part's record holds, with their JT files.
  static std::vector<std::string> Entries(QKINTEROP_part_info_map* map, tag_t part) {
    auto* record = static_cast<QKINTEROP_part_info*>(map->Lookup(part));
    if (record == nullptr) return {};
    char** names = nullptr;
    const int count = record->ask_all_ref_sets(&names);
    std::vector<std::string> out;
    for (int i = 0; i < count; ++i) {
      out.push_back(std::string(names[i]) + "=" + Take(record->ask_jt_spec(names[i])) +
                    (record->requires_translation(names[i]) ? " (translate)" : ""));
      SM_free(names[i]);
    }
    SM_free(names);
    return out;
  }

  QKINTEROP* session_ = nullptr;
  solids_fixture::SolidEntities block_;
  tag_t drawing_ = NULL_TAG;
  tag_t top_ = NULL_TAG;
};

TEST_F(InteropPartInfoMapTest, VisibleComponentsGetOneRecordWithAnEntryPerReferenceSet) {
  ASSY_create_component(top_, part_, "A", nullptr, "");
  ASSY_create_component(top_, part_, "B", nullptr, "");
  ASSY_create_component(top_, part_, "C", nullptr, "BODY");
  ASSY_create_component(top_, drawing_, "D", nullptr, "");
  QKINTEROP_part_info_map* map = QKINTEROP_get_part_info_map(session_, top_, nullptr);

  EXPECT_EQ(map->Lookup(top_), nullptr) << "no bodies of its own";
  EXPECT_EQ(map->Lookup(drawing_), nullptr) << "a drawing-only part";
  EXPECT_EQ(Entries(map, part_), (std::vector<std::string>{"None=" + dir_ + "/block__None.jt",
                                                           "BODY=<null> (translate)"}));
  const std::vector<std::string>& status = UI_ask_status_history();
  ASSERT_FALSE(status.empty());
  EXPECT_EQ(status.front(), "Processed 0 components out of a total of 5");
  EXPECT_EQ(status[1], "Processed 1 component out of a total of 5");
  EXPECT_EQ(status.back(), "One component requires newer Vaultara visualization data");
  QKINTEROP_delete_part_info_map(map);
}

TEST_F(InteropPartInfoMapTest, HiddenComponentsAndLayersAreLeftOut) {
  const tag_t a = ASSY_create_component(top_, part_, "A", nullptr, "");
  const tag_t root = OCC_ask_root_part_occ(top_);
  ASSERT_NE(root, NULL_TAG);
  std::vector<tag_t> shown;
  for (const tag_t child : OCC_ask_children_of_part_occ(root)) {
    if (OCC_ask_component_of_part_occ(child) == a) shown.push_back(child);
  }
  ASSERT_EQ(shown.size(), 1u);

  RM_set_hidden(shown[0], true);
  QKINTEROP_part_info_map* map = QKINTEROP_get_part_info_map(session_, top_, nullptr);
  EXPECT_EQ(map->Lookup(part_), nullptr);
  EXPECT_EQ(UI_ask_status_history().back(), "All components have up to date Vaultara visualization data");
  QKINTEROP_delete_part_info_map(map);
  RM_set_hidden(shown[0], false);

  LAYER_set_global_visible(ES_ask_entity_layer(block_.body), false);
  EXPECT_FALSE(QKINTEROP_is_entity_visible(block_.body));
  map = QKINTEROP_get_part_info_map(session_, top_, nullptr);
  EXPECT_EQ(map->Lookup(part_), nullptr);
  QKINTEROP_delete_part_info_map(map);
}

TEST_F(InteropPartInfoMapTest, APartWithoutAssemblyIsItsOwnComponentAndModifiedPartsNeedTranslating) {
  OM::AutoSet* modified = OM::AutoSetFactory::create(nullptr);
  modified->Insert(part_);
  QKINTEROP_part_info_map* map = QKINTEROP_get_part_info_map(session_, part_, modified);
  EXPECT_EQ(Entries(map, part_), (std::vector<std::string>{"None=" + dir_ + "/block__None.jt (translate)"}));
  QKINTEROP_delete_part_info_map(map);
  OM_delete_object(modified);

  map = QKINTEROP_get_part_info_map(session_, drawing_, nullptr);
  EXPECT_EQ(map->Lookup(drawing_), nullptr);
  QKINTEROP_delete_part_info_map(map);

  // A part never saved has no JT file beside it: it needs translating, and the request goes on.
  PART_set_filename_of_part(part_, "");
  map = QKINTEROP_get_part_info_map(session_, part_, nullptr);
  EXPECT_EQ(Entries(map, part_), (std::vector<std::string>{"None=<null> (translate)"}));
  QKINTEROP_delete_part_info_map(map);
}

TEST_F(InteropPartInfoMapTest, TheJtFileOfAPartOccurrenceNeedsItsFileAndALoadThatDidNotFail) {
  ASSY_create_component(top_, part_, "A", nullptr, "");
  const tag_t shown = OCC_ask_children_of_part_occ(OCC_ask_root_part_occ(top_)).at(0);
  bool managed = true;
  EXPECT_EQ(Take(QKINTEROP_get_jt_spec_for_part_occ(shown, "None", false, &managed)), dir_ + "/block__None.jt");
  EXPECT_FALSE(managed);
  EXPECT_EQ(Take(QKINTEROP_get_jt_spec_for_part_occ(shown, "BODY", false, &managed)), "<null>");

  // A component whose part the loader cannot give has no JT file, though its file is known.
  const tag_t gone = PART_create("gone", PART_UNITS_MM);
  PART_set_filename_of_part(gone, (dir_ + "/gone.prt").c_str());
  std::ofstream(dir_ + "/gone__None.jt") << "jt";
  const tag_t component = ASSY_create_component(top_, gone, "G", nullptr, "");
  PART_close(gone);
  const ASSY_part_loader_fn_t former = ASSY_register_part_loader([](const char*, const char*) { return NULL_TAG; });
  EXPECT_EQ(ASSY_ask_child_part_of_component(component), NULL_TAG);
  tag_t missing = NULL_TAG;
  for (const tag_t child : OCC_ask_children_of_part_occ(OCC_ask_root_part_occ(top_))) {
    if (OCC_ask_component_of_part_occ(child) == component) missing = child;
  }
  ASSERT_NE(missing, NULL_TAG);
  EXPECT_EQ(std::string(OCC_ask_part_occ_file_name(missing)), dir_ + "/gone.prt");
  EXPECT_TRUE(OCC_part_occ_load_failed(missing));
  EXPECT_EQ(Take(QKINTEROP_get_jt_spec_for_part_occ(missing, "None", false, &managed)), "<null>");
  ASSY_register_part_loader(former);
}

TEST_F(InteropPartInfoMapTest, AFileNameTheFileServiceRefusesRaisesAndLeavesNoObjectBehind) {
  ASSY_create_component(top_, part_, "A", nullptr, "");
  // A first walk makes what the host keeps of the assembly (its occurrences), which stays.
  for (const tag_t shown : {top_, part_}) {
    QKINTEROP_delete_part_info_map(QKINTEROP_get_part_info_map(session_, shown, nullptr));
  }
  PART_set_filename_of_part(part_, (dir_ + "/bad*.prt").c_str());
  for (const tag_t shown : {top_, part_}) {
    SCOPED_TRACE(shown == top_ ? "a component" : "the part alone");
    const int objects = OM_ask_object_count();
    EXPECT_EQ(interop_test::ErrorCodeOf([&] { QKINTEROP_get_part_info_map(session_, shown, nullptr); }), 640005);
    EXPECT_EQ(OM_ask_object_count(), objects) << "the map and its record are deleted";
  }
}

}  // namespace
