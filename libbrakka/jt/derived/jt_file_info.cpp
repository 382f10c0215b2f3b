// What the JT file of a part contains (the part's JT file-contents cache and file version) and
// whether a JT-derived part already holds what a use of it needs.
#include <kora/env.h>
#include <kora/error.h>
#include <kora/part.h>
#include <kora/part_foreign.h>
#include <kora/part_state.h>
#include <kora/qkmgr_jt.h>
#include <kora/rdebug.h>
#include <kora/refset_jt.h>
#include <kora/refset_names.h>
#include <kora/refset_settings.h>
#include <kora/sm.h>
#include <jt_derived.h>


#include "jt/derived/jt_derived_import.h"
#include "jt/derived/jt_part_attributes.h"

namespace {

using namespace Kora::Jt2qv::Internal;

// Answers what a JT file contains from the cache in the part's foreign data, or from the details
// record where there is no cache, and decides whether a part is loaded by comparing its
// imported-state bits with the bits a use needs. The load tests answer true for a part that is not
// JT-derived, so their callers find nothing left to import. The file version is a separate text
// attribute, major|minor.
constexpr const char* kFileVersionTitle = "QKII_JT_FILE_VERSION";
constexpr const char* kLegacyContentsTitle = "QKII_JT_FILE_CONTENTS";
constexpr const char* kOnlyJt = "Function only makes sense for JT derived files";

// The flag comes back true when there is no record, so it counts only together with a returned
// file name.
bool DetailsSayBrep(tag_t part) {
  bool brep = false;
  char* file = PART_foreign_jt_read_jt_details(part, nullptr, nullptr, &brep, nullptr);
  const bool found = file != nullptr;
  SM_free(file);
  return found && brep;
}

// Gives the state bits PART_foreign_jt_is_brep_data_loaded asks for: all of them, less PMI while
// the deferral mode is 1 or 2.
uint32_t RequiredForEntirePart() {
  // A load of data management that defers data import brings the PMI in later: a part is
  // complete without it meanwhile.
  const int deferred = QKMGR_foreign_is_deferred_data_import_active();
  if (deferred != 1 && deferred != 2) return PART_JT_STATE_ALL;
  if (RDEBUG_ask_flag("JT_interop", 1)) {
    ERROR_lprintf(
        "JT_interop: Deferred data import active, hence PMI imported state is ignored when checking for load "
        "status\n");
  }
  return PART_JT_STATE_ALL & ~PART_JT_STATE_PMI;
}

}  // namespace

// The result tells whether a cache exists. Without one the flags all read false, which means
// unknown and not absent, so callers must check the result before using them.
bool PART_jt_read_file_contents(tag_t part, bool* jt_brep, bool* kernel_brep, bool* flag4, bool* flag8) {
  const Kora::Part::ForeignData* data = Kora::Part::AskForeignData(part);
  const bool present = data != nullptr && data->HasJtFileContentsCache();
  const uint32_t flags = present ? data->GetJtFileContentsCache() : 0;
  if (jt_brep) *jt_brep = (flags & PART_JT_CONTENTS_JT_BREP) != 0;
  if (kernel_brep) *kernel_brep = (flags & PART_JT_CONTENTS_KERNEL_BREP) != 0;
  if (flag4) *flag4 = (flags & PART_JT_CONTENTS_FLAG_4) != 0;
  if (flag8) *flag8 = (flags & PART_JT_CONTENTS_FLAG_8) != 0;
  return present;
}

bool PART_jt_has_file_contents(tag_t part) {
  return PART_jt_read_file_contents(part, nullptr, nullptr, nullptr, nullptr);
}

bool PART_has_jt_refsets(tag_t part) {
  if (!PART_is_jt_derived(part)) {
    ERROR_report_assertion(__FILE__, __LINE__, "%s", kOnlyJt);
    return false;
  }
  if (!PART_are_jt_refsets_enabled()) return false;
  const Kora::Part::ForeignData* data = Kora::Part::AskForeignData(part);
  // The bit is tested on the cache directly because PART_jt_read_file_contents has no output for
  // it.
  return data != nullptr && data->HasJtFileContentsCache() &&
         (data->GetJtFileContentsCache() & PART_JT_CONTENTS_REFSETS) != 0;
}

// An existing cache decides even when it says there is no B-rep; the record is asked when the
// contents were never cached.
bool PART_jt_file_has_brep(tag_t part) {
  bool jt_brep = false, kernel_brep = false;
  if (PART_jt_read_file_contents(part, &jt_brep, &kernel_brep, nullptr, nullptr)) return jt_brep || kernel_brep;
  return DetailsSayBrep(part);
}

// The details record knows that there is B-rep but not which kind, so without a cache it is
// reported as JT B-rep and kernel_brep stays false.
bool PART_jt_ask_brep_kinds(tag_t part, bool* jt_brep, bool* kernel_brep) {
  bool jt = false, kernel = false;
  bool any = false;
  if (PART_jt_read_file_contents(part, &jt, &kernel, nullptr, nullptr)) {
    any = jt || kernel;
  } else if (DetailsSayBrep(part)) {
    jt = true;
    any = true;
    // The path is looked up for the log message alone and does not affect the answer.
    if (MACH__checking_level != 0) {
      char* path = nullptr;
      bool exists = false;
      PART_ask_jt_part_details(part, &path, &exists, nullptr, nullptr, nullptr, nullptr);
      if (exists) {
        ERROR_lprintf("Asked to check for brep type in JT file %s but type information not retrieved yet - assuming JT brep\n",
                      path);
      }
      SM_free(path);
    }
  }
  if (jt_brep) *jt_brep = jt;
  if (kernel_brep) *kernel_brep = kernel;
  return any;
}

// Without cached contents, or with JT B-rep, the answer is false; with no B-rep at all it is true.
// Kernel B-rep alone depends on the major file version: 8 gives false, 9 gives true, and an
// unrecorded version gives false.
bool PART_jt_facets_may_stay_with_brep(tag_t part) {
  if (!PART_is_jt_derived(part)) {
    ERROR_report_assertion(__FILE__, __LINE__, "%s", kOnlyJt);
    return true;
  }
  bool jt_brep = false, kernel_brep = false;
  if (!PART_jt_read_file_contents(part, &jt_brep, &kernel_brep, nullptr, nullptr) || jt_brep) return false;
  if (!kernel_brep) return true;
  int major = 0;
  if (!PART_jt_ask_file_version(part, &major, nullptr)) return false;
  return major >= 9;
}

// True means that the version attribute exists. Text that does not hold both numbers is logged,
// and what was read is still handed out; without the attribute both outputs are 0.
bool PART_jt_ask_file_version(tag_t part, int* major, int* minor) {
  if (major) *major = 0;
  if (minor) *minor = 0;
  const auto text = AskString(part, kFileVersionTitle);
  if (!text) return false;
  int numbers[2] = {0, 0};
  const int matched = ReadSeparatedInts(text->c_str(), '|', 2, numbers, nullptr);
  if (matched < 2) ERROR_lprintf("Corrupted %s (%s) encountered, match %d\n", kFileVersionTitle, text->c_str(), matched);
  if (major) *major = numbers[0];
  if (minor) *minor = numbers[1];
  return true;
}

// Once the cache is gone, the B-rep questions above fall back on the details record, which is left
// in place here.
void PART_jt_remove_file_information(tag_t part) {
  if (part == NULL_TAG) return;
  TransientModBracket bracket(part);
  Remove(part, kLegacyContentsTitle, Kora::Attr::AnyType);
  if (Kora::Part::ForeignData* data = Kora::Part::AskForeignData(part)) {
    if (data->HasJtFileContentsCache()) data->RemoveJtFileContentsCache();
  }
  Remove(part, kFileVersionTitle, Kora::Attr::String);
}

// ---- Load-state tests -----------------------------------------------------------------------------

bool PART_are_jt_refsets_enabled() {
  // The variable object and the logged flag are static, so the setting is written to the log once
  // per session however often this is asked.
  static const Kora::System::EnvironmentVariable variable("QKII_JT_READ_REFSETS");
  static bool logged = false;
  const bool enabled = !variable.IsDisabled();
  if (!logged) {
    logged = true;
    ERROR_lprintf("JT2QV: Processing of JT reference sets is %s.\n", enabled ? "enabled" : "disabled");
  }
  return enabled;
}

namespace {

// Guards the load tests: each answers true at once when this does. The assertion is raised when
// checking is on, but the answer is the same either way.
bool NotJtDerived(tag_t part) {
  if (PART_is_jt_derived(part)) return false;
  if (MACH__checking_level != 0) ERROR_report_assertion(__FILE__, __LINE__, "false");
  return true;
}

uint32_t StateOf(tag_t part) {
  // Starting from 0 means that a state which is not filled in counts as nothing imported.
  uint32_t state = 0;
  PART_foreign_jt_get_or_create_imported_state(part, &state);
  return state;
}

// Every required bit must be there: state 5 satisfies 4 but not 6, since 5 & 6 is 4.
bool AllSet(uint32_t state, uint32_t required) { return (state & required) == required; }

}  // namespace

// Asks for more than the name says: the whole imported state counts, not just the precise data.
bool PART_foreign_jt_is_brep_data_loaded(tag_t part) {
  if (NotJtDerived(part)) return true;
  return AllSet(StateOf(part), RequiredForEntirePart());
}

bool PART_jt_is_fully_loaded(tag_t part) {
  if (NotJtDerived(part)) return true;
  uint32_t required = PART_JT_STATE_ALL;
  // Precise data that this part would not import in the current mode must not be waited for, or
  // the part would never count as fully loaded.
  if (!Kora::Part::ForeignJt::ShouldImportPreciseData(part, Kora::Part::ForeignJt::ConsistentJtPartMode())) {
    required &= ~PART_JT_STATE_PRECISE;
  }
  // A part first made in the session asks no PMI of a file it holds entirely.
  if (PART_ask_initially_transient(part) && PART_foreign_jt_is_brep_data_loaded(part)) required &= ~PART_JT_STATE_PMI;
  return AllSet(StateOf(part), required);
}

// An empty set shows no geometry, so it is enough that the file has been read once.
bool PART_jt_has_empty_refset_data(tag_t part) {
  if (NotJtDerived(part)) return true;
  return (StateOf(part) & PART_JT_STATE_FILE_READ) != 0;
}

namespace {

// Whether the owner of a set with JT members holds the kinds of data its members are.
bool JtMembersImported(tag_t ref_set) {
  using Kora::Assy::ReferenceSet;
  if (ref_set == NULL_TAG) {
    if (MACH__checking_level != 0) ERROR_report_assertion(__FILE__, __LINE__, "refset != ((tag_t)0)");
    return true;
  }
  // A tag that is not a reference set has no JT members to wait for.
  if (!OCC_is_ref_set(ref_set)) return true;
  const tag_t owner = PART_ask_part_of_object(ref_set);
  if (ReferenceSet::HasJtLightweightMembers(ref_set) && !PART_jt_has_facet_data_imported(owner)) return false;
  if (ReferenceSet::HasJtBrepMembers(ref_set) && !PART_jt_has_precise_data_imported(owner)) return false;
  // Wireframe members need both the reference geometry bit and the imported non-PMI wireframe;
  // either one missing means the set still has data to load.
  if (ReferenceSet::HasJtWireframeMembers(ref_set)) {
    if ((StateOf(owner) & PART_JT_STATE_WIREFRAME_REF_GEOMETRY) == 0) return false;
    if (!PART_jt_has_nonpmi_wireframe_imported(owner)) return false;
  }
  return true;
}

}  // namespace

// Lets each kind of set ask for as little as it needs, from a read file for an empty set to the
// full state for the entire part, so that a light set does not force a full import.
bool PART_is_jt_for_reference_set_imported(tag_t part, tag_t ref_set) {
  using namespace Kora::Part::ForeignJt;
  if (NotJtDerived(part)) return true;
  switch (AskRefsetKind(ref_set)) {
    case RefsetEntirePart: return PART_foreign_jt_is_brep_data_loaded(part);
    case RefsetModel: return PART_jt_has_precise_data_imported(part);
    case RefsetEmpty: return PART_jt_has_empty_refset_data(part);
    case RefsetJt: return JtMembersImported(ref_set);
  }
  // Reached for a kind outside the four above, which is treated as needing nothing.
  return true;
}
