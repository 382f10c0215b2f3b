// Save-time mass processing: when a part is saved with update on save, its mass properties are
// brought up to date inside an undo mark, so that a failure leaves the data as they were.
#include <kora/error.h>
#include <kora/part_state.h>
#include <kora/pman.h>
#include <kora/undo.h>
#include <mass/mass_internal.h>
#include <mass_toggle.h>
#include <mass_utils.h>
#include <massprops.h>

#include <exception>
#include <memory>

namespace {

// An exceptions list freed at the end of the scope.
class ExceptionsList {
 public:
  // The list is ready as soon as the object exists, and the destructor frees it even when a
  // calculation throws.
  ExceptionsList() { MASSPR_init_exceptions(&list_); }
  ~ExceptionsList() { MASSPR_free_exceptions(&list_); }
  // Copying is ruled out, since two holders of one list would both free it.
  ExceptionsList(const ExceptionsList&) = delete;
  ExceptionsList& operator=(const ExceptionsList&) = delete;
  QF_WEIGHT_exceptions_s* get() { return &list_; }

 private:
  QF_WEIGHT_exceptions_s list_;
};

void DeleteMark(int mark) {
  const int code = UNDO_QK_delete_mark(mark);
  if (code != 0) ERROR_internal(__FILE__, __LINE__, "UNDO_QK_delete_mark failed code %d\n", code);
}

void UpdateNewRegime(tag_t part) {
  const tag_t root = Kora::Part::Context::GetCoreRootPartTag();
  // Migration comes before the calculation, so that the new masses are worked out on a root whose
  // value source is current.
  if (root != NULL_TAG && !Kora::Mass::Utils::IsValueSourceUpToDate(root)) {
    Kora::Mass::Utils::PartMigrator(root, false);
  }
  unsigned int selection[1] = {part};
  Kora::Mass::Utils::CalculateMassProperties(1, selection, Kora::Mass::Utils::GetAccuracyOption());
  // Rolled-up attributes are touched only when the saved part is the root: removed when it stands
  // alone, assigned in an assembly.
  if (part != root) return;
  if (Kora::Mass::Utils::IsInSinglePart()) {
    Kora::Mass::Utils::RemoveRolledUpAttributes(part, true);
  } else {
    Kora::Mass::Utils::AssignRolledUpAttributes(part);
  }
}

void UpdateLegacyRegime(tag_t part, double accuracy) {
  MASSPR_props_s props;
  MASSPR_init_properties(MASSPR_no_cache, &props);
  props.value_type = MASSPR_value_computed;
  ExceptionsList exceptions;
  MASSPR_establish_props_of_part(part, NULL_TAG, accuracy, false, &props, exceptions.get());
}

}  // namespace

void MASSPR_save_part(tag_t part) {
  int update = 0;
  MASSPR_ask_update_on_save(part, &update);
  // An answer of 1 is needed to go on; no mark has been set yet, so leaving here needs no
  // clean-up.
  if (update != 1) return;
  CD_assembly_values_s defaults;
  cdUIgetAssemblyCDvalues(&defaults);
  int status = 0;
  const int mark = UNDO_QK_set_mark(UNDO_QK_visible, nullptr, &status);
  if (status != 0) ERROR_internal(__FILE__, __LINE__, "UNDO_QK_set_mark failed code %d\n", status);
  // The exception is cloned because the caught object ends with its handler, while the rollback
  // runs after the try block.
  std::unique_ptr<Kora::Error::Exception> failure;
  try {
    if (Kora::Mass::FeatureToggleUtils::IsEnabled()) {
      UpdateNewRegime(part);
    } else {
      UpdateLegacyRegime(part, defaults.weight_data_accuracy);
    }
  } catch (const Kora::Error::Exception& e) {
    failure = e.Clone();
  } catch (const std::exception& e) {
    failure = Kora::Error::Severe::Convert(e).Clone();
  }
  if (failure != nullptr) {
    failure->AddSourcePlace(__FILE__, __LINE__);
    // The undo needs the mark, so the mark is deleted after it, and the rethrow comes last because
    // nothing behind it would run.
    UNDO_QK_undo_to_mark(mark);
    DeleteMark(mark);
    failure->Rethrow();
  }
  DeleteMark(mark);
}
