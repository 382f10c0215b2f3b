// The kernel's entity table, the call wrapper with the error handler, failure texts, kernel
// memory handed to callers, and the journal written through the frustrum.
#include <gemkor/ki.h>
#include <gemkor/qw_monitor.h>
#include <gemkor/qw_part.h>
#include <gemkor/qw_session.h>
#include <kora/error.h>

#include <algorithm>
#include <cstdlib>

#include "kernel_internal.h"

namespace gemkor {

// Keeps the state behind the kernel's entry points in the one Kernel that K() returns, without
// taking a lock. Public functions mostly run through call(), which opens a CallScope, runs enter()
// and the body, and lets finish() turn a thrown Failure into a code, a LastError and perhaps a
// handler call. Tags from new_tag() lead to records stored by add_record(), looked up by find()
// and need(), and removed by kill(). Blocks from kernel_alloc() are registered so that
// QW_MEMORY_free() can return each to the allocator it came from. The journal gets its lines from
// enter(), for outermost calls only.
Kernel& K() {
  static Kernel* kernel = new Kernel();  // lives for the process: callers may ask after exit handlers run
  return *kernel;
}

namespace {

struct ErrorText {
  int code;
  const char* name;
  const char* text;
};

// Searched from the top by error_text() and error_name(), so the first entry with a code wins. A
// code without an entry still gets fallback words, never a null pointer.
constexpr ErrorText kErrorTexts[] = {
    {QW_ERROR_empty_list, "QW_ERROR_empty_list", "the list is empty"},
    {QW_ERROR_zero_mass, "QW_ERROR_zero_mass", "the mass properties are of something without mass"},
    {QW_ERROR_not_journalling, "QW_ERROR_not_journalling", "the session is not journalling"},
    {QW_ERROR_internal, "QW_ERROR_internal", "unspecified fault inside the kernel"},
    {QW_ERROR_no_memory, "QW_ERROR_no_memory", "the kernel ran out of memory"},
    {QW_ERROR_unsupported, "QW_ERROR_unsupported", "the operation is not supported by this kernel"},
    {QW_ERROR_size_box, "QW_ERROR_size_box", "geometry lies outside the size box"},
    {QW_ERROR_not_an_entity, "QW_ERROR_not_an_entity", "the tag is not a live entity"},
    {QW_ERROR_wrong_class, "QW_ERROR_wrong_class", "the entity is of the wrong class"},
    {QW_ERROR_bad_value, "QW_ERROR_bad_value", "an argument has an invalid value"},
    {QW_ERROR_bad_option, "QW_ERROR_bad_option", "an option record is invalid"},
    {QW_ERROR_bad_index, "QW_ERROR_bad_index", "an index is out of range"},
    {QW_ERROR_not_in_same_partition, "QW_ERROR_not_in_same_partition", "the entities lie in different partitions"},
    {QW_ERROR_partition_current, "QW_ERROR_partition_current", "the partition is current"},
    {QW_ERROR_not_started, "QW_ERROR_not_started", "the kernel session is not started"},
    {QW_ERROR_bad_data, "QW_ERROR_bad_data", "the data are not a valid transmit stream"},
    {QW_ERROR_disk_full, "QW_ERROR_disk_full", "the disk is full"},
    {QW_ERROR_boolean_failed, "QW_ERROR_boolean_failed", "the boolean failed"},
    {QW_ERROR_boolean_empty, "QW_ERROR_boolean_empty", "the boolean result is empty"},
    {QW_ERROR_mass_props_failed, "QW_ERROR_mass_props_failed", "mass properties could not be evaluated"},
    {QW_ERROR_fru_error, "QW_ERROR_fru_error", "a frustrum callback failed"},
    {QW_ERROR_fru_missing, "QW_ERROR_fru_missing", "the frustrum is not registered"},
    {QW_ERROR_key_not_found, "QW_ERROR_key_not_found", "no file of that key"},
    {QW_ERROR_missing_geom, "QW_ERROR_missing_geom", "the topology lacks the geometry the call needs"},
    {QW_ERROR_already_started, "QW_ERROR_already_started", "the kernel session is already started"},
    {QW_ERROR_mark_failed, "QW_ERROR_mark_failed", "the mark could not be made"},
    {QW_ERROR_rollback_failed, "QW_ERROR_rollback_failed", "the mark cannot be rolled to"},
    {QW_ERROR_attrib_exists, "QW_ERROR_attrib_exists", "the owner already has an attribute of this definition"},
    {QW_ERROR_attdef_exists, "QW_ERROR_attdef_exists", "an attribute definition of that name exists"},
    {QW_ERROR_bad_owner, "QW_ERROR_bad_owner", "the attribute definition does not allow this owner"},
    {QW_ERROR_bad_field, "QW_ERROR_bad_field", "the attribute field does not match its definition"},
    {QW_ERROR_facets_as_text, "QW_ERROR_facets_as_text", "facet geometry cannot be transmitted as text"},
    {QW_ERROR_version_mismatch, "QW_ERROR_version_mismatch", "facet kernel and kernel versions do not match"},
    {5040, "QW_ERROR_has_approx", "the face already carries an approximation"},
    {5041, "QW_ERROR_no_approx", "the face carries no approximation"},
};

bool in_list(const std::vector<int>& list, int code) { return std::find(list.begin(), list.end(), code) != list.end(); }

}  // namespace

const char* error_text(int code) {
  if (code == 0) return "";
  for (const ErrorText& e : kErrorTexts) {
    if (e.code == code) return e.text;
  }
  return "unknown failure";
}

const char* error_name(int code) {
  if (code == 0) return "QW_ERROR_no_errors";
  for (const ErrorText& e : kErrorTexts) {
    if (e.code == code) return e.name;
  }
  return "QW_ERROR_unknown";
}

int severity_of(int code) {
  if (code == QW_ERROR_internal || code == QW_ERROR_no_memory) return QW_ERROR_serious;
  return QW_ERROR_mild;
}

// The two name pointers are kept as they are and end up in Kernel::last, which outlives the call,
// so pass string literals or other static text.
CallScope::CallScope(const char* function, const char* routine, unsigned flags)
    : function_(function), routine_(routine), flags_(flags) {
  Kernel& k = K();
  ++k.depth;
  // Takes the hit list away from the kernel: it serves the first call opened after it was set, and
  // calls nested in that one start with an empty list.
  hits_.swap(k.hit_list);
  k.hit_list.clear();
}

CallScope::~CallScope() {
  // Still open only when finish() was not reached, as when an exception that call() does not catch
  // unwinds through it. Without this the depth would stay raised and later outer calls would pass
  // for nested ones.
  if (open_) --K().depth;
}

// Runs inside the try block of call(), so a failure here skips the body and is answered as a code
// like any other. The depth already includes this call: 1 means a caller's own call, 2 or more a
// call the kernel makes of itself.
void CallScope::enter() {
  Kernel& k = K();
  // The call monitor counts what callers ask of the kernel, not the kernel's calls of itself.
  if (k.depth == 1) QWMON_count_call(function_);
  if ((flags_ & kNeedsSession) && !k.running) fail(QW_ERROR_not_started);
  if (k.depth == 1 && !k.fail_next_function.empty() && k.fail_next_function == function_) {
    // Cleared before failing, so the arranged failure strikes once and the next call of the same
    // function runs normally.
    k.fail_next_function.clear();
    fail(k.fail_next_code);
  }
  // Comes after the checks above and before the body: a call refused by them leaves no line, while
  // one whose body fails does.
  if (k.journalling && k.depth == 1 && !(flags_ & kNoJournal)) journal_write_line(function_);
}

int CallScope::finish(int code, int entity, const char* detail) {
  Kernel& k = K();
  // The scope is closed before the handler runs, because the handler may raise a host error and
  // never come back here. The destructor then does not lower the depth a second time.
  open_ = false;
  --k.depth;
  if (code == 0) return 0;
  // Set at any depth, and left alone by a successful call, so the last error stays until another
  // failure or QW_ERROR_clear_last().
  k.last = LastError{code, severity_of(code), function_, routine_, entity};
  if (code == QW_ERROR_internal && detail && *detail) ERROR_lprintf("Gemkor: %s: %s\n", function_, detail);
  // A code on the hit list is one the caller expects: it is recorded and returned, but the handler
  // is not told.
  if (in_list(hits_, code) || k.error_callbacks.handler_fn == nullptr) return code;
  const QW_ERROR_sf_s error{code, severity_of(code), function_, routine_, entity};
  k.error_callbacks.handler_fn(&error, (flags_ & kLegacy) ? QW_LOGICAL_true : QW_LOGICAL_false);
  return code;
}

// Entity table.

int new_tag() {
  Kernel& k = K();
  // Refusing here keeps the signed counter from overflowing; the highest tag handed out is
  // 2147483646.
  if (k.next_tag == INT32_MAX) fail(QW_ERROR_no_memory);
  return k.next_tag++;
}

// The pointer stays good while other records are added or removed, since unordered_map does not
// move its elements, but it dies when this tag is killed.
Record* find(int tag) {
  auto& records = K().records;
  auto it = records.find(tag);
  return it == records.end() ? nullptr : &it->second;
}

Record& need(int tag) {
  Record* r = find(tag);
  if (!r) fail(QW_ERROR_not_an_entity, tag);
  return *r;
}

Record& need(int tag, Kind kind) {
  Record& r = need(tag);
  if (r.kind != kind) fail(QW_ERROR_wrong_class, tag);
  return r;
}

Record& need_body(int tag) { return need(tag, Kind::body); }

// The kind must be one that topol_of_kind() knows, since its -1 is not checked here. The data
// pointer is borrowed from the body's record, so it must not be kept past a change of shape or the
// end of the body.
TopolRef need_topol(int tag, Kind kind) {
  Record& r = need(tag, kind);
  const Record& b = need(r.body, Kind::body);
  return TopolRef{&r, b.body_data.get(), static_cast<TopolKind>(topol_of_kind(kind)), r.index};
}

TopolRef need_any_topol(int tag) {
  Record& r = need(tag);
  // A body has no slot in the topology arrays, hence the index of -1; test the kind before using
  // the index.
  if (r.kind == Kind::body) return TopolRef{&r, r.body_data.get(), kTopolKinds, -1};
  int k = topol_of_kind(r.kind);
  if (k < 0) fail(QW_ERROR_wrong_class, tag);
  const Record& b = need(r.body, Kind::body);
  return TopolRef{&r, b.body_data.get(), static_cast<TopolKind>(k), r.index};
}

namespace {

bool IsBoardTopology(Kind kind) { return kind == Kind::body || kind == Kind::face || kind == Kind::edge; }
bool IsGroup(const Record& r) { return r.kind == Kind::list && r.cls == QW_CLASS_group; }

}  // namespace

// Reads the owner from the table, so it has to be called while the owner's record still exists.
// Attributes of bodies and other owners record nothing.
void board_record_attrib_owner(const Record& attrib) {
  const Record* owner = find(attrib.owner);
  if (owner && (owner->kind == Kind::face || owner->kind == Kind::edge)) {
    board_record(kBoardAttribChange, owner->cls, attrib.owner, owner->body);
  }
}

// Storing under a tag already in the table replaces the record in place and sends no create event.
// Partition 0 means session level, so such a record joins no member set.
Record& add_record(int tag, Record record) {
  auto [it, inserted] = K().records.insert_or_assign(tag, std::move(record));
  if (it->second.partition) add_member(it->second.partition, tag);
  if (inserted && IsBoardTopology(it->second.kind)) {
    board_record(kBoardCreate, it->second.cls, tag, it->second.body);
  }
  if (inserted && it->second.kind == Kind::attrib) board_record_attrib_owner(it->second);
  return it->second;
}

Record& partition_record(int partition) { return need(partition, Kind::partition); }

void add_member(int partition, int tag) {
  Record* p = find(partition);
  if (p && p->partition_data) p->partition_data->members.insert(tag);
}

void remove_member(int partition, int tag) {
  Record* p = find(partition);
  if (p && p->partition_data) p->partition_data->members.erase(tag);
}

void touch(int partition) {
  Record* p = find(partition);
  if (p && p->partition_data) p->partition_data->at_pmark = false;
}

void kill(int tag) {
  Record* r = find(tag);
  if (!r) return;
  std::vector<int> attribs;
  // Emptied first because killing an attribute also removes it from its owner's list, which would
  // otherwise change the vector being looped over.
  attribs.swap(r->attribs);
  for (int a : attribs) kill(a);
  r = find(tag);
  for (int Record::*owned : {&Record::geometry, &Record::fin_curve}) {
    const int g = r->*owned;
    if (g == 0) continue;
    // The link is cut before the geometry goes, so the topology never names a dead tag.
    r->*owned = 0;
    kill(g);
    r = find(tag);
  }
  // Must precede the erase, as it reads the class and body from the record. For a face with one
  // attribute, the attribute change is reported first, from the nested kill, and the face's
  // deletion after it.
  if (IsBoardTopology(r->kind) || IsGroup(*r)) board_record(kBoardDelete, r->cls, tag, r->body);
  if (r->kind == Kind::attrib) {
    board_record_attrib_owner(*r);
    if (Record* owner = find(r->owner)) {
      auto& list = owner->attribs;
      list.erase(std::remove(list.begin(), list.end(), tag), list.end());
    }
  }
  if (r->kind == Kind::surf || r->kind == Kind::curve || r->kind == Kind::point) {
    if (Record* owner = find(r->owner)) {
      if (owner->geometry == tag) owner->geometry = 0;
      if (owner->fin_curve == tag) owner->fin_curve = 0;
    }
  }
  if (r->partition) remove_member(r->partition, tag);
  K().records.erase(tag);
}

void kill_body(int body) {
  Record& b = need_body(body);
  // This copy keeps the tag arrays alive for the loop below, whatever happens to the body's
  // record.
  std::shared_ptr<const BodyData> data = b.body_data;
  int partition = b.partition;
  for (int k = 0; k < kTopolKinds; ++k) {
    for (int t : data->tags[k]) kill(t);
  }
  // Groups of the part die with it.
  if (Record* p = find(partition); p && p->partition_data) {
    // Gathered first and killed afterwards, since kill() erases from the member set and would
    // invalidate the iterator of the loop.
    std::vector<int> groups;
    for (int t : p->partition_data->members) {
      const Record* r = find(t);
      if (r && r->kind == Kind::list && r->cls == QW_CLASS_group && r->body == body) groups.push_back(t);
    }
    for (int g : groups) kill(g);
  }
  kill(body);
  // Looks the partition up by the number saved earlier; the reference b is dangling once the body
  // is killed. Clearing at_pmark notes that the partition has moved away from its mark.
  if (Record* p = find(partition); p && p->partition_data) {
    auto& bodies = p->partition_data->bodies;
    bodies.erase(std::remove(bodies.begin(), bodies.end(), body), bodies.end());
    p->partition_data->at_pmark = false;
  }
}

// Kernel memory.

void* kernel_alloc(size_t bytes) {
  Kernel& k = K();
  // A request for nothing still gets a real block with an address of its own, which can be
  // registered and freed.
  if (bytes == 0) bytes = 1;
  // The frustrum's allocator takes its size as an int, so the cast below must not overflow.
  if (bytes > static_cast<size_t>(INT32_MAX)) fail(QW_ERROR_no_memory);
  void* memory = nullptr;
  bool from_frustrum = false;
  if (k.fru.fmallo) {
    int n = static_cast<int>(bytes);
    char* p = nullptr;
    int ifail = 0;
    k.fru.fmallo(&n, &p, &ifail);
    if (ifail != 0 || !p) fail(QW_ERROR_no_memory);
    memory = p;
    from_frustrum = true;
  } else {
    memory = std::malloc(bytes);
    if (!memory) fail(QW_ERROR_no_memory);
  }
  // An address the caller freed with the host's own free function may come back: forget the old block.
  auto [it, inserted] = k.allocations.try_emplace(memory, Allocation{bytes, from_frustrum});
  // With a stale record of 100 bytes at this address and a new block of 40, the total drops by 100
  // here and rises by 40 below.
  if (!inserted) {
    k.allocated_bytes -= static_cast<int64_t>(it->second.bytes);
    it->second = Allocation{bytes, from_frustrum};
  }
  k.allocated_bytes += static_cast<int64_t>(bytes);
  return memory;
}

char* kernel_string(const std::string& text) {
  char* out = static_cast<char*>(kernel_alloc(text.size() + 1));
  std::memcpy(out, text.c_str(), text.size() + 1);
  return out;
}

void answer_tags(const std::vector<int>& tags, int* n, int** out) {
  // Allocated before either argument is written, so running out of memory leaves both untouched.
  // An empty list answers a count of 0 and a null array.
  int* array = out ? kernel_array(tags) : nullptr;
  if (n) *n = static_cast<int>(tags.size());
  if (out) *out = array;
}

// Journal: lines of text through guise 3.

void journal_write_line(const std::string& line) {
  Kernel& k = K();
  if (!k.journalling || !k.fru.ffwrit) return;
  // A longer line is cut, so at most 3001 bytes go out, newline included.
  std::string text = line.substr(0, 3000);
  text += '\n';
  int guise = QW_SESSION_journal_guise;
  int count = static_cast<int>(text.size());
  int ifail = 0;
  k.fru.ffwrit(&guise, &k.journal_channel, &count, text.data(), &ifail);
  if (ifail != 0) {
    ERROR_lprintf("Gemkor: journal write failed with status %d; journalling stops\n", ifail);
    int action = QW_FRU_close_abort;
    int close_fail = 0;
    if (k.fru.ffclos) k.fru.ffclos(&guise, &k.journal_channel, &action, &close_fail);
    k.journalling = false;
  }
}

void journal_open(const char* name) {
  Kernel& k = K();
  if (!k.fru.ffopwr || !k.fru.ffwrit || !k.fru.ffclos) fail(QW_ERROR_fru_missing);
  int guise = QW_SESSION_journal_guise;
  int format = QW_FRU_format_text;
  int name_length = static_cast<int>(std::strlen(name));
  static const char kPart2[] = "JOURNAL=gemkor_1;";
  // The length leaves out the terminating null: the array has 18 bytes, the text 17.
  int part2_length = static_cast<int>(sizeof(kPart2) - 1);
  int indexed = 0;
  int channel = 0;
  int ifail = 0;
  k.fru.ffopwr(&guise, &format, name, &name_length, kPart2, &part2_length, &indexed, &channel, &ifail);
  if (ifail != 0) fail(ifail == QW_FRU_disk_full ? QW_ERROR_disk_full : QW_ERROR_fru_error);
  k.journal_channel = channel;
  // Has to be set before the heading is written, because journal_write_line() does nothing while
  // journalling is off.
  k.journalling = true;
  journal_write_line("# Gemkor journal");
}

void journal_close() {
  Kernel& k = K();
  if (!k.journalling) return;
  journal_write_line("# end of journal");
  if (!k.journalling) return;  // the last write failed and closed it
  int guise = QW_SESSION_journal_guise;
  int action = QW_FRU_close_normal;
  int ifail = 0;
  k.fru.ffclos(&guise, &k.journal_channel, &action, &ifail);
  if (ifail != 0) ERROR_lprintf("Gemkor: journal close failed with status %d\n", ifail);
  k.journalling = false;
  k.journal_channel = 0;
}

}  // namespace gemkor

using namespace gemkor;

extern "C" {

QW_ERROR_code_t QW_MEMORY_set_block_size(int bytes) {
  return call(
      "QW_MEMORY_set_block_size", "SEBLSZ",
      [&] {
        if (bytes < 0) fail(QW_ERROR_bad_value);
        K().block_size = bytes;
      },
      0);
}

QW_ERROR_code_t QW_MEMORY_ask_block_size(int* bytes) {
  return call(
      "QW_MEMORY_ask_block_size", "OUBLSZ",
      [&] {
        if (!bytes) fail(QW_ERROR_bad_value);
        *bytes = K().block_size;
      },
      kNoJournal);
}

QW_ERROR_code_t QW_MEMORY_free(void* memory) {
  return call(
      "QW_MEMORY_free", "FREMEM",
      [&] {
        // Freeing null succeeds and does nothing.
        if (!memory) return;
        Kernel& k = K();
        auto it = k.allocations.find(memory);
        // Catches addresses that kernel_alloc() did not hand out and blocks already freed.
        if (it == k.allocations.end()) fail(QW_ERROR_bad_value);
        Allocation a = it->second;
        // The record goes before the block does, so a block whose release fails is forgotten too,
        // and freeing it again answers a bad value.
        k.allocations.erase(it);
        k.allocated_bytes -= static_cast<int64_t>(a.bytes);
        if (a.from_frustrum) {
          if (!k.fru.fmfree) return;  // the allocator went away with its table; nothing safe to do
          int n = static_cast<int>(a.bytes);
          char* p = static_cast<char*>(memory);
          int ifail = 0;
          k.fru.fmfree(&n, &p, &ifail);
          if (ifail != 0) fail(QW_ERROR_fru_error);
        } else {
          std::free(memory);
        }
      },
      kNoJournal);
}

// Bypasses call(), so asking works without a session and neither overwrites the error being asked
// about nor reaches the handler.
QW_ERROR_code_t QW_ERROR_ask_last(QW_ERROR_sf_s* last) {
  if (!last) return QW_ERROR_bad_value;
  const LastError& e = K().last;
  *last = QW_ERROR_sf_s{e.code, e.severity, e.function, e.routine, e.entity};
  return 0;
}

QW_ERROR_code_t QW_ERROR_clear_last(QW_LOGICAL_t* was_error) {
  Kernel& k = K();
  // Must be read before the reset on the next line, which would make the answer false every time.
  if (was_error) *was_error = k.last.code != 0 ? QW_LOGICAL_true : QW_LOGICAL_false;
  k.last = LastError{};
  return 0;
}

const char* QW_ERROR_ask_text(QW_ERROR_code_t code) { return error_text(code); }

// Null removes the handler; failures are then only recorded and returned as codes.
QW_ERROR_code_t QW_ERROR_register_callbacks(const QW_ERROR_callbacks_s* callbacks) {
  K().error_callbacks = callbacks != nullptr ? *callbacks : QW_ERROR_callbacks_s{};
  return 0;
}

QW_ERROR_code_t QW_ERROR_ask_callbacks(QW_ERROR_callbacks_s* callbacks) {
  if (!callbacks) return QW_ERROR_bad_value;
  *callbacks = K().error_callbacks;
  return 0;
}

}  // extern "C"
