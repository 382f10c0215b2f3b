// The host automation runtime: the journal of automation calls (kept in memory, written as text,
// replayed), the descriptions of automation classes and enumerations, the registries of class
// interfaces and file initialisers, the entry guard of exported entry points, builder
// initialisation and the pause of journalling.
#pragma once

#include <kora/om.h>
#include <kora/tag.h>
#include <kora/ustring.h>

#include <csetjmp>
#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

// Failures of the runtime (3610001 on).
constexpr int JAM_ERR_NO_OPEN_CALL = 3610001;      // an operand or end recorded with no call open
constexpr int JAM_ERR_TOGGLE_STATE = 3610002;      // a feature toggle is not in the state a class needs
constexpr int JAM_ERR_BAD_JOURNAL = 3610003;       // journal text that cannot be read
constexpr int JAM_ERR_NO_REPLAY = 3610004;         // a journalled member the runtime cannot replay
constexpr int JAM_ERR_REPLAY_OBJECT = 3610005;     // the object of a replayed call does not exist
constexpr int JAM_ERR_CALL_OPERAND = 3610006;      // a replay read an operand of another kind or beyond the call
constexpr int JAM_ERR_NO_OWNER = 3610007;          // no property owner for a named attribute
constexpr int JAM_ERR_NAMED_ATTRIBUTE = 3610008;   // a named attribute value that its property cannot take
constexpr int JAM_ERR_PROPERTY_KIND = 3610009;     // a property value read as another kind than it is
constexpr int JAM_ERR_OWNER_REGISTERED = 3610010;  // a second property owner for one class
constexpr int JAM_ERR_NO_PROPERTY = 3610011;       // a property that no owner of the class knows
constexpr int JAM_ERR_BAD_CLASS = 3610012;         // a class description that contradicts an earlier one
constexpr int JAM_ERR_NO_FIND_OBJECT = 3610013;    // a collection class that declares no find-object function
constexpr int JAM_ERR_DISPOSED = 3610014;          // a transient object disposed of already
constexpr int JAM_ERR_CANNED_TAG = 3610015;        // a canned tag the runtime does not know

// Exception codes handed to the entry guard's filter: a C++ exception, or a machine fault
// (JAM_EXCEPTION_FAULT_BASE plus the signal number).
constexpr unsigned JAM_EXCEPTION_CPP = 1;
constexpr unsigned JAM_EXCEPTION_FAULT_BASE = 0x100;

// The status an entry point returns when its guard takes an exception.
constexpr int JAM_GUARD_STATUS = 65;

struct JAM_type_class_s;
struct JAM_type_enum_s;
struct JAM_type_struct_s;
using JAM_ParameterAttribute = int;
using JAM_method_attribute_t = int;
using JAM_class_attribute_t = int;

namespace Kora::JAM {
class Call;

// How the journal expresses a value of an id class (a class whose values are plain numbers, such
// as palette colours): as a call that finds the value again, `<owning object>.<method>(<args>)`
// on an object of the creator's class.
class IdClassObjectCreator {
 public:
  virtual ~IdClassObjectCreator() = default;
  virtual const char* GetCreatorMethod() const = 0;
  // A new SM text the caller frees.
  virtual char* GetCreatorMethodArgs(int value) const = 0;
  virtual tag_t GetCreatorOwningObject() const = 0;
  virtual const char* GetCreatorClassName() const = 0;
};
}  // namespace Kora::JAM

// Objects the runtime names without a journal identifier of their own.
enum JAM_canned_tag_t {
  JAM_CANNED_TAG_DISPLAY_PART = 3,
  JAM_CANNED_TAG_WORK_PART = 4,
};
// The tag a canned tag names now (NULL_TAG when there is no such object now); JAM_ERR_CANNED_TAG
// for a value that is no canned tag.
tag_t JAM_get_canned_tag(JAM_canned_tag_t canned);

// The naming context of a part's objects of one kind (".IrayPlusMatAttrs", ".CgfxAttrs", ...): the context a
// journal names those objects in, unique within it.
Kora::OM::SidContext JAM_create_naming_context(tag_t part, const Kora::UString& name);

// A member's replay function: performs the call a record describes and stores its status in it.
using JAM_replay_fn_t = void (*)(Kora::JAM::Call& call);
// A class initialisation or tear-down of a binding file.
using JAM_class_fn_t = void (*)();
// A builder class's initialisation function: the builder's tag and whether defaults are asked.
using JAM_builder_init_fn_t = void (*)(tag_t builder, bool defaults);
// A class's autotest print function: the address of the object's value (its tag, or its
// pointer), a label (may be null) and a flag handed on to the print calls.
using JAM_print_fn_t = void (*)(const void* object_value, const char* label, int flag);
// A collection class's find-object function: the object of the collection (its tag) whose journal
// identifier is the text; 0 with the object, else a code.
using JAM_find_object_fn_t = int (*)(tag_t collection, const char* identifier, tag_t* found);

// What the guard's filter is told of an exception.
struct JAM_exception_info_s {
  std::exception_ptr exception;  // the C++ exception (null for a machine fault)
  int signal = 0;                // the signal of a machine fault
  const char* text = nullptr;    // what() of a standard exception, or the signal's name
};

// ---- Recording -----------------------------------------------------------------------------------
// A call opens with JAM_start_call or JAM_start_property_call, records its object and operands,
// JAM_end_of_arguments, and closes with JAM_end_call, where results and outputs are read (only
// when the status is 0). Only calls made while no other call is open and journalling is not paused
// become journal records; nested and paused calls open and close without a record.
void JAM_start_call(JAM_type_class_s* class_type, const char* method, JAM_replay_fn_t replay);
// method_type: 1 getter, 2 setter.
void JAM_start_property_call(JAM_type_class_s* class_type, int method_type, const char* property,
                             JAM_replay_fn_t replay);
void JAM_set_method_attributes(JAM_method_attribute_t attributes);
void JAM_set_javascript_method(const char* name);
void JAM_this(tag_t object);
void JAM_this_implicit();
// A pointer object: an object-manager object is recorded by its tag (and found by it on replay).
void JAM_this_object(const Kora::OM::Object* object);
void JAM_this_raw_ptr(const void* object);
template <class T>
void JAM_this_ptr(const T* object) {
  if constexpr (std::is_base_of_v<Kora::OM::Object, T>) {
    JAM_this_object(object);
  } else {
    JAM_this_raw_ptr(object);
  }
}

void JAM_in_tag(JAM_type_class_s* class_type, const tag_t* value, const char* name);
void JAM_in_tag_array(JAM_type_class_s* class_type, int count, const tag_t* array, const char* name);
void JAM_in_string(const char* text, const char* name);
// A text the caller gives in UTF-8 whatever the locale (an identifier, a name): recorded as a
// string operand with attribute 1.
void JAM_in_utf8_string(const char* text, const char* name);
void JAM_in_enum_value(JAM_type_enum_s* enum_type, const int* value, const char* name);
template <class E>
void JAM_in_enum(JAM_type_enum_s* enum_type, const E* value, const char* name) {
  static_assert(sizeof(E) == 4, "automation enumerations have 4-byte values");
  const int copy = static_cast<int>(*value);
  JAM_in_enum_value(enum_type, &copy, name);
}
void JAM_in_double(const double* value, const char* name, JAM_ParameterAttribute attribute);
void JAM_in_logical(const bool* value, const char* name);
void JAM_in_int(const int* value, const char* name);
void JAM_in_object(JAM_type_class_s* class_type, const Kora::OM::Object* object, const char* name);
// Arrays of texts and of enumeration values, given as a count and the array and recorded with
// their elements; a UTF-8 text array is recorded with attribute 1, as a UTF-8 text is.
void JAM_in_string_array(int count, const char* const* array, const char* name);
void JAM_in_utf8_string_array(int count, const char* const* array, const char* name);
void JAM_in_enum_array_values(JAM_type_enum_s* enum_type, int count, const int* array, const char* name);
template <class E>
void JAM_in_enum_array(JAM_type_enum_s* enum_type, int count, const E* array, const char* name) {
  static_assert(sizeof(E) == 4, "automation enumerations have 4-byte values");
  JAM_in_enum_array_values(enum_type, count, reinterpret_cast<const int*>(array), name);
}
// A structure of doubles (a point's X, Y, Z), recorded field by field in declaration order.
void JAM_in_struct(JAM_type_struct_s* struct_type, const void* value, int real_count, const char* name);

// Results are read from the caller's storage when the call ends with status 0.
void JAM_result_tag(JAM_type_class_s* class_type, tag_t* result, const char* name);
void JAM_result_string(char** result, const char* name);
// A text result in UTF-8 whatever the locale: recorded with attribute 1, as a UTF-8 input is.
void JAM_result_utf8_string(char** result, const char* name);
void JAM_result_enum_value(JAM_type_enum_s* enum_type, std::function<int()> reader, const char* name);
template <class E>
void JAM_result_enum(JAM_type_enum_s* enum_type, E* result, const char* name) {
  static_assert(sizeof(E) == 4, "automation enumerations have 4-byte values");
  JAM_result_enum_value(enum_type, [result] { return static_cast<int>(*result); }, name);
}
void JAM_result_double(double* result, const char* name);
void JAM_result_logical(bool* result, const char* name);
void JAM_result_int(int* result, const char* name);
// A result array (a count and a new SM array the caller frees), read at the end like results.
void JAM_result_tag_array(JAM_type_class_s* class_type, int* count, tag_t** array, const char* name,
                          JAM_ParameterAttribute attribute);
void JAM_result_object(JAM_type_class_s* class_type, std::function<const void*()> reader, bool object_manager,
                       const char* name);
// Result arrays of UTF-8 texts (a count and a new SM array of new SM texts) and of enumeration
// values (a count and a new SM array), read at the end like results.
void JAM_result_utf8_string_array(int* count, char*** array, const char* name);
void JAM_result_enum_array_values(JAM_type_enum_s* enum_type, int* count, std::function<const int*()> reader,
                                  const char* name);
template <class E>
void JAM_result_enum_array(JAM_type_enum_s* enum_type, int* count, E** array, const char* name) {
  static_assert(sizeof(E) == 4, "automation enumerations have 4-byte values");
  JAM_result_enum_array_values(enum_type, count, [array] { return reinterpret_cast<const int*>(*array); }, name);
}
template <class T>
void JAM_result_ptr(JAM_type_class_s* class_type, T** result, const char* name) {
  if constexpr (std::is_base_of_v<Kora::OM::Object, T>) {
    JAM_result_object(class_type, [result] { return static_cast<const void*>(static_cast<const Kora::OM::Object*>(*result)); },
                      true, name);
  } else {
    JAM_result_object(class_type, [result] { return static_cast<const void*>(*result); }, false, name);
  }
}
// A structure result of `real_count` doubles, read at the end like results.
void JAM_result_struct(JAM_type_struct_s* struct_type, const void* result, int real_count, const char* name);
// Outputs besides the result, read at the end like results.
void JAM_out_double(double* value, const char* name);
// A structure output of `real_count` doubles beside the result, read at the end like results.
void JAM_out_struct(JAM_type_struct_s* struct_type, const void* value, int real_count, const char* name);
void JAM_out_logical(bool* value, const char* name);
template <class E>
void JAM_out_enum(JAM_type_enum_s* enum_type, E* value, const char* name) {
  JAM_result_enum(enum_type, value, name);
}
void JAM_out_tag_array(JAM_type_class_s* class_type, int* count, tag_t** array, const char* name,
                       JAM_ParameterAttribute attribute);
// An output array of enumeration values (a count and a new SM array the caller frees).
void JAM_out_enum_array_values(JAM_type_enum_s* enum_type, int* count, std::function<const int*()> reader,
                               const char* name);
template <class E>
void JAM_out_enum_array(JAM_type_enum_s* enum_type, int* count, E** array, const char* name) {
  static_assert(sizeof(E) == 4, "automation enumerations have 4-byte values");
  JAM_out_enum_array_values(enum_type, count, [array] { return reinterpret_cast<const int*>(*array); }, name);
}
// An output array of objects held by pointer (a count and a new SM array of pointers the caller
// frees); object-manager objects are recorded by their tags, others by their place in this process.
void JAM_out_object_array(JAM_type_class_s* class_type, int* count, std::function<const void* const*()> reader,
                          bool object_manager, const char* name);
template <class T>
void JAM_out_ptr_array(JAM_type_class_s* class_type, int* count, T*** array, const char* name) {
  JAM_out_object_array(
      class_type, count, [array] { return reinterpret_cast<const void* const*>(*array); },
      std::is_base_of_v<Kora::OM::Object, T>, name);
}
// The same array as the call's result rather than an output beside it.
void JAM_result_object_array(JAM_type_class_s* class_type, int* count, std::function<const void* const*()> reader,
                             bool object_manager, const char* name);
template <class T>
void JAM_result_ptr_array(JAM_type_class_s* class_type, int* count, T*** array, const char* name) {
  JAM_result_object_array(
      class_type, count, [array] { return reinterpret_cast<const void* const*>(*array); },
      std::is_base_of_v<Kora::OM::Object, T>, name);
}
// Values of an id class (JAM_create_idclass), recorded with the call its creator gives for them.
void JAM_in_idclass(JAM_type_class_s* class_type, const int* value, const char* name);
void JAM_result_idclass(JAM_type_class_s* class_type, int* result, const char* name);
// The object of a call that is a value of an id class (replayed as ThisTag(), the value).
void JAM_this_idclass(JAM_type_class_s* class_type, int value);

// The object of the open call (a transient object held by pointer) is destroyed by it: the
// runtime forgets what it knew of the object (its template class) and refuses to dispose of it
// again until a call hands the same place out as a new object.
void JAM_destroy_ptr(const void* object);
// A transient object is made at this place: whatever lay there and was disposed of is forgotten.
// Code that makes a transient object tells the runtime, as no journalled output need hand it out
// (it may be made through the unjournalled interface).
void JAM_new_ptr(const void* object);
// Whether the object at this place was disposed of and nothing was made there since; a live
// object-manager object is never taken for one.
bool JAM_is_disposed_ptr(const void* object);
// How the runtime frees an object of an automation class that a call hands out for its caller to
// free (a "QVOpen.ErrorList"): a replayed call is the caller of its results, so once it is done
// the runtime frees such a result with the function registered for the result's class, and
// refuses the freed place as it refuses a disposed object. The runtime knows the host's own
// classes of this kind; a class registered again takes the new function, null forgets it. A null or
// empty class name is refused (it would name every untyped result).
using JAM_result_free_fn_t = void (*)(void* object);
void JAM_register_result_free_fn(const char* class_name, JAM_result_free_fn_t free_fn);
// Runs the dispose function of a transient object (the journalling wrapper of its Dispose, or
// the implementation) and answers its code; JAM_ERR_DISPOSED, without a call, for an object
// disposed of already.
int JAM_run_disposer_fn(const std::function<int()>& dispose, const void* object);
template <class T>
int JAM_run_disposer(int (*dispose)(T*), T* object) {
  return JAM_run_disposer_fn([dispose, object] { return dispose(object); }, object);
}

void JAM_end_of_arguments();
// Whether a caught exception of this code must go on to the entry point's guard rather than be
// turned into a status: internal errors, failed assertions and exhausted memory, or every code
// while JAM_set_rethrow_all is on.
bool JAM_had_exception(int code);
void JAM_end_call(int status);

// Raises JAM_ERR_TOGGLE_STATE unless the feature toggle's state is `state`.
void JAM_check_toggle_state(const char* toggle, const char* state);
// Marks a result object of the open call (and the object for later records) as of a template class.
void JAM_AssociateTemplateTypeClass(const void* object, JAM_type_class_s* template_class);
template <class T>
void JAM_AssociateTemplateTypeClass(const T* object, JAM_type_class_s* template_class)
  requires std::is_base_of_v<Kora::OM::Object, T>
{
  JAM_AssociateTemplateTypeClass(static_cast<const void*>(static_cast<const Kora::OM::Object*>(object)), template_class);
}
// Notes, in the journal's open record, the identifier a collection's FindObject did not find.
void JAM_print_find_object(const char* identifier);
// Writes the tags into the journal as test data: a record of its own (class "JAM", method
// "TestData", one tag array "data"), unless journalling is paused. Replaying it writes the replayed
// tags again.
void JAM_JournalPrintTestData(int count, const tag_t* tags);

// Makes every caught exception go on to the entry point's guard (a debugging switch of the runtime).
void JAM_set_rethrow_all(bool on);

// ---- Journal settings of the session -------------------------------------------------------------
// Whether menu and dialog comments are inserted into journals (false at load).
bool JAM_get_insert_ui_comments();
void JAM_set_insert_ui_comments(bool insert);
// The journal file format: 0 ASCII, 1 Unicode, 2 Unicode big-endian, 3 UTF-8 (0 at load). The
// runtime keeps the number it is given, as it keeps one read from the user's settings.
int JAM_get_file_format();
void JAM_set_file_format(int format);
// The journal language: 0 Visual Basic, 1 C++, 2 Java, 3 C#, 4 Python (0 at load); kept as given.
int JAM_get_journal_language();
void JAM_set_journal_language(int language);
// Puts the three settings back to their values at load (tests).
void JAM__reset_journal_settings();

// ---- Entry guard ---------------------------------------------------------------------------------
// Opens every exported entry point, inside its guard.
void JAM_wnt_on_enter_function();
// The guard's filter: 1 takes the exception (the entry point returns 65), 0 lets it pass on. It
// ends, with 65, every journal record that the guarded call left open.
int JAM_wnt_exception(unsigned code, const JAM_exception_info_s* info);
// Whether the filter takes exceptions (on unless a test turns it off).
void JAM_set_guard_takes_exceptions(bool take);

namespace Kora::JAM::detail {
// The guard's frame: pushed for the guarded call, popped on every way out. A machine fault
// (segmentation fault, bus error, floating-point or illegal-instruction trap) while it is the
// innermost frame jumps back to it.
class GuardFrame {
 public:
  GuardFrame();
  ~GuardFrame();
  GuardFrame(const GuardFrame&) = delete;
  GuardFrame& operator=(const GuardFrame&) = delete;
  sigjmp_buf* JumpBuffer();
  // After a jump back: asks the filter; true when it takes the fault (else the fault is raised
  // again with the system's own handling).
  bool TakeFault();
  // For a C++ exception: asks the filter.
  bool TakeException(std::exception_ptr exception);
};
}  // namespace Kora::JAM::detail

// The structured guard of an exported entry point: JAM_wnt_on_enter_function, then the body;
// an exception or a machine fault that the filter takes makes the status 65, one it does not take
// goes on to the caller.
template <class Body>
int JAM_wnt_guard(Body&& body) {
  Kora::JAM::detail::GuardFrame frame;
  if (sigsetjmp(*frame.JumpBuffer(), 1) != 0) {
    frame.TakeFault();  // returns only when the filter takes the fault
    return JAM_GUARD_STATUS;
  }
  try {
    JAM_wnt_on_enter_function();
    return body();
  } catch (...) {
    if (frame.TakeException(std::current_exception())) return JAM_GUARD_STATUS;
    throw;
  }
}

// ---- Types ---------------------------------------------------------------------------------------
JAM_type_class_s* JAM_lookup_or_create_class(const char* name);
JAM_type_class_s* JAM_lookup_or_create_template_class(const char* name, const char* generic_class,
                                                      const char* element_class);
// enum_name is the full name: the class name, a point and the enumeration's name.
JAM_type_enum_s* JAM_lookup_or_create_enum(const char* enum_name, int value_size);
JAM_type_struct_s* JAM_lookup_struct(const char* name);
// A structure's double field: its name and where it lies, in bytes from the structure's start.
struct JAM_struct_field_s {
  const char* name;
  int offset;
};
// Describes a structure of `size` bytes by its double fields. Its operands are then read field by
// field at their offsets (a structure only looked up is read as `real_count` doubles in a row). A
// field past the size, or a second description that differs, raises JAM_ERR_BAD_CLASS.
JAM_type_struct_s* JAM_create_struct(const char* name, int size, const std::vector<JAM_struct_field_s>& fields);
JAM_type_class_s* JAM_create_class(const char* name, const char* superclass);
JAM_type_class_s* JAM_create_interface(const char* name, const char* superclass);
// A class whose values are plain numbers: journalled through its creator (kept, never freed).
JAM_type_class_s* JAM_create_idclass(const char* name, Kora::JAM::IdClassObjectCreator* creator);
void JAM_destroy_class(const char* name, const char* superclass);
void JAM_destroy_interface(const char* name, const char* superclass);
void JAM_add_enum_member(JAM_type_enum_s* enum_type, const char* member, int value);
void JAM_add_interface(JAM_type_class_s* class_type, const char* interface_name);
void JAM_set_class_attribute(JAM_type_class_s* class_type, JAM_class_attribute_t attribute);
void JAM_declare_ptr_property_accessor(JAM_type_class_s* class_type, const char* property, JAM_replay_fn_t getter,
                                       JAM_method_attribute_t attribute, bool flag);
void JAM_declare_tag_property_accessor(JAM_type_class_s* class_type, const char* property, JAM_replay_fn_t getter,
                                       JAM_method_attribute_t attribute, bool flag);
void JAM_declare_ownership(JAM_type_class_s* class_type, JAM_type_class_s* owned, const char* name);
void JAM_register_initialisation_function(const char* class_name, JAM_builder_init_fn_t function);
void JAM_register_creator_method_name(const char* creator_class, const char* method);
void JAM_test_register_print_fn(const char* class_name, JAM_print_fn_t function);
// The function by which the runtime finds an object of a collection by its journal identifier.
void JAM_declare_find_object_fn(JAM_type_class_s* class_type, JAM_find_object_fn_t function);
// Finds an object of a collection through its class's declared function (the class of the
// collection's automation class name): its code, or JAM_ERR_NO_FIND_OBJECT when none is declared.
int JAM_find_object(const char* collection_class, tag_t collection, const char* identifier, tag_t* found);

// Reading the descriptions (and their handles) back.
const char* JAM_ask_class_name(const JAM_type_class_s* class_type);
const char* JAM_ask_enum_name(const JAM_type_enum_s* enum_type);
// The member name of a value; null when the enumeration has no such member.
const char* JAM_ask_enum_member_name(const JAM_type_enum_s* enum_type, int value);
// The value of a member name (compared exactly); false when there is none.
bool JAM_ask_enum_member_value(const JAM_type_enum_s* enum_type, const char* member, int* value);

namespace Kora::JAM {

// One member a binding can declare up front, so that journals read back in a new process replay.
// The forms of an overloaded method share their name and differ in their JavaScript names: a
// record is replayed by the member of its name and JavaScript name, else by the one of its name.
struct MemberReplay {
  int method_type;  // 0 method, 1 getter, 2 setter
  const char* name;
  JAM_replay_fn_t replay;
  const char* javascript = nullptr;  // null or "" for none
};

// What the runtime knows of an automation class.
struct ClassDescription {
  std::string name;
  std::string superclass;
  bool defined = false;    // JAM_create_class (or _interface) made it, and no tear-down since
  bool interface = false;  // made by JAM_create_interface
  bool is_template = false;
  std::string generic_class, element_class;  // of a template class
  int class_attribute = 0;
  std::vector<std::string> interfaces;
  struct Accessor {
    std::string property;
    JAM_replay_fn_t getter = nullptr;
    int attribute = 0;
    bool flag = false;
    bool tag = false;  // declared as a tag accessor
  };
  std::vector<Accessor> accessors;
  std::vector<std::pair<std::string, std::string>> ownerships;  // owned class, name
  JAM_print_fn_t print = nullptr;
  JAM_builder_init_fn_t initialise_builder = nullptr;
  JAM_find_object_fn_t find_object = nullptr;
  std::vector<std::string> creator_methods;  // methods of this class that create builders
  IdClassObjectCreator* id_creator = nullptr;  // of an id class (JAM_create_idclass)
};
struct EnumDescription {
  std::string name;
  int value_size = 4;
  std::vector<std::pair<std::string, int>> members;
};
struct StructDescription {
  std::string name;
  int size = 0;  // 0 while only looked up
  std::vector<std::pair<std::string, int>> fields;  // double fields by name and offset
};

class Types {
 public:
  static const ClassDescription* FindClass(const char* name);
  static const EnumDescription* FindEnum(const char* name);
  static const StructDescription* FindStruct(const char* name);
  // Every description call, in order, one line each ("create_class QVOpen.X QVOpen.Builder").
  static const std::vector<std::string>& DescriptionLog();
  static void ClearDescriptionLog();
  // Whether `name` is `ancestor` or derives from it by the described superclasses.
  static bool IsKindOf(const char* name, const char* ancestor);
};

// ---- Interfaces and file initialisers ------------------------------------------------------------
// The base of every generated class interface.
class IJAInterface {
 public:
  virtual ~IJAInterface() = default;
  // The class's fixed 32-bit interface code.
  virtual unsigned int GetInterfaceCode() const = 0;
  unsigned int GetInterfaceId() const { return GetInterfaceCode(); }
};

// Registers the journalled and unjournalled interfaces of a class while it lives.
class ClassInitializer {
 public:
  ClassInitializer(const char* class_name, IJAInterface* journalled, IJAInterface* unjournalled,
                   const MemberReplay* members = nullptr, int member_count = 0);
  ~ClassInitializer();
  ClassInitializer(const ClassInitializer&) = delete;
  ClassInitializer& operator=(const ClassInitializer&) = delete;
  // Null when no class of that name is registered.
  static IJAInterface* GetJournalledInterface(const char* class_name);
  static IJAInterface* GetUnjournalledInterface(const char* class_name);

 private:
  std::string name_;
};

// Registers the class initialisation and tear-down of a binding file while it lives; at its
// destruction the tear-down runs when the class is described.
class FileInitializer {
 public:
  FileInitializer(const char* class_name, JAM_class_fn_t initialise, JAM_class_fn_t destroy);
  ~FileInitializer();
  FileInitializer(const FileInitializer&) = delete;
  FileInitializer& operator=(const FileInitializer&) = delete;
  // Runs the class initialisation registered for the name (nothing when none is).
  static void Initialize(const char* class_name);
  static bool IsRegistered(const char* class_name);

 private:
  std::string name_;
  JAM_class_fn_t initialise_;
  JAM_class_fn_t destroy_;
};

// What the libraries registered with the runtime at load, and the undoing of it at exit, in order,
// one line each: "class_initializer QVOpen.X", "file_initializer QVOpen.X", "creator_method
// QVOpen.C Method", "property_owner QVOpen.X QVOpen.Super"; a destruction is the same line after
// "~" ("~file_initializer QVOpen.X"). The log outlives every library's statics.
class Registry {
 public:
  static const std::vector<std::string>& Log();
  // Writes each line to the standard error as well ("jam registry: LINE"), so that what happens
  // at exit, after the last chance to read the log, can be seen.
  static void EchoToStandardError(bool on);
};

// Pauses journalling: calls made while a pause is held open and close without a record.
class JournalPauser {
 public:
  JournalPauser() = default;
  ~JournalPauser();
  JournalPauser(const JournalPauser&) = delete;
  JournalPauser& operator=(const JournalPauser&) = delete;
  void Pause();
  void ReleasePause();
  static bool IsJournalPaused();

 private:
  bool paused_ = false;
};

// ---- Journal -------------------------------------------------------------------------------------
enum class OperandRole { This, In, Out, Result };
enum class OperandKind {
  Tag,
  TagArray,
  String,
  Enum,
  Double,
  Logical,
  Int,
  Object,
  Implicit,
  StringArray,
  EnumArray,
  ObjectArray,  // objects held by pointer: their tags (0 for objects of no object manager)
  IdClass,      // the value and, in `text`, the call that finds it again
  Struct
};

struct JournalOperand {
  OperandRole role = OperandRole::In;
  OperandKind kind = OperandKind::Int;
  std::string name;
  std::string type;  // class, template class or enumeration name
  bool has_value = false;  // results and outputs: read at the end (status 0)
  int64_t integer = 0;     // int, enum, logical, tag; the object's tag for objects
  double real = 0.0;
  std::string text;
  bool null_text = false;
  std::vector<tag_t> tags;
  int length = 0;  // the count a tag, text or enumeration array was given
  std::vector<std::string> texts;  // a text array
  std::vector<int> values;         // an enumeration array
  std::vector<double> reals;       // the fields of a structure
  int attribute = 0;
  const void* pointer = nullptr;  // an object given by pointer, in this process only
  std::vector<const void*> pointers;  // the objects of an object array, in this process only
  // A journal read back from text: the number a transient object (one held by pointer that is no
  // object-manager object) was written with, and the numbers of an object array's elements (0 for
  // an object of the object manager). A journal numbers its transient objects in the order they
  // first appear in it, so that a replay can tell them apart without their pointers.
  int transient = 0;
  std::vector<int> transients;
  std::string member;             // the enumeration member name of an enum value
  // An object given by tag or pointer that has a journal identifier: the name of its part, its naming
  // context and its identifier, by which a replay in another session finds it again.
  std::string sid_part;
  std::string sid_context;
  std::string sid;
  // An object handed out at the place of one disposed of or freed before: a new object, given a
  // new number even where the allocator reused the place.
  bool renewed = false;
};

struct JournalRecord {
  std::string class_name;
  int method_type = 0;  // 0 method, 1 getter, 2 setter
  std::string method;
  std::string javascript;
  // The JavaScript name was given once the object was recorded (the journal keeps that order).
  bool javascript_after_this = false;
  int method_attributes = 0;
  std::vector<JournalOperand> operands;
  bool arguments_ended = false;
  bool ended = false;
  int status = 0;
  bool ended_by_guard = false;
  std::string find_object;
  bool destroys_this = false;  // the call destroyed its object (JAM_destroy_ptr)
  JAM_replay_fn_t replay = nullptr;
};

// The result of replaying records: the status of each replayed record and the records the
// replay made.
struct ReplayOutcome {
  std::vector<int> statuses;
  std::vector<JournalRecord> records;
};

class Journal {
 public:
  static const std::vector<JournalRecord>& Records();
  static void Clear();
  // The journal as text, one call after another; FormatRecord gives one call.
  static std::string WriteText();
  static std::string WriteText(const std::vector<JournalRecord>& records);
  static std::string FormatRecord(const JournalRecord& record);
  static void WriteFile(const char* path);
  // Reads journal text back (JAM_ERR_BAD_JOURNAL for text it cannot read).
  static std::vector<JournalRecord> ReadText(const std::string& text);
  static std::vector<JournalRecord> ReadFile(const char* path);
  // Performs each record again through its member's replay function, mapping the objects the
  // recording made to the objects the replay makes. The replayed calls are journalled again.
  static ReplayOutcome Replay(const std::vector<JournalRecord>& records);
  // Whether a call is open now (the depth of open calls).
  static int OpenCallDepth();
};

// The call record a replay function reads: the object, the operands in recorded order (counted
// without the object) and a cell per result and output for the replayed call to write.
class Call {
 public:
  Call() = default;
  explicit Call(const JournalRecord& record);
  ~Call();
  Call(const Call&) = delete;
  Call& operator=(const Call&) = delete;

  tag_t ThisTag() const;
  Kora::OM::Object* ThisObject() const;
  const void* ThisRawPointer() const { return this_pointer_; }
  template <class T>
  T* ThisPtr() const {
    if constexpr (std::is_base_of_v<Kora::OM::Object, T>) {
      Kora::OM::Object* object = ThisObject();
      if (object == nullptr) return nullptr;
      T* typed = dynamic_cast<T*>(object);
      if (typed == nullptr) WrongObject();
      return typed;
    } else {
      return const_cast<T*>(static_cast<const T*>(this_pointer_));
    }
  }
  int OperandCount() const { return static_cast<int>(operands_.size()); }
  tag_t GetTag(int index) const;
  const char* GetString(int index) const;
  int GetEnumValue(int index) const;
  template <class E>
  E GetEnum(int index) const {
    return static_cast<E>(GetEnumValue(index));
  }
  double GetDouble(int index) const;
  bool GetLogical(int index) const;
  int GetInt(int index) const;
  Kora::OM::Object* GetObject(int index) const;
  // A tag array: its count (through the count reference when the call holds one, else the
  // recorded length, a negative one taken as 1) and its elements.
  int GetTagArrayCount(int index) const;
  const tag_t* GetTagArray(int index) const;
  // Text and enumeration arrays the same way: the count and the elements.
  int GetStringArrayCount(int index) const;
  const char* const* GetStringArray(int index) const;
  int GetEnumArrayCount(int index) const;
  const int* GetEnumArray(int index) const;
  // The fields of a structure operand, as the structure's storage.
  const void* GetStruct(int index) const;
  // Cells for results and outputs: the replayed call writes them; a text result left in a cell
  // is freed with the call.
  // The count cell of a tag-array result (its array is the result cell of the same index).
  int* ResultCountCell(int index);
  // The storage of a structure result of `real_count` doubles.
  void* ResultStructCell(int index, int real_count);
  template <class T>
  T* ResultCell(int index) {
    static_assert(std::is_trivially_copyable_v<T> && sizeof(T) <= sizeof(uint64_t), "a cell holds a scalar");
    return reinterpret_cast<T*>(CellStorage(index));
  }

  void SetStatus(int status) { status_ = status; }
  int AskStatus() const { return status_; }

  // Building a call by hand (the runtime's accessor reads, and tests).
  void SetThisTag(tag_t tag);
  void SetThisRawPointer(const void* pointer);
  void AddTag(tag_t tag);
  void AddString(const char* text);
  void AddEnum(int value);
  void AddDouble(double value);
  void AddLogical(bool value);
  void AddInt(int value);
  void AddTagArray(std::vector<tag_t> tags, int length, int* count_reference);
  void AddStringArray(std::vector<std::string> texts, int length);
  void AddEnumArray(std::vector<int> values, int length);
  void AddStruct(std::vector<double> reals);
  // A result cell; `type` names the class of an object result (whose free function, when the
  // class has one, frees what the call leaves in the cell).
  void AddResult(OperandKind kind, const std::string& type = std::string());
  // What a result cell holds after the call, as the journal would record it.
  const void* ResultObject(int index) const;
  tag_t ResultTag(int index) const;

 private:
  struct Cell {
    OperandRole role = OperandRole::In;
    OperandKind kind = OperandKind::Int;
    std::string type;  // a result's class, as recorded
    tag_t tag = NULL_TAG;
    std::string text;
    bool null_text = false;
    int64_t integer = 0;
    double real = 0.0;
    std::vector<tag_t> tags;
    std::vector<std::string> texts;
    mutable std::vector<const char*> text_pointers;  // into texts, made when a replayed call reads them
    std::vector<int> values;
    std::vector<double> reals;
    int length = 0;
    int* count_reference = nullptr;
    alignas(uint64_t) unsigned char storage[sizeof(uint64_t)] = {};
  };
  const Cell& At(int index, OperandKind kind) const;
  int ArrayCount(int index, OperandKind kind) const;
  static void FreeResultObject(const Cell& cell);
  [[noreturn]] void WrongObject() const;
  void* CellStorage(int index);
  tag_t this_tag_ = NULL_TAG;
  const void* this_pointer_ = nullptr;
  bool has_this_ = false;
  std::vector<Cell> operands_;
  int status_ = 0;
};

// ---- Builders ------------------------------------------------------------------------------------
// Runs the initialisation function registered for the builder's automation class (nothing when
// none is); the runtime does this for each builder a creator method returns.
void InitialiseBuilder(tag_t builder, bool defaults);

// ---- Autotest ------------------------------------------------------------------------------------
class Autotest {
 public:
  // Whether the properties of a class's objects are printed (the listed classes, or all).
  static bool APIPrintEnabled(const char* class_name);
  static void EnableAPIPrint(const char* class_name);  // null: every class
  static void DisableAPIPrint();
  static int m_subobjectNesting;
  static int m_objectDetails;
  // The autotest output written so far; Clear starts it again.
  static const std::string& Output();
  static void ClearOutput();
  // Prints an object through the print function of its automation class (the class of a
  // builder is its journal class name): nothing when the class has none.
  // The class is initialised first when no call has done so yet, so that its print function is
  // known.
  static void PrintObject(tag_t object, const char* label);
  // Prints a transient object (held by pointer, no tagged host object) through the print function
  // of its automation class, initialised first when needed: nothing when the class has none.
  static void PrintPointer(const void* object, const char* class_name, const char* label);
  // Prints an object addressed by a tag (a part's preferences are addressed by the part's tag)
  // through the print function of the automation class named: nothing when the class has none.
  static void PrintTagged(tag_t object, const char* class_name, const char* label);
};

}  // namespace Kora::JAM

// A builder's named attribute value set while its defaults are made ("Mass.Value" sets property
// Value of the object that property Mass holds): the object's property owner reads the text as
// the property's kind.
void JAM_set_named_attribute_value(tag_t object, const char* name, const char* value);
// Walks the sub-objects a builder class declares with JAM_declare_ptr_property_accessor (and its
// superclasses') and initialises each that has an initialisation function of its own.
void JAM_traverse_builder_objects(JAM_type_class_s* class_type, tag_t builder, bool defaults);

// Autotest print calls. Getter functions are those of the implementation, called for the object
// the tag names (an object-manager object for pointer classes).
void JAM_test_print_tag_start(tag_t tag, const char* label, int flag);
void JAM_test_print_tag_end();
void JAM_test_print_ptr_start(const void* pointer, const char* class_name, const char* label, int flag);
void JAM_test_print_ptr_end();
void JAM_test_print_subobjects_of_object(const void* object_value, const char* label, int flag);
void JAM_test_print_tag_of_class(tag_t tag, const char* class_name, const char* label, int flag);
void JAM_test_print_call_custom_print_fn(const void* object_value, const char* label, const char* class_name);
void JAM_test_print_method_start(const char* name);
void JAM_test_print_method_end(const char* name);
void JAM_test_print_error(const char* name, int code);
void JAM_test_print_param_object(tag_t tag, const char* name, const char* class_name, int print_type);
void JAM_test_print_param_ptr(const void* pointer, const char* name, const char* class_name, int print_type);
void JAM_test_print_param_int(int value, const char* name, int print_type);
void JAM_test_print_param_double(double value, const char* name, int print_type);
void JAM_test_print_param_logical(bool value, const char* name, int print_type);
void JAM_test_print_param_string(const char* value, const char* name, int print_type);
void JAM_test_print_param_enum(const char* member_text, const char* name, int print_type);
void JAM_test_print_param_invalid_enum(int value, const char* name, int print_type);
// A structure value printed between its start and end, one parameter print per field.
void JAM_test_print_struct_start(const char* struct_short_name, const char* name, int print_type);
void JAM_test_print_struct_end(const char* struct_short_name, int print_type);

namespace Kora::JAM::detail {
// One property print: runs the getter and prints the value line, or the code of what it answered
// or raised.
void PrintStringProperty(const char* name, tag_t tag, const std::function<int(char**)>& getter, const char* value_name);
void PrintEnumProperty(const char* name, tag_t tag, JAM_type_enum_s* enum_type, const std::function<int(int*)>& getter,
                       const char* value_name, const char* enum_short_name);
void PrintLogicalProperty(const char* name, tag_t tag, const std::function<int(bool*)>& getter, const char* value_name);
void PrintDoubleProperty(const char* name, tag_t tag, const std::function<int(double*)>& getter, const char* value_name);
void PrintIntProperty(const char* name, tag_t tag, const std::function<int(int*)>& getter, const char* value_name);
// The object of a tag for a getter that takes a pointer (OM_ERR_* when there is none).
Kora::OM::Object* ObjectOfTag(tag_t tag);
// Raises OM_ERR_WRONG_CLASS: the tag names no object of the class a getter takes.
[[noreturn]] void WrongClassForGetter(tag_t tag);

void PrintTextProperty(const char* name, tag_t tag, const std::function<int(TEXT_s*)>& getter, const char* value_name);
// An object value: its tag (NULL_TAG for none) and its class name.
void PrintObjectProperty(const char* name, tag_t tag, const std::function<int(tag_t*)>& getter, const char* value_name,
                         const char* class_name);

// Adapts a getter that takes the object's tag, or a pointer to the object, to the tag printed.
template <class O, class Value>
std::function<int(Value*)> Getter(tag_t tag, int (*fn)(O, Value*)) {
  return [tag, fn](Value* value) -> int {
    if constexpr (std::is_same_v<O, tag_t>) {
      return fn(tag, value);
    } else {
      static_assert(std::is_pointer_v<O>, "a getter takes the object's tag or a pointer to it");
      // An object of another class is a failure of the getter, never handed to it.
      auto object = dynamic_cast<O>(ObjectOfTag(tag));
      if (object == nullptr) WrongClassForGetter(tag);
      return fn(object, value);
    }
  };
}
}  // namespace Kora::JAM::detail

template <class O>
void JAM_test_print_string_prop(const char* name, tag_t tag, int (*getter)(O, char**), const char* value_name) {
  Kora::JAM::detail::PrintStringProperty(name, tag, Kora::JAM::detail::Getter(tag, getter), value_name);
}
template <class O, class E>
void JAM_test_print_enum_prop(const char* name, tag_t tag, JAM_type_enum_s* enum_type, int (*getter)(O, E*),
                              const char* value_name, const char* enum_short_name) {
  static_assert(sizeof(E) == 4, "automation enumerations have 4-byte values");
  auto typed = Kora::JAM::detail::Getter(tag, getter);
  Kora::JAM::detail::PrintEnumProperty(
      name, tag, enum_type,
      [typed](int* value) {
        E e{};
        const int status = typed(&e);
        *value = static_cast<int>(e);
        return status;
      },
      value_name, enum_short_name);
}
template <class O>
void JAM_test_print_logical_prop(const char* name, tag_t tag, int (*getter)(O, bool*), const char* value_name) {
  Kora::JAM::detail::PrintLogicalProperty(name, tag, Kora::JAM::detail::Getter(tag, getter), value_name);
}
template <class O>
void JAM_test_print_double_prop(const char* name, tag_t tag, int (*getter)(O, double*), const char* value_name) {
  Kora::JAM::detail::PrintDoubleProperty(name, tag, Kora::JAM::detail::Getter(tag, getter), value_name);
}
template <class O>
void JAM_test_print_int_prop(const char* name, tag_t tag, int (*getter)(O, int*), const char* value_name) {
  Kora::JAM::detail::PrintIntProperty(name, tag, Kora::JAM::detail::Getter(tag, getter), value_name);
}

template <class O>
void JAM_test_print_text_prop(const char* name, tag_t tag, int (*getter)(O, TEXT_s*), const char* value_name) {
  Kora::JAM::detail::PrintTextProperty(name, tag, Kora::JAM::detail::Getter(tag, getter), value_name);
}
// An object-valued property: the getter answers the object's tag, or a pointer to an
// object-manager object.
template <class O, class V>
void JAM_test_print_object_prop(const char* name, tag_t tag, int (*getter)(O, V*), const char* value_name,
                                const char* class_name) {
  auto typed = Kora::JAM::detail::Getter(tag, getter);
  Kora::JAM::detail::PrintObjectProperty(
      name, tag,
      [typed](tag_t* value) {
        V held{};
        const int status = typed(&held);
        if constexpr (std::is_same_v<V, tag_t>) {
          *value = held;
        } else {
          static_assert(std::is_pointer_v<V>, "an object value is a tag or a pointer to an object");
          *value = held != nullptr ? TAG_ask_tag_of_pointer(static_cast<const Kora::OM::Object*>(held)) : NULL_TAG;
        }
        return status;
      },
      value_name, class_name);
}

// Whether the autotest printing is on: API printing is enabled for every class or for some.
bool JAM_test_is_printing();
// Prints a string array parameter: "param NAME = [\"a\", \"b\"] PRINT_TYPE".
void JAM_test_print_param_string_array(int count, const char* const* values, const char* name, int print_type);
