// The component weights builder: the parts and occurrences it derives from the selection, its
// starting update option, the update-on-save commit with the loading of partially loaded parts
// (aborts, failed loads, progress texts), and UpdateNow in both weight managements, with and
// without occurrences, interrupted, and failing.
#include <gtest/gtest.h>
#include <ja_mass_interfaces.h>
#include <kora/assy.h>
#include <kora/context.h>
#include <kora/error.h>
#include <kora/occ.h>
#include <kora/part_load.h>
#include <kora/part_loading.h>
#include <kora/part_state.h>
#include <kora/part_structure.h>
#include <kora/refset.h>
#include <kora/rm_modified.h>
#include <kora/sm.h>
#include <kora/ui_dialogs.h>
#include <kora/ui_status.h>
#include <mass_builders.h>
#include <massprops.h>

#include <algorithm>
#include <string>
#include <vector>

#include "mass_builders_support.h"
#include "mass_establish_support.h"
#include "mass_regime.h"
#include "mass_store_support.h"

namespace {

using Kora::Vuvorov::MassPropertiesBuilder;
using Kora::Vuvorov::MassPropertiesBuilderFactory;
using mass_test::Regime;
using namespace mass_builders_test;

MassPropertiesBuilder* NewWeights(tag_t part, std::vector<tag_t> tags) {
  return MassPropertiesBuilderFactory::Create(Kora::OM::TagToTypedPointer<Kora::PART_part>(part, Kora::PART_partClassId),
                                              static_cast<int>(tags.size()), tags.data());
}

int UpdateState(tag_t part) {
  int state = -1;
  MASSPR_ask_update_on_save(part, &state);
  return state;
}

// How many status texts of the history contain the text.
int Shown(const std::string& text) {
  const std::vector<std::string>& history = UI_ask_status_history();
  return static_cast<int>(std::count_if(history.begin(), history.end(),
                                        [&](const std::string& s) { return s.find(text) != std::string::npos; }));
}

// A part with one block of 1 kg (10 cm of water) in its "MODEL" reference set.
tag_t BlockPart(const std::string& name) {
  const tag_t part = mass_est_test::NewPart(name);
  const int body = mass_est_test::KernelBlock(part, 0.1, 0.1, 0.1);
  mass_est_test::SetDensity(body, 4, 1000.0);
  OCC_add_to_reference_set(OCC_create_ref_set(part, "MODEL"), mass_est_test::Solid(part, body), false);
  return part;
}

MASSPR_cache_e StateOf(tag_t part) {
  return MASSPR_ask_cache_state_of_part(part, mass_est_test::RegimeValueType());
}

// An assembly of `count` components of `child`; answers their part occurrences.
std::vector<tag_t> Occurrences(tag_t assembly, tag_t child, int count) {
  for (int i = 0; i < count; ++i) ASSY_create_component(assembly, child, ("C" + std::to_string(i)).c_str(), nullptr, "");
  return OCC_ask_children_of_part_occ(OCC_ask_root_part_occ(assembly));
}

TEST(MassComponentWeightsBuilder, CreationDerivesPartsAndOccurrencesFromTheSelection) {
  mass_test::InProcess(Regime::New, [] {
    const tag_t child = mass_store_test::NewRootPart("weights_child");
    const tag_t assembly = mass_store_test::NewRootPart("weights_assembly");
    const std::vector<tag_t> occs = Occurrences(assembly, child, 2);
    ASSERT_EQ(occs.size(), 2u);

    // One part alone: the part, no occurrence.
    MassPropertiesBuilder* single = NewWeights(assembly, {child});
    ASSERT_NE(single, nullptr);
    EXPECT_EQ(single->GetPartsRange(), std::vector<tag_t>{child});
    EXPECT_EQ(single->GetNumOccurrences(), 0);
    EXPECT_EQ(single->GetSelectedObjects()->GetObjects(), std::vector<tag_t>{child});
    EXPECT_EQ(CodeOf([&] { single->GetOccurrencesElem(0); }), OM_ERR_INDEX_OUT_OF_RANGE);

    // Two occurrences of one loaded part: the part twice.
    MassPropertiesBuilder* twice = NewWeights(assembly, occs);
    EXPECT_EQ(twice->GetPartsRange(), (std::vector<tag_t>{child, child}));
    EXPECT_EQ(twice->GetOccurrencesRange(), occs);

    // A piece part among occurrences stands with its root occurrence.
    MassPropertiesBuilder* mixed = NewWeights(assembly, {occs[0], assembly});
    EXPECT_EQ(mixed->GetPartsRange(), (std::vector<tag_t>{child, assembly}));
    EXPECT_EQ(mixed->GetOccurrencesRange(), (std::vector<tag_t>{occs[0], OCC_ask_root_part_occ(assembly)}));

    // The array setters grow by one at the end only.
    mixed->SetPartsElem(2, child);
    EXPECT_EQ(mixed->GetNumParts(), 3);
    EXPECT_EQ(CodeOf([&] { mixed->SetOccurrencesElem(3, child); }), OM_ERR_INDEX_OUT_OF_RANGE);
    char* name = single->ask_journal_class_name();
    EXPECT_STREQ(name, "QVOpen.MassPropertiesBuilder");
    SM_free(name);

    // With checking on: a second piece part, and an object that is no part.
    MACH__checking_level = 1;
    const tag_t list = single->GetSelectedObjects()->GetTag();
    struct Case {
      std::vector<tag_t> tags;
      const char* message;
    };
    for (const Case& c : {Case{{child, assembly}, "More than one part given to weight properties"},
                          Case{{occs[0], list}, "Unexpected mixture of part occurrences and piece parts"}}) {
      try {
        NewWeights(assembly, c.tags);
        ADD_FAILURE() << "no internal error for " << c.message;
      } catch (const Kora::Error::Exception& e) {
        EXPECT_EQ(e.askCode(), ERROR_CODE_INTERNAL);
        EXPECT_NE(e.askMessage().find(c.message), std::string::npos) << e.askMessage();
      }
    }
    MACH__checking_level = 0;
  });
}

TEST(MassComponentWeightsBuilder, TheUpdateOptionStartsAsThePartsCommonState) {
  mass_test::InProcess(Regime::New, [] {
    const tag_t assembly = mass_store_test::NewRootPart("weights_states");
    std::vector<tag_t> parts, occs;
    for (int i = 0; i < 3; ++i) {
      parts.push_back(PART_create(("weights_state_" + std::to_string(i)).c_str(), PART_UNITS_MM));
      ASSY_create_component(assembly, parts.back(), "C", nullptr, "");
    }
    occs = OCC_ask_children_of_part_occ(OCC_ask_root_part_occ(assembly));
    ASSERT_EQ(occs.size(), 3u);
    struct Case {
      std::vector<int> states;
      JA_MASS_PROPERTIES_BUILDER_UpdateOptions expected;
    };
    for (const Case& c : {Case{{1, 1, 0}, JA_MASS_PROPERTIES_BUILDER_UpdateOptionsMixed},
                          Case{{1, 1, 1}, JA_MASS_PROPERTIES_BUILDER_UpdateOptionsYes},
                          Case{{0, 0, 0}, JA_MASS_PROPERTIES_BUILDER_UpdateOptionsNo}}) {
      for (int i = 0; i < 3; ++i) MASSPR_set_update_on_save(parts[i], c.states[i]);
      JA_MASS_PROPERTIES_BUILDER_UpdateOptions option{};
      EXPECT_EQ(JAX_MASS_PROPERTIES_BUILDER_get_UpdateOnSave(NewWeights(assembly, occs), &option), 0);
      EXPECT_EQ(option, c.expected);
    }
    EXPECT_EQ(NewWeights(assembly, {})->GetUpdateOnSave(), JA_MASS_PROPERTIES_BUILDER_UpdateOptionsNo);

    // Committing Mixed changes nothing.
    for (int i = 0; i < 3; ++i) MASSPR_set_update_on_save(parts[i], i == 2 ? 0 : 1);
    MassPropertiesBuilder* builder = NewWeights(assembly, occs);
    ASSERT_EQ(builder->GetUpdateOnSave(), JA_MASS_PROPERTIES_BUILDER_UpdateOptionsMixed);
    EXPECT_EQ(builder->commit(), 0u);
    EXPECT_EQ(UpdateState(parts[2]), 0);
    EXPECT_EQ(UpdateState(parts[0]), 1);
  });
}

// The part loader of the commit tests: gives a new part of the name unless it is refused; may
// raise the user's abort while it loads.
struct Loader {
  static inline std::vector<std::string> refused;
  static inline bool abort_while_loading = false;
  static tag_t Load(const char* name, const char*) {
    if (std::find(refused.begin(), refused.end(), name) != refused.end()) return NULL_TAG;
    const tag_t part = PART_create(name, PART_UNITS_MM);
    if (abort_while_loading) ABORT_request_abort();
    return part;
  }
};

// An assembly of three parts with files, all with update-on-save 0: "full" loaded, "partial_a"
// and "partial_b" partially loaded, "partial_a" twice; the partial ones hold components of parts
// that are not in the session ("leaf_a" and "leaf_a2", "leaf_b"). The occurrences: full, a, a, b.
struct CommitScene {
  tag_t assembly, full, a, b;
  std::vector<tag_t> occs;
  explicit CommitScene(const std::string& stem) {
    // No loader while the scene is made: the leaves stay out of the session until a load.
    ASSY_register_part_loader(nullptr);
    assembly = mass_store_test::NewRootPart((stem + "_assembly").c_str());
    full = PART_create((stem + "_full").c_str(), PART_UNITS_MM);
    a = PART_create((stem + "_partial_a").c_str(), PART_UNITS_MM);
    b = PART_create((stem + "_partial_b").c_str(), PART_UNITS_MM);
    const tag_t leaf_a = PART_create((stem + "_leaf_a").c_str(), PART_UNITS_MM);
    const tag_t leaf_a2 = PART_create((stem + "_leaf_a2").c_str(), PART_UNITS_MM);
    const tag_t leaf_b = PART_create((stem + "_leaf_b").c_str(), PART_UNITS_MM);
    ASSY_create_component(a, leaf_a, "L", nullptr, "");
    ASSY_create_component(a, leaf_a2, "L2", nullptr, "");
    ASSY_create_component(b, leaf_b, "L", nullptr, "");
    for (tag_t leaf : {leaf_a, leaf_a2, leaf_b}) PART_close(leaf);
    for (tag_t p : {full, a, a, b}) ASSY_create_component(assembly, p, "C", nullptr, "");
    for (tag_t p : {assembly, full, a, b}) {
      PART_set_filename_of_part(p, ("/parts/" + std::string(PART_ask_name(p)) + ".prt").c_str());
      MASSPR_set_update_on_save(p, 0);
      RM_clear_modified(p);
    }
    occs = OCC_ask_children_of_part_occ(OCC_ask_root_part_occ(assembly));
    PART_set_fully_loaded(a, false);
    PART_set_fully_loaded(b, false);
    ASSY_register_part_loader(Loader::Load);
  }
};

TEST(MassComponentWeightsBuilder, CommitSetsTheFlagAndLoadsPartialPartsOnlyWhenAsked) {
  mass_test::InProcess(Regime::New, [] {
    CommitScene scene("uos_skip");
    MassPropertiesBuilder* builder = NewWeights(scene.assembly, scene.occs);
    ASSERT_EQ(builder->GetNumParts(), 4);
    JAX_MASS_PROPERTIES_BUILDER_set_UpdateOnSave(builder, JA_MASS_PROPERTIES_BUILDER_UpdateOptionsYes);
    EXPECT_EQ(builder->commit(), 0u);
    EXPECT_EQ(UpdateState(scene.full), 1);
    EXPECT_TRUE(PART_ask_modified(scene.full));
    EXPECT_EQ(UpdateState(scene.a), 0) << "a partially loaded part is left without LoadPartialComponents";
    EXPECT_TRUE(PART_partially_loaded(scene.a));

    // Loading them: each once, with a progress text for each; the user's load option stays.
    CommitScene loading("uos_load");
    builder = NewWeights(loading.assembly, loading.occs);
    JAX_MASS_PROPERTIES_BUILDER_set_UpdateOnSave(builder, JA_MASS_PROPERTIES_BUILDER_UpdateOptionsYes);
    JAX_MASS_PROPERTIES_BUILDER_set_LoadPartialComponents(builder, true);
    ASSY_set_component_load_option(ASSY_COMPONENT_LOAD_FULL);
    UI_clear_status_history();
    EXPECT_EQ(builder->commit(), 0u);
    EXPECT_EQ(ASSY_ask_component_load_option(), ASSY_COMPONENT_LOAD_FULL);
    EXPECT_EQ(Shown("(1/2) Ensuring parts fully loaded"), 1);
    EXPECT_EQ(Shown("(2/2) Ensuring parts fully loaded"), 1);
    EXPECT_EQ(Shown("Ensuring parts fully loaded"), 2) << "the part listed twice is loaded once";
    for (tag_t p : {loading.a, loading.b}) {
      EXPECT_TRUE(PART_is_part_fully_loaded(p));
      EXPECT_EQ(UpdateState(p), 1);
      EXPECT_TRUE(PART_ask_modified(p));
    }
  });
}

TEST(MassComponentWeightsBuilder, AFailedOrStoppedLoadKeepsTheSetting) {
  mass_test::InProcess(Regime::New, [] {
    // A component's part that cannot be had: that part keeps its flag, the next one goes on.
    CommitScene failing("uos_fail");
    Loader::refused = {"uos_fail_leaf_a"};
    MassPropertiesBuilder* builder = NewWeights(failing.assembly, failing.occs);
    builder->SetUpdateOnSave(JA_MASS_PROPERTIES_BUILDER_UpdateOptionsYes);
    builder->SetLoadPartialComponents(true);
    EXPECT_EQ(builder->commit(), 0u);
    EXPECT_EQ(UpdateState(failing.a), 0);
    EXPECT_EQ(UpdateState(failing.b), 1);

    // The user asks to stop while the first load has its first component: the load stops before
    // the next one, that part and the ones after it keep their flags.
    CommitScene stopped("uos_stop");
    Loader::refused.clear();
    Loader::abort_while_loading = true;
    builder = NewWeights(stopped.assembly, stopped.occs);
    builder->SetUpdateOnSave(JA_MASS_PROPERTIES_BUILDER_UpdateOptionsYes);
    builder->SetLoadPartialComponents(true);
    EXPECT_EQ(builder->commit(), 0u);
    EXPECT_EQ(UpdateState(stopped.a), 0);
    EXPECT_EQ(UpdateState(stopped.b), 0);
    EXPECT_EQ(PART_find_part("uos_stop_leaf_a2"), NULL_TAG) << "stopped between the components";
    EXPECT_TRUE(PART_partially_loaded(stopped.b)) << "no load after the stopped one";
    EXPECT_FALSE(ABORT_ask_flag_status());

    // An abort pending before the loads: cleared, nothing loaded.
    CommitScene pending("uos_pending");
    Loader::abort_while_loading = false;
    builder = NewWeights(pending.assembly, pending.occs);
    builder->SetUpdateOnSave(JA_MASS_PROPERTIES_BUILDER_UpdateOptionsYes);
    builder->SetLoadPartialComponents(true);
    ABORT_request_abort();
    EXPECT_EQ(builder->commit(), 0u);
    EXPECT_FALSE(ABORT_ask_flag_status());
    EXPECT_TRUE(PART_partially_loaded(pending.a));
    EXPECT_EQ(UpdateState(pending.full), 1) << "loaded parts were set before the loads";
  });
}

// UpdateNow of one part and of two occurrences of a block part, in the regime.
void UpdateNowCalculatesTheComponents(Regime regime) {
  mass_test::InProcess(regime, [] {
    mass_est_test::StartKernel();
    const tag_t piece = BlockPart("weights_piece");
    MassPropertiesBuilder* single = NewWeights(piece, {piece});
    single->SetAccuracy(0.99);
    UI_clear_status_history();
    EXPECT_EQ(JAX_MASS_PROPERTIES_BUILDER_UpdateNow(single->GetTag()), 0);
    EXPECT_EQ(StateOf(piece), MASSPR_cached);
    EXPECT_EQ(UI_ask_status(), "Component weight calculation completed");

    const tag_t child = BlockPart("weights_block");
    const tag_t assembly = BlockPart("weights_root");
    const std::vector<tag_t> occs = Occurrences(assembly, child, 2);
    MassPropertiesBuilder* builder = NewWeights(assembly, occs);
    builder->SetAccuracy(0.99);
    CONTEXT_set_work_part_quiet(piece);
    UI_clear_status_history();
    EXPECT_EQ(builder->UpdateNow(), 0);
    EXPECT_EQ(StateOf(child), MASSPR_cached);
    EXPECT_EQ(CONTEXT_ask_work_part(), piece) << "the work part is restored";
    EXPECT_EQ(Shown("(2/2) Ensuring parts sufficiently loaded"), 1);
    EXPECT_EQ(Shown("(2/2) Calculating component weight properties"), 1);
    EXPECT_EQ(UI_ask_status(), "Component weight calculation completed");
    MASSPR_props_s stored = mass_est_test::EmptySet();
    MASSPR_ask_values(PART_ask_part_attribute(child), &stored);
    EXPECT_NEAR(stored.mass[0], 1.0, 1e-6);
  });
}

TEST(MassComponentWeightsBuilder, UpdateNowCalculatesInTheNewRegime) { UpdateNowCalculatesTheComponents(Regime::New); }
TEST(MassComponentWeightsBuilder, UpdateNowCalculatesInTheLegacyRegime) {
  UpdateNowCalculatesTheComponents(Regime::Legacy);
}

// The root part's stored component group name goes through UpdateNow unchanged, also where the
// process's locale cannot hold it.
TEST(MassComponentWeightsBuilder, UpdateNowKeepsTheStoredComponentGroupName) {
  mass_test::InProcess(Regime::New, [] {
    mass_est_test::StartKernel();
    const tag_t child = BlockPart("group_block");
    const tag_t assembly = BlockPart("group_root");
    CONTEXT_set_display_part(assembly);
    const std::vector<tag_t> occs = Occurrences(assembly, child, 1);
    const std::string name = "Gewicht \u2013 Rohbau";
    MASSPR_set_cset_name_of_part(assembly, Kora::UString(name));
    MassPropertiesBuilder* builder = NewWeights(assembly, occs);
    builder->SetAccuracy(0.99);
    EXPECT_EQ(builder->UpdateNow(), 0);
    EXPECT_EQ(MASSPR_ask_cset_name_of_part(assembly).str(), name);
    MassPropertiesBuilder* single = NewWeights(child, {child});
    EXPECT_EQ(single->UpdateNow(), 0);
    EXPECT_EQ(MASSPR_ask_cset_name_of_part(assembly).str(), name);
  });
}

void UpdateNowInterruptedFailingOrWithoutParts(Regime regime) {
  mass_test::InProcess(regime, [] {
    mass_est_test::StartKernel();
    const tag_t child = BlockPart("weights_abort_block");
    const tag_t other = BlockPart("weights_abort_other");
    const tag_t assembly = BlockPart("weights_abort_root");
    ASSY_create_component(assembly, child, "C1", nullptr, "");
    ASSY_create_component(assembly, other, "C2", nullptr, "");
    const std::vector<tag_t> occs = OCC_ask_children_of_part_occ(OCC_ask_root_part_occ(assembly));
    MassPropertiesBuilder* builder = NewWeights(assembly, occs);
    builder->SetAccuracy(0.99);
    CONTEXT_set_work_part_quiet(child);

    ABORT_request_abort();
    EXPECT_EQ(builder->UpdateNow(), 0);
    EXPECT_FALSE(ABORT_ask_flag_status());
    EXPECT_NE(StateOf(child), MASSPR_cached);
    EXPECT_EQ(CONTEXT_ask_work_part(), child);
    EXPECT_EQ(UI_ask_status(), "Component weight calculation interrupted");

    // A component deleted and its part closed since creation (a part closed alone leaves its
    // occurrence in place): the failure passes on, stamped here, the work part back.
    ASSY_delete_component(OCC_ask_component_of_part_occ(occs[1]));
    PART_close(other);
    try {
      builder->UpdateNow();
      ADD_FAILURE() << "no failure for a deleted component of a closed part";
    } catch (const Kora::Error::Exception& e) {
      const auto& places = e.askSourcePlaces();
      EXPECT_TRUE(std::any_of(places.begin(), places.end(), [](const Kora::Error::SourcePlace& p) {
        return p.file.find("mass_component_weights_builder.cpp") != std::string::npos;
      }));
    }
    EXPECT_EQ(CONTEXT_ask_work_part(), child);

    EXPECT_EQ(CodeOf([&] { NewWeights(assembly, {})->UpdateNow(); }), OM_ERR_INDEX_OUT_OF_RANGE);
    EXPECT_EQ(CodeOf([&] { JAX_MASS_PROPERTIES_BUILDER_UpdateNow(assembly); }), Kora::JAX_ERR_NOT_BUILDER);
  });
}

TEST(MassComponentWeightsBuilder, UpdateNowInterruptedFailingOrWithoutPartsInTheNewRegime) {
  UpdateNowInterruptedFailingOrWithoutParts(Regime::New);
}
TEST(MassComponentWeightsBuilder, UpdateNowInterruptedFailingOrWithoutPartsInTheLegacyRegime) {
  UpdateNowInterruptedFailingOrWithoutParts(Regime::Legacy);
}

}  // namespace
