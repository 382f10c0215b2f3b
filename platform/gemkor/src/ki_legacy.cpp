// The kernel's older interface: legacy interface parameters, the kernel error handler switches
// and hit list, the description of the last failure, the error exit, and lists.
#include <gemkor/ki.h>
#include <kora/error.h>

#include <cstdarg>

#include "assembly_internal.h"
#include "kernel_internal.h"

namespace gemkor {
namespace {

// Adapts calls that pass arguments by pointer and answer an ifail to the kernel's shared state,
// reached through K(). A routine that can fail runs its body as a lambda inside call(), where
// fail() abandons the work and call() yields the code that is copied to ifail. List routines first
// resolve the tag to a record of the right class, then check position and count, and only then
// move values. The handler switches, hit list and last-failure query touch the shared state
// directly, without call() and without an ifail. Lower-case entry points forward to their KI_
// twins.
void check_parameter(const int* parameter) {
  if (!parameter || *parameter < 1 || *parameter > 20) fail(QW_ERROR_bad_value);
}

Kind list_kind() { return Kind::list; }

// The reference is to the kernel's own record, so what a caller changes through it changes the
// list itself.
Record& need_list(const int* list) {
  if (!list) fail(QW_ERROR_bad_value);
  return need(*list, list_kind());
}

// Where a write of `count` values at `position` (0 appends) starts, or fails.
size_t write_start(size_t size, const int* position, const int* count) {
  if (!position || !count || *count < 0 || *position < 0) fail(QW_ERROR_bad_value);
  if (*position == 0) return size;
  // Position size + 1 is allowed and means the same as 0. With 5 values, position 6 starts at
  // index 5, while position 7 would leave a gap and fails.
  if (static_cast<size_t>(*position) > size + 1) fail(QW_ERROR_bad_index);
  return static_cast<size_t>(*position - 1);
}

// Unlike a write, a read must lie wholly inside the list, and position 0 has no meaning. An empty
// list has its own error, given before the position is judged, even for a count of 0.
size_t read_start(size_t size, const int* position, const int* count) {
  if (!position || !count || *count < 0) fail(QW_ERROR_bad_value);
  if (size == 0) fail(QW_ERROR_empty_list);
  // The test for a position below 1 must come first, or the subtraction would give a negative
  // number that turns huge when cast to size_t. With 5 values, position 4 and count 2 pass (3 + 2
  // = 5), and count 3 fails.
  if (*position < 1 || static_cast<size_t>(*position - 1) + static_cast<size_t>(*count) > size)
    fail(QW_ERROR_bad_index);
  return static_cast<size_t>(*position - 1);
}

// Overwrites from the start position and lengthens the list when the values run past its end; it
// never shortens it. With 3 values, position 3 and count 4 give start 2 and a new size of 6: the
// third value is replaced and three are added. All arguments are checked before the resize, so a
// refused write leaves the list as it was.
template <class T>
void put_values(std::vector<T>& list, const int* position, const int* count, const T* values) {
  size_t start = write_start(list.size(), position, count);
  if (*count > 0 && !values) fail(QW_ERROR_bad_value);
  if (start + static_cast<size_t>(*count) > list.size()) list.resize(start + static_cast<size_t>(*count));
  for (int i = 0; i < *count; ++i) list[start + static_cast<size_t>(i)] = values[i];
}

// The caller's array must have room for count values, since its size is not passed. It is written
// only after every check has passed.
template <class T>
void get_values(const std::vector<T>& list, const int* position, const int* count, T* values) {
  size_t start = read_start(list.size(), position, count);
  if (*count > 0 && !values) fail(QW_ERROR_bad_value);
  for (int i = 0; i < *count; ++i) values[i] = list[start + static_cast<size_t>(i)];
}

// Integer and tag lists both keep their values in ints, so this class test is all that stops one
// being used as the other. The failure names the list's tag.
Record& need_list_of(const int* list, int list_class) {
  Record& r = need_list(list);
  if (r.cls != list_class) fail(QW_ERROR_wrong_class, *list);
  return r;
}

// The length is the buffer's size on the way in, terminator included, and the number of characters
// copied on the way out, without it. A size of 5 for "CRLIST" gives "CRLI" and 4. Without a usable
// buffer the length, if given, becomes 0.
void copy_text(const char* from, char* text, int* text_length) {
  if (!text || !text_length || *text_length <= 0) {
    if (text_length) *text_length = 0;
    return;
  }
  size_t n = std::min(std::strlen(from), static_cast<size_t>(*text_length - 1));
  std::memcpy(text, from, n);
  text[n] = '\0';
  *text_length = static_cast<int>(n);
}

// Flags shared by the routines below; those that only read add kNoJournal.
const unsigned kKi = kNeedsSession | kLegacy;

// The host's handler of kernel failures: while enabled, a failing QW_ call raises host error
// 820000 + code (mild ones only while they are not ignored); a failing older-interface routine
// answers its ifail and leaves a line in the system log.
QW_ERROR_code_t HostErrorHandler(const QW_ERROR_sf_s* error, QW_LOGICAL_t older_interface) {
  const Kernel& k = K();
  if (!k.handler_enabled) return 0;
  // This comes before the mild test, so older-interface failures are logged whether or not mild
  // errors are ignored.
  if (older_interface) {
    ERROR_lprintf("Gemkor: %s failed with ifail %d (%s)\n", error->function, error->code, error_text(error->code));
    return 0;
  }
  if (k.ignore_mild && error->severity == QW_ERROR_mild) return 0;
  // Control must not come back from ERROR_raise: no value is returned after it.
  ERROR_raise(__FILE__, __LINE__, 820000 + error->code, "Gemkor ifail %d from %s", error->code, error->function);
}

}  // namespace
}  // namespace gemkor

using namespace gemkor;

extern "C" {

// Each parameter number has an integer and a real slot, and a null pointer leaves its slot
// unchanged. The number, 1 to 20, is the index itself, not shifted to start at 0.
void KI_seintp(const int* parameter, const int* int_value, const double* real_value, int* ifail) {
  int code = call(
      "KI_seintp", "SEINTP",
      [&] {
        check_parameter(parameter);
        if (int_value) K().int_params[*parameter] = *int_value;
        if (real_value) K().real_params[*parameter] = *real_value;
      },
      kKi);
  if (ifail) *ifail = code;
}

void KI_ouintp(const int* parameter, int* int_value, double* real_value, int* ifail) {
  int code = call(
      "KI_ouintp", "OUINTP",
      [&] {
        check_parameter(parameter);
        if (int_value) *int_value = K().int_params[*parameter];
        if (real_value) *real_value = K().real_params[*parameter];
      },
      kKi | kNoJournal);
  if (ifail) *ifail = code;
}

void seintp(const int* parameter, const int* int_value, const double* real_value, int* ifail) {
  KI_seintp(parameter, int_value, real_value, ifail);
}
void ouintp(const int* parameter, int* int_value, double* real_value, int* ifail) {
  KI_ouintp(parameter, int_value, real_value, ifail);
}

// Registers the handler whatever the switches say; they are read at each failure, so they can be
// set before or after this call.
int KI_init_qw() {
  if (!K().running) return QW_ERROR_not_started;
  const QW_ERROR_callbacks_s callbacks{HostErrorHandler};
  return QW_ERROR_register_callbacks(&callbacks);
}

// Starts nothing; it only tells whether the kernel is already running.
int KI_InitQP() { return K().running ? 0 : QW_ERROR_not_started; }

bool KI_is_qw_error_handler_enabled() { return K().handler_enabled; }
// The handler stays registered and merely returns 0 while this flag is off, so enabling it again
// needs no new registration.
void KI_disable_qw_error_handler() { K().handler_enabled = false; }
void KI_enable_qw_error_handler() { K().handler_enabled = true; }
void KI__set_ignore_mild_errors(bool ignore) { K().ignore_mild = ignore; }
bool KI__ask_ignore_mild_errors() { return K().ignore_mild; }

// Replaces the whole list. A count of 0 or less, or a null array, leaves it empty.
void KI_error_set_hit_list(int n_codes, const int* codes) {
  auto& list = K().hit_list;
  list.clear();
  if (n_codes > 0 && codes) list.assign(codes, codes + n_codes);
}

// The count must match the int arguments that follow, because va_arg cannot tell where they end.
void KI_error_vset_hit_list(int n_codes, ...) {
  auto& list = K().hit_list;
  list.clear();
  va_list args;
  va_start(args, n_codes);
  for (int i = 0; i < n_codes; ++i) list.push_back(va_arg(args, int));
  va_end(args);
}

// Both bounds are excluded: ifail 1 arrives as 820001 and is recognised, while 820000 itself,
// which would stand for ifail 0, is not.
bool KI_is_gemkor_error(int host_code) { return host_code > 820000 && host_code < 840000; }

// Every item answers both outputs: a text item leaves the number 0, and a numeric item leaves the
// text empty. A null or unknown item gives -1 and an empty text. Either output may be null.
void KI_oulerr(const int* item, int* int_value, char* text, int* text_length) {
  const LastError& e = K().last;
  int value = 0;
  const char* t = "";
  switch (item ? *item : 0) {
    case 13100:
      value = e.code;
      break;
    case 13101:
      t = e.routine ? e.routine : "";
      break;
    case 13102:
      t = error_name(e.code);
      break;
    case 13103:
      t = error_text(e.code);
      break;
    case 13104:  // the failing argument: not tracked by this kernel
    case 13105:  // its array index
    case 13106:
      value = -1;
      break;  // its list entry
    case 13107:
      // Entity 0 means the failure named none, and is answered as -1 like the other untracked
      // items.
      value = e.entity != 0 ? e.entity : -1;
      break;
    case 13108:
      t = e.function ? e.function : "";
      break;
    default:
      value = -1;
      break;
  }
  if (int_value) *int_value = value;
  copy_text(t, text, text_length);
}

// Raises the host error whether or not the handler is enabled. A null code counts as an internal
// error.
void KI__error(const int* code) {
  int c = code ? *code : QW_ERROR_internal;
  ERROR_raise(__FILE__, __LINE__, 820000 + c, "Gemkor ifail %d: %s", c, error_text(c));
}

void KI_crlist(const int* list_type, int* list, int* ifail) {
  int code = call(
      "KI_crlist", "CRLIST",
      [&] {
        // Both pointers are checked before the tag is zeroed, so a refused list type leaves the
        // caller with 0 and not a stale tag.
        if (!list_type || !list) fail(QW_ERROR_bad_value);
        *list = 0;
        if (*list_type != QW_CLASS_int_list && *list_type != QW_CLASS_real_list && *list_type != QW_CLASS_tag_list) {
          fail(QW_ERROR_bad_value);
        }
        Record r;
        r.kind = Kind::list;
        r.cls = *list_type;
        // The tag is handed to the caller only once its record has been added.
        int tag = new_tag();
        add_record(tag, std::move(r));
        *list = tag;
      },
      kKi);
  if (ifail) *ifail = code;
}

void KI_delist(const int* list, int* ifail) {
  int code = call(
      "KI_delist", "DELIST",
      [&] {
        // Checked first, so that a tag of another kind is refused and not killed.
        need_list(list);
        kill(*list);
      },
      kKi);
  if (ifail) *ifail = code;
}

void KI_colist(const int* list, int* count, int* ifail) {
  int code = call(
      "KI_colist", "COLIST",
      [&] {
        if (!count) fail(QW_ERROR_bad_value);
        // Only real lists keep their values in reals; the other two classes are counted in ints.
        const Record& r = need_list(list);
        *count = static_cast<int>(r.cls == QW_CLASS_real_list ? r.reals.size() : r.ints.size());
      },
      kKi | kNoJournal);
  if (ifail) *ifail = code;
}

void KI_ptinli(const int* list, const int* position, const int* count, const int* values, int* ifail) {
  int code = call(
      "KI_ptinli", "PTINLI", [&] { put_values(need_list_of(list, QW_CLASS_int_list).ints, position, count, values); },
      kKi);
  if (ifail) *ifail = code;
}

void KI_ptrlli(const int* list, const int* position, const int* count, const double* values, int* ifail) {
  int code = call(
      "KI_ptrlli", "PTRLLI", [&] { put_values(need_list_of(list, QW_CLASS_real_list).reals, position, count, values); },
      kKi);
  if (ifail) *ifail = code;
}

// Tags are stored as given: nothing on this path checks that they name existing entities.
void KI_pttgli(const int* list, const int* position, const int* count, const int* values, int* ifail) {
  int code = call(
      "KI_pttgli", "PTTGLI", [&] { put_values(need_list_of(list, QW_CLASS_tag_list).ints, position, count, values); },
      kKi);
  if (ifail) *ifail = code;
}

void KI_gtinli(const int* list, const int* position, const int* count, int* values, int* ifail) {
  int code = call(
      "KI_gtinli", "GTINLI", [&] { get_values(need_list_of(list, QW_CLASS_int_list).ints, position, count, values); },
      kKi | kNoJournal);
  if (ifail) *ifail = code;
}

void KI_gtrlli(const int* list, const int* position, const int* count, double* values, int* ifail) {
  int code = call(
      "KI_gtrlli", "GTRLLI", [&] { get_values(need_list_of(list, QW_CLASS_real_list).reals, position, count, values); },
      kKi | kNoJournal);
  if (ifail) *ifail = code;
}

void KI_gttgli(const int* list, const int* position, const int* count, int* values, int* ifail) {
  int code = call(
      "KI_gttgli", "GTTGLI", [&] { get_values(need_list_of(list, QW_CLASS_tag_list).ints, position, count, values); },
      kKi | kNoJournal);
  if (ifail) *ifail = code;
}

// Deletes by kind, since each kind needs its own clean-up. Faces, edges and other parts of a body
// reach the default case and are refused; they cannot be deleted apart from their body here.
void KI_delent(const int* entity, int* ifail) {
  int code = call(
      "KI_delent", "DELENT",
      [&] {
        if (!entity) fail(QW_ERROR_bad_value);
        Record& r = need(*entity);
        switch (r.kind) {
          case Kind::body:
            kill_body(*entity);
            return;
          case Kind::list:
            // An assembly is also a record of kind list, so it must be recognised before the plain
            // kill, which would skip kill_assembly.
            if (is_assembly(*entity)) {
              kill_assembly(*entity);
              return;
            }
            kill(*entity);
            return;
          case Kind::transf:
            kill(*entity);
            return;
          case Kind::attrib: {
            // Read before the kill, because r refers to the record being removed; the partition is
            // then marked as changed.
            int partition = r.partition;
            kill(*entity);
            touch(partition);
            return;
          }
          case Kind::point:
          case Kind::curve:
          case Kind::surf:
            // Geometry that still has an owner is in use and is refused; only free-standing
            // points, curves and surfaces go.
            if (r.owner != 0) fail(QW_ERROR_wrong_class, *entity);
            kill(*entity);
            return;
          default:
            fail(QW_ERROR_wrong_class, *entity);
        }
      },
      kKi);
  if (ifail) *ifail = code;
}

void crlist(const int* list_type, int* list, int* ifail) { KI_crlist(list_type, list, ifail); }
void delist(const int* list, int* ifail) { KI_delist(list, ifail); }
void colist(const int* list, int* count, int* ifail) { KI_colist(list, count, ifail); }
void ptinli(const int* list, const int* position, const int* count, const int* values, int* ifail) {
  KI_ptinli(list, position, count, values, ifail);
}
void ptrlli(const int* list, const int* position, const int* count, const double* values, int* ifail) {
  KI_ptrlli(list, position, count, values, ifail);
}
void pttgli(const int* list, const int* position, const int* count, const int* values, int* ifail) {
  KI_pttgli(list, position, count, values, ifail);
}
void gtinli(const int* list, const int* position, const int* count, int* values, int* ifail) {
  KI_gtinli(list, position, count, values, ifail);
}
void gtrlli(const int* list, const int* position, const int* count, double* values, int* ifail) {
  KI_gtrlli(list, position, count, values, ifail);
}
void gttgli(const int* list, const int* position, const int* count, int* values, int* ifail) {
  KI_gttgli(list, position, count, values, ifail);
}
void delent(const int* entity, int* ifail) { KI_delent(entity, ifail); }

}  // extern "C"
