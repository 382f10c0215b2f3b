// What a part's product interfaces do once the part is loaded: duplicate sets merged, each member's
// after-load actions, and the report or repair pass that QV_PRODUCT_INTERFACE_FIXUP_OPTIONS asks
// for; extract features for interfaces made before interfaces had them; and waking an interface's
// copy that an insert left suppressed before the host undelays it.
#include <kora/context.h>
#include <kora/duc.h>
#include <kora/env.h>
#include <kora/error.h>
#include <kora/extract_features.h>
#include <kora/feature_parms.h>
#include <kora/feature_update.h>
#include <kora/features.h>
#include <kora/l10n.h>
#include <kora/link_source_states.h>
#include <kora/om.h>
#include <kora/part_state.h>
#include <kora/rm.h>
#include <kora/selection_intent.h>
#include <kora/sm.h>
#include <kora/syslog.h>
#include <kora/undo.h>
#include <prod_int.h>
#include <prod_int_objects.h>
#include <prod_int_repair.h>
#include <prod_int_upkeep.h>
#include <prod_int_switches.h>

#include <string>
#include <vector>

#include "interface_copy_internal.h"
#include "undo_mark_internal.h"

namespace {

using Kora::UString;
using Kora::ProdInt::InterfaceObject;
using Kora::ProdInt::Copy::kFeatureType;
using Kora::ProdInt::Copy::Live;

constexpr int kAnyStatus = 8;
constexpr int kAnyUsage = 0;
// Unsuppressing a copy that an insert suppressed.
constexpr int kUnsuppressAfterInsert = 6;

// The tags are copied into a vector and the allocated array is freed at once, so callers have
// nothing to release and loop over a fixed list even while a repair or conversion changes the
// part's interfaces. A part without interfaces gives an empty vector.
std::vector<tag_t> InterfacesOf(tag_t part) {
  int count = 0;
  tag_t* tags = nullptr;
  PROD_INT_ask_product_interface_tags(part, kAnyStatus, kAnyUsage, &count, &tags);
  std::vector<tag_t> out(tags, tags + count);
  SM_free(tags);
  return out;
}

UString Localised(const char* key, const char* english) {
  return Kora::System::L10N::Localize("prod_int", key, english, "");
}

// The text goes through "%s", so a percent sign in it is printed and not read as a format.
[[noreturn]] void Severe(int code, const char* text) { ERROR_severe(__FILE__, __LINE__, code, "%s", text); }

// One row of the report: the prefix and sentence that name a defect.
struct ReportRow {
  PROD_INT_defect_t defect;
  const char* prefix_key;
  const char* prefix;
  const char* sentence_key;
  const char* sentence;
};
// A defect without a row here is one the pass stays silent about: PROD_INT_DEFECT_OK,
// PROD_INT_DEFECT_LEGACY and PROD_INT_DEFECT_NO_INTERFACE have none. Adding a row therefore also
// makes RunPass list that defect and count it as something left over after a repair.
constexpr ReportRow kReportRows[] = {
    {PROD_INT_DEFECT_SLEEPING, "PIString", "Product Interface ", "SleepPI", " is sleeping."},
    {PROD_INT_DEFECT_INCORRECT_ORPHAN, "PIOrphanString", "Orphan Product Interface ", "OrphanPI",
     " is in an incorrect state."},
    {PROD_INT_DEFECT_SELF_REFERENCED, "PIString", "Product Interface ", "SelfReferecePI", " is self referenced."},
    {PROD_INT_DEFECT_INCORRECT_THREAD_LAYER, "PIString", "Product Interface ", "InvalidThreadLayer",
     " has symbolic thread(s) on the wrong display layer."},
    {PROD_INT_DEFECT_CONSUMED, "PIString", "Product Interface ", "consumedPI", " has no output geometries."},
    {PROD_INT_DEFECT_BODY_DIFFERENT, "PIString", "Product Interface ", "DifferentBody",
     " is different with the source body."},
};

// The null result is an ordinary answer that RunPass takes as "nothing to say", so it must be
// tested before use.
const ReportRow* RowOf(PROD_INT_defect_t defect) {
  for (const ReportRow& row : kReportRows) {
    if (row.defect == defect) return &row;
  }
  return nullptr;
}

void ListLine(const std::string& line) {
  // The window is opened only when there is a line to write, so a pass that finds nothing leaves
  // it closed.
  if (!LISTING_WINDOW_is_open()) LISTING_WINDOW_open();
  LISTING_WINDOW_write_line(line.c_str());
}

// The passes over the part's interfaces, inside the pass's undo mark.
void RunPass(tag_t part, bool report) {
  char* shown = PART_name_for_display(1, part);
  // The name is copied before its memory is released; a null name becomes an empty string.
  const std::string display = shown != nullptr ? shown : "";
  SM_free(shown);
  const std::string interface_prefix = Localised("PIString", "Product Interface ").str();
  for (tag_t tag : InterfacesOf(part)) {
    InterfaceObject* object = Kora::ProdInt::AskInterfaceObject(tag);
    if (object == nullptr) continue;
    const char* stored_name = object->GetName();
    const std::string name = stored_name != nullptr ? stored_name : "";
    if (report) {
      // With all three flags false the check changes nothing. The window line leaves out the part
      // and the log line carries it: for an interface F1 in part P they read "Product Interface F1
      // is sleeping." and "Product Interface F1 in part P is sleeping."
      const ReportRow* row = RowOf(PROD_INT_check_fix_prod_int_defect(tag, false, false, false));
      if (row == nullptr) continue;
      const std::string prefix = Localised(row->prefix_key, row->prefix).str();
      const std::string sentence = Localised(row->sentence_key, row->sentence).str();
      ListLine(prefix + name + sentence);
      ERROR_lprintf("%s\n", (prefix + name + " in part " + display + sentence).c_str());
    } else {
      // The flag stays set for the rest of the loop. It is cleared by the caller, both when the
      // pass ends and when it fails.
      PROD_INT_set_fixing_prodint_in_post_load(true);
      // The repairing call returns the defect it found, not what remains, which is why a second,
      // checking call follows. A copy that was only moved in the feature order counts as no
      // defect, so it gets no line.
      if (RowOf(PROD_INT_check_fix_prod_int_defect(tag, true, true, false)) == nullptr) continue;
      // Not every defect can be mended (a copy a plain feature takes, with nothing to re-parent it
      // onto, stays taken): what the check still finds is reported as it stands.
      if (const ReportRow* left = RowOf(PROD_INT_check_fix_prod_int_defect(tag, false, false, false))) {
        ListLine(Localised(left->prefix_key, left->prefix).str() + name + " in part " + display +
                 Localised(left->sentence_key, left->sentence).str());
        continue;
      }
      // Reached only when the first call found a listed defect and the second found none. An
      // orphan that was mended is also named with the plain interface prefix.
      ListLine(interface_prefix + name + " in part " + display + Localised("FixPI", " has been repaired.").str());
    }
  }
}

// The feature behind an object for the undelay: an entity's owning feature, a feature itself, or
// the feature owning a section.
tag_t FeatureBehind(tag_t object) {
  if (!Live(object) || !RM_is_entity(object)) return NULL_TAG;
  const int type = RM_ask_entity_type(object);
  if (type == kFeatureType) return object;
  Kora::OM::Object* owner = nullptr;
  switch (type) {
    case 2:
    case 134:
    case 196:
    case 197:
    case 219:
      // For these entity types the direct owner is preferred; when it is missing or is not a
      // feature, the modeller is asked which feature the entity belongs to.
      owner = OM_ask_owner(TAG_ask_pointer_of_tag(object));
      if (owner != nullptr && FREC_is_frec(owner->askTag())) return owner->askTag();
      return MODL_ask_feature_of_rm_entity(object);
    default:
      break;
  }
  const Kora::OM::Object* pointer = TAG_ask_pointer_of_tag(object);
  // Of the remaining types only a section can lead to a feature, through its owner. Anything else
  // gives NULL_TAG, which makes the undelay hook return without acting.
  if (pointer->askClassId() != Kora::SC_sectionClassId) return NULL_TAG;
  owner = OM_ask_owner(pointer);
  return owner != nullptr && FREC_is_frec(owner->askTag()) ? owner->askTag() : NULL_TAG;
}

struct RegisterUndelay {
  // The constructor of this namespace-scope object installs the hook during static initialisation,
  // so no start-up code has to call for it.
  RegisterUndelay() { DUC_set_before_undelay_fn(&PROD_INT_unsuppress_insert_mode_suppressed_frec_before_undelay); }
} g_register_undelay;

}  // namespace

// An interface is converted by publishing its own object again through EditQvTag. The result is
// true when at least one interface got an extract feature; one that fails is undone alone and the
// loop goes on with the next.
bool PROD_INT_convert_legacy_prod_int_in_part(tag_t part) {
  const std::vector<tag_t> interfaces = InterfacesOf(part);
  const tag_t previous = CONTEXT_ask_work_part();
  // The work part is switched only when there is something to look at and the part is not the work
  // part already; the same flag decides whether it must be put back.
  const bool switched = !interfaces.empty() && previous != part;
  if (switched) CONTEXT_set_work_part_quiet(part);
  bool converted = false;
  try {
    for (tag_t tag : interfaces) {
      InterfaceObject* object = Kora::ProdInt::AskInterfaceObject(tag);
      if (object == nullptr) continue;
      const PROD_INT_status_t status = object->GetInternalStatus();
      const tag_t published = object->GetQvTag();
      // Only active or orphan interfaces that still publish an object but have no extract qualify.
      // Without a published object there would be nothing to pass to EditQvTag.
      if ((status != PROD_INT_ACTIVE && status != PROD_INT_ORPHAN) || object->GetExtractFeatureTag() != NULL_TAG ||
          published == NULL_TAG) {
        continue;
      }
      int mark_status = 0;
      // Each interface has its own mark, so undoing a failed conversion keeps those already made.
      // A mark of 0 means none was set, and mark_status then holds the reason.
      const int mark =
          UNDO_QK_set_mark(UNDO_QK_visible, "Create extracted feature for legacy product interface", &mark_status);
      if (mark == 0) ERROR_raise(__FILE__, __LINE__, mark_status, "UNDO_QK_set_makr failed\n");
      Kora::ProdInt::RunInsideMark(
          mark, __FILE__, __LINE__,
          [&] {
            // EditQvTag takes the comments as an argument, so the present ones are handed back to
            // it; null becomes an empty string.
            const char* comments = object->GetUserComments();
            object->EditQvTag(published, UString(""), UString(comments != nullptr ? comments : ""), false,
                              JA_PRODINT_OBJ_interface_usage_type_Output);
            // The tag is asked for again, so the result rests on an extract that exists and not on
            // the call having returned.
            if (object->GetExtractFeatureTag() != NULL_TAG) converted = true;
          },
          [&] { ERROR_note(__FILE__, __LINE__, "EditQvTag of %p::PopulateList", static_cast<void*>(object)); },
          "UNDO_QK_delete_mark failed");
    }
  } catch (...) {
    // An error that leaves the loop, such as a mark that could not be set, must not leave the
    // caller in another work part.
    if (switched) CONTEXT_set_work_part_quiet(previous);
    throw;
  }
  if (switched) CONTEXT_set_work_part_quiet(previous);
  return converted;
}

void PROD_INT_do_cmod_post_load_actions(tag_t part) {
  if (part == NULL_TAG) return;
  // Merging comes before the set is asked for, so that the actions run on the set that remains. A
  // part without a set also skips the report or repair pass.
  PROD_INT_merge_duplicate_interface_sets(part);
  Kora::ProdInt::InterfaceSet* set = PROD_INT_get_product_interface_set_of_part(part);
  if (set == nullptr) return;
  set->DoCmodPostLoadActions();
  PROD_INT_fix_product_interfaces_in_post_load(part);
}

void PROD_INT_fix_product_interfaces_in_post_load(tag_t part) {
  // The variable object is built once, on the first call, and serves every later load in the
  // session.
  static const Kora::System::EnvironmentVariable options("QV_PRODUCT_INTERFACE_FIXUP_OPTIONS");
  if (options.IsUnset()) return;
  const bool report = options.HasValueNoCase("report");
  // A value that is neither "report" nor "repair", in whatever case, does nothing, just like an
  // unset variable.
  if (!report && !options.HasValueNoCase("repair")) return;
  try {
    int mark_status = 0;
    const int mark = UNDO_QK_set_mark(UNDO_QK_visible, "Fix product interface in post load", &mark_status);
    if (mark == 0) Severe(mark_status, "UNDO_QK_set_mark failed");
    // One mark covers the whole pass: an error at the tenth interface also takes back the repairs
    // of the first nine. The failure callback runs before the undo, so the fixing flag is already
    // off while the model is rolled back.
    Kora::ProdInt::RunInsideMark(
        mark, __FILE__, __LINE__, [&] { RunPass(part, report); },
        [] { PROD_INT_set_fixing_prodint_in_post_load(false); }, "UNDO_QK_delete_mark failed.");
  } catch (const std::exception&) {
    // The load goes on whatever the pass met.
    Kora::ProdInt::ReportCaughtError(__FILE__, __LINE__);
  }
  // Clears the flag after a pass that succeeded, and after an error that never reached the failure
  // callback.
  PROD_INT_set_fixing_prodint_in_post_load(false);
}

void PROD_INT_unsuppress_insert_mode_suppressed_frec_before_undelay(tag_t object) {
  const tag_t feature = FeatureBehind(object);
  // Features suppressed for another reason than an insert are left as they are.
  if (feature == NULL_TAG || !SUP_is_insert_mode_suppressed_frec(feature)) return;
  const Kora::FEATURE_RECORD* record = FREC_ask_record(feature);
  // Only a feature whose record names an interface object is handled, so ordinary features
  // suppressed by an insert stay suppressed here.
  const tag_t interface_object = record != nullptr ? record->GetProdIntObjectTag() : NULL_TAG;
  if (interface_object == NULL_TAG) return;
  InterfaceObject* owner = Kora::ProdInt::AskInterfaceObject(interface_object);
  // When the status comes out as PROD_INT_ORDER_SUPPRESSED, the copy is meant to stay suppressed
  // and the undelay must not wake it.
  if (owner == nullptr || owner->DetermineAndSetStatus(false) == PROD_INT_ORDER_SUPPRESSED) return;
  SUP_unsuppress_feature(feature, kUnsuppressAfterInsert);
}
