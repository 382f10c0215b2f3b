// The component weights builder: its class and factory, the parts and occurrences it derives from
// the selection, the update-on-save commit with its loading of partially loaded parts, and the
// immediate calculation of the selected components in either weight management.
#include <ja_frame.h>
#include <ja_mass_interfaces.h>
#include <kora/context.h>
#include <kora/error.h>
#include <kora/legacy_errors.h>
#include <kora/occ.h>
#include <kora/occ_parts.h>
#include <kora/part.h>
#include <kora/part_load.h>
#include <kora/part_loading.h>
#include <kora/part_state.h>
#include <kora/sm.h>
#include <kora/ui_dialogs.h>
#include <mass_builder_interfaces.h>
#include <mass_builders.h>
#include <mass_toggle.h>
#include <mass_utils.h>
#include <massprops.h>

#include <memory>
#include <string>

#include "mass/builders/mass_builder_frame.h"

namespace Kora::Vuvorov {

namespace {

using Kora::Mass::Utils;
namespace frame = Kora::MassJA::frame;

// Short names for the three update options. kMixed means that the parts disagree, and commit takes
// it as leaving each part as it is.
constexpr JA_MASS_PROPERTIES_BUILDER_UpdateOptions kNo = JA_MASS_PROPERTIES_BUILDER_UpdateOptionsNo;
constexpr JA_MASS_PROPERTIES_BUILDER_UpdateOptions kYes = JA_MASS_PROPERTIES_BUILDER_UpdateOptionsYes;
constexpr JA_MASS_PROPERTIES_BUILDER_UpdateOptions kMixed = JA_MASS_PROPERTIES_BUILDER_UpdateOptionsMixed;

// The text is returned as a string because the buffer ends with the function. Since out is an
// array, sizeof passes its full 512 bytes as the limit.
std::string Translated(const char* text) {
  char out[512];
  nat110(text, out, sizeof out);
  return out;
}

// A progress text "(i/n) ..." shown at once in the status area.
void ShowProgress(const char* format, int index, int count) {
  // The translated format must keep two integer places in the same order, index then count. The
  // temporary string lives until the end of this statement, so its c_str() stays valid during the
  // call. The formatted text is freed only after the status area has been given it.
  char* text = SM_sprintf(Translated(format).c_str(), index, count);
  mtStatusAreaImmediate(UString(text));
  SM_free(text);
}

// A calculation builder of the collection of `collection_part` for the one object, given the core
// root part's component group, committed and destroyed through the automation interfaces. An
// object the collection makes no builder for is skipped.
void CalculateThroughBuilder(tag_t collection_part, tag_t object) {
  // The unjournalled interfaces are used, so these inner steps go through the same entry points as
  // automation calls but not through the journalled ones.
  auto* collection =
      Kora::Automation::UnjournalledInterface<MassJA::Gateway_MassCollection_Interface>("QVOpen.Vuvorov.MassCollection");
  tag_t made = NULL_TAG;
  // On this return there is no builder yet, so nothing has to be destroyed.
  if (collection->create_calculation_builder(collection_part, 1, &object, &made) != 0) return;
  auto* builder = OM::TagToTypedPointer<MassJA::CalculationBuilder>(made, MassJA::CalculationBuilderClassId);
  if (builder == nullptr) return;
  auto* builders = Kora::Automation::UnjournalledInterface<Builder_Interface>("QVOpen.Builder");
  // The builder goes whatever its commit does.
  struct Destroyer {
    Builder_Interface* builders;
    MassJA::CalculationBuilder* builder;
    // Runs on every way out of the function after this point, including an exception while the
    // group name is being set or the builder is committed.
    ~Destroyer() { builders->Destroy(builder); }
  } destroyer{builders, builder};
  // The automation setter carries text in the process's locale; a stored name that the locale
  // cannot hold is given to the builder as it is, so that the commit stores it back unchanged.
  const UString group = MASSPR_ask_cset_name_of_part(Part::Context::GetCoreRootPartTag());
  // The name has to be given to the builder: CalculationBuilder::commit stores the builder's name
  // on the core root part, and one left empty would be stored as "AllComponents", replacing the
  // part's own group.
  std::string locale;
  if (group.to_locale(&locale)) {
    auto* calculation = Kora::Automation::UnjournalledInterface<MassJA::Gateway_MassCalculationBuilder_Interface>(
        "QVOpen.Vuvorov.MassCalculationBuilder");
    calculation->set_ComponentGroupName(builder, locale.c_str());
  } else {
    builder->SetComponentGroupName(group);
  }
  // Receives the tag that Commit hands back; nothing here needs it afterwards.
  tag_t committed = NULL_TAG;
  builders->Commit(builder, &committed);
}

// A fresh value set of the legacy calculation.
MASSPR_props_s FreshSet() {
  // Each calculation gets its own initialised set, so no values carry over from one part or
  // occurrence to the next.
  MASSPR_props_s set;
  MASSPR_init_properties(MASSPR_no_cache, &set);
  return set;
}

// Loads what the part's mass reference set needs, for the legacy calculation.
void EnsureMassRefSetLoaded(tag_t part) {
  // Filled in by the query below but not needed here; only the reference set tag is passed on.
  bool whole_part = false;
  const tag_t ref_set = MASSPR_ask_ref_set_of_part(part, &whole_part);
  PART_load_status_s status;
  PART_ensure_ref_set_loaded(part, &status, ref_set, false, true, nullptr);
  // The status is released after the load because the load call may have allocated into it.
  PART_free_load_status(&status);
}

// The state starts at 0, which is what the caller gets if the query writes nothing.
int UpdateStateOf(tag_t part) {
  int state = 0;
  MASSPR_ask_update_on_save(part, &state);
  return state;
}

}  // namespace

OM::ClassIdentifier MassPropertiesBuilderClassId = 0;
OM::ClassIdentifier& MassPropertiesBuilder::ThisClassId = MassPropertiesBuilderClassId;

OM::Object* CreateMassPropertiesBuilderCallback(void* memory, OM::ClassIdentifier class_id, void* argument) {
  return OM::Object::CustomConstructObjectFunction<MassPropertiesBuilder>(memory, class_id, argument);
}

OM::AttributeId MassPropertiesBuilder::m_selectedObjectsAttId, MassPropertiesBuilder::m_partsAttId,
    MassPropertiesBuilder::m_occurrencesAttId, MassPropertiesBuilder::m_updateOnSaveAttId,
    MassPropertiesBuilder::m_loadPartialComponentsAttId, MassPropertiesBuilder::m_accuracyAttId;

namespace {

using B = MassPropertiesBuilder;
// Rows are numbered 0 to 5, matching the 6 in the registration. m_parts and m_occurrences are
// variable-length tag arrays, so they grow by one as elements are appended. Only the selection
// list is an owned reference.
const OM::AttributeDescriptor kAttributes[] = {
    {&MassPropertiesBuilderClassId, &B::m_selectedObjectsAttId, "m_selectedObjects", nullptr, &frame::kListClass, 0,
     OM_ATT_REFERENCE, OM_ELEMENTS_ONE, OM_ATT_FLAG_OWNED, 0, OM::AccessMember<&B::m_selectedObjects>},
    {&MassPropertiesBuilderClassId, &B::m_partsAttId, "m_parts", nullptr, nullptr, 1, OM_ATT_TAG,
     OM_ELEMENTS_VARIABLE, 0, 0, OM::AccessMember<&B::m_parts>},
    {&MassPropertiesBuilderClassId, &B::m_occurrencesAttId, "m_occurrences", nullptr, nullptr, 2, OM_ATT_TAG,
     OM_ELEMENTS_VARIABLE, 0, 0, OM::AccessMember<&B::m_occurrences>},
    {&MassPropertiesBuilderClassId, &B::m_updateOnSaveAttId, "m_updateOnSave", nullptr, nullptr, 3, OM_ATT_INT,
     OM_ELEMENTS_ONE, 0, 0, OM::AccessMember<&B::m_updateOnSave>},
    {&MassPropertiesBuilderClassId, &B::m_loadPartialComponentsAttId, "m_loadPartialComponents", nullptr, nullptr, 4,
     OM_ATT_LOGICAL, OM_ELEMENTS_ONE, 0, 0, OM::AccessMember<&B::m_loadPartialComponents>},
    {&MassPropertiesBuilderClassId, &B::m_accuracyAttId, "m_accuracy", nullptr, nullptr, 5, OM_ATT_REAL,
     OM_ELEMENTS_ONE, 0, 0, OM::AccessMember<&B::m_accuracy>},
};

OM::ClassRegistrant g_registrant(frame::BuilderRegistration(
    "Kora::Vuvorov::MassPropertiesBuilder", &MassPropertiesBuilderClassId, 0x80000006, 6, kAttributes,
    CreateMassPropertiesBuilderCallback, OM::Object::SizeOfObjectFunction<MassPropertiesBuilder>));

}  // namespace

// ---- Creation ----------------------------------------------------------------------------------------

void MassPropertiesBuilder::InitCreate(PART_part* part, int count, const unsigned int* tags) {
  // The order matters. The object is initialised before its owning part is asked for, the list is
  // attached before it is filled, and the parts are gathered before CheckForUpdateOnSave reads
  // them.
  init_object(part);
  SELECT_OBJECT_list* list = SELECT_OBJECT_listFactory::Create(ask_owning_part(), false);
  SetSelectedObjects(list);
  list->AddObjects(count, tags);
  InitializeObjects(count, tags);
  SetUpdateOnSave(CheckForUpdateOnSave());
}

// Splits the selection into the parts whose settings commit changes and the occurrences UpdateNow
// calculates. Nothing is merged: two occurrences of one loaded part P give the parts P, P and both
// occurrences.
void MassPropertiesBuilder::InitializeObjects(int count, const unsigned int* tags) {
  // A single piece part gets no occurrence. UpdateNow relies on this, taking an empty occurrence
  // array to mean that it should calculate the part itself.
  if (count == 1 && !OCC_is_part_occurrence(tags[0])) {
    AddPart(tags[0]);
    return;
  }
  int piece_parts = 0;
  for (int i = 0; i < count; ++i) {
    const tag_t tag = tags[i];
    if (OCC_is_part_occurrence(tag)) {
      // An occurrence whose part is not loaded is still recorded, but without a part. There can
      // therefore be fewer parts than occurrences, and the two arrays must not be read in parallel
      // by index.
      if (OCC_is_part_of_part_occ_loaded(tag)) AddPart(OCC_ask_part_of_part_occ(tag));
      AddOccurrence(tag);
      continue;
    }
    // A part selected along with other objects is represented by the root occurrence of its
    // occurrence part, so that it can be calculated like the rest.
    const tag_t occ_part = PART_ask_occ_part_of_part(tag);
    const tag_t root = occ_part != NULL_TAG ? OCC_ask_root_of_occ_part(occ_part) : NULL_TAG;
    // These checks run only at a raised checking level, and piece_parts is counted only inside
    // them, so nothing else may depend on that counter.
    if (MACH__checking_level > 0) {
      if (root == NULL_TAG) {
        ERROR_internal(__FILE__, __LINE__, "Unexpected mixture of part occurrences and piece parts in weight properties");
      }
      if (++piece_parts > 1) ERROR_internal(__FILE__, __LINE__, "More than one part given to weight properties");
    }
    AddPart(tag);
    AddOccurrence(root);
  }
}

JA_MASS_PROPERTIES_BUILDER_UpdateOptions MassPropertiesBuilder::CheckForUpdateOnSave() const {
  const int n = GetNumParts();
  // Also keeps the read of element 0 below from running on an empty array.
  if (n == 0) return kNo;
  const int first = UpdateStateOf(GetPartsElem(0));
  for (int i = 1; i < n; ++i) {
    // One differing part settles the answer. States 1, 1, 0 give kMixed at the third part, while
    // 1, 1 gives kYes.
    if (UpdateStateOf(GetPartsElem(i)) != first) return kMixed;
  }
  // Any shared state other than 1 counts as kNo.
  return first == 1 ? kYes : kNo;
}

char* MassPropertiesBuilder::ask_journal_class_name() { return SM_string_copy("QVOpen.MassPropertiesBuilder"); }

// ---- Commit ------------------------------------------------------------------------------------------

unsigned MassPropertiesBuilder::commit() {
  // Validation comes before the option is read, so a builder that fails it changes no part.
  validate();
  const int option = m_updateOnSave;
  // Mixed is what the builder starts with when the parts differ, so committing without choosing an
  // option must not force them to agree.
  if (option == kMixed) return 0;
  const bool update = option == kYes;
  // Owns the set of parts to load and deletes it on each return and on an exception.
  struct TagSet {
    OM::Set* set = OM_create_tag_set();
    ~TagSet() { OM_delete_object(set); }
  } to_load;
  for (int i = 0; i < GetNumParts(); ++i) {
    const tag_t part = GetPartsElem(i);
    // A part already in the requested state is passed over, so it is neither loaded nor marked as
    // modified without need.
    if (UpdateStateOf(part) == option) continue;
    // Fully loaded parts are changed at once. Partially loaded ones wait for the second loop, and
    // are left alone if m_loadPartialComponents is off.
    if (!PART_partially_loaded(part)) {
      MASSPR_set_update_on_save(part, update ? 1 : 0);
      PART_set_this_part_modified(part);
    } else if (m_loadPartialComponents) {
      OM_insert_into_tag_set(to_load.set, part);
    }
  }
  int n = 0;
  tag_t* parts = nullptr;
  OM_flatten_tag_set(to_load.set, &n, &parts);
  // Takes over the flattened array so that SM_free releases it on each return below.
  const std::unique_ptr<tag_t, void (*)(void*)> held(parts, SM_free);
  if (n == 0) return 0;
  // The user's component load option is theirs: it is as it was once the loads are done.
  struct LoadOption {
    // The option is read when the object is constructed, so it has to stay ahead of the first
    // PART_load. The destructor restores it after a break or an exception too.
    int saved = ASSY_ask_component_load_option();
    ~LoadOption() { ASSY_set_component_load_option(saved); }
  } load_option;
  for (int i = 0; i < n; ++i) {
    // Clearing the flag keeps this abort from also stopping a later operation. Parts handled
    // before it keep their new setting, and commit still returns 0.
    if (ABORT_ask_flag_status()) {
      ABORT_clear_abort();
      break;
    }
    const tag_t part = parts[i];
    const std::string file = PART_ask_filename_of_part(part);
    if (n > 1) ShowProgress("(%d/%d) Ensuring parts fully loaded", i + 1, n);
    PART_load_status_s status;
    PART_load(file.c_str(), nullptr, &status);
    // An abort during the load ends the whole loop, so the status must be freed here as well as at
    // the end of the loop body.
    if (status.user_abort) {
      PART_free_load_status(&status);
      break;
    }
    // The setting is written only when the load did not fail and its status lists no parts.
    // Otherwise this part is left unchanged and the loop goes on to the next.
    if (!status.failed && status.n_parts == 0) {
      MASSPR_set_update_on_save(part, update ? 1 : 0);
      PART_set_this_part_modified(part);
    }
    PART_free_load_status(&status);
  }
  return 0;
}

// ---- UpdateNow ---------------------------------------------------------------------------------------

int MassPropertiesBuilder::UpdateNow() {
  // Read once, so a single run handles all its parts and occurrences in the same way even if the
  // toggle changes meanwhile.
  const bool new_regime = Kora::Mass::FeatureToggleUtils::IsEnabled();
  const UString completed(Translated("Component weight calculation completed"));
  // The case of one piece part, as InitializeObjects leaves it. It returns before the work part is
  // touched, so there is nothing to restore.
  if (GetNumOccurrences() == 0) {
    const tag_t part = GetPartsElem(0);
    if (new_regime) {
      Utils::SetDefaultRefSet(part);
      CalculateThroughBuilder(Part::Context::GetCoreRootPartTag(), part);
    } else {
      EnsureMassRefSetLoaded(part);
      MASSPR_props_s set = FreshSet();
      MASSPR_establish_props_of_part(part, NULL_TAG, m_accuracy, false, &set, nullptr);
    }
    mtStatusArea(completed);
    return 0;
  }

  // The part holding the first occurrence becomes the work part for the whole run, and its
  // collection makes the builders for all the occurrences.
  const tag_t holder = PART_ask_part_of_object(GetOccurrencesElem(0));
  // Saved before the switch. Both ways out below, normal and failing, put it back.
  const tag_t saved_work_part = CONTEXT_ask_work_part();
  CONTEXT_set_work_part_quiet(holder);
  bool interrupted = false;
  // Holds a copy of a caught exception, so that the work part can be restored outside the handlers
  // before the error goes on to the caller.
  std::unique_ptr<Error::Exception> failure;
  try {
    const int n_parts = GetNumParts();
    // All parts are prepared before any occurrence is calculated, since an occurrence may depend
    // on other parts of the selection.
    for (int i = 0; i < n_parts; ++i) {
      if (ABORT_ask_flag_status()) {
        ABORT_clear_abort();
        interrupted = true;
        break;
      }
      if (n_parts > 1) ShowProgress("(%d/%d) Ensuring parts sufficiently loaded", i + 1, n_parts);
      const tag_t part = GetPartsElem(i);
      if (new_regime) {
        Utils::SetDefaultRefSet(part);
      } else {
        EnsureMassRefSetLoaded(part);
      }
    }
    const int n_occurrences = GetNumOccurrences();
    // An abort in the loading pass skips this loop entirely. One that arrives here stops before
    // the next occurrence, and results already calculated stay.
    for (int j = 0; j < n_occurrences && !interrupted; ++j) {
      if (ABORT_ask_flag_status()) {
        interrupted = true;
        ABORT_clear_abort();
        break;
      }
      // The per-item text follows the number of parts, as the loading pass does.
      if (n_parts > 1) ShowProgress("(%d/%d) Calculating component weight properties", j + 1, n_occurrences);
      const tag_t occurrence = GetOccurrencesElem(j);
      if (new_regime) {
        CalculateThroughBuilder(holder, occurrence);
      } else {
        // The legacy path uses the builder's own accuracy, while the builder path above takes it
        // from the accuracy option when CalculationBuilder commits.
        MASSPR_props_s set = FreshSet();
        MASSPR_establish_props_of_po(occurrence, PART_ask_part_of_object(occurrence), m_accuracy, false, &set,
                                     nullptr);
      }
    }
  } catch (const Error::Exception& e) {
    failure = e.Clone();
  } catch (const std::exception& e) {
    // Standard exceptions are converted so that one failure path serves both kinds.
    failure = Error::Severe::Convert(e).Clone();
  }
  if (failure != nullptr) {
    failure->AddSourcePlace(__FILE__, __LINE__);
    // Must come before the rethrow, or the caller would be left with the holder as its work part.
    CONTEXT_set_work_part_quiet(saved_work_part);
    failure->Rethrow();
  }
  CONTEXT_set_work_part_quiet(saved_work_part);
  mtStatusArea(interrupted ? UString(Translated("Component weight calculation interrupted")) : completed);
  return 0;
}

// ---- Properties and arrays ---------------------------------------------------------------------------

SELECT_OBJECT_list* MassPropertiesBuilder::GetSelectedObjects() const {
  // Gives null when the reference is empty or is not a selection list.
  return dynamic_cast<SELECT_OBJECT_list*>(m_selectedObjects);
}
void MassPropertiesBuilder::SetSelectedObjects(SELECT_OBJECT_list* list) {
  OM::SetReferencedObject(this, m_selectedObjectsAttId, list);
}
void MassPropertiesBuilder::SetAccuracy(double accuracy) { OM_set_real(this, m_accuracyAttId, accuracy); }
void MassPropertiesBuilder::SetLoadPartialComponents(bool load) {
  OM_set_logical(this, m_loadPartialComponentsAttId, load);
}
void MassPropertiesBuilder::SetUpdateOnSave(JA_MASS_PROPERTIES_BUILDER_UpdateOptions option) {
  OM_set_int(this, m_updateOnSaveAttId, option);
}

std::vector<tag_t> MassPropertiesBuilder::GetPartsRange() const { return OM_ask_tags(this, m_partsAttId); }
std::vector<tag_t> MassPropertiesBuilder::GetOccurrencesRange() const { return OM_ask_tags(this, m_occurrencesAttId); }

void MassPropertiesBuilder::SetNumParts(int count) { OM_vset_array_length(this, m_partsAttId, count, 0); }
void MassPropertiesBuilder::SetNumOccurrences(int count) {
  OM_vset_array_length(this, m_occurrencesAttId, count, 0);
}

namespace {
// Writes an element or appends one. With length 2, index 0 or 1 overwrites, index 2 grows the
// array to 3, and index 3 or -1 throws without changing it.
void SetElement(OM::TagVla* array, int index, tag_t tag) {
  const int length = array->Length();
  if (index > length || index < 0) OM::ThrowIndexOutOfRange(index, 0, length);
  // The array has to grow before the write, because the new index does not exist until then.
  if (index == length) array->SetLength(length + 1);
  array->SetOneWayTagValue(index, tag);
}
}  // namespace

void MassPropertiesBuilder::SetPartsElem(int index, tag_t part) { SetElement(&m_parts, index, part); }
void MassPropertiesBuilder::SetOccurrencesElem(int index, tag_t occurrence) {
  SetElement(&m_occurrences, index, occurrence);
}
// Passing the current length as the index is what makes SetElement append. No duplicates are
// looked for.
void MassPropertiesBuilder::AddPart(tag_t part) { SetPartsElem(GetNumParts(), part); }
void MassPropertiesBuilder::AddOccurrence(tag_t occurrence) { SetOccurrencesElem(GetNumOccurrences(), occurrence); }

MassPropertiesBuilder* MassPropertiesBuilderFactory::Create(PART_part* part, int count, const unsigned int* tags) {
  return JAX_create_builder<MassPropertiesBuilder>(MassPropertiesBuilderClassId, part, count, tags);
}

}  // namespace Kora::Vuvorov
