// States of loaded parts: transient modifications, parts being closed, modified marks through the
// transient-modification rule, display names, part facts set by the loaders, the context's root
// parts and the notification reasons of part opening.
#include <kora/callback.h>
#include <kora/context.h>
#include <kora/error.h>
#include <kora/host_change.h>
#include <kora/interop_host.h>
#include <kora/occ.h>
#include <kora/om.h>
#include <kora/part.h>
#include <kora/part_history.h>
#include <kora/part_state.h>
#include <kora/part_structure.h>
#include <kora/rm_modified.h>
#include <kora/sm.h>

#include <cstring>
#include <map>
#include <set>
#include <string>

namespace {

struct TransientState {
  int scopes = 0;
  bool flag = false;
};

std::map<tag_t, TransientState>& Transient() {
  static std::map<tag_t, TransientState> states;
  return states;
}

std::map<tag_t, int>& Closing() {
  static std::map<tag_t, int> closing;
  return closing;
}

// Facts by part tag; a part's facts go when it closes (its tag is never handed out again).
struct PartFacts {
  bool read_only = false;
  bool incomplete = false;
  bool workset = false;
  bool augmented = false;
  bool transient = false;
  bool initially_transient = false;
};
std::map<tag_t, PartFacts>& Facts() {
  static std::map<tag_t, PartFacts> facts;
  return facts;
}
const PartFacts* FactsOf(tag_t part) {
  auto it = Facts().find(part);
  return it == Facts().end() || !PART_is_part(part) ? nullptr : &it->second;
}

bool g_cpd_active = false;

tag_t PartOfObject(tag_t object) {
  if (object == NULL_TAG) return NULL_TAG;
  Kora::OM::Object* o = TAG_ask_pointer_of_tag(object);
  return o == nullptr ? NULL_TAG : OM_ask_owning_part(o);
}

char* Copy(const std::string& text) {
  auto* out = static_cast<char*>(SM_alloc(text.size() + 1));
  std::memcpy(out, text.c_str(), text.size() + 1);
  return out;
}

std::string Leaf(const std::string& spec) {
  const size_t slash = spec.find_last_of('/');
  return slash == std::string::npos ? spec : spec.substr(slash + 1);
}

// The unique name of a file name: the leaf without its extension for the first file name of that
// leaf the session names, the file name without the extension of its leaf (or, when that is still
// the leaf name, the whole file name) for every later one. No two file names share a name: one
// that another file name already holds is marked with a number of its own ("#2", "#3", ...), so two
// names are equal only for one file name, whichever was named first. Once given, a name stays with
// its file name for the process.
std::string UniqueNameOfSpec(const std::string& spec, const std::string& leaf_name, size_t extension) {
  static std::map<std::string, std::string> names;   // file name -> its unique name
  static std::map<std::string, std::string> takers;  // leaf name -> the file name that took it
  static std::set<std::string> given;                // every name handed out
  if (auto it = names.find(spec); it != names.end()) return it->second;
  const auto taken = takers.emplace(leaf_name, spec);
  std::string name = leaf_name;
  if (!taken.second || given.count(name) != 0) {
    name = spec.substr(0, spec.size() - extension);
    if (name == leaf_name) name = spec;
  }
  for (int n = 2; given.count(name) != 0; ++n) name = spec + "#" + std::to_string(n);
  given.insert(name);
  names.emplace(spec, name);
  return name;
}

std::string DisplayOfSpec(int kind, const std::string& spec) {
  const std::string leaf = Leaf(spec);
  const size_t dot = leaf.find_last_of('.');
  const size_t extension = dot == std::string::npos || dot == 0 ? 0 : leaf.size() - dot;
  const std::string leaf_name = leaf.substr(0, leaf.size() - extension);
  switch (kind) {
    case 2:
      return leaf;
    case 3:
      return spec;
    case 4:
      return UniqueNameOfSpec(spec, leaf_name, extension);
    default:
      return leaf_name;
  }
}

}  // namespace

namespace {
bool g_transient_retainable = false;
}  // namespace

bool PART_set_transient_retainable_mod_in_progress(bool on) {
  const bool was = g_transient_retainable;
  g_transient_retainable = on;
  return was;
}

bool PART_ask_transient_retainable_mod_in_progress() { return g_transient_retainable; }

bool PART_ask_transient_modification(tag_t part) {
  if (g_transient_retainable && part != NULL_TAG) return true;
  auto it = Transient().find(part);
  return it != Transient().end() && (it->second.scopes > 0 || it->second.flag);
}

bool PART_ask_transient_mod(tag_t part) {
  const auto it = Transient().find(part);
  return it != Transient().end() && it->second.flag;
}

void PART_set_transient_modification(tag_t part, bool on) {
  if (part == NULL_TAG) return;
  TransientState& state = Transient()[part];
  state.flag = on;
  if (state.scopes == 0 && !state.flag) Transient().erase(part);
}

namespace Kora::Part {

ScopedTransientMod::ScopedTransientMod(tag_t part) : part_(part) {
  if (part_ != NULL_TAG) ++Transient()[part_].scopes;
}

ScopedTransientMod::~ScopedTransientMod() {
  if (part_ == NULL_TAG) return;
  auto it = Transient().find(part_);
  if (it == Transient().end()) return;
  if (--it->second.scopes <= 0 && !it->second.flag) Transient().erase(it);
}

bool IsBeingClosed(tag_t part) {
  auto it = Closing().find(part);
  return it != Closing().end() && it->second > 0;
}

ScopedPartClosing::ScopedPartClosing(tag_t part) : part_(part) { ++Closing()[part_]; }

ScopedPartClosing::~ScopedPartClosing() {
  auto it = Closing().find(part_);
  if (it != Closing().end() && --it->second <= 0) Closing().erase(it);
  // A closed part's states go with it.
  if (!PART_is_part(part_)) {
    Transient().erase(part_);
    Facts().erase(part_);
  }
}

namespace Context {
tag_t GetCoreRootPartTag() { return CONTEXT_ask_root_part(); }
tag_t GetActiveRootPartTag() { return CONTEXT_ask_root_part(); }
tag_t GetActiveWorkOccTag() { return CONTEXT_ask_work_occ(); }
}  // namespace Context

}  // namespace Kora::Part

void PART_note_object_modified(tag_t object) {
  const tag_t part = PartOfObject(object);
  if (part != NULL_TAG && PART_ask_transient_modification(part)) return;
  RM_set_modified(object);
  PART__note_object_version(object);
  RM_notify_entity_modified(object, RM_MODIFIED_CHANGED);
}

bool PART_ask_modified(tag_t part) { return PART_is_part(part) && RM_ask_part_modified(part); }

char* PART_name_for_display(int kind, tag_t part) {
  const tag_t p = PART_is_part(part) ? part : PartOfObject(part);
  if (!PART_is_part(p)) return nullptr;
  const std::string file = PART_ask_filename_of_part(p);
  if (kind == 0 || file.empty()) return Copy(PART_ask_name(p));
  return Copy(DisplayOfSpec(kind, file));
}

char* PART_name_for_display(int kind, const char* file_spec) {
  if (file_spec == nullptr || file_spec[0] == '\0') return nullptr;
  return Copy(DisplayOfSpec(kind == 0 ? 1 : kind, file_spec));
}

char* PART_name_for_display_quiet(int kind, tag_t part) { return PART_name_for_display(kind, part); }
char* PART_name_for_display_quiet(int kind, const char* file_spec) { return PART_name_for_display(kind, file_spec); }

void PART_ask_ps_scale_factors(tag_t tag, double factors[2]) {
  const tag_t part = PART_is_part(tag) ? tag : PartOfObject(tag);
  const double model_to_kernel = PART_ask_units(part) == PART_UNITS_INCH ? 0.0254 : 0.001;  // raises for no part
  factors[0] = 1.0 / model_to_kernel;
  factors[1] = model_to_kernel;
}

const char* PART_ask_filename_of_tag(tag_t object) {
  const tag_t part = PART_is_part(object) ? object : PartOfObject(object);
  return PART_is_part(part) ? PART_ask_filename_of_part(part) : nullptr;
}

bool PART_ask_read_only(tag_t part) {
  const PartFacts* f = FactsOf(part);
  return f != nullptr && f->read_only;
}
void PART_set_read_only(tag_t part, bool read_only) {
  Facts()[part].read_only = read_only;
  HOST_note_change();
}
bool PART_ask_incomplete(tag_t part) {
  const PartFacts* f = FactsOf(part);
  return f != nullptr && f->incomplete;
}
void PART_set_incomplete(tag_t part, bool incomplete) {
  Facts()[part].incomplete = incomplete;
  HOST_note_change();
}
bool PART_is_workset(tag_t part) {
  const PartFacts* f = FactsOf(part);
  return f != nullptr && f->workset;
}
void PART_set_workset(tag_t part, bool workset) {
  Facts()[part].workset = workset;
  HOST_note_change();
}
bool PART_is_augmented_data_part(tag_t part) {
  const PartFacts* f = FactsOf(part);
  return f != nullptr && f->augmented;
}
void PART_set_augmented_data_part(tag_t part, bool augmented) {
  Facts()[part].augmented = augmented;
  HOST_note_change();
}
bool PART_ask_transient_object(tag_t part) {
  const PartFacts* f = FactsOf(part);
  return f != nullptr && f->transient;
}
void PART_set_transient_object(tag_t part, bool transient) {
  PartFacts& f = Facts()[part];
  f.transient = transient;
  // A part made transient stays initially transient for the session, also once it is saved.
  if (transient) f.initially_transient = true;
  HOST_note_change();
}
bool PART_ask_initially_transient(tag_t part) {
  const PartFacts* f = FactsOf(part);
  return f != nullptr && f->initially_transient;
}

bool RTENV_ask_cpd_active() { return g_cpd_active; }
void RTENV_set_cpd_active(bool active) {
  g_cpd_active = active;
  HOST_note_change();
}

const int PART_open_complete_reason = CALLBACK_add_reason("PART: open complete");
const int PART_open_as_part_reason = CALLBACK_add_reason("PART: open as part");
const int PART_save_complete_reason = CALLBACK_add_reason("PART: save complete");
const int PART_start_save_reason = CALLBACK_add_reason("PART: start of save");
const int PART_start_save_as_reason = CALLBACK_add_reason("PART: start of save as");
const int PART_fully_loaded_reason = CALLBACK_add_reason("PART: fully loaded");
const int PART_create_part_reason = CALLBACK_add_reason("PART: create");
const int PART_merge_reason = CALLBACK_add_reason("PART: merge");

bool Kora::PART_part::IsSubset() const { return PART_is_subset_part(GetTag()); }
bool Kora::PART_part::IsWorkset() const { return PART_is_workset(GetTag()); }
