// What a JT-derived part holds of its JT file (the imported state on the part's foreign data,
// made from the details record on first use) and whether its bodies are smart lightweight.
#include <kora/error.h>
#include <kora/mach.h>
#include <kora/part.h>
#include <kora/part_foreign.h>
#include <kora/toggles.h>
#include <jt_derived.h>

#include "jt/derived/jt_derived_import.h"
#include "jt/derived/jt_part_attributes.h"

namespace {

using namespace Kora::Jt2qv::Internal;

// Keeps a bit mask on the part's foreign data that tells which kinds of JT content count as
// imported, and beside it a small number for the smart lightweight bodies. Most tests go through
// TestBit, which makes the mask when there is none, so a plain question can write to the part. The
// add and clear functions then change single bits of the stored mask. The test for non-PMI
// wireframe reads a part attribute instead, because its answer goes into the first mask.
constexpr const char* kLegacyStateTitle = "QKII_JT_IMPORTED_STATE";
constexpr const char* kNonPmiWireframeTitle = "QKII_JT_WIREFRAME_NONREF_GEOMETRY_IMPORTED";
// jt_pmi_import.cpp writes this attribute under the same title, so the two strings have to stay
// equal.
constexpr const char* kRefGeometryTitle = "QKII_JT_WIREFRAME_REF_GEOMETRY_IMPORTED";

using Kora::Part::ForeignJt::SmartLightweightInPartialLoad;

// NULL_TAG is tested first, so the pointer lookup is never made with it.
void NeedPart(tag_t part) {
  if (part == NULL_TAG || TAG_ask_pointer_of_tag(part) == nullptr) {
    ERROR_severe(__FILE__, __LINE__, ERROR_CODE_INTERNAL, "Tag %u resolves to nullptr", part);
  }
  if (!PART_is_part(part)) ERROR_severe(__FILE__, __LINE__, ERROR_CODE_INTERNAL, "Tag %u is not a part", part);
}

// The imported state of a JT-derived part, made from its details when it has none yet.
uint32_t StateForTest(tag_t part) {
  uint32_t state = 0;
  if (!PART_foreign_jt_get_or_create_imported_state(part, &state) && MACH__checking_level != 0) {
    ERROR_report_assertion(__FILE__, __LINE__, "gotState");
  }
  return state;
}

// Tests on parts that are not JT-derived answer true: nothing is left to import.
bool TestBit(tag_t part, uint32_t bit, bool report_non_jt) {
  if (!PART_is_jt_derived(part)) {
    if (report_non_jt && MACH__checking_level != 0) ERROR_report_assertion(__FILE__, __LINE__, "false");
    return true;
  }
  // A mask of several bits passes when any one of them is set.
  return (StateForTest(part) & bit) != 0;
}

}  // namespace

void PART_foreign_jt_add_imported_state(tag_t part, uint32_t bits) {
  Remove(part, kLegacyStateTitle, Kora::Attr::String);
  Kora::Part::ForeignData* data = Kora::Part::EstablishForeignData(part);
  // Without a stored state the new bits are joined to the initial one, so what the details already
  // say is not lost. Adding the PMI bit to a part of update type PART_JT_UPDATE_FACETS stores file
  // read, facets and PMI.
  const uint32_t current =
      data->HasJtImportedState() ? data->GetJtImportedState() : PART_foreign_jt_initial_imported_state(part);
  data->SetJtImportedState(current | bits);
}

void PART_foreign_jt_clear_imported_state(tag_t part, uint32_t bits) {
  Remove(part, kLegacyStateTitle, Kora::Attr::String);
  Kora::Part::ForeignData* data = Kora::Part::AskForeignData(part);
  // A part without a state is left without one. Its next test then builds the state from the
  // details, which can bring the same bit back.
  if (data != nullptr && data->HasJtImportedState()) data->SetJtImportedState(data->GetJtImportedState() & ~bits);
}

bool PART_foreign_jt_ask_imported_state(tag_t part, uint32_t* bits) {
  if (bits) *bits = 0;
  const Kora::Part::ForeignData* data = Kora::Part::AskForeignData(part);
  // False means that no state is stored, which differs from a stored state of 0; both leave *bits
  // at 0.
  if (data == nullptr || !data->HasJtImportedState()) return false;
  if (bits) *bits = data->GetJtImportedState();
  return true;
}

bool PART_foreign_jt_get_or_create_imported_state(tag_t part, uint32_t* bits) {
  uint32_t state = 0;
  if (!PART_foreign_jt_ask_imported_state(part, &state)) {
    state = PART_foreign_jt_initial_imported_state(part);
    PART_foreign_jt_add_imported_state(part, state);
  }
  if (bits) *bits = state;
  return true;
}

uint32_t PART_foreign_jt_initial_imported_state(tag_t part) {
  uint32_t state = 0;
  // The levels build on each other: precise includes facets, and facets include file read. Another
  // update type contributes no bits here, but the three checks after the switch still apply.
  switch (PART_foreign_jt_ask_update_type(part)) {
    case PART_JT_UPDATE_PRECISE:
      state = PART_JT_STATE_FILE_READ | PART_JT_STATE_FACETS | PART_JT_STATE_PRECISE;
      break;
    case PART_JT_UPDATE_FACETS:
      state = PART_JT_STATE_FILE_READ | PART_JT_STATE_FACETS;
      break;
    case PART_JT_UPDATE_FILE_READ:
      state = PART_JT_STATE_FILE_READ;
      break;
    default:
      break;
  }
  if (PART_jt_is_pmi_imported(part)) state |= PART_JT_STATE_PMI;
  if (AskInteger(part, kRefGeometryTitle).value_or(0) == 1) state |= PART_JT_STATE_WIREFRAME_REF_GEOMETRY;
  // While SmartLightweightInPartialLoad() is false this call answers true, so the bit is set in
  // the initial state.
  if (PART_jt_has_nonpmi_wireframe_imported(part)) state |= PART_JT_STATE_NONPMI_WIREFRAME;
  return state;
}

int PART_foreign_jt_update_type_of_imported_state(tag_t part) {
  uint32_t state = 0;
  // Only a missing state gives PART_JT_UPDATE_NONE. A stored state of 0 falls through to
  // PART_JT_UPDATE_FILE_READ.
  if (!PART_foreign_jt_ask_imported_state(part, &state)) return PART_JT_UPDATE_NONE;
  if (state & PART_JT_STATE_PRECISE) return PART_JT_UPDATE_PRECISE;
  if (!(state & PART_JT_STATE_FACETS)) return PART_JT_UPDATE_FILE_READ;
  return PART_JT_UPDATE_FACETS;
}

void PART_foreign_jt_remove_imported_state(tag_t part) {
  if (part == NULL_TAG) return;
  if (Kora::Part::ForeignData* data = Kora::Part::AskForeignData(part)) data->RemoveJtImportedState();
  Remove(part, kLegacyStateTitle, Kora::Attr::Integer);
}

bool PART_jt_has_file_read(tag_t part) { return TestBit(part, PART_JT_STATE_FILE_READ, false); }

bool PART_jt_has_facet_data_imported(tag_t part) {
  return TestBit(part, PART_JT_STATE_FACETS | PART_JT_STATE_PRECISE, true);
}

bool PART_jt_has_precise_data_imported(tag_t part) { return TestBit(part, PART_JT_STATE_PRECISE, false); }
bool PART_jt_has_pmi_imported_state(tag_t part) { return TestBit(part, PART_JT_STATE_PMI, true); }
bool PART_jt_has_wireframe_data_imported(tag_t part) {
  return TestBit(part, PART_JT_STATE_WIREFRAME_REF_GEOMETRY, true);
}
bool PART_jt_has_wireframe_ref_geometry_imported(tag_t part) {
  return TestBit(part, PART_JT_STATE_WIREFRAME_REF_GEOMETRY, true);
}

bool PART_jt_has_nonpmi_wireframe_imported(tag_t part) {
  if (!SmartLightweightInPartialLoad()) return true;
  if (!PART_is_jt_derived(part)) {
    if (MACH__checking_level != 0) ERROR_report_assertion(__FILE__, __LINE__, "false");
    return true;
  }
  // Reads the attribute and not the state: PART_foreign_jt_initial_imported_state calls this
  // function, so going through TestBit would recurse on a part that has no state yet.
  return AskInteger(part, kNonPmiWireframeTitle).value_or(0) == 1;
}

void PART_jt_set_nonpmi_wireframe_imported(tag_t part, int value) {
  if (!SmartLightweightInPartialLoad()) return;
  TransientModBracket bracket(part);
  Remove(part, kNonPmiWireframeTitle, Kora::Attr::String);
  SetInteger(part, kNonPmiWireframeTitle, value);
  PART_foreign_jt_add_imported_state(part, PART_JT_STATE_NONPMI_WIREFRAME);
}

void PART_foreign_jt_set_jt_smart_lw(tag_t part, int smart_lw_count, int body_count) {
  NeedPart(part);
  // Stores 1 for all bodies, 2 for some and 3 for none. Of 5 bodies, 5 smart ones give 1, 2 give 2
  // and 0 give 3. Zero is tested first, so a part with no bodies gets 3 and not 1.
  Kora::Part::EstablishForeignData(part)->SetJtSmartLWState(smart_lw_count == 0 ? 3 : smart_lw_count != body_count ? 2 : 1);
}

namespace {
// Answers 0 when nothing was recorded, as opposed to 3 for a recorded "none"; the three questions
// below answer false for both.
uint32_t SmartState(tag_t part) {
  NeedPart(part);
  const Kora::Part::ForeignData* data = Kora::Part::AskForeignData(part);
  return data != nullptr && data->HasJtSmartLWState() ? data->GetJtSmartLWState() : 0;
}
}  // namespace

bool PART_foreign_jt_has_jt_smart_lw(tag_t part) {
  const uint32_t state = SmartState(part);
  return state == 1 || state == 2;
}
bool PART_foreign_jt_has_all_jt_smart_lw(tag_t part) { return SmartState(part) == 1; }
bool PART_foreign_jt_has_some_jt_smart_lw(tag_t part) { return SmartState(part) == 2; }

void PART_foreign_jt_prepare_for_save(tag_t part) {
  if (part == NULL_TAG) return;
  PART_jt_remove_file_information(part);
  // The type does not matter here: AnyType takes the attribute away whether it was stored as a
  // string or as an integer.
  Remove(part, kLegacyStateTitle, Kora::Attr::AnyType);
}
